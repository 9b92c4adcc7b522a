#include "fileio/number_parse.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>

#include "model/exceptions.h"

namespace fex {
namespace {

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

EConvertError NotAFloat(std::string_view text) {
    return EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

}  // namespace

bool ParseNumber(std::string_view text, double& value) {
    if (text.empty()) return false;
    for (char c : text) {
        if (!IsNumberChar(c)) return false;  // keeps out "inf", "nan" and hexadecimal forms
    }
    // from_chars takes no plus sign of its own
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+') return false;
    }
    double parsed = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), parsed);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

double RoundToSignificant(double value, int digits) {
    if (value == 0 || !std::isfinite(value)) return value == 0 ? 0.0 : value;
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, digits - 1);
    double rounded = value;
    std::from_chars(text, written.ptr, rounded);
    return rounded;
}

namespace {

// A text of the plain form (sign, digits with a point, exponent) as the integer of its
// first `keep` significant digits and that of the others, times a power of ten.
struct PlainDecimal {
    bool negative = false;
    std::uint64_t kept = 0;     // the first significant digits, without the leading zeros
    int count = 0;              // of `kept`
    std::uint64_t dropped = 0;  // the digits after them
    int droppedCount = 0;
    int exponent = 0;           // the power of ten of the last digit
};

// At most MaxDigits significant digits, so that the integers are exact and the text lies
// much closer to the parsed number than to any rounding boundary of fewer digits.
constexpr int MaxDigits = 15;

// False for anything but the plain form with at most MaxDigits significant digits and a
// modest exponent; the other texts take the general path.
bool ReadPlainDecimal(std::string_view text, int keep, PlainDecimal& d) {
    const char* p = text.data();
    const char* const end = p + text.size();
    if (p < end && (*p == '+' || *p == '-')) d.negative = *p++ == '-';
    bool anyDigit = false;
    bool point = false;
    int afterPoint = 0;
    for (; p < end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - '0';
        if (digit <= 9) {
            anyDigit = true;
            afterPoint += point;
            if (d.count < keep) {
                if (digit == 0 && d.count == 0) continue;
                d.kept = d.kept * 10 + digit;
                ++d.count;
            } else {
                if (d.count + d.droppedCount == MaxDigits) return false;
                d.dropped = d.dropped * 10 + digit;
                ++d.droppedCount;
            }
        } else if (*p == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return false;
    int exponent = 0;
    if (p < end) {
        if (*p != 'e' && *p != 'E') return false;
        ++p;
        bool negative = false;
        if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
        const char* const first = p;
        for (; p < end && IsDigit(*p); ++p) {
            if (p - first == 4) return false;
            exponent = exponent * 10 + (*p - '0');
        }
        if (p == first || p != end) return false;
        if (negative) exponent = -exponent;
    }
    d.exponent = exponent - afterPoint;
    return true;
}

constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::uint64_t WholePowersOfTen[] = {1,         10,         100,         1000,         10000,
                                              100000,    1000000,    10000000,    100000000,    1000000000,
                                              10000000000, 100000000000, 1000000000000, 10000000000000,
                                              100000000000000, 1000000000000000};

// `digits` times ten to the `exponent`, correctly rounded as from_chars reads it: both
// factors are exact doubles, so one multiplication or division rounds once. False where
// a power of ten is no exact double.
bool ExactScaled(std::uint64_t digits, int exponent, bool negative, double& value) {
    if (exponent < -22 || exponent > 22) return false;
    const double m = static_cast<double>(digits);
    const double v = exponent >= 0 ? m * PowersOfTen[exponent] : m / PowersOfTen[-exponent];
    value = negative ? -v : v;
    return true;
}

// The output file's own form, "-d.ddddddddddddE+ddd" (a digit, a point, twelve digits,
// an exponent of three digits), read without the general loop's branches.
constexpr std::size_t FileMantissaDigits = 13;

bool ReadFileDecimal(std::string_view text, int keep, PlainDecimal& d) {
    const bool negative = !text.empty() && text.front() == '-';
    const char* p = text.data() + (negative ? 1 : 0);
    if (text.size() - (negative ? 1 : 0) != FileMantissaDigits + 6 || keep > static_cast<int>(FileMantissaDigits)) {
        return false;
    }
    if (p[1] != '.' || p[14] != 'E' || (p[15] != '+' && p[15] != '-') || p[0] == '0') return false;
    unsigned bad = 0;
    const auto digit = [&](int at) {
        const unsigned v = static_cast<unsigned char>(p[at]) - '0';
        bad |= v > 9 ? 1u : 0u;
        return v;
    };
    std::uint64_t kept = digit(0);
    int at = 2;
    for (int k = 1; k < keep; ++k) kept = kept * 10 + digit(at++);
    std::uint64_t dropped = 0;
    for (; at < 14; ++at) dropped = dropped * 10 + digit(at);
    const int exponent = static_cast<int>(digit(16) * 100 + digit(17) * 10 + digit(18));
    if (bad != 0) return false;
    d.negative = negative;
    d.kept = kept;
    d.count = keep;
    d.dropped = dropped;
    d.droppedCount = static_cast<int>(FileMantissaDigits) - keep;
    d.exponent = (p[15] == '-' ? -exponent : exponent) - static_cast<int>(FileMantissaDigits - 1);
    return true;
}

bool ParsedAndRounded(std::string_view text, int digits, double& value) {
    double parsed = 0;
    if (!ParseNumber(text, parsed)) return false;
    value = RoundToSignificant(parsed, digits);
    return true;
}

}  // namespace

bool ParseRoundedNumber(std::string_view text, int digits, double& value) {
    PlainDecimal d;
    if (digits < 1 || digits > MaxDigits || (!ReadFileDecimal(text, digits, d) && !ReadPlainDecimal(text, digits, d))) {
        return ParsedAndRounded(text, digits, value);
    }
    if (d.count == 0) {
        value = 0.0;
        return true;
    }
    std::uint64_t kept = d.kept;
    int exponent = d.exponent;
    if (d.droppedCount > 0) {
        // The dropped digits decide, unless they are a five alone: then the text is a tie,
        // and the parsed number's side of it decides.
        const std::uint64_t half = 5 * WholePowersOfTen[d.droppedCount - 1];
        if (d.dropped == half) return ParsedAndRounded(text, digits, value);
        kept += d.dropped > half ? 1 : 0;
        exponent += d.droppedCount;
    }
    // Far from the ends of the double range only (where the parsed number could lie as
    // far from the text as a rounding boundary).
    if (ExactScaled(kept, exponent, d.negative, value)) return true;
    if (exponent + d.count < -290 || exponent + d.count > 290) return ParsedAndRounded(text, digits, value);
    char rounded[40];
    char* out = rounded;
    if (d.negative) *out++ = '-';
    out = std::to_chars(out, rounded + sizeof rounded, kept).ptr;
    *out++ = 'e';
    out = std::to_chars(out, rounded + sizeof rounded, exponent).ptr;
    double parsed = 0;
    const auto result = std::from_chars(rounded, out, parsed);
    if (result.ec != std::errc{} || !std::isfinite(parsed)) return ParsedAndRounded(text, digits, value);
    value = parsed;
    return true;
}

std::string_view TrimmedNumberText(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

double ConvertFieldToNumber(std::string_view field) {
    const std::string_view text = TrimmedNumberText(field);
    double value = 0;
    if (!ParseNumber(text, value)) throw NotAFloat(text);
    return value;
}

double ParseFloatText(std::string_view text) {
    double value = 0;
    if (!ParseNumber(TrimmedNumberText(text), value)) throw NotAFloat(text);
    return value;
}

int ParseIntegerText(std::string_view text) {
    std::string_view s = TrimmedNumberText(text);
    const auto fail = [&] { return EConvertError("'" + std::string(text) + "' is not a valid integer value"); };
    const bool plus = !s.empty() && s.front() == '+';
    if (plus) s.remove_prefix(1);
    if (s.empty() || (plus && !IsDigit(s.front()))) throw fail();
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) throw fail();
    return value;
}

}  // namespace fex
