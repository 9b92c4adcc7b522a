#include "studyrun/study_runner.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "studyrun/member_journal.h"
#include "studyrun/member_source.h"
#include "studyrun/methods/method_table.h"
#include "studyrun/progress_line.h"
#include "studyrun/study_facts.h"
#include "interruption/run_interruption.h"
#include "fileio/atomic_file.h"
#include "study/dream_zs.h"
#include "study/study_file.h"

#ifndef FEX_VERSION
#define FEX_VERSION "unknown"
#endif

namespace fex::experiment {

namespace fs = std::filesystem;

namespace {

std::string JsonString(std::string_view text) {
    std::string s = "\"";
    for (const char c : text) {
        switch (c) {
            case '"': s += "\\\""; break;
            case '\\': s += "\\\\"; break;
            case '\n': s += "\\n"; break;
            case '\t': s += "\\t"; break;
            case '\r': s += "\\r"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    char code[8];
                    std::snprintf(code, sizeof code, "\\u%04x", c);
                    s += code;
                } else {
                    s += c;
                }
        }
    }
    return s + '"';
}

std::string JsonNumber(double v) {
    const std::string text = NumberText(v);
    return text.empty() || text == "inf" || text == "-inf" ? "null" : text;
}

std::vector<std::string> MetricColumns(const study::StudySettings& s) {
    std::vector<std::string> columns;
    if (!s.outputs) return columns;
    for (const auto& v : s.outputs->variables) columns.push_back(v + "_" + std::string(OutputMetricName(s.outputs->metric)));
    return columns;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteStudyJson(const fs::path& folder, const PreparedStudy& p, const MemberRunner& runner, const StudyFacts& o) {
    const study::StudySettings& s = p.settings;
    const study::MethodSettings& m = s.method;
    std::string j = "{\n";
    j += "  \"program\": " + JsonString(p.request.program) + ",\n";
    j += "  \"version\": " + JsonString(FEX_VERSION) + ",\n";
    j += "  \"study_file\": " + JsonString(fs::absolute(p.request.studyFile).string()) + ",\n";
    j += "  \"method\": " + JsonString(MethodKindName(m.kind)) + ",\n";
    j += "  \"seed\": " + std::to_string(m.seed) + ",\n";
    j += "  \"settings\": {\"samples\": " + std::to_string(m.samples) + ", \"design\": " +
         JsonString(DesignKindName(m.design)) + ", \"trajectories\": " + std::to_string(m.trajectories) +
         ", \"levels\": " + std::to_string(m.levels) + ", \"algorithm\": " +
         JsonString(CalibrationAlgorithmName(m.algorithm)) + ", \"max_evaluations\": " +
         std::to_string(m.maxEvaluations) + ", \"starts\": " + std::to_string(m.starts) +
         ", \"chains\": " + std::to_string(m.chains) + "},\n";
    j += "  \"parameters\": [";
    for (std::size_t i = 0; i < s.parameters.size(); ++i) {
        const auto& q = s.parameters[i];
        j += std::string(i ? ", " : "") + "{\"symbol\": " + JsonString(q.symbol) + ", \"min\": " + JsonNumber(q.min) +
             ", \"max\": " + JsonNumber(q.max) + ", \"distribution\": " + JsonString(DistributionName(q.distribution)) +
             "}";
    }
    j += "],\n";
    j += "  \"ran_on\": " + JsonString(runner.Description()) + ",\n";
    j += "  \"state\": " + JsonString(o.state) + ",\n";
    j += "  \"members\": " + std::to_string(o.members) + ",\n";
    j += "  \"failed_members\": " + std::to_string(o.failed) + ",\n";
    j += "  \"members_from_record\": " + std::to_string(o.fromRecord);
    if (o.sobolBaseRowsUsed) j += ",\n  \"sobol_base_rows_used\": " + std::to_string(*o.sobolBaseRowsUsed);
    if (const auto& c = o.calibration; c && !c->calibrated) {
        j += ",\n  \"calibrated\": false";
    } else if (c) {
        j += ",\n  \"best_objective\": " + JsonNumber(c->bestObjective);
        j += ",\n  \"best_start\": " + std::to_string(c->bestStart);
        std::string starts = "[";
        for (std::size_t k = 0; k < c->starts.size(); ++k) {
            const auto& st = c->starts[k];
            starts += std::string(k ? ", " : "") + "{\"evaluations\": " + std::to_string(st.evaluations) +
                      ", \"best_objective\": " + JsonNumber(st.bestObjective) + ", \"outcome\": " +
                      JsonString(st.outcome) + "}";
        }
        j += ",\n  \"starts\": " + starts + "]";
    }
    if (const auto& d = o.posterior) {
        j += ",\n  \"generations\": " + std::to_string(d->generations);
        j += ",\n  \"converged\": " + std::string(d->converged ? "true" : "false");
        j += ",\n  \"acceptance_rate\": " + JsonNumber(d->acceptanceRate);
        j += ",\n  \"posterior_draws\": " + std::to_string(d->posteriorDraws);
    }
    j += ",\n  \"study\": " + JsonString(study::StudyFileText(s, folder / "study.toml")) + "\n}\n";
    WriteTextFileAtomically((folder / "study.json").string(), j);
}

void Tell(const StudyObserver& observer, StudyOutcome& outcome, std::string text, bool warning = false) {
    StudyMessage message{std::move(text), warning};
    if (observer.message) observer.message(message);
    outcome.messages.push_back(std::move(message));
}

bool Refused(const StudyObserver& observer, StudyOutcome& outcome, std::string text) {
    outcome.status = StudyStatus::Unusable;
    Tell(observer, outcome, std::move(text));
    return false;
}

// The results folder made, and the study's copy in it, unless it holds another study's
// results or this study's without a request to carry them on.
bool OpenFolder(const PreparedStudy& p, StudyOutcome& outcome) {
    const StudyRequest& r = p.request;
    const fs::path& folder = outcome.resultsFolder;
    const fs::path studyCopy = folder / "study.toml";
    try {
        fs::create_directories(folder);
        const std::string text = study::StudyFileText(p.settings, studyCopy);
        if (r.resume && fs::exists(studyCopy)) {
            if (ReadText(studyCopy) != text) {
                return Refused(r.observer, outcome,
                               folder.string() + " holds the results of another study (its study.toml differs from " +
                                   r.studyFile + "): name another folder");
            }
        } else if (!r.resume && fs::exists(outcome.membersFile)) {
            return Refused(r.observer, outcome,
                           folder.string() +
                               " already holds a study's results: add --resume to carry it on, or name another folder");
        }
        WriteTextFileAtomically(studyCopy.string(), text);
    } catch (const std::exception& e) {
        return Refused(r.observer, outcome, folder.string() + ": " + e.what());
    }
    return true;
}

}  // namespace

std::unique_ptr<PreparedStudy> PrepareStudy(const StudyRequest& request, StudyOutcome& outcome) {
    outcome = {};
    outcome.resultsFolder = request.resultsFolder;
    outcome.membersFile = outcome.resultsFolder / "members.csv";
    outcome.studyJson = outcome.resultsFolder / "study.json";
    auto prepared = std::make_unique<PreparedStudy>();
    prepared->request = request;
    const std::string& file = request.studyFile;
    try {
        prepared->settings = request.settings ? *request.settings
                                              : study::ReadStudyFile(file, study::BuiltInModelSymbols());
    } catch (const std::exception& e) {
        Refused(request.observer, outcome, e.what());
        return nullptr;
    }
    std::vector<std::string> warnings;
    try {
        prepared->model = std::make_unique<StudyModel>(prepared->settings, request.variant, warnings);
    } catch (const std::exception& e) {
        Refused(request.observer, outcome, file + ": " + e.what());
        return nullptr;
    }
    for (auto& w : warnings) Tell(request.observer, outcome, std::move(w), true);
    return prepared;
}

void RunPreparedStudy(const PreparedStudy& p, MemberRunner& runner, StudyOutcome& outcome) {
    const StudyRequest& r = p.request;
    const fs::path& folder = outcome.resultsFolder;
    if (!OpenFolder(p, outcome)) return;

    const auto fail = [&](StudyStatus status, std::string text) {
        outcome.status = status;
        Tell(r.observer, outcome, std::move(text));
    };
    MemberJournal journal(folder, ParameterSymbols(p.settings), MetricColumns(p.settings), p.model->KeepsSeries());
    StudyFacts facts;
    try {
        journal.Start(r.resume);
        WriteStudyJson(folder, p, runner, facts);
    } catch (const std::exception& e) {
        return fail(StudyStatus::Unusable, e.what());
    }

    StudyObserver observer = r.observer;
    observer.memberFailed = [&outcome, &r](std::size_t member, const std::string& error) {
        outcome.failures.push_back({member, error});
        if (r.observer.memberFailed) r.observer.memberFailed(member, error);
    };
    ProgressLine progress(r.progressLine, std::move(observer));
    MemberSource source(runner, journal, progress);
    try {
        MethodFor(p.settings.method.kind).Run(MethodRun{p.settings, *p.model, source, folder, facts});
    } catch (const StudyInterrupted&) {
        progress.End();
        outcome.signal = PendingInterruption();
        const int signal = outcome.signal;
        return fail(StudyStatus::Interrupted,
                    "interrupted" + (signal ? std::string(" by ") + InterruptionName(signal) : std::string()) + "; " +
                        outcome.membersFile.string() + " holds the " + std::to_string(source.OnRecord()) +
                        " members that ended: add --resume to carry on");
    } catch (const EReplayMismatch& e) {
        progress.End();
        return fail(StudyStatus::Unusable, e.what());
    } catch (const std::exception& e) {
        progress.End();
        return fail(StudyStatus::Stopped, e.what());
    }
    progress.End();

    facts.state = "finished";
    try {
        journal.Finish();
    } catch (const std::exception& e) {
        return fail(StudyStatus::Stopped, e.what());
    }
    outcome.members = facts.members = source.Members();
    outcome.failed = facts.failed = source.Failed();
    outcome.fromRecord = facts.fromRecord = source.Replayed();
    try {
        WriteStudyJson(folder, p, runner, facts);
    } catch (const std::exception& e) {
        return fail(StudyStatus::Stopped, e.what());
    }
    if (outcome.failed != 0) {
        return fail(StudyStatus::MembersFailed,
                    std::to_string(outcome.failed) + " of " + std::to_string(outcome.members) +
                        " members failed (status and message in " + outcome.membersFile.string() +
                        "); the statistics leave them out");
    }
    outcome.status = StudyStatus::Completed;
    if (facts.posterior && !facts.posterior->converged) {
        std::ostringstream text;
        text << "the chains have not converged (an R-hat above " << study::kConvergedRHat
             << ", or fewer than " << study::DreamSettings{}.minGenerations
             << " generations); give the study more max-evaluations before trusting the posterior";
        Tell(r.observer, outcome, text.str());
    }
}

StudyOutcome RunStudy(const StudyRequest& request) {
    StudyOutcome outcome;
    try {
        const auto prepared = PrepareStudy(request, outcome);
        if (!prepared) return outcome;
        LocalMemberRunner runner(*prepared->model, request.threads, request.stop);
        RunPreparedStudy(*prepared, runner, outcome);
    } catch (const std::exception& e) {
        outcome.status = StudyStatus::Unusable;
        Tell(request.observer, outcome, e.what());
    }
    return outcome;
}

std::string MessageLines(const StudyOutcome& outcome, std::string_view program) {
    std::string lines;
    for (const StudyMessage& m : outcome.messages) lines += std::string(program) + ": " + m.text + '\n';
    return lines;
}

}  // namespace fex::experiment
