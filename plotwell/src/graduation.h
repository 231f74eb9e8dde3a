#pragma once

#include <QString>

#include <optional>

namespace rcx::plotwell {

// The record-axis spacing that an answer to the graduation prompt asks for: a
// decimal number greater than 0 (blanks around it allowed), rounded half to even
// into 16 bits, so 2.5 gives 2, 3.5 gives 4 and 0.4 gives 0. Empty when the
// answer changes nothing: cancelled (empty), not a number, 0 or less, or beyond 32767.
std::optional<int> graduationSpacing(const QString &answer);

} // namespace rcx::plotwell
