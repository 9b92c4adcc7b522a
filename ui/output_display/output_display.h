#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "analysis/kept_runs.h"
#include "fileio/observation_file.h"
#include "ui/output_display/output_chart.h"
#include "ui/user_dialogs.h"

class QAction;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class QWidget;

namespace fex {
class DesktopSession;
}  // namespace fex

namespace fex::ui {

class FitTableModel;
class KeptRunsPanel;
class OutputTableModel;
class TCalibrationPanel;
class TDlgScale;
class TFmParamList;
class TFmSeries;

// How "Plot as" turns a column into plotted values.
enum class ValueType { Actual = 0, RelativeChange = 1, CumulativeChange = 2, DifferenceFromKept = 3 };

// The rows of an output file as a table or as a chart of up to ten series. The rows are
// always those of the file named by DataFileName(), never the model's arrays. The runs
// kept for comparison and the observations drawn are the session's.
class TFmDisplayData : public QDialog {
    Q_OBJECT

public:
    static constexpr int MaxYSeries = OutputChart::SeriesCount;

    // `picker` chooses the calibration slots' parameters.
    TFmDisplayData(DesktopSession& session, UserDialogs& dialogs, TFmParamList& picker, QWidget* parent = nullptr);
    ~TFmDisplayData() override;

    const std::string& DataFileName() const { return dataFileName_; }
    void SetDataFileName(const std::string& name) { dataFileName_ = name; }
    // Which axis the series and scale dialogs work on; set by the command that opens them.
    bool XAxisSelected() const { return xAxisSelected_; }
    void SetXAxisSelected(bool xAxis) { xAxisSelected_ = xAxis; }
    // Set by the main window before every opening: table mode, else chart mode.
    bool ShowsTable() const { return showTable_; }
    void SetShowTable(bool table) { showTable_ = table; }
    // The series of the last chart update; YSeriesNames()[0] is the first.
    int YSeriesCount() const { return ySeriesCount_; }
    const std::array<QString, MaxYSeries>& YSeriesNames() const { return ySeriesNames_; }
    // The table columns of those series.
    const std::array<int, MaxYSeries>& YSeriesColumns() const { return ySeriesColumns_; }
    // The file is read again at the next opening; only the window's close command clears it.
    bool DataStale() const { return dataStale_; }
    void SetDataStale(bool stale) { dataStale_ = stale; }
    // Set and read by the main window and the run controller only.
    bool AutoChart() const { return autoChart_; }
    void SetAutoChart(bool on) { autoChart_ = on; }

    // Opens the window maximised and modal, in the mode ShowsTable() asks for.
    int ShowModal();

    void LoadOutputFile();
    void UpdateChart();
    void refreshMeParCalibrate();

    // Column whose name is `name`, the last one when several share it; -1 for none.
    int FindColumn(const QString& name) const;
    QString GetXSeries() const;
    void SetXSeries(const QString& name) { xColumn_ = FindColumn(name); }
    int XColumn() const { return xColumn_; }
    void SetXColumn(int column) { xColumn_ = column; }

    // One item per column, sorted by name, each knowing its column (series_list.h).
    void FillListBox(QListWidget* list) const;
    // The series list shows only the series whose name, symbol or units hold `text`.
    void FilterSeries(const QString& text);
    // Series drawn as lines rather than points (the default), by column.
    void SetDrawnAsLines(int column, bool lines);
    bool DrawnAsLines(int column) const { return lineColumns_.count(column) > 0; }

    // "&Observations...": reads the chosen files and adds them to the observations shown;
    // a file that cannot be used is reported and none of the chosen files is added.
    void LoadObservations();
    bool AddObservationFiles(const QStringList& files);
    void ClearObservations();
    const std::vector<ObservationSet>& Observations() const;
    const FitTableModel& FitTable() const { return *fitTable_; }

    // "Keep this run": the loaded rows join the kept runs; false when ten are kept.
    bool KeepCurrentRun();
    void RemoveKeptRun(int index);
    const KeptRuns& Kept() const;
    // The kept run that "Difference from kept run" subtracts; -1 for none.
    int DifferenceRun() const;
    void SetDifferenceRun(int index);
    KeptRunsPanel& KeptPanel() { return *keptPanel_; }

    // The view before zooming and panning.
    void ResetView();
    // The read-out below the chart.
    QString CursorReadout() const;
    static void ClearSelection(QListWidget* list);
    // One column per 200 pixels of the space the series list has, at least one.
    void FitListColumns(QListWidget* list);
    static int ListColumnsFor(int width);

