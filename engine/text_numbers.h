#pragma once

#include <string_view>

namespace fex {

// Number entry of the dialogs and fields: blanks around the text are ignored, the point
// is the decimal separator, anything else raises EConvertError with
// "'<text>' is not a valid floating point value" (resp. "... integer value").
double ParseFloatText(std::string_view text);
int ParseIntegerText(std::string_view text);

}  // namespace fex
