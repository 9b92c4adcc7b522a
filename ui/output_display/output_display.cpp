/*
 * Builds and runs the model output window, which shows either the output table or the chart above
 * a strip with the series list and buttons. LoadOutputFile reads the run's file into table_, from
 * which the list, the chart and the fit table take their columns and values. Selecting series
 * starts a timer that redraws the chart, while menu and button commands call UpdateChart directly.
 * showTable_ picks the view and ApplyMode applies it; dataStale_ and columnsFitted_ postpone
 * reading the file and measuring columns until they are needed.
 */
#include "ui/output_display/output_display.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <string>
#include <string_view>

#include "desktop/desktop_session.h"
#include "fileio/number_format.h"
#include "ui/axis_scale_dialog.h"
#include "ui/series_dialog.h"
#include "ui/output_display/calibration_panel.h"
#include "ui/output_display/fit_table_model.h"
#include "ui/output_display/kept_runs_panel.h"
#include "ui/output_display/output_table_model.h"
#include "ui/output_display/series_list.h"
#include "ui/error_report.h"
#include "ui/named_object.h"

namespace fex::ui {
namespace {

// Pixels. The series list gets what this leaves of the window's width.
constexpr int BottomRightWidth = 280;
// Starting width in pixels, in force until FitTableColumns measures the contents.
constexpr int ColumnWidth = 65;

}  // namespace

// The order of construction matters: the columns are defined before views and lists read them, the
// three Build methods create the widgets, and ApplyMode comes last because it touches widgets from
// all of them. `picker` is just handed on to the calibration panel.
TFmDisplayData::TFmDisplayData(DesktopSession& session, UserDialogs& dialogs, TFmParamList& picker, QWidget* parent)
    : QDialog(parent),
      session_(session),
      dialogs_(dialogs),
      table_(new OutputTableModel(session.sim.model, this)),
      fitTable_(new FitTableModel(this)),
      seriesDialog_(std::make_unique<TFmSeries>(dialogs)),
      scaleDialog_(std::make_unique<TDlgScale>(dialogs)) {
    setObjectName(QStringLiteral("FmDisplayData"));
    setWindowTitle(QStringLiteral("Model Output Display"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    // The window is still hidden, so Qt holds back the resize event until it is shown; its handler
    // needs widgets that do not exist yet.
    resize(1000, 720);

    table_->DefineColumns();
    styleColumns_.fill(-1);
    // Choosing series draws them; a burst of selection changes draws once.
    redraw_ = new QTimer(this);
    redraw_->setSingleShot(true);
    // With an interval of 0 the timer fires once control is back in the event loop. Starting it
    // again before that merely restarts it, so selecting five series in a loop leads to one
    // UpdateChart.
    redraw_->setInterval(0);
    connect(redraw_, &QTimer::timeout, this, &TFmDisplayData::UpdateChart);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SgModelOutput = Named(new QTableView(this), "SgModelOutput");
    SgModelOutput->setModel(table_);
    SgModelOutput->verticalHeader()->hide();
    // One fixed height for the rows spares the view from measuring them, which counts in a long
    // run.
    SgModelOutput->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SgModelOutput->verticalHeader()->setDefaultSectionSize(SgModelOutput->fontMetrics().height() + 6);
    SgModelOutput->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
    SgModelOutput->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SgModelOutput->setWordWrap(false);
    FitTableColumns();
    layout->addWidget(SgModelOutput, 1);

    BuildChartArea(picker);
    // The table and the chart area have equal stretch in the same layout; ApplyMode hides one of
    // them, and the other takes the space.
    layout->addWidget(PnTop, 1);

    BuildBottomStrip();
    // No stretch: ApplyMode sets the strip's height.
    layout->addWidget(PnBottom, 0);
    BuildMenus();
    // The menu's parent is the menu bar that BuildMenus made and kept in a local variable.
    layout->setMenuBar(MIWindow->parentWidget());

    FillListBox(LbxSeries);
    ApplyMode();
    // The type takes effect as soon as it is chosen, so Cancel afterwards keeps it.
    connect(scaleDialog_.get(), &TDlgScale::LogarithmicChosen, this,
            [this](bool on) { SetAxisLogarithmic(xAxisSelected_ ? ChartAxis::X : ChartAxis::Y, on); });
}

// Destroying the two dialogs held by unique_ptr needs their complete types, which the headers
// included here provide.
TFmDisplayData::~TFmDisplayData() = default;

const std::vector<ObservationSet>& TFmDisplayData::Observations() const { return session_.observations; }

const KeptRuns& TFmDisplayData::Kept() const { return session_.kept; }

// Puts the chart, the cursor read-out and the fit table on the left, and the kept runs above the
// calibration panel on the right.
void TFmDisplayData::BuildChartArea(TFmParamList& picker) {
    PnTop = Named(new QWidget(this), "PnTop");
    auto* top = new QHBoxLayout(PnTop);
    top->setContentsMargins(0, 0, 4, 4);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    ChOutput = new OutputChart(session_.sim.model.ModelDef.ModelName, PnTop);
    LbCursor = Named(new QLabel(PnTop), "LbCursor");
    LbCursor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LbCursor->setContentsMargins(6, 0, 0, 0);
    LbCursor->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    TvFit = Named(new QTableView(PnTop), "TvFit");
    TvFit->setModel(fitTable_);
    TvFit->verticalHeader()->hide();
    TvFit->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TvFit->setSelectionMode(QAbstractItemView::NoSelection);
    TvFit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Stays hidden until RefreshFitTable has rows for it.
    TvFit->setVisible(false);
    keptPanel_ = new KeptRunsPanel(PnTop);
    calibration_ = new TCalibrationPanel(session_, dialogs_, *this, picker, PnTop);
    // The calibration panel must exist by now, as its preferred width sets that of the kept runs,
    // with 200 pixels as the least.
    keptPanel_->setFixedWidth(std::max(calibration_->sizeHint().width(), 200));
    // The chart alone has stretch here, so height given up by the fit table goes to it.
    left->addWidget(ChOutput, 1);
    left->addWidget(LbCursor);
    left->addWidget(TvFit);
    right->addWidget(keptPanel_, 1);
    right->addWidget(calibration_);
    top->addLayout(left, 1);
    top->addLayout(right, 0);

    connect(ChOutput, &OutputChart::CursorMoved, this, &TFmDisplayData::ShowCursor);
    connect(keptPanel_, &KeptRunsPanel::KeepRequested, this, &TFmDisplayData::KeepCurrentRun);
    connect(keptPanel_, &KeptRunsPanel::RemoveRequested, this, &TFmDisplayData::RemoveKeptRun);
    // Another choice of kept run matters to the plotted values in the difference mode alone, so
    // other modes skip the redraw.
    connect(keptPanel_, &KeptRunsPanel::ChosenChanged, this, [this] {
        if (PlotAs() == ValueType::DifferenceFromKept) UpdateChart();
    });
}

// Creates the menus and connects their actions. The actions are kept in members, and ApplyMode
// hides the whole chart menu while the table is shown.
void TFmDisplayData::BuildMenus() {
    auto* bar = new QMenuBar(this);
    MIWindow = bar->addMenu(QStringLiteral("&Window"));
    MIWindow->setObjectName(QStringLiteral("MIWindow"));
    MINewFile = Named(MIWindow->addAction(QStringLiteral("&New File")), "MINewFile");
    MIObservations = Named(MIWindow->addAction(QStringLiteral("&Observations...")), "MIObservations");
    MIClearObservations =
        Named(MIWindow->addAction(QStringLiteral("Clear O&bservations")), "MIClearObservations");
    MIExportTable = Named(MIWindow->addAction(QStringLiteral("&Export Table...")), "MIExportTable");
    MIExportNetcdf = Named(MIWindow->addAction(QStringLiteral("Export Net&CDF...")), "MIExportNetcdf");
    MICloseDisplay = Named(MIWindow->addAction(QStringLiteral("&Close")), "MICloseDisplay");

    MIChartMenu = bar->addMenu(QStringLiteral("&Chart"));
    MIChartMenu->setObjectName(QStringLiteral("MIChart"));
    QMenu* xMenu = MIChartMenu->addMenu(QStringLiteral("&X-axis"));
    MIDefineX = Named(xMenu->addAction(QStringLiteral("&Define")), "MIDefineX");
    MIScaleX = Named(xMenu->addAction(QStringLiteral("&Scale")), "MIScaleX");
    QMenu* yMenu = MIChartMenu->addMenu(QStringLiteral("&Y-axis"));
    MIDefineY = Named(yMenu->addAction(QStringLiteral("&Define")), "MIDefineY");
    MIScaleY = Named(yMenu->addAction(QStringLiteral("&Scale")), "MIScaleY");
    MIUpdateChart = Named(MIChartMenu->addAction(QStringLiteral("&Update")), "MIUpdateChart");
    MIPrintChart = Named(MIChartMenu->addAction(QStringLiteral("&Print")), "MIPrintChart");
    MISaveChartAs = Named(MIChartMenu->addAction(QStringLiteral("Save Chart &As...")), "MISaveChartAs");
    MIChartMenu->addSeparator();
    MIResetView = Named(MIChartMenu->addAction(QStringLiteral("&Reset Zoom")), "MIResetView");
    MIResetView->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    MILines = Named(MIChartMenu->addAction(QStringLiteral("Selected Series as &Lines")), "MILines");
    MIPoints = Named(MIChartMenu->addAction(QStringLiteral("Selected Series as P&oints")), "MIPoints");

    connect(MINewFile, &QAction::triggered, this, &TFmDisplayData::NewFile);
    connect(MIObservations, &QAction::triggered, this, &TFmDisplayData::LoadObservations);
    connect(MIClearObservations, &QAction::triggered, this, &TFmDisplayData::ClearObservations);
    connect(MIResetView, &QAction::triggered, this, &TFmDisplayData::ResetView);
    // Captures just `this` and is copied into the two handlers below, since this local is gone
    // when an action fires. The chart is drawn once, after the selected series have their new
    // style.
    const auto styleSelected = [this](bool lines) {
        for (QListWidgetItem* item : LbxSeries->selectedItems()) SetDrawnAsLines(SeriesColumn(item), lines);
        UpdateChart();
    };
    connect(MILines, &QAction::triggered, this, [styleSelected] { styleSelected(true); });
    connect(MIPoints, &QAction::triggered, this, [styleSelected] { styleSelected(false); });
    connect(MIExportTable, &QAction::triggered, this, &TFmDisplayData::ExportTable);
    connect(MIExportNetcdf, &QAction::triggered, this, &TFmDisplayData::ExportNetcdf);
    connect(MICloseDisplay, &QAction::triggered, this, &TFmDisplayData::CloseDisplay);
    connect(MIDefineX, &QAction::triggered, this, [this] { DefineAxis(true); });
    connect(MIDefineY, &QAction::triggered, this, [this] { DefineAxis(false); });
    connect(MIScaleX, &QAction::triggered, this, [this] { ScaleAxis(true); });
    connect(MIScaleY, &QAction::triggered, this, [this] { ScaleAxis(false); });
    connect(MIUpdateChart, &QAction::triggered, this, &TFmDisplayData::UpdateChartCommand);
    connect(MIPrintChart, &QAction::triggered, this, &TFmDisplayData::PrintChart);
    connect(MISaveChartAs, &QAction::triggered, this, &TFmDisplayData::SaveChartAs);
}

void TFmDisplayData::BuildBottomStrip() {
    PnBottom = Named(new QWidget(this), "PnBottom");
    auto* strip = new QHBoxLayout(PnBottom);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);

    auto* left = new QWidget(PnBottom);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(2, 2, 2, 2);
    leftLayout->setSpacing(2);
    LbDirections = Named(new QLabel(QStringLiteral(" Select a maximum of 10 series to plot."), left), "LbDirections");
    EdSeriesSearch = Named(new QLineEdit(left), "EdSeriesSearch");
    EdSeriesSearch->setPlaceholderText(QStringLiteral("Search by name, symbol or units"));
    EdSeriesSearch->setClearButtonEnabled(true);
    EdSeriesSearch->setMaximumWidth(320);
    LbxSeries = Named(new QListWidget(left), "LbxSeries");
    // A view does not take ownership of its delegate, so the list is made its parent.
    LbxSeries->setItemDelegate(new SeriesItemDelegate(LbxSeries));
    LbxSeries->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(EdSeriesSearch, &QLineEdit::textChanged, this, &TFmDisplayData::FilterSeries);
    connect(LbxSeries, &QWidget::customContextMenuRequested, this, &TFmDisplayData::ShowSeriesMenu);
    // Starts the timer instead of drawing, because one user action can change many items.
    connect(LbxSeries, &QListWidget::itemSelectionChanged, this, [this] { redraw_->start(); });
    // The viewport can change size without the window doing so, for example when a scroll bar
    // appears; eventFilter then fits the columns again.
    LbxSeries->viewport()->installEventFilter(this);
    LbxSeries->setSelectionMode(QAbstractItemView::MultiSelection);
    LbxSeries->setFlow(QListView::TopToBottom);
    // Items run down and then wrap into the next column, so a long list fills the strip's width.
    LbxSeries->setWrapping(true);
    LbxSeries->setResizeMode(QListView::Adjust);
    LbxSeries->setUniformItemSizes(true);
    auto* heading = new QHBoxLayout;
    heading->addWidget(LbDirections, 1);
    heading->addWidget(EdSeriesSearch, 1);
    leftLayout->addLayout(heading);
    leftLayout->addWidget(LbxSeries, 1);
    strip->addWidget(left, 1);

    PnBottomRight = Named(new QWidget(PnBottom), "PnBottomRight");
    // FitListColumns subtracts this panel's width from the window's, so it has to stay fixed.
    PnBottomRight->setFixedWidth(BottomRightWidth);
    strip->addWidget(PnBottomRight, 0);

    RgValueType = Named(new QGroupBox(QStringLiteral("Plot as"), PnBottomRight), "RgValueType");
    auto* types = new QVBoxLayout(RgValueType);
    valueTypes_ = new QButtonGroup(this);
    // The order must match ValueType: the button's index becomes its id, and PlotAs casts that id
    // to the enum.
    const char* captions[] = {"&Actual Values (y)", "&Relative Change (y/y0)", "Cu&mmulative Change (y-y0)",
                              "Difference from &kept run"};
    for (int i = 0; i < 4; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(captions[i]), RgValueType);
        types->addWidget(button);
        valueTypes_->addButton(button, i);
    }
    valueTypes_->button(0)->setChecked(true);

    BtnUpdateChart = Named(new QPushButton(QStringLiteral("&Update Chart"), PnBottomRight), "BtnUpdateChart");
    BtnUpdateChart->setDefault(true);
    BtnClearSeries = Named(new QPushButton(QStringLiteral("Clear &Selection"), PnBottomRight), "BtnClearSeries");
    BtnCloseDisplay = Named(new QPushButton(QStringLiteral("Close &Display"), PnBottomRight), "BtnCloseDisplay");
    // Push buttons in a dialog are auto-default, so Enter would press whichever has the focus.
    // With that off, Enter stays with the update button.
    for (QPushButton* button : {BtnUpdateChart, BtnClearSeries, BtnCloseDisplay}) button->setAutoDefault(false);
    BtnUpdateChart->setDefault(true);

    connect(BtnUpdateChart, &QPushButton::clicked, this, &TFmDisplayData::UpdateChartCommand);
    // Clearing the selection changes it, so the redraw follows through the timer.
    connect(BtnClearSeries, &QPushButton::clicked, this, [this] { ClearSelection(LbxSeries); });
    connect(BtnCloseDisplay, &QPushButton::clicked, this, &TFmDisplayData::CloseDisplay);
}

// Adds the maximized flag to the present window state and blocks until the window closes. The show
// event inside exec() prepares the contents.
int TFmDisplayData::ShowModal() {
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

void TFmDisplayData::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, as when a minimized window is restored; they
    // call for no new preparation.
    if (!event->spontaneous()) PrepareShowing();
}

// Rereads the file if the data are stale, then fits the list and the layout to the window. NewFile
// calls it too, since a window already open gets no show event.
void TFmDisplayData::PrepareShowing() {
    if (dataStale_) LoadOutputFile();
    FitListColumns(LbxSeries);
    ApplyMode();
}

// Brings the widgets in line with showTable_. It can be called repeatedly, and resizeEvent does so
// because the strip's height depends on the window's.
void TFmDisplayData::ApplyMode() {
    const bool chart = !showTable_;
    // Measuring runs over the whole table, so it waits until the table is about to be seen and is
    // done once per load.
    if (!chart && !columnsFitted_) FitTableColumns();
    SgModelOutput->setVisible(!chart);
    PnTop->setVisible(chart);
    MIChartMenu->menuAction()->setVisible(chart);
    MIChartMenu->menuAction()->setEnabled(chart);
    for (QWidget* w : {static_cast<QWidget*>(LbxSeries), static_cast<QWidget*>(LbDirections),
                       static_cast<QWidget*>(EdSeriesSearch), RgValueType}) {
        w->setVisible(chart);
        w->setEnabled(chart);
    }
    BtnUpdateChart->setEnabled(chart);
    BtnUpdateChart->setVisible(chart);
    BtnClearSeries->setVisible(chart);
    const int h = height();
    // A window 720 high gives a strip of 240 with the chart and 36 with the table; at 500 the
    // table's strip would be 25 and is raised to 30.
    PnBottom->setFixedHeight(chart ? h / 3 : std::max(30, h / 20));
    // Must follow the line above, as it places the buttons by the strip's new height.
    LayOutBottomRight();
}

// Places the controls by hand. In chart mode the group box takes the upper half and the buttons
// share the lower one: with a height of 240 their bands start at 120, 160 and 200 and are 40 high.
void TFmDisplayData::LayOutBottomRight() {
    const int w = PnBottomRight->width();
    const int h = PnBottom->height();
    const auto centre = [w](QPushButton* button, int top, int band) {
        // Buttons are at least 120 wide, wider if the caption needs it, and centred in their band.
        const QSize size = button->sizeHint().expandedTo(QSize(120, 0));
        button->setGeometry((w - size.width()) / 2, top + (band - size.height()) / 2, size.width(), size.height());
    };
    RgValueType->setGeometry(4, 2, w - 8, h / 2 - 2);
    if (showTable_) {
        // The other two buttons are hidden in this mode, so the close button gets the whole
        // height.
        centre(BtnCloseDisplay, 0, h);
        return;
    }
    const int half = h / 2;
    const int band = (h - half) / 3;
    centre(BtnUpdateChart, half, band);
    centre(BtnClearSeries, half + band, band);
    centre(BtnCloseDisplay, half + 2 * band, band);
}

void TFmDisplayData::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ApplyMode();
    FitListColumns(LbxSeries);
}

