/*
 * Sets a study's model up once, then translates both ways: parameter values into an ensemble
 * member, and a finished member's output table into metrics, series and an objective. The
 * constructor does all the reading and checking, and fixes the list of table columns that the
 * outputs and the objective share. The other methods are const and rely on the positions stored
 * there, so a table given to OutputsOf must have its columns in the order of Columns(). Minimised
 * and LogDensity then turn an objective into the number a search or a chain compares.
 */
#include "studyrun/study_model.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <span>

#include "analysis/fit_statistics.h"
#include "analysis/observed_fit.h"
#include "engine/run_preflight.h"
#include "engine/run_settings.h"
#include "engine/simulation.h"
#include "fileio/output_columns.h"
#include "fileio/param_file.h"
#include "model/exceptions.h"
#include "study/method_needs.h"
#include "study/study_file_error.h"

namespace fex::experiment {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Appends a symbol only when it is new, so a variable that is both an output and an objective
// variable shares one column. With columns {A, B}, asking for B gives 1 and changes nothing;
// asking for C appends it and gives 2.
std::size_t AddColumn(std::vector<std::string>& columns, const std::string& symbol) {
    const auto at = std::find(columns.begin(), columns.end(), symbol);
    if (at != columns.end()) return static_cast<std::size_t>(at - columns.begin());
    columns.push_back(symbol);
    return columns.size() - 1;
}

// Reduces one column to a scalar. Rows 2, 5 and 3 give Final 3, Sum 10, Max 5 and Mean 10/3; a
// table without rows gives NaN.
double Metric(study::OutputMetric metric, const MemoryTable& table, std::size_t column) {
    const std::size_t rows = table.RowCount();
    if (rows == 0) return NaN;
    if (metric == study::OutputMetric::Final) return table.Value(rows - 1, column);
    double sum = 0.0;
    // Starting from minus infinity lets a column of negative values yield its own maximum, where a
    // start at 0 would win over them.
    double max = -std::numeric_limits<double>::infinity();
    for (std::size_t r = 0; r < rows; ++r) {
        sum += table.Value(r, column);
        max = std::max(max, table.Value(r, column));
    }
    switch (metric) {
        case study::OutputMetric::Mean: return sum / static_cast<double>(rows);
        case study::OutputMetric::Sum: return sum;
        case study::OutputMetric::Max: return max;
        case study::OutputMetric::Final: break;
    }
    return NaN;
}

}  // namespace

StudyModel::StudyModel(const study::StudySettings& settings, BuildVariant variant, std::vector<std::string>& warnings)
    : settings_(settings), variant_(variant) {
    auto sim = std::make_unique<Simulation>();
    StartUp(*sim);
    ModelData& m = sim->model;
    m.ParamFileName = settings.parameterFile.string();
    m.DriverFileName = settings.driverFile.string();
    try {
        ReadParamFile(m.ModelDef, m.ParamFileName, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual, m.StateVars,
                      m.ModelDef.NumStates);
    } catch (const EInOutError& e) {
        // A file that cannot be opened is reported without its name.
        if (std::string_view(e.what()).find(m.ParamFileName) != std::string_view::npos) throw;
        throw EInOutError("parameter file " + m.ParamFileName + ": " + e.what());
    }
    for (std::string& warning : ApplyRunSettings(*sim, settings.run)) warnings.push_back(std::move(warning));
    // Every member would fail alike on a driver file that cannot be run; the rows read
    // for the check are the ones every member reads.
    std::shared_ptr<const DriverTable> drivers;
    if (const auto problem = RunStartProblem(m, false, drivers)) throw Exception(*problem);
    m.DriverData = std::move(drivers);
    // The copy is taken once the run settings and the driver rows are in place; a change made to m
    // after this line would not reach Base().
    base_ = std::make_unique<ModelData>(m);
    std::vector<std::string> symbols;
    for (const study::ParameterSpec& p : settings.parameters) symbols.push_back(p.symbol);
    // The symbols go in the study's order, which BaseValues relies on to return value i for
    // parameter i.
    layout_ = EnsembleLayout(m, symbols);

    const study::MethodNeeds& needs = study::NeedsOf(settings.method.kind);
    keepSeries_ = settings.outputs && needs.keepsSeries;
    if (settings.outputs) {
        for (const std::string& v : settings.outputs->variables) outputColumns_.push_back(AddColumn(columns_, v));
    }
    // Without both an objective and observations, objective_ stays empty, and OutputsOf leaves the
    // objective NaN without calling that an error.
    if (settings.objective && settings.observationFile) {
        const study::ObjectiveSettings& o = *settings.objective;
        // LogDensity knows how to turn just these two kinds into a log likelihood, so another kind
        // is turned away before a member runs.
        if (needs.likelihood && o.kind != ObjectiveKind::Wss && o.kind != ObjectiveKind::LogLikelihood) {
            throw study::EStudyFileError(
                "objective.kind: " + std::string(needs.name) + " needs a likelihood: \"wss\" or \"loglik\"",
                "objective.kind", 0);
        }
        const auto outputColumns = OutputColumnsOf(m.ModelDef, m.DriverVars, m.StateVars, m.ProcessVars);
        const std::string observationFile = settings.observationFile->string();
        try {
            observations_ = ReadObservationFile(observationFile, outputColumns);
        } catch (const EInOutError& e) {
            // A message that already names the file passes unchanged, so that the name is not
            // printed twice.
            if (std::string_view(e.what()).find(observationFile) != std::string_view::npos) throw;
            throw EInOutError("observation file " + observationFile + ": " + e.what());
        }
        for (const std::string& v : o.variables) {
            const auto at = std::find_if(observations_.series.begin(), observations_.series.end(),
                                         [&](const ObservedSeries& s) { return s.ColumnName() == v; });
            if (at == observations_.series.end()) {
                throw study::EStudyFileError("objective.variables: the observations " + observations_.fileName +
                                                 " have no column \"" + v + "\"",
                                             "objective.variables", 0);
            }
            // observed_ and objectiveColumns_ grow together: entry k of each belongs to objective
            // variable k. The series is found by its column name in the observations, the model's
            // column by the series' symbol.
            observed_.push_back(static_cast<std::size_t>(at - observations_.series.begin()));
            objectiveColumns_.push_back(AddColumn(columns_, at->symbol));
        }
        objective_ = o.kind;
    }
}

