// The header's properties, the width operations over all columns (auto-fit, proportional
// resizing, spring columns, fixed-area limits) and the strip widget.
#include "controls/tree/LazyTreeHeader.h"

#include <QHelpEvent>
#include "controls/tree/LazyTree.h"
#include "controls/tree/LazyTreeUtils.h"

#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace controls {

using platform::Rect;

// The constructor wires the owner, the column collection (created with this header as its owner)
// and the fixed-area constraints. Nothing here touches the owner's window, so it is safe to run
// before a handle exists.
TLTHeader::TLTHeader(TBaseLazyTree* owner)
    : FOwner(owner)
    , FColumns(std::make_unique<TLazyTreeColumns>(this))
    , FFixedAreaConstraints(std::make_unique<TLTFixedAreaConstraints>())
{
    // Every change to a constraint value comes back through ConstraintsChanged. It either applies
    // the limits now or defers them until the tree has a handle.
    FFixedAreaConstraints->OnChange = [this](TLTFixedAreaConstraints*) { ConstraintsChanged(); };
}

TLTHeader::~TLTHeader()
{
    // Any drag image window still shown is destroyed first. FColumns is then released explicitly
    // in the destructor body, so the columns go away while every other header member is still
    // alive.
    FDragImage.End();
    FColumns.reset();
}

void TLTHeader::ConstraintsChanged()
{
    // Without a window handle there are no client sizes to take percentages of. The hsNeedScaling
    // flag records the pending work, and ApplyFixedAreaConstraints clears it once it has run.
    if (FOwner->HandleAllocated())
        ApplyFixedAreaConstraints();
    else
        FStates += hsNeedScaling;
}

// --- properties ---------------------------------------------------------------------------------

void TLTHeader::SetAutoSizeIndex(TColumnIndex value)
{
    if (value == FAutoSizeIndex)
        return;
    FAutoSizeIndex = value;
    // A new auto-size index only refits the column while hoAutoResize is on; otherwise the value
    // is just stored.
    if (FOptions.contains(hoAutoResize))
        FColumns->FitAutoSizeColumn();
}

void TLTHeader::SetBackground(platform::Color value)
{
    if (value == FBackgroundColor)
        return;
    FBackgroundColor = value;
    Invalidate();
}

void TLTHeader::SetDefaultHeight(int value)
{
    // The current height follows the default only if it still equals the old default. Example:
    // default 20, height 20, new default 25 gives height 25; with height 30 the height stays 30.
    value = std::clamp(value, FMinHeight, FMaxHeight);
    if (FHeight == FDefaultHeight)
        SetHeight(value);
    FDefaultHeight = value;
}

void TLTHeader::SetFont(const QFont& font)
{
    FFont = font;
    FParentFont = false;
    FontChanged();
}

void TLTHeader::SetFontColor(platform::Color value)
{
    if (value == FFontColor)
        return;
    FFontColor = value;
    Invalidate();
}

void TLTHeader::FontChanged()
{
    // Only with toAutoChangeScale does a font change grow the header. Otherwise it only repaints.
    if (FOwner->TreeOptions().AutoOptions().contains(toAutoChangeScale)) {
        int maxSpacing = 0;
        for (int i = 0; i < FColumns->Count(); ++i)
            maxSpacing = std::max(maxSpacing, FColumns->Items(i)->Spacing());
        // The needed height is the glyph height of "Q" plus one and a half times the largest
        // column spacing, with negative spacings counted as 0. Example: glyph 16 and spacing 4
        // give 16 + 4*3/2 = 22.
        const int h = QFontMetrics(FFont).boundingRect(QStringLiteral("Q")).height() + std::max(maxSpacing, 0) * 3 / 2;
        // The header can only grow here, never shrink below its current height.
        SetHeight(std::max(FHeight, h));
    }
    Invalidate();
}

