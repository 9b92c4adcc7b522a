/*
 * Turns vectors of row structs into CSV text and back, both ways driven by one constexpr column
 * list per file. Writing builds the header from the list, then walks the same list for each row;
 * reading parses the text into a Table, looks up the header position of each name and walks the
 * list again to fill the rows. Blocks of parameters, metrics and quantiles expand to several
 * columns, so the names passed in must be those the rows were made with. ForEachName, AppendLine
 * and ReadResultsText have to agree on the order and number of columns.
 */
#include "studyrun/results_folder.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "fileio/atomic_file.h"
#include "fileio/csv_text.h"
#include "model/exceptions.h"
#include "studyrun/result_write.h"

namespace fex::experiment {

namespace fs = std::filesystem;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Merges several lambdas into one visitor for std::visit. A lambda that names its column type wins
// over a generic `const auto&` one, which lets ForEachName treat the two block kinds apart and
// take the single columns together.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Spelled out for compilers without aggregate deduction (clang before 17).
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

using Q = QuantileRow;
using M = MorrisRow;
using S = SobolRow;
using T = TraceRow;
using C = ChainRow;
using P = PosteriorRow;
using J = MemberRow;

constexpr Column<Q> kQuantileColumns[] = {TextColumn<Q>{"variable", &Q::variable}, NumberColumn<Q>{"time", &Q::time},
                                          CountColumn<Q>{"members", &Q::members}, NumberColumn<Q>{"mean", &Q::mean},
                                          QuantileBlock<Q>{&Q::quantiles}};

constexpr Column<M> kMorrisColumns[] = {TextColumn<M>{"parameter", &M::parameter},
                                        TextColumn<M>{"variable", &M::variable},
                                        NumberColumn<M>{"mu", &M::mu},
                                        NumberColumn<M>{"mu_star", &M::muStar},
                                        NumberColumn<M>{"sigma", &M::sigma},
                                        CountColumn<M>{"effects", &M::effects}};

constexpr Column<S> kSobolColumns[] = {
    TextColumn<S>{"parameter", &S::parameter},    TextColumn<S>{"variable", &S::variable},
    NumberColumn<S>{"first", &S::first},          NumberColumn<S>{"first_low", &S::firstLow},
    NumberColumn<S>{"first_high", &S::firstHigh}, NumberColumn<S>{"total", &S::total},
    NumberColumn<S>{"total_low", &S::totalLow},   NumberColumn<S>{"total_high", &S::totalHigh},
    CountColumn<S>{"base_rows", &S::baseRows}};

// The trailing 1 is the least value the reader accepts: an evaluation of 0 in the file is refused.
// Writing does not shift the number, so the row's field itself has to count from 1.
constexpr Column<T> kTraceColumns[] = {CountColumn<T>{"evaluation", &T::evaluation, 1},
                                       CountColumn<T>{"start", &T::start, 1},
                                       NumberBlock<T>{ColumnBlock::Parameters, &T::parameters},
                                       NumberColumn<T>{"objective", &T::objective}, TextColumn<T>{"error", &T::error}};

// Generations have no stated least value, while chains are read from 1 up. The flag's texts stand
// in the order no, yes, so a rejected draw is written as 0.
constexpr Column<C> kChainColumns[] = {
    CountColumn<C>{"generation", &C::generation}, CountColumn<C>{"chain", &C::chain, 1},
    NumberBlock<C>{ColumnBlock::Parameters, &C::parameters}, NumberColumn<C>{"log_density", &C::logDensity},
    FlagColumn<C>{"accepted", &C::accepted, "0", "1"}};

constexpr Column<P> kPosteriorColumns[] = {TextColumn<P>{"parameter", &P::parameter}, NumberColumn<P>{"mean", &P::mean},
                                           NumberColumn<P>{"sd", &P::sd}, QuantileBlock<P>{&P::quantiles},
                                           NumberColumn<P>{"r_hat", &P::rHat}};

// The only list with two blocks: its width is four single columns before and between them plus the
// parameters and the metrics. The texts of the status are matched exactly when the file is read
// back.
constexpr Column<J> kMemberColumns[] = {CountColumn<J>{"member", &J::member, 1},
                                        NumberBlock<J>{ColumnBlock::Parameters, &J::parameters},
                                        NumberColumn<J>{"objective", &J::objective},
                                        NumberBlock<J>{ColumnBlock::Metrics, &J::metrics},
                                        FlagColumn<J>{"status", &J::completed, "failed", "completed"},
                                        TextColumn<J>{"error", &J::error}};

// Column names of the quantiles, built once on first use. A probability of 0.05 gives 5 and so
// "q05", 0.5 gives "q50". Rounding matters because a product such as 0.29 * 100 falls just below
// 29 and would be cut to 28. Probabilities have to differ by whole percents to keep their names
// distinct.
const std::vector<std::string>& QuantileNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const double p : study::kEnsembleProbabilities) {
            const long percent = std::lround(p * 100);
            n.push_back((percent < 10 ? "q0" : "q") + std::to_string(percent));
        }
        return n;
    }();
    return names;
}

