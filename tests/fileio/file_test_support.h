#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/resource.h>
#include <csignal>
#include <string>

#include "tests/support/model_test.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {

using TempDir = TempFolder;

inline std::string ReadAll(const std::string& fileName) { return ReadText(fileName); }
inline void WriteAll(const std::string& fileName, const std::string& text) { WriteText(fileName, text); }

// Makes every write beyond `bytes` fail as on a full disk, for this process and as long
// as the object lives. Root passes permission checks, but not this limit.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit old_{};
    void (*oldHandler_)(int) = nullptr;
};

inline std::size_t FilesIn(const std::filesystem::path& folder) {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

}  // namespace fex::testing
