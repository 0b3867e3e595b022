// Mouse input: clicks that focus and select, check-box presses, toggling by button or double
// click, the rubber band, hot tracking, the cursor, auto-scroll, the wheel, wheel panning and
// node popup menus; and the selection rules of clicks and the rubber band.
#include "controls/tree/LazyTree.h"
#include "controls/tree/LazyTreeUtils.h"
#include "platform/process/Clock.h"
#include "platform/ui/Timer.h"

#include <QApplication>
#include <QBitmap>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWheelEvent>
#include <QWidget>
#include <cmath>
#include <limits>

namespace controls {

using platform::Rect;

namespace {

bool isSplitter(const THitInfo& hit)
{
    return hit.HitPositions.contains(hiUpperSplitter) || hit.HitPositions.contains(hiLowerSplitter);
}

} // namespace

bool TBaseLazyTree::DoDragAllowed(PLazyNode Node, TColumnIndex Column)
{
    bool allowed = false;
    if (OnDragAllowed)
        OnDragAllowed(this, Node, Column, allowed);
    return allowed;
}

bool TBaseLazyTree::CanResizeNodeHeight(QPoint P, PLazyNode Node, TColumnIndex Column)
{
    // Node heights are resized only in fixed columns. Without a node (the upper edge of the first
    // row) there is nothing to resize, whatever the owner would say.
    if (!Node || Node == FRoot)
        return false;
    bool allowed = FOptions->MiscOptions().contains(toNodeHeightResize) && FHeader->IsValidColumn(Column) &&
                   FHeader->Columns().Items(Column)->Options().contains(coFixed);
    if (OnCanSplitterResizeNode)
        OnCanSplitterResizeNode(this, P, Node, Column, allowed);
    return allowed;
}

// --- Qt events ----------------------------------------------------------------------------------

bool TBaseLazyTree::HeaderFirst(THeaderMessage Msg, QPoint P, TShiftState Shift)
{
    TLTHeaderMessage m;
    m.Msg = Msg;
    m.Pos = P;
    m.Shift = Shift;
    return FHeader->HandleMessage(m);
}

void TBaseLazyTree::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    const TShiftState shift = ShiftStateOf(e->modifiers());
    // Any press into the tree ends an open edit first (the press has taken the focus from the
    // editor already); an edit that cannot end takes the press, and so does one whose handlers
    // deleted the tree itself.
    const QPointer<TBaseLazyTree> alive(this);
    if (FStates.contains(tsEditing) && (!DoEndEdit() || !alive))
        return;
    // The header takes a press on the border between fixed and scrolling columns over the rows.
    if (e->button() == Qt::LeftButton && HeaderFirst(THeaderMessage::LButtonDown, p, shift))
        return;
    THitInfo hit;
    switch (e->button()) {
    case Qt::LeftButton:
        if (!DoStateChange({tsLeftButtonDown}))
            return;
        GetHitTestInfoAt(p.x(), p.y(), true, hit);
        HandleMouseDown(mbLeft, shift, p.x(), p.y(), hit);
        break;
    case Qt::MiddleButton:
        if (!DoStateChange({tsMiddleButtonDown}))
            return;
        if (FOptions->MiscOptions().contains(toWheelPanning) && !FStates.contains(tsWheelPanning) &&
            !FStates.contains(tsWheelScrolling) &&
            (int64_t(FRangeX) > ClientWidth() || int64_t(FRangeY) > ClientHeight())) {
            FLastClickPos = p;
            StartWheelPanning(p);
        } else {
            StopWheelPanning();
            if (!alive)
                return;
            if (FOptions->SelectionOptions().contains(toMiddleClickSelect)) {
                GetHitTestInfoAt(p.x(), p.y(), true, hit);
                HandleMouseDown(mbMiddle, shift, p.x(), p.y(), hit);
            }
        }
        break;
    case Qt::RightButton:
        if (!DoStateChange({tsRightButtonDown}))
            return;
        // Any click ends panning, also a right click that selects nothing.
        if (FStates.contains(tsWheelPanning) || FStates.contains(tsWheelScrolling)) {
            StopWheelPanning();
            break;
        }
        if (FOptions->SelectionOptions().contains(toRightClickSelect)) {
            GetHitTestInfoAt(p.x(), p.y(), true, hit);
            HandleMouseDown(mbRight, shift, p.x(), p.y(), hit);
        }
        break;
    default:
        QAbstractScrollArea::mousePressEvent(e);
        break;
    }
}

void TBaseLazyTree::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    const TShiftState shift = ShiftStateOf(e->modifiers());
    if (e->button() == Qt::LeftButton && !FHeader->States().empty() && HeaderFirst(THeaderMessage::LButtonUp, p, shift))
        return;
    THitInfo hit;
    // A click handler may delete the tree (a window that closes on a click): then the release
    // ends with it.
    const QPointer<TBaseLazyTree> alive(this);
    switch (e->button()) {
    case Qt::LeftButton:
        if (!DoStateChange({}, {tsNodeHeightTracking, tsNodeHeightTrackPending, tsLeftButtonDown}))
            return;
        GetHitTestInfoAt(p.x(), p.y(), true, hit);
        HandleMouseUp(mbLeft, shift, p.x(), p.y(), hit);
        break;
    case Qt::MiddleButton:
        if (!DoStateChange({}, {tsMiddleButtonDown}))
            return;
        if (FStates.contains(tsWheelPanning) || FStates.contains(tsWheelScrolling)) {
            if (FStates.contains(tsWheelScrolling))
                DoStateChange({}, {tsWheelPanning});
            else
                StopWheelPanning();
        } else if (FOptions->SelectionOptions().contains(toMiddleClickSelect)) {
            GetHitTestInfoAt(p.x(), p.y(), true, hit);
            HandleMouseUp(mbMiddle, shift, p.x(), p.y(), hit);
        }
        break;
    case Qt::RightButton:
        if (!DoStateChange({}, {tsRightButtonDown, tsPopupMenuShown}))
            return;
        CancelHint();
        if (!alive)
            return;
        if ((FStates.contains(tsDrawSelecting) || FStates.contains(tsDrawSelPending)) && FPopupMenu) {
            if (!DoStateChange({}, {tsDrawSelecting, tsDrawSelPending}))
                return;
            Invalidate();
        }
        GetHitTestInfoAt(p.x(), p.y(), true, hit);
        if (FOptions->SelectionOptions().contains(toRightClickSelect))
            HandleMouseUp(mbRight, shift, p.x(), p.y(), hit);
        if (!alive)
            return;
        if (!FPopupMenu)
            DoPopupMenu(hit.HitNode, hit.HitColumn, p);
        break;
    default:
        QAbstractScrollArea::mouseReleaseEvent(e);
        break;
    }
}

void TBaseLazyTree::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    const TShiftState shift = ShiftStateOf(e->modifiers());
    if (e->button() == Qt::LeftButton && HeaderFirst(THeaderMessage::LButtonDblClk, p, shift))
        return;
    THitInfo hit;
    // A click handler may delete the tree (a window that closes on a double click): then the
    // double click ends with it.
    const QPointer<TBaseLazyTree> alive(this);
    switch (e->button()) {
    case Qt::LeftButton:
        if (!DoStateChange({tsLeftDblClick, tsLeftButtonDown}))
            return;
        GetHitTestInfoAt(p.x(), p.y(), true, hit);
        HandleMouseDblClick(mbLeft, shift, p.x(), p.y(), hit);
        if (alive)
            DoStateChange({}, {tsLeftDblClick});
        break;
    case Qt::MiddleButton:
        if (!DoStateChange({tsMiddleDblClick}))
            return;
        if (FOptions->SelectionOptions().contains(toMiddleClickSelect)) {
            GetHitTestInfoAt(p.x(), p.y(), true, hit);
            HandleMouseDblClick(mbMiddle, shift, p.x(), p.y(), hit);
        }
        if (alive)
            DoStateChange({}, {tsMiddleDblClick});
        break;
    case Qt::RightButton:
        if (!DoStateChange({tsRightDblClick}))
            return;
        if (FOptions->SelectionOptions().contains(toRightClickSelect)) {
            GetHitTestInfoAt(p.x(), p.y(), true, hit);
            HandleMouseDblClick(mbRight, shift, p.x(), p.y(), hit);
        }
        if (alive)
            DoStateChange({}, {tsRightDblClick});
        break;
    default:
        break;
    }
}

