/*
 * Fills the built-in model's descriptive data from static tables. The first NumStates entries of
 * ProcessVars are the states' rates of change, named after the states, and the processes from the
 * table follow them. Parameters lie in one flat array in process order, and ParamOffset finds a
 * process's block by adding up the counts before it. The processes must therefore be filled in
 * ascending order.
 */
#include "equations/model_definitions.h"

#include "equations/model_tables.h"
#include "model/stypes.h"

namespace fex {

int ParamOffset(const ModelData& model, int p) {
    int offset = 0;
    // For p = NumStates + 3 this adds the counts of the two processes before it. The parameters of
    // p then start at offset + 1.
    for (int i = model.ModelDef.NumStates + 1; i <= p - 1; ++i) offset += model.ProcessVars[i].ParCount;
    return offset;
}

void ModelDefinitions(ModelData& model) {
    TModelDef& ModelDef = model.ModelDef;
    TStateArray& StateVars = model.StateVars;
    TDriverArray& DriverVars = model.DriverVars;
    TParamArray& ParamVars = model.ParamVars;
    TProcessArray& ProcessVars = model.ProcessVars;
    ModelDef.ModelName = "TRQ FEX";
    ModelDef.ModelVersion = "6.4.4.5";
    ModelDef.TimeUnit = "days";
    ModelDef.ContactName = "The TRQ FEX model maintainers";
    ModelDef.ContactAddress1 = "Questions, faults and suggestions:";
    ModelDef.ContactAddress2 = "see the README.md that comes with this program";
    ModelDef.ContactAddress3 = "and the project's issue tracker";

    ModelDef.NumStates = 61;
    for (int i = 1; i <= ModelDef.NumStates; ++i) {
        const auto& t = tables::kStates[i - 1];
        StateVars[i].Name = t.name;
        StateVars[i].Units = t.units;
        StateVars[i].Symbol = t.symbol;
    }

    // 61 + 147 = 208 entries, with the rates of change in the first 61.
    ModelDef.NumProcesses = ModelDef.NumStates + 147;
    int nextParam = 0;
    for (int p = ModelDef.NumStates + 1; p <= ModelDef.NumProcesses; ++p) {
        const auto& t = tables::kProcesses[p - ModelDef.NumStates - 1];
        ProcessVars[p].Name = t.name;
        ProcessVars[p].Units = t.units;
        ProcessVars[p].Symbol = t.symbol;
        ProcessVars[p].ParCount = t.parCount;
        ProcessVars[p].DisplayGroup = static_cast<std::uint8_t>(t.displayGroup);
        // Needs only the counts of earlier processes, which this loop has already set. nextParam
        // walks the table in the same order, so table entry offset + k - 1 lands in
        // ParamVars[offset + k].
        const int offset = ParamOffset(model, p);
        for (int k = 1; k <= t.parCount; ++k) {
            const auto& pt = tables::kParams[nextParam++];
            ParamVars[offset + k].Name = pt.name;
            ParamVars[offset + k].Units = pt.units;
            ParamVars[offset + k].Symbol = pt.symbol;
        }
    }

    ModelDef.NumDrivers = 20;
    for (int i = 1; i <= ModelDef.NumDrivers; ++i) {
        const auto& t = tables::kDrivers[i - 1];
        DriverVars[i].Name = t.name;
        DriverVars[i].Units = t.units;
        DriverVars[i].Symbol = t.symbol;
    }

    // A state's rate of change: its name in the derivative's form, its units per day (the
    // model's time unit); the symbol stays the short form that study files name.
    for (int i = 1; i <= ModelDef.NumStates; ++i) {
        ProcessVars[i].Name = "d(" + StateVars[i].Name + ")/dt";
    }
    for (int i = 1; i <= ModelDef.NumStates; ++i) {
        // Units of "g" become "g day-1"; a state without units gets "day-1" with no leading blank.
        ProcessVars[i].Units = StateVars[i].Units.empty() ? "day-1" : StateVars[i].Units + " day-1";
    }
    for (int i = 1; i <= ModelDef.NumStates; ++i) {
        ProcessVars[i].Symbol = "d" + StateVars[i].Symbol + "dt";
        ProcessVars[i].ParCount = 0;
        ProcessVars[i].DisplayGroup = 0;
    }

    ModelDef.NumParams = 0;
    // The rates of change were given a count of 0 above, so the sum equals the number of table
    // parameters placed.
    for (int p = 1; p <= ModelDef.NumProcesses; ++p) ModelDef.NumParams += ProcessVars[p].ParCount;
}

}  // namespace fex
