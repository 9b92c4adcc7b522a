/*
 * Reads CF-convention NetCDF files of one site's meteorology into daily weather. Variables are
 * recognised by their standard_name and not by their own names, checked for units and a shared
 * time dimension, and then averaged or searched for extremes by calendar day. The time axis is
 * turned into days since 1970-01-01 first, because the daily step uses it to place each value.
 * Broken input raises ESiteDataError naming the file, mostly with the variable, whereas absent
 * weather variables are noted in the result and leave their days missing. Each file is read by
 * itself and the parts are merged at the end.
 */
#include <netcdf.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "sitedata/site_merge.h"
#include "sitedata/site_readers.h"
#include "sitedata/unit_conversions.h"

namespace fex::site {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// The product is 7,027,200, which fits the int it is computed in before it becomes a size_t.
constexpr std::size_t MaxValues = 400 * 366 * 48;

// Owns the open NetCDF id and closes it on destruction. It cannot be copied, since two owners
// would close the same id twice.
class NetcdfFile {
public:
    explicit NetcdfFile(const std::string& fileName) : fileName_(fileName) {
        const int status = nc_open(fileName.c_str(), NC_NOWRITE, &id_);
        if (status != NC_NOERR) {
            // Throwing from the constructor means the destructor does not run, so nc_close is not
            // called for an id that was never opened.
            throw ESiteDataError(fileName + ": " + nc_strerror(status) + "; expected a CF-convention NetCDF file");
        }
    }
    ~NetcdfFile() { nc_close(id_); }
    NetcdfFile(const NetcdfFile&) = delete;
    NetcdfFile& operator=(const NetcdfFile&) = delete;

    int Id() const { return id_; }
    const std::string& Name() const { return fileName_; }

    [[noreturn]] void Fail(const std::string& variable, const std::string& what) const {
        throw ESiteDataError(fileName_ + ", variable '" + variable + "': " + what);
    }

    // Gives nothing for an attribute that is absent or not of type NC_CHAR, so callers treat both
    // alike. Trailing NULs and blanks are cut because a stored terminator would make comparisons
    // such as with "time" fail. With NC_GLOBAL as the variable it reads an attribute of the file.
    std::optional<std::string> TextAttribute(int var, const char* name) const {
        nc_type type = 0;
        std::size_t length = 0;
        if (nc_inq_att(id_, var, name, &type, &length) != NC_NOERR || type != NC_CHAR) return std::nullopt;
        std::string text(length, '\0');
        if (nc_get_att_text(id_, var, name, text.data()) != NC_NOERR) return std::nullopt;
        while (!text.empty() && (text.back() == '\0' || text.back() == ' ')) text.pop_back();
        return text;
    }
    std::optional<double> NumberAttribute(int var, const char* name) const {
        nc_type type = 0;
        std::size_t length = 0;
        if (nc_inq_att(id_, var, name, &type, &length) != NC_NOERR || type == NC_CHAR || type == NC_STRING ||
            length < 1) {
            return std::nullopt;
        }
        // The library writes all the attribute's elements, so the buffer has room for each of them
        // although the first alone is returned.
        std::vector<double> values(length);
        if (nc_get_att_double(id_, var, name, values.data()) != NC_NOERR) return std::nullopt;
        return values.front();
    }
    std::string VariableName(int var) const {
        // Zero-filled with room for the terminator, so a failed call yields an empty name.
        char name[NC_MAX_NAME + 1] = {};
        nc_inq_varname(id_, var, name);
        return name;
    }
    // A scalar variable has no dimensions and gives an empty list.
    std::vector<int> Dimensions(int var) const {
        int count = 0;
        nc_inq_varndims(id_, var, &count);
        std::vector<int> dims(static_cast<std::size_t>(count));
        if (count > 0) nc_inq_vardimid(id_, var, dims.data());
        return dims;
    }
    std::size_t DimensionLength(int dim) const {
        std::size_t length = 0;
        nc_inq_dimlen(id_, dim, &length);
        return length;
    }
    std::string DimensionName(int dim) const {
        char name[NC_MAX_NAME + 1] = {};
        nc_inq_dimname(id_, dim, name);
        return name;
    }
    int VariableCount() const {
        int count = 0;
        nc_inq_nvars(id_, &count);
        return count;
    }
    std::optional<int> FindVariable(const std::string& name) const {
        int var = 0;
        if (nc_inq_varid(id_, name.c_str(), &var) != NC_NOERR) return std::nullopt;
        return var;
    }

