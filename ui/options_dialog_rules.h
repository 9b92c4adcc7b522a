#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/stypes.h"

namespace fex::ui {

// What the options dialog does when the user leaves one of its number boxes (or presses
// Enter in it): the box's text read as a number and applied with the engine's checks
// and corrections. Each returns the warning to show, if any; an empty text changes
// nothing. The caller refreshes its controls afterwards.

// Output time step box. A text that is not a number keeps the previous output step.
std::optional<std::string> ApplyOutputStepText(ModelData& model, std::string_view text);

// Output offset box (a whole number). A failed conversion or check sets the offset to
// the time step.
std::optional<std::string> ApplyOutputOffsetText(ModelData& model, std::string_view text);

// Integrator time step box, when the user has modified it. A text that is not a number
// raises EConvertError and changes nothing; a value that is not positive is refused with
// a warning. Otherwise sets TimeStep (which makes an earlier run's output stale: the
// caller marks the session and refreshes the main window) and re-checks the output step.
std::optional<std::string> ApplyTimeStepText(ModelData& model, std::string_view text);

// Discrete time step box, when the user has modified it; as the time step box, with the
// discrete step checked instead of the output step.
std::optional<std::string> ApplyDiscreteStepText(ModelData& model, std::string_view text);

// Error multiplier box: a whole number; a text that is not one raises EConvertError and
// changes nothing, a value that is not positive is refused with a warning.
std::optional<std::string> ApplyErrorMultText(ModelData& model, std::string_view text);

}  // namespace fex::ui
