/*
 * Prepares a loaded model for the equation tests and gives short access to its records. A test
 * writes inputs through the returned references, calls Evaluate and then reads the results, which
 * stay as they were until the next evaluation. The build that runs is whatever sim.variant holds
 * at the call, and BothBuildsTest takes it from the test parameter.
 */
#pragma once

// The started model loaded with the realistic forest; values are read and
// written by symbol, and evaluations go through ProcessEquations on the model's records.

#include <gtest/gtest.h>

#include "equations/model_definitions.h"
#include "equations/process_equations.h"
#include "model/calculate.h"
#include "model/stypes.h"
#include "tests/equations/realistic_forest.h"
#include "tests/support/simulation_test.h"

namespace fex::testing {

class EquationTest : public SimulationTest {
protected:
    void SetUp() override {
        SimulationTest::SetUp();
        LoadRealisticForest(model);
    }

    double& State(const char* s) { return model.StateVars[FindSymbolIndex(model, skState, s)].Value; }
    bool& Hold(const char* s) { return model.StateVars[FindSymbolIndex(model, skState, s)].HoldConstant; }
    double& Driver(const char* s) { return model.DriverVars[FindSymbolIndex(model, skDriver, s)].Value; }
    double& Param(const char* s) { return model.ParamVars[FindSymbolIndex(model, skParam, s)].Value; }
    double Process(const char* s) { return model.ProcessVars[FindSymbolIndex(model, skProcess, s)].Value; }
    // Looks up the state's position but reads the process record there, because the derivative of
    // state i is process i.
    double Derivative(const char* s) { return model.ProcessVars[FindSymbolIndex(model, skState, s)].Value; }

    void Evaluate(double time = 180.0, bool discrete = false) {
        ProcessEquations(model.DriverVars, model.ParamVars, model.StateVars, time, time, model.ProcessVars, discrete,
                         SettingsOf(model.RunOptions), sim.variant);
    }
    // Sets sim.variant and leaves it set, so in a BothBuildsTest the default argument would
    // replace the build under test.
    double EvaluateProcess(const char* s, BuildVariant variant = BuildVariant::Full) {
        sim.variant = variant;
        Evaluate();
        return Process(s);
    }
};

// The same tests for both builds.
class BothBuildsTest : public EquationTest, public ::testing::WithParamInterface<BuildVariant> {
protected:
    void SetUp() override {
        EquationTest::SetUp();
        sim.variant = GetParam();
    }
};

// GoogleTest accepts only letters, digits and underscores in these names, and they must differ
// within a suite.
inline std::string VariantName(const ::testing::TestParamInfo<BuildVariant>& info) {
    return info.param == BuildVariant::Full ? "Full" : "WithoutPsTemperatureFactor";
}

}  // namespace fex::testing
