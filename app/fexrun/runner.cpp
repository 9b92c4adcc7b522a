/*
 * Takes a batch run from its arguments to an exit status. ParseRunnerArguments fills the options,
 * a started-up Simulation gets the file names and the parameter file, and ApplyOptions lays the
 * given options over the model. PerformRun then does the run, while BatchHost draws the progress
 * bar and BatchDriverNotifier passes on messages about driver files. Wrong usage ends with
 * ExitUsage; failing to read the parameter file, to run or to save the parameters is reported on
 * err and ends with ExitFailed.
 */
#include "app/fexrun/runner.h"

#include <exception>
#include <memory>
#include <optional>
#include <ostream>

#include "app/fexrun/runner_options.h"
#include "engine/run_controller.h"
#include "engine/run_option_checks.h"
#include "engine/simulation.h"
#include "engine/text_numbers.h"
#include "fileio/driver_file.h"
#include "fileio/param_file.h"
#include "model/exceptions.h"
#include "model/stypes.h"

namespace fex {

namespace {

// Draws the progress bar by rewriting one line of err. shown_ is the position last drawn, or -1
// while no bar stands on the current line.
class BatchHost : public RunHost {
public:
    BatchHost(std::ostream& err, bool drawProgress) : err_(err), drawProgress_(drawProgress) {}
    ~BatchHost() override { EndProgress(); }

    bool Interactive() const override { return false; }

    void SetProgress(int position) override {
        if (!drawProgress_ || position == shown_) return;
        shown_ = position;
        constexpr int Width = 40;
        // Whole-number division rounds down: position 33 gives 33 * 40 / 100 = 13 marks and 27
        // dots. The position must lie from 0 to 100, since both lengths are cast to an unsigned
        // type.
        const int filled = position * Width / 100;
        err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(Width - filled), '.') << "] " << position << '%' << std::flush;
    }

    // Can be called repeatedly: the newline is written only if a bar was drawn, and resetting
    // shown_ keeps the destructor from writing a second one.
    void EndProgress() {
        if (shown_ >= 0) err_ << '\n' << std::flush;
        shown_ = -1;
    }

private:
    std::ostream& err_;
    bool drawProgress_;
    int shown_ = -1;
};

class BatchDriverNotifier : public DriverFileNotifier {
public:
    BatchDriverNotifier(std::ostream& err, std::string_view program) : err_(err), program_(program) {}
    void DriverFileMissing(const std::string& message) override {
        err_ << program_ << ": " << message << '\n' << std::flush;
    }

private:
    std::ostream& err_;
    std::string program_;
};

// Changes only what was given on the command line; settings without an option keep the values they
// had in the model.
void ApplyOptions(ModelData& m, const RunnerOptions& o, std::ostream& err) {
    TRunOptions& run = m.RunOptions;
    const auto warn = [&](const std::optional<std::string>& warning) {
        if (warning && !o.quiet) err << *warning << '\n';
    };
    if (o.start) m.StartTime = ParseIntegerText(*o.start);
    if (o.stop) m.StopTime = ParseIntegerText(*o.stop);

    const bool special = o.repeatDrivers || o.resetStates || o.holdStates || o.steadyState || o.checkTime;
    // One special option is enough to clear NormalRun. With none of them the flag is left as it
    // was.
    if (special) run.NormalRun = false;
    if (o.repeatDrivers) {
        run.RepeatDrivers = true;
        run.RepeatDriversEvery = ParseIntegerText(*o.repeatDrivers);
    }
    if (o.resetStates) {
        run.ResetStates = true;
        run.ResetStatesEvery = ParseIntegerText(*o.resetStates);
    }
    if (o.holdStates) run.HoldStatesConstant = true;
    if (o.steadyState) {
        run.RunToSteadyState = true;
        // The option is a percentage and the model takes a fraction: 5 becomes 0.05.
        run.SSCriteria = ParseFloatText(*o.steadyState) / 100;
    }
    if (o.checkTime) {
        // A check time alone also turns on the run to steady state, with SSCriteria left at its
        // present value.
        run.RunToSteadyState = true;
        run.SSCheckTime = ParseIntegerText(*o.checkTime);
    }

    if (o.endOnly) run.OutputEndOnly = true;
    if (o.append) run.AppendOutput = true;

    if (o.timeStep) warn(ApplyTimeStepText(m, *o.timeStep));
    if (o.discreteStep) warn(ApplyDiscreteStepText(m, *o.discreteStep));
    if (o.outputStep) warn(ApplyOutputStepText(m, *o.outputStep));
    if (o.outputOffset) warn(ApplyOutputOffsetText(m, *o.outputOffset));
    if (o.errorMult) warn(ApplyErrorMultText(m, *o.errorMult));
}

std::string MessageOf(const std::exception& error) { return error.what(); }

}  // namespace

int RunFromCommandLine(std::string_view program, const std::vector<std::string>& args, BuildVariant variant,
                       std::ostream& out, std::ostream& err, bool errIsTerminal) {
    RunnerOptions options;
    try {
        options = ParseRunnerArguments(args);
    } catch (const RunnerUsageError& error) {
        err << program << ": " << error.what() << '\n' << RunnerUsage(program);
        return ExitUsage;
    }
    if (options.help) {
        out << RunnerHelp(program);
        return ExitCompleted;
    }

    // Large (the model's arrays with their texts), so not on the stack.
    auto sim = std::make_unique<Simulation>();
    StartUp(*sim);
    sim->variant = variant;
    ModelData& m = sim->model;
    BatchDriverNotifier notifier(err, program);
    // The simulation gets only a pointer, so notifier has to live until PerformRun has returned.
    sim->driver.Notifier = &notifier;

    m.ParamFileName = options.paramFile;
    m.DriverFileName = options.driverFile;
    m.OutputFileName = options.outputFile;
    try {
        ReadParamFile(m.ModelDef, m.ParamFileName, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual, m.StateVars,
                      m.ModelDef.NumStates);
    } catch (const std::exception& error) {
        err << program << ": " << m.ParamFileName << ": " << MessageOf(error) << '\n';
        return ExitFailed;
    }

    ApplyOptions(m, options, err);

    try {
        BatchHost host(err, errIsTerminal && !options.quiet);
        try {
            PerformRun(*sim, host);
        } catch (...) {
            // Ends the bar's line before the outer handler writes, so that the error message
            // starts on a line of its own. The host's destructor then finds nothing left to end.
            host.EndProgress();
            throw;
        }
    } catch (const std::exception& error) {
        err << program << ": " << MessageOf(error) << '\n';
        return ExitFailed;
    }

    // Reached only when the run did not throw. It saves the parameters and states as they stand in
    // the model after the run, and a failed write gives ExitFailed although the run itself was
    // completed.
    if (!options.saveParamFile.empty()) {
        try {
            WriteParamFile(m.ModelDef, options.saveParamFile, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual,
                           m.StateVars, m.ModelDef.NumStates);
        } catch (const std::exception& error) {
            err << program << ": " << options.saveParamFile << ": " << MessageOf(error) << '\n';
            return ExitFailed;
        }
    }
    return ExitCompleted;
}

}  // namespace fex
