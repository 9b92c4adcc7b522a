#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stop_token>
#include <string>
#include <vector>

#include "study/model_symbols.h"
#include "study/study_file.h"
#include "studyrun/methods/method_table.h"
#include "interruption/run_interruption.h"
#include "studyrun/results_folder_lock.h"
#include "studyrun/study_json.h"
#include "studyrun/study_runner.h"
#include "tests/fileio/file_test_support.h"
#include "tests/studyrun/experiment_fixture.h"
#include "tests/support/study_file_text.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {
namespace {

namespace fs = std::filesystem;

const std::string TwoParameters = R"(
[[parameter]]
symbol = "Womega"
min = 40.0
max = 80.0

[[parameter]]
symbol = "aNf"
min = 1.0
max = 2.0
distribution = "normal"
mean = 1.5
sd = 0.2
)";

std::string Observations() {
    return "\n[observations]\nfile = \"" + (fs::path(FEX_SOURCE_DIR) / "examples" / "observed.csv").string() +
           "\"\n\n[objective]\nkind = \"wss\"\nvariables = [\"NepT\", \"Wr\"]\n";
}

struct MethodCase {
    const char* name;
    std::string body;
    std::vector<std::string> files;  // beside members.csv, study.json and study.toml
};

std::vector<MethodCase> Methods() {
    const std::string outputs = "\n[outputs]\nvariables = [\"Cf\", \"Wr\", \"NepT\"]\nmetric = \"mean\"\n";
    return {
        {"ensemble", TwoParameters + outputs + Observations() + "\n[method]\nkind = \"ensemble\"\nsamples = 12\nseed = 3\n",
         {"quantiles.csv"}},
        {"morris", TwoParameters + outputs + "\n[method]\nkind = \"morris\"\ntrajectories = 3\nlevels = 4\nseed = 2\n",
         {"sensitivity.csv"}},
        {"sobol", TwoParameters + outputs + "\n[method]\nkind = \"sobol\"\nsamples = 4\n", {"sensitivity.csv"}},
        {"calibrate", TwoParameters + Observations() + "\n[method]\nkind = \"calibrate\"\nmax-evaluations = 16\n",
         {"trace.csv", "calibrated.par"}},
        {"mcmc", TwoParameters + Observations() + "\n[outputs]\nvariables = [\"NepT\"]\n" +
                     "\n[method]\nkind = \"mcmc\"\nchains = 3\nmax-evaluations = 18\nseed = 5\n",
         {"chains.csv", "posterior.csv", "quantiles.csv"}},
    };
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// The files of a results folder beyond those of every study.
std::vector<std::string> MethodFiles(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "members.csv" && name != "study.json" && name != "study.toml" && name != "member_series.bin" &&
            name != experiment::kResultsLockName) {
            names.push_back(name);
        }
    }
    return Sorted(names);
}

std::vector<std::string> DeclaredFiles(std::string_view method) {
    std::vector<std::string> names;
    for (const experiment::StudyMethod* m : experiment::StudyMethods()) {
        if (m->Needs().name != method) continue;
        for (const experiment::ResultFile file : m->ResultFiles()) names.emplace_back(experiment::ResultFileName(file));
    }
    return Sorted(names);
}

TEST(Experiment, EveryMethodGivesTheSameFilesOnOneAndTwoThreads) {
    ExperimentFolder f;
    for (const MethodCase& m : Methods()) {
        SCOPED_TRACE(m.name);
        const std::string study = f.WriteStudy(std::string(m.name) + ".toml", m.body);
        const std::string one = f.Path(std::string(m.name) + "_1"), two = f.Path(std::string(m.name) + "_2");
        const auto a = f.Run({study, "--results", one, "--threads", "1"});
        ASSERT_EQ(a.status, 0) << a.err;
        const auto b = f.Run({study, "--results=" + two, "--threads=2", "--quiet"});
        ASSERT_EQ(b.status, 0) << b.err;
        EXPECT_EQ(MethodFiles(one), Sorted(m.files));
        EXPECT_EQ(DeclaredFiles(m.name), Sorted(m.files)) << "the files the method says it writes";
        EXPECT_EQ(FirstDifference(one, two), "");
        const std::string members = ReadText(one + "/members.csv");
        EXPECT_EQ(members.rfind("member,Womega,aNf,objective,", 0), 0u) << members.substr(0, 80);
        EXPECT_EQ(members.find("failed"), std::string::npos);
    }
}

