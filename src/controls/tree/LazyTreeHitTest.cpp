// Where things are: the node and the part of it under a point, a node's display rectangle,
// the right extent of the visible rows, node measuring, and image queries.
#include "controls/tree/LazyTree.h"
#include "platform/draw/Graphics.h"

#include <QImage>
#include <QPainter>

namespace controls {

using platform::Rect;

// When OnGetImageIndexEx is set, it is handed the state list for ikState and the normal list for
// any other kind, and the list it leaves is returned. Otherwise only OnGetImageIndex is asked and
// the result is nullptr. Ghosted and Index are in/out, so the caller sets their starting values.
platform::TImageList* TBaseLazyTree::DoGetImageIndex(PLazyNode Node, TLTImageKind Kind, TColumnIndex Column,
                                                     bool& Ghosted, int& Index)
{
    if (OnGetImageIndexEx) {
        platform::TImageList* list = Kind == ikState ? FStateImages : FImages;
        OnGetImageIndexEx(this, Node, Kind, Column, Ghosted, Index, list);
        return list;
    }
    if (OnGetImageIndex)
        OnGetImageIndex(this, Node, Kind, Column, Ghosted, Index);
    return nullptr;
}

// A node has an image only when a handler sets an index of 0 or more. With no handler set, the
// index stays at -1 and the answer is false.
bool TBaseLazyTree::HasImage(PLazyNode Node, TLTImageKind Kind, TColumnIndex Column)
{
    // A node its initialisation handler deleted shows no image.
    if (!Node->States.contains(vsInitialized) && !InitNode(Node))
        return false;
    bool ghosted = false;
    int index = -1;
    // The returned list is not needed here, only the index the handlers leave.
    DoGetImageIndex(Node, Kind, Column, ghosted, index);
    return index >= 0;
}

// Every node gets the same size, that of the normal image list, and 0×0 when there is no list.
QSize TBaseLazyTree::GetImageSize(PLazyNode) const
{
    return FImages ? QSize(FImages->Width(), FImages->Height()) : QSize(0, 0);
}

// Gives 0 when there are no check images, so callers can add it without testing first.
int TBaseLazyTree::CheckImageWidth() const { return CheckImages() ? CheckImages()->Width() : 0; }

// --- hit test -----------------------------------------------------------------------------------

void TBaseLazyTree::GetHitTestInfoAt(int X, int Y, bool Relative, THitInfo& HitInfo)
{
    // Starts from an empty THitInfo, so nothing from an earlier test survives in the caller's
    // struct.
    HitInfo = THitInfo{};
    // The outside tests use the point as passed. The right and bottom limits are the larger of the
    // client size and the scroll range, so a point on an unscrolled area past the client still
    // counts as inside.
    if (X < 0)
        HitInfo.HitPositions += hiToLeft;
    else if (X > std::max<int64_t>(ClientWidth(), FRangeX))
        HitInfo.HitPositions += hiToRight;
    if (Y < 0)
        HitInfo.HitPositions += hiAbove;
    else if (Y > std::max<int64_t>(ClientHeight(), FRangeY))
        HitInfo.HitPositions += hiBelow;
    // Relative points become tree coordinates. Points over the fixed columns are not shifted
    // horizontally, because those columns do not scroll.
    if (Relative) {
        if (X >= FHeader->GetVisibleFixedWidth())
            X += FEffectiveOffsetX;
        Y -= FOffsetY;
    }
    HitInfo.HitPointX = X;
    HitInfo.HitPointY = Y;
    // A point outside the window gets only its side flags, with no node and no column.
    if (!HitInfo.HitPositions.empty())
        return;
    int top = 0;
    HitInfo.HitNode = GetNodeAt(X, Y, false, top);
    if (!HitInfo.HitNode) {
        HitInfo.HitPositions += hiNowhere;
        return;
    }
    // The layout tests below read the node's states and check type, so the node is initialised
    // first.
    if (!HitInfo.HitNode->States.contains(vsInitialized))
        InitNode(HitInfo.HitNode);
    int left = 0;
    int right = 0;
    if (FHeader->UseColumns()) {
        // X is a tree coordinate already: the bounds are unscrolled.
        const TLazyTreeColumns& columns = FHeader->Columns();
        // X is already a tree coordinate, so the column and its left and right bounds come from
        // the unscrolled header.
        HitInfo.HitColumn = columns.ColumnAndBoundsAt(QPoint(X, Y), left, right, false);
        // Example with visible columns A 0..100, B 100..200 and C 200..300, a point in empty B, a
        // non-empty A and an empty C. The first loop moves left to 0 and the column to A. The
        // second loop starts after B, the column first hit, and moves right to 300.
        if (HitInfo.HitColumn >= 0 && FOptions->AutoOptions().contains(toAutoSpanColumns)) {
            // An empty cell belongs to the text that runs over it from the left, and a text's
            // cell reaches over the empty cells to its right.
            const TColumnIndex first = HitInfo.HitColumn;
            // This walk stops at the first visible column, even if that column is empty too.
            while (ColumnIsEmpty(HitInfo.HitNode, HitInfo.HitColumn)) {
                const TColumnIndex previous = columns.GetPreviousVisibleColumn(HitInfo.HitColumn);
                if (previous < 0)
                    break;
                left -= columns.Items(previous)->Width();
                HitInfo.HitColumn = previous;
            }
            for (TColumnIndex next = columns.GetNextVisibleColumn(first); next >= 0 && ColumnIsEmpty(HitInfo.HitNode, next);
                 next = columns.GetNextVisibleColumn(next))
                right += columns.Items(next)->Width();
        }
    } else {
        // Without columns the cell is the whole row, as wide as the larger of the client width and
        // the scroll range.
        HitInfo.HitColumn = NoColumn;
        right = int(std::max<int64_t>(ClientWidth(), FRangeX));
    }
    // The node was found, but the point lies on no column.
    if (HitInfo.HitColumn == InvalidColumn) {
        HitInfo.HitPositions += hiNowhere;
        return;
    }
    // From here the position is on the item, and the tests below only add detail to it.
    HitInfo.HitPositions = hiOnItem;
    // GetDisplayRect adds FOffsetY, so it is taken off again to match Y. Example: a row from 40 to
    // 60 gives the upper splitter for Y of 41 or less, and the lower splitter for Y of 57 or more.
    if (FOptions->MiscOptions().contains(toNodeHeightResize)) {
        const Rect r = GetDisplayRect(HitInfo.HitNode, HitInfo.HitColumn, false);
        const int absTop = r.top - FOffsetY;
        const int absBottom = r.bottom - FOffsetY;
        if (Y <= absTop + 1)
            HitInfo.HitPositions += hiUpperSplitter;
        else if (Y >= absBottom - 3)
            HitInfo.HitPositions += hiLowerSplitter;
    }
    // The LTR and RTL tests get the point relative to the cell's left edge and the cell's width,
    // so they need not know where the cell starts.
    platform::Alignment alignment;
    bool rtl;
    CellLayout(HitInfo.HitColumn, alignment, rtl);
    if (rtl)
        DetermineHitPositionRTL(HitInfo, X - left, right - left, alignment);
    else
        DetermineHitPositionLTR(HitInfo, X - left, right - left, alignment);
}

// A valid column uses its own alignment and reading direction. NoColumn or any other index falls
// back to the tree's settings.
void TBaseLazyTree::CellLayout(TColumnIndex Column, platform::Alignment& Alignment, bool& RightToLeft) const
{
    if (FHeader->IsValidColumn(Column)) {
        const TLazyTreeColumn* column = FHeader->Columns().Items(Column);
        Alignment = column->Alignment();
        RightToLeft = column->UseRightToLeftReading();
    } else {
        Alignment = FAlignment;
        RightToLeft = UseRightToLeftReading();
    }
}

// Only the main column is indented. Example: a node at level 2 with toShowRoot and FIndent 18
// gives 3 × 18 = 54. With toFixedIndent every node gets a single FIndent.
int TBaseLazyTree::NodeIndentation(PLazyNode Node, TColumnIndex Column) const
{
    if (Column != FHeader->MainColumn())
        return 0;
    if (FOptions->PaintOptions().contains(toFixedIndent))
        return int(FIndent);
    int levels = int(GetNodeLevel(Node));
    if (FOptions->PaintOptions().contains(toShowRoot))
        ++levels;
    return levels * int(FIndent);
}

// Zones are tested from the left edge in this order: indentation and button, check box, state
// image, normal image, then the text as its alignment places it. Each image zone is its width plus
// a 2-pixel gap, the same widths GetDisplayRect adds.
void TBaseLazyTree::DetermineHitPositionLTR(THitInfo& HitInfo, int Offset, int Right, platform::Alignment Alignment)
{
    PLazyNode node = HitInfo.HitNode;
    const bool isMain = HitInfo.HitColumn == FHeader->MainColumn();
    const int indent = NodeIndentation(node, HitInfo.HitColumn);
    const auto paint = FOptions->PaintOptions();
    const auto misc = FOptions->MiscOptions();
    // The indentation zone also takes in FMargin.
    if (isMain && Offset < indent + FMargin) {
        if (paint.contains(toShowButtons) && node->States.contains(vsHasChildren)) {
            // The button zone is the last FIndent of the indentation, and the exact zone is its
            // last GlyphWidth pixels. Example: indent 54, FIndent 18 and glyph 9 give a button
            // from 36 and an exact button from 45.
            if (Offset >= indent - int(FIndent))
                HitInfo.HitPositions += hiOnItemButton;
            if (Offset >= indent - GlyphWidth())
                HitInfo.HitPositions += hiOnItemButtonExact;
        }
        if (!HitInfo.HitPositions.contains(hiOnItemButton) && !HitInfo.HitPositions.contains(hiOnItemButtonExact))
            HitInfo.HitPositions += hiOnItemIndent;
        return;
    }
    // In report mode a point in any column but the main one is just on the item.
    if (!isMain && misc.contains(toReportMode))
        return;
    int imageOffset = indent + FMargin;
    // The check box takes room only when check support is on, check images exist and the node has
    // a check type. Otherwise imageOffset stays where the indentation ended, and the next test
    // cannot hold.
    if (isMain && misc.contains(toCheckSupport) && CheckImages() && node->CheckType != ctNone)
        imageOffset += CheckImageWidth() + 2;
    if (isMain && Offset < imageOffset) {
        HitInfo.HitPositions = hiOnItem;
        if (node->CheckType != ctNone)
            HitInfo.HitPositions += hiOnItemCheckbox;
        return;
    }
    // The state image comes before the normal image, the order GetDisplayRect uses too.
    if (FStateImages && HasImage(node, ikState, HitInfo.HitColumn)) {
        imageOffset += FStateImages->Width() + 2;
        if (Offset < imageOffset) {
            HitInfo.HitPositions += hiOnStateIcon;
            return;
        }
    }
    if (FImages && HasImage(node, ikNormal, HitInfo.HitColumn)) {
        imageOffset += GetImageSize(node).width() + 2;
        if (Offset < imageOffset) {
            HitInfo.HitPositions += hiOnNormalIcon;
            return;
        }
    }
    const int textWidth = DoGetNodeWidth(node, HitInfo.HitColumn);
    // When the text is wider than the room after the images, the whole rest of the cell counts as
    // label.
    if (Right - imageOffset < textWidth) {
        HitInfo.HitPositions += hiOnItemLabel;
        return;
    }
    switch (Alignment) {
    case platform::Alignment::taRightJustify:
        // Right-justified text ends at the cell's right edge. Anything left of where it starts is
        // hiOnItemLeft.
        HitInfo.HitPositions += Offset < Right - textWidth ? hiOnItemLeft : hiOnItemLabel;
        break;
    case platform::Alignment::taCenter: {
        // The text is centred in the room between the images and the right edge. Example:
        // imageOffset 40, Right 200 and text 60 give l = 90, so the label runs from 90 to 149.
        const int l = (imageOffset + Right - textWidth) / 2;
        if (Offset < l)
            HitInfo.HitPositions += hiOnItemLeft;
        else if (Offset < l + textWidth)
            HitInfo.HitPositions += hiOnItemLabel;
        else
            HitInfo.HitPositions += hiOnItemRight;
        break;
    }
    case platform::Alignment::taLeftJustify:
        // Left-justified text starts right after the images.
        HitInfo.HitPositions += Offset < imageOffset + textWidth ? hiOnItemLabel : hiOnItemRight;
        break;
    }
}

// This mirrors the LTR test. The indentation sits at the right end of the cell, and the check box
// and images run leftwards from it. Offset is still measured from the cell's left edge.
void TBaseLazyTree::DetermineHitPositionRTL(THitInfo& HitInfo, int Offset, int Right, platform::Alignment Alignment)
{
    PLazyNode node = HitInfo.HitNode;
    const bool isMain = HitInfo.HitColumn == FHeader->MainColumn();
    // boundary is where the indentation starts, counted from the left. Unlike the LTR case,
    // FMargin lies outside the indentation zone here.
    const int boundary = Right - NodeIndentation(node, HitInfo.HitColumn);
    const auto paint = FOptions->PaintOptions();
    const auto misc = FOptions->MiscOptions();
    if (isMain && Offset >= boundary) {
        if (paint.contains(toShowButtons) && node->States.contains(vsHasChildren)) {
            // The button zone is the first FIndent beyond the boundary, and the exact zone is the
            // first GlyphWidth pixels.
            if (Offset <= boundary + int(FIndent))
                HitInfo.HitPositions += hiOnItemButton;
            if (Offset <= boundary + GlyphWidth())
                HitInfo.HitPositions += hiOnItemButtonExact;
        }
        if (!HitInfo.HitPositions.contains(hiOnItemButton) && !HitInfo.HitPositions.contains(hiOnItemButtonExact))
            HitInfo.HitPositions += hiOnItemIndent;
        return;
    }
    if (!isMain && misc.contains(toReportMode))
        return;
    // Each image zone moves imageOffset leftwards by its width plus 2. Whatever is left of
    // imageOffset is room for the text.
    int imageOffset = boundary - FMargin;
    if (isMain && misc.contains(toCheckSupport) && CheckImages() && node->CheckType != ctNone)
        imageOffset -= CheckImageWidth() + 2;
    if (isMain && Offset > imageOffset) {
        HitInfo.HitPositions = hiOnItem;
        if (node->CheckType != ctNone)
            HitInfo.HitPositions += hiOnItemCheckbox;
        return;
    }
    if (FStateImages && HasImage(node, ikState, HitInfo.HitColumn)) {
        imageOffset -= FStateImages->Width() + 2;
        if (Offset > imageOffset) {
            HitInfo.HitPositions += hiOnStateIcon;
            return;
        }
    }
    if (FImages && HasImage(node, ikNormal, HitInfo.HitColumn)) {
        imageOffset -= GetImageSize(node).width() + 2;
        if (Offset > imageOffset) {
            HitInfo.HitPositions += hiOnNormalIcon;
            return;
        }
    }
    const int textWidth = DoGetNodeWidth(node, HitInfo.HitColumn);
    // The text does not fit in the room from 0 to imageOffset, so all of it counts as label.
    if (imageOffset < textWidth) {
        HitInfo.HitPositions += hiOnItemLabel;
        return;
    }
    // The alignment is mirrored.
    switch (Alignment) {
    case platform::Alignment::taLeftJustify: // mirrored: right
        // The text ends at imageOffset. Anything left of its start is hiOnItemLeft.
        HitInfo.HitPositions += Offset < imageOffset - textWidth ? hiOnItemLeft : hiOnItemLabel;
        break;
    case platform::Alignment::taCenter: {
        // The text is centred in the room from 0 to imageOffset. Example: imageOffset 160 and text
        // 60 give l = 50, so the label runs from 50 to 109.
        const int l = (imageOffset - textWidth) / 2;
        if (Offset < l)
            HitInfo.HitPositions += hiOnItemLeft;
        else if (Offset < l + textWidth)
            HitInfo.HitPositions += hiOnItemLabel;
        else
            HitInfo.HitPositions += hiOnItemRight;
        break;
    }
    case platform::Alignment::taRightJustify: // mirrored: left
        // The text starts at the cell's left edge. Anything past its width is hiOnItemRight.
        HitInfo.HitPositions += Offset > textWidth ? hiOnItemRight : hiOnItemLabel;
        break;
    }
}

// --- display rectangle --------------------------------------------------------------------------

Rect TBaseLazyTree::GetDisplayRect(PLazyNode Node, TColumnIndex Column, bool TextOnly, bool Unclipped,
                                   bool ApplyCellContentMargin)
{
    // The hidden root has no row of its own, so it cannot be given a place on screen.
    LtAssert(Node != nullptr, "Node must not be nil.");
    LtAssert(Node != FRoot, "Node must not be the hidden root node.");
    const TColumnIndex main = FHeader->MainColumn();
    // NoColumn counts as the main column for indentation and the check box.
    const bool mainColumnHit = Column == NoColumn || Column == main;
    Rect result;
    // A node its initialisation handler deleted has no place on screen.
    if (!Node->States.contains(vsInitialized) && !InitNode(Node))
        return result;
    // A node that is not effectively visible gets an empty rectangle.
    if (!IsEffectivelyVisible(Node))
        return result;
    int indent = 0;
    const auto paint = FOptions->PaintOptions();
    // The walk goes up to the root. A hidden node or a collapsed ancestor anywhere on the way
    // gives an empty rectangle. Each ancestor adds one FIndent in the main column unless the
    // indent is fixed.
    for (PLazyNode n = Node; n != FRoot; n = n->Parent) {
        if (!n->States.contains(vsVisible) || (n != Node && !n->States.contains(vsExpanded)))
            return result;
        if (n != Node && mainColumnHit && !paint.contains(toFixedIndent))
            indent += int(FIndent);
    }
    const int top = GetNodeTop(Node);
    // The row rectangle is in tree coordinates. Its width is the larger of the scroll range and
    // the client width, and its height is the node's own height.
    result = Rect{0, top, int(std::max<int64_t>(FRangeX, ClientWidth())), top + Node->NodeHeight};
    // For a real column the header's bounds are used, with the right edge moved in by one pixel.
    // Without columns, the row is shifted by the horizontal scroll instead.
    if (Column >= 0) {
        int left = 0;
        int right = 0;
        FHeader->GetColumnBounds(Column, left, right);
        result.left = left;
        result.right = right - 1;
    } else {
        result = result.offset(-FEffectiveOffsetX, 0);
    }
    // The vertical scroll applies in both cases.
    result = result.offset(0, FOffsetY);
    if (!TextOnly)
        return result;

    // Example for the text's start: margin 4, two ancestors at 18 each (36), root 18, check box
    // 16+2 and normal image 16+2. These sum to 94 pixels in from the cell's start.
    int offset = FMargin + indent;
    if (mainColumnHit) {
        if (paint.contains(toShowRoot))
            offset += int(FIndent);
        if (FOptions->MiscOptions().contains(toCheckSupport) && CheckImages() && Node->CheckType != ctNone)
            offset += CheckImageWidth() + 2;
    }
    if (FStateImages && HasImage(Node, ikState, Column))
        offset += FStateImages->Width() + 2;
    if (FImages && HasImage(Node, ikNormal, Column))
        offset += GetImageSize(Node).width() + 2;
    platform::Alignment alignment;
    bool rtl;
    CellLayout(Column, alignment, rtl);
    // In RTL the offset is taken from the right edge. Left and right alignment are swapped so the
    // switches below place the text on the reading side.
    if (rtl) {
        result.right -= offset;
        if (alignment == platform::Alignment::taLeftJustify)
            alignment = platform::Alignment::taRightJustify;
        else if (alignment == platform::Alignment::taRightJustify)
            alignment = platform::Alignment::taLeftJustify;
    } else {
        result.left += offset;
    }
    const int textWidth = DoGetNodeWidth(Node, Column);
    // h keeps the row's height from before any content margin shrinks the rectangle; it is used
    // for the vertical growth below.
    const int h = result.height();
    // In cpmGetContentMargin mode the handler may shrink content. It gets a 1×1 scratch canvas, so
    // nothing it draws reaches the window.
    if (ApplyCellContentMargin && OnBeforeCellPaint) {
        Rect content = result;
        platform::Canvas* canvas = nullptr;
        QImage scratch(1, 1, QImage::Format_RGB32);
        platform::Canvas local(&scratch);
        canvas = &local;
        DoBeforeCellPaint(*canvas, Node, Column, cpmGetContentMargin, result, content);
        result = content;
    }
    if (Unclipped) {
        // Text wider than the room is aligned to the reading start, so it begins there and runs
        // past the cell.
        if (result.width() < textWidth - 1)
            alignment = rtl ? platform::Alignment::taRightJustify : platform::Alignment::taLeftJustify;
        // A rectangle lower than the text grows equally up and down, but never past the row
        // height. Example: text 16, rectangle 12 and row 20 give t = 4, and 2 pixels are added on
        // each side.
        const int t = std::min(TextHeight(), h) - result.height();
        if (t > 0) {
            result.top -= (t + 1) / 2;
            result.bottom += (t + 1) / 2;
        }
        switch (alignment) {
        case platform::Alignment::taRightJustify:
            result.left = result.right - textWidth;
            break;
        case platform::Alignment::taCenter:
            // The text's width is centred inside the cell's bounds.
            result.left = (result.left + result.right - textWidth) / 2;
            result.right = result.left + textWidth;
            break;
        case platform::Alignment::taLeftJustify:
            result.right = result.left + textWidth - 1;
            break;
        }
    } else if (textWidth < result.width()) {
        // Clipped, the rectangle only narrows to the text when the text is narrower. Otherwise it
        // keeps the whole room.
        switch (alignment) {
        case platform::Alignment::taRightJustify:
            result.left = result.right - textWidth;
            break;
        case platform::Alignment::taCenter:
            result.left = (result.left + result.right - textWidth) / 2;
            result.right = result.left + textWidth;
            break;
        case platform::Alignment::taLeftJustify:
            result.right = result.left + textWidth;
            break;
        }
    }
    return result;
}

// This is the line height of the tree's current font.
int TBaseLazyTree::TextHeight() const { return QFontMetrics(font()).height(); }

void TBaseLazyTree::DoBeforeCellPaint(platform::Canvas& Canvas, PLazyNode Node, TColumnIndex Column,
                                      TLTCellPaintMode CellPaintMode, const Rect& CellRect, Rect& ContentRect)
{
    if (!OnBeforeCellPaint)
        return;
    // The handler measures and draws with the tree's font, whatever font the canvas had before.
    Canvas.font().font = font();
    // Asked for the content margin, the handler draws into a scratch canvas, never onto the
    // window: the window's pending updates stay as they are and nothing more is repainted (the
    // window's updates are not switched off and on, which would repaint the whole client).
    OnBeforeCellPaint(this, Canvas, Node, Column, CellPaintMode, CellRect, ContentRect);
}

// Gives how much the handler's content rectangle takes in from the text rectangle. Example: a
// 100×20 cell with 90×16 content gives (10, 4) for ccmtAllSides.
QPoint TBaseLazyTree::DoGetCellContentMargin(PLazyNode Node, TColumnIndex Column, TLTCellContentMarginType MarginType)
{
    if (!OnBeforeCellPaint)
        return QPoint(0, 0);
    const Rect cell = GetDisplayRect(Node, Column, true);
    Rect content = cell;
    QImage scratch(1, 1, QImage::Format_RGB32);
    platform::Canvas canvas(&scratch);
    DoBeforeCellPaint(canvas, Node, Column, cpmGetContentMargin, cell, content);
    switch (MarginType) {
    case ccmtAllSides:
        return QPoint(cell.width() - content.width(), cell.height() - content.height());
    case ccmtTopLeftOnly:
        return QPoint(content.left - cell.left, content.top - cell.top);
    case ccmtBottomRightOnly:
        return QPoint(cell.right - content.right, cell.bottom - content.bottom);
    }
    // An unknown margin type gives no margin.
    return QPoint(0, 0);
}

// --- widths and heights -------------------------------------------------------------------------

platform::Canvas& TBaseLazyTree::MeasureCanvas()
{
    // The 1×1 image and its canvas are made on the first call and reused after that.
    if (!FMeasureCanvas) {
        FMeasureImage = QImage(1, 1, QImage::Format_RGB32);
        FMeasureCanvas = std::make_unique<platform::Canvas>(&FMeasureImage);
    }
    // The font is set on every call, so a change to the tree's font is picked up.
    FMeasureCanvas->font().font = font();
    return *FMeasureCanvas;
}

// The base tree measures no text, so every text width here is 0.
int TBaseLazyTree::DoGetNodeWidth(PLazyNode, TColumnIndex, platform::Canvas*) { return 0; }

int TBaseLazyTree::DoGetNodeExtraWidth(PLazyNode, TColumnIndex, platform::Canvas*) { return 0; }

// With no OnGetCellIsEmpty handler, every cell counts as empty.
bool TBaseLazyTree::ColumnIsEmpty(PLazyNode Node, TColumnIndex Column)
{
    bool isEmpty = true;
    if (OnGetCellIsEmpty)
        OnGetCellIsEmpty(this, Node, Column, isEmpty);
    return isEmpty;
}

// Measures the rows shown from the window's top until their heights pass the window's height. Each
// row counts indentation, images, check box, text and extra width, and the margin is added once at
// the end.
int TBaseLazyTree::GetMaxRightExtend()
{
    int top = 0;
    PLazyNode node = GetNodeAt(0, 0, true, top);
    // With no row at the top there is nothing to measure, and only the margin is returned.
    if (!node)
        return FMargin;
    const auto paint = FOptions->PaintOptions();
    const bool withCheck = FOptions->MiscOptions().contains(toCheckSupport) && CheckImages();
    // The width of each image list is counted for every row, whether or not the row shows an
    // image.
    int images = 0;
    if (FStateImages)
        images += FStateImages->Width() + 2;
    if (FImages)
        images += FImages->Width() + 2;
    int result = 0;
    const int height = this->height();
    // The initialisation handlers may delete nodes, the one the walk stands on among them: the
    // walk goes on after the last node measured that is still there, or from the top again.
    TNodeWatch measured(this, nullptr);
    // Handlers that put new nodes in the place of those they delete: the measuring ends with
    // the rows measured so far.
    const uint64_t replacedAtStart = FReplacedNodeCount;
    while (node) {
        if (!node->States.contains(vsInitialized) && !InitNode(node)) {
            // A handler that deleted the tree leaves nothing to measure.
            if (!measured.Tree)
                return 0;
            if (HandlersReplaceNodes(replacedAtStart))
                break;
            node = measured.Node ? GetNextVisible(measured.Node, true) : GetNodeAt(0, 0, true, top);
            continue;
        }
        // Example: level 1 with toShowRoot, FIndent 18, and both image lists 16 wide gives 2 × 18
        // + 36 = 72 before the check box and text.
        int w = int(GetNodeLevel(node) + (paint.contains(toShowRoot) ? 1 : 0)) * int(FIndent) + images;
        if (withCheck && node->CheckType != ctNone)
            w += CheckImageWidth() + 2;
        w += DoGetNodeWidth(node, NoColumn) + DoGetNodeExtraWidth(node, NoColumn);
        result = std::max(result, w);
        top += node->NodeHeight;
        // Rows are added until their tops pass the window height. The row that crosses it is still
        // measured.
        if (top > height)
            break;
        measured.Node = node;
        node = GetNextVisible(node, true);
        if (!measured.Tree)
            return 0;
        // The last node measured was deleted while the next one was looked up, so the walk starts
        // again from the top.
        if (!node && !measured.Node)
            node = GetNodeAt(0, 0, true, top);
    }
    return result + FMargin;
}

// Measures the column's widest cell over the rows shown (smart) or over every visible node. A
// cancelled operation gives the column's current width, or 0 for an invalid column.
int TBaseLazyTree::GetMaxColumnWidth(TColumnIndex Column, bool UseSmartColumnWidth)
{
    if (OperationCanceled())
        return FHeader->IsValidColumn(Column) ? FHeader->Columns().Items(Column)->Width() : 0;
    StartOperation(okGetMaxColumnWidth);
    int result = 0;
    // The catch ends the operation before rethrowing, so StartOperation and EndOperation stay
    // paired on every path.
    try {
        DoBeforeGetMaxColumnWidth(Column, UseSmartColumnWidth);
        const auto paint = FOptions->PaintOptions();
        const int stateOffset = FStateImages ? FStateImages->Width() + 2 : 0;
        const int checkOffset = CheckImages() ? CheckImages()->Width() + 2 : 0;
        PLazyNode node = nullptr;
        PLazyNode last = nullptr;
        // The smart walk covers the top node down to the bottom node. last is the node below that
        // one, where the walk stops.
        if (UseSmartColumnWidth) {
            node = TopNode();
            if (PLazyNode bottom = BottomNode())
                last = GetNextVisible(bottom, true);
        } else {
            node = GetFirstVisible(nullptr, true);
        }
        const bool isMain = Column == FHeader->MainColumn();
        // Gives where the content starts in a row: the indentation in the main column plus
        // FMargin. With a fixed indent this is a single FIndent.
        const auto textLeft = [&](PLazyNode n) {
            int left = 0;
            if (isMain)
                left = paint.contains(toFixedIndent) ? int(FIndent)
                                                     : int(GetNodeLevel(n) + (paint.contains(toShowRoot) ? 1 : 0)) * int(FIndent);
            return left + FMargin;
        };
        const bool withCheck = isMain && FOptions->MiscOptions().contains(toCheckSupport) && CheckImages();
        // Once any node had a normal image, every later node counts the image width without asking
        // the handlers.
        bool imageSeen = false;
        // The initialisation handlers may delete nodes, the one the walk stands on among them:
        // the walk goes on after the last node measured that is still there, or from its start
        // again. It ends at the node below the last one shown while that one is there.
        const auto start = [&]() { return UseSmartColumnWidth ? TopNode() : GetFirstVisible(nullptr, true); };
        const TNodeWatch end(this, last);
        TNodeWatch measured(this, nullptr);
        while (node && !(last && node == end.Node) && !OperationCanceled()) {
            if (!node->States.contains(vsInitialized) && !InitNode(node)) {
                node = measured.Node ? GetNextVisible(measured.Node, true) : start();
                continue;
            }
            int x = textLeft(node);
            if (withCheck && node->CheckType != ctNone)
                x += checkOffset;
            if (FImages && (imageSeen || HasImage(node, ikNormal, Column))) {
                imageSeen = true;
                x += FImages->Width() + 2;
            }
            if (FStateImages && HasImage(node, ikState, Column))
                x += stateOffset;
            // The horizontal part of the handler's content margin widens the cell's need.
            const QPoint margin = DoGetCellContentMargin(node, Column, ccmtAllSides);
            const int w = DoGetNodeWidth(node, Column) + DoGetNodeExtraWidth(node, Column) + margin.x();
            result = std::max(result, x + w);
            measured.Node = node;
            node = GetNextVisible(node, true);
            if (!node && !measured.Node)
                node = start();
        }
        if (OperationCanceled()) {
            // Cancelled before every node was measured: what was measured is no width for the
            // column, which keeps its own, as it does when the cancel came before.
            result = FHeader->IsValidColumn(Column) ? FHeader->Columns().Items(Column)->Width() : 0;
        } else {
            // One pixel is added for the vertical grid line.
            if (paint.contains(toShowVertGridLines))
                ++result;
            // The after-handler may change the result before it is returned.
            DoAfterGetMaxColumnWidth(Column, result);
        }
    } catch (...) {
        EndOperation(okGetMaxColumnWidth);
        throw;
    }
    EndOperation(okGetMaxColumnWidth);
    return result;
}

// NodeHeight is in/out: the handler gets the current height and may change it. Without a canvas
// from the caller, it measures on a scratch canvas that uses the tree's font.
void TBaseLazyTree::DoMeasureItem(platform::Canvas* Canvas, PLazyNode Node, int& NodeHeight)
{
    // A node its initialisation handler deleted is not measured.
    if (!Node->States.contains(vsInitialized) && !InitNode(Node))
        return;
    if (!OnMeasureItem)
        return;
    if (Canvas) {
        OnMeasureItem(this, *Canvas, Node, NodeHeight);
        return;
    }
    QImage scratch(1, 1, QImage::Format_RGB32);
    platform::Canvas canvas(&scratch);
    canvas.font().font = font();
    OnMeasureItem(this, canvas, Node, NodeHeight);
}

void TBaseLazyTree::MeasureItemHeight(platform::Canvas* Canvas, PLazyNode Node)
{
    // A node is measured at most once. The flag is set before the handler runs.
    if (Node->States.contains(vsHeightMeasured))
        return;
    Node->States += vsHeightMeasured;
    // Without variable node heights, the node is only marked as measured and keeps its height.
    if (!FOptions->MiscOptions().contains(toVariableNodeHeight))
        return;
    // The handler starts from the current height, so a handler that does not touch it keeps the
    // height as it is.
    int newHeight = Node->NodeHeight;
    // The measuring handler may delete the node: it has no height to take then.
    const TNodeWatch measured(this, Node);
    DoMeasureItem(Canvas, Node, newHeight);
    // A negative height from the handler becomes 0. Example: -5 gives 0.
    if (measured.Node)
        SetNodeHeight(Node, uint32_t(std::max(newHeight, 0)));
}

} // namespace controls
