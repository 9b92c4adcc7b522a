#pragma once

#include <cstdint>

#include "engine/state_derivatives.h"

namespace fex {

// The integrator's system with a count of its calls: the benchmarks' own measure of how
// many evaluations a run makes, kept out of the engine so that a run pays nothing for it.
class CountingDerivatives {
public:
    CountingDerivatives(ModelDerivatives& inner, std::uint64_t& count) : inner_(inner), count_(count) {}
    void operator()(double t, const StateVector& y, StateVector& dydx) {
        ++count_;
        inner_(t, y, dydx);
    }

private:
    ModelDerivatives& inner_;
    std::uint64_t& count_;
};

}  // namespace fex
