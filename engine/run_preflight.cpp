/*
 * Judges before a run whether it can start and whether its output is likely to fit on the disk,
 * giving each problem back as message text. The start check goes from the output file to the time
 * step and then to the driver file, and stops at the first problem. Judging the driver file means
 * reading all its data, so the rows are kept in a table that the run and other models can use
 * instead of reading them again. The space check stands apart and compares an estimate of the
 * output with the free space. Errors raised during a step can have the step's time added to their
 * message.
 */
#include "engine/run_preflight.h"

#include <sys/statvfs.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "fileio/file_identity.h"
#include "fileio/file_location.h"
#include "fileio/number_format.h"
#include "fileio/text_reader.h"
#include "model/exceptions.h"
#include "model/stypes.h"

namespace fex {
namespace {

constexpr const char* NotStarted = " Run not started.";

// The file name goes on a line of its own; DriverDataProblem takes a line break in a message as
// the sign that the location is already there.
std::string DriverFileMessage(const ModelData& m, const std::string& text) {
    return text + NotStarted + '\n' + "Driver file " + m.DriverFileName;
}

// The driver file read as a run reads it, to the end of its data, into `table`.
std::optional<std::string> DriverDataProblem(const ModelData& m, DriverTable& table) {
    const std::string& name = m.DriverFileName;
    table.fileName = name;
    // Has to be clamped exactly as in SharesDriverTable, which compares the two counts to decide
    // whether a table fits a model.
    table.driverCount = std::clamp(m.ModelDef.NumDrivers, 0, MaxDrivers);
    // The clamp also keeps the reads below within numbers, which has room for a time and
    // MaxDrivers values.
    const int count = std::clamp(m.ModelDef.NumDrivers, 0, MaxDrivers);
    std::error_code ec;
    // A symbolic link whose target is gone is not reported as missing here; it goes on to
    // TextReader.
    if (!std::filesystem::exists(name, ec) && !std::filesystem::is_symlink(name, ec)) {
        return DriverFileMessage(m, "Cannot read driver file. File does not exist.");
    }
    try {
        TextReader reader(name);
        if (reader.AtEnd()) return DriverFileMessage(m, "The driver file is empty.");
        try {
            reader.SkipHeaderLine(MaxHeaderLineLength);
            reader.SkipHeaderLine(MaxHeaderLineLength);
        } catch (const EInOutError& error) {
            RaiseWithLocation(error, LineLocation("Driver file", name, reader.LineNumber()));
        }
        if (reader.OnlyBlanksRemain()) {
            return DriverFileMessage(m, "The driver file has its two header lines but no data rows.");
        }
        double numbers[1 + MaxDrivers] = {};
        long row = 1;
        long line = reader.LineNumber();
        // The first row is read within its line, so that its columns can be counted. Reading stops
        // at count + 1 values, and further columns are skipped with the rest of the line.
        int inFirstRow = 0;
        try {
            while (inFirstRow <= count && reader.ReadNumberInLine(numbers[inFirstRow])) ++inFirstRow;
        } catch (const EInOutError& error) {
            RaiseWithLocation(error, RowLocation("Driver file", name, row, line));
        }
        // all_of is true for an empty range, hence the test of inFirstRow beside it: a row without
        // values gets the message about its number of values instead.
        const bool firstAllZero = std::all_of(numbers, numbers + inFirstRow, [](double v) { return v == 0.0; });
        if (inFirstRow > 0 && firstAllZero) {
            return DriverFileMessage(m,
                "The first data row of the driver file is all zeros, which marks the end of the data: the file has "
                "no data.");
        }
        // With 3 drivers a row needs 4 values, so a first row of "1 0.5 2" is refused with a count
        // of 3.
        if (inFirstRow < count + 1) {
            return DriverFileMessage(m, "The first data row of the driver file has " + std::to_string(inFirstRow) +
                                     " values; the model needs a time and " + std::to_string(count) + " drivers.");
        }
        reader.SkipLine();
        // The values lie row after row in one flat vector: driver i of row r, both counted from 0,
        // is at r * count + i.
        const auto keep = [&table, count](const double* row) {
            table.times.push_back(row[0]);
            table.values.insert(table.values.end(), row + 1, row + 1 + count);
        };
        keep(numbers);
        double previous = numbers[0];
        for (row = 2; !reader.OnlyBlanksRemain(); ++row) {
            line = reader.LineNumber();
            bool allZero = true;
            try {
                for (int i = 0; i <= count; ++i) {
                    // In later rows a value that cannot be supplied counts as 0 instead of being
                    // refused as in the first row.
                    if (!reader.ReadNumber(numbers[i])) numbers[i] = 0.0;
                    allZero = allZero && numbers[i] == 0.0;
                }
            } catch (const EInOutError& error) {
                RaiseWithLocation(error, RowLocation("Driver file", name, row, line));
            }
            reader.SkipLine();
            // An all-zero row ends the data, and nothing after it is read or judged. This has to
            // come before the order test, where its time of 0 would count as going backwards.
            if (allZero) break;
            // A negative time asks for a ramp to that time: the order is of the absolute values.
            if (std::fabs(numbers[0]) < std::fabs(previous)) {
                return "Driver times go backwards: " + FormatGeneral(numbers[0], 15) + " follows " +
                       FormatGeneral(previous, 15) + "." + NotStarted + '\n' +
                       RowLocation("Driver file", name, row, line);
            }
            // The sign is kept, as the test takes absolute values on both sides: times 5, -8, 9
            // pass, while 7 after -8 is refused. Equal times pass.
            previous = numbers[0];
            keep(numbers);
        }
    } catch (const Exception& error) {
        const std::string& message = error.Message();
        // A message with a line break already names its place; others get the file name added.
        if (message.find('\n') != std::string::npos) return message;
        return message + '\n' + "Driver file " + name;
    }
    return std::nullopt;
}

std::optional<std::string> TimeStepProblem(const ModelData& m) {
    const double step = m.RunOptions.TimeStep;
    if (!std::isfinite(step)) return std::string("Integrator time step must be a finite number.") + NotStarted;
    // Takes the largest time the run reaches, plus 1, since the gaps between neighbouring doubles
    // grow with their size. With a stop time of 999 the test is made at 1000, where adding 1e-14
    // changes nothing and the time would stand still. A step of 0 is caught here too.
    const double last = std::max(std::fabs(m.StartTime), std::fabs(m.StopTime)) + 1.0;
    if (last + step == last) {
        return "Integrator time step " + FormatGeneral(step, 15) + " is too small to move the time on from " +
               FormatGeneral(last, 15) + "." + NotStarted;
    }
    return std::nullopt;
}

// A bare file name has no parent path; "." stands for the current directory, so that statvfs gets
// a valid path.
std::string FolderOf(const std::string& fileName) {
    const std::filesystem::path parent = std::filesystem::path(fileName).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

std::optional<std::string> OutputOverwritesInputProblem(const ModelData& m) {
    const char* input = nullptr;
    const std::string* inputName = nullptr;
    if (SameExistingFile(m.OutputFileName, m.ParamFileName)) {
        input = "parameter file";
        inputName = &m.ParamFileName;
    } else if (SameExistingFile(m.OutputFileName, m.DriverFileName)) {
        input = "driver file";
        inputName = &m.DriverFileName;
    }
    if (input == nullptr) return std::nullopt;
    return std::string("The output file is the ") + input + ": writing the output would destroy it. Choose "
           "another output file." + NotStarted + "\nOutput file " + m.OutputFileName + ", " + input + " " + *inputName;
}

std::optional<std::string> RunStartProblem(const ModelData& m, bool writesOutputFile) {
    std::shared_ptr<const DriverTable> table;
    return RunStartProblem(m, writesOutputFile, table);
}

// Both the name and the driver count must match, because the count fixes the row length in the
// table's values.
bool SharesDriverTable(const ModelData& m) {
    const DriverTable* table = m.DriverData.get();
    return table != nullptr && table->fileName == m.DriverFileName &&
           table->driverCount == std::clamp(m.ModelDef.NumDrivers, 0, MaxDrivers);
}

std::optional<std::string> RunStartProblem(const ModelData& m, bool writesOutputFile,
                                           std::shared_ptr<const DriverTable>& table) {
    if (writesOutputFile) {
        if (auto problem = OutputOverwritesInputProblem(m)) return problem;
        if (auto problem = OutputKindProblem(m.OutputFileName)) {
            return *problem + "." + NotStarted + "\nOutput file " + m.OutputFileName;
        }
    }
    if (auto problem = TimeStepProblem(m)) return problem;
    // A shared table was judged when it was read, so the driver file is not opened again.
    if (SharesDriverTable(m)) {
        table = m.DriverData;
        return std::nullopt;
    }
    // Read into a fresh table, so the caller's pointer stays as it was when there is a problem.
    auto read = std::make_shared<DriverTable>();
    if (auto problem = DriverDataProblem(m, *read)) return problem;
    table = std::move(read);
    return std::nullopt;
}

// Reads the file even when the model already shares a table, unlike RunStartProblem.
std::optional<std::string> ReadDriverTable(const ModelData& m, std::shared_ptr<const DriverTable>& table) {
    auto read = std::make_shared<DriverTable>();
    if (auto problem = DriverDataProblem(m, *read)) return problem;
    table = std::move(read);
    return std::nullopt;
}

double EstimatedOutputBytes(const ModelData& m) {
    const TRunOptions& o = m.RunOptions;
    // With 3 drivers and 6 processes there are 10 fields, so a row counts as 262 bytes and the
    // header of a new file as 524.
    const double fields = 1.0 + std::max(0, m.ModelDef.NumDrivers) + std::max(0, m.ModelDef.NumProcesses);
    const double rowBytes = fields * 26.0 + 2.0;
    const double header = o.AppendOutput ? 0.0 : 2.0 * rowBytes;
    double rows = 1.0;
    if (!o.OutputEndOnly && o.OutputStep > 0.0) {
        const double first = std::max<double>(m.StartTime, o.OutputOffset);
        // A run from 0 to 365 with an output step of 1 and no offset counts 367 rows, with the
        // fields above 96678 bytes in all. An offset beyond the stop time still counts 2 rows.
        rows = std::floor(std::max(0.0, m.StopTime - first) / o.OutputStep) + 2.0;
    }
    return header + rows * rowBytes;
}

std::optional<std::string> OutputSpaceProblem(const ModelData& m) {
    if (IsNullDevice(m.OutputFileName)) return std::nullopt;
    struct statvfs disk {};
    // When the free space cannot be found out, the run is not held up.
    if (::statvfs(FolderOf(m.OutputFileName).c_str(), &disk) != 0) return std::nullopt;
    // Converted to double before multiplying, so the product cannot overflow an integer type.
    double free = static_cast<double>(disk.f_bavail) * static_cast<double>(disk.f_frsize);
    // Rewriting a file gives its old space back first.
    struct stat old {};
    if (!m.RunOptions.AppendOutput && ::stat(m.OutputFileName.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        free += static_cast<double>(old.st_size);
    }
    const double needed = EstimatedOutputBytes(m);
    if (needed <= free) return std::nullopt;
    return "The output file may grow to about " + ByteSizeText(needed) + ", but its disk has only " +
           ByteSizeText(free) + " free.\nOutput file " + m.OutputFileName;
}

// Divides by 1000, not 1024, and stops at the last unit: 96678 gives "96.7 kB", while 999 stays
// "999 bytes".
std::string ByteSizeText(double bytes) {
    const char* units[] = {"bytes", "kB", "MB", "GB", "TB", "PB", "EB"};
    int unit = 0;
    while (bytes >= 1000.0 && unit < 6) {
        bytes /= 1000.0;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, units[unit]);
    return text;
}

// The error is rethrown to find its type, so it must not be null. Each listed type is built anew
// as the same type, so handlers further out still tell them apart; other errors keep their
// original exception object.
std::exception_ptr WithStepTime(std::exception_ptr error, double time) {
    try {
        std::rethrow_exception(error);
    } catch (const EIntStepTooSmall& e) {
        return std::make_exception_ptr(EIntStepTooSmall(e.Message() + "\nAt time " + FormatGeneral(time, 15)));
    } catch (const EZeroDivide& e) {
        return std::make_exception_ptr(EZeroDivide(e.Message() + "\nAt time " + FormatGeneral(time, 15)));
    } catch (const EInvalidOp& e) {
        return std::make_exception_ptr(EInvalidOp(e.Message() + "\nAt time " + FormatGeneral(time, 15)));
    } catch (const EOverflow& e) {
        return std::make_exception_ptr(EOverflow(e.Message() + "\nAt time " + FormatGeneral(time, 15)));
    } catch (...) {
        return error;
    }
}

}  // namespace fex
