/*
 * Builds pieces of a study file as TOML text. Each piece ends with a line end, so callers can join
 * them, and the numbers are inserted unquoted, exactly as passed.
 */
#include "tests/support/study_file_text.h"

#include <filesystem>

namespace fex::testing {

std::string ParameterTable(std::string_view symbol, std::string_view min, std::string_view max) {
    return "[[parameter]]\nsymbol = \"" + std::string(symbol) + "\"\nmin = " + std::string(min) +
           "\nmax = " + std::string(max) + "\n";
}

std::string ExampleModelTable() {
    const std::filesystem::path examples = std::filesystem::path(FEX_SOURCE_DIR) / "examples";
    return "[model]\nparameters = \"" + (examples / "temperate-deciduous.par").string() + "\"\ndrivers = \"" +
           (examples / "temperate-deciduous.drr").string() + "\"\n";
}

}  // namespace fex::testing