const std::vector<std::string>& BlockNames(ColumnBlock block, const StudyColumns& names) {
    return block == ColumnBlock::Parameters ? names.parameters : names.metrics;
}

// Visits the header names in file order, blocks expanded in place. Both the header and the
// positions that ReadResultsText collects come from this order, so a new kind of column needs a
// matching case here, in AppendLine and in the reader.
template <class Row, class Visit>
void ForEachName(const ResultsFile<Row>& file, const StudyColumns& names, Visit&& visit) {
    for (const Column<Row>& column : file.columns) {
        std::visit(Overloaded{[&](const NumberBlock<Row>& b) {
                                  for (const std::string& n : BlockNames(b.names, names)) visit(std::string_view(n));
                              },
                              [&](const QuantileBlock<Row>&) {
                                  for (const std::string& n : QuantileNames()) visit(std::string_view(n));
                              },
                              [&](const auto& single) { visit(single.name); }},
                   column);
    }
}

void AppendNumber(std::string& text, double value) {
    // NaN becomes an empty field: the separators around it still stand, so the line keeps its
    // width.
    if (std::isnan(value)) return;
    // The shortest form of a double takes at most 24 characters, as in -1.7976931348623157e+308,
    // so the conversion cannot run out of room and `ec` needs no check.
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, end);
}

void AppendCount(std::string& text, std::size_t value) {
    // A 64-bit count has at most 20 digits, so this buffer always suffices.
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, end);
}

// 2^53, the upper bound that Table::Count sets.
constexpr double kLargestCount = 9007199254740992.0;

