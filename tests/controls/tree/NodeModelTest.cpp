// The node model without a window: structure operations in sequences with the invariants
// checked after every step, free and structure-change events, update brackets and
// notifications, initialisation on demand.
#include "TreeTestSupport.h"
#include "support/FakeProcess.h"

#include "controls/tree/LazyStringTree.h"
#include "platform/ui/Timer.h"

#include <QPointer>
#include <QTest>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <new>

using namespace controls;
using namespace treetest;

namespace {

using Step = std::function<void(NamedTree&)>;
// One named scenario: steps run in turn on a fresh tree, and the names the tree must hold at the
// end.
struct Sequence {
    const char* name;
    // Each step is one operation or a small group of them; the invariants are checked after every
    // step.
    std::vector<Step> steps;
    const char* namesAfter; // document order at the end
};

// A(A1, A2), B, with A expanded.
void buildAB(NamedTree& t)
{
    t.add(QStringLiteral("A"));
    t.add(QStringLiteral("A/A1"));
    t.add(QStringLiteral("A/A2"));
    t.add(QStringLiteral("B"));
    // Expanding A makes A1 and A2 count as visible, so VisibleCount starts at 4.
    t->SetExpanded(t.find(QStringLiteral("A")), true);
}

// Looks a node up by name, null when none has it; shorthand for the tables below.
PLazyNode N(NamedTree& t, const char* name) { return t.find(QString::fromLatin1(name)); }

// Nodes "0".."count-1" in a multi-select tree whose change notifications wait 300 ms.
void delayedMultiSelect(NamedTree& t, int count)
{
    // Multi-select keeps several selections in force at once.
    t->TreeOptions().SetSelectionOptions({toMultiSelect});
    for (int i = 0; i < count; ++i)
        t.add(QString::number(i));
    t->HandleNeeded(); // delays need the window's timers
    // With a delay set, change notifications wait until 300 ms have passed without a further
    // change.
    t->SetChangeDelay(300);
}

} // namespace

TEST(NodeModel, NewTreeIsEmpty)
{
    NamedTree t;
    // The root counts itself in TotalCount and TotalHeight (one default row of 18), but not in the
    // tree's TotalCount() or VisibleCount().
    EXPECT_EQ(t->RootNode()->ChildCount, 0u);
    EXPECT_EQ(t->RootNode()->TotalCount, 1u);
    EXPECT_EQ(t->RootNode()->TotalHeight, 18u);
    EXPECT_EQ(t->TotalCount(), 0u);
    EXPECT_EQ(t->VisibleCount(), 0u);
    EXPECT_EQ(checkInvariants(*t), QString());

    // A plain tree, without NamedTree's data-size setup.
    auto* plain = TBaseLazyTree::create<TBaseLazyTree>();
    // -1: the data size is not settled yet.
    EXPECT_EQ(plain->NodeDataSize(), -1);
    int asked = 0;
    // The first node made asks this handler once, offering kUserDataSlotSize; left unchanged, that
    // becomes the size.
    plain->OnGetNodeDataSize = [&](TBaseLazyTree*, int& size) {
        ++asked;
        EXPECT_EQ(size, kUserDataSlotSize);
    };
    int payload = 7;
    // The pointer passed to AddChild is stored as the node's user data.
    PLazyNode n = plain->AddChild(nullptr, &payload);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(plain->NodeDataSize(), kUserDataSlotSize);
    // The data area starts with the pointer that was passed in.
    EXPECT_EQ(*static_cast<void**>(plain->GetNodeData(n)), &payload) << "the pointer is in the first slot";
    delete plain;
}

TEST(NodeModel, NodeDataOfSizeZeroFailsTheAssertion)
{
    auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
    // A size of zero, set before any node exists, leaves no room for user data, so both access
    // paths below assert.
    tree->SetNodeDataSize(0);
    PLazyNode n = tree->AddChild(nullptr);
    try {
        tree->GetNodeData(n);
        FAIL() << "no assertion";
    } catch (const ELazyTreeAssertion& e) {
        EXPECT_EQ(e.message(), QStringLiteral("NodeDataSize not initialized."));
        // Source names the unit that raised the assertion.
        EXPECT_EQ(e.Source(), QStringLiteral("LazyTrees"));
    }
    try {
        int x = 0;
        // Setting initial user data needs room for at least a pointer.
        tree->SetNodeData(n, &x);
        FAIL() << "no assertion";
    } catch (const ELazyTreeAssertion& e) {
        EXPECT_EQ(e.message(), QStringLiteral("TBaseLazyTree: Cannot set initial user data because there is not enough "
                                              "user data space allocated."));
    }
    delete tree;
}

TEST(NodeModel, UserDataIsAlignedForAnyType)
{
    // The data offset keeps user data at the strictest fundamental alignment, so a value of any
    // type can be placed there.
    EXPECT_EQ(kNodeDataOffset % alignof(std::max_align_t), 0u);
    NamedTree t;
    PLazyNode n = t.add(QStringLiteral("X"));
    // Also checked on a real node's data address, not only on the offset.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(t->GetNodeData(n)) % alignof(std::max_align_t), 0u);
}

// Every sequence starts from an empty tree whose nodes carry a QString; the invariants are
// checked after each step.
TEST(NodeModel, OperationSequencesKeepTheInvariants)
{
    // Trace of the attach modes: A,B; X before B gives A,X,B; Y after A gives A,Y,X,B; F and L
    // become A's first and last children. With a null target, amInsertBefore puts "first" at the
    // start of the root level and amInsertAfter puts "last" at its end, and amNoWhere makes
    // nothing. Under deletes, deleting the root node or null leaves B in place. In the last shown
    // child sequence, SetNodeParent(A1, B) moves A1 under B, hence A,A2,B,A1.
    const std::vector<Sequence> sequences = {
        {"attach modes",
         {[](NamedTree& t) { t.add(QStringLiteral("A")); },
          [](NamedTree& t) { t.add(QStringLiteral("B")); },
          [](NamedTree& t) { t.name(t->InsertNode(N(t, "B"), amInsertBefore), QStringLiteral("X")); },
          [](NamedTree& t) { t.name(t->InsertNode(N(t, "A"), amInsertAfter), QStringLiteral("Y")); },
          [](NamedTree& t) { t.name(t->InsertNode(N(t, "A"), amAddChildFirst), QStringLiteral("F")); },
          [](NamedTree& t) { t.name(t->InsertNode(N(t, "A"), amAddChildLast), QStringLiteral("L")); },
          [](NamedTree& t) { t.name(t->InsertNode(nullptr, amInsertBefore), QStringLiteral("first")); },
          [](NamedTree& t) { t.name(t->InsertNode(nullptr, amInsertAfter), QStringLiteral("last")); },
          [](NamedTree& t) { EXPECT_EQ(t->InsertNode(N(t, "A"), amNoWhere), nullptr); }},
         "first,A,F,L,Y,X,B,last"},
        {"deletes",
         {buildAB, [](NamedTree& t) { t.add(QStringLiteral("B/B1")); },
          [](NamedTree& t) { t->DeleteNode(N(t, "A1")); }, [](NamedTree& t) { t->DeleteNode(N(t, "A")); },
          [](NamedTree& t) { t->DeleteChildren(N(t, "B"), true); }, [](NamedTree& t) { t->DeleteNode(t->RootNode()); },
          [](NamedTree& t) { t->DeleteNode(nullptr); }},
         "B"},
        {"child counts",
         {buildAB, [](NamedTree& t) { t->SetChildCount(N(t, "A"), 5); }, [](NamedTree& t) { t->SetChildCount(N(t, "A"), 2); },
          [](NamedTree& t) { t->SetChildCount(N(t, "B"), 3); }, [](NamedTree& t) { t->SetExpanded(N(t, "B"), true); },
          [](NamedTree& t) { t->SetChildCount(N(t, "B"), 0); }, [](NamedTree& t) { t->SetRootNodeCount(4); }},
         "A,A1,A2,B,,"},
        {"visible",
         {buildAB, [](NamedTree& t) { t->SetVisible(N(t, "A1"), false); }, [](NamedTree& t) { t->SetVisible(N(t, "A"), false); },
          [](NamedTree& t) { t->SetExpanded(N(t, "A"), false); }, [](NamedTree& t) { t->SetVisible(N(t, "A"), true); },
          [](NamedTree& t) { t->SetExpanded(N(t, "A"), true); }, [](NamedTree& t) { t->SetVisible(N(t, "A1"), true); },
          [](NamedTree& t) { t.add(QStringLiteral("A/A3")); }, [](NamedTree& t) { t->SetVisible(N(t, "A3"), false); },
          [](NamedTree& t) { t->DeleteNode(N(t, "A3")); }},
         "A,A1,A2,B"},
        {"filtered",
         {buildAB, [](NamedTree& t) { t->SetFiltered(N(t, "A"), true); }, [](NamedTree& t) { t->SetFiltered(N(t, "A2"), true); },
          [](NamedTree& t) { t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() + toShowFilteredNodes); },
          [](NamedTree& t) { t->SetExpanded(N(t, "A"), false); }, [](NamedTree& t) { t->SetExpanded(N(t, "A"), true); },
          [](NamedTree& t) { t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() - toShowFilteredNodes); },
          [](NamedTree& t) { t->SetFiltered(N(t, "A"), false); }, [](NamedTree& t) { t->SetFiltered(N(t, "B"), true); },
          [](NamedTree& t) { t->DeleteChildren(N(t, "A")); }, [](NamedTree& t) { t->SetFiltered(N(t, "A"), true); },
          [](NamedTree& t) { t->DeleteNode(N(t, "B")); }},
         "A"},
        {"heights",
         {buildAB, [](NamedTree& t) { t->SetNodeHeight(N(t, "A1"), 30); }, [](NamedTree& t) { t->SetNodeHeight(N(t, "A"), 5); },
          [](NamedTree& t) { t->SetExpanded(N(t, "A"), false); }, [](NamedTree& t) { t->SetNodeHeight(N(t, "A2"), 40); },
          [](NamedTree& t) { t->SetExpanded(N(t, "A"), true); }, [](NamedTree& t) { t->SetDefaultNodeHeight(25); },
          [](NamedTree& t) { t.add(QStringLiteral("C")); }, [](NamedTree& t) { t->SetBottomSpace(50); }},
         "A,A1,A2,B,C"},
        {"toggles",
         {buildAB, [](NamedTree& t) { t.add(QStringLiteral("A1/x")); }, [](NamedTree& t) { t.add(QStringLiteral("x/y")); },
          [](NamedTree& t) { t->SetExpanded(N(t, "x"), true); }, [](NamedTree& t) { t->SetExpanded(N(t, "A1"), true); },
          [](NamedTree& t) { t->SetExpanded(N(t, "A"), false); }, [](NamedTree& t) { t.add(QStringLiteral("y/z")); },
          [](NamedTree& t) { t->FullExpand(); }, [](NamedTree& t) { t->FullCollapse(N(t, "A")); },
          [](NamedTree& t) { t->FullCollapse(); }, [](NamedTree& t) { t->ToggleNode(N(t, "B")); }},
         "A,A1,x,y,z,A2,B"},
        {"selection and deletes",
         {buildAB, [](NamedTree& t) { t->TreeOptions().SetSelectionOptions({toMultiSelect}); },
          [](NamedTree& t) { t->SetSelected(N(t, "A1"), true); }, [](NamedTree& t) { t->SetSelected(N(t, "A2"), true); },
          [](NamedTree& t) { t->SetSelected(N(t, "B"), true); }, [](NamedTree& t) { t->DeleteNode(N(t, "A")); },
          [](NamedTree& t) { t.add(QStringLiteral("C")); }, [](NamedTree& t) { t->SetSelected(N(t, "C"), true); },
          [](NamedTree& t) { t->DeleteSelectedNodes(); }},
         ""},
        {"clear and data size",
         {buildAB, [](NamedTree& t) { t->Clear(); }, [](NamedTree& t) { t.add(QStringLiteral("A")); },
          [](NamedTree& t) { t.add(QStringLiteral("B")); },
          [](NamedTree& t) { t->SetNodeDataSize(int(sizeof(QString)) + 8); }},
         ","},
        {"parent writes",
         {buildAB, [](NamedTree& t) { t->SetNodeParent(N(t, "A1"), N(t, "A")); },
          [](NamedTree& t) { t->SetNodeParent(N(t, "A1"), nullptr); },
          [](NamedTree& t) { t->SetNodeParent(N(t, "B"), N(t, "A")); }},
         "A,A1,A2,B"},
        {"the last shown child moves away",
         {buildAB, [](NamedTree& t) { t->SetVisible(N(t, "A2"), false); },
          [](NamedTree& t) { t->MoveTo(N(t, "A1"), N(t, "B"), amAddChildLast, false); },
          [](NamedTree& t) { t->MoveTo(N(t, "A1"), N(t, "A"), amAddChildFirst, false); },
          [](NamedTree& t) { t->SetNodeParent(N(t, "A1"), N(t, "B")); }},
         "A,A2,B,A1"},
        {"filtered children shown and hidden again",
         {buildAB, [](NamedTree& t) { t->SetFiltered(N(t, "A1"), true); },
          [](NamedTree& t) { t->SetFiltered(N(t, "A2"), true); },
          [](NamedTree& t) { t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() + toShowFilteredNodes); },
          [](NamedTree& t) { t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() - toShowFilteredNodes); }},
         "A,A1,A2,B"},
        {"children filtered as they are initialised",
         {buildAB,
          [](NamedTree& t) {
              // Captures the NamedTree by reference, which outlives the handler; the sequence
              // clears the handler in its last step. Only two-letter names starting with A, i.e.
              // A1 and A2, are filtered as they are initialised.
              t->OnInitNode = [&t](TBaseLazyTree*, PLazyNode, PLazyNode node, TLazyNodeInitStates& states) {
                  if (t.nameOf(node).startsWith(QLatin1String("A")) && t.nameOf(node).size() == 2)
                      states += ivsFiltered;
              };
          },
          [](NamedTree& t) { t->ValidateNode(nullptr, true); }, [](NamedTree& t) { t->OnInitNode = nullptr; }},
         "A,A1,A2,B"},
        {"update bracket",
         {[](NamedTree& t) {
              // Everything here happens inside one update bracket, including the deletion of the
              // selected A1, and the invariants are checked only after EndUpdate.
              t->BeginUpdate();
              buildAB(t);
              t->SetSelected(N(t, "A1"), true);
              t->DeleteNode(N(t, "A1"));
              t->SetVisible(N(t, "A2"), false);
              t->EndUpdate();
          }},
         "A,A2,B"},
    };
    // Each sequence gets a fresh tree; step counts from 1, so a failure names the step just done.
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.name);
        NamedTree t;
        int step = 0;
        for (const Step& f : s.steps) {
            f(t);
            ++step;
            EXPECT_EQ(checkInvariants(*t), QString()) << "after step " << step;
        }
        // Unnamed nodes show as empty names. In child counts, A goes 2→5→2, losing the three added
        // at the end, and SetRootNodeCount(4) adds two root nodes after B, hence "A,A1,A2,B,,". In
        // clear and data size, changing the size remakes both root nodes without names, hence ",".
        EXPECT_EQ(t.names(), QString::fromLatin1(s.namesAfter));
    }
}

