/*
 * Carries the main form's working state from one session to the next in a QSettings: current
 * folder, window geometry, times, run options, the three file names and the recent files.
 * UseSettings attaches the store and restores from it at once; SaveSettings writes the same keys
 * back. A bad time, a missing input file or a refused set of run options leaves what the form had.
 * Files are taken through the same Choose commands the form uses elsewhere, and recent_ is put
 * back after them. The recent list is also stored whenever it changes, not just by SaveSettings.
 */
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <cmath>
#include <optional>

#include "desktop/desktop_session.h"
#include "engine/run_preflight.h"
#include "engine/run_validation.h"
#include "fileio/file_identity.h"
#include "model/stypes.h"
#include "ui/output_display/output_display.h"
#include "ui/main_window/main_window.h"
#include "ui/options_dialog.h"

namespace fex::ui {
namespace {

// Caps both the list read back by RestoreSettings and the one RememberRecent grows.
constexpr int MaxRecentFiles = 8;

// The widest numbers the two time fields take.
constexpr double MaxStartTime = 99999;
constexpr double MaxStopTime = 9999999;

// The numbers are FileKind values cast to int. StoreRecentFiles writes the word and
// RestoreSettings casts the matching number back, so a change in the order of FileKind has to be
// matched here, and a changed word drops entries already stored.
const char* KindKey(int kind) {
    switch (kind) {
        case 0: return "parameter";
        case 1: return "driver";
        default: return "output";
    }
}

bool IsFile(const std::string& name) { return !name.empty() && QFileInfo(QString::fromStdString(name)).isFile(); }

// A whole number within [0, maximum], as the time fields accept it.
std::optional<double> TimeSetting(const QSettings& s, const char* key, double maximum) {
    bool ok = false;
    // A missing key gives an invalid variant, for which ok becomes false, just as for text that is
    // no number.
    const double value = s.value(QString::fromLatin1(key)).toDouble(&ok);
    // The range test is written negated so that NaN fails it, and it comes before the cast so that
    // the cast gets a value long long can hold. For the start time, 100000 fails the range, and
    // 12.5 fails because the cast gives 12.
    if (!ok || !(value >= 0 && value <= maximum) || value != static_cast<double>(static_cast<long long>(value)))
        return std::nullopt;
    return value;
}

}  // namespace

// The pointer is kept for later saves, so the settings object must outlive its use here. Null is
// allowed: nothing is restored, and SaveSettings and StoreRecentFiles then return at once.
void TMainForm::UseSettings(QSettings* settings) {
    settings_ = settings;
    if (settings_) RestoreSettings();
}

void TMainForm::RestoreSettings() {
    QSettings& s = *settings_;
    const QString folder = s.value(QStringLiteral("folder")).toString();
    // Set before RestoreFiles runs, because a relative file name is looked up from the current
    // folder.
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) QDir::setCurrent(folder);
    // restoreGeometry returns false for empty or unreadable data, and centred_ then keeps its
    // value.
    if (restoreGeometry(s.value(QStringLiteral("window/geometry")).toByteArray())) centred_ = true;

    const auto start = TimeSetting(s, "times/start", MaxStartTime);
    const auto stop = TimeSetting(s, "times/stop", MaxStopTime);
    // Both times are taken or neither, so a good start is never paired with a stop from elsewhere.
    if (start && stop) {
        session_.sim.model.StartTime = *start;
        session_.sim.model.StopTime = *stop;
        session_.sim.model.SteadyStateTime = session_.sim.model.StartTime;
        // Fixed notation with no decimals, since the default format would show 1234567 as
        // 1.23457e+06. TimeSetting has let through whole numbers only, so nothing is rounded away.
        MEStartTime->setText(QString::number(session_.sim.model.StartTime, 'f', 0));
        MEStopTime->setText(QString::number(session_.sim.model.StopTime, 'f', 0));
    }
    RestoreRunOptions();
    session_.EveryRunFromFileStates = s.value(QStringLiteral("run/everyRunFromFileStates"), false).toBool();

