#include <cfenv>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "model/exceptions.h"
#include "model/fpfault.h"
#include "tests/equations/equation_fixture.h"

namespace fex::testing {

namespace {

// The fault flags that one evaluation of the records' values raises, and its results.
struct ArrayEvaluation {
    int raised = 0;
    double processes[209] = {};
    double states[62] = {};
};

class ProcessEquationsTest : public BothBuildsTest {
protected:
    template <typename E>
    void ExpectFault(const char* message) {
        try {
            ProcessEquations(model.DriverVars, model.ParamVars, model.StateVars, 180.0, 180.0, model.ProcessVars, false,
                             SettingsOf(model.RunOptions), sim.variant);
            ADD_FAILURE() << "no fault, expected " << message;
        } catch (const E& e) {
            EXPECT_EQ(e.Message(), message);
        } catch (const Exception& e) {
            ADD_FAILURE() << "other fault: " << e.Message();
        }
    }

    ArrayEvaluation EvaluateOnArrays() {
        ArrayEvaluation a;
        double drivers[21], params[113];
        bool hold[62] = {};
        for (int i = 1; i <= 20; ++i) drivers[i] = model.DriverVars[i].Value;
        for (int i = 1; i <= 112; ++i) params[i] = model.ParamVars[i].Value;
        for (int i = 1; i <= 61; ++i) a.states[i] = model.StateVars[i].Value;
        std::feclearexcept(FE_ALL_EXCEPT);
        EvaluateModelActive(sim.variant, drivers, params, a.states, hold, 180.0, a.processes, false,
                            EquationSettings{});
        a.raised = std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID);
        std::feclearexcept(FE_ALL_EXCEPT);
        return a;
    }
};

TEST_P(ProcessEquationsTest, RealisticForestGivesFiniteValuesEverywhere) {
    for (bool discrete : {false, true}) {
        for (int i = 1; i <= model.ModelDef.NumProcesses; ++i) model.ProcessVars[i].Value = std::nan("");
        ASSERT_NO_THROW(Evaluate(180.0, discrete));
        ASSERT_EQ(model.ModelDef.NumProcesses, 208);
        for (int i = 1; i <= model.ModelDef.NumProcesses; ++i) {
            EXPECT_TRUE(std::isfinite(model.ProcessVars[i].Value)) << model.ProcessVars[i].Symbol << " " << discrete;
        }
    }
    EXPECT_GT(Process("Ps"), 0.0);
    EXPECT_GT(Process("ET"), 0.0);
    EXPECT_GT(Process("NPP"), 0.0);
}

TEST_P(ProcessEquationsTest, OnlyTheValuesOfTheRecordsChange) {
    model.ProcessVars[70].Name = "kept";
    model.ProcessVars[209].Value = 42.0;  // beyond the model's processes
    Evaluate();
    EXPECT_EQ(model.ProcessVars[70].Name, "kept");
    EXPECT_EQ(model.ProcessVars[70].Symbol, "ET");
    EXPECT_EQ(model.ProcessVars[209].Value, 42.0);
    EXPECT_EQ(model.ProcessVars[1].Symbol, "dCfdt");
}

TEST_P(ProcessEquationsTest, RecordsAndValueArraysGiveTheSameNumbers) {
    double drivers[21], params[113], states[62], processes[209];
    bool hold[62] = {};
    for (int i = 1; i <= 20; ++i) drivers[i] = model.DriverVars[i].Value;
    for (int i = 1; i <= 112; ++i) params[i] = model.ParamVars[i].Value;
    for (int i = 1; i <= 61; ++i) states[i] = model.StateVars[i].Value;
    const EquationSettings settings;
    EvaluateModelActive(sim.variant, drivers, params, states, hold, 180.0, processes, true, settings);
    Evaluate(180.0, true);
    for (int i = 1; i <= 208; ++i) EXPECT_EQ(model.ProcessVars[i].Value, processes[i]) << model.ProcessVars[i].Symbol;
    for (int i = 1; i <= 61; ++i) EXPECT_EQ(model.StateVars[i].Value, states[i]) << model.StateVars[i].Symbol;
}

TEST_P(ProcessEquationsTest, ZeroLabileNitrogenIsADivisionByZero) {
    State("Nl") = 0.0;
    Driver("DDNH4") = 0.0;
    ExpectFault<EZeroDivide>("Floating point division by zero");
    // The arrays were written back before the fault was raised.
    EXPECT_DOUBLE_EQ(Driver("DNH4"), (std::cos(2.0 * 3.141592653589793 * 180.0 / 365.0 / 137.38) * 0.11 + 0.82) / 365.0);
    EXPECT_TRUE(std::isinf(Process("qL")));
}

TEST_P(ProcessEquationsTest, NegativeLabileCarbonWithAFractionalExponentIsInvalid) {
    State("Cl") = -1.0;  // epsilonPs 2.5
    ExpectFault<EInvalidOp>("Invalid floating point operation");
    EXPECT_EQ(State("Cl"), 0.0);
}

TEST_P(ProcessEquationsTest, OverflowIsReported) {
    Param("Q10XI") = 1e300;  // Ts / 10 = 1.5: exp(1.5 * ln 1e300) overflows
    ExpectFault<EOverflow>("Floating point overflow");
}

bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

// The first fault in the order of computation ends the evaluation, whatever faults the
// rest of it raised.
TEST_P(ProcessEquationsTest, OfSeveralFaultsTheFirstIsRaised) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        const char* message;
    };
    const Case cases[] = {
        // gammaPsy overflows before ET divides by gAW / gcW with gcW underflowed to 0
        {"hot day", [this] { Driver("Tamax") = 1e6; }, "Floating point overflow"},
        // qL divides by zero in the plant ratios, before the hot day's overflow
        {"hot day without labile nitrogen",
         [this] {
             Driver("Tamax") = 1e6;
             State("Nl") = 0.0;
         },
         "Floating point division by zero"},
        // the foliage's respiration ratio 0 / 0 comes long before the root-to-foliage ratio
        {"no foliage carbon", [this] { State("Cf") = 0.0; }, "Invalid floating point operation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model = ModelData{};
        ModelDefinitions(model);
        LoadRealisticForest(model);
        c.setUp();
        const ArrayEvaluation fast = EvaluateOnArrays();
        ASSERT_TRUE(SeveralFloatingPointFaults(fast.raised)) << "the case must raise several kinds of fault";
        try {
            Evaluate();
            ADD_FAILURE() << "no fault";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // The records hold what the evaluation computed, as they do after a single fault.
        for (int i = 1; i <= 208; ++i) {
            EXPECT_TRUE(SameNumber(model.ProcessVars[i].Value, fast.processes[i])) << model.ProcessVars[i].Symbol;
        }
        for (int i = 1; i <= 61; ++i) EXPECT_TRUE(SameNumber(model.StateVars[i].Value, fast.states[i]));
    }
}

TEST_P(ProcessEquationsTest, FlagsOfAnEarlierFaultDoNotLeakIntoTheNextEvaluation) {
    State("Nl") = 0.0;
    EXPECT_THROW(Evaluate(), EZeroDivide);
    State("Nl") = 4.0;
    EXPECT_NO_THROW(Evaluate());
    volatile double zero = 0.0;
    volatile double inf = 1.0 / zero;  // a stale flag raised outside the evaluation
    (void)inf;
    EXPECT_NO_THROW(Evaluate());
}

// The equations write to fixed positions; a definition that moved or lost one of their
// symbols is refused before any evaluation, with the lookup's own error when it is missing.
using EquationSymbolsTest = SimulationTest;

TEST_F(EquationSymbolsTest, MissingOrMovedSymbolsAreRefused) {
    model = ModelData{};
    ModelDefinitions(model);
    EXPECT_NO_THROW(CheckEquationSymbols(model));

    struct Case {
        TSymbolKind kind;
        int index;
        const char* newSymbol;
        const char* message;
    };
    const Case cases[] = {
        {skDriver, 7, "DNH4x", "Could not find symbol, DNH4 in array."},
        {skState, 59, "Jdfsx", "Could not find symbol, Jdfs in array."},
        {skState, 19, "Wrx", "Could not find symbol, Wr in array."},
        // A later entry carrying the symbol would win the lookup: not where the equations write.
        {skState, 58, "Jday", "Symbol, Jday is not where the model's equations expect it."},
    };
    for (const Case& c : cases) {
        model = ModelData{};
        ModelDefinitions(model);
        std::string& symbol = c.kind == skDriver ? model.DriverVars[c.index].Symbol : model.StateVars[c.index].Symbol;
        symbol = c.newSymbol;
        try {
            CheckEquationSymbols(model);
            ADD_FAILURE() << "no error for " << c.newSymbol;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BothBuilds, ProcessEquationsTest,
                         ::testing::Values(BuildVariant::Full, BuildVariant::WithoutPsTemperatureFactor), VariantName);

TEST(BuildVariantTest, FullUnlessSetOtherwise) {
    const auto sim = std::make_unique<Simulation>();
    EXPECT_EQ(sim->variant, BuildVariant::Full);
    sim->variant = BuildVariant::WithoutPsTemperatureFactor;
    EXPECT_EQ(sim->variant, BuildVariant::WithoutPsTemperatureFactor);
}

}  // namespace
}  // namespace fex::testing
