/*
 * Gathers the built-in model's symbols from its definition tables into two lists and answers
 * membership by a linear, exact search of them.
 */
#include "study/model_symbols.h"

#include <algorithm>

#include "equations/model_tables.h"

namespace fex::study {

bool ModelSymbols::IsParameter(std::string_view symbol) const {
    return std::find(parameters.begin(), parameters.end(), symbol) != parameters.end();
}

bool ModelSymbols::IsOutput(std::string_view symbol) const {
    return std::find(outputs.begin(), outputs.end(), symbol) != outputs.end();
}

ModelSymbols BuiltInModelSymbols() {
    ModelSymbols s;
    for (const auto& p : tables::kParams) s.parameters.emplace_back(p.symbol);
    for (const auto& v : tables::kStates) s.outputs.emplace_back(v.symbol);
    // Processes follow the states in the same list, so IsOutput accepts either kind.
    for (const auto& p : tables::kProcesses) s.outputs.emplace_back(p.symbol);
    return s;
}

}  // namespace fex::study
