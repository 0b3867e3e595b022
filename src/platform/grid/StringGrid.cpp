/*
 * A string grid widget on a Qt scroll area: it keeps cell texts and objects in a store, per-column
 * widths and per-row heights, the current cell with its selection anchor, and the top-left
 * scrollable cell. Every layout question (where a cell lies, which cell a point hits, how far the
 * view may scroll) is answered by calcDrawInfo, recomputed each time from the extents, line width
 * and client size. Qt key, mouse, wheel, focus and scroll-bar events are turned into message-style
 * handlers (wmKeyDown, wmChar, wmLButtonDown, modifyScrollBar), which drive the current cell, the
 * selection, the view and the hooks. An in-place editor is created on first need;
 * m_inplaceCol/m_inplaceRow name the cell it holds, -1 for none. Painting runs only inside
 * paintEvent, through a canvas that exists just for that call.
 */
#include "platform/grid/StringGrid.h"

#include "platform/grid/HandOver.h"
#include "platform/grid/InplaceEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <utility>

namespace platform {

namespace {

// One message for every index check, passed to invalidOp.
const QString kIndexOutOfRange = QStringLiteral("Grid index out of range");

// Every refused grid operation throws EInvalidGridOperation; [[noreturn]] lets the callers carry
// on after the check as if it passed.
[[noreturn]] void invalidOp(const QString& message) { throw EInvalidGridOperation(message); }

// a x b / c in 64 bits, truncated toward zero; 0 when c is 0.
int mulDiv(int a, int b, int c)
{
    // updateScrollPos passes a divisor of 0 when the grid cannot scroll on that axis (the largest
    // top-left cell is the first scrollable one); the bar position is then 0.
    if (c == 0)
        return 0;
    // The product is taken in 64 bits so a large position times the bar range cannot overflow
    // before the division: a=4, b=127, c=8 gives 508/8 = 63.
    return int((qint64(a) * qint64(b)) / qint64(c));
}

// Keeps a cell position on its row/column across a move from `from` to `to`.
void moveAdjust(int& pos, int from, int to)
{
    // The moved row or column itself lands on `to`.
    if (pos == from) {
        pos = to;
        return;
    }
    // Positions between the two ends shift one step into the gap the move left: moving column 2 to
    // 5 turns 3, 4 and 5 into 2, 3 and 4, while 6 stays. A position of -1 (no editor cell) is
    // never in range and stays -1.
    const int lo = std::min(from, to);
    const int hi = std::max(from, to);
    if (pos >= lo && pos <= hi)
        pos += from > to ? 1 : -1;
}

// Makes a rectangle from two corners in any order, so Left <= Right and Top <= Bottom whichever
// way the anchor lies from the current cell.
TGridRect normalized(TGridCoord a, TGridCoord b)
{
    return TGridRect{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Return, Enter and Escape are offered to the window first (offerDialogKey), where a default or
// cancel button may take them.
bool isDialogKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape;
}

} // namespace

// --- construction ----------------------------------------------------------------------------

TStringGrid::TStringGrid(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    watchWindowSystemInput();
    // The same sunken two-pixel panel that setBorderStyle gives bsSingle.
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    // Moves without a button reach wmMouseMove, so the cursor can turn into a splitter over a
    // sizable line.
    viewport()->setMouseTracking(true);
    // paint() covers every pixel (lines, cells and the area beyond the last cell), so Qt need not
    // clear the viewport first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
    // Both bars start hidden; applyScrollBar switches each policy on once setScrollInfo finds a
    // range for it.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each bar gets a zero range here; updateScrollRange later gives it 0..127 when the grid can
    // scroll that way.
    for (TScrollBarKind kind : {TScrollBarKind::sbHorizontal, TScrollBarKind::sbVertical}) {
        QScrollBar* b = qtBar(kind);
        b->setRange(0, 0);
        b->setSingleStep(1);
        b->setPageStep(0);
        b->setFocusPolicy(Qt::NoFocus);
        // The filter sees each bar's mouse releases (to tell the end of a scroll) and its wheel
        // turns (to scroll rows as over the grid).
        b->installEventFilter(this);
        // Each slider action becomes a scroll code through scrollBarAction, as a click on the
        // bar's arrows or track would.
        connect(b, &QAbstractSlider::actionTriggered, this, [this, kind](int action) { scrollBarAction(kind, action); });
        // Releasing the thumb sends its final position: without goThumbTracking this is the only
        // moment a thumb drag moves the grid.
        connect(b, &QAbstractSlider::sliderReleased, this, [this, kind]() {
            sendScrollCode(kind, TScrollCode::SB_THUMBPOSITION, qtBar(kind)->sliderPosition());
        });
    }
    // Focus is followed through the application rather than the grid's own focus events, so that
    // focus passing between the grid and its editor (a child) counts as neither leaving nor
    // entering the grid. Of the handlers, wmKillFocus runs before doExit and doEnter before
    // wmSetFocus.
    m_focusConnection = connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        // The window losing the activation takes the focus from the grid or its editor only for
        // the while: the window keeps its focused control, and gets it back with the
        // activation. Neither is leaving or entering the grid; an editor left open goes on.
        if (!now && inside(old) && !isActiveWindow()) {
            m_windowAway = true;
            return;
        }
        // The window came back: focus that returns inside the grid changes nothing, while focus
        // that ends elsewhere left the grid while the window was away, so onExit fires now.
        if (std::exchange(m_windowAway, false) && !old) {
            if (inside(now))
                return;
            doExit();
        }
        // Focus left the grid widget itself (possibly for its editor): the selection is repainted
        // without focus and the editor is hidden unless it takes the focus.
        if (old == this && now != this)
            wmKillFocus(now);
        // Focus left the grid and its editor together.
        if (inside(old) && !inside(now))
            doExit();
        if (!inside(old) && inside(now))
            doEnter();
        if (now == this && old != this)
            wmSetFocus(old);
    });
    // Sets the top-left, current cell and anchor from the member defaults of the counts and fixed
    // counts, before any layout.
    initialize();
    // A default size; resizeEvent then computes the scroll range for it.
    resize(320, 120);
}

TStringGrid::~TStringGrid()
{
    // The focus leaves the grid while Qt takes the widget apart; the grid's handlers must not
    // run then. The editor and the timers are children and go with the widget.
    disconnect(m_focusConnection);
}

// Resets the view and the current cell to the first scrollable cell, and the selection to that
// single cell (the whole row with goRowSelect, the anchor standing on the last column). Neither
// the bars nor the screen are updated: the callers do that.
void TStringGrid::initialize()
{
    m_topLeft = TGridCoord{m_fixedCols, m_fixedRows};
    m_current = m_topLeft;
    m_anchor = m_current;
    if (m_options.testFlag(goRowSelect))
        m_anchor.X = m_colCount - 1;
}

// --- cells ---------------------------------------------------------------------------------

QString TStringGrid::cells(int col, int row) const { return m_cells.text(col, row); }

// The store is written first, so the repaint and the editor that follow see the new text.
void TStringGrid::setCells(int col, int row, const QString& value)
{
    m_cells.setText(col, row, value);
    // A negative answer means the store column is not shown, and nothing needs repainting.
    const int shown = storeColumnShown(col);
    if (shown < 0)
        return;
    // The cell is addressed by its shown column and its row.
    invalidateCell(shown, row);
    // A write from code to the cell being edited goes to editedCellWritten (which shows it in
    // the editor); the editor's own writes (setEditText) come back here with m_editUpdate
    // raised and are left alone.
    if (m_editUpdate == 0 && shown == m_inplaceCol && row == m_inplaceRow)
        editedCellWritten();
}

// Here each stored column shows at its own index.
int TStringGrid::storeColumnShown(int storeCol) const { return storeCol; }

void* TStringGrid::objects(int col, int row) const { return m_cells.object(col, row); }

void TStringGrid::setObjects(int col, int row, void* object) { m_cells.setObject(col, row, object); }

// --- dimensions ----------------------------------------------------------------------------

void TStringGrid::setColCount(int value)
{
    // An unchanged count returns before any clamping.
    if (value == m_colCount)
        return;
    // A grid keeps at least one column.
    if (value < 1)
        value = 1;
    // The fixed columns must stay fewer than the columns: with 3 fixed columns, a count of 3
    // leaves 2 fixed. setFixedCols still checks against the old, larger count, which this value
    // passes.
    if (value <= m_fixedCols)
        setFixedCols(value - 1);
    changeSize(value, m_rowCount);
    // With goRowSelect the anchor stands on the last column, which has just changed.
    if (m_options.testFlag(goRowSelect)) {
        m_anchor.X = m_colCount - 1;
        invalidate();
    }
}

void TStringGrid::setRowCount(int value)
{
    if (value == m_rowCount)
        return;
    if (value < 1)
        value = 1;
    if (value <= m_fixedRows)
        setFixedRows(value - 1);
    changeSize(m_colCount, value);
}

void TStringGrid::setFixedCols(int value)
{
    // A negative count is refused with the common index message.
    if (value < 0)
        invalidOp(kIndexOutOfRange);
    // At least one column must stay scrollable.
    if (value >= m_colCount)
        invalidOp(QStringLiteral("Fixed column count must be less than column count"));
    if (value == m_fixedCols)
        return;
    m_fixedCols = value;
    // initialize moves the view, the current cell and the selection to the first scrollable cell
    // of the new layout.
    initialize();
    updateScrollRange();
    // The editor's cell may no longer be the current cell or may have moved: it is reloaded.
    if (m_editorMode && m_inplaceEdit)
        invalidateEditor();
    invalidateGrid();
}

void TStringGrid::setFixedRows(int value)
{
    if (value < 0)
        invalidOp(kIndexOutOfRange);
    if (value >= m_rowCount)
        invalidOp(QStringLiteral("Fixed row count must be less than row count"));
    if (value == m_fixedRows)
        return;
    m_fixedRows = value;
    initialize();
    updateScrollRange();
    if (m_editorMode && m_inplaceEdit)
        invalidateEditor();
    invalidateGrid();
}

// Applies the new counts, keeps the fixed counts and the extent vectors in step, brings the
// current cell and the anchor into the new size, then updates the screen, the bars and the hooks,
// in that order.
void TStringGrid::changeSize(int newColCount, int newRowCount)
{
    const int oldColCount = m_colCount;
    const int oldRowCount = m_rowCount;
    m_colCount = newColCount;
    m_rowCount = newRowCount;
    // When called directly, the fixed part shrinks with the grid so one cell per axis stays
    // scrollable.
    if (m_fixedCols >= m_colCount)
        m_fixedCols = m_colCount - 1;
    if (m_fixedRows >= m_rowCount)
        m_fixedRows = m_rowCount - 1;
    // An empty vector means every column has the default width; only an existing vector is
    // resized, its new entries getting the default.
    if (!m_colWidths.empty())
        m_colWidths.resize(size_t(m_colCount), m_defaultColWidth);
    if (!m_rowHeights.empty())
        m_rowHeights.resize(size_t(m_rowCount), m_defaultRowHeight);
    // Tab-stop entries are 1 for a stop and 0 for none, so new columns are stops.
    if (!m_tabStops.empty())
        m_tabStops.resize(size_t(m_colCount), 1);

    // The current cell is clamped into the new size: for example, row 9 becomes row 4 when the
    // grid shrinks to 5 rows.
    TGridCoord coord = m_current;
    coord.Y = std::min(coord.Y, m_rowCount - 1);
    coord.X = std::min(coord.X, m_colCount - 1);
    // moveCurrent moves the anchor too and scrolls the cell into view.
    if (coord != m_current)
        moveCurrent(coord.X, coord.Y, true, true);
    // The onSelectCell hook may veto the move; the current cell is then set directly, skipping the
    // hook.
    if (m_current.X >= m_colCount || m_current.Y >= m_rowCount) {
        // SelectCell refused the move, but the old cell no longer exists: the current cell
        // cannot stay outside the grid.
        m_current = coord;
        m_anchor = coord;
        if (m_options.testFlag(goRowSelect))
            m_anchor.X = m_colCount - 1;
    }
    // The anchor follows to the new current cell: with plain range select only the anchor moves,
    // otherwise moveAnchor moves the current cell again.
    if (m_anchor != coord)
        moveAnchor(coord);
    // The anchor may still lie outside, for example when goRowSelect kept it on the old last
    // column: it is clamped onto the grid.
    m_anchor.X = std::min(m_anchor.X, m_colCount - 1);
    m_anchor.Y = std::min(m_anchor.Y, m_rowCount - 1);
    invalidateGrid();
    updateScrollRange();
    // The hook receives the counts from before the change.
    sizeChanged(oldColCount, oldRowCount);
    currentCellLanded();
}

// Gives every index its own entry (all the default) the first time one extent differs; an existing
// vector is kept as it is, its size being kept by changeSize.
void TStringGrid::ensureExtents(std::vector<int>& extents, int count, int defaultValue)
{
    if (extents.empty())
        extents.assign(size_t(count), defaultValue);
}

// Dropping every individual width makes all columns take the new default; a negative value counts
// as 0.
void TStringGrid::setDefaultColWidth(int value)
{
    m_colWidths.clear();
    m_defaultColWidth = std::max(0, value);
    colWidthsChanged();
    invalidateGrid();
}

void TStringGrid::setDefaultRowHeight(int value)
{
    m_rowHeights.clear();
    m_defaultRowHeight = std::max(0, value);
    rowHeightsChanged();
    invalidateGrid();
}

// An index without its own entry (no vector, or outside it) reads as the default, so layout code
// may ask about any index.
int TStringGrid::colWidths(int index) const
{
    if (m_colWidths.empty() || index < 0 || index >= int(m_colWidths.size()))
        return m_defaultColWidth;
    return m_colWidths[size_t(index)];
}

// Unlike the getter, an index outside the column count is refused here.
void TStringGrid::setColWidths(int index, int value)
{
    if (index < 0 || index >= m_colCount)
        invalidOp(kIndexOutOfRange);
    value = std::max(0, value);
    // Writing a value the column already has does nothing, so setting a column to the default
    // never creates the vector.
    if (colWidths(index) == value)
        return;
    ensureExtents(m_colWidths, m_colCount, m_defaultColWidth);
    m_colWidths[size_t(index)] = value;
    colWidthsChanged();
    invalidateGrid();
}

// Reads as colWidths does, with the default row height.
int TStringGrid::rowHeights(int index) const
{
    if (m_rowHeights.empty() || index < 0 || index >= int(m_rowHeights.size()))
        return m_defaultRowHeight;
    return m_rowHeights[size_t(index)];
}

// Writes as setColWidths does, for rows.
void TStringGrid::setRowHeights(int index, int value)
{
    if (index < 0 || index >= m_rowCount)
        invalidOp(kIndexOutOfRange);
    value = std::max(0, value);
    if (rowHeights(index) == value)
        return;
    ensureExtents(m_rowHeights, m_rowCount, m_defaultRowHeight);
    m_rowHeights[size_t(index)] = value;
    rowHeightsChanged();
    invalidateGrid();
}

