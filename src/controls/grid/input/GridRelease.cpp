// Mouse button releases on the string grid, the double click, and the context menu that follows one.
#include "controls/grid/input/GridInput.h"

#include "controls/grid/io/Clipboard.h"

#include <QContextMenuEvent>
#include <cmath>
#include <utility>

namespace controls::grid {

using namespace platform;

void TExtStringGridInput::FinishSelectionResize()
{
    const TGridRect now = Selection();
    if (OnSelectionResize)
        OnSelectionResize(this, m_dropSelection, now);
    // The block copied at the press goes into the enlarged selection (with smart pasting it is
    // repeated over it), editing counted as on for the paste.
    const TGridOptions before = options();
    if (!before.testFlag(goEditing)) {
        SetEditChangeFlag();
        setOptions(before | goEditing);
    }
    io::PasteSelectionFromClipboard(*this);
    if (!before.testFlag(goEditing)) {
        SetEditChangeFlag();
        setOptions(before);
    }
    m_mouseResize = false;
    if (OnSelectionResized)
        OnSelectionResized(this, m_dropSelection, now);
}

void TExtStringGridInput::EndOpenEdits()
{
    if (!Destroying()) {
        if (m_pushedCellButton.X >= 0) {
            const TGridCoord pushed = std::exchange(m_pushedCellButton, TGridCoord{-1, -1});
            if (pushed.X < ColCount() && pushed.Y < RowCount())
                PushButton(pushed.X, pushed.Y, false);
        }
        if (m_fixedCellPushed) {
            m_fixedCellPushed = false;
            const TGridCoord pushed = std::exchange(m_pushedFixed, TGridCoord{-1, -1});
            if (pushed.X >= 0 && pushed.X < ColCount() && pushed.Y >= 0 && pushed.Y < RowCount())
                RepaintCell(pushed.X, pushed.Y);
        }
    }
    TExtStringGridEdit::EndOpenEdits();
}

void TExtStringGridInput::wmLButtonUp(TWMMouse& msg)
{
    m_mouseDownMove = false;
    m_mouseDownFlag = false;
    m_mouseSelectMode = msNormalSelect;
    m_mouseSelectStart = -1;
    const int x = msg.XPos, y = msg.YPos;
    int c = -1, r = -1;
    mouseToCell(x, y, c, r);
    ClearColMoveFlag();
    if (m_mouseResize) {
        ResizeSelectionTo(x, y);
        FinishSelectionResize();
        return;
    }
    // A fixed column (row) sized by its border gets its new width (height).
    if (m_sizingFixed || m_sizingFixedR) {
        const bool cols = m_sizingFixed;
        m_sizeFixed = m_sizingFixed = m_sizeFixedR = m_sizingFixedR = false;
        viewport()->update();
        HideGridHint();
        if (cols && m_sizingFixedCol >= 0) {
            int width = std::max(0, logicalX(x) - FixedColsExtent(m_sizingFixedCol));
            setColWidths(m_sizingFixedCol, width);
            if (OnEndColumnSize)
                OnEndColumnSize(this, m_sizingFixedCol);
            const int asked = width;
            UpdateColSize(m_sizingFixedCol, width);
            if (width != asked)
                setColWidths(m_sizingFixedCol, width);
        } else if (!cols && m_sizingFixedRow >= 0) {
            setRowHeights(m_sizingFixedRow, std::max(0, y - FixedRowsExtent(m_sizingFixedRow)));
            if (OnEndRowSize)
                OnEndRowSize(this, m_sizingFixedRow);
        }
        return;
    }
    if (m_fixedCellPushed) {
        m_fixedCellPushed = false;
        RepaintCell(m_pushedFixed.X, m_pushedFixed.Y);
        const TGridCoord pushed = m_pushedFixed;
        m_pushedFixed = TGridCoord{-1, -1};
        if (m_pushedCellButton == pushed) {
            // A fixed cell shown as a button is clicked when released on itself.
            m_pushedCellButton = TGridCoord{-1, -1};
            if (c == pushed.X && r == pushed.Y && !HasButton(c, r))
                ButtonClick(RealColIndex(c), r);
        }
    }

    if (m_pushedCellButton.X >= 0) {
        const TGridCoord pushed = m_pushedCellButton;
        m_pushedCellButton = TGridCoord{-1, -1};
        const int prc = RealColIndex(pushed.X);
        bool enabled = options().testFlag(goEditing);
        bool pushedFixed = false;
        IsFixedCell(pushed.X, pushed.Y, pushedFixed);
        if (c >= 0 && r >= 0 && !ControlLook.NoDisabledButtonLook()) {
            const QPoint b = BaseCell(RealColIndex(c), r);
            bool canEdit = true;
            CheckCanEdit(b.x(), b.y(), canEdit);
            bool f = false;
            IsFixedCell(DisplColIndex(b.x()), b.y(), f);
            enabled = canEdit && !f;
        }
        if (enabled || ControlLook.NoDisabledButtonLook() || pushedFixed) {
            PushButton(pushed.X, pushed.Y, false);
            if (c >= 0 && r >= 0) {
                const QPoint b = BaseCell(RealColIndex(c), r);
                const int bc = DisplColIndex(b.x());
                if (HasButton(bc, b.y()) && GetCellButtonRect(bc, b.y()).contains(x, y))
                    ButtonClick(prc, pushed.Y);
                if (HasExpand(b.x(), b.y()) && GetExpandRect(b.x(), b.y()).contains(x, y))
                    ExpandClick(prc, pushed.Y, ToggleExpand(prc, pushed.Y));
            }
        } else {
            PushButton(pushed.X, pushed.Y, false);
        }
        if (c >= 0 && r >= 0) {
            const QPoint b = BaseCell(RealColIndex(c), r);
            const int bc = DisplColIndex(b.x());
            if ((HasButton(bc, b.y()) && GetCellButtonRect(bc, b.y()).contains(x, y))
                || (HasExpand(b.x(), b.y()) && GetExpandRect(b.x(), b.y()).contains(x, y)))
                return;
        }
    }
    if (m_doOnClick && c >= 0 && r >= 0 && (c < FixedCols() || r < FixedRows())
        && !(r < FixedRows() && InHeaderSizingBorder(x, y, c, r)) && onClick)
        onClick(this);
    m_doOnClick = false;

    // A border let go beyond the grid's far side (where the columns run to, or below the rows)
    // drops the sizing: the column (row) keeps its size and no end of a sizing is reported.
    if ((gridState() == TGridState::gsColSizing && (rightToLeft() ? x < 0 : x > viewport()->width()))
        || (gridState() == TGridState::gsRowSizing && y > viewport()->height()))
        cancelMode();
    const bool moving = gridState() == TGridState::gsColMoving || gridState() == TGridState::gsRowMoving;
    const bool sized = gridState() == TGridState::gsColSizing || gridState() == TGridState::gsRowSizing;
    const int sizedIndex = sizingIndex();
    const bool sizedCols = gridState() == TGridState::gsColSizing;
    // The plain grid's own move changes the places of data columns (rows) only: the fixed right
    // columns and the fixed footer rows are the last ones by their places.
    if (moving) {
        const bool cols = gridState() == TGridState::gsColMoving;
        const int first = cols ? FixedCols() : FixedRows();
        const int end = cols ? FirstFixedRightCol() : FirstFooterRow();
        if (moveIndex() < first || moveIndex() >= end || movePos() < first || movePos() >= end)
            cancelMode();
    }
    // A press that dragged its column (row) elsewhere was a move, not a click on a column (row).
    const bool moved = moving && (gridState() == TGridState::gsColMoving || gridState() == TGridState::gsRowMoving)
                       && moveIndex() != movePos();
    TExtStringGridEdit::wmLButtonUp(msg);
    HideGridHint();
    if (std::exchange(m_releaseEnded, false)) {
        m_deselectState = false;
        m_disjunctPress = false;
        return;
    }
    if (sized && sizedIndex >= 0) {
        // The end of a sizing by mouse: reported, and the column's width may be changed.
        if (sizedCols && m_colSized && sizedIndex < ColCount()) {
            // With AllColumnSize the other data columns follow the user's sizing in proportion;
            // the fixed columns on either side keep their widths.
            if (MouseActions.AllColumnSize && m_colClicked == sizedIndex && m_colClickedSize > 0) {
                const double factor = double(colWidths(sizedIndex)) / double(m_colClickedSize);
                for (int i = FixedCols(); i < FirstFixedRightCol(); ++i)
                    if (i != sizedIndex)
                        setColWidths(i, int(std::nearbyint(colWidths(i) * factor)));
            }
            if (OnEndColumnSize)
                OnEndColumnSize(this, sizedIndex);
            int width = colWidths(sizedIndex);
            const int asked = width;
            UpdateColSize(sizedIndex, width);
            if (width != asked)
                setColWidths(sizedIndex, width);
        } else if (!sizedCols && m_rowSized && sizedIndex < RowCount()) {
            if (MouseActions.AllRowSize && m_rowClicked == sizedIndex && m_rowClickedSize > 0) {
                const double factor = double(rowHeights(sizedIndex)) / double(m_rowClickedSize);
                for (int i = FixedRows(); i < FirstFooterRow(); ++i)
                    if (i != sizedIndex)
                        setRowHeights(i, int(std::nearbyint(rowHeights(i) * factor)));
            }
            if (OnEndRowSize)
                OnEndRowSize(this, sizedIndex);
        }
    }
    // Disjunct rows and columns take the selection; a Ctrl press on a selected one drops it, unless
    // the press moved it (the chosen ones went with their columns and rows). A
    // press in a node row's column 0 opens or closes the node or only reports the click: it
    // chooses no row, and the flags stay as the user left them.
    if (MouseActions.DisjunctRowSelect() && c >= 0 && r >= 0 && !(c == 0 && IsNode(r)) && !moved) {
        if (!(c == 0 && MouseActions.HotmailRowSelect()) && !m_deselectState)
            SelectionToRowSelect(false);
        if (m_deselectState && r >= FixedRows() && r < FirstFooterRow()) {
            SetRowSelect(MouseActions.RowSelectPersistent ? RealRowIndex(r) : r, false);
            m_selChange = false;
        }
    }
    // A click on an expanded node row selects its group: the flags of its rows with disjunct
    // row selection, else the block from the node row down to its last row.
    if (Grouping.AutoSelectGroup && c > 0 && r >= FixedRows() && r < RowCount() && IsNode(r) && !GetNodeState(r)) {
        const int end = nodeEndDisplay(r);
        if (MouseActions.DisjunctRowSelect()) {
            for (int i = r + 1; i < end; ++i)
                SetRowSelect(MouseActions.RowSelectPersistent ? RealRowIndex(i) : i, true);
        } else if (end > r + 1) {
            SetSelection(TGridRect{FixedCols(), r, ColCount() - 1, end - 1});
        }
    }
    if (MouseActions.DisjunctColSelect() && c >= 0 && !moved) {
        if (!m_deselectState)
            SelectionToColSelect(false);
        if (m_deselectState && c >= FixedCols() && c < FirstFixedRightCol())
            SetColSelect(c, false);
    }
    m_deselectState = false;
    m_disjunctPress = false;
    if (c < 0 || r < 0 || moving)
        return;
    if (c >= FixedCols() || SortSettings.FixedCols) {
        const int rc = RealColIndex(c);
        if (HasCheckBox(rc, r) && OnCheckBoxMouseUp) {
            bool state = false;
            GetCheckBoxState(rc, RealRowIndex(r), state);
            OnCheckBoxMouseUp(this, rc, r, state);
        }
        if (IsRadio(rc, r) && OnRadioMouseUp) {
            int index = -1;
            GetRadioIdx(rc, r, index);
            OnRadioMouseUp(this, rc, r, index);
        }
    }
    if (m_dblClk) {
        m_dblClk = false; // the double click sized a column
        return;
    }
    if (!sized && !ColMoveFlag())
        HeaderClickSort(c, r, x, y, msg.Keys);
}

void TExtStringGridInput::mouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    // While the form is designed, a release acts on the quick configuration panel only.
    if (m_designing) {
        TExtStringGridEdit::mouseUp(button, shift, x, y);
        if (ShowDesignHelper())
            DesignHelperMouseUp(x, y);
        return;
    }
    if (OleReleaseWithoutDrag(shift, x, y))
        return;
    m_dropDownDown = false;
    if (MouseActions.DisjunctCellSelect() && button == TMouseButton::mbLeft)
        DisjunctCellRelease(shift, x, y);
    TExtStringGridEdit::mouseUp(button, shift, x, y);
    if (std::exchange(m_dropOnRelease, false) && button == TMouseButton::mbLeft && EditCombo()->isVisible()
        && !EditCombo()->DroppedDown())
        EditCombo()->SetDroppedDown(true);
    // The selection changed by this click: reported once, on release.
    if (button == TMouseButton::mbLeft && Selection() != m_pressSelection) {
        const TGridRect s = Selection();
        SelectionChanged(s.Left, s.Top, s.Right, s.Bottom);
        m_pressSelection = s;
    }
}

