/*
 * Turns the raw output of a 64-bit generator into uniform, whole-number and normal draws, and
 * mixes seeds for further streams. The draws share one engine, so the order of calls decides the
 * numbers.
 */
#include "study/random_stream.h"

#include <limits>

#include <boost/math/distributions/normal.hpp>

namespace fex::study {

double RandomStream::Uniform() {
    // 53 random bits centred in their cell: never 0, never 1.
    const std::uint64_t bits = engine_() >> 11;
    return (static_cast<double>(bits) + 0.5) * 0x1.0p-53;
}

std::uint64_t RandomStream::Index(std::uint64_t n) {
    // The limit is a multiple of n, so the draws below it give each remainder equally often; the
    // others are drawn again.
    const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % n;
    std::uint64_t x;
    do {
        x = engine_();
    } while (x >= limit);
    return x % n;
}

double RandomStream::Normal(double mean, double sd) {
    static const boost::math::normal_distribution<double> standard;
    return mean + sd * boost::math::quantile(standard, Uniform());
}

std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t stream) {
    // splitmix64's output function (Steele, Lea and Flood 2014).
    std::uint64_t z = seed + (stream + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace fex::study