    void SetAxisScale(ChartAxis axis, bool automatic, double minimum = 0, double maximum = 0, double increment = 0);
    void SetAxisLogarithmic(ChartAxis axis, bool on);
    AxisState Axis(ChartAxis axis) const;
    // The axis's range as it shows it now, worked out from the data when it scales itself.
    AxisState CurrentAxis(ChartAxis axis);

    ValueType PlotAs() const;
    void SetPlotAs(ValueType type);

    OutputChart& Chart() { return *ChOutput; }
    const OutputTableModel& Table() const { return *table_; }
    TCalibrationPanel& Calibration() { return *calibration_; }
    QListWidget* SeriesList() const { return LbxSeries; }
    // The dialogs of the Chart menu's axis commands.
    TFmSeries& SeriesDialog() { return *seriesDialog_; }
    TDlgScale& ScaleDialog() { return *scaleDialog_; }

    // "&Print": asks first, then prints the chart in landscape on the default printer.
    void PrintChart();
    void SaveChartAs();
    void ExportTable();
    // The shown output file as CF-NetCDF, with the session's inputs where its runs made it.
    void ExportNetcdf();

signals:
    // The calibration panel's Run: the main window runs the model with the current
    // options, as its own Run button does, before this signal returns.
    void RunModelRequested();
    // "&New File": the main window's "From &File..." command, before this signal returns.
    void FromFileRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The series list's grid follows its viewport, which is laid out after the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildChartArea(TFmParamList& picker);
    void BuildMenus();
    void BuildBottomStrip();
    void PrepareShowing();
    void ApplyMode();
    void LayOutBottomRight();
    void NewFile();
    void CloseDisplay();
    void DefineAxis(bool xAxis);
    void ScaleAxis(bool xAxis);
    void UpdateChartCommand();
    // Draws series j (1-based) from `column` as "Plot as" says; false for an invalid series.
    bool DrawSeries(int j, int column, int xc);
    void DrawKeptRuns(int xc);
    void DrawObservations(int xc);
    void RefreshFitTable();
    // Each column of the table as wide as its heading and its widest value.
    void FitTableColumns();
    void ShowYUnits();
    void ShowCursor(double x, double y, bool inside);
    void ShowSeriesMenu(const QPoint& at);
    // The look (1 to 10) of `column`, none of `shown` losing theirs.
    int StyleFor(int column, const std::array<int, MaxYSeries>& shown, int shownCount);

    DesktopSession& session_;
    UserDialogs& dialogs_;
    OutputTableModel* table_;
    std::string dataFileName_;
    bool xAxisSelected_ = false;
    bool showTable_ = false;
    int ySeriesCount_ = 0;
    std::array<QString, MaxYSeries> ySeriesNames_;
    std::array<int, MaxYSeries> ySeriesColumns_{};
    // The column each of the ten looks belongs to for the session (-1: none yet), and when
    // it was last given, so that a look goes to a new column only when its own is not shown.
    std::array<int, MaxYSeries> styleColumns_;
    std::array<long, MaxYSeries> styleGiven_{};
    long stylesGiven_ = 0;
    QTimer* redraw_;
    bool dataStale_ = true;
    // Fitting the columns measures the cells' texts, which a long run makes costly: it waits
    // until the table is shown.
    bool columnsFitted_ = false;
    bool autoChart_ = false;
    int xColumn_ = 0;
    std::set<int> lineColumns_;
    FitTableModel* fitTable_;
    std::unique_ptr<TFmSeries> seriesDialog_;
    std::unique_ptr<TDlgScale> scaleDialog_;

    QMenu* MIWindow;
    QMenu* MIChartMenu;
    QAction* MINewFile;
    QAction* MIObservations;
    QAction* MIClearObservations;
    QAction* MIExportTable;
    QAction* MIExportNetcdf;
    QAction* MICloseDisplay;
    QAction* MIDefineX;
    QAction* MIScaleX;
    QAction* MIDefineY;
    QAction* MIScaleY;
    QAction* MIUpdateChart;
    QAction* MIPrintChart;
    QAction* MISaveChartAs;
    QAction* MIResetView;
    QAction* MILines;
    QAction* MIPoints;

    QTableView* SgModelOutput;
    QWidget* PnTop;
    OutputChart* ChOutput;
    TCalibrationPanel* calibration_;
    KeptRunsPanel* keptPanel_;
    QTableView* TvFit;
    QLabel* LbCursor;
    QLineEdit* EdSeriesSearch;
    QWidget* PnBottom;
    QWidget* PnBottomRight;
    QLabel* LbDirections;
    QListWidget* LbxSeries;
    QWidget* RgValueType;
    QButtonGroup* valueTypes_;
    QPushButton* BtnUpdateChart;
    QPushButton* BtnClearSeries;
    QPushButton* BtnCloseDisplay;
};

}  // namespace fex::ui
