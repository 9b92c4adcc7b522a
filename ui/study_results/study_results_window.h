#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "studyrun/result_reader.h"
#include "equations/process_equations.h"
#include "fileio/observation_file.h"
#include "ui/study_results/method_pages.h"
#include "ui/user_dialogs.h"

class QLabel;
class QPushButton;
class QTabWidget;

namespace fex::ui {

class ResultView;

// Shows the results folder of a study, run here or by fexexp anywhere: one page per view
// of the study's method; each page's chart can be saved as an image and its numbers
// exported; a calibration's best values or a posterior's medians can be put into the
// model's parameters.
class TFmStudyResults : public QDialog {
    Q_OBJECT
public:
    TFmStudyResults(UserDialogs& dialogs, BuildVariant variant, QWidget* parent = nullptr);
    ~TFmStudyResults() override;

    // Reads the folder and shows its views; on a fault, says why and keeps what it showed.
    bool OpenFolder(const QString& folder);
    // "Open Results...": asks for a folder, then OpenFolder.
    bool OpenResultsClick();
    // "Observations...": draws a file's observations over the pages' simulated series.
    bool LoadObservationsClick();
    bool LoadObservations(const QString& file);
    void SaveChartAsClick();
    void ExportNumbersClick();
    // "Apply to Parameters": the values, after the user agreed, go to `applyParameters`.
    bool ApplyClick();

    // The values Apply would put into the parameters: the best evaluation of a
    // calibration, the posterior medians of a posterior sampling; empty otherwise.
    ParameterValues ValuesToApply() const;

    // Called with the values when the user applies them; true when they were applied.
    std::function<bool(const ParameterValues&)> applyParameters;

    const experiment::StudyResults& Results() const { return *results_; }
    QTabWidget* Pages() const { return pages_; }
    ResultView* CurrentView() const;
    // Where the chart and the numbers are saved first: the folder the results came from.
    QString ResultsFolderText() const;

    FileDialogRequest DlgOpenResults;
    FileDialogRequest DlgObservations;
    FileDialogRequest DlgSaveChart;
    FileDialogRequest DlgExportNumbers;

private:
    void BuildViews();
    void AddView(ResultView* view, const QString& caption);
    void ShowSummary();
    void EnableCommands();

    UserDialogs& dialogs_;
    BuildVariant variant_;
    std::unique_ptr<experiment::StudyResults> results_;
    std::unique_ptr<ObservationSet> observations_;
    QLabel* lbSummary;
    QTabWidget* pages_;
    QPushButton* btnOpenResults;
    QPushButton* btnObservations;
    QPushButton* btnSaveChart;
    QPushButton* btnExportNumbers;
    QPushButton* btnApply;
    QPushButton* btnClose;
};

}  // namespace fex::ui
