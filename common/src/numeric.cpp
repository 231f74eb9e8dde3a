#include "numeric.h"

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

double radixValue(const QString &digits, int radix)
{
    double value = 0;
    for (QChar c : digits) {
        const int digit = c.isDigit() ? c.digitValue()
                          : (radix == 16 && c.toUpper() >= u'A' && c.toUpper() <= u'F')
                              ? c.toUpper().unicode() - u'A' + 10
                              : -1;
        if (digit < 0 || digit >= radix)
            break;
        value = value * radix + digit;
    }
    return value;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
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
    if (error == std::errc::result_out_of_range) {
        const bool negative = number.front() == '-';
        const bool tiny = number.find("e-") != std::string::npos;
        if (tiny)
            return negative ? -0.0 : 0.0;
        return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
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
