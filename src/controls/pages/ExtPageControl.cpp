/*
 * Implements a tabbed page control and the pages it shows. Each TExtTabSheet registers with a
 * TExtPageControl, which keeps the pages in order, a separate list of tab entries (text plus page)
 * for the pages whose tab is showing, and the index of the current tab; at most one page, the
 * active one, is shown in the display rectangle beside the strip. Page setters call back into the
 * control (InsertTab, DeleteTab, MoveTab, UpdateTab) so the tab list always follows page order,
 * and the tab rectangles are computed lazily in layout() and recomputed after any change. Tab
 * changes pass CanChange, then Change, which fires OnChange only when the active page moved. The
 * controls also act as dock sites: a widget can be docked into a page made for it, dragged by its
 * tab to another control, or floated back to its former parent.
 */
#include "controls/pages/ExtPageControl.h"

#include "platform/draw/Graphics.h"
#include "platform/text/UserError.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QChildEvent>
#include <QCursor>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <algorithm>
#include <exception>

namespace controls {

using platform::Color;
using platform::Rect;

namespace {

// The padding a tab keeps around its string along the strip, and across it.
constexpr int kTabPaddingAlong = 12;
constexpr int kTabPaddingAcross = 6;
// Tabs start this far from the control's edges.
constexpr int kStripStart = 2;

// Runs a page's show or hide handler; what it raises is shown, and the page change goes on.
void runHandler(const std::function<void(TExtTabSheet*)>& handler, TExtTabSheet* sheet)
{
    if (!handler)
        return;
    // Only UserError and std::exception are caught and shown; any other exception leaves the
    // handler and propagates out of the page's show or hide event.
    try {
        handler(sheet);
    } catch (const platform::UserError& e) {
        platform::showError(e.message());
    } catch (const std::exception& e) {
        platform::showError(QString::fromLocal8Bit(e.what()));
    }
}

// The first control of a page that takes the focus with the Tab key, in focus order.
QWidget* firstControl(QWidget* page)
{
    // The focus chain spans the whole window, so the walk starts after the page, skips widgets
    // outside it instead of stopping, and ends once it wraps back to the page or the chain runs
    // out.
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain()) {
        if (!page->isAncestorOf(w))
            continue;
        // A control qualifies when its focus policy includes Tab focus, it is enabled, and it
        // would be visible whenever the window is shown.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(page->window()))
            return w;
    }
    // With no such control, ChangeActivePage leaves the focus on the page itself.
    return nullptr;
}

// Every page control, newest last: the places a dragged client may dock.
std::vector<TExtPageControl*>& pageControls()
{
    // Created on first use. Each constructor appends and each destructor erases, so the list holds
    // only live controls; EndDockDrag walks it from the back so that newer controls are tried
    // first.
    static std::vector<TExtPageControl*> controls;
    return controls;
}

// Shown by its own setting: a window that shows, a control not hidden on purpose (a control of
// a window not shown yet counts as shown).
bool shownByItself(const QWidget* w)
{
    // For a top-level window, the actual visibility decides.
    if (w->isWindow())
        return w->isVisible();
    // A child counts as hidden only when hide() was called on it explicitly; a child that is
    // hidden only because its parent is not shown yet counts as shown. DockClient uses this to
    // decide whether a docked client's tab shows.
    return !(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

// A page caption from a window title: up to the first line break.
QString firstLine(const QString& text)
{
    // Example: "Log\r\nmore" gives "Log"; a text without a break comes back whole, and an empty
    // text stays empty.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n'))
            return text.left(i);
    return text;
}

// The page a client is docked in, of whichever control, and that page's control (also for a
// closed page, which stays with the control that made it).
TExtTabSheet* dockPageOf(const QWidget* client)
{
    // A client counts as docked only when its direct parent is a page whose dockClient is that
    // very client; an ordinary child of a page gives nullptr.
    auto* page = client ? qobject_cast<TExtTabSheet*>(client->parentWidget()) : nullptr;
    return page && page->dockClient() == client ? page : nullptr;
}

TExtPageControl* hostOf(const TExtTabSheet* page)
{
    if (!page)
        return nullptr;
    // A closed page has no pageControl, but a page made for docking is still parented to the
    // control that made it, so that control is found through the parent.
    return page->pageControl() ? page->pageControl() : qobject_cast<TExtPageControl*>(page->parentWidget());
}

bool canTakeFocus(const QWidget* w)
{
    // The check runs up to and including the top-level window and no further; isHidden checks each
    // widget's own hidden state, not whether it shows on screen.
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (!p->isEnabled() || p->isHidden())
            return false;
        if (p->isWindow())
            break;
    }
    return true;
}

} // namespace

// --- TExtTabSheet -------------------------------------------------------------------------------

TExtTabSheet::TExtTabSheet(QWidget* owner) : QWidget(owner)
{
    // paintEvent fills the whole page, so Qt need not erase the background before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The page is never reached by Tab or by a click; ChangeActivePage still gives it the focus
    // directly with setFocus.
    setFocusPolicy(Qt::NoFocus);
    // Pages start hidden; ChangeActivePage shows the one that becomes active.
    hide();
}

TExtTabSheet::~TExtTabSheet()
{
    // Removing the page deletes its tab and moves the control to another page. This is skipped
    // while the control's destructor runs, because that destructor detaches every page itself.
    if (m_pageControl && !m_pageControl->m_destroying) {
        // Clears the control's pending undock page so that DoRemoveDockClient cannot delete this
        // page a second time.
        if (m_pageControl->m_undockingPage == this)
            m_pageControl->m_undockingPage = nullptr;
        m_pageControl->RemovePage(this);
    }
}

void TExtTabSheet::setPageControl(TExtPageControl* control)
{
    // Setting the same control again does nothing, so the page is not removed and reinserted at
    // the end.
    if (control == m_pageControl)
        return;
    TExtPageControl* old = m_pageControl;
    // The page leaves its old control first, so it sits in at most one control's page list.
    if (old)
        old->RemovePage(this);
    if (!control) {
        // A page made for a docked client stays with the control that made it.
        if (!m_madeForDock)
            ReturnToOwner(old);
        return;
    }
    // The owner is remembered only on the first insert: it is the parent the page had before any
    // control took it, and a page moved between controls keeps that first owner.
    if (!old)
        m_owner = parentWidget();
    control->InsertPage(this);
    // Colours still at their unset values take the control's defaults: a text colour of 0, and tab
    // colours of clNone.
    if (m_textColor == 0)
        setTextColor(control->defaultTextColor());
    if (m_tabColor == platform::clNone)
        setTabColor(control->defaultTabColor());
    if (m_tabColorTo == platform::clNone)
        setTabColorTo(control->defaultTabColorTo());
}

void TExtTabSheet::ReturnToOwner(const TExtPageControl* control)
{
    // Falls back to the control's parent when no owner was remembered or the remembered owner has
    // been destroyed.
    QWidget* owner = m_owner ? m_owner.data() : control->parentWidget();
    // A page made in a page control belongs to that control's parent: given back to a control
    // it is no page of (the one it came from before it was moved on), it would die with it.
    if (auto* made = qobject_cast<TExtPageControl*>(owner))
        owner = made->parentWidget();
    // The page is hidden before it is reparented, so it never shows in the owner at the geometry
    // it had in the control.
    hide();
    setParent(owner);
}

void TExtTabSheet::refreshCaption()
{
    m_tabCaption = m_showClose ? m_caption + QLatin1Char(' ') : m_caption.left(std::max<qsizetype>(0, m_caption.size() - 2));
    // The strip text is updated only while the tab is showing; a hidden tab picks up its text when
    // InsertTab runs.
    if (m_pageControl && m_tabShowing)
        m_pageControl->UpdateTab(this);
}

void TExtTabSheet::setCaption(const QString& caption)
{
    m_caption = caption;
    refreshCaption();
}

void TExtTabSheet::invalidateControl()
{
    // Tab looks are painted by the control's strip, so it is the control that is repainted.
    if (m_pageControl)
        m_pageControl->update();
}

void TExtTabSheet::setShowClose(bool on)
{
    m_showClose = on;
    refreshCaption();
    invalidateControl();
}

void TExtTabSheet::setImageIndex(int index)
{
    // Any negative index is stored as -1, and as 0 in the dummy index that GetImageIndex reports;
    // for example, -5 stores -1 and 0.
    m_imageIndex = index < 0 ? -1 : index;
    m_imageIndexDummy = index < 0 ? 0 : index;
    refreshCaption();
}

void TExtTabSheet::setTabVisible(bool on)
{
    if (on == m_tabVisible)
        return;
    m_tabVisible = on;
    // The tab is added or removed only while the page belongs to a control; otherwise only the
    // flag changes.
    UpdateTabShowing();
}

void TExtTabSheet::setTabEnable(bool on)
{
    if (on == m_tabEnable)
        return;
    // The active page's tab cannot be disabled: the setter throws a UserError and the flag keeps
    // its value. ChangeActivePage in turn refuses to activate a page whose tab is disabled.
    if (!on && m_pageControl && m_pageControl->activePage() == this)
        throw platform::UserError(QStringLiteral("Can not disable active tab."));
    m_tabEnable = on;
    invalidateControl();
}

void TExtTabSheet::setHighlighted(bool on)
{
    m_highlighted = on;
    invalidateControl();
}

void TExtTabSheet::setTextColor(Color c)
{
    m_textColor = c;
    invalidateControl();
}

void TExtTabSheet::setColor(Color c)
{
    m_color = c;
    // Repaints both the page body and the control's strip.
    update();
    invalidateControl();
}

void TExtTabSheet::setColorTo(Color c)
{
    m_colorTo = c;
    update();
    invalidateControl();
}

void TExtTabSheet::setTabColor(Color c)
{
    m_tabColor = c;
    update();
}

void TExtTabSheet::setTabColorTo(Color c)
{
    m_tabColorTo = c;
    update();
}

void TExtTabSheet::setTabGradientDirection(TGradientDirection d)
{
    if (d == m_tabGradientDirection)
        return;
    m_tabGradientDirection = d;
    invalidateControl();
}

int TExtTabSheet::pageIndex() const
{
    // A linear search of the control's pages; -1 for a page that belongs to no control.
    if (!m_pageControl)
        return -1;
    const auto& pages = m_pageControl->m_pages;
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == this)
            return int(i);
    return -1;
}

