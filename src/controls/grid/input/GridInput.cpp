// The string grid's input, shared by its event files: construction, the update lock, focus, the grid
// timer, the cell hint, and the hit tests and sizing measures that press, move and release all use.
#include "controls/grid/input/GridInput.h"

#include "controls/grid/edit/ExtRichEdit.h"
#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/util/ExtDraw.h"
#include "controls/grid/util/ExtUtil.h"
#include "controls/grid/util/GridGlyphs.h"
#include "platform/core/Errors.h"
#include "platform/exchange/DropTarget.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QScopeGuard>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <utility>

namespace controls::grid {

using namespace platform;

TExtStringGridInput::TExtStringGridInput(QWidget* parent) : TExtStringGridEdit(parent)
{
    UrlOpener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    DragDropSettings.OnDropTargetChange = [this]() { UpdateOleDropTarget(); };
    DragDropSettings.OnDropRTFChange = [](bool on) { platform::setDropRTFFlag(on); };
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // From the editor's list straight to a widget outside the grid: the grid is left now.
    m_listFocusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        const bool nowInside = now && (now == this || isAncestorOf(now));
        if (m_focusInList && InEditorList(old) && !nowInside && !InEditorList(now)) {
            m_focusInList = false;
            doExit();
        }
    });
}

TExtStringGridInput::~TExtStringGridInput()
{
    SaveColumnSizesOnDestroy();
    disconnect(m_listFocusConnection);
}

bool TExtStringGridInput::InEditorList(const QWidget* w) const
{
    const TGridCombo* combo = EditCombo();
    if (w && combo && combo->view() && w->window() == combo->view()->window())
        return true;
    // The pop-up of another editor (the unit menu, the calendar) belongs to the editor too.
    const QWidget* popup = w ? w->window() : nullptr;
    return popup && popup->windowType() == Qt::Popup && popup->parentWidget() && isAncestorOf(popup->parentWidget());
}

void TExtStringGridInput::BeginUpdate()
{
    if (!isVisible())
        return;
    ++m_updateCount;
    setUpdatesEnabled(false);
}

void TExtStringGridInput::EndUpdate()
{
    // The count always goes down; only the repaint waits until the grid is shown.
    if (m_updateCount > 0)
        --m_updateCount;
    if (m_updateCount > 0 || Destroying())
        return;
    m_selChange = false;
    setUpdatesEnabled(true);
    if (isVisible()) {
        viewport()->update();
        update();
    }
}

void TExtStringGridInput::paint()
{
    // A grid that is no tab stop gives its vertical thumb its proportion on its first paint, also
    // when the lock keeps that paint away.
    if (!m_firstPaintDone && !(focusPolicy() & Qt::TabFocus)) {
        m_firstPaintDone = true;
        UpdateProportionalVScroll();
    }
    if (m_updateCount > 0)
        return;
    ++m_paintCount;
    TExtStringGridEdit::paint();
    // The dotted line of a fixed column (row) being sized, and the mark of panning.
    Canvas& cv = canvas();
    if (m_sizingFixed || m_sizingFixedR) {
        cv.pen() = platform::Pen{platform::clBlack, 1, platform::PenStyle::Dot};
        const int bottom = std::min(viewport()->height(), CellRect(0, RowCount() - 1).bottom);
        const int right = std::min(viewport()->width(), CellRect(ColCount() - 1, 0).right);
        if (m_sizingFixed) {
            cv.moveTo(m_sizeFixedX, 0);
            cv.lineTo(m_sizeFixedX, bottom > 0 ? bottom : viewport()->height());
        } else {
            cv.moveTo(0, m_sizeFixedY);
            cv.lineTo(right > 0 ? right : viewport()->width(), m_sizeFixedY);
        }
    }
    if (m_panning) {
        // The mark shows the directions the grid pans in, on white, its corner at the press.
        const QString mark = IntelliPan == ipVertical     ? QStringLiteral("INTLI3")
                             : IntelliPan == ipHorizontal ? QStringLiteral("INTLI2")
                                                          : QStringLiteral("INTLI1");
        DrawResourceBitmapTransparent(cv, platform::clWhite, Rect{m_panPos.x(), m_panPos.y(), m_panPos.x() + 32, m_panPos.y() + 32},
                                      mark);
    }
}

void TExtStringGridInput::ResetFixedCellHighlight()
{
    // The border the mouse was over is let go too: a press before the next move starts no
    // sizing of a border that may have moved away meanwhile.
    m_sizeFixed = m_sizeFixedR = false;
    m_noMouseLeave = false;
    if (HoverFixedCells != hfNone && m_hoverFixed.X != -1) {
        const TGridCoord old = m_hoverFixed;
        m_hoverFixed = TGridCoord{-1, -1};
        RepaintCell(old.X, old.Y);
    }
}

