/*
 * Shows parameter values for editing on one page per process and applies them to the model. The
 * constructor builds the pages once; each showing runs FormShow, which recalculates the processes
 * where it can and refills the grids from ParamVars. Edits then live in the grid models until
 * updateparams has checked every page and written them back. OK does that and closes; the two
 * update buttons do it and run FormShow again, so the pages show the new process values. Cancel
 * restores nothing: values applied by an earlier update stay in the model.
 */
#include "ui/parameter_editor.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "desktop/desktop_session.h"
#include "engine/calculate_processes.h"
#include "equations/model_definitions.h"
#include "fileio/number_format.h"
#include "fileio/number_parse.h"
#include "model/stypes.h"
#include "ui/colour_tabs/hue_page_control.h"
#include "ui/colour_tabs/hue_page_grid.h"
#include "ui/error_report.h"
#include "ui/parameter_table_model.h"
#include "ui/state_process_window.h"
#include "ui/user_dialogs.h"

namespace fex::ui {

namespace {

constexpr int kValueColumn = ParameterTableModel::ValueColumn;

struct TabColours {
    QColor tab;
    QColor text;
};

// Group numbers outside 0 to 3 get the grey tab with black text.
TabColours ColoursOfGroup(int group) {
    switch (group) {
        case 0: return {QColor(0, 128, 0), Qt::white};
        case 1: return {QColor(0, 128, 128), Qt::white};
        case 2: return {QColor(128, 0, 0), Qt::white};
        case 3: return {QColor(0, 0, 128), Qt::white};
        default: return {QColor(192, 192, 192), Qt::black};
    }
}

QString Text(const std::string& s) { return QString::fromStdString(s); }
QString General(double value, int digits) { return QString::fromStdString(fex::FormatGeneral(value, digits)); }

}  // namespace

TFmParameter::TFmParameter(DesktopSession& session, UserDialogs& dialogs, TDataForm& stateWindow, QWidget* parent)
    : QDialog(parent), session_(session), dialogs_(dialogs), stateWindow_(stateWindow) {
    setObjectName(QStringLiteral("FmParameter"));
    setWindowTitle(QStringLiteral("Parameters"));
    QFont windowFont = font();
    windowFont.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    setFont(windowFont);
    resize(900, 560);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    pageControl_ = new THuePageControl(this);
    pageControl_->setObjectName(QStringLiteral("PageControl"));
    pageControl_->SetMultiLine(true);
    // pointSizeF() is not positive for a font sized in pixels, so the pixel size stands in. A 9
    // point font gives 17.5 * 9 = 157.5, rounded to a tab width of 158.
    const double fontSize = windowFont.pointSizeF() > 0 ? windowFont.pointSizeF() : windowFont.pixelSize();
    pageControl_->SetTabWidth(static_cast<int>(std::lround(17.5 * fontSize)));
    layout->addWidget(pageControl_, 1);

    PlBottom = new QWidget(this);
    PlBottom->setObjectName(QStringLiteral("PlBottom"));
    auto* buttons = new QHBoxLayout(PlBottom);
    const auto makeButton = [this, buttons](const char* name, const char* caption) {
        auto* button = new QPushButton(QString::fromUtf8(caption), PlBottom);
        button->setObjectName(QString::fromUtf8(name));
        // An auto-default button takes over Enter while it has the focus; with this off, Enter
        // goes to OK, the default button.
        button->setAutoDefault(false);
        buttons->addWidget(button);
        return button;
    };
    BtnUpdateProc = makeButton("BtnUpdateProc", "&Update processes");
    BtnShowAllProcess = makeButton("BtnShowAllProcess", "&Show all processes");
    buttons->addStretch(1);
    BtnOK = makeButton("BtnOK", "&OK");
    BtnOK->setDefault(true);
    BtnClose = makeButton("BtnClose", "&Cancel");
    layout->addWidget(PlBottom);

    connect(BtnUpdateProc, &QPushButton::clicked, this, [this] { BtnUpdateProcClick(); });
    connect(BtnShowAllProcess, &QPushButton::clicked, this, [this] { BtnShowAllProcessClick(); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { BtnCloseClick(); });

    // One page per process that owns parameters, in process order.
    for (int p = session_.sim.model.ModelDef.NumStates + 1; p <= session_.sim.model.ModelDef.NumProcesses; ++p) {
        // Process entries follow the state entries in ProcessVars, and NumProcesses is the last
        // index, not a count of processes. With 3 states and NumProcesses 8 the loop visits
        // entries 4 to 8.
        const Tprocessvariable& process = session_.sim.model.ProcessVars[p];
        if (process.ParCount == 0) continue;
        auto* sheet = new THueTabSheet();
        // Numbered from the first process after the states: entry 5 with 3 states is Ts2. A
        // process without parameters leaves a gap in the numbers.
        sheet->setObjectName(QStringLiteral("Ts%1").arg(p - session_.sim.model.ModelDef.NumStates));
        sheet->SetPageControl(pageControl_);
        sheet->SetCaption(Text(process.Name));
        const TabColours colours = ColoursOfGroup(process.DisplayGroup);
        sheet->SetTabColor(colours.tab);
        sheet->SetTabFontColor(colours.text);
        sheet->LeftLabel()->setText(Text(process.Symbol));
        sheet->RightLabel()->setText(Text(process.Units));

        ParameterTableModel* grid = sheet->GridModel();
        // ParamOffset is the index just before the process's first parameter, hence the + 1:
        // offset 4 with 3 parameters takes entries 5, 6 and 7.
        grid->Take(session_.sim.model.ParamVars, ParamOffset(session_.sim.model, p) + 1, process.ParCount);
        sheet->Grid()->SetAlwaysShowEditor(true);
        sheet->Grid()->setCurrentIndex(grid->index(0, kValueColumn));
        // Kept in step with the pages: element k is the process entry of page k. Skipped processes
        // add neither.
        pageProcesses_.append(p);
    }
}

TFmParameter::~TFmParameter() = default;

int TFmParameter::PageCount() const { return pageControl_->PageCount(); }

THueTabSheet* TFmParameter::Page(int k) const { return pageControl_->Page(k); }

// Returns 0 for a page that does not exist; no page has that entry, since they start above
// NumStates.
int TFmParameter::PageProcess(int k) const {
    return k >= 0 && k < pageProcesses_.size() ? pageProcesses_[k] : 0;
}

void TFmParameter::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. Running FormShow then would overwrite edits not yet applied.
    if (!event->spontaneous()) FormShow(this);
}

void TFmParameter::CalculateProcesses() { fex::CalculateProcesses(session_.sim); }

// `sender` tells a new showing from the refresh after an update. Only a new showing withdraws the
// confirmation and puts the Cancel caption back.
void TFmParameter::FormShow(QObject* sender) {
    if (sender != BtnUpdateProc) {
        confirmed_ = false;
        BtnClose->setText(QStringLiteral("&Cancel"));
    }
    setWindowTitle(QStringLiteral("Parameters - File: ") + Text(session_.ParamFileName()));

    // Without a driver file the user is warned and nothing is calculated. With a new parameter or
    // driver file the calculation is skipped without a message. The pages are filled in either
    // case.
    if (session_.DriverFileName().empty()) {
        dialogs_.Message(this, MessageKind::Warning,
                         QStringLiteral("No Driver File. Process values will not be calculated."), Buttons::Ok);
    } else if (!session_.NewParamFile && !session_.NewDriverFile) {
        // A failed calculation ends in a warning without the error's own text, and the pages are
        // still filled below.
        CatchingErrors([this] { CalculateProcesses(); }, [this](const std::string&) {
            dialogs_.Message(this, MessageKind::Warning,
                             QStringLiteral("Invalid Parameter. Process values will not be calculated."), Buttons::Ok);
        });
    }

    for (int k = 0; k < PageCount(); ++k) {
        const int p = pageProcesses_[k];
        THueTabSheet* sheet = Page(k);
        sheet->MiddleLabel()->setText(General(session_.sim.model.ProcessVars[p].Value, 5));
        // Overwrites the working copy, so edits left by a cancelled showing disappear here. The
        // rows are the ones taken before unless ParCount or the offset changed, so the cells
        // change in place.
        sheet->GridModel()->Take(session_.sim.model.ParamVars, ParamOffset(session_.sim.model, p) + 1, session_.sim.model.ProcessVars[p].ParCount);
    }
}

// Works in two passes so that it applies all pages or none: a bad number on the third page is
// found before the first page is written.
bool TFmParameter::updateparams() {
    for (int k = 0; k < PageCount(); ++k) {
        THueTabSheet* sheet = Page(k);
        // Text still in an open cell editor is not in the model yet; without this the check would
        // read the cell's previous text.
        sheet->Grid()->CommitEditor();
        for (int row = 0; row < sheet->GridModel()->rowCount(); ++row) {
            // Called only for the error it raises on text that is no number; the value itself is
            // dropped.
            const bool number = ReportingErrors(dialogs_, this, [&] { sheet->GridModel()->Value(row); });
            if (!number) {
                FocusValueCell(k, row);
                return false;
            }
        }
    }
    for (int k = 0; k < PageCount(); ++k) Page(k)->GridModel()->GiveBack(session_.sim.model.ParamVars);
    session_.ParamsChanged = true;
    return true;
}

// The page is brought to the front first, so that its grid is visible when it takes the focus.
void TFmParameter::FocusValueCell(int page, int row) {
    THueTabSheet* sheet = Page(page);
    pageControl_->SetActivePage(sheet);
    sheet->Grid()->setFocus(Qt::OtherFocusReason);
    sheet->Grid()->GoToCell(row, kValueColumn);
}

bool TFmParameter::UpdateProcesses() {
    if (!confirmed_) {
        const Answer answer =
            dialogs_.Message(this, MessageKind::Warning,
                             QStringLiteral("Previous parameter values will be lost if you proceed. Continue?"),
                             Buttons::OkCancel);
        if (answer != Answer::Ok) return false;
        // Closing does not take back applied values, so the button reads Close from here on.
        // Caption and flag are set before the values are checked: after a bad number the next try
        // does not ask again.
        BtnClose->setText(QStringLiteral("&Close"));
        confirmed_ = true;
    }
    if (!updateparams()) return false;
    // Passing the button keeps the confirmation. This must come before the state window's update,
    // since the processes are recalculated here.
    FormShow(BtnUpdateProc);
    if (stateWindow_.ShowsProcesses()) stateWindow_.UpdateProcess();
    return true;
}

void TFmParameter::BtnUpdateProcClick() { UpdateProcesses(); }

// Stays in the editor when the user declines or a value is no number.
void TFmParameter::BtnShowAllProcessClick() {
    if (!UpdateProcesses()) return;
    stateWindow_.ShowProcess();
}

void TFmParameter::HideDataForm() {
    if (stateWindow_.isVisible()) stateWindow_.hide();
}

// Applies without the confirmation and without recalculating. A bad number keeps the dialog open
// with its cell focused.
void TFmParameter::BtnOKClick() {
    if (!updateparams()) return;
    HideDataForm();
    accept();
}

void TFmParameter::BtnCloseClick() {
    HideDataForm();
    // Must name the base class: the override below calls BtnCloseClick, so a plain reject() would
    // recurse without end.
    QDialog::reject();
}

// QDialog sends Escape and the closing of the window here, so they too hide the state window.
void TFmParameter::reject() { BtnCloseClick(); }

}  // namespace fex::ui
