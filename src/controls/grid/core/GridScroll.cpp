// Scrolling a cell into view, the scroll-bar settings, bars that stay visible, and the
// proportional thumbs.
#include "controls/grid/core/ExtStringGrid.h"

#include <QCursor>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace controls::grid {

namespace {
// a x b / c, rounded to the nearest integer (halves away from zero); 0 when c is 0.
int mulDiv(int a, int b, int c)
{
    // A zero divisor returns 0 instead of dividing, so callers need no guard when a count
    // difference is 0.
    if (c == 0)
        return 0;
    // The product is formed in 64 bits so that a times b cannot overflow int before the division.
    const qint64 n = qint64(a) * qint64(b);
    // Adding half the divisor before the truncating division rounds the magnitude to the nearest
    // integer. For example, 64 x 10 / 127 gives (640 + 63) / 127 = 5.
    const qint64 q = (std::abs(n) + std::abs(qint64(c)) / 2) / std::abs(qint64(c));
    // The sign is put back only when exactly one of the product and the divisor is negative.
    return int((n < 0) != (c < 0) ? -q : q);
}
} // namespace

// A cell outside the grid leaves both the current cell and the scroll position unchanged.
void TExtStringGrid::ScrollInView(int colIndex, int rowIndex)
{
    if (colIndex >= colCount() || rowIndex >= rowCount() || colIndex < 0 || rowIndex < 0)
        return;
    // l and t start at the present position, so an axis whose cell is already in view keeps its
    // scroll.
    int l = leftCol();
    int t = topRow();
    const int visibleCols = visibleColCount();
    const int visibleRows = visibleRowCount();
    // A column out of view becomes the current column and is placed near the middle. For example,
    // column 20 with 8 visible columns gives a left column of 16, never less than the first
    // scrollable column.
    if (colIndex < leftCol() || colIndex >= leftCol() + visibleCols) {
        SetCol(colIndex);
        l = std::max(fixedCols(), colIndex - visibleCols / 2);
    }
    if (rowIndex < topRow() || rowIndex >= topRow() + visibleRows) {
        SetRow(rowIndex);
        t = std::max(fixedRows(), rowIndex - visibleRows / 2);
    }
    // The left column is capped at colCount + 1 - visibleCols; with 30 columns and 8 visible, that
    // is 23.
    l = std::min(l, colCount() + 1 - visibleCols);
    // The left column is set only when the scrollable columns do not all fit. Otherwise the grid
    // has nothing to scroll and the left column stays.
    if (fixedCols() + visibleCols < colCount())
        setLeftCol(l);
    t = std::min(t, rowCount() + 1 - visibleRows);
    if (fixedRows() + visibleRows < rowCount())
        SetTopRow(t);
}

// --- thumb drags -------------------------------------------------------------------------------

void TExtStringGrid::thumbHint(platform::TScrollCode code, const QString& format, int index)
{
    // While the thumb is dragged the hint names where it would go; the end of the drag hides it.
    if (code == platform::TScrollCode::SB_ENDSCROLL) {
        // Only the SB_ENDSCROLL code hides the hint. Other codes except SB_THUMBTRACK leave it as
        // it is.
        HideGridHint();
    } else if (code == platform::TScrollCode::SB_THUMBTRACK) {
        // %1 in the format takes the row or column number. OnScrollHint is called with the number
        // and this text before the window shows it.
        QString hint = format.arg(index);
        if (OnScrollHint)
            OnScrollHint(this, index, hint);
        // A narrow window beside the cursor: a longer text wraps rather than covering the grid.
        ShowHintWindow(m_gridHint, hint, true, QCursor::pos() + QPoint(10, 0), 100);
    }
}

