#pragma once

namespace fex::ui {

class UserDialogs;
class TMainForm;
class TFmOptions;
class TDlgScale;
class TDlgReload;
class TFmParameter;
class TDataForm;
class TFmNote;
class TFmDisplayData;
class TFmAbout;
class TFmSeries;
class TFmTrouble;
class TFmProgress;
class TFmParamList;
class TFmAnnualSummary;
class TFmExperiment;
class TFmStudyResults;

// Every window exists once, from start-up to exit, and the windows reach each other
// through this record. Windows not created (in tests that build one window alone) stay
// null, and callers check before use.
struct AppWindows {
    TMainForm* MainForm = nullptr;
    TFmOptions* FmOptions = nullptr;
    TDlgScale* DlgScale = nullptr;
    TDlgReload* DlgReload = nullptr;
    TFmParameter* FmParameter = nullptr;
    TDataForm* DataForm = nullptr;
    TFmNote* FmNote = nullptr;
    TFmDisplayData* FmDisplayData = nullptr;
    TFmAbout* FmAbout = nullptr;
    TFmSeries* FmSeries = nullptr;
    TFmTrouble* FmTrouble = nullptr;
    TFmProgress* FmProgress = nullptr;
    TFmParamList* FmParamList = nullptr;
    TFmAnnualSummary* FmAnnualSummary = nullptr;
    TFmExperiment* FmExperiment = nullptr;
    TFmStudyResults* FmStudyResults = nullptr;
};

AppWindows& Windows();

// Creates the windows in the program's fixed order, the main window first so that the
// model tables exist before any other window is made.
void CreateAppWindows(UserDialogs& dialogs);

// Deletes them again (tests), leaving every pointer null.
void DestroyAppWindows();

}  // namespace fex::ui
