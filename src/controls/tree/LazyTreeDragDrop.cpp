// Drag and drop: the tree as drag source (the platform's drag loop with the tree's data object
// and drag image) and as drop target (drop target node and mode, suggested effect, auto-scroll
// and auto-expand, the drop), and the in-process framework drag that carries no data object.
#include "controls/tree/LazyTree.h"
#include "controls/tree/LazyTreeUtils.h"
#include "platform/exchange/NamedFormats.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Timer.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace controls {

using platform::DROPEFFECT_COPY;
using platform::DROPEFFECT_LINK;
using platform::DROPEFFECT_MOVE;
using platform::DROPEFFECT_NONE;
using platform::DROPEFFECT_SCROLL;
using platform::Rect;

namespace {

// The marker of a framework drag: the data names the source tree and nothing else.
const QString kFrameworkDrag = QStringLiteral("Lazy Tree Framework Drag");

// Combines the keyboard modifiers with the mouse buttons held during the event into one shift
// state, the key state the drag handlers below expect; e.g. Ctrl with the left button held gives
// ShiftStateOf's states for Ctrl plus ssLeft.
TShiftState keyState(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState s = ShiftStateOf(modifiers);
    if (buttons & Qt::LeftButton)
        s += ssLeft;
    if (buttons & Qt::RightButton)
        s += ssRight;
    if (buttons & Qt::MiddleButton)
        s += ssMiddle;
    return s;
}

// Picks one Qt action from an effect mask, preferring move, then copy, then link; e.g. COPY|MOVE
// gives MoveAction, and a mask without any of the three (only the scroll bit, say) gives
// IgnoreAction.
Qt::DropAction dropAction(unsigned effect)
{
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}

// A framework drag is recognised by the marker format being present; its content is never read,
// and a null data pointer counts as no framework drag.
bool isFrameworkDrag(const QMimeData* data) { return data && data->hasFormat(platform::mimeTypeOfFormat(kFrameworkDrag)); }

// An error of the owner's drop handler (the one being handled) is the user's to see; the drop
// then ends as one that did nothing.
void showDropError()
{
    // The text comes from the exception being handled, so this may only be called from inside a
    // catch block.
    const QString text = platform::escapedErrorText(std::current_exception());
    // An error while the message is shown is swallowed, so the drop handling that called this
    // still runs its cleanup and returns its result.
    try {
        platform::showError(text);
    } catch (...) {
    }
}

} // namespace

// The manager is made on first use: the owner's handler may supply one, otherwise a default
// manager bound to this tree is made; later calls return the same instance.
TLTDragManager& TBaseLazyTree::DragManager()
{
    if (!FDragManager) {
        if (OnCreateDragManager)
            OnCreateDragManager(this, FDragManager);
        // Checked again because the handler may leave the pointer empty.
        if (!FDragManager)
            FDragManager = std::make_shared<TLTDragManager>(this);
    }
    return *FDragManager;
}

// True while a platform drag is pending or running, or a framework drag is running; a framework
// drag that is only pending does not count.
bool TBaseLazyTree::Dragging() const
{
    return FStates.contains(tsOLEDragging) || FStates.contains(tsOLEDragPending) || FStates.contains(tsVCLDragging);
}

void TBaseLazyTree::BeginDrag(bool Immediate, int Threshold)
{
    // A framework drag sets its pending state and threshold even when one is pending already,
    // whereas the platform drag below returns early if one is pending or running.
    if (FDragType == dtVCL) {
        DoStateChange({tsVCLDragPending});
        FDragThreshold = Threshold < 0 ? kDragThreshold : Threshold;
        if (Immediate)
            DoVCLDragging();
        return;
    }
    if (FStates.contains(tsOLEDragging) || FStates.contains(tsOLEDragPending))
        return;
    // A negative threshold takes kDragThreshold; without Immediate only the pending state is set,
    // leaving the start to later mouse handling.
    FDragThreshold = Threshold < 0 ? kDragThreshold : Threshold;
    if (Immediate)
        DoDragging(FLastClickPos);
    else
        DoStateChange({tsOLEDragPending});
}

// --- source side --------------------------------------------------------------------------------

