#pragma once

#include <optional>
#include <string>

#include "cfexport/cf_dataset.h"

namespace fex::cf {

// What the record beside a driver file made from site data (SITE.drr.json) says of where
// and when the model's days are: the calendar date of day 1 and the site.
struct DriverPlace {
    std::optional<std::string> startDate;
    Site site;
};

// Nothing when `driverFile` has no record beside it. Raises EInOutError naming the record
// when it is there but cannot be read as one.
std::optional<DriverPlace> ReadDriverPlace(const std::string& driverFile);

}  // namespace fex::cf
