/*
 * Converts a model output file, or the quantiles in a study's results folder, into one CF-NetCDF
 * file. NetcdfCommand parses the arguments into NetcdfOptions, adds the input, the version and the
 * history, and passes them to Convert, which picks the route by whether the input is a directory.
 * On both routes the driver file's record fills in the start date and place that the arguments
 * left out, and this must happen before the dataset is built. Errors travel as exceptions and
 * become an exit status in NetcdfCommand.
 */
#include "cli/netcdf_command.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>

#include "cfexport/cf_vocabulary.h"
#include "cfexport/driver_provenance.h"
#include "cfexport/netcdf_writer.h"
#include "cfexport/run_dataset.h"
#include "cli/data_command.h"
#include "cli/runner.h"
#include "equations/model_definitions.h"
#include "fileio/file_digest.h"
#include "fileio/file_identity.h"
#include "fileio/number_parse.h"
#include "fileio/output_table.h"
#include "model/exceptions.h"
#include "studyrun/result_reader.h"

#ifndef FEX_VERSION
// Stands in when the build defines no FEX_VERSION; the text is passed on as the program version
// written with the dataset.
#define FEX_VERSION "unknown"
#endif

namespace fex {
namespace {

namespace fs = std::filesystem;

struct NetcdfOptions {
    std::string input;
    std::string output;
    cf::RunExport run;
    // run.startDate holds a usable date even without --start, so the date itself cannot show
    // whether it was given. TakeDriverPlace needs to know, because it may replace only a date that
    // was not.
    bool startGiven = false;
    bool help = false;
};

// A type of its own lets NetcdfCommand tell a fault in the call, which ends in ExitUsage, from a
// failed conversion, which ends in ExitFailed. It is not the UsageError of fex::experiment.
class UsageError : public Exception {
public:
    using Exception::Exception;
};

const char* const Help =
    "netcdf RUN.out --output RUN.nc [OPTIONS]\n"
    "       netcdf RESULTS_FOLDER --output QUANTILES.nc [OPTIONS]\n"
    "Writes a model output file, or the quantiles.csv of a study's results folder, as CF-NetCDF:\n"
    "every column a variable along time (days since the start date in the 365-day \"noleap\"\n"
    "calendar; the row of day t at day t's date), with UDUNITS units, the model's symbol and\n"
    "units, and the CF standard name where one exists; an ensemble's quantile is a dimension.\n"
    "The first row, labelled 0, holds the initial states: it stands a day before the start date\n"
    "for a run from day 1 and is left out for a run that started later.\n\n"
    "Options:\n"
    "  --output FILE      the netCDF file to write (required; never one of the inputs)\n"
    "  --start YYYY-MM-DD the date of the model's day 1 (not February 29; default: the start\n"
    "                     the driver file's record SITE.drr.json gives, else 0001-01-01)\n"
    "  --site NAME        the site's name (default: the driver file's record's, as for the\n"
    "                     latitude and longitude)\n"
    "  --latitude DEG     the site's latitude, -90 to 90\n"
    "  --longitude DEG    the site's longitude, -180 to 360\n"
    "  --par FILE         the run's parameter file, recorded with its SHA-256\n"
    "  --drivers FILE     the run's driver file, recorded with its SHA-256\n"
    "A results folder records the parameter and driver files its study.toml names.\n";

// The isfinite test is needed because a NaN is neither below low nor above high and would pass the
// range. The bounds themselves are allowed. The casts to int serve the message, which then says
// -90 and not -90.000000.
double Degrees(const std::string& option, const std::string& text, double low, double high) {
    double value = 0;
    if (!ParseNumber(text, value) || !std::isfinite(value) || value < low || value > high) {
        throw UsageError(option + " \"" + text + "\": expected a number of degrees from " +
                         std::to_string(static_cast<int>(low)) + " to " + std::to_string(static_cast<int>(high)));
    }
    return value;
}

NetcdfOptions ParseOptions(const std::vector<std::string>& args) {
    NetcdfOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help ends the parsing at once: later arguments are not looked at, and the input and
        // --output may be missing.
        if (a == "--help" || a == "-h") {
            o.help = true;
            return o;
        }
        if (a.starts_with("--")) {
            // The options below all take their value from the next argument, as it stands, so a
            // negative longitude such as -105.2 is not mistaken for an option. The joined form
            // --output=x is not split and is refused.
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            const std::string& v = args[++i];
            if (a == "--output") o.output = v;
            else if (a == "--start") {
                o.run.startDate = v;
                o.startGiven = true;
            }
            else if (a == "--site") o.run.site.name = v;
            else if (a == "--latitude") o.run.site.latitude = Degrees(a, v, -90, 90);
            else if (a == "--longitude") o.run.site.longitude = Degrees(a, v, -180, 360);
            else if (a == "--par") o.run.parameterFile = v;
            else if (a == "--drivers") o.run.driverFile = v;
            else throw UsageError("unknown option " + a);
            continue;
        }
        if (!o.input.empty()) throw UsageError("one input only: \"" + o.input + "\" and \"" + a + "\"");
        o.input = a;
    }
    if (o.input.empty()) throw UsageError("no input: name a model output file or a study's results folder");
    if (o.output.empty()) throw UsageError("no --output file");
    // Runs without --start too, and then the default date goes through the same test.
    if (!cf::IsNoLeapDate(o.run.startDate)) {
        throw UsageError("--start \"" + o.run.startDate +
                         "\": expected YYYY-MM-DD of the 365-day calendar (no February 29)");
    }
    return o;
}

// Gives one line: the time in UTC, the command, then the arguments joined by blanks. gmtime_r
// fills the local utc instead of a buffer shared by the whole process. The stamp needs 20
// characters and a closing zero, which fit in the 32 bytes.
std::string History(const std::vector<std::string>& args) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    char stamp[32];
    std::tm utc{};
    gmtime_r(&now, &utc);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string line = std::string(stamp) + " fexdata netcdf";
    for (const std::string& a : args) line += " " + a;
    return line;
}

