/*
 * Fits the model's equations to the integrator's call form: each call copies the trial states in,
 * evaluates, writes the driver values back and copies the leading processes out as derivatives.
 * The arrays are used from element 1, hence the + 1 in the copies. The overload with a fault
 * finder wraps the same steps around another evaluator, and StateDerivatives makes a temporary
 * object for a single evaluation.
 */
#include "engine/state_derivatives.h"

#include <algorithm>

namespace fex {

ModelDerivatives::ModelDerivatives(const ModelData& model, BuildVariant variant, TDriverArray& drivers,
                                   const TParamArray& params)
    : drivers_(drivers),
      variant_(variant),
      numDrivers_(model.ModelDef.NumDrivers),
      numStates_(model.ModelDef.NumStates),
      settings_(SettingsOf(model.RunOptions)) {
    // Read from the params argument and not from the model, so a caller can evaluate with another
    // set.
    for (int i = 1; i <= model.ModelDef.NumParams; ++i) paramValues_[i] = params[i].Value;
    for (int i = 1; i <= numStates_; ++i) {
        stateValues_[i] = model.StateVars[i].Value;
        hold_[i] = model.StateVars[i].HoldConstant;
    }
    LoadDrivers();
}

void ModelDerivatives::LoadDrivers() {
    for (int i = 1; i <= numDrivers_; ++i) driverValues_[i] = drivers_[i].Value;
}

void ModelDerivatives::operator()(double t, const StateVector& y, StateVector& dydx) {
    // Block copies: element loops over members cannot be vectorised, as the compiler must
    // assume the vectors may overlap the object, and they cost a tenth of an evaluation.
    std::copy_n(y.data() + 1, numStates_, stateValues_ + 1);
    // The false argument leaves the discrete update out, so a trial evaluation does not advance
    // the day count or the snow store.
    EvaluateModelActive(variant_, driverValues_, paramValues_, stateValues_, hold_, t, processValues_, false,
                        settings_);
    for (int i = 1; i <= numDrivers_; ++i) drivers_[i].Value = driverValues_[i];
    std::copy_n(processValues_ + 1, numStates_, dydx.data() + 1);
}

void ModelDerivatives::operator()(double t, const StateVector& y, StateVector& dydx, FirstFloatingPointFault& first) {
    std::copy_n(y.data() + 1, numStates_, stateValues_ + 1);
    EvaluateModelActiveFindingFirstFault(variant_, driverValues_, paramValues_, stateValues_, hold_, t, processValues_,
                                         false, settings_, first);
    for (int i = 1; i <= numDrivers_; ++i) drivers_[i].Value = driverValues_[i];
    std::copy_n(processValues_ + 1, numStates_, dydx.data() + 1);
}

void StateDerivatives(const ModelData& model, BuildVariant variant, TDriverArray& drivers, const TParamArray& params,
                      const StateVector& y, double t, double /*tdrv*/, StateVector& dydx) {
    // Construction copies all parameters and hold flags; for repeated evaluations, keeping one
    // object avoids that cost.
    ModelDerivatives derivatives(model, variant, drivers, params);
    derivatives(t, y, dydx);
}

}  // namespace fex
