/*
 * Checks a set of run options in a fixed order and returns the message for the first problem met,
 * or nothing when the run may start.
 */
#include "engine/run_validation.h"

#include "model/stypes.h"

namespace fex {

std::optional<std::string> RunOptionsProblem(const TRunOptions& o) {
    // Written as "not greater than zero" so that a NaN is refused as well.
    if (!(o.TimeStep > 0.0)) return "Integrator time step must be greater than zero. Run not started.";
    if (!(o.DiscreteStep > 0.0)) return "Discrete time step must be greater than zero. Run not started.";
    if (!(o.OutputStep > 0.0)) return "Output time step must be greater than zero. Run not started.";
    if (o.ErrorMult <= 0) return "Error multiplier must be greater than zero. Run not started.";
    // A period is looked at only while its option is switched on, so a zero left in an option that
    // is off does not block the run.
    if (o.RepeatDrivers && o.RepeatDriversEvery <= 0) {
        return "Driver repeat time must be a positive whole number. Run not started.";
    }
    if (o.ResetStates && o.ResetStatesEvery <= 0) {
        return "State variable reset time must be a positive whole number. Run not started.";
    }
    if (o.RunToSteadyState && o.SSCheckTime <= 0) {
        return "Time to check steady state must be a positive whole number. Run not started.";
    }
    return std::nullopt;
}

}  // namespace fex
