/*
 * Checks the output display on its own: reading output files, the table, the series list, the
 * chart with its axes, and the export, print and save commands. A test writes a file by setting
 * model variables row by row, loads it, picks series and updates the chart, then compares table
 * cells or graph points with numbers that follow from the rows written. The window is made on
 * first use, so a test can change the model before it. Messages are queued in the scripted dialogs
 * ahead of the call that raises them.
 */
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <netcdf.h>
#include <memory>
#include <tuple>
#include <vector>

#include "desktop/desktop_session.h"
#include "equations/model_definitions.h"
#include "fileio/csv_text.h"
#include "fileio/file_digest.h"
#include "fileio/output_table.h"
#include "fileio/io_errors.h"
#include "model/stypes.h"
#include "tests/ui/output_display/output_test_files.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/main_window/main_window.h"
#include "ui/output_display/output_display.h"
#include "ui/parameter_picker.h"
#include "ui/output_display/output_table_model.h"
#include "ui/output_display/series_list.h"

namespace fex::ui {
namespace {

using test::ProcessColumn;
using test::ScriptedDialogs;
using test::StateColumn;
using test::WriteOutput;

const QString MaxSeriesMessage = QStringLiteral("Cannot display series. Maximum is 10 series.");
const QString InvalidSeriesMessage = QStringLiteral("Cannot update chart. Invalid series.");

// Declaration order is the reverse of destruction order: the display and the picker go before the
// dialogs, and the session goes last. TearDown drops the display earlier still, so leftovers in
// the script are counted after it is gone.
class DisplayTest : public ::testing::Test {
protected:
    // Made first, it outlives the windows.
    DesktopSession session;

protected:
    void SetUp() override {
        session.Start();
        ASSERT_TRUE(dir_.isValid());
    }

    void TearDown() override {
        display_.reset();
        dialogs_.ExpectAllUsed();
    }

    // Made at the first call and not in SetUp, so that a test can rename variables first, as
    // FindColumnTakesTheLastColumnOfAName does. A test that does not call it, such as the one for
    // axis label patterns, leaves the pointer null, which reset() in TearDown accepts.
    TFmDisplayData& Display() {
        if (!display_) {
            display_ = std::make_unique<TFmDisplayData>(session, dialogs_, picker_);
            display_->resize(1000, 720);
        }
        return *display_;
    }

    std::string PathOf(const char* name) const { return dir_.filePath(QString::fromLatin1(name)).toStdString(); }

    // A file of `rows` rows in which state 1 runs through `values` and state 2 falls.
    std::string SeriesFile(const std::vector<double>& values) {
        // Each call writes the same path, so a later call replaces the file under a display that
        // has already read it. For {5, 6, 7} the rows have times 0, 1, 2, state 1 at 5, 6, 7 and
        // state 2 at 100, 99, 98.
        const std::string file = PathOf("series.out");
        WriteOutput(session.sim, file, static_cast<int>(values.size()), [&](int r) {
            session.sim.model.StateVars[1].Value = values[static_cast<std::size_t>(r)];
            session.sim.model.StateVars[2].Value = 100.0 - r;
            return static_cast<double>(r);
        });
        return file;
    }

    void Load(const std::string& file) {
        Display().SetDataFileName(file);
        Display().LoadOutputFile();
    }

    // Takes the first row of each name, so two series of the same name cannot both be chosen this
    // way. A failed ASSERT leaves just this helper, and the test goes on with what is selected so
    // far.
    void SelectOnly(const QStringList& names) {
        QListWidget* list = Display().SeriesList();
        list->clearSelection();
        for (const QString& name : names) {
            const auto found = list->findItems(name, Qt::MatchExactly);
            ASSERT_FALSE(found.isEmpty()) << name.toStdString();
            found.first()->setSelected(true);
        }
    }

    // Series j counts from 1. The points come sorted by X, which is row order as long as X is the
    // rising time.
    QVector<double> Values(int j) {
        QVector<double> values;
        for (auto it = Display().Chart().Series(j)->data()->constBegin();
             it != Display().Chart().Series(j)->data()->constEnd(); ++it) {
            values.push_back(it->value);
        }
        return values;
    }

