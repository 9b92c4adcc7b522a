/*
 * Checks SHA-256 digests taken from bytes in memory and from files against published vectors, and
 * checks that an unreadable file raises an error naming it.
 */
#include "fileio/file_digest.h"

#include <gtest/gtest.h>

#include <string>

#include "file_test_support.h"
#include "model/exceptions.h"

namespace fex {
namespace {

using testing::TempFolder;
using testing::WriteText;

// The test vectors of the SHA-256 standard, and a file larger than one read block.
TEST(FileDigestTest, MatchesTheStandardsVectors) {
    EXPECT_EQ(Sha256OfBytes("", 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256OfBytes("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes need a second 64-byte block: the padding byte and the 8-byte length bring
    // them to 65.
    const std::string twoBlocks = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
    EXPECT_EQ(Sha256OfBytes(twoBlocks.data(), twoBlocks.size()),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");

    TempFolder folder;
    const std::string million(1000000, 'a');
    WriteText(folder.File("a.txt"), million);
    EXPECT_EQ(Sha256OfFile(folder.File("a.txt")),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    WriteText(folder.File("abc.txt"), "abc");
    EXPECT_EQ(Sha256OfFile(folder.File("abc.txt")), Sha256OfBytes("abc", 3));
}

TEST(FileDigestTest, NamesAFileThatCannotBeRead) {
    TempFolder folder;
    // An endless device has no last block to finish the digest on, so reading it to its end would
    // never return. It has to be refused with the same error as a missing file.
    for (const std::string& name : {folder.File("missing.par"), std::string("/dev/zero")}) {
        try {
            Sha256OfFile(name);
            ADD_FAILURE() << name << " was read";
        } catch (const EInOutError& e) {
            EXPECT_NE(e.Message().find(name), std::string::npos) << e.Message();
        }
    }
}

}  // namespace
}  // namespace fex