void TBaseLazyTree::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (!FHeader->States().empty() && HeaderFirst(THeaderMessage::MouseMove, p, ShiftStateOf(e->modifiers())))
        return;
    MouseMove(ShiftStateOf(e->modifiers()), p.x(), p.y());
}

bool TBaseLazyTree::viewportEvent(QEvent* e)
{
    // The hint, state and mouse handlers may delete the tree: the event ends with it.
    const TNodeWatch alive(this, nullptr);
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        return HandleDragEvent(e);
    case QEvent::ToolTip:
        ShowHintAt(static_cast<QHelpEvent*>(e)->pos(), false);
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        HideHint();
        if (!alive.Tree)
            return true;
        break;
    default:
        break;
    }
    if (e->type() == QEvent::Enter) {
        DoMouseEnter();
    } else if (e->type() == QEvent::Leave) {
        HideHint();
        if (!alive.Tree)
            return true;
        if (!FStates.contains(tsWheelPanning) && !FStates.contains(tsWheelScrolling)) {
            StopTimer(4);
            if (!DoStateChange({}, {tsScrollPending, tsScrolling}))
                return true;
        }
        if (FCurrentHotNode) {
            PLazyNode old = FCurrentHotNode;
            DoHotChange(old, nullptr);
            if (!alive.Tree)
                return true;
            FCurrentHotNode = nullptr;
            FHotNodeButtonHit = false;
            if (FOptions->PaintOptions().contains(toHotTrack) || FOptions->MiscOptions().contains(toCheckSupport))
                InvalidateNode(old);
        }
        DoMouseLeave();
    }
    if (!alive.Tree)
        return true;
    return QAbstractScrollArea::viewportEvent(e);
}

void TBaseLazyTree::contextMenuEvent(QContextMenuEvent* e)
{
    if (!DoStateChange({}, {tsClearPending, tsEditPending, tsOLEDragPending, tsVCLDragPending}))
        return;
    if (FStates.contains(tsPopupMenuShown))
        return;
    if (FPopupMenu)
        FPopupMenu->popup(e->globalPos());
}

void TBaseLazyTree::CancelMode()
{
    for (int id : {1, 2, 3, 4, 7, 8})
        StopTimer(id);
    FSearchBuffer.clear();
    FLastSearchNode = nullptr;
    DoStateChange({}, {tsClearPending, tsDrawSelPending, tsDrawSelecting, tsEditPending, tsIncrementalSearching,
                       tsOLEDragPending, tsVCLDragPending});
}

// --- mouse down ---------------------------------------------------------------------------------

