/*
 * Checks one grid operation by relation: it runs the same steps on a small grid G and on G with a
 * change the steps do not target, then compares what each run observed. Layout is the harness's
 * record of named lines, and all name-to-index mapping goes through it, never through the grid.
 * layoutsFor builds G and G + change from one plain layout, and Scene builds a live grid widget
 * from a Layout, drives it with simulated mouse and key input and keeps its record in step with
 * any hides. The observation helpers turn grid state into string lists and leave out the change's
 * own cells. checkFamily runs every change, setting and grid kind and matches the differences
 * against kKnownDifferences.
 */
#include "Harness.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <sstream>
#include <tuple>

namespace geometry_check {

const char* changeName(Change c)
{
    switch (c) {
    case Change::HiddenCol: return "HiddenCol";
    case Change::HiddenRow: return "HiddenRow";
    case Change::FixedRightCol: return "FixedRightCol";
    case Change::FooterRow: return "FooterRow";
    case Change::StackedBlocks: return "StackedBlocks";
    case Change::HiddenColInBlock: return "HiddenColInBlock";
    case Change::HiddenRowInBlock: return "HiddenRowInBlock";
    case Change::HiddenColBeforeFixedRight: return "HiddenColBeforeFixedRight";
    case Change::HiddenRowBeforeFooter: return "HiddenRowBeforeFooter";
    case Change::HiddenFixedRightCol: return "HiddenFixedRightCol";
    case Change::HiddenFooterRow: return "HiddenFooterRow";
    }
    // With no default case in the switch, this return covers any value outside the listed members.
    return "?";
}

const char* settingName(Setting s) { return s == Setting::On ? "SaveHiddenCells on" : "SaveHiddenCells off"; }

const char* gridName(GridKind g) { return g == GridKind::Column ? "column grid" : "string grid"; }

// --- the record ---------------------------------------------------------------------------------

namespace {

// Counts only the lines for which counts is true until it meets the id. A matching line that does
// not count gives -1, so a hidden line has no shown index. With columns #,a,b,x(hidden),c,
// shownCol("c") counts #,a,b and gives 3, shownCol("x") gives -1, and an unknown id also gives -1.
template <class F>
int indexOf(const std::vector<Line>& lines, const QString& id, F counts)
{
    int n = 0;
    for (const Line& l : lines) {
        if (l.id == id)
            return counts(l) ? n : -1;
        if (counts(l))
            ++n;
    }
    return -1;
}

// The inverse of indexOf: with columns #,a,b,x(hidden),c, colAtShown(3) skips x and gives "c". An
// index past the end gives "?N" instead of failing, so a stray grid index still shows up in an
// observation.
QString atIndex(const std::vector<Line>& lines, int index, bool shownOnly)
{
    int n = 0;
    for (const Line& l : lines) {
        if (shownOnly && l.hidden)
            continue;
        if (n == index)
            return l.id;
        ++n;
    }
    return QStringLiteral("?%1").arg(index);
}

// An id the record does not hold counts as shown.
bool isHidden(const std::vector<Line>& lines, const QString& id)
{
    for (const Line& l : lines)
        if (l.id == id)
            return l.hidden;
    return false;
}

// Starts at 1 because the first line is the fixed column or row, and it drops trail lines. Hidden
// lines are dropped only when shownOnly is set.
QStringList dataLines(const std::vector<Line>& lines, bool shownOnly)
{
    QStringList out;
    for (size_t i = 1; i < lines.size(); ++i)
        if (!lines[i].trail && !(shownOnly && lines[i].hidden))
            out << lines[i].id;
    return out;
}

} // namespace

// Real indexes count every line; the shown ones further down skip hidden lines and give -1 for
// them.
int Layout::realCol(const QString& id) const { return indexOf(cols, id, [](const Line&) { return true; }); }
int Layout::realRow(const QString& id) const { return indexOf(rows, id, [](const Line&) { return true; }); }
int Layout::shownCol(const QString& id) const { return indexOf(cols, id, [](const Line& l) { return !l.hidden; }); }
int Layout::shownRow(const QString& id) const { return indexOf(rows, id, [](const Line& l) { return !l.hidden; }); }
QString Layout::colAtReal(int real) const { return atIndex(cols, real, false); }
QString Layout::rowAtReal(int real) const { return atIndex(rows, real, false); }
QString Layout::colAtShown(int shown) const { return atIndex(cols, shown, true); }
QString Layout::rowAtShown(int shown) const { return atIndex(rows, shown, true); }
int Layout::shownColCount() const { return int(std::count_if(cols.begin(), cols.end(), [](const Line& l) { return !l.hidden; })); }
int Layout::shownRowCount() const { return int(std::count_if(rows.begin(), rows.end(), [](const Line& l) { return !l.hidden; })); }
// Trail lines are the fixed right columns and footer rows; these counts are what the grid is given
// as its frame counts.
int Layout::trailCols() const { return int(std::count_if(cols.begin(), cols.end(), [](const Line& l) { return l.trail; })); }
int Layout::trailRows() const { return int(std::count_if(rows.begin(), rows.end(), [](const Line& l) { return l.trail; })); }
bool Layout::colHidden(const QString& id) const { return isHidden(cols, id); }
bool Layout::rowHidden(const QString& id) const { return isHidden(rows, id); }
QStringList Layout::dataCols() const { return dataLines(cols, false); }
QStringList Layout::dataRows() const { return dataLines(rows, false); }
QStringList Layout::shownDataCols() const { return dataLines(cols, true); }
QStringList Layout::shownDataRows() const { return dataLines(rows, true); }

// Compares real indexes, so a hidden line lying between a block's first and last lines falls
// inside it. A cell whose column or row the record does not hold is never inside.
bool Layout::inBlock(const Block& b, const Cell& c) const
{
    const int col = realCol(c.col), row = realRow(c.row);
    return col >= 0 && row >= 0 && col >= realCol(b.col0) && col <= realCol(b.col1) && row >= realRow(b.row0) &&
           row <= realRow(b.row1);
}

// G's own blocks are searched before the change's, so a cell in both gets G's block.
const Block* Layout::blockOf(const Cell& c) const
{
    for (const Block& b : blocks)
        if (inBlock(b, c))
            return &b;
    for (const Block& b : changeBlocks)
        if (inBlock(b, c))
            return &b;
    return nullptr;
}

// True for every cell on an added column or row, hidden or shown, frame or not.
bool Layout::changeLine(const Cell& c) const { return changeCols.contains(c.col) || changeRows.contains(c.row); }

bool Layout::changeBlockCell(const Cell& c) const
{
    return std::any_of(changeBlocks.begin(), changeBlocks.end(), [&](const Block& b) { return inBlock(b, c); });
}

// True only for a shown cell whose change line is a trail line that is not hidden. In FooterRow
// the cell "bf" qualifies. A cell crossed by any hidden line never qualifies, even if its other
// line is a shown trail.
bool Layout::shownFrameChangeCell(const Cell& c) const
{
    auto shownTrail = [](const std::vector<Line>& lines, const QString& id) {
        for (const Line& l : lines)
            if (l.id == id)
                return l.trail && !l.hidden;
        return false;
    };
    if (colHidden(c.col) || rowHidden(c.row))
        return false;
    return (changeCols.contains(c.col) && shownTrail(cols, c.col)) ||
           (changeRows.contains(c.row) && shownTrail(rows, c.row));
}

bool hides(const Layout& l)
{
    return std::any_of(l.cols.begin(), l.cols.end(), [](const Line& x) { return x.hidden; }) ||
           std::any_of(l.rows.begin(), l.rows.end(), [](const Line& x) { return x.hidden; });
}

namespace {

// Six columns (the fixed "#" and a..e) and seven rows (the fixed "0" and 1..6), with nothing
// hidden and no trail lines.
Layout plainLayout()
{
    Layout l;
    for (const char* id : {"#", "a", "b", "c", "d", "e"})
        l.cols.push_back({QString::fromLatin1(id)});
    for (const char* id : {"0", "1", "2", "3", "4", "5", "6"})
        l.rows.push_back({QString::fromLatin1(id)});
    return l;
}

// Adds a line after the named one (at the end for an empty name).
void addLine(std::vector<Line>& lines, QStringList& changeLines, const QString& after, Line line)
{
    // The id is marked as a change line before it is placed, whichever branch places it.
    changeLines << line.id;
    if (after.isEmpty()) {
        lines.push_back(line);
        return;
    }
    auto it = std::find_if(lines.begin(), lines.end(), [&](const Line& l) { return l.id == after; });
    lines.insert(it + 1, line);
}

} // namespace

// G is set up completely before d = p.g copies it, so G + change is G plus the added line. Changes
// that leave G plain keep baseKey 0 and share one run of G. Those that give G a block, a trail
// line or change blocks have keys of their own. For HiddenColBeforeFixedRight, G's columns are
// #,a..e,r and the changed ones are #,a..e,x,r.
LayoutPair layoutsFor(Change change)
{
    LayoutPair p;
    p.g = plainLayout();
    auto& d = p.changed;
    const QString x = QStringLiteral("x"), h = QStringLiteral("h"), r = QStringLiteral("r"), f = QStringLiteral("f");
    switch (change) {
    case Change::HiddenCol:
        d = p.g;
        addLine(d.cols, d.changeCols, QStringLiteral("b"), {x, true});
        break;
    case Change::HiddenRow:
        d = p.g;
        addLine(d.rows, d.changeRows, QStringLiteral("3"), {h, true});
        break;
    case Change::FixedRightCol:
        d = p.g;
        // An empty anchor appends the shown trail column after e.
        addLine(d.cols, d.changeCols, {}, {r, false, true});
        break;
    case Change::FooterRow:
        d = p.g;
        addLine(d.rows, d.changeRows, {}, {f, false, true});
        break;
    // The blocks go into changeBlocks of both layouts. Scene merges only blocks, so G keeps these
    // cells plain, and checkFamily later copies them into the changed layout's blocks.
    case Change::StackedBlocks:
        p.baseKey = 5;
        p.g.changeBlocks = {{"c", "4", "d", "4"}, {"c", "5", "c", "6"}};
        d = p.g;
        break;
    case Change::HiddenColInBlock:
        p.baseKey = 1;
        p.g.blocks = {{"b", "2", "d", "2"}};
        d = p.g;
        addLine(d.cols, d.changeCols, QStringLiteral("b"), {x, true});
        break;
    case Change::HiddenRowInBlock:
        p.baseKey = 2;
        p.g.blocks = {{"b", "2", "b", "4"}};
        d = p.g;
        addLine(d.rows, d.changeRows, QStringLiteral("2"), {h, true});
        break;
    case Change::HiddenColBeforeFixedRight:
        p.baseKey = 3;
        p.g.cols.push_back({r, false, true});
        d = p.g;
        addLine(d.cols, d.changeCols, QStringLiteral("e"), {x, true});
        break;
    case Change::HiddenRowBeforeFooter:
        p.baseKey = 4;
        p.g.rows.push_back({f, false, true});
        d = p.g;
        addLine(d.rows, d.changeRows, QStringLiteral("6"), {h, true});
        break;
    case Change::HiddenFixedRightCol:
        d = p.g;
        addLine(d.cols, d.changeCols, {}, {r, true, true});
        break;
    case Change::HiddenFooterRow:
        d = p.g;
        addLine(d.rows, d.changeRows, {}, {f, true, true});
        break;
    }
    return p;
}

QString plainContent(const Cell& c) { return c.name(); }

// Every line name is one character, so the first two characters after trimming are the column and
// the row: "b3 text" gives {b,3}. Anything shorter, including an empty text, gives nothing.
std::optional<Cell> cellOfText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() < 2)
        return std::nullopt;
    return Cell{t.mid(0, 1), t.mid(1, 1)};
}