void TExtStringGrid::wmHScroll(platform::TScrollCode code, int pos)
{
    using platform::TScrollCode;
    // Maps the thumb position on the 0..127 scale to a column. For example, with 50 columns, 10
    // visible and 1 fixed, position 64 gives mulDiv(64, 39, 127) = 20, plus 1, which is column 21.
    const int c = mulDiv(pos, colCount() - visibleColCount() - fixedCols(), 127) + fixedCols();
    if (ScrollHints == shHorizontal || ScrollHints == shBoth)
        thumbHint(code, QStringLiteral("Col : %1"), c);
    // With ScrollSynch on, the view follows the thumb while it is dragged. The std::max keeps the
    // clamp range valid when colCount - 1 is below fixedCols.
    if (code == TScrollCode::SB_THUMBTRACK && ScrollSynch)
        setLeftCol(std::clamp(c, fixedCols(), std::max(fixedCols(), colCount() - 1)));
    // With no fixed columns, reaching or passing the current column turns editor mode off.
    if (fixedCols() == 0 && c >= col())
        setEditorMode(false);
    // The hint and synchronous scroll are done before the base class handles the message.
    TBaseGrid::wmHScroll(code, pos);
    // Merged blocks right to left, and a grid of one column, are painted anew when the scroll ends.
    if (code == TScrollCode::SB_ENDSCROLL && ((rightToLeft() && MergeCount() > 0) || colCount() == 1))
        invalidate();
}

void TExtStringGrid::wmVScroll(platform::TScrollCode code, int pos)
{
    using platform::TScrollCode;
    // Same mapping as the horizontal bar, on rows: 127 maps to the last top row that still fills
    // the view.
    const int r = mulDiv(pos, rowCount() - visibleRowCount() - fixedRows(), 127) + fixedRows();
    if (ScrollHints == shVertical || ScrollHints == shBoth)
        thumbHint(code, QStringLiteral("Row : %1"), r);
    // While the thumb is dragged, the row is kept between the first scrollable row and the last
    // row.
    if (code == TScrollCode::SB_THUMBTRACK && ScrollSynch)
        SetTopRow(std::clamp(r, fixedRows(), std::max(fixedRows(), rowCount() - 1)));
    TBaseGrid::wmVScroll(code, pos);
}

// --- the hint window -------------------------------------------------------------------------------

void TExtStringGrid::ShowHintWindow(QPointer<QWidget>& window, const QString& text, bool richText, QPoint globalPos,
                                    int maxWidth)
{
    // The label kept in the QPointer is reused. If none exists, or it is not a QLabel, or it was
    // deleted, a new frameless tool-tip label owned by the grid is made.
    auto* label = qobject_cast<QLabel*>(window.data());
    if (!label) {
        label = new QLabel(this, Qt::ToolTip | Qt::FramelessWindowHint);
        label->setMargin(2);
        window = label;
    }
    // Every setting is applied again on each call, because the same label serves hints of
    // different kinds.
    label->setTextFormat(richText ? Qt::RichText : Qt::PlainText);
    // The background follows the current HintColor each time the hint is shown.
    const QColor c = platform::toQColor(HintColor);
    label->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid black; }").arg(c.name()));
    label->setText(text);
    // Wrapping and size limits left by an earlier narrow hint are cleared, so that adjustSize
    // measures the text on one line.
    label->setWordWrap(false);
    label->setMinimumSize(0, 0);
    label->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    label->adjustSize();
    // A hint wider than maxWidth wraps at that fixed width, and its height comes from
    // heightForWidth. For example, a 250-pixel text with a limit of 200 becomes 200 pixels wide
    // over two or more lines.
    if (maxWidth > 0 && label->width() > maxWidth) {
        label->setWordWrap(true);
        label->setFixedWidth(maxWidth);
        label->setFixedHeight(label->heightForWidth(maxWidth));
    }
    // globalPos is in screen coordinates, because the label is a top-level tool-tip window.
    label->move(globalPos);
    label->show();
}

void TExtStringGrid::ShowGridHint(const QString& text, QPoint globalPos)
{
    // Grid hints use rich text and wrap past 200 pixels.
    ShowHintWindow(m_gridHint, text, true, globalPos, 200);
}

void TExtStringGrid::HideGridHint()
{
    if (m_gridHint)
        m_gridHint->hide();
}

