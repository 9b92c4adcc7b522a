#pragma once

#include <optional>
#include <string>

namespace fex::cf {

// The UDUNITS spelling of one of the model's unit texts ("g C m-2 ground" is "g m-2"), or
// nothing when the text is not one the model uses. The element a mass is of (C, N) and the
// medium it is per (ground, leaf) are not units: they stay in the long name and in the
// variable's model_units attribute.
std::optional<std::string> UdunitsOf(const std::string& modelUnits);

// Whether a unit text is one of the model's totals accumulated since the last annual
// reset ("g C m-2 yr-1" on a "Cum." state): the value is an amount, not a rate.
bool IsAccumulatedTotal(const std::string& modelUnits);

struct StandardName {
    std::string name;
    std::string cellMethods;  // empty where the series is an instant's value
};

// The CF standard name of a model series, by its symbol, where the standard name table has
// one for what the series is; nothing otherwise. Each unit the model gives such a series
// converts to the standard name's canonical units.
std::optional<StandardName> StandardNameOf(const std::string& symbol);

// Whether `date` is YYYY-MM-DD of a day in the 365-day calendar (no February 29).
bool IsNoLeapDate(const std::string& date);

}  // namespace fex::cf
