/*
 * Builds a tabbed page control from a tab bar and a stack of pages, placed by hand at fixed
 * margins instead of through a layout. A tab change switches the stack's page through a signal
 * connection, and paintEvent draws the style's tab frame behind both. Each resize places the
 * children again.
 */
#include "toolkit/qt/pagecontrol.h"

#include <QPainter>
#include <QStackedWidget>
#include <QStyleOptionTabWidgetFrame>
#include <algorithm>

namespace corvane::qt {

namespace {
// The tabs overlap the frame's top edge, as the selected tab joins its page.
constexpr int kTabOverlap = 2;
// Left margin of the tab bar, also kept free on the right when the bar is squeezed.
constexpr int kTabIndent = 2;
}  // namespace

PageControl::PageControl(QWidget* parent)
    : QWidget(parent),
      WidgetControl(this),
      tabs_(new QTabBar(this)),
      pages_(new QStackedWidget(this)) {
    // The bar draws no base line of its own, because paintEvent draws the frame it joins.
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(false);
    tabs_->setFocusPolicy(Qt::TabFocus);
    connect(tabs_, &QTabBar::currentChanged, pages_, &QStackedWidget::setCurrentIndex);
    PlaceChildren();
}

void PageControl::AddPage(QWidget* page, const QString& caption) {
    pages_->addWidget(page);
    page->setAutoFillBackground(true);
    tabs_->addTab(caption);
    PlaceChildren();
}

int PageControl::PageCount() const {
    return pages_->count();
}

QWidget* PageControl::Page(int index) const {
    return pages_->widget(index);
}

int PageControl::ActivePageIndex() const {
    return pages_->currentIndex();
}

QWidget* PageControl::ActivePage() const {
    return pages_->currentWidget();
}

void PageControl::SetActivePageIndex(int index) {
    tabs_->setCurrentIndex(index);
    pages_->setCurrentIndex(index);
}

// For a 400 by 300 control this is x 4, y 24, 392 wide and 272 high.
QRect PageControl::PageRect() const {
    return QRect(kFrame, kTabRow, width() - 2 * kFrame, height() - kTabRow - kFrame);
}

void PageControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceChildren();
}

void PageControl::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    QStyleOptionTabWidgetFrame frame;
    frame.initFrom(this);
    frame.rect = QRect(0, kTabRow - kTabOverlap, width(), height() - kTabRow + kTabOverlap);
    frame.shape = QTabBar::RoundedNorth;
    frame.tabBarSize = tabs_->size();
    frame.tabBarRect = tabs_->geometry();
    // Tab rectangles are in the bar's coordinates, so the selected one is moved into the control's
    // coordinates for the frame.
    frame.selectedTabRect = tabs_->tabRect(tabs_->currentIndex()).translated(tabs_->pos());
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, this);
}

void PageControl::PlaceChildren() {
    // The bar is as wide as its tabs want, but no wider than the control less both indents. A
    // 300-pixel hint in a 200-pixel control gives 196, and very narrow controls get 0 rather than
    // a negative width.
    const int tabWidth = std::min(tabs_->sizeHint().width(), width() - 2 * kTabIndent);
    tabs_->setGeometry(kTabIndent, 0, std::max(tabWidth, 0), kTabRow);
    pages_->setGeometry(PageRect());
    // The stack lays its pages out only once shown; they have their size from the start.
    for (int i = 0; i < pages_->count(); ++i) {
        pages_->widget(i)->setGeometry(QRect(QPoint(0, 0), pages_->size()));
    }
}

}  // namespace corvane::qt
