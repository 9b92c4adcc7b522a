/*
 * Shows the session's driver file as an editable table of fixed-width columns and writes the
 * edited text back to a file the user names. Each showing rebuilds the text from the model's names
 * and units plus the rows read from the file. Choosing another file and closing both pass through
 * OfferToSave, which relies on the document's modified flag; saving goes through SaveAs, which
 * checks the numbers before asking for a name. savedThisShowing_ carries a successful save on to
 * the moment of closing, where it decides between accept and reject.
 */
#include "ui/driver_editor.h"
#include "ui/driver_file_check.h"

#include <QFileInfo>
#include <QFont>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QShowEvent>
#include <QStringList>
#include <QVBoxLayout>
#include <optional>
#include <string>

#include "desktop/desktop_session.h"
#include "fileio/atomic_file.h"
#include "fileio/driver_file.h"
#include "fileio/number_format.h"
#include "fileio/number_parse.h"
#include "model/stypes.h"
#include "ui/user_dialogs.h"
#include "ui/error_report.h"

namespace fex::ui {

namespace {

const char* const kLoseChanges =
    "The changes you made to the drivers are about to be lost. Do you want to save the driver file before "
    "proceeding?";

std::string Field(std::string_view text) { return fex::TextLeft26(text); }

std::string NumberField(double value) { return Field(fex::FormatGeneral(value, 15)); }

// The saved form: every line of the text followed by CR LF; a final line break adds no
// empty line.
std::string FileTextOf(const QString& text) {
    // "a\nb\n" splits into "a", "b" and an empty piece; dropping that piece gives "a\r\nb\r\n".
    // Just one empty piece is dropped, so further blank lines at the end are kept, and an empty
    // text gives an empty file.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    std::string out;
    for (const QString& line : lines) {
        out += line.toStdString();
        out += "\r\n";
    }
    return out;
}

// The first entry of the data rows (below the two header lines) that the driver reader
// would refuse as a number, with where it stands; none when every entry is a number.
std::optional<QString> NotANumberInText(const QString& text) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Index 2 is the third line, just below names and units, so the message adds 1 to give the
    // line number as the user counts it. Blank lines have no entries and pass.
    for (int l = 2; l < lines.size(); ++l) {
        const QStringList entries = lines[l].split(QRegularExpression(QStringLiteral("[ \t\r]+")), Qt::SkipEmptyParts);
        for (const QString& entry : entries) {
            double value = 0;
            if (fex::ParseNumber(entry.toStdString(), value)) continue;
            return QStringLiteral("\"%1\" in line %2 of the drivers is not a number. The driver file was not saved.")
                .arg(entry)
                .arg(l + 1);
        }
    }
    return std::nullopt;
}

}  // namespace

TFmNote::TFmNote(DesktopSession& session, UserDialogs& dialogs, QWidget* parent) : QDialog(parent), session_(session), dialogs_(dialogs) {
    setObjectName(QStringLiteral("FmNote"));
    resize(820, 480);
    auto* layout = new QVBoxLayout(this);

    MoDrivers = new QPlainTextEdit(this);
    MoDrivers->setObjectName(QStringLiteral("MoDrivers"));
    QFont fixed;
    fixed.setFamilies({QStringLiteral("Courier New"), QStringLiteral("Liberation Mono")});
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    MoDrivers->setFont(fixed);
    MoDrivers->setLineWrapMode(QPlainTextEdit::NoWrap);
    MoDrivers->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MoDrivers->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(MoDrivers, 1);

    auto* buttons = new QHBoxLayout();
    const auto makeButton = [this, buttons](const char* name, const char* caption) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromUtf8(name));
        // Without this, pressing Enter in the dialog could trigger one of the buttons.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    BtnChooseFile = makeButton("BtnChooseFile", "C&hoose Driver File");
    BtnSaveFile = makeButton("BtnSaveFile", "&Save File");
    BtnClose = makeButton("BtnClose", "&Close");
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(BtnChooseFile, &QPushButton::clicked, this, [this] { BtnChooseFileClick(); });
    connect(BtnSaveFile, &QPushButton::clicked, this, [this] { BtnSaveFileClick(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });
}

TFmNote::~TFmNote() = default;

void TFmNote::SetChooseDriverCommand(std::function<void()> command) { chooseDriver_ = std::move(command); }

void TFmNote::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Rebuilding the text then would throw away the user's edits.
    if (!event->spontaneous()) {
        savedThisShowing_ = false;
        BuildText();
    }
}

