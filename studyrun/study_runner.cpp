/*
 * Carries a study from its request to a results folder: settings and model first, then the
 * folder's checks and lock, then the method's members, and last the closing record. RunStudy joins
 * the two halves for a local run; a caller with another MemberRunner calls PrepareStudy and then
 * RunPreparedStudy with the same outcome, because the folder's paths are set in the first half.
 * study.json is written before the members run and again when they finish or are interrupted, so a
 * later resume finds the digests of the inputs. Problems reach the caller as a status and messages
 * in the StudyOutcome, and the observer hears each message as it arises.
 */
#include "studyrun/study_runner.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <optional>
#include <sstream>

#include "studyrun/member_journal.h"
#include "studyrun/member_source.h"
#include "studyrun/methods/method_table.h"
#include "studyrun/progress_line.h"
#include "studyrun/result_input_check.h"
#include "studyrun/results_folder.h"
#include "studyrun/results_folder_lock.h"
#include "studyrun/study_facts.h"
#include "studyrun/study_json.h"
#include "interruption/run_interruption.h"
#include "fileio/atomic_file.h"
#include "fileio/csv_text.h"
#include "fileio/file_digest.h"
#include "fileio/file_identity.h"
#include "study/dream_zs.h"
#include "study/study_file.h"
#include "studyrun/result_write.h"

#ifndef FEX_VERSION
// A build that does not define the version still compiles, and its study.json says "unknown".
#define FEX_VERSION "unknown"
#endif

namespace fex::experiment {

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& file) { return ReadWholeFile(file); }

// Builds the whole record anew at each call, so the later call replaces the first record
// completely. The caller must pass the same digests each time, or the record would lose the inputs
// a resume is checked against.
void WriteStudyJson(const fs::path& folder, const PreparedStudy& p, const MemberRunner& runner, const StudyFacts& o,
                    const std::vector<StudyInputDigest>& inputs) {
    const study::StudySettings& s = p.settings;
    const study::MethodSettings& m = s.method;
    StudyRecord r;
    r.program = p.request.program;
    r.version = FEX_VERSION;
    r.studyFile = fs::absolute(p.request.studyFile).string();
    r.method = MethodKindName(m.kind);
    r.seed = m.seed;
    // Filled by position in the field order of StudyJsonSettings. Several neighbours are plain
    // counts, so a field added or moved in the struct could shift values here without a compile
    // error.
    r.settings = {m.samples,  std::string(DesignKindName(m.design)), m.trajectories,
                  m.levels,   std::string(CalibrationAlgorithmName(m.algorithm)),
                  m.maxEvaluations, m.starts, m.chains};
    for (const auto& q : s.parameters) {
        r.parameters.push_back({q.symbol, q.min, q.max, std::string(DistributionName(q.distribution))});
    }
    r.inputs = inputs;
    r.ranOn = runner.Description();
    r.facts = o;
    // Made with the same call as the text OpenFolder writes to study.toml, so the two agree.
    r.study = study::StudyFileText(s, folder / "study.toml");
    WriteStudyRecord(folder, r);
}

// The observer is told before the text is moved into the outcome; the other way round it would
// receive an empty message.
void Tell(const StudyObserver& observer, StudyOutcome& outcome, std::string text, bool warning = false) {
    StudyMessage message{std::move(text), warning};
    if (observer.message) observer.message(message);
    outcome.messages.push_back(std::move(message));
}

// Returns false so that a check can refuse and leave in one statement.
bool Refused(const StudyObserver& observer, StudyOutcome& outcome, std::string text) {
    outcome.status = StudyStatus::Unusable;
    Tell(observer, outcome, std::move(text));
    return false;
}

// The study's inputs that its results may not replace. The study file may be the folder's
// own study.toml only while it holds the very text the runner writes there, as when a
// study is carried on from its results folder's copy.
std::vector<StudyInput> GuardedInputs(const PreparedStudy& p, const fs::path& studyCopy, const std::string& text) {
    std::vector<StudyInput> inputs = ModelInputs(p.settings);
    const std::string& studyFile = p.request.studyFile;
    // The text is read just when both paths are the same existing file. A study.toml in the folder
    // that was edited by hand therefore stays on the guarded list, and the study is refused
    // instead of overwriting it.
    if (!SameExistingFile(studyFile, studyCopy.string()) || ReadText(studyFile) != text) {
        inputs.push_back({"study file", studyFile});
    }
    return inputs;
}

