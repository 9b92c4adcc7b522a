#include "tests/support/example_run.h"

#include "desktop/desktop_model.h"
#include "fileio/output_file.h"
#include "fileio/param_file.h"
#include "model/stypes.h"
#include "tests/support/model_test.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {
namespace {

class QuietHost : public RunHost {
public:
    bool Interactive() const override { return false; }
};

ExampleRunResult MakeRun() {
    StartModel();
    const std::string examples = std::string(FEX_SOURCE_DIR) + "/examples/";
    ParamFileName = examples + "temperate-deciduous.par";
    DriverFileName = examples + "temperate-deciduous.drr";
    TempFolder folder;
    OutputFileName = folder.File("ten-years.out");
    ReadParamFile(ParamFileName, ModelDef.NumParams, ParamVars, TotalResidual, StateVars, ModelDef.NumStates);

    ExampleRunResult result;
    result.params.resize(ModelDef.NumParams + 1);
    for (int i = 1; i <= ModelDef.NumParams; ++i) result.params[i] = ParamVars[i].Value;

    StartTime = 1.0;
    StopTime = kExampleYears * kYearDays;
    RunOptions = DefaultRunOptions;
    RunOptions.NormalRun = false;
    RunOptions.ResetStates = true;
    RunOptions.ResetStatesEvery = kYearDays;
    QuietHost host;
    PerformRun(host);

    TStateArray states = StateVars;
    TProcessArray processes = ProcessVars;
    TDriverArray drivers = DriverVars;
    OpenOutputFile(OutputFileName, ModelDef.NumStates, states, false, processes, ModelDef.NumProcesses);
    double time = 0.0;
    while (ReadOutputRow(time, drivers, processes, ModelDef.NumProcesses, states, ModelDef.NumStates)) {
        ExampleRow row;
        row.time = time;
        row.states.resize(ModelDef.NumStates + 1);
        row.processes.resize(ModelDef.NumProcesses + 1);
        row.drivers.resize(ModelDef.NumDrivers + 1);
        for (int i = 1; i <= ModelDef.NumStates; ++i) row.states[i] = states[i].Value;
        for (int i = ModelDef.NumStates + 1; i <= ModelDef.NumProcesses; ++i) row.processes[i] = processes[i].Value;
        for (int i = 1; i <= ModelDef.NumDrivers; ++i) row.drivers[i] = drivers[i].Value;
        result.rows.push_back(std::move(row));
    }
    CloseOutputFile();
    return result;
}

}  // namespace

const ExampleRunResult& TenYearExampleRun() {
    static const ExampleRunResult result = MakeRun();
    return result;
}

}  // namespace fex::testing
