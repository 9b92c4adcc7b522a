#include <benchmark/benchmark.h>

#include <cmath>

#include "study/chain_diagnostics.h"
#include "study/random_stream.h"

// The cost of one convergence check of a posterior sampling: the diagnostics of one
// parameter over 8 chains of `range` draws each (the second half of the chains).
static void BM_DiagnoseChains(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    fex::study::RandomStream random(1);
    fex::study::ChainDraws chains(8);
    for (auto& c : chains) {
        double x = 0.0;
        for (std::size_t t = 0; t < n; ++t) {
            x = 0.7 * x + random.Normal();
            c.push_back(x);
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(fex::study::DiagnoseChains(chains));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * 8 * n));
}
BENCHMARK(BM_DiagnoseChains)->Arg(500)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
