// Mouse moves over the string grid, the mouse leaving it, and the panning that follows the mouse.
#include "controls/grid/input/GridInput.h"

#include "controls/grid/util/ExtUtil.h"
#include "controls/grid/util/GridGlyphs.h"

#include <QCursor>
#include <QPainter>
#include <QScopeGuard>
#include <utility>
#include <QPixmap>
#include <QPolygon>

namespace controls::grid {

using namespace platform;

void TExtStringGridInput::mouseMove(TShiftState shift, int x, int y)
{
    // A column or row move whose release never came here (a window opened meanwhile took it)
    // ends with the first move without the button, instead of following the mouse on.
    if ((gridState() == TGridState::gsColMoving || gridState() == TGridState::gsRowMoving) && !shift.testFlag(ssLeft)) {
        m_mouseDownMove = false;
        cancelMode();
    }
    if (OleDragFromMove(shift, x, y))
        return;
    if (m_designing && ShowDesignHelper())
        DesignHitTest(x, y);
    const TGridRect s0 = Selection();
    int c = -1, r = -1;
    mouseToCell(x, y, c, r);
    if (c >= 0 && r >= 0 && !m_designing) {
        if (HoverRow && r != HoverRowIdx) {
            const int old = HoverRowIdx;
            HoverRowIdx = r;
            if (old >= 0 && old < RowCount())
                RepaintRow(old);
            RepaintRow(r);
        }
        HoverCellScrollBar(c, r);
        if (HoverFixedCells != hfNone && (m_hoverFixed.X != c || m_hoverFixed.Y != r)) {
            const TGridCoord old = m_hoverFixed;
            m_hoverFixed = TGridCoord{c, r};
            if (old.X != -1 && (old.X < FixedCols() || old.Y < FixedRows()))
                RepaintCell(old.X, old.Y);
            if (c < FixedCols() || r < FixedRows())
                RepaintCell(c, r);
        }
        // The list-view look draws the fixed cell under the mouse hot.
        if (Look() == glListView && (m_hotFixedCell.X != c || m_hotFixedCell.Y != r)) {
            const TGridCoord old = m_hotFixedCell;
            m_hotFixedCell = TGridCoord{c, r};
            if (IsFixedPlace(old))
                RepaintCell(old.X, old.Y);
            if (IsFixedPlace(m_hotFixedCell))
                RepaintCell(c, r);
        }
        const int rc = RealColIndex(c);
        // A cell's button is found by the display column, its expand button by the real one.
        const bool overButton = (HasButton(c, r) && GetCellButtonRect(c, r).contains(x, y))
                                || (HasExpand(rc, r) && GetExpandRect(rc, r).contains(x, y));
        // A merged block's button is its base cell's, which the block is painted as.
        const QPoint base = BaseCell(rc, r);
        const TGridCoord hovered{DisplColIndex(base.x()), base.y()};
        const TGridCoord old = m_hoverButton;
        if (overButton && old != hovered) {
            m_hoverButton = hovered;
            if (old.X >= 0)
                RepaintCell(old.X, old.Y);
            RepaintCell(hovered.X, hovered.Y);
        } else if (!overButton && old.X >= 0) {
            m_hoverButton = TGridCoord{-1, -1};
            RepaintCell(old.X, old.Y);
        }
    }
    const bool buttonDown = m_mouseDownMove;
    if (m_mouseResize && buttonDown) {
        ResizeSelectionTo(x, y);
        SetGridCursor(Qt::SizeFDiagCursor);
        return;
    }
    // Rows (columns) dragged through their headers.
    if (buttonDown && m_mouseSelectStart >= 0 && MouseActions.RowSelect && m_mouseSelectMode == msRowSelect) {
        if (r >= FixedRows() && r < FirstFooterRow()) {
            const int from = std::min(m_mouseSelectStart, r), to = std::max(m_mouseSelectStart, r);
            SetSelection(TGridRect{FirstNavigableCol(), std::max(from, FixedRows()), ColCount() - 1, to});
        }
        if (y > viewport()->height() - 4 && topRow() + visibleRowCount() < RowCount())
            setTopRow(topRow() + 1);
        else if (FixedRows() > 0 && y < rowHeights(0) && topRow() > FixedRows())
            setTopRow(topRow() - 1);
    } else if (buttonDown && m_mouseSelectStart >= 0 && MouseActions.ColSelect && m_mouseSelectMode == msColumnSelect
               && c >= 0) {
        // Dragged onto a fixed right column's header the columns end at the last data column.
        const int from = std::max(FixedCols(), std::min(m_mouseSelectStart, c));
        const int to = std::min(FirstFixedRightCol() - 1, std::max(m_mouseSelectStart, c));
        SetSelection(TGridRect{from, FixedRows(), to, FirstFooterRow() - 1});
    }
    // The borders of fixed columns (rows) size them; the dotted line follows while it runs.
    if (!m_designing) {
        m_sizeFixed = MouseActions.SizeFixedCol && c >= 0 && r >= 0 && FixedColBorderAt(x) >= 0;
        // In the header OnColumnSize may keep the column from being sized, as any other.
        if (m_sizeFixed && r < FixedRows() && OnColumnSize) {
            bool allow = true;
            OnColumnSize(this, FixedColBorderAt(x), allow);
            m_sizeFixed = allow;
        }
        m_sizeFixedR = MouseActions.SizeFixedRow && c >= 0 && r >= 0 && FixedRowBorderAt(y) >= 0;
        // In the fixed columns OnRowSize may keep the row from being sized, as any other.
        if (m_sizeFixedR && c < FixedCols() && OnRowSize) {
            bool allow = true;
            OnRowSize(this, FixedRowBorderAt(y), allow);
            m_sizeFixedR = allow;
        }
    }
    if (m_sizingFixed && m_sizeFixedX != x) {
        m_sizeFixedX = x;
        viewport()->update();
    }
    if (m_sizingFixedR && m_sizeFixedY != y) {
        m_sizeFixedY = y;
        viewport()->update();
    }
    // A column or row move may be refused while it runs.
    if (gridState() == TGridState::gsColMoving && OnColumnMove) {
        bool allow = true;
        OnColumnMove(this, m_moveCell, allow);
        if (!allow)
            cancelMode();
    } else if (gridState() == TGridState::gsRowMoving && OnRowMove) {
        bool allow = true;
        OnRowMove(this, m_moveCell, allow);
        if (!allow)
            cancelMode();
    }
    if (!m_designing && !buttonDown)
        UpdateSelectMode(x, y, c, r);
    TExtStringGridEdit::mouseMove(shift, x, y);
    // A drag keeps the columns scrolled where the press found them (KeepHorizScroll).
    if (Navigation.KeepHorizScroll && buttonDown && gridState() != TGridState::gsColMoving
        && m_pressLeftCol >= FixedCols() && m_pressLeftCol < ColCount() && leftCol() != m_pressLeftCol) {
        StartUpdate();
        setLeftCol(m_pressLeftCol);
        ResetUpdate();
    }
    ApplyGridCursor(x, y);
    // The size a sizing would give, to the events and the sizing hint.
    if (gridState() == TGridState::gsColSizing && sizingIndex() >= 0) {
        m_colSized = true;
        if (OnColumnSizing)
            OnColumnSizing(this, SizedCol(), LiveColSize(x));
    } else if (gridState() == TGridState::gsRowSizing && sizingIndex() >= 0) {
        m_rowSized = true;
        if (OnRowSizing)
            OnRowSizing(this, SizedRow(), LiveRowSize(y));
    } else if (m_sizingFixed && m_sizingFixedCol >= 0 && OnColumnSizing) {
        OnColumnSizing(this, m_sizingFixedCol, logicalX(x) - FixedColsExtent(m_sizingFixedCol));
    } else if (m_sizingFixedR && m_sizingFixedRow >= 0 && OnRowSizing) {
        OnRowSizing(this, m_sizingFixedRow, y - FixedRowsExtent(m_sizingFixedRow));
    }
    if (HintShowSizing)
        ShowSizingHint(x, y);
    if (Selection() != s0 && buttonDown) {
        const TGridRect s = Selection();
        SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    }
}

void TExtStringGridInput::UpdateSelectMode(int x, int y, int c, int r)
{
    TMouseSelection mode = msNormalSelect;
    if (SelectionResizer() && SelectionRectangle() && InSelectionHandle(x, y)) {
        mode = msResizeSelect;
    } else if (c >= 0 && r >= 0 && c < FixedCols() && r < FixedRows()) {
        if (MouseActions.AllSelect)
            mode = msAllSelect;
    } else if (c >= FixedCols() && r >= 0 && r < FixedRows()) {
        // The headers of data columns choose columns: a fixed right column is no data column.
        if (MouseActions.ColSelect && c < FirstFixedRightCol() && !InSizingZone(x, y))
            mode = msColumnSelect;
    } else if (c >= 0 && c < FixedCols() && r >= FixedRows()) {
        // Data rows only: the footer rows are fixed, as is a floating footer's last row.
        const int lastRow = FloatingFooter.Visible && FloatingFooter.FooterStyle == fsFixedLastRow
                                ? std::min(RowCount() - 2, FirstFooterRow() - 1)
                                : FirstFooterRow() - 1;
        // The node glyph contracts and expands its node: no row selection there.
        const bool onNodeGlyph = c == 0 && IsNode(r) && IsInNodeGlyph(r, x - cellRect(c, r).left);
        if (MouseActions.RowSelect && r <= lastRow && !InSizingZone(x, y) && !onNodeGlyph)
            mode = msRowSelect;
    }
    m_mouseSelectMode = mode;
}

namespace {
// An arrow cursor pointing down (columns) or right (rows), drawn once.
QCursor selectArrowCursor(bool down)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::white);
    p.setBrush(Qt::black);
    const QPolygon arrow = down ? QPolygon({QPoint(4, 1), QPoint(11, 1), QPoint(11, 8), QPoint(14, 8), QPoint(7, 15),
                                            QPoint(1, 8), QPoint(4, 8)})
                                : QPolygon({QPoint(1, 4), QPoint(8, 4), QPoint(8, 1), QPoint(15, 7), QPoint(8, 14),
                                            QPoint(8, 11), QPoint(1, 11)});
    p.drawPolygon(arrow);
    p.end();
    return down ? QCursor(pm, 7, 15) : QCursor(pm, 15, 7);
}
} // namespace

