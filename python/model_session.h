#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/run_settings.h"
#include "engine/simulation.h"
#include "equations/process_equations.h"
#include "model/driver_table.h"
#include "model/stypes.h"

namespace fex::python {

// What the file name of a model whose drivers came from memory reads.
inline constexpr const char* DriversInMemory = "(drivers given as an array)";

// The rows of one run at full precision, as fexrun writes them to its file.
struct RunTable {
    std::vector<std::string> columns;
    std::vector<double> times;
    std::vector<double> values;  // row after row, one value per column
    std::vector<double> finalStates;  // by state index from 1; slot 0 unused
    std::vector<std::string> warnings;
    bool cancelled = false;
};

// A model read from its parameter file, with its driver rows read once and shared by all
// its runs. Each run starts from a copy, so that its options and its states' course leave
// the session as it was.
class ModelSession {
public:
    // Raises the file layer's errors for a parameter file that cannot be read, and
    // Exception with the run's refusal for a driver file that cannot be run.
    ModelSession(const std::string& paramFile, const std::string& driverFile, BuildVariant variant);
    ModelSession(const std::string& paramFile, std::shared_ptr<const DriverTable> drivers, BuildVariant variant);
    ModelSession(const ModelSession& other);
    ModelSession& operator=(const ModelSession&) = delete;

    ModelData& Model() { return sim_->model; }
    const ModelData& Model() const { return sim_->model; }
    BuildVariant Variant() const { return sim_->variant; }
    const DriverTable& Drivers() const { return *sim_->model.DriverData; }
    // Rows checked as a driver file's rows are (at least one, times in order, finite).
    void SetDrivers(std::shared_ptr<const DriverTable> drivers);

    // The symbols of the output file's columns after its time, in its order.
    std::vector<std::string> OutputSymbols() const;

    // A copy of the model set up for a run with `settings` as fexrun sets it up.
    std::unique_ptr<Simulation> Prepared(const RunSettings& settings, std::vector<std::string>& warnings) const;

    // One run keeping `columns` (all of the output file's when empty). The run's errors
    // are raised; a stop request ends it and marks the table cancelled.
    RunTable Run(const RunSettings& settings, const std::vector<std::string>& columns, std::stop_token stop) const;

    void SaveParameters(const std::string& fileName) const;

private:
    void ReadParameters(const std::string& paramFile);

    std::unique_ptr<Simulation> sim_;
};

// Why a table of rows cannot drive a run; none when it can.
std::optional<std::string> DriverRowsProblem(const DriverTable& table, int driverCount);

// A symbol the model has not, or not of the kind asked for (Python's KeyError).
class UnknownSymbol : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Raises UnknownSymbol naming the symbol when no state, driver or process has it (the
// kinds a run's kept columns are looked up in).
void CheckColumnSymbol(const ModelData& model, const std::string& symbol);

}  // namespace fex::python
