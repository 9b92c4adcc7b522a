/*
 * Builds the program's main window and joins it to the other windows around one shared session.
 * The constructor makes the controls, menus and file dialog requests, then FormCreate sets up the
 * model from the time boxes, and only then does CreateWindowSet make the other windows, which work
 * on that model. Clicks, menu items and leaving a box lead to the form's own handlers, as do
 * signals from the other windows. Closing goes through MayClose, which first deals with a run in
 * progress, then an unsaved study, then unsaved parameters.
 */
#include "ui/main_window/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <algorithm>

#include "desktop/desktop_session.h"
#include "engine/run_controller.h"
#include "equations/model_definitions.h"
#include "model/stypes.h"
#include "ui/about_box.h"
#include "ui/annual_summary/annual_summary_window.h"
#include "ui/driver_editor.h"
#include "ui/error_report.h"
#include "ui/error_window.h"
#include "ui/experiment/desktop_study_base.h"
#include "ui/experiment/experiment_window.h"
#include "ui/experiment/varied_parameter_table_model.h"
#include "ui/main_window/main_window_widgets.h"
#include "ui/named_object.h"
#include "ui/options_dialog.h"
#include "ui/output_display/output_display.h"
#include "ui/parameter_editor.h"
#include "ui/parameter_picker.h"
#include "ui/progress_window.h"
#include "ui/reload_dialog.h"
#include "ui/state_process_window.h"
#include "ui/study_results/study_results_window.h"
#include "ui/site_import/site_import_window.h"

namespace fex::ui {

namespace {

// Positions and sizes are in pixels, as the controls are placed without a layout. ClientHeight
// leaves out the menu bar, whose height BuildMenus adds.
constexpr int LabelX = 16;
constexpr int BoxX = 116;
constexpr int RowHeight = 24;
constexpr int ClientWidth = 470;
constexpr int ClientHeight = 276;

QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
    return Named(menu->addAction(caption), name);
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const QString& caption) {
    QMenu* menu = Named(bar->addMenu(caption), name);
    // A menu and its entry in the parent are two Qt objects; both get the name, so a search by
    // name finds either the QMenu or the QAction.
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

QMenu* AddSubmenu(QMenu* parent, const char* name, const QString& caption) {
    QMenu* menu = Named(parent->addMenu(caption), name);
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

// The window hints leave out the maximize button, as the window has a fixed size. The order of the
// calls matters: FormCreate reads the time boxes made by BuildControls, and CreateWindowSet needs
// the model that FormCreate sets up.
TMainForm::TMainForm(DesktopSession& session, UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent,
                  Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      session_(session), dialogs_(dialogs) {
    setObjectName(QStringLiteral("MainForm"));
    QFont font(QStringLiteral("Liberation Sans"));
    // Qt gives a point size of -1 for a font whose size is set in pixels; 9 points are used then.
    font.setPointSize(QApplication::font().pointSize() > 0 ? QApplication::font().pointSize() : 9);
    setFont(font);
    // Must exist before BuildControls, which registers the boxes with it.
    exits_ = new BoxExitWatcher(this);
    BuildControls();
    BuildMenus();
    BuildFileDialogs();
    FormCreate();
    // The driver reader keeps a plain pointer to this window and the destructor takes it back, so
    // the session has to outlive the window.
    session_.sim.driver.Notifier = this;
    CreateWindowSet();
    ShowStatesOrigin();
}

// nullptr gives the driver reader its default notifier back, which prints to standard error.
TMainForm::~TMainForm() { session_.sim.driver.Notifier = nullptr; }

void TMainForm::BuildControls() {
    DummyChart = Named(new GradientBackground(this), "DummyChart");
    setCentralWidget(DummyChart);

    auto fileRow = [this](ClickLabel*& label, QLineEdit*& box, const char* labelName, const char* boxName,
                          const QString& caption, int y) {
        label = Named(new ClickLabel(caption, DummyChart), labelName);
        // The label ends 6 pixels before its box: 116 - 16 - 6 makes it 94 wide. The box is 470 -
        // 116 - 20 = 334 wide and ends 20 pixels from the right edge.
        label->setGeometry(LabelX, y, BoxX - LabelX - 6, RowHeight);
        label->setCursor(Qt::PointingHandCursor);
        box = Named(new QLineEdit(DummyChart), boxName);
        box->setGeometry(BoxX, y, ClientWidth - BoxX - 20, RowHeight);
        // With a buddy set, the letter marked by & in the caption moves the focus to the box, so
        // Alt+P goes to the parameter file.
        label->setBuddy(box);
    };
    fileRow(ParamLabel, ParamBox, "ParamLabel", "ParamBox", QStringLiteral("&Parameter File"), 18);
    fileRow(DriverLabel, DriverBox, "DriverLabel", "DriverBox", QStringLiteral("&Driver File"), 52);
    fileRow(OutputLabel, OutputBox, "OutputLabel", "OutputBox", QStringLiteral("O&utput File"), 86);

    auto timeRow = [this](QLabel*& label, QLineEdit*& box, const char* labelName, const char* boxName,
                          const QString& caption, const QString& text, int y) {
        label = Named(new QLabel(caption, DummyChart), labelName);
        label->setGeometry(LabelX, y, BoxX - LabelX - 6, RowHeight);
        box = Named(new QLineEdit(text, DummyChart), boxName);
        box->setGeometry(BoxX, y, 90, RowHeight);
        label->setBuddy(box);
    };
    timeRow(StartLabel, MEStartTime, "StartLabel", "MEStartTime", QStringLiteral("&Start Time"), QStringLiteral("1"), 132);
    timeRow(StopLabel, MEStopTime, "StopLabel", "MEStopTime", QStringLiteral("S&top Time"), QStringLiteral("2"), 166);
    timeRow(PresentLabel, PresentBox, "PresentLabel", "PresentBox", QStringLiteral("Present Time"), QStringLiteral("0"), 200);
    MEStartTime->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), MEStartTime));
    MEStartTime->setMaxLength(5);
    MEStopTime->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,7}")), MEStopTime));
    MEStopTime->setMaxLength(7);
    PresentBox->setReadOnly(true);
    // The box only displays the time, so neither Tab nor a click gives it the focus.
    PresentBox->setFocusPolicy(Qt::NoFocus);

