/*
 * Drives the run options dialog through its own widgets and compares three views of one state: the
 * model's RunOptions, the text and state of the dialog's controls, and the check marks on the main
 * window's menu. Controls are found by object name, and a typed value is taken when its box is
 * left or Enter is pressed. A warning has to be queued on dialogs before the action that raises
 * it. Edits reach the model while the dialog is still open, so OK merely keeps them and Cancel has
 * to put the earlier values back. Table tests that need a fresh session for each row rebuild the
 * fixture by hand.
 */
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "desktop/desktop_session.h"
#include "engine/run_option_checks.h"
#include "model/stypes.h"
#include "tests/ui/support/app_fixture.h"
#include "ui/options_dialog.h"
#include "ui/main_window/main_window.h"

namespace fex::ui::test {
namespace {

// The helpers look a widget up at each call and keep no pointer, so they still work after a test
// has rebuilt the windows with TearDown and SetUp. The object names are the contract with the
// dialog: renaming a control there means renaming it here.
class OptionsTest : public AppWindowsTest {
public:
    // The dialog as the Options commands show it; OK and Cancel hide it again.
    TFmOptions& Shown() {
        // show() returns without waiting for the dialog to close, so the test can go on working
        // its controls.
        Options().show();
        return Options();
    }
    // Leaving the box is part of the helper because that is when the dialog checks and stores the
    // text. Use TypeInto alone where the edit should stay pending.
    void Type(QLineEdit* box, const QString& text) {
        TypeInto(box, text);
        LeaveBox(box);
    }
    // Menu items belong to the main window, unlike the controls below, which are searched for in
    // the dialog. findChild returns nullptr for an unknown name.
    QAction* Item(const char* name) { return Main().findChild<QAction*>(QString::fromLatin1(name)); }
    QLineEdit* Box(const char* name) { return Child<QLineEdit>(Options(), name); }
    QCheckBox* Check(const char* name) { return Child<QCheckBox>(Options(), name); }
    QRadioButton* Radio(const char* name) { return Child<QRadioButton>(Options(), name); }
    QPushButton* Button(const char* name) { return Child<QPushButton>(Options(), name); }
    QTabWidget* Pages() { return Child<QTabWidget>(Options(), "PcOptions"); }
};

TEST_F(OptionsTest, PagesAndControlsCarryTheirCaptions) {
    TFmOptions& o = Options();
    EXPECT_EQ(o.windowTitle(), QStringLiteral("Run and Output Options"));
    ASSERT_EQ(Pages()->count(), 3);
    EXPECT_EQ(Pages()->tabText(0), QStringLiteral("Run Options"));
    EXPECT_EQ(Pages()->tabText(1), QStringLiteral("Output Options"));
    EXPECT_EQ(Pages()->tabText(2), QStringLiteral("Time Steps"));
    // The ampersands are part of the expected text, because the text property returns the mnemonic
    // markers too. Moving a shortcut letter in the dialog therefore fails this test.
    const struct {
        const char* name;
        const char* text;
    } controls[] = {
        {"RbNormalRun", "&Normal Run"},
        {"RbSpecialRun", "&Special Run (Select options below)"},
        {"CbRepeatDrivers", "Repeat &drivers every "},
        {"CbResetStates", "&Reset selected state variables every "},
        {"CbHoldStatesConstant", "&Hold selected state variables constant"},
        {"BtnOpenStates", "Ch&oose state variables to reset or hold constant..."},
        {"CbRuntoSS", "Run to S&teady State."},
        {"LblSSCriteria", "&Percent error at steady state"},
        {"LblSSTime", "T&ime to check steady state"},
        {"RbOutputIntervals", "O&utput every "},
        {"LblTimeUnit3", "days, beginning on days"},
        {"RbOutEndofRunOnly", "Output &end of run only"},
        {"CbAppendOutput", "&Append subsequent runs to output file"},
        {"LblTimeStep", "&Integrator Time Step"},
        {"METimeStep", "1"},
        {"LblDiscreteStep", "Discrete Time Step"},
        {"MEDiscreteStep", "1"},
        {"LblErrorMult", "Error Multiplier"},
        {"MeErrorMult", "1"},
        {"LblErrorMult2", "integer, larger values allow larger errors"},
        {"LblTimeUnit1", "days"},
        {"LblTimeUnit2", "days"},
        {"LblTimeUnit4", "days"},
        {"LblTimeUnit5", "days"},
        {"BtnDefaults", "De&faults"},
        {"BtnOK", "O&K"},
        {"BtnCancel", "&Cancel"},
    };
    // Reading the text as a Qt property lets labels, buttons and line edits share one loop without
    // casts.
    for (const auto& c : controls) {
        QWidget* widget = o.findChild<QWidget*>(QString::fromLatin1(c.name));
        // The assertion ends the test here, since the next line would use the null pointer.
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->property("text").toString().toStdString(), c.text) << c.name;
    }
    EXPECT_TRUE(Radio("RbNormalRun")->isChecked());
    EXPECT_TRUE(Radio("RbOutputIntervals")->isChecked());
    // Under Normal Run the controls for repeating, resetting and holding are disabled. The list's
    // type is spelled out because it mixes check boxes and line edits, from which no common
    // pointer type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{Check("CbRepeatDrivers"), Box("EdRepeatDriveTime"),
                                                      Check("CbResetStates"),
                                                      Box("EdResetStateTime"), Check("CbHoldStatesConstant")})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // The limit of five counts characters, so a sign or a decimal point uses one up.
    EXPECT_EQ(Box("METimeStep")->maxLength(), 5);
    EXPECT_EQ(Box("MEDiscreteStep")->maxLength(), 5);
    // A fresh session, a value-initialised TRunOptions and the stored defaults must agree. Later
    // tests rely on this when they compare with DefaultRunOptions.
    EXPECT_EQ(session.sim.model.RunOptions, TRunOptions{});
    EXPECT_EQ(session.sim.model.DefaultRunOptions, session.sim.model.RunOptions);
}

