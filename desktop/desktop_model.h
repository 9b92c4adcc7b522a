/*
 * Gives a single global simulation a set of short names: references to its members, and inline
 * overloads that add the simulation, or the part of it a core call needs, to the caller's
 * arguments. The references are no copies, so a change made through a short name is at once seen
 * by the core and the other way round. The overloads share the core functions' names and differ by
 * their parameters. Nearly all of them are pure forwarding; reading and writing a parameter file
 * also clears ParamsChanged.
 */
#pragma once

// The desktop program's one model instance, which its windows share, with the names the
// windows have always known it by and the calls that act on it. Everything here forwards
// to the core's calls on a simulation; a program that wants runs of its own makes its own
// Simulation instead.

#include <optional>
#include <string>
#include <string_view>

#include "engine/calculate_processes.h"
#include "engine/integrator.h"
#include "engine/run_controller.h"
#include "engine/run_option_checks.h"
#include "engine/run_preflight.h"
#include "engine/run_validation.h"
#include "engine/simulation.h"
#include "engine/state_derivatives.h"
#include "equations/model_definitions.h"
#include "equations/process_equations.h"
#include "fileio/driver_file.h"
#include "fileio/output_file.h"
#include "fileio/param_file.h"
#include "model/calculate.h"
#include "model/stypes.h"