void TFmDisplayData::keyPressEvent(QKeyEvent* event) {
    // QDialog would reject the dialog on Escape; clicking the button instead takes the same way
    // out as CloseDisplay. Escape with a modifier goes to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BtnCloseDisplay->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFmDisplayData::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LbxSeries->viewport() && event->type() == QEvent::Resize) FitListColumns(LbxSeries);
    // The filter just watches: the event still goes on to the viewport.
    return QDialog::eventFilter(watched, event);
}

// Clearing the flag lets the next showing keep the rows already loaded, unless something marks
// them stale in between.
void TFmDisplayData::CloseDisplay() {
    dataStale_ = false;
    close();
}

void TFmDisplayData::LoadOutputFile() {
    // The old rows go first, so a failed load cannot leave an earlier run's values under the new
    // file's title.
    table_->ClearRows();
    dataStale_ = true;
    setWindowTitle(QStringLiteral("Model Output - File: ") + QString::fromStdString(dataFileName_));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Returns the error text, empty on success.
    const std::string failure = table_->LoadFile(dataFileName_);
    // Restored before the message, which would otherwise appear under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!failure.empty()) ShowErrorMessage(dialogs_, this, failure);
    // The widths belong to the old rows. A visible table is measured at once; in chart mode
    // ApplyMode does it on the switch.
    columnsFitted_ = false;
    if (showTable_) FitTableColumns();
    // The fit compares observations with the loaded values, so it has to follow the load.
    RefreshFitTable();
}