void TLTHeader::SetHeight(int value)
{
    value = std::clamp(value, 0, MaxHeaderHeight);
    // Before the handle exists, the value is stored with only the 0..MaxHeaderHeight clamp. The
    // fixed-area limits are applied later by ApplyFixedAreaConstraints.
    if (!FOwner->HandleAllocated()) {
        FHeight = value;
        FStates += hsNeedScaling;
        return;
    }
    // The percentages are taken of the height that the header and the rows share.
    const int total = FOwner->ClientHeight() + FHeight;
    const int maxPercent = FFixedAreaConstraints->MaxHeightPercent();
    const int minPercent = FFixedAreaConstraints->MinHeightPercent();
    const int percentMax = total * maxPercent / 100;
    const int percentMin = total * minPercent / 100;
    // A set percentage overrides FMinHeight/FMaxHeight. Example: total 400 and max 10% give
    // percentMax 40, so with FMinHeight 50 the low bound becomes 40. A request of 60 then ends at
    // min(60, 40) = 40.
    const int low = maxPercent > 0 ? std::min(percentMax, FMinHeight) : FMinHeight;
    const int high = minPercent > 0 ? std::max(percentMin, FMaxHeight) : FMaxHeight;
    value = std::min(std::max(value, low), high);
    if (minPercent > 0)
        value = std::max(value, percentMin);
    if (maxPercent > 0)
        value = std::min(value, percentMax);
    if (value == FHeight)
        return;
    FHeight = value;
    // While ApplyFixedAreaConstraints runs (hsScaling), the header rect is not recalculated here,
    // because that method recalculates it itself right after.
    if (!FOwner->IsLoading() && !FStates.contains(hsScaling))
        RecalculateHeader();
    FOwner->Invalidate();
}

void TLTHeader::SetImages(platform::TImageList* images)
{
    if (images == FImages.get())
        return;
    // The image list reference calls back on changes to the list and repaints the strip, except
    // while the owner is being destroyed.
    FImages = platform::TImageListRef<platform::TImageList>(images, [this] {
        if (!FOwner->IsDestroying())
            Invalidate();
    });
    if (!FOwner->IsLoading())
        Invalidate();
}

// With no columns the stored index is ignored and NoColumn is reported.
TColumnIndex TLTHeader::MainColumn() const { return ColumnCount() == 0 ? NoColumn : FMainColumn; }

void TLTHeader::SetMainColumn(TColumnIndex value)
{
    // While loading, the index is stored without clamping to the column count.
    if (FOwner->IsLoading()) {
        FMainColumn = value;
        return;
    }
    // The value is clamped to a real column; with zero columns this yields -1.
    value = std::min(std::max(value, 0), ColumnCount() - 1);
    if (value == FMainColumn)
        return;
    FMainColumn = value;
    FOwner->MainColumnChanged();
    // Without toExtendedFocus, the focused column follows the main column.
    if (!FOwner->TreeOptions().SelectionOptions().contains(toExtendedFocus))
        FOwner->FFocusedColumn = value;
    FOwner->Invalidate();
}

void TLTHeader::SetMaxHeight(int value)
{
    // FMaxHeight never drops below FMinHeight. The current height is then pushed through SetHeight
    // again so it meets the new bounds.
    FMaxHeight = std::max(std::min(value, MaxHeaderHeight), FMinHeight);
    SetHeight(FHeight);
}

void TLTHeader::SetMinHeight(int value)
{
    // The minimum is kept within both FMaxHeight and MaxHeaderHeight, then the height is
    // re-clamped.
    FMinHeight = std::min(std::max(value, 0), std::min(FMaxHeight, MaxHeaderHeight));
    SetHeight(FHeight);
}

void TLTHeader::SetOptions(TLTHeaderOptions value)
{
    const TLTHeaderOptions old = FOptions;
    FOptions = value;
    // Only a toggle of hoAutoResize refits the auto-size column. Other option changes skip this
    // block.
    const bool autoResizeChanged = old.contains(hoAutoResize) != value.contains(hoAutoResize);
    if (autoResizeChanged && ColumnCount() > 0) {
        FColumns->FitAutoSizeColumn();
        if (FOwner->HandleAllocated()) {
            FOwner->UpdateHorizontalScrollBar(false);
            if (value.contains(hoAutoResize))
                FOwner->Invalidate();
        }
    }
    // While loading or without a handle, the option change takes effect only through the stored
    // value; there is no recalculation or repaint.
    if (FOwner->IsLoading() || !FOwner->HandleAllocated())
        return;
    // Showing or hiding the header changes the space it takes, so the header rect is rebuilt.
    if (old.contains(hoVisible) != value.contains(hoVisible))
        RecalculateHeader();
    Invalidate();
    FOwner->Invalidate();
}

void TLTHeader::SetParentFont(bool value)
{
    if (value == FParentFont)
        return;
    FParentFont = value;
    // Turning the parent font on copies the tree's current font. Turning it off keeps the font as
    // it is.
    if (value) {
        FFont = FOwner->font();
        FontChanged();
    }
}

void TLTHeader::SetSortColumn(TColumnIndex value)
{
    // During loading the raw value is stored, bypassing the clamping and sorting in
    // DoSetSortColumn.
    if (FOwner->IsLoading()) {
        FSortColumn = value;
        return;
    }
    DoSetSortColumn(value);
}