    QTemporaryDir dir_;
    ScriptedDialogs dialogs_;
    TFmParamList picker_{session, dialogs_};
    std::unique_ptr<TFmDisplayData> display_;
};

TEST_F(DisplayTest, LoadsEveryRowIntoTheModelsColumnsWithSixDigitValues) {
    const std::string file = PathOf("run.out");
    // A driver, a state and a process get values of their own, so a shifted column would show. Row
    // r has time r + 0.5, so a row's number cannot be taken for its time.
    WriteOutput(session.sim, file, 3, [this](int r) {
        session.sim.model.DriverVars[1].Value = 10.0 * r;
        session.sim.model.StateVars[1].Value = 1.23456789 * (r + 1);
        session.sim.model.ProcessVars[session.sim.model.ModelDef.NumStates + 1].Value = -0.000123456789;
        return static_cast<double>(r) + 0.5;
    });
    // The headings come from the model, not from the file's header lines.
    session.sim.model.StateVars[1].Name = "Renamed after writing";
    // Changed after the file was written: a load that went through the model's variables would
    // overwrite the 77 with a value from the file.
    session.sim.model.StateVars[1].Value = 77.0;
    Load(file);

    const OutputTableModel& table = Display().Table();
    EXPECT_EQ(229, table.ColumnCount());
    EXPECT_EQ(3, table.DataRowCount());
    // The view has one row more than the data, as row 0 holds the units. The cell at view row 1 is
    // therefore data row 0 for Value().
    EXPECT_EQ(4, table.rowCount());
    EXPECT_EQ("Model Output - File: " + file, Display().windowTitle().toStdString());
    EXPECT_EQ(77.0, session.sim.model.StateVars[1].Value) << "loading must leave the model's values alone";

    EXPECT_EQ("0\nTime", table.headerData(0, Qt::Horizontal).toString().toStdString());
    // The heading gives the symbol under the name, as the series list does.
    const int state = StateColumn(session.sim.model, 1);
    EXPECT_EQ(QString::number(state) + "\nRenamed after writing\n" + table.ColumnSymbol(state),
              table.headerData(state, Qt::Horizontal).toString());
    EXPECT_FALSE(table.ColumnSymbol(state).isEmpty());
    const int lastColumn = table.ColumnCount() - 1;
    EXPECT_EQ(QString::fromStdString(session.sim.model.ProcessVars[session.sim.model.ModelDef.NumProcesses].Name), table.ColumnName(lastColumn));
    EXPECT_EQ("days", table.data(table.index(0, 0)).toString().toStdString());
    EXPECT_EQ(QString::fromStdString(session.sim.model.DriverVars[1].Units), table.data(table.index(0, 1)).toString());

    EXPECT_EQ("0.5", table.data(table.index(1, 0)).toString().toStdString());
    EXPECT_EQ("20", table.data(table.index(3, 1)).toString().toStdString());
    // Six significant digits without trailing zeros: 1.23456789 shows as 1.23457, and three times
    // that, 3.70370367, as 3.7037.
    EXPECT_EQ("1.23457", table.data(table.index(1, StateColumn(session.sim.model, 1))).toString().toStdString());
    EXPECT_EQ("3.7037", table.data(table.index(3, StateColumn(session.sim.model, 1))).toString().toStdString());
    EXPECT_EQ("-0.000123457", table.data(table.index(2, ProcessColumn(session.sim.model, session.sim.model.ModelDef.NumStates + 1))).toString().toStdString());
    // The stored number is the one the shown text reads as, so a chart plots what the table shows.
    EXPECT_EQ(1.23457, table.Value(0, StateColumn(session.sim.model, 1)));
    EXPECT_EQ(-0.000123457, table.Value(1, ProcessColumn(session.sim.model, session.sim.model.ModelDef.NumStates + 1)));
}

TEST_F(DisplayTest, HeadersOnlyFileGivesNoRowsAndAnEmptyChartWithoutMessage) {
    const std::string file = PathOf("empty.out");
    WriteOutput(session.sim, file, 0, [](int) { return 0.0; });
    Load(file);
    EXPECT_EQ(0, Display().Table().DataRowCount());
    EXPECT_EQ(1, Display().Table().rowCount());

    const QString name = QString::fromStdString(session.sim.model.StateVars[1].Name);
    SelectOnly({name});
    // Relative change divides by the first row's value, and here there is no first row. That has
    // to give an empty series and no message, unlike a first value of zero, which is reported as
    // invalid.
    Display().SetPlotAs(ValueType::RelativeChange);
    Display().UpdateChart();
    EXPECT_TRUE(dialogs_.Messages().empty());
    EXPECT_EQ(1, Display().YSeriesCount());
    EXPECT_TRUE(Display().Chart().Series(1)->visible());
    EXPECT_TRUE(Display().Chart().Series(1)->data()->isEmpty());
}

TEST_F(DisplayTest, AppendedRunsFollowOneAnotherInTheTable) {
    const std::string file = PathOf("appended.out");
    WriteOutput(session.sim, file, 2, [this](int r) {
        session.sim.model.StateVars[1].Value = 1 + r;
        return static_cast<double>(r);
    });
    // The last argument, true, adds to the file. The second run starts again at time 1, so that
    // time occurs twice and both rows must be kept.
    WriteOutput(session.sim, file, 3, [this](int r) {
        session.sim.model.StateVars[1].Value = 10 + r;
        return static_cast<double>(r + 1);
    }, true);
    Load(file);
    const OutputTableModel& table = Display().Table();
    ASSERT_EQ(5, table.DataRowCount());
    const double times[] = {0, 1, 1, 2, 3};
    const double values[] = {1, 2, 10, 11, 12};
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(times[r], table.Value(r, 0)) << "row " << r;
        EXPECT_EQ(values[r], table.Value(r, StateColumn(session.sim.model, 1))) << "row " << r;
    }

