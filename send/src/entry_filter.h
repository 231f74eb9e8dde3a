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

// Whether a typed digit takes the entry above 255 when it is put at the end
// of the entry's text, wherever the caret stands and whatever is selected:
// the first of the two tests a typed digit must pass (25 all selected, then
// 9, is judged on 259; 26 with the caret at its start, then 1, on 261). The
// second is entryAcceptsText() on the text as it would stand. Pasted text
// is judged by the second only. Keys that type no digit pass this test.
bool appendedKeyExceedsLargest(const QString &entryText, const QString &typed);

// Whether the entry may come to hold a text, judged on the whole text as it
// would stand after a key or a paste, wherever the caret stands and with any
// selection replaced: only a message number (or nothing) may stand there, so
// 9 typed before the 1 of 12 is judged on 912 and refused, though 129 passes
// the first test.
bool entryAcceptsText(const QString &text);

} // namespace rcx::send
