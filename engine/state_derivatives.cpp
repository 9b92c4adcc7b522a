#include "engine/state_derivatives.h"

#include <algorithm>

namespace fex {

std::uint64_t EngineEvaluationCount = 0;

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
    LoadDrivers();
}

void ModelDerivatives::LoadDrivers() {
    for (int i = 1; i <= numDrivers_; ++i) driverValues_[i] = drivers_[i].Value;
}

void ModelDerivatives::operator()(double t, const StateVector& y, StateVector& dydx) {
    ++EngineEvaluationCount;
    // Block copies: element loops over members cannot be vectorised, as the compiler must
    // assume the vectors may overlap the object, and they cost a tenth of an evaluation.
    std::copy_n(y.data() + 1, numStates_, stateValues_ + 1);
    EvaluateModelActive(driverValues_, paramValues_, stateValues_, hold_, t, processValues_, false, settings_);
    for (int i = 1; i <= numDrivers_; ++i) drivers_[i].Value = driverValues_[i];
    std::copy_n(processValues_ + 1, numStates_, dydx.data() + 1);
}

void ModelDerivatives::operator()(double t, const StateVector& y, StateVector& dydx, FirstFloatingPointFault& first) {
    std::copy_n(y.data() + 1, numStates_, stateValues_ + 1);
    EvaluateModelActiveFindingFirstFault(driverValues_, paramValues_, stateValues_, hold_, t, processValues_, false,
                                         settings_, first);
    for (int i = 1; i <= numDrivers_; ++i) drivers_[i].Value = driverValues_[i];
    std::copy_n(processValues_ + 1, numStates_, dydx.data() + 1);
}

void StateDerivatives(TDriverArray& drivers, const TParamArray& params, const StateVector& y, double t,
                      double /*tdrv*/, StateVector& dydx) {
    ModelDerivatives derivatives(drivers, params);
    derivatives(t, y, dydx);
}

}  // namespace fex
