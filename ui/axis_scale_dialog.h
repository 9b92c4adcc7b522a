#pragma once

#include <QDialog>
#include <optional>

#include "ui/output_display/output_chart.h"
#include "ui/user_dialogs.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;

namespace fex::ui {

// A scale chosen for a chart axis: automatic, or from minimum to maximum.
struct AxisScaleChoice {
    bool automatic = true;
    double minimum = 0;
    double maximum = 0;
    double increment = 0;
};

// Type and scale of one of the output display's axes.
class TDlgScale : public QDialog {
    Q_OBJECT

public:
    explicit TDlgScale(UserDialogs& dialogs, QWidget* parent = nullptr);

    // Shows `axis` as `state` has it: the scale chosen on OK, nothing on Cancel or when a
    // field holds no number (which is reported).
    std::optional<AxisScaleChoice> Choose(ChartAxis axis, const AxisState& state);
    // The dialog as Choose shows it, without waiting for the choice.
    void Prepare(ChartAxis axis, const AxisState& state);

signals:
    // The axis type was chosen; it takes effect at once, so Cancel afterwards keeps it.
    void LogarithmicChosen(bool logarithmic);

private:
    void OkAction();

    UserDialogs& dialogs_;
    std::optional<AxisScaleChoice> choice_;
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
