/*
 * Runs the parameter, driver, output or observation reader over one named file, with the model of
 * the simulation passed in. Values are read into local copies of the model's arrays, but the
 * driver and output readers work on members of the simulation itself, so those are closed before
 * the function returns. Only Exception is swallowed; whatever else is thrown reaches the caller.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/simulation.h"
#include "fileio/driver_file.h"
#include "fileio/observation_file.h"
#include "fileio/output_columns.h"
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

inline void ExerciseParamReader(Simulation& sim, const std::string& fileName) {
    const ModelData& m = sim.model;
    TParamArray params = m.ParamVars;
    TStateArray states = m.StateVars;
    double residual = 0;
    try {
        ReadParamFile(m.ModelDef, fileName, m.ModelDef.NumParams, params, residual, states, m.ModelDef.NumStates);
    } catch (const Exception&) {
    }
}

inline void ExerciseDriverReader(Simulation& sim, const std::string& fileName) {
    // Static because the reader keeps its address: if something other than Exception leaves this
    // function before Notifier is reset, the pointer still leads to a live object.
    static SilentNotifier notifier;
    const TModelDef& def = sim.model.ModelDef;
    DriverReader& reader = sim.driver;
    reader.Notifier = &notifier;
    TDriverArray drivers = sim.model.DriverVars;
    try {
        RewindDriverReader(reader);
        OpenDriverFile(reader, def, fileName, def.NumDrivers, drivers, false);
        for (double t : {0.0, 0.5, 1.0, 2.0, 10.0, 365.0, 1e6, 1e300})
            GetDriverValues(reader, def.NumDrivers, drivers, t);
    } catch (const Exception&) {
    }
    // A try of its own, so the file is also read row by row when the lookups above ended in an
    // Exception.
    try {
        OpenDriverFile(reader, def, fileName, def.NumDrivers, drivers, false);
        double time = 0;
        TDriverArray row;
        while (ReadDriverRow(reader, time, def.NumDrivers, row)) {
        }
    } catch (const Exception&) {
    }
    // Outside both try blocks, so the simulation's reader is closed and rewound after an Exception
    // too, ready for the next input.
    CloseDriverFile(reader);
    RewindDriverReader(reader);
    reader.Notifier = nullptr;
}

inline void ExerciseOutputReader(Simulation& sim, const std::string& fileName) {
    const ModelData& m = sim.model;
    const TModelDef& def = m.ModelDef;
    TDriverArray drivers = m.DriverVars;
    TStateArray states = m.StateVars;
    TProcessArray processes = m.ProcessVars;
    try {
        OpenOutputFile(sim.outputFile, m, fileName, def.NumStates, states, false, processes, def.NumProcesses);
        double time = 0;
        while (ReadOutputRow(sim.outputFile, def, time, drivers, processes, def.NumProcesses, states, def.NumStates)) {
        }
    } catch (const Exception&) {
    }
    // Also reached after an Exception, because the next call opens the same outputFile again.
    CloseOutputFile(sim.outputFile);
}

inline void ExerciseObservationReader(Simulation& sim, const std::string& fileName) {
    const ModelData& m = sim.model;
    // Built from the first simulation passed and kept for later calls, so they all need the same
    // model definition.
    static const std::vector<OutputColumn> columns = OutputColumnsOf(m.ModelDef, m.DriverVars, m.StateVars, m.ProcessVars);
    try {
        const ObservationSet set = ReadObservationFile(fileName, columns);
        for (const ObservedSeries& s : set.series) {
            // The length of sd counts only when HasSd is true. Three times with two values throw a
            // logic_error, which is no Exception and so passes the catch below.
            if (s.times.size() != s.values.size() || (s.HasSd() && s.sd.size() != s.values.size())) {
                throw std::logic_error("an observed series whose times, values and sd differ in length");
            }
        }
    } catch (const Exception&) {
    }
}

}  // namespace fex::fuzzing
