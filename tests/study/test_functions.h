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

inline std::vector<MemberResult> RunAll(const MemberFunction& f, const PointSet& points) {
    std::vector<MemberResult> results;
    results.reserve(points.size());
    for (const auto& p : points) results.push_back(f(p));
    return results;
}

}  // namespace fex::testing
