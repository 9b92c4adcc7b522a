#pragma once

#include <cstddef>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "studyrun/member_source.h"
#include "studyrun/study_facts.h"
#include "studyrun/study_model.h"
#include "study/member_function.h"
#include "study/method_needs.h"
#include "study/study_settings.h"

namespace fex::experiment {

// The files of a results folder a method writes beyond those of every study.
enum class ResultFile { Quantiles, MorrisSensitivity, SobolSensitivity, Trace, CalibratedParameters, Chains, Posterior };

std::string_view ResultFileName(ResultFile file);

// What a method is given to run: the study, its model, the members' source (which
// answers from the record of an earlier run where it can), the results folder and the
// facts of study.json it fills in.
struct MethodRun {
    const study::StudySettings& settings;
    const StudyModel& model;
    MemberSource& members;
    std::filesystem::path folder;
    StudyFacts& facts;
    std::size_t seriesBlockBytes;  // StudyRequest's
    // What the method has to tell when it has ended, a line each (on standard error and
    // in the window's messages).
    std::vector<std::string>& notes;

    std::vector<std::string> OutputVariables() const;
    // Points of the unit cube as the parameters' values, by their distributions.
    study::PointSet Values(const study::PointSet& unit) const;
    // quantiles.csv of the members' series at `times`; nothing when the study names no outputs.
    void WriteOutputQuantiles(const std::vector<study::MemberResult>& members, const std::vector<double>& times) const;
};

// A method whose members have run but whose statistics cannot be formed from those that
// succeeded throws this, saying why; the study then ends with its record kept.
class NoStatistics : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One way of studying the model. Each lives in a file of its own under methods/ and is
// found through the table of method_table.h.
class StudyMethod {
public:
    virtual ~StudyMethod() = default;
    // What it asks of the study file; the study file reader has enforced it.
    virtual const study::MethodNeeds& Needs() const = 0;
    virtual std::span<const ResultFile> ResultFiles() const = 0;
    // Chooses the members, has them run, and writes the results files and facts.
    virtual void Run(const MethodRun& run) const = 0;

    bool Writes(ResultFile file) const;
};

std::vector<std::string> ParameterSymbols(const study::StudySettings& settings);

// The members as the study's algorithms take them: a failed one with its message, the
// others with what `take(outputs, index)` makes of their outputs.
template <typename Take>
std::vector<study::MemberResult> MemberResults(std::vector<MemberOutputs>& outputs, Take take) {
    std::vector<study::MemberResult> results;
    results.reserve(outputs.size());
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        MemberOutputs& o = outputs[i];
        results.push_back(o.Failed() ? study::MemberResult::Failure(std::move(o.error)) : take(o, i));
    }
    return results;
}

}  // namespace fex::experiment