// A results file's text as a header and rows of fields, each row as long as the header.
class Table {
public:
    // Splits the text at each line feed before CsvFields sees any quotes, so a field cannot span
    // lines. The first line that is not blank becomes the header; text without one leaves the
    // header empty, and the first lookup by Column then fails.
    Table(std::string_view text, const fs::path& file) : file_(file) {
        std::size_t pos = 0;
        std::size_t line = 0;
        while (pos < text.size()) {
            std::size_t end = text.find('\n', pos);
            // The last line may lack its line end; `pos` then moves past the size and ends the
            // loop.
            if (end == std::string_view::npos) end = text.size();
            std::string_view content = text.substr(pos, end - pos);
            if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
            // Blank lines are counted before they are skipped, so the numbers in messages match
            // those of the file.
            ++line;
            pos = end + 1;
            if (content.empty()) continue;
            auto fields = CsvFields(content, file_, line);
            if (header_.empty()) {
                header_ = std::move(fields);
                continue;
            }
            // Refusing uneven rows here is what lets Text, Number and Flag index a row by a header
            // position without a check of their own.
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

    // Exact match on the name; the first one counts if the header repeats it.
    std::size_t Column(std::string_view name) const {
        const auto at = std::find(header_.begin(), header_.end(), name);
        if (at == header_.end()) throw Exception(file_.string() + ": no column \"" + std::string(name) + "\"");
        return static_cast<std::size_t>(at - header_.begin());
    }

    const std::string& Text(std::size_t row, std::size_t column) const { return rows_[row][column]; }

    double Number(std::size_t row, std::size_t column) const {
        return ParseCsvNumber(rows_[row][column], file_, lines_[row]);
    }

    // A whole number from `least` to 2^53. With `least` 1, "3" gives 3, while "0" fails the first
    // test and "2.5" the last. The comparisons are negated so that a NaN, for which each
    // comparison is false, is refused too.
    std::size_t Count(std::size_t row, std::size_t column, std::size_t least) const {
        const double v = Number(row, column);
        // Above 2^53 a double no longer holds every whole number, and past 2^64 the cast
        // to size_t is undefined; no count the program writes comes near either.
        if (!(v >= static_cast<double>(least)) || !(v <= kLargestCount) || v != std::floor(v)) {
            throw Fault(row, column, least == 0 ? "is not a count" : "is not a count from " + std::to_string(least));
        }
        return static_cast<std::size_t>(v);
    }

    bool Flag(std::size_t row, std::size_t column, std::string_view no, std::string_view yes) const {
        const std::string& text = rows_[row][column];
        if (text == yes) return true;
        if (text == no) return false;
        throw Fault(row, column, "is neither \"" + std::string(no) + "\" nor \"" + std::string(yes) + "\"");
    }

private:
    // Builds the exception without raising it, so that the callers' `throw` shows the compiler and
    // the reader that control ends there.
    Exception Fault(std::size_t row, std::size_t column, const std::string& what) const {
        return Exception(file_.string() + " line " + std::to_string(lines_[row]) + ": \"" + rows_[row][column] + "\" " +
                         what);
    }

    // A reference, not a copy: the path handed to the constructor has to outlive the table.
    const fs::path& file_;
    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
    // The line number of each row, parallel to `rows_`; it differs from the row's index by the
    // header and the blank lines before it.
    std::vector<std::size_t> lines_;
};

}  // namespace

const ResultsFile<QuantileRow> kQuantilesFile{"quantiles.csv", kQuantileColumns};
// Shares its file name with the Sobol list, so a folder holds one of the two. Reading with the
// wrong list fails on a missing column, for example "mu" in a Sobol file.
const ResultsFile<MorrisRow> kMorrisFile{"sensitivity.csv", kMorrisColumns};
const ResultsFile<SobolRow> kSobolFile{"sensitivity.csv", kSobolColumns};
const ResultsFile<TraceRow> kTraceFile{"trace.csv", kTraceColumns};
const ResultsFile<ChainRow> kChainsFile{"chains.csv", kChainColumns};
const ResultsFile<PosteriorRow> kPosteriorFile{"posterior.csv", kPosteriorColumns};
const ResultsFile<MemberRow> kMembersFile{"members.csv", kMemberColumns};

// Keeps the order of the settings, since rows carry their block values by position alone. A metric
// column is the variable, an underscore and the metric's name; without outputs the metrics block
// has no columns.
StudyColumns StudyColumnsOf(const study::StudySettings& settings) {
    StudyColumns names;
    for (const auto& p : settings.parameters) names.parameters.push_back(p.symbol);
    if (settings.outputs) {
        const std::string suffix = "_" + std::string(OutputMetricName(settings.outputs->metric));
        for (const auto& v : settings.outputs->variables) names.metrics.push_back(v + suffix);
    }
    return names;
}

std::string NumberText(double value) {
    std::string text;
    AppendNumber(text, value);
    return text;
}

template <class Row>
std::string HeaderLine(const ResultsFile<Row>& file, const StudyColumns& names) {
    std::string line;
    ForEachName(file, names, [&](std::string_view name) {
        // An empty line stands for "no name yet", which works because each column list starts with
        // a single column that has a fixed name.
        if (!line.empty()) line += ',';
        line += CsvLineField(name);
    });
    return line + '\n';
}

template <class Row>
void AppendLine(std::string& text, const ResultsFile<Row>& file, const StudyColumns& names, const Row& row) {
    // A flag rather than a test for empty text: `text` may already hold earlier lines, and the
    // first field may itself be empty.
    bool first = true;
    const auto next = [&] {
        if (!first) text += ',';
        first = false;
    };
    for (const Column<Row>& column : file.columns) {
        std::visit(Overloaded{[&](const TextColumn<Row>& c) {
                                  next();
                                  text += CsvLineField(row.*c.field);
                              },
                              [&](const NumberColumn<Row>& c) {
                                  next();
                                  AppendNumber(text, row.*c.field);
                              },
                              [&](const CountColumn<Row>& c) {
                                  next();
                                  AppendCount(text, row.*c.field);
                              },
                              [&](const FlagColumn<Row>& c) {
                                  next();
                                  text += row.*c.field ? c.yes : c.no;
                              },
                              [&](const NumberBlock<Row>& c) {
                                  const std::vector<double>& values = row.*c.field;
                                  // The width comes from the names, not from the row. With two
                                  // metrics and an empty vector the row gets two empty fields, and
                                  // values beyond the names are dropped, so the line still fits
                                  // the header.
                                  const std::size_t count = BlockNames(c.names, names).size();
                                  for (std::size_t i = 0; i < count; ++i) {
                                      next();
                                      AppendNumber(text, i < values.size() ? values[i] : NaN);
                                  }
                              },
                              [&](const QuantileBlock<Row>& c) {
                                  // The row must hold as many quantiles as QuantileNames has
                                  // names, or the fields after them shift against the header.
                                  for (const double q : row.*c.field) {
                                      next();
                                      AppendNumber(text, q);
                                  }
                              }},
                   column);
    }
    text += '\n';
}

// Builds the whole text in memory and hands it over in one call. With no rows the file has just
// its header.
template <class Row>
void WriteResultsFile(const fs::path& folder, const ResultsFile<Row>& file, const StudyColumns& names,
                      const std::vector<Row>& rows) {
    std::string text = HeaderLine(file, names);
    for (const Row& row : rows) AppendLine(text, file, names, row);
    WriteResultText(folder / std::string(file.name), text);
}

template <class Row>
std::vector<Row> ReadResultsText(std::string_view text, const fs::path& path, const ResultsFile<Row>& file,
                                 const StudyColumns& names) {
    const Table table(text, path);
    std::vector<std::size_t> at;
    // Positions are found once, before any row is read, so a missing column is reported even for a
    // file without rows. If the header starts "mean,parameter", the posterior list begins with
    // positions 1 and 0: the order in the file does not matter, and extra columns are ignored.
    ForEachName(file, names, [&](std::string_view name) { at.push_back(table.Column(name)); });
    std::vector<Row> rows(table.Rows());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        Row& row = rows[r];
        // `k` runs through `at` in step with the column list. Each case has to take exactly as
        // many positions as ForEachName gave names for that column, or all later fields of the row
        // come from the wrong columns.
        std::size_t k = 0;
        for (const Column<Row>& column : file.columns) {
            std::visit(Overloaded{[&](const TextColumn<Row>& c) { row.*c.field = table.Text(r, at[k++]); },
                                  [&](const NumberColumn<Row>& c) { row.*c.field = table.Number(r, at[k++]); },
                                  [&](const CountColumn<Row>& c) { row.*c.field = table.Count(r, at[k++], c.least); },
                                  [&](const FlagColumn<Row>& c) { row.*c.field = table.Flag(r, at[k++], c.no, c.yes); },
                                  [&](const NumberBlock<Row>& c) {
                                      std::vector<double>& values = row.*c.field;
                                      const std::size_t count = BlockNames(c.names, names).size();
                                      values.reserve(count);
                                      for (std::size_t i = 0; i < count; ++i) {
                                          values.push_back(table.Number(r, at[k++]));
                                      }
                                  },
                                  [&](const QuantileBlock<Row>& c) {
                                      for (double& q : row.*c.field) q = table.Number(r, at[k++]);
                                  }},
                       column);
        }
    }
    return rows;
}

