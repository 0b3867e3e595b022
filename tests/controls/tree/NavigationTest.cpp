// Walking the nodes: the walker table over A(A1, A2), B in both orders, visible walks over
// collapsed and filtered nodes, subtree iteration and enumerations.
#include "TreeTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using namespace controls;
using namespace treetest;

namespace {

// Builds A with children A1 and A2, then B at root level; a path "P/N" adds N under the node named
// P. A is left collapsed, which is why the visible walks below first see only A,B,C.
void buildAB(NamedTree& t)
{
    t.add(QStringLiteral("A"));
    t.add(QStringLiteral("A/A1"));
    t.add(QStringLiteral("A/A2"));
    t.add(QStringLiteral("B"));
}

// Starts at first and calls next on each node until it returns null, joining the names met with
// commas; an empty walk gives an empty string. There is no step cap here, so a walker whose steps
// led back to an earlier node would not end.
QString walk(NamedTree& t, PLazyNode first, const std::function<PLazyNode(PLazyNode)>& next)
{
    QStringList out;
    for (PLazyNode n = first; n; n = next(n))
        out << t.nameOf(n);
    return out.join(QLatin1Char(','));
}

} // namespace

// In document order A(A1, A2), B reads A,A1,A2,B. With toChildrenAbove a parent follows its
// children, giving A1,A2,A,B, and the backward walk is the exact reverse, B,A,A2,A1. Each row
// stands for one start call paired with one step call, or for a single lookup.
TEST(Navigation, WalkerTable)
{
    NamedTree t;
    buildAB(t);
    TBaseLazyTree* tree = t.tree;
    // One case: the walker's name for the failure trace, the paint option it needs, the walk to
    // run and the expected comma-joined names.
    struct Row {
        const char* walker;
        // Whether toChildrenAbove is added (true) or removed (false) before this row runs, so no
        // row depends on what the row before it left set.
        bool childrenAbove;
        // Kept as a callable so it runs only after the loop has set the option for this row.
        std::function<QString()> result;
        const char* expected;
    };
    // The single-node rows give GetPrevious(B) = A2 (the last node of A's subtree, not A itself),
    // GetPreviousLeaf(nullptr) = B (the last leaf) and GetLastChild(nullptr) = B, with null
    // standing for the root. Level 0 holds the root-level nodes A and B, level 1 their children.
    // The last row has the option set but passes false, so the order stays the plain document
    // order.
    const std::vector<Row> rows = {
        {"GetNext from GetFirst", false, [&] { return walk(t, tree->GetFirst(), [&](PLazyNode n) { return tree->GetNext(n); }); }, "A,A1,A2,B"},
        {"GetPrevious from GetLast", false, [&] { return walk(t, tree->GetLast(), [&](PLazyNode n) { return tree->GetPrevious(n); }); }, "B,A2,A1,A"},
        {"GetNextNoInit", false, [&] { return walk(t, tree->GetFirstNoInit(), [&](PLazyNode n) { return tree->GetNextNoInit(n); }); }, "A,A1,A2,B"},
        {"GetPrevious(B)", false, [&] { return t.nameOf(tree->GetPrevious(t.find(QStringLiteral("B")))); }, "A2"},
        {"GetPreviousLeaf(nil)", false, [&] { return t.nameOf(tree->GetPreviousLeaf(nullptr)); }, "B"},
        {"leaves", false, [&] { return walk(t, tree->GetFirstLeaf(), [&](PLazyNode n) { return tree->GetNextLeaf(n); }); }, "A1,A2,B"},
        {"level 1", false, [&] { return walk(t, tree->GetFirstLevel(1), [&](PLazyNode n) { return tree->GetNextLevel(n, 1); }); }, "A1,A2"},
        {"level 0", false, [&] { return walk(t, tree->GetFirstLevel(0), [&](PLazyNode n) { return tree->GetNextLevel(n, 0); }); }, "A,B"},
        {"previous level 1 from B", false, [&] { return t.nameOf(tree->GetPreviousLevel(t.find(QStringLiteral("B")), 1)); }, "A2"},
        {"children of A", false, [&] { return walk(t, tree->GetFirstChild(t.find(QStringLiteral("A"))), [&](PLazyNode n) { return tree->GetNextSibling(n); }); }, "A1,A2"},
        {"last child of root", false, [&] { return t.nameOf(tree->GetLastChild(nullptr)); }, "B"},
        {"children above: GetNext", true, [&] { return walk(t, tree->GetFirst(true), [&](PLazyNode n) { return tree->GetNext(n, true); }); }, "A1,A2,A,B"},
        {"children above: GetPrevious", true, [&] { return walk(t, tree->GetLast(nullptr, true), [&](PLazyNode n) { return tree->GetPrevious(n, true); }); }, "B,A,A2,A1"},
        {"children above: NoInit", true, [&] { return walk(t, tree->GetFirstNoInit(true), [&](PLazyNode n) { return tree->GetNextNoInit(n, true); }); }, "A1,A2,A,B"},
        {"children above ignored without the option argument", true, [&] { return walk(t, tree->GetFirst(false), [&](PLazyNode n) { return tree->GetNext(n, false); }); }, "A,A1,A2,B"},
    };
    for (const Row& r : rows) {
        // Names the walker in any failure reported during this iteration.
        SCOPED_TRACE(r.walker);
        // The option set is copied out and written back with the flag added or removed, + and -
        // acting on the set.
        auto paint = t->TreeOptions().PaintOptions();
        t->TreeOptions().SetPaintOptions(r.childrenAbove ? paint + toChildrenAbove : paint - toChildrenAbove);
        // r.expected is a plain Latin-1 literal, converted here so it can be compared with the
        // QString result.
        EXPECT_EQ(r.result(), QString::fromLatin1(r.expected));
    }
}

