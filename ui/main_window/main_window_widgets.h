#pragma once

#include <QLabel>
#include <QObject>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

class QLineEdit;

namespace fex::ui {

// A label that acts on a mouse click, as the file labels of the main window do.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Runs a box's exit handler when the user leaves the box or presses Enter in it; Enter
// does not reach the window's default button. Focus lost to another window (a message
// box, a menu) is not leaving the box, and a handler that moves the focus itself does
// not run the handlers again.
class BoxExitWatcher : public QObject {
    Q_OBJECT
public:
    explicit BoxExitWatcher(QObject* parent) : QObject(parent) {}
    void Watch(QLineEdit* box, std::function<void()> handler);
    // While set, leaving a box runs nothing (a run disables the window under the focus).
    void SetSuspended(bool suspended) { suspended_ = suspended; }
    // The box its window's focus is in, if any, is taken over as leaving it would take it
    // (a command that acts on the boxes' values, like Run by its shortcut, leaves no box).
    void TakeFocusedBox();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Run(QObject* box);
    std::vector<std::pair<QObject*, std::function<void()>>> handlers_;
    bool busy_ = false;
    bool suspended_ = false;
};

// The main window's background: a horizontal colour gradient behind every control. It
// takes the focus when the window moves it off the parameter box.
class GradientBackground : public QWidget {
    Q_OBJECT
public:
    explicit GradientBackground(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace fex::ui
