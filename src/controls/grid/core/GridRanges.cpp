// Operations on a rectangle, a row, a column or the whole grid that keep its structure:
// clearing, trimming, colouring, merging runs of equal cells, finding a cell, the used cells
// and the range exports save.
#include "controls/grid/core/ExtStringGrid.h"

#include "platform/text/Text.h"

#include <QScopeGuard>
#include <QWidget>
#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace controls::grid {

void TExtStringGrid::ClearRect(int col1, int row1, int col2, int row2)
{
    const int total = TotalColCount();
    const bool hasProps = HasCellProps() && CellPropsAlive() > 0;
    // A merged block the rectangle covers whole goes with its cells' properties. One it covers
    // in part stays whole: its cells inside lose their other properties but keep their place in
    // the block, so that neither a base spans cells that no longer know it nor cells outside
    // point at a base that is gone.
    const GridGeometry geometry = Geometry();
    auto inRect = [&](int storeCol, int shownRow) {
        if (shownRow < std::max(0, row1) || shownRow > row2)
            return false;
        if (!SaveHiddenCells)
            return storeCol >= std::max(0, col1) && storeCol <= col2;
        if (geometry.isHidden(grid::RealCol(storeCol)))
            return false;
        const int shown = geometry.shown(grid::RealCol(storeCol)).value();
        return shown >= std::max(0, col1) && shown <= col2;
    };
    std::map<std::pair<int, int>, bool> blocksKept; // by the base's real cell
    auto keepsBlock = [&](int storeCol, int row) {
        const std::optional<GridBlock> b = geometry.block(StoreCell{grid::RealCol(storeCol), ShownRow(row)});
        if (!b)
            return false;
        const auto key = std::make_pair(b->base.col.value(), b->base.row.value());
        if (const auto known = blocksKept.find(key); known != blocksKept.end())
            return known->second;
        bool partly = false;
        for (int rr = b->base.row.value(); rr <= b->last.row.value() && !partly; ++rr) {
            if (geometry.isHidden(grid::RealRow(rr))) {
                partly = true;
                break;
            }
            const int shownRow = geometry.shown(grid::RealRow(rr)).value();
            for (int cc = b->base.col.value(); cc <= b->last.col.value() && !partly; ++cc)
                partly = !inRect(cc, shownRow);
        }
        blocksKept[key] = partly;
        return partly;
    };
    std::set<int> freedBlocks; // the blocks the rectangle covers whole, by name
    for (int r = std::max(0, row1); r <= row2; ++r) {
        for (int c = std::max(0, col1); c <= col2; ++c) {
            const int a = SaveHiddenCells ? RealColIndex(c) : c;
            if (!ClearTextOnly && hasProps && a < total && r < rowCount() && GetGridObject(a, r)) {
                const TCellProperties* p = GetGridObject(a, r);
                const bool keep = !Destroying() && p->IsMerged() && keepsBlock(a, r);
                const bool isBase = p->IsBaseCell;
                const int spanX = p->CellSpanX, spanY = p->CellSpanY, blockId = p->BlockId;
                if (!keep && !Destroying() && p->IsMerged() && blockId != 0 && geometry.block(StoreCell{grid::RealCol(a), ShownRow(r)}))
                    freedBlocks.insert(blockId);
                // The outline is no content of the cells: a node and the levels of the rows in
                // it stay, so that the rows a contracted node hides can still be shown.
                const int nodeLevel = a == 0 ? p->NodeLevel : 0;
                TCellGraphic* node = a == 0 && !Destroying() ? graphicAt(0, r) : nullptr;
                if (node && node->CellType == ctNode)
                    GetGridObject(0, r)->GraphicObject = nullptr;
                else
                    node = nullptr;
                RemoveCellGraphic(a, r);
                FreeCellProps(a, r);
                if (keep || node || nodeLevel > 0) {
                    TCellProperties* fresh = GetCellProperties(a, r);
                    if (keep) {
                        fresh->IsBaseCell = isBase;
                        fresh->CellSpanX = spanX;
                        fresh->CellSpanY = spanY;
                        fresh->BlockId = blockId;
                    }
                    fresh->NodeLevel = nodeLevel;
                    fresh->GraphicObject = node;
                }
            }
            if (!Destroying() && !cells(a, r).isEmpty()) {
                setCells(a, r, QString());
                if (a != c)
                    RepaintCell(c, r);
            }
        }
    }
    for (int id : freedBlocks)
        BlockFreed(id);
    if (col1 <= 0 && row1 <= 0 && col2 >= colCount() - 1 && row2 >= rowCount() - 1 && !ClearTextOnly)
        SetHasCellProps(CellPropsAlive() > 0);
    // The change names store columns: shown ones are mapped, store ones are named as given.
    if (!Destroying())
        CellsChanged(SaveHiddenCells ? QRect(QPoint(RealColIndex(col1), row1), QPoint(RealColIndex(col2), row2))
                                     : QRect(QPoint(col1, row1), QPoint(col2, row2)));
}