// Tree: A(A1, A2), B(B1), C, with A and B both collapsed at the start.
TEST(Navigation, VisibleWalksSkipCollapsedAndFilteredNodes)
{
    NamedTree t;
    buildAB(t);
    // B1 gives B a child that stays out of every walk, first because B is collapsed, later because
    // B itself is hidden.
    t.add(QStringLiteral("B/B1"));
    t.add(QStringLiteral("C"));
    TBaseLazyTree* tree = t.tree;
    // Forward visible walk from the first visible node. The lambda runs the walk again on each
    // call, so each check sees the flags as they are now.
    auto visible = [&] {
        return walk(t, tree->GetFirstVisible(nullptr, true), [&](PLazyNode n) { return tree->GetNextVisible(n, true); });
    };
    // The same walk backwards. Its results are the forward ones reversed, e.g. C,B,A2,A1,A once A
    // is expanded.
    auto backwards = [&] {
        return walk(t, tree->GetLastVisible(nullptr, true), [&](PLazyNode n) { return tree->GetPreviousVisible(n, true); });
    };
    // Collapsed A and B keep A1, A2 and B1 out.
    EXPECT_EQ(visible(), QStringLiteral("A,B,C"));
    tree->SetExpanded(t.find(QStringLiteral("A")), true);
    EXPECT_EQ(visible(), QStringLiteral("A,A1,A2,B,C"));
    EXPECT_EQ(backwards(), QStringLiteral("C,B,A2,A1,A"));
    // A1 drops out by filtering and B by its visible flag, and B1 goes with B, leaving A,A2,C.
    tree->SetFiltered(t.find(QStringLiteral("A1")), true);
    tree->SetVisible(t.find(QStringLiteral("B")), false);
    EXPECT_EQ(visible(), QStringLiteral("A,A2,C"));
    EXPECT_EQ(backwards(), QStringLiteral("C,A2,A"));
    // From a node that is not shown the walk continues after it.
    EXPECT_EQ(t.nameOf(tree->GetNextVisible(t.find(QStringLiteral("B1")), true)), QStringLiteral("C"));
    // Stepping back from hidden B lands on A2, the last shown node before it.
    EXPECT_EQ(t.nameOf(tree->GetPreviousVisible(t.find(QStringLiteral("B")), true)), QStringLiteral("A2"));
    // A filtered first child is skipped, a filtered node's own children are not.
    EXPECT_EQ(t.nameOf(tree->GetFirstVisibleChild(t.find(QStringLiteral("A")), false)), QStringLiteral("A2"));
    // With A filtered and A1 unfiltered, A loses only its own row: the walk now starts at A1.
    tree->SetFiltered(t.find(QStringLiteral("A")), true);
    tree->SetFiltered(t.find(QStringLiteral("A1")), false);
    EXPECT_EQ(t.nameOf(tree->GetFirstVisibleChild(t.find(QStringLiteral("A")), false)), QStringLiteral("A1"));
    EXPECT_EQ(visible(), QStringLiteral("A1,A2,C"));
    // A trailing filtered node: included only on request.
    tree->SetFiltered(t.find(QStringLiteral("C")), true);
    // The third argument decides whether a filtered node may be returned: C when it may, A2 when
    // it may not.
    EXPECT_EQ(t.nameOf(tree->GetLastVisible(nullptr, true, true)), QStringLiteral("C"));
    EXPECT_EQ(t.nameOf(tree->GetLastVisible(nullptr, true, false)), QStringLiteral("A2"));
    // With toShowFilteredNodes every visible node shows.
    tree->TreeOptions().SetPaintOptions(tree->TreeOptions().PaintOptions() + toShowFilteredNodes);
    // With the option, the filtered A and C come back; B stays out because it is hidden, not
    // filtered.
    EXPECT_EQ(visible(), QStringLiteral("A,A1,A2,C"));
    // checkInvariants returns an empty string when the tree's links and counts agree, and a
    // description of the first mismatch otherwise.
    EXPECT_EQ(checkInvariants(*tree), QString());
}

