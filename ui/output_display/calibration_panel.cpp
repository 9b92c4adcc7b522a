/*
 * Lets the user put model parameters into a fixed set of slots, type new values for them and rerun
 * the model. A click on a slot's label opens the picker, which calls back into
 * ChooseSlotParameter; leaving an edited field writes its number straight into ParamVars. Rerun
 * compares the slots with the parameter file, reloads what the check boxes ask for, requests the
 * run and loads its output. The label's text links a slot to its parameter: the index is looked up
 * from it when needed and is not stored.
 */
#include "ui/output_display/calibration_panel.h"

#include <QCheckBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <exception>

#include "desktop/desktop_session.h"
#include "fileio/number_parse.h"
#include "fileio/number_format.h"
#include "model/calculate.h"
#include "model/exceptions.h"
#include "model/stypes.h"
#include "ui/parameter_picker.h"
#include "ui/reload_dialog.h"
#include "ui/output_display/output_display.h"
#include "ui/error_report.h"

namespace fex::ui {
namespace {

// The parameter a slot's caption names, 0 when it names none.
int ParamIndexOf(const ModelData& model, const QString& caption) {
    // An unknown symbol arrives as an exception and becomes 0, which callers can tell from a real
    // parameter because they accept only indices above 0.
    try {
        return FindSymbolIndex(model, skParam, caption.toStdString());
    } catch (const Exception&) {
        return 0;
    }
}

// A slot starts with a caption such as "Parameter 1" and keeps it until AssignSlot puts a symbol
// there.
bool CaptionIsUnassigned(const QString& caption) { return caption.contains(QLatin1String("Parameter")); }

}  // namespace

TCalibrationPanel::TCalibrationPanel(DesktopSession& session, UserDialogs& dialogs, TFmDisplayData& display,
                                     TFmParamList& picker, QWidget* parent)
    : QFrame(parent), session_(session), dialogs_(dialogs), display_(display), picker_(picker) {
    setObjectName(QStringLiteral("PnCalibrate"));
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->setSpacing(3);
    for (int k = 1; k <= SlotCount; ++k) {
        auto* label = new QLabel(QStringLiteral("Parameter %1").arg(k), this);
        label->setObjectName(QStringLiteral("lblPar%1").arg(k));
        label->setProperty("tag", k);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        auto* caption = new QLabel(this);
        caption->setObjectName(QStringLiteral("lblParName%1").arg(k));
        caption->setWordWrap(true);
        caption->setMaximumWidth(170);
        caption->setStyleSheet(QStringLiteral("color: #505050; font-size: 8pt"));
        caption->hide();
        auto* field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("mePar%1").arg(k));
        field->setProperty("tag", k);
        field->setEnabled(false);
        field->setFixedWidth(110);
        field->installEventFilter(this);
        layout->addWidget(label);
        layout->addWidget(caption);
        layout->addWidget(field);
        labels_[static_cast<std::size_t>(k - 1)] = label;
        captions_[static_cast<std::size_t>(k - 1)] = caption;
        fields_[static_cast<std::size_t>(k - 1)] = field;
    }
    BtnRunCalibrate = new QPushButton(QStringLiteral("Run"), this);
    BtnRunCalibrate->setObjectName(QStringLiteral("BtnRunCalibrate"));
    BtnRunCalibrate->setAutoDefault(false);
    cbParams = new QCheckBox(QStringLiteral("Parameters"), this);
    cbParams->setObjectName(QStringLiteral("cbParams"));
    cbState = new QCheckBox(QStringLiteral("States"), this);
    cbState->setObjectName(QStringLiteral("cbState"));
    layout->addSpacing(6);
    layout->addWidget(BtnRunCalibrate);
    auto* reloadCaption = new QLabel(QStringLiteral("Reload from file before each run:"), this);
    reloadCaption->setObjectName(QStringLiteral("lblReload"));
    reloadCaption->setWordWrap(true);
    layout->addWidget(reloadCaption);
    layout->addWidget(cbParams);
    layout->addWidget(cbState);

