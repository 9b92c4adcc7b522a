/*
 * Tests the calibration slots of the output display, where a user picks parameters, types trial
 * values and reruns the model. A pick goes through the modal picker, a typed value goes into the
 * model's ParamVars, and a rerun first asks, then reloads from the parameter file as the two boxes
 * say, and then emits RunModelRequested. The tests connect their own function to that signal,
 * which takes the place of a real run by recording what the model holds and writing an output
 * file. The picker, the display and the tests share one session, and an expected message must be
 * queued before the step that raises it.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>

#include "desktop/desktop_session.h"
#include "equations/model_definitions.h"
#include "fileio/number_format.h"
#include "fileio/param_file.h"
#include "model/stypes.h"
#include "tests/ui/output_display/output_test_files.h"
#include "tests/ui/support/gui_helpers.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/parameter_picker.h"
#include "ui/reload_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/output_display/calibration_panel.h"
#include "ui/output_display/output_display.h"
#include "ui/output_display/output_table_model.h"

namespace fex::ui {
namespace {

using test::ScriptedDialogs;

const QString RerunQuestion = QStringLiteral("Rerun model using current run options?");
// Asked after the rerun question, and only when parameters are to be reloaded and a slot's value
// differs from the one in the file. The messages are matched by their text, so a change of wording
// in the panel has to be made here too.
const QString TypedValuesQuestion = QStringLiteral(
    "A slot holds a typed value that the reload from the parameter file would replace. Run with the typed values "
    "(Parameters not reloaded for this run)? No runs with the file's values.");

// Builds the expected text of a slot from a number, so that the tests need no literal for each
// value.
QString General(double value) { return QString::fromStdString(FormatGeneral(value, 15)); }

// The session, the scripted dialogs, the picker and the display depend on each other in that
// order. They are created and declared in this order and released in reverse.
class CalibrationTest : public ::testing::Test {
protected:
    // Made first, it outlives the windows.
    DesktopSession session;

protected:
    void SetUp() override {
        session.Start();
        ASSERT_TRUE(dir_.isValid());
        // The reload choice is reached through a free function and not through the session, so
        // each test sets it to a known state instead of relying on what an earlier one left.
        SharedReloadChoice().SetParams(true);
        SharedReloadChoice().SetStates(true);
        // Each parameter gets a different value, so showing the wrong one is noticed. Multiples of
        // 0.125 are exact in binary, for example 0.625 for parameter 5, and compare without
        // rounding trouble.
        for (int i = 1; i <= session.sim.model.ModelDef.NumParams; ++i) session.sim.model.ParamVars[i].Value = 0.125 * i;
        picker_ = std::make_unique<TFmParamList>(session, dialogs_);
        display_ = std::make_unique<TFmDisplayData>(session, dialogs_, *picker_);
    }

    void TearDown() override {
        // The display was built on the picker, so it goes first.
        display_.reset();
        picker_.reset();
        // Fails a test whose expected message never appeared.
        dialogs_.ExpectAllUsed();
    }

    TCalibrationPanel& Panel() { return display_->Calibration(); }

    // Clicks slot k's label and lets `inPicker` act in the picker while it is open.
    void WithPicker(int k, std::function<void(TFmParamList&)> inPicker) {
        bool ran = false;
        // ChooseParameter does not return while the picker is open. The zero timer fires from the
        // picker's own event loop, which is how inPicker gets to act inside that call.
        QTimer::singleShot(0, picker_.get(), [&] {
            ran = true;
            inPicker(*picker_);
            // A picker that is still open has to be closed here, or ChooseParameter would never
            // return. Callbacks may therefore leave it open, as the test of a refused pick does.
            if (picker_->isVisible()) picker_->reject();
        });
        Panel().ChooseParameter(k);
        EXPECT_TRUE(ran) << "the picker did not open";
    }

    // Takes the parameter's number, counted from 1, and not its row in the list.
    void Pick(int k, int paramIndex) {
        WithPicker(k, [paramIndex](TFmParamList& picker) {
            picker.SelectParameter(paramIndex);
            picker.findChild<QPushButton*>(QStringLiteral("btnSelect"))->click();
            EXPECT_FALSE(picker.isVisible());
        });
    }

    void Type(int k, const QString& text) {
        Panel().SlotField(k)->setText(text);
        // setText clears the modified flag of a QLineEdit, so the flag must be set afterwards.
        // Without it the panel would treat the field as unchanged and take nothing.
        Panel().SlotField(k)->setModified(true);
        Panel().TakeTypedValue(k);
    }

    std::string PathOf(const char* name) const { return dir_.filePath(QString::fromLatin1(name)).toStdString(); }

    QTemporaryDir dir_;
    // Declared ahead of the two windows that refer to it, so it is destroyed after them.
    ScriptedDialogs dialogs_;
    std::unique_ptr<TFmParamList> picker_;
    std::unique_ptr<TFmDisplayData> display_;
};

TEST_F(CalibrationTest, SlotsStartUnassignedWithDisabledFields) {
    for (int k = 1; k <= 4; ++k) {
        EXPECT_EQ(QStringLiteral("Parameter %1").arg(k), Panel().SlotLabel(k)->text());
        EXPECT_FALSE(Panel().SlotField(k)->isEnabled());
        EXPECT_FALSE(Panel().SlotAssigned(k));
    }
    // The boxes start ticked because SetUp switched both reload choices on before the display was
    // built.
    EXPECT_TRUE(Panel().ParamsBox()->isChecked());
    EXPECT_TRUE(Panel().StatesBox()->isChecked());
    const QLabel* reloadCaption = display_->findChild<QLabel*>(QStringLiteral("lblReload"));
    ASSERT_NE(reloadCaption, nullptr);
    EXPECT_EQ(reloadCaption->text(), QStringLiteral("Reload from file before each run:"));
    EXPECT_EQ(Panel().ParamsBox()->text(), QStringLiteral("Parameters"));
    EXPECT_EQ(Panel().StatesBox()->text(), QStringLiteral("States"));
}

TEST_F(CalibrationTest, PickingAParameterShowsItsSymbolAndValueInTheSlot) {
    // The list has one row for each parameter, and the picker starts on the first row when nothing
    // has been picked yet.
    ASSERT_EQ(112, picker_->SymbolList()->count());
    EXPECT_EQ(0, picker_->SymbolList()->currentRow());
    Pick(2, 5);
    EXPECT_EQ(QString::fromStdString(session.sim.model.ParamVars[5].Symbol), Panel().SlotLabel(2)->text());
    EXPECT_EQ(General(session.sim.model.ParamVars[5].Value), Panel().SlotField(2)->text());
    EXPECT_TRUE(Panel().SlotField(2)->isEnabled());
    EXPECT_TRUE(Panel().SlotAssigned(2));
    // The slot next to it must stay unassigned.
    EXPECT_FALSE(Panel().SlotAssigned(1));
}

TEST_F(CalibrationTest, ASlotShowsTheNameAndUnitsOfItsParameterBesideTheSymbol) {
    // The display is never shown in this test, so isVisible() would be false in either case.
    // isVisibleTo() tells whether the caption would appear along with its panel.
    EXPECT_FALSE(Panel().SlotCaption(2)->isVisibleTo(&Panel()));
    Pick(2, 7);
    EXPECT_EQ(QString::fromStdString(session.sim.model.ParamVars[7].Symbol), Panel().SlotLabel(2)->text());
    EXPECT_EQ(QStringLiteral("tension @ wilting (MPa)"), Panel().SlotCaption(2)->text());
    EXPECT_TRUE(Panel().SlotCaption(2)->isVisibleTo(&Panel()));
    // A second pick in the same slot replaces the caption.
    Pick(2, 9);
    EXPECT_EQ(QStringLiteral("canopy albedo (unitless)"), Panel().SlotCaption(2)->text());
}

// The search keeps both lists' rows in step, so a row still stands for one parameter.
TEST_F(CalibrationTest, ThePickersSearchKeepsTheParametersWhoseNameSymbolOrUnitsMatch) {
    // The rows show what counts as a match: "albedo" is found in a name, "mpa" in the units
    // whatever the case, and "  bIsw " despite the spaces around it.
    const struct {
        const char* typed;
        std::vector<int> shown;  // parameter numbers
    } cases[] = {{"albedo", {9, 12}}, {"mpa", {7, 8, 24}}, {"  bIsw ", {4}}, {"no such thing", {}}};
    for (const auto& c : cases) {
        WithPicker(1, [&](TFmParamList& picker) {
            EXPECT_TRUE(picker.SearchBox()->text().isEmpty()) << "every opening starts unfiltered";
            test::TypeInto(picker.SearchBox(), QString::fromLatin1(c.typed));
            std::vector<int> symbols, names;
            for (int row = 0; row < picker.SymbolList()->count(); ++row) {
                // Filtered items are hidden and not removed, so row + 1 is still the parameter
                // number.
                if (!picker.SymbolList()->item(row)->isHidden()) symbols.push_back(row + 1);
                if (!picker.NameList()->item(row)->isHidden()) names.push_back(row + 1);
            }
            EXPECT_EQ(symbols, c.shown) << c.typed;
            EXPECT_EQ(names, c.shown) << c.typed;
            // The selection must move to the first row left visible. The slot holds parameter 9
            // after the first search, and 9 does not match "mpa", so the picker has to go to 7.
            // With no match nothing is selected and Select is disabled.
            EXPECT_EQ(picker.SelectedParameter(), c.shown.empty() ? 0 : c.shown.front()) << c.typed;
            QPushButton* select = picker.findChild<QPushButton*>(QStringLiteral("btnSelect"));
            EXPECT_EQ(select->isEnabled(), !c.shown.empty()) << c.typed;
            if (!c.shown.empty()) select->click();
        });
        if (!c.shown.empty()) {
            EXPECT_EQ(QString::fromStdString(session.sim.model.ParamVars[c.shown.front()].Symbol), Panel().SlotLabel(1)->text()) << c.typed;
        }
    }
}

TEST_F(CalibrationTest, APickByNameAssignsThatParametersSymbol) {
    WithPicker(3, [](TFmParamList& picker) {
        picker.findChild<QRadioButton*>(QStringLiteral("rbParameterName"))->click();
        EXPECT_TRUE(picker.NameList()->isVisible());
        EXPECT_FALSE(picker.SymbolList()->isVisible());
        // Rows count from 0 and parameters from 1, so row 6 is parameter 7. The hidden symbol list
        // must follow, because the slot takes its symbol from the same parameter.
        picker.NameList()->setCurrentRow(6);
        EXPECT_EQ(6, picker.SymbolList()->currentRow());
        picker.findChild<QPushButton*>(QStringLiteral("btnSelect"))->click();
    });
    EXPECT_EQ(QString::fromStdString(session.sim.model.ParamVars[7].Symbol), Panel().SlotLabel(3)->text());
}

TEST_F(CalibrationTest, AParameterShownInAnotherSlotIsRefusedAndThePickerStaysOpen) {
    Pick(1, 5);
    dialogs_.ExpectMessage(MessageKind::Warning, QStringLiteral("That parameter is already displayed"));
    WithPicker(3, [](TFmParamList& picker) {
        picker.SelectParameter(5);
        picker.findChild<QPushButton*>(QStringLiteral("btnSelect"))->click();
        // A refusal keeps the picker open for another choice. WithPicker then cancels it, which is
        // why slot 3 still has its first caption below.
        EXPECT_TRUE(picker.isVisible());
    });
    // Checked here and not only in TearDown, so that the warning is tied to slot 3 and not to the
    // second pick.
    dialogs_.ExpectAllUsed();
    EXPECT_EQ(QStringLiteral("Parameter 3"), Panel().SlotLabel(3)->text());
    EXPECT_FALSE(Panel().SlotAssigned(3));

    // The slot that shows it may take it again, which refreshes its value.
    session.sim.model.ParamVars[5].Value = 42;
    WithPicker(1, [](TFmParamList& picker) {
        EXPECT_EQ(5, picker.SelectedParameter()) << "reopened on the slot's own parameter";
        EXPECT_EQ(4, picker.NameList()->currentRow());
        picker.findChild<QPushButton*>(QStringLiteral("btnSelect"))->click();
    });
    EXPECT_EQ(QStringLiteral("42"), Panel().SlotField(1)->text());
}

TEST_F(CalibrationTest, ATypedValueReachesParamVarsWithoutMarkingParametersChanged) {
    Pick(1, 5);
    // The earlier steps may have set the flag, so it is cleared to watch the typed value alone.
    session.ParamsChanged = false;
    // The spaces are dropped and the field is rewritten with the plain number. A trial value does
    // not count as a changed parameter until a run uses it.
    Type(1, QStringLiteral(" 0.5 "));
    EXPECT_EQ(0.5, session.sim.model.ParamVars[5].Value);
    EXPECT_FALSE(session.ParamsChanged);
    EXPECT_EQ(QStringLiteral("0.5"), Panel().SlotField(1)->text());

    dialogs_.ExpectMessage(MessageKind::Warning, QStringLiteral("Please choose a number"));
    // Text that is not a number leaves the model at 0.5 and puts that value back into the field.
    Type(1, QStringLiteral("half"));
    dialogs_.ExpectAllUsed();
    EXPECT_EQ(0.5, session.sim.model.ParamVars[5].Value);
    EXPECT_EQ(QStringLiteral("0.5"), Panel().SlotField(1)->text());

    // An unchanged field takes nothing, and Update Chart rewrites the fields from ParamVars.
    session.sim.model.ParamVars[5].Value = 3;
    // The field still shows 0.5 but was not edited. Taking it must not overwrite the 3 in the
    // model; the field is refreshed instead.
    Panel().TakeTypedValue(1);
    EXPECT_EQ(QStringLiteral("3"), Panel().SlotField(1)->text());
    session.sim.model.ParamVars[5].Value = 4;
    display_->findChild<QPushButton*>(QStringLiteral("BtnUpdateChart"))->click();
    EXPECT_EQ(QStringLiteral("4"), Panel().SlotField(1)->text());
}

TEST_F(CalibrationTest, RunReloadsAsTheBoxesSayRunsTheModelAndReadsItsOutput) {
    const std::string parFile = PathOf("calibrate.par");
    const std::string outFile = PathOf("calibrate.out");
    // These are the file's values, 0.25 for the parameter and 11 for the state. The loop types 0.5
    // and sets 99, so the value found at the run tells where it came from.
    session.sim.model.ParamVars[5].Value = 0.25;
    session.sim.model.StateVars[1].Value = 11;
    WriteParamFile(session.sim.model.ModelDef, parFile, session.sim.model.ModelDef.NumParams, session.sim.model.ParamVars, session.sim.model.TotalResidual, session.sim.model.StateVars, session.sim.model.ModelDef.NumStates);
    session.SetParamFileName(parFile);
    display_->SetDataFileName(outFile);
    Pick(1, 5);

    double paramAtRun = 0;
    double stateAtRun = 0;
    int runs = 0;
    // The function runs inside the click or Rerun call, so it sees the model exactly as the run
    // would.
    QObject::connect(display_.get(), &TFmDisplayData::RunModelRequested, [&] {
        ++runs;
        paramAtRun = session.sim.model.ParamVars[5].Value;
        stateAtRun = session.sim.model.StateVars[1].Value;
        // Each run writes one row more than the last, starting with three. A table still holding
        // the previous output is therefore noticed.
        test::WriteOutput(session.sim, outFile, 2 + runs, [](int r) { return static_cast<double>(r); });
    });

    // The run uses the value the slot shows, and a typed value it uses is to be saved.
    struct Case {
        bool params;
        bool states;
        std::optional<Answer> typedValues;  // the answer to the question, when it comes
        double param;
        double state;
        bool paramsChanged;
    };
    // In the second and third rows the file's 0.25 competes with the typed 0.5. No takes 0.25 and
    // leaves ParamsChanged off, while Yes keeps 0.5 and turns it on, and the state is reloaded as
    // 11 either way. Where parameters are not reloaded, the question does not come up.
    const Case cases[] = {{false, true, {}, 0.5, 11, true},
                          {true, true, Answer::No, 0.25, 11, false},
                          {true, true, Answer::Yes, 0.5, 11, true},
                          {true, false, Answer::No, 0.25, 99, false},
                          {false, false, {}, 0.5, 99, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "params " << c.params << ", states " << c.states);
        Panel().ParamsBox()->setChecked(c.params);
        Panel().StatesBox()->setChecked(c.states);
        session.sim.model.StateVars[1].Value = 99;
        session.ParamsChanged = false;
        // Typed again for each case, since a No answer leaves 0.25 in the slot.
        Type(1, QStringLiteral("0.5"));
        const int runsBefore = runs;
        dialogs_.ExpectMessage(MessageKind::Confirmation, RerunQuestion, Answer::Yes);
        if (c.typedValues) dialogs_.ExpectMessage(MessageKind::Confirmation, TypedValuesQuestion, *c.typedValues);
        display_->findChild<QPushButton*>(QStringLiteral("BtnRunCalibrate"))->click();
        dialogs_.ExpectAllUsed();
        ASSERT_EQ(runsBefore + 1, runs);
        EXPECT_EQ(c.param, paramAtRun);
        EXPECT_EQ(General(c.param), Panel().SlotField(1)->text()) << "the slot shows what ran";
        EXPECT_EQ(c.state, stateAtRun);
        EXPECT_EQ(c.paramsChanged, session.ParamsChanged);
        // Keeping the typed values skips the reload for this run only, so the box must stay
        // ticked.
        EXPECT_EQ(c.params, Panel().ParamsBox()->isChecked()) << "the choice stands for the next run";
        EXPECT_EQ(2 + runs, display_->Table().DataRowCount()) << "the new run's rows are loaded";
    }

    // The file's own value in the slot asks nothing; Cancel runs nothing.
    Panel().ParamsBox()->setChecked(true);
    // 0.25 equals the file's value, so the reload would replace nothing and only the rerun
    // question comes. This is the sixth run, after the five cases.
    Type(1, QStringLiteral("0.25"));
    dialogs_.ExpectMessage(MessageKind::Confirmation, RerunQuestion, Answer::Yes);
    Panel().Rerun();
    EXPECT_EQ(6, runs);
    Type(1, QStringLiteral("0.5"));
    dialogs_.ExpectMessage(MessageKind::Confirmation, RerunQuestion, Answer::Yes);
    // Cancel at the second question stops the run, as does No at the first one below, so the count
    // stays at 6.
    dialogs_.ExpectMessage(MessageKind::Confirmation, TypedValuesQuestion, Answer::Cancel);
    Panel().Rerun();
    dialogs_.ExpectMessage(MessageKind::Confirmation, RerunQuestion, Answer::No);
    Panel().Rerun();
    EXPECT_EQ(6, runs);
}

TEST_F(CalibrationTest, AFailedReloadShowsItsErrorAndRunsNothing) {
    const std::string parFile = PathOf("other.par");
    WriteParamFile(session.sim.model.ModelDef, parFile, session.sim.model.ModelDef.NumParams, session.sim.model.ParamVars, session.sim.model.TotalResidual, session.sim.model.StateVars, session.sim.model.ModelDef.NumStates);
    QString text = test::ReadAll(QString::fromStdString(parFile));
    // The changed text makes the reload reject the file. If the file did not contain it, nothing
    // would be replaced and the expected error would not appear.
    text.replace(QStringLiteral("6.4.4.5"), QStringLiteral("5.0.0.1"));
    test::WriteAll(QString::fromStdString(parFile), text);
    session.SetParamFileName(parFile);
    // The file was written while this parameter was 0.625. Finding 0.75 at the end shows that none
    // of the file's value was taken.
    session.sim.model.ParamVars[5].Value = 0.75;

    bool ran = false;
    QObject::connect(display_.get(), &TFmDisplayData::RunModelRequested, [&] { ran = true; });
    dialogs_.ExpectMessage(MessageKind::Confirmation, RerunQuestion, Answer::Yes);
    // The user has already agreed to the rerun when the reload fails, so the error must also keep
    // RunModelRequested from being emitted.
    dialogs_.ExpectMessage(MessageKind::Error, QStringLiteral("The parameter file selected is not compatible with this "
                                                              "model. No parameters read."));
    Panel().Rerun();
    EXPECT_FALSE(ran);
    EXPECT_EQ(0.75, session.sim.model.ParamVars[5].Value);
}

}  // namespace
}  // namespace fex::ui
