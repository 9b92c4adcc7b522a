#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "studyrun/study_facts.h"

namespace fex::experiment {

// study.json: what a study was, where it ran and what it found, for people and for
// programs that read a results folder. Names of kinds (method, design, algorithm,
// distribution) are the study file's words.

struct StudyJsonParameter {
    std::string symbol;
    double min = 0;
    double max = 0;
    std::string distribution;

    bool operator==(const StudyJsonParameter&) const = default;
};

struct StudyJsonSettings {
    std::size_t samples = 0;
    std::string design;
    std::size_t trajectories = 0;
    std::size_t levels = 0;
    std::string algorithm;
    std::size_t maxEvaluations = 0;
    std::size_t starts = 0;
    std::size_t chains = 0;

    bool operator==(const StudyJsonSettings&) const = default;
};

// An input file of the study as it was when the study began: a resume whose inputs read
// differently would mix members of two studies.
struct StudyInputDigest {
    std::string what;    // "parameter file", "driver file", "observation file"
    std::string file;    // absolute
    std::string sha256;  // 64 lower-case hex digits

    bool operator==(const StudyInputDigest&) const = default;
};

struct StudyRecord {
    std::string program;
    std::string version;
    std::string studyFile;  // absolute
    std::string method;
    std::uint64_t seed = 0;
    StudyJsonSettings settings;
    std::vector<StudyJsonParameter> parameters;
    // Empty in a record written before inputs were recorded.
    std::vector<StudyInputDigest> inputs;
    std::string ranOn;
    StudyFacts facts;
    std::string study;  // the study file's text as the folder's study.toml holds it

    bool operator==(const StudyRecord&) const = default;
};

// The word study.json holds for a state, and the state a word names.
std::string_view StudyStateName(StudyState state);
std::optional<StudyState> StudyStateNamed(std::string_view name);

// Writes folder/study.json whole or not at all. Numbers are written in their shortest
// form that reads back to the same double; one that is not finite is null. JSON is UTF-8,
// so a byte of a text (a path) that is not part of a valid character is written as U+FFFD.
void WriteStudyRecord(const std::filesystem::path& folder, const StudyRecord& record);

// The text WriteStudyRecord writes.
std::string StudyJsonText(const StudyRecord& record);

// Reads a study.json; null numbers read as NaN. Raises Exception naming the file (and the
// place) when it cannot be read or is not a study's record.
StudyRecord ReadStudyRecord(const std::filesystem::path& file);

}  // namespace fex::experiment