// With no vector every column is a tab stop, as is any index outside it.
bool TStringGrid::tabStops(int index) const
{
    if (m_tabStops.empty() || index < 0 || index >= int(m_tabStops.size()))
        return true;
    return m_tabStops[size_t(index)] != 0;
}

// The vector is created only when a column stops being a tab stop; making a column a stop while
// none has its own entry changes nothing.
void TStringGrid::setTabStops(int index, bool value)
{
    if (index < 0 || index >= m_colCount)
        invalidOp(kIndexOutOfRange);
    if (m_tabStops.empty()) {
        if (value)
            return;
        m_tabStops.assign(size_t(m_colCount), 1);
    }
    m_tabStops[size_t(index)] = value ? 1 : 0;
}

// The line width is part of every cell's extent in the layout, so the scroll range changes with
// it.
void TStringGrid::setGridLineWidth(int value)
{
    value = std::max(0, value);
    if (value == m_gridLineWidth)
        return;
    m_gridLineWidth = value;
    updateScrollRange();
    invalidateGrid();
}

// The hook sees the requested options before any adjustment, even when they equal the current
// ones.
void TStringGrid::setOptions(TGridOptions value)
{
    optionsRequested(value);
    if (value == m_options)
        return;
    // goRowSelect and goAlwaysShowEditor exclude each other: row selection drops the always-shown
    // editor.
    if (value.testFlag(goRowSelect))
        value &= ~TGridOptions(goAlwaysShowEditor);
    m_options = value;
    // Outside editor mode the editor follows the option: always-shown opens it, otherwise it is
    // hidden (its text written back first). In editor mode nothing changes here.
    if (!m_editorMode) {
        if (value.testFlag(goAlwaysShowEditor))
            showEditor();
        else
            hideEditor();
    }
    // A selection parked beyond the cells (none left to select) stays parked: it comes back
    // when cells do, not through an option.
    if (value.testFlag(goRowSelect) && m_current.X < m_colCount && m_current.Y < m_rowCount)
        moveCurrent(m_current.X, m_current.Y, true, false);
    updateScrollRange();
    invalidateGrid();
}

// Both bars are applied at once, then their ranges are computed again for the new style.
void TStringGrid::setScrollBars(TScrollStyle value)
{
    if (value == m_scrollBars)
        return;
    m_scrollBars = value;
    applyScrollBar(TScrollBarKind::sbHorizontal);
    applyScrollBar(TScrollBarKind::sbVertical);
    updateScrollRange();
}

void TStringGrid::setBorderStyle(TBorderStyle value)
{
    if (value == m_borderStyle)
        return;
    m_borderStyle = value;
    // bsSingle gives the sunken two-pixel panel; any other style leaves no frame.
    if (value == TBorderStyle::bsSingle) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::NoFrame);
    }
}

void TStringGrid::setColor(Color value)
{
    m_color = value;
    invalidate();
}

void TStringGrid::setFixedColor(Color value)
{
    m_fixedColor = value;
    invalidate();
}

void TStringGrid::setDefaultDrawing(bool value)
{
    m_defaultDrawing = value;
    invalidate();
}

// The client area is the viewport: the widget less its frame and any shown bars.
int TStringGrid::clientWidth() const { return viewport()->width(); }
int TStringGrid::clientHeight() const { return viewport()->height(); }

bool TStringGrid::rightToLeft() const { return layoutDirection() == Qt::RightToLeft; }

// Flips a rectangle across the client width in a right-to-left grid: with width 100, left 10 and
// right 30 become 70 and 90.
Rect TStringGrid::mirrored(const Rect& r) const
{
    if (!rightToLeft())
        return r;
    const int w = clientWidth();
    return Rect{w - r.right, r.top, w - r.left, r.bottom};
}

// Turns a pixel column into its logical x, which counts from the right in a right-to-left grid:
// with width 100, pixel 0 is logical 99. Applied twice it gives the pixel back.
int TStringGrid::logicalX(int x) const { return rightToLeft() ? clientWidth() - 1 - x : x; }

// Flips a part across the given area instead of the whole client width.
Rect TStringGrid::mirroredIn(const Rect& part, const Rect& area) const
{
    if (!rightToLeft())
        return part;
    return Rect{area.left + area.right - part.right, part.top, area.left + area.right - part.left, part.bottom};
}

// Flips a single pixel column across the area, with the same -1 as logicalX.
int TStringGrid::mirroredIn(int x, const Rect& area) const
{
    return rightToLeft() ? area.left + area.right - 1 - x : x;
}

// Right to left, text placed right by default: right alignment turns into the default left, the
// default turns into right, centred text stays, and right-to-left reading is added.
unsigned TStringGrid::drawTextBiDiModeFlags(unsigned flags) const
{
    if (!rightToLeft())
        return flags;
    if (flags & DT_RIGHT)
        flags &= ~DT_RIGHT;
    else if (!(flags & DT_CENTER))
        flags |= DT_RIGHT;
    return flags | DT_RTLREADING;
}

// --- layout ----------------------------------------------------------------------------------

TGridDrawInfo TStringGrid::calcDrawInfo() const
{
    // Lays out one axis per call of calcAxis: FixedBoundary is where the fixed cells end,
    // GridBoundary where the cells from FirstGridCell end (cut at the client edge),
    // FullVisBoundary the end of the last cell shown whole, and LastFullVisibleCell that cell.
    // Each cell counts its extent plus the line after it.
    TGridDrawInfo d;
    auto calcAxis = [this](TGridAxisDrawInfo& a, bool lines, int fixedCount, int first, int count, int extent,
                           auto extentOf) {
        // Lines count on an axis when either its fixed or its normal line option is on; the width
        // then applies to every line of that axis.
        a.EffectiveLineWidth = lines ? m_gridLineWidth : 0;
        a.FixedCellCount = fixedCount;
        a.FirstGridCell = first;
        a.GridCellCount = count;
        a.GridExtent = extent;
        a.FixedBoundary = 0;
        // The fixed cells always start at 0, each followed by its line.
        for (int i = 0; i < fixedCount; ++i)
            a.FixedBoundary += extentOf(i) + a.EffectiveLineWidth;
        a.GridBoundary = a.FixedBoundary;
        a.FullVisBoundary = a.FixedBoundary;
        // LastFullVisibleCell starts on the first scrollable cell even when that cell does not
        // fit, so a page is never less than one cell.
        a.LastFullVisibleCell = first;
        for (int i = first; i < count; ++i) {
            a.GridBoundary += extentOf(i) + a.EffectiveLineWidth;
            if (a.GridBoundary > a.GridExtent + a.EffectiveLineWidth) {
                a.GridBoundary = a.GridExtent;
                break;
            }
            a.LastFullVisibleCell = i;
            a.FullVisBoundary = a.GridBoundary;
        }
    };
    calcAxis(d.Horz, (m_options & (goFixedVertLine | goVertLine)) != 0, m_fixedCols, m_topLeft.X, m_colCount,
             clientWidth(), [this](int i) { return colWidths(i); });
    calcAxis(d.Vert, (m_options & (goFixedHorzLine | goHorzLine)) != 0, m_fixedRows, m_topLeft.Y, m_rowCount,
             clientHeight(), [this](int i) { return rowHeights(i); });
    return d;
}

// The count of whole scrollable columns in view, at least 1 as LastFullVisibleCell starts on the
// top-left column.
int TStringGrid::visibleColCount() const
{
    const TGridDrawInfo d = calcDrawInfo();
    return d.Horz.LastFullVisibleCell - m_topLeft.X + 1;
}

int TStringGrid::visibleRowCount() const
{
    const TGridDrawInfo d = calcDrawInfo();
    return d.Vert.LastFullVisibleCell - m_topLeft.Y + 1;
}

// For each axis, the smallest top-left cell that still shows `coord` whole: the walk goes back
// from coord spending the scrollable room on each cell and its line until the next cell would run
// into the fixed part.
TGridCoord TStringGrid::calcMaxTopLeft(TGridCoord coord, const TGridDrawInfo& info) const
{
    auto calcMaxCell = [](const TGridAxisDrawInfo& a, int start, auto extentOf) {
        int result = start;
        // The room starts one line beyond the client edge, as calcDrawInfo lets the last line fall
        // past it.
        int line = a.GridExtent + a.EffectiveLineWidth;
        for (int i = start; i >= a.FixedCellCount; --i) {
            const int extent = extentOf(i);
            // Cells of zero extent take no room and are passed over.
            if (extent > 0) {
                line -= extent + a.EffectiveLineWidth;
                // Room 101, FixedBoundary 21 and cells of 30 plus a line of 1, from cell 5: 70
                // (cell 5 fits), 39 (cell 4 fits), 8 is below 21, so the result is 4.
                if (line < a.FixedBoundary) {
                    // When coord itself has no extent, the first cell with an extent before it is
                    // taken even though it does not fit whole.
                    if (result == start && extentOf(start) <= 0)
                        result = i;
                    break;
                }
                result = i;
            }
        }
        return result;
    };
    return TGridCoord{calcMaxCell(info.Horz, coord.X, [this](int i) { return colWidths(i); }),
                      calcMaxCell(info.Vert, coord.Y, [this](int i) { return rowHeights(i); })};
}

Rect TStringGrid::cellRect(int col, int row) const
{
    // A cell outside the grid has an empty rectangle.
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        return Rect{};
    const TGridDrawInfo info = calcDrawInfo();
    // Only the whole visible cells and the one cut at the edge after them have a rectangle on
    // screen.
    if (col > info.Horz.LastFullVisibleCell + 1 || row > info.Vert.LastFullVisibleCell + 1)
        return Rect{};

    // Start of a cell on its axis, 0 when it starts beyond the client area.
    auto pos = [](const TGridAxisDrawInfo& a, int line, auto extentOf) {
        // Fixed cells are summed from 0; scrollable cells from FixedBoundary over the cells from
        // FirstGridCell. A start past the client edge also answers 0.
        int result = 0;
        int start = 0;
        if (line >= a.FixedCellCount) {
            if (line >= a.FirstGridCell)
                result = a.FixedBoundary;
            start = a.FirstGridCell;
        }
        for (int i = start; i < line; ++i) {
            result += extentOf(i) + a.EffectiveLineWidth;
            if (result > a.GridExtent)
                return 0;
        }
        return result;
    };
    auto axis = [&pos](const TGridAxisDrawInfo& a, int cell, int& from, int& to, auto extentOf) {
        // A scrollable cell before the top-left one lies under the fixed part and has no
        // rectangle.
        if (cell >= a.FixedCellCount && cell < a.FirstGridCell)
            return false; // scrolled out of view
        int last = cell;
        // A cell past the whole visible ones is shown only when it is the one right after them and
        // starts inside the client area.
        if (last > a.LastFullVisibleCell) {
            last = a.LastFullVisibleCell;
            if (last < a.GridCellCount - 1)
                ++last;
            if (pos(a, last, extentOf) == 0)
                --last;
        }
        if (last < cell)
            return false;
        from = pos(a, cell, extentOf);
        // The rectangle covers the cell's extent without the line after it, cut at the client
        // edge.
        to = from + extentOf(cell);
        if (to > a.GridExtent)
            to = a.GridExtent;
        // A cell of zero extent still answers its (empty) place at its start.
        return to > from || extentOf(cell) == 0;
    };
    Rect r;
    if (!axis(info.Horz, col, r.left, r.right, [this](int i) { return colWidths(i); }))
        return Rect{};
    if (!axis(info.Vert, row, r.top, r.bottom, [this](int i) { return rowHeights(i); }))
        return Rect{};
    // The rectangle comes back in pixels, mirrored for a right-to-left grid.
    return mirrored(r);
}

TGridCoord TStringGrid::mouseCoord(int x, int y) const
{
    // A miss on either axis gives (-1, -1), not a half-valid coordinate.
    TGridCoord c = calcCoordFromPoint(x, y, calcDrawInfo());
    if (c.X < 0 || c.Y < 0)
        c = TGridCoord{-1, -1};
    return c;
}

TGridCoord TStringGrid::calcCoordFromPoint(int x, int y, const TGridDrawInfo& info) const
{
    // A point inside the fixed part is searched among the fixed cells, otherwise among the
    // scrollable cells from the top-left one; the line after a cell belongs to that cell.
    auto calc = [](const TGridAxisDrawInfo& a, int n, auto extentOf) {
        if (n < 0)
            return -1;
        int start, stop, line;
        if (n < a.FixedBoundary) {
            start = 0;
            stop = a.FixedCellCount - 1;
            line = 0;
        } else {
            start = a.FirstGridCell;
            stop = a.GridCellCount - 1;
            line = a.FixedBoundary;
        }
        // FixedBoundary 21, columns of 30 and a line of 1: logical x 51 (the line) hits the first
        // scrollable column, 52 the next; a point past the last column hits -1.
        for (int i = start; i <= stop; ++i) {
            line += extentOf(i) + a.EffectiveLineWidth;
            if (n < line)
                return i;
        }
        return -1;
    };
    // The x is made logical first, so a right-to-left grid counts columns from its right edge; y
    // needs no change.
    return TGridCoord{calc(info.Horz, logicalX(x), [this](int i) { return colWidths(i); }),
                      calc(info.Vert, y, [this](int i) { return rowHeights(i); })};
}

void TStringGrid::mouseToCell(int x, int y, int& col, int& row) const
{
    const TGridCoord c = mouseCoord(x, y);
    col = c.X;
    row = c.Y;
}

// --- current cell and selection ---------------------------------------------------------------

TGridRect TStringGrid::selection() const { return normalized(m_current, m_anchor); }

// The corners are taken as given: Left/Top become the anchor and Right/Bottom the current cell,
// without asking onSelectCell, scrolling or moving the editor.
void TStringGrid::setSelection(const TGridRect& value)
{
    // The leaving hook runs before any state changes, and only when the current cell moves.
    if (value.Right != m_current.X || value.Bottom != m_current.Y)
        currentCellLeaving();
    const TGridRect oldSel = selection();
    m_anchor = TGridCoord{value.Left, value.Top};
    m_current = TGridCoord{value.Right, value.Bottom};
    // The old selection is passed so both the old and the new cells repaint.
    selectionMoved(oldSel);
    currentCellLanded();
}

// Through focusCell the view scrolls to the cell, the editor loads it and onClick fires.
void TStringGrid::setCol(int value)
{
    if (value != m_current.X)
        focusCell(value, m_current.Y, true);
}

void TStringGrid::setRow(int value)
{
    if (value != m_current.Y)
        focusCell(m_current.X, value, true);
}

// moveTopLeft keeps the value between the first scrollable column and the largest top-left that
// still fills the view.
void TStringGrid::setLeftCol(int value)
{
    if (value != m_topLeft.X)
        moveTopLeft(value, m_topLeft.Y);
}

