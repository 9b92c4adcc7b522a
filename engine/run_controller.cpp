/*
 * Carries one simulation from its start checks to its clean-up. PerformRun makes the checks and
 * picks the row destination, Prepare sets up the driver reader, the clock and the first row, and
 * Step is repeated until the stop time, a steady state or a stop request. Finish then runs whether
 * or not an error came up. The helpers share a Run, which refers to the simulation's own model, so
 * states, process values and times change in place.
 */
#include "engine/run_controller.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>

#include "engine/integrator.h"
#include "engine/row_destination.h"
#include "engine/run_preflight.h"
#include "engine/run_rules.h"
#include "engine/run_validation.h"
#include "engine/simulation.h"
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
// A suggested step below this share of TimeStep ends the run, unless the integrator has already
// reached its end time: with a TimeStep of 0.01 the limit is 1e-8.
constexpr double MinStepFraction = 1e-6;

// Working values of one run.
struct Run {
    Run(Simulation& s, RowDestination& r) : sim(s), m(s.model), rows(r) {}
    Simulation& sim;
    ModelData& m;
    RowDestination& rows;
    EquationSettings settings;
    std::int64_t stepsPerUnit = 1;
    std::int64_t outputEveryN = 1;
    std::int64_t stepCounter = 1;    // the steps begun, counting the next one
    std::int64_t outputCounter = 0;  // the steps since the last row written
    double h = 1.0;
    double driverTime = 0.0;
    bool steadyStateReached = false;
    bool rewindNext = false;
    bool outputOpened = false;
    double oldValues[MaxStates + 1] = {};  // the state values at the last steady-state check
};

void KeepStateValues(Run& run) {
    for (int i = 1; i <= run.m.ModelDef.NumStates; ++i) run.oldValues[i] = run.m.StateVars[i].Value;
}

void Evaluate(Run& run, bool discrete) {
    ModelData& m = run.m;
    ProcessEquations(m.DriverVars, m.ParamVars, m.StateVars, m.PresentTime, run.driverTime, m.ProcessVars, discrete,
                     run.settings, run.sim.variant);
}

void Prepare(Run& run, std::shared_ptr<const DriverTable> drivers) {
    ModelData& m = run.m;
    const TRunOptions& o = m.RunOptions;
    run.settings = SettingsOf(o);
    run.rewindNext = false;
    run.stepsPerUnit = run_rules::RoundToInt64(1.0 / o.TimeStep);
    // Must be taken before the first step, since ResetSelectedStates restores from this copy both
    // during the run and at its end.
    m.SavedStates = m.StateVars;
    CheckEquationSymbols(m);
    RewindDriverReader(run.sim.driver);
    UseDriverTable(run.sim.driver, std::move(drivers));
    run.h = o.TimeStep;
    m.PresentTime = m.StartTime;
    if (o.RepeatDrivers) {
        const double n = o.RepeatDriversEvery;
        // Folds the start into the repeat cycle: a start of 370 with a cycle of 365 gives a driver
        // time of 370 - 1 * 365 = 5.
        run.driverTime = m.StartTime - run_rules::Int(m.StartTime / n) * n;
    } else {
        run.driverTime = m.StartTime;
    }
    run.steadyStateReached = false;
    run.outputEveryN = run_rules::RoundToInt64(o.OutputStep / o.TimeStep);
    GetDriverValues(run.sim.driver, m.ModelDef.NumDrivers, m.DriverVars, run.driverTime);
    // Only once the driver file has given its first row.
    run.rows.Open(m);
    run.outputOpened = true;
    // The first row needs process values, which no step has computed yet.
    Evaluate(run, false);
    if (!o.AppendOutput && !o.OutputEndOnly && o.OutputOffset == m.DefaultRunOptions.OutputOffset) {
        run.rows.Write(m, 0.0);
    }
    KeepStateValues(run);
}

