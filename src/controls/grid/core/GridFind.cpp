// Search and replace over the cells: the walk of Find (rows or columns, forwards or backwards,
// within a range), the cell test, Replace built on the walk, and the incremental look-up in the
// sort column that the keyboard uses.
//
// The walk visits the cells of a rectangle in walking order: row by row (fnDirectionLeftRight)
// orders them by row, then column; column by column by column, then row. The search starts at
// the cell after startCell in that order (before it, backwards), so a restriction to one column
// while walking row by row simply moves down that column, and FindNext and Replace always
// advance. A start whose row (row by row) or column (column by column) lies outside the range
// restarts at the first (last) cell.
#include "controls/grid/core/ExtStringGrid.h"

#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/util/FilterExpression.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace controls::grid {

namespace {

const QString kEmptyCellPattern = QStringLiteral("\"\"");

// Upper case one character for one: a letter whose capital is two letters ("ß") stays as it is,
// so a hit's place and length in the folded text are those in the cell's own text, where the
// highlight and Replace look for it.
QString upperKeepingLength(const QString& text)
{
    QString r = text;
    for (qsizetype i = 0; i < r.size(); ++i) {
        const QChar ch = r.at(i);
        if (ch.isHighSurrogate() && i + 1 < r.size() && r.at(i + 1).isLowSurrogate()) {
            const char32_t up = QChar::toUpper(QChar::surrogateToUcs4(ch, r.at(i + 1)));
            if (QChar::requiresSurrogates(up)) {
                r[i] = QChar(QChar::highSurrogate(up));
                r[i + 1] = QChar(QChar::lowSurrogate(up));
            }
            ++i;
        } else if (!ch.isSurrogate()) {
            const char32_t up = QChar::toUpper(char32_t(ch.unicode()));
            if (!QChar::requiresSurrogates(up))
                r[i] = QChar(char16_t(up));
        }
    }
    return r;
}

// The places of every hit of `from` in `text`, one after the other, compared as the cell test
// compares them: without the case, both upper-cased one character for one. A case-insensitive
// compare of its own would find other letters (a dotless "i" is no "i" for it, a Kelvin sign
// is a "k"), so that a cell the search found would keep its hit, or lose text the search never
// matched.
std::vector<qsizetype> hitsOf(const QString& text, const QString& from, bool matchCase)
{
    std::vector<qsizetype> hits;
    if (from.isEmpty())
        return hits;
    const QString t = matchCase ? text : upperKeepingLength(text);
    const QString f = matchCase ? from : upperKeepingLength(from);
    for (qsizetype at = 0; (at = t.indexOf(f, at)) >= 0; at += f.size())
        hits.push_back(at);
    return hits;
}

QString replaceHits(const QString& text, const QString& from, const QString& to, bool matchCase)
{
    QString r;
    qsizetype copied = 0;
    for (const qsizetype at : hitsOf(text, from, matchCase)) {
        r += QStringView(text).mid(copied, at - copied);
        r += to;
        copied = at + from.size();
    }
    r += QStringView(text).mid(copied);
    return r;
}

// Replaces every hit in the text as the search reads it with the tags ignored; the tags stay as
// they are. The text is read as StripHTMLTags reads it: a line break tag ("<BR>", "<HR>") is the
// line break it stands for, and goes with a hit's text; then a tag runs from a "<" to the next
// ">" that is no line break tag's, and a "<" with none after it is text. A hit may run across
// tags: the new text takes the hit's first place, and the tags the hit ran across follow it, so
// that the formatting they open or close goes on where it did.
QString replaceBetweenTags(const QString& text, const QString& from, const QString& to, bool matchCase)
{
    struct Span {
        qsizetype begin, end;
    };
    // First the line breaks: each character with the span of the cell text it came from (both
    // characters of a line break the whole tag).
    struct Unit {
        QChar ch;
        Span span;
    };
    std::vector<Unit> chars;
    chars.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const QStringView tag = QStringView(text).mid(i, 4);
        if (tag.compare(u"<BR>", Qt::CaseInsensitive) == 0 || tag.compare(u"<HR>", Qt::CaseInsensitive) == 0) {
            chars.push_back({u'\r', {i, i + 4}});
            chars.push_back({u'\n', {i, i + 4}});
            i += 4;
        } else {
            chars.push_back({text.at(i), {i, i + 1}});
            ++i;
        }
    }
    // Then the tags.
    std::vector<Span> units, tags;
    QString read;
    units.reserve(chars.size());
    for (size_t i = 0; i < chars.size();) {
        if (chars[i].ch == u'<') {
            size_t gt = i + 1;
            while (gt < chars.size() && chars[gt].ch != u'>')
                ++gt;
            if (gt < chars.size()) {
                tags.push_back({chars[i].span.begin, chars[gt].span.end});
                i = gt + 1;
                continue;
            }
        }
        units.push_back(chars[i].span);
        read += chars[i].ch;
        ++i;
    }
    QString r;
    r.reserve(text.size());
    qsizetype copied = 0; // the cell text up to here is in r
    size_t t = 0;
    for (const qsizetype at : hitsOf(read, from, matchCase)) {
        const Span& first = units[size_t(at)];
        const Span& last = units[size_t(at + from.size() - 1)];
        // A line break's tag ending one hit may start the next: it went with the first.
        r += QStringView(text).mid(copied, std::max<qsizetype>(first.begin - copied, 0));
        r += to;
        while (t < tags.size() && tags[t].begin < first.begin)
            ++t;
        for (; t < tags.size() && tags[t].end <= last.end; ++t)
            r += QStringView(text).mid(tags[t].begin, tags[t].end - tags[t].begin);
        copied = std::max(copied, last.end);
    }
    r += QStringView(text).mid(copied);
    return r;
}

} // namespace

