/*
 * Drives the dialog that reads a study's results folder, builds the pages of its method and passes
 * chart files, number files and parameter values out of it. Opening a folder replaces the results,
 * the observations and the pages together; loading observations replaces only the set the pages
 * draw. The pages work on data the dialog owns, so the order in which data and pages are replaced
 * matters throughout. What depends on the kind of study comes from the PagesOf table, and user
 * prompts go through the injected dialogs.
 */
#include "ui/study_results/study_results_window.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "study/model_symbols.h"
#include "ui/chart_file.h"
#include "ui/error_report.h"
#include "ui/study_results/method_pages.h"
#include "ui/study_results/result_view.h"

namespace fex::ui {

namespace {

// Names the columns an observation file may fill: one for each built-in model output, with the
// other two fields of OutputColumn left empty.
std::vector<OutputColumn> ObservableColumns() {
    std::vector<OutputColumn> columns;
    for (const std::string& symbol : study::BuiltInModelSymbols().outputs) columns.push_back({symbol, {}, {}});
    return columns;
}

}  // namespace

// results_ starts as an empty StudyResults rather than null, because ShowSummary, EnableCommands
// and ValuesToApply dereference it unchecked. An empty folder in it stands for "nothing open".
TFmStudyResults::TFmStudyResults(UserDialogs& dialogs, BuildVariant variant, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), variant_(variant), results_(std::make_unique<experiment::StudyResults>()) {
    setObjectName(QStringLiteral("FmStudyResults"));
    setWindowTitle(QStringLiteral("Study Results"));
    resize(1100, 760);

    lbSummary = new QLabel(this);
    lbSummary->setObjectName(QStringLiteral("lbSummary"));
    lbSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("pages"));

