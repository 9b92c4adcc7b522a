#include "ui/study_results/study_results_window.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "study/gelman_rubin.h"
#include "study/model_symbols.h"
#include "ui/chart_file.h"
#include "ui/error_report.h"
#include "ui/study_results/calibration_view.h"
#include "ui/study_results/ensemble_band_view.h"
#include "ui/study_results/morris_view.h"
#include "ui/study_results/posterior_view.h"
#include "ui/study_results/result_view.h"
#include "ui/study_results/sobol_view.h"

namespace fex::ui {

namespace {

QString MethodCaption(study::MethodKind kind) {
    switch (kind) {
    case study::MethodKind::Ensemble: return QStringLiteral("an ensemble");
    case study::MethodKind::Morris: return QStringLiteral("a Morris screening");
    case study::MethodKind::Sobol: return QStringLiteral("a Sobol analysis");
    case study::MethodKind::Calibrate: return QStringLiteral("a calibration");
    case study::MethodKind::Mcmc: return QStringLiteral("a posterior sampling");
    }
    return {};
}

std::vector<OutputColumn> ObservableColumns() {
    std::vector<OutputColumn> columns;
    for (const std::string& symbol : study::BuiltInModelSymbols().outputs) columns.push_back({symbol, {}, {}});
    return columns;
}

}  // namespace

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
    EnableCommands();
}

TFmStudyResults::~TFmStudyResults() = default;

bool TFmStudyResults::OpenResultsClick() {
    const std::optional<QString> folder = dialogs_.ChooseFolder(this, DlgOpenResults);
    if (!folder || folder->isEmpty()) return false;
    return OpenFolder(*folder);
}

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
    while (pages_->count() > 0) {
        QWidget* page = pages_->widget(0);
        pages_->removeTab(0);
        delete page;
    }
    results_ = std::move(read);
    observations_ = std::move(observations);
    BuildViews();
    ShowSummary();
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
    for (int i = 0; i < pages_->count(); ++i) {
        if (auto* view = dynamic_cast<ResultView*>(pages_->widget(i))) view->SetObservations(read.get());
    }
    observations_ = std::move(read);
    return true;
}

ResultView* TFmStudyResults::CurrentView() const { return dynamic_cast<ResultView*>(pages_->currentWidget()); }

void TFmStudyResults::SaveChartAsClick() {
    ResultView* view = CurrentView();
    if (view == nullptr || view->Chart() == nullptr) return;
    const std::optional<QString> chosen = dialogs_.SaveFile(this, DlgSaveChart);
    if (!chosen || chosen->isEmpty()) return;
    const QString title = pages_->tabText(pages_->currentIndex()).remove(QLatin1Char('&'));
    if (!SaveChartFile(*view->Chart(), *chosen, title)) {
        dialogs_.Message(this, MessageKind::Error,
                         QStringLiteral("The chart could not be saved as ") + *chosen + QStringLiteral("."), Buttons::Ok);
    }
}

void TFmStudyResults::ExportNumbersClick() {
    ResultView* view = CurrentView();
    if (view == nullptr) return;
    const std::optional<QString> chosen = dialogs_.SaveFile(this, DlgExportNumbers);
    if (!chosen || chosen->isEmpty()) return;
    QSaveFile file(*chosen);
    const QByteArray text = view->NumbersCsv().toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        dialogs_.Message(this, MessageKind::Error,
                         QStringLiteral("The numbers could not be written to ") + *chosen + QStringLiteral(": ") +
                             file.errorString(),
                         Buttons::Ok);
    }
}

ParameterValues TFmStudyResults::ValuesToApply() const {
    ParameterValues values;
    const experiment::StudyResults& r = *results_;
    if (r.settings.method.kind == study::MethodKind::Calibrate) {
        if (const experiment::TraceRow* best = r.BestEvaluation()) {
            for (std::size_t i = 0; i < r.parameters.size() && i < best->parameters.size(); ++i) {
                values.emplace_back(r.parameters[i], best->parameters[i]);
            }
        }
    } else if (r.settings.method.kind == study::MethodKind::Mcmc) {
        for (const experiment::PosteriorRow& p : r.posterior) {
            if (std::isfinite(p.quantiles[2])) values.emplace_back(p.parameter, p.quantiles[2]);
        }
    }
    return values;
}

