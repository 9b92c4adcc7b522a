#pragma once

#include "model/stypes.h"

namespace fex {

// Gives the built-in model its identity and the names, units and symbols of all its
// variables, with the parameter counts and display groups of the processes. Sets texts
// and counts only, no values.
void ModelDefinitions(ModelData& model);

// Offset of process p's parameters in the model's ParamVars: the sum of the parameter counts of
// process entries NumStates + 1 to p - 1 (0 for p up to NumStates + 1).
int ParamOffset(const ModelData& model, int p);

}  // namespace fex
