#pragma once

#include <QFrame>
#include <array>
#include <vector>

#include "ui/user_dialogs.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace fex {
class DesktopSession;
}  // namespace fex

namespace fex::ui {

class TFmDisplayData;
class TFmParamList;

// Four slots, each showing one chosen parameter's value for editing, and a rerun of the
// model with the edited values. Values typed here go straight into ParamVars; a run that
// uses them marks the parameters changed.
class TCalibrationPanel : public QFrame {
    Q_OBJECT

public:
    static constexpr int SlotCount = 4;

    TCalibrationPanel(DesktopSession& session, UserDialogs& dialogs, TFmDisplayData& display, TFmParamList& picker,
                      QWidget* parent = nullptr);

    // Slot k, 1 to 4.
    QLabel* SlotLabel(int k) const { return labels_[k - 1]; }
    // The name and units of slot k's parameter, under its symbol.
    QLabel* SlotCaption(int k) const { return captions_[k - 1]; }
    QLineEdit* SlotField(int k) const { return fields_[k - 1]; }
    bool SlotAssigned(int k) const { return assigned_[k - 1]; }
    QCheckBox* ParamsBox() const { return cbParams; }
    QCheckBox* StatesBox() const { return cbState; }

    // A click on slot k's label: the parameter picker chooses the slot's parameter.
    void ChooseParameter(int k);
    // The picker's choice: slot k shows parameter `paramIndex` of ParamVars, unless another
    // slot shows it already (which is refused with a warning); false when refused.
    bool ChooseSlotParameter(int k, int paramIndex);
    void AssignSlot(int k, int paramIndex);
    // Slot k's field lost the focus: a changed text becomes the parameter's value.
    void TakeTypedValue(int k);
    void refreshMeParCalibrate();
    // "Run": reload as the boxes say (asking first when the reload of the parameters would
    // replace a value a slot shows), run the model, read its output.
    void Rerun();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowFieldValue(int k, int paramIndex);
    // Some slot shows a value other than the file's (by parameter number).
    bool SlotsDifferFrom(const std::vector<double>& fileValues) const;

    DesktopSession& session_;
    UserDialogs& dialogs_;
    TFmDisplayData& display_;
    TFmParamList& picker_;
    std::array<QLabel*, SlotCount> labels_{};
    std::array<QLabel*, SlotCount> captions_{};
    std::array<QLineEdit*, SlotCount> fields_{};
    std::array<bool, SlotCount> assigned_{};
    QPushButton* BtnRunCalibrate;
    QCheckBox* cbParams;
    QCheckBox* cbState;
    bool takingValue_ = false;
};

}  // namespace fex::ui
