// The selection (an array of nodes ordered by address, kept equal to the nodes' vsSelected
// flags), the range anchor and the focused node and column.
#include "controls/tree/LazyTree.h"

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <unordered_set>

namespace controls {

namespace {
PLazyNode marked(PLazyNode n) { return reinterpret_cast<PLazyNode>(reinterpret_cast<uintptr_t>(n) | 1); }

// The end of a range walked over the shown nodes. An end that is hidden, filtered out or inside
// a collapsed branch is never met by that walk, which would run on to the end of the tree: the
// range ends at the last shown node before it instead (the first shown node when there is none).
bool isShown(TBaseLazyTree& tree, PLazyNode node) { return tree.FullyVisible(node) && !tree.IsEffectivelyFiltered(node); }

PLazyNode shownRangeEnd(TBaseLazyTree& tree, PLazyNode node)
{
    if (isShown(tree, node))
        return node;
    if (PLazyNode previous = tree.GetPreviousVisible(node, true))
        return previous;
    return tree.GetFirstVisible(nullptr, true);
}
} // namespace

bool TBaseLazyTree::FindNodeInSelection(PLazyNode Node, int& Index, int LowBound, int HighBound) const
{
    int low = LowBound < 0 ? 0 : LowBound;
    int high = HighBound < 0 ? FSelectionCount - 1 : HighBound;
    bool found = false;
    while (low <= high) {
        const int mid = (low + high) / 2;
        const uintptr_t entry = reinterpret_cast<uintptr_t>(FSelection[size_t(mid)]);
        if (entry < reinterpret_cast<uintptr_t>(Node)) {
            low = mid + 1;
        } else {
            high = mid - 1;
            if (entry == reinterpret_cast<uintptr_t>(Node)) {
                found = true;
                low = mid;
            }
        }
    }
    Index = low;
    return found;
}

void TBaseLazyTree::PackArray()
{
    if (FSelectionCount == 0)
        return;
    int to = 0;
    for (int from = 0; from < FSelectionCount; ++from)
        if (!IsMarked(FSelection[size_t(from)]))
            FSelection[size_t(to++)] = FSelection[size_t(from)];
    FSelectionCount = to;
    FSelection.resize(size_t(to));
}

bool TBaseLazyTree::InsertIntoSelection(PLazyNode Node, bool ForceInsert)
{
    LtAssert(Node != nullptr, "Node must not be nil!");
    FSingletonNodeArray.assign(1, Node);
    return InsertIntoSelection(FSingletonNodeArray, 1, ForceInsert);
}

bool TBaseLazyTree::InsertIntoSelection(TNodeArray& NewItems, int NewLength, bool ForceInsert)
{
    NewLength = std::min<int>(NewLength, int(NewItems.size()));
    int accepted = 0;
    // An add handler may delete nodes of the list, the one it is told of or others: those are
    // neither told of nor merged into the selection. Nodes still to come that were freed are
    // blanked out, the ones accepted already are taken back out of the list. A log the tree let
    // go of tells that a handler deleted the tree itself: nothing of it is touched then.
    TFreedNodes freed(this);
    const auto dropFreed = [&](int next) {
        if (freed.Nodes.empty())
            return;
        // A handler may free a large part of the tree (clear it): looked up by halving.
        std::sort(freed.Nodes.begin(), freed.Nodes.end(), std::less<PLazyNode>());
        const auto isFreed = [&](PLazyNode n) {
            return std::binary_search(freed.Nodes.begin(), freed.Nodes.end(), n, std::less<PLazyNode>());
        };
        accepted = int(std::remove_if(NewItems.begin(), NewItems.begin() + accepted, isFreed) - NewItems.begin());
        for (int i = next; i < NewLength; ++i)
            if (NewItems[size_t(i)] && isFreed(NewItems[size_t(i)]))
                NewItems[size_t(i)] = nullptr;
        freed.Nodes.clear();
    };
    if (ForceInsert) {
        for (int i = 0; i < NewLength; ++i) {
            PLazyNode n = NewItems[size_t(i)];
            if (!n)
                continue;
            n->States += vsSelected;
            DoAddToSelection(n);
            if (!freed.Tree)
                return false;
            NewItems[size_t(accepted++)] = n;
            dropFreed(i + 1);
        }
    } else {
        const bool levelConstraint = FOptions->SelectionOptions().contains(toLevelSelectConstraint);
        const bool siblingConstraint = FOptions->SelectionOptions().contains(toSiblingSelectConstraint);
        if (NewLength > 0) {
            if (levelConstraint && FLastSelectionLevel == -1)
                FLastSelectionLevel = int(GetNodeLevel(NewItems[0]));
            if (siblingConstraint && !FRangeAnchor)
                FRangeAnchor = NewItems[0];
        }
        for (int i = 0; i < NewLength; ++i) {
            PLazyNode n = NewItems[size_t(i)];
            if (!n)
                continue;
            bool refused = n->States.contains(vsDisabled) || n->States.contains(vsSelected);
            if (!refused && levelConstraint && int(GetNodeLevel(n)) != FLastSelectionLevel)
                refused = true;
            if (!refused && siblingConstraint && FRangeAnchor && n->Parent != FRangeAnchor->Parent)
                refused = true;
            if (refused)
                continue;
            n->States += vsSelected;
            DoAddToSelection(n);
            if (!freed.Tree)
                return false;
            NewItems[size_t(accepted++)] = n;
            dropFreed(i + 1);
        }
    }
    if (accepted == 0)
        return false;
    std::sort(NewItems.begin(), NewItems.begin() + accepted,
              [](PLazyNode a, PLazyNode b) { return reinterpret_cast<uintptr_t>(a) < reinterpret_cast<uintptr_t>(b); });
    // Merge from the back so that the array stays ordered by address.
    const int oldCount = FSelectionCount;
    FSelection.resize(size_t(oldCount + accepted));
    int i = oldCount - 1;
    int j = accepted - 1;
    int k = oldCount + accepted - 1;
    while (j >= 0) {
        if (i >= 0 && reinterpret_cast<uintptr_t>(FSelection[size_t(i)]) > reinterpret_cast<uintptr_t>(NewItems[size_t(j)]))
            FSelection[size_t(k--)] = FSelection[size_t(i--)];
        else
            FSelection[size_t(k--)] = NewItems[size_t(j--)];
    }
    FSelectionCount = oldCount + accepted;
    LtAssert(FSelectionCount == int(FSelection.size()), "Fixing issue #487 seems to ahve caused a problem here.");
    return true;
}

void TBaseLazyTree::AddToSelection(PLazyNode Node)
{
    LtAssert(Node != nullptr, "Node must not be nil!");
    if (FSelectionLocked)
        return;
    FSingletonNodeArray.assign(1, Node);
    // The add and focus handlers may delete the node; its deletion told of the change then. A
    // watch the tree let go of tells that they deleted the tree itself.
    const TNodeWatch added(this, Node);
    const bool inserted = InsertIntoSelection(FSingletonNodeArray, 1, false);
    if (!added.Tree)
        return;
    if (inserted) {
        if (FSelectionCount == 1)
            SetFocusedNode(Node);
        if (!added.Node)
            return;
        InvalidateNode(Node);
        Change(Node);
    }
}

void TBaseLazyTree::AddToSelection(const TNodeArray& NewItems, int NewLength, bool ForceInsert)
{
    if (FSelectionLocked)
        return;
    TNodeArray items(NewItems.begin(), NewItems.begin() + std::min<int>(NewLength, int(NewItems.size())));
    const int before = FSelectionCount;
    // The add handlers may delete the tree itself.
    const QPointer<TBaseLazyTree> alive(this);
    if (!InsertIntoSelection(items, int(items.size()), ForceInsert) || !alive)
        return;
    if (FSelectionCount - before == 1) {
        InvalidateNode(items[0]);
        Change(items[0]);
    } else {
        Invalidate();
        Change(nullptr);
    }
}

void TBaseLazyTree::InternalRemoveFromSelection(PLazyNode Node)
{
    int index;
    if (!FindNodeInSelection(Node, index))
        return;
    Node->States -= vsSelected;
    FSelection[size_t(index)] = marked(Node);
    // The handler may delete the tree itself.
    const QPointer<TBaseLazyTree> alive(this);
    DoRemoveFromSelection(Node);
    if (alive)
        AdviseChangeEvent(false, Node, crIgnore);
}

void TBaseLazyTree::RemoveFromSelection(PLazyNode Node)
{
    LtAssert(Node != nullptr, "Node must not be nil!");
    LtAssert(QThread::currentThread() == thread(), ClassName() + QStringLiteral(".RemoveFromSelection() must only be called from UI thread."));
    if (FSelectionLocked || !Node->States.contains(vsSelected))
        return;
    int index;
    if (!FindNodeInSelection(Node, index))
        return;
    Node->States -= vsSelected;
    FSelection.erase(FSelection.begin() + index);
    --FSelectionCount;
    if (FSelectionCount == 0)
        ResetRangeAnchor();
    if (FSelectionCount <= 1)
        UpdateNextNodeToSelect(Node);
    // The handler may delete the tree itself.
    const QPointer<TBaseLazyTree> alive(this);
    DoRemoveFromSelection(Node);
    if (alive)
        Change(Node);
}

void TBaseLazyTree::UpdateNextNodeToSelect(PLazyNode Node)
{
    if (!FOptions->SelectionOptions().contains(toAlwaysSelectNode))
        return;
    if (Node->NextSibling)
        FNextNodeToSelect = Node->NextSibling;
    else if (Node->PrevSibling)
        FNextNodeToSelect = Node->PrevSibling;
    else if (Node->Parent != FRoot)
        FNextNodeToSelect = Node->Parent;
    else
        FNextNodeToSelect = Node->FirstChild;
}

void TBaseLazyTree::InternalClearSelection()
{
    if (FUpdateCount > 0)
        PackArray();
    // The nodes selected now are told once each, from the last to the first, and leave the list
    // as they are told. A removal handler may delete nodes (the ones freed are passed over) and
    // may select nodes: those stay selected and in the list, which agrees with the flags. A log
    // the tree let go of tells that a handler deleted the tree itself.
    const std::vector<PLazyNode> toTell(FSelection.begin(), FSelection.begin() + FSelectionCount);
    TFreedNodes freed(this);
    std::unordered_set<PLazyNode> gone;
    for (size_t i = toTell.size(); i-- > 0;) {
        if (!freed.Nodes.empty()) {
            gone.insert(freed.Nodes.begin(), freed.Nodes.end());
            freed.Nodes.clear();
        }
        PLazyNode n = toTell[i];
        if ((!gone.empty() && gone.count(n) != 0) || !n->States.contains(vsSelected))
            continue;
        n->States -= vsSelected;
        // Unless a handler changed the list, the node told is its last entry.
        int index = FSelectionCount - 1;
        if (index < 0 || FSelection[size_t(index)] != n)
            index = FindNodeInSelection(n, index) ? index : -1;
        if (index == FSelectionCount - 1) {
            FSelection.pop_back();
            --FSelectionCount;
        } else if (index >= 0) {
            FSelection.erase(FSelection.begin() + index);
            --FSelectionCount;
        }
        DoRemoveFromSelection(n);
        if (!freed.Tree)
            return;
    }
    ResetRangeAnchor();
    PackArray();
    DoStateChange({}, {tsClearPending});
}

void TBaseLazyTree::ClearSelection(bool Notify)
{
    if (FSelectionLocked || FSelectionCount == 0 || FDestroying)
        return;
    if (FUpdateCount == 0 && FHandleAllocated && FVisibleCount > 0) {
        int selected = FSelectionCount;
        int top = 0;
        PLazyNode n = GetNodeAt(0, 0, true, top);
        const int h = ClientHeight();
        while (n && selected > 0 && top < h) {
            const int bottom = top + int(n->NodeHeight);
            if (n->States.contains(vsSelected)) {
                viewport()->update(QRect(0, top, ClientWidth(), bottom - top));
                --selected;
            }
            top = bottom;
            n = GetNextVisibleNoInit(n, true);
        }
    }
    // The removal handlers may delete the tree itself.
    const QPointer<TBaseLazyTree> alive(this);
    InternalClearSelection();
    if (Notify && alive)
        Change(nullptr);
}

void TBaseLazyTree::ResetRangeAnchor()
{
    FRangeAnchor = FFocusedNode;
    FLastSelectionLevel = -1;
}

// --- ranges and whole-tree operations -----------------------------------------------------------

void TBaseLazyTree::SelectNodes(PLazyNode StartNode, PLazyNode EndNode, bool AddOnly)
{
    LtAssert(EndNode != nullptr, "EndNode must not be nil!");
    if (FSelectionLocked)
        return;
    // The start is often the range anchor, which may have been filtered out, hidden or closed
    // away since it was clicked: the range starts where it would be shown.
    StartNode = StartNode ? shownRangeEnd(*this, StartNode) : GetFirstVisible(nullptr, true);
    EndNode = shownRangeEnd(*this, EndNode);
    if (!StartNode || !EndNode)
        return;
    PLazyNode first = StartNode;
    PLazyNode last = EndNode;
    if (CompareNodeOrder(first, last, true) > 0)
        std::swap(first, last);
    PLazyNode savedAnchor = FRangeAnchor;
    if (!AddOnly) {
        // The removal handlers may delete an end of the range, or the tree itself: then there is
        // no range to select.
        const TNodeWatch firstEnd(this, first);
        const TNodeWatch lastEnd(this, last);
        InternalClearSelection();
        if (!firstEnd.Node || !lastEnd.Node)
            return;
    }
    ClearTempCache();
    for (PLazyNode n = first; n; n = GetNextVisible(n, true)) {
        InternalCacheNode(n);
        if (n == last)
            break;
    }
    // The add handlers may delete the tree itself.
    const QPointer<TBaseLazyTree> alive(this);
    InsertIntoSelection(FTempNodeCache, int(FTempNodeCount), false);
    if (!alive)
        return;
    ClearTempCache();
    if (savedAnchor && savedAnchor->States.contains(vsSelected))
        FRangeAnchor = savedAnchor;
}

void TBaseLazyTree::ToggleSelection(PLazyNode StartNode, PLazyNode EndNode)
{
    LtAssert(EndNode != nullptr, "EndNode must not be nil!");
    if (FSelectionLocked)
        return;
    if (!StartNode)
        StartNode = FRoot->FirstChild;
    else if (!isShown(*this, StartNode))
        StartNode = GetPreviousVisible(StartNode, true);
    EndNode = shownRangeEnd(*this, EndNode);
    if (!StartNode || !EndNode || StartNode == EndNode)
        return;
    PLazyNode first = StartNode;
    PLazyNode last = EndNode;
    if (CompareNodeOrder(first, last, true) > 0)
        std::swap(first, last);
    ClearTempCache();
    // The removal handlers may delete nodes: the one told of, one the range reached before it,
    // its end, every node. The range is therefore listed whole before any of them runs, the
    // nodes freed meanwhile are passed over, and none of them is added. A log the tree let go of
    // tells that a handler deleted the tree itself: nothing of it is touched then.
    TFreedNodes freed(this);
    std::vector<PLazyNode> removals;
    auto toggle = [this, &removals](PLazyNode n) {
        if (n->States.contains(vsSelected))
            removals.push_back(n);
        else
            InternalCacheNode(n);
    };
    {
        // The walk initialises nodes: their handlers may delete the end of the range.
        const TNodeWatch lastEnd(this, last);
        if (!FRangeAnchor || CompareNodeOrder(first, FRangeAnchor, true) < 0)
            toggle(first);
        for (PLazyNode n = GetNextVisible(first, true); freed.Tree && n && n != last; n = GetNextVisible(n, true)) {
            if (!lastEnd.Node)
                break;
            toggle(n);
        }
        if (!freed.Tree)
            return;
        if (lastEnd.Node && (!FRangeAnchor || CompareNodeOrder(last, FRangeAnchor, true) > 0))
            toggle(last);
    }
    bool removed = false;
    if (!RemoveListedFromSelection(removals, freed, removed))
        return;
    // The anchor stays selected; one the user cannot see (filtered out, hidden or closed away
    // since it was set) is not selected behind the user's back.
    if (FRangeAnchor && !FRangeAnchor->States.contains(vsSelected) && isShown(*this, FRangeAnchor))
        InternalCacheNode(FRangeAnchor);
    InsertIntoSelection(FTempNodeCache, int(FTempNodeCount), false);
    if (freed.Tree)
        ClearTempCache();
}

void TBaseLazyTree::UnselectNodes(PLazyNode StartNode, PLazyNode EndNode)
{
    LtAssert(EndNode != nullptr, "EndNode must not be nil!");
    if (FSelectionLocked)
        return;
    if (!StartNode) {
        StartNode = FRoot->FirstChild;
    } else if (!isShown(*this, StartNode)) {
        PLazyNode prev = GetPreviousVisible(StartNode, true);
        StartNode = prev ? prev : FRoot->FirstChild;
    }
    EndNode = shownRangeEnd(*this, EndNode);
    if (!StartNode || !EndNode)
        return;
    PLazyNode first = StartNode;
    PLazyNode last = EndNode;
    if (CompareNodeOrder(first, last, true) > 0)
        std::swap(first, last);
    // The removal handlers may delete nodes, the one told of or the end of the range among
    // them: the range is listed before any of them runs, and the nodes freed meanwhile are
    // passed over. A log the tree let go of tells that a handler deleted the tree itself.
    TFreedNodes freed(this);
    std::vector<PLazyNode> range;
    {
        // The walk initialises nodes: their handlers may delete the end of the range.
        const TNodeWatch lastEnd(this, last);
        for (PLazyNode n = first; n && freed.Tree && lastEnd.Node; n = GetNextVisible(n, true)) {
            range.push_back(n);
            if (n == last)
                break;
        }
    }
    bool removed = false;
    if (freed.Tree)
        RemoveListedFromSelection(range, freed, removed);
}

bool TBaseLazyTree::RemoveListedFromSelection(const std::vector<PLazyNode>& Nodes, TFreedNodes& Freed, bool& Removed)
{
    std::unordered_set<PLazyNode> gone;
    size_t told = 0;
    const auto noteFreed = [&] {
        for (; told < Freed.Nodes.size(); ++told)
            gone.insert(Freed.Nodes[told]);
    };
    for (PLazyNode n : Nodes) {
        noteFreed();
        if (gone.count(n) != 0 || !n->States.contains(vsSelected))
            continue;
        InternalRemoveFromSelection(n);
        if (!Freed.Tree)
            return false;
        Removed = true;
    }
    noteFreed();
    PackArray();
    if (!gone.empty())
        FTempNodeCount = uint32_t(std::remove_if(FTempNodeCache.begin(), FTempNodeCache.begin() + FTempNodeCount,
                                                 [&gone](PLazyNode n) { return gone.count(n) != 0; }) -
                                  FTempNodeCache.begin());
    return true;
}

void TBaseLazyTree::SelectAll(bool VisibleOnly)
{
    if (!FOptions->SelectionOptions().contains(toMultiSelect) || FSelectionLocked)
        return;
    ClearTempCache();
    // The initialisation handlers of the nodes walked may delete nodes, collected ones or the one
    // the walk stands on: the walk then goes on after the last node it passed that is still
    // there, and starts again from the first node only when none is (a node collected twice is
    // taken once). The ones freed are dropped before the selection takes them.
    TFreedNodes freed(this);
    const auto first = [&]() { return VisibleOnly ? GetFirstVisible(nullptr, true) : GetFirst(); };
    PLazyNode passed = nullptr;
    size_t seen = 0;
    // Forgets the node passed once a handler freed it.
    const auto forget = [&]() {
        if (passed && std::find(freed.Nodes.begin() + ptrdiff_t(seen), freed.Nodes.end(), passed) != freed.Nodes.end())
            passed = nullptr;
        seen = freed.Nodes.size();
    };
    PLazyNode n = first();
    while (n) {
        if (!n->States.contains(vsSelected))
            InternalCacheNode(n);
        passed = n;
        seen = freed.Nodes.size();
        for (;;) {
            n = passed ? (VisibleOnly ? GetNextVisible(passed, true) : GetNext(passed)) : first();
            if (n || !passed || seen == freed.Nodes.size())
                break;
            forget();
            if (passed)
                break;
        }
    }
    if (!freed.Nodes.empty()) {
        std::sort(freed.Nodes.begin(), freed.Nodes.end(), std::less<PLazyNode>());
        const auto end = std::remove_if(FTempNodeCache.begin(), FTempNodeCache.begin() + FTempNodeCount, [&](PLazyNode c) {
            return std::binary_search(freed.Nodes.begin(), freed.Nodes.end(), c, std::less<PLazyNode>());
        });
        FTempNodeCount = uint32_t(end - FTempNodeCache.begin());
    }
    // The add and change handlers may delete the tree itself.
    const QPointer<TBaseLazyTree> alive(this);
    AddToSelection(FTempNodeCache, int(FTempNodeCount), false);
    if (!alive)
        return;
    ClearTempCache();
    Invalidate();
}

void TBaseLazyTree::InvertSelection(bool VisibleOnly)
{
    if (!FOptions->SelectionOptions().contains(toMultiSelect) || FSelectionLocked)
        return;
    ClearTempCache();
    // The removal handlers may delete nodes, the one told of or ones still to be added among
    // them: the nodes are listed before any of them runs, the ones freed meanwhile are passed
    // over and none of them is added. A log the tree let go of tells that a handler deleted the
    // tree itself: nothing of it is touched then.
    TFreedNodes freed(this);
    std::vector<PLazyNode> removals;
    for (PLazyNode n = VisibleOnly ? GetFirstVisibleNoInit(nullptr, true) : GetFirstNoInit(); n;
         n = VisibleOnly ? GetNextVisibleNoInit(n, true) : GetNextNoInit(n)) {
        if (n->States.contains(vsSelected))
            removals.push_back(n);
        else
            InternalCacheNode(n);
    }
    bool removed = false;
    if (!RemoveListedFromSelection(removals, freed, removed))
        return;
    const QPointer<TBaseLazyTree> alive(this);
    bool added = false;
    if (FTempNodeCount > 0)
        added = InsertIntoSelection(FTempNodeCache, int(FTempNodeCount), false);
    if (!alive)
        return;
    ClearTempCache();
    Invalidate();
    if (added)
        Change(nullptr);
    else if (removed)
        Change(nullptr);
    if (FSelectionCount == 0)
        FNextNodeToSelect = nullptr;
}

int TBaseLazyTree::CompareNodeOrder(PLazyNode Node1, PLazyNode Node2, bool ConsiderChildrenAbove) const
{
    LtAssert(Node1 && Node2, "Nodes must never be nil.");
    if (Node1 == Node2)
        return 0;
    const bool above = ConsiderChildrenAbove && FOptions->PaintOptions().contains(toChildrenAbove);
    if (HasAsParent(Node1, Node2))
        return above ? -1 : 1;
    if (HasAsParent(Node2, Node1))
        return above ? 1 : -1;
    uint32_t level1 = GetNodeLevel(Node1);
    uint32_t level2 = GetNodeLevel(Node2);
    while (level1 > level2) {
        Node1 = Node1->Parent;
        --level1;
    }
    while (level2 > level1) {
        Node2 = Node2->Parent;
        --level2;
    }
    while (Node1->Parent != Node2->Parent) {
        Node1 = Node1->Parent;
        Node2 = Node2->Parent;
    }
    // Only the sign tells; indexes far apart must not overflow it.
    return Node1->Index < Node2->Index ? -1 : Node1->Index > Node2->Index ? 1 : 0;
}

// --- the selected property ----------------------------------------------------------------------

bool TBaseLazyTree::Selected(PLazyNode Node) const { return Node && Node->States.contains(vsSelected); }

void TBaseLazyTree::SetSelected(PLazyNode Node, bool Value)
{
    if (FSelectionLocked || !Node || Node == FRoot || Value == Node->States.contains(vsSelected))
        return;
    const bool multi = FOptions->SelectionOptions().contains(toMultiSelect);
    // The initialisation, selection and focus handlers may delete the node, or the tree itself:
    // nothing is left to select, focus or repaint then.
    const QPointer<TBaseLazyTree> alive(this);
    const TNodeWatch selecting(this, Node);
    if (Value) {
        if (FSelectionCount == 0)
            FRangeAnchor = Node;
        if (!multi)
            ClearSelection();
        if (!alive || !selecting.Node)
            return;
        AddToSelection(Node);
        if (!alive || !selecting.Node)
            return;
        if (!multi)
            SetFocusedNode(Node);
        if (!alive || !selecting.Node)
            return;
        // A selected node has a cell to show its focus in: the main column, or the first
        // column that takes the focus when the main one does not. A focused column that is
        // unset, hidden or refuses the focus (the main column given by default) is no such cell.
        const TColumnIndex main = FHeader->MainColumn();
        if (main > NoColumn && (!FHeader->IsValidColumn(FFocusedColumn) ||
                                !FHeader->Columns().Items(FFocusedColumn)->Options().contains(coVisible) ||
                                !FHeader->AllowFocus(FFocusedColumn))) {
            const TLTColumnOptions options = FHeader->Columns().Items(main)->Options();
            const TColumnIndex column = options.contains(coVisible) && options.contains(coAllowFocus)
                                            ? main
                                            : FHeader->Columns().GetFirstVisibleColumn(true);
            if (column >= 0)
                FFocusedColumn = column;
        }
        if (!FRangeAnchor)
            FRangeAnchor = Node;
    } else {
        RemoveFromSelection(Node);
        if (!alive)
            return;
        if (FSelectionCount == 0)
            ResetRangeAnchor();
        if (!selecting.Node)
            return;
    }
    if (FullyVisible(Node) && !IsEffectivelyFiltered(Node))
        InvalidateNode(Node);
}

void TBaseLazyTree::EnsureNodeFocused()
{
    if (FFocusedNode)
        return;
    PLazyNode n = GetFirstSelected();
    if (!n)
        n = GetFirstVisible(nullptr, true);
    if (n)
        SetFocusedNode(n);
}

void TBaseLazyTree::EnsureNodeSelected()
{
    if (!FOptions->SelectionOptions().contains(toAlwaysSelectNode) || IsEmpty() || FSelectionLocked ||
        FSelectionCount > 0 || FDestroying)
        return;
    PLazyNode n = FNextNodeToSelect;
    // The node picked when the selected one went may not be shown now (hidden, filtered out,
    // inside a closed node): the next shown node takes its place, else the one before it, so
    // that no key or command acts on a selected node nobody can see.
    if (n && !isShown(*this, n)) {
        PLazyNode shown = GetNextVisible(n, true);
        n = shown ? shown : GetPreviousVisible(n, true);
    }
    if (!n && Focused())
        n = GetFirstVisible(nullptr, true);
    if (!n)
        return;
    // The selection and focus handlers may delete the tree itself.
    const QPointer<TBaseLazyTree> alive(this);
    SetSelected(n, true);
    if (!alive)
        return;
    EnsureNodeFocused();
    if (!alive)
        return;
    if (PLazyNode first = GetFirstSelected())
        ScrollIntoView(first, false);
}

// --- focus --------------------------------------------------------------------------------------

bool TBaseLazyTree::DoFocusChanging(PLazyNode OldNode, PLazyNode NewNode, TColumnIndex OldColumn, TColumnIndex NewColumn)
{
    bool allowed = OldColumn == NewColumn || FHeader->AllowFocus(NewColumn);
    if (OnFocusChanging)
        OnFocusChanging(this, OldNode, NewNode, OldColumn, NewColumn, allowed);
    return allowed;
}

void TBaseLazyTree::DoFocusChange(PLazyNode Node, TColumnIndex Column)
{
    // The handler may delete the tree itself: then there is nobody left to announce it.
    const QPointer<TBaseLazyTree> alive(this);
    DoFocusChanged(Node, Column);
    if (!alive)
        return;
    for (QAccessible::Event event : {QAccessible::LocationChanged, QAccessible::NameChanged, QAccessible::ValueChanged,
                                     QAccessible::StateChanged, QAccessible::Selection, QAccessible::Focus})
        NotifyAccessibility(event);
}

void TBaseLazyTree::DoFocusNode(PLazyNode Node, bool Ask)
{
    if (Node == FRoot)
        Node = nullptr;
    // The handlers of the ended edit, of the focus change and of the collapse below may delete
    // the node to focus: the focus then stays where they left it. A watch the tree let go of
    // tells that they deleted the tree itself.
    const TNodeWatch focusing(this, Node);
    // An open edit ends (and keeps its text) before the focus moves; an edit that cannot end
    // keeps the focus where it is.
    if (FStates.contains(tsEditing) && (!DoEndEdit() || !focusing.Tree))
        return;
    if (Node && !focusing.Node)
        return;
    if (Node != FFocusedNode && (!Ask || DoFocusChanging(FFocusedNode, Node, FFocusedColumn, FFocusedColumn))) {
        if (!focusing.Tree || (Node && !focusing.Node))
            return;
        PLazyNode old = FFocusedNode;
        if (old) {
            if (FOptions->AutoOptions().contains(toAutoExpand) && Node && Node->Parent == old->Parent &&
                old->States.contains(vsExpanded)) {
                ToggleNode(old);
                if (!focusing.Node)
                    return;
            } else {
                InvalidateNode(old);
            }
        }
        FFocusedNode = Node;
    }
    if (!focusing.Tree)
        return;
    if (FFocusedNode) {
        if (FHeader->UseColumns() && !FHeader->IsValidColumn(FFocusedColumn))
            FFocusedColumn = FHeader->MainColumn();
        // The expansion handlers may delete the focused node, which takes the focus with it.
        if (FOptions->AutoOptions().contains(toAutoExpand) && !FFocusedNode->States.contains(vsExpanded))
            ToggleNode(FFocusedNode);
        if (!focusing.Tree)
            return;
    }
    if (FFocusedNode) {
        InvalidateNode(FFocusedNode);
        if (FUpdateCount == 0 && !FOptions->AutoOptions().contains(toDisableAutoscrollOnFocus)) {
            const bool center = FOptions->SelectionOptions().contains(toCenterScrollIntoView) &&
                                QApplication::mouseButtons() == Qt::NoButton;
            ScrollIntoView(FFocusedNode, center, !FOptions->SelectionOptions().contains(toFullRowSelect));
        }
    }
    if (FSelectionCount == 0)
        ResetRangeAnchor();
}

void TBaseLazyTree::SetFocusedNode(PLazyNode Value)
{
    PLazyNode was = FFocusedNode;
    // The handlers of the focus move may delete the tree itself.
    const QPointer<TBaseLazyTree> alive(this);
    DoFocusNode(Value, true);
    if (alive && FFocusedNode == Value && was != FFocusedNode)
        DoFocusChange(FFocusedNode, FFocusedColumn);
}

void TBaseLazyTree::SetFocusedColumn(TColumnIndex Value)
{
    // The focus and edit handlers may delete the tree itself.
    const QPointer<TBaseLazyTree> alive(this);
    if (FFocusedColumn == Value || !DoFocusChanging(FFocusedNode, FFocusedNode, FFocusedColumn, Value) || !alive)
        return;
    CancelEditNode();
    if (!alive)
        return;
    InvalidateColumn(FFocusedColumn);
    InvalidateColumn(Value);
    FFocusedColumn = Value;
    if (FFocusedNode && !FOptions->AutoOptions().contains(toDisableAutoscrollOnFocus)) {
        if (ScrollIntoView(FFocusedNode, FOptions->SelectionOptions().contains(toCenterScrollIntoView), true))
            InvalidateNode(FFocusedNode);
    }
    if (FDropTargetNode)
        InvalidateNode(FDropTargetNode);
    DoFocusChange(FFocusedNode, FFocusedColumn);
}

void TBaseLazyTree::SetFocusedNodeAndColumn(PLazyNode Node, TColumnIndex Column)
{
    if (!FHeader->AllowFocus(Column))
        Column = FFocusedColumn;
    const TColumnIndex oldColumn = FFocusedColumn;
    PLazyNode oldNode = FFocusedNode;
    FFocusedColumn = Column;
    // The focus and edit handlers may delete the tree itself.
    const QPointer<TBaseLazyTree> alive(this);
    DoFocusNode(Node, true);
    if (!alive)
        return;
    if (FFocusedNode == Node) {
        CancelEditNode();
        if (alive && (oldNode != FFocusedNode || oldColumn != FFocusedColumn))
            DoFocusChange(FFocusedNode, FFocusedColumn);
    } else {
        FFocusedColumn = oldColumn;
    }
}

} // namespace controls
