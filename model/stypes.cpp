/*
 * Holds the global Model and resets it by assigning a fresh GlobalModelData.
 */
#include "model/stypes.h"

namespace fex {

GlobalModelData Model;

void ResetModelData() { Model = GlobalModelData{}; }

}  // namespace fex
