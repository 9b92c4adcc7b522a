/*
 * Fills the unit cube with points by one of four designs, which UnitDesign picks by kind. In the
 * Latin hypercube and random designs the order of the draws is part of what a seed means. The two
 * Sobol designs read Boost's generator one coordinate at a time, point after point, and the
 * scrambled one passes each coordinate through OwenScramble with a key for its dimension.
 */
#include "study/sample_designs.h"

#include <numeric>
#include <stdexcept>

#include <boost/random/sobol.hpp>

#include "study/random_stream.h"

namespace fex::study {

PointSet LatinHypercube(std::size_t n, std::size_t dims, std::uint64_t seed) {
    RandomStream random(seed);
    PointSet points(n, std::vector<double>(dims));
    std::vector<std::size_t> strata(n);
    for (std::size_t j = 0; j < dims; ++j) {
        std::iota(strata.begin(), strata.end(), std::size_t{0});
        // Each dimension shuffles the strata anew, so a stratum is used once per dimension while
        // the pairing across dimensions is random.
        for (std::size_t i = n; i > 1; --i) std::swap(strata[i - 1], strata[random.Index(i)]);
        for (std::size_t i = 0; i < n; ++i) {
            // With n = 4, stratum 2 and a draw of 0.5 give 0.625, inside [0.5, 0.75).
            points[i][j] = (static_cast<double>(strata[i]) + random.Uniform()) / static_cast<double>(n);
        }
    }
    return points;
}

PointSet RandomPoints(std::size_t n, std::size_t dims, std::uint64_t seed) {
    RandomStream random(seed);
    PointSet points(n, std::vector<double>(dims));
    for (auto& point : points) {
        for (double& x : point) x = random.Uniform();
    }
    return points;
}

PointSet SobolPoints(std::size_t n, std::size_t dims) {
    if (dims == 0) return PointSet(n);
    boost::random::sobol sequence(static_cast<unsigned>(dims));
    const double scale = 1.0 / (static_cast<double>(sequence.max()) + 1.0);
    PointSet points(n, std::vector<double>(dims));
    for (auto& point : points) {
        for (double& x : point) x = static_cast<double>(sequence()) * scale;
    }
    return points;
}

namespace {

constexpr int kScrambledBits = 53;

// Flips each of the top 53 bits of x with a probability of one half, decided by a hash of
// the key and the bits above it: two points that share their first d bits share the
// flips of those bits, so points in one dyadic interval stay in one, and the intervals
// are permuted at every level.
std::uint64_t OwenScramble(std::uint64_t x, std::uint64_t key) {
    std::uint64_t out = 0;
    for (int depth = 0; depth < kScrambledBits; ++depth) {
        const int bit = 63 - depth;
        // At depth 0 there are no bits above, and shifting a 64-bit value by 64 would be
        // undefined.
        const std::uint64_t above = depth == 0 ? 0 : x >> (bit + 1);
        // The depth is mixed into the key because the prefixes 0 and 00 are the same number and
        // would otherwise share a flip.
        const std::uint64_t flip = DeriveSeed(DeriveSeed(key, static_cast<std::uint64_t>(depth)) ^ above, 0) >> 63;
        out |= (((x >> bit) & 1u) ^ flip) << bit;
    }
    return out;
}

}  // namespace

PointSet ScrambledSobolPoints(std::size_t n, std::size_t dims, std::uint64_t seed) {
    PointSet points(n, std::vector<double>(dims));
    if (n == 0 || dims == 0) return points;
    std::vector<std::uint64_t> keys(dims);
    for (std::size_t d = 0; d < dims; ++d) keys[d] = DeriveSeed(seed, d);
    boost::random::sobol sequence(static_cast<unsigned>(dims));
    constexpr double scale = 0x1.0p-53;
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t d = 0; d < dims; ++d) {
            // Boost's generator starts after the all-zero point, so that point is supplied here.
            // It must not call the generator, or the later points would all move up by one
            // coordinate.
            const std::uint64_t x = i == 0 ? 0 : static_cast<std::uint64_t>(sequence());
            // Keeping the top 53 bits makes the conversion to double exact and the result less
            // than 1.
            points[i][d] = static_cast<double>(OwenScramble(x, keys[d]) >> (64 - kScrambledBits)) * scale;
        }
    }
    return points;
}

PointSet UnitDesign(DesignKind kind, std::size_t n, std::size_t dims, std::uint64_t seed) {
    switch (kind) {
        case DesignKind::LatinHypercube: return LatinHypercube(n, dims, seed);
        case DesignKind::Sobol: return ScrambledSobolPoints(n, dims, seed);
        case DesignKind::SobolUnscrambled: return SobolPoints(n, dims);
        case DesignKind::Random: return RandomPoints(n, dims, seed);
    }
    throw std::invalid_argument("unknown design");
}

}  // namespace fex::study
