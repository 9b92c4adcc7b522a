/*
 * Answers calls meant for the output display without driving one: it remembers the AutoChart
 * choice, ignores the other requests and reports nothing visible.
 */
#include "ui/frontend_display_link.h"

#include "ui/app_windows.h"

namespace fex::ui::display {

namespace {
bool autoChart = false;
}

bool Exists() { return Windows().FmDisplayData != nullptr; }
void SetAutoChart(bool on) { autoChart = on; }
bool AutoChart() { return autoChart; }
void MarkStale() {}
void SetDataFileName(const QString&) {}
void SetEnabled(bool) {}
bool IsVisible() { return false; }
void ShowModal(bool) {}

}  // namespace fex::ui::display
