#pragma once

#include <gtest/gtest.h>

#include "engine/simulation.h"
#include "model/stypes.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {

// Each test on a simulation of its own, started as a program starts its model (emptied,
// defined, the driver rows primed from the drivers' start values), with a folder of its own.
class SimulationTest : public ::testing::Test {
protected:
    void SetUp() override { StartUp(sim); }

    Simulation sim;
    ModelData& model = sim.model;
    TempFolder folder;
};

}  // namespace fex::testing
