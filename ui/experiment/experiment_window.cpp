/*
 * Builds the experiment window and keeps its controls in step with the study being edited.
 * settings_ is the working study, saved_ the state last read or written, and fromFile_ tells
 * whether the study is tied to a file. ShowSettings pushes settings_ into the controls, while
 * Modified and MayClose compare the controls with saved_ before the window closes. On each Open, a
 * study without a file takes the main window's base again, and one with a file keeps its own
 * unless the user agrees to a change.
 */
#include "ui/experiment/experiment_window.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QThread>
#include <QVBoxLayout>

#include "desktop/desktop_session.h"
#include "model/stypes.h"
#include "study/method_needs.h"
#include "ui/experiment/desktop_study_base.h"
#include "ui/experiment/distribution_delegate.h"
#include "ui/experiment/method_panel.h"
#include "ui/experiment/study_progress_window.h"
#include "ui/experiment/varied_parameter_table_model.h"
#include "ui/parameter_picker.h"
#include "ui/named_object.h"

namespace fex::ui {

namespace {

// The length is passed along because a string_view need not end in a null character.
QString Text(std::string_view s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

// Separated by blanks, which the reading side accepts as a separator, so a list survives being
// shown and read back.
QString Joined(const std::vector<std::string>& symbols) {
    QStringList list;
    for (const auto& s : symbols) list << QString::fromStdString(s);
    return list.join(QStringLiteral(" "));
}

QString FileText(const std::filesystem::path& p) {
    return p.empty() ? QStringLiteral("(none: choose one in the main window)") : QString::fromStdString(p.string());
}

}  // namespace

TFmExperiment::TFmExperiment(DesktopSession& session, UserDialogs& dialogs, TFmParamList& picker,
                             TFmStudyResults& results, QWidget* parent)
    : QDialog(parent), session_(session), dialogs_(dialogs), picker_(picker), results_(results), symbols_(study::BuiltInModelSymbols()) {
    setObjectName(QStringLiteral("FmExperiment"));
    setWindowTitle(QStringLiteral("Experiment"));
    // Replaces the dialog flags, so this behaves as a separate top-level window and not as a
    // dialog kept over its parent.
    setWindowFlags(Qt::Window);
    // These requests serve as templates: the commands copy one and set the start folder or file on
    // the copy.
    DlgOpenStudy = {QStringLiteral("Open Study"), QStringLiteral("Study files (*.toml)|*.toml|All files|*.*"),
                    QStringLiteral("toml"), {}, {}, true};
    DlgSaveStudy = {QStringLiteral("Save Study As"), QStringLiteral("Study files (*.toml)|*.toml|All files|*.*"),
                    QStringLiteral("toml"), {}, {}};
    DlgResultsFolder = {QStringLiteral("Results Folder"), {}, {}, {}, {}};
    DlgOpenObservations = {QStringLiteral("Open Observations"),
                           QStringLiteral("Observation files (*.csv)|*.csv|All files|*.*"), QStringLiteral("csv"), {}, {}, true};
    BuildControls();
    // Needs the controls made by the line above, since it writes into nearly all of them.
    ShowSettings();
}

TFmExperiment::~TFmExperiment() = default;

void TFmExperiment::BuildControls() {
    auto* base = new QGroupBox(QStringLiteral("Base"), this);
    lbParameterFile = Named(new QLabel(base), "lbParameterFile");
    lbDriverFile = Named(new QLabel(base), "lbDriverFile");
    lbRun = Named(new QLabel(base), "lbRun");
    lbRun->setWordWrap(true);
    for (QLabel* l : {lbParameterFile, lbDriverFile, lbRun}) l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    btnTakeBase = Named(new QPushButton(QStringLiteral("&Use Main Window's"), base), "btnTakeBase");
    btnTakeBase->setToolTip(QStringLiteral("Take the main window's parameter and driver files, times and run options"));
    auto* baseForm = new QFormLayout;
    baseForm->addRow(QStringLiteral("Parameters:"), lbParameterFile);
    baseForm->addRow(QStringLiteral("Drivers:"), lbDriverFile);
    baseForm->addRow(QStringLiteral("Run:"), lbRun);
    auto* baseRow = new QHBoxLayout(base);
    baseRow->addLayout(baseForm, 1);
    baseRow->addWidget(btnTakeBase, 0, Qt::AlignTop);

    auto* varied = new QGroupBox(QStringLiteral("Varied parameters"), this);
    // The table works on settings_.parameters itself, which is why Shown has no step for the
    // varied parameters, and why Reload must follow whenever settings_ is replaced.
    parameterModel_ = new VariedParameterTableModel(session_.sim.model, settings_.parameters, this);
    table_ = Named(new QTableView(varied), "tvParameters");
    table_->setModel(parameterModel_);
    // A view does not take ownership of its delegate; the table is passed as parent so that the
    // delegate is deleted with it.
    table_->setItemDelegate(new DistributionDelegate(table_));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One row at a time, as Remove acts on the current row alone.
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    table_->setWordWrap(false);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setMinimumSectionSize(64);
    table_->verticalHeader()->setVisible(false);
    btnAddParameter = Named(new QPushButton(QStringLiteral("&Add..."), varied), "btnAddParameter");
    btnAddParameter->setToolTip(QStringLiteral("Choose a model parameter to vary"));
    btnRemoveParameter = Named(new QPushButton(QStringLiteral("Re&move"), varied), "btnRemoveParameter");
    auto* tableButtons = new QVBoxLayout;
    tableButtons->addWidget(btnAddParameter);
    tableButtons->addWidget(btnRemoveParameter);
    tableButtons->addStretch(1);
    auto* variedRow = new QHBoxLayout(varied);
    variedRow->addWidget(table_, 1);
    variedRow->addLayout(tableButtons);

    method_ = new MethodPanel(this);

    gbOutputs = Named(new QGroupBox(QStringLiteral("Outputs studied"), this), "gbOutputs");
    edOutputVariables = Named(new QLineEdit(gbOutputs), "edOutputVariables");
    edOutputVariables->setPlaceholderText(QStringLiteral("Symbols of state variables or processes, as Cf NepT"));
    cbMetric = Named(new QComboBox(gbOutputs), "cbMetric");
    for (auto m : {study::OutputMetric::Mean, study::OutputMetric::Final, study::OutputMetric::Sum, study::OutputMetric::Max}) {
        // The enum's number is stored with the entry, so reading and selecting go by value and the
        // entries can be put in another order without changing a study.
        cbMetric->addItem(Text(study::OutputMetricName(m)), static_cast<int>(m));
    }
    cbMetric->setToolTip(QStringLiteral("What one number per run and variable the sensitivity methods compare"));
    auto* outputForm = new QFormLayout(gbOutputs);
    outputForm->addRow(QStringLiteral("&Variables:"), edOutputVariables);
    outputForm->addRow(QStringLiteral("Metr&ic:"), cbMetric);

    gbObjective = Named(new QGroupBox(QStringLiteral("Observations and objective"), this), "gbObjective");
    edObservationFile = Named(new QLineEdit(gbObjective), "edObservationFile");
    btnBrowseObservations = Named(new QPushButton(QStringLiteral("&Browse..."), gbObjective), "btnBrowseObservations");
    auto* observationRow = new QHBoxLayout;
    observationRow->addWidget(edObservationFile, 1);
    observationRow->addWidget(btnBrowseObservations);
    cbObjective = Named(new QComboBox(gbObjective), "cbObjective");
    for (auto k : {ObjectiveKind::Wss, ObjectiveKind::LogLikelihood, ObjectiveKind::Nse, ObjectiveKind::Kge}) {
        cbObjective->addItem(Text(ObjectiveName(k)), static_cast<int>(k));
    }
    edObjectiveVariables = Named(new QLineEdit(gbObjective), "edObjectiveVariables");
    edObjectiveVariables->setPlaceholderText(QStringLiteral("Observed variables to fit, as Cf Wr NepT"));
    auto* objectiveForm = new QFormLayout(gbObjective);
    objectiveForm->addRow(QStringLiteral("Observations file:"), observationRow);
    objectiveForm->addRow(QStringLiteral("Ob&jective:"), cbObjective);
    objectiveForm->addRow(QStringLiteral("&Fitted variables:"), edObjectiveVariables);

    sbThreads = Named(new QSpinBox(this), "sbThreads");
    sbThreads->setRange(0, 1024);
    // A spin box shows its special text at the minimum, here 0. On a machine with 8 threads the
    // box reads "All processors (8)", and the value passed on is still 0.
    sbThreads->setSpecialValueText(QStringLiteral("All processors (%1)").arg(QThread::idealThreadCount()));
    sbThreads->setToolTip(QStringLiteral("Model runs at once; not part of the study file, as a cluster sets its own"));

    btnOpenStudy = Named(new QPushButton(QStringLiteral("&Open Study..."), this), "btnOpenStudy");
    btnSaveStudy = Named(new QPushButton(QStringLiteral("&Save Study As..."), this), "btnSaveStudy");
    btnRun = Named(new QPushButton(QStringLiteral("&Run..."), this), "btnRun");
    btnRun->setToolTip(QStringLiteral("Save the study into a results folder and run it there; a folder holding part "
                                      "of the same study is carried on"));
    btnOpenResults = Named(new QPushButton(QStringLiteral("O&pen Results..."), this), "btnOpenResults");
    btnOpenResults->setToolTip(QStringLiteral("Show the results folder of a study run here or by fexexp"));
    btnClose = Named(new QPushButton(QStringLiteral("&Close"), this), "btnClose");

    auto* threadsRow = new QFormLayout;
    threadsRow->addRow(QStringLiteral("&Threads:"), sbThreads);
    auto* right = new QVBoxLayout;
    right->addWidget(method_);
    right->addWidget(gbOutputs);
    right->addWidget(gbObjective);
    right->addLayout(threadsRow);
    right->addStretch(1);
    auto* middle = new QHBoxLayout;
    // Spare width is shared 5 to 2 between the table and the column of settings.
    middle->addWidget(varied, 5);
    middle->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOpenStudy);
    buttons->addWidget(btnSaveStudy);
    buttons->addStretch(1);
    buttons->addWidget(btnRun);
    buttons->addWidget(btnOpenResults);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(base);
    layout->addLayout(middle, 1);
    layout->addLayout(buttons);
    resize(1360, 640);
    // A dialog presses its default button on Enter; here Enter only ends the typing in a box,
    // so that it cannot replace an opened study's base or start a run unasked.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }

