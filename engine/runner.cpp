/*
 * Performs one unattended run from command-line arguments: it parses the options, resets the
 * model, reads the parameter file, lays the options over it, runs, and writes the parameters out
 * if asked. The steps pass their data through global model variables, so their order matters:
 * options applied before the parameter file was read could be overwritten by it. A failure while
 * parsing, reading, running or saving becomes a message on the error stream and an exit code.
 */
#include "engine/runner.h"

#include <exception>
#include <optional>
#include <ostream>

#include "engine/run_controller.h"
#include "engine/run_option_checks.h"
#include "engine/runner_options.h"
#include "equations/model_definitions.h"
#include "fileio/driver_file.h"
#include "fileio/number_parse.h"
#include "fileio/param_file.h"
#include "model/exceptions.h"
#include "model/stypes.h"

namespace fex {

namespace {

class BatchHost : public RunHost {
public:
    BatchHost(std::ostream& err, bool drawProgress) : err_(err), drawProgress_(drawProgress) {}
    ~BatchHost() override { EndProgress(); }

    bool Interactive() const override { return false; }

    void SetProgress(int position) override {
        if (!drawProgress_ || position == shown_) return;
        shown_ = position;
        constexpr int Width = 40;
        // Integer division rounds down: at 99 percent, 99 * 40 / 100 gives 39 marks, so the bar
        // fills up only at 100. The position is expected within 0 to 100, because both string
        // lengths below are derived from it.
        const int filled = position * Width / 100;
        err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(Width - filled), '.') << "] " << position << '%' << std::flush;
    }

    void EndProgress() {
        // Closes the line that the carriage returns kept rewriting. Going back to -1 makes a
        // second call, such as the destructor's, print nothing.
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

// As the window is at start-up, before any file is chosen.
void StartUp() {
    // These two calls come first because the copies below take what they leave in the globals.
    ResetModelData();
    ModelDefinitions();
    DriverPrevRow = DriverVars;
    DriverNextRow = DriverVars;
    SteadyStateTime = StartTime;
    DefaultRunOptions = RunOptions;
}

void ApplyOptions(const RunnerOptions& o, std::ostream& err) {
    const auto warn = [&](const std::optional<std::string>& warning) {
        // Quiet drops only the text of the warning; the option has been applied by then.
        if (warning && !o.quiet) err << *warning << '\n';
    };
    if (o.start) StartTime = ParseIntegerText(*o.start);
    if (o.stop) StopTime = ParseIntegerText(*o.stop);

    const bool special = o.repeatDrivers || o.resetStates || o.holdStates || o.steadyState || o.checkTime;
    // Any one of the five turns the normal run off; end-only and append do not count.
    if (special) RunOptions.NormalRun = false;
    if (o.repeatDrivers) {
        RunOptions.RepeatDrivers = true;
        RunOptions.RepeatDriversEvery = ParseIntegerText(*o.repeatDrivers);
    }
    if (o.resetStates) {
        RunOptions.ResetStates = true;
        RunOptions.ResetStatesEvery = ParseIntegerText(*o.resetStates);
    }
    if (o.holdStates) RunOptions.HoldStatesConstant = true;
    if (o.steadyState) {
        RunOptions.RunToSteadyState = true;
        // The text is a percentage and the criterion a fraction: "5" is stored as 0.05.
        RunOptions.SSCriteria = ParseFloatText(*o.steadyState) / 100;
    }
    if (o.checkTime) {
        // A check time alone also asks for a steady-state run, with whatever criterion is already
        // set.
        RunOptions.RunToSteadyState = true;
        RunOptions.SSCheckTime = ParseIntegerText(*o.checkTime);
    }

    if (o.endOnly) RunOptions.OutputEndOnly = true;
    if (o.append) RunOptions.AppendOutput = true;

    if (o.timeStep) warn(ApplyTimeStepText(*o.timeStep));
    if (o.discreteStep) warn(ApplyDiscreteStepText(*o.discreteStep));
    if (o.outputStep) warn(ApplyOutputStepText(*o.outputStep));
    if (o.outputOffset) warn(ApplyOutputOffsetText(*o.outputOffset));
    if (o.errorMult) warn(ApplyErrorMultText(*o.errorMult));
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

    SetBuildVariant(variant);
    StartUp();
    BatchDriverNotifier notifier(err, program);
    SetDriverFileNotifier(&notifier);
    // Clears the global pointer on every way out, since it refers to a local object. Being
    // declared after the notifier, this guard is destroyed before it.
    struct NotifierReset {
        ~NotifierReset() { SetDriverFileNotifier(nullptr); }
    } notifierReset;

    ParamFileName = options.paramFile;
    DriverFileName = options.driverFile;
    OutputFileName = options.outputFile;
    try {
        ReadParamFile(ParamFileName, ModelDef.NumParams, ParamVars, TotalResidual, StateVars, ModelDef.NumStates);
    } catch (const std::exception& error) {
        err << program << ": " << ParamFileName << ": " << MessageOf(error) << '\n';
        return ExitFailed;
    }

    ApplyOptions(options, err);

    try {
        BatchHost host(err, errIsTerminal && !options.quiet);
        try {
            PerformRun(host);
        } catch (...) {
            host.EndProgress();
            throw;
        }
    } catch (const std::exception& error) {
        err << program << ": " << MessageOf(error) << '\n';
        return ExitFailed;
    }

    if (!options.saveParamFile.empty()) {
        try {
            // Written after the run, so the states saved are those the run left behind.
            WriteParamFile(options.saveParamFile, ModelDef.NumParams, ParamVars, TotalResidual, StateVars,
                           ModelDef.NumStates);
        } catch (const std::exception& error) {
            err << program << ": " << options.saveParamFile << ": " << MessageOf(error) << '\n';
            return ExitFailed;
        }
    }
    return ExitCompleted;
}

}  // namespace fex
