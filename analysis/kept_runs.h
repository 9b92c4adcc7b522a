#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fileio/output_table.h"

namespace fex {

// A run's rows kept for comparison with later runs. The rows are shared with whoever read
// them, never copied: reading the file again makes new rows and leaves these alone.
struct KeptRun {
    std::string fileName;
    std::string runTime;  // when the file was last written, "YYYY-MM-DD HH:MM:SS" local time
    std::shared_ptr<const ShownOutputTable> rows;

    // The file's name without its folder, then the time: "forest.out, 2026-12-15 10:31:02".
    std::string Label() const;
};

// Up to ten kept runs, oldest first.
class KeptRuns {
public:
    static constexpr std::size_t Capacity = 10;

    // False, keeping nothing, when ten runs are kept already.
    bool Keep(KeptRun run);
    void Remove(std::size_t index);
    void Clear() { runs_.clear(); }
    bool Full() const { return runs_.size() >= Capacity; }
    std::size_t Count() const { return runs_.size(); }
    const KeptRun& operator[](std::size_t index) const { return runs_[index]; }
    std::span<const KeptRun> Runs() const { return runs_; }

private:
    std::vector<KeptRun> runs_;
};

// The file's last write time as KeptRun::runTime writes it; empty when it cannot be read.
std::string FileWriteTime(const std::string& fileName);

// A run's value minus a kept run's, at the rows of the run that fall within the kept
// run's span of times; the kept run is read as a line through its rows, so runs with
// other output intervals still compare. `rows` are the run's rows that were used.
struct RunDifference {
    std::vector<std::size_t> rows;
    std::vector<double> times;
    std::vector<double> values;
};

// Raises Exception when the kept run's times do not increase from row to row.
RunDifference DifferenceFromKept(std::span<const double> times, std::span<const double> values,
                                 std::span<const double> keptTimes, std::span<const double> keptValues);

}  // namespace fex
