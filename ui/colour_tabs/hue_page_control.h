#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include "model/exceptions.h"
#include "model/stypes.h"

class QLabel;
class QStackedWidget;

namespace fex::ui {

class THuePageControl;
class THueTabBar;
class THueSheetGrid;
class ParameterTableModel;

// Raised for a page position outside the page list.
class EListError : public fex::Exception {
public:
    using fex::Exception::Exception;
};

// One page of a THuePageControl: a tab in colours of its own, a header strip with three
// labels and a grid of parameters that the owner fills.
class THueTabSheet : public QWidget {
    Q_OBJECT
public:
    explicit THueTabSheet(QWidget* parent = nullptr);
    ~THueTabSheet() override;

    QColor TabColor() const { return tabColor_; }
    void SetTabColor(const QColor& color);
    QColor TabFontColor() const { return tabFontColor_; }
    void SetTabFontColor(const QColor& color);
    bool TabVisible() const { return tabVisible_; }
    void SetTabVisible(bool visible);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

    // Position in the page list of its control, -1 without a control. Raises EListError
    // for a position outside the list.
    int PageIndex() const;
    void SetPageIndex(int index);

    THuePageControl* PageControl() const { return pageControl_; }
    // Removes the page from its previous control and appends it to `control` (or to none).
    void SetPageControl(THuePageControl* control);

    QWidget* HeaderPanel() const { return headerPanel_; }
    QLabel* LeftLabel() const { return leftLabel_; }
    QLabel* MiddleLabel() const { return middleLabel_; }
    QLabel* RightLabel() const { return rightLabel_; }
    THueSheetGrid* Grid() const { return grid_; }
    ParameterTableModel* GridModel() const { return gridModel_; }

private:
    friend class THuePageControl;

    QColor tabColor_;
    QColor tabFontColor_;
    bool tabVisible_ = true;
    QString caption_;
    THuePageControl* pageControl_ = nullptr;
    QWidget* headerPanel_ = nullptr;
    QLabel* leftLabel_ = nullptr;
    QLabel* middleLabel_ = nullptr;
    QLabel* rightLabel_ = nullptr;
    THueSheetGrid* grid_ = nullptr;
    ParameterTableModel* gridModel_ = nullptr;
};

// A page control whose tabs are painted in their pages' colours, in several rows when
// MultiLine is set. It owns its pages.
class THuePageControl : public QWidget {
    Q_OBJECT
public:
    explicit THuePageControl(QWidget* parent = nullptr);
    ~THuePageControl() override;

    int PageCount() const { return static_cast<int>(pages_.size()); }
    THueTabSheet* Page(int index) const;
    THueTabSheet* ActivePage() const { return activePage_; }
    void SetActivePage(THueTabSheet* page);
    int ActivePageIndex() const;

    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool multiLine);
    // 0: each tab as wide as its caption needs.
    int TabWidth() const { return tabWidth_; }
    void SetTabWidth(int width);

    // The pages with a visible tab, in tab order.
    QList<THueTabSheet*> TabPages() const;
    // Rectangle of the n-th tab in the tab bar's coordinates; empty when there is none.
    QRect TabRect(int tab) const;
    QWidget* TabBar() const;

    QSize sizeHint() const override;

    // Ctrl+Tab and Ctrl+Shift+Tab: the next or previous page with a visible tab, wrapping.
    void SelectNextPage(bool forward);

signals:
    void ActivePageChanged(fex::ui::THueTabSheet* page);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class THueTabSheet;
    friend class THueTabBar;

    void InsertPage(THueTabSheet* page);
    void RemovePage(THueTabSheet* page);
    void MovePage(THueTabSheet* page, int index);
    void TabsChanged();
    void PlaceParts();

    QList<THueTabSheet*> pages_;
    THueTabSheet* activePage_ = nullptr;
    bool multiLine_ = false;
    int tabWidth_ = 0;
    THueTabBar* tabBar_ = nullptr;
    QStackedWidget* stack_ = nullptr;
};

}  // namespace fex::ui
