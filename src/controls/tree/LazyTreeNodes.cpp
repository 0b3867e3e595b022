// Node blocks, linking and unlinking, running totals, and initialisation on demand.
#include "controls/tree/LazyTree.h"

#include "platform/exchange/NamedFormats.h"

#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_set>

namespace controls {

namespace {

constexpr uint32_t roundUp(uint32_t n, uint32_t step) { return (n + step - 1) / step * step; }

// The root is the node whose next sibling is itself.
bool isRootNode(const TLazyNode* n) { return n->NextSibling == n; }

// Bytes of user data a node block reserves (rounded so that the internal areas stay aligned).
uint32_t userDataSpan(int nodeDataSize) { return nodeDataSize > 0 ? roundUp(uint32_t(nodeDataSize), 8) : 0; }

} // namespace

// --- the node record ----------------------------------------------------------------------------

void* TLazyNode::GetData()
{
    States += vsOnFreeNodeCallRequired;
    return NodeDataAddress(this);
}

void TLazyNode::SetData(void* userData)
{
    std::memcpy(NodeDataAddress(this), &userData, sizeof(void*));
    States += vsOnFreeNodeCallRequired;
}

void TLazyNode::SetData(ILazyTreeReference* reference)
{
    if (reference)
        reference->AddRef();
    std::memcpy(NodeDataAddress(this), &reference, sizeof(void*));
    States += TLazyNodeStates{vsOnFreeNodeCallRequired, vsReleaseCallOnUserDataRequired};
}

// --- node blocks --------------------------------------------------------------------------------

PLazyNode TBaseLazyTree::MakeNewNode()
{
    if (FNodeDataSize == -1)
        DoGetNodeDataSize(FNodeDataSize);
    const size_t size = kNodeDataOffset + userDataSpan(FNodeDataSize) + FTotalInternalDataSize;
    void* block = AllocateNodeBlock(size);
    auto* node = new (block) TLazyNode();
    FNodeMadeSinceFree = true;
    node->TotalCount = 1;
    node->TotalHeight = FDefaultNodeHeight;
    node->NodeHeight = uint16_t(FDefaultNodeHeight);
    node->States = vsVisible;
    node->Align = 50;
    return node;
}

void* TBaseLazyTree::AllocateNodeBlock(size_t Size)
{
    void* block = std::calloc(1, Size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void TBaseLazyTree::FreeNodeBlock(PLazyNode Node) { std::free(Node); }

TBaseLazyTree::TNodeWatch::TNodeWatch(TBaseLazyTree* Tree, PLazyNode Watched) : Tree(Tree), Node(Watched)
{
    Tree->FNodeWatches.push_back(this);
}

TBaseLazyTree::TNodeWatch::~TNodeWatch()
{
    if (!Tree)
        return;
    // Watches mostly end in the reverse order they began in.
    auto& watches = Tree->FNodeWatches;
    if (watches.back() == this)
        watches.pop_back();
    else
        watches.erase(std::find(watches.begin(), watches.end(), this));
}

TBaseLazyTree::TFreedNodes::TFreedNodes(TBaseLazyTree* Tree) : Tree(Tree) { Tree->FFreedNodeLogs.push_back(this); }

TBaseLazyTree::TFreedNodes::~TFreedNodes()
{
    if (!Tree)
        return;
    auto& logs = Tree->FFreedNodeLogs;
    logs.erase(std::find(logs.begin(), logs.end(), this));
}

void TBaseLazyTree::CreateRootNode()
{
    if (FRoot)
        return;
    void* block = std::calloc(1, kNodeDataOffset + FTotalInternalDataSize);
    if (!block)
        throw std::bad_alloc();
    FRoot = new (block) TLazyNode();
    FRoot->PrevSibling = FRoot;
    FRoot->NextSibling = FRoot;
    FRoot->Parent = reinterpret_cast<PLazyNode>(this);
    FRoot->States = TLazyNodeStates{vsInitialized, vsExpanded, vsHasChildren, vsVisible};
    FRoot->TotalCount = 1;
    FRoot->TotalHeight = FDefaultNodeHeight;
    FRoot->NodeHeight = uint16_t(FDefaultNodeHeight);
    FRoot->Align = 50;
}

uint32_t TBaseLazyTree::AllocateInternalDataArea(uint32_t Size)
{
    LtAssert(!FRoot || FRoot->ChildCount == 0, "Internal data allocation must be done before any node is created.");
    const uint32_t result = uint32_t(kNodeDataOffset) + FTotalInternalDataSize;
    const uint32_t oldSize = uint32_t(kNodeDataOffset) + FTotalInternalDataSize;
    FTotalInternalDataSize += roundUp(Size, 4);
    if (!FRoot) {
        CreateRootNode();
        return result;
    }
    // The root keeps its contents; the new bytes are zeroed.
    const size_t newSize = kNodeDataOffset + FTotalInternalDataSize;
    void* block = std::calloc(1, newSize);
    if (!block)
        throw std::bad_alloc();
    std::memcpy(block, FRoot, oldSize);
    std::free(FRoot);
    FRoot = static_cast<PLazyNode>(block);
    FRoot->PrevSibling = FRoot;
    FRoot->NextSibling = FRoot;
    return result;
}

std::byte* TBaseLazyTree::InternalData(PLazyNode Node, uint32_t Offset) const
{
    const uint32_t span = Node == FRoot ? 0 : userDataSpan(FNodeDataSize);
    return reinterpret_cast<std::byte*>(Node) + span + Offset;
}

TBaseLazyTree* TBaseLazyTree::OwnerTreeOfNode(PLazyNode Node)
{
    LtAssert(Node != nullptr, "Node must not be nil.");
    while (!isRootNode(Node))
        Node = Node->Parent;
    return reinterpret_cast<TBaseLazyTree*>(Node->Parent);
}

void TBaseLazyTree::DoGetNodeDataSize(int& Size)
{
    Size = kUserDataSlotSize;
    if (OnGetNodeDataSize)
        OnGetNodeDataSize(this, Size);
}

// --- running totals -----------------------------------------------------------------------------

void TBaseLazyTree::PropagateTotalCount(PLazyNode Node, int64_t Value, bool Relative)
{
    if (!Relative)
        Value -= Node->TotalCount;
    if (Value == 0)
        return;
    for (;;) {
        Node->TotalCount = uint32_t(int64_t(Node->TotalCount) + Value);
        if (isRootNode(Node))
            break;
        Node = Node->Parent;
    }
}

void TBaseLazyTree::PropagateTotalHeight(PLazyNode Node, int64_t Value, bool Relative)
{
    if (!Relative)
        Value -= Node->TotalHeight;
    if (Value != 0) {
        Node->TotalHeight = uint32_t(int64_t(Node->TotalHeight) + Value);
        while (Node->States.contains(vsVisible) && !isRootNode(Node) && Node->Parent &&
               Node->Parent->States.contains(vsExpanded)) {
            Node = Node->Parent;
            Node->TotalHeight = uint32_t(int64_t(Node->TotalHeight) + Value);
        }
    }
    UpdateVerticalRange();
}

void TBaseLazyTree::RecountTotals(PLazyNode Node)
{
    for (PLazyNode c = Node->FirstChild; c; c = c->NextSibling) {
        RecountTotals(c);
        Node->TotalCount += c->TotalCount;
    }
}

void TBaseLazyTree::RecomputeTotalHeights(PLazyNode Node)
{
    for (PLazyNode c = Node->FirstChild; c; c = c->NextSibling) {
        RecomputeTotalHeights(c);
        if (Node->States.contains(vsExpanded) && c->States.contains(vsVisible))
            Node->TotalHeight += c->TotalHeight;
    }
}

uint32_t TBaseLazyTree::CountVisibleChildren(PLazyNode Node) const
{
    if (!Node->States.contains(vsExpanded))
        return 0;
    uint32_t count = 0;
    for (PLazyNode c = Node->FirstChild; c; c = c->NextSibling)
        if (c->States.contains(vsVisible))
            count += CountVisibleChildren(c) + (IsEffectivelyVisible(c) ? 1 : 0);
    return count;
}

int TBaseLazyTree::CountLevelDifference(PLazyNode Node1, PLazyNode Node2) const
{
    LtAssert(Node1 && Node2, "Both nodes must be Assigned.");
    return int(GetNodeLevel(Node2)) - int(GetNodeLevel(Node1));
}

void TBaseLazyTree::DetermineHiddenChildrenFlag(PLazyNode Node)
{
    if (Node->ChildCount > 0 && Node->FirstChild) {
        bool anyVisible = false;
        for (PLazyNode c = Node->FirstChild; c && !anyVisible; c = c->NextSibling)
            anyVisible = IsEffectivelyVisible(c);
        if (anyVisible)
            Node->States -= vsAllChildrenHidden;
        else
            Node->States += vsAllChildrenHidden;
    } else if (Node->States.contains(vsHasChildren)) {
        Node->States -= vsAllChildrenHidden;
    } else {
        Node->States += vsAllChildrenHidden;
    }
}

void TBaseLazyTree::DetermineHiddenChildrenFlagAllNodes()
{
    for (PLazyNode n = GetFirstNoInit(); n; n = GetNextNoInit(n))
        DetermineHiddenChildrenFlag(n);
}

void TBaseLazyTree::ClearTempCache()
{
    FTempNodeCache.clear();
    FTempNodeCount = 0;
}

void TBaseLazyTree::InternalCacheNode(PLazyNode Node)
{
    if (FTempNodeCount == FTempNodeCache.size()) {
        const size_t grow = FTempNodeCache.empty() ? 100 : FTempNodeCache.size() / 10 + 1;
        FTempNodeCache.resize(FTempNodeCache.size() + grow);
    }
    FTempNodeCache[FTempNodeCount++] = Node;
}

// --- node properties ----------------------------------------------------------------------------

bool TBaseLazyTree::IsEffectivelyFiltered(PLazyNode Node) const
{
    return Node && Node->States.contains(vsFiltered) && !FOptions->PaintOptions().contains(toShowFilteredNodes);
}

bool TBaseLazyTree::IsEffectivelyVisible(PLazyNode Node) const
{
    return Node && Node->States.contains(vsVisible) && !IsEffectivelyFiltered(Node);
}

bool TBaseLazyTree::FullyVisible(PLazyNode Node) const
{
    LtAssert(Node != nullptr, "Invalid parameter.");
    if (!Node->States.contains(vsVisible))
        return false;
    if (Node == FRoot)
        return true;
    for (PLazyNode p = Node->Parent; p != FRoot; p = p->Parent)
        if (!p->States.contains(vsExpanded) || !p->States.contains(vsVisible))
            return false;
    return true;
}

bool TBaseLazyTree::VisiblePath(PLazyNode Node) const
{
    LtAssert(Node && Node != FRoot, "Invalid parameters.");
    for (PLazyNode p = Node->Parent; p != FRoot; p = p->Parent)
        if (!p->States.contains(vsExpanded) || !p->States.contains(vsVisible))
            return false;
    return true;
}

uint32_t TBaseLazyTree::ChildCount(PLazyNode Node) const { return Node ? Node->ChildCount : FRoot->ChildCount; }

bool TBaseLazyTree::ChildrenInitialized(PLazyNode Node) const
{
    if (!Node)
        Node = FRoot;
    return !(Node->States.contains(vsHasChildren) && Node->ChildCount == 0);
}

bool TBaseLazyTree::HasChildren(PLazyNode Node) const
{
    return (Node ? Node : FRoot)->States.contains(vsHasChildren);
}

void TBaseLazyTree::SetHasChildren(PLazyNode Node, bool Value)
{
    if (!Node || FOptions->MiscOptions().contains(toReadOnly))
        return;
    if (Value) {
        Node->States += vsHasChildren;
    } else {
        Node->States -= vsHasChildren;
        DeleteChildren(Node);
    }
}

bool TBaseLazyTree::Expanded(PLazyNode Node) const { return Node && Node->States.contains(vsExpanded); }

void TBaseLazyTree::SetExpanded(PLazyNode Node, bool Value)
{
    if (!Node || Node == FRoot)
        return;
    if (Value != Node->States.contains(vsExpanded))
        ToggleNode(Node);
}

bool TBaseLazyTree::IsVisible(PLazyNode Node)
{
    if (!Node)
        Node = FRoot;
    // A node its initialisation handler deleted is not shown.
    if (!Node->States.contains(vsInitialized) && !InitNode(Node))
        return false;
    return Node->States.contains(vsVisible);
}

bool TBaseLazyTree::IsFiltered(PLazyNode Node) const { return Node && Node->States.contains(vsFiltered); }

bool TBaseLazyTree::IsDisabled(PLazyNode Node) const { return Node && Node->States.contains(vsDisabled); }

void TBaseLazyTree::SetDisabled(PLazyNode Node, bool Value)
{
    if (!Node || Value == Node->States.contains(vsDisabled))
        return;
    if (Value)
        Node->States += vsDisabled;
    else
        Node->States -= vsDisabled;
    if (FUpdateCount == 0)
        InvalidateNode(Node);
}

bool TBaseLazyTree::MultiLine(PLazyNode Node) const { return Node && Node != FRoot && Node->States.contains(vsMultiline); }

void TBaseLazyTree::SetMultiline(PLazyNode Node, bool Value)
{
    if (!Node || Node == FRoot || Value == Node->States.contains(vsMultiline))
        return;
    if (Value)
        Node->States += vsMultiline;
    else
        Node->States -= vsMultiline;
    if (FUpdateCount == 0)
        InvalidateNode(Node);
}

uint32_t TBaseLazyTree::NodeHeight(PLazyNode Node)
{
    if (!Node || Node == FRoot)
        return 0;
    if (FOptions->MiscOptions().contains(toVariableNodeHeight) && !Node->States.contains(vsDeleting)) {
        // The initialisation and measuring handlers may delete the node: it has no height then.
        const TNodeWatch measured(this, Node);
        if (!Node->States.contains(vsInitialized))
            InitNode(Node);
        if (measured.Node)
            MeasureItemHeight(nullptr, Node);
        if (!measured.Node)
            return 0;
    }
    return Node->NodeHeight;
}

void TBaseLazyTree::SetNodeHeight(PLazyNode Node, uint32_t Value)
{
    // A node holds its height in 16 bits: a taller one is the tallest it can be, never the low bits of it.
    const uint16_t height = uint16_t(std::min<uint32_t>(Value, std::numeric_limits<uint16_t>::max()));
    if (!Node || Node == FRoot || Node->NodeHeight == height || FOptions->MiscOptions().contains(toReadOnly))
        return;
    // The state handler may delete the node (or the tree) as the cache's build stops or is
    // marked out of date: the change ends with it.
    const TNodeWatch changed(this, Node);
    if (!InterruptValidation() || !changed.Node)
        return;
    const int old = Node->NodeHeight;
    Node->NodeHeight = height;
    if (IsEffectivelyFiltered(Node))
        return;
    PropagateTotalHeight(Node, int(Node->NodeHeight) - old, true);
    UpdateEditBounds();
    if (!InvalidateCache() || !changed.Node)
        return;
    if (!FStates.contains(tsValidating) && FullyVisible(Node) && !IsEffectivelyFiltered(Node) && FUpdateCount == 0 &&
        !FStates.contains(tsPainting) && !FStates.contains(tsSizing)) {
        if (!ValidateCache() || !changed.Node)
            return;
        InvalidateToBottom(Node);
        UpdateScrollBars(true);
    }
}

PLazyNode TBaseLazyTree::NodeParent(PLazyNode Node) const
{
    if (!Node || Node == FRoot || Node->Parent == FRoot)
        return nullptr;
    return Node->Parent;
}

uint8_t TBaseLazyTree::VerticalAlignment(PLazyNode Node) const { return Node ? Node->Align : 0; }

void TBaseLazyTree::SetVerticalAlignment(PLazyNode Node, uint32_t Value)
{
    if (!Node)
        return;
    Node->Align = uint8_t(std::min<uint32_t>(Value, 100));
    if (FullyVisible(Node) && !IsEffectivelyFiltered(Node))
        InvalidateNode(Node);
}

void TBaseLazyTree::SetVisible(PLazyNode Node, bool Value)
{
    LtAssert(Node && Node != FRoot, "Invalid parameter.");
    if (Value == Node->States.contains(vsVisible))
        return;
    // The state handler may delete the node (or the tree) as the cache's build stops: the change
    // ends with it.
    {
        const TNodeWatch changed(this, Node);
        if (!InterruptValidation() || !changed.Node)
            return;
    }
    bool needRepaint = false;
    PLazyNode parent = Node->Parent;
    if (Value) {
        Node->States += vsVisible;
        if (parent->States.contains(vsExpanded))
            PropagateTotalHeight(parent, Node->TotalHeight, true);
        if (VisiblePath(Node)) {
            FVisibleCount += CountVisibleChildren(Node) + (IsEffectivelyVisible(Node) ? 1 : 0);
            needRepaint = true;
        }
        if (!IsEffectivelyFiltered(Node))
            parent->States -= vsAllChildrenHidden;
    } else {
        if (parent->States.contains(vsExpanded))
            PropagateTotalHeight(parent, -int64_t(Node->TotalHeight), true);
        if (VisiblePath(Node)) {
            FVisibleCount -= CountVisibleChildren(Node) + (IsEffectivelyVisible(Node) ? 1 : 0);
            needRepaint = true;
        }
        Node->States -= vsVisible;
        if (FUpdateCount > 0) {
            if (!DoStateChange({tsUpdateHiddenChildrenNeeded}))
                return;
        } else
            DetermineHiddenChildrenFlag(parent);
    }
    if (!InvalidateCache())
        return;
    if (needRepaint && FUpdateCount == 0) {
        if (!ValidateCache())
            return;
        UpdateScrollBars(true);
        Invalidate();
    }
    EndEditOfHiddenNode();
}

void TBaseLazyTree::SetFiltered(PLazyNode Node, bool Value)
{
    LtAssert(Node && Node != FRoot, "Invalid parameter.");
    if (!Node->States.contains(vsInitialized) && !InitNode(Node))
        return;
    if (Value == Node->States.contains(vsFiltered))
        return;
    // The state handler may delete the node (or the tree) as the cache's build stops: the change
    // ends with it.
    {
        const TNodeWatch changed(this, Node);
        if (!InterruptValidation() || !changed.Node)
            return;
    }
    bool needRepaint = false;
    const bool showFiltered = FOptions->PaintOptions().contains(toShowFilteredNodes);
    if (Value) {
        if (!showFiltered) {
            // The row leaves the totals while the flag is still clear, so NodeHeight reads the
            // height the totals hold.
            const int64_t h = NodeHeight(Node);
            if (!Node->States.contains(vsHasChildren) && Node->States.contains(vsInitializing))
                PropagateTotalHeight(Node, 0, false);
            else
                PropagateTotalHeight(Node, -h, true);
            if (FullyVisible(Node)) {
                --FVisibleCount;
                needRepaint = true;
            }
        }
        Node->States += vsFiltered;
        if (!showFiltered) {
            if (FUpdateCount > 0) {
                if (!DoStateChange({tsUpdateHiddenChildrenNeeded}))
                    return;
            } else
                DetermineHiddenChildrenFlag(Node->Parent);
        }
    } else {
        Node->States -= vsFiltered;
        if (!showFiltered) {
            PropagateTotalHeight(Node, NodeHeight(Node), true);
            if (FullyVisible(Node)) {
                ++FVisibleCount;
                needRepaint = true;
            }
        }
        if (Node->States.contains(vsVisible))
            Node->Parent->States -= vsAllChildrenHidden;
    }
    if (!InvalidateCache())
        return;
    if (needRepaint && FUpdateCount == 0) {
        if (!ValidateCache())
            return;
        UpdateScrollBars(true);
        Invalidate();
    }
    EndEditOfHiddenNode();
}

void* TBaseLazyTree::GetNodeData(PLazyNode Node)
{
    if (!Node || Node == FRoot)
        return nullptr;
    LtAssert(FNodeDataSize > 0, "NodeDataSize not initialized.");
    return Node->GetData();
}

void TBaseLazyTree::SetNodeData(PLazyNode pNode, void* pUserData)
{
    LtAssert(FNodeDataSize >= kUserDataSlotSize,
             ClassName() + QStringLiteral(": Cannot set initial user data because there is not enough user data space allocated."));
    pNode->SetData(pUserData);
}

void TBaseLazyTree::SetNodeData(PLazyNode pNode, ILazyTreeReference* pUserData)
{
    LtAssert(FNodeDataSize >= kUserDataSlotSize,
             ClassName() + QStringLiteral(": Cannot set initial user data because there is not enough user data space allocated."));
    pNode->SetData(pUserData);
}

uint32_t TBaseLazyTree::GetNodeLevel(PLazyNode Node) const
{
    uint32_t level = 0;
    if (!Node || Node == FRoot)
        return 0;
    for (PLazyNode p = Node->Parent; p != FRoot; p = p->Parent)
        ++level;
    return level;
}

uint32_t TBaseLazyTree::AbsoluteIndex(PLazyNode Node)
{
    uint32_t result = 0;
    if (!Node || Node == FRoot)
        return 0;
    // The initialisation handlers of the nodes passed may delete nodes: the count starts again
    // from the node asked about, which has no index once it is gone itself. Handlers that put
    // new nodes in the place of those they delete: the count is taken over the nodes as they
    // stand then, without asking again.
    const TNodeWatch asked(this, Node);
    const uint64_t replacedAtStart = FReplacedNodeCount;
    while (Node && Node != FRoot) {
        if (!Node->States.contains(vsInitialized) && !HandlersReplaceNodes(replacedAtStart)) {
            const uint64_t freedBefore = FFreedNodeCount;
            InitNode(Node);
            if (FFreedNodeCount != freedBefore) {
                if (!asked.Node)
                    return 0;
                Node = asked.Node;
                result = 0;
                continue;
            }
        }
        if (Node->PrevSibling) {
            Node = Node->PrevSibling;
            result += Node->TotalCount;
        } else {
            Node = Node->Parent;
            if (Node != FRoot)
                ++result;
        }
    }
    return result;
}

bool TBaseLazyTree::HasAsParent(PLazyNode Node, PLazyNode PotentialParent) const
{
    // The root has no ancestors: its parent link holds the tree.
    if (!Node || !PotentialParent || Node == PotentialParent || Node == FRoot)
        return false;
    if (PotentialParent == FRoot)
        return true;
    for (PLazyNode p = Node->Parent; p && p != FRoot; p = p->Parent)
        if (p == PotentialParent)
            return true;
    return false;
}

void TBaseLazyTree::SetNodeDataSize(int value)
{
    value = std::max(value, -1);
    if (value == FNodeDataSize)
        return;
    // The nodes of a read-only tree are not freed and made anew, so their blocks keep the size
    // they were made with: so does the tree, or the data areas it hands out would run past them.
    const bool made = FRoot->FirstChild != nullptr;
    if (made && FOptions->MiscOptions().contains(toReadOnly))
        return;
    FNodeDataSize = value;
    // While loading, root nodes not made yet are made once loading ends, with this size. Nodes
    // that exist already are made anew now, also while loading: they hold the old size.
    if (FLoading && !made)
        return;
    // Every node is freed with its OnFreeNode and the same number of fresh root nodes made.
    const uint32_t count = FRoot->ChildCount;
    Clear();
    SetRootNodeCount(count);
}

void TBaseLazyTree::SetRootNodeCount(uint32_t value)
{
    // A count read while loading is kept for the end of loading, when the node size is known.
    // A tree that has root nodes already takes it at once: the count kept in their place would
    // no longer match the nodes linked under the root.
    if (FLoading && !FRoot->FirstChild) {
        FRoot->ChildCount = value;
        DoStateChange({tsNeedRootCountUpdate});
        return;
    }
    if (value == FRoot->ChildCount)
        return;
    // The count read from a form holds also in a read-only tree, as it does once loading ends
    // in one that had no nodes yet.
    const bool liftReadOnly = FLoading && FOptions->MiscOptions().contains(toReadOnly);
    // The state and structure handlers may delete the tree: the count ends with it.
    const TNodeWatch alive(this, nullptr);
    if (!BeginUpdateAlive())
        return;
    try {
        if (!InterruptValidation())
            return;
        if (liftReadOnly)
            FOptions->MiscOptionsField() -= toReadOnly;
        SetChildCount(FRoot, value);
    } catch (...) {
        if (!alive.Tree)
            throw;
        if (liftReadOnly)
            FOptions->MiscOptionsField() += toReadOnly;
        EndUpdate();
        throw;
    }
    if (!alive.Tree)
        return;
    if (liftReadOnly)
        FOptions->MiscOptionsField() += toReadOnly;
    EndUpdate();
}

uint32_t TBaseLazyTree::TotalCount()
{
    // An initialisation handler that deletes the tree leaves no node to count.
    const TNodeWatch alive(this, nullptr);
    ValidateNode(FRoot, true);
    return alive.Tree ? FRoot->TotalCount - 1 : 0;
}

// --- linking ------------------------------------------------------------------------------------

bool TBaseLazyTree::InternalConnectNode(PLazyNode Node, PLazyNode Destination, TBaseLazyTree* Target,
                                        TLTNodeAttachMode Mode)
{
    if (Mode != amNoWhere && !Target->InterruptValidation())
        return false;
    Node->States -= TLazyNodeStates{vsChecking, vsCutOrCopy, vsDeleting};
    PLazyNode P = nullptr;
    switch (Mode) {
    case amNoWhere:
        return true;
    case amInsertBefore: {
        Node->PrevSibling = Destination->PrevSibling;
        Node->NextSibling = Destination;
        Destination->PrevSibling = Node;
        Node->Parent = Destination->Parent;
        Node->Index = Destination->Index;
        if (Node->PrevSibling)
            Node->PrevSibling->NextSibling = Node;
        else
            Node->Parent->FirstChild = Node;
        for (PLazyNode run = Destination; run; run = run->NextSibling)
            ++run->Index;
        P = Node->Parent;
        break;
    }
    case amInsertAfter: {
        Node->NextSibling = Destination->NextSibling;
        Destination->NextSibling = Node;
        Node->PrevSibling = Destination;
        Node->Parent = Destination->Parent;
        if (Node->NextSibling)
            Node->NextSibling->PrevSibling = Node;
        else
            Node->Parent->LastChild = Node;
        uint32_t index = Destination->Index + 1;
        for (PLazyNode run = Node; run; run = run->NextSibling)
            run->Index = index++;
        P = Node->Parent;
        break;
    }
    case amAddChildFirst: {
        Node->PrevSibling = nullptr;
        Node->NextSibling = Destination->FirstChild;
        if (Destination->FirstChild)
            Destination->FirstChild->PrevSibling = Node;
        else
            Destination->LastChild = Node;
        Destination->FirstChild = Node;
        Node->Parent = Destination;
        Node->Index = 0;
        for (PLazyNode run = Node->NextSibling; run; run = run->NextSibling)
            ++run->Index;
        P = Destination;
        break;
    }
    case amAddChildLast: {
        Node->NextSibling = nullptr;
        Node->PrevSibling = Destination->LastChild;
        if (Destination->LastChild)
            Destination->LastChild->NextSibling = Node;
        else
            Destination->FirstChild = Node;
        Destination->LastChild = Node;
        Node->Parent = Destination;
        Node->Index = Node->PrevSibling ? Node->PrevSibling->Index + 1 : 0;
        P = Destination;
        break;
    }
    }
    ++P->ChildCount;
    P->States += vsHasChildren;
    Target->PropagateTotalCount(P, Node->TotalCount, true);
    if (P->States.contains(vsExpanded) && Node->States.contains(vsVisible))
        Target->PropagateTotalHeight(P, Node->TotalHeight, true);
    if (Target->FullyVisible(Node))
        Target->FVisibleCount += Target->CountVisibleChildren(Node) + (Target->IsEffectivelyVisible(Node) ? 1 : 0);
    if (P != Target->FRoot) {
        if (Target->IsEffectivelyVisible(Node))
            P->States -= vsAllChildrenHidden;
        else if (P->ChildCount == 1)
            P->States += vsAllChildrenHidden;
    }
    return true;
}

bool TBaseLazyTree::InternalDisconnectNode(PLazyNode Node, bool KeepFocus, bool Reindex, bool ParentClearing)
{
    LtAssert(Node && Node != FRoot, "Node must neither be nil nor the root node.");
    // The focus, edit and state handlers may delete the tree: the node stays linked then, and
    // goes with the tree.
    const TNodeWatch alive(this, nullptr);
    if (Node == FFocusedNode && !KeepFocus) {
        DoFocusNode(nullptr, false);
        if (!alive.Tree)
            return false;
        if (FFocusedNode == Node) {
            // An edit that would not end keeps the focus, but not on a node that goes: the
            // edit is cancelled, and dropped when its editor refuses even that.
            if (FStates.contains(tsEditing) && !DoCancelEdit()) {
                if (!alive.Tree || !DoStateChange({}, {tsEditing}))
                    return false;
                FEditLink.reset();
            }
            if (!alive.Tree)
                return false;
            DoFocusNode(nullptr, false);
            if (!alive.Tree)
                return false;
        }
        DoFocusChange(FFocusedNode, FFocusedColumn);
        if (!alive.Tree)
            return false;
    }
    if (Node == FRangeAnchor)
        ResetRangeAnchor();
    PLazyNode P = Node->Parent;
    if (P != FRoot && !ParentClearing) {
        if (FUpdateCount > 0) {
            if (!DoStateChange({tsUpdateHiddenChildrenNeeded}))
                return false;
        } else {
            DetermineHiddenChildrenFlag(P);
        }
    }
    if (Node->States.contains(vsDeleting))
        return true;

    if (!InterruptValidation())
        return false;
    Node->States -= vsChecking;
    const bool wasFullyVisible = FullyVisible(Node);
    --P->ChildCount;
    const bool adjustHeight = P->States.contains(vsExpanded) && Node->States.contains(vsVisible);
    if (P->ChildCount == 0) {
        P->States -= TLazyNodeStates{vsAllChildrenHidden, vsHasChildren};
        if (P != FRoot && P->States.contains(vsExpanded))
            P->States -= vsExpanded;
    }
    PropagateTotalCount(P, -int64_t(Node->TotalCount), true);
    if (adjustHeight)
        PropagateTotalHeight(P, -int64_t(Node->TotalHeight), true);
    if (wasFullyVisible)
        FVisibleCount -= CountVisibleChildren(Node) + (IsEffectivelyVisible(Node) ? 1 : 0);

    if (Node->PrevSibling)
        Node->PrevSibling->NextSibling = Node->NextSibling;
    else
        P->FirstChild = Node->NextSibling;
    if (Node->NextSibling) {
        Node->NextSibling->PrevSibling = Node->PrevSibling;
        if (Reindex) {
            uint32_t index = Node->Index;
            for (PLazyNode run = Node->NextSibling; run; run = run->NextSibling)
                run->Index = index++;
        }
    } else {
        P->LastChild = Node->PrevSibling;
    }
    // The flag was taken while the node still counted among the children: one that leaves the
    // others all hidden (moved away) must not leave its parent's button shown.
    if (P != FRoot && !ParentClearing && FUpdateCount == 0 && P->ChildCount > 0)
        DetermineHiddenChildrenFlag(P);
    return true;
}

// --- creating nodes -----------------------------------------------------------------------------

PLazyNode TBaseLazyTree::AddChild(PLazyNode Parent, void* UserData)
{
    if (FOptions->MiscOptions().contains(toReadOnly))
        return nullptr;
    CancelEditNode();
    if (!Parent)
        Parent = FRoot;
    // A parent its initialisation handler deleted takes no child.
    if (!Parent->States.contains(vsInitialized) && !InitNode(Parent))
        return nullptr;
    // A state handler may delete the parent or the tree while the child is made: there is then
    // no child to give back.
    const TNodeWatch parent(this, Parent);
    ++FUpdateCount;
    try {
        SetChildCount(Parent, Parent->ChildCount + 1);
        if (!parent.Node) {
            if (parent.Tree)
                --FUpdateCount;
            return nullptr;
        }
        Parent->States -= vsAllChildrenHidden;
    } catch (...) {
        if (parent.Tree)
            --FUpdateCount;
        throw;
    }
    --FUpdateCount;
    PLazyNode result = Parent->LastChild;
    if (UserData) {
        SetNodeData(result, UserData);
    }
    // The comparison handlers of the automatic sort, or a structure handler, may delete the new
    // node, its parent or the tree: there is then no child to give back.
    const TNodeWatch made(this, result);
    FinishAddChild(Parent);
    return made.Node;
}

void TBaseLazyTree::FinishAddChild(PLazyNode Parent)
{
    const TNodeWatch parent(this, Parent);
    if (!InvalidateCache() || !parent.Node)
        return;
    if (FUpdateCount == 0) {
        if (!ValidateCache())
            return;
        if (FStates.contains(tsStructureChangePending)) {
            if (Parent == FRoot)
                StructureChange(nullptr, crChildAdded);
            else
                StructureChange(Parent, crChildAdded);
            if (!parent.Node)
                return;
        }
        AutoSort(Parent, true);
        if (!parent.Node)
            return;
        InvalidateToBottom(Parent);
        UpdateScrollBars(true);
    }
}

PLazyNode TBaseLazyTree::AddChild(PLazyNode Parent, ILazyTreeReference* UserData)
{
    if (UserData)
        LtAssert(FNodeDataSize == -1 || FNodeDataSize >= kUserDataSlotSize,
                 ClassName() + QStringLiteral(": Cannot set initial user data because there is not enough user data space allocated."));
    // The reference is stored before the steps that follow an addition (the automatic sort
    // compares the new node by it).
    PLazyNode result = nullptr;
    const TNodeWatch alive(this, nullptr);
    ++FUpdateCount;
    try {
        result = AddChild(Parent, static_cast<void*>(nullptr));
        if (result && UserData)
            SetNodeData(result, UserData);
    } catch (...) {
        if (alive.Tree)
            --FUpdateCount;
        throw;
    }
    if (!alive.Tree)
        return nullptr;
    --FUpdateCount;
    if (!result)
        return nullptr;
    const TNodeWatch made(this, result);
    FinishAddChild(result->Parent);
    return made.Node;
}

PLazyNode TBaseLazyTree::InsertNode(PLazyNode Node, TLTNodeAttachMode Mode, void* UserData)
{
    if (Mode == amNoWhere)
        return nullptr;
    CancelEditNode();
    if (!Node)
        Node = FRoot;
    PLazyNode result = MakeNewNode();
    if (Node == FRoot) {
        if (Mode == amInsertBefore)
            Mode = amAddChildFirst;
        else if (Mode == amInsertAfter)
            Mode = amAddChildLast;
    }
    // A parent its initialisation handler deleted takes no child: the new node is freed again.
    if ((Mode == amAddChildFirst || Mode == amAddChildLast) && !Node->States.contains(vsInitialized) &&
        !InitNode(Node)) {
        FreeNodeBlock(result);
        return nullptr;
    }
    // A state handler that deletes the tree as the link begins leaves the node out of it.
    if (!InternalConnectNode(result, Node, this, Mode)) {
        FreeNodeBlock(result);
        return nullptr;
    }
    if (UserData)
        SetNodeData(result, UserData);
    // A state or structure handler, or a comparison of the automatic sort, may delete the new
    // node, the node it was put at or the tree: there is then no node to give back, and what is
    // gone is neither repainted nor told of.
    const TNodeWatch made(this, result);
    const TNodeWatch at(this, Node);
    if (!InvalidateCache() || !made.Node)
        return nullptr;
    if (FUpdateCount == 0) {
        AutoSort(Mode == amAddChildFirst || Mode == amAddChildLast ? Node : Node->Parent, true);
        if (!made.Tree)
            return nullptr;
        UpdateScrollBars(true);
        if (Mode == amInsertBefore) {
            if (made.Node)
                InvalidateToBottom(result);
        } else if (at.Node) {
            InvalidateToBottom(Node);
        }
        if (!made.Node)
            return nullptr;
    }
    StructureChange(result, crNodeAdded);
    return made.Node;
}

void TBaseLazyTree::SetChildCount(PLazyNode Node, uint32_t NewChildCount)
{
    if (FOptions->MiscOptions().contains(toReadOnly))
        return;
    if (!Node)
        Node = FRoot;
    if (NewChildCount == 0) {
        DeleteChildren(Node, false);
        return;
    }
    if (NewChildCount == Node->ChildCount)
        return;
    if (!InterruptValidation())
        return;
    if (NewChildCount > Node->ChildCount) {
        const uint32_t count = NewChildCount - Node->ChildCount;
        uint32_t index = Node->LastChild ? Node->LastChild->Index + 1 : 0;
        if (!Node->LastChild)
            Node->States += vsHasChildren;
        Node->States -= TLazyNodeStates{vsAllChildrenHidden, vsHeightMeasured};
        const bool countVisible = Node->States.contains(vsExpanded) && FullyVisible(Node);
        const bool variableHeight = FOptions->MiscOptions().contains(toVariableNodeHeight);
        // The counts grow with every node made, so an allocation that fails part of the way
        // leaves them true to the nodes that exist.
        int64_t runningHeight = Node->TotalHeight;
        uint32_t made = 0;
        PLazyNode firstMade = nullptr;
        try {
            for (; made < count; ++made) {
                PLazyNode child = MakeNewNode();
                if (!firstMade)
                    firstMade = child;
                child->Index = index++;
                child->PrevSibling = Node->LastChild;
                if (Node->LastChild)
                    Node->LastChild->NextSibling = child;
                else
                    Node->FirstChild = child;
                child->Parent = Node;
                Node->LastChild = child;
                ++Node->ChildCount;
                if (countVisible)
                    ++FVisibleCount;
                runningHeight += child->TotalHeight;
            }
        } catch (...) {
            if (Node->States.contains(vsExpanded))
                PropagateTotalHeight(Node, runningHeight, false);
            PropagateTotalCount(Node, made, true);
            if (Node->ChildCount == 0)
                Node->States -= vsHasChildren;
            (void)InvalidateCache();
            throw;
        }
        if (Node->States.contains(vsExpanded))
            PropagateTotalHeight(Node, runningHeight, false);
        PropagateTotalCount(Node, count, true);
        if (variableHeight) {
            // The children are measured once they are counted: their initialising and measuring
            // handlers may delete any node, the parent or the tree itself, and a deleted node
            // then leaves the counts as the ordinary deletion does. A child left unmeasured here
            // is measured when it is shown.
            const TNodeWatch parent(this, Node);
            TNodeWatch child(this, firstMade);
            while (child.Node) {
                const TNodeWatch next(this, child.Node->NextSibling);
                NodeHeight(child.Node);
                if (!parent.Node)
                    return;
                child.Node = child.Node ? child.Node->NextSibling : next.Node;
            }
        }
        // The sort initialises the children first, so the comparisons see what OnInitNode
        // gives them.
        const TNodeWatch counted(this, Node);
        AutoSort(Node, true);
        if (!counted.Node || !InvalidateCache() || !counted.Node)
            return;
    } else {
        const TNodeWatch parent(this, Node);
        uint32_t remove = Node->ChildCount - NewChildCount;
        while (remove-- > 0 && parent.Node && Node->LastChild)
            DeleteNode(Node->LastChild);
        if (!parent.Node)
            return;
    }
    if (FUpdateCount == 0) {
        if (!ValidateCache())
            return;
        UpdateScrollBars(true);
        Invalidate();
    }
    StructureChange(Node == FRoot ? nullptr : Node, crChildAdded);
}

// --- deleting nodes -----------------------------------------------------------------------------

void TBaseLazyTree::DeleteNode(PLazyNode Node) { DeleteNodeInternal(Node, true, false); }

void TBaseLazyTree::DeleteNodeInternal(PLazyNode Node, bool Reindex, bool ParentClearing)
{
    if (!Node || Node == FRoot || FOptions->MiscOptions().contains(toReadOnly))
        return;
    // A tree deleted during a walk ends the walk with it: its nodes go all the same.
    LtAssert(FDestroying || !FStates.contains(tsIterating), "Deleting nodes during tree iteration leads to invalid pointers.");
    PLazyNode parent = Node->Parent;
    if (!ParentClearing) {
        // A state or structure handler may delete the node itself or the tree: that deletion is
        // the whole of it.
        const TNodeWatch told(this, Node);
        StructureChange(parent == FRoot ? nullptr : parent, crChildDeleted);
        if (!told.Node)
            return;
    }
    const QPoint oldOffset(FOffsetX, FOffsetY);
    if (Node->States.contains(vsSelected)) {
        if (FUpdateCount > 0) {
            // The removal handler may delete this node, its parent or the tree: that deletion
            // is the whole of it.
            const TNodeWatch watch(this, Node);
            InternalRemoveFromSelection(Node);
            if (!watch.Node)
                return;
        } else {
            const bool wasSynch = FStates.contains(tsSynchMode);
            DoStateChange({tsSynchMode});
            // The removal handler may delete this very node (or its parent, or the tree): the
            // deletion it made is the whole of it, and this one ends there.
            const TNodeWatch watch(this, Node);
            try {
                RemoveFromSelection(Node);
            } catch (...) {
                if (watch.Tree && !wasSynch)
                    DoStateChange({}, {tsSynchMode});
                throw;
            }
            if (!watch.Tree)
                return;
            if (!wasSynch)
                DoStateChange({}, {tsSynchMode});
            if (!watch.Node)
                return;
            InvalidateToBottom(parent);
        }
    } else {
        InvalidateToBottom(parent);
    }
    // A hint must not outlive the node it shows.
    if (FStates.contains(tsHint) || FHintData.Node == Node)
        HideHint();
    if (!ParentClearing && !InterruptValidation())
        return;
    {
        // A child's removal handler may delete this node or the tree.
        const TNodeWatch emptied(this, Node);
        DeleteChildren(Node, false);
        if (!emptied.Node)
            return;
    }
    // A handler that deletes the tree as the node is unlinked leaves it to go with the tree.
    if (!InternalDisconnectNode(Node, false, Reindex, false))
        return;
    {
        // The state and free handlers may delete the tree: the deletion ends with it.
        const TNodeWatch freed(this, nullptr);
        DoFreeNode(Node);
        if (ParentClearing || !freed.Tree)
            return;
    }
    DetermineHiddenChildrenFlag(parent);
    if (!InvalidateCache())
        return;
    if (FUpdateCount == 0) {
        if (!ValidateCache())
            return;
        UpdateScrollBars(true);
        if (oldOffset != QPoint(FOffsetX, FOffsetY))
            Invalidate();
    }
}

void TBaseLazyTree::DeleteChildren(PLazyNode Node, bool ResetHasChildren)
{
    if (!Node)
        return;
    if (Node->ChildCount == 0 || FOptions->MiscOptions().contains(toReadOnly)) {
        if (ResetHasChildren)
            Node->States -= vsHasChildren;
        return;
    }
    // A tree deleted during a walk ends the walk with it: its nodes go all the same.
    LtAssert(FDestroying || !FStates.contains(tsIterating), "Deleting nodes during tree iteration leads to invalid pointers.");
    const QPoint oldOffset(FOffsetX, FOffsetY);
    // A child leaving the selection tells its handler, which may delete children still to go,
    // add one, or delete this node, a node above it or the tree: the last child is taken anew
    // each time, and once this node is gone its deletion was the whole of it.
    const TNodeWatch parent(this, Node);
    // No node: a handler deleted the one whose children went, and that deletion told of it.
    const auto finish = [this, &oldOffset](PLazyNode Emptied) {
        // The state handler may delete the tree: nothing is left to finish then.
        if (!InvalidateCache())
            return;
        if (FUpdateCount == 0) {
            PackArray();
            if (!ValidateCache())
                return;
            UpdateScrollBars(true);
            if (!Emptied || oldOffset != QPoint(FOffsetX, FOffsetY))
                Invalidate();
            else
                InvalidateToBottom(Emptied);
            if (FStates.contains(tsChangePending)) {
                const TNodeWatch alive(this, nullptr);
                DoChange(FLastChangedNode);
                if (!alive.Tree)
                    return;
                EnsureNodeSelected();
            }
        }
        if (Emptied)
            StructureChange(Emptied, crChildDeleted);
    };
    bool gone = false;
    ++FUpdateCount;
    try {
        if (!InterruptValidation())
            return;
        const bool parentVisible = Node == FRoot || (FullyVisible(Node) && Node->States.contains(vsExpanded));
        while (PLazyNode child = Node->LastChild) {
            PLazyNode previous = child->PrevSibling;
            if (parentVisible && IsEffectivelyVisible(child))
                --FVisibleCount;
            child->States += vsDeleting;
            if (previous)
                previous->NextSibling = nullptr;
            // The child is unlinked from the list as it goes, so an exception leaves no
            // pointer to a freed block behind.
            Node->LastChild = previous;
            if (!previous)
                Node->FirstChild = nullptr;
            --Node->ChildCount;
            FNodesLeaving.push_back(child);
            DeleteNodeInternal(child, false, true);
            if (!parent.Node)
                break;
        }
        if (!parent.Tree)
            return;
        gone = !parent.Node;
    } catch (...) {
        if (parent.Tree)
            --FUpdateCount;
        throw;
    }
    if (gone) {
        --FUpdateCount;
        finish(nullptr);
        return;
    }
    try {
        if (ResetHasChildren)
            Node->States -= vsHasChildren;
        if (Node != FRoot)
            Node->States -= vsExpanded;
        Node->ChildCount = 0;
        if (Node == FRoot || Node->States.contains(vsDeleting)) {
            Node->TotalHeight = Node == FRoot ? FDefaultNodeHeight : Node->NodeHeight + FDefaultNodeHeight;
            Node->TotalCount = 1;
            UpdateVerticalRange();
        } else {
            // A filtered node keeps no row in the totals.
            PropagateTotalHeight(Node, IsEffectivelyFiltered(Node) ? 0 : NodeHeight(Node), false);
            PropagateTotalCount(Node, 1, false);
        }
        Node->FirstChild = nullptr;
        Node->LastChild = nullptr;
    } catch (...) {
        if (parent.Tree)
            --FUpdateCount;
        throw;
    }
    --FUpdateCount;
    finish(Node);
}

void TBaseLazyTree::DeleteSelectedNodes()
{
    if (FSelectionCount == 0 || FOptions->MiscOptions().contains(toReadOnly))
        return;
    if (!BeginUpdateAlive())
        return;
    // The removal, state and free handlers may delete nodes still to go, or the tree: those nodes
    // are passed over, and the deletion ends with the tree.
    TFreedNodes freed(this);
    try {
        const TNodeArray nodes = GetSortedSelection(true);
        std::unordered_set<PLazyNode> gone;
        size_t told = 0;
        const auto isGone = [&](PLazyNode node) {
            for (; told < freed.Nodes.size(); ++told)
                gone.insert(freed.Nodes[told]);
            return gone.count(node) > 0;
        };
        // Siblings share one renumbering, done with the first of them to go. A handler that
        // deletes that one leaves the parent owing it: it is renumbered here.
        TNodeWatch owed(this, nullptr);
        const auto renumber = [&owed] {
            uint32_t index = 0;
            for (PLazyNode child = owed.Node->FirstChild; child; child = child->NextSibling)
                child->Index = index++;
            owed.Node = nullptr;
        };
        for (int i = int(nodes.size()) - 1; i >= 0 && freed.Tree; --i) {
            PLazyNode node = nodes[size_t(i)];
            if (isGone(node))
                continue;
            PLazyNode parent = node->Parent;
            if (owed.Node && owed.Node != parent)
                renumber();
            const bool reindex = i == 0 || isGone(nodes[size_t(i - 1)]) || parent != nodes[size_t(i - 1)]->Parent;
            owed.Node = reindex ? nullptr : parent;
            DeleteNodeInternal(node, reindex, false);
        }
        if (owed.Node)
            renumber();
    } catch (...) {
        if (freed.Tree)
            EndUpdate();
        throw;
    }
    if (freed.Tree)
        EndUpdate();
}

void TBaseLazyTree::Clear()
{
    if (!((FRoot->ChildCount > 0 && !FOptions->MiscOptions().contains(toReadOnly)) || FDestroying))
        return;
    // The state, edit and selection handlers may delete the tree (a window that closes when
    // it is emptied): the clearing ends with it.
    const TNodeWatch alive(this, nullptr);
    if (!BeginUpdateAlive())
        return;
    try {
        if (!InterruptValidation())
            return;
        CancelEditNode();
        if (!alive.Tree)
            return;
        if (FStates.contains(tsCutPending) || FStates.contains(tsCopyPending)) {
            // The nodes on the clipboard go: so does what the clipboard holds of them (what
            // another program put there since stays).
            // The data replaced ends the cut or copy as it goes, through the state handler.
            if (!FClipboardDataGoing && GetTreeFromDataObject(platform::clipboardMimeData()) == this)
                platform::setClipboardMimeData(new QMimeData);
            if (!alive.Tree || !DoStateChange({}, {tsCutPending, tsCopyPending}))
                return;
        }
        ClearSelection(true);
        if (!alive.Tree)
            return;
        FFocusedNode = nullptr;
        FCurrentHotNode = nullptr;
        FDropTargetNode = nullptr;
        FLastVCLDropTarget = nullptr;
        FLastChangedNode = nullptr;
        FRangeAnchor = nullptr;
        FCheckNode = nullptr;
        FLastDragTarget = nullptr;
        FLastSearchNode = nullptr;
        FNextNodeToSelect = nullptr;
        DeleteChildren(FRoot, true);
        if (!alive.Tree)
            return;
        FOffsetX = 0;
        FOffsetY = 0;
    } catch (...) {
        if (alive.Tree)
            EndUpdate();
        throw;
    }
    EndUpdate();
}

void TBaseLazyTree::FreeLeavingNodes()
{
    // A node's children still linked to it go with it. One leaving node may still be linked
    // below another (a child moved while its parent was on its way out): each node is gathered
    // once, before any is freed, so none is read or freed after it went.
    while (!FNodesLeaving.empty()) {
        std::vector<PLazyNode> nodes;
        std::unordered_set<PLazyNode> gathered;
        for (PLazyNode leaving : FNodesLeaving) {
            if (!gathered.insert(leaving).second)
                continue;
            const size_t first = nodes.size();
            nodes.push_back(leaving);
            for (size_t i = first; i < nodes.size(); ++i)
                for (PLazyNode child = nodes[i]->FirstChild; child; child = child->NextSibling)
                    if (gathered.insert(child).second)
                        nodes.push_back(child);
        }
        // The innermost first: a node left later is deeper than the one it left from.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
            DoFreeNode(*it);
        for (PLazyNode node : nodes)
            std::erase(FNodesLeaving, node);
    }
}

void TBaseLazyTree::DoFreeNode(PLazyNode Node)
{
    std::erase(FNodesLeaving, Node);
    for (TNodeWatch* watch : FNodeWatches)
        if (watch->Node == Node)
            watch->Node = nullptr;
    for (TFreedNodes* log : FFreedNodeLogs)
        log->Nodes.push_back(Node);
    ++FFreedNodeCount;
    if (FNodeMadeSinceFree) {
        ++FReplacedNodeCount;
        FNodeMadeSinceFree = false;
    }
    if (Node == FLastChangedNode)
        FLastChangedNode = nullptr;
    if (Node == FCurrentHotNode)
        FCurrentHotNode = nullptr;
    if (Node == FDropTargetNode)
        FDropTargetNode = nullptr;
    // The target a framework drop goes to: gone with its node, the drop lands on no node.
    if (Node == FLastVCLDropTarget)
        FLastVCLDropTarget = nullptr;
    if (Node == FLastStructureChangeNode)
        FLastStructureChangeNode = nullptr;
    if (Node == FNextNodeToSelect)
        FNextNodeToSelect = Node->Parent == FRoot ? nullptr : Node->Parent;
    // Releases the node's reference and frees its block, touching nothing of the tree: also what
    // is left to do when a state handler below deletes the tree (the node is out of it already).
    const auto freeAlone = [Node]() {
        if (Node->States.contains(vsReleaseCallOnUserDataRequired)) {
            ILazyTreeReference* reference = nullptr;
            std::memcpy(&reference, NodeDataAddress(Node), sizeof(void*));
            if (reference)
                reference->Release();
        }
        FreeNodeBlock(Node);
    };
    // A pending check or search must not outlive its node.
    if (Node == FCheckNode) {
        FCheckNode = nullptr;
        if (!DoStateChange({}, {tsMouseCheckPending, tsKeyCheckPending})) {
            freeAlone();
            return;
        }
    }
    if (Node == FLastSearchNode)
        FLastSearchNode = nullptr;
    if (Node == FLastDragTarget)
        FLastDragTarget = nullptr;
    // The nodes of a running drag are read again at its drop: one deleted meanwhile is not dragged.
    if (!FDragSelection.empty())
        FDragSelection.erase(std::remove(FDragSelection.begin(), FDragSelection.end(), Node), FDragSelection.end());
    if (Node == FHeightTrackNode) {
        FHeightTrackNode = nullptr;
        if (!DoStateChange({}, {tsNodeHeightTrackPending, tsNodeHeightTracking})) {
            freeAlone();
            return;
        }
    }
    // The free handler may delete the tree too (a window that closes with the entry it shows).
    const TNodeWatch alive(this, nullptr);
    if (Node->States.contains(vsInitialized) || Node->States.contains(vsOnFreeNodeCallRequired)) {
        if (OnFreeNode)
            OnFreeNode(this, Node);
    }
    freeAlone();
    if (alive.Tree && FUpdateCount == 0)
        EnsureNodeSelected();
}

// --- initialisation -----------------------------------------------------------------------------

bool TBaseLazyTree::InitNode(PLazyNode Node)
{
    // The initialisation, selection and expansion handlers may delete the node: what they asked
    // for is then applied to nothing.
    const TNodeWatch initialising(this, Node);
    Node->States += vsInitializing;
    try {
        TLazyNodeInitStates initStates;
        if (Node->States.contains(vsInitialized))
            initStates = ivsReInit;
        Node->States += vsInitialized;
        DoInitNode(Node->Parent == FRoot ? nullptr : Node->Parent, Node, initStates);
        if (!initialising.Node)
            return false;
        if (initStates.contains(ivsDisabled))
            Node->States += vsDisabled;
        if (initStates.contains(ivsHasChildren))
            Node->States += vsHasChildren;
        if (initStates.contains(ivsSelected)) {
            FSingletonNodeArray.assign(1, Node);
            InsertIntoSelection(FSingletonNodeArray, 1, false);
            if (!initialising.Node)
                return false;
        }
        if (initStates.contains(ivsMultiline))
            Node->States += vsMultiline;
        if (initStates.contains(ivsFiltered)) {
            const bool wasFiltered = Node->States.contains(vsFiltered);
            if (!wasFiltered && !InterruptValidation())
                return false;
            Node->States += vsFiltered;
            // A node that was filtered already (initialised again, or after a reset, which
            // keeps the flag) has no row in the totals to take out.
            if (!FOptions->PaintOptions().contains(toShowFilteredNodes) && !wasFiltered) {
                PropagateTotalHeight(Node, -int64_t(Node->NodeHeight), true);
                if (FullyVisible(Node))
                    --FVisibleCount;
                // The parent's button goes when this was its last child shown. The siblings are
                // looked at outwards from the node, so initialising a long list of filtered
                // siblings in either order finds a shown (not yet initialised) one next to it.
                if (Node->Parent != FRoot && Node->States.contains(vsVisible)) {
                    bool otherShown = false;
                    PLazyNode before = Node->PrevSibling;
                    PLazyNode after = Node->NextSibling;
                    while (!otherShown && (before || after)) {
                        if (before) {
                            otherShown = IsEffectivelyVisible(before);
                            before = before->PrevSibling;
                        }
                        if (after && !otherShown) {
                            otherShown = IsEffectivelyVisible(after);
                            after = after->NextSibling;
                        }
                    }
                    if (!otherShown)
                        Node->Parent->States += vsAllChildrenHidden;
                }
                if (FUpdateCount == 0)
                    UpdateScrollBars(true);
            }
        }
        if (Node->States.contains(vsExpanded) != initStates.contains(ivsExpanded)) {
            if (initStates.contains(ivsExpanded))
                ToggleNode(Node);
            else if (Node->States.contains(vsHasChildren))
                InitChildren(Node);
        }
    } catch (...) {
        if (initialising.Node)
            Node->States -= vsInitializing;
        throw;
    }
    if (!initialising.Node)
        return false;
    Node->States -= vsInitializing;
    return true;
}

bool TBaseLazyTree::DoInitChildren(PLazyNode Node, uint32_t& ChildCount)
{
    if (!OnInitChildren)
        return false;
    OnInitChildren(this, Node, ChildCount);
    return true;
}

bool TBaseLazyTree::InitChildren(PLazyNode Node)
{
    if (!Node || Node == FRoot || !Node->States.contains(vsHasChildren))
        return true;
    uint32_t count = Node->ChildCount;
    // The handler may delete the node it is asked about: then there are no children to make.
    const TNodeWatch asked(this, Node);
    if (DoInitChildren(Node, count) && asked.Node) {
        SetChildCount(Node, count);
        if (count == 0 && asked.Node)
            Node->States -= vsHasChildren;
    }
    return asked.Node != nullptr;
}

void TBaseLazyTree::ValidateNode(PLazyNode Node, bool Recursive)
{
    // The initialisation handlers may delete nodes, this one among them: a node gone has nothing
    // left to validate.
    if (!Node)
        Node = FRoot;
    else if (!Node->States.contains(vsInitialized) && !InitNode(Node))
        return;
    if (Recursive) {
        if (Node->States.contains(vsHasChildren) && Node->ChildCount == 0 && !InitChildren(Node))
            return;
        ForEachChildLeft(Node, [this](PLazyNode child) { ValidateNode(child, true); });
    }
}

void TBaseLazyTree::ValidateChildren(PLazyNode Node, bool Recursive)
{
    if (!Node)
        Node = FRoot;
    if (Node->States.contains(vsHasChildren) && Node->ChildCount == 0 && !InitChildren(Node))
        return;
    ForEachChildLeft(Node, [this, Recursive](PLazyNode child) { ValidateNode(child, Recursive); });
}

void TBaseLazyTree::InitRecursive(PLazyNode Node, uint32_t Levels, bool pVisibleOnly)
{
    if (!Node)
        Node = FRoot;
    else if (!Node->States.contains(vsInitialized) && !InitNode(Node))
        return;
    if (Levels == 0 || (pVisibleOnly && !Node->States.contains(vsExpanded)))
        return;
    ForEachChildLeft(Node, [=, this](PLazyNode child) { InitRecursive(child, Levels - 1, pVisibleOnly); });
}

void TBaseLazyTree::ReinitNode(PLazyNode Node, bool Recursive)
{
    // The root is never initialised itself; for it (nil) only its subtree is.
    // The initialisation handler may delete the node: it has no children left to initialise. It
    // may delete the tree itself: nothing is left to do then.
    const QPointer<TBaseLazyTree> alive(this);
    const TNodeWatch reinitialised(this, Node);
    if (Node && Node != FRoot) {
        Node->States -= TLazyNodeStates{vsChecking, vsCutOrCopy, vsDeleting, vsHeightMeasured};
        if (Node->States.contains(vsInitialized))
            InitNode(Node);
    }
    if (Recursive && alive && (!Node || reinitialised.Node))
        ReinitChildren(Node, true);
    if (!alive)
        return;
    // Initialised again, the edited node may be filtered out now.
    EndEditOfHiddenNode();
}

void TBaseLazyTree::ReinitChildren(PLazyNode Node, bool Recursive)
{
    if (!Node)
        Node = FRoot;
    const TNodeWatch parent(this, Node);
    InitChildren(Node);
    if (!parent.Node)
        return;
    // The initialisation handlers may delete children (or the node): the children are taken
    // beforehand and the ones freed meanwhile passed over.
    std::vector<PLazyNode> children;
    children.reserve(Node->ChildCount);
    for (PLazyNode child = Node->FirstChild; child; child = child->NextSibling)
        children.push_back(child);
    TFreedNodes freed(this);
    for (size_t i = 0; i < children.size() && parent.Node; ++i) {
        if (!freed.Nodes.empty()) {
            std::sort(freed.Nodes.begin(), freed.Nodes.end(), std::less<PLazyNode>());
            for (size_t j = i; j < children.size(); ++j)
                if (children[j] && std::binary_search(freed.Nodes.begin(), freed.Nodes.end(), children[j], std::less<PLazyNode>()))
                    children[j] = nullptr;
            freed.Nodes.clear();
        }
        if (children[i])
            ReinitNode(children[i], Recursive);
    }
}

void TBaseLazyTree::ResetNode(PLazyNode Node)
{
    CancelEditNode();
    if (!Node || Node == FRoot) {
        Clear();
        return;
    }
    DoResetNode(Node);
    DeleteChildren(Node, false);
    Node->States -= TLazyNodeStates{vsInitialized, vsChecking, vsCutOrCopy, vsDeleting, vsExpanded, vsHasChildren,
                                    vsHeightMeasured};
    InvalidateNode(Node);
}

} // namespace controls