    BtnRun = Named(new QPushButton(QStringLiteral("&Run"), DummyChart), "BtnRun");
    BtnRun->setGeometry(ClientWidth - 140, 130, 120, 30);
    BtnRun->setEnabled(false);
    BtnReload = Named(new QPushButton(QStringLiteral("Re&load"), DummyChart), "BtnReload");
    BtnReload->setGeometry(ClientWidth - 140, 178, 120, 30);
    BtnFileStates = Named(new QPushButton(QStringLiteral("Restart from File's States"), DummyChart), "BtnFileStates");
    // Room around its caption in any font; the line beside it gives way.
    const int restartWidth = std::max(140, BtnFileStates->sizeHint().width() + 16);
    BtnFileStates->setGeometry(ClientWidth - 10 - restartWidth, 234, restartWidth, 30);
    BtnFileStates->setEnabled(false);
    LblStatesOrigin = Named(new QLabel(DummyChart), "LblStatesOrigin");
    // With the least button width of 140 the button runs from 320 to 460 and this label from 16 to
    // 310, which leaves 10 pixels between them. A wider button takes its room from the label
    // alone.
    LblStatesOrigin->setGeometry(LabelX, 232, ClientWidth - LabelX - restartWidth - 20, 36);
    LblStatesOrigin->setWordWrap(true);

