#pragma once

#include <QString>

namespace rcx::send {

inline constexpr int kBackspace = 8;
inline constexpr double kLargestMessage = 255;

struct FilteredKey {
    int keyAscii = 0; // the character code to pass on; 0 swallows the key
    int beeps = 0;    // each refusal beeps once
};

// The entry takes digits and Backspace only, and no key that would take it,
// with the key appended at its end, above 255. The key is judged as appended
// wherever the caret stands, so 9 typed before the 1 of 12 is judged on 129.
// Backspace ends the number there, so it is refused only while the text
// already stands above 255.
FilteredKey filterEntryKey(const QString &text, int keyAscii);

} // namespace rcx::send
