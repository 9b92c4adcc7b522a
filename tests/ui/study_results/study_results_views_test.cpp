// The Morris, Sobol and calibration pages of the study results window, each over a
// small results folder made here by fexexp's own code from the example forest, checked
// against the numbers of the folder's files.

#include <QTabWidget>
#include <QTableWidget>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <qcustomplot.h>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/observed_fit.h"
#include "analysis/output_table.h"
#include "desktop/desktop_session.h"
#include "engine/simulation.h"
#include "studyrun/study_runner.h"
#include "cli/runner.h"
#include "fileio/observation_file.h"
#include "model/stypes.h"
#include "tests/ui/support/gui_helpers.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/output_display/fit_table_model.h"
#include "ui/study_results/best_run_panel.h"
#include "ui/study_results/calibration_view.h"
#include "ui/study_results/morris_view.h"
#include "ui/study_results/sobol_view.h"
#include "ui/study_results/study_results_window.h"

namespace fex::ui::test {
namespace {

using fex::testing::WriteText;

const std::string kExamples = FEX_SOURCE_DIR "/examples/";

// A CSV file's rows as text by column name, read apart from the results reader.
std::vector<std::map<std::string, std::string>> CsvRows(const std::string& file) {
    // Quoting is not understood: a comma inside a quoted field would shift every later column of
    // its row, so this reader suits files whose text holds no commas. The first line gives the
    // column names, and each later line becomes one map.
    std::istringstream text(ReadText(file));
    std::string line;
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    const auto split = [](const std::string& l) {
        std::vector<std::string> fields;
        std::stringstream s(l);
        std::string f;
        while (std::getline(s, f, ',')) fields.push_back(f);
        // getline yields nothing after a final comma, so the empty last field is added by hand.
        // The trace line "1,1,60,1.5,40,90," then gives seven fields, the last one an empty error,
        // to match the seven names of its header.
        if (!l.empty() && l.back() == ',') fields.emplace_back();
        return fields;
    };
    std::getline(text, line);
    header = split(line);
    while (std::getline(text, line)) {
        const std::vector<std::string> fields = split(line);
        std::map<std::string, std::string> row;
        // The shorter of the two lengths ends the loop. Fields past the header are dropped, and a
        // column the line does not reach stays out of the map, so that a later at() throws instead
        // of returning an empty text.
        for (std::size_t i = 0; i < header.size() && i < fields.size(); ++i) row[header[i]] = fields[i];
        rows.push_back(row);
    }
    return rows;
}

// A missing column throws from at() and a field that is not a number throws from stod, so a
// renamed column fails the test and is never compared as zero. The text "nan" does parse, as a
// NaN.
double Num(const std::map<std::string, std::string>& row, const std::string& column) {
    return std::stod(row.at(column));
}

// The tolerance is relative above 1 and absolute below it: an expected 500 may be off by 5e-7, an
// expected 0.02 by 1e-9. The expected value comes first here, the other way round from the
// EXPECT_NEAR inside.
void ExpectClose(double expected, double actual, const std::string& what) {
    EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::abs(expected))) << what;
}

// Every study of the fixture varies these three parameters, hence the counts of 3 in the tests.
// The bounds also matter to the hand-written traces below, where a Womega of 80 and an mF of 25
// have to lie exactly on a bound.
const std::string kParameters = R"(
[[parameter]]
symbol = "Womega"
min = 40.0
max = 80.0
[[parameter]]
symbol = "aNf"
min = 1.0
max = 2.0
[[parameter]]
symbol = "mF"
min = 25.0
max = 60.0
)";

class StudyResultsViewsTest : public ::testing::Test {
protected:
    void TearDown() override { dialogs.ExpectAllUsed(); }

