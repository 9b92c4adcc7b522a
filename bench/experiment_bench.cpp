// Studies of the example forest through fexexp's member path: members per second of the
// ten-year run with the annual reset on one and on two threads and their ratio (goal:
// 2 threads at least 1.85 times 1 thread), and a 1000-member ensemble end to end, from the
// study file to the results folder. The MPI figures come from experiment_mpi_bench.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "studyrun/member_runner.h"
#include "studyrun/study_model.h"
#include "studyrun/study_runner.h"
#include "bench/experiment_bench_study.h"
#include "study/model_symbols.h"
#include "study/sample_designs.h"
#include "study/study_file.h"

namespace {

using namespace fex;
using namespace fex::experiment;
namespace fs = std::filesystem;

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr std::size_t Members = 40;

std::string ReadWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Wall-clock seconds of `Members` members; skips the benchmark if one failed.
double RunMembers(benchmark::State& state, const StudyModel& model, unsigned threads) {
    const auto points = study::ValuesAtProbabilities(model.Settings().parameters,
                                                     study::LatinHypercube(Members, model.Settings().parameters.size(), 1));
    LocalMemberRunner runner(model, threads);
    std::size_t failed = 0;
    const double start = WallSeconds();
    runner.Run(points, [&](std::size_t, MemberOutputs&& o) { failed += o.Failed() ? 1 : 0; });
    const double seconds = WallSeconds() - start;
    if (failed != 0) state.SkipWithError("a member failed");
    return seconds;
}

// The two thread counts take turns and the best of each counts, so that load from other
// programs disturbs both alike.
void BM_MembersPerSecond(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "fexexp_bench_scaling";
    fs::create_directories(folder);
    const auto settings = study::ReadStudyFile(WriteBenchStudy(folder, "ensemble", 1000), study::BuiltInModelSymbols());
    std::vector<std::string> warnings;
    const StudyModel model(settings, BuildVariant::Full, warnings);
    double one = 1e30, two = 1e30;
    for (auto _ : state) {
        one = std::min(one, RunMembers(state, model, 1));
        two = std::min(two, RunMembers(state, model, 2));
    }
    state.counters["members_per_s_1_thread"] = Members / one;
    state.counters["members_per_s_2_threads"] = Members / two;
    state.counters["scaling"] = one / two;
    fs::remove_all(folder);
}
BENCHMARK(BM_MembersPerSecond)->Name("Experiment/MembersPerSecond")->Iterations(2)->Unit(benchmark::kMillisecond);

// 1000 members on two threads, as `fexexp ensemble.toml --results DIR --threads 2` runs
// them: the record, the outputs over time of every member and the quantiles included.
void BM_Ensemble1000(benchmark::State& state) {
    const fs::path folder = fs::temp_directory_path() / "fexexp_bench_1000";
    double seconds = 0.0;
    std::size_t failed = 0;
    for (auto _ : state) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const std::string study = WriteBenchStudy(folder, "ensemble", 1000);
        StudyRequest request;
        request.studyFile = study;
        request.resultsFolder = (folder / "results").string();
        request.threads = 2;
        request.program = "fexexp";
        const double start = WallSeconds();
        const StudyOutcome outcome = RunStudy(request);
        seconds = WallSeconds() - start;
        // A member the model cannot run is part of the study's cost; only a study that
        // did not run is an error.
        if (outcome.status != StudyStatus::Completed && outcome.status != StudyStatus::MembersFailed) {
            std::string messages;
            for (const auto& m : outcome.messages) messages += m.text + '\n';
            state.SkipWithError(messages.c_str());
        }
        const std::string members = ReadWhole(folder / "results" / "members.csv");
        failed = 0;
        for (std::size_t at = members.find(",failed,"); at != std::string::npos; at = members.find(",failed,", at + 1))
            ++failed;
    }
    state.counters["failed_members"] = static_cast<double>(failed);
    state.counters["seconds"] = seconds;
    state.counters["members_per_s"] = 1000.0 / seconds;
    fs::remove_all(folder);
}
BENCHMARK(BM_Ensemble1000)->Name("Experiment/Ensemble1000")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
