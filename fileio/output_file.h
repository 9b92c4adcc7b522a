#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "model/stypes.h"

namespace fex {

class TextReader;

// One simulation's output file, open for writing rows or for reading them back.
struct OutputFile {
    OutputFile();
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    std::string fileName;
    int writer = -1;
    // The size of the file up to the end of its last whole row (or header): a write that
    // fails part-way cuts the file back to it, so that no torn row is left behind.
    off_t wholeSize = 0;
    std::unique_ptr<TextReader> reader;
    long rowsRead = 0;  // for the location in an error
    // Rows are formatted here and handed to the system a block of whole rows at a time:
    // one write per row cost a sixth of the rows' time. The buffer keeps its capacity.
    std::string row;
    std::size_t pending = 0;  // bytes of whole rows in `row` not yet written
};

// Rows collect until about this many bytes wait, then go to the file in one write.
inline constexpr std::size_t OutputBlockBytes = std::size_t{1} << 20;

// The driver columns and the time unit come from `model`. Write mode rewrites the file
// with its two header lines, or appends without a header when the model's
// RunOptions.AppendOutput is set; read mode skips the two header lines.
// Read mode alone, which needs nothing of the model.
void OpenOutputFileForReading(OutputFile& file, const std::string& fileName);
void OpenOutputFile(OutputFile& file, const ModelData& model, const std::string& fileName, int stateCount,
                    const TStateArray& states, bool writeMode, const TProcessArray& processes, int processCount);
// Adds a row to the rows waiting to be written; writes them when a block is full.
bool WriteOutputRow(OutputFile& file, const ModelData& model, int stateCount, const TStateArray& states,
                    int processCount, const TProcessArray& processes, double time);
// Writes the rows that wait. When a write fails, the file is cut back to the end of the
// last whole row that reached it, the rows after it are dropped, and the write error
// ("Disk full", ...) is raised.
void FlushOutputRows(OutputFile& file);
bool ReadOutputRow(OutputFile& file, const TModelDef& def, double& time, TDriverArray& drivers,
                   TProcessArray& processes, int processCount, TStateArray& states, int stateCount);
// Writes the rows that wait and closes the file; it is closed also when that write fails
// and raises.
void CloseOutputFile(OutputFile& file);

// The values of a row of the file: the time, the drivers, the states, the processes.
int OutputRowValueCount(const TModelDef& def, int stateCount, int processCount);
// As ReadOutputRow, the row's OutputRowValueCount numbers in the file's order into
// `numbers`, the time rounded to `timeDigits` significant digits and the others to
// `valueDigits`, exactly as RoundToSignificant rounds them.
bool ReadRoundedOutputRow(OutputFile& file, const TModelDef& def, int stateCount, int processCount, int timeDigits,
                          int valueDigits, double* numbers);

}  // namespace fex
