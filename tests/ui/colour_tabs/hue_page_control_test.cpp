/*
 * Tests the coloured tab control by drawing it and reading pixels back, and by sending mouse and
 * key events to it. The fixture puts one control in a plain window without margins; tests add
 * pages to it, then ask for tab rectangles, the active page or a picture of the tab bar. Two
 * helpers turn that picture into a caption's extent and a tab's fill colour. The rest covers
 * wrapping into rows, page order, hidden tabs, keyboard focus and who deletes the pages. Pixel
 * checks need the window shown and laid out first, which the picture helper sees to.
 */
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

#include "ui/colour_tabs/hue_page_control.h"
#include "ui/colour_tabs/hue_page_grid.h"
#include "ui/parameter_table_model.h"

namespace fex::ui {
namespace {

struct Colours {
    QColor tab;
    QColor text;
};

// The five display groups' tab colours.
const Colours kGroups[] = {
    {QColor(0, 128, 0), Qt::white},   {QColor(0, 128, 128), Qt::white}, {QColor(128, 0, 0), Qt::white},
    {QColor(0, 0, 128), Qt::white},   {QColor(192, 192, 192), Qt::black},
};

// Several passes, because handling one event can post others, such as a layout request after a
// resize.
void ProcessEvents() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

class HuePageControlTest : public ::testing::Test {
protected:
    // With no margins the control is as wide as the window, and the row counts in the wrapping
    // tests depend on that width. The window owns the control as its child, so `control_` is never
    // deleted here.
    void SetUp() override {
        window_ = std::make_unique<QWidget>();
        window_->resize(720, 400);
        auto* layout = new QVBoxLayout(window_.get());
        layout->setContentsMargins(0, 0, 0, 0);
        control_ = new THuePageControl(window_.get());
        layout->addWidget(control_);
    }

    // The sheet is created without a parent and handed over by `SetPageControl`; from then on the
    // control deletes it. Without `colours` the sheet keeps its default colours.
    THueTabSheet* AddPage(const QString& caption, const Colours* colours = nullptr) {
        auto* sheet = new THueTabSheet();
        sheet->SetPageControl(control_);
        sheet->SetCaption(caption);
        if (colours) {
            sheet->SetTabColor(colours->tab);
            sheet->SetTabFontColor(colours->text);
        }
        return sheet;
    }

    void ShowActive() {
        window_->show();
        window_->activateWindow();
        // A window system may activate a window late, so this waits, but for a bounded number of
        // rounds. If activation never comes, the caller's own assertion reports it.
        for (int i = 0; i < 50 && QApplication::activeWindow() != window_.get(); ++i) ProcessEvents();
        ProcessEvents();
    }

    QImage Tabs() {
        window_->show();
        ProcessEvents();
        // A fixed 32-bit format gives every picture the same pixel layout. The readers below index
        // it with `TabRect` coordinates, which holds while one logical pixel is one image pixel.
        return control_->TabBar()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }

