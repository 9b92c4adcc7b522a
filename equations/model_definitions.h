#pragma once

namespace fex {

// Gives the built-in model its identity and the names, units and symbols of all its
// variables, with the parameter counts and display groups of the processes. Sets texts
// and counts only, no values.
void ModelDefinitions();

// Offset of process p's parameters in ParamVars: the sum of the parameter counts of
// process entries NumStates + 1 to p - 1 (0 for p up to NumStates + 1).
int ParamOffset(int p);

}  // namespace fex
