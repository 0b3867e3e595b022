// The grid's exchange with the outside as far as the keyboard and the grid's own copying reach
// it; the formats themselves are in controls/grid/io.
#include "controls/grid/input/GridInput.h"
#include "controls/grid/input/GridDropTarget.h"
#include "controls/grid/io/CellStream.h"
#include "controls/grid/io/Clipboard.h"
#include "controls/grid/io/ColumnStates.h"
#include "platform/grid/Keys.h"

#include <QScopeGuard>

namespace controls::grid {

void TExtStringGridInput::AssignCells(TExtStringGrid* source)
{
    auto* s = dynamic_cast<TExtStringGridPaint*>(source);
    if (!s) {
        TExtStringGridEdit::AssignCells(source);
        return;
    }
    io::AssignCellsByStream(*this, *s);
}

} // namespace controls::grid

namespace controls::grid {

char TExtStringGridInput::ClipboardShortCutOf(quint16 key, platform::TShiftState shift) const
{
    using platform::ssAlt;
    using platform::ssCtrl;
    using platform::ssShift;
    if (!Navigation.AllowClipboardShortCuts || shift.testFlag(ssAlt))
        return 0;
    const bool ctrl = shift.testFlag(ssCtrl);
    const bool shiftOnly = shift.testFlag(ssShift) && !ctrl;
    if (ctrl && key == 'X')
        return 'X';
    if (ctrl && key == 'V')
        return 'V';
    if (ctrl && (key == 'C' || key == platform::VK_INSERT))
        return 'C';
    if (shiftOnly && key == platform::VK_INSERT)
        return 'V';
    if (shiftOnly && key == platform::VK_DELETE)
        return 'X';
    return 0;
}

bool TExtStringGridInput::ClipboardShortCut(quint16& key, platform::TShiftState shift)
{
    const char which = ClipboardShortCutOf(key, shift);
    if (which == 0)
        return false;
    enum { Cut, Copy, Paste } op = which == 'X' ? Cut : which == 'C' ? Copy : Paste;
    bool allow = true;
    const AllowEvent& event = op == Cut ? OnClipboardCut : op == Copy ? OnClipboardCopy : OnClipboardPaste;
    if (event)
        event(this, allow);
    if (allow) {
        if (op == Cut)
            io::CutSelectionToClipboard(*this);
        else if (op == Copy)
            io::CopySelectionToClipboard(*this);
        else
            io::PasteSelectionFromClipboard(*this);
    }
    key = 0;
    return true;
}

} // namespace controls::grid

