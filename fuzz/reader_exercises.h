#pragma once

#include <string>

#include "desktop/desktop_model.h"
#include "fileio/driver_file.h"
#include "fileio/output_file.h"
#include "fileio/param_file.h"
#include "model/stypes.h"

// Each reader run over one file the way the program uses it. The file layer's own
// errors are proper answers to bad input; anything else (another exception, a crash,
// a hang) is a fault. The fuzz targets and the corpus replay in the tests share these.
namespace fex::fuzzing {

class SilentNotifier : public DriverFileNotifier {
public:
    void DriverFileMissing(const std::string&) override {}
};

inline void ExerciseParamReader(const std::string& fileName) {
    TParamArray params = ParamVars;
    TStateArray states = StateVars;
    double residual = 0;
    try {
        ReadParamFile(fileName, ModelDef.NumParams, params, residual, states, ModelDef.NumStates);
    } catch (const Exception&) {
    }
}

inline void ExerciseDriverReader(const std::string& fileName) {
    static SilentNotifier notifier;
    SetDriverFileNotifier(&notifier);
    TDriverArray drivers = DriverVars;
    try {
        RewindDriverReader();
        OpenDriverFile(fileName, ModelDef.NumDrivers, drivers, false);
        for (double t : {0.0, 0.5, 1.0, 2.0, 10.0, 365.0, 1e6, 1e300})
            GetDriverValues(drivers, t);
    } catch (const Exception&) {
    }
    try {
        OpenDriverFile(fileName, ModelDef.NumDrivers, drivers, false);
        double time = 0;
        TDriverArray row;
        while (ReadDriverRow(time, ModelDef.NumDrivers, row)) {
        }
    } catch (const Exception&) {
    }
    CloseDriverFile();
    RewindDriverReader();
    SetDriverFileNotifier(nullptr);
}

inline void ExerciseOutputReader(const std::string& fileName) {
    TDriverArray drivers = DriverVars;
    TStateArray states = StateVars;
    TProcessArray processes = ProcessVars;
    try {
        OpenOutputFile(fileName, ModelDef.NumStates, states, false, processes, ModelDef.NumProcesses);
        double time = 0;
        while (ReadOutputRow(time, drivers, processes, ModelDef.NumProcesses, states, ModelDef.NumStates)) {
        }
    } catch (const Exception&) {
    }
    CloseOutputFile();
}

}  // namespace fex::fuzzing