// --- the grid ------------------------------------------------------------------------------------

Scene::Scene(const Layout& layout, GridKind kind, Setting setting, const Content& content, bool hideLater)
    : m_layout(layout), m_kind(kind), m_setting(setting), m_content(content)
{
    // The window is a little larger than the 740 by 540 grid placed in its corner.
    m_window = std::make_unique<QWidget>();
    m_window->resize(760, 560);
    // When the grid is a column grid, SetColCount is called through that type rather than through
    // the base pointer.
    TExtColumnGrid* columnGrid = nullptr;
    if (kind == GridKind::Column) {
        columnGrid = new TExtColumnGrid(m_window.get());
        m_grid = columnGrid;
    } else {
        m_grid = new TExtStringGridAux(m_window.get());
    }
    m_grid->setGeometry(0, 0, 740, 540);
    const int cols = int(layout.cols.size()), rows = int(layout.rows.size());
    // Sizes and fixed counts go between BeginLoading and Loaded, and cell texts are written only
    // after that.
    m_grid->BeginLoading();
    if (columnGrid)
        columnGrid->SetColCount(cols);
    else
        m_grid->SetColCount(cols);
    m_grid->SetRowCount(rows);
    m_grid->SetFixedRows(1);
    m_grid->SetFixedCols(1);
    m_grid->Loaded();
    // Every cell gets its text by real index, before any merging or hiding.
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            m_grid->SetGridCells(c, r, content(Cell{layout.cols[c].id, layout.rows[r].id}));
    // Blocks are merged while every line shows, so that their spans are the real ones.
    auto merge = [&](const Block& b) {
        const int c0 = layout.realCol(b.col0), r0 = layout.realRow(b.row0);
        m_grid->MergeCells(c0, r0, layout.realCol(b.col1) - c0 + 1, layout.realRow(b.row1) - r0 + 1);
    };
    for (const Block& b : layout.blocks)
        merge(b);
    // The frame counts are set after the merges and before any line is hidden.
    m_grid->SetFixedRightCols(layout.trailCols());
    m_grid->SetFixedFooters(layout.trailRows());
    // m_toHide keeps the full record with its hidden flags for hideChange. m_layout is cleared of
    // hidden flags so that name lookups match a grid where everything still shows.
    if (hideLater) {
        // The record follows the grid: its lines show until hideChange.
        m_toHide = m_layout;
        for (Line& l : m_layout.cols)
            l.hidden = false;
        for (Line& l : m_layout.rows)
            l.hidden = false;
    } else {
        for (int c = 0; c < cols; ++c)
            if (layout.cols[c].hidden)
                m_grid->HideColumn(c);
        // Rows are hidden from the last one back. Whatever index HideRow reads, hiding one row
        // then never moves a row that is still to be hidden. hideChange keeps the same order.
        for (int r = rows - 1; r >= 0; --r)
            if (layout.rows[r].hidden)
                m_grid->HideRow(r);
    }
    m_grid->SaveHiddenCells = setting == Setting::On;
}

