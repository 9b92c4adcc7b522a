#pragma once

#include <vector>

#include "studyrun/result_reader.h"
#include "equations/process_equations.h"
#include "ui/study_results/result_view.h"

class QCPGraph;
class QLabel;
class QTabWidget;
class QTableWidget;

namespace fex::ui {

class BestRunPanel;

// A calibration: how the objective went down evaluation by evaluation, the best values
// beside their start and bounds, and the best run against the observations (on its own
// tab, run when first shown).
class CalibrationView : public ResultView {
public:
    CalibrationView(const experiment::StudyResults& results, BuildVariant variant, QWidget* parent = nullptr);

    QCustomPlot* Chart() const override;
    QString NumbersCsv() const override;
    void SetObservations(const ObservationSet* observations) override;

    QTabWidget* Tabs() const { return tabs_; }
    QCustomPlot* ObjectiveChart() const { return objectiveChart_; }
    QCPGraph* Objectives() const { return objectives_; }
    QCPGraph* BestSoFar() const { return bestSoFar_; }
    QTableWidget* BestTable() const { return twBest; }
    BestRunPanel* BestRun() const { return bestRun_; }
    // The evaluations where a new start of the search begins, marked on the objective chart.
    const std::vector<std::size_t>& StartsMarked() const { return startsMarked_; }

private:
    void DrawObjective(const experiment::StudyResults& results);
    void MarkStarts(const experiment::StudyResults& results);
    void FillBestTable(const experiment::StudyResults& results);

    QTabWidget* tabs_;
    QCustomPlot* objectiveChart_;
    QCPGraph* objectives_;
    QCPGraph* bestSoFar_;
    QLabel* lbBest;
    QTableWidget* twBest;
    BestRunPanel* bestRun_;
    std::vector<std::size_t> startsMarked_;
};

// Whether objectives that span this much are better read on a logarithmic axis: all
// positive and more than two decades apart.
bool SpansDecades(const std::vector<double>& objectives);

}  // namespace fex::ui
