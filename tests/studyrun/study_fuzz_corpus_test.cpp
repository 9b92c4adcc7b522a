#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "fuzz/study_exercises.h"

namespace fex {
namespace {

// The study's readers take their fuzz corpora again, as the file readers do theirs: none
// of the inputs that once reached new code may crash or throw a foreign exception.
TEST(StudyFuzzCorpus, EveryStudyReaderTakesItsCorpus) {
    const std::filesystem::path corpus = std::filesystem::path(FEX_SOURCE_DIR) / "fuzz" / "corpus";
    const std::map<std::string, std::function<void(const std::string&)>> readers = {
        {"study", fuzzing::ExerciseStudyFileReader},
        {"journal", fuzzing::ExerciseMemberJournal},
        {"results", fuzzing::ExerciseResultsFolder},
    };
    for (const auto& [reader, exercise] : readers) {
        const auto folder = corpus / reader;
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        int inputs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            SCOPED_TRACE(entry.path().string());
            EXPECT_NO_THROW(exercise(entry.path().string()));
            ++inputs;
        }
        EXPECT_GT(inputs, 0) << reader;
    }
}

}  // namespace
}  // namespace fex
