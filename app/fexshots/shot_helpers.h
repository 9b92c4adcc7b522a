#pragma once

#include <QApplication>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <optional>

#include "desktop/desktop_session.h"
#include "equations/model_definitions.h"
#include "ui/user_dialogs.h"

namespace fex::shots {

// No window may wait for an answer while the shots are taken: every question gets its
// most cautious answer and is printed.
class UnattendedDialogs final : public ui::UserDialogs {
public:
    ui::Answer Message(QWidget*, ui::MessageKind, const QString& text, ui::Buttons buttons) override {
        std::fprintf(stderr, "message during the shots: %s\n", text.toLocal8Bit().constData());
        return buttons == ui::Buttons::Ok      ? ui::Answer::Ok
               : buttons == ui::Buttons::YesNo ? ui::Answer::No
                                               : ui::Answer::Cancel;
    }
    std::optional<QString> OpenFile(QWidget*, const ui::FileDialogRequest&) override { return std::nullopt; }
    std::optional<QString> SaveFile(QWidget*, const ui::FileDialogRequest&) override { return std::nullopt; }
};

// A group of shots starts from a session of its own with the model defined and nothing
// else: no file chosen, the options at their defaults.
inline void DefineModel(DesktopSession& session) { ModelDefinitions(session.sim.model); }

inline void SaveShot(QWidget* window, const QString& folder, const char* name) {
    QApplication::processEvents();
    window->grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name));
}

}  // namespace fex::shots