bool TFmStudyResults::ApplyClick() {
    const ParameterValues values = ValuesToApply();
    if (values.empty() || !applyParameters) return false;
    const bool calibrated = results_->settings.method.kind == study::MethodKind::Calibrate;
    QString text = calibrated ? QStringLiteral("Put the calibrated values into the model's parameters?\n")
                              : QStringLiteral("Put the posterior medians into the model's parameters?\n");
    for (const auto& [symbol, value] : values) {
        text += QStringLiteral("\n") + QString::fromStdString(symbol) + QStringLiteral(" = ") +
                QString::number(value, 'g', 10);
    }
    if (dialogs_.Message(this, MessageKind::Confirmation, text, Buttons::OkCancel) != Answer::Ok) return false;
    return applyParameters(values);
}

void TFmStudyResults::AddView(ResultView* view, const QString& caption) {
    view->SetObservations(observations_.get());
    pages_->addTab(view, caption);
}

void TFmStudyResults::BuildViews() {
    const experiment::StudyResults& r = *results_;
    const study::MethodKind kind = r.settings.method.kind;
    if (kind == study::MethodKind::Ensemble && !r.quantiles.empty()) AddView(new EnsembleBandView(r), QStringLiteral("Ensemble"));
    if (kind == study::MethodKind::Morris && !r.morris.empty()) AddView(new MorrisView(r), QStringLiteral("Morris"));
    if (kind == study::MethodKind::Sobol && !r.sobol.empty()) AddView(new SobolView(r), QStringLiteral("Sobol"));
    if (kind == study::MethodKind::Calibrate && !r.trace.empty()) {
        AddView(new CalibrationView(r, variant_), QStringLiteral("Calibration"));
    }
    if (kind == study::MethodKind::Mcmc) {
        AddView(new PosteriorView(r), QStringLiteral("Posterior"));
        if (!r.quantiles.empty()) AddView(new EnsembleBandView(r), QStringLiteral("Predictive Band"));
    }
}

void TFmStudyResults::ShowSummary() {
    const experiment::StudyResults& r = *results_;
    if (r.folder.empty()) {
        lbSummary->setText(QStringLiteral("No results open. Open Results... shows a study's results folder."));
        setWindowTitle(QStringLiteral("Study Results"));
        return;
    }
    const QString folder = QDir::toNativeSeparators(QString::fromStdString(r.folder.string()));
    QString text = QStringLiteral("Results of ") + MethodCaption(r.settings.method.kind) + QStringLiteral(" of ") +
                   QString::number(r.parameters.size()) + QStringLiteral(" parameters in ") + folder +
                   QStringLiteral(": ") + QString::number(r.membersCompleted) + QStringLiteral(" runs completed");
    if (r.membersFailed > 0) text += QStringLiteral(", ") + QString::number(r.membersFailed) + QStringLiteral(" failed");
    text += QStringLiteral(".");
    if (r.settings.method.kind == study::MethodKind::Mcmc && !r.PosteriorConverged()) {
        text += QStringLiteral(" The chains have not converged (an R-hat above %1, or fewer generations than the "
                               "convergence test needs): run the study with more model runs before trusting the "
                               "posterior.")
                    .arg(study::kConvergedRHat);
    }
    lbSummary->setText(text);
    lbSummary->setWordWrap(true);
    setWindowTitle(QStringLiteral("Study Results - ") + QFileInfo(folder).fileName());
}

void TFmStudyResults::EnableCommands() {
    const bool hasView = CurrentView() != nullptr;
    btnSaveChart->setEnabled(hasView && CurrentView()->Chart() != nullptr);
    btnExportNumbers->setEnabled(hasView);
    btnObservations->setEnabled(!results_->folder.empty());
    btnApply->setEnabled(!ValuesToApply().empty() && static_cast<bool>(applyParameters));
}

}  // namespace fex::ui
