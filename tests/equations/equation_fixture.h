#pragma once

// The started model loaded with the realistic forest; values are read and
// written by symbol, and evaluations go through ProcessEquations on the global records.

#include <gtest/gtest.h>

#include "desktop/desktop_model.h"
#include "equations/model_definitions.h"
#include "equations/process_equations.h"
#include "model/calculate.h"
#include "model/stypes.h"
#include "tests/equations/realistic_forest.h"
#include "tests/support/model_test.h"

namespace fex::testing {

class EquationTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        LoadRealisticForest();
        SetBuildVariant(BuildVariant::Full);
    }
    void TearDown() override { SetBuildVariant(BuildVariant::Full); }

    static double& State(const char* s) { return StateVars[FindSymbolIndex(skState, s)].Value; }
    static bool& Hold(const char* s) { return StateVars[FindSymbolIndex(skState, s)].HoldConstant; }
    static double& Driver(const char* s) { return DriverVars[FindSymbolIndex(skDriver, s)].Value; }
    static double& Param(const char* s) { return ParamVars[FindSymbolIndex(skParam, s)].Value; }
    static double Process(const char* s) { return ProcessVars[FindSymbolIndex(skProcess, s)].Value; }
    static double Derivative(const char* s) { return ProcessVars[FindSymbolIndex(skState, s)].Value; }

    static void Evaluate(double time = 180.0, bool discrete = false) {
        ProcessEquations(DriverVars, ParamVars, StateVars, time, time, ProcessVars, discrete);
    }
    static double EvaluateProcess(const char* s, BuildVariant variant = BuildVariant::Full) {
        SetBuildVariant(variant);
        Evaluate();
        return Process(s);
    }
};

// The same tests for both builds.
class BothBuildsTest : public EquationTest, public ::testing::WithParamInterface<BuildVariant> {
protected:
    void SetUp() override {
        EquationTest::SetUp();
        SetBuildVariant(GetParam());
    }
};

inline std::string VariantName(const ::testing::TestParamInfo<BuildVariant>& info) {
    return info.param == BuildVariant::Full ? "Full" : "WithoutPsTemperatureFactor";
}

}  // namespace fex::testing
