#pragma once

// The output table of the desktop program's model instance. Apart from desktop_model.h,
// because the analysis library has an output table of its own under the same name.

#include <functional>
#include <string>
#include <utility>

#include "app/desktop_model/desktop_model.h"
#include "fileio/output_table.h"

namespace fex {

inline OutputTable OutputTableColumns() { return OutputTableColumns(Model); }
inline OutputTable ReadOutputTable(const std::string& fileName, OutputTable columns) {
    return ReadOutputTable(Model, fileName, std::move(columns));
}
inline void ForEachOutputRow(const std::string& fileName, const std::function<bool(const double* row)>& take) {
    ForEachOutputRow(Model, fileName, take);
}

}  // namespace fex
