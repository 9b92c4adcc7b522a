#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace fex::run_rules {

// round(x) of the run: to the nearest whole number, halves to even (the default rounding
// mode), saturated at the ends of the 64-bit range so that absurd steps cannot overflow.
inline std::int64_t RoundToInt64(double x) {
    const double r = std::nearbyint(x);
    if (std::isnan(r)) return 0;
    if (r <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    if (r >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(r);
}

// int(x): the fractional part dropped.
inline double Int(double x) { return std::trunc(x); }

// The step that ends on a multiple of the discrete step applies the discrete updates.
inline bool EndsDiscreteStep(double presentTime, double timeStep, double discreteStep) {
    const double q = (presentTime + timeStep) / discreteStep;
    return std::fabs(q - std::nearbyint(q)) <= 1e-8;
}

// With several steps per time unit and output less often than every step, a row written at
// the last step of a unit is labelled with the unit's start.
inline double OutputRowTime(double presentTime, std::int64_t stepsPerUnit, double timeStep, double outputStep) {
    if (stepsPerUnit != 1 && timeStep != outputStep) {
        return presentTime - static_cast<double>(stepsPerUnit - 1) * timeStep;
    }
    return presentTime;
}

// Reset in the step that starts within one time step after a multiple of the period. The
// distance to the multiple is measured by subtraction: dividing it by the period as well
// would round it below timeStep / period one step late from the ninth year of a daily run
// on, and reset twice.
inline bool ResetDue(double presentTime, int period, double timeStep) {
    const double n = period;
    return presentTime - n * Int(presentTime / n) < timeStep;
}

// The first step at or after each multiple of the check period.
inline bool SteadyStateCheckDue(double presentTime, int checkTime, double timeStep) {
    const double k = checkTime;
    const double a = timeStep - k * std::nearbyint(timeStep / k);
    const double r = presentTime - k * std::nearbyint(presentTime / k);
    return r >= 0.0 && r < a;
}

// Driver time of a run whose drivers repeat every `period` units: a cycle runs over
// (0, period]; `rewind` is set after the step at driver time `period`.
inline double RepeatedDriverTime(double presentTime, int period, bool& rewind) {
    const double n = period;
    double driverTime = presentTime - Int(presentTime / n) * n;
    if (driverTime == 0.0) {
        driverTime = n;
        rewind = true;
    }
    return driverTime;
}

// Progress of the run in percent, 0 to 100. The position can pass 100 in the last time unit
// of a run with steps below 1, and a run whose length rounds to 0 (its stop time moved by
// the steady-state rule) counts as complete.
inline int ProgressPosition(double presentTime, double startTime, double stopTime) {
    const std::int64_t length = RoundToInt64(stopTime - startTime);
    if (length == 0) return 100;
    const std::int64_t done = RoundToInt64(presentTime - startTime);
    const std::int64_t position = done * 100 / length;
    if (position < 0) return 0;
    if (position > 100) return 100;
    return static_cast<int>(position);
}

}  // namespace fex::run_rules
