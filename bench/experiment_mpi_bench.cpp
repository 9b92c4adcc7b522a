// fexexp's members on MPI ranks; run under mpirun with 3 ranks (rank 0 hands out the
// members, 2 run them):
//   mpirun --oversubscribe -np 3 build/bench/experiment_mpi_bench
// Figures: members per second of the example's ten-year run on the worker ranks, the
// scheduling overhead per member: a one-day run through the ranks, one worker at a time,
// against the same members on one thread of rank 0 (goal: under 1 ms), and the counter
// `ranks_over_threads`: a batch of two-year members on the two worker ranks against the
// same batch on two threads of rank 0, taking turns (goal: at least 0.95 with the job
// pinned to two processors, where rank 0 and mpirun compete with the members):
//   taskset -c 0,1 mpirun --oversubscribe --bind-to none -np 3 build/bench/experiment_mpi_bench
#include <benchmark/benchmark.h>
#include <mpi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "studyrun/member_runner.h"
#include "studyrun/mpi_member_runner.h"
#include "studyrun/study_model.h"
#include "bench/experiment_bench_study.h"
#include "study/model_symbols.h"
#include "study/parameter_distribution.h"
#include "study/sample_designs.h"
#include "study/study_file.h"

namespace {

using namespace fex;
using namespace fex::experiment;
namespace fs = std::filesystem;

double WallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double TimeMembers(MemberRunner& runner, const study::PointSet& points) {
    std::size_t failed = 0;
    const double start = WallSeconds();
    runner.Run(points, [&](std::size_t, MemberOutputs&& o) { failed += o.Failed() ? 1 : 0; });
    const double seconds = WallSeconds() - start;
    if (failed != 0) std::fprintf(stderr, "%zu members failed\n", failed);
    return seconds;
}

constexpr std::size_t kRatioMembers = 60;

// The two paths take turns and the best turn of each counts, so that the load of other
// programs disturbs both alike.
void RanksOverThreads(benchmark::State& state, const StudyModel& model, MemberRunner& ranks,
                      const study::PointSet& points) {
    LocalMemberRunner threads(model, 2);
    double viaRanks = 1e30, viaThreads = 1e30, rankZeroShare = 0.0;
    for (auto _ : state) {
        const double cpu = CpuSeconds();
        const double seconds = TimeMembers(ranks, points);
        rankZeroShare = std::max(rankZeroShare, (CpuSeconds() - cpu) / seconds);
        viaRanks = std::min(viaRanks, seconds);
        viaThreads = std::min(viaThreads, TimeMembers(threads, points));
    }
    // Of one processor, while rank 0 hands out the members: what it takes from the workers.
    state.counters["rank0_cpu_share"] = rankZeroShare;
    state.counters["ranks_over_threads"] = viaThreads / viaRanks;
    state.counters["members_per_s_ranks"] = kRatioMembers / viaRanks;
    state.counters["members_per_s_2_threads"] = kRatioMembers / viaThreads;
}

}  // namespace

int main(int argc, char** argv) {
    MPI_Init(&argc, &argv);
    int rank = 0, ranks = 1;
    MPI_Comm_rank(MPI_COMM_WORLD, &rank);
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);
    if (ranks < 2) {
        std::fprintf(stderr, "run under mpirun with at least 2 ranks\n");
        MPI_Finalize();
        return 2;
    }
    const fs::path folder = fs::temp_directory_path() / ("fexexp_mpi_bench_" + std::to_string(rank));
    fs::create_directories(folder);
    {
        const auto settings =
            study::ReadStudyFile(WriteBenchStudy(folder, "ensemble", 1, 730), study::BuiltInModelSymbols());
        std::vector<std::string> warnings;
        const StudyModel model(settings, BuildVariant::Full, warnings);
        if (rank != 0) {
            ServeMembers(model);
        } else {
            const auto points = study::ValuesAtProbabilities(
                settings.parameters, study::LatinHypercube(kRatioMembers, settings.parameters.size(), 1));
            MpiMemberRunner runner(ranks);
            benchmark::RegisterBenchmark("Experiment/RanksOverThreads", [&](benchmark::State& state) {
                RanksOverThreads(state, model, runner, points);
            })->Iterations(3)->Unit(benchmark::kSecond);
            benchmark::Initialize(&argc, argv);
            benchmark::RunSpecifiedBenchmarks();
            benchmark::Shutdown();
        }
    }
    struct Phase {
        int stopDay;
        std::size_t members;
    };
    const Phase phases[] = {{3650, 40}, {2, 400}};
    double tenYearSeconds = 0.0;
    for (int p = 0; p < 2; ++p) {
        const auto settings = study::ReadStudyFile(WriteBenchStudy(folder, "ensemble", 1, phases[p].stopDay),
                                                   study::BuiltInModelSymbols());
        std::vector<std::string> warnings;
        const StudyModel model(settings, BuildVariant::Full, warnings);
        if (rank != 0) {
            ServeMembers(model);
            continue;
        }
        const auto points = study::ValuesAtProbabilities(
            settings.parameters, study::LatinHypercube(phases[p].members, settings.parameters.size(), 1));
        if (p == 0) {
            MpiMemberRunner runner(ranks);
            tenYearSeconds = TimeMembers(runner, points);
            continue;
        }
        // One member at a time, as calibrate asks for them, so that nothing hides the round
        // trip; the two paths take turns member by member and the medians count, so that
        // the load of other programs disturbs both alike.
        std::vector<double> viaMpi, local;
        {
            MpiMemberRunner runner(ranks);
            LocalMemberRunner thread(model, 1);
            for (const auto& x : points) {
                viaMpi.push_back(TimeMembers(runner, {x}));
                local.push_back(TimeMembers(thread, {x}));
            }
        }
        const auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        std::printf("ten-year members per second on %d worker ranks: %.3f\n", ranks - 1,
                    static_cast<double>(phases[0].members) / tenYearSeconds);
        std::printf("one-day member (median): %.3f ms through MPI, %.3f ms on one local thread\n",
                    1e3 * median(viaMpi), 1e3 * median(local));
        std::printf("MPI scheduling overhead per member: %.3f ms\n", 1e3 * (median(viaMpi) - median(local)));
    }
    fs::remove_all(folder);
    MPI_Finalize();
    return 0;
}
