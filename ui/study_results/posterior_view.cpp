/*
 * Shows one parameter's posterior as a histogram beside the summary table of the parameters. The
 * chooser holds the current parameter: a click in the table only moves the chooser, whose change
 * signal then calls Redraw(). Redraw() collects the draws, bins them, and sets the bars, quantile
 * lines, axes and table selection together. The bins are kept, so the CSV export gives the numbers
 * of the histogram on screen.
 */
#include "ui/study_results/posterior_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

#include "studyrun/result_reader.h"
#include "ui/study_results/chooser_row.h"
#include "ui/study_results/posterior_table_model.h"
#include "ui/study_results/result_csv.h"
#include "ui/study_results/symbol_caption.h"

namespace fex::ui {

namespace {

const QColor kBars(120, 170, 214);
const QColor kMedian(8, 48, 107);
const QColor kQuantiles(190, 30, 30);
}  // namespace

PosteriorView::PosteriorView(const experiment::StudyResults& results, QWidget* parent)
    : ResultView(parent), results_(results) {
    cbParameter = NewSymbolChooser(this, QStringLiteral("cbParameter"), results_.parameters);

    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("chPosterior"));
    chart_->axisRect()->setBackground(Qt::white);
    chart_->yAxis->setLabel(QStringLiteral("Posterior draws"));
    chart_->legend->setVisible(true);
    // Above the plot, in one row: inside, it would hide the tallest bars.
    chart_->axisRect()->insetLayout()->take(chart_->legend);
    // The new row pushes the plot area down to row 1 and frees row 0 for the legend. The tiny
    // stretch factor below keeps that row about as low as the legend allows.
    chart_->plotLayout()->insertRow(0);
    chart_->plotLayout()->addElement(0, 0, chart_->legend);
    chart_->plotLayout()->setRowStretchFactor(0, 0.001);
    chart_->legend->setFillOrder(QCPLegend::foColumnsFirst);
    chart_->legend->setBorderPen(Qt::NoPen);
    // A posterior much narrower than its prior is a sliver at first; zooming shows its shape.
    chart_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    chart_->axisRect()->setRangeDrag(Qt::Horizontal);
    chart_->axisRect()->setRangeZoom(Qt::Horizontal);
    bars_ = new QCPBars(chart_->xAxis, chart_->yAxis);
    // Widths in axis units let the bars meet at the bin edges at every zoom.
    bars_->setWidthType(QCPBars::wtPlotCoords);
    bars_->setPen(QPen(kBars.darker(140), 1));
    bars_->setBrush(kBars);
    bars_->setName(QStringLiteral("Draws"));
    median_ = chart_->addGraph();
    median_->setPen(QPen(kMedian, 2));
    median_->setName(QStringLiteral("Median"));
    quantiles_ = chart_->addGraph();
    quantiles_->setPen(QPen(kQuantiles, 1.5, Qt::DashLine));
    quantiles_->setName(QStringLiteral("5 % and 95 %"));

    model_ = new PosteriorTableModel(results_, this);
    tvPosterior = new QTableView(this);
    tvPosterior->setObjectName(QStringLiteral("tvPosterior"));
    tvPosterior->setModel(model_);
    tvPosterior->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvPosterior->setSelectionMode(QAbstractItemView::SingleSelection);
    tvPosterior->verticalHeader()->hide();
    tvPosterior->resizeColumnsToContents();

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(chart_);
    splitter->addWidget(tvPosterior);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    QVBoxLayout* layout = LayOutBelowChooser(this, QStringLiteral("&Parameter:"), cbParameter, splitter);
    chkPriorRange = new QCheckBox(QStringLiteral("Whole p&rior range"), this);
    chkPriorRange->setObjectName(QStringLiteral("chkPriorRange"));
    // The checkbox joins the chooser's row. The cast gives null if the first item is not a
    // horizontal layout, and the checkbox is then left out of it.
    if (auto* top = qobject_cast<QHBoxLayout*>(layout->itemAt(0)->layout())) top->insertWidget(2, chkPriorRange);
    connect(chkPriorRange, &QCheckBox::toggled, this, [this] { Redraw(); });

    connect(cbParameter, &QComboBox::currentIndexChanged, this, [this] { Redraw(); });
    // The table shows the model without sorting or filtering, so a view row is also the index into
    // the posterior rows. Clicking the parameter already shown redraws nothing, as the chooser's
    // index does not change.
    connect(tvPosterior, &QTableView::clicked, this, [this](const QModelIndex& index) {
        ShowParameter(QString::fromStdString(results_.posterior[static_cast<std::size_t>(index.row())].parameter));
    });
    // Comes last because Redraw() reads the checkbox and selects in the table, so both must exist.
    Redraw();
}

PosteriorView::~PosteriorView() = default;

QCustomPlot* PosteriorView::Chart() const { return chart_; }

