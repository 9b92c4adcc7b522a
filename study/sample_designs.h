#pragma once

#include <cstddef>
#include <cstdint>

#include "study/member_function.h"

namespace fex::study {

enum class DesignKind { LatinHypercube, Sobol, Random, SobolUnscrambled };

// n points in the unit cube [0, 1)^dims, row by row. All but the unscrambled Sobol
// sequence follow from the seed.
PointSet LatinHypercube(std::size_t n, std::size_t dims, std::uint64_t seed);
PointSet RandomPoints(std::size_t n, std::size_t dims, std::uint64_t seed);
// The sequence without its first point, the cube's corner (all zero), which would put
// every parameter on its lower bound; Boost's generator starts after it.
PointSet SobolPoints(std::size_t n, std::size_t dims);
// The sequence from its first point on, each coordinate scrambled by nested uniform
// (Owen) scrambling keyed by the seed and the dimension: every point is uniform on the
// cube, and what makes the sequence balanced is kept, so each coordinate of the first
// 2^m points has one point in each interval of 1/2^m, and any 2^m points from an index
// that is a multiple of 2^m too. The corner is no longer a corner, so it is kept.
PointSet ScrambledSobolPoints(std::size_t n, std::size_t dims, std::uint64_t seed);

PointSet UnitDesign(DesignKind kind, std::size_t n, std::size_t dims, std::uint64_t seed);

}  // namespace fex::study
