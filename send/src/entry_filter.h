#pragma once

#include <QString>
#include <QtCore/qnamespace.h>

namespace rcx::send {

// Whether the entry refuses a key outright, whatever its text: every key that
// types a character other than a digit (letters, signs, the point, blanks and
// control characters such as Ctrl+V or Ctrl+A). Backspace and Delete, keys
// that type nothing (arrows, Home, Shift+Insert) and Enter, Esc and Tab, which
// the window handles, are let through. typed is the text the key types.
bool entryRefusesKey(Qt::Key key, const QString &typed);

// Whether the entry may come to hold a text, judged on the whole text as it
// would stand after a key or a paste, wherever the caret stands and with any
// selection replaced: only a message number (or nothing) may stand there, so
// 9 typed before the 1 of 12 is judged on 912 and refused.
bool entryAcceptsText(const QString &text);

} // namespace rcx::send
