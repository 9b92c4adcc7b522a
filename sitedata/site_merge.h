#pragma once

#include <vector>

#include "sitedata/site_data.h"

namespace fex::site {

// Longer than any site's record: a span of more days is refused before it is laid out.
inline constexpr long MaxSpanDays = 400L * 366;

// Raises ESiteDataError ("WHERE: the days from A to B span more than 400 years; ...").
void CheckSpan(const std::string& where, long firstDay, long lastDay);

// A day without any value.
DailyWeather MissingWeather();
DailyFlux MissingFlux();

// Joins the data of several files of one source and one site into one span of days, in
// date order; the days between files are gaps. Raises ESiteDataError for files of
// different sites or whose days overlap.
SiteData MergeSiteData(std::vector<SiteData> parts);

}  // namespace fex::site