void TStringGrid::setTopRow(int value)
{
    if (value != m_topLeft.Y)
        moveTopLeft(m_topLeft.X, value);
}

// Moves the current cell to (col, row) unless onSelectCell vetoes it, keeps or moves the anchor,
// and repaints the old and new cells and the selection. A cell outside the grid throws even when
// it is a fixed cell, which the hook and callers may still pass.
void TStringGrid::moveCurrent(int col, int row, bool moveAnchorToo, bool show)
{
    if (col < 0 || row < 0 || col >= m_colCount || row >= m_rowCount)
        invalidOp(kIndexOutOfRange);
    // A vetoed move leaves everything, the editor included, as it was.
    if (!selectCell(col, row))
        return;
    const TGridRect oldSel = selection();
    const TGridCoord oldCurrent = m_current;
    m_current = TGridCoord{col, row};
    // Unless it is always shown, the editor closes with the move, its text written to its cell.
    if (!m_options.testFlag(goAlwaysShowEditor))
        hideEditor();
    // The anchor stays only when extending a range (goRangeSelect and moveAnchorToo false, as
    // shift+arrow does).
    if (moveAnchorToo || !m_options.testFlag(goRangeSelect)) {
        m_anchor = m_current;
        if (m_options.testFlag(goRowSelect))
            m_anchor.X = m_colCount - 1;
    }
    // With row selection the current cell stands on the first scrollable column and the anchor on
    // the last, so the selection covers the row.
    if (m_options.testFlag(goRowSelect))
        m_current.X = m_fixedCols;
    if (show)
        clampInView(m_current);
    selectionMoved(oldSel);
    // The old current cell and the requested cell repaint separately, for their focus look.
    invalidateCell(oldCurrent.X, oldCurrent.Y);
    invalidateCell(col, row);
}

void TStringGrid::moveAnchor(TGridCoord newAnchor)
{
    // The anchor moves alone only with range selection on and editing off; otherwise the current
    // cell moves with it.
    if ((m_options & (goRangeSelect | goEditing)) == TGridOptions(goRangeSelect)) {
        const TGridRect oldSel = selection();
        m_anchor = newAnchor;
        if (m_options.testFlag(goRowSelect))
            m_anchor.X = m_colCount - 1;
        // The new anchor is scrolled into view, not the current cell.
        clampInView(newAnchor);
        selectionMoved(oldSel);
    } else {
        moveCurrent(newAnchor.X, newAnchor.Y, true, true);
    }
}

void TStringGrid::focusCell(int col, int row, bool moveAnchorToo)
{
    // Order matters: the current cell moves first, then the editor loads it, then onClick sees the
    // new cell.
    moveCurrent(col, row, moveAnchorToo, true);
    updateEdit();
    click();
}

void TStringGrid::clampInView(TGridCoord coord)
{
    // The view scrolls only when the cell is left of or above the top-left cell, or past the last
    // whole cell.
    const TGridDrawInfo info = calcDrawInfo();
    if (coord.X > info.Horz.LastFullVisibleCell || coord.Y > info.Vert.LastFullVisibleCell ||
        coord.X < m_topLeft.X || coord.Y < m_topLeft.Y) {
        const TGridCoord maxTopLeft = calcMaxTopLeft(coord, info);
        TGridCoord next = m_topLeft;
        // Leftward the cell becomes the top-left; rightward the top-left becomes the one
        // calcMaxTopLeft gives, showing the cell whole at the far edge.
        if (coord.X < m_topLeft.X)
            next.X = coord.X;
        else if (coord.X > info.Horz.LastFullVisibleCell)
            next.X = maxTopLeft.X;
        if (coord.Y < m_topLeft.Y)
            next.Y = coord.Y;
        else if (coord.Y > info.Vert.LastFullVisibleCell)
            next.Y = maxTopLeft.Y;
        // Fixed cells are always in view; the top-left cell is a scrollable one.
        next.X = std::max(next.X, m_fixedCols);
        next.Y = std::max(next.Y, m_fixedRows);
        moveTopLeft(next.X, next.Y);
    }
}

// The top-left is kept between the first scrollable cell and the largest top-left for the last
// cell, so the view never scrolls past the point where the last cell stands whole at the edge.
void TStringGrid::moveTopLeft(int left, int top)
{
    const TGridDrawInfo info = calcDrawInfo();
    const TGridCoord maxTopLeft = calcMaxTopLeft(TGridCoord{m_colCount - 1, m_rowCount - 1}, info);
    left = std::max(m_fixedCols, std::min(left, maxTopLeft.X));
    top = std::max(m_fixedRows, std::min(top, maxTopLeft.Y));
    if (left == m_topLeft.X && top == m_topLeft.Y)
        return;
    const TGridCoord old = m_topLeft;
    m_topLeft = TGridCoord{left, top};
    topLeftMoved(old);
}

// Each move of the top-left cell updates the bar positions, repaints the whole viewport and then
// calls topLeftChanged.
void TStringGrid::topLeftMoved(TGridCoord)
{
    updateScrollPos();
    invalidate();
    topLeftChanged();
}

void TStringGrid::selectionMoved(const TGridRect& oldSel)
{
    // Repaint the old and the new selection (with their lines): on a viewport that paints
    // nothing now (hidden, or its updates held) there is nothing to mark.
    if (!viewport()->isVisible() || !viewport()->updatesEnabled())
        return;
    // The area runs from the first cell's rectangle to the last shown cell's rectangle; cells out
    // of view give empty rectangles and add nothing.
    auto area = [this](const TGridRect& s) {
        const Rect a = cellRect(std::max(s.Left, 0), std::max(s.Top, 0));
        const TGridDrawInfo info = calcDrawInfo();
        Rect b = cellRect(std::min(s.Right, info.Horz.LastFullVisibleCell + 1),
                          std::min(s.Bottom, info.Vert.LastFullVisibleCell + 1));
        QRect r;
        if (!a.isEmpty())
            r = a.toQRect();
        if (!b.isEmpty())
            r = r.united(b.toQRect());
        // Cells of the selection above/left of the view: extend to the scrollable edge.
        if (s.Left < m_topLeft.X && s.Right >= m_topLeft.X)
            r = r.united(QRect(info.Horz.FixedBoundary, r.top(), 1, std::max(r.height(), 1)));
        if (s.Top < m_topLeft.Y && s.Bottom >= m_topLeft.Y)
            r = r.united(QRect(r.left(), info.Vert.FixedBoundary, std::max(r.width(), 1), 1));
        // The lines after the last cells repaint with them.
        return r.adjusted(0, 0, m_gridLineWidth, m_gridLineWidth);
    };
    const QRect before = area(oldSel);
    const QRect after = area(selection());
    if (!before.isEmpty())
        viewport()->update(before);
    if (!after.isEmpty())
        viewport()->update(after);
}

// --- structure -------------------------------------------------------------------------------

void TStringGrid::moveColumn(int fromIndex, int toIndex)
{
    // Both indices must be inside the grid; the fixed columns may move too.
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= m_colCount || toIndex >= m_colCount)
        invalidOp(kIndexOutOfRange);
    if (fromIndex == toIndex)
        return;
    // The current cell, the anchor and the editor's column are renumbered before the store moves,
    // so they keep their cells.
    moveAdjust(m_current.X, fromIndex, toIndex);
    moveAdjust(m_anchor.X, fromIndex, toIndex);
    moveAdjust(m_inplaceCol, fromIndex, toIndex);
    // Only the columns between the two indices change their contents.
    invalidateGridRect(TGridRect{std::min(fromIndex, toIndex), 0, std::max(fromIndex, toIndex), m_rowCount - 1});
    columnMoved(fromIndex, toIndex);
    // The editor moves to where its cell now is.
    updateEdit();
}

// A header drag drops here at mouse up: a column or a row moves from the index it started at to
// the one the mark ended on.
void TStringGrid::mouseMoveDropped(bool column, int fromIndex, int toIndex)
{
    if (column)
        moveColumn(fromIndex, toIndex);
    else
        moveRow(fromIndex, toIndex);
}

void TStringGrid::moveRow(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= m_rowCount || toIndex >= m_rowCount)
        invalidOp(kIndexOutOfRange);
    if (fromIndex == toIndex)
        return;
    // As moveColumn, on rows.
    moveAdjust(m_current.Y, fromIndex, toIndex);
    moveAdjust(m_anchor.Y, fromIndex, toIndex);
    moveAdjust(m_inplaceRow, fromIndex, toIndex);
    invalidateGridRect(TGridRect{0, std::min(fromIndex, toIndex), m_colCount - 1, std::max(fromIndex, toIndex)});
    rowMoved(fromIndex, toIndex);
    updateEdit();
}

void TStringGrid::deleteColumn(int index)
{
    // The column goes to the end first, and the count then drops the last column; the cell and
    // selection renumbering happens in moveColumn.
    if (index < 0 || index >= m_colCount)
        invalidOp(kIndexOutOfRange);
    moveColumn(index, m_colCount - 1);
    setColCount(m_colCount - 1);
}

void TStringGrid::deleteRow(int index)
{
    if (index < 0 || index >= m_rowCount)
        invalidOp(kIndexOutOfRange);
    moveRow(index, m_rowCount - 1);
    setRowCount(m_rowCount - 1);
}

// --- row blocks ------------------------------------------------------------------------------

void TStringGrid::rotateRowBlock(int first, int middle, int last)
{
    // A half-open block: last may equal the row count. Rows [middle, last) come up to first, as
    // std::rotate: first 2, middle 4, last 6 brings rows 4 and 5 to 2 and 3. The current cell and
    // selection are not renumbered.
    if (first < 0 || middle < first || last < middle || last > m_rowCount)
        invalidOp(kIndexOutOfRange);
    // An empty part on either side leaves the order as it is.
    if (first == middle || middle == last)
        return;
    m_cells.rotateRows(first, middle, last);
    rotateRowHeights(first, middle, last);
    invalidateGrid();
}

void TStringGrid::insertRowBlock(int first, int count)
{
    // first may equal the row count, appending the rows at the end.
    if (first < 0 || first > m_rowCount || count < 0)
        invalidOp(kIndexOutOfRange);
    if (count == 0)
        return;
    const int old = m_rowCount;
    // The store takes the old count to know how many rows to shift down.
    m_cells.insertRows(first, count, old);
    // The heights are inserted before the count grows, so changeSize finds the vector at its new
    // size and appends nothing.
    if (!m_rowHeights.empty())
        m_rowHeights.insert(m_rowHeights.begin() + first, size_t(count), m_defaultRowHeight);
    setRowCount(old + count);
    // setRowCount alone does not call rowHeightsChanged, so the editor is placed again here when
    // rows have their own heights.
    if (!m_rowHeights.empty())
        rowHeightsChanged();
    invalidateGrid();
}

void TStringGrid::deleteRowBlock(int first, int count)
{
    // The block must lie inside the grid, and at least one row must remain.
    if (first < 0 || count < 0 || first + count > m_rowCount || count >= m_rowCount)
        invalidOp(kIndexOutOfRange);
    if (count == 0)
        return;
    const int old = m_rowCount;
    m_cells.removeRows(first, count, old);
    // The heights are erased before the count shrinks, so changeSize does not cut rows off the end
    // instead.
    if (!m_rowHeights.empty())
        m_rowHeights.erase(m_rowHeights.begin() + first, m_rowHeights.begin() + first + count);
    setRowCount(old - count);
    if (!m_rowHeights.empty())
        rowHeightsChanged();
    invalidateGrid();
}

// Removes the listed rows and gives back their cells and, when rows have their own heights, their
// heights. The rows must be ascending: only the last is checked against the count, and the
// close-up below walks them in order.
TTakenRows TStringGrid::takeRowBlock(const std::vector<int>& rows)
{
    if (rows.empty())
        return {};
    // At least one row must remain.
    if (rows.back() >= m_rowCount || int(rows.size()) >= m_rowCount)
        invalidOp(kIndexOutOfRange);
    const int old = m_rowCount;
    TTakenRows taken;
    taken.cells = m_cells.takeRows(rows, old);
    if (!m_rowHeights.empty()) {
        taken.heights.reserve(rows.size());
        for (int r : rows)
            taken.heights.push_back(m_rowHeights[size_t(r)]);
        // Close up the heights the same way: one pass from the first taken row.
        size_t j = 0;
        int write = rows.front();
        // Old count 6, rows {1, 3}: row 2 moves to 1, row 4 to 2, row 5 to 3; setRowCount(4) then
        // drops the two left over at the end.
        for (int r = rows.front(); r < old; ++r) {
            if (j < rows.size() && rows[j] == r) {
                ++j;
                continue;
            }
            m_rowHeights[size_t(write++)] = m_rowHeights[size_t(r)];
        }
    }
    setRowCount(old - int(rows.size()));
    if (!m_rowHeights.empty())
        rowHeightsChanged();
    invalidateGrid();
    return taken;
}

// The inverse of takeRowBlock: positions are in the numbering after the put (ascending, the last
// below old count plus their number), and each taken row lands on its position, the old rows
// closing around them in order.
void TStringGrid::putRowBlock(const std::vector<int>& positions, TTakenRows rows)
{
    // There must be one position per taken row, and the heights, if any, must be one per row as
    // well.
    if (positions.size() != rows.size() || (!rows.heights.empty() && rows.heights.size() != rows.size()))
        invalidOp(kIndexOutOfRange);
    if (positions.empty())
        return;
    const int old = m_rowCount;
    const int k = int(positions.size());
    // Ascending positions are checked by the store before it changes anything; the range here.
    if (positions.front() < 0 || positions.back() >= old + k)
        invalidOp(kIndexOutOfRange);
    // The vector is needed when rows already have their own heights or any taken height is a
    // positive value other than the default.
    bool heights = !m_rowHeights.empty();
    for (int h : rows.heights)
        heights = heights || (h > 0 && h != m_defaultRowHeight);
    m_cells.putRows(positions, std::move(rows.cells), old);
    // changeSize appends default heights at the end of an existing vector; the loop below moves
    // every row to its place.
    setRowCount(old + k);
    if (heights) {
        ensureExtents(m_rowHeights, m_rowCount, m_defaultRowHeight);
        // Spread from the bottom: each old row moves down past the places below it.
        int src = old - 1;
        int j = k - 1;
        // Old count 4, positions {1, 3}: row 5 takes old row 3, row 4 old row 2, row 3 the second
        // taken height, row 2 old row 1, row 1 the first taken height; row 0 stays.
        for (int dst = m_rowCount - 1; dst >= positions.front(); --dst) {
            if (j >= 0 && positions[size_t(j)] == dst) {
                const int h = rows.height(size_t(j));
                // A taken height of 0 or less turns into the default.
                m_rowHeights[size_t(dst)] = h > 0 ? h : m_defaultRowHeight;
                --j;
            } else {
                m_rowHeights[size_t(dst)] = m_rowHeights[size_t(src--)];
            }
        }
        rowHeightsChanged();
    }
    invalidateGrid();
}

