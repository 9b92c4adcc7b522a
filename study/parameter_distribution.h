#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fex::study {

enum class Distribution { Uniform, LogUniform, Normal };

// One varied parameter of a study. A normal distribution is cut at min and max, so every
// drawn value is one the model is asked to run with.
struct ParameterSpec {
    std::string symbol;
    double min = 0.0;
    double max = 1.0;
    Distribution distribution = Distribution::Uniform;
    double mean = 0.0;
    double sd = 0.0;

    bool operator==(const ParameterSpec&) const = default;
};

std::string_view DistributionName(Distribution d);

// The value at cumulative probability u (0 <= u <= 1) of the parameter's distribution:
// the map from the unit cube of a design into parameter space.
double ValueAtProbability(const ParameterSpec& spec, double u);

// Each row of `unitPoints` mapped coordinate by coordinate.
std::vector<std::vector<double>> ValuesAtProbabilities(const std::vector<ParameterSpec>& specs,
                                                       const std::vector<std::vector<double>>& unitPoints);

// The share of a normal distribution that lies between min and max; a cut that keeps
// almost none of it cannot be sampled.
double NormalMassInside(const ParameterSpec& spec);

}  // namespace fex::study
