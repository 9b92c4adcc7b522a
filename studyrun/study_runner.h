#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "studyrun/member_runner.h"
#include "studyrun/study_model.h"
#include "studyrun/study_request.h"
#include "study/study_settings.h"

namespace fex::experiment {

struct PreparedStudy {
    StudyRequest request;
    study::StudySettings settings;
    std::unique_ptr<StudyModel> model;
};

// Reads the study file (unless the request holds its settings), the parameter file and
// the observations. Null when one cannot be used: `outcome` then says why (a bad file
// names the file, the line and the key).
std::unique_ptr<PreparedStudy> PrepareStudy(const StudyRequest& request, StudyOutcome& outcome);

// Runs a prepared study through `runner` and writes its results folder into `outcome`.
void RunPreparedStudy(const PreparedStudy& prepared, MemberRunner& runner, StudyOutcome& outcome);

// Both, on this machine's threads.
StudyOutcome RunStudy(const StudyRequest& request);

// The outcome's messages one a line, each after `program` and a colon, as a program
// writes them to its error stream.
std::string MessageLines(const StudyOutcome& outcome, std::string_view program);

}  // namespace fex::experiment
