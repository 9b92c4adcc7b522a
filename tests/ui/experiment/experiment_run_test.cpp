#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <sstream>

#include "cli/experiment_command.h"
#include "desktop/desktop_session.h"
#include "tests/ui/support/app_fixture.h"
#include "ui/experiment/experiment_window.h"
#include "ui/experiment/study_progress_window.h"
#include "ui/main_window/main_window.h"
#include "ui/study_results/study_results_window.h"

namespace fex::ui::test {
namespace {

QByteArray ReadBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int MemberLines(const QString& csv) { return static_cast<int>(ReadBytes(csv).count('\n')) - 1; }

// An ensemble of the example written by hand, opened in the experiment window and run
// from its Run command into a folder chosen in the folder dialog.
class ExperimentRunTest : public AppWindowsTest {
protected:
    void SetUp() override {
        AppWindowsTest::SetUp();
        CopyExamples();
        Child<QAction>(Main(), "MIExperiment")->trigger();
    }

    void OpenEnsemble(int members, int days, int threads) {
        const QString text = QStringLiteral(
                                 "[model]\nparameters = \"forest.par\"\ndrivers = \"forest.drr\"\n"
                                 "[run]\nstart = 1\nstop = %1\nreset-states = 365\n"
                                 "[[parameter]]\nsymbol = \"Womega\"\nmin = 45.0\nmax = 75.0\n"
                                 "[[parameter]]\nsymbol = \"mF\"\nmin = 30.0\nmax = 50.0\ndistribution = \"normal\"\n"
                                 "mean = 40.0\nsd = 4.0\n"
                                 "[outputs]\nvariables = [\"Cf\", \"Wr\", \"NepT\"]\nmetric = \"mean\"\n"
                                 "[method]\nkind = \"ensemble\"\nsamples = %2\ndesign = \"lhs\"\nseed = 7\n")
                                 .arg(days)
                                 .arg(members);
        OpenText(text, threads);
    }

