/*
 * Implements the shared row routines by moving cell texts and never adding or removing grid rows.
 * Insert and delete shift texts through every data column from 1 up to fullColCount, hidden ones
 * included, so column 0 with the row numbers stays as it is. Copy and paste go through the
 * workspace's `Row_Clipboard`; a paste also needs the caller's copied-here flag and a clipboard as
 * wide as the grid. The Enter handling walks only shown columns in reading order to the next cell
 * whose editor takes typed text.
 */
#include "tables/frame/window/GridRows.h"

#include "controls/grid/column/ColumnGrid.h"
#include "platform/text/Text.h"
#include "platform/ui/Dialogs.h"
#include "workspace/Workspace.h"

#include <QPoint>

namespace tables {

using workspace::text;
using workspace::ws;

int fullColCount(const TExtColumnGrid* grid) { return grid->ColCount() + grid->NumHiddenColumns(); }

void Grid_Insert_Row(int row, TExtColumnGrid* grid)
{
    const int rows = grid->RowCount();
    const int cols = fullColCount(grid);
    // Bottom up, so each row is copied down before it is overwritten. Example: rows 0..4, insert
    // at 2: row 3 goes to 4 (row 4's texts are lost), row 2 goes to 3, then row 2 is cleared.
    for (int r = rows - 2; r >= row; --r)
        for (int c = 1; c < cols; ++c)
            grid->SetCells(c, r + 1, grid->Cells(c, r));
    for (int c = 1; c < cols; ++c)
        grid->SetCells(c, row, QString());
}

void Grid_Delete_Row(int row, TExtColumnGrid* grid)
{
    const int rows = grid->RowCount();
    const int cols = fullColCount(grid);
    // Top down, so each row takes the texts below it before those are overwritten. Example: rows
    // 0..4, delete 2: 3 goes to 2, 4 goes to 3, then row 4 is cleared.
    for (int r = row; r <= rows - 2; ++r)
        for (int c = 1; c < cols; ++c)
            grid->SetCells(c, r, grid->Cells(c, r + 1));
    for (int c = 1; c < cols; ++c)
        grid->SetCells(c, rows - 1, QString());
}

void Grid_Copy_Row(TExtColumnGrid* grid, int row)
{
    QStringList& clip = ws().Row_Clipboard;
    clip.clear();
    const int cols = fullColCount(grid);
    for (int c = 1; c < cols; ++c)
        clip.push_back(grid->Cells(c, row));
}

void Grid_Paste_Row(TExtColumnGrid* grid, int row, bool copiedHere)
{
    if (!copiedHere) {
        platform::showError(text(1043));
        return;
    }
    const QStringList& clip = ws().Row_Clipboard;
    const int cols = fullColCount(grid);
    // The clipboard holds one text per data column, so a grid of 6 columns needs exactly 5 texts.
    if (cols != clip.size() + 1) {
        platform::showError(text(1042));
        return;
    }
    bool inUse = false;
    // A check box never makes a row count as in use, so a row holding only ticked boxes is
    // overwritten without asking.
    for (int c = 1; c < cols && !inUse; ++c)
        inUse = grid->Columns().Items(c)->Editor() != controls::grid::edDataCheckBox &&
                !platform::trim(grid->Cells(c, row)).isEmpty();
    if (inUse && !platform::askYesNo(text(1041)))
        return;
    for (int c = 1; c < cols; ++c)
        grid->SetCells(c, row, clip[c - 1]);
}

void Grid_Auto_Size_Col(TExtColumnGrid* grid, int row, int col)
{
    // Only a double click on header row 0 fits the column.
    if (ws().Opt_Double_Click_Auto_Size != 0 && row == 0)
        grid->AutoSizeCol(col, 0);
}

namespace {

// Whether a key typed into the cell (display column) lands in it: an editable cell whose editor
// is not a check box or a button.
bool takesTypedText(TExtColumnGrid* grid, int col, int row)
{
    // The caller passes a display column; the edit check, the column list and the editor query all
    // take the real index.
    const int real = grid->RealColIndex(col);
    bool canEdit = true;
    grid->CheckCanEdit(real, row, canEdit);
    if (!canEdit)
        return false;
    using namespace controls::grid;
    // The grid's default editor applies unless the column has an item, and the query handler may
    // still change the kind.
    TEditorType kind = grid->DefaultEditor;
    if (const TGridColumnItem* item = grid->Columns().Items(real))
        kind = item->Editor();
    grid->QueryCellEditor(real, row, kind);
    return kind != edDataCheckBox && kind != edCheckBox && kind != edButton && kind != edNone;
}

// The cell after (col, row) in reading order that takes typed text, after the last row from row
// 1; the plain next cell when none does. Moves stay among the shown columns: a hidden one cannot
// take the focus.
QPoint nextTypedCell(TExtColumnGrid* grid, int col, int row)
{
    const int cols = grid->ColCount();
    const int rows = grid->RowCount();
    auto next = [&](QPoint p) {
        // Steps right. After the last shown column it goes to column 1 of the next row, and after
        // the last row to row 1. Example with cols 4 and rows 3: (3, 2) becomes (1, 1).
        return p.x() < cols - 1 ? QPoint(p.x() + 1, p.y()) : QPoint(1, p.y() < rows - 1 ? p.y() + 1 : 1);
    };
    const QPoint plain = next(QPoint(col, row));
    QPoint p = plain;
    // The walk is bounded by the number of data cells, so a grid with no typable cell stops after
    // one round and falls back to the plain next cell.
    for (int n = (cols - 1) * (rows - 1); n > 0; --n, p = next(p))
        if (takesTypedText(grid, p.x(), p.y()))
            return p;
    return plain;
}

} // namespace

void Grid_Enter_Next_Cell(TExtColumnGrid* grid, QChar& key)
{
    if (ws().Opt_Jump_Field_Tables == 0 || key.unicode() != 13)
        return;
    const int col = grid->Col();
    const int row = grid->Row();
    // Row 0 and column 0 are fixed cells: no move is made, but the key is still cleared.
    if (col > 0 && row > 0) {
        const QPoint to = nextTypedCell(grid, col, row);
        grid->MoveToCell(to.x(), to.y());
    }
    key = QChar();
}

} // namespace tables
