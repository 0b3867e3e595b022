// The graphic of a cell (check boxes, radio buttons, images, progress bars, buttons, ratings,
// nodes ...) and the check box, radio group and sort glyph painters.
#include "controls/grid/paint/GridPaint.h"
#include "controls/grid/paint/CellPaintState.h"

#include "controls/grid/util/ExtDraw.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/core/Errors.h"
#include "platform/draw/Frames.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Theme.h"

#include <cmath>

namespace controls::grid {

using platform::Alignment;
using platform::Brush;
using platform::BrushStyle;
using platform::clNone;
using platform::Pen;
using platform::PenStyle;

namespace {

// Moves to the first point and draws to the second, so the pen ends at (x2, y2); callers go on
// with canvas.lineTo from there to draw connected strokes.
void line(Canvas& canvas, int x1, int y1, int x2, int y2)
{
    canvas.moveTo(x1, y1);
    canvas.lineTo(x2, y2);
}

// An empty bitmap from GridGlyph is skipped, so a name that yields no glyph draws nothing.
void drawGlyph(Canvas& canvas, const QString& name, int x, int y)
{
    const platform::Bitmap& g = GridGlyph(name);
    if (!g.isEmpty())
        canvas.draw(x, y, g);
}

// Converts to RGB, flips every bit and masks to 24 bits so the top byte stays zero. For example,
// 0x00FF8000 becomes 0x00007FFF. The progress bar uses it as a text colour that contrasts with its
// fill.
Color invertRgb(Color c) { return ~platform::colorToRgb(c) & 0xFFFFFF; }

// These six types go to DrawCellCheckBox for drawing. For these types, the cell format's vertical
// alignment also overrides the graphic's own.
bool isCheckKind(TCellType t)
{
    return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox || t == ctRadioButton
           || t == ctTriStateCheckBox;
}

} // namespace

// Any EExtGridError from Floats yields 0, so painting a graphic never throws on the cell's value.
double TExtStringGridPaint::GraphicFloat(int col, int row) const
{
    try {
        return Floats(col, row);
    } catch (const platform::EExtGridError&) {
        return 0;
    }
}

// As GraphicFloat, but for integers: an EExtGridError from Ints gives 0 and painting goes on.
int TExtStringGridPaint::GraphicInt(int col, int row) const
{
    try {
        return Ints(col, row);
    } catch (const platform::EExtGridError&) {
        return 0;
    }
}


// First places the graphic rectangle gr horizontally by CellHAlign, then mirrors it for right to
// left, then places it vertically. After that it switches on the cell type, and each type draws
// into gr or r. r is taken by reference and, for most types, is shrunk here, so the caller sees
// the smaller rectangle.
void TExtStringGridPaint::DrawCellGraphic(Canvas& canvas, CellPaint& p, Rect& r)
{
    // A cell without a graphic paints nothing here.
    TCellGraphic* g = p.Graphic.Graphic;
    if (!g)
        return;
    const TCellType type = GetCellType(p.RCol, p.ARow);
    // A node in the first real column takes no width here. Its button is placed by DrawNodeButton
    // from the node indent instead.
    const int gw = p.RCol == 0 && type == ctNode ? 0 : p.Graphic.Width;
    const int gh = p.Graphic.Height;
    // The text width plus a 2-pixel gap; 0 when there is no text, so the "before/after text" cases
    // then place the graphic as if there were no text.
    const int textW = p.TextWidth > 0 ? p.TextWidth + 2 : 0;
    const Alignment ha = p.Format.alignment;

    // Shrinks r by XYOffset less 1 on each side; with XYOffset (2,2) that is 1 pixel. Nodes and
    // progress or range types keep the full rectangle because their painters apply their own
    // margins.
    if (type != ctNode && type != ctProgress && type != ctRangeIndicator && type != ctXPProgress)
        r = r.inflated(-(XYOffset.x() - 1), -(XYOffset.y() - 1));

    // gr starts as r, so haFull keeps the full width and the later cases change only what they
    // need.
    Rect gr = r;
    switch (g->CellHAlign) {
    case haLeft:
        gr.left = r.left + 1;
        gr.right = gr.left + gw;
        break;
    case haRight:
        gr.left = r.right - gw - 1;
        gr.right = r.right - 1;
        break;
    case haCenter:
        // Centres when the graphic fits. For example, r.left 0, width 40 and gw 16 give left 12. A
        // graphic as wide as r or wider starts 1 pixel in instead.
        gr.left = gw < r.width() ? r.left + (r.width() - gw) / 2 : r.left + 1;
        gr.right = gr.left + gw;
        break;
    // Graphic and text are placed as one unit by the text's alignment. Centred, with width 100,
    // textW 42 and gw 16, the left is (100-42-16)/2 = 21, so gr is 21..37.
    case haBeforeText:
        if (ha == Alignment::taLeftJustify)
            gr.left = r.left + 1;
        else if (ha == Alignment::taRightJustify)
            gr.left = r.right - textW - gw;
        else
            gr.left = r.left + (r.width() - textW - gw) / 2;
        gr.right = gr.left + gw;
        // The clamp comes after gr.right is set, so a clamped graphic gets narrower rather than
        // moving right.
        if (gr.left < r.left)
            gr.left = r.left + 1;
        break;
    // The graphic goes after the text: right after left-aligned text, at the right end for
    // right-aligned text, or after the centred text+graphic unit.
    case haAfterText:
        if (ha == Alignment::taLeftJustify) {
            gr.left = r.left + textW;
            gr.right = gr.left + gw;
        } else if (ha == Alignment::taRightJustify) {
            gr.left = r.right - gw - 1;
            gr.right = r.right - 1;
        } else {
            gr.left = r.left + textW + (r.width() - textW - gw) / 2;
            if (gr.left < r.left)
                gr.left = r.left + 1;
            gr.right = gr.left + gw;
        }
        break;
    // haFull keeps r's left and right unchanged.
    case haFull:
        break;
    }

    // Right to left the graphic stands where the mirror image puts it.
    gr = mirroredIn(gr, r);

    // For check kinds, a format vertical alignment other than the default wins. vtaTop maps to
    // vaTop, vtaCenter to vaCenter, and anything else to vaBottom.
    TCellVAlign va = g->CellVAlign;
    if (isCheckKind(type) && p.Format.vAlignment != VAlignment())
        va = p.Format.vAlignment == vtaTop ? vaTop : p.Format.vAlignment == vtaCenter ? vaCenter : vaBottom;
    switch (va) {
    case vaBottom:
        gr.bottom = r.bottom - 1;
        gr.top = r.bottom - gh - 1;
        break;
    case vaCenter:
        // Same rule as horizontal centring: with height 20 and gh 12, top is r.top + 4; a graphic
        // that is too tall starts 1 pixel below the top.
        gr.top = gh < r.height() ? r.top + (r.height() - gh) / 2 : r.top + 1;
        gr.bottom = gr.top + gh;
        break;
    // Flush with the bottom edge, with no 1-pixel margin as vaBottom has.
    case vaUnderText:
        gr.top = r.bottom - gh;
        gr.bottom = r.bottom;
        break;
    case vaFull:
        gr.top = r.top;
        gr.bottom = r.bottom;
        break;
    // vaTop and any other value: 1 pixel below the top, graphic height tall.
    default:
        gr.top = r.top + 1;
        gr.bottom = gr.top + gh;
        break;
    }

    switch (type) {
    case ctBitmap:
        if (g->Bitmap) {
            // The transparency flag is set on the local Bitmap object, not on g->Bitmap.
            platform::Bitmap b = *g->Bitmap;
            b.setTransparent(g->CellTransparent);
            canvas.draw(gr.left, gr.top, b);
        }
        break;
    case ctIcon:
        if (g->Icon)
            canvas.draw(gr.left, gr.top, g->Icon->bitmap());
        break;
    case ctImageList:
        // A fixed image list entry: CellIndex is the image index. Nothing is drawn without a grid
        // image list.
        if (platform::TImageList* list = GetGridImageList())
            list->Draw(canvas, gr.left, gr.top, g->CellIndex, true);
        break;
    case ctDataImage:
        if (platform::TImageList* list = GetGridImageList()) {
            // The cell's integer is added to CellIndex as an offset. With cell "2" and CellIndex
            // 3, image 5 is drawn; if the list holds only 4 images, nothing is drawn.
            const int index = GraphicInt(p.RCol, p.ARow) + g->CellIndex;
            if (index >= 0 && index < list->Count())
                list->Draw(canvas, gr.left, gr.top, index, true);
        }
        break;
    case ctImages:
        if (platform::TImageList* list = GetGridImageList()) {
            // CellBoolean lays the images out in a row, otherwise they are stacked downward, each
            // one list image tall.
            if (const TIntList* indexes = g->IntList()) {
                // A row of images runs in the reading order: from the graphic's right end right
                // to left.
                const bool fromRight = g->CellBoolean && rightToLeft();
                // The first image of a right-to-left row starts one image width left of gr.right
                // and each next one steps left.
                int x = fromRight ? gr.right - list->Width() : gr.left, y = gr.top;
                for (int i = 0; i < indexes->Count(); ++i) {
                    list->Draw(canvas, x, y, indexes->GetInteger(i), true);
                    if (g->CellBoolean)
                        x += fromRight ? -list->Width() : list->Width();
                    else
                        y += list->Height();
                }
            }
        }
        break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctRadioButton:
    case ctTriStateCheckBox:
        // r's full width is passed with gr's vertical band, because DrawCellCheckBox places the
        // box horizontally itself, by the text alignment.
        DrawCellCheckBox(canvas, p, Rect{r.left, gr.top, r.right, gr.bottom});
        break;
    // CellBoolean selects horizontal layout and CellIndex the selected item; -1 makes the cell
    // text pick the item by caption. The item count comes from GetRadioStrings.
    case ctRadio: {
        bool enabled = true;
        CheckCanEdit(p.RCol, p.ARow, enabled);
        const platform::TStringList* items = g->Strings();
        // With no radio strings the count is 0 and DrawRadioGroup returns without drawing.
        const int count = GetRadioStrings(p.RCol, p.ARow) ? GetRadioStrings(p.RCol, p.ARow)->Count() : 0;
        DrawRadioGroup(canvas, r, false, 1.0, ControlLook.ControlStyle(), p.ARow, p.RCol,
                       p.State.testFlag(platform::gdSelected), items, !enabled, g->CellBoolean, g->CellIndex, count,
                       rightToLeft());
        break;
    }
    // origin starts as r and is handed to DrawRotatedText; the text is then written at origin's
    // top-left with the font turned by CellAngle.
    case ctRotated: {
        Rect origin = r;
        const QString text = GetGridCell(p.RCol, p.ARow);
        DrawRotatedText(canvas, origin, g->CellAngle, p.Format.vAlignment, ha, text);
        platform::Font keep = canvas.font();
        // Orientation is in tenths of a degree, so an angle of 90 becomes 900. The font is
        // restored afterwards from keep.
        canvas.font().orientation = g->CellAngle * 10;
        const Rect clip = r.inflated(-2, -2);
        const platform::BkMode mode = canvas.bkMode();
        canvas.setBkMode(platform::BkMode::Transparent);
        // The clip is saved and restored around textOut so the 2-pixel inset clip does not reach
        // later painting. The background mode and font are restored after it as well.
        canvas.saveState();
        canvas.intersectClipRect(clip);
        canvas.textOut(origin.left, origin.top, text);
        canvas.restoreState();
        canvas.setBkMode(mode);
        canvas.font() = keep;
        // The sort glyph goes 8 pixels below the graphic's top and 10 pixels in from its end in
        // left-to-right terms. That x is then mirrored inside r to stand where the reading order
        // puts it.
        if (IsSortGlyphCell(p.RCol, p.ARow) && SortGlyphDrawn(p.RCol))
            DrawSortGlyph(canvas, p.RCol, gr.top + 8, mirroredIn(mirroredIn(gr, r).right - 10, r));
        break;
    }
    case ctNode:
        DrawNodeButton(canvas, p, r);
        break;
    case ctPicture:
        if (g->Picture) {
            // A non-zero CellAngle selects stretching into gr; zero draws the picture at its own
            // size at gr's top-left.
            if (g->CellAngle != 0)
                g->Picture->stretchDraw(canvas, gr);
            else
                g->Picture->draw(canvas, gr.left, gr.top);
        }
        break;
    case ctFilePicture:
        if (g->FilePicture)
            g->FilePicture->DrawPicture(canvas, gr);
        break;
    case ctProgress:
    case ctXPProgress:
        DrawCellProgress(canvas, p, r);
        break;
    case ctComment: {
        // With no comment colour set, comments are not marked at all.
        if (ControlLook.CommentColor() == clNone)
            break;
        // A comment's own colour may be black, colour value 0.
        const Color c = g->CellAngle != int(clNone) ? Color(g->CellIndex) : ControlLook.CommentColor();
        canvas.pen() = Pen{c, 1, PenStyle::Solid};
        canvas.brush() = Brush{c, BrushStyle::Solid};
        // These undo the XYOffset shrink of r. With XYOffset (2,2) and the cell's right at 100,
        // r.right is 99 and x is 101, so the triangle spans 93..98, starting at the cell's top
        // edge.
        const int x = r.right + XYOffset.x();
        const int y = r.top - XYOffset.y();
        // In the cell's top corner at its end: its right, or its left right to left.
        const Rect cell = r.inflated(XYOffset.x() - 1, XYOffset.y() - 1);
        auto mx = [&](int at) { return mirroredIn(at, cell); };
        canvas.polygon({QPoint(mx(x - 8), y + 1), QPoint(mx(x - 3), y + 1), QPoint(mx(x - 3), y + 6)});
        // The brush goes back to the grid colour so later fills are not done in the comment
        // colour.
        canvas.brush().color = color();
        break;
    }
    case ctButton:
    case ctBitButton:
    case ctExpand:
        DrawCellButton(canvas, p, r, gr);
        break;
    case ctProgressPie:
        // A fixed 20×20 square at gr's top-left; ColorBitmap is the pie colour and CellAngle its
        // value.
        DrawProgressPie(canvas, Rect{gr.left, gr.top, gr.left + 20, gr.top + 20}, g->ColorBitmap, g->CellAngle, false);
        break;
    case ctRangeIndicator: {
        // The indicator keeps the progress margins; the cell's integer is the value, and
        // CellIndex, CellBoolean and the two colours come from the graphic.
        const Rect rr = r.inflated(-ControlLook.ProgressMarginX(), -ControlLook.ProgressMarginY());
        DrawRangeIndicator(canvas, rr, GraphicInt(p.RCol, p.ARow), g->CellIndex, g->CellBoolean, g->ColorBitmap,
                           g->ColorIcon);
        break;
    }
    case ctInterface:
        // Drawn only when the attached object implements ICellGraphic; the rectangle reaches one
        // pixel further left and up than r.
        if (auto* ig = dynamic_cast<ICellGraphic*>(g->Object))
            ig->Draw(canvas, Rect{r.left - 1, r.top - 1, r.right, r.bottom}, p.RCol, p.ARow,
                     p.State.testFlag(platform::gdSelected), this);
        break;
    case ctShape:
        // Width and height less 1 so the shape's outline stays inside gr.
        DrawShape(canvas, gr.left, gr.top, gr.width() - 1, gr.height() - 1, g->CellAngle, g->CellIndex, g->ColorBitmap);
        break;
    case ctRating: {
        // Rounds down to half steps: 3.7 × 2 = 7.4 truncates to 7, giving 3.5.
        const int v = int(GraphicFloat(p.RCol, p.ARow) * 2);
        const double value = v / 2.0;
        // The stars run in the reading order: from the graphic's right end right to left.
        const int step = rightToLeft() ? -18 : 18;
        int x = rightToLeft() ? gr.right - 16 : gr.left;
        // CellAngle is the star count; each star is 16 pixels with an 18-pixel pitch. Star i is
        // filled in CellIndex when i ≤ value, otherwise empty in ColorBitmap. With value 3.5 and 5
        // stars, stars 1–3 are full, star 4 gets a half star over the empty one, and star 5 stays
        // empty.
        for (int i = 1; i <= g->CellAngle; ++i, x += step) {
            DrawShape(canvas, x, gr.top, 16, 16, csStar, i <= value ? g->CellIndex : g->ColorBitmap,
                      i <= value ? g->CellIndex : g->ColorBitmap);
            if (i > value && i - 1 < value)
                DrawShape(canvas, x, gr.top, 16, 16, csHalfStar, g->CellIndex, g->CellIndex);
        }
        break;
    }
    default:
        break;
    }
}

// r spans the cell's width and the graphic's vertical band. The box is placed by the format's text
// alignment, then mirrored, and drawn as a check box or a single radio button depending on the
// type.
void TExtStringGridPaint::DrawCellCheckBox(Canvas& canvas, CellPaint& p, const Rect& r)
{
    const TCellType type = GetCellType(p.RCol, p.ARow);
    TCellGraphic* g = p.Graphic.Graphic;
    const int gw = p.Graphic.Width;
    const int textW = p.TextWidth > 0 ? p.TextWidth + 2 : 0;
    // These kinds reserve no room for text when right-aligned or centred.
    const bool dataKind = type == ctDataCheckBox || type == ctVirtCheckBox || type == ctRowCheckBox;
    Rect gr = r;
    switch (p.Format.alignment) {
    case Alignment::taLeftJustify:
        gr.left = r.left + 1;
        break;
    // The box ends 1 pixel before the text, which ends at r.right. With r.right 100, textW 30 and
    // gw 15, left is 100-30-15-1 = 54.
    case Alignment::taRightJustify: {
        int x = r.right;
        if (!dataKind)
            x -= textW;
        gr.left = x - gw - 1;
        if (gr.left < r.left)
            gr.left = r.left + 1;
        break;
    }
    // Without text the box is centred. With text, the text alone is centred and the box sits just
    // left of it: width 100, textW 40 and gw 15 give (100-40)/2 - 15 = 15.
    case Alignment::taCenter:
        if (dataKind || textW < 1)
            gr.left = r.left + std::max(0, r.right - gw - r.left) / 2;
        else
            gr.left = r.left + std::max(0, r.right - textW - r.left) / 2 - gw;
        if (gr.left < r.left)
            gr.left = r.left + 1;
        break;
    }
    // Set after the clamps, so the box keeps its full width gw.
    gr.right = gr.left + gw;
    gr = mirroredIn(gr, r);

    bool enabled = true;
    CheckCanEdit(p.RCol, p.ARow, enabled);
    const TControlStyle style = ControlLook.ControlStyle();
    // ctCheckBox and ctRowCheckBox take their state from CellBoolean, and CellAngle > 0 draws the
    // mixed look. Data and virtual check boxes are checked when the cell text equals the string
    // from GetCheckTrue. Tri-state boxes take CellCheckBoxState.
    switch (type) {
    case ctCheckBox:
    case ctRowCheckBox:
        DrawCheck(canvas, gr, g->CellBoolean, cbUnchecked, false, style, g->CellAngle > 0, enabled);
        break;
    case ctDataCheckBox:
    case ctVirtCheckBox: {
        QString checkTrue;
        GetCheckTrue(p.RCol, p.ARow, checkTrue);
        DrawCheck(canvas, gr, GetGridCell(p.RCol, p.ARow) == checkTrue, cbUnchecked, false, style, false, enabled);
        break;
    }
    case ctTriStateCheckBox:
        DrawCheck(canvas, gr, false, g->CellCheckBoxState, true, style, g->CellAngle > 0, enabled);
        break;
    case ctRadioButton: {
        // The button moves in by XYOffset.x and gets the square radio size of the control look.
        Rect rr = gr;
        rr.left += XYOffset.x();
        rr.right = rr.left + ControlLook.RadioSize();
        rr.bottom = rr.top + ControlLook.RadioSize();
        // A stand-alone button is on by its own state alone: its empty caption would match
        // every empty cell.
        DrawRadioGroup(canvas, rr, false, 1.0, style, p.ARow, p.RCol, false, nullptr, !enabled, false,
                       g->CellBoolean ? 0 : NoRadioItemOn, 1);
        break;
    }
    default:
        break;
    }
}

// Draws one check box in the given style. A tri-state box is checked only for cbChecked, and
// cbGrayed turns on the mixed look.
void TExtStringGridPaint::DrawCheck(Canvas& canvas, const Rect& r, bool checked, TCheckBoxState triState,
                                    bool isTriState, TControlStyle style, bool mixed, bool enabled)
{
    // Either of these look settings draws every box as enabled.
    if (ControlLook.NoDisabledCheckRadioLook() || ControlLook.CheckAlwaysActive)
        enabled = true;
    const bool themes = IsComCtl32Version6() && IsWinXPOrLater();
    // The themed look needs both comctl32 version 6 and Windows XP or later, otherwise the classic
    // frame control is drawn.
    if (style == csTheme && !themes)
        style = csClassic;
    if (isTriState) {
        checked = triState == cbChecked;
        if (triState == cbGrayed)
            mixed = true;
    }
    const int size = ControlLook.CheckSize();
    switch (style) {
    // The picture name is chosen by checked and enabled, one of four.
    case csWinXP:
        drawGlyph(canvas, checked ? (enabled ? QStringLiteral("XGRCHK05") : QStringLiteral("XGRCHK07"))
                                  : (enabled ? QStringLiteral("XGRCHK06") : QStringLiteral("XGRCHK08")),
                  r.left, r.top);
        break;
    case csVekko:
        drawGlyph(canvas, checked ? (enabled ? QStringLiteral("XGRCHK01") : QStringLiteral("XGRCHK03"))
                                  : (enabled ? QStringLiteral("XGRCHK02") : QStringLiteral("XGRCHK04")),
                  r.left, r.top);
        break;
    // The user glyphs have no disabled variant, and an empty glyph draws nothing.
    case csGlyph: {
        platform::Bitmap b = checked ? ControlLook.CheckedGlyph() : ControlLook.UnCheckedGlyph();
        if (!b.isEmpty()) {
            b.setTransparent(true);
            canvas.draw(r.left, r.top, b);
        }
        break;
    }
    // A raised face: the highlight runs up the left and across the top, the shadow down the right
    // and along the bottom. The face is filled with the shadow colour when disabled. The check
    // mark is two strokes, each two pixels thick.
    case csTessik: {
        canvas.brush() = Brush{enabled ? platform::clBtnFace : platform::clBtnShadow, BrushStyle::Solid};
        canvas.pen() = Pen{platform::clBtnFace, 1, PenStyle::Solid};
        canvas.rectangle(r);
        canvas.pen().color = platform::clBtnHighlight;
        line(canvas, r.left, r.bottom - 1, r.left, r.top);
        canvas.lineTo(r.right - 1, r.top);
        canvas.pen().color = platform::clBtnShadow;
        canvas.lineTo(r.right - 1, r.bottom - 1);
        canvas.lineTo(r.left, r.bottom - 1);
        if (checked) {
            canvas.pen() = Pen{enabled ? ControlLook.Color() : platform::clGray, 1, PenStyle::Solid};
            const int top = r.top - 1, bottom = r.bottom - 1;
            line(canvas, r.left + 2, r.top + size / 2, r.left + 2, bottom - 1);
            line(canvas, r.left + 3, top + size / 2, r.left + 3, bottom - 2);
            line(canvas, r.left + 2, bottom - 1, r.right - 2, top + 3);
            line(canvas, r.left + 3, bottom - 1, r.right - 1, top + 3);
        }
        break;
    }
    // The theme handle is opened and closed on each call. Mixed overrides the checked state, and
    // the box is a size×size square at r's top-left.
    case csTheme: {
        const platform::HTHEME theme = platform::OpenThemeData(this, QStringLiteral("button"));
        int state = checked ? (enabled ? platform::CBS_CHECKEDNORMAL : platform::CBS_CHECKEDDISABLED)
                            : (enabled ? platform::CBS_UNCHECKEDNORMAL : platform::CBS_UNCHECKEDDISABLED);
        if (mixed)
            state = enabled ? platform::CBS_MIXEDNORMAL : platform::CBS_MIXEDDISABLED;
        platform::DrawThemeBackground(theme, canvas, platform::BP_CHECKBOX, state,
                                      Rect{r.left, r.top, r.left + size, r.top + size});
        platform::CloseThemeData(theme);
        break;
    }
    // Mixed sets both CHECKED and BUTTON3STATE. The box is centred in r: r 20×20 with size 13
    // gives an offset of 3 on both axes.
    default: { // csClassic, csFlat
        unsigned flags = platform::DFCS_BUTTONCHECK;
        if (checked)
            flags |= platform::DFCS_CHECKED;
        if (mixed)
            flags |= platform::DFCS_CHECKED | platform::DFCS_BUTTON3STATE;
        if (style == csFlat)
            flags |= platform::DFCS_FLAT;
        if (!enabled)
            flags |= platform::DFCS_INACTIVE;
        const int ox = (r.width() - size) / 2;
        const int oy = (r.height() - size) / 2;
        Rect box{r.left + ox, r.top + oy, r.left + ox + size, r.top + oy + size};
        platform::DrawFrameControl(canvas, box, platform::DFC_BUTTON, flags);
        break;
    }
    }
}

// Draws count items, numbered from 1, each a button with an optional caption. Item i is on when
// selIndex is i-1, or when selIndex is -1 and the cell text equals its caption. upward stacks the
// items up from r.top. The background mode is made transparent and restored on every return.
void TExtStringGridPaint::DrawRadioGroup(Canvas& canvas, const Rect& r, bool upward, double scale, TControlStyle style,
                                         int row, int col, bool selected, const platform::TStringList* items,
                                         bool disabled, bool horizontal, int selIndex, int count, bool mirrored)
{
    if (ControlLook.NoDisabledCheckRadioLook() || ControlLook.RadioAlwaysActive)
        disabled = false;
    const int dir = upward ? -1 : 1;
    // Widths of the captions drawn so far in a horizontal group; each next button moves right by
    // them.
    int x = 0;
    const platform::BkMode mode = canvas.bkMode();
    canvas.setBkMode(platform::BkMode::Transparent);
    // Nothing to draw; the background mode is put back before returning.
    if (count <= 0) {
        canvas.setBkMode(mode);
        return;
    }
    if (style == csTheme && !IsWinXPOrLater())
        style = csClassic;
    // The text height sets the row pitch of vertical groups.
    const int h = canvas.textHeight(QStringLiteral("gh"));
    const int s = ControlLook.RadioSize();
    const QString cellText = GetGridCell(col, row);
    for (int i = 1; i <= count; ++i) {
        QString caption;
        // Items past the end of the list get empty captions.
        if (items && items->Count() >= i)
            caption = items->Strings(i - 1);
        if (selected && ShowSelection() && !caption.isEmpty())
            canvas.font().color = SelectionTextColor();
        // With selIndex 2 the third item is on whatever the captions are.
        const bool on = (selIndex == -1 && cellText == caption) || i == selIndex + 1;
        int left = 0, top = 0, captionX = 0, captionY = 0;
        // Right to left each item is the mirror image inside r: the first at the right end, its
        // caption left of its button (the caption's letters keep their order).
        const int captionWidth = caption.isEmpty() ? 0 : canvas.textWidth(caption);
        auto mirroredCaption = [&](int at) { return r.left + r.right - (at + captionWidth); };
        // flat is read from the control look's style, not from the style argument. The button box
        // is scaled, and the flat look adds 2 pixels.
        if (style == csClassic || style == csFlat) {
            const bool flat = ControlLook.ControlStyle() == csFlat;
            const int box = int(std::lround(scale * (flat ? s + 2 : s)));
            if (horizontal) {
                // Each button is one button width after the previous one, plus the captions before
                // it. With s 13, r.left 0 and a first caption 30 wide, item 2's button starts at
                // 13+30+2 = 45, right after that caption.
                left = (i - 1) * s + x + r.left + 2;
                top = r.top + (r.height() - s) / 2;
                captionX = left + int(scale * s);
                captionY = top - 2;
            } else if (!caption.isEmpty()) {
                left = r.left + 2;
                top = r.top + h * (i - 1) * dir + 2;
                captionX = left + int(scale * (s + 4));
                captionY = top - 2;
            } else {
                left = r.left + (r.width() - int(scale * s)) / 2;
                top = r.top + h * (i - 1) * dir + 2;
            }
            // The button is mirrored by its own width and the caption by its text width, so the
            // letters keep their order.
            if (mirrored) {
                left = r.left + r.right - (left + box);
                captionX = mirroredCaption(captionX);
            }
            unsigned flags = platform::DFCS_BUTTONRADIO;
            if (disabled)
                flags |= platform::DFCS_INACTIVE;
            if (on)
                flags |= platform::DFCS_CHECKED;
            if (flat)
                flags |= platform::DFCS_FLAT;
            Rect b{left, top, left + box, top + box};
            platform::DrawFrameControl(canvas, b, platform::DFC_BUTTON, flags);
        } else {
            const int l = std::max(16, h);
            if (horizontal) {
                // The first button is 2 pixels in and each next one 16 further (plus earlier
                // caption widths): i = 1 gives 2, i = 2 gives 18.
                left = x + r.left + 16 * i - 14;
                top = r.top + (r.height() - 16) / 2;
                captionX = left + 16;
            } else if (!caption.isEmpty()) {
                left = r.left + 2;
                top = r.top + l * (i - 1) * dir + 2;
                // Themed and Tessik captions start 20 pixels in, the picture styles 18.
                captionX = style == csTessik || style == csTheme ? r.left + 20 : r.left + 18;
            } else {
                left = r.left + (r.width() - 16) / 2;
                top = r.top + l * (i - 1) * dir + 2;
            }
            captionY = style == csTessik || style == csTheme ? top - 2 : top + 1;
            if (mirrored) {
                left = r.left + r.right - (left + 16);
                captionX = mirroredCaption(captionX);
            }
            switch (style) {
            // A diamond whose light and dark edges swap when on, so it looks pressed. A small
            // inner diamond in the look's colour marks the selection.
            case csTessik: {
                canvas.brush() = Brush{platform::clBtnFace, BrushStyle::Solid};
                canvas.pen() = Pen{platform::clBtnFace, 1, PenStyle::Solid};
                canvas.polygon({QPoint(left + 2, top + 8), QPoint(left + 8, top + 2), QPoint(left + 14, top + 8),
                                QPoint(left + 8, top + 14)});
                canvas.pen().color = on ? platform::clGray : platform::clWhite;
                line(canvas, left + 2, top + 8, left + 8, top + 2);
                canvas.lineTo(left + 14, top + 8);
                canvas.pen().color = on ? platform::clWhite : platform::clGray;
                canvas.lineTo(left + 8, top + 14);
                canvas.lineTo(left + 2, top + 8);
                if (on) {
                    canvas.pen().color = ControlLook.Color();
                    canvas.brush().color = ControlLook.Color();
                    canvas.polygon({QPoint(left + 6, top + 8), QPoint(left + 8, top + 6), QPoint(left + 10, top + 8),
                                    QPoint(left + 8, top + 10)});
                }
                break;
            }
            case csTheme: {
                const platform::HTHEME theme = platform::OpenThemeData(this, QStringLiteral("button"));
                const int state = on ? (disabled ? platform::RBS_CHECKEDDISABLED : platform::RBS_CHECKEDNORMAL)
                                     : (disabled ? platform::RBS_UNCHECKEDDISABLED : platform::RBS_UNCHECKEDNORMAL);
                platform::DrawThemeBackground(theme, canvas, platform::BP_RADIOBUTTON, state,
                                              Rect{left, top, left + 16, top + 16});
                platform::CloseThemeData(theme);
                break;
            }
            case csWinXP:
                drawGlyph(canvas, on ? (disabled ? QStringLiteral("XGRRAD07") : QStringLiteral("XGRRAD05"))
                                     : (disabled ? QStringLiteral("XGRRAD08") : QStringLiteral("XGRRAD06")),
                          left, top);
                break;
            case csVekko:
                drawGlyph(canvas, on ? (disabled ? QStringLiteral("XGRRAD03") : QStringLiteral("XGRRAD01"))
                                     : (disabled ? QStringLiteral("XGRRAD04") : QStringLiteral("XGRRAD02")),
                          left, top);
                break;
            case csGlyph: {
                platform::Bitmap b = on ? ControlLook.RadioOnGlyph() : ControlLook.RadioOffGlyph();
                if (!b.isEmpty()) {
                    b.setTransparent(true);
                    canvas.draw(left, top, b);
                }
                break;
            }
            // A style with no case here draws no button; only the caption is written.
            default:
                break;
            }
        }
        // Only a horizontal group advances x, by the caption's width.
        if (!caption.isEmpty()) {
            canvas.textOut(captionX, captionY, caption);
            if (horizontal)
                x += captionWidth;
        }
    }
    canvas.setBkMode(mode);
}

// Three cases. A column in the shown multi-sort index gets a filled triangle with its 1-based sort
// position. Otherwise the direction picks the down or up picture, or a drawn chevron when the
// pictures are missing.
void TExtStringGridPaint::DrawSortGlyph(Canvas& canvas, int col, int y, int x)
{
    const TSortSettings& s = SortSettings;
    // Pictures are used only when both of a pair are set; otherwise the triangles or lines are
    // drawn.
    const bool indexGlyphs = !s.IndexUpGlyph.isEmpty() && !s.IndexDownGlyph.isEmpty();
    const bool glyphs = !s.UpGlyph.isEmpty() && !s.DownGlyph.isEmpty();
    // x is where the glyph stands on the screen (its callers place it in either reading order).
    // A glyph picture leaves the background in the header colour for what follows.
    auto glyph = [&](const platform::Bitmap& b, int left, int top) {
        canvas.draw(left, top, b);
        canvas.brush().color = fixedColor();
    };
    // A negative position means the column is not in the sort index; the number shown is
    // position+1, so the first sort column shows 1.
    const int position = SortIndexPosition(col);
    if (s.IndexShow && position >= 0) {
        canvas.brush() = Brush{s.IndexColor, BrushStyle::Solid};
        canvas.pen() = Pen{platform::clBlack, 1, PenStyle::Solid};
        const platform::BkMode mode = canvas.bkMode();
        const platform::Font keep = canvas.font();
        canvas.font().color = platform::clBlack;
        // A 6-point black font for the number; the font and background mode are restored after it.
        canvas.font().font.setPointSize(6);
        // With a false direction the triangle points down (apex at y+8) or IndexUpGlyph is used,
        // and the number goes at y-4. Otherwise the triangle points up and the number goes at y-2.
        const bool descending = !SortIndexes.GetSortDirections(position);
        if (descending) {
            if (indexGlyphs)
                glyph(s.IndexUpGlyph, x - 7, y - 7);
            else
                canvas.polygon({QPoint(x - 7, y - 5), QPoint(x + 7, y - 5), QPoint(x, y + 8)});
            canvas.setBkMode(platform::BkMode::Transparent);
            canvas.textOut(x - 2, y - 4, QString::number(position + 1));
        } else {
            if (indexGlyphs)
                glyph(s.IndexDownGlyph, x - 7, y - 7);
            else
                canvas.polygon({QPoint(x - 6, y + 8), QPoint(x + 6, y + 8), QPoint(x, y - 4)});
            canvas.setBkMode(platform::BkMode::Transparent);
            canvas.textOut(x - 2, y - 2, QString::number(position + 1));
        }
        canvas.setBkMode(mode);
        canvas.font() = keep;
    } else if (s.Direction == sdDescending) {
        if (glyphs) {
            glyph(s.DownGlyph, x - 4, y - 4);
        } else {
            // A V 8 pixels wide and 8 tall, white on its right stroke and gray on its left and
            // top.
            canvas.pen() = Pen{platform::clWhite, 1, PenStyle::Solid};
            line(canvas, x + 4, y - 4, x, y + 4);
            canvas.pen().color = platform::clGray;
            canvas.lineTo(x - 4, y - 4);
            canvas.lineTo(x + 4, y - 4);
        }
    } else if (glyphs) {
        glyph(s.UpGlyph, x - 4, y - 4);
    } else {
        // An upward triangle outline: white base and right side, gray left side.
        canvas.pen() = Pen{platform::clWhite, 1, PenStyle::Solid};
        line(canvas, x - 4, y + 4, x + 4, y + 4);
        canvas.lineTo(x, y - 4);
        canvas.pen().color = platform::clGray;
        canvas.lineTo(x - 4, y + 4);
    }
    // The pen is left black for later drawing.
    canvas.pen().color = platform::clBlack;
}

// Draws push, bitmap and expand buttons. The state comes from the press flag, mouse hover and
// editability, and the face from the flat, theme, classic or tones look. An expand button gets a
// chevron and no caption.
void TExtStringGridPaint::DrawCellButton(Canvas& canvas, CellPaint& p, Rect r, Rect gr)
{
    TCellGraphic* g = p.Graphic.Graphic;
    const TCellType type = GetCellType(p.RCol, p.ARow);
    // Packs the button's offset in the cell into CellValue: top offset 3 and left offset 5 give
    // 3×65536+5 = 196613. Each part is masked to 16 bits, so a negative offset wraps to up to
    // 65535.
    g->CellValue = double(((gr.top - p.CellRect.top) & 0xFFFF) * 65536 + ((gr.left - p.CellRect.left) & 0xFFFF));
    const QString caption = g->CellText;
    bool enabled = true;
    // With NoDisabledButtonLook set, enabled stays true and no button shows disabled.
    if (!ControlLook.NoDisabledButtonLook())
        CheckCanEdit(p.RCol, p.ARow, enabled);
    // The tones look wins only on a flat grid whose tone background colour is set.
    int look = ControlLook.FlatButton() ? blFlat : (platform::IsThemeActive() ? blTheme : blClassic);
    if (Flat() && Tones.Background.BrushColor != clNone)
        look = blTones;
    // CellBoolean shows the button pressed; hover shows it hot only in the cell under the mouse. A
    // non-editable cell shows it disabled, except an expand button.
    int state = g->CellBoolean ? btsPressed : (m_hoverButton.X == p.ACol && m_hoverButton.Y == p.ARow ? btsHot : btsNormal);
    if (!enabled && type != ctExpand)
        state = btsDisabled;
    // The expand button at the cell's end: its right, or its left right to left.
    if (type == ctExpand)
        gr = mirroredIn(Rect{r.right - 13, r.top, r.right, r.top + 13}, r);
    DrawPushButton(canvas, this, gr, look, state, Tones);
    // Pressed content moves 1 pixel right and down with the face.
    if (state == btsPressed)
        gr = gr.offset(1, 1);
    if (type == ctBitButton && g->Bitmap && !g->Bitmap->isEmpty()) {
        const platform::Bitmap& b = *g->Bitmap;
        // The glyph is centred vertically; when it is as tall as the button or taller, it sits 3
        // pixels down instead.
        int dy = (gr.height() - b.height()) / 2;
        if (dy < 1)
            dy = 3;
        platform::Bitmap glyph = b;
        glyph.setTransparent(true);
        // With a caption, or a glyph too wide to centre, the glyph goes 3 pixels in at the start
        // and the caption area shrinks by its width plus 4. Otherwise the glyph is centred and the
        // caption uses the whole face.
        if (gr.width() - b.width() < 1 || !caption.isEmpty()) {
            // The glyph at the button's start, the caption after it: right to left the glyph at
            // its right end and the caption left of it.
            if (rightToLeft()) {
                canvas.draw(gr.right - 3 - b.width(), gr.top + dy, glyph);
                gr.right -= b.width() + 4;
            } else {
                canvas.draw(gr.left + 3, gr.top + dy, glyph);
                gr.left += b.width() + 4;
            }
        } else {
            canvas.draw(gr.left + (gr.width() - b.width()) / 2, gr.top + dy, glyph);
        }
    }
    if (type == ctExpand) {
        canvas.pen() = Pen{platform::clBlack, 1, PenStyle::Solid};
        auto x = [&](int at) { return mirroredIn(at, r); };
        // A false CellVar draws a chevron pointing down, true one pointing up; both are mirrored
        // inside r.
        if (!g->CellVar.toBool()) {
            line(canvas, x(r.right - 10), r.top + 5, x(r.right - 7), r.top + 8);
            canvas.lineTo(x(r.right - 3), r.top + 4);
        } else {
            line(canvas, x(r.right - 10), r.top + 8, x(r.right - 7), r.top + 5);
            canvas.lineTo(x(r.right - 3), r.top + 9);
        }
        return;
    }
    // A 1-pixel inset on the caption's start side.
    if (rightToLeft())
        gr.right -= 1;
    else
        gr.left += 1;
    const platform::Font keep = canvas.font();
    if (look == blTones) {
        // The state indexes this array, so Background, Hover, Selected and Disabled are taken to
        // match the normal, hot, pressed and disabled states in that order.
        const TColorTone* tones[] = {&Tones.Background, &Tones.Hover, &Tones.Selected, &Tones.Disabled};
        canvas.font().color = tones[state]->TextColor;
    }
    unsigned flags = platform::DT_CENTER | platform::DT_VCENTER | platform::DT_END_ELLIPSIS;
    // A CR in the caption makes it word-wrapped multi-line text, otherwise one line; both are
    // centred and cut with an ellipsis.
    flags |= caption.contains(u'\r') ? platform::DT_WORDBREAK : platform::DT_SINGLELINE;
    const platform::BkMode mode = canvas.bkMode();
    canvas.setBkMode(platform::BkMode::Transparent);
    // drawTextBiDiModeFlags adapts the flags to the grid's reading direction.
    canvas.drawText(caption, gr, drawTextBiDiModeFlags(flags));
    canvas.setBkMode(mode);
    canvas.font() = keep;
}

// ctProgress draws a themed bar when the style is WinXP or Theme, the system is XP or later and
// ProgressXP is set. Otherwise it draws a plain two-colour bar. Any other type arrives here as the
// styled, gradient bar.
void TExtStringGridPaint::DrawCellProgress(Canvas& canvas, CellPaint& p, Rect r)
{
    TCellGraphic* g = p.Graphic.Graphic;
    const TCellType type = GetCellType(p.RCol, p.ARow);
    if (type == ctProgress) {
        const TControlStyle style = ControlLook.ControlStyle();
        if ((style == csWinXP || style == csTheme) && IsWinXPOrLater() && ControlLook.ProgressXP()) {
            r = r.inflated(-ControlLook.ProgressMarginX(), -ControlLook.ProgressMarginY());
            const platform::HTHEME theme = platform::OpenThemeData(this, QStringLiteral("progress"));
            platform::DrawThemeBackground(theme, canvas, platform::PP_BAR, 1, r);
            r = r.inflated(-2, -2);
            // The cell's value, passed through ClampPercent, taken as a percent of the inner
            // width: 50 on a 200-pixel bar fills 100 pixels.
            const int fill = int(std::lround(ClampPercent(GraphicFloat(p.RCol, p.ARow)) * r.width() / 100.0));
            // The done part runs in the reading order: from the right end right to left.
            platform::DrawThemeBackground(theme, canvas, platform::PP_CHUNK, 1,
                                          mirroredIn(Rect{r.left, r.top, r.left + fill, r.bottom}, r));
            platform::CloseThemeData(theme);
            return;
        }
        r = r.inflated(-2, -2);
        const Color bar = g->ColorBitmap;
        const Color back = g->ColorIcon;
        // With CellBoolean set, the text colours are given by CellIndex and CellAngle; otherwise
        // each is the inverted colour it stands on.
        const Color barText = g->CellBoolean ? Color(g->CellIndex) : invertRgb(bar);
        const Color backText = g->CellBoolean ? Color(g->CellAngle) : invertRgb(back);
        DrawProgressBar(canvas, r, bar, barText, back, backText, GraphicFloat(p.RCol, p.ARow),
                        ControlLook.ProgressMarginX(), ControlLook.ProgressMarginY(), g->CellErrFrom, g->CellErrLen,
                        g->CellText, ControlLook.ProgressBorderColor, false, rightToLeft());
        return;
    }
    // Styled progress bar.
    TProgressLook look;
    // The look is copied from ProgressAppearance on every paint, so changes show on the next
    // repaint.
    look.Level0Color = ProgressAppearance.Level0Color();
    look.Level0ColorTo = ProgressAppearance.Level0ColorTo();
    look.Level1Color = ProgressAppearance.Level1Color();
    look.Level1ColorTo = ProgressAppearance.Level1ColorTo();
    look.Level2Color = ProgressAppearance.Level2Color();
    look.Level2ColorTo = ProgressAppearance.Level2ColorTo();
    look.Level3Color = ProgressAppearance.Level3Color();
    look.Level3ColorTo = ProgressAppearance.Level3ColorTo();
    look.Level1Perc = ProgressAppearance.Level1Perc();
    look.Level2Perc = ProgressAppearance.Level2Perc();
    look.ShowBorder = ProgressAppearance.ShowBorder();
    look.BorderColor = ProgressAppearance.BorderColor();
    look.Stacked = ProgressAppearance.Stacked();
    look.ShowPercentage = ProgressAppearance.ShowPercentage();
    look.CompletionSmooth = ProgressAppearance.CompletionSmooth();
    look.ShowGradient = ProgressAppearance.ShowGradient();
    look.Font = font();
    look.CompleteFontColor = ProgressAppearance.CompleteFontColor();
    look.Steps = ProgressAppearance.Steps();
    look.FromRight = rightToLeft();
    // clNone means the unfinished part uses the current brush colour.
    look.UnCompleteColor = ProgressAppearance.UnCompleteColor() != clNone ? ProgressAppearance.UnCompleteColor()
                                                                        : canvas.brush().color;
    r = r.inflated(-ControlLook.ProgressMarginX(), -ControlLook.ProgressMarginY());
    r.right -= 1;
    r.bottom -= 1;
    // An empty range shows no progress.
    const int range = g->CellErrLen - g->CellErrFrom;
    const int percent =
        range == 0 ? 0 : int(std::lround(std::abs(GraphicInt(p.RCol, p.ARow) - g->CellErrFrom) * 100.0 / range));
    DrawStyledProgressBar(canvas, r, percent, look);
}

// Draws the tree lines and the expand/contract button of a node row. The horizontal position comes
// from the row's node indent, counted from the column's start and mirrored right to left.
// contracted (CellBoolean) chooses the picture.
void TExtStringGridPaint::DrawNodeButton(Canvas& canvas, CellPaint& p, Rect r)
{
    TCellGraphic* g = p.Graphic.Graphic;
    const int indent = CellNode.NodeIndent();
    // The button counts from the column's start: its left, or its right edge right to left.
    const Rect cell = p.CellRect;
    // Right to left, an x from the start is measured back from the cell's last pixel.
    auto nx = [&](int at) { return rightToLeft() ? cell.right - 1 - at : at; };
    // The left edge of this row's level: its node indent less one indent step.
    r.left = GetNodeIndent(p.ARow) - indent;
    if (CellNode.ShowTree() && p.ARow >= FixedRows()) {
        canvas.pen() = Pen{CellNode.TreeColor(), 1, PenStyle::Solid};
        const int xt = nx(r.left + indent / 2 + 2);
        const int mid = r.top + r.height() / 2;
        // A line down from the middle when the next row is indented, unless this node is
        // contracted and the next row is shallower. A stub up from the top when the previous row
        // is at least as deep.
        if (p.ARow + 1 < RowCount() && GetNodeIndent(p.ARow + 1) > 0
            && !(g->CellBoolean && GetNodeIndent(p.ARow + 1) < GetNodeIndent(p.ARow)))
            line(canvas, xt, mid, xt, r.bottom);
        if (p.ARow > 0 && GetNodeIndent(p.ARow - 1) >= GetNodeIndent(p.ARow))
            line(canvas, xt, r.top, xt, r.top + 6);
    }
    if (p.ACol < FixedCols() && !Flat() && (Look() == glSoft || Look() == glVekko || Look() == glXP || Look() == glListView))
        r.left += 1;
    // The button's left is half an indent plus 4 before the row's indent: indent 16 and node
    // indent 32 give 32-8-4 = 20.
    r.left = GetNodeIndent(p.ARow) - indent / 2 - 4;
    if (rightToLeft()) {
        // The glyph's 16 pixels from r.left, mirrored to the column's right end.
        const int from = r.left;
        // Mirrors the 16-pixel glyph so its right end stands where its left end would be left to
        // right.
        r.left = nx(from + 15);
        r.right = r.left + 16;
    }
    Color bg = canvas.brush().color;
    // No cell brush colour: the grid colour when there are no fixed columns, otherwise the fixed
    // colour.
    if (bg == clNone)
        bg = FixedCols() == 0 ? color() : fixedColor();
    // The glyph's background is the selection's where the row shows selected: the cell
    // selected, or its row picked in a disjunct row selection of a row-selecting grid.
    const bool rowPicked = MouseActions.DisjunctRowSelect() && RowSelect(p.SelRow)
                           && options().testFlag(platform::goRowSelect) && p.ACol >= FixedCols();
    if (ShowSelection()
        && ((p.State.testFlag(platform::gdSelected) && !MouseActions.DisjunctRowSelect()) || rowPicked))
        bg = SelectionColor();
    const bool contracted = g->CellBoolean;
    switch (CellNode.NodeType()) {
    case cnLeaf:
        // Leaf pictures are 12 pixels tall and centred vertically.
        r.top += (r.height() - 12) / 2;
        DrawResourceBitmapTransparent(canvas, bg, r,
                                      contracted ? QStringLiteral("XGRLEAFCLOSE") : QStringLiteral("XGRLEAFOPEN"));
        break;
    case cnXP:
        // XP node pictures are 10 pixels tall, centred, and moved 4 pixels right.
        r = r.offset(4, (r.height() - 10) / 2);
        DrawResourceBitmapTransparent(canvas, bg, r, contracted ? QStringLiteral("XPNODEC") : QStringLiteral("XPNODEO"));
        break;
    case cnGlyph:
        // Both glyphs must be set; otherwise the default drawn box is used. The contract glyph's
        // height centres either one.
        if (!CellNode.ContractGlyph().isEmpty() && !CellNode.ExpandGlyph().isEmpty()) {
            const platform::Bitmap& b = contracted ? CellNode.ContractGlyph() : CellNode.ExpandGlyph();
            Rect at = r;
            at.top += (r.height() - CellNode.ContractGlyph().height()) / 2;
            DrawBitmapTransparent(canvas, b, bg, at);
            break;
        }
        [[fallthrough]];
    default: {
        canvas.brush() = Brush{CellNode.Color, BrushStyle::Solid};
        // An 8×8 box 4 pixels in from r.left, centred vertically; a row under 8 pixels tall puts
        // it at the top.
        const int left = r.left + 4, right = r.left + 12;
        const int top = r.top + std::max(0, r.height() - 8) / 2, bottom = top + 8;
        // Flat and 3D nodes get an outlined box with a minus, plus a vertical stroke making a plus
        // when contracted. Other types get a raised edge when contracted and a sunken one when
        // expanded.
        if (CellNode.NodeType() == cnFlat || CellNode.NodeType() == cn3D) {
            canvas.pen() = Pen{CellNode.NodeColor, 1, PenStyle::Solid};
            canvas.rectangle(Rect{left, top, right + 1, bottom + 1});
            line(canvas, left + 2, top + 4, left + 7, top + 4);
            if (contracted)
                line(canvas, left + 4, top + 2, left + 4, top + 7);
        } else {
            Rect e{left, top, right, bottom};
            platform::DrawEdge(canvas, e, contracted ? platform::EDGE_RAISED : platform::EDGE_SUNKEN,
                               platform::BF_RECT | platform::BF_SOFT);
        }
        break;
    }
    }
}

} // namespace controls::grid
