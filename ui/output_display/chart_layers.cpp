/*
 * Adds to the model's series what is drawn around them: observations with error bars, and the
 * faded series of kept runs. BuildOverlays makes one observation graph, one hidden carrier graph
 * and one set of error bars per series, which are then filled and emptied but not rebuilt, while
 * kept graphs are created and removed at each redraw. All of them take their look from style_, so
 * they match series j. The rest remembers and restores the axis ranges and reports the cursor's
 * place in axis units.
 */
#include <QMouseEvent>
#include <cmath>

#include "ui/output_display/chart_style.h"
#include "ui/output_display/output_chart.h"

namespace fex::ui {
namespace {

// Wider than chart::MarkerSize, so an observation lying on a point of its series still shows
// around it.
constexpr double ObservedMarkerSize = 8;

}  // namespace

// The "series" layer must exist before this runs: the new layer is placed directly above it, and
// the error bars are put on it so that they stay below the observed markers.
void OutputChart::BuildOverlays() {
    addLayer(QStringLiteral("observed"), layer(QStringLiteral("series")), QCustomPlot::limAbove);
    for (int j = 1; j <= SeriesCount; ++j) {
        QCPGraph* observed = chart::NewEdgeInclusiveGraph(xAxis, yAxis);
        observed->setLayer(QStringLiteral("observed"));
        observed->setLineStyle(QCPGraph::lsNone);
        observed->setVisible(false);
        observed->removeFromLegend();
        // The error bars hang on a graph of their own that draws nothing: only the
        // observations with a standard deviation have one.
        QCPGraph* withSd = chart::NewEdgeInclusiveGraph(xAxis, yAxis);
        withSd->setLayer(QStringLiteral("observed"));
        withSd->setLineStyle(QCPGraph::lsNone);
        withSd->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
        withSd->removeFromLegend();
        withSd->setVisible(false);
        auto* errors = new QCPErrorBars(xAxis, yAxis);
        errors->setLayer(QStringLiteral("series"));
        errors->setDataPlottable(withSd);
        errors->setErrorType(QCPErrorBars::etValueError);
        errors->setWhiskerWidth(6);
        errors->removeFromLegend();
        errors->setVisible(false);
        observed_[j - 1] = observed;
        observedWithSd_[j - 1] = withSd;
        errors_[j - 1] = errors;
        // The three pointers have to be stored first, because StyleObservations finds the graph
        // and the error bars through the arrays.
        StyleObservations(j);
    }
}

void OutputChart::StyleObservations(int j) {
    const chart::SeriesStyle& style = chart::StyleOf(style_[j - 1]);
    QCPGraph* observed = observed_[j - 1];
    observed->setPen(QPen(style.outline, 1.5));
    observed->setScatterStyle(
        QCPScatterStyle(style.shape, QPen(style.outline, 1.5), QBrush(Qt::white), ObservedMarkerSize));
    errors_[j - 1]->setPen(QPen(style.outline, 1));
}

// Switches series j between a line without markers and markers without a line. The markers come
// from shapes_ or pixmaps_, depending on vectorMarkers_.
void OutputChart::SetSeriesLines(int j, bool lines) {
    QCPGraph* graph = Series(j);
    graph->setLineStyle(lines ? QCPGraph::lsLine : QCPGraph::lsNone);
    graph->setPen(QPen(chart::StyleOf(style_[j - 1]).outline, lines ? 1.5 : 1));
    if (lines) {
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    } else {
        graph->setScatterStyle(vectorMarkers_ ? shapes_[j - 1] : pixmaps_[j - 1]);
    }
    // This comes last because StyleKept reads the line style just set on series j; run earlier, it
    // would give the kept graphs the old style.
    for (const auto& [kept, keptJ] : kept_) {
        if (keptJ == j) StyleKept(kept, j);
    }
}

// QCPErrorBars pairs error i with point i of its graph, and the graph sorts its points by key, so
// the keys have to arrive in ascending order. For keys 1, 2, 3 with sd 0.2, NaN, 0.5 the carrier
// graph gets the points at 1 and 3 and the errors 0.2 and 0.5. An sd shorter than the keys leaves
// the remaining observations without a bar.
void OutputChart::SetObservations(int j, const QString& name, const QVector<double>& keys,
                                  const QVector<double>& values, const QVector<double>& sd) {
    QCPGraph* observed = ObservationSeries(j);
    observed->setData(keys, values);
    observed->setName(name);
    observed->setVisible(true);
    observed->addToLegend();
    QVector<double> sdKeys;
    QVector<double> sdValues;
    QVector<double> errors;
    for (int i = 0; i < sd.size() && i < keys.size(); ++i) {
        if (std::isnan(sd[i])) continue;
        sdKeys.push_back(keys[i]);
        sdValues.push_back(values[i]);
        errors.push_back(sd[i]);
    }
    observedWithSd_[j - 1]->setData(sdKeys, sdValues);
    observedWithSd_[j - 1]->setVisible(!errors.isEmpty());
    ObservationErrors(j)->setData(errors);
    ObservationErrors(j)->setVisible(!errors.isEmpty());
}

// The graphs are emptied and hidden, not deleted, so SetObservations can fill them again. Taking
// them out of the legend keeps a series without observations from leaving an entry there.
void OutputChart::ClearObservations() {
    for (int j = 1; j <= SeriesCount; ++j) {
        ObservationSeries(j)->data()->clear();
        ObservationSeries(j)->setVisible(false);
        ObservationSeries(j)->removeFromLegend();
        observedWithSd_[j - 1]->data()->clear();
        observedWithSd_[j - 1]->setVisible(false);
        ObservationErrors(j)->setData(QVector<double>());
        ObservationErrors(j)->setVisible(false);
    }
}

// Follows the current line style of series j, so that series has to be styled before a kept graph
// is added.
void OutputChart::StyleKept(QCPGraph* graph, int j) const {
    const bool lines = Series(j)->lineStyle() != QCPGraph::lsNone;
    graph->setLineStyle(lines ? QCPGraph::lsLine : QCPGraph::lsNone);
    graph->setPen(QPen(chart::Faded(chart::StyleOf(style_[j - 1]).outline), lines ? 1.5 : 1));
    if (lines) {
        graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    } else {
        graph->setScatterStyle(vectorMarkers_ ? keptShapes_[j - 1] : keptPixmaps_[j - 1]);
    }
}

QCPGraph* OutputChart::AddKeptSeries(int j, const QString& name, QVector<QCPGraphData> points) {
    QCPGraph* graph = chart::NewEdgeInclusiveGraph(xAxis, yAxis);
    graph->setLayer(QStringLiteral("main"));
    StyleKept(graph, j);
    // A graph keeps its points in key order. Points already in order, as with time on the x axis,
    // skip the sort; another x column may go up and down and is sorted.
    const bool sorted = std::is_sorted(points.cbegin(), points.cend(), qcpLessThanSortKey<QCPGraphData>);
    graph->data()->set(points, sorted);
    graph->setName(name);
    kept_.emplace_back(graph, j);
    return graph;
}

void OutputChart::ClearKeptSeries() {
    // removeGraph deletes the graph, so the pointers in kept_ are dead after this loop and the
    // list must be cleared with it.
    for (const auto& entry : kept_) removeGraph(entry.first);
    kept_.clear();
}

void OutputChart::RememberView() {
    homeX_ = xAxis->range();
    homeY_ = yAxis->range();
}

// Goes back to the ranges stored by the last RememberView, whatever zooming or dragging came after
// it.
void OutputChart::ResetView() {
    xAxis->setRange(homeX_);
    yAxis->setRange(homeY_);
    replot();
}

void OutputChart::mouseMoveEvent(QMouseEvent* event) {
    // The base class goes first because a drag moves the axis ranges there; the conversion below
    // then uses the ranges that are on screen.
    QCustomPlot::mouseMoveEvent(event);
    const QPointF at = event->position();
    emit CursorMoved(xAxis->pixelToCoord(at.x()), yAxis->pixelToCoord(at.y()),
                     axisRect()->rect().contains(at.toPoint()));
}

void OutputChart::mouseDoubleClickEvent(QMouseEvent* event) {
    QCustomPlot::mouseDoubleClickEvent(event);
    // A double click outside the plot area, for example on an axis label, leaves the view as it
    // is.
    if (axisRect()->rect().contains(event->position().toPoint())) ResetView();
}

void OutputChart::leaveEvent(QEvent* event) {
    QCustomPlot::leaveEvent(event);
    // The zeros are only placeholders: the false flag says that there is no position to show.
    emit CursorMoved(0, 0, false);
}

}  // namespace fex::ui