// Keeps the export from overwriting a file that it reads or records. Empty names are passed over,
// since --par and --drivers may be left out.
void RefuseOutputAmongInputs(const std::string& output, const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs) {
        if (!input.empty() && SameExistingFile(output, input)) {
            throw UsageError(output + ": the output file is one of the inputs (" + input + ")");
        }
    }
}

// An empty name is an option not given and passes. The error is an EInOutError and not a
// UsageError, so a file that is not there ends in ExitFailed.
void RequireReadable(const std::string& name) {
    if (name.empty()) return;
    if (const auto problem = InputKindProblem(name)) throw EInOutError(name + ": " + *problem);
    if (!fs::exists(name)) throw EInOutError(name + ": " + "File not found");
}

// The ensemble's summary of each variable: its quantiles along (time, quantile), its mean
// and how many members entered each time.
cf::Dataset QuantileDataset(const ModelData& model, const experiment::StudyResults& results,
                            const NetcdfOptions& o) {
    const fs::path file = results.folder / "quantiles.csv";
    // Must come before the first series is used below, since front() on an empty vector is
    // undefined.
    if (results.quantiles.empty()) throw EInOutError(file.string() + ": no quantiles: the study wrote no quantiles.csv");
    const ShownOutputTable columns = OutputTableColumns(model);
    cf::Dataset d;
    d.title = "TRQ FEX ensemble quantiles " + results.folder.string();
    d.programVersion = o.run.programVersion;
    d.history = o.run.history;
    d.startDate = o.run.startDate;
    d.site = o.run.site;
    // The times of the first variable become the time axis of the whole dataset; the loop below
    // holds the other variables to them.
    d.modelTimes = results.quantiles.front().times;
    // The values are placed by position, so this order must be the order of the columns in
    // QuantileSeries::quantiles.
    d.quantiles = {0.05, 0.25, 0.50, 0.75, 0.95};
    // A file that is not named or no longer exists is left out of the record instead of stopping
    // the export. The path is stored absolute, so it keeps its meaning when read from another
    // folder.
    const auto addInput = [&d](const char* role, const fs::path& path) {
        if (path.empty() || !fs::exists(path)) return;
        d.inputs.push_back({role, fs::absolute(path).lexically_normal().string(), Sha256OfFile(path.string())});
    };
    addInput("parameter_file", results.settings.parameterFile);
    addInput("driver_file", results.settings.driverFile);
    addInput("study_file", results.folder / "study.toml");
    addInput("quantiles_file", file);

    for (const experiment::QuantileSeries& q : results.quantiles) {
        // The variables share one time axis in the file, so a series of another length or with
        // other times could not be placed on it.
        if (q.times != d.modelTimes) {
            throw EInOutError(file.string() + ": the variable " + q.variable +
                              " has other times than the first variable, " + results.quantiles.front().variable);
        }
        // Holds what the three variables made from one series have in common. A symbol that is not
        // among the output table's columns keeps itself as long name and gets no model units.
        cf::SeriesVariable base;
        base.modelSymbol = q.variable;
        base.longName = q.variable;
        for (int k = 1; k < columns.ColumnCount(); ++k) {
            if (columns.symbols[static_cast<std::size_t>(k)] == q.variable) {
                base.longName = columns.names[static_cast<std::size_t>(k)];
                base.modelUnits = columns.units[static_cast<std::size_t>(k)];
            }
        }
        cf::SeriesVariable quantiles = base;
        quantiles.name = q.variable;
        quantiles.perQuantile = true;
        quantiles.comment = "quantiles of the ensemble's members at each time";
        // Lays the values out with time as the slow index and quantile as the fast one, while
        // q.quantiles is held by quantile first. With five quantiles, the value of time index 2
        // and quantile index 3 lands at 2 x 5 + 3 = 13. Each column must have as many entries as
        // q.times.
        for (std::size_t t = 0; t < q.times.size(); ++t) {
            for (const auto& column : q.quantiles) quantiles.values.push_back(column[t]);
        }
        cf::SeriesVariable mean = base;
        mean.name = q.variable + "_mean";
        mean.comment = "mean of the ensemble's members at each time";
        mean.values = q.mean;
        cf::SeriesVariable members = base;
        members.name = q.variable + "_members";
        members.longName = "members entering " + base.longName;
        members.comment = "how many members entered the summary at each time";
        // A count of members has no dimension, whatever the units of the variable it belongs to.
        // The standard name is dropped for the same reason: it names the quantity and not a count.
        members.unitsOverride = "1";
        members.keepStandardName = false;
        members.values = q.members;
        d.variables.push_back(std::move(quantiles));
        d.variables.push_back(std::move(mean));
        d.variables.push_back(std::move(members));
    }
    // Has to follow the loop, which compares each variable's times with the full d.modelTimes;
    // with the first row gone earlier, that comparison would fail.
    cf::DropUnplacedInitialRow(d);
    return d;
}

