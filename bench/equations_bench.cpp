// One evaluation of the model equations on a midsummer temperate forest: the integrator
// makes eleven of these per accepted step.
#include <benchmark/benchmark.h>

#include "desktop/desktop_model.h"
#include "equations/equation_indices.h"
#include "equations/model_definitions.h"
#include "equations/process_equations.h"
#include "model/stypes.h"
#include "tests/equations/realistic_forest.h"

namespace {

using namespace fex;

struct ValueArrays {
    double drivers[ix::dv::Count + 1] = {};
    double params[ix::pa::Count + 1] = {};
    double states[ix::st::Count + 1] = {};
    bool hold[ix::st::Count + 1] = {};
    double processes[ix::st::Count + ix::pr::Count + 1] = {};
};

void LoadForest() {
    ResetModelData();
    ModelDefinitions();
    fex::testing::LoadRealisticForest();
}

ValueArrays ForestArrays() {
    LoadForest();
    ValueArrays a;
    for (int i = 1; i <= ix::dv::Count; ++i) a.drivers[i] = DriverVars[i].Value;
    for (int i = 1; i <= ix::pa::Count; ++i) a.params[i] = ParamVars[i].Value;
    for (int i = 1; i <= ix::st::Count; ++i) a.states[i] = StateVars[i].Value;
    return a;
}

template <bool PsTemperatureFactor>
void BM_EvaluateModel(benchmark::State& state) {
    ValueArrays a = ForestArrays();
    const EquationSettings settings;
    for (auto _ : state) {
        EvaluateModel<PsTemperatureFactor>(a.drivers, a.params, a.states, a.hold, 180.0, a.processes, false,
                                           settings);
        benchmark::DoNotOptimize(a.processes);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_EvaluateModel<true>)->Name("EvaluateModel/Full");
BENCHMARK(BM_EvaluateModel<false>)->Name("EvaluateModel/WithoutPsTemperatureFactor");

void BM_ProcessEquations(benchmark::State& state) {
    LoadForest();
    SetBuildVariant(BuildVariant::Full);
    for (auto _ : state) {
        ProcessEquations(DriverVars, ParamVars, StateVars, 180.0, 180.0, ProcessVars, false);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProcessEquations)->Name("ProcessEquations/continuous");

// A discrete evaluation advances the discrete states, so each round puts their values
// back first (thirteen stores, part of the figure).
void BM_ProcessEquationsDiscrete(benchmark::State& state) {
    LoadForest();
    SetBuildVariant(BuildVariant::Full);
    const TStateArray start = StateVars;
    for (auto _ : state) {
        for (int i = ix::st::Wr; i <= ix::st::DnT; ++i) StateVars[i].Value = start[i].Value;
        for (int i = ix::st::Jdfs; i <= ix::st::Jdrs; ++i) StateVars[i].Value = start[i].Value;
        ProcessEquations(DriverVars, ParamVars, StateVars, 180.0, 180.0, ProcessVars, true);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ProcessEquationsDiscrete)->Name("ProcessEquations/discrete");

}  // namespace

BENCHMARK_MAIN();
