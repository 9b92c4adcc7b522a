#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "model/stypes.h"

namespace fex {

// The step checks of the run options. Each corrects `step` in place and raises
// EStepTooSmall, EStepTooLarge or EStepNotMultiple (the first failing test wins), judged
// against the model's RunOptions.TimeStep and run length StopTime - StartTime.
void CheckOutputStep(const ModelData& model, double& step);
void CheckDiscreteStep(const ModelData& model, double& step);

// Raises the base Exception when the offset lies beyond StopTime.
void CheckOutputOffset(const ModelData& model, double offset);

// Each option set on the model with the checks and corrections of the options dialog;
// each returns the warning to show, if any.

// A time step that is not positive is refused. Otherwise sets TimeStep and re-checks the
// output step, which a failed check sets to the time step.
std::optional<std::string> ApplyTimeStep(ModelData& model, double value);

// As the time step, with the discrete step checked instead of the output step.
std::optional<std::string> ApplyDiscreteStep(ModelData& model, double value);

// Sets the output step as the check corrects it.
std::optional<std::string> ApplyOutputStep(ModelData& model, double value);

// A failed check, or a value that is no whole number of the model's, sets the offset to
// the time step (ResetOutputOffset).
std::optional<std::string> ApplyOutputOffset(ModelData& model, std::int64_t value);

// What the options do with an offset they cannot take: the offset set to the time step,
// and the warning that says why.
std::string ResetOutputOffset(ModelData& model, const std::string& reason);

// A multiplier that is not positive is refused; one beyond the model's whole numbers
// raises EConvertError, as its box does for a text that is none.
std::optional<std::string> ApplyErrorMult(ModelData& model, std::int64_t value);

// The prefix of the output step's warnings.
inline constexpr const char* MsgInvalidOutputStep = "Invalid output time step. ";

// The refusals of the time step, the discrete step and the error multiplier.
inline constexpr const char* MsgTimeStepNotPositive =
    "Integrator time step must be greater than zero. Integrator time step left unchanged. ";
inline constexpr const char* MsgDiscreteStepNotPositive =
    "Discrete time step must be greater than zero. Discrete time step left unchanged. ";
inline constexpr const char* MsgErrorMultNotPositive =
    "Error multiplier must be greater than zero. Error multiplier left unchanged. ";

}  // namespace fex
