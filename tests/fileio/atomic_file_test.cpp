#include "fileio/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "file_test_support.h"
#include "fileio/param_file.h"

namespace fex {
namespace {

namespace fs = std::filesystem;
using testing::FilesIn;
using testing::FileSizeLimit;
using testing::ReadAll;
using testing::TempDir;
using testing::WriteAll;

std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EInOutError& e) {
        return e.Message();
    }
    return "no error";
}

TEST(AtomicFile, CreatesAndReplacesKeepingThePermissions) {
    TempDir dir;
    const std::string name = dir.File("drivers.drr");
    WriteTextFileAtomically(name, "first\r\n");
    EXPECT_EQ(ReadAll(name), "first\r\n");
    fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteTextFileAtomically(name, std::string("second\0line\r\n", 13));
    EXPECT_EQ(ReadAll(name), std::string("second\0line\r\n", 13));
    EXPECT_EQ(fs::status(name).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteTextFileAtomically(name, "");
    EXPECT_EQ(ReadAll(name), "");
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(AtomicFile, FailuresLeaveTheOldFileAndNoLeftovers) {
    TempDir dir;
    const std::string name = dir.File("set.par");
    const std::string old = "the user's file\r\n";
    WriteAll(name, old);

    {
        FileSizeLimit limit(8);
        EXPECT_EQ(MessageOf([&] { WriteTextFileAtomically(name, std::string(100000, 'x')); }), "Disk full");
    }
    EXPECT_EQ(ReadAll(name), old);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);

    const std::string folderName = dir.File("a folder");
    fs::create_directory(folderName);
    WriteAll(folderName + "/inside", "kept");
    EXPECT_EQ(MessageOf([&] { WriteTextFileAtomically(folderName, "text"); }), "File access denied");
    EXPECT_EQ(ReadAll(folderName + "/inside"), "kept");
    EXPECT_EQ(FilesIn(dir.Path()), 2u);

    EXPECT_EQ(MessageOf([&] { WriteTextFileAtomically(dir.File("missing/set.par"), "text"); }), "Path not found");
    EXPECT_EQ(FilesIn(dir.Path()), 2u);
}

TEST(AtomicFile, FailedParameterSaveKeepsFileAndChangedFlag) {
    testing::StartModel();
    TempDir dir;
    const std::string name = dir.File("set.par");
    WriteParamFile(name, ModelDef.NumParams, ParamVars, TotalResidual, StateVars, ModelDef.NumStates);
    const std::string old = ReadAll(name);
    StateVars[1].Value = 42;
    ParamsChanged = true;
    {
        FileSizeLimit limit(old.size() / 2);
        EXPECT_EQ(MessageOf([&] {
                      WriteParamFile(name, ModelDef.NumParams, ParamVars, TotalResidual, StateVars, ModelDef.NumStates);
                  }),
                  "Disk full");
    }
    EXPECT_TRUE(ParamsChanged);
    EXPECT_EQ(ReadAll(name), old);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

}  // namespace
}  // namespace fex
