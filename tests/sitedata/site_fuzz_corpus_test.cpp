#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "fuzz/site_reader_exercises.h"

namespace fex::site {
namespace {

// Every input kept in the site readers' fuzz corpus goes through its reader and the
// conversions again: none may crash or throw anything but the project's own errors.
TEST(SiteFuzzCorpus, EveryReaderTakesItsCorpus) {
    const std::filesystem::path corpus = std::filesystem::path(FEX_SOURCE_DIR) / "fuzz" / "corpus";
    const std::map<std::string, SourceKind> readers = {
        {"daymet", SourceKind::Daymet}, {"fluxnet", SourceKind::Fluxnet}, {"cf", SourceKind::CfNetcdf}};
    for (const auto& [reader, kind] : readers) {
        const auto folder = corpus / reader;
        ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            SCOPED_TRACE(entry.path().string());
            EXPECT_NO_THROW(fuzzing::ExerciseSiteReader(kind, entry.path().string()));
        }
    }
}

}  // namespace
}  // namespace fex::site
