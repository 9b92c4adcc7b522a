/*
 * Holds a short list of earlier runs and subtracts one from another run. The difference reuses the
 * pairing of the fit statistics, with the kept run in the place of the simulation, and then traces
 * each pair back to its row.
 */
#include "analysis/kept_runs.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "analysis/fit_statistics.h"

namespace fex {

std::string KeptRun::Label() const {
    std::string label = std::filesystem::path(fileName).filename().string();
    if (!runTime.empty()) label += ", " + runTime;
    return label;
}

bool KeptRuns::Keep(KeptRun run) {
    // A refused run is dropped with the parameter, so a caller that moved it in no longer has it.
    if (Full()) return false;
    runs_.push_back(std::move(run));
    return true;
}

void KeptRuns::Remove(std::size_t index) {
    // An index past the end does nothing; after a removal, later runs move down by one.
    if (index < runs_.size()) runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::string FileWriteTime(const std::string& fileName) {
    std::error_code ec;
    // The error code makes an unreadable file give empty text rather than an exception.
    const auto written = std::filesystem::last_write_time(fileName, ec);
    if (ec) return {};
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    std::tm local{};
    if (localtime_r(&seconds, &local) == nullptr) return {};
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, length);
}

RunDifference DifferenceFromKept(std::span<const double> times, std::span<const double> values,
                                 std::span<const double> keptTimes, std::span<const double> keptValues) {
    // The run's rows stand where observations stand in a fit: each is paired with the kept
    // run's value at its time.
    const FitPairs pairs = PairWithSimulation(keptTimes, keptValues, times, values);
    RunDifference difference;
    difference.rows.reserve(pairs.Count());
    difference.times = pairs.times;
    difference.values.reserve(pairs.Count());
    // Pairs keep the order of the run's rows, so one forward scan recovers the indexes. For run
    // rows at 0, 1, 2 and a kept run from 1 to 5, row 0 is passed over and the result is rows 1
    // and 2.
    std::size_t row = 0;
    for (std::size_t i = 0; i < pairs.Count(); ++i) {
        while (row < times.size() && !(times[row] == pairs.times[i] && values[row] == pairs.observed[i])) ++row;
        difference.rows.push_back(row++);
        difference.values.push_back(pairs.observed[i] - pairs.simulated[i]);
    }
    return difference;
}

}  // namespace fex
