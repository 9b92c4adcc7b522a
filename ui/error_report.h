#pragma once

#include <exception>
#include <string>
#include <utility>

#include "model/exceptions.h"

class QWidget;

namespace fex::ui {

class UserDialogs;

// The one catch policy of the windows: runs `action`; an error it raises, one of the
// system's own (fex::Exception) or any other standard exception, hands its message to
// `handle`. Returns false then.
template <typename Action, typename Handle>
bool CatchingErrors(Action&& action, Handle&& handle) {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const fex::Exception& error) {
        handle(error.Message());
    } catch (const std::exception& error) {
        handle(std::string(error.what()));
    }
    return false;
}

// The one way the windows tell the user that an action failed: an error message box.
void ShowErrorMessage(UserDialogs& dialogs, QWidget* parent, const std::string& message);

// Runs `action`; an error it raises is shown through ShowErrorMessage after `recover`
// has put things back. Returns false then.
template <typename Action, typename Recover>
bool ReportingErrors(UserDialogs& dialogs, QWidget* parent, Action&& action, Recover&& recover) {
    return CatchingErrors(std::forward<Action>(action), [&](const std::string& message) {
        recover();
        ShowErrorMessage(dialogs, parent, message);
    });
}

template <typename Action>
bool ReportingErrors(UserDialogs& dialogs, QWidget* parent, Action&& action) {
    return ReportingErrors(dialogs, parent, std::forward<Action>(action), [] {});
}

}  // namespace fex::ui
