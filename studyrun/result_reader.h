#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/ensemble.h"
#include "equations/process_equations.h"
#include "studyrun/result_rows.h"
#include "study/study_settings.h"

namespace fex::experiment {

// The results folder of a study as fexexp (or the desktop program) wrote it, read back
// for display through the files' column lists (studyrun/results_folder.h). Every file but study.toml is optional: a study that was cancelled, or a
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
    // Whether the chains of a posterior sampling converged by the sampler's own rule:
    // every parameter's R-hat at most the study's max-r-hat and its bulk ESS at least its
    // min-ess, after at least the generations that rule needs. A posterior.csv without
    // ESS columns (written before they were) does not tell, so it is not converged.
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
