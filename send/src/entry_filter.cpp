#include "entry_filter.h"

#include "message_packet.h"
#include "numeric.h"

#include <algorithm>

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

bool appendedKeyExceedsLargest(const QString &entryText, const QString &typed)
{
    // Keys that type no digit (Backspace, Delete, Enter) end the number, so
    // they leave it as it stands; only text set past the filter could stand
    // above 255, and Enter must still reach the window for it.
    const bool digits = !typed.isEmpty() && std::all_of(typed.begin(), typed.end(),
                                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
    return digits && numericPrefixValue(entryText + typed) > kLargestMessage;
}

bool entryAcceptsText(const QString &text)
{
    return messageNumber(text).has_value();
}

} // namespace rcx::send
