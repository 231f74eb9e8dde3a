// The numeric prefix value against a plain reference reading: on every text the
// reference can judge (no hexadecimal or octal, digits and signs of ASCII only)
// both must agree to the last bit; on every other text the reader must not crash.
#include "numeric.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>

namespace {

// Strips the characters that the reading skips, then takes the longest
// [sign] digits [. digits] [E|D [sign] digits] prefix with a regular expression
// and lets the C library convert it.
bool referenceValue(const std::string &text, double &value)
{
    std::string kept;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '&' || c == '\0')
            return false; // not judged here
        if (c != ' ' && c != '\t' && c != '\n')
            kept += c;
    }
    static const std::regex number(R"(^[+-]?(([0-9]+\.?[0-9]*)|(\.[0-9]+))([eEdD][+-]?[0-9]+)?)");
    std::smatch match;
    if (!std::regex_search(kept, match, number)) {
        value = 0;
        return true;
    }
    std::string literal = match.str(0);
    for (char &c : literal) {
        if (c == 'd' || c == 'D')
            c = 'e';
    }
    value = std::strtod(literal.c_str(), nullptr);
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data), size);
    const double value = rcx::numericPrefixValue(QString::fromLatin1(text.data(), qsizetype(text.size())));

    // Rounding must refuse what does not fit rather than wrap.
    if (const auto rounded = rcx::roundToInt16(value)) {
        if (std::fabs(double(*rounded) - value) > 0.5)
            std::abort();
    }

    double expected = 0;
    if (referenceValue(text, expected) &&
        !(value == expected || (std::isnan(value) && std::isnan(expected)))) {
        std::fprintf(stderr, "text %s: read %.17g, reference %.17g\n", text.c_str(), value, expected);
        std::abort();
    }
    return 0;
}
