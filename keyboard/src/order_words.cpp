#include "order_words.h"

using namespace Qt::StringLiterals;

namespace rcx::keyboard {

QString orderWordForKeyDown(int keyCode)
{
    switch (keyCode) {
    case kUpArrowKeyCode: return u"up"_s;
    case kDownArrowKeyCode: return u"down"_s;
    case kLeftArrowKeyCode: return u"left"_s;
    case kRightArrowKeyCode: return u"right"_s;
    case kEndOfControlKeyCode: return u"-1"_s;
    default: return {};
    }
}

QString orderWordForKeyPress(int keyAscii)
{
    return keyAscii == '.' ? u"stop"_s : QString();
}

QString sendingStatus(const QString &word)
{
    return u"sending '"_s + word + u"'"_s;
}

} // namespace rcx::keyboard
