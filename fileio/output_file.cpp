/*
 * Writes simulation results as fixed-width text rows under two header lines and reads such rows
 * back. Rows are formatted into `file.row` and gather there until a block is full; WriteRows then
 * passes them to the system, and closing sends the rest. A write error can therefore surface
 * several rows late, at a flush or at the close. Header, rows and reading all take their column
 * ranges from ColumnsFor, so one file needs the same counts throughout.
 */
#include "fileio/output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string_view>

#include "fileio/file_identity.h"
#include "fileio/file_location.h"
#include "fileio/io_errors.h"
#include "fileio/number_format.h"
#include "fileio/number_parse.h"
#include "fileio/text_reader.h"

namespace fex {
namespace {

constexpr std::size_t FieldWidth = 25;
constexpr int TimeDigits = 15;
// One digit before the point and twelve after it: the form that ReadFileDecimal in
// number_parse.cpp recognises. Other forms take the general path there.
constexpr int ValueDigits = 13;

// The column ranges of a row, held within the array capacities whatever the counts say.
struct Columns {
    int drivers;
    int states;
    int firstProcess;
    int lastProcess;
};

Columns ColumnsFor(const TModelDef& def, int stateCount, int processCount) {
    Columns c;
    c.drivers = std::clamp(def.NumDrivers, 0, MaxDrivers);
    c.states = std::clamp(stateCount, 0, MaxStates);
    // Starts after the model's own number of states, not after `stateCount`, so the derivatives
    // are left out even when a caller passes fewer states. With NumStates 3 and a process count of
    // 5 the range is 4 to 5; with a count of 3 it is 4 to 3, which is empty.
    c.firstProcess = std::clamp(def.NumStates, 0, MaxProcesses) + 1;
    c.lastProcess = std::clamp(processCount, 0, MaxProcesses);
    return c;
}

// Hands `text` to the system. Should a write fail, the file is cut back to the end of the
// last row that reached it whole, or to where it stood when the text is one unit (the two
// header lines).
void WriteRows(OutputFile& file, std::string_view text, bool oneUnit = false) {
    const char* next = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // The system may accept only part of the text, so the loop goes on with what is left; a
        // call interrupted by a signal is simply repeated.
        const ssize_t written = ::write(file.writer, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write that returns 0 sets no errno, so it is reported as a full disk.
            const int error = written < 0 ? errno : ENOSPC;
            const std::string_view done = text.substr(0, text.size() - left);
            const std::size_t lineEnd = oneUnit ? std::string_view::npos : done.rfind('\n');
            // With 1000 bytes in place and two rows of 100 bytes to write, of which 150 bytes got
            // through, the last line end is at 99 and the file is cut to 1100 bytes. As one unit
            // it would go back to 1000.
            const off_t whole = file.wholeSize + (lineEnd == std::string_view::npos ? 0 : static_cast<off_t>(lineEnd + 1));
            file.wholeSize = whole;
            // Should cutting back fail as well, the reader refuses the torn row and names it.
            (void)!::ftruncate(file.writer, whole);
            RaiseWriteError(error);
        }
        next += written;
        left -= static_cast<std::size_t>(written);
    }
    file.wholeSize += static_cast<off_t>(text.size());
}

void AppendHeaderField(std::string& line, const std::string& text) {
    AppendText(line, text, FieldWidth, Align::Right);
    line += ' ';
}

void WriteHeader(OutputFile& file, const ModelData& model, const Columns& c, const TStateArray& states,
                 const TProcessArray& processes) {
    const TDriverArray& DriverVars = model.DriverVars;
    // The row buffer serves as scratch space here, which is possible only because no rows are
    // pending right after opening.
    std::string& line = file.row;
    line.clear();
    AppendHeaderField(line, "Time");
    for (int i = 1; i <= c.drivers; ++i) AppendHeaderField(line, DriverVars[i].Name);
    for (int i = 1; i <= c.states; ++i) AppendHeaderField(line, states[i].Name);
    for (int i = c.firstProcess; i <= c.lastProcess; ++i) AppendHeaderField(line, processes[i].Name);
    line += "\r\n";
    AppendHeaderField(line, model.ModelDef.TimeUnit);
    for (int i = 1; i <= c.drivers; ++i) AppendHeaderField(line, DriverVars[i].Units);
    for (int i = 1; i <= c.states; ++i) AppendHeaderField(line, states[i].Units);
    for (int i = c.firstProcess; i <= c.lastProcess; ++i) AppendHeaderField(line, processes[i].Units);
    line += "\r\n";
    WriteRows(file, line, true);
}

}  // namespace

OutputFile::OutputFile() = default;

