#pragma once

#include <string>
#include <vector>

#include "sitedata/site_data.h"

namespace fex::site {

// Daymet single-pixel CSV: header lines (latitude, longitude, elevation among them), then
// `year,yday,dayl (s),prcp (mm/day),srad (W/m^2),swe (kg/m^2),tmax (deg c),tmin (deg c),vp (Pa)`.
// Several files (consecutive downloads) are joined in date order.
SiteData ReadDaymet(const std::vector<std::string>& files);

// A tower file of the FLUXNET format: half-hourly or hourly (TIMESTAMP_START,
// TIMESTAMP_END as YYYYMMDDHHMM) or daily (TIMESTAMP as YYYYMMDD), -9999 for missing.
// Sub-daily rows are made into days (see FluxnetDayRules below).
SiteData ReadFluxnet(const std::vector<std::string>& files);

// CF-convention NetCDF meteorology of one site, variables found by standard_name.
SiteData ReadCfNetcdf(const std::vector<std::string>& files);

SiteData ReadSiteData(SourceKind kind, const std::vector<std::string>& files);

// A day of a sub-daily tower file needs at least this share of its rows valid for a
// variable, otherwise the day is a gap of that variable.
inline constexpr double MinValidShareOfDay = 0.75;

}  // namespace fex::site
