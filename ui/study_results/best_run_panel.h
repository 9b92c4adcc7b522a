#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "studyrun/result_reader.h"
#include "equations/process_equations.h"

class QComboBox;
class QCPGraph;
class QCustomPlot;
class QLabel;
class QTableView;

namespace fex {
struct ObservationSet;
}

namespace fex::ui {

class FitTableModel;

// A calibration's best parameter values run once more, its series of an objective
// variable against the observations, and how well each objective variable fits them.
// The run waits until the panel is first wanted: most visits to the page never look.
class BestRunPanel : public QWidget {
public:
    BestRunPanel(const study::StudySettings& settings, BuildVariant variant, std::vector<double> bestValues,
                 QWidget* parent = nullptr);

    // Runs the model the first time; afterwards does nothing.
    void EnsureRun();
    bool HasRun() const { return ran_; }
    const experiment::SingleRun& Run() const { return run_; }
    // Why there is no (whole) run; empty when it completed.
    QString Problem() const;

    void SetObservations(const ObservationSet* observations);
    void SelectVariable(const QString& symbol);

    QCustomPlot* Chart() const { return chart_; }
    QString NumbersCsv() const;
    QCPGraph* Simulated() const { return simulated_; }
    QCPGraph* Observed() const { return observed_; }
    const FitTableModel& FitModel() const { return *fitModel_; }

private:
    void Draw();
    int VariableIndex() const;

    study::StudySettings settings_;
    BuildVariant variant_;
    std::vector<double> bestValues_;
    std::vector<std::string> variables_;
    const ObservationSet* observations_ = nullptr;
    bool ran_ = false;
    experiment::SingleRun run_;
    std::string runProblem_;

    QComboBox* cbVariable;
    QLabel* lbProblem;
    QCustomPlot* chart_;
    QCPGraph* simulated_;
    QCPGraph* observed_;
    FitTableModel* fitModel_;
    QTableView* tvFit;
};

}  // namespace fex::ui
