#pragma once

#include <cstdint>
#include <random>

namespace fex::study {

// Random numbers that are the same on every platform and compiler: the 64-bit Mersenne
// twister is fixed bit for bit by the C++ standard, but the standard distributions are
// not, so the transforms are done here.
class RandomStream {
public:
    explicit RandomStream(std::uint64_t seed) : engine_(seed) {}

    // Uniform on the open interval (0, 1), so that logarithms and inverse distribution
    // functions of the result stay finite.
    double Uniform();
    // Uniform whole number in 0 .. n-1 without modulo bias; n must be at least 1.
    std::uint64_t Index(std::uint64_t n);
    double Normal(double mean = 0.0, double sd = 1.0);

private:
    std::mt19937_64 engine_;
};

// A seed for an independent stream of a method (its initial design, its archive...), so
// that streams of one seed do not coincide with the main stream of another.
std::uint64_t DeriveSeed(std::uint64_t seed, std::uint64_t stream);

}  // namespace fex::study
