// One evaluation of the model equations on a midsummer temperate forest: the integrator
// makes eleven of these per accepted step.
#include <benchmark/benchmark.h>

#include <memory>

#include "equations/equation_indices.h"
#include "equations/model_definitions.h"
#include "equations/process_equations.h"
#include "model/calculate.h"
#include "model/stypes.h"
#include "tests/equations/realistic_forest.h"

namespace {

using namespace fex;

// Times single evaluations of the model equations at time 180 in two ways: directly on plain
// arrays of doubles, and through the model's own variable arrays. Forest builds the inputs for
// both; ForestArrays copies their values into this struct for the direct calls. Setup stays
// outside the timed loops, except that the discrete benchmark must restore its states in each
// round.
struct ValueArrays {
    double drivers[ix::dv::Count + 1] = {};
    double params[ix::pa::Count + 1] = {};
    double states[ix::st::Count + 1] = {};
    bool hold[ix::st::Count + 1] = {};
    // Sized for the states and the processes together, plus the unused element 0.
    double processes[ix::st::Count + ix::pr::Count + 1] = {};
};

std::unique_ptr<ModelData> Forest() {
    auto model = std::make_unique<ModelData>();
    ModelDefinitions(*model);
    fex::testing::LoadRealisticForest(*model);
    return model;
}

// Copies values from index 1 up, as the model's arrays count from 1. The holds keep their initial
// false, and the model is freed on return.
ValueArrays ForestArrays() {
    const auto m = Forest();
    ValueArrays a;
    for (int i = 1; i <= ix::dv::Count; ++i) a.drivers[i] = m->DriverVars[i].Value;
    for (int i = 1; i <= ix::pa::Count; ++i) a.params[i] = m->ParamVars[i].Value;
    for (int i = 1; i <= ix::st::Count; ++i) a.states[i] = m->StateVars[i].Value;
    return a;
}

template <bool PsTemperatureFactor>
void BM_EvaluateModel(benchmark::State& state) {
    ValueArrays a = ForestArrays();
    const EquationSettings settings;
    for (auto _ : state) {
        EvaluateModel<PsTemperatureFactor>(a.drivers, a.params, a.states, a.hold, 180.0, a.processes, false,
                                           settings);
        // Without this and the clobber below, the compiler could drop results that nothing reads.
        benchmark::DoNotOptimize(a.processes);
        benchmark::ClobberMemory();
    }
}
// The flag is a template argument, so each variant is a separate instantiation with its own
// figure.
BENCHMARK(BM_EvaluateModel<true>)->Name("EvaluateModel/Full");
BENCHMARK(BM_EvaluateModel<false>)->Name("EvaluateModel/WithoutPsTemperatureFactor");

void BM_ProcessEquations(benchmark::State& state) {
    const auto m = Forest();
    const EquationSettings settings = SettingsOf(m->RunOptions);
    for (auto _ : state) {
        ProcessEquations(m->DriverVars, m->ParamVars, m->StateVars, 180.0, 180.0, m->ProcessVars, false, settings,
                         BuildVariant::Full);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProcessEquations)->Name("ProcessEquations/continuous");

// A discrete evaluation advances the discrete states, so each round puts their values
// back first (thirteen stores, part of the figure).
void BM_ProcessEquationsDiscrete(benchmark::State& state) {
    const auto m = Forest();
    const EquationSettings settings = SettingsOf(m->RunOptions);
    // Must be copied before the first evaluation, or the loop would restore states already
    // advanced.
    const TStateArray start = m->StateVars;
    for (auto _ : state) {
        // Both loops include their end index and rely on the discrete states having consecutive
        // indices within each range.
        for (int i = ix::st::Wr; i <= ix::st::DnT; ++i) m->StateVars[i].Value = start[i].Value;
        for (int i = ix::st::Jdfs; i <= ix::st::Jdrs; ++i) m->StateVars[i].Value = start[i].Value;
        ProcessEquations(m->DriverVars, m->ParamVars, m->StateVars, 180.0, 180.0, m->ProcessVars, true, settings,
                         BuildVariant::Full);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProcessEquationsDiscrete)->Name("ProcessEquations/discrete");

}  // namespace

BENCHMARK_MAIN();
