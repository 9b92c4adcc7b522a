// The engine on the example forest: one evaluation of the equations, one integrator day,
// and the ten-year daily run of the example through the runner's own code, with the two
// figures that say where a run's time goes (integrator and loop overhead against the
// evaluations it makes, and the share spent writing rows).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/runner.h"
#include "bench/counting_derivatives.h"
#include "engine/integrator.h"
#include "engine/run_controller.h"
#include "engine/simulation.h"
#include "engine/state_derivatives.h"
#include "equations/model_definitions.h"
#include "equations/process_equations.h"
#include "fileio/driver_file.h"
#include "fileio/param_file.h"
#include "model/stypes.h"

namespace {

using namespace fex;
namespace fs = std::filesystem;

constexpr int YearDays = 365;
constexpr int RunDays = 10 * YearDays;

fs::path ExampleFile(const char* name) { return fs::path(__FILE__).parent_path().parent_path() / "examples" / name; }
const std::string ExamplePar = ExampleFile("temperate-deciduous.par").string();
const std::string ExampleDrivers = ExampleFile("temperate-deciduous.drr").string();

// Processor time of this thread: the figures below are ratios of two measurements, which
// other programs running on the machine would disturb in wall-clock time.
double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::string OutputFile(const char* name) { return (fs::temp_directory_path() / name).string(); }

bool ExamplesPresent(benchmark::State& state) {
    if (fs::exists(ExamplePar) && fs::exists(ExampleDrivers)) return true;
    state.SkipWithError("examples/temperate-deciduous.par and .drr are missing");
    return false;
}

// The ten-year run of the example exactly as `fexrun` makes it (the annual reset that the
// example needs, daily rows or one row at the end).
int RunExample(bool endOnly, const std::string& output) {
    std::vector<std::string> args = {"--par",  ExamplePar, "--drivers", ExampleDrivers, "--output", output,
                                     "--stop", std::to_string(RunDays), "--reset-states", "365", "--quiet"};
    if (endOnly) args.push_back("--end-only");
    return RunFromCommandLine("fexrun", args, BuildVariant::Full, std::cout, std::cerr, false);
}

// States and drivers met along the example's run, one sample every nine days, so that the
// bare evaluations cover winter, leaf-out, summer and litterfall alike.
struct Samples {
    std::vector<std::vector<double>> drivers;
    std::vector<std::vector<double>> states;
    std::vector<double> times;
    double params[MaxParams + 1] = {};
    bool hold[MaxStates + 1] = {};
    EquationSettings settings;
    // The simulation the samples were taken from, as the run left it.
    std::unique_ptr<Simulation> sim;
};

class SamplingHost : public RunHost {
public:
    SamplingHost(Samples& samples, const ModelData& model) : samples_(samples), model_(model) {}
    bool Interactive() const override { return false; }
    void ProcessMessages() override {
        if (++steps_ % 9 != 0) return;
        std::vector<double> d(MaxDrivers + 1), s(MaxStates + 1);
        for (int i = 1; i <= model_.ModelDef.NumDrivers; ++i) d[i] = model_.DriverVars[i].Value;
        for (int i = 1; i <= model_.ModelDef.NumStates; ++i) s[i] = model_.StateVars[i].Value;
        samples_.drivers.push_back(d);
        samples_.states.push_back(s);
        samples_.times.push_back(model_.PresentTime);
    }

private:
    Samples& samples_;
    const ModelData& model_;
    int steps_ = 0;
};

std::unique_ptr<Simulation> LoadExample() {
    auto sim = std::make_unique<Simulation>();
    StartUp(*sim);
    sim->variant = BuildVariant::Full;
    ModelData& m = sim->model;
    ReadParamFile(m.ModelDef, ExamplePar, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual, m.StateVars,
                  m.ModelDef.NumStates);
    m.DriverFileName = ExampleDrivers;
    return sim;
}

// The evaluations of the example's ten-year run with the annual reset: its days taken one
// by one as the run takes them (one integrator call and one evaluation of the records per
// day, after the first evaluation), with the integrator's system counted.
std::uint64_t CountExampleEvaluations() {
    const auto sim = LoadExample();
    ModelData& m = sim->model;
    DriverReader& reader = sim->driver;
    m.StopTime = RunDays;
    const double tolerance = 1e-8;
    std::uint64_t count = 1;
    OpenDriverFile(reader, m.ModelDef, ExampleDrivers, m.ModelDef.NumDrivers, m.DriverVars, false);
    RewindDriverReader(reader);
    m.SavedStates = m.StateVars;
    GetDriverValues(reader, m.ModelDef.NumDrivers, m.DriverVars, m.StartTime);
    ProcessEquations(m.DriverVars, m.ParamVars, m.StateVars, m.StartTime, m.StartTime, m.ProcessVars, false,
                     SettingsOf(m.RunOptions), sim->variant);
    double h = 1.0;
    for (double t = m.StartTime; m.StopTime + 1.0 > t; t += 1.0) {
        StateVector y{};
        for (int i = 1; i <= m.ModelDef.NumStates; ++i) y[i] = m.StateVars[i].Value;
        ModelDerivatives derivatives(m, BuildVariant::Full, m.DriverVars, m.ParamVars);
        CountingDerivatives counted(derivatives, count);
        int nok = 0, nbad = 0;
        ODEIntegrator(y, m.ModelDef.NumStates, h, t, t + 1.0, tolerance, 1e-6, 1.0, nok, nbad, counted, [&] {
            GetDriverValues(reader, m.ModelDef.NumDrivers, m.DriverVars, t);
            derivatives.LoadDrivers();
        });
        for (int i = 1; i <= m.ModelDef.NumStates; ++i) m.StateVars[i].Value = y[i];
        ++count;
        ProcessEquations(m.DriverVars, m.ParamVars, m.StateVars, t, t, m.ProcessVars, true, SettingsOf(m.RunOptions),
                         sim->variant);
        if (static_cast<std::int64_t>(t) % YearDays == 0) ResetSelectedStates(m);
    }
    CloseDriverFile(reader);
    return count;
}

std::uint64_t ExampleEvaluations() {
    static const std::uint64_t count = CountExampleEvaluations();
    return count;
}

const Samples& ExampleSamples() {
    static Samples samples = [] {
        Samples s;
        s.sim = LoadExample();
        ModelData& m = s.sim->model;
        m.OutputFileName = OutputFile("fex-engine-bench-samples.out");
        m.StopTime = RunDays;
        m.RunOptions.ResetStates = true;
        m.RunOptions.ResetStatesEvery = YearDays;
        m.RunOptions.OutputEndOnly = true;
        SamplingHost host(s, m);
        PerformRun(*s.sim, host);
        for (int i = 1; i <= m.ModelDef.NumParams; ++i) s.params[i] = m.ParamVars[i].Value;
        return s;
    }();
    return samples;
}

// Bare evaluations over the samples; returns the seconds per evaluation.
double TimeBareEvaluations(std::uint64_t count) {
    const Samples& s = ExampleSamples();
    std::vector<std::vector<double>> drivers = s.drivers;
    std::vector<std::vector<double>> states = s.states;
    double processes[MaxProcesses + 1] = {};
    const std::size_t n = states.size();
    const double start = CpuSeconds();
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::size_t j = k % n;
        EvaluateModelActive(BuildVariant::Full, drivers[j].data(), s.params, states[j].data(), s.hold, s.times[j], processes, false,
                            s.settings);
        benchmark::DoNotOptimize(processes);
    }
    return (CpuSeconds() - start) / static_cast<double>(count);
}