// The window shows on the first press or click: a step that only calls methods needs none.
void Scene::showWindow()
{
    // Later calls return here, so the window is shown, activated and frozen only once.
    if (m_window->isVisible())
        return;
    m_window->show();
    // Activation lets key clicks reach the grid's focus widget.
    QApplication::setActiveWindow(m_window.get());
    // Nothing here looks at the picture: painting every step would only cost time.
    m_window->setUpdatesEnabled(false);
    // Delivers the show and layout events before the first input arrives.
    settle();
}

Scene::~Scene() = default;

QPoint Scene::shown(const Cell& c) const { return {m_layout.shownCol(c.col), m_layout.shownRow(c.row)}; }
// The store index pairs a real column with a shown row. With a hidden row h after 3, cell b4 is
// real (2,5), store (2,4) and shown (2,4).
QPoint Scene::store(const Cell& c) const { return {m_layout.realCol(c.col), m_layout.shownRow(c.row)}; }
QPoint Scene::real(const Cell& c) const { return {m_layout.realCol(c.col), m_layout.realRow(c.row)}; }
int Scene::settingCol(const QString& col) const
{
    // With SaveHiddenCells on, a hidden column gives -1 here.
    return m_setting == Setting::On ? m_layout.shownCol(col) : m_layout.realCol(col);
}
Cell Scene::cellAtShown(int col, int row) const { return {m_layout.colAtShown(col), m_layout.rowAtShown(row)}; }
Cell Scene::cellAtStore(int col, int row) const { return {m_layout.colAtReal(col), m_layout.rowAtShown(row)}; }
Cell Scene::cellAtReal(int col, int row) const { return {m_layout.colAtReal(col), m_layout.rowAtReal(row)}; }
// The grid's Col and Row are read as shown indexes and turned back into names through the record.
Cell Scene::current() const { return cellAtShown(m_grid->Col(), m_grid->Row()); }

