/*
 * Joins the data of single files into one daily series in which a day's index is its distance from
 * firstDate, for the weather and for each flux present. The parts are sorted by first day and
 * appended in turn to the earliest one, with missing days laid in between. Each part is compared
 * with what has been joined so far, and a mismatch throws, which drops the partly joined result.
 */
#include "sitedata/site_merge.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fex::site {

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// An absent coordinate agrees with any other, so a file that does not state its position can still
// be joined. The tolerance is about 0.1 m on the ground.
bool SameCoordinate(const std::optional<double>& a, const std::optional<double>& b) {
    return !a || !b || std::fabs(*a - *b) < 1e-6;
}
}  // namespace

// Both ends count as days: a difference of 146399 is a span of 146400 days and still passes.
void CheckSpan(const std::string& where, long firstDay, long lastDay) {
    if (lastDay - firstDay < MaxSpanDays) return;
    throw ESiteDataError(where + ": the days from " + IsoText(DateOfDayNumber(firstDay)) + " to " +
                         IsoText(DateOfDayNumber(lastDay)) + " span more than 400 years; expected the record of one site");
}

DailyWeather MissingWeather() { return {NaN, NaN, NaN, NaN, NaN, NaN}; }
// The quality stays 1 even here, so a gap shows in the NaN value, not in the quality.
DailyFlux MissingFlux() { return {NaN, NaN, 1.0}; }

SiteData MergeSiteData(std::vector<SiteData> parts) {
    if (parts.empty()) throw ESiteDataError("no input file");
    // With the parts in date order, comparing each start with the end of the joined days is enough
    // to find an overlap.
    std::sort(parts.begin(), parts.end(),
              [](const SiteData& a, const SiteData& b) { return DayNumber(a.firstDate) < DayNumber(b.firstDate); });
    SiteData all = std::move(parts.front());
    for (std::size_t i = 1; i < parts.size(); ++i) {
        SiteData& next = parts[i];
        const std::string& file = next.files.front();
        if (!SameCoordinate(all.latitude, next.latitude) || !SameCoordinate(all.longitude, next.longitude)) {
            throw ESiteDataError(file + ": the site's coordinates differ from those of " + all.files.front() +
                                 "; expected files of one site");
        }
        const long end = DayNumber(all.LastDate());
        const long start = DayNumber(next.firstDate);
        if (start <= end) {
            throw ESiteDataError(file + ": its days from " + IsoText(next.firstDate) + " overlap those of " +
                                 all.files.back() + " (to " + IsoText(all.LastDate()) + "); expected each day once");
        }
        // Only the emptiness of missingWeather is compared, because its text names the file and so
        // differs between files.
        if (next.missingWeather.empty() != all.missingWeather.empty() || next.hasSoilTemperature != all.hasSoilTemperature ||
            next.hasCo2 != all.hasCo2) {
            throw ESiteDataError(file + ": it has other variables than " + all.files.front() +
                                 "; expected files of one kind with the same variables");
        }
        // This has to come before the filling below, or one mistaken year would lay out a huge run
        // of missing days.
        CheckSpan(file, DayNumber(all.firstDate), DayNumber(next.LastDate()));
        // An end on day 100 and a start on day 104 leave 3 missing days, and adjacent files leave
        // 0. The overlap check above keeps the difference from going negative before the cast.
        const auto between = static_cast<std::size_t>(start - end - 1);
        all.days.insert(all.days.end(), between, MissingWeather());
        all.days.insert(all.days.end(), next.days.begin(), next.days.end());
        for (int f = 0; f < FluxKindCount; ++f) {
            if (all.fluxes[f].empty() != next.fluxes[f].empty()) {
                throw ESiteDataError(file + ": it has other fluxes than " + all.files.front() +
                                     "; expected files of one kind with the same variables");
            }
            if (all.fluxes[f].empty()) continue;
            all.fluxes[f].insert(all.fluxes[f].end(), between, MissingFlux());
            all.fluxes[f].insert(all.fluxes[f].end(), next.fluxes[f].begin(), next.fluxes[f].end());
        }
        all.files.push_back(file);
        // The earliest file that states a value wins, and a coordinate filled in here is what
        // later files are compared with.
        if (!all.latitude) all.latitude = next.latitude;
        if (!all.longitude) all.longitude = next.longitude;
        if (!all.elevation) all.elevation = next.elevation;
    }
    return all;
}

}  // namespace fex::site