TEST(NodeModel, FreeNodeOrderIsDepthFirstFromTheLastChild)
{
    NamedTree t;
    t.add(QStringLiteral("X"));
    t.add(QStringLiteral("X/A"));
    t.add(QStringLiteral("A/A1"));
    t.add(QStringLiteral("A/A2"));
    t.add(QStringLiteral("X/B"));
    t.add(QStringLiteral("Y"));
    t->DeleteNode(t.find(QStringLiteral("X")));
    // X(A(A1, A2), B): B is freed first, then A's children from the last, then A, then X. Children
    // go from last to first, each subtree before its head.
    EXPECT_EQ(t.freed.join(QLatin1Char(',')), QStringLiteral("B,A2,A1,A,X"));
    EXPECT_EQ(checkInvariants(*t), QString());

    // Nodes that were never initialised and never had their data touched get no OnFreeNode.
    t->SetChildCount(t.find(QStringLiteral("Y")), 3);
    // freed holds the names recorded as nodes are freed; it is cleared so that only Y's deletion
    // is seen.
    t.freed.clear();
    t->DeleteNode(t.find(QStringLiteral("Y")));
    EXPECT_EQ(t.freed.join(QLatin1Char(',')), QStringLiteral("Y"));
}

TEST(NodeModel, ResetNodeFiresResetBeforeTheChildrensFreeEvents)
{
    NamedTree t;
    buildAB(t);
    // Appends to the same list as the free records, so the order of reset and frees can be checked
    // together.
    t->OnResetNode = [&](TBaseLazyTree*, PLazyNode n) { t.freed << QStringLiteral("reset ") + t.nameOf(n); };
    t->ResetNode(t.find(QStringLiteral("A")));
    // The reset comes first, then A's children are freed from the last; A itself stays,
    // uninitialised.
    EXPECT_EQ(t.freed.join(QLatin1Char(',')), QStringLiteral("reset A,A2,A1"));
    EXPECT_FALSE(t.find(QStringLiteral("A"))->States.contains(vsInitialized));
    EXPECT_EQ(checkInvariants(*t), QString());
}

TEST(NodeModel, StructureChangesAndTheirReasons)
{
    NamedTree t;
    QStringList changes;
    // Records the node and the reason; a null node is named "-" and the root "root".
    t->OnStructureChange = [&](TBaseLazyTree*, PLazyNode n, TChangeReason r) {
        changes << QStringLiteral("%1:%2").arg(n == t->RootNode() ? QStringLiteral("root") : t.nameOf(n)).arg(int(r));
    };
    // Ten additions in one bracket report once.
    t->BeginUpdate();
    for (int i = 0; i < 10; ++i)
        t.add(QString::number(i));
    t->EndUpdate();
    // One report for all ten additions, with a null node and crChildAdded.
    EXPECT_EQ(changes, QStringList{QStringLiteral("-:%1").arg(int(crChildAdded))});

    // Mixed reasons accumulate.
    changes.clear();
    t->BeginUpdate();
    t.add(QStringLiteral("new"));
    t->DeleteNode(t.find(QStringLiteral("0")));
    t->EndUpdate();
    // An addition and a deletion in one bracket report crAccumulated.
    EXPECT_EQ(changes, QStringList{QStringLiteral("-:%1").arg(int(crAccumulated))});

    // SetChildCount: shrinking from 5 to 2 reports three deletions and one addition; 0 only
    // the deletion of the children.
    t.add(QStringLiteral("P"));
    PLazyNode p = t.find(QStringLiteral("P"));
    // P gets five unnamed children.
    t->SetChildCount(p, 5);
    changes.clear();
    t->SetChildCount(p, 2);
    // count() matches whole entries, so each reason is counted on its own.
    EXPECT_EQ(changes.count(QStringLiteral("P:%1").arg(int(crChildDeleted))), 3);
    EXPECT_EQ(changes.count(QStringLiteral("P:%1").arg(int(crChildAdded))), 1);
    changes.clear();
    // Emptying P reports a single deletion.
    t->SetChildCount(p, 0);
    EXPECT_EQ(changes, QStringList{QStringLiteral("P:%1").arg(int(crChildDeleted))});

    // Clear reports the root once, after every OnFreeNode.
    changes.clear();
    t.freed.clear();
    // Also records how many frees had happened when the report arrived.
    t->OnStructureChange = [&](TBaseLazyTree*, PLazyNode n, TChangeReason r) {
        changes << QStringLiteral("%1:%2 after %3 frees").arg(n == t->RootNode() ? QStringLiteral("root") : t.nameOf(n)).arg(int(r)).arg(t.freed.size());
    };
    // TotalCount includes the hidden root, so subtracting one gives the number of nodes Clear will
    // free.
    const int nodes = int(t->RootNode()->TotalCount - 1);
    t->Clear();
    // One report, for the root, after every node was freed.
    EXPECT_EQ(changes, QStringList{QStringLiteral("root:%1 after %2 frees").arg(int(crChildDeleted)).arg(nodes)});
    // Clear also resets both scroll offsets.
    EXPECT_EQ(t->OffsetX(), 0);
    EXPECT_EQ(t->OffsetY(), 0);
}

TEST(NodeModel, NestedBracketsReportTheirUpdatingStates)
{
    NamedTree t;
    QList<int> states;
    // The first BeginUpdate reports usBegin, the nested pair reports usUpdate twice, and the
    // EndUpdate that brings the count back to zero reports usEnd.
    t->OnUpdating = [&](TBaseLazyTree*, TLTUpdateState s) { states << int(s); };
    t->BeginUpdate();
    t->BeginUpdate();
    t->EndUpdate();
    t->EndUpdate();
    EXPECT_EQ(states, (QList<int>{usBegin, usUpdate, usUpdate, usEnd}));
    // The updating state ends with the outer EndUpdate.
    EXPECT_FALSE(t->TreeStates().contains(tsUpdating));
    // EndUpdate without BeginUpdate does not go negative.
    t->EndUpdate();
    // The unmatched EndUpdate leaves the count at 0.
    EXPECT_EQ(t->UpdateCount(), 0u);
}

TEST(NodeModel, StructureChangeIsDeliveredBeforeTheChange)
{
    NamedTree t;
    t->TreeOptions().SetSelectionOptions({toMultiSelect});
    QStringList order;
    t->OnStructureChange = [&](TBaseLazyTree*, PLazyNode, TChangeReason) { order << QStringLiteral("structure"); };
    t->OnChange = [&](TBaseLazyTree*, PLazyNode) { order << QStringLiteral("change"); };
    // Both notifications are held in the bracket; at EndUpdate the structure change comes before
    // the change.
    t->BeginUpdate();
    PLazyNode a = t.add(QStringLiteral("A"));
    t->SetSelected(a, true);
    t->EndUpdate();
    EXPECT_EQ(order, (QStringList{QStringLiteral("structure"), QStringLiteral("change")}));
}

TEST(NodeModel, StateChangeFiresOnlyForRealChanges)
{
    NamedTree t;
    int fired = 0;
    int updating = 0;
    // enter and leave hold the states just entered and just left.
    t->OnStateChange = [&](TBaseLazyTree*, TLazyTreeStates enter, TLazyTreeStates leave) {
        ++fired;
        if (enter.contains(tsUpdating) || leave.contains(tsUpdating))
            ++updating;
    };
    t->BeginUpdate(); // enters tsUpdating
    EXPECT_EQ(fired, 1);
    t->BeginUpdate(); // already updating: no event
    EXPECT_EQ(fired, 1);
    t->EndUpdate();
    t->EndUpdate();
    // One event entering tsUpdating and one leaving it; the nested pair produced none.
    EXPECT_EQ(updating, 2);
}