void Output(Run& run) {
    ModelData& m = run.m;
    const TRunOptions& o = m.RunOptions;
    if (o.OutputEndOnly) {
        if (m.PresentTime >= m.StopTime) run.rows.Write(m, m.PresentTime);
        return;
    }
    // Holding the counter at 0 before the offset makes the interval count from the offset's own
    // row: with an offset of 5, a TimeStep of 0.25 and a row every 4 steps, rows fall due at 5, 6,
    // 7.
    if (m.PresentTime < o.OutputOffset) {
        run.outputCounter = 0;
    } else if (m.PresentTime == o.OutputOffset || run.outputCounter == run.outputEveryN) {
        run.rows.Write(m, run_rules::OutputRowTime(m.PresentTime, run.stepsPerUnit, o.TimeStep, o.OutputStep));
        run.outputCounter = 0;
    }
}

void CheckSteadyState(Run& run) {
    ModelData& m = run.m;
    const TRunOptions& o = m.RunOptions;
    if (!run_rules::SteadyStateCheckDue(m.PresentTime, o.SSCheckTime, o.TimeStep)) return;
    run.steadyStateReached = true;
    for (int i = 1; i <= m.ModelDef.NumStates; ++i) {
        const double v = m.StateVars[i].Value;
        // Relative to the new value: from 98 to 100 is 2 / 100 = 0.02. A state at or below zero
        // counts as unchanged, so it cannot hold off the steady state.
        const double change = v > 0.0 ? std::fabs(run.oldValues[i] - v) / v : 0.0;
        if (change > o.SSCriteria) run.steadyStateReached = false;
    }
    KeepStateValues(run);
    // With end-only output, stopping here would leave no row. The stop time is moved to the next
    // step instead and the flag cleared so that the loop goes on: found at 10 with a TimeStep of
    // 0.5, StopTime becomes 10.5 and Output writes at that step.
    if (run.steadyStateReached && o.OutputEndOnly) {
        run.steadyStateReached = false;
        m.StopTime = m.PresentTime + o.TimeStep;
    }
}

void Step(Run& run, RunHost& host) {
    ModelData& m = run.m;
    const TRunOptions& o = m.RunOptions;
    const int numStates = m.ModelDef.NumStates;
    // The integrator works on a copy, so if it throws, the model's states keep the values from the
    // start of the step. run.h carries its suggested step size over to the next call.
    StateVector y{};
    for (int i = 1; i <= numStates; ++i) y[i] = m.StateVars[i].Value;
    int good = 0;
    int bad = 0;
    ODEIntegrator(run.sim, y, numStates, run.h, m.PresentTime, m.PresentTime + o.TimeStep, run.driverTime,
                  IntegratorTolerance, MinStepFraction * o.TimeStep, good, bad, m.DriverVars, m.ParamVars);
    for (int i = 1; i <= numStates; ++i) m.StateVars[i].Value = y[i];

    // PresentTime still holds the start of the step while the states are already those at its end;
    // the output, reset and steady-state rules below all work with that start time.
    const bool discrete = run_rules::EndsDiscreteStep(m.PresentTime, o.TimeStep, o.DiscreteStep);
    Evaluate(run, discrete);

    ++run.outputCounter;
    Output(run);
    host.SetProgress(run_rules::ProgressPosition(m.PresentTime, m.StartTime, m.StopTime));
    if (o.ResetStates && run_rules::ResetDue(m.PresentTime, o.ResetStatesEvery, o.TimeStep)) ResetSelectedStates(m);
    if (o.RunToSteadyState) CheckSteadyState(run);

    // Computed from the step count rather than by adding TimeStep to the last time, so that
    // rounding errors do not pile up over a long run.
    m.PresentTime = static_cast<double>(run.stepCounter) * o.TimeStep + m.StartTime;
    ++run.stepCounter;
    // Acts on the flag as the previous step's RepeatedDriverTime call left it, so a rewind comes
    // one step after it was asked for, and before the next driver time is worked out.
    if (run.rewindNext) {
        RewindDriverReader(run.sim.driver);
        run.rewindNext = false;
    }
    run.driverTime = o.RepeatDrivers
                         ? run_rules::RepeatedDriverTime(m.PresentTime, o.RepeatDriversEvery, run.rewindNext)
                         : m.PresentTime;
}