// An exception that left the destructor would end the program.
OutputFile::~OutputFile() {
    // An error here would have nowhere to go; whoever needs it closes the file first.
    try {
        CloseOutputFile(*this);
    } catch (...) {
    }
}

void OpenOutputFileForReading(OutputFile& file, const std::string& fileName) {
    CloseOutputFile(file);
    file.fileName = fileName;
    file.rowsRead = 0;
    file.reader = std::make_unique<TextReader>(fileName);
    try {
        file.reader->SkipHeaderLine(MaxHeaderLineLength);
        file.reader->SkipHeaderLine(MaxHeaderLineLength);
    } catch (const EInOutError& error) {
        // Taken before the close, which destroys the reader that knows the line.
        const long line = file.reader->LineNumber();
        CloseOutputFile(file);
        RaiseWithLocation(error, LineLocation("Output file", fileName, line));
    }
}

void OpenOutputFile(OutputFile& file, const ModelData& model, const std::string& fileName, int stateCount,
                    const TStateArray& states, bool writeMode, const TProcessArray& processes, int processCount) {
    if (!writeMode) {
        OpenOutputFileForReading(file, fileName);
        return;
    }
    CloseOutputFile(file);
    const bool append = model.RunOptions.AppendOutput;
    std::error_code ec;
    // Appending never creates a file. The error_code form keeps the query itself from throwing.
    if (append && !std::filesystem::exists(fileName, ec)) RaiseInOutError(MsgFileNotFound);
    // Has to precede the open call, since O_TRUNC empties an existing file at once.
    if (const auto problem = OutputKindProblem(fileName)) RaiseInOutError(problem->c_str());
    const int flags = O_WRONLY | O_CLOEXEC | (append ? O_APPEND : O_CREAT | O_TRUNC);
    file.writer = ::open(fileName.c_str(), flags, 0666);
    if (file.writer < 0) {
        if (append) RaiseOpenError(errno);
        RaiseCreateError(errno);
    }
    file.fileName = fileName;
    const off_t end = ::lseek(file.writer, 0, SEEK_END);
    // When appending, this is the length of the existing content, so a failed write is never cut
    // back into earlier rows. Where seeking is impossible, counting starts at 0.
    file.wholeSize = end > 0 ? end : 0;
    if (!append) {
        try {
            WriteHeader(file, model, ColumnsFor(model.ModelDef, stateCount, processCount), states, processes);
        } catch (...) {
            // Otherwise the descriptor would stay open and later rows could go into a file without
            // a header.
            CloseOutputFile(file);
            throw;
        }
    }
}

bool WriteOutputRow(OutputFile& file, const ModelData& model, int stateCount, const TStateArray& states,
                    int processCount, const TProcessArray& processes, double time) {
    if (file.writer < 0) RaiseInOutError(MsgFileNotOpen);
    const TDriverArray& DriverVars = model.DriverVars;
    const Columns c = ColumnsFor(model.ModelDef, stateCount, processCount);
    const int processColumns = std::max(0, c.lastProcess - c.firstProcess + 1);
    const std::size_t fields = 1 + static_cast<std::size_t>(c.drivers + c.states + processColumns);
    // Upper bound for one row: each number with its blank, plus CR LF. The formatting below writes
    // through a bare pointer, so this room must exist beforehand.
    const std::size_t room = fields * (MaxNumberChars + 1) + 2;
    std::string& row = file.row;
    // Since `pending` stays below OutputBlockBytes between calls, a buffer of that size plus one
    // row suffices for as long as the columns stay the same.
    if (row.size() < file.pending + room) row.resize(std::max(file.pending + room, OutputBlockBytes + room));
    // Taken after the resize, which may move the buffer.
    char* const first = row.data() + file.pending;
    char* out = first;
    out = WriteGeneralField(out, time, TimeDigits, FieldWidth, Align::Right);
    *out++ = ' ';
    for (int i = 1; i <= c.drivers; ++i) {
        out = WriteScientificField(out, DriverVars[i].Value, ValueDigits, FieldWidth, Align::Right);
        *out++ = ' ';
    }
    for (int i = 1; i <= c.states; ++i) {
        out = WriteScientificField(out, states[i].Value, ValueDigits, FieldWidth, Align::Right);
        *out++ = ' ';
    }
    for (int i = c.firstProcess; i <= c.lastProcess; ++i) {
        out = WriteScientificField(out, processes[i].Value, ValueDigits, FieldWidth, Align::Right);
        *out++ = ' ';
    }
    *out++ = '\r';
    *out++ = '\n';
    file.pending += static_cast<std::size_t>(out - first);
    if (file.pending >= OutputBlockBytes) FlushOutputRows(file);
    return true;
}