// Root nodes announce children, but none are made until a walk that initialises needs them.
TEST(Navigation, InitialisingWalksAskForChildren)
{
    // A plain tree without the NamedTree wrapper, owned by the test and deleted at the end.
    auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
    int childrenAsked = 0;
    // parent is null only for root-level nodes, so only they get ivsHasChildren; the children made
    // for them announce none.
    tree->OnInitNode = [](TBaseLazyTree*, PLazyNode parent, PLazyNode, TLazyNodeInitStates& s) {
        if (!parent)
            s += ivsHasChildren;
    };
    // Counts each request so the test can tell which walks made children; every request is
    // answered with two.
    tree->OnInitChildren = [&](TBaseLazyTree*, PLazyNode, uint32_t& count) {
        ++childrenAsked;
        count = 2;
    };
    tree->SetRootNodeCount(2);
    // GetFirst returns the first root node without asking for its children.
    PLazyNode first = tree->GetFirst();
    // The no-init step follows the links as they stand: first has no child made yet, so its next
    // node is its sibling.
    EXPECT_EQ(tree->GetNextNoInit(first), first->NextSibling) << "no-init walks follow the links";
    EXPECT_EQ(childrenAsked, 0);
    // GetNext has to go into first's children, so it asks for them once and returns the first one
    // made, which is already initialised.
    PLazyNode next = tree->GetNext(first);
    EXPECT_EQ(childrenAsked, 1);
    EXPECT_EQ(next, first->FirstChild);
    EXPECT_TRUE(next->States.contains(vsInitialized));
    delete tree;
}

