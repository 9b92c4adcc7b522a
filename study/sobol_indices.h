#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "study/member_function.h"

namespace fex::study {

// Saltelli's sampling scheme: base matrices A and B (n rows, the two halves of a
// 2k-dimensional Sobol sequence, scrambled with the seed), and for each parameter i the matrix AB_i, which is A
// with column i taken from B. Rows of `unitPoints` are ordered as in the member blocks:
// for base row j, A_j, then AB_1j .. AB_kj, then B_j, so block j takes rows
// j * (k + 2) .. j * (k + 2) + k + 1 and a member's neighbours are run close together.
struct SaltelliDesign {
    std::size_t parameters = 0;
    std::size_t baseSamples = 0;
    PointSet unitPoints;
};

SaltelliDesign MakeSaltelliDesign(std::size_t parameters, std::size_t baseSamples, std::uint64_t seed);

struct SobolIndex {
    double first = 0.0;       // Saltelli et al. (2010), f(B) centred on the mean of f(A) and f(B)
    double total = 0.0;       // Jansen (1999)
    double firstLow = 0.0;    // bootstrap percentile interval
    double firstHigh = 0.0;
    double totalLow = 0.0;
    double totalHigh = 0.0;
};

struct SobolAnalysis {
    std::vector<std::vector<SobolIndex>> indices;  // [parameter][output]
    std::size_t blocksUsed = 0;  // base rows whose k + 2 members all ran
};

struct BootstrapSettings {
    std::size_t resamples = 1000;
    double confidence = 0.95;
    std::uint64_t seed = 1;
};

// First-order and total indices per parameter and output from the members in design
// order, each with one value per output. A base row enters only when all of its k + 2
// members ran, so every estimator uses the same rows. The interval comes from resampling
// the base rows with replacement. Both estimators are unchanged by adding a constant to
// the output; sampling error can put either outside [0, 1].
SobolAnalysis AnalyseSobol(const SaltelliDesign& design, const std::vector<MemberResult>& members,
                           const BootstrapSettings& bootstrap);

}  // namespace fex::study