// The hint counts as shown only while its label exists and is visible.
bool TExtStringGrid::GridHintShown() const { return m_gridHint && m_gridHint->isVisible(); }

QString TExtStringGrid::GridHintText() const
{
    const auto* label = qobject_cast<const QLabel*>(m_gridHint.data());
    // A hidden or missing hint returns an empty string, not the text it last held.
    return label && label->isVisible() ? label->text() : QString();
}

// --- drag scrolling ----------------------------------------------------------------------------------

void TExtStringGrid::DragScrollOver(QPoint pos)
{
    // With drag scrolling off, any scroll still running is stopped.
    if (!DragScrollOptions.Active) {
        DragScrollStop();
        return;
    }
    const TDragScrollMargins& m = DragScrollOptions.Margins;
    const QWidget* area = viewport();
    // dir is a bit set built from the viewport's edge margins. Up and down exclude each other, as
    // do left and right, but a corner sets one of each. For example, y = 5 with TopMargin 20 sets
    // dsdUp.
    unsigned dir = 0;
    if (pos.y() < m.TopMargin)
        dir |= dsdUp;
    else if (pos.y() > area->height() - m.BottomMargin)
        dir |= dsdDown;
    if (pos.x() < m.LeftMargin)
        dir |= dsdLeft;
    else if (pos.x() > area->width() - m.RightMargin)
        dir |= dsdRight;
    // A point outside every margin ends the scroll.
    if (dir == 0) {
        DragScrollStop();
        return;
    }
    // The timer is created on first use with the grid as parent, and each timeout runs one
    // DragScrollStep.
    if (!m_dragScrollTimer) {
        m_dragScrollTimer = new QTimer(this);
        connect(m_dragScrollTimer, &QTimer::timeout, this, [this] { DragScrollStep(); });
    }
    // The timer starts with InitialDelay; DragScrollStep then switches it to RepeatDelay for the
    // ticks that follow.
    if (!m_dragScrollTimer->isActive() || m_dragScrollDir != 0)
        m_dragScrollTimer->start(DragScrollOptions.Delays.InitialDelay);
    // DragScrollStep reads this direction on each tick.
    m_dragScrollDir = dir;
}

void TExtStringGrid::DragScrollStop()
{
    // Clearing the direction and stopping the timer both happen, whether or not a timer was ever
    // created.
    m_dragScrollDir = 0;
    if (m_dragScrollTimer)
        m_dragScrollTimer->stop();
}

bool TExtStringGrid::DragScrollTimerActive() const { return m_dragScrollTimer && m_dragScrollTimer->isActive(); }

void TExtStringGrid::DragScrollStep()
{
    if (!DragScrollOptions.Active) {
        DragScrollStop();
        return;
    }
    // From the second tick on, the timer repeats at RepeatDelay rather than InitialDelay.
    if (m_dragScrollTimer)
        m_dragScrollTimer->setInterval(DragScrollOptions.Delays.RepeatDelay);
    unsigned dir = m_dragScrollDir;
    bool canScroll = true;
    // OnDragScroll sees the top row, the left column and the direction, and can cancel this step
    // through canScroll.
    if (OnDragScroll)
        OnDragScroll(this, topRow(), leftCol(), dir, canScroll);
    if (!canScroll)
        return;
    // The view moves one row per tick, never above the first scrollable row and never past the
    // point where the last row is in view.
    if ((dir & dsdUp) && topRow() > fixedRows())
        setTopRow(topRow() - 1);
    else if ((dir & dsdDown) && topRow() + visibleRowCount() < rowCount())
        setTopRow(topRow() + 1);
    // Columns move one per tick the same way, independent of the vertical step.
    if ((dir & dsdLeft) && leftCol() > fixedCols())
        setLeftCol(leftCol() - 1);
    else if ((dir & dsdRight) && visibleColCount() + leftCol() < colCount())
        setLeftCol(leftCol() + 1);
}

