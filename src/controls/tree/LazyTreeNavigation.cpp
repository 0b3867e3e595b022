// Walking the nodes: first/next/previous/last in document order or with children above their
// parent, visible, checked, selected, leaf, level and initialised walks, enumerations,
// IterateSubtree, and the positions of rows computed from the running totals.
#include "controls/tree/LazyTree.h"

namespace controls {

namespace {
constexpr const char* kNotRoot = "Node must not be the hidden root node.";
} // namespace

bool TBaseLazyTree::ChildrenAboveOrder(bool ConsiderChildrenAbove) const
{
    return ConsiderChildrenAbove && FOptions->PaintOptions().contains(toChildrenAbove);
}

// --- plain walks ------------------------------------------------------------------------------

PLazyNode TBaseLazyTree::DeepestFirstDescendant(PLazyNode Node, bool DoInit)
{
    // Follows FirstChild links down from Node and returns the first node that has no child. With
    // DoInit, each node on the way is initialised and its announced children are created before
    // its link is read. The result is nullptr as soon as InitNode or InitChildren answers false.
    for (;;) {
        if (DoInit) {
            if (!Node->States.contains(vsInitialized) && !InitNode(Node))
                return nullptr;
            // vsHasChildren with a ChildCount of 0 means children were announced but not yet
            // created. This test recurs through the file wherever children must exist before
            // FirstChild or LastChild is read.
            if (Node->States.contains(vsHasChildren) && Node->ChildCount == 0 && !InitChildren(Node))
                return nullptr;
        }
        if (!Node->FirstChild)
            return Node;
        Node = Node->FirstChild;
    }
}

// The mirror of DeepestFirstDescendant, following LastChild links. FRoot is never passed to
// InitNode, so the walk may start at the hidden root; GetLast does this for the whole tree.
PLazyNode TBaseLazyTree::DeepestLastDescendant(PLazyNode Node, bool DoInit)
{
    for (;;) {
        if (DoInit) {
            if (Node != FRoot && !Node->States.contains(vsInitialized) && !InitNode(Node))
                return nullptr;
            if (Node->States.contains(vsHasChildren) && Node->ChildCount == 0 && !InitChildren(Node))
                return nullptr;
        }
        if (!Node->LastChild)
            return Node;
        Node = Node->LastChild;
    }
}

// Steps in document order: the first child, otherwise the next sibling of the node or of its
// nearest ancestor that has one. With A holding A1 and A2, followed by B, the step from A2 climbs
// to A and returns B. Reaching FRoot means the node was the last one, and the result is nullptr.
PLazyNode TBaseLazyTree::NextInDocumentOrder(PLazyNode Node, bool DoInit)
{
    if (DoInit) {
        if (!Node->States.contains(vsInitialized) && !InitNode(Node))
            return nullptr;
        if (Node->States.contains(vsHasChildren) && Node->ChildCount == 0 && !InitChildren(Node))
            return nullptr;
    }
    if (Node->FirstChild)
        return Node->FirstChild;
    while (Node != FRoot) {
        if (Node->NextSibling)
            return Node->NextSibling;
        Node = Node->Parent;
    }
    return nullptr;
}

// Gives only the previous sibling itself, or the parent when there is no previous sibling. A
// top-level node with no previous sibling gets nullptr.
PLazyNode TBaseLazyTree::PreviousInDocumentOrder(PLazyNode Node, bool /*DoInit*/)
{
    if (Node->PrevSibling)
        return Node->PrevSibling;
    return Node->Parent == FRoot ? nullptr : Node->Parent;
}

// Steps in the order where children come before their parent. For A holding A1 and A2, followed by
// B, the order is A1, A2, A, then B's deepest first descendant. From A2 there is no next sibling,
// so the step gives A. From A it gives DeepestFirstDescendant(B).
PLazyNode TBaseLazyTree::NextChildrenAbove(PLazyNode Node, bool DoInit)
{
    if (Node->NextSibling)
        return DeepestFirstDescendant(Node->NextSibling, DoInit);
    return Node->Parent == FRoot ? nullptr : Node->Parent;
}

// The reverse of the children-above order: a node's last child comes before it, otherwise the
// previous sibling of the node or of its nearest ancestor. With A holding A1 and A2, followed by
// B: from B the step gives A, from A it gives A2, and from A1 it climbs past A to FRoot and gives
// nullptr.
PLazyNode TBaseLazyTree::PreviousChildrenAbove(PLazyNode Node, bool DoInit)
{
    if (DoInit && Node->States.contains(vsHasChildren) && Node->ChildCount == 0 && !InitChildren(Node))
        return nullptr;
    if (Node->LastChild)
        return Node->LastChild;
    for (; Node != FRoot; Node = Node->Parent)
        if (Node->PrevSibling)
            return Node->PrevSibling;
    return nullptr;
}

// The first top-level node, or in children-above order its deepest first descendant with children
// created on the way. The lookup is handed to FindInitialised, which takes it again when handlers
// change the tree.
PLazyNode TBaseLazyTree::GetFirst(bool ConsiderChildrenAbove)
{
    return FindInitialised([&]() -> PLazyNode {
        PLazyNode result = FRoot->FirstChild;
        if (result && ChildrenAboveOrder(ConsiderChildrenAbove))
            result = DeepestFirstDescendant(result, true);
        return result;
    });
}

// Reads the links as they stand; no handler runs, and uncreated children are not seen.
PLazyNode TBaseLazyTree::GetFirstNoInit(bool ConsiderChildrenAbove)
{
    PLazyNode result = FRoot->FirstChild;
    if (result && ChildrenAboveOrder(ConsiderChildrenAbove))
        result = DeepestFirstDescendant(result, false);
    return result;
}

PLazyNode TBaseLazyTree::GetNext(PLazyNode Node, bool ConsiderChildrenAbove)
{
    if (!Node)
        return nullptr;
    LtAssert(Node != FRoot, kNotRoot);
    // A step over initialised nodes whose children are made runs no handler: it is taken
    // directly, the walks over large trees go at the pace of the plain step.
    const bool above = ChildrenAboveOrder(ConsiderChildrenAbove);
    // Fast path. Document order is in use, and Node is initialised with its children either
    // created or never announced, so the plain step needs no handler for Node itself.
    if (!above && Node->States.contains(vsInitialized) &&
        !(Node->States.contains(vsHasChildren) && Node->ChildCount == 0)) {
        PLazyNode result = NextInDocumentOrder(Node, false);
        // A missing result or an already initialised one is the answer as it stands.
        if (!result || result->States.contains(vsInitialized))
            return result;
        // Only the node found is initialised: when its handler keeps it, it is the answer.
        const TNodeWatch from(this, Node);
        if (InitNode(result))
            return result;
        // A handler that dropped the found node but kept Node falls through to the general path,
        // which takes the step again.
        if (!from.Node)
            return nullptr;
    }
    // General path: from.Node turns empty if Node is deleted, and every retry of the lookup then
    // gives nullptr.
    const TNodeWatch from(this, Node);
    return FindInitialised([&]() -> PLazyNode {
        if (!from.Node)
            return nullptr;
        return above ? NextChildrenAbove(Node, true) : NextInDocumentOrder(Node, true);
    });
}

PLazyNode TBaseLazyTree::GetNextNoInit(PLazyNode Node, bool ConsiderChildrenAbove)
{
    if (!Node)
        return nullptr;
    LtAssert(Node != FRoot, kNotRoot);
    return ChildrenAboveOrder(ConsiderChildrenAbove) ? NextChildrenAbove(Node, false) : NextInDocumentOrder(Node, false);
}

// Node nullptr stands for the whole tree through FRoot. In children-above order a parent comes
// after its children, so the last node of the subtree is simply Node's last child. In document
// order it is the deepest last descendant. When that is Node itself, Node has no children and the
// result is nullptr, so Node never answers for its own subtree.
PLazyNode TBaseLazyTree::GetLast(PLazyNode Node, bool ConsiderChildrenAbove)
{
    if (!Node)
        Node = FRoot;
    const TNodeWatch from(this, Node);
    return FindInitialised([&]() -> PLazyNode {
        if (!from.Node)
            return nullptr;
        if (ChildrenAboveOrder(ConsiderChildrenAbove)) {
            if (Node->States.contains(vsHasChildren) && Node->ChildCount == 0 && !InitChildren(Node))
                return nullptr;
            return Node->LastChild;
        }
        PLazyNode result = DeepestLastDescendant(Node, true);
        return result == Node ? nullptr : result;
    });
}

// Same choice as GetLast, reading only the links already there.
PLazyNode TBaseLazyTree::GetLastNoInit(PLazyNode Node, bool ConsiderChildrenAbove)
{
    if (!Node)
        Node = FRoot;
    if (ChildrenAboveOrder(ConsiderChildrenAbove))
        return Node->LastChild;
    PLazyNode result = DeepestLastDescendant(Node, false);
    return result == Node ? nullptr : result;
}

// Document order backwards: the previous sibling's deepest last descendant, with children created
// on the way, otherwise the parent. A top-level first node has no predecessor.
PLazyNode TBaseLazyTree::GetPrevious(PLazyNode Node, bool ConsiderChildrenAbove)
{
    if (!Node)
        return nullptr;
    LtAssert(Node != FRoot, kNotRoot);
    const TNodeWatch from(this, Node);
    return FindInitialised([&]() -> PLazyNode {
        if (!from.Node)
            return nullptr;
        if (ChildrenAboveOrder(ConsiderChildrenAbove))
            return PreviousChildrenAbove(Node, true);
        if (Node->PrevSibling)
            return DeepestLastDescendant(Node->PrevSibling, true);
        return Node->Parent == FRoot ? nullptr : Node->Parent;
    });
}

// Same steps as GetPrevious without any handler. The last descendant of the previous sibling is
// taken only through children already created.
PLazyNode TBaseLazyTree::GetPreviousNoInit(PLazyNode Node, bool ConsiderChildrenAbove)
{
    if (!Node)
        return nullptr;
    LtAssert(Node != FRoot, kNotRoot);
    if (ChildrenAboveOrder(ConsiderChildrenAbove))
        return PreviousChildrenAbove(Node, false);
    if (Node->PrevSibling)
        return DeepestLastDescendant(Node->PrevSibling, false);
    return Node->Parent == FRoot ? nullptr : Node->Parent;
}

// --- children and siblings ----------------------------------------------------------------------

PLazyNode TBaseLazyTree::GetFirstChild(PLazyNode Node)
{
    // Node nullptr means the top level. Node, unless it is FRoot, is initialised, and its
    // announced children are created before FirstChild is read. Either handler answering false
    // gives nullptr.
    if (!Node)
        Node = FRoot;
    const TNodeWatch parent(this, Node);
    return FindInitialised([&]() -> PLazyNode {
        if (!parent.Node || (Node != FRoot && !Node->States.contains(vsInitialized) && !InitNode(Node)))
            return nullptr;
        if (Node->States.contains(vsHasChildren) && Node->ChildCount == 0 && !InitChildren(Node))
            return nullptr;
        return Node->FirstChild;
    });
}

// No handler runs. A node without vsHasChildren answers nullptr even if a FirstChild link is set.
PLazyNode TBaseLazyTree::GetFirstChildNoInit(PLazyNode Node)
{
    if (!Node)
        Node = FRoot;
    return Node->States.contains(vsHasChildren) ? Node->FirstChild : nullptr;
}

// Mirror of GetFirstChild, returning LastChild after the same initialisation.
PLazyNode TBaseLazyTree::GetLastChild(PLazyNode Node)
{
    if (!Node)
        Node = FRoot;
    const TNodeWatch parent(this, Node);
    return FindInitialised([&]() -> PLazyNode {
        if (!parent.Node || (Node != FRoot && !Node->States.contains(vsInitialized) && !InitNode(Node)))
            return nullptr;
        if (Node->States.contains(vsHasChildren) && Node->ChildCount == 0 && !InitChildren(Node))
            return nullptr;
        return Node->LastChild;
    });
}

// Mirror of GetFirstChildNoInit.
PLazyNode TBaseLazyTree::GetLastChildNoInit(PLazyNode Node)
{
    if (!Node)
        Node = FRoot;
    return Node->States.contains(vsHasChildren) ? Node->LastChild : nullptr;
}

// Only the sibling link is read. The watch makes a retried lookup give nullptr once Node is gone.
PLazyNode TBaseLazyTree::GetNextSibling(PLazyNode Node)
{
    if (!Node)
        return nullptr;
    const TNodeWatch from(this, Node);
    return FindInitialised([&]() { return from.Node ? Node->NextSibling : nullptr; });
}

PLazyNode TBaseLazyTree::GetNextSiblingNoInit(PLazyNode Node) { return Node ? Node->NextSibling : nullptr; }

PLazyNode TBaseLazyTree::GetPreviousSibling(PLazyNode Node)
{
    if (!Node)
        return nullptr;
    const TNodeWatch from(this, Node);
    return FindInitialised([&]() { return from.Node ? Node->PrevSibling : nullptr; });
}

PLazyNode TBaseLazyTree::GetPreviousSiblingNoInit(PLazyNode Node) { return Node ? Node->PrevSibling : nullptr; }

namespace {
// A sibling qualifies when it has vsVisible and, unless filtered nodes are included,
// IsEffectivelyFiltered is false for it.
bool qualifiesVisibleSibling(const TBaseLazyTree* tree, PLazyNode n, bool includeFiltered)
{
    return n->States.contains(vsVisible) && (includeFiltered || !tree->IsEffectivelyFiltered(n));
}
} // namespace

// Passes over siblings that fail the test. The siblings are not initialised, so vsVisible is read
// as it stands.
PLazyNode TBaseLazyTree::GetNextVisibleSiblingNoInit(PLazyNode Node, bool IncludeFiltered)
{
    LtAssert(Node && Node != FRoot, "Invalid parameter.");
    PLazyNode result = Node->NextSibling;
    while (result && !qualifiesVisibleSibling(this, result, IncludeFiltered))
        result = result->NextSibling;
    return result;
}

PLazyNode TBaseLazyTree::GetNextVisibleSibling(PLazyNode Node, bool IncludeFiltered)
{
    LtAssert(Node && Node != FRoot, "Invalid parameter.");
    // A sibling deleted by its initialisation handler: the search starts again from Node, unless
    // the handlers put new nodes in the place of those they delete.
    const TNodeWatch from(this, Node);
    // Snapshot for HandlersReplaceNodes. A rise in FReplacedNodeCount during the loop stops the
    // restarts below.
    const uint64_t replacedAtStart = FReplacedNodeCount;
    PLazyNode result = Node;
    for (;;) {
        result = result->NextSibling;
        if (!result)
            return nullptr;
        // InitNode answering false means this sibling was removed, so the sibling chain read so
        // far can no longer be trusted.
        if (!result->States.contains(vsInitialized) && !InitNode(result)) {
            if (!from.Node || HandlersReplaceNodes(replacedAtStart))
                return nullptr;
            // Restarting means the next pass reads Node->NextSibling afresh, after the deletion.
            result = Node;
            continue;
        }
        // Only an initialised sibling is tested, so vsVisible reflects what its handler set.
        if (qualifiesVisibleSibling(this, result, IncludeFiltered))
            return result;
    }
}

PLazyNode TBaseLazyTree::GetPreviousVisibleSiblingNoInit(PLazyNode Node, bool IncludeFiltered)
{
    LtAssert(Node && Node != FRoot, "Invalid parameter.");
    // Backward twin of GetNextVisibleSiblingNoInit.
    PLazyNode result = Node->PrevSibling;
    while (result && !qualifiesVisibleSibling(this, result, IncludeFiltered))
        result = result->PrevSibling;
    return result;
}

PLazyNode TBaseLazyTree::GetPreviousVisibleSibling(PLazyNode Node, bool IncludeFiltered)
{
    LtAssert(Node && Node != FRoot, "Invalid parameter.");
    // A sibling deleted by its initialisation handler: the search starts again from Node, unless
    // the handlers put new nodes in the place of those they delete.
    const TNodeWatch from(this, Node);
    const uint64_t replacedAtStart = FReplacedNodeCount;
    PLazyNode result = Node;
    for (;;) {
        result = result->PrevSibling;
        if (!result)
            return nullptr;
        // Same restart rule as GetNextVisibleSibling, scanning through PrevSibling.
        if (!result->States.contains(vsInitialized) && !InitNode(result)) {
            if (!from.Node || HandlersReplaceNodes(replacedAtStart))
                return nullptr;
            result = Node;
            continue;
        }
        if (qualifiesVisibleSibling(this, result, IncludeFiltered))
            return result;
    }
}

// The first child, initialised, if it qualifies; otherwise the next qualifying sibling after it.
PLazyNode TBaseLazyTree::GetFirstVisibleChild(PLazyNode Node, bool IncludeFiltered)
{
    PLazyNode result = GetFirstChild(Node);
    if (result && !qualifiesVisibleSibling(this, result, IncludeFiltered))
        result = GetNextVisibleSibling(result, IncludeFiltered);
    return result;
}

// Same as GetFirstVisibleChild without handlers. The child list is read only when vsHasChildren is
// set.
PLazyNode TBaseLazyTree::GetFirstVisibleChildNoInit(PLazyNode Node, bool IncludeFiltered)
{
    PLazyNode result = GetFirstChildNoInit(Node);
    if (result && !qualifiesVisibleSibling(this, result, IncludeFiltered))
        result = GetNextVisibleSiblingNoInit(result, IncludeFiltered);
    return result;
}

PLazyNode TBaseLazyTree::GetLastVisibleChild(PLazyNode Node, bool IncludeFiltered)
{
    if (!Node)
        Node = FRoot;
    // A non-root node that is not fully visible and expanded shows no children, so there is no
    // last visible child.
    if (Node != FRoot && !(FullyVisible(Node) && Node->States.contains(vsExpanded)))
        return nullptr;
    const TNodeWatch parent(this, Node);
    return FindInitialised([&]() -> PLazyNode {
        if (!parent.Node)
            return nullptr;
        // GetLastChild initialises the last child; when it does not qualify, the search goes
        // backwards through GetPreviousVisibleSibling.
        PLazyNode result = GetLastChild(Node);
        if (result && !qualifiesVisibleSibling(this, result, IncludeFiltered))
            result = GetPreviousVisibleSibling(result, IncludeFiltered);
        return result;
    });
}

PLazyNode TBaseLazyTree::GetLastVisibleChildNoInit(PLazyNode Node, bool IncludeFiltered)
{
    if (!Node)
        Node = FRoot;
    // Same gate as GetLastVisibleChild, then only links already there are read.
    if (Node != FRoot && !(FullyVisible(Node) && Node->States.contains(vsExpanded)))
        return nullptr;
    PLazyNode result = GetLastChildNoInit(Node);
    if (result && !qualifiesVisibleSibling(this, result, IncludeFiltered))
        result = GetPreviousVisibleSiblingNoInit(result, IncludeFiltered);
    return result;
}

// --- visible walks ------------------------------------------------------------------------------
//
// A node is shown in place when it has vsVisible and every ancestor below the root is expanded
// and has vsVisible. The walks pass over nodes shown in place and skip the subtrees of the
// others; effectively filtered nodes are passed (their own row is not shown) but their
// children are.

namespace {

// The topmost node on the path from the top level down to `node` that breaks its visibility:
// an ancestor (or the node) without vsVisible, or a collapsed strict ancestor. nullptr when the
// node is shown in place.
PLazyNode visibilityBreak(PLazyNode root, PLazyNode node)
{
    // Collect the path top-down without allocating: walk up, remembering the topmost break.
    PLazyNode result = nullptr;
    // Walks upward and overwrites result at each break, so the break nearest the root wins. For a
    // path of collapsed A, then B, then the node, the walk gives A. The node's own expanded state
    // never counts, since its row shows even when collapsed.
    for (PLazyNode n = node; n != root; n = n->Parent) {
        if (!n->States.contains(vsVisible))
            result = n;
        else if (n != node && !n->States.contains(vsExpanded))
            result = n;
    }
    return result;
}

} // namespace

// One step to the next node shown in place. Handlers run only when DoInit is true. Nodes without
// vsVisible are passed with their subtrees, and filtered nodes are passed but their children are
// still visited.
PLazyNode TBaseLazyTree::NextVisibleImpl(PLazyNode Node, bool ConsiderChildrenAbove, bool DoInit)
{
    const bool above = ChildrenAboveOrder(ConsiderChildrenAbove);
    // The next node shown in place after `n`, `n` and its subtree being passed (or, with
    // descend, its children still to come in document order).
    auto stepDocument = [&](PLazyNode n, bool descend) -> PLazyNode {
        if (descend && n->States.contains(vsExpanded)) {
            if (DoInit && n->States.contains(vsHasChildren) && n->ChildCount == 0 && !InitChildren(n))
                return nullptr;
            if (n->FirstChild)
                return n->FirstChild;
        }
        while (n != FRoot) {
            if (n->NextSibling)
                return n->NextSibling;
            n = n->Parent;
        }
        return nullptr;
    };
    // In children-above order the first row of a subtree is found by going down through expanded
    // nodes to each first child with vsVisible, stopping at a collapsed node or at one without
    // such a child.
    auto descendFirst = [&](PLazyNode n) -> PLazyNode {
        for (;;) {
            if (!n->States.contains(vsExpanded))
                return n;
            if (DoInit && n->States.contains(vsHasChildren) && n->ChildCount == 0 && !InitChildren(n))
                return nullptr;
            PLazyNode c = n->FirstChild;
            while (c && !c->States.contains(vsVisible))
                c = c->NextSibling;
            if (!c)
                return n;
            n = c;
        }
    };
    // Children-above step: the next visible sibling's first shown row, otherwise the parent, whose
    // row follows its children. A top-level node gives nullptr.
    auto stepAbove = [&](PLazyNode n) -> PLazyNode {
        PLazyNode s = n->NextSibling;
        while (s && !s->States.contains(vsVisible))
            s = s->NextSibling;
        if (s)
            return descendFirst(s);
        return n->Parent == FRoot ? nullptr : n->Parent;
    };

    // When Node is itself hidden, the walk resumes after the break. In document order the break's
    // subtree is passed. In children-above order a visible break is a collapsed ancestor whose own
    // row comes after Node's place, so it is next.
    const auto start = [&]() -> PLazyNode {
        if (PLazyNode broken = visibilityBreak(FRoot, Node)) {
            if (above)
                return broken->States.contains(vsVisible) ? broken : stepAbove(broken);
            return stepDocument(broken, false);
        }
        return above ? stepAbove(Node) : stepDocument(Node, true);
    };
    PLazyNode candidate = start();
    // Handlers that put new nodes in the place of those they delete: the step ends with none
    // rather than start again for ever.
    const uint64_t replacedAtStart = FReplacedNodeCount;
    // A children handler that deletes the node the walk stands on ends it with none: the callers
    // that initialise take the step again (FindInitialised).
    while (candidate) {
        // Only an uninitialised candidate is initialised, so its vsVisible and filtering are known
        // before it is judged.
        if (DoInit && !candidate->States.contains(vsInitialized)) {
            // The initialising handler may delete the node, or a parent of it: the walk starts
            // again from the node given, or ends with it.
            const TNodeWatch from(this, Node);
            const TNodeWatch initialised(this, candidate);
            InitNode(candidate);
            if (!initialised.Node) {
                // A candidate deleted by its handler: the step starts again from Node while Node
                // exists and no handler replaced nodes; otherwise it ends.
                candidate = from.Node && !HandlersReplaceNodes(replacedAtStart) ? start() : nullptr;
                continue;
            }
        }
        // A candidate without vsVisible hides its whole subtree, so the step does not descend.
        if (!candidate->States.contains(vsVisible)) {
            candidate = above ? stepAbove(candidate) : stepDocument(candidate, false);
            continue;
        }
        // A filtered candidate has no row of its own, but its children may still be shown, so the
        // step may descend.
        if (IsEffectivelyFiltered(candidate)) {
            candidate = above ? stepAbove(candidate) : stepDocument(candidate, true);
            continue;
        }
        return candidate;
    }
    return nullptr;
}

// Backward twin of NextVisibleImpl with the same rules for hidden, filtered and deleted nodes.
PLazyNode TBaseLazyTree::PreviousVisibleImpl(PLazyNode Node, bool ConsiderChildrenAbove, bool DoInit)
{
    const bool above = ChildrenAboveOrder(ConsiderChildrenAbove);
    // Set when a children handler deleted the node the walk stood on: the walk ends with none.
    bool lost = false;
    // The last child with vsVisible of an expanded node, creating announced children first. A
    // failed creation sets lost, and every later helper gives up.
    auto lastVisibleChild = [&](PLazyNode n) -> PLazyNode {
        if (lost || !n->States.contains(vsExpanded))
            return nullptr;
        if (DoInit && n->States.contains(vsHasChildren) && n->ChildCount == 0 && !InitChildren(n)) {
            lost = true;
            return nullptr;
        }
        PLazyNode c = n->LastChild;
        while (c && !c->States.contains(vsVisible))
            c = c->PrevSibling;
        return c;
    };
    // Goes down through last visible children to the deepest shown row of a subtree, which in
    // document order is its last row.
    auto descendLast = [&](PLazyNode n) -> PLazyNode {
        while (PLazyNode c = lastVisibleChild(n))
            n = c;
        return n;
    };
    // Document order: the previous visible sibling's last shown descendant, else the parent.
    auto stepDocument = [&](PLazyNode n) -> PLazyNode {
        PLazyNode s = n->PrevSibling;
        while (s && !s->States.contains(vsVisible))
            s = s->PrevSibling;
        if (s)
            return descendLast(s);
        return n->Parent == FRoot ? nullptr : n->Parent;
    };
    // Children above: the last shown child, else the previous visible sibling, else that of the
    // nearest ancestor that has one. `descend` is false for a node whose subtree is passed.
    auto stepAbove = [&](PLazyNode n, bool descend) -> PLazyNode {
        // When descending, the last shown child comes directly before a node in children-above
        // order.
        if (descend)
            if (PLazyNode c = lastVisibleChild(n))
                return c;
        if (lost)
            return nullptr;
        // With no child to take, the nearest visible previous sibling of the node or of an
        // ancestor is the previous row; that sibling's own row is the last of its subtree.
        for (; n != FRoot; n = n->Parent) {
            PLazyNode s = n->PrevSibling;
            while (s && !s->States.contains(vsVisible))
                s = s->PrevSibling;
            if (s)
                return s;
        }
        return nullptr;
    };

    // For a hidden Node in children-above order, the break's subtree is passed without descending.
    // In document order a visible break is a collapsed ancestor whose row comes before Node's
    // place, so it is the answer.
    const auto start = [&]() -> PLazyNode {
        if (PLazyNode broken = visibilityBreak(FRoot, Node)) {
            if (above)
                return stepAbove(broken, false);
            return broken->States.contains(vsVisible) ? broken : stepDocument(broken);
        }
        return above ? stepAbove(Node, true) : stepDocument(Node);
    };
    PLazyNode candidate = start();
    // Handlers that put new nodes in the place of those they delete: the step ends with none
    // rather than start again for ever.
    const uint64_t replacedAtStart = FReplacedNodeCount;
    // A children handler that deletes the node the walk stands on ends it with none: the callers
    // that initialise take the step again (FindInitialised).
    while (candidate && !lost) {
        if (DoInit && !candidate->States.contains(vsInitialized)) {
            // The initialising handler may delete the node, or a parent of it: the walk starts
            // again from the node given, or ends with it.
            const TNodeWatch from(this, Node);
            const TNodeWatch initialised(this, candidate);
            InitNode(candidate);
            if (!initialised.Node) {
                candidate = from.Node && !HandlersReplaceNodes(replacedAtStart) ? start() : nullptr;
                continue;
            }
        }
        if (!candidate->States.contains(vsVisible)) {
            candidate = above ? stepAbove(candidate, false) : stepDocument(candidate);
            continue;
        }
        if (IsEffectivelyFiltered(candidate)) {
            // A filtered node's children still show, so in children-above order the step descends
            // into them first.
            candidate = above ? stepAbove(candidate, true) : stepDocument(candidate);
            continue;
        }
        return candidate;
    }
    return nullptr;
}

// Initialising form: FindInitialised takes the step again when a handler deletes the node the walk
// stands on. The watch makes that give nullptr once Node is gone.
PLazyNode TBaseLazyTree::GetNextVisible(PLazyNode Node, bool ConsiderChildrenAbove)
{
    if (!Node)
        return nullptr;
    LtAssert(Node != FRoot, kNotRoot);
    const TNodeWatch from(this, Node);
    return FindInitialised([&]() { return from.Node ? NextVisibleImpl(Node, ConsiderChildrenAbove, true) : nullptr; });
}

// Runs no handler, so uncreated children and uninitialised flags are taken as they stand.
PLazyNode TBaseLazyTree::GetNextVisibleNoInit(PLazyNode Node, bool ConsiderChildrenAbove)
{
    if (!Node)
        return nullptr;
    LtAssert(Node != FRoot, kNotRoot);
    return NextVisibleImpl(Node, ConsiderChildrenAbove, false);
}

PLazyNode TBaseLazyTree::GetPreviousVisible(PLazyNode Node, bool ConsiderChildrenAbove)
{
    if (!Node)
        return nullptr;
    LtAssert(Node != FRoot, kNotRoot);
    const TNodeWatch from(this, Node);
    return FindInitialised([&]() { return from.Node ? PreviousVisibleImpl(Node, ConsiderChildrenAbove, true) : nullptr; });
}

PLazyNode TBaseLazyTree::GetPreviousVisibleNoInit(PLazyNode Node, bool ConsiderChildrenAbove)
{
    if (!Node)
        return nullptr;
    LtAssert(Node != FRoot, kNotRoot);
    return PreviousVisibleImpl(Node, ConsiderChildrenAbove, false);
}

namespace {
// Shared by the first-visible forms: `init` tells whether results are initialised. initChildren
// and initNode answer whether the node is still there; none is found when it is not.
template <typename Tree>
PLazyNode firstVisible(Tree* tree, PLazyNode root, PLazyNode node, bool above, bool includeFiltered, bool init,
                       auto&& initChildren, auto&& initNode, auto&& nextVisible)
{
    // A nullptr node stands for the root, and the search covers its children.
    if (!node)
        node = root;
    if (init && node->States.contains(vsHasChildren) && node->ChildCount == 0 && !initChildren(node))
        return nullptr;
    PLazyNode result = node->FirstChild;
    // Children-above order: the first row is the deepest first visible descendant reached through
    // expanded nodes.
    if (above) {
        while (result && !result->States.contains(vsVisible))
            result = result->NextSibling;
        while (result && result->States.contains(vsExpanded)) {
            if (init && result->States.contains(vsHasChildren) && result->ChildCount == 0 && !initChildren(result))
                return nullptr;
            PLazyNode c = result->FirstChild;
            while (c && !c->States.contains(vsVisible))
                c = c->NextSibling;
            if (!c)
                break;
            result = c;
        }
    } else {
        // Document order: passes nodes without vsVisible by moving to the next sibling, or
        // climbing to a parent's next sibling when a sibling chain runs out.
        while (result && !result->States.contains(vsVisible)) {
            if (result->NextSibling) {
                result = result->NextSibling;
            } else {
                PLazyNode p = result->Parent;
                result = nullptr;
                while (p != root && !result) {
                    result = p->NextSibling;
                    p = p->Parent;
                }
            }
        }
    }
    // The found node is initialised, and a handler dropping it gives nullptr. The caller's
    // FindInitialised then decides whether to search again.
    if (result && init && !result->States.contains(vsInitialized) && !initNode(result))
        return nullptr;
    // A filtered first row is not shown, so the result moves to the next visible node.
    if (result && !includeFiltered && tree->IsEffectivelyFiltered(result))
        result = nextVisible(result);
    return result;
}
} // namespace

PLazyNode TBaseLazyTree::GetFirstVisible(PLazyNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered)
{
    // Watching FRoot when Node is nullptr keeps the check valid for a whole-tree search.
    const TNodeWatch from(this, Node ? Node : FRoot);
    return FindInitialised([&]() -> PLazyNode {
        if (!from.Node)
            return nullptr;
        return firstVisible(
            this, FRoot, Node, ChildrenAboveOrder(ConsiderChildrenAbove), IncludeFiltered, true,
            [this](PLazyNode n) { return InitChildren(n); }, [this](PLazyNode n) { return InitNode(n); },
            [&](PLazyNode n) { return GetNextVisible(n, ConsiderChildrenAbove); });
    });
}

PLazyNode TBaseLazyTree::GetFirstVisibleNoInit(PLazyNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered)
{
    return firstVisible(
        this, FRoot, Node, ChildrenAboveOrder(ConsiderChildrenAbove), IncludeFiltered, false,
        [this](PLazyNode n) { return InitChildren(n); }, [this](PLazyNode n) { return InitNode(n); },
        [&](PLazyNode n) { return GetNextVisibleNoInit(n, ConsiderChildrenAbove); });
}

// Finds the result without handlers, then initialises it and its uninitialised ancestors up to
// Node.
PLazyNode TBaseLazyTree::GetLastVisible(PLazyNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered)
{
    // The result and its uninitialised ancestors below Node are initialised; when their handlers
    // delete nodes the search is made again.
    const TNodeWatch from(this, Node ? Node : FRoot);
    for (;;) {
        if (!from.Node)
            return nullptr;
        PLazyNode result = GetLastVisibleNoInit(Node, ConsiderChildrenAbove, IncludeFiltered);
        if (!result)
            return nullptr;
        // FFreedNodeCount rising during that initialisation means some node was freed. The found
        // result may be stale, so the whole search is done again.
        const uint64_t freedBefore = FFreedNodeCount;
        const PLazyNode stop = Node ? Node : FRoot;
        // The loop climbs from the result to Node, or to FRoot when Node is above everything,
        // stopping at the first handler that answers false.
        for (PLazyNode n = result; n != stop && n != FRoot; n = n->Parent)
            if (!n->States.contains(vsInitialized) && !InitNode(n))
                break;
        if (FFreedNodeCount == freedBefore)
            return result;
    }
}

// Node nullptr means the whole tree. A non-root start must be fully visible and expanded, or
// nothing below it is shown.
PLazyNode TBaseLazyTree::GetLastVisibleNoInit(PLazyNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered)
{
    PLazyNode start = Node ? Node : FRoot;
    if (start != FRoot && !(FullyVisible(start) && start->States.contains(vsExpanded)))
        return nullptr;
    const bool above = ChildrenAboveOrder(ConsiderChildrenAbove);
    auto lastVisibleChild = [](PLazyNode n) -> PLazyNode {
        if (!n->States.contains(vsExpanded))
            return nullptr;
        PLazyNode c = n->LastChild;
        while (c && !c->States.contains(vsVisible))
            c = c->PrevSibling;
        return c;
    };
    // In children-above order the last row of the start's subtree is its last visible child
    // itself, since parents follow their children.
    PLazyNode result = lastVisibleChild(start);
    if (!above) {
        // In document order the search goes down through last visible children of expanded nodes
        // to the bottom row.
        while (result) {
            PLazyNode c = lastVisibleChild(result);
            if (!c)
                break;
            result = c;
        }
    }
    // Backwards past filtered nodes, but not out of Node's subtree.
    while (result && !IncludeFiltered && IsEffectivelyFiltered(result)) {
        result = GetPreviousVisibleNoInit(result, ConsiderChildrenAbove);
        // A step that lands on the start node, or outside its subtree, means no unfiltered row was
        // left inside, so the result is nullptr.
        if (result && start != FRoot && (result == start || !HasAsParent(result, start)))
            return nullptr;
    }
    return result;
}

// Climbs past ancestors that are not fully visible, or are filtered unless IncludeFiltered is set.
// When no ancestor qualifies the result is FRoot.
PLazyNode TBaseLazyTree::GetVisibleParent(PLazyNode Node, bool IncludeFiltered)
{
    LtAssert(Node != nullptr, "Node must not be nil.");
    LtAssert(Node != FRoot, kNotRoot);
    PLazyNode result = Node->Parent;
    while (result != FRoot && (!FullyVisible(result) || (!IncludeFiltered && IsEffectivelyFiltered(result))))
        result = result->Parent;
    return result;
}

// --- leaves and levels --------------------------------------------------------------------------

bool TBaseLazyTree::IsLeafAfterAsking(PLazyNode Node)
{
    // A node that announced children is asked for them first: with none it is a leaf. A node
    // its handler deleted is no leaf (the caller checks that it is still there).
    if (!Node->States.contains(vsInitialized) && !InitNode(Node))
        return false;
    // A false answer while creating children means the node is gone, which counts as no leaf.
    if (Node->States.contains(vsHasChildren) && Node->ChildCount == 0 && !InitChildren(Node))
        return false;
    // A node counts as a leaf only when vsHasChildren is clear after its children have been asked
    // for.
    return !Node->States.contains(vsHasChildren);
}

// The leaf walks go on from the last node passed that is still there: a node a handler deleted
// while it was asked for its children is passed by from the node before it, or the walk starts
// again from its start.
PLazyNode TBaseLazyTree::GetFirstLeaf() { return GetNextLeaf(nullptr); }

// Forward leaf walk; a nullptr Node starts from the first node.
PLazyNode TBaseLazyTree::GetNextLeaf(PLazyNode Node) { return LeafFrom(Node, true); }

PLazyNode TBaseLazyTree::GetPreviousLeaf(PLazyNode Node) { return LeafFrom(Node, false); }

// Steps with GetNext or GetPrevious from before until a node is a leaf after asking. For example,
// if the node X found has its children handler delete X, asked.Node empties, and the next pass
// resumes from the original Node instead of from X.
PLazyNode TBaseLazyTree::LeafFrom(PLazyNode Node, bool Forward)
{
    const TNodeWatch from(this, Node);
    PLazyNode before = Node;
    for (;;) {
        // Once the given start is gone there is nothing to go on from, so the walk ends.
        if (Node && !from.Node)
            return nullptr;
        PLazyNode result = Forward ? (before ? GetNext(before) : GetFirst())
                                   : (before ? GetPrevious(before) : GetLast());
        if (!result)
            return nullptr;
        const TNodeWatch asked(this, result);
        if (IsLeafAfterAsking(result))
            return result;
        before = asked.Node ? result : Node;
    }
}

// Walks every node in document order without handlers and returns the first whose GetNodeLevel
// equals NodeLevel. The lookup is retried through FindInitialised.
PLazyNode TBaseLazyTree::GetFirstLevel(uint32_t NodeLevel)
{
    return FindInitialised([&]() -> PLazyNode {
        PLazyNode result = GetFirstNoInit();
        while (result && GetNodeLevel(result) != NodeLevel)
            result = GetNextNoInit(result);
        return result;
    });
}

// Nullptr or FRoot gives nullptr here, not the first match; GetFirstLevel is the entry point for a
// walk from the start.
PLazyNode TBaseLazyTree::GetNextLevel(PLazyNode Node, uint32_t NodeLevel)
{
    if (!Node || Node == FRoot)
        return nullptr;
    const TNodeWatch from(this, Node);
    return FindInitialised([&]() -> PLazyNode {
        if (Node && !from.Node)
            return nullptr;
        auto skipSubtree = [this](PLazyNode n) -> PLazyNode {
            while (n != FRoot) {
                if (n->NextSibling)
                    return n->NextSibling;
                n = n->Parent;
            }
            return nullptr;
        };
        // The step skips the whole subtree of a node at or below the target level and descends
        // into a node above it. Going by GetNodeLevel, a target of 1 skips the children of a
        // level-2 node but enters those of a level-0 node.
        PLazyNode result = GetNodeLevel(Node) >= NodeLevel ? skipSubtree(Node) : NextInDocumentOrder(Node, false);
        while (result) {
            const uint32_t level = GetNodeLevel(result);
            if (level == NodeLevel)
                break;
            result = level < NodeLevel ? NextInDocumentOrder(result, false) : skipSubtree(result);
        }
        return result;
    });
}

// Plain backward steps without handlers until the level matches, retried through FindInitialised.
PLazyNode TBaseLazyTree::GetPreviousLevel(PLazyNode Node, uint32_t NodeLevel)
{
    if (!Node || Node == FRoot)
        return nullptr;
    const TNodeWatch from(this, Node);
    return FindInitialised([&]() -> PLazyNode {
        if (Node && !from.Node)
            return nullptr;
        PLazyNode result = GetPreviousNoInit(Node);
        while (result && GetNodeLevel(result) != NodeLevel)
            result = GetPreviousNoInit(result);
        return result;
    });
}

// --- filtered walks -----------------------------------------------------------------------------

PLazyNode TBaseLazyTree::GetFirstInitialized(bool ConsiderChildrenAbove)
{
    // Only nodes already initialised are returned, and no handler runs on the way.
    PLazyNode result = GetFirstNoInit(ConsiderChildrenAbove);
    if (result && !result->States.contains(vsInitialized))
        result = GetNextInitialized(result, ConsiderChildrenAbove);
    return result;
}

PLazyNode TBaseLazyTree::GetNextInitialized(PLazyNode Node, bool ConsiderChildrenAbove)
{
    PLazyNode result = Node;
    // The do-while steps before testing, so Node itself is never returned.
    do
        result = GetNextNoInit(result, ConsiderChildrenAbove);
    while (result && !result->States.contains(vsInitialized));
    return result;
}

PLazyNode TBaseLazyTree::GetPreviousInitialized(PLazyNode Node, bool ConsiderChildrenAbove)
{
    PLazyNode result = Node;
    do
        result = GetPreviousNoInit(result, ConsiderChildrenAbove);
    while (result && !result->States.contains(vsInitialized));
    return result;
}

PLazyNode TBaseLazyTree::GetLastInitialized(PLazyNode Node, bool ConsiderChildrenAbove)
{
    PLazyNode result = GetLastNoInit(Node, ConsiderChildrenAbove);
    if (result && !result->States.contains(vsInitialized))
        result = GetPreviousInitialized(result, ConsiderChildrenAbove);
    return result;
}

// Compares CheckState on every node in the chosen order without running handlers; the first match
// is the answer.
PLazyNode TBaseLazyTree::GetFirstChecked(TCheckState State, bool ConsiderChildrenAbove)
{
    return FindInitialised([&]() -> PLazyNode {
        PLazyNode result = GetFirstNoInit(ConsiderChildrenAbove);
        while (result && result->CheckState != State)
            result = GetNextNoInit(result, ConsiderChildrenAbove);
        return result;
    });
}

PLazyNode TBaseLazyTree::GetNextChecked(PLazyNode Node, TCheckState State, bool ConsiderChildrenAbove)
{
    // Nullptr or FRoot starts the search from the first node.
    if (!Node || Node == FRoot)
        return GetFirstChecked(State, ConsiderChildrenAbove);
    const TNodeWatch from(this, Node);
    return FindInitialised([&]() -> PLazyNode {
        if (Node && !from.Node)
            return nullptr;
        PLazyNode result = GetNextNoInit(Node, ConsiderChildrenAbove);
        while (result && result->CheckState != State)
            result = GetNextNoInit(result, ConsiderChildrenAbove);
        return result;
    });
}

// Overload that searches for csCheckedNormal.
PLazyNode TBaseLazyTree::GetNextChecked(PLazyNode Node, bool ConsiderChildrenAbove)
{
    return GetNextChecked(Node, csCheckedNormal, ConsiderChildrenAbove);
}

PLazyNode TBaseLazyTree::GetPreviousChecked(PLazyNode Node, TCheckState State, bool ConsiderChildrenAbove)
{
    const TNodeWatch from(this, Node);
    return FindInitialised([&]() -> PLazyNode {
        if (Node && !from.Node)
            return nullptr;
        // Nullptr or FRoot starts from the last node of the whole tree.
        PLazyNode result = (!Node || Node == FRoot) ? GetLastNoInit(nullptr, ConsiderChildrenAbove)
                                                     : GetPreviousNoInit(Node, ConsiderChildrenAbove);
        while (result && result->CheckState != State)
            result = GetPreviousNoInit(result, ConsiderChildrenAbove);
        return result;
    });
}

// The next (or previous) node after Node holding State, initialised; none once a handler deleted
// Node while a node on the way was initialised.
PLazyNode TBaseLazyTree::NodeWithState(PLazyNode Node, bool ConsiderChildrenAbove, bool Forward,
                                       TLazyNodeState State)
{
    // Node nullptr or FRoot starts from the first node when moving forward, and from the last when
    // moving backward.
    const TNodeWatch from(this, Node);
    return FindInitialised([&]() -> PLazyNode {
        if (Node && !from.Node)
            return nullptr;
        const auto step = [&](PLazyNode n) {
            return Forward ? GetNextNoInit(n, ConsiderChildrenAbove) : GetPreviousNoInit(n, ConsiderChildrenAbove);
        };
        PLazyNode result = (Node && Node != FRoot) ? step(Node)
                         : Forward                 ? GetFirstNoInit(ConsiderChildrenAbove)
                                                   : GetLastNoInit(nullptr, ConsiderChildrenAbove);
        // The step excludes the start node, and nodes are tested with the flags they hold now.
        while (result && !result->States.contains(State))
            result = step(result);
        return result;
    });
}

PLazyNode TBaseLazyTree::GetFirstCutCopy(bool ConsiderChildrenAbove) { return GetNextCutCopy(nullptr, ConsiderChildrenAbove); }

PLazyNode TBaseLazyTree::GetNextCutCopy(PLazyNode Node, bool ConsiderChildrenAbove)
{
    // With neither tsCutPending nor tsCopyPending on the tree, no node can be marked, so the walk
    // is skipped.
    if (!FStates.contains(tsCutPending) && !FStates.contains(tsCopyPending))
        return nullptr;
    return NodeWithState(Node, ConsiderChildrenAbove, true, vsCutOrCopy);
}

PLazyNode TBaseLazyTree::GetPreviousCutCopy(PLazyNode Node, bool ConsiderChildrenAbove)
{
    if (!FStates.contains(tsCutPending) && !FStates.contains(tsCopyPending))
        return nullptr;
    return NodeWithState(Node, ConsiderChildrenAbove, false, vsCutOrCopy);
}

PLazyNode TBaseLazyTree::GetFirstSelected(bool ConsiderChildrenAbove) { return GetNextSelected(nullptr, ConsiderChildrenAbove); }

PLazyNode TBaseLazyTree::GetNextSelected(PLazyNode Node, bool ConsiderChildrenAbove)
{
    // A selection count of 0 answers at once instead of walking the tree.
    if (FSelectionCount == 0)
        return nullptr;
    return NodeWithState(Node, ConsiderChildrenAbove, true, vsSelected);
}

PLazyNode TBaseLazyTree::GetPreviousSelected(PLazyNode Node, bool ConsiderChildrenAbove)
{
    if (FSelectionCount == 0)
        return nullptr;
    return NodeWithState(Node, ConsiderChildrenAbove, false, vsSelected);
}

// --- sibling visibility tests -------------------------------------------------------------------

bool TBaseLazyTree::HasVisibleNextSibling(PLazyNode Node) const
{
    // True when any later sibling passes IsEffectivelyVisible; one such sibling is enough.
    for (PLazyNode n = Node->NextSibling; n; n = n->NextSibling)
        if (IsEffectivelyVisible(n))
            return true;
    return false;
}

bool TBaseLazyTree::HasVisiblePreviousSibling(PLazyNode Node) const
{
    for (PLazyNode n = Node->PrevSibling; n; n = n->PrevSibling)
        if (IsEffectivelyVisible(n))
            return true;
    return false;
}

// Only the first sibling that passes IsEffectivelyVisible is compared with Node. A parent with no
// such child gives false.
bool TBaseLazyTree::IsFirstVisibleChild(PLazyNode Parent, PLazyNode Node) const
{
    for (PLazyNode n = Parent->FirstChild; n; n = n->NextSibling)
        if (IsEffectivelyVisible(n))
            return n == Node;
    return false;
}

// Mirror of IsFirstVisibleChild, scanning from LastChild.
bool TBaseLazyTree::IsLastVisibleChild(PLazyNode Parent, PLazyNode Node) const
{
    for (PLazyNode n = Parent->LastChild; n; n = n->PrevSibling)
        if (IsEffectivelyVisible(n))
            return n == Node;
    return false;
}

// --- subtree iteration and sorted sets ----------------------------------------------------------

PLazyNode TBaseLazyTree::IterateSubtree(PLazyNode Node, const TLTGetNodeProc& Callback, void* Data,
                                        TLazyNodeStates Filter, bool DoInit, bool ChildNodesOnly)
{
    // Calls Callback on Node and every node after it in its subtree, or on the whole tree when
    // Node is nullptr. Filter picks the nodes, and a callback can stop the walk by setting abort.
    // The result is the node where the walk stopped, or nullptr.
    LtAssert(Node != FRoot, kNotRoot);
    TLTGetNodeProc callback = Callback; // held for the whole walk
    // Nested walks keep tsIterating set; only the walk that set it clears it.
    const bool wasIterating = FStates.contains(tsIterating);
    // The state, initialisation and walk's handlers may delete the tree: the walk ends there,
    // and finds no node.
    const TNodeWatch alive(this, nullptr);
    // A refused state change starts nothing and gives nullptr.
    if (!DoStateChange({tsIterating}))
        return nullptr;
    PLazyNode result = nullptr;
    try {
        // stop is the first node after Node's subtree in document order: the next sibling of Node
        // or of its nearest ancestor. With A holding A1, followed by B, a walk from A stops at B.
        PLazyNode stop = nullptr;
        if (Node) {
            for (PLazyNode n = Node; n && n != FRoot && !stop; n = n->Parent)
                stop = n->NextSibling;
        } else {
            // For the whole tree, stop stays nullptr and the walk runs to the end.
            Node = GetFirstNoInit();
        }
        // A start node its initialisation handlers delete leaves nothing to walk.
        if (DoInit && Node && !Node->States.contains(vsInitialized) && !InitNode(Node))
            Node = nullptr;
        if (!alive.Tree)
            return nullptr;
        // With ChildNodesOnly, Node itself is left out. A node without children jumps straight to
        // stop, so the loop never runs.
        if (ChildNodesOnly && Node) {
            if (DoInit && Node->States.contains(vsHasChildren) && Node->ChildCount == 0 && !InitChildren(Node))
                Node = nullptr;
            else
                Node = Node->FirstChild ? Node->FirstChild : stop;
        }
        if (!alive.Tree)
            return nullptr;
        bool abort = false;
        while (Node && Node != stop) {
            // An empty Filter passes every node; otherwise a node needs every state in Filter.
            if (Filter.empty() || Filter <= Node->States) {
                callback(this, Node, Data, abort);
                if (!alive.Tree)
                    return nullptr;
                if (abort) {
                    // Only a callback that sets abort gives a result; a walk run to stop returns
                    // nullptr.
                    result = Node;
                    break;
                }
            }
            Node = DoInit ? GetNext(Node) : GetNextNoInit(Node);
            if (!alive.Tree)
                return nullptr;
        }
    } catch (...) {
        if (alive.Tree && !wasIterating)
            DoStateChange({}, {tsIterating});
        throw;
    }
    if (!wasIterating && !DoStateChange({}, {tsIterating}))
        return nullptr;
    return result;
}

// Selected nodes in document order, reading links without handlers. With Resolve, a selected
// node's descendants are left out, so only the topmost of nested selections is listed.
TNodeArray TBaseLazyTree::GetSortedSelection(bool Resolve)
{
    TNodeArray result;
    if (FSelectionCount == 0)
        return result;
    // FSelectionCount bounds the result, so the list never grows past this reservation.
    result.reserve(size_t(FSelectionCount));
    PLazyNode run = FRoot->FirstChild;
    while (run) {
        if (run->States.contains(vsSelected)) {
            result.push_back(run);
            if (Resolve) {
                // Leave the subtree of a listed node.
                PLazyNode n = run;
                run = nullptr;
                while (n != FRoot && !run) {
                    run = n->NextSibling;
                    n = n->Parent;
                }
                continue;
            }
        }
        run = GetNextNoInit(run);
    }
    return result;
}

TNodeArray TBaseLazyTree::GetSortedCutCopySet(bool Resolve)
{
    TNodeArray result;
    PLazyNode run = FRoot->FirstChild;
    while (run) {
        if (run->States.contains(vsCutOrCopy)) {
            // Grows the list on demand, to 100 first and then by about a tenth: at 100 entries the
            // next reserve is 111.
            if (result.size() == result.capacity())
                result.reserve(result.empty() ? 100 : result.size() + result.size() / 10 + 1);
            result.push_back(run);
            if (Resolve) {
                PLazyNode n = run;
                run = nullptr;
                while (n != FRoot && !run) {
                    run = n->NextSibling;
                    n = n->Parent;
                }
                continue;
            }
        }
        run = GetNextNoInit(run);
    }
    return result;
}

// --- enumerations -------------------------------------------------------------------------------

bool TLTLazyNodeEnumerator::MoveNext()
{
    // Once a step has found nothing, the enumerator stays finished.
    if (!FCanModeNext)
        return false;
    // FNode nullptr at the start makes GetNext pick the first node of the chosen mode.
    FNode = FEnumeration->GetNext(FNode);
    FCanModeNext = FNode != nullptr;
    return FCanModeNext;
}

// A nullptr node asks for the first node of the mode, and any other asks for the one after it. In
// the child and visible modes, FNode names the parent or subtree the enumeration starts from.
PLazyNode TLTLazyNodeEnumeration::GetNext(PLazyNode node) const
{
    TBaseLazyTree* t = FTree;
    const bool above = FConsiderChildrenAbove;
    switch (FMode) {
    case vneAll:
        return node ? t->GetNext(node, above) : t->GetFirst(above);
    case vneChecked:
        return node ? t->GetNextChecked(node, FState, above) : t->GetFirstChecked(FState, above);
    case vneChild:
        return node ? t->GetNextSibling(node) : t->GetFirstChild(FNode);
    case vneCutCopy:
        return node ? t->GetNextCutCopy(node, above) : t->GetFirstCutCopy(above);
    case vneInitialized:
        return node ? t->GetNextInitialized(node, above) : t->GetFirstInitialized(above);
    case vneLeaf:
        return node ? t->GetNextLeaf(node) : t->GetFirstLeaf();
    case vneLevel:
        return node ? t->GetNextLevel(node, FNodeLevel) : t->GetFirstLevel(FNodeLevel);
    case vneNoInit:
        return node ? t->GetNextNoInit(node, above) : t->GetFirstNoInit(above);
    case vneSelected:
        return node ? t->GetNextSelected(node, above) : t->GetFirstSelected(above);
    case vneVisible:
        if (node)
            return t->GetNextVisible(node, true);
        return t->GetFirstVisible(FNode, above, FIncludeFiltered);
    case vneVisibleChild:
        return node ? t->GetNextVisibleSibling(node, FIncludeFiltered) : t->GetFirstVisibleChild(FNode, FIncludeFiltered);
    case vneVisibleNoInitChild:
        return node ? t->GetNextVisibleSiblingNoInit(node, FIncludeFiltered)
                    : t->GetFirstVisibleChildNoInit(FNode, FIncludeFiltered);
    case vneVisibleNoInit:
        if (node)
            return t->GetNextVisibleNoInit(node, above);
        return t->GetFirstVisibleNoInit(FNode, above, FIncludeFiltered);
    }
    return nullptr;
}

namespace {
// Fields not set here keep their defaults; the callers below fill in FState, FNodeLevel or
// FIncludeFiltered where the mode needs them.
TLTLazyNodeEnumeration makeEnumeration(TBaseLazyTree* tree, TLZLazyNodeEnumerationMode mode, bool above = false,
                                       PLazyNode node = nullptr)
{
    TLTLazyNodeEnumeration e;
    e.FMode = mode;
    e.FTree = tree;
    e.FConsiderChildrenAbove = above;
    e.FNode = node;
    return e;
}
} // namespace

TLTLazyNodeEnumeration TBaseLazyTree::Nodes(bool ConsiderChildrenAbove) { return makeEnumeration(this, vneAll, ConsiderChildrenAbove); }

TLTLazyNodeEnumeration TBaseLazyTree::CheckedNodes(TCheckState State, bool ConsiderChildrenAbove)
{
    auto e = makeEnumeration(this, vneChecked, ConsiderChildrenAbove);
    e.FState = State;
    return e;
}

// FNode holds the parent whose children are listed; nullptr means the top level.
TLTLazyNodeEnumeration TBaseLazyTree::ChildNodes(PLazyNode Node) { return makeEnumeration(this, vneChild, false, Node); }

TLTLazyNodeEnumeration TBaseLazyTree::CutCopyNodes(bool ConsiderChildrenAbove)
{
    return makeEnumeration(this, vneCutCopy, ConsiderChildrenAbove);
}

TLTLazyNodeEnumeration TBaseLazyTree::InitializedNodes(bool ConsiderChildrenAbove)
{
    return makeEnumeration(this, vneInitialized, ConsiderChildrenAbove);
}

TLTLazyNodeEnumeration TBaseLazyTree::LeafNodes() { return makeEnumeration(this, vneLeaf); }

TLTLazyNodeEnumeration TBaseLazyTree::LevelNodes(uint32_t NodeLevel)
{
    auto e = makeEnumeration(this, vneLevel);
    e.FNodeLevel = NodeLevel;
    return e;
}

TLTLazyNodeEnumeration TBaseLazyTree::NoInitNodes(bool ConsiderChildrenAbove)
{
    return makeEnumeration(this, vneNoInit, ConsiderChildrenAbove);
}

TLTLazyNodeEnumeration TBaseLazyTree::SelectedNodes(bool ConsiderChildrenAbove)
{
    return makeEnumeration(this, vneSelected, ConsiderChildrenAbove);
}

TLTLazyNodeEnumeration TBaseLazyTree::VisibleNodes(PLazyNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered)
{
    auto e = makeEnumeration(this, vneVisible, ConsiderChildrenAbove, Node);
    e.FIncludeFiltered = IncludeFiltered;
    return e;
}

TLTLazyNodeEnumeration TBaseLazyTree::VisibleChildNodes(PLazyNode Node, bool IncludeFiltered)
{
    auto e = makeEnumeration(this, vneVisibleChild, false, Node);
    e.FIncludeFiltered = IncludeFiltered;
    return e;
}

TLTLazyNodeEnumeration TBaseLazyTree::VisibleChildNoInitNodes(PLazyNode Node, bool IncludeFiltered)
{
    auto e = makeEnumeration(this, vneVisibleNoInitChild, false, Node);
    e.FIncludeFiltered = IncludeFiltered;
    return e;
}

TLTLazyNodeEnumeration TBaseLazyTree::VisibleNoInitNodes(PLazyNode Node, bool ConsiderChildrenAbove, bool IncludeFiltered)
{
    auto e = makeEnumeration(this, vneVisibleNoInit, ConsiderChildrenAbove, Node);
    e.FIncludeFiltered = IncludeFiltered;
    return e;
}

// --- positions from the totals ------------------------------------------------------------------
//
// Every node carries the height of its shown subtree, so the row at a given y is found by
// descending from the root and skipping whole sibling subtrees, and a node's top by adding
// the totals of the siblings before it on its path: both cost the depth times the siblings,
// never the number of nodes.

namespace {
// A filtered node takes no row, so it adds 0 to the heights.
int ownRowHeight(const TBaseLazyTree* tree, PLazyNode n) { return tree->IsEffectivelyFiltered(n) ? 0 : n->NodeHeight; }
} // namespace

int TBaseLazyTree::GetNodeTop(PLazyNode Node) const
{
    // The cache path is taken only for a node that shows its own row; any other node goes to the
    // totals below.
    if (FStates.contains(tsUseCache) && !FPositionCache.empty() && Node && Node != FRoot && FullyVisible(Node) &&
        !IsEffectivelyFiltered(Node)) {
        // From the nearest entry before the node, at most a stride of rows.
        auto* self = const_cast<TBaseLazyTree*>(this);
        uint32_t pos = 0;
        // The walk starts from the cached node before Node at its cached position, or from the
        // first row at 0 when there is no entry.
        PLazyNode run = FindCacheEntryForNode(Node, pos);
        if (!run)
            run = self->GetFirstVisibleNoInit(nullptr, true);
        int64_t top = pos;
        // The walk gives up after 2 * CacheStride + 1 rows and falls back to the totals.
        for (uint32_t steps = 0; run && steps <= 2 * CacheStride; ++steps) {
            if (run == Node)
                return int(top);
            top += run->NodeHeight;
            run = self->GetNextVisibleNoInit(run, true);
        }
    }
    const bool above = FOptions->PaintOptions().contains(toChildrenAbove);
    int64_t top = 0;
    PLazyNode n = Node;
    // In children-above order an expanded node's row follows its shown children. With TotalHeight
    // 60 and its own row 20, its top is 40 below the top of its subtree.
    if (above && n->States.contains(vsExpanded)) {
        // The node's row comes after its shown children.
        top += int64_t(n->TotalHeight) - ownRowHeight(this, n);
    }
    // Adds the totals of visible earlier siblings at each depth and, in document order, each
    // ancestor's own row above its children. Example: A has total 60; B has own row 20 and holds
    // B0 (total 30) and then B1. The top of B1 is 30 + 20 + 60 = 110.
    while (n != FRoot) {
        for (PLazyNode s = n->PrevSibling; s; s = s->PrevSibling)
            if (s->States.contains(vsVisible))
                top += s->TotalHeight;
        PLazyNode p = n->Parent;
        if (p != FRoot && !above)
            top += ownRowHeight(this, p);
        n = p;
    }
    return int(top);
}

PLazyNode TBaseLazyTree::GetNodeAt(int X, int Y)
{
    // Relative coordinates, with the node top thrown away.
    int top = 0;
    return GetNodeAt(X, Y, true, top);
}

PLazyNode TBaseLazyTree::GetNodeAt(int /*X*/, int Y, bool Relative, int& NodeTop)
{
    // A negative Y is treated as the top row.
    if (Y < 0)
        Y = 0;
    // Relative input is shifted by FOffsetY into tree coordinates. Y 10 with FOffsetY -100 gives y
    // 110.
    int64_t y = Relative ? int64_t(Y) - FOffsetY : Y;
    if (FStates.contains(tsUseCache) && !FPositionCache.empty()) {
        // From the entry at or above y, at most a stride of rows.
        uint32_t pos = 0;
        // The cache is searched only for a y that fits in uint32_t; otherwise the walk starts from
        // the first row at 0.
        PLazyNode node = y >= 0 && y <= int64_t(UINT32_MAX) ? FindCacheEntryAtPosition(uint32_t(y), pos) : nullptr;
        if (!node)
            node = GetFirstVisibleNoInit(nullptr, true);
        int64_t top = pos;
        // The rows are measured as they are passed: a measuring handler that deletes a node moves
        // the rows after it (and leaves the entries out of date), and one that deletes the tree
        // leaves nothing to find. After a deletion the totals below answer, with no handler.
        const TNodeWatch alive(this, nullptr);
        const uint64_t freedBefore = FFreedNodeCount;
        while (node) {
            // NodeHeight may call a measuring handler, so the checks after it run before h is
            // used.
            const int64_t h = NodeHeight(node);
            if (!alive.Tree)
                return nullptr;
            // A freed node leaves this walk unreliable, so the search moves to the totals below.
            if (FFreedNodeCount != freedBefore)
                break;
            // The first row whose span reaches past y holds it. NodeTop is given back in the same
            // coordinates as Y.
            if (y < top + h) {
                NodeTop = int(Relative ? top + FOffsetY : top);
                return node;
            }
            top += h;
            node = GetNextVisibleNoInit(node, true);
        }
        // Running off the last row means y lies below every row.
        if (!node)
            return nullptr;
    }
    const bool above = FOptions->PaintOptions().contains(toChildrenAbove);
    int64_t top = 0;
    PLazyNode parent = FRoot;
    for (;;) {
        PLazyNode found = nullptr;
        // Among the visible children, the one whose subtree span contains y is found; whole
        // subtrees before it are skipped by their TotalHeight.
        for (PLazyNode c = parent->FirstChild; c; c = c->NextSibling) {
            if (!c->States.contains(vsVisible))
                continue;
            if (y < top + int64_t(c->TotalHeight)) {
                found = c;
                break;
            }
            top += c->TotalHeight;
        }
        // No child reaches y, so y lies below all rows under this parent.
        if (!found)
            return nullptr;
        const int own = ownRowHeight(this, found);
        const int64_t childrenHeight = int64_t(found->TotalHeight) - own;
        // In children-above order the children's rows come first, then the node's own row.
        // Otherwise the own row comes first. Example in document order: found has TotalHeight 60
        // and own row 20 at top 100, and y is 130. Since 130 ≥ 120, the descent goes into its
        // children with top 120.
        if (above) {
            if (y < top + childrenHeight) {
                parent = found;
                continue;
            }
            top += childrenHeight;
        } else if (y >= top + own) {
            top += own;
            parent = found;
            continue;
        }
        // y falls on the node's own row, so it is the answer, with NodeTop converted back when the
        // input was relative.
        NodeTop = int(Relative ? top + FOffsetY : top);
        return found;
    }
}

} // namespace controls
