#include "equations/process_equations.h"

#include "equations/equation_indices.h"
#include "model/fpfault.h"

namespace fex {

namespace {

BuildVariant activeVariant = BuildVariant::Full;

}  // namespace

void SetBuildVariant(BuildVariant variant) { activeVariant = variant; }

BuildVariant CurrentBuildVariant() { return activeVariant; }

void EvaluateModelActive(double* drivers, const double* params, double* states, const bool* hold, double time,
                         double* processes, bool discrete, const EquationSettings& settings) {
    if (activeVariant == BuildVariant::Full) {
        EvaluateModel<true>(drivers, params, states, hold, time, processes, discrete, settings);
    } else {
        EvaluateModel<false>(drivers, params, states, hold, time, processes, discrete, settings);
    }
}

void EvaluateModelActiveFindingFirstFault(double* drivers, const double* params, double* states, const bool* hold,
                                          double time, double* processes, bool discrete,
                                          const EquationSettings& settings, FirstFloatingPointFault& first) {
    if (activeVariant == BuildVariant::Full) {
        EvaluateModelFindingFirstFault<true>(drivers, params, states, hold, time, processes, discrete, settings, first);
    } else {
        EvaluateModelFindingFirstFault<false>(drivers, params, states, hold, time, processes, discrete, settings,
                                              first);
    }
}

void ProcessEquations(TDriverArray& drivers, const TParamArray& params, TStateArray& states, double time,
                      double /*time2*/, TProcessArray& processes, bool discrete) {
    constexpr int numDrivers = ix::dv::Count;
    constexpr int numStates = ix::st::Count;
    constexpr int numParams = ix::pa::Count;
    constexpr int numProcesses = ix::st::Count + ix::pr::Count;

    double driverValues[numDrivers + 1] = {};
    double stateValues[numStates + 1] = {};
    double paramValues[numParams + 1] = {};
    double processValues[numProcesses + 1] = {};
    bool hold[numStates + 1] = {};
    // The evaluation writes into the driver and state values, so a replay reads the records again.
    const auto loadInputs = [&] {
        for (int i = 1; i <= numDrivers; ++i) driverValues[i] = drivers[i].Value;
        for (int i = 1; i <= numStates; ++i) stateValues[i] = states[i].Value;
    };
    loadInputs();
    for (int i = 1; i <= numStates; ++i) hold[i] = states[i].HoldConstant;
    // Every caller passes ParamVars, so reading the argument reads ParamVars.
    for (int i = 1; i <= numParams; ++i) paramValues[i] = params[i].Value;

    EquationSettings settings;
    settings.TimeStep = RunOptions.TimeStep;
    settings.DiscreteStep = RunOptions.DiscreteStep;
    settings.HoldStatesConstant = RunOptions.HoldStatesConstant;

    ClearFloatingPointFaults();
    EvaluateModelActive(driverValues, paramValues, stateValues, hold, time, processValues, discrete, settings);
    int raised = RaisedFloatingPointFaults();
    if (SeveralFloatingPointFaults(raised)) {
        loadInputs();
        ClearFloatingPointFaults();
        FirstFloatingPointFault first;
        EvaluateModelActiveFindingFirstFault(driverValues, paramValues, stateValues, hold, time, processValues,
                                             discrete, settings, first);
        if (first.Raised() != 0) raised = first.Raised();
    }

    // The whole evaluation (and its replay) runs to its end under IEEE arithmetic, so the
    // arrays are written back before a fault is raised: the caller finds them consistent
    // with the evaluation that faulted (clamp, deposition driver, discrete update, processes).
    for (int i = 1; i <= numDrivers; ++i) drivers[i].Value = driverValues[i];
    for (int i = 1; i <= numStates; ++i) states[i].Value = stateValues[i];
    for (int i = 1; i <= numProcesses; ++i) processes[i].Value = processValues[i];

    ThrowFloatingPointFault(raised);
}

}  // namespace fex
