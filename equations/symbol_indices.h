#pragma once

namespace fex {

// Indices of the variables that the equations locate by symbol. They are looked up once,
// when the model definitions are made, instead of at every evaluation; an index of 0
// means the lookup failed and the evaluation repeats it so that it raises the lookup's
// own error.
struct SymbolIndices {
    int DNH4 = 0;  // driver
    int Jdfs = 0, Jdws = 0, Jdrs = 0;
    int Wr = 0, Ws = 0, Laieos = 0, Jday = 0, DDa = 0, DDs = 0, PptT = 0, PptIT = 0, QwT = 0, DnT = 0;
};

extern SymbolIndices ResolvedSymbols;

void ResolveSymbolIndices();

}  // namespace fex
