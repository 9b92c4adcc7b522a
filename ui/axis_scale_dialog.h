#pragma once

#include <QDialog>

#include "ui/user_dialogs.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace fex::ui {

// Type and scale of the output display's axis that XAxisSelected names.
class TDlgScale : public QDialog {
    Q_OBJECT

public:
    explicit TDlgScale(UserDialogs& dialogs, QWidget* parent = nullptr);

    // Fills the controls from the display's axis (done on every showing).
    void Prepare();
    // "&OK": applies the scale, then closes.
    void OkAction();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void TypeChosen(bool logarithmic);

    UserDialogs& dialogs_;
    QGroupBox* RGAxisType;
    QRadioButton* RbLinear;
    QRadioButton* RbLogarithmic;
    QLineEdit* EdMinValue;
    QLineEdit* EdMaxValue;
    QLineEdit* EdIncrem;
    QCheckBox* CBAuto;
    bool preparing_ = false;
};

}  // namespace fex::ui