    // fexexp on a study of the example forest over the first `days` days; the folder.
    QString RunStudy(const std::string& name, const std::string& body, int days = 45) {
        const std::string file = folder.File(QString::fromStdString(name + ".toml"));
        // The body is appended after the parameter tables, so it has to open with a table header
        // of its own. In TOML a bare key there would belong to the last [[parameter]], the one of
        // mF.
        WriteText(file, "[model]\nparameters = \"" + kExamples + "temperate-deciduous.par\"\ndrivers = \"" + kExamples +
                            "temperate-deciduous.drr\"\n[run]\nstart = 1\nstop = " + std::to_string(days) +
                            "\nreset-states = 365\n" + kParameters + body);
        experiment::StudyRequest request;
        request.studyFile = file;
        request.resultsFolder = folder.File(QString::fromStdString(name));
        request.threads = 2;
        const auto outcome = experiment::RunStudy(request);
        // EXPECT and not ASSERT, because gtest's fatal checks return without a value and do not
        // compile in a function that returns one. A failed study therefore still hands its folder
        // to the test, with the messages in the log.
        EXPECT_EQ(outcome.status, experiment::StudyStatus::Completed) << experiment::MessageLines(outcome, "fexexp");
        return QString::fromStdString(request.resultsFolder);
    }

    // The cast gives null when the page is of another type, so callers check the pointer before
    // they use it. The window may be opened again on the same folder after its files were
    // rewritten. There must still be one page then, and the test goes on with the view this call
    // returns, not with an earlier one.
    template <typename View>
    View* Open(const QString& results, const QString& caption) {
        EXPECT_TRUE(window.OpenFolder(results));
        EXPECT_EQ(window.Pages()->count(), 1);
        EXPECT_EQ(window.Pages()->tabText(0), caption);
        return dynamic_cast<View*>(window.CurrentView());
    }

    // Members are built in the order of their declaration and destroyed in reverse. The window is
    // handed the dialogs when it is built, so they have to stand before it and outlive it.
    ScriptedDialogs dialogs;
    TempFolder folder;
    TFmStudyResults window{dialogs, BuildVariant::Full};
};

// The Morris and Sobol tests loop over the same three names, so a change here has to be made in
// their loops too.
const std::string kOutputs = "[outputs]\nvariables = [\"Cf\", \"Wr\", \"NepT\"]\nmetric = \"mean\"\n";

