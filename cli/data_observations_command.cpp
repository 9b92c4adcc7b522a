/*
 * Turns FLUXNET-format tower files into a daily observation file, driven by command-line
 * arguments. Run settles the arguments first and leaves with DataUsage at the first fault. The
 * data then pass through reading, conversion and writing, where an Exception ends in DataFailed.
 * ObservationsSubcommand offers Run together with its help text as one entry.
 */
#include "cli/data_command.h"
#include "fileio/number_parse.h"
#include "model/exceptions.h"
#include "sitedata/site_conversion.h"
#include "sitedata/site_readers.h"

namespace fex::cli {

namespace {

// By the formulas stated in this text, a mean LE of 100 gives 100 x 86400 / 2.45e6 = 3.53 mm
// day-1, and an NEE of -2 gives a NepT_daily of 2, so uptake counts as positive.
const char* const Help =
    "observations --from fluxnet FILE [FILE...] --output OBS.csv [OPTIONS]\n"
    "Writes the daily fluxes of a FLUXNET-format tower file as an observation file, and\n"
    "OBS.csv.json beside it with what was done:\n"
    "  NepT_daily  net ecosystem production, -NEE_VUT_REF, g C m-2 day-1\n"
    "  PsT_daily   gross primary production, GPP_NT_VUT_REF, g C m-2 day-1\n"
    "  EtT_daily   evapotranspiration, LE_F_MDS x 86400 / 2.45e6, mm day-1\n"
    "each with a _sd column where the release gives an uncertainty (NEE_VUT_USTAR50_RANDUNC,\n"
    "LE_RANDUNC, or half the spread of the 16th to 84th _VUT_ percentiles). A column NAME_daily is\n"
    "compared with the model's change of NAME over the day. Ecosystem respiration is read but not\n"
    "written: the model gives it as plant (RPT) and soil (RST) respiration apart.\n"
    "Half-hourly and hourly rows are averaged per day (3/4 of the day's rows valid, else a gap).\n\n"
    "Options:\n"
    "  --output FILE       the observation file to write (required)\n"
    "  --start YYYY-MM-DD  the day of model time 1, as for the driver file (default: the first day)\n"
    "  --end YYYY-MM-DD    the last day (default: the last day of the data)\n"
    "  --min-quality Q     leave out days whose quality fraction (the _QC of daily files, the share of\n"
    "                      rows flagged 0 or 1 of sub-daily ones) is below Q, 0 to 1 (default 0)\n";

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const DataArguments a(args, {"--from", "--output", "--start", "--end", "--min-quality"}, {});
    const auto usage = [&](const std::string& what) {
        err << "fexdata observations: " << what << " (fexdata observations --help)\n";
        return DataUsage;
    };
    if (!a.Problem().empty()) return usage(a.Problem());
    const std::string* from = a.Value("--from");
    if (from == nullptr) return usage("--from fluxnet is required");
    // With a single source allowed, ReadFluxnet can be called directly further down, with no
    // choice of reader.
    if (*from != "fluxnet") return usage("--from " + *from + ": observations come from fluxnet files");
    const std::string* output = a.Value("--output");
    if (output == nullptr) return usage("--output OBS.csv is required");
    if (a.Operands().empty()) return usage("no input file");
    site::ObservationOptions options;
    // The --start day is model time 1, so it has to be the day the driver file starts on;
    // otherwise the observations would be compared with other days of the model.
    for (const char* name : {"--start", "--end"}) {
        if (const std::string* v = a.Value(name)) {
            const auto date = site::ParseIsoDate(*v);
            if (!date) return usage(std::string(name) + " '" + *v + "' is no date; expected YYYY-MM-DD");
            (std::string(name) == "--start" ? options.start : options.end) = *date;
        }
    }
    if (const std::string* q = a.Value("--min-quality")) {
        // The range tests read the number that ParseNumber has just stored, so the parse must
        // stand first in the condition. Both ends are allowed: 0 and 1 pass, while -0.1 and 1.2
        // are refused.
        if (!ParseNumber(*q, options.minQuality) || options.minQuality < 0 || options.minQuality > 1) {
            return usage("--min-quality '" + *q + "': expected a number from 0 to 1");
        }
    }
    try {
        // The record beside the output is written too, so its name is checked as well. A clash
        // ends in DataUsage before the tower files are read.
        site::RefuseOutputAmongInputs(a.Operands(), *output);
        site::RefuseOutputAmongInputs(a.Operands(), *output + ".json");
    } catch (const Exception& e) {
        return usage(e.what());
    }
    try {
        // An Exception from the reader or the conversion skips the write and the summary.
        const site::SiteData data = site::ReadFluxnet(a.Operands());
        const site::SiteObservations observations = site::ConvertToObservations(data, options);
        site::WriteSiteObservations(observations, *output);
        out << site::ObservationSummary(observations, *output);
    } catch (const Exception& e) {
        err << "fexdata observations: " << e.what() << "\n";
        return DataFailed;
    }
    return DataOk;
}

}  // namespace

DataSubcommand ObservationsSubcommand() {
    return {"observations", "an observation file of daily fluxes from a FLUXNET-format tower file", Help, &Run};
}

}  // namespace fex::cli
