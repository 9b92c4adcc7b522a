/*
 * Builds the three-page dialog for run, output and time step options and sets the model's starting
 * run options. The constructor makes the tab widget and exits_, has each Build method fill a page
 * and connect its controls, and then calls FormCreate, which reads the finished controls. Building
 * the dialog therefore overwrites RunOptions and DefaultRunOptions in the shared session, so
 * stored options have to be restored afterwards. FormShow runs each time the program shows the
 * dialog.
 */
#include "ui/options_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "desktop/desktop_session.h"
#include "model/stypes.h"
#include "ui/main_window/main_window_widgets.h"
#include "ui/named_object.h"

namespace fex::ui {

namespace {

// A fixed width keeps the boxes of a column aligned whatever they hold. The page is passed as
// parent and so owns the box.
QLineEdit* NumberBox(QWidget* parent, const char* name, int width = 70) {
    auto* box = Named(new QLineEdit(parent), name);
    box->setFixedWidth(width);
    return box;
}

}  // namespace

TFmOptions::TFmOptions(DesktopSession& session, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), session_(session), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FmOptions"));
    setWindowTitle(QStringLiteral("Run and Output Options"));
    // Made before the pages, because each Build method registers its boxes with it.
    exits_ = new BoxExitWatcher(this);

    PcOptions = Named(new QTabWidget(this), "PcOptions");
    BuildRunPage();
    BuildOutputPage();
    BuildTimeStepPage();

    BtnDefaults = Named(new QPushButton(QStringLiteral("De&faults"), this), "BtnDefaults");
    BtnOK = Named(new QPushButton(QStringLiteral("O&K"), this), "BtnOK");
    BtnCancel = Named(new QPushButton(QStringLiteral("&Cancel"), this), "BtnCancel");
    for (QPushButton* button : {BtnDefaults, BtnOK, BtnCancel}) {
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a number
        // box would then press one of them.
        button->setAutoDefault(false);
        button->setMinimumWidth(84);
    }
    connect(BtnDefaults, &QPushButton::clicked, this, &TFmOptions::BtnDefaultsClick);
    connect(BtnOK, &QPushButton::clicked, this, &TFmOptions::BtnOKClick);
    // Escape and the title bar reach the same handler through reject(). BtnCancelClick must
    // therefore not call this class's reject(), or the two would call each other without end.
    connect(BtnCancel, &QPushButton::clicked, this, &TFmOptions::BtnCancelClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnDefaults);
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PcOptions);
    layout->addLayout(buttons);

    // Needs the finished pages: it fills their unit labels and takes the time step from
    // METimeStep.
    FormCreate();
    // Comes after FormCreate because the unit texts it sets count towards the size hint. The size
    // is then frozen, so a later, longer label text would not widen the dialog.
    setFixedSize(sizeHint());
}

