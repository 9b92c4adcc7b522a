/*
 * Builds a fixed-size dialog with a panel about the model beside one about the program. The
 * constructor creates all the widgets with placeholder model texts, and ShowModel replaces those
 * texts later without touching the layout or the size. Widgets are handed to Qt parents, which
 * delete them, so the member pointers do not own anything.
 */
#include "ui/about_box.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace fex::ui {

// Shared by the constructor and ShowModel, so the contact memo begins with the same line before
// and after a model is set.
const char* const TFmAbout::ContactHeading = "For more information contact:";

namespace {

// The object name lets findChild reach the label from outside, since the member pointers are
// private.
QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

// A memo without border that reads like part of the panel.
QPlainTextEdit* MakeMemo(const QString& name, const QString& text, QWidget* parent, int lines) {
    auto* memo = new QPlainTextEdit(text, parent);
    memo->setObjectName(name);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    // Without focus the memo stays out of the Tab order, and no text cursor appears in what should
    // look like a label.
    memo->setFocusPolicy(Qt::NoFocus);
    // Both the viewport and the style sheet have to give up their background for the panel to show
    // through.
    memo->viewport()->setAutoFillBackground(false);
    memo->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    // With the scroll bars off, nothing hints at text that does not fit, so `lines` must cover the
    // longest text, including lines gained by wrapping.
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The height follows the font: with a line spacing of 15 pixels, 4 lines give 15 * 4 + 12 = 72
    // pixels.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * lines + 12);
    return memo;
}

}  // namespace

TFmAbout::TFmAbout(UserDialogs&, QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FmAbout"));
    setWindowTitle(QStringLiteral("About"));

    auto* model = new QGroupBox(QStringLiteral("Current Model"), this);
    model->setObjectName(QStringLiteral("PnlModel"));
    LblModel = MakeLabel(QStringLiteral("LblModel"), QStringLiteral("A Model"), model);
    // A copy of the label's own font is enlarged, so 9 points become 12. The shell name below uses
    // the same copy, which keeps both headings alike.
    QFont big = LblModel->font();
    big.setPointSize(big.pointSize() + 3);
    big.setBold(true);
    LblModel->setFont(big);
    LblVersion = MakeLabel(QStringLiteral("LblVersion"), QStringLiteral("Version 1.0.0"), model);
    // Seven lines leave room for the heading and six unwrapped contact lines.
    MoContact = MakeMemo(QStringLiteral("MoContact"), QString::fromLatin1(ContactHeading), model, 7);
    auto* modelLayout = new QVBoxLayout(model);
    modelLayout->addWidget(LblModel);
    modelLayout->addWidget(LblVersion);
    modelLayout->addWidget(MoContact);
    modelLayout->addStretch();

    auto* shell = new QGroupBox(QStringLiteral("Window's Shell"), this);
    shell->setObjectName(QStringLiteral("PnlShell"));
    LblShellName = MakeLabel(QStringLiteral("LblShellName"), QStringLiteral("Runbench Application"), shell);
    LblShellName->setFont(big);
    LblShellVersion = MakeLabel(QStringLiteral("LblShellVersion"), QStringLiteral("Version 6.4.4.3.2"), shell);
    LblShellMaker = MakeLabel(QStringLiteral("LblShellMaker"), QStringLiteral("The TRQ FEX model maintainers"), shell);
    MoShellContact = MakeMemo(QStringLiteral("MoShellContact"),
                              QStringLiteral("Questions about the program:\n"
                                             "see the README.md that comes with it\n"
                                             "and the project's issue tracker."),
                              shell, 4);
    MoAcknowledgment = MakeMemo(QStringLiteral("MoAcknowledgment"),
                                QStringLiteral("Windows built with Qt 6.\n"
                                               "Charts drawn with QCustomPlot.\n"
                                               "Thanks to everyone who reported faults."),
                                shell, 4);
    auto* shellLayout = new QVBoxLayout(shell);
    shellLayout->addWidget(LblShellName);
    shellLayout->addWidget(LblShellVersion);
    shellLayout->addWidget(LblShellMaker);
    shellLayout->addWidget(MoShellContact);
    shellLayout->addWidget(MoAcknowledgment);

    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    // Makes Enter press this button.
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* panels = new QHBoxLayout;
    // Equal stretch factors share out the width evenly between the panels.
    panels->addWidget(model, 1);
    panels->addWidget(shell, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOK);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panels);
    layout->addLayout(buttons);
    // This comes last because the size hint depends on the finished layouts. The width is at least
    // 660: a hint of 500 by 300 gives 660 by 300, while one 700 wide is kept.
    setFixedSize(sizeHint().expandedTo(QSize(660, 0)));
}

void TFmAbout::ShowModel(const QString& name, const QString& version, const QStringList& contact) {
    // The version is shown exactly as passed, with no word put before it. An empty contact list
    // leaves the heading alone in the memo, and repeated calls replace the earlier texts rather
    // than add to them.
    setWindowTitle(QStringLiteral("About ") + name);
    LblModel->setText(name);
    LblVersion->setText(version);
    QStringList lines{QString::fromLatin1(ContactHeading)};
    lines += contact;
    MoContact->setPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace fex::ui