void TBaseLazyTree::HandleMouseDown(TMouseButton Button, TShiftState Keys, int X, int Y, THitInfo& HitInfo)
{
    if (FStates.contains(tsWheelPanning) || FStates.contains(tsWheelScrolling)) {
        StopWheelPanning();
        return;
    }
    StopTimer(2);
    // The state, edit, selection and focus handlers may delete the tree itself (a window that
    // closes when a node is chosen): then the press ends with it.
    const QPointer<TBaseLazyTree> alive(this);
    {
        const TNodeWatch pressed(this, HitInfo.HitNode);
        // A state handler that deleted the node pressed on leaves the press nothing to act on.
        if (!DoStateChange({}, {tsEditPending}) || (HitInfo.HitNode && !pressed.Node))
            return;
    }
    // An open edit ends (keeping its text) before the tree takes the focus from the editor; an
    // edit that cannot end takes the click.
    if ((FStates.contains(tsEditing) && !DoEndEdit()) || !alive)
        return;
    if (!Focused() && isEnabled() && isVisible() && focusPolicy() != Qt::NoFocus) {
        setFocus(Qt::MouseFocusReason);
        if (!alive)
            return;
        GetHitTestInfoAt(X, Y, true, HitInfo);
    }
    const TNodeWatch selecting(this, HitInfo.HitNode);
    // A handler that deletes the node pressed on leaves the press nothing to act on: the pending
    // clear is dropped with it, and so is every state the press entered (a band would be drawn
    // from a press on no node, an edit would wait for a release on the node that slid under the
    // pointer).
    TLazyTreeStates entered;
    const auto dropPress = [&](TLazyTreeStates Also) { DoStateChange({}, entered + Also + TLazyTreeStates{tsClearPending}); };
    const auto stateChanged = [&](TLazyTreeStates Enter) {
        if (!DoStateChange(Enter))
            return false;
        entered += Enter;
        if (HitInfo.HitNode && !selecting.Node) {
            dropPress({});
            return false;
        }
        return true;
    };
    // The release and the double click are clicks on this column when they land in it too.
    FHeaderClickColumn = HitInfo.HitColumn;
    const auto sel = FOptions->SelectionOptions();
    const auto misc = FOptions->MiscOptions();
    const THitPositions hp = HitInfo.HitPositions;
    bool newColumn = false;
    TColumnIndex column;
    if (hp.contains(hiOnItemLabel) || sel.contains(toFullRowSelect) || misc.contains(toGridExtensions)) {
        newColumn = HitInfo.HitColumn != FFocusedColumn;
        column = sel.contains(toExtendedFocus) ? HitInfo.HitColumn : FHeader->MainColumn();
    } else {
        column = FFocusedColumn;
    }
    if (newColumn && !FHeader->AllowFocus(column)) {
        newColumn = false;
        column = FFocusedColumn;
    }
    const bool altPressed = Keys.contains(ssAlt);
    const TShiftState shift = Keys - ssAlt;
    const bool isLabelHit = !altPressed && !sel.contains(toSimpleDrawSelection) &&
                            (hp.contains(hiOnItemLabel) || hp.contains(hiOnNormalIcon));
    const bool isCellHit = !altPressed && !isLabelHit && HitInfo.HitNode &&
                           !(hp.contains(hiOnItemButton) || hp.contains(hiOnItemCheckbox) || hp.contains(hiNowhere)) &&
                           (sel.contains(toFullRowSelect) || (misc.contains(toGridExtensions) && HitInfo.HitColumn >= 0));
    const bool isAnyHit = isLabelHit || isCellHit;
    const bool multiSelect = sel.contains(toMultiSelect);
    const bool shiftEmpty = shift.empty();
    const bool nodeSelected = isAnyHit && HitInfo.HitNode->States.contains(vsSelected);
    bool fullRowDrag;
    if (multiSelect && !sel.contains(toDisableDrawSelection))
        fullRowDrag = misc.contains(toFullRowDrag) && isCellHit && !hp.contains(hiNowhere) &&
                      (nodeSelected || hp.contains(hiOnItemLabel) || hp.contains(hiOnNormalIcon));
    else
        fullRowDrag = misc.contains(toFullRowDrag);
    const bool isHeightTracking = Button == mbLeft && hp.contains(hiOnItem) && isSplitter(HitInfo);
    const bool dragging = FStates.contains(tsOLEDragging) || FStates.contains(tsVCLDragging);
    bool autoDrag = (FDragMode == dmAutomatic || dragging) && (!isCellHit || fullRowDrag);
    if (FDragMode == dmManual && HitInfo.HitNode) {
        const TNodeWatch pressed(this, HitInfo.HitNode);
        autoDrag = DoDragAllowed(HitInfo.HitNode, column) && (fullRowDrag || isLabelHit);
        // The drag handler deleted the node pressed on: the press has nothing left to act on.
        if (!pressed.Node) {
            if (alive)
                dropPress({});
            return;
        }
    }

    if (isHeightTracking) {
        PLazyNode target = hp.contains(hiUpperSplitter) ? GetPreviousVisible(HitInfo.HitNode, true) : HitInfo.HitNode;
        if (CanResizeNodeHeight(QPoint(X, Y), target, HitInfo.HitColumn)) {
            FHeightTrackNode = target;
            FHeightTrackColumn = HitInfo.HitColumn;
            const Rect r = GetDisplayRect(target, FHeightTrackColumn, false);
            FHeightTrackPoint = QPoint(r.left, r.top);
            // A state handler that deletes the node tracked ends the tracking it began.
            const TNodeWatch tracked(this, target);
            if (DoStateChange({tsNodeHeightTrackPending}) && !tracked.Node)
                DoStateChange({}, {tsNodeHeightTrackPending});
            return;
        }
    }
    if (hp.contains(hiOnItemButton) && HitInfo.HitNode && HitInfo.HitNode->States.contains(vsHasChildren)) {
        ToggleNode(HitInfo.HitNode);
        return;
    }
    if (hp.contains(hiOnItemCheckbox)) {
        PLazyNode node = HitInfo.HitNode;
        if (!FStates.contains(tsMouseCheckPending) && !FStates.contains(tsKeyCheckPending) &&
            !node->States.contains(vsDisabled)) {
            TCheckState newState = DetermineNextCheckState(node->CheckType, node->CheckState);
            const TNodeWatch pressed(this, node);
            // A checking handler may delete the node pressed on; then there is nothing to check.
            if (Button == mbLeft && DoChecking(node, newState) && pressed.Node) {
                if (!DoStateChange({tsMouseCheckPending}))
                    return;
                // The state handler deleted the node pressed on: there is nothing to check.
                if (!pressed.Node) {
                    DoStateChange({}, {tsMouseCheckPending});
                    return;
                }
                FCheckNode = node;
                FPendingCheckState = newState;
                node->CheckState = PressedState(node->CheckState);
                InvalidateNode(node);
            }
        }
        return;
    }
    if ((FRoot->ChildCount > 0 && shiftEmpty) || FSelectionCount == 0) {
        PLazyNode levelNode = HitInfo.HitNode ? HitInfo.HitNode : GetLastVisible(nullptr, true);
        FLastSelectionLevel = levelNode ? int(GetNodeLevel(levelNode)) : -1;
    }
    if (multiSelect && shiftEmpty && !hp.contains(hiOnItemCheckbox) && isAnyHit && autoDrag && nodeSelected &&
        !FSelectionLocked && !stateChanged({tsClearPending}))
        return;
    bool clearAllowed = !autoDrag;
    if (autoDrag && Button == mbRight) {
        const TNodeWatch pressed(this, HitInfo.HitNode);
        clearAllowed = !HasPopupMenu(HitInfo.HitNode, HitInfo.HitColumn, QPoint(X, Y));
        // The menu handler deleted the node pressed on: the press has nothing left to act on.
        if (!alive)
            return;
        if (HitInfo.HitNode && !pressed.Node) {
            dropPress({});
            return;
        }
    }
    const bool rubberBand = !sel.contains(toDisableDrawSelection) && !(isLabelHit || fullRowDrag);
    if (rubberBand && multiSelect) {
        if (!stateChanged({tsDrawSelPending}))
            return;
        FDrawSelShiftState = shift;
        FNewSelRect = Rect{X + FEffectiveOffsetX, Y - FOffsetY, X + FEffectiveOffsetX, Y - FOffsetY};
        FLastSelRect = Rect{};
    }
    if (!FSelectionLocked && ((multiSelect && shiftEmpty && !(isAnyHit || fullRowDrag)) ||
                              (isAnyHit && (!nodeSelected || clearAllowed) && (shiftEmpty || !multiSelect)))) {
        LtAssert(!FStates.contains(tsClearPending), "Pending and direct clearance are mutual exclusive!");
        if (nodeSelected || (altPressed && HitInfo.HitNode && HitInfo.HitColumn == FHeader->MainColumn() &&
                             !hp.contains(hiNowhere))) {
            if (FSelectionCount > 1 || !HitInfo.HitNode->States.contains(vsSelected)) {
                // The selection changes whenever it held more than the hit node: also from one
                // other node (Alt and a click on an unselected node) to the hit node.
                InternalClearSelection();
                if (selecting.Node) {
                    FSingletonNodeArray.assign(1, HitInfo.HitNode);
                    InsertIntoSelection(FSingletonNodeArray, 1, false);
                }
                if (!alive)
                    return;
                Invalidate();
                Change(nullptr);
            }
        } else if (!(hp.contains(hiNowhere) && sel.contains(toAlwaysSelectNode))) {
            ClearSelection();
        }
        if (!alive)
            return;
        // A change handler deleted the node pressed on: the press has nothing left to act on.
        if (HitInfo.HitNode && !selecting.Node) {
            dropPress({});
            return;
        }
    }
    if (Focused() && (hp.contains(hiOnItemLabel) || (misc.contains(toGridExtensions) && hp.contains(hiOnItem))) &&
        nodeSelected && !newColumn && shiftEmpty && !stateChanged({tsEditPending}))
        return;
    if (rubberBand && (multiSelect || hp.contains(hiNowhere)) && !isCellHit) {
        FLastClickPos = QPoint(X, Y);
        return;
    }
    FLastClickPos = QPoint(X, Y);
    bool focusAllowed = false;
    if (isAnyHit) {
        const TNodeWatch pressed(this, HitInfo.HitNode);
        focusAllowed = DoFocusChanging(FFocusedNode, HitInfo.HitNode, FFocusedColumn, column);
        // The focus handler deleted the node pressed on: the press has nothing left to act on.
        if (!pressed.Node) {
            if (alive)
                dropPress({});
            return;
        }
    }
    if (focusAllowed) {
        const TColumnIndex oldColumn = FFocusedColumn;
        if (newColumn) {
            InvalidateColumn(FFocusedColumn);
            InvalidateColumn(column);
            FFocusedColumn = column;
        }
        PLazyNode lastFocused = FFocusedNode;
        DoFocusNode(HitInfo.HitNode, false);
        // The expansion handlers of the focus move and the selection handlers may delete the
        // node pressed on: the press has nothing left to act on.
        if (!selecting.Node) {
            if (alive)
                dropPress({tsToggleFocusedSelection});
            return;
        }
        if (multiSelect && !shiftEmpty) {
            ApplyClickSelection(lastFocused, HitInfo.HitNode, shift, autoDrag);
        } else {
            if (shiftEmpty)
                FRangeAnchor = HitInfo.HitNode;
            if (!HitInfo.HitNode->States.contains(vsSelected))
                AddToSelection(HitInfo.HitNode);
        }
        if (!selecting.Node) {
            if (alive)
                dropPress({tsToggleFocusedSelection});
            return;
        }
        if (lastFocused != FFocusedNode || oldColumn != FFocusedColumn) {
            ScrollIntoView(FFocusedNode, sel.contains(toCenterScrollIntoView),
                           !FOptions->AutoOptions().contains(toDisableAutoscrollOnFocus) && !sel.contains(toFullRowSelect));
            DoFocusChange(FFocusedNode, FFocusedColumn);
            if (!alive)
                return;
            if (!selecting.Node) {
                dropPress({tsToggleFocusedSelection});
                return;
            }
        }
    }
    if (FSelectionCount == 0)
        Change(nullptr);
    if (!alive)
        return;
    if (HitInfo.HitNode && !selecting.Node) {
        dropPress({tsToggleFocusedSelection});
        return;
    }
    if (autoDrag && isAnyHit &&
        (FStates.contains(tsLeftButtonDown) || FStates.contains(tsRightButtonDown) || FStates.contains(tsMiddleButtonDown))) {
        FDragThreshold = kDragThreshold;
        stateChanged({FDragType == dtOLE ? tsOLEDragPending : tsVCLDragPending});
    }
}

// --- mouse up and double click ------------------------------------------------------------------

