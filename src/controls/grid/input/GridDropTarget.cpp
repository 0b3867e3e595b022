#include "controls/grid/input/GridDropTarget.h"

#include "controls/grid/base/BlockText.h"
#include "controls/grid/base/GridControls.h"
#include "controls/grid/input/GridInput.h"
#include "controls/grid/io/CellStream.h"
#include "controls/grid/io/Clipboard.h"
#include "controls/grid/io/Csv.h"
#include "controls/grid/io/Office.h"

#include <QScopeGuard>
#include <optional>

#include <algorithm>
#include <functional>
#include <vector>

namespace controls::grid {

TGridDropTarget::TGridDropTarget(TExtStringGridInput* grid) : platform::DropTarget(grid->viewport()), m_grid(grid) {}

TGridDropTarget::~TGridDropTarget()
{
    delete m_arwL.data();
    delete m_arwD.data();
    delete m_arwU.data();
}

void TGridDropTarget::RefreshAccepts()
{
    const TDragDropSettings& s = m_grid->DragDropSettings;
    AcceptText = s.OleAcceptText;
    AcceptFiles = s.OleAcceptFiles;
    AcceptURLs = s.OleAcceptURLs;
    AcceptCols = s.OleColumnDragDrop;
}

bool TGridDropTarget::ArrowsShown() const
{
    return (m_arwL && m_arwL->isVisible()) || (m_arwD && m_arwD->isVisible()) || (m_arwU && m_arwU->isVisible());
}

namespace {

// The grid a list's drag was noted for, and how many drags the grids had started by then.
struct ListDrag {
    const TExtStringGridInput* grid = nullptr;
    int gridDrags = 0;
};
ListDrag g_listDrag;
int g_gridDrags = 0;

} // namespace

void TGridDropTarget::NoteListDrag(const TExtStringGridInput* grid)
{
    g_listDrag = ListDrag{grid, g_gridDrags};
}

void TGridDropTarget::GridDragStarts()
{
    ++g_gridDrags;
}

int TGridDropTarget::ListDraggedColumn(const TExtStringGridInput& grid)
{
    return g_listDrag.grid == &grid && g_listDrag.gridDrags == g_gridDrags ? grid.m_oleDragCol : -1;
}

bool TGridDropTarget::ownDrag() const
{
    return !m_grid->m_dropRows.empty();
}

void TGridDropTarget::target(QPoint screen, int& col, int& row, bool& append) const
{
    TExtStringGridInput& g = *m_grid;
    append = false;
    const QPoint p = g.viewport()->mapFromGlobal(screen);
    g.mouseToCell(p.x(), p.y(), col, row);
    if (row < 0 && g.DragDropSettings.OleEntireRows && g.DragDropSettings.OleAppendRows && g.RowCount() > 0) {
        const platform::Rect last = g.CellRect(g.FixedCols(), g.RowCount() - 1);
        if (p.y() >= last.bottom && p.x() >= 0 && p.x() < g.viewport()->width()) {
            col = g.FixedCols();
            row = g.RowCount() - 1;
            append = true;
        }
    }
    // A point on a merged block aims at the block, whose value its base cell holds.
    if (col >= 0 && row >= 0 && !append && g.IsMergedNonBaseCell(g.RealColIndex(col), row)) {
        const QPoint base = g.BaseCell(g.RealColIndex(col), row);
        if (const int dc = g.DisplColIndex(base.x()); dc >= 0) {
            col = dc;
            row = base.y();
        }
    }
}

void TGridDropTarget::hideArrows()
{
    for (TArrowWindow* a : {m_arwL.data(), m_arwD.data(), m_arwU.data()})
        if (a)
            a->hide();
}

void TGridDropTarget::DragMouseEnter()
{
    const platform::ExchangeData& d = Dragged();
    m_dragLines = d.has(platform::ExchangeFormat::Text) ? io::SplitPasteLines(d.text()) : std::vector<io::TPasteLine>();
    m_dragCells = QPoint(0, 0);
    if (d.has(platform::ExchangeFormat::GridCells)) {
        const QByteArray cells = d.bytes(platform::ExchangeFormat::GridCells);
        qsizetype pos = 0;
        const io::TGridPropIO h = io::ReadBinHeader(cells, pos);
        m_dragCells = QPoint(std::max(0, h.ColCount), std::max(0, h.RowCount));
    }
}

void TGridDropTarget::DragMouseLeave()
{
    hideArrows();
    m_dragLines.clear();
}

bool TGridDropTarget::dropTakesAny(int c, int r, bool append)
{
    TExtStringGridInput& g = *m_grid;
    if (onDraggedBlock(c, r))
        return false;
    const platform::ExchangeData& d = Dragged();
    const TDragDropSettings& s = g.DragDropSettings;
    const int usableCols = io::UsableCols(g), usableRows = io::UsableRows(g);
    // Rows that come in for the drop are data rows of the grid's own; a grid that gave up header
    // rows takes the drop into rows that come in below them.
    const bool newRows = s.OleInsertRows || append || (g.FixedRowAlways() && g.RowCount() == 1 && r == 0)
                         || g.FixedRows() < g.FixedRowsMin();
    bool main = false;
    if (d.has(platform::ExchangeFormat::GridCells)) {
        // The cells go to the rectangle from the point on, each where a pasted cell would.
        const bool rowsComeIn = newRows && m_dragCells.y() > 0;
        for (int k = 0; !main && k < m_dragCells.x() && c + k < usableCols; ++k)
            for (int i = 0; !main && i < m_dragCells.y() && (rowsComeIn || r + i < usableRows); ++i)
                main = rowsComeIn || io::TakesPastedGridCell(g, c + k, r + i);
    } else if (d.has(platform::ExchangeFormat::Rtf) && platform::dropRTFFlag() && AcceptText) {
        main = io::TakesPastedCell(g, c, r);
    } else if (d.has(platform::ExchangeFormat::Text) && AcceptText) {
        // Pasted as text: a field at the first fixed right column grows the grid by a column
        // where the clipboard may, a line past the last usable row by a row.
        const int first = g.options().testFlag(platform::goRowSelect) ? (s.OleEntireRows ? 0 : g.FixedCols()) : c;
        const bool colsGrow = g.Navigation.AllowClipboardColGrow && first <= usableCols;
        const bool rowsComeIn = newRows || g.Navigation.ClipboardPasteAction == paInsert;
        const bool rowsGrow = g.Navigation.AllowClipboardRowGrow && r < usableRows;
        for (size_t i = 0; !main && i < m_dragLines.size(); ++i) {
            const int row = r + int(i);
            if (!rowsComeIn && row >= usableRows && !rowsGrow)
                break;
            const bool newRow = rowsComeIn || row >= usableRows;
            // A line's last field goes in when the line ended or the field holds something, or
            // follows another: an empty text has none.
            const io::TPasteLine& line = m_dragLines[i];
            const bool last = line.Ended || (!line.Fields.isEmpty() && !line.Fields.last().isEmpty()) || line.Fields.size() > 1;
            const int fields = int(line.Fields.size()) - (last || line.Fields.isEmpty() ? 0 : 1);
            for (int k = 0; !main && k < fields; ++k) {
                const int col = first + k;
                if (col >= usableCols)
                    main = colsGrow;
                else
                    main = newRow || io::TakesPastedCell(g, col, row);
                if (col >= usableCols)
                    break;
            }
        }
    }
    const bool url = d.has(platform::ExchangeFormat::Urls) && AcceptURLs && io::TakesPastedCell(g, c, r);
    return main || url;
}

void TGridDropTarget::DragMouseMove(QPoint screen, bool& allow, platform::DropFormats formats)
{
    TExtStringGridInput& g = *m_grid;
    // A drag the target takes none of gets no drop effect whatever is under the mouse: no arrow
    // may promise it a place.
    const bool taken = allow;
    int c = -1, r = -1;
    bool append = false;
    const bool colDrag = formats & platform::dfCol;
    if (!colDrag)
        target(screen, c, r, append);
    else {
        const QPoint p = g.viewport()->mapFromGlobal(screen);
        g.mouseToCell(p.x(), p.y(), c, r);
    }
    allow = allow && c >= 0 && r >= 0;
    const QPoint p = g.viewport()->mapFromGlobal(screen);
    if (allow && !colDrag) {
        // Auto-scroll: over the header row (or the top 8 pixels of a grid without one) up, over
        // the row that shows only in part down; sideways at most once per two ticks of the grid
        // timer, so that columns do not fly past.
        if ((r == 0 && g.topRow() > g.FixedRows()) || (g.FixedRows() == 0 && p.y() < 8 && g.topRow() > 0))
            g.setTopRow(g.topRow() - 1);
        else if (r >= g.topRow() + g.visibleRowCount() && r < g.RowCount())
            g.setTopRow(g.topRow() + 1);
        if (g.m_timerTicks % 2 == 0) {
            ++g.m_timerTicks;
            if (c == 0 && g.leftCol() > g.FixedCols())
                g.setLeftCol(g.leftCol() - 1);
            else if (c >= g.leftCol() + g.visibleColCount() && c < g.ColCount())
                g.setLeftCol(g.leftCol() + 1);
        }
    }
    if (colDrag) {
        if (c < 0 && p.x() >= 0 && p.y() >= 0) {
            c = g.ColCount();
            r = 0;
            allow = true;
        } else {
            allow = allow && r < g.FixedRows() && c >= g.FixedCols();
        }
    } else if (r >= 0 && r < g.FixedRows() && !(g.FixedRowAlways() && g.RowCount() == 1)
               && g.FixedRows() >= g.FixedRowsMin()) {
        // A header row takes no drop; a grid that gave up header rows takes one anywhere, into
        // the rows below them (DropText), where its arrow stands.
        allow = false;
    }
    if (formats & (platform::dfFile | platform::dfGridCells))
        allow = true;
    // A drop that would put nothing anywhere (on a footer row, a fixed right column, cells that
    // may not be edited, the grid's own dragged block) is no drop to show: no arrow, no effect.
    // A file may load the whole grid wherever it is let go.
    if (allow && !colDrag && !(formats & platform::dfFile) && c >= 0 && r >= 0 && !dropTakesAny(c, r, append))
        allow = false;
    if (g.OnOleDragOver)
        g.OnOleDragOver(&g, r, c, allow);
    allow = allow && ((c >= 0 && r >= 0) || (formats & platform::dfFile));
    // The arrows: above and below a column position, or left of the target row.
    hideArrows();
    if (!taken || !allow || c < 0 || r < 0)
        return;
    // An arrow is a window of its own: it stands at a screen position.
    auto place = [&](QPointer<TArrowWindow>& arrow, TArrowDirection dir, QPoint at) {
        if (arrow && arrow->Arrow() != TArrowWindow::Outline(dir))
            delete arrow.data();
        if (!arrow)
            arrow = new TArrowWindow(g.window(), dir);
        arrow->move(at);
        arrow->show();
        arrow->raise();
    };
    if (colDrag) {
        // A data column dropped on a fixed right column or past the last one goes before the
        // fixed right columns (they stay the last ones): the arrows mark that spot. A hidden
        // fixed right column out of a list comes back among them and goes before the column
        // under the mouse, past the end last, and over a data column to their start.
        const int listCol = ListDraggedColumn(g);
        const bool listFixedRight = listCol >= 0 && listCol >= g.FirstFixedRightRealCol();
        const int spot = listFixedRight ? std::max(c, g.FirstFixedRightCol()) : std::min(c, g.FirstFixedRightCol());
        int cc = std::min(spot, g.ColCount() - 1);
        bool atEnd = spot >= g.ColCount();
        // The grid's own column, moved within the grid, lands where the move puts it: after the
        // column under the mouse when it goes towards the end, before it when it goes back; a
        // fixed right column stays among the fixed right ones.
        const int dragged = listCol == -1 && g.DragDropSettings.OleColumnReorder ? m_ownColumnDrag : -1;
        if (dragged >= 0 && dragged < g.ColCount()) {
            if (const int to = columnLanding(dragged, c); to != dragged) {
                cc = to;
                atEnd = to > dragged;
            }
        }
        // The header row under the mouse (past the end, or where a handler let the column go
        // elsewhere, the first).
        const int hr = r < g.FixedRows() ? r : 0;
        // A column that lands out of view (the fixed right columns scroll with the others) is
        // marked at the edge of the columns in view on its side. The column's own header cell
        // tells: a header block over several columns may reach into view from a column that
        // does not.
        if (cc >= g.FixedCols() && g.cellRect(cc, hr).width() <= 0) {
            if (cc < g.leftCol()) {
                cc = g.leftCol();
                atEnd = false;
            } else {
                int last = g.leftCol();
                while (last + 1 < cc && g.cellRect(last + 1, hr).width() > 0)
                    ++last;
                cc = last;
                atEnd = true;
            }
        }
        // The header cell under the mouse, in the column's own edges: a header block over
        // several columns does not move with it, and the column lands beside the column under
        // the mouse, not beside the block.
        platform::Rect rc = g.CellRect(cc, hr);
        const platform::Rect own = g.CalcCellRect(cc, hr);
        rc.left = own.left;
        rc.right = own.right;
        // At the column's start, or at its end; right to left the columns run from the right,
        // and the corner and the arrows' side are the mirror image.
        const int x = atEnd ? rc.right : rc.left;
        auto at = [&](TArrowDirection dir, int y) {
            const int width = TArrowWindow::Outline(dir).boundingRect().right() + 1;
            const platform::Rect box = g.mirroredIn(platform::Rect{x, y, x + width, y + 1}, rc);
            return g.viewport()->mapToGlobal(QPoint(box.left, y));
        };
        place(m_arwD, arrDown, at(arrDown, rc.top - 8));
        place(m_arwU, arrUp, at(arrUp, rc.bottom));
    } else {
        // A grid holding only its header row takes the drop into a row that comes in below it.
        const bool headerOnly = g.FixedRowAlways() && g.RowCount() == 1;
        const int row = std::min(headerOnly ? 1 : r, g.RowCount() - 1);
        // Whole rows: the first data column, or the first one in view where the grid is
        // scrolled sideways past it: a column out of view has no place on the screen.
        const int col = g.DragDropSettings.OleEntireRows ? std::max(g.FixedCols(), g.leftCol()) : c;
        platform::Rect rc = g.CellRect(col, row);
        // The row's own top: a block of several rows in that column is not where the row is.
        const platform::Rect own = g.CalcCellRect(col, row);
        rc.top = own.top;
        // Whole rows start at that column in view, also where its cell belongs to a block that
        // reaches out of view.
        if (g.DragDropSettings.OleEntireRows) {
            rc.left = own.left;
            rc.right = own.right;
        } else if (col >= g.FixedCols() && col < g.leftCol()) {
            // A block scrolled past its first column shows from the first column in view.
            const platform::Rect shown = g.CalcCellRect(g.leftCol(), row);
            rc.left = shown.left;
            rc.right = shown.right;
        }
        // Likewise a block whose first row is scrolled past shows from the top row in view.
        if (row >= g.FixedRows() && row < g.topRow())
            rc.top = g.CalcCellRect(col, g.topRow()).top;
        // At the row's start, pointing into it: right to left beside its right edge.
        const bool rtl = g.rightToLeft();
        QPoint at = g.viewport()->mapToGlobal(QPoint(rtl ? rc.right + 1 : rc.left - 10, rc.top));
        // A grid that gave up its header rows takes the lines below them, wherever the mouse is:
        // where appended rows go (see DropText).
        if (append || g.FixedRows() < g.FixedRowsMin()) {
            // Appended rows come in above the footer rows: the arrow stands at the first one's
            // top, else below the last row.
            const int usable = io::UsableRows(g);
            if (usable >= 0 && usable < g.RowCount())
                at.setY(g.viewport()->mapToGlobal(QPoint(0, g.CellRect(g.FixedCols(), usable).top)).y());
            else
                at.ry() += rc.height();
        } else if (headerOnly) {
            at.ry() += rc.height();
        }
        place(m_arwL, rtl ? arrRight : arrLeft, at);
    }
}

namespace {

// Hears the cells a paste stores (it reports each one after storing it) and hands each report
// on to the grid's own handlers.
class PasteRecorder {
public:
    PasteRecorder(TExtStringGridInput& grid, std::vector<QPoint>& stored)
        : m_grid(grid), m_plain(std::move(grid.OnClipboardAfterPasteCell)),
          m_wide(std::move(grid.OnClipboardAfterPasteWideCell))
    {
        grid.OnClipboardAfterPasteCell = [this, &stored](QObject* sender, int col, int row, const QString& value) {
            stored.emplace_back(col, row);
            if (m_plain)
                m_plain(sender, col, row, value);
        };
        grid.OnClipboardAfterPasteWideCell = [this, &stored](QObject* sender, int col, int row, const QString& value) {
            stored.emplace_back(col, row);
            if (m_wide)
                m_wide(sender, col, row, value);
        };
    }
    ~PasteRecorder()
    {
        m_grid.OnClipboardAfterPasteCell = std::move(m_plain);
        m_grid.OnClipboardAfterPasteWideCell = std::move(m_wide);
    }
    PasteRecorder(const PasteRecorder&) = delete;
    PasteRecorder& operator=(const PasteRecorder&) = delete;

private:
    TExtStringGridInput& m_grid;
    TExtStringGridEdit::PastedCellEvent m_plain;
    TExtStringGridEdit::PastedCellEvent m_wide;
};

// A drop of lines or cells: with OleInsertRows rows come in for it, a structure change the grid
// announces; otherwise it only writes cells, and an open edit ends first in its own cell all the
// same, as it does for any drop.
class DropStructure {
public:
    explicit DropStructure(TExtStringGridInput& g)
    {
        if (g.DragDropSettings.OleInsertRows)
            m_scope.emplace(g, TStructureKind::Insert);
        else
            g.EndOpenEdits();
    }

private:
    std::optional<TBaseGrid::TStructureScope> m_scope;
};

// The cells a move takes away are emptied as recorded changes: with the drop into this grid
// they make one undo sequence, so that one undo brings the moved texts back where they were.
class MoveRecorder {
public:
    MoveRecorder(TExtStringGridInput& g, bool joinsDrop)
        : m_grid(g), m_undo(g.UndoRedo() && g.UndoRedo()->Grid() == &g ? g.UndoRedo() : nullptr), m_joinsDrop(joinsDrop)
    {
    }
    ~MoveRecorder()
    {
        if (m_open)
            m_undo->StopSequence();
    }
    MoveRecorder(const MoveRecorder&) = delete;
    MoveRecorder& operator=(const MoveRecorder&) = delete;