    // Relative change takes y0 from the first row of the first run.
    SelectOnly({QString::fromStdString(session.sim.model.StateVars[1].Name)});
    Display().SetPlotAs(ValueType::RelativeChange);
    Display().UpdateChart();
    EXPECT_EQ(5, Display().Chart().Series(1)->data()->size());
    // 12 / 1 = 12. Taking y0 from the second run's first row would give 12 / 10 = 1.2.
    EXPECT_DOUBLE_EQ(12.0, Display().Chart().Series(1)->data()->at(4)->value);
}

TEST_F(DisplayTest, ABadRowEndsTheLoadOnceKeepingTheWholeRowsBeforeIt) {
    // The fault sits at the start of the third row, or in the middle of it.
    for (const int badField : {0, 100}) {
        SCOPED_TRACE(badField);
        const std::string file = PathOf("bad.out");
        WriteOutput(session.sim, file, 4, [this](int r) {
            session.sim.model.StateVars[1].Value = 1 + r;
            return static_cast<double>(r);
        });
        QString text = test::ReadAll(QString::fromStdString(file));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        // Two heading lines come before the data, so lines[4] is the third data row. A field is 25
        // characters wide plus a separator, so field 100 starts at 26 * 100 = 2600, and padding
        // "abc" to 25 keeps the fields after it in place.
        lines[4].replace(26 * badField, 25, QStringLiteral("%1").arg(QStringLiteral("abc"), 25));
        test::WriteAll(QString::fromStdString(file), lines.join(QStringLiteral("\r\n")));

        dialogs_.ExpectMessage(MessageKind::Error, QString::fromLatin1(MsgInvalidNumericInput) +
                                                       QStringLiteral("\nOutput file ") + QString::fromStdString(file) +
                                                       QStringLiteral(", row 3 (line 5)"));
        Load(file);
        dialogs_.ExpectAllUsed();
        // The rows up to the fault stay. Row 3 is dropped whole even when the 100 fields before
        // the bad one read well, and row 4 is not taken although it is good.
        ASSERT_EQ(2, Display().Table().DataRowCount());
        EXPECT_EQ(2.0, Display().Table().Value(1, StateColumn(session.sim.model, 1)));
        EXPECT_TRUE(Display().DataStale());
    }
    // The file was closed: the next load reads a good file from its start.
    Load(SeriesFile({5, 6, 7}));
    EXPECT_EQ(3, Display().Table().DataRowCount());
}

TEST_F(DisplayTest, AMissingFileLeavesAnEmptyTableAndSaysSo) {
    // Two rows are loaded first, so the empty table below is the work of the failed load and not
    // just the starting state.
    Load(SeriesFile({1, 2}));
    dialogs_.ExpectMessage(MessageKind::Error, QString::fromLatin1(MsgFileNotFound));
    Load(PathOf("nowhere.out"));
    EXPECT_EQ(0, Display().Table().DataRowCount());
}

TEST_F(DisplayTest, TheFileIsReadAgainOnOpeningUnlessLastClosedByTheWindow) {
    const std::string file = SeriesFile({1, 2, 3});
    Display().SetDataFileName(file);
    EXPECT_TRUE(Display().DataStale());
    Display().show();
    EXPECT_EQ(3, Display().Table().DataRowCount());
    EXPECT_TRUE(Display().DataStale()) << "a load leaves the data stale";

    // The button clears the stale flag, which a load leaves set. That is why the next show() keeps
    // the three rows although the file has five by then.
    Display().findChild<QPushButton*>(QStringLiteral("BtnCloseDisplay"))->click();
    EXPECT_FALSE(Display().isVisible());
    EXPECT_FALSE(Display().DataStale());

    SeriesFile({1, 2, 3, 4, 5});
    Display().show();
    EXPECT_EQ(3, Display().Table().DataRowCount()) << "closed by the window: not read again";
    Display().hide();

    Display().SetDataStale(true);
    Display().show();
    EXPECT_EQ(5, Display().Table().DataRowCount());
    Display().hide();
}

TEST_F(DisplayTest, NewFileTakesTheMainWindowsChoiceReadsItAndUpdatesTheChart) {
    Load(SeriesFile({1, 2}));
    SelectOnly({QString::fromStdString(session.sim.model.StateVars[1].Name)});
    const std::string other = PathOf("other.out");
    WriteOutput(session.sim, other, 4, [this](int r) {
        session.sim.model.StateVars[1].Value = 10.0 * (r + 1);
        return static_cast<double>(r);
    });
    // Plays the main window's part. The slot runs inside the signal, so the new name and the stale
    // flag are in place when the display goes on to read. The selection made before carries over
    // to the new file.
    QObject::connect(&Display(), &TFmDisplayData::FromFileRequested, [&] {
        Display().SetDataFileName(other);
        Display().SetDataStale(true);
    });
    Display().findChild<QAction*>(QStringLiteral("MINewFile"))->trigger();
    EXPECT_EQ(4, Display().Table().DataRowCount());
    EXPECT_EQ("Model Output - File: " + other, Display().windowTitle().toStdString());
    EXPECT_EQ(QVector<double>({10, 20, 30, 40}), Values(1));
}

// No heading and no value is cut: each column is as wide as the view itself finds its
// heading and its cells need, the narrow time column included.
TEST_F(DisplayTest, TableColumnsFitTheirHeadingsAndValues) {
    const std::string file = PathOf("run.out");
    WriteOutput(session.sim, file, 3, [this](int r) {
        session.sim.model.StateVars[1].Value = -0.000123456789 * (r + 1);
        session.sim.model.StateVars[2].Value = 123456789.0 * (r + 1);
        return static_cast<double>(r);
    });
    Load(file);
    Display().SetShowTable(true);
    Display().show();
    auto* table = Display().findChild<QTableView*>(QStringLiteral("SgModelOutput"));
    ASSERT_NE(table, nullptr);
    const QFontMetrics metrics(table->font());
    for (int c = 0; c < Display().Table().ColumnCount(); ++c) {
        SCOPED_TRACE(Display().Table().ColumnName(c).toStdString());
        EXPECT_GE(table->columnWidth(c), table->horizontalHeader()->sectionSizeHint(c));
        // QTableView makes sizeHintForColumn protected while QAbstractItemView has it public,
        // hence the cast.
        EXPECT_GE(table->columnWidth(c), static_cast<QAbstractItemView*>(table)->sizeHintForColumn(c));
        for (int r = 0; r < 3; ++r) {
            // Strictly greater, since a cell needs some margin around the bare text.
            EXPECT_GT(table->columnWidth(c), metrics.horizontalAdvance(Display().Table().CellText(r, c)));
        }
    }
    Display().hide();
}

// A click on a series draws it, with no Update Chart; a series keeps its colour when
// one earlier in the list joins it or one before it leaves.
TEST_F(DisplayTest, ChoosingASeriesDrawsItAtOnceInAColourItKeeps) {
    Load(SeriesFile({1, 2, 3}));
    Display().SetShowTable(false);
    Display().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Display()));
    QListWidget* list = Display().SeriesList();
    OutputChart& chart = Display().Chart();
    // The row is scrolled into view first, as a click at a position outside the viewport would not
    // reach it. A click toggles the row, so the same helper adds a series and takes it away.
    const auto click = [&](int row) {
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    };
    // A series' number in the chart changes as others come and go, so its colour is looked up
    // through its table column. A row that is not plotted gives an invalid colour.
    const auto colourOf = [&](int row) -> QColor {
        for (int k = 0; k < Display().YSeriesCount(); ++k) {
            if (Display().YSeriesColumns()[static_cast<std::size_t>(k)] == SeriesColumn(list->item(row))) {
                return chart.Series(k + 1)->pen().color();
            }
        }
        return {};
    };
    // Row 20 comes first and row 5 second. Row 5 is earlier in the list, so it becomes series 1
    // and moves row 20 to series 2, and a colour tied to the number would change there.
    click(20);
    // The chart need not be redrawn within the click itself, hence the wait of up to two seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Display().YSeriesCount() == 1; }, 2000));
    EXPECT_TRUE(chart.Series(1)->visible());
    EXPECT_EQ(3, chart.Series(1)->data()->size());
    const QColor first = colourOf(20);
    ASSERT_TRUE(first.isValid());

    click(5);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Display().YSeriesCount() == 2; }, 2000));
    EXPECT_EQ(colourOf(20), first) << "a series joining earlier in the list takes another colour";
    const QColor second = colourOf(5);
    EXPECT_NE(second, first);

    click(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Display().YSeriesCount() == 1; }, 2000));
    EXPECT_EQ(colourOf(5), second);
    click(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Display().YSeriesCount() == 2; }, 2000));
    EXPECT_EQ(colourOf(20), first) << "for the whole session";
    EXPECT_EQ(colourOf(5), second);
    Display().hide();
}

