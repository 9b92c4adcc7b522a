#pragma once

#include <string>
#include <string_view>

namespace fex::testing {

// Tables of a study file, for the tests that write one.

// A [[parameter]] table drawing `symbol` uniformly from `min` to `max`, the numbers as
// written here.
std::string ParameterTable(std::string_view symbol, std::string_view min, std::string_view max);

// The [model] table naming the example forest's parameter and driver files.
std::string ExampleModelTable();

}  // namespace fex::testing
