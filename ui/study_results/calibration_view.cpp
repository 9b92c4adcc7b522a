/*
 * Turns the trace of a calibration into a page with two tabs. The constructor builds the widgets
 * once, then DrawObjective plots the evaluations that gave a finite objective and has MarkStarts
 * flag the restarts, and FillBestTable sets the best values beside the start and the bounds. The
 * second tab hands the best values to a BestRunPanel, which waits to run the model until that tab
 * is opened. Chart and NumbersCsv answer for the current tab, so the best run has to stay at index
 * 1.
 */
#include "ui/study_results/calibration_view.h"

#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

#include "ui/study_results/best_run_panel.h"
#include "ui/study_results/result_csv.h"

namespace fex::ui {
namespace {

// The order has to match the header labels set in the constructor; BestColumnCount comes last so
// that it equals the number of columns.
enum BestColumn { SymbolColumn, StartColumn, BestValueColumn, MinColumn, MaxColumn, BestColumnCount };

const QColor AtBoundColour(255, 214, 140);

// A value that is not finite shows as a dash, so callers pass NAN for "no value".
QTableWidgetItem* NumberItem(double x) {
    auto* item = new QTableWidgetItem(std::isfinite(x) ? QString::number(x, 'g', 6) : QStringLiteral("–"));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

// The first evaluation of the first start is the parameter file's values brought into
// the bounds.
const experiment::TraceRow* StartEvaluation(const std::vector<experiment::TraceRow>& trace) {
    // Takes the lowest evaluation number rather than the first row, so the order of the trace does
    // not matter here. Stays null when no row belongs to start 1.
    const experiment::TraceRow* first = nullptr;
    for (const experiment::TraceRow& row : trace) {
        if (row.start == 1 && (first == nullptr || row.evaluation < first->evaluation)) first = &row;
    }
    return first;
}

// Empty when there is no best evaluation; the constructor then disables the best-run tab, so the
// panel is not asked to run without values.
std::vector<double> BestValues(const experiment::StudyResults& results) {
    const experiment::TraceRow* best = results.BestEvaluation();
    return best != nullptr ? best->parameters : std::vector<double>{};
}

}  // namespace

// The test for a positive minimum comes first because a logarithmic axis cannot show zero or
// negative values, and it also keeps the division sound. Objectives from 0.5 to 60 have a ratio of
// 120 and pass; 1 to 100 is exactly 100 and does not.
bool SpansDecades(const std::vector<double>& objectives) {
    if (objectives.empty()) return false;
    const auto [low, high] = std::minmax_element(objectives.begin(), objectives.end());
    return *low > 0 && *high / *low > 100;
}

CalibrationView::CalibrationView(const experiment::StudyResults& results, BuildVariant variant, QWidget* parent)
    : ResultView(parent) {
    setObjectName(QStringLiteral("CalibrationView"));
    objectiveChart_ = new QCustomPlot(this);
    objectiveChart_->setObjectName(QStringLiteral("objectiveChart"));
    objectiveChart_->setMinimumSize(300, 200);
    objectives_ = objectiveChart_->addGraph();
    objectives_->setName(QStringLiteral("Objective"));
    objectives_->setLineStyle(QCPGraph::lsNone);
    objectives_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(0, 90, 170), 5));
    bestSoFar_ = objectiveChart_->addGraph();
    bestSoFar_->setName(QStringLiteral("Best so far"));
    // Each step holds the value of its left point until the next evaluation, as a best value does
    // until it is beaten.
    bestSoFar_->setLineStyle(QCPGraph::lsStepLeft);
    bestSoFar_->setPen(QPen(QColor(220, 90, 20), 2));
    objectiveChart_->xAxis->setLabel(QStringLiteral("Evaluation"));
    objectiveChart_->legend->setVisible(true);

    twBest = new QTableWidget(this);
    twBest->setObjectName(QStringLiteral("twBest"));
    twBest->setEditTriggers(QAbstractItemView::NoEditTriggers);
    twBest->verticalHeader()->setVisible(false);
    twBest->setColumnCount(BestColumnCount);
    twBest->setHorizontalHeaderLabels({QStringLiteral("Parameter"), QStringLiteral("Start"), QStringLiteral("Best"),
                                       QStringLiteral("Min"), QStringLiteral("Max")});
    twBest->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    lbBest = new QLabel(this);
    lbBest->setObjectName(QStringLiteral("lbBest"));
    lbBest->setWordWrap(true);
    auto* bestSide = new QWidget(this);
    auto* bestLayout = new QVBoxLayout(bestSide);
    bestLayout->setContentsMargins(0, 0, 0, 0);
    bestLayout->addWidget(lbBest);
    bestLayout->addWidget(twBest, 1);
    auto* objectivePage = new QSplitter(Qt::Horizontal, this);
    objectivePage->addWidget(objectiveChart_);
    objectivePage->addWidget(bestSide);
    objectivePage->setStretchFactor(0, 3);
    objectivePage->setStretchFactor(1, 1);