    void ClickTab(int tab) {
        QWidget* bar = control_->TabBar();
        const QPointF pos = control_->TabRect(tab).center();
        const QPointF global = bar->mapToGlobal(pos);
        QMouseEvent press(QEvent::MouseButtonPress, pos, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &press);
        // On release the left button is the cause but is no longer held, hence `NoButton` for the
        // buttons still down. Both events go straight to the tab bar and are handled before
        // `sendEvent` returns.
        QMouseEvent release(QEvent::MouseButtonRelease, pos, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
    }

    void PressKey(int key, Qt::KeyboardModifiers modifiers) {
        // Keys start at the widget with the focus, as real ones do, and Qt passes those it does
        // not accept on to its parents. With no focus anywhere they go to the control.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : control_;
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QApplication::sendEvent(target, &release);
        ProcessEvents();
    }

    std::unique_ptr<QWidget> window_;
    THuePageControl* control_ = nullptr;
};

// Pixels nearer the caption colour than the fill colour, inside the tab's outline.
QRect CaptionBounds(const QImage& image, const QRect& tab, const QColor& fill, const QColor& text) {
    // Sums the differences of the three channels. For white on (0, 128, 0), a blended pixel (128,
    // 192, 128) is 317 from white and 320 from the fill, so it counts as caption.
    const auto distance = [](QRgb a, const QColor& b) {
        return std::abs(qRed(a) - b.red()) + std::abs(qGreen(a) - b.green()) + std::abs(qBlue(a) - b.blue());
    };
    // Starts as a null rectangle, and uniting it with the first matching pixel gives just that
    // pixel. An empty result thus means that no caption was found.
    QRect bounds;
    // `bottom()` and `right()` are the last row and column inside a `QRect`, so starting one in
    // and stopping before them skips the outline on all four sides.
    for (int y = tab.top() + 1; y < tab.bottom(); ++y) {
        for (int x = tab.left() + 1; x < tab.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (distance(pixel, text) < distance(pixel, fill)) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// A spot of the tab's fill away from the caption and the outline.
QColor FillOf(const QImage& image, const QRect& tab) {
    return QColor(image.pixel(tab.right() - 4, tab.bottom() - 3));
}

TEST_F(HuePageControlTest, ASheetWithoutColoursHasAButtonFaceTabWithBlackText) {
    THueTabSheet* sheet = AddPage(QStringLiteral("Plain"));
    EXPECT_EQ(QApplication::palette().color(QPalette::Button), sheet->TabColor());
    EXPECT_EQ(QColor(Qt::black), sheet->TabFontColor());
    EXPECT_TRUE(sheet->TabVisible());

    const QImage image = Tabs();
    const QRect tab = control_->TabRect(0);
    EXPECT_EQ(sheet->TabColor(), FillOf(image, tab));
    EXPECT_FALSE(CaptionBounds(image, tab, sheet->TabColor(), Qt::black).isEmpty());
}

TEST_F(HuePageControlTest, FiveGroupsGiveFiveColouredTabsWithTheCaptionFourPixelsIn) {
    control_->SetTabWidth(130);
    for (const Colours& group : kGroups) AddPage(QStringLiteral("HHHH"), &group);
    const QImage image = Tabs();
    for (int tab = 0; tab < 5; ++tab) {
        SCOPED_TRACE(tab);
        const QRect rect = control_->TabRect(tab);
        // Tabs that are not active are drawn two pixels lower than the top of their rectangle, so
        // caption distances are measured from the lowered edge.
        const QRect drawn = tab == control_->ActivePageIndex() ? rect : rect.adjusted(0, 2, 0, 0);
        EXPECT_EQ(kGroups[tab].tab, FillOf(image, rect));
        const QRect caption = CaptionBounds(image, drawn, kGroups[tab].tab, kGroups[tab].text);
        ASSERT_FALSE(caption.isEmpty());
        EXPECT_GE(caption.left() - drawn.left(), 4);
        // The capital H has a straight left stem, so its first pixel lies close to where the text
        // starts. The two pixels of slack allow for the font's own spacing, and the top edge gets
        // a little more.
        EXPECT_LE(caption.left() - drawn.left(), 6);
        EXPECT_GE(caption.top() - drawn.top(), 4);
        EXPECT_LE(caption.top() - drawn.top(), 8);
        // The dotted focus outline runs along the top edge of every tab.
        bool outlined = false;
        const QColor inverse(255 - kGroups[tab].tab.red(), 255 - kGroups[tab].tab.green(),
                             255 - kGroups[tab].tab.blue());
        // The outline is dotted in the inverse of the fill, (255, 127, 255) for (0, 128, 0). Not
        // every pixel carries it, so one match among the first four is enough.
        for (int x = drawn.left(); x < drawn.left() + 4; ++x) outlined |= QColor(image.pixel(x, drawn.top())) == inverse;
        EXPECT_TRUE(outlined);
    }
}

TEST_F(HuePageControlTest, MultiLineTabsWrapIntoRowsThatKeepTheirColours) {
    control_->SetMultiLine(true);
    control_->SetTabWidth(200);
    for (int i = 0; i < 12; ++i) AddPage(QStringLiteral("Page %1").arg(i), &kGroups[i % 5]);
    const QImage image = Tabs();
    // 720 pixels hold three tabs of 200 and their gaps: four rows.
    const int rowHeight = control_->TabRect(0).height();
    for (int i = 0; i < 12; ++i) {
        // Tab 7 is in row 7 / 3 = 2, so its top is two row heights down, and its colour is group 7
        // % 5 = 2.
        EXPECT_EQ((i / 3) * rowHeight, control_->TabRect(i).top()) << i;
        EXPECT_EQ(kGroups[i % 5].tab, FillOf(image, control_->TabRect(i))) << i;
    }

    control_->SetMultiLine(false);
    // Tabs 0 and 11 were three rows apart; sharing a top shows that a single line is back.
    EXPECT_EQ(control_->TabRect(0).top(), control_->TabRect(11).top());
}

TEST_F(HuePageControlTest, ManyRowsOfTabsDoNotStretchTheWindow) {
    control_->SetMultiLine(true);
    control_->SetTabWidth(140);
    for (int i = 0; i < 40; ++i) AddPage(QStringLiteral("Page %1").arg(i), &kGroups[i % 5]);
    window_->resize(600, 300);
    window_->show();
    ProcessEvents();
    // The height asked for must survive the layout: ten rows of tabs may not force a larger
    // minimum size on the window.
    EXPECT_EQ(QSize(600, 300), window_->size());
    // Four tabs of 140 and their gaps fit in 600 pixels: ten rows.
    EXPECT_EQ(9 * control_->TabRect(0).height(), control_->TabRect(39).top());
    // Tab 39 is in the last row, and `bottom()` is inclusive, so adding 1 gives the height of all
    // the rows. The page must begin right there, with no gap or overlap.
    EXPECT_EQ(control_->TabRect(39).bottom() + 1, control_->TabBar()->height());
    EXPECT_EQ(control_->TabBar()->height(), control_->ActivePage()->mapTo(control_, QPoint(0, 0)).y());
}

TEST_F(HuePageControlTest, ChoosingATabShowsItsPageAndHidesTheOneBefore) {
    THueTabSheet* pages[4];
    for (int i = 0; i < 4; ++i) pages[i] = AddPage(QStringLiteral("Page %1").arg(i));
    window_->show();
    ProcessEvents();
    // The first page added becomes active without being chosen.
    EXPECT_EQ(pages[0], control_->ActivePage());
    EXPECT_TRUE(pages[0]->isVisible());

    ClickTab(3);
    EXPECT_EQ(pages[3], control_->ActivePage());
    EXPECT_TRUE(pages[3]->isVisible());
    EXPECT_FALSE(pages[0]->isVisible());
}

TEST_F(HuePageControlTest, CtrlTabAndCtrlShiftTabWrapAroundAndCarryTheFocus) {
    THueTabSheet* pages[3];
    for (int i = 0; i < 3; ++i) pages[i] = AddPage(QStringLiteral("Page %1").arg(i));
    // Qt reports a focus widget only in the active window, so the window must be active before
    // focus is tested.
    ShowActive();
    ASSERT_EQ(window_.get(), QApplication::activeWindow());
    control_->SetActivePage(pages[2]);
    // Follows the page change, since the grid of a page that is not showing could not take the
    // focus yet.
    pages[2]->Grid()->setFocus();
    ProcessEvents();

    PressKey(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(pages[0], control_->ActivePage());
    EXPECT_TRUE(pages[0]->isAncestorOf(QApplication::focusWidget()));

    // Qt delivers Shift+Tab as `Key_Backtab`, so that is the key sent. From page 0 it wraps round
    // to page 2, then steps to page 1.
    PressKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages[2], control_->ActivePage());
    PressKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(pages[1], control_->ActivePage());
}

TEST_F(HuePageControlTest, PageIndexMovesPagesAndRefusesPositionsOutsideTheList) {
    THueTabSheet* a = AddPage(QStringLiteral("A"), &kGroups[0]);
    THueTabSheet* b = AddPage(QStringLiteral("B"), &kGroups[1]);
    THueTabSheet* c = AddPage(QStringLiteral("C"), &kGroups[2]);
    EXPECT_EQ(0, a->PageIndex());
    EXPECT_EQ(2, c->PageIndex());

    // Moving A from 0 to 2 shifts the others down, giving B, C, A. The colour check shows that A's
    // green moves with it to the third tab.
    a->SetPageIndex(2);
    EXPECT_EQ(b, control_->Page(0));
    EXPECT_EQ(c, control_->Page(1));
    EXPECT_EQ(a, control_->Page(2));
    EXPECT_EQ(kGroups[0].tab, FillOf(Tabs(), control_->TabRect(2)));

    struct Case {
        int index;
        const char* message;
    };
    const Case cases[] = {
        {3, "3 is an invalid PageIndex value.  PageIndex must be between 0 and 2"},
        {17, "17 is an invalid PageIndex value.  PageIndex must be between 0 and 2"},
        {-1, "-1 is an invalid PageIndex value.  PageIndex must be between 0 and 2"},
    };
    for (const Case& c2 : cases) {
        try {
            // With three pages the last allowed position is 2, so 3 is the first one refused above
            // the range and -1 the first below. B stays at position 0 after each refusal.
            b->SetPageIndex(c2.index);
            ADD_FAILURE() << "no error for " << c2.index;
        } catch (const EListError& error) {
            EXPECT_EQ(c2.message, error.Message());
        }
        EXPECT_EQ(b, control_->Page(0));
    }
}

TEST_F(HuePageControlTest, AHiddenTabTakesNoColoursFromTheTabsAfterIt) {
    AddPage(QStringLiteral("A"), &kGroups[0]);
    THueTabSheet* b = AddPage(QStringLiteral("B"), &kGroups[1]);
    AddPage(QStringLiteral("C"), &kGroups[2]);
    b->SetTabVisible(false);
    const QImage image = Tabs();
    ASSERT_EQ(2, control_->TabPages().size());
    // `TabRect` counts visible tabs and not pages: with B hidden, tab 1 is C and must have C's
    // colour. Index 2 has no tab left, so its rectangle is empty.
    EXPECT_EQ(kGroups[2].tab, FillOf(image, control_->TabRect(1)));
    EXPECT_TRUE(control_->TabRect(2).isEmpty());
}

TEST_F(HuePageControlTest, FreeingPagesAndTheControl) {
    THueTabSheet* a = AddPage(QStringLiteral("A"));
    THueTabSheet* b = AddPage(QStringLiteral("B"));
    THueTabSheet* c = AddPage(QStringLiteral("C"));
    control_->SetActivePage(b);
    // Deleting a sheet directly takes it out of its control, and as B was the active page, C after
    // it takes over.
    delete b;
    EXPECT_EQ(2, control_->PageCount());
    EXPECT_EQ(c, control_->ActivePage());

    THueTabSheet* elsewhere = new THueTabSheet();
    auto other = std::make_unique<THuePageControl>();
    elsewhere->SetPageControl(other.get());
    // A sheet belongs to one control at a time: A leaves the first one and goes to the end of the
    // other, behind `elsewhere`, so its index is 1.
    a->SetPageControl(other.get());
    EXPECT_EQ(1, control_->PageCount());
    EXPECT_EQ(2, other->PageCount());
    EXPECT_EQ(1, a->PageIndex());

    QPointer<THueTabSheet> watchA(a);
    QPointer<THueTabSheet> watchElsewhere(elsewhere);
    // Destroying a control deletes its pages, including A, which began in another one. The guarded
    // pointers turn null to show it; `a` and `elsewhere` must not be used after this.
    other.reset();
    EXPECT_TRUE(watchA.isNull());
    EXPECT_TRUE(watchElsewhere.isNull());
}

TEST_F(HuePageControlTest, ASheetBringsItsHeaderLabelsAndParameterGrid) {
    THueTabSheet* sheet = AddPage(QStringLiteral("A"));
    EXPECT_EQ(QPoint(80, 14), sheet->LeftLabel()->pos());
    EXPECT_EQ(QPoint(182, 14), sheet->MiddleLabel()->pos());
    EXPECT_EQ(QPoint(310, 14), sheet->RightLabel()->pos());
    for (QLabel* label : {sheet->LeftLabel(), sheet->MiddleLabel(), sheet->RightLabel()}) EXPECT_TRUE(label->text().isEmpty());

    ASSERT_EQ(4, sheet->GridModel()->columnCount());
    const char* headings[] = {"Parameter", "Parameter Name", "Parameter Value", "Parameter Units"};
    // The column width follows the grid's font: 17.5 times its point size, rounded. A 9-point font
    // gives 157.5, which `lround` takes to 158.
    const int width = static_cast<int>(std::lround(17.5 * sheet->Grid()->font().pointSizeF()));
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(QString::fromUtf8(headings[column]),
                  sheet->GridModel()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
        EXPECT_EQ(width, sheet->Grid()->columnWidth(column));
    }
}

}  // namespace
}  // namespace fex::ui
