#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <sys/resource.h>
#include <csignal>
#include <string>

#include "equations/model_definitions.h"
#include "model/stypes.h"

namespace fex::testing {

// A fresh folder per test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        path_ = std::filesystem::temp_directory_path() /
                ("fexfileio-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string ReadAll(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteAll(const std::string& fileName, const std::string& text) {
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out << text;
}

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

// A model of one driver, two states and one process behind the two derivative entries,
// small enough to write an output file by hand.
inline void DefineSmallOutputModel() {
    ResetModelData();
    ModelDef.TimeUnit = "days";
    ModelDef.NumDrivers = 1;
    ModelDef.NumStates = 2;
    ModelDef.NumProcesses = 3;
    DriverVars[1] = {"Tair", 1.0, "C", "Tair"};
    StateVars[1] = {"C: foliar", -2.5e-3, "g C m-2", "Cf", false, false};
    StateVars[2] = {"A name much longer than twenty-five", 0.0, "", "X", false, false};
    ProcessVars[1] = {"dCfdt", 99.0, "", "", 0, 0};
    ProcessVars[3] = {"Psn", 1.2345678901234e20, "g C m-2 d-1", "Psn", 0, 0};
}

// The start-up state of the program with the built-in model's definitions.
inline void LoadBuiltInModel() {
    ResetModelData();
    ModelDefinitions();
}

}  // namespace fex::testing
