#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace fex {

// Simulated and observed values at the same times, with the observations' standard
// deviations (NaN where none was given).
struct FitPairs {
    std::vector<double> times;
    std::vector<double> simulated;
    std::vector<double> observed;
    std::vector<double> sd;

    std::size_t Count() const { return times.size(); }
};

// Pairs each observation with the simulated value at its time. The simulation is read
// as a line through its rows: at the time of a row the row's value, between two rows the
// straight line between them, so that observations at times the output skips (output
// every 10 days, observations weekly) still count. Observations before the first or
// after the last row are left out, and so are pairs where either value is missing (NaN).
// `obsSd` is empty or has one entry per observation. The simulated times must increase;
// raises Exception otherwise.
FitPairs PairWithSimulation(std::span<const double> simTimes, std::span<const double> simValues,
                            std::span<const double> obsTimes, std::span<const double> obsValues,
                            std::span<const double> obsSd = {});

// Pairs daily totals with the simulated change over the same day: the observation at time
// T (the day that ends at T) with S(T) - S(T - 1), S read as in PairWithSimulation, so
// that a daily flux meets the day's change of the matching cumulative output. A run that
// resets its states every `resetPeriod` days (0: never) starts the cumulative again after
// each multiple of the period, so the day that follows one is S(T) - 0. Observations
// whose day does not lie within the rows are left out.
FitPairs PairDailyChange(std::span<const double> simTimes, std::span<const double> simValues,
                         std::span<const double> obsTimes, std::span<const double> obsValues,
                         std::span<const double> obsSd = {}, int resetPeriod = 0);

// How well the simulation matches the observations. Each statistic is empty where it is
// undefined: all of them without pairs, NSE and R² when the observations do not vary,
// R² also when the simulation does not vary, and KGE when the observations do not vary,
// the simulation does not vary or the observations average to zero.
//
//   bias = mean(sim - obs)
//   RMSE = sqrt(mean((sim - obs)²))
//   NSE  = 1 - Σ(sim - obs)² / Σ(obs - mean(obs))²
//   R²   = squared Pearson correlation of sim and obs
//   KGE  = 1 - sqrt((r - 1)² + (α - 1)² + (β - 1)²), α = σ_sim / σ_obs, β = μ_sim / μ_obs
struct FitStatistics {
    std::size_t n = 0;
    std::optional<double> bias;
    std::optional<double> rmse;
    std::optional<double> nse;
    std::optional<double> r2;
    std::optional<double> kge;
};

FitStatistics ComputeFitStatistics(const FitPairs& pairs);

// Means, spreads and correlation of the pairs, shared by the statistics and the objectives.
struct PairMoments {
    std::size_t n = 0;
    double meanSimulated = 0;
    double meanObserved = 0;
    double varianceSimulated = 0;  // population variances: Σ(x - mean)² / n
    double varianceObserved = 0;
    double covariance = 0;
    double sumSquaredError = 0;
};

PairMoments MomentsOf(const FitPairs& pairs);

}  // namespace fex
