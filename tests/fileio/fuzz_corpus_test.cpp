#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <map>
#include <string>

#include "file_test_support.h"
#include "fuzz/reader_exercises.h"

namespace fex {
namespace {

// Every input kept in the fuzz corpus goes through its reader again: they are the
// inputs that once reached new code, and none may crash or throw a foreign exception.
TEST(FuzzCorpus, EveryReaderTakesItsCorpus) {
    const std::filesystem::path corpus = std::filesystem::path(FEX_SOURCE_DIR) / "fuzz" / "corpus";
    const std::map<std::string, std::function<void(Simulation&, const std::string&)>> readers = {
        {"param", fuzzing::ExerciseParamReader},
        {"driver", fuzzing::ExerciseDriverReader},
        {"output", fuzzing::ExerciseOutputReader},
        {"observation", fuzzing::ExerciseObservationReader},
    };
    for (const auto& [reader, exercise] : readers) {
        const auto sim = std::make_unique<Simulation>();
        StartUp(*sim);
        const auto folder = corpus / reader;
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        int inputs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            SCOPED_TRACE(entry.path().string());
            EXPECT_NO_THROW(exercise(*sim, entry.path().string()));
            ++inputs;
        }
        EXPECT_GT(inputs, 0) << reader;
    }
}

}  // namespace
}  // namespace fex
