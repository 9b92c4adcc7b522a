/*
 * Drives the driver-file editor window against a real DesktopSession, with its file and message
 * dialogs answered from a script. A test writes driver files into a temporary folder through the
 * file layer, hands a name to the session, shows the window and then compares text, title, result
 * code and the bytes on disk. Expected lines are rebuilt from the session's own driver table, so
 * they follow the model's driver count. Scripted answers must be queued before the click or close
 * that raises the dialog, because the dialog runs inside that call.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/desktop_session.h"
#include "equations/model_definitions.h"
#include "fileio/driver_file.h"
#include "fileio/number_format.h"
#include "model/stypes.h"
#include "tests/ui/support/dialog_notifier.h"
#include "tests/ui/support/gui_helpers.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/driver_editor.h"

namespace fex::ui {
namespace {

using test::DialogNotifier;
using test::ScriptedDialogs;

// Closing, saving on close and choosing another file all compare with this one text, so those
// paths have to ask in the same words.
const QString kLoseChanges = QStringLiteral(
    "The changes you made to the drivers are about to be lost. Do you want to save the driver file before "
    "proceeding?");

// WriteDrivers and RowLine fill up a short list by the same rule, so a row on disk and the line
// expected in the editor agree.
struct Row {
    double time;
    std::vector<double> values;  // the first drivers; the rest are 1
};

// A file that cannot be opened reads as empty, the same as one of zero length. The bytes are not
// converted, so CR LF line ends stay visible to the comparisons.
QByteArray ReadFile(const std::string& name) {
    QFile file(QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

// Handling one event can queue others, such as a layout after a show, so several passes are made.
// The fixed count keeps the wait bounded.
void ProcessEvents() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// Members are destroyed in reverse order of declaration: editor_ goes before the dialogs_ it was
// handed and before the folder its files lie in. A new member that the window refers to has to be
// declared above editor_.
class DriverEditorTest : public ::testing::Test {
protected:
    // Made first, it outlives the windows.
    DesktopSession session;

protected:
    void SetUp() override {
        // A fatal failure in SetUp skips the test body, so no test goes on to build paths in a
        // folder that could not be made.
        ASSERT_TRUE(folder_.isValid());
        session.Start();
        session.sim.driver.Notifier = &notifier_;
        editor_ = std::make_unique<TFmNote>(session, dialogs_);
    }
    void TearDown() override {
        // The window goes first, while the session and the notifier are both still in place. The
        // pointer is cleared next, because the session outlives notifier_. The script is checked
        // last, so that it covers the whole life of the window.
        editor_.reset();
        session.sim.driver.Notifier = nullptr;
        dialogs_.ExpectAllUsed();
    }

    std::string Path(const char* name) { return QDir(folder_.path()).filePath(QString::fromUtf8(name)).toStdString(); }

    // A driver file as the file layer writes it (scientific numbers, 25-character fields).
    std::string WriteDrivers(const char* name, const std::vector<Row>& rows) {
        const std::string file = Path(name);
        // Starting from the session's table gives the local array the model's names and units;
        // only Value is changed below.
        TDriverArray drivers = session.sim.model.DriverVars;
        // The last argument chooses writing; the read-back in the save test passes false.
        OpenDriverFile(session.sim.driver, session.sim.model.ModelDef, file, session.sim.model.ModelDef.NumDrivers, drivers, true);
        for (const Row& row : rows) {
            // Driver indices start at 1 and values at 0, hence i - 1. With values {5}, driver 1
            // gets 5 and drivers 2 onward get 1.0.
            for (int i = 1; i <= session.sim.model.ModelDef.NumDrivers; ++i)
                drivers[i].Value = i <= static_cast<int>(row.values.size()) ? row.values[i - 1] : 1.0;
            WriteDriverRow(session.sim.driver, row.time, session.sim.model.ModelDef.NumDrivers, drivers);
        }
        // Closed before the name is handed out, since callers read the bytes or open the file in
        // the editor straight away, and the session's one driver object is used again.
        CloseDriverFile(session.sim.driver);
        return file;
    }

    // Joins fields of 26 characters each, with the time or its heading first, so field k starts at
    // column 26 * k. There is no separator, and the padding of the last field stays.
    std::string ExpectedLine(const std::string& first, const std::vector<std::string>& rest) {
        std::string line = TextLeft26(first);
        for (const std::string& field : rest) line += TextLeft26(field);
        return line;
    }
    // Reads the names at the moment of the call, so a test that renames a driver gets the new name
    // in its expected heading.
    std::string NamesLine() {
        std::vector<std::string> names;
        for (int i = 1; i <= session.sim.model.ModelDef.NumDrivers; ++i) names.push_back(session.sim.model.DriverVars[i].Name);
        return ExpectedLine("Time", names);
    }
    std::string UnitsLine() {
        std::vector<std::string> units;
        for (int i = 1; i <= session.sim.model.ModelDef.NumDrivers; ++i) units.push_back(session.sim.model.DriverVars[i].Units);
        return ExpectedLine("days", units);
    }
    // Numbers take the general form, not the scientific one of the file: 410 gives "410" and 1e-5
    // gives "1E-5". A match therefore shows that the editor reformats values instead of copying
    // the file's text.
    std::string RowLine(const Row& row) {
        std::vector<std::string> values;
        for (int i = 1; i <= session.sim.model.ModelDef.NumDrivers; ++i)
            values.push_back(FormatGeneral(i <= static_cast<int>(row.values.size()) ? row.values[i - 1] : 1.0, 15));
        return ExpectedLine(FormatGeneral(row.time, 15), values);
    }

    // Showing the window is what loads the file named in the session, so the name has to be set
    // before. Showing it again after a close loads it afresh.
    void Open() {
        editor_->show();
        ProcessEvents();
    }
    QStringList Lines() { return editor_->Drivers()->toPlainText().split(QLatin1Char('\n')); }
    // The name must be that of an existing button, because the result of findChild is used
    // unchecked. click() runs the button's handler before it returns.
    void Click(const char* name) {
        editor_->findChild<QPushButton*>(QString::fromUtf8(name))->click();
        ProcessEvents();
    }
    void Edit() {
        editor_->Drivers()->moveCursor(QTextCursor::End);
        editor_->Drivers()->insertPlainText(QStringLiteral("\n2 3 4"));
    }

    QTemporaryDir folder_;
    ScriptedDialogs dialogs_;
    DialogNotifier notifier_{dialogs_};
    std::unique_ptr<TFmNote> editor_;
};

TEST_F(DriverEditorTest, WithoutADriverFileTheTextHoldsTheTwoHeaderLines) {
    session.sim.model.DriverVars[3].Name = "A driver name of more than twenty-six characters";
    Open();
    EXPECT_EQ(QStringLiteral("Driver Variables - No driver file selected"), editor_->windowTitle());
    const QStringList lines = Lines();
    ASSERT_EQ(2, lines.size());
    EXPECT_EQ(NamesLine(), lines[0].toStdString());
    EXPECT_EQ(UnitsLine(), lines[1].toStdString());
    // Field 0 is the time, so driver 3 starts at 3 * 26 = 78. The first 26 characters of its name
    // end exactly after "than", and the rest is cut.
    EXPECT_EQ(QStringLiteral("A driver name of more than"), lines[0].mid(3 * 26, 26));
    EXPECT_EQ(26 * (1 + session.sim.model.ModelDef.NumDrivers), lines[0].size());
    EXPECT_FALSE(editor_->Drivers()->document()->isModified());

    // Padding by character count lines the columns up only if lines do not wrap and all characters
    // are equally wide. QFontInfo reports the font actually found, not the one requested.
    EXPECT_EQ(QPlainTextEdit::NoWrap, editor_->Drivers()->lineWrapMode());
    EXPECT_TRUE(QFontInfo(editor_->Drivers()->font()).fixedPitch());
}

TEST_F(DriverEditorTest, RowsAreShownInTheGeneralFormUpToAnAllZeroRowAndSavedSo) {
    // The third row ends the reading, so the row at time 20 must not appear. Its zeros are written
    // out because drivers left out of the list would become 1. The second time, -10, shows that a
    // time running backwards or below zero is no end mark.
    const std::vector<Row> rows = {
        {1, {0.5, 410, -8.25}},
        {-10, {0.75, 1e-5, 1.5e20}},
        {0, std::vector<double>(20, 0.0)},
        {20, {5}},
    };
    session.SetDriverFileName(WriteDrivers("ramp.drr", rows));
    Open();
    EXPECT_EQ(QString::fromStdString("Driver Variables - " + session.DriverFileName()), editor_->windowTitle());
    const QStringList lines = Lines();
    ASSERT_EQ(4, lines.size());
    EXPECT_EQ(RowLine(rows[0]), lines[2].toStdString());
    EXPECT_EQ(RowLine(rows[1]), lines[3].toStdString());
    // Literal text ties the check to something outside RowLine, which uses the same formatting
    // functions as the file layer offers and could share a mistake with the editor.
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral("1                         0.5                       410 ")));
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("-10                       0.75                      1E-5")));
    // The reader leaves the values of the last row shown in the driver table.
    EXPECT_EQ(0.75, session.sim.model.DriverVars[1].Value);

    const std::string saved = Path("saved.drr");
    dialogs_.AnswerSaveFile(QString::fromStdString(saved));
    // Set beforehand so that the check after the save can see the flag being cleared.
    session.NewDriverFile = true;
    Click("BtnSaveFile");
    ASSERT_EQ(1u, dialogs_.FileDialogs().size());
    const FileDialogRequest& request = dialogs_.FileDialogs()[0].request;
    EXPECT_TRUE(dialogs_.FileDialogs()[0].save);
    EXPECT_EQ(QStringLiteral("Save Driver File as"), request.title);
    EXPECT_EQ(QStringLiteral("Driver Files (*.drr)|*.drr|All Files (*.*)|*.*"), request.filter);
    EXPECT_EQ(QStringLiteral("drr"), request.defaultExtension);
    EXPECT_EQ(QString::fromStdString(Path("ramp.drr")), request.initialFile);

    EXPECT_FALSE(editor_->isVisible());
    EXPECT_EQ(QDialog::Accepted, editor_->result());
    EXPECT_EQ(saved, session.DriverFileName());
    EXPECT_FALSE(session.NewDriverFile);
    // Each saved line ends in CR LF, the last one included, although the editor's text is split at
    // plain newlines. Only what was shown is saved: the zero row and the row behind it are gone.
    const std::string expected = NamesLine() + "\r\n" + UnitsLine() + "\r\n" + RowLine(rows[0]) + "\r\n" +
                                 RowLine(rows[1]) + "\r\n";
    EXPECT_EQ(expected, ReadFile(saved).toStdString());

    // The saved text reads back with the same values.
    TDriverArray row = session.sim.model.DriverVars;
    double time = 0;
    OpenDriverFile(session.sim.driver, session.sim.model.ModelDef, saved, session.sim.model.ModelDef.NumDrivers, row, false);
    ASSERT_TRUE(ReadDriverRow(session.sim.driver, time, session.sim.model.ModelDef.NumDrivers, row));
    EXPECT_EQ(1.0, time);
    EXPECT_EQ(0.5, row[1].Value);
    ASSERT_TRUE(ReadDriverRow(session.sim.driver, time, session.sim.model.ModelDef.NumDrivers, row));
    EXPECT_EQ(-10.0, time);
    EXPECT_EQ(1.5e20, row[3].Value);
    // With both rows read, the next call returns false, which is how a reader learns of the end.
    EXPECT_FALSE(ReadDriverRow(session.sim.driver, time, session.sim.model.ModelDef.NumDrivers, row));
    CloseDriverFile(session.sim.driver);
}

TEST_F(DriverEditorTest, UnsavedChangesAreNeverDroppedWithoutTheQuestion) {
    const std::string original = WriteDrivers("keep.drr", {{1, {2}}, {2, {3}}});
    const QByteArray bytes = ReadFile(original);
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    // close() sends the close event that the title-bar box sends, and reject() is what a QDialog
    // calls for Escape, so neither needs real input.
    const Case cases[] = {
        {"Close", [this] { Click("BtnClose"); }},
        {"title-bar close box", [this] { editor_->close(); }},
        {"Escape", [this] { editor_->reject(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session.SetDriverFileName(original);
        Open();
        Edit();
        dialogs_.ExpectMessage(MessageKind::Warning, kLoseChanges, Answer::No);
        c.close();
        // Checked inside the loop, so that a question that was not asked is reported under the way
        // of closing that skipped it.
        dialogs_.ExpectAllUsed();
        EXPECT_FALSE(editor_->isVisible());
        EXPECT_EQ(QDialog::Rejected, editor_->result());
        EXPECT_EQ(bytes, ReadFile(original));
        EXPECT_EQ(original, session.DriverFileName());

        // Unchanged text closes without a question.
        Open();
        // No answer is queued here. The edit dropped in the first half must be gone after the
        // reload, or this close would ask again.
        c.close();
        EXPECT_FALSE(editor_->isVisible());
    }
}

TEST_F(DriverEditorTest, SavingOnCloseWritesTheTextAndTellsTheMainWindow) {
    session.SetDriverFileName(WriteDrivers("old.drr", {{1, {2}}}));
    Open();
    Edit();
    const std::string target = Path("edited.drr");
    // Yes leads on to the file dialog, so two answers are queued for one click. The window then
    // ends as Accepted, just as after the Save button.
    dialogs_.ExpectMessage(MessageKind::Warning, kLoseChanges, Answer::Yes);
    dialogs_.AnswerSaveFile(QString::fromStdString(target));
    Click("BtnClose");
    EXPECT_FALSE(editor_->isVisible());
    EXPECT_EQ(QDialog::Accepted, editor_->result());
    EXPECT_EQ(target, session.DriverFileName());
    // The typed line is saved as it was typed, without padding to 26 columns, and gets the CR LF
    // that the editor's text lacks.
    EXPECT_TRUE(ReadFile(target).endsWith("2 3 4\r\n"));
}

TEST_F(DriverEditorTest, ACancelledSaveDialogKeepsTheWindowAndTheText) {
    const std::string original = WriteDrivers("stay.drr", {{1, {2}}});
    session.SetDriverFileName(original);
    Open();
    Edit();
    dialogs_.AnswerSaveFile(std::nullopt);
    Click("BtnSaveFile");
    EXPECT_TRUE(editor_->isVisible());
    EXPECT_TRUE(editor_->Drivers()->toPlainText().endsWith(QStringLiteral("2 3 4")));
    EXPECT_EQ(original, session.DriverFileName());

    // Yes followed by a cancelled file dialog has saved nothing, so closing now would lose the
    // edit.
    dialogs_.ExpectMessage(MessageKind::Warning, kLoseChanges, Answer::Yes);
    dialogs_.AnswerSaveFile(std::nullopt);
    Click("BtnClose");
    EXPECT_TRUE(editor_->isVisible());

    // That the question comes once more shows that the two cancelled saves left the text marked as
    // modified.
    dialogs_.ExpectMessage(MessageKind::Warning, kLoseChanges, Answer::No);
    Click("BtnClose");
    EXPECT_FALSE(editor_->isVisible());
}

TEST_F(DriverEditorTest, ChoosingAnotherFileAsksFirstAndRebuildsTheText) {
    const std::string first = WriteDrivers("first.drr", {{1, {2}}});
    const std::string second = WriteDrivers("second.drr", {{1, {7}}, {2, {8}}});
    // A name that did not exist becomes a file with one all-zero row at PresentTime 0.
    const std::string fresh = WriteDrivers("fresh.drr", {{0, std::vector<double>(20, 0.0)}});
    std::vector<std::string> choices = {second, fresh};
    // Stands in for the file chooser: each click takes the next name off the list, so it serves
    // two clicks. It holds choices by reference, and both clicks happen while that list is alive.
    editor_->SetChooseDriverCommand([this, &choices] {
        session.SetDriverFileName(choices.front());
        choices.erase(choices.begin());
    });
    session.SetDriverFileName(first);
    Open();
    Edit();
    dialogs_.ExpectMessage(MessageKind::Warning, kLoseChanges, Answer::No);
    Click("BtnChooseFile");
    dialogs_.ExpectAllUsed();
    EXPECT_EQ(QString::fromStdString("Driver Variables - " + second), editor_->windowTitle());
    const QStringList lines = Lines();
    ASSERT_EQ(4, lines.size());
    EXPECT_EQ(RowLine({2, {8}}), lines[3].toStdString());
    EXPECT_FALSE(editor_->Drivers()->document()->isModified());

    // No question is queued, because the reload left the text unmodified. The all-zero row ends
    // the reading at once and leaves the two header lines.
    Click("BtnChooseFile");
    EXPECT_EQ(2, Lines().size());
    EXPECT_TRUE(editor_->isVisible());
}

TEST_F(DriverEditorTest, AMissingDriverFileIsReportedAndLeavesTheHeaderLines) {
    session.SetDriverFileName(Path("gone.drr"));
    dialogs_.ExpectMessage(MessageKind::Error, QStringLiteral("Cannot read driver file. File does not exist."));
    dialogs_.ExpectMessage(MessageKind::Error, QStringLiteral("File not open"));
    Open();
    dialogs_.ExpectAllUsed();
    EXPECT_EQ(2, Lines().size());
    EXPECT_EQ(QString::fromStdString("Driver Variables - " + session.DriverFileName()), editor_->windowTitle());
}

// A value the driver reader would refuse is refused on saving, not first at the next run.
TEST_F(DriverEditorTest, SavingRefusesAnEntryThatIsNotANumber) {
    const std::string original = WriteDrivers("kept.drr", {{1, {2}}});
    const QByteArray before = ReadFile(original);
    session.SetDriverFileName(original);
    Open();
    editor_->Drivers()->moveCursor(QTextCursor::End);
    editor_->Drivers()->insertPlainText(QStringLiteral("\n2 3 four"));
    dialogs_.ExpectMessage(MessageKind::Error,
                           QStringLiteral("\"four\" in line 4 of the drivers is not a number. The driver file was not saved."));
    Click("BtnSaveFile");
    dialogs_.ExpectAllUsed();
    EXPECT_TRUE(dialogs_.FileDialogs().empty()) << "refused before a name is asked for";
    EXPECT_TRUE(editor_->isVisible());
    // Still modified, so the refused text stays protected by the question on closing.
    EXPECT_TRUE(editor_->Drivers()->document()->isModified());
    EXPECT_EQ(before, ReadFile(original));
    EXPECT_EQ(original, session.DriverFileName());
}

// A parameter file or a binary file opened as drivers is named for what it is not.
TEST_F(DriverEditorTest, AFileThatIsNoDriverFileIsSaidToBeNone) {
    QByteArray binary;
    // 37 is odd, so i * 37 modulo 256 takes all 256 byte values before it repeats. The 4096 bytes
    // hold each value 16 times, zeros and line ends among them.
    for (int i = 0; i < 4096; ++i) binary.append(static_cast<char>((i * 37) % 256));
    QFile file(QString::fromStdString(Path("binary.drr")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(binary);
    file.close();
    for (const std::string& name : {test::ExampleParamFile(), Path("binary.drr")}) {
        SCOPED_TRACE(name);
        session.SetDriverFileName(name);
        dialogs_.ExpectMessage(MessageKind::Error, QString::fromStdString(name) +
                                                       QStringLiteral(" is not a driver file: its first data row is "
                                                                      "not a row of numbers."));
        Open();
        dialogs_.ExpectAllUsed();
        EXPECT_EQ(2, Lines().size());
        // hide() goes round the closing question, and the window has to be hidden for the next
        // show() to load the next file.
        editor_->hide();
    }
}

}  // namespace
}  // namespace fex::ui
