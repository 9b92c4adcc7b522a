#include "ui/app_windows.h"

#include "ui/Options.h"
#include "ui/ProgressBar.h"
#include "ui/TROUBLE.h"
#include "ui/aboutbox.h"
#include "ui/data.h"
#include "ui/frontend.h"
#include "ui/note.h"
#include "ui/params.h"

namespace fex::ui {

namespace {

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
    w.FmParameter = new TFmParameter(dialogs);
    w.DataForm = new TDataForm(dialogs);
    w.FmNote = new TFmNote(dialogs);
    w.FmNote->SetChooseDriverCommand([] {
        if (TMainForm* main = Windows().MainForm) main->ChooseDriver(main->MIChooseDrv);
    });
    w.FmAbout = new TFmAbout(dialogs);
    w.FmTrouble = new TFmTrouble(dialogs);
    w.FmProgress = new TFmProgress(dialogs);
}

void DestroyAppWindows() {
    AppWindows& w = Windows();
    Destroy(w.FmProgress);
    Destroy(w.FmTrouble);
    Destroy(w.FmAbout);
    Destroy(w.FmNote);
    Destroy(w.DataForm);
    Destroy(w.FmParameter);
    Destroy(w.FmOptions);
    Destroy(w.MainForm);
}

}  // namespace fex::ui
