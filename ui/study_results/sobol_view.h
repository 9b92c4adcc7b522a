#pragma once

#include <string>
#include <vector>

#include "studyrun/result_reader.h"
#include "ui/study_results/result_view.h"

class QComboBox;
class QCPBars;
class QCPErrorBars;

namespace fex::ui {

// Sobol indices of one output variable: each parameter's first-order index (its share of
// the variance alone) and total index (with all its interactions), with their bootstrap
// confidence intervals; the parameter that matters most comes first.
class SobolView : public ResultView {
public:
    explicit SobolView(const experiment::StudyResults& results, QWidget* parent = nullptr);

    QCustomPlot* Chart() const override { return chart_; }
    QString NumbersCsv() const override;

    // The rows of the variable shown, in the chart's order (total index, largest first).
    const std::vector<experiment::SobolRow>& Shown() const { return shown_; }
    QCPBars* FirstBars() const { return first_; }
    QCPBars* TotalBars() const { return total_; }
    QCPErrorBars* FirstErrors() const { return firstErrors_; }
    QCPErrorBars* TotalErrors() const { return totalErrors_; }

private:
    void ShowVariable(const std::string& variable);

    std::vector<experiment::SobolRow> rows_;
    std::vector<experiment::SobolRow> shown_;
    QComboBox* cbVariable;
    QCustomPlot* chart_;
    QCPBars* first_;
    QCPBars* total_;
    QCPErrorBars* firstErrors_;
    QCPErrorBars* totalErrors_;
};

}  // namespace fex::ui
