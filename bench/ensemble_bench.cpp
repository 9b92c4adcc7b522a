// Many runs of the example at once: 100 members of the ten-year run with the annual reset,
// each with parameter values of its own and 10 columns kept in memory. Figures: members per
// second on one and on two threads and their ratio (`scaling`), the cost of a run into
// memory against the evaluations it makes at their bare cost, and the memory a member
// holds beyond its kept columns.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/counting_derivatives.h"
#include "engine/ensemble.h"
#include "engine/integrator.h"
#include "engine/row_destination.h"
#include "engine/run_controller.h"
#include "engine/run_preflight.h"
#include "engine/simulation.h"
#include "engine/state_derivatives.h"
#include "equations/process_equations.h"
#include "fileio/driver_file.h"
#include "fileio/param_file.h"
#include "model/calculate.h"
#include "model/stypes.h"

namespace {

using namespace fex;
namespace fs = std::filesystem;

constexpr int YearDays = 365;
constexpr int RunDays = 10 * YearDays;
constexpr int Members = 100;

fs::path ExampleFile(const char* name) { return fs::path(__FILE__).parent_path().parent_path() / "examples" / name; }
const std::string ExamplePar = ExampleFile("temperate-deciduous.par").string();
const std::string ExampleDrivers = ExampleFile("temperate-deciduous.drr").string();

const std::vector<std::string> Columns = {"Cf", "Csw", "Chw", "Cr", "Cl", "Cs", "Ch", "Ws", "NPP", "NEP"};

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool ExamplesPresent(benchmark::State& state) {
    if (fs::exists(ExamplePar) && fs::exists(ExampleDrivers)) return true;
    state.SkipWithError("examples/temperate-deciduous.par and .drr are missing");
    return false;
}

// The example as fexrun sets it up for its ten-year run with the annual reset.
const ModelData& ExampleSetup() {
    static const ModelData base = [] {
        auto sim = std::make_unique<Simulation>();
        StartUp(*sim);
        ModelData& m = sim->model;
        ReadParamFile(m.ModelDef, ExamplePar, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual, m.StateVars,
                      m.ModelDef.NumStates);
        m.DriverFileName = ExampleDrivers;
        m.StartTime = 1;
        m.StopTime = RunDays;
        m.RunOptions.NormalRun = false;
        m.RunOptions.ResetStates = true;
        m.RunOptions.ResetStatesEvery = YearDays;
        return m;
    }();
    return base;
}

// Each member moves three parameters of the example a little: latitude, the foliage's
// interception and the canopy's albedo.
const std::vector<std::string> Varied = {"Deltad", "bIf", "alphaT"};

std::vector<EnsembleMember> MakeMembers() {
    const ModelData& base = ExampleSetup();
    const auto value = [&](const char* symbol) { return base.ParamVars[FindSymbolIndex(base, skParam, symbol)].Value; };
    std::vector<EnsembleMember> members(Members);
    for (int k = 0; k < Members; ++k) {
        const double f = (k - Members / 2) / static_cast<double>(Members);  // -0.5 .. 0.49
        members[static_cast<std::size_t>(k)].params = {value("Deltad") + 2.0 * f, value("bIf") * (1.0 + 0.1 * f),
                                                       value("alphaT") * (1.0 - 0.1 * f)};
    }
    return members;
}

// Wall-clock seconds of the whole ensemble; skips the benchmark if a member failed.
double RunAll(benchmark::State& state, unsigned threads) {
    static const std::vector<EnsembleMember> members = MakeMembers();
    EnsembleOptions options;
    options.threads = threads;
    const double start = WallSeconds();
    static const EnsembleLayout layout(ExampleSetup(), Varied);
    const auto results = RunEnsemble(ExampleSetup(), BuildVariant::Full, layout, members, Columns, options);
    const double seconds = WallSeconds() - start;
    for (const MemberResult& r : results) {
        if (r.status != MemberStatus::Completed) state.SkipWithError(("a member failed: " + r.error).c_str());
        benchmark::DoNotOptimize(r.table.RowCount());
    }
    return seconds;
}

// Members per second on one thread and on two, and their ratio. With more iterations the
// two thread counts take turns and the best of each counts, so that load from other
// programs disturbs both alike; one ensemble of 100 ten-year runs takes a while.
void BM_Scaling(benchmark::State& state) {
    if (!ExamplesPresent(state)) return;
    double one = 1e30, two = 1e30;
    for (auto _ : state) {
        one = std::min(one, RunAll(state, 1));
        two = std::min(two, RunAll(state, 2));
    }
    state.counters["members_per_s_1_thread"] = Members / one;
    state.counters["members_per_s_2_threads"] = Members / two;
    state.counters["scaling"] = one / two;
}
BENCHMARK(BM_Scaling)->Name("Ensemble/Scaling")->Iterations(1)->Unit(benchmark::kMillisecond);

// States and drivers met along the run (every ninth day) for the bare evaluations, and the
// number of evaluations the run makes (counted in this program's own system callable, its
// days taken one by one as the run takes them).
struct RunProfile {
    std::vector<std::vector<double>> drivers, states;
    std::vector<double> times;
    double params[MaxParams + 1] = {};
    bool hold[MaxStates + 1] = {};
    std::uint64_t evaluations = 0;
};

const RunProfile& Profile() {
    static const RunProfile profile = [] {
        RunProfile p;
        auto sim = std::make_unique<Simulation>();
        sim->model = ExampleSetup();
        ModelData& m = sim->model;
        for (int i = 1; i <= m.ModelDef.NumParams; ++i) p.params[i] = m.ParamVars[i].Value;
        const EquationSettings settings = SettingsOf(m.RunOptions);
        OpenDriverFile(sim->driver, m.ModelDef, m.DriverFileName, m.ModelDef.NumDrivers, m.DriverVars, false);
        RewindDriverReader(sim->driver);
        m.SavedStates = m.StateVars;
        GetDriverValues(sim->driver, m.ModelDef.NumDrivers, m.DriverVars, m.StartTime);
        ProcessEquations(m.DriverVars, m.ParamVars, m.StateVars, m.StartTime, m.StartTime, m.ProcessVars, false,
                         settings, BuildVariant::Full);
        p.evaluations = 1;
        double h = 1.0;
        int day = 0;
        for (double t = m.StartTime; m.StopTime + 1.0 > t; t += 1.0) {
            StateVector y{};
            for (int i = 1; i <= m.ModelDef.NumStates; ++i) y[i] = m.StateVars[i].Value;
            ModelDerivatives derivatives(m, BuildVariant::Full, m.DriverVars, m.ParamVars);
            CountingDerivatives counted(derivatives, p.evaluations);
            int nok = 0, nbad = 0;
            ODEIntegrator(y, m.ModelDef.NumStates, h, t, t + 1.0, 1e-8, 1e-6, 1.0, nok, nbad, counted, [&] {
                GetDriverValues(sim->driver, m.ModelDef.NumDrivers, m.DriverVars, t);
                derivatives.LoadDrivers();
            });
            for (int i = 1; i <= m.ModelDef.NumStates; ++i) m.StateVars[i].Value = y[i];
            ++p.evaluations;
            ProcessEquations(m.DriverVars, m.ParamVars, m.StateVars, t, t, m.ProcessVars, true, settings,
                             BuildVariant::Full);
            if (++day % 9 == 0) {
                std::vector<double> d(MaxDrivers + 1), s(MaxStates + 1);
                for (int i = 1; i <= m.ModelDef.NumDrivers; ++i) d[i] = m.DriverVars[i].Value;
                for (int i = 1; i <= m.ModelDef.NumStates; ++i) s[i] = m.StateVars[i].Value;
                p.drivers.push_back(d);
                p.states.push_back(s);
                p.times.push_back(t);
            }
            if (static_cast<std::int64_t>(t) % YearDays == 0) ResetSelectedStates(m);
        }
        CloseDriverFile(sim->driver);
        return p;
    }();
    return profile;
}

double BareEvaluationSeconds(std::uint64_t count) {
    const RunProfile& p = Profile();
    auto drivers = p.drivers;
    auto states = p.states;
    const EquationSettings settings;
    double processes[MaxProcesses + 1] = {};
    const double start = CpuSeconds();
    for (std::uint64_t k = 0; k < count; ++k) {
        const std::size_t j = k % states.size();
        EvaluateModelActive(BuildVariant::Full, drivers[j].data(), p.params, states[j].data(), p.hold, p.times[j],
                            processes, false, settings);
        benchmark::DoNotOptimize(processes);
    }
    return (CpuSeconds() - start) / static_cast<double>(count);
}

// A member as the ensemble makes it: a copy of the example's setup whose rows go to `table`.
std::unique_ptr<Simulation> MemberSimulation(MemoryTable& table) {
    auto sim = std::make_unique<Simulation>();
    sim->model = ExampleSetup();
    sim->driver.PrevRow = sim->model.DriverVars;
    sim->driver.NextRow = sim->model.DriverVars;
    sim->rows = &table;
    return sim;
}

// One member's run into memory, the way the ensemble makes it, on this thread.
double MemberRunSeconds() {
    MemoryTable table(Columns, RunDays + 2);
    const auto sim = MemberSimulation(table);
    struct Host : RunHost {
        bool Interactive() const override { return false; }
    } host;
    const double start = CpuSeconds();
    PerformRun(*sim, host);
    return CpuSeconds() - start;
}

// Goal: at most 1.05. The measurements take turns and the least of each counts.
void BM_MemoryRunVsBareEvaluations(benchmark::State& state) {
    if (!ExamplesPresent(state)) return;
    const std::uint64_t evaluations = Profile().evaluations;
    double run = 1e30, bare = 1e30;
    for (auto _ : state) {
        run = std::min(run, MemberRunSeconds());
        bare = std::min(bare, BareEvaluationSeconds(evaluations));
    }
    state.counters["run_ms"] = run * 1e3;
    state.counters["bare_evaluation_ns"] = bare * 1e9;
    state.counters["evaluations"] = static_cast<double>(evaluations);
    state.counters["run_vs_bare_evaluations"] = run / (static_cast<double>(evaluations) * bare);
}
BENCHMARK(BM_MemoryRunVsBareEvaluations)
    ->Name("Ensemble/MemoryRunVsBareEvaluations")
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

// Large blocks come from mmap and are not in uordblks.
std::size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The heap a member holds at the height of its run (its simulation with the model's texts,
// the driver reader, the run's scratch), less its kept columns; measured on one member at a
// time, at every step of its run.
void BM_MemoryPerMember(benchmark::State& state) {
    if (!ExamplesPresent(state)) return;
    ExampleSetup();  // the shared base is not the member's
    std::size_t peak = 0, columns = 0, before = 0;
    for (auto _ : state) {
        before = HeapInUse();
        struct Host : RunHost {
            bool Interactive() const override { return false; }
            void ProcessMessages() override { peak = std::max(peak, HeapInUse()); }
            std::size_t peak = 0;
        } host;
        {
            MemoryTable table(Columns, RunDays + 2);
            const auto sim = MemberSimulation(table);
            PerformRun(*sim, host);
            columns = table.HeldBytes();
        }
        peak = host.peak;
    }
    const double beyond = static_cast<double>(peak - before) - static_cast<double>(columns);
    state.counters["kept_columns_kB"] = static_cast<double>(columns) / 1024.0;
    state.counters["per_member_beyond_columns_kB"] = beyond / 1024.0;
    state.counters["simulation_object_kB"] = static_cast<double>(sizeof(Simulation)) / 1024.0;
}
BENCHMARK(BM_MemoryPerMember)->Name("Ensemble/MemoryPerMember")->Iterations(1);

// A study member's fixed cost: the time of a 2-day member over that of a 10-year one, both
// run one at a time as a study runs them (the base model set up once, each member a copy
// of it). With argument 1 the base holds the driver rows read once, as a study's does;
// with 0 every member reads the driver file itself. The two lengths take turns and the
// best of each counts.
void BM_MemberFixedCost(benchmark::State& state) {
    if (!ExamplesPresent(state)) return;
    ModelData base = ExampleSetup();
    if (state.range(0) != 0) {
        std::shared_ptr<const DriverTable> table;
        if (ReadDriverTable(base, table)) state.SkipWithError("the example's driver file cannot be run");
        base.DriverData = table;
    }
    const auto memberSeconds = [&](int days, int count) {
        ModelData m = base;
        m.StopTime = days;
        const std::vector<EnsembleMember> members(static_cast<std::size_t>(count));
        EnsembleOptions options;
        options.threads = 1;
        const double start = WallSeconds();
        const auto results = RunEnsemble(m, BuildVariant::Full, EnsembleLayout(), members, Columns, options);
        const double seconds = (WallSeconds() - start) / count;
        for (const MemberResult& r : results) {
            if (r.status != MemberStatus::Completed) state.SkipWithError(("a member failed: " + r.error).c_str());
        }
        return seconds;
    };
    double shortest = 1e30, longest = 1e30;
    for (auto _ : state) {
        shortest = std::min(shortest, memberSeconds(2, 200));
        longest = std::min(longest, memberSeconds(RunDays, 4));
    }
    state.counters["two_day_ms"] = shortest * 1e3;
    state.counters["ten_year_ms"] = longest * 1e3;
    state.counters["fixed_cost"] = shortest / longest;
}
BENCHMARK(BM_MemberFixedCost)->Name("Ensemble/MemberFixedCost")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
