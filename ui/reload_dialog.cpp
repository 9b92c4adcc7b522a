/*
 * Brings parameters, states or both back from the session's parameter file, and shows the small
 * dialog that asks which. Each read goes into scratch copies of the model's arrays, and the
 * model's own arrays are assigned only after the read has returned. Which parts are taken is held
 * in one shared object; the dialog's boxes write to it and follow its change signal. OK runs the
 * reload with the flags as they stand at that moment.
 */
#include "ui/reload_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <exception>
#include <memory>

#include "desktop/desktop_session.h"
#include "fileio/param_file.h"
#include "model/stypes.h"
#include "ui/error_report.h"

namespace fex::ui {

// Emits only on a real change. Boxes are connected in both directions, so a signal for an
// unchanged value could travel from box to choice and back again.
void ReloadChoice::SetParams(bool on) {
    if (params_ == on) return;
    params_ = on;
    emit Changed();
}

void ReloadChoice::SetStates(bool on) {
    if (states_ == on) return;
    states_ = on;
    emit Changed();
}

// Created at the first call and the same object from then on, so a connection made to it must end
// with the receiver.
ReloadChoice& SharedReloadChoice() {
    // Never deleted: the windows that watch it may outlive any static's destruction order.
    static auto* choice = new ReloadChoice;
    return *choice;
}

void ReloadFromParamFile(DesktopSession& session) {
    const ReloadChoice& choice = SharedReloadChoice();
    ReloadFromParamFile(session, choice.Params(), choice.States());
}

// The scratch arrays start as copies of the live ones, so an entry the read does not set keeps its
// current value. If the read throws, neither assignment below is reached.
void ReloadFromParamFile(DesktopSession& session, bool params, bool states) {
    ModelData& m = session.sim.model;
    auto fileParams = std::make_unique<TParamArray>(m.ParamVars);
    auto fileStates = std::make_unique<TStateArray>(m.StateVars);
    ReadParamFile(m.ModelDef, session.ParamFileName(), m.ModelDef.NumParams, *fileParams, m.TotalResidual, *fileStates,
                  m.ModelDef.NumStates);
    session.ParamsChanged = false;
    if (params) m.ParamVars = *fileParams;
    if (states) {
        m.StateVars = *fileStates;
        // The states now come from the file and not from a run, so the mark of the run they ended
        // goes with them.
        session.StatesFromRunEndingAt.reset();
    }
}

// Leaves the model as it is: parameters, states and residual are all read into locals that are
// dropped on return.
std::vector<double> ParamFileValues(const DesktopSession& session) {
    const ModelData& m = session.sim.model;
    auto params = std::make_unique<TParamArray>(m.ParamVars);
    auto states = std::make_unique<TStateArray>(m.StateVars);
    double residual = m.TotalResidual;
    ReadParamFile(m.ModelDef, session.ParamFileName(), m.ModelDef.NumParams, *params, residual, *states,
                  m.ModelDef.NumStates);
    // One element more than there are parameters, so a parameter's number is its index: 3
    // parameters give 4 elements, with values in 1 to 3 and 0.0 left in element 0.
    std::vector<double> values(static_cast<std::size_t>(m.ModelDef.NumParams) + 1, 0.0);
    for (int i = 1; i <= m.ModelDef.NumParams; ++i) values[static_cast<std::size_t>(i)] = (*params)[i].Value;
    return values;
}

// Unlike a reload with only states chosen, this reads the residual into a local and leaves
// ParamsChanged alone; the parameters read are dropped.
void ReloadStatesFromParamFile(DesktopSession& session) {
    ModelData& m = session.sim.model;
    auto params = std::make_unique<TParamArray>(m.ParamVars);
    auto states = std::make_unique<TStateArray>(m.StateVars);
    double residual = m.TotalResidual;
    ReadParamFile(m.ModelDef, session.ParamFileName(), m.ModelDef.NumParams, *params, residual, *states,
                  m.ModelDef.NumStates);
    m.StateVars = *states;
    session.StatesFromRunEndingAt.reset();
}

// Keeps references to the session and the dialogs, so both must outlive this window.
TDlgReload::TDlgReload(DesktopSession& session, UserDialogs& dialogs, QWidget* parent) : QDialog(parent), session_(session), dialogs_(dialogs) {
    setObjectName(QStringLiteral("DlgReload"));
    setWindowTitle(QStringLiteral("Dialog"));
    auto* layout = new QVBoxLayout(this);

    MoDirections = new QPlainTextEdit(this);
    MoDirections->setObjectName(QStringLiteral("MoDirections"));
    MoDirections->setReadOnly(true);
    MoDirections->setFrameShape(QFrame::NoFrame);
    MoDirections->setFocusPolicy(Qt::NoFocus);
    MoDirections->setPlainText(QStringLiteral("Choose which items to reload from the \n"
                                              "parameter file.  \n"
                                              "Changes to parameters or state variables \n"
                                              "which \n"
                                              "haven't been saved will be lost when you \n"
                                              "reload."));
    // The text area takes the window's own background colour and so looks like a label.
    QPalette grey = MoDirections->palette();
    grey.setColor(QPalette::Base, palette().color(QPalette::Window));
    MoDirections->setPalette(grey);
    // The text has six lines; the seventh line's height leaves room for the margins.
    MoDirections->setFixedHeight(MoDirections->fontMetrics().lineSpacing() * 7);
    layout->addWidget(MoDirections);

    CbParams = new QCheckBox(QStringLiteral("Parameters"), this);
    CbParams->setObjectName(QStringLiteral("CbParams"));
    CbState = new QCheckBox(QStringLiteral("State Variables"), this);
    CbState->setObjectName(QStringLiteral("CbState"));
    layout->addWidget(CbParams);
    layout->addWidget(CbState);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnOK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnCancel"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TDlgReload::OkAction);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    ReloadChoice& choice = SharedReloadChoice();
    // Runs now for the first display and again at each change of the choice. The connection has
    // this dialog as its receiver, so Qt drops it with the dialog, which matters because the
    // choice lives on.
    const auto showChoice = [this, &choice] {
        // Without the blockers, setting a box from the choice would send its toggled signal back
        // to the choice.
        const QSignalBlocker blockParams(CbParams);
        const QSignalBlocker blockStates(CbState);
        CbParams->setChecked(choice.Params());
        CbState->setChecked(choice.States());
    };
    showChoice();
    connect(&choice, &ReloadChoice::Changed, this, showChoice);
    // A tick reaches the shared choice at once, not on OK, so Cancel skips the reload but does not
    // undo the ticks.
    connect(CbParams, &QCheckBox::toggled, &choice, &ReloadChoice::SetParams);
    connect(CbState, &QCheckBox::toggled, &choice, &ReloadChoice::SetStates);
}

void TDlgReload::OkAction() {
    // The reload runs inside the reporting call, while accept stands outside it and depends on no
    // result.
    ReportingErrors(dialogs_, this, [this] { ReloadFromParamFile(session_); });
    accept();
}

}  // namespace fex::ui