    btnOpenResults = new QPushButton(QStringLiteral("&Open Results..."), this);
    btnObservations = new QPushButton(QStringLiteral("O&bservations..."), this);
    btnSaveChart = new QPushButton(QStringLiteral("&Save Chart As..."), this);
    btnExportNumbers = new QPushButton(QStringLiteral("E&xport Numbers..."), this);
    btnApply = new QPushButton(QStringLiteral("&Apply to Parameters"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnOpenResults->setObjectName(QStringLiteral("btnOpenResults"));
    btnObservations->setObjectName(QStringLiteral("btnObservations"));
    btnSaveChart->setObjectName(QStringLiteral("btnSaveChart"));
    btnExportNumbers->setObjectName(QStringLiteral("btnExportNumbers"));
    btnApply->setObjectName(QStringLiteral("btnApply"));
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnApply->setToolTip(QStringLiteral("Put the values the study found into the model's parameters"));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOpenResults);
    buttons->addWidget(btnObservations);
    buttons->addStretch();
    buttons->addWidget(btnSaveChart);
    buttons->addWidget(btnExportNumbers);
    buttons->addWidget(btnApply);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbSummary);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);

    connect(btnOpenResults, &QPushButton::clicked, this, [this] { OpenResultsClick(); });
    connect(btnObservations, &QPushButton::clicked, this, [this] { LoadObservationsClick(); });
    connect(btnSaveChart, &QPushButton::clicked, this, &TFmStudyResults::SaveChartAsClick);
    connect(btnExportNumbers, &QPushButton::clicked, this, &TFmStudyResults::ExportNumbersClick);
    connect(btnApply, &QPushButton::clicked, this, [this] { ApplyClick(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::close);
    // This also fires while OpenFolder removes and adds tabs, so EnableCommands must be able to
    // run halfway through a change of study.
    connect(pages_, &QTabWidget::currentChanged, this, [this] { EnableCommands(); });

    DlgOpenResults.title = QStringLiteral("Open Results");
    DlgObservations.title = QStringLiteral("Observations");
    DlgObservations.filter = QStringLiteral("Observation files (*.csv)|*.csv|All files (*)|*");
    DlgObservations.defaultExtension = QStringLiteral("csv");
    DlgObservations.mustExist = true;
    DlgSaveChart.title = QStringLiteral("Save Chart As");
    DlgSaveChart.filter = ChartFileFilter();
    DlgSaveChart.defaultExtension = QStringLiteral("png");
    DlgExportNumbers.title = QStringLiteral("Export Numbers");
    DlgExportNumbers.filter = QStringLiteral("CSV files (*.csv)|*.csv|All files (*.*)|*.*");
    DlgExportNumbers.defaultExtension = QStringLiteral("csv");
    ShowSummary();
    // applyParameters cannot be set yet at this point, so Apply starts disabled; it is looked at
    // again when the page changes or a folder is opened.
    EnableCommands();
}

// The members are destroyed before the QWidget base deletes the child pages, so a page's
// destructor must not use the results or observations.
TFmStudyResults::~TFmStudyResults() = default;

bool TFmStudyResults::OpenResultsClick() {
    const std::optional<QString> folder = dialogs_.ChooseFolder(this, DlgOpenResults);
    if (!folder || folder->isEmpty()) return false;
    return OpenFolder(*folder);
}

// Reads everything into locals first and touches the members only after the results were read, so
// an early return leaves the old study whole.
bool TFmStudyResults::OpenFolder(const QString& folder) {
    std::unique_ptr<experiment::StudyResults> read;
    const bool ok = ReportingErrors(dialogs_, this, [&] {
        read = std::make_unique<experiment::StudyResults>(experiment::ReadStudyResults(folder.toStdString()));
    });
    if (!ok || !read) return false;
    std::unique_ptr<ObservationSet> observations;
    if (read->settings.observationFile) {
        const std::string file = read->settings.observationFile->string();
        // A study's observations that cannot be read now still leave its results to see.
        ReportingErrors(dialogs_, this, [&] {
            observations = std::make_unique<ObservationSet>(ReadObservationFile(file, ObservableColumns()));
        });
    }
    // The old pages go while the results and observations they were given still exist. removeTab
    // only detaches a page, hence the delete; the next page then moves to index 0, so the loop
    // always takes that one.
    while (pages_->count() > 0) {
        QWidget* page = pages_->widget(0);
        pages_->removeTab(0);
        delete page;
    }
    results_ = std::move(read);
    // Null when the new study names no observation file or it could not be read, so observations
    // of the previous study never carry over.
    observations_ = std::move(observations);
    // Needs both members in place, since AddView hands observations_ to each new page.
    BuildViews();
    ShowSummary();
    // The tab signal alone is not enough: if the method adds no page, the last signal came while
    // results_ was still the old study.
    EnableCommands();
    return true;
}

bool TFmStudyResults::LoadObservationsClick() {
    const std::optional<QString> file = dialogs_.OpenFile(this, DlgObservations);
    if (!file || file->isEmpty()) return false;
    return LoadObservations(*file);
}

bool TFmStudyResults::LoadObservations(const QString& file) {
    std::unique_ptr<ObservationSet> read;
    const bool ok = ReportingErrors(dialogs_, this, [&] {
        read = std::make_unique<ObservationSet>(ReadObservationFile(file.toStdString(), ObservableColumns()));
    });
    if (!ok || !read) return false;
    // Each view gets the new set before the move below frees the old one; the other way round,
    // views would hold a dangling pointer in between. Pages that are not a ResultView are skipped.
    for (int i = 0; i < pages_->count(); ++i) {
        if (auto* view = dynamic_cast<ResultView*>(pages_->widget(i))) view->SetObservations(read.get());
    }
    observations_ = std::move(read);
    return true;
}

QString TFmStudyResults::ResultsFolderText() const {
    return results_ ? QString::fromStdString(results_->folder.string()) : QString();
}

// Null when there is no page or the current one is not a ResultView; callers must check.
ResultView* TFmStudyResults::CurrentView() const { return dynamic_cast<ResultView*>(pages_->currentWidget()); }

void TFmStudyResults::SaveChartAsClick() {
    ResultView* view = CurrentView();
    if (view == nullptr || view->Chart() == nullptr) return;
    DlgSaveChart.initialDir = ResultsFolderText();
    const std::optional<QString> chosen = dialogs_.SaveFile(this, DlgSaveChart);
    if (!chosen || chosen->isEmpty()) return;
    // Tab captions can hold '&' as a shortcut mark, which has no place in a chart title: "&Fit"
    // becomes "Fit".
    const QString title = pages_->tabText(pages_->currentIndex()).remove(QLatin1Char('&'));
    if (!SaveChartFile(*view->Chart(), *chosen, title)) {
        dialogs_.Message(this, MessageKind::Error,
                         QStringLiteral("The chart could not be saved as ") + *chosen + QStringLiteral("."), Buttons::Ok);
    }
}

void TFmStudyResults::ExportNumbersClick() {
    ResultView* view = CurrentView();
    if (view == nullptr) return;
    DlgExportNumbers.initialDir = ResultsFolderText();
    const std::optional<QString> chosen = dialogs_.SaveFile(this, DlgExportNumbers);
    if (!chosen || chosen->isEmpty()) return;
    // QSaveFile writes to a temporary file and replaces the chosen one only in commit, so a failed
    // export leaves an existing file as it was. The count compared is that of the UTF-8 bytes, not
    // of the characters.
    QSaveFile file(*chosen);
    const QByteArray text = view->NumbersCsv().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        dialogs_.Message(this, MessageKind::Error,
                         QStringLiteral("The numbers could not be written to ") + *chosen + QStringLiteral(": ") +
                             file.errorString(),
                         Buttons::Ok);
    }
}

