#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fileio/file_digest.h"
#include "studyrun/study_json.h"
#include "tests/studyrun/experiment_fixture.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kExamples = fs::path(FEX_SOURCE_DIR) / "examples";

// A two-member ensemble on copies of the example's inputs in `folder`, so that a test may
// change them.
std::string ModelCopiesIn(const fs::path& folder) {
    fs::create_directories(folder);
    for (const char* name : {"temperate-deciduous.par", "temperate-deciduous.drr", "observed.csv"}) {
        fs::copy_file(kExamples / name, folder / name, fs::copy_options::overwrite_existing);
    }
    return "[model]\nparameters = \"temperate-deciduous.par\"\ndrivers = \"temperate-deciduous.drr\"\n"
           "[run]\nstart = 1\nstop = 30\n"
           "[[parameter]]\nsymbol = \"Womega\"\nmin = 40.0\nmax = 80.0\n"
           "[observations]\nfile = \"observed.csv\"\n"
           "[objective]\nkind = \"wss\"\nvariables = [\"NepT\"]\n"
           "[outputs]\nvariables = [\"Cf\"]\n"
           "[method]\nkind = \"ensemble\"\nsamples = 4\n";
}

std::string Changed(const fs::path& file, char last) {
    std::string text = ReadText(file.string());
    text.back() = last;
    WriteText(file.string(), text);
    return text;
}

// A resume runs only the members not on record, from the inputs as they are now; after an
// edit of any input the two halves would be of two studies.
TEST(StudyInputs, AResumeWhoseInputsChangedIsRefusedNamingTheFile) {
    ExperimentFolder f;
    const fs::path data = f.Path("data");
    const std::string study = (data / "study.toml").string();
    WriteText(study, ModelCopiesIn(data));
    const std::string results = f.Path("results");
    const auto first = f.Run({study, "--results", results, "--quiet"});
    ASSERT_EQ(first.status, 0) << first.err;

    const auto record = experiment::ReadStudyRecord(fs::path(results) / "study.json");
    ASSERT_EQ(record.inputs.size(), 3u);
    EXPECT_EQ(record.inputs[0].what, "parameter file");
    EXPECT_EQ(record.inputs[0].file, (data / "temperate-deciduous.par").string());
    EXPECT_EQ(record.inputs[0].sha256, Sha256OfFile((data / "temperate-deciduous.par").string()));
    EXPECT_EQ(record.inputs[1].what, "driver file");
    EXPECT_EQ(record.inputs[2].what, "observation file");

    const auto unchanged = f.Run({study, "--results", results, "--resume", "--quiet"});
    EXPECT_EQ(unchanged.status, 0) << unchanged.err;

    for (const char* name : {"temperate-deciduous.par", "temperate-deciduous.drr", "observed.csv"}) {
        SCOPED_TRACE(name);
        const fs::path input = data / name;
        const std::string original = ReadText(input.string());
        Changed(input, '\n' == original.back() ? ' ' : '\n');
        const std::string members = ReadText(results + "/members.csv");
        const auto o = f.Run({study, "--results", results, "--resume", "--quiet"});
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_NE(o.err.find(input.string() + " has changed since the study began"), std::string::npos) << o.err;
        EXPECT_EQ(ReadText(results + "/members.csv"), members);
        WriteText(input.string(), original);
    }
    EXPECT_EQ(f.Run({study, "--results", results, "--resume", "--quiet"}).status, 0);
}

