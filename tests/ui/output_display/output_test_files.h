#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "desktop/desktop_model.h"
#include "fileio/output_file.h"
#include "model/stypes.h"

namespace fex::ui::test {

// Writes `rows` output rows through the file layer. `fill(r)` sets the model's values for
// row r and returns its time. With `append` the rows go below those already in the file.
inline void WriteOutput(const std::string& file, int rows, const std::function<double(int)>& fill,
                        bool append = false) {
    const bool appendBefore = RunOptions.AppendOutput;
    RunOptions.AppendOutput = append;
    OpenOutputFile(file, ModelDef.NumStates, StateVars, true, ProcessVars, ModelDef.NumProcesses);
    for (int r = 0; r < rows; ++r) {
        const double time = fill(r);
        WriteOutputRow(ModelDef.NumStates, StateVars, ModelDef.NumProcesses, ProcessVars, time);
    }
    CloseOutputFile();
    RunOptions.AppendOutput = appendBefore;
}

// Table columns of the model's variables (1-based indices, as in the arrays).
inline int DriverColumn(int i) { return i; }
inline int StateColumn(int i) { return ModelDef.NumDrivers + i; }
inline int ProcessColumn(int i) { return ModelDef.NumDrivers + i; }

inline QString ReadAll(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

inline void WriteAll(const QString& file, const QString& text) {
    QFile f(file);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
}

}  // namespace fex::ui::test
