#pragma once

#include <string>

#include "model/stypes.h"

namespace fex {

// `def` gives the model name and version that the file must carry. The caller clears its
// ParamsChanged mark after either succeeds.
void ReadParamFile(const TModelDef& def, const std::string& fileName, int paramCount, TParamArray& params,
                   double& residual, TStateArray& states, int stateCount);
void WriteParamFile(const TModelDef& def, const std::string& fileName, int paramCount, const TParamArray& params,
                    double residual, const TStateArray& states, int stateCount);

}  // namespace fex
