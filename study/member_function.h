#pragma once

#include <functional>
#include <string>
#include <vector>

namespace fex::study {

// What one member of a study gives back: its outputs (or a single objective value), or
// the message of the error that ended it. A failed member keeps its place in the results
// so that it can be reported; the statistics skip it.
struct MemberResult {
    std::vector<double> values;
    std::string error;

    bool Failed() const { return !error.empty(); }
    static MemberResult Failure(std::string message) { return {{}, std::move(message)}; }
};

// The model, or a test function, as every method sees it: parameter values in, outputs
// out. The same path serves both, so the methods are checked on functions with known
// answers and then run the model unchanged.
using MemberFunction = std::function<MemberResult(const std::vector<double>& parameters)>;

using PointSet = std::vector<std::vector<double>>;

}  // namespace fex::study
