/*
 * Reads Daymet CSV files into unbroken series of daily weather and merges the files into one. For
 * each file, the lines above the column header give the coordinates, the header gives the position
 * of each column, and the same CsvLines then goes on through the rows. Rows are collected by day
 * number and then laid out in a vector where index 0 is the first day, with missing weather on
 * days that have no row. Input that does not fit the format ends the reading with an
 * ESiteDataError, in most checks through CsvLines::Fail, which adds the line number.
 */
#include <cctype>
#include <cmath>
#include <limits>
#include <map>

#include "sitedata/csv_lines.h"
#include "sitedata/site_merge.h"
#include "sitedata/site_readers.h"

namespace fex::site {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// "Latitude: 42.5" and the like, anywhere in a header line.
void ReadCoordinate(std::string_view line, std::string_view key, std::optional<double>& value) {
    const std::size_t at = line.find(key);
    // A line without the key leaves the value as it was, so this can be tried on each header line
    // in turn.
    if (at == std::string_view::npos) return;
    std::string_view rest = line.substr(at + key.size());
    while (!rest.empty() && (rest.front() == ' ' || rest.front() == ':' || rest.front() == '\t')) rest.remove_prefix(1);
    std::size_t end = 0;
    // Takes only the leading digits, signs and points, so a unit behind the number does no harm:
    // "250 meters" is read as 250. If nothing readable is left, the value also stays as it was.
    while (end < rest.size() && (std::isdigit(static_cast<unsigned char>(rest[end])) || rest[end] == '-' ||
                                 rest[end] == '+' || rest[end] == '.')) {
        ++end;
    }
    double number = 0;
    if (FieldNumber(rest.substr(0, end), number)) value = number;
}

// These values index ColumnNames, Required, position and value alike, so a new column needs its
// entry at the same place in each table.
enum Column { Year, Yday, Dayl, Prcp, Srad, Swe, Tmax, Tmin, Vp, ColumnCount };
constexpr std::string_view ColumnNames[ColumnCount] = {"year",          "yday",          "dayl (s)",
                                                       "prcp (mm/day)", "srad (W/m^2)",  "swe (kg/m^2)",
                                                       "tmax (deg c)",  "tmin (deg c)",  "vp (Pa)"};
// The two optional columns feed nothing in the result, but where they are present their fields
// must still be numbers.
constexpr bool Required[ColumnCount] = {true, true, true, true, true, false, true, true, false};

SiteData ReadOneDaymet(const std::string& fileName) {
    CsvLines lines(fileName);
    SiteData data;
    data.kind = SourceKind::Daymet;
    data.files = {fileName};
    std::vector<std::string_view> fields;
    int position[ColumnCount];
    bool header = false;
    while (lines.Next()) {
        const std::string_view line = lines.Line();
        if (line.starts_with("year,") || line.starts_with("\"year\"")) {
            lines.Split(fields);
            // -1 stands for a column not seen yet; both the check for repeats and the one for
            // missing columns rest on it.
            std::fill(std::begin(position), std::end(position), -1);
            for (std::size_t k = 0; k < fields.size(); ++k) {
                int found = -1;
                for (int c = 0; c < ColumnCount; ++c) {
                    if (fields[k] == ColumnNames[c]) found = c;
                }
                if (found < 0) {
                    lines.Fail("unknown column '" + std::string(fields[k]) +
                               "'; expected the Daymet columns year, yday, dayl (s), prcp (mm/day), srad (W/m^2), "
                               "swe (kg/m^2), tmax (deg c), tmin (deg c), vp (Pa)");
                }
                if (position[found] >= 0) lines.Fail("the column '" + std::string(fields[k]) + "' appears twice");
                position[found] = static_cast<int>(k);
            }
            for (int c = 0; c < ColumnCount; ++c) {
                if (Required[c] && position[c] < 0) {
                    lines.Fail("no column '" + std::string(ColumnNames[c]) + "', which a Daymet file has");
                }
            }
            header = true;
            break;
        }
        if (line.starts_with("TIMESTAMP") || line.find("TIMESTAMP_START") != std::string_view::npos) {
            lines.Fail("this is a file of the FLUXNET format, not a Daymet file; give it with --from fluxnet");
        }
        // Ends the search early in a long file without a column header; header then stays false
        // and the check below reports it.
        if (lines.Number() > 100) break;
        ReadCoordinate(line, "Latitude", data.latitude);
        ReadCoordinate(line, "Longitude", data.longitude);
        ReadCoordinate(line, "Elevation", data.elevation);
    }
    if (!header) {
        lines.Fail("no line 'year,yday,dayl (s),prcp (mm/day),...' among the first 100; expected a Daymet "
                   "single-pixel CSV file");
    }
    // Elevation may be missing; only the two coordinates are required.
    if (!data.latitude || !data.longitude) {
        throw ESiteDataError(fileName + ": the header lines give no 'Latitude:' and 'Longitude:'; expected those "
                                        "of a Daymet single-pixel file");
    }

    std::map<long, DailyWeather> byDay;
    // The smallest long lets the first row pass the order check, whatever its day.
    long lastDay = std::numeric_limits<long>::min();
    long lastLine = 0;
    while (lines.Next()) {
        if (Trimmed(lines.Line()).empty()) continue;
        lines.Split(fields);
        double value[ColumnCount];
        for (int c = 0; c < ColumnCount; ++c) {
            value[c] = NaN;
            // An optional column that the file lacks keeps its NaN.
            if (position[c] < 0) continue;
            const auto k = static_cast<std::size_t>(position[c]);
            // Only the positions found in the header are read, so extra fields at the end of a row
            // are ignored.
            if (k >= fields.size()) {
                lines.Fail("the line has " + std::to_string(fields.size()) + " fields; expected " +
                           std::to_string(ColumnCount) + " as in the header");
            }
            if (!FieldNumber(fields[k], value[c])) {
                lines.Fail("'" + std::string(fields[k]) + "' in column '" + std::string(ColumnNames[c]) +
                           "' is not a number");
            }
        }
        const double year = value[Year];
        const double yday = value[Yday];
        // Both numbers were read as doubles, so fractions have to be refused before the casts
        // below. A NaN is refused too, as it never equals its own floor.
        if (year != std::floor(year) || yday != std::floor(yday) || year < 1 || year > 9999) {
            lines.Fail("year " + std::string(fields[static_cast<std::size_t>(position[Year])]) + " and yday " +
                       std::string(fields[static_cast<std::size_t>(position[Yday])]) + " are no day; expected whole numbers");
        }
        // Daymet's years have 365 days: in a leap year day 60 is February 29 and December 31
        // is left out.
        const auto date = DateOfYearDay(static_cast<int>(year), static_cast<int>(yday));
        // DateOfYearDay accepts day 366 in a leap year, so that day needs the second test.
        if (!date || yday > 365) {
            lines.Fail("yday " + std::string(fields[static_cast<std::size_t>(position[Yday])]) +
                       " is outside 1 to 365, the days of a Daymet year");
        }
        const long day = DayNumber(*date);
        // Days must strictly increase within a file, so no row can replace an earlier one in
        // byDay.
        if (day <= lastDay) {
            lines.Fail("the day " + IsoText(*date) + (day == lastDay ? " repeats" : " comes before") + " the day of line " +
                       std::to_string(lastLine) + "; expected days in order, each once");
        }
        lastDay = day;
        lastLine = lines.Number();
        DailyWeather w;
        w.airTemperatureMax = value[Tmax];
        w.airTemperatureMin = value[Tmin];
        w.precipitation = value[Prcp];
        // Mean power times seconds gives joules: 300 W/m^2 over 40000 s is 12,000,000 J, or 12 MJ
        // m-2 for the day.
        w.shortwave = value[Srad] * value[Dayl] / 1e6;
        // NaN rather than 0, because FillGaps takes NaN as missing and would accept 0 as a
        // measured value.
        w.soilTemperature = NaN;
        w.co2 = NaN;
        for (double* v : {&w.airTemperatureMax, &w.airTemperatureMin, &w.precipitation, &w.shortwave}) {
            if (*v == -9999.0) *v = NaN;
        }
        byDay[day] = w;
    }
    if (byDay.empty()) throw ESiteDataError(fileName + ": no rows of days below the header; expected Daymet days");
    CheckSpan(fileName, byDay.begin()->first, byDay.rbegin()->first);
    data.firstDate = DateOfDayNumber(byDay.begin()->first);
    const long first = byDay.begin()->first;
    // Both ends count, hence the + 1: rows for December 30, 2020 and January 1, 2021 give three
    // entries, and the middle one keeps MissingWeather().
    data.days.assign(static_cast<std::size_t>(byDay.rbegin()->first - first + 1), MissingWeather());
    for (const auto& [day, w] : byDay) data.days[static_cast<std::size_t>(day - first)] = w;
    // A download that ends with a leap year ends on December 30; the year's last day is
    // taken as that day again, so that the span ends on a year's end.
    const CivilDate last = data.LastDate();
    const bool endsShort = IsLeapYear(last.year) && last.month == 12 && last.day == 30;
    // Only the end of the data is completed by a copy; a December 31 missing between two years
    // stays a gap. The date in last was taken before this, so it still names December 30 in the
    // note below.
    if (endsShort) data.days.push_back(data.days.back());
    data.soilTemperatureName = "soil temperature (Daymet has none)";
    // ConvertToDrivers copies these texts into its choices and so into the provenance record; they
    // have to change together with the arithmetic above.
    data.conversions = {
        "air temperature maximum and minimum: tmax (deg c), tmin (deg c) as given",
        "precipitation: prcp (mm/day) as given",
        "shortwave: srad (W/m^2) x dayl (s) / 10^6 = MJ m-2 day-1 (srad is the mean over the daylight hours)",
        "Daymet leaves out December 31 of leap years: that day is a one-day gap"};
    if (endsShort) {
        data.conversions.push_back(IsoText({last.year, 12, 31}) + ", left out by Daymet at the end of the data: taken as " +
                                   IsoText(last));
    }
    return data;
}

}  // namespace

SiteData ReadDaymet(const std::vector<std::string>& files) {
    std::vector<SiteData> parts;
    // Each file is read on its own, so the rule that days increase holds within a file and not
    // across the list.
    for (const std::string& file : files) parts.push_back(ReadOneDaymet(file));
    return MergeSiteData(std::move(parts));
}

}  // namespace fex::site
