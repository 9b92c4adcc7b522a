#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/simulation.h"
#include "equations/model_definitions.h"
#include "fileio/number_format.h"
#include "fileio/output_file.h"
#include "model/stypes.h"

namespace {

using namespace fex;

constexpr int RowsPerFile = 4096;  // the file starts afresh now and then so that /tmp does not fill up

std::vector<double> RowValues() {
    std::mt19937_64 random(3);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 12);
    std::vector<double> values(228);
    for (double& v : values) v = mantissa(random) * std::pow(10.0, exponent(random));
    return values;
}

// A model defined but not started up, its values drawn at random.
std::unique_ptr<Simulation> ModelWithValues() {
    auto sim = std::make_unique<Simulation>();
    ModelData& m = sim->model;
    ModelDefinitions(m);
    const std::vector<double> values = RowValues();
    std::size_t k = 0;
    for (int i = 1; i <= m.ModelDef.NumDrivers; ++i) m.DriverVars[i].Value = values[k++];
    for (int i = 1; i <= m.ModelDef.NumStates; ++i) m.StateVars[i].Value = values[k++];
    for (int i = m.ModelDef.NumStates + 1; i <= m.ModelDef.NumProcesses; ++i) m.ProcessVars[i].Value = values[k++];
    return sim;
}

void WriteRows(benchmark::State& state, const std::string& name) {
    const auto sim = ModelWithValues();
    OutputFile& file = sim->outputFile;
    ModelData& m = sim->model;
    const int ns = m.ModelDef.NumStates;
    const int np = m.ModelDef.NumProcesses;
    OpenOutputFile(file, m, name, ns, m.StateVars, true, m.ProcessVars, np);
    double time = 0;
    int rows = 0;
    for (auto _ : state) {
        WriteOutputRow(file, m, ns, m.StateVars, np, m.ProcessVars, time);
        time += 1;
        if (++rows == RowsPerFile) {
            state.PauseTiming();
            OpenOutputFile(file, m, name, ns, m.StateVars, true, m.ProcessVars, np);
            rows = 0;
            state.ResumeTiming();
        }
    }
    CloseOutputFile(file);
    state.SetItemsProcessed(state.iterations() * 229);
}

void BM_WriteOutputRow(benchmark::State& state) {
    const std::string name = "/tmp/fex-output-row-bench-" + std::to_string(getpid()) + ".out";
    WriteRows(state, name);
    std::remove(name.c_str());
}
BENCHMARK(BM_WriteOutputRow);

// The same rows into a device that keeps nothing: the formatting and the system call
// without the file system's share.
void BM_WriteOutputRowToNullDevice(benchmark::State& state) { WriteRows(state, "/dev/null"); }
BENCHMARK(BM_WriteOutputRowToNullDevice);

// The floor: the same 229 numbers rendered by to_chars alone, without fields or file.
void BM_ToCharsAlone(benchmark::State& state) {
    const std::vector<double> values = RowValues();
    std::vector<char> buffer(229 * 32);
    char* const end = buffer.data() + buffer.size();
    double time = 0;
    for (auto _ : state) {
        char* out = std::to_chars(buffer.data(), end, time, std::chars_format::scientific, 14).ptr;
        for (double v : values) out = std::to_chars(out, end, v, std::chars_format::scientific, 12).ptr;
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
        time += 1;
    }
    state.SetItemsProcessed(state.iterations() * 229);
}
BENCHMARK(BM_ToCharsAlone);

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// A daily decade's rows as a run writes them.
constexpr int DecadeRows = 3651;

double TimeRowWriter(const std::string& name) {
    const auto sim = ModelWithValues();
    ModelData& m = sim->model;
    const int ns = m.ModelDef.NumStates;
    const int np = m.ModelDef.NumProcesses;
    const double start = CpuSeconds();
    OpenOutputFile(sim->outputFile, m, name, ns, m.StateVars, true, m.ProcessVars, np);
    for (int r = 0; r < DecadeRows; ++r) WriteOutputRow(sim->outputFile, m, ns, m.StateVars, np, m.ProcessVars, r);
    CloseOutputFile(sim->outputFile);
    return CpuSeconds() - start;
}

// The floor of the row writer: the same fields rendered by the same functions into a
// 1 MiB buffer that goes to the file whenever it is full.
double TimeBlockWriter(const std::string& name) {
    const auto sim = ModelWithValues();
    const ModelData& m = sim->model;
    const int ns = m.ModelDef.NumStates;
    const int np = m.ModelDef.NumProcesses;
    constexpr std::size_t Block = 1 << 20;
    std::vector<char> buffer(Block + 300 * (MaxNumberChars + 1));
    const double start = CpuSeconds();
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    char* out = buffer.data();
    const auto flush = [&] {
        benchmark::DoNotOptimize(::write(fd, buffer.data(), static_cast<std::size_t>(out - buffer.data())));
        out = buffer.data();
    };
    for (int r = 0; r < DecadeRows; ++r) {
        out = WriteGeneralField(out, r, 15, 25, Align::Right);
        *out++ = ' ';
        for (int i = 1; i <= m.ModelDef.NumDrivers; ++i) {
            out = WriteScientificField(out, m.DriverVars[i].Value, 13, 25, Align::Right);
            *out++ = ' ';
        }
        for (int i = 1; i <= ns; ++i) {
            out = WriteScientificField(out, m.StateVars[i].Value, 13, 25, Align::Right);
            *out++ = ' ';
        }
        for (int i = ns + 1; i <= np; ++i) {
            out = WriteScientificField(out, m.ProcessVars[i].Value, 13, 25, Align::Right);
            *out++ = ' ';
        }
        *out++ = '\r';
        *out++ = '\n';
        if (static_cast<std::size_t>(out - buffer.data()) >= Block) flush();
    }
    flush();
    ::close(fd);
    return CpuSeconds() - start;
}

// The row writer's cost against its floor (goal: at most 1.05). Run it pinned to one
// processor (taskset -c N): the two sides take turns and the least of each counts.
void BM_RowsAgainstBlocks(benchmark::State& state) {
    const std::string name = "/tmp/fex-output-blocks-bench-" + std::to_string(getpid()) + ".out";
    double rows = 1e30, blocks = 1e30;
    for (auto _ : state) {
        rows = std::min(rows, TimeRowWriter(name));
        blocks = std::min(blocks, TimeBlockWriter(name));
    }
    std::remove(name.c_str());
    state.counters["rows_ms"] = rows * 1e3;
    state.counters["blocks_ms"] = blocks * 1e3;
    state.counters["rows_vs_blocks"] = rows / blocks;
}
BENCHMARK(BM_RowsAgainstBlocks)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