void TLTHeader::DoSetSortColumn(TColumnIndex value)
{
    // -1 stands for "no sort column"; larger values are clamped to the last column.
    value = std::clamp(value, -1, ColumnCount() - 1);
    if (value == FSortColumn)
        return;
    // Both the old and the new sort column cells are repainted, so the sort mark moves.
    if (FSortColumn >= 0)
        Invalidate(FSortColumn);
    FSortColumn = value;
    if (FSortColumn >= 0)
        Invalidate(FSortColumn);
    // Sorting runs only when auto sort is enabled by either option and the tree's UpdateCount is
    // zero.
    if ((FOwner->TreeOptions().AutoOptions().contains(toAutoSort) || FOptions.contains(hoHeaderClickAutoSort)) &&
        FOwner->UpdateCount() == 0)
        FOwner->SortTree(FSortColumn, FSortDirection, true);
}

void TLTHeader::SetSortDirection(TSortDirection value)
{
    if (value == FSortDirection)
        return;
    FSortDirection = value;
    // The whole strip is repainted, since the direction mark belongs to whichever column sorts.
    Invalidate();
    if ((FOwner->TreeOptions().AutoOptions().contains(toAutoSort) || FOptions.contains(hoHeaderClickAutoSort)) &&
        FOwner->UpdateCount() == 0)
        FOwner->SortTree(FSortColumn, FSortDirection, true);
}

void TLTHeader::SetStyle(TLTHeaderStyle value)
{
    if (value == FStyle)
        return;
    FStyle = value;
    if (!FOwner->IsLoading())
        Invalidate();
}

bool TLTHeader::AllowFocus(TColumnIndex column) const
{
    return IsValidColumn(column) && FColumns->Items(column)->Options().contains(coAllowFocus);
}

void TLTHeader::Assign(const platform::TPersistent* source)
{
    // A source that is not a header falls back to the base class Assign.
    const auto* other = dynamic_cast<const TLTHeader*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    SetAutoSizeIndex(other->FAutoSizeIndex);
    SetBackground(other->FBackgroundColor);
    // Columns are copied before the main and sort columns are set, so those setters clamp against
    // the new column count.
    FColumns->Assign(other->FColumns.get());
    SetFont(other->FFont);
    // The font color is copied directly, without the repaint that SetFontColor would trigger.
    FFontColor = other->FFontColor;
    FFixedAreaConstraints->Assign(other->FFixedAreaConstraints.get());
    SetHeight(other->FHeight);
    SetImages(other->FImages.get());
    // MainColumn() is used rather than the field, so a source with no columns passes NoColumn.
    SetMainColumn(other->MainColumn());
    SetOptions(other->FOptions);
    SetParentFont(other->FParentFont);
    FPopupMenu = other->FPopupMenu;
    SetSortColumn(other->FSortColumn);
    SetSortDirection(other->FSortDirection);
    SetStyle(other->FStyle);
    // The constraints are applied last, once height, columns and options are all in place.
    ApplyFixedAreaConstraints();
}

void TLTHeader::ChangeScale(int M, int D)
{
    // A zero divisor leaves everything unscaled.
    if (D == 0)
        return;
    // Values are scaled by M/D and rounded to nearest. Example: 25 with M=3, D=2 gives 37.5, which
    // rounds to 38.
    auto mulDiv = [M, D](int v) { return int(std::lround(double(v) * M / D)); };
    SetHeight(mulDiv(FHeight));
    // Only a font of the header's own is scaled; a parent font comes from the tree. Whichever of
    // pixel size or point size is set gets scaled.
    if (!FParentFont) {
        QFont f = FFont;
        if (f.pixelSize() > 0)
            f.setPixelSize(mulDiv(f.pixelSize()));
        else if (f.pointSizeF() > 0)
            f.setPointSizeF(f.pointSizeF() * M / D);
        FFont = f;
        FontChanged();
    }
    // Column widths go through SetWidth, so each column's own limits still apply.
    for (int i = 0; i < ColumnCount(); ++i)
        FColumns->Items(i)->SetWidth(mulDiv(FColumns->Items(i)->Width()));
}

// --- the strip ----------------------------------------------------------------------------------

bool TLTHeader::InHeader(QPoint p) const
{
    if (!FOptions.contains(hoVisible))
        return false;
    // The strip in client coordinates: above the rows, as wide as the header.
    const Rect r = FOwner->HeaderRect();
    // The strip sits at negative y in client coordinates. Example: a 20 pixel header covers y from
    // -20 to -1, as the rectangle is half-open.
    const Rect client{0, -r.height(), r.width(), 0};
    return p.x() >= client.left && p.x() < client.right && p.y() >= client.top && p.y() < client.bottom;
}

