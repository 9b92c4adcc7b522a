/*
 * Runs the example forest for ten years without a user at hand and keeps the result in memory for
 * the tests. The parameters are taken from the input file, PerformRun writes its output to a
 * temporary folder, and the rows are then read back from that file, so tests see what the file
 * holds.
 */
#include "tests/support/example_run.h"

#include "engine/run_controller.h"
#include "engine/simulation.h"
#include "fileio/output_file.h"
#include "fileio/param_file.h"
#include "model/stypes.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {
namespace {

class QuietHost : public RunHost {
public:
    bool Interactive() const override { return false; }
};

ExampleRunResult MakeRun() {
    Simulation sim;
    StartUp(sim);
    ModelData& m = sim.model;
    const TModelDef& def = m.ModelDef;
    const std::string examples = std::string(FEX_SOURCE_DIR) + "/examples/";
    m.ParamFileName = examples + "temperate-deciduous.par";
    m.DriverFileName = examples + "temperate-deciduous.drr";
    TempFolder folder;
    m.OutputFileName = folder.File("ten-years.out");
    ReadParamFile(def, m.ParamFileName, def.NumParams, m.ParamVars, m.TotalResidual, m.StateVars, def.NumStates);

    ExampleRunResult result;
    // One element more than the count, because indices start at 1; element 0 stays zero.
    result.params.resize(def.NumParams + 1);
    for (int i = 1; i <= def.NumParams; ++i) result.params[i] = m.ParamVars[i].Value;

    m.StartTime = 1.0;
    m.StopTime = kExampleYears * kYearDays;
    // The defaults must be copied first, or they would overwrite the options set below.
    m.RunOptions = m.DefaultRunOptions;
    m.RunOptions.NormalRun = false;
    m.RunOptions.ResetStates = true;
    m.RunOptions.ResetStatesEvery = kYearDays;
    QuietHost host;
    PerformRun(sim, host);

    TStateArray states = m.StateVars;
    TProcessArray processes = m.ProcessVars;
    TDriverArray drivers = m.DriverVars;
    OpenOutputFile(sim.outputFile, m, m.OutputFileName, def.NumStates, states, false, processes, def.NumProcesses);
    double time = 0.0;
    while (ReadOutputRow(sim.outputFile, def, time, drivers, processes, def.NumProcesses, states, def.NumStates)) {
        ExampleRow row;
        row.time = time;
        row.states.resize(def.NumStates + 1);
        row.processes.resize(def.NumProcesses + 1);
        row.drivers.resize(def.NumDrivers + 1);
        for (int i = 1; i <= def.NumStates; ++i) row.states[i] = states[i].Value;
        // Process indices continue after those of the states, so elements 1 to NumStates of this
        // vector stay zero.
        for (int i = def.NumStates + 1; i <= def.NumProcesses; ++i) row.processes[i] = processes[i].Value;
        for (int i = 1; i <= def.NumDrivers; ++i) row.drivers[i] = drivers[i].Value;
        result.rows.push_back(std::move(row));
    }
    CloseOutputFile(sim.outputFile);
    return result;
}

}  // namespace

const ExampleRunResult& TenYearExampleRun() {
    // A local static is initialised once, even with several threads calling, and all callers share
    // the same object.
    static const ExampleRunResult result = MakeRun();
    return result;
}

}  // namespace fex::testing
