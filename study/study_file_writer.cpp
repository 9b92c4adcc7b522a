/*
 * Turns a StudySettings into TOML text for the reader and writes it to disk. StudyFileText adds
 * the tables one after another to a single string, with small helpers that turn texts, numbers,
 * paths and lists into TOML values. Optional settings that are not set are left out, as are keys
 * the reader would refuse in that place. The key names here and in the help text are spelled out
 * separately from the reader's, so a change to one calls for the same change in the others.
 */
#include <charconv>
#include <cstdio>

#include "fileio/atomic_file.h"
#include "fileio/utf8_text.h"
#include "study/method_needs.h"
#include "study/study_file.h"
#include "study/study_file_error.h"

namespace fex::study {

namespace {

// Gives a TOML basic string. Bytes of 0x80 and above pass through unchanged, so the input has to
// be valid UTF-8 already; PathText checks this for paths.
std::string Quoted(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out += buffer;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// The shortest text that reads back to the same double, marked as a float for TOML.
std::string Float(double x) {
    char buffer[64];
    // Called without a format, to_chars gives the shortest exact form, which for a double is far
    // below 64 characters, so its error code needs no test.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, x).ptr;
    std::string text(buffer, end);
    // "1" becomes "1.0", while "0.5" and "1e+20" already read as floats. The n catches inf and
    // nan, which must not get ".0" either.
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

// The reader's Path undoes this: with the study in /work/study, /work/data/a.par is written as
// ../data/a.par and joined to the folder again on reading. `key` serves the error alone.
std::string PathText(const std::filesystem::path& p, const std::filesystem::path& folder, std::string_view key) {
    // Relative, as a study is usually kept with its data and moved with it; absolute only
    // where no relative path exists (another drive).
    const std::filesystem::path relative = p.lexically_relative(folder);
    // lexically_relative gives an empty path where it finds no way from `folder` to `p`.
    // generic_string writes forward slashes, so that no backslash separators end up in the file.
    const std::string text = (relative.empty() ? p : relative).generic_string();
    // TOML has no escape for a byte outside UTF-8, and a file that does not read back is
    // worse than none.
    if (FirstInvalidUtf8(text)) {
        throw EStudyFileError(std::string(key) + ": the path " + Utf8ForMessage(text) +
                                  " is not valid UTF-8 text, which a study file must hold; rename the folder or "
                                  "the file, or keep the study beside its inputs",
                              std::string(key), 0);
    }
    return Quoted(text);
}

// An empty list gives "[]", which the reader refuses for variables.
std::string List(const std::vector<std::string>& symbols) {
    std::string out = "[";
    for (std::size_t i = 0; i < symbols.size(); ++i) out += (i ? ", " : "") + Quoted(symbols[i]);
    return out + "]";
}

}  // namespace

// In TOML a key belongs to the last header above it, so each key has to be added before the next
// table begins.
std::string StudyFileText(const StudySettings& s, const std::filesystem::path& file, MethodKeys keys) {
    // lexically_relative compares the parts of a path as text, so the folder is made absolute and
    // normalised: /work/x/../study would not match /work/study.
    const std::filesystem::path folder = std::filesystem::absolute(file).parent_path().lexically_normal();
    std::string t;
    auto line = [&](std::string_view key, const std::string& value) { t += std::string(key) + " = " + value + "\n"; };

    t += "[model]\n";
    line("parameters", PathText(s.parameterFile, folder, "model.parameters"));
    line("drivers", PathText(s.driverFile, folder, "model.drivers"));

    // Gathered apart from `t` so that the [run] header can be left out when nothing is set.
    std::string run;
    auto integer = [&](std::string_view key, const std::optional<std::int64_t>& v) {
        if (v) run += std::string(key) + " = " + std::to_string(*v) + "\n";
    };
    auto number = [&](std::string_view key, const std::optional<double>& v) {
        if (v) run += std::string(key) + " = " + Float(*v) + "\n";
    };
    integer("start", s.run.start);
    integer("stop", s.run.stop);
    number("time-step", s.run.timeStep);
    number("discrete-step", s.run.discreteStep);
    number("output-step", s.run.outputStep);
    integer("output-offset", s.run.outputOffset);
    integer("error-mult", s.run.errorMult);
    integer("repeat-drivers", s.run.repeatDrivers);
    integer("reset-states", s.run.resetStates);
    number("steady-state", s.run.steadyState);
    integer("check-time", s.run.checkTime);
    // A false flag is left out, so it reads back as false as long as that is its default in
    // RunSettings.
    if (s.run.endOnly) run += "end-only = true\n";
    if (s.run.holdStates) run += "hold-states = true\n";
    if (!run.empty()) t += "\n[run]\n" + run;

    for (const auto& p : s.parameters) {
        t += "\n[[parameter]]\n";
        line("symbol", Quoted(p.symbol));
        line("min", Float(p.min));
        line("max", Float(p.max));
        line("distribution", Quoted(DistributionName(p.distribution)));
        // The reader requires both keys for a normal distribution and refuses either of them for
        // the others.
        if (p.distribution == Distribution::Normal) {
            line("mean", Float(p.mean));
            line("sd", Float(p.sd));
        }
    }

    if (s.observationFile) {
        t += "\n[observations]\n";
        line("file", PathText(*s.observationFile, folder, "observations.file"));
    }
    if (s.objective) {
        t += "\n[objective]\n";
        line("kind", Quoted(ObjectiveName(s.objective->kind)));
        line("variables", List(s.objective->variables));
        // No weights means that none were given; "weights = []" would fail the reader's count
        // against the variables.
        if (!s.objective->weights.empty()) {
            std::string w = "[";
            for (std::size_t i = 0; i < s.objective->weights.size(); ++i) w += (i ? ", " : "") + Float(s.objective->weights[i]);
            line("weights", w + "]");
        }
    }
    if (s.outputs) {
        t += "\n[outputs]\n";
        line("variables", List(s.outputs->variables));
        line("metric", Quoted(OutputMetricName(s.outputs->metric)));
    }

    const MethodSettings& m = s.method;
    const MethodNeeds& needs = NeedsOf(m.kind);
    // Filters by the bare key name. kind goes through `line` instead, as the reader requires it
    // for every method.
    const auto key = [&](std::string_view name, const std::string& value) {
        if (keys == MethodKeys::All || needs.Reads(name)) line(name, value);
    };
    t += "\n[method]\n";
    line("kind", Quoted(MethodKindName(m.kind)));
    key("samples", std::to_string(m.samples));
    key("design", Quoted(DesignKindName(m.design)));
    key("seed", std::to_string(m.seed));
    key("trajectories", std::to_string(m.trajectories));
    key("levels", std::to_string(m.levels));
    key("algorithm", Quoted(CalibrationAlgorithmName(m.algorithm)));
    key("max-evaluations", std::to_string(m.maxEvaluations));
    key("starts", std::to_string(m.starts));
    key("chains", std::to_string(m.chains));
    return t;
}

// The text is complete before the file is touched, so a path that cannot be written raises its
// error with an older file still in place.
void WriteStudyFile(const StudySettings& settings, const std::filesystem::path& file, MethodKeys keys) {
    WriteTextFileAtomically(file.string(), StudyFileText(settings, file, keys));
}

// Written by hand: a new key, choice or default has to be entered here as well. The raw string
// ends at the first closing parenthesis directly followed by a double quote, so that pair must not
// occur within the text.
std::string StudyFileKeysHelp() {
    return R"(A study file (TOML) has these tables and keys; paths are relative to the file.
[model]         parameters = "file.par"   drivers = "file.drr"                  (both required)
[run]           start, stop, time-step, discrete-step, output-step, output-offset, error-mult,
                repeat-drivers, reset-states, steady-state, check-time, end-only, hold-states:
                as the batch runner's options; left out, the parameter file's values hold
[[parameter]]   symbol, min, max (required); distribution = "uniform" | "log-uniform" |
                "normal" (default uniform); mean, sd (normal only; cut at min and max).
                Calibrate searches log-uniform parameters on the logarithm of their value.
[observations]  file = "observed.csv"                    (required by calibrate and mcmc)
[objective]     kind = "wss" | "loglik" | "nse" | "kge"; variables = ["NepT", ...];
                weights = [1.0, ...] (optional, one per variable)  (required by calibrate, mcmc)
[outputs]       variables = ["Cf", ...]; metric = "mean" | "final" | "sum" | "max"
                (default mean)                     (required by ensemble, morris and sobol)
[method]        kind = "ensemble" | "morris" | "sobol" | "calibrate" | "mcmc" (required)
                samples (100): ensemble members, sobol base sample size
                design = "lhs" | "sobol" | "sobol-unscrambled" | "random" (lhs): ensemble
                design; "sobol" is scrambled with the seed, "sobol-unscrambled" is not
                seed (1): random numbers of every method, also the scrambling of the sobol
                design and of the sobol method's base sample
                trajectories (10), levels (4, even): morris
                algorithm = "neldermead" | "bobyqa" | "crs2" | "isres" (bobyqa): calibrate
                max-evaluations (1000): calibrate and mcmc; starts (1): calibrate
                chains (8, at least 3): mcmc
)";
}

}  // namespace fex::study