void BM_BareEvaluation(benchmark::State& state) {
    if (!ExamplesPresent(state)) return;
    const Samples& s = ExampleSamples();
    std::vector<std::vector<double>> drivers = s.drivers;
    std::vector<std::vector<double>> states = s.states;
    double processes[MaxProcesses + 1] = {};
    std::size_t j = 0;
    for (auto _ : state) {
        EvaluateModelActive(BuildVariant::Full, drivers[j].data(), s.params, states[j].data(), s.hold, s.times[j], processes, false,
                            s.settings);
        benchmark::DoNotOptimize(processes);
        benchmark::ClobberMemory();
        if (++j == states.size()) j = 0;
    }
    state.counters["samples"] = static_cast<double>(states.size());
}
BENCHMARK(BM_BareEvaluation)->Name("Engine/BareEvaluation");

// One call of the integrator's system: the evaluation with its copies in and out.
void BM_StateDerivatives(benchmark::State& state) {
    if (!ExamplesPresent(state)) return;
    const Samples& s = ExampleSamples();
    ModelData& m = s.sim->model;
    ModelDerivatives derivatives(m, BuildVariant::Full, m.DriverVars, m.ParamVars);
    StateVector dydx{};
    std::vector<StateVector> ys;
    for (const auto& v : s.states) {
        StateVector y{};
        for (int i = 1; i <= m.ModelDef.NumStates; ++i) y[i] = v[i];
        ys.push_back(y);
    }
    std::size_t j = 0;
    for (auto _ : state) {
        derivatives(s.times[j], ys[j], dydx);
        benchmark::DoNotOptimize(dydx);
        if (++j == ys.size()) j = 0;
    }
}
BENCHMARK(BM_StateDerivatives)->Name("Engine/StateDerivatives");

