/*
 * Turns a comma-separated table of measurements into one series per observed variable, and stops
 * with an exception at the first thing that breaks the format. LineSource hands out the lines,
 * which are split into fields; the first line with content goes to ReadHeader, which gives each
 * column a role and creates the series. Later lines are checked against those roles and their
 * values appended. The header has to come first, since a row's fields reach their series only
 * through the indexes stored in the roles.
 */
#include "fileio/observation_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <optional>

#include "fileio/csv_text.h"
#include "fileio/number_parse.h"
#include "fileio/text_reader.h"

namespace fex {
namespace {

constexpr std::size_t MaxLineLength = 1 << 20;
// Compared with the parsed number, not the text, so -9999, -9999.0 and -9.999e3 all mark a missing
// value.
constexpr double MissingNumber = -9999.0;
constexpr std::string_view SdSuffix = "_sd";

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because this form of std::equal takes no end for `b` and would
    // read past a shorter one.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative arguments other than EOF, which a plain
               // char of a UTF-8 text can be, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

class FileErrors {
public:
    explicit FileErrors(const std::string& fileName) : fileName_(fileName) {}

    [[noreturn]] void AtLine(int line, const std::string& what) const {
        throw EInvalidObservationFile(fileName_ + ", line " + std::to_string(line) + ": " + what);
    }
    [[noreturn]] void AtField(int line, std::size_t field, std::string_view header, const std::string& what) const {
        std::string where = fileName_ + ", line " + std::to_string(line) + ", column " + std::to_string(field + 1);
        if (!header.empty()) where += " (" + std::string(header) + ")";
        throw EInvalidObservationFile(where + ": " + what);
    }
    [[noreturn]] void InFile(const std::string& what) const { throw EInvalidObservationFile(fileName_ + ": " + what); }

private:
    // Only a reference, so the name given to the constructor must outlive this object.
    const std::string& fileName_;
};

bool AllEmpty(const std::vector<std::string>& fields) {
    return std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); });
}

// The file's lines, numbered from 1, with CR LF, LF or a lone CR as line end.
class LineSource {
public:
    explicit LineSource(const std::string& fileName, const FileErrors& errors) : reader_(fileName), errors_(errors) {}

    // What the reader returns as one line may hold several, separated by lone CRs. `pending_`
    // keeps that text and `pendingAt_` the start of the part not yet handed out: "a\rb" gives "a",
    // then "b" on the next call, each with its own number. An empty `pending_` means that the next
    // line must be fetched.
    bool Next(std::string& line, int& number) {
        if (pending_.empty()) {
            if (reader_.AtEnd()) return false;
            // Asking for one character more than the limit lets the size test below tell a line of
            // exactly 1048576 characters, which passes, from a longer one.
            reader_.ReadLine(pending_, MaxLineLength + 1);
            ++physical_;
            if (pending_.size() > MaxLineLength) errors_.AtLine(number_ + 1, "the line is longer than 1 MiB");
            // Left in place, the byte order mark would become part of the first column's name, and
            // a leading `time` would not be recognised.
            if (physical_ == 1 && pending_.starts_with("\xEF\xBB\xBF")) pending_.erase(0, 3);
            pendingAt_ = 0;
        }
        const std::size_t cr = pending_.find('\r', pendingAt_);
        if (cr == std::string::npos) {
            line.assign(pending_, pendingAt_);
            pending_.clear();
        } else {
            line.assign(pending_, pendingAt_, cr - pendingAt_);
            pendingAt_ = cr + 1;
            // A CR at the very end closes the line just handed out; without this test it would be
            // followed by an extra empty line and the numbering would run ahead.
            if (pendingAt_ >= pending_.size()) pending_.clear();
        }
        number = ++number_;
        return true;
    }

private:
    TextReader reader_;
    const FileErrors& errors_;
    std::string pending_;
    std::size_t pendingAt_ = 0;
    // Counts the reader's lines, while `number_` counts the lines handed out; the two part as soon
    // as a lone CR splits a line.
    int physical_ = 0;
    int number_ = 0;
};

// What a column of the file holds.
struct ColumnRole {
    enum Kind { Unused, Time, Value, Sd } kind = Unused;
    // Index into ObservationSet::series, used for Value and Sd columns. An index stays good while
    // the vector grows during the reading of the header, where a pointer would not.
    std::size_t series = 0;
};

// The name without `suffix`, when it ends in it and something is left.
std::optional<std::string_view> WithoutSuffix(std::string_view name, std::string_view suffix) {
    // With `<=`, a column called just "_daily" is not taken for a daily column with an empty
    // symbol.
    if (name.size() <= suffix.size() || !name.ends_with(suffix)) {
        return std::nullopt;
    }
    return name.substr(0, name.size() - suffix.size());
}

const OutputColumn* FindColumn(std::span<const OutputColumn> columns, std::string_view symbol) {
    for (const OutputColumn& c : columns) {
        if (c.symbol == symbol) return &c;
    }
    return nullptr;
}