bool TLTHeader::InHeaderSplitterArea(QPoint p) const
{
    // Only points within two pixels of the boundary at y = 0 qualify; together with the checks
    // below, y runs from -2 to 1.
    if (!FOptions.contains(hoVisible) || p.y() < -2 || p.y() > 2)
        return false;
    const Rect r = FOwner->HeaderRect();
    return p.x() >= 0 && p.x() < r.width() && p.y() >= -r.height() && p.y() < 2;
}

void TLTHeader::Invalidate(TColumnIndex column, bool expandToBorder)
{
    if (!FOptions.contains(hoVisible) || !FOwner->HandleAllocated())
        return;
    QWidget* strip = FOwner->HeaderStrip();
    if (!strip)
        return;
    // An invalid column index (NoColumn included) repaints the whole strip.
    if (!IsValidColumn(column)) {
        strip->update();
        return;
    }
    const TLazyTreeColumn* c = FColumns->Items(column);
    int left = c->FLeft;
    // Fixed columns do not scroll, so only the other columns are shifted by the horizontal scroll
    // offset.
    if (!c->Options().contains(coFixed))
        left -= FOwner->EffectiveOffsetX();
    if (FOwner->UseRightToLeftReading())
        left += FOwner->ComputeRTLOffset(true);
    int right = left + c->Width();
    // expandToBorder stretches the area to the strip edge that the column faces in reading
    // direction, since a width change moves everything on that side. With hoFullRepaintOnResize
    // the whole strip is repainted.
    if (expandToBorder) {
        if (FOptions.contains(hoFullRepaintOnResize)) {
            left = 0;
            right = strip->width();
        } else if (FOwner->UseRightToLeftReading()) {
            left = 0;
        } else {
            right = strip->width();
        }
    }
    strip->update(QRect(left, 0, right - left, strip->height()));
}

void TLTHeader::RecalculateHeader()
{
    if (FOwner->HandleAllocated())
        FOwner->UpdateHeaderRect();
}

bool TLTHeader::HandleResize()
{
    // A Size message goes through the header first, then spring columns take up the width
    // difference. The result is always false.
    TLTHeaderMessage size;
    size.Msg = THeaderMessage::Size;
    HandleMessage(size);
    SpringColumns();
    return false;
}

void TLTHeader::ApplyFixedAreaConstraints()
{
    // The method is skipped while loading, destroying or without a handle. ConstraintsChanged and
    // SetHeight defer the work through hsNeedScaling in the no-handle case.
    if (FOwner->IsLoading() || FOwner->IsDestroying() || FStates.contains(hsLoading) || !FOwner->HandleAllocated())
        return;
    // hsScaling keeps SetHeight from recalculating, and lets ResizeColumns relax minimum widths
    // when shrinking.
    FStates += hsScaling;
    // Re-setting the current height enforces the height percentages.
    SetHeight(FHeight);
    RecalculateHeader();
    const TLTFixedAreaConstraints& c = *FFixedAreaConstraints;
    // The width limits of the fixed columns (the height ones took effect through SetHeight).
    if (c.MinWidthPercent() > 0 || c.MaxWidthPercent() > 0) {
        int fixedWidth = 0;
        for (TLazyTreeColumn* column : FColumns->GetVisibleColumns())
            if (column->Options().contains(coFixed)) {
                // Fixed columns below their minimum are raised directly, without SetWidth, before
                // the total is measured.
                if (column->FWidth < column->FMinWidth)
                    column->FWidth = column->FMinWidth;
                fixedWidth += column->FWidth;
            }
        const int cw = FOwner->ClientWidth();
        const int minFixed = cw * c.MinWidthPercent() / 100;
        const int maxFixed = cw * c.MaxWidthPercent() / 100;
        // Example: client width 500 and MaxWidthPercent 40 give maxFixed 200. Fixed columns
        // totalling 260 are then shrunk by 60, spread over the columns carrying both coVisible and
        // coFixed.
        if (c.MaxWidthPercent() > 0 && fixedWidth > maxFixed)
            ResizeColumns(maxFixed - fixedWidth, 0, ColumnCount() - 1, {coVisible, coFixed});
        else if (c.MinWidthPercent() > 0 && fixedWidth < minFixed)
            ResizeColumns(minFixed - fixedWidth, 0, ColumnCount() - 1, {coVisible, coFixed});
        FColumns->RecalculateLefts(true);
    }
    // Clearing hsNeedScaling here marks any deferred constraint work as done.
    FStates -= THeaderStates{hsScaling, hsNeedScaling};
}