    // The values as doubles, packed values unpacked and fill values NaN.
    std::vector<double> Values(int var) const {
        // Starting at 1 makes a scalar count as one value; a dimension of length 0 makes the count
        // 0 and the read is skipped.
        std::size_t count = 1;
        for (const int dim : Dimensions(var)) {
            count *= DimensionLength(dim);
            // 400 years of half-hours, far more than one site's record; a file may declare
            // dimensions its bytes do not hold.
            if (count > MaxValues) {
                Fail(VariableName(var), "more than " + std::to_string(MaxValues) + " values; expected one site's record");
            }
        }
        std::vector<double> values(count);
        if (count > 0) {
            const int status = nc_get_var_double(id_, var, values.data());
            if (status != NC_NOERR) Fail(VariableName(var), nc_strerror(status));
        }
        // Fill values are compared with the stored numbers, before scale and offset, because they
        // are given in packed form. With _FillValue -9999 and scale_factor 0.01, a stored -9999
        // becomes NaN and a stored 2500 becomes 25.
        const std::optional<double> fill = NumberAttribute(var, "_FillValue");
        const std::optional<double> missing = NumberAttribute(var, "missing_value");
        const double scale = NumberAttribute(var, "scale_factor").value_or(1.0);
        const double offset = NumberAttribute(var, "add_offset").value_or(0.0);
        for (double& v : values) {
            // Magnitudes from 9.9e36 up count as missing even if the variable names no fill value.
            // A stored NaN fails these comparisons and stays NaN through the arithmetic below.
            if ((fill && v == *fill) || (missing && v == *missing) || std::fabs(v) >= 9.9e36) {
                v = NaN;
            } else {
                v = v * scale + offset;
            }
        }
        return values;
    }

private:
    std::string fileName_;
    int id_ = -1;
};

enum class Calendar { Gregorian, NoLeap };

struct TimeAxis {
    std::vector<double> days;  // days since 1970-01-01 of each time (fraction = time of day)
};

// Converts the coordinate variable of the time dimension to days since 1970-01-01, using its "UNIT
// since DATE" units and its calendar. The result has one entry per time in strictly increasing
// order, which the daily step relies on. With bounds, each entry is the start of the interval
// instead of the stamp.
TimeAxis ReadTimeAxis(const NetcdfFile& file, int dim) {
    const std::string name = file.DimensionName(dim);
    const std::optional<int> var = file.FindVariable(name);
    if (!var) file.Fail(name, "the time dimension has no coordinate variable of its name; expected one");
    const std::optional<std::string> units = file.TextAttribute(*var, "units");
    if (!units) file.Fail(name, "no 'units' attribute; expected one such as \"days since 2000-01-01\"");
    // CF takes the standard calendar where the attribute is absent.
    const std::string calendarText = file.TextAttribute(*var, "calendar").value_or("standard");
    Calendar calendar;
    if (calendarText == "standard" || calendarText == "gregorian" || calendarText == "proleptic_gregorian") {
        calendar = Calendar::Gregorian;
    } else if (calendarText == "noleap" || calendarText == "365_day") {
        calendar = Calendar::NoLeap;
    } else {
        file.Fail(name, "calendar '" + calendarText +
                            "' is not read; expected standard, gregorian, proleptic_gregorian, noleap or 365_day");
    }
    const std::size_t since = units->find(" since ");
    if (since == std::string::npos) file.Fail(name, "units '" + *units + "' are no time axis; expected \"UNIT since DATE\"");
    const std::string unit = units->substr(0, since);
    // Units in one day, so dividing a raw time by it gives days: 36 hours are 1.5.
    double perDay = 0;
    if (unit == "days" || unit == "day" || unit == "d") perDay = 1;
    else if (unit == "hours" || unit == "hour" || unit == "h" || unit == "hr") perDay = 24;
    else if (unit == "minutes" || unit == "minute" || unit == "min") perDay = 1440;
    else if (unit == "seconds" || unit == "second" || unit == "s" || unit == "sec") perDay = 86400;
    else file.Fail(name, "time unit '" + unit + "' is not read; expected days, hours, minutes or seconds");
    // Skips the seven characters of " since ".
    std::string reference = units->substr(since + 7);
    while (!reference.empty() && reference.front() == ' ') reference.erase(0, 1);
    // "2000-1-1", "2000-01-01", "2000-01-01 00:00:00", "2000-01-01T00:00:00Z".
    int y = 0, m = 0, d = 0, hh = 0, mm = 0;
    double ss = 0;
    // The separator is matched but not stored, so it does not count: read is 3 for a date alone, 5
    // with hours and minutes and 6 with seconds.
    const int read = std::sscanf(reference.c_str(), "%d-%d-%d%*1[ T]%d:%d:%lf", &y, &m, &d, &hh, &mm, &ss);
    if (read < 3 || !IsValidDate({y, m, d})) {
        file.Fail(name, "the reference date in units '" + *units + "' is no date; expected YYYY-MM-DD");
    }
    // The reference's time of day as a fraction of a day: 06:30 is 390 / 1440, about 0.27. It is
    // added to every offset, since the day number covers the date alone.
    const double referenceFraction = read >= 5 ? (hh * 60 + mm + (read >= 6 ? ss / 60 : 0)) / 1440.0 : 0.0;
    TimeAxis axis;
    // Turns one raw time into a day number; it serves the times and their bounds alike, and what
    // names the variable for the message.
    const auto toDay = [&](double raw, std::size_t i, const std::string& what) {
        if (std::isnan(raw)) file.Fail(what, "time " + std::to_string(i) + " is missing; expected every time");
        const double offset = raw / perDay + referenceFraction;
        // Written as a negated comparison so that an infinite or unordered offset fails too. The
        // limit also keeps the conversion to long below in range.
        if (!(std::fabs(offset) < 4e6)) {
            file.Fail(what, "time " + std::to_string(i) + " lies more than 10,000 years from the reference date");
        }
        if (calendar == Calendar::Gregorian) return static_cast<double>(DayNumber({y, m, d})) + offset;
        // Days of a calendar of 365-day years, counted from the reference, to the real
        // date of the same year, month and day.
        const double whole = std::floor(offset);
        // The offset was rounded down, so the fraction added back at the end is never negative:
        // -0.25 is day -1 plus 0.75.
        const long count = static_cast<long>(whole);
        // Zero-based day of the year in a 365-day year. In a leap year the dates after February
        // move back by one: 2000-03-01 is day 60 of the real year and 59 here.
        const int startYday = static_cast<int>(DayNumber({y, m, d}) - DayNumber({y, 1, 1})) -
                              (IsLeapYear(y) && m > 2 ? 1 : 0);
        const long dayOfNoLeap = startYday + count;
        // Division rounded down, also for days before the reference year: -1 gives the year before
        // and, in the next line, day 364, its 31 December.
        const long year = y + (dayOfNoLeap >= 0 ? dayOfNoLeap / 365 : -((-dayOfNoLeap + 364) / 365));
        const long yday = dayOfNoLeap - (year - y) * 365;
        static constexpr int monthStarts[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
        // The last entry, 365, ends the search because the day is at most 364. Day 59 passes 31
        // and 59 and stops in month 3, giving 1 March; in a leap year 29 February is thus skipped.
        int month = 1;
        while (yday >= monthStarts[month]) ++month;
        const CivilDate date{static_cast<int>(year), month, static_cast<int>(yday - monthStarts[month - 1] + 1)};
        return static_cast<double>(DayNumber(date)) + (offset - whole);
    };
    const std::vector<double> values = file.Values(*var);
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double day = toDay(values[i], i, name);
        // Equal times are refused as well as falling ones, since a repeated time would count twice
        // in its day.
        if (!axis.days.empty() && !(day > axis.days.back())) {
            file.Fail(name, "time " + std::to_string(i) + (day == axis.days.back() ? " repeats" : " comes before") +
                                " time " + std::to_string(i - 1) + "; expected times in increasing order");
        }
        axis.days.push_back(day);
    }
    // With cell bounds a value belongs to the day its interval starts on, so that a time
    // stamped at the end of an hour (24:00) or its middle counts for its own day.
    if (const auto bounds = file.TextAttribute(*var, "bounds")) {
        const std::optional<int> boundsVar = file.FindVariable(*bounds);
        if (!boundsVar) file.Fail(name, "its bounds variable '" + *bounds + "' is not in the file");
        const std::vector<double> b = file.Values(*boundsVar);
        // The bounds lie in pairs, start and end of time i at 2i and 2i + 1. They are converted
        // with the units and calendar of the time variable itself.
        if (b.size() != 2 * values.size()) {
            file.Fail(*bounds, "has " + std::to_string(b.size()) + " values; expected 2 for each of the " +
                                   std::to_string(values.size()) + " times");
        }
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The smaller of the two is the start, whichever order the file stores them in.
            axis.days[i] = std::min(toDay(b[2 * i], i, *bounds), toDay(b[2 * i + 1], i, *bounds));
            // Checked again because the stamps' order does not prove the order of the starts, and
            // the first and last entries later set the span of days.
            if (i > 0 && !(axis.days[i] > axis.days[i - 1])) {
                file.Fail(*bounds, "the interval of time " + std::to_string(i) + " does not start after that of time " +
                                       std::to_string(i - 1) + "; expected intervals in increasing order");
            }
        }
    }
    return axis;
}

