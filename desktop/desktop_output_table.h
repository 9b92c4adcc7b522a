#pragma once

// The output table of the desktop program's model instance, apart from desktop_model.h.

#include <functional>
#include <string>
#include <utility>

#include "desktop/desktop_model.h"
#include "fileio/output_table.h"

namespace fex {

inline ShownOutputTable OutputTableColumns() { return OutputTableColumns(Model); }
inline ShownOutputTable ReadOutputTable(const std::string& fileName, ShownOutputTable columns) {
    return ReadOutputTable(Model, fileName, std::move(columns));
}
inline void ForEachOutputRow(const std::string& fileName, const std::function<bool(const double* row)>& take) {
    ForEachOutputRow(Model, fileName, take);
}

}  // namespace fex
