/*
 * Checks a varied parameter's range and distribution, returning the first problem found as text,
 * and derives a starting normal distribution from a range.
 */
#include "ui/experiment/parameter_bounds.h"

#include <cmath>

namespace fex::ui {

std::optional<std::string> BoundsProblem(const study::ParameterSpec& spec) {
    using study::Distribution;
    if (!std::isfinite(spec.min) || !std::isfinite(spec.max)) return "min and max must be finite numbers";
    if (!(spec.max > spec.min)) return "max must be above min";
    if (spec.distribution == Distribution::LogUniform && !(spec.min > 0.0)) return "log-uniform needs min above 0";
    if (spec.distribution == Distribution::Normal) {
        if (!std::isfinite(spec.mean) || !std::isfinite(spec.sd)) return "the mean and sd must be finite numbers";
        if (!(spec.sd > 0.0)) return "the sd must be above 0";
        // Comes after the mean and sd checks because the mass depends on both; the negated
        // comparison also refuses a NaN.
        if (!(study::NormalMassInside(spec) > 1e-9)) {
            return "the normal distribution has almost no probability between min and max";
        }
    }
    return std::nullopt;
}

void CentreNormal(study::ParameterSpec& spec) {
    // A range of 0 to 8 gives mean 4 and sd 2, so each limit lies two sd from the mean.
    spec.mean = (spec.min + spec.max) / 2;
    spec.sd = (spec.max - spec.min) / 4;
}

}  // namespace fex::ui
