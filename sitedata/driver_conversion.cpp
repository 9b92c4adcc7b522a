/*
 * Turns daily site data into the rows of the model's driver file and records how each choice was
 * made. ConvertToDrivers checks the options, cuts the data to the chosen span, fills short gaps,
 * settles soil temperature and CO2, and then builds one row for each day except February 29. The
 * later steps need that order, since a missing temperature must be filled before soil temperature
 * is derived from it. The result also carries the choices, filled gaps and dropped days, from
 * which the provenance JSON and the summary are made. WriteSiteDrivers comes last and puts the
 * driver text and the JSON on disk.
 */
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "equations/model_tables.h"
#include "fileio/atomic_file.h"
#include "fileio/file_identity.h"
#include "fileio/number_format.h"
#include "sitedata/csv_lines.h"
#include "sitedata/site_conversion.h"
#include "sitedata/site_merge.h"

namespace fex::site {

namespace {

// Tells the model to use its own formula for a driver, as the choices text reports.
constexpr double Unforced = -1.0;

// Both ends belong to the span, so its length is last - first + 1 and a single day has first equal
// to last.
struct Span {
    long first;  // day numbers
    long last;
};

Span ChosenSpan(const SiteData& data, std::optional<CivilDate> start, std::optional<CivilDate> end) {
    const long first = DayNumber(data.firstDate);
    const long last = DayNumber(data.LastDate());
    const std::string files = data.files.size() == 1 ? data.files.front() : data.files.front() + " ...";
    // An end that is not given falls back to that of the data. The checks below then ensure that
    // both ends lie inside the data and in order, which CutToSpan needs for its offsets.
    const Span span{start ? DayNumber(*start) : first, end ? DayNumber(*end) : last};
    if (span.first < first || span.first > last) {
        throw ESiteDataError(files + ": the start " + IsoText(DateOfDayNumber(span.first)) + " is outside the data, " +
                             IsoText(data.firstDate) + " to " + IsoText(data.LastDate()));
    }
    if (span.last < first || span.last > last) {
        throw ESiteDataError(files + ": the end " + IsoText(DateOfDayNumber(span.last)) + " is outside the data, " +
                             IsoText(data.firstDate) + " to " + IsoText(data.LastDate()));
    }
    if (span.last < span.first) {
        throw ESiteDataError("the end " + IsoText(DateOfDayNumber(span.last)) + " comes before the start " +
                             IsoText(DateOfDayNumber(span.first)));
    }
    return span;
}

SiteData CutToSpan(const SiteData& data, const Span& span) {
    // Copies everything first, so that the site's name, coordinates and file list stay; only the
    // first date and the daily series are replaced.
    SiteData cut = data;
    // For data from January 1 and a span of January 11 to 20, from is 10 and count is 10.
    const auto from = static_cast<std::size_t>(span.first - DayNumber(data.firstDate));
    const auto count = static_cast<std::size_t>(span.last - span.first + 1);
    cut.firstDate = DateOfDayNumber(span.first);
    cut.days.assign(data.days.begin() + static_cast<long>(from), data.days.begin() + static_cast<long>(from + count));
    for (int f = 0; f < FluxKindCount; ++f) {
        // An empty series stays empty. A filled one is cut with the same offsets as the weather,
        // so it must hold one value for each day of the data.
        if (data.fluxes[f].empty()) continue;
        cut.fluxes[f].assign(data.fluxes[f].begin() + static_cast<long>(from),
                             data.fluxes[f].begin() + static_cast<long>(from + count));
    }
    return cut;
}

// Fills the runs of NaN of one variable by the straight line between the days either
// side, when they are at most MaxFilledGapDays long.
void FillGaps(SiteDrivers& out, const std::string& variable, double DailyWeather::*member) {
    std::vector<DailyWeather>& days = out.source.days;
    const long first = DayNumber(out.source.firstDate);
    const std::string files = out.source.files.size() == 1 ? out.source.files.front() : out.source.files.front() + " ...";
    std::size_t d = 0;
    while (d < days.size()) {
        if (!std::isnan(days[d].*member)) {
            ++d;
            continue;
        }
        // The gap runs from d up to, but not including, e.
        std::size_t e = d;
        while (e < days.size() && std::isnan(days[e].*member)) ++e;
        const CivilDate from = DateOfDayNumber(first + static_cast<long>(d));
        const CivilDate to = DateOfDayNumber(first + static_cast<long>(e) - 1);
        const std::string dates = from == to ? IsoText(from) : IsoText(from) + " to " + IsoText(to);
        const std::string length = std::to_string(e - d) + (e - d == 1 ? " day" : " days");
        // A gap at either edge lacks a neighbour to draw the line from. As the days are already
        // cut to the span, this also holds where the full data has a value just outside it. A
        // variable missing on all days is reported as a gap at the start.
        if (d == 0 || e == days.size()) {
            throw ESiteDataError(files + ": " + variable + " is missing " + dates + " (" + length + ") at the " +
                                 (d == 0 ? "start" : "end") + " of the span, where no gap can be filled; choose " +
                                 (d == 0 ? "a later --start" : "an earlier --end"));
        }
        if (e - d > static_cast<std::size_t>(MaxFilledGapDays)) {
            throw ESiteDataError(files + ": " + variable + " is missing " + dates + " (" + length + "); gaps of up to " +
                                 std::to_string(MaxFilledGapDays) + " days are filled, longer ones are refused");
        }
        // Both neighbours exist and are numbers: the edges were refused above, and the run ends at
        // the first value that is not NaN.
        const double a = days[d - 1].*member;
        const double b = days[e].*member;
        const double n = static_cast<double>(e - d + 1);
        // Between 4 and 10 with two days missing, n is 3 and the days become 4 + 6 * 1 / 3 = 6 and
        // 4 + 6 * 2 / 3 = 8.
        for (std::size_t k = d; k < e; ++k) days[k].*member = a + (b - a) * static_cast<double>(k - d + 1) / n;
        out.filledGaps.push_back({variable, from, to});
        // Counts days of a variable, not calendar days: one day missing in three variables adds 3.
        out.filledDays += static_cast<int>(e - d);
        d = e;
    }
}

std::map<int, double> ReadCo2Table(const std::string& fileName) {
    CsvLines lines(fileName);
    std::map<int, double> table;
    std::vector<std::string_view> fields;
    int lastYear = std::numeric_limits<int>::min();
    while (lines.Next()) {
        // A copy, because the separators are rewritten in place; the fields point into it and last
        // only for this round of the loop.
        std::string line(Trimmed(lines.Line()));
        if (line.empty() || line.front() == '#') continue;
        for (char& c : line) {
            if (c == '\t' || c == ';') c = ',';
        }
        // Without another separator, the first blank divides the two columns. Further blanks are
        // trimmed from the second field, so columns lined up with several blanks also work.
        if (line.find(',') == std::string::npos) {
            const std::size_t blank = line.find(' ');
            if (blank != std::string::npos) line[blank] = ',';
        }
        SplitFields(line, fields);
        double year = 0, ppm = 0;
        if (fields.size() != 2 || !FieldNumber(fields[0], year) || !FieldNumber(fields[1], ppm)) {
            // Lines of two fields that are not both numbers are passed over only until the first
            // row is stored; after that they are errors.
            if (table.empty() && fields.size() == 2) continue;  // a header line
            lines.Fail("expected two numbers, a year and the CO2 in ppm");
        }
        // Years may be skipped but not repeated or reversed; ConvertToDrivers picks the nearest
        // year for those left out.
        if (year != std::floor(year) || year <= lastYear) lines.Fail("expected whole years in increasing order");
        // Written as a negation so that NaN, for which each comparison is false, is refused too.
        if (!(ppm > 0)) lines.Fail("the CO2 must be greater than 0 ppm");
        lastYear = static_cast<int>(year);
        table[lastYear] = ppm;
    }
    if (table.empty()) throw ESiteDataError(fileName + ": no rows of year and ppm; expected two columns, year and ppm");
    return table;
}

std::string FilesText(const SiteData& data) {
    std::string text;
    for (const std::string& f : data.files) text += (text.empty() ? "" : ", ") + f;
    return text;
}

}  // namespace

const char* ObservedFluxName(FluxKind kind) {
    switch (kind) {
        case FluxKind::Nep: return "net ecosystem production";
        case FluxKind::Gpp: return "gross primary production";
        case FluxKind::Reco: return "ecosystem respiration";
        case FluxKind::Et: return "evapotranspiration";
    }
    // Reached only by a value that has no case above.
    return "";
}

SiteDrivers ConvertToDrivers(const SiteData& data, const DriverOptions& options) {
    // Here missingWeather holds a ready message, and an empty one means that nothing required is
    // missing.
    if (!data.missingWeather.empty()) throw ESiteDataError(data.missingWeather);
    if (!data.hasSoilTemperature && !options.soilTemperatureFromAir) {
        throw ESiteDataError(FilesText(data) + ": no soil temperature (" + data.soilTemperatureName +
                             "); give --soil-temperature-from air to make it from the air temperature");
    }
    std::map<int, double> co2Table;
    if (options.co2File) co2Table = ReadCo2Table(*options.co2File);
    std::vector<std::string> otherInputs;
    // Kept so that WriteSiteDrivers can refuse to overwrite this file as well as the source files.
    if (options.co2File) otherInputs.push_back(*options.co2File);
    if (!options.co2 && !options.co2File && !data.hasCo2) {
        throw ESiteDataError(FilesText(data) + ": no CO2 (" +
                             std::string(data.kind == SourceKind::Fluxnet ? "CO2_F_MDS" :
                                         data.kind == SourceKind::CfNetcdf ? "mole_fraction_of_carbon_dioxide_in_air"
                                                                           : "Daymet has none") +
                             "); give --co2 PPM or --co2-file FILE");
    }
    // The negation refuses NaN along with zero and negative values.
    if (options.co2 && !(*options.co2 > 0)) throw ESiteDataError("--co2 must be greater than 0 ppm");
    if (options.nh4Deposition < 0 || options.no3Deposition < 0) {
        throw ESiteDataError("the N deposition must not be negative (g N m-2 yr-1)");
    }

    SiteDrivers out;
    out.otherInputs = otherInputs;
    const Span span = ChosenSpan(data, options.start, options.end);
    out.source = CutToSpan(data, span);
    out.start = DateOfDayNumber(span.first);
    out.end = DateOfDayNumber(span.last);
    out.choices.push_back("source: " + std::string(SourceKindName(data.kind)) + ", " + FilesText(data));
    out.choices.insert(out.choices.end(), data.conversions.begin(), data.conversions.end());

    // The air temperatures have to be whole before the running mean below: one NaN would spread to
    // the soil temperature of each later day.
    FillGaps(out, "the maximum air temperature", &DailyWeather::airTemperatureMax);
    FillGaps(out, "the minimum air temperature", &DailyWeather::airTemperatureMin);
    FillGaps(out, "the precipitation", &DailyWeather::precipitation);
    FillGaps(out, "the shortwave radiation", &DailyWeather::shortwave);
    std::vector<DailyWeather>& days = out.source.days;
    // Gaps in the source's soil temperature matter only when it is used; with the option set, even
    // one too long to fill causes no error.
    if (data.hasSoilTemperature && !options.soilTemperatureFromAir) {
        FillGaps(out, "the soil temperature", &DailyWeather::soilTemperature);
        out.choices.push_back("soil temperature: from the source");
    } else {
        // A span shorter than the lag starts from the mean of the days it has. ChosenSpan leaves
        // at least one day.
        const std::size_t lead = std::min<std::size_t>(days.size(), static_cast<std::size_t>(SoilTemperatureLagDays));
        double ts = 0;
        for (std::size_t d = 0; d < lead; ++d) ts += (days[d].airTemperatureMax + days[d].airTemperatureMin) / 2;
        ts /= static_cast<double>(lead);
        for (DailyWeather& w : days) {
            // Moves a fixed share of the way toward the day's mean air temperature: with a lag of
            // 10, a soil at 5 and air at 15 give 6.
            ts += ((w.airTemperatureMax + w.airTemperatureMin) / 2 - ts) / SoilTemperatureLagDays;
            w.soilTemperature = ts;
        }
        // The 10 in this text is written out, so it must follow any change of
        // SoilTemperatureLagDays.
        out.choices.push_back("soil temperature: from air temperature (--soil-temperature-from air), Ts(d) = Ts(d-1) + "
                              "((Tmax + Tmin) / 2 - Ts(d-1)) / 10, started at the mean of the first 10 days");
    }
    if (options.co2) {
        out.choices.push_back("CO2: " + FormatGeneral(*options.co2) + " ppm on every day (--co2)");
    } else if (options.co2File) {
        out.choices.push_back("CO2: by year from " + *options.co2File + " (--co2-file), the nearest year's value "
                              "outside its years");
    } else {
        // The source's CO2 is filled only when it is used, so gaps in it do not matter when the
        // value comes from an option.
        FillGaps(out, "the CO2", &DailyWeather::co2);
        out.choices.push_back("CO2: from the source");
    }
    out.choices.push_back("NH4 deposition: " + FormatGeneral(options.nh4Deposition) +
                          " g N m-2 yr-1 / 365 each day; NO3 deposition: " + FormatGeneral(options.no3Deposition) +
                          " g N m-2 yr-1 / 365 each day");
    out.choices.push_back("litter and soil-N drivers: unforced (-1: the model's own formulas; soil NH4 and NO3 0)");

    for (std::size_t d = 0; d < days.size(); ++d) {
        const CivilDate date = DateOfDayNumber(span.first + static_cast<long>(d));
        // Dropped only now, so February 29 has already served as a neighbour in gap filling and as
        // a step of the soil temperature mean.
        if (IsLeapDay(date)) {
            out.droppedLeapDays.push_back(date);
            continue;
        }
        const DailyWeather& w = days[d];
        double co2 = w.co2;
        if (options.co2) co2 = *options.co2;
        if (options.co2File) {
            // Finds the first table year not before the date's year. Past the end, the last year
            // is taken; before the beginning, the first stays. ReadCo2Table never returns an empty
            // table, so std::prev is valid.
            auto at = co2Table.lower_bound(date.year);
            if (at == co2Table.end()) at = std::prev(co2Table.end());
            else if (at->first != date.year && at != co2Table.begin()) {
                const auto before = std::prev(at);
                // The nearer year wins and a tie goes to the earlier one: with 2000 and 2010 in
                // the table, 2005 takes 2000 and 2006 takes 2010.
                if (date.year - before->first <= at->first - date.year) at = before;
            }
            co2 = at->second;
        }
        // The order of the values must match tables::kDrivers, from which DriverFileText takes the
        // column heads.
        std::array<double, 20> row{};
        row[0] = co2;
        row[1] = w.airTemperatureMax;
        row[2] = w.airTemperatureMin;
        row[3] = w.soilTemperature;
        row[4] = w.precipitation;
        row[5] = w.shortwave;
        // Yearly amounts are spread over 365 days because the leap day is dropped: 0.73 g in a
        // year becomes 0.002 g a day, and a full year adds up to the given amount.
        row[6] = options.nh4Deposition / 365.0;
        row[7] = options.no3Deposition / 365.0;
        for (int k = 8; k < 16; ++k) row[static_cast<std::size_t>(k)] = Unforced;
        row[16] = 0.0;
        row[17] = 0.0;
        row[18] = Unforced;
        row[19] = Unforced;
        out.rows.push_back(row);
    }
    if (!out.droppedLeapDays.empty()) {
        out.choices.push_back("leap days: " + std::to_string(out.droppedLeapDays.size()) +
                              " February 29 dropped, the model's years have 365 days");
    }
    out.choices.push_back("gaps: " + std::to_string(out.filledGaps.size()) + " filled by linear interpolation (" +
                          std::to_string(out.filledDays) + " days of a variable), up to " +
                          std::to_string(MaxFilledGapDays) + " days each");
    out.choices.push_back("model time 1 is " + IsoText(out.start));
    return out;
}

std::string DriverFileText(const SiteDrivers& drivers) {
    std::string text;
    // A size estimate that saves reallocations: 21 columns, time and 20 drivers, of 25 characters
    // and a blank, for the rows and two head lines. The text may still grow beyond it.
    text.reserve((drivers.rows.size() + 2) * 21 * 26 + 64);
    AppendText(text, "Time", 25, Align::Left);
    text += ' ';
    for (const tables::VariableText& d : tables::kDrivers) {
        AppendText(text, d.name, 25, Align::Left);
        text += ' ';
    }
    text += "\r\n";
    AppendText(text, "days", 25, Align::Left);
    text += ' ';
    for (const tables::VariableText& d : tables::kDrivers) {
        AppendText(text, d.units, 25, Align::Left);
        text += ' ';
    }
    text += "\r\n";
    for (std::size_t r = 0; r < drivers.rows.size(); ++r) {
        // Time is the row's place, not a calendar day, so it runs on without a break over dropped
        // leap days: from January 1, 2020, time 59 is February 28 and time 60 is March 1.
        AppendScientific(text, static_cast<double>(r + 1), 13, 25, Align::Left);
        text += ' ';
        for (const double v : drivers.rows[r]) {
            AppendScientific(text, v, 13, 25, Align::Left);
            text += ' ';
        }
        text += "\r\n";
    }
    return text;
}

namespace {

nlohmann::json SiteJson(const SiteData& data) {
    nlohmann::json site = nlohmann::json::object();
    if (!data.siteName.empty()) site["name"] = data.siteName;
    // Unknown coordinates are written as null, so the keys are always there, while an empty name
    // is left out.
    site["latitude"] = data.latitude ? nlohmann::json(*data.latitude) : nlohmann::json();
    site["longitude"] = data.longitude ? nlohmann::json(*data.longitude) : nlohmann::json();
    site["elevation_m"] = data.elevation ? nlohmann::json(*data.elevation) : nlohmann::json();
    return site;
}

}  // namespace

std::string DriverProvenanceJson(const SiteDrivers& drivers, const std::string& driverFile) {
    nlohmann::json j;
    j["driver_file"] = driverFile;
    j["source"] = SourceKindName(drivers.source.kind);
    j["source_files"] = drivers.source.files;
    j["site"] = SiteJson(drivers.source);
    j["start"] = IsoText(drivers.start);
    j["end"] = IsoText(drivers.end);
    // Counts rows, so it is smaller than the days from start to end by the number of dropped leap
    // days.
    j["model_days"] = drivers.rows.size();
    nlohmann::json leap = nlohmann::json::array();
    for (const CivilDate& d : drivers.droppedLeapDays) leap.push_back(IsoText(d));
    j["dropped_leap_days"] = leap;
    nlohmann::json gaps = nlohmann::json::array();
    for (const FilledGap& g : drivers.filledGaps) {
        gaps.push_back({{"variable", g.variable}, {"first", IsoText(g.first)}, {"last", IsoText(g.last)}});
    }
    j["filled_gaps"] = gaps;
    j["filled_days"] = drivers.filledDays;
    j["max_filled_gap_days"] = MaxFilledGapDays;
    j["choices"] = drivers.choices;
    // dump throws on text that is not valid UTF-8, which a file name can bring in.
    return j.dump(2) + "\n";
}

std::string DriverSummary(const SiteDrivers& drivers, const std::string& driverFile) {
    const SiteData& s = drivers.source;
    std::string text = driverFile + ": " + std::to_string(drivers.rows.size()) + " days, " + IsoText(drivers.start) +
                       " to " + IsoText(drivers.end) + " (model time 1 = " + IsoText(drivers.start) + ")\n";
    text += "  site: ";
    // The sign becomes a letter: -33.5 is shown as 33.5 S, and 0 counts as north.
    text += s.latitude ? FormatGeneral(std::fabs(*s.latitude), 8) + (*s.latitude < 0 ? " S" : " N")
                       : std::string("latitude not in the source");
    text += ", ";
    text += s.longitude ? FormatGeneral(std::fabs(*s.longitude), 8) + (*s.longitude < 0 ? " W" : " E")
                        : std::string("longitude not in the source");
    if (s.elevation) text += ", " + FormatGeneral(*s.elevation, 8) + " m";
    text += "\n";
    text += "  gaps filled: " + std::to_string(drivers.filledGaps.size()) + " (" + std::to_string(drivers.filledDays) +
            " days of a variable)";
    for (const FilledGap& g : drivers.filledGaps) {
        text += "\n    " + g.variable + ": " + IsoText(g.first) + (g.first == g.last ? "" : " to " + IsoText(g.last));
    }
    text += "\n  leap days dropped: " + std::to_string(drivers.droppedLeapDays.size()) + "\n";
    // With a start on July 1, for example, each block of 365 rows runs from July to the end of
    // June.
    if (drivers.start.month != 1 || drivers.start.day != 1) {
        text += "  note: the start is not January 1, so a reset every 365 days does not fall on calendar years\n";
    }
    text += "  provenance: " + driverFile + ".json\n";
    return text;
}

void RefuseOutputAmongInputs(const std::vector<std::string>& inputs, const std::string& output) {
    for (const std::string& input : inputs) {
        if (SameExistingFile(input, output)) {
            throw ESiteDataError(output + ": the output file is the input file " + input + "; expected a new name");
        }
    }
}

void WriteSiteDrivers(const SiteDrivers& drivers, const std::string& driverFile) {
    const std::string provenance = driverFile + ".json";
    std::vector<std::string> inputs = drivers.source.files;
    inputs.insert(inputs.end(), drivers.otherInputs.begin(), drivers.otherInputs.end());
    // Both output names are tested against each input before anything is written, so a refusal
    // leaves the files on disk as they were.
    RefuseOutputAmongInputs(inputs, driverFile);
    RefuseOutputAmongInputs(inputs, provenance);
    // Both texts are complete in memory before the first write, so an error while making either
    // one leaves no new file behind.
    const std::string text = DriverFileText(drivers);
    const std::string json = DriverProvenanceJson(drivers, driverFile);
    WriteTextFileAtomically(driverFile, text);
    WriteTextFileAtomically(provenance, json);
}

}  // namespace fex::site