TEST_F(StudyResultsViewsTest, MorrisPointsSitAtMuStarAndSigmaOfEachParameterWithItsLabel) {
    const QString results =
        RunStudy("morris", kOutputs + "[method]\nkind = \"morris\"\ntrajectories = 3\nlevels = 4\nseed = 3\n");
    auto* view = Open<MorrisView>(results, QStringLiteral("Morris"));
    ASSERT_NE(view, nullptr);
    const auto rows = CsvRows(results.toStdString() + "/sensitivity.csv");
    auto* variable = Child<QComboBox>(*view, "cbVariable");
    ASSERT_EQ(variable->count(), 3);
    for (const char* symbol : {"Cf", "Wr", "NepT"}) {
        SCOPED_TRACE(symbol);
        // Selecting the variable has to redraw the page before the call returns, since the points,
        // labels and numbers are read straight afterwards with no event loop in between.
        variable->setCurrentText(QString::fromLatin1(symbol));
        // The text ends in a line break, and SkipEmptyParts drops the empty piece behind it. Once
        // the header is taken off, the list holds one line per parameter.
        QStringList csv = view->NumbersCsv().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Exported alone, the numbers still say which variable they are of.
        EXPECT_EQ(csv.takeFirst(), QStringLiteral("variable,parameter,mu,mu_star,sigma"));
        // The graph keeps its points in the order of μ*; each label names its point.
        int k = 0;
        for (const auto& row : rows) {
            if (row.at("variable") != symbol) continue;
            const QPointF expected(Num(row, "mu_star"), Num(row, "sigma"));
            // The begin and the end come from separate calls, so this search relies on Labels()
            // giving the same container each time. The label is found by its text because its
            // place in the list need not be that of the row in the file.
            const auto label = std::find_if(view->Labels().begin(), view->Labels().end(), [&](QCPItemText* l) {
                return l->text().toStdString() == row.at("parameter");
            });
            ASSERT_NE(label, view->Labels().end()) << row.at("parameter");
            ExpectClose(expected.x(), (*label)->position->coords().x(), row.at("parameter"));
            ExpectClose(expected.y(), (*label)->position->coords().y(), row.at("parameter"));
            // This comparison is exact on purpose: label and point have to carry the very same two
            // numbers. How near these are to the file was settled by the two checks above, with
            // their tolerance.
            const auto point = std::find_if(view->Points()->data()->constBegin(), view->Points()->data()->constEnd(),
                                            [&](const QCPGraphData& d) {
                                                return d.key == (*label)->position->coords().x() &&
                                                       d.value == (*label)->position->coords().y();
                                            });
            EXPECT_NE(point, view->Points()->data()->constEnd()) << row.at("parameter");
            // k counts this variable's rows in the order of the file, and the numbers have to keep
            // that order, unlike the graph. Past the end of the list value() gives an empty text,
            // which splits into one field, so the size check stops the test before an index goes
            // out of range.
            const QStringList fields = csv.value(k).split(QLatin1Char(','));
            ASSERT_EQ(fields.size(), 5);
            EXPECT_EQ(fields[0].toStdString(), symbol);
            EXPECT_EQ(fields[1].toStdString(), row.at("parameter"));
            ExpectClose(Num(row, "mu"), fields[2].toDouble(), "mu in the numbers");
            ExpectClose(expected.x(), fields[3].toDouble(), "mu_star in the numbers");
            ExpectClose(expected.y(), fields[4].toDouble(), "sigma in the numbers");
            ++k;
        }
        // Without this count the loop above would pass with nothing compared if no row of the file
        // bore the variable's name.
        EXPECT_EQ(k, 3);
        EXPECT_EQ(view->Points()->dataCount(), 3);
        EXPECT_EQ(csv.size(), 3);
        // μ* is a mean of absolute values and σ a standard deviation, so neither can be negative
        // and both axes can begin at exactly zero.
        EXPECT_EQ(view->Chart()->xAxis->range().lower, 0);
        EXPECT_EQ(view->Chart()->yAxis->range().lower, 0);
        for (const auto& row : rows) {
            if (row.at("variable") != symbol) continue;
            EXPECT_TRUE(view->Chart()->xAxis->range().contains(Num(row, "mu_star")));
            EXPECT_TRUE(view->Chart()->yAxis->range().contains(Num(row, "sigma")));
        }
        // The line σ = μ* runs from the origin along the diagonal.
        const auto line = view->EqualLine()->data();
        ASSERT_EQ(line->size(), 2);
        EXPECT_EQ(line->at(0)->key, 0);
        EXPECT_EQ(line->at(1)->key, line->at(1)->value);
        // Ending at or past the upper end of the x axis, the line spans the whole width of the
        // plot and does not stop short among the points.
        EXPECT_GE(line->at(1)->key, view->Chart()->xAxis->range().upper);
        // The legend sits outside the plot, clear of the points of high σ.
        view->Chart()->setViewport(QRect(0, 0, 640, 480));
        // The layout gives its rectangles their places during a replot, so a fixed size and a
        // replot come before they are read. The height check that follows matters as well: an
        // empty plot rectangle intersects nothing and would let the legend check pass.
        view->Chart()->replot();
        ASSERT_GT(view->Chart()->axisRect()->rect().height(), 100);
        EXPECT_FALSE(view->Chart()->legend->outerRect().intersects(view->Chart()->axisRect()->rect()));
    }
}