void TExtStringGrid::ExportNotification(TGridExportState, int) {}

bool TExtStringGrid::CellMatches(int col, int row, bool wide) const
{
    const TFindParams p = m_findParams;
    const bool matchCase = p.Has(fnMatchCase);
    const int c = p.Has(fnIncludeHiddenColumns) ? col : RealColIndex(col);
    // Wide texts are the cells' texts here: one accessor serves both.
    QString text = p.Has(fnIncludeHiddenRows) ? AllCells(c, row) : GetCellEx(c, row);
    if (!matchCase)
        text = upperKeepingLength(text);
    if (p.Has(fnIgnoreHTMLTags))
        text = StripHTMLTags(text);
    const QString& s = wide ? SearchCacheWide : SearchCache;
    if (s == kEmptyCellPattern)
        return text.isEmpty();
    if (p.Has(fnMatchRegular))
        return MatchFilterExpression(s, text, matchCase);
    const qsizetype at = s.isEmpty() ? -1 : text.indexOf(s);
    const bool found = p.Has(fnMatchStart) ? at == 0 : at >= 0;
    const bool equal = !p.Has(fnMatchFull) || text == s;
    return found && equal;
}

// The first shown column of the merged block over the cell (store column rc, shown row d); -1
// when the cell is in no block or every column of its block is hidden.
static int firstShownColOfBlock(const TExtStringGrid& g, int rc, int d)
{
    TGridRect shown;
    if (!g.ShownBlock(rc, d, shown) || shown.Left < 0 || shown.Left >= g.ColCount())
        return -1;
    // With all its columns hidden, the block's place is that of the next shown column, which is
    // no cell of it.
    if (g.BlockProperties(g.RealColIndex(shown.Left), d) != g.BlockProperties(rc, d))
        return -1;
    return shown.Left;
}

// The first shown cell (shown column, shown row) of the merged block whose base, at store column
// rc of hidden real row y, has the properties base: the cell the block shows from. (-1, -1) when
// base is no block's base or nothing of its block shows.
static QPoint shownCellOfHiddenBase(const TExtStringGrid& g, const TCellProperties* base, int rc, int y)
{
    const QPoint none(-1, -1);
    if (!base || !base->IsBaseCell || base->CellSpanX < 0 || base->CellSpanY <= 0)
        return none;
    for (int r = y + 1; r <= y + base->CellSpanY && r < g.TotalRowCount(); ++r) {
        if (g.IsHiddenRow(r))
            continue;
        const int d = g.DisplRowIndex(r);
        if (g.BlockProperties(rc, d) != base)
            return none;
        const int left = firstShownColOfBlock(g, rc, d);
        return left < 0 ? none : QPoint(left, d);
    }
    return none;
}

// The start column of a walk that goes on after a cell named in the other column numbering (with
// the hidden columns, or without them). A shown column is named by its index in the walk's
// numbering. A hidden one, searched without the hidden columns, stands between the shown columns
// around it: the start is the last place before it in walking order (the first after it,
// backwards), so that the walk goes on with the shown columns after it (before it); walking
// column by column, none of its cells is left to examine. A column that went (its place now held
// by the column the walk meets next) is that column's place. `wholeColumn` tells that the row
// of the start no longer matters.
struct TStartColumn {
    int x;
    bool wholeColumn;
};

