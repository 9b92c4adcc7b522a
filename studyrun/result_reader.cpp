#include "studyrun/result_reader.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "studyrun/study_model.h"
#include "fileio/csv_text.h"
#include "model/exceptions.h"
#include "study/dream_zs.h"
#include "study/model_symbols.h"
#include "study/study_file.h"

namespace fex::experiment {

namespace fs = std::filesystem;

namespace {

// A results file read as a header and rows of fields, each row as long as the header.
class CsvTable {
public:
    explicit CsvTable(fs::path file) : file_(std::move(file)) {
        const std::string text = ReadWholeFile(file_);
        std::size_t pos = 0;
        std::size_t line = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            if (end == std::string::npos) end = text.size();
            std::string_view content(text.data() + pos, end - pos);
            if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
            ++line;
            pos = end + 1;
            if (content.empty()) continue;
            auto fields = CsvFields(content, file_, line);
            if (header_.empty()) {
                header_ = std::move(fields);
                continue;
            }
            if (fields.size() != header_.size()) {
                throw Exception(file_.string() + " line " + std::to_string(line) + ": " +
                                std::to_string(fields.size()) + " fields where the header has " +
                                std::to_string(header_.size()));
            }
            rows_.push_back(std::move(fields));
            lines_.push_back(line);
        }
    }

    std::size_t Rows() const { return rows_.size(); }

    std::size_t Column(const std::string& name) const {
        const auto at = std::find(header_.begin(), header_.end(), name);
        if (at == header_.end()) throw Exception(file_.string() + ": no column \"" + name + "\"");
        return static_cast<std::size_t>(at - header_.begin());
    }

