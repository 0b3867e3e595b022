// The inside of one cell: fixed-cell looks, markers, buttons, the text, borders, tree lines, the
// graphic, the drawing events and the focus rectangle, in that order.
#include "controls/grid/paint/GridPaint.h"
#include "controls/grid/paint/CellPaintState.h"
#include "controls/grid/base/CellContent.h"

#include "controls/grid/html/HTMLDraw.h"
#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/util/ExtDraw.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/draw/Frames.h"
#include "platform/draw/Theme.h"
#include "platform/richedit/RichEdit.h"

#include <QApplication>
#include <QCursor>
#include <QPainter>

namespace controls::grid {

using platform::Alignment;
using platform::Brush;
using platform::BrushStyle;
using platform::clNone;
using platform::Pen;
using platform::PenStyle;


namespace {

// Sets pen and brush to one solid colour with a one-pixel pen, so a following rectangle call is
// filled and outlined in that colour.
void penAndBrush(Canvas& canvas, Color c)
{
    canvas.pen() = Pen{c, 1, PenStyle::Solid};
    canvas.brush() = Brush{c, BrushStyle::Solid};
}

// Leaves the pen position at (x2, y2). DrawFixedEdges relies on that when it follows a line with
// lineTo to draw a corner.
void line(Canvas& canvas, int x1, int y1, int x2, int y2)
{
    canvas.moveTo(x1, y1);
    canvas.lineTo(x2, y2);
}

// Where the first line of a text drawn in r with these flags stands: the error underline is laid
// out from its start, so it stays under its characters whatever the alignment, the reading order
// and the row's height. A line wider than r is taken from r's left.
Rect FirstLinePlace(const Canvas& canvas, const QString& text, const Rect& r, unsigned flags, int lineHeight)
{
    Rect at = r;
    // Only single-line text is placed vertically; multi-line text keeps r.top. Example: r 30 high,
    // lineHeight 14, DT_VCENTER gives a top of r.top + 8.
    if (flags & platform::DT_SINGLELINE) {
        if (flags & platform::DT_VCENTER)
            at.top = r.top + (r.height() - lineHeight) / 2;
        else if (flags & platform::DT_BOTTOM)
            at.top = r.bottom - lineHeight;
    }
    // The width is that of the first line as the canvas breaks the text with these flags. Empty
    // text gives width 0, so centred text starts at r's middle.
    const QStringList lines = canvas.drawnLines(text, r, flags);
    const int width = lines.isEmpty() ? 0 : canvas.textWidth(lines.first());
    if (flags & platform::DT_CENTER)
        at.left = r.left + (r.width() - width) / 2;
    else if (flags & platform::DT_RIGHT)
        at.left = r.right - width;
    at.left = std::max(at.left, r.left);
    return at;
}

} // namespace

// Fills the per-cell paint record shared by DrawCellContents and PaintedHTMLRect, so drawing and
// measuring start from the same indices, format and graphic. ACol/ARow are the shown cell; RCol is
// the store column used for every data lookup.
void TExtStringGridPaint::PrepareCellPaint(CellPaint& p, int col, int row, const Rect& rect, TGridDrawState state)
{
    p.ACol = col;
    p.ARow = row;
    p.State = state;
    p.CellRect = rect;
    p.RCol = RealColIndex(col);
    // With persistent disjunct row selection the selection is kept per store row, so the row is
    // translated with RealRowIndex; otherwise the shown row is used.
    p.SelRow = MouseActions.DisjunctRowSelect() && MouseActions.RowSelectPersistent ? RealRowIndex(row) : row;
    // The filter button shows wherever the column offers a filter list: filled by the grid
    // (FilterDropDownAuto), by the column or by OnGetColumnFilter.
    p.FilterGlyph = row == FilterDropDownRow && HasColumnFilter(p.RCol);
    TakeCellScrollRoom(p);

    // The grid-wide word wrap is set first; GetVisualProperties then receives p.Format with it
    // already in place, together with the font and brush the caller seeded.
    p.Format.wordWrap = WordWrap();
    GetVisualProperties(col, row, p.State, false, false, true, p.Format);

    p.Graphic = GetCellGraphicInfo(p.RCol, row);
    // The text of a node row's first column starts after the node's button, which stands a
    // level's indent further in per level.
    if (p.RCol == 0 && p.Graphic.Graphic && IsNode(row))
        p.Graphic.Width = GetGridObject(0, row)->NodeLevel * 12 + 4;
}

void TExtStringGridPaint::DrawCellContents(Canvas& canvas, int col, int row, const Rect& rect, TGridDrawState state)
{
    // The record is local to one paint call. CellRect is narrowed by the indicator, buttons and
    // graphic along the way, and its edges are put back before borders and fixed edges are drawn.
    CellPaint p;
    // The colours and font the cell is drawn in start from the canvas's.
    p.Format.font = canvas.font();
    // Seeding from the canvas means GetVisualProperties adjusts whatever font and brush the caller
    // left on the canvas rather than starting from nothing.
    p.Format.brush = canvas.brush();
    PrepareCellPaint(p, col, row, rect, state);
    DrawCellScrollBar(canvas, p);
    // The canvas gets the cell's font with the zoom points added.
    canvas.font() = CellTextFont(p);
    canvas.brush() = p.Format.brush;

    // A selected, unfocused cell with no selection colour of its own is filled with the system
    // highlight colour.
    if (state.testFlag(platform::gdSelected) && !state.testFlag(platform::gdFocused) && SelectionColor() == clNone)
        canvas.brush().color = platform::clHighlight;

    // These colours are the cell's own colours. DrawCellText falls back to them when the selection
    // is not shown, and they are restored on the canvas after the text.
    p.SavedBrushColor = canvas.brush().color;
    p.SavedFontColor = canvas.font().color;
    // Any cell in the fixed columns or fixed rows counts as fixed here, not only cells IsFixed
    // reports. In the hover row with hcFixed, its fixed cells paint like normal cells.
    p.IsFixedCell = IsFixed(col, row) || col < FixedCols() || row < FixedRows();
    if (HoverRow && row == HoverRowIdx && (HoverRowCells & hcFixed))
        p.IsFixedCell = false;

    if (p.IsFixedCell)
        DrawFixedLook(canvas, p);

    // The row indicator of the current row.
    const bool rowIndicator = ShowsRowIndicator(p.RCol, row);
    if (rowIndicator) {
        // Top alignment is the default. Example: cell 20 high, glyph 16 high, centred gives a y of
        // top + 2.
        int y = p.CellRect.top;
        if (VAlignment() == vtaCenter)
            y += (p.CellRect.height() - RowIndicator.height()) / 2;
        else if (VAlignment() == vtaBottom)
            y = p.CellRect.bottom - RowIndicator.height();
        platform::Bitmap glyph = RowIndicator;
        glyph.setTransparent(true);
        // At the cell's start, its right edge right to left, with the text beside it.
        const int w = RowIndicator.width();
        // The glyph keeps a 2-pixel margin from the cell's start edge.
        canvas.draw(rightToLeft() ? p.CellRect.right - 2 - w : p.CellRect.left + 2, y, glyph);
        if (rightToLeft())
            p.CellRect.right -= w + 2;
        else
            p.CellRect.left += w + 2;
    }

    // Only the list-view look of a non-flat grid paints a header background here: themed when a
    // theme is active, a white-outlined button-face rectangle otherwise.
    if (p.IsFixedCell && Look() == glListView && !Flat()) {
        if (IsWinXPOrLater() && platform::IsThemeActive()) {
            Rect r = p.CellRect;
            // The extra pixel takes in the grid line below the header cell.
            r.bottom += 1;
            // The cursor is mapped into viewport coordinates so each header cell can test whether
            // the mouse is over it.
            const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
            const bool inside = r.contains(mouse.x(), mouse.y());
            const platform::HTHEME theme = platform::OpenThemeData(this, QStringLiteral("header"));
            const int part = inside ? platform::HP_HEADERITEM : platform::HP_HEADERITEMRIGHT;
            // The pressed state is shown only while the mouse is held down and moving over the
            // cell; otherwise a cell under the mouse is hot.
            const int stateId = !inside ? platform::HIS_NORMAL : m_mouseDownMove ? platform::HIS_PRESSED : platform::HIS_HOT;
            platform::DrawThemeBackground(theme, canvas, part, stateId, r);
            platform::CloseThemeData(theme);
            canvas.pen() = Pen{platform::clWhite, 1, PenStyle::Solid};
            line(canvas, r.left, r.top, r.right, r.top);
        } else {
            canvas.brush() = Brush{platform::clBtnFace, BrushStyle::Solid};
            canvas.pen() = Pen{platform::clWhite, 1, PenStyle::Solid};
            canvas.rectangle(p.CellRect);
        }
    }

    // The modified marker is a 4-pixel strip at the cell's end edge, mirrored right to left. It is
    // drawn only in shown column 0, and the store row decides whether it is shown.
    if (col == 0 && ShowModified.Enabled && RowModified(RealRowIndex(row))) {
        penAndBrush(canvas, ShowModified.Color());
        canvas.rectangle(mirroredIn(Rect{p.CellRect.right - 4, p.CellRect.top, p.CellRect.right, p.CellRect.bottom}, p.CellRect));
    }

    // The background event runs after the fixed looks and the markers, but before the buttons,
    // graphic and text, so those draw over what it paints.
    if (OnCustomCellBkgDraw)
        OnCustomCellBkgDraw(this, canvas, p.RCol, row, p.State, p.CellRect, false);

    // Drop-down and spin buttons shown in every cell, at its end: its right, or its left right
    // to left (the buttons draw themselves against the right edge of the rectangle they get).
    const int rightEdge = p.CellRect.right;
    const int leftEdge = p.CellRect.left;
    const bool rtl = rightToLeft();
    if (const AlwaysVisibleButtons buttons = AlwaysVisibleButtonsOf(p.RCol, row, p.IsFixedCell);
        buttons.dropDown || buttons.spin) {
        // Flat buttons win; otherwise the theme is used when one is active, else the classic look.
        // A flat grid with a tones background colour switches to the tones look.
        int look = ControlLook.FlatButton() ? blFlat : (platform::IsThemeActive() ? blTheme : blClassic);
        if (Flat() && Tones.Background.BrushColor != clNone)
            look = blTones;
        bool canEdit = true;
        // CheckCanEdit starts from true and may clear it; the buttons are then drawn disabled.
        CheckCanEdit(p.RCol, row, canEdit);
        const int buttonState = canEdit ? btsNormal : btsDisabled;
        if (buttons.dropDown) {
            const Rect& c = p.CellRect;
            // The rectangle reaches 2 pixels left, 1 pixel up and 1 pixel right of the cell. Right
            // to left its right edge is left + 20, so the button lands at the cell's left. The
            // text then loses 16 pixels at that end.
            DrawDropDownButton(canvas, this, Rect{c.left - 2, c.top - 1, rtl ? c.left + 20 : c.right + 1, c.bottom},
                               look, buttonState, Tones);
            (rtl ? p.CellRect.left : p.CellRect.right) += rtl ? 16 : -16;
        }
        if (buttons.spin) {
            // Right to left the spin buttons get a 17-pixel rectangle at the left. If a drop-down
            // was drawn first, CellRect.left has already moved 16 pixels, so the spin buttons sit
            // beside it.
            Rect at = p.CellRect;
            if (rtl)
                at.right = at.left + 17;
            DrawSpinButtons(canvas, this, at, look, buttonState, Tones);
            (rtl ? p.CellRect.left : p.CellRect.right) += rtl ? 16 : -16;
        }
    }

    // Only graphics of type ctInterface whose object implements ICellGraphic count here; for any
    // other graphic the cast yields null.
    auto* interfaced = p.Graphic.Graphic && p.Graphic.Graphic->CellType == ctInterface
                           ? dynamic_cast<ICellGraphic*>(p.Graphic.Graphic->Object)
                           : nullptr;
    // A background graphic is drawn before the text and takes in one pixel around the cell. The
    // foreground graphic step later skips it, so it is drawn once.
    if (interfaced && interfaced->IsBackground()) {
        Rect r = p.CellRect.inflated(1, 1);
        DrawCellGraphic(canvas, p, r);
    }

    const bool drawEvent = bool(onDrawCell) || bool(OnCustomCellDraw);
    // The text is skipped when a draw event is assigned and NoDefaultDraw is set, or when the cell
    // has a graphic and NoImageAndText is set.
    if (!(drawEvent && NoDefaultDraw) && !(p.Graphic.Graphic && NoImageAndText)) {
        // Text scrolled up by the cell's scroll bar stays inside the cell.
        const std::optional<platform::Region> clip = canvas.clipRegion();
        if (p.ScrollOffset > 0)
            canvas.intersectClipRect(p.CellRect);
        DrawCellText(canvas, p);
        if (p.ScrollOffset > 0)
            canvas.selectClipRegion(clip ? &*clip : nullptr);
    }

    // leftEdge and rightEdge were taken after the indicator moved the start edge, so this undoes
    // only the buttons' room. The indicator's room is given back further down.
    p.CellRect.right = rightEdge;
    p.CellRect.left = leftEdge;
    // Undoes the selection or disjunct colours DrawCellText may have set, so the later steps start
    // from the cell's own colours.
    canvas.brush().color = p.SavedBrushColor;
    canvas.font().color = p.SavedFontColor;

    // Borders are laid out on the cell grown by one pixel, which takes in the grid lines.
    DrawCellBorders(canvas, p.RCol, row, p.CellRect.inflated(1, 1));

    // The room taken for the indicator, its 2 pixels of margin included, goes back: the fixed
    // cell's edges stand where every other row's do.
    if (rowIndicator) {
        if (rightToLeft())
            p.CellRect.right += RowIndicator.width() + 2;
        else
            p.CellRect.left -= RowIndicator.width() + 2;
    }

    if (p.IsFixedCell && !Flat())
        DrawFixedEdges(canvas, p);
    // A fixed cell held down as a button (FixedAsButtons) shows sunken.
    if (p.IsFixedCell && m_fixedCellPushed && p.ACol == m_pushedFixed.X && p.ARow == m_pushedFixed.Y) {
        Rect a = p.CellRect;
        platform::DrawEdge(canvas, a, platform::BDR_SUNKENINNER, platform::BF_RIGHT | platform::BF_BOTTOM);
        a = p.CellRect;
        platform::DrawEdge(canvas, a, platform::BDR_SUNKENINNER, platform::BF_LEFT | platform::BF_TOP);
    }

    // Lines of the fixed right columns of a flat grid.
    if (FixedRightCols() > 0 && p.RCol >= TotalColCount() - FixedRightCols() && Look() != glClassic && Flat()) {
        canvas.pen() = Pen{platform::clGray, 1, PenStyle::Solid};
        const Rect& r = p.CellRect;
        if (options().testFlag(platform::goFixedHorzLine)) {
            // The lines stand one pixel outside the cell on each side, over the grid lines.
            line(canvas, r.left - 1, r.top - 1, r.right + 1, r.top - 1);
            line(canvas, r.left - 1, r.bottom + 1, r.right + 1, r.bottom + 1);
        }
        if (options().testFlag(platform::goFixedVertLine)) {
            line(canvas, r.left - 1, r.top - 1, r.left - 1, r.bottom + 1);
            line(canvas, r.right + 1, r.top - 1, r.right + 1, r.bottom + 1);
        }
    }

    // DrawNodeLines narrows the cell's start to the node indent, so a graphic drawn next starts
    // there.
    DrawNodeLines(canvas, p);

    if (p.Graphic.Graphic && !(interfaced && interfaced->IsBackground())) {
        Rect r = p.CellRect;
        // A fixed cell's own graphic starts one pixel down. For non-interface graphics the
        // rectangle as DrawCellGraphic leaves it becomes the cell rectangle, so the draw events
        // see the room that is left.
        if (p.IsFixedCell && !interfaced)
            r.top += 1;
        DrawCellGraphic(canvas, p, r);
        if (!interfaced)
            p.CellRect = r;
    }

    if (onDrawCell) {
        // Example: cell 0..100 wide with a grid line width of 1 gives 1..99.
        const Rect r{p.CellRect.left + 1, p.CellRect.top + 1, p.CellRect.right - GridLineWidth(),
                     p.CellRect.bottom - GridLineWidth()};
        onDrawCell(this, p.RCol, row, r, p.State);
    }
    // The custom draw event comes after the default drawing and gets the rectangle as narrowed by
    // the graphic.
    if (OnCustomCellDraw)
        OnCustomCellDraw(this, canvas, p.RCol, row, p.State, p.CellRect, false);

    // The focus rectangle, also around a merged cell whose base cell is current.
    if (!HideFocusRect) {
        // The block is found by the store's column, the current cell is a shown one.
        const QPoint base = BaseCell(p.RCol, row);
        // base.x() is a store column, so it goes through DisplColIndex before it is compared with
        // the grid's current shown column.
        const bool current = DisplColIndex(base.x()) == this->col() && base.y() == this->row();
        // No focus rectangle is drawn with row select, when the grid lacks focus, or when the
        // current cell is fixed.
        if (current && hasFocus() && !options().testFlag(platform::goRowSelect) && !IsFixed(this->col(), this->row())) {
            // With a grid line width of 1 there is no inflation, and the rectangle stays one pixel
            // inside the cell at the right and bottom.
            Rect r = p.CellRect.inflated(GridLineWidth() - 1, GridLineWidth() - 1);
            r.right -= 1;
            r.bottom -= 1;
            canvas.drawFocusRect(r);
        }
    }

    // While the form is designed, the header row shows each column's number in its corner.
    if (m_designing && ShowColNrs && row == 0) {
        // The number is drawn in the application font at 8 points, plain and grey, at the
        // bottom-right with a 2-pixel margin.
        canvas.brush().style = BrushStyle::Clear;
        QFont numberFont = QApplication::font();
        numberFont.setPointSize(8);
        numberFont.setBold(false);
        numberFont.setItalic(false);
        numberFont.setUnderline(false);
        numberFont.setStrikeOut(false);
        canvas.font() = platform::Font{numberFont, platform::clGray, 0};
        Rect r = p.CellRect;
        r.right -= 2;
        canvas.drawText(QString::number(p.RCol), r, platform::DT_SINGLELINE | platform::DT_BOTTOM | platform::DT_RIGHT);
    }
}

// Decides which fixed cells react to the mouse, according to HoverFixedCells; any other setting
// gives false.
bool TExtStringGridPaint::IsHoverFixed(int col, int row) const
{
    switch (HoverFixedCells) {
    case hfAll: return col < FixedCols() || row < FixedRows();
    case hfFixedColumns: return col < FixedCols();
    case hfFixedRows: return row < FixedRows();
    default: return false;
    }
}

// Paints a fixed cell's background in the gradient looks only; other looks return without drawing.
// The first case that applies draws and returns, in this order: hover or column move, active-cell
// header, sorted header, default gradient.
void TExtStringGridPaint::DrawFixedLook(Canvas& canvas, CellPaint& p)
{
    const TGridLook look = Look();
    if (look != glVekko && look != glXP && look != glVista && look != glWin7 && look != glOffice2007)
        return;
    Rect& r = p.CellRect;
    // The cell under the mouse is not hot while a column is being moved; the column being moved is
    // hot instead.
    const bool underMouse = m_hoverFixed.X == p.ACol && m_hoverFixed.Y == p.ARow && !m_colMoving;
    const bool moved = m_colMoving && p.ACol == m_colMoveIndex;
    const bool hot = IsHoverFixed(p.ACol, p.ARow) && !m_designing && (underMouse || moved);
    const bool fixedDropDown = ControlLook.FixedDropDownButton && CanShowFixedDropDown(p.RCol);
    if (hot) {
        Rect g = r;
        g.bottom += 1;
        // Pressed while the mouse is held down and moving, or during a column move.
        const bool pressed = m_mouseDownMove || m_colMoving;
        auto hover = [&](const Rect& a, bool frame) {
            DrawGradientBackground(canvas, a, VekkoGradHoverFrom, VekkoGradHoverTo, VekkoGradHoverMirrorFrom,
                                   VekkoGradHoverMirrorTo, true, frame ? VekkoGradHoverBorder : clNone, false, true);
        };
        auto down = [&](const Rect& a, bool frame) {
            DrawGradientBackground(canvas, a, VekkoGradDownFrom, VekkoGradDownTo, VekkoGradDownMirrorFrom,
                                   VekkoGradDownMirrorTo, true, frame ? VekkoGradDownBorder : clNone, false, true);
        };
        if (!pressed) {
            hover(g, true);
        } else if (fixedDropDown) {
            // The button at the header's end: its right, or its left right to left.
            const Rect button = mirroredIn(Rect{g.right - 16, g.top, g.right, g.bottom}, g);
            const Rect rest = mirroredIn(Rect{g.left, g.top, g.right - 16, g.bottom}, g);
            // While the drop-down part is held, the button shows pressed and the rest shows hover;
            // otherwise it is the other way round.
            if (m_dropDownDown) {
                down(button, false);
                hover(rest, false);
            } else {
                down(rest, false);
                hover(button, false);
            }
        } else {
            down(g, true);
        }
        if (fixedDropDown) {
            canvas.pen() = Pen{pressed ? VekkoGradDownBorder : VekkoGradHoverBorder, 1, PenStyle::Solid};
            // The separator stands 16 pixels from the end, and the triangle 8 from the end and 8
            // down. The cell's end then moves in by 16 so the text avoids the button.
            const int edge = mirroredIn(r.right - 16, r);
            line(canvas, edge, r.top, edge, r.bottom);
            DrawSmallDownTriangle(canvas, mirroredIn(r.right - 8, r), r.top + 8, platform::clBlack);
            (rightToLeft() ? r.left : r.right) += rightToLeft() ? 16 : -16;
        }
        return;
    }
    // The header is marked when it is the last fixed column in the current row or the last fixed
    // row in the current column. Example: with FixedCols 1, cell (0, current row) is marked.
    const bool activeHeader = ActiveCellShow()
                              && ((FixedCols() > 0 && FixedCols() == p.ACol + 1 && p.ARow == this->row())
                                  || (FixedRows() > 0 && FixedRows() == p.ARow + 1 && p.ACol == this->col()));
    if (activeHeader) {
        DrawGradientBackground(canvas, r, ActiveCellColor(), ActiveCellColorTo(), clNone, clNone, true, clNone, false, true);
        return;
    }
    // Only the last fixed row of the sorted store column gets this colour, and fixed columns get
    // it only when SortSettings.FixedCols is set.
    if (SortSettings.Column != -1 && SortSettings.HeaderColor != clNone && SortSettings.Column == p.RCol
        && p.ARow == FixedRows() - 1 && (p.ACol >= FixedCols() || SortSettings.FixedCols)) {
        DrawGradientBackground(canvas, r, SortSettings.HeaderColor, SortSettings.HeaderColorTo,
                               SortSettings.HeaderMirrorColor, SortSettings.HeaderMirrorColorTo, true, clNone, false, true);
        return;
    }
    // The default gradient starts from the current brush colour, so earlier brush changes (the
    // highlight, for instance) carry into it. Vista adds a white border.
    if (!Flat())
        DrawGradientBackground(canvas, r, canvas.brush().color, p.Format.colorTo, p.Format.mirrorColor,
                               p.Format.mirrorColorTo, true, look == glVista ? platform::clWhite : clNone, true, true);
}

void TExtStringGridPaint::DrawFixedEdges(Canvas& canvas, CellPaint& p)
{
    // Works on a copy, so the cell rectangle the caller keeps is unchanged. Looks not handled here
    // draw no edges.
    Rect r = p.CellRect;
    switch (Look()) {
    case glClassic: {
        r.top += 1;
        r.bottom += 1;
        r.left += 1;
        Rect a = r;
        platform::DrawEdge(canvas, a, platform::BDR_RAISEDINNER, platform::BF_LEFT | platform::BF_TOP);
        a = r;
        platform::DrawEdge(canvas, a, platform::BDR_RAISEDINNER | platform::BDR_RAISEDOUTER,
                           platform::BF_RIGHT | platform::BF_BOTTOM);
        canvas.pen() = Pen{platform::clBlack, 1, PenStyle::Solid};
        // After this line the pen stands at the bottom-right, so lineTo continues the black edge
        // along the bottom to left - 1.
        line(canvas, r.right - 1, r.top, r.right - 1, r.bottom - 1);
        canvas.lineTo(r.left - 1, r.bottom - 1);
        break;
    }
    case glVekko:
    case glXP:
        r.bottom += 1;
        if (options().testFlag(platform::goFixedHorzLine)) {
            // The dark line uses the colour HalveColor makes from the fixed colour; the white line
            // drawn next runs along the top and down the left.
            canvas.pen() = Pen{HalveColor(platform::colorToRgb(fixedColor())), 1, PenStyle::Solid};
            line(canvas, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
            canvas.pen() = Pen{platform::clWhite, 1, PenStyle::Solid};
            line(canvas, r.right - 2, r.top + 1, r.left + 1, r.top + 1);
            canvas.lineTo(r.left + 1, r.bottom - 1);
        }
        break;
    case glSoft:
        r.right += 1;
        r.bottom += 1;
        if (options().testFlag(platform::goFixedHorzLine)) {
            canvas.pen() = Pen{HalveColor(platform::colorToRgb(fixedColor())), 1, PenStyle::Solid};
            line(canvas, r.left, r.bottom - 1, r.right - 1, r.bottom - 1);
            canvas.pen() = Pen{platform::clWhite, 1, PenStyle::Solid};
            line(canvas, r.right, r.top + 1, r.left + 1, r.top + 1);
            canvas.lineTo(r.left + 1, r.bottom - 1);
        }
        if (options().testFlag(platform::goFixedVertLine)) {
            canvas.pen() = Pen{HalveColor(platform::colorToRgb(fixedColor())), 1, PenStyle::Solid};
            // The vertical pair stands in the last two columns of pixels, dark then white.
            line(canvas, r.right - 2, r.top, r.right - 2, r.bottom - 1);
            canvas.pen() = Pen{platform::clWhite, 1, PenStyle::Solid};
            line(canvas, r.right - 1, r.top, r.right - 1, r.bottom - 1);
        }
        break;
    default:
        break;
    }
}

void TExtStringGridPaint::DrawCellBorders(Canvas& canvas, int realCol, int row, Rect r)
{
    // GetCellBorder sets the canvas pen and the side flags. Each side starts from that pen, and
    // OnGetCellBorderProp may replace any of the four. The incoming pen is restored at the end.
    const Pen saved = canvas.pen();
    TCellBorders borders = 0;
    GetCellBorder(realCol, row, canvas.pen(), borders);
    Pen left = canvas.pen(), top = canvas.pen(), right = canvas.pen(), bottom = canvas.pen();
    if (OnGetCellBorderProp)
        OnGetCellBorderProp(this, row, realCol, left, top, right, bottom);
    // Half the pen width, rounded up: a width of 3 gives 2. It moves the lines off the grid lines
    // when those are shown.
    const int half = (canvas.pen().width + 1) / 2;
    const int glw = GridLineWidth();
    // Laid out as left to right; right to left each x is the mirror image inside the cell, so a
    // left border stands at the cell's right.
    const Rect area = r;
    auto x = [&](int at) { return mirroredIn(at, area); };
    int moved = 0;
    // The left edge moves in by half with vertical grid lines, and the right edge moves in by the
    // same amount once the left border is drawn.
    if (options().testFlag(platform::goVertLine)) {
        r.left += half;
        moved = half;
    }
    if (options().testFlag(platform::goHorzLine))
        r.bottom -= half;
    if (borders & cbLeft) {
        canvas.pen() = left;
        // Clamped at 0 so a border on the canvas's left edge stays visible.
        line(canvas, x(std::max(0, r.left)), r.top, x(std::max(0, r.left)), r.bottom);
    }
    r.right -= moved;
    if (borders & cbRight) {
        canvas.pen() = right;
        line(canvas, x(r.right - 1), r.top, x(r.right - 1), r.bottom);
    }
    if (borders & cbTop) {
        canvas.pen() = top;
        if (options().testFlag(platform::goHorzLine))
            r.top += half;
        // With grid lines the top border stands glw above the top, not below 0. Without them it
        // stands one pixel inside the top.
        const int y = glw != 0 ? std::max(0, r.top - glw) : r.top + 1;
        line(canvas, x(r.left), y, x(r.right), y);
    }
    if (borders & cbBottom) {
        canvas.pen() = bottom;
        // The bottom line starts glw + 1 pixels before the left edge.
        line(canvas, x(r.left - glw - 1), r.bottom - 1, x(r.right), r.bottom - 1);
    }
    canvas.pen() = saved;
}

void TExtStringGridPaint::DrawNodeLines(Canvas& canvas, CellPaint& p)
{
    // Lines are drawn only in store column 0 of non-fixed rows, when the grid has nodes and the
    // tree is shown.
    if (p.RCol != 0 || p.ARow < FixedRows() || !HasNodes() || !CellNode.ShowTree())
        return;
    const int indent = CellNode.NodeIndent();
    const int level = HasCellProperties(0, p.ARow) ? GetGridObject(0, p.ARow)->NodeLevel : 0;
    canvas.pen() = Pen{CellNode.TreeColor(), 1, PenStyle::Solid};
    Rect& r = p.CellRect;
    // The tree counts from the column's start: its left, or its right edge right to left.
    const Rect cell = r;
    auto nx = [&](int at) { return rightToLeft() ? cell.right - 1 - at : at; };
    // Example: node indent 30 and indent 12 give x = 30 + 6 - 12 + 2 = 26.
    const int x = GetNodeIndent(p.ARow) + indent / 2 - indent + 2;
    if (rightToLeft())
        r.right = cell.right - GetNodeIndent(p.ARow);
    else
        r.left = GetNodeIndent(p.ARow);
    const int mid = r.top + r.height() / 2;
    // The horizontal connector runs to the cell's far end with ShowTreeFull, else to 4 pixels past
    // the node indent.
    if (level > 0)
        line(canvas, nx(x), mid, CellNode.ShowTreeFull() ? (rightToLeft() ? cell.left : cell.right) : nx(GetNodeIndent(p.ARow) + 4), mid);
    // The connector down the node's rows: to mid-height on the last row of a branch, on to the
    // next row otherwise.
    switch (GetNodeSpanType(p.ARow)) {
    case 1: line(canvas, nx(x), r.top, nx(x), mid); break;
    // Going 4 pixels past the bottom carries the line across the grid line into the next row.
    case 2: line(canvas, nx(x), r.top, nx(x), r.bottom + 4); break;
    default: break;
    }
    // Guards the row after the last one before reading its object.
    const bool nextHasLevel = p.ARow + 1 < RowCount() && HasCellProperties(0, p.ARow + 1)
                              && GetGridObject(0, p.ARow + 1)->NodeLevel > 0;
    // One vertical per ancestor level. Example: level 2, indent 12, x 26 gives lines at 14 and 2.
    // Without a deeper row below, inner levels close with a horizontal step at mid-height.
    for (int i = 1; i <= level; ++i) {
        const int xi = nx(x - indent * i);
        line(canvas, xi, r.top, xi, mid);
        if (nextHasLevel)
            line(canvas, xi, mid, xi, r.bottom + 4);
        else if (i < level)
            line(canvas, xi, mid, nx(x + indent - indent * i), mid);
    }
    canvas.pen().style = PenStyle::Solid;
}

// --- the text part -----------------------------------------------------------------------------

void TExtStringGridPaint::DrawCellText(Canvas& canvas, CellPaint& p)
{
    // Steps in order: selection colours, text lookup, filter glyph, disjunct colours, background
    // picture or gradient, selection rectangle, then the text in its HTML, rich or plain form.
    // Backgrounds drawn here lie under the text.
    Color anchorColor = URLColor();
    const int col = p.ACol;
    const int row = p.ARow;

    // A cell counts as selected through its state, or through row select of its row in a store
    // column between the fixed left and fixed right blocks.
    bool selected = p.State.testFlag(platform::gdSelected)
                    || (RowSelect(p.SelRow) && options().testFlag(platform::goRowSelect) && p.RCol >= FixedCols()
                        && p.RCol < FirstFixedRightRealCol());
    if (selected && !IsFixed(DisplColIndex(p.RCol), row)) {
        if (ShowSelection()) {
            if (SelectionColor() != clNone)
                canvas.brush().color = SelectionColor();
            if (SelectionTextColor() != clNone && isEnabled())
                canvas.font().color = SelectionTextColor();
            anchorColor = SelectionTextColor();
        } else if (!hasFocus() || HasCheckBox(p.RCol, row)) {
            canvas.brush().color = p.SavedBrushColor;
            canvas.font().color = p.SavedFontColor;
            anchorColor = URLColor();
        }
    }

    QString text = GetFormattedCell(p.RCol, row);
    // Kind 1 is drawn as HTML and kind 2 as rich text; any other kind is plain. Kind 3 replaces
    // the text with the cell's display value and asks again for its kind.
    int kind = GetTextKind(text, EnableHTML);
    if (kind == 3) {
        GetCellDisplayValue(p.RCol, row, text);
        kind = GetTextKind(text, EnableHTML);
    }
    int errPos = 0, errLen = 0;
    // An errLen of 0 means no error underline.
    GetMarker(p.RCol, row, errPos, errLen);
    bool password = false;
    IsPasswordCell(p.RCol, row, password);
    // Each character is replaced and the length kept, so "abc" becomes three PasswordChar
    // characters and the marker positions still fit.
    if (password)
        text = QString(text.size(), PasswordChar);

    // Filter button of the filter row.
    if (p.FilterGlyph) {
        const platform::Bitmap& glyph = Filter.HasFilter(p.RCol) ? FilterDropDown.GlyphActive() : FilterDropDown.Glyph();
        // At the cell's end: its right, or its left right to left; below the grid line of a
        // fixed cell.
        const Rect& c = p.CellRect;
        // In a fixed cell the glyph starts below the grid line.
        const int top = IsFixed(col, row) ? c.top + GridLineWidth() : c.top;
        const Rect place = mirroredIn(Rect{c.right - 16, top, c.right, c.bottom}, p.CellRect);
        if (glyph.isEmpty()) {
            // Without a configured glyph, the built-in filter bitmap is drawn transparent on the
            // fixed colour.
            DrawBitmapTransparent(canvas, GridGlyph(QStringLiteral("XGRFILT")), fixedColor(), place);
        } else {
            platform::Bitmap g = glyph;
            g.setTransparent(true);
            canvas.draw(place.left, place.top, g);
        }
    }

    // A disjunct selection that does not take this cell gives it back its own colours.
    const bool fixedCell = IsFixed(col, row);
    // Skipped while the mouse is dragging out a selection.
    if (!fixedCell && !m_mouseDownMove
        && ((MouseActions.DisjunctRowSelect() && !RowSelect(p.SelRow)) || (MouseActions.DisjunctColSelect() && !ColSelect(col)))) {
        canvas.brush().color = color();
        // The cell's font as it was before the zoom, so that the zoom is added once.
        canvas.font().font = p.Format.font.font;
        canvas.font().color = GridFont().color;
        anchorColor = URLColor();
        // GetCellColor then sets the cell's own brush and font on top of the grid defaults.
        GetCellColor(p.RCol, row, p.State, canvas.brush(), canvas.font());
        AddFontPoints(canvas.font().font, ZoomFactor());
    }

    // Background picture or gradient.
    const TBackGroundCells bgCells = BackGround.Cells();
    // The picture is drawn only when the cell has no colour of its own, lies in the configured
    // cell range and is not drawn as selected.
    const bool inBgCells = bgCells == bcAll || (bgCells == bcFixed && fixedCell) || (bgCells == bcNormal && !fixedCell);
    const bool drawnSelected = ShowSelection() && p.State.testFlag(platform::gdSelected);
    if (!BackGround.Bitmap().isEmpty() && Colors(p.RCol, row) == clNone && inBgCells && !drawnSelected) {
        // The rectangle reaches glw - 1 pixels into the grid lines at the top-left.
        const Rect r{p.CellRect.left - GridLineWidth() + 1, p.CellRect.top - GridLineWidth() + 1, p.CellRect.right,
                     p.CellRect.bottom};
        if (BackGround.Display() != bdTile)
            DrawCellBackgroundFixed(canvas, r);
        else
            DrawCellBackgroundTiled(canvas, r, p.RCol, row);
    }
    const TCellType type = GetCellType(p.RCol, row);
    const bool controlCell = type == ctCheckBox || type == ctDataCheckBox || type == ctRadio || type == ctButton
                             || type == ctRadioButton;
    const bool focusedState = p.State.testFlag(platform::gdFocused);
    // The gradient goes under cells without their own colour, and under control cells even with
    // one, unless the cell shows a selected or focused look.
    if ((BackGround.Display() == bdGradientHorz || BackGround.Display() == bdGradientVert)
        && (Colors(p.RCol, row) == clNone || controlCell) && inBgCells
        && ((!p.State.testFlag(platform::gdSelected) && !focusedState)
            || (focusedState && !options().testFlag(platform::goDrawFocusSelected)) || !ShowSelection())) {
        DrawCellBackgroundGradient(canvas, Rect{p.CellRect.left - 1, p.CellRect.top - GridLineWidth(), p.CellRect.right,
                                                p.CellRect.bottom + GridLineWidth() - 1});
    }

    // The selection rectangle and its resize handle.
    if (SelectionRectangle() && !fixedCell) {
        TGridRect sel = Selection();
        // For a merged cell the rectangle is reduced to the base cell of the selection's top-left,
        // so it outlines the merged block once.
        if (IsMergedCell(p.RCol, row)) {
            const QPoint b = BaseCell(RealColIndex(sel.Left), sel.Top);
            const int shown = DisplColIndex(b.x());
            sel = TGridRect{shown, b.y(), shown, b.y()};
        }
        const int dc = DisplColIndex(p.RCol);
        if (sel.contains(dc, row)) {
            const int glw = GridLineWidth();
            const Rect& r = p.CellRect;
            // Laid out as left to right; right to left each x is the mirror image inside the
            // cell (the selection's first column is its right end, the handle bottom-left).
            auto x = [&](int at) { return mirroredIn(at, r); };
            // Drawn with a 2-pixel pen; the width goes back to 1 afterwards.
            canvas.pen() = Pen{SelectionRectangleColor, 2, PenStyle::Solid};
            if (dc == sel.Left)
                line(canvas, x(r.left - glw + 1), r.bottom, x(r.left - glw + 1), r.top - glw);
            if (dc == sel.Right)
                line(canvas, x(r.right - 1), r.bottom, x(r.right - 1), r.top - glw);
            // In the selection's last column the lines stop one pixel short, matching the vertical
            // line there.
            const int right = dc == sel.Right ? r.right - 1 : r.right;
            if (row == sel.Top)
                line(canvas, x(r.left - glw), r.top - glw + 1, x(right), r.top - glw + 1);
            if (row == sel.Bottom)
                line(canvas, x(r.left - glw), r.bottom, x(right), r.bottom);
            // The resize handle is a 4 by 4 square in the corner of the selection's last cell.
            if (SelectionResizer() && dc == sel.Right && row == sel.Bottom) {
                penAndBrush(canvas, SelectionRectangleColor);
                canvas.rectangle(mirroredIn(Rect{r.right - 4, r.bottom - 4, r.right, r.bottom}, r));
            }
            canvas.pen().width = 1;
        }
    }

    // A graphic that hides text ends the cell here, after the backgrounds and the selection
    // rectangle.
    if (!p.Graphic.ShowText)
        return;

    int graphicIndent = 0;
    Rect tr = CellTextRect(p, graphicIndent);
    const TCellGraphicInfo& g = p.Graphic;
    // A single line's height, measured once and used for the wrap test and the error underline.
    const int lineHeight = canvas.textHeight(QStringLiteral("hg"));
    // Right to left the text rectangle is the mirror image inside the cell (the offsets, the
    // graphic's room and the indent on the other side) and the alignment turns with it.
    auto shown = [&](const Rect& r) { return mirroredIn(r, p.CellRect); };

    const bool sortCell = IsSortGlyphCell(p.RCol, row);
    const bool sortGlyph = sortCell && SortGlyphDrawn(p.RCol);
    // The glyph centre goes at mid-height, or 8 pixels from the bottom or top.
    auto sortY = [&](const Rect& r) {
        switch (p.Format.vAlignment) {
        case vtaCenter: return r.top + (r.bottom - r.top) / 2;
        case vtaBottom: return r.bottom - 8;
        default: return r.top + 8;
        }
    };

    if (kind == 1) {
        tr = CellHTMLRect(p, tr);
        THTMLDrawParams params;
        params.Images = GetGridImageList();
        params.Container = PictureContainer;
        params.ImageCache = &m_imageCache;
        params.AnchorColor = anchorColor;
        // Only the cell under the mouse passes its hovered link; every other cell passes -1.
        params.HoverAnchor = m_hoverCell.X == col && m_hoverCell.Y == row ? m_hoverLink : -1;
        params.HoverUnderlineOnly = URLUnderlineOnHover;
        params.BlinkPhase = m_gridBlink;
        params.Window = this;
        params.WordWrap = p.Format.wordWrap;
        params.BiDiMode = rightToLeft() ? 1 : 0;
        THTMLDrawResult result;
        const platform::BkMode mode = canvas.bkMode();
        // Transparent mode keeps the painted background behind the HTML text; the previous mode is
        // restored.
        canvas.setBkMode(platform::BkMode::Transparent);
        HTMLDrawText(canvas, text, shown(tr), params, result);
        canvas.setBkMode(mode);
        // The measured width plus 2 is kept in the record for later steps.
        p.TextWidth = result.TextWidth + 2;
        if (sortGlyph)
            DrawSortGlyph(canvas, p.RCol, sortY(tr), mirroredIn(tr.right + 2, p.CellRect));
    } else if (kind == 2) {
        // The pen takes the brush colour. The fill is skipped for a selected, unfocused cell with
        // no selection colour; the rich text then draws with a clear brush. Afterwards the brush
        // is solid again and the font colour black.
        canvas.pen().color = canvas.brush().color;
        if (!(p.State.testFlag(platform::gdSelected) && !focusedState && SelectionColor() == clNone)) {
            canvas.brush().style = BrushStyle::Solid;
            canvas.fillRect(shown(tr));
        }
        canvas.brush().style = BrushStyle::Clear;
        DrawRichCell(p.RCol, row, shown(tr), canvas);
        canvas.brush().style = BrushStyle::Solid;
        canvas.font().color = platform::clBlack;
    } else {
        // A centred sorted header moves its text 10 pixels toward the end to make room for the
        // glyph.
        if (p.Format.alignment == Alignment::taCenter && row == SortSettings.Row && SortSettings.Show
            && p.RCol == SortSettings.Column)
            tr.left += 10;
        const QString raw = GetGridCell(p.RCol, row);
        // The URL test looks at the stored cell text, not at the formatted one.
        const bool url = URLShow() && IsURL(raw);
        if (url) {
            if (!URLFull())
                StripURLProtocol(text);
            canvas.font().font.setUnderline(true);
            canvas.font().color = anchorColor;
        }
        const TCellTextFlags tf = CellTextFlags(CountLines(text, Multilinecells), p.Format.wordWrap, Multilinecells,
                                                EnhTextSize, p.Format.alignment, p.Format.vAlignment);
        if (tf.firstLineOnly) {
            QString rest = text;
            // Only the first line is drawn when CellTextFlags asks for it.
            text = ExtractFirstLine(rest, Multilinecells);
        }
        unsigned flags = drawTextBiDiModeFlags(tf.flags);
        const platform::BkMode mode = canvas.bkMode();
        canvas.setBkMode(platform::BkMode::Transparent);
        // The filter button's 16 pixels are taken before the rectangle is mirrored, so right to
        // left they come off the left.
        if (p.FilterGlyph)
            tr.right -= 16;
        tr = shown(tr);
        // A cell one line high shows only the first line of wrapped text: a header a few
        // pixels too narrow would lose every word after the first. Such text stays on one
        // line, in a slightly smaller font when that makes it fit, else clipped at the edge.
        const QFont fullFont = canvas.font().font;
        if ((flags & platform::DT_WORDBREAK) && !text.contains(u'\n') && tr.height() < 2 * lineHeight) {
            // The line count stops at 2, which is enough to know the text would wrap. If it is
            // still too wide after shrinking, it is aligned to the start so it clips at the end.
            if (canvas.textLineCount(text, tr.width(), flags, 2) >= 2) {
                flags = (flags & ~(platform::DT_WORDBREAK | platform::DT_EDITCONTROL)) | platform::DT_SINGLELINE;
                ShrinkFontToWidth(canvas.font().font, text, tr.width());
                if (canvas.textWidth(text, tr.width()) > tr.width())
                    flags = (flags & ~(platform::DT_CENTER | platform::DT_RIGHT)) | drawTextBiDiModeFlags(platform::DT_LEFT);
            }
        }
        // With a graphic, the text's measured width plus 2 is stored for later steps.
        if (g.Graphic && !text.isEmpty()) {
            Rect m = tr;
            canvas.drawText(text, m, flags | platform::DT_CALCRECT);
            p.TextWidth = m.right - m.left + 2;
        }
        Rect draw = tr;
        canvas.drawText(text, draw, flags);
        // The underline is drawn only for empty and value cells, placed from where the first line
        // actually starts.
        if (errLen > 0 && (type == ctEmpty || type == ctValue))
            DrawErrorUnderline(canvas, text, FirstLinePlace(canvas, text, tr, flags, lineHeight), lineHeight, errPos, errLen);
        // Undoes a shrink made for the one-line fit.
        canvas.font().font = fullFont;
        canvas.setBkMode(mode);
        if (sortGlyph) {
            Rect r = p.CellRect;
            if (p.FilterGlyph)
                r.right -= 16;
            // Example: a cell 200 wide, text 50 wide. Left aligned gives x = left + 50 +
            // graphicIndent + 10; right aligned gives right - 60; any other alignment gives left +
            // 8.
            const int w = canvas.textWidth(text, r.right - r.left - 16);
            const int q = std::max(0, std::min(r.right - r.left - 16, w));
            int x = r.left + 8;
            if (p.Format.alignment == Alignment::taLeftJustify)
                x = r.left + q + graphicIndent + 10;
            else if (p.Format.alignment == Alignment::taRightJustify)
                x = r.right - q - 10;
            DrawSortGlyph(canvas, p.RCol, sortY(r), mirroredIn(x, p.CellRect));
        }
        // The underline is switched off again after a URL.
        if (url)
            canvas.font().font.setUnderline(false);
    }
}

void TExtStringGridPaint::DrawRichCell(int realCol, int row, const Rect& rect, Canvas& canvas)
{
    // Nothing is drawn at design time.
    if (Designing())
        return;
    // The hidden rich edit control renders the cell's document with its fonts, colours and
    // paragraphs; what is behind it stays as the cell's background left it.
    platform::TRichEdit* edit = RichEdit();
    CellToRich(realCol, row, edit);
    // The selection colour of the text applies on the screen, not on paper.
    const QPaintDevice* device = canvas.painter().device();
    // A positive print zoom marks paper output; it is passed to FormatRange, while the screen uses
    // 1.0.
    const bool screen = !(m_richPrintZoom > 0);
    if (screen && !SelectionRTFKeep && SelectionTextColor() != clNone && RichCellSelected(realCol, row))
        edit->SetAllTextColor(SelectionTextColor());
    // The text margin is given in screen pixels; on a finer surface it grows with it.
    const double dpiX = device && device->logicalDpiX() > 0 ? device->logicalDpiX() : 96.0;
    // Example: XYOffset.x 2 on a 192-dpi device gives a margin of 4. Without a device, or with no
    // dpi, 96 is assumed.
    const int margin = int(std::lround(XYOffset.x() * dpiX / 96.0));
    edit->FormatRange(canvas, rect.inflated(-margin, -margin), platform::clWindowText, screen ? 1.0 : m_richPrintZoom);
}

bool TExtStringGridPaint::RichCellSelected(int realCol, int row) const
{
    // Disjunct row and column selections are checked first. Then the rectangular selection
    // applies, excluding fixed cells and the focused current cell unless goDrawFocusSelected is
    // set.
    const int displCol = DisplColIndex(realCol);
    const bool disjunctRow = MouseActions.DisjunctRowSelect();
    const int selRow = MouseActions.RowSelectPersistent ? RealRowIndex(row) : row;
    if (disjunctRow && RowSelect(selRow))
        return true;
    if (MouseActions.DisjunctColSelect() && ColSelect(displCol))
        return true;
    if (disjunctRow || displCol < FixedCols() || row < FixedRows())
        return false;
    const bool focusedCurrent = realCol == RealColIndex(col()) && row == this->row() && hasFocus()
                                && !options().testFlag(platform::goDrawFocusSelected);
    return Selection().contains(displCol, row) && !focusedCurrent;
}

// Right to left the background lies as the mirror image of the left-to-right one: a fixed
// picture at Left from the client's right edge, the tiling from the first column's right edge
// leftwards, a horizontal gradient from the right edge; the picture itself is not turned.
void TExtStringGridPaint::DrawCellBackgroundFixed(Canvas& canvas, const Rect& r)
{
    const platform::Bitmap& bmp = BackGround.Bitmap();
    // Only the part of the picture inside r is copied. The source rectangle is that part moved
    // into picture coordinates: with a picture at (10, 10), a part from 50 to 60 comes from 40 to
    // 50.
    const Rect pic =
        mirrored(Rect{BackGround.Left(), BackGround.Top(), BackGround.Left() + bmp.width(), BackGround.Top() + bmp.height()});
    const Rect part = pic.intersected(r);
    if (part.isEmpty())
        return;
    platform::Bitmap copy = bmp;
    const Canvas source(copy);
    canvas.copyRect(part, source, part.offset(-pic.left, -pic.top));
}

void TExtStringGridPaint::TileBackground(Canvas& canvas, const Rect& area, QPoint origin)
{
    const platform::Bitmap& bmp = BackGround.Bitmap();
    const int bw = bmp.width(), bh = bmp.height();
    if (bw <= 0 || bh <= 0 || area.isEmpty())
        return;
    // The first tile corner at or before the area's top-left.
    auto before = [](int from, int at, int size) { return at - (((at - from) % size) + size) % size; };
    const int x0 = before(origin.x(), area.left, bw), y0 = before(origin.y(), area.top, bh);
    platform::Bitmap copy = bmp;
    const Canvas source(copy);
    // Each tile is clipped to the area, so partial tiles at the edges copy only their visible
    // part.
    for (int y = y0; y < area.bottom; y += bh) {
        const int top = std::max(y, area.top), bottom = std::min(y + bh, area.bottom);
        for (int x = x0; x < area.right; x += bw) {
            const int left = std::max(x, area.left), right = std::min(x + bw, area.right);
            canvas.copyRect(Rect{left, top, right, bottom}, source, Rect{left - x, top - y, right - x, bottom - y});
        }
    }
}

void TExtStringGridPaint::DrawCellBackgroundTiled(Canvas& canvas, const Rect& r, int realCol, int row)
{
    const platform::Bitmap& bmp = BackGround.Bitmap();
    if (bmp.isEmpty())
        return;
    const bool fromData = BackGround.Cells() == bcNormal;
    const int firstCol = fromData ? FixedCols() : 0;
    const int firstRow = fromData ? FixedRows() : 0;
    int ox = 0, oy = 0;
    // ox and oy add up the sizes of the shown columns and rows before this cell, counted from the
    // first data cell when only normal cells are painted, so the picture continues across cells.
    for (int c = firstCol; c < DisplColIndex(realCol); ++c)
        ox += colWidths(c);
    for (int rr = firstRow; rr < row; ++rr)
        oy += rowHeights(rr);
    // The tiling starts one pixel before the cell's start, ox into the picture.
    const int originX = rightToLeft() ? r.right + 1 + ox : r.left - 1 - ox;
    TileBackground(canvas, Rect{r.left - 1, r.top - 1, r.right, r.bottom}, QPoint(originX, r.top - 1 - oy));
}

void TExtStringGridPaint::DrawCellBackgroundGradient(Canvas& canvas, const Rect& r)
{
    const bool horizontal = BackGround.Display() == bdGradientHorz;
    const int span = horizontal ? width() : height();
    const bool fromRight = horizontal && rightToLeft();
    // Positions are measured over the whole control width or height. Right to left, a horizontal
    // gradient counts from the right edge. Example: span 400 and a cell from 100 to 200 take the
    // colours at 100 and 200.
    const int from = horizontal ? (fromRight ? span - r.left : r.left) : r.top;
    const int to = horizontal ? (fromRight ? span - r.right : r.right) : r.bottom;
    const Color a = InterpolateColor(BackGround.Color(), BackGround.ColorTo(), 0, span, from);
    const Color b = InterpolateColor(BackGround.Color(), BackGround.ColorTo(), 0, span, to);
    penAndBrush(canvas, fromRight ? a : b);
    // The pen and brush are set to the colour at the cell's right-hand end before the 128 gradient
    // steps are drawn.
    DrawGradientSteps(canvas, a, b, horizontal, r, 128);
}

// --- sort glyph cells ---------------------------------------------------------------------------

int TExtStringGridPaint::SortIndexPosition(int realCol) const { return SortIndexes.FindIndex(realCol); }

bool TExtStringGridPaint::IsSortGlyphCell(int realCol, int row) const
{
    auto* self = const_cast<TExtStringGridPaint*>(this);
    // The cell must be in a sort glyph row, belong to the sort column or the sort indexes, and lie
    // outside the fixed columns unless FixedCols is set in the sort settings.
    return self->IsSortGlyphRow(realCol, row) && (realCol == SortSettings.Column || SortIndexPosition(realCol) >= 0)
           && FixedRows() > 0 && (realCol >= FixedCols() || SortSettings.FixedCols);
}

bool TExtStringGridPaint::SortGlyphDrawn(int realCol) const
{
    // Columns outside the indexes (-1) and the first index always show a glyph; later indexes show
    // one only with IndexShow.
    return !(SortIndexPosition(realCol) >= 1 && !SortSettings.IndexShow);
}

platform::Font TExtStringGridPaint::CellTextFont(const CellPaint& p) const
{
    // Adds the zoom to a copy; p.Format keeps the unzoomed font.
    platform::Font font = p.Format.font;
    AddFontPoints(font.font, ZoomFactor());
    return font;
}

Rect TExtStringGridPaint::CellTextRect(const CellPaint& p, int& graphicIndent)
{
    // Order matters: fixed-cell inset, scroll offset, XYOffset, graphic room, then node indent.
    // PaintedHTMLRect reproduces the painted text rectangle through this same method.
    Rect tr = p.CellRect;
    // Fixed cells are told by the shown column, as everywhere in the painter; the filter row's
    // text starts at the cell's edge, beside its button.
    if (IsFixed(p.ACol, p.ARow) && !p.FilterGlyph) {
        tr.left += GridLineWidth();
        tr.top += GridLineWidth();
    }
    // A positive scroll offset moves the text up; the caller clips it to the cell.
    tr.top -= p.ScrollOffset;
    // The horizontal offset is taken off the right too unless it applies to the top-left only.
    if (!XYOffsetTopLeftOnly)
        tr.right -= XYOffset.x();
    tr.left += XYOffset.x();
    tr.top += XYOffset.y();
    graphicIndent = 0;
    const TCellGraphicInfo& g = p.Graphic;
    if (g.Graphic) {
        // A graphic before the text moves the text over. Only left-aligned text gets the indent
        // reported, while a graphic at the left only reports it.
        if (g.HAlign == haBeforeText) {
            tr.left += g.Width;
            if (p.Format.alignment == Alignment::taLeftJustify)
                graphicIndent = g.Width;
        } else if (g.HAlign == haLeft) {
            graphicIndent = g.Width;
        } else if (g.HAlign == haAfterText) {
            tr.right -= g.Width;
        }
        if (g.VAlign == vaAboveText)
            tr.top += g.Height;
        else if (g.VAlign == vaUnderText)
            tr.bottom -= g.Height;
    }
    const int row = p.ARow;
    // Column 0 text of a non-node row moves in by the node indent.
    if (p.RCol == 0 && HasNodes() && !(HasCellProperties(0, row) && GetCellType(0, row) == ctNode))
        tr.left += GetNodeIndent(row);
    return tr;
}

Rect TExtStringGridPaint::CellHTMLRect(const CellPaint& p, Rect tr)
{
    // Keeps 18 pixels for the filter button and 10 for the sort glyph, and widens the start by one
    // pixel.
    if (p.FilterGlyph)
        tr.right -= 18;
    tr.left -= 1;
    if (IsSortGlyphCell(p.RCol, p.ARow))
        tr.right -= 10;
    return tr;
}

Rect TExtStringGridPaint::PaintedHTMLRect(int col, int row, TCellFormat& format)
{
    // Gives the HTML text rectangle as painting would place it, without drawing anything. A cell
    // that is not on screen gives an empty rectangle. format goes in and comes back with the
    // visual properties and the zoomed font.
    const Rect cell = CellRect(col, row);
    if (cell.isEmpty())
        return Rect{};
    const bool fixedCell = IsFixed(col, row) || col < FixedCols() || row < FixedRows();
    TGridDrawState state;
    if (fixedCell)
        state |= platform::gdFixed;
    CellPaint p;
    p.Format = format;
    PrepareCellPaint(p, col, row, CellContentRect(cell, fixedCell, GridLineWidth()), state);
    format = p.Format;
    format.font = CellTextFont(p);
    // Same fixed rule as when painting, including the hover-row exception.
    p.IsFixedCell = fixedCell && !(HoverRow && row == HoverRowIdx && (HoverRowCells & hcFixed));
    // Takes the same room the painting takes for the indicator and the always-visible buttons.
    ReserveIndicatorAndButtons(p, row);
    int graphicIndent = 0;
    // Right to left the text stands in the mirror image inside the cell, as painted.
    return mirroredIn(CellHTMLRect(p, CellTextRect(p, graphicIndent)), p.CellRect);
}

bool TExtStringGridPaint::ShowsRowIndicator(int realCol, int row) const
{
    // Only in store column 0 of the current row, with fixed columns and a non-empty bitmap. It is
    // not shown when the grid has only fixed rows and FixedRowAlways is set.
    return realCol == 0 && row == this->row() && FixedCols() > 0 && !RowIndicator.isEmpty()
           && !(RowCount() == FixedRows() && FixedRowAlways());
}

TExtStringGridPaint::AlwaysVisibleButtons TExtStringGridPaint::AlwaysVisibleButtonsOf(int realCol, int row,
                                                                                      bool fixedCell)
{
    AlwaysVisibleButtons b;
    // Fixed cells never get always-visible buttons.
    if (fixedCell)
        return b;
    b.dropDown = ControlLook.DropDownAlwaysVisible() && HasComboBox(realCol, row);
    b.spin = ControlLook.SpinButtonsAlwaysVisible() && HasSpinEdit(realCol, row);
    return b;
}

void TExtStringGridPaint::ReserveIndicatorAndButtons(CellPaint& p, int row)
{
    const bool rtl = rightToLeft();
    // The indicator at the cell's start (its right edge right to left), the buttons at its end.
    if (ShowsRowIndicator(p.RCol, row))
        (rtl ? p.CellRect.right : p.CellRect.left) += rtl ? -(RowIndicator.width() + 2) : RowIndicator.width() + 2;
    const AlwaysVisibleButtons buttons = AlwaysVisibleButtonsOf(p.RCol, row, p.IsFixedCell);
    // Each button takes 16 pixels, so both together take 32, at the cell's end.
    const int end = (buttons.dropDown ? 16 : 0) + (buttons.spin ? 16 : 0);
    (rtl ? p.CellRect.left : p.CellRect.right) += rtl ? end : -end;
}

} // namespace controls::grid
