#pragma once

#include <string_view>

namespace fex {

// A number as people write it in the data files: optional sign (+ included), digits with
// an optional point ("5.", ".5"), optional exponent ("1e-3", "1E+003"). The whole text
// must be the number. Infinities, NaN and values out of the double range are no numbers.
bool ParseNumber(std::string_view text, double& value);

// The column-read state value of a parameter file: blanks around the number are allowed;
// anything else raises EConvertError "'<text>' is not a valid floating point value".
double ConvertFieldToNumber(std::string_view field);

}  // namespace fex