void TFmNote::BuildText() {
    MoDrivers->clear();
    setWindowTitle(session_.DriverFileName().empty()
                       ? QStringLiteral("Driver Variables - No driver file selected")
                       : QStringLiteral("Driver Variables - ") + QString::fromStdString(session_.DriverFileName()));

    const int count = session_.sim.model.ModelDef.NumDrivers;
    std::string names = Field("Time");
    std::string units = Field(session_.sim.model.ModelDef.TimeUnit);
    // Drivers are numbered from 1; time is not among them and gets the first column by itself.
    for (int i = 1; i <= count; ++i) {
        names += Field(session_.sim.model.DriverVars[i].Name);
        units += Field(session_.sim.model.DriverVars[i].Units);
    }
    QStringList lines{QString::fromStdString(names), QString::fromStdString(units)};

    if (!session_.DriverFileName().empty()) {
        // Rows are gathered in lines as they are read, so after an error in the fifth data row the
        // four before it are still shown. Each row read also leaves its values in the session's
        // DriverVars.
        const bool read = CatchingErrors([&] {
            fex::OpenDriverFile(session_.sim.driver, session_.sim.model.ModelDef, session_.DriverFileName(), count,
                                session_.sim.model.DriverVars, false);
            double time = 0.0;
            while (fex::ReadDriverRow(session_.sim.driver, time, count, session_.sim.model.DriverVars)) {
                std::string row = NumberField(time);
                for (int i = 1; i <= count; ++i) row += NumberField(session_.sim.model.DriverVars[i].Value);
                lines.append(QString::fromStdString(row));
            }
            fex::CloseDriverFile(session_.sim.driver);
        }, [&](const std::string& message) {
            // An exception skips the close at the end of the reading block, so the reader is
            // closed here before any message appears.
            fex::CloseDriverFile(session_.sim.driver);
            MoDrivers->setPlainText(lines.join(QLatin1Char('\n')));
            MoDrivers->document()->setModified(false);
            // A file whose very first row is no row of numbers (a parameter file, a binary
            // file) was never a driver file: that, not its first bad entry, is the news.
            if (lines.size() == 2 && QFileInfo(QString::fromStdString(session_.DriverFileName())).isFile()) {
                // Two lines mean that names and units are all there is, so reading failed before
                // one data row was complete. A missing file also leaves two lines, but fails the
                // isFile test and keeps the reader's own message.
                ShowErrorMessage(dialogs_, this, NotADriverFileMessage(session_.DriverFileName()));
            } else {
                ShowErrorMessage(dialogs_, this, message);
            }
        });
        // The handler has already put the partial table in the editor and told the user.
        if (!read) return;
    }
    MoDrivers->setPlainText(lines.join(QLatin1Char('\n')));
    // Text loaded from the file must not count as a change, or OfferToSave would ask about it.
    MoDrivers->document()->setModified(false);
}

bool TFmNote::SaveAs() {
    // The check comes before the file dialog, so a bad entry leaves the session's file name and
    // the file on disk as they were.
    if (const auto problem = NotANumberInText(MoDrivers->toPlainText())) {
        dialogs_.Message(this, MessageKind::Error, *problem, Buttons::Ok);
        return false;
    }
    FileDialogRequest request;
    request.title = QStringLiteral("Save Driver File as");
    request.filter = QStringLiteral("Driver Files (*.drr)|*.drr|All Files (*.*)|*.*");
    request.defaultExtension = QStringLiteral("drr");
    request.initialFile = QString::fromStdString(session_.DriverFileName());
    const std::optional<QString> name = dialogs_.SaveFile(this, request);
    if (!name) return false;

    session_.SetDriverFileName(name->toStdString());
    const bool written = ReportingErrors(
        dialogs_, this, [&] { fex::WriteTextFileAtomically(session_.DriverFileName(), FileTextOf(MoDrivers->toPlainText())); });
    if (!written) return false;
    // These flags change only after a successful write; after a failed one the text still counts
    // as modified and the question comes up again.
    session_.NewDriverFile = false;
    MoDrivers->document()->setModified(false);
    savedThisShowing_ = true;
    return true;
}

bool TFmNote::OfferToSave() {
    if (!MoDrivers->document()->isModified()) return true;
    const Answer answer =
        dialogs_.Message(this, MessageKind::Warning, QString::fromUtf8(kLoseChanges), Buttons::YesNo);
    // Declining to save also returns true: the caller goes on and the edits are given up.
    if (answer != Answer::Yes) return true;
    return SaveAs();
}

void TFmNote::BtnChooseFileClick() {
    if (!OfferToSave()) return;
    if (chooseDriver_) chooseDriver_();
    // Runs even if the command left the file name alone, so edits the user declined to save are
    // replaced by the file's contents.
    BuildText();
}

void TFmNote::BtnSaveFileClick() {
    // When the save is cancelled or fails, the dialog stays open with the text intact.
    if (SaveAs()) accept();
}

void TFmNote::BtnCloseClick() {
    if (!OfferToSave()) return;
    // This can be a save made just now or an earlier one, made when the user chose another file
    // and the dialog stayed open.
    if (savedThisShowing_) {
        accept();
    } else {
        // The base version is named explicitly because this class's reject calls this method, and
        // a plain call would recurse without end.
        QDialog::reject();
    }
}

// Escape and the window's close button arrive here, so they ask about unsaved changes just as the
// Close button does.
void TFmNote::reject() { BtnCloseClick(); }

}  // namespace fex::ui