// Sets each column to the widest of its units, its heading and its cell texts. If 0 is the widest
// digit, 12.50 and 98.76 both turn into 00.00 and cost one measurement.
void TFmDisplayData::FitTableColumns() {
    const QFontMetrics metrics(SgModelOutput->font());
    // The item's text margins, as the style draws them, either side.
    const int frame = SgModelOutput->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, SgModelOutput);
    // With a style margin of 3 pixels this comes to 2 * 4 + 4 = 12.
    const int margins = 2 * (frame + 1) + 4;
    // A long run has millions of cells but few shapes of text: with every digit written as
    // the font's widest one, each shape is measured once and no value can come out wider.
    char widestDigit = '0';
    // In a font whose digits are equally wide, 0 stays the choice.
    for (char d = '1'; d <= '9'; ++d) {
        if (metrics.horizontalAdvance(QLatin1Char(d)) > metrics.horizontalAdvance(QLatin1Char(widestDigit))) widestDigit = d;
    }
    QHeaderView* header = SgModelOutput->horizontalHeader();
    // The transparent comparison allows a lookup by string_view, so a string is built for new
    // shapes alone.
    std::set<std::string, std::less<>> shapes;
    char text[MaxNumberChars];
    for (int c = 0; c < table_->ColumnCount(); ++c) {
        int widest = metrics.horizontalAdvance(table_->ColumnUnits(c));
        // The widest text is sought anew for each column. A shape left over from the column before
        // would be skipped here and its width missed.
        shapes.clear();
        for (int r = 0; r < table_->DataRowCount(); ++r) {
            const int length = table_->CellTextInto(r, c, text);
            std::replace_if(text, text + length, [](char ch) { return ch >= '0' && ch <= '9'; }, widestDigit);
            const std::string_view shape(text, static_cast<std::size_t>(length));
            if (shapes.find(shape) != shapes.end()) continue;
            shapes.emplace(shape);
            widest = std::max(widest, metrics.horizontalAdvance(QString::fromLatin1(text, length)));
        }
        // The heading's own size hint is the lower limit, so a column of short values still shows
        // its title.
        SgModelOutput->setColumnWidth(c, std::max(widest + margins, header->sectionSizeHint(c)));
    }
    columnsFitted_ = true;
}

