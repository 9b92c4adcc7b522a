/*
 * Produces three pictures of the output display: the example run with observations, that run kept
 * behind a second one, and the difference between them. The second run uses a copy of the
 * example's parameter file with one value changed. Both runs are made first, in a temporary
 * folder, and no picture is taken unless both succeed. One window then serves for the three
 * pictures, so each builds on the state left by the one before.
 */
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <sstream>
#include <string>

#include "desktop/desktop_session.h"
#include "cli/runner.h"
#include "app/fexshots/shot_helpers.h"
#include "app/fexshots/shot_registry.h"
#include "model/stypes.h"
#include "ui/parameter_picker.h"
#include "ui/output_display/output_display.h"
#include "ui/output_display/series_list.h"

namespace {

using namespace fex;
using namespace fex::ui;
using fex::shots::SaveShot;
using fex::shots::UnattendedDialogs;

const char* const ExamplePar = "examples/temperate-deciduous.par";
const char* const ExampleDrivers = "examples/temperate-deciduous.drr";

// Ten years of the example forest from `par`; empty when the examples are not at hand.
std::string ExampleRun(const std::string& par, const std::string& out) {
    // Takes both output streams of the run, so nothing is printed unless it fails.
    std::ostringstream messages;
    const int status = RunFromCommandLine("fexshots",
                                          {"--par", par, "--drivers", ExampleDrivers, "--output", out, "--start", "1",
                                           "--stop", "3650", "--reset-states", "365", "--quiet"},
                                          BuildVariant::Full, messages, messages, false);
    if (status == ExitCompleted) return out;
    std::fprintf(stderr, "example run failed: %s\n", messages.str().c_str());
    return {};
}

// The example's parameter file with a slower drainage, for a run to compare.
std::string DrierParameters(const QString& dir) {
    QFile in(QString::fromLatin1(ExamplePar));
    if (!in.open(QIODevice::ReadOnly)) return {};
    QString text = QString::fromLatin1(in.readAll());
    // The text must match to the character, spaces included; otherwise the copy keeps the old
    // rate. The rate goes from 0.3 to 0.05, a sixth of it. Reading and writing as Latin-1 carries
    // the other bytes over unchanged.
    text.replace(QStringLiteral("drainage rate             3.00000000000000E-001"),
                 QStringLiteral("drainage rate             5.00000000000000E-002"));
    const QString name = QDir(dir).filePath(QStringLiteral("drier.par"));
    QFile out(name);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(text.toLatin1());
    // The file is closed as out goes out of scope on return, so it is complete before ExampleRun
    // reads it.
    return name.toStdString();
}

// Replaces the list's selection. Items are matched by the symbol stored under SeriesSymbolRole,
// not by the text they show, and a symbol without an item is passed over silently.
void SelectSymbols(TFmDisplayData& display, const QStringList& symbols) {
    QListWidget* list = display.SeriesList();
    list->clearSelection();
    for (const QString& symbol : symbols) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->data(SeriesSymbolRole).toString() == symbol) list->item(i)->setSelected(true);
        }
    }
}

void RenderComparisonShots(const QString& folder) {
    if (!QFile::exists(QString::fromLatin1(ExamplePar)) || !QFile::exists(QStringLiteral("examples/observed.csv"))) {
        std::fprintf(stderr, "the examples are not here: no shots of observations and kept runs\n");
        return;
    }
    UnattendedDialogs dialogs;
    // Holds both output files and the changed parameter file. Declared before the display, it is
    // removed only after the display is gone.
    QTemporaryDir dir;
    const std::string output = ExampleRun(ExamplePar, QDir(dir.path()).filePath(QStringLiteral("forest.out")).toStdString());
    const std::string drierPar = DrierParameters(dir.path());
    // An empty name stands for failure throughout: without the changed parameter file the second
    // run is not tried, and the check below then ends the function.
    const std::string drier =
        drierPar.empty() ? std::string() : ExampleRun(drierPar, QDir(dir.path()).filePath(QStringLiteral("drier.out")).toStdString());
    if (output.empty() || drier.empty()) return;

    DesktopSession session;
    fex::shots::DefineModel(session);
    TFmParamList picker(session, dialogs);
    TFmDisplayData display(session, dialogs, picker);
    display.SetDataFileName(output);
    display.resize(1280, 900);
    display.SetShowTable(false);
    display.show();

    // The example against its synthetic observations.
    display.AddObservationFiles({QStringLiteral("examples/observed.csv")});
    SelectSymbols(display, {QStringLiteral("Wr"), QStringLiteral("NepT")});
    display.SetDrawnAsLines(display.FindColumn(QStringLiteral("Cum. NEP")), true);
    display.SetDrawnAsLines(display.FindColumn(QStringLiteral("H2O: Root-zone")), true);
    display.UpdateChart();
    SaveShot(&display, folder, "output-display-observations.png");

    // The run kept, then a run with a slower drainage drawn in front of it.
    display.ClearObservations();
    // Must come before the change of file name, so that the run kept is forest.out and not the
    // slower-draining one.
    display.KeepCurrentRun();
    display.SetDataFileName(drier);
    display.LoadOutputFile();
    // The second picture shows another pair of series, so the selection is made anew once the
    // second file is loaded.
    SelectSymbols(display, {QStringLiteral("Wr"), QStringLiteral("QgT")});
    display.UpdateChart();
    SaveShot(&display, folder, "output-display-kept-runs.png");
    // Only the way of plotting changes here; the kept run, the current run and the selected
    // symbols are those of the picture before.
    display.SetPlotAs(ValueType::DifferenceFromKept);
    display.UpdateChart();
    SaveShot(&display, folder, "output-display-difference.png");
    display.hide();
}

// Registers the three pictures as one group, so fexshots prints a single name for them and calls
// the function once.
const fex::shots::Register comparisonShots("output display: observations and their fit, kept runs, differences",
                                           RenderComparisonShots);

}  // namespace
