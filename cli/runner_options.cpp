/*
 * Turns the argument strings into RunnerOptions by way of a table that ties each option name to a
 * kind of value and to the field that receives it. The parse loop splits an argument into name and
 * value, looks the name up and lets ReadValue convert and store the value. Rules that involve
 * several options wait until the loop is done, because options may come in any order. What is
 * wrong with the arguments is reported as a RunnerUsageError, whose text the caller can print
 * above the usage lines.
 */
#include "cli/runner_options.h"

#include <cstddef>
#include <cstdint>
#include <optional>

#include "fileio/number_parse.h"
#include "model/exceptions.h"

namespace fex {

namespace {

// Time is a whole number and Percent a real number, both refused below 0; Integer and Float get no
// range check here.
enum class Kind { Text, Flag, Float, Integer, Time, Percent };

// One table row. The kind decides which pointer must be set: text for Text, real for Float and
// Percent, whole for Integer and Time, flag for Flag; the others stay null. The pointers lead into
// the options being built, so a row is of use only during the parse.
struct OptionEntry {
    const char* name;
    Kind kind;
    std::string* text = nullptr;
    std::optional<double>* real = nullptr;
    std::optional<std::int64_t>* whole = nullptr;
    bool* flag = nullptr;
};

// Converts by the entry's kind and writes straight into the field. A field may already hold a
// refused value when the error is thrown, but the options are then discarded with it.
void ReadValue(const OptionEntry& entry, const std::string& value) {
    const std::string option = std::string("--") + entry.name;
    try {
        switch (entry.kind) {
            case Kind::Float: *entry.real = ParseFloatText(value); break;
            case Kind::Percent:
                *entry.real = ParseFloatText(value);
                // Written as a negated comparison so that a NaN is refused too; a plain test for
                // below 0 would let it pass.
                if (!(**entry.real >= 0.0)) throw RunnerUsageError(option + " takes a percentage of at least 0");
                break;
            case Kind::Integer: *entry.whole = ParseIntegerText(value); break;
            case Kind::Time:
                *entry.whole = ParseIntegerText(value);
                if (**entry.whole < 0) throw RunnerUsageError(option + " takes a whole number of at least 0");
                break;
            case Kind::Text:
                // Reached by "--par=" as well as by an empty argument after "--par".
                if (value.empty()) throw RunnerUsageError(option + " takes a file name");
                *entry.text = value;
                break;
            // Flags have no value to read; the parse loop sets them itself.
            case Kind::Flag: break;
        }
    } catch (const EConvertError& error) {
        // Conversion errors do not know the option, so its name is put in front. The range errors
        // thrown above already carry it and pass this handler untouched.
        throw RunnerUsageError(option + ": " + error.Message());
    }
}

}  // namespace

RunnerOptions ParseRunnerArguments(const std::vector<std::string>& args) {
    RunnerOptions o;
    RunSettings& r = o.run;
    // After the kind the pointers stand in the order text, real, whole, flag; each nullptr skips
    // one place to reach the right member. A new option needs a row here and its lines in
    // RunnerUsage and RunnerHelp.
    const OptionEntry entries[] = {
        {"par", Kind::Text, &o.paramFile},
        {"drivers", Kind::Text, &o.driverFile},
        {"output", Kind::Text, &o.outputFile},
        {"save-par", Kind::Text, &o.saveParamFile},
        {"start", Kind::Time, nullptr, nullptr, &r.start},
        {"stop", Kind::Time, nullptr, nullptr, &r.stop},
        {"time-step", Kind::Float, nullptr, &r.timeStep},
        {"discrete-step", Kind::Float, nullptr, &r.discreteStep},
        {"output-step", Kind::Float, nullptr, &r.outputStep},
        {"output-offset", Kind::Time, nullptr, nullptr, &r.outputOffset},
        {"error-mult", Kind::Integer, nullptr, nullptr, &r.errorMult},
        {"repeat-drivers", Kind::Integer, nullptr, nullptr, &r.repeatDrivers},
        {"reset-states", Kind::Integer, nullptr, nullptr, &r.resetStates},
        {"steady-state", Kind::Percent, nullptr, &r.steadyState},
        {"check-time", Kind::Integer, nullptr, nullptr, &r.checkTime},
        {"end-only", Kind::Flag, nullptr, nullptr, nullptr, &r.endOnly},
        {"append", Kind::Flag, nullptr, nullptr, nullptr, &o.append},
        {"hold-states", Kind::Flag, nullptr, nullptr, nullptr, &r.holdStates},
        {"quiet", Kind::Flag, nullptr, nullptr, nullptr, &o.quiet},
        {"help", Kind::Flag, nullptr, nullptr, nullptr, &o.help},
    };

    for (std::size_t k = 0; k < args.size(); ++k) {
        const std::string& arg = args[k];
        // Refuses bare words, single-dash options and a lone "--".
        if (arg.rfind("--", 0) != 0 || arg.size() == 2) throw RunnerUsageError("unexpected argument '" + arg + "'");
        const std::size_t equals = arg.find('=');
        // For "--start=5" the sign is at index 7, so 5 characters from index 2 give "start". Only
        // the first equals sign splits, so "--par=a=b" names the file "a=b".
        const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        const OptionEntry* entry = nullptr;
        for (const OptionEntry& s : entries) {
            // Names must match in full; abbreviations are not recognised.
            if (name == s.name) entry = &s;
        }
        if (entry == nullptr) throw RunnerUsageError("unknown option '--" + name + "'");
        if (entry->kind == Kind::Flag) {
            if (equals != std::string::npos) throw RunnerUsageError("--" + name + " takes no value");
            *entry->flag = true;
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = arg.substr(equals + 1);
        } else if (k + 1 < args.size()) {
            // The next argument is taken as the value whatever it looks like, so "--start -5" gets
            // as far as the range check. Advancing k keeps the loop from reading it again as an
            // option.
            value = args[++k];
        } else {
            throw RunnerUsageError("--" + name + " needs a value");
        }
        // An option given twice is stored twice, so the last value counts.
        ReadValue(*entry, value);
    }
    // Help needs no files, so it returns before the checks below; a faulty argument anywhere on
    // the line has still been reported first.
    if (o.help) return o;

    if (o.paramFile.empty()) throw RunnerUsageError("--par is required");
    if (o.driverFile.empty()) throw RunnerUsageError("--drivers is required");
    if (o.outputFile.empty()) throw RunnerUsageError("--output is required");
    // The fallbacks are the default times, start 1 and stop 2, so giving one of them alone is
    // checked too: "--start 5" compares 2 with 5 and is refused, "--stop 3" compares 3 with 1 and
    // passes.
    if (r.stop.value_or(2) <= r.start.value_or(1)) {
        throw RunnerUsageError("the stop time must be greater than the start time");
    }
    // Without a check time the criterion would be tested at no time at all.
    if (r.steadyState && !r.checkTime) throw RunnerUsageError("--steady-state needs --check-time");
    return o;
}

std::string RunnerUsage(std::string_view program) {
    const std::string name(program);
    // "usage: " and the space after the name make 8 characters, so the continuation lines begin
    // under the first option.
    const std::string pad(name.size() + 8, ' ');
    return "usage: " + name + " --par FILE --drivers FILE --output FILE [--start N] [--stop N]\n" + pad +
           "[--time-step X] [--discrete-step X] [--output-step X] [--output-offset N]\n" + pad +
           "[--end-only] [--append] [--repeat-drivers N] [--reset-states N] [--hold-states]\n" + pad +
           "[--steady-state PERCENT] [--check-time N] [--error-mult N] [--save-par FILE] [--quiet]\n";
}

// Begins with the usage lines, so both texts show the same synopsis. The defaults quoted for
// --start and --stop have to agree with the fallbacks in ParseRunnerArguments.
std::string RunnerHelp(std::string_view program) {
    return RunnerUsage(program) +
           "\n"
           "Performs one run of the forest model, as the Run button of the window does, and\n"
           "writes its output file.\n"
           "\n"
           "  --par FILE             parameter file: initial states with their marks, parameters\n"
           "  --drivers FILE         driver file: daily weather and deposition\n"
           "  --output FILE          output file to write (or to append to)\n"
           "  --start N, --stop N    first and last time unit of the run (default 1 and 2)\n"
           "  --time-step X          integrator time step (default 1)\n"
           "  --discrete-step X      discrete time step (default 1)\n"
           "  --output-step X        interval between output rows (default 1)\n"
           "  --output-offset N      time of the first output row (default 0: a row at 0 first)\n"
           "  --end-only             output at the end of the run only\n"
           "  --append               append the rows to the output file, without header\n"
           "  --repeat-drivers N     read the drivers in a cycle of N time units\n"
           "  --reset-states N       reset the states marked Reset every N time units\n"
           "  --hold-states          hold the states marked Hold constant\n"
           "  --steady-state PERCENT\n"
           "                         stop when no state changes by more than PERCENT per check\n"
           "  --check-time N         check for steady state every N time units (needed with\n"
           "                         --steady-state)\n"
           "  --error-mult N         integrator error multiplier, a whole number (default 1)\n"
           "  --save-par FILE        after the run, save the states and parameters as a\n"
           "                         parameter file (states marked Reset at their start values)\n"
           "  --quiet                no progress bar and no warnings\n"
           "  --help                 this text\n"
           "  --version              the program's name and version\n"
           "\n"
           "Steps are checked and corrected as in the options dialog; a correction is reported\n"
           "on standard error and the run goes on. Exit status: 0 when the run completed,\n"
           "1 when it ended with an error or could not start, 2 for a usage error (also an\n"
           "output file that is an input file), 130 or 143 when SIGINT or SIGTERM ended it\n"
           "(the current row finished, the files closed, --save-par skipped).\n";
}

}  // namespace fex