void TStringGrid::rotateRowHeights(int first, int middle, int last)
{
    // Checked as in rotateRowBlock, on the same half-open block.
    if (first < 0 || middle < first || last < middle || last > m_rowCount)
        invalidOp(kIndexOutOfRange);
    // Without individual heights every row has the default height and the rotation changes
    // nothing.
    if (m_rowHeights.empty() || first == middle || middle == last)
        return;
    std::rotate(m_rowHeights.begin() + first, m_rowHeights.begin() + middle, m_rowHeights.begin() + last);
    rowHeightsChanged();
    invalidateGrid();
}

void TStringGrid::permuteRowBlock(int first, const std::vector<int>& order)
{
    // The block of order.size() rows from first must lie inside the grid.
    if (first < 0 || first + int(order.size()) > m_rowCount)
        invalidOp(kIndexOutOfRange);
    m_cells.permuteRows(first, order);
    if (!m_rowHeights.empty()) {
        // A copy of the block's heights is read from, as the writes go into the same vector: with
        // order {2, 0, 1} the row at first takes the height of first+2.
        const std::vector<int> before(m_rowHeights.begin() + first, m_rowHeights.begin() + first + int(order.size()));
        for (size_t i = 0; i < order.size(); ++i)
            m_rowHeights[size_t(first) + i] = before[size_t(order[i])];
        rowHeightsChanged();
    }
    invalidateGrid();
}

void TStringGrid::columnMoved(int fromIndex, int toIndex)
{
    // The store moves first, so the hook sees the moved cells.
    m_cells.moveColumn(fromIndex, toIndex);
    if (onColumnMoved)
        onColumnMoved(this, fromIndex, toIndex);
}

void TStringGrid::rowMoved(int fromIndex, int toIndex)
{
    m_cells.moveRow(fromIndex, toIndex);
    if (onRowMoved)
        onRowMoved(this, fromIndex, toIndex);
}

// --- hooks ---------------------------------------------------------------------------------

bool TStringGrid::selectCell(int col, int row)
{
    // Any cell may be selected unless onSelectCell sets the result to false.
    bool result = true;
    if (onSelectCell)
        onSelectCell(this, col, row, result);
    return result;
}

void TStringGrid::topLeftChanged()
{
    // The open editor follows its cell to its new place on screen.
    if (m_editorMode && m_inplaceEdit)
        m_inplaceEdit->updateLoc(cellRect(m_current.X, m_current.Y));
    if (onTopLeftChanged)
        onTopLeftChanged(this);
}

void TStringGrid::drawCell(int col, int row, const Rect& rect, TGridDrawState state)
{
    // Default drawing writes the text on a single line, two pixels in from the left and top,
    // without a background (the cell was filled before), then onDrawCell may paint over it.
    if (m_defaultDrawing) {
        Canvas& c = canvas();
        Rect r{rect.left + 2, rect.top + 2, rect.right, rect.bottom};
        const Brush saved = c.brush();
        c.brush().style = BrushStyle::Clear;
        c.drawText(cells(col, row), r, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
        c.setBrush(saved);
    }
    if (onDrawCell)
        onDrawCell(this, col, row, rect, state);
}

// A changed width changes what can scroll and where the editor stands.
void TStringGrid::colWidthsChanged()
{
    updateScrollRange();
    updateEdit();
}

void TStringGrid::rowHeightsChanged()
{
    updateScrollRange();
    updateEdit();
}

// Empty here; changeSize calls it with the counts from before the change.
void TStringGrid::sizeChanged(int, int) {}

void TStringGrid::click()
{
    if (onClick)
        onClick(this);
}

void TStringGrid::dblClick()
{
    if (onDblClick)
        onDblClick(this);
}

void TStringGrid::doEnter()
{
    if (onEnter)
        onEnter(this);
}

void TStringGrid::doExit()
{
    if (onExit)
        onExit(this);
}

void TStringGrid::resized()
{
    if (onResize)
        onResize(this);
}

// --- editing -------------------------------------------------------------------------------

TInplaceEdit* TStringGrid::createEditor() { return new TInplaceEdit(this); }

// The window keeps its focus widget while inactive, so the grid counts as active whenever its
// window's focus widget is the grid or inside it (its editor), even in a window in the background.
bool TStringGrid::isActiveControl() const
{
    const QWidget* f = window()->focusWidget();
    return f && (f == this || isAncestorOf(f));
}

bool TStringGrid::canEditShow()
{
    // The editor shows only with editing on and row selection off, in editor mode, and either
    // always shown or with the focus inside the grid.
    return (m_options & (goRowSelect | goEditing)) == TGridOptions(goEditing) && m_editorMode &&
           (m_options.testFlag(goAlwaysShowEditor) || isActiveControl());
}

// updateEdit sets this from the editor's maxLength each time it loads a cell.
bool TStringGrid::canEditModify() { return m_canEditModify; }
bool TStringGrid::canEditAcceptKey(QChar) { return true; }
bool TStringGrid::canGridAcceptKey(quint16, TShiftState) { return true; }

// The cell's text, which onGetEditText may replace, for the editor to show.
QString TStringGrid::getEditText(int col, int row)
{
    QString result = cells(col, row);
    if (onGetEditText)
        onGetEditText(this, col, row, result);
    return result;
}

// Writes the editor's text into the cell, with m_editUpdate raised so setCells does not reload the
// editor with the text it just gave.
void TStringGrid::setEditText(int col, int row, const QString& value)
{
    ++m_editUpdate;
    // The counter comes down again on the way out of an exception too, or every later write from
    // code to the edited cell would be left out of the editor.
    try {
        if (value != cells(col, row))
            setCells(col, row, value);
    } catch (...) {
        --m_editUpdate;
        throw;
    }
    --m_editUpdate;
    // The hook is called even when the text was unchanged.
    if (onSetEditText)
        onSetEditText(this, col, row, value);
}

int TStringGrid::getEditLimit() { return 0; }

// The cell's input mask: empty unless onGetEditMask supplies one.
QString TStringGrid::getEditMask(int col, int row)
{
    QString result;
    if (onGetEditMask)
        onGetEditMask(this, col, row, result);
    return result;
}

// Each change in the editor goes straight into its cell.
void TStringGrid::editorChanged() { updateText(); }

// Forgetting the editor's cell makes updateEdit load it again, so the editor shows the text code
// just wrote.
void TStringGrid::editedCellWritten() { invalidateEditor(); }

void TStringGrid::optionsRequested(TGridOptions) {}

void TStringGrid::currentCellLeaving() {}

void TStringGrid::currentCellLanded() {}

// Opening the editor leaves its text unselected, though loading a cell selects all of it.
void TStringGrid::setEditorMode(bool value)
{
    if (!value) {
        hideEditor();
    } else {
        showEditor();
        if (m_inplaceEdit)
            m_inplaceEdit->deselect();
    }
}

void TStringGrid::showEditor()
{
    // The mode stays on even when the editor cannot show now; updateEdit shows it once canEditShow
    // allows.
    m_editorMode = true;
    updateEdit();
}

void TStringGrid::hideEditor()
{
    // The mode goes off first, then hideEdit writes the editor's text to its cell and hides it.
    m_editorMode = false;
    hideEdit();
}

void TStringGrid::showEditorChar(QChar ch)
{
    showEditor();
    // A cell that another control edits (the derived grids show their own controls instead of
    // the text editor) has the character already: the hidden text editor must not take it too.
    if (!m_inplaceEdit || m_inplaceEdit->isHidden() || m_inplaceCol != m_current.X || m_inplaceRow != m_current.Y)
        return;
    // The character goes to the editor at once, before any key already waiting in the queue:
    // posted, a fast typist's next key could reach the new editor first ("Fan" became "aFn").
    TWMKey msg{ch.unicode(), 0, 0};
    // The character is handled at once by a direct call to the editor's handler rather than by a
    // posted event.
    m_inplaceEdit->wmChar(msg);
}

void TStringGrid::updateEdit()
{
    if (!canEditShow())
        return;
    // The editor's cell is set before updateContents; loading selects the whole text.
    auto loadEditor = [this]() {
        m_inplaceCol = m_current.X;
        m_inplaceRow = m_current.Y;
        m_inplaceEdit->updateContents();
        m_canEditModify = m_inplaceEdit->maxLength() != -1;
        m_inplaceEdit->selectAll();
    };
    // The editor is created at the first show and kept from then on.
    if (!m_inplaceEdit) {
        m_inplaceEdit = createEditor();
        loadEditor();
    } else if (m_current.X != m_inplaceCol || m_current.Y != m_inplaceRow) {
        hideEdit();
        loadEditor();
    }
    if (canEditShow())
        m_inplaceEdit->moveTo(cellRect(m_current.X, m_current.Y));
}

void TStringGrid::hideEdit()
{
    // Without an editor nothing is written or hidden.
    if (!m_inplaceEdit)
        return;
    // On an exception from the write the editor is still emptied of its cell and hidden before the
    // exception goes on, so it is never left open on a cell it failed to save.
    try {
        updateText();
    } catch (...) {
        m_inplaceCol = -1;
        m_inplaceRow = -1;
        m_inplaceEdit->hideEditor();
        throw;
    }
    m_inplaceCol = -1;
    m_inplaceRow = -1;
    m_inplaceEdit->hideEditor();
}

void TStringGrid::updateText()
{
    // Writes only while the editor holds a cell; -1 means it holds none.
    if (m_inplaceEdit && m_inplaceCol != -1 && m_inplaceRow != -1)
        setEditText(m_inplaceCol, m_inplaceRow, m_inplaceEdit->text());
}

void TStringGrid::invalidateEditor()
{
    // The editor's cell is forgotten so the next updateEdit reloads it even for the same cell.
    m_inplaceCol = -1;
    m_inplaceRow = -1;
    updateEdit();
}

// --- repainting ------------------------------------------------------------------------------

void TStringGrid::invalidateCell(int col, int row) { invalidateGridRect(TGridRect{col, row, col, row}); }

// A whole row; invalidateGridRect cuts it to what is on screen.
void TStringGrid::invalidateRow(int row) { invalidateGridRect(TGridRect{0, row, m_colCount - 1, row}); }

void TStringGrid::invalidateCol(int col) { invalidateGridRect(TGridRect{col, 0, col, m_rowCount - 1}); }

// Answers false only when a block is surely off screen, without a full layout.
bool TStringGrid::mayBeVisible(const TGridRect& rect) const
{
    // A quick answer without laying out the visible cells: blocks wholly above/left of the
    // view, or (with uniform sizes) wholly below/right of what the client area can hold, are
    // out of view. Anything else is decided by the layout.
    auto axis = [](int lo, int hi, int fixed, int first, bool uniform, int extent, int size) {
        // A block reaching into the fixed cells is taken as visible.
        if (hi < fixed)
            return true;
        // A block wholly among the scrolled-away cells is not.
        if (hi < first && lo >= fixed)
            return false;
        if (uniform && size > 0) {
            // With uniform sizes at most extent/size + 2 cells can follow the top-left one: width
            // 100 and columns of 30 plus a line of 1 give 100/31 + 2 = 5, so a block starting past
            // top-left + 5 is off screen.
            const int mostCells = extent / size + 2;
            if (lo > first + mostCells)
                return false;
        }
        return true;
    };
    // The line width is counted only on axes whose lines are on, as in calcDrawInfo.
    const int lwH = (m_options & (goFixedVertLine | goVertLine)) ? m_gridLineWidth : 0;
    const int lwV = (m_options & (goFixedHorzLine | goHorzLine)) ? m_gridLineWidth : 0;
    return axis(rect.Left, rect.Right, m_fixedCols, m_topLeft.X, m_colWidths.empty(), clientWidth(),
                m_defaultColWidth + lwH) &&
           axis(rect.Top, rect.Bottom, m_fixedRows, m_topLeft.Y, m_rowHeights.empty(), clientHeight(),
                m_defaultRowHeight + lwV);
}

// Repaints the screen area of a block of cells: the block is cut to the cells on screen, and the
// area runs from its first to its last shown cell, with the lines after them.
void TStringGrid::invalidateGridRect(const TGridRect& rect)
{
    // A block with its ends the wrong way round is empty.
    if (rect.Left > rect.Right || rect.Top > rect.Bottom)
        return;
    // Nothing is marked while the viewport paints nothing or when the block surely lies off
    // screen.
    if (!viewport()->isVisible() || !viewport()->updatesEnabled() || !mayBeVisible(rect))
        return;
    const TGridDrawInfo info = calcDrawInfo();
    // The visible part of the block: clamp it to the cells on screen.
    auto clampAxis = [](const TGridAxisDrawInfo& a, int lo, int hi, int& outLo, int& outHi) {
        // The last cell shown is the one cut at the edge after the whole ones, if the grid has it.
        const int lastShown = std::min(a.LastFullVisibleCell + 1, a.GridCellCount - 1);
        if (hi < 0 || lo > lastShown)
            return false;
        // A block starting among the scrolled-away cells starts, on screen, at the top-left cell.
        if (lo >= a.FixedCellCount && lo < a.FirstGridCell) {
            if (hi < a.FirstGridCell)
                return false;
            lo = a.FirstGridCell;
        }
        outLo = std::max(lo, 0);
        outHi = std::min(hi, lastShown);
        // A block over the fixed and the scrolled-away cells: its visible cells run on.
        if (outLo < a.FixedCellCount && outHi >= a.FixedCellCount && outHi < a.FirstGridCell)
            outHi = a.FixedCellCount - 1;
        return outLo <= outHi;
    };
    int l, r, t, b;
    if (!clampAxis(info.Horz, rect.Left, rect.Right, l, r) || !clampAxis(info.Vert, rect.Top, rect.Bottom, t, b))
        return;
    // The first and last shown cells span the area between them.
    const Rect a = cellRect(l, t);
    const Rect z = cellRect(r, b);
    QRect area;
    if (!a.isEmpty())
        area = a.toQRect();
    if (!z.isEmpty())
        area = area.united(z.toQRect());
    // A block running from fixed cells into scrollable ones joins a one-pixel strip at the fixed
    // boundary.
    if (r >= m_topLeft.X && l < m_topLeft.X)
        area = area.united(QRect(logicalX(info.Horz.FixedBoundary), area.top(), 1, std::max(1, area.height())));
    if (b >= m_topLeft.Y && t < m_topLeft.Y)
        area = area.united(QRect(area.left(), info.Vert.FixedBoundary, std::max(1, area.width()), 1));
    if (area.isEmpty())
        return;
    // The line after each cell: right of it, or left of it in a right-to-left grid.
    const int line = info.Horz.EffectiveLineWidth;
    // The area grows by the line widths: to the right (to the left right to left) and downward.
    viewport()->update(area.adjusted(rightToLeft() ? -line : 0, 0, rightToLeft() ? 0 : line, info.Vert.EffectiveLineWidth));
}

void TStringGrid::invalidateGrid() { invalidate(); }

void TStringGrid::invalidate() { viewport()->update(); }

// drawCell and the drawing helpers reach the canvas only while paintEvent runs; any other call
// throws.
Canvas& TStringGrid::canvas()
{
    if (!m_canvas)
        invalidOp(QStringLiteral("The grid's canvas exists only while the grid paints"));
    return *m_canvas;
}

// --- painting ------------------------------------------------------------------------------

void TStringGrid::paintEvent(QPaintEvent* e)
{
    // The canvas lives on the stack for this paint only; m_canvas is cleared again on every way
    // out, an exception included.
    Canvas c(viewport());
    m_canvas = &c;
    // drawCells skips cells outside this rectangle.
    m_paintRect = e->rect();
    try {
        paint();
    } catch (...) {
        m_canvas = nullptr;
        throw;
    }
    m_canvas = nullptr;
}

// Paints in layers: the lines first, then the cells in four parts (the fixed corner, the fixed
// rows over the scrolled columns, the fixed columns over the scrolled rows, the scrollable cells),
// then the row focus, the area beyond the last cell, and the sizing line and move mark drawn over
// all.
void TStringGrid::paint()
{
    Canvas& c = canvas();
    const TGridDrawInfo info = calcDrawInfo();
    const int gw = info.Horz.GridBoundary;
    const int gh = info.Vert.GridBoundary;
    const int fw = info.Horz.FixedBoundary;
    const int fh = info.Vert.FixedBoundary;

    if (info.Horz.EffectiveLineWidth > 0 || info.Vert.EffectiveLineWidth > 0) {
        // Silver lines, or gray on a silver background, so they stay visible.
        Color lineColor = clSilver;
        if (colorToRgb(m_color) == clSilver)
            lineColor = clGray;
        const bool fixedV = m_options.testFlag(goFixedVertLine);
        const bool fixedH = m_options.testFlag(goFixedHorzLine);
        // The fixed parts have black lines where their line option is on, otherwise lines in the
        // fixed colour, so they do not show.
        drawLines(fixedV, fixedH, 0, 0, Rect{0, 0, fw, fh}, clBlack, m_fixedColor, info);
        drawLines(fixedV, fixedH, m_topLeft.X, 0, Rect{fw, 0, gw, fh}, clBlack, m_fixedColor, info);
        drawLines(fixedV, fixedH, 0, m_topLeft.Y, Rect{0, fh, fw, gh}, clBlack, m_fixedColor, info);
        drawLines(m_options.testFlag(goVertLine), m_options.testFlag(goHorzLine), m_topLeft.X, m_topLeft.Y,
                  Rect{fw, fh, gw, gh}, lineColor, m_color, info);
    }

    const TGridRect sel = selection();
    // The fixed cells are drawn with gdFixed in their state, the scrollable ones without it.
    drawCells(0, 0, 0, 0, fw, fh, m_fixedColor, gdFixed, info, sel);
    drawCells(m_topLeft.X, 0, fw, 0, gw, fh, m_fixedColor, gdFixed, info, sel);
    drawCells(0, m_topLeft.Y, 0, fh, fw, gh, m_fixedColor, gdFixed, info, sel);
    drawCells(m_topLeft.X, m_topLeft.Y, fw, fh, gw, gh, m_color, TGridDrawState(), info, sel);

    // A focused row-select grid frames the visible part of its selected row.
    if (m_options.testFlag(goRowSelect) && m_defaultDrawing && isActiveControl()) {
        const Rect a = cellRect(std::max(sel.Left, m_topLeft.X), std::max(sel.Top, m_topLeft.Y));
        const Rect b = cellRect(std::min(sel.Right, info.Horz.LastFullVisibleCell + 1),
                                std::min(sel.Bottom, info.Vert.LastFullVisibleCell + 1));
        if (!a.isEmpty() && !b.isEmpty())
            c.drawFocusRect(Rect{std::min(a.left, b.left), a.top, std::max(a.right, b.right), b.bottom});
    }

    // The client area beyond the last column and below the last row.
    c.brush() = Brush{m_color, BrushStyle::Solid};
    if (gw < info.Horz.GridExtent)
        c.fillRect(mirrored(Rect{gw, 0, info.Horz.GridExtent, gh}));
    if (gh < info.Vert.GridExtent)
        c.fillRect(Rect{0, gh, info.Horz.GridExtent, info.Vert.GridExtent});

    drawSizingLine(info);
    drawMove();
}

// The first flag picks the colour of the lines after each column, the second of the lines after
// each row; an unset flag paints them in the off colour. Lines are drawn from the bounds' start
// until the bounds or the last cell are passed.
void TStringGrid::drawLines(bool doHorz, bool doVert, int col, int row, const Rect& bounds, Color onColor,
                            Color offColor, const TGridDrawInfo& info)
{
    Canvas& c = canvas();
    const int lw = info.Horz.EffectiveLineWidth;
    if (lw > 0) {
        c.brush() = Brush{doHorz ? onColor : offColor, BrushStyle::Solid};
        int x = bounds.left;
        for (int i = col; i < m_colCount && x < bounds.right; ++i) {
            // The line after a column starts where the column's width ends and is as wide as the
            // axis's line width.
            x += colWidths(i);
            c.fillRect(mirrored(Rect{x, bounds.top, x + lw, bounds.bottom}));
            x += lw;
        }
    }
    const int lh = info.Vert.EffectiveLineWidth;
    if (lh > 0) {
        c.brush() = Brush{doVert ? onColor : offColor, BrushStyle::Solid};
        int y = bounds.top;
        for (int i = row; i < m_rowCount && y < bounds.bottom; ++i) {
            y += rowHeights(i);
            c.fillRect(mirrored(Rect{bounds.left, y, bounds.right, y + lh}));
            y += lh;
        }
    }
}

// Walks the cells from (col, row), placing them from (startX, startY) until stopX/stopY or the
// last cell; each step skips the line after the cell, which drawLines painted.
void TStringGrid::drawCells(int col, int row, int startX, int startY, int stopX, int stopY, Color fill,
                            TGridDrawState include, const TGridDrawInfo& info, const TGridRect& sel)
{
    Canvas& c = canvas();
    // A focused look needs the focus inside the grid; a grid in an inactive window still counts.
    const bool focused = isActiveControl();
    int curRow = row;
    Rect where;
    where.top = startY;
    while (where.top < stopY && curRow < m_rowCount) {
        int curCol = col;
        where.left = startX;
        where.bottom = where.top + rowHeights(curRow);
        while (where.left < stopX && curCol < m_colCount) {
            where.right = where.left + colWidths(curCol);
            const Rect shown = mirrored(where);
            // Cells of zero extent and cells outside the paint rectangle are skipped.
            if (where.right > where.left && where.bottom > where.top && m_paintRect.intersects(shown.toQRect())) {
                TGridDrawState state = include;
                if (focused && curRow == m_current.Y && curCol == m_current.X)
                    state |= gdFocused;
                if (sel.contains(curCol, curRow))
                    state |= gdSelected;
                // The focused cell is left to the editor while editing in editor mode.
                if (!state.testFlag(gdFocused) || !m_options.testFlag(goEditing) || !m_editorMode) {
                    if (m_defaultDrawing) {
                        c.font() = Font{font(), clWindowText};
                        // Selected cells are highlighted, but the focused cell only with
                        // goDrawFocusSelected or goRowSelect.
                        if (state.testFlag(gdSelected) &&
                            (!state.testFlag(gdFocused) || (m_options & (goDrawFocusSelected | goRowSelect)))) {
                            c.brush() = Brush{clHighlight, BrushStyle::Solid};
                            c.font().color = clHighlightText;
                        } else {
                            c.brush() = Brush{fill, BrushStyle::Solid};
                        }
                        c.fillRect(shown);
                    }
                    // drawCell runs for every drawn cell, even without default drawing, so
                    // onDrawCell can paint it all.
                    drawCell(curCol, curRow, shown, state);
                    if (m_defaultDrawing && state.testFlag(gdFixed)) {
                        // A raised edge around fixed cells.
                        const Brush saved = c.brush();
                        // Fixed cells get a raised edge: a light line left and top, a shadow right
                        // and bottom, for each direction whose fixed line option is on.
                        if (m_options.testFlag(goFixedVertLine)) {
                            c.brush() = Brush{clBtnHighlight, BrushStyle::Solid};
                            c.fillRect(Rect{shown.left, shown.top, shown.left + 1, shown.bottom});
                            c.brush() = Brush{clBtnShadow, BrushStyle::Solid};
                            c.fillRect(Rect{shown.right - 1, shown.top, shown.right, shown.bottom});
                        }
                        if (m_options.testFlag(goFixedHorzLine)) {
                            c.brush() = Brush{clBtnHighlight, BrushStyle::Solid};
                            c.fillRect(Rect{shown.left, shown.top, shown.right, shown.top + 1});
                            c.brush() = Brush{clBtnShadow, BrushStyle::Solid};
                            c.fillRect(Rect{shown.left, shown.bottom - 1, shown.right, shown.bottom});
                        }
                        c.setBrush(saved);
                    }
                    // The focused cell gets a focus frame unless the editor is always shown on it
                    // or the grid selects rows (the row frame in paint stands for it).
                    if (m_defaultDrawing && state.testFlag(gdFocused) &&
                        (m_options & (goEditing | goAlwaysShowEditor)) != (goEditing | goAlwaysShowEditor) &&
                        !m_options.testFlag(goRowSelect))
                        c.drawFocusRect(shown);
                }
            }
            where.left = where.right + info.Horz.EffectiveLineWidth;
            ++curCol;
        }
        where.top = where.bottom + info.Vert.EffectiveLineWidth;
        ++curRow;
    }
}

// The line stands where the cell being sized would end: drawn with XOR in a dotted pen, at logical
// x turned back into pixels for columns.
void TStringGrid::drawSizingLine(const TGridDrawInfo& info)
{
    if (m_gridState != TGridState::gsColSizing && m_gridState != TGridState::gsRowSizing)
        return;
    QPainter& p = canvas().painter();
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white);
    pen.setStyle(Qt::DotLine);
    pen.setWidth(1);
    p.setPen(pen);
    if (m_gridState == TGridState::gsRowSizing)
        p.drawLine(0, m_sizingPos, info.Horz.GridBoundary, m_sizingPos);
    else
        p.drawLine(logicalX(m_sizingPos), 0, logicalX(m_sizingPos), info.Vert.GridBoundary);
    p.restore();
}

