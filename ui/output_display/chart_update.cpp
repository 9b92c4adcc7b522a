/*
 * Redraws the chart from the selected series, the "Plot as" choice and the x column. UpdateChart
 * gathers the selection into ySeriesColumns_, clears the chart, gives each series a style, and
 * then draws series, kept runs and observations in that order, since a kept graph copies the line
 * style of its series. The drawing methods share the selection and its count, so they are valid
 * only after it has been gathered. Series are numbered from 1 on the chart and from 0 in the
 * arrays.
 */
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>

#include "analysis/kept_runs.h"
#include "analysis/observed_fit.h"
#include "desktop/desktop_session.h"
#include "ui/output_display/kept_runs_panel.h"
#include "ui/output_display/output_display.h"
#include "ui/output_display/output_table_model.h"
#include "ui/output_display/series_list.h"

namespace fex::ui {
namespace {

// The value "Plot as" draws for y, the first row's value being y0; NaN where it has none.
double Plotted(ValueType type, double y, double y0) {
    // With y0 = 4 and y = 6 the relative change is 1.5, a ratio and not a percentage, and the
    // cumulative change is 2. A first value of 0 has no ratio, so the result is NaN, which the
    // callers test for with isfinite.
    switch (type) {
        case ValueType::RelativeChange: return y0 == 0 ? NAN : y / y0;
        case ValueType::CumulativeChange: return y - y0;
        default: return y;
    }
}

// The legend names a kept run by its number in the list of kept runs, which gives the
// file and time: the full label beside every series would crowd out the plot.
QString KeptName(const QString& series, std::size_t index) {
    return series + QStringLiteral(", kept %1").arg(index + 1);
}

}  // namespace

// Gives a column its style number, 1 to 10, and lets it keep that number between redraws, so a
// series does not change its look when others are selected or dropped. A new column takes the
// first free entry, marked by a negative column. When none is free it takes the style given
// longest ago among those whose column is not shown now.
int TFmDisplayData::StyleFor(int column, const std::array<int, MaxYSeries>& shown, int shownCount) {
    const auto own = std::find(styleColumns_.begin(), styleColumns_.end(), column);
    if (own != styleColumns_.end()) return static_cast<int>(own - styleColumns_.begin()) + 1;
    const auto end = shown.begin() + shownCount;
    const auto isShown = [&](int c) { return std::find(shown.begin(), end, c) != end; };
    // MaxYSeries is one past the last style and means that nothing has been picked yet.
    std::size_t pick = MaxYSeries;
    for (std::size_t s = 0; s < styleColumns_.size(); ++s) {
        if (styleColumns_[s] < 0) {
            pick = s;
            break;
        }
        if (isShown(styleColumns_[s])) continue;
        if (pick == MaxYSeries || styleGiven_[s] < styleGiven_[pick]) pick = s;
    }
    if (pick == MaxYSeries) pick = 0;
    styleColumns_[pick] = column;
    // The counter only grows, so a smaller number in styleGiven_ means a style given earlier. If
    // styles 2 and 5 are both out of use with numbers 7 and 4, style 5 is taken.
    styleGiven_[pick] = ++stylesGiven_;
    return static_cast<int>(pick) + 1;
}

// Rebuilds the whole chart; nothing of the previous drawing is reused except the style numbers
// held by StyleFor.
void TFmDisplayData::UpdateChart() {
    // This call does the work a waiting redraw would do, so the timer is stopped.
    redraw_->stop();
    ySeriesCount_ = 0;
    for (int i = 0; i < LbxSeries->count(); ++i) {
        QListWidgetItem* item = LbxSeries->item(i);
        if (!item->isSelected()) continue;
        if (ySeriesCount_ == MaxYSeries) {
            dialogs_.Message(this, MessageKind::Error, QStringLiteral("Cannot display series. Maximum is 10 series."),
                             Buttons::Ok);
            continue;
        }
        // The count is raised after its old value is taken: the first selected item goes to entry
        // 0 and becomes series 1.
        const auto k = static_cast<std::size_t>(ySeriesCount_++);
        ySeriesNames_[k] = item->text();
        ySeriesColumns_[k] = SeriesColumn(item);
    }
    ChOutput->ClearSeries();
    ChOutput->ClearKeptSeries();
    ChOutput->ClearObservations();
    // An x column that the present table does not have becomes -1, which gives an empty axis label
    // and makes DrawSeries refuse once there are rows.
    const int xc = xColumn_ >= 0 && xColumn_ < table_->ColumnCount() ? xColumn_ : -1;
    ChOutput->xAxis->setLabel(xc >= 0 ? table_->ColumnName(xc) : QString());

    const ValueType type = PlotAs();
    // Checked before any drawing, because DrawSeries uses DifferenceRun as an index into the kept
    // runs without testing it.
    if (type == ValueType::DifferenceFromKept && ySeriesCount_ > 0 && DifferenceRun() < 0) {
        dialogs_.Message(this, MessageKind::Information,
                         QStringLiteral("Keep a run first: the difference is taken from the chosen kept run."),
                         Buttons::Ok);
    } else {
        // StyleFor gets the full selection, not just the series handled so far, so it does not
        // take a style from a column that comes later in the loop.
        for (int j = 1; j <= ySeriesCount_; ++j) {
            ChOutput->SetSeriesStyle(j, StyleFor(ySeriesColumns_[static_cast<std::size_t>(j - 1)], ySeriesColumns_,
                                                 ySeriesCount_));
        }
        ChOutput->ShowSeries(ySeriesCount_);
        for (int j = 1; j <= ySeriesCount_; ++j) {
            if (DrawSeries(j, ySeriesColumns_[static_cast<std::size_t>(j - 1)], xc)) continue;
            dialogs_.Message(this, MessageKind::Information, QStringLiteral("Cannot update chart. Invalid series."),
                             Buttons::Ok);
            // One message is enough: the series after the failed one are not drawn, while the kept
            // runs below still are.
            break;
        }
        // In difference mode the kept run is already part of each plotted value, so it is not
        // drawn beside them.
        if (type != ValueType::DifferenceFromKept) DrawKeptRuns(xc);
        // Observations are measured values placed by time, so they fit only untransformed values
        // plotted against column 0, which holds the times.
        if (type == ValueType::Actual && xc == 0) DrawObservations(xc);
    }
    ShowYUnits();
    ChOutput->SetAxisScale(ChartAxis::Y, true, 0, 0, 0);
    ChOutput->SetAxisScale(ChartAxis::X, true, 0, 0, ChOutput->Axis(ChartAxis::X).increment);
    RefreshFitTable();
}

// Fills series j and returns false when it cannot be drawn in full. Every way out calls keep, so
// the chart then shows the points gathered up to the failure. A table without rows is not a
// failure and gives an empty series.
bool TFmDisplayData::DrawSeries(int j, int column, int xc) {
    const int rows = table_->DataRowCount();
    ChOutput->SetSeriesLines(j, DrawnAsLines(column));
    QVector<QCPGraphData> points;
    points.reserve(rows);
    const auto keep = [&] { ChOutput->SetSeriesData(j, std::move(points)); };
    if ((column < 0 || column >= table_->ColumnCount() || xc < 0) && rows > 0) {
        keep();
        return false;
    }
    ChOutput->Series(j)->setName(SeriesLabel(*table_, column));
    const ValueType type = PlotAs();
    if (type == ValueType::DifferenceFromKept) {
        const auto index = static_cast<std::size_t>(DifferenceRun());
        const KeptRun& run = session_.kept[index];
        ChOutput->Series(j)->setName(SeriesLabel(*table_, column) + QStringLiteral(" − kept %1").arg(index + 1));
        try {
            const std::shared_ptr<const ShownOutputTable> current = table_->Rows();
            // Column 0 supplies the times of both runs. The result names rows of the current
            // table, so the x value is read from there and may come from a column other than time.
            const RunDifference d =
                DifferenceFromKept(ColumnValues(*current, 0), ColumnValues(*current, column),
                                   ColumnValues(*run.rows, 0), ColumnValues(*run.rows, column));
            for (std::size_t i = 0; i < d.rows.size(); ++i) {
                const int r = static_cast<int>(d.rows[i]);
                points.push_back(QCPGraphData(table_->Value(r, xc), d.values[i]));
            }
        } catch (const std::exception&) {
            keep();
            return false;
        }
        keep();
        return true;
    }
    const double y0 = rows > 0 ? table_->Value(0, column) : 0.0;
    for (int r = 0; r < rows; ++r) {
        const double plotted = Plotted(type, table_->Value(r, column), y0);
        // The first value without a finite result ends the series. With a first value of 0,
        // "relative change" therefore fails at row 0 and draws no points.
        if (!std::isfinite(plotted)) {
            keep();
            return false;
        }
        points.push_back(QCPGraphData(table_->Value(r, xc), plotted));
    }
    keep();
    return true;
}

// Draws every kept run once for each selected series, in the same "Plot as" form.
void TFmDisplayData::DrawKeptRuns(int xc) {
    if (xc < 0) return;
    const ValueType type = PlotAs();
    for (std::size_t k = 0; k < session_.kept.Count(); ++k) {
        const ShownOutputTable& rows = *session_.kept[k].rows;
        for (int j = 1; j <= ySeriesCount_; ++j) {
            const int column = ySeriesColumns_[static_cast<std::size_t>(j - 1)];
            // A kept run may come from an output with fewer columns or no rows; it is then left
            // out for this series only.
            if (column < 0 || column >= rows.ColumnCount() || rows.rows == 0) continue;
            QVector<QCPGraphData> points;
            points.reserve(rows.rows);
            // Changes are measured from the kept run's own first row, not from that of the current
            // run.
            const double y0 = rows.Value(0, column);
            for (int r = 0; r < rows.rows; ++r) {
                const double plotted = Plotted(type, rows.Value(r, column), y0);
                // Unlike in DrawSeries, a value without a finite result is skipped and the rest is
                // still drawn, so a line joins the points on either side.
                if (std::isfinite(plotted)) points.push_back(QCPGraphData(rows.Value(r, xc), plotted));
            }
            ChOutput->AddKeptSeries(j, KeptName(SeriesLabel(*table_, column), k), std::move(points));
        }
    }
}

void TFmDisplayData::DrawObservations(int) {
    if (session_.observations.empty()) return;
    for (int j = 1; j <= ySeriesCount_; ++j) {
        const int column = ySeriesColumns_[static_cast<std::size_t>(j - 1)];
        // Observations are matched by the column's symbol, and a series with no match gets no
        // overlay.
        const ObservedSeries observed = MergedObservations(session_.observations, table_->ColumnSymbol(column).toStdString());
        if (observed.times.empty()) continue;
        const auto vector = [](const std::vector<double>& v) { return QVector<double>(v.begin(), v.end()); };
        ChOutput->SetObservations(j, SeriesLabel(*table_, column) + QStringLiteral(", observed"),
                                  vector(observed.times), vector(observed.values), vector(observed.sd));
    }
}

// The axis shows units only when all series share them: "mm" and "mm" give "mm", but "mm" and "m",
// or one series without units, give an empty label. A relative change is a ratio and has none.
void TFmDisplayData::ShowYUnits() {
    QString units;
    for (int j = 0; j < ySeriesCount_; ++j) {
        const QString u = table_->ColumnUnits(ySeriesColumns_[static_cast<std::size_t>(j)]).trimmed();
        if (u.isEmpty() || (j > 0 && u != units)) {
            units.clear();
            break;
        }
        units = u;
    }
    if (PlotAs() == ValueType::RelativeChange) units.clear();
    ChOutput->yAxis->setLabel(units);
}

void TFmDisplayData::ShowCursor(double x, double y, bool inside) {
    if (!inside) {
        LbCursor->clear();
        return;
    }
    const QString xName = GetXSeries().trimmed();
    LbCursor->setText(QStringLiteral("%1: %2    Value: %3")
                          .arg(xName.isEmpty() ? QStringLiteral("X") : xName)
                          .arg(QString::number(x, 'f', 1))
                          .arg(QString::number(y, 'g', 6)));
}

QString TFmDisplayData::CursorReadout() const { return LbCursor->text(); }

void TFmDisplayData::ResetView() { ChOutput->ResetView(); }

}  // namespace fex::ui
