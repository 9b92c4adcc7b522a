#include "model/calculate.h"

#include <string>

#include "model/stypes.h"

namespace fex {

namespace {

template <typename Array>
int LastMatch(const Array& entries, int first, int last, std::string_view symbol) {
    int found = 0;
    for (int i = first; i <= last; ++i) {
        if (entries[i].Symbol == symbol) found = i;
    }
    return found;
}

}  // namespace

int FindSymbolIndex(TSymbolKind kind, std::string_view symbol) {
    int found = 0;
    switch (kind) {
        case skDriver: found = LastMatch(DriverVars, 1, ModelDef.NumDrivers, symbol); break;
        case skState: found = LastMatch(StateVars, 1, ModelDef.NumStates, symbol); break;
        case skParam: found = LastMatch(ParamVars, 1, ModelDef.NumParams, symbol); break;
        case skProcess:
            found = LastMatch(ProcessVars, ModelDef.NumStates + 1, ModelDef.NumProcesses, symbol);
            break;
    }
    if (found == 0) {
        throw Exception("Could not find symbol, " + std::string(symbol) + " in array.");
    }
    return found;
}

}  // namespace fex
