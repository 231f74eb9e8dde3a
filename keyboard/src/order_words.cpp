/*
 * Maps keys and typed characters to the order words for the host, and turns those words into text
 * for the status line and screen readers. The functions keep no state. An empty word is a valid
 * result that means no order, and spokenOrder gives wording of its own to it and to "-1".
 */
#include "order_words.h"

using namespace Qt::StringLiterals;

namespace rcx::keyboard {

QString orderWordForKeyDown(Qt::Key key)
{
    switch (key) {
    case Qt::Key_Up: return u"up"_s;
    case Qt::Key_Down: return u"down"_s;
    case Qt::Key_Left: return u"left"_s;
    case Qt::Key_Right: return u"right"_s;
    case kEndOfControlKey: return u"-1"_s;
    default: return {};
    }
}

QString orderWordForCharacter(QChar character)
{
    // A null QChar, which previewCharacter passes for an event without text, is not '.' and so
    // gives the empty word.
    return character == u'.' ? u"stop"_s : QString();
}

QString sendingStatus(const QString &word)
{
    return u"sending '"_s + word + u"'"_s;
}

QString spokenOrder(const QString &word)
{
    if (word.isEmpty())
        return u"no order"_s;
    if (word == u"-1")
        return u"end of control"_s;
    return word;
}

QString keysDescription()
{
    return u"Each key pressed is sent to the RCX as an order: the Up arrow sends up, the Down arrow down, "
           u"the Left arrow left, the Right arrow right, the point (.) stop; any other key sends no order. "
           u"Esc ends the control and closes the window."_s;
}

} // namespace rcx::keyboard