void TExtStringGrid::dragEnterEvent(QDragEnterEvent* e)
{
    // A drag is followed only for scrolling; dropping here is not offered.
    if (!DragScrollOptions.Active) {
        TBaseGrid::dragEnterEvent(e);
        return;
    }
    // Accepting the enter event is what lets the move events that follow reach dragMoveEvent.
    e->accept();
    // The position is mapped into viewport coordinates, because the margins are measured against
    // the viewport.
    DragScrollOver(viewport()->mapFrom(this, e->position().toPoint()));
}

void TExtStringGrid::dragMoveEvent(QDragMoveEvent* e)
{
    DragScrollOver(e->position().toPoint());
    // The move is ignored so that no drop is offered at this point.
    e->ignore();
}

void TExtStringGrid::dragLeaveEvent(QDragLeaveEvent* e)
{
    DragScrollStop();
    TBaseGrid::dragLeaveEvent(e);
}

void TExtStringGrid::dropEvent(QDropEvent* e)
{
    // A drop ends any scroll and is not accepted.
    DragScrollStop();
    e->ignore();
}

void TExtStringGrid::SetScrollType(TScrollType t)
{
    // Flat and thin scroll bars are drawn by the standard bars here; the Metro indicators are
    // the grid's auxiliary windows (ScrollTypeChanged).
    const bool changed = t != m_scrollType;
    // ScrollTypeChanged runs only when the type actually changes.
    m_scrollType = t;
    if (changed)
        ScrollTypeChanged();
}

void TExtStringGrid::SetScrollProportional(bool on)
{
    const bool was = m_scrollProportional;
    m_scrollProportional = on;
    // Turning it on recomputes both thumbs at once.
    if (on) {
        UpdateProportionalVScroll();
        UpdateProportionalHScroll();
    } else if (was) {
        // The bars take the standard thumbs again.
        updateScrollRange();
    }
}

void TExtStringGrid::updateScrollRange()
{
    // The base class first sets the plain range. The proportional thumbs and kept bars then
    // override it.
    TBaseGrid::updateScrollRange();
    // Nothing is recomputed while the grid is being destroyed.
    if (Destroying())
        return;
    // Whatever asked for the plain range (an options change, a new grid line width, new
    // counts), the thumbs keep showing how much is in view and the bars that stay visible stay.
    UpdateProportionalVScroll();
    UpdateProportionalHScroll();
    UpdateScrollBarsAlways(false);
}

void TExtStringGrid::SetScrollBarAlways(TScrollBarAlways v)
{
    m_scrollBarAlways = v;
    // true: changing the setting also hides a bar whose content fits.
    UpdateScrollBarsAlways(true);
}

void TExtStringGrid::SetScrollBars(platform::TScrollStyle s)
{
    m_scrollBarsStyle = s;
    setScrollBars(s);
}

void TExtStringGrid::UpdateScrollBarsAlways(bool hideUnused)
{
    if (IsLoading())
        return;
    // An axis fits when its visible and fixed rows, or columns, cover the whole count.
    const bool rowsFit = visibleRowCount() + fixedRows() >= rowCount();
    const bool colsFit = visibleColCount() + fixedCols() >= colCount();
    using platform::TScrollBarKind;
    // A bar that is kept stays shown but disabled while its content fits. Once content overflows,
    // it is only enabled again.
    if (m_scrollBarAlways != saNone) {
        const bool vert = m_scrollBarAlways == saVert || m_scrollBarAlways == saBoth;
        const bool horz = m_scrollBarAlways == saHorz || m_scrollBarAlways == saBoth;
        if (rowsFit) {
            showScrollBar(TScrollBarKind::sbVertical, vert);
            enableScrollBar(TScrollBarKind::sbVertical, false);
        } else {
            enableScrollBar(TScrollBarKind::sbVertical, true);
        }
        if (colsFit) {
            showScrollBar(TScrollBarKind::sbHorizontal, horz);
            enableScrollBar(TScrollBarKind::sbHorizontal, false);
        } else {
            enableScrollBar(TScrollBarKind::sbHorizontal, true);
        }
    } else if (hideUnused) {
        if (rowsFit)
            showScrollBar(TScrollBarKind::sbVertical, false);
        if (colsFit)
            showScrollBar(TScrollBarKind::sbHorizontal, false);
    }
}

