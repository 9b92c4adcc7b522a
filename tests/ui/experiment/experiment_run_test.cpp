/*
 * Runs whole studies from the experiment window and checks the results folder, the messages and
 * the state of the windows afterwards. A test writes a study file, opens it, queues the results
 * folder and the expected messages and calls RunClick, which comes back only when the study has
 * ended or was refused. Whatever must happen during a run, such as a cancel, is therefore done by
 * a QTimer that fires while RunClick is still busy. The command-line runner gives the reference:
 * for the same study its members.csv must match byte for byte.
 */
#include <QAction>
#include <QDir>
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
#include "studyrun/results_folder_lock.h"
#include "studyrun/study_json.h"
#include "tests/fileio/file_test_support.h"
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

// Counts line ends less one for the header, so 8 members make 9 line ends. A missing file reads as
// empty and gives -1, which fails a check for any kept members.
int MemberLines(const QString& csv) { return static_cast<int>(ReadBytes(csv).count('\n')) - 1; }

// An ensemble of the example written by hand, opened in the experiment window and run
// from its Run command into a folder chosen in the folder dialog.
class ExperimentRunTest : public AppWindowsTest {
protected:
    // The studies name forest.par and forest.drr without a folder, so the examples have to lie
    // beside the study file before it is opened.
    void SetUp() override {
        AppWindowsTest::SetUp();
        CopyExamples();
        Child<QAction>(Main(), "MIExperiment")->trigger();
    }

    // The fixed seed makes the design repeatable, so runs with the same arguments can be compared
    // byte for byte. The thread count is not part of the study text; OpenText sets it in the
    // window.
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

