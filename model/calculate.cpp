/*
 * Finds a model entry by its symbol: the kind picks an array and its index range, and a linear
 * scan looks through it. Indexes start at 1, which leaves 0 to mean not found.
 */
#include "model/calculate.h"

#include <string>

#include "model/stypes.h"

namespace fex {

namespace {

template <typename Array>
int LastMatch(const Array& entries, int first, int last, std::string_view symbol) {
    int found = 0;
    for (int i = first; i <= last; ++i) {
        // No early exit, so matches at 2 and 5 give 5.
        if (entries[i].Symbol == symbol) found = i;
    }
    return found;
}

}  // namespace

int FindSymbolIndex(const ModelData& model, TSymbolKind kind, std::string_view symbol) {
    const TModelDef& def = model.ModelDef;
    int found = 0;
    switch (kind) {
        case skDriver: found = LastMatch(model.DriverVars, 1, def.NumDrivers, symbol); break;
        case skState: found = LastMatch(model.StateVars, 1, def.NumStates, symbol); break;
        case skParam: found = LastMatch(model.ParamVars, 1, def.NumParams, symbol); break;
        case skProcess:
            // With 3 states and NumProcesses 10, only entries 4 to 10 are searched.
            found = LastMatch(model.ProcessVars, def.NumStates + 1, def.NumProcesses, symbol);
            break;
    }
    if (found == 0) {
        throw Exception("Could not find symbol, " + std::string(symbol) + " in array.");
    }
    return found;
}

}  // namespace fex