void TExtTabSheet::setPageIndex(int index)
{
    // A page outside any control has no index to set, and the call is silently ignored.
    if (!m_pageControl)
        return;
    auto& pages = m_pageControl->m_pages;
    const int last = int(pages.size()) - 1;
    // The valid range is 0 to the page count minus 1; with 3 pages, an index of 3 throws "...must
    // be between 0 and 2".
    if (index < 0 || index > last)
        throw platform::UserError(
            QStringLiteral("%1 is an invalid PageIndex value.  PageIndex must be between 0 and %2").arg(index).arg(last));
    const int from = pageIndex();
    if (from == index)
        return;
    // The old tab index is read before the move, because TabIndex is recomputed from the page
    // order each time it is called.
    const int oldTab = TabIndex();
    // The page is erased, then inserted at the target index: with pages A B C, moving A to index 2
    // gives B C A.
    pages.erase(pages.begin() + from);
    pages.insert(pages.begin() + index, this);
    // Only a showing tab moves in the strip; MoveTab then derives the current tab again from the
    // active page.
    if (m_tabShowing)
        m_pageControl->MoveTab(oldTab, TabIndex());
}

int TExtTabSheet::TabIndex() const
{
    if (!m_tabShowing || !m_pageControl)
        return -1;
    // The tab index counts the showing pages that come before this one in page order: with A
    // (showing), B (tab hidden) and C (showing), C has tab index 1.
    int n = 0;
    for (const TExtTabSheet* p : m_pageControl->m_pages) {
        if (p == this)
            return n;
        if (p->m_tabShowing)
            ++n;
    }
    return -1;
}

// A tab shows exactly when the page belongs to a control and its tab is set visible.
void TExtTabSheet::UpdateTabShowing() { SetTabShowing(m_pageControl && m_tabVisible); }

void TExtTabSheet::SetTabShowing(bool on)
{
    if (on == m_tabShowing)
        return;
    if (on) {
        // The flag is set first, so the TabIndex call inside InsertTab already gives the tab's new
        // position.
        m_tabShowing = true;
        m_pageControl->InsertTab(this);
    } else {
        // The index is read while the tab still shows, because TabIndex returns -1 once the flag
        // is cleared.
        const int index = TabIndex();
        m_tabShowing = false;
        m_pageControl->DeleteTab(this, index);
    }
}

void TExtTabSheet::DoShow()
{
    if (OnShow)
        runHandler(OnShow, this);
}

void TExtTabSheet::DoHide()
{
    if (OnHide)
        runHandler(OnHide, this);
}

void TExtTabSheet::DoClose()
{
    // Unlike OnShow and OnHide, OnClose is not wrapped in runHandler; what it throws propagates
    // into closeActivePage.
    if (OnClose)
        OnClose(this);
}

bool TExtTabSheet::CanCloseTab()
{
    bool canClose = true;
    // The handler may set the flag to false to veto the close; without a handler, the tab can
    // close.
    if (OnCanClose)
        OnCanClose(this, canClose);
    return canClose;
}

void TExtTabSheet::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // OnShow runs on every show of the page, including the page->show() in ChangeActivePage.
    DoShow();
}

void TExtTabSheet::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    DoHide();
}

void TExtTabSheet::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_dockClient)
        m_dockClient->setGeometry(rect());
}

void TExtTabSheet::childEvent(QChildEvent* e)
{
    QWidget::childEvent(e);
    // The client left by itself (destroyed, or given another parent by other code): the page
    // has nothing more to show and goes as at an undock.
    if (e->type() == QEvent::ChildRemoved && m_dockClient && e->child() == m_dockClient) {
        m_dockClient = nullptr;
        // hostOf is used rather than m_pageControl, so that a closed dock page is still cleaned up
        // by the control it remains parented to.
        if (TExtPageControl* host = hostOf(this))
            host->ClientLeft(this);
    }
}

void TExtTabSheet::paintEvent(QPaintEvent*)
{
    platform::Canvas canvas(this);
    canvas.brush() = platform::Brush{m_color, platform::BrushStyle::Solid};
    const Rect client{0, 0, width(), height()};
    canvas.fillRect(client);
    if (m_colorTo != platform::clNone)
        DrawPageGradient(canvas, m_color, m_colorTo, 64, client, false);
}

// --- TExtPageControl ----------------------------------------------------------------------------

TExtPageControl::TExtPageControl(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // The strip takes the focus by Tab and by click, so the arrow keys in keyPressEvent can reach
    // it.
    setFocusPolicy(Qt::StrongFocus);
    QFont f = font();
    f.setFamily(QStringLiteral("Tahoma"));
    setFont(f);
    // The control font gets a fixed family, and the active-tab font starts as a copy of it.
    m_activeFont.font = f;
    // Each margin change is reported to MarginChanged with the new value, the old value and which
    // margin changed.
    m_tabMargin.OnMarginChange = [this](int n, int o, int i) { MarginChanged(n, o, i); };
    // Ctrl+Tab walks the pages from wherever the focus is inside the control; the shortcut
    // comes before the focused control, which might take the key for itself.
    const auto addKey = [this](QKeySequence seq, bool forward) {
        auto* s = new QShortcut(seq, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, [this, forward] { SelectNextPage(forward); });
        // An ambiguous activation, where another shortcut in the window uses the same keys, still
        // changes the page instead of doing nothing.
        connect(s, &QShortcut::activatedAmbiguously, this, [this, forward] { SelectNextPage(forward); });
    };
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Tab), true);
    // Shift+Tab may arrive as Backtab, with or without Shift in the modifiers, so each form is
    // bound to move backwards.
    addKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), false);
    addKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), false);
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Backtab), false);
    // A replaceable function that gives the pointer in local coordinates; CanChange uses it,
    // through pageIndexAtPointer, to report the page under the pointer.
    pointerPosition = [this] { return mapFromGlobal(QCursor::pos()); };
    // The pad for the tab strings is computed before any tab is measured.
    UpdateDummyImageSize();
    // Registers the control as a possible dock site for clients dragged from any control.
    pageControls().push_back(this);
}

