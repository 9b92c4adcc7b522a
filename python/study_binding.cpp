/*
 * Gives Python the function run_study, which fills a StudyRequest from its arguments, runs the
 * study without the GIL and reports the outcome. An unusable study becomes a StudyError, while the
 * other outcomes come back as a dict, so a caller has to look at its status to notice failed
 * members.
 */
#include <pybind11/stl.h>

#include <string>

#include "python/bindings.h"
#include "python/error_kinds.h"
#include "studyrun/study_runner.h"

namespace fex::python {

namespace {

// os.fspath returns a str unchanged and asks a path-like object for its path; other types raise
// TypeError.
std::string PathText(const py::handle& path) {
    const py::module_ os = py::module_::import("os");
    return py::str(os.attr("fspath")(path)).cast<std::string>();
}

const char* StatusName(experiment::StudyStatus status) {
    switch (status) {
        case experiment::StudyStatus::Completed: return "completed";
        case experiment::StudyStatus::MembersFailed: return "members failed";
        case experiment::StudyStatus::Stopped: return "stopped";
        case experiment::StudyStatus::Unusable: return "unusable";
        case experiment::StudyStatus::Interrupted: return "interrupted";
    }
    // Reached for a value outside the enumerators; the switch has no default.
    return "unusable";
}

const char* RunStudyDoc = R"(Runs the study file into the results folder on `threads` threads, as fexexp does.

Returns a dict: status ("completed", "members failed", "stopped"), members, failed,
from_record, results (the folder), messages. A study, model or folder that cannot be used
raises StudyError with fexexp's messages; Ctrl-C stops the members after their current
step (the folder keeps those that ended, for resume=True) and raises KeyboardInterrupt.)";

}  // namespace

void BindStudy(py::module_& module) {
    module.def(
        "run_study",
        [](const py::object& study, const py::object& results, unsigned threads, bool resume,
           const std::string& variant) {
            // Tested before the paths are converted, so that the choice between two builds below
            // can treat everything but "full" as "b".
            if (variant != "full" && variant != "b") throw py::value_error("variant is \"full\" or \"b\"");
            experiment::StudyRequest request;
            request.studyFile = PathText(study);
            request.resultsFolder = PathText(results);
            request.threads = threads;
            request.resume = resume;
            request.variant = variant == "full" ? BuildVariant::Full : BuildVariant::WithoutPsTemperatureFactor;
            request.program = "fexmodel (Python)";
            experiment::StudyOutcome outcome;
            // The stop token exists once the call has begun, so it is put into the request here.
            // Request and outcome are plain C++ objects captured by reference and outlive the
            // call.
            RunReleasingGil([&](std::stop_token token) {
                request.stop = token;
                outcome = experiment::RunStudy(request);
            });
            if (outcome.status == experiment::StudyStatus::Unusable) {
                // The exception class is a Python object held at run time, so the error is set
                // through the C API, and error_already_set then carries it through the C++ frames
                // to pybind11.
                PyErr_SetString(Errors().study.ptr(), experiment::MessageLines(outcome, "run_study").c_str());
                throw py::error_already_set();
            }
            // Python objects are built from here on, after the run has ended and the GIL is held
            // again.
            py::list messages;
            for (const experiment::StudyMessage& m : outcome.messages) messages.append(m.text);
            py::dict result;
            result["status"] = StatusName(outcome.status);
            result["members"] = outcome.members;
            result["failed"] = outcome.failed;
            result["from_record"] = outcome.fromRecord;
            result["results"] = outcome.resultsFolder.string();
            result["messages"] = messages;
            return result;
        },
        py::arg("study"), py::arg("results"), py::arg("threads") = 0u, py::arg("resume") = false,
        py::arg("variant") = "full", RunStudyDoc);
}

}  // namespace fex::python
