// Scrolling: the two offsets and their limits, the ranges, the scroll bars, the scroll codes and
// bringing nodes into view.
//
// The offsets are where the tree image's origin lies relative to the client area: 0 or
// negative, with client size - range <= offset <= 0 (0 wins when the image is smaller). Qt's
// bars show the same thing as position = -offset, maximum = range - client and page step =
// client (the platform bar's page is one pixel larger and its maximum the range itself, which
// gives the same largest position).
#include "controls/tree/LazyTree.h"

#include <QCursor>
#include <QScrollBar>
#include <QStyle>
#include <limits>

namespace controls {

using platform::Rect;

// A tree not shown has not laid out its client area: the client size comes from its own size, so
// that scrolling before the first show uses the size it will be shown at.
int TBaseLazyTree::ClientWidth() const { return isVisible() ? viewport()->width() : maximumViewportSize().width(); }

int TBaseLazyTree::ClientHeight() const { return isVisible() ? viewport()->height() : maximumViewportSize().height(); }

Rect TBaseLazyTree::GetTreeRect() const
{
    return Rect{0, 0, int(std::max<int64_t>(ClientWidth(), FRangeX)), int(std::max<int64_t>(ClientHeight(), FRangeY))};
}

void TBaseLazyTree::SetOffsetX(int value) { DoSetOffsetXY(QPoint(value, FOffsetY), DefaultScrollUpdateFlags); }

void TBaseLazyTree::SetOffsetY(int value) { DoSetOffsetXY(QPoint(FOffsetX, value), DefaultScrollUpdateFlags); }

void TBaseLazyTree::SetOffsetXY(QPoint value) { DoSetOffsetXY(value, DefaultScrollUpdateFlags); }

bool TBaseLazyTree::DoSetOffsetXY(QPoint Value, TOffsetUpdateOptions Options, const Rect* ClipRect)
{
    int64_t x = Value.x();
    if (x < int64_t(ClientWidth()) - int64_t(FRangeX))
        x = int64_t(ClientWidth()) - int64_t(FRangeX);
    if (x > 0)
        x = 0;
    int deltaX = int(x) - FOffsetX;
    if (UseRightToLeftReading())
        deltaX = -deltaX;
    int64_t y = Value.y();
    if (y < int64_t(ClientHeight()) - int64_t(FRangeY))
        y = int64_t(ClientHeight()) - int64_t(FRangeY);
    if (y > 0)
        y = 0;
    const int deltaY = int(y) - FOffsetY;
    if (deltaX == 0 && deltaY == 0)
        return false;
    FOffsetX = int(x);
    FOffsetY = int(y);
    // Painting and hit tests read the horizontal position from here: it follows the offset also
    // where no horizontal bar is updated (none shown, a batch open, the window resizing).
    if (deltaX != 0)
        FEffectiveOffsetX = int(std::max<int64_t>(
            0, UseRightToLeftReading() ? int64_t(FRangeX) + FOffsetX - ClientWidth() : -int64_t(FOffsetX)));
    CancelHint();
    if (FUpdateCount == 0) {
        if (Options.contains(ouScrollClientArea) && !FStates.contains(tsToggling) && FHandleAllocated) {
            const int fixed = FHeader->GetVisibleFixedWidth();
            if (FOptions->PaintOptions().contains(toShowBackground)) {
                viewport()->update();
                MoveChildControls(deltaX, deltaY, fixed);
            } else if (deltaX != 0 && fixed > 0) {
                viewport()->scroll(deltaX, 0, QRect(fixed, 0, ClientWidth() - fixed, ClientHeight()));
                if (deltaY != 0)
                    viewport()->scroll(0, deltaY, ClipRect ? ClipRect->toQRect() : viewport()->rect());
                MoveChildControls(deltaX, deltaY, fixed);
            } else if (ClipRect) {
                viewport()->scroll(deltaX, deltaY, ClipRect->toQRect());
                MoveChildControls(deltaX, deltaY, fixed);
            } else {
                viewport()->scroll(deltaX, deltaY); // takes the child controls along
            }
        }
        if (Options.contains(ouUpdateFrame)) {
            const TScrollStyle bars = FScrollBarOptions->ScrollBars();
            const bool horizontalBar = bars == ssHorizontal || bars == ssBoth;
            if (deltaX != 0) {
                if (Options.contains(ouRepaintHeader) && FHeader->Options().contains(hoVisible))
                    FHeader->Invalidate();
                if (!FStates.contains(tsSizing) && horizontalBar)
                    UpdateHorizontalScrollBar(Options.contains(ouRepaintScrollBars));
            }
            if (deltaY != 0 && !FStates.contains(tsThumbTracking) && !FStates.contains(tsSizing)) {
                UpdateVerticalScrollBar(Options.contains(ouRepaintScrollBars));
                if (!FHeader->UseColumns() && !FStates.contains(tsDrawSelPending) && !FStates.contains(tsDrawSelecting) &&
                    horizontalBar)
                    UpdateHorizontalScrollBar(Options.contains(ouRepaintScrollBars));
            }
        }
    }
    if (FHandleAllocated) {
        const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
        if (viewport()->rect().contains(p))
            HandleHotTrack(p.x(), p.y());
    }
    DoScroll(deltaX, deltaY);
    Q_EMIT scrollBarsChanged();
    return true;
}

void TBaseLazyTree::MoveChildControls(int DeltaX, int DeltaY, int FixedWidth)
{
    // The controls on the client area (an open editor) go with the picture: one that starts in
    // the fixed columns stays there horizontally, as those columns do.
    for (QObject* child : viewport()->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow())
            continue;
        const int dx = FixedWidth > 0 && control->x() < FixedWidth ? 0 : DeltaX;
        control->move(control->pos() + QPoint(dx, DeltaY));
    }
}