TExtPageControl::~TExtPageControl()
{
    // Unregistered first, so that no drag that is still running can choose this control as its
    // target.
    std::erase(pageControls(), this);
    // The pages belong to their owner: they are detached, not destroyed. The pages made for
    // docked clients belong to the control and go with it, with their clients.
    m_destroying = true;
    for (TExtTabSheet* p : m_pages) {
        // The links are cut directly instead of through RemovePage, so no tab or active-page work
        // runs on a control that is going away.
        p->m_pageControl = nullptr;
        p->m_tabShowing = false;
        if (!p->m_madeForDock)
            p->ReturnToOwner(this);
    }
    m_pages.clear();
}

TExtTabSheet* TExtPageControl::GetPage(int index) const
{
    // Out-of-range indexes, including negative ones, give nullptr.
    return index >= 0 && index < PageCount() ? m_pages[size_t(index)] : nullptr;
}

int TExtPageControl::activePageIndex() const { return m_activePage ? m_activePage->pageIndex() : -1; }

void TExtPageControl::setActivePageIndex(int index) { setActivePage(GetPage(index)); }

void TExtPageControl::setActivePage(TExtTabSheet* page)
{
    // A page of another control is ignored, and so is a page that belongs to no control.
    if (page && page->m_pageControl != this)
        return;
    // ChangeActivePage may refuse, for a disabled tab or when the focus cannot leave the old page,
    // and then the active page stays.
    ChangeActivePage(page);
    if (!page) {
        // A null page hides the current page and leaves the control with no active page and no
        // current tab.
        if (m_activePage)
            m_activePage->hide();
        m_activePage = nullptr;
        m_tabIndex = -1;
    } else {
        // The strip follows the page that is active, also when the change was refused (a
        // disabled tab): it never stays on a tab whose page is not shown.
        m_tabIndex = m_activePage ? m_activePage->TabIndex() : -1;
    }
    update();
}

