/*
 * Runs the window's study into a results folder and reports how it ended. RunClick checks the
 * study and asks for a folder; RunInto refuses a folder that does not suit, saves the study there
 * as study.toml, runs a job on that saved file while the progress window follows it, and then
 * tells completed, cancelled, partly failed and not started apart. The job is given the file's
 * path and not the window's fields, so the save must come before it. ShowResults opens a results
 * folder both after a run and on request.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "desktop/desktop_session.h"
#include "fileio/file_identity.h"
#include "studyrun/result_input_check.h"
#include "studyrun/study_runner.h"
#include "study/study_file.h"
#include "ui/experiment/experiment_window.h"
#include "ui/study_results/study_results_window.h"
#include "ui/experiment/study_job.h"
#include "ui/experiment/study_progress_window.h"

namespace fex::ui {

namespace {

QString ReadAll(const QString& file) {
    QFile f(file);
    // A missing or unreadable file gives the same empty text as an empty one; callers compare the
    // text, so it counts as different from a written study.
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

// The failed members as the user reads them, the first few in full.
QString FailureList(const std::vector<StudyJob::Failure>& failures) {
    // With 12 failures, ten are listed, followed by "... and 2 more". Members are counted from
    // zero inside and shown from one.
    constexpr std::size_t Shown = 10;
    QString text;
    for (std::size_t i = 0; i < failures.size() && i < Shown; ++i) {
        text += QStringLiteral("\nMember %1: %2").arg(failures[i].member + 1).arg(QString::fromStdString(failures[i].error));
    }
    if (failures.size() > Shown) text += QStringLiteral("\n... and %1 more").arg(failures.size() - Shown);
    return text;
}

// While a study runs nothing else may change the model or its files: the window's owner
// disables the main window and the display as during a run. The progress window, a child
// of the experiment window, is modal over it (disabling the experiment window would
// disable its Cancel as well).
class StudyLock {
public:
    // The signal is sent in the constructor and taken back in the destructor, so the other windows
    // are released even when the run leaves by an exception. A copy would send the release twice,
    // hence no copying.
    explicit StudyLock(TFmExperiment& window) : window_(window) { emit window_.StudyRunning(true); }
    ~StudyLock() { emit window_.StudyRunning(false); }
    StudyLock(const StudyLock&) = delete;
    StudyLock& operator=(const StudyLock&) = delete;

private:
    TFmExperiment& window_;
};

}  // namespace

bool TFmExperiment::RunClick() {
    // A study that cannot run is said so before a folder is asked for and made.
    QString problem;
    // The anchor is the place the study text is composed for; nothing is written there. RunInto
    // collects the study again for the folder finally chosen.
    const QString anchor = fileName_.isEmpty() ? QDir::current().filePath(QStringLiteral("study.toml")) : fileName_;
    if (!Collect(anchor, problem)) {
        dialogs_.Message(this, MessageKind::Error, problem, Buttons::Ok);
        return false;
    }
    FileDialogRequest request = DlgResultsFolder;
    // `request` is a copy, so the start folder set here does not stick to the window's own
    // DlgResultsFolder.
    if (!fileName_.isEmpty()) request.initialDir = QFileInfo(fileName_).absolutePath();
    const auto folder = dialogs_.ChooseFolder(this, request);
    if (!folder || folder->isEmpty()) return false;
    return RunInto(*folder);
}

bool TFmExperiment::RunInto(const QString& folderName) {
    // The flag is up for as long as the job runs; a second start in that time leaves without a
    // message.
    if (studyRunning_) return false;
    const QString folder = QFileInfo(folderName).absoluteFilePath();
    const QString studyFile = QDir(folder).filePath(QStringLiteral("study.toml"));
    QString problem;
    const auto collected = Collect(studyFile, problem);
    if (!collected) {
        dialogs_.Message(this, MessageKind::Error, problem, Buttons::Ok);
        return false;
    }
    // Must come before SaveStudy below, which replaces the folder's study.toml and with it a file
    // the study might still need.
    if (!FolderFitsInputs(folder, *collected)) return false;
    // A folder with members on record is carried on only by the study that made them.
    const bool resume = QFileInfo::exists(QDir(folder).filePath(QStringLiteral("members.csv")));
    if (resume) {
        const std::string text = study::StudyFileText(*collected, std::filesystem::path(studyFile.toStdString()));
        // Compares the whole text with what this study would be written as, so a changed value, or
        // even an added comment, makes the folder count as another study's. A members.csv without
        // a study.toml is turned away too, as the missing file reads as empty.
        if (ReadAll(studyFile).toStdString() != text) {
            dialogs_.Message(this, MessageKind::Error,
                             QStringLiteral("%1 holds the results of another study: choose another folder, or open "
                                            "that folder's study.toml to carry it on")
                                 .arg(folder),
                             Buttons::Ok);
            return false;
        }
    }
    // Made only after the checks, so a refused run leaves no new folder behind. An existing folder
    // counts as success.
    if (!QDir().mkpath(folder)) {
        dialogs_.Message(this, MessageKind::Error, QStringLiteral("The folder %1 could not be made").arg(folder), Buttons::Ok);
        return false;
    }
    // Saving also makes this study.toml the window's current file, so a later plain save goes into
    // the results folder.
    if (!SaveStudy(studyFile, study::MethodKeys::All)) return false;

    studyRunning_ = true;
    StudyJob::State end;
    {
        // The block ends the job and the lock before any result is reported. Locals go in reverse
        // order, so the job is gone before the other windows are enabled again; `end` lives
        // outside because it is needed after that.
        StudyLock lock(*this);
        // A thread count of 0, shown in the window as all processors, is passed on as it is.
        StudyJob job(studyFile.toStdString(), folder.toStdString(), static_cast<unsigned>(Threads()), resume,
                     session_.sim.variant);
        progress_->Follow(job, QStringLiteral("Study progress - %1").arg(QFileInfo(folder).fileName()));
        end = job.Snapshot();
    }
    studyRunning_ = false;
    lastResultsFolder_ = folder;

    const QString members = QDir(folder).filePath(QStringLiteral("members.csv"));
    const QString messages = QString::fromStdString(end.messages).trimmed();
    if (end.status == experiment::StudyStatus::Completed) {
        dialogs_.Message(this, MessageKind::Information,
                         QStringLiteral("The study ended: %1 members, results in %2").arg(end.progress.done).arg(folder) +
                             (messages.isEmpty() ? QString() : QStringLiteral("\n\n") + messages),
                         Buttons::Ok);
        ShowResults(folder);
        return true;
    }
    // Asked before the failures, because a cancelled study can have failed members too; the other
    // way round it would be reported as a finished study with failures, and the hint on carrying
    // it on would be lost.
    if (end.cancelled) {
        dialogs_.Message(this, MessageKind::Information,
                         QStringLiteral("The study was cancelled: %1 holds the %2 members that ended. Run the study "
                                        "again into the same folder to carry it on.")
                                 .arg(members)
                                 .arg(end.progress.done) +
                             (end.failures.empty() ? QString()
                                                   : QStringLiteral("\n%1 members failed:").arg(end.failures.size()) +
                                                         FailureList(end.failures)),
                         Buttons::Ok);
        return false;
    }
    if (!end.failures.empty()) {
        dialogs_.Message(this, MessageKind::Warning,
                         QStringLiteral("%1 of %2 members failed (status and message in %3); the statistics leave them "
                                        "out.")
                                 .arg(end.failures.size())
                                 .arg(end.progress.done)
                                 .arg(members) +
                             FailureList(end.failures),
                         Buttons::Ok);
        ShowResults(folder);
        // The results are shown, yet the call reports false: true is kept for a study that
        // completed.
        return false;
    }
    // Reached when the study neither completed nor was cancelled and no member is on record as
    // failed, so the job's messages are all there is to explain it.
    dialogs_.Message(this, MessageKind::Error, QStringLiteral("The study did not run: ") + messages, Buttons::Ok);
    return false;
}

// Decides whether results may be written to `folder`, in two grades: a results file that would
// replace an input is refused outright, while inputs that merely share the folder lead to a
// question. False means do not run, whether refused here or declined by the user.
bool TFmExperiment::FolderFitsInputs(const QString& folder, const study::StudySettings& study) {
    const std::filesystem::path folderPath(folder.toStdString());
    const std::filesystem::path studyCopy = folderPath / "study.toml";
    std::vector<experiment::StudyInput> inputs = experiment::ModelInputs(study);
    // The window saves the study as the folder's study.toml; a study file there that holds
    // more than the window last read or wrote (a hand-written one, with its comments) is
    // the user's, and so is a study file beside the results under another name.
    if (!fileName_.isEmpty()) {
        const std::string file = fileName_.toStdString();
        const std::string text = ReadAll(fileName_).toStdString();
        // SaveStudy can write a file with either set of keys, so the text on disk is tried against
        // both forms. A file that matches neither holds something the window would lose by
        // rewriting it.
        const bool windowsOwn = text == study::StudyFileText(settings_, file) ||
                                text == study::StudyFileText(settings_, file, study::MethodKeys::OfMethod);
        // Running again in the open study's own folder adds no input here, as long as that file is
        // study.toml and still as the window wrote it.
        if (!SameExistingFile(file, studyCopy.string()) || !windowsOwn) inputs.push_back({"study file", file});
    }
    if (const auto replaced = experiment::InputReplacedByResults(inputs, study.method.kind, folderPath)) {
        dialogs_.Message(this, MessageKind::Error,
                         QStringLiteral("The study's %1 %2 is the results file %3: running the study into %4 would "
                                        "destroy it. Choose another folder.")
                             .arg(QString::fromStdString(replaced->input.what),
                                  QString::fromStdString(replaced->input.file.string()),
                                  QString::fromStdString(replaced->result.filename().string()), folder),
                         Buttons::Ok);
        return false;
    }
    if (!experiment::FolderHoldsInput(inputs, folderPath)) return true;
    return dialogs_.Message(this, MessageKind::Warning,
                            QStringLiteral("%1 holds files the study reads: its results will be written beside them. "
                                           "Run the study into this folder?")
                                .arg(folder),
                            Buttons::OkCancel) == Answer::Ok;
}

bool TFmExperiment::OpenResultsClick() {
    FileDialogRequest request = DlgOpenResults;
    if (!lastResultsFolder_.isEmpty()) request.initialDir = lastResultsFolder_;
    const auto folder = dialogs_.ChooseFolder(this, request);
    if (!folder || folder->isEmpty()) return false;
    return ShowResults(*folder);
}

bool TFmExperiment::ShowResults(const QString& folder) {
    // When the folder cannot be opened the results window is left as it was, neither shown nor
    // brought forward.
    if (!results_.OpenFolder(folder)) return false;
    results_.show();
    results_.raise();
    results_.activateWindow();
    return true;
}

}  // namespace fex::ui
