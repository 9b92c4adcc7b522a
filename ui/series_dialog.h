#pragma once

#include <QDialog>

#include "ui/user_dialogs.h"

class QListWidget;
class QPushButton;

namespace fex::ui {

// Chooses the output display's X series, or its Y series, as XAxisSelected says.
class TFmSeries : public QDialog {
    Q_OBJECT

public:
    explicit TFmSeries(UserDialogs& dialogs, QWidget* parent = nullptr);

    // Fills the list from the display (done on every showing).
    void Prepare();
    // "OK": hands the choice to the display, then closes.
    void OkAction();

    QListWidget* SeriesList() const { return LbxChooseSeries; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    UserDialogs& dialogs_;
    QListWidget* LbxChooseSeries;
    QPushButton* BtnOK;
    QPushButton* BtnCancel;
    QPushButton* BtnClearSelection;
};

}  // namespace fex::ui
