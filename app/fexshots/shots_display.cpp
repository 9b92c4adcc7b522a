/*
 * Saves pictures of the output display, first as a chart and later as a table, and of the axis
 * scale, series, reload and parameter picker windows. An output file is produced in a temporary
 * folder before a window is made, and the display is then pointed at it. The session and the
 * unattended dialogs are shared by the windows. Order matters: the display needs its file and its
 * selected series before the axis and series dialogs can be filled from it.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>

#include "desktop/desktop_session.h"
#include "app/fexshots/shot_helpers.h"
#include "app/fexshots/shot_registry.h"
#include "cli/runner.h"
#include "fileio/output_file.h"
#include "model/stypes.h"
#include "ui/parameter_picker.h"
#include "ui/reload_dialog.h"
#include "ui/axis_scale_dialog.h"
#include "ui/series_dialog.h"
#include "ui/output_display/calibration_panel.h"
#include "ui/output_display/output_display.h"
#include "ui/user_dialogs.h"

namespace {

using namespace fex;
using namespace fex::ui;
using fex::shots::SaveShot;
using fex::shots::UnattendedDialogs;

// Ten years of the example forest, run as its README says; without the examples, ten
// years of made-up seasonal rows.
std::string TenYearOutput(DesktopSession& session, const QString& dir) {
    const std::string out = QDir(dir).filePath(QStringLiteral("ten-years.out")).toStdString();
    const std::string par = "examples/temperate-deciduous.par";
    const std::string drr = "examples/temperate-deciduous.drr";
    // The paths are relative, so this branch depends on the folder the program is started in.
    if (QFile::exists(QString::fromStdString(par)) && QFile::exists(QString::fromStdString(drr))) {
        std::ostringstream messages;
        const int status = RunFromCommandLine("fexshots",
                                              {"--par", par, "--drivers", drr, "--output", out, "--start", "1",
                                               "--stop", "3650", "--reset-states", "365", "--quiet"},
                                              BuildVariant::Full, messages, messages, false);
        // Any other status falls through to the made-up rows, which go to the same path, so the
        // caller gets a file name either way.
        if (status == ExitCompleted) return out;
        std::fprintf(stderr, "example run failed: %s\n", messages.str().c_str());
    }
    ModelData& m = session.sim.model;
    OutputFile& file = session.sim.outputFile;
    OpenOutputFile(file, m, out, m.ModelDef.NumStates, m.StateVars, true, m.ProcessVars, m.ModelDef.NumProcesses);
    // Day 0 counts too, so the loop writes 3651 rows.
    for (int day = 0; day <= 3650; ++day) {
        const double season = std::sin(2 * M_PI * (day - 100) / 365.0);
        // The seasonal factor runs from 0.2 to 2.2, which keeps the values positive. On day 100
        // the sine is 0, so state 1 gets 40 * 1 * 1.2 + 2 = 50 and state 2 gets 98.
        for (int i = 1; i <= m.ModelDef.NumStates; ++i) m.StateVars[i].Value = 40.0 * i * (1.2 + season) + day * 0.02;
        WriteOutputRow(file, m, m.ModelDef.NumStates, m.StateVars, m.ModelDef.NumProcesses, m.ProcessVars, day);
    }
    CloseOutputFile(file);
    return out;
}

void RenderDisplayShots(const QString& folder) {
    DesktopSession session;
    fex::shots::DefineModel(session);
    const ModelData& m = session.sim.model;
    UnattendedDialogs dialogs;
    // The folder is deleted with this object. Declared before the windows, it is destroyed after
    // them, so the file stays in place while they exist.
    QTemporaryDir dir;
    const std::string output = TenYearOutput(session, dir.path());

    TFmParamList picker(session, dialogs);
    TFmDisplayData display(session, dialogs, picker);
    TDlgScale& scale = display.ScaleDialog();
    TFmSeries& series = display.SeriesDialog();
    TDlgReload reload(session, dialogs);

    display.SetDataFileName(output);
    display.resize(1280, 900);
    display.SetShowTable(false);
    display.show();
    const char* symbols[] = {"Cf", "Cl", "Wr", "Ws", "Wg", "PptT", "EtT", "QgT", "PsT", "NPPT"};
    // The list is searched by a state's name, so each symbol is first looked up among the model's
    // states. A symbol that matches no state, or whose name is not in the list, selects nothing.
    for (const char* symbol : symbols) {
        for (int i = 1; i <= m.ModelDef.NumStates; ++i) {
            if (m.StateVars[i].Symbol != symbol) continue;
            const auto found = display.SeriesList()->findItems(QString::fromStdString(m.StateVars[i].Name), Qt::MatchExactly);
            if (!found.isEmpty()) found.first()->setSelected(true);
        }
    }
    display.Calibration().AssignSlot(1, 1);
    display.Calibration().AssignSlot(2, 5);
    display.UpdateChart();
    SaveShot(&display, folder, "output-display-chart.png");

    display.SetXAxisSelected(false);
    // The dialog is given the display's present Y axis, so this has to follow the chart update.
    scale.Prepare(ChartAxis::Y, display.CurrentAxis(ChartAxis::Y));
    scale.show();
    SaveShot(&scale, folder, "axis-scale-dialog.png");
    scale.hide();
    std::vector<bool> shown;
    // Entry i of the vector stands for list row i, counted from 0: with rows 0 and 2 of three
    // selected it holds true, false, true.
    for (int i = 0; i < display.SeriesList()->count(); ++i) shown.push_back(display.SeriesList()->item(i)->isSelected());
    series.PrepareY(display.Table(), shown);
    series.show();
    SaveShot(&series, folder, "series-dialog.png");
    series.hide();
    display.hide();

    // The same display object is used again, hidden while it changes from chart to table.
    display.SetShowTable(true);
    display.SetDataStale(false);
    display.show();
    SaveShot(&display, folder, "output-display-table.png");
    display.hide();

    reload.show();
    SaveShot(&reload, folder, "reload-dialog.png");
    reload.hide();
    picker.show();
    SaveShot(&picker, folder, "parameter-picker.png");
    picker.hide();

}

// Constructed during static initialization, this object passes on the function, which nothing else
// in this namespace calls.
const fex::shots::Register displayShots("output display, axis and series dialogs, reload dialog, parameter picker",
                                        RenderDisplayShots);

}  // namespace
