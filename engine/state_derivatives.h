#pragma once

#include "engine/integrator.h"
#include "equations/process_equations.h"
#include "model/stypes.h"

namespace fex {

// A model as a system for the integrator. It evaluates the equations on scratch copies
// (state values, hold flags, processes) of fixed size, so the model's StateVars and
// ProcessVars stay untouched and nothing is allocated per evaluation. The parameters,
// hold flags and equation settings are taken once, when it is made for one interval.
// The driver values are taken from `drivers` when it is made and by LoadDrivers, and
// written back after every evaluation, so that the deposition switch's write to DNH4
// lands there as it would in ProcessEquations.
class ModelDerivatives {
public:
    // The counts, hold flags and equation settings come from `model`.
    ModelDerivatives(const ModelData& model, BuildVariant variant, TDriverArray& drivers, const TParamArray& params);

    // After the driver lookup has changed `drivers`.
    void LoadDrivers();

    void operator()(double t, const StateVector& y, StateVector& dydx);

    // The same evaluation with the fault flags tested after each formula, for the replay
    // of a step that raised several kinds of fault. Not counted as an evaluation.
    void operator()(double t, const StateVector& y, StateVector& dydx, FirstFloatingPointFault& first);

private:
    TDriverArray& drivers_;
    BuildVariant variant_;
    int numDrivers_;
    int numStates_;
    EquationSettings settings_;
    double driverValues_[MaxDrivers + 1] = {};
    double paramValues_[MaxParams + 1] = {};
    double stateValues_[MaxStates + 1] = {};
    bool hold_[MaxStates + 1] = {};
    double processValues_[MaxProcesses + 1] = {};
};

// The derivatives of the states at the trial vector y and time t (tdrv is passed through
// to the equations, which do not use it). Faults of the evaluation are left in the IEEE
// flags.
void StateDerivatives(const ModelData& model, BuildVariant variant, TDriverArray& drivers, const TParamArray& params,
                      const StateVector& y, double t, double tdrv, StateVector& dydx);

}  // namespace fex