void TExtStringGrid::ClearRows(int rowIndex, int count)
{
    // Whole rows: every store column, hidden ones included, whatever SaveHiddenCells says of
    // the column indexes (read as shown ones, they would run past the last shown column).
    if (rowCount() > 0 && colCount() > 0 && count > 0)
        withSaveHiddenCells(false, [&] { ClearRect(0, rowIndex, TotalColCount() - 1, rowIndex + count - 1); });
}

void TExtStringGrid::ClearCols(int colIndex, int count)
{
    if (rowCount() > 0 && colCount() > 0 && count > 0)
        ClearRect(colIndex, 0, colIndex + count - 1, rowCount() - 1);
}

void TExtStringGrid::ClearNormalRows(int rowIndex, int count)
{
    // The data columns are store columns, hidden ones among them: taken as shown ones, a hidden
    // column would shift the range onto the fixed right columns.
    if (rowCount() > 0 && colCount() > 0 && count > 0) {
        const RealColSpan data = Geometry().realCols(GridZone::Data);
        withSaveHiddenCells(false, [&] {
            ClearRect(data.first.value(), rowIndex, data.last().value(), rowIndex + count - 1);
        });
    }
}

void TExtStringGrid::ClearNormalCols(int colIndex, int count)
{
    if (rowCount() > 0 && colCount() > 0 && count > 0) {
        const ShownRowSpan data = Geometry().shownRows(GridZone::Data);
        ClearRect(colIndex, data.first.value(), colIndex + count - 1, data.last().value());
    }
}

void TExtStringGrid::ClearNormalCells()
{
    // Without fixed columns the node buttons stand among the cells cleared: the outline goes
    // first, so that no contracted row stays hidden without a node to show it.
    if (fixedCols() == 0 && m_numNodes > 0)
        RemoveAllNodes();
    const GridGeometry geometry = Geometry();
    const RealColSpan cols = geometry.realCols(GridZone::Data);
    const ShownRowSpan rows = geometry.shownRows(GridZone::Data);
    withSaveHiddenCells(false, [&] {
        ClearRect(cols.first.value(), rows.first.value(), cols.last().value(), rows.last().value());
    });
}

void TExtStringGrid::Clear()
{
    if (!Destroying() && m_numNodes > 0)
        RemoveAllNodes();
    // Every real column, hidden ones included, whatever SaveHiddenCells says of the indexes.
    withSaveHiddenCells(false, [this] { ClearRect(0, 0, TotalColCount() - 1, rowCount() - 1); });
    SearchInc.clear();
    if (NumHiddenColumns() > 0)
        invalidate();
}

void TExtStringGrid::ClearAll()
{
    Clear();
    for (int h = 0; h < NumHiddenRows(); ++h)
        if (const platform::GridRow* cells = HiddenRowItem(h).Cells)
            for (const auto& t : std::vector<platform::GridRow::TextCell>(cells->texts()))
                setHiddenText(h, t.col, QString());
}

void TExtStringGrid::ClearSelection()
{
    if (MouseActions.DisjunctRowSelect()) {
        // Whole data rows: every real column, hidden ones included. A footer row flagged with
        // them (rows selected to the grid's end) is no data row and keeps its texts.
        const ShownRowSpan data = Geometry().shownRows(GridZone::Data);
        withSaveHiddenCells(false, [&] {
            for (int r = data.first.value(); r < data.end.value(); ++r)
                if (RowSelect(MouseActions.RowSelectPersistent ? RealRowIndex(r) : r))
                    ClearRows(r, 1);
        });
        return;
    }
    // Selected columns and the selection count display columns: the cells cleared are those
    // shown there, never a hidden column's.
    withSaveHiddenCells(true, [this] {
        if (MouseActions.DisjunctColSelect()) {
            for (int c = fixedCols(); c < colCount(); ++c)
                if (ColSelect(c))
                    ClearCols(c, 1);
            return;
        }
        const TGridRect s = Selection();
        ClearRect(s.Left, s.Top, s.Right, s.Bottom);
    });
}