// An unusable step is replaced, not refused. With a time step of 2 a typed 3 is no multiple and
// becomes 2; with a stop time of 100 a typed 500 becomes 99, the run length. With a time step of
// 0.5, 1.5 is three steps and stays.
TEST_F(OptionsTest, OutputStepIsCheckedAgainstTimeStepAndRunLength) {
    const struct {
        double timeStep;
        double stop;
        const char* typed;
        double step;
        const char* warning;  // nullptr: none
    } cases[] = {
        {1, 2, "0.5", 1,
         "Invalid output time step. Output time step is less than integrator time step. Output time step increased to "
         "time step. "},
        {2, 100, "3", 2,
         "Invalid output time step. Output time step must be a multiple of integrator time step. Output time step "
         "changed to current integrator time_step. "},
        {1, 100, "500", 99,
         "Invalid output time step. Output time step is greater than run length. Output time step decreased to run "
         "length. "},
        {1, 100, "5", 5, nullptr},
        {0.5, 100, "1.5", 1.5, nullptr},
    };
    for (const auto& c : cases) {
        // Each row starts from a fresh session, so no step or menu mark carries over. SetUp comes
        // last because the test framework calls TearDown once more after the body.
        TearDown();
        SetUp();
        // The two limits go straight into the model before anything is typed, since the typed step
        // is judged against them.
        session.sim.model.StopTime = c.stop;
        session.sim.model.RunOptions.TimeStep = c.timeStep;
        TFmOptions& o = Shown();
        if (c.warning) dialogs.ExpectMessage(MessageKind::Warning, QString::fromLatin1(c.warning));
        Type(Box("EdOutputTimeStep"), QString::fromLatin1(c.typed));
        EXPECT_EQ(session.sim.model.RunOptions.OutputStep, c.step) << c.typed;
        // The box must show the corrected step as well, or the user would see a value the model
        // does not hold.
        EXPECT_EQ(Box("EdOutputTimeStep")->text().toDouble(), c.step) << c.typed;
        // The mark follows the stored step, not the act of typing: 0.5 corrected to the default of
        // 1 leaves the item unmarked.
        EXPECT_EQ(Item("MIOutOptions")->isChecked(), c.step != 1) << c.typed;
        EXPECT_TRUE(o.isVisible());
    }
}

