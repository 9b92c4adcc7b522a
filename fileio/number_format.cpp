/*
 * Renders doubles as text in a scientific and a general form, and pads text to field widths.
 * std::to_chars does the rounding, independent of the locale, and the code here reshapes its
 * output. WriteScientific and WriteGeneral put characters into the caller's buffer without a
 * closing null and return the end; the field, Format and Append functions render into a local
 * buffer first and then pad or copy.
 */
#include "fileio/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace fex {
namespace {

constexpr int MaxDigits = 17;  // every double is told apart by 17 significant digits

// At least 1 keeps the precision digits - 1 from going negative, and at most 17 fits the array in
// Rounded.
int ClampDigits(int digits) { return std::clamp(digits, 1, MaxDigits); }

char* WriteNonFinite(char* out, double value) {
    // NaN is tested first, as it compares false with everything; its sign is not shown.
    const char* text = std::isnan(value) ? "NAN" : (value < 0 ? "-INF" : "INF");
    const std::size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return out + n;
}

// The value rounded to `digits` significant digits, as its digit string (no point) and
// the decimal exponent of its first digit.
struct Rounded {
    bool negative = false;
    char digits[MaxDigits + 1] = {};
    int count = 0;
    int exponent = 0;
};

// The exponent is that of the rounded value: 9.996 to 3 digits is "1.00e+01", giving digits "100"
// and exponent 1. The value must be finite.
Rounded RoundTo(double value, int digits) {
    char tmp[MaxNumberChars + 16];
    const auto result = std::to_chars(tmp, tmp + sizeof tmp, value, std::chars_format::scientific, digits - 1);
    Rounded r;
    const char* p = tmp;
    if (*p == '-') {
        r.negative = true;
        ++p;
    }
    for (; p < result.ptr && *p != 'e'; ++p) {
        if (*p != '.') r.digits[r.count++] = *p;
    }
    ++p;  // 'e'
    // to_chars writes a sign for positive exponents too, so one character is skipped either way.
    const bool negativeExponent = *p == '-';
    ++p;
    int exponent = 0;
    for (; p < result.ptr; ++p) exponent = exponent * 10 + (*p - '0');
    r.exponent = negativeExponent ? -exponent : exponent;
    return r;
}

// The exponent of the general form: a minus sign only, no leading zeros.
char* WriteShortExponent(char* out, int exponent) {
    if (exponent < 0) {
        *out++ = '-';
        exponent = -exponent;
    }
    return std::to_chars(out, out + 8, exponent).ptr;
}

}  // namespace

// For -12.5 with 4 digits, to_chars gives "-1.250e+01" and the result is "-1.250E+001".
char* WriteScientific(char* first, double value, int digits) {
    digits = ClampDigits(digits);
    if (!std::isfinite(value)) return WriteNonFinite(first, value);
    char* out = first;
    if (value == 0) {  // negative zero too: the form has no signed zero
        *out++ = '0';
        if (digits > 1) {
            *out++ = '.';
            std::memset(out, '0', static_cast<std::size_t>(digits - 1));
            out += digits - 1;
        }
        std::memcpy(out, "E+000", 5);
        return out + 5;
    }
    // to_chars writes "d.ddde+XX"; only the exponent needs mending in place.
    const auto result = std::to_chars(out, out + MaxNumberChars, value, std::chars_format::scientific, digits - 1);
    // Skips the minus, the digits and the point, which is there only with more than one digit:
    // index 1 + 5 = 6 in "-1.250e+01".
    char* e = out + (value < 0 ? 1 : 0) + (digits > 1 ? digits + 1 : 1);
    *e = 'E';
    char* expDigits = e + 2;
    const auto count = result.ptr - expDigits;
    // Exponents from 100 up already have three digits.
    if (count >= 3) return result.ptr;
    // two exponent digits: shift them right by one behind a leading zero
    expDigits[2] = expDigits[1];
    // Moves from the back so that no digit is lost: "12" goes through "122" and "112" to "012".
    expDigits[1] = expDigits[0];
    expDigits[0] = '0';
    return result.ptr + 1;
}

