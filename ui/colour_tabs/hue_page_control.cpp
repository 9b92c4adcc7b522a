/*
 * Keeps an ordered set of coloured tab pages, each with a header panel and a parameter grid, and
 * shows one of them under a tab bar. Sheets join and leave through SetPageControl, which calls the
 * control's InsertPage and RemovePage. The control holds the order in pages_, while the stacked
 * widget does the showing. Changes to captions, visibility, order or tab width end in TabsChanged,
 * which places bar and stack again because the number of tab rows may differ; colour changes only
 * repaint the bar.
 */
#include "ui/colour_tabs/hue_page_control.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <cmath>

#include "ui/colour_tabs/hue_page_grid.h"
#include "ui/colour_tabs/hue_tab_bar.h"
#include "ui/parameter_table_model.h"

namespace fex::ui {

namespace {

constexpr int kHeaderHeight = 41;
constexpr int kLabelTop = 14;

int ScaledByFont(const QFont& font, double factor) {
    // A font sized in pixels has a point size of -1, hence the fallback. At 9 points a factor of
    // 17.5 gives 157.5, rounded to 158.
    const double size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize();
    return static_cast<int>(std::lround(factor * size));
}

QLabel* MakeHeaderLabel(QWidget* panel, int left, int width) {
    auto* label = new QLabel(panel);
    label->setGeometry(left, kLabelTop, width, label->sizeHint().height());
    return label;
}

}  // namespace

THueTabSheet::THueTabSheet(QWidget* parent)
    : QWidget(parent), tabColor_(QApplication::palette().color(QPalette::Button)), tabFontColor_(Qt::black) {
    hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setFixedHeight(kHeaderHeight);
    headerPanel_ = panel;
    leftLabel_ = MakeHeaderLabel(panel, 80, 100);
    middleLabel_ = MakeHeaderLabel(panel, 182, 126);
    rightLabel_ = MakeHeaderLabel(panel, 310, 400);
    layout->addWidget(panel);

    gridModel_ = new ParameterTableModel(this);
    grid_ = new THueSheetGrid(this);
    grid_->setModel(gridModel_);
    KeepCurrentOnSelectableCells(grid_);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setDefaultSectionSize(ScaledByFont(grid_->font(), 17.5));
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->horizontalHeader()->setHighlightSections(false);
    layout->addWidget(grid_, 1);
}

THueTabSheet::~THueTabSheet() {
    // The control still lists this page and may have it active, so it has to let go before the
    // widget is destroyed.
    if (pageControl_) pageControl_->RemovePage(this);
}

void THueTabSheet::SetTabColor(const QColor& color) {
    tabColor_ = color;
    if (pageControl_) pageControl_->TabBar()->update();
}

void THueTabSheet::SetTabFontColor(const QColor& color) {
    tabFontColor_ = color;
    if (pageControl_) pageControl_->TabBar()->update();
}

void THueTabSheet::SetTabVisible(bool visible) {
    if (tabVisible_ == visible) return;
    tabVisible_ = visible;
    if (pageControl_) pageControl_->TabsChanged();
}

void THueTabSheet::SetCaption(const QString& caption) {
    caption_ = caption;
    if (pageControl_) pageControl_->TabsChanged();
}

// Position among all pages, hidden tabs included, so it can differ from the page's place in
// TabPages; -1 without a control.
int THueTabSheet::PageIndex() const { return pageControl_ ? static_cast<int>(pageControl_->pages_.indexOf(const_cast<THueTabSheet*>(this))) : -1; }

void THueTabSheet::SetPageIndex(int index) {
    if (!pageControl_) return;
    const int last = pageControl_->PageCount() - 1;
    if (index < 0 || index > last) {
        throw EListError(QStringLiteral("%1 is an invalid PageIndex value.  PageIndex must be between 0 and %2")
                             .arg(index)
                             .arg(last)
                             .toStdString());
    }
    pageControl_->MovePage(this, index);
}

void THueTabSheet::SetPageControl(THuePageControl* control) {
    if (control == pageControl_) return;
    if (pageControl_) pageControl_->RemovePage(this);
    // Set before InsertPage, which may call SetActivePage, and that ignores a page whose
    // pageControl_ is not the control itself.
    pageControl_ = control;
    if (pageControl_) pageControl_->InsertPage(this);
}

THuePageControl::THuePageControl(QWidget* parent) : QWidget(parent) {
    tabBar_ = new THueTabBar(this);
    stack_ = new QStackedWidget(this);

    const auto addShortcut = [this](QKeySequence keys, bool forward) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, forward] { SelectNextPage(forward); });
    };
    addShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), true);
    // Shift+Tab usually arrives as Key_Backtab, but not everywhere, so both forms are bound.
    addShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), false);
    addShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), false);
}

