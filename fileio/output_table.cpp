/*
 * Builds the table of an output file in two steps: the columns come from the model's definitions,
 * then the rows are read under them. When a file row holds as many numbers as there are columns,
 * it is rounded while read and stored as it stands; otherwise each row is picked apart through the
 * arrays and a callback and rounded afterwards. Both ways depend on one column order, time,
 * drivers, states, later processes, which the column list and the row layout must share.
 */
#include "fileio/output_table.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>

#include "fileio/output_file.h"
#include "model/stypes.h"

namespace fex {
namespace {

struct ModelColumns {
    explicit ModelColumns(const ModelData& m)
        : drivers(std::max(0, m.ModelDef.NumDrivers)),
          states(std::max(0, m.ModelDef.NumStates)),
          processes(std::max(0, m.ModelDef.NumProcesses)) {}
    int drivers;
    int states;
    int processes;
    // The first `states` process entries are no columns of their own. With 2 drivers, 3 states and
    // 8 processes that makes 1 + 2 + 8 = 11 columns: 3 states and processes 4 to 8. With only 2
    // processes the states still count, giving 6.
    int Count() const { return 1 + drivers + std::max(states, processes); }
};

// `numbers` must hold a value for each name in the table, so the columns have to belong to the
// model whose rows are read.
void AppendRow(ShownOutputTable& table, const double* numbers) {
    const std::size_t columns = table.names.size();
    table.values.push_back(RoundToSignificant(numbers[0], TableTimeDigits));
    for (std::size_t k = 1; k < columns; ++k) table.values.push_back(RoundToSignificant(numbers[k], TableValueDigits));
    ++table.rows;
}

}  // namespace

std::vector<double> ColumnValues(const ShownOutputTable& table, int column) {
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(table.rows));
    for (int r = 0; r < table.rows; ++r) values.push_back(table.Value(r, column));
    return values;
}

ShownOutputTable OutputTableColumns(const ModelData& m) {
    const ModelColumns c(m);
    const TDriverArray& DriverVars = m.DriverVars;
    const TStateArray& StateVars = m.StateVars;
    const TProcessArray& ProcessVars = m.ProcessVars;
    ShownOutputTable table;
    // The three lists grow together, so one index means the same column in each.
    const auto add = [&table](const std::string& name, const std::string& units, const std::string& symbol) {
        table.names.push_back(name);
        table.units.push_back(units);
        table.symbols.push_back(symbol);
    };
    add("Time", m.ModelDef.TimeUnit, "time");
    for (int i = 1; i <= c.drivers; ++i) add(DriverVars[i].Name, DriverVars[i].Units, DriverVars[i].Symbol);
    for (int i = 1; i <= c.states; ++i) add(StateVars[i].Name, StateVars[i].Units, StateVars[i].Symbol);
    for (int i = c.states + 1; i <= c.processes; ++i) {
        add(ProcessVars[i].Name, ProcessVars[i].Units, ProcessVars[i].Symbol);
    }
    return table;
}

void ForEachOutputRow(const ModelData& m, const std::string& fileName,
                      const std::function<bool(const double* row)>& take) {
    const ModelColumns c(m);
    OutputFile file;
    // Reading goes into arrays of its own, so the model's values stay as they are.
    auto drivers = std::make_unique<TDriverArray>();
    auto states = std::make_unique<TStateArray>();
    auto processes = std::make_unique<TProcessArray>();
    std::vector<double> numbers(static_cast<std::size_t>(c.Count()));
    OpenOutputFile(file, m, fileName, c.states, *states, false, *processes, c.processes);
    try {
        double time = 0;
        while (ReadOutputRow(file, m.ModelDef, time, *drivers, *processes, c.processes, *states, c.states)) {
            double* out = numbers.data();
            *out++ = time;
            for (int i = 1; i <= c.drivers; ++i) *out++ = (*drivers)[i].Value;
            for (int i = 1; i <= c.states; ++i) *out++ = (*states)[i].Value;
            for (int i = c.states + 1; i <= c.processes; ++i) *out++ = (*processes)[i].Value;
            // `take` gets the same buffer for every row, so it must copy what it wants to keep.
            if (!take(numbers.data())) break;
        }
    } catch (...) {
        // An exception thrown by `take` comes through here too, and is passed on unchanged once
        // the file is closed.
        CloseOutputFile(file);
        throw;
    }
    CloseOutputFile(file);
}

ShownOutputTable ReadOutputTable(const ModelData& m, const std::string& fileName, ShownOutputTable columns) {
    ShownOutputTable table = std::move(columns);
    table.values.clear();
    // Asks for the old rows' memory back before the new store is reserved, so that the two need
    // not exist side by side.
    table.values.shrink_to_fit();
    table.rows = 0;
    table.failure.clear();
    if (table.names.empty()) return table;
    try {
        // One allocation for the whole file, so that a large file does not pass through the
        // doubling growth of the store (which would briefly need half as much again).
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(fileName, ec);
        if (!ec) {
            // An estimate only, since the store can still grow: 11 columns give 288 bytes a row,
            // so a file of 28,800 bytes reserves 101 rows, or 1,111 values.
            const std::size_t rowBytes = table.names.size() * 26 + 2;
            table.values.reserve((static_cast<std::size_t>(bytes) / rowBytes + 1) * table.names.size());
        }
        const ModelColumns c(m);
        // This local hides the parameter of the same name, which was moved from above.
        const std::size_t columns = table.names.size();
        if (static_cast<std::size_t>(OutputRowValueCount(m.ModelDef, c.states, c.processes)) != columns) {
            ForEachOutputRow(m, fileName, [&table](const double* row) {
                AppendRow(table, row);
                return true;
            });
            return table;
        }
        // Each number is rounded on its digits as it is read, straight into the store.
        OutputFile file;
        OpenOutputFileForReading(file, fileName);
        std::vector<double> row(columns);
        while (ReadRoundedOutputRow(file, m.ModelDef, c.states, c.processes, TableTimeDigits, TableValueDigits,
                                    row.data())) {
            // A row enters the store only after it was read whole, so `values` stays at `rows`
            // times the column count even when the next row fails.
            table.values.insert(table.values.end(), row.begin(), row.end());
            ++table.rows;
        }
    } catch (const std::exception& error) {
        // A file that cannot be opened ends here as well: the caller gets the columns, no rows and
        // the message.
        table.failure = error.what();
    }
    return table;
}

}  // namespace fex
