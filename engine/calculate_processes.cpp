#include "engine/calculate_processes.h"

#include "engine/simulation.h"
#include "equations/process_equations.h"
#include "fileio/driver_file.h"
#include "model/stypes.h"

namespace fex {

void CalculateProcesses(Simulation& sim) {
    ModelData& m = sim.model;
    OpenDriverFile(sim.driver, m.ModelDef, m.DriverFileName, m.ModelDef.NumDrivers, m.DriverVars, false);
    RewindDriverReader(sim.driver);
    try {
        GetDriverValues(sim.driver, m.ModelDef.NumDrivers, m.DriverVars, m.SteadyStateTime);
    } catch (...) {
        CloseDriverFile(sim.driver);
        throw;
    }
    CloseDriverFile(sim.driver);
    CheckEquationSymbols(m);
    // The equations clamp negative pools in the array they are given; the states shown in
    // the editors must stay as they are, so the evaluation gets a copy.
    TStateArray states = m.StateVars;
    ProcessEquations(m.DriverVars, m.ParamVars, states, m.SteadyStateTime, m.SteadyStateTime, m.ProcessVars, false,
                     SettingsOf(m.RunOptions), sim.variant);
}

}  // namespace fex
