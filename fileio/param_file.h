#pragma once

#include <string>

#include "model/stypes.h"

namespace fex {

void ReadParamFile(const std::string& fileName, int paramCount, TParamArray& params, double& residual,
                   TStateArray& states, int stateCount);
void WriteParamFile(const std::string& fileName, int paramCount, const TParamArray& params, double residual,
                    const TStateArray& states, int stateCount);

}  // namespace fex
