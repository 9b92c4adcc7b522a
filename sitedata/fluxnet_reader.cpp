/*
 * Turns a table of FLUXNET variables, with half-hourly, hourly or daily rows, into one weather
 * record and up to four flux records a day. The header decides which column feeds which channel
 * and whether rows are sub-daily. Each row is then checked for width, length and time order, and
 * its valid numbers are added to the accumulators of its day. Only after the last row are the
 * accumulators turned into daily values, since a day counts only with enough valid rows. Notes on
 * the conversions used travel with the data. Several files are read one by one and then merged.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "sitedata/csv_lines.h"
#include "sitedata/site_merge.h"
#include "sitedata/site_readers.h"
#include "sitedata/unit_conversions.h"

namespace fex::site {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Missing = -9999.0;

// The values index the column, name and accumulator arrays, so ChannelCount must stay last. It
// also stands for "no channel" in the flux table further down.
enum Channel {
    Ta, Sw, P, Ts, Co2,
    Nee, NeeQc, NeeUnc, Nee16, Nee84,
    Gpp, Gpp16, Gpp84,
    Reco, Reco16, Reco84,
    Le, LeQc, LeUnc,
    ChannelCount
};

// The names each channel is read from, the first present one taken.
struct ChannelNames {
    Channel channel;
    std::initializer_list<std::string_view> names;
};
// The rows must stay in the order of the enum, because the missing weather message looks up
// Names[c] by channel value. Within a row the order of names is the order of preference: a file
// with both NEE_VUT_REF and NEE_VUT_USTAR50 is read from the first.
const ChannelNames Names[] = {
    {Ta, {"TA_F"}},
    {Sw, {"SW_IN_F"}},
    {P, {"P_F"}},
    {Ts, {"TS_F_MDS_1"}},
    {Co2, {"CO2_F_MDS"}},
    {Nee, {"NEE_VUT_REF", "NEE_VUT_USTAR50"}},
    {NeeQc, {"NEE_VUT_REF_QC", "NEE_VUT_USTAR50_QC"}},
    {NeeUnc, {"NEE_VUT_USTAR50_RANDUNC", "NEE_VUT_REF_RANDUNC"}},
    {Nee16, {"NEE_VUT_16"}},
    {Nee84, {"NEE_VUT_84"}},
    {Gpp, {"GPP_NT_VUT_REF", "GPP_DT_VUT_REF"}},
    {Gpp16, {"GPP_NT_VUT_16"}},
    {Gpp84, {"GPP_NT_VUT_84"}},
    {Reco, {"RECO_NT_VUT_REF", "RECO_DT_VUT_REF"}},
    {Reco16, {"RECO_NT_VUT_16"}},
    {Reco84, {"RECO_NT_VUT_84"}},
    {Le, {"LE_F_MDS"}},
    {LeQc, {"LE_F_MDS_QC"}},
    {LeUnc, {"LE_RANDUNC"}},
};

// Running totals of one channel over one day, enough to give mean, extremes, root sum of squares
// and the share of good flags without keeping the rows.
struct Accumulator {
    int count = 0;
    int good = 0;  // quality flags 0 (measured) or 1 (good fill)
    double sum = 0;
    double sumSquares = 0;
    // Starting at the infinities lets the first value replace both bounds. They are read only
    // after the count has been checked, so an infinity does not reach the weather of a day without
    // values.
    double min = std::numeric_limits<double>::infinity();
    double max = -std::numeric_limits<double>::infinity();

    void Add(double v) {
        ++count;
        sum += v;
        sumSquares += v * v;
        min = std::min(min, v);
        max = std::max(max, v);
        // This runs for every channel, but the count has meaning only for the quality columns, the
        // only ones it is read from.
        good += v <= 1.0 ? 1 : 0;
    }
    // With no values this is 0.0 / 0, a NaN, so callers look at the count first.
    double Mean() const { return sum / count; }
};

using DayAccumulators = std::array<Accumulator, ChannelCount>;

// A moment as day number and minute; minute reaches 1440 when the text says 2400.
struct Timestamp {
    long day;
    int minute;  // of the day
};

// Reads YYYYMMDDHHMM and sets the result only on success. The date part goes through dayOf, a
// template parameter so that the caller can pass its caching lambda.
template <class DayOf>
bool ParseTimestamp(std::string_view text, Timestamp& at, DayOf& dayOf) {
    if (text.size() != 12) return false;
    const std::optional<long> day = dayOf(text.substr(0, 8));
    if (!day) return false;
    int hh = 0, mm = 0;
    for (int i = 8; i < 12; ++i) {
        if (text[static_cast<std::size_t>(i)] < '0' || text[static_cast<std::size_t>(i)] > '9') return false;
    }
    hh = (text[8] - '0') * 10 + (text[9] - '0');
    mm = (text[10] - '0') * 10 + (text[11] - '0');
    // The end of a day's last half hour is written as 0000 of the next day; 2400 is read the same way.
    if (hh > 24 || mm > 59 || (hh == 24 && mm != 0)) return false;
    // 2400 becomes minute 1440, which Minutes turns into the same number as minute 0 of the next
    // day, so both spellings give the same row length.
    at = {*day, hh * 60 + mm};
    return true;
}

// One number line across days, so that row lengths and order are plain subtraction and comparison:
// day 2, minute 90 is 2970.
long Minutes(const Timestamp& t) { return t.day * 1440 + t.minute; }

// Serves only to give a more helpful message than the column name check would.
bool LooksLikeDaymet(std::string_view line) {
    return line.starts_with("Latitude") || line.starts_with("year,yday") || line.find("Daymet") != std::string_view::npos;
}

// Reads one file in two passes: rows into day accumulators, then accumulators into daily values.
// The code relies on lines.Fail not returning: results such as *date are used straight after the
// check that calls it.
SiteData ReadOneFluxnet(const std::string& fileName) {
    CsvLines lines(fileName);
    SiteData data;
    data.kind = SourceKind::Fluxnet;
    data.files = {fileName};
    std::vector<std::string_view> fields;
    if (!lines.Next()) throw ESiteDataError(fileName + ": the file is empty; expected a FLUXNET-format header");
    if (LooksLikeDaymet(lines.Line())) {
        lines.Fail("this is a Daymet file, not one of the FLUXNET format; give it with --from daymet");
    }
    lines.Split(fields);
    int start = -1, end = -1, stamp = -1;
    std::array<int, ChannelCount> column;
    column.fill(-1);
    std::array<std::string, ChannelCount> columnName;
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const std::string_view name = fields[k];
        if (name.empty()) lines.Fail("column " + std::to_string(k + 1) + " has no name; expected FLUXNET variable names");
        // The releases name every variable in capitals, digits and underscores; anything
        // else is a column of another kind of file.
        if (!std::all_of(name.begin(), name.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'; })) {
            lines.Fail("unknown column '" + std::string(name) +
                       "'; expected FLUXNET variable names such as TIMESTAMP_START, TA_F, NEE_VUT_REF");
        }
        // The search for channels below takes the first match, so a repeated name would silently
        // hide the second column.
        for (std::size_t j = 0; j < k; ++j) {
            if (fields[j] == name) lines.Fail("the column '" + std::string(name) + "' appears twice");
        }
        const int at = static_cast<int>(k);
        if (name == "TIMESTAMP_START") start = at;
        if (name == "TIMESTAMP_END") end = at;
        if (name == "TIMESTAMP") stamp = at;
    }
    // A channel with none of its names in the header keeps column -1, which later code reads as
    // absent.
    for (const ChannelNames& c : Names) {
        for (const std::string_view name : c.names) {
            const auto at = std::find(fields.begin(), fields.end(), name);
            if (at == fields.end()) continue;
            column[c.channel] = static_cast<int>(at - fields.begin());
            // Copied, because fields is refilled for each row while the name is still needed for
            // messages and notes.
            columnName[c.channel] = std::string(name);
            break;
        }
    }
    // Both interval columns make the file sub-daily, even if TIMESTAMP is there too. One of them
    // alone is accepted only beside TIMESTAMP, and the file is then read as daily.
    const bool subDaily = start >= 0 && end >= 0;
    if (!subDaily && stamp < 0) {
        lines.Fail(start >= 0 || end >= 0
                       ? std::string("a sub-daily file needs both TIMESTAMP_START and TIMESTAMP_END")
                       : std::string("no column TIMESTAMP_START and TIMESTAMP_END (half-hourly, hourly) or TIMESTAMP "
                                     "(daily); expected a header of the FLUXNET format"));
    }
    const std::size_t width = fields.size();
    // Only the fields up to the last one read are split; the others are counted.
    std::size_t used = static_cast<std::size_t>(std::max({start, end, stamp})) + 1;
    // An absent column is -1 and adds 0 here, so it does not widen the split. If the last column
    // read has index 7, used is 8.
    for (const int c : column) used = std::max(used, static_cast<std::size_t>(c + 1));
    std::string cachedDateText;
    std::string_view cachedDate;
    long cachedDay = 0;
    // Parses a date only when it differs from the last one. Neighbouring rows mostly share a date,
    // and the end of a day's last row already brings in the date of the next row's start.
    const auto dayOf = [&](std::string_view date) -> std::optional<long> {
        if (date == cachedDate) return cachedDay;
        const auto parsed = ParseCompactDate(date);
        if (!parsed) return std::nullopt;
        cachedDay = DayNumber(*parsed);
        // The date is a view into the current line, so the cache keeps its own copy of the text
        // and points cachedDate at that.
        cachedDateText.assign(date);
        cachedDate = cachedDateText;
        return cachedDay;
    };

    std::vector<DayAccumulators> days;
    long firstDay = 0;
    int interval = 0;  // minutes of a row
    // The lowest possible values let the first row pass the order check.
    long previousStart = std::numeric_limits<long>::min();
    long previousEnd = std::numeric_limits<long>::min();
    long previousLine = 0;
    while (lines.Next()) {
        if (lines.Line().empty()) continue;
        const std::size_t count = SplitLeadingFields(lines.Line(), fields, used);
        if (count != width) {
            lines.Fail("the line has " + std::to_string(count) + " fields; expected " + std::to_string(width) +
                       " as in the header");
        }
        long day = 0;
        long rowStart = 0, rowEnd = 0;
        if (subDaily) {
            Timestamp a{}, b{};
            if (!ParseTimestamp(fields[static_cast<std::size_t>(start)], a, dayOf)) {
                lines.Fail("TIMESTAMP_START '" + std::string(fields[static_cast<std::size_t>(start)]) +
                           "' is no time; expected YYYYMMDDHHMM");
            }
            if (!ParseTimestamp(fields[static_cast<std::size_t>(end)], b, dayOf)) {
                lines.Fail("TIMESTAMP_END '" + std::string(fields[static_cast<std::size_t>(end)]) +
                           "' is no time; expected YYYYMMDDHHMM");
            }
            rowStart = Minutes(a);
            rowEnd = Minutes(b);
            const long length = rowEnd - rowStart;
            if (length != 30 && length != 60) {
                lines.Fail("the row lasts " + std::to_string(length) + " minutes; expected 30 (half-hourly) or 60 (hourly)");
            }
            // The first row sets the length that the rest of the file must keep; it also gives
            // rowsPerDay later.
            if (interval == 0) interval = static_cast<int>(length);
            if (length != interval) {
                lines.Fail("the row lasts " + std::to_string(length) + " minutes, the rows above " +
                           std::to_string(interval) + "; expected rows of one length");
            }
            // A row belongs to the day it starts in, so the one from 2330 to 0000 stays with the
            // day it closes.
            day = a.day;
        } else {
            const std::string_view text = fields[static_cast<std::size_t>(stamp)];
            const auto date = ParseCompactDate(text);
            if (!date) lines.Fail("TIMESTAMP '" + std::string(text) + "' is no day; expected YYYYMMDD");
            day = DayNumber(*date);
            // Daily rows are put on the same minute line, so one order check serves both kinds of
            // file.
            rowStart = day * 1440;
            rowEnd = rowStart + 1440;
        }
        // Comparing with the previous end also catches overlaps: after 0000 to 0030, a row
        // starting at 0015 is refused. A jump forward is allowed and leaves a gap.
        if (rowStart <= previousStart || rowStart < previousEnd) {
            lines.Fail(std::string(rowStart == previousStart ? "the time repeats" : "the time comes before") +
                       " that of line " + std::to_string(previousLine) + "; expected times in order, each once");
        }
        previousStart = rowStart;
        previousEnd = rowEnd;
        previousLine = lines.Number();
        if (days.empty()) firstDay = day;
        // Checked before the resize below, so that a mistyped far-off year is caught before it can
        // ask for a huge array.
        if (day - firstDay >= MaxSpanDays) CheckSpan(fileName + ", line " + std::to_string(lines.Number()), firstDay, day);
        const auto index = static_cast<std::size_t>(day - firstDay);
        // Days skipped by the file get empty accumulators and so come out as gaps, which keeps the
        // index equal to the distance from firstDay.
        if (index >= days.size()) days.resize(index + 1);
        DayAccumulators& acc = days[index];
        for (int c = 0; c < ChannelCount; ++c) {
            if (column[c] < 0) continue;
            const std::string_view field = fields[static_cast<std::size_t>(column[c])];
            double v = 0;
            if (!FieldNumber(field, v)) {
                lines.Fail("'" + std::string(field) + "' in column '" + columnName[c] + "' is not a number (-9999 is missing)");
            }
            // Missing values are left out of the count as well as the sum, so the count tells how
            // many valid rows the day has.
            if (v != Missing) acc[c].Add(v);
        }
    }
    if (days.empty()) throw ESiteDataError(fileName + ": no rows below the header; expected FLUXNET-format rows");

    data.firstDate = DateOfDayNumber(firstDay);
    // 48 for half-hourly rows and 24 for hourly. The interval is not zero here, because an empty
    // table was refused above and each sub-daily row has passed the length check.
    data.rowsPerDay = subDaily ? 1440 / interval : 1;
    // Rounded up, so the share is a true minimum: a share of 0.8 would ask for ceil(38.4) = 39 of
    // 48 rows.
    const int needed = static_cast<int>(std::ceil(MinValidShareOfDay * data.rowsPerDay));
    data.hasSoilTemperature = column[Ts] >= 0;
    data.hasCo2 = column[Co2] >= 0;
    data.soilTemperatureName = "TS_F_MDS_1";
    // Lacking weather is recorded rather than refused, so the fluxes of such a file can still be
    // used. Only the first missing column is named.
    for (const Channel c : {Ta, Sw, P}) {
        if (column[c] < 0) {
            data.missingWeather = fileName + ": no column '" + std::string(Names[c].names.begin()[0]) + "'";
            break;
        }
    }
    if (!subDaily && data.missingWeather.empty()) {
        data.missingWeather = fileName + ": a daily file gives only the day's mean air temperature (TA_F); the model "
                                         "needs the daily maximum and minimum: give the half-hourly or hourly file";
    }
    // NaN marks a day with too few rows, and it carries through the multiplications below without
    // further checks.
    const auto mean = [&](const Accumulator& a) { return a.count >= needed ? a.Mean() : NaN; };
    data.days.assign(days.size(), MissingWeather());
    for (std::size_t d = 0; d < days.size(); ++d) {
        const DayAccumulators& acc = days[d];
        DailyWeather& w = data.days[d];
        // Extremes need the same minimum of rows as means; otherwise the values from
        // MissingWeather stay.
        if (acc[Ta].count >= needed) {
            w.airTemperatureMax = acc[Ta].max;
            w.airTemperatureMin = acc[Ta].min;
        }
        w.soilTemperature = mean(acc[Ts]);
        w.co2 = mean(acc[Co2]);
        // Scaling the mean fills in for missing rows: 10 mm over 40 valid rows of 48 gives 0.25 x
        // 48 = 12 mm. With no row missing it is the plain sum.
        w.precipitation = mean(acc[P]) * data.rowsPerDay;
        w.shortwave = WattsToMegajoulesPerDay(mean(acc[Sw]));
    }

    // Converting 1.0 yields a plain factor, which works because the conversion is proportional.
    // Daily files already hold g C per day, so theirs is 1.
    const double carbon = subDaily ? MicromolesCo2ToGramsCarbonPerDay(1.0) : 1.0;
    const double water = LatentHeatToMillimetresPerDay(1.0);
    struct FluxSource {
        FluxKind kind;
        Channel value, quality, uncertainty, low, high;
        double factor;
    };
    // GPP and respiration have no quality column of their own here and use that of NEE. The factor
    // of NEP is negative: an NEE of -5 umol in sub-daily rows becomes about +5.19 g C per day.
    const FluxSource sources[] = {
        {FluxKind::Nep, Nee, NeeQc, NeeUnc, Nee16, Nee84, -carbon},
        {FluxKind::Gpp, Gpp, NeeQc, ChannelCount, Gpp16, Gpp84, carbon},
        {FluxKind::Reco, Reco, NeeQc, ChannelCount, Reco16, Reco84, carbon},
        {FluxKind::Et, Le, LeQc, LeUnc, ChannelCount, ChannelCount, water},
    };
    // ChannelCount has to be ruled out first, as it lies one past the end of column.
    const auto has = [&](Channel c) { return c != ChannelCount && column[c] >= 0; };
    for (const FluxSource& s : sources) {
        if (!has(s.value)) continue;
        std::vector<DailyFlux>& out = data.fluxes[static_cast<int>(s.kind)];
        out.assign(days.size(), MissingFlux());
        for (std::size_t d = 0; d < days.size(); ++d) {
            const DayAccumulators& acc = days[d];
            DailyFlux& f = out[d];
            f.value = mean(acc[s.value]) * s.factor;
            // The choice is made day by day: a day with too few uncertainty values falls back to
            // the percentile columns if the file has both.
            if (has(s.uncertainty) && acc[s.uncertainty].count >= needed) {
                // Independent half-hourly random errors: the sd of the day's mean.
                const Accumulator& u = acc[s.uncertainty];
                // With 48 rows of uncertainty 2 the sum of squares is 192, and sqrt(192) / 48 is
                // about 0.29, well below the 2 of a single row. The absolute factor keeps the sd
                // positive for NEP.
                f.sd = subDaily ? std::sqrt(u.sumSquares) / u.count * std::fabs(s.factor) : u.Mean() * std::fabs(s.factor);
            } else if (has(s.low) && has(s.high)) {
                // The 16th to 84th percentile of the friction-velocity ensemble spans two sd.
                f.sd = std::fabs(mean(acc[s.high]) - mean(acc[s.low])) / 2 * std::fabs(s.factor);
            }
            if (has(s.quality)) {
                const Accumulator& q = acc[s.quality];
                // Dividing by the rows of a full day counts missing rows as not good: 36 good
                // flags of 48 give 0.75 even if the other 12 are absent. A daily file already
                // holds the fraction; without one the day gets 0.
                f.quality = subDaily ? static_cast<double>(q.good) / data.rowsPerDay : (q.count > 0 ? q.Mean() : 0.0);
            }
        }
    }

    const std::string rows = subDaily ? std::to_string(data.rowsPerDay) + " rows" : "1 row";
    data.conversions.push_back("days from " + rows + " each (" + (subDaily ? "TIMESTAMP_START's date" : "TIMESTAMP") +
                               "); a variable needs " + std::to_string(needed) + " valid rows of a day, else the day is a gap");
    if (subDaily) {
        data.conversions.push_back("air temperature maximum and minimum: the largest and smallest TA_F of the day");
        data.conversions.push_back("precipitation: the mean P_F of the day's valid rows x " + std::to_string(data.rowsPerDay));
    }
    data.conversions.push_back("shortwave: the mean SW_IN_F (W m-2) x 86400 / 10^6 = MJ m-2 day-1");
    if (data.hasSoilTemperature) data.conversions.push_back("soil temperature: the mean TS_F_MDS_1 of the day");
    if (data.hasCo2) data.conversions.push_back("CO2: the mean CO2_F_MDS of the day (umol mol-1 = ppm)");
    for (const FluxSource& s : sources) {
        if (!has(s.value)) continue;
        std::string note = std::string(ObservedFluxName(s.kind)) + ": " + columnName[s.value];
        note += subDaily ? " (umol CO2 m-2 s-1) daily mean x " : " (g C m-2 day-1) x ";
        // Replaces the note begun above instead of adding to it, since latent heat is in W m-2 in
        // both kinds of file. The carbon factor in the other branch is typed out, so it must be
        // kept equal to the one the conversion function uses.
        if (s.kind == FluxKind::Et) note = "evapotranspiration: LE_F_MDS (W m-2) daily mean x 86400 / 2.45e6 J kg-1";
        else note += subDaily ? "1.0377504 g C m-2 day-1 (12.011 g C mol-1, 86400 s)" : "1";
        if (s.kind == FluxKind::Nep) note += ", sign turned (NEP = -NEE)";
        if (has(s.uncertainty)) note += "; sd from " + columnName[s.uncertainty] + (subDaily ? " (sqrt of the sum of squares / n)" : "");
        else if (has(s.low) && has(s.high)) note += "; sd = (" + columnName[s.high] + " - " + columnName[s.low] + ") / 2";
        if (has(s.quality)) note += "; quality from " + columnName[s.quality] +
                                    (subDaily ? " (share of the day's rows with flag 0 or 1)" : " (fraction)");
        data.conversions.push_back(note);
    }
    return data;
}

}  // namespace

// Row length and columns are settled per file, so half-hourly and hourly files can be read in one
// call; whether the parts fit together is left to MergeSiteData.
SiteData ReadFluxnet(const std::vector<std::string>& files) {
    std::vector<SiteData> parts;
    for (const std::string& file : files) parts.push_back(ReadOneFluxnet(file));
    return MergeSiteData(std::move(parts));
}

}  // namespace fex::site