void TFmOptions::BuildRunPage() {
    // Made without a parent, since addTab hands the page over to the tab widget.
    TsRunOptions = Named(new QWidget, "TsRunOptions");
    PcOptions->addTab(TsRunOptions, QStringLiteral("Run Options"));
    QWidget* page = TsRunOptions;

    RbNormalRun = Named(new QRadioButton(QStringLiteral("&Normal Run"), page), "RbNormalRun");
    RbSpecialRun = Named(new QRadioButton(QStringLiteral("&Special Run (Select options below)"), page), "RbSpecialRun");
    // Ties the two buttons into one exclusive choice. The group is a child of the page and is
    // deleted with it.
    auto* kind = new QButtonGroup(page);
    kind->addButton(RbNormalRun);
    kind->addButton(RbSpecialRun);
    RbNormalRun->setChecked(true);

    CbRepeatDrivers = Named(new QCheckBox(QStringLiteral("Repeat &drivers every "), page), "CbRepeatDrivers");
    EdRepeatDriveTime = NumberBox(page, "EdRepeatDriveTime");
    LblTimeUnit2 = Named(new QLabel(page), "LblTimeUnit2");
    CbResetStates = Named(new QCheckBox(QStringLiteral("&Reset selected state variables every "), page), "CbResetStates");
    EdResetStateTime = NumberBox(page, "EdResetStateTime");
    LblTimeUnit1 = Named(new QLabel(page), "LblTimeUnit1");
    CbHoldStatesConstant =
        Named(new QCheckBox(QStringLiteral("&Hold selected state variables constant"), page), "CbHoldStatesConstant");
    BtnOpenStates = Named(new QPushButton(QStringLiteral("Ch&oose state variables to reset or hold constant..."), page),
                          "BtnOpenStates");
    // Needed here too, as this button is made apart from the three the constructor treats.
    BtnOpenStates->setAutoDefault(false);
    CbRuntoSS = Named(new QCheckBox(QStringLiteral("Run to S&teady State."), page), "CbRuntoSS");
    LblSSCriteria = Named(new QLabel(QStringLiteral("&Percent error at steady state"), page), "LblSSCriteria");
    EdSSCriteria = NumberBox(page, "EdSSCriteria");
    // A line edit has no caption of its own, so the buddy lets the label's shortcut, Alt+P, move
    // the focus into the box.
    LblSSCriteria->setBuddy(EdSSCriteria);
    LblSSTime = Named(new QLabel(QStringLiteral("T&ime to check steady state"), page), "LblSSTime");
    EdSSTime = NumberBox(page, "EdSSTime");
    LblSSTime->setBuddy(EdSSTime);

    auto* grid = new QGridLayout(page);
    // The empty first column indents the special run's options beneath the two radio buttons,
    // which span from column 0.
    grid->setColumnMinimumWidth(0, 20);
    grid->addWidget(RbNormalRun, 0, 0, 1, 4);
    grid->addWidget(RbSpecialRun, 1, 0, 1, 4);
    grid->addWidget(CbRepeatDrivers, 2, 1);
    grid->addWidget(EdRepeatDriveTime, 2, 2);
    grid->addWidget(LblTimeUnit2, 2, 3);
    grid->addWidget(CbResetStates, 3, 1);
    grid->addWidget(EdResetStateTime, 3, 2);
    grid->addWidget(LblTimeUnit1, 3, 3);
    grid->addWidget(CbHoldStatesConstant, 4, 1, 1, 3);
    grid->addWidget(BtnOpenStates, 5, 1, 1, 3, Qt::AlignLeft);
    grid->addWidget(CbRuntoSS, 6, 1, 1, 3);
    auto* ss = new QGridLayout;
    ss->setColumnMinimumWidth(0, 20);
    ss->addWidget(LblSSCriteria, 0, 1);
    ss->addWidget(EdSSCriteria, 0, 2);
    ss->addWidget(LblSSTime, 1, 1);
    ss->addWidget(EdSSTime, 1, 2);
    ss->setColumnStretch(3, 1);
    grid->addLayout(ss, 7, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(8, 1);

    // clicked comes from the user's action and not from setChecked, so code can set these controls
    // without starting the handlers. Both radio buttons share one handler, so a change to it
    // affects either choice.
    connect(RbNormalRun, &QRadioButton::clicked, this, &TFmOptions::RbNormalRunClick);
    connect(RbSpecialRun, &QRadioButton::clicked, this, &TFmOptions::RbNormalRunClick);
    connect(CbRepeatDrivers, &QCheckBox::clicked, this, &TFmOptions::CbRepeatDriversClick);
    connect(CbResetStates, &QCheckBox::clicked, this, &TFmOptions::CbResetStatesClick);
    connect(CbHoldStatesConstant, &QCheckBox::clicked, this, &TFmOptions::CbHoldStatesConstantClick);
    connect(CbRuntoSS, &QCheckBox::clicked, this, &TFmOptions::CbRuntoSSClick);
    connect(BtnOpenStates, &QPushButton::clicked, this, &TFmOptions::BtnOpenStatesClick);
    exits_->Watch(EdRepeatDriveTime, [this] { EdRepeatDriveTimeExit(); });
    exits_->Watch(EdResetStateTime, [this] { EdResetStateTimeExit(); });
    exits_->Watch(EdSSCriteria, [this] { EdSSCriteriaExit(); });
    exits_->Watch(EdSSTime, [this] { EdSSTimeExit(); });
}

void TFmOptions::BuildOutputPage() {
    TsOutputOptions = Named(new QWidget, "TsOutputOptions");
    PcOptions->addTab(TsOutputOptions, QStringLiteral("Output Options"));
    QWidget* page = TsOutputOptions;

    RbOutputIntervals = Named(new QRadioButton(QStringLiteral("O&utput every "), page), "RbOutputIntervals");
    EdOutputTimeStep = NumberBox(page, "EdOutputTimeStep");
    LblTimeUnit3 = Named(new QLabel(page), "LblTimeUnit3");
    EdOutputOffset = NumberBox(page, "EdOutputOffset");
    RbOutEndofRunOnly = Named(new QRadioButton(QStringLiteral("Output &end of run only"), page), "RbOutEndofRunOnly");
    auto* when = new QButtonGroup(page);
    when->addButton(RbOutputIntervals);
    when->addButton(RbOutEndofRunOnly);
    // Set before the connections below, as the starting choice.
    RbOutputIntervals->setChecked(true);
    CbAppendOutput = Named(new QCheckBox(QStringLiteral("&Append subsequent runs to output file"), page), "CbAppendOutput");

    auto* grid = new QGridLayout(page);
    grid->addWidget(RbOutputIntervals, 0, 0);
    grid->addWidget(EdOutputTimeStep, 0, 1);
    grid->addWidget(LblTimeUnit3, 0, 2);
    grid->addWidget(EdOutputOffset, 0, 3);
    grid->addWidget(RbOutEndofRunOnly, 1, 0, 1, 4);
    grid->addWidget(CbAppendOutput, 3, 0, 1, 4);
    // Row 2 holds no widget; it is the gap between the choice of output times and the append
    // option.
    grid->setRowMinimumHeight(2, 16);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(4, 1);

    connect(RbOutputIntervals, &QRadioButton::clicked, this, &TFmOptions::RbOutputIntervalsClick);
    connect(RbOutEndofRunOnly, &QRadioButton::clicked, this, &TFmOptions::RbOutputIntervalsClick);
    connect(CbAppendOutput, &QCheckBox::clicked, this, &TFmOptions::CbAppendOutputClick);
    exits_->Watch(EdOutputTimeStep, [this] { EdOutputTimeStepExit(); });
    exits_->Watch(EdOutputOffset, [this] { EdOutputOffsetExit(); });
}

void TFmOptions::BuildTimeStepPage() {
    TsTimeSteps = Named(new QWidget, "TsTimeSteps");
    PcOptions->addTab(TsTimeSteps, QStringLiteral("Time Steps"));
    QWidget* page = TsTimeSteps;

    LblTimeStep = Named(new QLabel(QStringLiteral("&Integrator Time Step"), page), "LblTimeStep");
    METimeStep = NumberBox(page, "METimeStep");
    // More than a first display: FormCreate reads this text as the starting integrator, discrete
    // and output step, so changing it changes the model's defaults.
    METimeStep->setText(QStringLiteral("1"));
    // The limit of five characters holds for setText as well as for typing; 0.125 just fits.
    METimeStep->setMaxLength(5);
    LblTimeStep->setBuddy(METimeStep);
    LblTimeUnit4 = Named(new QLabel(page), "LblTimeUnit4");
    LblDiscreteStep = Named(new QLabel(QStringLiteral("Discrete Time Step"), page), "LblDiscreteStep");
    MEDiscreteStep = NumberBox(page, "MEDiscreteStep");
    MEDiscreteStep->setText(QStringLiteral("1"));
    MEDiscreteStep->setMaxLength(5);
    LblTimeUnit5 = Named(new QLabel(page), "LblTimeUnit5");
    LblErrorMult = Named(new QLabel(QStringLiteral("Error Multiplier"), page), "LblErrorMult");
    MeErrorMult = NumberBox(page, "MeErrorMult");
    // Unlike the integrator step, this text is not read by FormCreate: the starting ErrorMult is
    // the one TRunOptions{} gives, and the two should agree.
    MeErrorMult->setText(QStringLiteral("1"));
    LblErrorMult2 = Named(new QLabel(QStringLiteral("integer, larger values allow larger errors"), page), "LblErrorMult2");

    auto* grid = new QGridLayout(page);
    grid->addWidget(LblTimeStep, 0, 0);
    grid->addWidget(METimeStep, 0, 1);
    grid->addWidget(LblTimeUnit4, 0, 2);
    grid->addWidget(LblDiscreteStep, 1, 0);
    grid->addWidget(MEDiscreteStep, 1, 1);
    grid->addWidget(LblTimeUnit5, 1, 2);
    grid->addWidget(LblErrorMult, 2, 0);
    grid->addWidget(MeErrorMult, 2, 1);
    grid->addWidget(LblErrorMult2, 2, 2);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);

    exits_->Watch(METimeStep, [this] { METimeStepExit(); });
    exits_->Watch(MEDiscreteStep, [this] { MEDiscreteStepExit(); });
    exits_->Watch(MeErrorMult, [this] { MeErrorMultExit(); });
}