    // The chooser is told which control asked, since the same method serves the label, the box and
    // the menu item.
    connect(ParamLabel, &ClickLabel::clicked, this, [this] { ChooseParamFile(ParamLabel); });
    connect(DriverLabel, &ClickLabel::clicked, this, [this] { ChooseDriver(DriverLabel); });
    connect(OutputLabel, &ClickLabel::clicked, this, [this] { ChooseOutputFile(OutputLabel); });
    // Leaving a box calls its handler too, so a name or time typed there is taken up without a
    // further click.
    exits_->Watch(ParamBox, [this] { ChooseParamFile(ParamBox); });
    exits_->Watch(DriverBox, [this] { ChooseDriver(DriverBox); });
    exits_->Watch(OutputBox, [this] { ChooseOutputFile(OutputBox); });
    exits_->Watch(MEStartTime, [this] { MeStartTimeExit(); });
    exits_->Watch(MEStopTime, [this] { MeStopTimeExit(); });
    connect(BtnRun, &QPushButton::clicked, this, &TMainForm::BtnRunClick);
    connect(BtnReload, &QPushButton::clicked, this, &TMainForm::BtnReloadClick);
    connect(BtnFileStates, &QPushButton::clicked, this, &TMainForm::BtnFileStatesClick);
}

void TMainForm::BuildMenus() {
    QMenuBar* bar = menuBar();

    MIFiles = AddMenu(bar, "MIFiles", QStringLiteral("&Files"));
    MIParamFile = AddSubmenu(MIFiles, "MIParamFile", QStringLiteral("&Parameter File"));
    MIChooseParam = AddItem(MIParamFile, "MIChooseParam", QStringLiteral("&Open..."));
    MISaveParam = AddItem(MIParamFile, "MISaveParam", QStringLiteral("&Save..."));
    MISaveParam->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // The shortcut of a disabled action does not fire, so Ctrl+S has no effect until the item is
    // enabled.
    MISaveParam->setEnabled(false);
    MISaveAsParam = AddItem(MIParamFile, "MISaveAsParam", QStringLiteral("Save &As"));
    MIDriverFile = AddSubmenu(MIFiles, "MIDriverFile", QStringLiteral("&Driver File"));
    MIChooseDrv = AddItem(MIDriverFile, "MIChooseDrv", QStringLiteral("&Open..."));
    MIEditDrv = AddItem(MIDriverFile, "MIEditDrv", QStringLiteral("&Edit..."));
    MIOutputFile = AddItem(MIFiles, "MIOutputFile", QStringLiteral("&Output File..."));
    MIRecentFiles = AddSubmenu(MIFiles, "MIRecentFiles", QStringLiteral("&Recent Files"));
    MIRecentFiles->setEnabled(false);
    MIImportSite = AddItem(MIFiles, "MIImportSite", QStringLiteral("&Import Site Data..."));
    MIFiles->addSeparator();
    MIExperiment = AddItem(MIFiles, "MIExperiment", QStringLiteral("&Experiment..."));
    MIStudyResults = AddItem(MIFiles, "MIStudyResults", QStringLiteral("&Study Results..."));
    MIFiles->addSeparator();
    MIExit = AddItem(MIFiles, "MIExit", QStringLiteral("E&xit"));

    MIEdit = AddMenu(bar, "MIEdit", QStringLiteral("&Edit"));
    MIEditParam = AddItem(MIEdit, "MIEditParam", QStringLiteral("&Parameters..."));
    MIEditStates = AddItem(MIEdit, "MIEditStates", QStringLiteral("&State Variables..."));
    MIEditDrv2 = AddItem(MIEdit, "MIEditDrv2", QStringLiteral("&Drivers..."));

    MICalculate = AddMenu(bar, "MICalculate", QStringLiteral("&Calculate"));
    MICalTime = AddItem(MICalculate, "MICalTime", QStringLiteral("&At Time..."));
    MICalcSS = AddItem(MICalculate, "MICalcSS", QStringLiteral("&Steady State..."));
    // The menu itself, not only its entry in the bar: enabling the window again after a
    // run enables every child that was not disabled on its own.
    MICalculate->setEnabled(false);

    Run1 = AddMenu(bar, "Run1", QStringLiteral("O&ptions"));
    MITimeSteps = AddItem(Run1, "MITimeSteps", QStringLiteral("&Time Steps"));
    MITimeSteps->setCheckable(true);
    Run1->addSeparator();
    MINormalRun = AddItem(Run1, "MINormalRun", QStringLiteral("&Normal Run"));
    MISpecialRun = AddItem(Run1, "MISpecialRun", QStringLiteral("&Special Run ..."));
    auto* runKind = new QActionGroup(this);
    // Checking one of the two items unchecks the other, and a click on the checked one leaves it
    // checked.
    runKind->setExclusive(true);
    for (QAction* item : {MINormalRun, MISpecialRun}) {
        item->setCheckable(true);
        runKind->addAction(item);
    }
    MINormalRun->setChecked(true);
    Run1->addSeparator();
    MIOutOptions = AddItem(Run1, "MIOutOptions", QStringLiteral("&Output Options ..."));
    MIOutOptions->setCheckable(true);
    Run1->addSeparator();
    MIFileStatesEveryRun = AddItem(Run1, "MIFileStatesEveryRun",
                                   QStringLiteral("Every run starts from the parameter file's states"));
    MIFileStatesEveryRun->setCheckable(true);

    MIView = AddMenu(bar, "MIView", QStringLiteral("&Output"));
    MIChart = AddItem(MIView, "MIChart", QStringLiteral("C&hart"));
    MIChart->setEnabled(false);
    MITable = AddItem(MIView, "MITable", QStringLiteral("Ta&ble"));
    MITable->setEnabled(false);
    MIAnnualSummary = AddItem(MIView, "MIAnnualSummary", QStringLiteral("Annual &Summary..."));
    MIAnnualSummary->setEnabled(false);
    MIViewOutFile = AddItem(MIView, "MIViewOutFile", QStringLiteral("From &File..."));
    MIView->addSeparator();
    MIAutoChart = AddItem(MIView, "MIAutoChart", QStringLiteral("&AutoChart"));
    MIAutoChart->setCheckable(true);
    const QString hint = QStringLiteral("Check this to automatically show the chart after a run");
    MIAutoChart->setToolTip(hint);
    MIAutoChart->setStatusTip(hint);
    // Qt does not show the tooltips of menu items unless the menu is told to.
    MIView->setToolTipsVisible(true);

    Help1 = AddMenu(bar, "Help1", QStringLiteral("&Help"));
    MIAbout = AddItem(Help1, "MIAbout", QStringLiteral("&About"));

    connect(MIChooseParam, &QAction::triggered, this, [this] { ChooseParamFile(MIChooseParam); });
    connect(MISaveParam, &QAction::triggered, this, &TMainForm::MISaveParamClick);
    connect(MISaveAsParam, &QAction::triggered, this, &TMainForm::MISaveAsParamClick);
    connect(MIChooseDrv, &QAction::triggered, this, [this] { ChooseDriver(MIChooseDrv); });
    connect(MIEditDrv, &QAction::triggered, this, &TMainForm::MIEditDrvClick);
    connect(MIOutputFile, &QAction::triggered, this, [this] { ChooseOutputFile(MIOutputFile); });
    connect(MIExit, &QAction::triggered, this, &TMainForm::MIExitClick);
    connect(MIEditParam, &QAction::triggered, this, &TMainForm::MIEditParamClick);
    connect(MIEditStates, &QAction::triggered, this, &TMainForm::MIEditStatesClick);
    // Drivers can be edited from the Files menu and from the Edit menu; both items share one
    // handler.
    connect(MIEditDrv2, &QAction::triggered, this, &TMainForm::MIEditDrvClick);
    // The check marks of the two option items follow the options, not the clicks, so a
    // click's own toggle is undone before the dialog sets them.
    connect(MITimeSteps, &QAction::triggered, this, [this](bool checked) {
        // For an unchecked item the click has set the mark and passes true, so setting it to false
        // restores the old state. setChecked does not emit triggered, so this handler is not
        // entered again.
        MITimeSteps->setChecked(!checked);
        MIOpenOptionsClick(MITimeSteps);
    });
    // No toggle is undone here: the exclusive group has already moved the mark to this item when
    // the dialog opens.
    connect(MISpecialRun, &QAction::triggered, this, [this] { MIOpenOptionsClick(MISpecialRun); });
    connect(MIOutOptions, &QAction::triggered, this, [this](bool checked) {
        MIOutOptions->setChecked(!checked);
        MIOpenOptionsClick(MIOutOptions);
    });
    connect(MINormalRun, &QAction::triggered, this, &TMainForm::MINormalRunClick);
    connect(MIFileStatesEveryRun, &QAction::triggered, this, &TMainForm::MIFileStatesEveryRunClick);
    connect(MIChart, &QAction::triggered, this, [this] { DisplayOutput(MIChart); });
    connect(MITable, &QAction::triggered, this, [this] { DisplayOutput(MITable); });
    connect(MIViewOutFile, &QAction::triggered, this, &TMainForm::MIViewOutFileClick);
    connect(MIAnnualSummary, &QAction::triggered, this, &TMainForm::MIAnnualSummaryClick);
    connect(MIAutoChart, &QAction::triggered, this, &TMainForm::MIAutoChartClick);
    connect(MIExperiment, &QAction::triggered, this, &TMainForm::MIExperimentClick);
    connect(MIStudyResults, &QAction::triggered, this, &TMainForm::MIStudyResultsClick);
    // The import window is made later, in CreateWindowSet; the lambda reads the member only when
    // clicked, so connecting it here is in order.
    connect(MIImportSite, &QAction::triggered, this, [this] { importSite_->Open(); });
    connect(MIAbout, &QAction::triggered, this, &TMainForm::MIAboutClick);

    // Comes last because the height of the menu bar depends on the menus put into it.
    setFixedSize(ClientWidth, ClientHeight + bar->sizeHint().height());
}

