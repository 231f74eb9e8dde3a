#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace rcx {

// The value of the number at the start of a text, read the classic desktop way:
// blanks, tabs and line feeds are skipped wherever they stand ("1 2" is 12), an
// optional sign, digits, an optional point and fraction and an optional exponent
// (E or D) follow; "&H" and "&O" read hexadecimal and octal digits. A text that
// does not start with a number is 0.
double numericPrefixValue(const QString &text);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4). Empty when
// the value is not finite or does not fit the type: callers decide what that means.
std::optional<std::int16_t> roundToInt16(double value);
std::optional<std::int32_t> roundToInt32(double value);

// Decimal text of an integer: no leading zeros, no leading blank, "-" before negatives.
QString decimalText(long long value);

} // namespace rcx