void TExtPageControl::ChangeActivePage(TExtTabSheet* page)
{
    // Null, the page already active, or a page with a disabled tab: nothing changes.
    if (!page || page == m_activePage || !page->tabEnable())
        return;
    QWidget* form = window();
    if (m_activePage) {
        QWidget* focused = form->focusWidget();
        // When the focus is inside the old page, it is first pulled onto the page itself. If it
        // did not get there because the focused control kept it, the change is abandoned and the
        // strip goes back to the old page's tab.
        if (focused && m_activePage->isAncestorOf(focused)) {
            m_activePage->setFocus(Qt::OtherFocusReason);
            if (form->focusWidget() != m_activePage) {
                m_tabIndex = m_activePage->TabIndex();
                return;
            }
        }
    }
    // The geometry is set before the page is shown, so OnShow sees the page's final size.
    page->setGeometry(displayRect().toQRect());
    // Raised above its siblings, which include the other pages and the dock pages sharing this
    // parent.
    page->raise();
    page->show();
    // Focus that was moved onto the old page goes on to the new page when it and its ancestors can
    // take focus, and to the control otherwise.
    if (m_activePage && form->focusWidget() == m_activePage) {
        if (canTakeFocus(page))
            page->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    TExtTabSheet* old = m_activePage;
    // The old page is hidden only after the new one is shown, so its OnHide runs after the new
    // page's OnShow.
    if (old)
        old->hide();
    m_activePage = page;
    // The blanks that widen the active tab's text move from the old tab to the new one, so both
    // widths are measured again.
    if (old)
        UpdateTabCaptionWidth(old);
    UpdateTabCaptionWidth(page);
    // Focus that reached the new page is handed on to its first control that takes Tab focus.
    if (form->focusWidget() == page)
        if (QWidget* first = firstControl(page))
            first->setFocus(Qt::TabFocusReason);
}

void TExtPageControl::UpdateActivePage()
{
    // Makes the page of the current tab active; a current tab out of range clears the active page.
    if (m_tabIndex < 0 || m_tabIndex >= int(m_tabs.size()))
        setActivePage(nullptr);
    else
        setActivePage(m_tabs[size_t(m_tabIndex)].second);
}

TExtTabSheet* TExtPageControl::FindNextPage(TExtTabSheet* current, bool goForward, bool checkTabVisible) const
{
    const int count = PageCount();
    if (count == 0)
        return nullptr;
    // An unknown current page starts the search at one end, so the first step lands on the first
    // page (forward) or the last (backward): with 3 pages going forward, i = 2 and (2 + 1) % 3 =
    // 0.
    int i = current ? current->pageIndex() : -1;
    if (i < 0 || current->m_pageControl != this)
        i = goForward ? count - 1 : 0;
    for (int step = 0; step < count; ++step) {
        // The index wraps both ways: going backward from 0 gives count - 1.
        i = goForward ? (i + 1) % count : (i - 1 + count) % count;
        TExtTabSheet* p = m_pages[size_t(i)];
        // With the check, pages whose tab is hidden are skipped. After count steps the search is
        // back on the current page, so the current page is returned when it is the only one with a
        // visible tab.
        if (!checkTabVisible || p->tabVisible())
            return p;
    }
    // Reached only when no page passes the check.
    return nullptr;
}

void TExtPageControl::SelectNextPage(bool goForward)
{
    TExtTabSheet* page = FindNextPage(m_activePage, goForward, true);
    // The move is asked of OnCanChange and OnChanging first; then the current tab is set and
    // Change makes its page active.
    if (page && page != m_activePage && CanChange()) {
        m_tabIndex = page->TabIndex();
        Change();
    }
}

bool TExtPageControl::CanShowTab(int pageIndex) const
{
    const TExtTabSheet* p = GetPage(pageIndex);
    // True only for an existing page whose tab is enabled.
    return p && p->tabEnable();
}

void TExtPageControl::ShowControl(QWidget* control)
{
    // Only a widget that is one of this control's pages is activated; any other widget is ignored.
    for (TExtTabSheet* p : m_pages)
        if (p == control) {
            setActivePage(p);
            return;
        }
}

void TExtPageControl::SetChildOrder(QWidget* child, int order)
{
    for (TExtTabSheet* p : m_pages)
        if (p == child) {
            // setPageIndex throws a UserError for an order outside the page range.
            p->setPageIndex(order);
            return;
        }
}

int TExtPageControl::GetImageIndex(int tabIndex) const
{
    // A handler overrides the pages' own indexes; const_cast is needed because the handler takes a
    // non-const control.
    if (OnGetImageIndex)
        return OnGetImageIndex(const_cast<TExtPageControl*>(this), tabIndex);
    const TExtTabSheet* p = tabPage(tabIndex);
    // Without a handler, the page's dummy index is used, and -1 when no tab has that index.
    return p ? p->imageIndexDummy() : -1;
}

bool TExtPageControl::OpenClosedTab(const QString& name)
{
    // Entries are matched by the object name the page had when it was closed; the first match
    // wins. The entry stays in the list after the page is reopened.
    for (auto& entry : m_closedTabs)
        if (entry.first == name) {
            // A page that no longer exists or is already back in a control is not inserted again;
            // a reopened page goes to the end of the page order. True is returned for any matching
            // name.
            if (entry.second && !entry.second->m_pageControl)
                entry.second->setPageControl(this);
            return true;
        }
    return false;
}

void TExtPageControl::OpenAllClosedTabs()
{
    for (auto& entry : m_closedTabs)
        if (entry.second && !entry.second->m_pageControl)
            entry.second->setPageControl(this);
}

bool TExtPageControl::CanChange()
{
    // The target page is the one whose tab lies under the pointer, -1 when the pointer is over no
    // tab, as with a keyboard change.
    const int toPage = pageIndexAtPointer();
    bool allow = true;
    if (OnCanChange)
        OnCanChange(this, activePageIndex(), toPage, allow);
    // OnCanChange can veto; then OnChanging is not asked at all.
    if (!allow)
        return false;
    bool allowChange = true;
    if (OnChanging)
        OnChanging(this, allowChange);
    return allowChange;
}

void TExtPageControl::Change()
{
    // A change the page refused (a disabled tab) is no change: the strip is back on the
    // active page and OnChange stays quiet.
    const TExtTabSheet* before = m_activePage;
    // UpdateActivePage activates the page of the new current tab.
    UpdateActivePage();
    if (m_activePage != before)
        InternalChange();
}

void TExtPageControl::InternalChange()
{
    if (OnChange)
        OnChange(this);
    update();
}

void TExtPageControl::selectTab(int tabIndex)
{
    // An index out of range, or the current tab, is ignored: Right on the last tab asks for size()
    // and nothing happens.
    if (tabIndex < 0 || tabIndex >= int(m_tabs.size()) || tabIndex == m_tabIndex)
        return;
    if (!CanChange())
        return;
    // The current tab is set before Change, which reads it through UpdateActivePage.
    m_tabIndex = tabIndex;
    Change();
}

// --- docking ------------------------------------------------------------------------------------

TExtTabSheet* TExtPageControl::PageOfClient(const QWidget* client) const
{
    TExtTabSheet* page = dockPageOf(client);
    // Only a dock page of this very control counts; a closed dock page belongs to no control and
    // gives nullptr.
    return page && page->m_pageControl == this ? page : nullptr;
}

void TExtPageControl::DockClient(QWidget* client)
{
    // Refused for null, this control itself, any ancestor of this control (which would end up
    // inside its own descendant), and a client already docked here.
    if (!client || client == this || client->isAncestorOf(this) || PageOfClient(client))
        return;
    TExtTabSheet* old = dockPageOf(client);
    TExtPageControl* oldHost = hostOf(old);
    // A client docked elsewhere must first be released by its old host, whose OnUnDock may veto; a
    // refusal, or a dock page with no host, leaves the client where it is.
    if (old && (!oldHost || !oldHost->ReleaseClient(client, this)))
        return;
    // The new page is a child of this control, marked as made for docking, so it stays with the
    // control when closed and dies with it.
    auto* page = new TExtTabSheet(this);
    page->m_madeForDock = true;
    if (old) {
        // Docked elsewhere before: where it came from first is where it floats back to.
        page->m_clientParent = old->m_clientParent;
        page->m_clientHadParent = old->m_clientHadParent;
        page->m_clientWasWindow = old->m_clientWasWindow;
        page->m_clientFlags = old->m_clientFlags;
        page->m_clientSize = old->m_clientSize;
    } else {
        // The client's parent, window state, flags and size are recorded so that FloatClient can
        // restore them.
        page->m_clientParent = client->parentWidget();
        page->m_clientHadParent = client->parentWidget() != nullptr;
        page->m_clientWasWindow = client->isWindow();
        page->m_clientFlags = client->windowFlags();
        page->m_clientSize = client->size();
    }
    // Read before reparenting, which hides the client.
    const bool shown = shownByItself(client);
    // Tells DoAddDockClient which page receives the client; it is cleared again on every way out.
    m_newDockSheet = page;
    try {
        if (client->isWindow())
            page->setCaption(firstLine(client->windowTitle()));
        page->setPageControl(this);
        DoAddDockClient(client);
    } catch (...) {
        m_newDockSheet = nullptr;
        // If the client has already moved onto the new page, it goes back to its recorded parent
        // and flags; then the new page is deleted and the exception is rethrown.
        if (client->parentWidget() == page)
            client->setParent(page->m_clientParent, page->m_clientFlags);
        delete page;
        throw;
    }
    // The old host deletes its emptied page only after the client is settled in the new one.
    if (oldHost)
        oldHost->DoRemoveDockClient();
    page->m_dockClient = client;
    client->setGeometry(page->rect());
    // Reparenting hid the client; it shows again only when it showed before.
    client->setVisible(shown);
    // The filter passes title and show/hide changes of the client to eventFilter, which keeps the
    // tab in step with them.
    client->installEventFilter(this);
    // The tab shows only for a client that showed before; only then does the new page become
    // active.
    page->setTabVisible(shown);
    if (shown)
        setActivePage(page);
    m_newDockSheet = nullptr;
}

// Reparents the client into the page DockClient is building; it has a page to use only while
// DockClient runs.
void TExtPageControl::DoAddDockClient(QWidget* client) { client->setParent(m_newDockSheet); }

bool TExtPageControl::ReleaseClient(QWidget* client, QWidget* newTarget)
{
    TExtTabSheet* page = dockPageOf(client);
    // Only pages of this control are handled, including closed dock pages still parented to it.
    if (!page || hostOf(page) != this)
        return false;
    bool allow = true;
    // newTarget is null when the client is floated rather than moved to another control.
    if (OnUnDock)
        OnUnDock(this, client, newTarget, allow);
    if (!allow)
        return false;
    // The page is remembered until the client has moved; the client no longer fills it.
    m_undockingPage = page;
    // Cleared before the client leaves the page, so childEvent ignores the removal and ClientLeft
    // does not also delete the page.
    page->m_dockClient = nullptr;
    client->removeEventFilter(this);
    return true;
}

void TExtPageControl::DoRemoveDockClient()
{
    TExtTabSheet* page = m_undockingPage;
    // Nothing is done without a pending page, or while the control is being destroyed.
    if (!page || m_destroying)
        return;
    // The control moves to the next page first (this passes through CanChange) only when the page
    // is still in the control; a closed page has no tab.
    if (page->m_pageControl == this)
        SelectNextPage(true);
    // Cleared before the delete so the page's destructor does not see itself as pending; the
    // destructor removes the page and its tab.
    m_undockingPage = nullptr;
    delete page;
}

void TExtPageControl::ClientLeft(TExtTabSheet* page)
{
    // During destruction the control's own teardown deals with its pages.
    if (m_destroying)
        return;
    // As at an undock, but the page goes later: the client may be in the middle of its own
    // destruction, called from the page's own handling.
    if (page->m_pageControl == this) {
        SelectNextPage(true);
        page->setPageControl(nullptr);
    }
    // Deleted later rather than now, because this runs inside the page's own child event.
    page->deleteLater();
}

bool TExtPageControl::FloatClient(QWidget* client, const QRect& screenRect)
{
    TExtTabSheet* page = PageOfClient(client);
    if (!page)
        return false;
    // The size recorded before docking is preferred: a client docked at 300x200 and grown to
    // 500x400 floats at 300x200; without a recorded size, the current size is used.
    const QSize size = page->m_clientSize.isEmpty() ? client->size() : page->m_clientSize;
    // An empty screen rectangle keeps the client at its current screen position.
    const QRect target = screenRect.isEmpty() ? QRect(client->mapToGlobal(QPoint(0, 0)), size) : screenRect;
    // A veto from OnUnDock leaves the client docked and returns false.
    if (!ReleaseClient(client, nullptr))
        return false;
    // Back with the parent it had; a parent gone since gives it this control's window.
    QWidget* parent = nullptr;
    // A client that had no parent floats as a top-level window; one whose parent still exists goes
    // back to it, and one whose parent is gone goes to this control's window.
    if (page->m_clientHadParent)
        parent = page->m_clientParent ? page->m_clientParent.data() : window();
    // A client that was a window gets its old flags back; a client that was a child control floats
    // as a tool window.
    client->setParent(parent, page->m_clientWasWindow ? page->m_clientFlags : Qt::WindowFlags(Qt::Tool));
    client->setGeometry(target);
    client->show();
    // Deletes the page the client has just left.
    DoRemoveDockClient();
    return true;
}

bool TExtPageControl::GetSiteInfo(QWidget* client, QRect& influenceRect, QPoint mousePos)
{
    // The same rules as the first check in DockClient; the handler may change both the answer and
    // the area.
    bool canDock = client && client != this && !client->isAncestorOf(this) && !PageOfClient(client);
    // The area of influence defaults to the whole control in screen coordinates.
    influenceRect = QRect(mapToGlobal(QPoint(0, 0)), size());
    if (OnGetSiteInfo)
        OnGetSiteInfo(this, client, influenceRect, mousePos, canDock);
    return canDock;
}

bool TExtPageControl::DockOver(QWidget* client, QPoint mousePos, QRect& dockRect)
{
    // The dock rectangle is the whole control in screen coordinates; the handler can only accept
    // or refuse.
    dockRect = QRect(mapToGlobal(QPoint(0, 0)), size());
    bool accept = true;
    const QPoint local = mapFromGlobal(mousePos);
    // The handler gets the pointer in the control's local coordinates.
    if (OnDockOver)
        OnDockOver(this, client, local.x(), local.y(), accept);
    return accept;
}

void TExtPageControl::DockNotification(TExtTabSheet* page, QEvent* e)
{
    // Only title, ShowToParent and HideToParent events reach this method, so any event other than
    // a title change is a show or a hide.
    if (e->type() == QEvent::WindowTitleChange)
        page->setCaption(firstLine(page->m_dockClient->windowTitle()));
    else
        page->setTabVisible(e->type() == QEvent::ShowToParent);
}

bool TExtPageControl::eventFilter(QObject* watched, QEvent* e)
{
    const QEvent::Type type = e->type();
    if (type == QEvent::WindowTitleChange || type == QEvent::ShowToParent || type == QEvent::HideToParent) {
        // Finds the page of the watched client; other watched objects are passed on untouched.
        for (TExtTabSheet* p : m_pages)
            if (p->m_dockClient && p->m_dockClient == watched) {
                DockNotification(p, e);
                break;
            }
    }
    // No event is consumed; the client still receives every event.
    return QWidget::eventFilter(watched, e);
}

void TExtPageControl::EndDockDrag(QPoint globalPos, bool drop)
{
    // A QPointer, so a client destroyed during the drag reads as null.
    const QPointer<QWidget> client = m_dragClient;
    const bool moved = m_dockDragging;
    // The drag state is cleared first, so nothing that runs below sees a drag in progress.
    m_dragClient = nullptr;
    m_dockDragging = false;
    unsetCursor();
    TExtTabSheet* page = PageOfClient(client);
    // Dropped back on its own control, the client stays where it is.
    if (!drop || !moved || !page || rect().contains(mapFromGlobal(globalPos)))
        return;
    // Copied, because docking and the handlers may create or destroy controls while the loop runs.
    const std::vector<TExtPageControl*> sites = pageControls();
    // Newest controls are tried first.
    for (auto it = sites.rbegin(); it != sites.rend(); ++it) {
        TExtPageControl* site = *it;
        // Skips this control, controls that are not dock sites, and hidden ones.
        if (site == this || !site->m_dockSite || !site->isVisible())
            continue;
        QRect influence;
        if (!site->GetSiteInfo(client, influence, globalPos) || !influence.contains(globalPos))
            continue;
        QRect dockRect;
        if (!site->DockOver(client, globalPos, dockRect))
            continue;
        // DockClient can still refuse silently, for example when OnUnDock here vetoes, so
        // OnDockDrop fires only when the client really ended up docked there.
        site->DockClient(client);
        if (client && site->PageOfClient(client) && site->OnDockDrop) {
            const QPoint local = site->mapFromGlobal(globalPos);
            site->OnDockDrop(site, client, local.x(), local.y());
        }
        // The first site that accepted ends the search, even if the docking itself was refused;
        // the client then stays where it is.
        return;
    }
    // No site took the client: it floats at the release point with its remembered size.
    FloatClient(client, QRect(globalPos, page->m_clientSize.isEmpty() ? client->size() : page->m_clientSize));
}

// --- pages and tab strings ----------------------------------------------------------------------

void TExtPageControl::InsertPage(TExtTabSheet* page)
{
    // A new page goes to the end of the page order.
    m_pages.push_back(page);
    page->m_pageControl = this;
    // Hidden before it is reparented and sized; only ChangeActivePage shows it.
    page->hide();
    page->setParent(this);
    page->setGeometry(displayRect().toQRect());
    // Adds the tab when the page's tab is set visible.
    page->UpdateTabShowing();
}

void TExtPageControl::RemovePage(TExtTabSheet* page)
{
    // The next page is found while the page is still in the list. It may be the page itself, when
    // no other page has a visible tab.
    TExtTabSheet* next = FindNextPage(page, true, true);
    // The tab is removed while the page still belongs to this control, so its TabIndex is valid.
    page->SetTabShowing(false);
    page->m_pageControl = nullptr;
    std::erase(m_pages, page);
    if (m_activePage == page) {
        m_activePage = nullptr;
        m_tabIndex = -1;
    }
    page->hide();
    // A replacement is activated unless the control is being destroyed; when the only candidate
    // was the page itself, no page is active.
    if (!m_destroying)
        setActivePage(next == page ? nullptr : next);
    m_layoutValid = false;
    update();
}

void TExtPageControl::InsertTab(TExtTabSheet* page)
{
    // The tab's position follows from the page order.
    const int index = page->TabIndex();
    // Raised native tabs show the plain caption; the control's own painting shows tabCaption.
    const QString text = m_tabBorder3D ? page->caption() : page->tabCaption();
    m_tabs.insert(m_tabs.begin() + index, {text, page});
    // The first tab becomes current. A tab inserted at or before the current tab shifts it right,
    // so it keeps its page: with the current tab at 1, inserting at 1 makes it 2.
    if (m_tabs.size() == 1)
        m_tabIndex = 0; // the first tab of a strip is its current one
    else if (m_tabIndex >= index)
        ++m_tabIndex;
    m_layoutValid = false;
    // This activates the first tab's page; in other cases the current tab and the active page are
    // unchanged.
    UpdateActivePage();
}

void TExtPageControl::DeleteTab(TExtTabSheet* page, int index)
{
    // A tab index that was never shown (-1) or is out of range removes nothing.
    if (index < 0 || index >= int(m_tabs.size()))
        return;
    const bool wasActive = page == m_activePage;
    m_tabs.erase(m_tabs.begin() + index);
    const int count = int(m_tabs.size());
    // When the active page's tab goes, the tab now at the same index becomes current, or the last
    // tab: with 3 tabs, deleting the active tab 2 makes tab 1 current.
    if (wasActive)
        m_tabIndex = index < count ? index : count - 1;
    else if (m_tabIndex > index)
        --m_tabIndex;
    else if (m_tabIndex == index)
        m_tabIndex = m_activePage ? m_activePage->TabIndex() : -1;
    m_layoutValid = false;
    UpdateActivePage();
}

void TExtPageControl::MoveTab(int from, int to)
{
    // Out-of-range positions move nothing.
    if (from < 0 || from >= int(m_tabs.size()) || to < 0 || to >= int(m_tabs.size()))
        return;
    auto item = m_tabs[size_t(from)];
    m_tabs.erase(m_tabs.begin() + from);
    m_tabs.insert(m_tabs.begin() + to, item);
    // The current tab is derived again from the active page rather than shifted by hand.
    m_tabIndex = m_activePage ? m_activePage->TabIndex() : -1;
    m_layoutValid = false;
    update();
}

void TExtPageControl::UpdateTab(TExtTabSheet* page)
{
    const int index = page->TabIndex();
    if (index < 0 || index >= int(m_tabs.size()))
        return;
    m_tabs[size_t(index)].first = m_tabBorder3D ? page->caption() : page->tabCaption();
    // The active page also gets the blanks that make up for its font.
    UpdateTabCaptionWidth(page);
    m_layoutValid = false;
    update();
}

void TExtPageControl::UpdateTabCaptionWidth(TExtTabSheet* page)
{
    // Raised native tabs show the plain caption, so no widths are adjusted.
    if (m_tabBorder3D || !page)
        return;
    const int index = page->TabIndex();
    if (index < 0 || index >= int(m_tabs.size()))
        return;
    QString text = page->tabCaption();
    // Only the active tab gets blanks; every other tab is reset to its plain tabCaption, which is
    // how blanks leave a tab that stops being active.
    if (page == m_activePage && (m_activeFont.font.bold() || m_activeFont.font.italic())) {
        // The strip measures in the control font; the active tab is drawn in the active font,
        // so blanks make up the difference.
        const QFontMetrics normal(font());
        const int difference = QFontMetrics(m_activeFont.font).horizontalAdvance(text) - normal.horizontalAdvance(text);
        // The fewest blanks at least as wide as the difference: counted from one blank's width,
        // then checked, rather than measured one more blank at a time.
        const int blank = std::max(1, normal.horizontalAdvance(QLatin1Char(' ')));
        // Example: a difference of 7 pixels and a blank 3 pixels wide gives (7 + 2) / 3 = 3
        // blanks; 2 blanks measure 6 < 7, so the count stays 3.
        qsizetype count = difference > 0 ? (difference + blank - 1) / blank : 0;
        while (count > 0 && normal.horizontalAdvance(QString(count - 1, QLatin1Char(' '))) >= difference)
            --count;
        while (normal.horizontalAdvance(QString(count, QLatin1Char(' '))) < difference)
            ++count;
        text += QString(count, QLatin1Char(' '));
    }
    // The layout is invalidated only when the text really changed.
    if (m_tabs[size_t(index)].first != text) {
        m_tabs[size_t(index)].first = text;
        m_layoutValid = false;
        update();
    }
}

QStringList TExtPageControl::tabStrings() const
{
    QStringList l;
    for (const auto& t : m_tabs)
        l << t.first;
    return l;
}

TExtTabSheet* TExtPageControl::tabPage(int tabIndex) const
{
    return tabIndex >= 0 && tabIndex < int(m_tabs.size()) ? m_tabs[size_t(tabIndex)].second : nullptr;
}

// --- layout -------------------------------------------------------------------------------------

bool TExtPageControl::verticalTabs() const
{
    return m_tabPosition == TTabPosition::tpLeft || m_tabPosition == TTabPosition::tpRight;
}

const TExtPageControl::Layout& TExtPageControl::layout() const
{
    // The current tab decides which row lies next to the pages.
    if (m_layoutValid && m_layout.forTabIndex == m_tabIndex)
        return m_layout;
    m_layout.forTabIndex = m_tabIndex;
    const QFontMetrics fm(font());
    const bool vertical = verticalTabs();
    // A fixed tab height wins; otherwise the thickness is the font height plus the padding across.
    const int thickness = m_tabHeight > 0 ? m_tabHeight : fm.height() + kTabPaddingAcross;
    // Raised native tabs keep room for the list's pictures only; the own painting keeps the
    // pad (margins, close button and picture).
    const int listRoom = m_images ? (vertical ? m_images->Height() : m_images->Width()) : 0;
    const int room = m_tabBorder3D ? listRoom : vertical ? m_dummyHeight : m_dummyWidth;
    // The far end of the strip, measured along the tabs.
    const int far = (vertical ? height() : width()) - kStripStart;
    // A horizontal single-line strip never wraps: its tabs run on past the control's edge.
    const bool wrap = m_multiLine || vertical;

    struct Item {
        int tab, pos, length;
    };
    std::vector<std::vector<Item>> rows(1);
    int pos = kStripStart;
    int currentRow = 0;
    for (int i = 0; i < int(m_tabs.size()); ++i) {
        const int length = m_tabWidth > 0 ? m_tabWidth
                                          : std::max(0, fm.horizontalAdvance(m_tabs[size_t(i)].first) + kTabPaddingAlong + room);
        // A tab that would pass the far end starts a new row, but each row takes at least one tab,
        // however long.
        if (wrap && !rows.back().empty() && pos + length > far) {
            rows.emplace_back();
            pos = kStripStart;
        }
        rows.back().push_back({i, pos, length});
        if (i == m_tabIndex)
            currentRow = int(rows.size()) - 1;
        pos += length;
    }
    // The row of the current tab lies next to the pages; the others keep their order outwards.
    const int n = int(rows.size());
    m_layout.tabs.assign(m_tabs.size(), Rect{});
    for (int k = 0; k < n; ++k) {
        // Rows are placed from the control's edge inwards, starting with the row after the current
        // one, so the current row comes last, next to the pages. With 3 rows and the current row
        // 0: k = 0 takes row 1, k = 1 row 2, and k = 2 row 0.
        const std::vector<Item>& row = rows[size_t((currentRow + 1 + k) % n)];
        for (const Item& it : row) {
            Rect r;
            const int near = kStripStart + k * thickness; // from the control's edge
            switch (m_tabPosition) {
            case TTabPosition::tpTop: r = Rect{it.pos, near, it.pos + it.length, near + thickness}; break;
            case TTabPosition::tpBottom:
                r = Rect{it.pos, height() - near - thickness, it.pos + it.length, height() - near};
                break;
            case TTabPosition::tpLeft: r = Rect{near, it.pos, near + thickness, it.pos + it.length}; break;
            case TTabPosition::tpRight:
                r = Rect{width() - near - thickness, it.pos, width() - near, it.pos + it.length};
                break;
            }
            // Rectangles are stored by tab index, not by row.
            m_layout.tabs[size_t(it.tab)] = r;
        }
    }
    // Without tabs the depth is 0; otherwise it covers every row plus the start offset.
    m_layout.depth = m_tabs.empty() ? 0 : kStripStart + n * thickness;
    m_layoutValid = true;
    return m_layout;
}

Rect TExtPageControl::tabRect(int tabIndex) const
{
    const Layout& l = layout();
    // An empty rectangle for a tab index out of range.
    return tabIndex >= 0 && tabIndex < int(l.tabs.size()) ? l.tabs[size_t(tabIndex)] : Rect{};
}

Rect TExtPageControl::TabRectOfPage(int pageIndex) const
{
    const TExtTabSheet* p = GetPage(pageIndex);
    // An empty rectangle for an unknown page or a page with no tab.
    return p ? tabRect(p->TabIndex()) : Rect{};
}

int TExtPageControl::TabIndexAtPoint(int x, int y) const
{
    const Layout& l = layout();
    // The first tab containing the point wins; -1 when no tab does.
    for (size_t i = 0; i < l.tabs.size(); ++i)
        if (l.tabs[i].contains(x, y))
            return int(i);
    return -1;
}

int TExtPageControl::pageIndexAtPointer() const
{
    // Without a pointer function, the point (-1, -1) is used, which lies outside every tab.
    const QPoint p = pointerPosition ? pointerPosition() : QPoint(-1, -1);
    const TExtTabSheet* page = tabPage(TabIndexAtPoint(p.x(), p.y()));
    return page ? page->pageIndex() : -1;
}

Rect TExtPageControl::displayRect() const
{
    // The depth is at least 2 even without tabs, and every side is inset 4 pixels more: tabs on
    // top, a 300x200 control and a depth of 26 give {4, 30, 296, 196}.
    const int depth = std::max(layout().depth, 2);
    const int w = width();
    const int h = height();
    switch (m_tabPosition) {
    case TTabPosition::tpTop: return Rect{4, depth + 4, w - 4, h - 4};
    case TTabPosition::tpBottom: return Rect{4, 4, w - 4, h - depth - 4};
    case TTabPosition::tpLeft: return Rect{depth + 4, 4, w - 4, h - 4};
    case TTabPosition::tpRight: return Rect{4, 4, w - depth - 4, h - 4};
    }
    return Rect{};
}

void TExtPageControl::relayout()
{
    // Invalidated first, so displayRect measures with the current tabs and size.
    m_layoutValid = false;
    const QRect area = displayRect().toQRect();
    for (TExtTabSheet* p : m_pages)
        p->setGeometry(area);
    update();
}

// --- properties ---------------------------------------------------------------------------------

void TExtPageControl::setTabPosition(TTabPosition p)
{
    // The list's room lies along the tabs: taken off on the old side, given on the new one, so
    // that the list leaving later takes back what it gave.
    platform::TImageList* images = m_images;
    if (images)
        setImages(nullptr);
    m_tabPosition = p;
    if (images)
        setImages(images);
    // The pad is computed again along the new axis.
    UpdateDummyImageSize();
    relayout();
}

void TExtPageControl::setMultiLine(bool on)
{
    m_multiLine = on;
    relayout();
}

void TExtPageControl::setTabHeight(int h)
{
    // Negative heights become 0, which lets layout() derive the thickness from the font.
    m_tabHeight = std::max(0, h);
    relayout();
}

void TExtPageControl::setTabWidth(int w)
{
    // Negative widths become 0, which lets each tab take the width of its text.
    m_tabWidth = std::max(0, w);
    relayout();
}

void TExtPageControl::setTabStyle(TTabStyle s)
{
    if (s == m_tabStyle)
        return;
    m_tabStyle = s;
    update();
}

void TExtPageControl::setTabMargin(const TTabMargin* margin)
{
    // A null margin object is ignored.
    if (!margin)
        return;
    m_tabMargin.Assign(*margin);
    UpdateDummyImageSize();
    update();
}

void TExtPageControl::dropImagesExtent()
{
    // Takes back only what setImages added; the extents are zeroed, so a second call changes
    // nothing.
    m_dummyHeight -= m_imagesExtentH;
    m_dummyWidth -= m_imagesExtentW;
    m_imagesExtentW = m_imagesExtentH = 0;
}

void TExtPageControl::setImages(platform::TImageList* images)
{
    // The previous list's extent is dropped before the new one is added, so extents never pile up.
    dropImagesExtent();
    if (images) {
        // When the list goes away, its extent is dropped and the tabs are laid out again.
        m_images = platform::TImageListRef<platform::TImageList>(images, [this] {
            dropImagesExtent();
            relayout();
            update();
        });
        // The extent lies along the tabs: the list's height for vertical tabs, its width
        // otherwise.
        if (verticalTabs())
            m_imagesExtentH = images->Height();
        else
            m_imagesExtentW = images->Width();
        m_dummyHeight += m_imagesExtentH;
        m_dummyWidth += m_imagesExtentW;
    } else {
        m_images = {};
    }
    relayout();
}

void TExtPageControl::setDefaultTextColor(Color c)
{
    // Pages still on the old default follow the new one; pages with a colour of their own keep it.
    for (TExtTabSheet* p : m_pages)
        if (p->textColor() == m_defaultTextColor)
            p->setTextColor(c);
    m_defaultTextColor = c;
    update();
}

void TExtPageControl::setDefaultTabColor(Color c)
{
    // Same rule as for the text colour: only pages on the old default tab colour change.
    for (TExtTabSheet* p : m_pages)
        if (p->tabColor() == m_defaultTabColor)
            p->setTabColor(c);
    m_defaultTabColor = c;
    update();
}

void TExtPageControl::setDefaultTabColorTo(Color c)
{
    // Same rule again, for the second tab colour.
    for (TExtTabSheet* p : m_pages)
        if (p->tabColorTo() == m_defaultTabColorTo)
            p->setTabColorTo(c);
    m_defaultTabColorTo = c;
    update();
}

void TExtPageControl::setActiveColor(Color c)
{
    m_activeColor = c;
    update();
}

void TExtPageControl::setActiveColorTo(Color c)
{
    m_activeColorTo = c;
    update();
}

void TExtPageControl::setTabBorder3D(bool on)
{
    if (on == m_tabBorder3D)
        return;
    m_tabBorder3D = on;
    // Every tab's text switches between caption and tabCaption for the new mode.
    for (int i = PageCount() - 1; i >= 0; --i)
        UpdateTab(m_pages[size_t(i)]);
    if (!on)
        UpdateTabCaptionWidth(m_activePage);
    relayout();
}

void TExtPageControl::setTabBorderColor(Color c)
{
    m_tabBorderColor = c;
    update();
}

void TExtPageControl::setTabHoverColor(Color c)
{
    m_tabHoverColor = c;
    update();
}

void TExtPageControl::setTabHoverColorTo(Color c)
{
    m_tabHoverColorTo = c;
    update();
}

void TExtPageControl::setTabHoverBorder(Color c)
{
    m_tabHoverBorder = c;
    update();
}

void TExtPageControl::setShowFocus(bool on)
{
    m_showFocus = on;
    update();
}

void TExtPageControl::setTabOverlap(int pixels)
{
    // Clamped to 0 to 15 pixels: 20 becomes 15, and -3 becomes 0.
    m_tabOverlap = std::clamp(pixels, 0, 15);
    update();
}

void TExtPageControl::setTabSheet3D(bool on)
{
    if (on == m_tabSheet3D)
        return;
    m_tabSheet3D = on;
    update();
}

void TExtPageControl::setTabSheetBorderColor(Color c)
{
    m_tabSheetBorderColor = c;
    update();
}

void TExtPageControl::setTabBackGroundColor(Color c)
{
    m_tabBackGroundColor = c;
    update();
}

void TExtPageControl::setTabSplitLine(bool on)
{
    if (on == m_tabSplitLine)
        return;
    // Turning the split line on throws a UserError while the style is tsDotNet; the flag keeps its
    // value.
    if (on && m_tabStyle == TTabStyle::tsDotNet)
        throw platform::UserError(QStringLiteral("TabSplitLine must be false when TabStyle is tsDotNet"));
    m_tabSplitLine = on;
    update();
}

void TExtPageControl::setRoundEdges(bool on)
{
    m_roundEdges = on;
    update();
}

void TExtPageControl::setLowerActive(int pixels)
{
    m_lowerActive = pixels;
    update();
}

void TExtPageControl::setActiveFont(const platform::Font& f)
{
    m_activeFont = f;
    ActiveFontChanged();
}

void TExtPageControl::ActiveFontChanged()
{
    // The blanks of the active tab depend on the active font, so they are measured again.
    UpdateTabCaptionWidth(m_activePage);
    update();
}

void TExtPageControl::setColor(Color c)
{
    m_color = c;
    update();
}

void TExtPageControl::setFontColor(Color c)
{
    m_fontColor = c;
    update();
}

void TExtPageControl::setTabBackGround(const platform::Bitmap& b)
{
    m_tabBackGround = b;
    update();
}

void TExtPageControl::setTabBackGroundActive(const platform::Bitmap& b)
{
    m_tabBackGroundActive = b;
    update();
}

void TExtPageControl::setCloseGlyph(const platform::Bitmap& b)
{
    m_closeGlyph = b;
    update();
}

QString TExtPageControl::Version()
{
    const int v = VersionNr();
    return QStringLiteral("%1.%2.%3.%4").arg((v >> 24) & 0xFF).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

int TExtPageControl::VersionNr() { return (1 << 24) | (4 << 16); }

namespace {

// The room of the pad from the picture's size and the margins, counted wide: margins take any
// value, and a tab longer than this shows nothing more anyway.
int PadRoom(long long picture, long long rightMargin, long long otherMargin)
{
    // The sum is taken in 64 bits so large margins cannot overflow an int, then clamped to ±65536:
    // a 16-pixel picture with two margins of 2,000,000,000 gives 65536.
    constexpr long long kMost = 1 << 16;
    return int(std::clamp(picture + rightMargin + otherMargin, -kMost, kMost));
}

} // namespace

void TExtPageControl::UpdateDummyImageSize()
{
    const int imageWidth = m_images ? m_images->Width() : 0;
    const int imageHeight = m_images ? m_images->Height() : 0;
    // Only the pad along the current axis is recomputed; the other keeps its value. Vertical tabs
    // count the top margin, horizontal tabs the left one; both count the right margin.
    if (verticalTabs())
        m_dummyHeight = PadRoom(imageHeight, m_tabMargin.rightMargin(), m_tabMargin.topMargin());
    else
        m_dummyWidth = PadRoom(imageWidth, m_tabMargin.rightMargin(), m_tabMargin.leftMargin());
    m_layoutValid = false;
}

void TExtPageControl::MarginChanged(int newValue, int /*oldValue*/, int index)
{
    // The margin is stored after this notice: the pad is counted with its new value (for the
    // right margin the same as growing the pad by the difference).
    const int imageWidth = m_images ? m_images->Width() : 0;
    const int imageHeight = m_images ? m_images->Height() : 0;
    const bool vertical = verticalTabs();
    // Index 0 is the margin counted with horizontal tabs, index 1 the one counted with vertical
    // tabs, and index 2 the right margin, which counts for both; any other index changes no pad.
    if (index == 0 && !vertical)
        m_dummyWidth = PadRoom(imageWidth, m_tabMargin.rightMargin(), newValue);
    else if (index == 1 && vertical)
        m_dummyHeight = PadRoom(imageHeight, m_tabMargin.rightMargin(), newValue);
    else if (index == 2) {
        if (vertical)
            m_dummyHeight = PadRoom(imageHeight, newValue, m_tabMargin.topMargin());
        else
            m_dummyWidth = PadRoom(imageWidth, newValue, m_tabMargin.leftMargin());
    }
    // Lays out again even when no pad changed.
    relayout();
}

// --- input --------------------------------------------------------------------------------------

void TExtPageControl::invalidateTab(int pageIndex)
{
    // The tab's rectangle grown by 3 pixels on each side is repainted; a page index of -1 gives an
    // empty rectangle and nothing is repainted.
    const Rect r = TabRectOfPage(pageIndex);
    if (!r.isEmpty())
        update(r.inflated(3, 3).toQRect());
}

void TExtPageControl::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // A press on the active page's close button is taken with any button, before any tab
    // selection; only the release decides whether the page closes.
    if (!m_tabBorder3D && m_activePage && m_activePage->showClose() &&
        PtInCloseButton(activePageIndex(), p.x(), p.y())) {
        m_closePressed = true;
        update();
        return;
    }
    if (e->button() == Qt::LeftButton) {
        const int tab = TabIndexAtPoint(p.x(), p.y());
        // Only the left button selects a tab.
        if (tab >= 0)
            selectTab(tab);
        // The tab of a docked client starts dragging it once the pointer has moved far enough.
        const TExtTabSheet* page = tabPage(tab);
        // Records a possible drag of the docked client; mouseMoveEvent starts the drag once the
        // pointer has moved far enough.
        if (m_dockSite && page && page->m_dockClient) {
            m_dragClient = page->m_dockClient;
            m_dragStart = p;
            m_dockDragging = false;
        }
    }
    QWidget::mousePressEvent(e);
}

void TExtPageControl::mouseDoubleClickEvent(QMouseEvent* e)
{
    QWidget::mouseDoubleClickEvent(e);
    const QPoint p = e->position().toPoint();
    const TExtTabSheet* page = tabPage(TabIndexAtPoint(p.x(), p.y()));
    if (e->button() == Qt::LeftButton && m_dockSite && page && page->m_dockClient) {
        // The drag state is cleared, so the release after the double click does not end a drag.
        m_dragClient = nullptr;
        m_dockDragging = false;
        FloatClient(page->m_dockClient);
    }
}

void TExtPageControl::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // A left release during a possible drag ends it; the client moves only if the drag really
    // started.
    if (m_dragClient && e->button() == Qt::LeftButton) {
        EndDockDrag(e->globalPosition().toPoint(), true);
        return;
    }
    if (m_closePressed) {
        m_closePressed = false;
        update();
        // The page closes only when the left button is released still over the close button; the
        // press state is cleared either way.
        if (e->button() == Qt::LeftButton && m_activePage && m_activePage->showClose() &&
            PtInCloseButton(activePageIndex(), p.x(), p.y()))
            closeActivePage();
        return;
    }
    QWidget::mouseReleaseEvent(e);
}

