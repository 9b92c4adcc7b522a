#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/resource.h>
#include <csignal>
#include <string>

#include "model/stypes.h"
#include "tests/support/simulation_test.h"
#include "tests/support/temp_folder.h"

namespace fex::testing {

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
inline void DefineSmallOutputModel(ModelData& model) {
    model = ModelData{};
    model.ModelDef.TimeUnit = "days";
    model.ModelDef.NumDrivers = 1;
    model.ModelDef.NumStates = 2;
    model.ModelDef.NumProcesses = 3;
    model.DriverVars[1] = {"Tair", 1.0, "C", "Tair"};
    model.StateVars[1] = {"C: foliar", -2.5e-3, "g C m-2", "Cf", false, false};
    model.StateVars[2] = {"A name much longer than twenty-five", 0.0, "", "X", false, false};
    model.ProcessVars[1] = {"dCfdt", 99.0, "", "", 0, 0};
    model.ProcessVars[3] = {"Psn", 1.2345678901234e20, "g C m-2 d-1", "Psn", 0, 0};
}

}  // namespace fex::testing