void TExtStringGridInput::SetGridCursor(const QCursor& cursor)
{
    const bool was = std::exchange(m_invokedCursorChange, true);
    viewport()->setCursor(cursor);
    m_invokedCursorChange = was;
}

void TExtStringGridInput::UnsetGridCursor()
{
    const bool was = std::exchange(m_invokedCursorChange, true);
    viewport()->unsetCursor();
    m_invokedCursorChange = was;
}

void TExtStringGridInput::ApplyGridCursor(int x, int y)
{
    // While panning the cursor shows the direction of the pan, whatever is under the mouse.
    if (m_panning)
        return;
    // Whatever the cell or the handlers choose here is the grid's own choice.
    const bool was = std::exchange(m_invokedCursorChange, true);
    const auto restore = qScopeGuard([this, was] { m_invokedCursorChange = was; });
    const bool sizing = gridState() == TGridState::gsColSizing || gridState() == TGridState::gsRowSizing;
    bool chosen = false;
    if (m_mouseSelectMode != msNormalSelect && !sizing) {
        chosen = true;
        switch (m_mouseSelectMode) {
        case msColumnSelect: viewport()->setCursor(selectArrowCursor(true)); break;
        case msRowSelect: viewport()->setCursor(selectArrowCursor(false)); break;
        case msAllSelect: viewport()->setCursor(Qt::CrossCursor); break;
        case msResizeSelect: viewport()->setCursor(Qt::SizeFDiagCursor); break;
        default: chosen = false; break;
        }
    }
    if (!chosen && m_cellSelectorMode) {
        viewport()->setCursor(Qt::UpArrowCursor);
    } else if (!chosen) {
        // The hand over a link; elsewhere the sizing cursor over a border, else none.
        int c = -1, r = -1;
        mouseToCell(x, y, c, r);
        const QString text = c >= 0 && r >= 0 ? Cells(RealColIndex(c), r) : QString();
        if (URLShow() && !text.isEmpty() && GetTextKind(text, EnableHTML) != 1 && IsURL(text)
            && gridState() == TGridState::gsNormal && !InSizingZoneOutside(x, y))
            viewport()->setCursor(Qt::PointingHandCursor);
        else {
            wmSetCursor(x, y);
            if (c >= 0 && r >= 0)
                GetCellCursor(c, r, x, y);
        }
    }
    // Over (or dragging) a fixed column's or row's sizing edge the split cursor shows in every
    // case: the edge is what a press there takes.
    if (m_sizeFixed || m_sizingFixed)
        viewport()->setCursor(Qt::SplitHCursor);
    else if (m_sizeFixedR || m_sizingFixedR)
        viewport()->setCursor(Qt::SplitVCursor);
}

