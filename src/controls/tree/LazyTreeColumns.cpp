// Columns and their collection: properties, positions, left edges, geometry queries, widths
// and their limits, the auto-size column and the animated resize.
#include "controls/tree/LazyTreeColumns.h"
#include "controls/tree/LazyTree.h"
#include "controls/tree/LazyTreeHeader.h"
#include "controls/tree/LazyTreeHeaderPopup.h"
#include "platform/core/Errors.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QThread>
#include <cmath>

namespace controls {

using platform::Rect;

// --- column -------------------------------------------------------------------------------------

TLazyTreeColumn::TLazyTreeColumn(TLazyTreeColumns* Collection)
    : FOwner(Collection)
{
    // FLastWidth starts equal to FWidth, so RestoreLastWidth does nothing until the width has
    // changed once.
    FWidth = Collection->DefaultWidth();
    FLastWidth = FWidth;
    // Without a tree the column keeps its own default bidi mode and colour.
    if (TBaseLazyTree* tree = Collection->Tree()) {
        FBiDiMode = tree->BiDiMode();
        FColor = tree->Color();
    }
}

TLazyTreeColumn::~TLazyTreeColumn() = default;

TBaseLazyTree* TLazyTreeColumn::Tree() const { return FOwner->Tree(); }
TLTHeader* TLazyTreeColumn::Header() const { return FOwner->Header(); }

void TLazyTreeColumn::Changed()
{
    // Inside the collection's BeginUpdate block nothing is recalculated; the outermost EndUpdate
    // runs one Update for everything.
    if (!FOwner->Updating())
        FOwner->Update(this);
}

void TLazyTreeColumn::FollowTextWithEditor()
{
    // The text of this column moved in its cell: an open editor on it goes along and grows its way.
    TBaseLazyTree* tree = Tree();
    if (tree->IsEditing() && tree->EditColumn() == FIndex)
        tree->UpdateEditBounds();
}

void TLazyTreeColumn::SetAlignment(platform::Alignment Value)
{
    if (Value == FAlignment)
        return;
    FAlignment = Value;
    Changed();
    // The cell text moves in every row, so the whole tree repaints, not only the header section.
    Tree()->Invalidate();    FollowTextWithEditor();
}

void TLazyTreeColumn::SetBiDiMode(TBiDiMode Value)
{
    if (Value == FBiDiMode)
        return;
    FBiDiMode = Value;
    // An explicit value detaches the column from the tree's bidi mode, so ParentBiDiModeChanged no
    // longer overwrites it; SetColor does the same with coParentColor.
    FOptions -= coParentBidiMode;
    Changed();
    Tree()->Invalidate();    FollowTextWithEditor();
}

platform::Alignment TLazyTreeColumn::CaptionAlignment() const
{
    return FOptions.contains(coUseCaptionAlignment) ? FCaptionAlignment : FAlignment;
}

void TLazyTreeColumn::SetCaptionAlignment(platform::Alignment Value)
{
    // Returns only when the caption alignment is already in use with this value; setting it to the
    // same value as Alignment still switches coUseCaptionAlignment on.
    if (FOptions.contains(coUseCaptionAlignment) && FCaptionAlignment == Value)
        return;
    FCaptionAlignment = Value;
    FOptions += coUseCaptionAlignment;
    // Only the caption moves, so only this header section repaints.
    Header()->Invalidate(FIndex);
}

void TLazyTreeColumn::SetCheckType(TCheckType Value)
{
    if (Value == FCheckType)
        return;
    FCheckType = Value;
    Changed();
}

void TLazyTreeColumn::SetCheckState(TCheckState Value)
{
    if (Value == FCheckState)
        return;
    FCheckState = Value;
    Changed();
}

void TLazyTreeColumn::SetCheckBox(bool Value)
{
    if (Value == FCheckBox)
        return;
    FCheckBox = Value;
    Changed();
}

void TLazyTreeColumn::SetColor(platform::Color Value)
{
    if (Value == FColor)
        return;
    FColor = Value;
    FOptions -= coParentColor;
    Changed();
    Tree()->Invalidate();
}

void TLazyTreeColumn::SetImageIndex(int Value)
{
    if (Value == FImageIndex)
        return;
    FImageIndex = Value;
    Changed();
}

void TLazyTreeColumn::SetLayout(TLTHeaderColumnLayout Value)
{
    if (Value == FLayout)
        return;
    FLayout = Value;
    Changed();
}

void TLazyTreeColumn::SetMargin(int Value)
{
    // A negative margin falls back to 4, not to 0; -1 becomes 4.
    if (Value < 0)
        Value = 4;
    Value = std::min(Value, MaxColumnSpacing);
    if (Value == FMargin)
        return;
    FMargin = Value;
    Changed();
}

void TLazyTreeColumn::SetMaxWidth(int Value)
{
    // The maximum never drops below the minimum: with minimum 50, a maximum of 30 becomes 50.
    // SetWidth then brings the current width inside the new limits.
    FMaxWidth = std::max(std::min(Value, MaxColumnWidth), FMinWidth);
    SetWidth(FWidth);
}

void TLazyTreeColumn::SetMinWidth(int Value)
{
    // The minimum stays between 0 and the smaller of the maximum and MaxColumnWidth.
    FMinWidth = std::min(std::max(Value, 0), std::min(FMaxWidth, MaxColumnWidth));
    SetWidth(FWidth);
}

void TLazyTreeColumn::SetSpacing(int Value)
{
    // Spacing may be negative; the bound is the same both ways.
    Value = std::clamp(Value, -MaxColumnSpacing, MaxColumnSpacing);
    if (Value == FSpacing)
        return;
    FSpacing = Value;
    Changed();
}

void TLazyTreeColumn::SetStyle(TLazyTreeColumnStyle Value)
{
    if (Value == FStyle)
        return;
    FStyle = Value;
    Changed();
}

void TLazyTreeColumn::SetText(const QString& Value)
{
    if (Value == FText)
        return;
    FText = Value;
    FCaptionText.clear();
    Changed();
}

void TLazyTreeColumn::SetOptions(TLTColumnOptions Value)
{
    if (Value == FOptions)
        return;
    // Only options that change act: turning coParentColor on copies the tree colour, while turning
    // it off keeps the colour the column has.
    const TLTColumnOptions toBeSet = Value - FOptions;
    const TLTColumnOptions toBeCleared = FOptions - Value;
    FOptions = Value;
    TBaseLazyTree* tree = Tree();
    if (toBeSet.contains(coParentBidiMode))
        FBiDiMode = tree->BiDiMode();
    if (toBeSet.contains(coParentColor))
        FColor = tree->Color();
    if (toBeSet.contains(coAutoSpring))
        FSpringRest = 0;
    // A visible column joining or leaving the fixed area changes that area's width, so its
    // constraints are applied again.
    if ((toBeSet.contains(coFixed) || toBeCleared.contains(coFixed)) && FOptions.contains(coVisible))
        Header()->ApplyFixedAreaConstraints();
    Changed();
    // While the tree loads only the values are stored; repaint, scroll bar and editor are left
    // alone.
    if (tree->IsLoading())
        return;
    const bool visibility = toBeSet.contains(coVisible) || toBeCleared.contains(coVisible);
    if ((visibility || toBeSet.contains(coParentColor)) && tree->UpdateCount() == 0 && tree->HandleAllocated()) {
        tree->Invalidate();
        if (visibility) {
            tree->UpdateHorizontalScrollBar(false);
            // The columns after this one moved in the strip too.
            Header()->Invalidate();
        }
    }
    // An open editor goes with its cell; the cell gone from view ends the edit, as a move does.
    if (visibility && tree->IsEditing()) {
        // An editor in the column now hidden is cancelled; any other editor only follows its cell,
        // which shifted with the columns.
        if (tree->EditColumn() == FIndex && !FOptions.contains(coVisible))
            tree->CancelEditNode();
        else
            tree->UpdateEditBounds();
    }
}

void TLazyTreeColumn::SetPosition(TColumnPosition Value)
{
    TBaseLazyTree* tree = Tree();
    // The raw stored position is kept and FNeedPositionsFix stops RecalculateLefts until
    // FixLoadedPositions builds a valid order.
    if (tree->IsLoading()) {
        FPosition = Value;
        FOwner->FNeedPositionsFix = true;
        return;
    }
    const int count = FOwner->Count();
    // A position past the end becomes the last one: with 5 columns, 9 becomes 4.
    if (Value > TColumnPosition(count - 1))
        Value = TColumnPosition(count - 1);
    if (Value == FPosition)
        return;
    // The map must hold every index before the search; the edit ends because cells move.
    FOwner->SyncPositionArray();
    tree->CancelEditNode();
    auto& positions = FOwner->FPositionToIndex;
    auto it = std::find(positions.begin(), positions.end(), FIndex);
    if (it == positions.end())
        return;
    // The other columns shift: order [0,1,2,3] with index 0 moved to position 2 becomes [1,2,0,3].
    // Their FPosition values are rewritten by RecalculateLefts through Changed.
    positions.erase(it);
    positions.insert(positions.begin() + Value, FIndex);
    FPosition = Value;
    Changed();
    if (!FOwner->Updating() && tree->HandleAllocated()) {
        // The columns between the old and the new position moved as well.
        Header()->Invalidate();
        tree->Invalidate();
    }
    // A column takes the fixed state of the neighbour it joins.
    TColumnIndex neighbour = NoColumn;
    // A fixed column looks at the column just before its new place, any other at the one just
    // after; at position 0 both look after. A fixed column moved to position 3 thus turns
    // non-fixed when position 2 is not fixed.
    if (FOptions.contains(coFixed) && Value > 0)
        neighbour = FOwner->ColumnFromPosition(Value - 1);
    else
        neighbour = FOwner->ColumnFromPosition(Value + 1);
    if (FOwner->IsValidColumn(neighbour)) {
        const bool fixed = FOwner->Items(neighbour)->Options().contains(coFixed);
        SetOptions(fixed ? FOptions + coFixed : FOptions - coFixed);
    }
}

void TLazyTreeColumn::SetWidth(int Value)
{
    TLTHeader* header = Header();
    TBaseLazyTree* tree = Tree();
    // During header scaling only the 0 to MaxColumnWidth range applies; the column's limits and
    // the fixed-area constraints are skipped.
    Value = std::clamp(Value, 0, MaxColumnWidth);
    if (!header->FStates.contains(hsScaling)) {
        if (FOptions.contains(coVisible) && FOptions.contains(coFixed)) {
            // The fixed columns together stay within the fixed-area constraints.
            const TLTFixedAreaConstraints& c = header->FixedAreaConstraints();
            int sumMax = 0;
            int sumMin = 0;
            for (TLazyTreeColumn* column : FOwner->GetVisibleColumns())
                if (column->FOptions.contains(coFixed)) {
                    sumMax += column->FMaxWidth;
                    sumMin += column->FMinWidth;
                }
            const int cw = tree->ClientWidth();
            const int vfw = FOwner->GetVisibleFixedWidth();
            // The percentages narrow the sums: MaxWidthPercent lowers the summed minimums and
            // MinWidthPercent raises the summed maximums, so both can still be met.
            if (c.MaxWidthPercent() > 0)
                sumMin = std::min(cw * c.MaxWidthPercent() / 100, sumMin);
            if (c.MinWidthPercent() > 0)
                sumMax = std::max(cw * c.MinWidthPercent() / 100, sumMax);
            // vfw - FWidth is the width of the other visible fixed columns, so these are the
            // limits left for this column.
            const int effMax = std::min(sumMax - (vfw - FWidth), FMaxWidth);
            const int effMin = std::max(sumMin - (vfw - FWidth), FMinWidth);
            Value = std::min(std::max(Value, effMin), effMax);
            // Applied last, the percentages outweigh the column's own limits. With client width
            // 400, MaxWidthPercent 25, vfw 80 and this column 50, the bound is 100 - 80 + 50 = 70.
            if (c.MinWidthPercent() > 0)
                Value = std::max(cw * c.MinWidthPercent() / 100 - vfw + FWidth, Value);
            if (c.MaxWidthPercent() > 0)
                Value = std::min(cw * c.MaxWidthPercent() / 100 - vfw + FWidth, Value);
        } else {
            Value = std::min(std::max(Value, FMinWidth), FMaxWidth);
        }
    }
    if (Value == FWidth)
        return;
    // Kept for RestoreLastWidth, even when the auto-size branch below leaves FWidth as it is.
    FLastWidth = FWidth;
    if (!header->FStates.contains(hsResizing))
        FBonusPixel = false;
    // The auto-size column is AutoSizeIndex when valid, otherwise the last column by index.
    const TColumnIndex autoSize =
        FOwner->IsValidColumn(header->AutoSizeIndex()) ? header->AutoSizeIndex() : FOwner->Count() - 1;
    // Under hoAutoResize the auto-size column's width is not taken from the caller;
    // FitAutoSizeColumn gives it the space the others leave.
    if (!(header->Options().contains(hoAutoResize) && FIndex == autoSize)) {
        FWidth = Value;
        FOwner->RecalculateLefts();
    }
    // While loading or updating only the width changes; the fit and the resize notification wait.
    if (!tree->IsLoading() && !FOwner->Updating()) {
        if (header->Options().contains(hoAutoResize))
            FOwner->FitAutoSizeColumn();
        tree->DoColumnResize(FIndex);
    }
}

int TLazyTreeColumn::Left() const
{
    // Visible fixed columns stay put while the tree scrolls; others move left by the offset: FLeft
    // 200 with offset 50 gives 150.
    if (FOptions.contains(coVisible) && FOptions.contains(coFixed))
        return FLeft;
    return FLeft - Tree()->EffectiveOffsetX();
}

void TLazyTreeColumn::UnscrolledBounds(int& Left, int& Right) const
{
    Left = FLeft;
    Right = FLeft + FWidth;
}

Rect TLazyTreeColumn::GetRect() const
{
    // Built from the unscrolled FLeft, relative to the header rectangle.
    Rect r = Tree()->HeaderRect();
    r.left += FLeft;
    r.right = r.left + FWidth;
    return r;
}

QString TLazyTreeColumn::GetDisplayName() const
{
    const QString text = GetText();
    // Any character above 0xFF replaces the whole name with "Column" and the index.
    for (QChar c : text)
        if (c.unicode() > 0xFF)
            return QStringLiteral("Column %1").arg(FIndex);
    return text;
}

bool TLazyTreeColumn::Equals(const TLazyTreeColumn* Other) const
{
    if (!Other)
        return false;
    return FBiDiMode == Other->FBiDiMode && FImageIndex == Other->FImageIndex && FLayout == Other->FLayout &&
           FMargin == Other->FMargin && FMaxWidth == Other->FMaxWidth && FMinWidth == Other->FMinWidth &&
           FPosition == Other->FPosition && FSpacing == Other->FSpacing && FStyle == Other->FStyle &&
           GetText() == Other->GetText() && FHint == Other->FHint && FWidth == Other->FWidth &&
           FAlignment == Other->FAlignment && CaptionAlignment() == Other->CaptionAlignment() &&
           FColor == Other->FColor && FTag == Other->FTag && FOptions == Other->FOptions;
}

void TLazyTreeColumn::Assign(const TLazyTreeColumn* Source)
{
    if (!Source)
        return;
    // Options are emptied while copying so the setters act as for a plain column: SetWidth skips
    // the fixed-area branch. The saved options then return, and SetOptions reacts once to the
    // difference from the source's options.
    const TLTColumnOptions saved = FOptions;
    FOptions = {};
    SetBiDiMode(Source->FBiDiMode);
    SetImageIndex(Source->FImageIndex);
    SetLayout(Source->FLayout);
    SetMargin(Source->FMargin);
    SetMaxWidth(Source->FMaxWidth);
    SetMinWidth(Source->FMinWidth);
    SetPosition(Source->FPosition);
    SetSpacing(Source->FSpacing);
    SetStyle(Source->FStyle);
    SetText(Source->GetText());
    FHint = Source->FHint;
    SetWidth(Source->FWidth);
    SetAlignment(Source->FAlignment);
    // Copied directly, so coUseCaptionAlignment comes from the source's options below rather than
    // from the setter.
    FCaptionAlignment = Source->CaptionAlignment();
    SetColor(Source->FColor);
    FTag = Source->FTag;
    FOptions = saved;
    SetOptions(Source->FOptions);
    Changed();
}

void TLazyTreeColumn::ParentBiDiModeChanged()
{
    // Followed only while the column is attached to the tree's bidi mode; ParentColorChanged does
    // the same for colour.
    if (FOptions.contains(coParentBidiMode) && Tree()->BiDiMode() != FBiDiMode) {
        FBiDiMode = Tree()->BiDiMode();
        Changed();
    }
}

void TLazyTreeColumn::ParentColorChanged()
{
    if (FOptions.contains(coParentColor) && Tree()->Color() != FColor) {
        FColor = Tree()->Color();
        Changed();
    }
}

// SetWidth moves the current width into FLastWidth, so two calls swing between two widths: 100
// with last 60 goes to 60, then back to 100, limits allowing.
void TLazyTreeColumn::RestoreLastWidth() { FOwner->AnimatedResize(FIndex, FLastWidth); }

// --- collection ---------------------------------------------------------------------------------

TLazyTreeColumns::TLazyTreeColumns(TLTHeader* Header)
    : FHeader(Header)
{
}

TLazyTreeColumns::~TLazyTreeColumns()
{
    // Set before the items go; it is the flag RemoveColumn and Clear use to skip index
    // bookkeeping.
    FClearing = true;
    FItems.clear();
}

TBaseLazyTree* TLazyTreeColumns::Tree() const { return FHeader->Treeview(); }

TLazyTreeColumn* TLazyTreeColumns::Items(TColumnIndex Index) const
{
    // An invalid index throws; loops in this file check IsValidColumn and index FItems directly
    // instead.
    if (!IsValidColumn(Index))
        throw platform::EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return FItems[size_t(Index)].get();
}

// The tree supplies the concrete column object.
std::unique_ptr<TLazyTreeColumn> TLazyTreeColumns::NewColumn() { return Tree()->GetColumnClass(this); }

TLazyTreeColumn* TLazyTreeColumns::Add()
{
    std::unique_ptr<TLazyTreeColumn> column = NewColumn();
    TLazyTreeColumn* result = column.get();
    // The new column takes the next index and the last position; SyncPositionArray then appends
    // its index to the position map.
    result->FIndex = Count();
    FItems.push_back(std::move(column));
    result->FPosition = TColumnPosition(Count() - 1);
    SyncPositionArray();
    Notify(result, false);
    if (!Updating())
        Update(nullptr);
    return result;
}

void TLazyTreeColumns::RemoveColumn(TLazyTreeColumn* Column)
{
    // Every stored index follows the removal: the removed one becomes NoColumn and higher ones
    // drop by 1. Map [2,0,1,3] without index 1 becomes [1,0,2].
    const TColumnIndex index = Column->FIndex;
    if (!FClearing) {
        Tree()->CancelEditNode();
        auto it = std::find(FPositionToIndex.begin(), FPositionToIndex.end(), index);
        if (it != FPositionToIndex.end())
            FPositionToIndex.erase(it);
        for (TColumnIndex& i : FPositionToIndex)
            if (i > index)
                --i;
        auto adjust = [index](TColumnIndex& i) {
            if (i == index)
                i = NoColumn;
            else if (i > index)
                --i;
        };
        adjust(FHoverIndex);
        adjust(FDownIndex);
        adjust(FTrackIndex);
        adjust(FClickIndex);
        adjust(FHeader->FAutoSizeIndex);
        adjust(FHeader->FSortColumn);
        // A removed main column falls back to index 0 while other columns remain.
        if (FHeader->FMainColumn == index)
            FHeader->FMainColumn = Count() > 1 ? 0 : NoColumn;
        else if (FHeader->FMainColumn > index)
            --FHeader->FMainColumn;
    }
    // Notify runs while the column still has its index, so the focused column is adjusted before
    // the renumbering. The FPosition values are rewritten by the next RecalculateLefts.
    Notify(Column, true);
    FItems.erase(FItems.begin() + index);
    for (size_t i = size_t(index); i < FItems.size(); ++i)
        FItems[i]->FIndex = TColumnIndex(i);
}

void TLazyTreeColumns::Delete(TColumnIndex Index)
{
    RemoveColumn(Items(Index));
    if (!Updating())
        Update(nullptr);
}

void TLazyTreeColumns::Clear()
{
    FClearing = true;
    try {
        TBaseLazyTree* tree = Tree();
        tree->CancelEditNode();
        FHoverIndex = NoColumn;
        FDownIndex = NoColumn;
        FTrackIndex = NoColumn;
        FClickIndex = NoColumn;
        FCheckBoxHit = false;
        // During header loading the auto-size, main and sort columns stay, so their stored values
        // outlast the reload of the columns; the focused column likewise stays while the tree
        // loads.
        if (!FHeader->FStates.contains(hsLoading)) {
            FHeader->FAutoSizeIndex = NoColumn;
            FHeader->FMainColumn = NoColumn;
            FHeader->FSortColumn = NoColumn;
        }
        if (!tree->IsLoading())
            tree->FFocusedColumn = NoColumn;
        FItems.clear();
        FPositionToIndex.clear();
    } catch (...) {
        // FClearing is reset on failure as well, or every later removal would skip its
        // bookkeeping.
        FClearing = false;
        throw;
    }
    FClearing = false;
    if (!Updating())
        Update(nullptr);
}

void TLazyTreeColumns::EndUpdate()
{
    // Only the outermost EndUpdate runs Update; a call at count 0 does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Update(nullptr);
}

void TLazyTreeColumns::Assign(const TLazyTreeColumns* Source)
{
    // The columns copied onto themselves stay as they are (clearing first would lose them).
    if (!Source || Source == this)
        return;
    // Inside the update block each Add and column Assign skips its own Update; the position map
    // copied afterwards replaces what they built.
    BeginUpdate();
    try {
        Clear();
        for (const auto& item : Source->FItems) {
            TLazyTreeColumn* column = Add();
            column->Assign(item.get());
        }
        FPositionToIndex = Source->FPositionToIndex;
        FNeedPositionsFix = false;
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    // Forced, so the lefts follow the copied order now that FNeedPositionsFix is cleared.
    RecalculateLefts(true);
}

bool TLazyTreeColumns::Equals(const TLazyTreeColumns* Other) const
{
    // Equal means the same count, the same position map and pairwise equal columns in index order.
    if (!Other || Other->Count() != Count())
        return false;
    for (size_t i = 0; i < FPositionToIndex.size(); ++i)
        if (i >= Other->FPositionToIndex.size() || FPositionToIndex[i] != Other->FPositionToIndex[i])
            return false;
    for (int i = 0; i < Count(); ++i)
        if (!FItems[size_t(i)]->Equals(Other->FItems[size_t(i)].get()))
            return false;
    return true;
}

void TLazyTreeColumns::Notify(TLazyTreeColumn* Item, bool Removed)
{
    TBaseLazyTree* tree = Tree();
    // Acts only on removal outside loading; the focused column follows the renumbering as in
    // RemoveColumn.
    if (!Removed || tree->IsLoading())
        return;
    if (Item->FIndex == tree->FFocusedColumn)
        tree->FFocusedColumn = NoColumn;
    else if (tree->FFocusedColumn > Item->FIndex)
        --tree->FFocusedColumn;
}

void TLazyTreeColumns::SyncPositionArray()
{
    const int count = Count();
    if (int(FPositionToIndex.size()) == count)
        return;
    // Growing appends the missing indexes in order, so new columns sit at the end.
    if (int(FPositionToIndex.size()) < count) {
        for (int i = int(FPositionToIndex.size()); i < count; ++i)
            FPositionToIndex.push_back(i);
        return;
    }
    // Shrinking cuts the map, then lowers out-of-range entries one step per pass: count 3 with
    // [0,3,1,2] becomes [0,3,1], then [0,2,1].
    FPositionToIndex.resize(size_t(count));
    // Indexes past the end come down until every one is in range.
    bool again = true;
    while (again) {
        again = false;
        for (TColumnIndex& i : FPositionToIndex)
            if (i >= count) {
                --i;
                again = true;
            }
    }
}

void TLazyTreeColumns::RecalculateLefts(bool Force)
{
    TBaseLazyTree* tree = Tree();
    // Skipped while the tree is destroyed, while loaded positions await FixLoadedPositions, and
    // inside an update block unless forced.
    if (tree->IsDestroying() || FNeedPositionsFix || (!Force && Updating()))
        return;
    SyncPositionArray();
    int left = 0;
    for (size_t position = 0; position < FPositionToIndex.size(); ++position) {
        const TColumnIndex index = FPositionToIndex[position];
        if (!IsValidColumn(index))
            continue;
        TLazyTreeColumn* column = FItems[size_t(index)].get();
        // Walking the map in order rewrites every FPosition and FLeft. A hidden column takes the
        // left edge of the next one but adds no width: widths 100, 50 hidden and 80 give lefts 0,
        // 100, 100.
        column->FPosition = TColumnPosition(position);
        column->FLeft = left;
        if (column->FOptions.contains(coVisible))
            left += column->FWidth;
    }
    if (tree->HandleAllocated())
        tree->UpdateHorizontalScrollBar(false);
}

void TLazyTreeColumns::Update(TLazyTreeColumn* Item)
{
    TBaseLazyTree* tree = Tree();
    SyncPositionArray();
    // During loading the lefts wait for FixLoadedPositions.
    if (tree->IsLoading())
        FNeedPositionsFix = true;
    else
        RecalculateLefts();
    // Any column set makes column 0 the main one when none is.
    if (Count() > 0 && FHeader->FMainColumn < 0)
        FHeader->FMainColumn = 0;
    if (tree->IsLoading() || FHeader->FStates.contains(hsLoading))
        return;
    if (FHeader->Options().contains(hoAutoResize))
        FitAutoSizeColumn();
    // A single column repaints only its header section; a null item means the whole layout
    // changed, so scroll bar, header and rows are redone.
    if (Item) {
        FHeader->Invalidate(Item->FIndex);
    } else if (tree->HandleAllocated()) {
        tree->UpdateHorizontalScrollBar(false);
        FHeader->Invalidate();
        tree->Invalidate();
    }
}

void TLazyTreeColumns::FixLoadedPositions()
{
    // A stored position outside the columns, or twice the same, falls back to the index order.
    std::vector<TColumnIndex> positions(size_t(Count()), NoColumn);
    // positions maps position to index. Stored positions 0, 2, 2 hold a duplicate and fall back to
    // [0,1,2].
    bool valid = true;
    for (const auto& column : FItems) {
        if (column->FPosition >= positions.size() || positions[column->FPosition] != NoColumn) {
            valid = false;
            break;
        }
        positions[column->FPosition] = column->FIndex;
    }
    if (!valid)
        for (int i = 0; i < Count(); ++i)
            positions[size_t(i)] = i;
    FPositionToIndex = positions;
    FNeedPositionsFix = false;
    RecalculateLefts(true);
    // With automatic bidi ordering the loaded order is replaced by plain or reversed index order.
    if (Tree()->TreeOptions().AutoOptions().contains(toAutoBidiColumnOrdering))
        SetOrder(Tree()->UseRightToLeftReading());
}

// Replaces any custom order: 3 columns right to left give [2,1,0].
void TLazyTreeColumns::SetOrder(bool RightToLeft)
{
    const int count = Count();
    FPositionToIndex.resize(size_t(count));
    for (int i = 0; i < count; ++i)
        FPositionToIndex[size_t(i)] = RightToLeft ? count - 1 - i : i;
    RecalculateLefts(true);
}

void TLazyTreeColumns::FitAutoSizeColumn(bool Force)
{
    if (Count() == 0)
        return;
    // Uses AutoSizeIndex when valid, otherwise the last column, as SetWidth does.
    const TColumnIndex index = IsValidColumn(FHeader->AutoSizeIndex()) ? FHeader->AutoSizeIndex() : Count() - 1;
    TBaseLazyTree* tree = Tree();
    // Before the window exists the widget width stands in for the client width.
    int available = tree->HandleAllocated() ? tree->ClientWidth() : tree->width();
    for (const auto& column : FItems)
        if (column->FIndex != index && column->FOptions.contains(coVisible))
            available -= column->FWidth;
    TLazyTreeColumn* column = FItems[size_t(index)].get();
    // The space the other visible columns leave, within the column's limits: client 500, others
    // 120 and 180 leave 200, and a maximum of 150 gives 150.
    const int newWidth = std::max(std::min(column->FMaxWidth, available), column->FMinWidth);
    // Force redoes the lefts and the resize notification even for an unchanged width.
    if (!Force && newWidth == column->FWidth)
        return;
    // Written directly, past SetWidth's fixed-area constraints and its auto-size guard.
    column->FWidth = newWidth;
    RecalculateLefts();
    tree->DoColumnResize(index);
}

// --- geometry -----------------------------------------------------------------------------------

int TLazyTreeColumns::GetVisibleFixedWidth() const
{
    int width = 0;
    for (const auto& column : FItems)
        if (column->FOptions.contains(coVisible) && column->FOptions.contains(coFixed))
            width += column->FWidth;
    return width;
}

TColumnIndex TLazyTreeColumns::ColumnFromPosition(QPoint P, bool Relative) const
{
    TBaseLazyTree* tree = Tree();
    if (P.x() < 0 || P.y() < 0 || P.y() > tree->height())
        return InvalidColumn;
    // In relative mode a point right of the fixed area is measured against scrolled columns, so
    // the count starts at minus the offset; right-to-left reading adds its offset.
    int sum = (Relative && P.x() >= GetVisibleFixedWidth()) ? -tree->EffectiveOffsetX() : 0;
    if (tree->UseRightToLeftReading())
        sum += tree->ComputeRTLOffset(true);
    for (TColumnIndex index : FPositionToIndex) {
        if (!IsValidColumn(index))
            continue;
        const TLazyTreeColumn* column = FItems[size_t(index)].get();
        if (!column->FOptions.contains(coVisible))
            continue;
        // The first visible column, in display order, whose right edge lies past x wins: widths
        // 100 and 150 put x = 120 in the second; x past the total gives InvalidColumn.
        sum += column->FWidth;
        if (P.x() < sum)
            return index;
    }
    return InvalidColumn;
}

TColumnIndex TLazyTreeColumns::ColumnFromPosition(TColumnPosition PositionIndex) const
{
    // Out of range gives NoColumn, not the InvalidColumn the other lookups return.
    if (PositionIndex >= FPositionToIndex.size())
        return NoColumn;
    return FPositionToIndex[PositionIndex];
}

TColumnIndex TLazyTreeColumns::ColumnAndBoundsAt(QPoint P, int& Left, int& Right, bool Relative) const
{
    TBaseLazyTree* tree = Tree();
    Left = (Relative && P.x() >= GetVisibleFixedWidth()) ? -tree->EffectiveOffsetX() : 0;
    if (tree->UseRightToLeftReading())
        Left += tree->ComputeRTLOffset(true);
    for (TColumnIndex index : FPositionToIndex) {
        if (!IsValidColumn(index))
            continue;
        const TLazyTreeColumn* column = FItems[size_t(index)].get();
        if (!column->FOptions.contains(coVisible))
            continue;
        // Right is written only once a visible column is reached.
        Right = Left + column->FWidth;
        if (P.x() < Right)
            return index;
        Left = Right;
    }
    return InvalidColumn;
}

void TLazyTreeColumns::GetColumnBounds(TColumnIndex Column, int& Left, int& Right) const
{
    TBaseLazyTree* tree = Tree();
    // Without a valid column the bounds span the whole client width.
    if (Column < 0 || !IsValidColumn(Column)) {
        Left = 0;
        Right = tree->ClientWidth();
        return;
    }
    const TLazyTreeColumn* column = FItems[size_t(Column)].get();
    Left = column->Left();
    Right = Left + column->FWidth;
    if (tree->UseRightToLeftReading()) {
        const int offset = tree->ComputeRTLOffset(true);
        Left += offset;
        Right += offset;
    }
}

TColumnIndex TLazyTreeColumns::GetFirstColumn() const
{
    // The first column by position, visible or not.
    return FPositionToIndex.empty() ? InvalidColumn : FPositionToIndex.front();
}

TColumnIndex TLazyTreeColumns::GetNextColumn(TColumnIndex Column) const
{
    if (!IsValidColumn(Column))
        return InvalidColumn;
    const TColumnPosition position = FItems[size_t(Column)]->FPosition;
    // Relies on FPosition matching the map, which RecalculateLefts keeps.
    if (position + 1 >= FPositionToIndex.size())
        return InvalidColumn;
    return FPositionToIndex[position + 1];
}

TColumnIndex TLazyTreeColumns::GetPreviousColumn(TColumnIndex Column) const
{
    if (!IsValidColumn(Column))
        return InvalidColumn;
    const TColumnPosition position = FItems[size_t(Column)]->FPosition;
    if (position == 0 || position > FPositionToIndex.size())
        return InvalidColumn;
    return FPositionToIndex[position - 1];
}

namespace {
bool shown(const TLazyTreeColumn* column, bool considerAllowFocus)
{
    // With considerAllowFocus a column must also accept focus.
    return column->Options().contains(coVisible) && (!considerAllowFocus || column->Options().contains(coAllowFocus));
}
} // namespace

TColumnIndex TLazyTreeColumns::GetFirstVisibleColumn(bool ConsiderAllowFocus) const
{
    for (TColumnIndex index : FPositionToIndex)
        if (IsValidColumn(index) && shown(FItems[size_t(index)].get(), ConsiderAllowFocus))
            return index;
    return InvalidColumn;
}

TColumnIndex TLazyTreeColumns::GetLastVisibleColumn(bool ConsiderAllowFocus) const
{
    for (auto it = FPositionToIndex.rbegin(); it != FPositionToIndex.rend(); ++it)
        if (IsValidColumn(*it) && shown(FItems[size_t(*it)].get(), ConsiderAllowFocus))
            return *it;
    return InvalidColumn;
}

TColumnIndex TLazyTreeColumns::StepToVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus, int Step) const
{
    if (Column < 0)
        return InvalidColumn;
    auto step = [&](TColumnIndex c) { return Step > 0 ? GetNextColumn(c) : GetPreviousColumn(c); };
    // The walk goes by position and ends when the neighbour lookup returns a negative index.
    for (Column = step(Column); Column >= 0; Column = step(Column))
        if (shown(FItems[size_t(Column)].get(), ConsiderAllowFocus))
            return Column;
    return InvalidColumn;
}

TColumnIndex TLazyTreeColumns::GetNextVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus) const
{
    return StepToVisibleColumn(Column, ConsiderAllowFocus, 1);
}