TEST(NodeModel, ChangeDelayDeliversOneChangeForTheLastNode)
{
    // The test drives time with clock.advance and fires due timers with fireDueTimers, so the
    // delay can be traced in exact milliseconds.
    testing_support::FakeClock clock;
    platform::ManualTimers manual;
    NamedTree t;
    delayedMultiSelect(t, 5);
    QStringList changes;
    t->OnChange = [&](TBaseLazyTree*, PLazyNode n) { changes << t.nameOf(n); };
    // Selections at 0, 50, 100, 150 and 200 ms. Each restarts the 300 ms wait, so with the clock
    // at 250 nothing is due yet.
    for (int i = 0; i < 5; ++i) {
        t->SetSelected(t.find(QString::number(i)), true);
        clock.advance(50);
        platform::fireDueTimers();
    }
    EXPECT_TRUE(changes.isEmpty());
    // The clock is now at 499 ms, one short of 200 + 300.
    clock.advance(249);
    platform::fireDueTimers();
    EXPECT_TRUE(changes.isEmpty()) << "the delay counts from the last change";
    // At 500 ms, exactly 300 after the last change: one notification, for node 4.
    clock.advance(1);
    platform::fireDueTimers();
    EXPECT_EQ(changes, QStringList{QStringLiteral("4")});

    // Inside BeginSynch/EndSynch every change is delivered at once.
    changes.clear();
    // Clearing the selection queues a delayed change.
    t->ClearSelection();
    t->BeginSynch(); // delivers the pending change of the clearing at once
    changes.clear();
    // In synch mode each selection is delivered as it happens: five calls.
    for (int i = 0; i < 5; ++i)
        t->SetSelected(t.find(QString::number(i)), true);
    t->EndSynch();
    EXPECT_EQ(changes.size(), 5);
}

// A change made by the OnChange or OnStructureChange handler of a delayed notification is one
// of its own: it is delivered after the delay with its node (and reason), not swallowed by the
// end of the notification that was running.
TEST(NodeModel, AChangeMadeInsideADelayedNotificationIsDeliveredToo)
{
    testing_support::FakeClock clock;
    platform::ManualTimers manual;
    NamedTree t;
    delayedMultiSelect(t, 4);
    QStringList heard;
    // The first change heard selects node 3 from inside the handler.
    t->OnChange = [&](TBaseLazyTree*, PLazyNode n) {
        heard << QStringLiteral("change ") + t.nameOf(n);
        if (heard.size() == 1)
            t->SetSelected(t.find(QStringLiteral("3")), true);
    };
    // The first structure change heard adds x under node 1 from inside the handler.
    t->OnStructureChange = [&](TBaseLazyTree*, PLazyNode n, TChangeReason r) {
        heard << QStringLiteral("structure %1 %2").arg(n ? t.nameOf(n) : QStringLiteral("-")).arg(int(r));
        if (heard.size() == 1)
            t.add(QStringLiteral("1/x"));
    };
    auto waitOut = [&] {
        clock.advance(300);
        platform::fireDueTimers();
    };

    // Only node 0 changes; its notification falls due after 300 ms.
    t->SetSelected(t.find(QStringLiteral("0")), true);
    waitOut();
    EXPECT_EQ(heard, QStringList{QStringLiteral("change 0")});
    // The change made inside the first handler waits out a delay of its own.
    waitOut();
    EXPECT_EQ(heard, QStringList({QStringLiteral("change 0"), QStringLiteral("change 3")}));
    // Nothing more: when node 3's notification ran, heard already held one entry, so its handler
    // made no further change.
    waitOut();
    EXPECT_EQ(heard.size(), 2) << "one event each";

    // Cleared so that the structure handler's size test sees 1 on its first call.
    heard.clear();
    // Adding y under node 2 queues a structure change for node 2.
    t.add(QStringLiteral("2/y"));
    waitOut();
    ASSERT_EQ(heard.size(), 1);
    waitOut();
    // Node 2's change first, then node 1's, each with crChildAdded.
    EXPECT_EQ(heard, QStringList({QStringLiteral("structure 2 %1").arg(int(crChildAdded)),
                                  QStringLiteral("structure 1 %1").arg(int(crChildAdded))}));
    waitOut();
    EXPECT_EQ(heard.size(), 2);
}

TEST(NodeModel, DeletingTheLastChildCollapsesTheParent)
{
    NamedTree t;
    buildAB(t);
    PLazyNode a = t.find(QStringLiteral("A"));
    EXPECT_EQ(t->VisibleCount(), 4u);
    t->DeleteNode(t.find(QStringLiteral("A1")));
    EXPECT_EQ(t->VisibleCount(), 3u);
    // Removing A's last child clears its expanded and has-children flags, so only A and B are left
    // visible.
    t->DeleteNode(t.find(QStringLiteral("A2")));
    EXPECT_EQ(t->VisibleCount(), 2u);
    EXPECT_FALSE(a->States.contains(vsExpanded));
    EXPECT_FALSE(a->States.contains(vsHasChildren));
    EXPECT_EQ(checkInvariants(*t), QString());
}

TEST(NodeModel, AddingUnderACollapsedBranchLeavesVisibleCount)
{
    NamedTree t;
    buildAB(t);
    t.add(QStringLiteral("A1/x"));
    // A1 is expanded under A, which is then collapsed, so y is added inside a branch that is not
    // shown.
    t->SetExpanded(t.find(QStringLiteral("A1")), true);
    t->SetExpanded(t.find(QStringLiteral("A")), false);
    const uint32_t before = t->VisibleCount();
    t.add(QStringLiteral("A1/y"));
    // The hidden branch adds no visible row.
    EXPECT_EQ(t->VisibleCount(), before);
    EXPECT_EQ(checkInvariants(*t), QString());
}

TEST(NodeModel, HasChildrenWriter)
{
    NamedTree t;
    buildAB(t);
    // Clearing the flag also removes A's existing children.
    t->SetHasChildren(t.find(QStringLiteral("A")), false);
    EXPECT_EQ(t.names(), QStringLiteral("A,B"));
    PLazyNode b = t.find(QStringLiteral("B"));
    // Announcing children on B makes none; ChildrenInitialized stays false, so they are still to
    // be asked for.
    t->SetHasChildren(b, true);
    EXPECT_TRUE(b->States.contains(vsHasChildren));
    EXPECT_EQ(b->ChildCount, 0u);
    EXPECT_FALSE(t->ChildrenInitialized(b));
    t->DeleteChildren(nullptr, true); // nothing
    EXPECT_EQ(t.names(), QStringLiteral("A,B"));
}

TEST(NodeModel, FilteringAnExpandedNodeRemovesOnlyItsOwnRow)
{
    NamedTree t;
    buildAB(t);
    PLazyNode a = t.find(QStringLiteral("A"));
    // The root's total includes its own row plus A, A1, A2 and B: 18 + 4 × 18 = 90.
    const uint32_t before = t->RootNode()->TotalHeight;
    t->SetFiltered(a, true);
    // Filtering removes only A's own 18, leaving 72.
    EXPECT_EQ(t->RootNode()->TotalHeight, before - 18);
    // A keeps 36, its two children's rows of 18.
    EXPECT_EQ(a->TotalHeight, 36u) << "the children keep their place";
    EXPECT_EQ(checkInvariants(*t), QString());
}

TEST(NodeModel, DataSizeChangeFreesAndRemakesTheRootNodes)
{
    NamedTree t;
    t.add(QStringLiteral("A"));
    t.add(QStringLiteral("B"));
    t.add(QStringLiteral("A/A1"));
    // Changing the data size frees every node (B first, then A1, then A) and makes the same number
    // of root nodes again, uninitialised.
    t->SetNodeDataSize(64);
    EXPECT_EQ(t.freed.join(QLatin1Char(',')), QStringLiteral("B,A1,A"));
    EXPECT_EQ(t->RootNodeCount(), 2u);
    // The new nodes carry no names: the old data was freed with the old nodes.
    EXPECT_FALSE(t->RootNode()->FirstChild->States.contains(vsInitialized));
}

// A read-only tree cannot be cleared, so its nodes cannot be made anew with a new data size: the
// size stays what their blocks hold, and the program reading it writes no byte past them.
TEST(NodeModel, ReadOnlyTreeKeepsItsDataSizeWhileItHasNodes)
{
    NamedTree t;
    t.add(QStringLiteral("A"));
    t.add(QStringLiteral("A/A1"));
    // The size NamedTree set up, holding at least the QString name.
    const int before = t->NodeDataSize();
    t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toReadOnly);
    // Refused while read-only: the nodes stay, and so does their size.
    t->SetNodeDataSize(before + 64);
    EXPECT_EQ(t->NodeDataSize(), before);
    EXPECT_EQ(t.names(), QStringLiteral("A,A1"));
    EXPECT_TRUE(t.freed.isEmpty());
    // The program fills the data area past its name as large as the tree says it is.
    for (PLazyNode n = t->GetFirst(); n; n = t->GetNext(n)) {
        // Each node's data starts with its QString name. The rest, up to NodeDataSize, is filled,
        // so a reported size larger than the block would write past it.
        auto* data = static_cast<std::byte*>(t->GetNodeData(n));
        std::memset(data + sizeof(QString), 0x5a, size_t(t->NodeDataSize()) - sizeof(QString));
    }
    // The fill must leave links and counts intact.
    EXPECT_EQ(checkInvariants(*t), QString());
    // Writable again, the change takes effect.
    t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() - toReadOnly);
    // Now the nodes are freed and remade at the new size. Only the root node A comes back; A1 was
    // freed with it.
    t->SetNodeDataSize(before + 64);
    EXPECT_EQ(t->NodeDataSize(), before + 64);
    EXPECT_EQ(t->RootNodeCount(), 1u);
}

namespace {
// Fails the allocation of the n-th node block from now on.
class FailingTree : public TBaseLazyTree {
public:
    // How many node-block allocations may still succeed: 0 fails the next one, and any negative
    // value never fails.
    int failAt = -1;

protected:
    void* AllocateNodeBlock(size_t size) override
    {
        // Throws instead of allocating. The counter stays at 0, so every later allocation fails
        // too.
        if (failAt == 0)
            throw std::bad_alloc();
        // Counts down one success.
        if (failAt > 0)
            --failAt;
        // Otherwise the normal allocation.
        return TBaseLazyTree::AllocateNodeBlock(size);
    }
};
} // namespace

TEST(NodeModel, AFailedAllocationLeavesTheCountsTrueToTheNodesMade)
{
    // create<FailingTree> makes the subclass, so its allocation override is used.
    auto* tree = TBaseLazyTree::create<FailingTree>();
    PLazyNode a = tree->AddChild(nullptr);
    tree->SetChildCount(a, 2);
    tree->SetExpanded(a, true);
    // Three more blocks succeed; the fourth fails.
    tree->failAt = 3;
    // Growing from 2 to 10, three children are made before the fourth allocation throws.
    EXPECT_THROW(tree->SetChildCount(a, 10), std::bad_alloc);
    // 2 + 3 made: the count matches the nodes that really exist.
    EXPECT_EQ(a->ChildCount, 5u);
    EXPECT_EQ(checkInvariants(*tree), QString());
    tree->failAt = -1;
    // With allocation working again, the tree can grow past the point where it failed.
    tree->SetChildCount(a, 7);
    EXPECT_EQ(checkInvariants(*tree), QString());

    // A node that had none keeps vsHasChildren only when some child was made.
    PLazyNode b = tree->AddChild(nullptr);
    // The very first allocation fails.
    tree->failAt = 0;
    EXPECT_THROW(tree->SetChildCount(b, 4), std::bad_alloc);
    // No child was made, so the count stays 0 and has-children is not set.
    EXPECT_EQ(b->ChildCount, 0u);
    EXPECT_FALSE(b->States.contains(vsHasChildren));
    EXPECT_EQ(checkInvariants(*tree), QString());
    delete tree;
}