bool TExtStringGridInput::IsHoverFixedCell(int col, int row) const
{
    switch (HoverFixedCells) {
    case hfAll: return col < FixedCols() || row < FixedRows();
    case hfFixedColumns: return col < FixedCols();
    case hfFixedRows: return row < FixedRows();
    default: return false;
    }
}

void TExtStringGridInput::CreateWnd()
{
    TExtStringGridEdit::CreateWnd();
    LoadSavedColumnSizes();
    setWindowTimer(kGridTimerId, kGridTimerMs);
    if (QWidget* w = window(); w && w != this)
        w->installEventFilter(this);
}

void TExtStringGridInput::wmTimer(int id)
{
    // While panning every tick steps it.
    if (m_panning)
        PanStep();
    if (id == kPanTimerId)
        return;
    if (id != kGridTimerId) {
        TExtStringGridEdit::wmTimer(id);
        return;
    }
    ++m_timerTicks;
    if (Navigation.AutoGotoIncremental && ++m_searchTics >= 4) {
        SearchInc.clear();
        m_searchTics = 0;
    }
    if (Hovering && !m_designing) {
        const QPoint p = viewport()->mapFromGlobal(QCursor::pos());
        int c = -1, r = -1;
        mouseToCell(p.x(), p.y(), c, r);
        // Only a data cell takes the focus: a footer row or a fixed right column refuses to be
        // current, and moving to it would move the other half of the cursor alone.
        if (QApplication::widgetAt(QCursor::pos()) == viewport() && c >= 0 && r >= 0
            && Geometry().isData(ShownCell{ShownCol(c), ShownRow(r)})) {
            setFocus(Qt::OtherFocusReason);
            SetRow(r);
            SetCol(c);
        }
    }
    if (EnableBlink) {
        m_gridBlink = !m_gridBlink;
        // Blinking text repaints wherever it shows: the visible data cells, the headers of the
        // visible columns and the row headers of the visible rows.
        const auto blink = [this](int c0, int c1, int r0, int r1) {
            for (int r = std::max(0, r0); r < std::min(RowCount(), r1); ++r)
                for (int c = std::max(0, c0); c < std::min(ColCount(), c1); ++c)
                    if (PosInUpperCase(QStringLiteral("<BLI"), Cells(RealColIndex(c), r)) > 0)
                        RepaintCell(c, r);
        };
        const int lastCol = leftCol() + visibleColCount(), lastRow = topRow() + visibleRowCount();
        blink(leftCol(), lastCol, topRow(), lastRow);
        blink(leftCol(), lastCol, 0, FixedRows());
        blink(0, FixedCols(), topRow(), lastRow);
    }
}

void TExtStringGridInput::wmSetFocus(QWidget* previous)
{
    // The focus coming back after an editor link's pop-up closed: the grid moved it itself, and
    // the flag serves that one focus change only.
    if (std::exchange(m_invokedFocusChange, false))
        return;
    TExtStringGridEdit::wmSetFocus(previous);
    const int rc = RealColIndex(col());
    if (HasCheckBox(rc, row()))
        return;
    // The rich editor left open while another control had the focus ends when the grid gets it.
    if (m_inplaceRichEdit && m_inplaceRichEdit->isVisible())
        HideInplaceEdit();
    // A special editor being put away hands the focus back to the grid while it closes: that is
    // no entry into the grid, and opening an editor then would leave the closing one half-ended
    // (the grid then refused every later edit).
    if (Navigation.AlwaysEdit && !m_blockFocus && !m_blockKill) {
        bool canEdit = true;
        CheckCanEdit(rc, row(), canEdit);
        const bool inView = leftCol() <= col() && col() < leftCol() + visibleColCount() && topRow() <= row()
                            && row() < topRow() + visibleRowCount();
        if (canEdit && inView) {
            if (TExtInplaceEdit* editor = NormalEdit()) {
                // The focus coming back from the grid's own editor, a row or column being
                // dragged, or a special editor at work: none of these reopens the text editor.
                const bool fromEditor = previous == editor || editor->isAncestorOf(previous);
                const bool moving
                    = gridState() == TGridState::gsColMoving || gridState() == TGridState::gsRowMoving;
                if (!fromEditor && !moving && !m_specialEditor)
                    ShowInplaceEdit();
            } else if (!MouseActions.DirectEdit && !ControlLook.DropDownAlwaysVisible() && HasComboBox(rc, row())) {
                // Before the text editor was ever made, only a combo cell opens on the focus:
                // AlwaysEdit otherwise opens the editor after a move, not on the first entry.
                ShowInplaceEdit();
            }
        }
    }
    if (IsMergedCell(rc, row()))
        RepaintCell(col(), row());
}