    // Read aside before RestoreFiles, because a RememberRecent call made during it would change
    // recent_ and rewrite the stored array.
    std::vector<RecentFile> recent;
    const int count = s.beginReadArray(QStringLiteral("recent"));
    // The cap counts entries taken, not entries read: of ten stored entries with two unusable
    // ones, eight still come back.
    for (int i = 0; i < count && static_cast<int>(recent.size()) < MaxRecentFiles; ++i) {
        s.setArrayIndex(i);
        const QString kind = s.value(QStringLiteral("kind")).toString();
        const QString path = s.value(QStringLiteral("path")).toString();
        // Turns the stored word back into its FileKind. A word that matches none of the three
        // drops the entry. Whether the file still exists is not asked here but in OpenRecentFile.
        for (int k = 0; k < 3; ++k)
            if (kind == QLatin1String(KindKey(k)) && !path.isEmpty()) recent.push_back({static_cast<FileKind>(k), path});
    }
    // Leaves the array's key prefix; otherwise RestoreFiles would look for its keys below
    // "recent".
    s.endArray();

    RestoreFiles();
    // Taking the remembered files again is no new use of them: the list stays as it was.
    recent_ = std::move(recent);
    // Replaces whatever was stored during RestoreFiles, and also clears unusable entries out of
    // the store.
    StoreRecentFiles();
    ShowRecentFiles();
    session_.RunReady = false;
    UpdateMainForm();
}

// Options that no run would accept are not taken; the defaults stay.
void TMainForm::RestoreRunOptions() {
    QSettings& s = *settings_;
    // This key stands for the whole group, as SaveSettings writes them together. Without it
    // RunOptions is not touched.
    if (!s.contains(QStringLiteral("run/timeStep"))) return;
    // Starts from the defaults, so a key that is missing or unreadable falls back field by field.
    // The options dialog fills DefaultRunOptions when it is built, so it has to exist before this
    // runs.
    TRunOptions o = session_.sim.model.DefaultRunOptions;
    const auto number = [&s](const char* key, double fallback) {
        bool ok = false;
        const double value = s.value(QStringLiteral("run/") + QString::fromLatin1(key)).toDouble(&ok);
        return ok ? value : fallback;
    };
    const auto whole = [&s](const char* key, int fallback) {
        bool ok = false;
        const int value = s.value(QStringLiteral("run/") + QString::fromLatin1(key)).toInt(&ok);
        return ok ? value : fallback;
    };
    const auto flag = [&s](const char* key, bool fallback) {
        return s.value(QStringLiteral("run/") + QString::fromLatin1(key), fallback).toBool();
    };
    o.NormalRun = flag("normal", o.NormalRun);
    o.TimeStep = number("timeStep", o.TimeStep);
    o.DiscreteStep = number("discreteStep", o.DiscreteStep);
    o.ErrorMult = whole("errorMultiplier", o.ErrorMult);
    o.OutputStep = number("outputStep", o.OutputStep);
    o.OutputOffset = number("outputOffset", o.OutputOffset);
    o.OutputEndOnly = flag("outputEndOnly", o.OutputEndOnly);
    o.AppendOutput = flag("appendOutput", o.AppendOutput);
    // A normal run leaves these fields at their defaults, even though SaveSettings stores them for
    // both kinds of run.
    if (!o.NormalRun) {
        o.RepeatDrivers = flag("repeatDrivers", false);
        o.RepeatDriversEvery = whole("repeatDriversEvery", o.RepeatDriversEvery);
        o.ResetStates = flag("resetStates", false);
        o.ResetStatesEvery = whole("resetStatesEvery", o.ResetStatesEvery);
        o.HoldStatesConstant = flag("holdStates", false);
        o.RunToSteadyState = flag("steadyState", false);
        o.SSCriteria = number("steadyStateCriterion", o.SSCriteria);
        o.SSCheckTime = whole("steadyStateCheckTime", o.SSCheckTime);
    }
    if (RunOptionsProblem(o) || !std::isfinite(o.OutputOffset) || !std::isfinite(o.SSCriteria)) return;
    session_.sim.model.RunOptions = o;
    options_->UpdateFmRunOptions();
}

