#include "engine/run_option_checks.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "fileio/number_format.h"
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

void CheckStep(const ModelData& model, double& step, const StepMessages& messages) {
    const double timeStep = model.RunOptions.TimeStep;
    if (step < timeStep) {
        step = timeStep;
        throw EStepTooSmall(messages.tooSmall);
    }
    if (model.StopTime - model.StartTime < step) {
        step = model.StopTime - model.StartTime;
        throw EStepTooLarge(messages.tooLarge);
    }
    // nearbyint rounds halves to even under the default rounding mode. The tolerance grows
    // with the ratio, whose rounding error does: 1 / 1e-9 is 999999999.9999999.
    const double ratio = step / timeStep;
    if (std::fabs(ratio - std::nearbyint(ratio)) > std::max(1e-8, 1e-12 * std::fabs(ratio))) {
        step = timeStep;
        throw EStepNotMultiple(messages.notMultiple);
    }
}

bool IsPositive(double value) { return value > 0.0; }  // false for NaN as well

// The model keeps the offset and the multiplier as int; their boxes take no other number.
bool FitsInt(std::int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

// A number beyond int refused in the words the boxes use for a text that is no whole number.
std::string NotAWholeNumber(std::int64_t value) {
    return "'" + FormatGeneral(static_cast<double>(value), 17) + "' is not a valid integer value";
}

}  // namespace

void CheckOutputStep(const ModelData& model, double& step) { CheckStep(model, step, OutputStepMessages); }

void CheckDiscreteStep(const ModelData& model, double& step) { CheckStep(model, step, DiscreteStepMessages); }

void CheckOutputOffset(const ModelData& model, double offset) {
    if (offset > model.StopTime) throw Exception("Output offset is greater than simulation length. ");
}

std::optional<std::string> ApplyTimeStep(ModelData& model, double value) {
    if (!IsPositive(value)) return std::string(MsgTimeStepNotPositive);
    model.RunOptions.TimeStep = value;
    try {
        CheckOutputStep(model, model.RunOptions.OutputStep);
    } catch (const EStepError& error) {
        model.RunOptions.OutputStep = model.RunOptions.TimeStep;
        return error.Message();
    }
    return std::nullopt;
}

std::optional<std::string> ApplyDiscreteStep(ModelData& model, double value) {
    if (!IsPositive(value)) return std::string(MsgDiscreteStepNotPositive);
    model.RunOptions.DiscreteStep = value;
    try {
        CheckDiscreteStep(model, model.RunOptions.DiscreteStep);
    } catch (const EStepError& error) {
        model.RunOptions.DiscreteStep = model.RunOptions.TimeStep;
        return error.Message();
    }
    return std::nullopt;
}

std::optional<std::string> ApplyOutputStep(ModelData& model, double value) {
    double step = value;
    try {
        CheckOutputStep(model, step);
    } catch (const EStepError& error) {
        model.RunOptions.OutputStep = step;
        return MsgInvalidOutputStep + error.Message();
    }
    model.RunOptions.OutputStep = step;
    return std::nullopt;
}

std::optional<std::string> ApplyOutputOffset(ModelData& model, std::int64_t value) {
    if (!FitsInt(value)) return ResetOutputOffset(model, NotAWholeNumber(value));
    const double offset = static_cast<double>(value);
    try {
        CheckOutputOffset(model, offset);
    } catch (const Exception& error) {
        return ResetOutputOffset(model, error.Message());
    }
    model.RunOptions.OutputOffset = offset;
    return std::nullopt;
}

std::string ResetOutputOffset(ModelData& model, const std::string& reason) {
    model.RunOptions.OutputOffset = model.RunOptions.TimeStep;
    return "Invalid output offset. " + reason + "Output offset reset to simulation time step. ";
}

std::optional<std::string> ApplyErrorMult(ModelData& model, std::int64_t value) {
    if (!FitsInt(value)) throw EConvertError(NotAWholeNumber(value));
    if (value <= 0) return std::string(MsgErrorMultNotPositive);
    model.RunOptions.ErrorMult = static_cast<int>(value);
    return std::nullopt;
}

}  // namespace fex
