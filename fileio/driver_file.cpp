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

double DriverPrevTime = 0.0;
double DriverNextTime = 0.0;
TDriverArray DriverPrevRow;
TDriverArray DriverNextRow;

namespace {

constexpr double EndOfData = std::numeric_limits<double>::infinity();
constexpr const char* MsgDriverFileMissing = "Cannot read driver file. File does not exist.";

class StandardErrorNotifier : public DriverFileNotifier {
public:
    void DriverFileMissing(const std::string& message) override { std::fprintf(stderr, "%s\n", message.c_str()); }
};

StandardErrorNotifier defaultNotifier;
DriverFileNotifier* notifier = &defaultNotifier;

struct DriverFile {
    std::string fileName;  // kept so that a new pass can reopen the file at its start
    std::unique_ptr<TextReader> reader;
    bool dataEnded = false;  // an all-zero row was read: the rest of the file is not data
    long rowsRead = 0;       // data rows, for the location in an error
    std::FILE* writer = nullptr;
    std::string line;
};

DriverFile& Driver() {
    static DriverFile file;
    return file;
}

int ClampCount(int count) { return std::clamp(count, 0, MaxDrivers); }

void CopyValues(const TDriverArray& from, TDriverArray& to, int count) {
    for (int i = 1; i <= count; ++i) to[i].Value = from[i].Value;
}

void CloseWriter() {
    if (Driver().writer != nullptr) std::fclose(Driver().writer);
    Driver().writer = nullptr;
}

void OpenReader(DriverFile& file) {
    file.reader.reset();
    CloseWriter();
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

void WriteLine(const std::string& line) {
    std::FILE* out = Driver().writer;
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size() || std::fflush(out) != 0) RaiseWriteError(errno);
}

}  // namespace

void SetDriverFileNotifier(DriverFileNotifier* newNotifier) {
    notifier = newNotifier != nullptr ? newNotifier : &defaultNotifier;
}

void RewindDriverReader() {
    DriverPrevTime = 0.0;
    DriverNextTime = 0.0;
}

void OpenDriverFile(const std::string& fileName, int driverCount, TDriverArray& drivers, bool writeMode) {
    CloseDriverFile();
    DriverFile& file = Driver();
    file.fileName = fileName;
    const int count = ClampCount(driverCount);
    if (!writeMode) {
        std::error_code ec;
        if (!std::filesystem::exists(fileName, ec)) {
            notifier->DriverFileMissing(MsgDriverFileMissing);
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
    AppendText(line, ModelDef.TimeUnit, 25, Align::Left);
    line += ' ';
    for (int i = 1; i <= count; ++i) {
        AppendText(line, drivers[i].Units, 25, Align::Left);
        line += ' ';
    }
    line += "\r\n";
    WriteLine(line);
}

void GetDriverValues(TDriverArray& drivers, double t) {
    const int count = ClampCount(ModelDef.NumDrivers);
    if (DriverPrevTime == 0.0 && DriverNextTime == 0.0) {
        OpenReader(Driver());
        ReadDriverRow(DriverNextTime, count, DriverNextRow);
        DriverPrevTime = DriverNextTime;
        CopyValues(DriverNextRow, DriverPrevRow, count);
        CopyValues(DriverNextRow, drivers, count);
    }
    // The end-of-data mark is passed by no time, not even an infinite one.
    while (std::fabs(DriverNextTime) <= t && DriverNextTime != EndOfData) {
        DriverPrevTime = DriverNextTime;
        CopyValues(DriverNextRow, drivers, count);
        CopyValues(DriverNextRow, DriverPrevRow, count);
        if (!ReadDriverRow(DriverNextTime, count, DriverNextRow)) DriverNextTime = EndOfData;
    }
    const double prev = std::fabs(DriverPrevTime);
    const double next = std::fabs(DriverNextTime);
    if (DriverNextTime < 0.0 && next != prev) {
        const double f = (t - prev) / (next - prev);
        for (int i = 1; i <= count; ++i) {
            const double from = DriverPrevRow[i].Value;
            drivers[i].Value = from + (DriverNextRow[i].Value - from) * f;
        }
    }
}

bool ReadDriverRow(double& time, int driverCount, TDriverArray& row) {
    DriverFile& file = Driver();
    if (!file.reader) RaiseInOutError(MsgFileNotOpen);
    if (file.dataEnded || file.reader->OnlyBlanksRemain()) return false;
    const int count = ClampCount(driverCount);
    double numbers[1 + MaxDrivers] = {};
    bool allZero = true;
    const long line = file.reader->LineNumber();
    ++file.rowsRead;
    try {
        for (int i = 0; i <= count; ++i) {
            if (!file.reader->ReadNumber(numbers[i])) numbers[i] = 0.0;
            allZero = allZero && numbers[i] == 0.0;
        }
    } catch (const EInOutError& error) {
        RaiseWithLocation(error, RowLocation("Driver file", file.fileName, file.rowsRead, line));
    }
    file.reader->SkipLine();
    if (allZero) {
        file.dataEnded = true;
        return false;
    }
    time = numbers[0];
    for (int i = 1; i <= count; ++i) row[i].Value = numbers[i];
    return true;
}

bool WriteDriverRow(double time, int driverCount, const TDriverArray& drivers) {
    DriverFile& file = Driver();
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
    WriteLine(line);
    return true;
}

void CloseDriverFile() {
    Driver().reader.reset();
    Driver().dataEnded = false;
    CloseWriter();
}

}  // namespace fex