// Symbols must match in case, so a name that differs from one only in that gets a hint: 'nept' is
// answered with "did you mean 'NepT'?".
std::string UnknownSymbolMessage(std::span<const OutputColumn> columns, std::string_view name) {
    std::string message = "'" + std::string(name) + "' is not a symbol of the model's output";
    for (const OutputColumn& c : columns) {
        if (EqualsIgnoringCase(c.symbol, name)) return message + " (did you mean '" + c.symbol + "'?)";
    }
    return message;
}

// `names` and `roles` run parallel to the fields of each row: entry k describes field k.
struct Header {
    std::vector<std::string> names;
    std::vector<ColumnRole> roles;
    std::size_t timeColumn = 0;
};

// Works in two passes. The first gives each named column its role and creates a series for each
// value column; the second ties the standard deviation columns to their series, which is possible
// only once all series exist, as `Wr_sd` may stand to the left of `Wr`.
Header ReadHeader(const std::vector<std::string>& names, int line, std::span<const OutputColumn> columns,
                  const FileErrors& errors, ObservationSet& set) {
    Header header;
    header.names = names;
    header.roles.resize(names.size());
    std::optional<std::size_t> timeColumn;
    auto earlier = [&](std::size_t k) -> std::optional<std::size_t> {
        for (std::size_t j = 0; j < k; ++j) {
            if (header.roles[j].kind != ColumnRole::Unused && names[j] == names[k]) return j;
        }
        return std::nullopt;
    };
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        if (name.empty()) continue;
        if (EqualsIgnoringCase(name, "time")) {
            if (timeColumn) errors.AtField(line, k, name, "a second time column (the first is column " +
                                                              std::to_string(*timeColumn + 1) + ")");
            timeColumn = k;
            header.roles[k].kind = ColumnRole::Time;
            continue;
        }
        if (const auto j = earlier(k)) {
            errors.AtField(line, k, name, "the column repeats column " + std::to_string(*j + 1));
        }
        // The whole name is tried before the suffixes, so a model symbol that itself ends in
        // "_daily" or "_sd" is read as a plain value column.
        if (FindColumn(columns, name) != nullptr) {
            // The size before the push_back is the index that the new series gets.
            header.roles[k] = {ColumnRole::Value, set.series.size()};
            set.series.push_back({name, {}, {}, {}});
            continue;
        }
        if (const auto base = WithoutSuffix(name, DailySuffix); base && FindColumn(columns, *base) != nullptr) {
            header.roles[k] = {ColumnRole::Value, set.series.size()};
            set.series.push_back({std::string(*base), {}, {}, {}, ObservedMeasure::DailyChange});
            continue;
        }
        // Only the suffix may vary in case: `NepT_SD` belongs to `NepT`, but `nept_sd` matches no
        // such symbol.
        const bool sdName = name.size() > SdSuffix.size() &&
                            EqualsIgnoringCase(std::string_view(name).substr(name.size() - SdSuffix.size()), SdSuffix);
        if (sdName) {
            const std::string_view owner = std::string_view(name).substr(0, name.size() - SdSuffix.size());
            const auto dailyBase = WithoutSuffix(owner, DailySuffix);
            if (FindColumn(columns, owner) != nullptr || (dailyBase && FindColumn(columns, *dailyBase) != nullptr)) {
                header.roles[k].kind = ColumnRole::Sd;
                continue;
            }
        }
        // A line such as "time;NepT;Wr" arrives as a single field. Naming the separator helps more
        // than calling the whole line an unknown symbol.
        if (k == 0 && names.size() == 1 && name.find_first_of(";\t") != std::string::npos) {
            errors.AtField(line, k, {}, "the columns must be separated by commas");
        }
        errors.AtField(line, k, name, UnknownSymbolMessage(columns, name));
    }
    if (!timeColumn) errors.AtLine(line, "no column 'time'");
    header.timeColumn = *timeColumn;
    // Each standard deviation column goes with the column of its symbol, wherever that stands.
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (header.roles[k].kind != ColumnRole::Sd) continue;
        // For `NepT_daily_sd` this leaves `NepT_daily`, which is what ColumnName() gives for the
        // daily series, so the deviations of the plain and the daily column of one symbol stay
        // apart.
        const std::string_view symbol = std::string_view(names[k]).substr(0, names[k].size() - SdSuffix.size());
        const auto owner = std::find_if(set.series.begin(), set.series.end(),
                                        [&](const ObservedSeries& s) { return s.ColumnName() == symbol; });
        if (owner == set.series.end()) {
            errors.AtField(line, k, names[k], "no column '" + std::string(symbol) + "' for these standard deviations");
        }
        // Identical names were refused in the first pass; this finds pairs such as `Wr_sd` and
        // `Wr_SD`, which would both feed the same series.
        for (std::size_t j = 0; j < k; ++j) {
            if (header.roles[j].kind == ColumnRole::Sd && EqualsIgnoringCase(names[j], names[k])) {
                errors.AtField(line, k, names[k], "the column repeats column " + std::to_string(j + 1));
            }
        }
        header.roles[k].series = static_cast<std::size_t>(owner - set.series.begin());
    }
    if (set.series.empty()) errors.AtLine(line, "no column of observations besides the time");
    return header;
}

