/*
 * Builds a modal window that shows one error message in a read-only box, below a row with a
 * clickable picture, a short hint and an OK button. The constructor draws the picture through
 * SnackPicture and connects the two clicks. ShowError then fills the box and blocks until the
 * window closes, so one window can serve several failures in turn. A click on the picture is
 * answered through the dialogs object given at construction, which is held by reference and must
 * outlive the window.
 */
#include "ui/error_window.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ui/main_window/main_window_widgets.h"
#include "ui/user_dialogs.h"

namespace fex::ui {

QPixmap SnackPicture(int size) {
    QPixmap picture(size, size);
    picture.fill(QColor(255, 248, 225));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // Coordinates below are on a 100 by 100 grid: at size 128 the factor is 1.28, so an x of 50
    // lands on pixel 64. Dividing by 100.0 keeps the fraction; whole-number division would give 1
    // here and 0 for any size below 100.
    p.scale(size / 100.0, size / 100.0);

    p.setPen(QPen(QColor(150, 150, 150), 3, Qt::SolidLine, Qt::RoundCap));
    for (int x : {36, 50, 64}) {
        QPainterPath steam(QPointF(x, 40));
        // The two control points lean 7 units to opposite sides, which bends the line into an S
        // while it rises from y 40 to y 14.
        steam.cubicTo(QPointF(x - 7, 32), QPointF(x + 7, 24), QPointF(x, 14));
        p.drawPath(steam);
    }
    p.setPen(QPen(QColor(90, 60, 40), 3));
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(QRectF(12, 78, 76, 12));
    p.setBrush(QColor(196, 60, 48));
    p.drawEllipse(QRectF(72, 52, 20, 20));
    // A smaller ellipse in the background colour turns the red disc into a ring. The cup is
    // painted later and covers the ring's left part, so this order makes it look like a handle.
    p.setBrush(QColor(255, 248, 225));
    p.drawEllipse(QRectF(77, 57, 10, 10));
    QPainterPath cup(QPointF(24, 46));
    cup.lineTo(78, 46);
    cup.cubicTo(QPointF(78, 70), QPointF(68, 82), QPointF(51, 82));
    cup.cubicTo(QPointF(34, 82), QPointF(24, 70), QPointF(24, 46));
    p.setBrush(QColor(196, 60, 48));
    p.drawPath(cup);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(111, 72, 40));
    p.drawEllipse(QRectF(27, 43, 48, 7));
    return picture;
}

TFmTrouble::TFmTrouble(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FmTrouble"));
    setWindowTitle(QStringLiteral("Error"));
    setSizeGripEnabled(true);

    Image1 = new ClickLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(SnackPicture(128));
    Image1->setScaledContents(true);
    Image1->setFixedSize(72, 72);
    Image1->setCursor(Qt::PointingHandCursor);
    connect(Image1, &ClickLabel::clicked, this, &TFmTrouble::Image1Click);

    MoContact = new QPlainTextEdit(QStringLiteral("Having trouble \nparameterizing?\nClick the icon on the left."), this);
    MoContact->setObjectName(QStringLiteral("MoContact"));
    MoContact->setReadOnly(true);
    MoContact->setFrameShape(QFrame::NoFrame);
    MoContact->setFocusPolicy(Qt::NoFocus);
    MoContact->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    MoContact->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MoContact->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off, the height must hold the three lines of text: a line spacing of
    // 16 gives 48 + 12 = 60 pixels.
    MoContact->setFixedHeight(MoContact->fontMetrics().lineSpacing() * 3 + 12);

    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);

    MmError = new QPlainTextEdit(this);
    MmError->setObjectName(QStringLiteral("MmError"));
    MmError->setReadOnly(true);
    MmError->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #c0c0c0; color: black; }"));
    MmError->setMinimumHeight(90);

    auto* top = new QHBoxLayout;
    top->addWidget(Image1, 0, Qt::AlignTop);
    top->addWidget(MoContact, 1);
    top->addWidget(BtnOK, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(MmError, 1);
    resize(440, 240);
}

void TFmTrouble::ShowError(const QString& message) {
    MmError->clear();
    MmError->appendPlainText(message);
    // Runs its own event loop and returns once the window is closed, so the caller waits for the
    // user.
    exec();
}

void TFmTrouble::Image1Click() {
    dialogs_.Message(this, MessageKind::Confirmation, QStringLiteral("Take a break, go get a snack."), Buttons::Ok);
}

}  // namespace fex::ui