// In a QDialog, Enter normally presses the default button. Here it must only commit the box, so
// 0.25 is raised to the time step of 1 and the dialog stays open.
TEST_F(OptionsTest, EnterInABoxActsAsLeavingItAndDoesNotCloseTheDialog) {
    TFmOptions& o = Shown();
    // The start of the message is enough here, because the table test above compares the whole
    // wording.
    dialogs.ExpectMessageStartingWith(MessageKind::Warning, QStringLiteral("Invalid output time step. "));
    TypeInto(Box("EdOutputTimeStep"), QStringLiteral("0.25"));
    PressEnter(Box("EdOutputTimeStep"));
    EXPECT_EQ(session.sim.model.RunOptions.OutputStep, 1);
    EXPECT_TRUE(o.isVisible());
}

TEST_F(OptionsTest, ChangingTheTimeStepRechecksTheOutputStepOnly) {
    Shown();
    // With the stop time at 100 an output step of 2 fits well within the run, so only the
    // comparison with the time step can raise a warning.
    session.sim.model.StopTime = 100;
    // This wording lacks the "Invalid output time step." opening used for a typed output step: the
    // user changed the time step, and the output step is only adjusted to follow it.
    dialogs.ExpectMessage(MessageKind::Warning, QStringLiteral("Output time step is less than integrator time step. "
                                                               "Output time step increased to time step. "));
    Type(Box("METimeStep"), QStringLiteral("2"));
    EXPECT_EQ(session.sim.model.RunOptions.TimeStep, 2);
    EXPECT_EQ(session.sim.model.RunOptions.OutputStep, 2);
    // The discrete step stays at 1 although it is now smaller than the time step, so the recheck
    // must not spread to it.
    EXPECT_EQ(session.sim.model.RunOptions.DiscreteStep, 1);
    EXPECT_EQ(Box("EdOutputTimeStep")->text(), QStringLiteral("2"));
    EXPECT_TRUE(Item("MITimeSteps")->isChecked());
    // Once the time step has changed, the session must not count as ready to run.
    EXPECT_FALSE(session.RunReady);

    // Leaving the box again without typing changes nothing.
    Type(Box("MEDiscreteStep"), QStringLiteral("4"));
    // A change of the discrete step is stored without any message, and the time step of 2 must
    // survive it.
    EXPECT_EQ(session.sim.model.RunOptions.DiscreteStep, 4);
    LeaveBox(Box("METimeStep"));
    EXPECT_EQ(session.sim.model.RunOptions.TimeStep, 2);
}

// Unlike an output step, these values are refused, not corrected. Text that parses but is zero or
// negative gives a warning, while text that does not parse gives an error; 2.5 falls in the second
// group because the error multiplier is an integer.
TEST_F(OptionsTest, StepsAndErrorMultiplierThatWouldMakeARunImpossibleAreRefused) {
    Shown();
    const struct {
        // The rows may hold widget pointers because this test does not rebuild the fixture between
        // them.
        QLineEdit* box;
        const char* typed;
        MessageKind kind;
        std::string message;
    } cases[] = {
        {Box("METimeStep"), "0", MessageKind::Warning, MsgTimeStepNotPositive},
        {Box("METimeStep"), "-1", MessageKind::Warning, MsgTimeStepNotPositive},
        {Box("METimeStep"), "abc", MessageKind::Error, "'abc' is not a valid floating point value"},
        {Box("MEDiscreteStep"), "0", MessageKind::Warning, MsgDiscreteStepNotPositive},
        {Box("MeErrorMult"), "0", MessageKind::Warning, MsgErrorMultNotPositive},
        {Box("MeErrorMult"), "-4", MessageKind::Warning, MsgErrorMultNotPositive},
        {Box("MeErrorMult"), "2.5", MessageKind::Error, "'2.5' is not a valid integer value"},
    };
    for (const auto& c : cases) {
        dialogs.ExpectMessage(c.kind, QString::fromStdString(c.message));
        Type(c.box, QString::fromLatin1(c.typed));
        // Comparing the whole structure shows that a refusal changes no other option either. The
        // box returns to 1, so the next row starts from the same state.
        EXPECT_EQ(session.sim.model.RunOptions, session.sim.model.DefaultRunOptions) << c.typed;
        EXPECT_EQ(c.box->text(), QStringLiteral("1")) << c.typed;
    }
    // A good value after the refusals shows that the box still accepts input.
    Type(Box("MeErrorMult"), QStringLiteral("3"));
    EXPECT_EQ(session.sim.model.RunOptions.ErrorMult, 3);
}

