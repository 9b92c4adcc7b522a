#include "ui/output_display/output_display.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <exception>

#include "ui/axis_scale_dialog.h"
#include "ui/series_dialog.h"
#include "ui/app_windows.h"
#include "ui/output_display/calibration_panel.h"
#include "ui/output_display/output_table_model.h"
#include "ui/error_report.h"

namespace fex::ui {
namespace {

constexpr int BottomRightWidth = 280;
constexpr int ColumnWidth = 65;

// A series that cannot be drawn: a missing column, a relative change from 0.
struct InvalidSeries {};

QStringList SortedNames(const OutputTableModel& table) {
    QStringList names;
    names.reserve(table.ColumnCount());
    for (int k = 0; k < table.ColumnCount(); ++k) names.push_back(table.ColumnName(k));
    std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int order = QString::compare(a, b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return names;
}

template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

}  // namespace

TFmDisplayData::TFmDisplayData(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), table_(new OutputTableModel(this)) {
    setObjectName(QStringLiteral("FmDisplayData"));
    setWindowTitle(QStringLiteral("Model Output Display"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(1000, 720);

    table_->DefineColumns();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SgModelOutput = Named(new QTableView(this), "SgModelOutput");
    SgModelOutput->setModel(table_);
    SgModelOutput->verticalHeader()->hide();
    SgModelOutput->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    SgModelOutput->verticalHeader()->setDefaultSectionSize(SgModelOutput->fontMetrics().height() + 6);
    SgModelOutput->horizontalHeader()->setDefaultSectionSize(ColumnWidth);
    SgModelOutput->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SgModelOutput->setWordWrap(false);
    layout->addWidget(SgModelOutput, 1);

    PnTop = Named(new QWidget(this), "PnTop");
    auto* top = new QGridLayout(PnTop);
    top->setContentsMargins(0, 0, 4, 4);
    ChOutput = new OutputChart(PnTop);
    calibration_ = new TCalibrationPanel(dialogs_, *this, PnTop);
    top->addWidget(ChOutput, 0, 0, 2, 1);
    top->setRowStretch(0, 1);
    top->addWidget(calibration_, 1, 1);
    top->setColumnStretch(0, 1);
    layout->addWidget(PnTop, 1);

    BuildBottomStrip();
    layout->addWidget(PnBottom, 0);
    BuildMenus();
    layout->setMenuBar(MIWindow->parentWidget());

    FillListBox(LbxSeries);
    ApplyMode();
}

TFmDisplayData::~TFmDisplayData() = default;

void TFmDisplayData::BuildMenus() {
    auto* bar = new QMenuBar(this);
    MIWindow = bar->addMenu(QStringLiteral("&Window"));
    MIWindow->setObjectName(QStringLiteral("MIWindow"));
    MINewFile = Named(MIWindow->addAction(QStringLiteral("&New File")), "MINewFile");
    MIExportTable = Named(MIWindow->addAction(QStringLiteral("&Export Table...")), "MIExportTable");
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

    connect(MINewFile, &QAction::triggered, this, &TFmDisplayData::NewFile);
    connect(MIExportTable, &QAction::triggered, this, &TFmDisplayData::ExportTable);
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
    LbxSeries = Named(new QListWidget(left), "LbxSeries");
    LbxSeries->setSelectionMode(QAbstractItemView::MultiSelection);
    LbxSeries->setFlow(QListView::TopToBottom);
    LbxSeries->setWrapping(true);
    LbxSeries->setResizeMode(QListView::Adjust);
    LbxSeries->setUniformItemSizes(true);
    leftLayout->addWidget(LbDirections);
    leftLayout->addWidget(LbxSeries, 1);
    strip->addWidget(left, 1);

    PnBottomRight = Named(new QWidget(PnBottom), "PnBottomRight");
    PnBottomRight->setFixedWidth(BottomRightWidth);
    strip->addWidget(PnBottomRight, 0);

    RgValueType = Named(new QGroupBox(QStringLiteral("Plot as"), PnBottomRight), "RgValueType");
    auto* types = new QVBoxLayout(RgValueType);
    valueTypes_ = new QButtonGroup(this);
    const char* captions[] = {"&Actual Values (y)", "&Relative Change (y/y0)", "Cu&mmulative Change (y-y0)"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(captions[i]), RgValueType);
        types->addWidget(button);
        valueTypes_->addButton(button, i);
    }
    valueTypes_->button(0)->setChecked(true);

    BtnUpdateChart = Named(new QPushButton(QStringLiteral("&Update Chart"), PnBottomRight), "BtnUpdateChart");
    BtnUpdateChart->setDefault(true);
    BtnClearSeries = Named(new QPushButton(QStringLiteral("Clear &Selection"), PnBottomRight), "BtnClearSeries");
    BtnCloseDisplay = Named(new QPushButton(QStringLiteral("Close &Display"), PnBottomRight), "BtnCloseDisplay");
    for (QPushButton* button : {BtnUpdateChart, BtnClearSeries, BtnCloseDisplay}) button->setAutoDefault(false);
    BtnUpdateChart->setDefault(true);

    connect(BtnUpdateChart, &QPushButton::clicked, this, &TFmDisplayData::UpdateChartCommand);
    connect(BtnClearSeries, &QPushButton::clicked, this, [this] { ClearSelection(LbxSeries); });
    connect(BtnCloseDisplay, &QPushButton::clicked, this, &TFmDisplayData::CloseDisplay);
}

int TFmDisplayData::ShowModal() {
    setWindowState(windowState() | Qt::WindowMaximized);
    return exec();
}

void TFmDisplayData::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous()) PrepareShowing();
}

void TFmDisplayData::PrepareShowing() {
    if (dataStale_) LoadOutputFile();
    FitListColumns(LbxSeries);
    ApplyMode();
}

void TFmDisplayData::ApplyMode() {
    const bool chart = !showTable_;
    SgModelOutput->setVisible(!chart);
    PnTop->setVisible(chart);
    MIChartMenu->menuAction()->setVisible(chart);
    MIChartMenu->menuAction()->setEnabled(chart);
    for (QWidget* w : {static_cast<QWidget*>(LbxSeries), static_cast<QWidget*>(LbDirections), RgValueType}) {
        w->setVisible(chart);
        w->setEnabled(chart);
    }
    BtnUpdateChart->setEnabled(chart);
    BtnUpdateChart->setVisible(chart);
    BtnClearSeries->setVisible(chart);
    const int h = height();
    PnBottom->setFixedHeight(chart ? h / 3 : std::max(30, h / 20));
    LayOutBottomRight();
}

void TFmDisplayData::LayOutBottomRight() {
    const int w = PnBottomRight->width();
    const int h = PnBottom->height();
    const auto centre = [w](QPushButton* button, int top, int band) {
        const QSize size = button->sizeHint().expandedTo(QSize(120, 0));
        button->setGeometry((w - size.width()) / 2, top + (band - size.height()) / 2, size.width(), size.height());
    };
    RgValueType->setGeometry(4, 2, w - 8, h / 2 - 2);
    if (showTable_) {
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
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BtnCloseDisplay->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFmDisplayData::CloseDisplay() {
    dataStale_ = false;
    close();
}

void TFmDisplayData::LoadOutputFile() {
    table_->ClearRows();
    dataStale_ = true;
    setWindowTitle(QStringLiteral("Model Output - File: ") + QString::fromStdString(dataFileName_));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::string failure = table_->LoadFile(dataFileName_);
    QApplication::restoreOverrideCursor();
    if (!failure.empty()) ShowErrorMessage(dialogs_, this, failure);
}

int TFmDisplayData::FindColumn(const QString& name) const {
    for (int k = table_->ColumnCount() - 1; k >= 0; --k) {
        if (table_->ColumnName(k) == name) return k;
    }
    return -1;
}

void TFmDisplayData::FillListBox(QListWidget* list) const {
    list->clear();
    list->addItems(SortedNames(*table_));
}

void TFmDisplayData::ClearSelection(QListWidget* list) { list->clearSelection(); }

int TFmDisplayData::ListColumnsFor(int width) {
    return std::max(1, static_cast<int>(std::nearbyint(width / 200.0)));
}

void TFmDisplayData::FitListColumns(QListWidget* list) {
    const int width = list == LbxSeries ? this->width() - PnBottomRight->width() : list->window()->width();
    const int columns = ListColumnsFor(width);
    list->setProperty("columns", columns);
    const int itemHeight = list->fontMetrics().height() + 2;
    list->setGridSize(QSize(std::max(20, (list->viewport()->width() - 2) / columns), itemHeight));
}

ValueType TFmDisplayData::PlotAs() const { return static_cast<ValueType>(std::max(0, valueTypes_->checkedId())); }

void TFmDisplayData::SetPlotAs(ValueType type) { valueTypes_->button(static_cast<int>(type))->setChecked(true); }

void TFmDisplayData::UpdateChart() {
    ySeriesCount_ = 0;
    for (int i = 0; i < LbxSeries->count(); ++i) {
        if (!LbxSeries->item(i)->isSelected()) continue;
        if (ySeriesCount_ == MaxYSeries) {
            dialogs_.Message(this, MessageKind::Error, QStringLiteral("Cannot display series. Maximum is 10 series."),
                             Buttons::Ok);
            continue;
        }
        ySeriesNames_[static_cast<std::size_t>(ySeriesCount_++)] = LbxSeries->item(i)->text();
    }
    ChOutput->ClearSeries();
    const int xc = FindColumn(XSeriesName_);
    ChOutput->xAxis->setLabel(xc >= 0 ? table_->ColumnName(xc) : QString());

    const ValueType type = PlotAs();
    const int rows = table_->DataRowCount();
    try {
        ChOutput->ShowSeries(ySeriesCount_);
        for (int j = 1; j <= ySeriesCount_; ++j) {
            const int c = FindColumn(ySeriesNames_[static_cast<std::size_t>(j - 1)]);
            QVector<QCPGraphData> points;
            points.reserve(rows);
            const auto keep = [&] { ChOutput->SetSeriesData(j, std::move(points)); };
            if ((c < 0 || xc < 0) && rows > 0) {
                keep();
                throw InvalidSeries{};
            }
            const double y0 = rows > 0 ? table_->Value(0, c) : 0.0;
            for (int r = 0; r < rows; ++r) {
                const double y = table_->Value(r, c);
                double plotted = y;
                if (type == ValueType::RelativeChange) {
                    plotted = y0 == 0 ? NAN : y / y0;
                } else if (type == ValueType::CumulativeChange) {
                    plotted = y - y0;
                }
                if (!std::isfinite(plotted)) {
                    keep();
                    throw InvalidSeries{};
                }
                points.push_back(QCPGraphData(table_->Value(r, xc), plotted));
            }
            keep();
            if (c >= 0) ChOutput->Series(j)->setName(table_->ColumnName(c));
        }
    } catch (const InvalidSeries&) {
        dialogs_.Message(this, MessageKind::Information, QStringLiteral("Cannot update chart. Invalid series."),
                         Buttons::Ok);
    }
    ChOutput->SetAxisScale(ChartAxis::Y, true, 0, 0, 0);
    ChOutput->SetAxisScale(ChartAxis::X, true, 0, 0, ChOutput->Axis(ChartAxis::X).increment);
}

void TFmDisplayData::UpdateChartCommand() {
    UpdateChart();
    refreshMeParCalibrate();
}

void TFmDisplayData::refreshMeParCalibrate() { calibration_->refreshMeParCalibrate(); }

void TFmDisplayData::NewFile() {
    emit FromFileRequested();
    PrepareShowing();
    UpdateChartCommand();
}

void TFmDisplayData::DefineAxis(bool xAxis) {
    UpdateChart();
    xAxisSelected_ = xAxis;
    if (TFmSeries* dialog = Windows().FmSeries) dialog->exec();
}

void TFmDisplayData::ScaleAxis(bool xAxis) {
    xAxisSelected_ = xAxis;
    if (TDlgScale* dialog = Windows().DlgScale) dialog->exec();
}

void TFmDisplayData::SetAxisScale(ChartAxis axis, bool automatic, double minimum, double maximum, double increment) {
    ChOutput->SetAxisScale(axis, automatic, minimum, maximum, increment);
}

void TFmDisplayData::SetAxisLogarithmic(ChartAxis axis, bool on) { ChOutput->SetAxisLogarithmic(axis, on); }

AxisState TFmDisplayData::Axis(ChartAxis axis) const { return ChOutput->Axis(axis); }

AxisState TFmDisplayData::CurrentAxis(ChartAxis axis) {
    if (axis == ChartAxis::X) ChOutput->FitAutomaticAxes();
    return ChOutput->Axis(axis);
}

}  // namespace fex::ui
