// Windows and controls docked into the page control: each becomes a page of its own, shows and
// hides with it, follows its title and visibility, keeps its state when it floats again, and is
// destroyed exactly once by whichever way it leaves.
#include "controls/pages/ExtPageControl.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace controls;

namespace {

// A shown window at `at` with a dock-site page control holding one ordinary page.
struct DockWindow {
    explicit DockWindow(QPoint at = QPoint(0, 0))
    {
        window.setGeometry(QRect(at, QSize(400, 300)));
        pages = new TExtPageControl(&window);
        pages->setGeometry(0, 0, 400, 260);
        pages->setDockSite(true);
        first = new TExtTabSheet(&window);
        first->setObjectName(QStringLiteral("Settings"));
        first->setPageControl(pages);
        first->setCaption(QStringLiteral("Settings  "));
        window.show();
    }
    QPoint tabCentre(int tab) const
    {
        const platform::Rect r = pages->tabRect(tab);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }

    QWidget window;
    TExtPageControl* pages = nullptr;
    TExtTabSheet* first = nullptr;
};

// A window of its own (or a control of `parent`) with an edit holding "12345", caret at 2; each
// destruction counts.
QWidget* makeClient(int& destroyed, const QString& title, QWidget* parent = nullptr)
{
    auto* w = parent ? new QWidget(parent) : new QWidget;
    w->setWindowTitle(title);
    w->resize(200, 120);
    auto* edit = new QLineEdit(w);
    edit->setText(QStringLiteral("12345"));
    edit->setCursorPosition(2);
    QObject::connect(w, &QObject::destroyed, [&destroyed] { ++destroyed; });
    return w;
}

QLineEdit* editOf(const QWidget* w) { return w->findChild<QLineEdit*>(); }

// Two windows side by side, a shown window docked in the first one's control.
struct TwoSites {
    TwoSites()
    {
        client = makeClient(destroyed, QStringLiteral("Meters"));
        client->show();
        w->pages->DockClient(client);
    }
    std::unique_ptr<DockWindow> w = std::make_unique<DockWindow>(QPoint(0, 0));
    std::unique_ptr<DockWindow> other = std::make_unique<DockWindow>(QPoint(420, 0));
    int destroyed = 0;
    QPointer<QWidget> client;
};

// Presses the tab, drags by `via` and releases at `to` (all in the control's coordinates).
void dragTab(TExtPageControl* pages, QPoint tab, QPoint via, QPoint to)
{
    QTest::mousePress(pages, Qt::LeftButton, Qt::NoModifier, tab);
    QTest::mouseMove(pages, via);
    QTest::mouseRelease(pages, Qt::LeftButton, Qt::NoModifier, to);
}

} // namespace

TEST(Docking, AWindowBecomesAPageAndFloatsBackWhole)
{
    auto w = std::make_unique<DockWindow>();
    TExtPageControl& c = *w->pages;
    int destroyed = 0;
    QPointer<QWidget> form = makeClient(destroyed, QStringLiteral("Meters\nof the network"));
    form->show();
    QLineEdit* edit = editOf(form);

    c.DockClient(form);
    ASSERT_EQ(c.PageCount(), 2);
    QPointer<TExtTabSheet> page = c.GetPage(1);
    EXPECT_EQ(page->dockClient(), form.data());
    EXPECT_EQ(c.PageOfClient(form), page.data());
    EXPECT_EQ(page->caption(), QStringLiteral("Meters")); // the title's first line
    EXPECT_EQ(c.activePage(), page.data());
    EXPECT_FALSE(form->isWindow());
    EXPECT_EQ(form->parentWidget(), page.data());
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), page->rect()); // it fills its page
    c.resize(380, 240);
    EXPECT_EQ(form->geometry(), page->rect());

    // Switching pages hides and shows the docked window with its page, raising the page's events.
    QStringList seen;
    page->OnShow = [&](TExtTabSheet*) { seen << QStringLiteral("show"); };
    page->OnHide = [&](TExtTabSheet*) { seen << QStringLiteral("hide"); };
    c.setActivePage(w->first);
    EXPECT_FALSE(form->isVisible());
    c.setActivePage(page);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(seen, (QStringList{QStringLiteral("hide"), QStringLiteral("show")}));
    page->OnShow = nullptr;
    page->OnHide = nullptr;

    // While docked, its title names the page and its visibility is the tab's.
    form->setWindowTitle(QStringLiteral("Valves\r\n2"));
    EXPECT_EQ(page->caption(), QStringLiteral("Valves"));
    EXPECT_EQ(c.tabStrings().at(1), QStringLiteral("Valv"));
    form->hide();
    EXPECT_FALSE(page->tabVisible());
    EXPECT_EQ(c.tabStrings().size(), 1);
    EXPECT_EQ(c.activePage(), w->first);
    form->show();
    EXPECT_TRUE(page->tabVisible());
    EXPECT_EQ(c.tabStrings().size(), 2);

    // Floated, it is the same window with the same state, at the size it had; its page is gone.
    c.setActivePage(page);
    const QPoint shownAt = form->mapToGlobal(QPoint(0, 0));
    ASSERT_TRUE(c.FloatClient(form));
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(c.PageCount(), 1);
    EXPECT_EQ(c.activePage(), w->first);
    EXPECT_TRUE(form->isWindow());
    EXPECT_EQ(form->parentWidget(), nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->geometry(), QRect(shownAt, QSize(200, 120)));
    EXPECT_EQ(editOf(form), edit);
    EXPECT_EQ(edit->text(), QStringLiteral("12345"));
    EXPECT_EQ(edit->cursorPosition(), 2);
    EXPECT_FALSE(c.FloatClient(form)); // not docked any more
    EXPECT_EQ(destroyed, 0);

    // Docked again, it goes with the window that holds the control, once.
    c.DockClient(form);
    EXPECT_EQ(c.PageCount(), 2);
    w.reset();
    EXPECT_TRUE(form.isNull());
    EXPECT_EQ(destroyed, 1);
}