namespace fex {

// Declared here and defined once in desktop_model.cpp, so that all code including this header
// works on the same object.
extern Simulation DesktopSimulation;

// ResetModelData assigns to this object in place, so the references below stay valid and show the
// fresh values afterwards.
inline ModelData& Model = DesktopSimulation.model;
inline TModelDef& ModelDef = Model.ModelDef;
inline TStateArray& StateVars = Model.StateVars;
inline TDriverArray& DriverVars = Model.DriverVars;
inline TParamArray& ParamVars = Model.ParamVars;
inline TProcessArray& ProcessVars = Model.ProcessVars;
inline double& StartTime = Model.StartTime;
inline double& StopTime = Model.StopTime;
inline double& PresentTime = Model.PresentTime;
inline double& SteadyStateTime = Model.SteadyStateTime;
inline std::string& ParamFileName = Model.ParamFileName;
inline std::string& DriverFileName = Model.DriverFileName;
inline std::string& OutputFileName = Model.OutputFileName;
// Cleared by the ReadParamFile and WriteParamFile wrappers below.
inline bool& ParamsChanged = Model.ParamsChanged;
inline bool& RunReady = Model.RunReady;
inline bool& OutputAvailable = Model.OutputAvailable;
inline bool& StopRun = Model.StopRun;
inline bool& NewParamFile = Model.NewParamFile;
inline bool& NewDriverFile = Model.NewDriverFile;
inline double& TotalResidual = Model.TotalResidual;
inline TStateArray& SavedStates = Model.SavedStates;
inline TRunOptions& RunOptions = Model.RunOptions;
inline TRunOptions& DefaultRunOptions = Model.DefaultRunOptions;
inline TRunOptions& SavedRunOptions = Model.SavedRunOptions;

// These four belong to the driver reader and not to Model, so ResetModelData leaves them as they
// are.
inline double& DriverPrevTime = DesktopSimulation.driver.PrevTime;
inline double& DriverNextTime = DesktopSimulation.driver.NextTime;
inline TDriverArray& DriverPrevRow = DesktopSimulation.driver.PrevRow;
inline TDriverArray& DriverNextRow = DesktopSimulation.driver.NextRow;

// The model data back at their initial values (the definitions gone too).
inline void ResetModelData() { Model = ModelData{}; }

// The start-up function of the core on the desktop instance.
inline void StartUp() { StartUp(DesktopSimulation); }

// The variant is kept beside the model data, so it outlasts ResetModelData. The wrappers of
// ProcessEquations and StateDerivatives pass it on with each call.
inline void SetBuildVariant(BuildVariant variant) { DesktopSimulation.variant = variant; }
inline BuildVariant CurrentBuildVariant() { return DesktopSimulation.variant; }

// nullptr restores the default, which prints to standard error.
inline void SetDriverFileNotifier(DriverFileNotifier* notifier) { DesktopSimulation.driver.Notifier = notifier; }

// The additional Model argument selects the core's overload, so this is no call to itself; the
// other wrappers of the same name work alike.
inline int FindSymbolIndex(TSymbolKind kind, std::string_view symbol) { return FindSymbolIndex(Model, kind, symbol); }
inline void ModelDefinitions() { ModelDefinitions(Model); }
inline int ParamOffset(int p) { return ParamOffset(Model, p); }

// The equations clamp negative pools in the states array they are given, so a caller whose states
// must not change passes a copy, as CalculateProcesses does.
inline void ProcessEquations(TDriverArray& drivers, const TParamArray& params, TStateArray& states, double time,
                             double time2, TProcessArray& processes, bool discrete) {
    // The settings are derived from RunOptions anew on each call, so an edited option counts from
    // the next evaluation on.
    ProcessEquations(drivers, params, states, time, time2, processes, discrete, SettingsOf(RunOptions),
                     DesktopSimulation.variant);
}

inline void RewindDriverReader() { RewindDriverReader(DesktopSimulation.driver); }
// The open file belongs to the one shared reader, so the calls that follow need no handle.
// CalculateProcesses shows the order for a single lookup: open, rewind, get the values, close,
// with the close also made on an error.
inline void OpenDriverFile(const std::string& fileName, int driverCount, TDriverArray& drivers, bool writeMode) {
    OpenDriverFile(DesktopSimulation.driver, ModelDef, fileName, driverCount, drivers, writeMode);
}
// The driver count comes from the model definitions here, while the row calls below take it from
// the caller.
inline void GetDriverValues(TDriverArray& drivers, double t) {
    GetDriverValues(DesktopSimulation.driver, ModelDef.NumDrivers, drivers, t);
}
inline bool ReadDriverRow(double& time, int driverCount, TDriverArray& row) {
    return ReadDriverRow(DesktopSimulation.driver, time, driverCount, row);
}
inline bool WriteDriverRow(double time, int driverCount, const TDriverArray& drivers) {
    return WriteDriverRow(DesktopSimulation.driver, time, driverCount, drivers);
}
inline void CloseDriverFile() { CloseDriverFile(DesktopSimulation.driver); }

inline void OpenOutputFile(const std::string& fileName, int stateCount, const TStateArray& states, bool writeMode,
                           const TProcessArray& processes, int processCount) {
    OpenOutputFile(DesktopSimulation.outputFile, Model, fileName, stateCount, states, writeMode, processes,
                   processCount);
}
inline bool WriteOutputRow(int stateCount, const TStateArray& states, int processCount, const TProcessArray& processes,
                           double time) {
    return WriteOutputRow(DesktopSimulation.outputFile, Model, stateCount, states, processCount, processes, time);
}
// Reading needs only the definitions, whereas opening and writing are handed the whole model.
inline bool ReadOutputRow(double& time, TDriverArray& drivers, TProcessArray& processes, int processCount,
                          TStateArray& states, int stateCount) {
    return ReadOutputRow(DesktopSimulation.outputFile, ModelDef, time, drivers, processes, processCount, states,
                         stateCount);
}
inline void CloseOutputFile() { CloseOutputFile(DesktopSimulation.outputFile); }


inline void ReadParamFile(const std::string& fileName, int paramCount, TParamArray& params, double& residual,
                          TStateArray& states, int stateCount) {
    ReadParamFile(ModelDef, fileName, paramCount, params, residual, states, stateCount);
    // Reached only when the read succeeded; an exception leaves the flag as it was.
    ParamsChanged = false;
}
inline void WriteParamFile(const std::string& fileName, int paramCount, const TParamArray& params, double residual,
                           const TStateArray& states, int stateCount) {
    WriteParamFile(ModelDef, fileName, paramCount, params, residual, states, stateCount);
    // A failed write likewise keeps the flag, so the edits still count as unsaved. The flag is
    // cleared whichever arrays were passed, so it is meaningful only for calls that save ParamVars
    // and StateVars.
    ParamsChanged = false;
}

// The host is the run's link to its surroundings: it receives warnings and progress and is asked
// whether to stop.
inline void PerformRun(RunHost& host) { PerformRun(DesktopSimulation, host); }
inline void ResetSelectedStates() { ResetSelectedStates(Model); }
inline void CancelRun() { CancelRun(Model); }
inline void CalculateProcesses() { CalculateProcesses(DesktopSimulation); }
inline std::optional<std::string> RunOptionsProblem() { return RunOptionsProblem(RunOptions); }
// An empty result means there is no conflict; otherwise it holds the message to show.
inline std::optional<std::string> OutputOverwritesInputProblem() { return OutputOverwritesInputProblem(Model); }
inline std::optional<std::string> RunStartProblem() { return RunStartProblem(Model); }
inline double EstimatedOutputBytes() { return EstimatedOutputBytes(Model); }
inline std::optional<std::string> OutputSpaceProblem() { return OutputSpaceProblem(Model); }

// The step goes by reference, so a check can correct the caller's variable. The offset of
// CheckOutputOffset goes by value, and the caller's own stays unchanged.
inline void CheckOutputStep(double& step) { CheckOutputStep(Model, step); }
inline void CheckDiscreteStep(double& step) { CheckDiscreteStep(Model, step); }
inline void CheckOutputOffset(double offset) { CheckOutputOffset(Model, offset); }

// Here ystart, h, nok and nbad are references to the caller's variables and can be changed by the
// call; drivers is too, while params is read only.
inline void ODEIntegrator(StateVector& ystart, int n, double& h, double x1, double x2, double tdrv, double eps,
                          double hmin, int& nok, int& nbad, TDriverArray& drivers, const TParamArray& params) {
    ODEIntegrator(DesktopSimulation, ystart, n, h, x1, x2, tdrv, eps, hmin, nok, nbad, drivers, params);
}
inline void StateDerivatives(TDriverArray& drivers, const TParamArray& params, const StateVector& y, double t,
                             double tdrv, StateVector& dydx) {
    // Takes the model and the variant separately instead of the whole simulation, so neither the
    // driver reader nor the output file is within its reach.
    StateDerivatives(Model, DesktopSimulation.variant, drivers, params, y, t, tdrv, dydx);
}

}  // namespace fex
