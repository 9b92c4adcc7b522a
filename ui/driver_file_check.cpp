#include "ui/driver_file_check.h"

#include <QFileInfo>
#include <exception>

#include "fileio/driver_file.h"

namespace fex::ui {

std::string NotADriverFileMessage(const std::string& fileName) {
    return fileName + " is not a driver file: its first data row is not a row of numbers.";
}

std::optional<std::string> NotADriverFileProblem(const ModelData& model, const std::string& fileName) {
    if (fileName.empty() || !QFileInfo(QString::fromStdString(fileName)).isFile()) return std::nullopt;
    const int count = model.ModelDef.NumDrivers;
    // A reader of its own, so the session's driver reader and its look-ahead are untouched.
    DriverReader reader;
    TDriverArray row = model.DriverVars;
    try {
        OpenDriverFile(reader, model.ModelDef, fileName, count, row, false);
        double time = 0.0;
        ReadDriverRow(reader, time, count, row);
        CloseDriverFile(reader);
    } catch (const std::exception& e) {
        CloseDriverFile(reader);
        // The reader's own words still say where it stopped.
        return NotADriverFileMessage(fileName) + "\n" + e.what();
    }
    return std::nullopt;
}

}  // namespace fex::ui