static TStartColumn startColumnOf(const TExtStringGrid& g, int x, bool colGone, TFindParams params)
{
    if (params.Has(fnIncludeHiddenColumns))
        return {x < 0 ? x : x < g.ColCount() ? g.RealColIndex(x) : g.TotalColCount(), false};
    if (x < 0)
        return {x, false};
    if (x >= g.TotalColCount())
        return {g.ColCount(), false};
    if (!g.IsHiddenColumn(x))
        return {g.DisplColIndex(x), false};
    int shownBefore = 0;
    for (int c = 0; c < x; ++c)
        if (!g.IsHiddenColumn(c))
            ++shownBefore;
    const bool backward = params.Has(fnBackward);
    if (colGone)
        return {shownBefore, false};
    return {backward ? shownBefore : shownBefore - 1, !params.Has(fnDirectionLeftRight)};
}

static QPoint withStartColumn(const TExtStringGrid& g, QPoint cell, TStartColumn col, TFindParams params)
{
    if (!col.wholeColumn)
        return QPoint(col.x, cell.y());
    return QPoint(col.x, params.Has(fnBackward) ? -1 : g.TotalRowCount());
}

// The start among the shown rows for a walk that goes on after a cell named by real row. A cell
// of a shown row is named by that row's shown index. A row that is hidden, or gone (the row
// now at its place is the first the walk has not reached), stands between the shown rows around
// it: the start is the last place before it in walking order (the first after it, backwards),
// so that the walk goes on with the shown rows after it (before it), in the cell's column when
// walking column by column (its start column `col`, in the walk's numbering).
static QPoint shownStartOfRealRow(const TExtStringGrid& g, QPoint cell, bool rowGone, QPoint blockShownAt,
                                  TFindParams params, TStartColumn col)
{
    const int real = cell.y();
    if (!rowGone && real < g.TotalRowCount() && !g.IsHiddenRow(real))
        return withStartColumn(g, QPoint(cell.x(), g.DisplRowIndex(real)), col, params);
    // A merged block found on its hidden base shows from its first shown cell: the walk of the
    // shown rows meets it there, and goes on after it.
    if (!rowGone && blockShownAt.x() >= 0)
        return QPoint(params.Has(fnIncludeHiddenColumns) ? g.RealColIndex(blockShownAt.x()) : blockShownAt.x(),
                      blockShownAt.y());
    int shownBefore = 0; // shown rows above the place
    for (int r = 0; r < std::min(real, g.TotalRowCount()); ++r)
        if (!g.IsHiddenRow(r))
            ++shownBefore;
    const bool backward = params.Has(fnBackward);
    if (!params.Has(fnDirectionLeftRight))
        return withStartColumn(g, QPoint(cell.x(), backward ? shownBefore : shownBefore - 1), col, params);
    // Row by row: just past the end of the row above (forwards), just before the start of the
    // row at the place (backwards); with no such row, past the end of the walk.
    if (!backward)
        return shownBefore > 0 ? QPoint(g.TotalColCount(), shownBefore - 1) : QPoint(-1, 0);
    return shownBefore < g.RowCount() ? QPoint(-1, shownBefore) : QPoint(g.TotalColCount(), g.RowCount() - 1);
}

