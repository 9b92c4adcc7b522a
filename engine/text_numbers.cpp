/*
 * Turns typed text into a double or an int and raises EConvertError unless the whole text is a
 * number in range. Both parsers trim first and take off a leading plus themselves, because
 * from_chars does not accept one. The message quotes the text as it was typed, blanks included.
 */
#include "engine/text_numbers.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "model/exceptions.h"

namespace fex {

namespace {

// Strips every byte up to 32, control characters included; the cast keeps bytes above 127 from
// comparing as negative.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// from_chars would also take "inf", "nan" and hexadecimal forms, which a typed number
// must not be, so the shape is checked first.
bool IsPlainDecimal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    // Digits may stand on either side of the point, so "5." and ".5" pass while "." and "-" do
    // not.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t exponentDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

double ParseFloatText(std::string_view text) {
    std::string_view s = Trimmed(text);
    const auto fail = [&] { return EConvertError("'" + std::string(text) + "' is not a valid floating point value"); };
    if (!IsPlainDecimal(s)) throw fail();
    if (s.front() == '+') s.remove_prefix(1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // Text such as "1e999" has a valid shape but lies out of range, which ec reports.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value)) throw fail();
    return value;
}

int ParseIntegerText(std::string_view text) {
    std::string_view s = Trimmed(text);
    const auto fail = [&] { return EConvertError("'" + std::string(text) + "' is not a valid integer value"); };
    const bool plus = !s.empty() && s.front() == '+';
    if (plus) s.remove_prefix(1);
    // A digit must follow a plus that was taken off; otherwise "+-5" would be read as -5.
    if (s.empty() || (plus && !IsDigit(s.front()))) throw fail();
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size()) throw fail();
    return value;
}

}  // namespace fex
