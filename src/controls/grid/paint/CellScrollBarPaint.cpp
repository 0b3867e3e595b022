// The scroll bar a cell draws at its right edge when its own text is taller than its page.
#include "controls/grid/paint/CellPaintState.h"
#include "controls/grid/paint/GridPaint.h"

#include <QImage>
#include <algorithm>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

namespace controls::grid {

namespace {
constexpr int kCellScrollBarWidth = 17;
} // namespace

void TExtStringGridPaint::TakeCellScrollRoom(CellPaint& p)
{
    if (!HasScrollBar(p.RCol, p.ARow))
        return;
    const TScrollProp prop = GetScrollProp(p.RCol, p.ARow);
    if (prop.PageSize >= prop.Range || p.CellRect.height() <= 0)
        return;
    p.ScrollOffset = GetScrollPosition(p.RCol, p.ARow);
    p.CellRect.right -= kCellScrollBarWidth;
}

void TExtStringGridPaint::DrawCellScrollBar(Canvas& canvas, CellPaint& p)
{
    if (!HasScrollBar(p.RCol, p.ARow))
        return;
    const TScrollProp prop = GetScrollProp(p.RCol, p.ARow);
    if (prop.PageSize >= prop.Range || p.CellRect.height() <= 0)
        return;
    // The room at the right is taken already (TakeCellScrollRoom): the bar stands in it.
    const int pos = GetScrollPosition(p.RCol, p.ARow);

    // The bar as the style draws a vertical scroll bar of this page and range.
    QStyleOptionSlider opt;
    opt.initFrom(this);
    opt.rect = QRect(0, 0, kCellScrollBarWidth, p.CellRect.height());
    opt.subControls = QStyle::SC_All;
    opt.activeSubControls = QStyle::SC_None;
    opt.orientation = Qt::Vertical;
    opt.state &= ~QStyle::State_Horizontal;
    opt.minimum = 0;
    opt.maximum = prop.Range - prop.PageSize;
    opt.pageStep = prop.PageSize;
    opt.singleStep = 10;
    opt.sliderPosition = std::clamp(pos, 0, opt.maximum);
    opt.sliderValue = opt.sliderPosition;
    QImage image(opt.rect.size(), QImage::Format_RGB32);
    image.fill(palette().color(QPalette::Window));
    {
        QPainter painter(&image);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &opt, &painter, this);
    }
    canvas.draw(p.CellRect.right, p.CellRect.top, platform::Bitmap(image));
}

} // namespace controls::grid