// These requests serve as patterns: a caller such as MayClose copies one and fills in the file
// name, so the name suggested once does not stay for the next dialog.
void TMainForm::BuildFileDialogs() {
    DlgOpenParam = {QStringLiteral("Choose Parameter File"), QStringLiteral("Parameter FIles (*.par)|*.par|All Files|*.*"),
                    QStringLiteral("par"), {}, {}};
    DlgSaveParam = {QStringLiteral("Save Parameter File"), QStringLiteral("Parameter Files (*.par)|*.par|All Files|*.*"),
                    QStringLiteral("par"), {}, {}};
    DlgOpenDriver = {QStringLiteral("Open Driver File"), QStringLiteral("Driver files (*.drr)|*.drr|All files|*.*"),
                     QStringLiteral("drr"), {}, {}};
    DlgSaveDriver = {QStringLiteral("Save Driver File as"),
                     QStringLiteral("Driver Files (*.drr)|*.drr|All Files (*.*)|*.*"), QStringLiteral("drr"), {}, {}};
    DlgSaveOutput = {QStringLiteral("Save Output File as"),
                     QStringLiteral("Output Files (*.out)|*.out|All Files (*.*)|*.*"), QStringLiteral("out"), {}, {}};
    DlgOpenOutput = {QStringLiteral("Open Output File"),
                     QStringLiteral("Output Files (*.out)|*.out|All Files (*.*)|*.*"), QStringLiteral("out"), {}, {},
                     true};
}