// A study stopped at any moment leaves a record whose last line may be cut off; carried
// on, it ends with the files of a study that was never stopped.
TEST(Experiment, ResumedStudyEqualsUninterruptedOne) {
    ExperimentFolder f;
    for (const MethodCase& m : Methods()) {
        SCOPED_TRACE(m.name);
        const std::string study = f.WriteStudy(std::string(m.name) + ".toml", m.body);
        const std::string whole = f.Path(std::string(m.name) + "_whole"), cut = f.Path(std::string(m.name) + "_cut");
        ASSERT_EQ(f.Run({study, "--results", whole, "--quiet"}).status, 0);
        fs::copy(whole, cut);
        for (const std::string& file : m.files) fs::remove(fs::path(cut) / file);
        CutInLine(cut + "/members.csv", 7);
        const fs::path series = fs::path(cut) / "member_series.bin";
        if (fs::exists(series)) fs::resize_file(series, fs::file_size(series) / 3 + 5);

        const auto resumed = f.Run({study, "--results", cut, "--resume", "--quiet"});
        ASSERT_EQ(resumed.status, 0) << resumed.err;
        EXPECT_EQ(FirstDifference(whole, cut), "");
        const std::string json = ReadText(cut + "/study.json");
        EXPECT_NE(json.find("\"members_from_record\": "), std::string::npos);
        EXPECT_EQ(json.find("\"members_from_record\": 0,"), std::string::npos) << "nothing was taken from the record";
    }
}

TEST(Experiment, ResultsFolderOfAnotherStudyIsRefused) {
    ExperimentFolder f;
    const MethodCase m = Methods()[1];
    const std::string study = f.WriteStudy("a.toml", m.body);
    const std::string results = f.Path("results");
    ASSERT_EQ(f.Run({study, "--results", results, "--quiet"}).status, 0);

    const auto again = f.Run({study, "--results", results});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("--resume"), std::string::npos) << again.err;

    std::string other = m.body;
    other.replace(other.find("seed = 2"), 8, "seed = 9");
    const auto changed = f.Run({f.WriteStudy("b.toml", other), "--results", results, "--resume"});
    EXPECT_EQ(changed.status, 2);
    EXPECT_NE(changed.err.find("another study"), std::string::npos) << changed.err;
}

std::map<std::string, std::string> FolderContents(const fs::path& folder) {
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(folder)) contents[entry.path().filename().string()] = ReadText(entry.path());
    return contents;
}

