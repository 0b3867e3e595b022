// The tree as a window (offscreen): offsets and their limits, ranges, scroll bars, bringing
// nodes into view, hit testing, the animation driver on the program clock, toggling and the
// header without columns.
#include "ScrollBarSupport.h"
#include "TreeTestSupport.h"
#include "support/FakeProcess.h"

#include "platform/draw/Theme.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

using namespace controls;
using namespace treetest;

namespace {

// Content of a fixed width, so that the text area can be hit.
class WideTree : public TBaseLazyTree {
public:
    // Every node in every column reports this width, 40 unless a test changes it.
    int contentWidth = 40;
    using TBaseLazyTree::DetermineHitPositionLTR;

protected:
    int DoGetNodeWidth(PLazyNode, TColumnIndex, platform::Canvas*) override { return contentWidth; }
};

// A shown tree of `count` top-level nodes.
TBaseLazyTree* shownTree(int count, int width = 200, int height = 100)
{
    // Built as WideTree so every label spans contentWidth pixels and can be hit; the caller owns
    // the returned tree.
    auto* tree = TBaseLazyTree::create<WideTree>();
    tree->resize(width, height);
    tree->SetRootNodeCount(uint32_t(count));
    tree->show();
    return tree;
}

} // namespace

TEST(Scrolling, OffsetsAreClampedAndAnUnchangedOffsetFiresNothing)
{
    std::unique_ptr<TBaseLazyTree> tree(shownTree(20));
    int scrolls = 0;
    tree->OnScroll = [&](TBaseLazyTree*, int, int) { ++scrolls; };
    // Offsets are zero or negative; 1000 is clamped to 0, which is where the tree already is, so
    // OnScroll does not fire.
    tree->SetOffsetY(1000);
    EXPECT_EQ(tree->OffsetY(), 0);
    EXPECT_EQ(scrolls, 0);
    const int ch = tree->ClientHeight();
    // Twenty rows of 18 pixels each.
    EXPECT_EQ(tree->RangeY(), 20u * 18u);
    tree->SetOffsetY(-100000);
    // The lowest offset is ClientHeight minus RangeY, which puts the last row's bottom on the
    // client's bottom edge.
    EXPECT_EQ(tree->OffsetY(), ch - 360);
    EXPECT_EQ(scrolls, 1);
    EXPECT_TRUE(tree->verticalScrollBar()->isVisible());
    // The bar mirrors the offset negated: its maximum is range minus client, its page is one
    // client height.
    EXPECT_EQ(tree->verticalScrollBar()->maximum(), 360 - ch);
    EXPECT_EQ(tree->verticalScrollBar()->pageStep(), ch);
    EXPECT_EQ(tree->verticalScrollBar()->value(), 360 - ch);
    // The bar as a person uses it: its menu's ends, its arrow and its trough.
    QScrollBar* bar = tree->verticalScrollBar();
    chooseFromBarMenu(bar, partOf(bar, QStyle::SC_ScrollBarSlider).center(), QStringLiteral("Top"));
    EXPECT_EQ(tree->OffsetY(), 0);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, partOf(bar, QStyle::SC_ScrollBarAddLine).center());
    // One arrow click scrolls 20 pixels.
    EXPECT_EQ(tree->OffsetY(), -20);
    // A click in the trough past the slider moves one page, the client height, further.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, troughPast(bar, true));
    EXPECT_EQ(tree->OffsetY(), -20 - ch);
    chooseFromBarMenu(bar, partOf(bar, QStyle::SC_ScrollBarSlider).center(), QStringLiteral("Bottom"));
    EXPECT_EQ(tree->OffsetY(), ch - 360);
    EXPECT_EQ(bar->value(), 360 - ch);
    // Scroll codes that no bar sends (the styled bars post theirs) are ignored.
    tree->HandleVScroll(9);
    EXPECT_EQ(tree->OffsetY(), ch - 360);
}

TEST(Scrolling, EveryChangeOfTheBarsOrOffsetsIsSignalled)
{
    std::unique_ptr<TBaseLazyTree> tree(shownTree(20));
    QSignalSpy spy(tree.get(), &TBaseLazyTree::scrollBarsChanged);
    tree->SetOffsetY(1000); // clamped to where it is: nothing
    EXPECT_EQ(spy.count(), 0);
    tree->SetOffsetY(-40);
    EXPECT_GE(spy.count(), 1) << "an offset change";
    spy.clear();
    // One explicit update emits the signal exactly once.
    tree->UpdateScrollBars(true);
    EXPECT_EQ(spy.count(), 1) << "a scroll-bar update";
    spy.clear();
    // Doubling the rows grows RangeY, which must be signalled too.
    tree->SetRootNodeCount(40);
    EXPECT_GE(spy.count(), 1) << "the range grew";
}

TEST(Scrolling, SmallContentHasNoBars)
{
    // Two rows (36 pixels) fit inside the 100-pixel-high tree, so nothing scrolls.
    std::unique_ptr<TBaseLazyTree> tree(shownTree(2));
    EXPECT_EQ(tree->OffsetY(), 0);
    EXPECT_FALSE(tree->verticalScrollBar()->isVisible());
    tree->ScrollBarOptions().SetAlwaysVisible(true);
    EXPECT_TRUE(tree->verticalScrollBar()->isVisible());
    EXPECT_FALSE(tree->verticalScrollBar()->isEnabled()) << "shown, but nothing to scroll";
}

TEST(Scrolling, BottomSpaceLetsTheLastNodeRiseAboveTheBottom)
{
    std::unique_ptr<TBaseLazyTree> tree(shownTree(20));
    // The bottom space is added to the vertical range.
    tree->SetBottomSpace(50);
    EXPECT_EQ(tree->RangeY(), 360u + 50u);
    tree->SetOffsetY(-100000);
    PLazyNode last = tree->RootNode()->LastChild;
    const platform::Rect r = tree->GetDisplayRect(last, NoColumn, false);
    // At the lowest offset the last row now ends 50 pixels above the client's bottom.
    EXPECT_EQ(r.bottom, tree->ClientHeight() - 50);
}