// A method without a valuesToApply function yields an empty set, which keeps Apply disabled.
ParameterValues TFmStudyResults::ValuesToApply() const {
    const MethodPages& pages = PagesOf(results_->settings.method.kind);
    return pages.valuesToApply ? pages.valuesToApply(*results_) : ParameterValues{};
}

bool TFmStudyResults::ApplyClick() {
    const ParameterValues values = ValuesToApply();
    // Checked here as well as in EnableCommands, because ApplyClick is public and can be called
    // without the button.
    if (values.empty() || !applyParameters) return false;
    QString text = QString::fromUtf8(PagesOf(results_->settings.method.kind).applyQuestion);
    for (const auto& [symbol, value] : values) {
        // Ten significant digits are for reading only: 2.71828182846 is shown as 2.718281828,
        // while applyParameters receives the unrounded value.
        text += QStringLiteral("\n") + QString::fromStdString(symbol) + QStringLiteral(" = ") +
                QString::number(value, 'g', 10);
    }
    if (dialogs_.Message(this, MessageKind::Confirmation, text, Buttons::OkCancel) != Answer::Ok) return false;
    return applyParameters(values);
}

// The observations, possibly null, are set before addTab, which gives the page to the tab widget
// and may signal a page change at once.
void TFmStudyResults::AddView(ResultView* view, const QString& caption) {
    view->SetObservations(observations_.get());
    pages_->addTab(view, caption);
}

// The method's addPages decides which views exist and in what order; the callback only places
// them. Call it with the old pages already removed, as it appends.
void TFmStudyResults::BuildViews() {
    const experiment::StudyResults& r = *results_;
    PagesOf(r.settings.method.kind).addPages(r, variant_, [this](ResultView* view, const QString& caption) {
        AddView(view, caption);
    });
}


void TFmStudyResults::ShowSummary() {
    const experiment::StudyResults& r = *results_;
    if (r.folder.empty()) {
        lbSummary->setText(QStringLiteral("No results open. Open Results... shows a study's results folder."));
        setWindowTitle(QStringLiteral("Study Results"));
        return;
    }
    const QString folder = QDir::toNativeSeparators(QString::fromStdString(r.folder.string()));
    const MethodPages& pages = PagesOf(r.settings.method.kind);
    QString text = QStringLiteral("Results of ") + QString::fromUtf8(pages.caption) + QStringLiteral(" of ") +
                   QString::number(r.parameters.size()) + QStringLiteral(" parameters in ") + folder +
                   QStringLiteral(": ") + QString::number(r.membersCompleted) + QStringLiteral(" runs completed");
    // With 98 runs completed and 2 failed the text ends "98 runs completed, 2 failed."; with none
    // failed that part is left out.
    if (r.membersFailed > 0) text += QStringLiteral(", ") + QString::number(r.membersFailed) + QStringLiteral(" failed");
    text += QStringLiteral(".");
    // A caution is optional and follows the full stop directly, so its text has to bring its own
    // leading space.
    if (pages.caution) text += pages.caution(r);
    lbSummary->setText(text);
    lbSummary->setWordWrap(true);
    // The title takes just the last part of the path: a folder /data/runs/s1 gives "Study Results
    // - s1".
    setWindowTitle(QStringLiteral("Study Results - ") + QFileInfo(folder).fileName());
}

// Chart and number export depend on the current page, while Observations and Apply depend on the
// open study, so this must run after either changes.
void TFmStudyResults::EnableCommands() {
    const bool hasView = CurrentView() != nullptr;
    btnSaveChart->setEnabled(hasView && CurrentView()->Chart() != nullptr);
    btnExportNumbers->setEnabled(hasView);
    btnObservations->setEnabled(!results_->folder.empty());
    btnApply->setEnabled(!ValuesToApply().empty() && static_cast<bool>(applyParameters));
}

}  // namespace fex::ui
