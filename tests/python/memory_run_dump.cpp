// The example's run in memory through the core alone, as a program that embeds it would
// make it, written as raw doubles for the Python tests to compare bit for bit:
//   memory_run_dump PAR DRR OUT full|b START STOP RESET
// OUT holds the row count and the column count (two little-endian uint64), the times,
// then the rows' values, row after row, in the output file's column order.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/row_destination.h"
#include "engine/run_controller.h"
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
    if (argc != 8) {
        std::fprintf(stderr, "usage: memory_run_dump PAR DRR OUT full|b START STOP RESET\n");
        return 2;
    }
    try {
        auto sim = std::make_unique<fex::Simulation>();
        fex::StartUp(*sim);
        sim->variant = std::string(argv[4]) == "b" ? fex::BuildVariant::WithoutPsTemperatureFactor : fex::BuildVariant::Full;
        fex::ModelData& m = sim->model;
        m.ParamFileName = argv[1];
        m.DriverFileName = argv[2];
        fex::ReadParamFile(m.ModelDef, m.ParamFileName, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual,
                           m.StateVars, m.ModelDef.NumStates);
        fex::RunSettings settings;
        settings.start = std::stoll(argv[5]);
        settings.stop = std::stoll(argv[6]);
        settings.resetStates = std::stoll(argv[7]);
        fex::ApplyRunSettings(*sim, settings);
        std::vector<std::string> symbols;
        for (const auto& c : fex::OutputColumnsOf(m.ModelDef, m.DriverVars, m.StateVars, m.ProcessVars))
            symbols.push_back(c.symbol);
        fex::MemoryTable table(symbols);
        sim->rows = &table;
        QuietHost host;
        fex::PerformRun(*sim, host);
        std::FILE* out = std::fopen(argv[3], "wb");
        if (out == nullptr) return 1;
        const std::uint64_t shape[2] = {table.RowCount(), table.ColumnCount()};
        std::fwrite(shape, sizeof shape, 1, out);
        for (std::size_t r = 0; r < table.RowCount(); ++r) {
            const double t = table.Time(r);
            std::fwrite(&t, sizeof t, 1, out);
        }
        for (std::size_t r = 0; r < table.RowCount(); ++r) {
            for (std::size_t c = 0; c < table.ColumnCount(); ++c) {
                const double v = table.Value(r, c);
                std::fwrite(&v, sizeof v, 1, out);
            }
        }
        return std::fclose(out) == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "memory_run_dump: %s\n", e.what());
        return 1;
    }
}
