#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "engine/simulation.h"
#include "fileio/output_file.h"
#include "model/stypes.h"

namespace fex::ui::test {

// Writes `rows` output rows through the file layer. `fill(r)` sets the model's values for
// row r and returns its time. With `append` the rows go below those already in the file.
inline void WriteOutput(Simulation& sim, const std::string& file, int rows, const std::function<double(int)>& fill,
                        bool append = false) {
    ModelData& m = sim.model;
    const bool appendBefore = m.RunOptions.AppendOutput;
    m.RunOptions.AppendOutput = append;
    OpenOutputFile(sim.outputFile, m, file, m.ModelDef.NumStates, m.StateVars, true, m.ProcessVars,
                   m.ModelDef.NumProcesses);
    for (int r = 0; r < rows; ++r) {
        const double time = fill(r);
        WriteOutputRow(sim.outputFile, m, m.ModelDef.NumStates, m.StateVars, m.ModelDef.NumProcesses, m.ProcessVars,
                       time);
    }
    CloseOutputFile(sim.outputFile);
    m.RunOptions.AppendOutput = appendBefore;
}

// Table columns of the model's variables (1-based indices, as in the arrays).
inline int DriverColumn(int i) { return i; }
inline int StateColumn(const ModelData& model, int i) { return model.ModelDef.NumDrivers + i; }
inline int ProcessColumn(const ModelData& model, int i) { return model.ModelDef.NumDrivers + i; }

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
