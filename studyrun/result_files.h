#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "study/calibration.h"
#include "study/dream_zs.h"
#include "study/ensemble_statistics.h"
#include "study/morris_method.h"
#include "study/sobol_indices.h"

namespace fex::experiment {

// The summary files of a study from what its method found, each written whole or not at
// all by its column list (studyrun/results_folder.h). Numbers are written in their
// shortest form that reads back to the same double, so that two runs of a study compare
// byte for byte.

// quantiles.csv: variable, time, members, mean, q05, q25, q50, q75, q95.
void WriteQuantiles(const std::filesystem::path& folder, const std::vector<std::string>& variables,
                    const std::vector<double>& times, const std::vector<study::OutputSummary>& summaries);

// sensitivity.csv for morris: parameter, variable, mu, mu_star, sigma (output units per
// unit of the unit cube), effects, mu_per_unit, mu_star_per_unit, sigma_per_unit (output
// units per unit of the parameter).
void WriteMorris(const std::filesystem::path& folder, const std::vector<std::string>& parameters,
                 const std::vector<std::string>& variables, const std::vector<std::vector<study::MorrisIndex>>& indices);

// sensitivity.csv for sobol: parameter, variable, first, first_low, first_high, total,
// total_low, total_high, base_rows.
void WriteSobol(const std::filesystem::path& folder, const std::vector<std::string>& parameters,
                const std::vector<std::string>& variables, const study::SobolAnalysis& analysis);

// trace.csv: evaluation, start, the parameters, objective (as the study file names it;
// empty for a failed evaluation), error.
void WriteTrace(const std::filesystem::path& folder, const std::vector<std::string>& parameters,
                const study::CalibrationResult& result, const std::vector<double>& objectives);

// chains.csv: generation, chain, the parameters, log_density, accepted.
void WriteChains(const std::filesystem::path& folder, const std::vector<std::string>& parameters,
                 const study::DreamResult& result);

// posterior.csv: parameter, mean, sd, q05 .. q95, r_hat (rank-normalised split), ess_bulk,
// ess_tail.
void WritePosterior(const std::filesystem::path& folder, const std::vector<std::string>& parameters,
                    const study::DreamResult& result);

}  // namespace fex::experiment
