/*
 * Turns site weather files into the model's daily driver file, driven by command-line arguments.
 * Run checks the arguments one after another and leaves with DataUsage at the first fault; only
 * then does it read the weather, convert it and write the result. The options gather in one
 * site::DriverOptions, which the conversion takes together with the data read for the chosen
 * source. DriversSubcommand hands out the name, the summary line, the help text and Run as one
 * entry.
 */
#include "cli/data_command.h"
#include "fileio/number_parse.h"
#include "model/exceptions.h"
#include "sitedata/site_conversion.h"
#include "sitedata/site_readers.h"

namespace fex::cli {

namespace {

// By the formulas stated in this text, srad 300 and dayl 40000 give 300 x 40000 / 10^6 = 12 MJ m-2
// day-1, and a soil at 10 degrees under air at 20 goes to 10 + (20 - 10) / 10 = 11 the next day.
const char* const Help =
    "drivers --from daymet|fluxnet|cf FILE [FILE...] --output SITE.drr [OPTIONS]\n"
    "Writes a daily driver file of the model from site weather, and SITE.drr.json beside it with\n"
    "every choice made (source, site, span, conversions, filled gaps, dropped leap days).\n\n"
    "Sources:\n"
    "  daymet   Daymet single-pixel CSV (shortwave = srad x dayl / 10^6 MJ m-2 day-1)\n"
    "  fluxnet  FLUXNET-format half-hourly or hourly CSV (TIMESTAMP_START, TIMESTAMP_END; TA_F,\n"
    "           SW_IN_F, P_F, TS_F_MDS_1, CO2_F_MDS where present; -9999 missing). A day needs 3/4\n"
    "           of its rows valid for a variable (36 of 48, 18 of 24), else the day is a gap.\n"
    "           Daily files give only the mean air temperature and serve `observations`.\n"
    "  cf       CF-convention NetCDF of one site, variables by standard_name (air_temperature,\n"
    "           precipitation_flux, surface_downwelling_shortwave_flux_in_air, soil_temperature,\n"
    "           mole_fraction_of_carbon_dioxide_in_air), units by their units attribute, time by its\n"
    "           units and calendar (standard, gregorian, proleptic_gregorian, noleap, 365_day).\n\n"
    "Options:\n"
    "  --output FILE              the driver file to write (required)\n"
    "  --start YYYY-MM-DD         the first day, model time 1 (default: the first day of the data)\n"
    "  --end YYYY-MM-DD           the last day (default: the last day of the data)\n"
    "  --co2 PPM                  CO2 on every day (default: the source's CO2)\n"
    "  --co2-file FILE            CO2 by year: two columns, year and ppm\n"
    "  --nh4-deposition G_N_M2_YR NH4 deposition, spread evenly over the year (default 0)\n"
    "  --no3-deposition G_N_M2_YR NO3 deposition, spread evenly over the year (default 0)\n"
    "  --soil-temperature-from air\n"
    "                             the soil temperature from the air temperature (needed where the\n"
    "                             source has none; taken even where it has one): a damped, lagged\n"
    "                             mean, Ts(d) = Ts(d-1) + (Ta(d) - Ts(d-1)) / 10, Ta the mean of the\n"
    "                             day's maximum and minimum, started at the mean Ta of 10 days\n\n"
    "Gaps of up to 3 days are filled by linear interpolation and counted; longer ones, and gaps at\n"
    "the start or the end, are refused with their dates. February 29 is dropped (the model's years\n"
    "have 365 days); the litter and soil-N drivers are left unforced.\n";

// Returns DataUsage for a fault in the arguments, DataFailed when an Exception ends the reading,
// converting or writing, and DataOk after the summary is printed.
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const DataArguments a(args, {"--from", "--output", "--start", "--end", "--co2", "--co2-file", "--nh4-deposition",
                                 "--no3-deposition", "--soil-temperature-from"},
                          {});
    // Writes the message and yields DataUsage, so a check can report and leave in one return
    // statement.
    const auto usage = [&](const std::string& what) {
        err << "fexdata drivers: " << what << " (fexdata drivers --help)\n";
        return DataUsage;
    };
    if (!a.Problem().empty()) return usage(a.Problem());
    const std::string* from = a.Value("--from");
    if (from == nullptr) return usage("--from daymet|fluxnet|cf is required");
    const auto kind = site::SourceKindFromName(*from);
    if (!kind) return usage("--from " + *from + " is not a source; expected daymet, fluxnet or cf");
    const std::string* output = a.Value("--output");
    if (output == nullptr) return usage("--output SITE.drr is required");
    if (a.Operands().empty()) return usage("no input file");
    site::DriverOptions options;
    // Both dates go through the same check, and the option's name picks the field that takes the
    // date. An option left out leaves its field as DriverOptions set it up.
    for (const char* name : {"--start", "--end"}) {
        if (const std::string* v = a.Value(name)) {
            const auto date = site::ParseIsoDate(*v);
            if (!date) return usage(std::string(name) + " '" + *v + "' is no date; expected YYYY-MM-DD");
            (std::string(name) == "--start" ? options.start : options.end) = *date;
        }
    }
    // Returns true for an absent option too and leaves value alone, so the default set before the
    // call holds. After false the message has been written already, and the caller has only to
    // return DataUsage.
    const auto number = [&](const char* name, double& value) {
        const std::string* v = a.Value(name);
        if (v == nullptr) return true;
        if (!ParseNumber(*v, value)) {
            usage(std::string(name) + " '" + *v + "' is not a number");
            return false;
        }
        return true;
    };
    // Either option would decide the CO2 of the days, so both together leave no single source for
    // it.
    if (a.Has("--co2") && a.Has("--co2-file")) return usage("give --co2 or --co2-file, not both");
    double co2 = 0;
    // The || stops at the first malformed number, so one message is written even if several are
    // wrong.
    if (!number("--co2", co2) || !number("--nh4-deposition", options.nh4Deposition) ||
        !number("--no3-deposition", options.no3Deposition)) {
        return DataUsage;
    }
    // The local co2 is 0 both when the option is absent and when it is given as 0, so its presence
    // is asked for separately. Without --co2 the field stays unassigned and the source's CO2 can
    // serve.
    if (a.Has("--co2")) options.co2 = co2;
    if (const std::string* f = a.Value("--co2-file")) options.co2File = *f;
    if (const std::string* s = a.Value("--soil-temperature-from")) {
        if (*s != "air") return usage("--soil-temperature-from " + *s + ": expected 'air'");
        options.soilTemperatureFromAir = true;
    }
    // The CO2 file is an input as well, so it joins the check against overwriting. The list is a
    // copy, because a.Operands() goes to ReadSiteData later and must hold the weather files alone.
    std::vector<std::string> inputs = a.Operands();
    if (options.co2File) inputs.push_back(*options.co2File);
    try {
        // Two files are written, for example SITE.drr and SITE.drr.json, so both names are
        // checked. This happens before the weather is read, and a clash counts as a usage fault.
        site::RefuseOutputAmongInputs(inputs, *output);
        site::RefuseOutputAmongInputs(inputs, *output + ".json");
    } catch (const Exception& e) {
        return usage(e.what());
    }
    try {
        // Each step needs the result of the one before. If reading or converting raises an
        // Exception, WriteSiteDrivers is not reached, and the summary appears only once the write
        // has returned.
        const site::SiteData data = site::ReadSiteData(*kind, a.Operands());
        const site::SiteDrivers drivers = site::ConvertToDrivers(data, options);
        site::WriteSiteDrivers(drivers, *output);
        out << site::DriverSummary(drivers, *output);
    } catch (const Exception& e) {
        err << "fexdata drivers: " << e.what() << "\n";
        return DataFailed;
    }
    return DataOk;
}

}  // namespace

DataSubcommand DriversSubcommand() {
    return {"drivers", "a driver file from Daymet, FLUXNET-format or CF-NetCDF weather", Help, &Run};
}

}  // namespace fex::cli
