/*
 * Turns a Qt key event into two different numbers. The virtual key code is worked out from the key
 * and, for digits and some operators, the keypad flag; the character code comes from the event's
 * text, apart from a few control keys. Both functions depend on the event alone and give 0 when
 * they have no code for it.
 */
#include "keys.h"

#include <QKeyEvent>

namespace rcx {

int virtualKeyCode(const QKeyEvent &event)
{
    const int key = event.key();
    // Qt gives the same key for "a" and "A", so Shift makes no difference: C is 65 + 2 = 67 either
    // way.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return 65 + (key - Qt::Key_A);
    // Keypad digits have a range of their own: 5 is 96 + 5 = 101 there and 48 + 5 = 53 in the main
    // row.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return event.modifiers() & Qt::KeypadModifier ? 96 + (key - Qt::Key_0) : 48 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    // Qt reports Shift+Tab as Key_Backtab, though it is the same physical key.
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 9;
    case Qt::Key_Clear: return 12;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Print: return 44;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Menu: return 93;
    // 56 is also the code of the digit 8, which shares its key with the asterisk on a US keyboard.
    case Qt::Key_Asterisk: return event.modifiers() & Qt::KeypadModifier ? 106 : 56;
    case Qt::Key_Plus: return event.modifiers() & Qt::KeypadModifier ? 107 : 187;
    case Qt::Key_Minus: return event.modifiers() & Qt::KeypadModifier ? 109 : 189;
    case Qt::Key_Slash: return event.modifiers() & Qt::KeypadModifier ? 111 : 191;
    case Qt::Key_Period: return event.modifiers() & Qt::KeypadModifier ? 110 : 190;
    case Qt::Key_NumLock: return 144;
    case Qt::Key_ScrollLock: return 145;
    // With Shift held Qt reports another key, so both characters of a US key are listed to give
    // one code.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma:
    case Qt::Key_Less: return 188;
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Greater: return 190;
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return 222;
    default: return 0;
    }
}

int characterCode(const QKeyEvent &event)
{
    // These are decided by key, so their codes do not depend on the text the platform attaches.
    switch (event.key()) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    default: break;
    }
    const QString text = event.text();
    if (text.isEmpty())
        return 0;
    // Only the first UTF-16 unit counts: "é" (U+00E9) gives 233, the euro sign (U+20AC) gives 63.
    const char16_t c = text.at(0).unicode();
    if (c == 0x7f) // Delete produces no character on the classic desktop
        return 0;
    // Characters outside the 8-bit code page arrive as "?", as they did there.
    return c < 256 ? int(c) : int(u'?');
}

} // namespace rcx
