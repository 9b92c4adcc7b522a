#pragma once

#include <QDialog>
#include <QString>
#include <filesystem>
#include <memory>
#include <optional>

#include "study/model_symbols.h"
#include "study/study_file.h"
#include "study/study_settings.h"
#include "ui/user_dialogs.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableView;

namespace fex {
class DesktopSession;
struct ModelData;
}  // namespace fex

namespace fex::ui {

class MethodPanel;
class TFmParamList;
class TFmStudyProgress;
class TFmStudyResults;
class VariedParameterTableModel;

// Sets up a study: the base files and run options, the varied parameters, the method,
// the outputs or the observations and objective, and the threads; reads and writes the
// study files of the command-line experiment runner, so that a study set up here runs
// there unchanged.
class TFmExperiment : public QDialog {
    Q_OBJECT
public:
    // `picker` chooses the parameters to vary; `results` shows a study's results folder.
    TFmExperiment(DesktopSession& session, UserDialogs& dialogs, TFmParamList& picker, TFmStudyResults& results,
                  QWidget* parent = nullptr);
    ~TFmExperiment() override;

    // The main window's command: a study not opened from a file takes the main window's
    // current files and run options each time the window is opened; a study from a file is
    // offered the main window's files when they changed since it was opened or saved.
    void Open();

    // "Use the main window's files and run options".
    void TakeMainWindowBase();
    // "Add...": the parameter picker, whose Select adds a row.
    void AddParameterClick();
    void RemoveParameterClick();
    void BrowseObservationsClick();
    // "Open Study...": false when nothing was read (cancelled or refused with a message).
    bool OpenStudyClick();
    bool SaveStudyAsClick();
    // Reads `file` into the window; on a fault, says why and changes nothing.
    bool OpenStudy(const QString& file);
    // A study file the user keeps holds only the chosen method's keys; a results folder's
    // copy holds what the runner writes there, so the study can be carried on from it.
    bool SaveStudy(const QString& file, study::MethodKeys keys = study::MethodKeys::OfMethod);
    // "Run...": asks for a results folder and runs the study into it (see RunInto).
    bool RunClick();
    // Saves the study as study.toml in `folder` and runs it there as fexexp would, the main
    // window disabled and the progress shown, until it ends or is cancelled. A folder
    // holding finished members of the same study is carried on; one of another study is
    // refused. False when the study did not run to its end.
    bool RunInto(const QString& folder);
    // "Open Results...": asks for a results folder and shows it in the results window.
    bool OpenResultsClick();
    // Shows a results folder in the results window.
    bool ShowResults(const QString& folder);
    TFmStudyProgress& StudyProgress() const { return *progress_; }
    // The folder of the last study run from here, empty before one.
    QString LastResultsFolder() const { return lastResultsFolder_; }

    // The study as the window shows it, or the reason it is not yet one the runner takes
    // (shown to the user by the commands). `file` anchors the check of relative paths.
    std::optional<study::StudySettings> Collect(const QString& file, QString& problem) const;
    // Whether the study shown differs from the one last opened or saved; the base of a
    // study not from a file follows the main window and is no edit.
    bool Modified() const;
    // Asks `question` (save the study? yes, no, cancel) when the study has unsaved edits,
    // and saves it on yes; false when the user cancels or the save fails.
    bool MayClose(const QString& question);
    // The study as last opened, saved or edited in the table (the table edits it in place).
    const study::StudySettings& Settings() const { return settings_; }
    QString StudyFileName() const { return fileName_; }
    // Worker threads for a run (0: one per processor); the window's own, not the file's.
    int Threads() const;

    VariedParameterTableModel& ParameterModel() const { return *parameterModel_; }
    MethodPanel& Method() const { return *method_; }
    QTableView* ParameterTable() const { return table_; }

    FileDialogRequest DlgOpenStudy;
    FileDialogRequest DlgSaveStudy;
    FileDialogRequest DlgOpenObservations;
    FileDialogRequest DlgResultsFolder;
    FileDialogRequest DlgOpenResults;

signals:
    // A study starts (true) or has ended (false); while it runs nothing else may change
    // the model or its files.
    void StudyRunning(bool running);

protected:
    // Escape, Close and the window's X: the study's unsaved edits are asked about first.
    void reject() override;

private:
    void BuildControls();
    void ShowSettings();
    void ShowBase();
    // The Current value column from the base parameter file.
    void ShowBaseValues();
    // The settings the controls show, unchecked; nullopt when the seed is no number.
    std::optional<study::StudySettings> Shown() const;
    // The study's inputs the results may not replace, and whether the folder holds one.
    bool FolderFitsInputs(const QString& folder, const study::StudySettings& study);
    void ShowMethodGroups(study::MethodKind kind);
    void Refuse(const QString& message);
    // Notes the main window's files as those the study was set up beside.
    void NoteMainWindowFiles();
    // Asks whether a study from a file takes the main window's files that changed since.
    void OfferChangedMainWindowFiles();

    DesktopSession& session_;
    UserDialogs& dialogs_;
    TFmParamList& picker_;
    TFmStudyResults& results_;
    study::ModelSymbols symbols_;
    study::StudySettings settings_;
    study::StudySettings saved_;  // as last opened or saved
    std::unique_ptr<ModelData> baseValues_;  // the base file's, when it is not the main window's
    QString fileName_;
    bool fromFile_ = false;
    // The main window's parameter and driver files when the study was opened, saved or last
    // offered them: a change since then is offered at the next opening.
    std::filesystem::path mainParamsSeen_;
    std::filesystem::path mainDriversSeen_;

    QLabel* lbParameterFile;
    QLabel* lbDriverFile;
    QLabel* lbRun;
    QPushButton* btnTakeBase;
    QTableView* table_;
    VariedParameterTableModel* parameterModel_;
    QPushButton* btnAddParameter;
    QPushButton* btnRemoveParameter;
    MethodPanel* method_;
    QGroupBox* gbOutputs;
    QLineEdit* edOutputVariables;
    QComboBox* cbMetric;
    QGroupBox* gbObjective;
    QLineEdit* edObservationFile;
    QPushButton* btnBrowseObservations;
    QComboBox* cbObjective;
    QLineEdit* edObjectiveVariables;
    QSpinBox* sbThreads;
    QPushButton* btnOpenStudy;
    QPushButton* btnSaveStudy;
    QPushButton* btnRun;
    QPushButton* btnOpenResults;
    QPushButton* btnClose;
    TFmStudyProgress* progress_;
    bool studyRunning_ = false;
    QString lastResultsFolder_;
};

}  // namespace fex::ui