TEST(NodeModel, ReadOnlyRefusesChangesButDestructionFreesEverything)
{
    NamedTree t;
    buildAB(t);
    // Read-only: the addition, deletion, clearing and count change below are all refused.
    t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toReadOnly);
    // A refused addition returns null.
    EXPECT_EQ(t->AddChild(nullptr), nullptr);
    t->DeleteNode(t.find(QStringLiteral("A")));
    t->Clear();
    t->SetChildCount(t.find(QStringLiteral("B")), 3);
    EXPECT_EQ(t.names(), QStringLiteral("A,A1,A2,B"));
    // Destruction frees every node despite read-only, in the usual order.
    delete t.tree;
    EXPECT_EQ(t.freed.join(QLatin1Char(',')), QStringLiteral("B,A2,A1,A"));
    // t.tree gets a new tree because the one it held was deleted just above.
    t.tree = TBaseLazyTree::create<TBaseLazyTree>();
}

TEST(NodeModel, InitialisationOnDemand)
{
    auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
    QStringList log;
    // Logs "init parent/node", with -1 for a root-level parent; only the first root node (index 0)
    // announces children.
    tree->OnInitNode = [&](TBaseLazyTree* s, PLazyNode parent, PLazyNode node, TLazyNodeInitStates& states) {
        log << QStringLiteral("init %1/%2").arg(parent ? int(parent->Index) : -1).arg(node->Index);
        if (!parent && node->Index == 0)
            states += ivsHasChildren;
        (void)s;
    };
    // Logs each request; the first root node gets 3 children, any other none.
    tree->OnInitChildren = [&](TBaseLazyTree*, PLazyNode node, uint32_t& count) {
        log << QStringLiteral("children %1").arg(node->Index);
        count = node->Index == 0 ? 3 : 0;
    };
    tree->OnExpanded = [&](TBaseLazyTree*, PLazyNode) { log << QStringLiteral("expanded"); };
    // Two root nodes are made, none initialised.
    tree->SetRootNodeCount(2);
    EXPECT_TRUE(log.isEmpty()) << "nodes are made uninitialised";
    PLazyNode first = tree->RootNode()->FirstChild;
    // AddChild initialises the parent first.
    log.clear();
    // The parent is the second root (index 1). AddChild initialises it but leaves the new child
    // uninitialised.
    PLazyNode child = tree->AddChild(first->NextSibling);
    EXPECT_EQ(log, QStringList{QStringLiteral("init -1/1")});
    EXPECT_FALSE(child->States.contains(vsInitialized));
    log.clear();
    // Expanding the uninitialised first node initialises it, asks for its children (3), then fires
    // OnExpanded.
    tree->SetExpanded(first, true);
    EXPECT_EQ(log, (QStringList{QStringLiteral("init -1/0"), QStringLiteral("children 0"), QStringLiteral("expanded")}));
    EXPECT_EQ(first->ChildCount, 3u);

    // A handler answering 0 removes the button and fires no OnExpanded.
    tree->ResetNode(first);
    // The new handlers log nothing: the node announces children, but asking finds none.
    tree->OnInitNode = [](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates& states) { states += ivsHasChildren; };
    tree->OnInitChildren = [](TBaseLazyTree*, PLazyNode, uint32_t& count) { count = 0; };
    log.clear();
    // The flag goes and no child is made, so the node is not expanded, though its (zero) children
    // count as initialised.
    tree->SetExpanded(first, true);
    EXPECT_FALSE(first->States.contains(vsHasChildren));
    EXPECT_FALSE(first->States.contains(vsExpanded));
    EXPECT_TRUE(tree->ChildrenInitialized(first));
    EXPECT_TRUE(log.isEmpty());

    // ReinitNode on a node that was never initialised does not initialise it.
    PLazyNode second = tree->AddChild(nullptr);
    // inits counts the calls of the handler set below.
    int inits = 0;
    tree->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode, TLazyNodeInitStates& s) {
        ++inits;
        // ivsReInit must be set exactly on the second and later calls.
        EXPECT_TRUE(s.contains(ivsReInit) == (inits > 1));
    };
    // The node was never initialised, so reinitialising does nothing.
    tree->ReinitNode(second, false);
    EXPECT_EQ(inits, 0);
    // IsVisible initialises the node: the first call, without ivsReInit.
    tree->IsVisible(second);
    // Now that it is initialised, reinitialising calls the handler again, with ivsReInit.
    tree->ReinitNode(second, false);
    EXPECT_EQ(inits, 2);
    EXPECT_EQ(checkInvariants(*tree), QString());
    delete tree;
}

TEST(NodeModel, TotalCountInitialisesEveryAnnouncedNode)
{
    auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
    // Nodes at levels 0 and 1 announce children; level 2 nodes are leaves.
    tree->OnInitNode = [](TBaseLazyTree* s, PLazyNode, PLazyNode node, TLazyNodeInitStates& states) {
        if (s->GetNodeLevel(node) < 2)
            states += ivsHasChildren;
    };
    tree->OnInitChildren = [](TBaseLazyTree*, PLazyNode, uint32_t& count) { count = 3; };
    tree->SetRootNodeCount(2);
    // 2 root nodes, 2×3 = 6 at level 1 and 6×3 = 18 at level 2: counting makes and initialises
    // every announced child.
    EXPECT_EQ(tree->TotalCount(), 2u + 6u + 18u);
    EXPECT_EQ(checkInvariants(*tree), QString());
    delete tree;
}

TEST(NodeModel, AbsoluteIndexAndLevels)
{
    NamedTree t;
    buildAB(t);
    // Absolute index counts in document order: A 0, A1 1, A2 2, B 3.
    EXPECT_EQ(t->AbsoluteIndex(t.find(QStringLiteral("A"))), 0u);
    EXPECT_EQ(t->AbsoluteIndex(t.find(QStringLiteral("A2"))), 2u);
    EXPECT_EQ(t->AbsoluteIndex(t.find(QStringLiteral("B"))), 3u);
    EXPECT_EQ(t->GetNodeLevel(t.find(QStringLiteral("A2"))), 1u);
    // Null, standing for the root, is level 0, and so are root-level nodes; their children are at
    // level 1.
    EXPECT_EQ(t->GetNodeLevel(nullptr), 0u);
    EXPECT_TRUE(t->HasAsParent(t.find(QStringLiteral("A2")), t.find(QStringLiteral("A"))));
    // The hidden root counts as a parent of every node.
    EXPECT_TRUE(t->HasAsParent(t.find(QStringLiteral("A2")), t->RootNode()));
    EXPECT_FALSE(t->HasAsParent(t.find(QStringLiteral("B")), t.find(QStringLiteral("A"))));
}

TEST(NodeModel, ReferencesInUserDataAreCountedUpAndReleased)
{
    auto* tree = TBaseLazyTree::create<TBaseLazyTree>();
    // The count goes up to 2 when the node takes the reference and back to 1 when the node is
    // deleted.
    CountedReference reference;
    PLazyNode n = tree->AddChild(nullptr, &reference);
    EXPECT_EQ(reference.count, 2);
    // The flag marks user data that must be released when the node is freed.
    EXPECT_TRUE(n->States.contains(vsReleaseCallOnUserDataRequired));
    EXPECT_EQ(*static_cast<ILazyTreeReference**>(tree->GetNodeData(n)), &reference);
    tree->DeleteNode(n);
    EXPECT_EQ(reference.count, 1);
    delete tree;
}

TEST(NodeModel, EmptyingAFilteredNodeLeavesItWithoutARow)
{
    NamedTree t;
    t.add(QStringLiteral("A"));
    t.add(QStringLiteral("A/A1"));
    t.add(QStringLiteral("B"));
    PLazyNode a = t.find(QStringLiteral("A"));
    t->SetExpanded(a, true);
    // A is filtered while its child is shown; emptying A then leaves A with no row at all.
    t->SetFiltered(a, true);
    t->DeleteChildren(a);
    EXPECT_EQ(a->TotalHeight, 0u) << "a filtered node has no row of its own";
    // Only B's row remains: 18.
    EXPECT_EQ(t->RangeY(), 18u);
    EXPECT_EQ(checkInvariants(*t), QString());
}

// A node its handler filters, reset and initialised again: its row leaves the totals once.
TEST(NodeModel, AResetFilteredNodeLeavesTheTotalsOnceWhenFilteredAgain)
{
    NamedTree t;
    buildAB(t);
    PLazyNode a2 = N(t, "A2");
    // Only A2 is filtered, and only when it is initialised.
    t->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode node, TLazyNodeInitStates& states) {
        if (node == a2)
            states += ivsFiltered;
    };
    // The reset leaves A2 uninitialised; IsVisible initialises it, so the handler filters it.
    t->ResetNode(a2);
    t->IsVisible(a2);
    ASSERT_TRUE(t->IsFiltered(a2));
    EXPECT_EQ(checkInvariants(*t), QString());
    // Reset and initialised again, A2 is filtered once more; RangeY of 3×18 counts A, A1 and B, so
    // A2's row is taken out only once.
    t->ResetNode(a2);
    EXPECT_TRUE(t->IsVisible(a2)) << "initialised again";
    EXPECT_EQ(a2->TotalHeight, 0u);
    EXPECT_EQ(t->RangeY(), 3u * 18u);
    EXPECT_EQ(checkInvariants(*t), QString());
}

namespace {
// A(A1, A2, A3), B, C with A expanded; only A is initialised (as the parent children were
// added to).
void buildUninitialised(NamedTree& t)
{
    for (const char* path : {"A", "A/A1", "A/A2", "A/A3", "B", "C"})
        t.add(QString::fromLatin1(path));
    t->SetExpanded(t.find(QStringLiteral("A")), true);
}

// Names of the nodes in the given order, comma-joined.
QString joinNames(NamedTree& t, const std::vector<PLazyNode>& nodes)
{
    QStringList out;
    for (PLazyNode n : nodes)
        out << t.nameOf(n);
    return out.join(QLatin1Char(','));
}

// The nodes met by a walk from `first` on with `next`, by name (taken as they are met: a later
// step may delete them).
template <typename First, typename Next>
QString walk(NamedTree& t, First first, Next next)
{
    QStringList met;
    // The cap of 20 ends a walk that keeps finding nodes.
    for (PLazyNode n = first(); n && met.size() < 20; n = next(n))
        met << t.nameOf(n);
    return met.join(QLatin1Char(','));
}

QString initialisedNames(NamedTree& t)
{
    QStringList out;
    // This walk does not initialise, so it reports only what earlier steps initialised.
    for (PLazyNode n = t->GetFirstNoInit(); n; n = t->GetNextNoInit(n))
        if (n->States.contains(vsInitialized))
            out << t.nameOf(n);
    return out.join(QLatin1Char(','));
}
} // namespace

