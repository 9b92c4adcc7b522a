/*
 * Looks up the driver values for a time from rows of a text file or a shared in-memory table, and
 * writes such files. GetDriverValues keeps the rows on either side of the time in PrevRow and
 * NextRow, and ReadDriverRow fetches the next one from whichever source is set. A row's time is
 * stored signed: its magnitude is the time, and a negative sign asks for linear interpolation
 * towards that row instead of a step. Lookups move forward, so going back to an earlier time needs
 * RewindDriverReader first.
 */
#include "fileio/driver_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

#include "fileio/file_location.h"
#include "fileio/io_errors.h"
#include "fileio/number_format.h"
#include "fileio/text_reader.h"

namespace fex {

namespace {

// Being positive, it also turns interpolation off, so the last row's values hold from its time
// onwards.
constexpr double EndOfData = std::numeric_limits<double>::infinity();
constexpr const char* MsgDriverFileMissing = "Cannot read driver file. File does not exist.";

void NotifyMissing(const DriverReader& file) {
    if (file.Notifier != nullptr) {
        file.Notifier->DriverFileMissing(MsgDriverFileMissing);
    } else {
        std::fprintf(stderr, "%s\n", MsgDriverFileMissing);
    }
}

// Keeps the 1-based loops within arrays such as numbers[1 + MaxDrivers]; a negative count becomes
// 0.
int ClampCount(int count) { return std::clamp(count, 0, MaxDrivers); }

// Copies values alone, so the names and units in the target stay.
void CopyValues(const TDriverArray& from, TDriverArray& to, int count) {
    for (int i = 1; i <= count; ++i) to[i].Value = from[i].Value;
}

// The pointer is cleared so that a second close does nothing.
void CloseWriter(DriverReader& file) {
    if (file.writer != nullptr) std::fclose(file.writer);
    file.writer = nullptr;
}

// Starts a pass at the first data row, past the two header lines (names, then units). The reader
// is made outside the try because the handler asks it for the line number.
void OpenReader(DriverReader& file) {
    file.reader.reset();
    CloseWriter(file);
    file.dataEnded = false;
    file.rowsRead = 0;
    file.reader = std::make_unique<TextReader>(file.fileName);
    try {
        file.reader->SkipHeaderLine(MaxHeaderLineLength);
        file.reader->SkipHeaderLine(MaxHeaderLineLength);
    } catch (const EInOutError& error) {
        RaiseWithLocation(error, LineLocation("Driver file", file.fileName, file.reader->LineNumber()));
    }
}

// Flushes after each line, so a full disk is raised at the row that met it and not at the close.
void WriteLine(DriverReader& file, const std::string& line) {
    std::FILE* out = file.writer;
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fflush(out) != 0) RaiseWriteError(errno);
}

}  // namespace

DriverReader::DriverReader() = default;

// Defined here, where TextReader is a complete type, as the header only declares it and unique_ptr
// must be able to delete it.
DriverReader::~DriverReader() { CloseDriverFile(*this); }

void RewindDriverReader(DriverReader& file) {
    file.PrevTime = 0.0;
    file.NextTime = 0.0;
}

// Leaves PrevTime and NextTime alone, so a reader used before must also be rewound. In write mode
// it writes both header lines at once, each column 25 characters and a blank, with longer names
// cut.
void OpenDriverFile(DriverReader& file, const TModelDef& def, const std::string& fileName, int driverCount,
                    TDriverArray& drivers, bool writeMode) {
    CloseDriverFile(file);
    file.fileName = fileName;
    const int count = ClampCount(driverCount);
    if (!writeMode) {
        std::error_code ec;
        if (!std::filesystem::exists(fileName, ec)) {
            // No reader is left after this, so a direct ReadDriverRow raises MsgFileNotOpen.
            NotifyMissing(file);
            return;
        }
        OpenReader(file);
        return;
    }
    file.writer = std::fopen(fileName.c_str(), "wb");
    if (file.writer == nullptr) RaiseCreateError(errno);
    std::string& line = file.line;
    line.clear();
    AppendText(line, "Time", 25, Align::Left);
    line += ' ';
    for (int i = 1; i <= count; ++i) {
        AppendText(line, drivers[i].Name, 25, Align::Left);
        line += ' ';
    }
    line += "\r\n";
    AppendText(line, def.TimeUnit, 25, Align::Left);
    line += ' ';
    for (int i = 1; i <= count; ++i) {
        AppendText(line, drivers[i].Units, 25, Align::Left);
        line += ' ';
    }
    line += "\r\n";
    WriteLine(file, line);
}

