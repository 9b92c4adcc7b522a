/*
 * Gives a test a folder of its own that is removed with the object, and reads and writes whole
 * files byte for byte.
 */
#include "tests/support/temp_folder.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fex::testing {

TempFolder::TempFolder(Use use) {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test programs apart.
    path_ = std::filesystem::temp_directory_path() /
            ("fex-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so an earlier program may have left a folder of this name.
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
    if (use == Use::AsCurrent) {
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
}

TempFolder::~TempFolder() {
    std::error_code ec;
    // The program leaves the folder before it is removed. The error codes keep the destructor from
    // throwing.
    if (!previous_.empty()) std::filesystem::current_path(previous_, ec);
    std::filesystem::remove_all(path_, ec);
}

std::string ReadText(const std::filesystem::path& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteText(const std::filesystem::path& fileName, const std::string& text) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace fex::testing
