#pragma once

#include <optional>
#include <string>

#include "model/stypes.h"

namespace fex {

// Why RunOptions do not allow a run to start, if they do not: a step that is not positive,
// or a special option in force whose period is not a positive whole number.
std::optional<std::string> RunOptionsProblem(const TRunOptions& options);

}  // namespace fex
