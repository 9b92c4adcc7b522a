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
        for (std::size_t i = n; i > 1; --i) std::swap(strata[i - 1], strata[random.Index(i)]);
        for (std::size_t i = 0; i < n; ++i) {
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

PointSet UnitDesign(DesignKind kind, std::size_t n, std::size_t dims, std::uint64_t seed) {
    switch (kind) {
        case DesignKind::LatinHypercube: return LatinHypercube(n, dims, seed);
        case DesignKind::Sobol: return SobolPoints(n, dims);
        case DesignKind::Random: return RandomPoints(n, dims, seed);
    }
    throw std::invalid_argument("unknown design");
}

}  // namespace fex::study
