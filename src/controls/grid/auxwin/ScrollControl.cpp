/*
 * Draws a thin scroll indicator along a grid's viewport edge and turns clicks on it into
 * scrolling. Place fits it to the viewport, and the event filter calls Place again on every
 * viewport resize. Thumb size and position are derived afresh from the grid's counts and sizes
 * whenever they are read. Mouse positions are converted to distances along the track; PressAt
 * pages or starts a drag, recording the press position and top, DragTo moves relative to that
 * record, and Release ends the drag.
 */
#include "controls/grid/auxwin/GridWindows.h"

#include "controls/grid/core/ExtStringGrid.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace controls::grid {

namespace {

// Nearest integer, halves to the even one.
int roundEven(double v) { return int(std::nearbyint(v)); }

// Thickness of the control; the thumb fills ScrollWidth of it.
constexpr int kThickness = 6;
// Lower bound so the thumb can still be grabbed in a grid with many rows.
constexpr int kMinThumb = 20;

} // namespace

TScrollControl::TScrollControl(TExtStringGrid* grid, TScrollDirection direction)
    : QWidget(grid ? grid->viewport() : nullptr)
    , m_grid(grid)
    , m_direction(direction)
{
    // Only the thumb is drawn: the cells under the control show through.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setCursor(Qt::ArrowCursor);
    if (m_grid)
        m_grid->viewport()->installEventFilter(this);
    Place();
}

void TScrollControl::SetColor(platform::Color c)
{
    m_color = c;
    update();
}

void TScrollControl::Place()
{
    if (!m_grid)
        return;
    const QWidget* vp = m_grid->viewport();
    if (m_direction == sdVertical)
        setGeometry(vp->width() - kThickness, 0, kThickness, vp->height());
    else
        setGeometry(0, vp->height() - kThickness, vp->width(), kThickness);
}

bool TScrollControl::eventFilter(QObject* watched, QEvent* e)
{
    if (m_grid && watched == m_grid->viewport() && e->type() == QEvent::Resize)
        Place();
    // Never swallows an event: the viewport still receives everything.
    return QWidget::eventFilter(watched, e);
}

int TScrollControl::total() const
{
    return m_direction == sdVertical ? m_grid->RowCount() : m_grid->ColCount();
}

int TScrollControl::fixed() const
{
    return m_direction == sdVertical ? m_grid->FixedRows() : m_grid->FixedCols();
}

int TScrollControl::visible() const
{
    return m_direction == sdVertical ? m_grid->visibleRowCount() : m_grid->visibleColCount();
}

int TScrollControl::top() const { return m_direction == sdVertical ? m_grid->TopRow() : m_grid->leftCol(); }

void TScrollControl::setTop(int value)
{
    if (m_direction == sdVertical)
        m_grid->SetTopRow(value);
    else
        m_grid->setLeftCol(value);
}

int TScrollControl::fixedSize() const
{
    int size = 0;
    // Example: two fixed rows of 20 and 18 give 38, where the thumb's travel starts.
    for (int i = 0; i < fixed(); ++i)
        size += m_direction == sdVertical ? m_grid->rowHeights(i) : m_grid->colWidths(i);
    return size;
}

int TScrollControl::footerSize() const
{
    int size = 0;
    if (m_direction == sdVertical) {
        // The footer rows are the last real rows: a hidden one adds nothing, and a data row
        // never counts for it.
        const ShownRowSpan footers = m_grid->Geometry().shownRows(GridZone::Trail);
        for (ShownRow r = footers.first; r < footers.end; ++r)
            size += m_grid->rowHeights(r.value());
    } else {
        // The right fixed columns run from FirstFixedRightCol to the last column.
        for (int c = m_grid->FirstFixedRightCol(); c < m_grid->ColCount(); ++c)
            size += m_grid->colWidths(c);
    }
    return size;
}

bool TScrollControl::mirrored() const
{
    return m_grid && m_direction == sdHorizontal && m_grid->rightToLeft();
}

