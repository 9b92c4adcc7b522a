#include "ui/progress_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

#include "ui/user_dialogs.h"

namespace fex::ui {

TFmProgress::TFmProgress(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FmProgress"));
    LblBegin = new QLabel(QStringLiteral("0"), this);
    LblBegin->setObjectName(QStringLiteral("LblBegin"));
    PbRunStatus = new QProgressBar(this);
    PbRunStatus->setObjectName(QStringLiteral("PbRunStatus"));
    PbRunStatus->setRange(0, 100);
    PbRunStatus->setTextVisible(false);
    PbRunStatus->setMinimumWidth(260);
    LblEnd = new QLabel(QStringLiteral("0"), this);
    LblEnd->setObjectName(QStringLiteral("LblEnd"));
    BtnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);

    auto* bar = new QHBoxLayout;
    bar->addWidget(LblBegin);
    bar->addWidget(PbRunStatus, 1);
    bar->addWidget(LblEnd);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnCancel);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(14);
    layout->addLayout(bar);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());

    connect(BtnCancel, &QPushButton::clicked, this, &TFmProgress::BtnCancelClick);
}

void TFmProgress::SetPosition(int position) { PbRunStatus->setValue(std::clamp(position, 0, 100)); }

void TFmProgress::ShowRun(const QString& caption, const QString& begin, const QString& end, QWidget* owner) {
    setWindowTitle(caption);
    LblBegin->setText(begin);
    LblEnd->setText(end);
    PbRunStatus->setValue(0);
    adjustSize();
    setFixedSize(sizeHint().expandedTo(size()));
    const QRect area = owner ? owner->frameGeometry()
                             : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                 : QRect(0, 0, 800, 600));
    move(area.center() - rect().center());
    // Transient for its owner, the window manager keeps it above the disabled owner,
    // where its Cancel stays in reach. A child widget would be disabled with the owner.
    if (owner != nullptr) {
        winId();
        owner->window()->winId();
        if (QWindow* handle = windowHandle()) handle->setTransientParent(owner->window()->windowHandle());
    }
    show();
    // The disabled main window must not cover it.
    raise();
    activateWindow();
}

void TFmProgress::BtnCancelClick() {
    if (dialogs_.Message(this, MessageKind::Confirmation, QStringLiteral("Do you want to abort this run?"),
                         Buttons::YesNo) == Answer::Yes &&
        cancel_)
        cancel_();
}

void TFmProgress::hideEvent(QHideEvent* event) {
    // Once the run is over the owner is the active window again, with nothing tied to it.
    if (QWindow* handle = windowHandle()) handle->setTransientParent(nullptr);
    QDialog::hideEvent(event);
}

// The run hides the window itself; the title bar and Escape cannot.
void TFmProgress::closeEvent(QCloseEvent* event) { event->ignore(); }
void TFmProgress::reject() {}

}  // namespace fex::ui