void GetDriverValues(DriverReader& file, int driverCount, TDriverArray& drivers, double t) {
    const int count = ClampCount(driverCount);
    // The first lookup of a pass loads one row as both previous and next. A time before that row
    // therefore gets the row's own values.
    if (file.PrevTime == 0.0 && file.NextTime == 0.0) {
        if (file.table) {
            file.tableRow = 0;
        } else {
            OpenReader(file);
        }
        ReadDriverRow(file, file.NextTime, count, file.NextRow);
        file.PrevTime = file.NextTime;
        CopyValues(file.NextRow, file.PrevRow, count);
        CopyValues(file.NextRow, drivers, count);
    }
    // The end-of-data mark is passed by no time, not even an infinite one.
    while (std::fabs(file.NextTime) <= t && file.NextTime != EndOfData) {
        file.PrevTime = file.NextTime;
        CopyValues(file.NextRow, drivers, count);
        CopyValues(file.NextRow, file.PrevRow, count);
        if (!ReadDriverRow(file, file.NextTime, count, file.NextRow)) file.NextTime = EndOfData;
    }
    // With a row at time 10 holding 2 and the next at -20 holding 4, t = 15 gives f = 5 / 10 and
    // the value 3. Equal times are left out, as they would divide by zero.
    const double prev = std::fabs(file.PrevTime);
    const double next = std::fabs(file.NextTime);
    if (file.NextTime < 0.0 && next != prev) {
        const double f = (t - prev) / (next - prev);
        for (int i = 1; i <= count; ++i) {
            const double from = file.PrevRow[i].Value;
            drivers[i].Value = from + (file.NextRow[i].Value - from) * f;
        }
    }
}

bool ReadDriverRow(DriverReader& file, double& time, int driverCount, TDriverArray& row) {
    if (file.table) {
        const DriverTable& table = *file.table;
        if (file.tableRow >= table.RowCount()) return false;
        const double* values = table.Row(file.tableRow);
        // The table may hold fewer drivers than asked for; the remaining ones are set to 0.
        const int count = std::min(ClampCount(driverCount), table.driverCount);
        time = table.times[file.tableRow];
        for (int i = 1; i <= count; ++i) row[i].Value = values[i - 1];
        for (int i = count + 1; i <= ClampCount(driverCount); ++i) row[i].Value = 0.0;
        ++file.tableRow;
        return true;
    }
    if (!file.reader) RaiseInOutError(MsgFileNotOpen);
    if (file.dataEnded || file.reader->OnlyBlanksRemain()) return false;
    const int count = ClampCount(driverCount);
    double numbers[1 + MaxDrivers] = {};
    bool allZero = true;
    // Taken before the numbers are read, so that an error names the line the row began on.
    const long line = file.reader->LineNumber();
    ++file.rowsRead;
    try {
        for (int i = 0; i <= count; ++i) {
            // Index 0 is the time. A number that ReadNumber does not deliver counts as 0.
            if (!file.reader->ReadNumber(numbers[i])) numbers[i] = 0.0;
            allZero = allZero && numbers[i] == 0.0;
        }
    } catch (const EInOutError& error) {
        RaiseWithLocation(error, RowLocation("Driver file", file.fileName, file.rowsRead, line));
    }
    // Drops whatever follows the last wanted column.
    file.reader->SkipLine();
    // A row of zeros marks the end, even as the first row at time 0; `time` and `row` keep their
    // old contents.
    if (allZero) {
        file.dataEnded = true;
        return false;
    }
    time = numbers[0];
    for (int i = 1; i <= count; ++i) row[i].Value = numbers[i];
    return true;
}

// Needs a file opened in write mode. The sign of `time` is written too, so the interpolation mark
// survives.
bool WriteDriverRow(DriverReader& file, double time, int driverCount, const TDriverArray& drivers) {
    if (file.writer == nullptr) RaiseInOutError(MsgFileNotOpen);
    const int count = ClampCount(driverCount);
    std::string& line = file.line;
    line.clear();
    AppendScientific(line, time, 13, 25, Align::Left);
    line += ' ';
    for (int i = 1; i <= count; ++i) {
        AppendScientific(line, drivers[i].Value, 13, 25, Align::Left);
        line += ' ';
    }
    line += "\r\n";
    WriteLine(file, line);
    return true;
}

// The table comes by value, so it outlives the close below even when it is the one already in use.
void UseDriverTable(DriverReader& file, std::shared_ptr<const DriverTable> table) {
    CloseDriverFile(file);
    file.table = std::move(table);
    file.tableRow = 0;
}

void CloseDriverFile(DriverReader& file) {
    file.table.reset();
    file.reader.reset();
    file.dataEnded = false;
    CloseWriter(file);
}

}  // namespace fex