void Scene::settle()
{
    // Posted events are delivered first, then whatever else is queued is processed.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

void Scene::click(const Cell& c, Qt::KeyboardModifiers m)
{
    showWindow();
    // Clicks on the viewport at a point inside the cell's shown rectangle.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, m, pointIn(c));
    settle();
}

void Scene::painting(const std::function<void()>& f)
{
    showWindow();
    // Updates are turned on and pending paints are processed before f, then turned off again after
    // it.
    m_window->setUpdatesEnabled(true);
    settle();
    f();
    m_window->setUpdatesEnabled(false);
}

QPoint Scene::pointIn(const Cell& c) const
{
    // Uses the shown index; for a cell on a hidden line this is -1.
    const QPoint at = shown(c);
    const platform::Rect r = m_grid->CellRect(at.x(), at.y());
    return {r.left + 4, r.top + 4};
}

void Scene::drag(const Cell& from, const Cell& to)
{
    showWindow();
    QWidget* port = m_grid->viewport();
    // Settling after the press lets the grid take its anchor before any move arrives.
    QTest::mousePress(port, Qt::LeftButton, Qt::NoModifier, pointIn(from));
    settle();
    // Through the middle of the way, then onto the last cell, as a hand moves.
    const QPoint a = pointIn(from), b = pointIn(to);
    QTest::mouseMove(port, (a + b) / 2);
    settle();
    QTest::mouseMove(port, b);
    settle();
    QTest::mouseRelease(port, Qt::LeftButton, Qt::NoModifier, b);
    settle();
}

void Scene::key(Qt::Key k, Qt::KeyboardModifiers m)
{
    showWindow();
    // The focus widget is asked on every press, so an in-place editor gets the key once it is
    // open. With nothing focused, the grid itself gets the key.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : m_grid, k, m);
    settle();
}

void Scene::type(const QString& text)
{
    showWindow();
    // Focus is read again for each character, since an earlier character may have opened an
    // editor.
    for (QChar ch : text) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : m_grid, ch.toLatin1());
        settle();
    }
}

