#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fex {

enum class Align { Left, Right };

// Room for the longest rendering of any double in the forms below.
inline constexpr std::size_t MaxNumberChars = 40;

// Scientific form with `digits` significant digits: optional minus, one digit, point,
// digits - 1 further digits, E, exponent sign and at least three exponent digits.
// Writes at most MaxNumberChars characters at `first` and returns the end.
char* WriteScientific(char* first, double value, int digits);

// General form with at most `digits` significant digits: trailing zeros dropped, fixed
// notation while the rounded value has at most `digits` digits before the point and is
// at least 1E-4 in magnitude (or is zero), else a short scientific form (1E-5, 1.5E20).
char* WriteGeneral(char* first, double value, int digits = 15);

// The same renderings padded with blanks to `width` (never cut); they write at most
// max(width, MaxNumberChars) characters at `first` and return the end.
char* WriteScientificField(char* first, double value, int digits, std::size_t width, Align align);
char* WriteGeneralField(char* first, double value, int digits, std::size_t width, Align align);

std::string FormatScientific(double value, int digits);
std::string FormatGeneral(double value, int digits = 15);
// A model time as the windows show a day: every digit before the point, never the
// scientific form that a long run's days would take, and up to four more significant
// digits for a part of a day.
std::string FormatDay(double day);

// The fill rules of the file fields: the text padded with blanks to `width` on the side
// away from `align`; with `cut` a longer text keeps only its first `width` characters.
void AppendText(std::string& out, std::string_view text, std::size_t width, Align align, bool cut = true);
void AppendScientific(std::string& out, double value, int digits, std::size_t width, Align align);
void AppendGeneral(std::string& out, double value, int digits, std::size_t width, Align align);

std::string PadText(std::string_view text, std::size_t width, Align align, bool cut = true);

// The field formats by the printf patterns that the file layouts are written in.
inline std::string TextLeft25(std::string_view text) { return PadText(text, 25, Align::Left); }    // "%-25.25s"
inline std::string TextRight25(std::string_view text) { return PadText(text, 25, Align::Right); }  // "%25.25s"
inline std::string TextLeft26(std::string_view text) { return PadText(text, 26, Align::Left); }    // "%-26.26s"
inline std::string TextLeft77(std::string_view text) { return PadText(text, 77, Align::Left, false); }  // "%-77s"

}  // namespace fex
