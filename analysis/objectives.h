#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "analysis/fit_statistics.h"

namespace fex {

// How far a run is from the observations, by the names of an experiment's [objective]:
//   wss    Σ (sim - obs)² / σ²                                 lower is better
//   loglik Σ -½ ln(2π σ²) - (sim - obs)² / (2σ²), Gaussian      higher is better
//   nse    Nash-Sutcliffe efficiency                            higher is better
//   kge    Kling-Gupta efficiency (2009)                        higher is better
// σ is an observation's standard deviation where the file gives one, otherwise the
// standard deviation of the paired observations of that variable (with n - 1), so that
// wss and loglik always rank runs alike. A value is empty where it is undefined: no pairs,
// or a point without its own σ when the observations have fewer than two distinct values
// to give one, or the statistic itself undefined (see FitStatistics).
enum class ObjectiveKind { Wss, LogLikelihood, Nse, Kge };

std::optional<ObjectiveKind> ObjectiveKindNamed(std::string_view name);
std::string_view ObjectiveName(ObjectiveKind kind);
bool LowerIsBetter(ObjectiveKind kind);

std::optional<double> ObjectiveValue(ObjectiveKind kind, const FitPairs& pairs);

// Over several variables: wss and loglik add up the variables' values times their
// weights, nse and kge take the weighted mean. Empty weights weigh every variable 1.
// Undefined when any variable's value is.
std::optional<double> CombinedObjective(ObjectiveKind kind, std::span<const FitPairs> variables,
                                        std::span<const double> weights = {});

}  // namespace fex
