#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "study/member_function.h"
#include "study/parameter_distribution.h"

namespace fex::testing {

using study::MemberFunction;
using study::MemberResult;
using study::ParameterSpec;
using study::PointSet;

// Ishigami and Homma (1990) with a = 7, b = 0.1 on [-pi, pi]^3.
inline MemberResult Ishigami(const std::vector<double>& x) {
    const double s1 = std::sin(x[0]);
    const double s2 = std::sin(x[1]);
    return {{s1 + 7.0 * s2 * s2 + 0.1 * std::pow(x[2], 4) * s1}, {}};
}

inline std::vector<ParameterSpec> IshigamiParameters() {
    const double pi = std::numbers::pi;
    return {{"x1", -pi, pi}, {"x2", -pi, pi}, {"x3", -pi, pi}};
}

// Global minimum near x = -1.04 (f = -0.31), a local one near x = 0.96 (f = 0.29).
inline MemberResult TwoWells(const std::vector<double>& x) {
    return {{std::pow(x[0] * x[0] - 1.0, 2) + 0.3 * x[0] + std::pow(x[1] - 0.5, 2)}, {}};
}

// The log density of a correlated 2-D Gaussian: means 1 and -2, sds 0.5 and 2,
// correlation 0.8. The second value is carried along as a predicted output.
inline MemberResult Gaussian(const std::vector<double>& x) {
    const double a = (x[0] - 1.0) / 0.5;
    const double b = (x[1] + 2.0) / 2.0;
    const double rho = 0.8;
    return {{-0.5 * (a * a - 2.0 * rho * a * b + b * b) / (1.0 - rho * rho), x[0] + x[1]}, {}};
}

inline std::vector<MemberResult> RunAll(const MemberFunction& f, const PointSet& points) {
    std::vector<MemberResult> results;
    results.reserve(points.size());
    for (const auto& p : points) results.push_back(f(p));
    return results;
}

}  // namespace fex::testing