void TLTHeader::SpringColumns()
{
    const int width = FOwner->HeaderRect().width();
    // The first call (FLastWidth 0) only records the width. Later calls spread the width change
    // evenly over visible auto-spring columns.
    if (FOptions.contains(hoAutoSpring) && FLastWidth != 0) {
        const float difference = float(width - FLastWidth);
        const int sign = difference >= 0 ? 1 : -1;
        if (difference != 0) {
            float remaining = std::fabs(difference);
            int springCount = 0;
            for (int i = 0; i < ColumnCount(); ++i) {
                const TLTColumnOptions o = FColumns->Items(i)->Options();
                if (o.contains(coVisible) && o.contains(coAutoSpring))
                    ++springCount;
            }
            if (springCount > 0) {
                const float share = remaining / float(springCount);
                for (int i = 0; i < ColumnCount() && remaining >= 0; ++i) {
                    TLazyTreeColumn* column = FColumns->Items(i);
                    if (!column->Options().contains(coVisible) || !column->Options().contains(coAutoSpring))
                        continue;
                    // Fractions are carried per column in FSpringRest. Example: +5 over 2 columns
                    // gives a share of 2.5, so each column grows 2 and keeps 0.5. The next +5
                    // makes 3.0, so each grows 3.
                    const float space = column->FSpringRest + share;
                    if (space >= 1)
                        column->SetWidth(column->Width() + sign * int(std::trunc(space)));
                    column->FSpringRest = space - std::trunc(space);
                    remaining -= share;
                }
            }
        }
    }
    // The width is recorded even when springing is off, so turning it on later starts from the
    // current width.
    FLastWidth = width;
}

// --- widths -------------------------------------------------------------------------------------

