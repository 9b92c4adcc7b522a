// The heap a study holds at most, counted by replacing the global allocation functions in
// this program of its own.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "studyrun/member_runner.h"
#include "studyrun/study_runner.h"
#include "tests/studyrun/experiment_fixture.h"
#include "tests/support/temp_folder.h"

// The replacements below pair operator new with free on purpose, which the compiler
// cannot tell from a mismatch once they are inlined.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

std::atomic<std::size_t> liveBytes{0};
std::atomic<std::size_t> peakBytes{0};

void Counted(void* p) {
    const std::size_t now = liveBytes += malloc_usable_size(p);
    std::size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

void* operator new(std::size_t bytes) {
    void* p = std::malloc(bytes == 0 ? 1 : bytes);
    if (p == nullptr) throw std::bad_alloc();
    Counted(p);
    return p;
}

void operator delete(void* p) noexcept {
    if (p == nullptr) return;
    liveBytes -= malloc_usable_size(p);
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace fex::testing {
namespace {

namespace fs = std::filesystem;
using namespace fex::experiment;

constexpr std::size_t kTimes = 2000;
constexpr std::size_t kVariables = 3;

// Members with long outputs over time and no model run behind them, so that many of them
// take little time.
class LongSeriesRunner final : public MemberRunner {
public:
    void Run(const study::PointSet& points, const MemberEnded& ended) override {
        for (std::size_t k = 0; k < points.size(); ++k) {
            MemberOutputs o;
            o.objective = std::nan("");
            o.metrics.assign(kVariables, points[k][0]);
            o.times.resize(kTimes);
            o.series.resize(kVariables * kTimes);
            for (std::size_t t = 0; t < kTimes; ++t) o.times[t] = double(t + 1);
            for (std::size_t i = 0; i < o.series.size(); ++i) o.series[i] = points[k][0] * double(i % 97);
            ended(k, std::move(o));
        }
    }
    bool Interrupted() const override { return false; }
    std::string Description() const override { return "1 thread"; }
};

// The most heap the study held beyond what was held before it started.
std::size_t PeakOfEnsemble(ExperimentFolder& f, std::size_t members, bool resume) {
    const std::string name = "e" + std::to_string(members);
    StudyRequest request;
    request.studyFile = f.WriteStudy(name + ".toml",
                                     "[[parameter]]\nsymbol = \"Womega\"\nmin = 40.0\nmax = 80.0\n\n"
                                     "[outputs]\nvariables = [\"Cf\", \"Wr\", \"NepT\"]\n\n"
                                     "[method]\nkind = \"ensemble\"\nsamples = " +
                                         std::to_string(members) + "\n");
    request.resultsFolder = f.Path(name);
    request.resume = resume;
    request.seriesBlockBytes = std::size_t{1} << 20;
    StudyOutcome outcome;
    const auto prepared = PrepareStudy(request, outcome);
    EXPECT_TRUE(prepared);
    if (!prepared) return 0;
    LongSeriesRunner runner;
    const std::size_t before = liveBytes.load();
    peakBytes = before;
    RunPreparedStudy(*prepared, runner, outcome);
    const std::size_t peak = peakBytes.load() - before;
    EXPECT_EQ(outcome.status, StudyStatus::Completed);
    EXPECT_EQ(outcome.members, members);
    EXPECT_EQ(outcome.fromRecord, resume ? members : 0);
    EXPECT_TRUE(fs::exists(fs::path(request.resultsFolder) / "quantiles.csv"));
    return peak;
}

// Each member's outputs over time take 64 kB; four times the members may add their few
// hundred bytes of bookkeeping each, never their series, on a first run or a resume.
TEST(StudyMemory, AnEnsembleHoldsNoMembersSeries) {
    ExperimentFolder f;
    for (const bool resume : {false, true}) {
        SCOPED_TRACE(resume);
        const std::size_t few = PeakOfEnsemble(f, 200, resume);
        const std::size_t many = PeakOfEnsemble(f, 800, resume);
        EXPECT_LT(many, few + (std::size_t{4} << 20)) << few << " bytes at most for 200 members, " << many << " for 800";
    }
}

}  // namespace
}  // namespace fex::testing