std::vector<StudyInputDigest> InputDigests(const study::StudySettings& settings) {
    std::vector<StudyInputDigest> digests;
    for (const StudyInput& input : ModelInputs(settings)) {
        // An absolute, normalised path keeps its meaning when the record is read from another
        // working directory.
        const std::string file = fs::absolute(input.file).lexically_normal().string();
        digests.push_back({input.what, file, Sha256OfFile(file)});
    }
    return digests;
}

// Members on record came from the inputs the record names; carrying the study on from
// other contents would mix two studies in one result. A record from before the inputs
// were recorded cannot be checked: the resume goes on, says so, and records them.
bool InputsAsRecorded(const PreparedStudy& p, StudyOutcome& outcome, const std::vector<StudyInputDigest>& now) {
    const StudyObserver& observer = p.request.observer;
    if (!fs::exists(outcome.studyJson)) {
        Tell(observer, outcome,
             outcome.studyJson.string() + " is missing, so the inputs could not be checked against the members on record",
             true);
        return true;
    }
    // An unreadable record raises here, and the catch in OpenFolder turns that into a refusal.
    const StudyRecord record = ReadStudyRecord(outcome.studyJson);
    if (record.inputs.empty()) {
        Tell(observer, outcome,
             outcome.studyJson.string() +
                 " records no digests of the inputs (it was written before they were recorded), so their contents "
                 "could not be checked against the members on record; they are recorded from now on",
             true);
        return true;
    }
    for (const StudyInputDigest& recorded : record.inputs) {
        // Inputs are matched by what they are, not by path, so a file that has moved but holds the
        // same bytes is accepted.
        const auto current = std::find_if(now.begin(), now.end(),
                                          [&](const StudyInputDigest& d) { return d.what == recorded.what; });
        if (current == now.end() || current->sha256 == recorded.sha256) continue;
        return Refused(observer, outcome,
                       "the " + current->what + " " + current->file +
                           " has changed since the study began (its SHA-256 differs from the one " +
                           outcome.studyJson.string() +
                           " records), so the members on record came from other inputs; nothing was run. Restore "
                           "the file, or run the study afresh into another results folder");
    }
    return true;
}

// The results folder made, locked into `lock` for as long as the study writes it, and the
// study's copy in it, unless another study holds it, it holds another study's results or
// this study's without a request to carry them on, or a result file would replace one of
// the study's inputs.
bool OpenFolder(const PreparedStudy& p, StudyOutcome& outcome, std::vector<StudyInputDigest>& digests,
                std::optional<ResultsFolderLock>& lock) {
    const StudyRequest& r = p.request;
    const fs::path& folder = outcome.resultsFolder;
    const fs::path studyCopy = folder / "study.toml";
    try {
        const std::string text = study::StudyFileText(p.settings, studyCopy);
        digests = InputDigests(p.settings);
        // Checked before the folder is made, so a refusal here leaves nothing on disk.
        if (const auto replaced = InputReplacedByResults(GuardedInputs(p, studyCopy, text), p.settings.method.kind,
                                                         folder)) {
            return Refused(r.observer, outcome,
                           replaced->result.string() + " is the " + replaced->input.what + " " +
                               replaced->input.file.string() +
                               ": writing the results would destroy it; nothing was written. Name another results "
                               "folder");
        }
        fs::create_directories(folder);
        // A try of its own passes the lock's message on as it stands, without the folder's name
        // that the outer catch puts in front.
        try {
            // The lock goes into the caller's optional and so outlives this function. It is taken
            // before the folder's contents are judged, so that another study using the lock cannot
            // change them between the checks and the write.
            lock.emplace(folder);
        } catch (const std::exception& e) {
            return Refused(r.observer, outcome, e.what());
        }
        // A resume into a folder without study.toml is no error: there is no copy to compare with,
        // and one is written below.
        if (r.resume && fs::exists(studyCopy)) {
            if (ReadText(studyCopy) != text) {
                return Refused(r.observer, outcome,
                               folder.string() + " holds the results of another study (its study.toml differs from " +
                                   r.studyFile + "): name another folder");
            }
            if (!InputsAsRecorded(p, outcome, digests)) return false;
        } else if (!r.resume && fs::exists(outcome.membersFile)) {
            return Refused(r.observer, outcome,
                           folder.string() +
                               " already holds a study's results: add --resume to carry it on, or name another folder");
        }
        // Comes after the refusals, so a folder that belongs to another study keeps its own
        // study.toml. On a resume the text is the one already there.
        WriteResultText(studyCopy, text);
    } catch (const std::exception& e) {
        return Refused(r.observer, outcome, folder.string() + ": " + e.what());
    }
    return true;
}

}  // namespace

