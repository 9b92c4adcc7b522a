/*
 * Draws the quantiles of one output variable over time as two filled bands and a median line, with
 * observations on top. The constructor creates the graphs once; after that a change of variable or
 * of observations goes through Redraw, which refills them, calls DrawObservations and fits the
 * axes. Shown looks up the chosen variable's series for both the chart and NumbersCsv, so the
 * export matches what is on screen. The results and the observations are held by reference and
 * pointer, so both must outlive their use here.
 */
#include "ui/study_results/ensemble_band_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>
#include <span>

#include "analysis/observed_fit.h"
#include "studyrun/result_reader.h"
#include "ui/study_results/chooser_row.h"
#include "ui/study_results/result_csv.h"
#include "ui/study_results/symbol_caption.h"

namespace fex::ui {

namespace {

const QColor kOuterFill(198, 219, 239);
const QColor kInnerFill(120, 170, 214);
const QColor kMedian(8, 48, 107);
const QColor kObserved(190, 30, 30);

// An edge has no line of its own and no legend entry. The constructor gives the upper edge of each
// band a name, a fill and its legend entry back, so each band is listed once.
QCPGraph* NewBandEdge(QCustomPlot* chart) {
    QCPGraph* graph = chart->addGraph();
    graph->setPen(Qt::NoPen);
    graph->removeFromLegend();
    return graph;
}

// NaN where no member entered a time leaves a gap in the line and the bands.
QVector<double> Vector(const std::vector<double>& values) { return QVector<double>(values.begin(), values.end()); }
}  // namespace

EnsembleBandView::EnsembleBandView(const experiment::StudyResults& results, QWidget* parent)
    : ResultView(parent), results_(results) {
    cbVariable = NewSymbolChooser(this, QStringLiteral("cbVariable"), DistinctVariables(results_.quantiles));

    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("chBands"));
    chart_->axisRect()->setBackground(Qt::white);
    chart_->xAxis->setLabel(QStringLiteral("Time (days)"));
    chart_->legend->setVisible(true);
    chart_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    chart_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);

    // Graphs on one layer are painted in the order they are made, so the wide band comes first,
    // the inner band covers its middle and the median lies over both.
    q05_ = NewBandEdge(chart_);
    q95_ = NewBandEdge(chart_);
    q95_->setBrush(kOuterFill);
    q95_->setChannelFillGraph(q05_);
    q95_->setName(QStringLiteral("5–95 %"));
    q95_->addToLegend();
    q25_ = NewBandEdge(chart_);
    q75_ = NewBandEdge(chart_);
    q75_->setBrush(kInnerFill);
    q75_->setChannelFillGraph(q25_);
    q75_->setName(QStringLiteral("25–75 %"));
    q75_->addToLegend();
    median_ = chart_->addGraph();
    median_->setPen(QPen(kMedian, 2));
    median_->setName(QStringLiteral("Median"));

    observed_ = chart_->addGraph();
    observed_->setLineStyle(QCPGraph::lsNone);
    observed_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(kObserved, 1.5), Qt::white, 7));
    observed_->setName(QStringLiteral("Observed"));
    // The error bars hang on a graph that draws nothing and holds only the observations
    // with a standard deviation.
    observedWithSd_ = chart_->addGraph();
    observedWithSd_->setLineStyle(QCPGraph::lsNone);
    observedWithSd_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssNone));
    observedWithSd_->removeFromLegend();
    errors_ = new QCPErrorBars(chart_->xAxis, chart_->yAxis);
    // Error bars are matched to the points of this graph by index, so the two must be filled with
    // the same observations in the same order.
    errors_->setDataPlottable(observedWithSd_);
    errors_->setErrorType(QCPErrorBars::etValueError);
    errors_->setPen(QPen(kObserved, 1));
    errors_->setWhiskerWidth(6);
    errors_->removeFromLegend();
    // The markers over their error bars.
    chart_->addLayer(QStringLiteral("observed"), chart_->layer(QStringLiteral("main")), QCustomPlot::limAbove);
    observed_->setLayer(QStringLiteral("observed"));

    LayOutBelowChooser(this, QStringLiteral("&Variable:"), cbVariable, chart_);

    // The box was filled before this connection, so its first selection triggers nothing and the
    // first drawing is asked for explicitly.
    connect(cbVariable, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    Redraw();
}

QCustomPlot* EnsembleBandView::Chart() const { return chart_; }

QString EnsembleBandView::Variable() const { return cbVariable->currentData().toString(); }

