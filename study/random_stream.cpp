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

}  // namespace fex::study