// Returns null when the settings or the model cannot be used, with the reason already in the
// outcome. The outcome is cleared first, so one object can serve several studies. Nothing is
// written to the results folder yet.
std::unique_ptr<PreparedStudy> PrepareStudy(const StudyRequest& request, StudyOutcome& outcome) {
    outcome = {};
    outcome.resultsFolder = request.resultsFolder;
    outcome.membersFile = outcome.resultsFolder / "members.csv";
    outcome.studyJson = outcome.resultsFolder / "study.json";
    auto prepared = std::make_unique<PreparedStudy>();
    prepared->request = request;
    const std::string& file = request.studyFile;
    try {
        // Settings held by the request win, and the study file is then not read here.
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
    // Told once the model stands; a study refused above reports its error alone.
    for (auto& w : warnings) Tell(request.observer, outcome, std::move(w), true);
    return prepared;
}

// Needs the outcome as PrepareStudy left it, and a runner for the same prepared model. It returns
// early on trouble, with the status and message set in the outcome.
void RunPreparedStudy(const PreparedStudy& p, MemberRunner& runner, StudyOutcome& outcome) {
    const StudyRequest& r = p.request;
    const fs::path& folder = outcome.resultsFolder;
    std::vector<StudyInputDigest> inputs;
    // Declared before the journal, so it is destroyed after it: the folder stays locked until the
    // journal is gone.
    std::optional<ResultsFolderLock> lock;
    if (!OpenFolder(p, outcome, inputs, lock)) return;

    const auto fail = [&](StudyStatus status, std::string text) {
        outcome.status = status;
        Tell(r.observer, outcome, std::move(text));
    };
    StudyColumns columns = StudyColumnsOf(p.settings);
    MemberJournal journal(folder, std::move(columns.parameters), std::move(columns.metrics), p.model->KeepsSeries());
    StudyFacts facts;
    // No member has run yet, so trouble here makes the study Unusable, not Stopped. This first
    // study.json puts the digests on disk before the first member, which a resume after a sudden
    // end depends on.
    try {
        journal.Start(r.resume);
        WriteStudyJson(folder, p, runner, facts, inputs);
    } catch (const std::exception& e) {
        return fail(StudyStatus::Unusable, e.what());
    }

    StudyObserver observer = r.observer;
    // Collects the failures in the outcome and then passes each on to the caller's own callback,
    // if there is one. It holds references to the outcome and the request, so both must outlive
    // the progress line.
    observer.memberFailed = [&outcome, &r](std::size_t member, const std::string& error) {
        outcome.failures.push_back({member, error});
        if (r.observer.memberFailed) r.observer.memberFailed(member, error);
    };
    ProgressLine progress(r.progressLine, std::move(observer));
    MemberSource source(runner, journal, progress);
    std::string noStatistics;
    try {
        // The method fills `facts` while it runs; the calibration and posterior read further down
        // come from here.
        MethodFor(p.settings.method.kind).Run(MethodRun{p.settings, *p.model, source, folder, facts});
    } catch (const NoStatistics& e) {
        noStatistics = e.what();
    } catch (const StudyInterrupted&) {
        // The progress line is ended before a message is told, here and on the other ways out, so
        // the two do not mix on the terminal.
        progress.End();
        outcome.signal = PendingInterruption();
        const int signal = outcome.signal;
        // The record tells what was kept and why the study stopped.
        const std::string reason = runner.StopReason();
        // A signal or a reason from the runner makes the recorded state Interrupted; with neither,
        // the stop was a cancel. The outcome's status is Interrupted in both cases.
        facts.state = signal || !reason.empty() ? StudyState::Interrupted : StudyState::Cancelled;
        // Counts the members on record, not those the study asked for: stopped with 40 of 100 on
        // record, it says 40.
        outcome.members = facts.members = source.OnRecord();
        outcome.failed = facts.failed = source.Failed();
        outcome.fromRecord = facts.fromRecord = source.Replayed();
        // A failed write is just told here, so that the interruption itself is still reported
        // below.
        try {
            WriteStudyJson(folder, p, runner, facts, inputs);
        } catch (const std::exception& e) {
            Tell(r.observer, outcome, e.what());
        }
        return fail(StudyStatus::Interrupted,
                    "interrupted" + (signal ? std::string(" by ") + InterruptionName(signal) : std::string()) +
                        (reason.empty() ? std::string() : ": " + reason) + "; " +
                        outcome.membersFile.string() + " holds the " + std::to_string(source.OnRecord()) +
                        " members that ended: add --resume to carry on");
    } catch (const EReplayMismatch& e) {
        progress.End();
        // A mismatch in the replay means the record cannot be carried on, hence Unusable. On this
        // path and the next, study.json keeps what was written before the run.
        return fail(StudyStatus::Unusable, e.what());
    } catch (const std::exception& e) {
        progress.End();
        return fail(StudyStatus::Stopped, e.what());
    }
    progress.End();

    facts.state = noStatistics.empty() ? StudyState::Finished : StudyState::NoStatistics;
    try {
        // Finished before study.json is written, so the record does not claim an end state when
        // the journal could not be completed.
        journal.Finish();
    } catch (const std::exception& e) {
        return fail(StudyStatus::Stopped, e.what());
    }
    outcome.members = facts.members = source.Members();
    outcome.failed = facts.failed = source.Failed();
    outcome.fromRecord = facts.fromRecord = source.Replayed();
    try {
        WriteStudyJson(folder, p, runner, facts, inputs);
    } catch (const std::exception& e) {
        return fail(StudyStatus::Stopped, e.what());
    }
    // A search goes around the points where the model fails; its result stands without them.
    const bool calibrated = facts.calibration && facts.calibration->calibrated;
    const std::string failedMembers = std::to_string(outcome.failed) + " of " + std::to_string(outcome.members) +
                                      " members failed (status and message in " + outcome.membersFile.string() + ")";
    // Takes precedence over the count of failures: the status is MembersFailed even when no member
    // failed, and the text then says how many members the file keeps.
    if (!noStatistics.empty()) {
        return fail(StudyStatus::MembersFailed,
                    noStatistics + "; " +
                        (outcome.failed != 0 ? failedMembers
                                             : outcome.membersFile.string() + " keeps the " +
                                                   std::to_string(outcome.members) + " members"));
    }
    // With 3 of 200 members failed, a sampling study ends here as MembersFailed, while a search
    // that did calibrate goes on to Completed.
    if (outcome.failed != 0 && !calibrated) {
        return fail(StudyStatus::MembersFailed, failedMembers + "; the statistics leave them out");
    }
    // The messages from here on are notes; they leave the status Completed.
    outcome.status = StudyStatus::Completed;
    if (calibrated && facts.calibration->failedEvaluations != 0) {
        Tell(r.observer, outcome,
             std::to_string(facts.calibration->failedEvaluations) + " evaluations failed or gave no finite objective (trace.csv and " + outcome.membersFile.string() +
                 " say why); the search went around them");
    }
    // The limits in the text are read from the study's own constants, so the message follows when
    // they change.
    if (facts.posterior && !facts.posterior->converged) {
        std::ostringstream text;
        text << "the chains have not converged (an R-hat above " << study::kConvergedRHat
             << ", or fewer than " << study::DreamSettings{}.minGenerations
             << " generations); give the study more max-evaluations before trusting the posterior";
        Tell(r.observer, outcome, text.str());
    }
}

// Exceptions that the two halves do not handle themselves end here as Unusable, so a caller reads
// the outcome instead of catching. `prepared` is declared before the runner, which is built on its
// model, and so outlives it.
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

// Puts the program's name before each message, warnings included: program "p" and text "done" give
// "p: done" and a newline. An outcome without messages gives an empty string.
std::string MessageLines(const StudyOutcome& outcome, std::string_view program) {
    std::string lines;
    for (const StudyMessage& m : outcome.messages) lines += std::string(program) + ": " + m.text + '\n';
    return lines;
}

}  // namespace fex::experiment