// Closing cannot be skipped for an earlier error; an error of its own is kept only when
// nothing went wrong before.
bool Finish(const Run& run, RunHost& host, std::exception_ptr& error) {
    ModelData& m = run.m;
    m.StopRun = false;
    try {
        CloseDriverFile(run.sim.driver);
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    try {
        run.rows.Close();
    } catch (...) {
        if (!error) error = std::current_exception();
    }
    // A run that failed before its output file was opened leaves nothing to show.
    const bool outputWritten = run.outputOpened && run.rows.WritesFile();
    if (outputWritten) host.OutputWritten();
    // Comes after the rows are closed but before RunFinished, so the host is told of the end with
    // the marked states already restored.
    ResetSelectedStates(m);
    if (host.Interactive()) host.RunFinished();
    return outputWritten;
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

RunOutcome PerformRun(Simulation& sim, RunHost& host) {
    if (const auto problem = RunOptionsProblem(sim.model.RunOptions)) {
        if (!host.Interactive()) throw ERunTimeError(*problem);
        host.ShowRunError(*problem);
        return {};
    }
    std::shared_ptr<const DriverTable> drivers;
    if (const auto problem = RunStartProblem(sim.model, sim.rows == nullptr, drivers)) {
        if (!host.Interactive()) throw ERunTimeError(*problem);
        host.RefuseRun(*problem);
        return {};
    }
    if (const auto problem = sim.rows != nullptr ? std::nullopt : OutputSpaceProblem(sim.model)) {
        if (!host.Interactive()) throw ERunTimeError(*problem + "\nRun not started.");
        if (!host.ConfirmRun(*problem + "\nRun all the same?")) return {};
    }
    if (host.Interactive()) host.RunStarting();
    FileRows fileRows(sim.outputFile);
    Run run(sim, sim.rows != nullptr ? *sim.rows : static_cast<RowDestination&>(fileRows));
    ModelData& m = sim.model;
    std::exception_ptr error;
    try {
        // Has to precede Prepare, which opens the file.
        if (run.rows.WritesFile() && m.RunOptions.AppendOutput && !IsNullDevice(m.OutputFileName)) {
            if (const auto warning = CutIncompleteLastRow(m.OutputFileName)) host.ShowRunWarning(*warning);
        }
        Prepare(run, std::move(drivers));
        // Steps that begin less than one time unit after StopTime are still taken: with a StopTime
        // of 10 and a TimeStep of 1, the step beginning at 10 is the last. StopTime is read afresh
        // each time because CheckSteadyState may move it.
        while (m.StopTime + 1.0 > m.PresentTime && !run.steadyStateReached) {
            Step(run, host);
            // Messages are handled before the test, so a cancel arriving in them ends the run
            // without another step.
            host.ProcessMessages();
            if (m.StopRun || host.StopRequested()) break;
        }
    } catch (...) {
        error = WithStepTime(std::current_exception(), m.PresentTime);
    }
    // Finish may itself fill in the error, so the test for one has to come after it.
    const RunOutcome outcome{Finish(run, host, error)};
    if (!error) return outcome;
    if (!host.Interactive()) std::rethrow_exception(error);
    host.ShowRunError(MessageOf(error));
    return outcome;
}

void ResetSelectedStates(ModelData& model) {
    for (int i = 1; i <= model.ModelDef.NumStates; ++i) {
        if (model.StateVars[i].Reset) model.StateVars[i].Value = model.SavedStates[i].Value;
    }
}

// Only sets a flag: the loop in PerformRun reads it after the current step has ended, and Finish
// clears it for the next run.
void CancelRun(ModelData& model) { model.StopRun = true; }

}  // namespace fex
