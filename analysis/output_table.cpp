/*
 * Holds a run's output in memory column by column and fills it from an output file.
 * ReadOutputColumnTable first settles which columns to keep and where they stand in a full row,
 * then reads row by row into scratch copies of the model arrays, flattens these into one full row
 * and passes the chosen values to AppendRow. Entry k of columns_ and entry k of values_ belong
 * together, and the vectors in values_ are as long as times_.
 */
#include "analysis/output_table.h"

#include <algorithm>
#include <memory>

#include "fileio/output_file.h"
#include "model/exceptions.h"

namespace fex {

// values_ takes its size from columns_, not from the parameter, which has been moved from by then.
// This relies on columns_ being declared before values_ in the class.
OutputColumnTable::OutputColumnTable(std::vector<OutputColumn> columns)
    : columns_(std::move(columns)), values_(columns_.size()) {}

void OutputColumnTable::AppendRow(double time, std::span<const double> values) {
    // Checked before anything is stored, so a refused row leaves the times and the columns equally
    // long.
    if (values.size() != columns_.size()) {
        throw Exception("An output row of " + std::to_string(values.size()) + " values for " +
                        std::to_string(columns_.size()) + " columns.");
    }
    times_.push_back(time);
    for (std::size_t k = 0; k < values.size(); ++k) values_[k].push_back(values[k]);
}

const OutputColumn* OutputColumnTable::FindColumn(std::string_view symbol) const {
    const auto it = std::find_if(columns_.begin(), columns_.end(), [&](const OutputColumn& c) { return c.symbol == symbol; });
    return it == columns_.end() ? nullptr : &*it;
}

std::span<const double> OutputColumnTable::Values(std::string_view symbol) const {
    const OutputColumn* column = FindColumn(symbol);
    if (column == nullptr) throw Exception("The output has no column '" + std::string(symbol) + "'.");
    // The pointer's distance from the start of columns_ is the index into values_. The span views
    // the stored vector, so a later AppendRow can invalidate it.
    return values_[static_cast<std::size_t>(column - columns_.data())];
}

OutputColumnTable ReadOutputColumnTable(const std::string& fileName, const TModelDef& definition, const TDriverArray& drivers,
                            const TStateArray& states, const TProcessArray& processes,
                            std::span<const std::string> keep) {
    const std::vector<OutputColumn> all = OutputColumnsOf(definition, drivers, states, processes);
    // Positions in the file's column order of the kept columns.
    std::vector<std::size_t> positions;
    std::vector<OutputColumn> kept;
    if (keep.empty()) {
        kept = all;
        for (std::size_t k = 0; k < all.size(); ++k) positions.push_back(k);
    } else {
        // A symbol named twice in keep gives two columns with the same values; lookups by symbol
        // then find the first.
        for (const std::string& symbol : keep) {
            const auto it = std::find_if(all.begin(), all.end(), [&](const OutputColumn& c) { return c.symbol == symbol; });
            if (it == all.end()) throw Exception("The output has no column '" + symbol + "'.");
            positions.push_back(static_cast<std::size_t>(it - all.begin()));
            kept.push_back(*it);
        }
    }
    OutputColumnTable table(std::move(kept));

    // The reader fills model arrays; it gets copies, so the model's own stay as they are.
    const int driverCount = std::clamp(definition.NumDrivers, 0, MaxDrivers);
    const int stateCount = std::clamp(definition.NumStates, 0, MaxStates);
    const int processCount = std::clamp(definition.NumProcesses, 0, MaxProcesses);
    auto rowDrivers = std::make_unique<TDriverArray>(drivers);
    auto rowStates = std::make_unique<TStateArray>(states);
    auto rowProcesses = std::make_unique<TProcessArray>(processes);
    std::vector<double> fileRow(all.size());
    std::vector<double> row(positions.size());
    OutputFile file;
    OpenOutputFileForReading(file, fileName);
    try {
        double time = 0;
        while (ReadOutputRow(file, definition, time, *rowDrivers, *rowProcesses, processCount, *rowStates,
                             stateCount)) {
            auto out = fileRow.begin();
            for (int i = 1; i <= driverCount; ++i) *out++ = (*rowDrivers)[i].Value;
            for (int i = 1; i <= stateCount; ++i) *out++ = (*rowStates)[i].Value;
            // Processes 1 to stateCount are not in the row. With 2 drivers, 3 states and 5
            // processes a row has 2 + 3 + 2 = 7 values. This order must match that of
            // OutputColumnsOf, because positions index into it.
            for (int i = stateCount + 1; i <= processCount; ++i) *out++ = (*rowProcesses)[i].Value;
            for (std::size_t k = 0; k < positions.size(); ++k) row[k] = fileRow[positions[k]];
            table.AppendRow(time, row);
        }
    } catch (...) {
        CloseOutputFile(file);
        throw;
    }
    CloseOutputFile(file);
    return table;
}

}  // namespace fex
