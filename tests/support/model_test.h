#pragma once

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace fex::testing {

// The model as the program has it after start-up: emptied, defined, the driver rows
// primed from the drivers' start values and the driver reader at its start.
void StartModel();

// Each test starts on the started model with a folder of its own.
class ModelTest : public ::testing::Test {
protected:
    void SetUp() override { StartModel(); }

    TempFolder folder;
};

}  // namespace fex::testing
