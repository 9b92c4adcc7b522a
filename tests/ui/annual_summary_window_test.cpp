/*
 * Checks the annual summary window against a real ten-year run driven from the main window. Before
 * each test the fixture runs the copied example for 3650 days with a reset every 365, so
 * `ten-years.out` is there to summarise. The tests open the summary through its menu action and
 * read the table model; as the window is modal, their checks travel in callbacks that run while it
 * is up. Expected figures come from the output file's own columns, so the summary's arithmetic is
 * not compared with itself. The export test then reads the written CSV back against the same
 * model.
 */
#include <QAction>
#include <QApplication>
#include <QRegularExpression>
#include <QBrush>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <cmath>
#include <sstream>

#include "analysis/annual_summary.h"
#include "analysis/output_table.h"
#include "desktop/desktop_session.h"
#include "model/stypes.h"
#include "tests/ui/support/app_fixture.h"
#include "ui/annual_summary/annual_summary_table_model.h"
#include "ui/annual_summary/annual_summary_window.h"
#include "ui/main_window/main_window.h"

namespace fex::ui::test {
namespace {

using Model = AnnualSummaryTableModel;

// The example's ten years, run from the main window with the annual reset, as the README
// walks a new user through it; the summary is opened from the Output menu.
class AnnualSummaryWindowTest : public AppWindowsTest {
protected:
    // The examples must be in the folder before their names are typed, and the run options must be
    // set before Run is clicked. The closing assertion stops a test from going on when the run
    // produced no output.
    void SetUp() override {
        AppWindowsTest::SetUp();
        CopyExamples();
        TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("ten-years.out"));
        QLineEdit* stop = Child<QLineEdit>(Main(), "MEStopTime");
        TypeInto(stop, QStringLiteral("3650"));
        LeaveBox(stop);
        session.sim.model.RunOptions.NormalRun = false;
        session.sim.model.RunOptions.ResetStates = true;
        session.sim.model.RunOptions.ResetStatesEvery = 365;
        Child<QPushButton>(Main(), "BtnRun")->click();
        ASSERT_TRUE(session.OutputAvailable);
    }
    TFmAnnualSummary& Summary() { return Main().AnnualSummary(); }
    // Reads the number under `ValueRole` and not the displayed text, so comparisons at 1e-9 do not
    // hang on cell formatting. `year` is a zero-based column: 0 is Year 1.
    double Cell(int row, int year) {
        const Model& m = Main().AnnualSummary().Table();
        return m.data(m.index(row, year), Model::ValueRole).toDouble();
    }
    // Opens the summary from the menu and runs `look` while it is shown.
    void WhileShown(const std::function<void()>& look) {
        // Registered before the trigger, because the menu action does not come back until the
        // modal window is closed. Closing it in the callback is what lets `trigger` return and
        // `*shown` be checked.
        auto shown = WhenModalShown([&](QWidget* modal) {
            EXPECT_EQ(modal, &Summary());
            look();
            modal->close();
        });
        QAction* item = Child<QAction>(Main(), "MIAnnualSummary");
        // A failed assertion leaves only this helper, so the calling test carries on without
        // `look` having run.
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_TRUE(*shown);
    }
};

TEST_F(AnnualSummaryWindowTest, TenYearsWhoseBalancesCloseAndWhoseTotalsAreTheCumulativeStates) {
    // Worked out here from the file's own columns: a year's total is the cumulative
    // state's value at its last day (the reset follows that row), less its start value.
    const std::vector<std::string> symbols = {"PsT", "NepT", "EtT", "QgT", "UNT", "QnT", "UnfixT", "CTE", "NTE"};
    const OutputColumnTable rows =
        ReadOutputColumnTable(folder.File(QStringLiteral("ten-years.out")), session.sim.model.ModelDef, session.sim.model.DriverVars, session.sim.model.StateVars, session.sim.model.ProcessVars, symbols);
    // The start row plus one row for each of the 3650 days. Row n therefore holds day n, and the
    // indexing below rests on that.
    ASSERT_EQ(rows.RowCount(), 3651u);
    // A lambda that returns a value cannot use the ASSERT macros, so an unknown symbol records a
    // failure and falls back to row 0.
    const auto totalIndex = [](std::string_view symbol) {
        const auto totals = AnnualTotals();
        for (std::size_t k = 0; k < totals.size(); ++k)
            if (totals[k].symbol == symbol) return static_cast<int>(k);
        ADD_FAILURE() << "no total " << symbol;
        return 0;
    };

    WhileShown([&] {
        EXPECT_EQ(Summary().windowTitle(), QStringLiteral("Annual Summary - File: ten-years.out"));
        EXPECT_EQ(Child<QSpinBox>(Summary(), "EdResetEvery")->value(), 365);
        const Model& m = Summary().Table();
        ASSERT_EQ(m.columnCount(), 10);
        for (int y = 0; y < 10; ++y) {
            EXPECT_EQ(m.headerData(y, Qt::Horizontal).toString(), QStringLiteral("Year %1").arg(y + 1));
            // Year 1 spans rows 0 to 365, and Year 10 rows 3285 to 3650.
            const std::size_t end = static_cast<std::size_t>(365 * (y + 1));
            const std::size_t start = end - 365;
            for (const char* symbol : {"PsT", "NepT", "EtT", "QgT", "UNT", "QnT", "UnfixT"}) {
                // Subtracts row 0 and not row `start`: the reset comes after the year's last row,
                // so `start` still holds the previous year's full total. Year 2 is row 730 less
                // row 0.
                const double expected = rows.Values(symbol)[end] - rows.Values(symbol)[0];
                // The tolerance is relative, with a small absolute floor so that an expected total
                // of zero can still match.
                EXPECT_NEAR(Cell(Model::TotalRow(totalIndex(symbol)), y), expected, 1e-9 * std::fabs(expected) + 1e-12)
                    << symbol << " year " << y + 1;
            }
            // Storage is compared across the year's own boundary rows, unlike the totals above:
            // Year 2 is row 730 less row 365.
            const double carbonChange = rows.Values("CTE")[end] - rows.Values("CTE")[start];
            EXPECT_NEAR(Cell(Model::BalanceRow(Model::Balance::Carbon, Model::BalancePart::StorageChange), y),
                        carbonChange, 1e-9 * std::fabs(carbonChange));
            for (const auto balance : {Model::Balance::Carbon, Model::Balance::Nitrogen, Model::Balance::Water}) {
                const double residual = Cell(Model::BalanceRow(balance, Model::BalancePart::Residual), y);
                const double gross = Cell(Model::BalanceRow(balance, Model::BalancePart::GrossFlux), y);
                EXPECT_GT(gross, 0);
                // The bound scales with the gross flux, which is why that is first checked to be
                // positive. It is a thousand times tighter than the 1e-06 quoted in the verdict.
                EXPECT_LE(std::fabs(residual), 1e-9 * gross) << "balance " << static_cast<int>(balance) << " year " << y + 1;
                const QModelIndex cell = m.index(Model::BalanceRow(balance, Model::BalancePart::Residual), y);
                // An invalid variant means the model sets no colour of its own, the opposite of
                // the red brush expected in the next test.
                EXPECT_FALSE(m.data(cell, Qt::ForegroundRole).isValid());
            }
        }
        EXPECT_EQ(m.FlaggedCount(), 0);
        EXPECT_EQ(Summary().Verdict(),
                  QStringLiteral("10 year(s). Every balance closes within 1e-06 of its year's gross flux."));
        EXPECT_TRUE(m.headerData(0, Qt::Vertical).toString().startsWith(QStringLiteral("GPP (")));
    });
}

// Summarised as if the run had not reset its totals, the balances cannot close: the
// residuals show in red and the verdict counts them.
TEST_F(AnnualSummaryWindowTest, AResetThatDoesNotMatchTheRunShowsTheResidualsInRed) {
    WhileShown([&] {
        Summary().SetResetEvery(0);
        const Model& m = Summary().Table();
        ASSERT_EQ(m.columnCount(), 10);
        EXPECT_GT(m.FlaggedCount(), 0);
        // Column 1 is Year 2. No reset has happened yet during the first year, so a wrong reset
        // setting shows only from the second.
        const QModelIndex year2 = m.index(Model::BalanceRow(Model::Balance::Carbon, Model::BalancePart::Residual), 1);
        EXPECT_EQ(m.data(year2, Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
        EXPECT_TRUE(Summary().Verdict().contains(QStringLiteral("in red"))) << Summary().Verdict().toStdString();

        // Years of 400 days: nine whole years and a part.
        Summary().SetResetEvery(365);
        // 3650 days hold nine years of 400, which is 3600 days, and 50 are left over. The column
        // count stays at ten, so only the last heading tells the part year from a whole one.
        Summary().SetYearLength(400);
        ASSERT_EQ(m.columnCount(), 10);
        EXPECT_EQ(m.headerData(9, Qt::Horizontal).toString(), QStringLiteral("Year 10 (part)"));
    });
}

TEST_F(AnnualSummaryWindowTest, ExportWritesOneRowPerYearAndNeverOverAnInput) {
    // Kept from before the refused exports, to show that the parameter file comes through them
    // unchanged.
    const QByteArray parameters = QByteArray::fromStdString(ReadText(folder.File(QStringLiteral("forest.par"))));
    WhileShown([&] {
        QPushButton* exportButton = Child<QPushButton>(Summary(), "BtnExportCsv");
        // Refused: the parameter file and the output being summarised.
        for (const char* input : {"forest.par", "ten-years.out"}) {
            // The answer and the expected message are queued before the click, since the export
            // asks for both while the click is being handled.
            dialogs.AnswerSaveFile(folder.Path(QString::fromLatin1(input)));
            dialogs.ExpectMessageStartingWith(MessageKind::Error, QStringLiteral("The file "));
            exportButton->click();
        }
        EXPECT_EQ(QByteArray::fromStdString(ReadText(folder.File(QStringLiteral("forest.par")))), parameters);

        dialogs.AnswerSaveFile(folder.Path(QStringLiteral("years.csv")));
        exportButton->click();
        ASSERT_FALSE(dialogs.FileDialogs().empty());
        // The suggested name is built from the output's name, whatever file the user picks in the
        // end.
        EXPECT_EQ(dialogs.FileDialogs().back().request.initialFile, QStringLiteral("ten-years-annual.csv"));
    });
    std::istringstream csv(ReadText(folder.File(QStringLiteral("years.csv"))));
    std::string line;
    std::getline(csv, line);
    EXPECT_EQ(line.rfind("year,start,end,complete,GPP (", 0), 0u) << line;
    const auto header = QString::fromStdString(line).trimmed().split(QLatin1Char(','));
    // Found by pattern because a unit in brackets follows the name. `indexOf` gives -1 when
    // nothing matches, which the next assertion catches before the value is used as an index.
    const int residualColumn = static_cast<int>(header.indexOf(QRegularExpression(QStringLiteral("^C residual \\(.*"))));
    ASSERT_GT(residualColumn, 0);
    const Model& m = Summary().Table();
    int year = 0;
    while (std::getline(csv, line)) {
        const auto fields = QString::fromStdString(line).trimmed().split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), header.size()) << line;
        EXPECT_EQ(fields[0].toInt(), year + 1);
        // The year's last day: 365 in the first row, 3650 in the tenth.
        EXPECT_EQ(fields[2].toDouble(), 365.0 * (year + 1));
        EXPECT_EQ(fields[3], QStringLiteral("true"));
        // Compared exactly, so the CSV has to carry enough digits for a double to survive being
        // written and read back. Field 4, the first after the four year columns, is the model's
        // row 0.
        EXPECT_EQ(fields[4].toDouble(), m.data(m.index(0, year), Model::ValueRole).toDouble());
        EXPECT_EQ(fields[residualColumn].toDouble(),
                  m.data(m.index(Model::BalanceRow(Model::Balance::Carbon, Model::BalancePart::Residual), year),
                         Model::ValueRole)
                      .toDouble());
        ++year;
    }
    // Without this count, a file holding nothing but its header would pass, as the loop would
    // check nothing.
    EXPECT_EQ(year, 10);
}

TEST_F(AnnualSummaryWindowTest, AnOutputThatCannotBeReadIsReportedAndTheWindowStaysClosed) {
    // Removed only after the run has succeeded, so the session still counts its output as
    // available.
    ASSERT_TRUE(QFile::remove(folder.Path(QStringLiteral("ten-years.out"))));
    dialogs.ExpectMessageStartingWith(MessageKind::Error, QString());
    // Should the window open after all, this closes it, and the test fails instead of waiting for
    // a user.
    auto shown = WhenModalShown([](QWidget* modal) { modal->close(); });
    Child<QAction>(Main(), "MIAnnualSummary")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(*shown);
}

}  // namespace
}  // namespace fex::ui::test
