#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/ensemble.h"
#include "equations/process_equations.h"
#include "study/study_settings.h"

namespace fex::experiment {

// The results folder of a study as fexexp (or the desktop program) wrote it, read back
// for display. Every file but study.toml is optional: a study that was cancelled, or a
// method that does not write a file, leaves it out and its part stays empty.

// quantiles.csv: one variable's ensemble (or posterior predictive) summary over time.
struct QuantileSeries {
    std::string variable;
    std::vector<double> times;
    std::vector<double> members;  // members that entered each time
    std::vector<double> mean;
    // q05, q25, q50, q75, q95, one entry per time (NaN where no member entered).
    std::array<std::vector<double>, 5> quantiles;
};

// sensitivity.csv of morris.
struct MorrisRow {
    std::string parameter;
    std::string variable;
    double mu = 0;
    double muStar = 0;
    double sigma = 0;
    double effects = 0;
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
};

// trace.csv of calibrate: one row per evaluation, the objective as the study names it
// (NaN for a failed evaluation).
struct TraceRow {
    std::size_t evaluation = 0;
    std::size_t start = 0;
    std::vector<double> parameters;  // in the order of StudyResults::parameters
    double objective = 0;
    std::string error;
};

// chains.csv of mcmc.
struct ChainRow {
    std::size_t generation = 0;
    std::size_t chain = 0;
    std::vector<double> parameters;
    double logDensity = 0;
    bool accepted = false;
};

// posterior.csv of mcmc.
struct PosteriorRow {
    std::string parameter;
    double mean = 0;
    double sd = 0;
    std::array<double, 5> quantiles{};  // q05, q25, q50, q75, q95
    double rHat = 0;
};

struct StudyResults {
    std::filesystem::path folder;
    study::StudySettings settings;       // study.toml of the folder
    std::vector<std::string> parameters;  // the varied parameters' symbols, in the study's order
    std::size_t membersCompleted = 0;    // from members.csv
    std::size_t membersFailed = 0;
    std::vector<QuantileSeries> quantiles;
    std::vector<MorrisRow> morris;
    std::vector<SobolRow> sobol;
    std::vector<TraceRow> trace;
    std::vector<ChainRow> chains;
    std::vector<PosteriorRow> posterior;

    const QuantileSeries* QuantilesOf(const std::string& variable) const;
    // The evaluation of the best objective (lowest, or highest where higher is better);
    // nullptr when no evaluation succeeded.
    const TraceRow* BestEvaluation() const;
    // The first generation of the posterior draws in chains.csv (the second half).
    std::size_t PosteriorStart() const;
    // Whether the chains of a posterior sampling converged by the sampler's own test:
    // every parameter's R-hat at most the threshold, after at least the generations that
    // test needs.
    bool PosteriorConverged() const;
};

// Reads the folder. Raises Exception naming the file (and the line) when study.toml is
// missing or a file cannot be read as the study's results.
StudyResults ReadStudyResults(const std::filesystem::path& folder);

// One run of the study's model with `values` for its varied parameters, keeping
// `variables` at the output times (the best run of a calibration, for instance).
struct SingleRun {
    std::vector<double> times;
    std::vector<std::vector<double>> values;  // per variable
    std::string error;                        // empty when the run completed
};
SingleRun RunWithParameters(const study::StudySettings& settings, BuildVariant variant,
                            const std::vector<double>& values, const std::vector<std::string>& variables);

}  // namespace fex::experiment
