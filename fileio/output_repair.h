#pragma once

#include <optional>
#include <string>

namespace fex {

// Before rows are appended to an output file: a last row without its line end (left by a
// full disk or a killed program) is cut off, so that the next row cannot be glued onto it.
// Returns the warning to show when something was cut. Raises EInOutError when the file
// cannot be read or cut.
std::optional<std::string> CutIncompleteLastRow(const std::string& fileName);

}  // namespace fex
