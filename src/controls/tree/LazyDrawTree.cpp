/*
 * Passes the margin, width and paint requests of an owner-drawn tree to its event handlers. Each
 * request starts from a default that the handler may change: zero margins, a width of twice the
 * text margin, or no painting at all.
 */
#include "controls/tree/LazyDrawTree.h"

namespace controls {

TCustomLazyDrawTree::TCustomLazyDrawTree(QWidget* parent)
    : TBaseLazyTree(parent)
{
}

QPoint TCustomLazyDrawTree::DoGetCellContentMargin(PLazyNode Node, TColumnIndex Column, TLTCellContentMarginType MarginType)
{
    QPoint margin(0, 0);
    if (OnGetCellContentMargin)
        OnGetCellContentMargin(this, &MeasureCanvas(), Node, Column, MarginType, margin);
    return margin;
}

int TCustomLazyDrawTree::DoGetNodeWidth(PLazyNode Node, TColumnIndex Column, platform::Canvas* Canvas)
{
    // The text margin on both sides is the width a node has when no handler sets one.
    int width = 2 * FTextMargin;
    if (OnGetNodeWidth)
        OnGetNodeWidth(this, Canvas ? Canvas : &MeasureCanvas(), Node, Column, width);
    return width;
}

void TCustomLazyDrawTree::DoPaintNode(TLTPaintInfo& PaintInfo)
{
    if (OnDrawNode)
        OnDrawNode(this, PaintInfo);
}

} // namespace controls