// Root nodes announce children; the second one's handler then has none for it, so it is a
// leaf, found by the leaf walks in either direction.
TEST(Navigation, ALeafThatAnnouncedChildrenIsStillALeaf)
{
    // All three root nodes announce children.
    auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
    tree->OnInitNode = [](TBaseLazyTree*, PLazyNode parent, PLazyNode, TLazyNodeInitStates& s) {
        if (!parent)
            s += ivsHasChildren;
    };
    // Index is the node's position among its siblings. The second root (index 1) answers 0 and so
    // becomes a leaf; the other two get one child each.
    tree->OnInitChildren = [](TBaseLazyTree*, PLazyNode node, uint32_t& count) { count = node->Index == 1 ? 0 : 1; };
    tree->SetRootNodeCount(3);
    // The second root node, found by following links before any walk runs.
    PLazyNode second = tree->RootNode()->FirstChild->NextSibling;
    // Collects the nodes from first() onwards with step until null, for use in either direction.
    auto leaves = [&](auto&& first, auto&& step) {
        TNodeArray found;
        for (PLazyNode n = first(); n; n = step(n))
            found.push_back(n);
        return found;
    };
    const TNodeArray forwards = leaves([&] { return tree->GetFirstLeaf(); }, [&](PLazyNode n) { return tree->GetNextLeaf(n); });
    const TNodeArray backwards =
        leaves([&] { return tree->GetPreviousLeaf(nullptr); }, [&](PLazyNode n) { return tree->GetPreviousLeaf(n); });
    // Three leaves: the first root's child, the second root itself and the third root's child.
    ASSERT_EQ(forwards.size(), 3u);
    EXPECT_EQ(forwards[1], second);
    // The backward leaf walk, starting from null (the last leaf), meets the same nodes in reverse.
    EXPECT_EQ(TNodeArray(forwards.rbegin(), forwards.rend()), backwards);
    delete tree;
}

// A(A1, A2), B(B1), with multi-select on so that several nodes stay selected together.
TEST(Navigation, SelectedCheckedAndCutCopyWalks)
{
    NamedTree t;
    buildAB(t);
    t.add(QStringLiteral("B/B1"));
    TBaseLazyTree* tree = t.tree;
    tree->TreeOptions().SetSelectionOptions({toMultiSelect});
    // Nothing is selected yet.
    EXPECT_EQ(tree->GetFirstSelected(), nullptr);
    tree->SetSelected(t.find(QStringLiteral("B1")), true);
    tree->SetSelected(t.find(QStringLiteral("A1")), true);
    // From null, the backward step returns the last selected node in document order, B1, although
    // A1 was selected after it.
    EXPECT_EQ(t.nameOf(tree->GetPreviousSelected(nullptr)), QStringLiteral("B1"));
    // The forward order is document order, not the order of selection.
    EXPECT_EQ(walk(t, tree->GetFirstSelected(), [&](PLazyNode n) { return tree->GetNextSelected(n); }),
              QStringLiteral("A1,B1"));
    tree->SetSelected(t.find(QStringLiteral("B")), true);
    // With true, B1 is left out because its parent B is selected, which leaves A1 and B.
    const TNodeArray resolved = tree->GetSortedSelection(true);
    EXPECT_EQ(resolved.size(), 2u) << "B1 lies under the selected B";
    EXPECT_EQ(tree->GetSortedSelection(false).size(), 3u);

    // Check states are written straight into the nodes, bypassing the check handlers.
    t.find(QStringLiteral("A2"))->CheckState = csCheckedNormal;
    t.find(QStringLiteral("B"))->CheckState = csCheckedPressed;
    EXPECT_EQ(t.nameOf(tree->GetFirstChecked()), QStringLiteral("A2"));
    // The checked walks look for one state only: B is pressed, not normal, so the walk from A2
    // ends there.
    EXPECT_EQ(tree->GetNextChecked(t.find(QStringLiteral("A2"))), nullptr);
    EXPECT_EQ(t.nameOf(tree->GetFirstChecked(csCheckedPressed)), QStringLiteral("B"));
    // Only A2 counts; the pressed B does not.
    EXPECT_EQ(tree->CheckedCount(), 1u);

    // Nodes marked for cut or copy count only while a cut or copy is pending.
    t.find(QStringLiteral("A"))->States += vsCutOrCopy;
    // The flag alone is not enough: no cut or copy is pending, so the walk finds nothing.
    EXPECT_EQ(tree->GetFirstCutCopy(), nullptr);
}

