// Sorting sibling lists (stable, cancellable, level by level) and moving and copying nodes
// within a tree and between trees.
#include "TreeTestSupport.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QIODevice>
#include <functional>
#include <stdexcept>
#include <string>
#include <gtest/gtest.h>

using namespace controls;
using namespace treetest;

namespace {

// Compares by the first character of the names, so "b1" and "b2" are equal.
void compareByInitial(NamedTree& t, int* comparisons = nullptr)
{
    t->OnCompareNodes = [&t, comparisons](TBaseLazyTree*, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
        if (comparisons)
            ++*comparisons;
        result = t.nameOf(a).at(0).unicode() - t.nameOf(b).at(0).unicode();
    };
}

void addAll(NamedTree& t, const char* path, const QStringList& names)
{
    for (const QString& name : names)
        t.add(QString::fromLatin1(path) + name);
}

// Names travel between trees in the user chunk.
void carryNames(NamedTree& t)
{
    t->OnSaveNode = [&t](TBaseLazyTree*, PLazyNode node, QIODevice& s) { s.write(t.nameOf(node).toUtf8()); };
    t->OnLoadNode = [&t](TBaseLazyTree*, PLazyNode node, QIODevice& s) {
        t.name(node, QString::fromUtf8(s.readAll()));
    };
}

} // namespace

TEST(Sort, EqualNodesKeepTheirOrderBothWays)
{
    struct Case {
        TSortDirection direction;
        const char* after;
    };
    for (const Case& c : {Case{sdAscending, "a1,a2,b1,b2,b3,c1"}, Case{sdDescending, "c1,b1,b2,b3,a1,a2"}}) {
        NamedTree t;
        addAll(t, "", {QStringLiteral("b1"), QStringLiteral("c1"), QStringLiteral("a1"), QStringLiteral("b2"),
                       QStringLiteral("a2"), QStringLiteral("b3")});
        compareByInitial(t);
        t->Sort(nullptr, NoColumn, c.direction, true);
        EXPECT_EQ(t.names(), QString::fromLatin1(c.after));
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

TEST(Sort, OneChildOrNoChildrenNeedNoComparison)
{
    NamedTree t;
    PLazyNode a = t.add(QStringLiteral("A"));
    t.add(QStringLiteral("A/A1"));
    PLazyNode b = t.add(QStringLiteral("B"));
    int comparisons = 0;
    compareByInitial(t, &comparisons);
    t->Sort(a, NoColumn, sdAscending, true);
    t->Sort(b, NoColumn, sdAscending, true);
    EXPECT_EQ(comparisons, 0);
    EXPECT_FALSE(b->States.contains(vsHasChildren));
}

TEST(Sort, SortTreeSortsEveryLevelAndAutoSortLeavesCollapsedNodes)
{
    for (const bool autoSort : {false, true}) {
        SCOPED_TRACE(autoSort);
        NamedTree t;
        addAll(t, "", {QStringLiteral("z"), QStringLiteral("y")});
        addAll(t, "z/", {QStringLiteral("z2"), QStringLiteral("z1")});
        addAll(t, "y/", {QStringLiteral("y2"), QStringLiteral("y1")});
        t->SetExpanded(t.find(QStringLiteral("z")), true);
        compareByInitial(t);
        t->OnCompareNodes = [&t](TBaseLazyTree*, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
            result = QString::compare(t.nameOf(a), t.nameOf(b));
        };
        const TLTAutoOptions autoOptions = t->TreeOptions().AutoOptions();
        t->TreeOptions().SetAutoOptions(autoSort ? autoOptions + toAutoSort : autoOptions - toAutoSort);
        t->SortTree(NoColumn, sdAscending);
        EXPECT_EQ(t.names(), autoSort ? QStringLiteral("y,y2,y1,z,z1,z2") : QStringLiteral("y,y1,y2,z,z1,z2"));
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

TEST(Sort, AMillionSiblingsSortStablyAndACancelledSortLeavesAValidTree)
{
    // The node data holds the original position; the key is that position modulo 1000,
    // counted backwards, so equal keys must keep their order.
    constexpr uint32_t count = 1000000;
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel);
        auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
        tree->SetNodeDataSize(4);
        tree->BeginUpdate();
        tree->SetRootNodeCount(count);
        uint32_t i = 0;
        for (PLazyNode n = tree->RootNode()->FirstChild; n; n = n->NextSibling)
            *static_cast<uint32_t*>(tree->GetNodeData(n)) = i++;
        tree->EndUpdate();
        auto pos = [](PLazyNode n) { return *reinterpret_cast<uint32_t*>(NodeDataAddress(n)); };
        uint64_t comparisons = 0;
        tree->OnCompareNodes = [&](TBaseLazyTree* sender, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
            if (cancel && ++comparisons == 5000000)
                sender->CancelOperation();
            result = int(999 - pos(a) % 1000) - int(999 - pos(b) % 1000);
        };
        tree->Sort(nullptr, NoColumn, sdAscending, false);
        EXPECT_EQ(checkInvariants(*tree), QString());
        EXPECT_EQ(tree->RootNodeCount(), count);
        // Every node is there once.
        std::vector<bool> seen(count);
        for (PLazyNode n = tree->RootNode()->FirstChild; n; n = n->NextSibling)
            seen[pos(n)] = true;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), int64_t(count));
        if (!cancel) {
            PLazyNode prev = nullptr;
            bool ordered = true;
            for (PLazyNode n = tree->RootNode()->FirstChild; n && ordered; n = n->NextSibling) {
                if (prev) {
                    const uint32_t ka = 999 - pos(prev) % 1000;
                    const uint32_t kb = 999 - pos(n) % 1000;
                    ordered = ka < kb || (ka == kb && pos(prev) < pos(n));
                }
                prev = n;
            }
            EXPECT_TRUE(ordered);
            EXPECT_EQ(pos(tree->RootNode()->FirstChild), 999u);
        } else {
            EXPECT_FALSE(tree->OperationCanceled()); // the operation is over
        }
        delete tree;
    }
}

