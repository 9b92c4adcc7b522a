/*
 * Shows an output file's annual summary in a dialog and exports it as CSV. Load reads the file
 * into rows_ and takes the reset period from the run options; Summarise then turns rows_ and the
 * two day fields into a summary for the table model and writes the verdict line. A later edit of
 * either field runs Summarise again on the rows already held, without reading the file a second
 * time. ExportCsv writes the summary the model holds, so the CSV and the table come from the same
 * result.
 */
#include "ui/annual_summary/annual_summary_window.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

#include "analysis/annual_summary.h"
#include "desktop/desktop_session.h"
#include "fileio/file_identity.h"
#include "model/exceptions.h"
#include "model/stypes.h"
#include "ui/annual_summary/annual_summary_table_model.h"
#include "ui/error_report.h"

namespace fex::ui {
namespace {

// With keyboard tracking off, typing 365 gives one valueChanged when the entry is finished, not
// one each for 3, 36 and 365. The constructor ties that signal to Summarise, which would otherwise
// work on half-typed periods.
QSpinBox* DaysField(QWidget* parent, const char* name, int minimum) {
    auto* field = new QSpinBox(parent);
    field->setObjectName(QString::fromLatin1(name));
    field->setRange(minimum, 9'999'999);
    field->setSuffix(QStringLiteral(" days"));
    field->setKeyboardTracking(false);
    return field;
}

}  // namespace

TFmAnnualSummary::TFmAnnualSummary(DesktopSession& session, UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), session_(session), dialogs_(dialogs), model_(new AnnualSummaryTableModel(this)) {
    setObjectName(QStringLiteral("FmAnnualSummary"));
    setWindowTitle(QStringLiteral("Annual Summary"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // The table comes first in the tab order and takes the focus on opening.
    SgAnnualSummary = new QTableView(this);
    SgAnnualSummary->setObjectName(QStringLiteral("SgAnnualSummary"));
    SgAnnualSummary->setModel(model_);
    SgAnnualSummary->horizontalHeader()->setDefaultSectionSize(88);
    SgAnnualSummary->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    SgAnnualSummary->setSelectionMode(QAbstractItemView::ContiguousSelection);
    SgAnnualSummary->setWordWrap(false);

    EdYearLength = DaysField(this, "EdYearLength", 1);
    EdYearLength->setValue(365);
    EdResetEvery = DaysField(this, "EdResetEvery", 0);
    EdResetEvery->setSpecialValueText(QStringLiteral("never"));
    auto* yearLabel = new QLabel(QStringLiteral("&Years of"), this);
    yearLabel->setBuddy(EdYearLength);
    auto* resetLabel = new QLabel(QStringLiteral("cumulative states &reset every"), this);
    resetLabel->setBuddy(EdResetEvery);
    resetLabel->setToolTip(QStringLiteral("The period of the run's reset of its marked states (Special Run)"));

    LbVerdict = new QLabel(this);
    LbVerdict->setObjectName(QStringLiteral("LbVerdict"));
    LbVerdict->setWordWrap(true);
    LbVerdict->setTextInteractionFlags(Qt::TextSelectableByMouse);
    BtnExportCsv = new QPushButton(QStringLiteral("&Export CSV..."), this);
    BtnExportCsv->setObjectName(QStringLiteral("BtnExportCsv"));
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter in a day field
    // would press one of them, exporting or closing instead of just finishing the entry.
    BtnExportCsv->setAutoDefault(false);
    BtnClose = new QPushButton(QStringLiteral("&Close"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setAutoDefault(false);

    auto* options = new QHBoxLayout;
    options->addWidget(yearLabel);
    options->addWidget(EdYearLength);
    options->addSpacing(12);
    options->addWidget(resetLabel);
    options->addWidget(EdResetEvery);
    options->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(LbVerdict, 1);
    bottom->addWidget(BtnExportCsv);
    bottom->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(SgAnnualSummary, 1);
    layout->addLayout(bottom);
    // Ten years side by side where the screen allows.
    QSize size(1400, 800);
    // The two dimensions are cut separately to nine tenths of the free screen area: 1280 x 720
    // gives 1152 x 648, while 1920 x 1080 leaves the full 1400 x 800.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);

    // Connected last, after the initial setValue(365), so that building the window does not
    // trigger Summarise.
    connect(EdYearLength, &QSpinBox::valueChanged, this, &TFmAnnualSummary::Summarise);
    connect(EdResetEvery, &QSpinBox::valueChanged, this, &TFmAnnualSummary::Summarise);
    connect(BtnExportCsv, &QPushButton::clicked, this, &TFmAnnualSummary::ExportCsv);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
}

TFmAnnualSummary::~TFmAnnualSummary() = default;

bool TFmAnnualSummary::Load(const std::string& fileName) {
    const bool read = ReportingErrors(dialogs_, this, [&] {
        // The old rows go before the reading starts, so two tables are not held at once and a
        // failed read cannot leave the previous file's rows behind.
        rows_.reset();
        rows_.emplace(ReadOutputColumnTable(fileName, session_.sim.model.ModelDef, session_.sim.model.DriverVars, session_.sim.model.StateVars, session_.sim.model.ProcessVars));
    });
    if (!read) {
        rows_.reset();
        model_->Clear();
        return false;
    }
    fileName_ = fileName;
    setWindowTitle(QStringLiteral("Annual Summary - File: ") + QString::fromStdString(fileName));
    {
        // setValue would signal a change and run Summarise, and the call below would then repeat
        // it. That call cannot be dropped in favour of the signal, which stays silent when the new
        // period equals the old one. The year length is not touched, so it carries over from one
        // file to the next.
        const QSignalBlocker block(EdResetEvery);
        EdResetEvery->setValue(session_.sim.model.RunOptions.ResetStates ? session_.sim.model.RunOptions.ResetStatesEvery : 0);
    }
    Summarise();
    return true;
}

// Both setters go through the spin boxes, which clamp to their ranges (a year length of 0 becomes
// 1) and signal only a changed value; that signal runs Summarise.
void TFmAnnualSummary::SetYearLength(int days) { EdYearLength->setValue(days); }
void TFmAnnualSummary::SetResetEvery(int days) { EdResetEvery->setValue(days); }

QString TFmAnnualSummary::Verdict() const { return LbVerdict->text(); }

void TFmAnnualSummary::Summarise() {
    if (!rows_) return;
    AnnualSummaryOptions options;
    options.yearLength = EdYearLength->value();
    options.resetEvery = EdResetEvery->value();
    std::string problem;
    // A summary that cannot be made puts its message in problem, for the line under the table,
    // rather than in a message box. SetSummary is not reached then, so the previous table has to
    // be cleared below.
    const bool done = CatchingErrors([&] { model_->SetSummary(SummariseYears(*rows_, options)); },
                                     [&](const std::string& message) { problem = message; });
    if (!done) {
        model_->Clear();
        LbVerdict->setStyleSheet(QStringLiteral("color: red"));
        LbVerdict->setText(QString::fromStdString(problem));
        BtnExportCsv->setEnabled(false);
        return;
    }
    const int years = model_->columnCount();
    const int flagged = model_->FlaggedCount();
    const QString tolerance = QString::number(ResidualTolerance, 'g', 3);
    LbVerdict->setStyleSheet(flagged > 0 ? QStringLiteral("color: red") : QString());
    if (years == 0) {
        LbVerdict->setText(QStringLiteral("The output has no year to summarise."));
    } else if (flagged == 0) {
        LbVerdict->setText(QStringLiteral("%1 year(s). Every balance closes within %2 of its year's gross flux.")
                               .arg(years)
                               .arg(tolerance));
    } else {
        LbVerdict->setText(QStringLiteral("%1 year(s). %2 residual(s) above %3 of the year's gross flux, in red.")
                               .arg(years)
                               .arg(flagged)
                               .arg(tolerance));
    }
    BtnExportCsv->setEnabled(years > 0);
}

void TFmAnnualSummary::ExportCsv() {
    if (model_->columnCount() == 0) return;
    const QFileInfo source(QString::fromStdString(fileName_));
    // A source of runs/site.out suggests runs/site-annual.csv. A name without a directory has the
    // path ".", and then the bare site-annual.csv is suggested.
    QString initial = source.completeBaseName() + QStringLiteral("-annual.csv");
    if (source.path() != QLatin1String(".")) initial = source.dir().filePath(initial);
    FileDialogRequest request{QStringLiteral("Export Annual Summary"),
                              QStringLiteral("CSV files (*.csv)|*.csv|All Files (*.*)|*.*"), QStringLiteral("csv"), {},
                              initial};
    const auto name = dialogs_.SaveFile(this, request);
    if (!name) return;
    const std::string target = name->toStdString();
    // The summary's own output and the run's inputs are never written over.
    const std::string* const keptFiles[] = {&fileName_, &session_.ParamFileName(), &session_.DriverFileName(),
                                            &session_.OutputFileName()};
    // Files not set have empty names and are skipped. A match ends the export with a message; the
    // user has to start it again to pick another name.
    for (const std::string* kept : keptFiles) {
        if (!kept->empty() && SameExistingFile(target, *kept)) {
            ShowErrorMessage(dialogs_, this,
                             "The file " + target + " is the output, parameter or driver file. Choose another name.");
            return;
        }
    }
    ReportingErrors(dialogs_, this, [&] { WriteAnnualSummaryCsv(target, model_->Summary()); });
}

}  // namespace fex::ui
