#pragma once

#include <string>

#include "model/stypes.h"

namespace fex {

// What a run needs from the program around it. The main window implements it; a
// non-interactive host (the command-line runner, tests) leaves Interactive() false and
// gets errors passed back as exceptions.
class RunHost {
public:
    virtual ~RunHost() = default;
    virtual bool Interactive() const = 0;
    // Before anything else: show the progress window, disable the main window and the
    // output display, mark the display's data stale, carry the AutoChart check over.
    // Called for interactive hosts only, like RunFinished and ShowRunError.
    virtual void RunStarting() {}
    // After every step, for every host, the run's progress from 0 to 100 (a non-interactive
    // host may show it elsewhere, as the command-line runner does on a terminal).
    virtual void SetProgress(int /*position*/) {}
    // One turn of the message loop at the end of every step, for every host (repaint, the
    // progress window's Cancel); StopRun is read right after it.
    virtual void ProcessMessages() {}
    // Read after every step with StopRun: true ends the run there, as Cancel does. A host
    // on another thread than the run's asks for the end through this.
    virtual bool StopRequested() const { return false; }
    // The run opened its output file and wrote to it, so there is output to show; after
    // the files are closed and before RunFinished, for every host.
    virtual void OutputWritten() {}
    // After the files are closed: refresh and enable the windows, show the present time,
    // hide the progress window, open the chart when AutoChart asks for it.
    virtual void RunFinished() {}
    // Interactive hosts show a run's error in the error window.
    virtual void ShowRunError(const std::string& /*message*/) {}
    // A run refused before it starts because of its files (see RunStartProblem); nothing
    // was written. Interactive hosts only.
    virtual void RefuseRun(const std::string& message) { ShowRunError(message); }
    // Whether to run all the same when the output may not fit on its disk; the question
    // holds the estimate. Interactive hosts only: the others refuse such a run.
    virtual bool ConfirmRun(const std::string& /*question*/) { return false; }
    // Something the run mended before it started (an incomplete last row cut off before
    // appending), for every host.
    virtual void ShowRunWarning(const std::string& /*message*/) {}
};

struct Simulation;

// What a run leaves for the program around it.
struct RunOutcome {
    // As OutputWritten tells the host.
    bool outputWritten = false;
};

// One run of `sim` from its StartTime to StopTime with its RunOptions (the Run button).
// Options that do not allow a run (see RunOptionsProblem) and files that do not (see
// RunStartProblem, OutputSpaceProblem) are reported without starting it, before the output
// file is touched: a non-interactive host gets an ERunTimeError. An error of the run, also
// one raised while the files are opened and the first row written, ends it: the driver
// file and the row destination are closed, the states marked Reset restored, and then the
// message goes to ShowRunError, or for a non-interactive host the error is rethrown.
RunOutcome PerformRun(Simulation& sim, RunHost& host);

// States marked Reset take the values they had when the run started.
void ResetSelectedStates(ModelData& model);

// The progress window's abort: sets StopRun (the window also clears the display's AutoChart).
void CancelRun(ModelData& model);

}  // namespace fex
