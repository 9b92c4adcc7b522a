/*
 * Turns downloaded site data files into a model driver file and, where the source has tower
 * fluxes, an observation file. Choosing files starts a conversion at once: the files are read,
 * converted with the options in the boxes, and the result is kept in memory, summarized as text
 * and charted. Saving writes that kept result and does not convert again. A change to the kind,
 * the files or an option drops the result, so what can be saved matches what the window shows.
 * Errors in converting and saving go through one reporting helper that uses the window's dialogs.
 */
#include "ui/site_import/site_import_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <array>
#include <cmath>
#include <qcustomplot.h>

#include "fileio/file_identity.h"
#include "fileio/number_format.h"
#include "fileio/number_parse.h"
#include "model/exceptions.h"
#include "sitedata/site_readers.h"
#include "ui/error_report.h"
#include "ui/named_object.h"
#include "ui/user_dialogs.h"

namespace fex::ui {
namespace {

// One entry of the kind box: what the readers are told, what the user sees, and the file dialog's
// filter as caption and pattern pairs.
struct KindChoice {
    site::SourceKind kind;
    const char* caption;
    const char* filter;
};

// The box is filled in this order and its index is used to look up the entry again, so a new kind
// needs only a new line here and a reader that knows it.
constexpr std::array kKinds{
    KindChoice{site::SourceKind::Daymet, "Daymet single-pixel CSV", "Daymet files (*.csv)|*.csv|All files (*.*)|*.*"},
    KindChoice{site::SourceKind::Fluxnet, "FLUXNET-format tower CSV (half-hourly, hourly or daily)",
               "FLUXNET-format files (*.csv)|*.csv|All files (*.*)|*.*"},
    KindChoice{site::SourceKind::CfNetcdf, "CF-NetCDF meteorology of one site",
               "NetCDF files (*.nc)|*.nc|All files (*.*)|*.*"},
};

// The drivers a site gives, in the driver file's order (their index in a row).
struct ChartedDriver {
    int index;
    const char* caption;
};
// The order here is that of the chart box, while the index names the place in a driver row. The
// two differ: the sixth entry of the box, CO2, is element 0 of the row.
constexpr std::array kCharted{
    ChartedDriver{1, "Temp. Air Max daily (oC)"}, ChartedDriver{2, "Temp. Air Min daily (oC)"},
    ChartedDriver{3, "Temp. Soil mean daily (oC)"}, ChartedDriver{4, "H2O: precip (mm H2O day-1)"},
    ChartedDriver{5, "Incid Shortwave (MJ m-2 day-1)"}, ChartedDriver{0, "CO2 Atm (ml m-3)"},
};

// An empty or blank box means no value, which the caller can tell from zero. Text such as " 380 "
// gives 380 and "0" is accepted, while "-1", an infinity or text that is no number throws with the
// box's name in the message.
std::optional<double> OptionalNumber(const QLineEdit* box, const char* what) {
    const std::string text = box->text().trimmed().toStdString();
    if (text.empty()) return std::nullopt;
    double value = 0;
    if (!ParseNumber(text, value) || !std::isfinite(value) || value < 0) {
        throw EConvertError(std::string(what) + ": \"" + text + "\" is not a number of zero or more");
    }
    return value;
}

// Describes the conversion from its own records, so the user can see what was filled, dropped or
// assumed before saving. Unknown coordinates are named as unknown, but a missing elevation is just
// left out.
QString SummaryOf(const site::SiteDrivers& d, const std::optional<site::SiteObservations>& observations) {
    const site::SiteData& s = d.source;
    std::string text;
    text += "Site: " + (s.siteName.empty() ? std::string("(not named by the source)") : s.siteName) + "\n";
    text += "  latitude " + (s.latitude ? FormatGeneral(*s.latitude, 8) + " N" : std::string("unknown"));
    text += ", longitude " + (s.longitude ? FormatGeneral(*s.longitude, 8) + " E" : std::string("unknown"));
    if (s.elevation) text += ", elevation " + FormatGeneral(*s.elevation, 8) + " m";
    text += "\nSpan: " + site::IsoText(d.start) + " to " + site::IsoText(d.end) + ", " + std::to_string(d.rows.size()) +
            " model days (model time 1 = " + site::IsoText(d.start) + ")\n";
    // The model days leave out leap days, so a 365-day cycle meets the calendar year only if day 1
    // is January 1.
    if (d.start.month != 1 || d.start.day != 1) {
        text += "  The start is not January 1: a reset every 365 days will not fall on calendar years.\n";
    }
    text += "Gaps filled by linear interpolation: " + std::to_string(d.filledGaps.size()) + " (" +
            std::to_string(d.filledDays) + " days of a variable)\n";
    for (const site::FilledGap& g : d.filledGaps) {
        text += "  " + g.variable + ": " + site::IsoText(g.first) +
                (g.first == g.last ? std::string() : " to " + site::IsoText(g.last)) + "\n";
    }
    text += "Leap days dropped: " + std::to_string(d.droppedLeapDays.size()) + "\n";
    if (observations) {
        text += "Tower fluxes (Save Observation File...):";
        // Lists just the fluxes the source really has; the flags are indexed by flux kind.
        for (int k = 0; k < site::FluxKindCount; ++k) {
            if (observations->present[static_cast<std::size_t>(k)]) {
                text += std::string(" ") + site::ObservedSymbol(static_cast<site::FluxKind>(k));
            }
        }
        text += "\n";
    } else {
        text += "No tower fluxes in the source.\n";
    }
    for (const std::string& choice : d.choices) text += "- " + choice + "\n";
    return QString::fromStdString(text);
}

}  // namespace

// Widgets are made first, then laid out, and signals are connected last. Adding the first item to
// an empty combo box already changes its index, and the handlers use widgets that are made further
// down.
TFmImportSite::TFmImportSite(UserDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FmImportSite"));
    setWindowTitle(QStringLiteral("Import Site Data"));
    resize(900, 720);

    CbxKind = Named(new QComboBox(this), "CbxKind");
    for (const KindChoice& k : kKinds) CbxKind->addItem(QString::fromLatin1(k.caption));
    EdtFiles = Named(new QLineEdit(this), "EdtFiles");
    EdtFiles->setReadOnly(true);
    EdtFiles->setPlaceholderText(QStringLiteral("no files chosen"));
    BtnChooseFiles = Named(new QPushButton(QStringLiteral("Choose &Files..."), this), "BtnChooseFiles");
    ChkSoilFromAir =
        Named(new QCheckBox(QStringLiteral("Soil temperature from air temperature where the source has none"), this),
              "ChkSoilFromAir");
    EdtCo2 = Named(new QLineEdit(this), "EdtCo2");
    // The placeholder tells what an empty box means; the deposition boxes start with a real "0"
    // instead.
    EdtCo2->setPlaceholderText(QStringLiteral("the source's CO2"));
    EdtNh4 = Named(new QLineEdit(QStringLiteral("0"), this), "EdtNh4");
    EdtNo3 = Named(new QLineEdit(QStringLiteral("0"), this), "EdtNo3");
    BtnConvert = Named(new QPushButton(QStringLiteral("C&onvert"), this), "BtnConvert");
    TxtSummary = Named(new QPlainTextEdit(this), "TxtSummary");
    TxtSummary->setReadOnly(true);
    CbxDriver = Named(new QComboBox(this), "CbxDriver");
    for (const ChartedDriver& c : kCharted) CbxDriver->addItem(QString::fromLatin1(c.caption));
    chart_ = Named(new QCustomPlot(this), "ChartDrivers");
    chart_->setMinimumHeight(260);
    chart_->xAxis->setLabel(QStringLiteral("model day"));
    BtnSaveDrivers = Named(new QPushButton(QStringLiteral("Save &Driver File..."), this), "BtnSaveDrivers");
    BtnSaveObservations =
        Named(new QPushButton(QStringLiteral("Save O&bservation File..."), this), "BtnSaveObservations");
    BtnClose = Named(new QPushButton(QStringLiteral("&Close"), this), "BtnClose");

    auto* files = new QHBoxLayout;
    files->addWidget(EdtFiles, 1);
    files->addWidget(BtnChooseFiles);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Kind of data:"), CbxKind);
    form->addRow(QStringLiteral("Files:"), files);
    form->addRow(QString(), ChkSoilFromAir);
    form->addRow(QStringLiteral("CO2 (ppm):"), EdtCo2);
    form->addRow(QStringLiteral("NH4 deposition (g N m-2 yr-1):"), EdtNh4);
    form->addRow(QStringLiteral("NO3 deposition (g N m-2 yr-1):"), EdtNo3);
    auto* chartRow = new QHBoxLayout;
    chartRow->addWidget(new QLabel(QStringLiteral("Chart of:"), this));
    chartRow->addWidget(CbxDriver, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnConvert);
    buttons->addStretch(1);
    buttons->addWidget(BtnSaveDrivers);
    buttons->addWidget(BtnSaveObservations);
    buttons->addWidget(BtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(TxtSummary, 1);
    layout->addLayout(chartRow);
    layout->addWidget(chart_, 2);
    layout->addLayout(buttons);

    // Files chosen for one kind are not kept for another, since each kind is read in its own
    // format.
    connect(CbxKind, &QComboBox::currentIndexChanged, this, [this] {
        files_.clear();
        EdtFiles->clear();
        Forget();
    });
    connect(BtnChooseFiles, &QPushButton::clicked, this, &TFmImportSite::ChooseFilesClick);
    // An edited option drops the result but does not convert again; the user presses Convert when
    // all boxes are ready.
    for (QLineEdit* box : {EdtCo2, EdtNh4, EdtNo3}) connect(box, &QLineEdit::textEdited, this, [this] { Forget(); });
    connect(ChkSoilFromAir, &QCheckBox::toggled, this, [this] { Forget(); });
    connect(BtnConvert, &QPushButton::clicked, this, [this] { ConvertClick(); });
    connect(CbxDriver, &QComboBox::currentIndexChanged, this, [this] { DrawChart(); });
    connect(BtnSaveDrivers, &QPushButton::clicked, this, &TFmImportSite::SaveDriversClick);
    connect(BtnSaveObservations, &QPushButton::clicked, this, &TFmImportSite::SaveObservationsClick);
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::reject);
    // Nothing is chosen or converted yet, so this starts with Convert and both save buttons
    // disabled.
    UpdateButtons();
}

TFmImportSite::~TFmImportSite() = default;

// Does not wait for the window to close. Nothing is reset, so earlier files and results are still
// there, and an already visible window is brought to the front.
void TFmImportSite::Open() {
    show();
    raise();
    activateWindow();
}

site::SourceKind TFmImportSite::Kind() const {
    // A combo box without a selection has index -1, which is taken as the first kind.
    return kKinds[static_cast<std::size_t>(std::max(0, CbxKind->currentIndex()))].kind;
}

// An empty CO2 box stays without a value, so the source's CO2 is used, but an empty deposition box
// counts as 0. Throws on a bad number, so it must be called inside the error reporting.
site::DriverOptions TFmImportSite::OptionsFromBoxes() const {
    site::DriverOptions o;
    o.co2 = OptionalNumber(EdtCo2, "CO2");
    o.nh4Deposition = OptionalNumber(EdtNh4, "NH4 deposition").value_or(0.0);
    o.no3Deposition = OptionalNumber(EdtNo3, "NO3 deposition").value_or(0.0);
    o.soilTemperatureFromAir = ChkSoilFromAir->isChecked();
    return o;
}

void TFmImportSite::ChooseFilesClick() {
    FileDialogRequest request;
    request.title = QStringLiteral("Choose Site Data Files");
    request.filter = QString::fromLatin1(kKinds[static_cast<std::size_t>(CbxKind->currentIndex())].filter);
    request.mustExist = true;
    const QStringList chosen = dialogs_.OpenFiles(this, request);
    // Cancel keeps the earlier files and their conversion.
    if (chosen.isEmpty()) return;
    files_.clear();
    for (const QString& name : chosen) files_.push_back(name.toStdString());
    // The box only displays the names; conversion works from the stored list.
    EdtFiles->setText(chosen.join(QStringLiteral("; ")));
    Forget();
    ConvertClick();
}

// Drops the old result first, so a failure cannot leave it on screen. Returns false when there are
// no files or the conversion failed. The first function passed to the reporting helper does the
// work, the second puts the window in order after an error.
bool TFmImportSite::ConvertClick() {
    Forget();
    if (files_.empty()) return false;
    return ReportingErrors(dialogs_, this, [&] {
        const site::SiteData data = site::ReadSiteData(Kind(), files_);
        site::SiteDrivers drivers = site::ConvertToDrivers(data, OptionsFromBoxes());
        bool fluxes = false;
        // One flux series with data is enough; without one the observations stay empty and their
        // save button disabled.
        for (const auto& flux : data.fluxes) fluxes = fluxes || !flux.empty();
        if (fluxes) {
            site::ObservationOptions o;
            // The observations take the span of the converted drivers, so both files cover the
            // same period.
            o.start = drivers.start;
            o.end = drivers.end;
            observations_ = site::ConvertToObservations(data, o);
        }
        // Stored only after the observations are converted too, so an error there leaves no
        // drivers behind. It must come before the display, which reads the stored result.
        drivers_ = std::move(drivers);
        ShowConversion();
    }, [&] {
        // The error may have come after a part was already stored, so both are cleared again. The
        // chart was emptied at the start of the attempt if no new one was drawn.
        drivers_.reset();
        observations_.reset();
        // The library's messages name the command line's options; these are the boxes.
        TxtSummary->setPlainText(QStringLiteral(
            "Not converted (see the message). In this window, --soil-temperature-from air is the check box "
            "\"Soil temperature from air temperature\", --co2 the CO2 box, --nh4-deposition and "
            "--no3-deposition the deposition boxes; change them and press Convert."));
        UpdateButtons();
    });
}

// Drops the result but keeps the chosen files, so Convert can be pressed again. The drivers are
// reset before the chart is drawn, which is what leaves it empty.
void TFmImportSite::Forget() {
    drivers_.reset();
    observations_.reset();
    TxtSummary->clear();
    DrawChart();
    UpdateButtons();
}

// Needs the drivers to be set, as it reads them without a check; the observations may be missing.
void TFmImportSite::ShowConversion() {
    TxtSummary->setPlainText(SummaryOf(*drivers_, observations_));
    DrawChart();
    UpdateButtons();
}

// Also works without a result: the old graph is removed and an empty chart is drawn, with the axis
// label and ranges left as they were.
void TFmImportSite::DrawChart() {
    chart_->clearGraphs();
    const int choice = std::max(0, CbxDriver->currentIndex());
    if (drivers_) {
        const ChartedDriver& charted = kCharted[static_cast<std::size_t>(choice)];
        QVector<double> days;
        QVector<double> values;
        days.reserve(static_cast<int>(drivers_->rows.size()));
        values.reserve(static_cast<int>(drivers_->rows.size()));
        for (std::size_t r = 0; r < drivers_->rows.size(); ++r) {
            // Days count from 1, as in the summary, where model time 1 is the start date: row 0 is
            // day 1 and row 364 is day 365.
            days.push_back(static_cast<double>(r + 1));
            values.push_back(drivers_->rows[r][static_cast<std::size_t>(charted.index)]);
        }
        QCPGraph* graph = chart_->addGraph();
        // The last argument tells QCustomPlot that the days are already in rising order, which
        // holds because they are counted up in the loop.
        graph->setData(days, values, true);
        graph->setPen(QPen(QColor(30, 90, 170)));
        chart_->yAxis->setLabel(QString::fromLatin1(charted.caption));
        chart_->rescaleAxes();
    }
    // Removing or adding graphs does not repaint the widget by itself.
    chart_->replot();
}

// Must be called after each change to the files or the result, as the buttons do not follow them
// on their own.
void TFmImportSite::UpdateButtons() {
    BtnConvert->setEnabled(!files_.empty());
    BtnSaveDrivers->setEnabled(drivers_.has_value());
    BtnSaveObservations->setEnabled(observations_.has_value());
}

// Adds to the summary instead of replacing it, then scrolls down so that the new line is seen.
void TFmImportSite::TellSaved(const QString& line) {
    TxtSummary->appendPlainText(line);
    TxtSummary->moveCursor(QTextCursor::End);
    TxtSummary->ensureCursorVisible();
}

void TFmImportSite::SaveDriversClick() {
    if (!drivers_) return;
    FileDialogRequest request;
    request.title = QStringLiteral("Save Driver File");
    request.filter = QStringLiteral("Driver files (*.drr)|*.drr|All files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("drr");
    const std::optional<QString> chosen = dialogs_.SaveFile(this, request);
    // Cancel gives no value; an empty name is treated the same way.
    if (!chosen || chosen->isEmpty()) return;
    const std::string name = chosen->toStdString();
    const bool saved = ReportingErrors(dialogs_, this, [&] { site::WriteSiteDrivers(*drivers_, name); });
    // After a failed write the name is not remembered and no signal is sent.
    if (!saved) return;
    // Remembered for the check made when observations are saved. Dropping the result does not
    // clear it, so the check also holds after a new conversion.
    savedDriverFile_ = name;
    // Both places marked %1 take the chosen name: site.drr is reported with the record
    // site.drr.json.
    TellSaved(QStringLiteral("Saved the driver file %1 and its record %1.json; the main window reads it in the "
                             "next run.")
                  .arg(*chosen));
    // Sent after the write has succeeded, so a receiver can open the file right away.
    emit DriverFileSaved(*chosen);
}

void TFmImportSite::SaveObservationsClick() {
    if (!observations_) return;
    FileDialogRequest request;
    request.title = QStringLiteral("Save Observation File");
    request.filter = QStringLiteral("Observation files (*.csv)|*.csv|All files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("csv");
    const std::optional<QString> chosen = dialogs_.SaveFile(this, request);
    if (!chosen || chosen->isEmpty()) return;
    // The name check, the write and the message share one reporting call, so the saved message
    // appears only when the write has returned without an error.
    ReportingErrors(dialogs_, this, [&] {
        const std::string name = chosen->toStdString();
        // Tested before anything is written. Throwing here shows the refusal in the same way as a
        // write error and leaves the driver file in place; only the driver file saved last in this
        // window is compared.
        if (!savedDriverFile_.empty() && SameExistingFile(name, savedDriverFile_)) {
            throw EInOutError(name + ": the observation file would replace the driver file just saved");
        }
        site::WriteSiteObservations(*observations_, name);
        TellSaved(QStringLiteral("Saved the observation file %1: load it in the output display with Window > "
                                 "Observations...")
                      .arg(*chosen));
    });
}

}  // namespace fex::ui