    ReloadChoice& choice = SharedReloadChoice();
    const auto showChoice = [this, &choice] {
        // Without the blockers, setting the first box would send toggled into SetParams while the
        // second box still shows its old state, feeding the change back to the object that
        // announced it.
        const QSignalBlocker blockParams(cbParams);
        const QSignalBlocker blockStates(cbState);
        cbParams->setChecked(choice.Params());
        cbState->setChecked(choice.States());
    };
    showChoice();
    // With the panel as context object, the connection ends when the panel is destroyed, so the
    // lambda cannot reach deleted check boxes if the shared choice lives longer.
    connect(&choice, &ReloadChoice::Changed, this, showChoice);
    connect(cbParams, &QCheckBox::toggled, &choice, &ReloadChoice::SetParams);
    connect(cbState, &QCheckBox::toggled, &choice, &ReloadChoice::SetStates);
    connect(BtnRunCalibrate, &QPushButton::clicked, this, &TCalibrationPanel::Rerun);
}

bool TCalibrationPanel::eventFilter(QObject* watched, QEvent* event) {
    // A widget without the tag property yields 0 and falls outside the range. A left click on a
    // label is consumed, while a focus loss is passed on so that the line edit can finish its own
    // handling.
    const int k = watched->property("tag").toInt();
    if (k >= 1 && k <= SlotCount) {
        if (watched == labels_[static_cast<std::size_t>(k - 1)] && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            ChooseParameter(k);
            return true;
        }
        if (watched == fields_[static_cast<std::size_t>(k - 1)] && event->type() == QEvent::FocusOut) {
            TakeTypedValue(k);
        }
    }
    return QFrame::eventFilter(watched, event);
}

void TCalibrationPanel::ChooseParameter(int k) {
    // The callback holds this panel and k, so it is removed once exec() returns; otherwise a later
    // use of the picker could still fill this slot.
    picker_.SetChooser([this, k](int paramIndex) { return ChooseSlotParameter(k, paramIndex); });
    if (SlotAssigned(k)) {
        if (const int i = ParamIndexOf(session_.sim.model, SlotLabel(k)->text()); i > 0) picker_.SelectParameter(i);
    }
    picker_.exec();
    picker_.SetChooser({});
}

bool TCalibrationPanel::ChooseSlotParameter(int k, int paramIndex) {
    const QString symbol = QString::fromStdString(session_.sim.model.ParamVars[paramIndex].Symbol);
    for (int other = 1; other <= SlotCount; ++other) {
        // Slot k itself is left out, so choosing its present parameter again is accepted. The same
        // symbol in another slot is refused, which keeps one field per parameter.
        if (other != k && SlotLabel(other)->text() == symbol) {
            dialogs_.Message(&picker_, MessageKind::Warning, QStringLiteral("That parameter is already displayed"),
                             Buttons::Ok);
            return false;
        }
    }
    AssignSlot(k, paramIndex);
    return true;
}

void TCalibrationPanel::ShowFieldValue(int k, int paramIndex) {
    // setText also clears the field's modified flag, which TakeTypedValue relies on to tell typed
    // text from text set by code.
    SlotField(k)->setText(QString::fromStdString(FormatGeneral(session_.sim.model.ParamVars[paramIndex].Value, 15)));
}

void TCalibrationPanel::AssignSlot(int k, int paramIndex) {
    const Tparamvariable& p = session_.sim.model.ParamVars[paramIndex];
    SlotLabel(k)->setText(QString::fromStdString(p.Symbol));
    const QString caption = QString::fromStdString(p.Units.empty() ? p.Name : p.Name + " (" + p.Units + ")");
    SlotCaption(k)->setText(caption);
    SlotCaption(k)->setToolTip(caption);
    SlotLabel(k)->setToolTip(caption);
    SlotCaption(k)->show();
    ShowFieldValue(k, paramIndex);
    SlotField(k)->setEnabled(true);
    assigned_[static_cast<std::size_t>(k - 1)] = true;
}