QPoint TExtStringGrid::FindCells(QPoint startCell, const QString& s, TFindParams params, bool wide)
{
    const QPoint none(-1, -1);
    // A start at SearchCell after its hit's row or column went goes on where the hit stood.
    TSearchFollow follow = std::exchange(m_searchFollow, TSearchFollow{});
    const bool resumed = follow.held && startCell == follow.at && startCell != none;
    // SearchCell names its hit in the columns of the search that found it; a search with the
    // hidden columns where that one had none (or the other way round) goes on after it in its own.
    TStartColumn startCol{startCell.x(), false};
    const bool otherColumns = startCell != none && startCell == SearchCell
            && m_findParams.Has(fnIncludeHiddenColumns) != params.Has(fnIncludeHiddenColumns);
    // Held across a change, SearchCell names the next shown column (row) when the hit's was hidden
    // or taken out meanwhile; a walk through the hidden ones goes on from where the hit's own
    // column (row) now stands, gone only when it was taken out, so that neither the hit's hidden
    // column (row) nor hidden ones at the place of one taken out are passed over.
    const bool toRealCols = otherColumns && params.Has(fnIncludeHiddenColumns);
    if (toRealCols && resumed) {
        startCol = {follow.col, false};
        follow.colGone = follow.colWent;
    } else if (otherColumns) {
        startCol = startColumnOf(*this, startCell.x(), resumed && follow.colGone, params);
    }
    // Its row, named among the shown ones, is a real row to a search through the hidden rows.
    const bool toRealRows = startCell != none && startCell == SearchCell && !m_findParams.Has(fnIncludeHiddenRows)
            && params.Has(fnIncludeHiddenRows);
    // SearchCell after a search through the hidden rows names its hit by real row; a walk of the
    // shown rows from it (the search bar's next and previous match) goes on where that row
    // stands among them, also when it was hidden or taken out meanwhile.
    if (startCell != none && startCell == SearchCell && m_findParams.Has(fnIncludeHiddenRows)
        && !params.Has(fnIncludeHiddenRows)) {
        QPoint blockAt(-1, -1);
        if (IsHiddenRow(startCell.y())) {
            const platform::GridRow* cells = nullptr;
            hiddenRowCells(startCell.y(), cells);
            const int rc = m_findParams.Has(fnIncludeHiddenColumns) ? startCell.x() : RealColIndex(startCell.x());
            blockAt = shownCellOfHiddenBase(
                *this, cells ? static_cast<const TCellProperties*>(cells->object(rc)) : nullptr, rc, startCell.y());
        }
        startCell = shownStartOfRealRow(*this, startCell, resumed && follow.rowGone, blockAt, params, startCol);
        follow.rowGone = false;
    } else {
        if (otherColumns)
            startCell = withStartColumn(*this, startCell, startCol, params);
        if (toRealRows && !startCol.wholeColumn && resumed) {
            startCell.setY(follow.row);
            follow.rowGone = follow.rowWent;
        } else if (toRealRows && !startCol.wholeColumn && startCell.y() >= 0) {
            startCell.setY(startCell.y() < RowCount() ? RealRowIndex(startCell.y()) : TotalRowCount());
        }
    }
    // SearchCell keeps naming its hit in the numbering of the options in FFindParams, which
    // FindNext and a change of rows or columns read it by: a search with other hidden-row or
    // hidden-column options that finds nothing names it anew in its own (a hidden row or column
    // standing at the place of the next shown one, which the next walk begins with).
    const TFindParams before = m_findParams;
    const auto missed = [&] {
        const bool realCols = before.Has(fnIncludeHiddenColumns), realRows = before.Has(fnIncludeHiddenRows);
        const int x = SearchCell.x(), y = SearchCell.y();
        if (x >= 0 && y >= 0 && (realCols != params.Has(fnIncludeHiddenColumns) || realRows != params.Has(fnIncludeHiddenRows))
            && x < (realCols ? TotalColCount() : ColCount()) && y < (realRows ? TotalRowCount() : RowCount())) {
            // Followed across a change since the hit, it keeps what it knows of where the hit went.
            if (follow.held && follow.at == SearchCell) {
                m_searchFollow = follow;
            } else {
                m_searchFollow = TSearchFollow{};
                m_searchFollow.held = true;
                m_searchFollow.col = realCols ? x : RealColIndex(x);
                m_searchFollow.row = realRows ? y : RealRowIndex(y);
                m_searchFollow.at = SearchCell;
            }
            searchCellSettles();
        }
        return none;
    };
    m_findParams = params;
    SearchCache = params.Has(fnMatchCase) ? s : upperKeepingLength(s);
    SearchCacheWide = SearchCache;
    const int hiddenRows = NumHiddenRows();
    if (ColCount() == FixedCols() || ColCount() == 0 || RowCount() + hiddenRows == FixedRows() || RowCount() == 0)
        return missed();

    // The range. Searched with the hidden ones, columns (rows) are real ones: the data ones
    // begin after the last fixed one and end before the first fixed right column (footer row),
    // hidden ones in the frame staying out.
    const GridGeometry geometry = Geometry();
    const bool withFixed = params.Has(fnIncludeFixed);
    int c0 = 0, c1 = ColCount() - 1, r0 = 0, r1 = RowCount() - 1;
    if (!withFixed) {
        c0 = FixedCols();
        c1 = FirstFixedRightCol() - 1;
        r0 = FixedRows();
        r1 = FirstFooterRow() - 1;
    }
    if (params.Has(fnIncludeHiddenColumns)) {
        const RealColSpan cols =
            withFixed ? RealColSpan{grid::RealCol(0), grid::RealCol(geometry.realColCount())} : geometry.realCols(GridZone::Data);
        c0 = cols.first.value();
        c1 = cols.last().value();
    }
    if (params.Has(fnIncludeHiddenRows)) {
        const RealRowSpan rows =
            withFixed ? RealRowSpan{grid::RealRow(0), grid::RealRow(geometry.realRowCount())} : geometry.realRows(GridZone::Data);
        r0 = rows.first.value();
        r1 = rows.last().value();
    }
    if (params.Has(fnSelectedCells)) {
        // The selection is in display rows and columns; searched with the hidden ones, it
        // spans the real rows and columns from its first to its last shown one.
        const TGridRect sel = Selection();
        c0 = sel.Left;
        c1 = sel.Right;
        r0 = sel.Top;
        r1 = sel.Bottom;
        if (params.Has(fnIncludeHiddenColumns)) {
            c0 = RealColIndex(c0);
            c1 = RealColIndex(c1);
        }
        if (params.Has(fnIncludeHiddenRows)) {
            r0 = RealRowIndex(r0);
            r1 = RealRowIndex(r1);
        }
    }

    // Restrictions to one row or one column (the current one in the index space of the walk).
    const bool rowFixed = params.Has(fnFindInCurrentRow) || params.Has(fnFindInPresetRow);
    const bool colFixed = params.Has(fnFindInCurrentCol) || params.Has(fnFindInPresetCol);
    if (params.Has(fnFindInCurrentRow))
        r0 = r1 = params.Has(fnIncludeHiddenRows) ? RealRowIndex(Row()) : Row();
    if (params.Has(fnFindInPresetRow))
        r0 = r1 = FindRow;
    if (params.Has(fnFindInCurrentCol))
        c0 = c1 = params.Has(fnIncludeHiddenColumns) ? RealColIndex(Col()) : Col();
    if (params.Has(fnFindInPresetCol))
        c0 = c1 = FindCol;
    if (c0 > c1 || r0 > r1 || c0 < 0 || r0 < 0)
        return missed();

    // Outer and inner axis of the walk.
    const bool rowWise = params.Has(fnDirectionLeftRight);
    const bool backward = params.Has(fnBackward);
    const int o0 = rowWise ? r0 : c0, o1 = rowWise ? r1 : c1;
    const int i0 = rowWise ? c0 : r0, i1 = rowWise ? c1 : r1;
    int outer = backward ? o1 : o0;
    int inner = backward ? i1 : i0;
    if (startCell != none) {
        const int x = colFixed ? c0 : startCell.x();
        const int y = rowFixed ? r0 : startCell.y();
        const int so = rowWise ? y : x;
        const int si = rowWise ? x : y;
        // The cells after the place of a hit whose row or column (the walk's outer axis) went,
        // forwards, are those from the place on; backwards those before it. One whose cell went
        // on the inner axis goes on with the cell now at its place, forwards.
        const bool outerGone = resumed && (rowWise ? follow.rowGone && !rowFixed : follow.colGone && !colFixed);
        const bool innerGone = resumed && (rowWise ? follow.colGone && !colFixed : follow.rowGone && !rowFixed);
        if (outerGone) {
            outer = backward ? std::min(so - 1, o1) : std::max(so, o0);
            inner = backward ? i1 : i0;
            if (outer < o0 || outer > o1)
                return missed();
        } else if (innerGone && !backward && so >= o0 && so <= o1) {
            outer = so;
            inner = std::max(si, i0);
            if (inner > i1) {
                ++outer;
                inner = i0;
            }
        } else if (so >= o0 && so <= o1) {
            outer = so;
            if (!backward) {
                inner = si < i0 ? i0 : si + 1;
                if (inner > i1) {
                    ++outer;
                    inner = i0;
                }
            } else {
                inner = si > i1 ? i1 : si - 1;
                if (inner < i0) {
                    --outer;
                    inner = i1;
                }
            }
        }
    }

    // A merged block shows one text over all its cells: it is examined once, at the first of its
    // cells within the range that the walk meets (its top left going forwards, its bottom right
    // going backwards), so that FindNext does not stop on it again and Replace does not rewrite
    // its text once for every cell. Its extent is taken in the index space of the walk.
    //
    // Searched with the hidden rows, the walk meets a block only where its text is: on a cell of
    // a shown row, read through the base, or on its base when the base row is hidden and keeps
    // the text. Its other cells in hidden rows keep what they held before the merge, or nothing,
    // and are never examined. Going backwards a block is met on its last shown cell, its hidden
    // base only when no shown row of it lies in the range.
    const bool realCols = params.Has(fnIncludeHiddenColumns);
    const bool realRows = params.Has(fnIncludeHiddenRows);
    auto hiddenProps = [&](int realRow, int realCol) -> const TCellProperties* {
        const platform::GridRow* cells = nullptr;
        hiddenRowCells(realRow, cells);
        return cells ? static_cast<const TCellProperties*>(cells->object(realCol)) : nullptr;
    };
    // A cell of a hidden row whose offset leads to the base of its very block.
    auto coveredInHiddenRow = [&](int y, int real) {
        const TCellProperties* p = hiddenProps(y, real);
        if (!p || p->IsBaseCell || p->CellSpanX < 0 || p->CellSpanY < 0)
            return false;
        const int bc = real - p->CellSpanX, br = y - p->CellSpanY;
        if (bc < 0 || br < 0)
            return false;
        const TCellProperties* base = nullptr;
        if (IsHiddenRow(br)) {
            base = hiddenProps(br, bc);
        } else {
            const int shown = DisplRowIndex(br);
            base = HasCellProperties(bc, shown) ? GetGridObject(bc, shown) : nullptr;
        }
        return base && base->IsBaseCell && base->CellSpanX >= p->CellSpanX && base->CellSpanY >= p->CellSpanY
                && base->BlockId == p->BlockId;
    };
    // The first (last) shown real row from lo to hi; -1 when all of them are hidden.
    auto shownRealRow = [&](int lo, int hi, bool last) {
        for (int k = 0; k <= hi - lo; ++k) {
            const int r = last ? hi - k : lo + k;
            if (!IsHiddenRow(r))
                return r;
        }
        return -1;
    };
    auto coveredByBlockBefore = [&](int x, int y, int real) {
        if (MergeCount() == 0)
            return false;
        if (realRows && IsHiddenRow(y)) {
            if (coveredInHiddenRow(y, real))
                return true;
            const TCellProperties* p = hiddenProps(y, real);
            if (!backward || !p || !p->IsBaseCell || p->CellSpanY <= 0)
                return false;
            return shownRealRow(y + 1, std::min(y + p->CellSpanY, r1), false) >= 0;
        }
        const int shownRow = realRows ? DisplRowIndex(y) : y;
        const std::optional<GridBlock> b = geometry.block(StoreCell{grid::RealCol(real), grid::ShownRow(shownRow)});
        if (!b)
            return false;
        const int firstX = std::max(realCols ? b->base.col.value() : b->shown.left.value(), c0);
        const int lastX = std::min(realCols ? b->last.col.value() : b->shown.right.value(), c1);
        if (!realRows) {
            if (backward)
                return x != lastX || y != std::min(b->shown.bottom.value(), r1);
            return x != firstX || y != std::max(b->shown.top.value(), r0);
        }
        const int top = std::max(b->base.row.value(), r0);
        const int bottom = std::min(b->last.row.value(), r1);
        if (backward)
            return x != lastX || y != shownRealRow(top, bottom, true);
        const int baseRow = b->base.row.value();
        const int baseCol = b->base.col.value();
        const int baseX = realCols ? baseCol : (IsHiddenColumn(baseCol) ? -1 : DisplColIndex(baseCol));
        if (IsHiddenRow(baseRow) && baseRow >= r0 && baseRow <= r1 && baseX >= c0 && baseX <= c1)
            return true; // met on its hidden base
        return x != firstX || y != shownRealRow(top, bottom, false);
    };

    const int d = backward ? -1 : 1;
    for (int o = outer; o >= o0 && o <= o1; o += d) {
        for (int i = inner; i >= i0 && i <= i1; i += d) {
            const int x = rowWise ? i : o;
            const int y = rowWise ? o : i;
            ExportNotification(esExportNewRow, y);
            const int real = params.Has(fnIncludeHiddenColumns) ? x : RealColIndex(x);
            if (!IsIgnoredColumn(real) && !coveredByBlockBefore(x, y, real) && CellMatches(x, y, wide)) {
                m_searchFollow = TSearchFollow{};
                SearchCell = QPoint(x, y);
                if (params.Has(fnAutoGoto))
                    AfterHit(x, y);
                return QPoint(x, y);
            }
        }
        inner = backward ? i1 : i0;
    }
    return missed();
}