// The mark of a header drag: a thick XOR line on the cell the drag stands on.
void TStringGrid::drawMove()
{
    if (m_gridState != TGridState::gsColMoving && m_gridState != TGridState::gsRowMoving)
        return;
    if (m_movePos < 0)
        return;
    QPainter& p = canvas().painter();
    p.save();
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white);
    pen.setStyle(Qt::DotLine);
    pen.setWidth(5);
    p.setPen(pen);
    if (m_gridState == TGridState::gsRowMoving) {
        const Rect r = cellRect(0, m_movePos);
        // Moving row 2 down onto row 5 marks the bottom of row 5; moving it up marks the top of
        // the target.
        const int y = m_movePos > m_moveIndex ? r.bottom : r.top;
        p.drawLine(0, y, clientWidth(), y);
    } else {
        // The mark stands on the side the column goes to: its far side when it moves on.
        const Rect r = cellRect(m_movePos, 0);
        const int x = (m_movePos > m_moveIndex) != rightToLeft() ? r.right : r.left;
        p.drawLine(x, 0, x, clientHeight());
    }
    p.restore();
}

// --- keyboard ------------------------------------------------------------------------------

int TStringGrid::wmGetDlgCode()
{
    // The keys the grid keeps for itself: arrows always; with row selection nothing more,
    // otherwise Tab with goTabs and characters with editing.
    int result = DLGC_WANTARROWS;
    if (m_options.testFlag(goRowSelect))
        return result;
    if (m_options.testFlag(goTabs))
        result |= DLGC_WANTTAB;
    if (m_options.testFlag(goEditing))
        result |= DLGC_WANTCHARS;
    return result;
}

void TStringGrid::wmKeyDown(TWMKey& msg)
{
    // The key goes by reference: the handlers may change it or clear it to 0, and the result goes
    // back into the message.
    quint16 key = msg.CharCode;
    keyDown(key, m_keyState);
    msg.CharCode = key;
}

void TStringGrid::wmKeyUp(TWMKey& msg)
{
    quint16 key = msg.CharCode;
    keyUp(key, m_keyState);
    msg.CharCode = key;
}

void TStringGrid::wmChar(TWMKey& msg)
{
    const QChar ch(char16_t(msg.CharCode));
    // With editing on, backspace (8) and any character from 32 up open the editor with the
    // character; others, Return included, go to keyPress.
    if (m_options.testFlag(goEditing) && (msg.CharCode == 8 || msg.CharCode >= 32)) {
        showEditorChar(ch);
        return;
    }
    QChar key = ch;
    keyPress(key);
    msg.CharCode = key.unicode();
}