void TExtStringGridInput::wmKillFocus(QWidget* next)
{
    if (m_blockKill)
        return;
    TExtStringGridEdit::wmKillFocus(next);
    if (IsMergedCell(RealColIndex(col()), row()))
        RepaintCell(col(), row());
}

void TExtStringGridInput::doEnter()
{
    if (m_focusInList) {
        m_focusInList = false;
        return;
    }
    if (m_blockFocus)
        return;
    // The cell's value is remembered also when an OnEnter handler throws: the next edit is
    // checked against the cell it starts in, not one the grid left long ago.
    const auto remember = qScopeGuard([this] { RememberCellValue(col(), row()); });
    TExtStringGridEdit::doEnter();
    if (options().testFlag(goEditing) || MouseActions.RangeSelectAndEdit)
        selectCell(col(), row());
}

void TExtStringGridInput::doExit()
{
    if (InEditorList(QApplication::focusWidget())) {
        m_focusInList = true;
        return;
    }
    if (m_blockKill)
        return;
    if (m_selChange && MouseActions.DisjunctRowSelect())
        SelectionToRowSelect(false);
    m_selChange = false;
    TExtStringGridEdit::doExit();
}

void TExtStringGridInput::click()
{
    TExtStringGridEdit::click();
    m_entered = false;
    RememberCellValue(col(), row());
}

bool TExtStringGridInput::event(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const QPoint p = viewport()->mapFrom(this, help->pos());
        const QString hint = BuildCellHint(p);
        if (hint.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), hint, this);
        return true;
    }
    if (e->type() == QEvent::CursorChange)
        CursorChanged();
    // Whatever moved the current row (a key, a call from a handler), the linked grid follows.
    const int before = row();
    const bool result = TExtStringGridEdit::event(e);
    if (row() != before)
        SyncLinkedRow();
    return result;
}

void TExtStringGridInput::CursorChanged()
{
    // A cursor someone else set (the program over the grid or its cells) ends what the mouse over
    // a header would select; the mouse's next move there chooses again.
    if (!m_invokedCursorChange)
        m_mouseSelectMode = msNormalSelect;
}

void TExtStringGridInput::wmSetCursor(int x, int y)
{
    // While panning the cursor shows the direction of the pan, whatever is under the mouse.
    if (m_panning)
        return;
    const bool was = std::exchange(m_invokedCursorChange, true);
    const auto restore = qScopeGuard([this, was] { m_invokedCursorChange = was; });
    TExtStringGridEdit::wmSetCursor(x, y);
}

bool TExtStringGridInput::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::CursorChange)
        CursorChanged();
    // The plain cursor the grid puts back when the mouse leaves is its own as well.
    const bool was = m_invokedCursorChange;
    if (e->type() == QEvent::Leave)
        m_invokedCursorChange = true;
    const auto restore = qScopeGuard([this, was] { m_invokedCursorChange = was; });
    const int before = row();
    const bool result = TExtStringGridEdit::viewportEvent(e);
    if (row() != before)
        SyncLinkedRow();
    // The mouse leaving the grid while it pans leaves the cursor of the pan: the pan goes on.
    if (e->type() == QEvent::Leave && m_panning)
        SetGridCursor(GridPanCursor(m_panDirection.x(), m_panDirection.y()));
    // A release may end a sizing by the mouse: the thumbs show again how much is in view.
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton && !m_designing) {
        UpdateProportionalVScroll();
        UpdateProportionalHScroll();
    }
    return result;
}

bool TExtStringGridInput::eventFilter(QObject* watched, QEvent* e)
{
    try {
        return TExtStringGridEdit::eventFilter(watched, e);
    } catch (const platform::Exception&) {
        // A stretch column the grid does not have stretches nothing when the window is sized.
        return false;
    }
}

QString TExtStringGridInput::BuildCellHint(QPoint pos)
{
    int c = -1, r = -1;
    mouseToCell(pos.x(), pos.y(), c, r);
    if (c < 0 || r < 0)
        return QString();
    const QPoint b = BaseCell(RealColIndex(c), r);
    QString hint;
    // A password cell shows its text masked: no hint shows it or hands it to the hint events.
    const bool password = QueryPasswordCell(b.x(), b.y());
    const bool dataCell = c >= FixedCols() && r >= FixedRows() && c < FirstFixedRightCol()
                          && r < FirstFooterRow();
    if (HintShowCells && dataCell && !password)
        hint = HTMLHint ? Cells(b.x(), b.y()) : StripHTMLTags(Cells(b.x(), b.y()));
    if (HintShowLargeText && !password) {
        const QSize size = GetCellTextSize(b.x(), b.y());
        const Rect rect = CellRect(c, r);
        if (size.width() > rect.width() || size.height() > rect.height())
            hint = StripHTMLTags(Cells(b.x(), b.y()));
    }
    if (!(FloatingFooter.Visible && r == RowCount() - 1))
        GetCellHint(b.x(), b.y(), hint);
    return hint;
}