// The symbol is stored as the item's data, which ShowParameter() searches too. With nothing chosen
// this is empty, and Redraw() then finds no draws.
QString PosteriorView::Parameter() const { return cbParameter->currentData().toString(); }

bool PosteriorView::ShowParameter(const QString& symbol) {
    const int index = cbParameter->findData(symbol);
    if (index < 0) return false;
    cbParameter->setCurrentIndex(index);
    return true;
}

// A chain row holds its values without names, so the symbol's position among the study's
// parameters picks the value. Generations before PosteriorStart() are skipped, as are rows too
// short to hold that position. The draws of all chains are pooled in the order of the rows.
std::vector<double> PosteriorView::Draws() const {
    std::vector<double> draws;
    const std::string symbol = Parameter().toStdString();
    const auto found = std::find(results_.parameters.begin(), results_.parameters.end(), symbol);
    if (found == results_.parameters.end()) return draws;
    const auto p = static_cast<std::size_t>(found - results_.parameters.begin());
    const std::size_t from = results_.PosteriorStart();
    for (const experiment::ChainRow& row : results_.chains) {
        if (row.generation >= from && p < row.parameters.size()) draws.push_back(row.parameters[p]);
    }
    return draws;
}

void PosteriorView::Redraw() {
    bins_ = PosteriorHistogram(Draws());
    QVector<double> centres;
    QVector<double> counts;
    double tallest = 0;
    for (const HistogramBin& bin : bins_) {
        // QCPBars centres a bar on its key, so the key is the middle of the bin.
        centres.push_back((bin.lower + bin.upper) / 2);
        counts.push_back(static_cast<double>(bin.count));
        tallest = std::max(tallest, static_cast<double>(bin.count));
    }
    // The bins are equally wide, so the first one's width serves for all.
    bars_->setWidth(bins_.empty() ? 1 : bins_.front().upper - bins_.front().lower);
    bars_->setData(centres, counts, true);
    // Leaves 8 % above the tallest bar: a count of 50 gives an axis up to 54. Without draws the
    // axis still gets a height.
    const double top = tallest > 0 ? tallest * 1.08 : 1;

    const std::string symbol = Parameter().toStdString();
    // Cleared first, since a parameter without a posterior row would otherwise keep the lines of
    // the one shown before.
    median_->data()->clear();
    quantiles_->data()->clear();
    for (const experiment::PosteriorRow& row : results_.posterior) {
        if (row.parameter != symbol) continue;
        // Two points at the same x make an upright line. The true says the keys are already in
        // order, so the points are joined as listed.
        median_->setData({row.quantiles[2], row.quantiles[2]}, {0, top}, true);
        // A NaN point breaks the line between the two quantiles.
        quantiles_->setData({row.quantiles[0], row.quantiles[0], row.quantiles[0], row.quantiles[4], row.quantiles[4]},
                            {0, top, NAN, 0, top}, true);
    }

    // The draws' span, so the histogram's shape shows; the prior's whole range on request.
    double lower = NAN;
    double upper = NAN;
    if (!bins_.empty()) {
        // Draws from 2 to 4 give a margin of 0.1 and an axis from 1.9 to 4.1.
        const double margin = (bins_.back().upper - bins_.front().lower) * 0.05;
        lower = bins_.front().lower - margin;
        upper = bins_.back().upper + margin;
    }
    // Without bins the prior is the only span there is, so it is used even when the box is not
    // ticked.
    if (chkPriorRange->isChecked() || bins_.empty()) {
        for (const study::ParameterSpec& spec : results_.settings.parameters) {
            if (spec.symbol != symbol) continue;
            // The prior widens the draws' span and never narrows it: 1.9 to 4.1 with a prior of 0
            // to 10 becomes 0 to 10.
            lower = std::isnan(lower) ? spec.min : std::min(lower, spec.min);
            upper = std::isnan(upper) ? spec.max : std::max(upper, spec.max);
        }
    }
    // A span that is unknown or has no width leaves the axis range as it was.
    if (std::isfinite(lower) && std::isfinite(upper) && upper > lower) chart_->xAxis->setRange(lower, upper);
    chart_->xAxis->setLabel(symbol.empty() ? QString() : SymbolCaption(symbol));
    chart_->yAxis->setRange(0, top);
    chart_->replot();
    // Selecting from code does not emit clicked, so this does not lead back into ShowParameter().
    for (std::size_t row = 0; row < results_.posterior.size(); ++row) {
        if (results_.posterior[row].parameter == symbol) tvPosterior->selectRow(static_cast<int>(row));
    }
}

QString PosteriorView::NumbersCsv() const {
    QString text = QStringLiteral("lower,upper,count\n");
    for (const HistogramBin& bin : bins_) {
        text += CsvNumber(bin.lower) + QLatin1Char(',') + CsvNumber(bin.upper) + QLatin1Char(',') +
                QString::number(bin.count) + QLatin1Char('\n');
    }
    return text;
}

}  // namespace fex::ui
