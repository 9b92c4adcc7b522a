#pragma once

#include <QDialog>
#include <optional>
#include <vector>

#include "ui/user_dialogs.h"

class QListWidget;
class QPushButton;

namespace fex::ui {

class OutputTableModel;

// Chooses the output display's X series, or its Y series, among the columns of the
// display's table; the list shows them as FillSeriesList orders them.
class TFmSeries : public QDialog {
    Q_OBJECT

public:
    explicit TFmSeries(UserDialogs& dialogs, QWidget* parent = nullptr);

    // One series, `column` selected at first: the column chosen, nothing on Cancel or when
    // none is selected.
    std::optional<int> ChooseX(const OutputTableModel& table, int column);
    // Any number of series, the list's items selected as `selected` says at first: which
    // items are selected on OK, nothing on Cancel.
    std::optional<std::vector<bool>> ChooseY(const OutputTableModel& table, const std::vector<bool>& selected);
    // The dialog as ChooseX and ChooseY show it, without waiting for the choice.
    void PrepareX(const OutputTableModel& table, int column);
    void PrepareY(const OutputTableModel& table, const std::vector<bool>& selected);

    QListWidget* SeriesList() const { return LbxChooseSeries; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Fill(const OutputTableModel& table);

    UserDialogs& dialogs_;
    QListWidget* LbxChooseSeries;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;
    QPushButton* BtnClearSelection;
};

}  // namespace fex::ui