// onKeyDown comes first and may change the key; canGridAcceptKey may then turn it into 0, which
// moves nothing.
void TStringGrid::keyDown(quint16& key, TShiftState shift)
{
    if (onKeyDown)
        onKeyDown(this, key, shift);
    if (!canGridAcceptKey(key, shift))
        key = 0;
    // Left and right are the reading order's: mirrored in a right-to-left grid.
    quint16 move = key;
    if (rightToLeft() && (move == VK_LEFT || move == VK_RIGHT))
        move = move == VK_LEFT ? VK_RIGHT : VK_LEFT;
    TGridCoord newCurrent = m_current;
    TGridCoord newTopLeft = m_topLeft;
    TGridDrawInfo info = calcDrawInfo();
    // A page is the cells fully visible now.
    const int pageWidth = std::max(1, info.Horz.LastFullVisibleCell - m_topLeft.X + 1);
    // A page is the count of whole rows in view, at least 1, so Page Down moves on even when a row
    // is taller than the view.
    const int pageHeight = std::max(1, info.Vert.LastFullVisibleCell - m_topLeft.Y + 1);
    const bool rowSelect = m_options.testFlag(goRowSelect);
    // Ctrl+Up/Down scroll one row without moving the current cell; Ctrl+Left/Right move the cell
    // and the view a page of columns (not with row selection); Ctrl+PgUp/PgDn go to the top or
    // last whole row in view; Ctrl+Home/End go to the first or last cell.
    if (shift.testFlag(ssCtrl)) {
        switch (move) {
        case VK_UP: --newTopLeft.Y; break;
        case VK_DOWN: ++newTopLeft.Y; break;
        case VK_LEFT:
            if (!rowSelect) {
                newCurrent.X -= pageWidth;
                newTopLeft.X -= pageWidth;
            }
            break;
        case VK_RIGHT:
            if (!rowSelect) {
                newCurrent.X += pageWidth;
                newTopLeft.X += pageWidth;
            }
            break;
        case VK_PRIOR: newCurrent.Y = m_topLeft.Y; break;
        case VK_NEXT: newCurrent.Y = info.Vert.LastFullVisibleCell; break;
        case VK_HOME:
            newCurrent.X = m_fixedCols;
            newCurrent.Y = m_fixedRows;
            break;
        case VK_END:
            newCurrent.X = m_colCount - 1;
            newCurrent.Y = m_rowCount - 1;
            break;
        default: break;
        }
    } else {
        switch (move) {
        case VK_UP: --newCurrent.Y; break;
        case VK_DOWN: ++newCurrent.Y; break;
        // With row selection Left and Right move between rows.
        case VK_LEFT:
            if (rowSelect)
                --newCurrent.Y;
            else
                --newCurrent.X;
            break;
        case VK_RIGHT:
            if (rowSelect)
                ++newCurrent.Y;
            else
                ++newCurrent.X;
            break;
        // The current cell and the view move together by a page, so the cell keeps its place on
        // screen unless the clamping below stops one of them.
        case VK_NEXT:
            newCurrent.Y += pageHeight;
            newTopLeft.Y += pageHeight;
            break;
        case VK_PRIOR:
            newCurrent.Y -= pageHeight;
            newTopLeft.Y -= pageHeight;
            break;
        case VK_HOME:
            if (rowSelect)
                newCurrent.Y = m_fixedRows;
            else
                newCurrent.X = m_fixedCols;
            break;
        case VK_END:
            if (rowSelect)
                newCurrent.Y = m_rowCount - 1;
            else
                newCurrent.X = m_colCount - 1;
            break;
        // Tab moves to the next tab-stop column, wrapping to the next row and from the last row to
        // the first; Shift+Tab moves back the same way. Alt+Tab does nothing here.
        case VK_TAB:
            if (!shift.testFlag(ssAlt)) {
                // One pass over the columns at most: a grid without any tab stop stays put.
                const int start = m_current.X;
                const bool backward = shift.testFlag(ssShift);
                int guard = 0;
                do {
                    if (backward) {
                        --newCurrent.X;
                        if (newCurrent.X < m_fixedCols) {
                            newCurrent.X = m_colCount - 1;
                            --newCurrent.Y;
                            if (newCurrent.Y < m_fixedRows)
                                newCurrent.Y = m_rowCount - 1;
                        }
                    } else {
                        ++newCurrent.X;
                        if (newCurrent.X >= m_colCount) {
                            newCurrent.X = m_fixedCols;
                            ++newCurrent.Y;
                            if (newCurrent.Y >= m_rowCount)
                                newCurrent.Y = m_fixedRows;
                        }
                    }
                } while (!tabStops(newCurrent.X) && newCurrent.X != start && ++guard <= m_colCount);
                // The shift of Shift+Tab only gives the direction: the anchor still moves with the
                // cell.
                shift &= ~TShiftState(ssShift);
            }
            break;
        case VK_F2: setEditorMode(true); break;
        default: break;
        }
    }
    // The layout is taken afresh for clamping the view to its range.
    info = calcDrawInfo();
    const TGridCoord maxTopLeft = calcMaxTopLeft(TGridCoord{m_colCount - 1, m_rowCount - 1}, info);
    newTopLeft.X = std::max(m_fixedCols, std::min(newTopLeft.X, maxTopLeft.X));
    newTopLeft.Y = std::max(m_fixedRows, std::min(newTopLeft.Y, maxTopLeft.Y));
    if (newTopLeft != m_topLeft)
        moveTopLeft(newTopLeft.X, newTopLeft.Y);
    // The new current cell is clamped to the scrollable cells, so keys never move it onto a fixed
    // cell.
    newCurrent.X = std::max(m_fixedCols, std::min(newCurrent.X, m_colCount - 1));
    newCurrent.Y = std::max(m_fixedRows, std::min(newCurrent.Y, m_rowCount - 1));
    // Shift keeps the anchor, extending the selection when range selection is on.
    if (newCurrent != m_current)
        focusCell(newCurrent.X, newCurrent.Y, !shift.testFlag(ssShift));
}

void TStringGrid::keyUp(quint16& key, TShiftState shift)
{
    if (onKeyUp)
        onKeyUp(this, key, shift);
}

void TStringGrid::keyPress(QChar& key)
{
    if (onKeyPress)
        onKeyPress(this, key);
    // Return (13) toggles the editor unless it is always shown; the key is then cleared so nothing
    // else acts on it.
    if (!m_options.testFlag(goAlwaysShowEditor) && key.unicode() == 13) {
        if (m_editorMode)
            hideEditor();
        else
            showEditor();
        key = QChar();
    }
}

// A copy of the key event, marked unaccepted, goes to the window: if the window accepts it, the
// key was a dialog key and the grid takes no action on it. A grid that is its own window has
// nobody to offer it to.
bool TStringGrid::offerDialogKey(QKeyEvent* e)
{
    QWidget* w = window();
    if (!w || w == this)
        return false;
    QKeyEvent copy(e->type(), e->key(), e->modifiers(), e->text(), e->isAutoRepeat(), ushort(e->count()));
    copy.setAccepted(false);
    QCoreApplication::sendEvent(w, &copy);
    return copy.isAccepted();
}

void TStringGrid::dispatchKeyPress(QKeyEvent* e)
{
    // The modifiers are kept for wmKeyDown and the handlers it calls.
    m_keyState = shiftStateOf(e->modifiers());
    const unsigned keyData = keyDataOf(*e);
    // A key with a virtual code gets its key-down first; its characters then arrive one by one.
    if (const quint16 vk = virtualKeyOf(*e)) {
        TWMKey down{vk, keyData, 0};
        wmKeyDown(down);
    }
    // As on the platform, the characters of the key arrive whatever the key-down did.
    for (const QChar ch : charsOf(*e)) {
        TWMKey msg{ch.unicode(), keyData, 0};
        wmChar(msg);
    }
}

bool TStringGrid::event(QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Qt would move the focus on Tab before keyPressEvent sees it: when the grid wants tabs
        // (goTabs without row selection), Tab and Backtab without Ctrl or Alt are taken here
        // instead.
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        if (tab && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && (wmGetDlgCode() & DLGC_WANTTAB)) {
            keyPressEvent(k);
            return true;
        }
    }
    // A new direction mirrors the whole layout: everything repaints and an open editor moves to
    // its cell's new place.
    if (e->type() == QEvent::LayoutDirectionChange) {
        invalidate();
        if (m_inplaceEdit && m_inplaceCol >= 0)
            m_inplaceEdit->updateLoc(cellRect(m_current.X, m_current.Y));
    }
    return QAbstractScrollArea::event(e);
}

void TStringGrid::keyPressEvent(QKeyEvent* e)
{
    // Dialog keys go to the window first unless the grid asks for all keys; a key the window took
    // is done with.
    if (isDialogKey(e) && !(wmGetDlgCode() & DLGC_WANTALLKEYS) && offerDialogKey(e)) {
        e->accept();
        return;
    }
    dispatchKeyPress(e);
    e->accept();
}

void TStringGrid::keyReleaseEvent(QKeyEvent* e)
{
    m_keyState = shiftStateOf(e->modifiers());
    if (const quint16 vk = virtualKeyOf(*e)) {
        TWMKey up{vk, keyDataOf(*e), 0};
        wmKeyUp(up);
    }
    e->accept();
}

// --- mouse ---------------------------------------------------------------------------------

TWMMouse TStringGrid::mouseMessage(QMouseEvent* e)
{
    // The modifiers and held buttons are kept as the shift state, and the point for the scroll
    // timer.
    m_keyState = shiftStateOf(e->modifiers(), e->buttons());
    const QPoint p = e->position().toPoint();
    m_lastMouse = p;
    return TWMMouse{m_keyState, p.x(), p.y(), 0};
}

void TStringGrid::mousePressEvent(QMouseEvent* e)
{
    TWMMouse m = mouseMessage(e);
    switch (e->button()) {
    case Qt::LeftButton: wmLButtonDown(m); break;
    case Qt::RightButton: wmRButtonDown(m); break;
    case Qt::MiddleButton: wmMButtonDown(m); break;
    default: break;
    }
    e->accept();
}

void TStringGrid::mouseReleaseEvent(QMouseEvent* e)
{
    TWMMouse m = mouseMessage(e);
    switch (e->button()) {
    case Qt::LeftButton: wmLButtonUp(m); break;
    case Qt::RightButton: wmRButtonUp(m); break;
    case Qt::MiddleButton: wmMButtonUp(m); break;
    default: break;
    }
    e->accept();
}

void TStringGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    TWMMouse m = mouseMessage(e);
    // Qt sends a double-click in place of the second press: left turns into a double click, right
    // into a press marked double, middle into a plain press.
    switch (e->button()) {
    case Qt::LeftButton: wmLButtonDblClk(m); break;
    case Qt::RightButton:
        m.Keys |= ssDouble;
        wmRButtonDown(m);
        break;
    case Qt::MiddleButton: wmMButtonDown(m); break;
    default: break;
    }
    e->accept();
}

void TStringGrid::mouseMoveEvent(QMouseEvent* e)
{
    TWMMouse m = mouseMessage(e);
    wmMouseMove(m);
    e->accept();
}

void TStringGrid::wheelEvent(QWheelEvent* e)
{
    m_keyState = shiftStateOf(e->modifiers(), e->buttons());
    const QPoint p = e->position().toPoint();
    // Only the vertical rotation moves rows: a sideways wheel or swipe, and the start or end of
    // a touchpad gesture (no rotation), go to the parent.
    const int delta = e->angleDelta().y();
    // Only the vertical rotation moves rows; a sideways wheel or swipe, or the start or end of a
    // touchpad gesture (no rotation), goes to the parent.
    if (delta == 0) {
        e->ignore();
        return;
    }
    TWMMouseWheel m{m_keyState, delta, p.x(), p.y(), 0};
    wmMouseWheel(m);
    e->accept();
}

void TStringGrid::wmLButtonDown(TWMMouse& msg) { mouseDown(TMouseButton::mbLeft, msg.Keys, msg.XPos, msg.YPos); }
void TStringGrid::wmLButtonUp(TWMMouse& msg) { mouseUp(TMouseButton::mbLeft, msg.Keys, msg.XPos, msg.YPos); }
void TStringGrid::wmLButtonDblClk(TWMMouse& msg)
{
    mouseDown(TMouseButton::mbLeft, msg.Keys | ssDouble, msg.XPos, msg.YPos);
}
void TStringGrid::wmRButtonDown(TWMMouse& msg) { mouseDown(TMouseButton::mbRight, msg.Keys, msg.XPos, msg.YPos); }
void TStringGrid::wmRButtonUp(TWMMouse& msg) { mouseUp(TMouseButton::mbRight, msg.Keys, msg.XPos, msg.YPos); }
void TStringGrid::wmMButtonDown(TWMMouse& msg) { mouseDown(TMouseButton::mbMiddle, msg.Keys, msg.XPos, msg.YPos); }
void TStringGrid::wmMButtonUp(TWMMouse& msg) { mouseUp(TMouseButton::mbMiddle, msg.Keys, msg.XPos, msg.YPos); }

void TStringGrid::wmMouseMove(TWMMouse& msg)
{
    // The point is kept for the scroll timer before the cursor and the move are handled.
    m_lastMouse = msg.pos();
    wmSetCursor(msg.XPos, msg.YPos);
    mouseMove(msg.Keys, msg.XPos, msg.YPos);
}

void TStringGrid::wmSetCursor(int x, int y)
{
    // Outside a drag the cursor shows what a press here would start; during a drag it keeps the
    // drag's shape.
    TGridState state = m_gridState;
    if (state == TGridState::gsNormal) {
        int index, pos, ofs;
        calcSizingState(x, y, state, index, pos, ofs, calcDrawInfo());
    }
    if (state == TGridState::gsRowSizing)
        viewport()->setCursor(Qt::SplitVCursor);
    else if (state == TGridState::gsColSizing)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
}

// Finds whether a point lies on a line that sizes a scrollable column (in the fixed rows) or a row
// (in the fixed columns), and gives the cell, the line's position and the point's offset from it.
// Column sizing is looked for first; a point inside the scrollable cells sizes nothing.
void TStringGrid::calcSizingState(int x, int y, TGridState& state, int& index, int& sizingPos, int& sizingOfs,
                                  const TGridDrawInfo& info)
{
    state = TGridState::gsNormal;
    index = -1;
    sizingPos = 0;
    sizingOfs = 0;
    x = logicalX(x);
    auto calcAxisState = [&](const TGridAxisDrawInfo& a, int pos, TGridState newState, auto extentOf) {
        int line = a.FixedBoundary;
        int range = a.EffectiveLineWidth;
        int back = 0;
        // The sensitive zone is at least 7 pixels wide, centred on a thin line: a line of 1 gives
        // back 3, so the zone runs from 3 before the line to 4 after its start.
        if (range < 7) {
            range = 7;
            back = (range - a.EffectiveLineWidth) >> 1;
        }
        for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
            line += extentOf(i);
            // Lines past the grid's cut edge are not offered.
            if (line > a.GridBoundary)
                break;
            // A hit keeps the point's distance to the line, so the drawn line does not jump when
            // the drag starts.
            if (pos >= line - back && pos <= line - back + range) {
                state = newState;
                sizingPos = line;
                sizingOfs = line - pos;
                index = i;
                return;
            }
            line += a.EffectiveLineWidth;
        }
        // The edge of the client area sizes the cell that reaches beyond it.
        if (a.GridBoundary == a.GridExtent && pos >= a.GridExtent - back && pos <= a.GridExtent &&
            a.LastFullVisibleCell + 1 < a.GridCellCount) {
            state = newState;
            sizingPos = a.GridExtent;
            sizingOfs = a.GridExtent - pos;
            index = a.LastFullVisibleCell + 1;
        }
    };
    // Without either sizing option nothing can be sized.
    if (!(m_options & (goColSizing | goRowSizing)))
        return;
    if (x > info.Horz.FixedBoundary && m_options.testFlag(goColSizing)) {
        if (y >= info.Vert.FixedBoundary)
            return;
        calcAxisState(info.Horz, x, TGridState::gsColSizing, [this](int i) { return colWidths(i); });
    } else if (y > info.Vert.FixedBoundary && m_options.testFlag(goRowSizing)) {
        if (x >= info.Horz.FixedBoundary)
            return;
        calcAxisState(info.Vert, y, TGridState::gsRowSizing, [this](int i) { return rowHeights(i); });
    }
}