uint32_t TBaseLazyTree::MeasureHorizontalRange()
{
    return FHeader->UseColumns() ? uint32_t(FHeader->TotalWidth()) : uint32_t(std::max(GetMaxRightExtend(), 0));
}

void TBaseLazyTree::UpdateHorizontalRange()
{
    // The columns' width is known without a window; the width of the rows on screen is measured
    // only in one (printing measures it without).
    if (FHandleAllocated || FHeader->UseColumns())
        FRangeX = MeasureHorizontalRange();
}

void TBaseLazyTree::UpdateVerticalRange()
{
    FRangeY = uint32_t(int64_t(FRoot->TotalHeight) + FBottomSpace - FRoot->NodeHeight);
}

void TBaseLazyTree::UpdateRanges()
{
    UpdateVerticalRange();
    UpdateHorizontalRange();
}

void TBaseLazyTree::DoShowScrollBar(int Bar, bool Show)
{
    const Qt::ScrollBarPolicy policy = Show ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (Bar == SB_HORZ) {
        if (horizontalScrollBarPolicy() != policy)
            setHorizontalScrollBarPolicy(policy);
    } else if (verticalScrollBarPolicy() != policy) {
        setVerticalScrollBarPolicy(policy);
    }
    if (OnShowScrollBar)
        OnShowScrollBar(this, Bar, Show);
}

namespace {
// Writes a bar's range, page and position without the bar reporting it back as a scroll.
void setBar(QScrollBar* bar, int maximum, int page, int position, int single, bool enabled)
{
    const QSignalBlocker block(bar);
    bar->setRange(0, std::max(0, maximum));
    bar->setPageStep(std::max(0, page));
    bar->setSingleStep(single);
    bar->setValue(position);
    bar->setEnabled(enabled);
}
} // namespace

void TBaseLazyTree::UpdateHorizontalScrollBar(bool /*DoRepaint*/)
{
    UpdateHorizontalRange();
    if (FStates.contains(tsUpdating) || !FHandleAllocated)
        return;
    const bool rtl = UseRightToLeftReading();
    FEffectiveOffsetX = rtl ? int(int64_t(FRangeX) + FOffsetX - ClientWidth()) : -FOffsetX;
    int newX;
    const TScrollStyle bars = FScrollBarOptions->ScrollBars();
    if (bars == ssHorizontal || bars == ssBoth) {
        QScrollBar* bar = horizontalScrollBar();
        if (ClientWidth() < int64_t(FRangeX) || FScrollBarOptions->AlwaysVisible()) {
            DoShowScrollBar(SB_HORZ, true);
            setBar(bar, int(int64_t(FRangeX) - ClientWidth()), ClientWidth(), FEffectiveOffsetX,
                   FScrollBarOptions->HorizontalIncrement(), ClientWidth() < int64_t(FRangeX));
        } else {
            DoShowScrollBar(SB_HORZ, false);
            setBar(bar, 0, 0, 0, FScrollBarOptions->HorizontalIncrement(), true);
        }
        FEffectiveOffsetX = bar->value();
        newX = rtl ? int(ClientWidth() + FEffectiveOffsetX - int64_t(FRangeX)) : -FEffectiveOffsetX;
    } else {
        DoShowScrollBar(SB_HORZ, false);
        newX = FOffsetX;
    }
    SetOffsetX(newX);
}

