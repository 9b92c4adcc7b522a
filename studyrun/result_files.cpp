/*
 * Flattens what a study method found into rows and hands them to WriteResultsFile with the file's
 * column list. The functions share no state, and the nesting of their loops fixes the order of the
 * lines, parameter or variable first. Two conversions happen on the way: positions counted from
 * zero become numbers counted from 1, and figures that do not exist become NaN.
 */
#include "studyrun/result_files.h"

#include <cmath>

#include "studyrun/results_folder.h"

namespace fex::experiment {

namespace fs = std::filesystem;

void WriteQuantiles(const fs::path& folder, const std::vector<std::string>& variables, const std::vector<double>& times,
                    const std::vector<study::OutputSummary>& summaries) {
    std::vector<QuantileRow> rows;
    rows.reserve(variables.size() * times.size());
    for (std::size_t v = 0; v < variables.size(); ++v) {
        for (std::size_t t = 0; t < times.size(); ++t) {
            // The summaries lie variable by variable: with 3 times, variable 1 at time 2 is entry
            // 1 * 3 + 2 = 5. The caller must supply one for each pair, as the size is not checked.
            const study::OutputSummary& s = summaries[v * times.size() + t];
            QuantileRow& row = rows.emplace_back(QuantileRow{variables[v], times[t], s.members, s.mean, s.quantiles});
            // A time no member entered gets NaN whatever the summary holds, so that it cannot be
            // taken for a computed figure.
            if (s.members == 0) {
                row.mean = NAN;
                row.quantiles.fill(NAN);
            }
        }
    }
    WriteResultsFile(folder, kQuantilesFile, {}, rows);
}

void WriteMorris(const fs::path& folder, const std::vector<std::string>& parameters,
                 const std::vector<std::string>& variables,
                 const std::vector<std::vector<study::MorrisIndex>>& indices) {
    std::vector<MorrisRow> rows;
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        for (std::size_t v = 0; v < variables.size(); ++v) {
            // Indexed by parameter, then by variable, in the order of the two name lists; both
            // dimensions must be at least as long as those lists.
            const study::MorrisIndex& m = indices[p][v];
            rows.push_back({parameters[p], variables[v], m.mu, m.muStar, m.sigma, m.effects, m.muPerUnit,
                            m.muStarPerUnit, m.sigmaPerUnit});
        }
    }
    WriteResultsFile(folder, kMorrisFile, {}, rows);
}

void WriteSobol(const fs::path& folder, const std::vector<std::string>& parameters,
                const std::vector<std::string>& variables, const study::SobolAnalysis& analysis) {
    std::vector<SobolRow> rows;
    for (std::size_t p = 0; p < parameters.size(); ++p) {
        for (std::size_t v = 0; v < variables.size(); ++v) {
            const study::SobolIndex& s = analysis.indices[p][v];
            // The count of blocks belongs to the whole analysis, so it is repeated on every line.
            rows.push_back({parameters[p], variables[v], s.first, s.firstLow, s.firstHigh, s.total, s.totalLow,
                            s.totalHigh, analysis.blocksUsed});
        }
    }
    WriteResultsFile(folder, kSobolFile, {}, rows);
}

void WriteTrace(const fs::path& folder, const std::vector<std::string>& parameters,
                const study::CalibrationResult& result, const std::vector<double>& objectives) {
    std::vector<TraceRow> rows;
    for (std::size_t e = 0; e < result.trace.size(); ++e) {
        const study::CalibrationTraceEntry& t = result.trace[e];
        // `objectives` runs parallel to the trace but may be shorter: a failed evaluation, or one
        // past its end, gets NaN.
        const double objective = t.error.empty() && e < objectives.size() ? objectives[e] : NAN;
        rows.push_back({e + 1, t.start + 1, t.parameters, objective, t.error});
    }
    WriteResultsFile(folder, kTraceFile, {parameters, {}}, rows);
}

void WriteChains(const fs::path& folder, const std::vector<std::string>& parameters, const study::DreamResult& result) {
    std::vector<ChainRow> rows;
    rows.reserve(result.samples.size());
    for (const study::DreamSample& s : result.samples) {
        // The log density is the first of the sample's values, NaN if it has none. The chain is
        // shifted to count from 1, while the generation is written as the sampler gave it.
        rows.push_back({s.generation, s.chain + 1, s.parameters, s.values.empty() ? NAN : s.values[0], s.accepted});
    }
    WriteResultsFile(folder, kChainsFile, {parameters, {}}, rows);
}

void WritePosterior(const fs::path& folder, const std::vector<std::string>& parameters,
                    const study::DreamResult& result) {
    std::vector<PosteriorRow> rows;
    // Stops at the shorter of the two lists, so a result without a posterior gives no rows.
    for (std::size_t p = 0; p < parameters.size() && p < result.posterior.size(); ++p) {
        const study::PosteriorSummary& s = result.posterior[p];
        // Missing diagnostics do not drop the parameter: its mean, sd and quantiles are still
        // written, with NaN for R-hat and both ESS figures.
        const study::ChainDiagnostics d =
            p < result.diagnostics.size() ? result.diagnostics[p] : study::ChainDiagnostics{NAN, NAN, NAN};
        rows.push_back({parameters[p], s.mean, s.sd, s.quantiles, d.rHat, d.essBulk, d.essTail});
    }
    WriteResultsFile(folder, kPosteriorFile, {parameters, {}}, rows);
}

}  // namespace fex::experiment