TColumnIndex TLazyTreeColumns::GetPreviousVisibleColumn(TColumnIndex Column, bool ConsiderAllowFocus) const
{
    return StepToVisibleColumn(Column, ConsiderAllowFocus, -1);
}

std::vector<TLazyTreeColumn*> TLazyTreeColumns::GetVisibleColumns() const
{
    std::vector<TLazyTreeColumn*> result;
    for (TColumnIndex index : FPositionToIndex)
        if (IsValidColumn(index) && FItems[size_t(index)]->FOptions.contains(coVisible))
            result.push_back(FItems[size_t(index)].get());
    return result;
}

int TLazyTreeColumns::GetScrollWidth() const
{
    int count = 0;
    // Summed in 64 bits; the average rounds to nearest with ties to even: widths 100 and 51 give
    // 75.5, then 76.
    int64_t sum = 0;
    for (const auto& column : FItems)
        if (column->FOptions.contains(coVisible) && !column->FOptions.contains(coFixed)) {
            ++count;
            sum += column->FWidth;
        }
    // Without visible scrolling columns the tree's indent is the width.
    if (count == 0)
        return int(Tree()->Indent());
    return int(std::nearbyint(double(sum) / count));
}

int TLazyTreeColumns::TotalWidth() const
{
    if (Count() == 0 || FPositionToIndex.empty())
        return 0;
    TColumnIndex last = FPositionToIndex.back();
    if (!IsValidColumn(last))
        return 0;
    // Hidden columns add no width, so the right edge of the last visible column by position is the
    // total; none gives 0.
    if (!FItems[size_t(last)]->FOptions.contains(coVisible))
        last = GetPreviousVisibleColumn(last);
    if (last < 0)
        return 0;
    const TLazyTreeColumn* column = FItems[size_t(last)].get();
    return column->FLeft + column->FWidth;
}

