#include "fileio/number_parse.h"

#include <charconv>
#include <cmath>
#include <string>

#include "model/exceptions.h"

namespace fex {
namespace {

bool IsNumberChar(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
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

double ConvertFieldToNumber(std::string_view field) {
    const std::string_view text = TrimBlanks(field);
    double value = 0;
    if (!ParseNumber(text, value)) throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
    return value;
}

}  // namespace fex
