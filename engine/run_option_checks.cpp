#include "engine/run_option_checks.h"

#include <cmath>

#include "fileio/number_parse.h"
#include "model/exceptions.h"
#include "model/stypes.h"

namespace fex {

namespace {

struct StepMessages {
    const char* tooSmall;
    const char* tooLarge;
    const char* notMultiple;
};

constexpr StepMessages OutputStepMessages{
    "Output time step is less than integrator time step. Output time step increased to time step. ",
    "Output time step is greater than run length. Output time step decreased to run length. ",
    "Output time step must be a multiple of integrator time step. Output time step changed to current "
    "integrator time_step. ",
};

constexpr StepMessages DiscreteStepMessages{
    "Discrete time step is less than integrator time step. Discrete time step increased to time step. ",
    "Discrete time step is greater than run length. Discrete time step decreased to run length. ",
    "Discrete time step must be a multiple of integrator time step. Discrete time step changed to current "
    "integrator time step. ",
};

void CheckStep(double& step, const StepMessages& messages) {
    const double timeStep = RunOptions.TimeStep;
    if (step < timeStep) {
        step = timeStep;
        throw EStepTooSmall(messages.tooSmall);
    }
    if (StopTime - StartTime < step) {
        step = StopTime - StartTime;
        throw EStepTooLarge(messages.tooLarge);
    }
    // nearbyint rounds halves to even under the default rounding mode.
    const double ratio = step / timeStep;
    if (std::fabs(ratio - std::nearbyint(ratio)) > 1e-8) {
        step = timeStep;
        throw EStepNotMultiple(messages.notMultiple);
    }
}

bool IsPositive(double value) { return value > 0.0; }  // false for NaN as well

}  // namespace

void CheckOutputStep(double& step) { CheckStep(step, OutputStepMessages); }

void CheckDiscreteStep(double& step) { CheckStep(step, DiscreteStepMessages); }

void CheckOutputOffset(double offset) {
    if (offset > StopTime) throw Exception("Output offset is greater than simulation length. ");
}

std::optional<std::string> ApplyOutputStepText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    double step = RunOptions.OutputStep;
    try {
        step = ParseFloatText(text);
        CheckOutputStep(step);
        RunOptions.OutputStep = step;
    } catch (const Exception& error) {
        RunOptions.OutputStep = step;
        return "Invalid output time step. " + error.Message();
    }
    return std::nullopt;
}

std::optional<std::string> ApplyOutputOffsetText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    try {
        const double offset = ParseIntegerText(text);
        CheckOutputOffset(offset);
        RunOptions.OutputOffset = offset;
    } catch (const Exception& error) {
        RunOptions.OutputOffset = RunOptions.TimeStep;
        return "Invalid output offset. " + error.Message() + "Output offset reset to simulation time step. ";
    }
    return std::nullopt;
}

std::optional<std::string> ApplyTimeStepText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const double value = ParseFloatText(text);
    if (!IsPositive(value)) return std::string(MsgTimeStepNotPositive);
    RunOptions.TimeStep = value;
    RunReady = false;
    OutputAvailable = false;
    try {
        CheckOutputStep(RunOptions.OutputStep);
    } catch (const EStepError& error) {
        RunOptions.OutputStep = RunOptions.TimeStep;
        return error.Message();
    }
    return std::nullopt;
}

std::optional<std::string> ApplyDiscreteStepText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const double value = ParseFloatText(text);
    if (!IsPositive(value)) return std::string(MsgDiscreteStepNotPositive);
    RunOptions.DiscreteStep = value;
    RunReady = false;
    OutputAvailable = false;
    try {
        CheckDiscreteStep(RunOptions.DiscreteStep);
    } catch (const EStepError& error) {
        RunOptions.DiscreteStep = RunOptions.TimeStep;
        return error.Message();
    }
    return std::nullopt;
}

std::optional<std::string> ApplyErrorMultText(std::string_view text) {
    const int value = ParseIntegerText(text);
    if (value <= 0) return std::string(MsgErrorMultNotPositive);
    RunOptions.ErrorMult = value;
    return std::nullopt;
}

}  // namespace fex