    void empty(int realCol, int row)
    {
        const QString old = m_grid.Cells(realCol, row);
        if (m_undo && !old.isEmpty()) {
            if (!m_open) {
                if (m_joinsDrop)
                    m_undo->JoinLastSequence();
                else
                    m_undo->StartSequence();
                m_open = true;
            }
            m_undo->RegisterChange(realCol, row, old, QString());
        }
        m_grid.SetCellEx(realCol, row, QString());
    }

private:
    TExtStringGridInput& m_grid;
    TExtGridUndoRedo* m_undo;
    bool m_joinsDrop;
    bool m_open = false;
};

} // namespace

platform::DropTaken TGridDropTarget::DropText(QPoint screen, const QString& text)
{
    TExtStringGridInput& g = *m_grid;
    const auto arrows = qScopeGuard([this] { hideArrows(); });
    int c = -1, r = -1;
    bool append = false;
    target(screen, c, r, append);
    if (c < 0 || r < 0 || onDraggedBlock(c, r))
        return {};
    const QPoint extent = io::TextExtent(text);
    // The rows the paste writes: every line of the text, empty ones too, but the empty rest
    // after a final line break.
    const std::vector<io::TPasteLine> split = io::SplitPasteLines(text);
    int lines = int(split.size());
    if (lines > 1 && split.back().Text.isEmpty() && !split.back().Ended)
        --lines;
    lines = std::max(1, lines);
    if (g.options().testFlag(platform::goRowSelect))
        c = g.DragDropSettings.OleEntireRows ? 0 : g.FixedCols();
    bool allow = true;
    if (g.OnOleDrop)
        g.OnOleDrop(&g, r, c, text, allow);
    if (!allow)
        return {};
    // Rows may come in for the lines: an open edit ends in its own cell first.
    const DropStructure structure(g);
    // A grid holding only its header row takes the drop into rows that come in below it.
    if (g.FixedRowAlways() && g.RowCount() == 1 && r == 0) {
        r = 1;
        append = true;
    }
    const int rowsBefore = g.RowCount();
    const std::vector<int> dragged = g.m_dropRows;
    // A grid that gave up header rows holds no data row: its header rows come back first and
    // the lines go in below them, before the footer rows, also without OleInsertRows.
    const io::THeaderBack back = io::BringBackHeader(g);
    append = append || back.GaveUp;
    insertRows(r, lines, append);
    std::vector<QPoint> stored;
    int rows = 0, cols = 0;
    {
        const PasteRecorder recorder(g, stored);
        io::PasteText(g, c, r, rows, cols, text);
    }
    if (stored.empty()) {
        undoRows(r, rowsBefore + back.Count, dragged);
        io::TakeBackHeader(g, back);
        return {};
    }
    platform::DropTaken taken;
    taken.format = platform::ExchangeFormat::Text;
    for (const QPoint& at : stored)
        taken.parts.emplace_back(at.x() - c, at.y() - r);
    if (ownDrag())
        m_ownOrigin = QPoint(c, r);
    const int left = std::max(c, g.FixedCols());
    const int width = std::max(1, extent.x() - (g.options().testFlag(platform::goRowSelect) ? g.FixedCols() : 0));
    // The block ends where the paste stopped writing: before the fixed right columns and the
    // footer rows, where the drop began among the data cells (the current cell goes to its end).
    const int lastCol = left < g.FirstFixedRightCol() ? g.FirstFixedRightCol() - 1 : g.ColCount() - 1;
    const int lastRow = r < g.FirstFooterRow() ? g.FirstFooterRow() - 1 : g.RowCount() - 1;
    const TGridRect block{left, r, std::min(lastCol, left + width - 1), std::min(lastRow, r + lines - 1)};
    g.SetSelection(block);
    hideArrows();
    if (g.OnOleDropped)
        g.OnOleDropped(&g, block);
    return taken;
}

void TGridDropTarget::insertRows(int& row, int lines, bool append)
{
    TExtStringGridInput& g = *m_grid;
    // Below the last row the drop appends, where its arrow stands, also without OleInsertRows:
    // pasted from the last row on it would write over that row's texts.
    if (!g.DragDropSettings.OleInsertRows && !append)
        return;
    // Rows of this grid's own drag that the inserted rows push down follow them (the grid's
    // cellsFollow) and are taken away at their new place after a move.
    const int top = g.topRow();
    if (append) {
        // The new rows go above the footer rows, which keep their texts and stay last.
        row = io::UsableRows(g);
        io::GrowUsableRows(g, row + lines);
    } else {
        g.InsertRows(row, lines);
    }
    g.setTopRow(top > g.FixedRows() ? top + (append ? 0 : lines) : top);
}

bool TGridDropTarget::onDraggedBlock(int col, int row)
{
    TExtStringGridInput& g = *m_grid;
    const TGridRect d = g.m_dropSelection;
    if (!ownDrag())
        return false;
    const bool rowDragged = g.MouseActions.DisjunctRowSelect()
                                ? g.RowSelect(g.RowSelectIndex(row))
                                : std::find(g.m_dropRows.begin(), g.m_dropRows.end(), row) != g.m_dropRows.end();
    return rowDragged && (g.options().testFlag(platform::goRowSelect) || (col >= d.Left && col <= d.Right));
}

void TGridDropTarget::undoRows(int row, int rowsBefore, const std::vector<int>& dragged)
{
    TExtStringGridInput& g = *m_grid;
    // Rows that came in after the last row, by a higher count, go by a lower one: the rows the
    // grid kept past its last row (cut off by a lower count before) came back with them and go
    // back there as they were, where a removal took them for good.
    // Rows that came into a grid short of its footer rows came in as footer rows: they go again
    // without taking the grid's footer count down with them.
    const int footers = g.FixedFooters();
    if (g.RowCount() > rowsBefore && row >= rowsBefore)
        g.SetRowCount(rowsBefore);
    else if (g.RowCount() > rowsBefore)
        g.RemoveRows(row, g.RowCount() - rowsBefore);
    if (g.FixedFooters() != footers)
        g.SetFixedFooters(footers);
    g.m_dropRows = dragged;
}

platform::DropTaken TGridDropTarget::DropStream(QPoint screen, const QByteArray& stream)
{
    TExtStringGridInput& g = *m_grid;
    const auto arrows = qScopeGuard([this] { hideArrows(); });
    int c = -1, r = -1;
    bool append = false;
    target(screen, c, r, append);
    if (c < 0 || r < 0 || onDraggedBlock(c, r))
        return {};
    const DropStructure structure(g);
    const int rowsBefore = g.RowCount();
    const std::vector<int> dragged = g.m_dropRows;
    // Dropped cells get new rows as dropped text does, so that rows moved within the grid
    // do not overwrite the rows under the drop. Every row of the stream takes bytes of it.
    qsizetype pos = 0;
    const int lines = int(std::clamp<qint64>(io::ReadBinHeader(stream, pos).RowCount, 0, stream.size()));
    // A grid holding only its header row takes them into rows that come in below it.
    if (g.FixedRowAlways() && g.RowCount() == 1 && r == 0)
        append = true;
    // So does a grid that gave up header rows, once they came back (see DropText).
    io::THeaderBack back;
    if (lines > 0) {
        back = io::BringBackHeader(g);
        append = append || back.GaveUp;
        insertRows(r, lines, append);
    }
    // Dropped cells go where pasted ones would: never into a footer row or a fixed right
    // column, nor into cells that may not be edited.
    platform::DropTaken taken;
    taken.format = platform::ExchangeFormat::GridCells;
    // What the cells held, for the undo records of the drop: one sequence, as a text drop makes.
    std::vector<std::pair<QPoint, QString>> before;
    io::LoadAtPointFromBinStream(
        g, QPoint(c, r), stream, 0,
        [&](int col, int row) {
            const bool takes = io::TakesPastedGridCell(g, col, row);
            if (takes) {
                taken.parts.emplace_back(col - c, row - r);
                before.emplace_back(QPoint(g.RealColIndex(col), row), g.Cells(g.RealColIndex(col), row));
            }
            return takes;
        },
        false);
    if (TExtGridUndoRedo* undo = g.UndoRedo(); undo && undo->Grid() == &g && !before.empty()) {
        undo->StartSequence();
        for (const auto& [at, old] : before)
            if (const QString now = g.Cells(at.x(), at.y()); now != old)
                undo->RegisterChange(at.x(), at.y(), old, now);
        undo->StopSequence();
    }
    if (taken.parts.empty()) {
        undoRows(r, rowsBefore + back.Count, dragged);
        io::TakeBackHeader(g, back);
        return {};
    }
    if (ownDrag())
        m_ownOrigin = QPoint(c, r);
    hideArrows();
    if (g.OnOleDropped)
        g.OnOleDropped(&g, g.Selection());
    return taken;
}

platform::DropTaken TGridDropTarget::DropRTF(QPoint screen, const QString& rtf)
{
    return intoCell(screen, rtf, platform::ExchangeFormat::Rtf, m_grid->OnOleDrop);
}

platform::DropTaken TGridDropTarget::DropURL(QPoint screen, const QString& url)
{
    return intoCell(screen, url, platform::ExchangeFormat::Urls, m_grid->OnOleDropURL);
}

platform::DropTaken TGridDropTarget::intoCell(
    QPoint screen, const QString& text, platform::ExchangeFormat format,
    const std::function<void(TExtStringGridInput*, int, int, const QString&, bool&)>& event)
{
    TExtStringGridInput& g = *m_grid;
    const auto arrows = qScopeGuard([this] { hideArrows(); });
    int c = -1, r = -1;
    bool append = false;
    target(screen, c, r, append);
    bool allow = true;
    if (event)
        event(&g, r, c, text, allow);
    // The cell takes the text as it would take it pasted.
    if (!allow || c < 0 || r < 0 || onDraggedBlock(c, r) || !io::TakesPastedCell(g, c, r))
        return {};
    // The drop is the user's doing elsewhere: an open edit ends first, in its own cell.
    g.EndOpenEdits();
    g.SetCells(g.RealColIndex(c), r, text);
    platform::DropTaken taken;
    taken.format = format;
    taken.whole = format != platform::ExchangeFormat::Rtf;
    taken.parts.emplace_back(0, 0);
    if (ownDrag())
        m_ownOrigin = QPoint(c, r);
    return taken;
}

platform::DropTaken TGridDropTarget::DropFiles(QPoint screen, const QStringList& files)
{
    TExtStringGridInput& g = *m_grid;
    hideArrows();
    if (files.size() != 1)
        return {};
    const QString name = files.first();
    int c = -1, r = -1;
    bool append = false;
    target(screen, c, r, append);
    bool allow = true;
    if (g.OnOleDropFile)
        g.OnOleDropFile(&g, r, c, name, allow);
    if (!allow)
        return {};
    platform::DropTaken taken;
    const QString upper = name.toUpper();
    auto load = [&](void (*reader)(TExtStringGridPaint&, const QString&)) {
        bool allowed = true;
        if (g.OnOleDrop)
            g.OnOleDrop(&g, -1, -1, name, allowed);
        if (!allowed)
            return;
        reader(g, name);
        taken.whole = true;
    };
    if (upper.contains(QLatin1String(".CSV")))
        load([](TExtStringGridPaint& grid, const QString& file) { io::LoadFromCSV(grid, file); });
    if (upper.contains(QLatin1String(".XLS")))
        load([](TExtStringGridPaint& grid, const QString& file) { io::LoadFromXLS(grid, file); });
    return taken;
}

int TGridDropTarget::columnLanding(int col, int c) const
{
    const TExtStringGridInput& g = *m_grid;
    // A column dropped on a fixed right column or past the last column goes before the fixed
    // right columns: they stay the last ones, as a move by the header keeps them.
    if (col >= g.FixedCols() && col < g.FirstFixedRightCol())
        return std::max(g.FixedCols(), std::min(c, g.FirstFixedRightCol() - 1));
    // A fixed right column moves among them only: let go over a data column it goes to their
    // start, since the last data column would otherwise take its place among them and no
    // longer be edited, pasted into or dropped on.
    if (col >= g.FirstFixedRightCol())
        return std::max(g.FirstFixedRightCol(), std::min(c, g.ColCount() - 1));
    return std::min(c, g.ColCount() - 1);
}

platform::DropTaken TGridDropTarget::DropCol(QPoint screen, int col)
{
    TExtStringGridInput& g = *m_grid;
    const QPoint p = g.viewport()->mapFromGlobal(screen);
    int c = -1, r = -1;
    g.mouseToCell(p.x(), p.y(), c, r);
    if (c < 0)
        c = g.ColCount();
    hideArrows();
    const bool enh = g.EnhRowColMove;
    // A column noted for a list's drag that ended before this one began is no longer dragged.
    const int listCol = ListDraggedColumn(g);
    g.m_oleDragCol = -1;
    if (listCol != -1) {
        if (g.m_oleDragList)
            g.m_oleDragList(g.m_oleDragIndex);
        g.UnHideColumn(listCol);
        const int from = g.DisplColIndex(listCol);
        const int to = columnLanding(from, c);
        g.EnhRowColMove = true;
        if (from >= 0 && from != to)
            g.MoveColumn(from, to);
        g.EnhRowColMove = enh;
    } else if (g.DragDropSettings.OleColumnReorder && col >= 0 && col < g.ColCount()) {
        c = columnLanding(col, c);
        if (col != c) {
            g.EnhRowColMove = true;
            g.MoveColumn(col, c);
            g.EnhRowColMove = enh;
        }
    }
    if (g.OnOleDropCol)
        g.OnOleDropCol(&g, r, c, col);
    // The column's drop is the grid's (or its handler's) to make: it was taken.
    platform::DropTaken taken;
    taken.whole = true;
    taken.format = platform::ExchangeFormat::GridColumn;
    return taken;
}

void TGridDropTarget::RemoveMoved(TExtStringGridInput& g, const TDraggedCells& dragged, const platform::DropTaken& taken,
                                  QPoint own)
{
    const TGridRect d = g.m_dropSelection;
    const std::vector<int> blockRows = g.m_dropRows;
    MoveRecorder recorder(g, own.x() >= 0);
    const bool rowsGo = g.DragDropSettings.OleRemoveRows && g.options().testFlag(platform::goRowSelect);
    const bool disjunct = g.MouseActions.DisjunctRowSelect();
    if (taken.whole) {
        // A target that tells only its effect (another program): the whole block went.
        if (rowsGo) {
            if (disjunct) {
                g.RemoveSelectedRows();
            } else {
                // A run of neighbouring rows at a time, from the bottom up.
                std::vector<int> bottomUp = blockRows;
                std::sort(bottomUp.begin(), bottomUp.end(), std::greater<>());
                for (size_t i = 0; i < bottomUp.size();) {
                    size_t j = i + 1;
                    while (j < bottomUp.size() && bottomUp[j] == bottomUp[j - 1] - 1)
                        ++j;
                    g.RemoveRows(bottomUp[j - 1], int(j - i));
                    i = j;
                }
            }
        } else if (disjunct) {
            g.ClearSelection();
        } else {
            for (int cc = d.Left; cc <= d.Right; ++cc)
                for (int rr : blockRows)
                    recorder.empty(g.RealColIndex(cc), rr);
        }
        return;
    }
    if (!taken.any())
        return;
    // Where each line of what was taken came from (its row as it stands now), and its first
    // column; the cells of the grid format are the block's rectangle, the RTF its one cell.
    std::vector<int> rows;
    int left = d.Left;
    int width = d.Right - d.Left + 1;
    if (taken.format == platform::ExchangeFormat::Rtf) {
        rows.push_back(dragged.rtfCell.y());
        left = dragged.rtfCell.x();
        width = 1;
    } else if (taken.format == platform::ExchangeFormat::Text && disjunct) {
        for (int k = g.FixedRows(); k < g.RowCount(); ++k)
            if (g.RowSelect(g.RowSelectIndex(k)))
                rows.push_back(k);
    } else {
        rows = blockRows;
    }
    std::vector<QStringList> fields;
    if (taken.format == platform::ExchangeFormat::Text) {
        left = dragged.textLeft;
        for (const io::TPasteLine& line : io::SplitPasteLines(dragged.text))
            fields.push_back(line.Fields);
    }
    const int lines = int(rows.size());
    std::vector<std::vector<char>> took(static_cast<size_t>(lines));
    for (const QPoint& p : taken.parts) {
        if (p.y() < 0 || p.y() >= lines || p.x() < 0)
            continue;
        std::vector<char>& line = took[size_t(p.y())];
        if (int(line.size()) <= p.x())
            line.resize(size_t(p.x()) + 1, 0);
        line[size_t(p.x())] = 1;
    }
    auto tookField = [&](int k, int i) { return k < int(took[size_t(i)].size()) && took[size_t(i)][size_t(k)] != 0; };
    auto rowHoldsText = [&](int row) {
        for (int rc = 0; rc < g.ColCount() + g.NumHiddenColumns(); ++rc)
            if (!g.Cells(rc, row).isEmpty())
                return true;
        return false;
    };
    // A line whose every text was taken moved whole: its row may go.
    auto whole = [&](int i) {
        if (taken.format == platform::ExchangeFormat::Rtf)
            return false;
        if (taken.format != platform::ExchangeFormat::Text) {
            for (int k = 0; k < width; ++k)
                if (!tookField(k, i))
                    return false;
            return true;
        }
        if (i >= int(fields.size()))
            return false;
        for (qsizetype k = 0; k < fields[size_t(i)].size(); ++k)
            if (!fields[size_t(i)][k].isEmpty() && !tookField(int(k), i))
                return false;
        // A line of empty cells that placed nothing (the empty rest after the last line break,
        // or one that fell on a footer row) took nothing of its row: the row stays with the
        // texts of its hidden and fixed columns, unless it holds none.
        return !took[size_t(i)].empty() || !rowHoldsText(rows[size_t(i)]);
    };
    // What a drop into this grid wrote is not the drag's to take away.
    std::vector<QPoint> written;
    if (own.x() >= 0)
        for (const QPoint& p : taken.parts)
            written.push_back(own + p);
    auto wasWritten = [&](int col, int row) {
        return std::find(written.begin(), written.end(), QPoint(col, row)) != written.end();
    };
    auto rowWritten = [&](int row) {
        return std::any_of(written.begin(), written.end(), [row](const QPoint& w) { return w.y() == row; });
    };
    // Rows moved within the grid bring the texts of their hidden columns to the rows they went
    // to: all are read before any is written, since the rows written may be among those read.
    if (own.x() >= 0 && rowsGo && g.NumHiddenColumns() > 0) {
        std::vector<int> hiddenCols;
        for (int rc = 0; rc < g.ColCount() + g.NumHiddenColumns(); ++rc)
            if (g.IsHiddenColumn(rc))
                hiddenCols.push_back(rc);
        std::vector<std::pair<int, QStringList>> carried;
        for (int i = 0; i < lines; ++i) {
            if (!whole(i) || took[size_t(i)].empty() || own.y() + i >= io::UsableRows(g))
                continue;
            QStringList texts;
            for (int rc : hiddenCols)
                texts << g.Cells(rc, rows[size_t(i)]);
            carried.emplace_back(own.y() + i, texts);
        }
        for (const auto& [row, texts] : carried)
            for (size_t k = 0; k < hiddenCols.size(); ++k)
                g.SetCellEx(hiddenCols[k], row, texts[qsizetype(k)]);
    }
    auto clearTaken = [&](int i) {
        const int row = rows[size_t(i)];
        // The cells the drag read its fields from, for the block a merged cell belongs to.
        const TGridRect read{left, rows.front(), left + width - 1, rows.back()};
        for (size_t k = 0; k < took[size_t(i)].size(); ++k) {
            const int col = left + int(k);
            // A cell that only repeats its merged block's text gave an empty field: what took
            // it took nothing of the block, which stays unless the field that carried it went.
            if (took[size_t(i)][k] && col < g.ColCount() && !wasWritten(col, row)
                && !RepeatsBlockText(g, g.RealColIndex(col), row, read))
                recorder.empty(g.RealColIndex(col), row);
        }
    };
    std::vector<int> gone; // lines whose rows go, from the bottom up
    for (int i = lines - 1; i >= 0; --i) {
        if (rowsGo && whole(i) && !rowWritten(rows[size_t(i)]))
            gone.push_back(i);
        else
            clearTaken(i);
    }
    std::sort(gone.begin(), gone.end(), [&](int a, int b) { return rows[size_t(a)] > rows[size_t(b)]; });
    for (int i : gone) {
        // Counted with the hidden rows: a contracted node row of one hidden row goes and that
        // row shows in its place, which leaves the count of shown rows as it was.
        const int before = g.TotalRowCount();
        g.RemoveRows(rows[size_t(i)], 1);
        // A grid keeps one row: the texts taken from the row it keeps are emptied.
        if (g.TotalRowCount() == before)
            clearTaken(i);
    }
    if (!gone.empty() && disjunct)
        g.ClearRowSelect();
}

} // namespace controls::grid
