#pragma once

#include <optional>
#include <string>

#include "model/stypes.h"

namespace fex::ui {

// What the user is told of a file that was never a driver file.
std::string NotADriverFileMessage(const std::string& fileName);

// The message above, with the reader's own, when the existing file `fileName` cannot be
// read up to the end of its first data row (a parameter file, a binary file); nothing
// otherwise, also for a missing file or a bad entry further on, which the run names.
std::optional<std::string> NotADriverFileProblem(const ModelData& model, const std::string& fileName);

}  // namespace fex::ui
