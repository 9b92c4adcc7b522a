#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <string>

#include "ui/output_display/output_chart.h"
#include "ui/user_dialogs.h"

class QAction;
class QButtonGroup;
class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

namespace fex::ui {

class OutputTableModel;
class TCalibrationPanel;

// How "Plot as" turns a column into plotted values.
enum class ValueType { Actual = 0, RelativeChange = 1, CumulativeChange = 2 };

// The rows of an output file as a table or as a chart of up to ten series. The rows are
// always those of the file named by DataFileName(), never the model's arrays.
class TFmDisplayData : public QDialog {
    Q_OBJECT

public:
    static constexpr int MaxYSeries = OutputChart::SeriesCount;

    explicit TFmDisplayData(UserDialogs& dialogs, QWidget* parent = nullptr);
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
    QString GetXSeries() const { return XSeriesName_; }
    void SetXSeries(const QString& name) { XSeriesName_ = name; }

    // The column names, sorted as the series lists keep them.
    void FillListBox(QListWidget* list) const;
    static void ClearSelection(QListWidget* list);
    // One column per 200 pixels of the space the list has, at least one.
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

    // "&Print": asks first, then prints the chart in landscape on the default printer.
    void PrintChart();
    void SaveChartAs();
    void ExportTable();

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

private:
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

    UserDialogs& dialogs_;
    OutputTableModel* table_;
    std::string dataFileName_;
    bool xAxisSelected_ = false;
    bool showTable_ = false;
    int ySeriesCount_ = 0;
    std::array<QString, MaxYSeries> ySeriesNames_;
    bool dataStale_ = true;
    bool autoChart_ = false;
    QString XSeriesName_ = QStringLiteral("Time");

    QMenu* MIWindow;
    QMenu* MIChartMenu;
    QAction* MINewFile;
    QAction* MIExportTable;
    QAction* MICloseDisplay;
    QAction* MIDefineX;
    QAction* MIScaleX;
    QAction* MIDefineY;
    QAction* MIScaleY;
    QAction* MIUpdateChart;
    QAction* MIPrintChart;
    QAction* MISaveChartAs;

    QTableView* SgModelOutput;
    QWidget* PnTop;
    OutputChart* ChOutput;
    TCalibrationPanel* calibration_;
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
