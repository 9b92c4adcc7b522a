/*
 * Repeats the study's best run and shows it against the observations, as a chart of one chosen
 * variable and a table of fit figures for every variable. The model is run on the first EnsureRun
 * and its result kept; choosing a variable or setting observations afterwards only redraws. Draw
 * is the one place that fills the message, the table and the chart. NumbersCsv then reads the
 * chart's series back, so it exports what is plotted. One index serves the chooser, variables_ and
 * run_.values, so their order must agree.
 */
#include "ui/study_results/best_run_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <exception>
#include <map>
#include <qcustomplot.h>
#include <span>
#include <utility>

#include "analysis/observed_fit.h"
#include "fileio/observation_file.h"
#include "ui/output_display/fit_table_model.h"
#include "ui/study_results/chooser_row.h"
#include "ui/study_results/result_csv.h"
#include "ui/study_results/symbol_caption.h"

namespace fex::ui {
namespace {

const QColor SimulatedColour(0, 90, 170);
const QColor ObservedColour(200, 40, 40);

}  // namespace

BestRunPanel::BestRunPanel(const study::StudySettings& settings, BuildVariant variant, std::vector<double> bestValues,
                           QWidget* parent)
    : QWidget(parent), settings_(settings), variant_(variant), bestValues_(std::move(bestValues)) {
    setObjectName(QStringLiteral("BestRunPanel"));
    // Settings without an objective leave the variable list empty.
    if (settings_.objective) variables_ = settings_.objective->variables;

    cbVariable = NewSymbolChooser(this, QStringLiteral("cbBestRunVariable"), variables_);
    lbProblem = new QLabel(this);
    lbProblem->setObjectName(QStringLiteral("lbProblem"));
    lbProblem->setStyleSheet(QStringLiteral("color: #b00000"));
    lbProblem->setWordWrap(true);
    lbProblem->setVisible(false);

    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("bestRunChart"));
    chart_->setMinimumSize(300, 200);
    simulated_ = chart_->addGraph();
    simulated_->setName(QStringLiteral("Best run"));
    simulated_->setPen(QPen(SimulatedColour, 1.5));
    observed_ = chart_->addGraph();
    observed_->setName(QStringLiteral("Observed"));
    observed_->setLineStyle(QCPGraph::lsNone);
    observed_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(ObservedColour, 1.2), Qt::NoBrush, 6));
    chart_->xAxis->setLabel(QStringLiteral("Time (days)"));
    chart_->legend->setVisible(true);

    fitModel_ = new FitTableModel(this);
    tvFit = new QTableView(this);
    tvFit->setObjectName(QStringLiteral("tvFit"));
    tvFit->setModel(fitModel_);
    tvFit->verticalHeader()->setVisible(false);
    tvFit->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->addWidget(chart_);
    splitter->addWidget(tvFit);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 1);
    QVBoxLayout* layout = LayOutBelowChooser(this, QStringLiteral("&Variable:"), cbVariable, splitter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->insertWidget(1, lbProblem);

    // Before the run there is nothing to draw; EnsureRun draws the variable chosen by then.
    connect(cbVariable, &QComboBox::currentTextChanged, this, [this] {
        if (ran_) Draw();
    });
}

void BestRunPanel::EnsureRun() {
    if (ran_) return;
    // Set before the attempt, so a run that fails is not tried again each time the panel asks.
    ran_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        run_ = experiment::RunWithParameters(settings_, variant_, bestValues_, variables_);
    } catch (const std::exception& e) {
        // The folder may have come from another machine whose model files are not here.
        runProblem_ = e.what();
    }
    // Reached after success and failure alike, because the exception is caught above; a skipped
    // restore would leave the wait cursor on.
    QApplication::restoreOverrideCursor();
    Draw();
}

// An exception means there is no result at all, while run_.error comes with the result and may
// leave values to draw. The exception's message goes first.
QString BestRunPanel::Problem() const {
    if (!runProblem_.empty()) return QStringLiteral("The best run could not be made: ") + QString::fromStdString(runProblem_);
    if (!run_.error.empty()) return QStringLiteral("The best run stopped early: ") + QString::fromStdString(run_.error);
    return {};
}

// Keeps the pointer and not a copy, so the set must live until another one or null is given here.
// Null takes the observed points away.
void BestRunPanel::SetObservations(const ObservationSet* observations) {
    observations_ = observations;
    if (ran_) Draw();
}

void BestRunPanel::SelectVariable(const QString& symbol) { cbVariable->setCurrentText(symbol); }