template <class Row>
std::vector<Row> ReadResultsFile(const fs::path& folder, const ResultsFile<Row>& file, const StudyColumns& names) {
    // Kept in a local because the table refers to the path while it parses.
    const fs::path path = folder / std::string(file.name);
    return ReadResultsText(ReadWholeFile(path), path, file, names);
}

// The template bodies live in this source file, so other files can link only to the instantiations
// made here. A new row type needs its own line below.
#define FEX_RESULTS_FILE_OF(Row)                                                                          \
    template std::string HeaderLine(const ResultsFile<Row>&, const StudyColumns&);                        \
    template void AppendLine(std::string&, const ResultsFile<Row>&, const StudyColumns&, const Row&);     \
    template void WriteResultsFile(const fs::path&, const ResultsFile<Row>&, const StudyColumns&,         \
                                   const std::vector<Row>&);                                              \
    template std::vector<Row> ReadResultsText(std::string_view, const fs::path&, const ResultsFile<Row>&, \
                                              const StudyColumns&);                                       \
    template std::vector<Row> ReadResultsFile(const fs::path&, const ResultsFile<Row>&, const StudyColumns&);

FEX_RESULTS_FILE_OF(QuantileRow)
FEX_RESULTS_FILE_OF(MorrisRow)
FEX_RESULTS_FILE_OF(SobolRow)
FEX_RESULTS_FILE_OF(TraceRow)
FEX_RESULTS_FILE_OF(ChainRow)
FEX_RESULTS_FILE_OF(PosteriorRow)
FEX_RESULTS_FILE_OF(MemberRow)

#undef FEX_RESULTS_FILE_OF

}  // namespace fex::experiment
