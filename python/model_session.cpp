/*
 * Loads a model, checks its drivers and runs it in memory, handing back rows instead of an output
 * file. A session's own Simulation serves as a template: Prepared copies its model and applies the
 * settings to the copy, and Run takes that copy through PerformRun into a MemoryTable, then
 * flattens the table into a RunTable. Both ways of loading drivers end with DriverData set, and
 * copies share those rows through the pointer. Drivers given from memory must pass
 * DriverRowsProblem first.
 */
#include "python/model_session.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/row_destination.h"
#include "engine/run_controller.h"
#include "engine/run_preflight.h"
#include "fileio/output_columns.h"
#include "fileio/param_file.h"
#include "model/calculate.h"
#include "model/exceptions.h"

namespace fex::python {

namespace {

class SessionHost : public RunHost {
public:
    explicit SessionHost(std::stop_token stop) : stop_(std::move(stop)) {}
    bool Interactive() const override { return false; }
    bool StopRequested() const override { return stop_.stop_requested(); }

private:
    std::stop_token stop_;
};

// An estimate with some slack, given to MemoryTable: times 1 to 365 at output step 7 give 365 / 7
// + 2 = 54.1, so 54. A step of 0 makes the quotient infinite or NaN; such results, like negative
// ones and those from 1e7 up, give 0, which also keeps the conversion to size_t defined.
std::size_t ExpectedRows(const ModelData& m) {
    const TRunOptions& o = m.RunOptions;
    if (o.OutputEndOnly) return 1;
    const double rows = (m.StopTime - m.StartTime + 1.0) / o.OutputStep + 2.0;
    return rows > 0.0 && rows < 1e7 ? static_cast<std::size_t>(rows) : 0;
}

bool HasSymbol(const ModelData& m, TSymbolKind kind, const std::string& symbol) {
    try {
        FindSymbolIndex(m, kind, symbol);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

}  // namespace

ModelSession::ModelSession(const std::string& paramFile, const std::string& driverFile, BuildVariant variant)
    : sim_(std::make_unique<Simulation>()) {
    StartUp(*sim_);
    sim_->variant = variant;
    ReadParameters(paramFile);
    ModelData& m = sim_->model;
    m.DriverFileName = driverFile;
    std::shared_ptr<const DriverTable> table;
    if (const auto problem = ReadDriverTable(m, table)) throw ERunTimeError(*problem);
    m.DriverData = std::move(table);
}

ModelSession::ModelSession(const std::string& paramFile, std::shared_ptr<const DriverTable> drivers,
                           BuildVariant variant)
    : sim_(std::make_unique<Simulation>()) {
    StartUp(*sim_);
    sim_->variant = variant;
    ReadParameters(paramFile);
    SetDrivers(std::move(drivers));
}

// Copying the model copies the DriverData pointer, not its rows, so both sessions share one table.
// The rest of the Simulation starts fresh from StartUp.
ModelSession::ModelSession(const ModelSession& other) : sim_(std::make_unique<Simulation>()) {
    StartUp(*sim_);
    sim_->variant = other.sim_->variant;
    sim_->model = other.sim_->model;
}

void ModelSession::ReadParameters(const std::string& paramFile) {
    ModelData& m = sim_->model;
    m.ParamFileName = paramFile;
    ReadParamFile(m.ModelDef, m.ParamFileName, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual, m.StateVars,
                  m.ModelDef.NumStates);
}

// The check comes before any change, so a refused table leaves the session as it was. The file
// name is set along with the rows because the rows are used only while the two names agree; it is
// read before the pointer is moved away.
void ModelSession::SetDrivers(std::shared_ptr<const DriverTable> drivers) {
    ModelData& m = sim_->model;
    if (const auto problem = DriverRowsProblem(*drivers, m.ModelDef.NumDrivers)) throw std::invalid_argument(*problem);
    m.DriverFileName = drivers->fileName;
    m.DriverData = std::move(drivers);
}

std::vector<std::string> ModelSession::OutputSymbols() const {
    const ModelData& m = sim_->model;
    std::vector<std::string> symbols;
    for (const OutputColumn& c : OutputColumnsOf(m.ModelDef, m.DriverVars, m.StateVars, m.ProcessVars))
        symbols.push_back(c.symbol);
    return symbols;
}

std::unique_ptr<Simulation> ModelSession::Prepared(const RunSettings& settings,
                                                   std::vector<std::string>& warnings) const {
    auto sim = std::make_unique<Simulation>();
    sim->model = sim_->model;
    sim->variant = sim_->variant;
    // Both driver rows start as copies of DriverVars, so they carry the drivers' names and symbols
    // as well as their values.
    sim->driver.PrevRow = sim->model.DriverVars;
    sim->driver.NextRow = sim->model.DriverVars;
    for (std::string& warning : ApplyRunSettings(*sim, settings)) warnings.push_back(std::move(warning));
    return sim;
}

RunTable ModelSession::Run(const RunSettings& settings, const std::vector<std::string>& columns,
                           std::stop_token stop) const {
    RunTable result;
    auto sim = Prepared(settings, result.warnings);
    ModelData& m = sim->model;
    result.columns = columns.empty() ? OutputSymbols() : columns;
    for (const std::string& symbol : result.columns) CheckColumnSymbol(m, symbol);
    MemoryTable table(result.columns, ExpectedRows(m));
    // The simulation holds only a pointer, so the table must outlive PerformRun.
    sim->rows = &table;
    SessionHost host(stop);
    PerformRun(*sim, host);
    result.cancelled = stop.stop_requested();
    const std::size_t rows = table.RowCount();
    const std::size_t count = table.ColumnCount();
    result.times.resize(rows);
    result.values.resize(rows * count);
    for (std::size_t r = 0; r < rows; ++r) {
        result.times[r] = table.Time(r);
        for (std::size_t c = 0; c < count; ++c) result.values[r * count + c] = table.Value(r, c);
    }
    // Indexed like the states, from 1: three states give four entries, with slot 0 left at 0. max
    // stops a negative count from turning into a huge size.
    result.finalStates.assign(static_cast<std::size_t>(std::max(0, m.ModelDef.NumStates)) + 1, 0.0);
    for (int i = 1; i <= m.ModelDef.NumStates; ++i) result.finalStates[static_cast<std::size_t>(i)] = m.StateVars[i].Value;
    return result;
}

void ModelSession::SaveParameters(const std::string& fileName) const {
    const ModelData& m = sim_->model;
    WriteParamFile(m.ModelDef, fileName, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual, m.StateVars,
                   m.ModelDef.NumStates);
}

std::optional<std::string> DriverRowsProblem(const DriverTable& table, int driverCount) {
    if (table.driverCount != driverCount) {
        return "the drivers have " + std::to_string(table.driverCount) + " columns after the time; the model has " +
               std::to_string(driverCount) + " drivers";
    }
    if (table.RowCount() == 0) return std::string("the drivers have no rows");
    // Without this test, Row(r) below could point past the end of values.
    if (table.values.size() != table.RowCount() * static_cast<std::size_t>(table.driverCount)) {
        return std::string("the drivers' values do not fill their rows");
    }
    // Messages count rows from 0 and driver columns from 1. Times 1, -5, 10 pass as 1, 5, 10, and
    // equal times pass too, while 1, -5, 3 fails at row 2.
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        if (!std::isfinite(table.times[r])) return "driver row " + std::to_string(r) + ": the time is not finite";
        const double* row = table.Row(r);
        for (int i = 0; i < table.driverCount; ++i) {
            if (!std::isfinite(row[i])) {
                return "driver row " + std::to_string(r) + ", column " + std::to_string(i + 1) + ": not finite";
            }
        }
        // Time and values must all be zero: a row at time 0 with one nonzero driver passes.
        if (table.times[r] == 0.0 && std::all_of(row, row + table.driverCount, [](double v) { return v == 0.0; })) {
            return "driver row " + std::to_string(r) + " is all zeros, which a driver file reads as its end";
        }
        // A negative time asks for a ramp to that time: the order is of the absolute values.
        if (r > 0 && std::fabs(table.times[r]) < std::fabs(table.times[r - 1])) {
            return "driver row " + std::to_string(r) + ": the times go backwards";
        }
    }
    return std::nullopt;
}

// A symbol that only a parameter has is refused here, even though the model knows it.
void CheckColumnSymbol(const ModelData& m, const std::string& symbol) {
    if (HasSymbol(m, skState, symbol) || HasSymbol(m, skDriver, symbol) || HasSymbol(m, skProcess, symbol)) return;
    throw UnknownSymbol("no state, driver or process has the symbol \"" + symbol + "\"");
}

}  // namespace fex::python
