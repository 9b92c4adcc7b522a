/*
 * Takes one batch run from argument strings to an exit status. The arguments are parsed and a
 * simulation is set up, the file names are checked for clashes before anything is read or written,
 * and then the parameters are read, the settings applied, the run performed and the parameters
 * saved if asked. A stage that fails prints its message on the error stream and returns at once,
 * so the stages after it do not happen. Two small adapters let the engine and the driver reader
 * report on that same stream.
 */
#include "cli/runner.h"

#include <exception>
#include <memory>
#include <optional>
#include <ostream>

#include "cli/runner_options.h"
#include "engine/run_controller.h"
#include "interruption/run_interruption.h"
#include "engine/run_preflight.h"
#include "engine/run_settings.h"
#include "engine/simulation.h"
#include "equations/model_definitions.h"
#include "fileio/driver_file.h"
#include "fileio/file_identity.h"
#include "fileio/number_format.h"
#include "fileio/param_file.h"
#include "model/exceptions.h"
#include "model/stypes.h"

namespace fex {

namespace {

// Keeps the progress bar and the messages apart on one stream: whatever prints a message first
// ends the line the bar stands on.
class BatchHost : public RunHost {
public:
    BatchHost(std::ostream& err, std::string_view program, bool drawProgress)
        : err_(err), program_(program), drawProgress_(drawProgress) {}
    ~BatchHost() override { EndProgress(); }

    bool Interactive() const override { return false; }

    // A signal ends the run as the window's Cancel button does.
    bool StopRequested() const override { return PendingInterruption() != 0; }

    // Ending the bar also forgets its position, so the next SetProgress draws it afresh below the
    // message.
    void ShowRunWarning(const std::string& message) override {
        EndProgress();
        err_ << program_ << ": " << message << '\n' << std::flush;
    }

    void SetProgress(int position) override {
        if (!drawProgress_ || position == shown_) return;
        shown_ = position;
        constexpr int Width = 40;
        // Whole-number division rounds down: position 37 gives 37 * 40 / 100 = 14 marks and 26
        // dots. The position is taken to lie within 0 to 100.
        const int filled = position * Width / 100;
        // The carriage return makes each bar overwrite the last one; with no newline written, the
        // flush is what brings it to the screen.
        err_ << "\r[" << std::string(static_cast<std::size_t>(filled), '#')
             << std::string(static_cast<std::size_t>(Width - filled), '.') << "] " << position << '%' << std::flush;
    }

    // May be called repeatedly: only the first call after a drawn bar writes a newline.
    void EndProgress() {
        if (shown_ >= 0) err_ << '\n' << std::flush;
        shown_ = -1;
    }

private:
    std::ostream& err_;
    std::string program_;
    bool drawProgress_;
    // The position last drawn, or -1 while no bar stands on the current line.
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

std::string MessageOf(const std::exception& error) { return error.what(); }

// Names that would make the run or --save-par destroy an input or the output just written.
std::optional<std::string> FileConflict(const ModelData& m, const RunnerOptions& o) {
    if (auto problem = OutputOverwritesInputProblem(m)) return problem;
    if (o.saveParamFile.empty()) return std::nullopt;
    if (SameExistingFile(o.saveParamFile, o.driverFile)) {
        return "--save-par names the driver file: saving would destroy it.\nDriver file " + o.driverFile;
    }
    // The equal-names test does not need the file to exist, which matters because this check comes
    // before the run has written its output.
    if (SameExistingFile(o.saveParamFile, o.outputFile) || o.saveParamFile == o.outputFile) {
        return "--save-par names the output file: saving would destroy the run's output.\nOutput file " + o.outputFile;
    }
    return std::nullopt;
}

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
    // Comes before any use of the file names, which the parser leaves unchecked when help is asked
    // for.
    if (options.help) {
        out << RunnerHelp(program);
        return ExitCompleted;
    }

    // Large (the model's arrays with their texts), so not on the stack.
    auto sim = std::make_unique<Simulation>();
    StartUp(*sim);
    sim->variant = variant;
    ModelData& m = sim->model;
    // The simulation holds only a pointer to the notifier, so this object has to stay alive until
    // the run is over.
    BatchDriverNotifier notifier(err, program);
    sim->driver.Notifier = &notifier;

    m.ParamFileName = options.paramFile;
    m.DriverFileName = options.driverFile;
    m.OutputFileName = options.outputFile;
    if (const auto conflict = FileConflict(m, options)) {
        err << program << ": " << *conflict << '\n';
        return ExitUsage;
    }
    try {
        ReadParamFile(m.ModelDef, m.ParamFileName, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual, m.StateVars,
                      m.ModelDef.NumStates);
    } catch (const std::exception& error) {
        err << program << ": " << m.ParamFileName << ": " << MessageOf(error) << '\n';
        return ExitFailed;
    }

    // The settings come after the parameter file has been read. --quiet hides the warnings only;
    // the corrections are made all the same.
    for (const std::string& warning : ApplyRunSettings(*sim, options.run)) {
        if (!options.quiet) err << warning << '\n';
    }
    if (options.append) m.RunOptions.AppendOutput = true;

    try {
        BatchHost host(err, program, errIsTerminal && !options.quiet);
        try {
            PerformRun(*sim, host);
        } catch (...) {
            // Ends the bar's line before the outer handler prints its message; the destructor then
            // finds nothing left to end.
            host.EndProgress();
            throw;
        }
    } catch (const std::exception& error) {
        err << program << ": " << MessageOf(error) << '\n';
        return ExitFailed;
    }
    // An interrupted run returns from PerformRun without an exception, so the signal is asked for
    // here. Returning now also keeps the states of a partial run out of the --save-par file.
    if (const int signal = PendingInterruption()) {
        err << program << ": interrupted by " << InterruptionName(signal) << " at time " << FormatGeneral(m.PresentTime)
            << ": the output file holds the whole rows written until then"
            << (options.saveParamFile.empty() ? "" : "; the parameters were not saved") << ".\n";
        return InterruptedExitStatus(signal);
    }

    if (!options.saveParamFile.empty()) {
        try {
            WriteParamFile(m.ModelDef, options.saveParamFile, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual,
                           m.StateVars, m.ModelDef.NumStates);
        } catch (const std::exception& error) {
            // The run's output is already written at this point; the failed status concerns the
            // saving alone.
            err << program << ": " << options.saveParamFile << ": " << MessageOf(error) << '\n';
            return ExitFailed;
        }
    }
    return ExitCompleted;
}

}  // namespace fex
