/*
 * Carries the model's records through one evaluation on plain arrays and back. ProcessEquations
 * copies the values into 1-based local arrays, lets EvaluateModelActive pick the template instance
 * for the build variant, and then reads the floating-point flags. When several kinds of fault were
 * raised, it evaluates again from fresh inputs to learn which came first. CheckEquationSymbols
 * guards the fixed positions the equations write to and has to pass before a run's first
 * evaluation.
 */
#include "equations/process_equations.h"

#include <string>

#include "equations/equation_indices.h"
#include "model/calculate.h"
#include "model/fpfault.h"

namespace fex {

EquationSettings SettingsOf(const TRunOptions& options) {
    EquationSettings settings;
    settings.TimeStep = options.TimeStep;
    settings.DiscreteStep = options.DiscreteStep;
    settings.HoldStatesConstant = options.HoldStatesConstant;
    return settings;
}

void EvaluateModelActive(BuildVariant variant, double* drivers, const double* params, double* states, const bool* hold,
                         double time, double* processes, bool discrete, const EquationSettings& settings) {
    // The variant is tested once per evaluation, so inside the formulas the temperature factor is
    // settled at compile time.
    if (variant == BuildVariant::Full) {
        EvaluateModel<true>(drivers, params, states, hold, time, processes, discrete, settings);
    } else {
        EvaluateModel<false>(drivers, params, states, hold, time, processes, discrete, settings);
    }
}

void EvaluateModelActiveFindingFirstFault(BuildVariant variant, double* drivers, const double* params, double* states,
                                          const bool* hold, double time, double* processes, bool discrete,
                                          const EquationSettings& settings, FirstFloatingPointFault& first) {
    if (variant == BuildVariant::Full) {
        EvaluateModelFindingFirstFault<true>(drivers, params, states, hold, time, processes, discrete, settings, first);
    } else {
        EvaluateModelFindingFirstFault<false>(drivers, params, states, hold, time, processes, discrete, settings,
                                              first);
    }
}

void ProcessEquations(TDriverArray& drivers, const TParamArray& params, TStateArray& states, double time,
                      double /*time2*/, TProcessArray& processes, bool discrete, const EquationSettings& settings,
                      BuildVariant variant) {
    constexpr int numDrivers = ix::dv::Count;
    constexpr int numStates = ix::st::Count;
    constexpr int numParams = ix::pa::Count;
    constexpr int numProcesses = ix::st::Count + ix::pr::Count;

    // One element more than the count lets i match the records' 1-based index; slot 0 is never
    // copied in or out.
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
    // Hold flags and parameters go to the evaluation as const, so loading them once also serves
    // the replay.
    for (int i = 1; i <= numStates; ++i) hold[i] = states[i].HoldConstant;
    // Every caller passes ParamVars, so reading the argument reads ParamVars.
    for (int i = 1; i <= numParams; ++i) paramValues[i] = params[i].Value;

    // The IEEE flags are sticky: without this, a fault left by earlier arithmetic would be blamed
    // on this evaluation.
    ClearFloatingPointFaults();
    EvaluateModelActive(variant, driverValues, paramValues, stateValues, hold, time, processValues, discrete, settings);
    int raised = RaisedFloatingPointFaults();
    // A single kind of fault needs no ordering, so the replay runs only when, say, both a division
    // by zero and an overflow were flagged.
    if (SeveralFloatingPointFaults(raised)) {
        loadInputs();
        ClearFloatingPointFaults();
        FirstFloatingPointFault first;
        EvaluateModelActiveFindingFirstFault(variant, driverValues, paramValues, stateValues, hold, time, processValues,
                                             discrete, settings, first);
        // If the replay notes no fault, the flags of the first pass stand, so the fault is not
        // lost.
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

void CheckEquationSymbols(const ModelData& model) {
    struct Written {
        TSymbolKind kind;
        const char* symbol;
        int index;
    };
    // A position the equations newly write to needs a row here, or a reordered definition would
    // send the value to another variable unnoticed.
    static constexpr Written written[] = {
        {skDriver, "DNH4", ix::dv::DNH4}, {skState, "Jdfs", ix::st::Jdfs},     {skState, "Jdws", ix::st::Jdws},
        {skState, "Jdrs", ix::st::Jdrs},  {skState, "Wr", ix::st::Wr},         {skState, "Ws", ix::st::Ws},
        {skState, "Laieos", ix::st::Laieos}, {skState, "Jday", ix::st::Jday}, {skState, "DDa", ix::st::DDa},
        {skState, "DDs", ix::st::DDs},    {skState, "PptT", ix::st::PptT},     {skState, "PptIT", ix::st::PptIT},
        {skState, "QwT", ix::st::QwT},    {skState, "DnT", ix::st::DnT},
    };
    for (const Written& w : written) {
        // A failed lookup raises its own error; the exception below covers a symbol found
        // elsewhere, for example Wr at an index other than ix::st::Wr.
        if (FindSymbolIndex(model, w.kind, w.symbol) != w.index) {
            throw Exception("Symbol, " + std::string(w.symbol) + " is not where the model's equations expect it.");
        }
    }
}

}  // namespace fex
