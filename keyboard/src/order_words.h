#pragma once

#include <QChar>
#include <QString>

#include <QtCore/qnamespace.h>

namespace rcx::keyboard {

// Esc ends the remote control: its word is the last the host receives.
inline constexpr Qt::Key kEndOfControlKey = Qt::Key_Escape;

// The order word of a key going down: "up", "down", "left", "right" for the
// arrows, "-1" for Esc, empty for every other key.
QString orderWordForKeyDown(Qt::Key key);

// The order word of a typed character: "stop" for ".", empty for every other
// character.
QString orderWordForCharacter(QChar character);

// What the status line shows while a word is sent, e.g. "sending 'up'".
QString sendingStatus(const QString &word);

// The word as a screen reader says it: the order itself, "end of control"
// for "-1", "no order" for the empty word.
QString spokenOrder(const QString &word);

// What every key does, for a screen reader's description of the window.
QString keysDescription();

} // namespace rcx::keyboard
