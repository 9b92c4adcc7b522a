#pragma once

#include <cstddef>
#include <vector>

namespace fex::study {

// Draws of one quantity from several chains: chains[c][t], every chain as long.
using ChainDraws = std::vector<std::vector<double>>;

// Convergence diagnostics of Vehtari, Gelman, Simpson, Carpenter and Bürkner (2021),
// computed as their authors' reference implementation does, so that the figures of a
// results folder can be checked against it:
// - every chain is split in halves (the middle draw of an odd chain left out), which
//   shows a chain that drifts as two that disagree;
// - R-hat is the larger of the rank-normalised split R-hat of the draws (the bulk) and of
//   their distances from the median (the tails); the draws are replaced by the normal
//   scores of their ranks over all chains, (rank - 3/8) / (S + 1/4), so heavy tails do not
//   hide a disagreement;
// - the bulk ESS is the split-chain effective sample size of the normal scores, with the
//   autocorrelations summed by Geyer's initial monotone sequence and tau capped below at
//   1 / log10(S); the tail ESS is the smaller of the ESS of the indicators x <= q05 and
//   x <= q95 (type 7 quantiles over all draws).
// NaN where a figure cannot be formed: a non-finite draw, draws that are all alike, fewer
// than three draws per half chain (ESS) or fewer than one chain.
struct ChainDiagnostics {
    double rHat = 0.0;
    double essBulk = 0.0;
    double essTail = 0.0;

    bool operator==(const ChainDiagnostics&) const = default;
};

// Without the tail ESS (NaN), which the stopping rule does not need, at some less cost.
ChainDiagnostics DiagnoseChains(const ChainDraws& chains, bool withTailEss = true);

double RankNormalisedRHat(const ChainDraws& chains);
double BulkEss(const ChainDraws& chains);
double TailEss(const ChainDraws& chains);

// The sampler's stopping rule and the mark of the results window when the study file
// does not set its own: every parameter's R-hat at most this and its bulk ESS at least
// that.
inline constexpr double kDefaultMaxRHat = 1.01;
inline constexpr double kDefaultMinEss = 400.0;

// Whether every parameter meets the rule; a NaN figure never does.
bool ChainsConverged(const std::vector<ChainDiagnostics>& diagnostics, double maxRHat, double minEss);

}  // namespace fex::study
