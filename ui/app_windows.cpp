/*
 * Builds and tears down the program's set of windows and joins them up. CreateAppWindows fills the
 * single record that Windows() returns and links windows that act on one another: the display's
 * requests and the note's driver choice go to the main form, and parameters applied from the study
 * results reach the experiment window. DestroyAppWindows deletes the set in the reverse order of
 * creation. It has to run before a second CreateAppWindows, which overwrites the pointers without
 * deleting what they held.
 */
#include "ui/app_windows.h"

#include "desktop/desktop_model.h"

#include "ui/options_dialog.h"
#include "ui/parameter_picker.h"
#include "ui/progress_window.h"
#include "ui/reload_dialog.h"
#include "ui/axis_scale_dialog.h"
#include "ui/series_dialog.h"
#include "ui/error_window.h"
#include "ui/about_box.h"
#include "ui/annual_summary/annual_summary_window.h"
#include "ui/experiment/desktop_study_base.h"
#include "ui/experiment/experiment_window.h"
#include "ui/experiment/varied_parameter_table_model.h"
#include "ui/study_results/study_results_window.h"
#include "ui/state_process_window.h"
#include "ui/output_display/output_display.h"
#include "ui/main_window/main_window.h"
#include "ui/driver_editor.h"
#include "ui/parameter_editor.h"

namespace fex::ui {

namespace {

// Takes the pointer by reference so the record itself is cleared, not a copy. Deleting null does
// nothing, so a partly filled record can be destroyed too.
template <typename Window>
void Destroy(Window*& window) {
    delete window;
    window = nullptr;
}

}  // namespace

AppWindows& Windows() {
    static AppWindows windows;
    return windows;
}

// Each window is top-level and owned here rather than by the main window, so that the
// order of destruction is ours and a test can build and drop the whole set repeatedly.
void CreateAppWindows(UserDialogs& dialogs) {
    AppWindows& w = Windows();
    w.MainForm = new TMainForm(dialogs);
    w.FmOptions = new TFmOptions(dialogs);
    w.DlgScale = new TDlgScale(dialogs);
    w.DlgReload = new TDlgReload(dialogs);
    w.FmParameter = new TFmParameter(dialogs);
    w.DataForm = new TDataForm(dialogs);
    w.FmNote = new TFmNote(dialogs);
    // The main form is looked up when the command runs, so a form already deleted is found null
    // and the command does nothing.
    w.FmNote->SetChooseDriverCommand([] {
        if (TMainForm* main = Windows().MainForm) main->ChooseDriver(nullptr);
    });
    w.FmDisplayData = new TFmDisplayData(dialogs);
    QObject::connect(w.FmDisplayData, &TFmDisplayData::RunModelRequested, w.MainForm, &TMainForm::BtnRunClick);
    QObject::connect(w.FmDisplayData, &TFmDisplayData::FromFileRequested, w.MainForm, &TMainForm::MIViewOutFileClick);
    w.FmAbout = new TFmAbout(dialogs);
    w.FmSeries = new TFmSeries(dialogs);
    w.FmTrouble = new TFmTrouble(dialogs);
    w.FmProgress = new TFmProgress(dialogs);
    w.FmParamList = new TFmParamList(dialogs);
    w.FmAnnualSummary = new TFmAnnualSummary(dialogs);
    w.FmExperiment = new TFmExperiment(dialogs);
    w.FmStudyResults = new TFmStudyResults(dialogs, CurrentBuildVariant());
    // dialogs is captured by reference and has to outlive the results window. The callback returns
    // whether the values were applied; on failure problem is the text of the error box.
    w.FmStudyResults->applyParameters = [&dialogs](const ParameterValues& values) {
        QString problem;
        if (ApplyToDesktopParameters(values, problem)) {
            // The experiment window shows the parameters' current values.
            if (TFmExperiment* experiment = Windows().FmExperiment) experiment->ParameterModel().Reload();
            return true;
        }
        dialogs.Message(Windows().FmStudyResults, MessageKind::Error, problem, Buttons::Ok);
        return false;
    };
}

void DestroyAppWindows() {
    AppWindows& w = Windows();
    Destroy(w.FmStudyResults);
    Destroy(w.FmExperiment);
    Destroy(w.FmAnnualSummary);
    Destroy(w.FmParamList);
    Destroy(w.FmProgress);
    Destroy(w.FmTrouble);
    Destroy(w.FmSeries);
    Destroy(w.FmAbout);
    Destroy(w.FmDisplayData);
    Destroy(w.FmNote);
    Destroy(w.DataForm);
    Destroy(w.FmParameter);
    Destroy(w.DlgReload);
    Destroy(w.DlgScale);
    Destroy(w.FmOptions);
    Destroy(w.MainForm);
}

}  // namespace fex::ui
