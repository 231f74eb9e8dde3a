#include "entry_filter.h"

#include "numeric.h"

namespace rcx::send {

FilteredKey filterEntryKey(const QString &text, int keyAscii)
{
    FilteredKey filtered{keyAscii, 0};
    if (filtered.keyAscii != kBackspace && (filtered.keyAscii < '0' || filtered.keyAscii > '9')) {
        filtered.keyAscii = 0;
        ++filtered.beeps;
    }
    // A swallowed key is judged as the character code 0, which ends the number.
    const QString judged = text + QChar(char16_t(filtered.keyAscii));
    if (numericPrefixValue(judged) > kLargestMessage) {
        filtered.keyAscii = 0;
        ++filtered.beeps;
    }
    return filtered;
}

} // namespace rcx::send