// Handles a press: the editor saves and hides first, the grid takes the focus, then a left press
// starts a double click, a sizing, a move of the current cell (with an open editor in editing
// mode), a selection drag or a header drag.
void TStringGrid::mouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    hideEdit();
    // When the grid does not end up with the focus, the press ends here, without onMouseDown.
    if (isVisible() && isEnabled()) {
        setFocus(Qt::MouseFocusReason);
        if (!isActiveControl())
            return;
    }
    m_lastMouse = QPoint(x, y);
    if (button == TMouseButton::mbLeft && shift.testFlag(ssDouble)) {
        dblClick();
    } else if (button == TMouseButton::mbLeft) {
        const TGridDrawInfo info = calcDrawInfo();
        // The sizing check comes first: a press on a sizing line starts sizing rather than
        // selecting.
        calcSizingState(x, y, m_gridState, m_sizingIndex, m_sizingPos, m_sizingOfs, info);
        if (m_gridState != TGridState::gsNormal) {
            viewport()->update();
        } else {
            const TGridCoord hit = mouseCoord(x, y);
            // Only scrollable cells are selected or edited by the mouse.
            if (hit.X >= m_fixedCols && hit.Y >= m_fixedRows) {
                if (m_options.testFlag(goEditing)) {
                    // A press on the current cell opens the editor; on another cell the cell moves
                    // and the editor loads it.
                    if (hit == m_current) {
                        showEditor();
                    } else {
                        moveCurrent(hit.X, hit.Y, true, true);
                        updateEdit();
                    }
                    click();
                } else {
                    // The scroll timer keeps extending the selection while the mouse stays outside
                    // the cells; Shift extends from the current anchor.
                    m_gridState = TGridState::gsSelecting;
                    setWindowTimer(kScrollTimerId, kScrollTimerMs);
                    if (shift.testFlag(ssShift))
                        moveAnchor(hit);
                    else
                        moveCurrent(hit.X, hit.Y, true, true);
                }
            } else if (m_options.testFlag(goRowMoving) && hit.X >= 0 && hit.X < m_fixedCols && hit.Y >= m_fixedRows) {
                m_moveIndex = hit.Y;
                m_movePos = m_moveIndex;
                m_gridState = TGridState::gsRowMoving;
                setWindowTimer(kScrollTimerId, kScrollTimerMs);
                viewport()->update();
            } else if (m_options.testFlag(goColMoving) && hit.Y >= 0 && hit.Y < m_fixedRows && hit.X >= m_fixedCols) {
                m_moveIndex = hit.X;
                m_movePos = m_moveIndex;
                m_gridState = TGridState::gsColMoving;
                setWindowTimer(kScrollTimerId, kScrollTimerMs);
                viewport()->update();
            }
        }
    }
    // onMouseDown is called for every button, whatever the press started.
    if (onMouseDown)
        onMouseDown(this, button, shift, x, y);
}

void TStringGrid::mouseMove(TShiftState shift, int x, int y)
{
    TGridDrawInfo info = calcDrawInfo();
    switch (m_gridState) {
    case TGridState::gsSelecting: {
        const TGridCoord hit = mouseCoord(x, y);
        // The anchor follows the mouse over scrollable cells up to the one cut at the edge;
        // outside them the scroll timer moves it.
        if (hit.X >= m_fixedCols && hit.Y >= m_fixedRows && hit.X <= info.Horz.LastFullVisibleCell + 1 &&
            hit.Y <= info.Vert.LastFullVisibleCell + 1 && hit != m_anchor)
            moveAnchor(hit);
        break;
    }
    case TGridState::gsColMoving:
    case TGridState::gsRowMoving: {
        // A move follows the mouse along its own axis only: a column header dragged along the
        // header row, a row header along the row headers.
        const TGridCoord hit = calcCoordFromPoint(x, y, info);
        if (m_gridState == TGridState::gsColMoving) {
            // The logical x is passed, so the move works the same in a right-to-left grid.
            if (hit.X >= m_fixedCols && hit.X <= info.Horz.LastFullVisibleCell + 1)
                moveAndScroll(logicalX(x), hit.X, info, true);
        } else if (hit.Y >= m_fixedRows && hit.Y <= info.Vert.LastFullVisibleCell + 1) {
            moveAndScroll(y, hit.Y, info, false);
        }
        break;
    }
    case TGridState::gsRowSizing:
    case TGridState::gsColSizing: {
        const int old = m_sizingPos;
        // The sizing line follows the mouse, keeping the offset taken at the press.
        m_sizingPos = (m_gridState == TGridState::gsRowSizing ? y : logicalX(x)) + m_sizingOfs;
        if (old != m_sizingPos)
            viewport()->update();
        break;
    }
    default: break;
    }
    if (onMouseMove)
        onMouseMove(this, shift, x, y);
}

// Moves the drag mark to the hit cell and scrolls one cell when the mouse is past either end of
// the scrollable part; info is laid out again after a scroll, and the caller's copy changes with
// it.
void TStringGrid::moveAndScroll(int mouse, int cellHit, TGridDrawInfo& info, bool horizontal)
{
    TGridAxisDrawInfo* axis = horizontal ? &info.Horz : &info.Vert;
    if (cellHit == m_movePos)
        return;
    // At the first scrollable cell there is nothing to scroll back to, and at the last cell
    // nothing to scroll on to.
    if (m_movePos == axis->FixedCellCount && mouse < axis->FixedBoundary)
        return;
    if (m_movePos == axis->GridCellCount - 1 && mouse > axis->GridBoundary)
        return;
    const TScrollBarKind bar = horizontal ? TScrollBarKind::sbHorizontal : TScrollBarKind::sbVertical;
    // Over the fixed part the view scrolls one cell back while the mark can move back, and the
    // mark goes to the first scrollable cell in view.
    if (mouse < axis->FixedBoundary) {
        if (m_movePos > axis->FixedCellCount) {
            modifyScrollBar(bar, TScrollCode::SB_LINEUP, 0);
            info = calcDrawInfo();
            axis = horizontal ? &info.Horz : &info.Vert;
        }
        cellHit = axis->FirstGridCell;
    } else if (mouse >= axis->FullVisBoundary) {
        if (m_movePos == axis->LastFullVisibleCell && m_movePos < axis->GridCellCount - 1) {
            modifyScrollBar(bar, TScrollCode::SB_LINEDOWN, 0);
            info = calcDrawInfo();
            axis = horizontal ? &info.Horz : &info.Vert;
        }
        cellHit = axis->LastFullVisibleCell;
    } else if (cellHit < 0) {
        cellHit = m_movePos;
    }
    if (cellHit != m_movePos) {
        m_movePos = cellHit;
        viewport()->update();
    }
}

// Ends whatever drag the press started; the state goes back to normal on every way out, an
// exception included.
void TStringGrid::mouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    try {
        switch (m_gridState) {
        case TGridState::gsSelecting:
            // The last point counts before the timer stops, then the editor loads the current cell
            // and onClick fires.
            mouseMove(shift, x, y);
            killWindowTimer(kScrollTimerId);
            updateEdit();
            click();
            break;
        case TGridState::gsRowSizing:
        case TGridState::gsColSizing: {
            const TGridDrawInfo info = calcDrawInfo();
            const bool cols = m_gridState == TGridState::gsColSizing;
            const TGridAxisDrawInfo& a = cols ? info.Horz : info.Vert;
            int start = a.FixedBoundary;
            for (int i = a.FirstGridCell; i < m_sizingIndex; ++i)
                start += (cols ? colWidths(i) : rowHeights(i)) + a.EffectiveLineWidth;
            const int newSize = m_sizingPos - start;
            m_gridState = TGridState::gsNormal;
            viewport()->update();
            // A size of 1 pixel or less is not applied.
            if (newSize > 1 && m_sizingIndex >= 0) {
                if (cols && m_sizingIndex < m_colCount)
                    setColWidths(m_sizingIndex, newSize);
                else if (!cols && m_sizingIndex < m_rowCount)
                    setRowHeights(m_sizingIndex, newSize);
            }
            break;
        }
        case TGridState::gsColMoving:
        case TGridState::gsRowMoving: {
            const bool cols = m_gridState == TGridState::gsColMoving;
            killWindowTimer(kScrollTimerId);
            m_gridState = TGridState::gsNormal;
            viewport()->update();
            // The row or column moves only when the mark ended elsewhere than where it started.
            if (m_moveIndex != m_movePos && m_movePos >= 0)
                mouseMoveDropped(cols, m_moveIndex, m_movePos);
            updateEdit();
            break;
        }
        default: updateEdit(); break;
        }
        if (onMouseUp)
            onMouseUp(this, button, shift, x, y);
    } catch (...) {
        m_gridState = TGridState::gsNormal;
        throw;
    }
    m_gridState = TGridState::gsNormal;
}

// Stops a drag without applying it: no drop, no new size.
void TStringGrid::cancelMode()
{
    if (m_gridState == TGridState::gsNormal)
        return;
    killWindowTimer(kScrollTimerId);
    m_gridState = TGridState::gsNormal;
    viewport()->update();
}

void TStringGrid::wmTimer(int id)
{
    if (id == kScrollTimerId)
        scrollTimerTick();
}

void TStringGrid::scrollTimerTick()
{
    // The timer acts only during a selection or header drag; a tick in any other state does
    // nothing.
    if (m_gridState != TGridState::gsSelecting && m_gridState != TGridState::gsRowMoving &&
        m_gridState != TGridState::gsColMoving)
        return;
    TGridDrawInfo info = calcDrawInfo();
    const TGridCoord hit = calcCoordFromPoint(m_lastMouse.x(), m_lastMouse.y(), info);
    // The point is taken as logical, like the layout.
    const QPoint p(logicalX(m_lastMouse.x()), m_lastMouse.y());
    switch (m_gridState) {
    case TGridState::gsColMoving: moveAndScroll(p.x(), hit.X, info, true); break;
    case TGridState::gsRowMoving: moveAndScroll(p.y(), hit.Y, info, false); break;
    case TGridState::gsSelecting: {
        TGridCoord next = m_anchor;
        // Each tick moves the anchor one cell toward the side the mouse is past, up to the grid's
        // scrollable ends; moveAnchor scrolls it into view, which continues the scroll while the
        // mouse stays there. A cell cut at the edge counts as beyond.
        if (p.x() < info.Horz.FixedBoundary) {
            if (m_anchor.X > m_fixedCols)
                --next.X;
        } else if (p.x() > info.Horz.FullVisBoundary) {
            if (m_anchor.X < m_colCount - 1)
                ++next.X;
        }
        if (p.y() < info.Vert.FixedBoundary) {
            if (m_anchor.Y > m_fixedRows)
                --next.Y;
        } else if (p.y() > info.Vert.FullVisBoundary) {
            if (m_anchor.Y < m_rowCount - 1)
                ++next.Y;
        }
        if (next != m_anchor)
            moveAnchor(next);
        break;
    }
    default: break;
    }
}

// Wheel deltas add up until they make whole notches; the remainder stays for the next turn.
// Integer division truncates toward zero, so a turn of one and a half notches gives 1 and keeps
// half a notch, in either direction.
int TStringGrid::TakeWheelNotches(int wheelDelta)
{
    m_wheelAccumulator += wheelDelta;
    const int notches = m_wheelAccumulator / WHEEL_DELTA;
    m_wheelAccumulator -= notches * WHEEL_DELTA;
    return notches;
}

bool TStringGrid::doMouseWheel(TShiftState shift, int wheelDelta, QPoint mousePos)
{
    bool result = false;
    // One step per notch, downward for negative notches; the result is that of the last step,
    // false when no whole notch has built up.
    for (int n = TakeWheelNotches(wheelDelta); n != 0; n += n < 0 ? 1 : -1)
        result = n < 0 ? doMouseWheelDown(shift, mousePos) : doMouseWheelUp(shift, mousePos);
    return result;
}

bool TStringGrid::doMouseWheelDown(TShiftState shift, QPoint mousePos)
{
    // Unless onMouseWheelDown takes it, a notch moves the current cell one row down; on the last
    // row it stays, and the notch still counts as handled.
    bool handled = false;
    if (onMouseWheelDown)
        onMouseWheelDown(this, shift, mousePos, handled);
    if (!handled) {
        if (m_current.Y < m_rowCount - 1)
            setRow(m_current.Y + 1);
        handled = true;
    }
    return handled;
}

bool TStringGrid::doMouseWheelUp(TShiftState shift, QPoint mousePos)
{
    bool handled = false;
    if (onMouseWheelUp)
        onMouseWheelUp(this, shift, mousePos, handled);
    if (!handled) {
        // Up stops at the first scrollable row.
        if (m_current.Y > m_fixedRows)
            setRow(m_current.Y - 1);
        handled = true;
    }
    return handled;
}

void TStringGrid::wmMouseWheel(TWMMouseWheel& msg)
{
    // The result is 1 when the notches were handled, 0 otherwise.
    msg.Result = doMouseWheel(msg.Keys, msg.WheelDelta, QPoint(msg.XPos, msg.YPos)) ? 1 : 0;
}

// --- focus and size --------------------------------------------------------------------------

void TStringGrid::wmSetFocus(QWidget* previous)
{
    // Focus coming back from the editor is not a new arrival: no repaint and no reload.
    const bool fromEditor = m_inplaceEdit && previous && (previous == m_inplaceEdit || m_inplaceEdit->isAncestorOf(previous));
    if (!fromEditor) {
        invalidateGridRect(selection());
        updateEdit();
    }
}

void TStringGrid::wmKillFocus(QWidget* next)
{
    // The selection repaints in its unfocused look.
    invalidateGridRect(selection());
    // The editor hides unless the focus goes into it.
    const bool toEditor = m_inplaceEdit && next && (next == m_inplaceEdit || m_inplaceEdit->isAncestorOf(next));
    if (m_inplaceEdit && !toEditor)
        m_inplaceEdit->hideEditor();
}

void TStringGrid::focusInEvent(QFocusEvent* e) { QAbstractScrollArea::focusInEvent(e); }
void TStringGrid::focusOutEvent(QFocusEvent* e) { QAbstractScrollArea::focusOutEvent(e); }

void TStringGrid::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    // A new size of the control itself, not the client area changing because a scroll bar
    // came or went: the bars are already part of the layout that showed or hid them.
    if (size() != m_lastSize) {
        // A new widget size updates the scroll range and calls onResize.
        m_lastSize = size();
        wmSize();
    }
}

void TStringGrid::wmSize()
{
    updateScrollRange();
    resized();
}

bool TStringGrid::viewportEvent(QEvent* e)
{
    // The mouse leaving the viewport takes the sizing cursor with it.
    if (e->type() == QEvent::Leave) {
        viewport()->unsetCursor();
        cmMouseLeave();
    }
    // Right to left, the cells stand against the client's right edge: they move with it.
    if (e->type() == QEvent::Resize && rightToLeft() && m_inplaceEdit && m_inplaceCol >= 0)
        m_inplaceEdit->updateLoc(cellRect(m_current.X, m_current.Y));
    return QAbstractScrollArea::viewportEvent(e);
}

void TStringGrid::cmMouseLeave() {}