void TExtStringGridInput::ShowSizingHint(int x, int y)
{
    int index = -1;
    QString text;
    if (gridState() == TGridState::gsColSizing && sizingIndex() >= 0) {
        index = SizedCol();
        text = QStringLiteral("cw=<b>%1</b>").arg(LiveColSize(x));
    } else if (gridState() == TGridState::gsRowSizing && sizingIndex() >= 0) {
        index = SizedRow();
        text = QStringLiteral("rh=<b>%1</b>").arg(LiveRowSize(y));
    } else if (m_sizingFixed && m_sizingFixedCol >= 0) {
        text = QStringLiteral("cw=<b>%1</b>").arg(logicalX(x) - FixedColsExtent(m_sizingFixedCol));
    } else if (m_sizingFixedR && m_sizingFixedRow >= 0) {
        text = QStringLiteral("rh=<b>%1</b>").arg(y - FixedRowsExtent(m_sizingFixedRow));
    } else {
        return;
    }
    Rect cell = index >= 0 ? cellRect(gridState() == TGridState::gsColSizing ? index : 0,
                                      gridState() == TGridState::gsColSizing ? 0 : index)
                           : cellRect(0, 0);
    ShowGridHint(text, viewport()->mapToGlobal(QPoint(cell.left, cell.top)));
}

