#pragma once

#include <QString>
#include <QWidget>

class QCustomPlot;

namespace fex {
struct ObservationSet;
}

namespace fex::ui {

// One page of the study results window: a chart of a study's results, perhaps with a
// table beside it. The window saves the chart and exports its numbers the same way for
// every page.
class ResultView : public QWidget {
public:
    using QWidget::QWidget;

    // The chart "Save Chart As..." writes: the one the page shows now.
    virtual QCustomPlot* Chart() const = 0;
    // The numbers drawn in that chart, as CSV text with a header line.
    virtual QString NumbersCsv() const = 0;
    // Observations to draw over the simulated series; nullptr clears them. Pages without
    // such series ignore them. The set outlives the page or is replaced before it goes.
    virtual void SetObservations(const ObservationSet* observations) { (void)observations; }
};

}  // namespace fex::ui
