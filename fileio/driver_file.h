#pragma once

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

// nullptr restores the default, which prints to standard error.
void SetDriverFileNotifier(DriverFileNotifier* notifier);

// Read-ahead state of the one open driver file. Both times 0 means the next lookup
// starts again at the first data row.
extern double DriverPrevTime;
extern double DriverNextTime;
extern TDriverArray DriverPrevRow;
extern TDriverArray DriverNextRow;

void RewindDriverReader();  // DriverPrevTime = DriverNextTime = 0

void OpenDriverFile(const std::string& fileName, int driverCount, TDriverArray& drivers, bool writeMode);
void GetDriverValues(TDriverArray& drivers, double t);
bool ReadDriverRow(double& time, int driverCount, TDriverArray& row);
bool WriteDriverRow(double time, int driverCount, const TDriverArray& drivers);
void CloseDriverFile();

}  // namespace fex
