/*
 * Checks the result pages for ensemble and posterior studies against the files those studies
 * wrote. The suite runs two small studies once into a temporary folder that the tests share; each
 * test then opens a results folder in a fresh window, picks a page by its tab caption and compares
 * the plotted graphs with CSV columns it reads for itself. The numbers a page exports are compared
 * with what it draws. The R-hat test edits a copy of a folder, which leaves the shared results as
 * they were. The last test calls the histogram function directly with chosen draws.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTabWidget>
#include <QCheckBox>
#include <QTableView>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <qcustomplot.h>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "studyrun/study_runner.h"
#include "tests/ui/support/gui_helpers.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/study_results/ensemble_band_view.h"
#include "ui/study_results/posterior_histogram.h"
#include "ui/study_results/posterior_table_model.h"
#include "ui/study_results/posterior_view.h"
#include "ui/study_results/study_results_window.h"

namespace fex::ui::test {
namespace {

using Rows = std::vector<QStringList>;

// A CSV file of the results (no quoted fields in these) as its rows of fields.
Rows ReadCsv(const QString& text) {
    // Empty lines are dropped, which takes care of the final newline, but empty fields are kept:
    // "1,,3" gives three fields, so later columns stay under their headings.
    Rows rows;
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) rows.push_back(line.split(QLatin1Char(',')));
    return rows;
}

Rows ReadCsvFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened gives no rows at all, not even a header.
    return f.open(QIODevice::ReadOnly) ? ReadCsv(QString::fromUtf8(f.readAll())) : Rows{};
}

// An empty field means no value and becomes NaN. Other text must start with a number, as std::stod
// throws when it finds none.
double Field(const QString& text) { return text.isEmpty() ? NAN : std::stod(text.toStdString()); }

// The column of `name` of the rows (after the header) whose first field is `variable`,
// or of every row when `variable` is empty.
std::vector<double> Column(const Rows& rows, const QString& name, const QString& variable = {}) {
    // Needs a header row that contains `name`, because the position found here indexes the other
    // rows unchecked. The filter looks at field 0, so it suits files whose first column is the
    // variable.
    const auto at = rows.front().indexOf(name);
    std::vector<double> values;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        if (variable.isEmpty() || rows[r][0] == variable) values.push_back(Field(rows[r][at]));
    }
    return values;
}

// The plot's container keeps its points sorted by key, so these come out in ascending order, and
// Values returns its numbers in the same order.
std::vector<double> Keys(const QCPGraph* g) {
    std::vector<double> keys;
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) keys.push_back(it->key);
    return keys;
}

std::vector<double> Values(const QCPGraph* g) {
    std::vector<double> values;
    for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) values.push_back(it->value);
    return values;
}

// NaN (no member at that time) compares equal to NaN.
void ExpectSame(const std::vector<double>& actual, const std::vector<double>& expected, const char* what) {
    // Guards the indexing below. A failed assertion leaves this helper only, so the calling test
    // carries on and can report further differences.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (std::isnan(expected[i])) {
            EXPECT_TRUE(std::isnan(actual[i])) << what << " at " << i;
        } else {
            EXPECT_EQ(actual[i], expected[i]) << what << " at " << i;
        }
    }
}

// Small real studies of the example, run once by fexexp's own code: an ensemble of 8
// members over 60 days whose outputs include Cr, which the observations do not hold, and
// a posterior sampling whose budget ends it after a few dozen generations.
class StudyResultPagesTest : public ::testing::Test {
protected:
    // Runs once for the suite, because running the studies is the costly part. Tests must treat
    // the two result folders as read-only.
    static void SetUpTestSuite() {
        folder_ = std::make_unique<TempFolder>();
        const QString examples = QStringLiteral(FEX_SOURCE_DIR "/examples/");
        // A single arg() call replaces each occurrence of %1, so the three paths get the same
        // examples folder.
        const QString files = QStringLiteral("[model]\nparameters = \"%1temperate-deciduous.par\"\n"
                                             "drivers = \"%1temperate-deciduous.drr\"\n"
                                             "[run]\nstart = 1\nstop = 60\n"
                                             "[observations]\nfile = \"%1observed.csv\"\n")
                                  .arg(examples);
        // Three output variables are asked for; a test below relies on Cr being among them and on
        // Cf being absent.
        Run(QStringLiteral("ensemble"),
            files + QStringLiteral("[[parameter]]\nsymbol = \"Womega\"\nmin = 45.0\nmax = 75.0\n"
                                   "[[parameter]]\nsymbol = \"aNf\"\nmin = 1.2\nmax = 1.8\n"
                                   "[outputs]\nvariables = [\"Wr\", \"Cr\", \"NepT\"]\n"
                                   "[method]\nkind = \"ensemble\"\nsamples = 8\nseed = 3\n"));
        // The parameter limits, 40 to 80 for Womega and 1 to 2 for aNf, are repeated in the
        // histogram test as the prior's range, so change both together.
        Run(QStringLiteral("mcmc"),
            files + QStringLiteral("[[parameter]]\nsymbol = \"Womega\"\nmin = 40.0\nmax = 80.0\n"
                                   "[[parameter]]\nsymbol = \"aNf\"\nmin = 1.0\nmax = 2.0\n"
                                   "[objective]\nkind = \"loglik\"\nvariables = [\"Wr\", \"NepT\"]\n"
                                   "[outputs]\nvariables = [\"NepT\"]\n"
                                   "[method]\nkind = \"mcmc\"\nchains = 4\nmax-evaluations = 100\nseed = 1\n"));
    }
    // Releases the folder when the suite ends rather than at static destruction, after the last
    // test has used it.
    static void TearDownTestSuite() { folder_.reset(); }

    static void Run(const QString& name, const QString& study) {
        QFile f(folder_->Path(name + QStringLiteral(".toml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(study.toUtf8());
        // Closed explicitly because QFile buffers its writes; the study is read from disk just
        // below, while `f` is still in scope.
        f.close();
        experiment::StudyRequest request;
        request.studyFile = folder_->File(name + QStringLiteral(".toml"));
        // The results go to a folder beside the study file: mcmc.toml writes to mcmc.
        request.resultsFolder = folder_->File(name);
        request.variant = BuildVariant::Full;
        const auto outcome = experiment::RunStudy(request);
        ASSERT_EQ(outcome.status, experiment::StudyStatus::Completed) << experiment::MessageLines(outcome, "fexexp");
    }

    static QString Path(const QString& name) { return folder_->Path(name); }

    void TearDown() override { dialogs.ExpectAllUsed(); }

    void Open(const QString& results) {
        // A new window for each call, so nothing shown for an earlier folder carries over. The new
        // one is built before the old one is destroyed by the assignment.
        window = std::make_unique<TFmStudyResults>(dialogs, BuildVariant::Full);
        ASSERT_TRUE(window->OpenFolder(Path(results)));
    }

    QStringList Captions() const {
        QStringList captions;
        // Tab order is kept, so comparing the whole list also catches an extra or misplaced page.
        for (int i = 0; i < window->Pages()->count(); ++i) captions << window->Pages()->tabText(i);
        return captions;
    }

    template <typename View>
    View* Page(const QString& caption) {
        // Looks the page up by caption and brings it to the front, a side effect that the
        // CurrentView check depends on. The result is null both when no tab has the caption and
        // when its widget is of another type, so callers assert on it first.
        const int at = static_cast<int>(Captions().indexOf(caption));
        if (at < 0) return nullptr;
        window->Pages()->setCurrentIndex(at);
        return dynamic_cast<View*>(window->Pages()->widget(at));
    }

    // The band page draws quantiles.csv's q05..q95 of each of its variables, and the
    // exported numbers are those drawn.
    void ExpectBandsOfEveryVariable(EnsembleBandView& view, const QString& results) {
        const Rows file = ReadCsvFile(Path(results + QStringLiteral("/quantiles.csv")));
        // Without this an empty box would skip the loop and the check would pass with nothing
        // compared.
        ASSERT_GT(view.VariableBox()->count(), 0);
        for (int i = 0; i < view.VariableBox()->count(); ++i) {
            const QString variable = view.VariableBox()->itemData(i).toString();
            SCOPED_TRACE(variable.toStdString());
            // Must come before the graphs are read, as they hold one variable at a time. When the
            // loop ends the view is left on the last variable in the box.
            ASSERT_TRUE(view.ShowVariable(variable));
            const std::vector<double> times = Column(file, QStringLiteral("time"), variable);
            ASSERT_FALSE(times.empty());
            ExpectSame(Keys(view.MedianGraph()), times, "median times");
            ExpectSame(Values(view.MedianGraph()), Column(file, QStringLiteral("q50"), variable), "median");
            // Each band is a pair of graphs: the band graph is the upper edge, and the graph it
            // fills towards is the lower. The outer band runs from q05 to q95 and the inner one
            // from q25 to q75.
            ExpectSame(Values(view.OuterBand()), Column(file, QStringLiteral("q95"), variable), "q95");
            ExpectSame(Values(view.OuterBand()->channelFillGraph()), Column(file, QStringLiteral("q05"), variable), "q05");
            ExpectSame(Values(view.InnerBand()), Column(file, QStringLiteral("q75"), variable), "q75");
            ExpectSame(Values(view.InnerBand()->channelFillGraph()), Column(file, QStringLiteral("q25"), variable), "q25");

            // The export holds the shown variable alone and starts with time, so its columns are
            // read without a variable filter. Times and member counts are checked against the
            // file, the quantiles against the graphs.
            const Rows exported = ReadCsv(view.NumbersCsv());
            EXPECT_EQ(exported.front().join(QLatin1Char(',')), QStringLiteral("time,members,q05,q25,q50,q75,q95"));
            ExpectSame(Column(exported, QStringLiteral("time")), times, "exported times");
            ExpectSame(Column(exported, QStringLiteral("members")), Column(file, QStringLiteral("members"), variable),
                       "exported members");
            ExpectSame(Column(exported, QStringLiteral("q50")), Values(view.MedianGraph()), "exported median");
            ExpectSame(Column(exported, QStringLiteral("q05")), Values(view.OuterBand()->channelFillGraph()),
                       "exported q05");
            ExpectSame(Column(exported, QStringLiteral("q95")), Values(view.OuterBand()), "exported q95");
        }
    }

    static std::unique_ptr<TempFolder> folder_;
    ScriptedDialogs dialogs;
    std::unique_ptr<TFmStudyResults> window;
};

std::unique_ptr<TempFolder> StudyResultPagesTest::folder_;

TEST_F(StudyResultPagesTest, EnsembleBandsAreTheQuantilesOfTheChosenVariable) {
    Open(QStringLiteral("ensemble"));
    EXPECT_EQ(Captions(), QStringList{QStringLiteral("Ensemble")});
    auto* view = Page<EnsembleBandView>(QStringLiteral("Ensemble"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(window->CurrentView(), view);
    ExpectBandsOfEveryVariable(*view, QStringLiteral("ensemble"));
    // Cf is not an output of the study, so the request is refused and the view stays on the
    // variable that the helper left it on, the last in the box.
    EXPECT_FALSE(view->ShowVariable(QStringLiteral("Cf")));
    EXPECT_EQ(view->Variable(), view->VariableBox()->itemData(view->VariableBox()->count() - 1).toString());
}

TEST_F(StudyResultPagesTest, ObservationsAppearOnlyForVariablesTheFileHolds) {
    Open(QStringLiteral("ensemble"));
    auto* view = Page<EnsembleBandView>(QStringLiteral("Ensemble"));
    ASSERT_NE(view, nullptr);
    const Rows observed = ReadCsvFile(QStringLiteral(FEX_SOURCE_DIR "/examples/observed.csv"));
    std::vector<double> times;
    std::vector<double> wr;
    std::size_t withSd = 0;
    // Collects the expected points from the observations file itself. Rows past day 60 are skipped
    // because the study stops there. A row without a Wr value still counts, as NaN.
    for (std::size_t r = 1; r < observed.size(); ++r) {
        const double t = Field(observed[r][0]);
        if (t > 60) continue;
        times.push_back(t);
        wr.push_back(Field(observed[r][observed.front().indexOf(QStringLiteral("Wr"))]));
        // A row may have an observation without a standard deviation, so error bars are counted
        // apart from the points.
        if (!observed[r][observed.front().indexOf(QStringLiteral("Wr_sd"))].isEmpty()) ++withSd;
    }
    ASSERT_FALSE(times.empty());

    ASSERT_TRUE(view->ShowVariable(QStringLiteral("Wr")));
    EXPECT_TRUE(view->ObservedGraph()->visible());
    // Visibility and the legend are checked separately, since hiding a graph in the plot does not
    // take its entry out of the legend.
    EXPECT_NE(view->Chart()->legend->itemWithPlottable(view->ObservedGraph()), nullptr);
    ExpectSame(Keys(view->ObservedGraph()), times, "observed times");
    ExpectSame(Values(view->ObservedGraph()), wr, "observed Wr");
    EXPECT_EQ(static_cast<std::size_t>(view->ObservedErrors()->dataCount()), withSd);

    // Cr is computed by the model but not observed. Coming straight after Wr, it also shows that
    // the earlier points are cleared and not merely hidden.
    ASSERT_TRUE(view->ShowVariable(QStringLiteral("Cr")));
    EXPECT_FALSE(view->ObservedGraph()->visible());
    EXPECT_EQ(view->ObservedGraph()->dataCount(), 0);
    EXPECT_EQ(view->ObservedErrors()->dataCount(), 0);
    EXPECT_EQ(view->Chart()->legend->itemWithPlottable(view->ObservedGraph()), nullptr);

    // With the observations withdrawn, even Wr, which had points a moment ago, must show none.
    view->SetObservations(nullptr);
    ASSERT_TRUE(view->ShowVariable(QStringLiteral("Wr")));
    EXPECT_FALSE(view->ObservedGraph()->visible());
}

TEST_F(StudyResultPagesTest, PosteriorHistogramCountsEveryDrawAndMarksTheFilesQuantiles) {
    Open(QStringLiteral("mcmc"));
    EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Posterior"), QStringLiteral("Predictive Band")}));
    auto* view = Page<PosteriorView>(QStringLiteral("Posterior"));
    ASSERT_NE(view, nullptr);
    const Rows chains = ReadCsvFile(Path(QStringLiteral("mcmc/chains.csv")));
    const Rows posterior = ReadCsvFile(Path(QStringLiteral("mcmc/posterior.csv")));
    const std::size_t from = window->Results().PosteriorStart();
    // A start of 1 or less could let each row through the filter below, and the test would not
    // notice if early draws were counted.
    ASSERT_GT(from, 1u);
    for (const QString& parameter : {QStringLiteral("Womega"), QStringLiteral("aNf")}) {
        SCOPED_TRACE(parameter.toStdString());
        ASSERT_TRUE(view->ShowParameter(parameter));
        std::vector<double> draws;
        const auto at = chains.front().indexOf(parameter);
        for (std::size_t r = 1; r < chains.size(); ++r) {
            // The first column of chains.csv is compared with the posterior's start, so rows
            // before it are left out of the expected draws.
            if (Field(chains[r][0]) >= static_cast<double>(from)) draws.push_back(Field(chains[r][at]));
        }
        ASSERT_FALSE(draws.empty());
        const std::vector<HistogramBin>& bins = view->Bins();
        ASSERT_GE(bins.size(), 10u);
        ASSERT_LE(bins.size(), 60u);
        std::size_t counted = 0;
        for (std::size_t b = 0; b < bins.size(); ++b) {
            counted += bins[b].count;
            if (b > 0) {
                // Neighbouring bins share the very same edge, compared exactly, so no draw can
                // fall into a gap or an overlap.
                EXPECT_EQ(bins[b].lower, bins[b - 1].upper);
            }
            EXPECT_EQ(view->Histogram()->data()->at(static_cast<int>(b))->value, static_cast<double>(bins[b].count));
        }
        // Together with the outer edges being the smallest and largest draw, this shows that no
        // draw is lost, the largest included, although it lies on the upper edge.
        EXPECT_EQ(counted, draws.size());
        EXPECT_EQ(bins.front().lower, *std::min_element(draws.begin(), draws.end()));
        EXPECT_EQ(bins.back().upper, *std::max_element(draws.begin(), draws.end()));

        // Starts at 1 to pass over the header. If the parameter is missing, the search ends at the
        // row count and the assertion stops the test before the row is used.
        std::size_t row = 1;
        while (row < posterior.size() && posterior[row][0] != parameter) ++row;
        ASSERT_LT(row, posterior.size());
        const auto q = [&](const char* name) { return Field(posterior[row][posterior.front().indexOf(QLatin1String(name))]); };
        // The median is a vertical line, so its points share one x.
        for (const double x : Keys(view->MedianLine())) EXPECT_EQ(x, q("q50"));
        // Both quantile lines live in one graph, whose keys are sorted: the first is q05 and the
        // last q95.
        const std::vector<double> lines = Keys(view->QuantileLines());
        EXPECT_EQ(lines.front(), q("q05"));
        EXPECT_EQ(lines.back(), q("q95"));
        // The axis spans the draws with a twentieth to spare either side, so the histogram's
        // shape shows; the prior's whole range is one tick away.
        const double span = bins.back().upper - bins.front().lower;
        // Worked example: draws from 50 to 70 span 20, so the axis runs from 49 to 71.
        const QCPRange shown = view->Chart()->xAxis->range();
        EXPECT_DOUBLE_EQ(shown.lower, bins.front().lower - 0.05 * span);
        EXPECT_DOUBLE_EQ(shown.upper, bins.back().upper + 0.05 * span);
        view->PriorRangeBox()->setChecked(true);
        const QCPRange prior = view->Chart()->xAxis->range();
        const double low = parameter == QStringLiteral("Womega") ? 40.0 : 1.0;
        const double high = parameter == QStringLiteral("Womega") ? 80.0 : 2.0;
        // Ticking the box may widen the axis but must not cut off what was shown. Draws from 40 to
        // 60 would start the axis at 39, which is below the prior's 40, so 39 stays.
        EXPECT_EQ(prior.lower, std::min(low, bins.front().lower - 0.05 * span));
        EXPECT_EQ(prior.upper, std::max(high, bins.back().upper + 0.05 * span));
        // Unticked again because the next parameter's first axis check expects the narrow range.
        view->PriorRangeBox()->setChecked(false);

        const Rows exported = ReadCsv(view->NumbersCsv());
        EXPECT_EQ(exported.front().join(QLatin1Char(',')), QStringLiteral("lower,upper,count"));
        // One line for each bin and one for the header. The check also protects the indexing in
        // the loop below.
        ASSERT_EQ(exported.size(), bins.size() + 1);
        for (std::size_t b = 0; b < bins.size(); ++b) {
            EXPECT_EQ(Field(exported[b + 1][0]), bins[b].lower);
            EXPECT_EQ(Field(exported[b + 1][1]), bins[b].upper);
            EXPECT_EQ(Field(exported[b + 1][2]), static_cast<double>(bins[b].count));
        }
    }

    // The posterior study's predictive band uses the same view class and file layout as an
    // ensemble, so the same helper checks it.
    auto* band = Page<EnsembleBandView>(QStringLiteral("Predictive Band"));
    ASSERT_NE(band, nullptr);
    ExpectBandsOfEveryVariable(*band, QStringLiteral("mcmc"));
}

TEST_F(StudyResultPagesTest, RHatAboveTheThresholdIsMarked) {
    // A copy of the folder beside it (its study file's paths are relative), with the
    // file's R-hat values replaced by ones either side of 1.2 and one not computed.
    const QDir source(Path(QStringLiteral("mcmc")));
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("mcmc_rhat"))));
    for (const QString& name : source.entryList(QDir::Files)) {
        // QFile::copy does not overwrite, so a file left from an earlier run of this test is
        // removed first. On the first run there is nothing to remove and the false result is
        // ignored.
        QFile::remove(Path(QStringLiteral("mcmc_rhat/") + name));
        ASSERT_TRUE(QFile::copy(source.filePath(name), Path(QStringLiteral("mcmc_rhat/") + name)));
    }
    const QString file = Path(QStringLiteral("mcmc_rhat/posterior.csv"));
    Rows rows = ReadCsvFile(file);
    // A header and two parameters, Womega and then aNf; the lambda below depends on that order and
    // on R-hat being the last column.
    ASSERT_EQ(rows.size(), 3u);
    const auto write = [&](const QString& womega, const QString& anf) {
        rows[1].last() = womega;
        rows[2].last() = anf;
        // Truncation matters because the second case writes shorter text than the first. The file
        // is flushed and closed when `f` goes out of scope, before the window reads it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QStringList& row : rows) f.write((row.join(QLatin1Char(',')) + QLatin1Char('\n')).toUtf8());
    };
    struct Case {
        const char* womega;
        const char* anf;
        bool womegaMarked;
        bool anfMarked;
    };
    // The first case puts one value just above 1.2 and one just below. In the second, the empty
    // field stands for an R-hat that was not computed, which is marked like a high one.
    for (const Case& c : {Case{"1.2000001", "1.19", true, false}, Case{"1.0", "", false, true}}) {
        SCOPED_TRACE(std::string(c.womega) + " " + c.anf);
        write(QString::fromLatin1(c.womega), QString::fromLatin1(c.anf));
        // The folder is opened again for each case, as the file has just been rewritten.
        Open(QStringLiteral("mcmc_rhat"));
        auto* view = Page<PosteriorView>(QStringLiteral("Posterior"));
        ASSERT_NE(view, nullptr);
        const QAbstractItemModel& model = *view->Table()->model();
        ASSERT_EQ(model.rowCount(), 2);
        const bool marked[] = {c.womegaMarked, c.anfMarked};
        for (int row = 0; row < 2; ++row) {
            const QModelIndex rHat = model.index(row, PosteriorTableModel::RHatColumn);
            EXPECT_EQ(model.data(rHat, Qt::BackgroundRole).isValid(), marked[row]) << row;
            EXPECT_EQ(model.data(rHat, Qt::ToolTipRole).toString().startsWith(QStringLiteral("not converged")), marked[row])
                << row;
            // The mark belongs to the R-hat cell and must not colour the rest of the row.
            EXPECT_FALSE(model.data(model.index(row, PosteriorTableModel::MeanColumn), Qt::BackgroundRole).isValid());
        }
        // The full wording is checked on row 0, whose marked case is a value above the threshold.
        // An unmarked cell has an empty tip.
        EXPECT_EQ(model.data(model.index(0, PosteriorTableModel::RHatColumn), Qt::ToolTipRole).toString(),
                  c.womegaMarked ? QStringLiteral("not converged: R-hat above 1.2") : QString());
    }
}

TEST(PosteriorHistogram, BinsCoverTheDrawsAndCountEachOnce) {
    std::vector<double> spread;
    // A sine wave with a slow drift gives a thousand draws spread unevenly between their extremes.
    for (int i = 0; i < 1000; ++i) spread.push_back(std::sin(i * 0.37) * 3 + i * 1e-3);
    std::vector<double> edges = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    struct Case {
        const char* name;
        std::vector<double> draws;
        std::size_t bins;  // 0: any number from 10 to 60
        std::size_t counted;
    };
    // Equal draws have no width to divide and share one bin. NaN is skipped, so four of five draws
    // are counted. The whole numbers 0 to 10 fall on the edges of ten bins of width 1, where a
    // draw could easily be counted twice or dropped.
    const Case cases[] = {
        {"none", {}, 0, 0},
        {"all equal", {2.5, 2.5, 2.5}, 1, 3},
        {"NaN left out", {1, NAN, 2, 3, 4}, 10, 4},
        {"draws on the edges", edges, 10, 11},
        {"a thousand", spread, 0, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<HistogramBin> bins = PosteriorHistogram(c.draws);
        std::size_t counted = 0;
        for (const HistogramBin& bin : bins) counted += bin.count;
        EXPECT_EQ(counted, c.counted);
        // A bin count of 0 means "exactly none" for empty draws and "a range" otherwise, so the
        // empty case has to be picked out here.
        if (c.bins > 0 || c.draws.empty()) {
            EXPECT_EQ(bins.size(), c.bins);
        } else {
            EXPECT_GE(bins.size(), 10u);
            EXPECT_LE(bins.size(), 60u);
        }
    }
    // A draw on an inner edge counts in the bin above it, the largest in the last bin.
    const std::vector<HistogramBin> bins = PosteriorHistogram(edges);
    // Writing b + 1 < size instead of b < size - 1 keeps the unsigned count from wrapping round if
    // there were no bins.
    for (std::size_t b = 0; b + 1 < bins.size(); ++b) EXPECT_EQ(bins[b].count, 1u) << b;
    // The last bin holds both 9 and 10; with one draw in each of the nine before it, that makes
    // the 11 draws.
    EXPECT_EQ(bins.back().count, 2u);
}

}  // namespace
}  // namespace fex::ui::test