void TBaseLazyTree::HandleMouseUp(TMouseButton, TShiftState Keys, int, int, THitInfo& HitInfo)
{
    if (FStates.contains(tsVCLDragPending)) {
        // The framework drag never started: it is cancelled, which hands the release back.
        DragFinished();
        return;
    }
    // The state, selection, check and click handlers may delete the node released on: it is
    // clicked no more then, and the release acts on it no further. A watch the tree let go of
    // tells that they deleted the tree itself: the release ends there.
    const TNodeWatch released(this, HitInfo.HitNode);
    if (FStates.contains(tsDrawSelecting) || FStates.contains(tsDrawSelPending)) {
        if (!DoStateChange({}, {tsDrawSelecting, tsDrawSelPending, tsToggleFocusedSelection}))
            return;
        Invalidate();
    }
    if (FStates.contains(tsClearPending)) {
        const bool wasSelected = FFocusedNode && FFocusedNode->States.contains(vsSelected);
        ClearSelection();
        if (!released.Tree)
            return;
        if (wasSelected && FFocusedNode)
            AddToSelection(FFocusedNode);
        if (!released.Tree)
            return;
    }
    if (FStates.contains(tsToggleFocusedSelection) && HitInfo.HitNode == FFocusedNode && FFocusedNode) {
        if (!FFocusedNode->States.contains(vsSelected))
            AddToSelection(FFocusedNode);
        else if (!(FOptions->SelectionOptions().contains(toAlwaysSelectNode) && FSelectionCount == 1))
            RemoveFromSelection(FFocusedNode);
        if (!released.Tree)
            return;
        InvalidateNode(FFocusedNode);
    }
    if (!DoStateChange({}, {tsOLEDragPending, tsOLEDragging, tsClearPending, tsDrawSelPending, tsToggleFocusedSelection,
                            tsScrollPending, tsScrolling}))
        return;
    StopTimer(4);
    if (FStates.contains(tsMouseCheckPending)) {
        if (!DoStateChange({}, {tsMouseCheckPending}))
            return;
        PLazyNode node = FCheckNode;
        FCheckNode = nullptr;
        if (node) {
            const TNodeWatch checked(this, node);
            if (HitInfo.HitNode == node && HitInfo.HitPositions.contains(hiOnItem))
                DoCheckClick(node, FPendingCheckState);
            else
                node->CheckState = UnpressedState(node->CheckState);
            if (checked.Node)
                InvalidateNode(node);
        }
        // The check handlers may delete the tree itself: the release ends there.
        if (!released.Tree)
            return;
    }
    // The click handlers may delete the tree itself: nothing of it is touched afterwards then.
    const QPointer<TBaseLazyTree> alive(this);
    if (HitInfo.HitColumn >= 0 && HitInfo.HitColumn == FHeaderClickColumn)
        DoColumnClick(HitInfo.HitColumn, Keys);
    if (!alive)
        return;
    if (HitInfo.HitNode && released.Node)
        DoNodeClick(HitInfo);
    if (!alive)
        return;
    if (!released.Node)
        HitInfo.HitNode = nullptr;
    if (FStates.contains(tsEditPending)) {
        if (HitInfo.HitNode == FFocusedNode && HitInfo.HitPositions.contains(hiOnItem) &&
            FOptions->MiscOptions().contains(toEditOnClick) && HitInfo.HitColumn == FFocusedColumn &&
            CanEdit(FFocusedNode, HitInfo.HitColumn)) {
            FEditColumn = FFocusedColumn;
            // The release of a double click keeps the edit it started at once.
            platform::Timer* editTimer = WindowTimer(2);
            if (!(editTimer->enabled() && editTimer->interval() <= 1))
                SetWindowTimer(2, FEditDelay);
        } else {
            DoStateChange({}, {tsEditPending});
        }
    }
}

void TBaseLazyTree::HandleMouseDblClick(TMouseButton Button, TShiftState Keys, int X, int Y, THitInfo& HitInfo)
{
    bool editOnDblClick = !FStates.contains(tsEditing) && FOptions->MiscOptions().contains(toEditOnDblClick);
    StopTimer(2);
    // The state handler, the end of the edit and the click handlers may delete the node clicked
    // on: then the double click has nothing left to act on.
    const TNodeWatch clicked(this, HitInfo.HitNode);
    if (!DoStateChange({}, {tsEditPending}))
        return;
    // An open edit ends first; while it cannot, the double click is no click on a column or node.
    // The click handlers may delete the tree itself: nothing of it is touched afterwards then.
    const QPointer<TBaseLazyTree> alive(this);
    if (!FStates.contains(tsEditing) || DoEndEdit()) {
        if (HitInfo.HitColumn >= 0 && HitInfo.HitColumn == FHeaderClickColumn)
            DoColumnDblClick(HitInfo.HitColumn, Keys);
        if (!alive)
            return;
        if (HitInfo.HitNode && clicked.Node)
            DoNodeDblClick(HitInfo);
        if (!alive)
            return;
    }
    if (HitInfo.HitNode && !clicked.Node) {
        HitInfo.HitNode = nullptr;
        return;
    }
    const THitPositions hp = HitInfo.HitPositions;
    PLazyNode candidate = nullptr;
    // As the drag, the double click resizes node heights only in fixed columns; elsewhere it
    // toggles or edits as on the rest of the node.
    if (hp.contains(hiOnItem) && FHeader->IsValidColumn(HitInfo.HitColumn) &&
        FHeader->Columns().Items(HitInfo.HitColumn)->Options().contains(coFixed)) {
        if (hp.contains(hiUpperSplitter))
            candidate = GetPreviousVisible(HitInfo.HitNode, true);
        else if (hp.contains(hiLowerSplitter))
            candidate = HitInfo.HitNode;
    }
    if (candidate && candidate != FRoot && FOptions->MiscOptions().contains(toNodeHeightDblClickResize)) {
        const TNodeWatch resized(this, candidate);
        if (DoNodeHeightDblClickResize(candidate, HitInfo.HitColumn, Keys, QPoint(X, Y))) {
            // The handler may have deleted the node it allowed to resize.
            if (resized.Node) {
                SetNodeHeight(candidate, FDefaultNodeHeight);
                viewport()->repaint();
            }
            editOnDblClick = false;
        }
    } else if (hp.contains(hiOnItemCheckbox)) {
        PLazyNode node = HitInfo.HitNode;
        if (!FStates.contains(tsMouseCheckPending) && !FStates.contains(tsKeyCheckPending) &&
            !node->States.contains(vsDisabled)) {
            TCheckState newState = DetermineNextCheckState(node->CheckType, node->CheckState);
            const TNodeWatch pressed(this, node);
            // A checking handler may delete the node pressed on; then there is nothing to check.
            if (Button == mbLeft && DoChecking(node, newState) && pressed.Node) {
                if (!DoStateChange({tsMouseCheckPending}))
                    return;
                // The state handler deleted the node pressed on: there is nothing to check.
                if (!pressed.Node) {
                    DoStateChange({}, {tsMouseCheckPending});
                    return;
                }
                FCheckNode = node;
                FPendingCheckState = newState;
                node->CheckState = PressedState(node->CheckState);
                InvalidateNode(node);
            }
        }
        editOnDblClick = false;
    } else if (HitInfo.HitNode &&
               (hp.contains(hiOnItemButton) ||
                (FOptions->MiscOptions().contains(toToggleOnDblClick) &&
                 (hp.contains(hiOnItemButton) || hp.contains(hiOnItemLabel) || hp.contains(hiOnNormalIcon) ||
                  hp.contains(hiOnStateIcon) || FOptions->SelectionOptions().contains(toFullRowSelect))))) {
        ToggleNode(HitInfo.HitNode);
        editOnDblClick = false;
    }
    if (editOnDblClick && HitInfo.HitNode == FFocusedNode && HitInfo.HitColumn == FFocusedColumn &&
        CanEdit(FFocusedNode, HitInfo.HitColumn)) {
        if (!DoStateChange({tsEditPending}))
            return;
        FEditColumn = FFocusedColumn;
        SetWindowTimer(2, 0);
    }
}

// --- moving -------------------------------------------------------------------------------------