// Folders written before the inputs were recorded carry on, with a warning, and are
// checked from then on.
TEST(StudyInputs, ARecordWithoutDigestsStillResumesAndRecordsThem) {
    ExperimentFolder f;
    const fs::path data = f.Path("data");
    const std::string study = (data / "study.toml").string();
    WriteText(study, ModelCopiesIn(data));
    const std::string results = f.Path("results");
    ASSERT_EQ(f.Run({study, "--results", results, "--quiet"}).status, 0);
    const fs::path json = fs::path(results) / "study.json";
    auto old = experiment::ReadStudyRecord(json);
    old.inputs.clear();
    experiment::WriteStudyRecord(results, old);
    ASSERT_EQ(ReadText(json.string()).find("\"inputs\""), std::string::npos);

    const auto o = f.Run({study, "--results", results, "--resume"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.err.find("records no digests of the inputs"), std::string::npos) << o.err;
    EXPECT_EQ(experiment::ReadStudyRecord(json).inputs.size(), 3u);

    Changed(data / "temperate-deciduous.par", ' ');
    EXPECT_EQ(f.Run({study, "--results", results, "--resume", "--quiet"}).status, 2);
}

// A pipe would block the open and a device would never end: neither is read, whether it is
// the study file or one of its inputs.
TEST(StudyInputs, OnlyRegularFilesAreRead) {
    ExperimentFolder f;
    const fs::path data = f.Path("data");
    const std::string text = ModelCopiesIn(data);
    const std::string fifo = f.Path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = text;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        const char* name;
        std::string studyFile;  // the study file given to the program
        std::string text;       // what is written there, unless it is the pipe or the device
    };
    const std::vector<Case> cases = {
        {"study file as a pipe", fifo, ""},
        {"study file as a device", "/dev/zero", ""},
        {"observations as a pipe", (data / "pipe_obs.toml").string(), replace("\"observed.csv\"", "\"" + fifo + "\"")},
        {"parameters as a device", (data / "zero_par.toml").string(),
         replace("\"temperate-deciduous.par\"", "\"/dev/zero\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.text.empty()) WriteText(c.studyFile, c.text);
        const auto o = f.Run({c.studyFile, "--results", f.Path("results"), "--quiet"});
        EXPECT_EQ(o.status, 2) << o.err;
        EXPECT_NE(o.err.find("Not a regular file"), std::string::npos) << o.err;
        EXPECT_FALSE(fs::exists(f.Path("results/members.csv")));
    }
}

TEST(StudyInputs, AMissingObservationFileIsNamed) {
    ExperimentFolder f;
    const fs::path data = f.Path("data");
    std::string text = ModelCopiesIn(data);
    text.replace(text.find("observed.csv"), 12, "missing.csv");
    WriteText((data / "study.toml").string(), text);
    const auto o = f.Run({(data / "study.toml").string(), "--results", f.Path("results"), "--quiet"});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("observation file " + (data / "missing.csv").string() + ": File not found"),
              std::string::npos)
        << o.err;
}

// File names are bytes. A study kept beside its inputs in such a folder runs and leaves
// a record that reads back; a results folder from which the inputs' paths cannot be
// written as TOML text is refused before anything is written.
TEST(StudyInputs, InputsInAFolderWhoseNameIsNotUtf8) {
    ExperimentFolder f;
    const fs::path data = f.Path("caf\xe9");
    const std::string study = (data / "study.toml").string();
    WriteText(study, ModelCopiesIn(data));

    const fs::path beside = data / "results";
    const auto o = f.Run({study, "--results", beside.string(), "--quiet"});
    ASSERT_EQ(o.status, 0) << o.err;
    const std::string json = ReadText((beside / "study.json").string());
    EXPECT_NO_THROW((void)nlohmann::json::parse(json)) << json;
    const auto record = experiment::ReadStudyRecord(beside / "study.json");
    EXPECT_NE(record.studyFile.find("caf\xef\xbf\xbd"), std::string::npos) << record.studyFile;
    const auto again = f.Run({(beside / "study.toml").string(), "--results", beside.string(), "--resume", "--quiet"});
    EXPECT_EQ(again.status, 0) << again.err;

    const auto elsewhere = f.Run({study, "--results", f.Path("elsewhere"), "--quiet"});
    EXPECT_EQ(elsewhere.status, 2) << elsewhere.err;
    EXPECT_NE(elsewhere.err.find("model.parameters: the path ../caf\\xE9/temperate-deciduous.par is not valid UTF-8"),
              std::string::npos)
        << elsewhere.err;
    EXPECT_FALSE(fs::exists(f.Path("elsewhere/study.toml")));
}

}  // namespace
}  // namespace fex::testing