TEST_F(StudyResultsViewsTest, SobolBarsGoByTotalIndexWithTheirConfidenceIntervals) {
    const QString results = RunStudy("sobol", kOutputs + "[method]\nkind = \"sobol\"\nsamples = 16\nseed = 2\n");
    auto* view = Open<SobolView>(results, QStringLiteral("Sobol"));
    ASSERT_NE(view, nullptr);
    const auto rows = CsvRows(results.toStdString() + "/sensitivity.csv");
    auto* variable = Child<QComboBox>(*view, "cbVariable");
    for (const char* symbol : {"Cf", "Wr", "NepT"}) {
        SCOPED_TRACE(symbol);
        variable->setCurrentText(QString::fromLatin1(symbol));
        std::vector<std::map<std::string, std::string>> expected;
        for (const auto& row : rows) {
            if (row.at("variable") == symbol) expected.push_back(row);
        }
        // The bars are expected from the largest total index down: totals of 0.2, 0.7 and 0.1 in
        // the file are compared as 0.7, 0.2, 0.1. The sort is stable, so parameters with equal
        // totals keep the order of the file.
        std::stable_sort(expected.begin(), expected.end(),
                         [](const auto& a, const auto& b) { return Num(a, "total") > Num(b, "total"); });
        ASSERT_EQ(expected.size(), 3u);
        ASSERT_EQ(view->FirstBars()->dataCount(), 3);
        ASSERT_EQ(view->TotalBars()->dataCount(), 3);
        // The cast is not checked at run time, so the x axis has to carry a text ticker. Its ticks
        // map a position on the axis to the parameter's name.
        const auto ticks = qSharedPointerCast<QCPAxisTickerText>(view->Chart()->xAxis->ticker())->ticks();
        QStringList csv = view->NumbersCsv().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(csv.takeFirst(), QStringLiteral("parameter,first,first_low,first_high,total,total_low,total_high"));
        for (int k = 0; k < 3; ++k) {
            const auto& row = expected[static_cast<std::size_t>(k)];
            // The position is read from the bar and not assumed to be k. The name under it is
            // looked up by that same key, and a key without a tick gives an empty name, which
            // fails the comparison.
            const double key = view->FirstBars()->data()->at(k)->key;
            EXPECT_EQ(ticks.value(key).toStdString(), row.at("parameter"));
            EXPECT_EQ(view->TotalBars()->data()->at(k)->key, key);
            ExpectClose(Num(row, "first"), view->FirstBars()->data()->at(k)->value, "first");
            ExpectClose(Num(row, "total"), view->TotalBars()->data()->at(k)->value, "total");
            const QCPErrorBarsData first = view->FirstErrors()->data()->at(k);
            const QCPErrorBarsData total = view->TotalErrors()->data()->at(k);
            // Error bars hold distances from the value, while the file holds the ends of the
            // interval. With a first index of 0.4 between 0.3 and 0.55, errorMinus is 0.1 and
            // errorPlus is 0.15.
            ExpectClose(Num(row, "first") - Num(row, "first_low"), first.errorMinus, "first_low");
            ExpectClose(Num(row, "first_high") - Num(row, "first"), first.errorPlus, "first_high");
            ExpectClose(Num(row, "total") - Num(row, "total_low"), total.errorMinus, "total_low");
            ExpectClose(Num(row, "total_high") - Num(row, "total"), total.errorPlus, "total_high");
            // The comma is part of the prefix so that a parameter whose name merely begins with
            // this one does not match.
            EXPECT_TRUE(csv.value(k).startsWith(QString::fromStdString(row.at("parameter") + ",")));
        }
        EXPECT_EQ(view->FirstBars()->name(), QStringLiteral("First order"));
        EXPECT_EQ(view->TotalBars()->name(), QStringLiteral("Total"));
    }
}

// Both calibration tests use this body. The first of them counts on the search spending its whole
// budget of 14 evaluations, so max-evaluations and the counts there have to change together.
const std::string kCalibration =
    "[observations]\nfile = \"" + kExamples + "observed.csv\"\n[objective]\nkind = \"wss\"\nvariables = [\"Cf\", \"Wr\", "
    "\"NepT\"]\n[method]\nkind = \"calibrate\"\nalgorithm = \"bobyqa\"\nmax-evaluations = 14\nstarts = 1\nseed = 1\n";

