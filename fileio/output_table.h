#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fileio/number_parse.h"
#include "model/stypes.h"

namespace fex {

// The significant digits the output table keeps: 15 for the time column, 6 for the others.
inline constexpr int TableTimeDigits = 15;
inline constexpr int TableValueDigits = 6;

// The rows of an output file as the display shows them. The numbers are kept as the
// table shows them (the time to 15 significant digits, every other value to 6), so that
// a chart drawn from the table plots exactly the numbers the user reads. Names and units
// come from the model definitions, not from the file's header lines. (The analysis
// library's OutputColumnTable keeps full precision; the two live in the same programs, so their
// names differ.)
struct ShownOutputTable {
    std::vector<std::string> names;
    std::vector<std::string> units;
    // The model's symbols: names may repeat once cut to the model's length, symbols do not.
    std::vector<std::string> symbols;
    std::vector<double> values;  // row after row
    int rows = 0;
    // Why the reading stopped before the end of the file; empty when it read every row.
    std::string failure;

    int ColumnCount() const { return static_cast<int>(names.size()); }
    double Value(int row, int column) const {
        return values[static_cast<std::size_t>(row) * names.size() + static_cast<std::size_t>(column)];
    }
};

// One column of the table, row after row.
std::vector<double> ColumnValues(const ShownOutputTable& table, int column);

// The columns of the output files of `model` as defined, without rows: the time, the
// drivers, the states, then the process entries after the derivatives.
ShownOutputTable OutputTableColumns(const ModelData& model);

// Every row of the file under the columns of `columns`. A row that cannot be read ends
// the reading: the rows before it stay and `failure` says what went wrong. The model's
// arrays are left alone, and the file is closed in every case.
ShownOutputTable ReadOutputTable(const ModelData& model, const std::string& fileName, ShownOutputTable columns);

// Hands each row of the file, unrounded and laid out as the table's columns, to `take`
// until it returns false. Raises the file layer's errors; the file is closed in every case.
void ForEachOutputRow(const ModelData& model, const std::string& fileName,
                      const std::function<bool(const double* row)>& take);

}  // namespace fex