// One day of the integrator from states met in the run, with the drivers of that day.
void BM_IntegratorDay(benchmark::State& state) {
    if (!ExamplesPresent(state)) return;
    const Samples& s = ExampleSamples();
    const auto sim = LoadExample();
    ModelData& m = sim->model;
    DriverReader& reader = sim->driver;
    OpenDriverFile(reader, m.ModelDef, ExampleDrivers, m.ModelDef.NumDrivers, m.DriverVars, false);
    std::size_t j = 0;
    std::uint64_t evaluations = 0;
    std::uint64_t days = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double t = s.times[j];
        for (int i = 1; i <= m.ModelDef.NumStates; ++i) m.StateVars[i].Value = s.states[j][i];
        // The samples are in time order, so the reader only moves forward between them.
        if (j == 0) RewindDriverReader(reader);
        GetDriverValues(reader, m.ModelDef.NumDrivers, m.DriverVars, t);
        StateVector y{};
        for (int i = 1; i <= m.ModelDef.NumStates; ++i) y[i] = s.states[j][i];
        double h = 1.0;
        int nok = 0, nbad = 0;
        ModelDerivatives derivatives(m, BuildVariant::Full, m.DriverVars, m.ParamVars);
        CountingDerivatives counted(derivatives, evaluations);
        state.ResumeTiming();
        ODEIntegrator(y, m.ModelDef.NumStates, h, t, t + 1.0, 1e-8, 1e-6, 1.0, nok, nbad, counted, [&] {
            GetDriverValues(reader, m.ModelDef.NumDrivers, m.DriverVars, t);
            derivatives.LoadDrivers();
        });
        benchmark::DoNotOptimize(y);
        ++days;
        if (++j == s.states.size()) j = 0;
    }
    CloseDriverFile(reader);
    state.counters["evaluations_per_day"] = static_cast<double>(evaluations) / static_cast<double>(days);
}
BENCHMARK(BM_IntegratorDay)->Name("Engine/IntegratorDay");

void BM_TenYearRun(benchmark::State& state) {
    if (!ExamplesPresent(state)) return;
    const bool endOnly = state.range(0) == 0;
    const std::string output = OutputFile("fex-engine-bench-run.out");
    const std::uint64_t evaluations = ExampleEvaluations();
    for (auto _ : state) {
        if (RunExample(endOnly, output) != ExitCompleted) {
            state.SkipWithError("the example run failed");
            return;
        }
    }
    fs::remove(output);
    state.SetLabel(endOnly ? "one row at the end" : "daily rows");
    state.counters["evaluations"] = static_cast<double>(evaluations);
    state.counters["evaluations_per_day"] = static_cast<double>(evaluations) / RunDays;
}
BENCHMARK(BM_TenYearRun)->Name("Engine/TenYearRun")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Both ratios from the same measurements: the run without rows against the evaluations it
// made at their bare cost (goal: at most 1.2), and the share of the daily run spent on rows.
// The three measurements take turns and the least of each counts, so that a busy machine
// disturbs them alike.
void BM_RunCostBreakdown(benchmark::State& state) {
    if (!ExamplesPresent(state)) return;
    const std::string output = OutputFile("fex-engine-bench-breakdown.out");
    double runWithoutRows = 1e30, runWithRows = 1e30, bare = 1e30;
    const std::uint64_t evaluations = ExampleEvaluations();
    for (auto _ : state) {
        double start = CpuSeconds();
        RunExample(true, output);
        runWithoutRows = std::min(runWithoutRows, CpuSeconds() - start);

        start = CpuSeconds();
        RunExample(false, output);
        runWithRows = std::min(runWithRows, CpuSeconds() - start);

        bare = std::min(bare, TimeBareEvaluations(evaluations));
    }
    fs::remove(output);
    state.counters["run_without_rows_ms"] = runWithoutRows * 1e3;
    state.counters["run_with_rows_ms"] = runWithRows * 1e3;
    state.counters["bare_evaluation_ns"] = bare * 1e9;
    state.counters["evaluations"] = static_cast<double>(evaluations);
    state.counters["evaluations_per_day"] = static_cast<double>(evaluations) / RunDays;
    state.counters["run_vs_bare_evaluations"] = runWithoutRows / (static_cast<double>(evaluations) * bare);
    state.counters["output_share"] = (runWithRows - runWithoutRows) / runWithRows;
}
BENCHMARK(BM_RunCostBreakdown)->Name("Engine/RunCostBreakdown")->Iterations(7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
