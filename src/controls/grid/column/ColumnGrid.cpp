/*
 * Keeps a list of column items, one per grid column including hidden ones, in step with a string
 * grid, and answers the grid's per-cell questions (colours, fonts, borders, editors, filters,
 * sizes, popups) from the item of that column. TGridColumnCollection owns the items and, through
 * Update, resizes the grid to the item count minus hidden columns. TExtColumnGrid runs the other
 * way: after its own column inserts, removals, moves and count changes it calls SynchColumns or
 * edits the item list so items follow their columns. m_inColumnOp and NoRecursiveUpdate are shared
 * flags that stop each side from re-triggering the other while a change is under way.
 */
#include "controls/grid/column/ColumnGrid.h"

#include "controls/grid/edit/GridEditors.h"
#include "controls/grid/io/Office.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"

#include <QMouseEvent>
#include <algorithm>
#include <vector>
#include <cmath>

namespace controls::grid {

using platform::Alignment;
using platform::clNone;

// --- column items -----------------------------------------------------------------------------

TGridColumnItem::TGridColumnItem(TGridColumnCollection* collection) : m_collection(collection)
{
    // A new item starts with the grid's font for cell, header and print text and with the grid's
    // colour. A detached item (null collection) keeps its member defaults.
    if (TExtColumnGrid* grid = Grid()) {
        m_font = grid->GridFont();
        m_headerFont = grid->GridFont();
        PrintFont = grid->GridFont();
        m_color = grid->color();
    }
}

TGridColumnItem::~TGridColumnItem() = default;

// An item is attached to a grid only through its collection, so a detached item has no grid and
// the accessors below fall back to empty or zero values.
TExtColumnGrid* TGridColumnItem::Grid() const { return m_collection ? m_collection->GetOwner() : nullptr; }

int TGridColumnItem::Index() const
{
    // A linear search for this item's position in the collection, so each call costs O(count); -1
    // means detached or not found.
    if (!m_collection)
        return -1;
    for (int i = 0; i < m_collection->Count(); ++i)
        if (m_collection->m_items[size_t(i)].get() == this)
            return i;
    return -1;
}

QString TGridColumnItem::GetDisplayName() const
{
    // Unnamed items show as "Column 2"; named ones as "Col 2: Price".
    if (Name.isEmpty())
        return QStringLiteral("Column %1").arg(Index());
    return QStringLiteral("Col %1: %2").arg(Index()).arg(Name);
}

void TGridColumnItem::changed()
{
    // Routes every visual change through the collection's Update, which may resize the grid and
    // repaint it, or do nothing while updates are suspended.
    if (m_collection)
        m_collection->Update(this);
}

void TGridColumnItem::Assign(const platform::TPersistent* source)
{
    // Sources that are not column items are ignored silently, leaving this item unchanged.
    const auto* s = dynamic_cast<const TGridColumnItem*>(source);
    if (!s)
        return;
    AutoMinSize = s->AutoMinSize;
    AutoMaxSize = s->AutoMaxSize;
    MinSize = s->MinSize;
    MaxSize = s->MaxSize;
    m_alignment = s->m_alignment;
    m_borders = s->m_borders;
    m_borderPen = s->m_borderPen;
    CheckFalse = s->CheckFalse;
    CheckTrue = s->CheckTrue;
    m_color = s->m_color;
    ColumnPopup = s->ColumnPopup;
    m_comboItems.Assign(&s->m_comboItems);
    DropDownCount = s->DropDownCount;
    EditLength = s->EditLength;
    EditMask = s->EditMask;
    m_editor = s->m_editor;
    m_filter.Assign(&s->m_filter);
    FilterCaseSensitive = s->FilterCaseSensitive;
    m_fixed = s->m_fixed;
    m_floatFormat = s->m_floatFormat;
    m_font = s->m_font;
    m_header = s->m_header;
    m_headerAlignment = s->m_headerAlignment;
    m_headerFont = s->m_headerFont;
    Name = s->Name;
    m_password = s->m_password;
    PrintBorders = s->PrintBorders;
    PrintBorderPen = s->PrintBorderPen;
    PrintColor = s->PrintColor;
    PrintFont = s->PrintFont;
    ReadOnly = s->ReadOnly;
    m_showBands = s->m_showBands;
    SortStyle = s->SortStyle;
    SortPrefix = s->SortPrefix;
    SortSuffix = s->SortSuffix;
    SpinMax = s->SpinMax;
    SpinMin = s->SpinMin;
    SpinStep = s->SpinStep;
    EditLink = s->EditLink;
    Tag = s->Tag;
    DefIdx = s->DefIdx;
    // Width() is used rather than the source's m_width, so an attached source hands over its grid
    // column's current width.
    m_width = s->Width();
}

void TGridColumnItem::AssignVisuals(const TGridColumnItem* source)
{
    // Copies a neighbour's look while keeping this item's identity: header, name, tag, combo list,
    // drop-down count and header font are saved, overwritten by Assign, then put back.
    if (!source)
        return;
    const QString header = m_header;
    const QString name = Name;
    const int tag = Tag;
    const platform::TStringList combo = m_comboItems;
    const int dropDownCount = DropDownCount;
    const platform::Font headerFont = m_headerFont;
    Assign(source);
    m_header = header;
    Name = name;
    Tag = tag;
    m_comboItems.Assign(&combo);
    DropDownCount = dropDownCount;
    m_headerFont = headerFont;
    // Colour and font are then reset to the grid's own, so only the remaining settings (alignment,
    // editor, borders and so on) come from the source.
    if (TExtColumnGrid* grid = Grid()) {
        m_color = grid->color();
        m_font = grid->GridFont();
    }
}

// Cell access through the item uses the item's current Index as the column, so it follows the item
// after moves; without a grid, reads give empty or zero and writes do nothing.
QString TGridColumnItem::Rows(int row) const { return Grid() ? Grid()->Cells(Index(), row) : QString(); }
void TGridColumnItem::SetRows(int row, const QString& value)
{
    if (Grid())
        Grid()->SetCells(Index(), row, value);
}
int TGridColumnItem::Ints(int row) const { return Grid() ? Grid()->Ints(Index(), row) : 0; }
void TGridColumnItem::SetInts(int row, int value)
{
    if (Grid())
        Grid()->SetInts(Index(), row, value);
}
double TGridColumnItem::Floats(int row) const { return Grid() ? Grid()->Floats(Index(), row) : 0.0; }
void TGridColumnItem::SetFloats(int row, double value)
{
    if (Grid())
        Grid()->SetFloats(Index(), row, value);
}

void TGridColumnItem::SetAlignment(platform::Alignment a)
{
    // Alignment only affects painting, so it repaints instead of going through changed().
    m_alignment = a;
    if (Grid())
        Grid()->invalidate();
}

void TGridColumnItem::SetBorders(TCellBorders b)
{
    m_borders = b;
    changed();
}

void TGridColumnItem::SetBorderPen(const platform::Pen& p)
{
    m_borderPen = p;
    changed();
}

void TGridColumnItem::SetColor(Color c)
{
    m_color = c;
    changed();
}

void TGridColumnItem::SetEditor(TEditorType e)
{
    // Only a switch into or out of edDataCheckBox repaints, since that editor alone changes the
    // cell type and graphic the grid draws; for example combo to spin does not repaint.
    const bool repaint = (e == edDataCheckBox) != (m_editor == edDataCheckBox);
    m_editor = e;
    if (repaint && Grid())
        Grid()->invalidate();
}

void TGridColumnItem::SetFilter(const platform::TStringList& f)
{
    m_filter.Assign(&f);
    if (Grid())
        Grid()->invalidate();
}

void TGridColumnItem::SetFixed(bool on)
{
    m_fixed = on;
    changed();
}

void TGridColumnItem::SetFloatFormat(const QString& f)
{
    m_floatFormat = f;
    if (Grid())
        Grid()->invalidate();
}

void TGridColumnItem::SetFont(const platform::Font& f)
{
    m_font = f;
    changed();
}

void TGridColumnItem::SetHeader(const QString& text)
{
    m_header = text;
    TExtColumnGrid* grid = Grid();
    if (!grid)
        return;
    // Row 0 holds the header text only when the grid has fixed rows; during a column move the move
    // itself carries the cells, so writing here is skipped.
    if (grid->FixedRows() > 0 && !grid->m_colMoving) {
        const int i = Index();
        if (i >= 0 && i < grid->TotalColCount())
            grid->SetCells(i, 0, text);
        m_collection->Update(this);
    }
    QStringList lines;
    // The grid's header list is rebuilt from every item in order, so header i always matches item
    // i.
    for (int i = 0; i < m_collection->Count(); ++i)
        lines << m_collection->Items(i)->m_header;
    grid->SetColumnHeaders(lines);
}

void TGridColumnItem::SetHeaderAlignment(platform::Alignment a)
{
    m_headerAlignment = a;
    if (Grid())
        Grid()->invalidate();
}

void TGridColumnItem::SetHeaderFont(const platform::Font& f)
{
    m_headerFont = f;
    if (Grid())
        Grid()->invalidate();
}

void TGridColumnItem::SetPassword(bool on)
{
    m_password = on;
    changed();
}

void TGridColumnItem::SetShowBands(bool on)
{
    m_showBands = on;
    changed();
}

int TGridColumnItem::Width() const
{
    TExtColumnGrid* grid = Grid();
    // Detached items report their stored width; attached ones read the live width of their column
    // among all columns, or 0 when the collection has no grid owner.
    if (!m_collection)
        return m_width;
    return grid ? grid->AllColWidths(Index()) : 0;
}

void TGridColumnItem::SetWidth(int w)
{
    m_width = w;
    // An item a layout adds before the grid has its column keeps the width itself.
    if (TExtColumnGrid* grid = Grid(); grid && Index() < grid->AllColCount())
        grid->SetAllColWidths(Index(), w);
}

// --- the collection ----------------------------------------------------------------------------

TGridColumnCollection::TGridColumnCollection(TExtColumnGrid* grid) : m_grid(grid) {}

TGridColumnCollection::~TGridColumnCollection() = default;

TGridColumnItem* TGridColumnCollection::Items(int index) const
{
    // Out-of-range indexes throw EListError instead of returning null, so callers that may miss
    // use ItemAt on the grid.
    if (index < 0 || index >= Count())
        throw platform::EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return m_items[size_t(index)].get();
}

TGridColumnItem* TGridColumnCollection::Add()
{
    m_items.push_back(std::make_unique<TGridColumnItem>(this));
    TGridColumnItem* item = m_items.back().get();
    // Every item after the first inherits the previous item's visuals, so appending columns
    // repeats the last column's look.
    if (Count() > 1)
        item->AssignVisuals(m_items[size_t(Count() - 2)].get());
    Update(item);
    return item;
}

TGridColumnItem* TGridColumnCollection::Insert(int index)
{
    // An index past the end appends; a negative one inserts at the front. Unlike Add, the inserted
    // item keeps its constructor defaults.
    index = std::clamp(index, 0, Count());
    m_items.insert(m_items.begin() + index, std::make_unique<TGridColumnItem>(this));
    TGridColumnItem* item = m_items[size_t(index)].get();
    Update(item);
    return item;
}

void TGridColumnCollection::Delete(int index)
{
    // Called only for its bounds check, so a bad index throws before erase can run.
    Items(index);
    m_items.erase(m_items.begin() + index);
    Update(nullptr);
}

void TGridColumnCollection::Clear()
{
    m_items.clear();
    Update(nullptr);
}

void TGridColumnCollection::EndUpdate()
{
    // Only the EndUpdate that brings the count to zero runs the deferred Update; surplus calls at
    // zero do nothing.
    if (m_updateCount > 0 && --m_updateCount == 0)
        Update(nullptr);
}

std::unique_ptr<TGridColumnItem> TGridColumnCollection::TakeAt(int index)
{
    // Hands the item out without Update, so the grid's column count is not touched; the caller
    // decides when to resync.
    std::unique_ptr<TGridColumnItem> item = std::move(m_items[size_t(index)]);
    m_items.erase(m_items.begin() + index);
    return item;
}

void TGridColumnCollection::InsertAt(int index, std::unique_ptr<TGridColumnItem> item)
{
    m_items.insert(m_items.begin() + std::clamp(index, 0, Count()), std::move(item));
}

void TGridColumnCollection::Update(TGridColumnItem*)
{
    // Skips while updates are suspended, while a resync is already running, without a grid or
    // during loading, so the grid is not resized from a half-built item list.
    if (m_updateCount > 0 || NoRecursiveUpdate || !m_grid || m_grid->IsLoading())
        return;
    // The grid shows items minus hidden ones: for example 8 items with 2 hidden means 6 shown
    // columns; a target not above FixedCols is never applied.
    const int n = Count() - m_grid->NumHiddenColumns();
    if (n != m_grid->ColCount() && n > m_grid->FixedCols()) {
        NoRecursiveUpdate = true;
        m_grid->m_inColumnOp = true;
        try {
            // The base SetColCount is called directly, skipping TExtColumnGrid::SetColCount and
            // its SynchColumns, so the item list being applied is not trimmed or padded again.
            m_grid->TExtStringGridAux::SetColCount(n);
        } catch (...) {
            m_grid->m_inColumnOp = false;
            NoRecursiveUpdate = false;
            throw;
        }
        m_grid->m_inColumnOp = false;
        NoRecursiveUpdate = false;
    }
    m_grid->UpdateColumnHeaders();
    m_grid->invalidate();
}

void TGridColumnCollection::SetOrganization()
{
    // Brings the item count to the grid's column count first, so the positions recorded next cover
    // every column.
    if (m_grid) {
        NoRecursiveUpdate = true;
        m_grid->SynchColumns();
        NoRecursiveUpdate = false;
    }
    // Records each item's current position as its default place, the order ResetOrganization later
    // restores.
    for (int i = 0; i < Count(); ++i)
        m_items[size_t(i)]->DefIdx = i;
}

void TGridColumnCollection::ResetOrganization()
{
    if (!m_grid)
        return;
    // The items are places among all the grid's columns and a move names shown places: hidden
    // columns are shown meanwhile and hidden again afterwards, each where its column went.
    std::vector<int> hidden;
    for (int c = 0; c < m_grid->TotalColCount(); ++c)
        if (m_grid->IsHiddenColumn(c))
            hidden.push_back(c);
    if (!hidden.empty())
        m_grid->UnHideColumnsAll();
    bool moved = true;
    // Repeats passes until no item sits after its DefIdx; each move pulls an item forward to its
    // default place, shifting the ones between back by one.
    while (moved) {
        moved = false;
        for (int i = 0; i < Count(); ++i) {
            const int target = m_items[size_t(i)]->DefIdx;
            if (target < i && target >= 0) {
                m_grid->MoveColumn(i, target);
                for (int& h : hidden)
                    h = h == i ? target : (h >= target && h < i ? h + 1 : h);
                moved = true;
            }
        }
    }
    // Hides in ascending order of final position.
    std::sort(hidden.begin(), hidden.end());
    for (int c : hidden)
        m_grid->HideColumn(c);
}

// --- the grid ----------------------------------------------------------------------------------

TExtColumnGrid::TExtColumnGrid(QWidget* parent) : TExtStringGridAux(parent)
{
    m_columns = CreateColumns();
    // A detached item, so it never joins the collection or resizes the grid.
    m_saveCol = std::make_unique<TGridColumnItem>(nullptr);
    // Suppresses Update during the first sync, so adding items for the initial columns does not
    // resize the grid that is still being built.
    m_columns->NoRecursiveUpdate = true;
    SynchColumns();
    m_columns->NoRecursiveUpdate = false;
    m_cellGraphic.CellType = ctVirtCheckBox;
}

TExtColumnGrid::~TExtColumnGrid()
{
    // Marks destruction first, so callbacks raised while the columns are torn down (sizeChanged,
    // GetCellType, colWidthsChanged) skip column work.
    SetDestroying();
    m_columns.reset();
}

std::unique_ptr<TGridColumnCollection> TExtColumnGrid::CreateColumns()
{
    return std::make_unique<TGridColumnCollection>(this);
}

QString TExtColumnGrid::GetVersionString() const
{
    // The version number packs four byte-sized parts, most significant first: 0x01020304 prints as
    // 1.2.3.4.
    const unsigned v = unsigned(GetVersionNr());
    return QStringLiteral("%1.%2.%3.%4 Aug, 2012").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

TGridColumnItem* TExtColumnGrid::ColumnByName(const QString& name) const
{
    // Returns the first item with the name, so with duplicate names later ones cannot be reached
    // this way; null when none matches.
    for (int i = 0; i < m_columns->Count(); ++i)
        if (m_columns->Items(i)->Name == name)
            return m_columns->Items(i);
    return nullptr;
}

TGridColumnItem* TExtColumnGrid::ItemAt(int col) const
{
    // Null for any index outside the item list, which lets the per-cell overrides below fall
    // straight through to the base grid.
    return col >= 0 && col < m_columns->Count() ? m_columns->Items(col) : nullptr;
}

bool TExtColumnGrid::IsNormalCell(int col, int row) const
{
    // The col < Count test comes first, so callers may index Items(col) without a throw; footer
    // rows and fixed columns on both sides are excluded.
    return col < m_columns->Count() && col >= FixedCols() && col < ColCount() + NumHiddenColumns() - FixedRightCols()
           && row >= FixedRows() && row < FirstFooterRow();
}

void TExtColumnGrid::SynchColumns()
{
    // Saves and restores the caller's NoRecursiveUpdate rather than clearing it, so calls nested
    // inside other column operations keep their suppression.
    const bool keep = m_columns->NoRecursiveUpdate;
    m_columns->NoRecursiveUpdate = true;
    // Items cover shown plus hidden columns; surplus items are dropped from the end without
    // Update.
    const int target = ColCount() + NumHiddenColumns();
    while (m_columns->Count() < target)
        m_columns->Add();
    while (m_columns->Count() > target)
        m_columns->m_items.pop_back();
    m_columns->NoRecursiveUpdate = keep;
}

void TExtColumnGrid::SetColCount(int n)
{
    // Items beyond the grid's columns (a loaded layout with more columns than the grid) keep
    // their widths: the columns that come for them take those widths, not the default one.
    const int before = AllColCount();
    std::vector<int> kept;
    // Example: the grid had 3 columns and the items 5 with widths 80 and 90 at positions 3 and 4;
    // growing to 5 columns gives the new columns 80 and 90.
    for (int k = before; m_columns && k < m_columns->Count(); ++k)
        kept.push_back(m_columns->Items(k)->m_width);
    // Keeps sizeChanged from resyncing mid-change; the single SynchColumns below does it once the
    // base count is final.
    m_inColumnOp = true;
    try {
        TExtStringGridAux::SetColCount(n);
    } catch (...) {
        m_inColumnOp = false;
        throw;
    }
    m_inColumnOp = false;
    SynchColumns();
    for (int i = 0; i < int(kept.size()) && before + i < AllColCount(); ++i)
        m_columns->Items(before + i)->SetWidth(kept[size_t(i)]);
}

void TExtColumnGrid::sizeChanged(int oldColCount, int oldRowCount)
{
    TExtStringGridAux::sizeChanged(oldColCount, oldRowCount);
    // Resyncs only for size changes made outside this class's own column operations, which handle
    // the items themselves.
    if (!m_inColumnOp && m_columns && !Destroying())
        SynchColumns();
}

void TExtColumnGrid::Loaded()
{
    TExtStringGridAux::Loaded();
    SynchColumns();
    // Loading suppresses Update, so after load the items are synced and their order is recorded as
    // the default.
    m_columns->SetOrganization();
}

void TExtColumnGrid::CellsLoaded()
{
    TExtStringGridAux::CellsLoaded();
    SynchColumns();
}

void TExtColumnGrid::ChangeScale(int m, int d)
{
    // Equal factors, a zero divisor and design mode leave fonts unscaled.
    if (m == d || d == 0 || Designing())
        return;
    // The grid's own fonts first, then every column's: the items are real columns, so a hidden
    // column's fonts are scaled as well, for when it is shown again.
    io::ChangeScale(*this, m, d);
    for (int i = 0; i < m_columns->Count(); ++i) {
        TGridColumnItem* item = m_columns->Items(i);
        auto scale = [m, d](platform::Font& f) {
            // Fonts without a point size are left alone; others are rounded and kept at least 1
            // point. For example, 10 pt with m=3, d=2 becomes 15 pt.
            if (f.font.pointSize() > 0)
                f.font.setPointSize(std::max(1, int(std::lround(double(f.font.pointSize()) * m / d))));
        };
        scale(item->m_font);
        scale(item->m_headerFont);
    }
}

void TExtColumnGrid::InsertCols(int colIndex, int count)
{
    m_inColumnOp = true;
    try {
        TExtStringGridAux::InsertCols(colIndex, count);
    } catch (...) {
        m_inColumnOp = false;
        throw;
    }
    m_inColumnOp = false;
    const bool keep = m_columns->NoRecursiveUpdate;
    m_columns->NoRecursiveUpdate = true;
    // One fresh item per inserted column at the same position, clamped to the list end;
    // SynchColumns afterwards repairs any count mismatch.
    for (int i = 0; i < count; ++i)
        m_columns->Insert(std::min(colIndex, m_columns->Count()));
    m_columns->NoRecursiveUpdate = keep;
    SynchColumns();
}

void TExtColumnGrid::RemoveCols(int colIndex, int count)
{
    // The column total is taken before removal, since the range check below must judge against the
    // columns that existed.
    const int total = TotalColCount();
    m_inColumnOp = true;
    try {
        TExtStringGridAux::RemoveCols(colIndex, count);
    } catch (...) {
        m_inColumnOp = false;
        throw;
    }
    m_inColumnOp = false;
    // Invalid ranges still reach the base removal but leave the items untouched apart from no
    // change at all.
    if (colIndex < 0 || colIndex >= total || count <= 0)
        return;
    const bool keep = m_columns->NoRecursiveUpdate;
    m_columns->NoRecursiveUpdate = true;
    // The column grouping takes out waits for UnGroup with its own item.
    int i = 0;
    if (IsGrouping() && count == 1 && colIndex == GroupColumn() && colIndex < m_columns->Count()) {
        m_groupItem = m_columns->TakeAt(colIndex);
        ++i;
    }
    // Removes items one at a time at the same index, stopping early if the list runs out before
    // count.
    for (; i < count && colIndex < m_columns->Count(); ++i)
        m_columns->m_items.erase(m_columns->m_items.begin() + colIndex);
    m_columns->NoRecursiveUpdate = keep;
    SynchColumns();
}

void TExtColumnGrid::columnMoved(int fromIndex, int toIndex)
{
    m_columns->NoRecursiveUpdate = true;
    // The base move can scroll, so the top row is saved and restored after the items are
    // rearranged.
    const int top = TopRow();
    // The items go where their columns go: hidden columns between keep their places.
    const std::vector<RealColMove> moves = Geometry().columnMoves(ShownCol(fromIndex), ShownCol(toIndex));
    // The reported from/to are real column indexes from the last step of the move; without steps,
    // both are the real index of the shown column moved.
    const int from = moves.empty() ? RealColIndex(fromIndex) : moves.back().from.value();
    const int to = moves.empty() ? from : moves.back().to.value();
    TExtStringGridAux::columnMoved(fromIndex, toIndex);
    for (const RealColMove& m : moves) {
        const int f = m.from.value(), t = m.to.value();
        // Steps naming a position past the item list, or moving nowhere, leave the items as they
        // are.
        if (f >= m_columns->Count() || t >= m_columns->Count() || f == t)
            continue;
        m_colMoving = true;
        m_columns->BeginUpdate();
        // The item goes along with its column; a copy keeps what Assign copies.
        TGridColumnItem* moved = m_columns->Add();
        moved->Assign(m_columns->Items(f));
        m_columns->m_items.erase(m_columns->m_items.begin() + f);
        TGridColumnItem* placed = m_columns->Insert(t);
        placed->Assign(moved);
        m_columns->m_items.pop_back();
        // Lowers the update count directly rather than calling EndUpdate, so no Update runs once
        // per step; kept at zero or above.
        m_columns->m_updateCount = std::max(0, m_columns->m_updateCount - 1);
        m_colMoving = false;
    }
    SetTopRow(top);
    m_columns->NoRecursiveUpdate = false;
    if (OnAfterColumnMoved)
        OnAfterColumnMoved(this, from, to);
}

void TExtColumnGrid::colWidthsChanged()
{
    TExtStringGridAux::colWidthsChanged();
    if (IsLoading() || Destroying() || !m_columns)
        return;
    // Copies the width of each shown column into its item, mapping shown to real index; hidden
    // columns' items keep their stored width.
    for (int c = 0; c < ColCount(); ++c) {
        const int r = RealColIndex(c);
        if (r < m_columns->Count())
            m_columns->Items(r)->m_width = colWidths(c);
    }
}

void TExtColumnGrid::UpdateColumnHeaders()
{
    // Without a fixed row there is no header row to read or write.
    if (FixedRows() == 0)
        return;
    QStringList lines;
    for (int i = 0; i < m_columns->Count(); ++i) {
        TGridColumnItem* item = m_columns->Items(i);
        // An item without a header adopts the text already in its row-0 cell, so headers typed
        // into cells are not lost when the list is rewritten.
        if (item->m_header.isEmpty() && i < TotalColCount() && !Cells(i, 0).isEmpty())
            item->m_header = Cells(i, 0);
        lines << item->m_header;
    }
    SetColumnHeaders(lines);
}

void TExtColumnGrid::ColumnHeadersChanged()
{
    TExtStringGridAux::ColumnHeadersChanged();
    const platform::TStringList& headers = ColumnHeaders();
    // The opposite direction of UpdateColumnHeaders: edited grid headers are copied back into the
    // items, up to the shorter of the two lists.
    for (int i = 0; i < m_columns->Count() && i < headers.Count(); ++i)
        m_columns->Items(i)->m_header = headers.Strings(i);
}

// --- per-cell questions ---------------------------------------------------------------------------

void TExtColumnGrid::GetCellFormat(int col, int row, TCellFormat& f)
{
    TGridColumnItem* item = ItemAt(col);
    if (!item) {
        TExtStringGridAux::GetCellFormat(col, row, f);
        return;
    }
    f.font = item->Font();
    f.brush.color = item->GetColor();
    f.colorTo = clNone;
    f.alignment = row < FixedRows() ? item->HeaderAlignment() : item->Alignment();
    f.vAlignment = VAlignment();
    f.wordWrap = WordWrap();
    f.gradient = GradientVertical;
    // Fixed areas and banded columns get no brush colour, leaving their fill to the grid's fixed
    // colour or banding.
    if (col < FixedCols() || row < FixedRows() || (Bands.Active() && item->ShowBands()))
        f.brush.color = clNone;
}

void TExtColumnGrid::GetCellColor(int col, int row, TGridDrawState state, platform::Brush& brush, platform::Font& font)
{
    TGridColumnItem* item = ItemAt(col);
    // Only for columns within the non-fixed range and above the footer; the base call runs last
    // either way and so has the final say.
    if (item && col >= FixedCols() && col < ColCount() + NumHiddenColumns() - FixedRightCols()
        && row < FirstFooterRow()) {
        // A column marked fixed paints in the fixed colour even in the header row; otherwise
        // header rows and banded columns keep the incoming brush.
        if (item->Fixed())
            brush.color = fixedColor();
        else if (row >= FixedRows() && !(item->ShowBands() && Bands.Active()))
            brush.color = item->GetColor();
        font = row < FixedRows() ? item->HeaderFont() : item->Font();
        // Per-cell properties beat the column's colours, except where they hold clNone.
        if (HasCellProperties(col, row)) {
            const TCellProperties* p = GetGridObject(col, row);
            if (p->BrushColor() != clNone)
                brush.color = p->BrushColor();
            if (p->FontColor != clNone)
                font.color = p->FontColor;
        }
    }
    TExtStringGridAux::GetCellColor(col, row, state, brush, font);
}

void TExtColumnGrid::GetCellPrintColor(int col, int row, TGridDrawState state, platform::Brush& brush,
                                       platform::Font& font)
{
    if (TGridColumnItem* item = ItemAt(col)) {
        const bool fixed = col < FixedCols() || row < FixedRows() || col >= ColCount() + NumHiddenColumns() - FixedRightCols()
                           || row >= FirstFooterRow();
        const TCellProperties* p = HasCellProperties(col, row) ? GetGridObject(col, row) : nullptr;
        // Fixed and footer cells print with the print settings' fixed font, whatever the column
        // sets.
        if (fixed) {
            font.font = PrintSettings.FixedFont;
            font.color = PrintSettings.FixedFontColor;
        } else {
            if (item->Fixed())
                brush.color = fixedColor();
            else if (!(item->ShowBands() && Bands.Active() && Bands.Print))
                brush.color = item->PrintColor;
            if (p && p->BrushColor() != clNone)
                brush.color = p->BrushColor();
            // Without a custom print font, only the typeface follows the print settings and the
            // incoming font colour stays.
            if (item->PrintFontCustom) {
                font = item->PrintFont;
                if (p)
                    p->ApplyFont(font, true);
            } else {
                font.font = PrintSettings.Font;
            }
        }
    }
    TExtStringGridAux::GetCellPrintColor(col, row, state, brush, font);
}

void TExtColumnGrid::GetCellPrintBorder(int col, int row, platform::Pen& pen, TCellBorders& borders)
{
    // Printed borders come from the column only when it asks for custom ones, and never for fixed
    // cells.
    if (TGridColumnItem* item = ItemAt(col); item && item->PrintBorderCustom && col >= FixedCols() && row >= FixedRows()) {
        borders = item->PrintBorders;
        pen = item->PrintBorderPen;
    }
    TExtStringGridAux::GetCellPrintBorder(col, row, pen, borders);
}

void TExtColumnGrid::GetCellBorder(int col, int row, platform::Pen& pen, TCellBorders& borders)
{
    if (TGridColumnItem* item = ItemAt(col); item && col >= FixedCols() && row >= FixedRows()) {
        borders = item->Borders();
        pen = item->BorderPen();
    }
    TExtStringGridAux::GetCellBorder(col, row, pen, borders);
}

void TExtColumnGrid::GetCellAlignment(int col, int row, Alignment& hAlign, TVAlignment& vAlign)
{
    if (TGridColumnItem* item = ItemAt(col)) {
        // Cell properties, when present, override the column's alignment; vertical alignment is
        // left to the base.
        hAlign = row < FixedRows() ? item->HeaderAlignment() : item->Alignment();
        if (HasCellProperties(col, row))
            hAlign = GetGridObject(col, row)->Alignment();
    }
    TExtStringGridAux::GetCellAlignment(col, row, hAlign, vAlign);
}

void TExtColumnGrid::GetColFormat(int col, int& style, QString& prefix, QString& suffix)
{
    if (TGridColumnItem* item = ItemAt(col)) {
        style = item->SortStyle;
        prefix = item->SortPrefix;
        suffix = item->SortSuffix;
    }
    TExtStringGridAux::GetColFormat(col, style, prefix, suffix);
}

void TExtColumnGrid::GetCellEditor(int col, int row, TEditorType& editor)
{
    if (TGridColumnItem* item = ItemAt(col)) {
        // Editor settings apply to data cells only; the column's float format also applies to
        // fixed cells below.
        if (col >= FixedCols() && row >= FixedRows()) {
            editor = item->Editor();
            EditCombo()->SetItems(item->ComboItems());
            EditCombo()->SetDropDownCount(item->DropDownCount);
            ControlLook.DropDownCount = item->DropDownCount;
            // The spin range of the column (the spin edit is made when a spin column needs it).
            if (IsSpinKind(editor) || m_editSpin) {
                SpinEdit()->MinValue = item->SpinMin;
                SpinEdit()->MaxValue = item->SpinMax;
                SpinEdit()->Increment = item->SpinStep;
            }
            // The combo list, drop-down count, spin range and edit link are loaded into the shared
            // editors every time a cell's editor is asked for, so they match the current column.
            SetEditLink(item->EditLink);
        }
        if (!item->FloatFormat().isEmpty())
            FloatFormat = item->FloatFormat();
    }
    TExtStringGridAux::GetCellEditor(col, row, editor);
}

bool TExtColumnGrid::HasComboBox(int col, int row)
{
    bool has = false;
    if (TGridColumnItem* item = ItemAt(col); item && col >= FixedCols() && row >= FixedRows())
        has = item->Editor() == edComboEdit || item->Editor() == edComboList;
    // The handler sees the column's answer and may change it, so it has the final say.
    if (OnHasComboBox)
        OnHasComboBox(this, col, row, has);
    return has;
}

bool TExtColumnGrid::HasSpinEdit(int col, int row)
{
    // A spin column shows its always-visible spin buttons by its own editor kind, as a combo
    // column shows its button; OnHasSpinEdit and then OnGetEditorType keep the last word.
    if (col < FixedCols() || row < FixedRows() || OnHasSpinEdit || !ControlLook.SpinButtonsAlwaysVisible())
        return TExtStringGridAux::HasSpinEdit(col, row);
    TEditorType editor = DefaultEditor;
    if (TGridColumnItem* item = ItemAt(col))
        editor = item->Editor();
    // The column's editor passes through QueryCellEditor, so OnGetEditorType can still change it
    // before the spin test.
    QueryCellEditor(col, row, editor);
    return IsSpinKind(editor);
}

void TExtColumnGrid::IsFixedCell(int col, int row, bool& isFixed) const
{
    if (col >= FixedCols() && row >= FixedRows()) {
        const int real = RealColIndex(col);
        // A column marked fixed makes all its data cells fixed; the shown index is mapped to the
        // real one first.
        if (real >= 0 && real < m_columns->Count() && m_columns->Items(real)->Fixed())
            isFixed = true;
    }
    TExtStringGridAux::IsFixedCell(col, row, isFixed);
}

void TExtColumnGrid::CheckCanEdit(int col, int row, bool& canEdit)
{
    // Editing is refused by default: during loading, outside the item list, in fixed areas, for
    // read-only or fixed columns and for cells marked read-only.
    canEdit = false;
    if (!IsLoading() && col < m_columns->Count() && col >= FixedCols() && row >= FixedRows()) {
        const TGridColumnItem* item = m_columns->Items(col);
        canEdit = !item->ReadOnly && !item->Fixed();
        if (canEdit && HasCellProperties(col, row) && GetGridObject(col, row)->ReadOnly)
            canEdit = false;
    }
    const QPoint b = BaseCell(col, row);
    // The decision is passed for the cell BaseCell gives, and CanEditCell may still change it.
    CanEditCell(b.x(), b.y(), canEdit);
}

void TExtColumnGrid::IsPasswordCell(int col, int row, bool& isPassword)
{
    if (TGridColumnItem* item = ItemAt(col))
        isPassword = item->Password();
    TExtStringGridAux::IsPasswordCell(col, row, isPassword);
}

void TExtColumnGrid::GetCheckTrue(int col, int row, QString& value)
{
    // Here the base value comes first and the column's CheckTrue replaces it on normal cells, so
    // the column wins.
    TExtStringGridAux::GetCheckTrue(col, row, value);
    if (IsNormalCell(col, row))
        value = m_columns->Items(col)->CheckTrue;
}

void TExtColumnGrid::GetCheckFalse(int col, int row, QString& value)
{
    TExtStringGridAux::GetCheckFalse(col, row, value);
    if (IsNormalCell(col, row))
        value = m_columns->Items(col)->CheckFalse;
}

void TExtColumnGrid::GetColFloatFormat(int col, QString& fmt)
{
    if (TGridColumnItem* item = ItemAt(col); item && !item->FloatFormat().isEmpty()) {
        fmt = item->FloatFormat();
        return;
    }
    // Columns without their own format use the grid-wide FloatFormat.
    fmt = FloatFormat;
}

QString TExtColumnGrid::GetFormattedCell(int col, int row)
{
    TGridColumnItem* item = ItemAt(col);
    if (!item)
        return TExtStringGridAux::GetFormattedCell(col, row);
    const QString text = Cells(col, row);
    QString fmt = item->FloatFormat();
    const int type = DetectNumberType(text.trimmed());
    // Number types 0 and 1 count as floats; anything else prints as stored text unless
    // OnGetFloatFormat says otherwise.
    bool isFloat = type == 0 || type == 1;
    if (OnGetFloatFormat)
        OnGetFloatFormat(this, col, row, isFloat, fmt);
    if (fmt.isEmpty() || !isFloat)
        return text;
    // A format the text cannot satisfy falls back to the raw cell text instead of throwing out of
    // painting.
    try {
        return platform::Format(fmt, {Floats(col, row)});
    } catch (const std::exception&) {
        return text;
    }
}

bool TExtColumnGrid::PlainColumnMeasure(int col, int realCol)
{
    // A data check box column shows a box in every cell; a float format reformats each number.
    if (TGridColumnItem* item = ItemAt(realCol); item && (item->Editor() == edDataCheckBox || !item->FloatFormat().isEmpty()))
        return false;
    return TExtStringGridInput::PlainColumnMeasure(col, realCol);
}

TCellType TExtColumnGrid::GetCellType(int col, int row)
{
    const TCellType type = TExtStringGridAux::GetCellType(col, row);
    // The column only turns otherwise empty normal cells into data check boxes; cells that already
    // have a type keep it.
    if (Destroying() || type != ctEmpty || !IsNormalCell(col, row))
        return type;
    return m_columns->Items(col)->Editor() == edDataCheckBox ? ctDataCheckBox : type;
}

TCellGraphic* TExtColumnGrid::GetCellGraphic(int col, int row)
{
    if (TCellGraphic* own = TExtStringGridAux::GetCellGraphic(col, row))
        return own;
    if (Destroying() || !IsNormalCell(col, row) || m_columns->Items(col)->Editor() != edDataCheckBox)
        return nullptr;
    // One shared graphic object is rewritten and returned for each check-box cell, so its contents
    // hold only until the next call.
    m_cellGraphic.CellType = ctVirtCheckBox;
    m_cellGraphic.CellTransparent = ControlLook.ControlStyle() == csFlat;
    m_cellGraphic.CellHAlign = haCenter;
    m_cellGraphic.CellVAlign = vaCenter;
    return &m_cellGraphic;
}

// The sizing steps name the shown column; its limits are those of the column item it shows.
void TExtColumnGrid::UpdateColSize(int col, int& width)
{
    if (TGridColumnItem* item = ItemAt(RealColIndex(col))) {
        // A limit of 0 or below means none. For example, MinSize 50 turns a width of 30 into 50.
        if (item->MinSize > 0 && width < item->MinSize)
            width = item->MinSize;
        if (item->MaxSize > 0 && width > item->MaxSize)
            width = item->MaxSize;
    }
    TExtStringGridAux::UpdateColSize(col, width);
}

void TExtColumnGrid::UpdateAutoColSize(int col, int& width)
{
    if (TGridColumnItem* item = ItemAt(RealColIndex(col))) {
        if (item->AutoMinSize > 0 && width < item->AutoMinSize)
            width = item->AutoMinSize;
        if (item->AutoMaxSize > 0 && width > item->AutoMaxSize)
            width = item->AutoMaxSize;
    }
    TExtStringGridAux::UpdateAutoColSize(col, width);
}

int TExtColumnGrid::getEditLimit()
{
    const int c = col();
    // The column must be within the item list and outside the fixed columns; the edit length is
    // read from the item of the real column shown there.
    if (c < m_columns->Count() && c >= FixedCols())
        return m_columns->Items(RealColIndex(c))->EditLength;
    return TExtStringGridAux::getEditLimit();
}

QString TExtColumnGrid::getEditMask(int col, int row)
{
    QString mask;
    if (col < m_columns->Count() && col >= FixedCols())
        mask = m_columns->Items(RealColIndex(col))->EditMask;
    const QString inherited = TExtStringGridAux::getEditMask(col, row);
    // A non-empty mask from the base grid (its handlers) wins over the column's mask.
    return inherited.isEmpty() ? mask : inherited;
}

bool TExtColumnGrid::GetColumnFilter(int col)
{
    TExtStringGridAux::GetColumnFilter(col);
    TGridColumnItem* item = ItemAt(col);
    // Columns without filter entries report no filter.
    if (!item || item->Filter().Count() == 0)
        return false;
    platform::TStringList& list = FilterList();
    list.Clear();
    for (int i = 0; i < item->Filter().Count(); ++i) {
        const QString entry = item->Filter().Strings(i);
        const int eq = int(entry.indexOf(u'='));
        // Entries are "name=condition"; the drop-down shows the names, so "Big=>100" lists as
        // "Big", and an entry without '=' serves as both.
        list.Add(eq >= 0 ? entry.left(eq) : entry);
    }
    return true;
}

bool TExtColumnGrid::HasColumnFilter(int col)
{
    TGridColumnItem* item = ItemAt(col);
    return item && item->Filter().Count() > 0;
}

void TExtColumnGrid::FilterSelect(int itemIndex)
{
    const int col = FilterColumn();
    TGridColumnItem* item = ItemAt(col);
    if (item && itemIndex >= 0 && itemIndex < item->Filter().Count()) {
        const QString entry = item->Filter().Strings(itemIndex);
        const qsizetype eq = entry.indexOf(u'=');
        const QString name = eq < 0 ? entry : entry.left(eq);
        QString condition = eq < 0 ? entry : entry.mid(eq + 1);
        // The header can show the chosen name, and with automatic updates the filter is switched
        // off while its condition changes and then reapplied.
        if (AutoFilterDisplay)
            item->SetHeader(name);
        if (AutoFilterUpdate)
            SetFilterActive(false);
        if (OnFilterSelect)
            OnFilterSelect(this, col, itemIndex, name, condition);
        TFilterData* filter = Filter.ColumnFilter(col);
        filter->Condition = condition;
        filter->CaseSensitive = item->FilterCaseSensitive;
        if (AutoFilterUpdate) {
            SetFilterActive(true);
            // Moves the current row to the first data row unless no data rows remain.
            if (RowCount() != FixedRows() && !(RowCount() == 1 && FixedRowAlways()))
                SetRow(FixedRows());
            FilterDone();
        }
    }
    // Always clears the filter column, even when the index was out of range and nothing was
    // selected.
    SetFilterColumn(-1);
}

void TExtColumnGrid::mouseDown(platform::TMouseButton button, platform::TShiftState shift, int x, int y)
{
    TExtStringGridAux::mouseDown(button, shift, x, y);
    int c = -1, r = -1;
    mouseToCell(x, y, c, r);
    if (c < 0 || r < 0)
        return;
    const int real = RealColIndex(c);
    // Clicks in columns past the item list, or in columns without a popup menu, do nothing
    // further.
    if (real >= m_columns->Count())
        return;
    TGridColumnItem* item = m_columns->Items(real);
    if (!item->ColumnPopup)
        return;
    const bool fixedRow = r < FixedRows();
    const TColumnPopupType t = item->ColumnPopupType;
    const bool left = button == platform::TMouseButton::mbLeft;
    const bool right = button == platform::TMouseButton::mbRight;
    bool show = false;
    // The popup type chooses the button and the area: fixed-row cells, normal cells or all cells,
    // each for left or right click; middle clicks never show it.
    if (left)
        show = (fixedRow && (t == cpFixedCellsLClick || t == cpAllCellsLClick))
               || (!fixedRow && (t == cpNormalCellsLClick || t == cpAllCellsLClick));
    else if (right)
        show = (fixedRow && (t == cpFixedCellsRClick || t == cpAllCellsRClick))
               || (!fixedRow && (t == cpNormalCellsRClick || t == cpAllCellsRClick));
    if (!show)
        return;
    QMenu* menu = item->ColumnPopup;
    // The handler may swap or null the menu; a null menu shows nothing.
    if (OnColumnPopup)
        OnColumnPopup(this, real, r, menu);
    if (menu) {
        const Rect cell = cellRect(c, r);
        // The menu opens at the bottom-left corner of the clicked cell, mapped from viewport to
        // screen coordinates.
        menu->popup(viewport()->mapToGlobal(QPoint(cell.left, cell.bottom)));
    }
}

} // namespace controls::grid
