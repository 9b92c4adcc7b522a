/*
 * Checks that saving a text either replaces the whole file or leaves the old one as it was, with
 * no temporary file left beside it. Each test saves into its own temporary folder, then compares
 * the content and counts the folder's entries, since a leftover would show up only in the count.
 * Failures are provoked by a file size limit, a folder or pipe in the way, a missing folder and a
 * loop of links, and are recognised by the message of the error raised. The parameter file writer
 * is put through the same disk-full case.
 */
#include "fileio/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "file_test_support.h"
#include "fileio/param_file.h"

namespace fex {
namespace {

using testing::ReadText;
using testing::TempFolder;
using testing::WriteText;

namespace fs = std::filesystem;
using testing::FilesIn;
using testing::FileSizeLimit;

// Turns the outcome into text that one EXPECT_EQ can compare, success included. Only EInOutError
// is caught; another exception type escapes and fails the test.
std::string MessageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EInOutError& e) {
        return e.Message();
    }
    return "no error";
}

TEST(AtomicFile, CreatesAndReplacesKeepingThePermissions) {
    TempFolder dir;
    const std::string name = dir.File("drivers.drr");
    WriteTextFileAtomically(name, "first\r\n");
    EXPECT_EQ(ReadText(name), "first\r\n");
    // These differ from a new file's usual permissions, so a replacement that did not copy them
    // would be noticed.
    fs::permissions(name, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The length is given because the text holds a zero character: 6 + 1 + 4 + 2 = 13. Built from
    // the bare literal, the string would end after "second".
    WriteTextFileAtomically(name, std::string("second\0line\r\n", 13));
    EXPECT_EQ(ReadText(name), std::string("second\0line\r\n", 13));
    EXPECT_EQ(fs::status(name).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteTextFileAtomically(name, "");
    EXPECT_EQ(ReadText(name), "");
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(AtomicFile, FailuresLeaveTheOldFileAndNoLeftovers) {
    TempFolder dir;
    const std::string name = dir.File("set.par");
    const std::string old = "the user's file\r\n";
    WriteText(name, old);

    {
        // With room for 8 bytes of 100000, the write fails part of the way through. The limit is
        // confined to this block so that it does not affect the steps after it.
        FileSizeLimit limit(8);
        EXPECT_EQ(MessageOf([&] { WriteTextFileAtomically(name, std::string(100000, 'x')); }), "Disk full");
    }
    EXPECT_EQ(ReadText(name), old);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);

    // A folder holding the target's name must be refused, not replaced. The count of 2 below is
    // set.par and this folder.
    const std::string folderName = dir.File("a folder");
    fs::create_directory(folderName);
    WriteText(folderName + "/inside", "kept");
    EXPECT_EQ(MessageOf([&] { WriteTextFileAtomically(folderName, "text"); }), "File access denied");
    EXPECT_EQ(ReadText(folderName + "/inside"), "kept");
    EXPECT_EQ(FilesIn(dir.Path()), 2u);

    // A missing parent folder is reported and not created.
    EXPECT_EQ(MessageOf([&] { WriteTextFileAtomically(dir.File("missing/set.par"), "text"); }), "Path not found");
    EXPECT_EQ(FilesIn(dir.Path()), 2u);
}

using AtomicParameterFile = testing::SimulationTest;

TEST_F(AtomicParameterFile, FailedSaveKeepsTheFile) {
    TempFolder dir;
    const std::string name = dir.File("set.par");
    WriteParamFile(model.ModelDef, name, model.ModelDef.NumParams, model.ParamVars, model.TotalResidual,
                   model.StateVars, model.ModelDef.NumStates);
    const std::string old = ReadText(name);
    // Makes the new text differ from the old, so that a save that went through would be seen in
    // the comparison below.
    model.StateVars[1].Value = 42;
    {
        // Half the old size is too little for the new text, yet lets the writing begin.
        FileSizeLimit limit(old.size() / 2);
        EXPECT_EQ(MessageOf([&] {
                      WriteParamFile(model.ModelDef, name, model.ModelDef.NumParams, model.ParamVars,
                                     model.TotalResidual, model.StateVars, model.ModelDef.NumStates);
                  }),
                  "Disk full");
    }
    EXPECT_EQ(ReadText(name), old);
    EXPECT_EQ(FilesIn(dir.Path()), 1u);
}

TEST(AtomicFile, SavesThroughSymbolicLinksKeepingTheLinks) {
    TempFolder dir;
    fs::create_directory(dir.File("store"));
    const std::string target = dir.File("store/forest.par");
    struct Case {
        const char* what;
        std::string link;
        std::string pointsTo;  // as the link is written
    };
    // The relative link has to be resolved from the folder it lies in, not from the working
    // directory. The last case takes two steps, chain.par to abs.par to the target.
    const Case cases[] = {
        {"absolute link", dir.File("abs.par"), target},
        {"relative link from another folder", dir.File("rel.par"), "store/forest.par"},
        {"link to a link", dir.File("chain.par"), dir.File("abs.par")},
    };
    for (const Case& c : cases) fs::create_symlink(c.pointsTo, c.link);
    int n = 0;
    for (const Case& c : cases) {
        WriteText(target, "old");
        // A different text per case, so a save that did nothing cannot pass on the result of the
        // one before.
        const std::string text = "saved through " + std::to_string(++n);
        WriteTextFileAtomically(c.link, text);
        EXPECT_TRUE(fs::is_symlink(c.link)) << c.what;
        EXPECT_EQ(fs::read_symlink(c.link), c.pointsTo) << c.what;
        EXPECT_EQ(ReadText(target), text) << c.what;
        EXPECT_EQ(FilesIn(dir.File("store")), 1u) << c.what << ": the temporary file is made beside the target";
    }
    // The store folder and the three links.
    EXPECT_EQ(FilesIn(dir.Path()), 4u);

    // A link whose target does not exist yet: the save creates the target and keeps the link.
    fs::create_symlink("store/new.par", dir.File("dangling.par"));
    WriteTextFileAtomically(dir.File("dangling.par"), "new");
    EXPECT_TRUE(fs::is_symlink(dir.File("dangling.par")));
    EXPECT_EQ(ReadText(dir.File("store/new.par")), "new");

    // Two links that point at each other never reach a file, so following them has to end in an
    // error.
    fs::create_symlink("loop-b", dir.File("loop-a"));
    fs::create_symlink("loop-a", dir.File("loop-b"));
    EXPECT_EQ(MessageOf([&] { WriteTextFileAtomically(dir.File("loop-a"), "text"); }), "File access denied");
}

TEST(AtomicFile, KeepsTheOwnerAndRefusesFilesThatAreNotRegular) {
    TempFolder dir;
    const std::string name = dir.File("set.par");
    WriteText(name, "old");
    // Giving a file to another owner normally needs root rights, so the owner is checked only
    // where this call succeeded.
    const bool mayChown = ::chown(name.c_str(), 4321, 4322) == 0;
    WriteTextFileAtomically(name, "new");
    struct stat status {};
    ASSERT_EQ(::stat(name.c_str(), &status), 0);
    if (mayChown) {
        EXPECT_EQ(status.st_uid, 4321u);
        EXPECT_EQ(status.st_gid, 4322u);
    }
    EXPECT_EQ(ReadText(name), "new");

    const std::string fifo = dir.File("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Only the start of the message is compared. A plain open for writing would block here, as the
    // pipe has no reader.
    EXPECT_EQ(MessageOf([&] { WriteTextFileAtomically(fifo, "text"); }).rfind("Not a regular file", 0), 0u);
    struct stat pipeStatus {};
    ASSERT_EQ(::lstat(fifo.c_str(), &pipeStatus), 0);
    EXPECT_TRUE(S_ISFIFO(pipeStatus.st_mode));
    // A character device is accepted, but it must be written to and not replaced: with root
    // rights, a rename over it would leave an ordinary file in its place.
    EXPECT_NO_THROW(WriteTextFileAtomically("/dev/null", "thrown away"));
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));
}

}  // namespace
}  // namespace fex
