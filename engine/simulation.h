#pragma once

#include "equations/process_equations.h"
#include "fileio/driver_file.h"
#include "fileio/output_file.h"
#include "model/stypes.h"

namespace fex {

class RowDestination;

// One complete model instance: its data, the build variant its equations run in, its
// driver file and its output. Any number of them live side by side, each used by one
// thread at a time; nothing a run touches is shared between them.
struct Simulation {
    ModelData model;
    BuildVariant variant = BuildVariant::Full;
    DriverReader driver;
    OutputFile outputFile;
    // Where a run's rows go; nullptr writes them to the model's OutputFileName as always.
    // Not owned.
    RowDestination* rows = nullptr;
};

// The start-up state, as the program has it before any file is chosen: the model data at
// their initial values, the model defined, the driver reader's look-ahead rows carrying
// the driver records, the steady-state time at the start time and the default options.
void StartUp(Simulation& sim);

}  // namespace fex