TEST(Scrolling, ScrollIntoView)
{
    std::unique_ptr<TBaseLazyTree> tree(shownTree(20));
    const int ch = tree->ClientHeight();
    PLazyNode third = tree->RootNode()->FirstChild->NextSibling->NextSibling;
    // Fully visible: moved only when centred, with its bottom on the middle line.
    EXPECT_FALSE(tree->ScrollIntoView(third, false));
    EXPECT_EQ(tree->OffsetY(), 0);
    PLazyNode tenth = third;
    for (int i = 0; i < 7; ++i)
        tenth = tenth->NextSibling;
    // The tenth row spans 162 to 180, below the client, so it is scrolled up until its bottom
    // meets the bottom edge.
    EXPECT_TRUE(tree->ScrollIntoView(tenth, false));
    EXPECT_EQ(tree->GetDisplayRect(tenth, NoColumn, false).bottom, ch) << "below: bottom to the bottom";
    EXPECT_TRUE(tree->ScrollIntoView(tenth, true));
    EXPECT_EQ(tree->GetDisplayRect(tenth, NoColumn, false).bottom, ch / 2) << "centred: bottom to the middle";
    EXPECT_TRUE(tree->ScrollIntoView(tree->RootNode()->FirstChild, true));
    EXPECT_EQ(tree->OffsetY(), 0) << "above: its top to the middle, clamped";
    // A null node scrolls nothing and returns false.
    EXPECT_FALSE(tree->ScrollIntoView(nullptr, true));
}

TEST(Scrolling, WideContentWithoutAHorizontalBarScrollsABarHeightFurther)
{
    auto* tree = TBaseLazyTree::create<WideTree>();
    std::unique_ptr<TBaseLazyTree> owner(tree);
    static_cast<WideTree*>(tree)->contentWidth = 600;
    // Only a vertical bar is allowed, so content 600 wide that overflows the client gets no
    // horizontal bar.
    tree->ScrollBarOptions().SetScrollBars(ssVertical);
    tree->resize(200, 100);
    tree->SetRootNodeCount(20);
    tree->show();
    ASSERT_GT(int64_t(tree->RangeX()), tree->ClientWidth());
    PLazyNode tenth = tree->RootNode()->FirstChild;
    for (int i = 0; i < 9; ++i)
        tenth = tenth->NextSibling;
    tree->ScrollIntoView(tenth, false);
    const int bar = tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The row ends one scroll-bar extent above the client's bottom.
    EXPECT_EQ(tree->GetDisplayRect(tenth, NoColumn, false).bottom, tree->ClientHeight() - bar);
}

TEST(HitTest, PositionsInsideANode)
{
    // Classic drawing fixes the geometry the rows below rely on; themes are switched back on at
    // the end.
    platform::SetThemeActive(false);
    auto* tree = TBaseLazyTree::create<WideTree>();
    std::unique_ptr<TBaseLazyTree> owner(tree);
    tree->resize(300, 100);
    tree->show();
    // Check support must be on for the check box of the node below to be drawn and hit.
    tree->TreeOptions().SetMiscOptions(tree->TreeOptions().MiscOptions() + toCheckSupport);
    // With one child, parent gets an expand button; leaf has none.
    PLazyNode parent = tree->AddChild(nullptr);
    tree->AddChild(parent);
    PLazyNode leaf = tree->AddChild(nullptr);
    PLazyNode checked = tree->AddChild(nullptr);
    tree->SetCheckType(checked, ctCheckBox);
    // The x positions of the check box rows are derived from the check image's width.
    const int check = tree->CheckImages()->Width();
    struct Row {
        PLazyNode node;
        int x;
        THitPositions expected;
    };
    // Indent 18, glyph 9, Margin 4, toShowRoot: a top-level node's content starts at 22.
    const Row rows[] = {
        {parent, 12, {hiOnItem, hiOnItemButton, hiOnItemButtonExact}},
        {parent, 5, {hiOnItem, hiOnItemButton}},
        {leaf, 5, {hiOnItem, hiOnItemIndent}},
        {leaf, 30, {hiOnItem, hiOnItemLabel}},
        {leaf, 22 + 40 + 5, {hiOnItem, hiOnItemRight}},
        {checked, 22 + check / 2, {hiOnItem, hiOnItemCheckbox}},
        {checked, 22 + check + 2 + 10, {hiOnItem, hiOnItemLabel}},
    };
    for (const Row& r : rows) {
        THitInfo hit;
        // Five pixels into each node's row, so y falls inside the row at every x tried.
        const int y = tree->GetDisplayRect(r.node, NoColumn, false).top + 5;
        tree->GetHitTestInfoAt(r.x, y, true, hit);
        EXPECT_EQ(hit.HitNode, r.node) << r.x;
        EXPECT_EQ(hit.HitPositions.bits(), r.expected.bits()) << "x " << r.x;
        EXPECT_EQ(hit.HitColumn, NoColumn);
    }
    THitInfo hit;
    // Four rows end at 72, so y 95 lies below every node and nothing is hit.
    tree->GetHitTestInfoAt(10, 95, true, hit);
    EXPECT_EQ(hit.HitPositions, THitPositions{hiNowhere});
    // A point left of and above the client hits no node and gets both flags.
    tree->GetHitTestInfoAt(-1, -1, true, hit);
    EXPECT_EQ(hit.HitPositions, (THitPositions{hiToLeft, hiAbove}));
    EXPECT_EQ(hit.HitNode, nullptr);
    platform::SetThemeActive(true);
}

