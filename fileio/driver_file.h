#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

#include "model/stypes.h"

namespace fex {

// The driver reader tells the user of a missing file through this; the windows show a
// message box, a command-line program prints to standard error.
class DriverFileNotifier {
public:
    virtual ~DriverFileNotifier() = default;
    virtual void DriverFileMissing(const std::string& message) = 0;
};

class TextReader;

// One simulation's driver file: the open file and the read-ahead state of the lookup.
// Both times 0 means the next lookup starts again at the first data row.
struct DriverReader {
    DriverReader();
    ~DriverReader();
    DriverReader(const DriverReader&) = delete;
    DriverReader& operator=(const DriverReader&) = delete;

    double PrevTime = 0.0;
    double NextTime = 0.0;
    TDriverArray PrevRow;
    TDriverArray NextRow;
    // Told of a missing file; nullptr prints to standard error.
    DriverFileNotifier* Notifier = nullptr;

    // Rows read before, which the lookup reads in place of the file while it is set.
    std::shared_ptr<const DriverTable> table;
    std::size_t tableRow = 0;  // the next row of `table` to read
    std::string fileName;  // kept so that a new pass can reopen the file at its start
    std::unique_ptr<TextReader> reader;
    bool dataEnded = false;  // an all-zero row was read: the rest of the file is not data
    long rowsRead = 0;       // data rows, for the location in an error
    std::FILE* writer = nullptr;
    std::string line;
};

void RewindDriverReader(DriverReader& file);  // PrevTime = NextTime = 0

// `def` gives the time unit of the header that write mode writes.
void OpenDriverFile(DriverReader& file, const TModelDef& def, const std::string& fileName, int driverCount,
                    TDriverArray& drivers, bool writeMode);
void GetDriverValues(DriverReader& file, int driverCount, TDriverArray& drivers, double t);
bool ReadDriverRow(DriverReader& file, double& time, int driverCount, TDriverArray& row);
bool WriteDriverRow(DriverReader& file, double time, int driverCount, const TDriverArray& drivers);
void CloseDriverFile(DriverReader& file);  // also lets go of the table

// Lookups (GetDriverValues, ReadDriverRow) read `table` from its first row, no file.
void UseDriverTable(DriverReader& file, std::shared_ptr<const DriverTable> table);

}  // namespace fex
