/*
 * Checks that TOML study texts turn into StudySettings, that settings written out read back equal,
 * and that bad input is refused with an EStudyFileError giving the key, the line and a readable
 * message. Most tests pass a string to ParseStudyText along with a path, which serves as the base
 * for relative paths and as the start of messages; one test goes through real files. The refusal
 * tests start from a text that is accepted and spoil one thing in it, so the error can have one
 * cause only. The writing tests feed StudyFileText's result to the parser again and compare whole
 * settings. The symbol table that decides which parameter and output names exist is shared by the
 * tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "study/method_needs.h"
#include "study/study_file.h"
#include "study/study_file_error.h"
#include "tests/support/study_file_text.h"
#include "tests/support/temp_folder.h"

namespace fex::study {
namespace {

namespace fs = std::filesystem;

// Built on the first call and kept for the rest of the run, so the tests share one table. The
// reference is const because a test that altered the table would change what later tests accept.
const ModelSymbols& Symbols() {
    static const ModelSymbols symbols = BuiltInModelSymbols();
    return symbols;
}

// The text is handed over separately, so this path only supplies the folder /data/site/studies for
// relative paths and the opening of error messages. The expected paths below are spelled out from
// it and must change along with it.
const fs::path kStudy = "/data/site/studies/forest.toml";

// A study with every key.
const char* const kFullStudy = R"(
[model]
parameters = "../temperate-deciduous.par"
drivers = "temperate-deciduous.drr"

[run]
start = 1
stop = 3650
reset-states = 365
time-step = 0.5
end-only = true

[[parameter]]
symbol = "Womega"
min = 40.0
max = 80
distribution = "uniform"

[[parameter]]
symbol = "Tas"
min = 0.001
max = 10.0
distribution = "log-uniform"

[[parameter]]
symbol = "Deltad"
min = 30.0
max = 60.0
distribution = "normal"
mean = 45.0
sd = 5.0

[observations]
file = "observed.csv"

[objective]
kind = "wss"
variables = ["NepT", "Wr"]
weights = [1.0, 0.25]

[outputs]
variables = ["Cf", "Wr", "NepT"]
metric = "final"

[method]
kind = "mcmc"
samples = 500
design = "sobol"
seed = 7
trajectories = 20
levels = 6
algorithm = "crs2"
max-evaluations = 2000
starts = 3
chains = 5
)";

// The expected values are written out by hand instead of being taken from the parser's defaults,
// so a key that is read into the wrong field shows up here.
TEST(StudyFile, ReadsEveryKeyWithPathsRelativeToTheFile) {
    const StudySettings s = ParseStudyText(kFullStudy, kStudy, Symbols());
    // The ".." is resolved by the time the settings are returned: "../temperate-deciduous.par"
    // seen from /data/site/studies becomes /data/site/temperate-deciduous.par. Paths compare by
    // their text, so an unresolved form would not be equal.
    EXPECT_EQ(s.parameterFile, fs::path("/data/site/temperate-deciduous.par"));
    EXPECT_EQ(s.driverFile, fs::path("/data/site/studies/temperate-deciduous.drr"));
    EXPECT_EQ(s.observationFile, fs::path("/data/site/studies/observed.csv"));
    EXPECT_EQ(s.run.start, 1);
    EXPECT_EQ(s.run.stop, 3650);
    EXPECT_EQ(s.run.resetStates, 365);
    EXPECT_EQ(s.run.timeStep, 0.5);
    // The full study gives no output step, and the field has to stay empty so that "not given" can
    // be told from a number.
    EXPECT_FALSE(s.run.outputStep.has_value());
    EXPECT_TRUE(s.run.endOnly);
    ASSERT_EQ(s.parameters.size(), 3u);
    // The extra parentheses keep the commas inside the braces from being taken as separators of
    // macro arguments.
    EXPECT_EQ(s.parameters[0], (ParameterSpec{"Womega", 40.0, 80.0, Distribution::Uniform}));
    EXPECT_EQ(s.parameters[1], (ParameterSpec{"Tas", 0.001, 10.0, Distribution::LogUniform}));
    EXPECT_EQ(s.parameters[2], (ParameterSpec{"Deltad", 30.0, 60.0, Distribution::Normal, 45.0, 5.0}));
    EXPECT_EQ(LogScaledParameters(s), (std::vector<bool>{false, true, false}));
    ASSERT_TRUE(s.objective.has_value());
    EXPECT_EQ(*s.objective, (ObjectiveSettings{ObjectiveKind::Wss, {"NepT", "Wr"}, {1.0, 0.25}}));
    EXPECT_EQ(*s.outputs, (OutputSettings{{"Cf", "Wr", "NepT"}, OutputMetric::Final}));
    // The values go by position: kind, samples, design, seed, trajectories, levels, algorithm,
    // evaluations, starts, chains. A field inserted in the middle of MethodSettings shifts the
    // ones behind it, so this line and the similar one further down must follow the order of
    // declaration.
    const MethodSettings expected{MethodKind::Mcmc, 500, DesignKind::Sobol, 7, 20, 6, CalibrationAlgorithm::Crs2, 2000, 3, 5};
    EXPECT_EQ(s.method, expected);
}

TEST(StudyFile, LeftOutKeysTakeTheirDefaults) {
    const StudySettings s = ParseStudyText(R"(
[model]
parameters = "a.par"
drivers = "a.drr"
[[parameter]]
symbol = "Womega"
min = 40.0
max = 80.0
[outputs]
variables = ["Cf"]
[method]
kind = "ensemble"
)", kStudy, Symbols());
    EXPECT_EQ(s.run, RunSettings{});
    EXPECT_EQ(s.parameters[0].distribution, Distribution::Uniform);
    EXPECT_EQ(s.outputs->metric, OutputMetric::Mean);
    // This holds only because the study asks for an ensemble, which is also the kind of a
    // default-constructed MethodSettings. Another kind in the text would make the comparison fail
    // even with the other fields at their defaults.
    EXPECT_EQ(s.method, MethodSettings{});
    EXPECT_FALSE(s.objective.has_value());
    EXPECT_FALSE(s.observationFile.has_value());
}

// Each case changes the full study by one text replacement and names the key and line
// the message must give.
TEST(StudyFile, RefusesBadFilesNamingTheKeyAndLine) {
    // The key is the dotted path of the entry, with [[parameter]] tables counted from 1, and the
    // line also counts from 1. The last field needs only to occur somewhere in the message, unlike
    // the exact comparison in the test of whole-number ranges.
    struct Case {
        std::string from, to;
        std::string key;
        int line;
        std::string says;
    };
    const Case cases[] = {
        {"reset-states = 365", "reset-state = 365", "run.reset-state", 9, "unknown key"},
        {"[outputs]", "[output]", "output", 41, "unknown table"},
        {"metric = \"final\"", "metric = \"median\"", "outputs.metric", 43, "mean | final | sum | max"},
        {"symbol = \"Womega\"", "symbol = \"Womegax\"", "parameter[1].symbol", 14, "no parameter \"Womegax\""},
        {"symbol = \"Tas\"", "symbol = \"Womega\"", "parameter[2].symbol", 20, "varied twice"},
        {"max = 80", "max = 30", "parameter[1].max", 16, "above min"},
        {"max = 80", "max = \"80\"", "parameter[1].max", 16, "must be a number"},
        {"min = 0.001", "min = 0.0", "parameter[2].distribution", 23, "log-uniform needs min above 0"},
        {"distribution = \"uniform\"", "distribution = \"gamma\"", "parameter[1].distribution", 17, "uniform | log-uniform | normal"},
        {"distribution = \"uniform\"", "mean = 3.0", "parameter[1].mean", 17, "only a normal"},
        {"sd = 5.0", "sd = 0.0", "parameter[3].sd", 31, "above 0"},
        {"sd = 5.0", "", "parameter[3].sd", 25, "missing"},
        {"mean = 45.0", "mean = 4500.0", "parameter[3].mean", 30, "no probability"},
        {"variables = [\"NepT\", \"Wr\"]", "variables = [\"NepT\", \"Wx\"]", "objective.variables", 38, "no output \"Wx\""},
        {"variables = [\"NepT\", \"Wr\"]", "variables = [\"NepT\", \"NepT\"]", "objective.variables", 38, "named twice"},
        {"weights = [1.0, 0.25]", "weights = [1.0]", "objective.weights", 39, "2 numbers"},
        {"weights = [1.0, 0.25]", "weights = [1.0, -2]", "objective.weights", 39, "above 0"},
        {"kind = \"wss\"", "kind = \"rmse\"", "objective.kind", 37, "wss | loglik | nse | kge"},
        {"kind = \"wss\"", "kind = \"nse\"", "objective.kind", 37, "mcmc needs a likelihood: \"wss\" or \"loglik\""},
        {"stop = 3650", "stop = 1", "run.stop", 8, "after run.start"},
        {"start = 1", "start = -1", "run.start", 7, "at least 0"},
        {"start = 1", "start = 1.5", "run.start", 7, "whole number"},
        {"time-step = 0.5", "time-step = 0", "run.time-step", 10, "above 0"},
        {"end-only = true", "end-only = 1", "run.end-only", 11, "true or false"},
        {"levels = 6", "levels = 5", "method.levels", 51, "even"},
        {"chains = 5", "chains = 2", "method.chains", 55, "at least 3"},
        {"samples = 500", "samples = 0", "method.samples", 47, "at least 1"},
        {"algorithm = \"crs2\"", "algorithm = \"lbfgs\"", "method.algorithm", 52, "neldermead | bobyqa | crs2 | isres"},
        {"kind = \"mcmc\"", "kind = \"bayes\"", "method.kind", 46, "ensemble | morris"},
        {"file = \"observed.csv\"", "file = \"\"", "observations.file", 34, "not be empty"},
        {"[observations]\nfile = \"observed.csv\"", "", "observations", 45, "mcmc needs an [observations] table"},
        {"samples = 500", "samples = 500\nsamples = 4", "", 48, "redefine"},
    };
    for (const Case& c : cases) {
        std::string text = kFullStudy;
        // Only the first match is replaced, so "max = 80" changes the first parameter. The
        // assertion after it catches a pattern that no longer occurs in the full study; without it
        // the unchanged text would be accepted and the failure would point at the parser.
        const auto at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        try {
            ParseStudyText(text, kStudy, Symbols());
            ADD_FAILURE() << "accepted: " << c.to;
        } catch (const EStudyFileError& e) {
            EXPECT_EQ(e.Key(), c.key) << c.to;
            EXPECT_EQ(e.Line(), c.line) << c.to << ": " << e.what();
            const std::string message = e.what();
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
            // Searching backwards from position 0 can match only at the start, so this checks that
            // the message begins with the path and line.
            EXPECT_EQ(message.rfind(kStudy.string() + ", line " + std::to_string(c.line) + ": ", 0), 0u) << message;
        }
    }
}

// Every whole-number key against the values a run accepts: below or above them the file
// is refused naming the key and line, at the bounds it is read as written.
TEST(StudyFile, WholeNumberKeysAreCheckedAgainstTheirRanges) {
    struct Case {
        std::string table;  // run or method
        std::string line;   // key = value
        std::string says;   // empty: accepted
    };
    // Beginnings of the expected messages, completed in each case by the bound or the rejected
    // number. The catch branch compares the message as a whole, so a change of wording in the
    // parser has to be repeated here.
    const std::string least = "must be at least ", most = "must be at most 2147483647, not ";
    // Numbers just past 2147483647 would wrap if they were narrowed to 32 bits before the check:
    // 4294967326 is 2^32 + 30 and would pass as 30, and 4294967296 would become 0. 1e11 is a float
    // in TOML and is refused for its type, although its value is whole. The study's kind is
    // "morris", yet chains = 2 is refused too, so a range applies even to a key given for another
    // method.
    const Case cases[] = {
        {"run", "start = -1", least + "0, not -1"},
        {"run", "start = 2147483648", most + "2147483648"},
        {"run", "stop = 2147483648", most + "2147483648"},
        {"run", "output-offset = -2147483649", least + "-2147483648, not -2147483649"},
        {"run", "output-offset = 2147483648", most + "2147483648"},
        {"run", "error-mult = 0", least + "1, not 0"},
        {"run", "error-mult = 9223372036854775807", most + "9223372036854775807"},
        {"run", "repeat-drivers = 0", least + "1, not 0"},
        {"run", "reset-states = 0", least + "1, not 0"},
        {"run", "reset-states = 4294967326", most + "4294967326"},
        {"run", "check-time = 0", least + "1, not 0"},
        {"run", "check-time = 2147483648", most + "2147483648"},
        {"method", "samples = 0", least + "1, not 0"},
        {"method", "samples = 2147483648", most + "2147483648"},
        {"method", "seed = -1", least + "0, not -1"},
        {"method", "trajectories = 0", least + "1, not 0"},
        {"method", "trajectories = 2147483648", most + "2147483648"},
        {"method", "levels = 0", least + "2, not 0"},
        {"method", "levels = 2147483648", most + "2147483648"},
        {"method", "max-evaluations = 0", least + "1, not 0"},
        {"method", "max-evaluations = 4294967296", most + "4294967296"},
        {"method", "starts = 0", least + "1, not 0"},
        {"method", "starts = 2147483648", most + "2147483648"},
        {"method", "chains = 2", least + "3, not 2"},
        {"method", "chains = 2147483648", most + "2147483648"},
        {"method", "trajectories = 1e11", "must be a whole number"},
        {"run", "start = 0", ""},
        {"run", "stop = 2147483647", ""},
        {"run", "output-offset = -2147483648", ""},
        {"run", "error-mult = 2147483647", ""},
        {"run", "reset-states = 2147483647", ""},
        {"method", "seed = 9223372036854775807", ""},
        {"method", "samples = 2147483647", ""},
        {"method", "chains = 2147483647", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string run = c.table == "run" ? c.line + "\n" : "";
        const std::string method = c.table == "method" ? c.line + "\n" : "";
        const std::string text = "[model]\nparameters = \"a.par\"\ndrivers = \"a.drr\"\n[run]\n" + run +
                                 testing::ParameterTable("Womega", "1.0", "2.0") +
                                 "[outputs]\nvariables = [\"Cf\"]\n[method]\nkind = \"morris\"\n" + method;
        const int line = static_cast<int>(std::count(text.begin(), text.begin() + text.find(c.line), '\n')) + 1;
        const std::string key = c.table + "." + c.line.substr(0, c.line.find(' '));
        try {
            const StudySettings s = ParseStudyText(text, kStudy, Symbols());
            EXPECT_TRUE(c.says.empty()) << "accepted";
            // Accepted values are also written out again and must appear as the same text on a
            // line of their own, which would reveal a bound that was altered in storage or printed
            // in another form.
            const std::string written = StudyFileText(s, kStudy);
            EXPECT_NE(written.find("\n" + c.line + "\n"), std::string::npos) << written;
        } catch (const EStudyFileError& e) {
            EXPECT_FALSE(c.says.empty()) << e.what();
            EXPECT_EQ(e.Key(), key);
            EXPECT_EQ(e.Line(), line);
            EXPECT_EQ(std::string(e.what()), kStudy.string() + ", line " + std::to_string(line) + ": " + key + ": " + c.says);
        }
    }
}

// A key or value of megabytes is shown cut, so that the message stays readable.
TEST(StudyFile, LongTextsAreCutInMessages) {
    const std::string huge(10'000'000, 'k');
    const std::string base = "[model]\nparameters = \"a.par\"\ndrivers = \"a.drr\"\n";
    // The long text is placed in turn as an unknown key, an unknown parameter symbol and an
    // unknown method kind, since each is quoted by a different refusal. The failure output is cut
    // to 400 characters as well, or a failing check would print megabytes.
    for (const std::string& text :
         {base + "[run]\n" + huge + " = 1\n", base + testing::ParameterTable(huge, "1.0", "2.0"),
          base + testing::ParameterTable("Womega", "1.0", "2.0") + "[method]\nkind = \"" + huge + "\"\n"}) {
        try {
            ParseStudyText(text, kStudy, Symbols());
            ADD_FAILURE() << "accepted";
        } catch (const EStudyFileError& e) {
            const std::string message = e.what();
            EXPECT_LT(message.size(), 400u) << message.substr(0, 400);
            EXPECT_NE(message.find(std::string(60, 'k') + "... (10000000 characters)"), std::string::npos)
                << message.substr(0, 400);
        }
    }
}

TEST(StudyFile, RefusesStudiesLackingWhatTheirMethodNeeds) {
    const std::string base = "[model]\nparameters = \"a.par\"\ndrivers = \"a.drr\"\n";
    const std::string parameter = testing::ParameterTable("Womega", "1.0", "2.0");
    // Only the key is compared, because the point is which requirement is reported. "parameter =
    // 3" stands before [model] since a bare key after a table header would belong to that table;
    // it puts a number where an array of tables is expected.
    const struct {
        std::string text;
        std::string key;
    } cases[] = {
        {base + parameter + "[method]\nkind = \"sobol\"\n", "outputs"},
        {base + parameter + "[observations]\nfile = \"o.csv\"\n[method]\nkind = \"calibrate\"\n", "objective"},
        {base + "[outputs]\nvariables = [\"Cf\"]\n[method]\nkind = \"ensemble\"\n", "parameter"},
        {base + parameter + "[outputs]\nvariables = [\"Cf\"]\n", "method"},
        {"[model]\nparameters = \"a.par\"\n" + parameter + "[outputs]\nvariables = [\"Cf\"]\n[method]\nkind = \"ensemble\"\n", "model.drivers"},
        {"parameter = 3\n" + base + "[outputs]\nvariables = [\"Cf\"]\n[method]\nkind = \"ensemble\"\n", "parameter"},
        {base + parameter + "[outputs]\nvariables = []\n[method]\nkind = \"ensemble\"\n", "outputs.variables"},
    };
    for (const auto& c : cases) {
        try {
            ParseStudyText(c.text, kStudy, Symbols());
            ADD_FAILURE() << "accepted:\n" << c.text;
        } catch (const EStudyFileError& e) {
            EXPECT_EQ(e.Key(), c.key) << e.what();
        }
    }
}

TEST(StudyFile, WrittenFileReadsBackToTheSameSettings) {
    StudySettings s = ParseStudyText(kFullStudy, kStudy, Symbols());
    // Values whose shortest decimal form needs all 17 digits, and texts needing escapes.
    s.parameters[0].min = 0.1 + 0.2;
    // The maximum is raised along with the minimum, now 0.30000000000000004, so the pair still
    // satisfies the rule that max lies above min when the text is read back.
    s.parameters[0].max = 1e300;
    s.run.outputStep = 1.0 / 3.0;
    s.run.outputOffset = -4;
    s.run.holdStates = true;
    s.method.design = DesignKind::SobolUnscrambled;
    s.driverFile = "/elsewhere/with \"quotes\" and \\ back/x.drr";
    const fs::path target = "/data/site/studies/copy.toml";
    const std::string text = StudyFileText(s, target);
    // The settings hold resolved paths, so the writer has to work out the way back from the
    // target's folder to get "../" here.
    EXPECT_NE(text.find("parameters = \"../temperate-deciduous.par\""), std::string::npos) << text;
    EXPECT_NE(text.find("file = \"observed.csv\""), std::string::npos) << text;
    EXPECT_EQ(ParseStudyText(text, target, Symbols()), s);

    // Saved elsewhere, the paths lead from the new folder to the same files.
    const StudySettings moved = ParseStudyText(StudyFileText(s, "/tmp/x/study.toml"), "/tmp/x/study.toml", Symbols());
    EXPECT_EQ(moved, s);

    const StudySettings minimal = ParseStudyText(R"([model]
parameters = "a.par"
drivers = "a.drr"
[[parameter]]
symbol = "Womega"
min = 40.0
max = 80.0
[outputs]
variables = ["Cf"]
[method]
kind = "morris"
)", kStudy, Symbols());
    // Tables left out of the study must still be absent after the round trip; an objective or
    // observation file filled in by the writer would make the two settings differ.
    EXPECT_EQ(ParseStudyText(StudyFileText(minimal, kStudy), kStudy, Symbols()), minimal);
}

// A study file kept by the user names only what its method reads; read back, the other
// methods' settings take their defaults, and the chosen method's are kept.
TEST(StudyFile, WrittenWithTheMethodsKeysOnlyItHoldsNoOtherMethodsKeys) {
    // These are the keys of MethodSettings apart from kind. A new key must be added both here and
    // to the calls of keep below, or its handling goes unchecked.
    const std::string_view allKeys[] = {"samples",   "design",          "seed",   "trajectories", "levels",
                                        "algorithm", "max-evaluations", "starts", "chains"};
    for (const MethodNeeds& needs : AllMethodNeeds()) {
        SCOPED_TRACE(std::string(needs.name));
        // The full study has observations, a likelihood objective, outputs and parameters, so the
        // kind can be switched to any method in the loop without the text being refused for
        // lacking a table.
        StudySettings s = ParseStudyText(kFullStudy, kStudy, Symbols());
        s.method = {needs.kind, 64, DesignKind::Random, 9, 7, 6, CalibrationAlgorithm::NelderMead, 333, 3, 5};
        const std::string text = StudyFileText(s, kStudy, MethodKeys::OfMethod);
        // Cutting at [method] keeps the tables before it out of the search, and the newline in
        // front of the key ties the match to the start of a line.
        const std::string method = text.substr(text.find("[method]"));
        for (const std::string_view key : allKeys) {
            EXPECT_EQ(method.find("\n" + std::string(key) + " = ") != std::string::npos, needs.Reads(key)) << key;
        }
        StudySettings expected = s;
        const MethodSettings defaults;
        // The pointer to member is auto because the fields have different types. A field whose key
        // the method doesn't read goes back to its default, which is what the parser gives for a
        // key that was left out.
        const auto keep = [&](std::string_view key, auto member) {
            if (!needs.Reads(key)) expected.method.*member = defaults.*member;
        };
        keep("samples", &MethodSettings::samples);
        keep("design", &MethodSettings::design);
        keep("seed", &MethodSettings::seed);
        keep("trajectories", &MethodSettings::trajectories);
        keep("levels", &MethodSettings::levels);
        keep("algorithm", &MethodSettings::algorithm);
        keep("max-evaluations", &MethodSettings::maxEvaluations);
        keep("starts", &MethodSettings::starts);
        keep("chains", &MethodSettings::chains);
        EXPECT_EQ(ParseStudyText(text, kStudy, Symbols()), expected) << text;
        EXPECT_NE(StudyFileText(s, kStudy), text) << "a results folder's copy keeps every key";
    }
}

TEST(StudyFile, ReadsAndWritesFilesOnDisk) {
    const testing::TempFolder scratch;
    const fs::path folder = scratch.Path();
    const fs::path file = folder / "study.toml";
    testing::WriteText(file.string(), kFullStudy);
    const StudySettings s = ReadStudyFile(file, Symbols());
    // Normalised because reading resolves paths by their text; a temporary folder whose own path
    // held "." or ".." would otherwise compare unequal.
    EXPECT_EQ(s.observationFile, (folder / "observed.csv").lexically_normal());
    const fs::path copy = folder / "copy.toml";
    WriteStudyFile(s, copy);
    // The copy lies in the same folder as the original, and both reads yield resolved paths, so
    // the settings can be compared directly.
    EXPECT_EQ(ReadStudyFile(copy, Symbols()), s);
    // A file that cannot be read raises the same exception type as a bad entry, so a caller needs
    // one handler for both.
    EXPECT_THROW(ReadStudyFile(folder / "missing.toml", Symbols()), EStudyFileError);
}

TEST(ModelSymbols, KnowsTheModelsParametersAndOutputs) {
    const ModelSymbols& s = Symbols();
    // Pins the size of the built-in table, so adding or removing a model parameter requires
    // changing this number too.
    EXPECT_EQ(s.parameters.size(), 112u);
    EXPECT_TRUE(s.IsParameter("Womega"));
    // A name of one kind must not pass as the other: otherwise a study could vary an output, or
    // ask for a parameter as an output.
    EXPECT_FALSE(s.IsParameter("Cf"));
    EXPECT_TRUE(s.IsOutput("Cf"));
    EXPECT_TRUE(s.IsOutput("NepT"));
    EXPECT_FALSE(s.IsOutput("Womega"));
}

}  // namespace
}  // namespace fex::study
