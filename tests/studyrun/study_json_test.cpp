/*
 * Checks how a study's record is stored as JSON. Two sample records go through StudyJsonText,
 * WriteStudyRecord and ReadStudyRecord, and both the exact text and the record read back must
 * match. The later tests start from the smaller sample and alter it, to cover numbers that are not
 * finite, bytes that are not UTF-8 and files that must be refused.
 */
#include "studyrun/study_json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/exceptions.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {
namespace {

namespace fs = std::filesystem;
using namespace experiment;

StudyRecord Calibration() {
    StudyRecord r;
    r.program = "fexexp";
    r.version = "1.2.3";
    // The bytes \xc3\xa9 are one UTF-8 letter and must pass through unchanged, while the quotes
    // and the backslash need escaping.
    r.studyFile = "/home/\xc3\xa9t\xc3\xa9/a \"b\"\\c.toml";
    r.method = "calibrate";
    // The largest 64-bit unsigned number. A reader that went through a double would round it up to
    // 18446744073709551616 and fail the comparison.
    r.seed = 18446744073709551615u;
    r.settings = {100, "lhs", 10, 4, "bobyqa", 30, 2, 8};
    // The ranges cover the ways a number is written: 40 without a point, 80.5 with one, and 1e-07
    // and 2e+300 with exponents.
    r.parameters = {{"Womega", 40, 80.5, "uniform"}, {"\xcf\x83", 1e-07, 2e+300, "log-uniform"}};
    r.inputs = {{"parameter file", "/d/a.par", std::string(64, 'f')}, {"driver file", "/d/a.drr", std::string(64, '0')}};
    r.ranOn = "1 thread";
    r.facts.state = StudyState::Finished;
    r.facts.members = 30;
    r.facts.fromRecord = 4;
    r.facts.calibration = CalibrationFacts{true, 210.55582638996452, 1, {{15, 210.5, "budget\tused"}, {15, -3, "x"}}, 3};
    r.study = std::string("[model]\nname = \"a\\b\"\r\n\b\f\x01\x1f\x7f end");
    return r;
}

// Leaves most fields at their defaults, to show which keys are still written: an empty parameter
// list appears as [], while empty inputs leave no key at all.
StudyRecord Posterior() {
    StudyRecord r;
    r.program = "fexmodel";
    r.method = "mcmc";
    r.facts.state = StudyState::Running;
    r.facts.failed = 2;
    r.facts.sobolBaseRowsUsed = 7;
    // Calibration facts at their defaults come out as "calibrated": false alone, without the best
    // objective, the failed evaluations or the starts.
    r.facts.calibration = CalibrationFacts{};
    r.facts.posterior = PosteriorFacts{12, true, 0.25, 96};
    return r;
}

// The text as the study runner has written it, odd strings and all: whole numbers without
// a point, control characters as \u escapes, other characters as they are.
TEST(StudyJson, ARecordIsWrittenInTheFilesLayoutAndReadsBackTheSame) {
    struct Case {
        StudyRecord record;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Calibration(),
         "{\n"
         "  \"program\": \"fexexp\",\n"
         "  \"version\": \"1.2.3\",\n"
         "  \"study_file\": \"/home/\xc3\xa9t\xc3\xa9/a \\\"b\\\"\\\\c.toml\",\n"
         "  \"method\": \"calibrate\",\n"
         "  \"seed\": 18446744073709551615,\n"
         "  \"settings\": {\"samples\": 100, \"design\": \"lhs\", \"trajectories\": 10, \"levels\": 4, \"algorithm\": "
         "\"bobyqa\", \"max_evaluations\": 30, \"starts\": 2, \"chains\": 8},\n"
         "  \"parameters\": [{\"symbol\": \"Womega\", \"min\": 40, \"max\": 80.5, \"distribution\": \"uniform\"}, "
         "{\"symbol\": \"\xcf\x83\", \"min\": 1e-07, \"max\": 2e+300, \"distribution\": \"log-uniform\"}],\n"
         "  \"inputs\": [{\"what\": \"parameter file\", \"file\": \"/d/a.par\", \"sha256\": \"" + std::string(64, 'f') +
             "\"}, {\"what\": \"driver file\", \"file\": \"/d/a.drr\", \"sha256\": \"" + std::string(64, '0') + "\"}],\n"
         "  \"ran_on\": \"1 thread\",\n"
         "  \"state\": \"finished\",\n"
         "  \"members\": 30,\n"
         "  \"failed_members\": 0,\n"
         "  \"members_from_record\": 4,\n"
         "  \"best_objective\": 210.55582638996452,\n"
         "  \"best_start\": 1,\n"
         "  \"failed_evaluations\": 3,\n"
         "  \"starts\": [{\"evaluations\": 15, \"best_objective\": 210.5, \"outcome\": \"budget\\tused\"}, "
         "{\"evaluations\": 15, \"best_objective\": -3, \"outcome\": \"x\"}],\n"
         "  \"study\": \"[model]\\nname = \\\"a\\\\b\\\"\\r\\n\\u0008\\u000c\\u0001\\u001f\x7f end\"\n"
         "}\n"},
        {Posterior(),
         "{\n"
         "  \"program\": \"fexmodel\",\n"
         "  \"version\": \"\",\n"
         "  \"study_file\": \"\",\n"
         "  \"method\": \"mcmc\",\n"
         "  \"seed\": 0,\n"
         "  \"settings\": {\"samples\": 0, \"design\": \"\", \"trajectories\": 0, \"levels\": 0, \"algorithm\": \"\", "
         "\"max_evaluations\": 0, \"starts\": 0, \"chains\": 0},\n"
         "  \"parameters\": [],\n"
         "  \"ran_on\": \"\",\n"
         "  \"state\": \"running\",\n"
         "  \"members\": 0,\n"
         "  \"failed_members\": 2,\n"
         "  \"members_from_record\": 0,\n"
         "  \"sobol_base_rows_used\": 7,\n"
         "  \"calibrated\": false,\n"
         "  \"generations\": 12,\n"
         "  \"converged\": true,\n"
         "  \"acceptance_rate\": 0.25,\n"
         "  \"posterior_draws\": 96,\n"
         "  \"study\": \"\"\n"
         "}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record.method);
        EXPECT_EQ(StudyJsonText(c.record), c.text);
        TempFolder folder;
        // The writer takes the folder and names the file study.json itself; the reader takes the
        // path of the file.
        WriteStudyRecord(folder.Path(), c.record);
        EXPECT_EQ(ReadText(folder.Path() / "study.json"), c.text);
        // Matching text does not show that the reader takes in each field, so the record read back
        // is compared as well.
        EXPECT_EQ(ReadStudyRecord(folder.Path() / "study.json"), c.record);
    }
}

// JSON has no literal for infinity or NaN, so both become null. The sign of the infinity is lost
// on the way, and the test therefore asks for NaN instead of comparing whole records.
TEST(StudyJson, ANumberThatIsNotFiniteIsWrittenAsNullAndReadsAsNaN) {
    StudyRecord r = Posterior();
    r.parameters = {
        {"a", -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(), "uniform"}};
    TempFolder folder;
    WriteStudyRecord(folder.Path(), r);
    EXPECT_NE(ReadText(folder.Path() / "study.json").find("\"min\": null, \"max\": null"), std::string::npos);
    const StudyRecord back = ReadStudyRecord(folder.Path() / "study.json");
    ASSERT_EQ(back.parameters.size(), 1u);
    EXPECT_TRUE(std::isnan(back.parameters[0].min) && std::isnan(back.parameters[0].max));
}

// File names are bytes; JSON is UTF-8, and a path from a folder named in another encoding
// must still leave a record that JSON readers take.
TEST(StudyJson, BytesThatAreNotUtf8AreWrittenAsReplacementCharacters) {
    StudyRecord r = Posterior();
    // The lone \xe9 gives one replacement character. The three bytes \xed\xa0\x80 would encode a
    // surrogate, which UTF-8 forbids, so each is replaced on its own, and the cut-off \xc3 adds a
    // fourth. The valid \xc3\xa9 between them must survive.
    r.studyFile = "/data/caf\xe9/\xc3\xa9t\xc3\xa9/\xed\xa0\x80\xc3/study.toml";
    r.inputs = {{"parameter file", "/data/caf\xe9/a.par", std::string(64, 'a')}};
    TempFolder folder;
    WriteStudyRecord(folder.Path(), r);
    const std::string text = ReadText(folder.Path() / "study.json");
    // The parser throws on ill-formed UTF-8, so this checks the file without relying on
    // ReadStudyRecord.
    EXPECT_NO_THROW((void)nlohmann::json::parse(text)) << text;
    const StudyRecord back = ReadStudyRecord(folder.Path() / "study.json");
    const std::string fffd = "\xef\xbf\xbd";
    EXPECT_EQ(back.studyFile, "/data/caf" + fffd + "/\xc3\xa9t\xc3\xa9/" + fffd + fffd + fffd + fffd + "/study.toml");
    ASSERT_EQ(back.inputs.size(), 1u);
    EXPECT_EQ(back.inputs[0].file, "/data/caf" + fffd + "/a.par");
}

TEST(StudyJson, AFileThatIsNotAStudysRecordIsRefusedNamingTheFileAndThePlace) {
    const std::string good = StudyJsonText(Posterior());
    struct Case {
        const char* name;
        std::string text;
        std::string message;  // a part of the error after the file's name
    };
    // Changes the first place where the text occurs. If the record's layout no longer holds it,
    // find gives npos and replace throws, so a case cannot go on with an undamaged record.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const std::vector<Case> cases = {
        {"cut off", good.substr(0, good.find("\"state\"")), "parse error at line 10"},
        {"a negative count", replaced("\"failed_members\": 2", "\"failed_members\": -2"),
         "\"failed_members\" is not a count"},
        {"a missing key", replaced("\"ran_on\": \"\",\n", ""), "ran_on"},
        {"a number for a name", replaced("\"method\": \"mcmc\"", "\"method\": 4"), "string"},
        {"a state of no study", replaced("\"state\": \"running\"", "\"state\": \"paused\""),
         "\"state\" is not running, finished, no-statistics, cancelled or interrupted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path file = folder.Path() / "study.json";
        WriteText(file, c.text);
        try {
            ReadStudyRecord(file);
            ADD_FAILURE() << "read without a fault";
        } catch (const Exception& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the start, so the message must
            // begin with the file's name.
            EXPECT_EQ(what.rfind(file.string() + ": ", 0), 0u) << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << what;
        }
    }
}

}  // namespace
}  // namespace fex::testing