TEST(HitTest, LabelAndRightOfAStoredWidth)
{
    // A left-aligned text of width 40 starting at offset 30: 50 is on the label, 100 right of it.
    auto* tree = TBaseLazyTree::create<WideTree>();
    // create returns the derived type, so the test can call DetermineHitPositionLTR, which
    // WideTree makes public.
    std::unique_ptr<WideTree> owner(tree);
    tree->SetMargin(12); // 18 + 12 = 30
    THitInfo hit;
    // The hit info is filled in by hand, as GetHitTestInfoAt would fill it before asking where on
    // the node the point lies.
    hit.HitNode = tree->AddChild(nullptr);
    hit.HitColumn = NoColumn;
    hit.HitPositions = hiOnItem;
    tree->DetermineHitPositionLTR(hit, 50, 200, platform::Alignment::taLeftJustify);
    EXPECT_TRUE(hit.HitPositions.contains(hiOnItemLabel));
    hit.HitPositions = hiOnItem;
    tree->DetermineHitPositionLTR(hit, 100, 200, platform::Alignment::taLeftJustify);
    EXPECT_TRUE(hit.HitPositions.contains(hiOnItemRight));
}

TEST(HitTest, DisplayRectangles)
{
    std::unique_ptr<TBaseLazyTree> tree(shownTree(3));
    PLazyNode first = tree->RootNode()->FirstChild;
    PLazyNode child = tree->AddChild(first);
    // A child of a collapsed parent has no rectangle: all zero.
    EXPECT_EQ(tree->GetDisplayRect(child, NoColumn, false), platform::Rect{}) << "inside a collapsed parent";
    tree->SetExpanded(first, true);
    const platform::Rect row = tree->GetDisplayRect(child, NoColumn, false);
    // Once first is expanded, the child is the second row, one row height down.
    EXPECT_EQ(row.top, 18);
    EXPECT_EQ(row.height(), 18);
    const platform::Rect text = tree->GetDisplayRect(child, NoColumn, true);
    EXPECT_EQ(text.left, 4 + 18 + 18) << "margin, indent of the level, indent of the root";
    // The text rectangle is as wide as the node's content width.
    EXPECT_EQ(text.width(), 40);
}

TEST(Animate, StepsArePacedOnTheProgramClock)
{
    // The fake clock stands in for the program clock, so the pacing below is measured in exact
    // milliseconds.
    testing_support::FakeClock clock;
    auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
    std::unique_ptr<TBaseLazyTree> owner(tree);
    struct Call {
        int step, size;
        uint64_t at;
    };
    std::vector<Call> calls;
    const uint64_t start = clock.tickMs();
    // Ten steps over 1000 ms: one call per step of size 1, each 100 ms after the last, then a
    // closing call with step 0 and size 0, eleven calls in all.
    tree->Animate(10, 1000, [&](int step, int size) {
        calls.push_back({step, size, clock.tickMs() - start});
        return true;
    });
    ASSERT_EQ(calls.size(), 11u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(calls[size_t(i)].step, i);
        EXPECT_EQ(calls[size_t(i)].size, 1);
        EXPECT_EQ(calls[size_t(i)].at, uint64_t(i) * 100);
    }
    EXPECT_EQ(calls.back().step, 0);
    EXPECT_EQ(calls.back().size, 0);

    // 100 steps in 50 ms start with two pixels a step; slow steps make the steps larger.
    calls.clear();
    // Each step costs 3 ms against a 2-pixel-per-step budget of 0.5 ms, so later steps must grow
    // to finish in time; the steps still rise strictly before the closing call.
    tree->Animate(100, 50, [&](int step, int size) {
        calls.push_back({step, size, 0});
        clock.advance(3);
        return true;
    });
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front().size, 2);
    EXPECT_GT(calls[calls.size() - 2].size, 2);
    for (size_t i = 1; i + 1 < calls.size(); ++i)
        EXPECT_GT(calls[i].step, calls[i - 1].step);
    EXPECT_EQ(calls.back().size, 0);

    calls.clear();
    // A zero duration calls the callback not even once.
    tree->Animate(10, 0, [&](int step, int size) {
        calls.push_back({step, size, 0});
        return true;
    });
    EXPECT_TRUE(calls.empty()) << "no duration, no animation";
}

TEST(Toggling, EventsAndOutcomes)
{
    NamedTree t;
    QStringList events;
    // Expansion is refused for nodes whose name starts with "no"; collapse is refused only for
    // "keep".
    t->OnExpanding = [&](TBaseLazyTree*, PLazyNode n, bool& allowed) {
        events << QStringLiteral("expanding ") + t.nameOf(n);
        allowed = !t.nameOf(n).startsWith(QLatin1String("no"));
    };
    t->OnExpanded = [&](TBaseLazyTree*, PLazyNode n) { events << QStringLiteral("expanded ") + t.nameOf(n); };
    t->OnCollapsing = [&](TBaseLazyTree*, PLazyNode n, bool& allowed) {
        events << QStringLiteral("collapsing ") + t.nameOf(n);
        allowed = t.nameOf(n) != QLatin1String("keep");
    };
    t->OnCollapsed = [&](TBaseLazyTree*, PLazyNode n) { events << QStringLiteral("collapsed ") + t.nameOf(n); };
    // Every node that asks for its children gets none.
    t->OnInitChildren = [](TBaseLazyTree*, PLazyNode, uint32_t& count) { count = 0; };
    PLazyNode empty = t.add(QStringLiteral("empty"));
    // The flag alone gives empty a button before its children are known.
    t->SetHasChildren(empty, true);
    // The expansion is asked for, finds no children, clears vsHasChildren and stays collapsed, so
    // no "expanded" event follows.
    t->ToggleNode(empty);
    EXPECT_EQ(events, QStringList{QStringLiteral("expanding empty")});
    EXPECT_FALSE(empty->States.contains(vsHasChildren));
    EXPECT_FALSE(empty->States.contains(vsExpanded));

    events.clear();
    t.add(QStringLiteral("keep"));
    t.add(QStringLiteral("keep/k1"));
    // The first toggle expands keep; the second is refused by OnCollapsing, so keep stays open and
    // no "collapsed" event is logged.
    t->ToggleNode(t.find(QStringLiteral("keep")));
    t->ToggleNode(t.find(QStringLiteral("keep")));
    EXPECT_TRUE(t.find(QStringLiteral("keep"))->States.contains(vsExpanded));
    EXPECT_EQ(events, (QStringList{QStringLiteral("expanding keep"), QStringLiteral("expanded keep"),
                                   QStringLiteral("collapsing keep")}));
    EXPECT_EQ(checkInvariants(*t), QString());
}