void TExtPageControl::closeActivePage()
{
    TExtTabSheet* page = m_activePage;
    if (!page)
        return;
    // The next page is found before the handlers run, while the page is still in the control.
    TExtTabSheet* next = FindNextPage(page, true, true);
    // OnCanClose can veto the close.
    if (!page->CanCloseTab())
        return;
    page->DoClose();
    // The next page is activated first, so the page is no longer active when it leaves the
    // control.
    if (next && next != page)
        setActivePage(next);
    if (m_freeOnClose) {
        // Deleting runs the page's destructor, which removes the page and its tab.
        delete page;
    } else {
        // Kept under its object name for OpenClosedTab. Detached, a dock page stays parented to
        // this control and any other page returns to its owner.
        m_closedTabs.emplace_back(page->objectName(), page);
        page->setPageControl(nullptr);
    }
    update();
}

void TExtPageControl::mouseMoveEvent(QMouseEvent* e)
{
    QWidget::mouseMoveEvent(e);
    // The drag starts once the pointer has moved at least the platform's drag distance, measured
    // as the Manhattan length from the press point.
    if (m_dragClient && !m_dockDragging && (e->buttons() & Qt::LeftButton) &&
        (e->position().toPoint() - m_dragStart).manhattanLength() >= QApplication::startDragDistance()) {
        m_dockDragging = true;
        setCursor(Qt::DragMoveCursor);
    }
    // Hover effects are tracked only with a hover colour set and with the control's own painting.
    if (m_tabHoverColor == platform::clNone || m_tabBorder3D)
        return;
    const QPoint p = e->position().toPoint();
    // The hovered tab is tracked only without a tab background bitmap, and it is stored as a page
    // index.
    if (m_tabBackGround.isEmpty()) {
        const TExtTabSheet* page = tabPage(TabIndexAtPoint(p.x(), p.y()));
        const int hovered = page ? page->pageIndex() : -1;
        if (hovered != m_hoverTab) {
            // Both the tab the pointer left and the one it entered are repainted.
            invalidateTab(m_hoverTab);
            invalidateTab(hovered);
            m_hoverTab = hovered;
        }
    }
    if (m_activePage && m_activePage->showClose()) {
        // The close button is repainted only when the pointer enters or leaves it.
        const bool on = PtInCloseButton(activePageIndex(), p.x(), p.y());
        if (on != m_hoverClosedButton) {
            m_hoverClosedButton = on;
            update();
        }
    }
}