    const std::string& Text(std::size_t row, std::size_t column) const { return rows_[row][column]; }
    double Number(std::size_t row, std::size_t column) const {
        return ParseCsvNumber(rows_[row][column], file_, lines_[row]);
    }
    std::size_t Count(std::size_t row, std::size_t column) const {
        const double v = Number(row, column);
        if (!(v >= 0) || v != std::floor(v)) {
            throw Exception(file_.string() + " line " + std::to_string(lines_[row]) + ": \"" + rows_[row][column] +
                            "\" is not a count");
        }
        return static_cast<std::size_t>(v);
    }

private:
    fs::path file_;
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
    std::vector<std::size_t> lines_;
};

constexpr const char* QuantileColumns[5] = {"q05", "q25", "q50", "q75", "q95"};

std::vector<QuantileSeries> ReadQuantiles(const fs::path& file) {
    const CsvTable t(file);
    const std::size_t variable = t.Column("variable"), time = t.Column("time"), members = t.Column("members"),
                      mean = t.Column("mean");
    std::size_t q[5];
    for (int k = 0; k < 5; ++k) q[k] = t.Column(QuantileColumns[k]);
    std::vector<QuantileSeries> all;
    for (std::size_t r = 0; r < t.Rows(); ++r) {
        if (all.empty() || all.back().variable != t.Text(r, variable)) {
            all.emplace_back();
            all.back().variable = t.Text(r, variable);
        }
        QuantileSeries& s = all.back();
        s.times.push_back(t.Number(r, time));
        s.members.push_back(t.Number(r, members));
        s.mean.push_back(t.Number(r, mean));
        for (int k = 0; k < 5; ++k) s.quantiles[k].push_back(t.Number(r, q[k]));
    }
    return all;
}

std::vector<MorrisRow> ReadMorris(const CsvTable& t) {
    const std::size_t parameter = t.Column("parameter"), variable = t.Column("variable"), mu = t.Column("mu"),
                      muStar = t.Column("mu_star"), sigma = t.Column("sigma"), effects = t.Column("effects");
    std::vector<MorrisRow> rows;
    for (std::size_t r = 0; r < t.Rows(); ++r) {
        rows.push_back({t.Text(r, parameter), t.Text(r, variable), t.Number(r, mu), t.Number(r, muStar),
                        t.Number(r, sigma), t.Number(r, effects)});
    }
    return rows;
}

std::vector<SobolRow> ReadSobol(const CsvTable& t) {
    const std::size_t parameter = t.Column("parameter"), variable = t.Column("variable");
    const std::size_t c[6] = {t.Column("first"), t.Column("first_low"), t.Column("first_high"),
                              t.Column("total"), t.Column("total_low"), t.Column("total_high")};
    std::vector<SobolRow> rows;
    for (std::size_t r = 0; r < t.Rows(); ++r) {
        rows.push_back({t.Text(r, parameter), t.Text(r, variable), t.Number(r, c[0]), t.Number(r, c[1]),
                        t.Number(r, c[2]), t.Number(r, c[3]), t.Number(r, c[4]), t.Number(r, c[5])});
    }
    return rows;
}

std::vector<std::size_t> ParameterColumns(const CsvTable& t, const std::vector<std::string>& parameters) {
    std::vector<std::size_t> columns;
    for (const std::string& p : parameters) columns.push_back(t.Column(p));
    return columns;
}

std::vector<TraceRow> ReadTrace(const fs::path& file, const std::vector<std::string>& parameters) {
    const CsvTable t(file);
    const std::size_t evaluation = t.Column("evaluation"), start = t.Column("start"), objective = t.Column("objective"),
                      error = t.Column("error");
    const auto columns = ParameterColumns(t, parameters);
    std::vector<TraceRow> rows;
    for (std::size_t r = 0; r < t.Rows(); ++r) {
        TraceRow row;
        row.evaluation = t.Count(r, evaluation);
        row.start = t.Count(r, start);
        for (const std::size_t c : columns) row.parameters.push_back(t.Number(r, c));
        row.objective = t.Number(r, objective);
        row.error = t.Text(r, error);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<ChainRow> ReadChains(const fs::path& file, const std::vector<std::string>& parameters) {
    const CsvTable t(file);
    const std::size_t generation = t.Column("generation"), chain = t.Column("chain"),
                      logDensity = t.Column("log_density"), accepted = t.Column("accepted");
    const auto columns = ParameterColumns(t, parameters);
    std::vector<ChainRow> rows;
    for (std::size_t r = 0; r < t.Rows(); ++r) {
        ChainRow row;
        row.generation = t.Count(r, generation);
        row.chain = t.Count(r, chain);
        for (const std::size_t c : columns) row.parameters.push_back(t.Number(r, c));
        row.logDensity = t.Number(r, logDensity);
        row.accepted = t.Count(r, accepted) != 0;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<PosteriorRow> ReadPosterior(const fs::path& file) {
    const CsvTable t(file);
    const std::size_t parameter = t.Column("parameter"), mean = t.Column("mean"), sd = t.Column("sd"),
                      rHat = t.Column("r_hat");
    std::size_t q[5];
    for (int k = 0; k < 5; ++k) q[k] = t.Column(QuantileColumns[k]);
    std::vector<PosteriorRow> rows;
    for (std::size_t r = 0; r < t.Rows(); ++r) {
        PosteriorRow row;
        row.parameter = t.Text(r, parameter);
        row.mean = t.Number(r, mean);
        row.sd = t.Number(r, sd);
        for (int k = 0; k < 5; ++k) row.quantiles[k] = t.Number(r, q[k]);
        row.rHat = t.Number(r, rHat);
        rows.push_back(std::move(row));
    }
    return rows;
}

void CountMembers(const fs::path& file, StudyResults& results) {
    const CsvTable t(file);
    const std::size_t status = t.Column("status");
    for (std::size_t r = 0; r < t.Rows(); ++r) {
        if (t.Text(r, status) == "completed") {
            ++results.membersCompleted;
        } else {
            ++results.membersFailed;
        }
    }
}

}  // namespace

const QuantileSeries* StudyResults::QuantilesOf(const std::string& variable) const {
    for (const QuantileSeries& q : quantiles) {
        if (q.variable == variable) return &q;
    }
    return nullptr;
}

const TraceRow* StudyResults::BestEvaluation() const {
    const bool lowerIsBetter = !settings.objective || LowerIsBetter(settings.objective->kind);
    const TraceRow* best = nullptr;
    for (const TraceRow& row : trace) {
        if (!row.error.empty() || !std::isfinite(row.objective)) continue;
        if (best == nullptr || (lowerIsBetter ? row.objective < best->objective : row.objective > best->objective)) {
            best = &row;
        }
    }
    return best;
}

std::size_t StudyResults::PosteriorStart() const {
    std::size_t generations = 0;
    for (const ChainRow& row : chains) generations = std::max(generations, row.generation);
    return study::PosteriorStart(generations);
}

bool StudyResults::PosteriorConverged() const {
    std::size_t generations = 0;
    for (const ChainRow& row : chains) generations = std::max(generations, row.generation);
    return generations >= study::DreamSettings{}.minGenerations && !posterior.empty() &&
           std::all_of(posterior.begin(), posterior.end(),
                       [](const PosteriorRow& p) { return p.rHat <= study::kConvergedRHat; });
}

StudyResults ReadStudyResults(const fs::path& folder) {
    StudyResults results;
    const fs::path studyFile = folder / "study.toml";
    if (!fs::exists(studyFile)) {
        throw Exception(folder.string() + " is not a study's results folder: it holds no study.toml");
    }
    try {
        results.settings = study::ReadStudyFile(studyFile, study::BuiltInModelSymbols());
    } catch (const Exception&) {
        throw;
    } catch (const std::exception& e) {
        throw Exception(studyFile.string() + ": " + e.what());
    }
    results.folder = folder;
    for (const study::ParameterSpec& p : results.settings.parameters) results.parameters.push_back(p.symbol);
    const auto file = [&](const char* name) { return folder / name; };
    if (fs::exists(file("members.csv"))) CountMembers(file("members.csv"), results);
    if (fs::exists(file("quantiles.csv"))) results.quantiles = ReadQuantiles(file("quantiles.csv"));
    if (fs::exists(file("sensitivity.csv"))) {
        const CsvTable t(file("sensitivity.csv"));
        if (results.settings.method.kind == study::MethodKind::Morris) results.morris = ReadMorris(t);
        if (results.settings.method.kind == study::MethodKind::Sobol) results.sobol = ReadSobol(t);
    }
    if (fs::exists(file("trace.csv"))) results.trace = ReadTrace(file("trace.csv"), results.parameters);
    if (fs::exists(file("chains.csv"))) results.chains = ReadChains(file("chains.csv"), results.parameters);
    if (fs::exists(file("posterior.csv"))) results.posterior = ReadPosterior(file("posterior.csv"));
    return results;
}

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
    if (r.status != MemberStatus::Completed) run.error = r.error.empty() ? "the run did not complete" : r.error;
    const MemoryTable& table = r.table;
    run.times.resize(table.RowCount());
    for (std::size_t i = 0; i < table.RowCount(); ++i) run.times[i] = table.Time(i);
    run.values.assign(variables.size(), std::vector<double>(table.RowCount()));
    for (std::size_t c = 0; c < variables.size(); ++c) {
        for (std::size_t i = 0; i < table.RowCount(); ++i) run.values[c][i] = table.Value(i, c);
    }
    return run;
}

}  // namespace fex::experiment
