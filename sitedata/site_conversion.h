#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "sitedata/site_data.h"

namespace fex::site {

// The longest run of days without a value of a driver that is filled by linear
// interpolation between the days either side; a longer one is refused with its dates.
inline constexpr int MaxFilledGapDays = 3;

struct DriverOptions {
    std::optional<CivilDate> start;   // default: the first day of the data
    std::optional<CivilDate> end;     // default: the last day of the data
    std::optional<double> co2;        // ppm, for every day
    std::optional<std::string> co2File;  // two columns: year, ppm
    double nh4Deposition = 0;         // g N m-2 yr-1, spread evenly over the year
    double no3Deposition = 0;
    bool soilTemperatureFromAir = false;
};

// The soil temperature made from air temperature where the source has none: an
// exponentially damped running mean of the daily mean air temperature,
//   Ts(d) = Ts(d-1) + (Ta(d) - Ts(d-1)) / SoilTemperatureLagDays,
// started at the mean air temperature of the first SoilTemperatureLagDays days.
inline constexpr double SoilTemperatureLagDays = 10.0;

struct FilledGap {
    std::string variable;
    CivilDate first;
    CivilDate last;
};

// The site's daily model drivers, one row per model day (leap days dropped), row k for
// model time k + 1: the 20 drivers in the model's order and units.
struct SiteDrivers {
    SiteData source;  // with the days cut to [start, end]
    CivilDate start;
    CivilDate end;
    std::vector<std::array<double, 20>> rows;
    std::vector<CivilDate> droppedLeapDays;
    std::vector<FilledGap> filledGaps;
    int filledDays = 0;  // days × variables filled
    std::vector<std::string> choices;  // every decision, for the provenance file
    std::vector<std::string> otherInputs;  // the CO2 table, which the output may not replace either
};

// Raises ESiteDataError for a missing driver without its option, a gap longer than
// MaxFilledGapDays, a gap at the start or the end, dates outside the data.
SiteDrivers ConvertToDrivers(const SiteData& data, const DriverOptions& options);

// The driver file as fexrun reads it (two header lines, 25-character fields, CR LF).
std::string DriverFileText(const SiteDrivers& drivers);
// The provenance record written beside the driver file (SITE.drr.json).
std::string DriverProvenanceJson(const SiteDrivers& drivers, const std::string& driverFile);
// A few lines for standard output.
std::string DriverSummary(const SiteDrivers& drivers, const std::string& driverFile);

// Refuses an output that is one of the inputs, under any spelling or link.
void RefuseOutputAmongInputs(const std::vector<std::string>& inputs, const std::string& output);

// Writes `driverFile` and `driverFile + ".json"` through the atomic writer. Refuses (with
// nothing written) an output that is one of the source files.
void WriteSiteDrivers(const SiteDrivers& drivers, const std::string& driverFile);

struct ObservationOptions {
    std::optional<CivilDate> start;  // model time 1; default: the first day of the data
    std::optional<CivilDate> end;
    double minQuality = 0;           // days whose quality fraction is below are left out
};

// Daily fluxes as observation rows: the model time of the day and, per flux, value and sd
// (NaN where missing or left out).
struct SiteObservations {
    SiteData source;
    CivilDate start;
    CivilDate end;
    std::vector<double> times;
    std::array<std::vector<double>, FluxKindCount> values;
    std::array<std::vector<double>, FluxKindCount> sd;
    std::array<bool, FluxKindCount> present{};
    std::array<bool, FluxKindCount> hasSd{};
    std::array<int, FluxKindCount> leftOutForQuality{};
    std::vector<CivilDate> droppedLeapDays;
    std::vector<std::string> choices;
};

// The model column each flux is compared with, as a daily change.
const char* ObservedSymbol(FluxKind kind);

SiteObservations ConvertToObservations(const SiteData& data, const ObservationOptions& options);
std::string ObservationFileText(const SiteObservations& observations);
std::string ObservationProvenanceJson(const SiteObservations& observations, const std::string& observationFile);
std::string ObservationSummary(const SiteObservations& observations, const std::string& observationFile);
void WriteSiteObservations(const SiteObservations& observations, const std::string& observationFile);

}  // namespace fex::site
