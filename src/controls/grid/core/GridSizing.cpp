// Sizing columns and rows to their contents, fitting columns into the width, stretching one
// column to fill the client area, and the width and height change notifications.
#include "controls/grid/core/ExtStringGrid.h"

#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/core/Errors.h"
#include "platform/draw/Graphics.h"
#include "platform/text/Text.h"

#include <QFontMetrics>
#include <QStyle>
#include <algorithm>
#include <limits>

namespace controls::grid {

namespace {
int nearest(double v) { return int(platform::roundHalfEven(v)); }
} // namespace

// Measures a cell's text in pixels. HTML is stripped first when GetTextKind reports kind 1. Fixed
// rows and columns use m_fixedFont, other cells their own font. Empty text gives 0×0. Wrapped text
// is fitted to the column's width; unwrapped text gives the widest line by the line count times
// the font height.
QSize TExtStringGrid::GetCellTextSize(int real, int r, bool wrapped)
{
    const int c = DisplColIndex(real);
    QString text = Cells(real, r);
    if (EnableHTML && GetTextKind(text, true) == 1)
        text = StripHTMLTags(text);
    if (text.isEmpty())
        return QSize(0, 0);
    const platform::Font f = r < fixedRows() || c < fixedCols() ? platform::Font{m_fixedFont, FontColor(), 0}
                                                               : GetCellFont(real, r);
    const QFontMetrics fm(f.font);
    if (wrapped && c >= 0 && c < colCount()) {
        // Horizontal padding inside a cell: with XYOffsetTopLeftOnly only the left offset counts,
        // otherwise both sides. For XYOffset.x of 2 that is 2 or 4 pixels.
        const int room = XYOffsetTopLeftOnly ? XYOffset.x() : 2 * XYOffset.x();
        // The width is kept at least 1 and the height is made huge, so only the width bounds the
        // wrapping and the rectangle returned gives the wrapped height.
        const QRect box(0, 0, std::max(1, colWidths(c) - room), std::numeric_limits<int>::max() / 2);
        const QRect need = fm.boundingRect(box, Qt::TextWordWrap, text);
        return QSize(need.width(), need.height());
    }
    // Lines end at CR LF, CR or LF; each is measured where it lies in the text.
    int w = 0;
    int lines = 0;
    qsizetype start = 0;
    // Scans one past the end so the last line is measured too. For "ab\r\ncd\n" it measures "ab"
    // (CR LF skipped as one break), then "cd", then the empty text after the final LF, giving 3
    // lines: a trailing break adds a line.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u'\r' && text[i] != u'\n')
            continue;
        w = std::max(w, fm.horizontalAdvance(QString::fromRawData(text.constData() + start, i - start)));
        ++lines;
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return QSize(w, lines * fm.height());
}

// Returning false keeps DoAutoSizeCol on the path that measures every row in full.
bool TExtStringGrid::PlainColumnMeasure(int, int) { return false; }

// A negative result tells DoAutoSizeCol to measure that cell in full.
int TExtStringGrid::PlainTextWidth(int, int, int, const QString&, TTextMeasureCache&) { return -1; }

// Size of the graphic drawn in a cell, chosen by the graphic's own cell type when the cell has a
// graphic, else by the cell's type. Types not handled, and bitmaps, image lists or buttons without
// their source, give 0×0.
QSize TExtStringGrid::GetCellGraphicSize(int real, int r)
{
    const int c = DisplColIndex(real);
    TCellGraphic* g = GetCellGraphic(real, r);
    const TCellType t = g ? g->CellType : GetCellType(real, r);
    switch (t) {
    case ctCheckBox:
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctRowCheckBox:
    case ctTriStateCheckBox:
        // The 4 extra pixels leave a gap between the box and any text beside it.
        return QSize(ControlLook.CheckSize() + 4, ControlLook.CheckSize());
    case ctRadioButton:
        return QSize(ControlLook.RadioSize() + 4, ControlLook.RadioSize());
    case ctBitmap:
    case ctBitButton:
        if (g && g->Bitmap)
            return QSize(g->Bitmap->width(), g->Bitmap->height());
        break;
    case ctPicture:
    case ctFilePicture: {
        QPoint size;
        // Pictures are sized against the cell's current column width and row height, or the grid
        // defaults when the index lies outside the grid.
        g->GetPictureSize(c >= 0 && c < colCount() ? colWidths(c) : defaultColWidth(),
                          r < rowCount() ? rowHeights(r) : defaultRowHeight(), true, size);
        return QSize(size.x(), size.y());
    }
    case ctImageList:
    case ctDataImage:
        if (m_gridImages)
            return QSize(m_gridImages->Width(), m_gridImages->Height());
        break;
    case ctButton:
        if (g)
            return QSize(g->CellIndex & 0xFFFF, int(unsigned(g->CellIndex) >> 16));
        break;
    default:
        break;
    }
    return QSize(0, 0);
}

// Lets the OnUpdateColumnSize handler change the width through the reference before it is applied.
void TExtStringGrid::UpdateColSize(int c, int& width)
{
    if (OnUpdateColumnSize)
        OnUpdateColumnSize(this, c, width);
}

// Same handler as UpdateColSize; DoAutoSizeCol calls it just before clamping and setting the
// width.
void TExtStringGrid::UpdateAutoColSize(int c, int& width)
{
    if (OnUpdateColumnSize)
        OnUpdateColumnSize(this, c, width);
}

// Picks the rows to measure from ColumnSize.Rows: arNormal takes the body rows between the fixed
// rows and the footer, arFixed only the fixed rows, anything else every row. It then adds padding
// and grid lines to the widest cell.
void TExtStringGrid::DoAutoSizeCol(int c, bool growOnly)
{
    if (c < 0 || c >= colCount())
        return;
    const int real = RealColIndex(c);
    int first = 0, last = rowCount() - 1;
    if (ColumnSize.Rows == arNormal) {
        first = fixedRows();
        last = FirstFooterRow() - 1;
    } else if (ColumnSize.Rows == arFixed) {
        last = fixedRows() - 1;
    }
    const int lw = GridLineWidth();
    // The filter button sits over the header text of a column that has a filter.
    const bool filterButton = FilterDropDownAuto && FilterDropDownRow >= first && FilterDropDownRow <= last
                              && HasColumnFilter(real);
    // One cell measured the full way: graphic, text as painted, the extras of the cell.
    auto measure = [&](int r) {
        // Cells merged across columns span several columns, so they do not set this one's width.
        if (IsXMergedCell(real, r))
            return 0;
        int w = GetCellGraphicSize(real, r).width() + GetCellTextSize(real, r).width();
        if (ControlLook.DropDownAlwaysVisible() && HasComboBox(real, r))
            w += 16;
        if (filterButton && r == FilterDropDownRow)
            w += 12;
        if (r == SortSettings.Row && r < fixedRows() && SortSettings.Show && real == SortSettings.Column)
            w += 10;
        if (TCellGraphic* g = GetCellGraphic(real, r); g && g->CellHAlign == haFull)
            w = GetCellGraphicSize(real, r).width() - (2 * lw + XYOffset.x() + 2);
        return w;
    };
    int widest = 0;
    if (first <= last && !ControlLook.DropDownAlwaysVisible() && PlainColumnMeasure(c, real)) {
        // Only the rows the store holds can be wider than nothing; a cell without properties is
        // measured with its row class's metrics, the others (and the sort row) the full way.
        TTextMeasureCache cache;
        std::vector<int> full;
        // Rows with neither an object nor text add nothing, which leaves widest at 0 for them.
        cellStore().forEachRow(first, last + 1, [&](int r, const platform::GridRow& cells) {
            if (cells.object(real)) {
                full.push_back(r);
            } else if (const QString* text = cells.findText(real)) {
                const int w = PlainTextWidth(c, real, r, *text, cache);
                if (w < 0)
                    full.push_back(r);
                else
                    widest = std::max(widest, w);
            }
            return true;
        });
        // The sort row and the filter row carry extras that only the full measure adds. A row may
        // appear twice in full, which is harmless since only the maximum is kept.
        if (SortSettings.Show && SortSettings.Row >= first && SortSettings.Row <= last)
            full.push_back(SortSettings.Row);
        if (filterButton)
            full.push_back(FilterDropDownRow);
        for (int r : full)
            widest = std::max(widest, measure(r));
    } else {
        for (int r = first; r <= last; ++r)
            widest = std::max(widest, measure(r));
    }
    const int room = XYOffsetTopLeftOnly ? XYOffset.x() : 2 * XYOffset.x();
    // For a widest cell of 50, XYOffset.x of 2 on both sides and 1-pixel lines: 50 + 4 + 2 + 2 =
    // 58.
    int width = widest + room + 2 * lw + 2;
    if (growOnly && colWidths(c) >= width)
        return;
    // The handler sees the width before it is clamped to MinColWidth and MaxColWidth.
    UpdateAutoColSize(c, width);
    setColWidths(c, ClampToLimits(width, MinColWidth, MaxColWidth));
}

void TExtStringGrid::AutoSizeCol(int c, int padding)
{
    // Without padding, or when shrinking is allowed, the column is sized and the padding is then
    // added on top. In grow-only mode the padding is still added even when DoAutoSizeCol kept the
    // old width.
    if (padding == 0 || !SizeGrowOnly) {
        DoAutoSizeCol(c, SizeGrowOnly);
        if (padding != 0 && c >= 0 && c < colCount())
            setColWidths(c, ClampToLimits(colWidths(c) + padding, MinColWidth, MaxColWidth));
        return;
    }
    if (c < 0 || c >= colCount())
        return;
    // Growing only, the padded width is the one wanted: a column already as wide keeps its
    // width, so sizing it again for the same text does not widen it by the padding each time.
    const int before = colWidths(c);
    DoAutoSizeCol(c, false);
    const int wanted = ClampToLimits(colWidths(c) + padding, MinColWidth, MaxColWidth);
    // For a column 80 wide whose text fits 60, padding 10 gives 70, so 80 is kept; text fitting 75
    // gives 85.
    setColWidths(c, std::max(before, wanted));
}

void TExtStringGrid::AutoSizeColumns(bool doFixedCols, int padding)
{
    // Unless doFixedCols is set, both the left fixed columns and the right fixed columns are left
    // alone.
    const int first = doFixedCols ? 0 : fixedCols();
    const int last = doFixedCols ? colCount() - 1 : FirstFixedRightCol() - 1;
    for (int c = first; c <= last; ++c)
        AutoSizeCol(c, padding);
}

// Row height is taken from the tallest cell, skipping vertically merged, ignored and non-base
// merged cells. Check boxes and radio buttons count as the default row height.
void TExtStringGrid::AutoSizeRow(int r, int padding)
{
    if (r < 0 || r >= rowCount())
        return;
    const int lw = GridLineWidth();
    int highest = 0;
    for (int c = 0; c < colCount(); ++c) {
        const int real = RealColIndex(c);
        if (IsYMergedCell(real, r) || IsIgnoredColumn(real))
            continue;
        if (IsMergedNonBaseCell(real, r))
            continue;
        TCellGraphic* g = GetCellGraphic(real, r);
        const TCellType t = g ? g->CellType : GetCellType(real, r);
        if (t == ctCheckBox || t == ctDataCheckBox || t == ctVirtCheckBox || t == ctRadioButton) {
            highest = std::max(highest, defaultRowHeight());
            continue;
        }
        int th = GetCellTextSize(real, r, m_wordWrapEx).height();
        int gh = GetCellGraphicSize(real, r).height();
        if (g && g->CellVAlign == vaFull)
            gh = th == 0 ? defaultRowHeight() : 0;
        highest = std::max(highest, th + gh);
    }
    // With XYOffset.y of 3, a tallest cell of 16 and 1-pixel lines, top-left-only padding gives 16
    // + 5 + 2 = 23, padding on both sides 16 + 6 + 2 = 24.
    const int room = XYOffsetTopLeftOnly ? XYOffset.y() + 2 : 2 * XYOffset.y();
    const int h = highest + room + 2 * lw;
    // In grow-only mode a row already high enough returns here, so padding is not added either.
    if (SizeGrowOnly && rowHeights(r) >= h)
        return;
    setRowHeights(r, ClampToLimits(h, MinRowHeight, MaxRowHeight));
    if (padding != 0)
        setRowHeights(r, ClampToLimits(rowHeights(r) + padding, MinRowHeight, MaxRowHeight));
}

void TExtStringGrid::SetRowHeightForLines(int r, int lines, int padding)
{
    if (r < 0 || r >= rowCount())
        return;
    const int th = QFontMetrics(GetCellFont(RealColIndex(fixedCols()), r).font).height();
    // Each line takes the font height plus an eighth. For a 16-pixel font, 3 lines and padding 4:
    // 4 + 3 × 18 = 58. Zero or negative line counts count as one line.
    setRowHeights(r, ClampToLimits(padding + std::max(1, lines) * (th + th / 8), MinRowHeight, MaxRowHeight));
}

// Sizes every row from firstRow on, bracketed by export start, per-row and done notifications,
// then refreshes the scroll bars once at the end.
void TExtStringGrid::AutoSizeRows(bool doFixedRows, int padding)
{
    if (rowCount() == 0)
        return;
    const int firstRow = doFixedRows ? 0 : fixedRows();
    ExportNotification(esExportStart, firstRow);
    for (int r = firstRow; r < rowCount(); ++r) {
        ExportNotification(esExportNextRow, r);
        if (m_wordWrapEx && padding != 0 && SizeGrowOnly) {
            // Growing only, the padded height is the one wanted: a row already as high keeps its
            // height, so sizing the rows again for the same text does not heighten them each time.
            const int before = rowHeights(r);
            // AutoSizeRow reads SizeGrowOnly, so it is cleared to get the unpadded fitted height
            // and set back to true, which this branch required.
            SizeGrowOnly = false;
            AutoSizeRow(r, 0);
            SizeGrowOnly = true;
            const int wanted = ClampToLimits(rowHeights(r) + padding, MinRowHeight, MaxRowHeight);
            setRowHeights(r, std::max(before, wanted));
        } else if (m_wordWrapEx) {
            AutoSizeRow(r, 0);
            if (padding != 0)
                setRowHeights(r, ClampToLimits(rowHeights(r) + padding, MinRowHeight, MaxRowHeight));
        } else {
            // Without word wrap the height comes from the most lines in any cell of the row, used
            // only when Multilinecells is set.
            int lines = 1;
            for (int c = 0; c < colCount(); ++c)
                lines = std::max(lines, LinesInCell(RealColIndex(c), r));
            SetRowHeightForLines(r, Multilinecells ? lines : 1, padding);
        }
    }
    ExportNotification(esExportDone, -1);
    UpdateScrollBarsAlways(true);
}

// Widens columns and heightens rows to their largest cell. Rows only ever grow. A column starts
// from 0 when SizeGrowOnly is off, so the first cell that measures wider sets it and it may
// shrink.
void TExtStringGrid::AutoSizeCells(bool doFixedCells, int paddingX, int paddingY)
{
    for (int c = doFixedCells ? 0 : fixedCols(); c < colCount(); ++c) {
        int w = SizeGrowOnly ? colWidths(c) : 0;
        for (int r = doFixedCells ? 0 : fixedRows(); r < rowCount(); ++r) {
            const int real = RealColIndex(c);
            const QSize text = GetCellTextSize(real, r);
            const QSize graphic = GetCellGraphicSize(real, r);
            const int width = text.width() + graphic.width() + paddingX + XYOffset.x();
            const int height = text.height() + graphic.height() + paddingY + XYOffset.y();
            if (!IsXMergedCell(real, r) && width > w) {
                const int clamped = ClampToLimits(width, MinColWidth, MaxColWidth);
                if (clamped > w) {
                    setColWidths(c, clamped);
                    w = clamped;
                }
            }
            if (!IsYMergedCell(real, r) && height > rowHeights(r)) {
                const int clamped = ClampToLimits(height, MinRowHeight, MaxRowHeight);
                if (clamped > rowHeights(r))
                    setRowHeights(r, clamped);
            }
        }
    }
}

// Scales the chosen columns in proportion so that together they fill the control's width, less a
// vertical scroll bar, the single border and the vertical grid lines. The rounding remainder is
// then handed out.
void TExtStringGrid::AutoFitColumns(bool doFixedCells)
{
    const bool allRowsVisible = visibleRowCount() + fixedRows() >= rowCount();
    const int sbWidth = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The vertical bar's width is reserved when it is forced on, or when bars are enabled and not
    // all rows fit.
    const int sb = m_scrollBarAlways == saVert ||
                           (m_scrollBarsStyle != platform::TScrollStyle::ssNone && !allRowsVisible)
                       ? sbWidth
                       : 0;
    const int bd = borderStyle() == platform::TBorderStyle::bsSingle ? 2 * frameWidth() : 0;
    int first = 0, last = colCount() - 1;
    int w = width();
    if (!doFixedCells) {
        first = fixedCols();
        last = FirstFixedRightCol() - 1;
        for (int c = 0; c < fixedCols(); ++c)
            w -= colWidths(c);
        for (int c = FirstFixedRightCol(); c < colCount(); ++c)
            w -= colWidths(c);
    }
    int lines = 0;
    if (options().testFlag(platform::goVertLine))
        lines = GridLineWidth() * (colCount() - fixedCols() - m_fixedRightCols);
    if (options().testFlag(platform::goFixedVertLine) && doFixedCells)
        lines += fixedCols() + m_fixedRightCols;
    if (colCount() < 2) {
        // A grid with fewer than two columns just gives column 0 the whole width less the bar and
        // 5 pixels.
        setColWidths(0, width() - sb - 5);
        return;
    }
    if (last < first)
        return;
    long long sum = 0;
    for (int c = first; c <= last; ++c)
        sum += colWidths(c);
    if (sum == w - sb - bd)
        return;
    // Columns without any width give no proportion to keep: they stay as they are.
    if (sum <= 0)
        return;
    // For widths 50, 30, 20 (sum 100) and 200 pixels available, f is 2 and target 200. The second
    // pass rescales each width to target/sum, giving 100, 60, 40.
    const double f = double(w - sb - bd - lines) / double(sum);
    long long target = 0;
    for (int c = first; c <= last; ++c)
        target += nearest(colWidths(c) * f);
    std::vector<int> widths;
    for (int c = first; c <= last; ++c)
        widths.push_back(std::max(0, nearest(double(colWidths(c)) * double(target) / double(sum))));
    for (int c = first; c <= last; ++c)
        setColWidths(c, widths[size_t(c - first)]);
    long long fitted = 0;
    for (int c = first; c <= last; ++c)
        fitted += colWidths(c);
    // The remainder includes the grid-line pixels kept back in f, so it is usually small and may
    // be negative.
    int rest = int(w - (fitted + sb + bd));
    const int n = last - first + 1;
    // A remainder larger than the column count is spread evenly first. For 7 over 3 columns each
    // gains 2 and 1 is left; what is left goes to the widest column, never below 0.
    if (n < rest && n > 1) {
        for (int c = first; c <= last; ++c)
            setColWidths(c, colWidths(c) + rest / n);
        rest %= n;
    }
    int widest = first;
    for (int c = first; c <= last; ++c)
        if (colWidths(c) > colWidths(widest))
            widest = c;
    setColWidths(widest, std::max(0, colWidths(widest) + rest));
}

void TExtStringGrid::SizeToCols()
{
    int w = 0;
    for (int c = 0; c < colCount(); ++c)
        w += colWidths(c);
    // The difference between the widget and viewport widths is the frame, so the widget ends just
    // wide enough for every column.
    resize(w + (width() - viewport()->width()), height());
}

void TExtStringGrid::SizeToRows()
{
    int h = 0;
    for (int r = 0; r < rowCount(); ++r)
        h += rowHeights(r);
    resize(width(), h + (height() - viewport()->height()));
}

void TExtStringGrid::SizeToCells()
{
    // Scroll bars are turned off while sizing so they are not counted in the frame difference,
    // then restored.
    const platform::TScrollStyle keep = m_scrollBarsStyle;
    SetScrollBars(platform::TScrollStyle::ssNone);
    SizeToCols();
    SizeToRows();
    SetScrollBars(keep);
}

// Makes one column take the client width the others leave: for client 500 and others 420 it gets
// 79. A negative index means the last column, and an index past the end throws.
void TExtStringGrid::StretchColumn(int index)
{
    if (IsLoading() || Destroying())
        return;
    if (index >= colCount())
        throw platform::Exception(QStringLiteral("Stretch column index out of range"));
    if (colCount() == 0 || !ColumnSize.Stretch() || m_isColChanging)
        return;
    if (index < 0)
        index = colCount() - 1;
    // While this is set, colWidthsChanged does not stretch again in response to the widths set
    // here.
    m_isColChanging = true;
    const int client = clientWidth();
    if (colCount() == 1) {
        setColWidths(0, client);
    } else {
        int others = 0;
        for (int c = 0; c < colCount(); ++c)
            if (c != index)
                others += colWidths(c);
        if (client > others)
            setColWidths(index, client - others - 1);
        else if (leftCol() == fixedCols())
            setColWidths(index, defaultColWidth());
    }
    // Later width changes restretch through colWidthsChanged only once this flag is set.
    m_colChgFlg = true;
    m_isColChanging = false;
}

void TExtStringGrid::SetAutoSize(bool on)
{
    m_autoSize = on;
    // Turning auto size on sizes the non-fixed columns at once with 10 pixels of padding, unless
    // the grid is loading.
    if (on && !IsLoading())
        AutoSizeColumns(false, 10);
}

void TExtStringGrid::colWidthsChanged()
{
    // A width change made outside StretchColumn restretches the stretch column, after a first
    // stretch set m_colChgFlg.
    if (m_colChgFlg && ColumnSize.Stretch() && !m_isColChanging && !IsLoading() && !Destroying())
        stretchSetColumn();
    TBaseGrid::colWidthsChanged();
    // The plain range the bars were given: the thumbs show again how much is in view, and bars
    // that stay visible show again.
    UpdateProportionalHScroll();
    UpdateProportionalVScroll();
    UpdateScrollBarsAlways(false);
    LayoutCellControls();
}

// After a height change the base grid updates first, then the scroll bars and the cell controls
// placed over the cells.
void TExtStringGrid::rowHeightsChanged()
{
    TBaseGrid::rowHeightsChanged();
    UpdateProportionalVScroll();
    UpdateProportionalHScroll();
    UpdateScrollBarsAlways(false);
    LayoutCellControls();
}

} // namespace controls::grid