void TBaseLazyTree::UpdateVerticalScrollBar(bool /*DoRepaint*/)
{
    UpdateVerticalRange();
    if (FStates.contains(tsUpdating) || !FHandleAllocated)
        return;
    const TScrollStyle bars = FScrollBarOptions->ScrollBars();
    if (bars != ssVertical && bars != ssBoth) {
        DoShowScrollBar(SB_VERT, false);
        SetOffsetY(FOffsetY);
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    if (ClientHeight() < int64_t(FRangeY) || FScrollBarOptions->AlwaysVisible()) {
        DoShowScrollBar(SB_VERT, true);
        setBar(bar, int(int64_t(FRangeY) - ClientHeight()), ClientHeight(), -FOffsetY,
               FScrollBarOptions->VerticalIncrement(), ClientHeight() < int64_t(FRangeY));
    } else {
        DoShowScrollBar(SB_VERT, false);
        setBar(bar, 0, 0, 0, FScrollBarOptions->VerticalIncrement(), true);
    }
    SetOffsetY(-bar->value());
}

void TBaseLazyTree::UpdateScrollBars(bool DoRepaint)
{
    if (!FHandleAllocated)
        return;
    UpdateVerticalScrollBar(DoRepaint);
    UpdateHorizontalScrollBar(DoRepaint);
    Q_EMIT scrollBarsChanged();
    // The bars follow a change of the rows (a node opened, hidden, deleted above the edited
    // one): so does an open editor, which would stay over another row.
    UpdateEditBounds();
}

void TBaseLazyTree::HandleVScroll(int code)
{
    if (code < 0 || code > SB_ENDSCROLL)
        return;
    switch (code) {
    case SB_LINEUP:
        SetOffsetY(FOffsetY + FScrollBarOptions->VerticalIncrement());
        break;
    case SB_LINEDOWN:
        SetOffsetY(FOffsetY - FScrollBarOptions->VerticalIncrement());
        break;
    case SB_PAGEUP:
        SetOffsetY(FOffsetY + ClientHeight());
        break;
    case SB_PAGEDOWN:
        SetOffsetY(FOffsetY - ClientHeight());
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        DoStateChange({tsThumbTracking});
        SetOffsetY(-verticalScrollBar()->sliderPosition());
        break;
    case SB_TOP:
        SetOffsetY(0);
        break;
    case SB_BOTTOM:
        SetOffsetY(-int(FRoot->TotalHeight));
        break;
    case SB_ENDSCROLL:
        DoStateChange({}, {tsThumbTracking});
        UpdateScrollBars(true);
        break;
    }
}

void TBaseLazyTree::HandleHScroll(int code)
{
    if (code < 0 || code > SB_ENDSCROLL)
        return;
    const int f = UseRightToLeftReading() ? -1 : 1;
    switch (code) {
    case SB_LINEUP:
        SetOffsetX(FOffsetX + f * FScrollBarOptions->HorizontalIncrement());
        break;
    case SB_LINEDOWN:
        SetOffsetX(FOffsetX - f * FScrollBarOptions->HorizontalIncrement());
        break;
    case SB_PAGEUP:
        SetOffsetX(FOffsetX + f * (ClientWidth() - FHeader->GetVisibleFixedWidth()));
        break;
    case SB_PAGEDOWN:
        SetOffsetX(FOffsetX - f * (ClientWidth() - FHeader->GetVisibleFixedWidth()));
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        DoStateChange({tsThumbTracking});
        const int t = horizontalScrollBar()->sliderPosition();
        SetOffsetX(UseRightToLeftReading() ? int(ClientWidth() + t - int64_t(FRangeX)) : -t);
        break;
    }
    // The bar's left and right ends: in right-to-left reading the image's start (offset 0)
    // stands at the bar's right end.
    case SB_TOP:
        SetOffsetX(f > 0 ? 0 : -int(FRangeX));
        break;
    case SB_BOTTOM:
        SetOffsetX(f > 0 ? -int(FRangeX) : 0);
        break;
    case SB_ENDSCROLL:
        DoStateChange({}, {tsThumbTracking});
        UpdateHorizontalScrollBar(false);
        break;
    }
}