// Searches from the last column back, so of columns sharing a name the last is found. Gives -1
// when there is none.
int TFmDisplayData::FindColumn(const QString& name) const {
    for (int k = table_->ColumnCount() - 1; k >= 0; --k) {
        if (table_->ColumnName(k) == name) return k;
    }
    return -1;
}

// Empty when xColumn_ lies outside the table's present columns.
QString TFmDisplayData::GetXSeries() const {
    return xColumn_ >= 0 && xColumn_ < table_->ColumnCount() ? table_->ColumnName(xColumn_) : QString();
}

void TFmDisplayData::FillListBox(QListWidget* list) const {
    FillSeriesList(list, *table_);
    if (list != LbxSeries && list->itemDelegate() == nullptr) list->setItemDelegate(new SeriesItemDelegate(list));
}

void TFmDisplayData::FilterSeries(const QString& text) {
    // For calls from code the search box takes the text too. Its textChanged signal then enters
    // this method again with equal text, so the recursion stops there.
    if (EdSeriesSearch->text() != text) EdSeriesSearch->setText(text);
    FilterSeriesList(LbxSeries, text);
}

// The choice is kept by table column, not by series number, so it stays with the column when other
// series come and go. Repeating a call changes nothing.
void TFmDisplayData::SetDrawnAsLines(int column, bool lines) {
    if (lines) {
        lineColumns_.insert(column);
    } else {
        lineColumns_.erase(column);
    }
}

