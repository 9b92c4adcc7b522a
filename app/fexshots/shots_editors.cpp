/*
 * Saves pictures of the parameter editor, the state and process variable window and the driver
 * editor. The model is defined and its inputs are loaded first, because the windows are built on
 * that one session. The state variables are pictured from a timer while their window is being
 * shown, whereas the other pictures are taken directly after a show call.
 */
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "desktop/desktop_session.h"
#include "app/fexshots/shot_helpers.h"
#include "app/fexshots/shot_registry.h"
#include "fileio/driver_file.h"
#include "fileio/param_file.h"
#include "model/stypes.h"
#include "ui/colour_tabs/hue_page_control.h"
#include "ui/state_process_window.h"
#include "ui/driver_editor.h"
#include "ui/parameter_editor.h"
#include "ui/user_dialogs.h"

namespace {

using namespace fex;
using namespace fex::ui;
using fex::shots::SaveShot;
using fex::shots::UnattendedDialogs;

// The example inputs when fexshots runs in the repository, else a few generated rows.
void LoadInputs(DesktopSession& session) {
    ModelData& m = session.sim.model;
    m.SteadyStateTime = m.StartTime;
    // Both of the reader's rows start from the model's driver records.
    session.sim.driver.PrevRow = m.DriverVars;
    session.sim.driver.NextRow = m.DriverVars;
    const std::string par = "examples/temperate-deciduous.par";
    const std::string drr = "examples/temperate-deciduous.drr";
    if (QFile::exists(QString::fromStdString(par)) && QFile::exists(QString::fromStdString(drr))) {
        session.SetParamFileName(par);
        ReadParamFile(m.ModelDef, par, m.ModelDef.NumParams, m.ParamVars, m.TotalResidual, m.StateVars,
                      m.ModelDef.NumStates);
        session.SetDriverFileName(drr);
        return;
    }
    session.SetDriverFileName("generated.drr");
    // The generated values go into a copy, so the model's own driver records keep theirs.
    TDriverArray drivers = m.DriverVars;
    DriverReader& driver = session.sim.driver;
    OpenDriverFile(driver, m.ModelDef, session.DriverFileName(), m.ModelDef.NumDrivers, drivers, true);
    for (int day = 1; day <= 5; ++day) {
        // Values differ by day and by driver: on day 2 the third driver gets 2 * 0.5 + 3 = 4.
        for (int i = 1; i <= m.ModelDef.NumDrivers; ++i) drivers[i].Value = day * 0.5 + i;
        WriteDriverRow(driver, day, m.ModelDef.NumDrivers, drivers);
    }
    CloseDriverFile(driver);
}

void RenderEditorShots(const QString& folder) {
    DesktopSession session;
    fex::shots::DefineModel(session);
    UnattendedDialogs dialogs;
    LoadInputs(session);

    TDataForm editorStates(session, dialogs);
    TFmParameter parameters(session, dialogs, editorStates);
    parameters.resize(1100, 640);
    parameters.show();
    // Pages count from 0, and PageProcess turns a page number into an index into ProcessVars. If
    // no page belongs to "Aw", the page that was already active is pictured.
    for (int k = 0; k < parameters.PageCount(); ++k) {
        if (session.sim.model.ProcessVars[parameters.PageProcess(k)].Symbol == "Aw")
            parameters.PageControl()->SetActivePage(parameters.Page(k));
    }
    SaveShot(&parameters, folder, "parameter-editor.png");
    parameters.hide();

    // The pictured window is made after the editor was shown, as it always has been: its
    // table's scroll bar depends on it.
    TDataForm data(session, dialogs);
    data.resize(820, 560);
    // The timer has to be set before ShowStates, since its callback runs only once events are
    // processed. It takes the picture and then clicks BtnCancel, in that order, so that the window
    // is saved before the click can act on it.
    QTimer::singleShot(0, &data, [&] {
        SaveShot(&data, folder, "state-variables.png");
        data.findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click();
    });
    data.ShowStates();

    // The same window object now shows the processes, and here the picture is taken directly,
    // without a timer.
    data.ShowProcess();
    SaveShot(&data, folder, "process-variables.png");
    data.hide();

    TFmNote note(session, dialogs);
    note.resize(980, 520);
    note.show();
    SaveShot(&note, folder, "driver-editor.png");
    note.hide();
}

const fex::shots::Register kEditors("editors", RenderEditorShots);

}  // namespace