void TBaseLazyTree::PrepareDragImage(QPoint HotSpot)
{
    // No picture is made when CanShowDragImage says no. Otherwise the picture is centred on the
    // hot spot: e.g. hot spot (100, 40) with FDragWidth 200 and FDragHeight 60 gives the client
    // rectangle (0, 10, 200, 70).
    if (!CanShowDragImage())
        return;
    // The picture around the hot spot, in client coordinates.
    const Rect image{HotSpot.x() - FDragWidth / 2, HotSpot.y() - FDragHeight / 2, HotSpot.x() + FDragWidth / 2,
                     HotSpot.y() + FDragHeight / 2};
    const platform::Color background = FColors->BackGroundColor();
    // The bitmap starts filled with the background colour, the same colour later set as the drag
    // image's ColorKey.
    platform::Bitmap bitmap(image.width(), image.height(), background, platform::PixelFormat::pf32bit);
    {
        platform::Canvas canvas(bitmap);
        // Only selected nodes are painted, drawn as selected; diMainColumnOnly limits that to the
        // main column.
        TLTInternalPaintOptions options{poDrawSelection, poSelectedOnly};
        if (FDragImageKind == diMainColumnOnly)
            options += poMainOnly;
        // The rows as the window shows them: fixed columns unscrolled, and the columns of a
        // right-to-left tree against its right edge.
        const int rtl = UseRightToLeftReading() && FHeader->UseColumns() ? ComputeRTLOffset(true) : 0;
        const int fixedWidth = FHeader->GetVisibleFixedWidth();
        // Paints client columns left..right into the picture; shift maps client x to tree x, so
        // the fixed part moves only by the right-to-left offset and the scrolling part also by the
        // horizontal scroll offset. Vertically the window is the picture's rows moved by FOffsetY.
        auto paintPart = [&](int left, int right, int shift) {
            if (left >= right)
                return;
            Rect window{left + shift, image.top - FOffsetY, right + shift, image.bottom - FOffsetY};
            // A part left of or above the tree is not painted; the picture keeps its size.
            QPoint target(left - image.left, 0);
            // E.g. window.left of -20 moves the target 20 pixels right and starts the window at 0,
            // so what is painted still lands at its place in the picture.
            if (window.left < 0) {
                target.rx() -= window.left;
                window.left = 0;
            }
            if (window.top < 0) {
                target.setY(-window.top);
                window.top = 0;
            }
            PaintTree(canvas, window, target, options, platform::PixelFormat::pf32bit);
        };
        // With the picture spanning 0..200 and a fixed width of 50, the fixed part is 0..50 and
        // the scrolling part 50..200, painted at picture x 50; an empty part is skipped by the
        // check above.
        paintPart(image.left, std::min(image.right, fixedWidth), -rtl);
        paintPart(std::max(image.left, fixedWidth), image.right, FEffectiveOffsetX - rtl);
    }
    FDragImage->ColorKey = platform::colorToRgb(background);
    // The picture's top-left corner and the hot spot reach the drag image in screen coordinates.
    FDragImage->PrepareDrag(bitmap.image(), ClientToScreen(QPoint(image.left, image.top)), ClientToScreen(HotSpot));
}