    // Each call overwrites the same hand.toml, so one test can open several studies in turn. A
    // failed ASSERT leaves only this helper, not the calling test.
    void OpenText(const QString& text, int threads) {
        QFile f(folder.Path(QStringLiteral("hand.toml")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        // Closed before opening the study, so that buffered text has reached the disk.
        f.close();
        ASSERT_TRUE(Window().OpenStudy(folder.Path(QStringLiteral("hand.toml"))));
        Child<QSpinBox>(Window(), "sbThreads")->setValue(threads);
    }

    // The folder answer is queued first because RunClick asks for it. The result is true for a
    // study that ran to its end without failures; the tests below get false after a cancel, a
    // refusal, a write error or failed members.
    bool RunFromWindow(const QString& results) {
        dialogs.AnswerChooseFolder(folder.Path(results));
        return Window().RunClick();
    }

    // fexexp on the study file the window saved into `results`, into `cliResults`.
    QByteArray CommandLineMembers(const QString& results, const QString& cliResults) {
        std::ostringstream out, err;
        // The runner reads the study.toml that the window left in its results folder, not
        // hand.toml. The comparison thus also covers saving: the input files must still be found
        // from the new folder.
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
    // A timer with interval 0 fires whenever the event loop has nothing else to do, so it samples
    // the windows during the run. The flag is only ever raised, so one sighting is enough.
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
    // Equal bytes mean that the order of the members and the form of the numbers agree too, not
    // just the values.
    EXPECT_EQ(ReadBytes(members), CommandLineMembers(QStringLiteral("window run"), QStringLiteral("cli")));
    // After the run the window works on the copy in the results folder, no longer on hand.toml.
    EXPECT_EQ(Window().StudyFileName(), folder.Path(QStringLiteral("window run/study.toml")));
    ASSERT_NE(&Main().StudyResults(), nullptr);
    EXPECT_TRUE(Main().StudyResults().isVisible());
    EXPECT_EQ(Main().StudyResults().Results().folder.string(), folder.File(QStringLiteral("window run")));

    EXPECT_TRUE(mainDisabledDuring);
    EXPECT_TRUE(Main().isEnabled());
    EXPECT_TRUE(Window().isEnabled());
    EXPECT_FALSE(Window().StudyProgress().isVisible());
    // An action and a menu share this name, so each is looked up by its type. Enabling the main
    // window again after the run must leave both disabled.
    EXPECT_FALSE(Child<QAction>(Main(), "MICalculate")->isEnabled());
    EXPECT_FALSE(Child<QMenu>(Main(), "MICalculate")->isEnabled());
}

TEST_F(ExperimentRunTest, CancelKeepsTheEndedMembersAndRunningAgainCompletesThem) {
    constexpr int Members = 16;
    // One thread and ten-year runs make the study last long enough for the cancel to arrive before
    // all 16 members have ended.
    OpenEnsemble(Members, 3650, 1);
    TFmStudyProgress& progress = Window().StudyProgress();
    QTimer cancelAfterTwo;
    QObject::connect(&cancelAfterTwo, &QTimer::timeout, [&] {
        if (!progress.isVisible()) return;
        progress.Refresh();
        const QString done = Child<QLabel>(progress, "lbDone")->text();
        // The label's text is cut at its first space: one that starts with "3 " gives 3. A text
        // that does not start with a number gives 0, and the timer tries again.
        if (done.section(QLatin1Char(' '), 0, 0).toInt() >= 2) {
            Child<QPushButton>(progress, "btnCancel")->click();
            cancelAfterTwo.stop();
        }
    });
    cancelAfterTwo.start(5);
    dialogs.ExpectMessageStartingWith(MessageKind::Information, QStringLiteral("The study was cancelled"));
    EXPECT_FALSE(RunFromWindow(QStringLiteral("results")));
    const QString members = folder.Path(QStringLiteral("results/members.csv"));
    // How many members end before the cancel takes hold varies from run to run, so the number is
    // read from the file. The message and study.json must both state the same number.
    const int kept = MemberLines(members);
    EXPECT_TRUE(dialogs.Messages().back().text.contains(QStringLiteral("holds the %1 members").arg(kept)))
        << dialogs.Messages().back().text.toStdString();
    EXPECT_GE(kept, 2);
    EXPECT_LT(kept, Members);
    EXPECT_TRUE(Main().isEnabled());
    const auto record = experiment::ReadStudyRecord(folder.File(QStringLiteral("results/study.json")));
    EXPECT_EQ(record.facts.state, experiment::StudyState::Cancelled);
    EXPECT_EQ(record.facts.members, static_cast<std::size_t>(kept));

    dialogs.ExpectMessageStartingWith(MessageKind::Information,
                                      QStringLiteral("The study ended: %1 members").arg(Members));
    // The same study into the same folder carries on from the members kept there. The finished
    // file must equal that of a run that was not interrupted, so the seam may leave no trace in
    // it.
    ASSERT_TRUE(RunFromWindow(QStringLiteral("results")));
    EXPECT_EQ(ReadBytes(members), CommandLineMembers(QStringLiteral("results"), QStringLiteral("cli")));
}

TEST_F(ExperimentRunTest, AFolderOfAnotherStudyIsRefusedAndLeftAsItWas) {
    OpenEnsemble(4, 30, 0);
    dialogs.ExpectMessageStartingWith(MessageKind::Information, QStringLiteral("The study ended: 4 members"));
    ASSERT_TRUE(RunFromWindow(QStringLiteral("results")));
    const QByteArray study = ReadBytes(folder.Path(QStringLiteral("results/study.toml")));
    const QByteArray members = ReadBytes(folder.Path(QStringLiteral("results/members.csv")));

    // One more sample is enough to make it another study, although the model, the parameters and
    // the seed are the same.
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
    // How many members fail is not known until members.csv has been read, so only the kind is
    // fixed here and the text is checked further down.
    dialogs.ExpectMessageStartingWith(MessageKind::Warning, QString());
    EXPECT_FALSE(RunFromWindow(QStringLiteral("results")));
    ASSERT_FALSE(dialogs.Messages().empty());
    const QString message = dialogs.Messages().back().text;

    const QByteArray members = ReadBytes(folder.Path(QStringLiteral("results/members.csv")));
    // The commas on both sides make sure that a whole field is counted, not the word inside a
    // reason.
    const int failed = static_cast<int>(members.count(",failed,"));
    ASSERT_GT(failed, 0);
    // The Morris design needs one run more than there are parameters for each trajectory: 4 * (2 +
    // 1) = 12 members.
    EXPECT_TRUE(message.startsWith(QStringLiteral("%1 of 12 members failed").arg(failed))) << message.toStdString();
    // The message gives at most 10 reasons: 12 failures would show 10 of them, 6 failures all 6.
    // The list in the progress window has no such limit, as its count below shows.
    EXPECT_EQ(message.count(QStringLiteral("Floating point division by zero")), std::min(failed, 10)) << message.toStdString();
    const QListWidget* listed = Child<QListWidget>(Window().StudyProgress(), "lwFailures");
    ASSERT_EQ(listed->count(), failed);
    EXPECT_TRUE(listed->item(0)->text().startsWith(QStringLiteral("Member "))) << listed->item(0)->text().toStdString();
    EXPECT_EQ(Child<QLabel>(Window().StudyProgress(), "lbFailed")->text(), QString::number(failed));
}

// The window saves the study as the results folder's study.toml: a hand-written study file
// there, or an input named as a result file, is refused before anything is written; a
// folder that merely holds the study's inputs is asked about.
TEST_F(ExperimentRunTest, AResultFileThatIsAnInputIsRefusedAndAFolderOfInputsAsked) {
    QDir(folder.Path({})).mkpath(QStringLiteral("own"));
    // The observations are given the name of a result file on purpose, so that a run into this
    // folder would overwrite an input.
    QFile::copy(QStringLiteral(FEX_SOURCE_DIR "/examples/observed.csv"), folder.Path(QStringLiteral("own/quantiles.csv")));
    QFile::copy(folder.Path(QStringLiteral("forest.par")), folder.Path(QStringLiteral("own/forest.par")));
    // %1 and %2 are the parameter and driver files, and %3 takes the observation tables or
    // nothing. File names count from the study file's own folder, so a study in own reaches the
    // examples through "../".
    const QString study = QStringLiteral(
        "[model]\nparameters = \"%1\"\ndrivers = \"%2\"\n[run]\nstop = 30\n"
        "[[parameter]]\nsymbol = \"Womega\"\nmin = 45.0\nmax = 75.0\n"
        "[outputs]\nvariables = [\"Cf\"]\n%3[method]\nkind = \"ensemble\"\nsamples = 2\n");
    const QString observed = QStringLiteral("[observations]\nfile = \"quantiles.csv\"\n[objective]\nkind = \"wss\"\n"
                                            "variables = [\"NepT\"]\n");
    struct Case {
        const char* studyFile;
        QString text;
        const char* results;
        MessageKind kind;
        QString message;
        // The two errors are only acknowledged; the warning offers a choice and overrides this
        // with Cancel.
        Answer answer = Answer::Ok;
    };
    // The first two cases clash on a file name, study.toml and quantiles.csv, and are refused
    // outright. In the third only forest.par lies in the folder; no result file has that name, so
    // the user is asked instead.
    const Case cases[] = {
        {"own/study.toml", QStringLiteral("# kept by hand\n") + study.arg("../forest.par", "../forest.drr", ""), "own",
         MessageKind::Error, QStringLiteral("The study's study file %1 is the results file study.toml")
                                 .arg(folder.Path(QStringLiteral("own/study.toml")))},
        {"own/fit.toml", study.arg("../forest.par", "../forest.drr", observed), "own", MessageKind::Error,
         QStringLiteral("The study's observation file %1 is the results file quantiles.csv")
             .arg(folder.Path(QStringLiteral("own/quantiles.csv")))},
        {"beside.toml", study.arg("own/forest.par", "forest.drr", ""), "own", MessageKind::Warning,
         QStringLiteral("%1 holds files the study reads").arg(folder.Path(QStringLiteral("own"))), Answer::Cancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.studyFile);
        const QString file = folder.Path(QString::fromLatin1(c.studyFile));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.text.toUtf8());
        f.close();
        ASSERT_TRUE(Window().OpenStudy(file));
        // Bytes are compared, not settings, so that a rewrite with equal settings that lost the
        // hand-written comment would also be noticed.
        const QByteArray studyBytes = ReadBytes(file);
        const QByteArray observations = ReadBytes(folder.Path(QStringLiteral("own/quantiles.csv")));
        dialogs.ExpectMessageStartingWith(c.kind, c.message, c.answer);
        EXPECT_FALSE(RunFromWindow(QString::fromLatin1(c.results)));
        EXPECT_EQ(ReadBytes(file), studyBytes);
        EXPECT_EQ(ReadBytes(folder.Path(QStringLiteral("own/quantiles.csv"))), observations);
        EXPECT_FALSE(QFile::exists(folder.Path(QString::fromLatin1(c.results) + QStringLiteral("/members.csv"))));
        EXPECT_FALSE(QFile::exists(folder.Path(QString::fromLatin1(c.results) + QStringLiteral("/study.json"))));
    }
}

// A disk that fills during a study from the window ends it with the file named, not the
// desktop program; a folder that another study holds is refused naming the folder. Both
// keep the members on record.
TEST_F(ExperimentRunTest, AFullDiskOrAFolderInUseEndsTheStudyWithAMessage) {
    OpenEnsemble(16, 365, 2);
    dialogs.ExpectMessageStartingWith(MessageKind::Information, QStringLiteral("The study ended: 16 members"));
    ASSERT_TRUE(RunFromWindow(QStringLiteral("whole")));
    // The size of a complete series file sets the limit below. A quarter of it lets some of the 16
    // members be written, but not all of them.
    const auto seriesBytes = std::filesystem::file_size(folder.File(QStringLiteral("whole/member_series.bin")));
    {
        // The limit holds for this block only; the last run of the test has to write the complete
        // file again.
        testing::FileSizeLimit limit(seriesBytes / 4);
        dialogs.ExpectMessageStartingWith(
            MessageKind::Error,
            QStringLiteral("The study did not run: fexmodel: cannot write %1").arg(folder.Path(QStringLiteral("full/member_series.bin"))));
        EXPECT_FALSE(RunFromWindow(QStringLiteral("full")));
    }
    const int kept = MemberLines(folder.Path(QStringLiteral("full/members.csv")));
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, 16);
    EXPECT_TRUE(Main().isEnabled());

    const QByteArray members = ReadBytes(folder.Path(QStringLiteral("full/members.csv")));
    {
        // Plays the other study by holding the folder's lock. It is released at the end of the
        // block, so that the last run can take the folder.
        const experiment::ResultsFolderLock other(folder.File(QStringLiteral("full")));
        dialogs.ExpectMessageStartingWith(
            MessageKind::Error, QStringLiteral("The study did not run: fexmodel: ") +
                                    QString::fromStdString(experiment::FolderInUseMessage(folder.File(QStringLiteral("full")))));
        EXPECT_FALSE(RunFromWindow(QStringLiteral("full")));
    }
    EXPECT_EQ(ReadBytes(folder.Path(QStringLiteral("full/members.csv"))), members);
    dialogs.ExpectMessageStartingWith(MessageKind::Information, QStringLiteral("The study ended: 16 members"));
    // Completing the folder after the write error must give the same file as the undisturbed run,
    // so a member that was cut short may not be counted as kept.
    ASSERT_TRUE(RunFromWindow(QStringLiteral("full")));
    EXPECT_EQ(ReadBytes(folder.Path(QStringLiteral("full/members.csv"))),
              ReadBytes(folder.Path(QStringLiteral("whole/members.csv"))));
}

// The progress window's X asks before it cancels: no lets the study run to its end, yes
// cancels it as the Cancel button does.
TEST_F(ExperimentRunTest, ClosingTheProgressWindowAsksBeforeCancelling) {
    struct Case {
        Answer answer;
        MessageKind endKind;
        const char* end;
    };
    const Case cases[] = {
        {Answer::No, MessageKind::Information, "The study ended: 6 members"},
        {Answer::Yes, MessageKind::Information, "The study was cancelled"},
    };
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        OpenEnsemble(6, 3650, 0);
        TFmStudyProgress& progress = Window().StudyProgress();
        bool closed = false;
        bool shownAfterClose = false;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (!progress.isVisible()) return;
            // Stopped before close(), which raises a question, so that the timer cannot fire again
            // meanwhile and ask a second time.
            closer.stop();
            closed = true;
            progress.close();
            // The X alone does not hide the window, whatever the answer: it stays until the study
            // has ended, and is gone once RunClick returns.
            shownAfterClose = progress.isVisible();
        });
        closer.start(0);
        dialogs.ExpectMessageStartingWith(MessageKind::Confirmation, QStringLiteral("Cancel the study?"), c.answer);
        dialogs.ExpectMessageStartingWith(c.endKind, QString::fromLatin1(c.end));
        // The result is not checked, as it differs between the two answers. Each round gets its
        // own folder, r1 and r2, so the second does not find the finished study of the first.
        RunFromWindow(QStringLiteral("r%1").arg(++run));
        EXPECT_TRUE(closed);
        EXPECT_TRUE(shownAfterClose);
        EXPECT_FALSE(progress.isVisible());
    }
}

}  // namespace
}  // namespace fex::ui::test