void TExtStringGrid::withSaveHiddenCells(bool on, const std::function<void()>& f)
{
    const auto restore = qScopeGuard([this, before = SaveHiddenCells] { SaveHiddenCells = before; });
    SaveHiddenCells = on;
    f();
}

void TExtStringGrid::TrimRow(int row)
{
    // The shown cells of the row, each in the store column behind it.
    withSaveHiddenCells(true, [&] { TrimRect(0, row, ColCount() - 1, row); });
}

void TExtStringGrid::TrimAll()
{
    withSaveHiddenCells(true, [this] { TrimRect(0, 0, ColCount() - 1, RowCount() - 1); });
}

QString TExtStringGrid::storedText(const GridGeometry& geometry, int col, int row) const
{
    if (const std::optional<GridBlock> b = geometry.block(StoreCell{controls::grid::RealCol(col), ShownRow(row)}))
        return AllGridCells(b->base.col.value(), b->base.row.value());
    return GetGridCell(col, row);
}

void TExtStringGrid::TrimRect(int col1, int row1, int col2, int row2)
{
    // The stored texts are trimmed: what a display-text hook makes of them is no cell's text.
    const GridGeometry geometry = Geometry();
    for (int r = std::max(0, row1); r <= std::min(row2, rowCount() - 1); ++r) {
        for (int c = std::max(0, col1); c <= col2; ++c) {
            const int a = SaveHiddenCells ? RealColIndex(c) : c;
            if (a >= TotalColCount())
                break;
            const QString t = storedText(geometry, a, r);
            const QString trimmed = platform::trim(t);
            if (trimmed != t)
                SetCells(a, r, trimmed);
        }
    }
}

void TExtStringGrid::ColorRect(int col1, int row1, int col2, int row2, Color color)
{
    for (int r = row1; r <= row2; ++r)
        for (int c = col1; c <= col2; ++c)
            SetColors(c, r, color);
}

void TExtStringGrid::MergeColumnCells(int colIndex, bool mainMerge)
{
    const ShownRowSpan data = Geometry().shownRows(GridZone::Data);
    int start = data.first.value();
    int length = 1;
    for (int r = start + 1; r < data.end.value(); ++r) {
        if (Cells(colIndex, r) == Cells(colIndex, r - 1) && (mainMerge || RowSpanIdentical(r, r - 1))) {
            ++length;
            continue;
        }
        if (length > 1)
            MergeCells(colIndex, start, 1, length);
        start = r;
        length = 1;
    }
    if (length > 1)
        MergeCells(colIndex, start, 1, length);
}

void TExtStringGrid::MergeRowCells(int rowIndex, bool mainMerge)
{
    // Runs of equal cells as shown; a block takes the store columns from its first shown column
    // to its last, hidden ones between them included.
    const int last = FirstFixedRightCol() - 1;
    auto merge = [&](int first, int length) {
        if (length > 1) {
            const int from = RealColIndex(first);
            MergeCells(from, rowIndex, RealColIndex(first + length - 1) - from + 1, 1);
        }
    };
    int start = fixedCols();
    int length = 1;
    for (int c = fixedCols() + 1; c <= last; ++c) {
        const int rc = RealColIndex(c), before = RealColIndex(c - 1);
        if (Cells(rc, rowIndex) == Cells(before, rowIndex) && (mainMerge || ColSpanIdentical(rc, before))) {
            ++length;
            continue;
        }
        merge(start, length);
        start = c;
        length = 1;
    }
    merge(start, length);
}

void TExtStringGrid::SplitColumnCells(int colIndex)
{
    // The walk goes on at the first shown row after a block's last one (its span counts real
    // rows, hidden ones among them). The last data row is not looked at.
    const GridGeometry geometry = Geometry();
    const int end = geometry.lastDataRow().value();
    std::vector<int> merged;
    for (int r = 0; r < end;) {
        const std::optional<GridBlock> b = geometry.block(StoreCell{controls::grid::RealCol(colIndex), ShownRow(r)});
        if (b && IsYMergedCell(colIndex, r)) {
            merged.push_back(r);
            r = std::max(r, b->shown.bottom.value()) + 1;
        } else {
            ++r;
        }
    }
    for (int r : merged)
        SplitCells(colIndex, r);
}