void TExtStringGridInput::ResizeSelectionTo(int x, int y)
{
    int c = -1, r = -1;
    mouseToCell(x, y, c, r);
    if (c < 0 || r < 0)
        return;
    const TGridRect s{m_dropSelection.Left, m_dropSelection.Top, std::max(m_dropSelection.Right, c),
                      std::max(m_dropSelection.Bottom, r)};
    if (s != Selection()) {
        SetSelection(s);
        RepaintRect(s);
    }
}

void TExtStringGridInput::cmMouseLeave()
{
    TExtStringGridEdit::cmMouseLeave();
    m_mouseSelectMode = msNormalSelect;
    m_sizeFixed = m_sizeFixedR = false;
    if (HoverFixedCells != hfNone && m_hoverFixed.X != -1 && !m_noMouseLeave) {
        const TGridCoord old = m_hoverFixed;
        m_hoverFixed = TGridCoord{-1, -1};
        RepaintCell(old.X, old.Y);
    }
    if (Look() == glListView && IsFixedPlace(m_hotFixedCell))
        RepaintCell(m_hotFixedCell.X, m_hotFixedCell.Y);
    if (HoverRow && HoverRowIdx != -1) {
        const int old = HoverRowIdx;
        HoverRowIdx = -1;
        if (old < RowCount())
            RepaintRow(old);
    }
    // Nor is a cell's button under the mouse any more.
    if (m_hoverButton.X >= 0) {
        const TGridCoord old = std::exchange(m_hoverButton, TGridCoord{-1, -1});
        RepaintCell(old.X, old.Y);
    }
}

void TExtStringGridInput::StopPanning()
{
    if (!m_panning)
        return;
    m_panning = false;
    killWindowTimer(kPanTimerId);
    viewport()->releaseMouse();
    if (m_panOldCursor)
        SetGridCursor(*m_panOldCursor);
    else
        UnsetGridCursor();
    m_panOldCursor.reset();
    viewport()->update();
}

void TExtStringGridInput::PanStep()
{
    // A hidden grid hears no press or key that would end panning: panning ends with it.
    if (!isVisible()) {
        StopPanning();
        return;
    }
    const TGridRect s0 = Selection();
    const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
    int dy = 0, dx = 0;
    if (IntelliPan != ipHorizontal)
        dy = p.y() < m_panPos.y() - 5 ? -1 : p.y() > m_panPos.y() + 5 ? 1 : 0;
    if (IntelliPan != ipVertical)
        dx = p.x() < m_panPos.x() - 5 ? -1 : p.x() > m_panPos.x() + 5 ? 1 : 0;
    if (m_panDirection != QPoint(dx, dy)) {
        m_panDirection = QPoint(dx, dy);
        SetGridCursor(GridPanCursor(dx, dy));
    }
    // The cursor points where the pointer is on the screen; right to left the columns after the
    // current one stand to its left, so a pointer on the left moves on to them.
    if (rightToLeft())
        dx = -dx;
    const int lastDataRow = FirstFooterRow() - 1;
    const int lastDataCol = FirstFixedRightCol() - 1;
    // The current cell moves as a key moves it: the cell selection may refuse, an open editor
    // ends on its own cell first, and the view follows the cell.
    const auto moveTo = [this, lastDataCol, lastDataRow](int c, int r) {
        if (options().testFlag(goRowSelect))
            c = col();
        c = std::clamp(c, FixedCols(), std::max(FixedCols(), lastDataCol));
        r = std::clamp(r, FixedRows(), std::max(FixedRows(), lastDataRow));
        if (c != col())
            SetCol(c);
        if (r != row())
            SetRow(r);
    };
    moveTo(col(), row());
    if (dx == 0 && dy == 0)
        return;
    if (MouseActions.WheelAction() == waScroll) {
        if (dx != 0)
            setLeftCol(std::clamp(leftCol() + dx, FixedCols(), std::max(FixedCols(), ColCount() - visibleColCount())));
        if (dy != 0)
            setTopRow(std::clamp(topRow() + dy, FixedRows(), std::max(FixedRows(), RowCount() - visibleRowCount())));
    } else {
        moveTo(col() + dx, row() + dy);
    }
    viewport()->update();
    if (Selection() != s0) {
        const TGridRect s = Selection();
        SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
    }
}

} // namespace controls::grid
