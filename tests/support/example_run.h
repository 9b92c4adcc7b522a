#pragma once

#include <vector>

namespace fex::testing {

// The example's run as a new user makes it: examples/temperate-deciduous.par and .drr,
// days 1 to 3650 with daily steps and output, the marked states reset every 365 days.
constexpr int kExampleYears = 10;
constexpr int kYearDays = 365;

// One output row, read back from the run's output file; indices are 1-based, as in the
// model's arrays.
struct ExampleRow {
    double time = 0.0;
    std::vector<double> states;
    std::vector<double> processes;
    std::vector<double> drivers;
};

struct ExampleRunResult {
    std::vector<ExampleRow> rows;
    std::vector<double> params;  // as read from the example's parameter file
};

// Made on first use, on a simulation of its own, and kept for the rest of the test
// program: the run takes far longer than the tests that read it.
const ExampleRunResult& TenYearExampleRun();

}  // namespace fex::testing
