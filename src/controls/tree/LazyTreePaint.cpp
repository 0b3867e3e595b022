// Painting: the paint cycle over the visible rows, cell preparation, row background, tree
// lines, expand buttons, check images and node images, and the button glyphs and line pattern
// built ahead of painting.
#include "controls/tree/LazyTree.h"
#include "controls/tree/LazyTreeUtils.h"
#include "platform/draw/Frames.h"
#include "platform/draw/Theme.h"
#include "platform/draw/TreeTheme.h"

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

namespace controls {

using namespace platform;

namespace {

// std::nearbyint rounds under the current floating-point rounding mode, which by default goes to
// the nearest integer with halves to the even one: 4.5 gives 4 and 5.5 gives 6. The button
// position and the tree-line centre in this file go through it, so an odd gap splits the same way
// each time.
int roundHalfEven(double v) { return int(std::nearbyint(v)); }

// The platform's rounding multiply-divide for non-negative values.
int mulDiv(int a, int b, int c)
{
    // A zero divisor gives -1 and no division is tried.
    if (c == 0)
        return -1;
    // The product is formed in 64 bits, so a times b may go past the int range before the division
    // brings it back.
    const int64_t p = int64_t(a) * b;
    // Adding half the divisor before the truncating division rounds to the nearest integer:
    // mulDiv(30, 50, 100) is (1500 + 50) / 100 = 15, and mulDiv(7, 50, 100) is (350 + 50) / 100 =
    // 4. A negative product takes the half away instead, so -350 gives (-350 - 50) / 100 = -4.
    return int((p + (p >= 0 ? c / 2 : -c / 2)) / c);
}

// Paint passes this set to each of its PaintTree calls. It has no poUnbuffered, so on the window
// every row goes through a row bitmap. It has no poSelectedOnly or poMainOnly either, so all rows
// and all columns are drawn.
constexpr TLTInternalPaintOptions kWindowPaintOptions{poBackground,   poColumnColor,  poDrawFocusRect,
                                                      poDrawSelection, poDrawDropMark, poGridLines};

} // namespace

// --- background picture -------------------------------------------------------------------------

void TBaseLazyTree::SetBackground(const Picture& picture)
{
    // The whole control is invalidated on each assignment, with no check for an unchanged picture.
    FBackground = picture;
    Invalidate();
}

// Index 0 sets the horizontal background offset. Any other index sets the vertical one.
void TBaseLazyTree::SetBackgroundOffset(int index, int value)
{
    int& field = index == 0 ? FBackgroundOffsetX : FBackgroundOffsetY;
    // An unchanged value returns without invalidating, so setting the same offset again causes no
    // repaint.
    if (field == value)
        return;
    field = value;
    Invalidate();
}

// Repeats the background bitmap over R so that the tile grid is anchored at Offset plus the
// background offsets rather than at R. A bitmap with no width or height paints nothing, and R is
// left as it was.
void TBaseLazyTree::PaintTiledBackground(Canvas& Canvas, QPoint Offset, const Rect& R)
{
    const Bitmap& bitmap = FBackground.bitmap();
    const int w = bitmap.width();
    const int h = bitmap.height();
    if (w <= 0 || h <= 0)
        return;
    const int ox = Offset.x() + FBackgroundOffsetX;
    const int oy = Offset.y() + FBackgroundOffsetY;
    // The double modulo keeps the phase in [0, h) even when the sum is negative. For R.top 5, oy
    // -12 and h 10 it gives (-7 % 10 + 10) % 10 = 3, so the first tile starts at y = 2 and is cut
    // to R.
    const int startY = ((R.top + oy) % h + h) % h;
    const int startX = ((R.left + ox) % w + w) % w;
    QPainter& p = Canvas.painter();
    // The loops begin at the tile that is only partly inside R and step one tile at a time until
    // they pass R's far edges.
    for (int y = R.top - startY; y < R.bottom; y += h)
        for (int x = R.left - startX; x < R.right; x += w) {
            const QRect target = QRect(x, y, w, h).intersected(R.toQRect());
            // Each tile is cut to R, and its source rectangle is the same cut moved into tile
            // coordinates. A partial tile thus draws the matching part of the bitmap and nothing
            // outside R.
            p.drawImage(target, bitmap.image(), target.translated(-x, -y));
        }
}

// Fills R with the tree colour first. One copy of the bitmap is then drawn with its top-left at
// the background offsets minus Offset.
void TBaseLazyTree::PaintStaticBackground(Canvas& Canvas, QPoint Offset, const Rect& R)
{
    Canvas.brush() = Brush{FColor, BrushStyle::Solid};
    Canvas.fillRect(R);
    const Bitmap& bitmap = FBackground.bitmap();
    const QRect picture(FBackgroundOffsetX - Offset.x(), FBackgroundOffsetY - Offset.y(), bitmap.width(), bitmap.height());
    const QRect target = picture.intersected(R.toQRect());
    // Only the part of the picture inside R is drawn. A picture wholly outside R leaves just the
    // fill.
    if (!target.isEmpty())
        Canvas.painter().drawImage(target, bitmap.toDrawable(), target.translated(-picture.topLeft()));
}

// --- the paint cycle ----------------------------------------------------------------------------

void TBaseLazyTree::paintEvent(QPaintEvent* event)
{
    // Paint reads the update rectangle from FUpdateRect rather than from the event.
    FUpdateRect = Rect::fromQRect(event->rect());
    Canvas canvas(viewport());
    // While a toggle animation is running, its frames take the place of the normal tree paint for
    // this event.
    if (FToggleAnimation) {
        PaintToggleAnimation(canvas, FUpdateRect);
        return;
    }
    canvas.font().font = font();
    // FTargetCanvas is non-null only during a window paint. Paint requires it, and PaintTree and
    // PaintCell test it to tell painting on the window from painting into a picture. It is cleared
    // on a normal return and when an exception passes through, so it never outlives the local
    // canvas.
    FTargetCanvas = &canvas;
    try {
        Paint();
    } catch (...) {
        FTargetCanvas = nullptr;
        throw;
    }
    FTargetCanvas = nullptr;
}

// The update rectangle is turned into tree coordinates by shifting it with the horizontal scroll
// offset and the vertical offset FOffsetY. With fixed columns the area is split into a strip that
// does not scroll horizontally and the rest, which does.
void TBaseLazyTree::Paint()
{
    // A paint asked for outside paintEvent, where there is no target canvas, or with an empty
    // update rectangle does nothing.
    if (FUpdateRect.isEmpty() || !FTargetCanvas)
        return;
    // The offset in client coordinates, as column bounds and hit tests take it: the vertical
    // scroll bar lies beside the client, not in it.
    const int rtl = UseRightToLeftReading() && FHeader->UseColumns() ? ComputeRTLOffset(true) : 0;
    const int fixedWidth = FHeader->GetVisibleFixedWidth();
    if (fixedWidth == 0) {
        // Without fixed columns the update rectangle is moved once into tree coordinates and drawn
        // back at its own place. With update left 10, FEffectiveOffsetX 30 and no RTL offset, the
        // window starts at tree x 40 and lands at target x 10.
        const Rect window = FUpdateRect.offset(FEffectiveOffsetX - rtl, -FOffsetY);
        PaintTree(*FTargetCanvas, window, QPoint(FUpdateRect.left, FUpdateRect.top), kWindowPaintOptions);
        return;
    }
    // Fixed columns do not scroll: they are painted apart from the rest.
    const Rect client = ClientRect();
    // The fixed strip covers the whole client height from x 0 to fixedWidth, not just the update
    // rectangle. It is also capped at the client's right edge.
    Rect fixed = client;
    fixed.right = std::min(fixedWidth, client.right);
    // The empty-list message spans the client: the part painted last draws it, once.
    FSkipEmptyListMessage = fixedWidth < client.right;
    try {
        // The fixed strip takes only the RTL offset and the vertical offset, never
        // FEffectiveOffsetX, so fixed columns stay in place while the rest scrolls.
        PaintTree(*FTargetCanvas, fixed.offset(-rtl, -FOffsetY), QPoint(0, 0), kWindowPaintOptions);
    } catch (...) {
        // The flag is cleared on an exception too, so a later paint does not lose the empty-list
        // message.
        FSkipEmptyListMessage = false;
        throw;
    }
    FSkipEmptyListMessage = false;
    // The scrolled part starts at client x fixedWidth and is drawn at that x on the target. It is
    // only painted when the fixed columns leave room to their right.
    if (fixedWidth < client.right) {
        Rect rest = client;
        rest.left = fixedWidth;
        PaintTree(*FTargetCanvas, rest.offset(FEffectiveOffsetX - rtl, -FOffsetY), QPoint(fixedWidth, 0), kWindowPaintOptions);
    }
}

// Copies the animation snapshot over the update rectangle, or fills it with the animation
// background when there is no snapshot. It then redraws up to two sliding regions on top.
void TBaseLazyTree::PaintToggleAnimation(Canvas& canvas, const Rect& updateRect)
{
    const TToggleAnimation& a = *FToggleAnimation;
    QPainter& p = canvas.painter();
    if (!a.Snapshot.isNull())
        p.drawImage(updateRect.toQRect(), a.Snapshot, updateRect.toQRect());
    else
        p.fillRect(updateRect.toQRect(), toQColor(a.Background));
    // Each region is cleared to the background and redrawn from the same part of the snapshot,
    // moved vertically by shift and clipped to the region. Its content thus appears slid within
    // the region. Mode None or an empty region leaves the first pass unchanged.
    auto slide = [&](const Rect& region, TToggleAnimation::Mode mode, int shift) {
        if (mode == TToggleAnimation::None || region.isEmpty())
            return;
        // save and restore keep the clip of the first region from limiting the second.
        p.save();
        p.setClipRect(region.toQRect());
        p.fillRect(region.toQRect(), toQColor(a.Background));
        if (!a.Snapshot.isNull())
            p.drawImage(QPoint(region.left, region.top + shift), a.Snapshot, region.toQRect());
        p.restore();
    };
    slide(a.R1, a.Mode1, a.Shift1);
    slide(a.R2, a.Mode2, a.Shift2);
}

// Paints the tree area given by Window (tree coordinates) onto TargetCanvas, with Window's
// top-left placed at Target. The rows come first, each through a reused row bitmap unless
// poUnbuffered is set. Then come the area below the last row, the empty-list message and the
// after-paint handler.
void TBaseLazyTree::PaintTree(Canvas& TargetCanvas, const Rect& Window, QPoint Target, TLTInternalPaintOptions PaintOptions,
                              PixelFormat PixelFormat)
{
    // A nested call, for instance from a handler while a paint is running, returns at once because
    // tsPainting is still set.
    if (FStates.contains(tsPainting))
        return;
    // A handler that deletes the tree ends the paint there: nothing of the tree is read again,
    // and the target canvas is left as it was given.
    const TNodeWatch alive(this, nullptr);
    // tsPainting is set before any handler runs. It is cleared at the end, or on an exception, but
    // only while the tree still exists.
    DoStateChange({tsPainting});
    if (!alive.Tree)
        return;
    DoBeforePaint(TargetCanvas);
    if (!alive.Tree)
        return;
    // Unbuffered painting draws straight onto the target with per-row clips and origins. Buffered
    // painting draws each row into a bitmap and copies it to the target.
    const bool unbuffered = PaintOptions.contains(poUnbuffered);
    int savedState = 0;
    std::unique_ptr<Bitmap> rowBitmap;
    // The row bitmap and its canvas live across rows and are rebuilt only when the row height or
    // the paint width changes.
    std::unique_ptr<Canvas> rowCanvas;
    // The target canvas is left as it was given when a handler deleted the tree.
    const auto letGo = [&]() {
        rowCanvas.reset();
        if (unbuffered)
            TargetCanvas.restoreState(savedState);
    };
    try {
        // The target's state is saved only in unbuffered mode, since only that mode changes the
        // target's clip and origin row by row.
        if (unbuffered)
            savedState = TargetCanvas.saveState();
        TLTPaintInfo info;
        const int paintWidth = Window.width();
        // Where the top-left corner of the whole tree lands on the target.
        const QPoint treeOrigin(Target.x() - Window.left, Target.y() - Window.top);
        const auto paint = FOptions->PaintOptions();
        const bool mmx = ProcessorHasMMX();
        const bool useThemes = FStates.contains(tsUseThemes);
        platform::PixelFormat format = PixelFormat;
        // A 32-bit row bitmap is chosen when ProcessorHasMMX reports true and blended selection,
        // blended rectangles or themes are in play. Otherwise the caller's pixel format is used.
        if (mmx && (FDrawSelectionMode == smBlendedRectangle || useThemes || paint.contains(toUseBlendedSelection)))
            format = PixelFormat::pf32bit;

        // Normalising lets a rubber band dragged up or to the left still have a positive width and
        // height.
        const Rect selectionRectNormal = NormalizeRect(FNewSelRect);
        // The rubber band is drawn only while a drag selection is in progress, its rectangle is
        // not empty, and the left mouse button is still held.
        const bool drawSelectionRect = (FStates.contains(tsDrawSelecting)) && !selectionRectNormal.isEmpty() &&
                                       (QApplication::mouseButtons() & Qt::LeftButton);
        Rect selectionRect = selectionRectNormal;
        // R is the row rectangle handed to the item handlers and the drop mark. It is as wide as
        // the larger of the scroll range and the client width, and its height is set to each row's
        // height.
        Rect R{0, 0, int(std::max<int64_t>(FRangeX, ClientWidth())), 0};
        const bool useBackground = paint.contains(toShowBackground) && !FBackground.isEmpty() &&
                                   PaintOptions.contains(poBackground);
        const bool showImages = FImages != nullptr;
        const bool showStateImages = FStateImages != nullptr;
        const bool showCheckImages = CheckImages() && FOptions->MiscOptions().contains(toCheckSupport);
        const bool useColumns = FHeader->UseColumns();
        // Removing poDrawSelection here, before the row loop, hides the selection in every cell.
        // This happens when selection is always hidden, or hidden while the tree is unfocused.
        if (paint.contains(toAlwaysHideSelection) || (!Focused() && paint.contains(toHideSelection)))
            PaintOptions -= poDrawSelection;
        if (paint.contains(toHideFocusRect))
            PaintOptions -= poDrawFocusRect;

        // Handlers that put new nodes in the place of those they delete: the paint ends there
        // rather than start again for ever.
        const uint64_t replacedAtStart = FReplacedNodeCount;
        int baseOffset = 0;
        // baseOffset is then used as the first row's top in tree coordinates. When no node lies at
        // Window.top, it becomes Window.top, so the area below the rows starts at the window's
        // top.
        PLazyNode node = GetNodeAt(0, Window.top, false, baseOffset);
        if (!node)
            baseOffset = Window.top;
        // The selection rectangle is moved into the first row's coordinates. After each row it
        // moves up by that row's height.
        if (drawSelectionRect)
            selectionRect = selectionRect.offset(0, -baseOffset);

        const int maximumRight = Target.x() + paintWidth;
        const int maximumBottom = Target.y() + Window.height();
        // The first row starts above Target when it is partly scrolled off. With Window.top 105,
        // baseOffset 100 and Target.y 0, the first row is drawn from y -5, and the clip or the
        // bitmap copy cuts off the hidden part.
        Rect targetRect{Target.x(), Target.y() - (Window.top - baseOffset), maximumRight, Target.y() - (Window.top - baseOffset)};
        TargetCanvas.font().font = font();
        TColumnIndex firstColumn = InvalidColumn;
        const int glyphWidth = GlyphWidth();
        // With a fixed indent the button stays in the first level. With FIndent 18 and glyph width
        // 9, roundHalfEven(4.5) is 4, giving x = 5.
        int buttonX = roundHalfEven((int(FIndent) - glyphWidth) / 2.0) + 1;
        TLineImage lineImage;
        // A node gone while its row was painted: the rows from there on are painted from the
        // tree as the handlers left it, starting with the node that stands there now (the
        // window is painted again whole). False when no node stands there.
        const auto resumeAfterLoss = [&]() {
            Invalidate();
            int top = 0;
            // If handlers have gone on replacing nodes since the paint began, the loop stops here
            // instead of resuming. Otherwise the node now standing at the lost row's top is looked
            // up.
            node = HandlersReplaceNodes(replacedAtStart) ? nullptr : GetNodeAt(0, baseOffset, false, top);
            if (!node)
                return false;
            // The node now standing there may begin above the row: it is painted whole.
            const int back = std::max(baseOffset - top, 0);
            targetRect.top -= back;
            baseOffset -= back;
            if (drawSelectionRect)
                selectionRect = selectionRect.offset(0, back);
            return true;
        };

        while (node) {
            // lineImage gets one entry per indent level. selectLevel counts the selected ancestors
            // below the root.
            int selectLevel = DetermineLineImageAndSelectLevel(node, lineImage);
            const int indentSize = int(lineImage.size());
            if (!paint.contains(toFixedIndent))
                buttonX = (indentSize - 1) * int(FIndent) + roundHalfEven((int(FIndent) - glyphWidth) / 2.0) + 1;
            // The initialising and measuring handlers may delete the node, or a parent of it:
            // the rows from there on are painted from the tree as they leave it, starting with
            // the node that stands there now. A picture that is not painted again, on paper,
            // thus holds every row left; the window is painted again whole, the rows above may
            // have moved.
            const TNodeWatch painted(this, node);
            // A node that is not yet initialised is initialised before its height is measured.
            // Measuring uses the row canvas once one exists, so its font matches the row.
            if (!node->States.contains(vsInitialized))
                InitNode(node);
            if (painted.Node)
                MeasureItemHeight(rowCanvas ? rowCanvas.get() : &TargetCanvas, node);
            // The tree is checked before the node. If the tree is gone, the function leaves
            // through letGo without reading any member again.
            if (!painted.Tree) {
                letGo();
                return;
            }
            if (!painted.Node) {
                if (!resumeAfterLoss())
                    break;
                continue;
            }
            // A selected node is painted as its selected ancestors' descendants are, wherever its
            // children stand.
            if (node->States.contains(vsSelected))
                ++selectLevel;
            const int nodeHeight = node->NodeHeight;
            // The brush origin takes the parity of the window's left edge and of the row's top in
            // tree coordinates. This keeps dotted patterns in the same phase from row to row and
            // while scrolling.
            info.BrushOrigin = QPoint(Window.left & 1, baseOffset & 1);
            baseOffset += nodeHeight;
            targetRect.bottom = targetRect.top + nodeHeight;
            // The paint handlers may delete the node painted, or the tree: the row ends there.
            const auto rowGone = [&]() { return !painted.Node; };
            bool lost = false;

            // Zero-height rows take no space and are not drawn. Under poSelectedOnly, only rows
            // that are selected themselves or have a selected ancestor are painted, but all rows
            // still advance the target rectangle.
            if (nodeHeight > 0 && (selectLevel > 0 || !PaintOptions.contains(poSelectedOnly))) {
                if (!unbuffered) {
                    // The bitmap is rebuilt, at least one pixel wide and filled white, only when
                    // the row height or paint width has changed. Its canvas is released first,
                    // since the canvas is bound to the old bitmap.
                    if (!rowBitmap || rowBitmap->height() != nodeHeight || rowBitmap->width() != paintWidth) {
                        rowCanvas.reset();
                        rowBitmap = std::make_unique<Bitmap>(std::max(paintWidth, 1), nodeHeight, clWhite, format);
                        rowCanvas = std::make_unique<Canvas>(*rowBitmap);
                        rowCanvas->font().font = font();
                    }
                    rowCanvas->selectClipRegion(nullptr);
                    // The row canvas origin is shifted by Window.left, so cells can be drawn at
                    // their unscrolled column coordinates while bitmap column 0 holds tree x
                    // Window.left.
                    SetCanvasOrigin(*rowCanvas, Window.left, 0);
                    info.Canvas = rowCanvas.get();
                    info.RowBitmap = rowBitmap.get();
                } else {
                    info.Canvas = &TargetCanvas;
                    info.RowBitmap = nullptr;
                    // In unbuffered mode the row is clipped on the target to its own rectangle,
                    // capped at maximumBottom so that a tall last row does not spill below the
                    // window. The origin then maps tree x Window.left and row y 0 onto the row's
                    // place.
                    TargetCanvas.selectClipRegion(nullptr);
                    SetCanvasOrigin(TargetCanvas, 0, 0);
                    const Rect clip{targetRect.left, targetRect.top, targetRect.right,
                                    std::min(targetRect.bottom, maximumBottom)};
                    ClipCanvasToRect(TargetCanvas, clip);
                    SetCanvasOrigin(TargetCanvas, Window.left - targetRect.left, -targetRect.top);
                    // In unbuffered mode the brush origin also carries the row's position on the
                    // target, because the patterns are drawn straight onto it.
                    info.BrushOrigin = QPoint(targetRect.left + (Window.left & 1), targetRect.top + (info.BrushOrigin.y()));
                }
                Canvas& canvas = *info.Canvas;
                R.bottom = nodeHeight;
                int vAlign = 0;
                int buttonY = 0;
                // vAlign is the row's centre line for images, tree lines and buttons. buttonY is
                // the top of the button glyph within the row.
                ComputeVerticalAlignments(showImages, showStateImages, node, vAlign, buttonY);
                info.Node = node;
                bool customDraw = false;
                // Setting customDraw hands the whole row to the handler. Erasing, the cells, the
                // after-item handler and the drop mark are then skipped, but the row is still
                // copied to the target and the rubber band still drawn.
                if (OnBeforeItemPaint)
                    OnBeforeItemPaint(this, canvas, node, R, customDraw);
                lost = rowGone();
                if (!customDraw && !lost) {
                    info.PaintOptions = PaintOptions;
                    // The erase rectangle is in tree x coordinates and spans the window. Passing
                    // true as Floating makes EraseNodeRow move its top to row y 0 and keep the
                    // background aligned through the offset.
                    EraseNodeRow(info, useBackground, true, Rect{Window.left, targetRect.top, Window.right, targetRect.bottom});
                    lost = rowGone();
                }
                if (!customDraw && !lost) {
                    info.CellRect = R;
                    info.Column = NoColumn;
                    info.Position = 0;
                    TColumnIndex column = NoColumn;
                    // With columns, the first cell takes the first visible column's unscrolled
                    // bounds. Without columns the only cell is R, spanning the row.
                    if (useColumns) {
                        column = FHeader->GetFirstVisibleColumn();
                        if (column >= 0) {
                            const TLazyTreeColumn* first = FHeader->Columns().Items(column);
                            info.CellRect.left = first->UnscrolledLeft();
                            info.CellRect.right = first->UnscrolledLeft() + first->Width();
                            info.Position = first->Position();
                        }
                    }
                    // Cells are walked until one starts at or beyond the window's right edge.
                    // Without columns the loop body runs once.
                    while ((column >= NoColumn || !useColumns) && info.CellRect.left < Window.right) {
                        const TLazyTreeColumn* columnItem = nullptr;
                        if (useColumns) {
                            // The column is found again from its position on each pass, so cells
                            // are visited in display order, not in index order.
                            column = FHeader->ColumnFromPosition(info.Position);
                            if (!FHeader->IsValidColumn(column))
                                break;
                            columnItem = FHeader->Columns().Items(column);
                            if (firstColumn == InvalidColumn)
                                firstColumn = column;
                            info.BidiMode = columnItem->BiDiMode();
                            info.Alignment = columnItem->Alignment();
                        } else {
                            column = NoColumn;
                            info.BidiMode = FBiDiMode;
                            info.Alignment = FAlignment;
                        }
                        info.Column = column;
                        TLTInternalPaintOptions cellOptions = PaintOptions;
                        // For the focused node's edited cell the selection is not drawn, so the
                        // cell under the editor shows no highlight.
                        if (FStates.contains(tsEditing) && node == FFocusedNode && (info.Column == FEditColumn || !useColumns))
                            cellOptions -= poDrawSelection;
                        // The column colour is dropped when there are no columns, when a selected
                        // full-row cell will be covered by the selection, and for columns set to
                        // use the parent colour.
                        if (!useColumns ||
                            (node->States.contains(vsSelected) && FOptions->SelectionOptions().contains(toFullRowSelect) &&
                             cellOptions.contains(poDrawSelection)) ||
                            (columnItem && columnItem->Options().contains(coParentColor)))
                            cellOptions -= poColumnColor;
                        info.PaintOptions = cellOptions;
                        const bool isMainColumn = info.Column == FHeader->MainColumn();
                        // Right-to-left cells swap left and right alignment. Centred alignment is
                        // left as it is.
                        if (info.BidiMode != bdLeftToRight) {
                            if (info.Alignment == Alignment::taLeftJustify)
                                info.Alignment = Alignment::taRightJustify;
                            else if (info.Alignment == Alignment::taRightJustify)
                                info.Alignment = Alignment::taLeftJustify;
                        }
                        TColumnIndex nextColumn = InvalidColumn;
                        // Hidden columns, and every column other than the main one under
                        // poMainOnly, are skipped without painting. Only the next visible column
                        // is looked up for them.
                        if ((columnItem && !columnItem->Options().contains(coVisible)) ||
                            (PaintOptions.contains(poMainOnly) && !isMainColumn)) {
                            nextColumn = FHeader->GetNextVisibleColumn(column);
                        } else {
                            // The base AdjustPaintCellRect only names the next visible column and
                            // leaves the cell rectangle unchanged.
                            AdjustPaintCellRect(info, nextColumn);
                            // A cell wholly left of the window is not painted, but the walk still
                            // moves on past it.
                            if (info.CellRect.right > Window.left) {
                                if (useColumns) {
                                    Rect clip = info.CellRect;
                                    // In unbuffered mode the cell clip is also cut to the window's
                                    // width and to maximumBottom, since the target, unlike a row
                                    // bitmap, does not limit drawing by itself.
                                    if (unbuffered) {
                                        clip.left = std::max(clip.left, Window.left);
                                        clip.right = std::min(clip.right, Window.right);
                                        clip.bottom -= std::max(targetRect.bottom - maximumBottom, 0);
                                    }
                                    ClipCanvasToRect(canvas, clip);
                                }
                                PaintCell(info, Window, paint, vAlign, buttonY, buttonX, indentSize, lineImage,
                                          showImages, showStateImages, showCheckImages, isMainColumn, useThemes, useColumns,
                                          paintWidth);
                                // A handler that deleted the node during the cell marks the row as
                                // lost, and no further cells of that row are painted.
                                if (rowGone()) {
                                    lost = true;
                                    canvas.selectClipRegion(nullptr);
                                    break;
                                }
                            }
                            // Without columns the single cell ends the row.
                            if (!useColumns) {
                                canvas.selectClipRegion(nullptr);
                                break;
                            }
                        }
                        canvas.selectClipRegion(nullptr);
                        // The walk stops at the window's right edge or when there is no next
                        // visible column.
                        if (info.CellRect.left >= Window.right || !FHeader->IsValidColumn(nextColumn))
                            break;
                        const TLazyTreeColumn* next = FHeader->Columns().Items(nextColumn);
                        info.Position = next->Position();
                        // Bounds are taken from the next column only when it is visible. Both
                        // bottoms are reset to the row height, because a horizontal grid line in
                        // the previous cell took one pixel off them.
                        if (next->Options().contains(coVisible)) {
                            info.CellRect.left = next->UnscrolledLeft();
                            info.CellRect.right = next->UnscrolledLeft() + next->Width();
                            info.CellRect.bottom = nodeHeight;
                            info.ContentRect.bottom = nodeHeight;
                        }
                    }
                    // The after-item handler runs only for a row that still has its node. The drop
                    // mark is added only on the drop target, and only when both the paint option
                    // and the internal option allow it.
                    if (!lost)
                        DoAfterItemPaint(canvas, node, R);
                    lost = lost || rowGone();
                    if (!lost && node == FDropTargetNode && paint.contains(toShowDropmark) &&
                        PaintOptions.contains(poDrawDropMark))
                        DoPaintDropMark(canvas, node, R);
                }
                // A tree deleted by any of the row's handlers ends the paint here, with the target
                // restored.
                if (!painted.Tree) {
                    letGo();
                    return;
                }
                // baseOffset is set back to the lost row's top, so resumeAfterLoss looks up the
                // node that now stands where that row began.
                if (lost) {
                    baseOffset -= nodeHeight;
                    if (!resumeAfterLoss())
                        break;
                    continue;
                }
                // The rubber band is drawn into each row with the selection rectangle already
                // moved into that row's coordinates.
                if (drawSelectionRect)
                    PaintSelectionRectangle(canvas, Window.left, selectionRect, Rect{0, 0, paintWidth, nodeHeight},
                                            info.RowBitmap);
                // The row canvas origin is reset so the whole bitmap, from column 0, is copied to
                // targetRect's top-left.
                if (!unbuffered) {
                    SetCanvasOrigin(*rowCanvas, 0, 0);
                    TargetCanvas.draw(targetRect.left, targetRect.top, *rowBitmap);
                }
            }
            targetRect.top += nodeHeight;
            // Rows stop once the next one would begin at or below the bottom of the area being
            // painted.
            if (targetRect.top >= maximumBottom)
                break;
            if (drawSelectionRect)
                selectionRect = selectionRect.offset(0, -nodeHeight);
            // GetNextVisible may run code that deletes the tree, so the tree is checked again
            // before the next row.
            node = GetNextVisible(node, true);
            if (!alive.Tree) {
                letGo();
                return;
            }
        }

        // The last row's clip and origin are cleared from the target before the area below the
        // rows is painted.
        if (unbuffered) {
            TargetCanvas.selectClipRegion(nullptr);
            SetCanvasOrigin(TargetCanvas, 0, 0);
        }
        // Below the last node.
        if (targetRect.top < maximumBottom) {
            const int oldTargetX = Target.x();
            Target = QPoint(targetRect.left, targetRect.top);
            Rect area{0, 0, maximumRight - Target.x(), maximumBottom - Target.y()};
            Canvas* canvas = &TargetCanvas;
            Bitmap* bits = nullptr;
            if (!unbuffered) {
                rowCanvas.reset();
                // The bitmap is at least 1 by 1, even for an empty area.
                rowBitmap = std::make_unique<Bitmap>(std::max(area.width(), 1), std::max(area.height(), 1), clWhite,
                                                     PixelFormat::pf32bit);
                rowCanvas = std::make_unique<Canvas>(*rowBitmap);
                canvas = rowCanvas.get();
                bits = rowBitmap.get();
            } else {
                SetCanvasOrigin(TargetCanvas, -Target.x(), -Target.y());
            }
            bool handled = false;
            // The handler can paint the area itself and set handled, which skips the default fill.
            if (OnPaintBackground)
                OnPaintBackground(this, *canvas, area, handled);
            if (!handled) {
                if (useBackground) {
                    if (paint.contains(toStaticBackground))
                        PaintStaticBackground(*canvas, QPoint(-Window.left, -(Window.top + targetRect.top - Target.y())), area);
                    else
                        PaintTiledBackground(*canvas, QPoint(Window.left, baseOffset), area);
                } else if (useColumns) {
                    // Each column's colour down to the bottom, with full-height grid lines.
                    const auto& paintOptions = FOptions->PaintOptions();
                    const bool fullLines = PaintOptions.contains(poGridLines) && paintOptions.contains(toFullVertGridLines) &&
                                           paintOptions.contains(toShowVertGridLines);
                    const TLazyTreeColumns& columns = FHeader->Columns();
                    // maxRight is the right edge, in tree x, up to which the area has already been
                    // filled. Columns that end before it are skipped, and the walk stops at the
                    // first column that starts beyond the area.
                    int maxRight = Window.left;
                    const int areaRight = Window.left + area.width();
                    for (TLazyTreeColumn* c : columns.GetVisibleColumns()) {
                        const int left = c->UnscrolledLeft();
                        const int right = left + c->Width();
                        if (right <= maxRight)
                            continue;
                        if (left >= areaRight)
                            break;
                        // Right to left, columns narrower than the client leave room before the
                        // first one: the tree's colour, as in the rows above.
                        if (left > maxRight) {
                            canvas->brush() = Brush{FColors->BackGroundColor(), BrushStyle::Solid};
                            canvas->fillRect(Rect{maxRight - Window.left, 0, left - Window.left, area.bottom});
                        }
                        Rect r{std::max(left, maxRight) - Window.left, 0, right - Window.left, area.bottom};
                        // Under header auto-resize, the column whose index is the last gets no
                        // full-height line. Every other column gets a one-pixel dotted line at its
                        // right edge, and its colour fill is narrowed by that pixel.
                        if (fullLines && (!FHeader->Options().contains(hoAutoResize) || c->Index() < columns.Count() - 1)) {
                            FillPatternRect(*canvas, Rect{r.right - 1, 0, r.right, r.bottom}, kDottedPattern, QPoint(0, 0),
                                            FColors->GridLineColor(), FColors->BackGroundColor());
                            --r.right;
                        }
                        canvas->brush() = Brush{c->Options().contains(coParentColor) ? FColors->BackGroundColor() : c->Color(),
                                                BrushStyle::Solid};
                        canvas->fillRect(r);
                        maxRight = right;
                    }
                    // Any width to the right of the last column is filled with the tree colour.
                    if (maxRight < areaRight) {
                        canvas->brush() = Brush{FColors->BackGroundColor(), BrushStyle::Solid};
                        canvas->fillRect(Rect{maxRight - Window.left, 0, area.right, area.bottom});
                    }
                } else {
                    canvas->brush() = Brush{FColors->BackGroundColor(), BrushStyle::Solid};
                    canvas->fillRect(area);
                }
            }
            if (drawSelectionRect) {
                // The normalised selection rectangle is moved from tree coordinates into the
                // area's local coordinates before it is drawn.
                const Rect r = selectionRectNormal.offset(oldTargetX - Target.x() - Window.left,
                                                          FOffsetY - Target.y());
                PaintSelectionRectangle(*canvas, 0, r, area, bits);
            }
            if (!unbuffered) {
                rowCanvas.reset();
                TargetCanvas.draw(Target.x(), Target.y(), *rowBitmap);
            } else {
                SetCanvasOrigin(TargetCanvas, 0, 0);
            }
        }
        // The row bitmap is released before the target's saved state is restored, so the message
        // below is drawn in the target's original coordinates.
        rowCanvas.reset();
        rowBitmap.reset();
        if (unbuffered)
            TargetCanvas.restoreState(savedState);

        // The message appears only for a tree with no children, with non-empty text, and only when
        // it is not left for a later part of a split paint.
        if (FRoot->ChildCount == 0 && !FEmptyListMessage.isEmpty() && !FSkipEmptyListMessage) {
            TargetCanvas.font().font = font();
            TargetCanvas.font().color = clGrayText;
            TargetCanvas.setBkMode(BkMode::Transparent);
            // On the window the text starts 2 pixels in from FOffsetX and the top, spans the
            // widget width and stops 2 pixels above the bottom. It is word-wrapped and not
            // clipped.
            Rect r{FOffsetX + 2, 2, FOffsetX + width(), height() - 2};
            // A picture of the tree (paper, below its header) has it where the picture puts the
            // tree's top-left corner, not at the top of the picture.
            if (&TargetCanvas != FTargetCanvas)
                r = Rect{treeOrigin.x() + 2, treeOrigin.y() + 2, treeOrigin.x() + Window.right,
                         treeOrigin.y() + Window.bottom - 2};
            TargetCanvas.drawText(FEmptyListMessage, r, DT_LEFT | DT_NOCLIP | DT_WORDBREAK);
        }
        DoAfterPaint(TargetCanvas);
    } catch (...) {
        // An exception gets the same cleanup as a normal exit. The row canvas is freed, the target
        // state is restored only if it was saved, and tsPainting is cleared only if the tree still
        // exists. The exception is then passed on.
        rowCanvas.reset();
        if (unbuffered && savedState > 0)
            TargetCanvas.restoreState(savedState);
        if (alive.Tree)
            DoStateChange({}, {tsPainting});
        throw;
    }
    if (alive.Tree)
        DoStateChange({}, {tsPainting});
}

void TBaseLazyTree::PaintCell(TLTPaintInfo& info, const Rect& Window, TLTPaintOptions paint, int vAlign, int buttonY,
                              int buttonX, int indentSize, const TLineImage& lineImage, bool showImages,
                              bool showStateImages, bool showCheckImages, bool isMainColumn, bool useThemes,
                              bool useColumns, int paintWidth)
{
    // Lays out and paints one cell in this order: width query, margin, image placement, indent,
    // grid lines, cell preparation, tree lines, button, check, state and normal images, then the
    // node itself. A handler that deletes the node ends the cell at the next check.
    Canvas& canvas = *info.Canvas;
    PLazyNode node = info.Node;
    const TLTInternalPaintOptions cellOptions = info.PaintOptions;
    // The handlers asked while the cell is painted may delete its node or the tree: the cell
    // ends there (the caller sees it through its own watch).
    const TNodeWatch cell(this, node);
    info.NodeWidth = DoGetNodeWidth(node, info.Column, &canvas);
    if (!cell.Node)
        return;
    // The content rectangle starts as the cell less FMargin on the side where reading begins.
    info.ContentRect = info.CellRect;
    if (info.BidiMode == bdLeftToRight)
        info.ContentRect.left += FMargin;
    else
        info.ContentRect.right -= FMargin;
    // The check image is placed only in the main column, and an index of -1 means none. Images are
    // placed in the order check, state, normal, each taking its width plus 2 off the content
    // rectangle.
    auto& check = info.ImageInfo[ciCheck];
    check.Index = -1;
    if (showCheckImages && isMainColumn) {
        check.Index = GetCheckImage(node);
        if (check.Index >= 0) {
            check.Images = CheckImages();
            AdjustImageBorder(CheckImages(), info.BidiMode, vAlign, info.ContentRect, check);
            check.Ghosted = false;
        }
    }
    auto& state = info.ImageInfo[ciState];
    state.Index = -1;
    if (showStateImages) {
        // GetImageIndex calls the image handler, which may delete the node, so the watch is read
        // before the result is used.
        GetImageIndex(info, ikState, ciState, FStateImages);
        if (!cell.Node)
            return;
        if (state.Index >= 0)
            AdjustImageBorder(FStateImages, info.BidiMode, vAlign, info.ContentRect, state);
    }
    auto& normal = info.ImageInfo[ciNormal];
    normal.Index = -1;
    if (showImages) {
        GetImageIndex(info, node->States.contains(vsSelected) ? ikSelected : ikNormal, ciNormal, FImages);
        if (!cell.Node)
            return;
        if (normal.Index >= 0)
            AdjustImageBorder(normal.Images ? normal.Images : FImages.get(), info.BidiMode, vAlign, info.ContentRect, normal);
    }
    // With a fixed indent the main column is indented by one level, whatever the node's depth.
    const int levels = paint.contains(toFixedIndent) ? 1 : indentSize;
    if (isMainColumn) {
        // The images were placed before the indent, so they are shifted along with the content.
        // With 3 levels and FIndent 18 everything moves 54 pixels toward the centre.
        const int shift = levels * int(FIndent);
        if (info.BidiMode == bdLeftToRight) {
            info.ContentRect.left += shift;
            for (auto* slot : {&check, &state, &normal})
                slot->XPos += shift;
        } else {
            info.ContentRect.right -= shift;
            for (auto* slot : {&check, &state, &normal})
                slot->XPos -= shift;
        }
    }
    if (cellOptions.contains(poGridLines) && paint.contains(toShowHorzGridLines)) {
        int left = info.CellRect.left;
        int right = info.CellRect.right;
        // In band mode the horizontal grid line in the main column starts after the indent area,
        // and is one pixel shorter on the right.
        if (isMainColumn && FLineMode == lmBands) {
            if (info.BidiMode == bdLeftToRight)
                left = info.CellRect.left + int(FIndent) * levels;
            else
                right = info.CellRect.right - int(FIndent) * levels;
            --right;
        }
        // The line fills the cell's bottom pixel row. The cell and content bottoms then lose that
        // pixel, so later drawing leaves the line alone.
        FillPatternRect(canvas, Rect{left, info.CellRect.bottom - 1, right, info.CellRect.bottom}, kDottedPattern,
                        info.BrushOrigin, FColors->GridLineColor(), FColors->BackGroundColor());
        --info.CellRect.bottom;
        --info.ContentRect.bottom;
    }
    if (useColumns && cellOptions.contains(poGridLines) && paint.contains(toShowVertGridLines)) {
        const TLazyTreeColumns& columns = FHeader->Columns();
        const bool lastPosition = info.Position + 1 >= TColumnPosition(columns.Count());
        // Under header auto-resize, the last column position gets no vertical grid line.
        if (!(FHeader->Options().contains(hoAutoResize) && lastPosition)) {
            const bool fixed = columns.Items(info.Column)->Options().contains(coFixed);
            // On the window the edge is the client's: right to left the columns stand the RTL
            // offset further right in it. A picture of the tree (paper) ends at the tree's right
            // edge, wherever the window is scrolled.
            bool onRightEdge = false;
            if (FTargetCanvas) {
                const int rtl = UseRightToLeftReading() ? ComputeRTLOffset(true) : 0;
                // For the window, the cell's right edge is compared in client coordinates. A cell
                // ending at tree x 530 with FEffectiveOffsetX 30, no RTL offset and client width
                // 500 is on the edge, so it gets no line unless it is a fixed column.
                onRightEdge = info.CellRect.right - FEffectiveOffsetX + rtl == ClientWidth();
            } else {
                onRightEdge = info.CellRect.right == std::max<int64_t>(FRangeX, ClientWidth());
            }
            if (!onRightEdge || fixed) {
                // Right-to-left, the line is drawn only for a column that is not empty.
                // ColumnIsEmpty may run handlers, which is why the watch is checked again.
                const bool drawn = info.BidiMode == bdLeftToRight || !ColumnIsEmpty(node, info.Column);
                if (!cell.Node)
                    return;
                if (drawn) {
                    // In a selected full-row cell, the row fill comes from EraseNodeRow's
                    // selection colour, so the gaps between the dots take that colour instead of
                    // the tree colour.
                    const bool selectedGaps = cellOptions.contains(poDrawSelection) &&
                                              FOptions->SelectionOptions().contains(toFullRowSelect) &&
                                              node->States.contains(vsSelected) &&
                                              !paint.contains(toUseBlendedSelection) && !FStates.contains(tsUseExplorerTheme);
                    // The gaps show the row's own fill, which a popup tree takes in the focused colour.
                    const bool focusedTree = Focused() || paint.contains(toPopupMode);
                    const platform::Color gaps =
                        selectedGaps ? (focusedTree ? FColors->FocusedSelectionColor() : FColors->UnfocusedSelectionColor())
                                     : FColors->BackGroundColor();
                    FillPatternRect(canvas, Rect{info.CellRect.right - 1, info.CellRect.top, info.CellRect.right,
                                                 info.CellRect.bottom},
                                    kDottedPattern, info.BrushOrigin, FColors->GridLineColor(), gaps);
                }
                // The cell and content lose the line's pixel even when the line was not drawn for
                // an empty right-to-left column.
                --info.CellRect.right;
                --info.ContentRect.right;
            }
        }
    }
    // PrepareCell draws the column colour, the selection or drop highlight, hot tracking and the
    // focus rectangle. Its handler may delete the node.
    PrepareCell(info, Window.left, paintWidth);
    if (!cell.Node)
        return;
    if (isMainColumn) {
        // Tree lines are drawn unless they are turned off, or hidden while themes are in use.
        if (paint.contains(toShowTreeLines) && (!paint.contains(toHideTreeLinesIfThemed) || !useThemes))
            PaintTreeLines(info, vAlign, levels, lineImage);
        // A button is drawn for nodes that have children, except when all children are hidden and
        // buttons are set to hide themselves.
        if (paint.contains(toShowButtons) && node->States.contains(vsHasChildren) &&
            !(node->States.contains(vsAllChildrenHidden) && FOptions->AutoOptions().contains(toAutoHideButtons)))
            PaintNodeButton(canvas, node, info.Column, info.CellRect, buttonX, buttonY, info.BidiMode);
        if (check.Index >= 0)
            PaintCheckImage(canvas, check, node->States.contains(vsSelected));
    }
    // The state image is drawn without an overlay. The normal image is drawn with one, and its
    // overlay lookup may delete the node.
    if (state.Index >= 0)
        PaintImage(info, ciState, false);
    if (normal.Index >= 0)
        PaintImage(info, ciNormal, true);
    if (!cell.Node)
        return;
    // On the window the editor stands over the edited cell and shows the text being typed; a
    // picture of the tree (paper, drag image) has no editor in it and shows the node's text.
    const bool editorOverCell = FTargetCanvas && FStates.contains(tsEditing) && node == FFocusedNode &&
                                (info.Column == FEditColumn || !useColumns);
    // The node's own content is painted only where no editor covers the cell.
    if (!editorOverCell)
        DoPaintNode(info);
    if (cell.Node)
        DoAfterCellPaint(canvas, node, info.Column, info.CellRect);
}

void TBaseLazyTree::AdjustPaintCellRect(TLTPaintInfo& PaintInfo, TColumnIndex& NextNonEmpty)
{
    // The base version only names the next visible column. The cell rectangle is left unchanged.
    NextNonEmpty = FHeader->GetNextVisibleColumn(PaintInfo.Column);
}

// The base tree draws no node content of its own.
void TBaseLazyTree::DoPaintNode(TLTPaintInfo&) {}

// --- cells and rows -----------------------------------------------------------------------------

void TBaseLazyTree::PrepareCell(TLTPaintInfo& PaintInfo, int WindowOrgX, int MaxWidth)
{
    // Paints everything beneath a cell's content: the column colour, then the before-cell handler,
    // then the selection or drop-target highlight, hot tracking and the focus rectangle. inner is
    // the highlight area, narrowed to the node's width unless grid extensions are on.
    Canvas& canvas = *PaintInfo.Canvas;
    PLazyNode node = PaintInfo.Node;
    const auto paint = FOptions->PaintOptions();
    const auto selection = FOptions->SelectionOptions();
    const bool gridExtensions = FOptions->MiscOptions().contains(toGridExtensions);
    const bool fullRow = selection.contains(toFullRowSelect);
    const bool explorer = FStates.contains(tsUseExplorerTheme);
    const bool focusedTree = Focused() || paint.contains(toPopupMode);
    // rowRect spans the scroll range for themed full-row parts. Under the explorer theme without
    // columns it reaches at least the client width, and vertical grid lines take one pixel off its
    // right.
    Rect rowRect{0, PaintInfo.CellRect.top, int(FRangeX), PaintInfo.CellRect.bottom};
    if (explorer) {
        if (!FHeader->UseColumns() && fullRow)
            rowRect.right = std::max(ClientWidth(), rowRect.right);
        if (paint.contains(toShowVertGridLines))
            --rowRect.right;
    }
    if (PaintInfo.PaintOptions.contains(poColumnColor) && FHeader->IsValidColumn(PaintInfo.Column)) {
        canvas.brush() = Brush{FHeader->Columns().Items(PaintInfo.Column)->Color(), BrushStyle::Solid};
        canvas.fillRect(PaintInfo.CellRect);
    }
    const TNodeWatch cell(this, node);
    DoBeforeCellPaint(canvas, node, PaintInfo.Column, cpmPaint, PaintInfo.CellRect, PaintInfo.ContentRect);
    // A handler that deleted the node or the tree ends the cell.
    if (!cell.Node)
        return;
    Rect inner = PaintInfo.ContentRect;
    // Without grid extensions the highlight shrinks to the node width along the alignment. For
    // content 10 to 210, width 80 and centred alignment, inner becomes 70 to 150. A node at least
    // as wide as the content keeps the whole rectangle.
    if (!gridExtensions) {
        const int w = PaintInfo.NodeWidth;
        switch (PaintInfo.Alignment) {
        case Alignment::taLeftJustify:
            if (inner.left + w < inner.right)
                inner.right = inner.left + w;
            break;
        case Alignment::taRightJustify:
            if (w < inner.width())
                inner.left = inner.right - w;
            break;
        case Alignment::taCenter:
            if (w < inner.width()) {
                inner.left = (inner.left + inner.right - w) / 2;
                inner.right = inner.left + w;
            }
            break;
        }
    }
    const bool columnFocused = PaintInfo.Column == FFocusedColumn;
    auto blendedOrRounded = [&](platform::Color fill, platform::Color border, const Rect& r) {
        // The blended path needs a row bitmap. The rectangle is turned into bitmap x by removing
        // WindowOrgX and is clamped to 0..MaxWidth, since the blend writes straight into the
        // bitmap.
        if (ProcessorHasMMX() && paint.contains(toUseBlendedSelection) && PaintInfo.RowBitmap) {
            Rect b = r.offset(-WindowOrgX, 0);
            b.left = std::clamp(b.left, 0, MaxWidth);
            b.right = std::clamp(b.right, 0, MaxWidth);
            AlphaBlendRect(nullptr, *PaintInfo.RowBitmap, b, QPoint(b.left, b.top), abmConstantAlphaAndColor,
                           FSelectionBlendFactor, int(colorToRgb(fill)));
        } else {
            canvas.brush() = Brush{fill, BrushStyle::Solid};
            canvas.pen() = Pen{border, 1, PenStyle::Solid};
            // Otherwise the highlight is a rounded rectangle with the selection curve radius,
            // filled and outlined in the given colours.
            canvas.roundRect(r, int(FSelectionCurveRadius), int(FSelectionCurveRadius));
        }
    };
    auto themedRow = [&](int state, const Rect& r) {
        // Full-row themed parts without grid extensions span rowRect instead of the cell's
        // highlight area.
        const Rect area = fullRow && !gridExtensions ? rowRect : r;
        DrawTreeViewPart(this, canvas, TVP_TREEITEM, state, area);
    };
    // Highlights are drawn only in the focused column, or in any column for full-row selection,
    // and only when the cell allows selection.
    if ((columnFocused || fullRow) && PaintInfo.PaintOptions.contains(poDrawSelection)) {
        if (node == FDropTargetNode) {
            // The drop target is highlighted when the drop is onto it, or when it is selected.
            // Otherwise only the brush is cleared.
            if (FLastDropMode == dmOnNode || node->States.contains(vsSelected)) {
                if (gridExtensions || fullRow)
                    inner = PaintInfo.CellRect;
                if (!inner.isEmpty()) {
                    if (explorer)
                        themedRow(TREIS_SELECTED, inner);
                    else
                        blendedOrRounded(FColors->DropTargetColor(), FColors->DropTargetBorderColor(), inner);
                }
            } else {
                canvas.brush().style = BrushStyle::Clear;
            }
        } else if (node->States.contains(vsSelected)) {
            const platform::Color fill = focusedTree ? FColors->FocusedSelectionColor() : FColors->UnfocusedSelectionColor();
            const platform::Color border = focusedTree ? FColors->FocusedSelectionBorderColor() : FColors->UnfocusedSelectionBorderColor();
            if (gridExtensions || fullRow)
                inner = PaintInfo.CellRect;
            if (!inner.isEmpty()) {
                if (explorer) {
                    // A selected explorer row under the hot cursor skips the selected part here,
                    // because the hot-selected part drawn below covers it.
                    const bool hotCovers = paint.contains(toHotTrack) && node == FCurrentHotNode &&
                                           (PaintInfo.Column == FCurrentHotColumn || fullRow);
                    if (!hotCovers)
                        themedRow(Focused() ? TREIS_SELECTED : TREIS_SELECTEDNOTFOCUS, inner);
                } else {
                    blendedOrRounded(fill, border, inner);
                }
            }
        }
    }
    // Hot tracking under the explorer theme draws the hot state, or the hot-selected state for a
    // selected row, unless selection is always hidden.
    if (explorer && paint.contains(toHotTrack) && node == FCurrentHotNode &&
        (PaintInfo.Column == FCurrentHotColumn || fullRow))
        themedRow(node->States.contains(vsSelected) && !paint.contains(toAlwaysHideSelection) ? TREIS_HOTSELECTED : TREIS_HOT,
                  inner);
    // The focus rectangle is drawn only on the focused node of a focused (or popup) tree. It
    // appears in the focused column, or across the row for explorer full-row selection without
    // extended focus.
    if ((columnFocused || fullRow) && PaintInfo.PaintOptions.contains(poDrawFocusRect) && focusedTree &&
        node == FFocusedNode && (columnFocused || (!selection.contains(toExtendedFocus) && fullRow && explorer))) {
        // Explorer full-row focus without extended focus spans rowRect. With grid extensions it
        // spans the cell, and otherwise the highlight area.
        Rect focus = (!selection.contains(toExtendedFocus) && fullRow && explorer) ? rowRect
                     : gridExtensions                                               ? PaintInfo.CellRect
                                                                                    : inner;
        // Under the explorer theme the focus is inset by one pixel. A selected node gets the
        // hot-selected part instead of a dotted rectangle.
        if (explorer)
            focus = focus.inflated(-1, -1);
        if (explorer && node->States.contains(vsSelected))
            DrawTreeViewPart(this, canvas, TVP_TREEITEM, TREIS_HOTSELECTED, focus);
        else
            canvas.drawFocusRect(focus);
    }
}

// Clears a row's background before its cells are painted. The before-erase handler may change the
// colour and choose a colour fill, no fill, or the default, and the after-erase handler always
// follows unless the node was deleted.
void TBaseLazyTree::EraseNodeRow(TLTPaintInfo& PaintInfo, bool UseBackground, bool Floating, Rect R)
{
    Canvas& canvas = *PaintInfo.Canvas;
    platform::Color backColor = FColors->BackGroundColor();
    TItemEraseAction action = eaDefault;
    QPoint offset(0, 0);
    // For a floating row, R arrives in tree coordinates and is moved to row y 0, while offset
    // keeps the background pattern aligned. R.top 240 becomes 0, with offset y 240 and offset x
    // -FEffectiveOffsetX.
    if (Floating) {
        offset = QPoint(-FEffectiveOffsetX, R.top);
        R = R.offset(0, -R.top);
    }
    const TNodeWatch erased(this, PaintInfo.Node);
    DoBeforeItemErase(canvas, PaintInfo.Node, R, backColor, action);
    // A handler that deleted the node or the tree ends the row.
    if (!erased.Node)
        return;
    switch (action) {
    // eaColor fills the row with whatever colour the handler left in backColor.
    case eaColor:
        canvas.brush() = Brush{backColor, BrushStyle::Solid};
        canvas.fillRect(R);
        break;
    // eaNone leaves the row untouched, but the after-erase handler still runs.
    case eaNone:
        break;
    case eaDefault: {
        const auto paint = FOptions->PaintOptions();
        if (UseBackground) {
            if (paint.contains(toStaticBackground))
                PaintStaticBackground(canvas, offset, R);
            else
                PaintTiledBackground(canvas, offset, R);
        } else if (PaintInfo.PaintOptions.contains(poDrawSelection) &&
                   FOptions->SelectionOptions().contains(toFullRowSelect) &&
                   PaintInfo.Node->States.contains(vsSelected) && !paint.contains(toUseBlendedSelection) &&
                   !FStates.contains(tsUseExplorerTheme)) {
            // With horizontal grid lines the bottom pixel row keeps the tree colour and the
            // selection stops above it. The after-erase handler then gets R without that pixel.
            if (paint.contains(toShowHorzGridLines)) {
                canvas.brush() = Brush{backColor, BrushStyle::Solid};
                canvas.fillRect(Rect{R.left, R.bottom - 1, R.right, R.bottom});
                --R.bottom;
            }
            const bool focusedTree = Focused() || paint.contains(toPopupMode);
            canvas.brush() = Brush{focusedTree ? FColors->FocusedSelectionColor() : FColors->UnfocusedSelectionColor(),
                                   BrushStyle::Solid};
            canvas.pen() = Pen{focusedTree ? FColors->FocusedSelectionBorderColor() : FColors->UnfocusedSelectionBorderColor(),
                               1, PenStyle::Solid};
            canvas.roundRect(R, int(FSelectionCurveRadius), int(FSelectionCurveRadius));
        } else {
            canvas.brush() = Brush{backColor, BrushStyle::Solid};
            canvas.fillRect(R);
        }
        break;
    }
    }
    DoAfterItemErase(canvas, PaintInfo.Node, R);
}

// Draws the rubber band. It is a plain focus rectangle in dotted mode without themes, when
// ProcessorHasMMX reports false, or with no bitmap to blend into. Otherwise the part inside
// TargetRect is blended and the whole rectangle framed.
void TBaseLazyTree::PaintSelectionRectangle(Canvas& Target, int WindowOrgX, const Rect& SelectionRect, Rect TargetRect,
                                            Bitmap* Bits)
{
    if ((FDrawSelectionMode == smDottedRectangle && !FStates.contains(tsUseThemes)) || !ProcessorHasMMX() || !Bits) {
        Target.drawFocusRect(SelectionRect);
        return;
    }
    // TargetRect is moved into tree x by WindowOrgX, intersected with the selection, then moved
    // back to bitmap x. With WindowOrgX 100, target 0 to 300 and selection 150 to 250, the blend
    // covers bitmap x 50 to 150.
    TargetRect = TargetRect.offset(WindowOrgX, 0);
    const Rect sel = NormalizeRect(SelectionRect);
    const Rect common{std::max(sel.left, TargetRect.left), std::max(sel.top, TargetRect.top),
                      std::min(sel.right, TargetRect.right), std::min(sel.bottom, TargetRect.bottom)};
    if (common.isEmpty())
        return;
    const Rect device = common.offset(-WindowOrgX, 0);
    AlphaBlendRect(nullptr, *Bits, device, QPoint(device.left, device.top), abmConstantAlphaAndColor, FSelectionBlendFactor,
                   int(colorToRgb(FColors->SelectionRectangleBlendColor())));
    // frameRect draws the border with the brush, so the border colour is set on the brush.
    Target.brush() = Brush{FColors->SelectionRectangleBorderColor(), BrushStyle::Solid};
    Target.frameRect(SelectionRect);
}

void TBaseLazyTree::DoPaintDropMark(Canvas& Canvas, PLazyNode, const Rect& R)
{
    // Only drops above or below the node get a mark. A drop onto the node is shown by
    // PrepareCell's highlight instead.
    if (FLastDropMode != dmAbove && FLastDropMode != dmBelow)
        return;
    const Pen oldPen = Canvas.pen();
    const Brush oldBrush = Canvas.brush();
    // With the pen cleared, only the brush fills the polygon. Both pen and brush are restored
    // afterwards.
    Canvas.pen().style = PenStyle::Clear;
    Canvas.brush() = Brush{FColors->DropMarkColor(), BrushStyle::Solid};
    const int l = R.left;
    const int t = R.top;
    const int rt = R.right;
    const int b = R.bottom;
    // Above: a bar 2 pixels high along the row's top, inset 2 at each end, with both ends running
    // down to 6 pixels. Below: the same shape, slightly larger, rising from the row's bottom.
    if (FLastDropMode == dmAbove)
        Canvas.polygon({QPoint(l + 2, t), QPoint(rt - 2, t), QPoint(rt - 2, t + 6), QPoint(rt - 6, t + 2), QPoint(l + 6, t + 2),
                        QPoint(l + 2, t + 6)});
    else
        Canvas.polygon({QPoint(l + 2, b - 1), QPoint(rt - 2, b - 1), QPoint(rt - 2, b - 8), QPoint(rt - 7, b - 3),
                        QPoint(l + 7, b - 3), QPoint(l + 2, b - 8)});
    Canvas.pen() = oldPen;
    Canvas.brush() = oldBrush;
}

// --- decorations --------------------------------------------------------------------------------

int TBaseLazyTree::DetermineLineImageAndSelectLevel(PLazyNode Node, TLineImage& LineImage)
{
    // Fills LineImage with one line type per indent level, from index 0 for the outermost level to
    // the last index for the node's own level. Returns the number of selected ancestors below the
    // root.
    const auto paint = FOptions->PaintOptions();
    // There is one level per ancestor below the root, plus one for the root level under
    // toShowRoot. A node two levels below a top-level node, with toShowRoot on, gets 3 entries.
    int levels = paint.contains(toShowRoot) ? 1 : 0;
    int result = 0;
    for (PLazyNode p = Node->Parent; p != FRoot; p = p->Parent) {
        ++levels;
        if (p->States.contains(vsSelected))
            ++result;
    }
    // Every entry starts as ltNone, so the early returns leave blank entries of the right count.
    LineImage.assign(size_t(levels), ltNone);
    const int indent = levels - 1;
    if (!paint.contains(toShowTreeLines) || (paint.contains(toHideTreeLinesIfThemed) && FStates.contains(tsUseThemes)))
        return result;
    // indent is negative only for a top-level node without toShowRoot. That node has no entries.
    if (indent < 0)
        return result;
    // With children above, the node's own entry depends on a visible previous sibling, and each
    // ancestor's entry carries a vertical line when that ancestor has a visible previous sibling.
    if (paint.contains(toChildrenAbove)) {
        PLazyNode parent = Node->Parent;
        const bool prev = HasVisiblePreviousSibling(Node);
        const bool next = HasVisibleNextSibling(Node);
        if (!prev)
            LineImage[size_t(indent)] = (parent != FRoot || next) ? ltBottomRight : ltRight;
        else
            LineImage[size_t(indent)] = (parent == FRoot && !next) ? ltTopRight : ltTopDownRight;
        int i = indent - 1;
        for (PLazyNode run = parent; run != FRoot && i >= 0; run = run->Parent, --i)
            LineImage[size_t(i)] = HasVisiblePreviousSibling(run) ? ltTopDown : ltNone;
    } else {
        // Normally the node's own entry is a tee when a visible next sibling follows and a corner
        // when it is the last. Each ancestor below the top level carries a vertical line when it
        // has a visible next sibling. Entry 0 is left to the root step below.
        if (Node->Parent != FRoot) {
            LineImage[size_t(indent)] = HasVisibleNextSibling(Node) ? ltTopDownRight : ltTopRight;
            int i = indent - 1;
            for (PLazyNode run = Node->Parent; run->Parent != FRoot && i >= 0; run = run->Parent, --i)
                LineImage[size_t(i)] = HasVisibleNextSibling(run) ? ltTopDown : ltNone;
        }
        // Under toShowRoot, entry 0 belongs to the top level. A top-level node gets a connector
        // chosen by being the first or last visible child. A deeper node gets a vertical line
        // there when its top-level ancestor has a visible next sibling.
        if (paint.contains(toShowRoot)) {
            PLazyNode top = Node;
            while (top->Parent != FRoot)
                top = top->Parent;
            if (top == Node) {
                const bool first = IsFirstVisibleChild(FRoot, Node);
                const bool last = IsLastVisibleChild(FRoot, Node);
                LineImage[0] = first && last ? ltRight : first ? ltBottomRight : last ? ltTopRight : ltTopDownRight;
            } else {
                LineImage[0] = HasVisibleNextSibling(top) ? ltTopDown : ltNone;
            }
        }
    }
    // Under the explorer theme, the own-level entry of a node with children is blanked.
    if (FStates.contains(tsUseExplorerTheme) && Node->States.contains(vsHasChildren) && indent >= 0)
        LineImage[size_t(indent)] = ltNone;
    return result;
}

void TBaseLazyTree::ComputeVerticalAlignments(bool ShowImages, bool ShowStateImages, PLazyNode Node, int& VAlign,
                                              int& ButtonY)
{
    // VAlign is the row's centre line. Node->Align is a pixel distance from the top or the bottom,
    // or a percentage in proportional mode.
    const int height = Node->NodeHeight;
    switch (FNodeAlignment) {
    case naFromTop:
        VAlign = Node->Align;
        break;
    case naFromBottom:
        VAlign = height - Node->Align;
        break;
    case naProportional:
        if (ShowImages || ShowStateImages) {
            const int h = ShowImages ? FImages->Height() : FStateImages->Height();
            // Proportional mode spreads the free height by the percentage and adds half the image
            // height. Height 20, image 16 and Align 50 give mulDiv(4, 50, 100) + 8 = 10.
            VAlign = mulDiv(height - h, Node->Align, 100) + h / 2;
        } else if (FOptions->PaintOptions().contains(toShowButtons)) {
            const int h = GlyphHeight();
            VAlign = mulDiv(height - h, Node->Align, 100) + h / 2;
        } else {
            VAlign = mulDiv(height, Node->Align, 100);
        }
        break;
    }
    // The glyph's top is placed so that its middle lies near VAlign. VAlign 10 and glyph height 9
    // give 10 - 4 - 1 = 5.
    ButtonY = VAlign - GlyphHeight() / 2 - (GlyphHeight() & 1);
}

void TBaseLazyTree::PaintTreeLines(TLTPaintInfo& PaintInfo, int VAlign, int IndentSize, const TLineImage& LineImage)
{
    // Levels are drawn from the cell's reading-start edge, one FIndent apart, moving right to left
    // for right-to-left text.
    const bool rtl = PaintInfo.BidiMode != bdLeftToRight;
    int xPos = rtl ? PaintInfo.CellRect.right - int(FIndent) : PaintInfo.CellRect.left;
    const int step = rtl ? -int(FIndent) : int(FIndent);
    const bool showRoot = FOptions->PaintOptions().contains(toShowRoot);
    const int h = PaintInfo.Node->NodeHeight;
    if (FLineMode == lmNormal) {
        // Normal mode draws LineImage as it stands in the tree-line colour. The handler may move
        // each segment's x, and the level it receives counts from 1 when the root level is hidden.
        FLineColor = FColors->TreeLineColor();
        for (int i = 0; i < IndentSize && i < int(LineImage.size()); ++i) {
            int posX = xPos;
            DoBeforeDrawTreeLine(PaintInfo.Node, showRoot ? i : i + 1, posX);
            DrawTreeLineSegment(PaintInfo, posX, PaintInfo.CellRect.top, h, VAlign - 1, LineImage[size_t(i)], rtl);
            xPos += step;
        }
        return;
    }
    // Band mode draws only when the cell has grid lines.
    if (!PaintInfo.PaintOptions.contains(poGridLines))
        return;
    // Bands: computed from right to left.
    const int count = std::min<int>(IndentSize, int(LineImage.size()));
    TLineImage bands(size_t(count), ltNone);
    PLazyNode node = PaintInfo.Node;
    // An expanded node with visible children gets only a left edge at every level, so its bands
    // continue into the children's rows.
    const bool open = node->States.contains(vsExpanded) && !node->States.contains(vsAllChildrenHidden);
    for (int i = count - 1; i >= 0; --i) {
        if (open) {
            bands[size_t(i)] = ltLeft;
            continue;
        }
        // Working from the right, a level with a connector closes its band with a bottom line. A
        // blank or vertical level copies the band of the level to its right when that level is
        // blank or a last-child corner, and otherwise gets a left edge.
        switch (LineImage[size_t(i)]) {
        case ltRight:
        case ltBottomRight:
        case ltTopDownRight:
        case ltTopRight:
            bands[size_t(i)] = ltLeftBottom;
            break;
        case ltNone:
        case ltTopDown:
            if (i + 1 < count && (LineImage[size_t(i + 1)] == ltNone || LineImage[size_t(i + 1)] == ltTopRight))
                bands[size_t(i)] = bands[size_t(i + 1)];
            else
                bands[size_t(i)] = ltLeft;
            break;
        default:
            bands[size_t(i)] = ltNone;
            break;
        }
    }
    FLineColor = FColors->GridLineColor();
    for (int i = 0; i < count; ++i) {
        int posX = xPos;
        DoBeforeDrawTreeLine(PaintInfo.Node, showRoot ? i : i + 1, posX);
        // Bands are one pixel shorter than the row, leaving the bottom pixel row to the horizontal
        // grid line.
        DrawTreeLineSegment(PaintInfo, posX, PaintInfo.CellRect.top, h - 1, VAlign - 1, bands[size_t(i)], rtl);
        xPos += step;
    }
}

void TBaseLazyTree::DrawTreeLineSegment(TLTPaintInfo& PaintInfo, int X, int Y, int H, int VAlign, TLTLineType Style,
                                        bool Reverse)
{
    const int indent = int(FIndent);
    // half is the level's centre: FIndent 18 gives 9, and 17 gives 8 because 8.5 rounds to the
    // even integer.
    const int half = roundHalfEven(indent / 2.0);
    // The horizontal arm runs from the centre to the level's far edge in reading order, which is X
    // itself when reversed.
    const int targetX = Reverse ? X : X + indent;
    auto horizontal = [&]() { DrawDottedHLine(PaintInfo, X + half, targetX, Y + VAlign); };
    switch (Style) {
    case ltBottomRight:
        // ltBottomRight starts its vertical line at the centre line and runs it down to the
        // bottom. ltTopRight runs from the top down to the centre line.
        DrawDottedVLine(PaintInfo, Y + VAlign, Y + H, X + half);
        horizontal();
        break;
    case ltTopDown:
        DrawDottedVLine(PaintInfo, Y, Y + H, X + half);
        break;
    case ltTopDownRight:
        DrawDottedVLine(PaintInfo, Y, Y + H, X + half);
        horizontal();
        break;
    case ltRight:
        horizontal();
        break;
    case ltTopRight:
        DrawDottedVLine(PaintInfo, Y, Y + VAlign, X + half);
        horizontal();
        break;
    case ltLeft:
        // A band's left edge is at X, or at X + indent when the level is mirrored.
        DrawDottedVLine(PaintInfo, Y, Y + H, Reverse ? X + indent : X);
        break;
    case ltLeftBottom:
        DrawDottedVLine(PaintInfo, Y, Y + H, Reverse ? X + indent : X);
        // The band's bottom line lies at Y + H, one row below the shortened band height that
        // PaintTreeLines passes.
        DrawDottedHLine(PaintInfo, X, X + indent, Y + H);
        break;
    case ltNone:
        break;
    }
}

void TBaseLazyTree::DrawDottedHLine(TLTPaintInfo& PaintInfo, int Left, int Right, int Top)
{
    // The rectangle is one pixel high and includes both end points, in either order. It is drawn
    // with the line pattern at the row's brush origin so that dots line up across segments.
    FillPatternRect(*PaintInfo.Canvas, Rect{std::min(Left, Right), Top, std::max(Left, Right) + 1, Top + 1}, FLinePattern,
                    PaintInfo.BrushOrigin, FLineColor, FColors->BackGroundColor());
}

void TBaseLazyTree::DrawDottedVLine(TLTPaintInfo& PaintInfo, int Top, int Bottom, int Left, bool UseSelectedBkColor)
{
    // The gaps between dots take the tree colour. When UseSelectedBkColor is passed, they take the
    // selection colour for the tree's focus state instead.
    platform::Color back = FColors->BackGroundColor();
    if (UseSelectedBkColor)
        back = (Focused() || FOptions->PaintOptions().contains(toPopupMode)) ? FColors->FocusedSelectionColor()
                                                                              : FColors->UnfocusedSelectionColor();
    FillPatternRect(*PaintInfo.Canvas, Rect{Left, std::min(Top, Bottom), Left + 1, std::max(Top, Bottom) + 1}, FLinePattern,
                    PaintInfo.BrushOrigin, FLineColor, back);
}

void TBaseLazyTree::PaintNodeButton(Canvas& Canvas, PLazyNode Node, TColumnIndex, const Rect& CellRect, int ButtonX,
                                    int ButtonY, TBiDiMode BidiMode)
{
    // A button counts as hot only while the hot node's button itself is hit, not the rest of the
    // row.
    const bool isHot = Node == FCurrentHotNode && FHotNodeButtonHit;
    // Right-to-left buttons mirror from the cell's right edge. Cell right 300, ButtonX 5 and glyph
    // width 9 give x = 286.
    const int xPos = BidiMode == bdLeftToRight ? CellRect.left + ButtonX : CellRect.right - ButtonX - GlyphWidth();
    const bool expanded = Node->States.contains(vsExpanded);
    if (FStates.contains(tsUseExplorerTheme)) {
        DrawTreeViewPart(this, Canvas, isHot ? TVP_HOTGLYPH : TVP_GLYPH, expanded ? GLPS_OPENED : GLPS_CLOSED,
                         Rect{xPos, CellRect.top + ButtonY, xPos + GlyphWidth(), CellRect.top + ButtonY + GlyphHeight()});
        return;
    }
    const bool selected = Node->States.contains(vsSelected);
    // Collapsed glyphs are at 0 to 2 and expanded ones at 3 to 5, with +1 for hot and +2 for hot
    // and selected. This matches the order of the sources when FButtonsDrawn is built.
    const size_t glyph = (expanded ? 3 : 0) + (isHot ? (selected ? 2 : 1) : 0);
    Canvas.draw(xPos, CellRect.top + ButtonY, FButtonsDrawn[glyph]);
}

int TBaseLazyTree::GetCheckImage(PLazyNode Node, TCheckType ImgCheckType, TCheckState ImgCheckState, bool ImgEnabled)
{
    // With a node, its own check type, state and enabled flag replace the parameters. A node that
    // is hot adds the hot variant.
    bool hot = false;
    if (Node) {
        ImgCheckType = Node->CheckType;
        ImgCheckState = Node->CheckState;
        ImgEnabled = !Node->States.contains(vsDisabled) && isEnabled();
        hot = Node == FCurrentHotNode;
    }
    // Disabled check states are mapped to their enabled state and drawn as disabled.
    if (IsDisabledState(ImgCheckState)) {
        ImgCheckState = EnabledState(ImgCheckState);
        ImgEnabled = false;
    }
    // Tri-state check boxes use the plain check box images.
    if (ImgCheckType == ctTriStateCheckBox)
        ImgCheckType = ctCheckBox;
    if (ImgCheckType == ctNone)
        return -1;
    const bool mixed = ImgCheckState == csMixedNormal || ImgCheckState == csMixedPressed;
    const bool checked = ImgCheckState == csCheckedNormal || ImgCheckState == csCheckedPressed;
    const bool pressed = ImgCheckState == csUncheckedPressed || ImgCheckState == csCheckedPressed ||
                         ImgCheckState == csMixedPressed;
    // Each image group has four entries: base, +1 hot, +2 pressed and +3 disabled. Disabled wins
    // over pressed, and pressed wins over hot. A hot checked check box gives 14, and a disabled
    // unchecked radio button gives 4. Mixed states use base 17 for any type.
    int base;
    if (mixed)
        base = 17;
    else if (ImgCheckType == ctCheckBox)
        base = checked ? 13 : 9;
    else if (ImgCheckType == ctRadioButton)
        base = checked ? 5 : 1;
    else
        base = 21;
    if (!ImgEnabled)
        return base + 3;
    if (pressed)
        return base + 2;
    return hot ? base + 1 : base;
}

void TBaseLazyTree::PaintCheckImage(Canvas& Canvas, const CellImageInfo& ImageInfo, bool Selected)
{
    const int index = ImageInfo.Index;
    // With themes and the system default check images, the index chooses the theme part and state.
    // 1 to 8 is a radio button with the same state, 9 to 20 is a check box with index - 8, and 21
    // to 24 is a push button with index - 20. Index 14 becomes check box state 6.
    if (FStates.contains(tsUseThemes) && CheckImageKind() == ckSystemDefault) {
        int part;
        int state;
        if (index >= 1 && index <= 8) {
            part = BP_RADIOBUTTON;
            state = index;
        } else if (index >= 9 && index <= 20) {
            part = BP_CHECKBOX;
            state = index - 8;
        } else if (index >= 21 && index <= 24) {
            part = BP_PUSHBUTTON;
            state = index - 20;
        } else {
            return;
        }
        // The themed image is as wide as the check image list, or 13 pixels without one, and drawn
        // as a square.
        const int size = CheckImages() ? CheckImages()->Width() : 13;
        // If the button theme cannot be opened, drawing falls through to the image list.
        if (HTHEME theme = OpenThemeData(this, QStringLiteral("button"))) {
            DrawThemeBackground(theme, Canvas, part, state,
                                Rect{ImageInfo.XPos, ImageInfo.YPos, ImageInfo.XPos + size, ImageInfo.YPos + size});
            CloseThemeData(theme);
            // The style's push button has no arrow of its own, as the image lists' buttons have.
            if (part == BP_PUSHBUTTON)
                HeaderUtilityImages().Draw(Canvas, ImageInfo.XPos, ImageInfo.YPos, 4);
            return;
        }
    }
    // The image-list path uses the slot's list, falling back to the check images. With no list at
    // all, nothing is drawn.
    TImageList* list = ImageInfo.Images ? ImageInfo.Images : CheckImages();
    if (!list)
        return;
    platform::Color fg = list->BlendColor;
    // Selected, non-ghosted checks blend with the selection colour for the tree's focus state.
    // clNone and clDefault are passed through unconverted, and other colours as RGB.
    if (Selected && !ImageInfo.Ghosted)
        fg = (Focused() || FOptions->PaintOptions().contains(toPopupMode)) ? FColors->FocusedSelectionColor()
                                                                           : FColors->UnfocusedSelectionColor();
    list->DrawEx(Canvas, index, ImageInfo.XPos, ImageInfo.YPos, 0, 0, ColorToImageListColor(list->BkColor),
                 ColorToImageListColor(fg == clNone || fg == clDefault ? fg : colorToRgb(fg)), ILD_TRANSPARENT);
}

void TBaseLazyTree::GetImageIndex(TLTPaintInfo& PaintInfo, TLTImageKind Kind, CellImageSlot Slot, TImageList* DefaultImages)
{
    // The slot is reset before the handler, so a handler that sets nothing leaves index -1 and no
    // ghosting. A null list from the handler falls back to DefaultImages.
    CellImageInfo& info = PaintInfo.ImageInfo[Slot];
    info.Index = -1;
    info.Ghosted = false;
    TImageList* list = DoGetImageIndex(PaintInfo.Node, Kind, PaintInfo.Column, info.Ghosted, info.Index);
    info.Images = list ? list : DefaultImages;
}

void TBaseLazyTree::AdjustImageBorder(TImageList* Images, TBiDiMode BidiMode, int VAlign, Rect& R, CellImageInfo& ImageInfo)
{
    // A missing list counts as 0 by 0, but it still takes 2 pixels from the content rectangle.
    const int w = Images ? Images->Width() : 0;
    const int h = Images ? Images->Height() : 0;
    if (BidiMode == bdLeftToRight) {
        // Left to right, the image starts one pixel left of the content edge, and the content then
        // starts w + 2 further right. Left 20 and width 16 give XPos 19 and a new left of 38.
        ImageInfo.XPos = R.left - 1;
        R.left += w + 2;
    } else {
        ImageInfo.XPos = R.right - w;
        R.right -= w + 2;
    }
    // The image is centred on VAlign. A row top of 0, VAlign 10 and height 16 give YPos 2.
    ImageInfo.YPos = R.top + VAlign - h / 2;
}

void TBaseLazyTree::PaintImage(TLTPaintInfo& PaintInfo, CellImageSlot Slot, bool DoOverlay)
{
    CellImageInfo& info = PaintInfo.ImageInfo[Slot];
    // A slot with no image list draws nothing.
    TImageList* list = info.Images;
    if (!list)
        return;
    PLazyNode node = PaintInfo.Node;
    const auto paint = FOptions->PaintOptions();
    // A node counts as cut only while a cut is pending and the node is marked for cut or copy.
    const bool cutNode = node->States.contains(vsCutOrCopy) && FStates.contains(tsCutPending);
    const bool paintFocused = Focused() || paint.contains(toGhostedIfUnfocused);
    CellImageInfo& overlay = PaintInfo.ImageInfo[ciOverlay];
    // The overlay is asked for only when DoOverlay is set. An overlay that is the same image as
    // the main one is dropped.
    overlay.Index = -1;
    if (DoOverlay) {
        // The image handler may delete the node or the tree: nothing is drawn then.
        const TNodeWatch drawn(this, node);
        GetImageIndex(PaintInfo, ikOverlay, ciOverlay, FImages);
        if (!drawn.Node)
            return;
        if (overlay.Index == info.Index && overlay.Images == info.Images)
            overlay.Index = -1;
    }
    const bool drawEnabled = !node->States.contains(vsDisabled) && isEnabled();
    const bool selected = node->States.contains(vsSelected);
    // The list's blend colour is changed only for this drawing. It is put back at the end, so
    // later users of the same list see the old value.
    const platform::Color savedBlend = list->BlendColor;
    if (selected && !info.Ghosted && !cutNode)
        list->BlendColor = (paintFocused || paint.contains(toPopupMode)) ? FColors->FocusedSelectionColor()
                                                                         : FColors->UnfocusedSelectionColor();
    else
        list->BlendColor = FColor;
    unsigned style = ILD_TRANSPARENT;
    // Overlay indexes 0 to 14 go into the overlay mask bits as index + 1 and are drawn together
    // with the image. Indexes from 15 up are drawn afterwards as a second image from the overlay's
    // own list, without the 50% blend.
    if (overlay.Index >= 0 && overlay.Index <= 14)
        style |= INDEXTOOVERLAYMASK(unsigned(overlay.Index + 1)) & ILD_OVERLAYMASK;
    const bool gridOrFullRow = FOptions->SelectionOptions().contains(toFullRowSelect) ||
                               FOptions->MiscOptions().contains(toGridExtensions);
    // The 50% blend is used for ghosted images, cut nodes, and selected nodes without full-row
    // select or grid extensions. It applies only when blended images are on and the tree is
    // focused or set to ghost when unfocused.
    if (paint.contains(toUseBlendedImages) && paintFocused && (info.Ghosted || (selected && !gridOrFullRow) || cutNode))
        style |= ILD_BLEND50;
    if (selected && !info.Ghosted)
        list->BlendColor = clDefault;
    DrawImageEnabledOrSaturated(*list, info.Index, *PaintInfo.Canvas, info.XPos, info.YPos, style, drawEnabled);
    if (overlay.Index >= 15 && overlay.Images)
        DrawImageEnabledOrSaturated(*overlay.Images, overlay.Index, *PaintInfo.Canvas, info.XPos, info.YPos,
                                    style & ~ILD_BLEND50, drawEnabled);
    list->BlendColor = savedBlend;
}

// --- glyphs and the line pattern ----------------------------------------------------------------

void TBaseLazyTree::BuildButtonAndLineBitmaps(bool NeedButtons, bool NeedLines)
{
    const bool themes = FStates.contains(tsUseThemes);
    const bool explorer = FStates.contains(tsUseExplorerTheme);
    // Glyphs are 9 by 9 by default. Under themes, the theme's glyph size is used when it is valid
    // and not empty.
    QSize size(9, 9);
    if (themes) {
        const QSize themed = TreeViewPartSize(this, TVP_GLYPH, GLPS_OPENED);
        if (themed.isValid() && !themed.isEmpty())
            size = themed;
    }
    // Each glyph bitmap is rebuilt at that size on a fuchsia background, with fuchsia made
    // transparent, so undrawn pixels do not show.
    auto prepare = [&](Bitmap& bm) {
        bm = Bitmap(size.width(), size.height(), clFuchsia);
        bm.setTransparent(true);
        bm.setTransparentColor(clFuchsia);
    };
    if (NeedButtons) {
        for (Bitmap* bm : {&FPlusBM, &FHotPlusBM, &FSelectedHotPlusBM, &FMinusBM, &FHotMinusBM, &FSelectedHotMinusBM})
            prepare(*bm);
        // The handler receives all six blank bitmaps and the size, and draws them itself in place
        // of the built-in glyphs.
        if (OnPrepareButtonBitmaps) {
            OnPrepareButtonBitmaps(this, FPlusBM, FHotPlusBM, FSelectedHotPlusBM, FMinusBM, FHotMinusBM, FSelectedHotMinusBM,
                                   size);
        } else if (!themes && !explorer) {
            const int w = size.width();
            const int h = size.height();
            for (bool minus : {true, false}) {
                Bitmap& bm = minus ? FMinusBM : FPlusBM;
                Canvas c(bm);
                // Triangle glyphs are drawn in solid black with fixed points. This is valid
                // because the unthemed size is always 9 by 9. Expanded points down and collapsed
                // points right.
                if (FButtonStyle == bsTriangle) {
                    c.pen() = Pen{clBlack, 1, PenStyle::Solid};
                    c.brush() = Brush{clBlack, BrushStyle::Solid};
                    if (minus)
                        c.polygon({QPoint(0, 2), QPoint(8, 2), QPoint(4, 6)});
                    else
                        c.polygon({QPoint(2, 0), QPoint(6, 4), QPoint(2, 8)});
                    continue;
                }
                // The fill mode sets the brush for the frame's interior. Shaded and transparent
                // use a clear brush, and shaded paints its own gradient first.
                switch (FButtonFillMode) {
                case fmTreeColor:
                    c.brush() = Brush{FColors->BackGroundColor(), BrushStyle::Solid};
                    break;
                case fmWindowColor:
                    c.brush() = Brush{clWindow, BrushStyle::Solid};
                    break;
                case fmShaded:
                case fmTransparent:
                    c.brush().style = BrushStyle::Clear;
                    break;
                }
                if (FButtonFillMode == fmShaded) {
                    // A button face that darkens from white at the top to the button colour.
                    const platform::Color face = colorToRgb(clBtnFace);
                    for (int y = 1; y < h - 1; ++y) {
                        // The gradient runs from white in row 1 to the button face colour in row h
                        // - 2. For h 9, t steps by 255 / 6 over rows 1 to 7.
                        const int t = h > 3 ? (y - 1) * 255 / (h - 3) : 0;
                        const platform::Color row = rgb(255 - (255 - redOf(face)) * t / 255, 255 - (255 - greenOf(face)) * t / 255,
                                              255 - (255 - blueOf(face)) * t / 255);
                        c.brush() = Brush{row, BrushStyle::Solid};
                        c.fillRect(Rect{1, y, w - 1, y + 1});
                    }
                    c.brush().style = BrushStyle::Clear;
                }
                c.pen() = Pen{FColors->TreeLineColor(), 1, PenStyle::Solid};
                // The frame is drawn in the tree-line colour. A horizontal stroke in the node font
                // colour goes through the middle, and the collapsed glyph adds a vertical stroke.
                c.rectangle(Rect{0, 0, w, h});
                c.pen() = Pen{FColors->NodeFontColor(), 1, PenStyle::Solid};
                c.moveTo(2, w / 2);
                c.lineTo(w - 2, w / 2);
                if (!minus) {
                    c.moveTo(w / 2, 2);
                    c.lineTo(w / 2, w - 2);
                }
            }
            // Plain glyphs have no hot variants: the hot and selected-hot bitmaps are copies of
            // the normal ones.
            FHotMinusBM = FMinusBM;
            FSelectedHotMinusBM = FMinusBM;
            FHotPlusBM = FPlusBM;
            FSelectedHotPlusBM = FPlusBM;
        } else {
            // Themed glyphs take the theme's closed and opened glyph parts. Only the explorer
            // theme draws separate hot glyphs, and the selected-hot ones are the same hot part.
            const Rect r{0, 0, size.width(), size.height()};
            {
                Canvas c(FPlusBM);
                DrawTreeViewPart(this, c, TVP_GLYPH, GLPS_CLOSED, r);
            }
            {
                Canvas c(FMinusBM);
                DrawTreeViewPart(this, c, TVP_GLYPH, GLPS_OPENED, r);
            }
            if (!explorer) {
                FHotMinusBM = FMinusBM;
                FSelectedHotMinusBM = FMinusBM;
                FHotPlusBM = FPlusBM;
                FSelectedHotPlusBM = FPlusBM;
            } else {
                for (auto [bm, state] : {std::pair{&FHotPlusBM, int(GLPS_CLOSED)}, std::pair{&FSelectedHotPlusBM, int(GLPS_CLOSED)},
                                         std::pair{&FHotMinusBM, int(GLPS_OPENED)},
                                         std::pair{&FSelectedHotMinusBM, int(GLPS_OPENED)}}) {
                    Canvas c(*bm);
                    DrawTreeViewPart(this, c, TVP_HOTGLYPH, state, r);
                }
            }
        }
        // FButtonsDrawn is filled in the order PaintNodeButton indexes. Transparent bitmaps are
        // converted to 32-bit images, and the others are copied as they are.
        FButtonSize = size;
        const Bitmap* sources[] = {&FPlusBM, &FHotPlusBM, &FSelectedHotPlusBM, &FMinusBM, &FHotMinusBM, &FSelectedHotMinusBM};
        for (size_t i = 0; i < FButtonsDrawn.size(); ++i)
            FButtonsDrawn[i] = sources[i]->transparent() ? Bitmap::fromImage(sources[i]->toDrawable(), PixelFormat::pf32bit)
                                                         : *sources[i];
    }
    if (NeedLines) {
        switch (FLineStyle) {
        case lsDotted:
            // The line pattern is 8 entries. For the custom style the handler starts from the
            // dotted pattern and may point elsewhere, and 8 entries are copied from wherever it
            // points. A null pointer leaves FLinePattern as it was.
            FLinePattern = kDottedPattern;
            break;
        case lsSolid:
            FLinePattern = kSolidPattern;
            break;
        case lsCustomStyle: {
            const uint16_t* bits = kDottedPattern.data();
            DoGetLineStyle(bits);
            if (bits)
                std::copy(bits, bits + 8, FLinePattern.begin());
            break;
        }
        }
    }
}

} // namespace controls
