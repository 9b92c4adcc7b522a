#pragma once

#include <cstddef>
#include <vector>

namespace fex::study {

// Potential scale reduction factor of one parameter over m chains of n draws each
// (chains[j][t]), as DREAM uses it (Gelman and Rubin 1992, with the (m + 1) / m
// correction of Brooks and Gelman 1998): sqrt((n - 1) / n + (m + 1) / m * B / (n W)),
// B / n the variance of the chain means and W the mean within-chain variance.
// +inf when the chains do not move (W = 0) or there are fewer than 2 chains or draws.
double GelmanRubin(const std::vector<std::vector<double>>& chains);

// The R-hat at or below which chains count as converged: the sampler's stopping rule, the
// study's message and the results window's marks all use this one.
inline constexpr double kConvergedRHat = 1.2;

}  // namespace fex::study