TEST_F(StudyResultsViewsTest, CalibrationShowsEveryEvaluationTheBestValuesAndTheBestRunAgainstTheObservations) {
    const QString results = RunStudy("calibrate", kCalibration, 60);
    auto* view = Open<CalibrationView>(results, QStringLiteral("Calibration"));
    ASSERT_NE(view, nullptr);
    const auto trace = CsvRows(results.toStdString() + "/trace.csv");
    ASSERT_EQ(trace.size(), 14u);

    // Failed evaluations are not drawn, so 14 points for 14 rows also means that no run of this
    // search failed, and the index of a row can serve as the index of its point below.
    ASSERT_EQ(view->Objectives()->dataCount(), 14);
    double best = HUGE_VAL;
    std::size_t bestRow = 0;
    for (std::size_t i = 0; i < trace.size(); ++i) {
        const double objective = Num(trace[i], "objective");
        // The strict comparison keeps the earliest of equal objectives, and the comma lets one
        // condition update both variables. Objectives of 90, 80, 85 give a best so far of 90, 80,
        // 80 and a bestRow of 1.
        if (objective < best) best = objective, bestRow = i;
        EXPECT_EQ(view->Objectives()->data()->at(static_cast<int>(i))->key, Num(trace[i], "evaluation"));
        ExpectClose(objective, view->Objectives()->data()->at(static_cast<int>(i))->value, "objective");
        ExpectClose(best, view->BestSoFar()->data()->at(static_cast<int>(i))->value, "best so far");
    }
    EXPECT_EQ(view->Chart(), view->ObjectiveChart());

    // Start: the parameter file's values (all inside the bounds); best: the trace's best.
    QTableWidget* table = view->BestTable();
    ASSERT_EQ(table->rowCount(), 3);
    // These have to agree with the example's parameter file. The 40 of mF tells the file's value
    // from the middle of the bounds, which would be 42.5; for the other two parameters both are
    // the same.
    const std::map<std::string, double> start{{"Womega", 60}, {"aNf", 1.5}, {"mF", 40}};
    for (int r = 0; r < 3; ++r) {
        const std::string symbol = table->item(r, 0)->text().toStdString();
        EXPECT_EQ(table->item(r, 1)->text().toDouble(), start.at(symbol)) << symbol;
        // A value on a bound is followed by a remark, as in "80 (at max)", so only the text before
        // the first space is read as the number. The tolerance is wider than elsewhere because the
        // table shows the value as text with a limited number of digits.
        EXPECT_NEAR(table->item(r, 2)->text().section(QLatin1Char(' '), 0, 0).toDouble(), Num(trace[bestRow], symbol),
                    1e-5 * std::abs(Num(trace[bestRow], symbol)))
            << symbol;
    }

    // The best run: only when its tab is first shown, then the same series as fexrun
    // makes from the calibrated parameter file.
    EXPECT_FALSE(view->BestRun()->HasRun());
    // The run is made within this call: HasRun() is checked right after it, with no waiting.
    // Chart() has to follow the tab too, from the objective chart to that of the best run.
    view->Tabs()->setCurrentIndex(1);
    ASSERT_TRUE(view->BestRun()->HasRun());
    EXPECT_EQ(view->Chart(), view->BestRun()->Chart());
    EXPECT_TRUE(view->BestRun()->Problem().isEmpty()) << view->BestRun()->Problem().toStdString();

    // This simulation is never run. It lends its model definition and symbol arrays to
    // ReadOutputColumnTable, which needs them to read the output file.
    Simulation started;
    StartUp(started);
    const std::string output = folder.File(QStringLiteral("best.out"));
    std::ostringstream out, err;
    // The options repeat what RunStudy wrote into the study file: the same drivers, days 1 to 60
    // and states reset every 365 days. If one of them differed, the two series would no longer be
    // of the same run.
    ASSERT_EQ(RunFromCommandLine("fexrun",
                                 {"--par", results.toStdString() + "/calibrated.par", "--drivers",
                                  kExamples + "temperate-deciduous.drr", "--output", output, "--start", "1", "--stop",
                                  "60", "--reset-states", "365", "--quiet"},
                                 BuildVariant::Full, out, err, false),
              ExitCompleted)
        << err.str();
    const std::vector<std::string> symbols{"Cf", "Wr", "NepT"};
    const OutputColumnTable fexrun =
        ReadOutputColumnTable(output, started.model.ModelDef, started.model.DriverVars, started.model.StateVars,
                              started.model.ProcessVars, symbols);
    const std::vector<OutputColumn> columns{{"Cf", {}, {}}, {"Wr", {}, {}}, {"NepT", {}, {}}};
    const ObservationSet observed = ReadObservationFile(kExamples + "observed.csv", columns);
    // The fit table has one row per variable in the order of the objective's list, whichever
    // variable the chart shows, so the index c serves both symbols and fits.
    const auto& fits = view->BestRun()->FitModel().Rows();
    ASSERT_EQ(fits.size(), 3u);
    for (std::size_t c = 0; c < symbols.size(); ++c) {
        SCOPED_TRACE(symbols[c]);
        view->BestRun()->SelectVariable(QString::fromStdString(symbols[c]));
        const auto simulated = view->BestRun()->Simulated()->data();
        const std::span<const double> times = fexrun.Times(), values = fexrun.Values(symbols[c]);
        ASSERT_GT(simulated->size(), 50);
        int compared = 0;
        for (std::size_t i = 0; i < times.size(); ++i) {
            // With false as its second argument findBegin gives the first point at or after the
            // time, so the key still has to be compared. Times of fexrun that the graph does not
            // hold are passed over.
            const auto at = simulated->findBegin(times[i], false);
            if (at == simulated->constEnd() || at->key != times[i]) continue;
            EXPECT_NEAR(at->value, values[i], 1e-10 * std::max(1.0, std::abs(values[i]))) << "day " << times[i];
            ++compared;
        }
        // Skipped times would go unnoticed in the loop. Reaching the number of points on the graph
        // shows that its points did meet a time of fexrun's output.
        EXPECT_GE(compared, simulated->size());
        const ObservedSeries merged = MergedObservations(std::span(&observed, 1), symbols[c]);
        // Observations before the first or after the last time of the run are not drawn. Both ends
        // count as inside.
        const auto inRun = std::count_if(merged.times.begin(), merged.times.end(), [&](double t) {
            return t >= times.front() && t <= times.back();
        });
        EXPECT_EQ(view->BestRun()->Observed()->dataCount(), inRun);
        EXPECT_GE(inRun, 7);
        // The numbers: one line per time of the run, the observations beside the run's values.
        const QStringList lines = view->NumbersCsv().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.value(0).toStdString(), "time," + symbols[c] + "," + symbols[c] + "_observed");
        EXPECT_EQ(lines.size(), simulated->size() + 1);
        // The pattern finds lines whose last field is not empty: "12,3.4,3.1" matches and
        // "12,3.4," does not. The header matches as well, which is the one taken off.
        EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral(",[^,]+$"))).size() - 1, inRun);
        // The expected statistics are worked out from fexrun's output and not from the points of
        // the chart, so an error in the panel's own series would show up here too.
        const FitStatistics expected = FitColumn(times, values, merged).statistics;
        const FitStatistics& shown = fits[c].fit.statistics;
        EXPECT_EQ(fits[c].series.toStdString(), symbols[c]);
        EXPECT_EQ(shown.n, expected.n);
        EXPECT_GE(shown.n, 7u);
        // The first pair is spelled out so that the braces after it have a type to take.
        for (const auto& [a, b] : {std::pair{shown.bias, expected.bias}, {shown.rmse, expected.rmse},
                                   {shown.nse, expected.nse}, {shown.r2, expected.r2}, {shown.kge, expected.kge}}) {
            // A statistic may be absent, and then it has to be absent on both sides. The fatal
            // check also guards the reading of b below, and "if (a)" asks whether there is a
            // value, so a bias of 0 is still compared.
            ASSERT_EQ(a.has_value(), b.has_value());
            if (a) {
                EXPECT_NEAR(*a, *b, 1e-9 * std::max(1.0, std::abs(*b)));
            }
        }
    }
}