bool EnsembleBandView::ShowVariable(const QString& symbol) {
    const int index = cbVariable->findData(symbol);
    if (index < 0) return false;
    // Redraws through the box's signal, and only if the index really changes.
    cbVariable->setCurrentIndex(index);
    return true;
}

// Null when the results hold no series for the chosen variable; callers check for it.
const experiment::QuantileSeries* EnsembleBandView::Shown() const {
    return results_.QuantilesOf(Variable().toStdString());
}

// Keeps the pointer, not a copy; null takes the observations off the chart.
void EnsembleBandView::SetObservations(const ObservationSet* observations) {
    observations_ = observations;
    Redraw();
}

void EnsembleBandView::Redraw() {
    const experiment::QuantileSeries* series = Shown();
    // In the order of the series' quantiles, the same as the q05 to q95 columns of NumbersCsv;
    // index 2 is the median.
    QCPGraph* edges[5] = {q05_, q25_, median_, q75_, q95_};
    for (int q = 0; q < 5; ++q) {
        if (series == nullptr) {
            edges[q]->data()->clear();
        } else {
            edges[q]->setData(Vector(series->times), Vector(series->quantiles[static_cast<std::size_t>(q)]), true);
        }
    }
    // Comes before the axes are rescaled so that the observations count towards the range. The
    // rescaling looks at visible graphs only, which leaves out the observed graph when it is
    // hidden.
    DrawObservations();
    chart_->yAxis->setLabel(series == nullptr ? QString() : SymbolCaption(series->variable));
    chart_->rescaleAxes(true);
    const QCPRange y = chart_->yAxis->range();
    // A twentieth of the height on each side: 0 to 10 becomes -0.5 to 10.5. A range of no height
    // gets a tenth of its value instead, but at least 1, so the axis never collapses.
    const double margin = y.size() > 0 ? y.size() * 0.05 : std::max(1.0, std::fabs(y.center()) * 0.1);
    chart_->yAxis->setRange(y.lower - margin, y.upper + margin);
    chart_->replot();
}

void EnsembleBandView::DrawObservations() {
    // Everything is emptied first, so the early return below cannot leave the previous variable's
    // points or bars behind.
    observed_->data()->clear();
    observedWithSd_->data()->clear();
    errors_->setData(QVector<double>());
    ObservedSeries observed;
    const experiment::QuantileSeries* series = Shown();
    if (observations_ != nullptr && series != nullptr && !series->times.empty()) {
        // Observations outside the study's run would only stretch the axes.
        const ObservedSeries all =
            MergedObservations(std::span<const ObservationSet>(observations_, 1), series->variable);
        for (std::size_t i = 0; i < all.times.size(); ++i) {
            if (all.times[i] < series->times.front() || all.times[i] > series->times.back()) continue;
            observed.times.push_back(all.times[i]);
            observed.values.push_back(all.values[i]);
            // The deviations are either copied for each kept time or left empty, so observed.sd
            // lines up with observed.times or the loop below does not run.
            if (all.HasSd()) observed.sd.push_back(all.sd[i]);
        }
    }
    const bool any = !observed.times.empty();
    observed_->setVisible(any);
    if (any) {
        observed_->addToLegend();
    } else {
        observed_->removeFromLegend();
    }
    if (!any) return;
    observed_->setData(Vector(observed.times), Vector(observed.values), true);
    QVector<double> keys;
    QVector<double> values;
    QVector<double> sd;
    for (std::size_t i = 0; i < observed.sd.size(); ++i) {
        // An observation without a deviation keeps its marker but gets no bar: deviations 0.2,
        // NaN, 0.1 give two bars, on the first and third points.
        if (std::isnan(observed.sd[i])) continue;
        keys.push_back(observed.times[i]);
        values.push_back(observed.values[i]);
        sd.push_back(observed.sd[i]);
    }
    observedWithSd_->setData(keys, values, true);
    errors_->setData(sd);
}

QString EnsembleBandView::NumbersCsv() const {
    QString text = QStringLiteral("time,members,q05,q25,q50,q75,q95\n");
    const experiment::QuantileSeries* series = Shown();
    // With no series the export is the header line alone.
    if (series == nullptr) return text;
    for (std::size_t t = 0; t < series->times.size(); ++t) {
        text += CsvNumber(series->times[t]) + QLatin1Char(',') + CsvNumber(series->members[t]);
        for (const std::vector<double>& q : series->quantiles) text += QLatin1Char(',') + CsvNumber(q[t]);
        text += QLatin1Char('\n');
    }
    return text;
}

}  // namespace fex::ui