// Each input sits in the results folder under the name of a result file the study writes,
// reached through a symbolic link to the folder: the study is refused and the folder left
// as it was. The study file is the one input that may be the folder's study.toml, and only
// while it holds what the study writes there.
TEST(Experiment, AResultFileThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
    ExperimentFolder f;
    const fs::path examples = fs::path(FEX_SOURCE_DIR) / "examples";
    const fs::path home = f.Path("home");
    fs::create_directory(home);
    fs::create_directory_symlink(home, f.Path("link"));
    const std::string run = "\n[run]\nstop = 30\n";
    const std::string two = "\n[method]\nkind = \"ensemble\"\nsamples = 2\n";
    const auto model = [&](const fs::path& par) {
        return "[model]\nparameters = \"" + par.string() + "\"\ndrivers = \"" +
               (examples / "temperate-deciduous.drr").string() + "\"\n" + run + TwoParameters;
    };
    const std::string observed = "\n[observations]\nfile = \"" + (home / "quantiles.csv").string() +
                                 "\"\n\n[objective]\nkind = \"wss\"\nvariables = [\"NepT\"]\n";
    struct Case {
        const char* input;
        fs::path file;
        std::string study;  // the study file's text
        std::string named;  // the input, as the message names it
    };
    const std::vector<Case> cases = {
        {"study file", home / "study.toml", "# my own notes\n" + model(examples / "temperate-deciduous.par") +
                           "\n[outputs]\nvariables = [\"Cf\"]\n" + two,
         (home / "study.toml").string()},
        {"parameter file", f.Path("parameter.toml"), model(home / "calibrated.par") + Observations() +
                               "\n[method]\nkind = \"calibrate\"\nmax-evaluations = 4\n",
         (home / "calibrated.par").string()},
        {"observation file", f.Path("observation.toml"), model(examples / "temperate-deciduous.par") + observed +
                                 "\n[outputs]\nvariables = [\"Cf\"]\n" + two,
         (home / "quantiles.csv").string()},
    };
    fs::copy_file(examples / "temperate-deciduous.par", home / "calibrated.par");
    fs::copy_file(examples / "observed.csv", home / "quantiles.csv");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        WriteText(c.file, c.study);
        const auto before = FolderContents(home);
        const auto o = f.Run({c.file.string(), "--results", f.Path("link"), "--quiet"});
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_NE(o.err.find(std::string("is the ") + c.input + " " + c.named), std::string::npos) << o.err;
        EXPECT_EQ(FolderContents(home), before);
    }

    // The results folder's own copy carries its study on.
    const std::string plain = f.WriteStudy("plain.toml", TwoParameters + "\n[outputs]\nvariables = [\"Cf\"]\n" + two, "stop = 30\n");
    ASSERT_EQ(f.Run({plain, "--results", f.Path("r"), "--quiet"}).status, 0);
    const auto carried = f.Run({f.Path("r/study.toml"), "--results", f.Path("r"), "--resume", "--quiet"});
    EXPECT_EQ(carried.status, 0) << carried.err;
}

TEST(Experiment, BadStudyOrCommandLineEndsWithStatusTwoNamingTheCulprit) {
    ExperimentFolder f;
    const std::string ensemble = "\n[outputs]\nvariables = [\"Cf\"]\n\n[method]\nkind = \"ensemble\"\nsamples = 2\n";
    struct Case {
        std::string body;
        std::string named;
    };
    const auto observed = [](const std::string& kind, const std::string& variables) {
        return "\n[observations]\nfile = \"" + (fs::path(FEX_SOURCE_DIR) / "examples" / "observed.csv").string() +
               "\"\n\n[objective]\nkind = \"" + kind + "\"\nvariables = [" + variables + "]\n";
    };
    const std::vector<Case> cases = {
        {TwoParameters + ensemble + "sample = 3\n", "method.sample"},
        {ParameterTable("NoSuchSymbol", "0.0", "1.0") + ensemble, "parameter[1].symbol"},
        {TwoParameters + ensemble + "design = \"grid\"\n", "method.design"},
        // The observations have no column Cs: only the program, not the file's reader, can tell.
        {TwoParameters + observed("wss", "\"NepT\", \"Cs\"") + "\n[method]\nkind = \"calibrate\"\n",
         "objective.variables"},
        {TwoParameters + observed("nse", "\"NepT\"") + "\n[method]\nkind = \"mcmc\"\n", "objective.kind"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Case& c = cases[i];
        const std::string study = f.WriteStudy("bad" + std::to_string(i) + ".toml", c.body);
        const auto o = f.Run({study, "--results", f.Path("r" + std::to_string(i))});
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(c.named), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(f.Path("r" + std::to_string(i)) + "/members.csv"));
    }

    // Files the model cannot run from are named before any member runs.
    const fs::path examples = fs::path(FEX_SOURCE_DIR) / "examples";
    const std::vector<std::pair<std::string, std::string>> missing = {
        {"parameters = \"" + f.Path("none.par") + "\"\ndrivers = \"" + (examples / "temperate-deciduous.drr").string(),
         "parameter file " + f.Path("none.par") + ": File not found"},
        {"parameters = \"" + (examples / "temperate-deciduous.par").string() + "\"\ndrivers = \"" + f.Path("none.drr"),
         f.Path("none.drr")},
    };
    for (const auto& [model, named] : missing) {
        SCOPED_TRACE(named);
        const std::string study = f.Path("missing_file.toml");
        WriteText(study, "[model]\n" + model + "\"\n\n[run]\nstop = 30\n" + TwoParameters + ensemble);
        const auto o = f.Run({study, "--results", f.Path("r_missing")});
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(named), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(f.Path("r_missing") + "/members.csv"));
    }

    const std::string good = f.WriteStudy("good.toml", TwoParameters + ensemble);
    const std::vector<std::pair<std::vector<std::string>, std::string>> usage = {
        {{good}, "--results"},
        {{"--results", f.Path("r")}, "no study file"},
        {{good, "--results", f.Path("r"), "--threads", "0"}, "--threads"},
        {{good, "--results", f.Path("r"), "--fast"}, "--fast"},
        {{good, f.Path("other.toml"), "--results", f.Path("r")}, "one study file"},
        {{f.Path("missing.toml"), "--results", f.Path("r")}, "missing.toml"},
    };
    for (const auto& [args, named] : usage) {
        SCOPED_TRACE(named);
        const auto o = f.Run(args);
        EXPECT_EQ(o.status, 2);
        EXPECT_NE(o.err.find(named), std::string::npos) << o.err;
    }
    const auto help = f.Run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("max-evaluations"), std::string::npos);
    // Exit status 1 is more than failed members: the help names the record's word for a
    // study without statistics, and a resume refused for changed inputs under status 2.
    const std::string exits = help.out.substr(help.out.find("Exit status:"));
    EXPECT_NE(exits.find(std::string(experiment::StudyStateName(experiment::StudyState::NoStatistics))),
              std::string::npos)
        << exits;
    EXPECT_NE(exits.find("resume whose inputs changed"), std::string::npos) << exits;
}

