#pragma once

#include <QColor>
#include <QString>
#include <QVector>
#include <qcustomplot.h>
#include <string>
#include <utility>
#include <vector>

namespace fex::ui {

enum class ChartAxis { X, Y };

// One axis's scale: automatic, or a fixed range with a label increment (0: chosen by the
// axis); linear or logarithmic.
struct AxisState {
    bool automatic = true;
    bool logarithmic = false;
    double minimum = 0;
    double maximum = 0;
    double increment = 0;
};

// The chart of the output display: ten point series in a fixed order and style, a bottom
// (X) axis labelled "#,##0.0" and a left (Y) axis labelled "####0.#####". Behind the series
// lie the kept runs' series, lighter; above them the observations, hollow, with error bars.
// The wheel zooms and a drag pans; ResetView() returns to the ranges last set.
class OutputChart : public QCustomPlot {
    Q_OBJECT

public:
    static constexpr int SeriesCount = 10;

    // `modelName` is the chart's title.
    explicit OutputChart(const std::string& modelName, QWidget* parent = nullptr);

    // Series 1 to 10.
    QCPGraph* Series(int j) const { return series_[j - 1]; }
    // The colour series j is drawn in now.
    QColor SeriesColour(int j) const;
    // Series j takes the look of style `style` (1 to 10): its markers, line, kept runs and
    // observations. A chosen series keeps its look when others come and go.
    void SetSeriesStyle(int j, int style);
    int SeriesStyle(int j) const { return style_[j - 1]; }
    // Series j as a line instead of points.
    void SetSeriesLines(int j, bool lines);

    // The observations of series j: hollow markers in its colour and, where `sd` holds a
    // number rather than NaN, an error bar of ± sd. `sd` is empty or one per value.
    void SetObservations(int j, const QString& name, const QVector<double>& keys, const QVector<double>& values,
                         const QVector<double>& sd);
    void ClearObservations();
    QCPGraph* ObservationSeries(int j) const { return observed_[j - 1]; }
    QCPErrorBars* ObservationErrors(int j) const { return errors_[j - 1]; }

    // A kept run's values for series j, drawn behind the series, lighter, as it is drawn.
    QCPGraph* AddKeptSeries(int j, const QString& name, QVector<QCPGraphData> points);
    void ClearKeptSeries();
    int KeptSeriesCount() const { return static_cast<int>(kept_.size()); }
    QCPGraph* KeptSeries(int i) const { return kept_[static_cast<std::size_t>(i)].first; }

    // The ranges of the last scaling, before any zooming and panning.
    void ResetView();

    // Empties and hides all ten series.
    void ClearSeries();
    // Shows series 1 to `count`, in this order in the legend.
    void ShowSeries(int count);
    // Series j takes the points; their keys need not be sorted.
    void SetSeriesData(int j, QVector<QCPGraphData> points);

    AxisState Axis(ChartAxis axis) const;
    // A fixed scale stops the axis scaling itself; an automatic X axis follows its data,
    // an automatic Y axis is fixed to the span of the plotted values taken from 0.
    void SetAxisScale(ChartAxis axis, bool automatic, double minimum, double maximum, double increment);
    void SetAxisLogarithmic(ChartAxis axis, bool on);
    // An automatic X axis takes the range of the points shown.
    void FitAutomaticAxes();
    // The range from the smaller of 0 and the smallest plotted Y value to the largest.
    void FitYFromZero();

    // The markers are drawn from cached pixmaps on screen; vector output (PDF, SVG,
    // printing) draws them as shapes.
    void UseVectorMarkers(bool on);

signals:
    // The mouse at (x, y) in the axes' units; `inside` when over the plot area.
    void CursorMoved(double x, double y, bool inside);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QCPAxis* AxisOf(ChartAxis axis) const { return axis == ChartAxis::X ? xAxis : yAxis; }
    AxisState& StateOf(ChartAxis axis) { return axis == ChartAxis::X ? x_ : y_; }
    void ApplyTicker(ChartAxis axis);
    void SetRangeChecked(ChartAxis axis, double lower, double upper);
    void RememberView();
    void BuildOverlays();
    void StyleKept(QCPGraph* graph, int j) const;
    void StyleObservations(int j);

    QCPGraph* series_[SeriesCount];
    int style_[SeriesCount];
    QCPScatterStyle shapes_[SeriesCount];
    QCPScatterStyle pixmaps_[SeriesCount];
    QCPScatterStyle keptShapes_[SeriesCount];
    QCPScatterStyle keptPixmaps_[SeriesCount];
    QCPGraph* observed_[SeriesCount];
    QCPGraph* observedWithSd_[SeriesCount];
    QCPErrorBars* errors_[SeriesCount];
    std::vector<std::pair<QCPGraph*, int>> kept_;
    bool vectorMarkers_ = false;
    QCPRange homeX_;
    QCPRange homeY_;
    AxisState x_;
    AxisState y_;
};

// The label formats of the two axes: "#,##0.0" and "####0.#####".
QString FormatBottomAxisLabel(double value);
QString FormatLeftAxisLabel(double value);

}  // namespace fex::ui
