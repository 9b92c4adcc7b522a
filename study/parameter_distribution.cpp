/*
 * Maps cumulative probabilities to parameter values by inverting each parameter's distribution,
 * which turns a design's points in the unit cube into points in parameter space.
 * ValuesAtProbabilities pairs each coordinate with the spec of the same index and passes it to
 * ValueAtProbability.
 */
#include "study/parameter_distribution.h"

#include <algorithm>
#include <cmath>

#include <boost/math/distributions/normal.hpp>

namespace fex::study {

std::string_view DistributionName(Distribution d) {
    switch (d) {
        case Distribution::Uniform: return "uniform";
        case Distribution::LogUniform: return "log-uniform";
        case Distribution::Normal: return "normal";
    }
    return "uniform";
}

double NormalMassInside(const ParameterSpec& spec) {
    const boost::math::normal_distribution<double> n(spec.mean, spec.sd);
    return boost::math::cdf(n, spec.max) - boost::math::cdf(n, spec.min);
}

double ValueAtProbability(const ParameterSpec& spec, double u) {
    u = std::clamp(u, 0.0, 1.0);
    double value = spec.min;
    switch (spec.distribution) {
        case Distribution::Uniform: value = spec.min + u * (spec.max - spec.min); break;
        case Distribution::LogUniform: {
            // Interpolating between logarithms gives equal ratios equal probability and needs min
            // above 0: from 1 to 100, u = 0.5 gives 10.
            const double lo = std::log(spec.min);
            const double hi = std::log(spec.max);
            value = std::exp(lo + u * (hi - lo));
            break;
        }
        case Distribution::Normal: {
            // Inverse transform inside the cut, rather than rejection, keeps one uniform
            // number per value and so keeps the design's stratification.
            const boost::math::normal_distribution<double> n(spec.mean, spec.sd);
            const double pLo = boost::math::cdf(n, spec.min);
            const double pHi = boost::math::cdf(n, spec.max);
            // Spreads u over the probability between the cuts: with pLo = 0.2 and pHi = 0.6, u =
            // 0.5 looks up 0.4.
            const double p = pLo + u * (pHi - pLo);
            // The quantile has no finite value at 0 or 1, which p can reach when a cut lies so far
            // out in a tail that its probability rounds there.
            if (p <= 0.0) {
                value = spec.min;
            } else if (p >= 1.0) {
                value = spec.max;
            } else {
                value = boost::math::quantile(n, p);
            }
            break;
        }
    }
    // Rounding in exp/log or the quantile may step a hair outside the bounds.
    return std::clamp(value, spec.min, spec.max);
}

std::vector<std::vector<double>> ValuesAtProbabilities(const std::vector<ParameterSpec>& specs,
                                                       const std::vector<std::vector<double>>& unitPoints) {
    std::vector<std::vector<double>> values;
    values.reserve(unitPoints.size());
    for (const auto& point : unitPoints) {
        std::vector<double> row(specs.size());
        // Each point needs at least as many coordinates as there are specs.
        for (std::size_t j = 0; j < specs.size(); ++j) row[j] = ValueAtProbability(specs[j], point[j]);
        values.push_back(std::move(row));
    }
    return values;
}

}  // namespace fex::study
