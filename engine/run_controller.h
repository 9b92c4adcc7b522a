#pragma once

#include <string>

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
    virtual void RunStarting() {}
    virtual void SetProgress(int /*position*/) {}
    // One turn of the message loop per step (repaint, the progress window's Cancel).
    virtual void ProcessMessages() {}
    // After the files are closed: refresh and enable the windows, show the present time,
    // hide the progress window, open the chart when AutoChart asks for it.
    virtual void RunFinished() {}
    // Interactive hosts show a run's error in the error window.
    virtual void ShowRunError(const std::string& /*message*/) {}
};

// One run from StartTime to StopTime with the current RunOptions (the Run button).
void PerformRun(RunHost& host);

// States marked Reset take the values they had when the run started.
void ResetSelectedStates();

// The progress window's abort: sets StopRun (the window also clears the display's AutoChart).
void CancelRun();

}  // namespace fex
