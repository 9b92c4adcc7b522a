/*
 * Checks that what the main window remembers in its QSettings survives closing and starting the
 * program again, and that harmful or unusable remembered values are refused. SetUp gives the
 * window a scratch ini file. A test then works through the window's boxes and menus or the shared
 * session, calls Restart, and compares the new state with values it saved beforehand. Restart
 * changes the working folder on the way, so names and folders that come back must have come from
 * the ini file. Message boxes have to be announced to the dialogs object before the action that
 * raises them.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <functional>
#include <memory>

#include "desktop/desktop_session.h"
#include "model/stypes.h"
#include "tests/ui/support/app_fixture.h"
#include "ui/main_window/main_window.h"

namespace fex::ui::test {
namespace {

// The settings live in a scratch file of their own, never in the user's.
class RememberedSettingsTest : public AppWindowsTest {
protected:
    void SetUp() override {
        // The base class goes first, because Main() is used two lines further down.
        AppWindowsTest::SetUp();
        settings_ = std::make_unique<QSettings>(QString::fromStdString(store_.File("settings.ini")), QSettings::IniFormat);
        Main().UseSettings(settings_.get());
    }
    void TearDown() override {
        // The window was handed a bare pointer to the settings, so they are released only after
        // the base class has finished its own teardown.
        AppWindowsTest::TearDown();
        settings_.reset();
    }
    // The program closed and started again, from another folder, with the same settings;
    // `edit` changes them in between.
    void Restart(const std::function<void(QSettings&)>& edit = {}) {
        // Closing comes before the edit, so that anything the window writes while closing cannot
        // overwrite the edited values.
        Main().close();
        if (edit) {
            edit(*settings_);
            settings_->sync();
        }
        // With a different current folder, a test that finds its old folder again knows it was
        // restored and not merely left unchanged.
        QDir::setCurrent(QString::fromStdString(elsewhere_.Path().string()));
        RestartProgram();
        // The old settings object lives until RestartProgram has returned. The new one opens the
        // same ini file, which is how values pass from one start to the next.
        settings_ = std::make_unique<QSettings>(QString::fromStdString(store_.File("settings.ini")), QSettings::IniFormat);
        Main().UseSettings(settings_.get());
    }
    // The lookup goes through Main() on each call, so call it again after a Restart and don't keep
    // the earlier pointer.
    QLineEdit* Box(const char* name) { return Child<QLineEdit>(Main(), name); }
    QAction* Item(const char* name) { return Child<QAction>(Main(), name); }
    // The canonical path has symbolic links resolved, so two routes to the same folder compare
    // equal.
    static QString Here() { return QDir::current().canonicalPath(); }

    fex::testing::TempFolder store_;
    fex::testing::TempFolder elsewhere_;
    std::unique_ptr<QSettings> settings_;
};

TEST_F(RememberedSettingsTest, AFirstStartWithNothingRememberedIsTheUsualStart) {
    const QString before = Here();
    EXPECT_EQ(Here(), before);
    for (const char* box : {"ParamBox", "DriverBox", "OutputBox"}) EXPECT_TRUE(Box(box)->text().isEmpty()) << box;
    EXPECT_EQ(Box("MEStartTime")->text(), QStringLiteral("1"));
    EXPECT_EQ(Box("MEStopTime")->text(), QStringLiteral("2"));
    EXPECT_EQ(session.sim.model.RunOptions, session.sim.model.DefaultRunOptions);
    EXPECT_TRUE(Item("MINormalRun")->isChecked());
    EXPECT_FALSE(Child<QMenu>(Main(), "MIRecentFiles")->isEnabled());
    EXPECT_FALSE(Child<QPushButton>(Main(), "BtnRun")->isEnabled());
}

TEST_F(RememberedSettingsTest, FilesFolderTimesRunOptionsAndPlaceComeBackAtTheNextStart) {
    CopyExamples();
    const QString workFolder = Here();
    TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("run.out"));
    TypeInto(Box("MEStopTime"), QStringLiteral("3650"));
    LeaveBox(Box("MEStopTime"));
    session.sim.model.RunOptions.NormalRun = false;
    session.sim.model.RunOptions.ResetStates = true;
    session.sim.model.RunOptions.ResetStatesEvery = 365;
    session.sim.model.RunOptions.OutputStep = 5;
    // Copied now, because the session's own options are what the restart is expected to fill in
    // again.
    const TRunOptions options = session.sim.model.RunOptions;
    const double foliage = session.sim.model.StateVars[1].Value;
    Main().show();
    Main().move(123, 77);
    // The position is read back and not assumed to be 123, 77, since the window system may adjust
    // a requested move.
    const QPoint place = Main().pos();

    Restart();
    EXPECT_EQ(Here(), workFolder);
    EXPECT_EQ(session.ParamFileName(), "forest.par");
    EXPECT_EQ(session.DriverFileName(), "forest.drr");
    EXPECT_EQ(session.OutputFileName(), "run.out");
    EXPECT_EQ(Box("ParamBox")->text(), QStringLiteral("forest.par"));
    EXPECT_EQ(Box("OutputBox")->text(), QStringLiteral("run.out"));
    EXPECT_EQ(session.sim.model.StateVars[1].Value, foliage) << "the parameter file is read again";
    EXPECT_EQ(session.sim.model.StopTime, 3650);
    EXPECT_EQ(Box("MEStopTime")->text(), QStringLiteral("3650"));
    EXPECT_EQ(session.sim.model.RunOptions, options);
    EXPECT_TRUE(Item("MISpecialRun")->isChecked());
    EXPECT_TRUE(Item("MIOutOptions")->isChecked());
    EXPECT_TRUE(Child<QPushButton>(Main(), "BtnRun")->isEnabled());
    // The output name comes back, but no run has been made since the start, so there is no output
    // to show yet.
    EXPECT_FALSE(session.OutputAvailable);
    Main().show();
    EXPECT_EQ(Main().pos(), place);
    // Newest first: the driver file was entered after the parameter file. The output file is not
    // listed.
    EXPECT_EQ(Main().RecentFiles(),
              (QStringList{workFolder + QStringLiteral("/forest.drr"), workFolder + QStringLiteral("/forest.par")}));
}

TEST_F(RememberedSettingsTest, TheRuleThatEveryRunStartsFromTheFilesStatesComesBack) {
    for (const bool on : {true, false}) {
        QAction* rule = Item("MIFileStatesEveryRun");
        // Triggering flips the item, so it is done only when the state differs. The second pass
        // begins with the rule switched on by the first, which shows that "off" is remembered too
        // and is not just a default.
        if (rule->isChecked() != on) rule->trigger();
        Restart();
        EXPECT_EQ(Item("MIFileStatesEveryRun")->isChecked(), on);
        EXPECT_EQ(session.EveryRunFromFileStates, on);
    }
}

// Settings written by hand (or left by a program that no longer matches the files): what
// would destroy or create a file, or what no run accepts, is not taken.
TEST_F(RememberedSettingsTest, RememberedNamesThatWouldHarmAFileAreDropped) {
    CopyExamples();
    // Gives the driver file a second name, so that writing to link.out would overwrite forest.drr.
    ASSERT_TRUE(QFile::link(folder.Path(QStringLiteral("forest.drr")), folder.Path(QStringLiteral("link.out"))));
    ASSERT_TRUE(QDir(folder.Path(QString())).mkdir(QStringLiteral("results")));
    const std::string driverText = ReadText(folder.File(QStringLiteral("forest.drr")));
    const struct {
        // The first three columns are written to the settings; the last two are the names expected
        // after the restart, where an empty string means the name was dropped. The outputs tried
        // are the parameter file, the driver file under another spelling, a link to it, and a
        // folder. In the last row only the missing parameter file is dropped, and run.out stays.
        const char* param;
        const char* output;
        const char* timeStep;
        const char* paramAfter;
        const char* outputAfter;
    } cases[] = {
        {"forest.par", "forest.par", "1", "forest.par", ""},
        {"forest.par", "./forest.drr", "1", "forest.par", ""},
        {"forest.par", "link.out", "1", "forest.par", ""},
        {"forest.par", "results", "1", "forest.par", ""},
        {"gone.par", "run.out", "-1", "", "run.out"},
    };
    for (const auto& c : cases) {
        Restart([&](QSettings& s) {
            // Removes what the previous case left, so each row starts from its own values alone.
            s.clear();
            // Restart moves to another folder, so the bare file names in the table need this one
            // to be found.
            s.setValue(QStringLiteral("folder"), folder.Path(QString()));
            s.setValue(QStringLiteral("files/parameter"), QString::fromLatin1(c.param));
            s.setValue(QStringLiteral("files/driver"), QStringLiteral("forest.drr"));
            s.setValue(QStringLiteral("files/output"), QString::fromLatin1(c.output));
            s.setValue(QStringLiteral("run/timeStep"), QString::fromLatin1(c.timeStep));
            s.setValue(QStringLiteral("run/normal"), false);
        });
        const std::string label = std::string(c.param) + " / " + c.output;
        EXPECT_EQ(session.ParamFileName(), c.paramAfter) << label;
        EXPECT_EQ(session.OutputFileName(), c.outputAfter) << label;
        EXPECT_EQ(Box("OutputBox")->text().toStdString(), c.outputAfter) << label;
        // A name counts as present when its first character is not the terminating zero; the
        // button needs both names.
        EXPECT_EQ(Child<QPushButton>(Main(), "BtnRun")->isEnabled(), *c.paramAfter && *c.outputAfter) << label;
        EXPECT_EQ(session.sim.model.RunOptions.TimeStep, 1.0) << label;
        // Every case stores run/normal as false. With time step 1 the options are accepted and
        // NormalRun becomes false; with -1 the whole set is refused, so NormalRun stays true.
        EXPECT_EQ(session.sim.model.RunOptions.NormalRun, std::string(c.timeStep) == "-1") << label << ": refused options are not taken";
        EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("gone.par")))) << label;
        // The text saved before the loop shows that no case has emptied or overwritten the driver
        // file.
        EXPECT_EQ(ReadText(folder.File(QStringLiteral("forest.drr"))), driverText) << label;
    }
}

TEST_F(RememberedSettingsTest, RecentFilesOpenTheirFileAgainAndForgetTheMissingOnes) {
    CopyExamples();
    CopyExamples(QStringLiteral("other.par"), QStringLiteral("other.drr"));
    const QString here = Here();
    for (const char* name : {"forest.par", "other.par"}) {
        TypeInto(Box("ParamBox"), QString::fromLatin1(name));
        // Only the second parameter file replaces values already loaded, so only it asks for
        // confirmation.
        if (std::string(name) == "other.par")
            dialogs.ExpectMessage(MessageKind::Confirmation,
                                  QStringLiteral("Replace current values with those in file, other.par ?"), Answer::Yes);
        LeaveBox(Box("ParamBox"));
    }
    TypeInto(Box("DriverBox"), QStringLiteral("forest.drr"));
    LeaveBox(Box("DriverBox"));
    ASSERT_EQ(Main().RecentFiles(), (QStringList{here + QStringLiteral("/forest.drr"), here + QStringLiteral("/other.par"),
                                                 here + QStringLiteral("/forest.par")}));
    ASSERT_TRUE(Child<QMenu>(Main(), "MIRecentFiles")->isEnabled());
    // The menu items count from 1, so the third is the oldest of the three files.
    EXPECT_TRUE(Item("MIRecentFile3")->text().contains(QStringLiteral("forest.par")));

    dialogs.ExpectMessage(MessageKind::Confirmation,
                          QStringLiteral("Replace current values with those in file, ") + here +
                              QStringLiteral("/forest.par ?"),
                          Answer::Yes);
    // Opening an entry moves it to the front without listing it twice: the order becomes
    // forest.par, forest.drr, other.par. That puts other.par in third place, which is why the same
    // item is triggered again below.
    Item("MIRecentFile3")->trigger();
    EXPECT_EQ(QString::fromStdString(session.ParamFileName()), here + QStringLiteral("/forest.par"));
    EXPECT_EQ(Main().RecentFiles().front(), here + QStringLiteral("/forest.par"));

    ASSERT_TRUE(QFile::remove(folder.Path(QStringLiteral("other.par"))));
    dialogs.ExpectMessageStartingWith(MessageKind::Warning, QStringLiteral("The file ") + here + QStringLiteral("/other.par"));
    Item("MIRecentFile3")->trigger();
    EXPECT_EQ(Main().RecentFiles().size(), 2);
    EXPECT_FALSE(Main().RecentFiles().contains(here + QStringLiteral("/other.par")));

    // At most eight, newest first, and kept across starts.
    for (int i = 1; i <= 10; ++i) {
        TypeInto(Box("DriverBox"), QStringLiteral("d%1.drr").arg(i));
        LeaveBox(Box("DriverBox"));
    }
    // Two entries were left and ten are added, d1 to d10. Keeping the newest eight leaves d10 down
    // to d3 and pushes out d1, d2 and both forest files.
    ASSERT_EQ(Main().RecentFiles().size(), 8);
    EXPECT_EQ(Main().RecentFiles().front(), here + QStringLiteral("/d10.drr"));
    EXPECT_EQ(Main().RecentFiles().back(), here + QStringLiteral("/d3.drr"));
    const QStringList recent = Main().RecentFiles();
    Restart();
    EXPECT_EQ(Main().RecentFiles(), recent);
}

}  // namespace
}  // namespace fex::ui::test
