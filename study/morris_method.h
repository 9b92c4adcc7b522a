#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "study/member_function.h"

namespace fex::study {

// r one-at-a-time trajectories on a grid of p levels in the unit cube (Morris 1991).
// Trajectory t takes rows t * (k + 1) .. t * (k + 1) + k of `unitPoints`; between its rows
// j and j + 1 parameter factors[t * k + j] moves by signs[t * k + j] * delta.
struct MorrisDesign {
    std::size_t parameters = 0;
    std::size_t trajectories = 0;
    std::size_t levels = 0;
    double delta = 0.0;
    PointSet unitPoints;
    std::vector<std::size_t> factors;
    std::vector<int> signs;
};

// `levels` must be even and at least 2: the step of p / (2 (p - 1)) then lands on the grid
// and every level is visited equally often.
MorrisDesign MakeMorrisDesign(std::size_t parameters, std::size_t trajectories, std::size_t levels,
                              std::uint64_t seed);

// mu, muStar and sigma are of the elementary effects (y(to) - y(from)) / (±delta): output
// units per unit of the unit cube, the parameter's probability range taken as 1 (a step
// of delta moves it by delta of that range). The per-unit figures are of the effects
// (y(to) - y(from)) / (x(to) - x(from)): output units per unit of the parameter itself,
// the finite-difference slope along the step, which for a uniform parameter is the first
// kind divided by max - min.
struct MorrisIndex {
    double mu = 0.0;
    double muStar = 0.0;  // mean of the absolute elementary effects
    double sigma = 0.0;   // sample standard deviation (n - 1) of the elementary effects
    std::size_t effects = 0;
    double muPerUnit = 0.0;
    double muStarPerUnit = 0.0;
    double sigmaPerUnit = 0.0;
};

// The indices from the members of the design in row order, each giving one value per
// output; `values` are the design's rows as the parameters' values (NaN per-unit figures
// without them). An effect whose either end failed is left out; `effects` says how many
// remained. Result [parameter][output].
std::vector<std::vector<MorrisIndex>> AnalyseMorris(const MorrisDesign& design,
                                                    const std::vector<MemberResult>& members,
                                                    const PointSet& values = {});

}  // namespace fex::study