void TBaseLazyTree::DoDragging(QPoint P)
{
    DoCancelEdit();
    if (FCurrentHotNode) {
        InvalidateNode(FCurrentHotNode);
        FCurrentHotNode = nullptr;
    }
    // A focused node that is not selected joins the selection, so the drag carries the focused
    // node whenever there is one.
    if (FFocusedNode && !FFocusedNode->States.contains(vsSelected)) {
        AddToSelection(FFocusedNode);
        InvalidateNode(FFocusedNode);
    }
    // FDragSelection holds the sorted selection for the whole drag and is cleared on both exits
    // below.
    FDragSelection = GetSortedSelection(true);
    DoStateChange({tsOLEDragging}, {tsClearPending, tsOLEDragPending});
    try {
        QObject* dragObject = nullptr;
        // A drag object the owner returns is deleted at once: a platform drag carries the data
        // object instead.
        DoStartDrag(dragObject);
        delete dragObject;
        // The data object comes from the drag manager, which is made here if it does not exist
        // yet.
        QMimeData* data = DragManager().ProvideDataObject();
        PrepareDragImage(P);
        FLastDropMode = dmOnNode;
        FLastDragEffect = DROPEFFECT_NONE;
        unsigned allowed = 0;
        if (FDragOperations.contains(doCopy))
            allowed |= DROPEFFECT_COPY;
        if (FDragOperations.contains(doMove))
            allowed |= DROPEFFECT_MOVE;
        if (FDragOperations.contains(doLink))
            allowed |= DROPEFFECT_LINK;
        // With no operation enabled, all three are offered rather than none.
        if (allowed == 0)
            allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        // exec runs the platform's drag loop and returns when the drag ends; its result, the
        // effect the target reported, decides below whether moved nodes are deleted.
        FLastDragEffect = platform::dragService().exec(viewport(), data, FDragImage->Image(), FDragImage->HotSpot(), allowed);
        DragManager().ForceDragLeave();
    } catch (...) {
        const QPoint pos = ScreenToClient(QCursor::pos());
        DoEndDragNotification(this, pos.x(), pos.y());
        FDragImage->EndDrag();
        DoStateChange({}, {tsOLEDragging});
        FDragSelection.clear();
        throw;
    }
    const QPoint pos = ScreenToClient(QCursor::pos());
    DoEndDragNotification(this, pos.x(), pos.y());
    FDragImage->EndDrag();
    // Only an effect exactly equal to MOVE deletes the dragged nodes, and only with
    // toAutoDeleteMovedNodes set; MOVE combined with other bits, or NONE, keeps them.
    if (FLastDragEffect == DROPEFFECT_MOVE && FOptions->AutoOptions().contains(toAutoDeleteMovedNodes))
        DeleteSelectedNodes();
    DoStateChange({}, {tsOLEDragging});
    FDragSelection.clear();
}

void TBaseLazyTree::DoEndDragNotification(QObject* Target, int X, int Y)
{
    // The owner is told first; the drag states are cleared and the release replayed after it.
    DoEndDrag(Target, X, Y);
    DragFinished();
}

void TBaseLazyTree::DragFinished()
{
    // Returns at once unless a platform drag or a framework drag state is set, so a call outside
    // any drag does nothing.
    if (!(FStates.contains(tsOLEDragging) || FStates.contains(tsVCLDragging) || FStates.contains(tsVCLDragPending) ||
          FStates.contains(tsVCLDragFinished)))
        return;
    DoStateChange({}, {tsUserDragObject, tsVCLDragging, tsVCLDragPending, tsVCLDragFinished});
    FUserDragObject.reset();
    // The drag took the button's release: the mouse handling gets it now to end what is pending.
    Qt::MouseButton button = Qt::LeftButton;
    if (FStates.contains(tsRightButtonDown))
        button = Qt::RightButton;
    else if (FStates.contains(tsMiddleButtonDown))
        button = Qt::MiddleButton;
    const QPoint pos = ScreenToClient(QCursor::pos());
    // Sent straight to mouseReleaseEvent at the pointer's current position with no buttons held
    // and the current modifiers.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(pos), QPointF(ClientToScreen(pos)), button, Qt::NoButton,
                        QGuiApplication::keyboardModifiers());
    mouseReleaseEvent(&release);
}

void TBaseLazyTree::DoVCLDragging()
{
    // Runs a framework drag through the same platform loop; the data carries only a reference to
    // this tree and the marker format, with no picture.
    DoStateChange({tsVCLDragging}, {tsClearPending, tsEditPending, tsVCLDragPending});
    QObject* dragObject = nullptr;
    DoStartDrag(dragObject);
    // A drag object from the owner is kept for the drag and is what targets see as the source (see
    // FrameworkDragSource); tsUserDragObject marks that it is set.
    if (dragObject) {
        FUserDragObject.reset(dragObject);
        DoStateChange({tsUserDragObject});
    }
    auto* data = new QMimeData;
    data->setData(platform::mimeTypeOfFormat(ClipboardFormatName(CF_LTREFERENCE())), MakeTreeReference(this));
    data->setData(platform::mimeTypeOfFormat(kFrameworkDrag), QByteArray(1, '1'));
    // Reset before the loop: a receiving tree sets it while handling the drop, so afterwards it
    // names the tree that took the drop or stays null.
    FFrameworkDropTarget = nullptr;
    try {
        // Only copy and move are offered for a framework drag.
        platform::dragService().exec(viewport(), data, QImage(), QPoint(), DROPEFFECT_COPY | DROPEFFECT_MOVE);
    } catch (...) {
        const QPoint pos = ScreenToClient(QCursor::pos());
        // On an error the end is reported with no target, and the error goes on to the caller.
        DoEndDragNotification(nullptr, pos.x(), pos.y());
        throw;
    }
    // The end names the tree that took the drop, whatever effect its owner reported.
    TBaseLazyTree* target = FFrameworkDropTarget;
    FFrameworkDropTarget = nullptr;
    const QPoint pos = ScreenToClient(QCursor::pos());
    DoEndDragNotification(target, pos.x(), pos.y());
}