void TMainForm::FormCreate() {
    // The texts given in BuildControls make a new window begin with StartTime 1, StopTime 2 and
    // SteadyStateTime 1.
    session_.sim.model.StartTime = MEStartTime->text().toDouble();
    session_.sim.model.StopTime = MEStopTime->text().toDouble();
    session_.sim.model.SteadyStateTime = session_.sim.model.StartTime;
    // Has to come before the lines below, which read the model's name and its driver variables.
    ModelDefinitions(session_.sim.model);
    const QString title = QString::fromStdString(session_.sim.model.ModelDef.ModelName);
    QCoreApplication::setApplicationName(title);
    // Both rows of the driver reader begin as copies of the driver variables as ModelDefinitions
    // left them.
    session_.sim.driver.PrevRow = session_.sim.model.DriverVars;
    session_.sim.driver.NextRow = session_.sim.model.DriverVars;
    setWindowTitle(title);
    const QString lower = title.toLower();
    // A model with one of these three names makes the window non-interactive; upper and lower case
    // do not matter, as the title is compared in lower case.
    interactive_ = lower != QLatin1String("autorunner") && lower != QLatin1String("sensitivity") &&
                   lower != QLatin1String("montecarlo");
}

// After FormCreate, so that the model tables exist before any other window is made.
void TMainForm::CreateWindowSet() {
    // The windows are owned by the unique_ptr members, not by a Qt parent passed here, and share
    // the session and dialogs handed to this form.
    options_ = std::make_unique<TFmOptions>(session_, dialogs_);
    connect(options_.get(), &TFmOptions::RunOptionsChanged, this, &TMainForm::UpdateMainForm);
    connect(options_.get(), &TFmOptions::ChangedOptionsMarked, this, &TMainForm::MarkChangedOptions);
    connect(options_.get(), &TFmOptions::StatesRequested, this, &TMainForm::ShowStates);
    reload_ = std::make_unique<TDlgReload>(session_, dialogs_);
    stateWindow_ = std::make_unique<TDataForm>(session_, dialogs_);
    // Takes the state window by reference, so that one must be made first. For the same reason the
    // picker comes before the display and the experiment window, and the results window before the
    // experiment window.
    parameterEditor_ = std::make_unique<TFmParameter>(session_, dialogs_, *stateWindow_);
    driverEditor_ = std::make_unique<TFmNote>(session_, dialogs_);
    // No control of this window asked for the file, hence the null sender.
    driverEditor_->SetChooseDriverCommand([this] { ChooseDriver(nullptr); });
    parameterPicker_ = std::make_unique<TFmParamList>(session_, dialogs_);
    display_ = std::make_unique<TFmDisplayData>(session_, dialogs_, *parameterPicker_);
    // The display does not start runs or open files itself: its requests end in the same handlers
    // as this window's Run button and From File item.
    connect(display_.get(), &TFmDisplayData::RunModelRequested, this, &TMainForm::BtnRunClick);
    connect(display_.get(), &TFmDisplayData::FromFileRequested, this, &TMainForm::MIViewOutFileClick);
    about_ = std::make_unique<TFmAbout>(dialogs_);
    trouble_ = std::make_unique<TFmTrouble>(dialogs_);
    progress_ = std::make_unique<TFmProgress>(dialogs_);
    annualSummary_ = std::make_unique<TFmAnnualSummary>(session_, dialogs_);
    studyResults_ = std::make_unique<TFmStudyResults>(dialogs_, session_.sim.variant);
    importSite_ = std::make_unique<TFmImportSite>(dialogs_);
    // The driver file just made from site data is the one the next run reads.
    connect(importSite_.get(), &TFmImportSite::DriverFileSaved, this, [this](const QString& name) {
        // The name goes into the box before the call, which is the one made when the user types a
        // name and leaves the box.
        DriverBox->setText(name);
        ChooseDriver(DriverBox);
    });
    experiment_ = std::make_unique<TFmExperiment>(session_, dialogs_, *parameterPicker_, *studyResults_);
    // While a study runs nothing else may change the model or its files: this window and
    // the display are disabled as during a run.
    connect(experiment_.get(), &TFmExperiment::StudyRunning, this, [this](bool running) {
        if (running) {
            setEnabled(false);
            display_->setEnabled(false);
        } else {
            display_->setEnabled(true);
            setEnabled(true);
        }
    });
    // Called by the results window to take a member's values over into the session. True means
    // that they were applied; on false the reason has already been shown over that window.
    studyResults_->applyParameters = [this](const ParameterValues& values) {
        QString problem;
        // Whether a run is going on is passed along, because the parameters may not be free to
        // change then; a refusal fills in problem.
        if (ApplyToDesktopParameters(session_, running_, values, problem)) {
            // The study ran every member from the parameter file's states; the next run
            // does too, so that it shows the fit the results show.
            ReportingErrors(dialogs_, studyResults_.get(), [this] { ReloadStatesFromParamFile(session_); });
            UpdateMainForm();
            // The experiment window shows the parameters' current values.
            experiment_->ParameterModel().Reload();
            return true;
        }
        dialogs_.Message(studyResults_.get(), MessageKind::Error, problem, Buttons::Ok);
        return false;
    };
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A show event comes at each showing, so the window is centred the first time only and later
    // stays where the user put it.
    if (centred_) return;
    centred_ = true;
    // Moves by the distance between the two centres, with the title bar counted in. With the
    // screen's centre at 960,540, the frame's at 300,250 and pos at 60,100, the window goes to
    // 720,390.
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - frameGeometry().center() + pos());
}

