#include "fileio/number_parse.h"

#include <charconv>
#include <cmath>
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
