#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace fex {

// The data rows of a driver file as a run reads them: the times (negative for a ramp to
// that time, as in the file) and per row the values of the model's drivers, up to the row
// that ends the data. Never changed once made, so that any number of runs on any threads
// share one table instead of reading the file again.
struct DriverTable {
    // The file the rows came from, or the label a run is given in place of a file name for
    // rows that come from memory. A model whose DriverFileName differs reads its own file.
    std::string fileName;
    int driverCount = 0;
    std::vector<double> times;
    std::vector<double> values;  // row after row, driverCount values each

    std::size_t RowCount() const { return times.size(); }
    const double* Row(std::size_t row) const { return values.data() + row * static_cast<std::size_t>(driverCount); }
};

}  // namespace fex