// A(A1(x), A2), B.
TEST(Navigation, IterateSubtree)
{
    NamedTree t;
    buildAB(t);
    // The parent part of a path is found by name, so A1/x puts x under A1.
    t.add(QStringLiteral("A1/x"));
    TBaseLazyTree* tree = t.tree;
    QStringList seen;
    // The callback gets the tree, the node, the user data pointer (nullptr here) and an abort
    // flag. The walk returns the node it was aborted at, or null when it ran to the end.
    PLazyNode aborted = tree->IterateSubtree(
        t.find(QStringLiteral("A")),
        [&](TBaseLazyTree*, PLazyNode n, void*, bool& abort) {
            seen << t.nameOf(n);
            // abort is written on every call, so no node stops the walk.
            abort = false;
        },
        nullptr, {}, false, true);
    // Only the nodes under A, in document order: neither A itself nor B is passed.
    EXPECT_EQ(seen.join(QLatin1Char(',')), QStringLiteral("A1,x,A2")) << "children only, stops before B";
    EXPECT_EQ(aborted, nullptr);

    seen.clear();
    // From the root (null) the walk covers the whole tree and stops at x, whose callback set
    // abort; A2 and B are never reached.
    aborted = tree->IterateSubtree(
        nullptr,
        [&](TBaseLazyTree*, PLazyNode n, void*, bool& abort) {
            seen << t.nameOf(n);
            abort = t.nameOf(n) == QLatin1String("x");
        },
        nullptr, {}, false, false);
    EXPECT_EQ(t.nameOf(aborted), QStringLiteral("x"));
    EXPECT_EQ(seen.join(QLatin1Char(',')), QStringLiteral("A,A1,x"));

    // Deleting inside the walk breaks the contract.
    try {
        // A callback that deletes the node it is handed raises ELazyTreeAssertion, which ends the
        // walk.
        tree->IterateSubtree(
            t.find(QStringLiteral("A")), [&](TBaseLazyTree* s, PLazyNode n, void*, bool&) { s->DeleteNode(n); }, nullptr, {},
            false, true);
        // Reached only if no assertion was thrown.
        FAIL() << "no assertion";
    } catch (const ELazyTreeAssertion& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Deleting nodes during tree iteration leads to invalid pointers."));
    }
    // The iterating state is left even though the walk ended with an exception, and the links and
    // counts still agree.
    EXPECT_FALSE(tree->TreeStates().contains(tsIterating));
    EXPECT_EQ(checkInvariants(*tree), QString());

    // Walking the whole tree with initialisation hands over initialised nodes from the first on.
    tree->ResetNode(nullptr);
    // The root was reset just above, freeing every node; two new root nodes are now made,
    // uninitialised.
    tree->SetRootNodeCount(2);
    QList<bool> initialised;
    // The fifth argument true asks the walk to initialise, and both nodes are already initialised
    // when the callback receives them.
    tree->IterateSubtree(
        nullptr,
        [&](TBaseLazyTree*, PLazyNode n, void*, bool&) { initialised << n->States.contains(vsInitialized); }, nullptr, {},
        true, false);
    EXPECT_EQ(initialised, (QList<bool>{true, true}));
}

// The range-for over Nodes() goes in document order; ChildNodes(A) covers only A's direct
// children.
TEST(Navigation, EnumerationsAndTheirEnd)
{
    NamedTree t;
    buildAB(t);
    QStringList all;
    for (PLazyNode n : t->Nodes())
        all << t.nameOf(n);
    EXPECT_EQ(all.join(QLatin1Char(',')), QStringLiteral("A,A1,A2,B"));
    QStringList children;
    for (PLazyNode n : t->ChildNodes(t.find(QStringLiteral("A"))))
        children << t.nameOf(n);
    EXPECT_EQ(children.join(QLatin1Char(',')), QStringLiteral("A1,A2"));

    // Level 1 holds A1 and A2.
    TLTLazyNodeEnumeration level = t->LevelNodes(1);
    TLTLazyNodeEnumerator e = level.GetEnumerator();
    // One MoveNext per node: two true results, then false at the end.
    EXPECT_TRUE(e.MoveNext());
    EXPECT_TRUE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext());
    EXPECT_FALSE(e.MoveNext()) << "an enumerator that ended stays ended";
    // After the end, Current is null, not the last node passed.
    EXPECT_EQ(e.Current(), nullptr);
}