    bestRun_ = new BestRunPanel(results.settings, variant, BestValues(results), this);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("calibrationTabs"));
    tabs_->addTab(objectivePage, QStringLiteral("&Objective"));
    tabs_->addTab(bestRun_, QStringLiteral("Best &run"));
    // Without a best evaluation there are no values to run, so the user cannot open the tab that
    // would start the run.
    if (results.BestEvaluation() == nullptr) tabs_->setTabEnabled(1, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    // Connected after both tabs are in place, with the objective page current, so building the
    // page does not start a model run. Coming back to the tab is harmless: EnsureRun does nothing
    // after the first time.
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == 1) bestRun_->EnsureRun();
    });

    DrawObjective(results);
    FillBestTable(results);
}

void CalibrationView::DrawObjective(const experiment::StudyResults& results) {
    // A study without an objective setting is read as lower is better; this choice steers both the
    // running best and the axis label.
    const bool lowerIsBetter =
        !results.settings.objective || LowerIsBetter(results.settings.objective->kind);
    QVector<double> keys, values, best;
    std::vector<double> all;
    for (const experiment::TraceRow& row : results.trace) {
        // Failed and non-finite evaluations are left out of all the vectors alike, so keys, values
        // and best stay the same length. NumbersCsv relies on that.
        if (!row.error.empty() || !std::isfinite(row.objective)) continue;
        keys.push_back(static_cast<double>(row.evaluation));
        values.push_back(row.objective);
        all.push_back(row.objective);
        // The first kept row is its own best. With lower is better, objectives 5, 3, 4 give a best
        // so far of 5, 3, 3.
        const double previous = best.isEmpty() ? row.objective : best.back();
        best.push_back(lowerIsBetter ? std::min(previous, row.objective) : std::max(previous, row.objective));
    }
    // The last argument says the keys are already sorted, so the trace has to list its evaluations
    // in ascending order.
    objectives_->setData(keys, values, true);
    bestSoFar_->setData(keys, best, true);
    QCPAxis* y = objectiveChart_->yAxis;
    if (SpansDecades(all)) {
        y->setScaleType(QCPAxis::stLogarithmic);
        y->setTicker(QSharedPointer<QCPAxisTickerLog>(new QCPAxisTickerLog));
        y->setNumberFormat(QStringLiteral("eb"));
        y->setNumberPrecision(0);
    }
    const QString kind = results.settings.objective
                             ? QString::fromUtf8(ObjectiveName(results.settings.objective->kind).data())
                             : QString();
    y->setLabel(QStringLiteral("Objective (") + kind + (lowerIsBetter ? QStringLiteral(", lower is better)")
                                                                       : QStringLiteral(", higher is better)")));
    // Needs the data and the scale type set above, since the range is fitted to both; the margins
    // below then widen the fitted range.
    objectiveChart_->rescaleAxes();
    // On a logarithmic axis the margin is a factor, which keeps the lower end above zero: 0.3 to
    // 60 becomes 0.2 to 90. A linear axis grows by a tenth about its centre, so 10 to 20 becomes
    // 9.5 to 20.5.
    if (y->scaleType() == QCPAxis::stLogarithmic) {
        y->setRange(y->range().lower / 1.5, y->range().upper * 1.5);
    } else {
        y->scaleRange(1.1);
    }
    objectiveChart_->xAxis->setRange(0, objectiveChart_->xAxis->range().upper + 1);
    MarkStarts(results);
    objectiveChart_->replot();
}

