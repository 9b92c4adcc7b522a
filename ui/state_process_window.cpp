/*
 * Shows the model's states for editing or its processes for reading, in one dialog and one grid
 * that each Show method sets up again. The two kinds of state edit travel differently: a typed
 * value waits in the grid model until OK, while a tick goes into StateVars at once. Each Show
 * method therefore copies StateVars first, and Cancel, Esc and closing the window put that copy
 * back. OK checks all values, writes them, clears the grid and marks the session as changed.
 */
#include "ui/state_process_window.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>
#include <QWindow>

#include "desktop/desktop_session.h"
#include "fileio/number_parse.h"
#include "fileio/number_format.h"
#include "ui/colour_tabs/hue_page_grid.h"
#include "ui/error_report.h"
#include "ui/state_check_delegate.h"
#include "ui/state_process_table_model.h"
#include "ui/user_dialogs.h"

namespace fex::ui {

namespace {

constexpr int kDefaultColumnWidth = 150;
constexpr int kDefaultRowHeight = 25;
constexpr int kColumnMargin = 3;

}  // namespace

// Builds the widgets and leaves a blank row for each state; ShowStates or ShowProcess fills the
// grid later.
TDataForm::TDataForm(DesktopSession& session, UserDialogs& dialogs, QWidget* parent) : QDialog(parent), session_(session), dialogs_(dialogs) {
    setObjectName(QStringLiteral("DataForm"));
    QFont windowFont = font();
    windowFont.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
    setFont(windowFont);
    resize(760, 560);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    PnlTop = new QWidget(this);
    PnlTop->setObjectName(QStringLiteral("PnlTop"));
    auto* buttons = new QHBoxLayout(PnlTop);
    BtnOK = new QPushButton(QStringLiteral("&OK"), PnlTop);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    BtnCancel = new QPushButton(QStringLiteral("&Cancel"), PnlTop);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    // Otherwise Cancel would become the default button when focused and take the Enter key from
    // OK.
    BtnCancel->setAutoDefault(false);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    buttons->addStretch(1);
    layout->addWidget(PnlTop);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    layout->addWidget(ScrollBox1, 1);

    model_ = new DataGridModel(this);
    // Made without a parent, because the scroll area takes ownership in setWidget below.
    AdvStringGrid1 = new QTableView();
    AdvStringGrid1->setObjectName(QStringLiteral("AdvStringGrid1"));
    AdvStringGrid1->setModel(model_);
    KeepCurrentOnSelectableCells(AdvStringGrid1);
    // The view does not own a column's delegate, so each one gets the view as its parent to be
    // deleted with it.
    AdvStringGrid1->setItemDelegateForColumn(DataGridModel::HoldColumn, new CentredCheckDelegate(AdvStringGrid1));
    AdvStringGrid1->setItemDelegateForColumn(DataGridModel::ResetColumn, new CentredCheckDelegate(AdvStringGrid1));
    AdvStringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvStringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    AdvStringGrid1->verticalHeader()->hide();
    AdvStringGrid1->verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
    AdvStringGrid1->horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
    AdvStringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    AdvStringGrid1->horizontalHeader()->setHighlightSections(false);
    QFont headerFont = AdvStringGrid1->horizontalHeader()->font();
    headerFont.setBold(true);
    AdvStringGrid1->horizontalHeader()->setFont(headerFont);
    AdvStringGrid1->setStyleSheet(QStringLiteral("QTableView { gridline-color: silver; }"));
    ScrollBox1->setWidget(AdvStringGrid1);

    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    connect(model_, &DataGridModel::CheckBoxClicked, this,
            [this](int row, int column, bool checked) { AdvStringGrid1CheckBoxClick(row, column, checked); });

    model_->Clear(session_.sim.model.ModelDef.NumStates);
}

TDataForm::~TDataForm() = default;

int TDataForm::ShowStates() {
    // Must come before any tick, since ticks change StateVars directly and this copy is what
    // Cancel restores.
    savedStates_ = session_.sim.model.StateVars;
    setWindowTitle(QStringLiteral("State Variables"));
    view_ = View::States;
    // An earlier ShowProcess may have hidden these columns and switched editing off, so both are
    // set again here.
    AdvStringGrid1->showColumn(DataGridModel::HoldColumn);
    AdvStringGrid1->showColumn(DataGridModel::ResetColumn);

    model_->TakeStates(session_.sim.model.StateVars, session_.sim.model.ModelDef.NumStates);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    model_->SetHeadings({QStringLiteral("HoldConstant?"), QStringLiteral("Reset?"), QStringLiteral("State Symbol"),
                         QStringLiteral("State Variable Name"), QStringLiteral("State Variable Value"),
                         QStringLiteral("State Variable Units")});
    // Widths come from the cells and headings, so this follows both, as well as the showing or
    // hiding of columns.
    FitColumns();
    AdvStringGrid1->setCurrentIndex(model_->index(0, DataGridModel::ValueColumn));

    BtnOK->show();
    BtnOK->setEnabled(true);
    BtnCancel->setText(QStringLiteral("&Cancel"));
    AdvStringGrid1->setFocus();
    return exec();
}

void TDataForm::ShowProcess() {
    // BtnCancelClick restores the copy in this view too; without a new one it would bring back the
    // states of an earlier call.
    savedStates_ = session_.sim.model.StateVars;
    setWindowTitle(QStringLiteral("Process Variables"));
    view_ = View::Processes;
    AdvStringGrid1->hideColumn(DataGridModel::HoldColumn);
    AdvStringGrid1->hideColumn(DataGridModel::ResetColumn);

    model_->TakeProcesses(session_.sim.model.ProcessVars, session_.sim.model.ModelDef.NumProcesses);
    AdvStringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_->SetHeadings({QString(), QString(), QStringLiteral("Process Symbol"), QStringLiteral("Process Name"),
                         QStringLiteral("Process Value"), QStringLiteral("Process Units")});
    FitColumns();
    AdvStringGrid1->setCurrentIndex(QModelIndex());

    BtnOK->hide();
    BtnOK->setEnabled(false);
    BtnCancel->setText(QStringLiteral("&Close"));

    // Shown from a modal editor, the list must not be blocked by that editor.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != this) {
        // windowHandle() is null until the widget has a native window, and the transient parent
        // has to be set before show().
        setAttribute(Qt::WA_NativeWindow);
        if (QWindow* own = windowHandle(); own && modal->windowHandle()) own->setTransientParent(modal->windowHandle());
    }
    show();
    raise();
    activateWindow();
}