// Shown as a table first, then as a chart, the series list's columns fill its width, not
// the width it had while hidden.
TEST_F(DisplayTest, TheSeriesListFillsItsWidthAfterTheTableWasShown) {
    Load(SeriesFile({1, 2}));
    Display().SetShowTable(true);
    Display().show();
    Display().hide();
    Display().SetShowTable(false);
    Display().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Display()));
    QListWidget* list = Display().SeriesList();
    const int columns = list->property("columns").toInt();
    ASSERT_GT(columns, 1);
    // Cells are whole pixels wide, so up to a pixel per column may be left over, with two more
    // allowed. For example, 3 columns in 1000 pixels give cells of 333: 999 is at least 1000 - 3 -
    // 2 = 995.
    const auto filled = [&] { return list->gridSize().width() * columns >= list->viewport()->width() - columns - 2; };
    EXPECT_TRUE(QTest::qWaitFor(filled, 1000))
        << list->gridSize().width() << " x " << columns << " in " << list->viewport()->width();
    Display().hide();
}

TEST_F(DisplayTest, TableAndChartModesShowTheirOwnControlsAndProportions) {
    Display().SetDataFileName(SeriesFile({1, 2}));
    auto* table = Display().findChild<QTableView*>(QStringLiteral("SgModelOutput"));
    auto* top = Display().findChild<QWidget*>(QStringLiteral("PnTop"));
    auto* bottom = Display().findChild<QWidget*>(QStringLiteral("PnBottom"));
    auto* chartMenu = Display().findChild<QMenu*>(QStringLiteral("MIChart"));
    auto* update = Display().findChild<QPushButton*>(QStringLiteral("BtnUpdateChart"));
    auto* calibration = Display().findChild<QWidget*>(QStringLiteral("PnCalibrate"));
    ASSERT_TRUE(table && top && bottom && chartMenu && update && calibration);

    Display().SetShowTable(true);
    Display().show();
    EXPECT_TRUE(table->isVisible());
    EXPECT_FALSE(top->isVisible());
    EXPECT_FALSE(calibration->isVisible());
    EXPECT_FALSE(chartMenu->menuAction()->isVisible());
    EXPECT_FALSE(chartMenu->menuAction()->isEnabled());
    EXPECT_FALSE(Display().SeriesList()->isVisible());
    EXPECT_FALSE(update->isEnabled());
    // With the 720 pixels set in Display(), 720 / 20 = 36; the floor of 30 takes over below 600.
    // In chart mode the same panel takes a third, 240.
    EXPECT_EQ(std::max(30, Display().height() / 20), bottom->height());
    Display().hide();

    Display().SetShowTable(false);
    Display().show();
    EXPECT_FALSE(table->isVisible());
    EXPECT_TRUE(top->isVisible());
    EXPECT_TRUE(calibration->isVisible());
    EXPECT_TRUE(chartMenu->menuAction()->isVisible());
    EXPECT_TRUE(Display().SeriesList()->isVisible());
    EXPECT_TRUE(update->isEnabled());
    EXPECT_EQ(Display().height() / 3, bottom->height());
    Display().hide();
}

TEST_F(DisplayTest, TwelveSelectedSeriesDrawTheFirstTenInListOrderWithTheirStyles) {
    Load(SeriesFile({1, 2, 3}));
    QListWidget* list = Display().SeriesList();
    ASSERT_EQ(229, list->count());
    for (int i = 1; i < list->count(); ++i) {
        EXPECT_LE(QString::compare(list->item(i - 1)->text(), list->item(i)->text(), Qt::CaseInsensitive), 0)
            << "list not sorted at " << i;
    }
    for (int i = 0; i < 12; ++i) list->item(i * 7)->setSelected(true);

    // One message for each series past the tenth, so rows 70 and 77 give two.
    dialogs_.ExpectMessage(MessageKind::Error, MaxSeriesMessage);
    dialogs_.ExpectMessage(MessageKind::Error, MaxSeriesMessage);
    Display().UpdateChart();
    dialogs_.ExpectAllUsed();
    ASSERT_EQ(10, Display().YSeriesCount());

    OutputChart& chart = Display().Chart();
    // As cached pixmaps the markers report the shape ssPixmap, so they are switched to vector
    // drawing for as long as shape and colours are read.
    chart.UseVectorMarkers(true);
    std::vector<std::tuple<int, QRgb, QRgb>> looks;
    for (int j = 1; j <= 10; ++j) {
        SCOPED_TRACE(j);
        const QString name = list->item((j - 1) * 7)->text();
        EXPECT_EQ(name, Display().YSeriesNames()[static_cast<std::size_t>(j - 1)]);
        // The legend gives the symbol beside the name.
        const QString symbol = list->item((j - 1) * 7)->data(SeriesSymbolRole).toString();
        EXPECT_EQ(name.trimmed() + " (" + symbol + ")", chart.Series(j)->name());
        EXPECT_TRUE(chart.Series(j)->visible());
        EXPECT_EQ(3, chart.Series(j)->data()->size());
        const QCPScatterStyle style = chart.Series(j)->scatterStyle();
        EXPECT_NE(QCPScatterStyle::ssNone, style.shape());
        looks.emplace_back(style.shape(), style.brush().color().rgb(), style.pen().color().rgb());
    }
    // A reader tells the ten series apart by their markers alone.
    std::sort(looks.begin(), looks.end());
    EXPECT_EQ(std::adjacent_find(looks.begin(), looks.end()), looks.end()) << "two series share a marker";
    chart.UseVectorMarkers(false);
    EXPECT_EQ(QCPScatterStyle::ssPixmap, chart.Series(1)->scatterStyle().shape());
    EXPECT_EQ(10, chart.legend->itemCount());

    // Fewer series next time hide the rest.
    SelectOnly({list->item(0)->text()});
    Display().UpdateChart();
    EXPECT_TRUE(chart.Series(1)->visible());
    EXPECT_FALSE(chart.Series(2)->visible());
    EXPECT_EQ(1, chart.legend->itemCount());
}

