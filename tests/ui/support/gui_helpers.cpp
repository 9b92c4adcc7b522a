/*
 * Plays the user for the window tests and reads back the files a run leaves. Keyboard and focus
 * events are sent straight to the widget and handled before the helper returns. Modal windows
 * block their caller, so they are handled by timers set up beforehand, which share one list of
 * pending watches.
 */
#include "tests/ui/support/gui_helpers.h"

#include <QApplication>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <fstream>
#include <memory>
#include <sstream>

#include "model/stypes.h"

namespace fex::ui::test {

QString TempFolder::Path(const QString& name) const {
    return QDir(QString::fromStdString(fex::testing::TempFolder::Path().string())).filePath(name);
}

void TypeInto(QLineEdit* box, const QString& text) {
    box->selectAll();
    // The selection is erased by a key of its own, so an empty text still clears the box.
    QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(box, &erase);
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &press);
    }
}

void LeaveBox(QWidget* box) {
    // QLineEdit reports the end of editing for a Tab focus change, but not when merely the active
    // window changes or a popup opens, so the reason matters.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
}

void PressEnter(QWidget* box) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
}

namespace {
// QPointer turns null when its timer is destroyed, so the list never holds a dangling pointer.
std::vector<QPointer<QTimer>>& PendingWatches() {
    static std::vector<QPointer<QTimer>> watches;
    return watches;
}
}  // namespace

void StopWatchingModals() {
    for (const QPointer<QTimer>& timer : PendingWatches())
        if (timer) timer->deleteLater();
    PendingWatches().clear();
}

std::shared_ptr<bool> WhenModalShown(std::function<void(QWidget*)> action) {
    auto ran = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    PendingWatches().push_back(timer);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, ran, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible()) return;
        // The watch is retired before the action runs, so the action may itself call
        // WhenModalShown. The timer is deleted later because this running lambda belongs to its
        // connection.
        timer->stop();
        timer->deleteLater();
        std::erase(PendingWatches(), QPointer<QTimer>(timer));
        *ran = true;
        action(modal);
    });
    timer->start();
    return ran;
}

int LineCount(const std::string& fileName) {
    const std::string text = ReadText(fileName);
    int lines = 0;
    // Counts newline characters, so an unfinished last line is left out: "a\nb" gives 1.
    for (char c : text) lines += c == '\n';
    return lines;
}

std::vector<double> OutputRowTimes(const std::string& fileName) {
    std::istringstream text(ReadText(fileName));
    std::string line;
    std::vector<double> times;
    for (int i = 0; std::getline(text, line); ++i) {
        // The first two lines are headings. Blank lines are passed over because std::stod throws
        // when it finds no number.
        if (i < 2 || line.find_first_not_of(" \r") == std::string::npos) continue;
        // std::stod stops at the first character that cannot belong to the number, so "0.5 12 3"
        // yields 0.5.
        times.push_back(std::stod(line));
    }
    return times;
}

std::string ExampleParamFile() { return FEX_SOURCE_DIR "/examples/temperate-deciduous.par"; }
std::string ExampleDriverFile() { return FEX_SOURCE_DIR "/examples/temperate-deciduous.drr"; }

}  // namespace fex::ui::test
