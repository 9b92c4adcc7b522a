#pragma once

#include <string>
#include <vector>

#include "studyrun/result_reader.h"
#include "ui/study_results/result_view.h"

class QComboBox;
class QCPGraph;
class QCPItemText;

namespace fex::ui {

// Morris screening: for one output variable, each parameter's μ* (how much it moves the
// variable) against σ (how unevenly: interactions or a curved response). Points far
// above the line σ = μ* act mostly through others or non-linearly.
class MorrisView : public ResultView {
public:
    explicit MorrisView(const experiment::StudyResults& results, QWidget* parent = nullptr);

    QCustomPlot* Chart() const override { return chart_; }
    QString NumbersCsv() const override;

    // The parameters' rows of the variable shown, in the study's order.
    const std::vector<experiment::MorrisRow>& Shown() const { return shown_; }
    QCPGraph* Points() const { return points_; }
    QCPGraph* EqualLine() const { return equal_; }
    // One per drawn point (both numbers finite), in the order of Shown().
    const std::vector<QCPItemText*>& Labels() const { return labels_; }

private:
    void ShowVariable(const std::string& variable);
    void SpreadLabels();

    std::vector<experiment::MorrisRow> rows_;
    std::vector<experiment::MorrisRow> shown_;
    QComboBox* cbVariable;
    QCustomPlot* chart_;
    QCPGraph* points_;
    QCPGraph* equal_;
    std::vector<QCPItemText*> labels_;
};

}  // namespace fex::ui
