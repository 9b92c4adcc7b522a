#pragma once

// Runs of fexrun's own entry on the realistic forest, saved in the test's folder under
// the names the runner is given.

#include <sstream>
#include <string>
#include <vector>

#include "cli/runner.h"
#include "fileio/param_file.h"
#include "model/stypes.h"
#include "tests/engine/run_fixture.h"

namespace fex::testing {

struct RunnerOutcome {
    int status;
    std::string out;
    std::string err;
};

// Drivers of `days` days with a weekly Tamax cycle, and the forest saved as the
// parameter file.
class RunnerTest : public RunTest {
protected:
    void SetUpFiles(int days) {
        // Kept apart from the model's names: some tests set the model up again.
        parFile = model.ParamFileName;
        driverFile = model.DriverFileName;
        outputFile = model.OutputFileName;
        WriteDrivers(days, [](int day) { return 20.0 + (day % 7); });
        SaveForest();
    }

    void SaveForest() {
        WriteParamFile(model.ModelDef, parFile, model.ModelDef.NumParams, model.ParamVars, model.TotalResidual,
                       model.StateVars, model.ModelDef.NumStates);
    }

    static RunnerOutcome RunProgram(const std::vector<std::string>& args) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = RunFromCommandLine("fexrun", args, BuildVariant::Full, out, err, false);
        return {status, out.str(), err.str()};
    }

    std::string parFile;
    std::string driverFile;
    std::string outputFile;
};

}  // namespace fex::testing