void TExtStringGrid::searchCellAboutToMove()
{
    if (SearchCell.x() < 0 || SearchCell.y() < 0) {
        m_searchFollow = {};
        return;
    }
    // Already held from the last change, and named by it since: it stays held as it is (a hit
    // whose row went stays gone).
    if (m_searchFollow.held && SearchCell == m_searchFollow.at)
        return;
    m_searchFollow = {};
    const bool realCols = m_findParams.Has(fnIncludeHiddenColumns);
    const bool realRows = m_findParams.Has(fnIncludeHiddenRows);
    const int x = SearchCell.x(), y = SearchCell.y();
    if (x >= (realCols ? TotalColCount() : ColCount()) || y >= (realRows ? TotalRowCount() : RowCount()))
        return;
    m_searchFollow.held = true;
    m_searchFollow.col = realCols ? x : RealColIndex(x);
    m_searchFollow.row = realRows ? y : RealRowIndex(y);
    m_searchFollow.at = SearchCell;
}

void TExtStringGrid::searchCellFollows(const TCellsFollow& moved)
{
    TSearchFollow& f = m_searchFollow;
    if (!f.held)
        return;
    if (moved.Cells) {
        int c = f.col, r = f.row;
        if (moved.Cells(c, r)) {
            f.col = c;
            f.row = r;
        }
        return;
    }
    // An index that went leaves its place: right after the nearest one before it that stayed.
    auto follow = [](int& k, bool& gone, const std::function<int(int)>& to) {
        if (!to)
            return;
        int n = to(k);
        if (n < 0) {
            n = 0;
            for (int p = k - 1; p >= 0; --p)
                if (const int q = to(p); q >= 0) {
                    n = q + 1;
                    break;
                }
            gone = true;
        }
        k = n;
    };
    follow(f.row, f.rowWent, moved.RealRows);
    follow(f.col, f.colWent, moved.Cols);
}

