#pragma once

#include <optional>
#include <string>

#include "study/parameter_distribution.h"

namespace fex::ui {

// What is wrong with a varied parameter's range and distribution, by the rules the study
// file reader applies, so that the table refuses an edit the file could not hold; nullopt
// when nothing is.
std::optional<std::string> BoundsProblem(const study::ParameterSpec& spec);

// A normal distribution's starting mean and sd for a range: its middle, and a quarter of
// its width, so that the cut keeps most of the distribution.
void CentreNormal(study::ParameterSpec& spec);

}  // namespace fex::ui
