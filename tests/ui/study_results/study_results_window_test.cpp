/*
 * Drives the study results window from the main window, with real results folders and scripted
 * dialogs. The fixture loads the example's parameter file into the session, and each test has a
 * short study run into the test's folder and opens it through Results() or the menu command. What
 * the window does is then checked in the session's model, in the files it writes or on the page it
 * shows. An answer to a dialog has to be scripted before the step that raises it, because the
 * dialog comes up within that step.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <qcustomplot.h>
#include <set>
#include <string>

#include "desktop/desktop_session.h"
#include "studyrun/study_runner.h"
#include "model/calculate.h"
#include "tests/ui/support/app_fixture.h"
#include "ui/experiment/experiment_window.h"
#include "ui/experiment/varied_parameter_table_model.h"
#include "ui/main_window/main_window.h"
#include "ui/study_results/ensemble_band_view.h"
#include "ui/study_results/result_view.h"
#include "ui/study_results/study_results_window.h"

namespace fex::ui::test {
namespace {

// The example's parameter file read in the main window, and a short calibration of two
// of its parameters run by fexexp into a results folder.
class StudyResultsWindowTest : public AppWindowsTest {
protected:
    void SetUp() override {
        AppWindowsTest::SetUp();
        CopyExamples();
        QLineEdit* paramBox = Child<QLineEdit>(Main(), "ParamBox");
        // Typing the name is not enough: the test leaves the box as a user would before it expects
        // the session to hold the file. The fatal check after it keeps a test from running on
        // another model.
        TypeInto(paramBox, QStringLiteral("forest.par"));
        LeaveBox(paramBox);
        ASSERT_EQ(session.ParamFileName(), "forest.par");
        // Cleared so that a flag found set later can only come from what the test itself did.
        session.ParamsChanged = false;
    }

    QString RunStudy(const QString& name, const QString& body) {
        const QString file = folder.Path(name + QStringLiteral(".toml"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QStringLiteral("[model]\nparameters = \"forest.par\"\ndrivers = \"forest.drr\"\n"
                               "[run]\nstart = 1\nstop = 120\n")
                    .toUtf8() +
                body.toUtf8());
        // Closed before the study starts, since text still in QFile's buffer would be missing from
        // the file that is read.
        f.close();
        experiment::StudyRequest request;
        request.studyFile = file.toStdString();
        request.resultsFolder = folder.File(name);
        // The study runs with the session's own variant, so that its results fit the model open in
        // the main window.
        request.variant = session.sim.variant;
        const auto outcome = experiment::RunStudy(request);
        EXPECT_EQ(outcome.status, experiment::StudyStatus::Completed) << experiment::MessageLines(outcome, "fexexp");
        return folder.Path(name);
    }

    // The order of the two parameter tables matters: the apply test reads Womega as parameters[0]
    // and aNf as parameters[1] of the best evaluation.
    QString Calibration() {
        const QString observed = QStringLiteral(FEX_SOURCE_DIR "/examples/observed.csv");
        return RunStudy(QStringLiteral("calibrated"),
                        QStringLiteral("[[parameter]]\nsymbol = \"Womega\"\nmin = 40.0\nmax = 80.0\n"
                                       "[[parameter]]\nsymbol = \"aNf\"\nmin = 1.0\nmax = 2.0\n"
                                       "[observations]\nfile = \"%1\"\n"
                                       "[objective]\nkind = \"wss\"\nvariables = [\"NepT\"]\n"
                                       "[method]\nkind = \"calibrate\"\nmax-evaluations = 12\n")
                            .arg(observed));
    }

    TFmStudyResults& Results() { return Main().StudyResults(); }
};

TEST_F(StudyResultsWindowTest, ApplyChangesExactlyTheChosenParametersAndTheSaveQuestionFollowsOnExit) {
    ASSERT_TRUE(Results().OpenFolder(Calibration()));
    // The pointer leads into the results the window holds, so it is good only while this folder
    // stays open.
    const experiment::TraceRow* best = Results().Results().BestEvaluation();
    ASSERT_NE(best, nullptr);
    // Both are taken before the first click and serve to compare after the cancelled and after the
    // accepted one.
    const TParamArray before = session.sim.model.ParamVars;
    const TStateArray statesBefore = session.sim.model.StateVars;
    // Counting begins once the folder is open and runs across both clicks. The single reset
    // expected at the end therefore also says that the cancelled one caused none.
    int experimentTableResets = 0;
    QObject::connect(&Main().Experiment().ParameterModel(), &QAbstractItemModel::modelReset,
                     [&] { ++experimentTableResets; });
    QPushButton* apply = Child<QPushButton>(Results(), "btnApply");
    ASSERT_TRUE(apply->isEnabled());

    // Cancelled: nothing applied.
    dialogs.ExpectMessageStartingWith(MessageKind::Confirmation,
                                      QStringLiteral("Put the calibrated values into the model's parameters?"),
                                      Answer::Cancel);
    apply->click();
    EXPECT_FALSE(session.ParamsChanged);
    // The model's arrays are used from 1 to NumParams, not from 0.
    for (int i = 1; i <= session.sim.model.ModelDef.NumParams; ++i) EXPECT_EQ(session.sim.model.ParamVars[i].Value, before[i].Value) << i;

    dialogs.ExpectMessageStartingWith(MessageKind::Confirmation,
                                      QStringLiteral("Put the calibrated values into the model's parameters?"));
    apply->click();
    EXPECT_TRUE(session.ParamsChanged);
    const int womega = FindSymbolIndex(session.sim.model, skParam, "Womega");
    const int aNf = FindSymbolIndex(session.sim.model, skParam, "aNf");
    // The comparison is exact: the value has to come from the trace itself and not from the
    // shorter text of the table.
    EXPECT_EQ(session.sim.model.ParamVars[womega].Value, best->parameters[0]);
    EXPECT_EQ(session.sim.model.ParamVars[aNf].Value, best->parameters[1]);
    // If the search had ended on the starting value, the checks above would pass even with nothing
    // applied.
    EXPECT_NE(session.sim.model.ParamVars[womega].Value, before[womega].Value);
    for (int i = 1; i <= session.sim.model.ModelDef.NumParams; ++i) {
        if (i != womega && i != aNf) {
            EXPECT_EQ(session.sim.model.ParamVars[i].Value, before[i].Value) << session.sim.model.ParamVars[i].Symbol;
        }
    }
    for (int i = 1; i <= session.sim.model.ModelDef.NumStates; ++i) EXPECT_EQ(session.sim.model.StateVars[i].Value, statesBefore[i].Value) << i;
    EXPECT_EQ(experimentTableResets, 1) << "the experiment window shows the current values";

    // The question comes because applying set ParamsChanged. Cancel keeps the program open, so
    // close() returns false.
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Save parameter file before exiting?"),
                          Answer::Cancel);
    EXPECT_FALSE(Main().close());
}

TEST_F(StudyResultsWindowTest, AFolderWithoutAStudyIsRefusedAndTheShownResultsStay) {
    const QString calibrated = Calibration();
    ASSERT_TRUE(Results().OpenFolder(calibrated));
    const int pages = Results().Pages()->count();
    dialogs.ExpectMessageStartingWith(MessageKind::Error, folder.Path(QStringLiteral("empty")));
    // The folder is created so that it is refused for having no study in it and not for being
    // absent.
    QDir().mkpath(folder.Path(QStringLiteral("empty")));
    EXPECT_FALSE(Results().OpenFolder(folder.Path(QStringLiteral("empty"))));
    EXPECT_EQ(QString::fromStdString(Results().Results().folder.string()), calibrated);
    EXPECT_EQ(Results().Pages()->count(), pages);
    EXPECT_TRUE(Child<QPushButton>(Results(), "btnApply")->isEnabled());
}

// Files ▸ Study Results... asks for a folder the first time and shows the window on it;
// afterwards it shows the results open without asking again.
TEST_F(StudyResultsWindowTest, TheMainWindowsCommandAsksForAFolderOnlyWhenNoneIsOpen) {
    const QString calibrated = Calibration();
    dialogs.AnswerChooseFolder(calibrated);
    Child<QAction>(Main(), "MIStudyResults")->trigger();
    EXPECT_TRUE(Results().isVisible());
    EXPECT_EQ(QString::fromStdString(Results().Results().folder.string()), calibrated);
    Results().hide();
    Child<QAction>(Main(), "MIStudyResults")->trigger();
    EXPECT_TRUE(Results().isVisible());
    // The second trigger had no answer scripted for it, and the count of one shows that it asked
    // for no folder.
    EXPECT_EQ(dialogs.FileDialogs().size(), 1u);
}

TEST_F(StudyResultsWindowTest, TheShownChartIsSavedInEachFormatAndItsNumbersExported) {
    const QString results = Calibration();
    ASSERT_TRUE(Results().OpenFolder(results));
    // The three names differ only in their ending, and that is what has to choose the format.
    for (const QString& name : {QStringLiteral("chart.png"), QStringLiteral("chart.svg"), QStringLiteral("chart.pdf")}) {
        dialogs.AnswerSaveFile(folder.Path(name));
        Child<QPushButton>(Results(), "btnSaveChart")->click();
        EXPECT_GT(QFileInfo(folder.Path(name)).size(), 1000) << name.toStdString();
    }
    QFile png(folder.Path(QStringLiteral("chart.png")));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    // A PNG file begins with one byte that is not text, followed by the letters PNG, so the first
    // four bytes end with them.
    EXPECT_TRUE(png.read(4).endsWith("PNG"));

    dialogs.AnswerSaveFile(folder.Path(QStringLiteral("numbers.csv")));
    Child<QPushButton>(Results(), "btnExportNumbers")->click();
    QFile csv(folder.Path(QStringLiteral("numbers.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(csv.readAll()), Results().CurrentView()->NumbersCsv());
    // Two empty texts would also be equal, so the check above needs this one beside it.
    EXPECT_FALSE(Results().CurrentView()->NumbersCsv().isEmpty());
    // Each dialog starts in the folder the results came from.
    ASSERT_EQ(dialogs.FileDialogs().size(), 4u);
    for (const auto& shown : dialogs.FileDialogs()) {
        // Canonical paths are compared because one folder can be spelled in several ways, for
        // instance through a symbolic link to the temporary directory.
        EXPECT_EQ(QFileInfo(shown.request.initialDir).canonicalFilePath(), QFileInfo(results).canonicalFilePath())
            << shown.request.title.toStdString();
    }
}

// Observations loaded in the window reach every page; a file that cannot be read changes
// nothing that is shown.
TEST_F(StudyResultsWindowTest, ObservationsLoadedInTheWindowAreDrawnOnThePages) {
    ASSERT_TRUE(Results().OpenFolder(
        RunStudy(QStringLiteral("ensemble"),
                 QStringLiteral("[[parameter]]\nsymbol = \"Womega\"\nmin = 40.0\nmax = 80.0\n"
                                "[outputs]\nvariables = [\"Wr\"]\n"
                                "[method]\nkind = \"ensemble\"\nsamples = 4\n"))));
    auto* page = dynamic_cast<EnsembleBandView*>(Results().CurrentView());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->ObservedGraph()->data()->size(), 0);

    ASSERT_TRUE(Results().LoadObservations(QStringLiteral(FEX_SOURCE_DIR "/examples/observed.csv")));
    // The page is the one fetched before the loading, so the observations have to reach an open
    // page without it being built anew. The count is kept to compare after the failed load.
    const int observed = page->ObservedGraph()->data()->size();
    EXPECT_GT(observed, 10);

    QFile bad(folder.Path(QStringLiteral("bad.csv")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The header is a proper one and names the variable shown; only the value "abc" cannot be read
    // as a number.
    bad.write("time,Wr\n7,abc\n");
    bad.close();
    dialogs.ExpectMessageStartingWith(MessageKind::Error, QString());
    EXPECT_FALSE(Results().LoadObservations(folder.Path(QStringLiteral("bad.csv"))));
    EXPECT_EQ(page->ObservedGraph()->data()->size(), observed);
}

}  // namespace
}  // namespace fex::ui::test