void TBaseLazyTree::MouseMove(TShiftState Shift, int X, int Y)
{
    // The state, hint and hot handlers may delete the tree: the move ends with it.
    const TNodeWatch moved(this, nullptr);
    if (FStates.contains(tsNodeHeightTrackPending)) {
        StopWheelPanning();
        if (!moved.Tree)
            return;
        for (int id : {1, 2, 3, 4, 7})
            StopTimer(id);
        FSearchBuffer.clear();
        FLastSearchNode = nullptr;
        if (!DoStateChange({tsNodeHeightTracking}, {tsScrollPending, tsScrolling, tsEditPending, tsOLEDragPending,
                                                    tsVCLDragPending, tsIncrementalSearching, tsNodeHeightTrackPending}))
            return;
    }
    if (FStates.contains(tsDrawSelPending)) {
        if (CalculateSelectionRect(X, Y))
            viewport()->update();
        const Rect r = NormalizeRect(FNewSelRect);
        if (r.width() > kDragThreshold || r.height() > kDragThreshold) {
            // The selection handlers may delete the tree itself: the band ends with it.
            const QPointer<TBaseLazyTree> alive(this);
            if (FStates.contains(tsClearPending)) {
                if (!DoStateChange({}, {tsClearPending}))
                    return;
                ClearSelection();
                if (!alive)
                    return;
            }
            if (!DoStateChange({tsDrawSelecting}, {tsDrawSelPending}))
                return;
            FFocusedColumn = FHeader->MainColumn();
            if (ApplyRubberBandSelection(X, Y) && alive)
                Invalidate();
        }
        return;
    }
    if (FStates.contains(tsNodeHeightTracking)) {
        QPoint trackPoint = FHeightTrackPoint;
        if (DoNodeHeightTracking(FHeightTrackNode, FHeightTrackColumn, Shift, trackPoint, QPoint(X, Y))) {
            if (Y <= trackPoint.y())
                Y = trackPoint.y() + 1;
            SetNodeHeight(FHeightTrackNode, uint32_t(std::max(1, Y - trackPoint.y())));
            viewport()->repaint();
        }
        return;
    }
    if (FStates.contains(tsWheelPanning) && FStates.contains(tsWheelScrolling) &&
        (std::abs(X - FLastClickPos.x()) >= kDragThreshold || std::abs(Y - FLastClickPos.y()) >= kDragThreshold) &&
        !DoStateChange({}, {tsWheelScrolling}))
        return;
    if (FStates.contains(tsOLEDragPending) &&
        (std::abs(X - FLastClickPos.x()) >= FDragThreshold || std::abs(Y - FLastClickPos.y()) >= FDragThreshold)) {
        if (!DoStateChange({}, {tsOLEDragPending, tsClearPending}))
            return;
        DoDragging(FLastClickPos);
        return;
    }
    if (FStates.contains(tsVCLDragPending) &&
        (std::abs(X - FLastClickPos.x()) >= FDragThreshold || std::abs(Y - FLastClickPos.y()) >= FDragThreshold)) {
        DoVCLDragging();
        return;
    }
    // Tooltips show at once, and a hint goes when the pointer leaves its rectangle.
    if (!FLastHintRect.isEmpty() && !FLastHintRect.contains(X, Y))
        HideHint();
    if (moved.Tree && FHintMode == hmTooltip && FShowHint)
        ShowHintAt(QPoint(X, Y), true);
    if (!moved.Tree)
        return;
    const bool panning = FStates.contains(tsWheelPanning) || FStates.contains(tsWheelScrolling);
    if (CanAutoScroll())
        DoAutoScroll(X, Y);
    if (!moved.Tree)
        return;
    if (panning)
        AdjustPanningCursor(X, Y);
    if (!FStates.contains(tsDrawSelecting)) {
        HandleHotTrack(X, Y);
        if (!moved.Tree)
            return;
        UpdateCursor(X, Y);
    } else if (!FStates.contains(tsScrolling)) {
        const Rect old = FLastSelRect;
        if (CalculateSelectionRect(X, Y)) {
            // The selection handlers may delete the tree itself: the band ends with it.
            const QPointer<TBaseLazyTree> alive(this);
            const bool changed = ApplyRubberBandSelection(X, Y);
            if (!alive)
                return;
            if (changed) {
                Invalidate();
            } else {
                const Rect a = NormalizeRect(old).offset(-FEffectiveOffsetX, FOffsetY);
                const Rect b = NormalizeRect(FNewSelRect).offset(-FEffectiveOffsetX, FOffsetY);
                viewport()->update(a.toQRect().united(b.toQRect()).adjusted(-1, -1, 1, 1));
            }
        }
    }
}

bool TBaseLazyTree::CalculateSelectionRect(int X, int Y)
{
    if (FStates.contains(tsDrawSelecting))
        FLastSelRect = FNewSelRect;
    const int maxX = int(std::max<int64_t>(ClientWidth(), FRangeX));
    const int maxY = int(std::max<int64_t>(ClientHeight(), FRangeY));
    FNewSelRect.right = std::clamp(X + FEffectiveOffsetX, 0, maxX);
    FNewSelRect.bottom = std::clamp(Y - FOffsetY, 0, maxY);
    return !(FNewSelRect == FLastSelRect);
}

// --- hot tracking and the cursor ----------------------------------------------------------------

void TBaseLazyTree::HandleHotTrack(int X, int Y)
{
    THitInfo hit;
    GetHitTestInfoAt(X, Y, true, hit);
    const THitPositions hp = hit.HitPositions;
    const bool explorer = FStates.contains(tsUseExplorerTheme);
    bool isHot = hp.contains(hiOnItemLabel) || hp.contains(hiOnItemCheckbox) ||
                 (explorer && hp.contains(hiOnItemButtonExact));
    if (FOptions->SelectionOptions().contains(toFullRowSelect) && !hp.contains(hiNowhere))
        isHot = true;
    PLazyNode newHot = isHot ? hit.HitNode : nullptr;
    const TColumnIndex newColumn = isHot ? hit.HitColumn : NoColumn;
    const bool repaintHot = FOptions->PaintOptions().contains(toHotTrack) || FOptions->MiscOptions().contains(toCheckSupport);
    PLazyNode oldHot = FCurrentHotNode;
    const bool changed = newHot != FCurrentHotNode || newColumn != FCurrentHotColumn;
    if (changed) {
        DoHotChange(FCurrentHotNode, newHot);
        if (FCurrentHotNode && repaintHot)
            InvalidateNode(FCurrentHotNode);
        FCurrentHotNode = newHot;
        FCurrentHotColumn = newColumn;
    }
    if (FCurrentHotNode) {
        const bool buttonHit = hp.contains(hiOnItemButtonExact);
        if (buttonHit != FHotNodeButtonHit || (changed && repaintHot)) {
            FHotNodeButtonHit = buttonHit;
            InvalidateNode(FCurrentHotNode);
        }
    } else {
        FHotNodeButtonHit = false;
    }
    if (changed && oldHot && repaintHot)
        InvalidateNode(oldHot);
}

void TBaseLazyTree::UpdateCursor(int X, int Y)
{
    if (FStates.contains(tsWheelPanning) || FStates.contains(tsWheelScrolling))
        return;
    // The header's grips reach over the rows (its bottom edge, the border between the fixed and
    // the scrolling columns): where a press grabs one, the pointer shows it as over the strip.
    TLTHeaderMessage headerCursor;
    headerCursor.Msg = THeaderMessage::SetCursor;
    headerCursor.Pos = QPoint(X, Y);
    if (FHeader->HandleMessage(headerCursor)) {
        viewport()->setCursor(FHeader->Cursor());
        return;
    }
    QCursor cursor = FCursor;
    bool overSplitter = false;
    if (FOptions->MiscOptions().contains(toNodeHeightResize)) {
        THitInfo hit;
        GetHitTestInfoAt(X, Y, true, hit);
        // A row's upper edge resizes the row above it, as a press there does.
        if (hit.HitNode && isSplitter(hit)) {
            PLazyNode target =
                hit.HitPositions.contains(hiUpperSplitter) ? GetPreviousVisible(hit.HitNode, true) : hit.HitNode;
            overSplitter = CanResizeNodeHeight(QPoint(X, Y), target, hit.HitColumn);
        }
    }
    if (overSplitter)
        cursor = QCursor(Qt::SplitVCursor);
    else if (FOptions->PaintOptions().contains(toHotTrack) && FCurrentHotNode && FHotCursor.shape() != Qt::ArrowCursor)
        cursor = FHotCursor;
    DoGetCursor(cursor);
    viewport()->setCursor(cursor);
}

