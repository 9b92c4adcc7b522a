/*
 * Looks up the driver and states that the equations locate by symbol and keeps their indices in
 * ResolvedSymbols, which must be resolved again whenever the model definitions change.
 */
#include "equations/symbol_indices.h"

#include "model/calculate.h"
#include "model/exceptions.h"

namespace fex {

SymbolIndices ResolvedSymbols;

namespace {

int TryFind(TSymbolKind kind, const char* symbol) {
    try {
        return FindSymbolIndex(kind, symbol);
    } catch (const Exception&) {
        // 0 can mark a failure because real indices start at 1, and one missing symbol does not
        // stop the other lookups.
        return 0;
    }
}

}  // namespace

void ResolveSymbolIndices() {
    SymbolIndices s;
    s.DNH4 = TryFind(skDriver, "DNH4");
    s.Jdfs = TryFind(skState, "Jdfs");
    s.Jdws = TryFind(skState, "Jdws");
    s.Jdrs = TryFind(skState, "Jdrs");
    s.Wr = TryFind(skState, "Wr");
    s.Ws = TryFind(skState, "Ws");
    s.Laieos = TryFind(skState, "Laieos");
    s.Jday = TryFind(skState, "Jday");
    s.DDa = TryFind(skState, "DDa");
    s.DDs = TryFind(skState, "DDs");
    s.PptT = TryFind(skState, "PptT");
    s.PptIT = TryFind(skState, "PptIT");
    s.QwT = TryFind(skState, "QwT");
    s.DnT = TryFind(skState, "DnT");
    ResolvedSymbols = s;
}

}  // namespace fex
