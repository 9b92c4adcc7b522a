/*
 * Drives the chart's two axis dialogs, one for scale and one for series, through the display's
 * Chart menu and checks what reaches the chart. The fixture writes a three-row output file, loads
 * it, selects one state as the Y series and draws the chart, so each test starts from known
 * ranges. Opening a dialog blocks, so its checks are queued on a timer and run inside the dialog's
 * own event loop. The tests tell apart what applies at once, what waits for OK and what waits for
 * the next `UpdateChart`. Messages are scripted beforehand, and teardown checks that each expected
 * one was used.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

#include "desktop/desktop_session.h"
#include "equations/model_definitions.h"
#include "model/stypes.h"
#include "tests/ui/output_display/output_test_files.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/axis_scale_dialog.h"
#include "ui/series_dialog.h"
#include "ui/main_window/main_window.h"
#include "ui/output_display/output_display.h"
#include "ui/parameter_picker.h"

namespace fex::ui {
namespace {

using test::ScriptedDialogs;

class AxisDialogsTest : public ::testing::Test {
protected:
    // Made first, it outlives the windows.
    DesktopSession session;

protected:
    // Time runs 0, 1, 2, the first state takes 5, 8, 6 and the second falls 30, 29, 28. The ranges
    // tested below follow from these: X from 0 to 2, Y up to 8.
    void SetUp() override {
        session.Start();
        ASSERT_TRUE(dir_.isValid());
        const std::string file = dir_.filePath(QStringLiteral("axes.out")).toStdString();
        // Called once for each row: it sets the state values and returns the row's time.
        test::WriteOutput(session.sim, file, 3, [this](int r) {
            const double values[] = {5, 8, 6};
            session.sim.model.StateVars[1].Value = values[r];
            session.sim.model.StateVars[2].Value = 30.0 - r;
            return static_cast<double>(r);
        });
        display_ = std::make_unique<TFmDisplayData>(session, dialogs_, picker_);
        // Both dialogs come from the display, so these pointers are good only while `display_`
        // lives.
        scale_ = &display_->ScaleDialog();
        series_ = &display_->SeriesDialog();
        display_->SetDataFileName(file);
        display_->LoadOutputFile();
        stateName_ = QString::fromStdString(session.sim.model.StateVars[1].Name);
        Select(display_->SeriesList(), stateName_);
        // The axes get their ranges from this first update, so the file must be loaded and the
        // series selected before it.
        display_->UpdateChart();
    }

    // The display goes first, so that a message raised while it closes is still counted by the
    // check that follows.
    void TearDown() override {
        display_.reset();
        dialogs_.ExpectAllUsed();
    }

    static void Select(QListWidget* list, const QString& name) {
        const auto found = list->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        found.first()->setSelected(true);
    }

    // Looks the child up by object name. A miss is recorded but does not stop the test, because a
    // function that returns a value cannot use ASSERT; callers use the result unchecked, so the
    // name must exist.
    template <typename T>
    T* Find(QObject& parent, const char* name) {
        T* child = parent.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(nullptr, child) << name;
        return child;
    }

    // Opens the dialog from the display's Chart menu, as the user does, and runs `use` in
    // it; the dialog is cancelled afterwards unless `use` closed it.
    void WhileOpen(QDialog* dialog, const char* menuItem, const std::function<void()>& use) {
        bool ran = false;
        // Queued before the menu item is triggered: the timer fires once the dialog's event loop
        // is running, while `trigger` is still waiting. The locals captured by reference are
        // therefore still alive when it runs.
        QTimer::singleShot(0, dialog, [&] {
            ran = true;
            use();
            // A callback that clicked OK or Cancel has already closed the dialog. Rejecting only
            // an open one keeps that result and still ends the loop for callbacks that merely
            // look.
            if (dialog->isVisible()) dialog->reject();
        });
        display_->findChild<QAction*>(QString::fromLatin1(menuItem))->trigger();
        EXPECT_TRUE(ran) << menuItem;
    }
    void InScale(bool xAxis, const std::function<void()>& use) {
        WhileOpen(scale_, xAxis ? "MIScaleX" : "MIScaleY", use);
    }
    void InSeries(bool xAxis, const std::function<void()>& use) {
        WhileOpen(series_, xAxis ? "MIDefineX" : "MIDefineY", use);
    }

    // `setText` clears the modified flag and does not emit `editingFinished`. Both are supplied by
    // hand so that the dialog sees what it would after real typing.
    void SetField(const char* name, const QString& text) {
        QLineEdit* field = Find<QLineEdit>(*scale_, name);
        field->setText(text);
        field->setModified(true);
        emit field->editingFinished();
    }

    QTemporaryDir dir_;
    ScriptedDialogs dialogs_;
    TFmParamList picker_{session, dialogs_};
    // Built from the session, the scripted dialogs and the picker, so it is declared after them
    // and is destroyed before them.
    std::unique_ptr<TFmDisplayData> display_;
    TDlgScale* scale_ = nullptr;
    TFmSeries* series_ = nullptr;
    QString stateName_;
};

TEST_F(AxisDialogsTest, TheScaleDialogShowsTheAxisItWorksOn) {
    EXPECT_EQ(QStringLiteral("Axis Parameters"), scale_->windowTitle());
    // `isHidden` asks whether the field itself was hidden. `isVisible` would be false for every
    // child here, since the dialog has not been opened yet.
    EXPECT_TRUE(Find<QLineEdit>(*scale_, "EdIncrem")->isHidden());

    InScale(true, [&] {
        EXPECT_EQ(QStringLiteral("Independent Axis"), scale_->windowTitle());
        EXPECT_TRUE(Find<QRadioButton>(*scale_, "RbLinear")->isChecked());
        EXPECT_EQ(QStringLiteral("0"), Find<QLineEdit>(*scale_, "EdMinValue")->text());
        EXPECT_EQ(QStringLiteral("2"), Find<QLineEdit>(*scale_, "EdMaxValue")->text());
        EXPECT_TRUE(Find<QCheckBox>(*scale_, "CBAuto")->isChecked());
    });

    // Y starts at 0 although the smallest value plotted is 5, and its automatic box is clear while
    // X's is ticked.
    InScale(false, [&] {
        EXPECT_EQ(QStringLiteral("Dependent Axis"), scale_->windowTitle());
        EXPECT_EQ(QStringLiteral("0"), Find<QLineEdit>(*scale_, "EdMinValue")->text());
        EXPECT_EQ(QStringLiteral("8"), Find<QLineEdit>(*scale_, "EdMaxValue")->text());
        EXPECT_FALSE(Find<QCheckBox>(*scale_, "CBAuto")->isChecked());
    });
}

TEST_F(AxisDialogsTest, AFixedScaleHoldsUntilTheNextUpdateAndAutoScaleStartsYAtZero) {
    InScale(false, [&] {
        SetField("EdMinValue", QStringLiteral("10"));
        SetField("EdMaxValue", QStringLiteral("20"));
        Find<QPushButton>(*scale_, "BtnOK")->click();
    });
    EXPECT_EQ(10, display_->Axis(ChartAxis::Y).minimum);
    EXPECT_EQ(20, display_->Axis(ChartAxis::Y).maximum);

    // Opening the dialog again shows the fixed limits, not ones taken from the data. Ticking the
    // automatic box then brings back 0 to 8 on OK, without an `UpdateChart` from the test.
    InScale(false, [&] {
        EXPECT_EQ(QStringLiteral("10"), Find<QLineEdit>(*scale_, "EdMinValue")->text());
        Find<QCheckBox>(*scale_, "CBAuto")->setChecked(true);
        Find<QPushButton>(*scale_, "BtnOK")->click();
    });
    EXPECT_EQ(0, display_->Axis(ChartAxis::Y).minimum);
    EXPECT_EQ(8, display_->Axis(ChartAxis::Y).maximum);

    InScale(true, [&] {
        EXPECT_TRUE(Find<QCheckBox>(*scale_, "CBAuto")->isChecked());
        // The box is ticked before this edit and clear after it, so the edit alone turns automatic
        // scaling off, even before OK.
        SetField("EdMaxValue", QStringLiteral("1.5"));
        EXPECT_FALSE(Find<QCheckBox>(*scale_, "CBAuto")->isChecked()) << "editing a field ends auto scaling";
        Find<QPushButton>(*scale_, "BtnOK")->click();
    });
    EXPECT_FALSE(display_->Axis(ChartAxis::X).automatic);
    EXPECT_EQ(1.5, display_->Axis(ChartAxis::X).maximum);
    // An update drops the fixed scale: X is automatic again and its maximum goes from 1.5 back to
    // the last time, 2.
    display_->UpdateChart();
    EXPECT_TRUE(display_->Axis(ChartAxis::X).automatic);
    EXPECT_EQ(2, display_->Axis(ChartAxis::X).maximum);
}

TEST_F(AxisDialogsTest, TheAxisTypeTakesEffectAtOnceEvenBeforeCancel) {
    InScale(false, [&] {
        // Applied by the click itself, so Cancel has nothing to undo. The state is checked while
        // the dialog is open, again after Cancel, and on the plot's own axis as well as in the
        // display's record.
        Find<QRadioButton>(*scale_, "RbLogarithmic")->click();
        EXPECT_TRUE(display_->Axis(ChartAxis::Y).logarithmic);
        Find<QPushButton>(*scale_, "BtnCancel")->click();
    });
    EXPECT_TRUE(display_->Axis(ChartAxis::Y).logarithmic);
    EXPECT_EQ(QCPAxis::stLogarithmic, display_->Chart().yAxis->scaleType());

    InScale(false, [&] {
        EXPECT_TRUE(Find<QRadioButton>(*scale_, "RbLogarithmic")->isChecked());
        Find<QRadioButton>(*scale_, "RbLinear")->click();
        EXPECT_FALSE(display_->Axis(ChartAxis::Y).logarithmic);
    });
}

TEST_F(AxisDialogsTest, AFieldThatIsNoNumberIsReportedAndTheScaleStays) {
    InScale(false, [&] {
        SetField("EdMinValue", QStringLiteral("ten"));
        // Queued between filling the field and clicking OK, because the text is reported at OK and
        // not when the field is left.
        dialogs_.ExpectMessage(MessageKind::Error, QStringLiteral("'ten' is not a valid floating point value"));
        Find<QPushButton>(*scale_, "BtnOK")->click();
        // The dialog closes in spite of the error, and the axis keeps its 0 to 8.
        EXPECT_FALSE(scale_->isVisible());
    });
    EXPECT_EQ(0, display_->Axis(ChartAxis::Y).minimum);
    EXPECT_EQ(8, display_->Axis(ChartAxis::Y).maximum);
}

TEST_F(AxisDialogsTest, TheXSeriesChoiceShowsAtTheNextUpdate) {
    QListWidget* list = series_->SeriesList();
    const QString falling = QString::fromStdString(session.sim.model.StateVars[2].Name);
    InSeries(true, [&] {
        EXPECT_EQ(QStringLiteral("Independent Axis - Choose one series."), series_->windowTitle());
        EXPECT_EQ(QAbstractItemView::SingleSelection, list->selectionMode());
        EXPECT_TRUE(Find<QPushButton>(*series_, "BtnClearSelection")->isHidden());
        ASSERT_EQ(1, list->selectedItems().size());
        EXPECT_EQ(QStringLiteral("Time"), list->selectedItems().first()->text());
        // In a single-selection list, making an item current also selects it, so `Time` is dropped
        // without being cleared first.
        list->setCurrentItem(list->findItems(falling, Qt::MatchExactly).first());
        Find<QPushButton>(*series_, "BtnOK")->click();
    });
    // OK records the new X series at once, but the drawn axis keeps its `Time` label until the
    // chart is updated.
    EXPECT_EQ(falling, display_->GetXSeries());
    EXPECT_EQ(QStringLiteral("Time"), display_->Chart().xAxis->label());
    display_->UpdateChart();
    EXPECT_EQ(falling, display_->Chart().xAxis->label());
}

TEST_F(AxisDialogsTest, TheYSeriesChoiceMirrorsTheDisplaysListUntilOk) {
    QListWidget* list = series_->SeriesList();
    InSeries(false, [&] {
        EXPECT_EQ(QStringLiteral("Dependent Axis - Choose series."), series_->windowTitle());
        EXPECT_FALSE(Find<QPushButton>(*series_, "BtnClearSelection")->isHidden());
        ASSERT_EQ(1, list->selectedItems().size());
        EXPECT_EQ(stateName_, list->selectedItems().first()->text());

        Find<QPushButton>(*series_, "BtnClearSelection")->click();
        EXPECT_TRUE(list->selectedItems().isEmpty());
        EXPECT_EQ(1, display_->SeriesList()->selectedItems().size()) << "the display's list waits for OK";
        Find<QPushButton>(*series_, "BtnCancel")->click();
    });
    EXPECT_EQ(1, display_->SeriesList()->selectedItems().size());

    InSeries(false, [&] {
        // One selected item again shows that the dialog refills its list from the display each
        // time it opens, so the cancelled clearing left no trace.
        ASSERT_EQ(1, list->selectedItems().size());
        // Counts selected items and not steps, because one of the first items may be the state
        // already selected, which adds nothing. The list needs at least 13 entries for the loop to
        // end.
        for (int i = 0; list->selectedItems().size() < 13; ++i) list->item(i)->setSelected(true);
        Find<QPushButton>(*series_, "BtnOK")->click();
    });
    // OK copies all 13 choices to the display's list; the limit of ten applies only when the chart
    // is drawn.
    for (int i = 0; i < list->count(); ++i) {
        EXPECT_EQ(list->item(i)->isSelected(), display_->SeriesList()->item(i)->isSelected()) << i;
    }
    // Of 13 series, 10 fit and the other 3 are each refused with a message of their own. The
    // messages come from the update, so they are queued just ahead of it.
    for (int i = 0; i < 3; ++i) {
        dialogs_.ExpectMessage(MessageKind::Error, QStringLiteral("Cannot display series. Maximum is 10 series."));
    }
    display_->UpdateChart();
    EXPECT_EQ(10, display_->YSeriesCount());
}

TEST_F(AxisDialogsTest, TheChartMenuOpensTheDialogsOnTheirAxis) {
    QString seen;
    QTimer::singleShot(0, [&] {
        // Takes whichever modal window is active and not a known pointer, so the titles show which
        // dialog each menu item really opens.
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seen = dialog->windowTitle();
            dialog->reject();
        }
    });
    display_->findChild<QAction*>(QStringLiteral("MIScaleY"))->trigger();
    EXPECT_EQ(QStringLiteral("Dependent Axis"), seen);

    // Emptied so that a second dialog that never opens cannot pass on the first one's title.
    seen.clear();
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            seen = dialog->windowTitle();
            dialog->reject();
        }
    });
    display_->findChild<QAction*>(QStringLiteral("MIDefineX"))->trigger();
    EXPECT_EQ(QStringLiteral("Independent Axis - Choose one series."), seen);
    EXPECT_TRUE(display_->XAxisSelected());
}

}  // namespace
}  // namespace fex::ui