TEST_F(DisplayTest, PlotAsActualRelativeAndCumulativeChange) {
    Load(SeriesFile({4, 6, 2}));
    SelectOnly({QString::fromStdString(session.sim.model.StateVars[1].Name)});
    struct Case {
        ValueType type;
        QVector<double> expected;
    };
    // With y0 = 4, relative change is y / y0, so 6 / 4 = 1.5 and 2 / 4 = 0.5. Cumulative change is
    // y - y0, so 6 - 4 = 2 and 2 - 4 = -2.
    const Case cases[] = {
        {ValueType::Actual, {4, 6, 2}},
        {ValueType::RelativeChange, {1, 1.5, 0.5}},
        {ValueType::CumulativeChange, {0, 2, -2}},
    };
    for (const Case& c : cases) {
        Display().SetPlotAs(c.type);
        Display().UpdateChart();
        EXPECT_EQ(c.expected, Values(1)) << static_cast<int>(c.type);
    }
}

TEST_F(DisplayTest, RelativeChangeFromZeroIsAnInvalidSeriesAndTheAxesAreStillReset) {
    Load(SeriesFile({0, 1, 2}));
    SelectOnly({QString::fromStdString(session.sim.model.StateVars[1].Name)});
    // Fixed scales are set first so that the reset shows: X must be automatic again and Y must
    // start at 0 even though the update ends in a message.
    Display().SetAxisScale(ChartAxis::X, false, 50, 60, 0);
    Display().SetAxisScale(ChartAxis::Y, false, 10, 20, 0);
    Display().SetPlotAs(ValueType::RelativeChange);
    dialogs_.ExpectMessage(MessageKind::Information, InvalidSeriesMessage);
    Display().UpdateChart();
    dialogs_.ExpectAllUsed();
    EXPECT_TRUE(Display().Chart().Series(1)->data()->isEmpty());
    EXPECT_TRUE(Display().Axis(ChartAxis::X).automatic);
    EXPECT_EQ(0, Display().Axis(ChartAxis::Y).minimum);

    // The same column is fine as actual values and as cumulative change.
    for (const ValueType type : {ValueType::Actual, ValueType::CumulativeChange}) {
        // State 1 starts at 0, so subtracting y0 changes nothing and both types give the same
        // points.
        Display().SetPlotAs(type);
        Display().UpdateChart();
        EXPECT_EQ(QVector<double>({0, 1, 2}), Values(1));
        EXPECT_EQ(0, Display().Axis(ChartAxis::X).minimum);
        EXPECT_EQ(2, Display().Axis(ChartAxis::X).maximum);
    }
}

TEST_F(DisplayTest, AStateAsXSeriesOrdersThePointsByItAndTitlesTheAxis) {
    Load(SeriesFile({1, 2, 3, 4}));
    const QString falling = QString::fromStdString(session.sim.model.StateVars[2].Name);
    SelectOnly({QString::fromStdString(session.sim.model.StateVars[1].Name)});
    // State 1 rises from 1 to 4 while state 2 falls from 100 to 97, so ordering by state 2 turns
    // the rows round: the last row, 97 and 4, comes first.
    Display().SetXSeries(falling);
    Display().UpdateChart();
    EXPECT_EQ(falling, Display().Chart().xAxis->label());
    QVector<double> keys;
    for (auto it = Display().Chart().Series(1)->data()->constBegin();
         it != Display().Chart().Series(1)->data()->constEnd(); ++it) {
        keys.push_back(it->key);
    }
    EXPECT_EQ(QVector<double>({97, 98, 99, 100}), keys);
    EXPECT_EQ(QVector<double>({4, 3, 2, 1}), Values(1));
}

TEST_F(DisplayTest, AfterAnUpdateTheYAxisReachesFromZeroOrToTheLargestNegativeValue) {
    struct Case {
        std::vector<double> values;
        double minimum;
        double maximum;
    };
    // Three rules in turn: a series above zero starts at 0 and not at its lowest value 5, one
    // below zero ends at its highest value -5 and not at 0, and one on both sides reaches from
    // lowest to highest.
    const Case cases[] = {{{5, 8, 6}, 0, 8}, {{-8, -5, -6}, -8, -5}, {{-2, 3}, -2, 3}};
    for (const Case& c : cases) {
        Load(SeriesFile(c.values));
        SelectOnly({QString::fromStdString(session.sim.model.StateVars[1].Name)});
        Display().UpdateChart();
        const AxisState y = Display().Axis(ChartAxis::Y);
        EXPECT_EQ(c.minimum, y.minimum) << c.values[0];
        EXPECT_EQ(c.maximum, y.maximum) << c.values[0];
        EXPECT_FALSE(y.automatic);
    }
}