void TExtStringGridInput::DisjunctCellRelease(TShiftState shift, int x, int y)
{
    int c = -1, r = -1;
    mouseToCell(x, y, c, r);
    if (c >= 0 && r >= 0 && !PickDisjunctCell(c, r, shift) && !shift.testFlag(ssCtrl))
        DropSelectedCells(); // a fixed cell
}

void TExtStringGridInput::wmLButtonDblClk(TWMMouse& msg)
{
    int c = -1, r = -1;
    mouseToCell(msg.XPos, msg.YPos, c, r);
    if (c == -1) {
        // Beside the last column: its right border fits it, also in a grid that keeps its header.
        if (FixedRowAlways() && !InSizingZoneOutside(msg.XPos, msg.YPos)) {
            TExtStringGridEdit::wmLButtonDblClk(msg);
            return;
        }
        // Below the rows, short of the last column's end, it is a double click on the grid and
        // on no cell: it sizes no column.
        const Rect lastCol = cellRect(ColCount() - 1, 0);
        if (lastCol.isEmpty() || mirroredIn(msg.XPos, lastCol) < lastCol.right) {
            TExtStringGridEdit::wmLButtonDblClk(msg);
            return;
        }
        c = ColCount() - 1;
        r = 0;
    }
    if (r >= 0 && r < FixedRows() && options().testFlag(goColSizing) && MouseActions.AutoSizeColOnDblClick) {
        const Rect cell = cellRect(c, r);
        // Counted as left to right: right to left the cell's left line is its own.
        const int x = mirroredIn(msg.XPos, cell);
        auto sizeColumn = [&](int col) {
            bool allow = true;
            if (OnColumnSize)
                OnColumnSize(this, col, allow);
            if (allow) {
                AutoSizeCol(col, 0);
                if (OnEndColumnSize)
                    OnEndColumnSize(this, col);
            }
        };
        if (x - cell.left < 4 && c - 1 >= FixedCols()) {
            m_dblClk = true;
            sizeColumn(c - 1);
            TExtStringGridEdit::wmLButtonDblClk(msg);
            return;
        }
        if (cell.right - x < 4 && c >= FixedCols()) {
            m_dblClk = true;
            sizeColumn(c);
            return;
        }
    }
    if (r < 0)
        return;
    const int rc = RealColIndex(c);
    if ((HasButton(c, r) && GetCellButtonRect(c, r).contains(msg.XPos, msg.YPos))
        || (HasExpand(rc, r) && GetExpandRect(rc, r).contains(msg.XPos, msg.YPos)))
        return;
    if (HasControlGraphic(rc, r)) {
        TExtStringGridEdit::wmLButtonDblClk(msg);
        return;
    }
    TExtStringGridEdit::wmLButtonDblClk(msg);
    if (OnDblClickCell)
        OnDblClickCell(this, r, c);
    if (MouseActions.EditOnDblClickOnly()) {
        const bool keep = MouseActions.RangeSelectAndEdit;
        MouseActions.RangeSelectAndEdit = true;
        if (IsEditable(rc, r)) {
            SetEditChangeFlag();
            setOptions(options() | goEditing);
            ShowInplaceEdit();
        }
        MouseActions.RangeSelectAndEdit = keep;
    } else if (options().testFlag(goEditing) || MouseActions.RangeSelectAndEdit) {
        // The second click lands on the cell the first one made current: as a click on the
        // current cell does, it opens the cell's editor (with RangeSelectAndEdit editing is
        // switched on for it), where the double click's own handling had just closed it.
        const QPoint b = BaseCell(rc, r);
        if (DisplColIndex(b.x()) == col() && b.y() == row() && IsEditable(rc, r)) {
            if (!options().testFlag(goEditing)) {
                SetEditChangeFlag();
                setOptions(options() | goEditing);
            }
            ShowInplaceEdit();
        }
    }
}

void TExtStringGridInput::HeaderSelectionDone(TGridCoord oldCurrent)
{
    // The grid's exit step, as when the focus leaves: with DisjunctRowSelect the new selection
    // becomes the row select flags, and OnExit tells the application that a selection was made.
    doExit();
    if (ActiveCellShow())
        RepaintActiveHeaders(oldCurrent.X, oldCurrent.Y, col(), row());
}

void TExtStringGridInput::wmRButtonUp(TWMMouse& msg) { TExtStringGridEdit::wmRButtonUp(msg); }

void TExtStringGridInput::contextMenuEvent(QContextMenuEvent* e)
{
    if (!PopupMenu) {
        TExtStringGridEdit::contextMenuEvent(e);
        return;
    }
    // From the keyboard the menu opens at the current cell's bottom-left corner.
    QPoint at = e->globalPos();
    if (e->reason() != QContextMenuEvent::Mouse) {
        const Rect cell = CellRect(col(), row());
        if (!cell.isEmpty())
            at = viewport()->mapToGlobal(QPoint(cell.left, cell.bottom));
    }
    PopupMenu->popup(at);
    e->accept();
}

} // namespace controls::grid
