#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/output_table.h"

namespace fex {

// The yearly totals the summary lists, each the change of one of the model's cumulative
// states over the year.
struct AnnualTotal {
    std::string_view label;
    std::string_view symbol;
};
std::span<const AnnualTotal> AnnualTotals();

// Every column the summary reads: the cumulative states above and the pools of the
// three balances.
std::vector<std::string> AnnualSummarySymbols();

// How the run was made.
struct AnnualSummaryOptions {
    // Years follow one another from the time of the first row (the run's initial row):
    // year y ends at first + y * yearLength.
    double yearLength = 365;
    // The period of the run's reset of its marked states (its --reset-states), 0 for a run
    // without it. The cumulative states of the summary are taken to be among the reset
    // states, reset after the row of each multiple of the period to their values in the
    // first row (their start values). That is how a run with one integration step per
    // time unit writes its rows; with several steps per unit and output once per unit the
    // row of a multiple is written after the reset, and the totals of the years would be
    // wrong by a step's worth.
    double resetEvery = 0;
};

// One balance over a year: the change of what the ecosystem holds against what came in
// minus what went out; `residual` = storageChange - netInflow. `flagged` when
// |residual| > ResidualTolerance × grossFlux, the year's flux in plus out.
struct BalanceCheck {
    double storageChange = 0;
    double netInflow = 0;
    double residual = 0;
    double grossFlux = 0;
    bool flagged = false;
};
inline constexpr double ResidualTolerance = 1e-6;

// One year: from the last row at or before its start to its last row (`startTime`,
// `endTime`); `complete` when both lie on the year's bounds. The last year of a run that
// stops within a year is shorter and not complete.
struct AnnualRecord {
    int year = 0;
    double startTime = 0;
    double endTime = 0;
    bool complete = false;
    std::vector<double> totals;  // as AnnualTotals()
    BalanceCheck carbon;    // Δ total ecosystem C  against  NEP
    BalanceCheck nitrogen;  // Δ total ecosystem N  against  fixation + deposition - leaching
    BalanceCheck water;     // Δ (root zone + groundwater + snow)  against  precipitation - water losses
};

struct AnnualSummary {
    std::vector<std::string> totalUnits;  // as AnnualTotals(), from the output's columns
    std::string carbonUnits;              // of the balances' pools
    std::string nitrogenUnits;
    std::string waterUnits;
    std::vector<AnnualRecord> years;
};

// Raises Exception when the table lacks a column the summary needs (naming them), when
// its times do not increase, or when a reset falls between two rows, so that the value
// just before it is not in the output (output steps that do not divide the reset period).
AnnualSummary SummariseYears(const OutputColumnTable& table, const AnnualSummaryOptions& options);

// Writes the summary as comma-separated text, one row per year; raises the file layer's
// errors, leaving an existing file as it was.
void WriteAnnualSummaryCsv(const std::string& fileName, const AnnualSummary& summary);

}  // namespace fex