TEST(Docking, EveryWayOutTakesThePageAndDestroysTheClientOnce)
{
    struct Way {
        const char* name;
        std::function<void(DockWindow& w, DockWindow& other, QWidget* client)> leave;
        int pagesAfter;      // of the first control
        int otherPagesAfter; // of the other control
        bool floating;       // the client ends as a window of its own
        int destroyedAfter;  // before the windows close
    };
    const QPoint outside(0, 500); // below both windows, over no control
    const std::vector<Way> ways = {
        {"floated in code", [](DockWindow& w, DockWindow&, QWidget* client) { w.pages->FloatClient(client); }, 1, 1,
         true, 0},
        {"double click on its tab",
         [](DockWindow& w, DockWindow&, QWidget*) {
             QTest::mouseDClick(w.pages, Qt::LeftButton, Qt::NoModifier, w.tabCentre(1));
             QTest::mouseRelease(w.pages, Qt::LeftButton, Qt::NoModifier, w.tabCentre(1));
         },
         1, 1, true, 0},
        {"dragged out and dropped over no control",
         [&](DockWindow& w, DockWindow&, QWidget*) {
             dragTab(w.pages, w.tabCentre(1), w.tabCentre(1) + QPoint(0, 30), w.pages->mapFromGlobal(outside));
         },
         1, 1, true, 0},
        {"dragged onto another control",
         [](DockWindow& w, DockWindow& other, QWidget*) {
             const QPoint onOther = w.pages->mapFromGlobal(other.pages->mapToGlobal(QPoint(200, 150)));
             dragTab(w.pages, w.tabCentre(1), w.tabCentre(1) + QPoint(0, 30), onOther);
         },
         1, 2, false, 0},
        {"dropped back on its own control",
         [](DockWindow& w, DockWindow&, QWidget*) {
             dragTab(w.pages, w.tabCentre(1), w.tabCentre(1) + QPoint(0, 30), QPoint(200, 150));
         },
         2, 1, false, 0},
        {"moved less than the drag distance",
         [&](DockWindow& w, DockWindow&, QWidget*) {
             QTest::mousePress(w.pages, Qt::LeftButton, Qt::NoModifier, w.tabCentre(1));
             QTest::mouseRelease(w.pages, Qt::LeftButton, Qt::NoModifier, w.pages->mapFromGlobal(outside));
         },
         2, 1, false, 0},
        {"drag ended with Escape",
         [&](DockWindow& w, DockWindow&, QWidget*) {
             QTest::mousePress(w.pages, Qt::LeftButton, Qt::NoModifier, w.tabCentre(1));
             QTest::mouseMove(w.pages, w.tabCentre(1) + QPoint(0, 30));
             QTest::keyClick(w.pages, Qt::Key_Escape);
             QTest::mouseRelease(w.pages, Qt::LeftButton, Qt::NoModifier, w.pages->mapFromGlobal(outside));
         },
         2, 1, false, 0},
        {"docked elsewhere in code", [](DockWindow&, DockWindow& other, QWidget* client) { other.pages->DockClient(client); },
         1, 2, false, 0},
        {"destroyed while docked", [](DockWindow&, DockWindow&, QWidget* client) { delete client; }, 1, 1, false, 1},
        {"given another parent", [](DockWindow& w, DockWindow&, QWidget* client) { client->setParent(&w.window); },
         1, 1, false, 0},
        {"its tab closed, pages freed on close",
         [](DockWindow& w, DockWindow&, QWidget*) {
             w.pages->setFreeOnClose(true);
             w.pages->GetPage(1)->setShowClose(true);
             const platform::Rect r = w.pages->tabRect(1);
             QTest::mouseClick(w.pages, Qt::LeftButton, Qt::NoModifier, QPoint(r.left + 6, r.top + 6));
         },
         1, 1, false, 1},
        {"its tab closed and kept",
         [](DockWindow& w, DockWindow&, QWidget*) {
             w.pages->GetPage(1)->setShowClose(true);
             const platform::Rect r = w.pages->tabRect(1);
             QTest::mouseClick(w.pages, Qt::LeftButton, Qt::NoModifier, QPoint(r.left + 6, r.top + 6));
         },
         1, 1, false, 0},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        TwoSites sites;
        auto& [w, other, destroyed, client] = sites;
        ASSERT_EQ(w->pages->PageCount(), 2);
        QPointer<TExtTabSheet> page = w->pages->GetPage(1);

        way.leave(*w, *other, client);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(w->pages->PageCount(), way.pagesAfter);
        EXPECT_EQ(other->pages->PageCount(), way.otherPagesAfter);
        EXPECT_EQ(destroyed, way.destroyedAfter);
        if (way.pagesAfter == 1) {
            EXPECT_TRUE(page.isNull() || !page->pageControl());
        }
        EXPECT_EQ(w->pages->activePage(), way.pagesAfter == 2 ? page.data() : w->first);
        if (client) {
            EXPECT_EQ(client->isWindow(), way.floating);
            EXPECT_EQ(editOf(client)->text(), QStringLiteral("12345"));
        }
        if (way.otherPagesAfter == 2) {
            EXPECT_EQ(other->pages->GetPage(1)->dockClient(), client.data());
        }

        // Whatever holds it now lets it go with it, once; a floating window is the caller's.
        w.reset();
        other.reset();
        if (client && client->isWindow() && !client->parentWidget())
            delete client;
        EXPECT_EQ(destroyed, 1);
    }
}

