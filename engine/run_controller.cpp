#include "engine/run_controller.h"

#include <cmath>
#include <cstdint>
#include <exception>

#include "engine/integrator.h"
#include "engine/run_preflight.h"
#include "engine/run_rules.h"
#include "engine/run_validation.h"
#include "engine/state_derivatives.h"
#include "equations/process_equations.h"
#include "fileio/driver_file.h"
#include "fileio/file_identity.h"
#include "fileio/output_file.h"
#include "fileio/output_repair.h"
#include "model/exceptions.h"
#include "model/stypes.h"

namespace fex {

namespace {

constexpr double IntegratorTolerance = 1e-8;
constexpr double MinStepFraction = 1e-6;

// Working values of one run.
struct Run {
    std::int64_t stepsPerUnit = 1;
    std::int64_t outputEveryN = 1;
    double h = 1.0;
    double driverTime = 0.0;
    bool steadyStateReached = false;
    bool rewindNext = false;
    bool outputOpened = false;
    double oldValues[MaxStates + 1] = {};  // the state values at the last steady-state check
};

void KeepStateValues(Run& run) {
    for (int i = 1; i <= ModelDef.NumStates; ++i) run.oldValues[i] = StateVars[i].Value;
}

void Prepare(Run& run) {
    const TRunOptions& o = RunOptions;
    run.rewindNext = false;
    run.stepsPerUnit = run_rules::RoundToInt64(1.0 / o.TimeStep);
    SavedStates = StateVars;
    RewindDriverReader();
    OpenDriverFile(DriverFileName, ModelDef.NumDrivers, DriverVars, false);
    run.h = o.TimeStep;
    PresentTime = StartTime;
    if (o.RepeatDrivers) {
        const double n = o.RepeatDriversEvery;
        run.driverTime = StartTime - run_rules::Int(StartTime / n) * n;
    } else {
        run.driverTime = StartTime;
    }
    run.steadyStateReached = false;
    run.outputEveryN = run_rules::RoundToInt64(o.OutputStep / o.TimeStep);
    GetDriverValues(DriverVars, run.driverTime);
    // Only once the driver file has given its first row.
    OpenOutputFile(OutputFileName, ModelDef.NumStates, StateVars, true, ProcessVars, ModelDef.NumProcesses);
    run.outputOpened = true;
    ++EngineEvaluationCount;
    ProcessEquations(DriverVars, ParamVars, StateVars, PresentTime, run.driverTime, ProcessVars, false);
    if (!o.AppendOutput && !o.OutputEndOnly && o.OutputOffset == DefaultRunOptions.OutputOffset) {
        WriteOutputRow(ModelDef.NumStates, StateVars, ModelDef.NumProcesses, ProcessVars, 0.0);
    }
    KeepStateValues(run);
}

void WriteRow(double time) {
    WriteOutputRow(ModelDef.NumStates, StateVars, ModelDef.NumProcesses, ProcessVars, time);
}

void Output(const Run& run) {
    TRunOptions& o = RunOptions;
    if (o.OutputEndOnly) {
        if (PresentTime >= StopTime) WriteRow(PresentTime);
        return;
    }
    if (PresentTime < o.OutputOffset) {
        o.OutputCounter = DefaultRunOptions.OutputCounter;
    } else if (PresentTime == o.OutputOffset || o.OutputCounter == run.outputEveryN) {
        WriteRow(run_rules::OutputRowTime(PresentTime, run.stepsPerUnit, o.TimeStep, o.OutputStep));
        o.OutputCounter = DefaultRunOptions.OutputCounter;
    }
}

void CheckSteadyState(Run& run) {
    const TRunOptions& o = RunOptions;
    if (!run_rules::SteadyStateCheckDue(PresentTime, o.SSCheckTime, o.TimeStep)) return;
    run.steadyStateReached = true;
    for (int i = 1; i <= ModelDef.NumStates; ++i) {
        const double v = StateVars[i].Value;
        const double change = v > 0.0 ? std::fabs(run.oldValues[i] - v) / v : 0.0;
        if (change > o.SSCriteria) run.steadyStateReached = false;
    }
    KeepStateValues(run);
    if (run.steadyStateReached && o.OutputEndOnly) {
        run.steadyStateReached = false;
        StopTime = PresentTime + o.TimeStep;
    }
}

void Step(Run& run, RunHost& host) {
    TRunOptions& o = RunOptions;
    const int numStates = ModelDef.NumStates;
    StateVector y{};
    for (int i = 1; i <= numStates; ++i) y[i] = StateVars[i].Value;
    int good = 0;
    int bad = 0;
    ODEIntegrator(y, numStates, run.h, PresentTime, PresentTime + o.TimeStep, run.driverTime, IntegratorTolerance,
                  MinStepFraction * o.TimeStep, good, bad, DriverVars, ParamVars);
    for (int i = 1; i <= numStates; ++i) StateVars[i].Value = y[i];

    const bool discrete = run_rules::EndsDiscreteStep(PresentTime, o.TimeStep, o.DiscreteStep);
    ++EngineEvaluationCount;
    ProcessEquations(DriverVars, ParamVars, StateVars, PresentTime, run.driverTime, ProcessVars, discrete);

    ++o.OutputCounter;
    Output(run);
    host.SetProgress(run_rules::ProgressPosition(PresentTime, StartTime, StopTime));
    if (o.ResetStates && run_rules::ResetDue(PresentTime, o.ResetStatesEvery, o.TimeStep)) ResetSelectedStates();
    if (o.RunToSteadyState) CheckSteadyState(run);

    PresentTime = static_cast<double>(o.StepCounter) * o.TimeStep + StartTime;
    ++o.StepCounter;
    if (run.rewindNext) {
        RewindDriverReader();
        run.rewindNext = false;
    }
    run.driverTime = o.RepeatDrivers ? run_rules::RepeatedDriverTime(PresentTime, o.RepeatDriversEvery, run.rewindNext)
                                     : PresentTime;
}

// Closing cannot be skipped for an earlier error; an error of its own is kept only when
// nothing went wrong before.
void Finish(const Run& run, RunHost& host, std::exception_ptr& error) {
    StopRun = false;
    try {
        CloseDriverFile();
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    try {
        CloseOutputFile();
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    // A run that failed before its output file was opened leaves nothing to show.
    if (run.outputOpened) OutputAvailable = true;
    RunOptions.StepCounter = DefaultRunOptions.StepCounter;
    RunOptions.OutputCounter = DefaultRunOptions.OutputCounter;
    ResetSelectedStates();
    if (host.Interactive()) host.RunFinished();
}

std::string MessageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error";
    }
}

}  // namespace

void PerformRun(RunHost& host) {
    if (const auto problem = RunOptionsProblem()) {
        if (!host.Interactive()) throw ERunTimeError(*problem);
        host.ShowRunError(*problem);
        return;
    }
    if (const auto problem = RunStartProblem()) {
        if (!host.Interactive()) throw ERunTimeError(*problem);
        host.RefuseRun(*problem);
        return;
    }
    if (const auto problem = OutputSpaceProblem()) {
        if (!host.Interactive()) throw ERunTimeError(*problem + "\nRun not started.");
        if (!host.ConfirmRun(*problem + "\nRun all the same?")) return;
    }
    if (host.Interactive()) host.RunStarting();
    Run run;
    std::exception_ptr error;
    try {
        if (RunOptions.AppendOutput && !IsNullDevice(OutputFileName)) {
            if (const auto warning = CutIncompleteLastRow(OutputFileName)) host.ShowRunWarning(*warning);
        }
        Prepare(run);
        while (StopTime + 1.0 > PresentTime && !run.steadyStateReached) {
            Step(run, host);
            host.ProcessMessages();
            if (StopRun) break;
        }
    } catch (...) {
        error = WithStepTime(std::current_exception(), PresentTime);
    }
    Finish(run, host, error);
    if (!error) return;
    if (!host.Interactive()) std::rethrow_exception(error);
    host.ShowRunError(MessageOf(error));
}

void ResetSelectedStates() {
    for (int i = 1; i <= ModelDef.NumStates; ++i) {
        if (StateVars[i].Reset) StateVars[i].Value = SavedStates[i].Value;
    }
}

void CancelRun() { StopRun = true; }

}  // namespace fex