// --- auto-scroll --------------------------------------------------------------------------------

bool TBaseLazyTree::CanAutoScroll() const
{
    const bool panning = FStates.contains(tsWheelPanning) || FStates.contains(tsWheelScrolling);
    return (FOptions->AutoOptions().contains(toAutoScroll) || panning) &&
           (FStates.contains(tsDrawSelPending) || FStates.contains(tsDrawSelecting) || IsDragTarget() || panning);
}

bool TBaseLazyTree::IsDragTarget() const
{
    return (FDragManager && FDragManager->IsDragOverTree()) || FStates.contains(tsVCLDragging);
}

TScrollDirections TBaseLazyTree::DetermineScrollDirections(int X, int Y)
{
    TScrollDirections result;
    if (!CanAutoScroll())
        return result;
    if (FStates.contains(tsWheelPanning) || FStates.contains(tsWheelScrolling)) {
        const int dx = X - FLastClickPos.x();
        const int dy = Y - FLastClickPos.y();
        if (dx < -8)
            result += sdLeft;
        if (dx > 8)
            result += sdRight;
        if (dy < -8)
            result += sdUp;
        if (dy > 8)
            result += sdDown;
        return result;
    }
    const int edge = int(FDefaultNodeHeight);
    if (X < edge && FEffectiveOffsetX != 0)
        result += sdLeft;
    if (ClientWidth() + FEffectiveOffsetX < int64_t(FRangeX) && X > ClientWidth() - edge)
        result += sdRight;
    if (Y < edge && FOffsetY != 0)
        result += sdUp;
    if (ClientHeight() - FOffsetY < int64_t(FRangeY) && Y > ClientHeight() - edge)
        result += sdDown;
    // Something dragged over the tree scrolls it only once it has stayed at the edges for the
    // delay, so that a drop on the first or last row shown does not run the tree away.
    if (IsDragTarget()) {
        if (result.empty()) {
            FDragScrollStart.reset();
        } else {
            const uint64_t now = platform::clock().tickMs();
            if (!FDragScrollStart)
                FDragScrollStart = now;
            if (now - *FDragScrollStart < FAutoScrollDelay)
                result = {};
        }
    }
    return result;
}

void TBaseLazyTree::DoAutoScroll(int X, int Y)
{
    FScrollDirections = DetermineScrollDirections(X, Y);
    if (FStates.contains(tsWheelPanning) || FStates.contains(tsWheelScrolling))
        return;
    if (!FScrollDirections.empty()) {
        if (!FStates.contains(tsScrollPending) && !FStates.contains(tsScrolling)) {
            if (!DoStateChange({tsScrollPending}))
                return;
            SetWindowTimer(4, FAutoScrollDelay);
        }
    } else if (FStates.contains(tsScrollPending) || FStates.contains(tsScrolling)) {
        StopTimer(4);
        DoStateChange({}, {tsScrollPending, tsScrolling});
    }
}

void TBaseLazyTree::DoTimerScroll()
{
    const QPoint pos = QCursor::pos();
    const QPoint p = viewport()->mapFromGlobal(pos);
    const bool inRect = viewport()->rect().contains(p);
    const bool panning = FStates.contains(tsWheelPanning) || FStates.contains(tsWheelScrolling);
    const bool selecting = FStates.contains(tsDrawSelecting);
    if (panning)
        FScrollDirections = DetermineScrollDirections(p.x(), p.y());
    if (selecting || inRect || panning) {
        int deltaX = 0;
        int deltaY = 0;
        const int incY = FScrollBarOptions->VerticalIncrement();
        const int incX = FScrollBarOptions->HorizontalIncrement();
        if (FScrollDirections.contains(sdUp)) {
            if (panning)
                deltaY = FLastClickPos.y() - p.y() - 8;
            else if (inRect)
                deltaY = std::min(incY, ClientHeight());
            else
                deltaY = std::min(incY, ClientHeight()) * std::abs(p.y());
            if (FOffsetY == 0)
                FScrollDirections -= sdUp;
        }
        if (FScrollDirections.contains(sdDown)) {
            if (panning)
                deltaY = FLastClickPos.y() - p.y() + 8;
            else if (inRect)
                deltaY = -std::min(incY, ClientHeight());
            else
                deltaY = -std::min(incY, ClientHeight()) * std::abs(p.y() - ClientHeight());
            if (ClientHeight() - FOffsetY >= int64_t(FRangeY))
                FScrollDirections -= sdDown;
        }
        if (FScrollDirections.contains(sdLeft)) {
            if (panning)
                deltaX = FLastClickPos.x() - p.x() - 8;
            else if (inRect)
                deltaX = incX;
            else
                deltaX = incX * std::abs(p.x());
            if (FEffectiveOffsetX == 0)
                FScrollDirections -= sdLeft;
        }
        if (FScrollDirections.contains(sdRight)) {
            if (panning)
                deltaX = FLastClickPos.x() - p.x() + 8;
            else if (inRect)
                deltaX = -incX;
            else
                deltaX = -incX * std::abs(p.x() - ClientWidth());
            if (ClientWidth() + FEffectiveOffsetX >= int64_t(FRangeX))
                FScrollDirections -= sdRight;
        }
        if (UseRightToLeftReading())
            deltaX = -deltaX;
        if (selecting) {
            DoSetOffsetXY(QPoint(FOffsetX + deltaX, FOffsetY + deltaY), DefaultScrollUpdateFlags);
            CalculateSelectionRect(p.x(), p.y());
            // The selection handlers may delete the tree itself: the band ends with it.
            const QPointer<TBaseLazyTree> alive(this);
            ApplyRubberBandSelection(p.x(), p.y());
            if (!alive)
                return;
            Invalidate();
        } else if (deltaX != 0 || deltaY != 0) {
            DoSetOffsetXY(QPoint(FOffsetX + deltaX, FOffsetY + deltaY), DefaultScrollUpdateFlags);
        }
    }
    if (FScrollDirections.empty() && !panning) {
        StopTimer(4);
        DoStateChange({}, {tsScrollPending, tsScrolling});
    }
}

// --- the wheel ----------------------------------------------------------------------------------

void TBaseLazyTree::wheelEvent(QWheelEvent* e)
{
    e->accept();
    // The state handler may delete the tree as the panning ends: the turn ends with it.
    const TNodeWatch alive(this, nullptr);
    StopWheelPanning();
    if (!alive.Tree)
        return;
    const QPoint angle = e->angleDelta();
    const TShiftState shift = ShiftStateOf(e->modifiers());
    if (angle.y() != 0)
        HandleMouseWheel(angle.y(), shift);
    // A sideways turn (a tilted wheel, a swipe across a touchpad) scrolls as Shift turns the
    // wheel: horizontally.
    if (angle.x() != 0)
        HandleMouseWheel(angle.x(), shift + ssShift);
}

void TBaseLazyTree::HandleMouseWheel(int WheelDelta, TShiftState Shift)
{
    const double factor = WheelDelta / 120.0;
    const int lines = QApplication::wheelScrollLines();
    if (int64_t(FRangeY) > ClientHeight() && !Shift.contains(ssShift)) {
        int amount;
        if (Shift.contains(ssCtrl))
            amount = int(std::trunc(factor * ClientHeight()));
        else
            amount = int(std::trunc(factor * lines * double(FDefaultNodeHeight)));
        SetOffsetY(FOffsetY + amount);
    } else {
        int amount;
        if (Shift.contains(ssCtrl))
            amount = int(std::trunc(factor * (ClientWidth() - FHeader->GetVisibleFixedWidth())));
        else
            amount = int(std::trunc(factor * lines * FHeader->GetScrollWidth()));
        SetOffsetX(FOffsetX + (UseRightToLeftReading() ? -amount : amount));
    }
}

// --- wheel panning ------------------------------------------------------------------------------