// Every step that initialises a node it comes to, and every walk that initialises the node it
// finds, goes on with the tree as the initialisation handler left it when that handler deletes
// the node (A2), its next sibling, its parent or every node: no freed node is read, and the
// answer is the one for the nodes left. A walk whose current node is deleted ends there.
TEST(NodeModel, StepsThatInitialiseANodeGoOnWhenItsHandlerDeletesNodes)
{
    using Step = std::function<QString(NamedTree&)>;
    // One step and its expected result for each of the four victims. For TotalCount: A2 deleting
    // itself leaves A,A1,A3,B,C = 5; deleting A3 also leaves 5; deleting A leaves B and C = 2;
    // clearing leaves 0.
    const struct {
        const char* what;
        Step step;
        const char* self;   // A2 deletes itself
        const char* next;   // A2 deletes A3
        const char* parent; // A2 deletes A
        const char* all;    // A2 clears the tree
        // Rows with false run only outside an update.
        bool initialisesInAnUpdate = true;
    } rows[] = {
        {"TotalCount", [](NamedTree& t) { return QString::number(t->TotalCount()); }, "5", "5", "2", "0"},
        {"ValidateChildren",
         [](NamedTree& t) {
             // ValidateChildren from the root initialises everything it reaches.
             t->ValidateChildren(nullptr, true);
             return initialisedNames(t);
         },
         "A,A1,A3,B,C", "A,A1,A2,B,C", "B,C", ""},
        {"InitRecursive",
         [](NamedTree& t) {
             // Initialises two levels down from the root.
             t->InitRecursive(nullptr, 2, false);
             return initialisedNames(t);
         },
         "A,A1,A3,B,C", "A,A1,A2,B,C", "B,C", ""},
        {"IsVisible", [](NamedTree& t) { return QString::number(t->IsVisible(N(t, "A2"))); }, "0", "1", "0", "0"},
        {"AbsoluteIndex of A3", [](NamedTree& t) { return QString::number(t->AbsoluteIndex(N(t, "A3"))); }, "2", "0", "0", "0"},
        {"SetFiltered",
         [](NamedTree& t) {
             // A2 is looked up again afterwards, because its initialisation may have deleted it.
             PLazyNode a2 = N(t, "A2");
             t->SetFiltered(a2, true);
             return QString::number(t->IsFiltered(N(t, "A2")));
         },
         "0", "1", "0", "0"},
        {"AddChild", [](NamedTree& t) { return QString::number(t->AddChild(N(t, "A2")) != nullptr); }, "0", "1", "0", "0"},
        {"InsertNode",
         [](NamedTree& t) { return QString::number(t->InsertNode(N(t, "A2"), amAddChildLast) != nullptr); }, "0", "1", "0",
         "0"},
        {"GetFirst, GetNext",
         [](NamedTree& t) { return walk(t, [&] { return t->GetFirst(); }, [&](PLazyNode n) { return t->GetNext(n); }); },
         "A,A1,A3,B,C", "A,A1,A2,B,C", "A,A1", "A,A1"},
        {"GetLast, GetPrevious",
         [](NamedTree& t) { return walk(t, [&] { return t->GetLast(); }, [&](PLazyNode n) { return t->GetPrevious(n); }); },
         "C,B,A3,A1,A", "C,B,A3,A2,A1,A", "C,B,A3", "C,B,A3"},
        {"GetFirstVisible, GetNextVisible",
         [](NamedTree& t) {
             return walk(t, [&] { return t->GetFirstVisible(); }, [&](PLazyNode n) { return t->GetNextVisible(n); });
         },
         "A,A1,A3,B,C", "A,A1,A2,B,C", "A,A1", "A,A1"},
        {"GetLastVisible, GetPreviousVisible",
         [](NamedTree& t) {
             return walk(t, [&] { return t->GetLastVisible(); }, [&](PLazyNode n) { return t->GetPreviousVisible(n); });
         },
         "C,B,A3,A1,A", "C,B,A3,A2,A1,A", "C,B,A3", "C,B,A3"},
        {"children above: GetFirst, GetNext",
         [](NamedTree& t) {
             // Set before the walk, so A's children come before A.
             t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() + toChildrenAbove);
             return walk(t, [&] { return t->GetFirst(true); }, [&](PLazyNode n) { return t->GetNext(n, true); });
         },
         "A1,A3,A,B,C", "A1,A2,A,B,C", "A1", "A1"},
        {"children above: GetLast, GetPrevious",
         [](NamedTree& t) {
             t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() + toChildrenAbove);
             return walk(t, [&] { return t->GetLast(nullptr, true); }, [&](PLazyNode n) { return t->GetPrevious(n, true); });
         },
         "C,B,A,A3,A1", "C,B,A,A3,A2,A1", "C,B,A,A3", "C,B,A,A3"},
        {"children above: GetFirstVisible, GetNextVisible",
         [](NamedTree& t) {
             t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() + toChildrenAbove);
             return walk(t, [&] { return t->GetFirstVisible(nullptr, true); },
                         [&](PLazyNode n) { return t->GetNextVisible(n, true); });
         },
         "A1,A3,A,B,C", "A1,A2,A,B,C", "A1", "A1"},
        {"children above: GetLastVisible, GetPreviousVisible",
         [](NamedTree& t) {
             t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() + toChildrenAbove);
             return walk(t, [&] { return t->GetLastVisible(nullptr, true); },
                         [&](PLazyNode n) { return t->GetPreviousVisible(n, true); });
         },
         "C,B,A,A3,A1", "C,B,A,A3,A2,A1", "C,B,A,A3", "C,B,A,A3"},
        {"leaves",
         [](NamedTree& t) {
             return walk(t, [&] { return t->GetFirstLeaf(); }, [&](PLazyNode n) { return t->GetNextLeaf(n); });
         },
         "A1,A3,B,C", "A1,A2,B,C", "A1", "A1"},
        {"leaves backwards",
         [](NamedTree& t) {
             return walk(t, [&] { return t->GetPreviousLeaf(nullptr); }, [&](PLazyNode n) { return t->GetPreviousLeaf(n); });
         },
         "C,B,A3,A1", "C,B,A3,A2,A1", "C,B,A3", "C,B,A3"},
        {"level 1",
         [](NamedTree& t) {
             return walk(t, [&] { return t->GetFirstLevel(1); }, [&](PLazyNode n) { return t->GetNextLevel(n, 1); });
         },
         "A1,A3", "A1,A2", "A1", "A1"},
        {"level 1 backwards", [](NamedTree& t) { return t.nameOf(t->GetPreviousLevel(N(t, "A3"), 1)); }, "A1", "A2", "-", "-"},
        {"children",
         [](NamedTree& t) {
             // When A2's initialisation deletes A, the walk stands on A1 and ends there.
             PLazyNode a = N(t, "A");
             return walk(t, [&] { return t->GetFirstChild(a); }, [&](PLazyNode n) { return t->GetNextSibling(n); });
         },
         "A1,A3", "A1,A2", "A1", "A1"},
        {"children backwards",
         [](NamedTree& t) {
             PLazyNode a = N(t, "A");
             return walk(t, [&] { return t->GetLastChild(a); }, [&](PLazyNode n) { return t->GetPreviousSibling(n); });
         },
         "A3,A1", "A3,A2,A1", "A3", "A3"},
        {"shown children",
         [](NamedTree& t) {
             PLazyNode a = N(t, "A");
             return walk(t, [&] { return t->GetFirstVisibleChild(a); },
                         [&](PLazyNode n) { return t->GetNextVisibleSibling(n); });
         },
         "A1,A3", "A1,A2", "A1", "A1"},
        {"shown children backwards",
         [](NamedTree& t) {
             PLazyNode a = N(t, "A");
             return walk(t, [&] { return t->GetLastVisibleChild(a); },
                         [&](PLazyNode n) { return t->GetPreviousVisibleSibling(n); });
         },
         "A3,A1", "A3,A2,A1", "A3", "A3"},
        {"checked nodes",
         [](NamedTree& t) {
             // Every node is checked without being initialised, so the checked walk has to
             // initialise A2 itself.
             for (PLazyNode n = t->GetFirstNoInit(); n; n = t->GetNextNoInit(n))
                 n->CheckState = csCheckedNormal;
             return walk(t, [&] { return t->GetFirstChecked(); }, [&](PLazyNode n) { return t->GetNextChecked(n); });
         },
         "A,A1,A3,B,C", "A,A1,A2,B,C", "A,A1", "A,A1"},
        {"SelectAll",
         [](NamedTree& t) {
             // SelectAll initialises the nodes it selects, A2 among them.
             t->TreeOptions().SetSelectionOptions({toMultiSelect});
             t->SelectAll(false);
             return joinNames(t, t->GetSortedSelection(false));
         },
         "A,A1,A3,B,C", "A,A1,A2,B,C", "B,C", ""},
        {"SelectAll shown",
         [](NamedTree& t) {
             t->TreeOptions().SetSelectionOptions({toMultiSelect});
             t->SelectAll(true);
             return joinNames(t, t->GetSortedSelection(false));
         },
         "A,A1,A3,B,C", "A,A1,A2,B,C", "B,C", ""},
        {"SetCheckStateForAll",
         [](NamedTree& t) {
             // Checks every node, initialising A2 on the way.
             t->SetCheckStateForAll(csCheckedNormal, false, false);
             return walk(t, [&] { return t->GetFirstChecked(); }, [&](PLazyNode n) { return t->GetNextChecked(n); });
         },
         "A,A1,A3,B,C", "A,A1,A2,B,C", "B,C", ""},
        {"Selected",
         [](NamedTree& t) {
             // Selecting A2 initialises it; when A2 deletes itself, no selection remains.
             t->SetSelected(N(t, "A2"), true);
             return joinNames(t, t->GetSortedSelection(false));
         },
         "", "A2", "", "", false},
        {"FocusedNode",
         [](NamedTree& t) {
             // When A2 is gone, the focused node is null and named "-".
             t->SetFocusedNode(N(t, "A2"));
             return t.nameOf(t->FocusedNode());
         },
         "-", "A2", "-", "-", false},
        {"expanding with variable heights",
         [](NamedTree& t) {
             // A is collapsed first, so expanding it again measures the children.
             PLazyNode a = N(t, "A");
             t->SetExpanded(a, false);
             t->TreeOptions().SetMiscOptions(t->TreeOptions().MiscOptions() + toVariableNodeHeight);
             // Made before the option, the children are measured again (not initialised yet).
             for (PLazyNode c = a->FirstChild; c; c = c->NextSibling)
                 t->ReinitNode(c, false);
             t->OnMeasureItem = [&t](TBaseLazyTree*, platform::Canvas&, PLazyNode n, int& height) {
                 // Heights of 20 plus the length of the name, e.g. 22 for A1.
                 height = 20 + int(t.nameOf(n).size());
             };
             t->SetExpanded(a, true);
             t->OnMeasureItem = nullptr;
             // In the parent case the result is "": A and its children were freed, and B and C
             // were never reached.
             return initialisedNames(t);
         },
         "A,A1,A3", "A,A1,A2", "", ""},
        {"GetDisplayRect",
         [](NamedTree& t) { return QString::number(t->GetDisplayRect(N(t, "A2"), NoColumn, false).isEmpty()); }, "1", "0",
         "1", "1"},
    };
    // Labels for the trace, one per value of v.
    const char* victims[] = {"itself", "its next sibling", "its parent", "every node"};
    for (const auto& r : rows)
        for (int v = 0; v < 4; ++v)
            for (const bool inUpdate : {false, true}) {
                // An update holds back repainting, and the initialisation a repaint would bring.
                if (inUpdate && !r.initialisesInAnUpdate)
                    continue;
                // Row name, victim and bracket, all in the trace.
                SCOPED_TRACE(QStringLiteral("%1, deleting %2%3")
                                 .arg(QLatin1String(r.what), QLatin1String(victims[v]),
                                      inUpdate ? QStringLiteral(", in an update") : QString())
                                 .toStdString());
                NamedTree t;
                // Only A is initialised (as the parent the children were added to), so A2 is first
                // initialised by the step under test.
                buildUninitialised(t);
                bool deleted = false;
                // Acts once, at A2's first initialisation; v chooses what is deleted.
                t->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
                    // Any other initialisation, and any after the deletion, does nothing.
                    if (deleted || t.nameOf(n) != QLatin1String("A2"))
                        return;
                    deleted = true;
                    if (v == 0)
                        t->DeleteNode(n);
                    else if (v == 1)
                        t->DeleteNode(n->NextSibling);
                    else if (v == 2)
                        t->DeleteNode(n->Parent);
                    else
                        t->Clear();
                };
                if (inUpdate)
                    t->BeginUpdate();
                const QString result = r.step(t);
                if (inUpdate)
                    t->EndUpdate();
                t->OnInitNode = nullptr;
                // Picks the expected result for this victim.
                const char* expected[] = {r.self, r.next, r.parent, r.all};
                // Shows that the step reached A2's initialisation.
                EXPECT_TRUE(deleted);
                EXPECT_EQ(result, QLatin1String(expected[v]));
                EXPECT_EQ(checkInvariants(*t), QString());
            }
}