bool Scene::hideChange()
{
    // In the grid the relation compares with, nothing is hidden and the record stays as it is.
    if (!m_hideable)
        return false;
    // Hides by real index from m_toHide, then copies its lines into m_layout so that names map to
    // the new shown indexes.
    for (int c = 0; c < int(m_toHide.cols.size()); ++c)
        if (m_toHide.cols[size_t(c)].hidden)
            m_grid->HideColumn(c);
    for (int r = int(m_toHide.rows.size()) - 1; r >= 0; --r)
        if (m_toHide.rows[size_t(r)].hidden)
            m_grid->HideRow(r);
    m_layout.cols = m_toHide.cols;
    m_layout.rows = m_toHide.rows;
    return true;
}

void Scene::showChange()
{
    // m_toHide is left as it was, so a later hideChange hides the same lines again.
    if (!m_hideable)
        return;
    // Clears every hidden flag in the record as well, matching a grid where everything shows.
    m_grid->UnHideColumnsAll();
    m_grid->UnHideRowsAll();
    for (Line& l : m_layout.cols)
        l.hidden = false;
    for (Line& l : m_layout.rows)
        l.hidden = false;
}

QString Scene::stored(const Cell& c) const
{
    // Real column and real row, so a cell on a hidden line can be read too.
    const QPoint at = real(c);
    return m_grid->AllGridCells(at.x(), at.y());
}

// --- observations -----------------------------------------------------------------------------

Observation storedTexts(Scene& s, bool frameToo)
{
    Observation o;
    const Layout& l = s.layout();
    for (const Line& row : l.rows) {
        for (const Line& col : l.cols) {
            const Cell c{col.id, row.id};
            const QString text = s.stored(c);
            // Cells of the change's blocks are always left out.
            if (l.changeBlockCell(c))
                continue;
            // A change-line cell is kept only when frameToo is off, the cell is a shown frame cell
            // and its text differs from its initial text. In FooterRow an untouched "bf" is
            // dropped, while one an operation wrote into is kept and shows up as a difference.
            if (l.changeLine(c) && !(!frameToo && l.shownFrameChangeCell(c) && text != s.initial(c)))
                continue;
            o << c.name() + QLatin1Char('=') + text;
        }
    }
    return o;
}

void note(Observation& o, Scene& s, const Cell& c, const QString& what, bool frameToo)
{
    const Layout& l = s.layout();
    // Unlike storedTexts this has no text to compare, so with frameToo off a shown frame cell of
    // the change is always noted.
    if (l.changeBlockCell(c))
        return;
    if (l.changeLine(c) && (frameToo || !l.shownFrameChangeCell(c)))
        return;
    o << (what.isEmpty() ? c.name() : c.name() + QLatin1Char(' ') + what);
}

Observation tableObservation(Scene& s, const std::vector<QStringList>& table)
{
    Observation o;
    if (table.empty())
        return o;
    // Header fields give the column names by their first character; a field naming no cell gives
    // "?".
    QStringList colNames;
    for (const QString& head : table[0]) {
        const auto c = cellOfText(head);
        colNames << (c ? c->col : QStringLiteral("?"));
    }
    QString lastText;
    for (size_t r = 0; r < table.size(); ++r) {
        // The first field of each row names the row; an empty row or an unnamed first field gives
        // "?".
        const auto rowCell = table[r].isEmpty() ? std::nullopt : cellOfText(table[r][0]);
        const QString rowName = rowCell ? rowCell->row : QStringLiteral("?");
        for (qsizetype k = 0; k < table[r].size(); ++k) {
            const Cell place{k < colNames.size() ? colNames[k] : QStringLiteral("?"), rowName};
            const QString& text = table[r][k];
            const auto named = cellOfText(text);
            // "~" is kept as it stands. A text that names a cell is cut down to that name, so
            // whatever follows the name does not count. Any other text is kept whole. frameToo is
            // set because a table covers the frame lines.
            note(o, s, place, QStringLiteral("=") + (text == QStringLiteral("~") ? text : named ? named->name() : text),
                 true);
        }
        // Rows on a change line get no end marker, so the list of row boundaries is the same in G
        // and in G + change.
        if (!s.layout().changeRows.contains(rowName))
            o << QStringLiteral("end of row");
    }
    return o;
}