TEST_F(DisplayTest, EveryPlottedPointIsDrawnWholeEvenOnTheEdgeOfThePlotArea) {
    // The red pixels of series 1's marker around each point. The range reaches exactly from
    // 0 (or the lowest value) to the highest value, so the edges carry points.
    const auto markerPixels = [&](const std::vector<double>& values) {
        Load(SeriesFile(values));
        SelectOnly({QString::fromStdString(session.sim.model.StateVars[1].Name)});
        Display().UpdateChart();
        OutputChart& chart = Display().Chart();
        // Drawn at the widget's own size, so the axes' pixel positions also hold in the image.
        const QImage image = chart.toPixmap(chart.width(), chart.height()).toImage();
        std::vector<int> counts;
        for (std::size_t r = 0; r < values.size(); ++r) {
            const int x = static_cast<int>(std::lround(chart.xAxis->coordToPixel(static_cast<double>(r))));
            const int y = static_cast<int>(std::lround(chart.yAxis->coordToPixel(values[r])));
            int red = 0;
            // An 11 by 11 square around the point. valid() skips the part that falls outside the
            // image.
            for (int py = y - 5; py <= y + 5; ++py) {
                for (int px = x - 5; px <= x + 5; ++px) red += image.valid(px, py) && image.pixel(px, py) == qRgb(255, 0, 0);
            }
            counts.push_back(red);
        }
        return counts;
    };
    Display().SetDataStale(false);
    Display().show();
    QApplication::processEvents();
    // A point well inside the area gives the whole marker's count.
    const int whole = markerPixels({1, 9, 3, 2})[2];
    // Without a floor, a chart that drew no red at all would give 0 everywhere and the comparisons
    // below would still hold.
    ASSERT_GE(whole, 9);
    // A constant series (all its points on the top edge), a peak, a series at zero and one
    // below it.
    const std::vector<double> cases[] = {{5, 5, 5, 5}, {1, 9, 3, 2}, {0, 0, 0}, {-8, -5, -6}};
    for (const std::vector<double>& values : cases) {
        SCOPED_TRACE(values[1]);
        // The first and last points also lie on the left and right edges, so every point of these
        // series must keep its full count.
        EXPECT_EQ(std::vector<int>(values.size(), whole), markerPixels(values));
    }
    Display().hide();
}

TEST_F(DisplayTest, EachOfTwoSeriesOfTheSameNamePlotsItsOwnColumn) {
    // The C and N entries of three pairs share their name once cut to the model's length.
    const std::pair<const char*, const char*> pairs[] = {
        {"lambdaCHWs", "lambdaNHWs"}, {"DlambdaCHW", "DlambdaNHW"}, {"DlambdaCSW", "DlambdaNSW"}};
    // A symbol may belong to a driver or to a process, so both arrays are searched. The C entry
    // gets 10 and 11 and the N entry 1 and 2, which tells their columns apart.
    const auto setBySymbol = [this](const std::string& symbol, double value) {
        for (int i = 1; i <= session.sim.model.ModelDef.NumDrivers; ++i) {
            if (session.sim.model.DriverVars[i].Symbol == symbol) session.sim.model.DriverVars[i].Value = value;
        }
        for (int i = 1; i <= session.sim.model.ModelDef.NumProcesses; ++i) {
            if (session.sim.model.ProcessVars[i].Symbol == symbol) session.sim.model.ProcessVars[i].Value = value;
        }
    };
    const std::string file = PathOf("pairs.out");
    WriteOutput(session.sim, file, 2, [&](int r) {
        for (const auto& [c, n] : pairs) {
            setBySymbol(c, 10.0 + r);
            setBySymbol(n, 1.0 + r);
        }
        return static_cast<double>(r);
    });
    Load(file);
    QListWidget* list = Display().SeriesList();
    int checkedPairs = 0;
    for (int i = 0; i + 1 < list->count(); ++i) {
        // The list is sorted by text, so entries of the same name are neighbours.
        if (list->item(i)->text() != list->item(i + 1)->text()) continue;
        SCOPED_TRACE(list->item(i)->text().toStdString());
        ++checkedPairs;
        QVector<QVector<double>> plotted;
        QStringList legend;
        for (const int k : {i, i + 1}) {
            list->clearSelection();
            list->item(k)->setSelected(true);
            Display().UpdateChart();
            plotted.push_back(Values(1));
            legend.push_back(Display().Chart().Series(1)->name());
        }
        // Which of the two comes first in the list is not fixed, so the results are sorted before
        // the comparison. Had both entries charted one column, the two lists would be equal.
        std::sort(plotted.begin(), plotted.end());
        EXPECT_EQ(QVector<QVector<double>>({{1, 2}, {10, 11}}), plotted) << "each entry must chart its own column";
        EXPECT_NE(legend[0], legend[1]) << "the legend must tell the two apart";
        EXPECT_TRUE(legend[0].startsWith(list->item(i)->text()));
    }
    EXPECT_EQ(3, checkedPairs);
}

TEST_F(DisplayTest, AFixedScaleLastsUntilTheNextUpdateALogarithmicTypeLasts) {
    Load(SeriesFile({5, 8, 6}));
    SelectOnly({QString::fromStdString(session.sim.model.StateVars[1].Name)});
    Display().UpdateChart();

    Display().SetAxisScale(ChartAxis::Y, false, 10, 20, 2);
    Display().SetAxisScale(ChartAxis::X, false, 1, 1.5, 0);
    // Limits and type are separate: the update below drops the fixed limits 10 to 20 but keeps the
    // axis logarithmic.
    Display().SetAxisLogarithmic(ChartAxis::Y, true);
    EXPECT_EQ(10, Display().Axis(ChartAxis::Y).minimum);
    EXPECT_EQ(20, Display().Axis(ChartAxis::Y).maximum);
    EXPECT_FALSE(Display().Axis(ChartAxis::X).automatic);

    Display().UpdateChart();
    const AxisState y = Display().Axis(ChartAxis::Y);
    EXPECT_TRUE(y.logarithmic);
    EXPECT_EQ(QCPAxis::stLogarithmic, Display().Chart().yAxis->scaleType());
    // A logarithmic axis cannot start at 0: it starts at the smallest value shown.
    EXPECT_EQ(5, y.minimum);
    EXPECT_EQ(8, y.maximum);
    EXPECT_TRUE(Display().Axis(ChartAxis::X).automatic);
    EXPECT_EQ(0, Display().Axis(ChartAxis::X).minimum);
    EXPECT_EQ(2, Display().Axis(ChartAxis::X).maximum);

    Display().SetAxisLogarithmic(ChartAxis::Y, false);
    Display().UpdateChart();
    EXPECT_EQ(0, Display().Axis(ChartAxis::Y).minimum);
}