// An initialisation handler that deletes the tree itself while its nodes are initialised again
// (a window that closes on a change it sees) ends the step there: nothing of the freed tree,
// its root among it, is read afterwards.
TEST(NodeModel, InitialisingAgainEndsWhenAHandlerDeletesTheTree)
{
    // Four calls that initialise again, starting from the root or from A.
    enum Call { ReinitRoot, ReinitNodeA, ReinitChildrenRoot, ReinitChildrenA };
    for (const bool stringTree : {false, true})
        for (const Call call : {ReinitRoot, ReinitNodeA, ReinitChildrenRoot, ReinitChildrenA}) {
            // Trace number: the call, plus 10 for the string tree.
            SCOPED_TRACE(int(call) + (stringTree ? 10 : 0));
            // A QPointer turns null when the tree is deleted, so the test can see that it is gone.
            QPointer<TBaseLazyTree> tree = stringTree ? TBaseLazyTree::create<TLazyStringTree>()
                                                      : TBaseLazyTree::create<TBaseLazyTree>();
            // A(A1, A2 with one child), B, all initialised below.
            PLazyNode a = tree->AddChild(nullptr);
            tree->AddChild(a);
            PLazyNode a2 = tree->AddChild(a);
            tree->AddChild(a2);
            tree->AddChild(nullptr);
            tree->ValidateNode(nullptr, true);
            int asked = 0;
            // Counts initialisations and deletes the tree at A2's.
            tree->OnInitNode = [&](TBaseLazyTree* sender, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
                ++asked;
                if (n == a2)
                    delete sender;
            };
            switch (call) {
            case ReinitRoot:
                tree->ReinitNode(nullptr, true);
                break;
            case ReinitNodeA:
                tree->ReinitNode(a, true);
                break;
            case ReinitChildrenRoot:
                tree->ReinitChildren(nullptr, true);
                break;
            case ReinitChildrenA:
                tree->ReinitChildren(a, true);
                break;
            }
            EXPECT_TRUE(tree.isNull());
            // ReinitChildren(A) does not initialise A itself again, so it stops at the second
            // call: A1, then A2.
            EXPECT_EQ(asked, call == ReinitChildrenA ? 2 : 3) << "A, A1 and A2, then nothing";
            // Deleting null does nothing, so this frees the tree only if it survived.
            delete tree.data();
        }
}


// A children handler that deletes the node asked about (A2, which announced children), its
// parent or every node: the walks and counts that ask for children go on with the nodes left,
// or end when the node they stand on is gone.
TEST(NodeModel, StepsThatAskForChildrenGoOnWhenTheHandlerDeletesNodes)
{
    using Step = std::function<QString(NamedTree&)>;
    // Three victims per row. For GetLast, GetPrevious: stepping back from A3 asks for A2's
    // children. When A2 deletes itself, the walk goes on to A1 and A; when A or every node goes,
    // it ends at A3.
    const struct {
        const char* what;
        Step step;
        const char* self;   // A2 deletes itself
        const char* parent; // A2 deletes A
        const char* all;    // A2 clears the tree
    } rows[] = {
        {"TotalCount", [](NamedTree& t) { return QString::number(t->TotalCount()); }, "5", "2", "0"},
        {"GetFirst, GetNext",
         [](NamedTree& t) { return walk(t, [&] { return t->GetFirst(); }, [&](PLazyNode n) { return t->GetNext(n); }); },
         "A,A1,A2", "A,A1,A2", "A,A1,A2"},
        {"GetLast, GetPrevious",
         [](NamedTree& t) { return walk(t, [&] { return t->GetLast(); }, [&](PLazyNode n) { return t->GetPrevious(n); }); },
         "C,B,A3,A1,A", "C,B,A3", "C,B,A3"},
        {"children above: GetFirst, GetNext",
         [](NamedTree& t) {
             t->TreeOptions().SetPaintOptions(t->TreeOptions().PaintOptions() + toChildrenAbove);
             return walk(t, [&] { return t->GetFirst(true); }, [&](PLazyNode n) { return t->GetNext(n, true); });
         },
         "A1,A3,A,B,C", "A1", "A1"},
        {"leaves",
         [](NamedTree& t) {
             return walk(t, [&] { return t->GetFirstLeaf(); }, [&](PLazyNode n) { return t->GetNextLeaf(n); });
         },
         "A1,A3,B,C", "A1", "A1"},
        {"the first child of A2", [](NamedTree& t) { return t.nameOf(t->GetFirstChild(N(t, "A2"))); }, "-", "-", "-"},
        {"the last child of A2", [](NamedTree& t) { return t.nameOf(t->GetLastChild(N(t, "A2"))); }, "-", "-", "-"},
    };
    const char* victims[] = {"itself", "its parent", "every node"};
    for (const auto& r : rows)
        for (int v = 0; v < 3; ++v) {
            SCOPED_TRACE(QStringLiteral("%1, deleting %2").arg(QLatin1String(r.what), QLatin1String(victims[v])).toStdString());
            NamedTree t;
            buildUninitialised(t);
            // Only A2 announces children.
            t->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates& states) {
                if (t.nameOf(n) == QLatin1String("A2"))
                    states += ivsHasChildren;
            };
            bool deleted = false;
            // Every request is answered with 2; only the first request for A2 deletes.
            t->OnInitChildren = [&](TBaseLazyTree*, PLazyNode n, uint32_t& count) {
                count = 2;
                if (deleted || t.nameOf(n) != QLatin1String("A2"))
                    return;
                deleted = true;
                if (v == 0)
                    t->DeleteNode(n);
                else if (v == 1)
                    t->DeleteNode(n->Parent);
                else
                    t->Clear();
            };
            // Run with both handlers still set.
            const QString result = r.step(t);
            t->OnInitNode = nullptr;
            t->OnInitChildren = nullptr;
            const char* expected[] = {r.self, r.parent, r.all};
            EXPECT_TRUE(deleted);
            EXPECT_EQ(result, QLatin1String(expected[v]));
            EXPECT_EQ(checkInvariants(*t), QString());
        }
}

// With heights measured as children are made, the initialisation handler of a new child may
// delete it, a child made before it, their parent, every node or the tree itself: the children
// left are counted, indexed and measured as they stand, and nothing freed is read.
TEST(NodeModel, MakingMeasuredChildrenGoesOnWithTheNodesAnInitHandlerLeaves)
{
    // Who the third new child's initialisation handler deletes.
    enum Victim { Itself, EarlierChild, Parent, EveryNode, TheTree };
    struct Row {
        Victim victim;
        int childrenLeft; // of A's five, -1 when A is gone
    };
    // Itself and EarlierChild each take one of A's five children away.
    const Row rows[] = {{Itself, 4}, {EarlierChild, 4}, {Parent, -1}, {EveryNode, -1}, {TheTree, -1}};
    for (const bool expanded : {true, false})
        for (const Row& r : rows) {
            SCOPED_TRACE(QStringLiteral("victim %1%2").arg(int(r.victim)).arg(expanded ? ", expanded" : "").toStdString());
            // Held by pointer, so that the TheTree case can detach the tree before deleting it.
            auto t = std::make_unique<NamedTree>();
            // Watches the tree, so the TheTree case can be seen to have freed it.
            QPointer<TBaseLazyTree> tree = t->tree;
            (*t)->TreeOptions().SetMiscOptions((*t)->TreeOptions().MiscOptions() + toVariableNodeHeight);
            PLazyNode a = t->add(QStringLiteral("A"));
            t->add(QStringLiteral("A/A1"));
            t->add(QStringLiteral("B"));
            (*t)->ValidateNode(nullptr, true);
            (*t)->SetExpanded(a, expanded);
            // Counts measurements; each one gives 30.
            int measured = 0;
            (*t)->OnMeasureItem = [&](TBaseLazyTree*, platform::Canvas&, PLazyNode, int& height) {
                ++measured;
                height = 30;
            };
            // made counts initialisations of A's children. A1 is already initialised, so the third
            // call is for the third new child.
            int made = 0;
            bool deleted = false;
            (*t)->OnInitNode = [&](TBaseLazyTree* sender, PLazyNode parent, PLazyNode n, TLazyNodeInitStates&) {
                // Acts once, on the third new child, by which point A already has A1 and two new
                // children.
                if (parent != a || ++made != 3)
                    return;
                deleted = true;
                switch (r.victim) {
                case Itself: sender->DeleteNode(n); break;
                case EarlierChild: sender->DeleteNode(n->PrevSibling); break;
                case Parent: sender->DeleteNode(parent); break;
                case EveryNode: sender->Clear(); break;
                case TheTree:
                    // NamedTree drops the tree first, so nothing it does later reaches the freed
                    // tree.
                    t->tree = nullptr;
                    delete sender;
                    break;
                }
            };
            (*t)->SetChildCount(a, 5);
            EXPECT_TRUE(deleted);
            // With the tree gone, nothing else can be checked.
            if (r.victim == TheTree) {
                EXPECT_TRUE(tree.isNull());
                continue;
            }
            (*t)->OnInitNode = nullptr;
            if (r.childrenLeft < 0) {
                EXPECT_EQ(t->find(QStringLiteral("A")), nullptr);
            } else {
                // Five, minus the one deleted.
                EXPECT_EQ(a->ChildCount, uint32_t(r.childrenLeft));
                // Every child left is measured (A1 among them).
                int tall = 0;
                for (PLazyNode c = a->FirstChild; c; c = c->NextSibling)
                    tall += c->NodeHeight == 30 ? 1 : 0;
                // One of the children left is not at the measured height of 30.
                EXPECT_EQ(tall, r.childrenLeft - 1);
            }
            EXPECT_EQ(checkInvariants(**t), QString());
        }
}

// Checking every node, where the checking handler deletes each node but the first and adds a
// node before the first every time: the walk goes on after the first node, the last one passed
// that is still there, and ends after the nodes there were, where it started again from the
// first node after each deletion and met a node added there every time, without end.
TEST(NodeModel, CheckingAllGoesOnAfterTheLastNodeLeftWhenTheHandlerDeletesAndAdds)
{
    NamedTree t;
    // Four root nodes, none of them checked.
    for (const char* name : {"A", "B", "C", "D"})
        t.add(QString::fromLatin1(name));
    QStringList asked;
    int added = 0;
    // Every node asked about, except A, is deleted, and a new node is put before the first node
    // each time.
    t->OnChecking = [&](TBaseLazyTree*, PLazyNode n, TCheckState&, bool&) {
        asked << t.nameOf(n);
        // Bounded, so that a walk that keeps meeting new nodes ends for the test.
        if (asked.size() > 40 || t.nameOf(n) == QLatin1String("A"))
            return;
        t->DeleteNode(n);
        // Each insert goes before the current first node, so X3 ends up first.
        t.name(t->InsertNode(t->GetFirstNoInit(), amInsertBefore), QStringLiteral("X%1").arg(++added));
    };
    t->SetCheckStateForAll(csCheckedNormal, false, false);
    t->OnChecking = nullptr;
    // Each original node is asked once; no X node is reached, since each is inserted before A,
    // which the walk has already passed.
    EXPECT_EQ(asked.join(QLatin1Char(',')), QStringLiteral("A,B,C,D"));
    // Three deletions left three X nodes, newest first, then A.
    EXPECT_EQ(t.names(), QStringLiteral("X3,X2,X1,A"));
    // A was checked normally.
    EXPECT_EQ(t->CheckState(N(t, "A")), csCheckedNormal);
    EXPECT_EQ(checkInvariants(*t), QString());
}

