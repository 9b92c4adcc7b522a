/*
 * Parses the arguments of a study run into ExperimentOptions and builds the usage and help texts.
 * The parser walks the arguments once and raises UsageError at the first one it cannot take.
 * Whether a study file and a results folder were given is checked after the walk, because they may
 * come in either order. The help joins the usage line, fixed text and the study file keys supplied
 * by the study code.
 */
#include "cli/experiment_options.h"

#include <charconv>

#include "study/study_file.h"

namespace fex::experiment {

namespace {

// from_chars skips no blanks and takes no sign here, and it reports a number too large for
// unsigned through ec. Comparing end with the end of the text refuses leftovers: "8x" reads as 8
// but stops before the x. Zero is refused because in ExperimentOptions it stands for one thread
// per processor.
unsigned ParseThreads(const std::string& text) {
    unsigned n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size() || n == 0 || n > 4096) {
        throw UsageError("--threads needs a whole number from 1 to 4096, not \"" + text + "\"");
    }
    return n;
}

}  // namespace

ExperimentOptions ParseExperimentArguments(const std::vector<std::string>& args) {
    ExperimentOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // A copy, because the part from the equals sign on is cut off below.
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // Only arguments that begin with two dashes are split, so a study file named a=b.toml
        // stays whole. The split is at the first equals sign: --results=a=b gives the name
        // --results and the value a=b.
        if (name.rfind("--", 0) == 0) {
            if (const auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name.erase(eq);
                hasValue = true;
            }
        }
        // Prefers the text after the equals sign, even if it is empty; hasValue is what tells an
        // empty value from none. Otherwise it takes the next argument as it stands and moves i on,
        // so that the loop does not read that argument again as an option or a study file.
        const auto needValue = [&]() -> std::string {
            if (hasValue) return value;
            if (i + 1 >= args.size()) throw UsageError(name + " needs a value");
            return args[++i];
        };
        // Refuses forms such as --resume=yes, whose value would otherwise be dropped without a
        // word.
        const auto noValue = [&] {
            if (hasValue) throw UsageError(name + " takes no value");
        };
        if (name == "--results") {
            o.resultsFolder = needValue();
            // Catches --results= and an empty argument after --results, which needValue lets
            // through.
            if (o.resultsFolder.empty()) throw UsageError("--results needs a folder");
        } else if (name == "--threads") {
            o.threads = ParseThreads(needValue());
        } else if (name == "--resume") {
            noValue();
            o.resume = true;
        } else if (name == "--quiet") {
            noValue();
            o.quiet = true;
        } else if (name == "--help" || name == "-h") {
            noValue();
            o.help = true;
        } else if (name.size() > 1 && name[0] == '-') {
            // A single dash has size 1 and does not come here; it goes on to the next branches as
            // a study file name.
            throw UsageError("unknown option " + name);
        } else if (o.studyFile.empty()) {
            o.studyFile = name;
        } else {
            throw UsageError("one study file only: " + o.studyFile + " and " + name);
        }
    }
    // Help returns before the checks for required arguments, so --help works alone. The walk has
    // finished by then, so an unknown option beside --help is still refused.
    if (o.help) return o;
    if (o.studyFile.empty()) throw UsageError("no study file given");
    if (o.resultsFolder.empty()) throw UsageError("no results folder given (--results DIR)");
    return o;
}

std::string ExperimentUsage(std::string_view program) {
    return "usage: " + std::string(program) + " STUDY.toml --results DIR [--threads N] [--resume] [--quiet]\n";
}

std::string ExperimentHelp(std::string_view program) {
    std::string h = ExperimentUsage(program);
    h += "Runs the study described in STUDY.toml: a Monte Carlo ensemble, a Morris or Sobol\n"
         "sensitivity analysis, a calibration against observations, or posterior sampling.\n"
         "Started under mpirun (or srun), the members are spread over the ranks. A rank\n"
         "that leaves (a signal to it alone, a failure of its own) ends the study with the\n"
         "members that ended on record: --resume carries it on, on ranks or threads.\n"
         "\n"
         "Options:\n"
         "  --results DIR   the folder for the results (made if missing); a study holds\n"
         "                  DIR/study.lock locked while it runs, and a second one is refused\n"
         "  --threads N     members run at once on this machine (default: one per processor)\n"
         "  --resume        carry on the study whose results DIR holds, without running again\n"
         "                  the members already on record\n"
         "  --quiet         no progress line and no warnings\n"
         "  --help          this text\n"
         "\n"
         "Results: members.csv (every member as it ends), quantiles.csv (ensemble, mcmc),\n"
         "sensitivity.csv (morris, sobol), trace.csv and calibrated.par (calibrate),\n"
         "chains.csv and posterior.csv (mcmc), study.json (settings, version, seed).\n"
         "Exit status: 0 done (also a calibration that found its best around failed\n"
         "evaluations); 1 not done as asked: members failed (reported, left out of the\n"
         "statistics), no statistics could be formed (no results file; study.json says\n"
         "\"no-statistics\"), an error such as a failed write (a full disk) stopped the study,\n"
         "or an MPI rank left it (the record is kept); 2 bad study file, inputs or usage, a\n"
         "resume whose inputs changed, or DIR in use by another study (nothing run); 128+N\n"
         "stopped by signal N (--resume goes on).\n"
         "\n"
         "Study file keys:\n";
    h += study::StudyFileKeysHelp();
    // Makes sure the keys end their line, so that the newline opening the next text leaves one
    // blank line before --version.
    if (!h.empty() && h.back() != '\n') h += '\n';
    h += "\n  --version       the program's name and version\n";
    return h;
}

}  // namespace fex::experiment
