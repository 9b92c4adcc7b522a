/*
 * Carries run settings into a simulation's model and reads them back out. Going in, only the
 * settings that are present change the model, and the warnings of the option checks are collected
 * in order. Coming out, the step, offset and multiplier options are given only where they differ
 * from the defaults, so the result describes the run for a model that starts from default options.
 */
#include "engine/run_settings.h"

#include <cmath>

#include "engine/run_option_checks.h"
#include "engine/simulation.h"
#include "model/stypes.h"

namespace fex {

std::vector<std::string> ApplyRunSettings(Simulation& sim, const RunSettings& r) {
    ModelData& m = sim.model;
    TRunOptions& run = m.RunOptions;
    std::vector<std::string> warnings;
    const auto warn = [&](std::optional<std::string> warning) {
        if (warning) warnings.push_back(std::move(*warning));
    };
    // The times come first because the step checks below judge against the run length.
    if (r.start) m.StartTime = static_cast<double>(*r.start);
    if (r.stop) m.StopTime = static_cast<double>(*r.stop);
    // Any of these special modes ends the normal run; RunSettingsOf leaves them all out while
    // NormalRun is set.
    if (r.repeatDrivers || r.resetStates || r.holdStates || r.steadyState || r.checkTime) run.NormalRun = false;
    if (r.repeatDrivers) {
        run.RepeatDrivers = true;
        run.RepeatDriversEvery = static_cast<int>(*r.repeatDrivers);
    }
    if (r.resetStates) {
        run.ResetStates = true;
        run.ResetStatesEvery = static_cast<int>(*r.resetStates);
    }
    if (r.holdStates) run.HoldStatesConstant = true;
    if (r.steadyState) {
        run.RunToSteadyState = true;
        // The setting is in percent and the option a fraction: 5 becomes 0.05.
        run.SSCriteria = *r.steadyState / 100;
    }
    // A check time alone also turns the steady-state run on, with the criterion the model already
    // has.
    if (r.checkTime) {
        run.RunToSteadyState = true;
        run.SSCheckTime = static_cast<int>(*r.checkTime);
    }
    if (r.endOnly) run.OutputEndOnly = true;
    // The time step goes before the others, which are judged against it. Going from 1 to 0.25 with
    // an output step of 0.5, the reverse order would first raise the 0.5 to 1.
    if (r.timeStep) warn(ApplyTimeStep(m, *r.timeStep));
    if (r.discreteStep) warn(ApplyDiscreteStep(m, *r.discreteStep));
    if (r.outputStep) warn(ApplyOutputStep(m, *r.outputStep));
    if (r.outputOffset) warn(ApplyOutputOffset(m, *r.outputOffset));
    if (r.errorMult) warn(ApplyErrorMult(m, *r.errorMult));
    return warnings;
}

RunSettings RunSettingsOf(const Simulation& sim) {
    const ModelData& m = sim.model;
    const TRunOptions& o = m.RunOptions;
    const TRunOptions defaults;
    RunSettings r;
    r.start = static_cast<std::int64_t>(std::llround(m.StartTime));
    r.stop = static_cast<std::int64_t>(std::llround(m.StopTime));
    if (o.TimeStep != defaults.TimeStep) r.timeStep = o.TimeStep;
    if (o.DiscreteStep != defaults.DiscreteStep) r.discreteStep = o.DiscreteStep;
    if (o.OutputStep != defaults.OutputStep) r.outputStep = o.OutputStep;
    if (o.OutputOffset != defaults.OutputOffset) r.outputOffset = static_cast<std::int64_t>(std::llround(o.OutputOffset));
    if (o.ErrorMult != defaults.ErrorMult) r.errorMult = o.ErrorMult;
    r.endOnly = o.OutputEndOnly;
    if (!o.NormalRun) {
        if (o.RepeatDrivers) r.repeatDrivers = o.RepeatDriversEvery;
        if (o.ResetStates) r.resetStates = o.ResetStatesEvery;
        // Both values are given together, since either one turns the steady-state run on when
        // applied.
        if (o.RunToSteadyState) {
            r.steadyState = o.SSCriteria * 100;
            r.checkTime = o.SSCheckTime;
        }
        r.holdStates = o.HoldStatesConstant;
    }
    return r;
}

}  // namespace fex
