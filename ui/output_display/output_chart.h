#pragma once

#include <QString>
#include <QVector>
#include <qcustomplot.h>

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
// (X) axis labelled "#,##0.0" and a left (Y) axis labelled "####0.#####".
class OutputChart : public QCustomPlot {
    Q_OBJECT

public:
    static constexpr int SeriesCount = 10;

    explicit OutputChart(QWidget* parent = nullptr);

    // Series 1 to 10.
    QCPGraph* Series(int j) const { return series_[j - 1]; }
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

private:
    QCPAxis* AxisOf(ChartAxis axis) const { return axis == ChartAxis::X ? xAxis : yAxis; }
    AxisState& StateOf(ChartAxis axis) { return axis == ChartAxis::X ? x_ : y_; }
    void ApplyTicker(ChartAxis axis);
    void SetRangeChecked(ChartAxis axis, double lower, double upper);

    QCPGraph* series_[SeriesCount];
    QCPScatterStyle shapes_[SeriesCount];
    QCPScatterStyle pixmaps_[SeriesCount];
    AxisState x_;
    AxisState y_;
};

// The label formats of the two axes: "#,##0.0" and "####0.#####".
QString FormatBottomAxisLabel(double value);
QString FormatLeftAxisLabel(double value);

}  // namespace fex::ui