void TExtStringGrid::searchCellSettles()
{
    TSearchFollow& f = m_searchFollow;
    if (!f.held || SearchCell != f.at)
        return;
    // Searched without the hidden ones, a row or column hidden meanwhile is out of the walk:
    // its place is where the next shown one stands (until it shows again).
    f.colGone = f.colWent;
    f.rowGone = f.rowWent;
    int x = f.col, y = f.row;
    if (!m_findParams.Has(fnIncludeHiddenColumns)) {
        while (x < TotalColCount() && IsHiddenColumn(x))
            ++x;
        f.colGone = f.colGone || x != f.col;
        x = x < TotalColCount() ? DisplColIndex(x) : ColCount();
    }
    if (!m_findParams.Has(fnIncludeHiddenRows)) {
        while (y < TotalRowCount() && IsHiddenRow(y))
            ++y;
        f.rowGone = f.rowGone || y != f.row;
        y = y < TotalRowCount() ? DisplRowIndex(y) : RowCount();
    }
    SearchCell = QPoint(x, y);
    f.at = SearchCell;
}

void TExtStringGrid::AfterHit(int x, int y)
{
    const TFindParams p = m_findParams;
    int r = y;
    int c = x;
    bool shownCol = !p.Has(fnIncludeHiddenColumns);
    if (p.Has(fnIncludeHiddenRows) && NumHiddenRows() > 0) {
        // A row of a contracted node is shown by expanding the node; a hit in a row that stays
        // hidden is reported, and the current cell only goes where a row is shown: a merged
        // block found on its hidden base shows from its first shown cell, which it goes to.
        if (IsHiddenRow(y) && HasNodes())
            ExpandNodeHolding(y);
        if (IsHiddenRow(y)) {
            const platform::GridRow* cells = nullptr;
            hiddenRowCells(y, cells);
            const int rc = p.Has(fnIncludeHiddenColumns) ? x : RealColIndex(x);
            const QPoint at = shownCellOfHiddenBase(
                *this, cells ? static_cast<const TCellProperties*>(cells->object(rc)) : nullptr, rc, y);
            if (at.x() < 0)
                return;
            c = at.x();
            r = at.y();
            shownCol = true;
        } else {
            r = DisplRowIndex(y);
        }
    }
    if (r < 0 || r >= RowCount())
        return;
    // A hit in a hidden column shows only when it is in a merged block with a shown column: the
    // current cell goes to the block there, else only to the hit's row.
    if (!shownCol)
        c = IsHiddenColumn(x) ? firstShownColOfBlock(*this, x, r) : DisplColIndex(x);
    if (MouseActions.DisjunctRowSelect()) {
        ClearRowSelect();
        SetRowSelect(RowSelectIndex(r), true);
        SetRow(r);
        return;
    }
    SetRow(r);
    if (c >= 0 && c < ColCount())
        SetCol(c);
}

