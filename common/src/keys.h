#pragma once

class QKeyEvent;

namespace rcx {

// The classic desktop virtual key code of a key (37 to 40 for the arrows,
// 27 for Esc, 65 to 90 for letters, ...); 0 for a key without one.
int virtualKeyCode(const QKeyEvent &event);

// The character code a key produces (8 for Backspace, 13 for Enter, 22 for
// Ctrl+V, 46 for "."); 0 for a key that produces no character, such as an arrow.
int characterCode(const QKeyEvent &event);

} // namespace rcx
