#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "study/chain_diagnostics.h"
#include "study/random_stream.h"

namespace fex::testing {

// m chains of n draws of an AR(1) process x_t = phi x_{t-1} + e_t with unit innovations,
// chain c shifted by c * shift: for phi = 0 and no shift, independent normal draws.
inline study::ChainDraws Ar1Chains(std::size_t m, std::size_t n, double phi, double shift, std::uint64_t seed) {
    study::RandomStream random(seed);
    study::ChainDraws chains(m);
    for (std::size_t c = 0; c < m; ++c) {
        double x = random.Normal() / std::sqrt(1.0 - phi * phi);
        for (std::size_t t = 0; t < n; ++t) {
            chains[c].push_back(x + static_cast<double>(c) * shift);
            x = phi * x + random.Normal();
        }
    }
    return chains;
}

}  // namespace fex::testing