    connect(btnTakeBase, &QPushButton::clicked, this, &TFmExperiment::TakeMainWindowBase);
    connect(btnAddParameter, &QPushButton::clicked, this, &TFmExperiment::AddParameterClick);
    connect(btnRemoveParameter, &QPushButton::clicked, this, &TFmExperiment::RemoveParameterClick);
    connect(btnBrowseObservations, &QPushButton::clicked, this, &TFmExperiment::BrowseObservationsClick);
    connect(btnOpenStudy, &QPushButton::clicked, this, &TFmExperiment::OpenStudyClick);
    connect(btnSaveStudy, &QPushButton::clicked, this, &TFmExperiment::SaveStudyAsClick);
    connect(btnRun, &QPushButton::clicked, this, &TFmExperiment::RunClick);
    connect(btnOpenResults, &QPushButton::clicked, this, &TFmExperiment::OpenResultsClick);
    // Closing a visible dialog ends in reject, so this button, the title bar and Escape all lead
    // to the same question about saving.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    progress_ = new TFmStudyProgress(dialogs_, this);
    // Blocks input to the program's other windows while it is shown, this one included, so the
    // study cannot be edited during its run.
    progress_->setWindowModality(Qt::ApplicationModal);
    connect(parameterModel_, &VariedParameterTableModel::Refused, this, &TFmExperiment::Refuse);
    connect(method_, &MethodPanel::KindChanged, this, &TFmExperiment::ShowMethodGroups);
    // Sized to the names of the rows there are, and again whenever rows come or change.
    const auto fit = [this] { table_->resizeColumnsToContents(); };
    connect(parameterModel_, &QAbstractItemModel::rowsInserted, this, fit);
    connect(parameterModel_, &QAbstractItemModel::modelReset, this, fit);
    connect(parameterModel_, &QAbstractItemModel::dataChanged, this, fit);
}

void TFmExperiment::Refuse(const QString& message) { dialogs_.Message(this, MessageKind::Error, message, Buttons::Ok); }

// Brings the window up with a current base. It can be called while the window is already visible,
// in which case it is refreshed and moved to the front.
void TFmExperiment::Open() {
    // The main window's parameter file or values may have changed since.
    if (!fromFile_) {
        // A study not yet tied to a file follows the main window, run options included, without
        // asking.
        TakeMainWindowBase();
    } else {
        OfferChangedMainWindowFiles();
        // Needed even when no file name changed: the session's values or the contents of the
        // study's parameter file may be different by now.
        ShowBaseValues();
    }
    show();
    raise();
    activateWindow();
}

void TFmExperiment::NoteMainWindowFiles() {
    study::StudySettings current;
    // Goes through the same function as the study's base, so the noted paths have the same
    // absolute form as those they are compared with.
    TakeDesktopBase(session_, current);
    mainParamsSeen_ = current.parameterFile;
    mainDriversSeen_ = current.driverFile;
}

void TFmExperiment::OfferChangedMainWindowFiles() {
    study::StudySettings current;
    TakeDesktopBase(session_, current);
    // A file is new only if it differs both from the one last noted and from the study's. With
    // a.par noted and b.par in the study, a main window that moves to c.par leads to the question,
    // while one that moves to b.par does not.
    const bool paramsNew = current.parameterFile != mainParamsSeen_ && current.parameterFile != settings_.parameterFile;
    const bool driversNew = current.driverFile != mainDriversSeen_ && current.driverFile != settings_.driverFile;
    // After the two tests, which need the old notes, and before the question, so that an answer of
    // No is not asked for again until the main window's files change once more.
    NoteMainWindowFiles();
    if (!paramsNew && !driversNew) return;
    QString text = QStringLiteral("The main window's files have changed since this study was set up.\n");
    if (paramsNew) {
        text += QStringLiteral("\nParameters: the study uses %1; the main window has %2.")
                    .arg(FileText(settings_.parameterFile), FileText(current.parameterFile));
    }
    if (driversNew) {
        text += QStringLiteral("\nDrivers: the study uses %1; the main window has %2.")
                    .arg(FileText(settings_.driverFile), FileText(current.driverFile));
    }
    text += QStringLiteral("\n\nUse the main window's files for the study? (No keeps the study's.)");
    if (dialogs_.Message(this, MessageKind::Confirmation, text, Buttons::YesNo) != Answer::Yes) return;
    // Takes over only what changed, and leaves the study's run options alone, unlike
    // TakeMainWindowBase.
    if (paramsNew) settings_.parameterFile = current.parameterFile;
    if (driversNew) settings_.driverFile = current.driverFile;
    ShowBase();
    // After ShowBase, which may have given the table another set of values to show.
    parameterModel_->Reload();
}

void TFmExperiment::TakeMainWindowBase() {
    // Overwrites the study's files and run options without a question; the other settings stay.
    TakeDesktopBase(session_, settings_);
    ShowBase();
    parameterModel_->Reload();
}

void TFmExperiment::ShowBase() {
    lbParameterFile->setText(FileText(settings_.parameterFile));
    lbDriverFile->setText(FileText(settings_.driverFile));
    lbRun->setText(RunSummary(settings_.run));
    ShowBaseValues();
}

// Chooses where the table gets its base values: from the session's model when the study uses the
// session's parameter file, otherwise from a private copy filled from the study's file.
void TFmExperiment::ShowBaseValues() {
    if (IsDesktopParamFile(session_, settings_.parameterFile)) {
        // The table gets the address of the live model, so values edited in the session but not
        // saved are the ones shown. The private copy is released only after the table has let go
        // of it.
        parameterModel_->SetValues(&session_.sim.model);
        baseValues_.reset();
        return;
    }
    // The session's model supplies the structure and counts the file reader needs; the file's
    // parameters and states are then read over the copy.
    auto values = std::make_unique<ModelData>(session_.sim.model);
    // A partly read file must not be shown, so the copy is dropped and the table is given a null
    // pointer.
    if (!ReadParameterValues(settings_.parameterFile, *values)) values.reset();
    parameterModel_->SetValues(values.get());
    // Last on purpose: the assignment frees the previous copy, which the table pointed to until
    // the line above. Moving the pointer does not move the data, so the address given to the table
    // stays valid.
    baseValues_ = std::move(values);
}

bool TFmExperiment::Modified() const {
    const auto shown = Shown();
    // Fields that cannot be read as a study count as changed, so closing asks first.
    if (!shown) return true;
    study::StudySettings reference = saved_;
    // Without a file the base simply follows the main window and is no edit of the user's. A new
    // driver file there leaves the study unmodified, while a symbol typed into the outputs makes
    // it modified.
    if (!fromFile_) {
        reference.parameterFile = shown->parameterFile;
        reference.driverFile = shown->driverFile;
        reference.run = shown->run;
    }
    return *shown != reference;
}

// True means the window may go. No discards the changes; Cancel keeps the window open.
bool TFmExperiment::MayClose(const QString& question) {
    // A running study keeps the window open without a message, as the job still reports to it.
    if (studyRunning_) return false;
    if (!Modified()) return true;
    const Answer answer = dialogs_.Message(this, MessageKind::Confirmation, question, Buttons::YesNoCancel);
    if (answer == Answer::No) return true;
    if (answer != Answer::Yes) return false;
    // The save decides: a cancelled file dialog or a failed write returns false, and the window
    // stays open with the edits.
    return fileName_.isEmpty() ? SaveStudyAsClick() : SaveStudy(fileName_);
}

void TFmExperiment::reject() {
    // The base class hides the window, so leaving that call out is what keeps it open.
    if (MayClose(QStringLiteral("Save the study before closing?"))) QDialog::reject();
}

void TFmExperiment::ShowSettings() {
    ShowBase();
    // After ShowBase, so that the rows are rebuilt with the values of the right parameter file.
    parameterModel_->Reload();
    method_->Show(settings_.method);
    // A study without this section shows the structure's default values; nothing is added to
    // settings_ by showing them.
    const study::OutputSettings outputs = settings_.outputs.value_or(study::OutputSettings{});
    edOutputVariables->setText(Joined(outputs.variables));
    cbMetric->setCurrentIndex(cbMetric->findData(static_cast<int>(outputs.metric)));
    edObservationFile->setText(settings_.observationFile ? QString::fromStdString(settings_.observationFile->string())
                                                         : QString());
    const study::ObjectiveSettings objective = settings_.objective.value_or(study::ObjectiveSettings{});
    cbObjective->setCurrentIndex(cbObjective->findData(static_cast<int>(objective.kind)));
    edObjectiveVariables->setText(Joined(objective.variables));
    // Called directly, so the right groups are shown even if the panel sends no signal for a
    // method that was already selected.
    ShowMethodGroups(settings_.method.kind);
    setWindowTitle(fileName_.isEmpty() ? QStringLiteral("Experiment")
                                       : QStringLiteral("Experiment - ") + QFileInfo(fileName_).fileName());
}

// Hides the groups the method has no use for. Hidden fields keep their text and Shown still reads
// them, so trying another method and going back loses nothing.
void TFmExperiment::ShowMethodGroups(study::MethodKind kind) {
    const study::MethodNeeds& needs = study::NeedsOf(kind);
    gbObjective->setVisible(needs.objective != study::TableUse::Unused);
    gbOutputs->setVisible(needs.outputs != study::TableUse::Unused);
}

int TFmExperiment::Threads() const { return sbThreads->value(); }

void TFmExperiment::AddParameterClick() {
    // The picker is lent to this window for one use: the chooser passes each picked index to the
    // table model and returns its answer to the picker.
    picker_.SetChooser([this](int paramIndex) { return parameterModel_->AddParameter(paramIndex); });
    picker_.exec();
    // Taken out again because the function refers to this window; left in, the picker's next use
    // elsewhere would add parameters to the study.
    picker_.SetChooser({});
    // New rows are expected at the end, so the last row is selected, also when nothing was picked.
    // For an empty table the row is -1, which the view ignores.
    table_->selectRow(parameterModel_->rowCount() - 1);
}

void TFmExperiment::RemoveParameterClick() {
    const QModelIndex current = table_->currentIndex();
    // With no current row, as in an empty table, nothing is removed.
    if (current.isValid()) parameterModel_->RemoveRow(current.row());
}

void TFmExperiment::BrowseObservationsClick() {
    FileDialogRequest request = DlgOpenObservations;
    if (!edObservationFile->text().isEmpty()) request.initialFile = edObservationFile->text();
    // A cancelled dialog leaves the typed name as it is. A chosen file only fills the field; it
    // becomes part of the study when the fields are next collected.
    if (const auto name = dialogs_.OpenFile(this, request); name && !name->isEmpty()) {
        edObservationFile->setText(QFileInfo(*name).absoluteFilePath());
    }
}

}  // namespace fex::ui
