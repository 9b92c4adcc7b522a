#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "model/driver_table.h"
#include "model/exceptions.h"

namespace fex {

inline constexpr int MaxStates = 65;
inline constexpr int MaxDrivers = 20;
inline constexpr int MaxParams = 200;
inline constexpr int MaxProcesses = 315;

struct TModelDef {
    std::string ModelName;
    std::string ModelVersion;
    std::string ContactName;
    std::string ContactAddress1;
    std::string ContactAddress2;
    std::string ContactAddress3;
    std::string TimeUnit;
    int NumDrivers = 0;
    int NumStates = 0;
    int NumProcesses = 0;
    int NumParams = 0;
};

struct Tstatevariable {
    std::string Name;
    double Value = 0.0;
    std::string Units;
    std::string Symbol;
    bool HoldConstant = false;
    bool Reset = false;
};

// Drivers and parameters share this record.
struct Tparamvariable {
    std::string Name;
    double Value = 0.0;
    std::string Units;
    std::string Symbol;
};

struct Tprocessvariable {
    std::string Name;
    double Value = 0.0;
    std::string Units;
    std::string Symbol;
    int ParCount = 0;
    std::uint8_t DisplayGroup = 0;
};

// Model variables are numbered from 1 everywhere (files, lookups, formulas), so the
// arrays keep slot 0 unused rather than shifting every index by one.
template <typename T, int Capacity>
class OneBasedArray {
public:
    static constexpr int capacity() { return Capacity; }
    T& operator[](int i) { return items_[static_cast<std::size_t>(i)]; }
    const T& operator[](int i) const { return items_[static_cast<std::size_t>(i)]; }
    bool operator==(const OneBasedArray&) const = default;

private:
    std::array<T, Capacity + 1> items_{};
};

using TStateArray = OneBasedArray<Tstatevariable, MaxStates>;
using TDriverArray = OneBasedArray<Tparamvariable, MaxDrivers>;
using TParamArray = OneBasedArray<Tparamvariable, MaxParams>;
using TProcessArray = OneBasedArray<Tprocessvariable, MaxProcesses>;

struct TRunOptions {
    bool NormalRun = true;
    double TimeStep = 1.0;
    double DiscreteStep = 1.0;
    bool RepeatDrivers = false;
    int RepeatDriversEvery = 0;
    bool ResetStates = false;
    int ResetStatesEvery = 0;
    bool RunToSteadyState = false;
    double SSCriteria = 0.0;
    int SSCheckTime = 0;
    bool HoldStatesConstant = false;
    double OutputStep = 1.0;
    double OutputOffset = 0.0;
    bool OutputEndOnly = false;
    bool AppendOutput = false;
    int ErrorMult = 1;

    bool operator==(const TRunOptions&) const = default;
};

// One model instance's data: definitions, the four arrays, the run-state values and the
// run options. A run owns one of these through its simulation; the desktop program keeps
// one for its windows in its session, with the windows' own flags beside it.
struct ModelData {
    TModelDef ModelDef;
    TStateArray StateVars;
    TDriverArray DriverVars;
    TParamArray ParamVars;
    TProcessArray ProcessVars;

    double StartTime = 1.0;
    double StopTime = 2.0;
    double PresentTime = 0.0;
    double SteadyStateTime = 0.0;
    std::string ParamFileName;
    std::string DriverFileName;
    std::string OutputFileName;
    bool StopRun = false;
    double TotalResidual = 0.0;
    TStateArray SavedStates;

    TRunOptions RunOptions;
    TRunOptions DefaultRunOptions;
    TRunOptions SavedRunOptions;

    // The driver rows already read, for runs of this model and its copies to share; used
    // only while its file name is DriverFileName and it has the model's drivers. Empty:
    // each run reads the driver file.
    std::shared_ptr<const DriverTable> DriverData;
};

}  // namespace fex