TEST(Toggling, FullCollapseRunsBottomUpAndFullExpandCanBeCancelled)
{
    NamedTree t;
    // "A1/x" puts x under A1, giving A(A1(x),A2) and B(B1): six nodes.
    for (const char* path : {"A", "A/A1", "A1/x", "A/A2", "B", "B/B1"})
        t.add(QString::fromLatin1(path));
    t->FullExpand();
    EXPECT_EQ(t->VisibleCount(), 6u);
    QStringList order;
    t->OnCollapsing = [&](TBaseLazyTree*, PLazyNode n, bool&) { order << t.nameOf(n); };
    t->FullCollapse();
    // Only the nodes with children are collapsed, the last in document order first: B, then A1,
    // then A.
    EXPECT_EQ(order.join(QLatin1Char(',')), QStringLiteral("B,A1,A"));
    // Only the two top-level nodes stay shown.
    EXPECT_EQ(t->VisibleCount(), 2u);
    EXPECT_EQ(checkInvariants(*t), QString());

    int expanded = 0;
    t->OnExpanded = [&](TBaseLazyTree* s, PLazyNode) {
        // The first expansion cancels the rest of the full expansion, so only one node is
        // expanded.
        if (++expanded == 1)
            s->CancelOperation();
    };
    t->FullExpand();
    EXPECT_EQ(expanded, 1);
    EXPECT_EQ(checkInvariants(*t), QString());
}