void TCalibrationPanel::TakeTypedValue(int k) {
    // The warning takes the focus from the field, which must not read the text twice.
    if (takingValue_) return;
    takingValue_ = true;
    QLineEdit* field = SlotField(k);
    const int i = ParamIndexOf(session_.sim.model, SlotLabel(k)->text());
    // Without isModified(), merely leaving the field would write the displayed text back over the
    // stored value. If the conversion throws, the assignment does not happen and the refresh below
    // restores the old number.
    if (i > 0 && field->isModified()) {
        CatchingErrors([&] { session_.sim.model.ParamVars[i].Value = ParseFloatText(field->text().toStdString()); },
                       [&](const std::string&) {
                           dialogs_.Message(this, MessageKind::Warning, QStringLiteral("Please choose a number"),
                                            Buttons::Ok);
                           field->setFocus();
                       });
    }
    refreshMeParCalibrate();
    takingValue_ = false;
}

void TCalibrationPanel::refreshMeParCalibrate() {
    for (int k = 1; k <= SlotCount; ++k) {
        const QString caption = SlotLabel(k)->text();
        if (CaptionIsUnassigned(caption)) continue;
        if (const int i = ParamIndexOf(session_.sim.model, caption); i > 0) ShowFieldValue(k, i);
    }
}

void TCalibrationPanel::Rerun() {
    // A field that still has the focus has had no FocusOut, so its text is taken here, before the
    // comparison with the file.
    for (int k = 1; k <= SlotCount; ++k)
        if (SlotField(k)->window()->focusWidget() == SlotField(k)) TakeTypedValue(k);
    if (dialogs_.Message(this, MessageKind::Confirmation, QStringLiteral("Rerun model using current run options?"),
                         Buttons::YesNo) != Answer::Yes) {
        return;
    }
    std::vector<double> fileValues;
    if (!ReportingErrors(dialogs_, this, [&] { fileValues = ParamFileValues(session_); })) return;
    // Compared before the reload, which can overwrite the typed values and hide the difference.
    const bool slotsDiffer = SlotsDifferFrom(fileValues);
    bool reloadParams = cbParams->isChecked();
    if (reloadParams && slotsDiffer) {
        // Yes makes reloadParams false, No leaves it true, and Cancel returns before anything is
        // reloaded. The check box itself is not changed, so the question comes back at the next
        // run if the slots still differ.
        const Answer answer = dialogs_.Message(
            this, MessageKind::Confirmation,
            QStringLiteral("A slot holds a typed value that the reload from the parameter file would replace. "
                           "Run with the typed values (Parameters not reloaded for this run)? "
                           "No runs with the file's values."),
            Buttons::YesNoCancel);
        if (answer == Answer::Cancel) return;
        reloadParams = answer == Answer::No;
    }
    if (!ReportingErrors(dialogs_, this, [&] { ReloadFromParamFile(session_, reloadParams, cbState->isChecked()); }))
        return;
    refreshMeParCalibrate();
    // The run uses values that are not the file's: they are to be saved as the editor's are.
    if (!reloadParams && slotsDiffer) session_.ParamsChanged = true;
    // The output is loaded as soon as the signal returns, so the run must be finished by then. A
    // direct connection gives that order; a queued one would load the output before the run.
    emit display_.RunModelRequested();
    display_.LoadOutputFile();
}

// Both arrays use the parameter index, so element i is compared exactly with ParamVars[i]. An
// index past the end of the file's list is skipped: with 4 elements, parameters 1 to 3 are
// compared and parameter 4 does not count as different.
bool TCalibrationPanel::SlotsDifferFrom(const std::vector<double>& fileValues) const {
    for (int k = 1; k <= SlotCount; ++k) {
        if (!SlotAssigned(k)) continue;
        const int i = ParamIndexOf(session_.sim.model, SlotLabel(k)->text());
        if (i > 0 && static_cast<std::size_t>(i) < fileValues.size() &&
            session_.sim.model.ParamVars[i].Value != fileValues[static_cast<std::size_t>(i)])
            return true;
    }
    return false;
}

}  // namespace fex::ui
