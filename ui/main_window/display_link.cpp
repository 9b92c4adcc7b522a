/*
 * Passes requests from the main window and the run on to the output display. The window is looked
 * up through Windows() at each call and its pointer is not kept, so it may be created or destroyed
 * between calls.
 */
#include "ui/main_window/display_link.h"

#include "ui/app_windows.h"
#include "ui/output_display/output_display.h"

namespace fex::ui::display {

void SetAutoChart(bool on) {
    if (TFmDisplayData* d = Windows().FmDisplayData) d->SetAutoChart(on);
}

bool AutoChart() {
    const TFmDisplayData* d = Windows().FmDisplayData;
    return d && d->AutoChart();
}

void MarkStale() {
    if (TFmDisplayData* d = Windows().FmDisplayData) d->SetDataStale(true);
}

void SetDataFileName(const QString& name) {
    if (TFmDisplayData* d = Windows().FmDisplayData) d->SetDataFileName(name.toStdString());
}

QString DataFileName() {
    const TFmDisplayData* d = Windows().FmDisplayData;
    return d ? QString::fromStdString(d->DataFileName()) : QString();
}

void SetEnabled(bool enabled) {
    if (TFmDisplayData* d = Windows().FmDisplayData) d->setEnabled(enabled);
}

bool IsVisible() {
    const TFmDisplayData* d = Windows().FmDisplayData;
    return d && d->isVisible();
}

void ShowModal(bool table) {
    if (TFmDisplayData* d = Windows().FmDisplayData) {
        // Chosen before the window opens, so that it comes up in the right view.
        d->SetShowTable(table);
        d->ShowModal();
    }
}

}  // namespace fex::ui::display