void TMainForm::closeEvent(QCloseEvent* event) {
    if (MayClose()) {
        // Settings are saved only once closing is certain; a refused close leaves them alone and
        // the window open.
        SaveSettings();
        event->accept();
    } else {
        event->ignore();
    }
}

// Returns true only when the window may go at once. Each question can end the close, and the order
// counts: a run in progress rules out the later ones, since the model is still in use.
bool TMainForm::MayClose() {
    if (running_) {
        // Asked over the progress window: the main window is disabled during the run.
        if (dialogs_.Message(progress_.get(), MessageKind::Confirmation,
                             QStringLiteral("A run is going on. Cancel the run and close?"),
                             Buttons::YesNo) == Answer::Yes) {
            // The run ends at its next step; the window closes when it has, with the usual
            // questions about unsaved work.
            closeAfterRun_ = true;
            // Set before CancelRun, so the reason for the end is on record by the time the run
            // stops.
            runCancelled_ = true;
            CancelRun(session_.sim.model);
            // Otherwise the chart could open by itself at the end of the run and stand in the way
            // of the closing window.
            display_->SetAutoChart(false);
        }
        // False even after a Yes, as the run is still using the session and has yet to reach its
        // next step.
        return false;
    }
    // The experiment window asks about its own study; if it may not close, neither may this one,
    // and the parameters are not asked about.
    if (!experiment_->MayClose(QStringLiteral("Save the study before exiting?"))) return false;
    if (!session_.ParamsChanged) return true;
    const Answer answer = dialogs_.Message(this, MessageKind::Confirmation,
                                           QStringLiteral("Save parameter file before exiting?"), Buttons::YesNoCancel);
    if (answer == Answer::No) return true;
    // Anything but Yes or No, such as Cancel, keeps the window open with nothing saved.
    if (answer != Answer::Yes) return false;
    FileDialogRequest request = DlgSaveParam;
    // Suggests the current file, so that accepting the dialog as it stands saves under the same
    // name.
    request.initialFile = QString::fromStdString(session_.ParamFileName());
    const auto name = dialogs_.SaveFile(this, request);
    // Leaving the file dialog without a name calls off the close as well, so the changes are not
    // lost.
    if (!name) return false;
    const std::string old = session_.ParamFileName();
    // The writer takes no name as an argument, so the new one must be in the session before the
    // call.
    session_.SetParamFileName(name->toStdString());
    if (WriteParamFileReporting()) return true;
    // After a failed write the session names its former file again, and the window stays open with
    // the unsaved parameters.
    session_.SetParamFileName(old);
    return false;
}

// Goes through closeEvent, so this item asks the same questions as the window's close button.
void TMainForm::MIExitClick() { close(); }

}  // namespace fex::ui