void FlushOutputRows(OutputFile& file) {
    if (file.pending == 0 || file.writer < 0) return;
    const std::size_t size = file.pending;
    // Cleared before writing: should WriteRows throw, a later close does not send the same rows a
    // second time.
    file.pending = 0;
    WriteRows(file, std::string_view(file.row.data(), size));
}

namespace {

// The numbers of the next row in the file's order into `numbers`; the row's count of them
// in `total`, or false after the last row. `convert(text, k, value)` reads the k-th.
template <class Convert>
bool ReadRowNumbers(OutputFile& file, const Columns& c, double* numbers, Convert convert) {
    if (!file.reader) RaiseInOutError(MsgFileNotOpen);
    // Blank lines after the last row are no row of zeros.
    if (file.reader->OnlyBlanksRemain()) return false;
    const int processColumns = std::max(0, c.lastProcess - c.firstProcess + 1);
    const int total = 1 + c.drivers + c.states + processColumns;
    // Remembered before the numbers are read, so that errors name the line where the row began.
    const long line = file.reader->LineNumber();
    ++file.rowsRead;
    int read = 0;
    try {
        std::string_view text;
        // Reading stays within the line, so a short row ends the loop early instead of borrowing
        // numbers from the next one.
        while (read < total && file.reader->ReadNumberTextInLine(text)) {
            if (!convert(text, read, numbers[read])) RaiseInOutError(MsgInvalidNumericInput);
            ++read;
        }
    } catch (const EInOutError& error) {
        RaiseWithLocation(error, RowLocation("Output file", file.fileName, file.rowsRead, line));
    }
    // A row cut short by a full disk or a killed program is no row of zeros.
    if (read < total) {
        RaiseWithLocation(EInOutError("Incomplete row: " + std::to_string(read) + " of " + std::to_string(total) +
                                      " values"),
                          RowLocation("Output file", file.fileName, file.rowsRead, line));
    }
    // Drops whatever follows the expected numbers on this line.
    file.reader->SkipLine();
    return true;
}

}  // namespace

bool ReadOutputRow(OutputFile& file, const TModelDef& def, double& time, TDriverArray& drivers,
                   TProcessArray& processes, int processCount, TStateArray& states, int stateCount) {
    const Columns c = ColumnsFor(def, stateCount, processCount);
    // Large enough for the widest row that ColumnsFor allows. The caller's variables are assigned
    // only once the whole row has been read, so a bad row leaves them unchanged.
    double numbers[1 + MaxDrivers + MaxStates + MaxProcesses] = {};
    const auto parse = [](std::string_view text, int, double& value) { return ParseNumber(text, value); };
    if (!ReadRowNumbers(file, c, numbers, parse)) return false;
    const double* next = numbers;
    time = *next++;
    // The order must match that of WriteOutputRow, as the numbers carry no names.
    for (int i = 1; i <= c.drivers; ++i) drivers[i].Value = *next++;
    for (int i = 1; i <= c.states; ++i) states[i].Value = *next++;
    for (int i = c.firstProcess; i <= c.lastProcess; ++i) processes[i].Value = *next++;
    return true;
}

// The number of entries that the `numbers` array of ReadRoundedOutputRow must hold for the same
// counts.
int OutputRowValueCount(const TModelDef& def, int stateCount, int processCount) {
    const Columns c = ColumnsFor(def, stateCount, processCount);
    return 1 + c.drivers + c.states + std::max(0, c.lastProcess - c.firstProcess + 1);
}

bool ReadRoundedOutputRow(OutputFile& file, const TModelDef& def, int stateCount, int processCount, int timeDigits,
                          int valueDigits, double* numbers) {
    const auto parse = [timeDigits, valueDigits](std::string_view text, int k, double& value) {
        // Number 0 of a row is the time, which has its own precision. A row that fails midway may
        // leave `numbers` partly overwritten.
        return ParseRoundedNumber(text, k == 0 ? timeDigits : valueDigits, value);
    };
    return ReadRowNumbers(file, ColumnsFor(def, stateCount, processCount), numbers, parse);
}

void CloseOutputFile(OutputFile& file) {
    file.reader.reset();
    if (file.writer < 0) return;
    try {
        FlushOutputRows(file);
    } catch (...) {
        ::close(file.writer);
        // Marks the file as closed even when the flush failed, so that the destructor's call does
        // not close the same descriptor number again, which may by then belong to another file.
        file.writer = -1;
        throw;
    }
    ::close(file.writer);
    file.writer = -1;
}

}  // namespace fex
