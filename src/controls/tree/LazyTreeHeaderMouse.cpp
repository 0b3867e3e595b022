// The header's mouse: hover, clicks and click sorting, column check boxes, border and height
// tracking, column dragging, the automatic column menu, cursors, Escape and focus loss.
#include "controls/tree/LazyTree.h"
#include "controls/tree/LazyTreeHeader.h"
#include "controls/tree/LazyTreeHeaderPopup.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QToolTip>
#include <cmath>

namespace controls {

namespace {
// Timer id of the hover timer: it is restarted when the hovered column changes and is answered by
// THeaderMessage::Timer.
constexpr int kHeaderTimer = 3;
// The pending and active states of width and height tracking; Escape and focus loss clear all four
// together, while the drag states are handled apart.
const THeaderStates kTrackingStates{hsColumnWidthTracking, hsColumnWidthTrackPending, hsHeightTracking,
                                    hsHeightTrackPending};
} // namespace

// --- collection side ----------------------------------------------------------------------------

void TLazyTreeColumns::DoCanSplitterResize(QPoint P, TColumnIndex Column, bool& Allowed)
{
    // Allowed arrives holding the collection's verdict, and the handler may turn it either way.
    TBaseLazyTree* tree = Tree();
    if (tree->OnCanSplitterResizeColumn)
        tree->OnCanSplitterResizeColumn(tree, P, Column, Allowed);
}

// A border can be dragged only for a valid, visible, resizable column, and the tree's handler has
// the last word. A column without coResizable starts at false but can still be allowed by the
// handler.
bool TLazyTreeColumns::BorderResizeAllowed(QPoint P, TColumnIndex Column)
{
    bool allowed = IsValidColumn(Column) && FItems[size_t(Column)]->Options().contains(coResizable) &&
                   FItems[size_t(Column)]->Options().contains(coVisible);
    DoCanSplitterResize(P, Column, allowed);
    return allowed;
}

// P is in header coordinates. The column under P is returned even when it does not become the down
// column; the down column changes only to a different column that has both coAllowClick and
// coEnabled.
TColumnIndex TLazyTreeColumns::UpdateDownColumn(QPoint P)
{
    const TColumnIndex column = ColumnFromPosition(P, true);
    if (IsValidColumn(column) && column != FDownIndex) {
        const TLTColumnOptions o = FItems[size_t(column)]->Options();
        if (o.contains(coAllowClick) && o.contains(coEnabled)) {
            if (FDownIndex >= 0)
                InvalidateColumn(FDownIndex);
            FDownIndex = column;
            const TLazyTreeColumn* c = FItems[size_t(column)].get();
            // The press counts as a check-box press only when the column shows an image with a
            // check box and P lies inside the image rectangle.
            FCheckBoxHit = c->FHasImage && c->FImageRect.contains(P.x(), P.y()) && c->FCheckBox;
            InvalidateColumn(FDownIndex);
        }
    }
    return column;
}

// Returns true only when the hovered column changed; both the old and the new column are
// repainted.
bool TLazyTreeColumns::UpdateHoverColumn(QPoint P)
{
    const TColumnIndex column = ColumnFromPosition(P, true);
    if (column == FHoverIndex)
        return false;
    if (IsValidColumn(FHoverIndex))
        InvalidateColumn(FHoverIndex);
    if (IsValidColumn(column))
        InvalidateColumn(column);
    FHoverIndex = column;
    return true;
}

// P is in client coordinates. Force lets the click count on any clickable column; without it the
// release must land on the column that was pressed, so pressing one column and releasing over
// another reports no column.
void TLazyTreeColumns::HandleClick(QPoint P, TMouseButton Button, bool DblClick, bool Force)
{
    TBaseLazyTree* tree = Tree();
    // Client to header coordinates: with Height 19, client y -10 becomes header y 9.
    const QPoint hp(P.x(), P.y() + FHeader->Height());
    const TColumnIndex column = ColumnFromPosition(hp, true);
    TLTHeaderHitInfo info;
    info.X = hp.x();
    info.Y = hp.y();
    info.Button = Button;
    info.Shift = tree->CurrentShiftState();
    if (DblClick)
        info.Shift += ssDouble;
    if (column >= 0 && FItems[size_t(column)]->Options().contains(coAllowClick) && (Force || column == FDownIndex)) {
        FClickIndex = column;
        info.Column = column;
        info.HitPosition = hhiOnColumn;
        TLazyTreeColumn* c = FItems[size_t(column)].get();
        if (c->FHasImage && c->FImageRect.contains(hp.x(), hp.y())) {
            info.HitPosition += hhiOnIcon;
            if (c->FCheckBox) {
                info.HitPosition += hhiOnCheckbox;
                // Only a left click toggles the column's check box; the tree picks the next state
                // from the check type and the current state.
                if (Button == mbLeft)
                    c->SetCheckState(tree->DetermineNextCheckState(c->FCheckType, c->FCheckState));
            }
        }
    } else {
        FClickIndex = NoColumn;
        info.Column = NoColumn;
        info.HitPosition = hhiNoWhere;
    }
    // A double click goes to DoHeaderDblClick alone, with no click sorting and no column menu.
    if (DblClick) {
        tree->DoHeaderDblClick(info);
    } else {
        // Click sorting needs a left click on a column and not on its check box.
        if (FHeader->Options().contains(hoHeaderClickAutoSort) && Button == mbLeft &&
            !info.HitPosition.contains(hhiOnCheckbox) && info.Column >= 0) {
            // Clicking the sort column again inverts the direction. Another column becomes the
            // sort column and takes that column's default direction.
            if (info.Column == FHeader->SortColumn()) {
                FHeader->SetSortDirection(FHeader->SortDirection() == sdAscending ? sdDescending : sdAscending);
            } else {
                FHeader->SetSortColumn(info.Column);
                FHeader->SetSortDirection(FItems[size_t(info.Column)]->DefaultSortDirection());
            }
        }
        if (Button == mbRight && FHeader->Options().contains(hoAutoColumnPopupMenu)) {
            // A new column menu is built on every right click; the unique_ptr releases the
            // previous one.
            FColumnPopupMenu = std::make_unique<TLTHeaderPopupMenu>(tree);
            FColumnPopupMenu->SetPopupComponent(tree);
            FColumnPopupMenu->OnColumnChange = [](TBaseLazyTree* sender, TColumnIndex index, bool visible) {
                sender->DoColumnVisibilityChanged(index, visible);
            };
            TLTHeaderPopupOptions options;
            // The resize-to-fit entry is offered only with hoDblClickResize and at least one root
            // node.
            if (FHeader->Options().contains(hoDblClickResize) && tree->RootNodeCount() > 0)
                options += poResizeToFitItem;
            FColumnPopupMenu->SetOptions(options);
            const QPoint screen = tree->ClientToScreen(hp);
            FColumnPopupMenu->Popup(screen.x(), screen.y());
        }
        // The click handler runs after sorting and after the menu was opened.
        tree->DoHeaderClick(info);
    }
    // Repainted only when the click hit a column, so the pressed look is redrawn.
    if (!(info.HitPosition == TLTHeaderHitPositions{hhiNoWhere}) && IsValidColumn(FClickIndex))
        InvalidateColumn(FClickIndex);
}

// --- header side --------------------------------------------------------------------------------

bool TLTHeader::DetermineSplitterIndex(QPoint P)
{
    // Reset first, so every false return leaves no track column.
    FColumns->FTrackIndex = NoColumn;
    if (ColumnCount() == 0)
        return false;
    const int fixedWidth = GetVisibleFixedWidth();
    // The tolerance is split into a near zone (60%, rounded) and a far zone. With the default 8:
    // near 5, far 3, and the strict comparisons accept x from edge-2 to edge+4 in left-to-right
    // layout.
    const int nearZone = int(std::nearbyint(0.6 * fSplitterHitTolerance));
    const int farZone = fSplitterHitTolerance - nearZone;
    // The horizontal scroll offset; the borders of scrolling columns move with it, and fixed
    // columns add it back.
    const int offset = FOwner->EffectiveOffsetX();
    const std::vector<TLazyTreeColumn*> visible = FColumns->GetVisibleColumns();
    if (!FOwner->UseRightToLeftReading()) {
        // Left to right: edge starts at the right end of all columns and walks leftwards, so it is
        // always the right border of the current column, and the rightmost column wins where the
        // zones of narrow columns overlap.
        int edge = int(FOwner->RangeX()) - offset;
        for (auto it = visible.rbegin(); it != visible.rend(); ++it) {
            TLazyTreeColumn* column = *it;
            const bool fixed = column->Options().contains(coFixed);
            // A scrolling column's border counts only to the right of the fixed area, so a border
            // scrolled under the fixed columns cannot be grabbed.
            const bool hit = fixed ? edge + offset - farZone < P.x() && P.x() < edge + offset + nearZone
                                   : P.x() > fixedWidth && edge - farZone < P.x() && P.x() < edge + nearZone;
            if (hit && FColumns->BorderResizeAllowed(P, column->Index())) {
                FColumns->FTrackIndex = column->Index();
                // The track point is the column's left border, so tracking sets width = pointer x
                // - track x. Example: left 100, width 80, pointer dragged to 200 gives width 100.
                FTrackPoint = QPoint((fixed ? offset : 0) + edge - column->Width(), P.y());
                return true;
            }
            edge -= column->Width();
        }
        return false;
    }
    // Right to left: edge starts at the left end of the columns and moves right by each width; the
    // zones are mirrored, the near zone lying to the left.
    int edge = -offset;
    // When the columns are narrower than the client they sit right-aligned. Example: client 500,
    // range 400 moves the start 100 to the right.
    if (int(FOwner->RangeX()) < FOwner->ClientWidth())
        edge += FOwner->ClientWidth() - int(FOwner->RangeX());
    for (TLazyTreeColumn* column : visible) {
        const bool fixed = column->Options().contains(coFixed);
        const bool hit = fixed ? edge + offset - nearZone < P.x() && P.x() < edge + offset + farZone
                               : P.x() > fixedWidth && edge - nearZone < P.x() && P.x() < edge + farZone;
        if (hit && FColumns->BorderResizeAllowed(P, column->Index())) {
            FColumns->FTrackIndex = column->Index();
            // Here the track point is the column's right border, so tracking sets width = track x
            // - pointer x.
            FTrackPoint = QPoint((fixed ? offset : 0) + edge + column->Width(), P.y());
            return true;
        }
        edge += column->Width();
    }
    return false;
}

bool TLTHeader::ColumnBorderHit(QPoint P)
{
    // Needs hoColumnResize and a border under P; inside the strip that suffices.
    if (!FOptions.contains(hoColumnResize) || !DetermineSplitterIndex(P))
        return false;
    if (InHeader(P))
        return true;
    // The border between the fixed and the scrolling columns can be grabbed over the rows too.
    const TColumnIndex track = FColumns->FTrackIndex;
    // Outside the strip only the last fixed column's border qualifies (a fixed column followed by
    // a scrolling one), and only above the bottom of the rows, y < RangeY.
    if (!IsValidColumn(track) || !FColumns->Items(track)->Options().contains(coFixed))
        return false;
    const TColumnIndex next = GetNextVisibleColumn(track);
    return IsValidColumn(next) && !FColumns->Items(next)->Options().contains(coFixed) && P.y() < int(FOwner->RangeY());
}

bool TLTHeader::BottomEdgeHit(QPoint P)
{
    // The height can be dragged only in the splitter area below the strip; hoHeightResize is the
    // default answer, and the handler may change it.
    if (!InHeaderSplitterArea(P))
        return false;
    bool allowed = FOptions.contains(hoHeightResize);
    DoCanSplitterResize(P, allowed);
    return allowed;
}

void TLTHeader::StopTracking()
{
    // Clears the drag and tracking states only; hsAutoSizing, hsLoading, hsScaling and the others
    // are left alone.
    FStates -= THeaderStates{hsDragging, hsDragPending, hsColumnWidthTracking, hsColumnWidthTrackPending,
                             hsHeightTracking, hsHeightTrackPending};
}

// P is the screen point where the drag was recognised and becomes the image's hot spot; the
// dragged column is the one under FDragStart, the screen point of the original press.
void TLTHeader::StartColumnDrag(QPoint P)
{
    FColumns->FDropTarget = NoColumn;
    const QPoint start = FOwner->ScreenToClient(FDragStart);
    const TColumnIndex dragged = FColumns->ColumnFromPosition(QPoint(start.x(), start.y() + FHeight), true);
    FColumns->FDragIndex = dragged;
    // An invalid index is still stored as the drag index, but no image is shown.
    if (!IsValidColumn(dragged))
        return;
    TLazyTreeColumn* column = FColumns->Items(dragged);
    const int rtl = FOwner->UseRightToLeftReading() ? FOwner->ComputeRTLOffset(true) : 0;
    // At least 1x1, so a column of width 0 or a header of height 0 still gives a picture.
    platform::Bitmap picture(std::max(column->Width(), 1), std::max(FHeight, 1), platform::clBtnFace, platform::PixelFormat::pf32bit);
    {
        // The canvas lives only in this block, so painting ends before the image is taken from the
        // bitmap.
        platform::Canvas canvas(picture);
        FColumns->PaintHeader(canvas, platform::Rect{column->FLeft, 0, column->FLeft + column->Width(), FHeight},
                              QPoint(-rtl, 0), rtl);
    }
    const int left = (FOwner->UseRightToLeftReading() ? FOwner->ComputeRTLOffset(true) : 0) + column->Left();
    // Client y -FHeight is the top of the strip, so the image starts over the column as drawn.
    const QPoint imagePosition = FOwner->ClientToScreen(QPoint(left, -FHeight));
    // With hoRestrictDrag the image is prepared as restricted.
    FDragImage.Prepare(picture.image(), imagePosition, P, FOptions.contains(hoRestrictDrag));
    FDragImage.Show();
}

// P is a screen point; it is turned into header coordinates to find the target column.
void TLTHeader::MoveColumnDrag(QPoint P)
{
    const QPoint client = FOwner->ScreenToClient(P);
    const QPoint hp(client.x(), client.y() + FHeight);
    const TColumnIndex target = FColumns->ColumnFromPosition(hp, true);
    bool repaint = target != InvalidColumn && target != FColumns->FDropTarget;
    if (target >= 0) {
        int left = 0;
        int right = 0;
        FColumns->GetColumnBounds(target, left, right);
        // The drop side is the target's half under the pointer. Example: left 100, right 180 give
        // middle 140; x 130 drops before the target, x 150 after it.
        const bool before = hp.x() < (left + right) / 2;
        if (before != FColumns->FDropBefore) {
            FColumns->FDropBefore = before;
            repaint = true;
        }
    }
    // The old target is repainted and cleared, then only a valid new target is stored and
    // repainted.
    if (repaint) {
        if (IsValidColumn(FColumns->FDropTarget))
            Invalidate(FColumns->FDropTarget);
        FColumns->FDropTarget = NoColumn;
        if (IsValidColumn(target)) {
            FColumns->FDropTarget = target;
            Invalidate(target);
        }
    }
    // The image follows every move, whether or not the target changed.
    FDragImage.MoveTo(P);
}

// Returns true when the header consumed the message; Result carries the answer for the messages
// that set it.
bool TLTHeader::HandleMessage(TLTHeaderMessage& Message)
{
    TBaseLazyTree* tree = FOwner;
    const QPoint P = Message.Pos;
    // Handlers get header coordinates: the client y plus the height.
    auto fire = [&](auto&& dispatch) { dispatch(P.x(), P.y() + FHeight); };
    switch (Message.Msg) {
    case THeaderMessage::NCMouseMove:
        // The move handler fires for every strip move, before the hover test.
        fire([&](int x, int y) { tree->DoHeaderMouseMove(Message.Shift, x, y); });
        if (InHeader(P)) {
            // The hover timer is restarted whenever the hovered column changes or the pointer is
            // off the pressed column; the timer later clears the hover once the pointer leaves.
            if (FColumns->UpdateHoverColumn(QPoint(P.x(), P.y() + FHeight)) ||
                (FColumns->FDownIndex >= 0 && FColumns->FDownIndex != FColumns->FHoverIndex)) {
                tree->StopTimer(kHeaderTimer);
                tree->SetWindowTimer(kHeaderTimer, 50);
            }
            if (FOptions.contains(hoShowHint) && IsValidColumn(FColumns->FHoverIndex)) {
                const QString hint = FColumns->Items(FColumns->FHoverIndex)->Hint();
                if (!hint.isEmpty())
                    QToolTip::showText(tree->ClientToScreen(P), hint, tree);
            }
        }
        // Hover is never consumed, so the strip keeps its default processing.
        return false;
    case THeaderMessage::Timer: {
        // The timer reads the cursor position now. Outside the strip, or off the pressed column,
        // it stops itself and clears hover, click, down and check-box state; otherwise it keeps
        // running.
        const QPoint cursor = tree->ScreenToClient(QCursor::pos());
        if (!InHeader(cursor) || (FColumns->FDownIndex >= 0 && FColumns->FDownIndex != FColumns->FHoverIndex)) {
            tree->StopTimer(kHeaderTimer);
            FColumns->FHoverIndex = NoColumn;
            FColumns->FClickIndex = NoColumn;
            FColumns->FDownIndex = NoColumn;
            FColumns->FCheckBoxHit = false;
            Invalidate();
        }
        Message.Result = 0;
        return true;
    }
    case THeaderMessage::NCLButtonDown:
    case THeaderMessage::LButtonDown: {
        QToolTip::hideText();
        tree->CancelHint();
        tree->StopTimer(4);
        tree->StopTimer(2);
        tree->DoStateChange({}, {tsScrolling, tsScrollPending, tsEditPending});
        // Only a press in the strip records FDragStart, in screen coordinates; it is the reference
        // for the drag threshold and for the dragged column.
        if (Message.Msg == THeaderMessage::NCLButtonDown)
            FDragStart = tree->ClientToScreen(P);
        const bool inStrip = InHeader(P);
        // Both tests run, and the bottom edge wins when both hit; ColumnBorderHit still sets
        // FTrackIndex.
        const bool bottomEdge = BottomEdgeHit(P);
        const bool border = ColumnBorderHit(P);
        // Tracking starts only pending: the first move makes it active, and the hover column is
        // dropped so it is not drawn hot meanwhile.
        if (bottomEdge || border) {
            FTrackStart = P;
            FColumns->FHoverIndex = NoColumn;
            if (bottomEdge) {
                DoBeforeHeightTracking(Message.Shift);
                FStates += hsHeightTrackPending;
            } else {
                DoBeforeColumnWidthTracking(FColumns->FTrackIndex, Message.Shift);
                FStates += hsColumnWidthTrackPending;
            }
            Message.Result = 0;
            return true;
        }
        if (inStrip) {
            const TColumnIndex hit = FColumns->UpdateDownColumn(QPoint(P.x(), P.y() + FHeight));
            // A press on a draggable column with hoDrag is consumed and marks a drag as pending;
            // other presses in the strip only reach the handler and are not consumed.
            if (FOptions.contains(hoDrag) && hit >= 0 && FColumns->Items(hit)->Options().contains(coDraggable)) {
                FStates += hsDragPending;
                Message.Result = 0;
                fire([&](int x, int y) { tree->DoHeaderMouseDown(mbLeft, Message.Shift, x, y); });
                return true;
            }
            fire([&](int x, int y) { tree->DoHeaderMouseDown(mbLeft, Message.Shift, x, y); });
        }
        return false;
    }
    case THeaderMessage::MouseMove:
        // The first move after a border or edge press only promotes the pending state to active;
        // the size first changes on the next move.
        if (FStates.contains(hsColumnWidthTrackPending)) {
            tree->StopTimer(kHeaderTimer);
            FStates -= hsColumnWidthTrackPending;
            FStates += hsColumnWidthTracking;
        } else if (FStates.contains(hsHeightTrackPending)) {
            tree->StopTimer(kHeaderTimer);
            FStates -= hsHeightTrackPending;
            FStates += hsHeightTracking;
        } else if (FStates.contains(hsColumnWidthTracking)) {
            const TColumnIndex track = FColumns->FTrackIndex;
            // The handler may refuse this step or move the track point before the width is
            // computed.
            if (IsValidColumn(track) && DoColumnWidthTracking(track, Message.Shift, FTrackPoint, P)) {
                TLazyTreeColumn* column = FColumns->Items(track);
                const bool ltr = !tree->UseRightToLeftReading();
                const int newWidth = ltr ? P.x() - FTrackPoint.x() : FTrackPoint.x() - P.x();
                const TColumnIndex neighbour = ltr ? GetNextVisibleColumn(track) : GetPreviousVisibleColumn(track);
                // The auto-size column is FAutoSizeIndex, or the last index when that is not
                // valid.
                const TColumnIndex autoSize = IsValidColumn(FAutoSizeIndex) ? FAutoSizeIndex : ColumnCount() - 1;
                // Under hoAutoResize, dragging the auto-size column's border within its strict
                // limits changes the neighbour instead. Example: width 200 dragged to 150 and a
                // neighbour of 100 make the neighbour 150.
                if (FOptions.contains(hoAutoResize) && track == autoSize && IsValidColumn(neighbour) &&
                    FColumns->Items(neighbour)->Options().contains(coResizable) && column->MinWidth() < newWidth &&
                    newWidth < column->MaxWidth()) {
                    TLazyTreeColumn* next = FColumns->Items(neighbour);
                    next->SetWidth(next->Width() + column->Width() - newWidth);
                } else {
                    column->SetWidth(newWidth);
                }
            }
        } else if (FStates.contains(hsHeightTracking)) {
            QPoint p = P;
            if (DoHeightTracking(p, Message.Shift))
                SetHeight(FHeight + p.y());
        } else if (FStates.contains(hsDragPending)) {
            const QPoint screen = tree->ClientToScreen(P);
            const int threshold = TBaseLazyTree::kDragThreshold;
            // A drag starts only while hoDrag is set, the tree allows dragging the down column,
            // and the pointer moved more than kDragThreshold on either axis; otherwise the move is
            // not consumed.
            if (!FOptions.contains(hoDrag) || !tree->DoHeaderDragging(FColumns->FDownIndex) ||
                !(std::abs(screen.x() - FDragStart.x()) > threshold || std::abs(screen.y() - FDragStart.y()) > threshold))
                return false;
            tree->StopTimer(kHeaderTimer);
            // Down and hover are cleared and repainted before the picture is painted, so the image
            // does not show the pressed look.
            const TColumnIndex down = FColumns->FDownIndex;
            FColumns->FDownIndex = NoColumn;
            FColumns->FHoverIndex = NoColumn;
            if (IsValidColumn(down))
                Invalidate(down);
            StartColumnDrag(screen);
            FStates -= hsDragPending;
            FStates += hsDragging;
        } else if (FStates.contains(hsDragging)) {
            MoveColumnDrag(tree->ClientToScreen(P));
        } else {
            // With no header state the move belongs to the tree.
            return false;
        }
        Message.Result = 0;
        return true;
    case THeaderMessage::NCLButtonUp:
    case THeaderMessage::LButtonUp: {
        QToolTip::hideText();
        tree->CancelHint();
        // A drop moves the column only on a valid target other than itself and inside the tree
        // window; every other case with a valid dragged column reports a drag out.
        if (!FStates.empty() && FStates.contains(hsDragging)) {
            FDragImage.End();
            const QPoint screen = tree->ClientToScreen(P);
            const TColumnIndex dragged = FColumns->FDragIndex;
            const TColumnIndex target = FColumns->FDropTarget;
            const QRect window(tree->mapToGlobal(QPoint(0, 0)), tree->size());
            if (IsValidColumn(target) && IsValidColumn(dragged) && target != dragged && window.contains(screen)) {
                TLazyTreeColumn* d = FColumns->Items(dragged);
                const TColumnPosition oldPosition = d->Position();
                const TColumnPosition t = FColumns->Items(target)->Position();
                TColumnPosition newPosition;
                // Positions count with the dragged column taken out. Example: dragged at 1, target
                // at 3: before gives 2, after gives 3. Dragged at 4, target at 2: before gives 2,
                // after gives 3.
                if (FColumns->FDropBefore)
                    newPosition = oldPosition < t ? t - 1 : t;
                else
                    newPosition = oldPosition < t ? t : t + 1;
                d->SetPosition(newPosition);
                // The handler gets the position the column had before the move.
                tree->DoHeaderDragged(dragged, oldPosition);
            } else if (IsValidColumn(dragged)) {
                tree->DoHeaderDraggedOut(dragged, screen);
            }
            FColumns->FDropTarget = NoColumn;
            Invalidate();
        }
        // Read before StopTracking: the release is consumed only when some header state was set.
        const bool hadStates = !FStates.empty();
        // A strip release always runs click handling and the handler; a client release clicks only
        // when a column is pressed and calls the handler only when a state was set.
        if (Message.Msg == THeaderMessage::NCLButtonUp) {
            FColumns->HandleClick(P, mbLeft, false, false);
            fire([&](int x, int y) { tree->DoHeaderMouseUp(mbLeft, Message.Shift, x, y); });
        } else {
            if (FColumns->FDownIndex >= 0)
                FColumns->HandleClick(P, mbLeft, false, false);
            if (hadStates)
                tree->DoHeaderMouseUp(mbLeft, Message.Shift, P.x(), P.y());
        }
        // The after-tracking handler runs only for active width tracking; a pending one just
        // clears the track column.
        if (FColumns->FTrackIndex >= 0) {
            if (FStates.contains(hsColumnWidthTracking))
                DoAfterColumnWidthTracking(FColumns->FTrackIndex);
            Invalidate(FColumns->FTrackIndex);
            FColumns->FTrackIndex = NoColumn;
        }
        if (FColumns->FDownIndex >= 0) {
            Invalidate(FColumns->FDownIndex);
            FColumns->FDownIndex = NoColumn;
        }
        if (FStates.contains(hsHeightTracking))
            DoAfterHeightTracking();
        StopTracking();
        Message.Result = 0;
        return hadStates;
    }
    case THeaderMessage::NCLButtonDblClk:
    case THeaderMessage::NCRButtonDblClk:
    case THeaderMessage::NCMButtonDblClk:
    case THeaderMessage::LButtonDblClk: {
        // A double click in the splitter area with hoHeightDblClickResize and a positive default
        // height is consumed whatever the handler answers.
        if (FOptions.contains(hoHeightDblClickResize) && InHeaderSplitterArea(P) && FDefaultHeight > 0) {
            QPoint p = P;
            if (DoHeightDblClickResize(p, Message.Shift) && FDefaultHeight > 0)
                SetHeight(FMinHeight);
            return true;
        }
        const bool leftDouble = Message.Msg == THeaderMessage::NCLButtonDblClk || Message.Msg == THeaderMessage::LButtonDblClk;
        // A left double click on a grabbable border fits only that column: its position is both
        // the range start and the range end.
        if (ColumnBorderHit(P) && leftDouble && FOptions.contains(hoDblClickResize) && FColumns->FTrackIndex >= 0) {
            const TColumnIndex track = FColumns->FTrackIndex;
            if (DoColumnWidthDblClickResize(track, P, Message.Shift)) {
                const int position = int(FColumns->Items(track)->Position());
                AutoFitColumns(true, smaUseColumnOption, position, position);
            }
            Message.Result = 0;
            return true;
        }
        // Other double clicks in the strip are forced clicks; only the left one sets the down
        // column first, and the client's left double click is left out.
        if (InHeader(P) && Message.Msg != THeaderMessage::LButtonDblClk) {
            TMouseButton button = mbLeft;
            if (Message.Msg == THeaderMessage::NCRButtonDblClk)
                button = mbRight;
            else if (Message.Msg == THeaderMessage::NCMButtonDblClk)
                button = mbMiddle;
            if (button == mbLeft)
                FColumns->UpdateDownColumn(QPoint(P.x(), P.y() + FHeight));
            FColumns->HandleClick(P, button, true, true);
        }
        return false;
    }
    case THeaderMessage::NCRButtonDown:
    case THeaderMessage::NCMButtonDown:
        // Right and middle presses only reach the handler.
        if (InHeader(P))
            fire([&](int x, int y) {
                tree->DoHeaderMouseDown(Message.Msg == THeaderMessage::NCRButtonDown ? mbRight : mbMiddle, Message.Shift, x, y);
            });
        return false;
    case THeaderMessage::NCRButtonUp: {
        QToolTip::hideText();
        tree->CancelHint();
        if (!InHeader(P))
            return false;
        // A right release is a forced click, then the down, track and check-box state is reset; it
        // is consumed only when a menu opens.
        FColumns->HandleClick(P, mbRight, false, true);
        fire([&](int x, int y) { tree->DoHeaderMouseUp(mbRight, Message.Shift, x, y); });
        FColumns->FDownIndex = NoColumn;
        FColumns->FTrackIndex = NoColumn;
        FColumns->FCheckBoxHit = false;
        QMenu* menu = FPopupMenu;
        // Without an assigned menu the tree is asked for one for the column under the pointer.
        if (!menu)
            menu = DoGetPopupMenu(ColumnFromPosition(QPoint(P.x(), P.y() + FHeight)), P);
        if (menu) {
            tree->StopTimer(4);
            tree->StopTimer(kHeaderTimer);
            FColumns->FHoverIndex = NoColumn;
            tree->DoStateChange({}, {tsScrolling, tsScrollPending});
            const QPoint screen = tree->ClientToScreen(P);
            // A column menu opens through its own Popup once the tree is set as its component; any
            // other menu opens as a plain QMenu.
            if (auto* columnMenu = dynamic_cast<TLTHeaderPopupMenu*>(menu)) {
                columnMenu->SetPopupComponent(tree);
                columnMenu->Popup(screen.x(), screen.y());
            } else {
                menu->popup(screen);
            }
            return true;
        }
        return false;
    }
    case THeaderMessage::NCMButtonUp:
        if (InHeader(P)) {
            FColumns->HandleClick(P, mbMiddle, false, true);
            fire([&](int x, int y) { tree->DoHeaderMouseUp(mbMiddle, Message.Shift, x, y); });
            FColumns->FDownIndex = NoColumn;
            FColumns->FCheckBoxHit = false;
        }
        return false;
    case THeaderMessage::SetCursor: {
        // While any header state is set the current cursor stays and the message is consumed.
        if (!FStates.empty()) {
            Message.Result = 1;
            return true;
        }
        const bool border = ColumnBorderHit(P);
        const bool bottom = BottomEdgeHit(P);
        FCursor = tree->Cursor();
        // Over the bottom edge with hoHeightResize the cursor is vertical, over a border it is a
        // split cursor; the handler may change either before it is kept in FCursor.
        if (border || bottom) {
            QCursor cursor = tree->Cursor();
            if (bottom && FOptions.contains(hoHeightResize))
                cursor = QCursor(Qt::SizeVerCursor);
            else if (border)
                cursor = QCursor(Qt::SplitHCursor);
            tree->DoGetHeaderCursor(cursor);
            FCursor = cursor;
            Message.Result = 1;
            return true;
        }
        return false;
    }
    case THeaderMessage::Size:
        // Nothing happens while the window is being created. With hoAutoResize the auto-size
        // column is refitted unless an auto-size is already running; otherwise the constraints are
        // applied, except while scaling.
        if (!tree->TreeStates().contains(tsWindowCreating)) {
            if (FOptions.contains(hoAutoResize) && !FStates.contains(hsAutoSizing))
                FColumns->FitAutoSizeColumn();
            else if (!FStates.contains(hsScaling))
                ApplyFixedAreaConstraints();
            Invalidate();
        }
        return false;
    case THeaderMessage::KillFocus:
    case THeaderMessage::KeyDownEscape:
        // Escape or focus loss cancels a drag without moving the column and is consumed.
        if (FStates.contains(hsDragging)) {
            FDragImage.End();
            FStates -= hsDragging;
            FColumns->FDropTarget = NoColumn;
            Invalidate();
            Message.Result = 0;
            return true;
        }
        {
            // Active tracking ends with its after handler and is consumed; pending tracking and a
            // pending drag are dropped silently.
            bool consumed = false;
            if (FStates.contains(hsColumnWidthTracking)) {
                DoAfterColumnWidthTracking(FColumns->FTrackIndex);
                consumed = true;
            } else if (FStates.contains(hsHeightTracking)) {
                DoAfterHeightTracking();
                consumed = true;
            }
            FStates -= kTrackingStates;
            FStates -= hsDragPending;
            Message.Result = 0;
            return consumed;
        }
    case THeaderMessage::ParentFontChanged:
        // The tree's font is taken only while ParentFont is set.
        if (FParentFont) {
            FFont = tree->font();
            FontChanged();
        }
        return false;
    case THeaderMessage::BiDiModeChanged:
        // Every column is told of the change.
        for (int i = 0; i < ColumnCount(); ++i)
            FColumns->Items(i)->ParentBiDiModeChanged();
        return false;
    }
    return false;
}

} // namespace controls
