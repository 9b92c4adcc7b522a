/*
 * Drives the output display and reads the results back from its chart, fit table and kept runs. A
 * test writes an output file by stepping the session model's state values, has the display load
 * it, selects series in the list and updates the chart. Observations are small CSV texts written
 * to the same temporary folder. Answers and expected messages are queued in the scripted dialogs
 * before the action that raises them, and leftovers fail the test at the end. Chart series count
 * from 1, while column lists, fit rows and kept runs count from 0.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "desktop/desktop_session.h"
#include "model/stypes.h"
#include "tests/ui/output_display/output_test_files.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui/output_display/fit_table_model.h"
#include "ui/output_display/kept_runs_panel.h"
#include "ui/output_display/output_display.h"
#include "ui/parameter_picker.h"
#include "ui/output_display/output_table_model.h"
#include "ui/output_display/series_list.h"

// The display as scientists compare with it: observations and their fit, kept runs, and
// the means of looking closely at a chart.
namespace fex::ui {
namespace {

using test::ScriptedDialogs;
using test::WriteOutput;

// The model's variable arrays are used from index 1, which leaves 0 free to mean that no state has
// the symbol. SetUp asserts on that before a test can write through the index.
int StateIndex(const ModelData& model, const std::string& symbol) {
    for (int i = 1; i <= model.ModelDef.NumStates; ++i) {
        if (model.StateVars[i].Symbol == symbol) return i;
    }
    return 0;
}

// Members are destroyed in reverse order of declaration, so the order here matters: the session
// goes last, and the display and the picker go before the dialogs they were built with. A new
// member that refers to another belongs below it.
class ComparisonTest : public ::testing::Test {
protected:
    // Made first, it outlives the windows.
    DesktopSession session;

protected:
    void SetUp() override {
        session.Start();
        ASSERT_TRUE(dir_.isValid());
        cf_ = StateIndex(session.sim.model, "Cf");
        wr_ = StateIndex(session.sim.model, "Wr");
        ASSERT_GT(cf_, 0);
        ASSERT_GT(wr_, 0);
        display_ = std::make_unique<TFmDisplayData>(session, dialogs_, picker_);
        display_->resize(1200, 800);
    }

    // The display goes first, so the check for leftovers covers its destruction too. An answer or
    // message that was queued but not asked for fails the test here.
    void TearDown() override {
        display_.reset();
        dialogs_.ExpectAllUsed();
    }

    QString PathOf(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

    // Days 0..4: foliar C runs through `cf`, root-zone water is 100 + 10 r.
    std::string RunFile(const char* name, const std::vector<double>& cf) {
        const std::string file = PathOf(name).toStdString();
        // The callback runs once per row: it sets the model's states, which the row is written
        // from, and returns the row's time. Row 2 of {1, 2, 3, 4, 5} has time 2, Cf 3 and Wr 120.
        WriteOutput(session.sim, file, static_cast<int>(cf.size()), [&](int r) {
            session.sim.model.StateVars[cf_].Value = cf[static_cast<std::size_t>(r)];
            session.sim.model.StateVars[wr_].Value = 100.0 + 10 * r;
            return static_cast<double>(r);
        });
        return file;
    }

    void Load(const std::string& file) {
        display_->SetDataFileName(file);
        display_->LoadOutputFile();
    }

    // Rows are matched by table column and not by text, as names can be shared. The display
    // numbers its series in list order, so the order of the indices passed in does not decide
    // which becomes series 1.
    void Select(const std::vector<int>& states) {
        QListWidget* list = display_->SeriesList();
        list->clearSelection();
        for (int i = 0; i < list->count(); ++i) {
            for (const int s : states) {
                if (SeriesColumn(list->item(i)) == test::StateColumn(session.sim.model, s)) list->item(i)->setSelected(true);
            }
        }
    }

    // QCPGraph keeps its points sorted by key, so the values come in order of X and not in the
    // order they were added.
    static QVector<double> Values(const QCPGraph* graph) {
        QVector<double> values;
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it) values.push_back(it->value);
        return values;
    }

    QString WriteText(const char* name, const char* text) {
        const QString file = PathOf(name);
        test::WriteAll(file, QString::fromLatin1(text));
        return file;
    }

    QTemporaryDir dir_;
    ScriptedDialogs dialogs_;
    TFmParamList picker_{session, dialogs_};
    std::unique_ptr<TFmDisplayData> display_;
    int cf_ = 0;
    int wr_ = 0;
};

TEST_F(ComparisonTest, ObservationsAreDrawnWithTheirSeriesAndFittedInTheTable) {
    Load(RunFile("run.out", {1, 2, 3, 4, 5}));
    Select({cf_, wr_});
    // Cf at days 1 and 3 (simulated 2 and 4), one missing; Wr with a standard deviation
    // on one of its two rows; a second file adds a Cf value at day 4 (simulated 5).
    const QString first = WriteText("obs.csv",
                                    "time,Cf,Wr,Wr_sd\n"
                                    "1,3,NA,\n"
                                    "2,NA,125,4\n"
                                    "3,5,131,\n");
    const QString second = WriteText("more.csv", "time,Cf\n4,4\n");
    // The menu action opens its file dialog while trigger() runs, so the answer is queued first.
    // The second file goes in by the direct call and adds to the first instead of replacing it.
    dialogs_.AnswerOpenFile(first);
    display_->findChild<QAction*>(QStringLiteral("MIObservations"))->trigger();
    ASSERT_TRUE(display_->AddObservationFiles({second}));
    display_->UpdateChart();
    ASSERT_EQ(2u, display_->Observations().size());

    OutputChart& chart = display_->Chart();
    // List order decides which of the two is series 1, so Cf's place is looked up. With just two
    // series, 3 minus one number is the other: 3 - 1 = 2 and 3 - 2 = 1.
    const int jCf = display_->YSeriesColumns()[0] == test::StateColumn(session.sim.model, cf_) ? 1 : 2;
    const int jWr = 3 - jCf;
    QCPGraph* cf = chart.ObservationSeries(jCf);
    ASSERT_TRUE(cf->visible());
    // Days 1 and 3 of the first file give 3 and 5, the second file gives 4 on day 4, and the NA on
    // day 2 leaves no point.
    EXPECT_EQ(QVector<double>({3, 5, 4}), Values(cf));
    // Hollow markers in the series' colour.
    EXPECT_EQ(chart.Series(jCf)->pen().color(), cf->scatterStyle().pen().color());
    EXPECT_NE(chart.Series(jCf)->pen().color(), cf->scatterStyle().brush().color());
    EXPECT_FALSE(chart.ObservationErrors(jCf)->visible()) << "Cf has no standard deviations";
    EXPECT_EQ(QVector<double>({125, 131}), Values(chart.ObservationSeries(jWr)));
    EXPECT_TRUE(chart.ObservationErrors(jWr)->visible());
    EXPECT_EQ(1, chart.ObservationErrors(jWr)->dataCount()) << "one error bar: one row gives a sd";

    // Cf: sim 2, 4, 5 against obs 3, 5, 4 -> bias (-1 -1 +1)/3, RMSE 1.
    // Wr: sim 120, 130 against obs 125, 131 -> bias -3.
    const FitTableModel& fit = display_->FitTable();
    ASSERT_EQ(2, fit.rowCount());
    EXPECT_TRUE(display_->findChild<QTableView*>(QStringLiteral("TvFit"))->isVisibleTo(display_.get()));
    for (int r = 0; r < 2; ++r) {
        const FitTableModel::Row& row = fit.Rows()[static_cast<std::size_t>(r)];
        const bool isCf = row.series.contains(QStringLiteral("(Cf)"));
        EXPECT_EQ(isCf ? 3u : 2u, row.fit.statistics.n);
        // Bias is the mean of simulated minus observed. For Wr that is ((120 - 125) + (130 - 131))
        // / 2 = -3, so a negative bias means the run lies below the observations.
        EXPECT_DOUBLE_EQ(isCf ? -1.0 / 3 : -3.0, *row.fit.statistics.bias);
        if (isCf) {
            EXPECT_DOUBLE_EQ(1.0, *row.fit.statistics.rmse);
        }
        EXPECT_EQ(isCf ? "3" : "2", fit.data(fit.index(r, 1)).toString().toStdString());
    }

    // Relative change has no observations to show; clearing them empties the table.
    display_->SetPlotAs(ValueType::RelativeChange);
    display_->UpdateChart();
    EXPECT_FALSE(chart.ObservationSeries(jCf)->visible());
    display_->SetPlotAs(ValueType::Actual);
    // No UpdateChart follows, so the table and the markers have to be right without it. The type
    // is back to actual values first, because relative change hides the markers in any case.
    display_->ClearObservations();
    EXPECT_EQ(0, fit.rowCount());
    EXPECT_FALSE(chart.ObservationSeries(jCf)->visible());
}

// A difference from a kept run has nothing to fit to observations: the table gives the
// current run's fit and says so, never under the difference's name.
TEST_F(ComparisonTest, InDifferenceModeTheFitTableGivesTheCurrentRunsFitUnderItsName) {
    // A kept run of 9s separates the two possible fits. Fitted to the differences, day 1 would
    // give (2 - 9) - 3 = -10 and day 3 (4 - 9) - 5 = -10, so the bias would be -10 and not -1.
    Load(RunFile("kept.out", {9, 9, 9, 9, 9}));
    Select({cf_});
    display_->KeepCurrentRun();
    Load(RunFile("run.out", {1, 2, 3, 4, 5}));
    dialogs_.AnswerOpenFile(WriteText("obs.csv", "time,Cf\n1,3\n3,5\n"));
    display_->findChild<QAction*>(QStringLiteral("MIObservations"))->trigger();
    display_->SetDifferenceRun(0);
    const FitTableModel& fit = display_->FitTable();
    for (const ValueType type : {ValueType::Actual, ValueType::DifferenceFromKept}) {
        display_->SetPlotAs(type);
        display_->UpdateChart();
        ASSERT_EQ(1, fit.rowCount());
        const FitTableModel::Row& row = fit.Rows()[0];
        const bool difference = type == ValueType::DifferenceFromKept;
        EXPECT_EQ(difference, row.series.endsWith(QStringLiteral(", current run"))) << row.series.toStdString();
        EXPECT_FALSE(row.series.contains(QStringLiteral("kept"))) << row.series.toStdString();
        // Cf: current 2, 4 against 3, 5.
        EXPECT_DOUBLE_EQ(-1.0, *row.fit.statistics.bias);
    }
}

// Root-zone water runs 100..140; the bars of 125 +- 40 and 20 +- 30 reach past it on
// both sides, and the automatic range holds them whole.
TEST_F(ComparisonTest, TheYRangeHoldsTheObservationsErrorBars) {
    Load(RunFile("run.out", {1, 2, 3, 4, 5}));
    Select({wr_});
    dialogs_.AnswerOpenFile(WriteText("obs.csv", "time,Wr,Wr_sd\n2,125,40\n3,20,30\n"));
    display_->findChild<QAction*>(QStringLiteral("MIObservations"))->trigger();
    display_->UpdateChart();
    ASSERT_TRUE(display_->Chart().ObservationErrors(1)->visible());
    const AxisState y = display_->Axis(ChartAxis::Y);
    // 20 - 30 = -10 is below the run and below the usual start at zero, and 125 + 40 = 165 is
    // above the run's top of 140. The points alone would have given 0 to 140.
    EXPECT_EQ(-10, y.minimum);
    EXPECT_EQ(165, y.maximum);
}

TEST_F(ComparisonTest, ABadObservationFileIsNamedByLineAndColumnAndNothingIsLoaded) {
    Load(RunFile("run.out", {1, 2, 3}));
    Select({cf_});
    const QString good = WriteText("good.csv", "time,Cf\n1,2\n");
    const QString badNumber = WriteText("bad.csv", "time,Cf\n1,2\n2,two\n");
    const QString unknown = WriteText("unknown.csv", "time,Cf,Nonsense\n1,2,3\n");
    dialogs_.ExpectMessageStartingWith(MessageKind::Error, badNumber + ", line 3, column 2 (Cf)");
    EXPECT_FALSE(display_->AddObservationFiles({good, badNumber}));
    dialogs_.ExpectAllUsed();
    EXPECT_TRUE(display_->Observations().empty()) << "a bad file among several loads none of them";

    dialogs_.ExpectMessageStartingWith(MessageKind::Error, unknown + ", line 1, column 3 (Nonsense)");
    EXPECT_FALSE(display_->AddObservationFiles({unknown}));
    dialogs_.ExpectAllUsed();
    EXPECT_TRUE(display_->Observations().empty());

    // The same file read again replaces itself.
    EXPECT_TRUE(display_->AddObservationFiles({good}));
    EXPECT_TRUE(display_->AddObservationFiles({good}));
    EXPECT_EQ(1u, display_->Observations().size());
}

TEST_F(ComparisonTest, KeptRunsSurviveANewRunAndAReloadAndGiveDifferences) {
    const std::string file = RunFile("run.out", {1, 2, 3, 4, 5});
    Load(file);
    Select({cf_});
    display_->findChild<QPushButton*>(QStringLiteral("BtnKeepRun"))->click();
    ASSERT_EQ(1u, display_->Kept().Count());
    EXPECT_EQ(0, display_->KeptPanel().List()->currentRow());
    EXPECT_TRUE(display_->KeptPanel().List()->item(0)->text().startsWith(QStringLiteral("1: run.out, ")));

    // A new run writes the same file; the display reads it again.
    RunFile("run.out", {10, 20, 30, 40, 50});
    Load(file);
    display_->UpdateChart();
    OutputChart& chart = display_->Chart();
    EXPECT_EQ(QVector<double>({10, 20, 30, 40, 50}), Values(chart.Series(1)));
    ASSERT_EQ(1, chart.KeptSeriesCount());
    EXPECT_EQ(QVector<double>({1, 2, 3, 4, 5}), Values(chart.KeptSeries(0)));
    // Behind the series, in a lighter shade of its colour, with its own legend entry.
    const QColor own = chart.Series(1)->pen().color();
    const QColor kept = chart.KeptSeries(0)->pen().color();
    EXPECT_GT(kept.lightness(), own.lightness());
    EXPECT_EQ(own.hue(), kept.hue());
    EXPECT_LT(chart.KeptSeries(0)->layer()->index(), chart.Series(1)->layer()->index());
    EXPECT_EQ(chart.Series(1)->name() + ", kept 1", chart.KeptSeries(0)->name());
    EXPECT_EQ(2, chart.legend->itemCount());

    // Keep the second run as well (a file of its own), then plot differences from the first.
    const std::string other = RunFile("other.out", {2, 2, 2, 2, 2});
    // The other file is written but not yet loaded, so this keeps the run of 10 to 50 that is
    // still in the display.
    display_->KeepCurrentRun();
    Load(other);
    ASSERT_EQ(2u, display_->Kept().Count());
    display_->SetDifferenceRun(0);
    display_->SetPlotAs(ValueType::DifferenceFromKept);
    display_->UpdateChart();
    EXPECT_EQ(QVector<double>({1, 0, -1, -2, -3}), Values(chart.Series(1)));
    EXPECT_EQ(0, chart.KeptSeriesCount()) << "a difference draws no kept runs";
    display_->SetDifferenceRun(1);  // the chosen run takes effect at once
    EXPECT_EQ(QVector<double>({-8, -18, -28, -38, -48}), Values(chart.Series(1)));

    // The button removes the second run, the one being subtracted, and the difference moves to the
    // run that is left: the values are those against the first run again, from 2 - 1 = 1 to 2 - 5
    // = -3.
    display_->findChild<QPushButton*>(QStringLiteral("BtnRemoveKept"))->click();
    ASSERT_EQ(1u, display_->Kept().Count());
    EXPECT_EQ(QVector<double>({1, 0, -1, -2, -3}), Values(chart.Series(1)));
    // With no kept run left there is nothing to subtract: the chart shows the values again.
    display_->RemoveKeptRun(0);
    EXPECT_EQ(ValueType::Actual, display_->PlotAs());
    EXPECT_EQ(QVector<double>({2, 2, 2, 2, 2}), Values(chart.Series(1)));
    // Asked for a difference without a kept run, the display says what is missing.
    display_->SetPlotAs(ValueType::DifferenceFromKept);
    // The type itself is accepted with no run kept; the message comes from the update, which then
    // leaves the series hidden.
    dialogs_.ExpectMessageStartingWith(MessageKind::Information, QStringLiteral("Keep a run first"));
    display_->UpdateChart();
    EXPECT_FALSE(chart.Series(1)->visible());
}

TEST_F(ComparisonTest, TenRunsAreKeptAtMost) {
    Load(RunFile("run.out", {1, 2}));
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(display_->KeepCurrentRun());
    EXPECT_FALSE(display_->findChild<QPushButton*>(QStringLiteral("BtnKeepRun"))->isEnabled());
    dialogs_.ExpectMessageStartingWith(MessageKind::Information, QStringLiteral("Ten runs are kept already."));
    // The button is disabled by now, but the method can still be called, so it refuses by itself
    // with a message and a false result.
    EXPECT_FALSE(display_->KeepCurrentRun());
    EXPECT_EQ(10u, display_->Kept().Count());
}

TEST_F(ComparisonTest, TheSearchFiltersByNameSymbolOrUnitsAndKeepsTheSelection) {
    Load(RunFile("run.out", {1, 2}));
    QListWidget* list = display_->SeriesList();
    Select({cf_});
    // Collects the symbols of the rows the filter leaves visible. Rows are hidden and not removed,
    // which is why the selection can outlast a search.
    const auto shown = [list] {
        QStringList names;
        for (int i = 0; i < list->count(); ++i) {
            if (!list->item(i)->isHidden()) names << list->item(i)->data(SeriesSymbolRole).toString();
        }
        return names;
    };
    auto* search = display_->findChild<QLineEdit*>(QStringLiteral("EdSeriesSearch"));
    // Mixed case in the search text must not matter. This text matches by name, the next by symbol
    // and the last by units.
    search->setText(QStringLiteral("root-ZONE"));
    EXPECT_TRUE(shown().contains(QStringLiteral("Wr")));
    EXPECT_FALSE(shown().contains(QStringLiteral("Cf")));
    search->setText(QStringLiteral("NepT"));
    EXPECT_TRUE(shown().contains(QStringLiteral("NepT")));
    search->setText(QStringLiteral("mm H2O"));
    EXPECT_TRUE(shown().contains(QStringLiteral("Wr")));
    for (const QString& symbol : shown()) EXPECT_FALSE(symbol.isEmpty());
    // The hidden, selected foliar C is still plotted.
    display_->UpdateChart();
    EXPECT_EQ(1, display_->YSeriesCount());
    search->clear();
    EXPECT_EQ(list->count(), shown().size());
    // The full name, the symbol and the units as the tooltip.
    for (int i = 0; i < list->count(); ++i) {
        if (SeriesColumn(list->item(i)) != test::StateColumn(session.sim.model, cf_)) continue;
        EXPECT_EQ(QStringLiteral("C: foliar\nSymbol: Cf\nUnits: g C m-2 ground"), list->item(i)->toolTip());
    }
}

TEST_F(ComparisonTest, UnitsOnTheYAxisLinesPerSeriesZoomPanResetAndTheCursorReadout) {
    Load(RunFile("run.out", {1, 2, 3, 4, 5}));
    OutputChart& chart = display_->Chart();
    Select({cf_});
    display_->UpdateChart();
    EXPECT_EQ(QStringLiteral("g C m-2 ground"), chart.yAxis->label());
    Select({cf_, wr_});
    display_->UpdateChart();
    EXPECT_EQ(QString(), chart.yAxis->label()) << "the two series have different units";

    // Points by default; a series chosen as a line is drawn as one.
    EXPECT_EQ(QCPGraph::lsNone, chart.Series(1)->lineStyle());
    // The setting goes by table column. Entry 1 of the 0-based column list is series 2 of the
    // chart, and the other series keeps its points.
    display_->SetDrawnAsLines(display_->YSeriesColumns()[1], true);
    display_->UpdateChart();
    EXPECT_EQ(QCPGraph::lsNone, chart.Series(1)->lineStyle());
    EXPECT_EQ(QCPGraph::lsLine, chart.Series(2)->lineStyle());
    EXPECT_EQ(QCPScatterStyle::ssNone, chart.Series(2)->scatterStyle().shape());

    // Showing a stale display reads the file again, so the flag is cleared to keep the chart as it
    // was just drawn.
    display_->SetDataStale(false);
    display_->show();
    // The layout needs a pass of the event loop and a replot before the plot area has its final
    // rectangle, from which the mouse positions are taken.
    QApplication::processEvents();
    chart.replot();
    const QCPRange x = chart.xAxis->range();
    const QCPRange y = chart.yAxis->range();
    const QPointF centre = chart.axisRect()->rect().center();
    QWheelEvent wheel(centre, chart.mapToGlobal(centre), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&chart, &wheel);
    EXPECT_LT(chart.xAxis->range().size(), x.size()) << "the wheel zooms in";
    const QCPRange zoomed = chart.xAxis->range();

    // sendEvent delivers at once, so press, move and release reach the chart in this order. The
    // move names no button of its own but has the left one held, as Qt reports a drag.
    QMouseEvent press(QEvent::MouseButtonPress, centre, chart.mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&chart, &press);
    const QPointF moved = centre + QPointF(60, 0);
    QMouseEvent drag(QEvent::MouseMove, moved, chart.mapToGlobal(moved), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&chart, &drag);
    QMouseEvent release(QEvent::MouseButtonRelease, moved, chart.mapToGlobal(moved), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&chart, &release);
    // Dragged 60 pixels to the right, the view shows earlier times.
    EXPECT_LT(chart.xAxis->range().lower, zoomed.lower - 1e-9) << "the drag pans";
    EXPECT_NEAR(zoomed.size(), chart.xAxis->range().size(), 1e-9);
    // The read-out names the X series and gives the value under the cursor.
    EXPECT_TRUE(display_->CursorReadout().startsWith(QStringLiteral("Time: "))) << display_->CursorReadout().toStdString();
    // Worked out from the axis as it stands after the zoom and the drag, to six significant
    // digits, so it has to be checked before the reset moves the axis.
    EXPECT_TRUE(display_->CursorReadout().contains(
        QStringLiteral("Value: ") + QString::number(chart.yAxis->pixelToCoord(moved.y()), 'g', 6)));

    display_->findChild<QAction*>(QStringLiteral("MIResetView"))->trigger();
    EXPECT_EQ(x, chart.xAxis->range());
    EXPECT_EQ(y, chart.yAxis->range());
    display_->hide();
}

}  // namespace
}  // namespace fex::ui
