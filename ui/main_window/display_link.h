#pragma once

#include <QString>

class QObject;

// What the main window and the run ask of the output display; each call does nothing
// when the display window was not created (tests of one window alone).
namespace fex::ui::display {

void SetAutoChart(bool on);
bool AutoChart();
void MarkStale();
void SetDataFileName(const QString& name);
// The file the display shows; empty without a display.
QString DataFileName();
void SetEnabled(bool enabled);
bool IsVisible();
// Shows the display modally, as a table or as a chart.
void ShowModal(bool table);

}  // namespace fex::ui::display
