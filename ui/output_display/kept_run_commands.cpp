/*
 * Adds the shown run to the session's kept runs or removes one, then brings the panel and the
 * chart into line. The order is the same in both: session_.kept changes first, the panel's list is
 * rebuilt from it, and UpdateChart comes last because it reads both.
 */
#include "analysis/kept_runs.h"
#include "desktop/desktop_session.h"
#include "ui/output_display/kept_runs_panel.h"
#include "ui/output_display/output_display.h"
#include "ui/output_display/output_table_model.h"

namespace fex::ui {

bool TFmDisplayData::KeepCurrentRun() {
    if (table_->DataRowCount() == 0) {
        dialogs_.Message(this, MessageKind::Information, QStringLiteral("There is no run to keep: the output has no rows."),
                         Buttons::Ok);
        return false;
    }
    if (!session_.kept.Keep({dataFileName_, FileWriteTime(dataFileName_), table_->Rows()})) {
        dialogs_.Message(this, MessageKind::Information,
                         QStringLiteral("Ten runs are kept already. Remove one to keep this run."), Buttons::Ok);
        return false;
    }
    keptPanel_->Show(session_.kept);
    // The new run is the last in the list, so with three kept its row is 2. Show has to come
    // first, or that row does not exist yet.
    keptPanel_->Choose(static_cast<int>(session_.kept.Count()) - 1);
    UpdateChart();
    return true;
}

void TFmDisplayData::RemoveKeptRun(int index) {
    // The negative test comes first, since the cast would turn -1 into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= session_.kept.Count()) return;
    session_.kept.Remove(static_cast<std::size_t>(index));
    // DifferenceRun reads the list's current row, so a redraw before this could use the index of a
    // run that is gone.
    keptPanel_->Show(session_.kept);
    // With the last kept run gone there is nothing left to subtract: back to the values.
    if (session_.kept.Count() == 0 && PlotAs() == ValueType::DifferenceFromKept) SetPlotAs(ValueType::Actual);
    UpdateChart();
}

int TFmDisplayData::DifferenceRun() const { return keptPanel_->Chosen(); }

void TFmDisplayData::SetDifferenceRun(int index) { keptPanel_->Choose(index); }

}  // namespace fex::ui
