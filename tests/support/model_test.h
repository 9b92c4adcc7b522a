#pragma once

#include <gtest/gtest.h>

#include "engine/simulation.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {

// Each test starts on a simulation of its own as the program has it after start-up
// (StartUp), with a folder of its own.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { StartUp(sim); }

    Simulation sim;
    TempFolder folder;
};

}  // namespace fex::testing
