#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <exception>

#include "desktop/desktop_session.h"
#include "fileio/output_columns.h"
#include "ui/error_report.h"
#include "ui/output_display/fit_table_model.h"
#include "ui/output_display/output_display.h"
#include "ui/output_display/output_table_model.h"
#include "ui/output_display/series_list.h"

namespace fex::ui {

void TFmDisplayData::LoadObservations() {
    FileDialogRequest request;
    request.title = QStringLiteral("Observations");
    request.filter = QStringLiteral("Observation files (*.csv)|*.csv|All files (*)|*");
    request.defaultExtension = QStringLiteral("csv");
    request.mustExist = true;
    const QStringList files = dialogs_.OpenFiles(this, request);
    if (files.isEmpty()) return;
    if (AddObservationFiles(files)) UpdateChart();
}

bool TFmDisplayData::AddObservationFiles(const QStringList& files) {
    const std::vector<OutputColumn> columns = OutputColumnsOf(session_.sim.model.ModelDef, session_.sim.model.DriverVars, session_.sim.model.StateVars, session_.sim.model.ProcessVars);
    std::vector<ObservationSet> read;
    const bool ok = ReportingErrors(dialogs_, this, [&] {
        for (const QString& file : files) read.push_back(ReadObservationFile(file.toStdString(), columns));
    });
    if (!ok) return false;
    // A file read again replaces what it gave before.
    for (ObservationSet& set : read) {
        const auto same = std::find_if(session_.observations.begin(), session_.observations.end(),
                                       [&set](const ObservationSet& s) { return s.fileName == set.fileName; });
        if (same != session_.observations.end()) {
            *same = std::move(set);
        } else {
            session_.observations.push_back(std::move(set));
        }
    }
    return true;
}

void TFmDisplayData::ClearObservations() {
    session_.observations.clear();
    UpdateChart();
}

void TFmDisplayData::RefreshFitTable() {
    std::vector<FitTableModel::Row> rows;
    if (!session_.observations.empty()) {
        const std::shared_ptr<const ShownOutputTable> current = table_->Rows();
        const std::vector<double> times = ColumnValues(*current, 0);
        for (int j = 1; j <= ySeriesCount_; ++j) {
            const int column = ySeriesColumns_[static_cast<std::size_t>(j - 1)];
            if (column <= 0 || column >= table_->ColumnCount()) continue;
            // Daily totals meet the column's change over each day, which restarts at the run's reset.
            for (const ObservedMeasure measure : {ObservedMeasure::Value, ObservedMeasure::DailyChange}) {
                const ObservedSeries observed =
                    MergedObservations(session_.observations, table_->ColumnSymbol(column).toStdString(), measure);
                if (observed.times.empty()) continue;
                // The current run's values meet the observations; a difference between runs has
                // nothing to be fitted to them, so in that mode the row says whose fit it gives.
                QString label = SeriesLabel(*table_, column);
                if (measure == ObservedMeasure::DailyChange) label += QStringLiteral(", daily change");
                if (PlotAs() == ValueType::DifferenceFromKept) label += QStringLiteral(", current run");
                rows.push_back({label, ChOutput->SeriesColour(j),
                                FitColumn(times, ColumnValues(*current, column), observed,
                                          ResetPeriodOf(session_.sim.model.RunOptions))});
            }
        }
    }
    fitTable_->SetRows(std::move(rows));
    // The table is as high as its rows, up to six, and the chart takes the rest.
    const int shown = std::min(fitTable_->rowCount(), 6);
    TvFit->setFixedHeight(TvFit->horizontalHeader()->sizeHint().height() +
                          shown * TvFit->verticalHeader()->defaultSectionSize() + 2 * TvFit->frameWidth());
    TvFit->setVisible(shown > 0);
}

}  // namespace fex::ui