// Each call breaks a precondition and must raise ELazyTreeAssertion with exactly the given
// message.
TEST(Navigation, AssertionsOfTheContracts)
{
    NamedTree t;
    buildAB(t);
    // Returns the assertion's message, or an empty string when f raised none, so a missing
    // assertion shows up as a string mismatch.
    auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const ELazyTreeAssertion& e) {
            return e.message();
        }
        return QString();
    };
    // The hidden root cannot be the start of a walk, and null is refused wherever a real node is
    // required.
    EXPECT_EQ(message([&] { t->GetNext(t->RootNode()); }), QStringLiteral("Node must not be the hidden root node."));
    EXPECT_EQ(message([&] { t->GetVisibleParent(nullptr); }), QStringLiteral("Node must not be nil."));
    EXPECT_EQ(message([&] { t->GetNextVisibleSibling(nullptr); }), QStringLiteral("Invalid parameter."));
    EXPECT_EQ(message([&] { t->SetVisible(t->RootNode(), false); }), QStringLiteral("Invalid parameter."));
    EXPECT_EQ(message([&] { t->VisiblePath(t->RootNode()); }), QStringLiteral("Invalid parameters."));
    EXPECT_EQ(message([&] { t->ToggleNode(nullptr); }), QStringLiteral("Node must not be nil."));
    EXPECT_EQ(message([&] { t->EndOperation(okExpand); }),
              QStringLiteral("EndOperation must not be called when no operation in progress."));
}

// With the default row height of 18, expanding A and giving A1 a height of 30 produces the row
// layout noted below.
TEST(Navigation, PositionsComeFromTheTotals)
{
    NamedTree t;
    buildAB(t);
    t->SetExpanded(t.find(QStringLiteral("A")), true);
    t->SetNodeHeight(t.find(QStringLiteral("A1")), 30);
    // Rows: A 0-18, A1 18-48, A2 48-66, B 66-84.
    struct Row {
        int y;
        const char* node;
        int top;
    };
    // Each row gives the y asked, the node expected there and that node's top. A y below 0 still
    // finds A; y 84 is past the last row and finds nothing ("-" is how a null node is named).
    for (const Row& r : {Row{-5, "A", 0}, Row{0, "A", 0}, Row{17, "A", 0}, Row{18, "A1", 18}, Row{47, "A1", 18},
                         Row{48, "A2", 48}, Row{83, "B", 66}, Row{84, "-", -1}}) {
        int top = -1;
        // top receives the y at which the found node's row begins.
        PLazyNode n = t->GetNodeAt(0, r.y, false, top);
        EXPECT_EQ(t.nameOf(n), QString::fromLatin1(r.node)) << "y " << r.y;
        // top is checked only when a node was found.
        if (n) {
            EXPECT_EQ(top, r.top) << "y " << r.y;
        }
    }
    // Round trip: asking at each node's own top returns that node.
    for (const char* name : {"A", "A1", "A2", "B"}) {
        PLazyNode n = t.find(QString::fromLatin1(name));
        int top = -1;
        EXPECT_EQ(t->GetNodeAt(0, t->GetNodeTop(n), false, top), n) << name;
    }
    // Children above: A1, A2, then A.
    t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() + toChildrenAbove);
    // Rows are now A1 0-30, A2 30-48 and A 48-66, so y 50 falls in A's row.
    EXPECT_EQ(t->GetNodeTop(t.find(QStringLiteral("A1"))), 0);
    EXPECT_EQ(t->GetNodeTop(t.find(QStringLiteral("A"))), 48);
    int top = -1;
    EXPECT_EQ(t.nameOf(t->GetNodeAt(0, 50, false, top)), QStringLiteral("A"));
}