void TDataForm::UpdateProcess() { model_->RetakeProcessValues(session_.sim.model.ProcessVars); }

// Works in three steps: commit the open editor, test every value, then write. Nothing is written
// unless all rows pass, so a bad number in row 3 leaves rows 1 and 2 untaken as well.
bool TDataForm::SaveStates() {
    // Enter or a shortcut can press OK while a cell is still being edited; its text is then in the
    // editor and not yet in the model.
    if (QWidget* editor = AdvStringGrid1->indexWidget(AdvStringGrid1->currentIndex())) {
        AdvStringGrid1->itemDelegateForIndex(AdvStringGrid1->currentIndex())
            ->setModelData(editor, model_, AdvStringGrid1->currentIndex());
    }
    for (int row = 0; row < model_->rowCount(); ++row) {
        if (!ReportingErrors(dialogs_, this, [&] { model_->Value(row); })) {
            FocusValueCell(row);
            return false;
        }
    }
    model_->GiveBackStates(session_.sim.model.StateVars);
    return true;
}

void TDataForm::ClearGrid() { model_->Clear(2); }

// Opens the editor on the rejected cell, so the user can correct it right away.
void TDataForm::FocusValueCell(int row) {
    const QModelIndex cell = model_->index(row, DataGridModel::ValueColumn);
    AdvStringGrid1->setFocus(Qt::OtherFocusReason);
    AdvStringGrid1->setCurrentIndex(cell);
    AdvStringGrid1->scrollTo(cell);
    AdvStringGrid1->edit(cell);
}

// Adds a small margin to each fitted width, so 120 pixels become 123. A hidden column reports
// width 0 and is left out.
void TDataForm::FitColumns() {
    AdvStringGrid1->resizeColumnsToContents();
    for (int column = 0; column < DataGridModel::ColumnCount; ++column) {
        if (!AdvStringGrid1->isColumnHidden(column))
            AdvStringGrid1->setColumnWidth(column, AdvStringGrid1->columnWidth(column) + kColumnMargin);
    }
    // The heading gets the height of the first row, or the default height when the grid is empty.
    const int rowHeight = model_->rowCount() > 0 ? AdvStringGrid1->rowHeight(0) : kDefaultRowHeight;
    AdvStringGrid1->horizontalHeader()->setFixedHeight(rowHeight);
}

// Row 0 is state 1. The range test keeps a row without a state from writing outside the states in
// use.
void TDataForm::AdvStringGrid1CheckBoxClick(int row, int column, bool checked) {
    const int state = row + 1;
    if (view_ != View::States || state < 1 || state > session_.sim.model.ModelDef.NumStates) return;
    if (column == DataGridModel::HoldColumn) session_.sim.model.StateVars[state].HoldConstant = checked;
    if (column == DataGridModel::ResetColumn) session_.sim.model.StateVars[state].Reset = checked;
}

void TDataForm::BtnOKClick() {
    if (view_ != View::States) return;
    if (!SaveStates()) return;
    // Clearing drops the typed texts, so it has to follow SaveStates.
    ClearGrid();
    // Reached only after the values were taken; a rejected entry leaves both session flags as they
    // were.
    session_.ParamsChanged = true;
    session_.OutputAvailable = false;
    accept();
}

void TDataForm::BtnCancelClick() {
    session_.sim.model.StateVars = savedStates_;
    ClearGrid();
    // Calls the base class by name: this class's reject() leads back here and would recurse
    // without end.
    QDialog::reject();
}

// Qt sends Esc and the window's close button here, so they restore the states just as the button
// does.
void TDataForm::reject() { BtnCancelClick(); }

}  // namespace fex::ui