void TExtStringGrid::SplitRowCells(int rowIndex)
{
    // The store columns left of the last shown column before the fixed right columns.
    const int end = RealColIndex(FirstFixedRightCol() - 1);
    int c = 0;
    while (c < end) {
        if (IsMergedCell(c, rowIndex)) {
            const int span = CellSpan(c, rowIndex).x();
            SplitCells(c, rowIndex);
            c += span + 1;
        } else {
            ++c;
        }
    }
}

void TExtStringGrid::SplitAllCells()
{
    if (!HasCellProps())
        return;
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < TotalColCount(); ++c)
            // Through any of its shown cells: a block whose base row is hidden is split too.
            if (IsMergedCell(c, r))
                SplitCells(c, r);
}

void TExtStringGrid::MergeCols(int col1, int col2, const QString& separator)
{
    // The stored texts are joined: what a display-text hook makes of them is no cell's text.
    const GridGeometry geometry = Geometry();
    for (int r = fixedRows(); r < rowCount(); ++r)
        SetCells(col1, r, platform::trim(storedText(geometry, col1, r) + separator + storedText(geometry, col2, r)));
    // Hidden rows are joined as well: the second column goes from them too.
    for (int h = 0; h < NumHiddenRows(); ++h) {
        const int r = m_hidden.Idx[size_t(h)];
        if (r >= fixedRows())
            setHiddenText(h, col1, platform::trim(AllGridCells(col1, r) + separator + AllGridCells(col2, r)));
    }
    RemoveCols(col2, 1);
}

bool TExtStringGrid::IsCell(const QString& text, int& c, int& r)
{
    // The shown cells, each shown column read in the store column behind it; the cell found is
    // answered as Cells takes it (store column, shown row).
    for (int i = 0; i < rowCount(); ++i) {
        for (int j = 0; j < colCount(); ++j) {
            if (cells(RealColIndex(j), i) == text) {
                c = RealColIndex(j);
                r = i;
                return true;
            }
        }
    }
    return false;
}

bool TExtStringGrid::IsWideCell(int c, int r) const { return Cells(c, r).startsWith(QStringLiteral("|\\")); }

TGridRect TExtStringGrid::UsedCells()
{
    // In store columns, hidden ones included.
    int left = TotalColCount() - 1, top = rowCount() - 1, right = 0, bottom = 0;
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < TotalColCount(); ++c) {
            if (cells(c, r).isEmpty())
                continue;
            left = std::min(left, c);
            right = std::max(right, c);
            top = std::min(top, r);
            bottom = std::max(bottom, r);
        }
    }
    if (right < left || bottom < top)
        return TGridRect{0, 0, 0, 0};
    return TGridRect{left, top, right, bottom};
}

int TExtStringGrid::SaveStartCol() const { return SaveFixedCells || SaveFixedCols ? 0 : fixedCols(); }
int TExtStringGrid::SaveEndCol() const
{
    return SaveFixedCells || SaveFixedCols ? colCount() - 1 : FirstFixedRightCol() - 1;
}
int TExtStringGrid::SaveColCount() const
{
    // The columns the writers write: with SaveHiddenCells every real column of the range, the
    // hidden ones among them; else the shown ones (a hidden fixed right column is no shown one
    // to leave out).
    if (SaveHiddenCells)
        return Geometry().saveRealCols(SaveFixedCells || SaveFixedCols).count();
    return SaveEndCol() - SaveStartCol() + 1;
}
int TExtStringGrid::SaveStartRow() const { return SaveFixedCells || SaveFixedRows ? 0 : fixedRows(); }
// The footer rows are the last real rows: a hidden one leaves the last shown row in the range.
int TExtStringGrid::SaveEndRow() const
{
    return SaveFixedCells || SaveFixedRows ? rowCount() - 1 : FirstFooterRow() - 1;
}
int TExtStringGrid::SaveRowCount() const
{
    return SaveFixedCells || SaveFixedRows ? rowCount() : FirstFooterRow() - fixedRows();
}

} // namespace controls::grid