// A foliage carbon density of 0 divides by zero: the Morris design puts parameters on their
// bounds, so some members fail. They are on record with their message, the exit status
// says so, and the elementary effects leave them out.
TEST(Experiment, FailedMembersAreReportedAndLeftOutOfTheStatistics) {
    ExperimentFolder f;
    const std::string study = f.WriteStudy("fail.toml", R"(
[[parameter]]
symbol = "Womega"
min = 40.0
max = 80.0

[[parameter]]
symbol = "mF"
min = 0.0
max = 40.0

[outputs]
variables = ["Cf"]

[method]
kind = "morris"
trajectories = 4
levels = 4
seed = 1
)");
    const auto o = f.Run({study, "--results", f.Path("r")});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("members failed"), std::string::npos) << o.err;
    const std::string members = ReadText(f.Path("r") + "/members.csv");
    EXPECT_NE(members.find(",0,,,failed,Floating point division by zero"), std::string::npos) << members;
    const std::string sensitivity = ReadText(f.Path("r") + "/sensitivity.csv");
    EXPECT_EQ(sensitivity.find(",4\n"), std::string::npos) << "every effect counted:\n" << sensitivity;
}

// A foliage carbon density next to zero overflows in the first days: every member fails.
// The study still ends in order, with its record, exit status 1 and the reason, also when
// carried on from that record.
TEST(Experiment, StudyWhoseMembersAllFailEndsSayingWhyWithItsRecordKept) {
    ExperimentFolder f;
    const std::string parameters = R"(
[[parameter]]
symbol = "mF"
min = 0.0
max = 1e-300

[[parameter]]
symbol = "aNf"
min = 1.0
max = 2.0

[outputs]
variables = ["Cf"]
)";
    struct Case {
        const char* method;
        std::string settings;
        std::string reason;
        const char* resultsFile;
    };
    const Case cases[] = {
        {"sobol", "samples = 4", "no Sobol indices: 0 base rows have all their 4 members run", "sensitivity.csv"},
        {"morris", "trajectories = 3", "no Morris indices: no step of any trajectory", "sensitivity.csv"},
        {"ensemble", "samples = 4", "no quantiles: not one member ran to the end", "quantiles.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        experiment::StudyRequest request;
        request.studyFile = f.WriteStudy(std::string(c.method) + ".toml", parameters + "\n[method]\nkind = \"" +
                                                                          c.method + "\"\n" + c.settings + "\n",
                                         "start = 1\nstop = 30\n");
        request.resultsFolder = f.Path(c.method);
        request.threads = 2;
        for (bool resume : {false, true}) {
            request.resume = resume;
            const auto outcome = experiment::RunStudy(request);
            EXPECT_EQ(outcome.status, experiment::StudyStatus::MembersFailed) << resume;
            EXPECT_EQ(outcome.failed, outcome.members);
            EXPECT_EQ(outcome.fromRecord, resume ? outcome.members : 0u);
            ASSERT_EQ(outcome.messages.size(), 1u);
            EXPECT_NE(outcome.messages.front().text.find(c.reason), std::string::npos) << outcome.messages.front().text;
            EXPECT_FALSE(fs::exists(fs::path(request.resultsFolder) / c.resultsFile));
            const std::string json = ReadText(outcome.studyJson.string());
            EXPECT_NE(json.find("\"state\": \"no-statistics\""), std::string::npos) << json;
            EXPECT_NE(json.find("\"failed_members\": " + std::to_string(outcome.members)), std::string::npos) << json;
            const std::string members = ReadText(outcome.membersFile.string());
            EXPECT_EQ(static_cast<std::size_t>(std::count(members.begin(), members.end(), '\n')), outcome.members + 1);
        }
    }
}