void TExtStringGrid::ExpandNodeHolding(int realRow)
{
    // The contracted node whose rows cover the row (by its span, or up to the next node row for
    // span 0); a contracted node inside it comes back open with it.
    for (int d = FixedRows(); d < RowCount(); ++d) {
        const int node = RealRowIndex(d);
        if (node > realRow)
            return;
        if (IsNode(d) && GetNodeState(d) && realRow < nodeEndReal(d)) {
            ExpandNode(node);
            return;
        }
    }
}

QPoint TExtStringGrid::Find(QPoint startCell, const QString& s, TFindParams params)
{
    ExportNotification(esExportStart, -1);
    const QPoint hit = FindCells(startCell, s, params, false);
    ExportNotification(hit.x() < 0 ? esExportDone : esExportFail, -1);
    if (params.Has(fnAutoGoto)) {
        // Keep the hit clear of a floating footer at the bottom.
        const int a = FloatingFooter.Visible ? 2 : 0;
        const int visible = visibleRowCount();
        if (Row() > TopRow() + visible - a - 2 && visible + FixedRows() + a < RowCount())
            SetTopRow(TopRow() + a + 1);
    }
    return hit;
}

QPoint TExtStringGrid::FindWide(QPoint startCell, const QString& s, TFindParams params)
{
    ExportNotification(esExportStart, -1);
    const QPoint hit = FindCells(startCell, s, params, true);
    ExportNotification(hit.x() < 0 ? esExportDone : esExportFail, -1);
    return hit;
}