// Through the commands, so that a file is read as when it is chosen; a name whose file is
// gone is not taken (the commands would create it).
void TMainForm::RestoreFiles() {
    QSettings& s = *settings_;
    const std::string param = s.value(QStringLiteral("files/parameter")).toString().toStdString();
    const std::string driver = s.value(QStringLiteral("files/driver")).toString().toStdString();
    const std::string output = s.value(QStringLiteral("files/output")).toString().toStdString();
    if (IsFile(param)) {
        // The command is handed the box, not a name, so the box must hold the name first.
        ParamBox->setText(QString::fromStdString(param));
        ChooseParamFile(ParamBox);
    }
    if (IsFile(driver)) {
        DriverBox->setText(QString::fromStdString(driver));
        ChooseDriver(DriverBox);
    }
    if (output.empty()) return;
    // The output is written over at the next run: never one of the inputs, never
    // anything but a regular file.
    const std::string before = session_.OutputFileName();
    // OutputOverwritesInputProblem takes the model and no name, so the candidate is set for the
    // length of the tests and then put back, whether it passes or not. The inputs were restored
    // above, so the comparison is with the ones now in use.
    session_.SetOutputFileName(output);
    const bool safe = output != session_.ParamFileName() && output != session_.DriverFileName() && !OutputOverwritesInputProblem(session_.sim.model) &&
                      !OutputKindProblem(output) && !QFileInfo(QString::fromStdString(output)).isDir();
    session_.SetOutputFileName(before);
    if (!safe) return;
    OutputBox->setText(QString::fromStdString(output));
    ChooseOutputFile(OutputBox);
}

void TMainForm::SaveSettings() {
    if (!settings_) return;
    QSettings& s = *settings_;
    s.setValue(QStringLiteral("folder"), QDir::currentPath());
    s.setValue(QStringLiteral("files/parameter"), QString::fromStdString(session_.ParamFileName()));
    s.setValue(QStringLiteral("files/driver"), QString::fromStdString(session_.DriverFileName()));
    s.setValue(QStringLiteral("files/output"), QString::fromStdString(session_.OutputFileName()));
    s.setValue(QStringLiteral("times/start"), session_.sim.model.StartTime);
    s.setValue(QStringLiteral("times/stop"), session_.sim.model.StopTime);
    const TRunOptions& o = session_.sim.model.RunOptions;
    // The group puts "run/" before each key up to endGroup, giving the names RestoreRunOptions
    // builds itself.
    s.beginGroup(QStringLiteral("run"));
    s.setValue(QStringLiteral("normal"), o.NormalRun);
    s.setValue(QStringLiteral("timeStep"), o.TimeStep);
    s.setValue(QStringLiteral("discreteStep"), o.DiscreteStep);
    s.setValue(QStringLiteral("errorMultiplier"), o.ErrorMult);
    s.setValue(QStringLiteral("outputStep"), o.OutputStep);
    s.setValue(QStringLiteral("outputOffset"), o.OutputOffset);
    s.setValue(QStringLiteral("outputEndOnly"), o.OutputEndOnly);
    s.setValue(QStringLiteral("appendOutput"), o.AppendOutput);
    s.setValue(QStringLiteral("repeatDrivers"), o.RepeatDrivers);
    s.setValue(QStringLiteral("repeatDriversEvery"), o.RepeatDriversEvery);
    s.setValue(QStringLiteral("resetStates"), o.ResetStates);
    s.setValue(QStringLiteral("resetStatesEvery"), o.ResetStatesEvery);
    s.setValue(QStringLiteral("holdStates"), o.HoldStatesConstant);
    s.setValue(QStringLiteral("steadyState"), o.RunToSteadyState);
    s.setValue(QStringLiteral("steadyStateCriterion"), o.SSCriteria);
    s.setValue(QStringLiteral("steadyStateCheckTime"), o.SSCheckTime);
    // A session field rather than a run option, but stored inside the group because
    // RestoreSettings reads it as "run/everyRunFromFileStates".
    s.setValue(QStringLiteral("everyRunFromFileStates"), session_.EveryRunFromFileStates);
    s.endGroup();
    s.setValue(QStringLiteral("window/geometry"), saveGeometry());
    // Comes last because it ends with sync(), which then writes out the values set above as well.
    StoreRecentFiles();
}

