/*
 * Tests the estimate of a study's memory and disk needs and the refusal built on it. Oversized
 * studies go through the whole program by way of the fixture's Run, SizeRefusal is given made-up
 * figures, and EstimateStudySize is held against the bytes that finished runs leave in their
 * results folders.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "study/model_symbols.h"
#include "study/study_file.h"
#include "studyrun/study_model.h"
#include "studyrun/study_size.h"
#include "tests/studyrun/experiment_fixture.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {
namespace {

namespace fs = std::filesystem;
using namespace fex::experiment;

const std::string kParameters =
    "[[parameter]]\nsymbol = \"Womega\"\nmin = 40.0\nmax = 80.0\n\n"
    "[[parameter]]\nsymbol = \"aNf\"\nmin = 1.0\nmax = 2.0\n";

// Starts with an empty line because it is appended to other tables, and names the observed file by
// its path in the source tree, so the study file can lie in any folder.
std::string Observations() {
    return "\n[observations]\nfile = \"" + (fs::path(FEX_SOURCE_DIR) / "examples" / "observed.csv").string() +
           "\"\n\n[objective]\nkind = \"loglik\"\nvariables = [\"NepT\"]\n";
}

// The iterator does not descend, so bytes in a subfolder would be missing from the sum.
double FolderBytes(const fs::path& folder) {
    double bytes = 0;
    for (const auto& e : fs::directory_iterator(folder)) bytes += static_cast<double>(e.file_size());
    return bytes;
}

// Absurd sizes are refused at once, before the design is made or the folder written.
TEST(StudySize, AStudyBeyondTheMachinesMemoryIsRefusedBeforeAnythingIsWritten) {
    ExperimentFolder f;
    const std::string outputs = "\n[outputs]\nvariables = [\"Cf\"]\n";
    const std::string methods[] = {"kind = \"morris\"\ntrajectories = 2000000000\n", "kind = \"ensemble\"\nsamples = 1000000000\n",
                                   "kind = \"sobol\"\nsamples = 1000000000\n"};
    for (const std::string& method : methods) {
        SCOPED_TRACE(method);
        // The cases share one study file name and one results folder, so a folder left by an
        // earlier case would fail the later ones too.
        const std::string study = f.WriteStudy("big.toml", kParameters + outputs + "\n[method]\n" + method);
        const auto run = f.Run({study, "--results", f.Path("big"), "--quiet"});
        EXPECT_EQ(run.status, 2) << run.err;
        EXPECT_NE(run.err.find("of memory, and the machine has"), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(f.Path("big")));
    }
}

TEST(StudySize, RefusesWhatExceedsTheRoomNamingBothFigures) {
    // One million members needing 3 GB of memory and 40 GB of disk. Room for 4 and 50 GB gives no
    // message; cutting the memory to 2 GB or the disk to 39 GB brings up the matching one.
    const StudySize need{1e6, 3e9, 40e9};
    EXPECT_EQ(SizeRefusal(need, {4e9, 50e9}, "r"), "");
    const std::string memory = SizeRefusal(need, {2e9, 50e9}, "r");
    EXPECT_NE(memory.find("1000000 members need about 3.0 GB of memory, and the machine has 2.0 GB"), std::string::npos)
        << memory;
    const std::string disk = SizeRefusal(need, {4e9, 39e9}, "r");
    EXPECT_NE(disk.find("about 40 GB in r, where 39 GB is free"), std::string::npos) << disk;
    EXPECT_EQ(ByteText(999), "999 B");
    // 1.25 lies exactly between two figures of one decimal and must come out as 1.2, not 1.3.
    // Units go by powers of 1000.
    EXPECT_EQ(ByteText(1.25e6), "1.2 MB");
}

// The disk estimate holds what the study writes, without being far above it, for a study
// that keeps the members' outputs over time and one that keeps only their figures.
TEST(StudySize, TheDiskEstimateBoundsWhatAStudyWrites) {
    ExperimentFolder f;
    const std::string outputs = "\n[outputs]\nvariables = [\"Cf\", \"Wr\", \"NepT\"]\n";
    const struct {
        const char* name;
        std::string method;
    } cases[] = {{"ensemble", "kind = \"ensemble\"\nsamples = 40\n"},
                 {"morris", "kind = \"morris\"\ntrajectories = 10\n"},
                 {"mcmc", "kind = \"mcmc\"\nchains = 4\nmax-evaluations = 80\n"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string study = f.WriteStudy(std::string(c.name) + ".toml",
                                               kParameters + outputs + Observations() + "\n[method]\n" + c.method,
                                               "start = 1\nstop = 730\nreset-states = 365\n");
        const auto run = f.Run({study, "--results", f.Path(c.name), "--quiet", "--threads", "2"});
        ASSERT_EQ(run.status, 0) << run.err;
        std::vector<std::string> warnings;
        const StudyModel model(study::ReadStudyFile(study, study::BuiltInModelSymbols()), BuildVariant::Full, warnings);
        const StudySize size = EstimateStudySize(model, 2, 64 << 20);
        const double written = FolderBytes(f.Path(c.name));
        EXPECT_GE(size.diskBytes, written);
        // The fixed 2 MB leave room for small studies: a folder of 100 kB allows an estimate of up
        // to 2.3 MB, one of 10 MB up to 32 MB.
        EXPECT_LT(size.diskBytes, 3 * written + 2e6);
        EXPECT_GT(size.memoryBytes, 0);
    }
}

}  // namespace
}  // namespace fex::testing