EnsembleMember StudyModel::MemberFor(const std::vector<double>& parameters) const { return {parameters, {}, {}}; }

std::vector<double> StudyModel::BaseValues() const {
    std::vector<double> values;
    for (const int i : layout_.ParamIndices()) values.push_back(base_->ParamVars[i].Value);
    return values;
}

// Reports a run that failed, was cancelled or wrote nothing through `error` instead of throwing,
// with the metrics and series left empty. Callers must test Failed() before using the numbers.
MemberOutputs StudyModel::OutputsOf(const fex::MemberResult& run) const {
    MemberOutputs out;
    // The struct's default of 0 would read as a real objective, so NaN is set before the first
    // return.
    out.objective = NaN;
    if (run.status == MemberStatus::Failed) {
        // Failed() looks for a non-empty error, so a failed run without a message needs this text
        // or it would count as one that ran.
        out.error = run.error.empty() ? "the run failed" : run.error;
        return out;
    }
    if (run.status == MemberStatus::Cancelled) {
        out.error = "cancelled";
        return out;
    }
    const MemoryTable& table = run.table;
    const std::size_t rows = table.RowCount();
    if (rows == 0) {
        out.error = "the run wrote no output rows";
        return out;
    }
    if (settings_.outputs) {
        for (const std::size_t c : outputColumns_) out.metrics.push_back(Metric(settings_.outputs->metric, table, c));
    }
    if (keepSeries_) {
        out.times.resize(rows);
        for (std::size_t r = 0; r < rows; ++r) out.times[r] = table.Time(r);
        out.series.reserve(rows * outputColumns_.size());
        // Variable by variable: with 3 rows, the second variable's value in row 1 (from 0) is at 1
        // * 3 + 1 = 4.
        for (const std::size_t c : outputColumns_) {
            for (std::size_t r = 0; r < rows; ++r) out.series.push_back(table.Value(r, c));
        }
    }
    if (objective_) {
        std::vector<double> times(rows), values(rows);
        for (std::size_t r = 0; r < rows; ++r) times[r] = table.Time(r);
        std::vector<FitPairs> pairs;
        for (std::size_t k = 0; k < objectiveColumns_.size(); ++k) {
            for (std::size_t r = 0; r < rows; ++r) values[r] = table.Value(r, objectiveColumns_[k]);
            const ObservedSeries& obs = observations_.series[observed_[k]];
            pairs.push_back(PairObserved(times, values, obs, ResetPeriodOf(base_->RunOptions)));
        }
        const std::vector<double>& weights = settings_.objective->weights;
        const auto value = CombinedObjective(*objective_, pairs, weights);
        // An undefined objective fails the member just where the method requires observations;
        // elsewhere it stays NaN and the member counts as run. A member failed here still carries
        // its metrics.
        if (value) {
            out.objective = *value;
        } else if (study::NeedsOf(settings_.method.kind).objective == study::TableUse::Required) {
            out.error = "the objective is undefined: no output time pairs with an observation, or the observations "
                        "do not vary";
        }
    }
    return out;
}

// Flips the sign for kinds where higher is better, so 0.8 becomes -0.8 and a search can minimise
// throughout.
double StudyModel::Minimised(double objective) const {
    return objective_ && !LowerIsBetter(*objective_) ? -objective : objective;
}

// An objective that is not a log likelihood is taken as a weighted sum of squares: 10 gives -5.
// Parameters must come in the study's order, as index i picks the prior.
double StudyModel::LogDensity(double objective, const std::vector<double>& parameters) const {
    double logLikelihood = objective_ == ObjectiveKind::LogLikelihood ? objective : -0.5 * objective;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const study::ParameterSpec& p = settings_.parameters[i];
        // A log-uniform density is proportional to 1/x, hence minus ln x, which needs a positive
        // value. A normal prior two sd from its mean takes off 0.5 * 2 * 2 = 2. Other
        // distributions add nothing here, and bounds are not tested.
        if (p.distribution == study::Distribution::LogUniform) {
            logLikelihood -= std::log(parameters[i]);
        } else if (p.distribution == study::Distribution::Normal) {
            const double z = (parameters[i] - p.mean) / p.sd;
            logLikelihood -= 0.5 * z * z;
        }
    }
    return logLikelihood;
}

}  // namespace fex::experiment
