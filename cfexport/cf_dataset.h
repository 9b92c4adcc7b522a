#pragma once

#include <optional>
#include <string>
#include <vector>

namespace fex::cf {

// One series of the model in a CF-NetCDF file. Units and the CF standard name are not kept
// here: the writer derives them from the model's own unit text and symbol, so every file
// says the same of the same series.
struct SeriesVariable {
    std::string name;  // the netCDF variable name
    std::string longName;
    std::string modelSymbol;
    std::string modelUnits;
    // An extra word for the reader where the series is not a plain model column (the
    // ensemble mean, a member count); empty otherwise.
    std::string comment;
    // Set for a series given at each quantile: values run quantile after quantile within
    // each time (time-major, as the variable's dimensions (time, quantile) lay them out).
    bool perQuantile = false;
    // Counts and other figures the model's units do not describe.
    std::optional<std::string> unitsOverride;
    bool keepStandardName = true;
    std::vector<double> values;
};

struct InputFile {
    std::string role;  // the attribute prefix: "parameter_file", "driver_file", ...
    std::string path;
    std::string sha256;
};

struct Site {
    std::string name;
    std::optional<double> latitude;
    std::optional<double> longitude;
};

// A whole file: the model's times, its series and where they came from.
struct Dataset {
    std::string title;
    std::string programVersion;
    std::string history;
    // The calendar date of the model's day 1, YYYY-MM-DD in the 365-day calendar.
    std::string startDate = "0001-01-01";
    std::vector<double> modelTimes;  // the model's day numbers, day 1 starting at startDate
    std::vector<double> quantiles;   // empty: no quantile dimension
    std::vector<SeriesVariable> variables;
    Site site;
    std::vector<InputFile> inputs;
};

}  // namespace fex::cf