// Traces written by hand under the study file of a real calibration: the objective axis
// turns logarithmic only for positive objectives more than two decades apart, failed
// evaluations are left out, and a best value on a bound is marked.
TEST_F(StudyResultsViewsTest, HandWrittenTracesSetTheObjectiveScaleAndMarkBestValuesOnABound) {
    // The calibration is run only to get a complete results folder with its study file. Its trace
    // is overwritten before the window first opens the folder.
    const QString results = RunStudy("calibrate", kCalibration, 20);
    struct Case {
        const char* objectives;  // one evaluation each; "fail" is a failed one
        bool logarithmic;
        int points;
    };
    // The limit itself is not enough: 5000 / 50 is exactly 100 and stays linear, while 5000 / 49.9
    // is just over 100 and turns logarithmic. A zero or a negative objective keeps the axis linear
    // however wide the spread. The points are the words that are not "fail".
    const Case cases[] = {
        {"5000 fail 800 40 12 12", true, 5},
        {"5000 900 100 60", false, 4},
        {"5000 fail fail 49.9 49.9", true, 3},
        {"5000 50 50", false, 3},
        {"-3 500 0.1", false, 3},
        {"7 0 1e6", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectives);
        std::string text = "evaluation,start,Womega,aNf,mF,objective,error\n";
        std::istringstream words(c.objectives);
        std::string word;
        for (int e = 1; words >> word; ++e) {
            const bool failed = word == "fail";
            // Both branches fill the last two columns: "800" becomes "800," with an empty error,
            // and "fail" becomes a nan objective with a message. The evaluation number counts
            // failed runs too.
            text += std::to_string(e) + ",1,60,1.5,40," + (failed ? std::string("nan,the run failed") : word + ",") + "\n";
        }
        WriteText(results.toStdString() + "/trace.csv", text);
        auto* view = Open<CalibrationView>(results, QStringLiteral("Calibration"));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->Objectives()->dataCount(), c.points);
        EXPECT_EQ(view->ObjectiveChart()->yAxis->scaleType() == QCPAxis::stLogarithmic, c.logarithmic);
        // One line break for the header and one for each evaluation drawn; failed ones have no
        // line in the numbers either.
        EXPECT_EQ(view->NumbersCsv().count(QLatin1Char('\n')), c.points + 1);
    }

    // Where the search starts again, the chart marks it.
    WriteText(results.toStdString() + "/trace.csv",
              "evaluation,start,Womega,aNf,mF,objective,error\n1,1,60,1.5,40,90,\n2,1,61,1.5,40,80,\n"
              "3,2,45,1.2,30,500,\n4,2,46,1.2,30,nan,the run failed\n5,3,70,1.8,50,300,\n");
    auto* restarted = Open<CalibrationView>(results, QStringLiteral("Calibration"));
    ASSERT_NE(restarted, nullptr);
    // The marks are evaluation numbers, not row indices: the start column turns to 2 at evaluation
    // 3 and to 3 at evaluation 5. The first start gets no mark.
    EXPECT_EQ(restarted->StartsMarked(), (std::vector<std::size_t>{3, 5}));

    // A best value on a bound is marked; one inside the range is not.
    WriteText(results.toStdString() + "/trace.csv",
              "evaluation,start,Womega,aNf,mF,objective,error\n1,1,60,1.5,40,90,\n2,1,80,1.7,25,30,\n"
              "3,1,79,1.7,26,nan,the run failed\n");
    auto* view = Open<CalibrationView>(results, QStringLiteral("Calibration"));
    ASSERT_NE(view, nullptr);
    QTableWidget* table = view->BestTable();
    // The symbol's cell is never marked, so its background serves as the plain one that the others
    // are compared with.
    const QBrush plain = table->item(0, 0)->background();
    // The best is evaluation 2 with an objective of 30, as the failed one after it cannot win. Its
    // Womega of 80 is the maximum, its mF of 25 the minimum, and its aNf of 1.7 lies between 1 and
    // 2.
    const struct {
        int row;
        const char* best;
        int boundColumn;  // 3 min, 4 max, 0 none
    } expected[] = {{0, "80 (at max)", 4}, {1, "1.7", 0}, {2, "25 (at min)", 3}};
    for (const auto& e : expected) {
        EXPECT_EQ(table->item(e.row, 2)->text(), QString::fromLatin1(e.best));
        EXPECT_EQ(table->item(e.row, 2)->background() != plain, e.boundColumn != 0) << e.best;
        // Besides the best value, the cell of the bound it touches is marked, and the opposite
        // bound must stay plain.
        for (const int column : {3, 4}) {
            EXPECT_EQ(table->item(e.row, column)->background() != plain, column == e.boundColumn) << e.best;
        }
    }

    // A folder from elsewhere whose model files are not here still shows its trace; the
    // best run says why it is missing.
    std::string study = ReadText(results.toStdString() + "/study.toml");
    const std::size_t par = study.find("temperate-deciduous.par");
    ASSERT_NE(par, std::string::npos);
    // The 19 characters are "temperate-deciduous", so the name turns into "elsewhere.par" and the
    // rest of the study file stays valid. Searching with the ending finds the parameter file and
    // not the drivers.
    WriteText(results.toStdString() + "/study.toml", study.replace(par, 19, "elsewhere"));
    view = Open<CalibrationView>(results, QStringLiteral("Calibration"));
    ASSERT_NE(view, nullptr);
    // The trace of the step before is still in the folder: three evaluations, one of them failed.
    EXPECT_EQ(view->Objectives()->dataCount(), 2);
    view->Tabs()->setCurrentIndex(1);
    EXPECT_TRUE(view->BestRun()->Problem().startsWith(QStringLiteral("The best run could not be made: ")))
        << view->BestRun()->Problem().toStdString();
    EXPECT_EQ(view->BestRun()->Simulated()->dataCount(), 0);
}

}  // namespace
}  // namespace fex::ui::test
