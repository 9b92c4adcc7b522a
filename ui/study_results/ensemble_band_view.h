#pragma once

#include <QString>

#include "ui/study_results/result_view.h"

class QComboBox;
class QCPErrorBars;
class QCPGraph;

namespace fex::experiment {
struct QuantileSeries;
struct StudyResults;
}  // namespace fex::experiment

namespace fex::ui {

// The ensemble's (or the posterior predictive) spread of one output variable over time:
// the median as a line in the 25-75 % and 5-95 % bands of quantiles.csv, with the
// variable's observations on top.
class EnsembleBandView : public ResultView {
    Q_OBJECT
public:
    // `results` outlives the page.
    explicit EnsembleBandView(const experiment::StudyResults& results, QWidget* parent = nullptr);

    QCustomPlot* Chart() const override;
    QString NumbersCsv() const override;
    void SetObservations(const ObservationSet* observations) override;

    // Shows this variable of quantiles.csv; false (and nothing changed) when it has none.
    bool ShowVariable(const QString& symbol);
    QString Variable() const;

    QComboBox* VariableBox() const { return cbVariable; }
    QCPGraph* MedianGraph() const { return median_; }
    // The upper edge of each band; its lower edge is the graph it fills down to.
    QCPGraph* OuterBand() const { return q95_; }
    QCPGraph* InnerBand() const { return q75_; }
    QCPGraph* ObservedGraph() const { return observed_; }
    QCPErrorBars* ObservedErrors() const { return errors_; }

private:
    const experiment::QuantileSeries* Shown() const;
    void Redraw();
    void DrawObservations();

    const experiment::StudyResults& results_;
    const ObservationSet* observations_ = nullptr;
    QComboBox* cbVariable;
    QCustomPlot* chart_;
    QCPGraph* q05_;
    QCPGraph* q25_;
    QCPGraph* q75_;
    QCPGraph* q95_;
    QCPGraph* median_;
    QCPGraph* observed_;
    QCPGraph* observedWithSd_;
    QCPErrorBars* errors_;
};

}  // namespace fex::ui
