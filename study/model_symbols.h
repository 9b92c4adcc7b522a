#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fex::study {

// The symbols a study may name: the model's parameters, and its outputs (the state
// variables and processes that a run writes).
struct ModelSymbols {
    std::vector<std::string> parameters;
    std::vector<std::string> outputs;

    bool IsParameter(std::string_view symbol) const;
    bool IsOutput(std::string_view symbol) const;
};

// The built-in model's symbols, read from its definition tables without touching the
// program's model data.
ModelSymbols BuiltInModelSymbols();

}  // namespace fex::study
