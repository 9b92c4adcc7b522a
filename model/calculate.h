#pragma once

#include <string_view>

#include "model/stypes.h"

namespace fex {

enum TSymbolKind : int { skDriver = 0, skState = 1, skParam = 2, skProcess = 3 };

// 1-based index of the entry carrying `symbol` in the array of `model` that `kind` selects; the
// entry with the highest index wins when several share the symbol. Raises Exception
// "Could not find symbol, <symbol> in array." when none does.
int FindSymbolIndex(const ModelData& model, TSymbolKind kind, std::string_view symbol);

}  // namespace fex
