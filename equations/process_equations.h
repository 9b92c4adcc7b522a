#pragma once

#include "model/fpfault.h"
#include "model/stypes.h"

namespace fex {

// The two programs differ only in this switch: the full build multiplies daily
// photosynthesis by a temperature factor, the second build leaves it out.
// Each simulation carries its own.
enum class BuildVariant { Full, WithoutPsTemperatureFactor };

// The settings of the run options that an evaluation reads.
struct EquationSettings {
    double TimeStep = 1.0;
    double DiscreteStep = 1.0;
    bool HoldStatesConstant = false;
};

// The one place where run options become equation settings.
EquationSettings SettingsOf(const TRunOptions& options);

// One evaluation over plain value arrays (all 1-based, slot 0 unused): the hot path of
// the integrator, which works on scratch copies without names. `drivers` may have its
// DNH4 entry overwritten (deposition switch), `states` entries 1..21 clamped at 0 and,
// when `discrete` is set, the discrete states updated. `processes` receives entries
// 1..NumProcesses. Floating-point faults are left in the IEEE flags for the caller.
template <bool PsTemperatureFactor>
void EvaluateModel(double* drivers, const double* params, double* states, const bool* hold,
                   double time, double* processes, bool discrete, const EquationSettings& settings);

// The same for a build variant chosen at run time.
void EvaluateModelActive(BuildVariant variant, double* drivers, const double* params, double* states, const bool* hold,
                         double time, double* processes, bool discrete, const EquationSettings& settings);

// The evaluation with a test of the fault flags after each formula, in the order of
// computation, for the replay of a computation that raised several kinds of fault: `first`
// keeps the flags of the first formula that raised any (unless it already holds a fault of
// an earlier part of the replayed computation). Same inputs, same results as the above.
template <bool PsTemperatureFactor>
void EvaluateModelFindingFirstFault(double* drivers, const double* params, double* states, const bool* hold,
                                    double time, double* processes, bool discrete, const EquationSettings& settings,
                                    FirstFloatingPointFault& first);
void EvaluateModelActiveFindingFirstFault(BuildVariant variant, double* drivers, const double* params, double* states,
                                          const bool* hold, double time, double* processes, bool discrete,
                                          const EquationSettings& settings, FirstFloatingPointFault& first);

// The model's contract on the records: reads the values of the arrays, evaluates with
// `settings` and the build `variant` and writes back driver, state and process values. Raises
// EZeroDivide, EInvalidOp or EOverflow when the evaluation faulted; the values are
// written back first, so the arrays hold what the faulting evaluation computed. When the
// evaluation raised several kinds of fault, the first in the order of computation is raised.
void ProcessEquations(TDriverArray& drivers, const TParamArray& params, TStateArray& states, double time,
                      double time2, TProcessArray& processes, bool discrete, const EquationSettings& settings,
                      BuildVariant variant);

// The equations write to a few variables at fixed positions (the deposition driver, the
// discrete states). Raises the symbol lookup's own error when one of their symbols is
// missing from `model`'s definitions, and an error when the last entry carrying it is not
// at the position the equations write to. Runs check this once, before their first
// evaluation.
void CheckEquationSymbols(const ModelData& model);

// Helpers of the formulas, exactly as the model defines them.
double Power(double b, double e);
double H(double T, double Tmax, double Topt, double g);

}  // namespace fex