TEST(Docking, TheEventsAroundADragDecideWhereItEnds)
{
    TwoSites sites;
    auto& [w, other, destroyed, client] = sites;
    const QPoint onOther = w->pages->mapFromGlobal(other->pages->mapToGlobal(QPoint(200, 150)));
    const QPoint via = w->tabCentre(1) + QPoint(0, 30);

    // OnUnDock refuses: the client stays, whatever asks.
    QWidget* refusedTarget = &w->window;
    w->pages->OnUnDock = [&](TExtPageControl*, QWidget* c, QWidget* target, bool& allow) {
        EXPECT_EQ(c, client.data());
        refusedTarget = target;
        allow = false;
    };
    EXPECT_FALSE(w->pages->FloatClient(client));
    EXPECT_EQ(refusedTarget, nullptr);
    other->pages->DockClient(client);
    EXPECT_EQ(refusedTarget, other->pages);
    EXPECT_EQ(w->pages->PageOfClient(client), w->pages->GetPage(1));
    EXPECT_EQ(other->pages->PageCount(), 1);
    w->pages->OnUnDock = nullptr;

    // The other control refuses in OnGetSiteInfo, then in OnDockOver: the drop floats the client.
    const std::vector<std::pair<const char*, int>> refusals = {{"site info", 0}, {"dock over", 1}};
    for (const auto& [name, which] : refusals) {
        SCOPED_TRACE(name);
        QPoint overAt(-1, -1);
        other->pages->OnGetSiteInfo = [&](TExtPageControl*, QWidget*, QRect& influence, QPoint, bool& canDock) {
            EXPECT_EQ(influence, QRect(other->pages->mapToGlobal(QPoint(0, 0)), other->pages->size()));
            if (which == 0)
                canDock = false;
        };
        other->pages->OnDockOver = [&](TExtPageControl*, QWidget*, int x, int y, bool& accept) {
            overAt = QPoint(x, y);
            if (which == 1)
                accept = false;
        };
        dragTab(w->pages, w->tabCentre(1), via, onOther);
        EXPECT_EQ(other->pages->PageCount(), 1);
        EXPECT_TRUE(client->isWindow());
        EXPECT_EQ(overAt, which == 0 ? QPoint(-1, -1) : QPoint(200, 150));
        w->pages->DockClient(client);
    }
    other->pages->OnGetSiteInfo = nullptr;
    other->pages->OnDockOver = nullptr;

    // Accepted: docked there, and told where it was dropped.
    QPoint droppedAt;
    other->pages->OnDockDrop = [&](TExtPageControl*, QWidget* c, int x, int y) {
        EXPECT_EQ(c, client.data());
        droppedAt = QPoint(x, y);
    };
    dragTab(w->pages, w->tabCentre(1), via, onOther);
    EXPECT_EQ(droppedAt, QPoint(200, 150));
    EXPECT_EQ(other->pages->PageOfClient(client), other->pages->GetPage(1));
    EXPECT_EQ(other->pages->activePage(), other->pages->GetPage(1));
    EXPECT_EQ(w->pages->PageCount(), 1);
    other->pages->OnDockDrop = nullptr;

    // A control already docked in a page is not offered again, nor is a window holding the
    // control, nor the control itself.
    QRect influence;
    EXPECT_FALSE(other->pages->GetSiteInfo(client, influence, QPoint()));
    EXPECT_TRUE(w->pages->GetSiteInfo(client, influence, QPoint()));
    EXPECT_FALSE(w->pages->GetSiteInfo(&w->window, influence, QPoint()));
    other->pages->DockClient(client);
    w->pages->DockClient(&w->window);
    w->pages->DockClient(w->pages);
    EXPECT_EQ(other->pages->PageCount(), 2);
    EXPECT_EQ(w->pages->PageCount(), 1);
    EXPECT_TRUE(w->window.isWindow());

    // Without DockSite a tab's drag and double click do nothing to its client.
    other->pages->setDockSite(false);
    QTest::mouseDClick(other->pages, Qt::LeftButton, Qt::NoModifier, other->tabCentre(1));
    QTest::mouseRelease(other->pages, Qt::LeftButton, Qt::NoModifier, other->tabCentre(1));
    dragTab(other->pages, other->tabCentre(1), other->tabCentre(1) + QPoint(0, 30),
            other->pages->mapFromGlobal(QPoint(0, 500)));
    EXPECT_EQ(other->pages->PageOfClient(client), other->pages->GetPage(1));
    w.reset();
    other.reset();
    EXPECT_EQ(destroyed, 1);
}

