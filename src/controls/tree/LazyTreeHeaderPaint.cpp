// Painting the header strip: background, one button per visible column in the header's edge
// style (or themed, or by the owner), image or check box, caption, sort glyph and drop mark.
#include "controls/tree/LazyTree.h"
#include "controls/tree/LazyTreeHeader.h"
#include "controls/tree/LazyTreeUtils.h"
#include "platform/draw/Frames.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Theme.h"

namespace controls {

using namespace platform;

namespace {

// Edge and border flags per header style: normal, pressed and (plates) raised.
struct EdgeStyle {
    // Edge kinds and border flags for the three button states; the style's pressed and raised
    // pairs are used by the per-column DrawEdge calls in PaintHeader.
    unsigned normalEdge, normalFlags, pressedEdge, pressedFlags, raisedEdge, raisedFlags;
};
// Flat buttons and thick buttons (also the fallback for any other style) return zeros for the
// raised pair; only plates use it, when a clickable, enabled column is hovered.
EdgeStyle edgeStyle(TLTHeaderStyle style)
{
    switch (style) {
    case hsFlatButtons:
        return {BDR_RAISEDINNER, 0x280B, BDR_SUNKENOUTER, 0x280F, 0, 0};
    case hsPlates:
        return {BDR_RAISEDINNER, 0x380F, BDR_SUNKENOUTER, 0x280F, BDR_RAISEDINNER, 0x280B};
    case hsThickButtons:
    default:
        return {BDR_RAISEDINNER | BDR_RAISEDOUTER, 0x380B, BDR_RAISEDINNER | BDR_RAISEDOUTER, 0x780F, 0, 0};
    }
}

} // namespace

// Builds one shared 16×16 list on the first call and keeps it for the rest of the run; PaintHeader
// and LayoutHeaderContent take the sort glyph's size and the drop-mark bitmaps from it.
TImageList& HeaderUtilityImages()
{
    static TImageList* list = [] {
        auto* l = new TImageList(16, 16);
        auto triangle = [](bool up, Color ink, Color face) {
            // Fuchsia fills the background and is passed to AddMasked below as the mask colour, so
            // only the polygon shows when drawn.
            Bitmap b(16, 16, clFuchsia);
            Canvas c(b);
            c.pen() = Pen{ink, 1, PenStyle::Solid};
            c.brush() = Brush{face, BrushStyle::Solid};
            if (up)
                c.polygon({QPoint(4, 10), QPoint(11, 10), QPoint(8, 5), QPoint(7, 5)});
            else
                c.polygon({QPoint(4, 6), QPoint(11, 6), QPoint(8, 11), QPoint(7, 11)});
            return b;
        };
        auto mark = [](bool left) {
            Bitmap b(16, 16, clFuchsia);
            Canvas c(b);
            c.pen() = Pen{clBlack, 1, PenStyle::Solid};
            c.brush() = Brush{clBlack, BrushStyle::Solid};
            if (left)
                c.polygon({QPoint(0, 4), QPoint(5, 8), QPoint(0, 12)});
            else
                c.polygon({QPoint(15, 4), QPoint(10, 8), QPoint(15, 12)});
            return b;
        };
        // The order of these adds fixes the indices used in PaintHeader: 0 left drop mark, 1 right
        // drop mark, 2 and 3 solid down and up arrows, 4 and 5 outlined down and up arrows.
        l->AddMasked(mark(true), clFuchsia);
        l->AddMasked(mark(false), clFuchsia);
        l->AddMasked(triangle(false, clBtnShadow, clBtnShadow), clFuchsia);
        l->AddMasked(triangle(true, clBtnShadow, clBtnShadow), clFuchsia);
        l->AddMasked(triangle(false, clGrayText, clBtnFace), clFuchsia);
        l->AddMasked(triangle(true, clGrayText, clBtnFace), clFuchsia);
        return l;
    }();
    return *list;
}

// Paints the header into the cached FHeaderBitmap first, then copies R from it to Target, so the
// two passes below reach the screen together.
void TLazyTreeColumns::PaintHeader(Canvas& Target, const Rect& R, int HOffset)
{
    TBaseLazyTree* tree = Tree();
    const Rect header = tree->HeaderRect();
    // The bitmap is at least as wide as both R and the header, so R copied at its own coordinates
    // lies inside it.
    const int width = std::max(R.right - R.left, header.width());
    const int height = std::max(header.height(), 1);
    // The bitmap is recreated only when its size changes; otherwise it is reused and painted over.
    if (FHeaderBitmap.width() != width || FHeaderBitmap.height() != height)
        FHeaderBitmap = Bitmap(std::max(width, 1), height, clBtnFace, PixelFormat::pf32bit);
    const int fixedWidth = GetVisibleFixedWidth();
    // The strip stands over the rows only, beside the vertical bar: its columns are offset as the rows' are.
    const int rtl = tree->UseRightToLeftReading() ? tree->ComputeRTLOffset(true) : 0;
    {
        Canvas canvas(FHeaderBitmap);
        canvas.font().font = FHeader->Font();
        // Paints the fixed columns (header positions 0 to fixedWidth, cut at R.right) at R's own
        // origin, so they never scroll with HOffset.
        auto fixed = [&] {
            if (fixedWidth > 0)
                PaintHeader(canvas, Rect{0, 0, std::min(R.right, fixedWidth), R.bottom - R.top}, QPoint(R.left, R.top), rtl);
        };
        // Left-to-right the fixed part goes first; right-to-left it goes last, so wherever the two
        // passes overlap the fixed columns are the ones painted last and stay visible.
        if (rtl == 0)
            fixed();
        // The scrolled columns: header positions start at fixedWidth − HOffset and land at R.left
        // + fixedWidth on the canvas. Example: fixedWidth 50, HOffset 30 gives header x 20 drawn
        // at canvas x 50.
        PaintHeader(canvas, Rect{fixedWidth - HOffset, 0, R.right + fixedWidth - HOffset, R.bottom - R.top},
                    QPoint(R.left + fixedWidth, R.top), rtl);
        if (rtl != 0)
            fixed();
    }
    // The drawing canvas above is closed by its scope before the bitmap is opened again as the
    // copy source.
    Canvas source(FHeaderBitmap);
    Target.copyRect(R, source, R);
}

// Paints the header as if no column were hovered, pressed or a drop target, then puts the three
// indices back, on both the normal and the exception path.
void TLazyTreeColumns::PaintHeaderAtRest(Canvas& TargetCanvas, const Rect& R, QPoint Target)
{
    const TColumnIndex hover = FHoverIndex;
    const TColumnIndex down = FDownIndex;
    const TColumnIndex dropTarget = FDropTarget;
    const auto restore = [&] {
        FHoverIndex = hover;
        FDownIndex = down;
        FDropTarget = dropTarget;
    };
    FHoverIndex = NoColumn;
    FDownIndex = NoColumn;
    FDropTarget = NoColumn;
    try {
        PaintHeader(TargetCanvas, R, Target);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

// R is in header (column) coordinates and Target is the canvas point where R.left and R.top land.
// Paints the strip background and then one button per visible column from R.left on.
void TLazyTreeColumns::PaintHeader(Canvas& TargetCanvas, Rect R, QPoint Target, int RTLOffset)
{
    if (R.isEmpty())
        return;
    TBaseLazyTree* tree = Tree();
    const TLTHeaderOptions options = FHeader->Options();
    // Advanced owner drawing needs the option and both callbacks; simple owner drawing applies
    // only when advanced does not.
    const bool advanced = options.contains(hoOwnerDraw) && tree->OnAdvancedHeaderDraw && tree->OnHeaderDrawQueryElements;
    const bool simple = options.contains(hoOwnerDraw) && tree->OnHeaderDraw && !advanced;
    THeaderPaintInfo info;
    info.TargetCanvas = &TargetCanvas;
    TargetCanvas.font().font = FHeader->Font();
    const EdgeStyle edges = edgeStyle(FHeader->Style());
    const bool useThemes = tree->TreeStates().contains(tsUseThemes);
    const int headerHeight = FHeader->Height();

    THeaderPaintElements requested;
    if (advanced) {
        info.PaintRectangle = R;
        info.Column = nullptr;
        // A query with no column asks the owner whether it paints the strip background itself.
        tree->DoHeaderDrawQueryElements(info, requested);
    }
    // The background spans the full width of R and the full header height, before R is clamped
    // below.
    const Rect background{Target.x(), Target.y(), Target.x() + R.right - R.left, Target.y() + headerHeight};
    if (requested.contains(hpeBackground)) {
        info.PaintRectangle = background;
        tree->DoAdvancedHeaderDraw(info, THeaderPaintElements{hpeBackground});
    } else if (useThemes) {
        HTHEME theme = OpenThemeData(tree, QStringLiteral("header"));
        DrawThemeBackground(theme, TargetCanvas, HP_HEADERITEM, HIS_NORMAL, background);
        CloseThemeData(theme);
    } else {
        TargetCanvas.brush() = Brush{FHeader->Background(), BrushStyle::Solid};
        TargetCanvas.fillRect(background);
    }

    // Clamped only after the background is drawn, so the part past the last column is still filled
    // while column lookup stays within the columns' total width and the header height.
    R.left = std::max(R.left, 0);
    R.top = std::max(R.top, 0);
    R.right = std::min(R.right, TotalWidth());
    R.bottom = std::min(R.bottom, headerHeight);
    // Right-to-left the columns stand RTLOffset further right on the canvas (the buttons are
    // placed so below): the part painted moves with them, or a header whose columns do not fill
    // it, and a column's drag picture, would be cut off or left blank.
    const int paintLeft = Target.x() + RTLOffset;
    const int maxX = paintLeft + R.right - R.left;
    // A negative index means no column at that position; the background is then all that is
    // painted.
    TColumnIndex column = ColumnFromPosition(QPoint(R.left + RTLOffset, 0), false);
    if (column < 0)
        return;
    Rect button;
    button.top = Target.y();
    button.bottom = Target.y() + R.bottom - R.top;
    // Maps the column's header position onto the canvas. Example: FLeft 100, Target.x 0, RTLOffset
    // 0, R.left 80 gives button.left 20.
    button.left = FItems[size_t(column)]->FLeft + Target.x() + RTLOffset - R.left;

    // Stops after the last visible column or once a button starts at or past maxX, the canvas edge
    // of the painted range.
    while (column >= 0 && button.left < maxX) {
        TLazyTreeColumn* c = FItems[size_t(column)].get();
        button.right = button.left + c->FWidth;
        // The clip is reset and then narrowed to this column's part of the painted range, so
        // nothing a column draws spills into its neighbours.
        TargetCanvas.selectClipRegion(nullptr);
        TargetCanvas.intersectClipRect(Rect{std::max(paintLeft, button.left), Target.y() + R.top, std::min(maxX, button.right), button.bottom});

        info.Column = c;
        // Hover shows only with hot tracking on and the column enabled.
        info.IsHoverIndex = column == FHoverIndex && options.contains(hoHotTrack) && c->FOptions.contains(coEnabled);
        // A press on the header check box does not make the button look pressed.
        info.IsDownIndex = column == FDownIndex && !FCheckBoxHit;
        info.DropMark = dmmNone;
        // The mark goes on the target column's left or right side by FDropBefore, and never on the
        // column being dragged.
        if (c->FOptions.contains(coShowDropMark) && column == FDropTarget && column != FDragIndex)
            info.DropMark = FDropBefore ? dmmLeft : dmmRight;
        info.IsEnabled = c->FOptions.contains(coEnabled) && tree->isEnabled();
        // A glyph shows with images enabled and either a header image list with an image index set
        // or a check box.
        info.ShowHeaderGlyph = options.contains(hoShowImages) &&
                               ((FHeader->Images() && c->FImageIndex > -1) || c->FCheckBox);
        info.ShowSortGlyph = column == FHeader->SortColumn() && options.contains(hoShowSortGlyphs);
        info.PaintRectangle = button;
        // A last column would leave its right edge to a bevel of the tree closing the strip;
        // this tree draws no bevel, so every column draws its own.
        info.ShowRightBorder = true;

        // Simple owner drawing replaces all of this column's painting with one callback.
        if (simple && c->FStyle == vsOwnerDraw) {
            tree->DoHeaderDraw(TargetCanvas, c, button, info.IsHoverIndex, info.IsDownIndex, info.DropMark);
        } else {
            // Stays empty unless advanced drawing is on, so every element below is then painted
            // here.
            THeaderPaintElements columnRequested;
            if (advanced)
                tree->DoHeaderDrawQueryElements(info, columnRequested);
            // Added to the normal and raised edges; the pressed edge uses its own flags as they
            // are.
            const unsigned rightBorder = BF_RIGHT;
            if (columnRequested.contains(hpeBackground)) {
                tree->DoAdvancedHeaderDraw(info, THeaderPaintElements{hpeBackground});
            } else if (useThemes) {
                HTHEME theme = OpenThemeData(tree, QStringLiteral("header"));
                // Pressed wins over hot, hot over normal.
                const int state = info.IsDownIndex ? HIS_PRESSED : info.IsHoverIndex ? HIS_HOT : HIS_NORMAL;
                DrawThemeBackground(theme, TargetCanvas, HP_HEADERITEM, state, button);
                CloseThemeData(theme);
            } else {
                Rect r = button;
                if (info.IsDownIndex)
                    DrawEdge(TargetCanvas, r, edges.pressedEdge, edges.pressedFlags);
                else if (FHeader->Style() == hsPlates && info.IsHoverIndex && c->FOptions.contains(coAllowClick) &&
                         c->FOptions.contains(coEnabled))
                    DrawEdge(TargetCanvas, r, edges.raisedEdge, edges.raisedFlags | rightBorder);
                else
                    DrawEdge(TargetCanvas, r, edges.normalEdge, edges.normalFlags | rightBorder);
            }
            // Glyphs, text and the drop mark are laid out 2 pixels inside the button's edge.
            Rect pr = button.inflated(-2, -2);
            unsigned drawFormat = DT_NOPREFIX;
            switch (c->CaptionAlignment()) {
            case Alignment::taRightJustify:
                drawFormat |= DT_RIGHT;
                break;
            case Alignment::taCenter:
                drawFormat |= DT_CENTER;
                break;
            default:
                break;
            }
            if (c->UseRightToLeftReading())
                drawFormat |= DT_RTLREADING;
            // Sets info.TextRectangle, GlyphPos and SortGlyphPos in canvas coordinates, which both
            // the drawing below and the owner callback use.
            LayoutHeaderContent(TargetCanvas, c, pr, info, drawFormat);
            // A pressed button shifts all its content by one pixel right and down.
            if (info.IsDownIndex) {
                info.TextRectangle = info.TextRectangle.offset(1, 1);
                info.GlyphPos += QPoint(1, 1);
                info.SortGlyphPos += QPoint(1, 1);
            }
            // The content elements the owner asked to draw; background was handled above, so it is
            // kept out.
            const THeaderPaintElements drawn =
                columnRequested * THeaderPaintElements{hpeDropMark, hpeHeaderGlyph, hpeSortGlyph, hpeText};
            // Cleared on every paint and set again only if a glyph is drawn this time, together
            // with the rectangle it covers.
            c->FHasImage = false;
            TImageList& utility = HeaderUtilityImages();
            if (!columnRequested.contains(hpeHeaderGlyph) && info.ShowHeaderGlyph) {
                const int imagesWidth = FHeader->Images() ? FHeader->Images()->Width() : 0;
                // Left-to-right, the glyph is skipped when it would reach past the sort glyph's
                // left edge. Example: glyph x 50, image width 16, sort glyph x 60: 66 > 60, so no
                // glyph.
                if (!info.ShowSortGlyph || c->UseRightToLeftReading() || info.GlyphPos.x() + imagesWidth <= info.SortGlyphPos.x()) {
                    TImageList* list = nullptr;
                    if (c->FCheckBox) {
                        list = tree->CheckImages();
                        if (list) {
                            CellImageInfo image;
                            image.Images = list;
                            // A null node asks for the check image of the column's own check box,
                            // from its check type and state.
                            image.Index = tree->GetCheckImage(nullptr, c->FCheckType, c->FCheckState, info.IsEnabled);
                            image.XPos = info.GlyphPos.x();
                            image.YPos = info.GlyphPos.y();
                            tree->PaintCheckImage(TargetCanvas, image, false);
                        }
                    } else {
                        list = FHeader->Images();
                        // Reached only when the column has no check box, where ShowHeaderGlyph
                        // required a header image list.
                        list->Draw(TargetCanvas, info.GlyphPos.x(), info.GlyphPos.y(), c->FImageIndex, info.IsEnabled);
                    }
                    if (list) {
                        c->FHasImage = true;
                        c->FImageRect = Rect{info.GlyphPos.x(), info.GlyphPos.y(), info.GlyphPos.x() + list->Width(),
                                             info.GlyphPos.y() + list->Height()};
                    }
                }
            }
            // Wrapping columns draw the text broken up by LayoutHeaderContent; others their plain
            // text.
            const QString caption = c->FOptions.contains(coWrapCaption) ? c->FCaptionText : c->GetText();
            // The hot font colour is used only when themes are off.
            const bool hot = info.IsHoverIndex && options.contains(hoHotTrack) && !useThemes;
            if (!columnRequested.contains(hpeText) && !c->GetText().isEmpty())
                DrawCaption(TargetCanvas, caption, info.TextRectangle, info.IsEnabled, hot, drawFormat,
                            c->FOptions.contains(coWrapCaption));
            if (!columnRequested.contains(hpeSortGlyph) && info.ShowSortGlyph) {
                const bool ascending = FHeader->SortDirection() == sdAscending;
                // The style's arrow is drawn in a box the size of the utility images, as the
                // layout reserved.
                if (tree->TreeStates().contains(tsUseExplorerTheme)) {
                    // The style's own arrow, in the box the layout gave the glyph.
                    HTHEME theme = OpenThemeData(tree, QStringLiteral("header"));
                    const QPoint p = info.SortGlyphPos;
                    DrawThemeBackground(theme, TargetCanvas, HP_HEADERSORTARROW, ascending ? HSAS_SORTEDUP : HSAS_SORTEDDOWN,
                                        Rect{p.x(), p.y(), p.x() + utility.Width(), p.y() + utility.Height()});
                    CloseThemeData(theme);
                } else {
                    // Ascending takes an up arrow; themes take the outlined pair (5, 4), otherwise
                    // the solid pair (3, 2).
                    const int index = ascending ? (useThemes ? 5 : 3) : (useThemes ? 4 : 2);
                    utility.Draw(TargetCanvas, info.SortGlyphPos.x(), info.SortGlyphPos.y(), index);
                }
            }
            if (!columnRequested.contains(hpeDropMark) && info.DropMark != dmmNone) {
                // Centred vertically in the inner area; the right mark is placed its 16-pixel
                // width in from the right edge.
                const int y = (pr.top + pr.bottom - utility.Height()) / 2;
                if (info.DropMark == dmmLeft)
                    utility.Draw(TargetCanvas, pr.left, y, 0);
                else
                    utility.Draw(TargetCanvas, pr.right - 16, y, 1);
            }
            // The owner's drawing is bracketed by saving and restoring canvas state, so its pen,
            // brush or font changes do not reach the next column.
            if (!drawn.empty()) {
                const int saved = TargetCanvas.saveState();
                tree->DoAdvancedHeaderDraw(info, drawn);
                TargetCanvas.restoreState(saved);
            }
        }
        // The clip is reset so nothing after the last column stays clipped to it, and the next
        // column starts where this one ends.
        TargetCanvas.selectClipRegion(nullptr);
        button.left = button.right;
        column = GetNextVisibleColumn(column);
    }
}

// Draws a caption in Bounds with a transparent background, in the tree's header colours or, when
// disabled, embossed.
void TLazyTreeColumns::DrawCaption(Canvas& Canvas, QString Caption, Rect Bounds, bool Enabled, bool Hot,
                                   unsigned DrawFormat, bool WrapCaption)
{
    // Only an unwrapped caption wider than Bounds is cut to fit with an ellipsis; wrapped text is
    // left as laid out.
    if (!WrapCaption && Canvas.textWidth(Caption, Bounds.width()) > Bounds.width())
        Caption = ShortenTextWithEllipsis(Canvas, Caption, Bounds.width(), 0);
    Canvas.setBkMode(BkMode::Transparent);
    TBaseLazyTree* tree = Tree();
    if (Enabled) {
        Canvas.font().color = Hot ? tree->Colors().HeaderHotColor() : tree->Colors().HeaderFontColor();
        Canvas.drawText(Caption, Bounds, DrawFormat);
    } else {
        // The disabled look: the highlight copy one pixel right and down, then the shadow copy at
        // Bounds on top of it.
        Rect moved = Bounds.offset(1, 1);
        Canvas.font().color = clBtnHighlight;
        Canvas.drawText(Caption, moved, DrawFormat);
        Canvas.font().color = clBtnShadow;
        Canvas.drawText(Caption, Bounds, DrawFormat);
    }
}

// Works out positions relative to Client's top-left, then clamps them to the margins and moves
// them into canvas coordinates at the end.
void TLazyTreeColumns::LayoutHeaderContent(Canvas& Canvas, TLazyTreeColumn* Column, const Rect& Client,
                                           THeaderPaintInfo& Info, unsigned DrawFormat)
{
    TBaseLazyTree* tree = Tree();
    const int w = Client.width();
    const int h = Client.height();
    const bool hasText = !Column->GetText().isEmpty();
    // Outputs are cleared first, so the early return leaves them all at zero.
    Info.TextRectangle = Rect{};
    Info.GlyphPos = QPoint();
    Info.SortGlyphPos = QPoint();
    if (!hasText && !Info.ShowHeaderGlyph && !Info.ShowSortGlyph)
        return;
    Alignment alignment = Column->CaptionAlignment();
    // Right-to-left, left and right alignment swap; centred stays.
    if (Column->UseRightToLeftReading()) {
        if (alignment == Alignment::taLeftJustify)
            alignment = Alignment::taRightJustify;
        else if (alignment == Alignment::taRightJustify)
            alignment = Alignment::taLeftJustify;
    }
    // The glyph size stays zero when the matching image list is missing, so no room is reserved
    // for it.
    int gw = 0;
    int gh = 0;
    if (Info.ShowHeaderGlyph) {
        if (Column->FCheckBox) {
            if (TImageList* list = tree->CheckImages()) {
                gw = list->Width();
                gh = list->Height();
            }
        } else if (FHeader->Images()) {
            gw = FHeader->Images()->Width();
            gh = FHeader->Images()->Height();
        }
    }
    const bool glyph = Info.ShowHeaderGlyph;
    int sw = 0;
    int sh = 0;
    if (Info.ShowSortGlyph) {
        sw = HeaderUtilityImages().Width();
        sh = HeaderUtilityImages().Height();
        // The sort glyph is always centred vertically; only its x depends on the alignment below.
        Info.SortGlyphPos.setY((h - sh) / 2);
    }
    int tw = 0;
    int th = 0;
    int textGap = 0;
    if (hasText) {
        if (!Column->FOptions.contains(coWrapCaption)) {
            Column->FCaptionText = Column->GetText();
            const QSize extent = Canvas.textExtent(Column->GetText());
            // Two pixels are added to the measured text width.
            tw = extent.width() + 2;
            th = extent.height();
        } else {
            // The wrapped text is computed here only while FCaptionText is empty; it is worked out
            // again for the final text box near the end.
            if (Column->FCaptionText.isEmpty())
                Column->FCaptionText = WrapCaptionText(Canvas, Column->GetText(), Client, DrawFormat, false);
            Rect measure{0, 0, w, 0};
            Canvas.drawText(Column->FCaptionText, measure, DrawFormat | DT_CALCRECT | DT_WORDBREAK);
            // Wrapped text takes the full client width; its height comes from word-break measuring
            // at that width.
            tw = w;
            th = measure.height();
        }
        Info.TextRectangle = Rect{0, 0, tw, th};
        textGap = Column->FSpacing;
    }
    const int spacing = Column->FSpacing;
    const int margin = Column->FMargin;
    const bool rtl = Column->UseRightToLeftReading();
    const TLTHeaderColumnLayout layout = Column->FLayout;
    const bool topBottom = layout == blGlyphTop || layout == blGlyphBottom;
    int textLeft = 0;
    int textY = 0;

    // With only a sort glyph, it is centred in the client area.
    if (Info.ShowSortGlyph && !hasText && !glyph) {
        Info.SortGlyphPos = QPoint((w - sw) / 2, (h - sh) / 2);
    } else {
        // Vertical.
        if (!glyph || !topBottom) {
            Info.GlyphPos.setY((h - gh) / 2);
            // Text is centred vertically but starts no higher than 5 pixels above the client area.
            textY = std::max((h - th) / 2, -5);
        } else if (layout == blGlyphTop) {
            // Glyph over text: the stack is centred. Example: h 40, gh 16, th 14, gap 4: glyph y
            // 3, text y 23.
            Info.GlyphPos.setY((h - gh - th - textGap) / 2);
            textY = Info.GlyphPos.y() + gh + textGap;
        } else {
            textY = (h - gh - th - textGap) / 2;
            Info.GlyphPos.setY(textY + th + textGap);
        }
        // Horizontal.
        if (alignment == Alignment::taLeftJustify) {
            // Left alignment works rightwards from the margin; right-to-left the sort glyph goes
            // first, left-to-right it goes after everything else.
            int x = margin;
            if (Info.ShowSortGlyph && rtl) {
                Info.SortGlyphPos.setX(x);
                x += sw + spacing;
            }
            if (topBottom) {
                textLeft = x;
                if (glyph) {
                    // Above or below the text, the glyph is centred but never left of the current
                    // start.
                    Info.GlyphPos.setX(std::max((w - gw) / 2, x));
                    x = std::max(Info.GlyphPos.x() + gw + spacing, textLeft + tw + textGap);
                } else {
                    x = textLeft + tw + textGap;
                }
            } else {
                if (glyph && layout == blGlyphLeft) {
                    Info.GlyphPos.setX(x);
                    x += gw + spacing;
                }
                textLeft = x;
                x += tw + textGap;
                if (glyph && layout == blGlyphRight) {
                    Info.GlyphPos.setX(x);
                    x += gw + spacing;
                }
            }
            if (Info.ShowSortGlyph && !rtl)
                Info.SortGlyphPos.setX(x);
        } else if (alignment == Alignment::taCenter) {
            if (topBottom) {
                Info.GlyphPos.setX((w - gw) / 2);
                textLeft = (w - tw) / 2;
                if (Info.ShowSortGlyph)
                    textLeft -= sw / 2;
            } else {
                // Centres glyph, gap and text as one row; the glyph is then separated by textGap,
                // not spacing.
                int x = (w - gw - textGap - tw) / 2;
                if (glyph && layout == blGlyphLeft) {
                    Info.GlyphPos.setX(x);
                    x += gw + textGap;
                }
                textLeft = x;
                x += textGap + tw;
                if (glyph && layout == blGlyphRight)
                    Info.GlyphPos.setX(x);
            }
            // The sort glyph goes beside the outer edge of the whole text-and-glyph group: left of
            // it right-to-left, right of it otherwise.
            int minLeft = textLeft;
            int maxRight = textLeft + tw;
            if (glyph) {
                minLeft = std::min(textLeft, Info.GlyphPos.x());
                maxRight = std::max(Info.GlyphPos.x() + gw, textLeft + tw);
            }
            if (Info.ShowSortGlyph)
                Info.SortGlyphPos.setX(rtl ? minLeft - spacing - sw : maxRight + spacing);
        } else {
            // Right alignment works leftwards from w − margin; the sort glyph goes first
            // left-to-right, last right-to-left.
            int x = w - margin;
            if (Info.ShowSortGlyph && !rtl) {
                x -= sw;
                Info.SortGlyphPos.setX(x);
                x -= spacing;
            }
            if (topBottom) {
                textLeft = x - tw;
                if (glyph) {
                    Info.GlyphPos.setX((w - gw) / 2);
                    // A centred glyph that would reach the sort glyph's area is pulled left of it.
                    if (Info.GlyphPos.x() + gw + spacing > x)
                        Info.GlyphPos.setX(x - gw - spacing);
                    x = std::min(Info.GlyphPos.x() - spacing, textLeft - textGap);
                } else {
                    x = textLeft - textGap;
                }
            } else {
                if (glyph && layout == blGlyphRight) {
                    Info.GlyphPos.setX(x - gw);
                    x = Info.GlyphPos.x() - spacing;
                }
                textLeft = x - tw;
                x = textLeft - textGap;
                if (glyph && layout == blGlyphLeft) {
                    Info.GlyphPos.setX(x - gw);
                    x = Info.GlyphPos.x() - spacing;
                }
            }
            if (Info.ShowSortGlyph && rtl)
                Info.SortGlyphPos.setX(x - sw);
        }
    }
    // Limits.
    int minLeft = margin;
    // From here minLeft and maxRight narrow as each item is placed, so the text box never overlaps
    // the glyphs beside it.
    int maxRight = w - margin;
    if (Info.ShowSortGlyph) {
        if (!rtl) {
            // Left-to-right, a sort glyph running past the right margin is pulled back inside it,
            // and the text and glyph must then end before it.
            if (Info.SortGlyphPos.x() + sw > maxRight)
                Info.SortGlyphPos.setX(maxRight - sw);
            maxRight = Info.SortGlyphPos.x() - spacing;
        }
        // The sort glyph never starts left of the margin; right-to-left, the others must then
        // start after it.
        Info.SortGlyphPos.setX(std::max(Info.SortGlyphPos.x(), minLeft));
        if (rtl)
            minLeft = Info.SortGlyphPos.x() + sw + spacing;
        Info.SortGlyphPos += QPoint(Client.left, Client.top);
    }
    if (glyph) {
        // The glyph is kept inside the remaining space; a right-side glyph then ends the text's
        // space and a left-side one starts it.
        if (Info.GlyphPos.x() + gw > maxRight)
            Info.GlyphPos.setX(maxRight - gw);
        if (layout == blGlyphRight)
            maxRight = Info.GlyphPos.x() - spacing;
        Info.GlyphPos.setX(std::max(Info.GlyphPos.x(), minLeft));
        if (layout == blGlyphLeft)
            minLeft = Info.GlyphPos.x() + gw + spacing;
        // Glyphs of check boxes and of every column except the main one move two pixels left.
        if (Column->FCheckBox || Column->FIndex != FHeader->MainColumn())
            Info.GlyphPos.rx() -= 2;
        Info.GlyphPos += QPoint(Client.left, Client.top);
    }
    if (hasText) {
        // The text keeps its measured size but is clamped to the space left, so its right edge may
        // be cut to maxRight.
        textLeft = std::max(textLeft, minLeft);
        Info.TextRectangle = Info.TextRectangle.offset(textLeft, textY);
        Info.TextRectangle.right = std::min(Info.TextRectangle.right, maxRight);
        Info.TextRectangle = Info.TextRectangle.offset(Client.left, Client.top);
        if (Column->FOptions.contains(coWrapCaption)) {
            // Wrapped text is broken again for the final, possibly narrower text box, so its lines
            // fit where the caption is drawn.
            Column->FCaptionText = WrapCaptionText(Canvas, Column->GetText(), Info.TextRectangle, DrawFormat, false);
            Rect measure = Info.TextRectangle;
            Canvas.drawText(Column->FCaptionText, measure, DrawFormat | DT_CALCRECT | DT_WORDBREAK);
        }
    }
}

} // namespace controls
