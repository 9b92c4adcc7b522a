/*
 * Lets the user pick the type and range of one chart axis. Choose fills the fields through
 * Prepare, runs the dialog and returns what OkAction left in choice_, which stays empty on Cancel.
 * The scale travels back in that result, while the axis type does not: it goes out at once through
 * LogarithmicChosen when the user switches it. Prepare sets the same buttons, so preparing_ mutes
 * the signal while it does.
 */
#include "ui/axis_scale_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "fileio/number_parse.h"
#include "fileio/number_format.h"
#include "model/exceptions.h"
#include "ui/error_report.h"

namespace fex::ui {
namespace {

QString General(double value) { return QString::fromStdString(FormatGeneral(value, 15)); }

}  // namespace

TDlgScale::TDlgScale(UserDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("DlgScale"));
    setWindowTitle(QStringLiteral("Axis Parameters"));

    RGAxisType = new QGroupBox(QStringLiteral("Axis Type"), this);
    RGAxisType->setObjectName(QStringLiteral("RGAxisType"));
    RbLinear = new QRadioButton(QStringLiteral("Li&near"), RGAxisType);
    RbLinear->setObjectName(QStringLiteral("RbLinear"));
    RbLogarithmic = new QRadioButton(QStringLiteral("Lo&garithmic"), RGAxisType);
    RbLogarithmic->setObjectName(QStringLiteral("RbLogarithmic"));
    auto* types = new QHBoxLayout(RGAxisType);
    types->addWidget(RbLinear);
    types->addWidget(RbLogarithmic);
    RbLinear->setChecked(true);

    auto* scale = new QGroupBox(QStringLiteral("Scale"), this);
    auto* form = new QFormLayout(scale);
    EdMinValue = new QLineEdit(scale);
    EdMinValue->setObjectName(QStringLiteral("EdMinValue"));
    EdMaxValue = new QLineEdit(scale);
    EdMaxValue->setObjectName(QStringLiteral("EdMaxValue"));
    EdIncrem = new QLineEdit(scale);
    EdIncrem->setObjectName(QStringLiteral("EdIncrem"));
    // Kept hidden and out of the form, yet Prepare fills it and OkAction reads it back, so the
    // axis's increment passes through a manual choice.
    EdIncrem->setVisible(false);
    CBAuto = new QCheckBox(QStringLiteral("&Auto Scale"), scale);
    CBAuto->setObjectName(QStringLiteral("CBAuto"));
    auto* minLabel = new QLabel(QStringLiteral("&Minimum"), scale);
    minLabel->setBuddy(EdMinValue);
    auto* maxLabel = new QLabel(QStringLiteral("Ma&ximum"), scale);
    maxLabel->setBuddy(EdMaxValue);
    form->addRow(minLabel, EdMinValue);
    form->addRow(maxLabel, EdMaxValue);
    form->addRow(QString(), CBAuto);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnOK"));
    ok->setDefault(true);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BtnCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(RGAxisType);
    layout->addWidget(scale);
    layout->addWidget(buttons);

    for (QLineEdit* field : {EdMinValue, EdMaxValue, EdIncrem}) {
        connect(field, &QLineEdit::editingFinished, this, [this, field] {
            // setText clears the modified flag, so tabbing through a field Prepare filled leaves
            // automatic scaling on; only a value the user edited turns it off.
            if (field->isModified()) CBAuto->setChecked(false);
        });
    }
    // The two buttons exclude each other, so this one's toggled reports both directions: true on
    // choosing logarithmic, false on going back to linear.
    connect(RbLogarithmic, &QRadioButton::toggled, this, [this](bool logarithmic) {
        if (!preparing_) emit LogarithmicChosen(logarithmic);
    });
    connect(ok, &QPushButton::clicked, this, &TDlgScale::OkAction);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<AxisScaleChoice> TDlgScale::Choose(ChartAxis axis, const AxisState& state) {
    Prepare(axis, state);
    // Without the reset, Cancel would return the choice of an earlier showing.
    choice_.reset();
    exec();
    return choice_;
}

void TDlgScale::Prepare(ChartAxis axis, const AxisState& state) {
    setWindowTitle(axis == ChartAxis::X ? QStringLiteral("Independent Axis") : QStringLiteral("Dependent Axis"));
    preparing_ = true;
    (state.logarithmic ? RbLogarithmic : RbLinear)->setChecked(true);
    EdMinValue->setText(General(state.minimum));
    EdMaxValue->setText(General(state.maximum));
    EdIncrem->setText(General(state.increment));
    CBAuto->setChecked(state.automatic);
    preparing_ = false;
}

void TDlgScale::OkAction() {
    if (CBAuto->isChecked()) {
        // A default AxisScaleChoice is automatic; its zero limits are not a range.
        choice_ = AxisScaleChoice{};
    } else {
        ReportingErrors(dialogs_, this, [&] {
            AxisScaleChoice scale;
            scale.automatic = false;
            scale.minimum = ParseFloatText(EdMinValue->text().toStdString());
            scale.maximum = ParseFloatText(EdMaxValue->text().toStdString());
            scale.increment = ParseFloatText(EdIncrem->text().toStdString());
            // Assigned only once all three fields have parsed. With 0 as minimum and abc as
            // maximum the second parse fails, choice_ keeps the empty state Choose gave it, and
            // the dialog still closes after the message.
            choice_ = scale;
        });
    }
    accept();
}

}  // namespace fex::ui
