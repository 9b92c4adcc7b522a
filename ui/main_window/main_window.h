#pragma once

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "engine/run_controller.h"
#include "fileio/driver_file.h"
#include "ui/user_dialogs.h"

class QAction;
class QSettings;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace fex::ui {

class BoxExitWatcher;
class ClickLabel;
class GradientBackground;
class TDataForm;
class TDlgReload;
class TFmAbout;
class TFmAnnualSummary;
class TFmDisplayData;
class TFmExperiment;
class TFmNote;
class TFmOptions;
class TFmParamList;
class TFmParameter;
class TFmProgress;
class TFmStudyResults;
class TFmImportSite;
class TFmTrouble;

// The main window: file names, times, the editors and options, the Run command and the
// output views. It holds little state of its own; its commands act on the session. It
// makes the program's other windows, which live as long as it does, and wires them.
class TMainForm : public QMainWindow, public RunHost, public DriverFileNotifier {
    Q_OBJECT
public:
    TMainForm(DesktopSession& session, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Commands. `sender` tells a box (which supplies the typed name) from a label, a
    // menu item or none (which open the file dialog).
    void ChooseParamFile(QObject* sender);
    void ChooseDriver(QObject* sender);
    void ChooseOutputFile(QObject* sender);
    void MISaveParamClick();
    void MISaveAsParamClick();
    void MIEditParamClick();
    void MIEditStatesClick();
    void MIEditDrvClick();
    void MeStartTimeExit();
    void MeStopTimeExit();
    void DisplayOutput(QObject* sender);
    void MIViewOutFileClick();
    // The annual summary of the output the Chart and Table commands show.
    void MIAnnualSummaryClick();
    void MIAutoChartClick();
    // The experiment window, with this window's files and run options.
    void MIExperimentClick();
    // The results window; when it shows no study yet, it first asks for a results folder.
    void MIStudyResultsClick();
    void MIOpenOptionsClick(QObject* sender);
    void MINormalRunClick();
    void BtnRunClick();
    void BtnReloadClick();
    // The next run starts from the parameter file's states instead of the previous run's end.
    void BtnFileStatesClick();
    void MIFileStatesEveryRunClick();
    void MIAboutClick();
    // The about box's texts, as MIAboutClick shows them.
    void PrepareAboutBox();
    void MIExitClick();
    void UpdateMainForm();
    void ShowRunProgress();
    // The state variable window, for this window's command and the options dialog's.
    void ShowStates();

    // The object name of the Options item that last opened the options dialog (empty
    // before the first); it picks the dialog's first page.
    QString OptionsMenuItemName() const;
    // The check marks of the Options items that show options changed from the defaults.
    void MarkChangedOptions(bool outputOptions, bool timeSteps);

    // The window's file dialogs (the driver editor uses DlgSaveDriver).
    FileDialogRequest DlgOpenParam;
    FileDialogRequest DlgSaveParam;
    FileDialogRequest DlgOpenDriver;
    FileDialogRequest DlgSaveDriver;
    FileDialogRequest DlgSaveOutput;
    FileDialogRequest DlgOpenOutput;

    // RunHost
    // False when the application title names a batch use.
    bool Interactive() const override { return interactive_; }
    void RunStarting() override;
    void SetProgress(int position) override;
    void ProcessMessages() override;
    void RunFinished() override;
    void ShowRunError(const std::string& message) override;
    void OutputWritten() override;
    void RefuseRun(const std::string& message) override;
    bool ConfirmRun(const std::string& question) override;
    void ShowRunWarning(const std::string& message) override;

    // DriverFileNotifier
    void DriverFileMissing(const std::string& message) override;

    bool RunInProgress() const { return running_; }

    // The windows this one opens; each exists from start-up to exit, top-level of its own.
    TFmOptions& Options() { return *options_; }
    TDlgReload& Reload() { return *reload_; }
    TFmParameter& ParameterEditor() { return *parameterEditor_; }
    TDataForm& StateWindow() { return *stateWindow_; }
    TFmNote& DriverEditor() { return *driverEditor_; }
    TFmParamList& ParameterPicker() { return *parameterPicker_; }
    TFmDisplayData& Display() { return *display_; }
    TFmAbout& About() { return *about_; }
    TFmTrouble& Trouble() { return *trouble_; }
    TFmProgress& Progress() { return *progress_; }
    TFmAnnualSummary& AnnualSummary() { return *annualSummary_; }
    TFmStudyResults& StudyResults() { return *studyResults_; }
    TFmExperiment& Experiment() { return *experiment_; }
    TFmImportSite& ImportSite() { return *importSite_; }

    // Where the window remembers, from one start of the program to the next, the three
    // file names, the folder, the times, the run options, its position and the recent
    // files; not owned, it must outlive the window. What it holds is taken at once, as
    // the commands would take it: files that no longer exist are not created, and an
    // output file that is now one of the inputs is dropped. The rest is written when
    // the window closes; the recent files at every change.
    void UseSettings(QSettings* settings);
    void SaveSettings();
    // The recent files, newest first: parameter and driver files taken, outputs written
    // or opened.
    QStringList RecentFiles() const;
    // The recent files entry `index` (0 = newest): its file is taken again as when it was
    // first chosen (outputs open in the chart).
    void OpenRecentFile(int index);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void BuildFileDialogs();
    void FormCreate();
    void CreateWindowSet();
    // Writes the parameter file under ParamFileName; false (after telling the user)
    // when the writer failed.
    bool WriteParamFileReporting();
    // A parameter file named but missing is written from the parameters in memory, and
    // the user told so; raises as the writer does.
    void WriteMissingParamFile();
    bool MayClose();
    void RestoreSettings();
    void RestoreRunOptions();
    void RestoreFiles();
    enum class FileKind { Parameter, Driver, Output };
    void RememberRecent(FileKind kind, const std::string& name);
    void StoreRecentFiles();
    void ShowRecentFiles();
    bool CommitTime(QLineEdit* box, double& time);
    // Under the standing rule, the parameter file's states replace carried ones before a
    // run; false (after telling the user) when the file cannot be read.
    bool TakeFileStatesForRun();
    void ShowStatesOrigin();

    DesktopSession& session_;
    UserDialogs& dialogs_;
    BoxExitWatcher* exits_;
    QAction* optionsMenuItem_ = nullptr;

    ClickLabel* ParamLabel;
    QLineEdit* ParamBox;
    ClickLabel* DriverLabel;
    QLineEdit* DriverBox;
    ClickLabel* OutputLabel;
    QLineEdit* OutputBox;
    QLabel* StartLabel;
    QLineEdit* MEStartTime;
    QLabel* StopLabel;
    QLineEdit* MEStopTime;
    QLabel* PresentLabel;
    QLineEdit* PresentBox;
    QPushButton* BtnRun;
    QPushButton* BtnReload;
    QLabel* LblStatesOrigin;
    QPushButton* BtnFileStates;
    GradientBackground* DummyChart;

    QMenu* MIFiles;
    QMenu* MIParamFile;
    QAction* MIChooseParam;
    QAction* MISaveParam;
    QAction* MISaveAsParam;
    QMenu* MIDriverFile;
    QAction* MIChooseDrv;
    QAction* MIEditDrv;
    QAction* MIOutputFile;
    QAction* MIExperiment;
    QAction* MIStudyResults;
    QAction* MIImportSite;
    QMenu* MIRecentFiles;
    QAction* MIExit;
    QMenu* MIEdit;
    QAction* MIEditParam;
    QAction* MIEditStates;
    QAction* MIEditDrv2;
    QMenu* MICalculate;
    QAction* MICalTime;
    QAction* MICalcSS;
    QMenu* Run1;
    QAction* MITimeSteps;
    QAction* MINormalRun;
    QAction* MISpecialRun;
    QAction* MIOutOptions;
    QAction* MIFileStatesEveryRun;
    QMenu* MIView;
    QAction* MIChart;
    QAction* MITable;
    QAction* MIAnnualSummary;
    QAction* MIViewOutFile;
    QAction* MIAutoChart;
    QMenu* Help1;
    QAction* MIAbout;

    bool interactive_ = true;
    bool running_ = false;
    // The run was cancelled from the progress window, or to close the window after it.
    bool runCancelled_ = false;
    bool closeAfterRun_ = false;
    // The last run wrote its output and the Present Time box shows where it got to; a run
    // that starts forgets it.
    bool presentShown_ = false;
    bool centred_ = false;
    QSettings* settings_ = nullptr;
    struct RecentFile {
        FileKind kind;
        QString path;  // absolute
    };
    std::vector<RecentFile> recent_;

    // Declared in the order they are made; destroyed the other way round.
    std::unique_ptr<TFmOptions> options_;
    std::unique_ptr<TDlgReload> reload_;
    std::unique_ptr<TDataForm> stateWindow_;
    std::unique_ptr<TFmParameter> parameterEditor_;
    std::unique_ptr<TFmNote> driverEditor_;
    std::unique_ptr<TFmParamList> parameterPicker_;
    std::unique_ptr<TFmDisplayData> display_;
    std::unique_ptr<TFmAbout> about_;
    std::unique_ptr<TFmTrouble> trouble_;
    std::unique_ptr<TFmProgress> progress_;
    std::unique_ptr<TFmAnnualSummary> annualSummary_;
    std::unique_ptr<TFmStudyResults> studyResults_;
    std::unique_ptr<TFmExperiment> experiment_;
    std::unique_ptr<TFmImportSite> importSite_;
};

}  // namespace fex::ui
