#pragma once

#include <string_view>

namespace fex {

// The one reading of decimal numbers, for the data files, the windows and the runner's
// arguments. A number is written as people write it in the data files: optional sign (+
// included), digits with an optional point ("5.", ".5"), optional exponent ("1e-3",
// "1E+003"). Infinities, NaN, hexadecimal forms and values out of the double range are
// no numbers.

// The whole text must be the number.
bool ParseNumber(std::string_view text, double& value);

// The number that `value` rendered with `digits` (1 to 17) significant digits reads back
// as; zeros of either sign give +0.
double RoundToSignificant(double value, int digits);

// ParseNumber followed by RoundToSignificant, with the same results, but rounding the
// digits of the text where that gives the same number, so that the text is read once.
bool ParseRoundedNumber(std::string_view text, int digits, double& value);

// The text without the blanks, tabs, line ends and other control characters around it:
// what the conversions below read.
std::string_view TrimmedNumberText(std::string_view text);

// The column-read state value of a parameter file: anything but a number (between what
// TrimmedNumberText removes) raises EConvertError "'<text>' is not a valid floating point
// value", naming the field without its blanks.
double ConvertFieldToNumber(std::string_view field);

// Number entry of the dialogs, fields and arguments: the same reading, with the message
// naming the text as it was typed; resp. "'<text>' is not a valid integer value" for a
// whole number, which takes no point and no exponent.
double ParseFloatText(std::string_view text);
int ParseIntegerText(std::string_view text);

}  // namespace fex
