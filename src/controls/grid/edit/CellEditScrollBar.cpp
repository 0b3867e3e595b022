// The live scroll bar of a cell whose own text is taller than its page: placed on the hovered
// cell, moved with the grid's scrolling, and moving the cell's text when the user works it.
#include "controls/grid/edit/GridEdit.h"

#include <QScrollBar>
#include <algorithm>

namespace controls::grid {

namespace {
constexpr int kCellScrollBarWidth = 17;
constexpr int kCellScrollLine = 10;
constexpr int kCellScrollPage = 100;
} // namespace

void TExtStringGridEdit::CreateCellScrollBar()
{
    m_cellScrollBar = new QScrollBar(Qt::Vertical, viewport());
    m_cellScrollBar->hide();
    // Only the user's actions move the cell's text; a position the grid gives the bar is the
    // cell's own and is not reported back.
    connect(m_cellScrollBar, &QAbstractSlider::actionTriggered, this, [this](int action) { CellScrollBarAction(action); });
}

void TExtStringGridEdit::HoverCellScrollBar(int col, int row)
{
    if (!m_cellScrollBar || Designing())
        return;
    const int rc = col >= 0 ? RealColIndex(col) : -1;
    if (rc < 0 || row < 0 || !HasScrollBar(rc, row)) {
        m_cellScrollBar->hide();
        return;
    }
    const TScrollProp prop = GetScrollProp(rc, row);
    const int pos = GetScrollPosition(rc, row);
    const bool sameCell = m_scrollCol == rc && m_scrollRow == row;
    m_scrollCol = rc;
    m_scrollRow = row;
    // A text that fits its page has nothing to scroll: no bar stands on it.
    if (prop.PageSize >= prop.Range) {
        m_cellScrollBar->hide();
        return;
    }
    const QSignalBlocker quiet(m_cellScrollBar);
    if (sameCell && m_cellScrollBar->isVisible()) {
        m_cellScrollBar->setValue(pos);
        return;
    }
    // The Qt bar's maximum is the last position its thumb reaches: the range less one page.
    m_cellScrollBar->setRange(0, prop.Range - prop.PageSize);
    m_cellScrollBar->setPageStep(prop.PageSize);
    m_cellScrollBar->setSingleStep(kCellScrollLine);
    m_cellScrollBar->setValue(pos);
    const Rect cell = CellRect(col, row);
    const int lw = GridLineWidth();
    m_cellScrollBar->setGeometry(cell.right - kCellScrollBarWidth - lw, cell.top + lw, kCellScrollBarWidth,
                                 cell.height() - 2 * lw);
    m_cellScrollBar->show();
}

void TExtStringGridEdit::PlaceCellScrollBar()
{
    if (!m_cellScrollBar || !m_cellScrollBar->isVisible() || m_scrollCol < 0)
        return;
    // The bar stays with its cell; a cell scrolled out of view (or hidden) leaves it no height.
    const int c = DisplColIndex(m_scrollCol);
    const int r = m_scrollRow;
    const bool hidden = IsHiddenColumn(m_scrollCol);
    const bool colInView = c < colCount() && (c < fixedCols() || (c >= leftCol() && c <= leftCol() + visibleColCount()));
    const bool rowInView = r < rowCount() && (r < fixedRows() || (r >= topRow() && r <= topRow() + visibleRowCount()));
    const Rect cell = CellRect(c, r);
    const int height = hidden || !colInView || !rowInView ? 0 : cell.height();
    m_cellScrollBar->setGeometry(cell.right - kCellScrollBarWidth, cell.top, kCellScrollBarWidth, height);
}

void TExtStringGridEdit::CellScrollBarAction(int action)
{
    QScrollBar* bar = m_cellScrollBar;
    const int old = bar->value();
    int pos = bar->sliderPosition();
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: pos = old + kCellScrollLine; break;
    case QAbstractSlider::SliderSingleStepSub: pos = old - kCellScrollLine; break;
    case QAbstractSlider::SliderPageStepAdd: pos = old + kCellScrollPage; break;
    case QAbstractSlider::SliderPageStepSub: pos = old - kCellScrollPage; break;
    default: break;
    }
    pos = std::clamp(pos, bar->minimum(), bar->maximum());
    bar->setSliderPosition(pos);
    if (pos == old || m_scrollCol < 0 || !HasScrollBar(m_scrollCol, m_scrollRow))
        return;
    SetScrollPosition(m_scrollCol, m_scrollRow, pos);
    RepaintCell(DisplColIndex(m_scrollCol), m_scrollRow);
    ScrollCell();
}

void TExtStringGridEdit::ScrollCell()
{
    if (!OnScrollCell || !m_cellScrollBar || m_scrollCol < 0)
        return;
    const TScrollProp prop = GetScrollProp(m_scrollCol, m_scrollRow);
    OnScrollCell(this, m_scrollCol, m_scrollRow, m_cellScrollBar->sliderPosition(), m_cellScrollBar->minimum(), prop.Range);
}

} // namespace controls::grid
