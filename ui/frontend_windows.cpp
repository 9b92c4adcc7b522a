/*
 * Handles the main window's commands for editors and the output display by naming the window that
 * is missing instead of opening it. Choosing an output file still goes through the file dialog and
 * updates the main window's state.
 */
#include <QAction>
#include <QDialog>

#include "model/stypes.h"
#include "ui/app_windows.h"
#include "ui/frontend.h"
#include "ui/frontend_display_link.h"

namespace fex::ui {

void TMainForm::MIEditParamClick() { ShowMissingWindow(QStringLiteral("The parameter editor")); }

void TMainForm::ShowStates() { ShowMissingWindow(QStringLiteral("The state variable window")); }

void TMainForm::MIEditStatesClick() {
    ShowStates();
    UpdateMainForm();
}

void TMainForm::MIEditDrvClick() { ShowMissingWindow(QStringLiteral("The driver file editor")); }

void TMainForm::BtnReloadClick() {
    if (ParamFileName.empty()) {
        dialogs_.Message(this, MessageKind::Warning, QStringLiteral("Invalid parameter file. No values reloaded."),
                         Buttons::Ok);
        return;
    }
    ShowMissingWindow(QStringLiteral("The reload dialog"));
}

void TMainForm::DisplayOutput(QObject* sender) {
    if (!display::Exists()) {
        ShowMissingWindow(QStringLiteral("The output display"));
        return;
    }
    // Only the Table item asks for the table; any other sender gets the chart.
    display::ShowModal(sender == MITable);
}

void TMainForm::MIViewOutFileClick() {
    FileDialogRequest request = DlgOpenOutput;
    const auto name = dialogs_.OpenFile(this, request);
    // A cancelled dialog gives no name and leaves the output state as it was.
    if (!name) return;
    if (!name->isEmpty()) display::SetDataFileName(*name);
    display::MarkStale();
    // Set before UpdateMainForm so that the update already sees the new state.
    OutputAvailable = true;
    UpdateMainForm();
}

void TMainForm::MIAutoChartClick() { display::SetAutoChart(MIAutoChart->isChecked()); }

}  // namespace fex::ui