Observation walk(Scene& s, Qt::Key k, Qt::KeyboardModifiers m, bool frameToo)
{
    Observation o;
    // The start cell opens the list but is not noted.
    std::vector<Cell> seen{s.current()};
    // Stops after 90 presses and reports "goes on".
    for (int i = 0; i < 90; ++i) {
        s.key(k, m);
        const Cell c = s.current();
        if (c == seen.back()) {
            o << QStringLiteral("stays");
            return o;
        }
        // Checked before the general search, because the start is also in seen and would otherwise
        // read as "circles".
        if (c == seen.front()) {
            o << QStringLiteral("back at the start");
            return o;
        }
        if (std::find(seen.begin(), seen.end(), c) != seen.end()) {
            o << QStringLiteral("circles");
            return o;
        }
        seen.push_back(c);
        note(o, s, c, {}, frameToo);
    }
    o << QStringLiteral("goes on");
    return o;
}

std::vector<Change> hiddenChanges()
{
    std::vector<Change> out;
    // Builds each change's pair and keeps those whose changed layout hides a line.
    for (Change c : kAllChanges)
        if (hides(layoutsFor(c).changed))
            out.push_back(c);
    return out;
}

Observation structure(Scene& s, bool frameToo, bool anchors)
{
    Observation o;
    auto& g = s.grid();
    const Layout& l = s.layout();
    // The total counts include hidden lines, so every line is named.
    const int cols = g.TotalColCount(), rows = g.TotalRowCount();
    QStringList colNames, rowNames;
    int added = 0;
    for (int c = 0; c < cols; ++c) {
        // Names come from the texts of the fixed row and column. A line whose header text names no
        // cell is new and gets "+1", "+2" and so on, counted separately for columns and rows.
        const auto n = cellOfText(g.AllGridCells(c, 0));
        colNames << (n ? n->col : QStringLiteral("+%1").arg(++added));
    }
    added = 0;
    for (int r = 0; r < rows; ++r) {
        const auto n = cellOfText(g.AllGridCells(0, r));
        rowNames << (n ? n->row : QStringLiteral("+%1").arg(++added));
    }
    auto kept = [](const QStringList& names, const QStringList& change) {
        QStringList out;
        for (const QString& n : names)
            if (!change.contains(n))
                out << n;
        return out;
    };
    o << QStringLiteral("columns ") + kept(colNames, l.changeCols).join(u' ');
    o << QStringLiteral("rows ") + kept(rowNames, l.changeRows).join(u' ');
    // The frame counts are noted only when the grid's count differs from the record's.
    if (g.FixedRightCols() != l.trailCols())
        o << QStringLiteral("FixedRightCols %1").arg(g.FixedRightCols());
    if (g.FixedFooters() != l.trailRows())
        o << QStringLiteral("FixedFooters %1").arg(g.FixedFooters());
    // The change's lines: next to the same named line as before, a frame line still last, a
    // hidden one still hidden.
    auto checkLines = [&](const std::vector<Line>& lines, const QStringList& change, const QStringList& names,
                          bool columns) {
        for (const QString& id : change) {
            const qsizetype at = names.indexOf(id);
            if (at < 0) {
                o << id + QStringLiteral(" is gone");
                continue;
            }
            QString before, wasBefore;
            // before is the nearest earlier line in the grid that is neither new nor a change
            // line. wasBefore is found from the record: the nearest earlier line that is not a
            // change line and still exists in the grid. A non-trail line whose two neighbours
            // differ is reported as moved.
            for (qsizetype k = at - 1; k >= 0 && before.isEmpty(); --k)
                if (!names[k].startsWith(u'+') && !change.contains(names[k]))
                    before = names[k];
            // The nearest line before it that the operation left.
            for (size_t k = 0; k < lines.size(); ++k)
                if (lines[k].id == id)
                    for (size_t j = k; j-- > 0 && wasBefore.isEmpty();)
                        if (!change.contains(lines[j].id) && names.contains(lines[j].id))
                            wasBefore = lines[j].id;
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const Line& x) { return x.id == id; });
            if (line->trail) {
                // One message for each line that is not a change line and now follows the trail
                // line.
                for (qsizetype k = at + 1; k < names.size(); ++k)
                    if (!change.contains(names[k]))
                        o << id + QStringLiteral(" is no longer last: ") + names[k] + QStringLiteral(" follows");
            } else if (anchors && before != wasBefore) {
                o << id + QStringLiteral(" moved: after ") + before;
            }
            // The hidden state is read by the line's index in the grid now, not in the record.
            const bool hidden = columns ? g.IsHiddenColumn(int(at)) : g.IsHiddenRow(int(at));
            if (hidden != line->hidden)
                o << id + (hidden ? QStringLiteral(" became hidden") : QStringLiteral(" shows"));
        }
    };
    checkLines(l.cols, l.changeCols, colNames, true);
    checkLines(l.rows, l.changeRows, rowNames, false);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QString text = g.AllGridCells(c, r);
            const bool changeCol = l.changeCols.contains(colNames[c]), changeRow = l.changeRows.contains(rowNames[r]);
            if (changeCol || changeRow) {
                // A frame line the operation does not target keeps its texts.
                const Cell named{colNames[c], rowNames[r]};
                const bool isNew = named.col.startsWith(u'+') || named.row.startsWith(u'+');
                const bool frame = !frameToo && l.shownFrameChangeCell(named);
                // On a new line the frame cell must be empty; on an existing line it must keep its
                // initial text. Otherwise it is noted.
                if (frame && (isNew ? !text.isEmpty() : text != s.initial(named)))
                    o << named.name() + QLatin1Char('=') + text;
                continue;
            }
            if (l.changeBlockCell({colNames[c], rowNames[r]}))
                continue;
            // Uses "col:row=" so these entries never match the "name=" entries of storedTexts.
            o << colNames[c] + u':' + rowNames[r] + QLatin1Char('=') + text;
        }
    }
    return o;
}