// A calibration stands on its finite objectives: one that found none fails without a
// calibrated.par; one that found a best with failures on the way succeeds and counts them.
TEST(Experiment, CalibrationFailsOnlyWithoutAFiniteObjective) {
    ExperimentFolder f;
    std::string observed = ReadText(fs::path(FEX_SOURCE_DIR) / "examples" / "observed.csv");
    const std::size_t row = observed.find('\n') + 1;
    const std::size_t cf = observed.find(',', row) + 1;
    observed.replace(cf, observed.find(',', cf) - cf, "1e308");
    std::ofstream(f.Path("huge.csv")) << observed;
    const std::string huge = "\n[observations]\nfile = \"" + f.Path("huge.csv") +
                             "\"\n\n[objective]\nkind = \"wss\"\nvariables = [\"Cf\", \"NepT\"]\n";
    // A log-uniform foliage carbon density down to 1e-300: the lower decades of the range
    // overflow or stop the integrator, the upper ones run.
    const std::string tinyFoliage = R"(
[[parameter]]
symbol = "Womega"
min = 40.0
max = 80.0

[[parameter]]
symbol = "mF"
min = 1e-300
max = 60.0
distribution = "log-uniform"
)";
    const std::string method = "\n[method]\nkind = \"calibrate\"\nmax-evaluations = 30\nstarts = 2\n";
    experiment::StudyRequest request;
    request.studyFile = f.WriteStudy("huge.toml", TwoParameters + huge + method);
    request.resultsFolder = f.Path("huge");
    request.threads = 2;
    const auto none = experiment::RunStudy(request);
    EXPECT_EQ(none.status, experiment::StudyStatus::MembersFailed);
    ASSERT_EQ(none.messages.size(), 1u);
    EXPECT_EQ(none.messages.front().text.rfind("no calibration: not one of the 30 evaluations", 0), 0u)
        << none.messages.front().text;
    EXPECT_NE(ReadText(none.studyJson).find("\"state\": \"no-statistics\""), std::string::npos);
    EXPECT_FALSE(fs::exists(f.Path("huge") + "/calibrated.par"));
    EXPECT_NE(ReadText(none.studyJson).find("\"calibrated\": false"), std::string::npos);
    EXPECT_NE(ReadText(f.Path("huge") + "/trace.csv").find(",the objective is not finite\n"), std::string::npos);

    request.studyFile = f.WriteStudy("tiny.toml", tinyFoliage + Observations() + method);
    request.resultsFolder = f.Path("tiny");
    const auto some = experiment::RunStudy(request);
    EXPECT_EQ(some.status, experiment::StudyStatus::Completed);
    ASSERT_GT(some.failed, 0u);
    EXPECT_LT(some.failed, some.members);
    ASSERT_EQ(some.messages.size(), 1u);
    EXPECT_EQ(some.messages.front().text.rfind(std::to_string(some.failed) + " evaluations failed", 0), 0u)
        << some.messages.front().text;
    EXPECT_TRUE(fs::exists(f.Path("tiny") + "/calibrated.par"));
    EXPECT_NE(ReadText(some.studyJson).find("\"failed_evaluations\": " + std::to_string(some.failed)), std::string::npos);
    const auto byCommandLine = f.Run({request.studyFile, "--results", f.Path("tiny_cli")});
    EXPECT_EQ(byCommandLine.status, 0);
    EXPECT_NE(byCommandLine.err.find("evaluations failed"), std::string::npos) << byCommandLine.err;
}

