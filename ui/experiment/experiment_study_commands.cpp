/*
 * Turns the window's fields into study settings and moves those to and from study files. Shown
 * lays the fields over a copy of settings_; Collect adds the checks a complete study must pass;
 * SaveStudy writes what Collect returns. Opening and saving both finish by setting settings_,
 * saved_ and fileName_ together and redrawing the window, and they do so only after the file
 * operation has succeeded, because saved_ is what later tells whether there are unsaved changes.
 */
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QRegularExpression>
#include <exception>

#include "study/study_file.h"
#include "study/study_file_error.h"
#include "ui/experiment/experiment_window.h"
#include "ui/experiment/method_panel.h"
#include "ui/experiment/varied_parameter_table_model.h"

namespace fex::ui {

namespace {

std::vector<std::string> Symbols(const QString& text) {
    std::vector<std::string> symbols;
    // Blanks, commas and semicolons all separate, in any run: "Cf, NepT;Wr" gives three symbols.
    // Blank text gives an empty list, and a repeated symbol is kept twice.
    for (const QString& s : text.split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts)) {
        symbols.push_back(s.toStdString());
    }
    return symbols;
}

std::filesystem::path PathOf(const QString& file) { return std::filesystem::path(file.toStdString()); }

// The reader's message without its file and line, which would point into a text that
// exists only in memory: "outputs.variables: the model has no output \"X\"".
QString WithoutPlace(const study::EStudyFileError& e) {
    const std::string message = e.what();
    if (!e.Key().empty()) {
        if (const auto at = message.find(e.Key() + ": "); at != std::string::npos) return QString::fromStdString(message.substr(at));
    }
    // Without a usable key, the text after the first colon and blank is taken. The blank matters:
    // a drive letter as in "C:/study.toml" does not end the place.
    const auto colon = message.find(": ");
    return QString::fromStdString(colon == std::string::npos ? message : message.substr(colon + 2));
}

}  // namespace

std::optional<study::StudySettings> TFmExperiment::Shown() const {
    // Starting from a copy keeps what is not read from a field below: the base files, the run
    // options and the varied parameters.
    study::StudySettings s = settings_;
    const auto method = method_->Settings();
    if (!method) return std::nullopt;
    s.method = *method;

    const auto outputs = Symbols(edOutputVariables->text());
    if (outputs.empty()) {
        // Without symbols the whole section goes, including the metric chosen in the list.
        s.outputs.reset();
    } else {
        // The list carries the enum's number as item data, put there when the controls were built,
        // so the cast does not depend on the order of the entries.
        s.outputs = study::OutputSettings{outputs, static_cast<study::OutputMetric>(cbMetric->currentData().toInt())};
    }
    const QString observations = edObservationFile->text().trimmed();
    if (observations.isEmpty()) {
        s.observationFile.reset();
    } else {
        s.observationFile = PathOf(QFileInfo(observations).absoluteFilePath()).lexically_normal();
    }
    const auto fitted = Symbols(edObjectiveVariables->text());
    if (fitted.empty()) {
        s.objective.reset();
    } else {
        study::ObjectiveSettings o;
        o.kind = static_cast<ObjectiveKind>(cbObjective->currentData().toInt());
        o.variables = fitted;
        // Weights have no field here; a file's weights stay while their variables do.
        if (settings_.objective && settings_.objective->variables == fitted) o.weights = settings_.objective->weights;
        s.objective = o;
    }
    return s;
}

