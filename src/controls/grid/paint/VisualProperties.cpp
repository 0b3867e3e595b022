// How a cell looks and how much room it takes: its colours, font, gradient, alignment and word
// wrap, the text it shows, and the sizes of its text and graphic.
#include "controls/grid/paint/GridPaint.h"

#include "controls/grid/html/HTMLDraw.h"
#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/core/Format.h"
#include "platform/draw/Graphics.h"
#include "platform/richedit/RichEdit.h"

#include <QImage>
#include <cmath>
#include <numbers>

namespace controls::grid {

using platform::Alignment;
using platform::clNone;

namespace {

bool isNumberText(const QString& text)
{
    // Surrounding whitespace is trimmed before detection. Only the type codes 0, 1 and 5 count as
    // a number; every other code counts as text.
    const int type = DetectNumberType(text.trimmed());
    return type == 0 || type == 1 || type == 5;
}

// A canvas to measure on outside painting.
struct MeasureCanvas {
    // A 1x1 image gives a canvas with real font metrics without a window. The canvas is declared
    // after the image, so it is built after it and destroyed before it.
    QImage image{1, 1, QImage::Format_RGB32};
    Canvas canvas{&image};
};

} // namespace

// --- visual properties ----------------------------------------------------------------------

void TExtStringGridPaint::GetVisualProperties(int col, int row, TGridDrawState& state, bool print, bool select,
                                              bool remap, TCellFormat& f)
{
    // Only the fixed rows and columns at the top and left count as not normal here. Fixed right
    // columns and footer rows still take the normal font.
    const bool normalCell = col >= FixedCols() && row >= FixedRows();
    // When printing with its own fonts, normal cells take the print font and the rest take the
    // fixed print font. Otherwise the display fonts are used.
    if (print && !PrintSettings.UseDisplayFont)
        f.font = normalCell ? platform::Font{PrintSettings.Font, PrintSettings.FontColor, 0}
                            : platform::Font{PrintSettings.FixedFont, PrintSettings.FixedFontColor, 0};
    else
        f.font = normalCell ? GridFont() : platform::Font{FixedFont(), FixedFontColor, 0};

    // With remap false, col is taken as already being a real index. The row is always mapped.
    const int realCol = remap ? RealColIndex(col) : col;
    const int realRow = RealRowIndex(row);

    // Every colour starts as clNone, so the later steps can tell whether anything has set one.
    f.brush.color = clNone;
    f.brush.style = platform::BrushStyle::Solid;
    f.colorTo = clNone;
    f.mirrorColor = clNone;
    f.mirrorColorTo = clNone;

    // coloured marks a plain, rotated or empty cell that carries its own brush colour. Such a cell
    // keeps that colour over the fixed and look colours below.
    bool coloured = false;
    // A merged block looks as its base cell does, also where the base's row or column is hidden.
    if (const TCellProperties* p = BlockProperties(realCol, row)) {
        const TCellType type = GetCellType(realCol, row);
        // For these types only a set colour counts. For other types the base's colour is copied
        // even when it is clNone, which leaves the default choice below to fill it in.
        if (type == ctNone || type == ctRotated || type == ctEmpty) {
            if (p->BrushColor() != clNone) {
                f.brush.color = p->BrushColor();
                coloured = true;
            }
        } else {
            f.brush.color = p->BrushColor();
        }
        // On paper with a print font, only what the program set for the cell beats it.
        p->ApplyFont(f.font, print && !PrintSettings.UseDisplayFont);
        f.wordWrap = p->WordWrap();
        f.colorTo = p->BrushColorTo();
        f.gradient = p->GradientDirection;
    }
    // A selected cell always uses a vertical gradient, whatever direction its properties gave.
    if (state.testFlag(platform::gdSelected))
        f.gradient = GradientVertical;

    // Default colouring: the grid colour, a band colour inside the band area, and the fixed colour
    // outside the data area. Example: with one fixed row, row 0 gets fixedColor and row 1 gets its
    // band colour.
    if (f.brush.color == clNone) {
        f.brush.color = color();
        const bool inBandArea = col >= FixedCols() && col < FirstFixedRightCol()
                                && row >= FixedRows() && row < FirstFooterRow();
        // On paper, bands are drawn only when Bands.Print is set.
        if (Bands.Active() && (!print || Bands.Print) && inBandArea)
            f.brush.color = BandColor(row, FixedRows(), Bands.TotalLength(), Bands.PrimaryLength(),
                                      Bands.PrimaryColor(), Bands.SecondaryColor(), color());
        if (col < FixedCols() || row < FixedRows() || col >= FirstFixedRightCol()
            || row >= FirstFooterRow())
            f.brush.color = fixedColor();
    }

    // fixed also takes in cells that IsFixed marks anywhere in the grid, not only the top and left
    // ones.
    const bool fixed = IsFixed(col, row) || col < FixedCols() || row < FixedRows();
    // On screen, a fixed cell without its own colour gets the fixed colour, the fixed font and the
    // gdFixed flag. On paper it keeps the print font.
    if (fixed && !coloured && !print) {
        f.brush.color = fixedColor();
        f.font = platform::Font{FixedFont(), FixedFontColor, 0};
        state |= platform::gdFixed;
    }
    // Any look above classic replaces the fixed colour with its four gradient colours, on paper as
    // well.
    if (fixed && !coloured && Look() > glClassic) {
        f.brush.color = VekkoGradientFrom();
        f.colorTo = VekkoGradientTo();
        f.mirrorColor = VekkoGradientMirrorFrom();
        f.mirrorColorTo = VekkoGradientMirrorTo();
    }

    // The colour hooks run after the defaults so that they can override them, and they get the
    // real column.
    if (print)
        GetCellPrintColor(realCol, row, state, f.brush, f.font);
    else
        GetCellColor(realCol, row, state, f.brush, f.font);

    // The brush colour goes through a local copy. The hook may change it, the three gradient
    // colours and the gradient direction.
    if (OnGetCellGradient) {
        Color c = f.brush.color;
        OnGetCellGradient(this, row, realCol, c, f.colorTo, f.mirrorColor, f.mirrorColorTo, f.gradient);
        f.brush.color = c;
    }

    // The colours before any selection colouring are kept so that the focused cell under disjunct
    // cell selection can return to them.
    const Color unselectedBrush = f.brush.color;
    const Color unselectedFont = f.font.color;
    // The brush and gradient colours are always replaced. The text colour is replaced only when
    // SelectionTextColor is set.
    auto selectionColours = [&]() {
        f.brush.color = SelectionColor();
        f.colorTo = SelectionColorTo();
        f.mirrorColor = SelectionMirrorColor();
        f.mirrorColorTo = SelectionMirrorColorTo();
        if (SelectionTextColor() != clNone)
            f.font.color = SelectionTextColor();
    };
    // During a mouse drag, the current row is judged by the grid's selected flag instead of its
    // stored row flag.
    const bool mouseOnRow = m_mouseDownMove && row == this->row();
    const bool mayShowSelection = normalCell && !print && select && ShowSelection() && !fixed;

    if (mayShowSelection && MouseActions.DisjunctRowSelect()) {
        const bool flagged = RowSelect(RowSelectIndex(row));
        // A row shows as selected when its flag is stored (except the current row during a drag),
        // or during a drag when the grid marks it selected without a flag. Assigning gdSelected
        // drops all other flags, such as gdFocused.
        if ((!mouseOnRow && flagged) || (m_mouseDownMove && !flagged && state.testFlag(platform::gdSelected))) {
            state = platform::gdSelected;
            selectionColours();
        } else {
            state &= ~TGridDrawState(platform::gdSelected);
        }
    }
    if (mayShowSelection && MouseActions.DisjunctColSelect()) {
        // The same rule applies to columns, but an unflagged column keeps whatever selected flag
        // it had.
        const bool flagged = ColSelect(col);
        if (((!m_mouseDownMove || col != this->col()) && flagged)
            || (m_mouseDownMove && !flagged && state.testFlag(platform::gdSelected))) {
            state = platform::gdSelected;
            selectionColours();
        }
    }
    // Range selection applies only when neither disjunct mode is on. A cell marked selected during
    // a drag qualifies as well.
    const bool rangeSelected = select && !print && ShowSelection() && !fixed && IsSelected(col, row)
                               && !MouseActions.DisjunctRowSelect() && !MouseActions.DisjunctColSelect();
    if (rangeSelected || (state.testFlag(platform::gdSelected) && m_mouseDownMove && ShowSelection())) {
        const Color brush = f.brush.color;
        selectionColours();
        // Without a selection colour, selected cells show the platform highlight.
        if (SelectionColor() == clNone) {
            // Without a selection colour the selected cells show the platform's highlight; the
            // focused cell keeps its own colour.
            f.brush.color = state.testFlag(platform::gdFocused) ? brush : platform::clHighlight;
        } else if (brush != color()) {
            f.brush.color = BlendColorsIf(SelectionColor(), brush, SelectionColorMixer(), SelectionColorMixerFactor());
        }
        state |= platform::gdSelected;
    }
    // Paper shows no selection: neither the picked cells nor the lightened rows of a disjunct
    // row selection are printed.
    if (MouseActions.DisjunctCellSelect() && ShowSelection() && !print) {
        // Under disjunct cell selection, picked cells get the selection colours. The current cell,
        // when not picked, gets back its unselected colours and loses the flag.
        if (SelectedCells(col, row)) {
            selectionColours();
            state |= platform::gdSelected;
        } else if (col == this->col() && row == this->row()) {
            state &= ~TGridDrawState(platform::gdSelected);
            f.brush.color = unselectedBrush;
            f.font.color = unselectedFont;
        }
    }
    // A disabled row or a disabled grid overrides even the selection text colour.
    if (UseDisabledFont && (!RowEnabled(realRow) || !isEnabled()))
        f.font.color = DisabledFontColor;
    // Under disjunct row selection without a selection gradient, selected rows other than the
    // current one get their brush passed through AdjustColorBrightness, which sets them apart from
    // the current row.
    if (!print && IsSelected(col, row) && row != this->row() && MouseActions.DisjunctRowSelect()
        && SelectionColorTo() == clNone)
        f.brush.color = AdjustColorBrightness(f.brush.color, 7);

    // The word wrap hook starts from the properties' value. Alignment is resolved last so that it
    // can use the final cell.
    bool ww = f.wordWrap;
    GetCellWordWrap(realCol, row, ww);
    f.wordWrap = ww;
    ResolveCellAlignment(realCol, row, f.alignment, f.vAlignment);
}

TCellGraphicInfo TExtStringGridPaint::GetCellGraphicInfo(int col, int row)
{
    // A cell without a graphic returns these defaults.
    TCellGraphicInfo info;
    TCellGraphic* g = GetCellGraphic(col, row);
    info.Graphic = g;
    if (!g)
        return info;
    info.HAlign = g->CellHAlign;
    info.VAlign = g->CellVAlign;
    const int check = ControlLook.CheckSize();
    // A missing image list leaves the size at its default.
    auto imageList = [&]() {
        if (platform::TImageList* list = GetGridImageList()) {
            info.Width = list->Width();
            info.Height = list->Height();
        }
    };
    // ShowText is cleared for the types whose graphic takes the place of the text.
    switch (GetCellType(col, row)) {
    case ctBitmap:
        if (g->Bitmap) {
            info.Width = g->Bitmap->width();
            info.Height = g->Bitmap->height();
        }
        break;
    case ctIcon:
        if (g->Icon) {
            info.Width = g->Icon->width();
            info.Height = g->Icon->height();
        }
        break;
    case ctImageList:
        imageList();
        break;
    case ctDataImage:
        imageList();
        info.ShowText = false;
        break;
    case ctCheckBox:
    case ctTriStateCheckBox:
        info.Width = info.Height = check;
        break;
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
        info.Width = info.Height = check;
        info.ShowText = false;
        break;
    case ctRotated:
    case ctRadio:
    case ctProgress:
    case ctRangeIndicator:
    case ctXPProgress:
        info.ShowText = false;
        break;
    case ctImages:
        // n is the number of indexes in IntList. CellBoolean lays the images side by side.
        // Example: 3 images of 16x16 give 48x16, or 16x48 when stacked.
        if (platform::TImageList* list = GetGridImageList()) {
            const int n = g->IntList() ? g->IntList()->Count() : 0;
            if (g->CellBoolean) {
                info.Width = n * list->Width();
                info.Height = list->Height();
            } else {
                info.Width = list->Width();
                info.Height = n * list->Height();
            }
        }
        break;
    case ctPicture:
    case ctFilePicture: {
        // The picture is sized to fit the cell at its display column.
        const QPoint cs = CellSize(DisplColIndex(col), row);
        QPoint size(0, 0);
        g->GetPictureSize(cs.x(), cs.y(), true, size);
        info.Width = size.x();
        info.Height = size.y();
        break;
    }
    case ctButton:
    case ctBitButton:
        // The button size is packed into CellIndex: width in the low 16 bits, height in the next
        // 16. Example: 0x00170050 gives 80 wide and 23 high.
        info.Width = g->CellIndex & 0xFFFF;
        info.Height = (g->CellIndex >> 16) & 0xFFFF;
        break;
    case ctProgressPie:
        info.Width = info.Height = 20;
        break;
    case ctInterface:
        if (auto* ig = dynamic_cast<ICellGraphic*>(g->Object)) {
            info.Width = ig->GetWidth();
            info.Height = ig->GetHeight();
        }
        break;
    case ctRadioButton:
        info.Width = info.Height = ControlLook.RadioSize() + 4;
        break;
    case ctShape:
        // A square as high as the row minus the top and bottom offset. Example: row 20 and
        // XYOffset.y 2 give 16x16.
        info.Width = info.Height = rowHeights(row) - 2 * XYOffset.y();
        break;
    case ctRating:
        // Example: a CellAngle of 5 gives 90x16.
        info.Width = g->CellAngle * 18;
        info.Height = 16;
        info.ShowText = false;
        break;
    default:
        break;
    }
    return info;
}

// --- alignment and shown text -----------------------------------------------------------------

void TExtStringGridPaint::ResolveCellAlignment(int col, int row, Alignment& hAlign, TVAlignment& vAlign)
{
    // The grid defaults come first, and each later step may override them.
    hAlign = DefaultAlignment();
    vAlign = VAlignment();
    bool formula = false;
    if (AutoNumAlign) {
        QString text = GetGridCell(col, row);
        // Formula text starts with '=', or with '|' and '\' followed by one more character and
        // '='. For such text the computed value decides the alignment.
        if (text.startsWith(u'=') || (text.size() > 3 && text.startsWith(QStringLiteral("|\\")) && text.at(3) == u'=')) {
            formula = true;
            GetCellDisplayValue(col, row, text);
        }
        if (isNumberText(text))
            hAlign = Alignment::taRightJustify;
    }
    // The cell's own alignment beats automatic number alignment, except for formulas. The
    // GetCellAlignment hook then has the last word.
    if (HasCellProperties(col, row) && !formula)
        hAlign = GetGridObject(col, row)->Alignment();
    GetCellAlignment(col, row, hAlign, vAlign);
}

QString TExtStringGridPaint::GetFormattedCell(int col, int row)
{
    QString text = Cells(col, row);
    // Without OnGetFloatFormat the text shows as stored.
    if (!OnGetFloatFormat)
        return text;
    bool isFloat = isNumberText(text);
    QString fmt = FloatFormat;
    // Starting from FloatFormat, the hook may change both whether the cell counts as a number and
    // the format used.
    OnGetFloatFormat(this, col, row, isFloat, fmt);
    if (!isFloat || fmt.isEmpty())
        return text;
    try {
        // A format containing 'd' formats the cell's integer value; any other format formats its
        // floating value.
        if (fmt.contains(u'd'))
            return platform::Format(fmt, {Ints(col, row)});
        return platform::Format(fmt, {Floats(col, row)});
    } catch (const std::exception&) {
        return text; // a format that does not fit the value shows the text as it is
    }
}

// A node row's count stands in the first shown column after the node column, left of the fixed
// right columns: where grouping puts the group's value, so that a hidden column 1 does not take
// the count out of sight with it. Without such a column, column 1.
static int groupCountColumn(const TExtStringGridPaint& grid)
{
    const int trail = grid.FirstFixedRightRealCol();
    // Only columns before the first fixed right column are searched. Example: columns 1 and 2
    // hidden and fixed right columns from 6 give column 3.
    for (int c = 1; c < trail; ++c)
        if (!grid.IsHiddenColumn(c))
            return c;
    return 1;
}

void TExtStringGridPaint::GetDisplText(int col, int row, QString& value) const
{
    // The base grid's text comes first; URL anchors and the group count are added to it.
    TExtStringGrid::GetDisplText(col, row, value);
    if (URLShowInText()) {
        static const char* const prefixes[] = {"HTTP://", "WWW.", "MAILTO:", "HTTPS://", "NNTP://", "FILE://", "FTP://"};
        for (const char* prefix : prefixes) {
            QString anchored;
            // Only the first prefix that AddURLAnchor accepts is applied, after which the loop
            // stops.
            if (AddURLAnchor(value, QLatin1String(prefix), anchored)) {
                value = anchored;
                break;
            }
        }
    }
    // IsNode, NodeRowSpan and GetSubNodeCount are not const, hence the cast.
    auto* self = const_cast<TExtStringGridPaint*>(this);
    if (Grouping.ShowGroupCount && col >= 1 && self->IsNode(row)) {
        // The count goes with the count column's text: its own, or that of the base of a merged
        // block over it (a merged group header, shown from the count column once the base's
        // column is hidden after the grouping).
        int baseCol = groupCountColumn(*this), baseRow = row;
        // FindBaseCell moves baseCol and baseRow to the base of any merged block. The count is
        // appended only in that cell.
        FindBaseCell(baseCol, row, baseCol, baseRow);
        if (col == baseCol && row == baseRow) {
            // The rows the node spans, minus its sub-node rows, minus the node row itself.
            // Example: a span of 6 with 1 sub-node gives 4, shown as " (4)".
            const int n = self->NodeRowSpan(row) - self->GetSubNodeCount(row) - 1;
            QString count = QStringLiteral(" (%1)").arg(n);
            if (!Grouping.GroupCountFormat.isEmpty()) {
                try {
                    count = platform::Format(Grouping.GroupCountFormat, {n});
                } catch (const std::exception&) {
                    // a format that does not take one integer keeps the plain count
                }
            }
            value += count;
        }
    }
}

bool TExtStringGridPaint::DisplayTextIsStored() const
{
    // Text built from URLs or group counts is not stored, so either feature turns this off.
    return TExtStringGrid::DisplayTextIsStored() && !URLShowInText() && !Grouping.ShowGroupCount;
}

void TExtStringGridPaint::GetFontProperties(int col, int realCol, int row, TGridDrawState state, platform::Font& font,
                                            platform::Brush& brush)
{
    // The fixed test matches the one in GetVisualProperties.
    if (IsFixed(col, row) || col < FixedCols() || row < FixedRows())
        font = platform::Font{FixedFont(), FixedFontColor, 0};
    else
        font = GridFont();
    if (HasCellProperties(realCol, row)) {
        const TCellProperties* p = GetGridObject(realCol, row);
        // Each property applies only when set: a clNone colour, a zero style, a zero size or an
        // empty name leaves the font as it is.
        if (p->FontColor != clNone)
            font.color = p->FontColor;
        if (p->FontStyle != 0)
            ApplyFontStyles(font.font, p->FontStyle);
        if (p->FontSize != 0)
            font.font.setPointSize(p->FontSize);
        if (!p->FontName.isEmpty())
            font.font.setFamily(p->FontName);
    }
    // The colour hook runs last and may change both the font and the brush.
    GetCellColor(realCol, row, state, brush, font);
}

// --- sizes ------------------------------------------------------------------------------------

QSize TExtStringGridPaint::GetCellTextSize(int col, int row, bool wrapped)
{
    return CalcCellTextSize(col, DisplColIndex(col), row, wrapped, false);
}

QSize TExtStringGridPaint::CalcCellTextSize(int realCol, int displCol, int row, bool vs, bool sb)
{
    // Each call measures on a fresh 1x1 canvas.
    MeasureCanvas m;
    Canvas& canvas = m.canvas;
    QString text = GetFormattedCell(realCol, row);
    // Kind 1 goes through the HTML layout and kind 2 through the rich edit. Kind 3 is replaced by
    // its display value. The rest is measured as plain text.
    const int kind = GetTextKind(text, EnableHTML);

    GetFontProperties(displCol, realCol, row, TGridDrawState(), canvas.font(), canvas.brush());
    const bool fixedArea = row < FixedRows() || displCol < FixedCols();
    // A fixed cell is measured bold when the active cell's font is bold, so it still fits while
    // highlighted.
    if (fixedArea && ActiveCellShow() && ActiveCellFont().bold())
        canvas.font().font.setBold(true);
    AddFontPoints(canvas.font().font, ZoomFactor());

    if (kind == 3)
        GetCellDisplayValue(realCol, row, text);

    const QPoint size = CellSize(displCol, row);
    Rect box{0, 0, size.x(), size.y()};
    // Top-left-only offsets shift the box. Otherwise it shrinks on all sides. Example: a 100x20
    // cell with offset (2,1) becomes 96x18.
    if (XYOffsetTopLeftOnly) {
        box.left += XYOffset.x();
        box.top += XYOffset.y();
    } else {
        box = box.inflated(-XYOffset.x(), -XYOffset.y());
    }
    // sb takes 17 pixels off the right of the box.
    if (sb)
        box.right -= 17;

    if (kind == 1) {
        // Without vs, the HTML is laid out in a near-unbounded box so that its natural width comes
        // out, plus a 2-pixel margin.
        if (!vs) {
            box.right = 65535;
            box.bottom = 65535;
        }
        THTMLDrawParams params;
        params.CalcOnly = true;
        params.WordWrap = vs;
        params.Images = GetGridImageList();
        params.Container = PictureContainer;
        params.ImageCache = &m_imageCache;
        THTMLDrawResult result;
        HTMLDrawText(canvas, text, box, params, result);
        return QSize(result.TextWidth + 2, result.TextHeight + 2);
    }
    if (kind == 2 && !Designing()) {
        // The hidden rich edit control lays the document out with its own fonts in the box (at
        // its width with word wrap, else on unbroken lines) and gives the size it needs.
        platform::TRichEdit* edit = RichEdit();
        edit->LoadFromText(text);
        const QSize need = edit->LayoutSize(box.width(), WordWrap());
        return QSize(need.width(), need.height() + 4);
    }

    int angle = 0;
    const bool rotated = IsRotated(realCol, row, angle);
    int w = 0, h = 0;
    // With vs, the text is word-wrapped in the box inset by 2 more pixels. Rotated text stays on
    // one line.
    if (vs) {
        Rect r = box.inflated(-2, -2);
        // While the current cell is being edited, a letter after a trailing line break makes
        // DT_CALCRECT count the empty last line.
        if (m_editing && realCol == RealColIndex(this->col()) && row == this->row() && text.endsWith(u'\n'))
            text += u'w';
        unsigned flags = platform::DT_CALCRECT | platform::DT_NOPREFIX | platform::DT_EDITCONTROL | platform::DT_EXPANDTABS;
        flags |= rotated ? platform::DT_SINGLELINE : platform::DT_WORDBREAK;
        // With DT_CALCRECT the text is only measured: the call returns the height and narrows r to
        // the width used.
        h = canvas.drawText(text, r, flags);
        w = r.width();
    } else {
        int lines = 0;
        // Without wrapping, the width is the widest line and the height is the line count times
        // the height of "gh". Example: 3 lines of 15 pixels give 45.
        for (const QStringView view : SplitCellLines(text, Multilinecells)) {
            QString line = view.toString();
            // When URLs are shown without their full text, the protocol is stripped before
            // measuring.
            if (kind == 0 && URLShow() && !URLFull())
                StripURLProtocol(line);
            w = std::max(w, canvas.textWidth(line));
            ++lines;
        }
        h = canvas.textHeight(QStringLiteral("gh")) * lines;
    }
    // A rotated text's width and height become those of its bounding box.
    if (rotated) {
        const QSize s = RotatedTextSize(w, h, angle);
        w = s.width();
        h = s.height();
    }
    return QSize(w, h);
}

bool TExtStringGridPaint::PlainColumnMeasure(int, int realCol)
{
    // Hooks that may change a text or a font cell by cell, links, the active cell's header font
    // and the row check boxes of column 0 leave the column to the full measure.
    if (OnGetDisplText || OnGetDisplWideText || OnGetFloatFormat || OnGetCellColor || OnIsFixedCell)
        return false;
    if (URLShow() || URLShowInText() || ActiveCellShow())
        return false;
    // Column 0 falls back to the full measure only while row check boxes are on.
    return !(realCol == 0 && MouseActions.HotmailRowSelect());
}

int TExtStringGridPaint::PlainTextWidth(int col, int realCol, int row, const QString& text, TTextMeasureCache& cache)
{
    // Formulas, encoded wide text, rich text and HTML are measured the full way.
    if (text.isEmpty())
        return 0;
    // Returning -1 tells the caller to use the full measure instead.
    const QChar first = text[0];
    if (first == u'=' || ((first == u'|' || first == u'{') && text.size() > 1 && text[1] == u'\\'))
        return -1;
    if (EnableHTML && text.contains(u'<'))
        return -1;
    // Fixed rows, footer rows and the other rows each build their metrics once per cache, from the
    // first plain cell measured in that class.
    const int rowClass = row < FixedRows() ? 0 : row >= FirstFooterRow() ? 2 : 1;
    std::optional<platform::TextFit>& fm = cache.Metrics[rowClass];
    if (!fm) {
        // The first plain cell of its class sets the class's font the way CalcCellTextSize sets
        // a cell's, on the same kind of surface.
        platform::Font font;
        platform::Brush brush;
        GetFontProperties(col, realCol, row, TGridDrawState(), font, brush);
        AddFontPoints(font.font, ZoomFactor());
        font.font.setStyleStrategy(QFont::NoAntialias);
        QImage surface(1, 1, QImage::Format_RGB32);
        fm.emplace(font.font, &surface);
    }
    // The first line, or every line with Multilinecells; lines end at CR (an LF after it
    // belongs to the break).
    int w = 0;
    qsizetype start = 0;
    for (;;) {
        // Example: "ab\r\ncdef" with Multilinecells gives the wider of "ab" and "cdef"; without
        // it, only "ab" is measured.
        const qsizetype end = text.indexOf(u'\r', start);
        const qsizetype stop = end < 0 ? text.size() : end;
        w = std::max(w, fm->width(QStringView(text).mid(start, stop - start)));
        if (end < 0 || !Multilinecells)
            break;
        start = end + 1;
        if (start < text.size() && text[start] == u'\n')
            ++start;
        // A trailing CR ends the loop without measuring an empty line.
        if (start >= text.size())
            break;
    }
    return w;
}

QSize TExtStringGridPaint::GetCellGraphicSize(int col, int row) { return CalcCellGraphicSize(col, row, 0); }

QSize TExtStringGridPaint::CalcCellGraphicSize(int col, int row, int reservedHeight)
{
    TCellGraphic* g = GetCellGraphic(col, row);
    if (!g)
        return QSize(0, 0);
    const bool hasText = !Cells(col, row).isEmpty();
    // Width counts only for a graphic before or after the text, and height only for one above or
    // under it. Without text, both always count.
    const bool beside = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText || !hasText;
    const bool above = g->CellVAlign == vaUnderText || g->CellVAlign == vaAboveText || !hasText;
    const Rect cell = CellRect(DisplColIndex(col), row);
    const QPoint cellSize = CellSize(DisplColIndex(col), row);
    int w = 0, h = 0;
    bool keepWidth = false;
    MeasureCanvas m;
    m.canvas.font() = GridFont();
    switch (GetCellType(col, row)) {
    case ctBitmap:
        if (g->Bitmap) {
            w = beside ? g->Bitmap->width() : 0;
            h = above ? g->Bitmap->height() : 0;
        }
        break;
    case ctIcon:
        if (g->Icon) {
            w = beside ? g->Icon->width() : 0;
            h = g->Icon->height();
        }
        break;
    case ctImageList:
    case ctDataImage:
        if (platform::TImageList* list = GetGridImageList()) {
            w = beside ? list->Width() : 0;
            h = above ? list->Height() : 0;
        }
        break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
        w = h = ControlLook.CheckSize();
        break;
    case ctRadioButton:
        w = h = ControlLook.RadioSize();
        break;
    case ctPicture:
    case ctFilePicture: {
        QPoint size(0, 0);
        // The picture fits the cell minus its offsets, plus reservedHeight and one pixel each way.
        g->GetPictureSize(cellSize.x() - TotalXOffset() + 1, cellSize.y() - TotalYOffset() + reservedHeight + 1, hasText,
                          size);
        w = size.x();
        h = size.y();
        break;
    }
    case ctButton:
    case ctBitButton: {
        const bool buttonAboveText = g->CellVAlign == vaUnderText || g->CellVAlign == vaAboveText;
        w = g->CellIndex & 0xFFFF;
        h = (g->CellIndex >> 16) & 0xFFFF;
        // With text, a centred button or one above or under the text takes no width, and a full
        // one takes its caption's width plus 4. Height counts only above or under the text.
        if (hasText) {
            if (g->CellHAlign == haCenter || buttonAboveText)
                w = 0;
            else if (g->CellHAlign == haFull)
                w = m.canvas.textWidth(g->CellText) + 4;
            if (!buttonAboveText)
                h = 0;
        } else if (g->CellHAlign == haFull) {
            w = m.canvas.textWidth(g->CellText) + 4;
            keepWidth = !g->CellText.isEmpty();
        }
        break;
    }
    case ctRadio: {
        const platform::TStringList* items = g->Strings();
        const int n = items ? items->Count() : 0;
        const int th = m.canvas.textHeight(QStringLiteral("gh"));
        // Horizontal items add their widths plus 12 each. Vertical ones take the widest plus 12
        // (at least 12). Example: 3 vertical items with a text height of 14 give 3x16=48 high.
        if (g->CellBoolean) {
            for (int i = 0; i < n; ++i)
                w += m.canvas.textWidth(items->Strings(i)) + 12;
            h = th;
        } else {
            for (int i = 0; i < n; ++i)
                w = std::max(w, m.canvas.textWidth(items->Strings(i)) + 12);
            w = std::max(w, 12);
            h = std::max(16, th) * n;
        }
        break;
    }
    case ctImages:
        if (platform::TImageList* list = GetGridImageList()) {
            const int n = g->IntList() ? g->IntList()->Count() : 0;
            if (g->CellBoolean) {
                w = n * list->Width();
                h = list->Height();
            } else {
                w = list->Width();
                h = n * list->Height();
            }
        }
        break;
    case ctProgressPie:
        w = h = 20;
        break;
    case ctInterface:
        if (auto* ig = dynamic_cast<ICellGraphic*>(g->Object)) {
            w = ig->GetWidth();
            h = ig->GetHeight();
            // An interface graphic that reports a zero width or height takes the whole cell.
            if (w == 0 || h == 0) {
                w = cell.width();
                h = cell.height();
            }
        }
        break;
    case ctRating:
        w = g->CellAngle * 18;
        h = 16;
        keepWidth = true;
        break;
    default:
        break;
    }
    // Full alignment stretches the graphic to the cell. A kept width holds only while the height
    // is not full as well.
    if (g->CellVAlign == vaFull)
        h = cell.height();
    if (g->CellHAlign == haFull && !(keepWidth && g->CellVAlign != vaFull))
        w = cell.width();
    return QSize(w, h);
}

QSize TExtStringGridPaint::CalcCellGraphicPos(int col, int row, int targetWidth, int targetHeight, double scale)
{
    TCellGraphic* g = GetCellGraphic(col, row);
    if (!g)
        return QSize(0, 0);
    const bool hasText = !Cells(col, row).isEmpty();
    const bool beside = g->CellHAlign == haBeforeText || g->CellHAlign == haAfterText || !hasText;
    // These sizes place the graphic, and mostly ignore where the text sits.
    switch (GetCellType(col, row)) {
    case ctBitmap:
        return g->Bitmap ? QSize(g->Bitmap->width(), g->Bitmap->height()) : QSize(0, 0);
    case ctIcon:
        return g->Icon ? QSize(g->Icon->width(), g->Icon->height()) : QSize(0, 0);
    case ctImageList:
        if (platform::TImageList* list = GetGridImageList())
            return QSize(beside ? list->Width() : 0, list->Height());
        return QSize(0, 0);
    case ctDataImage:
        if (platform::TImageList* list = GetGridImageList())
            return QSize(list->Width(), list->Height());
        return QSize(0, 0);
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
        return QSize(ControlLook.CheckSize(), ControlLook.CheckSize());
    case ctRadioButton:
        return QSize(ControlLook.RadioSize(), ControlLook.RadioSize());
    case ctNode:
    case ctProgressPie:
        return QSize(20, 20);
    case ctRadio:
    case ctImages:
        return CalcCellGraphicSize(col, row, 0);
    case ctPicture:
    case ctFilePicture: {
        QPoint size(0, 0);
        g->GetPictureSize(targetWidth, targetHeight, hasText, size);
        // A scale of zero or below counts as 1. Example: a 200-pixel picture at scale 2 gives 100.
        const double s = scale > 0 ? scale : 1.0;
        return QSize(int(std::lround(size.x() / s)), int(std::lround(size.y() / s)));
    }
    case ctProgress:
    case ctXPProgress:
        // Progress bars span the whole cell.
        return QSize(colWidths(DisplColIndex(col)), rowHeights(row));
    case ctButton:
    case ctBitButton:
        return QSize(g->CellIndex & 0xFFFF, (g->CellIndex >> 16) & 0xFFFF);
    case ctInterface:
        if (auto* ig = dynamic_cast<ICellGraphic*>(g->Object)) {
            const Rect cell = CellRect(DisplColIndex(col), row);
            return QSize(ig->GetWidth() ? ig->GetWidth() : cell.width(), ig->GetHeight() ? ig->GetHeight() : cell.height());
        }
        return QSize(0, 0);
    case ctShape: {
        const int s = rowHeights(row) - 2 * XYOffset.y();
        return QSize(s, s);
    }
    default:
        return QSize(0, 0);
    }
}

bool TExtStringGridPaint::IsSortGlyphRow(int col, int row)
{
    int r = row;
    // For a merged cell, the row is moved down by the span's y value before comparing with
    // SortSettings.Row.
    if (IsMergedCell(col, row))
        r += CellSpan(col, row).y();
    // A sort glyph appears only when there is more than one non-fixed row.
    return r == SortSettings.Row && SortSettings.Show && RowCount() > FixedRows() + 1;
}

// Offsets count once when they apply to top and left only, else twice.
int TExtStringGridPaint::TotalXOffset() const { return XYOffsetTopLeftOnly ? XYOffset.x() : 2 * XYOffset.x(); }
int TExtStringGridPaint::TotalYOffset() const { return XYOffsetTopLeftOnly ? XYOffset.y() : 2 * XYOffset.y(); }

int TExtStringGridPaint::MaxLineLengthInColumn(int col)
{
    int result = 0;
    for (int r = 0; r < RowCount(); ++r) {
        QString text;
        // Lengths are counted in characters of the saved text, not in pixels.
        SaveCell(col, r, text);
        for (const QStringView line : SplitCellLines(text, Multilinecells))
            result = std::max(result, int(line.size()));
    }
    return result;
}

int TExtStringGridPaint::MaxLinesInRow(int row)
{
    // Without multi-line cells the answer is always 1. Otherwise it is at least 1, even when every
    // cell is empty.
    if (ColCount() == 0 || !Multilinecells)
        return 1;
    // Every visible column, by its real index.
    int result = 1;
    for (int c = 0; c < ColCount(); ++c)
        result = std::max(result, CountLines(GetGridCell(RealColIndex(c), row), true));
    return result;
}

void TExtStringGridPaint::DrawRotatedText(Canvas& canvas, Rect& r, int angle, TVAlignment vAlign, Alignment hAlign,
                                          const QString& text, int inset)
{
    const QSize extent = canvas.textExtent(text);
    r = r.inflated(-inset, -inset);
    // a to d are the projections of the text's extent onto the axes. Example: at 90 degrees a=0,
    // b=width, c=height and d=0.
    const double rad = angle * std::numbers::pi / 180.0;
    const int a = std::abs(int(std::cos(rad) * extent.height()));
    const int b = std::abs(int(std::sin(rad) * extent.width()));
    const int c = std::abs(int(std::sin(rad) * extent.height()));
    const int d = std::abs(int(std::cos(rad) * extent.width()));
    const QPoint origin = RotatedTextOrigin(r, hAlign, vAlign, a, b, c, d, angle);
    // Only left and top move; right and bottom keep the inset box.
    r.left = origin.x();
    r.top = origin.y();
}

void TExtStringGridPaint::InvalidateCellRange(const TGridRect& range)
{
    const Rect a = CellRect(range.Left, range.Top);
    const Rect b = CellRect(range.Right, range.Bottom);
    // The union of the two corner cells covers the range. When it is empty, nothing is repainted.
    const Rect u = a.united(b);
    if (!u.isEmpty())
        viewport()->update(u.toQRect());
}

} // namespace controls::grid