QPoint TExtStringGrid::FindFirst(const QString& s, TFindParams params)
{
    SearchCell = Find(QPoint(-1, -1), s, params);
    return SearchCell;
}

QPoint TExtStringGrid::FindNext()
{
    SearchCell = Find(SearchCell, SearchCache, m_findParams);
    return SearchCell;
}

int TExtStringGrid::Replace(const QString& origStr, const QString& newStr, TFindParams params)
{
    if (origStr.isEmpty())
        return 0;
    // What is being typed into a cell is that cell's text: the edit ends in its cell first, so
    // that the walk finds the typed text, and the editor does not write it back over the
    // replacement when the user goes on.
    EndOpenEdits();
    // The hit's cell as the walk read it: a real column unless hidden columns were searched as
    // such, a real row when hidden rows were.
    const bool byRealRow = params.Has(fnIncludeHiddenRows);
    const bool matchCase = params.Has(fnMatchCase);
    int count = 0;
    QPoint pos(-1, -1);
    for (;;) {
        pos = Find(pos, origStr, params);
        if (pos.x() < 0)
            break;
        const int c = params.Has(fnIncludeHiddenColumns) ? pos.x() : RealColIndex(pos.x());
        const int r = pos.y();
        // The walk matched the text as shown; the rewrite takes the cell's own text, so that what
        // the display hooks add (a group's count, a URL's anchor, a program's formatting) is not
        // written into the cell.
        const int shownRow = byRealRow ? (IsHiddenRow(r) ? -1 : DisplRowIndex(r)) : r;
        const QString before = shownRow < 0 ? AllGridCells(c, r) : StoredCellEx(c, shownRow);
        // With tags ignored the hit was in the text between them: the tags stay as they are.
        const QString after = params.Has(fnIgnoreHTMLTags) ? replaceBetweenTags(before, origStr, newStr, matchCase)
                                                           : replaceHits(before, origStr, newStr, matchCase);
        // Every hit counts. A cell whose text stays as it was (the new text equal to the hit's)
        // is not written nor marked modified.
        ++count;
        if (after == before)
            continue;
        if (byRealRow)
            SetAllCells(c, r, after);
        else
            SetCellEx(c, r, after);
        if (ShowModified.Enabled)
            SetRowModified(byRealRow ? r : RealRowIndex(r), true);
    }
    return count;
}

int TExtStringGrid::Search(const QString& s)
{
    if (RowCount() < 2)
        return -1;
    // The sort column is a real one; without one the first shown data column is looked up, a
    // hidden column before it staying out. Footer rows are no rows to go to.
    const GridGeometry geometry = Geometry();
    const int firstData = geometry.real(ShownCol(FixedCols())).value();
    int col = firstData;
    if (SortSettings.Show) {
        if (SortSettings.IndexShow)
            col = SortIndexes.Count() > 0 ? SortIndexes.GetSortColumns(0) : firstData;
        else
            col = SortSettings.Column;
    }
    if (col < 0)
        return -1;
    const ShownRowSpan rows = geometry.shownRows(GridZone::Data);
    const QString prefix = upperKeepingLength(s);
    for (int r = rows.first.value(); r < rows.end.value(); ++r)
        if (upperKeepingLength(StrippedCells(col, r)).left(prefix.size()) == prefix)
            return r;
    return -1;
}

} // namespace controls::grid