void TFmDisplayData::ShowSeriesMenu(const QPoint& at) {
    QListWidgetItem* item = LbxSeries->itemAt(at);
    // A click beside the items opens no menu.
    if (item == nullptr) return;
    const int column = SeriesColumn(item);
    QMenu menu(this);
    QAction* line = menu.addAction(QStringLiteral("Draw as &Line"));
    line->setCheckable(true);
    line->setChecked(DrawnAsLines(column));
    // exec() returns the chosen action, or null when the menu is dismissed. A checkable action has
    // already been toggled by then, so isChecked() below is the new state.
    if (menu.exec(LbxSeries->viewport()->mapToGlobal(at)) == line) {
        SetDrawnAsLines(column, line->isChecked());
        UpdateChart();
    }
}

void TFmDisplayData::ClearSelection(QListWidget* list) { list->clearSelection(); }

// One column per 200 pixels, rounded, and at least one: 720 gives 3.6 and so 4, while 90 gives 0
// and is raised to 1. Halves go to the even number, so 500 gives 2.
int TFmDisplayData::ListColumnsFor(int width) {
    return std::max(1, static_cast<int>(std::nearbyint(width / 200.0)));
}

// The main list counts on the window's width less the button panel, 1000 - 280 = 720 for example;
// a list in another window counts on that window's full width.
void TFmDisplayData::FitListColumns(QListWidget* list) {
    FitSeriesColumns(list, list == LbxSeries ? this->width() - PnBottomRight->width() : list->window()->width());
}