int TLTHeader::ResizeColumns(int ChangeBy, TColumnIndex RangeStartCol, TColumnIndex RangeEndCol, TLTColumnOptions Options)
{
    // ChangeBy is spread over the columns in range whose options include every flag in Options,
    // each stopping at its max (growing) or min (shrinking) width. The return value is the signed
    // sum actually applied.
    if (ChangeBy == 0 || ColumnCount() == 0)
        return 0;
    RangeStartCol = std::max(RangeStartCol, 0);
    RangeEndCol = std::min(RangeEndCol, ColumnCount() - 1);
    if (RangeEndCol < RangeStartCol)
        return 0;
    const bool growing = ChangeBy > 0;
    const int sign = growing ? 1 : -1;
    // Odd pixels start at the range's first column when growing and at its last when shrinking.
    const TColumnIndex startIndex = growing ? RangeStartCol : RangeEndCol;
    int remaining = std::abs(ChangeBy);
    const int n = RangeEndCol - RangeStartCol + 1;
    // All work happens on copies of the widths, and each column's SetWidth is called once at the
    // end.
    std::vector<int> widths(static_cast<size_t>(n));
    std::vector<int> limits(static_cast<size_t>(n));
    std::vector<bool> takes(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const TLazyTreeColumn* column = FColumns->Items(RangeStartCol + i);
        widths[size_t(i)] = column->FWidth;
        limits[size_t(i)] = growing ? column->FMaxWidth : column->FMinWidth;
        // A column takes part only if Options is a subset of its own options.
        takes[size_t(i)] = Options <= column->Options();
    }
    auto canChange = [&](int i) {
        return takes[size_t(i)] && (growing ? widths[size_t(i)] < limits[size_t(i)] : widths[size_t(i)] > limits[size_t(i)]);
    };
    auto moveBy = [&](int i, int by) {
        // Moves column i by `by` towards its limit, clamped; returns the amount moved.
        const int before = widths[size_t(i)];
        widths[size_t(i)] = growing ? std::min(before + by, limits[size_t(i)]) : std::max(before - by, limits[size_t(i)]);
        return std::abs(widths[size_t(i)] - before);
    };
    for (;;) {
        int changeable = 0;
        int count = 0;
        for (int i = 0; i < n; ++i)
            if (canChange(i)) {
                // changeable is the total room left before limits are reached, and count is the
                // number of columns that can still move.
                changeable += std::abs(limits[size_t(i)] - widths[size_t(i)]);
                ++count;
            }
        // When shrinking under hsScaling and the room is short of the full request, the widest
        // taking column's minimum drops by a tenth (for example 50 to 45). The room is then
        // recounted, until a limit reaches 10 or below.
        if (changeable < std::abs(ChangeBy) && FStates.contains(hsScaling) && !growing) {
            // Under the fixed-area constraints the widest column's limit gives way a tenth.
            int widest = -1;
            for (int i = 0; i < n; ++i)
                if (takes[size_t(i)] && (widest < 0 || widths[size_t(i)] > widths[size_t(widest)]))
                    widest = i;
            if (widest >= 0 && limits[size_t(widest)] > 10) {
                limits[size_t(widest)] -= limits[size_t(widest)] / 10;
                continue;
            }
        }
        if (count == 0)
            break;
        // The request is capped by the available room, so the loop cannot chase pixels no column
        // can give.
        remaining = std::min(remaining, changeable);
        // Example: 7 pixels over 3 columns gives 2 each and 1 odd pixel. moveBy clamps at the
        // limit, so a column may take less, and the shortfall stays in remaining for the next
        // pass.
        int rest = remaining % count;
        const int each = remaining / count;
        if (each > 0)
            for (int i = 0; i < n; ++i)
                if (canChange(i))
                    remaining -= moveBy(i, each);
        // Odd pixels go to the columns that did not get one last time.
        int index = startIndex;
        int guard = 0;
        while (rest > 0 && guard++ < 4 * n + 4) {
            const int i = index - RangeStartCol;
            TLazyTreeColumn* column = FColumns->Items(index);
            // FBonusPixel marks columns that already got an odd pixel in this direction. When the
            // walk passes the range end, all taking columns' flags flip so the next round can
            // serve them again. The guard stops the walk after 4n+4 steps.
            if (canChange(i) && column->FBonusPixel != growing) {
                const int moved = moveBy(i, 1);
                column->FBonusPixel = growing;
                rest -= moved;
                remaining -= moved;
            }
            index += sign;
            if (index < RangeStartCol || index > RangeEndCol) {
                for (int j = 0; j < n; ++j)
                    if (takes[size_t(j)])
                        FColumns->Items(RangeStartCol + j)->FBonusPixel = !FColumns->Items(RangeStartCol + j)->FBonusPixel;
                index = startIndex;
            }
        }
        // Passes repeat until everything is distributed or no column can move any more.
        if (remaining <= 0)
            break;
        bool any = false;
        for (int i = 0; i < n; ++i)
            any = any || canChange(i);
        if (!any)
            break;
    }
    int result = 0;
    // hsResizing is set around the SetWidth calls.
    FStates += hsResizing;
    for (int i = 0; i < n; ++i) {
        if (!takes[size_t(i)])
            continue;
        TLazyTreeColumn* column = FColumns->Items(RangeStartCol + i);
        // The difference is taken before SetWidth, against the column's current width.
        result += widths[size_t(i)] - column->FWidth;
        column->SetWidth(widths[size_t(i)]);
    }
    FStates -= hsResizing;
    return result;
}

void TLTHeader::AutoFitColumns(bool Animated, TSmartAutoFitType SmartAutoFitType, int RangeStartCol, int RangeEndCol)
{
    // The range is in display positions, mapped to columns through ColumnFromPosition. A negative
    // end means up to the last position.
    const int start = std::max(RangeStartCol, 0);
    const int end = RangeEndCol < 0 ? ColumnCount() - 1 : std::min(RangeEndCol, ColumnCount() - 1);
    if (end < start)
        return;
    FOwner->StartOperation(okAutoFitColumns);
    // The try/catch pairs StartOperation with EndOperation even if a handler throws; the exception
    // is then rethrown.
    try {
        FOwner->DoBeforeAutoFitColumns(SmartAutoFitType);
        for (int position = start; position <= end; ++position) {
            const TColumnIndex index = FColumns->ColumnFromPosition(TColumnPosition(position));
            if (!IsValidColumn(index))
                continue;
            TLazyTreeColumn* column = FColumns->Items(index);
            if (!column->Options().contains(coResizable) || !column->Options().contains(coVisible))
                continue;
            TSmartAutoFitType type = SmartAutoFitType;
            // A handler may veto a column or change its fit type. Once the operation is canceled,
            // each remaining column is skipped.
            if (!DoBeforeAutoFitColumn(index, type) || FOwner->OperationCanceled())
                continue;
            // Smart fitting applies to every column with smaAllColumns, and only to coSmartResize
            // columns with smaUseColumnOption.
            const bool smart = type == smaAllColumns || (type == smaUseColumnOption && column->Options().contains(coSmartResize));
            const int width = FOwner->GetMaxColumnWidth(index, smart);
            if (Animated)
                FColumns->AnimatedResize(index, width);
            else
                column->SetWidth(width);
            DoAfterAutoFitColumn(index);
        }
        FOwner->DoAfterAutoFitColumns();
    } catch (...) {
        FOwner->EndOperation(okAutoFitColumns);
        throw;
    }
    FOwner->EndOperation(okAutoFitColumns);
}