// The README sends users to these files; each must be a study the program can start.
TEST(Experiment, EveryExampleStudyIsReadyToRun) {
    const fs::path examples = fs::path(FEX_SOURCE_DIR) / "examples";
    for (const char* method : {"ensemble", "morris", "sobol", "calibrate", "mcmc"}) {
        SCOPED_TRACE(method);
        experiment::StudyRequest request;
        request.studyFile = (examples / (std::string(method) + "_study.toml")).string();
        request.resultsFolder = "unused";
        experiment::StudyOutcome outcome;
        const auto prepared = experiment::PrepareStudy(request, outcome);
        ASSERT_NE(prepared, nullptr) << experiment::MessageLines(outcome, "fexexp");
        EXPECT_TRUE(outcome.messages.empty()) << experiment::MessageLines(outcome, "fexexp");
        EXPECT_EQ(study::MethodKindName(prepared->settings.method.kind), method);
    }
}

// A study stopped on the way by a window's Cancel or by SIGINT says so in study.json and
// counts the members it kept, as members.csv holds them.
TEST(Experiment, AStoppedStudyRecordsWhyAndTheMembersItKept) {
    ExperimentFolder f;
    const std::string file = f.WriteStudy(
        "stopped.toml", TwoParameters + "\n[outputs]\nvariables = [\"Cf\"]\n\n[method]\nkind = \"ensemble\"\nsamples = 16\n");
    struct Case {
        const char* name;
        bool signal;
        experiment::StudyState state;
    };
    for (const Case c : {Case{"cancel", false, experiment::StudyState::Cancelled},
                         Case{"sigint", true, experiment::StudyState::Interrupted}}) {
        SCOPED_TRACE(c.name);
        std::stop_source stop;
        experiment::StudyRequest request;
        request.studyFile = file;
        request.resultsFolder = f.Path(c.name);
        request.threads = 1;
        request.stop = stop.get_token();
        bool stopped = false;
        request.observer.progress = [&](const experiment::StudyProgress& p) {
            if (p.done < 2 || stopped) return;
            stopped = true;
            if (c.signal) {
                std::raise(SIGINT);
            } else {
                stop.request_stop();
            }
        };
        if (c.signal) InstallInterruptionHandlers();
        const auto outcome = experiment::RunStudy(request);
        if (c.signal) {
            ClearInterruption();
            std::signal(SIGINT, SIG_DFL);
            std::signal(SIGTERM, SIG_DFL);
        }
        EXPECT_EQ(outcome.status, experiment::StudyStatus::Interrupted);
        EXPECT_EQ(outcome.signal, c.signal ? SIGINT : 0);
        const std::string members = ReadText(outcome.membersFile);
        const auto kept = static_cast<std::size_t>(std::count(members.begin(), members.end(), '\n')) - 1;
        EXPECT_GE(kept, 2u);
        EXPECT_LT(kept, 16u);
        const experiment::StudyRecord record = experiment::ReadStudyRecord(outcome.studyJson);
        EXPECT_EQ(record.facts.state, c.state);
        EXPECT_EQ(record.facts.members, kept);
        EXPECT_EQ(record.facts.fromRecord, 0u);
    }
}