// An initialising handler that deletes every node it is asked about sends the step to the next
// or previous shown node over a long run of such nodes to the end of the run, however long,
// each in turn deleted, and the tree keeps its counts.
TEST(Navigation, AVisibleStepOverNodesDeletedAsTheyAreInitialisedEndsAtTheEnd)
{
    // Forwards each deletion renumbers the run after it: a shorter run keeps the test quick.
    for (const bool forward : {true, false}) {
        // Labels failures with the direction.
        SCOPED_TRACE(forward ? "next" : "previous");
        // 3000 nodes lie between first and last when going forwards, 60000 when going backwards.
        const uint32_t run = forward ? 3000 : 60000;
        NamedTree t;
        // "first" is the only root node before the count is raised.
        PLazyNode first = t.add(QStringLiteral("first"));
        // Raising the root's count to run + 2 adds run + 1 uninitialised nodes after first. The
        // last of them becomes "last", leaving exactly run nodes between the two, e.g. 3002
        // children for a run of 3000.
        t->SetChildCount(nullptr, run + 2);
        PLazyNode last = t->GetLastChild(nullptr);
        t.name(last, QStringLiteral("last"));
        // first and last are initialised before the handler is set, so the handler only ever sees
        // nodes of the run.
        t->ValidateNode(first, false);
        t->ValidateNode(last, false);
        // Every node initialised while this handler is set is deleted at once.
        t->OnInitNode = [&](TBaseLazyTree* sender, PLazyNode, PLazyNode n, TLazyNodeInitStates&) { sender->DeleteNode(n); };
        // To know whether the next node is shown, each step must initialise it. Each node is
        // deleted in turn, until the step reaches the initialised end of the run.
        PLazyNode reached = forward ? t->GetNextVisible(first) : t->GetPreviousVisible(last);
        // Cleared so that no later call deletes more nodes.
        t->OnInitNode = nullptr;
        EXPECT_EQ(reached, forward ? last : first);
        // Only first and last remain; the whole run was freed.
        EXPECT_EQ(t->RootNode()->ChildCount, 2u);
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

// An initialising handler that puts a new node in the place of every node it is asked about
// never lets a step find an initialised node there: the step ends with none once the handler
// has freed more nodes than the tree held, where it followed the new nodes for ever.
TEST(Navigation, AStepWhoseInitialisingHandlerReplacesEveryNodeEnds)
{
    using Step = std::function<PLazyNode(NamedTree&)>;
    // Each step starts at "first" going forwards or at "last" going backwards, so the
    // uninitialised middle node is the first node it must initialise.
    const std::pair<const char*, Step> steps[] = {
        {"next visible", [](NamedTree& t) { return t->GetNextVisible(t.find(QStringLiteral("first"))); }},
        {"previous visible", [](NamedTree& t) { return t->GetPreviousVisible(t.find(QStringLiteral("last"))); }},
        {"next", [](NamedTree& t) { return t->GetNext(t.find(QStringLiteral("first"))); }},
        {"previous", [](NamedTree& t) { return t->GetPrevious(t.find(QStringLiteral("last"))); }},
        {"next visible sibling",
         [](NamedTree& t) { return t->GetNextVisibleSibling(t.find(QStringLiteral("first"))); }},
        {"previous visible sibling",
         [](NamedTree& t) { return t->GetPreviousVisibleSibling(t.find(QStringLiteral("last"))); }},
        {"absolute index",
         [](NamedTree& t) -> PLazyNode {
             // AbsoluteIndex has to initialise the nodes before last in order to count them. last
             // still ends at index 2, with first and the latest replacement before it.
             EXPECT_EQ(t->AbsoluteIndex(t.find(QStringLiteral("last"))), 2u);
             return nullptr;
         }},
    };
    // The structured binding names each step for the trace.
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        NamedTree t;
        t.add(QStringLiteral("first"));
        // Inserting after first makes the middle node, unnamed and uninitialised.
        t->InsertNode(t.find(QStringLiteral("first")), amInsertAfter);
        t.add(QStringLiteral("last"));
        // first and last are initialised, so only the middle node and its replacements reach the
        // handler.
        t->ValidateNode(t.find(QStringLiteral("first")), false);
        t->ValidateNode(t.find(QStringLiteral("last")), false);
        int asked = 0;
        // The cap keeps a step that follows the new nodes from running for ever.
        t->OnInitNode = [&](TBaseLazyTree* sender, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
            // Past 1000 calls the handler stops replacing nodes, so even a step that kept
            // following new nodes would end.
            if (++asked > 1000)
                return;
            // The new node goes in before the old one is deleted, so first and last stay linked
            // through a node. The new one is uninitialised, like the old one.
            sender->InsertNode(n, amInsertAfter);
            sender->DeleteNode(n);
        };
        // No step finds an initialised node in the middle. All of them report none, including the
        // forward step from first, which never reaches last.
        EXPECT_EQ(step(t), nullptr);
        t->OnInitNode = nullptr;
        // The step gives up after a few replacements, far below the cap.
        EXPECT_LE(asked, 10);
        // first, the latest replacement and last.
        EXPECT_EQ(t->RootNode()->ChildCount, 3u);
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

// A lazy tree puts its nodes in the place of a placeholder as the placeholder is initialised,
// and deletes the empty ones as they are initialised in turn, many more than the tree held
// when the walk began: every walk passes each node kept, as over the same tree built whole.
TEST(Navigation, WalksPassEveryNodeOfATreeWhoseHandlersPruneMoreNodesThanItHeld)
{
    using Walk = std::function<QStringList(NamedTree&)>;
    // Three full walks. The backward walk prepends, so its result reads in document order like the
    // others.
    const std::pair<const char*, Walk> walks[] = {
        {"next visible",
         [](NamedTree& t) {
             QStringList names;
             for (PLazyNode n = t->GetFirstVisible(); n; n = t->GetNextVisible(n))
                 names << t.nameOf(n);
             return names;
         }},
        {"next",
         [](NamedTree& t) {
             QStringList names;
             for (PLazyNode n = t->GetFirst(); n; n = t->GetNext(n))
                 names << t.nameOf(n);
             return names;
         }},
        {"previous visible",
         [](NamedTree& t) {
             QStringList names;
             for (PLazyNode n = t->GetLastVisible(); n; n = t->GetPreviousVisible(n))
                 names.prepend(t.nameOf(n));
             return names;
         }},
    };
    // The expected names are T0, c40..c49, T1, c90..c99, T2, c140..c149, i.e. c(top*50 + i) for i
    // from 40 to 49 under each root node.
    QStringList whole;
    for (int top = 0; top < 3; ++top) {
        whole << QStringLiteral("T%1").arg(top);
        for (int i = 40; i < 50; ++i)
            whole << QStringLiteral("c%1").arg(top * 50 + i);
    }
    for (const auto& [what, walk] : walks) {
        SCOPED_TRACE(what);
        NamedTree t;
        // Each root node Tn gets a single placeholder child and is expanded, so every walk has to
        // go into it.
        for (int top = 0; top < 3; ++top) {
            const QString name = QStringLiteral("T%1").arg(top);
            t.add(name);
            t.add(name + QStringLiteral("/placeholder"));
            t->SetExpanded(t.find(name), true);
        }
        // The placeholder makes 50 children, the first 40 of them are empty.
        t->OnInitNode = [&](TBaseLazyTree* sender, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
            // Names come from NamedTree. Each new node is named right after it is inserted, before
            // it is initialised, so the handler can recognise it.
            const QString name = t.nameOf(n);
            if (name == QStringLiteral("placeholder")) {
                // The top index comes from the parent's name: "T1" gives 1, so its children become
                // c50..c99.
                const int top = t.nameOf(n->Parent).mid(1).toInt();
                // Each new node goes straight after the placeholder, from 49 down to 0, which
                // leaves them in ascending order after it (c0..c49 under T0).
                for (int i = 49; i >= 0; --i)
                    t.name(sender->InsertNode(n, amInsertAfter), QStringLiteral("c%1").arg(top * 50 + i));
                // The placeholder then deletes itself, so the walk goes on with the first node
                // inserted in its place.
                sender->DeleteNode(n);
            } else if (name.startsWith(QLatin1Char('c')) && name.mid(1).toInt() % 50 < 40) {
                // c nodes whose number mod 50 is below 40 delete themselves. Over three
                // placeholders that is 120 deletions plus the 3 placeholders, against the 6 nodes
                // the tree held when the walk began.
                sender->DeleteNode(n);
            }
        };
        const QStringList walked = walk(t);
        t->OnInitNode = nullptr;
        EXPECT_EQ(walked.join(QLatin1Char(',')), whole.join(QLatin1Char(',')));
        // After the walk the tree holds exactly the kept nodes, in the same order.
        EXPECT_EQ(t.names(), whole.join(QLatin1Char(',')));
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}
