#pragma once

// The step checks' messages and the run length they are judged against, shared by the
// tests of the checks and of the options dialog's boxes.

#include "model/stypes.h"
#include "tests/support/simulation_test.h"

namespace fex::testing {

// Run from 1 to 100: run length 99.
class RunOptionChecks : public SimulationTest {
protected:
    void SetUp() override {
        SimulationTest::SetUp();
        model.StartTime = 1;
        model.StopTime = 100;
    }
};

// The check messages, as the user reads them.
namespace step_messages {

inline const char* const OutLess =
    "Output time step is less than integrator time step. Output time step increased to time step. ";
inline const char* const OutGreater =
    "Output time step is greater than run length. Output time step decreased to run length. ";
inline const char* const OutMultiple =
    "Output time step must be a multiple of integrator time step. Output time step changed to current "
    "integrator time_step. ";
inline const char* const DiscLess =
    "Discrete time step is less than integrator time step. Discrete time step increased to time step. ";
inline const char* const DiscGreater =
    "Discrete time step is greater than run length. Discrete time step decreased to run length. ";
inline const char* const DiscMultiple =
    "Discrete time step must be a multiple of integrator time step. Discrete time step changed to current "
    "integrator time step. ";

}  // namespace step_messages

}  // namespace fex::testing
