// Update brackets, the change and structure-change notifications, tree states and long
// operations.
#include "controls/tree/LazyTree.h"

#include <QThread>

namespace controls {

// --- states -------------------------------------------------------------------------------------

bool TBaseLazyTree::DoStateChange(TLazyTreeStates Enter, TLazyTreeStates Leave)
{
    if (OnStateChange && (!(Enter - FStates).empty() || !(FStates * Leave).empty())) {
        // The handler may delete the tree: a freed tree takes no states.
        const TNodeWatch alive(this, nullptr);
        OnStateChange(this, Enter, Leave);
        if (!alive.Tree)
            return false;
    }
    FStates = FStates + Enter - Leave;
    // The worker reads this one state without the tree's help.
    FStopValidationRequested.store(FStates.contains(tsStopValidation), std::memory_order_relaxed);
    return true;
}

// --- update brackets ----------------------------------------------------------------------------

void TBaseLazyTree::SetRedrawSuppressed(bool Updating)
{
    if (FUpdateCount != 0)
        return;
    if (Updating) {
        if (isVisible() && FHandleAllocated) {
            viewport()->setUpdatesEnabled(false);
            FRedrawSuppressed = true;
        }
    } else if (FRedrawSuppressed || (isVisible() && FHandleAllocated)) {
        // Drawing comes back whatever happened inside the bracket: a tree hidden meanwhile
        // would otherwise never paint again once it is shown.
        viewport()->setUpdatesEnabled(true);
        FRedrawSuppressed = false;
    }
}

void TBaseLazyTree::BeginUpdate()
{
    LtAssert(QThread::currentThread() == thread(),
             QStringLiteral("UI controls like ") + ClassName() + QStringLiteral(" should only be manipulated through the main thread."));
    // The updating handler may delete the tree: the bracket does not begin then.
    const TNodeWatch alive(this, nullptr);
    if (!FDestroying) {
        if (FUpdateCount > 0) {
            DoUpdating(usUpdate);
        } else {
            DoUpdating(usBegin);
            if (!alive.Tree)
                return;
            SetRedrawSuppressed(true);
        }
        if (!alive.Tree)
            return;
    }
    ++FUpdateCount;
    DoStateChange({tsUpdating});
}

bool TBaseLazyTree::BeginUpdateAlive()
{
    const TNodeWatch alive(this, nullptr);
    BeginUpdate();
    return alive.Tree != nullptr;
}

void TBaseLazyTree::EndUpdate()
{
    if (FUpdateCount > 0)
        --FUpdateCount;
    if (FDestroying)
        return;
    // A state, change or updating handler may delete the tree: the bracket ends with it.
    const TNodeWatch alive(this, nullptr);
    if (FUpdateCount == 0 && FStates.contains(tsUpdating)) {
        if (FStates.contains(tsUpdateHiddenChildrenNeeded)) {
            DetermineHiddenChildrenFlagAllNodes();
            DoStateChange({}, {tsUpdateHiddenChildrenNeeded});
            if (!alive.Tree)
                return;
        }
        DoStateChange({}, {tsUpdating});
        if (!alive.Tree)
            return;
        PackArray();
        if (!InvalidateCache() || !ValidateCache())
            return;
        if (FHandleAllocated)
            UpdateScrollBars(false);
        // The auto sort and the redraw run also when a notification handler raises, and the
        // redraw also when a comparison raises.
        auto finish = [this] {
            try {
                if (FOptions->AutoOptions().contains(toAutoSort) && CanCompareNodes())
                    SortTree(FHeader->SortColumn(), FHeader->SortDirection(), true);
            } catch (...) {
                SetRedrawSuppressed(false);
                if (FHandleAllocated)
                    Invalidate();
                throw;
            }
            SetRedrawSuppressed(false);
            if (FHandleAllocated)
                Invalidate();
        };
        try {
            if (FStates.contains(tsStructureChangePending))
                DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
            if (alive.Tree && FStates.contains(tsChangePending))
                DoChange(FLastChangedNode);
        } catch (...) {
            if (alive.Tree)
                finish();
            throw;
        }
        if (!alive.Tree)
            return;
        finish();
        if (!alive.Tree)
            return;
    }
    if (FUpdateCount > 0) {
        DoUpdating(usUpdate);
    } else {
        DoUpdating(usEnd);
        EnsureNodeSelected();
    }
}

void TBaseLazyTree::BeginSynch()
{
    // A state, change or updating handler may delete the tree: the bracket ends with it.
    const TNodeWatch alive(this, nullptr);
    if (!FDestroying) {
        if (FSynchUpdateCount > 0) {
            DoUpdating(usSynch);
        } else {
            DoUpdating(usBeginSynch);
            for (int id : {ChangeTimer, StructureChangeTimer, 1, 2, 3, 4, 7})
                StopTimer(id);
            FSearchBuffer.clear();
            FLastSearchNode = nullptr;
            DoStateChange({}, {tsEditPending, tsIncrementalSearching, tsScrolling, tsScrollPending});
            if (alive.Tree && FStates.contains(tsStructureChangePending))
                DoStructureChange(FLastStructureChangeNode, FLastStructureChangeReason);
            if (alive.Tree && FStates.contains(tsChangePending))
                DoChange(FLastChangedNode);
        }
        if (!alive.Tree)
            return;
    }
    ++FSynchUpdateCount;
    DoStateChange({tsSynchMode});
}

void TBaseLazyTree::EndSynch()
{
    if (FSynchUpdateCount > 0)
        --FSynchUpdateCount;
    if (FDestroying)
        return;
    if (FSynchUpdateCount > 0) {
        DoUpdating(usSynch);
    } else {
        const TNodeWatch alive(this, nullptr);
        DoStateChange({}, {tsSynchMode});
        if (alive.Tree)
            DoUpdating(usEndSynch);
    }
}

// --- notifications ------------------------------------------------------------------------------

void TBaseLazyTree::AdviseChangeEvent(bool IsStructureChange, PLazyNode Node, TChangeReason Reason)
{
    // A state handler may delete the tree: nothing is left to remember the change for.
    const TNodeWatch alive(this, nullptr);
    if (IsStructureChange) {
        if (FStates.contains(tsStructureChangePending))
            StopTimer(StructureChangeTimer);
        else
            DoStateChange({tsStructureChangePending});
        if (!alive.Tree)
            return;
        FLastStructureChangeNode = Node;
        // Changes of one kind keep their reason; changes of different kinds accumulate.
        if (FLastStructureChangeReason == crIgnore)
            FLastStructureChangeReason = Reason;
        else if (Reason != crIgnore && Reason != FLastStructureChangeReason)
            FLastStructureChangeReason = crAccumulated;
    } else {
        if (FStates.contains(tsChangePending))
            StopTimer(ChangeTimer);
        else
            DoStateChange({tsChangePending});
        if (!alive.Tree)
            return;
        FLastChangedNode = Node;
    }
}

void TBaseLazyTree::Change(PLazyNode Node)
{
    const TNodeWatch alive(this, nullptr);
    AdviseChangeEvent(false, Node, crIgnore);
    if (!alive.Tree || FUpdateCount > 0)
        return;
    if (FChangeDelay > 0 && FHandleAllocated && !FStates.contains(tsSynchMode))
        SetWindowTimer(ChangeTimer, FChangeDelay);
    else
        DoChange(Node);
}

void TBaseLazyTree::StructureChange(PLazyNode Node, TChangeReason Reason)
{
    const TNodeWatch alive(this, nullptr);
    AdviseChangeEvent(true, Node, Reason);
    if (!alive.Tree || FUpdateCount > 0)
        return;
    if (FChangeDelay > 0 && FHandleAllocated && !FStates.contains(tsSynchMode))
        SetWindowTimer(StructureChangeTimer, FChangeDelay);
    else
        DoStructureChange(Node, Reason);
}

// The notification is no longer pending once it is being delivered: a change the handler makes
// is pending anew and has its own notification.
void TBaseLazyTree::DoChange(PLazyNode Node)
{
    StopTimer(ChangeTimer);
    const TNodeWatch alive(this, nullptr);
    DoStateChange({}, {tsChangePending});
    if (!alive.Tree)
        return;
    FLastChangedNode = nullptr;
    if (OnChange)
        OnChange(this, Node);
}

void TBaseLazyTree::DoStructureChange(PLazyNode Node, TChangeReason Reason)
{
    StopTimer(StructureChangeTimer);
    const TNodeWatch alive(this, nullptr);
    DoStateChange({}, {tsStructureChangePending});
    if (!alive.Tree)
        return;
    FLastStructureChangeNode = nullptr;
    FLastStructureChangeReason = crIgnore;
    if (OnStructureChange)
        OnStructureChange(this, Node, Reason);
}

// --- long operations ----------------------------------------------------------------------------

void TBaseLazyTree::StartOperation(TLTOperationKind OperationKind)
{
    // The outermost operation forgets a cancel left from the last one before its handler runs,
    // so that a cancel the handler asks for holds.
    ++FOperationCount;
    if (FOperationCount == 1)
        FOperationCanceled = false;
    // A handler that raises refuses the operation: it never runs and is never ended, so it is not
    // counted, or the tree would count it running for good and keep every later cancel.
    try {
        DoStartOperation(OperationKind);
    } catch (...) {
        --FOperationCount;
        throw;
    }
}

void TBaseLazyTree::EndOperation(TLTOperationKind OperationKind)
{
    LtAssert(FOperationCount > 0, "EndOperation must not be called when no operation in progress.");
    --FOperationCount;
    DoEndOperation(OperationKind);
}

void TBaseLazyTree::CancelOperation()
{
    if (FOperationCount > 0)
        FOperationCanceled = true;
}

} // namespace controls
