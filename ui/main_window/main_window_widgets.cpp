/*
 * Small widgets and an event filter for a form of line edits: a label that reports clicks, a
 * gradient backdrop, and a watcher that turns leaving a box, or Enter in it, into a call of the
 * box's handler. Watch registers the pair and eventFilter sees the key and focus events. Both
 * eventFilter and TakeFocusedBox go through Run, whose two flags decide whether the handler is
 * called.
 */
#include "ui/main_window/main_window_widgets.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace fex::ui {

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // A release after the pointer was dragged off the label emits nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

GradientBackground::GradientBackground(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::ClickFocus); }

void GradientBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0.0, QColor(224, 255, 255));
    gradient.setColorAt(1.0, QColor(0, 0, 255));
    painter.fillRect(rect(), gradient);
}

void BoxExitWatcher::Watch(QLineEdit* box, std::function<void()> handler) {
    handlers_.emplace_back(box, std::move(handler));
    box->installEventFilter(this);
}

bool BoxExitWatcher::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Run(watched);
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) Run(watched);
    }
    return QObject::eventFilter(watched, event);
}

void BoxExitWatcher::TakeFocusedBox() {
    for (const auto& entry : handlers_) {
        auto* box = static_cast<QLineEdit*>(entry.first);
        // The window's own focus widget is asked, not hasFocus, which is false while the window is
        // inactive.
        if (box->window()->focusWidget() == box) {
            Run(box);
            return;
        }
    }
}

void BoxExitWatcher::Run(QObject* box) {
    if (busy_ || suspended_) return;
    for (const auto& [watched, handler] : handlers_) {
        if (watched != box) continue;
        // The destructor clears busy_ even when the handler throws; left set, it would block every
        // later handler.
        struct Busy {
            bool& flag;
            explicit Busy(bool& f) : flag(f) { flag = true; }
            ~Busy() { flag = false; }
        } busy(busy_);
        handler();
        return;
    }
}

}  // namespace fex::ui