// checkedId() is -1 when no button is checked; that counts as the first type.
ValueType TFmDisplayData::PlotAs() const { return static_cast<ValueType>(std::max(0, valueTypes_->checkedId())); }

// Checks the button without redrawing; the caller has to update the chart.
void TFmDisplayData::SetPlotAs(ValueType type) { valueTypes_->button(static_cast<int>(type))->setChecked(true); }

// The explicit update also refreshes the calibration panel, which the timer's redraw after a
// selection change does not do.
void TFmDisplayData::UpdateChartCommand() {
    UpdateChart();
    refreshMeParCalibrate();
}

void TFmDisplayData::refreshMeParCalibrate() { calibration_->refreshMeParCalibrate(); }

// Directly connected slots have finished when emit returns, so a file they chose is in place
// before PrepareShowing looks at the stale flag.
void TFmDisplayData::NewFile() {
    emit FromFileRequested();
    PrepareShowing();
    UpdateChartCommand();
}

void TFmDisplayData::DefineAxis(bool xAxis) {
    UpdateChart();
    xAxisSelected_ = xAxis;
    if (xAxis) {
        // Cancelling gives no value and leaves the column as it was.
        if (const auto column = seriesDialog_->ChooseX(*table_, xColumn_)) xColumn_ = *column;
        return;
    }
    std::vector<bool> selected;
    // One flag per list row, in list order; the answer is applied by the same positions.
    for (int i = 0; i < LbxSeries->count(); ++i) selected.push_back(LbxSeries->item(i)->isSelected());
    if (const auto chosen = seriesDialog_->ChooseY(*table_, selected)) {
        // Bounded by both lengths, so an answer shorter or longer than the list is harmless. The
        // changed selection triggers the redraw.
        for (int i = 0; i < LbxSeries->count() && i < static_cast<int>(chosen->size()); ++i) {
            LbxSeries->item(i)->setSelected((*chosen)[static_cast<std::size_t>(i)]);
        }
    }
}