int TBaseLazyTree::ComputeRTLOffset(bool ExcludeScrollBar)
{
    const TScrollStyle bars = FScrollBarOptions->ScrollBars();
    const bool vbar = ClientHeight() < int64_t(FRangeY) && (bars == ssVertical || bars == ssBoth);
    const int barWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int result = vbar ? barWidth : 0;
    if (FHeaderRect.width() >= result + int64_t(FRangeX))
        result = int(FHeaderRect.width() - int64_t(FRangeX));
    if (ExcludeScrollBar && vbar)
        result -= barWidth;
    return result;
}

bool TBaseLazyTree::ScrollIntoView(PLazyNode Node, bool Center, bool Horizontally)
{
    bool result = false;
    if (!Node || Node == FRoot)
        return false;
    for (PLazyNode p = Node->Parent; p != FRoot; p = p->Parent)
        if (!p->States.contains(vsExpanded))
            ToggleNode(p);
    const TColumnIndex column =
        FHeader->UseColumns() && FHeader->IsValidColumn(FFocusedColumn) ? FFocusedColumn : NoColumn;
    const Rect r = GetDisplayRect(Node, column, !FOptions->MiscOptions().contains(toGridExtensions), false, false);
    const int ch = ClientHeight();
    if (r.top < 0) {
        SetOffsetY(FOffsetY - r.top + (Center ? ch / 2 : 0));
        result = true;
    } else if (r.bottom > ch || Center) {
        const TScrollStyle bars = FScrollBarOptions->ScrollBars();
        const bool hbar = (bars == ssHorizontal || bars == ssBoth) &&
                          (FScrollBarOptions->AlwaysVisible() || ClientWidth() < int64_t(FRangeX));
        SetOffsetY(FOffsetY - r.bottom + (Center ? ch / 2 : ch));
        if (!FHeader->UseColumns() && !hbar && ClientWidth() < int64_t(FRangeX))
            SetOffsetY(FOffsetY - style()->pixelMetric(QStyle::PM_ScrollBarExtent));
        result = true;
    }
    if (Horizontally)
        result = ScrollIntoView(FFocusedColumn, Center) || result;
    return result;
}

bool TBaseLazyTree::ScrollIntoView(TColumnIndex Column, bool Center)
{
    if (!FHeader->UseColumns() || !FHeader->IsValidColumn(Column))
        return false;
    const TLazyTreeColumn* column = FHeader->Columns().Items(Column);
    // A hidden column shows nothing to bring into view; where it would stand is its neighbours'.
    if (!column->Options().contains(coVisible))
        return true;
    const int64_t left = column->Left();
    const int64_t width = column->Width();
    const int64_t fixed = FHeader->GetVisibleFixedWidth();
    const int64_t client = ClientWidth();
    int64_t offset = FEffectiveOffsetX;
    if (Center) {
        // The column's centre to the centre of the part that scrolls.
        offset = FEffectiveOffsetX + left + width / 2 - fixed / 2 - client / 2;
    } else {
        if (column->Options().contains(coFixed))
            return true;
        if (left + width > client)
            offset = FEffectiveOffsetX + (left + width - client);
        else if (left < fixed)
            offset = FEffectiveOffsetX - (fixed - left);
    }
    if (offset == FEffectiveOffsetX)
        return true;
    const int64_t x = UseRightToLeftReading() ? offset + client - int64_t(FRangeX) : -offset;
    SetOffsetX(int(std::clamp<int64_t>(x, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    return true;
}

} // namespace controls