// An offset of 150 lies beyond the stop time of 100 and becomes 1, the time step, and not the
// default offset of 0. An offset of 20 is within the run and is kept as typed.
TEST_F(OptionsTest, AnOffsetBeyondTheStopTimeIsResetToTheTimeStep) {
    session.sim.model.StopTime = 100;
    Shown();
    dialogs.ExpectMessage(MessageKind::Warning,
                          QStringLiteral("Invalid output offset. Output offset is greater than simulation length. "
                                         "Output offset reset to simulation time step. "));
    Type(Box("EdOutputOffset"), QStringLiteral("150"));
    EXPECT_EQ(session.sim.model.RunOptions.OutputOffset, 1);
    EXPECT_EQ(Box("EdOutputOffset")->text(), QStringLiteral("1"));
    Type(Box("EdOutputOffset"), QStringLiteral("20"));
    EXPECT_EQ(session.sim.model.RunOptions.OutputOffset, 20);
    EXPECT_TRUE(Item("MIOutOptions")->isChecked());
}

// Each box treats three kinds of input differently: a positive number is stored and switches the
// option on, zero is ignored, and an empty box gives a warning and returns the whole dialog to a
// normal run.
TEST_F(OptionsTest, PeriodBoxesSwitchTheirOptionOnOrFallBackToANormalRun) {
    struct Case {
        const char* box;
        const char* checkBox;
        const char* warning;
        // The two functions read the model at the moment they are called. They capture the test
        // object, which stays the same when TearDown and SetUp renew the session, so the table can
        // be built once before the loop.
        std::function<bool()> on;
        std::function<double()> value;
    };
    const Case cases[] = {
        {"EdRepeatDriveTime", "CbRepeatDrivers", "Invalid driver repeat time. Run set to Normal run.",
         [this] { return session.sim.model.RunOptions.RepeatDrivers; }, [this] { return double(session.sim.model.RunOptions.RepeatDriversEvery); }},
        {"EdResetStateTime", "CbResetStates", "Invalid state variable reset time. Run set to Normal run.",
         [this] { return session.sim.model.RunOptions.ResetStates; }, [this] { return double(session.sim.model.RunOptions.ResetStatesEvery); }},
        {"EdSSCriteria", "CbRuntoSS", "Invalid steady state criteria. Run set to Normal run.",
         [this] { return session.sim.model.RunOptions.RunToSteadyState; }, [this] { return session.sim.model.RunOptions.SSCriteria * 100; }},
        {"EdSSTime", "CbRuntoSS", "Invalid steady state time. Run set to Normal run.",
         [this] { return session.sim.model.RunOptions.RunToSteadyState; }, [this] { return double(session.sim.model.RunOptions.SSCheckTime); }},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        TFmOptions& o = Shown();
        // Both pointers are fetched again in each pass, because rebuilding the fixture replaces
        // the dialog.
        auto* box = o.findChild<QLineEdit*>(QString::fromLatin1(c.box));
        auto* check = o.findChild<QCheckBox*>(QString::fromLatin1(c.checkBox));
        // Special Run has to come first, as the period boxes are disabled in a normal run.
        Radio("RbSpecialRun")->click();
        ASSERT_FALSE(session.sim.model.RunOptions.NormalRun);
        ASSERT_TRUE(box->isEnabled()) << c.box;

        // Typing a period is enough to tick the option's check box; nothing here clicks it. For
        // the steady state criterion 365 is a percentage, stored as 3.65, which the table
        // multiplies by 100 again.
        Type(box, QStringLiteral("365"));
        EXPECT_TRUE(c.on()) << c.box;
        EXPECT_TRUE(check->isChecked()) << c.box;
        EXPECT_EQ(c.value(), 365) << c.box;
        EXPECT_EQ(box->text(), QStringLiteral("365")) << c.box;

        // Zero is neither stored nor reported: the period stays at 365, the option stays on and no
        // warning is queued.
        Type(box, QStringLiteral("0"));
        EXPECT_EQ(c.value(), 365) << c.box;
        EXPECT_TRUE(c.on()) << c.box;

        // An empty box is the invalid case. It switches off this option and also sets NormalRun,
        // which disables the box again.
        dialogs.ExpectMessage(MessageKind::Warning, QString::fromLatin1(c.warning));
        Type(box, QString());
        EXPECT_TRUE(session.sim.model.RunOptions.NormalRun) << c.box;
        EXPECT_FALSE(c.on()) << c.box;
        EXPECT_TRUE(Radio("RbNormalRun")->isChecked()) << c.box;
        EXPECT_FALSE(check->isChecked()) << c.box;
        EXPECT_FALSE(box->isEnabled()) << c.box;
    }
}

