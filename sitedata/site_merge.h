#pragma once

#include <vector>

#include "sitedata/site_data.h"

namespace fex::site {

// A day without any value.
DailyWeather MissingWeather();
DailyFlux MissingFlux();

// Joins the data of several files of one source and one site into one span of days, in
// date order; the days between files are gaps. Raises ESiteDataError for files of
// different sites or whose days overlap.
SiteData MergeSiteData(std::vector<SiteData> parts);

}  // namespace fex::site
