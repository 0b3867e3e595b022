#include "controls/grid/io/Clipboard.h"

#include "controls/grid/base/BlockText.h"
#include "controls/grid/io/CellStream.h"
#include "controls/grid/io/Html.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/core/DateTime.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/text/Text.h"

#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <optional>

namespace controls::grid::io {

namespace {

bool rowTaken(TExtStringGridEdit& g, int r, bool disjunct)
{
    if (!g.MouseActions.DisjunctRowSelect() || !disjunct || g.MouseActions.DisjunctColSelect())
        return true;
    const int idx = g.MouseActions.RowSelectPersistent ? g.RealRowIndex(r) : r;
    return g.RowSelect(idx);
}

bool colTaken(TExtStringGridEdit& g, int c, bool disjunct)
{
    return !(g.MouseActions.DisjunctColSelect() && !g.ColSelect(c) && disjunct);
}

// A cell's clipboard text. A text that a reader of TAB/line text would take apart (a line
// break, a TAB, a quote at its start) goes in double quotes with its quotes doubled, as
// spreadsheets exchange it; its line breaks as LF (CR LF of a stripped or RTF text as
// character 11 with ExcelClipboardFormat and Multilinecells).
QString cellClipText(TExtStringGridEdit& g, int c, int r, const TGridRect& range)
{
    const int rc = g.RealColIndex(c);
    // A merged block's text travels once, from the block's first cell in the range: its other
    // cells give empty fields, so a paste elsewhere writes it once and a paste over the same
    // shape gives it back.
    if (RepeatsBlockText(g, rc, r, range))
        return QString();
    QString t;
    g.SaveCell(rc, r, t);
    if (t.startsWith(QLatin1String("|\\")))
        t = DecodeWideCellText(t);
    bool converted = true;
    if (!g.Navigation.CopyHTMLTagsToClipboard && t.contains(QLatin1String("</")))
        t = g.StrippedCells(rc, r);
    else if (t.contains(QLatin1String("{\\")))
        t = g.CellToRich(rc, r);
    else
        converted = false;
    bool quote = false;
    if (converted && g.ExcelClipboardFormat && CountLines(t, g.Multilinecells) > 1) {
        t.replace(QStringLiteral("\r\n"), QString(QChar(11)));
        quote = true;
    }
    if (t.contains(u'\r') || t.contains(u'\n')) {
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        quote = true;
    }
    if (quote || t.contains(u'\t') || t.startsWith(u'"'))
        t = u'"' + DoubleQuotes(t) + u'"';
    return t;
}

void fireBefore(TExtStringGridEdit& g, int c, int r, QString& v, bool& allow)
{
    if (g.OnClipboardBeforePasteCell)
        g.OnClipboardBeforePasteCell(&g, c, r, v, allow);
}

void fireAfter(TExtStringGridEdit& g, int c, int r, const QString& v)
{
    if (g.OnClipboardAfterPasteCell)
        g.OnClipboardAfterPasteCell(&g, c, r, v);
}

void rangeModified(TExtStringGridEdit& g, QPoint from, const TGridRect& to, int operation)
{
    g.PasteRangeModified(from, to, operation);
}

// The footer rows at the end (fixed footers, a floating footer in the last row) are no place
// for pasted data: a paste writes and grows the rows above them. The fixed footer rows are the
// last real rows, so a hidden one leaves the last shown row a data row.
int firstFooterRow(TExtStringGridEdit& g)
{
    const bool floatingLastRow = g.FloatingFooter.Visible && g.FloatingFooter.FooterStyle == fsFixedLastRow;
    // Footer rows in a grid too short for them and its fixed rows start after the fixed rows.
    const int first = g.FixedFooters() > 0 ? std::max(g.FixedRows(), g.FirstFooterRow()) : g.RowCount();
    return std::min(first, g.RowCount() - (floatingLastRow ? 1 : 0));
}

// The text a cell (store column, shown row) holds, before any display-text hook: a merged
// block's is its base's, also where the base's row is hidden. An undo record and a fill take
// it, so that the hook's additions never reach the store.
QString storedText(TExtStringGridEdit& g, int col, int row)
{
    if (g.GetGridObject(col, row))
        if (const std::optional<GridBlock> b = g.Geometry().block(StoreCell{RealCol(col), ShownRow(row)}))
            return g.AllGridCells(b->base.col.value(), b->base.row.value());
    return g.GetGridCell(col, row);
}

bool pasteAllowed(TExtStringGridEdit& g)
{
    return g.options().testFlag(platform::goEditing) || g.Navigation.AllowClipboardAlways
           || g.MouseActions.RangeSelectAndEdit;
}

// Whether every quote of a text is one of a doubled pair.
bool quotesDoubled(QStringView t)
{
    for (qsizetype i = 0; i < t.size(); ++i)
        if (t[i] == u'"') {
            if (i + 1 >= t.size() || t[i + 1] != u'"')
                return false;
            ++i;
        }
    return true;
}

// A field as pasted: a field in double quotes (its inner quotes doubled) is the text between
// them with each doubled quote single; otherwise, for a field holding an LF, a quote at each end
// is dropped (texts of older copies). Character 11 becomes CR LF.
QString pastedField(QString f)
{
    if (f.size() >= 2 && f.startsWith(u'"') && f.endsWith(u'"') && quotesDoubled(QStringView(f).mid(1, f.size() - 2))) {
        f = f.mid(1, f.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    } else if (f.contains(u'\n')) {
        if (f.startsWith(u'"'))
            f.remove(0, 1);
        if (f.endsWith(u'"'))
            f.chop(1);
    }
    VTToCRLF(f);
    return f;
}

// The last field of a line is stored when the line ended with a line break, when it is not
// empty, or when a TAB came before it: a copied row whose last cell is empty empties that cell.
// Only the empty rest after a final line break stores nothing.
bool storeLastField(const TPasteLine& line)
{
    return line.Ended || !line.Fields.last().isEmpty() || line.Fields.size() > 1;
}

// Whether line index starts at the end of the text: the empty rest after a final line break.
bool atTextEnd(const std::vector<TPasteLine>& lines, size_t index)
{
    return index + 1 == lines.size() && lines[index].Text.isEmpty() && !lines[index].Ended;
}

} // namespace

int UsableRows(TExtStringGridEdit& g) { return firstFooterRow(g); }

int UsableCols(TExtStringGridEdit& g) { return g.FirstFixedRightCol(); }

namespace {

// A merged block holds one value, its base's: a text for one of its other cells would be written
// over the base's and the text before it lost. A block whose base column or row is hidden still
// shows, from its first shown cell: that cell takes the block's value (written into the base), as
// the cell the cursor and a drop go to on the block. `always`: a read-only base takes it too.
bool blockTakesValue(TExtStringGridEdit& g, int col, int row, bool always)
{
    const int rc = g.RealColIndex(col);
    if (!g.IsMergedNonBaseCell(rc, row))
        return true;
    TGridRect shown;
    if (!g.ShownBlock(rc, row, shown) || col != shown.Left || row != shown.Top)
        return false;
    // The text goes into the base, which the editability cannot see from a shown cell when the
    // base's row is hidden: a base marked read only keeps its text.
    if (const std::optional<GridBlock> b = g.Geometry().block(StoreCell{RealCol(rc), ShownRow(row)});
        b && g.IsHiddenRow(b->base.row.value())) {
        int hidden = 0;
        for (int r = 0; r < b->base.row.value(); ++r)
            hidden += g.IsHiddenRow(r) ? 1 : 0;
        if (const TCellProperties* p = g.HiddenRowItem(hidden).Object(b->base.col.value()); p && p->ReadOnly && !always)
            return false;
    }
    return true;
}

} // namespace

bool TakesPastedCell(TExtStringGridEdit& g, int col, int row)
{
    if (col < 0 || row < 0 || col >= UsableCols(g) || row >= UsableRows(g))
        return false;
    if (!blockTakesValue(g, col, row, g.Navigation.AllowClipboardAlways))
        return false;
    return g.IsEditable(g.RealColIndex(col), row) || g.Navigation.AllowClipboardAlways;
}

bool TakesPastedGridCell(TExtStringGridEdit& g, int col, int row)
{
    return TakesPastedCell(g, col, row) && !g.IsMergedNonBaseCell(g.RealColIndex(col), row);
}

void GrowUsableCols(TExtStringGridEdit& g, int count)
{
    const int add = count - UsableCols(g);
    if (add <= 0)
        return;
    if (g.FixedRightCols() > 0)
        g.InsertCols(g.FirstFixedRightRealCol(), add);
    else
        g.SetColCount(g.ColCount() + add);
}

void GrowUsableRows(TExtStringGridEdit& g, int count)
{
    int add = count - UsableRows(g);
    if (add <= 0)
        return;
    // A grid whose header rows a lower count cut grows as a higher count gives them back: the
    // footer rows it kept, hidden ones too, stay after the rows that come in.
    if (g.HeaderRowsCut()) {
        g.SetRowCount(g.RowCount() + add);
        add = count - UsableRows(g);
        if (add <= 0)
            return;
    }
    if (g.FixedFooters() > 0 && !g.FloatingFooter.Visible) {
        // The footer rows are the last rows: a grid with fewer rows after its fixed rows than
        // it has footer rows shows fewer footer rows, and rows coming in become footer rows
        // until there are as many. More rows come in then, until `count` rows are usable.
        for (int more = add; more > 0; more = count - UsableRows(g)) {
            const int before = g.RowCount();
            g.InsertRows(UsableRows(g), more);
            if (g.RowCount() == before)
                break;
        }
    } else {
        g.SetRowCount(g.RowCount() + add);
    }
}

THeaderBack BringBackHeader(TExtStringGridEdit& g)
{
    THeaderBack back;
    if (g.FixedRows() >= g.FixedRowsMin())
        return back;
    back.GaveUp = true;
    // The rows before the footer rows are the header rows the grid has.
    back.At = UsableRows(g);
    back.Count = std::max(0, g.FixedRowsMin() - back.At);
    back.ByCount = back.At == g.RowCount() && !g.FloatingFooter.Visible;
    // Header rows a lower count cut come back as a higher count gives them, with the footer rows
    // it kept after them.
    if (g.HeaderRowsCut())
        back.Count = std::max(back.Count, g.HeaderBackRowCount() - back.At);
    if (back.Count == 0)
        return back;
    if (back.ByCount)
        g.SetRowCount(g.RowCount() + back.Count);
    else
        g.InsertRows(back.At, back.Count);
    return back;
}

void TakeBackHeader(TExtStringGridEdit& g, const THeaderBack& back)
{
    if (back.Count <= 0)
        return;
    // A lower count keeps them past the last row, as they were.
    if (back.ByCount) {
        g.SetRowCount(g.RowCount() - back.Count);
        return;
    }
    // In a grid with fewer rows than its footer count the header rows came in among the footer
    // rows: they go again without taking the footer count down with them.
    const int footers = g.FixedFooters();
    g.RemoveRows(back.At, back.Count);
    if (g.FixedFooters() != footers)
        g.SetFixedFooters(footers);
}

// --- copy ------------------------------------------------------------------------------------

namespace {

// The text of a rectangle; `asCopy` makes it the copy's: the rectangle becomes the clipboard's
// origin and the export is reported.
QString rectText(TExtStringGridEdit& g, const TGridRect& r, bool disjunct, bool asCopy)
{
    if (asCopy) {
        g.ClipTopLeft = QPoint(r.Left, r.Top);
        g.ExportNotification(esExportStart, -1);
    }
    QString out;
    for (int row = r.Top; row <= r.Bottom; ++row) {
        if (asCopy)
            g.ExportNotification(esExportNewRow, row);
        if (!rowTaken(g, row, disjunct))
            continue;
        for (int c = r.Left; c <= r.Right; ++c) {
            if (!colTaken(g, c, disjunct))
                continue;
            out += cellClipText(g, c, row, r);
            if (c < r.Right)
                out += u'\t';
        }
        if (r.Top < r.Bottom)
            out += QStringLiteral("\r\n");
    }
    if (asCopy)
        g.ExportNotification(esExportDone, -1);
    return out;
}

} // namespace

QString RectToText(TExtStringGridEdit& g, const TGridRect& r, bool disjunct) { return rectText(g, r, disjunct, true); }

QString GetSelectionAsText(TExtStringGridEdit& g)
{
    return RectToText(g, g.Selection(), false);
}

platform::ExchangeData RectToExchangeData(TExtStringGridEdit& g, const TGridRect& r, bool disjunct)
{
    platform::ExchangeData d;
    d.setText(RectToText(g, r, disjunct));
    if (g.Navigation.AllowRTFClipboard) {
        const QString t = g.GetCellEx(g.RealColIndex(r.Left), r.Top);
        if (t.contains(QLatin1String("{\\")))
            d.setBytes(platform::ExchangeFormat::Rtf, t.toUtf8());
    }
    if (g.Navigation.AllowFmtClipboard) {
        QByteArray cells;
        SaveRectToBinStream(g, r, cells, true);
        d.setBytes(platform::ExchangeFormat::GridCells, cells);
    }
    return d;
}

void CopyRectToClipboard(TExtStringGridEdit& g, const TGridRect& r, bool disjunct)
{
    platform::setClipboardData(RectToExchangeData(g, r, disjunct));
}

void ExtendSelectionToMerged(TExtStringGridEdit& g)
{
    // The selection counts shown columns and rows; a block's spans count hidden ones too, so
    // the corners widen to the cells the block is shown on.
    const GridGeometry geometry = g.Geometry();
    TGridRect s = g.Selection();
    const TGridRect before = s;
    const ShownRect topLeft = geometry.extent(ShownCell{ShownCol(s.Left), ShownRow(s.Top)});
    const ShownRect bottomRight = geometry.extent(ShownCell{ShownCol(s.Right), ShownRow(s.Bottom)});
    s.Left = std::min(s.Left, topLeft.left.value());
    s.Top = std::min(s.Top, topLeft.top.value());
    s.Right = std::max(s.Right, bottomRight.right.value());
    s.Bottom = std::max(s.Bottom, bottomRight.bottom.value());
    if (s.Left != before.Left || s.Top != before.Top || s.Right != before.Right || s.Bottom != before.Bottom)
        g.SetSelection(s);
}

void CopySelectionToClipboard(TExtStringGridEdit& g)
{
    ExtendSelectionToMerged(g);
    if (g.MouseActions.DisjunctRowSelect() && !g.Navigation.AllowFmtClipboard)
        CopyRectToClipboard(g, TGridRect{g.FixedCols(), g.SaveStartRow(), g.FirstFixedRightCol() - 1,
                                         g.SaveEndRow()},
                            true);
    else if (g.MouseActions.DisjunctColSelect() && !g.Navigation.AllowFmtClipboard)
        CopyRectToClipboard(g, TGridRect{g.SaveStartCol(), g.SaveStartRow(), g.SaveEndCol(), g.SaveEndRow()}, true);
    else
        CopyRectToClipboard(g, g.Selection(), false);
    g.ClipLastOp = coCopy;
}

void CopyToClipBoard(TExtStringGridEdit& g)
{
    CopyRectToClipboard(g, TGridRect{g.SaveStartCol(), g.SaveStartRow(), g.SaveEndCol(), g.SaveEndRow()}, false);
    g.ClipLastOp = coCopy;
}

void CutToClipboard(TExtStringGridEdit& g)
{
    // An open edit ends in its cell first: what was typed is cut with the cell, instead of the
    // editor writing it back once the cut has emptied the cell.
    g.EndOpenEdits();
    CopyRectToClipboard(g, TGridRect{g.SaveStartCol(), g.SaveStartRow(), g.SaveEndCol(), g.SaveEndRow()}, false);
    for (int r = g.SaveStartRow(); r <= g.SaveEndRow(); ++r)
        for (int c = g.SaveStartCol(); c <= g.SaveEndCol(); ++c) {
            const int rc = g.RealColIndex(c);
            if (g.IsEditable(rc, r) || g.Navigation.AllowClipboardAlways)
                g.SetCellEx(rc, r, QString());
        }
    if (g.ShowModified.Enabled)
        for (int r = g.SaveStartRow(); r <= g.SaveEndRow(); ++r)
            g.SetRowModified(g.RealRowIndex(r), true);
    g.ClipLastOp = coCut;
}

namespace {

bool cutTakes(TExtStringGridEdit& g, int col, int row)
{
    return g.IsEditable(g.RealColIndex(col), row) || g.Navigation.AllowClipboardAlways;
}

// Clears, text and looks as ClearRect clears them, the cells of a shown column or row span that
// a cut may empty, in runs of neighbouring ones.
void clearCutSpan(TExtStringGridEdit& g, int col1, int row1, int col2, int row2)
{
    const auto restore = qScopeGuard([&g, before = g.SaveHiddenCells] { g.SaveHiddenCells = before; });
    g.SaveHiddenCells = true; // ClearRect takes shown columns
    const bool alongRow = row1 == row2;
    const int last = alongRow ? col2 : row2;
    int start = -1;
    for (int i = alongRow ? col1 : row1; i <= last + 1; ++i) {
        const bool take = i <= last && (alongRow ? cutTakes(g, i, row1) : cutTakes(g, col1, i));
        if (take && start < 0)
            start = i;
        if (!take && start >= 0) {
            if (alongRow)
                g.ClearRect(start, row1, i - 1, row1);
            else
                g.ClearRect(col1, start, col1, i - 1);
            start = -1;
        }
    }
}

// A cut cell's looks go; the outline stays, which is no look of the cell: a node in column 0
// and the level of a row in a node, so that a contracted node can still show its rows.
void dropCutLooks(TExtStringGridEdit& g, int col, int row)
{
    TCellProperties* p = g.GetGridObject(col, row);
    const int level = col == 0 ? p->NodeLevel : 0;
    auto* node = col == 0 ? dynamic_cast<TCellGraphic*>(p->GraphicObject) : nullptr;
    if (node && node->CellType == ctNode)
        p->GraphicObject = nullptr;
    else
        node = nullptr;
    g.SetCellProperties(col, row, nullptr);
    if (node || level > 0) {
        TCellProperties* fresh = g.GetCellProperties(col, row);
        fresh->NodeLevel = level;
        fresh->GraphicObject = node;
    }
}

} // namespace

void CutSelectionToClipboard(TExtStringGridEdit& g)
{
    g.EndOpenEdits(); // as CutToClipboard
    const TGridRect r0 = g.Selection();
    CopySelectionToClipboard(g);
    // Selected rows and columns lose what the copy took of them, and of that what may be edited:
    // never a fixed, fixed right or footer cell nor a hidden column's, which the clipboard does
    // not hold. With the grid's cell format the copy took the selection's rectangle, and only
    // that goes.
    const bool disjunctCopied = !g.Navigation.AllowFmtClipboard;
    if (g.MouseActions.DisjunctRowSelect() && disjunctCopied) {
        // Data rows only: a footer row flagged with them (rows selected to the grid's end) is
        // not copied, so it keeps its texts whatever may be cut.
        for (int r = g.FixedRows(); r < g.FirstFooterRow(); ++r) {
            const int idx = g.MouseActions.RowSelectPersistent ? g.RealRowIndex(r) : r;
            if (!g.RowSelect(idx))
                continue;
            clearCutSpan(g, g.FixedCols(), r, g.FirstFixedRightCol() - 1, r);
            if (g.ShowModified.Enabled)
                g.SetRowModified(g.RealRowIndex(r), true);
        }
    } else if (g.MouseActions.DisjunctColSelect() && disjunctCopied) {
        for (int c = std::max(g.FixedCols(), g.SaveStartCol()); c <= g.SaveEndCol(); ++c)
            if (g.ColSelect(c))
                clearCutSpan(g, c, g.SaveStartRow(), c, g.SaveEndRow());
    } else {
        const TGridRect s = g.Selection();
        TExtGridUndoRedo* undo = g.UndoRedo();
        if (undo)
            undo->StartSequence();
        for (int c = s.Left; c <= s.Right; ++c) {
            const int rc = g.RealColIndex(c);
            for (int r = s.Top; r <= s.Bottom; ++r) {
                if (!g.IsEditable(rc, r) && !g.Navigation.AllowClipboardAlways)
                    continue;
                if (undo)
                    undo->RegisterChange(rc, r, storedText(g, rc, r), QString());
                g.SetCellEx(rc, r, QString());
            }
        }
        if (g.ShowModified.Enabled)
            for (int r = s.Top; r <= s.Bottom; ++r)
                g.SetRowModified(g.RealRowIndex(r), true);
        if (undo)
            undo->StopSequence();
        // The cells the cut emptied lose their looks too; one it may not empty keeps them, its
        // read-only flag among them.
        if (g.Navigation.AllowFmtClipboard)
            for (int c = s.Left; c <= s.Right; ++c)
                for (int r = s.Top; r <= s.Bottom; ++r)
                    if (g.GetGridObject(g.RealColIndex(c), r) && !g.IsMergedCell(g.RealColIndex(c), r)
                        && cutTakes(g, c, r))
                        dropCutLooks(g, g.RealColIndex(c), r);
    }
    g.ClipLastOp = coCut;
    if (g.OnCellsChanged)
        // Real columns, as every change of cells names them: beside a hidden column the shown
        // ones would name other cells.
        g.OnCellsChanged(&g, QRect(QPoint(g.RealColIndex(r0.Left), r0.Top), QPoint(g.RealColIndex(r0.Right), r0.Bottom)));
    if (g.NumHiddenColumns() > 0)
        g.invalidate();
}

void CopyToClipBoardAsHTML(TExtStringGridEdit& g)
{
    // The clipboard's HTML is the document itself (UTF-8); a reader that wants the fragment
    // header of the "HTML Format" convention finds the same HTML wrapped, its offsets counting
    // UTF-8 bytes. The plain text is the cells' text, never the HTML source or the header.
    platform::ExchangeData d;
    const QString html = SaveToHTMLString(g, QString(), false);
    d.setBytes(platform::ExchangeFormat::Html, html.toUtf8());
    QString wrapped = html;
    WrapCFHTML(wrapped);
    d.setBytes(platform::ExchangeFormat::HtmlFormat, wrapped.toUtf8());
    // The export was reported by the HTML's making, once; the text is no copy of a rectangle,
    // so the origin of the last copy stays for the paste that follows it.
    d.setText(rectText(g, TGridRect{g.SaveStartCol(), g.SaveStartRow(), g.SaveEndCol(), g.SaveEndRow()}, false, false));
    platform::setClipboardData(d);
}

// --- paste -----------------------------------------------------------------------------------

std::vector<TPasteLine> SplitPasteLines(const QString& text)
{
    std::vector<TPasteLine> lines;
    TPasteLine cur;
    QString field;
    bool inQuotes = false;
    bool fieldStart = true;
    auto endField = [&]() {
        cur.Fields << field;
        field.clear();
        fieldStart = true;
        inQuotes = false;
    };
    auto endLine = [&](bool ended) {
        endField();
        cur.Ended = ended;
        lines.push_back(std::move(cur));
        cur = TPasteLine();
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        // A CR always ends the line; an LF or a TAB only outside a quoted field.
        if (c == u'\r' || ((c == u'\n' || c == u'\t') && !inQuotes)) {
            if (c == u'\t') {
                cur.Text += c;
                endField();
                continue;
            }
            endLine(true);
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            continue;
        }
        cur.Text += c;
        field += c;
        if (c == u'"') {
            if (fieldStart) {
                inQuotes = true;
            } else if (inQuotes) {
                if (i + 1 < n && text[i + 1] == u'"') {
                    cur.Text += text[++i];
                    field += text[i];
                } else {
                    inQuotes = false;
                }
            }
        }
        fieldStart = false;
    }
    // The loop stops after the line that ended at the end of the text: a text ending in a line
    // break has one more, empty line.
    endLine(false);
    return lines;
}

QPoint TextExtent(const QString& text)
{
    int cols = 0, rows = 0;
    for (const TPasteLine& l : SplitPasteLines(text)) {
        cols = std::max(cols, int(l.Fields.size()));
        if (l.Text.isEmpty())
            --rows;
        if (l.Ended)
            ++rows;
    }
    return QPoint(cols, rows);
}

void PasteCell(TExtStringGridEdit& g, int col, int row, const QString& value)
{
    const int rc = g.RealColIndex(col);
    if (TExtGridUndoRedo* undo = g.UndoRedo())
        undo->RegisterChange(rc, row, storedText(g, rc, row), value);
    if (g.HasCheckBox(rc, row))
        g.SetCellCheckState(rc, row, value == g.CheckTrue);
    else
        g.SetCellEx(rc, row, value);
    if (rc != col)
        g.RepaintCell(col, row);
}

namespace {

// PasteText, counting the cells it stored in `stored`.
int pasteText(TExtStringGridEdit& g, int col, int row, int& rows, int& cols, const QString& text, bool pasteAll,
              int& stored)
{
    if (col < 0 || row < 0 || !pasteAllowed(g))
        return 0;
    TExtGridUndoRedo* undo = g.UndoRedo();
    if (undo)
        undo->StartSequence();
    rows = 0;
    int maxC = col, maxR = row, count = 0;
    int c = col, r = row;
    const std::vector<TPasteLine> lines = SplitPasteLines(text);
    auto store = [&](int at, QString f) {
        f = pastedField(f);
        if (at == UsableCols(g) && g.Navigation.AllowClipboardColGrow)
            GrowUsableCols(g, at + 1);
        if (!TakesPastedCell(g, at, r))
            return;
        bool allow = true;
        // A field in the wide-text coding goes to the wide events decoded, and back coded.
        const bool wide = f.startsWith(QLatin1String("|\\"));
        if (wide) {
            QString w = DecodeWideCellText(f);
            if (g.OnClipboardBeforePasteWideCell)
                g.OnClipboardBeforePasteWideCell(&g, at, r, w, allow);
            f = EncodeWideCellText(w);
        } else {
            fireBefore(g, at, r, f, allow);
        }
        if (!allow)
            return;
        PasteCell(g, at, r, f);
        ++stored;
        maxC = std::max(maxC, at);
        maxR = std::max(maxR, r);
        if (!wide)
            fireAfter(g, at, r, f);
        else if (g.OnClipboardAfterPasteWideCell)
            g.OnClipboardAfterPasteWideCell(&g, at, r, DecodeWideCellText(f));
    };
    for (size_t li = 0; li < lines.size(); ++li) {
        const TPasteLine& line = lines[li];
        ++rows;
        g.ImportNotification(pasteAll ? isImportNewRow : isImportSelRow, r);
        if (!line.Text.isEmpty() && g.Navigation.ClipboardPasteAction == paInsert)
            g.InsertRows(r, 1);
        cols = 1;
        const QStringList& fields = line.Fields;
        for (qsizetype k = 0; k + 1 < fields.size(); ++k) {
            store(c, fields[k]);
            ++cols;
            ++count;
            ++c;
        }
        if (storeLastField(line))
            store(c, fields.last());
        ++count;
        if (li + 1 == lines.size())
            break;
        c = col;
        // The empty rest after a final line break starts no row of its own (a copied block
        // grows the grid by its own rows only).
        if (!atTextEnd(lines, li + 1)) {
            ++r;
            if (r == UsableRows(g) && line.Ended && g.Navigation.AllowClipboardRowGrow)
                GrowUsableRows(g, r + 1);
        }
    }
    if (undo)
        undo->StopSequence();
    rangeModified(g, g.ClipTopLeft, TGridRect{col, row, maxC, maxR}, g.ClipLastOp);
    g.CellsChanged(QRect(QPoint(g.RealColIndex(col), row), QPoint(g.RealColIndex(std::min(maxC, g.ColCount() - 1)), maxR)));
    return count;
}

int pasteData(TExtStringGridEdit& g, int col, int row, int& rows, int& cols, const platform::ExchangeData& d,
              bool pasteAll, int& stored);

} // namespace

int PasteText(TExtStringGridEdit& g, int col, int row, int& rows, int& cols, const QString& text, bool pasteAll)
{
    int stored = 0;
    return pasteText(g, col, row, rows, cols, text, pasteAll, stored);
}

int PasteData(TExtStringGridEdit& g, int col, int row, int& rows, int& cols, const platform::ExchangeData& d,
              bool pasteAll)
{
    // A grid that gave up header rows (too short for them) holds no data row: a paste that may
    // add rows brings them back first and starts below them, where its first line went into a
    // row that turned header again as the rows came in.
    const bool growing = g.Navigation.AllowClipboardRowGrow || g.Navigation.ClipboardPasteAction == paInsert;
    const int rowsBefore = g.RowCount();
    THeaderBack back;
    if (growing && row >= 0 && row < g.FixedRowsMin() && pasteAllowed(g))
        back = BringBackHeader(g);
    if (back.GaveUp) {
        row = UsableRows(g);
        if (g.Navigation.ClipboardPasteAction != paInsert)
            GrowUsableRows(g, row + 1);
    }
    int stored = 0;
    const int n = pasteData(g, col, row, rows, cols, d, pasteAll, stored);
    // A paste that stored nothing leaves such a grid as it was, as a drop does: the rows that came
    // in for it go, and the header rows with them. Rows a higher count added after the last row go
    // by a lower count, so that the rows a lower count kept there stay kept; inserted rows pushed
    // those down and go by a removal.
    if (back.GaveUp && stored == 0) {
        const int brought = rowsBefore + back.Count;
        // Rows that came into a grid short of its footer rows came in as footer rows: they go
        // again without taking the grid's footer count down with them.
        const int footers = g.FixedFooters();
        const bool byCount = g.Navigation.ClipboardPasteAction != paInsert
                             && !(g.FixedFooters() > 0 && !g.FloatingFooter.Visible);
        if (g.RowCount() > brought && byCount && row >= brought)
            g.SetRowCount(brought);
        else if (g.RowCount() > brought)
            g.RemoveRows(row, g.RowCount() - brought);
        if (g.FixedFooters() != footers)
            g.SetFixedFooters(footers);
        TakeBackHeader(g, back);
    }
    return n;
}

namespace {

int pasteData(TExtStringGridEdit& g, int col, int row, int& rows, int& cols, const platform::ExchangeData& d,
              bool pasteAll, int& stored)
{
    using platform::ExchangeFormat;
    if (g.Navigation.AllowFmtClipboard && d.has(ExchangeFormat::GridCells)) {
        g.BeforePaste();
        const QByteArray data = d.bytes(ExchangeFormat::GridCells);
        qsizetype pos = 0;
        const TGridPropIO h = ReadBinHeader(data, pos);
        if (g.Navigation.AllowClipboardRowGrow || g.Navigation.AllowClipboardColGrow
            || g.Navigation.ClipboardPasteAction == paInsert) {
            if (g.Navigation.AllowClipboardColGrow)
                GrowUsableCols(g, int(std::min<qint64>(qint64(col) + h.ColCount, INT32_MAX / 2)));
            if (g.Navigation.AllowClipboardRowGrow)
                GrowUsableRows(g, int(std::min<qint64>(qint64(row) + h.RowCount, INT32_MAX / 2)));
            cols = g.ColCount();
            rows = g.RowCount();
            if (g.Navigation.ClipboardPasteAction == paInsert)
                g.InsertRows(row, h.RowCount);
        }
        // A grid-format paste honours IsEditable as a text paste does: cells that may not be
        // edited keep their text and properties.
        LoadAtPointFromBinStream(
            g, QPoint(col, row), data, 0,
            [&g, &stored](int c, int r) {
                const bool takes = TakesPastedGridCell(g, c, r);
                stored += takes ? 1 : 0;
                return takes;
            },
            false);
        // Cells copied from this grid tell where they came from.
        const QPoint from = h.ID == GridStreamID(g) ? g.ClipTopLeft : QPoint(-1, -1);
        rangeModified(g, from, TGridRect{col, row, col + h.ColCount - 1, row + h.RowCount - 1}, g.ClipLastOp);
        g.AfterPaste();
        return h.ColCount * h.RowCount;
    }
    if (g.Navigation.AllowRTFClipboard && d.has(ExchangeFormat::Rtf)) {
        QString rtf = QString::fromUtf8(d.bytes(ExchangeFormat::Rtf));
        // The one RTF value goes where a pasted text's first field would: never into a footer
        // row, a fixed right column or a merged block's covered cell, and into a cell that may
        // not be edited only with AllowClipboardAlways.
        rows = 1;
        cols = 1;
        if (!pasteAllowed(g) || !TakesPastedCell(g, col, row))
            return 0;
        // To the user and the program it is a paste as a text's is: the program may change or
        // refuse the value, is told of the pasted cell, and the row shows modified and the footer
        // counts the new value as for any pasted cell.
        bool allow = true;
        fireBefore(g, col, row, rtf, allow);
        if (!allow)
            return 0;
        PasteCell(g, col, row, rtf);
        ++stored;
        fireAfter(g, col, row, rtf);
        rangeModified(g, g.ClipTopLeft, TGridRect{col, row, col, row}, g.ClipLastOp);
        const int rc = g.RealColIndex(col);
        g.CellsChanged(QRect(QPoint(rc, row), QPoint(rc, row)));
        return 0;
    }
    if (d.has(ExchangeFormat::Text) && !d.text().isEmpty())
        return pasteText(g, col, row, rows, cols, d.text(), pasteAll, stored);
    return 0;
}

} // namespace

int PasteAt(TExtStringGridEdit& g, int col, int row, int& rows, int& cols, bool pasteAll)
{
    return PasteData(g, col, row, rows, cols, platform::clipboardData(), pasteAll);
}

void PasteFromClipboard(TExtStringGridEdit& g)
{
    g.ImportNotification(isImportStart, -1);
    int rows = 0, cols = 0;
    PasteAt(g, g.SaveStartCol(), g.SaveStartRow(), rows, cols, true);
    g.ImportNotification(isImportDone, -1);
    g.CellsLoaded();
}

namespace {

std::optional<double> readTime(const QString& s)
{
    const QStringList parts = s.trimmed().split(GetTimeSeparator());
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;
    double v = 0;
    const int scale[] = {3600, 60, 1};
    for (qsizetype i = 0; i < parts.size(); ++i) {
        bool ok = false;
        const int n = parts[i].trimmed().toInt(&ok);
        if (!ok || n < 0)
            return std::nullopt;
        v += n * scale[i];
    }
    return v / 86400.0;
}

std::optional<double> readDateTime(const QString& s)
{
    platform::TDateTime d = 0;
    if (s.contains(GetDateSeparator())) {
        const QString datePart = s.trimmed().section(u' ', 0, 0);
        if (!platform::TryStrToDate(datePart, d, platform::FormatSettings()))
            return std::nullopt;
        const QString timePart = s.trimmed().section(u' ', 1);
        if (!timePart.isEmpty()) {
            const auto t = readTime(timePart);
            if (!t)
                return std::nullopt;
            return double(d) + *t;
        }
        return double(d);
    }
    return readTime(s);
}

// The block of values a paste of the data lays down (columns, rows): a grid-format block by
// its header, a text by its lines and the fields of its first line, leaving out the empty rest
// after a final line break; an RTF text is one value.
QPoint pastedBlock(TExtStringGridEdit& g, const platform::ExchangeData& d)
{
    using platform::ExchangeFormat;
    if (g.Navigation.AllowFmtClipboard && d.has(ExchangeFormat::GridCells)) {
        qsizetype pos = 0;
        const TGridPropIO h = ReadBinHeader(d.bytes(ExchangeFormat::GridCells), pos);
        return QPoint(h.ColCount, h.RowCount);
    }
    if (g.Navigation.AllowRTFClipboard && d.has(ExchangeFormat::Rtf))
        return QPoint(1, 1);
    std::vector<TPasteLine> lines = SplitPasteLines(d.text());
    if (lines.size() > 1 && atTextEnd(lines, lines.size() - 1))
        lines.pop_back();
    return QPoint(int(lines.front().Fields.size()), int(lines.size()));
}

} // namespace

void PasteSelectionFromClipboard(TExtStringGridEdit& g)
{
    g.ImportNotification(isImportStart, -1);
    ExtendSelectionToMerged(g);
    const TGridRect s = g.Selection();
    int rows = 0, cols = 0;
    const platform::ExchangeData clip = platform::clipboardData();
    const int n = g.options().testFlag(platform::goRowSelect)
                      ? PasteData(g, g.FixedCols(), s.Top, rows, cols, clip, false)
                      : PasteData(g, s.Left, s.Top, rows, cols, clip, false);
    auto finish = [&]() {
        g.ImportNotification(isImportDone, -1);
        // By real columns, as every change of cells names them.
        g.CellsChanged(QRect(QPoint(g.RealColIndex(s.Left), s.Top), QPoint(g.RealColIndex(s.Right), s.Bottom)));
        g.CellsLoaded();
    };
    if (!g.Navigation.AllowSmartClipboard) {
        finish();
        return;
    }
    const int k = (s.Right - s.Left + 1) * (s.Bottom - s.Top + 1);
    if (n == k + 1) {
        finish();
        return;
    }
    const bool singleCol = s.Left == s.Right && s.Bottom > s.Top;
    const bool singleRow = s.Top == s.Bottom && s.Right > s.Left;
    // The fills go by the values the paste laid down, not by its count of fields: a text ending
    // in a line break counts one field more, and a grid-format block counts its cells, either of
    // which would start a repeat one cell early (over the last pasted value) or take one pasted
    // value for a series of two.
    const QPoint block = n > 0 ? pastedBlock(g, clip) : QPoint(0, 0);
    const int values = block.x() * block.y();
    const int period = singleCol ? block.y() : singleRow ? block.x() : values;
    // A fill writes a block's value once, at its first shown cell, and never over a read-only
    // base whose row is hidden, as a pasted value does.
    auto editable = [&](int c, int r) { return g.IsEditable(g.RealColIndex(c), r) && blockTakesValue(g, c, r, false); };
    // One cell of a fill: the before-event, the value, then the range hook and the after-event
    // (the series of numbers report only allowed cells; the repeat reports its range once).
    enum class Report { Always, WhenAllowed, RangeOnce };
    auto writeCell = [&](int c, int r, QString v, bool events, Report report = Report::Always) {
        bool allow = true;
        if (events)
            fireBefore(g, c, r, v, allow);
        if (allow)
            PasteCell(g, c, r, v);
        if (report == Report::WhenAllowed && !allow)
            return;
        if (report != Report::RangeOnce)
            rangeModified(g, g.ClipTopLeft, TGridRect{c, r, c, r}, coCopy);
        if (events)
            fireAfter(g, c, r, v);
    };
    if (values == 1 && k > 1) {
        const int rc = g.RealColIndex(s.Left);
        QString v = storedText(g, rc, s.Top);
        if (g.HasCheckBox(rc, s.Top)) {
            bool state = false;
            // The check box state is kept by real rows (rows may be hidden).
            g.GetCheckBoxState(rc, g.RealRowIndex(s.Top), state);
            v = state ? g.CheckTrue : g.CheckFalse;
        }
        g.BeforePaste();
        // The cells a paste takes: never a fixed right column or a footer row, also where
        // AllowClipboardAlways lets it write cells that may not be edited.
        for (int i = s.Left; i <= s.Right; ++i)
            for (int j = s.Top; j <= s.Bottom; ++j)
                if (TakesPastedCell(g, i, j))
                    writeCell(i, j, v, !(i == s.Left && j == s.Top));
        g.AfterPaste();
        finish();
        return;
    }
    if (values > 1 && (singleCol || singleRow)) {
        const QString c1 = storedText(g, g.RealColIndex(s.Left), s.Top);
        const QString c2 = singleCol ? storedText(g, g.RealColIndex(s.Left), s.Top + 1)
                                     : storedText(g, g.RealColIndex(s.Left + 1), s.Top);
        auto visit = [&](const std::function<QString()>& value, const std::function<void()>& step, Report report) {
            for (int i = s.Left; i <= s.Right; ++i)
                for (int j = s.Top; j <= s.Bottom; ++j) {
                    if (editable(i, j))
                        writeCell(i, j, value(), !(i == s.Left && j == s.Top), report);
                    step();
                }
        };
        const QChar ts = GetTimeSeparator();
        if (LooksLikeDate(c1) || LooksLikeDate(c2) || c1.contains(ts) || c2.contains(ts)) {
            const auto d1 = readDateTime(c1);
            const auto d2 = readDateTime(c2);
            if (d1 && d2) {
                int y1, m1, dd1, y2, m2, dd2;
                platform::DecodeDate(platform::TDateTime(*d1), y1, m1, dd1);
                platform::DecodeDate(platform::TDateTime(*d2), y2, m2, dd2);
                const double step = *d2 - *d1;
                const bool timeOnly = !c1.contains(GetDateSeparator());
                double d = *d1;
                // Each cell is counted from the first date, so a series by months that passed a
                // shorter month (31 January, 31 March, ..., 30 September) goes back to the 31st.
                int n = 0;
                try {
                    visit([&]() { return timeOnly ? platform::TimeToStr(d) : platform::DateToStr(d); },
                          [&]() {
                              ++n;
                              d = AdvanceDate(n * (y2 - y1), n * (m2 - m1), n * (dd2 - dd1), *d1, n * step);
                          },
                          Report::Always);
                } catch (const platform::EConvertError&) {
                    // A series running off the calendar ends there; the cells written stay.
                }
            }
        } else if (c1.contains(GetDecimalSeparator()) || c2.contains(GetDecimalSeparator())) {
            const auto f1 = platform::toFloat(c1);
            const auto f2 = platform::toFloat(c2);
            if (f1 && f2) {
                double f = *f1;
                visit([&]() { return platform::Format(g.FloatFormat, {f}); }, [&]() { f += *f2 - *f1; },
                      Report::WhenAllowed);
            }
        } else if (const auto i1 = platform::toInt(c1), i2 = platform::toInt(c2); i1 && i2) {
            int64_t v = *i1;
            visit([&]() { return QString::number(v); }, [&]() { v += *i2 - *i1; }, Report::WhenAllowed);
        } else if (singleCol) {
            for (int j = s.Top + period; j <= s.Bottom; ++j)
                if (editable(s.Left, j))
                    writeCell(s.Left, j, storedText(g, g.RealColIndex(s.Left), j - period), true, Report::RangeOnce);
            rangeModified(g, QPoint(s.Left, s.Top), TGridRect{s.Left, s.Top + period, s.Left, s.Bottom}, coCopy);
        } else {
            for (int i = s.Left + period; i <= s.Right; ++i)
                if (editable(i, s.Top))
                    writeCell(i, s.Top, storedText(g, g.RealColIndex(i - period), s.Top), true, Report::RangeOnce);
            rangeModified(g, QPoint(s.Left, s.Top), TGridRect{s.Left + period, s.Top, s.Right, s.Bottom}, coCopy);
        }
        finish();
        return;
    }
    if (s.Bottom > s.Top && s.Right > s.Left) {
        if (rows == 1) {
            for (int r = s.Top + 1; r <= s.Bottom; ++r) {
                int rr = 0, cc = 0;
                PasteData(g, s.Left, r, rr, cc, clip, false);
            }
            g.SetSelection(s);
        } else if (cols == 1) {
            for (int c = s.Left + 1; c <= s.Right; ++c) {
                int rr = 0, cc = 0;
                PasteData(g, c, s.Top, rr, cc, clip, false);
            }
            g.SetSelection(s);
        }
    }
    finish();
}

void SetSelectionAsText(TExtStringGridEdit& g, const QString& value)
{
    const TGridRect s = g.Selection();
    int c = s.Left, r = s.Top, maxC = s.Left, maxR = s.Top;
    const std::vector<TPasteLine> lines = SplitPasteLines(value);
    auto store = [&](QString f) {
        f = pastedField(f);
        if (f.startsWith(QLatin1String("|\\")))
            f = EncodeWideCellText(DecodeWideCellText(f));
        if (c >= UsableCols(g))
            GrowUsableCols(g, c + 1);
        if (r < UsableRows(g)) {
            g.SetGridCell(g.RealColIndex(c), r, f);
            maxC = std::max(maxC, c);
            maxR = std::max(maxR, r);
        }
        ++c;
    };
    for (size_t li = 0; li < lines.size(); ++li) {
        const QStringList& fields = lines[li].Fields;
        for (qsizetype k = 0; k + 1 < fields.size(); ++k)
            store(fields[k]);
        if (storeLastField(lines[li]))
            store(fields.last());
        if (li + 1 == lines.size() || atTextEnd(lines, li + 1))
            break;
        c = s.Left;
        ++r;
        if (r == UsableRows(g))
            GrowUsableRows(g, r + 1);
    }
    g.CellsChanged(QRect(QPoint(g.RealColIndex(s.Left), s.Top), QPoint(g.RealColIndex(std::min(maxC, g.ColCount() - 1)), maxR)));
}

} // namespace controls::grid::io