// The model holds the criterion as a fraction and the box shows it in percent, so a typed 1 is
// stored as 0.01 and shown as 1. Going back to Normal Run refreshes the controls and must not
// convert the value a second time.
TEST_F(OptionsTest, SteadyStateCriterionIsTakenInPercent) {
    Shown();
    Radio("RbSpecialRun")->click();
    Type(Box("EdSSCriteria"), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(session.sim.model.RunOptions.SSCriteria, 0.01);
    EXPECT_EQ(Box("EdSSCriteria")->text(), QStringLiteral("1"));
    Radio("RbNormalRun")->click();
    EXPECT_EQ(Box("EdSSCriteria")->text(), QStringLiteral("1"));
}

TEST_F(OptionsTest, NormalRunFromTheMenuClearsTheResetMarks) {
    TFmOptions& o = Shown();
    Radio("RbSpecialRun")->click();
    Check("CbResetStates")->click();
    Type(Box("EdResetStateTime"), QStringLiteral("365"));
    Check("CbHoldStatesConstant")->click();
    Button("BtnOK")->click();
    ASSERT_FALSE(o.isVisible());
    ASSERT_TRUE(session.sim.model.RunOptions.ResetStates);
    EXPECT_TRUE(Item("MISpecialRun")->isChecked());
    // The marks are set directly in the model, after OK has closed the dialog. State 5 gets both
    // marks, so that the two can be told apart below.
    session.sim.model.StateVars[1].Reset = session.sim.model.StateVars[5].Reset = true;
    session.sim.model.StateVars[5].HoldConstant = true;

    // The menu command works while the dialog is hidden and must also bring the hidden controls up
    // to date, as the last checks show.
    Item("MINormalRun")->trigger();
    EXPECT_TRUE(session.sim.model.RunOptions.NormalRun);
    EXPECT_FALSE(session.sim.model.RunOptions.ResetStates);
    EXPECT_FALSE(session.sim.model.RunOptions.HoldStatesConstant);
    // StateVars is numbered from 1, so the loop includes NumStates itself.
    for (int i = 1; i <= session.sim.model.ModelDef.NumStates; ++i) EXPECT_FALSE(session.sim.model.StateVars[i].Reset) << i;
    // Only the Reset marks are dropped. The choice of states to hold constant survives, although
    // HoldStatesConstant itself is now off.
    EXPECT_TRUE(session.sim.model.StateVars[5].HoldConstant);
    EXPECT_TRUE(Item("MINormalRun")->isChecked());
    EXPECT_FALSE(Item("MISpecialRun")->isChecked());
    EXPECT_TRUE(Radio("RbNormalRun")->isChecked());
    EXPECT_FALSE(Check("CbResetStates")->isChecked());
}

// The Reset marks live in StateVars and not in RunOptions, so restoring the options alone would
// lose them. Cancel has to bring back both.
TEST_F(OptionsTest, CancelGivesBackTheResetMarksThatNormalRunCleared) {
    Shown();
    Radio("RbSpecialRun")->click();
    Type(Box("EdResetStateTime"), QStringLiteral("365"));
    Button("BtnOK")->click();
    session.sim.model.StateVars[2].Reset = session.sim.model.StateVars[9].Reset = true;

    // Showing the dialog again starts a new edit. The marks were set after the first OK, so Cancel
    // must return to this moment and not to the first showing.
    Shown();
    Radio("RbNormalRun")->click();
    // Normal Run clears the marks at once, before OK or Cancel is chosen.
    EXPECT_FALSE(session.sim.model.StateVars[2].Reset);
    Button("BtnCancel")->click();
    EXPECT_TRUE(session.sim.model.RunOptions.ResetStates);
    EXPECT_TRUE(session.sim.model.StateVars[2].Reset);
    EXPECT_TRUE(session.sim.model.StateVars[9].Reset);
    // State 3 was never marked, so this tells a true restore from one that marks every state.
    EXPECT_FALSE(session.sim.model.StateVars[3].Reset);

    // The same steps ending in OK: now the clearing stands.
    Shown();
    Radio("RbNormalRun")->click();
    Button("BtnOK")->click();
    EXPECT_FALSE(session.sim.model.StateVars[2].Reset);
    EXPECT_FALSE(session.sim.model.StateVars[9].Reset);
}

TEST_F(OptionsTest, CancelRestoresEveryOptionAsItWasWhenShown) {
    session.sim.model.StopTime = 100;
    TFmOptions& o = Shown();
    // This is a copy, not a reference, so the edits below do not change it.
    const TRunOptions before = session.sim.model.RunOptions;
    Radio("RbSpecialRun")->click();
    // Typing the period also ticks the check box, so Cancel has more to undo than the number.
    Type(Box("EdRepeatDriveTime"), QStringLiteral("365"));
    Check("CbHoldStatesConstant")->click();
    Type(Box("EdSSTime"), QStringLiteral("30"));
    // A time step of 2 pushes the output step up from 1, so this edit changes two options and
    // raises a warning.
    dialogs.ExpectMessageStartingWith(MessageKind::Warning, QStringLiteral("Output time step is less"));
    Type(Box("METimeStep"), QStringLiteral("2"));
    Type(Box("EdOutputOffset"), QStringLiteral("10"));
    Radio("RbOutEndofRunOnly")->click();
    Check("CbAppendOutput")->click();
    Type(Box("MeErrorMult"), QStringLiteral("5"));
    // Without these two checks the comparison after Cancel would also pass if none of the edits
    // had taken effect.
    ASSERT_NE(session.sim.model.RunOptions, before);
    ASSERT_TRUE(Item("MIOutOptions")->isChecked());

    Button("BtnCancel")->click();
    EXPECT_FALSE(o.isVisible());
    EXPECT_EQ(session.sim.model.RunOptions, before);
    EXPECT_TRUE(Radio("RbNormalRun")->isChecked());
    EXPECT_FALSE(Check("CbRepeatDrivers")->isChecked());
    EXPECT_FALSE(Check("CbHoldStatesConstant")->isChecked());
    EXPECT_TRUE(Radio("RbOutputIntervals")->isChecked());
    EXPECT_FALSE(Check("CbAppendOutput")->isChecked());
    EXPECT_EQ(Box("METimeStep")->text(), QStringLiteral("1"));
    EXPECT_EQ(Box("EdOutputOffset")->text(), QStringLiteral("0"));
    EXPECT_EQ(Box("MeErrorMult")->text(), QStringLiteral("1"));
    EXPECT_FALSE(Item("MIOutOptions")->isChecked());
    EXPECT_FALSE(Item("MITimeSteps")->isChecked());
    EXPECT_TRUE(Item("MINormalRun")->isChecked());

    // Escape is Cancel too.
    Shown();
    Type(Box("MeErrorMult"), QStringLiteral("7"));
    // sendEvent delivers the event before it returns, so a local event object is enough.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&o, &escape);
    EXPECT_FALSE(o.isVisible());
    // Type has already left the box, so the 7 was in the model before Escape took it back to 1.
    EXPECT_EQ(session.sim.model.RunOptions.ErrorMult, 1);
}

TEST_F(OptionsTest, OptionsMenuMarksFollowTheOptions) {
    const struct {
        const char* what;
        // Each change receives the fixture as an argument and finds its controls when it runs,
        // after that row's dialog has been built.
        std::function<void(OptionsTest&, TFmOptions&)> change;
        bool outputMarked;
        bool stepsMarked;
    } cases[] = {
        {"nothing", [](OptionsTest&, TFmOptions&) {}, false, false},
        {"end only", [](OptionsTest& t, TFmOptions&) { t.Radio("RbOutEndofRunOnly")->click(); }, true, false},
        {"append", [](OptionsTest& t, TFmOptions&) { t.Check("CbAppendOutput")->click(); }, true, false},
        {"output step", [](OptionsTest& t, TFmOptions&) { t.Type(t.Box("EdOutputTimeStep"), QStringLiteral("2")); },
         true, false},
        {"offset", [](OptionsTest& t, TFmOptions&) { t.Type(t.Box("EdOutputOffset"), QStringLiteral("3")); },
         true, false},
        {"discrete step", [](OptionsTest& t, TFmOptions&) { t.Type(t.Box("MEDiscreteStep"), QStringLiteral("2")); },
         false, true},
        {"time step 0.5", [](OptionsTest& t, TFmOptions&) { t.Type(t.Box("METimeStep"), QStringLiteral("0.5")); },
         false, true},
    };
    // The last row uses 0.5 on purpose: the output step of 1 is two such steps and needs no
    // correction, so only the time step item is marked. A time step of 2 would raise the output
    // step and mark both items.
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        // A stop time of 100 leaves room for an output step of 2 and an offset of 3, so no row
        // raises a warning.
        session.sim.model.StopTime = 100;
        TFmOptions& o = Shown();
        c.change(*this, o);
        Button("BtnOK")->click();
        EXPECT_EQ(Item("MIOutOptions")->isChecked(), c.outputMarked) << c.what;
        EXPECT_EQ(Item("MITimeSteps")->isChecked(), c.stepsMarked) << c.what;
    }
}