namespace {

// The origin marker: a circle with arrows for the directions the tree can scroll. Fuchsia is
// the transparent colour.
QImage panningImage(const QString& name)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(0, 0, 0));
    p.setBrush(QColor(255, 255, 255));
    p.drawEllipse(QRect(1, 1, 29, 29));
    p.setBrush(QColor(0, 0, 0));
    p.drawEllipse(QRect(14, 14, 3, 3));
    auto arrow = [&](QPoint a, QPoint b, QPoint c) { p.drawPolygon(QPolygon({a, b, c})); };
    const bool vertical = name == QLatin1String("LT_MOVEALL") || name == QLatin1String("LT_MOVENS");
    const bool horizontal = name == QLatin1String("LT_MOVEALL") || name == QLatin1String("LT_MOVEEW");
    if (vertical) {
        arrow(QPoint(15, 4), QPoint(11, 9), QPoint(19, 9));
        arrow(QPoint(15, 27), QPoint(11, 22), QPoint(19, 22));
    }
    if (horizontal) {
        arrow(QPoint(4, 15), QPoint(9, 11), QPoint(9, 19));
        arrow(QPoint(27, 15), QPoint(22, 11), QPoint(22, 19));
    }
    return image;
}

class PanningMarker : public QWidget {
public:
    explicit PanningMarker(QWidget* owner, const QImage& image)
        : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
        , m_image(image)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(image.size());
        // The window's shape: every run of pixels that are not fuchsia, row by row.
        QRegion region;
        for (int y = 0; y < image.height(); ++y) {
            int x = 0;
            while (x < image.width()) {
                while (x < image.width() && image.pixel(x, y) == qRgb(255, 0, 255))
                    ++x;
                const int start = x;
                while (x < image.width() && image.pixel(x, y) != qRgb(255, 0, 255))
                    ++x;
                if (x > start)
                    region += QRect(start, y, x - start, 1);
            }
        }
        setMask(region);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

} // namespace

void TBaseLazyTree::StartWheelPanning(QPoint Position)
{
    StopTimer(4);
    if (!DoStateChange({tsWheelPanning, tsWheelScrolling}))
        return;
    const bool both = int64_t(FRangeX) > ClientWidth() && int64_t(FRangeY) > ClientHeight();
    const bool horizontalOnly = int64_t(FRangeX) > ClientWidth() && !both;
    FPanningImageName = both ? QStringLiteral("LT_MOVEALL") : horizontalOnly ? QStringLiteral("LT_MOVEEW")
                                                                             : QStringLiteral("LT_MOVENS");
    const QImage image = panningImage(FPanningImageName);
    LtAssert(!image.isNull(), "Invalid wheel panning image.");
    auto* window = new PanningMarker(this, image);
    window->move(viewport()->mapToGlobal(Position) - QPoint(16, 16));
    window->show();
    FPanningWindow = window;
    setFocus(Qt::OtherFocusReason);
    viewport()->grabMouse();
    SetWindowTimer(4, 20);
    AdjustPanningCursor(Position.x(), Position.y());
}

void TBaseLazyTree::StopWheelPanning()
{
    if (!FStates.contains(tsWheelPanning) && !FStates.contains(tsWheelScrolling))
        return;
    StopTimer(4);
    viewport()->releaseMouse();
    if (!DoStateChange({}, {tsWheelPanning, tsWheelScrolling}))
        return;
    delete FPanningWindow;
    FPanningWindow = nullptr;
    FPanningCursorName.clear();
    viewport()->unsetCursor();
}

void TBaseLazyTree::AdjustPanningCursor(int X, int Y)
{
    const int dx = X - FLastClickPos.x();
    const int dy = Y - FLastClickPos.y();
    const bool moved = std::abs(dx) > 7 || std::abs(dy) > 7;
    const bool canX = int64_t(FRangeX) > ClientWidth();
    const bool canY = int64_t(FRangeY) > ClientHeight();
    QString name;
    if (!moved) {
        name = !canX ? QStringLiteral("LT_MOVENS") : canY ? QStringLiteral("LT_MOVEALL") : QStringLiteral("LT_MOVEEW");
    } else if (canX && canY) {
        if (dx < -8)
            name = dy < -8 ? QStringLiteral("LT_MOVENW") : dy <= 8 ? QStringLiteral("LT_MOVEW") : QStringLiteral("LT_MOVESW");
        else if (dx <= 8)
            name = Y < FLastClickPos.y() ? QStringLiteral("LT_MOVEN") : QStringLiteral("LT_MOVES");
        else
            name = dy < -8 ? QStringLiteral("LT_MOVENE") : dy <= 8 ? QStringLiteral("LT_MOVEE") : QStringLiteral("LT_MOVESE");
    } else if (canX) {
        name = X < FLastClickPos.x() ? QStringLiteral("LT_MOVEW") : QStringLiteral("LT_MOVEE");
    } else {
        name = Y < FLastClickPos.y() ? QStringLiteral("LT_MOVEN") : QStringLiteral("LT_MOVES");
    }
    if (name == FPanningCursorName)
        return;
    FPanningCursorName = name;
    Qt::CursorShape shape = Qt::SizeAllCursor;
    if (name == QLatin1String("LT_MOVEEW") || name == QLatin1String("LT_MOVEW") || name == QLatin1String("LT_MOVEE"))
        shape = Qt::SizeHorCursor;
    else if (name == QLatin1String("LT_MOVENS") || name == QLatin1String("LT_MOVEN") || name == QLatin1String("LT_MOVES"))
        shape = Qt::SizeVerCursor;
    else if (name == QLatin1String("LT_MOVENE") || name == QLatin1String("LT_MOVESW"))
        shape = Qt::SizeBDiagCursor;
    else if (name == QLatin1String("LT_MOVENW") || name == QLatin1String("LT_MOVESE"))
        shape = Qt::SizeFDiagCursor;
    viewport()->setCursor(QCursor(shape));
}

// --- popup menus --------------------------------------------------------------------------------

QMenu* TBaseLazyTree::DoGetPopupMenu(PLazyNode Node, TColumnIndex Column, QPoint Position)
{
    if (!OnGetPopupMenu)
        return nullptr;
    QMenu* menu = nullptr;
    if (Node) {
        bool askParent = true;
        // The handler may delete or move nodes: the walk goes on from where the node asked
        // about sits afterwards, and ends when that node (or a container of it) was deleted.
        for (PLazyNode n = Node; n && n != FRoot && !menu && askParent;) {
            const TNodeWatch asked(this, n);
            OnGetPopupMenu(this, n, Column, Position, askParent, menu);
            n = asked.Node ? asked.Node->Parent : nullptr;
        }
    } else {
        bool askParent = false;
        OnGetPopupMenu(this, nullptr, NoColumn, Position, askParent, menu);
    }
    return menu;
}

void TBaseLazyTree::DoPopupMenu(PLazyNode Node, TColumnIndex Column, QPoint Position)
{
    QMenu* menu = DoGetPopupMenu(Node, Column, Position);
    if (!menu)
        return;
    if (!DoStateChange({tsPopupMenuShown}))
        return;
    StopTimer(2);
    menu->popup(viewport()->mapToGlobal(Position));
}

bool TBaseLazyTree::HasPopupMenu(PLazyNode Node, TColumnIndex Column, QPoint Pos)
{
    return FPopupMenu || DoGetPopupMenu(Node, Column, Pos);
}

// --- click and rubber-band selection ------------------------------------------------------------