TEST_F(DisplayTest, FindColumnTakesTheLastColumnOfAName) {
    const std::string shared = session.sim.model.StateVars[3].Name;
    // A process takes over the name of state 3, and its column is the one the lookup must give.
    session.sim.model.ProcessVars[session.sim.model.ModelDef.NumStates + 5].Name = shared;
    EXPECT_EQ(ProcessColumn(session.sim.model, session.sim.model.ModelDef.NumStates + 5), Display().FindColumn(QString::fromStdString(shared)));
    EXPECT_EQ(0, Display().FindColumn(QStringLiteral("Time")));
    EXPECT_EQ(-1, Display().FindColumn(QStringLiteral("no such series")));
    // Names are matched by exact case, unlike the text of the series search. The check needs a
    // name with at least one capital letter, as lowering would otherwise change nothing.
    EXPECT_EQ(-1, Display().FindColumn(QString::fromStdString(shared).toLower()));
}

TEST_F(DisplayTest, ClearSelectionDeselectsTheListWithoutRedrawing) {
    Load(SeriesFile({1, 2}));
    SelectOnly({QString::fromStdString(session.sim.model.StateVars[1].Name), QString::fromStdString(session.sim.model.StateVars[2].Name)});
    Display().UpdateChart();
    Display().findChild<QPushButton*>(QStringLiteral("BtnClearSeries"))->click();
    EXPECT_TRUE(Display().SeriesList()->selectedItems().isEmpty());
    // Read straight after the click, with no update in between: series 2 is still drawn although
    // the list has nothing selected.
    EXPECT_TRUE(Display().Chart().Series(2)->visible());
}

TEST_F(DisplayTest, ListColumnsAreOnePerTwoHundredPixelsRoundedHalfToEven) {
    // Width / 200, rounded, and at least 1: 300 gives 1.5 and 500 gives 2.5, which both go to the
    // even 2, while 700 gives 3.5 and goes to 4. Rounding halves up would make 500 give 3.
    const std::pair<int, int> cases[] = {{0, 1}, {99, 1}, {299, 1}, {300, 2}, {500, 2}, {700, 4}, {1000, 5}};
    for (const auto& [width, columns] : cases) EXPECT_EQ(columns, TFmDisplayData::ListColumnsFor(width)) << width;

    Display().SetDataStale(false);
    Display().resize(1480, 720);
    Display().show();
    EXPECT_EQ(6, Display().SeriesList()->property("columns").toInt());  // (1480 - 280) / 200
    Display().hide();
}

TEST_F(DisplayTest, AxisLabelsFollowTheirPatterns) {
    // One decimal with commas between thousands. 999.95 rounds up into a new group, 1,000.0, and
    // -0.04 rounds to zero without keeping its minus sign.
    const std::pair<double, const char*> bottom[] = {
        {0, "0.0"}, {1234.56, "1,234.6"}, {-1234567.04, "-1,234,567.0"}, {0.04, "0.0"}, {-0.04, "0.0"}, {999.95, "1,000.0"},
    };
    for (const auto& [value, text] : bottom) EXPECT_EQ(text, FormatBottomAxisLabel(value).toStdString()) << value;
    // At most five decimals, no commas and no trailing zeros: 12345.678901 rounds to 12345.67890
    // and loses the zero, and 0.000001 rounds to 0.
    const std::pair<double, const char*> left[] = {
        {0, "0"}, {100, "100"}, {1234567, "1234567"}, {0.123456, "0.12346"}, {-0.5, "-0.5"}, {0.000001, "0"},
        {12345.678901, "12345.6789"},
    };
    for (const auto& [value, text] : left) EXPECT_EQ(text, FormatLeftAxisLabel(value).toStdString()) << value;
}

TEST_F(DisplayTest, PrintingAsksFirstAndSaysWhenThereIsNoPrinter) {
    // With a printer present the second call below would print for real.
    if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a printer is installed here";
    dialogs_.ExpectMessage(MessageKind::Information, QStringLiteral("Print chart to the default printer?"),
                           Answer::Cancel);
    // Cancel ends the command: the message about the missing printer must not appear.
    Display().PrintChart();
    dialogs_.ExpectAllUsed();
    dialogs_.ExpectMessage(MessageKind::Information, QStringLiteral("Print chart to the default printer?"), Answer::Ok);
    dialogs_.ExpectMessage(MessageKind::Error, QStringLiteral("No printer is installed. The chart was not printed."));
    Display().PrintChart();
}