// --- the check ---------------------------------------------------------------------------------

namespace {

using Key = std::tuple<Change, Setting, GridKind>;

QString describe(const Observation& g, const Observation& d)
{
    // i is the first entry where the two lists differ, or the length of the shorter one when one
    // is a prefix of the other.
    qsizetype i = 0;
    while (i < g.size() && i < d.size() && g[i] == d[i])
        ++i;
    auto around = [i](const Observation& o) {
        QStringList part;
        // Shows from two entries before i to three after, and marks entry i with ">". For i = 5
        // that is entries 3 to 8.
        for (qsizetype j = std::max<qsizetype>(0, i - 2); j < std::min(o.size(), i + 4); ++j)
            part << (j == i ? QStringLiteral(">") + o[j] : o[j]);
        return part.join(QStringLiteral(" | "));
    };
    return QStringLiteral("at line %1 of %2 (G) / %3 (G + change): G: %4 ;; G + change: %5")
        .arg(i)
        .arg(g.size())
        .arg(d.size())
        .arg(around(g), around(d));
}

Observation runSteps(const Family& f, const Layout& layout, GridKind kind, Setting setting, bool hideLater = false,
                     bool hides = false)
{
    Observation o;
    // Read-only steps share one Scene, made on first use and kept until the end. Every other step
    // gets a fresh Scene that is destroyed when its iteration ends.
    std::unique_ptr<Scene> shared;
    for (const Step& step : f.steps) {
        std::unique_ptr<Scene> own;
        Scene* s = nullptr;
        if (step.readOnly) {
            if (!shared)
                shared = std::make_unique<Scene>(layout, kind, setting, f.content, hideLater);
            s = shared.get();
        } else {
            own = std::make_unique<Scene>(layout, kind, setting, f.content, hideLater);
            s = own.get();
        }
        // Set for each step, since a shared scene was made before this step.
        s->setHideable(hides);
        // The step's name comes first, so a difference is placed within its step.
        o << QStringLiteral("[%1]").arg(QString::fromLatin1(step.name));
        o << step.run(*s);
    }
    return o;
}

bool covers(Grids grids, GridKind kind)
{
    // For Grids::Column both sides of the comparison are false, so it matches the column grid.
    return grids == Grids::Both || (grids == Grids::String) == (kind == GridKind::String);
}

} // namespace