// Puts the file at the front of the list, then stores the list and rebuilds the menu, so that the
// three stay in step.
void TMainForm::RememberRecent(FileKind kind, const std::string& name) {
    if (name.empty()) return;
    // An absolute path still finds the file after the current folder changes, and makes a relative
    // and a full name of one file compare equal.
    const QString path = QFileInfo(QString::fromStdString(name)).absoluteFilePath();
    // Matches on the path alone: a file listed as an output and now chosen as a driver keeps just
    // the driver entry.
    std::erase_if(recent_, [&](const RecentFile& f) { return f.path == path; });
    recent_.insert(recent_.begin(), {kind, path});
    if (recent_.size() > MaxRecentFiles) recent_.resize(MaxRecentFiles);
    StoreRecentFiles();
    ShowRecentFiles();
}

void TMainForm::StoreRecentFiles() {
    if (!settings_) return;
    QSettings& s = *settings_;
    // Old keys go first. If the list shrank from five entries to four, the fifth entry's keys
    // would otherwise stay in the store.
    s.remove(QStringLiteral("recent"));
    s.beginWriteArray(QStringLiteral("recent"), static_cast<int>(recent_.size()));
    for (int i = 0; i < static_cast<int>(recent_.size()); ++i) {
        s.setArrayIndex(i);
        s.setValue(QStringLiteral("kind"), QString::fromLatin1(KindKey(static_cast<int>(recent_[i].kind))));
        s.setValue(QStringLiteral("path"), recent_[i].path);
    }
    s.endArray();
    s.sync();
}

QStringList TMainForm::RecentFiles() const {
    QStringList paths;
    for (const RecentFile& f : recent_) paths << f.path;
    return paths;
}

void TMainForm::ShowRecentFiles() {
    MIRecentFiles->clear();
    for (int i = 0; i < static_cast<int>(recent_.size()); ++i) {
        const QFileInfo file(recent_[i].path);
        // One digit can serve as a menu shortcut, so entries past the ninth would get no number.
        // With the present cap they run from 1 to 8.
        const QString number = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QString();
        QAction* item = MIRecentFiles->addAction(number + file.fileName() + QStringLiteral("   ") +
                                                 QDir::toNativeSeparators(file.path()));
        item->setObjectName(QStringLiteral("MIRecentFile%1").arg(i + 1));
        item->setToolTip(recent_[i].path);
        // The item keeps a position, not a path, so any change to recent_ must be followed by this
        // method or an item would open a different file.
        connect(item, &QAction::triggered, this, [this, i] { OpenRecentFile(i); });
    }
    MIRecentFiles->setEnabled(!recent_.empty());
}

void TMainForm::OpenRecentFile(int index) {
    if (index < 0 || index >= static_cast<int>(recent_.size())) return;
    // A copy, because RememberRecent reorders recent_ while the path is still needed.
    const RecentFile file = recent_[static_cast<std::size_t>(index)];
    // Tested before the commands below, which would create a missing file.
    if (!QFileInfo(file.path).isFile()) {
        dialogs_.Message(this, MessageKind::Warning,
                         QStringLiteral("The file %1 no longer exists; it leaves the recent files.").arg(file.path),
                         Buttons::Ok);
        recent_.erase(recent_.begin() + index);
        StoreRecentFiles();
        ShowRecentFiles();
        return;
    }
    switch (file.kind) {
        case FileKind::Parameter:
            ParamBox->setText(file.path);
            ChooseParamFile(ParamBox);
            break;
        case FileKind::Driver:
            DriverBox->setText(file.path);
            ChooseDriver(DriverBox);
            break;
        case FileKind::Output:
            // An old output is opened for viewing: the display gets the name, while the output
            // file of the next run stays as it is.
            display_->SetDataFileName(file.path.toStdString());
            display_->SetDataStale(true);
            session_.OutputAvailable = true;
            RememberRecent(FileKind::Output, file.path.toStdString());
            UpdateMainForm();
            DisplayOutput(MIChart);
            break;
    }
}

}  // namespace fex::ui
