#pragma once

#include <string>

#include "cfexport/cf_dataset.h"

namespace fex::cf {

// Writes `dataset` as a CF-1.8 netCDF-4 file through the netCDF library: a `time`
// coordinate in days since the start date in the 365-day ("noleap") calendar, each series
// along it (and along `quantile` where it has one) with its long name, UDUNITS units, the
// model's symbol and unit text, and its CF standard name where there is one; the inputs
// and their SHA-256 as global attributes. The file appears whole or not at all: it is
// written beside `fileName` and renamed over it at the end. Raises EInOutError naming the
// file when the library or the system refuses.
void WriteNetcdf(const Dataset& dataset, const std::string& fileName);

}  // namespace fex::cf