// The experiment window's way in: settings already read, failures and messages handed
// back as values, and a stop that leaves a record the next request carries on.
TEST(Experiment, TypedRequestReportsFailuresAndStopsOnRequest) {
    ExperimentFolder f;
    const std::string file = f.WriteStudy("fail.toml", R"(
[[parameter]]
symbol = "Womega"
min = 40.0
max = 80.0

[[parameter]]
symbol = "mF"
min = 0.0
max = 40.0

[outputs]
variables = ["Cf"]

[method]
kind = "morris"
trajectories = 4
levels = 4
seed = 1
)");
    experiment::StudyRequest request;
    request.studyFile = file;
    request.settings = study::ReadStudyFile(file, study::BuiltInModelSymbols());
    request.resultsFolder = f.Path("typed");
    request.program = "test";
    std::size_t told = 0;
    request.observer.memberFailed = [&told](std::size_t, const std::string&) { ++told; };
    const auto outcome = experiment::RunStudy(request);
    EXPECT_EQ(outcome.status, experiment::StudyStatus::MembersFailed);
    ASSERT_FALSE(outcome.failures.empty());
    EXPECT_EQ(outcome.failures.size(), told);
    EXPECT_EQ(outcome.failures.size(), outcome.failed);
    EXPECT_EQ(outcome.failures.front().error.rfind("Floating point division by zero", 0), 0u)
        << outcome.failures.front().error;
    ASSERT_EQ(outcome.messages.size(), 1u);
    EXPECT_EQ(outcome.messages.front().text.rfind(std::to_string(outcome.failed) + " of " +
                                                      std::to_string(outcome.members) + " members failed",
                                                  0),
              0u)
        << outcome.messages.front().text;
    const auto byCommandLine = f.Run({file, "--results", f.Path("command_line")});
    EXPECT_EQ(byCommandLine.status, 1);
    EXPECT_EQ(FirstDifference(f.Path("typed"), f.Path("command_line")), "");
    EXPECT_NE(ReadText(outcome.studyJson.string()).find("\"program\": \"test\""), std::string::npos);

    std::stop_source stop;
    stop.request_stop();
    request.resultsFolder = f.Path("stopped");
    request.stop = stop.get_token();
    const auto stopped = experiment::RunStudy(request);
    EXPECT_EQ(stopped.status, experiment::StudyStatus::Interrupted);
    EXPECT_EQ(stopped.signal, 0);
    EXPECT_TRUE(fs::exists(stopped.membersFile));
    request.stop = {};
    request.resume = true;
    EXPECT_EQ(experiment::RunStudy(request).status, experiment::StudyStatus::MembersFailed);
    EXPECT_EQ(FirstDifference(f.Path("typed"), f.Path("stopped")), "");
}

// A disk that fills while the members run ends the study with a message naming the file
// that could not be written, not with an exception on a member's thread; what was
// written stays a record that --resume carries on to the files of an unbroken run. Weekly
// outputs fill the write buffer (the failure shows when it is flushed), daily ones do not
// fit in it (the failure shows in the write itself).
TEST(Experiment, AFullDiskEndsTheStudyNamingTheFileAndKeepsTheRecord) {
    ExperimentFolder f;
    for (const char* step : {"7", "1"}) {
        SCOPED_TRACE(std::string("output-step ") + step);
        const std::string file = f.WriteStudy(
            "full.toml",
            TwoParameters + "\n[outputs]\nvariables = [\"Cf\", \"Wr\"]\n\n[method]\nkind = \"ensemble\"\nsamples = 24\n",
            std::string("start = 1\nstop = 365\nreset-states = 365\noutput-step = ") + step + "\n");
        const std::string whole = f.Path(std::string("whole") + step), cut = f.Path(std::string("full") + step);
        ASSERT_EQ(f.Run({file, "--results", whole, "--threads", "2"}).status, 0);
        ExperimentOutcome full;
        {
            // Room for about a quarter of the members' series.
            FileSizeLimit limit(fs::file_size(fs::path(whole) / "member_series.bin") / 4);
            full = f.Run({file, "--results", cut, "--threads", "2"});
        }
        EXPECT_EQ(full.status, 1) << full.err;
        EXPECT_NE(full.err.find("cannot write " + (fs::path(cut) / "member_series.bin").string()), std::string::npos)
            << full.err;
        EXPECT_FALSE(fs::exists(fs::path(cut) / "quantiles.csv"));
        const auto resumed = f.Run({file, "--results", cut, "--threads", "2", "--resume"});
        EXPECT_EQ(resumed.status, 0) << resumed.err;
        EXPECT_EQ(FirstDifference(whole, cut), "");
    }
}

