/*
 * Declares the shared text tables that describe the model's states, drivers, processes and
 * parameters.
 */
#pragma once

namespace fex::tables {

struct VariableText {
    const char* name;
    const char* units;
    const char* symbol;
};

struct ProcessText {
    const char* name;
    const char* units;
    const char* symbol;
    int parCount;
    int displayGroup;
};

struct ParamText {
    const char* name;
    const char* units;
    const char* symbol;
    const char* owner;  // symbol of the process that owns the parameter
};

// The lengths are part of each array's type, so a definition with another count conflicts with
// this header.
extern const VariableText kStates[61];
extern const VariableText kDrivers[20];
extern const ProcessText kProcesses[147];
extern const ParamText kParams[112];

}  // namespace fex::tables
