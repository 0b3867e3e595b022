// Sorting sibling lists, moving and copying nodes within and between trees.
#include "controls/tree/LazyTree.h"
#include "controls/tree/LazyTreeStream.h"

#include <QBuffer>
#include <QPointer>

#include <unordered_set>

namespace controls {

// --- sorting ------------------------------------------------------------------------------------

int TBaseLazyTree::DoCompare(PLazyNode Node1, PLazyNode Node2, TColumnIndex Column)
{
    int result = 0;
    if (OnCompareNodes)
        OnCompareNodes(this, Node1, Node2, Column, result);
    return result;
}

namespace {

// Sorts Nodes[From, From + Count) stably: the first Count div 2 nodes, then the rest, then the
// two runs are merged, ties keeping the node of the first run first. compare(A, B) > 0 (< 0
// descending) puts B before A.
template <typename Compare>
void mergeSortNodes(std::vector<PLazyNode>& Nodes, std::vector<PLazyNode>& Scratch, size_t From, size_t Count,
                    TSortDirection Direction, const Compare& compare)
{
    if (Count < 2)
        return;
    const size_t half = Count / 2;
    mergeSortNodes(Nodes, Scratch, From, half, Direction, compare);
    mergeSortNodes(Nodes, Scratch, From + half, Count - half, Direction, compare);
    size_t a = From;
    size_t b = From + half;
    const size_t aEnd = b;
    const size_t bEnd = From + Count;
    size_t out = From;
    while (a < aEnd && b < bEnd) {
        const int result = compare(Nodes[a], Nodes[b]);
        const bool takeB = Direction == sdAscending ? result > 0 : result < 0;
        Scratch[out++] = takeB ? Nodes[b++] : Nodes[a++];
    }
    while (a < aEnd)
        Scratch[out++] = Nodes[a++];
    while (b < bEnd)
        Scratch[out++] = Nodes[b++];
    std::copy(Scratch.begin() + ptrdiff_t(From), Scratch.begin() + ptrdiff_t(bEnd), Nodes.begin() + ptrdiff_t(From));
}

} // namespace

void TBaseLazyTree::RelinkSortedChildren(PLazyNode Parent, PLazyNode First)
{
    Parent->FirstChild = First;
    PLazyNode previous = nullptr;
    uint32_t index = 0;
    for (PLazyNode run = First; run; run = run->NextSibling) {
        run->PrevSibling = previous;
        run->Index = index++;
        previous = run;
    }
    Parent->LastChild = previous;
}

void TBaseLazyTree::SortLevel(PLazyNode Node, TColumnIndex Column, TSortDirection Direction, bool DoInit)
{
    if (DoInit) {
        // Children made here are initialised too: they are compared by what they hold. The
        // handlers may delete the node being sorted, or the tree: nothing is left to sort then.
        const TNodeWatch sorted(this, Node);
        if (Node->ChildCount == 0 && !InitChildren(Node))
            return;
        if (Node->ChildCount > 0)
            ValidateChildren(Node, false);
        if (!sorted.Node)
            return;
    }
    if (Node->ChildCount < 2)
        return;
    // The order is worked out in a list of its own while the siblings stay linked as they are:
    // the comparison handlers may delete, add or move nodes, this level's among them, or delete
    // the tree. A node freed is compared no more, and the level is linked anew from the children
    // it holds at the end: the ones sorted, in their order, then the ones added meanwhile.
    // Ties keep the node that came first, so the sort is stable both ways; a cancelled sort
    // compares everything equal and keeps what is left in its order. A comparison that raises is
    // kept for the caller and the sort ends like a cancelled one.
    std::vector<PLazyNode> order;
    order.reserve(Node->ChildCount);
    for (PLazyNode child = Node->FirstChild; child; child = child->NextSibling)
        order.push_back(child);
    std::vector<PLazyNode> scratch(order.size());
    // The log of freed nodes lets go of the tree when the tree is deleted.
    const TNodeWatch sorted(this, Node);
    TFreedNodes freed(this);
    std::unordered_set<PLazyNode> gone;
    size_t told = 0;
    auto takeFreed = [&] {
        for (; told < freed.Nodes.size(); ++told)
            gone.insert(freed.Nodes[told]);
    };
    std::exception_ptr failure;
    auto compare = [&](PLazyNode a, PLazyNode b) {
        if (failure || !freed.Tree || !sorted.Node || OperationCanceled())
            return 0;
        takeFreed();
        if (!gone.empty() && (gone.count(a) || gone.count(b)))
            return 0;
        try {
            return DoCompare(a, b, Column);
        } catch (...) {
            failure = std::current_exception();
            return 0;
        }
    };
    StartOperation(okSortNode);
    mergeSortNodes(order, scratch, 0, order.size(), Direction, compare);
    if (!freed.Tree)
        return;
    if (sorted.Node) {
        // A freed node's address may hold a node made since: a node sorted is kept when it was
        // never freed and is still a child here.
        takeFreed();
        std::erase_if(order, [&](PLazyNode n) { return (!gone.empty() && gone.count(n)) || n->Parent != Node; });
        if (order.size() != Node->ChildCount) {
            const std::unordered_set<PLazyNode> placed(order.begin(), order.end());
            for (PLazyNode child = Node->FirstChild; child; child = child->NextSibling)
                if (!placed.count(child))
                    order.push_back(child);
        }
        for (size_t i = 0; i + 1 < order.size(); ++i)
            order[i]->NextSibling = order[i + 1];
        if (!order.empty()) {
            order.back()->NextSibling = nullptr;
            RelinkSortedChildren(Node, order.front());
        }
    }
    // The order has changed whatever the end of the operation's handler does: a handler that
    // raises leaves the cache to be built again too. The handlers may delete the tree.
    const TNodeWatch ended(this, nullptr);
    try {
        EndOperation(okSortNode);
    } catch (...) {
        if (ended.Tree)
            (void)InvalidateCache();
        throw;
    }
    if (ended.Tree)
        (void)InvalidateCache();
    if (failure)
        std::rethrow_exception(failure);
}

bool TBaseLazyTree::EndEditBeforeSort()
{
    // A tree its state or edit handlers deleted is not sorted.
    const TNodeWatch alive(this, nullptr);
    if (FStates.contains(tsEditPending)) {
        StopTimer(2);
        if (!DoStateChange({}, {tsEditPending}))
            return false;
    }
    const bool ended = !FStates.contains(tsEditing) || DoEndEdit();
    return ended && alive.Tree;
}

void TBaseLazyTree::Sort(PLazyNode Node, TColumnIndex Column, TSortDirection Direction, bool DoInit)
{
    if (!InterruptValidation() || !EndEditBeforeSort())
        return;
    if (!Node)
        Node = FRoot;
    if (!Node->States.contains(vsHasChildren))
        return;
    // The initialisation handlers may delete the tree itself.
    const QPointer<TBaseLazyTree> alive(this);
    SortLevel(Node, Column, Direction, DoInit);
    if (!alive)
        return;
    if (FUpdateCount == 0 && ValidateCache())
        Invalidate();
}

bool TBaseLazyTree::CanCompareNodes() const { return bool(OnCompareNodes); }

bool TBaseLazyTree::AutoSortWanted() const
{
    return FOptions->AutoOptions().contains(toAutoSort) && FHeader->SortColumn() >= NoColumn && CanCompareNodes();
}

void TBaseLazyTree::AutoSort(PLazyNode Node, bool DoInit)
{
    if (FUpdateCount == 0 && AutoSortWanted())
        Sort(Node, FHeader->SortColumn(), FHeader->SortDirection(), DoInit);
}

void TBaseLazyTree::SortTree(TColumnIndex Column, TSortDirection Direction, bool DoInit)
{
    if (FRoot->TotalCount <= 2)
        return;
    // The edited node may move: the edit ends first, keeping its text, and an edit that cannot
    // end keeps the tree unsorted.
    if (Column >= NoColumn && !EndEditBeforeSort())
        return;
    // The count is raised by hand, not through BeginUpdate: the end of an update bracket sorts
    // the tree, and its own bracket must not sort again.
    ++FUpdateCount;
    // The state and operation handlers may delete the tree: nothing of it is touched then.
    const TNodeWatch sorting(this, nullptr);
    auto lower = [this, &sorting] {
        if (sorting.Tree && FUpdateCount > 0)
            --FUpdateCount;
    };
    try {
        if (Column >= NoColumn) {
            if (!InterruptValidation())
                return;
            StartOperation(okSortTree);
            if (!sorting.Tree)
                return;
            try {
                const bool autoSort = FOptions->AutoOptions().contains(toAutoSort);
                // Level by level without recursion: a deep tree costs no stack.
                std::vector<PLazyNode> pending{FRoot};
                // The initialisation handlers may delete nodes, the level being sorted, nodes
                // waiting to be sorted or the tree itself: the ones freed are dropped, and
                // nothing of a deleted tree is touched.
                const QPointer<TBaseLazyTree> alive(this);
                TFreedNodes freed(this);
                const auto freedSince = [&](size_t mark) {
                    return [&freed, mark](PLazyNode n) {
                        return std::find(freed.Nodes.begin() + ptrdiff_t(mark), freed.Nodes.end(), n) != freed.Nodes.end();
                    };
                };
                while (!pending.empty() && !OperationCanceled()) {
                    PLazyNode node = pending.back();
                    pending.pop_back();
                    // A level is initialised before it is compared, so nodes whose content
                    // comes from OnInitNode are sorted by that content.
                    const size_t sorting = freed.Nodes.size();
                    SortLevel(node, Column, Direction, DoInit);
                    if (!alive)
                        return;
                    if (freed.Nodes.size() != sorting) {
                        std::erase_if(pending, freedSince(sorting));
                        if (freedSince(sorting)(node))
                            continue;
                    }
                    std::vector<PLazyNode> children;
                    for (PLazyNode child = node->LastChild; child; child = child->PrevSibling)
                        children.push_back(child);
                    const size_t listed = freed.Nodes.size();
                    for (PLazyNode child : children) {
                        if (freed.Nodes.size() != listed && freedSince(listed)(child))
                            continue;
                        if (DoInit && !child->States.contains(vsInitialized) && !InitNode(child)) {
                            if (!alive)
                                return;
                            continue;
                        }
                        if (!child->States.contains(vsInitialized))
                            continue;
                        // A child that announces children it has not made yet makes them when
                        // it is sorted with DoInit.
                        if (child->ChildCount == 0 && !(DoInit && child->States.contains(vsHasChildren)))
                            continue;
                        // Collapsed children are put in order when they expand.
                        if (autoSort && !child->States.contains(vsExpanded))
                            continue;
                        pending.push_back(child);
                    }
                    if (freed.Nodes.size() != listed)
                        std::erase_if(pending, freedSince(listed));
                }
            } catch (...) {
                if (sorting.Tree)
                    EndOperation(okSortTree);
                throw;
            }
            EndOperation(okSortTree);
            if (!sorting.Tree)
                return;
        }
        if (!InvalidateCache())
            return;
    } catch (...) {
        lower();
        throw;
    }
    lower();
    if (FUpdateCount == 0 && ValidateCache())
        Invalidate();
}

void SortNodeArrayByAddress(TNodeArray& Nodes, int L, int R)
{
    // Quicksort on the unsigned pointer values: pivot in the middle, scans from both ends,
    // recursion into the left part and a loop on the right.
    auto key = [](PLazyNode n) { return reinterpret_cast<uintptr_t>(n); };
    while (L < R) {
        int i = L;
        int j = R;
        const uintptr_t pivot = key(Nodes[size_t((L + R) / 2)]);
        while (i <= j) {
            while (key(Nodes[size_t(i)]) < pivot)
                ++i;
            while (key(Nodes[size_t(j)]) > pivot)
                --j;
            if (i <= j) {
                std::swap(Nodes[size_t(i)], Nodes[size_t(j)]);
                ++i;
                --j;
            }
        }
        if (L < j)
            SortNodeArrayByAddress(Nodes, L, j);
        L = i;
    }
}

// --- moving and copying -------------------------------------------------------------------------

PLazyNode TBaseLazyTree::InsertRecords(const QByteArray& Records, TBaseLazyTree* Tree, PLazyNode Target,
                                       TLTNodeAttachMode Mode, bool Copying, uint32_t* Read)
{
    uint32_t read = 0;
    if (Read)
        *Read = 0;
    TLazyTreeStreamReader reader(Records);
    // The last node made that is still there.
    TNodeWatch last(Tree, nullptr);
    // The copying, copied and moved handlers are this tree's: they may delete it, which ends
    // the reading there (the records not read are not inserted).
    const TNodeWatch self(this, nullptr);
    if (!Tree->BeginUpdateAlive())
        return nullptr;
    // A handler may write or read other records meanwhile: they get a device of their own, and
    // the one of a save or load that runs the move or copy is back afterwards.
    std::shared_ptr<QBuffer> outer = std::move(Tree->FNodeChunkBuffer);
    try {
        Tree->FNodeChunkBuffer = std::make_shared<QBuffer>();
        // The handlers may delete the node made, the one the next goes after, or the target: the
        // next record goes after the last node made that is left, else to the target by the
        // mode, and no record is read once the target went too. A copy stops once the target
        // went: its handler is asked about each node with the target, and the source keeps
        // the nodes not copied.
        const TNodeWatch target(Tree, Target);
        TNodeWatch anchor(Tree, Target);
        TNodeWatch made(Tree, nullptr);
        TLTNodeAttachMode mode = Mode;
        while (reader.Remaining() > 0 && self.Tree) {
            if (Copying && !target.Node)
                break;
            if (!anchor.Node) {
                if (!target.Node)
                    break;
                anchor.Node = Target;
                mode = Mode;
            }
            PLazyNode node = Tree->MakeNewNode();
            if (!Tree->InternalConnectNode(node, anchor.Node, Tree, mode)) {
                FreeNodeBlock(node);
                break;
            }
            made.Node = node;
            ++read;
            if (Read)
                *Read = read;
            Tree->InternalAddFromStream(reader, TreeStreamVersion, node);
            if (Copying && !target.Node) {
                // The load handler deleted the target: the copy its handler was not asked about
                // is not kept.
                if (made.Node)
                    Tree->DeleteNode(node);
                break;
            }
            // A copy the source's handler can no longer be asked about is not kept either.
            if (Copying && made.Node &&
                (!self.Tree || !DoNodeCopying(node, Target == Tree->FRoot ? nullptr : Target))) {
                if (made.Node)
                    Tree->DeleteNode(node);
                if (!self.Tree)
                    break;
                continue;
            }
            if (!self.Tree)
                break;
            if (!made.Node)
                continue;
            if (Copying)
                DoNodeCopied(node);
            else
                DoNodeMoved(node);
            if (made.Node) {
                last.Node = node;
                // The next record follows this one, so a group keeps its order whatever the mode.
                anchor.Node = node;
                mode = amInsertAfter;
            }
            if (!self.Tree)
                break;
        }
        // A tree a handler deleted is not given the device of an outer load back.
        if (!last.Tree)
            return nullptr;
        Tree->FNodeChunkBuffer = std::move(outer);
        // A load handler may have changed heights or visibility in a subtree not counted yet,
        // which the counts of each record read already took in once.
        Tree->RecountAllTotals();
    } catch (...) {
        if (!last.Tree)
            throw;
        Tree->FNodeChunkBuffer = std::move(outer);
        Tree->RecountAllTotals();
        Tree->EndUpdate();
        throw;
    }
    Tree->EndUpdate();
    return last.Node;
}

TBaseLazyTree* TBaseLazyTree::ResolveTarget(PLazyNode& Target, TLTNodeAttachMode& Mode)
{
    // No target is this tree's top level, first; a tree's root takes children, not siblings.
    TBaseLazyTree* tree = this;
    if (!Target) {
        Target = FRoot;
        Mode = amAddChildFirst;
    } else {
        tree = OwnerTreeOfNode(Target);
    }
    if (Target == tree->FRoot) {
        if (Mode == amInsertBefore)
            Mode = amAddChildFirst;
        else if (Mode == amInsertAfter)
            Mode = amAddChildLast;
    }
    return tree;
}

void TBaseLazyTree::MoveTo(PLazyNode Source, PLazyNode Target, TLTNodeAttachMode Mode, bool ChildrenOnly)
{
    LtAssert(!Source || Source == FRoot || OwnerTreeOfNode(Source) == this, "The source tree must contain the source node.");
    const bool meaningful = Target != Source || (ChildrenOnly && (Mode == amInsertBefore || Mode == amInsertAfter));
    if (!meaningful || Mode == amNoWhere || !Source || Source == FRoot || FOptions->MiscOptions().contains(toReadOnly))
        return;
    TBaseLazyTree* targetTree = ResolveTarget(Target, Mode);
    // The handlers that initialise the target, and the one asked, may delete the node to move or
    // the target: nothing is moved then.
    const TNodeWatch source(this, Source);
    const TNodeWatch target(targetTree, Target);
    if (Target != targetTree->FRoot && !Target->States.contains(vsInitialized))
        targetTree->InitNode(Target);
    if (target.Node && Target->States.contains(vsHasChildren) && Target->ChildCount == 0)
        targetTree->InitChildren(Target);
    if (!source.Node || !target.Node)
        return;

    bool moved = false;
    PLazyNode askedTarget = Target == targetTree->FRoot ? nullptr : Target;
    const bool allowed = DoNodeMoving(Source, askedTarget) && source.Node && target.Node;
    if (targetTree == this) {
        if (allowed) {
            if (Target != Source && HasAsParent(Target, Source))
                throw ELazyTreeError(QStringLiteral("Target node cannot be a child node of the node to be moved."), 2001);
            if (!InterruptValidation())
                return;
            // The state handler may delete the tree between the two steps of a move.
            auto moveOne = [&](PLazyNode node, bool reindex) {
                FNodesLeaving.push_back(node);
                const bool moved = InternalDisconnectNode(node, true, reindex) && InternalConnectNode(node, Target, this, Mode);
                if (!moved)
                    return;
                std::erase(FNodesLeaving, node);
                DoNodeMoved(node);
            };
            if (!ChildrenOnly) {
                moveOne(Source, true);
            } else {
                // The children keep their order: modes that put each one right at the target
                // take them last to first.
                const bool backwards = Mode == amAddChildFirst || Mode == amInsertAfter;
                std::vector<PLazyNode> children;
                for (PLazyNode c = Source->FirstChild; c; c = c->NextSibling)
                    if (c != Target)
                        children.push_back(c);
                if (backwards)
                    std::reverse(children.begin(), children.end());
                // The handlers told of a node moved may delete children still to move, or the
                // target: those are passed over, and none is moved once the target went.
                TFreedNodes freed(this);
                for (PLazyNode c : children) {
                    if (!target.Node || !freed.Tree)
                        break;
                    if (std::find(freed.Nodes.begin(), freed.Nodes.end(), c) == freed.Nodes.end())
                        moveOne(c, true);
                }
            }
            // A handler told of a node moved may delete the tree.
            if (!source.Tree)
                return;
            moved = true;
            EndEditOfHiddenNode();
        }
    } else if (allowed) {
        // The save handlers, and the handlers told of the nodes moved, may delete the source:
        // it is not deleted again then.
        // A save or initialisation handler may delete the target meanwhile: nothing is moved then.
        // A load handler that deletes it ends the move, and the nodes whose records were not
        // read stay where they are.
        QByteArray records;
        std::vector<PLazyNode> written;
        TFreedNodes freed(this);
        WriteRecords(records, Source, ChildrenOnly, &written);
        if (!source.Tree)
            return;
        uint32_t read = 0;
        if (target.Node)
            InsertRecords(records, targetTree, Target, Mode, false, &read);
        if (!source.Tree || !BeginUpdateAlive())
            return;
        try {
            if (read == written.size() && source.Node && ChildrenOnly) {
                DeleteChildren(Source, false);
            } else if (read == written.size() && source.Node) {
                DeleteNode(Source);
            } else {
                const TNodeWatch alive(this, nullptr);
                for (uint32_t i = 0; i < read && alive.Tree; ++i)
                    if (std::find(freed.Nodes.begin(), freed.Nodes.end(), written[i]) == freed.Nodes.end())
                        DeleteNode(written[i]);
                if (!alive.Tree)
                    return;
            }
        } catch (...) {
            if (source.Tree)
                EndUpdate();
            throw;
        }
        if (!source.Tree)
            return;
        EndUpdate();
        moved = read > 0 || read == written.size();
    }
    if (!source.Tree || !InvalidateCache())
        return;
    if (FUpdateCount == 0 && moved) {
        if (!ValidateCache())
            return;
        UpdateScrollBars(true);
        Invalidate();
        if (targetTree != this && target.Tree)
            targetTree->Invalidate();
    }
    StructureChange(moved && targetTree != this ? nullptr : source.Node, crNodeMoved);
}

void TBaseLazyTree::MoveTo(PLazyNode Node, TBaseLazyTree* Tree, TLTNodeAttachMode Mode, bool ChildrenOnly)
{
    if (Tree)
        MoveTo(Node, Tree->FRoot, Mode, ChildrenOnly);
}

PLazyNode TBaseLazyTree::CopyTo(PLazyNode Source, PLazyNode Target, TLTNodeAttachMode Mode, bool ChildrenOnly)
{
    LtAssert(!Source || Source == FRoot || OwnerTreeOfNode(Source) == this, "The source tree must contain the source node.");
    if (Mode == amNoWhere || !Source || Source == FRoot)
        return nullptr;
    TBaseLazyTree* targetTree = ResolveTarget(Target, Mode);
    if (targetTree->FOptions->MiscOptions().contains(toReadOnly))
        return nullptr;
    // The save handlers may delete the source: the change is told of without it then.
    const TNodeWatch source(this, Source);
    // A save or initialisation handler may delete the target, or its tree, while the records are
    // written, and a load or copy handler may delete them while they are read: nothing is copied
    // into a target gone, and a tree gone is not touched.
    const TNodeWatch target(targetTree, Target);
    QByteArray records;
    WriteRecords(records, Source, ChildrenOnly);
    // A save handler that deleted this tree leaves nobody to ask about the copies.
    if (!source.Tree || !target.Node)
        return nullptr;
    // The state and structure handlers may delete the last node made, or the target's tree,
    // before it is given back.
    PLazyNode made = InsertRecords(records, targetTree, Target, Mode, true);
    if (!target.Tree)
        return nullptr;
    const TNodeWatch last(targetTree, made);
    if (!targetTree->InvalidateCache())
        return nullptr;
    if (targetTree->FUpdateCount == 0) {
        if (!targetTree->ValidateCache())
            return nullptr;
        targetTree->UpdateScrollBars(true);
        targetTree->Invalidate();
    }
    targetTree->StructureChange(source.Node, crNodeCopied);
    if (!ChildrenOnly)
        return last.Node;
    return !target.Node || target.Node == targetTree->FRoot ? nullptr : target.Node;
}

PLazyNode TBaseLazyTree::CopyTo(PLazyNode Source, TBaseLazyTree* Tree, TLTNodeAttachMode Mode, bool ChildrenOnly)
{
    return Tree ? CopyTo(Source, Tree->FRoot, Mode, ChildrenOnly) : nullptr;
}

} // namespace controls
