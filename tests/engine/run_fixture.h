#pragma once

// Runs of the real model on small driver files written into the test's own folder.

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/run_controller.h"
#include "equations/model_definitions.h"
#include "equations/process_equations.h"
#include "fileio/driver_file.h"
#include "model/calculate.h"
#include "model/stypes.h"
#include "tests/equations/realistic_forest.h"
#include "tests/support/simulation_test.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {

// Collects what a run tells its host; `onStep` runs in the message turn after each step.
class RecordingHost : public RunHost {
public:
    explicit RecordingHost(bool interactive = false) : interactive_(interactive) {}
    bool Interactive() const override { return interactive_; }
    void RunStarting() override { ++starts; }
    void SetProgress(int position) override { progress.push_back(position); }
    void ProcessMessages() override {
        ++steps;
        if (onStep) onStep(steps);
    }
    void OutputWritten() override { ++outputsWritten; }
    void RunFinished() override { ++finishes; }
    void ShowRunError(const std::string& message) override { errors.push_back(message); }

    std::function<void(int)> onStep;
    int starts = 0;
    int finishes = 0;
    int outputsWritten = 0;
    int steps = 0;
    std::vector<int> progress;
    std::vector<std::string> errors;

private:
    bool interactive_;
};

class QuietDriverNotifier : public DriverFileNotifier {
public:
    void DriverFileMissing(const std::string& message) override { messages.push_back(message); }
    std::vector<std::string> messages;
};

class RunTest : public SimulationTest {
protected:
    void SetUp() override {
        SimulationTest::SetUp();
        LoadRealisticForest(model);
        sim.driver.Notifier = &notifier;
        model.DriverFileName = folder.File("drivers.drr");
        model.OutputFileName = folder.File("run.out");
        model.ParamFileName = folder.File("forest.par");
    }
    void TearDown() override { sim.driver.Notifier = nullptr; }

    int StateIndex(const char* symbol) const { return FindSymbolIndex(model, skState, symbol); }
    int DriverIndex(const char* symbol) const { return FindSymbolIndex(model, skDriver, symbol); }

    // Daily rows from day 1 to `days`, the forest's midsummer drivers with Tamax set by
    // `tamax` (default: the forest's own value).
    void WriteDrivers(int days, const std::function<double(int)>& tamax = nullptr) {
        std::ostringstream text;
        text << "Time\r\ndays\r\n";
        const int tamaxIndex = DriverIndex("Tamax");
        for (int day = 1; day <= days; ++day) {
            text << day;
            for (int i = 1; i <= model.ModelDef.NumDrivers; ++i) {
                const double value = (i == tamaxIndex && tamax) ? tamax(day) : model.DriverVars[i].Value;
                text << ' ' << value;
            }
            text << "\r\n";
        }
        WriteText(model.DriverFileName, text.str());
    }

    // The data rows of an output file: each row's numbers.
    static std::vector<std::vector<double>> ReadRows(const std::string& fileName) {
        std::istringstream text(ReadText(fileName));
        std::string line;
        std::vector<std::vector<double>> rows;
        for (int n = 0; std::getline(text, line); ++n) {
            if (n < 2) continue;
            std::istringstream fields(line);
            std::vector<double> row;
            double value = 0;
            while (fields >> value) row.push_back(value);
            rows.push_back(row);
        }
        return rows;
    }

    static std::vector<double> RowTimes(const std::string& fileName) {
        std::vector<double> times;
        for (const auto& row : ReadRows(fileName)) times.push_back(row.at(0));
        return times;
    }

    // Column of a state in an output row: time, drivers, then states.
    std::size_t StateColumn(const char* symbol) {
        return static_cast<std::size_t>(1 + model.ModelDef.NumDrivers + StateIndex(symbol) - 1);
    }
    std::size_t DriverColumn(const char* symbol) const { return static_cast<std::size_t>(DriverIndex(symbol)); }

    // Every state held (derivatives zero) except those named, which move by the discrete
    // update only: cheap, stable runs of any length.
    void HoldAllStatesExcept(std::initializer_list<const char*> free) {
        model.RunOptions.HoldStatesConstant = true;
        model.RunOptions.NormalRun = false;
        for (int i = 1; i <= model.ModelDef.NumStates; ++i) model.StateVars[i].HoldConstant = true;
        for (const char* symbol : free) model.StateVars[StateIndex(symbol)].HoldConstant = false;
    }

    QuietDriverNotifier notifier;
};

}  // namespace fex::testing