void TFmDisplayData::ScaleAxis(bool xAxis) {
    // Set before the dialog opens, because its LogarithmicChosen signal arrives while it is open
    // and the handler reads this flag to find the axis.
    xAxisSelected_ = xAxis;
    const ChartAxis axis = xAxis ? ChartAxis::X : ChartAxis::Y;
    if (const auto scale = scaleDialog_->Choose(axis, CurrentAxis(axis))) {
        SetAxisScale(axis, scale->automatic, scale->minimum, scale->maximum, scale->increment);
    }
}

void TFmDisplayData::SetAxisScale(ChartAxis axis, bool automatic, double minimum, double maximum, double increment) {
    ChOutput->SetAxisScale(axis, automatic, minimum, maximum, increment);
}

void TFmDisplayData::SetAxisLogarithmic(ChartAxis axis, bool on) { ChOutput->SetAxisLogarithmic(axis, on); }

AxisState TFmDisplayData::Axis(ChartAxis axis) const { return ChOutput->Axis(axis); }

// An automatic X axis is fitted to its data first, so the dialog starts from the data's range and
// not from a zoomed one. A fixed X axis and the Y axis are reported as they stand.
AxisState TFmDisplayData::CurrentAxis(ChartAxis axis) {
    if (axis == ChartAxis::X) ChOutput->FitAutomaticAxes();
    return ChOutput->Axis(axis);
}

}  // namespace fex::ui
