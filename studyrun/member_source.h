#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "model/exceptions.h"
#include "studyrun/member_journal.h"
#include "studyrun/member_runner.h"
#include "studyrun/progress_line.h"
#include "studyrun/study_model.h"

namespace fex::experiment {

// The record of an earlier run no longer matches the points the method asks for: a
// different seed, settings or program.
class EReplayMismatch : public Exception {
public:
    using Exception::Exception;
};

// The study was stopped by a signal; what ended is on record.
class StudyInterrupted : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Members in the order a method asks for them, numbered from 0: those on record from an
// earlier run of the study are answered from the record (their parameter values must be
// the same to the bit, or the record belongs to another path: EReplayMismatch), the
// others run and go on record as they end. The methods ask for the same points in the
// same order when given the same seed and the same answers, so a study carried on from
// its record ends as one that was never stopped.
class MemberSource {
public:
    // Where the members' outputs over time are wanted: in the outputs Evaluate returns,
    // or only in member_series.bin, so that a method that reads them from there keeps no
    // member's series in memory.
    enum class SeriesKept { InMemory, OnFile };

    MemberSource(MemberRunner& runner, MemberJournal& journal, ProgressLine& progress)
        : runner_(runner), journal_(journal), progress_(progress) {}

    std::vector<MemberOutputs> Evaluate(const study::PointSet& points, SeriesKept kept = SeriesKept::InMemory);

    // The file the journal writes the members' outputs over time to, each member's as it ends.
    std::filesystem::path SeriesFile() const { return journal_.SeriesPath(); }

    // The number of members the study will have at most, for the progress line.
    void ExpectTotal(std::size_t total) { total_ = total; }
    std::size_t Members() const { return next_; }
    std::size_t Failed() const { return failed_; }
    std::size_t Replayed() const { return replayed_; }
    // Members on record: those answered from it and those that ended in this run.
    std::size_t OnRecord() const { return replayed_ + ranNow_; }

private:
    MemberRunner& runner_;
    MemberJournal& journal_;
    ProgressLine& progress_;
    std::size_t next_ = 0;
    std::size_t total_ = 0;
    std::size_t failed_ = 0;
    std::size_t replayed_ = 0;
    std::size_t ranNow_ = 0;
};

}  // namespace fex::experiment
