#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "studyrun/result_rows.h"

namespace fex::experiment {

// The columns of a results file, each tied to the field of the row it holds, so that the
// writer's header and lines and the reader's expectations come from one list.

// The study's names for the blocks of columns whose number depends on the study.
enum class ColumnBlock { Parameters, Metrics };

struct StudyColumns {
    std::vector<std::string> parameters;  // the varied parameters' symbols
    std::vector<std::string> metrics;     // <variable>_<metric>, one per output variable
};

template <class Row>
struct TextColumn {
    std::string_view name;
    std::string Row::*field;
};

// A number in its shortest form that reads back to the same double; empty for NaN. A
// column added to a file after it was first written is optional: files written before
// it read back with NaN there.
template <class Row>
struct NumberColumn {
    std::string_view name;
    double Row::*field;
    bool optional = false;
};

template <class Row>
struct CountColumn {
    std::string_view name;
    std::size_t Row::*field;
    std::size_t least = 0;  // 1 for what is counted from 1
};

template <class Row>
struct FlagColumn {
    std::string_view name;
    bool Row::*field;
    std::string_view no;
    std::string_view yes;
};

// One number column per name of the block; a row with fewer values writes NaN for the rest.
template <class Row>
struct NumberBlock {
    ColumnBlock names;
    std::vector<double> Row::*field;
};

// q05, q25, q50, q75, q95.
template <class Row>
struct QuantileBlock {
    QuantileValues Row::*field;
};

template <class Row>
using Column = std::variant<TextColumn<Row>, NumberColumn<Row>, CountColumn<Row>, FlagColumn<Row>, NumberBlock<Row>,
                            QuantileBlock<Row>>;

template <class Row>
struct ResultsFile {
    std::string_view name;  // in the results folder
    std::span<const Column<Row>> columns;
};

}  // namespace fex::experiment