TEST(Docking, AControlOfAWindowAndAHiddenWindow)
{
    auto w = std::make_unique<DockWindow>();
    TExtPageControl& c = *w->pages;
    int destroyed = 0;
    // A control (not a window): its page has no caption from it; floated, it becomes a tool
    // window of the window it came from, and goes with that window.
    auto owner = std::make_unique<QWidget>();
    QPointer<QWidget> panel = makeClient(destroyed, QStringLiteral("ignored"), owner.get());
    c.DockClient(panel);
    ASSERT_EQ(c.PageCount(), 2);
    EXPECT_EQ(c.GetPage(1)->caption(), QString());
    EXPECT_EQ(c.activePage(), c.GetPage(1)); // shown by its own setting
    ASSERT_TRUE(c.FloatClient(panel));
    EXPECT_TRUE(panel->isWindow());
    EXPECT_EQ(panel->parentWidget(), owner.get());
    EXPECT_EQ(panel->windowType(), Qt::Tool);
    owner.reset();
    EXPECT_TRUE(panel.isNull());
    EXPECT_EQ(destroyed, 1);

    // A window not shown, and a control hidden on purpose, dock hidden with their tabs hidden,
    // and stay so until they are shown; showing one brings its tab.
    int hiddenDestroyed = 0;
    QPointer<QWidget> hidden = makeClient(hiddenDestroyed, QStringLiteral("Later"));
    QPointer<QWidget> hiddenPanel = makeClient(hiddenDestroyed, QStringLiteral("ignored"), &w->window);
    hiddenPanel->hide();
    c.DockClient(hidden);
    c.DockClient(hiddenPanel);
    ASSERT_EQ(c.PageCount(), 3);
    for (int i : {1, 2}) {
        TExtTabSheet* page = c.GetPage(i);
        EXPECT_TRUE(page->dockClient()->isHidden()) << i;
        EXPECT_FALSE(page->tabVisible()) << i;
    }
    EXPECT_EQ(c.activePage(), w->first);
    EXPECT_EQ(c.tabStrings().size(), 1);
    c.SelectNextPage(true); // the only tab shown: nothing to go to
    EXPECT_TRUE(hidden->isHidden());
    EXPECT_TRUE(hiddenPanel->isHidden());
    hidden->show();
    EXPECT_FALSE(hidden->isHidden());
    EXPECT_TRUE(c.GetPage(1)->tabVisible());
    EXPECT_EQ(c.tabStrings().at(1), QStringLiteral("Lat"));
    EXPECT_TRUE(hiddenPanel->isHidden());
    EXPECT_FALSE(c.GetPage(2)->tabVisible());
    w.reset();
    EXPECT_EQ(hiddenDestroyed, 2);
}
