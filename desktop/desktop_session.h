#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/kept_runs.h"
#include "engine/simulation.h"
#include "fileio/observation_file.h"

namespace fex {

// What the desktop program's windows share: the simulation they edit and run, what the
// windows know about it that a run does not, and what the output display compares a run
// with. The program makes one and hands it to every window; a window test makes its own.
class DesktopSession {
public:
    Simulation sim;

    // The parameters or states were edited since the parameter file was read or written.
    bool ParamsChanged = false;
    // The files and times allow a run (the Run button is enabled).
    bool RunReady = false;
    // There is an output file written by a run or chosen to show.
    bool OutputAvailable = false;
    // The parameter (driver) file was chosen anew and not yet reloaded for a run.
    bool NewParamFile = false;
    bool NewDriverFile = false;

    // Where the next run's states come from: none for the parameter file's initial states,
    // else the day the previous run ended on, whose end states a spin-up carries on with.
    std::optional<double> StatesFromRunEndingAt;
    // The user's standing rule that each run first takes the parameter file's states.
    bool EveryRunFromFileStates = false;

    // The three files the main window names. Setting one also sets the name the run opens.
    const std::string& ParamFileName() const { return paramFileName_; }
    const std::string& DriverFileName() const { return driverFileName_; }
    const std::string& OutputFileName() const { return outputFileName_; }
    void SetParamFileName(const std::string& name);
    void SetDriverFileName(const std::string& name);
    void SetOutputFileName(const std::string& name);

    // The simulation as StartUp leaves it: the state a window test starts from.
    void Start() { StartUp(sim); }

    // The runs kept for comparison and the observations the output display draws.
    KeptRuns kept;
    std::vector<ObservationSet> observations;

private:
    std::string paramFileName_;
    std::string driverFileName_;
    std::string outputFileName_;
};

}  // namespace fex
