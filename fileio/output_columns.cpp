/*
 * Lists a model's output columns by copying symbol, name and units from its 1-based variable
 * arrays, with each count clamped to its array's capacity.
 */
#include "fileio/output_columns.h"

#include <algorithm>

namespace fex {
namespace {

template <typename Variable>
void Append(std::vector<OutputColumn>& columns, const Variable& v) {
    columns.push_back({v.Symbol, v.Name, v.Units});
}

}  // namespace

std::vector<OutputColumn> OutputColumnsOf(const TModelDef& definition, const TDriverArray& drivers,
                                          const TStateArray& states, const TProcessArray& processes) {
    const int driverCount = std::clamp(definition.NumDrivers, 0, MaxDrivers);
    const int stateCount = std::clamp(definition.NumStates, 0, MaxStates);
    const int processCount = std::clamp(definition.NumProcesses, 0, MaxProcesses);
    std::vector<OutputColumn> columns;
    // With fewer processes than states the difference is negative; unclamped, it could turn the
    // sum into a huge unsigned size.
    columns.reserve(static_cast<std::size_t>(driverCount + stateCount + std::max(0, processCount - stateCount)));
    for (int i = 1; i <= driverCount; ++i) Append(columns, drivers[i]);
    for (int i = 1; i <= stateCount; ++i) Append(columns, states[i]);
    for (int i = stateCount + 1; i <= processCount; ++i) Append(columns, processes[i]);
    return columns;
}

}  // namespace fex
