#include "numeric.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace rcx {
namespace {

bool isSkipped(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n';
}

// The text without the characters the reading skips, so the parser below sees
// one run of significant characters.
QString significantCharacters(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (!isSkipped(c))
            kept.append(c);
    }
    return kept;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The value of an ASCII digit of the radix, or -1.
int digitValue(QChar c, int radix)
{
    const char16_t u = c.unicode();
    const int digit = (u >= u'0' && u <= u'9')   ? u - u'0'
                      : (u >= u'A' && u <= u'F') ? u - u'A' + 10
                      : (u >= u'a' && u <= u'f') ? u - u'a' + 10
                                                 : -1;
    return digit < radix ? digit : -1;
}

double radixValue(const QString &digits, int radix)
{
    double value = 0;
    for (QChar c : digits) {
        const int digit = digitValue(c, radix);
        if (digit < 0)
            break;
        value = value * radix + digit;
    }
    return value;
}

// What a number beyond double's range stands for: infinity when its first
// significant digit stands above the units (1e400, or 400 digits), a signed 0
// when below them (1e-400, or 0. and 400 zeros before a 1). `number` is of the
// form [-] digits [. digits] [e [sign] digits] and has a nonzero digit.
double outOfRangeValue(const std::string &number)
{
    const bool negative = number.front() == '-';
    const std::size_t exponentAt = number.find('e');
    const std::string mantissa = number.substr(negative ? 1 : 0, exponentAt - (negative ? 1 : 0));
    const std::size_t point = std::min(mantissa.find('.'), mantissa.size());
    const std::size_t firstSignificant = mantissa.find_first_of("123456789");
    if (firstSignificant == std::string::npos)
        return negative ? -0.0 : 0.0;
    // The power of ten of the first significant digit, from the mantissa alone.
    long long order = firstSignificant < point ? static_cast<long long>(point - firstSignificant) - 1
                                               : -static_cast<long long>(firstSignificant - point);
    if (exponentAt != std::string::npos) {
        long long exponent = 0;
        const bool exponentNegative = number[exponentAt + 1] == '-';
        for (std::size_t i = exponentAt + 1; i < number.size(); ++i) {
            if (number[i] >= '0' && number[i] <= '9')
                exponent = std::min<long long>(exponent * 10 + (number[i] - '0'), 1'000'000'000LL);
        }
        order += exponentNegative ? -exponent : exponent;
    }
    if (order < 0)
        return negative ? -0.0 : 0.0;
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
}

} // namespace

double numericPrefixValue(const QString &text)
{
    const QString s = significantCharacters(text);
    if (s.startsWith(u'&') && s.size() >= 2) {
        const QChar kind = s.at(1).toUpper();
        if (kind == u'H')
            return radixValue(s.mid(2), 16);
        if (kind == u'O')
            return radixValue(s.mid(2), 8);
        return 0;
    }

    // Collect the longest prefix of the form [sign] digits [. digits] [E|D [sign] digits].
    std::string number;
    qsizetype i = 0;
    if (i < s.size() && (s.at(i) == u'+' || s.at(i) == u'-')) {
        if (s.at(i) == u'-')
            number += '-'; // from_chars takes no leading '+'
        ++i;
    }
    bool anyDigit = false;
    while (i < s.size() && isAsciiDigit(s.at(i))) {
        number += char(s.at(i++).unicode());
        anyDigit = true;
    }
    if (i < s.size() && s.at(i) == u'.') {
        number += '.';
        ++i;
        while (i < s.size() && isAsciiDigit(s.at(i))) {
            number += char(s.at(i++).unicode());
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0;
    if (i < s.size() && (s.at(i).toUpper() == u'E' || s.at(i).toUpper() == u'D')) {
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < s.size() && (s.at(j) == u'+' || s.at(j) == u'-'))
            exponent += char(s.at(j++).unicode());
        bool exponentDigit = false;
        while (j < s.size() && isAsciiDigit(s.at(j))) {
            exponent += char(s.at(j++).unicode());
            exponentDigit = true;
        }
        if (exponentDigit)
            number += exponent;
    }
    // from_chars ignores the user's locale: the point is always the decimal separator.
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range)
        return outOfRangeValue(number);
    return value;
}

namespace {

template <typename Int> std::optional<Int> roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // nearbyint rounds half to even under the default rounding mode.
    const double rounded = std::nearbyint(value);
    if (rounded < double(std::numeric_limits<Int>::min()) ||
        rounded > double(std::numeric_limits<Int>::max()))
        return std::nullopt;
    return static_cast<Int>(rounded);
}

} // namespace

std::optional<std::int16_t> roundToInt16(double value)
{
    return roundHalfEven<std::int16_t>(value);
}

std::optional<std::int32_t> roundToInt32(double value)
{
    return roundHalfEven<std::int32_t>(value);
}

QString decimalText(long long value)
{
    return QString::number(value);
}

} // namespace rcx
