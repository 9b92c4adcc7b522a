/*
 * Exercises setting up a study in the experiment window: picking parameters, editing the table,
 * choosing a method, saving, opening and closing. The main window, session and model behind it are
 * real, while file dialogs and messages are scripted. Edits go through the table model or through
 * widgets found by object name, and are then checked in the widgets, in Settings() and in the
 * study file on disk. Answers have to be queued before the call that raises the dialog. No study
 * is computed here; RunClick is called only where it must refuse.
 */
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "desktop/desktop_session.h"
#include "fileio/param_file.h"
#include "model/calculate.h"
#include "study/study_file.h"
#include "tests/ui/support/app_fixture.h"
#include "ui/experiment/experiment_window.h"
#include "ui/experiment/method_panel.h"
#include "ui/experiment/varied_parameter_table_model.h"
#include "ui/main_window/main_window.h"
#include "ui/number_cell.h"
#include "ui/parameter_picker.h"

namespace fex::ui::test {
namespace {

using Table = VariedParameterTableModel;

// Returns nothing because ASSERT needs a void function. The file is closed when f goes out of
// scope, so the text is complete before a caller opens it.
void WriteText(const QString& path, const char* text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// The example files taken in the main window with the annual reset over ten years, and
// the experiment window opened from the Files menu, as a new user would.
class ExperimentWindowTest : public AppWindowsTest {
protected:
    void SetUp() override {
        AppWindowsTest::SetUp();
        CopyExamples();
        TypeFileNames(QStringLiteral("forest.par"), QStringLiteral("forest.drr"), QStringLiteral("forest.out"));
        QLineEdit* stop = Child<QLineEdit>(Main(), "MEStopTime");
        TypeInto(stop, QStringLiteral("3650"));
        // Leaving the box ends the edit, as it does for a user; the stop time then reaches the
        // study as 3650.
        LeaveBox(stop);
        // The run options are set directly in the model. This has to come before the menu action,
        // because the window takes over files and options when it opens.
        session.sim.model.RunOptions.NormalRun = false;
        session.sim.model.RunOptions.ResetStates = true;
        session.sim.model.RunOptions.ResetStatesEvery = 365;
        Child<QAction>(Main(), "MIExperiment")->trigger();
        ASSERT_TRUE(Window().isVisible());
    }

    TFmExperiment& Window() { return Main().Experiment(); }
    Table& Rows() { return Window().ParameterModel(); }
    QString Cell(int row, int column) { return Rows().data(Rows().index(row, column), Qt::DisplayRole).toString(); }
    // Goes through setData, the call a cell editor makes, so the same checks and messages apply.
    // It returns false when the edit is refused.
    bool Edit(int row, int column, const QString& text) { return Rows().setData(Rows().index(row, column), text); }

    // "Add..." with `symbol` chosen in the picker; the picker must close by itself.
    void AddThroughPicker(const char* symbol) {
        bool ran = false;
        QTimer::singleShot(0, &Main().ParameterPicker(), [&] {
            ran = true;
            TFmParamList& picker = Main().ParameterPicker();
            picker.SelectParameter(FindSymbolIndex(session.sim.model, skParam, symbol));
            Child<QPushButton>(picker, "btnSelect")->click();
            EXPECT_FALSE(picker.isVisible()) << symbol;
            // A picker still open at this point would keep the button's click from returning, and
            // the test would hang instead of failing.
            if (picker.isVisible()) picker.reject();
        });
        Child<QPushButton>(Window(), "btnAddParameter")->click();
        // The flag tells a picker that never opened from one that refused the choice.
        EXPECT_TRUE(ran) << "the picker did not open";
    }

    void SaveAs(const QString& name) {
        dialogs.AnswerSaveFile(folder.Path(name));
        ASSERT_TRUE(Window().SaveStudyAsClick());
    }
    void OpenFile(const QString& name) {
        dialogs.AnswerOpenFile(folder.Path(name));
        ASSERT_TRUE(Window().OpenStudyClick());
    }
};

TEST_F(ExperimentWindowTest, TakesTheMainWindowsFilesAndRunOptions) {
    const study::StudySettings& s = Window().Settings();
    EXPECT_EQ(s.parameterFile, std::filesystem::path(folder.File(QStringLiteral("forest.par"))));
    EXPECT_EQ(s.driverFile, std::filesystem::path(folder.File(QStringLiteral("forest.drr"))));
    EXPECT_EQ(s.run.start, 1);
    EXPECT_EQ(s.run.stop, 3650);
    EXPECT_EQ(s.run.resetStates, 365);
    EXPECT_FALSE(s.run.repeatDrivers);
    // The time step is empty unless a study sets it. The label mentions it only then, as with
    // "time step 0.5" in the hand-written file below.
    EXPECT_FALSE(s.run.timeStep);
    EXPECT_EQ(Child<QLabel>(Window(), "lbRun")->text(), QStringLiteral("days 1 to 3650, reset states every 365 days"));

    EXPECT_TRUE(Child<QPushButton>(Window(), "btnRun")->isEnabled());
}

TEST_F(ExperimentWindowTest, PickerAddsParameterWithNameUnitsAndCurrentValue) {
    const int i = FindSymbolIndex(session.sim.model, skParam, "Womega");
    // Set before the parameter is added, because the first bounds come from the current value: 60
    // gives 30 to 90, half the value to either side.
    session.sim.model.ParamVars[i].Value = 60.0;
    AddThroughPicker("Womega");
    ASSERT_EQ(Rows().rowCount(), 1);
    EXPECT_EQ(Cell(0, Table::Symbol), QStringLiteral("Womega"));
    EXPECT_EQ(Cell(0, Table::Name), QString::fromStdString(session.sim.model.ParamVars[i].Name));
    EXPECT_EQ(Cell(0, Table::Units), QStringLiteral("mm H2O"));
    EXPECT_EQ(Cell(0, Table::Current), QStringLiteral("60"));
    EXPECT_EQ(Cell(0, Table::Min), QStringLiteral("30"));
    EXPECT_EQ(Cell(0, Table::Max), QStringLiteral("90"));
    EXPECT_EQ(Cell(0, Table::Distribution), QStringLiteral("uniform"));
    // A uniform distribution has no mean, so the cell stays blank instead of showing 0.
    EXPECT_EQ(Cell(0, Table::Mean), QString());

    // The same parameter twice is refused and the picker stays open for another choice.
    bool ran = false;
    // Scheduled before the click for the same reason as in AddThroughPicker, but written out here
    // because this time the picker must stay open.
    QTimer::singleShot(0, &Main().ParameterPicker(), [&] {
        ran = true;
        TFmParamList& picker = Main().ParameterPicker();
        picker.SelectParameter(i);
        dialogs.ExpectMessage(MessageKind::Error, QStringLiteral("Womega is varied already"));
        Child<QPushButton>(picker, "btnSelect")->click();
        EXPECT_TRUE(picker.isVisible());
        // Ends the picker's event loop; without it the click below would not return.
        picker.reject();
    });
    Child<QPushButton>(Window(), "btnAddParameter")->click();
    EXPECT_TRUE(ran);
    EXPECT_EQ(Rows().rowCount(), 1);

    AddThroughPicker("aNf");
    ASSERT_EQ(Rows().rowCount(), 2);
    // Remove works on the selected row. Taking the first of two shows that the second moves up and
    // keeps its own data.
    Window().ParameterTable()->selectRow(0);
    Child<QPushButton>(Window(), "btnRemoveParameter")->click();
    ASSERT_EQ(Rows().rowCount(), 1);
    EXPECT_EQ(Cell(0, Table::Symbol), QStringLiteral("aNf"));
}

TEST_F(ExperimentWindowTest, BadBoundsAreRefusedWithAMessageAndChangeNothing) {
    // Puts the starting bounds at 30 and 90, the values that the loop restores before each case.
    session.sim.model.ParamVars[FindSymbolIndex(session.sim.model, skParam, "Womega")].Value = 60.0;
    AddThroughPicker("Womega");
    struct Case {
        // An empty pair of braces leaves both pointers null, which the loop takes as no preparing
        // edit.
        const char* setUp[2];  // a valid edit first: column name and text, or null
        int column;
        const char* text;
        const char* message;
    };
    // The bounds in play are 30 and 90. A max of 30 equals min, so equal bounds are refused as
    // well, and a min of 95 lies above max. 1e400 is beyond the range of a double and counts as no
    // number. A mean of 1e6 lies so far outside the bounds that a normal distribution would hardly
    // ever give a value between them.
    const Case cases[] = {
        {{}, Table::Min, "abc", "Womega, min: \"abc\" is not a number"},
        {{}, Table::Max, "1e400", "Womega, max: \"1e400\" is not a number"},
        {{}, Table::Max, "30", "Womega, max: max must be above min; nothing changed"},
        {{}, Table::Min, "95", "Womega, min: max must be above min; nothing changed"},
        {{}, Table::Distribution, "gamma", "Womega, distribution: \"gamma\" is not uniform, log-uniform or normal"},
        {{"min", "0"}, Table::Distribution, "log-uniform", "Womega, distribution: log-uniform needs min above 0; nothing changed"},
        {{"distribution", "normal"}, Table::Sd, "0", "Womega, sd: the sd must be above 0; nothing changed"},
        {{"distribution", "normal"}, Table::Mean, "1e6",
         "Womega, mean: the normal distribution has almost no probability between min and max; nothing changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The preparing edits are accepted and would stay, such as a min of 0, so each case first
        // goes back to uniform from 30 to 90.
        Edit(0, Table::Min, QStringLiteral("30"));
        Edit(0, Table::Max, QStringLiteral("90"));
        Edit(0, Table::Distribution, QStringLiteral("uniform"));
        if (c.setUp[0] != nullptr) {
            const int column = QString::fromLatin1(c.setUp[0]) == QStringLiteral("min") ? Table::Min : Table::Distribution;
            ASSERT_TRUE(Edit(0, column, QString::fromLatin1(c.setUp[1])));
        }
        // Copied after the preparing edit, so the comparison proves that the refused edit alone
        // changed nothing.
        const study::ParameterSpec before = Window().Settings().parameters.at(0);
        dialogs.ExpectMessage(MessageKind::Error, QString::fromLatin1(c.message));
        EXPECT_FALSE(Edit(0, c.column, QString::fromLatin1(c.text)));
        EXPECT_EQ(Window().Settings().parameters.at(0), before);
        // Checked and cleared for each case, so that a missing message is reported under its own
        // trace and does not use up the next one.
        dialogs.ExpectAllUsed();
        dialogs.Clear();
    }

    // Sound edits go through; a normal starts centred on the range.
    ASSERT_TRUE(Edit(0, Table::Distribution, QStringLiteral("uniform")));
    ASSERT_TRUE(Edit(0, Table::Min, QStringLiteral("40")));
    ASSERT_TRUE(Edit(0, Table::Max, QStringLiteral("80")));
    ASSERT_TRUE(Edit(0, Table::Distribution, QStringLiteral("normal")));
    // The mean starts at the middle, (40 + 80) / 2 = 60, and the sd at 10, a quarter of the range
    // of 40.
    EXPECT_EQ(Cell(0, Table::Mean), QStringLiteral("60"));
    EXPECT_EQ(Cell(0, Table::Sd), QStringLiteral("10"));
    ASSERT_TRUE(Edit(0, Table::Sd, QStringLiteral("5.5")));
    EXPECT_EQ(Window().Settings().parameters.at(0).sd, 5.5);
    ASSERT_TRUE(Edit(0, Table::Distribution, QStringLiteral("log-uniform")));
    // Leaving the normal distribution resets the sd to 0, and the cell can no longer be edited.
    // The 5.5 typed before must not linger in the settings.
    EXPECT_EQ(Window().Settings().parameters.at(0).sd, 0.0);
    EXPECT_FALSE(Rows().flags(Rows().index(0, Table::Sd)) & Qt::ItemIsEditable);
}

TEST_F(ExperimentWindowTest, SavedStudyOpensAgainWithEqualSettings) {
    AddThroughPicker("Womega");
    AddThroughPicker("aNf");
    Edit(1, Table::Distribution, QStringLiteral("log-uniform"));
    MethodPanel& method = Window().Method();
    method.KindBox()->setCurrentIndex(method.KindBox()->findText(QStringLiteral("morris")));
    Child<QSpinBox>(method, "sbTrajectories")->setValue(12);
    Child<QSpinBox>(method, "sbLevels")->setValue(6);
    // This is 2^63 - 1, the largest seed accepted. It does not fit the int of a QSpinBox, and
    // reading it back exactly rules out a detour through a double, which cannot hold it.
    Child<QLineEdit>(method, "edSeed")->setText(QStringLiteral("9223372036854775807"));
    // Names may be separated by a comma, as here, or by a space, as in the test of incomplete
    // studies.
    Child<QLineEdit>(Window(), "edOutputVariables")->setText(QStringLiteral("Cf, NepT"));
    QComboBox* metric = Child<QComboBox>(Window(), "cbMetric");
    metric->setCurrentIndex(metric->findText(QStringLiteral("final")));

    SaveAs(QStringLiteral("morris.toml"));
    // The file names what Morris reads, not the other methods' settings.
    const std::string text = ReadText(folder.File(QStringLiteral("morris.toml")));
    // The newline in front ties each key to the start of a line, so a longer key that merely ends
    // in the same word does not match.
    for (const char* other :
         {"\nsamples = ", "\ndesign = ", "\nalgorithm = ", "\nmax-evaluations = ", "\nstarts = ", "\nchains = "}) {
        EXPECT_EQ(text.find(other), std::string::npos) << other;
    }
    EXPECT_NE(text.find("\ntrajectories = 12\n"), std::string::npos) << text;
    // A copy, because RemakeWindowSet below replaces the window the settings belong to.
    const study::StudySettings saved = Window().Settings();
    EXPECT_EQ(saved.method.seed, 9223372036854775807u);
    EXPECT_EQ(saved.outputs->variables, (std::vector<std::string>{"Cf", "NepT"}));
    EXPECT_EQ(saved.parameters.at(1).distribution, study::Distribution::LogUniform);
    // The file is also read without the window, so a mistake made alike in the window's saving and
    // opening cannot cancel itself out.
    EXPECT_EQ(study::ReadStudyFile(folder.File(QStringLiteral("morris.toml")), study::BuiltInModelSymbols()), saved);

    // A fresh window over the same model reads back the same settings and saves the same text.
    RemakeWindowSet();
    OpenFile(QStringLiteral("morris.toml"));
    EXPECT_EQ(Window().Settings(), saved);
    EXPECT_EQ(Window().Method().Kind(), study::MethodKind::Morris);
    SaveAs(QStringLiteral("again.toml"));
    // Both files lie in the same folder, so the names in them are written alike and the whole
    // texts can be compared.
    EXPECT_EQ(ReadText(folder.File(QStringLiteral("again.toml"))), ReadText(folder.File(QStringLiteral("morris.toml"))));
}

TEST_F(ExperimentWindowTest, HandWrittenFileWithCommentsOpensAndShowsItsSettings) {
    // Holds what the window itself would not write: comments, whole numbers for real values, and
    // settings for which other tests keep the defaults.
    WriteText(folder.Path(QStringLiteral("fit.toml")), R"(# Calibration of the wilting point, written by hand
[model]
parameters = "forest.par"   # the site's parameters
drivers = "forest.drr"

[run]
start = 1
stop = 730
time-step = 0.5

[[parameter]]
symbol = "Womega"
min = 40
max = 80
distribution = "normal"   # prior from the soil survey
mean = 60
sd = 8

[observations]
file = "data/observed.csv"

[objective]
kind = "kge"
variables = ["Cf", "Wr"]
weights = [2.0, 0.5]

[method]
kind = "calibrate"
algorithm = "crs2"
max-evaluations = 250
starts = 3
seed = 7
)");
    OpenFile(QStringLiteral("fit.toml"));
    const study::StudySettings& s = Window().Settings();
    EXPECT_EQ(s.run.timeStep, 0.5);
    // The file sets no reset of states, so the label leaves that part out, although the main
    // window has a reset every 365 days. An opened study takes nothing over from there.
    EXPECT_EQ(Child<QLabel>(Window(), "lbRun")->text(), QStringLiteral("days 1 to 730, time step 0.5"));
    // The file says only "forest.par"; the label shows it resolved against the folder of the study
    // file.
    EXPECT_EQ(Child<QLabel>(Window(), "lbParameterFile")->text(), folder.Path(QStringLiteral("forest.par")));
    ASSERT_EQ(Rows().rowCount(), 1);
    EXPECT_EQ(Cell(0, Table::Distribution), QStringLiteral("normal"));
    EXPECT_EQ(Cell(0, Table::Mean), QStringLiteral("60"));
    EXPECT_EQ(Cell(0, Table::Sd), QStringLiteral("8"));
    EXPECT_EQ(Child<QLineEdit>(Window(), "edObservationFile")->text(), folder.Path(QStringLiteral("data/observed.csv")));
    EXPECT_EQ(Child<QComboBox>(Window(), "cbObjective")->currentText(), QStringLiteral("kge"));
    EXPECT_EQ(Child<QLineEdit>(Window(), "edObjectiveVariables")->text(), QStringLiteral("Cf Wr"));
    MethodPanel& method = Window().Method();
    EXPECT_EQ(method.KindBox()->currentText(), QStringLiteral("calibrate"));
    EXPECT_EQ(Child<QComboBox>(method, "cbAlgorithm")->currentText(), QStringLiteral("crs2"));
    EXPECT_EQ(Child<QSpinBox>(method, "sbMaxEvaluations")->value(), 250);
    EXPECT_EQ(Child<QSpinBox>(method, "sbStarts")->value(), 3);
    EXPECT_EQ(Child<QLineEdit>(method, "edSeed")->text(), QStringLiteral("7"));
    EXPECT_TRUE(Child<QWidget>(Window(), "gbObjective")->isVisible());
    EXPECT_TRUE(Window().windowTitle().endsWith(QStringLiteral("fit.toml")));

    // Saved unchanged elsewhere, it reads back equal, the weights kept.
    ASSERT_TRUE(QDir().mkpath(folder.Path(QStringLiteral("sub"))));
    // Saved one folder deeper on purpose. Were "forest.par" written out unchanged, it would mean
    // sub/forest.par when read back, and the two settings would differ.
    SaveAs(QStringLiteral("sub/copy.toml"));
    const auto copy = study::ReadStudyFile(folder.File(QStringLiteral("sub/copy.toml")), study::BuiltInModelSymbols());
    const auto first = study::ReadStudyFile(folder.File(QStringLiteral("fit.toml")), study::BuiltInModelSymbols());
    EXPECT_EQ(copy, first);
    EXPECT_EQ(copy.objective->weights, (std::vector<double>{2.0, 0.5}));
}

TEST_F(ExperimentWindowTest, BadFileIsRefusedNamingKeyAndLineAndNothingChanges) {
    // Gives the window contents of its own, so that a half-applied file would show as a
    // difference.
    AddThroughPicker("Womega");
    Child<QLineEdit>(Window(), "edOutputVariables")->setText(QStringLiteral("Cf"));
    const study::StudySettings before = Window().Settings();
    WriteText(folder.Path(QStringLiteral("bad.toml")), R"([model]
parameters = "forest.par"
drivers = "forest.drr"
[[parameter]]
symbol = "Womega"
min = 40
max = 80
[outputs]
variables = ["Cf"]
[method]
kind = "morris"
levels = 3
)");
    dialogs.AnswerOpenFile(folder.Path(QStringLiteral("bad.toml")));
    dialogs.ExpectMessage(MessageKind::Error, folder.Path(QStringLiteral("bad.toml")) +
                                                  QStringLiteral(", line 12: method.levels: must be even, so that every "
                                                                 "level is visited equally often"));
    EXPECT_FALSE(Window().OpenStudyClick());
    EXPECT_EQ(Window().Settings(), before);
    // The bad file says morris. The box must still show ensemble, so the widgets are filled only
    // once the whole file has been accepted.
    EXPECT_EQ(Window().Method().Kind(), study::MethodKind::Ensemble);
    EXPECT_EQ(Child<QLineEdit>(Window(), "edOutputVariables")->text(), QStringLiteral("Cf"));
    EXPECT_TRUE(Window().StudyFileName().isEmpty());
}

TEST_F(ExperimentWindowTest, IncompleteStudyIsNotSaved) {
    struct Case {
        const char* outputs;
        const char* method;
        const char* message;
        // A valid seed by default, so that the later cases get past the seed check to the fault
        // they are about.
        const char* seed = "1";
    };
    // The first seed is 2^63, one above the largest allowed, and the second is empty. The other
    // cases lack something the chosen method needs or name an output the model does not have.
    const Case cases[] = {
        {"Cf", "ensemble", "The seed must be a whole number from 0 to 9223372036854775807", "9223372036854775808"},
        {"Cf", "ensemble", "The seed must be a whole number from 0 to 9223372036854775807", ""},
        {"", "ensemble", "The study is not complete: outputs: ensemble needs an [outputs] table naming the variables to study"},
        {"Cf Nope", "sobol", "The study is not complete: outputs.variables: the model has no output \"Nope\""},
        {"Cf", "calibrate",
         "The study is not complete: observations: calibrate needs an [observations] table with the measured values"},
    };
    AddThroughPicker("Womega");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Child<QLineEdit>(Window(), "edOutputVariables")->setText(QString::fromLatin1(c.outputs));
        Window().Method().KindBox()->setCurrentText(QString::fromLatin1(c.method));
        Child<QLineEdit>(Window().Method(), "edSeed")->setText(QString::fromLatin1(c.seed));
        dialogs.AnswerSaveFile(folder.Path(QStringLiteral("study.toml")));
        dialogs.ExpectMessage(MessageKind::Error, QString::fromLatin1(c.message));
        EXPECT_FALSE(Window().SaveStudyAsClick());
        // The same name serves all cases, so a file written in spite of the message would be found
        // at once.
        EXPECT_FALSE(QFile::exists(folder.Path(QStringLiteral("study.toml"))));
    }
}

TEST_F(ExperimentWindowTest, OnlyTheChosenMethodsSettingsAreShown) {
    MethodPanel& m = Window().Method();
    // The order counts: fields[k] is checked against shown[k] in each case. A new field needs an
    // entry here, a column in every case and a larger bound in the loop.
    const char* fields[] = {"sbSamples", "cbDesign", "sbTrajectories", "sbLevels", "cbAlgorithm",
                            "sbStarts", "sbChains", "sbMaxEvaluations", "edSeed"};
    struct Case {
        const char* kind;
        bool shown[9];
        bool objective;
        bool outputs;
    };
    // For example, calibrate shows the algorithm, starts, evaluations and seed. It needs an
    // objective but no outputs, while mcmc shows both groups. Sobol takes samples as the ensemble
    // does, but offers no design.
    const Case cases[] = {
        {"ensemble", {true, true, false, false, false, false, false, false, true}, false, true},
        {"morris", {false, false, true, true, false, false, false, false, true}, false, true},
        {"sobol", {true, false, false, false, false, false, false, false, true}, false, true},
        {"calibrate", {false, false, false, false, true, true, false, true, true}, true, false},
        {"mcmc", {false, false, false, false, false, false, true, true, true}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        m.KindBox()->setCurrentText(QString::fromLatin1(c.kind));
        for (int k = 0; k < 9; ++k) EXPECT_EQ(m.RowShown(Child<QWidget>(m, fields[k])), c.shown[k]) << fields[k];
        EXPECT_EQ(Child<QWidget>(Window(), "gbObjective")->isVisible(), c.objective);
        EXPECT_EQ(Child<QWidget>(Window(), "gbOutputs")->isVisible(), c.outputs);
    }
}

// Enter in a box ends the typing there; it must not press a button, least of all the one
// that replaces an opened study's files and run with the main window's.
TEST_F(ExperimentWindowTest, EnterInABoxKeepsTheOpenedStudysBase) {
    // Its stop of 730 differs from the main window's 3650, so taking the main window's files and
    // run by mistake would be visible in the settings.
    WriteText(folder.Path(QStringLiteral("short.toml")), R"([model]
parameters = "forest.par"
drivers = "forest.drr"
[run]
start = 1
stop = 730
[[parameter]]
symbol = "Womega"
min = 40
max = 80
[outputs]
variables = ["Cf"]
[method]
kind = "ensemble"
samples = 10
)");
    OpenFile(QStringLiteral("short.toml"));
    ASSERT_EQ(Window().Settings().run.stop, 730);
    for (const char* box : {"edSeed", "sbSamples", "edOutputVariables"}) {
        SCOPED_TRACE(box);
        QWidget* field = Child<QWidget>(Window(), box);
        // Focus comes first, so that the key press starts where a user's would and passes on from
        // the box if the box does not keep it.
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_TRUE(Window().isVisible());
        EXPECT_EQ(Window().Settings().run.stop, 730);
    }
}

// Alt with a letter reaches one control whatever the method: two visible captions with the
// same letter would make Alt+R land in a box instead of running the study.
TEST_F(ExperimentWindowTest, EveryVisibleAltLetterIsTakenOnce) {
    // Finds the letter behind the first single ampersand. A doubled one stands for a printed
    // ampersand and is skipped: "A && &B" gives b. Lower case makes &R and &r collide, as they do
    // on the keyboard, and a caption without a letter gives a null QChar.
    const auto letterOf = [](const QString& caption) -> QChar {
        for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
            if (caption[i] != QLatin1Char('&')) continue;
            if (caption[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            return caption[i + 1].toLower();
        }
        return {};
    };
    for (const char* kind : {"ensemble", "morris", "sobol", "calibrate", "mcmc"}) {
        SCOPED_TRACE(kind);
        // Each method shows other rows, so a letter may serve twice as long as its two captions
        // are not shown together.
        Window().Method().KindBox()->setCurrentText(QString::fromLatin1(kind));
        QMap<QChar, QStringList> captions;
        for (const QLabel* label : Window().findChildren<QLabel*>()) {
            // A label passes its Alt letter to its buddy, so one without a buddy takes none.
            // isVisibleTo leaves out the rows that the chosen method hides.
            if (label->buddy() && label->isVisibleTo(&Window()) && !letterOf(label->text()).isNull())
                captions[letterOf(label->text())] << label->text();
        }
        for (const QAbstractButton* button : Window().findChildren<QAbstractButton*>()) {
            if (button->isVisibleTo(&Window()) && !letterOf(button->text()).isNull())
                captions[letterOf(button->text())] << button->text();
        }
        // The failing captions are joined in the output, so the clash can be seen without a
        // debugger.
        for (auto it = captions.cbegin(); it != captions.cend(); ++it)
            EXPECT_EQ(it.value().size(), 1) << it.value().join(QStringLiteral(", ")).toStdString();
    }
}

// A study that cannot run is said so before a results folder is asked for, let alone made.
TEST_F(ExperimentWindowTest, RunSaysWhatIsMissingBeforeAskingForAFolder) {
    struct Case {
        const char* varied;  // a parameter added first, or none
        const char* outputs;
        const char* message;
    };
    // The order matters: the first case needs a study without parameters, and the parameter added
    // by the second stays.
    const Case cases[] = {
        {nullptr, "Cf", "Add at least one parameter to vary before running or saving the study."},
        {"Womega", "",
         "The study is not complete: outputs: ensemble needs an [outputs] table naming the variables to study"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        if (c.varied) AddThroughPicker(c.varied);
        Child<QLineEdit>(Window(), "edOutputVariables")->setText(QString::fromLatin1(c.outputs));
        dialogs.ExpectMessage(MessageKind::Error, QString::fromLatin1(c.message));
        EXPECT_FALSE(Window().RunClick());
        // No folder answer is queued, and the empty list confirms that none was asked for.
        EXPECT_TRUE(dialogs.FileDialogs().empty());
    }
}

// The Current value column is the base parameter file's: another file's values while the
// study names another file, the main window's (unsaved edits and all) while it names the
// main window's, also when the main window changed its file while the window was closed.
TEST_F(ExperimentWindowTest, CurrentValueIsTheBaseParameterFilesValue) {
    ModelData& m = session.sim.model;
    const int womega = FindSymbolIndex(m, skParam, "Womega");
    // The value 77 goes into a separate ModelData that is used only to write other.par.
    ModelData other = m;
    other.ParamVars[womega].Value = 77.0;
    WriteParamFile(other.ModelDef, folder.File(QStringLiteral("other.par")), other.ModelDef.NumParams, other.ParamVars,
                   other.TotalResidual, other.StateVars, other.ModelDef.NumStates);
    // This 60 exists only in memory and is not saved to forest.par, so seeing it later proves that
    // the column reads the live model and not the file.
    m.ParamVars[womega].Value = 60.0;
    WriteText(folder.Path(QStringLiteral("other.toml")),
              "[model]\nparameters = \"other.par\"\ndrivers = \"forest.drr\"\n"
              "[[parameter]]\nsymbol = \"Womega\"\nmin = 40.0\nmax = 80.0\n"
              "[outputs]\nvariables = [\"Cf\"]\n[method]\nkind = \"ensemble\"\n");

    OpenFile(QStringLiteral("other.toml"));
    EXPECT_EQ(Cell(0, Table::Current), QStringLiteral("77"));
    // Switches the study back to the main window's files, and the column has to follow at once
    // from 77 to 60.
    Child<QPushButton>(Window(), "btnTakeBase")->click();
    EXPECT_EQ(Cell(0, Table::Current), QStringLiteral("60"));

    OpenFile(QStringLiteral("other.toml"));
    EXPECT_EQ(Cell(0, Table::Current), QStringLiteral("77"));
    Window().close();
    session.SetParamFileName(folder.File(QStringLiteral("other.par")));
    // The file other.par holds 77 and the model in memory now 55. The study names the same file as
    // the main window, so the value in memory wins.
    m.ParamVars[womega].Value = 55.0;
    Window().Open();
    EXPECT_EQ(Cell(0, Table::Current), QStringLiteral("55"));
}

// Edits not saved are asked about when Escape closes the window and when the program
// exits, as the parameters are: yes saves them, no lets them go, cancel stays.
TEST_F(ExperimentWindowTest, UnsavedEditsAreAskedAboutOnEscapeAndExit) {
    AddThroughPicker("Womega");
    ASSERT_TRUE(Edit(0, Table::Min, QStringLiteral("40")));
    Child<QLineEdit>(Window(), "edOutputVariables")->setText(QStringLiteral("Cf"));
    // Saving makes the file the reference: min is 40 in it, and the window counts as unmodified.
    SaveAs(QStringLiteral("kept.toml"));
    QTest::keyClick(&Window(), Qt::Key_Escape);
    EXPECT_FALSE(Window().isVisible()) << "a saved study closes without a question";

    struct Case {
        Answer answer;
        const char* min;
        bool closes;
        const char* savedMin;
    };
    // Each round types a min not used before, so it is a real edit. Cancel and No must leave 40.0
    // in the file; only Yes writes its 43.
    const Case cases[] = {
        {Answer::Cancel, "41", false, "min = 40.0"},
        {Answer::No, "42", true, "min = 40.0"},
        {Answer::Yes, "43", true, "min = 43.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.min);
        // Opens the window again after the rounds that closed it; after Cancel it is still up.
        Window().Open();
        ASSERT_TRUE(Edit(0, Table::Min, QString::fromLatin1(c.min)));
        dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Save the study before closing?"), c.answer);
        QTest::keyClick(&Window(), Qt::Key_Escape);
        EXPECT_EQ(Window().isVisible(), !c.closes);
        EXPECT_NE(ReadText(folder.File(QStringLiteral("kept.toml"))).find(c.savedMin), std::string::npos);
    }

    Window().Open();
    ASSERT_TRUE(Edit(0, Table::Min, QStringLiteral("44")));
    dialogs.ExpectMessage(MessageKind::Confirmation, QStringLiteral("Save the study before exiting?"), Answer::Cancel);
    // close() returns false when the close event is refused, so Cancel in the experiment window's
    // question holds up the whole exit.
    EXPECT_FALSE(Main().close());
    EXPECT_TRUE(Window().isVisible());
}

// A study as its file holds it is not an edit: the example studies close without a question.
// A study from a file keeps its base, but when the main window's files have changed since
// it was opened, reopening the window asks whether to take them; each change is asked once.
TEST_F(ExperimentWindowTest, ReopenedItOffersTheMainWindowsChangedFiles) {
    AddThroughPicker("Womega");
    Child<QLineEdit>(Window(), "edOutputVariables")->setText(QStringLiteral("Cf"));
    SaveAs(QStringLiteral("study.toml"));
    // With new windows the study can only come from its file, not from the setting up done above.
    RemakeWindowSet();
    OpenFile(QStringLiteral("study.toml"));
    // A copy of the path, since the settings it is compared with may change later.
    const auto base = Window().Settings().parameterFile;
    QTest::keyClick(&Window(), Qt::Key_Escape);
    ASSERT_FALSE(Window().isVisible());

    Window().Open();
    EXPECT_EQ(Window().Settings().parameterFile, base) << "nothing changed: nothing asked";
    QTest::keyClick(&Window(), Qt::Key_Escape);

    // Gives the main window another parameter file with the same contents, so only the name
    // differs. The main window asks before it replaces its values, and without the Yes the new
    // name would not be taken.
    const auto changeMainParameters = [&](const QString& name) {
        ASSERT_TRUE(QFile::copy(folder.Path(QStringLiteral("forest.par")), folder.Path(name)));
        QLineEdit* box = Child<QLineEdit>(Main(), "ParamBox");
        dialogs.ExpectMessageStartingWith(MessageKind::Confirmation, QStringLiteral("Replace current values"),
                                          Answer::Yes);
        TypeInto(box, name);
        LeaveBox(box);
        // The session keeps the name as it was typed, without a folder, while the question checked
        // below shows the full path.
        ASSERT_EQ(session.ParamFileName(), name.toStdString());
    };
    const QString question = QStringLiteral("The main window's files have changed since this study was set up.");
    changeMainParameters(QStringLiteral("other.par"));
    dialogs.ExpectMessageStartingWith(MessageKind::Confirmation, question, Answer::No);
    Child<QAction>(Main(), "MIExperiment")->trigger();
    // The expectation covers only the start of the text, so the message is looked up again to
    // check that it names the new file.
    const auto asked = std::find_if(dialogs.Messages().begin(), dialogs.Messages().end(),
                                    [&](const auto& m) { return m.text.startsWith(question); });
    ASSERT_NE(asked, dialogs.Messages().end());
    EXPECT_TRUE(asked->text.contains(QStringLiteral("the main window has ") + folder.Path(QStringLiteral("other.par"))))
        << asked->text.toStdString();
    dialogs.ExpectAllUsed();
    EXPECT_EQ(Window().Settings().parameterFile, base) << "No keeps the study's";
    QTest::keyClick(&Window(), Qt::Key_Escape);
    // No answer is queued this time: the No given before has to be remembered for this change,
    // until the main window's files change again.
    Child<QAction>(Main(), "MIExperiment")->trigger();
    EXPECT_EQ(Window().Settings().parameterFile, base) << "asked once for each change";
    QTest::keyClick(&Window(), Qt::Key_Escape);

    // A second change makes the question due again, in spite of the earlier No.
    changeMainParameters(QStringLiteral("third.par"));
    dialogs.ExpectMessageStartingWith(MessageKind::Confirmation, question, Answer::Yes);
    Child<QAction>(Main(), "MIExperiment")->trigger();
    dialogs.ExpectAllUsed();
    EXPECT_EQ(Window().Settings().parameterFile, folder.File(QStringLiteral("third.par")));
    EXPECT_TRUE(Window().Modified()) << "taking them is an edit of the study";
    EXPECT_TRUE(Child<QLabel>(Window(), "lbParameterFile")->text().endsWith(QStringLiteral("third.par")));
}

TEST_F(ExperimentWindowTest, AnOpenedStudyIsNotAnEdit) {
    for (const char* method : {"ensemble", "morris", "sobol", "calibrate", "mcmc"}) {
        SCOPED_TRACE(method);
        // Opened by path from the source folder, without a file dialog. Nothing is saved, so the
        // example files stay as they are.
        ASSERT_TRUE(Window().OpenStudy(QStringLiteral(FEX_SOURCE_DIR "/examples/%1_study.toml").arg(QLatin1String(method))));
        // Filling the widgets from a file sends the same change signals as typing does, and these
        // must not mark the study as modified, whichever method's boxes are filled.
        EXPECT_FALSE(Window().Modified());
        QTest::keyClick(&Window(), Qt::Key_Escape);
        EXPECT_FALSE(Window().isVisible());
        // Shown again, so that the next round's Escape has an open window to close.
        Window().Open();
    }
}

}  // namespace
}  // namespace fex::ui::test
