/*
 * Draws the Sobol indices of one output variable as pairs of bars, first order and total, with
 * their intervals as error bars. Choosing a variable calls ShowVariable(), which filters the rows,
 * sorts them by falling total and hands bars, error bars and axis names lists in that same order.
 * The sorted rows are kept, so the CSV export follows the chart from left to right.
 */
#include "ui/study_results/sobol_view.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

#include "ui/study_results/chooser_row.h"
#include "ui/study_results/result_csv.h"

namespace fex::ui {
namespace {

// The bars belong to the chart through its axes. Bars of one group stand side by side at a shared
// key instead of covering each other.
QCPBars* NewBars(QCustomPlot* chart, QCPBarsGroup* group, const QString& name, const QColor& colour) {
    auto* bars = new QCPBars(chart->xAxis, chart->yAxis);
    bars->setName(name);
    bars->setPen(QPen(colour.darker(130)));
    bars->setBrush(colour);
    // In axis units: parameters stand 1 apart, so a pair takes about 0.7 and leaves a gap before
    // the next.
    bars->setWidth(0.35);
    bars->setBarsGroup(group);
    return bars;
}

QCPErrorBars* NewErrors(QCustomPlot* chart, QCPBars* bars) {
    auto* errors = new QCPErrorBars(chart->xAxis, chart->yAxis);
    // The error bars have no positions of their own: the i-th error is drawn at the i-th bar, so
    // both need the same length and order.
    errors->setDataPlottable(bars);
    errors->setErrorType(QCPErrorBars::etValueError);
    errors->setPen(QPen(Qt::black, 1));
    errors->setWhiskerWidth(6);
    // A new plottable enters the legend by itself; the bars' own entries are enough.
    errors->removeFromLegend();
    return errors;
}

// The bar's reach below and above its value; an interval the bootstrap could not give
// draws no bar.
double Reach(double from, double to) { return std::isfinite(from) && std::isfinite(to) ? std::max(0.0, to - from) : 0; }

// NaN totals go last rather than breaking the order.
double SortKey(double total) { return std::isfinite(total) ? total : -HUGE_VAL; }

}  // namespace

SobolView::SobolView(const experiment::StudyResults& results, QWidget* parent)
    : ResultView(parent), rows_(results.sobol) {
    setObjectName(QStringLiteral("SobolView"));
    cbVariable = NewSymbolChooser(this, QStringLiteral("cbVariable"), DistinctVariables(rows_));

    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("chart"));
    chart_->setMinimumSize(300, 240);
    auto* group = new QCPBarsGroup(chart_);
    group->setSpacing(2);
    first_ = NewBars(chart_, group, QStringLiteral("First order"), QColor(110, 160, 210));
    total_ = NewBars(chart_, group, QStringLiteral("Total"), QColor(230, 140, 60));
    firstErrors_ = NewErrors(chart_, first_);
    totalErrors_ = NewErrors(chart_, total_);
    chart_->xAxis->setTicker(QSharedPointer<QCPAxisTickerText>(new QCPAxisTickerText));
    chart_->xAxis->setSubTicks(false);
    chart_->xAxis->grid()->setVisible(false);
    chart_->xAxis->setLabel(QStringLiteral("Parameter"));
    chart_->yAxis->grid()->setZeroLinePen(QPen(Qt::black, 0));
    chart_->legend->setVisible(true);
    chart_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);

    LayOutBelowChooser(this, QStringLiteral("&Variable:"), cbVariable, chart_);

    connect(cbVariable, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { ShowVariable(text.toStdString()); });
    // The chooser was filled before the signal was connected, so the first variable is shown by
    // hand.
    ShowVariable(cbVariable->currentText().toStdString());
}

void SobolView::ShowVariable(const std::string& variable) {
    shown_.clear();
    for (const experiment::SobolRow& row : rows_) {
        if (row.variable == variable) shown_.push_back(row);
    }
    // Totals of 0.2, NaN and 0.5 come out as 0.5, 0.2, NaN. Being stable, the sort keeps equal
    // totals in the order of the results.
    std::stable_sort(shown_.begin(), shown_.end(), [](const experiment::SobolRow& a, const experiment::SobolRow& b) {
        return SortKey(a.total) > SortKey(b.total);
    });

    // The cast relies on the text ticker set in the constructor. Its names are cleared because the
    // last variable may have had other parameters or another order.
    auto ticker = qSharedPointerCast<QCPAxisTickerText>(chart_->xAxis->ticker());
    ticker->clear();
    QVector<double> keys, first, total, firstBelow, firstAbove, totalBelow, totalAbove;
    // Both start at 0, so the value axis takes in the foot of the bars whatever the indices are.
    double low = 0, high = 0;
    const auto widen = [&](double x) {
        if (!std::isfinite(x)) return;
        low = std::min(low, x);
        high = std::max(high, x);
    };
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        const experiment::SobolRow& row = shown_[i];
        const double key = static_cast<double>(i + 1);
        keys.push_back(key);
        ticker->addTick(key, QString::fromStdString(row.parameter));
        first.push_back(row.first);
        total.push_back(row.total);
        // Error bars take distances from the value, not bounds: 0.30 with an interval of 0.25 to
        // 0.38 gives 0.05 below and 0.08 above.
        firstBelow.push_back(Reach(row.firstLow, row.first));
        firstAbove.push_back(Reach(row.first, row.firstHigh));
        totalBelow.push_back(Reach(row.totalLow, row.total));
        totalAbove.push_back(Reach(row.total, row.totalHigh));
        // The interval ends count as well as the values, or a long error bar would be cut off.
        for (const double x : {row.first, row.firstLow, row.firstHigh, row.total, row.totalLow, row.totalHigh}) widen(x);
    }
    first_->setData(keys, first, true);
    total_->setData(keys, total, true);
    firstErrors_->setData(firstBelow, firstAbove);
    totalErrors_->setData(totalBelow, totalAbove);
    // Keys run from 1, so three parameters give 0.4 to 3.6, with room for the outer pairs.
    chart_->xAxis->setRange(0.4, static_cast<double>(shown_.size()) + 0.6);
    // With no rows, or none above or below 0, the axis would have no height; it then runs up from
    // 0 to just over 1.
    if (high <= low) high = low + 1;
    const double margin = (high - low) * 0.05;
    // Room is added below only when something is negative: -0.1 to 0.9 becomes -0.15 to 0.95,
    // while 0 to 0.9 still starts at 0.
    chart_->yAxis->setRange(low < 0 ? low - margin : 0, high + margin);
    chart_->yAxis->setLabel(QStringLiteral("Sobol index of ") + QString::fromStdString(variable));
    chart_->replot();
}

QString SobolView::NumbersCsv() const {
    QString text = QStringLiteral("parameter,first,first_low,first_high,total,total_low,total_high\n");
    for (const experiment::SobolRow& row : shown_) {
        text += QString::fromStdString(row.parameter);
        // The order must match the header line above; a value that is no number leaves its field
        // empty, so the columns stay in step.
        for (const double x : {row.first, row.firstLow, row.firstHigh, row.total, row.totalLow, row.totalHigh}) {
            text += QLatin1Char(',') + CsvNumber(x);
        }
        text += QLatin1Char('\n');
    }
    return text;
}

}  // namespace fex::ui
