#include "fileio/output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string_view>

#include "fileio/io_errors.h"
#include "fileio/number_format.h"
#include "fileio/text_reader.h"

namespace fex {
namespace {

constexpr std::size_t FieldWidth = 25;
constexpr int TimeDigits = 15;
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
    c.firstProcess = std::clamp(def.NumStates, 0, MaxProcesses) + 1;
    c.lastProcess = std::clamp(processCount, 0, MaxProcesses);
    return c;
}

void WriteRow(OutputFile& file, std::string_view text) {
    std::FILE* out = file.writer;
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) RaiseWriteError(errno);
}

void AppendHeaderField(std::string& line, const std::string& text) {
    AppendText(line, text, FieldWidth, Align::Right);
    line += ' ';
}

void WriteHeader(OutputFile& file, const ModelData& model, const Columns& c, const TStateArray& states,
                 const TProcessArray& processes) {
    const TDriverArray& DriverVars = model.DriverVars;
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
    WriteRow(file, line);
}

}  // namespace

OutputFile::OutputFile() = default;

OutputFile::~OutputFile() { CloseOutputFile(*this); }

void OpenOutputFile(OutputFile& file, const ModelData& model, const std::string& fileName, int stateCount,
                    const TStateArray& states, bool writeMode, const TProcessArray& processes, int processCount) {
    CloseOutputFile(file);
    if (!writeMode) {
        file.reader = std::make_unique<TextReader>(fileName);
        file.reader->SkipLine();
        file.reader->SkipLine();
        return;
    }
    const bool append = model.RunOptions.AppendOutput;
    std::error_code ec;
    if (append && !std::filesystem::exists(fileName, ec)) RaiseInOutError(MsgFileNotFound);
    file.writer = std::fopen(fileName.c_str(), append ? "ab" : "wb");
    if (file.writer == nullptr) {
        if (append) RaiseOpenError(errno);
        RaiseCreateError(errno);
    }
    // Large enough for a whole row, so that each row reaches the system in one write;
    // without a buffer of its own the C library would pick one of a disk block.
    constexpr std::size_t WriteBufferSize = 1 << 16;
    if (!file.writeBuffer) file.writeBuffer = std::make_unique<char[]>(WriteBufferSize);
    std::setvbuf(file.writer, file.writeBuffer.get(), _IOFBF, WriteBufferSize);
    if (!append) {
        try {
            WriteHeader(file, model, ColumnsFor(model.ModelDef, stateCount, processCount), states, processes);
        } catch (...) {
            CloseOutputFile(file);
            throw;
        }
    }
}

bool WriteOutputRow(OutputFile& file, const ModelData& model, int stateCount, const TStateArray& states,
                    int processCount, const TProcessArray& processes, double time) {
    if (file.writer == nullptr) RaiseInOutError(MsgFileNotOpen);
    const TDriverArray& DriverVars = model.DriverVars;
    const Columns c = ColumnsFor(model.ModelDef, stateCount, processCount);
    const int processColumns = std::max(0, c.lastProcess - c.firstProcess + 1);
    const std::size_t fields = 1 + static_cast<std::size_t>(c.drivers + c.states + processColumns);
    const std::size_t room = fields * (MaxNumberChars + 1) + 2;
    std::string& row = file.row;
    if (row.size() < room) row.resize(room);
    char* out = row.data();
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
    WriteRow(file, std::string_view(row.data(), static_cast<std::size_t>(out - row.data())));
    return true;
}

bool ReadOutputRow(OutputFile& file, const TModelDef& def, double& time, TDriverArray& drivers,
                   TProcessArray& processes, int processCount, TStateArray& states, int stateCount) {
    if (!file.reader) RaiseInOutError(MsgFileNotOpen);
    // Blank lines after the last row are no row of zeros.
    if (file.reader->OnlyBlanksRemain()) return false;
    const Columns c = ColumnsFor(def, stateCount, processCount);
    const int processColumns = std::max(0, c.lastProcess - c.firstProcess + 1);
    const int total = 1 + c.drivers + c.states + processColumns;
    double numbers[1 + MaxDrivers + MaxStates + MaxProcesses] = {};
    for (int k = 0; k < total; ++k) {
        if (!file.reader->ReadNumber(numbers[k])) numbers[k] = 0.0;
    }
    file.reader->SkipLine();
    const double* next = numbers;
    time = *next++;
    for (int i = 1; i <= c.drivers; ++i) drivers[i].Value = *next++;
    for (int i = 1; i <= c.states; ++i) states[i].Value = *next++;
    for (int i = c.firstProcess; i <= c.lastProcess; ++i) processes[i].Value = *next++;
    return true;
}

void CloseOutputFile(OutputFile& file) {
    file.reader.reset();
    if (file.writer != nullptr) std::fclose(file.writer);
    file.writer = nullptr;
}

}  // namespace fex
