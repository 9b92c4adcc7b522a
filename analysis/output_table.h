#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fileio/output_columns.h"
#include "model/stypes.h"

namespace fex {

// The rows of a run at full precision, column by column: the times and the chosen
// columns of the output, each known by its symbol. (The display's rounded table is
// fileio's ShownOutputTable; the desktop program links both, so the names must differ.)
class OutputColumnTable {
public:
    explicit OutputColumnTable(std::vector<OutputColumn> columns);

    // `values` holds one number per column, in the order of the columns.
    void AppendRow(double time, std::span<const double> values);

    std::size_t RowCount() const { return times_.size(); }
    std::span<const double> Times() const { return times_; }
    const std::vector<OutputColumn>& Columns() const { return columns_; }

    // nullptr when there is no column of that symbol.
    const OutputColumn* FindColumn(std::string_view symbol) const;
    // Raises Exception "The output has no column '<symbol>'." when there is none.
    std::span<const double> Values(std::string_view symbol) const;

private:
    std::vector<OutputColumn> columns_;
    std::vector<double> times_;
    std::vector<std::vector<double>> values_;
};

// Reads an output file written by a run of the model whose definitions are given (the
// definitions in force: the file layer's one output reader lays the rows out by them),
// keeping the columns named in `keep`, in that order, or all of them when `keep` is
// empty. Raises Exception for a symbol of `keep` that the output does not have, and the
// file layer's errors.
OutputColumnTable ReadOutputColumnTable(const std::string& fileName, const TModelDef& definition, const TDriverArray& drivers,
                            const TStateArray& states, const TProcessArray& processes,
                            std::span<const std::string> keep = {});

}  // namespace fex