namespace controls::grid {

TGridDropTarget* TExtStringGridInput::OleDropTarget() const
{
    return m_dropTarget.data();
}

void TExtStringGridInput::UpdateOleDropTarget()
{
    if (DragDropSettings.OleDropTarget() && !m_dropTarget)
        m_dropTarget = new TGridDropTarget(this);
    else if (!DragDropSettings.OleDropTarget() && m_dropTarget)
        delete m_dropTarget.data();
    // Also for a target that was there: settings copied from another grid come this way.
    if (m_dropTarget)
        m_dropTarget->RefreshAccepts();
}

void TExtStringGridInput::OleColumnDragStart(int col, int index, std::function<void(int index)> removeFromList)
{
    TGridDropTarget::NoteListDrag(this);
    m_oleDragCol = col;
    m_oleDragIndex = index;
    m_oleDragList = std::move(removeFromList);
}

bool TExtStringGridInput::OleNotePress(int x, int y, int dc, int r, int rc)
{
    m_oleSelectionClick = false;
    if (!DragDropSettings.OleDropSource || dc < FixedCols() || r < 0)
        return false;
    const bool header = r < FixedRows();
    // A selected cell drags the selection; a header drags its column, unless the grid moves
    // its columns itself (EnhRowColMove) or the header selects columns or everything.
    if (!IsSelected(dc, r) && !(header && !EnhRowColMove))
        return false;
    if (header && (MouseActions.ColSelect || MouseActions.AllSelect))
        return false;
    // An editing grid opens its editor on the press; a button or check box takes the press itself.
    if (options().testFlag(platform::goEditing) || HasButton(dc, r) || HasCheckBox(rc, r))
        return false;
    // Near a column border the press sizes the column where columns are sized.
    const Rect cell = cellRect(dc, r);
    if (options().testFlag(platform::goColSizing) && (x - cell.left < 4 || cell.right - x < 4))
        return false;
    m_oleSelectionClick = true;
    m_olePress = QPoint(x, y);
    return true;
}

bool TExtStringGridInput::OleReleaseWithoutDrag(platform::TShiftState shift, int x, int y)
{
    if (!m_oleSelectionClick)
        return false;
    m_oleSelectionClick = false;
    int c = -1, r = -1;
    mouseToCell(x, y, c, r);
    if (c < FixedCols() || r < FixedRows())
        return false;
    // A press on a selected row of disjunct rows was kept for a drag: released without one, it is
    // the click the row selection would have had. Ctrl (or rows that select without it) toggles
    // the row and ends the release; a plain click starts the rows afresh from this one.
    if (MouseActions.DisjunctRowSelect() && DragDropSettings.OleDropSource) {
        if (shift.testFlag(platform::ssCtrl) || MouseActions.DisjunctRowSelectNoCtrl) {
            const int flagRow = MouseActions.RowSelectPersistent ? RealRowIndex(r) : r;
            SetRowSelect(flagRow, !RowSelect(flagRow));
            m_releaseEnded = true;
            if (onMouseUp)
                onMouseUp(this, platform::TMouseButton::mbLeft, platform::TShiftState{}, x, y);
            return true;
        }
        ClearRowSelect();
    }
    // The row indicator leaves the old current row and shows at the new one.
    const bool indicator = !RowIndicator.isEmpty() && FixedCols() > 0;
    if (indicator)
        RepaintCell(0, row());
    FocusCell(c, r);
    if (indicator)
        RepaintCell(0, row());
    return false;
}

bool TExtStringGridInput::OleDragFromMove(platform::TShiftState shift, int x, int y)
{
    if (!m_oleSelectionClick || !shift.testFlag(platform::ssLeft))
        return false;
    if (!DragDropSettings.OleDropSource) {
        m_oleSelectionClick = false;
        return false;
    }
    if (std::abs(x - m_olePress.x()) <= 3 && std::abs(y - m_olePress.y()) <= 3)
        return true;
    m_oleSelectionClick = false;
    int c = -1, r = -1;
    mouseToCell(m_olePress.x(), m_olePress.y(), c, r);
    if (c < 0 || r < 0)
        return true;
    const int rc = RealColIndex(c);
    bool allow = !(DragDropSettings.OleColumnsOnly && r >= FixedRows());
    if (allow && OnOleDrag)
        OnOleDrag(this, r, rc, Cells(rc, r), allow);
    if (!allow) {
        // A refused drag selects as a plain press would have.
        if (gridState() == platform::TGridState::gsNormal)
            setGridState(platform::TGridState::gsSelecting);
        return true;
    }
    if (OnOleDragStart)
        OnOleDragStart(this, r, rc);
    TGridDropTarget::GridDragStarts();
    // What the drag's start blocks (a popup holding the grid its closing) is let go when the
    // drag ends, however it ends: dropped, refused, cancelled or let go outside any target.
    const bool blocked = bool(OnStartBlockFocus);
    if (blocked)
        OnStartBlockFocus(this);
    const auto endBlock = qScopeGuard([this, blocked] {
        if (blocked && OnEndBlockFocus)
            OnEndBlockFocus(this);
    });
    m_oleLastEffect = platform::DropEffect::None;
    const bool columnDrag = r < FixedRows() && DragDropSettings.OleColumnDragDrop;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // What the mouse carries: a picture of the dragged cells (ShowCells), placed 4 pixels right
    // of and below the mouse (left of it, right-aligned, from right to left); without ShowCells a
    // column drag shows the header as a floating button with its bottom-left corner at the mouse.
    platform::DragImage image;
    if (DragDropSettings.ShowCells) {
        const int lastRow = std::min(RowCount() - 1, topRow() + visibleRowCount());
        const int lastCol = std::min(ColCount() - 1, leftCol() + visibleColCount());
        TGridRect cells{c, 0, c, lastRow};
        if (!columnDrag) {
            const TGridRect s = Selection();
            cells = TGridRect{s.Left < FixedCols() ? s.Left : std::max(s.Left, leftCol()),
                              s.Top < FixedRows() ? s.Top : std::max(s.Top, topRow()), std::min(s.Right, lastCol),
                              std::min(s.Bottom, lastRow)};
        }
        image.image = DragCellsImage(cells);
        image.hotSpot = rtl ? QPoint(image.image.width() + 4, -4) : QPoint(-4, -4);
    } else if (columnDrag) {
        image.image = DragHeaderImage(Cells(rc, 0), colWidths(c), rowHeights(0));
        image.hotSpot = QPoint(0, image.image.height());
    }
    const auto effectChanged = [this](platform::DropEffect e) {
        if (e != platform::DropEffect::None)
            m_oleLastEffect = e;
    };
    platform::ExchangeData data;
    if (columnDrag) {
        // The column's index alone: a target that takes no columns has nothing to take.
        data.setColumn(c);
        // A hidden column noted for a drag out of an application's list belongs to a drag that
        // ended before this one began, somewhere else: a drop here moves this column.
        m_oleDragCol = -1;
        m_oleDragList = nullptr;
        // The target shows where the column lands while it knows which one is dragged.
        if (m_dropTarget)
            m_dropTarget->SetOwnColumnDrag(c);
        const auto ownDragEnds = qScopeGuard([this] {
            if (m_dropTarget)
                m_dropTarget->SetOwnColumnDrag(-1);
        });
        const platform::DropEffect effect = platform::startDrag(viewport(), data, true, image, effectChanged);
        if (effect != platform::DropEffect::None && OnOleDragStop)
            OnOleDragStop(this, effect);
        if (m_dropTarget)
            m_dropTarget->HideArrows();
        return true;
    }
    m_dropSelection = Selection();
    m_dropRows.clear();
    for (int k = m_dropSelection.Top; k <= m_dropSelection.Bottom; ++k)
        m_dropRows.push_back(k);
    TDraggedCells dragged;
    dragged.text = SelectedText();
    dragged.textLeft = options().testFlag(platform::goRowSelect) && DragDropSettings.OleEntireRows ? 0 : m_dropSelection.Left;
    // Text is offered only when there is some: empty cells give a target nothing to paste.
    if (!dragged.text.isEmpty())
        data.setText(dragged.text);
    if (Navigation.AllowFmtClipboard) {
        QByteArray cells;
        io::SaveRectToBinStream(*this, m_dropSelection, cells, true);
        data.setBytes(platform::ExchangeFormat::GridCells, cells);
    }
    const QString rich = Cells(rc, r);
    if (platform::dropRTFFlag() && rich.contains(QLatin1String("{\\"))) {
        data.setBytes(platform::ExchangeFormat::Rtf, rich.toUtf8());
        dragged.rtfCell = QPoint(c, r);
    }
    platform::DropTaken taken;
    const platform::DropEffect effect = platform::startDrag(viewport(), data, true, image, effectChanged, &taken);
    const QPoint ownOrigin = m_dropTarget ? m_dropTarget->TakeOwnDropOrigin() : QPoint(-1, -1);
    // A move takes away what the target took, from where it stands now (rows a drop into this
    // grid made above or inside the dragged rows have moved them down).
    if (effect == platform::DropEffect::Move && !DragDropSettings.OleCopyAlways)
        TGridDropTarget::RemoveMoved(*this, dragged, taken, ownOrigin);
    if (effect != platform::DropEffect::None && OnOleDragStop)
        OnOleDragStop(this, effect);
    m_dropSelection = TGridRect{-1, -1, -1, -1};
    m_dropRows.clear();
    return true;
}

void TExtStringGridInput::cellsFollow(const TCellsFollow& moved)
{
    TExtStringGridEdit::cellsFollow(moved);
    if (m_dropRows.empty() || !moved.DisplayRows)
        return;
    // The rows of the drag under way go where their rows went; a row that went is no longer
    // the drag's to take away.
    std::vector<int> rows;
    rows.reserve(m_dropRows.size());
    for (int r : m_dropRows)
        if (const int to = moved.DisplayRows(r); to >= 0)
            rows.push_back(to);
    m_dropRows = std::move(rows);
}

bool TExtStringGridInput::CellsFollowHeard() const
{
    return !m_dropRows.empty() || TExtStringGridEdit::CellsFollowHeard();
}

void TExtStringGridInput::Loaded()
{
    TExtStringGridEdit::Loaded();
    // The target was made when its switch was read; the accepted formats may have come after.
    if (m_dropTarget)
        m_dropTarget->RefreshAccepts();
    LoadSavedColumnSizes();
}

void TExtStringGridInput::LoadSavedColumnSizes()
{
    if (ColumnSize.Save)
        io::LoadColSizes(*this);
}

void TExtStringGridInput::SaveColumnSizesOnDestroy() noexcept
{
    if (!ColumnSize.Save)
        return;
    // A store that cannot be written loses this run's widths, nothing else: a grid being
    // destroyed has no caller to report to.
    try {
        io::SaveColSizes(*this);
    } catch (const std::exception&) {
    }
}

QImage TExtStringGridInput::DragCellsImage(const TGridRect&)
{
    return QImage();
}

QImage TExtStringGridInput::DragHeaderImage(const QString&, int, int)
{
    return QImage();
}

} // namespace controls::grid
