#pragma once

#include <string>
#include <vector>

#include "model/stypes.h"

namespace fex {

struct OutputColumn {
    std::string symbol;
    std::string name;
    std::string units;
};

// The columns of an output file after its time column, in the file's order: the drivers,
// the states, then the process entries that follow the states' derivatives. Observation
// files and the analyses name their variables by these symbols.
std::vector<OutputColumn> OutputColumnsOf(const TModelDef& definition, const TDriverArray& drivers,
                                          const TStateArray& states, const TProcessArray& processes);

}  // namespace fex