// The session's own run goes out with its parameter and driver files, and the date and site
// its driver file's record gives; a NetCDF file named like one of those inputs is refused.
TEST_F(DisplayTest, ExportNetcdfWritesTheShownRunWithItsInputs) {
    ModelData& model = session.sim.model;
    model.OutputFileName = PathOf("site.out");
    model.ParamFileName = PathOf("forest.par");
    model.DriverFileName = PathOf("site.drr");
    test::WriteAll(QString::fromStdString(model.ParamFileName), QStringLiteral("parameters"));
    test::WriteAll(QString::fromStdString(model.DriverFileName), QStringLiteral("drivers"));
    // The driver file's record lies beside it under its name with .json added. Its start date and
    // site name turn up in the exported attributes.
    test::WriteAll(QString::fromStdString(model.DriverFileName + ".json"),
                   QStringLiteral(R"({"start": "2005-01-01", "site": {"name": "US-Abc", "latitude": 40.1}})"));
    WriteOutput(session.sim, model.OutputFileName, 3, [this](int r) {
        session.sim.model.StateVars[1].Value = 1.234567890123 + r;
        // Times run 1, 2, 3 while the NetCDF file counts days since the start date, so time 1
        // becomes 0 and the exported times are 0, 1, 2.
        return r + 1.0;
    });
    Load(model.OutputFileName);
    const QString nc = dir_.filePath(QStringLiteral("site.nc"));
    dialogs_.AnswerSaveFile(nc);
    Display().ExportNetcdf();
    ASSERT_EQ(1u, dialogs_.FileDialogs().size());
    EXPECT_EQ(QStringLiteral("site.nc"), dialogs_.FileDialogs()[0].request.initialFile);
    EXPECT_TRUE(dialogs_.Messages().empty()) << dialogs_.Messages()[0].text.toStdString();

    int id = -1;
    ASSERT_EQ(NC_NOERR, nc_open(nc.toStdString().c_str(), NC_NOWRITE, &id));
    // The length is asked for first, as NetCDF text attributes need not end in a null character. A
    // missing attribute gives a fixed text, which then shows in the failed comparison.
    const auto text = [id](int var, const char* name) {
        std::size_t length = 0;
        if (nc_inq_attlen(id, var, name, &length) != NC_NOERR) return std::string("<none>");
        std::string value(length, '\0');
        nc_get_att_text(id, var, name, value.data());
        return value;
    };
    int time = -1;
    int cf = -1;
    nc_inq_varid(id, "time", &time);
    ASSERT_EQ(NC_NOERR, nc_inq_varid(id, model.StateVars[1].Symbol.c_str(), &cf));
    double times[3] = {};
    double values[3] = {};
    nc_get_var_double(id, time, times);
    nc_get_var_double(id, cf, values);
    EXPECT_EQ("days since 2005-01-01 00:00:00", text(time, "units"));
    EXPECT_EQ((std::vector<double>{0, 1, 2}), std::vector<double>(times, times + 3));
    // The values come with the digits of the output file and not with the six the table shows.
    EXPECT_EQ((std::vector<double>{1.234567890123, 2.234567890123, 3.234567890123}),
              std::vector<double>(values, values + 3));
    EXPECT_EQ(Sha256OfFile(model.ParamFileName), text(NC_GLOBAL, "parameter_file_sha256"));
    EXPECT_EQ(Sha256OfFile(model.DriverFileName), text(NC_GLOBAL, "driver_file_sha256"));
    EXPECT_EQ("US-Abc", text(NC_GLOBAL, "site_name"));
    nc_close(id);

    // The driver file is read before the attempt so that the last check can show it was left as it
    // was.
    const QString before = test::ReadAll(QString::fromStdString(model.DriverFileName));
    dialogs_.Clear();
    dialogs_.AnswerSaveFile(QString::fromStdString(model.DriverFileName));
    dialogs_.ExpectMessageStartingWith(MessageKind::Error, QString::fromStdString(model.DriverFileName));
    Display().ExportNetcdf();
    dialogs_.ExpectAllUsed();
    EXPECT_EQ(before, test::ReadAll(QString::fromStdString(model.DriverFileName)));
}

TEST_F(DisplayTest, ExportWritesNamesUnitsAndTheFilesFullPrecisionNumbers) {
    // A comma and quotes in a name force quoting: the field is wrapped in quotes and each quote
    // inside is doubled.
    session.sim.model.StateVars[1].Name = "C, \"foliar\"";
    const std::string file = PathOf("export.out");
    WriteOutput(session.sim, file, 2, [this](int r) {
        session.sim.model.StateVars[1].Value = 1.234567890123 + r;
        return r + 0.25;
    });
    Load(file);
    const QString csv = dir_.filePath(QStringLiteral("table.csv"));
    dialogs_.AnswerSaveFile(csv);
    Display().ExportTable();
    const QStringList lines = test::ReadAll(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Four lines: names, units and the two data rows.
    ASSERT_EQ(4, lines.size());
    const int column = StateColumn(session.sim.model, 1);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Time,")));
    EXPECT_TRUE(lines[0].contains(QStringLiteral(",\"C, \"\"foliar\"\"\",")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("days,")));
    // Every name and unit reads back as the table has it, blanks around it included.
    const ShownOutputTable shown = OutputTableColumns(session.sim.model);
    std::vector<std::string> fields;
    EXPECT_FALSE(SplitCsvLine(lines[0].toStdString(), fields));
    EXPECT_EQ(fields, shown.names);
    EXPECT_FALSE(SplitCsvLine(lines[1].toStdString(), fields));
    EXPECT_EQ(fields, shown.units);
    // Without such a name the comparison above would not show that blanks are kept.
    ASSERT_TRUE(std::any_of(shown.names.begin(), shown.names.end(),
                            [](const std::string& name) { return !name.empty() && name.back() == ' '; }))
        << "the model has names that end in a blank";
    // A plain split will do here, as data rows hold just numbers; the heading needs SplitCsvLine
    // because of the quoted comma.
    const QStringList first = lines[2].split(QLatin1Char(','));
    ASSERT_EQ(229, first.size());
    EXPECT_EQ("0.25", first[0].toStdString());
    EXPECT_EQ("1.234567890123", first[column].toStdString());
    EXPECT_EQ("2.234567890123", lines[3].split(QLatin1Char(','))[column].toStdString());
    ASSERT_EQ(1u, dialogs_.FileDialogs().size());
    EXPECT_EQ("csv", dialogs_.FileDialogs()[0].request.defaultExtension.toStdString());
}

TEST_F(DisplayTest, SavesTheChartAsPngPdfOrSvg) {
    Load(SeriesFile({1, 3, 2}));
    SelectOnly({QString::fromStdString(session.sim.model.StateVars[1].Name)});
    Display().UpdateChart();
    // The ending of the chosen name decides the format. Each file is told by its content: a PNG
    // has to decode, a PDF starts with its mark and an SVG contains its root tag.
    for (const char* name : {"chart.png", "chart.pdf", "chart.svg"}) {
        SCOPED_TRACE(name);
        const QString file = dir_.filePath(QString::fromLatin1(name));
        dialogs_.AnswerSaveFile(file);
        Display().SaveChartAs();
        const QByteArray bytes = test::ReadAll(file).toLatin1();
        ASSERT_FALSE(bytes.isEmpty());
        if (file.endsWith(QLatin1String(".png"))) {
            EXPECT_FALSE(QImage(file).isNull());
        } else if (file.endsWith(QLatin1String(".pdf"))) {
            EXPECT_TRUE(bytes.startsWith("%PDF"));
        } else {
            EXPECT_TRUE(bytes.contains("<svg"));
        }
    }
    // The screen keeps its cached markers.
    EXPECT_EQ(QCPScatterStyle::ssPixmap, Display().Chart().Series(1)->scatterStyle().shape());
}

}  // namespace
}  // namespace fex::ui