TEST(Sort, ACancelAskedForWhenTheOperationStartsHoldsAndTheNextOperationStartsAfresh)
{
    // The first sort is cancelled by the program as it starts; the second runs on its own.
    NamedTree t;
    addAll(t, "", {QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")});
    bool cancelOnStart = true;
    t->OnStartOperation = [&cancelOnStart](TBaseLazyTree* sender, TLTOperationKind) {
        if (cancelOnStart)
            sender->CancelOperation();
    };
    QList<bool> cancelledWhileComparing;
    t->OnCompareNodes = [&](TBaseLazyTree* sender, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
        cancelledWhileComparing << sender->OperationCanceled();
        result = QString::compare(t.nameOf(a), t.nameOf(b));
    };
    struct Case {
        bool cancel;
        const char* after; // a cancelled sort compares nothing and keeps the order
        int comparisons;
    };
    for (const Case& c : {Case{true, "c,b,a", 0}, Case{false, "a,b,c", 3}}) {
        SCOPED_TRACE(c.cancel);
        cancelOnStart = c.cancel;
        cancelledWhileComparing.clear();
        t->Sort(nullptr, NoColumn, sdAscending, true);
        EXPECT_FALSE(t->OperationCanceled()); // the operation is over
        EXPECT_EQ(t.names(), QString::fromLatin1(c.after));
        EXPECT_EQ(cancelledWhileComparing.size(), c.comparisons);
        EXPECT_FALSE(cancelledWhileComparing.contains(true));
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

// The program's start handler raises: that operation never ran, so the tree counts none running
// afterwards, and a cancel asked for while none runs is not left for the next one.
TEST(Sort, AnOperationWhoseStartHandlerRaisesIsNotLeftRunning)
{
    struct Case {
        const char* name;
        std::function<void(NamedTree&)> operation;
        const char* after;
    };
    const Case cases[] = {
        {"sort", [](NamedTree& t) { t->Sort(nullptr, NoColumn, sdAscending, true); }, "a,b,c"},
        {"full expansion", [](NamedTree& t) { t->FullExpand(); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NamedTree t;
        addAll(t, "", {QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")});
        t->OnCompareNodes = [&](TBaseLazyTree*, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
            result = QString::compare(t.nameOf(a), t.nameOf(b));
        };
        bool raise = true;
        QList<bool> cancelledAtStart;
        t->OnStartOperation = [&](TBaseLazyTree* sender, TLTOperationKind) {
            cancelledAtStart << sender->OperationCanceled();
            if (raise)
                throw std::runtime_error("refused");
        };
        EXPECT_THROW(c.operation(t), std::runtime_error);
        EXPECT_EQ(t->OperationCount(), 0u);
        EXPECT_FALSE(t->OperationCanceled());
        EXPECT_FALSE(t->TreeStates().contains(tsExpanding));
        // No operation runs: this cancel has nothing to stop.
        t->CancelOperation();
        EXPECT_FALSE(t->OperationCanceled());
        raise = false;
        cancelledAtStart.clear();
        c.operation(t);
        EXPECT_FALSE(cancelledAtStart.isEmpty());
        EXPECT_FALSE(cancelledAtStart.contains(true));
        EXPECT_EQ(t->OperationCount(), 0u);
        if (c.after) {
            EXPECT_EQ(t.names(), QString::fromLatin1(c.after));
        }
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

TEST(Move, InsideOneTreeTheNodeKeepsItselfAndItsSubtree)
{
    NamedTree t;
    PLazyNode a = t.add(QStringLiteral("A"));
    t.add(QStringLiteral("A/A1"));
    PLazyNode b = t.add(QStringLiteral("B"));
    QStringList events;
    t->OnNodeMoving = [&](TBaseLazyTree*, PLazyNode node, PLazyNode target, bool&) {
        events << QStringLiteral("moving %1 to %2").arg(t.nameOf(node), t.nameOf(target));
    };
    t->OnNodeMoved = [&](TBaseLazyTree*, PLazyNode node) { events << QStringLiteral("moved ") + t.nameOf(node); };
    t->OnStructureChange = [&](TBaseLazyTree*, PLazyNode, TChangeReason reason) {
        if (reason == crNodeMoved)
            events << QStringLiteral("structure");
    };
    t->MoveTo(a, b, amAddChildLast, false);
    EXPECT_EQ(events, QStringList({QStringLiteral("moving A to B"), QStringLiteral("moved A"), QStringLiteral("structure")}));
    EXPECT_EQ(t.find(QStringLiteral("A")), a);
    EXPECT_EQ(a->Parent, b);
    EXPECT_EQ(t.names(), QStringLiteral("B,A,A1"));
    EXPECT_EQ(checkInvariants(*t), QString());

    // A refused move changes nothing but is still reported.
    events.clear();
    t->OnNodeMoving = [&](TBaseLazyTree*, PLazyNode, PLazyNode, bool& allowed) { allowed = false; };
    t->MoveTo(a, PLazyNode(nullptr), amAddChildLast, false);
    EXPECT_EQ(events, QStringList{QStringLiteral("structure")});
    EXPECT_EQ(t.names(), QStringLiteral("B,A,A1"));
}

// The top level as the target, named as nothing or as the root: the node goes there.
TEST(Move, ToTheTopLevel)
{
    struct Row {
        const char* name;
        bool byRoot;
        TLTNodeAttachMode mode;
        const char* after;
    };
    for (const Row& r : {Row{"no target", false, amAddChildLast, "A1,A,B"}, Row{"the root, last", true, amAddChildLast, "A,B,A1"},
                         Row{"the root, after", true, amInsertAfter, "A,B,A1"}}) {
        SCOPED_TRACE(r.name);
        NamedTree t;
        t.add(QStringLiteral("A"));
        t.add(QStringLiteral("A/A1"));
        t.add(QStringLiteral("B"));
        t->MoveTo(t.find(QStringLiteral("A1")), r.byRoot ? t->RootNode() : PLazyNode(nullptr), r.mode, false);
        EXPECT_EQ(t.names(), QString::fromLatin1(r.after));
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

TEST(Move, IntoItsOwnSubtreeIsRefusedWith2001AndNothingChanges)
{
    NamedTree t;
    t.add(QStringLiteral("A"));
    t.add(QStringLiteral("A/A1"));
    t.add(t.find(QStringLiteral("A1")), QStringLiteral("A11"));
    t.add(QStringLiteral("B"));
    for (const char* target : {"A1", "A11"}) {
        try {
            t->MoveTo(t.find(QStringLiteral("A")), t.find(QString::fromLatin1(target)), amAddChildLast, false);
            FAIL() << "moved under itself";
        } catch (const ELazyTreeError& e) {
            EXPECT_EQ(e.HelpContext(), 2001);
            EXPECT_EQ(e.message(), QStringLiteral("Target node cannot be a child node of the node to be moved."));
        }
        EXPECT_EQ(t.names(), QStringLiteral("A,A1,A11,B"));
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

TEST(Move, ChildrenKeepTheirOrderForEveryMode)
{
    struct Case {
        TLTNodeAttachMode mode;
        const char* after;
    };
    const Case cases[] = {
        {amAddChildFirst, "S,T,c1,c2,c3,t1"},
        {amAddChildLast, "S,T,t1,c1,c2,c3"},
        {amInsertBefore, "S,c1,c2,c3,T,t1"},
        {amInsertAfter, "S,T,t1,c1,c2,c3"},
    };
    for (const bool copy : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 mode %2").arg(copy).arg(int(c.mode)).toStdString());
            NamedTree t;
            carryNames(t);
            t.add(QStringLiteral("S"));
            addAll(t, "S/", {QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")});
            t.add(QStringLiteral("T"));
            t.add(QStringLiteral("T/t1"));
            if (copy) {
                t->CopyTo(t.find(QStringLiteral("S")), t.find(QStringLiteral("T")), c.mode, true);
                // The copies come after the originals' tree: drop the originals to compare.
                t->DeleteChildren(t.find(QStringLiteral("S")));
            } else {
                t->MoveTo(t.find(QStringLiteral("S")), t.find(QStringLiteral("T")), c.mode, true);
            }
            EXPECT_EQ(t.names(), QString::fromLatin1(c.after));
            EXPECT_EQ(checkInvariants(*t), QString());
        }
}

TEST(Copy, ANilTargetCopiesToTheTopAndAReadOnlyTreeTakesNothing)
{
    NamedTree t;
    carryNames(t);
    t.add(QStringLiteral("A"));
    t.add(QStringLiteral("A/A1"));
    t.add(QStringLiteral("B"));
    QStringList copied;
    t->OnNodeCopied = [&](TBaseLazyTree*, PLazyNode node) { copied << t.nameOf(node); };
    PLazyNode copy = t->CopyTo(t.find(QStringLiteral("A")), PLazyNode(nullptr), amAddChildLast, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy, t->RootNode()->FirstChild);
    EXPECT_EQ(t.names(), QStringLiteral("A,A1,A,A1,B"));
    EXPECT_EQ(copied, QStringList{QStringLiteral("A")});
    EXPECT_EQ(checkInvariants(*t), QString());

    // A copy the tree refuses is taken away again.
    t->OnNodeCopying = [](TBaseLazyTree*, PLazyNode, PLazyNode, bool& allowed) { allowed = false; };
    EXPECT_EQ(t->CopyTo(t.find(QStringLiteral("B")), PLazyNode(nullptr), amAddChildLast, false), nullptr);
    EXPECT_EQ(t.names(), QStringLiteral("A,A1,A,A1,B"));
    EXPECT_EQ(checkInvariants(*t), QString());

    NamedTree readOnly;
    readOnly->TreeOptions().SetMiscOptions(readOnly->TreeOptions().MiscOptions() + toReadOnly);
    EXPECT_EQ(t->CopyTo(t.find(QStringLiteral("B")), readOnly.tree, amAddChildLast, false), nullptr);
    EXPECT_EQ(readOnly->RootNodeCount(), 0u);
}

TEST(Move, BetweenTreesTheNodesTravelAsRecords)
{
    NamedTree source;
    NamedTree target;
    carryNames(source);
    carryNames(target);
    source.add(QStringLiteral("A"));
    source.add(QStringLiteral("A/A1"));
    source.add(QStringLiteral("B"));
    target.add(QStringLiteral("X"));
    source->SetSelected(source.find(QStringLiteral("A1")), true);
    QStringList moved;
    source->OnNodeMoved = [&](TBaseLazyTree*, PLazyNode node) { moved << target.nameOf(node); };
    source->MoveTo(source.find(QStringLiteral("A")), target.find(QStringLiteral("X")), amInsertAfter, false);
    EXPECT_EQ(source.names(), QStringLiteral("B"));
    EXPECT_EQ(target.names(), QStringLiteral("X,A,A1"));
    EXPECT_EQ(moved, QStringList{QStringLiteral("A")});
    // The old nodes were freed with their events.
    EXPECT_TRUE(source.freed.contains(QStringLiteral("A")));
    EXPECT_TRUE(source.freed.contains(QStringLiteral("A1")));
    EXPECT_EQ(source->SelectedCount(), 0u);
    EXPECT_EQ(checkInvariants(*source), QString());
    EXPECT_EQ(checkInvariants(*target), QString());

    // The whole tree to another one's top level.
    source->MoveTo(source.find(QStringLiteral("B")), target.tree, amAddChildFirst, false);
    EXPECT_EQ(target.names(), QStringLiteral("B,X,A,A1"));
    EXPECT_EQ(source->RootNodeCount(), 0u);
}

TEST(Sort, NodeArraysSortByAddress)
{
    NamedTree t;
    TNodeArray nodes;
    for (int i = 0; i < 50; ++i)
        nodes.push_back(t.add(QString::number(i)));
    std::reverse(nodes.begin(), nodes.end());
    std::rotate(nodes.begin(), nodes.begin() + 17, nodes.end());
    SortNodeArrayByAddress(nodes, 0, int(nodes.size()) - 1);
    EXPECT_TRUE(std::is_sorted(nodes.begin(), nodes.end(), [](PLazyNode a, PLazyNode b) {
        return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b);
    }));
}

// Sorting with initialisation, where the initialisation handler of a node met on the way
// deletes it, the level being sorted, a level waiting to be sorted, every node or the tree
// itself: the sort goes on with the nodes left, and no freed node or tree is read.
TEST(Sort, SortingGoesOnWithTheNodesLeftWhenAnInitialisationHandlerDeletesNodes)
{
    enum Action { DeleteItself, DeleteParent, DeleteC, ClearAll, DeleteTree };
    const struct {
        const char* what;
        const char* trigger; // the node whose initialisation deletes
        Action action;
        bool wholeTree;      // SortTree, else Sort of A
        const char* after;   // the names in document order after the sort
    } rows[] = {
        {"C1 deletes itself", "C1", DeleteItself, true, "A,A1,A2,B,C,C2"},
        {"C1 deletes the level being sorted", "C1", DeleteParent, true, "A,A1,A2,B"},
        {"A1 deletes a level waiting to be sorted", "A1", DeleteC, true, "A,A1,A2,B"},
        {"A1 clears the tree", "A1", ClearAll, true, ""},
        {"A1 deletes the tree", "A1", DeleteTree, true, nullptr},
        {"A1 deletes the node sorted alone", "A1", DeleteParent, false, "C,C2,C1,B"},
        {"A1 deletes the tree sorted alone", "A1", DeleteTree, false, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        NamedTree t;
        for (const char* path : {"C", "C/C2", "C/C1", "B", "A", "A/A2", "A/A1"})
            t.add(QString::fromLatin1(path));
        t->TreeOptions().SetAutoOptions(t->TreeOptions().AutoOptions() - toAutoSort);
        t->OnCompareNodes = [&t](TBaseLazyTree*, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
            result = QString::compare(t.nameOf(a), t.nameOf(b));
        };
        bool deleted = false;
        t->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
            if (deleted || t.nameOf(n) != QLatin1String(r.trigger))
                return;
            deleted = true;
            switch (r.action) {
            case DeleteItself: t->DeleteNode(n); break;
            case DeleteParent: t->DeleteNode(n->Parent); break;
            case DeleteC: t->DeleteNode(t.find(QStringLiteral("C"))); break;
            case ClearAll: t->Clear(); break;
            case DeleteTree: {
                // Nothing the handler holds is read once the tree (and the handler) is gone.
                TBaseLazyTree* doomed = t.tree;
                t.tree = nullptr;
                delete doomed;
                return;
            }
            }
        };
        if (r.wholeTree)
            t->SortTree(NoColumn, sdAscending);
        else
            t->Sort(t.find(QStringLiteral("A")), NoColumn, sdAscending);
        EXPECT_TRUE(deleted);
        if (!r.after) {
            EXPECT_EQ(t.tree, nullptr);
            continue;
        }
        t->OnInitNode = nullptr;
        EXPECT_EQ(t.names(), QLatin1String(r.after));
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

// A comparison handler that changes the tree while the level is being sorted: it deletes a node
// it is comparing, a sibling not compared yet, the node whose children are sorted, a level
// waiting to be sorted, every node or the tree itself, adds a sibling or moves one away. The sort
// ends with every node left linked once, compares no freed node, and reads no freed tree.
TEST(Sort, SortingGoesOnWithTheNodesLeftWhenAComparisonHandlerChangesTheTree)
{
    enum Action { DeleteFirstCompared, DeleteA, DeleteParent, DeleteQ, ClearAll, AddF, MoveAOut, DeleteTree };
    const struct {
        const char* what;
        Action action;
        bool wholeTree;    // SortTree, else Sort of P
        const char* after; // the names in document order after the sort
    } rows[] = {
        {"deletes a node it compares", DeleteFirstCompared, false, "P,a,b,c,d,Q,z,y"},
        {"deletes a sibling not compared yet", DeleteA, false, "P,b,c,d,e,Q,z,y"},
        {"deletes the node sorted", DeleteParent, false, "Q,z,y"},
        {"deletes a level waiting to be sorted", DeleteQ, true, "P,a,b,c,d,e"},
        {"clears the tree", ClearAll, false, ""},
        {"adds a sibling", AddF, false, "P,a,b,c,d,e,f,Q,z,y"},
        {"moves a sibling away", MoveAOut, false, "P,b,c,d,e,Q,z,y,a"},
        {"deletes the tree", DeleteTree, false, nullptr},
        {"deletes the tree in a whole sort", DeleteTree, true, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        NamedTree t;
        for (const char* path : {"P", "P/e", "P/d", "P/c", "P/b", "P/a", "Q", "Q/z", "Q/y"})
            t.add(QString::fromLatin1(path));
        t->TreeOptions().SetAutoOptions(t->TreeOptions().AutoOptions() - toAutoSort);
        const PLazyNode p = t.find(QStringLiteral("P"));
        bool changed = false;
        int comparedAfter = 0; // comparisons asked for after the change
        t->OnCompareNodes = [&](TBaseLazyTree*, PLazyNode a, PLazyNode b, TColumnIndex, int& result) {
            comparedAfter += changed;
            result = QString::compare(t.nameOf(a), t.nameOf(b));
            // Q's children are compared only when the whole tree is sorted; P's come first.
            if (changed || a->Parent != p)
                return;
            changed = true;
            switch (r.action) {
            case DeleteFirstCompared: t->DeleteNode(a); break;
            case DeleteA: t->DeleteNode(t.find(QStringLiteral("a"))); break;
            case DeleteParent: t->DeleteNode(p); break;
            case DeleteQ: t->DeleteNode(t.find(QStringLiteral("Q"))); break;
            case ClearAll: t->Clear(); break;
            case AddF: t.add(p, QStringLiteral("f")); break;
            case MoveAOut: t->MoveTo(t.find(QStringLiteral("a")), t->RootNode(), amAddChildLast, false); break;
            case DeleteTree: {
                TBaseLazyTree* doomed = t.tree;
                t.tree = nullptr;
                delete doomed;
                break;
            }
            }
        };
        if (r.wholeTree)
            t->SortTree(NoColumn, sdAscending);
        else
            t->Sort(p, NoColumn, sdAscending, false);
        EXPECT_TRUE(changed);
        if (!r.after) {
            EXPECT_EQ(t.tree, nullptr);
            EXPECT_EQ(comparedAfter, 0);
            continue;
        }
        t->OnCompareNodes = nullptr;
        EXPECT_EQ(t.names(), QLatin1String(r.after));
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

// Moving or copying to another tree, where the save handler of its first child deletes the node
// moved or copied (and so the child not written yet): the node is not deleted again, and the
// change the target tells of after a copy hands over no freed node.
TEST(Move, ASaveHandlerThatDeletesTheNodeMovedOrCopiedToAnotherTree)
{
    enum Kind { Move, MoveChildren, Copy };
    const struct {
        const char* what;
        Kind kind;
        const char* target; // the names in the other tree afterwards ("" is a node without one)
    } rows[] = {
        {"moving the node", Move, "X,,A1"},
        {"moving its children", MoveChildren, "X,A1"},
        {"copying the node", Copy, "X,,A1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        NamedTree source;
        NamedTree target;
        carryNames(target);
        for (const char* path : {"A", "A/A1", "A/A2", "B"})
            source.add(QString::fromLatin1(path));
        target.add(QStringLiteral("X"));
        bool deleted = false;
        source->OnSaveNode = [&](TBaseLazyTree*, PLazyNode node, QIODevice& s) {
            s.write(source.nameOf(node).toUtf8());
            if (!deleted && source.nameOf(node) == QLatin1String("A1")) {
                deleted = true;
                source->DeleteNode(node->Parent);
            }
        };
        QStringList told;
        target->OnStructureChange = [&](TBaseLazyTree*, PLazyNode n, TChangeReason) {
            told << (n ? source.nameOf(n) : QStringLiteral("-"));
        };
        const PLazyNode a = source.find(QStringLiteral("A"));
        if (r.kind == Copy)
            source->CopyTo(a, target.find(QStringLiteral("X")), amInsertAfter, false);
        else
            source->MoveTo(a, target.find(QStringLiteral("X")), amInsertAfter, r.kind == MoveChildren);
        source->OnSaveNode = nullptr;
        EXPECT_TRUE(deleted);
        EXPECT_EQ(source.names(), QStringLiteral("B"));
        EXPECT_EQ(target.names(), QLatin1String(r.target));
        if (r.kind == Copy) {
            EXPECT_EQ(told, QStringList{QStringLiteral("-")});
        }
        EXPECT_EQ(checkInvariants(*source), QString());
        EXPECT_EQ(checkInvariants(*target), QString());
    }
}

// Copying or moving the children of A to another tree, where a handler told of the first node
// made deletes it, or deletes the target it went into: the next record goes to the target when
// the node it would follow went, none is read once the target went, and no handler is handed a
// freed node.
TEST(Move, AHandlerThatDeletesANodeMadeInAnotherTreeOrItsTarget)
{
    enum Action { CopyingDeletesIt, CopiedDeletesIt, CopiedDeletesTheTarget, LoadDeletesTheTarget, MovedDeletesTheTarget };
    const struct {
        const char* what;
        Action action;
        const char* target; // the names in the other tree afterwards
    } rows[] = {
        {"the copying handler deletes the copy it allows", CopyingDeletesIt, "X,A2"},
        {"the copied handler deletes the copy", CopiedDeletesIt, "X,A2"},
        {"the copied handler deletes the target the copies follow", CopiedDeletesTheTarget, "A1"},
        {"the load handler deletes the target the copies follow", LoadDeletesTheTarget, ""},
        {"the moved handler deletes the target", MovedDeletesTheTarget, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        NamedTree source;
        NamedTree target;
        carryNames(source);
        carryNames(target);
        for (const char* path : {"A", "A/A1", "A/A2", "B"})
            source.add(QString::fromLatin1(path));
        const PLazyNode x = target.add(QStringLiteral("X"));
        bool deleted = false;
        QStringList told;
        auto deleteFirst = [&](PLazyNode n, PLazyNode victim) {
            told << target.nameOf(n);
            if (deleted || target.nameOf(n) != QLatin1String("A1"))
                return;
            deleted = true;
            target->DeleteNode(victim);
        };
        QStringList asked;
        source->OnNodeCopying = [&](TBaseLazyTree*, PLazyNode n, PLazyNode to, bool&) {
            asked << target.nameOf(to);
            if (r.action == CopyingDeletesIt)
                deleteFirst(n, n);
        };
        source->OnNodeCopied = [&](TBaseLazyTree*, PLazyNode n) {
            if (r.action == CopiedDeletesIt)
                deleteFirst(n, n);
            else if (r.action == CopiedDeletesTheTarget)
                deleteFirst(n, x);
        };
        source->OnNodeMoved = [&](TBaseLazyTree*, PLazyNode n) { deleteFirst(n, x); };
        if (r.action == LoadDeletesTheTarget)
            target->OnLoadNode = [&](TBaseLazyTree*, PLazyNode n, QIODevice& s) {
                target.name(n, QString::fromUtf8(s.readAll()));
                deleteFirst(n, x);
            };
        const PLazyNode a = source.find(QStringLiteral("A"));
        if (r.action == MovedDeletesTheTarget)
            source->MoveTo(a, x, amAddChildLast, true);
        else
            source->CopyTo(a, x, amInsertAfter, true);
        EXPECT_TRUE(deleted);
        EXPECT_EQ(target.names(), QLatin1String(r.target));
        EXPECT_EQ(asked.join(QLatin1Char(',')), QLatin1String(r.action == MovedDeletesTheTarget || r.action == LoadDeletesTheTarget ? ""
                                                               : r.action == CopiedDeletesTheTarget ? "X"
                                                                                                    : "X,X"));
        EXPECT_EQ(checkInvariants(*source), QString());
        EXPECT_EQ(checkInvariants(*target), QString());
    }
}

// Moving where the handler asked deletes the node to move or the target (nothing is moved), or a
// handler told of a child moved deletes a child still to move or the target (the children left
// are moved while the target is there). No freed node is read or handed to a handler.
TEST(Move, AMovingOrMovedHandlerThatDeletesTheSourceTheTargetOrAChild)
{
    enum Action { MovingDeletesSource, MovingDeletesTarget, MovedDeletesA2, MovedDeletesTarget };
    const struct {
        const char* what;
        Action action;
        bool otherTree;
        const char* left;   // this tree afterwards
        const char* target; // the other tree afterwards
    } rows[] = {
        {"the moving handler deletes the node to move", MovingDeletesSource, false, "B,X", ""},
        {"the moving handler deletes the target", MovingDeletesTarget, false, "A,A1,A2,A3,B", ""},
        {"a moved handler deletes a child still to move", MovedDeletesA2, false, "A,B,X,A1,A3", ""},
        {"a moved handler deletes the target", MovedDeletesTarget, false, "A,A2,A3,B", ""},
        {"the moving handler deletes the node to move to another tree", MovingDeletesSource, true, "B,X", "Y"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        NamedTree t;
        NamedTree other;
        carryNames(t);
        carryNames(other);
        for (const char* path : {"A", "A/A1", "A/A2", "A/A3", "B", "X"})
            t.add(QString::fromLatin1(path));
        other.add(QStringLiteral("Y"));
        NamedTree& into = r.otherTree ? other : t;
        const PLazyNode target = into.find(QLatin1String(r.otherTree ? "Y" : "X"));
        bool deleted = false;
        t->OnNodeMoving = [&](TBaseLazyTree*, PLazyNode n, PLazyNode, bool&) {
            if (deleted || (r.action != MovingDeletesSource && r.action != MovingDeletesTarget))
                return;
            deleted = true;
            if (r.action == MovingDeletesSource)
                t->DeleteNode(n);
            else
                into->DeleteNode(target);
        };
        QStringList moved;
        t->OnNodeMoved = [&](TBaseLazyTree*, PLazyNode n) {
            moved << into.nameOf(n);
            if (deleted || r.action == MovingDeletesSource || r.action == MovingDeletesTarget)
                return;
            deleted = true;
            if (r.action == MovedDeletesA2)
                t->DeleteNode(t.find(QStringLiteral("A2")));
            else
                into->DeleteNode(target);
        };
        t->MoveTo(t.find(QStringLiteral("A")), target, amAddChildLast, !r.otherTree);
        EXPECT_TRUE(deleted);
        EXPECT_EQ(t.names(), QLatin1String(r.left));
        EXPECT_EQ(other.names(), QLatin1String(r.otherTree ? r.target : "Y"));
        EXPECT_EQ(checkInvariants(*t), QString());
        EXPECT_EQ(checkInvariants(*other), QString());
    }
}

// A target not initialised yet is initialised, and asked for its children, before the move: a
// handler that deletes the target or the node to move there leaves nothing moved and asks no
// moving handler, in one tree and to another.
TEST(Move, AnInitialisationHandlerOfTheTargetThatDeletesItOrTheNodeToMove)
{
    const struct {
        const char* what;
        bool children; // deleted when asked for the target's children, else when initialising it
        bool source;   // deletes the node to move, else the target
        bool otherTree;
        const char* left;   // this tree afterwards
        const char* target; // the other tree afterwards
    } rows[] = {
        {"initialising the target deletes it", false, false, false, "A,A1,B", "Y"},
        {"initialising the target deletes the node to move", false, true, false, "B,X", "Y"},
        {"asking for the target's children deletes it", true, false, false, "A,A1,B", "Y"},
        {"asking for the target's children deletes the node to move", true, true, false, "B,X", "Y"},
        {"initialising a target in another tree deletes it", false, false, true, "A,A1,B,X", ""},
        {"initialising a target in another tree deletes the node to move", false, true, true, "B,X", "Y"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        NamedTree t;
        NamedTree other;
        carryNames(t);
        carryNames(other);
        for (const char* path : {"A", "A/A1", "B", "X"})
            t.add(QString::fromLatin1(path));
        other.add(QStringLiteral("Y"));
        NamedTree& into = r.otherTree ? other : t;
        const PLazyNode target = into.find(QLatin1String(r.otherTree ? "Y" : "X"));
        ASSERT_FALSE(target->States.contains(vsInitialized));
        bool deleted = false;
        auto deleteOne = [&] {
            if (deleted)
                return;
            deleted = true;
            if (r.source)
                t->DeleteNode(t.find(QStringLiteral("A")));
            else
                into->DeleteNode(target);
        };
        into->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates& states) {
            if (n != target)
                return;
            if (r.children)
                states += ivsHasChildren;
            else
                deleteOne();
        };
        into->OnInitChildren = [&](TBaseLazyTree*, PLazyNode n, uint32_t& count) {
            count = 0;
            if (n == target)
                deleteOne();
        };
        int asked = 0;
        t->OnNodeMoving = [&](TBaseLazyTree*, PLazyNode, PLazyNode, bool&) { ++asked; };
        t->OnNodeMoved = [&](TBaseLazyTree*, PLazyNode) { ++asked; };
        t->MoveTo(t.find(QStringLiteral("A")), target, amAddChildLast, false);
        into->OnInitNode = nullptr;
        into->OnInitChildren = nullptr;
        EXPECT_TRUE(deleted);
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(t.names(), QLatin1String(r.left));
        EXPECT_EQ(other.names(), QLatin1String(r.target));
        EXPECT_EQ(checkInvariants(*t), QString());
        EXPECT_EQ(checkInvariants(*other), QString());
    }
}

// Copying or moving A (with A1, A11) to another tree, where a load handler of A1 changes its
// height, hides it or collapses A before the subtree read is counted: the other tree's totals
// agree with what it holds.
TEST(Move, ALoadHandlerInAnotherTreeThatChangesNodesNotCountedYetLeavesCountsThatAgree)
{
    enum Action { Height, HideSelf, CollapseParent };
    const struct {
        const char* what;
        Action action;
    } rows[] = {{"A1 sets its height", Height}, {"A1 hides itself", HideSelf}, {"A1 collapses A", CollapseParent}};
    for (const auto& r : rows) {
        for (const bool move : {false, true}) {
            SCOPED_TRACE(std::string(r.what) + (move ? ", moved" : ", copied"));
            NamedTree source;
            NamedTree target;
            carryNames(source);
            for (const char* path : {"A", "A/A1", "A1/A11", "B"})
                source.add(QString::fromLatin1(path));
            source->FullExpand();
            target.add(QStringLiteral("X"));
            bool done = false;
            target->OnLoadNode = [&](TBaseLazyTree*, PLazyNode n, QIODevice& s) {
                target.name(n, QString::fromUtf8(s.readAll()));
                if (done || target.nameOf(n) != QLatin1String("A1"))
                    return;
                done = true;
                switch (r.action) {
                case Height: target->SetNodeHeight(n, 50); break;
                case HideSelf: target->SetVisible(n, false); break;
                case CollapseParent: target->SetExpanded(n->Parent, false); break;
                }
            };
            if (move)
                source->MoveTo(source.find(QStringLiteral("A")), target.find(QStringLiteral("X")), amInsertAfter, false);
            else
                source->CopyTo(source.find(QStringLiteral("A")), target.find(QStringLiteral("X")), amInsertAfter, false);
            EXPECT_TRUE(done);
            EXPECT_EQ(target.names(), QStringLiteral("X,A,A1,A11"));
            EXPECT_EQ(checkInvariants(*target), QString());
        }
    }
}

// Copying or moving A or its children into X of another tree, where a save or initialisation
// handler deletes X while the records are written, a load handler deletes it while they are
// read, or a copied handler deletes it: nothing goes into a freed target, a copy of the
// children gives back no target gone, and a move leaves in the source every child whose record
// was not read.
TEST(Move, AHandlerThatDeletesTheTargetInAnotherTreeWhileRecordsAreWrittenOrRead)
{
    enum Kind { Copy, CopyChildren, Move, MoveChildren };
    enum When { Save, Init, Load, Copied };
    const struct {
        const char* what;
        Kind kind;
        When when;
        const char* source; // the source tree afterwards
    } rows[] = {
        {"a save handler, copying the node", Copy, Save, "A,A1,A2,B"},
        {"a save handler, copying the children", CopyChildren, Save, "A,A1,A2,B"},
        {"a save handler, moving the node", Move, Save, "A,A1,A2,B"},
        {"a save handler, moving the children", MoveChildren, Save, "A,A1,A2,B"},
        {"an initialisation handler, copying the children", CopyChildren, Init, "A,A1,A2,B"},
        {"an initialisation handler, moving the node", Move, Init, "A,A1,A2,B"},
        {"a load handler, moving the children", MoveChildren, Load, "A,A2,B"},
        {"a load handler, copying the children", CopyChildren, Load, "A,A1,A2,B"},
        {"a copied handler, copying the children", CopyChildren, Copied, "A,A1,A2,B"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        NamedTree source;
        NamedTree target;
        carryNames(source);
        carryNames(target);
        for (const char* path : {"A", "A/A1", "A/A2", "B"})
            source.add(QString::fromLatin1(path));
        const PLazyNode x = target.add(QStringLiteral("X"));
        bool deleted = false;
        auto deleteX = [&] {
            if (deleted)
                return;
            deleted = true;
            target->DeleteNode(x);
        };
        if (r.when == Save)
            source->OnSaveNode = [&](TBaseLazyTree*, PLazyNode n, QIODevice& s) {
                s.write(source.nameOf(n).toUtf8());
                deleteX();
            };
        if (r.when == Init) {
            source->TreeOptions().SetMiscOptions(source->TreeOptions().MiscOptions() + toInitOnSave);
            source->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates&) { deleteX(); };
        }
        if (r.when == Load)
            target->OnLoadNode = [&](TBaseLazyTree*, PLazyNode n, QIODevice& s) {
                target.name(n, QString::fromUtf8(s.readAll()));
                deleteX();
            };
        if (r.when == Copied)
            source->OnNodeCopied = [&](TBaseLazyTree*, PLazyNode) { deleteX(); };
        const PLazyNode a = source.find(QStringLiteral("A"));
        PLazyNode copy = reinterpret_cast<PLazyNode>(1);
        if (r.kind == Copy || r.kind == CopyChildren)
            copy = source->CopyTo(a, x, amAddChildLast, r.kind == CopyChildren);
        else
            source->MoveTo(a, x, amAddChildLast, r.kind == MoveChildren);
        source->OnSaveNode = nullptr;
        source->OnInitNode = nullptr;
        EXPECT_TRUE(deleted);
        if (r.kind == Copy || r.kind == CopyChildren) {
            EXPECT_EQ(copy, nullptr);
        }
        EXPECT_EQ(source.names(), QLatin1String(r.source));
        EXPECT_EQ(target.names(), QString());
        EXPECT_EQ(checkInvariants(*source), QString());
        EXPECT_EQ(checkInvariants(*target), QString());
    }
}

// A save handler that deletes its own tree (a window that closes while it is saved) ends the
// save, the copy or the move there: the freed tree is read no more, nothing of it goes into the
// other tree, and a file saved to keeps what it held.
TEST(Move, ASaveHandlerThatDeletesItsOwnTreeEndsTheSaveCopyOrMove)
{
    enum Kind { Save, SaveFile, Copy, CopyChildren, Move };
    for (const Kind kind : {Save, SaveFile, Copy, CopyChildren, Move}) {
        SCOPED_TRACE(testing::Message() << "kind " << int(kind));
        NamedTree source;
        NamedTree target;
        carryNames(target);
        for (const char* path : {"A", "A/A1", "A/A2", "B"})
            source.add(QString::fromLatin1(path));
        target.add(QStringLiteral("X"));
        int saved = 0;
        source->OnSaveNode = [&](TBaseLazyTree* sender, PLazyNode n, QIODevice& s) {
            s.write(source.nameOf(n).toUtf8());
            if (saved++ == 0) {
                source.tree = nullptr;
                delete sender;
            }
        };
        const PLazyNode a = source.find(QStringLiteral("A"));
        PLazyNode copy = reinterpret_cast<PLazyNode>(1);
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        const testing_support::TempDir dir;
        const QString file = dir.write(QStringLiteral("tree.bin"), "held");
        switch (kind) {
        case Save: source->SaveToStream(out); break;
        case SaveFile: source->SaveToFile(file); break;
        case Copy: copy = source->CopyTo(a, target.find(QStringLiteral("X")), amAddChildLast, false); break;
        case CopyChildren: copy = source->CopyTo(a, target.find(QStringLiteral("X")), amAddChildLast, true); break;
        case Move: source->MoveTo(a, target.find(QStringLiteral("X")), amAddChildLast, false); break;
        }
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(source.tree, nullptr);
        EXPECT_EQ(out.size(), 0);
        EXPECT_EQ(dir.read(QStringLiteral("tree.bin")), QByteArray("held"));
        if (kind == Copy || kind == CopyChildren) {
            EXPECT_EQ(copy, nullptr);
        }
        EXPECT_EQ(target.names(), QStringLiteral("X"));
        EXPECT_EQ(checkInvariants(*target), QString());
    }
}
