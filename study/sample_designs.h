#pragma once

#include <cstddef>
#include <cstdint>

#include "study/member_function.h"

namespace fex::study {

enum class DesignKind { LatinHypercube, Sobol, Random };

// n points in the unit cube [0, 1)^dims, row by row. The Latin hypercube and the random
// design follow from the seed alone; the Sobol sequence is fixed and ignores it.
PointSet LatinHypercube(std::size_t n, std::size_t dims, std::uint64_t seed);
PointSet RandomPoints(std::size_t n, std::size_t dims, std::uint64_t seed);
// The sequence without its first point, the cube's corner (all zero), which would put
// every parameter on its lower bound; Boost's generator starts after it.
PointSet SobolPoints(std::size_t n, std::size_t dims);

PointSet UnitDesign(DesignKind kind, std::size_t n, std::size_t dims, std::uint64_t seed);

}  // namespace fex::study
