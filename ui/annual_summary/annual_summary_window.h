#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "analysis/output_table.h"
#include "ui/user_dialogs.h"

class QLabel;
class QPushButton;
class QSpinBox;
class QTableView;

namespace fex {
class DesktopSession;
}  // namespace fex

namespace fex::ui {

class AnnualSummaryTableModel;

// The year in numbers: the yearly totals and the carbon, nitrogen and water balances of
// an output file, one column per simulated year, exportable as CSV. The years and the
// reset of the cumulative states follow the two fields at the top, which start from the
// run options in force when the file is loaded.
class TFmAnnualSummary : public QDialog {
    Q_OBJECT

public:
    TFmAnnualSummary(DesktopSession& session, UserDialogs& dialogs, QWidget* parent = nullptr);
    ~TFmAnnualSummary() override;

    // Reads the columns the summary needs from `fileName`; false (after telling the user)
    // when the file cannot be read. A summary the rows do not allow (a reset between two
    // rows, columns missing) is explained in the window instead.
    bool Load(const std::string& fileName);
    const std::string& FileName() const { return fileName_; }

    void SetYearLength(int days);
    void SetResetEvery(int days);

    const AnnualSummaryTableModel& Table() const { return *model_; }
    // The line under the table: the balances' verdict or why there is no summary.
    QString Verdict() const;

    // "Export CSV...": the summary as comma-separated text, one row per year.
    void ExportCsv();

private:
    void Summarise();

    DesktopSession& session_;
    UserDialogs& dialogs_;
    std::string fileName_;
    std::optional<OutputColumnTable> rows_;
    AnnualSummaryTableModel* model_;
    QSpinBox* EdYearLength;
    QSpinBox* EdResetEvery;
    QTableView* SgAnnualSummary;
    QLabel* LbVerdict;
    QPushButton* BtnExportCsv;
    QPushButton* BtnClose;
};

}  // namespace fex::ui
