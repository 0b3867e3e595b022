/*
 * Keeps the tree's colour table, its scroll-bar options and its fixed-area percentages, and turns
 * each changed value into the least work on the owning tree: a bitmap rebuild, a frame redraw, a
 * scroll-bar update or a plain repaint. Each setter compares first and returns on an unchanged
 * value, so setting the same value again costs nothing. Tree calls are made only when an owner
 * exists, is not loading and has its window handle; before that only the stored value changes. The
 * constraints reach the tree only through OnChange, and they keep each minimum at or below its
 * maximum, where a maximum of 0 means no limit.
 */
#include "controls/tree/LazyTreeColors.h"
#include "controls/tree/LazyTree.h"

namespace controls {

using namespace platform;

// The list is positional: entry n is the default for the colour Index n, so a new index needs its
// default at the same place.
TLTColors::TLTColors(TBaseLazyTree* owner)
    : FOwner(owner)
    , FColors{clBtnShadow, clHighlight, clHighlight, clHighlight, clBtnFace, clBtnShadow, clBtnFace, clBtnFace, clWindowText,
              clHighlight, clBtnFace, clHighlight, clHighlight, clHighlight, clBtnShadow, clHighlightText, clBtnFace}
{
}

void TLTColors::SetColor(Index i, Color value)
{
    if (FColors[size_t(i)] == value)
        return;
    FColors[size_t(i)] = value;
    // Before loading ends or the window exists only the value is kept; nothing is rebuilt or
    // redrawn.
    if (!FOwner || FOwner->IsLoading() || !FOwner->HandleAllocated())
        return;
    // Tree lines and button frames are drawn from bitmaps made beforehand, so those are rebuilt
    // before the repaint. The border lies outside the client area, which Invalidate does not
    // reach, so it needs a frame redraw.
    if (i == TreeLineColorIndex) {
        FOwner->BuildButtonAndLineBitmaps(true, false);
        FOwner->Invalidate();
    } else if (i == BorderColorIndex) {
        FOwner->RedrawFrame();
    } else {
        FOwner->Invalidate();
    }
}

// These come from the owner or system defaults, not from FColors, so SetColor cannot change them.
Color TLTColors::BackGroundColor() const { return FOwner ? FOwner->Color() : clWindow; }

Color TLTColors::HeaderFontColor() const { return FOwner ? FOwner->Header().FontColor() : clWindowText; }

Color TLTColors::NodeFontColor() const { return clWindowText; }

void TLTColors::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TLTColors*>(source)) {
        // Compared before the copy, since afterwards both tables hold the same line colour.
        const bool newLineColor = other->FColors[TreeLineColorIndex] != FColors[TreeLineColorIndex];
        FColors = other->FColors;
        // The button frames are drawn in the tree-line colour from bitmaps made beforehand.
        if (newLineColor && FOwner && !FOwner->IsLoading() && FOwner->HandleAllocated())
            FOwner->BuildButtonAndLineBitmaps(true, false);
        // Inside an update block of the tree the repaint is left out.
        if (FOwner && FOwner->UpdateCount() == 0)
            FOwner->Invalidate();
        return;
    }
    TPersistent::Assign(source);
}

// --- scroll-bar options ------------------------------------------------------------------------

void TScrollBarOptions::SetAlwaysVisible(bool value)
{
    if (value == FAlwaysVisible)
        return;
    FAlwaysVisible = value;
    if (FOwner && !FOwner->IsLoading() && FOwner->HandleAllocated())
        FOwner->UpdateScrollBars(true);
}

void TScrollBarOptions::SetScrollBars(TScrollStyle value)
{
    if (value == FScrollBars)
        return;
    FScrollBars = value;
    if (FOwner && !FOwner->IsLoading() && FOwner->HandleAllocated())
        FOwner->UpdateScrollBars(true);
}

// The clamp keeps the step above zero and within uint16_t: 0 becomes 1 and 20000 becomes 10000.
void TScrollBarOptions::SetHorizontalIncrement(int value) { FIncrementX = uint16_t(std::clamp(value, 1, 10000)); }

void TScrollBarOptions::SetVerticalIncrement(int value) { FIncrementY = uint16_t(std::clamp(value, 1, 10000)); }

void TScrollBarOptions::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TScrollBarOptions*>(source)) {
        // The two setters update the scroll bars; the increments are copied as they stand, without
        // the setters' clamp.
        SetAlwaysVisible(other->FAlwaysVisible);
        FIncrementX = other->FIncrementX;
        SetScrollBars(other->FScrollBars);
        SetScrollBarStyle(other->FScrollBarStyle);
        FIncrementY = other->FIncrementY;
        return;
    }
    TPersistent::Assign(source);
}

// --- fixed-area constraints ---------------------------------------------------------------------

void TLTFixedAreaConstraints::SetConstraint(Index index, int value)
{
    // A maximum of 0 means no limit, so it never pulls the minimum down. With minimum 30, setting
    // maximum 20 lowers the minimum to 20; setting maximum 0 leaves it at 30.
    const uint8_t v = uint8_t(std::clamp(value, 0, 100));
    switch (index) {
    case MaxHeightPercentIndex:
        if (v == FMaxHeightPercent)
            return;
        FMaxHeightPercent = v;
        if (v != 0 && v < FMinHeightPercent)
            FMinHeightPercent = v;
        break;
    case MaxWidthPercentIndex:
        if (v == FMaxWidthPercent)
            return;
        FMaxWidthPercent = v;
        if (v != 0 && v < FMinWidthPercent)
            FMinWidthPercent = v;
        break;
    case MinHeightPercentIndex:
        if (v == FMinHeightPercent)
            return;
        FMinHeightPercent = v;
        // Raising a minimum above a set maximum lifts that maximum: maximum 20, minimum set to 40
        // gives maximum 40.
        if (FMaxHeightPercent != 0 && FMaxHeightPercent < v)
            FMaxHeightPercent = v;
        break;
    case MinWidthPercentIndex:
        if (v == FMinWidthPercent)
            return;
        FMinWidthPercent = v;
        if (FMaxWidthPercent != 0 && FMaxWidthPercent < v)
            FMaxWidthPercent = v;
        break;
    }
    // Reached only when a value changed (or the index is none of the four), so OnChange fires once
    // per change.
    Change();
}

void TLTFixedAreaConstraints::Change()
{
    if (OnChange)
        OnChange(this);
}

void TLTFixedAreaConstraints::Assign(const TPersistent* source)
{
    if (const auto* other = dynamic_cast<const TLTFixedAreaConstraints*>(source)) {
        // Copied without clamping or reconciling minimum and maximum, and announced by a single
        // Change.
        FMaxHeightPercent = other->FMaxHeightPercent;
        FMaxWidthPercent = other->FMaxWidthPercent;
        FMinHeightPercent = other->FMinHeightPercent;
        FMinWidthPercent = other->FMinWidthPercent;
        Change();
        return;
    }
    TPersistent::Assign(source);
}

} // namespace controls
