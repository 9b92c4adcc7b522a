#pragma once

#include <QGroupBox>

#include "study/study_settings.h"

class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QLineEdit;
class QSpinBox;

namespace fex::ui {

// The study's method and its settings. Every setting is kept whatever the method, as the
// study file keeps them, but only the chosen method's are shown.
class MethodPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit MethodPanel(QWidget* parent = nullptr);

    void Show(const study::MethodSettings& method);
    // The settings as shown; nullopt when the seed is no whole number that the file can hold.
    std::optional<study::MethodSettings> Settings() const;
    study::MethodKind Kind() const;

    QComboBox* KindBox() const { return kind_; }
    // Whether the row of this field is shown for the chosen method.
    bool RowShown(QWidget* field) const;

signals:
    void KindChanged(study::MethodKind kind);

private:
    void ShowRowsOf(study::MethodKind kind);

    QFormLayout* form_;
    QComboBox* kind_;
    QSpinBox* samples_;
    QComboBox* design_;
    QLineEdit* seed_;
    QSpinBox* trajectories_;
    QSpinBox* levels_;
    QComboBox* algorithm_;
    QSpinBox* maxEvaluations_;
    QSpinBox* starts_;
    QSpinBox* chains_;
    QDoubleSpinBox* maxRHat_;
    QSpinBox* minEss_;
};

}  // namespace fex::ui
