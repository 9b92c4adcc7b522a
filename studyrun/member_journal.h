#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "studyrun/study_model.h"

namespace fex::experiment {

struct JournalEntry {
    std::vector<double> parameters;
    MemberOutputs outputs;
};

// members.csv, a study's record of its members: one line per member that ended, written
// whole and handed to the system as soon as the member ends, so that a study killed at
// any moment leaves every finished member on record. Numbers are written in their
// shortest form that reads back to the same double. Where the method needs the outputs
// over time they go to member_series.bin (binary, one record per member, written before
// the member's line).
class MemberJournal {
public:
    // The columns: member, the parameters by symbol, objective, one per output variable
    // (named <symbol>_<metric>), status, error.
    MemberJournal(const std::filesystem::path& folder, std::vector<std::string> parameters,
                  std::vector<std::string> metricColumns, bool keepsSeries);
    ~MemberJournal();
    MemberJournal(const MemberJournal&) = delete;
    MemberJournal& operator=(const MemberJournal&) = delete;

    // Starts a new record (an existing one is replaced), or reads the one there and
    // carries it on: a partial last line (or series record) is cut off. Raises Exception
    // when the record is of another study (its columns differ) or cannot be read.
    void Start(bool resume);

    // The members on record from an earlier run, by member number (0-based).
    const std::map<std::size_t, JournalEntry>& Recorded() const { return recorded_; }

    void Write(std::size_t member, const std::vector<double>& parameters, const MemberOutputs& outputs);

    // Closes the record and puts its lines in member order (they are written as members
    // end, in any order), so that the finished record does not depend on the threads.
    void Finish();

    std::filesystem::path CsvPath() const { return folder_ / "members.csv"; }

private:
    std::string Header() const;
    void ReadCsv();
    void ReadSeries();

    std::filesystem::path folder_;
    std::vector<std::string> parameters_;
    std::vector<std::string> metrics_;
    bool keepsSeries_;
    std::map<std::size_t, JournalEntry> recorded_;
    std::FILE* csv_ = nullptr;
    std::FILE* series_ = nullptr;
    std::string line_;  // reused for every line
};

// The shortest text that reads back to the same double; empty for NaN.
std::string NumberText(double value);

}  // namespace fex::experiment