int TScrollControl::along(const QPoint& p) const
{
    if (m_direction == sdVertical)
        return p.y();
    // Mirrored: x 0 in a 100-wide control maps to 99.
    return mirrored() ? width() - 1 - p.x() : p.x();
}

int TScrollControl::Length() const { return m_direction == sdVertical ? height() : width(); }

int TScrollControl::TrackLength() const
{
    if (!m_grid)
        return 0;
    // Example: length 400, fixed 40, footer 20 gives a track of 340.
    return Length() - fixedSize() - footerSize();
}

int TScrollControl::ThumbSize() const
{
    if (!m_grid || total() <= 0)
        return kMinThumb;
    // Example: track 340, visible 10, total 100 gives 34; with visible 2 it gives 6.8, rounded to
    // 7 and raised to 20.
    return std::max(kMinThumb, roundEven(double(TrackLength()) * visible() / total()));
}

int TScrollControl::ThumbPos() const
{
    if (!m_grid)
        return 0;
    const int span = total() - fixed();
    int pos = fixedSize();
    if (span > 0)
        pos += roundEven(double(TrackLength()) * (top() - fixed()) / span);
    if (pos + ThumbSize() > Length())
        pos = Length() - ThumbSize();
    return pos;
}

// When hidden, paintEvent draws nothing, but the control still takes clicks.
bool TScrollControl::ThumbShown() const { return m_grid && visible() < total() - fixed(); }

void TScrollControl::PressAt(int pos)
{
    if (!m_grid)
        return;
    const int thumb = ThumbPos();
    if (pos < thumb) {
        // Example: top 50, visible 10 pages back to 40 (never below fixed) or forward to 60 (never
        // past total - visible).
        setTop(std::max(fixed(), top() - visible()));
    } else if (pos >= thumb + ThumbSize()) {
        setTop(std::min(top() + visible(), total() - visible()));
    } else {
        // The drag is measured from this press, so DragTo adds row steps to the top recorded here.
        m_downOnScroller = true;
        m_downPos = pos;
        m_downRow = top();
    }
    update();
}

void TScrollControl::DragTo(int pos)
{
    if (!m_grid || !m_downOnScroller)
        return;
    const int first = m_direction == sdVertical ? m_grid->rowHeights(0) : m_grid->colWidths(0);
    const int span = std::max(1, Length() - first);
    // Example: length 400, first row 20 gives a span of 380; moving 38 pixels with total 100 gives
    // 10 rows, so a top of 50 at the press becomes 60.
    const int moved = roundEven(double(pos - m_downPos) / span * total());
    const int target = std::min(moved + m_downRow, total() - visible());
    setTop(std::max(fixed(), target));
    update();
}

void TScrollControl::paintEvent(QPaintEvent*)
{
    if (!ThumbShown())
        return;
    platform::Canvas canvas(this);
    canvas.pen() = platform::Pen{m_color, 1, platform::PenStyle::Solid};
    canvas.brush() = platform::Brush{m_color, platform::BrushStyle::Solid};
    const int pos = ThumbPos();
    const int size = ThumbSize();
    if (m_direction == sdVertical)
        canvas.rectangle(Rect{0, pos, ScrollWidth, pos + size});
    else if (mirrored())
        canvas.rectangle(Rect{width() - pos - size, 0, width() - pos, ScrollWidth});
    else
        canvas.rectangle(Rect{pos, 0, pos + size, ScrollWidth});
}

void TScrollControl::mousePressEvent(QMouseEvent* e)
{
    // A move without a left press does nothing, since DragTo needs m_downOnScroller.
    if (e->button() == Qt::LeftButton)
        PressAt(along(e->pos()));
}

void TScrollControl::mouseMoveEvent(QMouseEvent* e) { DragTo(along(e->pos())); }

void TScrollControl::mouseReleaseEvent(QMouseEvent*) { Release(); }

} // namespace controls::grid
