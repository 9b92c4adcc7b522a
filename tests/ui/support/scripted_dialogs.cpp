/*
 * Stands in for the user by taking prepared answers from queues, first in, first out. Messages
 * share one queue, while open, save and folder dialogs have one each, so the order between
 * different queues is not checked. Each call is recorded before it is checked, which keeps
 * unexpected ones in the record too. ExpectAllUsed has to be called at the end, since the
 * destructor does not look for leftovers.
 */
#include "tests/ui/support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace fex::ui::test {

namespace {

// Picks the refusing button among those shown: Cancel where there is one, otherwise No, and Ok
// when it is the sole choice. This lets the code under test go on after a failure without
// confirming anything.
Answer CautiousAnswer(Buttons buttons) {
    switch (buttons) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::YesNo: return Answer::No;
        case Buttons::OkCancel:
        case Buttons::YesNoCancel: return Answer::Cancel;
    }
    return Answer::Cancel;
}

// Tells whether a user could really have given this answer. For example, Yes is refused for an
// OkCancel message, which catches a script that no longer fits the buttons.
bool Offers(Buttons buttons, Answer answer) {
    switch (buttons) {
        case Buttons::Ok: return answer == Answer::Ok;
        case Buttons::OkCancel: return answer == Answer::Ok || answer == Answer::Cancel;
        case Buttons::YesNo: return answer == Answer::Yes || answer == Answer::No;
        case Buttons::YesNoCancel: return answer == Answer::Yes || answer == Answer::No || answer == Answer::Cancel;
    }
    return false;
}

}  // namespace

const char* KindName(MessageKind kind) {
    switch (kind) {
        case MessageKind::Warning: return "warning";
        case MessageKind::Confirmation: return "confirmation";
        case MessageKind::Error: return "error";
        case MessageKind::Information: return "information";
    }
    return "?";
}

ScriptedDialogs::~ScriptedDialogs() = default;

void ScriptedDialogs::ExpectMessage(MessageKind kind, const QString& text, Answer answer) {
    expectedMessages_.push_back({kind, text, false, answer});
}

// The flag set to true makes Message compare the beginning alone: the prefix "Save" accepts "Save
// changes?", and an empty prefix accepts whatever text comes.
void ScriptedDialogs::ExpectMessageStartingWith(MessageKind kind, const QString& prefix, Answer answer) {
    expectedMessages_.push_back({kind, prefix, true, answer});
}

void ScriptedDialogs::AnswerOpenFile(std::optional<QString> name) { openAnswers_.push_back(std::move(name)); }
void ScriptedDialogs::AnswerSaveFile(std::optional<QString> name) { saveAnswers_.push_back(std::move(name)); }
void ScriptedDialogs::AnswerChooseFolder(std::optional<QString> name) { folderAnswers_.push_back(std::move(name)); }

void ScriptedDialogs::ExpectAllUsed() {
    for (const auto& m : expectedMessages_)
        ADD_FAILURE() << "expected " << KindName(m.kind) << " message never shown: \"" << m.text.toStdString() << "\"";
    if (!openAnswers_.empty()) ADD_FAILURE() << openAnswers_.size() << " scripted open dialog answer(s) not used";
    if (!saveAnswers_.empty()) ADD_FAILURE() << saveAnswers_.size() << " scripted save dialog answer(s) not used";
    if (!folderAnswers_.empty()) ADD_FAILURE() << folderAnswers_.size() << " scripted folder answer(s) not used";
    // The records are emptied as well, so a test must read Messages() and FileDialogs() before
    // this call. A second call in a row reports nothing.
    Clear();
}

void ScriptedDialogs::Clear() {
    expectedMessages_.clear();
    openAnswers_.clear();
    saveAnswers_.clear();
    folderAnswers_.clear();
    messages_.clear();
    fileDialogs_.clear();
}

Answer ScriptedDialogs::Message(QWidget*, MessageKind kind, const QString& text, Buttons buttons) {
    messages_.push_back({kind, text, buttons});
    if (expectedMessages_.empty()) {
        ADD_FAILURE() << "unexpected " << KindName(kind) << " message: \"" << text.toStdString() << "\"";
        return CautiousAnswer(buttons);
    }
    // This must be a copy, because pop_front destroys the element. The entry is used up even if
    // the checks below fail, so the next message is compared with the next expectation.
    const ExpectedMessage expected = expectedMessages_.front();
    expectedMessages_.pop_front();
    // Comparing the names rather than the enum values makes a failure print words such as
    // "warning".
    EXPECT_EQ(KindName(expected.kind), std::string(KindName(kind))) << "message \"" << text.toStdString() << "\"";
    if (expected.prefixOnly)
        EXPECT_TRUE(text.startsWith(expected.text))
            << "message \"" << text.toStdString() << "\" does not start with \"" << expected.text.toStdString() << "\"";
    else
        EXPECT_EQ(expected.text.toStdString(), text.toStdString());
    if (!Offers(buttons, expected.answer)) {
        ADD_FAILURE() << "scripted answer not among the buttons of \"" << text.toStdString() << "\"";
        return CautiousAnswer(buttons);
    }
    return expected.answer;
}

std::optional<QString> ScriptedDialogs::OpenFile(QWidget*, const FileDialogRequest& request) {
    fileDialogs_.push_back({false, request});
    // The empty queue marks an unexpected dialog, not the value of the answer: a scripted nullopt
    // is a valid answer and means that the user cancels.
    if (openAnswers_.empty()) {
        ADD_FAILURE() << "unexpected open dialog \"" << request.title.toStdString() << "\"";
        return std::nullopt;
    }
    auto answer = openAnswers_.front();
    openAnswers_.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::SaveFile(QWidget*, const FileDialogRequest& request) {
    fileDialogs_.push_back({true, request});
    if (saveAnswers_.empty()) {
        ADD_FAILURE() << "unexpected save dialog \"" << request.title.toStdString() << "\"";
        return std::nullopt;
    }
    auto answer = saveAnswers_.front();
    saveAnswers_.pop_front();
    return answer;
}

std::optional<QString> ScriptedDialogs::ChooseFolder(QWidget*, const FileDialogRequest& request) {
    // Folder dialogs are recorded with save false, just as open dialogs are, so a test tells them
    // apart by the request.
    fileDialogs_.push_back({false, request});
    if (folderAnswers_.empty()) {
        ADD_FAILURE() << "unexpected folder dialog \"" << request.title.toStdString() << "\"";
        return std::nullopt;
    }
    auto answer = folderAnswers_.front();
    folderAnswers_.pop_front();
    return answer;
}

}  // namespace fex::ui::test