void TBaseLazyTree::ApplyClickSelection(PLazyNode LastFocused, PLazyNode NewNode, TShiftState Shift, bool DragPending)
{
    (void)LastFocused;
    const bool ctrl = Shift.contains(ssCtrl);
    const bool shift = Shift.contains(ssShift);
    // The selection and change handlers may delete the tree itself: nothing of it is touched then.
    const QPointer<TBaseLazyTree> alive(this);
    if (ctrl && shift) {
        SelectNodes(FRangeAnchor, NewNode, true);
        if (alive)
            Invalidate();
    } else if (ctrl) {
        if (!FOptions->SelectionOptions().contains(toSiblingSelectConstraint))
            FRangeAnchor = NewNode;
        if (DragPending) {
            if (!DoStateChange({tsToggleFocusedSelection}))
                return;
        } else {
            if (NewNode->States.contains(vsSelected))
                RemoveFromSelection(NewNode);
            else
                AddToSelection(NewNode);
            if (!alive)
                return;
        }
        Invalidate();
    } else if (shift) {
        if (!FRangeAnchor)
            FRangeAnchor = FRoot->FirstChild;
        SelectNodes(FRangeAnchor, NewNode, false);
        if (alive)
            Invalidate();
    } else {
        if (!NewNode->States.contains(vsSelected)) {
            const TNodeWatch added(this, NewNode);
            AddToSelection(NewNode);
            // The selection handlers may delete the node; it is no anchor then.
            if (!added.Node)
                return;
            InvalidateNode(NewNode);
        }
        FRangeAnchor = NewNode;
    }
}

bool TBaseLazyTree::ApplyRubberBandSelection(int, int)
{
    if (FRoot->TotalCount <= 2 || !FStates.contains(tsDrawSelecting))
        return false;
    const Rect oldRect = NormalizeRect(FLastSelRect);
    const Rect newRect = NormalizeRect(FNewSelRect);
    // The selection handlers may delete the tree itself: nothing of it is touched then, and the
    // band has changed nothing that is left.
    const QPointer<TBaseLazyTree> alive(this);
    ClearTempCache();
    // The row of a node is its cell in the main column, in the tree coordinates of the band;
    // in a tree that shows no columns it is as wide as the rows are drawn and hit (the client,
    // or the rows' extent when that is wider and the tree scrolls sideways).
    const TColumnIndex main = FHeader->MainColumn();
    const bool useColumns = FHeader->UseColumns() && FHeader->IsValidColumn(main);
    int nodeLeft = 0;
    int nodeRight = int(std::max<int64_t>(ClientWidth(), FRangeX));
    platform::Alignment alignment = FAlignment;
    TBiDiMode bidi = FBiDiMode;
    if (useColumns) {
        const TLazyTreeColumn* column = FHeader->Columns().Items(main);
        FHeader->GetColumnBounds(main, nodeLeft, nodeRight);
        nodeLeft += FEffectiveOffsetX;
        nodeRight += FEffectiveOffsetX;
        alignment = column->Alignment();
        bidi = column->BiDiMode();
    }
    const bool rtl = bidi != bdLeftToRight;
    if (rtl) {
        // Text sits from the right: the alignment reads mirrored.
        if (alignment == platform::Alignment::taLeftJustify)
            alignment = platform::Alignment::taRightJustify;
        else if (alignment == platform::Alignment::taRightJustify)
            alignment = platform::Alignment::taLeftJustify;
    }
    // A text runs on over the empty cells to its right.
    const bool span = useColumns && !rtl && FOptions->AutoOptions().contains(toAutoSpanColumns);
    const auto paint = FOptions->PaintOptions();
    const bool simple = FOptions->SelectionOptions().contains(toSimpleDrawSelection) ||
                        FOptions->SelectionOptions().contains(toFullRowSelect);
    const bool toggle = FDrawSelShiftState.contains(ssCtrl);
    const int top = std::min(oldRect.isEmpty() ? newRect.top : oldRect.top, newRect.top);
    const int bottom = std::max(oldRect.bottom, newRect.bottom);
    // The far end of the rows in the simple mode: the columns' total width, or none.
    const int rowsEnd = FHeader->UseColumns() ? FHeader->TotalWidth() : std::numeric_limits<int>::max();
    int nodeTop = 0;
    PLazyNode node = GetNodeAt(0, top, false, nodeTop);
    bool changed = false;
    auto inside = [](const Rect& rect, int left, int right, int rowTop, int rowBottom) {
        if (rect.isEmpty() && rect.width() == 0 && rect.height() == 0)
            return false;
        return rowTop <= rect.bottom && rowBottom > rect.top && left <= rect.right && right >= rect.left;
    };
    while (node && nodeTop < bottom) {
        const int h = node->NodeHeight;
        const int indentation = int(GetNodeLevel(node) + (paint.contains(toShowRoot) ? 1 : 0)) * int(FIndent);
        int textOffset = FMargin + indentation;
        if (FOptions->MiscOptions().contains(toCheckSupport) && CheckImages() && node->CheckType != ctNone)
            textOffset += CheckImageWidth() + 2;
        if (FImages && HasImage(node, ikNormal, main))
            textOffset += FImages->Width() + 2;
        if (FStateImages && HasImage(node, ikState, main))
            textOffset += FStateImages->Width() + 2;
        int spanLeft;
        int spanRight;
        if (simple) {
            // The row from its indentation on.
            if (rtl) {
                spanLeft = std::numeric_limits<int>::min();
                spanRight = nodeRight - indentation;
            } else {
                spanLeft = nodeLeft + indentation;
                spanRight = std::numeric_limits<int>::max();
            }
        } else {
            const int width = DoGetNodeWidth(node, main);
            int limitLeft = nodeLeft;
            int limitRight = nodeRight;
            if (span) {
                const TLazyTreeColumns& columns = FHeader->Columns();
                for (TColumnIndex next = columns.GetNextVisibleColumn(main);
                     next >= 0 && ColumnIsEmpty(node, next) && columns.Items(next)->BiDiMode() == bdLeftToRight;
                     next = columns.GetNextVisibleColumn(next))
                    limitRight += columns.Items(next)->Width();
            }
            if (rtl) {
                const int textRight = nodeRight - textOffset;
                const bool rightOfBoth = textRight > oldRect.right && textRight > newRect.right;
                if (textRight - width <= limitLeft ||
                    (rightOfBoth && alignment == platform::Alignment::taRightJustify)) {
                    spanLeft = limitLeft;
                    spanRight = textRight;
                } else if (alignment == platform::Alignment::taRightJustify) {
                    spanLeft = textRight - width;
                    spanRight = textRight;
                } else if (alignment == platform::Alignment::taCenter) {
                    spanLeft = (limitLeft + textRight - width) / 2;
                    spanRight = spanLeft + width;
                } else {
                    spanLeft = limitLeft;
                    spanRight = limitLeft + width;
                }
            } else {
                const int textLeft = nodeLeft + textOffset;
                const bool leftOfBoth = textLeft < oldRect.left && textLeft < newRect.left;
                if (textLeft + width >= limitRight || (leftOfBoth && alignment == platform::Alignment::taLeftJustify)) {
                    spanLeft = textLeft;
                    spanRight = limitRight;
                } else if (alignment == platform::Alignment::taLeftJustify) {
                    spanLeft = textLeft;
                    spanRight = textLeft + width;
                } else if (alignment == platform::Alignment::taCenter) {
                    spanLeft = (textLeft + limitRight - width) / 2;
                    spanRight = spanLeft + width;
                } else {
                    spanLeft = limitRight - width;
                    spanRight = limitRight;
                }
            }
        }
        auto in = [&](const Rect& rect) {
            if (simple && !rtl && rect.left >= rowsEnd)
                return false;
            return inside(rect, spanLeft, spanRight, nodeTop, nodeTop + h);
        };
        const bool inNew = in(newRect);
        const bool inOld = in(oldRect);
        if (inNew != inOld) {
            if (toggle) {
                if (node->States.contains(vsSelected))
                    InternalRemoveFromSelection(node);
                else
                    InternalCacheNode(node);
            } else if (inNew) {
                if (!node->States.contains(vsSelected))
                    InternalCacheNode(node);
            } else if (node->States.contains(vsSelected)) {
                InternalRemoveFromSelection(node);
            }
            if (!alive)
                return false;
            changed = true;
        }
        nodeTop += h;
        node = GetNextVisibleNoInit(node, true);
    }
    if (changed) {
        PackArray();
        if (FTempNodeCount > 0)
            InsertIntoSelection(FTempNodeCache, int(FTempNodeCount), false);
        if (!alive)
            return false;
        ClearTempCache();
        Change(nullptr);
    }
    return changed && alive;
}

} // namespace controls
