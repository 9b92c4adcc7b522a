#pragma once

#include <string>

#include "model/exceptions.h"

namespace fex {

// Where in a file a reader stopped, for the line added under an error's message:
// "Driver file weather.drr, row 100 (line 102)" or "Parameter file forest.par, line 17".
std::string RowLocation(const char* kind, const std::string& fileName, long row, long line);
std::string LineLocation(const char* kind, const std::string& fileName, long line);

// Raises the error again, of the same class, with `location` on a line of its own under
// its message.
[[noreturn]] void RaiseWithLocation(const Exception& error, const std::string& location);

}  // namespace fex
