#include "entry_filter.h"

#include "message_packet.h"

namespace rcx::send {

bool entryRefusesKey(Qt::Key key, const QString &typed)
{
    switch (key) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return false;
    default: break;
    }
    for (const QChar c : typed) {
        if (c < u'0' || c > u'9')
            return true;
    }
    return false;
}

bool entryAcceptsText(const QString &text)
{
    return messageNumber(text).has_value();
}

} // namespace rcx::send
