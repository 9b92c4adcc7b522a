#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "study/ensemble_statistics.h"

namespace fex::experiment {

// One line of each results file, as it is written and read back.

using QuantileValues = std::array<double, study::kEnsembleProbabilities.size()>;

// quantiles.csv: one variable's ensemble (or posterior predictive) summary at one time;
// NaN figures where no member entered.
struct QuantileRow {
    std::string variable;
    double time = 0;
    std::size_t members = 0;
    double mean = 0;
    QuantileValues quantiles{};  // q05, q25, q50, q75, q95

    bool operator==(const QuantileRow&) const = default;
};

// sensitivity.csv of morris.
struct MorrisRow {
    std::string parameter;
    std::string variable;
    double mu = 0;
    double muStar = 0;
    double sigma = 0;
    std::size_t effects = 0;
    // The same statistics of the effects per unit of the parameter's own value (NaN in a
    // file written before they were).
    double muPerUnit = 0;
    double muStarPerUnit = 0;
    double sigmaPerUnit = 0;

    bool operator==(const MorrisRow&) const = default;
};

// sensitivity.csv of sobol: indices and their bootstrap confidence intervals.
struct SobolRow {
    std::string parameter;
    std::string variable;
    double first = 0;
    double firstLow = 0;
    double firstHigh = 0;
    double total = 0;
    double totalLow = 0;
    double totalHigh = 0;
    std::size_t baseRows = 0;  // the base rows the indices were estimated from

    bool operator==(const SobolRow&) const = default;
};

// trace.csv of calibrate: one row per evaluation, the objective as the study names it
// (NaN for a failed evaluation).
struct TraceRow {
    std::size_t evaluation = 0;      // counted from 1
    std::size_t start = 0;           // counted from 1
    std::vector<double> parameters;  // in the order of the study's varied parameters
    double objective = 0;
    std::string error;

    bool operator==(const TraceRow&) const = default;
};

// chains.csv of mcmc.
struct ChainRow {
    std::size_t generation = 0;
    std::size_t chain = 0;  // counted from 1
    std::vector<double> parameters;
    double logDensity = 0;
    bool accepted = false;

    bool operator==(const ChainRow&) const = default;
};

// posterior.csv of mcmc.
struct PosteriorRow {
    std::string parameter;
    double mean = 0;
    double sd = 0;
    QuantileValues quantiles{};  // q05, q25, q50, q75, q95
    double rHat = 0;              // rank-normalised split R-hat
    double essBulk = 0;           // NaN in a file written before they were
    double essTail = 0;

    bool operator==(const PosteriorRow&) const = default;
};

// members.csv: one member that ended.
struct MemberRow {
    std::size_t member = 0;  // counted from 1
    std::vector<double> parameters;
    double objective = 0;
    std::vector<double> metrics;  // one per output variable
    bool completed = false;
    std::string error;

    bool operator==(const MemberRow&) const = default;
};

}  // namespace fex::experiment
