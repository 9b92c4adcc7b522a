// The example's ten-year run with the annual reset into memory, all of the output file's
// columns kept, as a C++ program embedding the core makes it: the parameter file and the
// driver rows read once, each run on a copy of the model. Prints the best wall seconds of
// one run over RUNS runs, for python_module_bench.py to set against the Python module.
//   memory_run_seconds PAR DRR RUNS
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/row_destination.h"
#include "engine/run_controller.h"
#include "engine/run_preflight.h"
#include "engine/run_settings.h"
#include "engine/simulation.h"
#include "fileio/output_columns.h"
#include "fileio/param_file.h"

namespace {

class QuietHost : public fex::RunHost {
public:
    bool Interactive() const override { return false; }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: memory_run_seconds PAR DRR RUNS\n");
        return 2;
    }
    auto base = std::make_unique<fex::Simulation>();
    fex::StartUp(*base);
    fex::ModelData& m = base->model;
    m.ParamFileName = argv[1];
    m.DriverFileName = argv[2];
    fex::ReadParamFile(m.ModelDef, m.ParamFileName, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual, m.StateVars,
                       m.ModelDef.NumStates);
    std::shared_ptr<const fex::DriverTable> table;
    if (const auto problem = fex::ReadDriverTable(m, table)) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }
    m.DriverData = table;
    std::vector<std::string> symbols;
    for (const auto& c : fex::OutputColumnsOf(m.ModelDef, m.DriverVars, m.StateVars, m.ProcessVars))
        symbols.push_back(c.symbol);
    fex::RunSettings settings;
    settings.start = 1;
    settings.stop = 3650;
    settings.resetStates = 365;
    double best = 1e30;
    const int runs = std::max(1, std::stoi(argv[3]));
    for (int k = 0; k < runs; ++k) {
        const auto start = std::chrono::steady_clock::now();
        auto sim = std::make_unique<fex::Simulation>();
        sim->model = m;
        sim->driver.PrevRow = m.DriverVars;
        sim->driver.NextRow = m.DriverVars;
        fex::ApplyRunSettings(*sim, settings);
        fex::MemoryTable rows(symbols, 3652);
        sim->rows = &rows;
        QuietHost host;
        fex::PerformRun(*sim, host);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%.6f\n", best);
    return 0;
}
