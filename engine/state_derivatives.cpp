#include "engine/state_derivatives.h"

namespace fex {

ModelDerivatives::ModelDerivatives(TDriverArray& drivers, const TParamArray& params)
    : drivers_(drivers), numDrivers_(ModelDef.NumDrivers), numStates_(ModelDef.NumStates) {
    settings_.TimeStep = RunOptions.TimeStep;
    settings_.DiscreteStep = RunOptions.DiscreteStep;
    settings_.HoldStatesConstant = RunOptions.HoldStatesConstant;
    for (int i = 1; i <= ModelDef.NumParams; ++i) paramValues_[i] = params[i].Value;
    for (int i = 1; i <= numStates_; ++i) {
        stateValues_[i] = StateVars[i].Value;
        hold_[i] = StateVars[i].HoldConstant;
    }
}

void ModelDerivatives::operator()(double t, const StateVector& y, StateVector& dydx) {
    for (int i = 1; i <= numStates_; ++i) stateValues_[i] = y[i];
    for (int i = 1; i <= numDrivers_; ++i) driverValues_[i] = drivers_[i].Value;
    EvaluateModelActive(driverValues_, paramValues_, stateValues_, hold_, t, processValues_, false, settings_);
    for (int i = 1; i <= numDrivers_; ++i) drivers_[i].Value = driverValues_[i];
    for (int i = 1; i <= numStates_; ++i) dydx[i] = processValues_[i];
}

void StateDerivatives(TDriverArray& drivers, const TParamArray& params, const StateVector& y, double t,
                      double /*tdrv*/, StateVector& dydx) {
    ModelDerivatives derivatives(drivers, params);
    derivatives(t, y, dydx);
}

}  // namespace fex