// While one study writes a results folder, another (fresh or carried on, from the command
// line or a window) is refused naming the folder, and nothing of the folder is touched.
TEST(Experiment, AResultsFolderInUseByAnotherStudyIsRefused) {
    ExperimentFolder f;
    const std::string file = f.WriteStudy(
        "locked.toml", TwoParameters + "\n[outputs]\nvariables = [\"Cf\"]\n\n[method]\nkind = \"ensemble\"\nsamples = 4\n");
    const std::string folder = f.Path("locked");
    ASSERT_EQ(f.Run({file, "--results", folder}).status, 0);
    const std::string members = ReadText(fs::path(folder) / "members.csv");
    {
        const experiment::ResultsFolderLock other(folder);
        for (const bool resume : {false, true}) {
            SCOPED_TRACE(resume ? "--resume" : "fresh");
            std::vector<std::string> args{file, "--results", folder};
            if (resume) args.push_back("--resume");
            const auto refused = f.Run(args);
            EXPECT_EQ(refused.status, 2);
            EXPECT_EQ(refused.err, "fexexp: " + experiment::FolderInUseMessage(folder) + "\n");
        }
        experiment::StudyRequest request;
        request.studyFile = file;
        request.resultsFolder = folder;
        request.resume = true;
        const auto byWindow = experiment::RunStudy(request);
        EXPECT_EQ(byWindow.status, experiment::StudyStatus::Unusable);
        EXPECT_EQ(experiment::MessageLines(byWindow, "w"), "w: " + experiment::FolderInUseMessage(folder) + "\n");
        EXPECT_EQ(ReadText(fs::path(folder) / "members.csv"), members);
    }
    EXPECT_EQ(f.Run({file, "--results", folder, "--resume"}).status, 0);
}

}  // namespace
}  // namespace fex::testing

namespace fex::testing {
namespace {

// Daily totals in a study's objective: the example's own daily precipitation, observed as
// PptT_daily, is the day's change of the cumulative precipitation over two years with the
// annual reset, whatever the parameters, so every member's objective is zero.
TEST(Experiment, DailyTotalsInTheObjectiveMeetTheDaysChangeAcrossTheReset) {
    ExperimentFolder f;
    std::ifstream drivers(fs::path(FEX_SOURCE_DIR) / "examples" / "temperate-deciduous.drr");
    std::string line;
    std::getline(drivers, line);
    std::getline(drivers, line);
    std::string observed = "time,PptT_daily\n";
    for (int day = 1; day <= 730 && std::getline(drivers, line); ++day) {
        std::istringstream fields(line);
        std::string time, co2, tmax, tmin, ts, ppt;
        fields >> time >> co2 >> tmax >> tmin >> ts >> ppt;
        observed += std::to_string(day) + "," + ppt + "\n";
    }
    std::ofstream(f.Path("daily.csv")) << observed;
    const std::string study = TwoParameters + "\n[observations]\nfile = \"" + f.Path("daily.csv") +
                              "\"\n\n[objective]\nkind = \"wss\"\nvariables = [\"PptT_daily\"]\n" +
                              "\n[outputs]\nvariables = [\"Cf\"]\n\n[method]\nkind = \"ensemble\"\nsamples = 4\nseed = 3\n";
    experiment::StudyRequest request;
    request.studyFile = f.WriteStudy("daily.toml", study, "start = 1\nstop = 730\nreset-states = 365\n");
    request.resultsFolder = f.Path("daily");
    request.threads = 2;
    const auto outcome = experiment::RunStudy(request);
    ASSERT_EQ(outcome.status, experiment::StudyStatus::Completed)
        << (outcome.messages.empty() ? std::string() : outcome.messages.front().text);
    std::istringstream members(ReadText(outcome.membersFile.string()));
    std::getline(members, line);
    std::vector<std::string> header;
    for (std::istringstream h(line); std::getline(h, line, ',');) header.push_back(line);
    const auto column = static_cast<std::size_t>(std::find(header.begin(), header.end(), "objective") - header.begin());
    ASSERT_LT(column, header.size());
    int rows = 0;
    while (std::getline(members, line)) {
        std::vector<std::string> fields;
        for (std::istringstream r(line); std::getline(r, line, ',');) fields.push_back(line);
        ASSERT_GT(fields.size(), column);
        EXPECT_LT(std::stod(fields[column]), 1e-12) << "member " << rows;
        ++rows;
    }
    EXPECT_EQ(rows, 4);
}

}  // namespace
}  // namespace fex::testing