QObject* TBaseLazyTree::FrameworkDragSource(TBaseLazyTree* Tree)
{
    // Targets see the owner's drag object when one was given, otherwise the tree itself; a null
    // tree gives null.
    if (Tree && Tree->FStates.contains(tsUserDragObject) && Tree->FUserDragObject)
        return Tree->FUserDragObject.get();
    return Tree;
}

// --- target side: decisions ---------------------------------------------------------------------

unsigned TBaseLazyTree::SuggestDropEffect(QObject* Source, TShiftState Shift, QPoint, unsigned AllowedEffects)
{
    // Starts from the default: move within this tree, copy from elsewhere, or the whole allowed
    // mask when that default is not allowed. A modifier then picks Ctrl+Shift link, Ctrl copy,
    // Shift move, Alt alone link, used only if allowed. E.g. from another tree allowing COPY|MOVE,
    // Shift gives MOVE, while Ctrl+Shift stays COPY since LINK is not allowed.
    unsigned result;
    if (Source == this)
        result = (AllowedEffects & DROPEFFECT_MOVE) ? DROPEFFECT_MOVE : AllowedEffects;
    else
        result = (AllowedEffects & DROPEFFECT_COPY) ? DROPEFFECT_COPY : AllowedEffects;
    const bool ctrl = Shift.contains(ssCtrl);
    const bool shift = Shift.contains(ssShift);
    const bool alt = Shift.contains(ssAlt);
    unsigned wanted = DROPEFFECT_NONE;
    if (ctrl && shift)
        wanted = DROPEFFECT_LINK;
    else if (ctrl)
        wanted = DROPEFFECT_COPY;
    else if (shift)
        wanted = DROPEFFECT_MOVE;
    else if (alt)
        wanted = DROPEFFECT_LINK;
    if (wanted != DROPEFFECT_NONE && (AllowedEffects & wanted))
        result = wanted;
    return result;
}

TDropMode TBaseLazyTree::DetermineDropMode(QPoint P, THitInfo& HitInfo, const Rect& NodeRect)
{
    const auto misc = FOptions->MiscOptions();
    const THitPositions hp = HitInfo.HitPositions;
    const bool fullRowHit =
        hp.contains(hiOnItem) && (misc.contains(toFullRowDrag) || FOptions->SelectionOptions().contains(toFullRowSelect));
    PLazyNode node = HitInfo.HitNode;
    // In report mode a hit counts only on the main column's label or icons, or anywhere on the row
    // with full-row drag or selection; anything else is dmNowhere.
    if (misc.contains(toReportMode) && !fullRowHit &&
        !((hp.contains(hiOnItemLabel) || hp.contains(hiOnNormalIcon) || hp.contains(hiOnStateIcon)) &&
          HitInfo.HitColumn == FHeader->MainColumn()))
        node = nullptr;
    if (!node)
        return dmNowhere;
    if (fullRowHit)
        return dmOnNode;
    // Off the label and icons, with drop marks shown, the node's upper half gives dmAbove and the
    // rest dmBelow; e.g. top 40 and bottom 58 give a midpoint of 49, so y 45 is above and y 49
    // below. Without drop marks such hits give dmOnNode.
    if (!hp.contains(hiOnItemLabel) && !hp.contains(hiOnNormalIcon) && !hp.contains(hiOnStateIcon) &&
        FOptions->PaintOptions().contains(toShowDropmark))
        return P.y() < (NodeRect.top + NodeRect.bottom) / 2 ? dmAbove : dmBelow;
    return dmOnNode;
}