    void OpenText(const QString& text, int threads) {
        QFile f(folder.Path(QStringLiteral("hand.toml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        ASSERT_TRUE(Window().OpenStudy(folder.Path(QStringLiteral("hand.toml"))));
        Child<QSpinBox>(Window(), "sbThreads")->setValue(threads);
    }

    bool RunFromWindow(const QString& results) {
        dialogs.AnswerChooseFolder(folder.Path(results));
        return Window().RunClick();
    }

    // fexexp on the study file the window saved into `results`, into `cliResults`.
    QByteArray CommandLineMembers(const QString& results, const QString& cliResults) {
        std::ostringstream out, err;
        const int status = experiment::RunExperimentFromCommandLine(
            "fexexp", {folder.File(results + QStringLiteral("/study.toml")), "--results", folder.File(cliResults)},
            session.sim.variant, out, err, false);
        EXPECT_EQ(status, experiment::ExitCompleted) << err.str();
        return ReadBytes(folder.Path(cliResults + QStringLiteral("/members.csv")));
    }

    TFmExperiment& Window() { return Main().Experiment(); }
};

TEST_F(ExperimentRunTest, EnsembleFromTheWindowWritesWhatFexexpWritesForItsStudyFile) {
    OpenEnsemble(8, 30, 0);
    bool mainDisabledDuring = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (Window().StudyProgress().isVisible() && !Main().isEnabled()) mainDisabledDuring = true;
    });
    watch.start(0);
    dialogs.ExpectMessageStartingWith(MessageKind::Information, QStringLiteral("The study ended: 8 members"));
    ASSERT_TRUE(RunFromWindow(QStringLiteral("window run")));
    watch.stop();

    const QString members = folder.Path(QStringLiteral("window run/members.csv"));
    EXPECT_EQ(MemberLines(members), 8);
    EXPECT_TRUE(QFile::exists(folder.Path(QStringLiteral("window run/quantiles.csv"))));
    EXPECT_EQ(ReadBytes(members), CommandLineMembers(QStringLiteral("window run"), QStringLiteral("cli")));
    EXPECT_EQ(Window().StudyFileName(), folder.Path(QStringLiteral("window run/study.toml")));
    ASSERT_NE(&Main().StudyResults(), nullptr);
    EXPECT_TRUE(Main().StudyResults().isVisible());
    EXPECT_EQ(Main().StudyResults().Results().folder.string(), folder.File(QStringLiteral("window run")));

    EXPECT_TRUE(mainDisabledDuring);
    EXPECT_TRUE(Main().isEnabled());
    EXPECT_TRUE(Window().isEnabled());
    EXPECT_FALSE(Window().StudyProgress().isVisible());
    EXPECT_FALSE(Child<QAction>(Main(), "MICalculate")->isEnabled());
    EXPECT_FALSE(Child<QMenu>(Main(), "MICalculate")->isEnabled());
}

TEST_F(ExperimentRunTest, CancelKeepsTheEndedMembersAndRunningAgainCompletesThem) {
    constexpr int Members = 16;
    OpenEnsemble(Members, 3650, 1);
    TFmStudyProgress& progress = Window().StudyProgress();
    QTimer cancelAfterTwo;
    QObject::connect(&cancelAfterTwo, &QTimer::timeout, [&] {
        if (!progress.isVisible()) return;
        progress.Refresh();
        const QString done = Child<QLabel>(progress, "lbDone")->text();
        if (done.section(QLatin1Char(' '), 0, 0).toInt() >= 2) {
            Child<QPushButton>(progress, "btnCancel")->click();
            cancelAfterTwo.stop();
        }
    });
    cancelAfterTwo.start(5);
    dialogs.ExpectMessageStartingWith(MessageKind::Information, QStringLiteral("The study was cancelled"));
    EXPECT_FALSE(RunFromWindow(QStringLiteral("results")));
    const QString members = folder.Path(QStringLiteral("results/members.csv"));
    const int kept = MemberLines(members);
    EXPECT_TRUE(dialogs.Messages().back().text.contains(QStringLiteral("holds the %1 members").arg(kept)))
        << dialogs.Messages().back().text.toStdString();
    EXPECT_GE(kept, 2);
    EXPECT_LT(kept, Members);
    EXPECT_TRUE(Main().isEnabled());

    dialogs.ExpectMessageStartingWith(MessageKind::Information,
                                      QStringLiteral("The study ended: %1 members").arg(Members));
    ASSERT_TRUE(RunFromWindow(QStringLiteral("results")));
    EXPECT_EQ(ReadBytes(members), CommandLineMembers(QStringLiteral("results"), QStringLiteral("cli")));
}

TEST_F(ExperimentRunTest, AFolderOfAnotherStudyIsRefusedAndLeftAsItWas) {
    OpenEnsemble(4, 30, 0);
    dialogs.ExpectMessageStartingWith(MessageKind::Information, QStringLiteral("The study ended: 4 members"));
    ASSERT_TRUE(RunFromWindow(QStringLiteral("results")));
    const QByteArray study = ReadBytes(folder.Path(QStringLiteral("results/study.toml")));
    const QByteArray members = ReadBytes(folder.Path(QStringLiteral("results/members.csv")));

    OpenEnsemble(5, 30, 0);
    dialogs.ExpectMessageStartingWith(MessageKind::Error, folder.Path(QStringLiteral("results")) +
                                                              QStringLiteral(" holds the results of another study"));
    EXPECT_FALSE(RunFromWindow(QStringLiteral("results")));
    EXPECT_EQ(ReadBytes(folder.Path(QStringLiteral("results/study.toml"))), study);
    EXPECT_EQ(ReadBytes(folder.Path(QStringLiteral("results/members.csv"))), members);
}

// A foliage carbon density of 0 divides by zero, and the Morris design puts it on its
// bounds: those members fail, and each is listed in the progress window and in the
// closing message with its number and reason.
TEST_F(ExperimentRunTest, FailedMembersAreCountedAndListed) {
    OpenText(QStringLiteral("[model]\nparameters = \"forest.par\"\ndrivers = \"forest.drr\"\n"
                            "[run]\nstart = 1\nstop = 60\n"
                            "[[parameter]]\nsymbol = \"Womega\"\nmin = 40.0\nmax = 80.0\n"
                            "[[parameter]]\nsymbol = \"mF\"\nmin = 0.0\nmax = 40.0\n"
                            "[outputs]\nvariables = [\"Cf\"]\n"
                            "[method]\nkind = \"morris\"\ntrajectories = 4\nlevels = 4\nseed = 1\n"),
             0);
    dialogs.ExpectMessageStartingWith(MessageKind::Warning, QString());
    EXPECT_FALSE(RunFromWindow(QStringLiteral("results")));
    ASSERT_FALSE(dialogs.Messages().empty());
    const QString message = dialogs.Messages().back().text;

    const QByteArray members = ReadBytes(folder.Path(QStringLiteral("results/members.csv")));
    const int failed = static_cast<int>(members.count(",failed,"));
    ASSERT_GT(failed, 0);
    EXPECT_TRUE(message.startsWith(QStringLiteral("%1 of 12 members failed").arg(failed))) << message.toStdString();
    EXPECT_EQ(message.count(QStringLiteral("Floating point division by zero")), std::min(failed, 10)) << message.toStdString();
    const QListWidget* listed = Child<QListWidget>(Window().StudyProgress(), "lwFailures");
    ASSERT_EQ(listed->count(), failed);
    EXPECT_TRUE(listed->item(0)->text().startsWith(QStringLiteral("Member "))) << listed->item(0)->text().toStdString();
    EXPECT_EQ(Child<QLabel>(Window().StudyProgress(), "lbFailed")->text(), QString::number(failed));
}

}  // namespace
}  // namespace fex::ui::test
