#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/exceptions.h"
#include "sitedata/civil_date.h"

namespace fex::site {

// Site data that cannot be converted: the message names the file, the line or the
// variable, and what was expected.
class ESiteDataError : public Exception {
public:
    using Exception::Exception;
};

enum class SourceKind { Daymet, Fluxnet, CfNetcdf };

// "daymet", "fluxnet", "cf".
std::optional<SourceKind> SourceKindFromName(std::string_view name);
const char* SourceKindName(SourceKind kind);

// One calendar day of weather as the source gives it, in the model's units; NaN where the
// source has no valid value that day (a gap).
struct DailyWeather {
    double airTemperatureMax = 0;   // degC
    double airTemperatureMin = 0;   // degC
    double soilTemperature = 0;     // degC, daily mean
    double precipitation = 0;       // mm day-1
    double shortwave = 0;           // MJ m-2 day-1
    double co2 = 0;                 // ppm (= ml m-3)
};

// One calendar day of tower fluxes in the model's units, NaN where missing; `quality` is
// the day's fraction of measured or well-filled values (1 where the source gives none).
struct DailyFlux {
    double value = 0;
    double sd = 0;       // NaN when the release gives no uncertainty for the day
    double quality = 1;
};

// The fluxes a tower release gives: net ecosystem production (= -NEE) and GPP, ecosystem
// respiration in g C m-2 day-1, evapotranspiration in mm day-1.
enum class FluxKind { Nep, Gpp, Reco, Et };
inline constexpr int FluxKindCount = 4;
// "net ecosystem production", ...
const char* ObservedFluxName(FluxKind kind);

// What a reader makes of one or more files of one source: the days from `firstDate` on,
// one entry per calendar day (leap days included), and what it did to get there.
struct SiteData {
    SourceKind kind = SourceKind::Daymet;
    std::vector<std::string> files;
    std::string siteName;                  // where the source names the site
    std::optional<double> latitude;        // degrees north
    std::optional<double> longitude;       // degrees east
    std::optional<double> elevation;       // m
    CivilDate firstDate;
    std::vector<DailyWeather> days;
    bool hasSoilTemperature = false;
    bool hasCo2 = false;
    // Empty when the source gives air temperature maximum and minimum, precipitation and
    // shortwave; otherwise says which of them it lacks, naming the file and the variable.
    std::string missingWeather;
    // The source's name of its soil temperature, for the message when it is absent.
    std::string soilTemperatureName;
    // Per FluxKind: empty when the source lacks that flux, else one entry per day.
    std::vector<DailyFlux> fluxes[FluxKindCount];
    // Sub-daily sources: the rows a day is made of (48 half-hours, 24 hours), 1 for daily.
    int rowsPerDay = 1;
    // How each quantity was obtained ("precipitation: P_F summed over the day's rows, ..."),
    // in the order they were decided, for the provenance file and the summary.
    std::vector<std::string> conversions;

    CivilDate LastDate() const { return DateOfDayNumber(DayNumber(firstDate) + static_cast<long>(days.size()) - 1); }
};

}  // namespace fex::site
