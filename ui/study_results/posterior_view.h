#pragma once

#include <QString>
#include <vector>

#include "ui/study_results/posterior_histogram.h"
#include "ui/study_results/result_view.h"

class QCPBars;
class QCPGraph;
class QCheckBox;
class QComboBox;
class QTableView;

namespace fex::experiment {
struct StudyResults;
}

namespace fex::ui {

class PosteriorTableModel;

// The posterior of a DREAM sampling: a histogram of one parameter's draws with its
// median and 5 %/95 % quantiles over the draws' span (or the prior's whole range), beside
// the table of every parameter's summary and R-hat.
class PosteriorView : public ResultView {
    Q_OBJECT
public:
    // `results` outlives the page.
    explicit PosteriorView(const experiment::StudyResults& results, QWidget* parent = nullptr);
    ~PosteriorView() override;

    QCustomPlot* Chart() const override;
    QString NumbersCsv() const override;

    // Shows this parameter's histogram; false (and nothing changed) for one not varied.
    bool ShowParameter(const QString& symbol);
    QString Parameter() const;
    // The draws of the shown parameter: every chain from the posterior's first generation.
    std::vector<double> Draws() const;
    const std::vector<HistogramBin>& Bins() const { return bins_; }

    QComboBox* ParameterBox() const { return cbParameter; }
    QCheckBox* PriorRangeBox() const { return chkPriorRange; }
    QTableView* Table() const { return tvPosterior; }
    QCPBars* Histogram() const { return bars_; }
    QCPGraph* MedianLine() const { return median_; }
    QCPGraph* QuantileLines() const { return quantiles_; }

private:
    void Redraw();

    const experiment::StudyResults& results_;
    std::vector<HistogramBin> bins_;
    QComboBox* cbParameter;
    QCheckBox* chkPriorRange;
    QCustomPlot* chart_;
    QCPBars* bars_;
    QCPGraph* median_;
    QCPGraph* quantiles_;
    PosteriorTableModel* model_;
    QTableView* tvPosterior;
};

}  // namespace fex::ui
