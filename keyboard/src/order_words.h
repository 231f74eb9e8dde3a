#pragma once

#include <QString>

namespace rcx::keyboard {

// Virtual key codes that give orders when pressed.
inline constexpr int kLeftArrowKeyCode = 37;
inline constexpr int kUpArrowKeyCode = 38;
inline constexpr int kRightArrowKeyCode = 39;
inline constexpr int kDownArrowKeyCode = 40;
// Esc ends the remote control: its word is the last the host receives.
inline constexpr int kEndOfControlKeyCode = 27;

// The order word of a key-down event: "up", "down", "left", "right" for the
// arrows, "-1" for Esc, empty for every other key.
QString orderWordForKeyDown(int keyCode);

// The order word of a key-press event: "stop" for the character ".", empty
// for every other character.
QString orderWordForKeyPress(int keyAscii);

// What the status line shows while a word is sent, e.g. "sending 'up'".
QString sendingStatus(const QString &word);

} // namespace rcx::keyboard