// The variable chosen for one quantity; var stays -1 while the file has shown none.
struct Found {
    int var = -1;
    std::string name;
    LinearConversion conversion;
};

// Works in three steps: it sorts the variables into slots, lays out the days from the time axis,
// then fills each day from the slots. The order matters, as the time dimension is learnt from the
// accepted variables.
SiteData ReadOneCf(const std::string& fileName) {
    NetcdfFile file(fileName);
    SiteData data;
    data.kind = SourceKind::CfNetcdf;
    data.files = {fileName};
    data.soilTemperatureName = "standard_name soil_temperature";

    Found airMean, airMax, airMin, precipitation, shortwave, soil, co2;
    int timeDim = -1;
    // Puts a variable into its slot after checking it. A second candidate is an error instead of a
    // silent choice, and the slot is filled last, so it holds a variable that has passed all the
    // checks.
    const auto accept = [&](int var, Found& slot, Quantity quantity, const std::string& standardName) {
        const std::string name = file.VariableName(var);
        if (slot.var >= 0) {
            file.Fail(name, "a second variable of standard_name " + standardName + " (the first is '" + slot.name +
                                "'); expected one");
        }
        const std::optional<std::string> units = file.TextAttribute(var, "units");
        if (!units) file.Fail(name, "no 'units' attribute; expected " + std::string(AcceptedUnits(quantity)));
        const auto conversion = ConversionToWorkingUnits(quantity, *units);
        if (!conversion) {
            file.Fail(name, "units '" + *units + "' cannot be converted; expected " + AcceptedUnits(quantity));
        }
        // One site: every dimension but time has length 1.
        int ownTime = -1;
        for (const int dim : file.Dimensions(var)) {
            const std::string dimName = file.DimensionName(dim);
            const std::optional<int> coordinate = file.FindVariable(dimName);
            // Time is known by the dimension's name or by its coordinate variable, through
            // standard_name "time" or axis "T". An absent attribute compares unequal to both.
            const bool isTime = dimName == "time" ||
                                (coordinate && (file.TextAttribute(*coordinate, "standard_name") == "time" ||
                                                file.TextAttribute(*coordinate, "axis") == "T"));
            if (isTime) {
                ownTime = dim;
            } else if (file.DimensionLength(dim) != 1) {
                file.Fail(name, "dimension '" + dimName + "' has " + std::to_string(file.DimensionLength(dim)) +
                                    " entries: several sites or levels; expected the data of one site (every dimension but "
                                    "time of length 1)");
            }
        }
        if (ownTime < 0) file.Fail(name, "no time dimension; expected one");
        // All variables must share one time dimension, because value i is later placed by entry i
        // of a single axis.
        if (timeDim >= 0 && ownTime != timeDim) file.Fail(name, "another time dimension than the other variables");
        timeDim = ownTime;
        slot = {var, name, *conversion};
    };
    for (int var = 0; var < file.VariableCount(); ++var) {
        const std::optional<std::string> standardName = file.TextAttribute(var, "standard_name");
        if (!standardName) continue;
        // Maximum, minimum and plain air temperature share a standard_name and differ in
        // cell_methods; "time: maximum" goes to the maximum slot, and text with neither word to
        // the plain one.
        const std::string cell = file.TextAttribute(var, "cell_methods").value_or("");
        if (*standardName == "air_temperature") {
            if (cell.find("maximum") != std::string::npos) accept(var, airMax, Quantity::Temperature, "air_temperature (maximum)");
            else if (cell.find("minimum") != std::string::npos) accept(var, airMin, Quantity::Temperature, "air_temperature (minimum)");
            else accept(var, airMean, Quantity::Temperature, *standardName);
        } else if (*standardName == "precipitation_flux") {
            accept(var, precipitation, Quantity::PrecipitationRate, *standardName);
        } else if (*standardName == "surface_downwelling_shortwave_flux_in_air") {
            accept(var, shortwave, Quantity::Irradiance, *standardName);
        } else if (*standardName == "soil_temperature") {
            accept(var, soil, Quantity::Temperature, *standardName);
        } else if (*standardName == "mole_fraction_of_carbon_dioxide_in_air") {
            accept(var, co2, Quantity::MoleFraction, *standardName);
        } else if (*standardName == "latitude" || *standardName == "longitude" || *standardName == "height_above_mean_sea_level" ||
                   *standardName == "surface_altitude") {
            // Site coordinates bypass accept, as they need no time dimension, and must hold
            // exactly one value.
            const std::vector<double> v = file.Values(var);
            if (v.size() != 1) {
                file.Fail(file.VariableName(var), "has " + std::to_string(v.size()) +
                                                      " values: several sites; expected the data of one site");
            }
            if (*standardName == "latitude") data.latitude = v.front();
            else if (*standardName == "longitude") data.longitude = v.front();
            else data.elevation = v.front();
        }
    }
    if (timeDim < 0) {
        throw ESiteDataError(fileName + ": no variable of standard_name air_temperature, precipitation_flux or "
                                        "surface_downwelling_shortwave_flux_in_air; expected CF-convention meteorology");
    }
    if (const auto title = file.TextAttribute(NC_GLOBAL, "site_name")) data.siteName = *title;
    const TimeAxis axis = ReadTimeAxis(file, timeDim);
    if (axis.days.empty()) throw ESiteDataError(fileName + ": the time axis is empty; expected times");

    // The spacing of the first two times stands for the whole file; a single time counts as daily.
    const double step = axis.days.size() > 1 ? axis.days[1] - axis.days[0] : 1.0;
    const bool subDaily = step < 0.999;
    // Rounded because steps such as 1/48 are not exact in binary: half-hours give 48 and
    // three-hourly data 8.
    data.rowsPerDay = subDaily ? std::max(1, static_cast<int>(std::lround(1.0 / step))) : 1;
    // Rounded up, so a fractional requirement asks for one more valid time instead of one fewer.
    const int needed = static_cast<int>(std::ceil(MinValidShareOfDay * data.rowsPerDay));
    // A time stamps the start of its interval; a day is the calendar day of that start.
    const long firstDay = static_cast<long>(std::floor(axis.days.front() + 1e-9));
    // The small addition keeps a midnight that rounding left just below a whole number in its own
    // day: 9.9999999999 counts as day 10.
    const long lastDay = static_cast<long>(std::floor(axis.days.back() + 1e-9));
    // Comes before the vectors below, whose size is this span.
    CheckSpan(fileName, firstDay, lastDay);
    data.firstDate = DateOfDayNumber(firstDay);
    const auto dayCount = static_cast<std::size_t>(lastDay - firstDay + 1);
    // Every day of the span gets an entry, so gaps in the file stay as missing days and the
    // position still gives the date.
    data.days.assign(dayCount, MissingWeather());

    struct Daily {
        std::vector<double> mean, max, min;
    };
    // Mean, largest and smallest value of each day in working units. An absent variable gives NaN
    // for all days, which lets the filling loop treat all slots alike.
    const auto daily = [&](const Found& f) {
        Daily out{std::vector<double>(dayCount, NaN), std::vector<double>(dayCount, NaN), std::vector<double>(dayCount, NaN)};
        if (f.var < 0) return out;
        const std::vector<double> values = file.Values(f.var);
        std::vector<int> count(dayCount, 0);
        std::vector<double> sum(dayCount, 0), hi(dayCount, -INFINITY), lo(dayCount, INFINITY);
        for (std::size_t i = 0; i < values.size() && i < axis.days.size(); ++i) {
            if (std::isnan(values[i])) continue;
            // The same rounding as for the first and last day, so with increasing times the index
            // stays within the span.
            const auto d = static_cast<std::size_t>(static_cast<long>(std::floor(axis.days[i] + 1e-9)) - firstDay);
            // Converted before the comparison of extremes; temperatures in kelvin, for example,
            // take scale 1 and offset -273.15, so 293.15 becomes 20.
            const double v = values[i] * f.conversion.scale + f.conversion.offset;
            ++count[d];
            sum[d] += v;
            hi[d] = std::max(hi[d], v);
            lo[d] = std::min(lo[d], v);
        }
        for (std::size_t d = 0; d < dayCount; ++d) {
            // A day with too few valid times stays NaN in all three, since a few hours would
            // misstate its mean and extremes.
            if (count[d] < needed) continue;
            // Divided by the valid times, not by the times a day should have, so gaps do not pull
            // the mean down.
            out.mean[d] = sum[d] / count[d];
            out.max[d] = hi[d];
            out.min[d] = lo[d];
        }
        return out;
    };
    // Missing weather is recorded and not thrown. There is room for one message, so a later test
    // replaces an earlier one and air temperature is reported ahead of the others.
    if (precipitation.var < 0) data.missingWeather = fileName + ": no variable of standard_name precipitation_flux";
    if (shortwave.var < 0) {
        data.missingWeather = fileName + ": no variable of standard_name surface_downwelling_shortwave_flux_in_air";
    }
    // Either a plain temperature or both extremes will do at this point; the next branch is
    // stricter for daily data, where one value a day cannot yield a maximum and a minimum.
    if (airMean.var < 0 && (airMax.var < 0 || airMin.var < 0)) {
        data.missingWeather = fileName + ": no variable of standard_name air_temperature";
    } else if (!subDaily && (airMax.var < 0 || airMin.var < 0)) {
        data.missingWeather = fileName + ", variable '" + airMean.name + "': daily air temperature without its maximum "
                              "and minimum (cell_methods \"time: maximum\", \"time: minimum\"); the model needs both";
    }
    const Daily air = daily(airMean), hi = daily(airMax), lo = daily(airMin), p = daily(precipitation),
                sw = daily(shortwave), ts = daily(soil), c = daily(co2);
    for (std::size_t d = 0; d < dayCount; ++d) {
        DailyWeather& w = data.days[d];
        // A maximum or minimum variable has precedence; without it the day's extreme comes from
        // the plain temperature's times.
        w.airTemperatureMax = airMax.var >= 0 ? hi.max[d] : air.max[d];
        w.airTemperatureMin = airMin.var >= 0 ? lo.min[d] : air.min[d];
        // A mean and not a sum, because the values are rates per day: 12 hours at 4.8 mm day-1 and
        // 12 dry ones average 2.4, which is the day's 2.4 mm.
        w.precipitation = p.mean[d];
        // 200 W m-2 held for 86400 seconds is 17.28 MJ m-2.
        w.shortwave = WattsToMegajoulesPerDay(sw.mean[d]);
        w.soilTemperature = ts.mean[d];
        w.co2 = c.mean[d];
    }
    data.hasSoilTemperature = soil.var >= 0;
    data.hasCo2 = co2.var >= 0;
    data.conversions.push_back("days from " + std::to_string(data.rowsPerDay) + " time(s) each, by the calendar day of the "
                               "time; a variable needs " + std::to_string(needed) + " valid times of a day");
    // Records how a variable was converted, and nothing for an empty slot.
    const auto note = [&](const Found& f, const std::string& what) {
        if (f.var < 0) return;
        data.conversions.push_back(what + ": '" + f.name + "' x " + std::to_string(f.conversion.scale) + " + " +
                                   std::to_string(f.conversion.offset) + " by its units");
    };
    // The same choice between slots as in the loop above, so the note names the variable that was
    // used.
    note(airMax.var >= 0 ? airMax : airMean, "air temperature maximum (daily largest), degC");
    note(airMin.var >= 0 ? airMin : airMean, "air temperature minimum (daily smallest), degC");
    note(precipitation, "precipitation (daily mean rate), mm day-1");
    note(shortwave, "shortwave (daily mean, then x 86400 / 10^6 MJ m-2 day-1), W m-2");
    note(soil, "soil temperature (daily mean), degC");
    note(co2, "CO2 (daily mean), ppm");
    return data;
}

}  // namespace

// Reads the files in the order given, and an error in one ends the whole call. The merge gets the
// parts even if there is one or none.
SiteData ReadCfNetcdf(const std::vector<std::string>& files) {
    std::vector<SiteData> parts;
    for (const std::string& file : files) parts.push_back(ReadOneCf(file));
    return MergeSiteData(std::move(parts));
}

}  // namespace fex::site