TEST_F(OptionsTest, DefaultsAsksFirst) {
    session.sim.model.StopTime = 100;
    Shown();
    Type(Box("EdOutputTimeStep"), QStringLiteral("4"));
    const QString question = QStringLiteral("Reset ALL options (Run, Output and Time step options) to the default values?");
    // Answering No must keep the step of 4. The same question is then queued again with Yes,
    // because each expected message serves one showing.
    dialogs.ExpectMessage(MessageKind::Warning, question, Answer::No);
    Button("BtnDefaults")->click();
    EXPECT_EQ(session.sim.model.RunOptions.OutputStep, 4);
    dialogs.ExpectMessage(MessageKind::Warning, question, Answer::Yes);
    Button("BtnDefaults")->click();
    EXPECT_EQ(session.sim.model.RunOptions, session.sim.model.DefaultRunOptions);
    EXPECT_EQ(Box("EdOutputTimeStep")->text(), QStringLiteral("1"));
    EXPECT_FALSE(Item("MIOutOptions")->isChecked());
}

TEST_F(OptionsTest, EachOptionsCommandOpensItsPageAfterTakingTheStopTime) {
    const struct {
        const char* item;
        const char* page;
    } cases[] = {{"MITimeSteps", "TsTimeSteps"}, {"MISpecialRun", "TsRunOptions"}, {"MIOutOptions", "TsOutputOptions"}};
    for (const auto& c : cases) {
        auto* stop = Main().findChild<QLineEdit*>(QStringLiteral("MEStopTime"));
        // The box is not left after typing, so the 40 is still pending and the menu command itself
        // must take it over.
        TypeInto(stop, QStringLiteral("40"));
        QString page;
        // This has to be set up before the command is triggered: the dialog opens modally, so
        // trigger() returns only after the callback has closed it.
        auto ran = WhenModalShown([&page](QWidget* modal) {
            auto* options = qobject_cast<TFmOptions*>(modal);
            // For another modal window the page name stays empty and the comparison below fails.
            if (!options) return;
            page = Child<QTabWidget>(*options, "PcOptions")->currentWidget()->objectName();
            Child<QPushButton>(*options, "BtnCancel")->click();
        });
        Item(c.item)->trigger();
        EXPECT_TRUE(*ran) << c.item;
        EXPECT_EQ(page.toStdString(), c.page);
        // The stop time belongs to the main window, so cancelling the dialog does not undo it.
        EXPECT_EQ(session.sim.model.StopTime, 40);
        // Triggering a checkable QAction flips its check mark. As Cancel left the options at their
        // defaults, the marks must show those options and not the click.
        EXPECT_TRUE(Item("MINormalRun")->isChecked()) << c.item;
        EXPECT_FALSE(Item("MITimeSteps")->isChecked()) << c.item;
        EXPECT_FALSE(Item("MIOutOptions")->isChecked()) << c.item;
    }
}

}  // namespace
}  // namespace fex::ui::test
