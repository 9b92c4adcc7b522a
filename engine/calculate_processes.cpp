#include "engine/calculate_processes.h"

#include "equations/process_equations.h"
#include "fileio/driver_file.h"
#include "model/stypes.h"

namespace fex {

void CalculateProcesses() {
    OpenDriverFile(DriverFileName, ModelDef.NumDrivers, DriverVars, false);
    RewindDriverReader();
    try {
        GetDriverValues(DriverVars, SteadyStateTime);
    } catch (...) {
        CloseDriverFile();
        throw;
    }
    CloseDriverFile();
    ProcessEquations(DriverVars, ParamVars, StateVars, SteadyStateTime, SteadyStateTime, ProcessVars, false);
}

}  // namespace fex
