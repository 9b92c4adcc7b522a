/*
 * Sets run options on the model from their texts, correcting or refusing values that do not fit,
 * and gives back the warning to show. The step functions share one check that corrects the value
 * through a reference and then throws; they catch the exception and turn it into the warning. The
 * checks read the time step and the run's times from the model, so those have to be in place
 * before an option that depends on them is judged. An empty text makes the step and offset
 * functions return early with the model untouched.
 */
#include "engine/run_option_checks.h"

#include <algorithm>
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

// The corrected value is assigned before each throw, so the caller finds it in its own variable
// although the call failed. With TimeStep 0.25 and a run from 0 to 10, a step of 0.1 becomes 0.25,
// 20 becomes 10, and 0.6 (ratio 2.4) becomes 0.25.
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
    // For 1 / 1e-9 the ratio misses the whole number by about 1e-7: more than 1e-8, but well
    // within the scaled tolerance of 1e-3, so the step passes.
    if (std::fabs(ratio - std::nearbyint(ratio)) > std::max(1e-8, 1e-12 * std::fabs(ratio))) {
        step = timeStep;
        throw EStepNotMultiple(messages.notMultiple);
    }
}

bool IsPositive(double value) { return value > 0.0; }  // false for NaN as well

}  // namespace

void CheckOutputStep(const ModelData& model, double& step) { CheckStep(model, step, OutputStepMessages); }

void CheckDiscreteStep(const ModelData& model, double& step) { CheckStep(model, step, DiscreteStepMessages); }

// The offset is compared with StopTime itself, not with the run length: in a run from 100 to 200
// an offset of 150 passes and 201 raises.
void CheckOutputOffset(const ModelData& model, double offset) {
    if (offset > model.StopTime) throw Exception("Output offset is greater than simulation length. ");
}

std::optional<std::string> ApplyOutputStepText(ModelData& model, std::string_view text) {
    if (text.empty()) return std::nullopt;
    double step = model.RunOptions.OutputStep;
    try {
        step = ParseFloatText(text);
        CheckOutputStep(model, step);
        model.RunOptions.OutputStep = step;
    } catch (const Exception& error) {
        // If the parse failed, step still holds the model's old value and nothing changes; if the
        // check failed, it holds the corrected value, which is stored.
        model.RunOptions.OutputStep = step;
        return "Invalid output time step. " + error.Message();
    }
    return std::nullopt;
}

std::optional<std::string> ApplyOutputOffsetText(ModelData& model, std::string_view text) {
    if (text.empty()) return std::nullopt;
    try {
        const double offset = ParseIntegerText(text);
        CheckOutputOffset(model, offset);
        model.RunOptions.OutputOffset = offset;
    } catch (const Exception& error) {
        model.RunOptions.OutputOffset = model.RunOptions.TimeStep;
        return "Invalid output offset. " + error.Message() + "Output offset reset to simulation time step. ";
    }
    return std::nullopt;
}

std::optional<std::string> ApplyTimeStepText(ModelData& model, std::string_view text) {
    if (text.empty()) return std::nullopt;
    // Parsed outside the try block, so an exception from the parse reaches the caller with the
    // model unchanged.
    const double value = ParseFloatText(text);
    if (!IsPositive(value)) return std::string(MsgTimeStepNotPositive);
    // Stored before the check, because CheckStep reads the time step from the model and has to
    // judge the output step against the new one.
    model.RunOptions.TimeStep = value;
    try {
        CheckOutputStep(model, model.RunOptions.OutputStep);
    } catch (const EStepError& error) {
        model.RunOptions.OutputStep = model.RunOptions.TimeStep;
        return error.Message();
    }
    return std::nullopt;
}

std::optional<std::string> ApplyDiscreteStepText(ModelData& model, std::string_view text) {
    if (text.empty()) return std::nullopt;
    const double value = ParseFloatText(text);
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

std::optional<std::string> ApplyErrorMultText(ModelData& model, std::string_view text) {
    // No try block here either: a parse exception goes to the caller, and the old multiplier
    // stays.
    const int value = ParseIntegerText(text);
    if (value <= 0) return std::string(MsgErrorMultNotPositive);
    model.RunOptions.ErrorMult = value;
    return std::nullopt;
}

}  // namespace fex