void TLTHeader::RestoreColumns()
{
    // Restores the last width of each resizable, visible column, walking display positions from
    // last to first.
    for (int position = ColumnCount() - 1; position >= 0; --position) {
        const TColumnIndex index = FColumns->ColumnFromPosition(TColumnPosition(position));
        if (!IsValidColumn(index))
            continue;
        TLazyTreeColumn* column = FColumns->Items(index);
        if (column->Options().contains(coResizable) && column->Options().contains(coVisible))
            column->RestoreLastWidth();
    }
}

// --- dispatchers --------------------------------------------------------------------------------

void TLTHeader::DoAfterAutoFitColumn(TColumnIndex Column) { FOwner->DoAfterAutoFitColumn(Column); }
void TLTHeader::DoAfterColumnWidthTracking(TColumnIndex Column) { FOwner->DoAfterColumnWidthTracking(Column); }
void TLTHeader::DoAfterHeightTracking() { FOwner->DoAfterHeaderHeightTracking(); }

bool TLTHeader::DoBeforeAutoFitColumn(TColumnIndex Column, TSmartAutoFitType& SmartAutoFitType)
{
    // Without a handler the fit is allowed. The handler may clear allowed and change the fit type
    // through its reference.
    bool allowed = true;
    if (FOwner->OnBeforeAutoFitColumn)
        FOwner->OnBeforeAutoFitColumn(FOwner, Column, SmartAutoFitType, allowed);
    return allowed;
}

void TLTHeader::DoBeforeColumnWidthTracking(TColumnIndex Column, TShiftState Shift)
{
    FOwner->DoBeforeColumnWidthTracking(Column, Shift);
}

void TLTHeader::DoBeforeHeightTracking(TShiftState Shift) { FOwner->DoBeforeHeaderHeightTracking(Shift); }

void TLTHeader::DoCanSplitterResize(QPoint P, bool& Allowed)
{
    // Without a handler, Allowed keeps whatever the caller passed in.
    if (FOwner->OnCanSplitterResizeHeader)
        FOwner->OnCanSplitterResizeHeader(FOwner, P, Allowed);
}

bool TLTHeader::DoColumnWidthDblClickResize(TColumnIndex Column, QPoint P, TShiftState Shift)
{
    return FOwner->DoColumnWidthDblClickResize(Column, Shift, P);
}

bool TLTHeader::DoColumnWidthTracking(TColumnIndex Column, TShiftState Shift, QPoint& TrackPoint, QPoint P)
{
    return FOwner->DoColumnWidthTracking(Column, Shift, TrackPoint, P);
}

QMenu* TLTHeader::DoGetPopupMenu(TColumnIndex Column, QPoint P)
{
    // Without a handler no menu is returned (nullptr).
    QMenu* menu = nullptr;
    bool askParent = true;
    if (FOwner->OnGetPopupMenu)
        FOwner->OnGetPopupMenu(FOwner, nullptr, Column, P, askParent, menu);
    return menu;
}

bool TLTHeader::DoHeightTracking(QPoint& P, TShiftState Shift) { return FOwner->DoHeaderHeightTracking(P, Shift); }

bool TLTHeader::DoHeightDblClickResize(QPoint& P, TShiftState Shift)
{
    return FOwner->DoHeaderHeightDblClickResize(P, Shift);
}

// --- the strip widget ---------------------------------------------------------------------------