bool TBaseLazyTree::DoDragOver(QObject* Source, TShiftState Shift, TDragState State, QPoint Pt, TDropMode Mode,
                               unsigned& Effect)
{
    // Without a handler nothing is accepted; the handler may also change Effect.
    bool accept = false;
    if (OnDragOver)
        OnDragOver(this, Source, Shift, State, Pt, Mode, Effect, accept);
    return accept;
}

bool TBaseLazyTree::ProcessDrop(const QMimeData* DataObject, PLazyNode TargetNode, unsigned& Effect,
                                TLTNodeAttachMode Mode)
{
    // amNoWhere drops nothing and tells the source that nothing happened.
    if (Mode == amNoWhere) {
        Effect = DROPEFFECT_NONE;
        return false;
    }
    TBaseLazyTree* source = GetTreeFromDataObject(DataObject);
    bool result = false;
    // Both trees pause their updates for the drop and resume after it, also on failure, since
    // errors are caught inside and only turn the result false.
    BeginUpdate();
    if (source)
        source->BeginUpdate();
    try {
        // A move from a known source tree passes true as the last argument only when copy is not
        // also in the effect.
        if ((Effect & DROPEFFECT_MOVE) && source) {
            result = ProcessOLEData(source, DataObject, TargetNode, Mode, !(Effect & DROPEFFECT_COPY));
            // The nodes have moved already: the source must not delete them again.
            Effect = DROPEFFECT_NONE;
        } else if (Effect & (DROPEFFECT_COPY | DROPEFFECT_MOVE)) {
            // A copy, or a move whose source tree is not found, passes false as the last argument.
            result = ProcessOLEData(source, DataObject, TargetNode, Mode, false);
        }
    } catch (...) {
        result = false;
    }
    // Data that was refused was not dropped: the source learns that nothing happened.
    if (!result)
        Effect = DROPEFFECT_NONE;
    if (source)
        source->EndUpdate();
    EndUpdate();
    return result;
}

// --- target side: the drag over the tree --------------------------------------------------------

TShiftState TBaseLazyTree::ButtonStates() const
{
    // Taken from the buttons the tree itself recorded as down, not from the event.
    TShiftState buttons;
    if (FStates.contains(tsLeftButtonDown))
        buttons += ssLeft;
    if (FStates.contains(tsMiddleButtonDown))
        buttons += ssMiddle;
    if (FStates.contains(tsRightButtonDown))
        buttons += ssRight;
    return buttons;
}