void TStringGrid::scrollContentsBy(int, int)
{
    // The grid scrolls by cells through its top-left cell, never by moving pixels.
}

// --- scroll bars ---------------------------------------------------------------------------

QScrollBar* TStringGrid::qtBar(TScrollBarKind bar) const
{
    return bar == TScrollBarKind::sbHorizontal ? horizontalScrollBar() : verticalScrollBar();
}

bool TStringGrid::wantsScrollBar(TScrollBarKind bar) const
{
    switch (m_scrollBars) {
    case TScrollStyle::ssBoth: return true;
    case TScrollStyle::ssHorizontal: return bar == TScrollBarKind::sbHorizontal;
    case TScrollStyle::ssVertical: return bar == TScrollBarKind::sbVertical;
    case TScrollStyle::ssNone: return false;
    }
    return false;
}

// m_bars holds each bar's range, page, position and state; applyScrollBar copies them onto the Qt
// bar.
TScrollInfo TStringGrid::getScrollInfo(TScrollBarKind bar) const { return m_bars[int(bar)].info; }

void TStringGrid::setScrollInfo(TScrollBarKind bar, const TScrollInfo& info)
{
    BarState& s = m_bars[int(bar)];
    s.info = info;
    // The range is made whole: max at least min, the page between 0 and the range's size, the
    // position between min and the last start a page allows. Range 0..127 with page 0 allows
    // positions 0 to 127.
    if (s.info.nMax < s.info.nMin)
        s.info.nMax = s.info.nMin;
    s.info.nPage = std::clamp(s.info.nPage, 0, s.info.nMax - s.info.nMin + 1);
    const int top = s.info.nPage > 0 ? s.info.nMax - s.info.nPage + 1 : s.info.nMax;
    s.info.nPos = std::clamp(s.info.nPos, s.info.nMin, std::max(s.info.nMin, top));
    // A bar shows only with a range to move in and a page smaller than it: range 0..0 hides it.
    s.visible = s.info.nMax > s.info.nMin && s.info.nPage <= s.info.nMax - s.info.nMin;
    applyScrollBar(bar);
}

int TStringGrid::getScrollPos(TScrollBarKind bar) const { return m_bars[int(bar)].info.nPos; }

// The position is clamped as in setScrollInfo, but the bar keeps its visibility.
void TStringGrid::setScrollPos(TScrollBarKind bar, int pos)
{
    TScrollInfo info = m_bars[int(bar)].info;
    info.nPos = pos;
    const bool visible = m_bars[int(bar)].visible;
    setScrollInfo(bar, info);
    // Setting the position alone never shows or hides the bar.
    m_bars[int(bar)].visible = visible;
    applyScrollBar(bar);
}

void TStringGrid::showScrollBar(TScrollBarKind bar, bool show)
{
    m_bars[int(bar)].visible = show;
    applyScrollBar(bar);
}

void TStringGrid::enableScrollBar(TScrollBarKind bar, bool enable)
{
    m_bars[int(bar)].enabled = enable;
    applyScrollBar(bar);
}

bool TStringGrid::scrollBarVisible(TScrollBarKind bar) const
{
    // A bar shows only when it has a range and the scroll-bar style wants it.
    return m_bars[int(bar)].visible && wantsScrollBar(bar);
}

bool TStringGrid::scrollBarEnabled(TScrollBarKind bar) const { return m_bars[int(bar)].enabled; }

void TStringGrid::applyScrollBar(TScrollBarKind bar)
{
    const BarState& s = m_bars[int(bar)];
    QScrollBar* b = qtBar(bar);
    // The Qt bar's maximum excludes the page, so a page of p turns nMax into nMax - p + 1.
    const int top = std::max(s.info.nMin, s.info.nPage > 0 ? s.info.nMax - s.info.nPage + 1 : s.info.nMax);
    b->setRange(s.info.nMin, top);
    b->setPageStep(s.info.nPage);
    // The value is left alone while the user holds the thumb, so it does not jump under the mouse.
    if (!b->isSliderDown())
        b->setValue(s.info.nPos);
    b->setEnabled(s.enabled);
    // The policy decides whether the bar shows, and is changed only when it differs.
    const Qt::ScrollBarPolicy policy = scrollBarVisible(bar) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (bar == TScrollBarKind::sbHorizontal) {
        if (horizontalScrollBarPolicy() != policy)
            setHorizontalScrollBarPolicy(policy);
    } else if (verticalScrollBarPolicy() != policy) {
        setVerticalScrollBarPolicy(policy);
    }
}

// Maps the top-left cell's offset onto the bars' 0..127 range: top-left 5, first scrollable 1 and
// largest top-left 9 give 4 x 127 / 8 = 63.
void TStringGrid::updateScrollPos()
{
    const TGridDrawInfo info = calcDrawInfo();
    const TGridCoord maxTopLeft = calcMaxTopLeft(TGridCoord{m_colCount - 1, m_rowCount - 1}, info);
    auto set = [this](TScrollBarKind bar, int pos) {
        BarState& s = m_bars[int(bar)];
        if (s.info.nPos == pos)
            return;
        s.info.nPos = pos;
        applyScrollBar(bar);
    };
    set(TScrollBarKind::sbHorizontal, mulDiv(m_topLeft.X - m_fixedCols, 127, maxTopLeft.X - m_fixedCols));
    set(TScrollBarKind::sbVertical, mulDiv(m_topLeft.Y - m_fixedRows, 127, maxTopLeft.Y - m_fixedRows));
}

void TStringGrid::updateScrollRange()
{
    // A nested call while the bars are being set returns at once.
    if (m_inScrollRange)
        return;
    m_inScrollRange = true;
    const TGridCoord oldTopLeft = m_topLeft;
    // Which bars are needed, judged on the area without bars, then again with the bars that
    // the first judgement asks for (a bar takes room from the other axis).
    const int hExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, horizontalScrollBar());
    const int vExtent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    // The room without bars: the viewport plus any bar now shown.
    const int fullW = viewport()->width() + (verticalScrollBar()->isVisibleTo(this) ? vExtent : 0);
    const int fullH = viewport()->height() + (horizontalScrollBar()->isVisibleTo(this) ? hExtent : 0);
    auto maxFor = [this](int w, int h) {
        // The largest top-left cell for a client area of w x h (it needs only the extents
        // and the fixed part of the layout).
        TGridDrawInfo info = calcDrawInfo();
        info.Horz.GridExtent = w;
        info.Vert.GridExtent = h;
        return calcMaxTopLeft(TGridCoord{m_colCount - 1, m_rowCount - 1}, info);
    };
    bool needH = false;
    bool needV = false;
    // Which bars are needed is judged without bars, then again with the bars the last round asked
    // for, since a bar takes room from the other axis: a vertical bar can narrow the columns into
    // needing a horizontal one. Three rounds at most.
    for (int round = 0; round < 3; ++round) {
        const int w = fullW - (needV ? vExtent : 0);
        const int h = fullH - (needH ? hExtent : 0);
        const TGridCoord m = maxFor(w, h);
        const bool nh = wantsScrollBar(TScrollBarKind::sbHorizontal) && m.X > m_fixedCols;
        const bool nv = wantsScrollBar(TScrollBarKind::sbVertical) && m.Y > m_fixedRows;
        if (nh == needH && nv == needV)
            break;
        needH = nh;
        needV = nv;
    }
    // A needed bar gets the range 0..127 and keeps its position; an unneeded one gets 0..0, which
    // hides it.
    setScrollInfo(TScrollBarKind::sbHorizontal, TScrollInfo{0, needH ? 127 : 0, 0, m_bars[0].info.nPos, 0});
    setScrollInfo(TScrollBarKind::sbVertical, TScrollInfo{0, needV ? 127 : 0, 0, m_bars[1].info.nPos, 0});
    // The bars may have changed the client area: keep the top-left cell within its range.
    const TGridCoord maxTopLeft = calcMaxTopLeft(TGridCoord{m_colCount - 1, m_rowCount - 1}, calcDrawInfo());
    // With the bars placed the largest top-left may be smaller, so the top-left is clamped into
    // its range again.
    m_topLeft.X = std::max(m_fixedCols, std::min(m_topLeft.X, maxTopLeft.X));
    m_topLeft.Y = std::max(m_fixedRows, std::min(m_topLeft.Y, maxTopLeft.Y));
    m_inScrollRange = false;
    // The positions are updated after the guard comes down, and a moved top-left repaints and
    // calls the hook.
    updateScrollPos();
    if (m_topLeft != oldTopLeft)
        topLeftMoved(oldTopLeft);
}

// Turns a scroll code into a new top-left cell on one axis, clamped between the first scrollable
// cell and the largest top-left, then shows it on the bar.
void TStringGrid::modifyScrollBar(TScrollBarKind bar, TScrollCode code, int pos)
{
    const TGridDrawInfo info = calcDrawInfo();
    const TGridCoord maxTopLeft = calcMaxTopLeft(TGridCoord{m_colCount - 1, m_rowCount - 1}, info);
    const bool horz = bar == TScrollBarKind::sbHorizontal;
    const int minValue = horz ? m_fixedCols : m_fixedRows;
    const int maxValue = horz ? maxTopLeft.X : maxTopLeft.Y;
    const int current = horz ? m_topLeft.X : m_topLeft.Y;
    // Page up moves back by as many cells as fit before the current top-left, at least 1.
    auto pageUp = [&]() {
        const TGridCoord back = calcMaxTopLeft(m_topLeft, info);
        return std::max(1, current - (horz ? back.X : back.Y));
    };
    // Page down makes the last whole cell the new top-left, moving at least 1.
    auto pageDown = [&]() {
        return std::max(1, (horz ? info.Horz.LastFullVisibleCell : info.Vert.LastFullVisibleCell) - current);
    };
    int next = current;
    switch (code) {
    case TScrollCode::SB_LINEUP: next = current - 1; break;
    case TScrollCode::SB_LINEDOWN: next = current + 1; break;
    case TScrollCode::SB_PAGEUP: next = current - pageUp(); break;
    case TScrollCode::SB_PAGEDOWN: next = current + pageDown(); break;
    case TScrollCode::SB_THUMBPOSITION:
    case TScrollCode::SB_THUMBTRACK:
        // Without goThumbTracking a dragged thumb moves nothing until its release sends the final
        // position.
        if (code == TScrollCode::SB_THUMBTRACK && !m_options.testFlag(goThumbTracking))
            return;
        // The bar's 0..127 maps back onto the cells: first scrollable 1, largest top-left 9 and
        // position 63 give 1 + 63 x 8 / 127 = 4.
        next = minValue + mulDiv(pos, maxValue - minValue, 127);
        break;
    case TScrollCode::SB_BOTTOM: next = maxValue; break;
    case TScrollCode::SB_TOP: next = minValue; break;
    case TScrollCode::SB_ENDSCROLL: return;
    }
    next = std::max(minValue, std::min(maxValue, next));
    if (next != current) {
        if (horz)
            moveTopLeft(next, m_topLeft.Y);
        else
            moveTopLeft(m_topLeft.X, next);
    }
    // The bar always ends on the position of the grid's top-left, whatever the code asked for.
    updateScrollPos();
}

void TStringGrid::wmHScroll(TScrollCode code, int pos) { modifyScrollBar(TScrollBarKind::sbHorizontal, code, pos); }
void TStringGrid::wmVScroll(TScrollCode code, int pos) { modifyScrollBar(TScrollBarKind::sbVertical, code, pos); }

void TStringGrid::sendScrollCode(TScrollBarKind bar, TScrollCode code, int pos)
{
    // The position passed is kept as the bar's track position.
    m_bars[int(bar)].info.nTrackPos = pos;
    if (bar == TScrollBarKind::sbHorizontal)
        wmHScroll(code, pos);
    else
        wmVScroll(code, pos);
}

void TStringGrid::scrollBarAction(TScrollBarKind bar, int action)
{
    QScrollBar* b = qtBar(bar);
    TScrollCode code;
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: code = TScrollCode::SB_LINEDOWN; break;
    case QAbstractSlider::SliderSingleStepSub: code = TScrollCode::SB_LINEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = TScrollCode::SB_PAGEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = TScrollCode::SB_PAGEUP; break;
    case QAbstractSlider::SliderToMinimum: code = TScrollCode::SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = TScrollCode::SB_BOTTOM; break;
    // A slider move counts only while the user holds the thumb.
    case QAbstractSlider::SliderMove:
        if (!b->isSliderDown())
            return;
        code = TScrollCode::SB_THUMBTRACK;
        break;
    default: return;
    }
    const int pos = b->sliderPosition();
    sendScrollCode(bar, code, pos);
    // The bar shows what the grid made of the action, not what the slider computed.
    if (!b->isSliderDown())
        b->setSliderPosition(m_bars[int(bar)].info.nPos);
}

bool TStringGrid::eventFilter(QObject* watched, QEvent* e)
{
    for (TScrollBarKind bar : {TScrollBarKind::sbHorizontal, TScrollBarKind::sbVertical}) {
        QScrollBar* b = qtBar(bar);
        if (watched != b)
            continue;
        // The filter stands aside while the bar takes the release itself (a thumb drag ends there
        // with its position), then the end of the scroll is told and the bar takes the grid's
        // state. The original release is consumed so it does not reach the bar twice.
        if (e->type() == QEvent::MouseButtonRelease) {
            // Let the bar finish the click first (a thumb drag ends with its position), then
            // tell the end of the scroll.
            b->removeEventFilter(this);
            QCoreApplication::sendEvent(b, e);
            b->installEventFilter(this);
            sendScrollCode(bar, TScrollCode::SB_ENDSCROLL, b->sliderPosition());
            applyScrollBar(bar);
            return true;
        }
        // A wheel over a bar scrolls the grid as over its cells.
        if (e->type() == QEvent::Wheel) {
            wheelEvent(static_cast<QWheelEvent*>(e));
            return true;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, e);
}

// --- timers --------------------------------------------------------------------------------

void TStringGrid::setWindowTimer(int id, int intervalMs)
{
    // One timer per id, created on first use as a child of the grid; starting it again restarts it
    // with the new interval.
    QTimer*& t = m_timers[id];
    if (!t) {
        t = new QTimer(this);
        connect(t, &QTimer::timeout, this, [this, id]() { wmTimer(id); });
    }
    t->start(intervalMs);
}

void TStringGrid::killWindowTimer(int id)
{
    // A stopped timer is kept for its next start.
    const auto it = m_timers.find(id);
    if (it != m_timers.end() && it->second)
        it->second->stop();
}

bool TStringGrid::windowTimerActive(int id) const
{
    const auto it = m_timers.find(id);
    return it != m_timers.end() && it->second && it->second->isActive();
}

int TStringGrid::windowTimerInterval(int id) const
{
    const auto it = m_timers.find(id);
    // An id without a timer has interval 0.
    return it != m_timers.end() && it->second ? it->second->interval() : 0;
}

} // namespace platform