THuePageControl::~THuePageControl() {
    // The pages are children of the stack and die after this body, in the base destructor. With
    // pageControl_ cleared, their destructors do not call RemovePage on a control already half
    // gone.
    for (THueTabSheet* page : pages_) page->pageControl_ = nullptr;
    pages_.clear();
    activePage_ = nullptr;
}

THueTabSheet* THuePageControl::Page(int index) const {
    return index >= 0 && index < pages_.size() ? pages_[index] : nullptr;
}

int THuePageControl::ActivePageIndex() const {
    return activePage_ ? static_cast<int>(pages_.indexOf(activePage_)) : -1;
}

void THuePageControl::SetActivePage(THueTabSheet* page) {
    if (page == activePage_) return;
    if (page && page->pageControl_ != this) return;
    THueTabSheet* old = activePage_;
    QWidget* focus = QApplication::focusWidget();
    // Asked before the switch, since hiding the old page takes the focus away from its widgets.
    // The new grid gets the focus only if the old page had it, so changing pages from elsewhere
    // does not steal it.
    const bool focusInOld = old && focus && old->isAncestorOf(focus);
    activePage_ = page;
    if (page) {
        stack_->setCurrentWidget(page);
        if (focusInOld) page->Grid()->setFocus(Qt::TabFocusReason);
    }
    tabBar_->update();
    emit ActivePageChanged(page);
}

void THuePageControl::SetMultiLine(bool multiLine) {
    multiLine_ = multiLine;
    TabsChanged();
}

void THuePageControl::SetTabWidth(int width) {
    tabWidth_ = qMax(0, width);
    TabsChanged();
}

QList<THueTabSheet*> THuePageControl::TabPages() const {
    QList<THueTabSheet*> visible;
    for (THueTabSheet* page : pages_) {
        if (page->TabVisible()) visible.append(page);
    }
    return visible;
}

QRect THuePageControl::TabRect(int tab) const { return tabBar_->TabRect(tab); }

QWidget* THuePageControl::TabBar() const { return tabBar_; }

void THuePageControl::SelectNextPage(bool forward) {
    const QList<THueTabSheet*> tabs = TabPages();
    if (tabs.isEmpty()) return;
    const int current = static_cast<int>(tabs.indexOf(activePage_));
    const int count = static_cast<int>(tabs.size());
    int next;
    // The active page is not among the tabs when its own tab is hidden or nothing is active; the
    // step then starts from the end the direction implies.
    if (current < 0) {
        next = forward ? 0 : count - 1;
    } else {
        // Adding count - 1 steps back without a negative remainder: from tab 0 of 4, (0 + 3) % 4
        // is 3.
        next = (current + (forward ? 1 : count - 1)) % count;
    }
    SetActivePage(tabs[next]);
}

// The rows of tabs depend on the width, so the control places its two parts itself
// rather than letting a layout turn the tallest arrangement into a minimum height.
void THuePageControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceParts();
}

void THuePageControl::PlaceParts() {
    const int tabs = tabBar_->heightForWidth(width());
    tabBar_->setGeometry(0, 0, width(), tabs);
    // In a control lower than its tab rows the stack gets height 0, not a negative one.
    stack_->setGeometry(0, tabs, width(), qMax(0, height() - tabs));
    tabBar_->Relayout();
}

QSize THuePageControl::sizeHint() const { return QSize(600, 400); }

void THuePageControl::InsertPage(THueTabSheet* page) {
    pages_.append(page);
    stack_->addWidget(page);
    if (!activePage_ && page->TabVisible()) SetActivePage(page);
    TabsChanged();
}

void THuePageControl::RemovePage(THueTabSheet* page) {
    const int index = static_cast<int>(pages_.indexOf(page));
    if (index < 0) return;
    pages_.removeAt(index);
    stack_->removeWidget(page);
    if (activePage_ == page) {
        // Cleared first, so SetActivePage does not treat the departing page as the old one. The
        // search starts at the page that moved into the gap and wraps: removing C from A B C D
        // tries D, then A, then B.
        activePage_ = nullptr;
        THueTabSheet* next = nullptr;
        for (int i = 0; i < pages_.size() && !next; ++i) {
            THueTabSheet* candidate = pages_[(index + i) % pages_.size()];
            if (candidate->TabVisible()) next = candidate;
        }
        SetActivePage(next);
    }
    TabsChanged();
}

void THuePageControl::MovePage(THueTabSheet* page, int index) {
    const int from = static_cast<int>(pages_.indexOf(page));
    if (from < 0 || from == index) return;
    // Only the order in pages_ changes; the stack finds pages by widget, not by position.
    // SetPageIndex has checked that index is in range, which move requires.
    pages_.move(from, index);
    TabsChanged();
}

void THuePageControl::TabsChanged() { PlaceParts(); }

}  // namespace fex::ui