char* WriteGeneral(char* first, double value, int digits) {
    digits = ClampDigits(digits);
    if (!std::isfinite(value)) return WriteNonFinite(first, value);
    char* out = first;
    // Covers negative zero as well, which is written without a minus.
    if (value == 0) {
        *out++ = '0';
        return out;
    }
    Rounded r = RoundTo(value, digits);
    while (r.count > 1 && r.digits[r.count - 1] == '0') --r.count;
    if (r.negative) *out++ = '-';
    // Tests the exponent after rounding. With 4 digits, 999.96 becomes "1000", but 9999.6 rounds
    // to exponent 4 and becomes "1E4".
    if (r.exponent >= -4 && r.exponent < digits) {
        if (r.exponent < 0) {
            *out++ = '0';
            *out++ = '.';
            // Exponent -4 puts three zeros after the point, so 0.00012 comes out as "0.00012".
            for (int i = r.exponent; i < -1; ++i) *out++ = '0';
            std::memcpy(out, r.digits, static_cast<std::size_t>(r.count));
            return out + r.count;
        }
        const int whole = r.exponent + 1;
        // Trailing zeros were trimmed, so those before the point are put back: 1500 has the digits
        // "15" and four places to fill.
        for (int i = 0; i < whole; ++i) *out++ = i < r.count ? r.digits[i] : '0';
        if (r.count > whole) {
            *out++ = '.';
            std::memcpy(out, r.digits + whole, static_cast<std::size_t>(r.count - whole));
            out += r.count - whole;
        }
        return out;
    }
    *out++ = r.digits[0];
    if (r.count > 1) {
        *out++ = '.';
        std::memcpy(out, r.digits + 1, static_cast<std::size_t>(r.count - 1));
        out += r.count - 1;
    }
    *out++ = 'E';
    return WriteShortExponent(out, r.exponent);
}

// A text longer than `width` is written whole. `rendered` must not overlap the target, as memcpy
// is used.
char* WriteField(char* first, const char* rendered, std::size_t length, std::size_t width, Align align) {
    const std::size_t fill = length < width ? width - length : 0;
    if (align == Align::Right) {
        std::memset(first, ' ', fill);
        first += fill;
    }
    std::memcpy(first, rendered, length);
    first += length;
    if (align == Align::Left) {
        std::memset(first, ' ', fill);
        first += fill;
    }
    return first;
}

char* WriteScientificField(char* first, double value, int digits, std::size_t width, Align align) {
    char buf[MaxNumberChars];
    const char* end = WriteScientific(buf, value, digits);
    return WriteField(first, buf, static_cast<std::size_t>(end - buf), width, align);
}

char* WriteGeneralField(char* first, double value, int digits, std::size_t width, Align align) {
    char buf[MaxNumberChars];
    const char* end = WriteGeneral(buf, value, digits);
    return WriteField(first, buf, static_cast<std::size_t>(end - buf), width, align);
}

std::string FormatScientific(double value, int digits) {
    char buf[MaxNumberChars];
    return std::string(buf, WriteScientific(buf, value, digits));
}

std::string FormatGeneral(double value, int digits) {
    char buf[MaxNumberChars];
    return std::string(buf, WriteGeneral(buf, value, digits));
}

std::string FormatDay(double day) {
    int wholeDigits = 1;
    // Counts the digits before the point, up to 11, which keeps the total within 15. 365.25 has 3,
    // so it gets 7 significant digits; 12345.678912 has 5 and becomes "12345.6789".
    for (double ten = 10; ten <= std::fabs(day) && wholeDigits < 11; ten *= 10) ++wholeDigits;
    return FormatGeneral(day, wholeDigits + 4);
}

void AppendText(std::string& out, std::string_view text, std::size_t width, Align align, bool cut) {
    if (cut && text.size() > width) text = text.substr(0, width);
    const std::size_t fill = text.size() < width ? width - text.size() : 0;
    if (align == Align::Right) out.append(fill, ' ');
    out.append(text);
    if (align == Align::Left) out.append(fill, ' ');
}

// Passes cut as false, since cutting a number could lose its exponent and change its value.
void AppendScientific(std::string& out, double value, int digits, std::size_t width, Align align) {
    char buf[MaxNumberChars];
    const char* end = WriteScientific(buf, value, digits);
    AppendText(out, std::string_view(buf, static_cast<std::size_t>(end - buf)), width, align, false);
}

void AppendGeneral(std::string& out, double value, int digits, std::size_t width, Align align) {
    char buf[MaxNumberChars];
    const char* end = WriteGeneral(buf, value, digits);
    AppendText(out, std::string_view(buf, static_cast<std::size_t>(end - buf)), width, align, false);
}

std::string PadText(std::string_view text, std::size_t width, Align align, bool cut) {
    std::string out;
    // Without a cut the text may be longer than `width`, so room is made for the larger of the
    // two.
    out.reserve(std::max(width, text.size()));
    AppendText(out, text, width, align, cut);
    return out;
}

}  // namespace fex