THeaderStrip::THeaderStrip(TBaseLazyTree* tree)
    : QWidget(tree)
    , FTree(tree)
{
    // Mouse tracking delivers moves without a pressed button, so the cursor can change over
    // splitters. WA_OpaquePaintEvent tells Qt that paintEvent covers the whole widget.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

bool THeaderStrip::event(QEvent* event)
{
    // Column hints: the strip's points are the tree's client points above the rows.
    if (event->type() == QEvent::ToolTip) {
        // Example: with a 20 pixel strip, a hint at strip y 5 is asked for at client y -15.
        FTree->ShowHintAt(static_cast<QHelpEvent*>(event)->pos() - QPoint(0, height()), false);
        return true;
    }
    return QWidget::event(event);
}

void THeaderStrip::paintEvent(QPaintEvent* event)
{
    (void)event;
    platform::Canvas canvas(this);
    // The scrolling columns start where the rows do: the offset is how far the image has moved
    // against the window (negative once scrolled on).
    FTree->Header().Columns().PaintHeader(canvas, Rect{0, 0, width(), height()}, -FTree->EffectiveOffsetX());
}

bool THeaderStrip::Send(THeaderMessage msg, QMouseEvent* event)
{
    TLTHeaderMessage m;
    m.Msg = msg;
    // Strip coordinates to the tree's client coordinates: the strip lies above y = 0.
    m.Pos = QPoint(int(event->position().x()), int(event->position().y()) - height());
    m.Shift = ShiftStateOf(event->modifiers());
    const bool consumed = FTree->Header().HandleMessage(m);
    // After every mouse message a SetCursor message with the same point lets the header choose a
    // cursor, which the strip then adopts.
    TLTHeaderMessage cursor;
    cursor.Msg = THeaderMessage::SetCursor;
    cursor.Pos = m.Pos;
    FTree->Header().HandleMessage(cursor);
    setCursor(FTree->Header().Cursor());
    return consumed;
}

void THeaderStrip::mousePressEvent(QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::LeftButton:
        Send(THeaderMessage::NCLButtonDown, event);
        break;
    case Qt::RightButton:
        Send(THeaderMessage::NCRButtonDown, event);
        break;
    case Qt::MiddleButton:
        Send(THeaderMessage::NCMButtonDown, event);
        break;
    default:
        break;
    }
}

void THeaderStrip::mouseReleaseEvent(QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::LeftButton:
        Send(THeaderMessage::NCLButtonUp, event);
        break;
    case Qt::RightButton:
        Send(THeaderMessage::NCRButtonUp, event);
        break;
    case Qt::MiddleButton:
        Send(THeaderMessage::NCMButtonUp, event);
        break;
    default:
        break;
    }
}

void THeaderStrip::mouseDoubleClickEvent(QMouseEvent* event)
{
    switch (event->button()) {
    case Qt::LeftButton:
        Send(THeaderMessage::NCLButtonDblClk, event);
        break;
    case Qt::RightButton:
        Send(THeaderMessage::NCRButtonDblClk, event);
        break;
    case Qt::MiddleButton:
        Send(THeaderMessage::NCMButtonDblClk, event);
        break;
    default:
        break;
    }
}

void THeaderStrip::mouseMoveEvent(QMouseEvent* event)
{
    // While the header tracks or drags it holds the mouse; otherwise a move over the strip.
    Send(FTree->Header().States().empty() ? THeaderMessage::NCMouseMove : THeaderMessage::MouseMove, event);
}

// --- drag image ---------------------------------------------------------------------------------

TLTColumnDragImage::~TLTColumnDragImage() = default;

void TLTColumnDragImage::Prepare(const QImage& Picture, QPoint ImagePosition, QPoint HotSpot, bool Restricted)
{
    // The picture is shown darkened, so that it stands apart from the header below it.
    FPicture = Picture.convertToFormat(QImage::Format_ARGB32);
    ShiftBrightness(FPicture, PreBlendBias);
    FImagePosition = ImagePosition;
    FHotSpot = HotSpot;
    // FStart keeps the initial image position that MoveTo offsets from.
    FStart = ImagePosition;
    FRestricted = Restricted;
}

namespace {
class DragImageWindow : public QWidget {
public:
    // The window is a frameless tool-tip window transparent for input, so it neither takes the
    // mouse nor steals activation from the tree.
    explicit DragImageWindow(const QImage& picture)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput)
        , m_picture(picture)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_ShowWithoutActivating);
        // The picture is drawn with 140 of 255 opacity.
        setWindowOpacity(140.0 / 255.0);
        resize(picture.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, m_picture);
    }

private:
    QImage m_picture;
};
} // namespace

void TLTColumnDragImage::Show()
{
    FVisible = true;
    // Each Show builds a fresh window from the current picture at the last stored position.
    FWindow = std::make_unique<DragImageWindow>(FPicture);
    FWindow->move(FImagePosition);
    FWindow->show();
}

void TLTColumnDragImage::MoveTo(QPoint P)
{
    // The image keeps its offset from the hot spot; restricted it moves horizontally only.
    QPoint position = P - FHotSpot + FStart;
    if (FRestricted)
        position.setY(FStart.y());
    FImagePosition = position;
    // Without a shown window only the position is recorded, and Show will use it later.
    if (FWindow)
        FWindow->move(position);
}

void TLTColumnDragImage::End()
{
    FVisible = false;
    // Destroying the window removes the image from the screen; Show can be called again after
    // Prepare.
    FWindow.reset();
}

} // namespace controls