std::string FieldCount(std::size_t n) { return std::to_string(n) + (n == 1 ? " field" : " fields"); }

// Covers the missing values that are no numbers; the numeric marker is tested by the callers after
// parsing.
bool IsMissingText(std::string_view field) { return field.empty() || EqualsIgnoringCase(field, "NA"); }

double NumberField(const std::string& field, int line, std::size_t k, const Header& header, const FileErrors& errors) {
    double value = 0;
    if (!ParseNumber(field, value)) errors.AtField(line, k, header.names[k], "'" + field + "' is not a number");
    return value;
}

}  // namespace

const ObservedSeries* ObservationSet::Find(std::string_view symbol, ObservedMeasure measure) const {
    for (const ObservedSeries& s : series) {
        if (s.symbol == symbol && s.measure == measure) return &s;
    }
    return nullptr;
}

ObservationSet ReadObservationFile(const std::string& fileName, std::span<const OutputColumn> columns) {
    const FileErrors errors(fileName);
    LineSource lines(fileName, errors);
    ObservationSet set;
    set.fileName = fileName;

    std::string line;
    std::vector<std::string> fields;
    int number = 0;
    // Moves to the next line that has a field with content and leaves its parts in `fields` and
    // its number in `number`. Skipped lines are counted too, so messages give the line as an
    // editor shows it.
    auto nextFields = [&]() {
        while (lines.Next(line, number)) {
            if (const auto broken = SplitCsvLine(line, fields, CsvBlanks::Trimmed)) {
                errors.AtField(number, *broken, {}, "a quoted field is not closed, or text follows its closing quote");
            }
            if (!AllEmpty(fields)) return true;
        }
        return false;
    };

    if (!nextFields()) errors.InFile("the file is empty");
    const Header header = ReadHeader(fields, number, columns, errors, set);
    // Keeps two cases apart: a series without a deviation column gets an empty `sd`, one with such
    // a column gets an entry per value, NaN where the row has none.
    std::vector<bool> hasSd(set.series.size(), false);
    for (const ColumnRole& role : header.roles) {
        if (role.kind == ColumnRole::Sd) hasSd[role.series] = true;
    }

    const double noSd = std::numeric_limits<double>::quiet_NaN();
    std::vector<double> sd(set.series.size(), noSd);
    bool anyRow = false;
    double lastTime = 0;
    int lastTimeLine = 0;
    while (nextFields()) {
        // This also makes it valid to index `header.roles` and `header.names` with a field's
        // position below.
        if (fields.size() != header.names.size()) {
            errors.AtLine(number, "the line has " + FieldCount(fields.size()) + ", the header " +
                                      FieldCount(header.names.size()));
        }
        const std::size_t tk = header.timeColumn;
        if (IsMissingText(fields[tk])) errors.AtField(number, tk, header.names[tk], "the time is missing");
        const double time = NumberField(fields[tk], number, tk, header, errors);
        // Equal times are refused as well. The first row is compared with nothing, so a file may
        // start at zero or at a negative time.
        if (anyRow && !(time > lastTime)) {
            errors.AtField(number, tk, header.names[tk],
                           "the time " + fields[tk] + " does not follow the time of line " + std::to_string(lastTimeLine) +
                               "; times must increase");
        }
        // Without the reset, a row with a missing deviation would take over that of the row
        // before.
        std::fill(sd.begin(), sd.end(), noSd);
        // All deviations of the row are gathered before any value is stored, because a deviation
        // column may stand on either side of its value column.
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const ColumnRole& role = header.roles[k];
            if (role.kind == ColumnRole::Unused && !fields[k].empty()) {
                errors.AtField(number, k, {}, "a value in a column without a name");
            }
            if (role.kind != ColumnRole::Sd || IsMissingText(fields[k])) continue;
            const double value = NumberField(fields[k], number, k, header, errors);
            // Must come before the test for a positive number, which would refuse the marker as a
            // negative deviation.
            if (value == MissingNumber) continue;
            if (!(value > 0)) {
                errors.AtField(number, k, header.names[k], "a standard deviation must be greater than zero, not " + fields[k]);
            }
            sd[role.series] = value;
        }
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const ColumnRole& role = header.roles[k];
            if (role.kind != ColumnRole::Value || IsMissingText(fields[k])) continue;
            const double value = NumberField(fields[k], number, k, header, errors);
            if (value == MissingNumber) continue;
            ObservedSeries& series = set.series[role.series];
            // Time, value and, where there is a column for it, deviation are appended together, so
            // the vectors keep equal lengths. A deviation whose value is missing is checked above
            // but not stored.
            series.times.push_back(time);
            series.values.push_back(value);
            if (hasSd[role.series]) series.sd.push_back(sd[role.series]);
        }
        // A row whose observations are all missing counts too, and the next row's time must still
        // exceed its time.
        anyRow = true;
        lastTime = time;
        lastTimeLine = number;
    }
    if (!anyRow) errors.InFile("no rows of observations below the header");
    return set;
}

}  // namespace fex
