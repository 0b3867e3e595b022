#include "controls/grid/print/GridPrint.h"

#include "controls/grid/html/HTMLDraw.h"
#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/util/ExtDraw.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/core/DateTime.h"
#include "platform/draw/Frames.h"
#include "platform/draw/Graphics.h"
#include "platform/richedit/RichEdit.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>
#include <optional>

namespace controls::grid::print {

using platform::Bitmap;
using platform::Canvas;
using platform::Rect;

namespace {

constexpr int kUnknownCount = INT_MAX;

// Runs its action when the scope ends, also when an application's event throws out of a job.
template <class F>
struct AtExit {
    F action;
    ~AtExit() { action(); }
};
template <class F>
AtExit(F) -> AtExit<F>;

// Runs body, then end, also when body throws; end may raise an application's event, so it runs
// outside any destructor.
template <class Body, class End>
int endingWith(Body body, End end)
{
    int result = 0;
    try {
        result = body();
    } catch (...) {
        end();
        throw;
    }
    end();
    return result;
}

QColor qcolor(Color c)
{
    return platform::toQColor(c);
}

// Cells whose graphic shows the cell's text as a state print no text.
bool hidesText(TCellType t)
{
    return t == ctDataCheckBox || t == ctDataImage || t == ctVirtCheckBox || t == ctRowCheckBox;
}

bool isCheckKind(TCellType t)
{
    return t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRowCheckBox || t == ctRadioButton
           || t == ctTriStateCheckBox;
}

bool atTop(TPrintPosition p)
{
    return p >= ppTopLeft && p <= ppTopCenter;
}

bool atBottom(TPrintPosition p)
{
    return p >= ppBottomLeft && p <= ppBottomCenter;
}

Qt::PenStyle qtPenStyle(TPenStyleKind s)
{
    switch (s) {
    case psDash:
        return Qt::DashLine;
    case psDot:
    case psAlternate:
        return Qt::DotLine;
    case psDashDot:
        return Qt::DashDotLine;
    case psDashDotDot:
        return Qt::DashDotDotLine;
    case psClear:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// A surface to measure on at the output's resolution (point sizes in its pixels).
QImage measureDevice(double dpi)
{
    QImage image(1, 1, QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
}

// The lines a plain cell text prints in: split at CR with multi-line cells, else its first line.
QStringList textLines(QString text, bool multiLine)
{
    if (!multiLine)
        return {ExtractFirstLine(text, false)};
    QStringList lines = text.split(u'\r');
    for (QString& l : lines)
        if (l.startsWith(u'\n'))
            l.remove(0, 1);
    return lines;
}

// A cell graphic's own size in screen pixels (a node glyph's is fixed on paper).
QSize graphicScreenSize(TExtStringGridPaint& grid, int col, int row)
{
    const TCellGraphicInfo info = grid.GetCellGraphicInfo(col, row);
    const QSize own(info.Width, info.Height);
    return own.isEmpty() ? grid.GetCellGraphicSize(col, row) : own;
}

} // namespace

TGridPrinter::TGridPrinter(TExtStringGridPaint& grid) : m_grid(grid) {}

QFont TGridPrinter::mapped(const QFont& f, double scale) const
{
    QFont m = f;
    const int points = std::max(1, FontPointSize(f));
    m.setPixelSize(std::max(1, int(points * 254.0 / 72.0 * scale)));
    return m;
}

bool TGridPrinter::rowPrinted(int row, bool selectedOnly) const
{
    if (!selectedOnly)
        return true;
    const TPrintSettings& s = m_grid.PrintSettings;
    if (row < m_grid.FixedRows() && s.FixedCellsAlways)
        return true;
    if (m_grid.MouseActions.DisjunctRowSelect())
        return m_grid.RowSelect(m_grid.RowSelectIndex(row));
    const TGridRect sel = m_grid.Selection();
    return row >= sel.Top && row <= sel.Bottom;
}

bool TGridPrinter::colPrinted(int col, bool selectedOnly) const
{
    if (!selectedOnly || m_grid.MouseActions.DisjunctRowSelect())
        return true;
    if (col < m_grid.FixedCols() && m_grid.PrintSettings.FixedCellsAlways)
        return true;
    if (m_grid.MouseActions.DisjunctColSelect())
        return m_grid.ColSelect(col);
    const TGridRect sel = m_grid.Selection();
    return col >= sel.Left && col <= sel.Right;
}

TGridRect TGridPrinter::shownRange(int realCol, int row) const
{
    const GridGeometry geometry = m_grid.Geometry();
    if (const std::optional<GridBlock> block = geometry.block(StoreCell{RealCol(realCol), ShownRow(row)}))
        return block->shown.toGridRect();
    const int col = m_grid.DisplColIndex(realCol);
    return TGridRect{col, row, col, row};
}

// The fixed columns and rows the print repeats, whose widths and heights it lays out: a range
// joins them by the same count. (Fixed right columns or footer rows that reach over them leave
// the grid's leading frame shorter on screen; on paper they are still what repeats.)
int TGridPrinter::leadCols() const
{
    return m_grid.FixedCols();
}

int TGridPrinter::leadRows() const
{
    return m_grid.FixedRows();
}

QRect TGridPrinter::toDevice(const QRect& paper) const
{
    // By its edges: two cells that meet on paper meet in the output's pixels too, where a place
    // and a size rounded apart (as the renderers' areas are) can reach a pixel into the next cell.
    const QRectF exact = m_painter->transform().mapRect(QRectF(paper));
    return QRect(QPoint(qRound(exact.left()), qRound(exact.top())),
                 QPoint(qRound(exact.right()) - 1, qRound(exact.bottom()) - 1));
}

void TGridPrinter::inDevice(const QRect& paper, const std::function<void(Canvas&, const Rect&)>& draw)
{
    QPainter& p = *m_painter;
    const QRect device = p.transform().mapRect(paper);
    p.save();
    const AtExit restore{[&p] { p.restore(); }};
    p.resetTransform();
    Canvas canvas(p);
    draw(canvas, Rect::fromQRect(device));
}

bool TGridPrinter::printsText(int col, int row)
{
    const TCellType type = m_grid.GetCellType(col, row);
    if (hidesText(type))
        return false;
    // A printed graphic that shows the cell's value itself (a progress bar, a radio group) takes
    // its text's place, as on screen; turned text is printed turned.
    return !m_grid.PrintSettings.PrintGraphics || type == ctRotated || m_grid.GetCellGraphicInfo(col, row).ShowText;
}

QString TGridPrinter::printedText(int col, int row, int& kind)
{
    QString text = printsText(col, row) ? m_grid.GetFormattedCell(col, row) : QString();
    kind = GetTextKind(text, m_grid.EnableHTML);
    bool password = false;
    m_grid.IsPasswordCell(col, row, password);
    if (!password || text.isEmpty())
        return text;
    // A password prints as the screen shows it: one password character for each character of
    // what the cell shows, as plain text, so that no markup or value of it reaches the paper.
    if (kind == 1) {
        text = StripHTMLTags(text);
    } else if (kind == 2) {
        platform::TRichEdit* rich = m_grid.RichEdit();
        rich->LoadFromText(text);
        text = rich->PlainText();
    } else if (kind == 3) {
        m_grid.GetCellDisplayValue(col, row, text);
    }
    kind = 0;
    return QString(text.size(), m_grid.PasswordChar);
}

Rect TGridPrinter::wrapArea(Rect cell, platform::Alignment al) const
{
    cell.left += int(std::lround(2 * m_unit));
    cell.top += m_p;
    // The margins give way in a cell shrunk narrower than they are, or the text would be laid
    // out beside the cell instead of in it.
    const int margin = std::min(m_margin, std::max(0, cell.width()) / 4);
    if (al != platform::Alignment::taRightJustify)
        cell.left += margin;
    if (al != platform::Alignment::taLeftJustify)
        cell.right -= margin;
    return cell;
}

int TGridPrinter::cellPaperWidth(int realCol, int row) const
{
    // The columns the print takes, and the fixed columns repeated beside them. A range the
    // column pages split is as wide on a page as the part of it the page holds, its text laid
    // out there (a range the page does not hold, as wide as all of it).
    int width = 0, onPage = 0;
    const TGridRect range = shownRange(realCol, row);
    for (int k = std::max(0, range.Left); k <= range.Right && size_t(k) < m_grid.MaxWidths.size(); ++k) {
        const bool repeated = m_jobRepeatsCols && k < m_grid.FixedCols();
        if (!repeated && !colPrinted(k, m_selectedOnly))
            continue;
        width += m_grid.MaxWidths[size_t(k)] + m_spacing;
        if (m_onColumnPage && ((repeated && m_repeatCols) || (k >= m_firstCol && k <= m_lastCol)))
            onPage += m_grid.MaxWidths[size_t(k)] + m_spacing;
    }
    if (onPage > 0)
        width = onPage;
    const int displ = m_grid.DisplColIndex(realCol);
    if (width == 0 && displ >= 0 && size_t(displ) < m_grid.MaxWidths.size())
        width = m_grid.MaxWidths[size_t(displ)] + m_spacing;
    return width;
}

int TGridPrinter::htmlBox(int realCol, int row) const
{
    if (!m_grid.PrintSettings.NoAutoSize)
        return 65535;
    const int paper = cellPaperWidth(realCol, row) - m_margin - int(std::lround(2 * m_unit));
    return std::max(1, int(std::lround(paper * m_deviceDpi / 254.0)));
}

int TGridPrinter::margin(int spare, platform::Alignment al, const Canvas& canvas) const
{
    spare = std::max(0, al == platform::Alignment::taCenter ? spare / 2 : spare);
    // At least the margin of the font the text is drawn in, which keeps the overhang of a large
    // font's letters inside the cell.
    return std::min(std::max(m_margin, canvas.textWidth(QStringLiteral("g")) / 2), spare);
}

// --- measuring ---------------------------------------------------------------------------------

QSize TGridPrinter::MeasureCell(int col, int row)
{
    const TPrintSettings& s = m_grid.PrintSettings;
    const int displ = m_grid.DisplColIndex(col);
    const TCellType type = m_grid.GetCellType(col, row);
    int kind = 0;
    QString text = printedText(col, row, kind);
    TCellFormat f;
    f.wordWrap = m_grid.WordWrap(); // as on screen: the grid's, then the cell's and the query's
    TGridDrawState state;
    m_grid.GetVisualProperties(displ, row, state, true, false, true, f);

    if (kind == 1) {
        // Laid out by the HTML renderer in the output's pixels, in the box it is drawn in with
        // NoAutoSize, else without a limit.
        QImage device = measureDevice(m_deviceDpi);
        Canvas canvas(&device);
        canvas.font() = f.font;
        // Scaled to the page exactly, as the plain text's pixel sizes are, so that the text keeps
        // to its column's scaled width.
        canvas.font().font.setPointSizeF(std::max(1.0, FontPointSize(f.font.font) * FontScaleFactor));
        const int width = htmlBox(col, row);
        THTMLDrawParams params;
        params.Images = m_grid.GetGridImageList();
        params.Printing = true;
        params.ResFactor = resFactor();
        params.CalcOnly = true;
        params.WordWrap = f.wordWrap;
        params.Container = m_grid.PictureContainer;
        params.ImageCache = &m_grid.ImageCache();
        THTMLDrawResult result;
        HTMLDrawText(canvas, text, Rect{0, 0, width, 65535}, params, result);
        if (s.NoAutoSize && f.wordWrap) {
            // A text whose lines do not keep to that box (a word too wide for what is left of a
            // line stays on it) is drawn in its whole cell but for the inset at the lines' start,
            // where it may take more lines: the cell gets the room of whichever takes more (a
            // pixel either way, as the cell's edges fall on the device's pixels).
            const int f2 = int(std::lround(2 * m_unit));
            const int paper = cellPaperWidth(col, row) - f2;
            const int cell = std::max(1, int(std::lround(paper * m_deviceDpi / 254.0)));
            for (int w : {cell - 1, cell, cell + 1}) {
                THTMLDrawResult wide;
                HTMLDrawText(canvas, text, Rect{0, 0, std::max(1, w), 65535}, params, wide);
                result.TextHeight = std::max(result.TextHeight, wide.TextHeight);
            }
        }
        // All of its height: the cell keeps a margin below it (the row's eighth and its P's), which
        // the text is drawn above.
        const double toPaper = 254.0 / m_deviceDpi;
        // The width of its letters' advances, and room for the last one's overhang (an italic
        // letter reaches past its advance), as one line of plain text keeps its margin: the
        // column spacing does not grow with a font scaled up to the page.
        const int overhang = canvas.textWidth(QStringLiteral("g")) / 2;
        return QSize(int(std::lround((result.TextWidth + overhang) * toPaper)), int(std::ceil(result.TextHeight * toPaper)));
    }

    // A rich cell is drawn with its document's own fonts: it needs at least the room they take
    // on paper, whatever the print font makes of its plain text.
    platform::TRichEdit* rich = nullptr;
    double richToPaper = 0;
    if (kind == 2) {
        rich = m_grid.RichEdit();
        rich->LoadFromText(text);
        text = rich->PlainText();
        richToPaper = 254.0 / rich->LayoutDpi() * (FontScaleFactor > 0 ? FontScaleFactor : 1.0);
    } else if (kind == 3)
        m_grid.GetCellDisplayValue(col, row, text);
    if (m_grid.URLShow() && !m_grid.URLFull() && IsURL(text))
        StripURLProtocol(text);
    int angle = 0;
    const bool rotated = m_grid.IsRotated(col, row, angle);
    QImage surface(1, 1, QImage::Format_RGB32);
    Canvas canvas(&surface);
    canvas.font() = f.font;
    canvas.font().font = mapped(f.font.font, FontScaleFactor);
    int gw = 0, gh = 0;
    if (s.PrintGraphics && type != ctRotated) {
        const QSize g = type == ctNode ? QSize(20, 20) / m_unit : graphicScreenSize(m_grid, col, row);
        gw = int(std::lround(g.width() * m_unit));
        gh = int(std::lround(g.height() * m_unit));
    }
    if (s.PrintGraphics && type == ctProgress) {
        // A bar draws its percentage in the screen's font, at the size the bar has before a fit
        // to the page, inside its margins and the insets it keeps from the cell's edges: the
        // cell holds that text, however small the print font makes the row.
        Bitmap probe(1, 1, platform::clWhite);
        Canvas screen(probe);
        const int textHeight = screen.textHeight(QStringLiteral("100%")) + 2 * m_grid.ControlLook.ProgressMarginY() + 2;
        const double scale = FontScaleFactor > 0 ? FontScaleFactor : 1.0;
        gh = std::max(gh, int(std::ceil(textHeight * m_unit * scale)) + 3 * int(std::lround(2 * m_unit)));
    }
    if (text.isEmpty())
        text = QStringLiteral("gh");
    // A graphic above or below the text takes its height on top of the text's, with the inset
    // the drawing keeps between them; beside the text it takes its width.
    int stackedHeight = 0;
    if (gh > 0 && type != ctProgress && type != ctNode) {
        const TCellGraphic* graphic = m_grid.GetCellGraphic(col, row);
        if (graphic && (graphic->CellVAlign == vaAboveText || graphic->CellVAlign == vaUnderText))
            stackedHeight = gh + int(std::lround(2 * m_unit));
    }
    QSize size;
    if (!f.wordWrap || !s.NoAutoSize || rotated) {
        const QStringList lines = textLines(text, m_grid.Multilinecells);
        int w = 0;
        for (const QString& l : lines)
            w = std::max(w, canvas.textWidth(l));
        const int h = canvas.textHeight(QStringLiteral("gh")) * int(lines.size());
        if (rotated) {
            const double a = angle * std::numbers::pi / 180.0;
            size = QSize(int(std::lround(std::abs(w * std::cos(a)) + std::abs(h * std::sin(a)))),
                         int(std::lround(std::abs(w * std::sin(a)) + std::abs(h * std::cos(a)))));
        } else {
            size = QSize(w + gw, h + stackedHeight);
        }
    } else {
        // Laid out in the width it is drawn in: the cell (a merged range's printed columns, from
        // whichever of its cells it is asked) less the text's margins and a graphic beside it.
        int cellWidth = cellPaperWidth(col, row);
        const TCellGraphic* graphic = gw > 0 && type != ctProgress ? m_grid.GetCellGraphic(col, row) : nullptr;
        if (graphic && graphic->CellHAlign != haCenter && graphic->CellHAlign != haFull)
            cellWidth -= gw + 2 * int(std::lround(2 * m_unit));
        const int width = std::max(1, wrapArea(Rect{0, 0, cellWidth, 0}, f.alignment).width());
        Rect box{0, 0, width, 0};
        canvas.drawText(text, box, platform::DT_CALCRECT | platform::DT_WORDBREAK | platform::DT_EDITCONTROL
                                       | platform::DT_NOPREFIX);
        size = QSize(width, box.height() + stackedHeight);
        if (rich) {
            const QSize need = rich->LayoutSize(int(width / richToPaper), true);
            size.setHeight(std::max(size.height(), int(std::ceil(need.height() * richToPaper))));
        }
    }
    if (rich && !rotated && !(f.wordWrap && s.NoAutoSize)) {
        const QSize need = rich->LayoutSize(0, false);
        const int w = int(std::ceil(need.width() * richToPaper));
        size = size.expandedTo(QSize(w + gw, int(std::ceil(need.height() * richToPaper))));
    }
    size = size.expandedTo(QSize(gw, gh));
    if (OnCustomCellSize)
        OnCustomCellSize(canvas, col, row, size, true);
    return size;
}

std::vector<int> TGridPrinter::rowColumns() const
{
    std::vector<int> cols;
    for (int c = m_jobRepeatsCols ? 0 : m_rect.Left; c <= m_rect.Right; ++c) {
        const bool repeated = m_jobRepeatsCols && c < m_grid.FixedCols();
        if (repeated || (c >= m_rect.Left && colPrinted(c, m_selectedOnly)))
            cols.push_back(c);
    }
    return cols;
}

int TGridPrinter::mergedRowNeed(int row)
{
    const TPrintSettings& s = m_grid.PrintSettings;
    // The rows the print takes, and the fixed rows repeated on the pages.
    auto printed = [&](int r) {
        return (m_jobRepeatsRows && r < m_grid.FixedRows())
               || (r >= m_rect.Top && r <= m_rect.Bottom && rowPrinted(r, m_selectedOnly));
    };
    if (!printed(row))
        return 0;
    int need = 0;
    std::vector<QPoint> seen;
    for (int c : rowColumns()) {
        const int rc = m_grid.RealColIndex(c);
        if (!m_grid.IsYMergedCell(rc, row))
            continue;
        const QPoint base = m_grid.BaseCell(rc, row);
        if (std::find(seen.begin(), seen.end(), base) != seen.end())
            continue;
        seen.push_back(base);
        // Only the range's last printed row takes what its rows above leave. The part of a range
        // in the repeated fixed rows heads pages its other rows are not on, with the range's
        // text: its last fixed row takes what that part needs.
        const TGridRect range = shownRange(rc, row);
        const int fixedRows = leadRows();
        const bool fixedPart = m_jobRepeatsRows && row < fixedRows && range.Bottom >= fixedRows;
        const int partBottom = fixedPart ? fixedRows - 1 : range.Bottom;
        bool last = true;
        for (int k = row + 1; k <= partBottom && last; ++k)
            last = !printed(k);
        if (!last)
            continue;
        int above = 0;
        for (int k = range.Top; k < row; ++k)
            if (printed(k))
                above += 2 * m_p + PrintRowHeight(k) + s.RowSpacing;
        const int text = MeasureCell(base.x(), base.y()).height();
        need = std::max(need, text + text / 8 - above);
    }
    return need;
}

int TGridPrinter::PrintRowHeight(int row)
{
    const TPrintSettings& s = m_grid.PrintSettings;
    if (s.NoAutoSizeRow)
        return int(std::lround(m_grid.rowHeights(row) * m_unit)) - 4;
    if (s.UseFixedHeight)
        return s.FixedHeight;
    if (row == m_cachedRow)
        return m_cachedHeight;
    // The printed columns, and the fixed columns repeated beside them.
    int h = 0;
    for (int c : rowColumns()) {
        const int rc = m_grid.RealColIndex(c);
        if (m_grid.IsYMergedCell(rc, row))
            continue;
        m_lastMeasured = MeasureCell(rc, row).height();
        h = std::max(h, m_lastMeasured);
    }
    if (h <= 0)
        h = m_lastMeasured > 0 ? m_lastMeasured : m_th;
    h += h / 8;
    h = std::max(h, mergedRowNeed(row));
    if (OnPrintSetRowHeight)
        OnPrintSetRowHeight(row, h);
    m_cachedRow = row;
    m_cachedHeight = h;
    return h;
}

// --- drawing a row -----------------------------------------------------------------------------

void TGridPrinter::drawGraphic(Canvas& canvas, int col, int row, const TCellFormat& f, QRect r, QRect& text)
{
    TCellGraphic* g = m_grid.GetCellGraphic(col, row);
    if (!g)
        return;
    const TCellType type = m_grid.GetCellType(col, row);
    if (type == ctNone || type == ctEmpty || type == ctRotated)
        return;
    auto* drawn = dynamic_cast<ICellGraphic*>(g->Object);
    const int inset = int(std::lround(2 * m_unit));
    // A progress bar fills its cell; a node glyph is a square of 2 mm.
    QSize screen = graphicScreenSize(m_grid, col, row);
    if (type == ctProgress)
        screen = QSize(int(r.width() / m_unit), int(r.height() / m_unit));
    else if (type == ctNode)
        screen = QSize(int(std::lround(20 / m_unit)), int(std::lround(20 / m_unit)));
    if (screen.isEmpty())
        return;
    int gw = type == ctNode ? 20 : int(std::lround(screen.width() * m_unit));
    int gh = type == ctNode ? 20 : int(std::lround(screen.height() * m_unit));
    TCellHAlign ha = type == ctProgress ? haFull : g->CellHAlign;
    // Check boxes and radio buttons without text follow the cell's alignment.
    if (isCheckKind(type) && (hidesText(type) || m_grid.Cells(col, row).isEmpty())) {
        if (f.alignment == platform::Alignment::taRightJustify)
            ha = haRight;
        else if (f.alignment == platform::Alignment::taCenter)
            ha = haCenter;
    }
    int x = r.left() + inset;
    switch (ha) {
    case haLeft:
    case haBeforeText:
        text.setLeft(x + gw + inset);
        break;
    case haRight:
    case haAfterText:
        x = r.right() + 1 - gw - inset;
        text.setRight(x - 1);
        break;
    case haCenter:
        x = r.left() + (r.width() - gw) / 2;
        break;
    case haFull:
        x = r.left();
        gw = r.width();
        break;
    }
    int y = r.top() + inset;
    switch (type == ctProgress ? vaFull : g->CellVAlign) {
    case vaTop:
        break;
    case vaBottom:
        y = r.bottom() + 1 - gh - inset;
        break;
    case vaCenter:
        y = r.top() + (r.height() - gh) / 2;
        break;
    case vaUnderText:
        y = r.bottom() + 1 - gh - inset;
        text.setBottom(y - 1);
        break;
    case vaAboveText:
        text.setTop(y + gh);
        break;
    case vaFull:
        y = r.top();
        gh = r.height();
        break;
    }
    if (m_rtl) {
        // The mirror image inside the cell: the graphic at the other side, the text beside it.
        x = r.left() + r.right() + 1 - (x + gw);
        const int textLeft = text.left(), textRight = text.right();
        text.setLeft(r.left() + r.right() - textRight);
        text.setRight(r.left() + r.right() - textLeft);
    }
    const Rect gr{x, y, x + gw, y + gh};
    const Color back = f.brush.color == platform::clNone ? platform::clWhite : f.brush.color;
    // A graphic drawn at its screen size on a bitmap in the cell's colour, then stretched.
    auto viaBitmap = [&](int w, int h, const Rect& to, const std::function<void(Canvas&, Rect)>& draw) {
        if (w <= 0 || h <= 0)
            return;
        Bitmap b(w, h, back);
        {
            Canvas bc(b);
            draw(bc, Rect{0, 0, w, h});
        }
        canvas.stretchDraw(to, b);
    };
    const platform::TImageList* list = m_grid.GetGridImageList();
    switch (type) {
    case ctBitmap:
        if (g->Bitmap) {
            Bitmap b = *g->Bitmap;
            b.setTransparent(g->CellTransparent);
            canvas.stretchDraw(gr, b);
        }
        break;
    case ctIcon:
        if (g->Icon)
            canvas.stretchDraw(gr, g->Icon->bitmap());
        break;
    case ctImageList:
    case ctDataImage:
        if (list) {
            const int index = type == ctDataImage ? m_grid.GraphicInt(col, row) + g->CellIndex : g->CellIndex;
            if (index >= 0 && index < list->Count())
                viaBitmap(list->Width(), list->Height(), gr, [&](Canvas& bc, Rect) { list->Draw(bc, 0, 0, index, true); });
        }
        break;
    case ctImages:
        if (list && g->IntList()) {
            const TIntList* indexes = g->IntList();
            const int iw = int(std::lround(list->Width() * m_unit)), ih = int(std::lround(list->Height() * m_unit));
            // A row of images runs in the reading order, as on screen: right to left from the
            // graphic's right end.
            const bool fromRight = g->CellBoolean && m_rtl;
            int ix = fromRight ? gr.right - iw : gr.left, iy = gr.top;
            for (int i = 0; i < indexes->Count(); ++i) {
                const int index = indexes->GetInteger(i);
                viaBitmap(list->Width(), list->Height(), Rect{ix, iy, ix + iw, iy + ih},
                          [&](Canvas& bc, Rect) { list->Draw(bc, 0, 0, index, true); });
                if (g->CellBoolean)
                    ix += fromRight ? -iw : iw;
                else
                    iy += ih;
            }
        }
        break;
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
    case ctRadioButton: {
        bool checked = false;
        if (type == ctTriStateCheckBox) {
            TCheckBoxState st = cbUnchecked;
            m_grid.GetCheckBoxState(col, m_grid.RealRowIndex(row), st); // asked by real row
            checked = st == cbChecked;
        } else if (type == ctRadioButton) {
            checked = g->CellBoolean;
        } else {
            m_grid.GetCheckBoxState(col, m_grid.RealRowIndex(row), checked);
        }
        unsigned state = type == ctRadioButton ? platform::DFCS_BUTTONRADIO : platform::DFCS_BUTTONCHECK;
        if (checked)
            state |= platform::DFCS_CHECKED;
        if (m_grid.ControlLook.ControlStyle() == csFlat)
            state |= platform::DFCS_FLAT;
        viaBitmap(screen.width(), screen.height(), gr,
                  [&](Canvas& bc, Rect br) { platform::DrawFrameControl(bc, br, platform::DFC_BUTTON, state); });
        break;
    }
    case ctNode: {
        // A square of 2 mm in the node colour, with a minus sign (open) or a plus sign (closed).
        const Rect sq{gr.left, gr.top + (gh - 20) / 2, gr.left + 20, gr.top + (gh - 20) / 2 + 20};
        canvas.pen() = platform::Pen{m_grid.CellNode.NodeColor, 2, platform::PenStyle::Solid};
        canvas.brush() = platform::Brush{m_grid.CellNode.Color, platform::BrushStyle::Solid};
        canvas.rectangle(sq);
        const int mx = sq.left + 10, my = sq.top + 10;
        canvas.moveTo(sq.left + 4, my);
        canvas.lineTo(sq.right - 4, my);
        if (g->CellBoolean) {
            canvas.moveTo(mx, sq.top + 4);
            canvas.lineTo(mx, sq.bottom - 4);
        }
        break;
    }
    case ctRadio: {
        bool enabled = true;
        m_grid.CheckCanEdit(col, row, enabled);
        const platform::TStringList* items = g->Strings();
        const int count = m_grid.GetRadioStrings(col, row) ? m_grid.GetRadioStrings(col, row)->Count() : 0;
        // Radio buttons print classic whatever the screen's control style: themes, glyphs and
        // bitmaps of the screen look do not belong on paper (a flat grid still prints them flat).
        viaBitmap(screen.width(), screen.height(), gr, [&](Canvas& bc, Rect br) {
            m_grid.DrawRadioGroup(bc, br, false, 1.0, csClassic, row, col, false, items, !enabled, g->CellBoolean,
                                  g->CellIndex, count, m_rtl);
        });
        break;
    }
    case ctPicture:
        if (g->Picture)
            viaBitmap(screen.width(), screen.height(), gr, [&](Canvas& bc, Rect br) { g->Picture->stretchDraw(bc, br); });
        break;
    case ctFilePicture:
        if (g->FilePicture)
            viaBitmap(screen.width(), screen.height(), gr,
                      [&](Canvas& bc, Rect br) { g->FilePicture->DrawPicture(bc, br); });
        break;
    case ctProgress: {
        // The bar reaches the cell's right edge, a little inside the graphic's height.
        // Drawn at the size it has before a fit to the page and scaled with the cells, so that its
        // percentage, in the screen's font, keeps to the bar as the printed texts keep to theirs.
        const Rect bar{gr.left, gr.top + inset, r.right() + 1, std::max(gr.top + inset + 1, gr.bottom - 2 * inset)};
        const double toScreen = 1.0 / (m_unit * (FontScaleFactor > 0 ? FontScaleFactor : 1.0));
        const int w = int(std::lround(bar.width() * toScreen)), h = int(std::lround(bar.height() * toScreen));
        const Color fore = g->ColorBitmap, backColor = g->ColorIcon;
        const Color foreText = g->CellBoolean ? Color(g->CellIndex) : (~platform::colorToRgb(fore) & 0xFFFFFF);
        const Color backText = g->CellBoolean ? Color(g->CellAngle) : (~platform::colorToRgb(backColor) & 0xFFFFFF);
        viaBitmap(w, h, bar, [&](Canvas& bc, Rect br) {
            DrawProgressBar(bc, br, fore, foreText, backColor, backText, m_grid.GraphicFloat(col, row),
                            m_grid.ControlLook.ProgressMarginX(), m_grid.ControlLook.ProgressMarginY(), g->CellErrFrom,
                            g->CellErrLen, g->CellText, m_grid.ControlLook.ProgressBorderColor, true, m_rtl);
        });
        break;
    }
    case ctProgressPie:
        viaBitmap(screen.width(), screen.height(), gr,
                  [&](Canvas& bc, Rect br) { DrawProgressPie(bc, br, g->ColorBitmap, g->CellAngle, true); });
        break;
    case ctInterface:
        if (drawn)
            viaBitmap(screen.width(), screen.height(), gr,
                      [&](Canvas& bc, Rect br) { drawn->Draw(bc, br, col, row, false, &m_grid); });
        break;
    default:
        break;
    }
}

int TGridPrinter::DrawPrintedRow(int y, int firstCol, int lastCol, int row)
{
    const TPrintSettings& s = m_grid.PrintSettings;
    const int height = 2 * m_p + PrintRowHeight(row) + s.RowSpacing;
    if (!drawing() || !inRange(m_pageNr) || lastCol < firstCol)
        return height;
    Canvas canvas(*m_painter);
    std::vector<int> cols;
    if (m_repeatCols && firstCol >= m_grid.FixedCols())
        for (int c = 0; c < m_grid.FixedCols(); ++c)
            cols.push_back(c);
    for (int c = firstCol; c <= lastCol; ++c)
        cols.push_back(c);
    const int pageRight = m_grid.Indents[size_t(lastCol) + 1];
    // Repeated fixed rows and columns print whether or not the print takes them itself.
    const bool fixedRowRepeat = row < m_pageFirstRow;
    auto colShown = [&](int c) { return c < firstCol || colPrinted(c, m_selectedOnly); };
    // Under the repeated fixed rows stand the page's own rows; the rows between them are on
    // earlier pages.
    auto rowShown = [&](int r) {
        if (fixedRowRepeat)
            return r < m_grid.FixedRows() || (r >= m_pageFirstRow && rowPrinted(r, m_selectedOnly));
        return rowPrinted(r, m_selectedOnly);
    };
    // The leading fixed columns and rows, where the joins of ranges into them are decided.
    const int fixedCols = leadCols(), fixedRows = leadRows();
    for (int c : cols) {
        if (!colShown(c))
            continue;
        const int rc = m_grid.RealColIndex(c);
        // A merged range is drawn once per page, over the part of it the page holds, by the
        // first of its cells there: the base cell, or, when the range began on an earlier page
        // or column page (or before the printed rectangle), the cell in the page's first row or
        // column. Each part shows the range's content, so that a range split by a page break
        // prints on every page it reaches. Repeated fixed rows and columns hold only the part of
        // a range within the fixed cells.
        const QPoint span = m_grid.CellSpan(rc, row);
        const QPoint base = m_grid.BaseCell(rc, row);
        const TGridRect range = shownRange(rc, row);
        const int baseCol = range.Left;
        const bool fixedColRepeat = c < firstCol;
        // A range from the repeated fixed columns into the page's own columns is one cell on
        // paper (the two parts stand side by side): it is drawn once, over both, by its part in
        // the fixed columns. On a page without its other columns only its fixed part shows.
        const bool repeatedPart = m_repeatCols && firstCol >= fixedCols && baseCol < fixedCols;
        const bool joined = repeatedPart && range.Right >= firstCol;
        // A row printed in parts is a part of the range of its own (its slice of the page is all
        // that is drawn of it), and the rows after it on the page another: no part above it
        // reaches over it. The part after it goes on from the slice, as the slice goes on from
        // the rows above it.
        const bool afterSlice = !fixedRowRepeat && m_slicedRow >= 0 && row >= m_slicedRow;
        const bool pastSlice = afterSlice && row > m_slicedRow && range.Top <= m_slicedRow;
        // A range over a row printed in parts on pages before goes on there too: its rows above
        // this page showed its text as far as they reach.
        const bool pastEarlierSlice = !fixedRowRepeat && m_lastSlicedRow >= 0 && range.Top <= m_lastSlicedRow
                                      && row > m_lastSlicedRow && m_pageFirstRow > m_lastSlicedRow;
        const bool continued = (m_rowInParts || pastSlice || pastEarlierSlice) && !fixedRowRepeat && range.Top < row;
        if (!fixedColRepeat && repeatedPart && c <= range.Right)
            continue; // drawn with the fixed part
        // Likewise a range from the repeated fixed rows into the rows of the page right below
        // them is one cell over both, drawn by its part in the fixed rows.
        const bool repeatedRowPart =
            m_pageRepeatsRows && m_pageFirstRow >= fixedRows && range.Top < fixedRows;
        const bool joinedRows = repeatedRowPart && range.Bottom >= m_pageFirstRow;
        if (!fixedRowRepeat && repeatedRowPart && row <= range.Bottom && !afterSlice)
            continue; // drawn with the fixed part
        const int rangeLastCol = fixedColRepeat ? (joined ? std::min(range.Right, lastCol)
                                                          : std::min(range.Right, fixedCols - 1))
                                                : std::min(range.Right, std::max(lastCol, c));
        // The columns of the range this page shows: those between the fixed columns and the
        // page's first one are on other column pages.
        auto partShows = [&](int k) { return colShown(k) && (k < fixedCols || k >= firstCol || !fixedColRepeat); };
        const int rangeLastRow = fixedRowRepeat && !joinedRows ? std::min(range.Bottom, fixedRows - 1)
                                                               : std::min(range.Bottom, std::max(m_rect.Bottom, row));
        int partCol = fixedColRepeat ? baseCol : std::max(baseCol, firstCol);
        while (partCol < rangeLastCol && !colShown(partCol))
            ++partCol;
        int partRow = fixedRowRepeat ? range.Top : std::max(range.Top, m_pageFirstRow);
        if (afterSlice)
            partRow = std::max(range.Top, row == m_slicedRow ? row : m_slicedRow + 1);
        while (partRow < rangeLastRow && !rowShown(partRow))
            ++partRow;
        if (c != partCol || row != partRow)
            continue;
        const int bc = base.x(), br = base.y(); // the range's content, look and lines
        int width = 0;
        for (int k = c; k <= rangeLastCol; ++k)
            if (partShows(k))
                width += m_grid.MaxWidths[size_t(k)] + m_spacing;
        // The rows of the range that are printed and still fit on this page.
        int cellHeight = height;
        bool continues = false;
        for (int k = row + 1; k <= rangeLastRow && k < m_grid.RowCount(); ++k) {
            if (!rowShown(k))
                continue;
            const int h = 2 * m_p + PrintRowHeight(k) + s.RowSpacing;
            if (y + cellHeight + h > m_pageHeight - m_footer || row == m_slicedRow) {
                continues = true;
                break;
            }
            cellHeight += h;
        }

        // Lines by the border setting, then the cell's own answer.
        const TPrintBorders b = s.Borders;
        TCellBorders borders = 0;
        if (b == pbSingle || b == pbDouble)
            borders = cbTop | cbLeft | cbRight | cbBottom;
        else if (b == pbHorizontal || b == pbAroundHorizontal)
            borders = cbTop | cbBottom;
        else if (b == pbVertical || b == pbAroundVertical)
            borders = cbLeft | cbRight;
        platform::Pen pen{s.BorderColor, 1, platform::PenStyle::Solid};
        m_grid.GetCellPrintBorder(bc, br, pen, borders);
        const int penWidth = m_mode == TPrintMode::Preview ? pen.width : std::max(1, int(std::lround(pen.width * m_unit)));

        int left = m_grid.Indents[size_t(c)];
        int right = left + width;
        const int bottom = y + cellHeight;
        // A range that reaches into a row printed in parts goes on there from where the page
        // before left it, as the row does: it stands over its rows above too (on the pages
        // before, outside the part this page shows), so that its text continues. Its rows above
        // the print are on no page and take no room; repeated fixed rows stand above it only
        // where they headed the page the row began on (they may have given way there).
        int top = y;
        for (int k = range.Top; continued && k < row; ++k)
            if (rowShown(k) && (k >= m_rect.Top || (m_partsUnderFixed && k < m_grid.FixedRows())))
                top -= 2 * m_p + PrintRowHeight(k) + s.RowSpacing;
        // A range that goes on on the next page is open at its bottom.
        const bool bottomLine = (borders & cbBottom) && !continues;
        // A cell reaching past the page ends with the page's columns, and a column wider than
        // the room its page has (the page takes it all the same) is cut at the paper's edge:
        // its text is aligned in the part that shows.
        if (right > m_pageWidth)
            right = std::max(left + 1, std::min(pageRight, m_pageWidth));
        // Where the cell stands on paper (mirrored right to left); its lines are placed by
        // their left-to-right edges, mirrored as they are drawn.
        const QRect cell(QPoint(std::min(paperX(left), paperX(right)), top),
                         QPoint(std::max(paperX(left), paperX(right)) - 1, bottom - 1));

        // The part after a slice shows its own rows only: the range's text stands above them.
        // (Drawn on a canvas of its own, which keeps to the clip it is made under.)
        std::optional<QPainter*> clipped;
        if (pastSlice || (continued && pastEarlierSlice)) {
            m_painter->save();
            m_painter->setClipRect(QRect(-m_pageWidth, y, 3 * m_pageWidth, std::max(0, bottom - y)),
                                   m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            clipped = m_painter;
        }
        const AtExit unclip{[&clipped] {
            if (clipped)
                (*clipped)->restore();
        }};
        std::optional<Canvas> partCanvas;
        if (clipped)
            partCanvas.emplace(*m_painter);
        Canvas& pc = partCanvas ? *partCanvas : canvas;

        // The look in print mode.
        TCellFormat f;
        f.font = platform::Font{s.Font, s.FontColor, 0};
        f.brush.color = platform::clWhite;
        f.wordWrap = m_grid.WordWrap();
        TGridDrawState state;
        m_grid.GetVisualProperties(baseCol, br, state, true, false, true, f);
        Rect back = Rect::fromQRect(cell);
        if (!(borders & cbLeft))
            (m_rtl ? back.right : back.left) += m_rtl ? -2 * penWidth : 2 * penWidth;
        if (!(borders & cbTop))
            back.top += 2 * penWidth;
        if (f.brush.color != platform::clNone && f.brush.style != platform::BrushStyle::Clear) {
            if (f.colorTo != platform::clNone)
                DrawGradientSteps(pc, f.colorTo, f.brush.color, false, back, std::min(64, std::max(1, back.height())));
            else
                FillRectColor(pc, back, f.brush.color);
        }

        int kind = 0;
        QString text = printedText(bc, br, kind);
        const platform::Font look = f.font;
        pc.font() = look;
        pc.font().font = mapped(look.font, FontScaleFactor);
        if (pc.font().color == platform::clNone)
            pc.font().color = platform::clBlack;
        QRect textRect = cell;
        if (s.PrintGraphics)
            drawGraphic(pc, bc, br, f, cell, textRect);
        const int f2 = int(std::lround(2 * m_unit));
        const bool merged = span.x() > 0 || span.y() > 0;
        if (kind == 1 || kind == 2) {
            // HTML and RTF in the output's pixels, with the look's font at its size on paper.
            QRect area = textRect;
            if (kind == 1) {
                // Two screen pixels from the left line, as wrapped text: a slanted first letter
                // keeps its foot inside the cell (right to left the mirror image).
                area.setLeft(area.left() + (m_rtl ? m_margin + f2 : f2));
                area.setRight(area.right() - (m_rtl ? f2 : m_margin + f2));
                area.setBottom(area.bottom() - int(std::lround(m_p * m_unit)));
            }
            const QRect cellInDevice = m_painter->transform().mapRect(textRect);
            const int cellLeft = cellInDevice.left(), cellRight = cellInDevice.right() + 1;
            const int cellBottom = cellInDevice.bottom() + 1;
            inDevice(area, [&](Canvas& dc, const Rect& inner) {
                Rect dr = inner;
                dc.font() = pc.font();
                dc.font().font = look.font;
                dc.font().font.setPointSizeF(std::max(1.0, FontPointSize(look.font) * FontScaleFactor));
                dc.setBkMode(platform::BkMode::Transparent);
                if (kind == 2) {
                    m_grid.SetRichPrintZoom(FontScaleFactor > 0 ? FontScaleFactor : 1.0);
                    const AtExit unzoom{[this] { m_grid.SetRichPrintZoom(0); }};
                    m_grid.DrawRichCell(bc, br, dr, dc);
                    return;
                }
                THTMLDrawParams params;
                params.Images = m_grid.GetGridImageList();
                params.Printing = true;
                params.ResFactor = resFactor();
                params.WordWrap = f.wordWrap;
                params.Window = &m_grid;
                params.BiDiMode = m_rtl ? 1 : 0;
                params.Container = m_grid.PictureContainer;
                params.ImageCache = &m_grid.ImageCache();
                // The text gets the width it was measured in, as far as its cell reaches: the
                // right margin gives way (it can pass the column spacing). The renderer lays a
                // line out from one pixel inside its box, which its text width leaves out, and
                // cuts a line short with an ellipsis or wraps it where that pixel is missing.
                THTMLDrawParams calc = params;
                calc.CalcOnly = true;
                THTMLDrawResult need;
                HTMLDrawText(dc, text, Rect{dr.left, dr.top, dr.left + htmlBox(bc, br), dr.top + 65535},
                             calc, need);
                THTMLDrawResult inArea;
                HTMLDrawText(dc, text, Rect{dr.left, dr.top, dr.right, dr.top + 65535}, calc, inArea);
                // A narrower area can also take fewer lines but a wider one: the renderer keeps a
                // word wider than its whole line on the line it starts, past the area's end.
                if (need.TextWidth + 1 > dr.width() || inArea.TextWidth + 1 > dr.width()
                    || inArea.TextHeight > need.TextHeight) {
                    // (Right to left the lines end at the left: the margin there gives way.)
                    if (m_rtl)
                        dr.left = std::min(dr.left, cellLeft);
                    else
                        dr.right = std::max(dr.right, cellRight);
                    // A line that still misses room (a picture in it keeps its size when the
                    // page scales the column and the fonts) takes the inset at its start too,
                    // rather than end cut short by an ellipsis in a cell that holds it.
                    if (need.TextWidth + 1 > dr.width()) {
                        if (m_rtl)
                            dr.right = std::max(dr.right, cellRight);
                        else
                            dr.left = std::min(dr.left, cellLeft);
                    }
                    HTMLDrawText(dc, text, Rect{dr.left, dr.top, dr.right, dr.top + 65535}, calc, inArea);
                }
                // The renderer leaves out a line that does not fit below its box: the margin
                // under the text gives way to every line the cell holds.
                if (inArea.TextHeight > dr.height())
                    dr.bottom = std::max(dr.bottom, std::min(cellBottom, dr.top + inArea.TextHeight));
                THTMLDrawResult result;
                HTMLDrawText(dc, text, dr, params, result);
            });
        } else {
            if (kind == 3)
                m_grid.GetCellDisplayValue(bc, br, text);
            pc.setBkMode(platform::BkMode::Transparent);
            int angle = 0;
            const bool rotated = m_grid.IsRotated(bc, br, angle);
            const bool wrapped = f.wordWrap && s.NoAutoSize && !rotated;
            // Right to left the left and right alignments swap, as on screen.
            platform::Alignment al = f.alignment;
            if (m_rtl && al == platform::Alignment::taLeftJustify)
                al = platform::Alignment::taRightJustify;
            else if (m_rtl && al == platform::Alignment::taRightJustify)
                al = platform::Alignment::taLeftJustify;
            unsigned align = al == platform::Alignment::taRightJustify ? platform::DT_RIGHT
                             : al == platform::Alignment::taCenter     ? platform::DT_CENTER
                                                                       : platform::DT_LEFT;
            const QStringList lines = textLines(text, m_grid.Multilinecells);
            // Text is laid out inside its margins but clipped only by its cell: a letter that
            // reaches past its advance (an italic, the hook of an f) keeps its tip.
            auto inCell = [&](const QString& t, Rect tr, unsigned flags) {
                pc.saveState();
                pc.intersectClipRect(Rect::fromQRect(textRect));
                pc.drawText(t, tr, flags | platform::DT_NOCLIP);
                pc.restoreState();
            };
            if (wrapped) {
                const unsigned wrap =
                    platform::DT_WORDBREAK | platform::DT_EDITCONTROL | platform::DT_EXPANDTABS | platform::DT_NOPREFIX;
                Rect area = wrapArea(Rect::fromQRect(textRect), al);
                // A strip so narrow that even a letter misses room (a picture beside the text
                // takes the rest of the cell) lets its margins go: the letters, one to a line,
                // stand in the cell rather than past its edge, where the clip cuts them off.
                Rect need{area.left, area.top, area.right, area.top};
                pc.drawText(text, need, wrap | platform::DT_CALCRECT);
                if (need.width() > area.width()) {
                    const Rect whole = Rect::fromQRect(textRect);
                    area.left = whole.left;
                    area.right = whole.right;
                }
                inCell(text, area, wrap | align);
            } else if (lines.size() <= 1 || rotated) {
                QString line = lines.value(0);
                if (m_grid.URLShow() && !m_grid.URLFull() && IsURL(line))
                    StripURLProtocol(line);
                if (rotated) {
                    // Turned as on screen, placed inside the cell, which is measured to hold it
                    // (a rectangle grown by the margin would put the text's ends past the cell's
                    // top and bottom, where the clip cuts them off); the two pixels the screen
                    // keeps clear of the cell's edges take their size on paper.
                    Rect tr = Rect::fromQRect(textRect);
                    const platform::Font keep = pc.font();
                    pc.font().orientation = angle * 10;
                    m_grid.DrawRotatedText(pc, tr, angle, f.vAlignment, al, line, f2);
                    pc.saveState();
                    pc.intersectClipRect(Rect::fromQRect(textRect));
                    pc.textOut(tr.left, tr.top, line);
                    pc.restoreState();
                    pc.font() = keep;
                } else if (m_grid.EnhTextSize && s.NoAutoSize) {
                    Rect tr = Rect::fromQRect(textRect);
                    tr.left += int(std::lround(m_grid.XYOffset.x() * m_unit));
                    tr.top += int(std::lround(m_grid.XYOffset.y() * m_unit));
                    pc.drawText(line, tr,
                                    platform::DT_SINGLELINE | platform::DT_END_ELLIPSIS | platform::DT_NOPREFIX | align);
                } else {
                    // The margin gives way to a text that needs its room: the column is as wide
                    // as its widest text and the column spacing, which a large font's margins
                    // can pass.
                    Rect tr = Rect::fromQRect(textRect);
                    const int inset = margin(tr.width() - pc.textWidth(line), al, pc);
                    if (al != platform::Alignment::taRightJustify)
                        tr.left += inset;
                    if (al != platform::Alignment::taLeftJustify)
                        tr.right -= inset;
                    tr.top += m_p;
                    unsigned v = f.vAlignment == vtaCenter ? platform::DT_VCENTER
                                 : f.vAlignment == vtaBottom ? platform::DT_BOTTOM
                                                             : platform::DT_TOP;
                    inCell(line, tr, platform::DT_SINGLELINE | platform::DT_NOPREFIX | align | v);
                }
            } else {
                // Several lines, each at its own place, one line step apart: the height of the
                // font they are drawn in (as they are measured) and an eighth.
                const int th = pc.textHeight(QStringLiteral("gh"));
                const int lineStep = th + (th + s.RowSpacing) / 8;
                int ty = textRect.top() + m_p;
                const int free = textRect.height() - 2 * m_p - lineStep * int(lines.size());
                if (!merged && free > 0) {
                    if (f.vAlignment == vtaCenter)
                        ty += free / 2;
                    else if (f.vAlignment == vtaBottom)
                        ty += free;
                }
                for (const QString& line : lines) {
                    const int tw = pc.textWidth(line);
                    const int inset = margin(textRect.width() - tw, al, pc);
                    int tx = textRect.left() + inset;
                    if (al == platform::Alignment::taRightJustify)
                        tx = textRect.right() + 1 - inset - tw;
                    else if (al == platform::Alignment::taCenter)
                        tx = textRect.left() + (textRect.width() - tw) / 2;
                    Rect lr{tx, ty, tx + tw, ty + pc.textHeight(line)};
                    // Clipped by the cell: the part of a range a page break splits is shorter
                    // than its lines, which would run over the rows below it.
                    inCell(line, lr, platform::DT_SINGLELINE | platform::DT_NOPREFIX);
                    ty += lineStep;
                }
            }
        }
        if (m_grid.OnCustomCellDraw) {
            // The application gets the cell's place in the output's pixels up to the next
            // cell's, not a pixel into it.
            const Rect place = Rect::fromQRect(toDevice(cell));
            inDevice(cell, [&](Canvas& dc, const Rect&) {
                dc.font() = platform::Font{s.Font, platform::clBlack, 0};
                m_grid.OnCustomCellDraw(&m_grid, dc, bc, br, state, place, true);
            });
        }

        // The lines; the left one of a later column one pen width further left.
        m_painter->setPen(QPen(qcolor(pen.color), penWidth, pen.style == platform::PenStyle::Dot ? Qt::DotLine
                                                                : pen.style == platform::PenStyle::Clear ? Qt::NoPen
                                                                                                          : Qt::SolidLine));
        if (borders & cbLeft) {
            const int x = paperX(left - (c > firstCol ? penWidth : 0));
            m_painter->drawLine(x, top, x, bottom);
        }
        if (borders & cbRight)
            m_painter->drawLine(paperX(right), top, paperX(right), bottom);
        if (borders & cbTop)
            m_painter->drawLine(paperX(left), top, paperX(right), top);
        if (bottomLine)
            m_painter->drawLine(paperX(left), bottom, paperX(right), bottom);
    }
    return height;
}

// --- page header, footer and frame ---------------------------------------------------------------

QString TGridPrinter::htmlTitle() const
{
    const TPrintSettings& s = m_grid.PrintSettings;
    if (!s.TitleText.isEmpty() || s.TitleLines.Count() == 0)
        return QString();
    QStringList lines;
    for (int i = 0; i < s.TitleLines.Count(); ++i)
        lines << s.TitleLines.Strings(i);
    const QString joined = lines.join(QStringLiteral("\r\n"));
    return GetTextKind(joined, true) == 1 ? joined : QString();
}

int TGridPrinter::htmlTitleWidth(int pageWidth) const
{
    return std::max(1, int(std::lround((pageWidth - m_grid.PrintSettings.LeftSize) * m_deviceDpi / 254.0)));
}

int TGridPrinter::htmlTitleHeight(int pageWidth)
{
    const QString title = htmlTitle();
    if (title.isEmpty())
        return 0;
    const TPrintSettings& s = m_grid.PrintSettings;
    QImage device = measureDevice(m_deviceDpi);
    Canvas canvas(&device);
    canvas.font() = atTop(s.Title) ? platform::Font{s.HeaderFont, s.HeaderFontColor, 0}
                                   : platform::Font{s.FooterFont, s.FooterFontColor, 0};
    THTMLDrawParams params;
    params.Images = m_grid.GetGridImageList();
    params.Printing = true;
    params.ResFactor = resFactor();
    params.CalcOnly = true;
    params.WordWrap = true;
    THTMLDrawResult result;
    HTMLDrawText(canvas, title, Rect{0, 0, htmlTitleWidth(pageWidth), 65535}, params, result);
    return int(std::ceil(result.TextHeight * 254.0 / m_deviceDpi));
}

std::array<QStringList, 7> TGridPrinter::pageItems(const QString& number) const
{
    const TPrintSettings& s = m_grid.PrintSettings;
    std::array<QStringList, 7> items;
    auto add = [&](TPrintPosition pos, const QString& item) {
        if (pos == ppNone || item.isEmpty())
            return;
        if (items[pos].isEmpty()) {
            items[pos] << item;
            return;
        }
        QString& slot = items[pos][0];
        slot = pos == ppTopLeft || pos == ppBottomLeft ? item + u' ' + slot : slot + u' ' + item;
    };
    const platform::TDateTime now = platform::Now();
    add(s.Time, platform::FormatDateTime(QStringLiteral("hh:nn"), now));
    add(s.Date, platform::FormatDateTime(s.DateFormat, now));
    add(s.PageNr, (s.PagePrefix + u' ' + number + u' ' + s.PageSuffix).trimmed());
    QStringList titleLines;
    if (htmlTitle().isEmpty())
        for (int i = 0; i < s.TitleLines.Count(); ++i)
            titleLines << s.TitleLines.Strings(i);
    add(s.Title, !s.TitleText.isEmpty() ? s.TitleText : titleLines.value(0));
    // The title's further lines go below its first.
    if (s.Title != ppNone && s.TitleText.isEmpty() && titleLines.size() > 1) {
        if (items[s.Title].isEmpty())
            items[s.Title] << QString();
        items[s.Title] += titleLines.mid(1);
    }
    // A line too long for the page between the margins is broken at its blanks.
    const double room = m_pageWidth - s.LeftSize - s.RightSize - 20;
    for (int pos = ppTopLeft; pos <= ppBottomCenter; ++pos) {
        const QFontMetricsF fm(mapped(pos <= ppTopCenter ? s.HeaderFont : s.FooterFont, 1.0));
        QStringList lines;
        for (const QString& line : items[pos]) {
            QString current;
            for (const QString& word : line.split(u' ')) {
                const QString longer = current.isEmpty() ? word : current + u' ' + word;
                if (!current.isEmpty() && fm.horizontalAdvance(longer) > room) {
                    lines << current;
                    current = word;
                } else {
                    current = longer;
                }
            }
            lines << current;
        }
        items[pos] = lines;
    }
    return items;
}

int TGridPrinter::layoutBand(const std::array<QStringList, 7>& items, bool top, std::array<BandBlock, 7>& blocks) const
{
    const TPrintSettings& s = m_grid.PrintSettings;
    const QFontMetricsF fm(mapped(top ? s.HeaderFont : s.FooterFont, 1.0));
    // The places of a band in the order of TPrintPosition: left, right, centre.
    const int leftPos = top ? ppTopLeft : ppBottomLeft;
    const int rightPos = top ? ppTopRight : ppBottomRight;
    const int centrePos = top ? ppTopCenter : ppBottomCenter;
    constexpr double gap = 20;
    int lines = 0;
    // The left and right blocks stand at their edges, the right one below the left one when
    // they would meet; the centre block keeps clear of both on their lines, moved aside within
    // the room between them or, without room, below them.
    for (int pos : {leftPos, rightPos, centrePos}) {
        BandBlock& b = blocks[pos];
        b = BandBlock{};
        if (items[pos].isEmpty())
            continue;
        for (const QString& l : items[pos])
            b.width = std::max(b.width, fm.horizontalAdvance(l));
        b.lines = int(items[pos].size());
        b.left = pos == leftPos     ? s.LeftSize
                 : pos == centrePos ? (m_pageWidth - b.width) / 2
                                    : m_pageWidth - b.width - s.RightSize - 20;
        auto meets = [&](const BandBlock& o, double left, int line) {
            return o.lines > 0 && line < o.line + o.lines && o.line < line + b.lines && left < o.left + o.width + gap
                   && o.left < left + b.width + gap;
        };
        const BandBlock& l = blocks[leftPos];
        const BandBlock& r = blocks[rightPos];
        if (pos == rightPos && meets(l, b.left, 0))
            b.line = l.line + l.lines;
        if (pos == centrePos && (meets(l, b.left, 0) || meets(r, b.left, 0))) {
            // Moved aside within the margins, as the blocks at the edges keep to them, between
            // the blocks beside its lines (the right one may stand below the left one); without
            // room, below them.
            auto beside = [&](const BandBlock& o) { return o.lines > 0 && o.line < b.lines; };
            const double from = beside(l) ? l.left + l.width + gap : s.LeftSize;
            const double to = beside(r) ? r.left - gap : m_pageWidth - s.RightSize - 20;
            const double centred = b.left;
            if (to - from >= b.width)
                b.left = std::clamp(b.left, from, to - b.width);
            if (to - from < b.width || meets(l, b.left, 0) || meets(r, b.left, 0)) {
                b.left = centred;
                b.line = std::max(l.line + l.lines, r.line + r.lines);
            }
        }
        lines = std::max(lines, b.line + b.lines);
    }
    return lines;
}

int TGridPrinter::bandLines(bool top, bool columnPages) const
{
    // Laid out for a page number as wide as any of the job's, the same when the pages are counted
    // (their number not known yet) and when they are printed.
    const TPrintSettings& s = m_grid.PrintSettings;
    QString number = QStringLiteral("8888");
    if (columnPages)
        number = QStringLiteral("8888-888");
    else if (!s.PageNumSep.isEmpty())
        number += s.PageNumSep + QStringLiteral("8888");
    std::array<BandBlock, 7> blocks;
    return layoutBand(pageItems(number), top, blocks);
}

std::array<QStringList, 7> TGridPrinter::pageItemsOf(int rowPageNr, int colPageNr, bool columnPages, int pageCount)
{
    const TPrintSettings& s = m_grid.PrintSettings;
    QString number;
    if (columnPages)
        number = QStringLiteral("%1-%2").arg(rowPageNr).arg(colPageNr);
    else if (!s.PageNumSep.isEmpty() && pageCount > 1 && pageCount != kUnknownCount)
        number = QStringLiteral("%1%2%3").arg(m_pageNr + s.PageNumberOffset).arg(s.PageNumSep).arg(pageCount + s.MaxPagesOffset);
    else
        number = QString::number(m_pageNr + s.PageNumberOffset);
    if (OnPrintGetPageNum)
        OnPrintGetPageNum(m_pageNr, colPageNr, number);
    const std::array<QStringList, 7> items = pageItems(number);
    const QString html = htmlTitle();
    LastPageTexts.clear();
    for (int pos = ppTopLeft; pos <= ppBottomCenter; ++pos)
        if (!items[pos].isEmpty() && !items[pos][0].isEmpty())
            LastPageTexts << items[pos][0];
    if (!html.isEmpty() && s.Title != ppNone)
        LastPageTexts << StripHTMLTags(html);
    return items;
}

void TGridPrinter::headerFooter(const std::array<QStringList, 7>& items, int headerHeight, int footerHeight,
                                bool header, bool footer)
{
    const TPrintSettings& s = m_grid.PrintSettings;
    const QString html = htmlTitle();
    if (!drawing() || !inRange(m_pageNr))
        return;
    QPainter& p = *m_painter;
    for (bool top : {true, false}) {
        if (!(top ? header : footer))
            continue;
        std::array<BandBlock, 7> blocks;
        const int lines = layoutBand(items, top, blocks);
        const Color ink = top ? s.HeaderFontColor : s.FooterFontColor;
        p.setPen(qcolor(ink == platform::clNone ? platform::clBlack : ink));
        const QFont font = mapped(top ? s.HeaderFont : s.FooterFont, 1.0);
        p.setFont(font);
        const QFontMetricsF fm(font);
        // Lines one line height (as the header and footer heights reserve them) apart; the
        // footer's last line stands on the footer line.
        const int step = top ? m_hh : m_fh;
        const double y0 = top ? s.HeaderSize : m_pageHeight - s.FooterSize - m_fh - m_p - double(lines - 1) * step;
        for (int pos = top ? ppTopLeft : ppBottomLeft; pos <= (top ? ppTopCenter : ppBottomCenter); ++pos) {
            const BandBlock& b = blocks[pos];
            for (int i = 0; i < b.lines; ++i) {
                const QString& line = items[pos][i];
                const double tw = fm.horizontalAdvance(line);
                double x = b.left; // left: each line from the left edge
                if (pos == ppTopRight || pos == ppBottomRight)
                    x = b.left + b.width - tw;
                else if (pos == ppTopCenter || pos == ppBottomCenter)
                    x = b.left + (b.width - tw) / 2;
                p.drawText(QPointF(x, y0 + double(b.line + i) * step + fm.ascent()), line);
            }
        }
    }
    // The HTML title: formatted by the HTML renderer from the left margin to the page's right
    // edge, in the room the header height (or the footer height) keeps for it between the
    // header texts and the cells (or between the cells and the footer texts).
    if (!html.isEmpty() && s.Title != ppNone && (atTop(s.Title) ? header : footer)) {
        const int h = htmlTitleHeight(m_pageWidth);
        const bool top = atTop(s.Title);
        const QRect area = top ? QRect(s.LeftSize, headerHeight - h, m_pageWidth - s.LeftSize, h)
                               : QRect(s.LeftSize, m_pageHeight - footerHeight, m_pageWidth - s.LeftSize, h);
        inDevice(area, [&](Canvas& dc, const Rect& at) {
            // Laid out in the width it was measured in, all of its lines.
            const Rect dr{at.left, at.top, at.left + htmlTitleWidth(m_pageWidth), at.top + 65535};
            dc.font() = top ? platform::Font{s.HeaderFont, s.HeaderFontColor, 0}
                            : platform::Font{s.FooterFont, s.FooterFontColor, 0};
            dc.setBkMode(platform::BkMode::Transparent);
            THTMLDrawParams params;
            params.Images = m_grid.GetGridImageList();
            params.Printing = true;
            params.ResFactor = resFactor();
            params.WordWrap = true;
            params.Window = &m_grid;
            THTMLDrawResult result;
            HTMLDrawText(dc, html, dr, params, result);
        });
    }
}

void TGridPrinter::frame(int y1, int y2, int firstCol, int lastCol, bool repeatCols)
{
    if (!drawing() || !inRange(m_pageNr))
        return;
    const TPrintSettings& s = m_grid.PrintSettings;
    QPainter& p = *m_painter;
    const int left = repeatCols ? m_grid.Indents[0] : m_grid.Indents[size_t(firstCol)];
    const int right = m_grid.Indents[size_t(lastCol) + 1];
    const int x1 = std::min(paperX(left), paperX(right)), x2 = std::max(paperX(left), paperX(right));
    p.setPen(QPen(Qt::black, s.Borders == pbDouble ? 10 : 2, qtPenStyle(s.BorderStyle)));
    p.setBrush(Qt::NoBrush);
    const TPrintBorders b = s.Borders;
    if (b == pbAround || b == pbAroundVertical || b == pbAroundHorizontal)
        p.drawRect(QRect(QPoint(x1, y1), QPoint(x2, y2)));
    if (b == pbDouble || b == pbHorizontal || b == pbAroundHorizontal)
        p.drawLine(x1, y2, x2, y2);
    if ((b == pbDouble || b == pbVertical || b == pbAroundVertical) && repeatCols)
        for (int c = 0; c < m_grid.FixedCols(); ++c)
            p.drawLine(paperX(m_grid.Indents[size_t(c)]), y1, paperX(m_grid.Indents[size_t(c)]), y2);
}

// --- the layout engine ---------------------------------------------------------------------------

int TGridPrinter::run(platform::PrintSurface* surface, TPrintMode mode, QSizeF paper, bool selectedOnly)
{
    TPrintSettings& s = m_grid.PrintSettings;
    m_mode = mode;
    m_selectedOnly = selectedOnly;
    m_painter = surface && (mode == TPrintMode::Print || mode == TPrintMode::Preview) ? &surface->Painter() : nullptr;
    FontScaleFactor = 1.0;
    m_cachedRow = -1;
    m_lastMeasured = 0;
    m_pageFirstRow = m_rect.Top;
    m_slicedRow = -1;
    m_lastSlicedRow = -1;
    m_partsUnderFixed = false;
    m_onColumnPage = false;
    m_jobRepeatsCols = m_jobRepeatsRows = m_pageRepeatsRows = false;
    m_lastPage = INT_MAX;
    m_pagesDrawn = 0;
    // Nothing of the job outlives it: the fit's font scale, the painter and the heights measured
    // for it (the grid may change before the next job).
    const AtExit end{[this] {
        FontScaleFactor = 1.0;
        m_painter = nullptr;
        m_cachedRow = -1;
        m_onColumnPage = false;
    }};
    m_gridDpi = m_grid.logicalDpiX() > 0 ? m_grid.logicalDpiX() : 96.0;
    m_rtl = m_grid.rightToLeft();
    if (surface)
        m_deviceDpi = surface->Resolution() > 0 ? surface->Resolution() : m_gridDpi;
    m_unit = 254.0 / m_gridDpi;
    {
        const QFontMetricsF body(mapped(s.Font, 1.0));
        m_th = int(std::ceil(body.height()));
        m_p = m_th / 8;
        m_margin = int(body.horizontalAdvance(QStringLiteral("g"))) / 2;
        m_hh = int(std::ceil(QFontMetricsF(mapped(s.HeaderFont, 1.0)).height()));
        m_fh = int(std::ceil(QFontMetricsF(mapped(s.FooterFont, 1.0)).height()));
    }
    m_pageWidth = int(paper.width());
    m_pageHeight = int(paper.height());
    PrintPageRect = QRect(0, 0, m_pageWidth, m_pageHeight);
    m_spacing = s.UseFixedWidth ? 0 : s.ColumnSpacing + 20;

    const size_t n = size_t(std::max(m_grid.ColCount(), m_rect.Right + 1)) + 2;
    m_grid.MaxWidths.assign(std::max<size_t>(n, 512), 0);
    m_grid.Indents.assign(std::max<size_t>(n, 512), 0);
    // A column is as wide as its widest printed cell, the fixed rows counted when they are
    // repeated on the pages (also where the print leaves them out itself).
    auto rowInPrint = [&](int r) { return r >= m_rect.Top && r <= m_rect.Bottom && rowPrinted(r, selectedOnly); };
    auto columnWidth = [&](int c) {
        if (s.NoAutoSize)
            return int(std::lround(m_grid.colWidths(c) * m_unit));
        // Every column as wide as the setting says, also one whose cells are all merged with
        // others (a range spanning it is as wide as its columns).
        if (s.UseFixedWidth)
            return s.FixedWidth;
        const int rc = m_grid.RealColIndex(c);
        int w = 0;
        auto take = [&](int r) {
            if (!m_grid.IsXMergedCell(rc, r))
                w = std::max(w, MeasureCell(rc, r).width());
        };
        for (int r = m_rect.Top; r <= m_rect.Bottom; ++r)
            if (rowPrinted(r, selectedOnly))
                take(r);
        if (s.RepeatFixedRows)
            for (int r = 0; r < m_grid.FixedRows(); ++r)
                if (!rowInPrint(r))
                    take(r);
        return w;
    };
    for (int c = m_rect.Left; c <= m_rect.Right; ++c)
        if (colPrinted(c, selectedOnly))
            m_grid.MaxWidths[size_t(c)] = columnWidth(c);
    // Repeated, the fixed rows head every page and the fixed columns every column page, all of
    // them and once, whether or not the print takes them itself; the print's own rows and
    // columns follow them. (Nothing is repeated over a print of fixed cells alone.)
    bool repeatRows = false, repeatCols = false;
    for (int r = std::max(m_rect.Top, m_grid.FixedRows()); r <= m_rect.Bottom && !repeatRows; ++r)
        repeatRows = s.RepeatFixedRows && rowPrinted(r, selectedOnly);
    // (A grid without fixed columns has none to repeat: the pages place their own columns.)
    for (int c = std::max(m_rect.Left, m_grid.FixedCols()); c <= m_rect.Right && !repeatCols; ++c)
        repeatCols = s.RepeatFixedCols && m_grid.FixedCols() > 0 && colPrinted(c, selectedOnly);
    // The rows and columns cells print in: those the print takes, and the repeated fixed ones.
    auto rowTaken = [&](int r) {
        return (repeatRows && r < m_grid.FixedRows()) || (r >= m_rect.Top && r <= m_rect.Bottom && rowPrinted(r, selectedOnly));
    };
    auto colTaken = [&](int c) {
        return (repeatCols && c < m_grid.FixedCols()) || (c >= m_rect.Left && c <= m_rect.Right && colPrinted(c, selectedOnly));
    };
    // A range merged across columns, which no column's width counts, gets the room its text
    // needs in the last of its columns; it is measured at its first shown cell (its base's row
    // or column may be hidden). Again after a fit to the page: the column spacing does not
    // scale with the widths and the fonts. A range in the repeated fixed rows or columns counts
    // with its part there, also where the print leaves the rest of it out.
    auto roomForMergedRanges = [&] {
        if (s.NoAutoSize || s.UseFixedWidth)
            return;
        for (int r = repeatRows ? 0 : m_rect.Top; r <= m_rect.Bottom; ++r) {
            if (!rowTaken(r))
                continue;
            for (int c = repeatCols ? 0 : m_rect.Left; c <= m_rect.Right; ++c) {
                const int rc = m_grid.RealColIndex(c);
                if (m_grid.CellSpan(rc, r).x() <= 0 || !colTaken(c))
                    continue;
                // Once per range, at its first printed cell (a print of selected rows or columns
                // may leave out its first ones).
                const TGridRect range = shownRange(rc, r);
                int top = range.Top, left = range.Left;
                while (top < r && !rowTaken(top))
                    ++top;
                while (left < c && !colTaken(left))
                    ++left;
                if (top != r || left != c)
                    continue;
                int have = -m_spacing, lastShown = c;
                for (int k = c; k <= std::min(range.Right, m_rect.Right); ++k)
                    if (colTaken(k)) {
                        have += m_grid.MaxWidths[size_t(k)] + m_spacing;
                        lastShown = k;
                    }
                const QPoint base = m_grid.BaseCell(rc, r);
                const int need = MeasureCell(base.x(), base.y()).width();
                if (need > have)
                    m_grid.MaxWidths[size_t(lastShown)] += need - have;
            }
        }
    };
    // Fixed columns repeated on the pages print as wide as their cells.
    if (s.RepeatFixedCols)
        for (int c = 0; c < m_grid.FixedCols(); ++c)
            if (c < m_rect.Left || c > m_rect.Right || !colPrinted(c, selectedOnly))
                m_grid.MaxWidths[size_t(c)] = columnWidth(c);
    roomForMergedRanges();
    m_jobRepeatsCols = repeatCols;
    m_jobRepeatsRows = repeatRows;
    const int htmlHeight = htmlTitleHeight(m_pageWidth);
    // The header and footer heights hold their lines (several where the title has several, or
    // where items at different places would meet on one line) and an HTML title: as many lines
    // as any page number of the job takes, and as many as a page's own items take (the number
    // OnPrintGetPageNum gives may be longer).
    bool columnPages = false;
    using Items = std::array<QStringList, 7>;
    auto lines = [&](bool top, const Items* items) {
        int n = bandLines(top, columnPages);
        if (items) {
            std::array<BandBlock, 7> blocks;
            n = std::max(n, layoutBand(*items, top, blocks));
        }
        return std::max(1, n);
    };
    auto topHeight = [&](const Items* items = nullptr) {
        const bool top = atTop(s.Time) || atTop(s.Date) || atTop(s.PageNr) || atTop(s.Title);
        if (!top)
            return s.HeaderSize;
        int e = m_p + lines(true, items) * m_hh + s.HeaderSize;
        if (atTop(s.Title) && htmlHeight > 0)
            e += htmlHeight + s.HeaderSize;
        return e;
    };
    auto bottomHeight = [&](const Items* items = nullptr) {
        const bool bottom = atBottom(s.Time) || atBottom(s.Date) || atBottom(s.PageNr) || atBottom(s.Title);
        if (!bottom)
            return m_p + m_fh + s.FooterSize;
        int g = 2 * m_p + (1 + lines(false, items)) * m_fh + s.FooterSize;
        if (atBottom(s.Title) && htmlHeight > 0)
            g += htmlHeight;
        return g;
    };
    if (s.FitToPage != fpNever) {
        // The columns of a page: those the print takes of the rectangle, and the repeated fixed
        // columns; one the print leaves out takes no room, not even its spacing.
        auto counted = [&](int c) {
            return (c >= m_rect.Left && c <= m_rect.Right && colPrinted(c, selectedOnly))
                   || (repeatCols && c < m_grid.FixedCols());
        };
        const int lastCounted = std::max(m_rect.Right, repeatCols ? m_grid.FixedCols() - 1 : -1);
        auto widths = [&](double& total, double& spacing) {
            total = spacing = 0;
            for (int c = 0; c <= lastCounted; ++c)
                if (counted(c)) {
                    total += m_grid.MaxWidths[size_t(c)] + m_spacing;
                    spacing += m_spacing;
                }
        };
        double total = 0, spacing = 0;
        widths(total, spacing);
        const double room = m_pageWidth - s.RightSize - s.LeftSize;
        double fit = 1.0;
        if (total != spacing)
            fit = (room - spacing) / (total - spacing);
        bool allow = true;
        if (s.FitToPage == fpShrink && fit > 1)
            fit = 1;
        if (s.FitToPage == fpGrow && fit < 1)
            fit = 1;
        if (s.FitToPage == fpCustom && OnFitToPage)
            OnFitToPage(fit, allow);
        if (!allow || fit <= 0)
            fit = 1;
        // Scaled, a column keeps room for its widest text as measured in the scaled fonts, whose
        // sizes do not scale exactly (whole pixels); the page's fit is kept by scaling less.
        const std::vector<int> natural = m_grid.MaxWidths;
        auto scaleTo = [&](double f) {
            for (size_t c = 0; c < m_grid.MaxWidths.size(); ++c)
                m_grid.MaxWidths[c] = int(natural[c] * f);
            FontScaleFactor = f;
            m_cachedRow = -1;
            if (!s.NoAutoSize && !s.UseFixedWidth)
                for (int c = 0; c <= lastCounted; ++c)
                    if (counted(c))
                        m_grid.MaxWidths[size_t(c)] = std::max(m_grid.MaxWidths[size_t(c)], columnWidth(c));
            roomForMergedRanges();
        };
        // The tallest row (under the repeated fixed rows), which a page must hold.
        auto tallest = [&]() {
            int h = 0, fixedRows = 0;
            for (int r = m_rect.Top; r <= m_rect.Bottom; ++r)
                if (rowPrinted(r, selectedOnly))
                    h = std::max(h, 2 * m_p + PrintRowHeight(r) + s.RowSpacing);
            for (int r = 0; repeatRows && r < m_grid.FixedRows(); ++r)
                fixedRows += 2 * m_p + PrintRowHeight(r) + s.RowSpacing;
            m_cachedRow = -1;
            return h > 0 ? h + fixedRows : 0;
        };
        const bool automatic = s.FitToPage != fpCustom;
        int pageRoom = m_pageHeight - topHeight() - bottomHeight() - s.TitleSpacing;
        if (fit > 1 && automatic && OnPrintGetPageNum) {
            // A page number the application gives can take lines of its own above or below the
            // cells: the grown rows keep to the room the first page leaves them.
            m_pageNr = 1;
            const Items items = pageItemsOf(1, 1, false, PrintNrOfPages);
            pageRoom = std::min(pageRoom, m_pageHeight - topHeight(&items) - bottomHeight(&items) - s.TitleSpacing);
        }
        if (fit != 1) {
            scaleTo(fit);
            for (int i = 0; i < 6 && automatic; ++i) {
                // Grown, the tallest row still fits on a page; and the columns within the page.
                double f = fit;
                widths(total, spacing);
                if (total > room && total > spacing)
                    f = std::min(f, fit * (room - spacing) / (total - spacing));
                const int h = fit > 1 ? tallest() : 0;
                if (h > pageRoom)
                    f = std::min(f, fit * double(pageRoom) / h);
                if (f >= fit)
                    break;
                f *= 0.995;
                if (s.FitToPage == fpGrow)
                    f = std::max(1.0, f);
                if (f >= fit)
                    break;
                fit = f;
                scaleTo(fit);
            }
        }
    }
    for (int c = m_rect.Left; c <= m_rect.Right; ++c)
        if (OnPrintSetColumnWidth)
            OnPrintSetColumnWidth(c, m_grid.MaxWidths[size_t(c)]);

    // Each printed row is notified once, as the job prints it (not while its pages are
    // counted, nor again on further column pages); whole rows or a part of them.
    const bool notify = drawing();
    const TGridExportState rowState = m_rect.Top <= m_grid.FixedRows()
                                              && m_rect.Bottom >= m_grid.FirstFooterRow() - 1
                                          ? esExportNewRow
                                          : esExportSelRow;
    auto beginPage = [&](int nr) {
        m_pageNr = nr;
        // A surface of one page (a picture, a widget) takes no further one: the pages after the
        // first drawn are laid out, not drawn over it.
        if (drawing() && inRange(nr) && m_pagesDrawn > 0 && !surface->NewPage())
            m_lastPage = nr - 1;
        if (drawing() && inRange(nr) && OnPrintPage)
            OnPrintPage(m_painter, nr, m_pageWidth, m_pageHeight);
    };
    auto pageDone = [&](int row, int y, bool& cancelled) {
        if (!drawing())
            return;
        // Only a page drawn is done on the canvas; one outside the range was laid out only.
        if (OnPrintPageDone && inRange(m_pageNr))
            OnPrintPageDone(m_painter, row, y, m_pageNr, m_pageWidth, m_pageHeight);
        if (OnPrintCancel)
            OnPrintCancel(m_pageNr, cancelled);
    };

    // The height of a row with the rows the ranges merged across rows that begin on it take
    // with them: such a range goes whole to the next page rather than be split by a page break,
    // which would print its text in the part of it each page holds (unless it is taller than a
    // page).
    auto keptTogether = [&](int row) {
        const int rowHeight = 2 * m_p + PrintRowHeight(row) + s.RowSpacing;
        int end = row;
        for (int k = row; k <= end && k <= m_rect.Bottom; ++k) {
            if (!rowPrinted(k, selectedOnly))
                continue;
            for (int c : rowColumns()) {
                const int rc = m_grid.RealColIndex(c);
                if (!m_grid.IsYMergedCell(rc, k))
                    continue;
                const TGridRect range = shownRange(rc, k);
                int top = std::max(range.Top, m_rect.Top);
                while (top < k && !rowPrinted(top, selectedOnly))
                    ++top;
                if (top < row)
                    continue; // begun before: it is split already
                end = std::max(end, std::min(range.Bottom, m_rect.Bottom));
            }
        }
        int height = rowHeight;
        for (int k = row + 1; k <= end; ++k)
            if (rowPrinted(k, selectedOnly))
                height += 2 * m_p + PrintRowHeight(k) + s.RowSpacing;
        return height;
    };

    // The step between the lines of a cell's several lines in the print font, as they are drawn.
    auto lineStep = [&] {
        QImage surface(1, 1, QImage::Format_RGB32);
        Canvas canvas(&surface);
        canvas.font() = platform::Font{s.Font, s.FontColor, 0};
        canvas.font().font = mapped(s.Font, FontScaleFactor);
        const int th = canvas.textHeight(QStringLiteral("gh"));
        return th + (th + s.RowSpacing) / 8;
    };
    // The step of the tallest line a row's cells begin with: each cell prints in its own font
    // (the fixed cells', a column's own), which may be larger than the print font. Room for a
    // line of the row, and a cut between its lines, ask for this, else such a line is cut.
    auto rowLineStep = [&](int row) {
        int step = lineStep();
        QImage surface(1, 1, QImage::Format_RGB32);
        Canvas canvas(&surface);
        for (int c : rowColumns()) {
            const QPoint base = m_grid.BaseCell(m_grid.RealColIndex(c), row);
            TCellFormat f;
            f.font = platform::Font{s.Font, s.FontColor, 0};
            TGridDrawState state;
            m_grid.GetVisualProperties(base.x(), base.y(), state, true, false, true, f);
            canvas.font() = f.font;
            canvas.font().font = mapped(f.font.font, FontScaleFactor);
            const int th = canvas.textHeight(QStringLiteral("gh"));
            step = std::max(step, th + (th + s.RowSpacing) / 8);
        }
        return step;
    };
    // Draws what falls between from and to (y) of the page only.
    auto drawPart = [&](int from, int to, const std::function<void()>& draw) {
        if (!drawing() || !inRange(m_pageNr)) {
            draw();
            return;
        }
        QPainter& p = *m_painter;
        p.save();
        const AtExit restore{[&p] { p.restore(); }};
        const QRect part(-m_pageWidth, from, 3 * m_pageWidth, std::max(0, to - from));
        p.setClipRect(part, p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        draw();
    };

    int first = repeatCols ? std::max(m_rect.Left, m_grid.FixedCols()) : m_rect.Left;
    m_pageNr = 1;
    int colPageNr = 0;
    bool cancelled = false;
    if (drawing() && inRange(1) && OnPrintPage)
        OnPrintPage(m_painter, 1, m_pageWidth, m_pageHeight);
    const int pageCount = PrintNrOfPages;
    while (first <= m_rect.Right && !cancelled) {
        ++colPageNr;
        m_repeatCols = repeatCols;
        int fixedWidth = 0;
        if (m_repeatCols)
            for (int c = 0; c < m_grid.FixedCols(); ++c)
                fixedWidth += m_grid.MaxWidths[size_t(c)] + m_spacing;
        // The columns that fit between the margins; a page takes at least one column the print
        // takes. A column the print leaves out takes no room, as it takes none on paper: a
        // print of a few columns far from the first gets no pages without cells before them.
        auto roomOf = [&](int c) { return colPrinted(c, selectedOnly) ? m_grid.MaxWidths[size_t(c)] + m_spacing : 0; };
        const int room = m_pageWidth - s.RightSize - (s.Centered ? 0 : s.LeftSize);
        // Repeated fixed columns that leave no room beside them for the page's first column
        // give way on that page, which would else hold them alone and its column beyond the
        // paper's edge. On the first page those the print takes print as its own columns.
        if (m_repeatCols) {
            int c = first;
            while (c < m_rect.Right && roomOf(c) == 0)
                ++c;
            if (fixedWidth + roomOf(c) > room) {
                m_repeatCols = false;
                fixedWidth = 0;
                if (colPageNr == 1)
                    first = m_rect.Left;
            }
        }
        int used = fixedWidth;
        int last = first - 1;
        auto fillPage = [&] {
            used = fixedWidth;
            last = first - 1;
            bool holdsOne = false; // a column the print takes
            for (int c = first; c <= m_rect.Right; ++c) {
                const int w = roomOf(c);
                // A column that takes no room goes with the page, also one already over full.
                if (w > 0 && used + w > room && holdsOne)
                    break;
                used += w;
                last = c;
                holdsOne = holdsOne || colPrinted(c, selectedOnly);
            }
            // A range merged across the page's end goes whole to the next page, when it began
            // on this page after its first column (its text needs the columns together).
            if (last < m_rect.Right) {
                int keep = last;
                for (int r = m_rect.Top; r <= m_rect.Bottom; ++r) {
                    if (!rowPrinted(r, selectedOnly))
                        continue;
                    const TGridRect range = shownRange(m_grid.RealColIndex(last), r);
                    if (range.Right > last && range.Left > first)
                        keep = std::min(keep, range.Left - 1);
                }
                for (int c = keep + 1; c <= last; ++c)
                    used -= roomOf(c);
                last = keep;
            }
        };
        // A range the column pages split all the same (it begins at a page's first column and
        // is wider than the page) prints its text in the part of it each page holds, so each
        // part gets the room the text needs, in its last column; the page is filled anew then.
        // Widths only grow, so the page's last column only moves back, and this ends.
        auto roomForSplitRanges = [&] {
            if (s.NoAutoSize || s.UseFixedWidth)
                return false;
            bool grown = false;
            for (int r = repeatRows ? 0 : m_rect.Top; r <= m_rect.Bottom; ++r) {
                if (!rowTaken(r))
                    continue;
                for (int c = first; c <= last; ++c) {
                    const int rc = m_grid.RealColIndex(c);
                    if (m_grid.CellSpan(rc, r).x() <= 0 && !m_grid.IsXMergedCell(rc, r))
                        continue;
                    const TGridRect range = shownRange(rc, r);
                    const int partLeft = std::max(range.Left, first), partRight = std::min(range.Right, last);
                    if (c != partLeft || (range.Left >= first && range.Right <= last))
                        continue;
                    int have = -m_spacing, lastShown = -1;
                    // A range from the repeated fixed columns has their part of it too.
                    for (int k = range.Left; m_repeatCols && k < leadCols(); ++k)
                        have += m_grid.MaxWidths[size_t(k)] + m_spacing;
                    for (int k = partLeft; k <= partRight; ++k)
                        if (colPrinted(k, selectedOnly)) {
                            have += m_grid.MaxWidths[size_t(k)] + m_spacing;
                            lastShown = k;
                        }
                    if (lastShown < 0)
                        continue;
                    const QPoint base = m_grid.BaseCell(rc, r);
                    const int need = MeasureCell(base.x(), base.y()).width();
                    if (need > have) {
                        m_grid.MaxWidths[size_t(lastShown)] += need - have;
                        grown = true;
                    }
                }
            }
            return grown;
        };
        do
            fillPage();
        while (roomForSplitRanges());
        if (last < m_rect.Right)
            columnPages = true;
        m_firstCol = first;
        m_lastCol = last;
        m_onColumnPage = true;
        m_cachedRow = -1;
        PrintPageWidth = used;
        PrintColStart = first;
        PrintColEnd = last;
        const int start = s.Centered ? 0 : s.LeftSize;
        int x = start;
        for (int c = 0; c < m_grid.FixedCols() && m_repeatCols; ++c) {
            m_grid.Indents[size_t(c)] = x;
            x += m_grid.MaxWidths[size_t(c)] + m_spacing;
        }
        x = start;
        for (int c = first; c <= last; ++c) {
            m_grid.Indents[size_t(c)] = x;
            if (colPrinted(c, selectedOnly))
                x += m_grid.MaxWidths[size_t(c)] + m_spacing;
        }
        m_grid.Indents[size_t(last) + 1] = x;
        const int shift = s.Centered && used < m_pageWidth ? (m_pageWidth - used) / 2 : 0;
        for (int c = 0; c < m_grid.FixedCols() && m_repeatCols; ++c)
            m_grid.Indents[size_t(c)] += shift;
        for (int c = first; c <= last + 1; ++c)
            m_grid.Indents[size_t(c)] += shift + fixedWidth;
        // Right to left the page is mirrored within the room its columns take: centred, their
        // own; else from the left margin to the right margin, so that the first column stands
        // at the right margin. A page wider than the paper is mirrored within the paper.
        m_mirrorLeft = m_repeatCols ? m_grid.Indents[0] : m_grid.Indents[size_t(first)];
        m_mirrorRight = std::min(m_grid.Indents[size_t(last) + 1], m_pageWidth);
        if (!s.Centered)
            m_mirrorRight = std::max(m_mirrorRight, m_pageWidth - s.RightSize);
        m_mirrorRight = std::max(m_mirrorRight, m_mirrorLeft);

        int e = topHeight();
        int g = bottomHeight();
        int cellsTop = e + s.TitleSpacing; // where the page's cells begin
        m_footer = g;
        int rowPageNr = 0;
        m_lastSlicedRow = -1; // the rows are laid out anew on each column page
        int r = repeatRows ? std::max(m_rect.Top, m_grid.FixedRows()) : m_rect.Top;
        bool pageOpen = false;
        int y = 0;
        int rowsOnPage = 0;
        int rowDone = 0; // the part of the current row printed on the pages before
        while (r <= m_rect.Bottom && !cancelled) {
            if (!rowPrinted(r, selectedOnly)) {
                ++r;
                continue;
            }
            if (!pageOpen) {
                pageOpen = true;
                if (drawing() && inRange(m_pageNr))
                    ++m_pagesDrawn;
                m_pageFirstRow = r;
                m_slicedRow = -1;
                ++rowPageNr;
                rowsOnPage = 0;
                const Items items = pageItemsOf(rowPageNr, colPageNr, columnPages, pageCount);
                e = topHeight(&items);
                const int bands = bottomHeight(&items);
                // A header that leaves no room under it for a line of the page's first row (or
                // the rest of it when that is less) gives way on that page, and the footer too
                // when that is not room enough: else no page would hold a line of the row and
                // its text would be lost.
                bool header = true, footer = true;
                int line = 0;
                auto placeBands = [&] {
                    const int rest = 2 * m_p + PrintRowHeight(r) + s.RowSpacing - rowDone;
                    line = std::min(rest, m_p + std::max(m_th, rowLineStep(r)));
                    g = bands;
                    header = m_pageHeight - g - e - s.TitleSpacing >= line;
                    footer = header || m_pageHeight - g >= line;
                    if (!footer)
                        g = 0;
                    cellsTop = header ? e + s.TitleSpacing : 0;
                };
                placeBands();
                // Repeated fixed rows that leave no room under them for the page's first row
                // give way on that page, which would else run past its footer or hold them
                // alone: under them must fit a line of the row (the row goes on on the next
                // page, as one taller than the room under them does), or the rest of it when
                // that is less. On a column page's first page those the print takes print as
                // its own rows, and the first of them heads the page: the bands are placed
                // again for a line of it, which may be taller than one of the row they were
                // placed for.
                m_pageRepeatsRows = repeatRows;
                if (repeatRows) {
                    int fixedHeight = 0;
                    for (int fr = 0; fr < m_grid.FixedRows(); ++fr)
                        fixedHeight += 2 * m_p + PrintRowHeight(fr) + s.RowSpacing;
                    const int room = m_pageHeight - g - cellsTop;
                    if (fixedHeight + line > room) {
                        m_pageRepeatsRows = false;
                        // (Only those it prints: with none of them among the selected rows,
                        // the page begins with its data row as before.)
                        int fr = m_rect.Top;
                        while (fr < m_grid.FixedRows() && !rowPrinted(fr, selectedOnly))
                            ++fr;
                        if (rowPageNr == 1 && rowDone == 0 && fr < m_grid.FixedRows()) {
                            r = fr;
                            m_pageFirstRow = r;
                            placeBands();
                        }
                    }
                }
                m_footer = g;
                headerFooter(items, e, g, header, footer);
                y = cellsTop;
                for (int fr = 0; m_pageRepeatsRows && fr < m_grid.FixedRows(); ++fr) {
                    // The fixed rows the print takes itself are exported once, with the first page.
                    if (notify && m_pageNr == 1 && fr >= m_rect.Top && rowPrinted(fr, selectedOnly))
                        m_grid.ExportNotification(rowState, fr);
                    y += DrawPrintedRow(y, first, last, fr);
                }
            }
            if (notify && colPageNr == 1 && rowDone == 0)
                m_grid.ExportNotification(rowState, r);
            const int h = 2 * m_p + PrintRowHeight(r) + s.RowSpacing;
            const int bottom = m_pageHeight - g;
            bool goesOn = false; // the row is taller than the page and continues on the next one
            // A row goes whole to the next page. One taller than the room a page has under its
            // header (and repeated fixed rows) is printed in parts, page after page, each part
            // cut at the cells' bottom edge on the page: nothing of it runs over the footer or
            // off the paper, and each page goes on where the one before stopped.
            if (rowsOnPage == 0 && (rowDone > 0 || y + h > bottom)) {
                const int top = y - rowDone; // where the row's top stands on this page
                int cut = top + h;
                if (cut > bottom && bottom > y) {
                    // Between two lines of text where the row's tallest lines fall, so that no
                    // line of a cell's several lines in that font is split over two pages.
                    cut = bottom;
                    const int step = rowLineStep(r);
                    if (step > 0) {
                        const int between = top + m_p + (bottom - top - m_p) / step * step;
                        if (between > y + step)
                            cut = between;
                    }
                    goesOn = true;
                } else if (cut > bottom) {
                    // Paper without room for any of it (its header and footer gave way).
                    cut = y;
                }
                m_rowInParts = true;
                m_slicedRow = r;
                m_lastSlicedRow = r;
                if (rowDone == 0)
                    m_partsUnderFixed = m_pageRepeatsRows;
                const AtExit whole{[this] { m_rowInParts = false; }};
                drawPart(y, cut, [&] { DrawPrintedRow(top, first, last, r); });
                rowDone += cut - y;
                y = cut;
                if (!goesOn) {
                    rowDone = 0;
                    ++r;
                    ++rowsOnPage;
                }
            } else if (y + keptTogether(r) <= bottom || rowsOnPage == 0) {
                DrawPrintedRow(y, first, last, r);
                y += h;
                ++r;
                ++rowsOnPage;
            }
            int next = r;
            while (next <= m_rect.Bottom && !rowPrinted(next, selectedOnly))
                ++next;
            // Asked with the row printed next: a break can be asked for before any printed row
            // (rows a print of selected rows leaves out are passed over).
            bool forced = false;
            if (OnPrintNewPage && !goesOn)
                OnPrintNewPage(next, forced);
            const bool fits = !goesOn && (next > m_rect.Bottom || y + keptTogether(next) <= m_pageHeight - g);
            if ((!fits || forced) && next <= m_rect.Bottom) {
                frame(cellsTop, y + m_p / 2, first, last, m_repeatCols);
                pageDone(r, y, cancelled);
                pageOpen = false;
                if (cancelled)
                    break;
                // Without a page count nothing is laid out past the last page drawn.
                if (FastPrint && m_pageNr >= std::min(PageTo, m_lastPage)) {
                    cancelled = true;
                    break;
                }
                beginPage(m_pageNr + 1);
            }
        }
        if (pageOpen) {
            frame(cellsTop, y + m_p / 2, first, last, m_repeatCols);
            pageDone(r, y, cancelled);
        }
        first = last + 1;
        // A column page that held no row (none of the rows is printed) took no page: the next
        // one takes the same, so the job counts only the pages it puts on paper.
        if (first <= m_rect.Right && !cancelled && rowPageNr > 0) {
            if (FastPrint && m_pageNr >= std::min(PageTo, m_lastPage))
                break;
            beginPage(m_pageNr + 1);
        }
    }
    return m_pageNr;
}

// --- entry points --------------------------------------------------------------------------------

int TGridPrinter::CountPages(QSizeF paper, const TGridRect& rect, bool selectedOnly)
{
    // As a print on paper lays the pages out: at the resolution of the print.
    m_deviceDpi = platform::kPrintDpi;
    return countPages(paper, rect, selectedOnly);
}

TGridRect TGridPrinter::inGrid(const TGridRect& rect) const
{
    // A rectangle reaching past the grid prints the cells it holds: no empty cells beyond the
    // grid's last row or column, none before its first. One that holds none prints nothing.
    return TGridRect{std::max(rect.Left, 0), std::max(rect.Top, 0), std::min(rect.Right, m_grid.ColCount() - 1),
                     std::min(rect.Bottom, m_grid.RowCount() - 1)};
}

int TGridPrinter::countPages(QSizeF paper, const TGridRect& rect, bool selectedOnly)
{
    m_rect = inGrid(rect);
    // Counting lays out every page; the range a preview draws stays as it was set.
    const AtExit keep{[this, from = PageFrom, to = PageTo] {
        PageFrom = from;
        PageTo = to;
    }};
    PageFrom = 1;
    PageTo = INT_MAX;
    return run(nullptr, TPrintMode::CountPrint, paper, selectedOnly);
}

int TGridPrinter::printJob(platform::PrintSurface& surface, const TGridRect& rect, bool selectedOnly)
{
    m_grid.ExportNotification(esExportStart, -1);
    // However the job ends, the grid hears of its end.
    return endingWith(
        [&] {
            const QSizeF paper = surface.PageSize();
            m_deviceDpi = surface.Resolution() > 0 ? surface.Resolution() : m_deviceDpi;
            const int pages = FastPrint ? kUnknownCount : countPages(paper, rect, selectedOnly);
            m_rect = inGrid(rect);
            PageFrom = 1;
            PageTo = pages;
            PrintNrOfPages = pages;
            if (OnPrintStart) {
                OnPrintStart(pages, PageFrom, PageTo);
                if (PageFrom <= 0 || PageTo <= 0 || PageTo < PageFrom)
                    return 0;
                PrintNrOfPages = PageTo;
            }
            return run(&surface, TPrintMode::Print, paper, selectedOnly);
        },
        [this] { m_grid.ExportNotification(esExportDone, -1); });
}

int TGridPrinter::PrintRect(platform::PrintSurface& surface, const TGridRect& rect)
{
    return printJob(surface, rect, false);
}

int TGridPrinter::Print(platform::PrintSurface& surface)
{
    return PrintRect(surface, TGridRect{0, 0, m_grid.ColCount() - 1, m_grid.RowCount() - 1});
}

int TGridPrinter::PrintSelection(platform::PrintSurface& surface)
{
    return PrintRect(surface, m_grid.Selection());
}

int TGridPrinter::PrintSelectedRows(platform::PrintSurface& surface)
{
    return printJob(surface, TGridRect{0, 0, m_grid.ColCount() - 1, m_grid.RowCount() - 1}, true);
}

int TGridPrinter::previewJob(platform::PrintSurface& surface, const TGridRect& rect, bool selectedOnly)
{
    m_grid.ExportNotification(esExportStart, -1);
    // The pages drawn are those of the range as last set (PreviewPage or the last print), also
    // when the count ends in an application's exception.
    const int from = PageFrom, to = PageTo;
    auto end = [&] {
        PageFrom = from;
        PageTo = to;
        IsPrintPreview = false;
        m_grid.ExportNotification(esExportDone, -1);
    };
    return endingWith(
        [&] {
            const QSizeF paper = surface.PageSize();
            m_deviceDpi = surface.Resolution() > 0 ? surface.Resolution() : m_deviceDpi;
            m_rect = inGrid(rect);
            if (FastPrint) {
                PrintNrOfPages = 1;
            } else {
                PageFrom = 1;
                PageTo = INT_MAX;
                PrintNrOfPages = run(nullptr, TPrintMode::CountPreview, paper, selectedOnly);
            }
            PageFrom = from;
            PageTo = to;
            IsPrintPreview = true;
            int eventFrom = 1, eventTo = PrintNrOfPages;
            if (OnPrintStart)
                OnPrintStart(PrintNrOfPages, eventFrom, eventTo);
            if (eventFrom > 0 && eventTo > 0 && eventTo >= eventFrom)
                run(&surface, TPrintMode::Preview, paper, selectedOnly);
            return PrintNrOfPages;
        },
        end);
}

int TGridPrinter::PrintPreview(platform::PrintSurface& surface)
{
    return PrintPreviewRect(surface, TGridRect{0, 0, m_grid.ColCount() - 1, m_grid.RowCount() - 1});
}

int TGridPrinter::PrintPreviewRect(platform::PrintSurface& surface, const TGridRect& rect)
{
    return previewJob(surface, rect, false);
}

int TGridPrinter::PrintPreviewSelection(platform::PrintSurface& surface)
{
    return PrintPreviewRect(surface, m_grid.Selection());
}

int TGridPrinter::PrintPreviewSelectedRows(platform::PrintSurface& surface)
{
    return previewJob(surface, TGridRect{0, 0, m_grid.ColCount() - 1, m_grid.RowCount() - 1}, true);
}

void TGridPrinter::PrintDrawRect(platform::PrintSurface& surface, const TGridRect& rect)
{
    m_rect = inGrid(rect);
    PageFrom = PageTo = 1;
    PrintNrOfPages = 1;
    m_deviceDpi = surface.Resolution() > 0 ? surface.Resolution() : m_deviceDpi;
    run(&surface, TPrintMode::Print, surface.PageSize(), false);
}

void TGridPrinter::PrintDraw(platform::PrintSurface& surface)
{
    PrintDrawRect(surface, TGridRect{0, 0, m_grid.ColCount() - 1, m_grid.RowCount() - 1});
}

namespace {

platform::PaperOrientation orientationOf(const TPrintSettings& s)
{
    if (s.UseDefaultOrientation)
        return platform::PaperOrientation::Default;
    return s.Orientation == poLandscape ? platform::PaperOrientation::Landscape : platform::PaperOrientation::Portrait;
}

} // namespace

int TGridPrinter::PrintRectToPdf(const QString& fileName, const TGridRect& rect)
{
    int pages = 0;
    platform::printToPdf(fileName, m_grid.PrintSettings.JobName, orientationOf(m_grid.PrintSettings),
                         [&](platform::PrintSurface& surface) { pages = PrintRect(surface, rect); });
    return pages;
}

int TGridPrinter::PrintToPdf(const QString& fileName)
{
    return PrintRectToPdf(fileName, TGridRect{0, 0, m_grid.ColCount() - 1, m_grid.RowCount() - 1});
}

int TGridPrinter::ShowPreview(QWidget* parent, bool exec)
{
    return platform::printPreview(parent, m_grid.PrintSettings.JobName, orientationOf(m_grid.PrintSettings),
                                  [&](platform::PrintSurface& surface) { Print(surface); }, exec);
}

bool TGridPrinter::PrintWithDialog(QWidget* parent)
{
    platform::PrintOffer offer;
    offer.selection = true;
    return platform::printWithDialog(
        parent, m_grid.PrintSettings.JobName, orientationOf(m_grid.PrintSettings),
        [&](platform::PrintSurface& surface, const platform::PrintChoice& choice) {
            using Range = platform::PrintChoice::Range;
            if (choice.range == Range::Selection)
                return PrintSelection(surface) > 0 && m_pagesDrawn > 0;
            if (choice.range == Range::Pages)
                m_userPages = choice.pages;
            const AtExit forget{[this] { m_userPages.clear(); }};
            Print(surface);
            return m_pagesDrawn > 0;
        },
        offer);
}

} // namespace controls::grid::print
