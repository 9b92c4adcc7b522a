#include "ui/study_results/morris_view.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <qcustomplot.h>

#include "fileio/csv_text.h"
#include "ui/study_results/chooser_row.h"
#include "ui/study_results/result_csv.h"

namespace fex::ui {
namespace {

double FiniteMax(double a, double b) { return std::isfinite(b) ? std::max(a, b) : a; }

}  // namespace

MorrisView::MorrisView(const experiment::StudyResults& results, QWidget* parent)
    : ResultView(parent), rows_(results.morris) {
    setObjectName(QStringLiteral("MorrisView"));
    cbVariable = NewSymbolChooser(this, QStringLiteral("cbVariable"), DistinctVariables(rows_));

    chart_ = new QCustomPlot(this);
    chart_->setObjectName(QStringLiteral("chart"));
    chart_->setMinimumSize(300, 240);
    equal_ = chart_->addGraph();
    equal_->setName(QString::fromUtf8("σ = μ*"));
    equal_->setPen(QPen(QColor(150, 150, 150), 1, Qt::DashLine));
    points_ = chart_->addGraph();
    points_->setName(QStringLiteral("Parameters"));
    points_->setLineStyle(QCPGraph::lsNone);
    points_->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, QColor(0, 90, 170), 7));
    chart_->legend->setVisible(true);
    // Above the plot, in one row: inside, it would cover the points of high σ.
    chart_->axisRect()->insetLayout()->take(chart_->legend);
    chart_->plotLayout()->insertRow(0);
    chart_->plotLayout()->addElement(0, 0, chart_->legend);
    chart_->plotLayout()->setRowStretchFactor(0, 0.001);
    chart_->legend->setFillOrder(QCPLegend::foColumnsFirst);
    chart_->legend->setBorderPen(Qt::NoPen);

    LayOutBelowChooser(this, QStringLiteral("&Variable:"), cbVariable, chart_);

    connect(chart_, &QCustomPlot::afterLayout, this, &MorrisView::SpreadLabels);
    connect(cbVariable, &QComboBox::currentTextChanged, this,
            [this](const QString& text) { ShowVariable(text.toStdString()); });
    ShowVariable(cbVariable->currentText().toStdString());
}

void MorrisView::ShowVariable(const std::string& variable) {
    shown_.clear();
    for (const experiment::MorrisRow& row : rows_) {
        if (row.variable == variable) shown_.push_back(row);
    }
    for (QCPItemText* label : labels_) chart_->removeItem(label);
    labels_.clear();

    QVector<double> x, y;
    double xMax = 0, yMax = 0;
    for (const experiment::MorrisRow& row : shown_) {
        x.push_back(row.muStar);
        y.push_back(row.sigma);
        xMax = FiniteMax(xMax, row.muStar);
        yMax = FiniteMax(yMax, row.sigma);
        // σ needs two elementary effects; a parameter without them has no point to name.
        if (!std::isfinite(row.muStar) || !std::isfinite(row.sigma)) continue;
        auto* text = new QCPItemText(chart_);
        text->setText(QString::fromStdString(row.parameter));
        text->position->setType(QCPItemPosition::ptPlotCoords);
        text->position->setCoords(row.muStar, row.sigma);
        text->setPositionAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        text->setClipToAxisRect(false);
        labels_.push_back(text);
    }
    points_->setData(x, y);
    // Room right of the largest μ* for its label; a variable no parameter moves still
    // gets axes.
    const double xTop = xMax > 0 ? xMax * 1.2 : 1;
    const double yTop = yMax > 0 ? yMax * 1.1 : 1;
    const double reach = std::max(xTop, yTop);
    equal_->setData(QVector<double>{0, reach}, QVector<double>{0, reach});
    chart_->xAxis->setRange(0, xTop);
    chart_->yAxis->setRange(0, yTop);
    const QString name = QString::fromStdString(variable);
    chart_->xAxis->setLabel(QString::fromUtf8("μ* of ") + name + QStringLiteral(" (mean absolute elementary effect)"));
    chart_->yAxis->setLabel(QString::fromUtf8("σ of ") + name + QStringLiteral(" (spread of the elementary effects)"));
    chart_->replot();
}

// Parameters of nearly equal μ* and σ would write their names over each other: a label
// that would meet one already placed moves up or down by whole lines of text, its
// anchor staying at its point.
void MorrisView::SpreadLabels() {
    constexpr int Gap = 7;
    std::vector<QRectF> placed;
    for (QCPItemText* label : labels_) {
        const QPointF at(chart_->xAxis->coordToPixel(label->position->coords().x()),
                         chart_->yAxis->coordToPixel(label->position->coords().y()));
        const QSizeF size = QFontMetricsF(label->font()).boundingRect(label->text()).size();
        double shift = 0;
        for (int step = 0; step < 12; ++step) {
            const double candidate = (step % 2 == 0 ? 1 : -1) * ((step + 1) / 2) * (size.height() + 1);
            const QRectF box(at.x() + Gap, at.y() - size.height() / 2 + candidate, size.width(), size.height());
            if (std::none_of(placed.begin(), placed.end(), [&](const QRectF& r) { return r.intersects(box); })) {
                shift = candidate;
                placed.push_back(box);
                break;
            }
        }
        // The text sits in the middle of its padded box: padding on one side moves it by half.
        const int move = static_cast<int>(std::lround(2 * std::abs(shift)));
        label->setPadding(QMargins(Gap, shift > 0 ? move : 0, 0, shift < 0 ? move : 0));
    }
}

QString MorrisView::NumbersCsv() const {
    QString text = QStringLiteral("variable,parameter,mu,mu_star,sigma\n");
    for (const experiment::MorrisRow& row : shown_) {
        text += QString::fromStdString(CsvField(row.variable)) + QLatin1Char(',') +
                QString::fromStdString(CsvField(row.parameter)) + QLatin1Char(',') + CsvNumber(row.mu) +
                QLatin1Char(',') + CsvNumber(row.muStar) + QLatin1Char(',') + CsvNumber(row.sigma) + QLatin1Char('\n');
    }
    return text;
}

}  // namespace fex::ui
