#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "studyrun/member_series_file.h"
#include "studyrun/result_columns.h"
#include "studyrun/result_rows.h"
#include "studyrun/results_folder.h"
#include "studyrun/study_model.h"

namespace fex::experiment {

struct JournalEntry {
    std::vector<double> parameters;
    MemberOutputs outputs;
};

// members.csv, a study's record of its members: one line per member that ended, written
// whole and handed to the system as soon as the member ends, so that a study killed at
// any moment leaves every finished member on record. Its columns are kMembersFile's.
// Where the method needs the outputs over time they go to member_series.bin (one record
// per member, written before the member's line).
class MemberJournal {
public:
    // The parameters' symbols and the output variables' columns (named <symbol>_<metric>)
    // name the column blocks of members.csv.
    MemberJournal(const std::filesystem::path& folder, std::vector<std::string> parameters,
                  std::vector<std::string> metricColumns, bool keepsSeries);
    ~MemberJournal();
    MemberJournal(const MemberJournal&) = delete;
    MemberJournal& operator=(const MemberJournal&) = delete;

    // Starts a new record (an existing one is replaced), or reads the one there and
    // carries it on: a partial last line (or series record) is cut off. Raises Exception
    // when the record is of another study (its columns differ) or cannot be read.
    void Start(bool resume);

    // The members on record from an earlier run, by member number (0-based). Their
    // outputs over time stay in member_series.bin: LoadSeries reads a member's.
    const std::map<std::size_t, JournalEntry>& Recorded() const { return recorded_; }
    // False when the record keeps no outputs over time of `member`.
    bool LoadSeries(std::size_t member, MemberOutputs& outputs) const;

    void Write(std::size_t member, const std::vector<double>& parameters, const MemberOutputs& outputs);

    // Closes the record and puts its lines in member order (they are written as members
    // end, in any order), so that the finished record does not depend on the threads.
    void Finish();

    std::filesystem::path CsvPath() const { return folder_ / std::string(kMembersFile.name); }
    std::filesystem::path SeriesPath() const { return folder_ / std::string(kMemberSeriesName); }

private:
    void ReadCsv();
    void ReadSeries();
    void StartSeries();

    std::filesystem::path folder_;
    StudyColumns columns_;
    bool keepsSeries_;
    std::map<std::size_t, JournalEntry> recorded_;
    std::map<std::size_t, SeriesRecord> series_index_;  // of the members in recorded_
    mutable std::unique_ptr<MemberSeriesReader> reader_;
    std::FILE* csv_ = nullptr;
    std::FILE* series_ = nullptr;
    MemberRow row_;     // reused for every member
    std::string line_;  // reused for every line
};

}  // namespace fex::experiment