// Returns -1 when nothing is chosen or the run has no values at that index, as after a run that
// threw.
int BestRunPanel::VariableIndex() const {
    const int v = cbVariable->currentIndex();
    return v >= 0 && static_cast<std::size_t>(v) < run_.values.size() ? v : -1;
}

void BestRunPanel::Draw() {
    const QString problem = Problem();
    lbProblem->setText(problem);
    lbProblem->setVisible(!problem.isEmpty());

    // The table has a row for each variable the run returned, so a failed run empties it.
    std::vector<FitTableModel::Row> rows;
    for (std::size_t c = 0; c < run_.values.size(); ++c) {
        // Without observations an empty series stands in, so the variable still gets its row.
        const ObservedSeries observed = observations_ != nullptr
                                            ? MergedObservations(std::span(observations_, 1), variables_[c])
                                            : ObservedSeries{variables_[c], {}, {}, {}};
        // The chosen variable's row takes the colour of its curve; an invalid colour marks the
        // others.
        rows.push_back({QString::fromStdString(variables_[c]), c == static_cast<std::size_t>(cbVariable->currentIndex())
                                                                    ? SimulatedColour
                                                                    : QColor(),
                        FitColumn(run_.times, run_.values[c], observed)});
    }
    fitModel_->SetRows(std::move(rows));

    const int v = VariableIndex();
    // Cleared even when no variable can be drawn, so the curve of the previous one does not stay
    // behind.
    simulated_->data()->clear();
    observed_->data()->clear();
    if (v >= 0) {
        // The last argument tells the chart that the times already ascend, which skips its
        // sorting; the same holds for the observed points below.
        simulated_->setData(QVector<double>(run_.times.begin(), run_.times.end()),
                            QVector<double>(run_.values[v].begin(), run_.values[v].end()), true);
        if (observations_ != nullptr) {
            // Observations outside the run's span would only squeeze its series.
            const ObservedSeries o = MergedObservations(std::span(observations_, 1), variables_[v]);
            QVector<double> times, values;
            for (std::size_t i = 0; i < o.times.size(); ++i) {
                // Both ends count as inside: for a run from 0 to 365, observations at 0 and 365
                // stay and one at 366 goes.
                if (run_.times.empty() || o.times[i] < run_.times.front() || o.times[i] > run_.times.back()) continue;
                times.push_back(o.times[i]);
                values.push_back(o.values[i]);
            }
            observed_->setData(times, values, true);
        }
    }
    chart_->yAxis->setLabel(SymbolCaption(cbVariable->currentText().toStdString()));
    chart_->rescaleAxes();
    // Leaves room above and below the series: a range of 0 to 100 becomes -2.5 to 102.5.
    chart_->yAxis->scaleRange(1.05);
    chart_->replot();
}

// Merges both plotted series into lines ordered by time. Before the first Draw there is just the
// heading line, and observations outside the run's span are absent because Draw left them out.
QString BestRunPanel::NumbersCsv() const {
    const QString symbol = cbVariable->currentText();
    QString text = QStringLiteral("time,") + symbol + QStringLiteral(",") + symbol + QStringLiteral("_observed\n");
    std::map<double, std::pair<QString, QString>> rows;
    for (auto it = simulated_->data()->constBegin(); it != simulated_->data()->constEnd(); ++it) {
        rows[it->key].first = CsvNumber(it->value);
    }
    // Observations at a time of the run share its line; two at one time each get one.
    std::multimap<double, QString> observedOnly;
    for (auto it = observed_->data()->constBegin(); it != observed_->data()->constEnd(); ++it) {
        auto row = rows.find(it->key);
        // A null string means the run's line has no observation yet. Times must be exactly equal
        // to share a line.
        if (row != rows.end() && row->second.second.isNull()) {
            row->second.second = CsvNumber(it->value);
        } else {
            observedOnly.emplace(it->key, CsvNumber(it->value));
        }
    }
    auto extra = observedOnly.begin();
    // With run times 0, 1 and 2 and observations 5 and 6 at time 1 and 7 at 1.5, the 5 joins the
    // run's line. The 6 gets a line just before it, and the 7 one between times 1 and 2.
    for (const auto& [time, values] : rows) {
        for (; extra != observedOnly.end() && extra->first <= time; ++extra) {
            text += CsvNumber(extra->first) + QStringLiteral(",,") + extra->second + QLatin1Char('\n');
        }
        text += CsvNumber(time) + QLatin1Char(',') + values.first + QLatin1Char(',') + values.second + QLatin1Char('\n');
    }
    for (; extra != observedOnly.end(); ++extra) {
        text += CsvNumber(extra->first) + QStringLiteral(",,") + extra->second + QLatin1Char('\n');
    }
    return text;
}

}  // namespace fex::ui