bool TExtStringGrid::ProportionalThumb(double r, int& nMax, int& nPage)
{
    // r is the share of the scrollable extent in view; 0.9999 or more means everything fits, so no
    // proportional thumb is set.
    const float rf = float(r);
    if (rf >= 0.9999f)
        return false;
    // The range is chosen so that nMax - nPage + 1 is always 127, the scale wmHScroll and
    // wmVScroll divide by. For example, r = 0.5 gives nMax 255 and nPage 129, a page of about half
    // the bar.
    nMax = int((127.0f + rf) / (1.0f - rf));
    nPage = nMax - 126;
    return true;
}

void TExtStringGrid::UpdateProportionalHScroll()
{
    if (IsLoading() || !m_scrollProportional || m_scrollLock)
        return;
    // Each extent starts at one grid line, and each column adds its width plus one more line.
    const int lw = GridLineWidth();
    int fixedExtent = lw, scrollExtent = lw, before = lw;
    for (int c = 0; c < fixedCols(); ++c)
        fixedExtent += lw + colWidths(c);
    for (int c = fixedCols(); c < colCount(); ++c) {
        scrollExtent += lw + colWidths(c);
        if (c < leftCol())
            before += lw + colWidths(c);
    }
    const int wd = width();
    if (scrollExtent <= 0)
        return;
    // The width left beside the fixed columns is compared with the scrollable columns' total
    // width.
    const double r = double(wd - fixedExtent) / scrollExtent;
    int nMax = 0, nPage = 0;
    // Content that overflows by less than 5 pixels keeps the range the base class set.
    if (scrollExtent + fixedExtent - wd < 5 || !ProportionalThumb(r, nMax, nPage))
        return;
    platform::TScrollInfo info = getScrollInfo(platform::TScrollBarKind::sbHorizontal);
    info.nMax = nMax;
    info.nPage = nPage;
    // The position is the width before the left column, scaled to 128. For example, 300 pixels
    // before with an extent of 1000 and a width of 400 gives 300 / 600 x 128 = 64. When everything
    // fits, the position is left as it was.
    if (wd < scrollExtent)
        info.nPos = int(double(before) / (scrollExtent - wd) * 128);
    setScrollInfo(platform::TScrollBarKind::sbHorizontal, info);
}

void TExtStringGrid::UpdateProportionalVScroll()
{
    if (IsLoading() || !m_scrollProportional || m_scrollLock)
        return;
    // When all rows fit, the base class's range is kept.
    if (visibleRowCount() + fixedRows() >= rowCount())
        return;
    const int lw = GridLineWidth();
    int fixedExtent = lw, scrollExtent = lw, before = lw;
    for (int r = 0; r < fixedRows(); ++r)
        fixedExtent += lw + rowHeights(r);
    for (int r = fixedRows(); r < rowCount(); ++r) {
        scrollExtent += lw + rowHeights(r);
        if (r < topRow())
            before += lw + rowHeights(r);
    }
    if (scrollExtent == 0)
        return;
    const int h = height();
    const double ratio = double(h - fixedExtent) / scrollExtent;
    int nMax = 0, nPage = 0;
    if (!ProportionalThumb(ratio, nMax, nPage))
        return;
    platform::TScrollInfo info = getScrollInfo(platform::TScrollBarKind::sbVertical);
    info.nMax = nMax;
    info.nPage = nPage;
    // A grid at least as tall as the scrollable rows puts the thumb at the end of the 0..127
    // scale.
    info.nPos = h < scrollExtent ? int(double(before) / (scrollExtent - h) * 128) : 127;
    setScrollInfo(platform::TScrollBarKind::sbVertical, info);
}

} // namespace controls::grid