// A search started again from another point jumps in its objective; the line says why.
void CalibrationView::MarkStarts(const experiment::StudyResults& results) {
    const QPen pen(QColor(90, 90, 90), 1.5, Qt::DashLine);
    // Each row is compared with the one before it, so the loop begins at the second row and the
    // first start gets no line. Failed evaluations count here too: a start whose first evaluation
    // failed is still marked where it began.
    for (std::size_t i = 1; i < results.trace.size(); ++i) {
        const experiment::TraceRow& row = results.trace[i];
        if (row.start == results.trace[i - 1].start) continue;
        // Half an evaluation back puts the line between the two searches: a start that begins at
        // evaluation 41 is marked at 40.5.
        const double x = static_cast<double>(row.evaluation) - 0.5;
        auto* line = new QCPItemStraightLine(objectiveChart_);
        line->setPen(pen);
        // Two points with the same x make the line vertical; their y values only give its
        // direction, as a straight line item runs on across the whole chart.
        line->point1->setCoords(x, 0);
        line->point2->setCoords(x, 1);
        auto* label = new QCPItemText(objectiveChart_);
        // The y position is a fraction of the axis rectangle while x stays in evaluations, so the
        // label keeps near the top whatever the objective's range or scale.
        label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
        label->position->setCoords(x, 0.02);
        label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setPadding(QMargins(3, 0, 0, 0));
        label->setText(QStringLiteral("start %1").arg(row.start));
        label->setColor(pen.color());
        startsMarked_.push_back(row.evaluation);
    }
}

void CalibrationView::FillBestTable(const experiment::StudyResults& results) {
    const experiment::TraceRow* best = results.BestEvaluation();
    const experiment::TraceRow* start = StartEvaluation(results.trace);
    lbBest->setText(best != nullptr ? QStringLiteral("Best objective %1 at evaluation %2 (start %3).")
                                          .arg(QString::number(best->objective, 'g', 8))
                                          .arg(best->evaluation)
                                          .arg(best->start)
                                    : QStringLiteral("No evaluation succeeded."));
    const std::vector<study::ParameterSpec>& specs = results.settings.parameters;
    twBest->setRowCount(static_cast<int>(specs.size()));
    for (std::size_t p = 0; p < specs.size(); ++p) {
        const int r = static_cast<int>(p);
        const study::ParameterSpec& spec = specs[p];
        // A missing value becomes NAN, which shows as a dash and fails both bound comparisons
        // below, so the row is not marked.
        const double value = best != nullptr && p < best->parameters.size() ? best->parameters[p] : NAN;
        twBest->setItem(r, SymbolColumn, new QTableWidgetItem(QString::fromStdString(spec.symbol)));
        twBest->setItem(r, StartColumn, NumberItem(start != nullptr && p < start->parameters.size()
                                                       ? start->parameters[p]
                                                       : NAN));
        twBest->setItem(r, MinColumn, NumberItem(spec.min));
        twBest->setItem(r, MaxColumn, NumberItem(spec.max));
        QTableWidgetItem* item = NumberItem(value);
        // A best value on a bound says the optimum may lie outside the range searched.
        const double near = 1e-6 * (spec.max - spec.min);
        // The tolerance is a millionth of the range: for bounds 0 and 10 it is 0.00001, so
        // 9.999995 counts as at the maximum. If min equals max the tolerance is 0 and a value
        // equal to both is reported as at min.
        const bool atMin = std::abs(value - spec.min) <= near, atMax = std::abs(value - spec.max) <= near;
        if (atMin || atMax) {
            item->setText(item->text() + (atMin ? QStringLiteral(" (at min)") : QStringLiteral(" (at max)")));
            item->setBackground(AtBoundColour);
            item->setToolTip(QStringLiteral("The best value lies on the bound of the range searched: the optimum may "
                                            "lie beyond it."));
            // Reads back a cell set earlier in this pass, so the Min and Max items must be in the
            // table before this point.
            twBest->item(r, atMin ? MinColumn : MaxColumn)->setBackground(AtBoundColour);
        }
        twBest->setItem(r, BestValueColumn, item);
    }
}

QCustomPlot* CalibrationView::Chart() const {
    return tabs_->currentIndex() == 1 ? bestRun_->Chart() : objectiveChart_;
}

QString CalibrationView::NumbersCsv() const {
    if (tabs_->currentIndex() == 1) return bestRun_->NumbersCsv();
    QString text = QStringLiteral("evaluation,objective,best_so_far\n");
    auto best = bestSoFar_->data()->constBegin();
    // Both graphs were filled from the same keys in DrawObjective, so one step of each iterator
    // stays on the same evaluation and the end of the first serves for both.
    for (auto it = objectives_->data()->constBegin(); it != objectives_->data()->constEnd(); ++it, ++best) {
        text += CsvNumber(it->key) + QLatin1Char(',') + CsvNumber(it->value) + QLatin1Char(',') +
                CsvNumber(best->value) + QLatin1Char('\n');
    }
    return text;
}

// Only the best run is compared with observations; the objective page does not depend on them.
void CalibrationView::SetObservations(const ObservationSet* observations) { bestRun_->SetObservations(observations); }

}  // namespace fex::ui