void TExtPageControl::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    // Clears the hover state when the pointer leaves the control.
    if (m_tabBackGround.isEmpty() && m_hoverTab >= 0)
        invalidateTab(m_hoverTab);
    m_hoverTab = -1;
    if (m_hoverClosedButton) {
        m_hoverClosedButton = false;
        update();
    }
}

void TExtPageControl::keyPressEvent(QKeyEvent* e)
{
    // Escape cancels a possible drag: EndDockDrag with drop false moves nothing.
    if (m_dragClient && e->key() == Qt::Key_Escape) {
        EndDockDrag(QPoint(), false);
        e->accept();
        return;
    }
    // The arrow keys move along the strip while the strip itself has the focus.
    if (hasFocus() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const bool back = e->key() == Qt::Key_Left || e->key() == Qt::Key_Up;
        const bool forward = e->key() == Qt::Key_Right || e->key() == Qt::Key_Down;
        if (back || forward) {
            // There is no wrap-around: Left on tab 0 asks for -1, which selectTab ignores.
            selectTab(m_tabIndex + (forward ? 1 : -1));
            e->accept();
            return;
        }
    }
    QWidget::keyPressEvent(e);
}

void TExtPageControl::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // The blanks for the active font depend on the control font, so every tab is measured
        // again before the layout.
        for (TExtTabSheet* p : m_pages)
            UpdateTabCaptionWidth(p);
        relayout();
    }
}

void TExtPageControl::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // Tab rows and the page area both depend on the control's size.
    relayout();
}

void TExtPageControl::paintEvent(QPaintEvent*)
{
    // The background erase a native strip gets before it paints: the control colour where
    // neither the strip nor a page paints.
    platform::Canvas canvas(this);
    canvas.brush() = platform::Brush{m_color, platform::BrushStyle::Solid};
    canvas.fillRect(Rect{0, 0, width(), height()});
    // The strip is painted over the background fill.
    PaintTabs(canvas);
}

} // namespace controls