HRESULT TBaseLazyTree::DragEnter(TShiftState KeyState, QPoint Pt, unsigned& Effect)
{
    try {
        // Returns S_OK even when the owner refuses, which shows only as Effect NONE; any error
        // gives E_UNEXPECTED.
        FDragScrollStart.reset();
        const TShiftState shift = KeyState + ButtonStates();
        const QPoint p = ScreenToClient(Pt);
        // The source tree is looked up only when a drag manager exists already; this does not make
        // one.
        TBaseLazyTree* source = FDragManager ? FDragManager->DragSourceTree() : nullptr;
        Effect = SuggestDropEffect(source, shift, p, Effect);
        if (DoDragOver(source, shift, dsDragEnter, p, FLastDropMode, Effect)) {
            THitInfo hit;
            GetHitTestInfoAt(p.x(), p.y(), true, hit);
            if (hit.HitNode) {
                FDropTargetNode = hit.HitNode;
                // The mode here is simpler than DetermineDropMode: a label or full-row hit gives
                // dmOnNode, and anything else on the node splits at the middle of the main
                // column's rectangle, whatever the drop mark and report mode options.
                const bool rowHit = hit.HitPositions.contains(hiOnItem) &&
                                    (FOptions->MiscOptions().contains(toFullRowDrag) ||
                                     FOptions->SelectionOptions().contains(toFullRowSelect));
                if (hit.HitPositions.contains(hiOnItemLabel) || rowHit) {
                    FLastDropMode = dmOnNode;
                } else {
                    const Rect r = GetDisplayRect(hit.HitNode, FHeader->MainColumn(), false);
                    FLastDropMode = p.y() < (r.top + r.bottom) / 2 ? dmAbove : dmBelow;
                }
                InvalidateNode(FDropTargetNode);
                // A drag that comes in right over a collapsed parent expands it as one that
                // moves onto it does.
                if (FOptions->AutoOptions().contains(toAutoDropExpand) && FDropTargetNode->States.contains(vsHasChildren))
                    SetWindowTimer(1, FAutoExpandDelay);
            } else {
                FLastDropMode = dmNowhere;
            }
        } else {
            Effect = DROPEFFECT_NONE;
        }
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

HRESULT TBaseLazyTree::DragOver(QObject* Source, TShiftState KeyState, TDragState State, QPoint Pt, unsigned& Effect)
{
    try {
        const QPoint p = ScreenToClient(Pt);
        // Auto-scroll at the edges while something is dragged over the tree (once the pointer
        // has stayed there for the delay).
        bool windowScrolled = false;
        const TScrollDirections directions = DetermineScrollDirections(p.x(), p.y());
        if (!directions.empty()) {
            // A vertical step never exceeds the client height; sdUp adds the step to the offset
            // and sdDown subtracts it, and likewise left and right.
            const int incY = std::min(FScrollBarOptions->VerticalIncrement(), ClientHeight());
            const int incX = FScrollBarOptions->HorizontalIncrement();
            int dx = 0;
            int dy = 0;
            if (directions.contains(sdUp))
                dy = incY;
            if (directions.contains(sdDown))
                dy = -incY;
            if (directions.contains(sdLeft))
                dx = incX;
            if (directions.contains(sdRight))
                dx = -incX;
            // In right-to-left layout a larger offset shows what lies further right: the view
            // still has to move towards the edge the pointer is at.
            if (UseRightToLeftReading())
                dx = -dx;
            if (dx != 0 || dy != 0) {
                const QPoint before(FOffsetX, FOffsetY);
                DoSetOffsetXY(QPoint(FOffsetX + dx, FOffsetY + dy), DefaultScrollUpdateFlags);
                // Compared with the offset before the call, so a request that leaves the offset
                // unchanged counts as no scroll.
                windowScrolled = QPoint(FOffsetX, FOffsetY) != before;
            }
        }
        const TShiftState shift = KeyState + ButtonStates();
        THitInfo hit;
        GetHitTestInfoAt(p.x(), p.y(), true, hit);
        // The rectangle spans the whole row (NoColumn), so the same-node repaint below covers the
        // drop mark wherever it is drawn.
        const Rect r = hit.HitNode ? GetDisplayRect(hit.HitNode, NoColumn, false) : Rect{};
        const TDropMode newMode = DetermineDropMode(p, hit, r);
        // Nothing is repainted unless node or mode changed: the same node repaints only its row so
        // the drop mark moves, while a new node stops the expand timer, repaints old and new, and
        // arms the timer again if the new one has children.
        if (hit.HitNode != FDropTargetNode || newMode != FLastDropMode) {
            FLastDropMode = newMode;
            if (hit.HitNode == FDropTargetNode) {
                if (!r.isEmpty())
                    viewport()->update(r.toQRect());
            } else {
                StopTimer(1);
                PLazyNode old = FDropTargetNode;
                FDropTargetNode = hit.HitNode;
                // With columns in use and none focused, the main column becomes the focused one.
                if (FFocusedColumn < 0 && FHeader->UseColumns())
                    FFocusedColumn = FHeader->MainColumn();
                if (old)
                    InvalidateNode(old);
                if (FDropTargetNode)
                    InvalidateNode(FDropTargetNode);
                if (FOptions->AutoOptions().contains(toAutoDropExpand) && FDropTargetNode &&
                    FDropTargetNode->States.contains(vsHasChildren))
                    SetWindowTimer(1, FAutoExpandDelay);
            }
        }
        if (windowScrolled)
            Invalidate();
        // The effect is suggested again on each move from the mask passed in, and a refusing owner
        // makes it NONE; the scroll bit is added after that, so a refused drop still reports the
        // scroll.
        Effect = SuggestDropEffect(Source, shift, p, Effect);
        if (!DoDragOver(Source, shift, State, p, FLastDropMode, Effect))
            Effect = DROPEFFECT_NONE;
        if (windowScrolled)
            Effect |= DROPEFFECT_SCROLL;
        return S_OK;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

void TBaseLazyTree::StopDragTimers()
{
    // Stops timer 1, the auto-expand delay, and timer 4, and clears the scroll states.
    StopTimer(1);
    StopTimer(4);
    DoStateChange({}, {tsScrollPending, tsScrolling});
}

void TBaseLazyTree::DragLeave()
{
    StopDragTimers();
    FDragScrollStart.reset();
    if (FDropTargetNode) {
        InvalidateNode(FDropTargetNode);
        FDropTargetNode = nullptr;
    }
    unsigned effect = DROPEFFECT_NONE;
    // The owner learns of the leave with no source, no keys and point (0, 0); the effect it sets
    // is discarded.
    DoDragOver(nullptr, {}, dsDragLeave, QPoint(0, 0), FLastDropMode, effect);
}

HRESULT TBaseLazyTree::DragDrop(const QMimeData* DataObject, TShiftState KeyState, QPoint Pt, unsigned& Effect)
{
    StopDragTimers();
    HRESULT result = S_OK;
    TBaseLazyTree* source = FDragManager ? FDragManager->DragSourceTree() : nullptr;
    // A final DragOver lets the owner decide once more; a failure, or an effect holding nothing
    // but the scroll bit, fails the drop with E_FAIL and skips the owner's drop handler.
    if (DragOver(source, KeyState, dsDragMove, Pt, Effect) != S_OK || (Effect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE) {
        result = E_FAIL;
    } else {
        // The event's buttons are replaced by the one the tree recorded: right, else middle, else
        // left.
        TShiftState shift = KeyState - TShiftState{ssLeft, ssRight, ssMiddle};
        if (FStates.contains(tsRightButtonDown))
            shift += ssRight;
        else if (FStates.contains(tsMiddleButtonDown))
            shift += ssMiddle;
        else
            shift += ssLeft;
        const QPoint p = ScreenToClient(Pt);
        // The data's format names become numeric formats for the owner: two names, compared
        // without case, map to the text formats, and every other name is registered.
        std::vector<uint16_t> formats;
        for (const QString& name : platform::formatNamesOf(DataObject)) {
            if (name.compare(QLatin1String("Plain text"), Qt::CaseInsensitive) == 0)
                formats.push_back(CF_TEXT);
            else if (name.compare(QLatin1String("Unicode text"), Qt::CaseInsensitive) == 0)
                formats.push_back(CF_UNICODETEXT);
            else
                formats.push_back(RegisterClipboardFormat(name));
        }
        // The scroll bit is removed so the owner sees only copy, move and link.
        Effect &= ~DROPEFFECT_SCROLL;
        try {
            DoDragDrop(source, DataObject, formats, shift, p, Effect, FLastDropMode);
        } catch (...) {
            showDropError();
            result = E_UNEXPECTED;
        }
    }
    // The drop target is cleared and repainted whatever the result.
    if (FDropTargetNode) {
        InvalidateNode(FDropTargetNode);
        FDropTargetNode = nullptr;
    }
    return result;
}

void TBaseLazyTree::DoDragExpand()
{
    // The timer is stopped first, so one arming expands at most once; only a collapsed node with
    // children is toggled, and the whole viewport is repainted.
    StopTimer(1);
    if (FDropTargetNode && FDropTargetNode->States.contains(vsHasChildren) && !FDropTargetNode->States.contains(vsExpanded)) {
        ToggleNode(FDropTargetNode);
        viewport()->update();
    }
}

// --- Qt's drag events on the viewport -----------------------------------------------------------

bool TBaseLazyTree::HandleDragEvent(QEvent* e)
{
    // Returns true for the four drag event types handled here, false for any other so the caller
    // deals with it.
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* de = static_cast<QDragMoveEvent*>(e);
        const QPoint client = de->position().toPoint();
        const QPoint screen = ClientToScreen(client);
        const TShiftState keys = keyState(de->modifiers(), de->buttons());
        // Only Qt's copy, move and link flags are kept from the offered actions.
        unsigned effect = unsigned(de->possibleActions()) & 7;
        // A framework drag is handled by the tree itself, without the drag manager; every other
        // drag goes through the manager.
        if (isFrameworkDrag(de->mimeData())) {
            TBaseLazyTree* source = GetTreeFromDataObject(de->mimeData());
            if (e->type() == QEvent::DragEnter) {
                FDragScrollStart.reset();
                // An enter marks this tree as the target of a framework drag; moves drive the
                // auto-scroll.
                DoStateChange({tsVCLDragging});
            } else {
                DoAutoScroll(client.x(), client.y());
            }
            // A framework drag is always offered copy and move, whatever Qt reports.
            effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
            DragOver(FrameworkDragSource(source), keys, e->type() == QEvent::DragEnter ? dsDragEnter : dsDragMove, screen, effect);
            // The node and effect are kept because the drop uses these rather than a new hit test.
            FLastVCLDropTarget = FDropTargetNode;
            FVCLDragEffect = effect & ~DROPEFFECT_SCROLL;
        } else if (e->type() == QEvent::DragEnter) {
            DragManager().DragEnter(de->mimeData(), keys, screen, effect);
        } else {
            DragManager().DragOver(keys, screen, effect);
        }
        effect &= ~DROPEFFECT_SCROLL;
        const Qt::DropAction action = dropAction(effect);
        // Accepted only with an action Qt offered; a refused move is ignored.
        if (action != Qt::IgnoreAction && (de->possibleActions() & action)) {
            de->setDropAction(action);
            de->accept();
        } else if (e->type() == QEvent::DragEnter) {
            // The enter is taken so that moves keep coming; no drop is offered here yet.
            de->setDropAction(Qt::IgnoreAction);
            de->accept();
        } else {
            de->ignore();
        }
        return true;
    }
    case QEvent::DragLeave:
        // On this tree a framework drag is marked finished before its target state is cleared; any
        // other drag's leave goes to the manager.
        if (FStates.contains(tsVCLDragging)) {
            DoStateChange({tsVCLDragFinished}, {tsVCLDragging});
            DragLeave();
        } else {
            DragManager().DragLeave();
        }
        return true;
    case QEvent::Drop: {
        auto* de = static_cast<QDropEvent*>(e);
        const QPoint client = de->position().toPoint();
        const TShiftState keys = keyState(de->modifiers(), de->buttons());
        unsigned effect = unsigned(de->possibleActions()) & 7;
        if (isFrameworkDrag(de->mimeData())) {
            TBaseLazyTree* source = GetTreeFromDataObject(de->mimeData());
            // The source tree learns which tree took the drop; DoVCLDragging reads that after its
            // loop ends.
            if (source)
                source->FFrameworkDropTarget = this;
            StopDragTimers();
            // Node and effect come from the last move, not from the drop's position.
            FDropTargetNode = FLastVCLDropTarget;
            FLastVCLDropTarget = nullptr;
            effect = FVCLDragEffect;
            try {
                // Keys are the event's modifiers plus the left button, whichever button dragged.
                DoDragDrop(FrameworkDragSource(source), nullptr, {}, ShiftStateOf(de->modifiers()) + ssLeft, client, effect,
                           FLastDropMode);
            } catch (...) {
                showDropError();
                effect = DROPEFFECT_NONE;
            }
            if (FDropTargetNode)
                InvalidateNode(FDropTargetNode);
            FDropTargetNode = nullptr;
            // The drag's own tree keeps its drag states for the end of the drag, which hands it
            // the button's release.
            if (source != this)
                DoStateChange({}, {tsVCLDragging, tsVCLDragFinished});
        } else {
            // The platform drop goes to the manager with the point in screen coordinates.
            DragManager().Drop(de->mimeData(), keys, ClientToScreen(client), effect);
        }
        const Qt::DropAction action = dropAction(effect);
        // The drop is always accepted, with IgnoreAction when the effect maps to no action Qt
        // offered, so the event is taken either way.
        if (action != Qt::IgnoreAction && (de->possibleActions() & action)) {
            de->setDropAction(action);
            de->accept();
        } else {
            de->setDropAction(Qt::IgnoreAction);
            de->accept();
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace controls
