/*
 * Keeps the caller waiting while a study runs in the background and shows how far it has got.
 * Follow enters a local event loop; a timer has Refresh copy the job's state into the labels, the
 * bar and the failure list, and ends the loop once the job reports itself finished. job_ is set
 * only while Follow runs, so Refresh, the button and closing do nothing outside it. Cancelling
 * only asks the job to stop: the window stays until the job has really ended.
 */
#include "ui/experiment/study_progress_window.h"

#include <QEventLoop>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

#include "ui/experiment/study_job.h"
#include "ui/user_dialogs.h"
#include "ui/named_object.h"

namespace fex::ui {

// Rounds to whole seconds before the unit is chosen, so 59.6 reads "1 min 00 s". For 3725, 3725 /
// 3600 gives 1 and 3725 / 60 % 60 gives 2, hence "1 h 02 min"; from an hour on the seconds are
// dropped.
QString DurationText(double seconds) {
    const long s = std::lround(seconds);
    if (s >= 3600) return QStringLiteral("%1 h %2 min").arg(s / 3600).arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
    if (s >= 60) return QStringLiteral("%1 min %2 s").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1 s").arg(s);
}

TFmStudyProgress::TFmStudyProgress(UserDialogs& dialogs, QWidget* parent) : QDialog(parent), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FmStudyProgress"));
    setWindowTitle(QStringLiteral("Study progress"));
    lbDone = Named(new QLabel(this), "lbDone");
    lbFailed = Named(new QLabel(this), "lbFailed");
    lbTimeLeft = Named(new QLabel(this), "lbTimeLeft");
    pbMembers = Named(new QProgressBar(this), "pbMembers");
    lwFailures = Named(new QListWidget(this), "lwFailures");
    lwFailures->setMinimumHeight(90);
    btnCancel = Named(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    // Enter must not end a long study by accident.
    btnCancel->setAutoDefault(false);
    btnCancel->setToolTip(QStringLiteral("Stop the study; the members that ended stay in members.csv, and running the "
                                         "study again into the same folder carries it on"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Members done:"), lbDone);
    form->addRow(QStringLiteral("Failed:"), lbFailed);
    form->addRow(QStringLiteral("Time left:"), lbTimeLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pbMembers);
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Failed members:"), this));
    layout->addWidget(lwFailures, 1);
    layout->addLayout(buttons);
    resize(460, 300);
    timer_ = new QTimer(this);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this, &TFmStudyProgress::Refresh);
    connect(btnCancel, &QPushButton::clicked, this, &TFmStudyProgress::BtnCancelClick);
}

void TFmStudyProgress::Follow(StudyJob& job, const QString& caption) {
    job_ = &job;
    // Counts the failures already listed, so it must go back to zero together with the cleared
    // list.
    failuresShown_ = 0;
    lwFailures->clear();
    btnCancel->setEnabled(true);
    btnCancel->setText(QStringLiteral("Cancel"));
    setWindowTitle(caption);
    Refresh();
    show();
    raise();
    QEventLoop loop;
    // The loop is the context object, so this connection ends with it on return; otherwise the
    // next Follow would call a lambda whose references are gone.
    connect(timer_, &QTimer::timeout, &loop, [&loop, &job] {
        if (job.Finished()) loop.quit();
    });
    timer_->start();
    // The timer already runs here, so a job that ends just after this test is still noticed at the
    // next tick.
    if (!job.Finished()) loop.exec();
    timer_->stop();
    // The job may have ended after the last tick's Refresh, so its final state is read once more.
    Refresh();
    hide();
    job_ = nullptr;
}

void TFmStudyProgress::Refresh() {
    if (job_ == nullptr) return;
    const StudyJob::State s = job_->Snapshot();
    const auto& p = s.progress;
    lbDone->setText(QStringLiteral("%1 of %2").arg(p.done).arg(p.total));
    // Qt draws a range of 0 to 0 as a busy bar, so a total of zero is given the range 0 to 1.
    pbMembers->setRange(0, p.total == 0 ? 1 : static_cast<int>(p.total));
    pbMembers->setValue(static_cast<int>(p.done));
    lbFailed->setText(QString::number(p.failed));
    if (s.cancelled && !s.finished) {
        lbTimeLeft->setText(QStringLiteral("stopping after the running members' current step"));
    } else {
        lbTimeLeft->setText(p.secondsLeft < 0 ? QStringLiteral("estimating...") : DurationText(p.secondsLeft));
    }
    // Adds only the failures that are new since the last tick; this relies on the job appending to
    // its list and not reordering it.
    for (; failuresShown_ < s.failures.size(); ++failuresShown_) {
        const auto& f = s.failures[failuresShown_];
        // Members are counted from 0 in the job and from 1 on screen.
        lwFailures->addItem(QStringLiteral("Member %1: %2").arg(f.member + 1).arg(QString::fromStdString(f.error)));
    }
}

void TFmStudyProgress::BtnCancelClick() {
    if (job_ == nullptr) return;
    job_->Cancel();
    // The disabled button also tells reject that cancelling has been asked for, so the question is
    // not put again.
    btnCancel->setEnabled(false);
    btnCancel->setText(QStringLiteral("Cancelling..."));
    Refresh();
}

// Does not call QDialog::reject, which would hide the window while Follow still waits; Follow
// hides it when the job ends.
void TFmStudyProgress::reject() {
    if (job_ == nullptr || !btnCancel->isEnabled()) return;
    const Answer answer = dialogs_.Message(this, MessageKind::Confirmation,
                                           QStringLiteral("Cancel the study? The members that ended stay in "
                                                          "members.csv, and running the study again into the same "
                                                          "folder carries it on."),
                                           Buttons::YesNo);
    if (answer == Answer::Yes) BtnCancelClick();
}

}  // namespace fex::ui
