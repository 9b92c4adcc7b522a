#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "model/stypes.h"

namespace fex {

// Checks made before a run opens its output file for writing, so that a run that cannot
// start leaves an existing output file exactly as it was. All judge `model`'s file names
// (ParamFileName, DriverFileName, OutputFileName), RunOptions and the run's times.

// Why the output file cannot be written without destroying an input: it is the parameter
// or the driver file under another name (another spelling, a symbolic or hard link).
std::optional<std::string> OutputOverwritesInputProblem(const ModelData& model);

// Why the run cannot start: the output file is an input, or no data file; the integrator
// step does not move the time on; the driver file cannot be read, has no data (empty,
// header lines only, an all-zero first row), too few columns, a bad number or times that
// go backwards. A run whose rows go elsewhere than its output file (`writesOutputFile`
// false) is not judged on that file.
std::optional<std::string> RunStartProblem(const ModelData& model, bool writesOutputFile = true);

// As above; when the run can start, `table` holds the driver rows it reads: the model's
// DriverData where the model shares a table (see SharesDriverTable), which is then not
// judged again, else the rows the check read from the driver file.
std::optional<std::string> RunStartProblem(const ModelData& model, bool writesOutputFile,
                                           std::shared_ptr<const DriverTable>& table);

// Whether the model's DriverData is the table of its DriverFileName for its drivers.
bool SharesDriverTable(const ModelData& model);

// The driver file judged as RunStartProblem judges it; when it can be run, `table` holds
// its rows, for models to share through DriverData.
std::optional<std::string> ReadDriverTable(const ModelData& model, std::shared_ptr<const DriverTable>& table);

// Bytes the output file may grow to in this run: every output time written.
double EstimatedOutputBytes(const ModelData& model);

// The question or refusal when the output would not fit in the free space of its disk
// (with the estimate in it); none when it fits or the free space is unknown.
std::optional<std::string> OutputSpaceProblem(const ModelData& model);

// Lengths such as "12.8 TB" for the messages above.
std::string ByteSizeText(double bytes);

// A floating-point fault of an evaluation, or a step the integrator could not make, with
// the time of the step on a line of its own under its message; other errors as they are.
std::exception_ptr WithStepTime(std::exception_ptr error, double time);

}  // namespace fex