void TLazyTreeColumns::InvalidateColumn(TColumnIndex Column) { FHeader->Invalidate(Column); }

void TLazyTreeColumns::AnimatedResize(TColumnIndex Column, int NewWidth)
{
    if (!IsValidColumn(Column))
        return;
    TLazyTreeColumn* column = FItems[size_t(Column)].get();
    // Within the column's limits; for fixed columns the final SetWidth may narrow it further.
    NewWidth = std::min(std::max(NewWidth, column->FMinWidth), column->FMaxWidth);
    if (NewWidth == column->FWidth)
        return;
    TBaseLazyTree* tree = Tree();
    // The change is split into 32 steps by truncating division: 100 to 260 gives 5 pixels a step,
    // while a change under 32 pixels gives 0 and is applied at once without animation.
    const int step = (NewWidth - column->FWidth) / 32;
    FLastAnimationStep = step;
    if (!FHeader->Options().contains(hoDisableAnimatedResize) && !column->FOptions.contains(coDisableAnimatedResize) &&
        tree->HandleAllocated() && tree->isVisible() && step != 0) {
        // The strip and the rows right of the column's border slide towards the new border.
        const int border = column->FLeft + column->FWidth - tree->EffectiveOffsetX();
        QWidget* strip = tree->HeaderStrip();
        QWidget* rows = tree->viewport();
        for (int i = 0; i < 32; ++i) {
            // A shrinking column's step is negative, so each area starts one step left of the
            // border: border 300, step -5 gives 295, then 290.
            const int left = border + std::min(0, step) + i * step;
            const QRect area(std::max(0, left), 0, rows->width(), rows->height());
            rows->scroll(step, 0, area);
            if (strip && strip->isVisible())
                strip->scroll(step, 0, QRect(std::max(0, left), 0, strip->width(), strip->height()));
            // Each step is painted while user input waits, so the animation cannot be interrupted.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            QThread::msleep(1);
        }
        // What slid is painted again: the new width repaints only what it moved, which in
        // right-to-left reading or beside fixed columns is not all the slide moved.
        rows->update();
        if (strip)
            strip->update();
    }
    // The real width is applied at the end with all of SetWidth's rules and notifications.
    column->SetWidth(NewWidth);
}

} // namespace controls