bool TExtStringGridInput::InHeaderSizingBorder(int x, int, int col, int row) const
{
    if (!options().testFlag(goColSizing) || row >= FixedRows() || col < 0)
        return false;
    const Rect r = cellRect(col, row);
    return x - r.left < 4 || r.right - x < 4;
}

bool TExtStringGridInput::InSizingZoneOutside(int x, int y)
{
    TGridState state = TGridState::gsNormal;
    int index = -1, pos = 0, ofs = 0;
    platform::TStringGrid::calcSizingState(x, y, state, index, pos, ofs, calcDrawInfo());
    return state == TGridState::gsColSizing || state == TGridState::gsRowSizing;
}

int TExtStringGridInput::FixedColsExtent(int upTo) const
{
    int x = 0;
    for (int i = 0; i < upTo && i < FixedCols(); ++i)
        x += colWidths(i) + 1;
    return x;
}

int TExtStringGridInput::FixedRowsExtent(int upTo) const
{
    int y = 0;
    for (int i = 0; i < upTo && i < FixedRows(); ++i)
        y += rowHeights(i) + 1;
    return y;
}

int TExtStringGridInput::FixedColBorderAt(int x) const
{
    // Counted from the fixed columns' side: right to left they stand at the right.
    x = logicalX(x);
    int found = -1;
    int border = 0;
    for (int i = 0; i < FixedCols(); ++i) {
        border += colWidths(i) + 1;
        if (std::abs(border - x) < 3)
            found = i;
    }
    return found;
}

int TExtStringGridInput::FixedRowBorderAt(int y) const
{
    int found = -1;
    int border = 0;
    for (int i = 0; i < FixedRows(); ++i) {
        border += rowHeights(i) + 1;
        if (std::abs(border - y) < 3)
            found = i;
    }
    return found;
}

bool TExtStringGridInput::InSelectionHandle(int x, int y) const
{
    const TGridRect sel = Selection();
    const Rect cell = cellRect(sel.Right, sel.Bottom);
    if (cell.width() <= 0 || cell.height() <= 0)
        return false;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const int left = rtl ? cell.left : cell.right - 6;
    return x >= left && x < left + 6 && y >= cell.bottom - 6 && y < cell.bottom;
}

void TExtStringGridInput::NoteSizingCandidates(int x, int y, int c, int r)
{
    // In a column header only the column left of the press can be meant, in a row header only
    // the row above it.
    // Right to left a column's line is on its left, so the column meant lies right of the press.
    const int before = rightToLeft() ? x + 5 : x - 5;
    int cc = -1, rr = -1;
    if (r == 0)
        mouseToCell(before, y, cc, rr);
    else if (c == 0)
        mouseToCell(x, y - 4, cc, rr);
    else
        mouseToCell(before, y - 4, cc, rr);
    m_colClicked = cc;
    m_rowClicked = rr;
    if (cc >= 0 && rr >= 0) {
        m_colClickedSize = colWidths(cc);
        m_rowClickedSize = rowHeights(rr);
    }
}

int TExtStringGridInput::SizedCol() const { return m_colClicked >= 0 ? m_colClicked : ColCount() - 1; }

int TExtStringGridInput::SizedRow() const { return m_rowClicked >= 0 ? m_rowClicked : RowCount() - 1; }

namespace {
// A row (column) that is always on screen, for the horizontal (vertical) extent of a column (row).
int shownRow(const platform::TStringGrid& g) { return g.fixedRows() > 0 ? 0 : g.topRow(); }
int shownCol(const platform::TStringGrid& g) { return g.fixedCols() > 0 ? 0 : g.leftCol(); }
} // namespace

void TExtStringGridInput::NoteSizingOffsets()
{
    // Measured from the cell the sizing will report, also for a press beside the cells (the
    // border of the last column), so that a sizing never starts from an older press's offset.
    // Horizontally in the layout's own count (from the right edge right to left).
    m_clickPosDx = logicalX(m_pressX) - mirrored(cellRect(SizedCol(), shownRow(*this))).right;
    m_clickPosDy = m_pressY - cellRect(shownCol(*this), SizedRow()).bottom;
}

int TExtStringGridInput::LiveColSize(int x) const
{
    return std::max(0, logicalX(x) - mirrored(cellRect(SizedCol(), shownRow(*this))).left - m_clickPosDx);
}

int TExtStringGridInput::LiveRowSize(int y) const
{
    return std::max(0, y - cellRect(shownCol(*this), SizedRow()).top - m_clickPosDy);
}

} // namespace controls::grid
