/*
 * Loads a results folder into StudyResults, answers questions about the loaded rows, and can run
 * the study's model once more for a single set of values. The settings in study.toml must be read
 * first: they give the column names needed to read the other files, and their method tells how to
 * take the sensitivity file. The questions are worked out from the rows at each call, so nothing
 * has to be kept in step with them. RunWithParameters needs only the settings, not the folder.
 */
#include "studyrun/result_reader.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "studyrun/methods/method_table.h"
#include "studyrun/results_folder.h"
#include "studyrun/study_model.h"
#include "model/exceptions.h"
#include "study/dream_zs.h"
#include "study/model_symbols.h"
#include "study/study_file.h"

namespace fex::experiment {

namespace fs = std::filesystem;

namespace {

// Starts a series whenever the variable changes from one row to the next, so the rows of a
// variable must be adjacent: A, A, B gives two series, but A, B, A gives three. WriteQuantiles
// writes them grouped this way.
std::vector<QuantileSeries> QuantilesByVariable(const std::vector<QuantileRow>& rows) {
    std::vector<QuantileSeries> all;
    for (const QuantileRow& row : rows) {
        if (all.empty() || all.back().variable != row.variable) {
            all.emplace_back();
            all.back().variable = row.variable;
        }
        QuantileSeries& s = all.back();
        s.times.push_back(row.time);
        s.members.push_back(static_cast<double>(row.members));
        s.mean.push_back(row.mean);
        for (std::size_t k = 0; k < row.quantiles.size(); ++k) s.quantiles[k].push_back(row.quantiles[k]);
    }
    return all;
}

}  // namespace

// The pointer leads into `quantiles` and holds only while that vector is left unchanged.
const QuantileSeries* StudyResults::QuantilesOf(const std::string& variable) const {
    for (const QuantileSeries& q : quantiles) {
        if (q.variable == variable) return &q;
    }
    return nullptr;
}

const TraceRow* StudyResults::BestEvaluation() const {
    // Without an objective in the settings the lowest value counts as best.
    const bool lowerIsBetter = !settings.objective || LowerIsBetter(settings.objective->kind);
    const TraceRow* best = nullptr;
    for (const TraceRow& row : trace) {
        // NaN must be kept out here: every comparison with it is false, so a NaN taken first would
        // never be replaced.
        if (!row.error.empty() || !std::isfinite(row.objective)) continue;
        // The comparisons are strict, so of equal objectives the earliest evaluation stays.
        if (best == nullptr || (lowerIsBetter ? row.objective < best->objective : row.objective > best->objective)) {
            best = &row;
        }
    }
    return best;
}

std::size_t StudyResults::PosteriorStart() const {
    std::size_t generations = 0;
    // The highest generation is searched for, not read from the last row, so the order of the rows
    // does not matter; without chains it is 0.
    for (const ChainRow& row : chains) generations = std::max(generations, row.generation);
    return study::PosteriorStart(generations);
}

bool StudyResults::PosteriorConverged() const {
    std::size_t generations = 0;
    for (const ChainRow& row : chains) generations = std::max(generations, row.generation);
    std::vector<study::ChainDiagnostics> diagnostics;
    for (const PosteriorRow& p : posterior) diagnostics.push_back({p.rHat, p.essBulk, p.essTail});
    // The least number of generations is the sampler's default, while the limits for R-hat and ESS
    // are the study's own.
    return generations >= study::DreamSettings{}.minGenerations &&
           study::ChainsConverged(diagnostics, settings.method.maxRHat, static_cast<double>(settings.method.minEss));
}

StudyResults ReadStudyResults(const fs::path& folder) {
    StudyResults results;
    const fs::path studyFile = folder / "study.toml";
    if (!fs::exists(studyFile)) {
        throw Exception(folder.string() + " is not a study's results folder: it holds no study.toml");
    }
    try {
        // An Exception passes through unchanged; any other standard exception becomes one that
        // names the file.
        results.settings = study::ReadStudyFile(studyFile, study::BuiltInModelSymbols());
    } catch (const Exception&) {
        throw;
    } catch (const std::exception& e) {
        throw Exception(studyFile.string() + ": " + e.what());
    }
    results.folder = folder;
    for (const study::ParameterSpec& p : results.settings.parameters) results.parameters.push_back(p.symbol);
    const StudyColumns names = StudyColumnsOf(results.settings);
    const auto has = [&](const auto& file) { return fs::exists(folder / std::string(file.name)); };
    if (has(kMembersFile)) {
        for (const MemberRow& row : ReadResultsFile(folder, kMembersFile, names)) {
            ++(row.completed ? results.membersCompleted : results.membersFailed);
        }
    }
    if (has(kQuantilesFile)) results.quantiles = QuantilesByVariable(ReadResultsFile(folder, kQuantilesFile, names));
    const StudyMethod& method = MethodFor(results.settings.method.kind);
    // Both sensitivity analyses write sensitivity.csv, with different columns, so its presence
    // alone does not tell which reader fits; the study's method decides.
    if (has(kMorrisFile) && method.Writes(ResultFile::MorrisSensitivity)) {
        results.morris = ReadResultsFile(folder, kMorrisFile, names);
    }
    if (has(kSobolFile) && method.Writes(ResultFile::SobolSensitivity)) {
        results.sobol = ReadResultsFile(folder, kSobolFile, names);
    }
    if (has(kTraceFile)) results.trace = ReadResultsFile(folder, kTraceFile, names);
    if (has(kChainsFile)) results.chains = ReadResultsFile(folder, kChainsFile, names);
    if (has(kPosteriorFile)) results.posterior = ReadResultsFile(folder, kPosteriorFile, names);
    return results;
}

// Runs an ensemble of one member, on one thread, and turns its table from rows of times into one
// series per variable. A run that fails is reported through `error`, not raised.
SingleRun RunWithParameters(const study::StudySettings& settings, BuildVariant variant,
                            const std::vector<double>& values, const std::vector<std::string>& variables) {
    std::vector<std::string> warnings;
    const StudyModel model(settings, variant, warnings);
    EnsembleOptions options;
    options.threads = 1;
    std::vector<fex::MemberResult> runs =
        RunEnsemble(model.Base(), variant, model.Layout(), {model.MemberFor(values)}, variables, options);
    SingleRun run;
    fex::MemberResult& r = runs.front();
    // A failed run always gets a text, since an empty `error` means that the run completed.
    if (r.status != MemberStatus::Completed) run.error = r.error.empty() ? "the run did not complete" : r.error;
    const MemoryTable& table = r.table;
    // Whatever rows the table holds are copied even after a failure, so callers must look at
    // `error` before they use the values.
    run.times.resize(table.RowCount());
    for (std::size_t i = 0; i < table.RowCount(); ++i) run.times[i] = table.Time(i);
    run.values.assign(variables.size(), std::vector<double>(table.RowCount()));
    for (std::size_t c = 0; c < variables.size(); ++c) {
        // Column c of the table is taken to be variables[c], the order in which they were asked
        // for.
        for (std::size_t i = 0; i < table.RowCount(); ++i) run.values[c][i] = table.Value(i, c);
    }
    return run;
}

}  // namespace fex::experiment