// A driver file made from site data says on which date its first day is and where: what
// the command line leaves out is taken from there.
void TakeDriverPlace(NetcdfOptions& o, const std::string& driverFile) {
    const auto place = cf::ReadDriverPlace(driverFile);
    // Without a record the options stay as they were, with the default start date and no place
    // unless the arguments gave one.
    if (!place) return;
    if (!o.startGiven && place->startDate) o.run.startDate = *place->startDate;
    // Each item is filled in on its own, so a latitude from the command line can stand beside a
    // longitude from the record.
    if (o.run.site.name.empty()) o.run.site.name = place->site.name;
    if (!o.run.site.latitude) o.run.site.latitude = place->site.latitude;
    if (!o.run.site.longitude) o.run.site.longitude = place->site.longitude;
}

// Takes the options by non-const reference because TakeDriverPlace completes them. Failures leave
// as exceptions, so a returned status means the file was written.
int Convert(NetcdfOptions& o) {
    if (const auto problem = OutputKindProblem(o.output)) throw UsageError(o.output + ": " + *problem);
    auto model = std::make_unique<ModelData>();
    ModelDefinitions(*model);
    if (fs::is_directory(o.input)) {
        // The results must be read before the check on the output, because they name the parameter
        // and driver files that it must not overwrite.
        const experiment::StudyResults results = experiment::ReadStudyResults(o.input);
        const fs::path folder(o.input);
        RefuseOutputAmongInputs(o.output, {(folder / "quantiles.csv").string(), (folder / "study.toml").string(),
                                           results.settings.parameterFile.string(),
                                           results.settings.driverFile.string()});
        // QuantileDataset copies the start date and the site out of o, so they have to be settled
        // first.
        TakeDriverPlace(o, results.settings.driverFile.string());
        cf::WriteNetcdf(QuantileDataset(*model, results, o), o.output);
        return ExitCompleted;
    }
    RefuseOutputAmongInputs(o.output, {o.input, o.run.parameterFile, o.run.driverFile});
    // All three files are checked before the dataset is built, so a mistyped --par or --drivers
    // stops the command before the output is begun.
    RequireReadable(o.input);
    RequireReadable(o.run.parameterFile);
    RequireReadable(o.run.driverFile);
    TakeDriverPlace(o, o.run.driverFile);
    cf::WriteNetcdf(cf::RunDataset(*model, o.run), o.output);
    return ExitCompleted;
}

}  // namespace

int NetcdfCommand(std::string_view program, const std::vector<std::string>& args, const std::string& version,
                  std::ostream& out, std::ostream& err) {
    NetcdfOptions o;
    try {
        o = ParseOptions(args);
        if (o.help) {
            out << "Usage: " << program << ' ' << Help;
            return ExitCompleted;
        }
        // These fields are set after the parsing, since the assignment from ParseOptions replaces
        // the whole of o.
        o.run.outputFile = o.input;
        o.run.programVersion = version;
        o.run.history = History(args);
        const int status = Convert(o);
        // Reached when Convert has returned without an exception, so the message does not appear
        // for a failed export.
        out << "wrote " << o.output << "\n";
        return status;
    } catch (const UsageError& error) {
        err << program << " netcdf: " << error.what() << "\n";
        return ExitUsage;
    } catch (const std::exception& error) {
        err << program << " netcdf: " << error.what() << "\n";
        return ExitFailed;
    }
}

namespace cli {

DataSubcommand NetcdfSubcommand() {
    return {"netcdf", "a model output file or a study's quantiles as CF-NetCDF", Help,
            [](const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
                // NetcdfCommand takes a program name and a version besides what a subcommand is
                // called with; the lambda supplies both.
                return NetcdfCommand("fexdata", args, FEX_VERSION, out, err);
            }};
}

}  // namespace cli
}  // namespace fex
