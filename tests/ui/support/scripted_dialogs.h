#pragma once

#include <QString>
#include <deque>
#include <optional>
#include <vector>

#include "ui/user_dialogs.h"

namespace fex::ui::test {

// The user's answers, scripted in advance. Every message and file dialog is recorded;
// one that the script did not expect fails the test and gets the most cautious answer.
class ScriptedDialogs final : public UserDialogs {
public:
    struct ShownMessage {
        MessageKind kind;
        QString text;
        Buttons buttons;
    };
    struct ShownFileDialog {
        bool save;
        FileDialogRequest request;
    };

    ~ScriptedDialogs() override;

    // Expect a message with exactly this text and kind and answer it.
    void ExpectMessage(MessageKind kind, const QString& text, Answer answer = Answer::Ok);
    // Expect a message of this kind whose text starts with `prefix`.
    void ExpectMessageStartingWith(MessageKind kind, const QString& prefix, Answer answer = Answer::Ok);
    // The next open (resp. save) dialog returns this name; nullopt is the user cancelling.
    void AnswerOpenFile(std::optional<QString> name);
    void AnswerSaveFile(std::optional<QString> name);
    void AnswerChooseFolder(std::optional<QString> name);

    const std::vector<ShownMessage>& Messages() const { return messages_; }
    const std::vector<ShownFileDialog>& FileDialogs() const { return fileDialogs_; }
    // Fails the test for every scripted answer that was not used.
    void ExpectAllUsed();
    void Clear();

    Answer Message(QWidget* parent, MessageKind kind, const QString& text, Buttons buttons) override;
    std::optional<QString> OpenFile(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QString> SaveFile(QWidget* parent, const FileDialogRequest& request) override;
    std::optional<QString> ChooseFolder(QWidget* parent, const FileDialogRequest& request) override;

private:
    struct ExpectedMessage {
        MessageKind kind;
        QString text;
        bool prefixOnly;
        Answer answer;
    };
    std::deque<ExpectedMessage> expectedMessages_;
    std::deque<std::optional<QString>> openAnswers_;
    std::deque<std::optional<QString>> saveAnswers_;
    std::deque<std::optional<QString>> folderAnswers_;
    std::vector<ShownMessage> messages_;
    std::vector<ShownFileDialog> fileDialogs_;
};

const char* KindName(MessageKind kind);

}  // namespace fex::ui::test