// The handlers of a full expansion delete, clear or move nodes: the expansion goes on through
// what is left, up to the end of the subtree it was given as the handlers left it, and never
// reads a freed node.
TEST(Toggling, AFullExpansionGoesOnThroughWhatItsHandlersLeave)
{
    struct Row {
        const char* name;
        const char* given;    // the subtree expanded, the whole tree if none
        bool expanding;       // the handler is OnExpanding, else OnExpanded
        const char* on;       // the node whose expansion runs the handler
        const char* deleted;  // deleted by the handler ("*" clears the tree)
        const char* expanded; // the nodes expanded afterwards
    };
    // Built from A(A1(x),A2(y)), B(B1), C(C1). For example when A's OnExpanded deletes A, the walk
    // goes on with B and C, which end expanded.
    for (const Row& r : {
             Row{"the node expanded deletes itself", nullptr, false, "A", "A", "B,C"},
             Row{"the node expanding deletes itself", nullptr, true, "A", "A", "B,C"},
             Row{"its parent deleted", nullptr, false, "A1", "A", "B,C"},
             Row{"the tree cleared", nullptr, false, "A1", "*", ""},
             Row{"the first node of the subtree deletes itself", "A", false, "A", "A", ""},
             Row{"the node after the subtree deleted", "A", false, "A1", "B", "A,A1,A2"},
             Row{"the last node of the subtree deleted", "A", false, "A1", "A2", "A,A1"},
         }) {
        SCOPED_TRACE(r.name);
        NamedTree t;
        for (const char* path : {"A", "A/A1", "A1/x", "A/A2", "A2/y", "B", "B/B1", "C", "C/C1"})
            t.add(QString::fromLatin1(path));
        bool done = false;
        // The action runs only once, on the first node named in the row, and either clears the
        // tree or deletes one named node.
        auto act = [&](PLazyNode n) {
            if (done || t.nameOf(n) != QString::fromLatin1(r.on))
                return;
            done = true;
            if (QByteArray(r.deleted) == "*")
                t->Clear();
            else
                t->DeleteNode(t.find(QString::fromLatin1(r.deleted)));
        };
        if (r.expanding)
            t->OnExpanding = [&](TBaseLazyTree*, PLazyNode n, bool&) { act(n); };
        else
            t->OnExpanded = [&](TBaseLazyTree*, PLazyNode n) { act(n); };
        // A null subtree means the whole tree.
        t->FullExpand(r.given ? t.find(QString::fromLatin1(r.given)) : nullptr);
        // The handlers capture this iteration's locals, so they are dropped before the checks and
        // before the tree goes away.
        t->OnExpanding = nullptr;
        t->OnExpanded = nullptr;
        EXPECT_TRUE(done);
        QStringList expanded;
        for (PLazyNode n = t->GetFirst(); n; n = t->GetNext(n))
            if (n->States.contains(vsExpanded))
                expanded << t.nameOf(n);
        EXPECT_EQ(expanded.join(QLatin1Char(',')), QString::fromLatin1(r.expanded));
        // The expanding state must not be left set when the walk ends early.
        EXPECT_FALSE(t->TreeStates().contains(tsExpanding));
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

// The handlers of a full collapse delete nodes still to come, their parents or the whole tree:
// the collapse goes on with the nodes that are left and never reads a freed one.
TEST(Toggling, AFullCollapseGoesOnWithTheNodesItsHandlersLeave)
{
    struct Row {
        const char* name;
        const char* given;      // the subtree collapsed, the whole tree if none
        bool childrenAbove;
        bool collapsing;        // the handler is OnCollapsing, else OnCollapsed
        const char* on;         // the node whose collapse runs the handler
        const char* deleted;    // deleted by the handler ("*" clears the tree)
        const char* collapsed;  // the collapses told, in order
        const char* expanded;   // the nodes expanded afterwards
    };
    // Collapses run from the last node with children back to the first: C, B, A2, A1, A. A row's
    // list shows which of these were still told after the handler's deletion.
    for (const Row& r : {
             Row{"the sibling still to come deleted", nullptr, false, false, "C", "B", "C,A2,A1,A", ""},
             Row{"the sibling still to come deleted while collapsing", nullptr, false, true, "C", "B", "C,A2,A1,A", ""},
             Row{"the parent deleted", nullptr, false, false, "A2", "A", "C,B,A2", ""},
             Row{"the tree cleared", nullptr, false, false, "C", "*", "C", ""},
             Row{"the node deletes itself, children above", nullptr, true, false, "A", "A", "C,B,A", ""},
             Row{"the subtree deleted from inside it", "A", false, false, "A1", "A", "A2,A1", "B,C"},
         }) {
        SCOPED_TRACE(r.name);
        NamedTree t;
        for (const char* path : {"A", "A/A1", "A1/x", "A/A2", "A2/y", "B", "B/B1", "C", "C/C1"})
            t.add(QString::fromLatin1(path));
        // With children above, the rows show that A is collapsed before A2 and A1, so deleting A
        // leaves them untold.
        if (r.childrenAbove)
            t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() + toChildrenAbove);
        // Every node with children is open before the collapse starts.
        t->FullExpand();
        bool done = false;
        QStringList collapsed;
        auto act = [&](PLazyNode n) {
            if (done || t.nameOf(n) != QString::fromLatin1(r.on))
                return;
            done = true;
            if (QByteArray(r.deleted) == "*")
                t->Clear();
            else
                t->DeleteNode(t.find(QString::fromLatin1(r.deleted)));
        };
        if (r.collapsing)
            t->OnCollapsing = [&](TBaseLazyTree*, PLazyNode n, bool&) { act(n); };
        // Every collapse is logged; the action runs here only in rows that do not use
        // OnCollapsing.
        t->OnCollapsed = [&](TBaseLazyTree*, PLazyNode n) {
            collapsed << t.nameOf(n);
            if (!r.collapsing)
                act(n);
        };
        // Collapsing only A in the last row leaves B and C open after A is deleted.
        t->FullCollapse(r.given ? t.find(QString::fromLatin1(r.given)) : nullptr);
        t->OnCollapsing = nullptr;
        t->OnCollapsed = nullptr;
        EXPECT_TRUE(done);
        EXPECT_EQ(collapsed.join(QLatin1Char(',')), QString::fromLatin1(r.collapsed));
        QStringList expanded;
        for (PLazyNode n = t->GetFirst(); n; n = t->GetNext(n))
            if (n->States.contains(vsExpanded))
                expanded << t.nameOf(n);
        EXPECT_EQ(expanded.join(QLatin1Char(',')), QString::fromLatin1(r.expanded));
        EXPECT_FALSE(t->TreeStates().contains(tsCollapsing));
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

// The handlers of a full expansion move nodes, or add them, where the walk has passed already:
// the expansion reaches them too, up to the end of the subtree it was given as they left it, and
// asks each node once.
TEST(Toggling, AFullExpansionReachesTheNodesItsHandlersMoveOrAddBehindIt)
{
    struct Row {
        const char* name;
        const char* given; // the subtree expanded, the whole tree if none
        const char* on;    // the node whose expansion runs the handler
        std::function<void(NamedTree&)> act;
        const char* expanded; // the nodes expanded afterwards, in document order
    };
    const Row rows[] = {
        {"the node expanded moved under a later parent", nullptr, "A",
         [](NamedTree& t) { t->MoveTo(t.find(QStringLiteral("A")), t.find(QStringLiteral("C")), amAddChildLast, false); },
         "B,C,A,A1,A2"},
        {"a node with a child added before the walk", nullptr, "B",
         [](NamedTree& t) {
             // N goes in before A, behind the walk once it has reached B, and gets a child so it
             // can be expanded.
             t.name(t->InsertNode(t.find(QStringLiteral("A")), amInsertBefore), QStringLiteral("N"));
             t.add(QStringLiteral("N/N1"));
         },
         "N,A,A1,A2,B,C"},
        {"a later sibling moved before the node expanded", "A", "A1",
         [](NamedTree& t) { t->MoveTo(t.find(QStringLiteral("A2")), t.find(QStringLiteral("A1")), amInsertBefore, false); },
         "A,A2,A1"},
        {"a node moved out of the subtree stays as it is", "A", "A",
         [](NamedTree& t) { t->MoveTo(t.find(QStringLiteral("A2")), t.find(QStringLiteral("C")), amAddChildLast, false); },
         "A,A1"},
        // The walk never follows a node out of the subtree into the nodes around its new place.
        {"the node expanded moved out of the subtree, before nodes outside it", "A", "A1",
         [](NamedTree& t) { t->MoveTo(t.find(QStringLiteral("A1")), t.find(QStringLiteral("B")), amAddChildFirst, false); },
         "A,A2,A1"},
        {"the subtree's head moved before nodes outside it", "B", "B",
         [](NamedTree& t) { t->MoveTo(t.find(QStringLiteral("B")), t.find(QStringLiteral("A")), amInsertBefore, false); },
         "B"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NamedTree t;
        for (const char* path : {"A", "A/A1", "A1/x", "A/A2", "A2/y", "B", "B/B1", "C", "C/C1"})
            t.add(QString::fromLatin1(path));
        bool done = false;
        QStringList asked;
        // Logs every node asked, so a node asked twice shows as a duplicate.
        t->OnExpanding = [&](TBaseLazyTree*, PLazyNode n, bool&) { asked << t.nameOf(n); };
        t->OnExpanded = [&](TBaseLazyTree*, PLazyNode n) {
            if (done || t.nameOf(n) != QString::fromLatin1(r.on))
                return;
            done = true;
            r.act(t);
        };
        t->FullExpand(r.given ? t.find(QString::fromLatin1(r.given)) : nullptr);
        t->OnExpanding = nullptr;
        t->OnExpanded = nullptr;
        EXPECT_TRUE(done);
        QStringList expanded;
        for (PLazyNode n = t->GetFirst(); n; n = t->GetNext(n))
            if (n->States.contains(vsExpanded))
                expanded << t.nameOf(n);
        EXPECT_EQ(expanded.join(QLatin1Char(',')), QString::fromLatin1(r.expanded));
        // removeDuplicates returns how many entries it removed; zero means each node was asked
        // once.
        EXPECT_EQ(asked.removeDuplicates(), 0) << asked.join(QLatin1Char(',')).toStdString();
        EXPECT_FALSE(t->TreeStates().contains(tsExpanding));
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

// The handlers of a full collapse add expanded nodes, or expand nodes the collapse has not asked
// about: nothing is left expanded under the subtree it was given. A node whose collapse a
// handler refuses is asked once and stays open.
TEST(Toggling, AFullCollapseLeavesNothingOpenThatItsHandlersOpenOrAdd)
{
    struct Row {
        const char* name;
        const char* given; // the subtree collapsed, the whole tree if none
        const char* on;    // the node whose collapse runs the handler
        std::function<void(NamedTree&)> act;
        const char* expanded; // the nodes expanded afterwards, in document order
    };
    // Adds name under parent, gives it a child name+"1" so it can expand, and expands it.
    auto addOpen = [](NamedTree& t, const char* parent, const char* name) {
        const QString n = QString::fromLatin1(name);
        t.add(QString::fromLatin1(parent) + QLatin1Char('/') + n);
        t.add(n + QStringLiteral("/") + n + QStringLiteral("1"));
        t->SetExpanded(t.find(n), true);
    };
    // None of these handlers may leave anything open inside the subtree collapsed; nodes outside
    // it keep their state, as the "B,C,M" row shows.
    const Row rows[] = {
        {"an expanded node added under a node still to come", nullptr, "C", [&](NamedTree& t) { addOpen(t, "B", "N"); },
         ""},
        {"an expanded node added under a node collapsed already", nullptr, "A1",
         [&](NamedTree& t) { addOpen(t, "C", "N"); }, ""},
        {"a node closed before expanded", nullptr, "C",
         [](NamedTree& t) { t->SetExpanded(t.find(QStringLiteral("B1")), true); }, ""},
        {"inside the subtree, and outside it", "A", "A2",
         [&](NamedTree& t) {
             addOpen(t, "A1", "N");
             addOpen(t, "C", "M");
         },
         "B,C,M"},
        {"a node still to come moved out of the subtree stays open", "A", "A2",
         [](NamedTree& t) { t->MoveTo(t.find(QStringLiteral("A1")), t.find(QStringLiteral("C")), amAddChildLast, false); },
         "B,C,A1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        NamedTree t;
        // B1 gets a child b here so it can be expanded by a handler.
        for (const char* path : {"A", "A/A1", "A1/x", "A/A2", "A2/y", "B", "B/B1", "B1/b", "C", "C/C1"})
            t.add(QString::fromLatin1(path));
        t->FullExpand();
        // B1 is closed before the collapse starts, for the row whose handler opens it again.
        t->SetExpanded(t.find(QStringLiteral("B1")), false);
        bool done = false;
        t->OnCollapsed = [&](TBaseLazyTree*, PLazyNode n) {
            if (done || t.nameOf(n) != QString::fromLatin1(r.on))
                return;
            done = true;
            r.act(t);
        };
        t->FullCollapse(r.given ? t.find(QString::fromLatin1(r.given)) : nullptr);
        t->OnCollapsed = nullptr;
        EXPECT_TRUE(done);
        QStringList expanded;
        for (PLazyNode n = t->GetFirst(); n; n = t->GetNext(n))
            if (n->States.contains(vsExpanded))
                expanded << t.nameOf(n);
        EXPECT_EQ(expanded.join(QLatin1Char(',')), QString::fromLatin1(r.expanded));
        EXPECT_FALSE(t->TreeStates().contains(tsCollapsing));
        EXPECT_EQ(checkInvariants(*t), QString());
    }

    // Refused: asked once, left open, and the collapse ends.
    NamedTree t;
    for (const char* path : {"A", "A/A1", "B", "B/B1"})
        t.add(QString::fromLatin1(path));
    t->FullExpand();
    QStringList asked;
    // A refuses its collapse; B, asked first, may collapse.
    t->OnCollapsing = [&](TBaseLazyTree*, PLazyNode n, bool& allowed) {
        asked << t.nameOf(n);
        allowed = t.nameOf(n) != QStringLiteral("A");
    };
    t->FullCollapse();
    t->OnCollapsing = nullptr;
    // Each is asked once, B before A, and the collapse ends after A.
    EXPECT_EQ(asked.join(QLatin1Char(',')), QStringLiteral("B,A"));
    EXPECT_TRUE(t->Expanded(t.find(QStringLiteral("A"))));
    EXPECT_FALSE(t->Expanded(t.find(QStringLiteral("B"))));
}

TEST(Toggling, AutoFreeOnCollapseFreesTheChildrenAndKeepsTheButton)
{
    NamedTree t;
    // With auto-free, collapsing a node frees its children.
    t->TreeOptions().SetAutoOptions(t->TreeOptions().AutoOptions() + toAutoFreeOnCollapse);
    t.add(QStringLiteral("A"));
    t.add(QStringLiteral("A/A1"));
    t.add(QStringLiteral("A/A2"));
    t->SetExpanded(t.find(QStringLiteral("A")), true);
    t->SetExpanded(t.find(QStringLiteral("A")), false);
    // The children are freed last first, as logged by NamedTree's free handler.
    EXPECT_EQ(t.freed.join(QLatin1Char(',')), QStringLiteral("A2,A1"));
    // A keeps vsHasChildren, so its button stays after its children are gone.
    EXPECT_TRUE(t.find(QStringLiteral("A"))->States.contains(vsHasChildren));
    EXPECT_EQ(checkInvariants(*t), QString());
}

TEST(Toggling, AnAnimatedToggleEndsAsAnUnanimatedOne)
{
    // The fake clock lets the animated toggle run its timed steps inside the call.
    testing_support::FakeClock clock;
    auto build = [](bool animated) {
        auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
        tree->resize(200, 150);
        tree->SetAnimationDuration(animated ? 200 : 0);
        tree->SetRootNodeCount(4);
        // Three children under the first top-level node, so toggling it moves the rows below.
        tree->SetChildCount(tree->RootNode()->FirstChild, 3);
        tree->show();
        return tree;
    };
    std::unique_ptr<TBaseLazyTree> animated(build(true));
    std::unique_ptr<TBaseLazyTree> plain(build(false));
    animated->ToggleNode(animated->RootNode()->FirstChild);
    plain->ToggleNode(plain->RootNode()->FirstChild);
    EXPECT_GT(animated->LastToggleAnimation().Steps, 0) << "the animation ran";
    // Expanding animates by scrolling the rows below downwards.
    EXPECT_EQ(animated->LastToggleAnimation().Mode1, TToggleAnimation::ScrollDown);
    EXPECT_EQ(plain->LastToggleAnimation().Steps, 0);
    EXPECT_EQ(animated->VisibleCount(), plain->VisibleCount());
    EXPECT_EQ(animated->OffsetY(), plain->OffsetY());
    EXPECT_EQ(animated->RangeY(), plain->RangeY());
    // Both viewports must end pixel for pixel the same.
    EXPECT_EQ(animated->viewport()->grab().toImage(), plain->viewport()->grab().toImage());

    // Inside an update bracket nothing animates.
    animated->ToggleNode(animated->RootNode()->FirstChild);
    // Collapses again and keeps the step count of that collapse's animation.
    const int steps = animated->LastToggleAnimation().Steps;
    animated->BeginUpdate();
    animated->ToggleNode(animated->RootNode()->FirstChild);
    animated->EndUpdate();
    // The toggle inside BeginUpdate/EndUpdate leaves the last animation record unchanged.
    EXPECT_EQ(animated->LastToggleAnimation().Steps, steps);
}

TEST(Header, NoColumnMode)
{
    auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
    std::unique_ptr<TBaseLazyTree> owner(tree);
    TLTHeader& h = tree->Header();
    h.SetHeight(5);
    EXPECT_EQ(h.Height(), 5) << "stored as is before the window exists";
    h.SetMainColumn(3);
    // With no columns, a main column cannot be set and stays NoColumn.
    EXPECT_EQ(h.MainColumn(), NoColumn);
    h.SetSortColumn(2);
    EXPECT_EQ(h.SortColumn(), -1);
    EXPECT_FALSE(h.UseColumns());
    EXPECT_FALSE(h.Options().contains(hoVisible));
    EXPECT_EQ(h.GetFirstVisibleColumn(), InvalidColumn);
    EXPECT_EQ(h.ColumnFromPosition(QPoint(5, 5)), InvalidColumn);
    // A column position maps to NoColumn, while a point maps to InvalidColumn.
    EXPECT_EQ(h.ColumnFromPosition(TColumnPosition(0)), NoColumn);
    EXPECT_EQ(h.GetScrollWidth(), 18);
    EXPECT_EQ(h.TotalWidth(), 0);
    tree->resize(200, 100);
    tree->show();
    EXPECT_EQ(h.Height(), 10) << "clamped to MinHeight when the window is made";
    EXPECT_FALSE(h.InHeader(QPoint(5, 0)));
    EXPECT_FALSE(h.InHeaderSplitterArea(QPoint(5, 0)));
    EXPECT_EQ(tree->HeaderRect().height(), 0);
    int left = -1;
    int right = -1;
    // NoColumn spans the whole client width.
    h.GetColumnBounds(NoColumn, left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, tree->ClientWidth());
    h.SetDefaultHeight(25);
    EXPECT_EQ(h.Height(), 10) << "the height was not the old default";
}

// The height limits of the fixed-area constraints: a share of the tree's height above and below.
TEST(Header, HeightWithinTheShareOfTheTreesHeight)
{
    struct Row {
        TLTFixedAreaConstraints::Index constraint;
        int percent;
        int set;
        int expectedPercentOfTotal; // the height is total * this / 100
    };
    // For example 10% as the maximum cuts a requested 30 down to total*10/100; 50% as the minimum
    // lifts 19 up to half the total.
    const Row rows[] = {
        {TLTFixedAreaConstraints::MaxHeightPercentIndex, 10, 30, 10},
        {TLTFixedAreaConstraints::MinHeightPercentIndex, 50, 19, 50},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.percent);
        std::unique_ptr<TBaseLazyTree> tree(TBaseLazyTree::create<TBaseLazyTree>());
        tree->resize(200, 150);
        tree->show();
        TLTHeader& h = tree->Header();
        h.SetOptions(h.Options() + hoVisible);
        // The total is fixed: what the header gains the client loses.
        const int total = tree->ClientHeight() + h.Height();
        h.FixedAreaConstraints().SetConstraint(r.constraint, r.percent);
        h.SetHeight(r.set);
        EXPECT_EQ(h.Height(), total * r.expectedPercentOfTotal / 100);
        EXPECT_EQ(tree->ClientHeight() + h.Height(), total) << "the strip takes its height from the rows";
        EXPECT_EQ(tree->HeaderRect().height(), h.Height());
    }
}

// Switching the platform's themes off and on again: the tree leaves or enters its themed state
// at once and builds its window anew half a second later, its rows then drawn as those of a tree
// made under the new setting; the explorer look goes and comes back with the themes.
TEST(Window, ThemeSwitchBuildsTheWindowAnew)
{
    testing_support::FakeClock clock;
    // Timers fire only when fireDueTimers is called, so the half-second rebuild can be timed
    // exactly.
    platform::ManualTimers manual;
    struct ThemesBackOn {
        // Turns themes back on when the test ends, even after a failed ASSERT.
        ~ThemesBackOn() { platform::SetThemeActive(true); }
    } themesBackOn;
    auto build = [](bool explorer) {
        std::unique_ptr<TBaseLazyTree> tree(TBaseLazyTree::create<WideTree>());
        tree->resize(200, 100);
        tree->SetRootNodeCount(3);
        tree->SetChildCount(tree->RootNode()->FirstChild, 2);
        if (explorer)
            tree->TreeOptions().SetPaintOptions(tree->TreeOptions().PaintOptions() + toUseExplorerTheme);
        tree->show();
        return tree;
    };
    auto picture = [](TBaseLazyTree& tree) { return tree.viewport()->grab().toImage(); };
    auto tree = build(false);
    auto explorer = build(true);
    ASSERT_TRUE(tree->TreeStates().contains(tsUseThemes));
    ASSERT_TRUE(explorer->TreeStates().contains(tsUseExplorerTheme));
    const QImage themed = picture(*tree);

    platform::SetThemeActive(false);
    EXPECT_FALSE(tree->TreeStates().contains(tsUseThemes));
    EXPECT_FALSE(explorer->TreeStates().contains(tsUseThemes));
    // At 499 ms the explorer tree has not been rebuilt yet; at 500 ms it is.
    clock.advance(499);
    platform::fireDueTimers();
    EXPECT_TRUE(explorer->TreeStates().contains(tsUseExplorerTheme)) << "built anew too early";
    clock.advance(1);
    platform::fireDueTimers();
    EXPECT_FALSE(explorer->TreeStates().contains(tsUseExplorerTheme));
    // A tree built with themes off is the reference the rebuilt tree must match.
    const auto classic = build(false);
    ASSERT_NE(picture(*classic), themed) << "the themes show in the rows";
    EXPECT_EQ(picture(*tree), picture(*classic));

    platform::SetThemeActive(true);
    // Entering the themed state happens at once again; the explorer look returns only with the
    // rebuild 500 ms later.
    EXPECT_TRUE(tree->TreeStates().contains(tsUseThemes));
    clock.advance(500);
    platform::fireDueTimers();
    EXPECT_TRUE(explorer->TreeStates().contains(tsUseExplorerTheme));
    EXPECT_EQ(picture(*tree), themed);

    // A tree that does not follow the themes stays as it is.
    auto plain = build(false);
    // Without toThemeAware the tree ignores theme switches, in state and drawing alike.
    plain->TreeOptions().SetPaintOptions(plain->TreeOptions().PaintOptions() - toThemeAware);
    const QImage plainBefore = picture(*plain);
    platform::SetThemeActive(false);
    platform::SetThemeActive(true);
    clock.advance(500);
    platform::fireDueTimers();
    EXPECT_FALSE(plain->TreeStates().contains(tsUseThemes));
    EXPECT_EQ(picture(*plain), plainBefore);
}

// The program brings a node into view before the tree is first shown: the tree measures its
// client at the size it was given, so the node stands where it was put once the tree shows.
TEST(Scrolling, ANodeBroughtIntoViewBeforeTheFirstShowIsInViewOnceShown)
{
    for (const bool center : {false, true}) {
        SCOPED_TRACE(center ? "centred" : "at the bottom");
        auto* tree = TBaseLazyTree::create<WideTree>();
        std::unique_ptr<TBaseLazyTree> owner(tree);
        tree->resize(200, 100);
        tree->SetRootNodeCount(40);
        PLazyNode node = tree->RootNode()->FirstChild;
        // The 31st row ends at 558, far below the 100-pixel client, so it must be scrolled to.
        for (int i = 0; i < 30; ++i)
            node = node->NextSibling;
        ASSERT_FALSE(tree->isVisible());
        EXPECT_TRUE(tree->ScrollIntoView(node, center));
        tree->show();
        const platform::Rect r = tree->GetDisplayRect(node, NoColumn, false);
        // The placement computed before the first show still holds afterwards.
        EXPECT_EQ(r.bottom, center ? tree->ClientHeight() / 2 : tree->ClientHeight());
    }
}

// A hidden column shows nothing: bringing it into view leaves the view where it is, also when
// the focused cell's column was hidden and the user moves on to the next row.
TEST(Scrolling, AHiddenColumnIsNotBroughtIntoView)
{
    // Five 100-pixel columns make 500 pixels of content in a 200-wide tree; extended focus lets
    // the focus sit on a single column.
    auto makeTree = [] {
        std::unique_ptr<TBaseLazyTree> tree(shownTree(5, 200, 100));
        auto& columns = tree->Header().Columns();
        for (int i = 0; i < 5; ++i)
            columns.Add()->SetWidth(100);
        tree->Header().SetOptions(tree->Header().Options() + hoVisible);
        tree->TreeOptions().SetSelectionOptions({toExtendedFocus});
        return tree;
    };
    for (const bool center : {false, true}) {
        SCOPED_TRACE(center);
        auto tree = makeTree();
        auto& columns = tree->Header().Columns();
        columns.Items(3)->SetOptions(columns.Items(3)->Options() - coVisible);
        // The call returns true, yet the hidden column leaves the horizontal offset at 0.
        EXPECT_TRUE(tree->ScrollIntoView(TColumnIndex(3), center));
        EXPECT_EQ(tree->OffsetX(), 0);
        // A shown column further right still comes into view.
        EXPECT_TRUE(tree->ScrollIntoView(TColumnIndex(4), center));
        EXPECT_LT(tree->OffsetX(), 0);
    }
    auto tree = makeTree();
    tree->setFocus();
    tree->SetFocusedNode(tree->RootNode()->FirstChild);
    // The focused column is hidden only after the offset is set to 0, so moving down must not
    // scroll to it.
    tree->SetFocusedColumn(3);
    tree->SetOffsetX(0);
    auto& columns = tree->Header().Columns();
    columns.Items(3)->SetOptions(columns.Items(3)->Options() - coVisible);
    QTest::keyClick(tree.get(), Qt::Key_Down);
    // The focus moved down one row, to the second top-level node.
    ASSERT_EQ(tree->FocusedNode(), tree->RootNode()->FirstChild->NextSibling);
    EXPECT_EQ(tree->OffsetX(), 0);
}