void checkFamily(const Family& f)
{
    // A family missing from kFamilies stops here before anything is run.
    ASSERT_TRUE(std::any_of(kFamilies.begin(), kFamilies.end(), [&](const char* n) { return QString::fromLatin1(n) == QString::fromLatin1(f.name); }))
        << f.name << " is not in kFamilies";
    std::map<Key, QString> differences;
    for (GridKind kind : f.grids) {
        // G has nothing hidden, so SaveHiddenCells cannot change what it does: one run serves both.
        std::map<int, Observation> gSeen;
        for (Setting setting : kAllSettings) {
            for (Change change : f.changes) {
                // Both runs use the same layout and differ only in whether hideChange acts.
                if (f.hideAndShow) {
                    // Both grids start with the change's lines shown and nothing is taken out;
                    // in the one that hides nothing the steps do nothing either, so the other
                    // must end as the grid began.
                    Layout both = layoutsFor(change).changed;
                    // The change blocks become ordinary merged blocks, and the change lists are
                    // emptied so nothing is taken out of either observation.
                    both.blocks.insert(both.blocks.end(), both.changeBlocks.begin(), both.changeBlocks.end());
                    both.changeCols.clear();
                    both.changeRows.clear();
                    both.changeBlocks.clear();
                    const Observation g = runSteps(f, both, kind, setting, true, false);
                    const Observation d = runSteps(f, both, kind, setting, true, true);
                    if (d != g)
                        differences[{change, setting, kind}] = describe(g, d);
                    continue;
                }
                const LayoutPair p = layoutsFor(change);
                // SaveHiddenCells concerns hidden cells only: where the change hides nothing, the
                // run with it off serves for on as well.
                if (setting == Setting::On && !hides(p.changed)) {
                    const auto off = differences.find({change, Setting::Off, kind});
                    if (off != differences.end())
                        differences[{change, setting, kind}] = off->second;
                    continue;
                }
                // G is run once per grid kind and base key, with the first setting reached, and is
                // reused by later changes and settings.
                auto it = gSeen.find(p.baseKey);
                if (it == gSeen.end())
                    it = gSeen.emplace(p.baseKey, runSteps(f, p.g, kind, setting)).first;
                // The change's blocks are merged in this grid and taken out as its own cells.
                Layout changed = p.changed;
                // The change blocks are merged only in this grid; G keeps them as plain cells.
                changed.blocks.insert(changed.blocks.end(), changed.changeBlocks.begin(), changed.changeBlocks.end());
                const Observation d = runSteps(f, changed, kind, setting);
                if (qEnvironmentVariableIsSet("GEOMETRY_CHECK_PRINT"))
                    std::cout << f.name << " x " << changeName(change) << " x " << settingName(setting) << " x "
                              << gridName(kind) << "\n  G:        " << it->second.join(QStringLiteral(" | ")).toStdString()
                              << "\n  G+change: " << d.join(QStringLiteral(" | ")).toStdString() << "\n";
                if (d != it->second)
                    differences[{change, setting, kind}] = describe(it->second, d);
            }
        }
    }

    std::set<Key> known;
    // Each entry for this family is expanded to the grid kinds it covers among the ones the family
    // runs.
    for (const KnownDifference& k : kKnownDifferences) {
        if (QString::fromLatin1(k.family) != QString::fromLatin1(f.name))
            continue;
        const bool runs = std::find(f.changes.begin(), f.changes.end(), k.change) != f.changes.end();
        // An entry naming a change this family does not run still goes into known, so it also
        // fails below as no longer differing.
        EXPECT_TRUE(runs) << f.name << ": the known difference names " << changeName(k.change)
                          << ", a change this family does not run";
        for (GridKind kind : f.grids)
            if (covers(k.grids, kind))
                known.insert({k.change, k.setting, kind});
    }
    // A difference with no entry fails here.
    for (const auto& [key, detail] : differences) {
        if (known.count(key))
            continue;
        ADD_FAILURE() << "New difference in " << f.name << " x " << changeName(std::get<0>(key)) << " x "
                      << settingName(std::get<1>(key)) << " x " << gridName(std::get<2>(key)) << ":\n  "
                      << detail.toStdString();
    }
    // An entry whose case now matches fails here.
    for (const Key& key : known) {
        if (differences.count(key))
            continue;
        ADD_FAILURE() << "No longer differs, delete its entry from kKnownDifferences: " << f.name << " x "
                      << changeName(std::get<0>(key)) << " x " << settingName(std::get<1>(key)) << " x "
                      << gridName(std::get<2>(key));
    }
}

} // namespace geometry_check