// A full expansion whose start node's initialisation handler deletes a node: the start itself
// (the whole tree is expanded from the first node left) or, for a subtree, the node after it
// (the expansion still ends with the subtree). No freed node is read.
TEST(NodeModel, FullExpansionGoesOnWhenTheStartsInitialisationHandlerDeletesANode)
{
    // Whole tree with A deleting itself: B and C expand. With A deleting B: A and C expand, and
    // A's new child, which announces nothing, stays closed. Subtree of A with A deleting B: only A
    // expands, though C is still there.
    const struct {
        const char* what;
        bool subtree;      // FullExpand(A), else the whole tree
        const char* victim; // deleted by A's initialisation handler
        const char* expanded;
    } rows[] = {
        {"the whole tree, A deletes itself", false, "A", "B,C"},
        {"the whole tree, A deletes B", false, "B", "A,C"},
        {"A's subtree, A deletes B", true, "B", "A"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        NamedTree t;
        // A, B(B1), C(C1) at root level, none initialised.
        for (const char* path : {"A", "B", "B/B1", "C", "C/C1"})
            t.add(QString::fromLatin1(path));
        ASSERT_FALSE(N(t, "A")->States.contains(vsInitialized));
        // Any node asked for children gets one.
        t->OnInitChildren = [&](TBaseLazyTree*, PLazyNode, uint32_t& count) { count = 1; };
        bool deleted = false;
        // Root-level nodes announce children; A's initialisation deletes the row's victim, once.
        t->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates& states) {
            if (n->Parent == t->RootNode())
                states += ivsHasChildren;
            if (deleted || t.nameOf(n) != QLatin1String("A"))
                return;
            deleted = true;
            t->DeleteNode(N(t, r.victim));
        };
        // Null expands the whole tree; A expands only A's subtree.
        t->FullExpand(r.subtree ? N(t, "A") : nullptr);
        t->OnInitNode = nullptr;
        t->OnInitChildren = nullptr;
        EXPECT_TRUE(deleted);
        QStringList expanded;
        // Lists the expanded nodes without initialising any more.
        for (PLazyNode n = t->GetFirstNoInit(); n; n = t->GetNextNoInit(n))
            if (n->States.contains(vsExpanded))
                expanded << t.nameOf(n);
        EXPECT_EQ(expanded.join(QLatin1Char(',')), QLatin1String(r.expanded));
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

// Asking whether a node not initialised yet has an image, where its initialisation handler
// deletes it: it has none, and the image handler is not asked about the freed node.
TEST(NodeModel, ANodeItsInitialisationHandlerDeletesHasNoImage)
{
    NamedTree t;
    buildUninitialised(t);
    // A2 is uninitialised, under the expanded A.
    PLazyNode a2 = N(t, "A2");
    ASSERT_FALSE(a2->States.contains(vsInitialized));
    int askedForImage = 0;
    // Counts image requests; each would be answered with index 0.
    t->OnGetImageIndex = [&](TBaseLazyTree*, PLazyNode, TLTImageKind, TColumnIndex, bool&, int& index) {
        ++askedForImage;
        index = 0;
    };
    t->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates&) {
        if (n == a2)
            t->DeleteNode(n);
    };
    // HasImage initialises A2 first; the handler deletes it, so the answer is false.
    EXPECT_FALSE(t->HasImage(a2, ikNormal, NoColumn));
    t->OnInitNode = nullptr;
    EXPECT_EQ(askedForImage, 0);
    EXPECT_EQ(t.names(), QStringLiteral("A,A1,A3,B,C"));
    EXPECT_EQ(checkInvariants(*t), QString());
}

// A full expansion of a subtree whose head is open already, where the initialisation handler of
// its first child moves that child out of the subtree: the rest of the subtree is still
// expanded, and the child moved stays as it is.
TEST(NodeModel, FullExpansionGoesOnWhenAnInitialisationHandlerMovesANodeOut)
{
    NamedTree t;
    // A(A1, A2, A3), B(B1).
    for (const char* path : {"A", "A/A1", "A/A2", "A/A3", "B", "B/B1"})
        t.add(QString::fromLatin1(path));
    t->SetExpanded(N(t, "A"), true);
    ASSERT_FALSE(N(t, "A1")->States.contains(vsInitialized));
    bool moved = false;
    // A1, A2 and A3 make one child each when they are first opened.
    t->OnInitNode = [&](TBaseLazyTree*, PLazyNode, PLazyNode n, TLazyNodeInitStates& states) {
        // A1, A2 and A3, the two-letter names starting with A, announce children; A1's first
        // initialisation moves it after B.
        const QString name = t.nameOf(n);
        if (name.size() == 2 && name.startsWith(QLatin1Char('A')))
            states += ivsHasChildren;
        if (moved || name != QLatin1String("A1"))
            return;
        moved = true;
        t->MoveTo(n, N(t, "B"), amInsertAfter, false);
    };
    // Nodes with two-letter names get one unnamed child; others get none.
    t->OnInitChildren = [&](TBaseLazyTree*, PLazyNode n, uint32_t& count) {
        count = t.nameOf(n).size() == 2 ? 1 : 0;
    };
    t->FullExpand(N(t, "A"));
    t->OnInitNode = nullptr;
    t->OnInitChildren = nullptr;
    EXPECT_TRUE(moved);
    QStringList expanded;
    for (PLazyNode n = t->GetFirstNoInit(); n; n = t->GetNextNoInit(n))
        if (n->States.contains(vsExpanded))
            expanded << t.nameOf(n);
    // A1 was moved out before it could be expanded, so only A and the two children left in the
    // subtree are expanded.
    EXPECT_EQ(expanded.join(QLatin1Char(',')), QStringLiteral("A,A2,A3"));
    // A2 and A3 each got one unnamed child; A1 now sits at root level after B and B1.
    EXPECT_EQ(t.names(), QStringLiteral("A,A2,,A3,,B,B1,A1"));
    EXPECT_EQ(checkInvariants(*t), QString());
}

// A state handler may delete the tree at any change of its states: the bracket or notification
// that made the change ends with the tree, and nothing is written to it afterwards.
TEST(NodeModel, AStateHandlerThatDeletesTheTreeEndsTheStepThatChangedTheState)
{
    using Call = std::function<void(TBaseLazyTree&, PLazyNode)>;
    struct Row {
        const char* what;
        Call before; // made before the handler is set
        Call call;
        TLazyTreeState state;
        bool entered; // deleted on entering the state, else on leaving it
    };
    // Rows ending "once the change is delivered" or "once it is checked" delete on leaving their
    // state instead of on entering it.
    const Row rows[] = {
        {"BeginUpdate", nullptr, [](TBaseLazyTree& t, PLazyNode) { t.BeginUpdate(); }, tsUpdating, true},
        {"EndUpdate", [](TBaseLazyTree& t, PLazyNode) { t.BeginUpdate(); },
         [](TBaseLazyTree& t, PLazyNode) { t.EndUpdate(); }, tsUpdating, false},
        {"EndUpdate delivering a structure change",
         [](TBaseLazyTree& t, PLazyNode) {
             t.BeginUpdate();
             t.AddChild(nullptr);
         },
         [](TBaseLazyTree& t, PLazyNode) { t.EndUpdate(); }, tsStructureChangePending, false},
        {"EndUpdate delivering a change",
         [](TBaseLazyTree& t, PLazyNode a) {
             t.BeginUpdate();
             t.SetSelected(a, true);
         },
         [](TBaseLazyTree& t, PLazyNode) { t.EndUpdate(); }, tsChangePending, false},
        {"BeginSynch", nullptr, [](TBaseLazyTree& t, PLazyNode) { t.BeginSynch(); }, tsSynchMode, true},
        {"EndSynch", [](TBaseLazyTree& t, PLazyNode) { t.BeginSynch(); },
         [](TBaseLazyTree& t, PLazyNode) { t.EndSynch(); }, tsSynchMode, false},
        {"adding a node", nullptr, [](TBaseLazyTree& t, PLazyNode) { t.AddChild(nullptr); }, tsStructureChangePending,
         true},
        {"adding a node, once the change is delivered", nullptr,
         [](TBaseLazyTree& t, PLazyNode) { t.AddChild(nullptr); }, tsStructureChangePending, false},
        {"selecting a node", nullptr, [](TBaseLazyTree& t, PLazyNode a) { t.SetSelected(a, true); }, tsChangePending,
         true},
        {"deleting a node", nullptr, [](TBaseLazyTree& t, PLazyNode a) { t.DeleteNode(a); }, tsStructureChangePending,
         true},
        {"deleting a node, once the change is delivered", nullptr, [](TBaseLazyTree& t, PLazyNode a) { t.DeleteNode(a); },
         tsStructureChangePending, false},
        {"deleting children", nullptr, [](TBaseLazyTree& t, PLazyNode a) { t.DeleteChildren(a, true); },
         tsStructureChangePending, true},
        {"inserting a node", nullptr, [](TBaseLazyTree& t, PLazyNode a) { t.InsertNode(a, amInsertAfter); },
         tsStructureChangePending, true},
        {"more children", nullptr, [](TBaseLazyTree& t, PLazyNode a) { t.SetChildCount(a, 4); },
         tsStructureChangePending, true},
        {"fewer children", nullptr, [](TBaseLazyTree& t, PLazyNode a) { t.SetChildCount(a, 1); },
         tsStructureChangePending, true},
        {"checking a node", [](TBaseLazyTree& t, PLazyNode a) { t.SetCheckType(a, ctCheckBox); },
         [](TBaseLazyTree& t, PLazyNode a) { t.SetCheckState(a, csCheckedNormal); }, tsCheckPropagation, true},
        {"checking a node, once it is checked", [](TBaseLazyTree& t, PLazyNode a) { t.SetCheckType(a, ctCheckBox); },
         [](TBaseLazyTree& t, PLazyNode a) { t.SetCheckState(a, csCheckedNormal); }, tsCheckPropagation, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // A QPointer, so the deletion can be seen.
        QPointer<TBaseLazyTree> tree = TBaseLazyTree::create<TBaseLazyTree>();
        tree->TreeOptions().SetSelectionOptions({toMultiSelect});
        // A with two children, then a second root node.
        PLazyNode a = tree->AddChild(nullptr);
        tree->AddChild(a);
        tree->AddChild(a);
        tree->AddChild(nullptr);
        // Runs before the handler is set, so it cannot trigger the deletion.
        if (r.before)
            r.before(*tree, a);
        int deleted = 0;
        // Deletes the tree on the first matching state change only.
        tree->OnStateChange = [&](TBaseLazyTree* sender, TLazyTreeStates enter, TLazyTreeStates leave) {
            if ((r.entered ? enter : leave).contains(r.state) && deleted == 0) {
                ++deleted;
                delete sender;
            }
        };
        r.call(*tree, a);
        // Exactly one deletion, and the call returned without touching the freed tree.
        EXPECT_EQ(deleted, 1);
        EXPECT_TRUE(tree.isNull());
        // Reached only if the tree survived.
        if (tree)
            tree->OnStateChange = nullptr;
        delete tree.data();
    }
}

// The counts and walks a program asks for initialise the nodes they pass: an initialisation
// handler that deletes the tree ends them with nothing counted or found.
TEST(NodeModel, CountsAndWalksEndWhenAnInitialisationHandlerDeletesTheTree)
{
    using Ask = std::function<void(TBaseLazyTree&, PLazyNode)>;
    const std::pair<const char*, Ask> asks[] = {
        {"TotalCount", [](TBaseLazyTree& t, PLazyNode) { (void)t.TotalCount(); }},
        {"GetNext", [](TBaseLazyTree& t, PLazyNode a) { (void)t.GetNext(a); }},
        {"GetLast", [](TBaseLazyTree& t, PLazyNode) { (void)t.GetLast(); }},
        {"GetNextVisible", [](TBaseLazyTree& t, PLazyNode a) { (void)t.GetNextVisible(a); }},
        {"GetPrevious", [](TBaseLazyTree& t, PLazyNode) { (void)t.GetPrevious(t.RootNode()->LastChild); }},
        {"GetPreviousVisible",
         [](TBaseLazyTree& t, PLazyNode) { (void)t.GetPreviousVisible(t.RootNode()->LastChild); }},
        {"ValidateNode", [](TBaseLazyTree& t, PLazyNode) { t.ValidateNode(nullptr, true); }},
    };
    for (const auto& [what, ask] : asks) {
        SCOPED_TRACE(what);
        QPointer<TBaseLazyTree> tree = TBaseLazyTree::create<TBaseLazyTree>();
        // A is initialised and expanded, with one uninitialised child; two uninitialised root
        // nodes follow it.
        PLazyNode a = tree->AddChild(nullptr);
        tree->ValidateNode(a, false);
        tree->SetExpanded(a, true);
        tree->AddChild(a);
        tree->AddChild(nullptr);
        tree->AddChild(nullptr);
        int asked = 0;
        // The first initialisation deletes the tree.
        tree->OnInitNode = [&](TBaseLazyTree* sender, PLazyNode, PLazyNode, TLazyNodeInitStates&) {
            if (++asked == 1)
                delete sender;
        };
        ask(*tree, a);
        // Nothing more was initialised once the tree was gone.
        EXPECT_EQ(asked, 1);
        EXPECT_TRUE(tree.isNull());
        delete tree.data();
    }
}

// A state handler that deletes the node being checked as the check begins to spread: the check
// ends with nothing checked, and the tree leaves the spreading state.
TEST(NodeModel, AStateHandlerThatDeletesTheNodeBeingCheckedEndsTheCheck)
{
    NamedTree t;
    buildAB(t);
    const PLazyNode a = N(t, "A");
    // Tri-state tracking makes a check on A spread to its children.
    t->TreeOptions().SetAutoOptions(t->TreeOptions().AutoOptions() + toAutoTristateTracking);
    t->SetCheckType(a, ctTriStateCheckBox);
    int checked = 0;
    t->OnChecked = [&](TBaseLazyTree*, PLazyNode) { ++checked; };
    // Deletes A once, as propagation starts; the N(t, "A") guard makes sure A still exists.
    t->OnStateChange = [&](TBaseLazyTree* sender, TLazyTreeStates enter, TLazyTreeStates) {
        if (enter.contains(tsCheckPropagation) && N(t, "A"))
            sender->DeleteNode(a);
    };
    t->SetCheckState(a, csCheckedNormal);
    t->OnStateChange = nullptr;
    EXPECT_EQ(N(t, "A"), nullptr);
    // A's deletion ends the check before OnChecked fires.
    EXPECT_EQ(checked, 0);
    // The propagation state is left anyway.
    EXPECT_FALSE(t->TreeStates().contains(tsCheckPropagation));
    EXPECT_EQ(t.names(), QStringLiteral("B"));
    EXPECT_EQ(checkInvariants(*t), QString());
}

// A full expansion initialises the nodes it comes to, the head of a subtree it is given first:
// an initialisation handler that deletes the tree at any of them ends the expansion, which
// touches nothing of the tree after.
TEST(NodeModel, AFullExpansionEndsWhenAnInitialisationHandlerDeletesTheTree)
{
    for (const bool subtree : {false, true}) {
        for (int at = 1; at <= 3; ++at) {
            SCOPED_TRACE(testing::Message() << (subtree ? "subtree" : "whole tree") << ", init " << at);
            QPointer<TBaseLazyTree> tree = TBaseLazyTree::create<TBaseLazyTree>();
            // A(A1, A2 with one child), B, none initialised.
            PLazyNode a = tree->AddChild(nullptr);
            tree->AddChild(a);
            tree->AddChild(tree->AddChild(a));
            tree->AddChild(nullptr);
            int asked = 0;
            // The at-th initialisation deletes the tree.
            tree->OnInitNode = [&](TBaseLazyTree* sender, PLazyNode, PLazyNode, TLazyNodeInitStates&) {
                if (++asked == at)
                    delete sender;
            };
            tree->FullExpand(subtree ? a : nullptr);
            // No initialisation followed the deletion.
            EXPECT_EQ(asked, at);
            EXPECT_TRUE(tree.isNull());
            delete tree.data();
        }
    }
}

// A selected child is told it leaves the selection while its parent's children are deleted:
// a removal handler that deletes the parent, a node above it, a child still to delete or the
// child told, or adds a child to the parent, leaves every node freed once and the parent
// without children, or gone when the handler deleted it.
TEST(NodeModel, DeletingChildrenGoesOnWhenTheRemovalHandlerDeletesOrAddsNodes)
{
    using Call = std::function<void(NamedTree&)>;
    // Deletes only A's children, keeping A.
    const Call deleteChildren = [](NamedTree& t) { t->DeleteChildren(N(t, "A"), false); };
    const Call deleteA = [](NamedTree& t) { t->DeleteNode(N(t, "A")); };
    const Call deleteP = [](NamedTree& t) { t->DeleteNode(N(t, "P")); };
    const struct Row {
        const char* what;
        Call call;
        const char* deletedByHandler; // nullptr: the handler adds a child to A
        const char* namesAfter;
    } rows[] = {
        {"children of A, the handler deletes A", deleteChildren, "A", "P,B"},
        {"children of A, the handler deletes P", deleteChildren, "P", "B"},
        {"children of A, the handler deletes A1", deleteChildren, "A1", "P,A,B"},
        {"children of A, the handler deletes A2", deleteChildren, "A2", "P,A,B"},
        {"children of A, the handler adds a child to A", deleteChildren, nullptr, "P,A,B"},
        {"A, the handler deletes A", deleteA, "A", "P,B"},
        {"A, the handler deletes P", deleteA, "P", "B"},
        {"A, the handler deletes A2", deleteA, "A2", "P,B"},
        {"P, the handler deletes A", deleteP, "A", "B"},
        {"P, the handler deletes A2", deleteP, "A2", "B"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        NamedTree t;
        t->TreeOptions().SetSelectionOptions({toMultiSelect});
        // P(A(A1, A2, A3)), B.
        for (const char* path : {"P", "P/A", "A/A1", "A/A2", "A/A3", "B"})
            t.add(QString::fromLatin1(path));
        // Expanding everything initialises and shows every node.
        t->FullExpand();
        // A2 and B are selected; deleting A2 tells the handler, and B stays selected.
        t->SetSelected(N(t, "A2"), true);
        t->SetSelected(N(t, "B"), true);
        int told = 0;
        t->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode n) {
            // Acts only on the first notice about A2.
            if (t.nameOf(n) != QLatin1String("A2") || told++ > 0)
                return;
            if (!r.deletedByHandler)
                t.add(N(t, "A"), QStringLiteral("A4"));
            else if (PLazyNode d = N(t, r.deletedByHandler))
                t->DeleteNode(d);
        };
        r.call(t);
        t->OnRemoveFromSelection = nullptr;
        EXPECT_EQ(told, 1);
        EXPECT_EQ(t.names(), QLatin1String(r.namesAfter));
        if (PLazyNode a = N(t, "A")) {
            // Whatever A gained or kept, it ends up empty.
            EXPECT_EQ(a->ChildCount, 0u);
        }
        // No node is freed twice.
        for (const QString& name : t.freed)
            EXPECT_EQ(t.freed.count(name), 1) << name.toStdString();
        // B is still selected.
        EXPECT_EQ(t->SelectedCount(), 1u);
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}

// A free handler that deletes the tree (a window that closes with the entry it shows) ends the
// deletion that freed the node: the freed tree is read no more, and every node's reference is
// released once, the one freed by the handler's call and the ones the tree's end freed.
TEST(NodeModel, AFreeHandlerThatDeletesTheTreeEndsTheDeletion)
{
    using Call = std::function<void(TBaseLazyTree&, PLazyNode)>;
    const struct {
        const char* what;
        Call call;
    } rows[] = {
        {"deleting a node", [](TBaseLazyTree& t, PLazyNode a) { t.DeleteNode(a); }},
        {"deleting its children", [](TBaseLazyTree& t, PLazyNode a) { t.DeleteChildren(a, true); }},
        {"deleting the selection",
         [](TBaseLazyTree& t, PLazyNode a) {
             t.AddToSelection(a);
             t.DeleteSelectedNodes();
         }},
        {"clearing", [](TBaseLazyTree& t, PLazyNode) { t.Clear(); }},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        QPointer<TBaseLazyTree> tree = TBaseLazyTree::create<TBaseLazyTree>();
        tree->TreeOptions().SetSelectionOptions({toMultiSelect});
        // Each reference is held by one node.
        CountedReference refs[4];
        PLazyNode a = tree->AddChild(nullptr, &refs[0]);
        tree->AddChild(a, &refs[1]);
        tree->AddChild(a, &refs[2]);
        tree->AddChild(nullptr, &refs[3]);
        int deleted = 0;
        // The first free deletes the tree; the tree's own destruction then frees the rest.
        tree->OnFreeNode = [&](TBaseLazyTree* sender, PLazyNode) {
            if (deleted++ == 0)
                delete sender;
        };
        r.call(*tree, a);
        EXPECT_GE(deleted, 1);
        EXPECT_TRUE(tree.isNull());
        delete tree.data();
        for (const CountedReference& ref : refs)
            EXPECT_EQ(ref.count, 1);
    }
}

// Deleting the selection A1, B, C (the last first), where the removal handler told of C deletes
// a selected node still to go or the parent of one: the nodes gone are passed over, the others go.
TEST(NodeModel, DeletingTheSelectionGoesOnWhenTheRemovalHandlerDeletesANodeStillToGo)
{
    // B and A1 are selected nodes still to be deleted after C; A is the parent of A1.
    for (const char* victim : {"B", "A1", "A"}) {
        SCOPED_TRACE(victim);
        NamedTree t;
        t->TreeOptions().SetSelectionOptions({toMultiSelect});
        for (const char* path : {"A", "A/A1", "A/A2", "B", "C", "D"})
            t.add(QString::fromLatin1(path));
        t->FullExpand();
        // A1, B and C are selected; the deletion starts with C.
        for (const char* name : {"A1", "B", "C"})
            t->SetSelected(N(t, name), true);
        int told = 0;
        t->OnRemoveFromSelection = [&](TBaseLazyTree*, PLazyNode n) {
            // The first notice about C deletes the victim.
            if (t.nameOf(n) == QLatin1String("C") && told++ == 0)
                t->DeleteNode(N(t, victim));
        };
        t->DeleteSelectedNodes();
        t->OnRemoveFromSelection = nullptr;
        EXPECT_EQ(told, 1);
        // Deleting A takes A1 and A2 with it, leaving D; otherwise A and A2 stay along with D.
        EXPECT_EQ(t.names(), QLatin1String(QLatin1String(victim) == QLatin1String("A") ? "D" : "A,A2,D"));
        for (const QString& name : t.freed)
            EXPECT_EQ(t.freed.count(name), 1) << name.toStdString();
        // Nothing selected remains.
        EXPECT_EQ(t->SelectedCount(), 0u);
        EXPECT_EQ(checkInvariants(*t), QString());
    }
}