void TFmOptions::FormCreate() {
    // The unit is read here, while the dialog is being built, so the model definition must be
    // filled in before that.
    const QString unit = QString::fromStdString(session_.sim.model.ModelDef.TimeUnit);
    for (QLabel* label : {LblTimeUnit1, LblTimeUnit2, LblTimeUnit4, LblTimeUnit5}) label->setText(unit);
    // The offset box stands right after this label and completes the sentence: with the unit "day"
    // it reads "day, beginning on day" and then the box.
    LblTimeUnit3->setText(unit + QStringLiteral(", beginning on ") + unit);
    session_.sim.model.RunOptions = TRunOptions{};
    session_.sim.model.RunOptions.TimeStep = METimeStep->text().toDouble();
    // The discrete and output steps start equal to the integrator step, so with "1" in METimeStep
    // all three are 1.
    session_.sim.model.RunOptions.DiscreteStep = session_.sim.model.RunOptions.TimeStep;
    session_.sim.model.RunOptions.OutputStep = session_.sim.model.RunOptions.TimeStep;
    // Copied after the three steps are set, so that the defaults include them. RestoreRunOptions
    // later starts from this copy.
    session_.sim.model.DefaultRunOptions = session_.sim.model.RunOptions;
    // The list type is spelled out because check boxes and line edits have different pointer
    // types. These controls start disabled because the normal run is the one checked.
    for (QWidget* control : std::initializer_list<QWidget*>{CbRepeatDrivers, EdRepeatDriveTime, CbResetStates,
                                                            EdResetStateTime, CbHoldStatesConstant})
        control->setEnabled(false);
}

void TFmOptions::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show event comes from the window system, as when a minimised window returns.
    // FormShow is skipped then, since the dialog was already open.
    if (!event->spontaneous()) FormShow();
}

// Escape and the title bar's close act as Cancel.
void TFmOptions::reject() { BtnCancelClick(); }

}  // namespace fex::ui