// Gives the study as it would be saved to `file`, or nothing and the reason in `problem`. The file
// itself is not touched. The plain checks come first so that the common omissions get a message
// that says what to do.
std::optional<study::StudySettings> TFmExperiment::Collect(const QString& file, QString& problem) const {
    if (settings_.parameterFile.empty() || settings_.driverFile.empty()) {
        problem = QStringLiteral("The study needs a parameter file and a driver file: choose them in the main window, "
                                 "then press \"Use Main Window's\"");
        return std::nullopt;
    }
    if (settings_.parameters.empty()) {
        problem = QStringLiteral("Add at least one parameter to vary before running or saving the study.");
        return std::nullopt;
    }
    const auto shown = Shown();
    // Shown fails only when the method panel has no valid settings, which is reported here as a
    // bad seed.
    if (!shown) {
        problem = QStringLiteral("The seed must be a whole number from 0 to 9223372036854775807");
        return std::nullopt;
    }
    const study::StudySettings& s = *shown;

    // The reader's own checks, on the text that would be written, so that the window
    // never saves a study the runner refuses.
    try {
        // The parsed study is thrown away; what counts is whether the reader throws. What is
        // returned is `s`, as taken from the fields.
        study::ParseStudyText(study::StudyFileText(s, PathOf(file)), PathOf(file), symbols_);
    } catch (const study::EStudyFileError& e) {
        problem = QStringLiteral("The study is not complete: ") + WithoutPlace(e);
        return std::nullopt;
    }
    return s;
}

bool TFmExperiment::OpenStudyClick() {
    FileDialogRequest request = DlgOpenStudy;
    if (!fileName_.isEmpty()) request.initialDir = QFileInfo(fileName_).absolutePath();
    const auto name = dialogs_.OpenFile(this, request);
    if (!name || name->isEmpty()) return false;
    return OpenStudy(*name);
}

bool TFmExperiment::OpenStudy(const QString& file) {
    // Read into a local first, so a file that fails leaves the study in the window unchanged.
    study::StudySettings read;
    try {
        read = study::ReadStudyFile(PathOf(file), symbols_);
    } catch (const std::exception& e) {
        dialogs_.Message(this, MessageKind::Error, QString::fromStdString(e.what()), Buttons::Ok);
        return false;
    }
    settings_ = read;
    saved_ = read;
    fileName_ = QFileInfo(file).absoluteFilePath();
    fromFile_ = true;
    // Notes which files the main window has now, so that the next Open asks only about a change
    // made after this point.
    NoteMainWindowFiles();
    ShowSettings();
    return true;
}

bool TFmExperiment::SaveStudyAsClick() {
    FileDialogRequest request = DlgSaveStudy;
    if (!fileName_.isEmpty()) request.initialFile = fileName_;
    const auto name = dialogs_.SaveFile(this, request);
    if (!name || name->isEmpty()) return false;
    return SaveStudy(*name);
}

bool TFmExperiment::SaveStudy(const QString& file, study::MethodKeys keys) {
    QString problem;
    const auto collected = Collect(file, problem);
    if (!collected) {
        dialogs_.Message(this, MessageKind::Error, problem, Buttons::Ok);
        return false;
    }
    try {
        const QDir folder = QFileInfo(file).absoluteDir();
        // A folder with either of these files gets all keys, whatever the caller asked for.
        // RunInto saves it that way too and compares the text before carrying a study on, so a
        // shorter form could make the study look like another one.
        if (folder.exists(QStringLiteral("members.csv")) || folder.exists(QStringLiteral("study.json"))) {
            keys = study::MethodKeys::All;
        }
        study::WriteStudyFile(*collected, PathOf(file), keys);
    } catch (const std::exception& e) {
        dialogs_.Message(this, MessageKind::Error,
                         QStringLiteral("The study could not be saved to %1: %2").arg(file, QString::fromStdString(e.what())),
                         Buttons::Ok);
        return false;
    }
    // The fields become the working study only now; after a failed write, settings_ and saved_
    // still hold the earlier state and the edits still count as unsaved.
    settings_ = *collected;
    saved_ = *collected;
    fileName_ = QFileInfo(file).absoluteFilePath();
    fromFile_ = true;
    NoteMainWindowFiles();
    // Redraws the fields from the saved study, so "Cf, Wr" is now shown as "Cf Wr".
    ShowSettings();
    return true;
}

}  // namespace fex::ui
