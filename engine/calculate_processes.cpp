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
    // The equations clamp negative pools in the array they are given; the states shown in
    // the editors must stay as they are, so the evaluation gets a copy.
    TStateArray states = StateVars;
    ProcessEquations(DriverVars, ParamVars, states, SteadyStateTime, SteadyStateTime, ProcessVars, false);
}

}  // namespace fex
