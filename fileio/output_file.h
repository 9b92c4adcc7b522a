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
    // One row is formatted here and handed to the system in one write, so that a reader
    // of the growing file sees whole rows; the buffer keeps its capacity between rows.
    std::string row;
};

// The driver columns and the time unit come from `model`. Write mode rewrites the file
// with its two header lines, or appends without a header when the model's
// RunOptions.AppendOutput is set; read mode skips the two header lines.
// Read mode alone, which needs nothing of the model.
void OpenOutputFileForReading(OutputFile& file, const std::string& fileName);
void OpenOutputFile(OutputFile& file, const ModelData& model, const std::string& fileName, int stateCount,
                    const TStateArray& states, bool writeMode, const TProcessArray& processes, int processCount);
bool WriteOutputRow(OutputFile& file, const ModelData& model, int stateCount, const TStateArray& states,
                    int processCount, const TProcessArray& processes, double time);
bool ReadOutputRow(OutputFile& file, const TModelDef& def, double& time, TDriverArray& drivers,
                   TProcessArray& processes, int processCount, TStateArray& states, int stateCount);
void CloseOutputFile(OutputFile& file);

}  // namespace fex
