#pragma once

#include <string>

#include "model/stypes.h"

namespace fex {

// Write mode rewrites the file with its two header lines, or appends without a header
// when RunOptions.AppendOutput is set; read mode skips the two header lines.
void OpenOutputFile(const std::string& fileName, int stateCount, const TStateArray& states, bool writeMode,
                    const TProcessArray& processes, int processCount);
bool WriteOutputRow(int stateCount, const TStateArray& states, int processCount, const TProcessArray& processes,
                    double time);
bool ReadOutputRow(double& time, TDriverArray& drivers, TProcessArray& processes, int processCount,
                   TStateArray& states, int stateCount);
void CloseOutputFile();

}  // namespace fex
