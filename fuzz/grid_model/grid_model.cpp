// The column grid and the string grid with its windows against a plain model of their cells:
// random sequences of program calls and user steps (rows and columns inserted, removed, moved
// and swapped, rows and columns hidden and shown, filter levels on and off, sorts, nodes
// contracted and expanded, merged blocks carried along by all of these, footer rows, fixed rows,
// columns and right columns changed also while an edit is open, edits opened, typed, committed
// or cancelled with other calls between and a validation that refuses or corrects the value,
// text pastes, one value filled over a selection, CSV and XML loads also while an edit is open,
// drags within a grid and onto a second grid, undo and redo). Each cell of the store, shown or
// hidden, must hold what the model says: no text in a cell nobody wrote, no text lost or
// doubled, hidden and filtered rows and columns coming back as they were, and a refused or
// empty step changing nothing. The frame, the node rows and the merged blocks the grid reports
// must be the model's too. After every step these are compared for the rows the step changed or
// moved in the model, and whole (every cell) at every fourth step at the latest and where the
// input asks for it (see check). Every cell text is unique, so a text in the wrong cell is
// caught. Read-only calls are answered by the model from its own shown order as
// well: a search, a copy, the selection's counts, the CSV text, the CSV or XML file the grid
// writes read back into a fresh grid, or a walk by Tab, Shift+Tab, Enter or the cursor keys. One
// of them follows each step whose operation byte asks for it (see run), and every kind runs at
// the end of the input (see checkEveryKind). The grid's fills are steps of their own.
//
// The model (GridModel.h) never asks the grid: the frame counts, the node rows, the filter
// levels, the blocks and the order a sort gives are worked out by the model's own rules.
//
// The input is a list of steps: a first byte picks the grid classes, then each grid's size and
// frame, then each step is an operation byte followed by its argument bytes.
//
// Speed: the grids are made once and set back to a fresh state after each input (set
// VN_GRID_MODEL_FRESH=1 to make new grids for every input instead, to tell a fault of the
// reuse from one of the steps), and nothing is painted but what a step paints on purpose (the
// picture a drag now and then carries). libfuzzer.flags turns the fuzzer's entropic scheduling
// off: its bookkeeping of the many features one input reaches costs more than the input. It
// turns off the fuzzer's leak check after each input too: that check runs an input again
// whenever it made more allocations than it freed, which here is every other input, as the grids
// kept for the run, the editor's text document and the font and text-fit caches keep room of
// their own that the next input frees or reuses (bounded: a corpus replayed a second time ends
// with as many allocations as frees). A leak still fails the run: the leak check at exit reports
// it with the stack that made it.
#include "GridModel.h"
#include "GuiHarness.h"
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/column/ColumnGrid.h"
#include "controls/grid/core/GridSettings.h"
#include "controls/grid/input/GridDropTarget.h"
#include "controls/grid/io/Clipboard.h"
#include "controls/grid/io/Csv.h"
#include "controls/grid/io/Xml.h"
#include "platform/core/Errors.h"
#include "platform/exchange/Exchange.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

VN_GUI_HARNESS

using namespace controls::grid;
using namespace gridmodel;

namespace {

// --- the input -----------------------------------------------------------------------------------

struct Input {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t at = 0;
    bool more() const { return at < size; }
    int byte() { return at < size ? data[at++] : 0; }
    // A value in 0 .. n - 1 (0 when n < 1).
    int pick(int n) { return n < 1 ? 0 : byte() % n; }
    // A value in lo .. hi (lo when hi < lo).
    int range(int lo, int hi) { return hi < lo ? lo : lo + pick(hi - lo + 1); }
};

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "grid model: %s\n", what.c_str());
    std::abort();
}

std::string str(const QString& s) { return s.toStdString(); }
std::string num(int v) { return std::to_string(v); }

// --- the grids -----------------------------------------------------------------------------------

// Both grid classes with their mouse handler open to the harness (a drag starts by a move).
struct OpenAux : TExtStringGridAux {
    using TExtStringGridAux::TExtStringGridAux;
    void moveMouse(int x, int y) { mouseMove(platform::ssLeft, x, y); }
};
struct OpenColumn : TExtColumnGrid {
    using TExtColumnGrid::TExtColumnGrid;
    void moveMouse(int x, int y) { mouseMove(platform::ssLeft, x, y); }
};

// The texts of an input are numbered from 1 for each input, so that an input replays alike.
int g_label = 0;
QString label() { return QStringLiteral("L%1").arg(++g_label); }

// One window for the whole run, never destroyed (it must not outlive the application). It is
// shown, so that the grids, their editors and their cells are visible as a user sees them, but
// paints nothing: a paint of every grid after every step would cost most of the run.
QWidget* window()
{
    static QWidget* w = [] {
        auto* win = new QWidget;
        win->resize(900, 700);
        win->show();
        win->setUpdatesEnabled(false);
        QApplication::setActiveWindow(win);
        return win;
    }();
    return w;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void key(QWidget* to, int k, const QString& text = QString())
{
    if (!to)
        return;
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(to, &release);
    settle();
}

// The grids, made once for the run: one of each class for each side.
struct PoolEntry {
    TExtStringGridAux* grid = nullptr;
    std::function<void(int, int)> moveMouse;
    platform::TGridOptions options;
    // The size the grid was made with, which it is set back to after each input.
    int cols = 0;
    int rows = 0;
    int fixedCols = 0;
    int fixedRows = 0;
    // Handed to an input since it was last set back: a grid no input took is as fresh as
    // setting it back would leave it, and is passed over.
    bool used = false;
};
PoolEntry g_pool[2][2];
// A grid of each class that files written by the others are read back into.
PoolEntry g_scratch[2];

PoolEntry makeGrid(bool column)
{
    PoolEntry e;
    if (column) {
        auto* g = new OpenColumn(window());
        e.grid = g;
        e.moveMouse = [g](int px, int py) { g->moveMouse(px, py); };
    } else {
        auto* g = new OpenAux(window());
        e.grid = g;
        e.moveMouse = [g](int px, int py) { g->moveMouse(px, py); };
    }
    e.options = e.grid->options();
    e.cols = e.grid->ColCount();
    e.rows = e.grid->RowCount();
    e.fixedCols = e.grid->FixedCols();
    e.fixedRows = e.grid->FixedRows();
    return e;
}

void setColCount(TExtStringGridAux& g, int n)
{
    if (auto* cg = dynamic_cast<TExtColumnGrid*>(&g))
        cg->SetColCount(n);
    else
        g.SetColCount(n);
}

// Sets a grid used by an earlier input back to what a new grid is, as far as the steps reach:
// no handlers, no undo, no filter, no nodes, no hidden rows or columns, no blocks, no frame but
// the header row and column, no texts and no cell properties.
void recycle(PoolEntry& e)
{
    TExtStringGridAux& g = *e.grid;
    g.OnCanEditCell = nullptr;
    g.OnOleDrop = nullptr;
    g.OnCellValidate = nullptr;
    if (TExtGridUndoRedo* u = g.UndoRedo()) {
        g.SetUndoRedo(nullptr);
        delete u;
    }
    g.RemoveAllFilters();
    g.Filter.Clear();
    // Every row shows before the nodes go: RemoveAllNodes reaches the shown rows only.
    g.UnHideRowsAll();
    g.RemoveAllNodes();
    g.UnHideColumnsAll();
    g.SplitAllCells();
    g.SetFixedFooters(0);
    g.SetFixedRightCols(0);
    g.SortSettings.Column = -1;
    g.SortSettings.Direction = sdAscending;
    g.DragDropSettings.OleDropSource = false;
    g.DragDropSettings.OleRemoveRows = false;
    g.DragDropSettings.SetOleDropTarget(false);
    g.DragDropSettings.OleInsertRows = false;
    g.DragDropSettings.ShowCells = true;
    g.Navigation.AllowClipboardAlways = false;
    g.setOptions(e.options);
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.TotalColCount(); ++c)
            g.SetCellProperties(c, r, nullptr);
    g.ClearAll();
    // The modified-row flags an edit set reach past the last row and follow every later insert
    // and removal: left over, they grow from input to input and make each input replay alike
    // no more.
    g.ClearModifiedRows();
    // Back to the size it was made with: the rows and columns an input made are freed with the
    // input, never by a later one, so that a long run holds no more than one input's worth.
    // (Grown first where the input left fewer: a fixed count takes a row or column after it.)
    setColCount(g, std::max(g.ColCount(), e.cols));
    g.SetRowCount(std::max(g.RowCount(), e.rows));
    g.SetFixedRows(e.fixedRows);
    g.SetFixedCols(e.fixedCols);
    setColCount(g, e.cols);
    g.SetRowCount(e.rows);
    // The editor (made on the first edit and kept) holds what it held last: empty, every input
    // finds it alike.
    if (TExtInplaceEdit* editor = g.NormalEdit(); editor && !editor->text().isEmpty())
        editor->setText(QString());
    settle();
}

// What the model of a grid held before a step, cheap to take: each real row's identity and
// whether it is hidden, each cell text's storage (a text no step wrote keeps its storage, also
// where its row moved) and the columns' identities. The buffers are kept from step to step.
struct Before {
    std::vector<int> rowIds, colIds;
    std::vector<char> hidden;
    std::vector<const void*> texts;
    void take(const Model& m)
    {
        rowIds.clear();
        hidden.clear();
        texts.clear();
        colIds = m.colIds;
        for (const MRow& row : m.rows) {
            rowIds.push_back(row.id);
            hidden.push_back(char(row.hidden));
            for (const QString& t : row.cells)
                texts.push_back(t.constData());
        }
    }
    // Whether the step left real row r of the model as it was: the same row there, hidden or
    // shown as before, holding the same texts.
    bool kept(const Model& m, int r) const
    {
        if (m.colIds != colIds || size_t(r) >= rowIds.size())
            return false;
        const MRow& row = m.rows[size_t(r)];
        if (row.id != rowIds[size_t(r)] || char(row.hidden) != hidden[size_t(r)])
            return false;
        const size_t at = size_t(r) * colIds.size();
        for (size_t c = 0; c < row.cells.size(); ++c)
            if (row.cells[c].constData() != texts[at + c])
                return false;
        return true;
    }
};

struct Side {
    TExtStringGridAux* grid = nullptr;
    std::function<void(int, int)> moveMouse;
    TExtGridUndoRedo* undo = nullptr;
    Model m;
    bool column = false;
    // The program's validation: a typed text with a "q" is refused, one with a "z" is taken
    // in capitals.
    bool validates = false;
    // The model before the current step, and the checks since the last whole one, which left
    // rows out.
    Before before;
    int partChecks = 0;
};

// What the validation leaves of a typed text: whether it is taken, and as what.
std::pair<bool, QString> validated(const Side& s, const QString& typed)
{
    if (!s.validates)
        return {true, typed};
    if (typed.contains(u'q'))
        return {false, typed};
    if (typed.contains(u'z'))
        return {true, typed.toUpper()};
    return {true, typed};
}

// --- the checks ----------------------------------------------------------------------------------

// The grid against the model after a step. The counts, the frame, the hidden rows, the merged
// blocks and the node count are compared each time, and the cells of the rows whose model the
// step changed or moved (each cell of such a row, so that a text the grid put beside the one
// the step wrote is caught); the flags of each column and each shown row's node state are asked
// one by one where the grid or the model has hidden columns or node rows. A whole check, at the
// steps the input asks for, at every fourth check at the latest, before a step that takes rows
// or columns away (so that nothing a step did wrong goes with them unseen) and at the end,
// compares every cell and asks every column and every row.
void check(Side& s, const char* step, int n, bool whole)
{
    TExtStringGridAux& g = *s.grid;
    const Model& m = s.m;
    auto where = [&](const char* what) { return std::string(what) + " after step " + num(n) + " (" + step + ")"; };
    if (g.TotalRowCount() != m.total() || g.RowCount() != m.shownRows())
        fail(where("row counts") + ": grid " + num(g.RowCount()) + "/" + num(g.TotalRowCount()) + ", model "
             + num(m.shownRows()) + "/" + num(m.total()));
    if (g.TotalColCount() != m.cols() || g.ColCount() != m.shownCols())
        fail(where("column counts") + ": grid " + num(g.ColCount()) + "/" + num(g.TotalColCount()) + ", model "
             + num(m.shownCols()) + "/" + num(m.cols()));
    if (g.FixedRows() != m.fixedRows() || g.FixedCols() != m.fixedCols() || g.FixedFooters() != m.footers
        || g.FixedRightCols() != m.fixedRight)
        fail(where("frame") + ": grid " + num(g.FixedRows()) + " fixed rows, " + num(g.FixedCols()) + " fixed columns, "
             + num(g.FixedFooters()) + " footers, " + num(g.FixedRightCols()) + " fixed right; model "
             + num(m.fixedRows()) + ", " + num(m.fixedCols()) + ", " + num(m.footers) + ", " + num(m.fixedRight));
    const int hiddenCols = m.cols() - m.shownCols();
    if (g.NumHiddenColumns() != hiddenCols)
        fail(where("hidden column count") + ": grid " + num(g.NumHiddenColumns()) + ", model " + num(hiddenCols));
    if (whole || hiddenCols > 0)
        for (int c = 0; c < m.cols(); ++c)
            if (g.IsHiddenColumn(c) != m.colHidden[size_t(c)])
                fail(where("hidden column") + " " + num(c));
    QStringList hiddenTexts;
    // Every fourth check at the latest is whole: what a step did wrong in a row the model left
    // alone is seen before later steps can write over it.
    whole = whole || s.partChecks >= 3;
    s.partChecks = whole ? 0 : s.partChecks + 1;
    for (int r = 0, d = 0; r < m.total(); ++r) {
        const MRow& row = m.rows[size_t(r)];
        const bool hidden = row.hidden != Hidden::No;
        if (g.IsHiddenRow(r) != hidden)
            fail(where("hidden row") + " " + num(r));
        if (!whole && s.before.kept(m, r)) {
            d += hidden ? 0 : 1;
            continue;
        }
        // A shown row is read where it shows (the quicker road to the same store), a hidden one
        // whole at once.
        if (hidden && (!g.GetHiddenRowStrings(r, hiddenTexts) || hiddenTexts.size() != m.cols()))
            fail(where("hidden row texts") + " of real row " + num(r) + ": " + num(int(hiddenTexts.size())) + " texts, "
                 + num(m.cols()) + " columns");
        for (int c = 0; c < m.cols(); ++c) {
            const QString got = hidden ? hiddenTexts.at(c) : g.GridCells(c, d);
            if (got != row.cells[size_t(c)])
                fail(where("cell") + " col " + num(c) + " real row " + num(r) + ": grid \"" + str(got) + "\", model \""
                     + str(row.cells[size_t(c)]) + "\"");
        }
        d += hidden ? 0 : 1;
    }
    // What the shown cells of merged blocks read: their base's text (any other cell reads its
    // own, checked above); and the node rows.
    for (const MBlock& b : m.blocks)
        for (const auto& [cid, rid] : b.cells) {
            const int c = m.colById(cid), r = m.rowById(rid);
            if (m.rows[size_t(r)].hidden != Hidden::No)
                continue;
            const int d = m.displRow(r);
            const QString got = g.Cells(c, d);
            const QString want = m.read(c, r);
            if (got != want)
                fail(where("read") + " col " + num(c) + " row " + num(d) + ": grid \"" + str(got) + "\", model \""
                     + str(want) + "\"");
        }
    // The grid's count of node rows (which decides, among others, whether column 0 may hold the
    // current cell) counts the node rows there are, shown or hidden.
    const int nodes = int(std::count_if(m.rows.begin(), m.rows.end(), [](const MRow& r) { return r.isNode; }));
    if (g.NumNodes() != nodes)
        fail(where("node count") + ": grid " + num(g.NumNodes()) + ", model " + num(nodes));
    for (int r = 0, d = 0; r < m.total() && (whole || nodes > 0); ++r) {
        const MRow& row = m.rows[size_t(r)];
        if (row.hidden != Hidden::No)
            continue;
        const int at = d++;
        if (g.IsNode(at) != row.isNode || (row.isNode && (g.GetNodeState(at) != row.contracted || g.GetNodeSpan(at) != row.span)))
            fail(where("node row") + " " + num(at) + ": grid " + (g.IsNode(at) ? "a node" : "no node") + ", "
                 + (g.GetNodeState(at) ? "contracted" : "expanded") + ", span " + num(g.GetNodeSpan(at)) + "; model "
                 + (row.isNode ? "a node" : "no node") + ", " + (row.contracted ? "contracted" : "expanded") + ", span "
                 + num(row.span));
    }
    // Each block with its base shown spans the real columns and rows of its cells.
    for (const MBlock& b : m.blocks) {
        const auto [bc, br] = m.base(b);
        if (m.rows[size_t(br)].hidden != Hidden::No)
            continue;
        int right = bc, bottom = br;
        for (const auto& [cid, rid] : b.cells) {
            right = std::max(right, m.colById(cid));
            bottom = std::max(bottom, m.rowById(rid));
        }
        const QPoint span = g.CellSpan(bc, m.displRow(br));
        if (span != QPoint(right - bc, bottom - br))
            fail(where("merged block") + " at col " + num(bc) + " real row " + num(br) + ": grid spans "
                 + num(span.x()) + "x" + num(span.y()) + ", model " + num(right - bc) + "x" + num(bottom - br));
    }
}

// --- the run -------------------------------------------------------------------------------------

struct Edit {
    Side* side = nullptr;
    int rowId = -1; // the model row of the edited cell
    int colId = -1; // the model column of the edited cell
    QString orig;   // the cell's value: its text when the edit opened, or what the program wrote since
    QString typed;  // what the editor holds
    // The program wrote the cell since the last key: the cell holds what was written, the
    // editor still what was typed.
    bool written = false;
    // A value the validation refused is in the editor, selected whole; the cell holds its value.
    bool refused = false;
};

struct Run {
    // VN_GRID_MODEL_TRACE=1 names each step on the error output (to read a reproducer).
    const bool trace = std::getenv("VN_GRID_MODEL_TRACE") != nullptr;
    Input in;
    Side sides[2];
    std::optional<Edit> edit;
    int step = 0;

    void make(Side& s, int index, bool column, int x)
    {
        const int cols = in.range(3, 7), rows = in.range(3, 9);
        const int frame = in.byte();
        PoolEntry& e = g_pool[index][column ? 1 : 0];
        if (!e.grid)
            e = makeGrid(column);
        e.used = true;
        s.grid = e.grid;
        s.moveMouse = e.moveMouse;
        s.column = column;
        TExtStringGridAux& grid = *s.grid;
        grid.setGeometry(x, 0, 440, 680);
        setColCount(grid, cols);
        grid.SetRowCount(rows);
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
        grid.MoveToCell(1, 1);
        grid.SetTopRow(1);
        grid.setOptions(grid.options() | platform::goEditing);
        grid.Navigation.AllowClipboardRowGrow = false;
        grid.Navigation.AllowClipboardColGrow = false;
        s.undo = new TExtGridUndoRedo(&grid);
        grid.SetUndoRedo(s.undo);
        s.m = Model();
        s.m.colHidden.assign(size_t(cols), false);
        for (int c = 0; c < cols; ++c)
            s.m.colIds.push_back(++s.m.nextId);
        for (int r = 0; r < rows; ++r) {
            s.m.rows.push_back(s.m.emptyRow());
            for (int c = 0; c < cols; ++c) {
                const QString t = frame & 64 && (r + c) % 3 == 0 ? QString() : label();
                grid.SetCells(c, r, t);
                s.m.rows.back().cells[size_t(c)] = t;
            }
        }
        if (rows > 3) {
            s.m.footers = frame & 3 ? (frame & 3) == 3 ? 2 : 1 : 0;
            grid.SetFixedFooters(s.m.footers);
        }
        if (cols > 3) {
            s.m.fixedRight = frame & 4 ? 1 : 0;
            grid.SetFixedRightCols(s.m.fixedRight);
        }
        s.validates = frame & 8;
        if (s.validates)
            grid.OnCellValidate = [&s](TExtStringGridEdit*, int, int, QString& value, bool& valid) {
                const auto [ok, text] = validated(s, value);
                valid = ok;
                value = text;
            };
        if (!e.grid->isVisible())
            grid.show();
        settle();
    }

    // The first real column that moves, comes or goes with the data columns: column 0 holds the
    // node glyphs of the rows, and stays where it is also when it is no fixed column.
    static int firstMovable(const Model& m) { return std::max(1, m.realCol(m.firstDataCol())); }
    // The first data column (display index) a current cell may stand in: a grid with nodes keeps
    // it out of column 0 (its shown column 0, also where the node column is hidden).
    static int firstCurrentCol(const Model& m) { return std::max(m.firstDataCol(), std::max(1, m.displCol(1))); }

    // --- the model's cells and blocks after a step -----------------------------------------------

    // Whether a real cell holds something besides its text: the node glyph of a node row.
    static bool holdsObject(const Model& m, int col, int row) { return col == 0 && m.rows[size_t(row)].isNode; }
    static void repair(Model& m)
    {
        m.repairBlocks([&m](int c, int r) { return holdsObject(m, c, r); });
    }

    // Merged blocks are taken apart before a step whose model does not carry them, through a
    // shown cell of theirs. False when a block has every row or column hidden, which no call
    // can reach.
    bool splitAll(Side& s)
    {
        std::vector<MBlock> kept;
        for (const MBlock& b : s.m.blocks) {
            int shownCol = -1, shownRow = -1;
            for (const auto& [cid, rid] : b.cells) {
                const int c = s.m.colById(cid), r = s.m.rowById(rid);
                if (shownCol < 0 && !s.m.colHidden[size_t(c)])
                    shownCol = c;
                if (shownRow < 0 && s.m.rows[size_t(r)].hidden == Hidden::No)
                    shownRow = r;
            }
            if (shownRow < 0 || shownCol < 0)
                kept.push_back(b);
            else
                s.grid->SplitCells(shownCol, s.m.displRow(shownRow));
        }
        s.m.blocks = kept;
        return kept.empty();
    }

    void write(Side& s)
    {
        const int d = in.pick(s.m.shownRows()), c = in.pick(s.m.cols());
        const QString t = in.pick(6) == 0 ? QString() : label();
        s.grid->SetCells(c, d, t);
        const int real = s.m.realRow(d);
        s.m.write(c, real, t);
        programWrote(s, c, real);
    }

    // The program wrote the cell (real column, real row). Into the cell being edited (a merged
    // block's cells write its base) the written text is the cell's value from then on: a cancel
    // gives it back, and an entered text is a change of it; the editor keeps what was typed.
    void programWrote(Side& s, int col, int real)
    {
        if (!edit || edit->side != &s)
            return;
        const auto [c, r] = s.m.target(col, real);
        if (r != s.m.rowById(edit->rowId) || c != s.m.colById(edit->colId))
            return;
        edit->orig = s.m.rows[size_t(r)].cells[size_t(c)];
        edit->written = true;
    }

    // The edit ends with its text entered in its cell: validated there, the value taken (and
    // recorded as a change of the cell's value) or refused (the cell keeps its value).
    void enterEdit(Side& s)
    {
        const int real = s.m.rowById(edit->rowId), col = s.m.colById(edit->colId);
        const bool changed = edit->typed != edit->orig;
        const auto [ok, value] = changed ? validated(s, edit->typed) : std::make_pair(true, edit->typed);
        if (real >= 0 && col >= 0) {
            if (ok && changed) {
                s.m.undo.push_back(MUndo{edit->colId, edit->rowId, value, edit->orig});
                s.m.undoLevel = int(s.m.undo.size());
            }
            s.m.write(col, real, ok ? value : edit->orig);
        }
        edit.reset();
    }

    // The grid ended the edit by itself, the current cell moved off it, in a step that may end
    // it (whose effect on the cell the model took before the step).
    void editEndedByGrid(Side& s)
    {
        if (edit && edit->side == &s && !editorOpen(s))
            edit.reset();
    }

    void insertRows(Side& s)
    {
        const int d = in.range(s.m.firstData(), s.m.endData()), k = in.range(0, 3);
        s.grid->InsertRows(d, k);
        std::vector<MRow> block;
        for (int i = 0; i < k; ++i)
            block.push_back(s.m.emptyRow());
        if (k > 0)
            s.m.rows.insert(s.m.rows.begin() + s.m.realRow(d), block.begin(), block.end());
    }

    void removeRows(Side& s)
    {
        if (!s.m.hasData())
            return;
        const int d = in.range(s.m.firstData(), s.m.endData() - 1);
        const int k = std::min(in.range(0, 3), s.m.endData() - d);
        if (trace)
            std::fprintf(stderr, "  RemoveRows(%d, %d)\n", d, k);
        // One row always stays. A contracted node row among them opens first: its rows stay,
        // shown where they stand.
        const int removed = std::min(k, s.m.shownRows() - 1);
        std::vector<int> gone;
        for (int r = d; r < d + removed; ++r)
            gone.push_back(s.m.realRow(r));
        s.grid->RemoveRows(d, k);
        for (auto it = gone.rbegin(); it != gone.rend(); ++it) {
            const MRow row = s.m.rows[size_t(*it)];
            s.m.rows.erase(s.m.rows.begin() + *it);
            if (row.isNode && row.contracted)
                showNodeRows(s.m, row.id);
        }
        if (!gone.empty())
            s.m.fitNodeSpans();
    }

    // The rows a contracted node hid show again.
    static void showNodeRows(Model& m, int id)
    {
        for (MRow& row : m.rows)
            if (row.hidden == Hidden::Node && row.node == id) {
                row.hidden = Hidden::No;
                row.node = -1;
            }
    }

    // The rows a shown contracted node at display row d holds: the real rows after it within its
    // span, all hidden (the next shown real row, `next`, ends them at the latest).
    static int carriedBy(const Model& m, int d, int next)
    {
        if (!m.contracted(d))
            return 0;
        const int r = m.realRow(d);
        return std::max(0, std::min(next, m.nodeEnd(r)) - r - 1);
    }

    // Display rows first .. first + n - 1 as units that move (each shown row with the rows of
    // its contracted node) and the gaps after each place (the other hidden rows, which stay).
    struct Units {
        int from = 0; // the real row of the first unit
        std::vector<std::vector<MRow>> units, gaps;
        bool carries = false;
    };
    static Units unitsOf(const Model& m, int first, int n)
    {
        Units u;
        const std::vector<int> reals = m.shownReals();
        const int realEnd = m.realRow(first + n);
        u.from = reals[size_t(first)];
        for (int i = 0; i < n; ++i) {
            const int r = reals[size_t(first + i)];
            const int next = i + 1 < n ? reals[size_t(first + i + 1)] : realEnd;
            const int carried = carriedBy(m, first + i, next);
            u.carries = u.carries || carried > 0;
            u.units.emplace_back(m.rows.begin() + r, m.rows.begin() + r + 1 + carried);
            u.gaps.emplace_back(m.rows.begin() + r + 1 + carried, m.rows.begin() + next);
        }
        return u;
    }
    // New place i takes unit order[i]; the gaps stay after their places.
    static void permute(Model& m, const Units& u, const std::vector<int>& order)
    {
        std::vector<MRow> out;
        for (size_t i = 0; i < order.size(); ++i) {
            out.insert(out.end(), u.units[size_t(order[i])].begin(), u.units[size_t(order[i])].end());
            out.insert(out.end(), u.gaps[i].begin(), u.gaps[i].end());
        }
        std::copy(out.begin(), out.end(), m.rows.begin() + u.from);
    }
    static std::vector<MRow> removeShown(Model& m, int d, int count)
    {
        const std::vector<int> reals = m.shownReals();
        std::vector<MRow> out;
        for (int k = count - 1; k >= 0; --k) {
            out.insert(out.begin(), m.rows[size_t(reals[size_t(d + k)])]);
            m.rows.erase(m.rows.begin() + reals[size_t(d + k)]);
        }
        return out;
    }

    // A block moved: the rows between move the other way. Rows of a contracted node go with
    // its node row, and the other hidden rows then stay after their places; without such a
    // node the hidden rows shift as by the block's removal and its insertion.
    void moveRows(Side& s)
    {
        if (!s.m.hasData())
            return;
        const int from = in.range(s.m.firstData(), s.m.endData() - 1);
        const int count = in.range(1, std::min(3, s.m.endData() - from));
        const int to = in.range(s.m.firstData(), s.m.endData() - count); // where the block ends up
        if (to == from) {
            s.grid->MoveRows(from, to, count);
            return;
        }
        const int first = std::min(from, to), middle = from < to ? from + count : from;
        const int last = from < to ? to + count : from + count;
        std::vector<int> order(size_t(last - first));
        for (int i = 0; i < last - first; ++i)
            order[size_t(i)] = i < last - middle ? middle - first + i : i - (last - middle);
        const Units u = unitsOf(s.m, first, last - first);
        s.grid->MoveRows(from, to > from ? to + count : to, count);
        if (u.carries) {
            permute(s.m, u, order);
        } else {
            const std::vector<MRow> block = removeShown(s.m, from, count);
            s.m.rows.insert(s.m.rows.begin() + s.m.realRow(to), block.begin(), block.end());
        }
    }

    void moveRow(Side& s)
    {
        if (!s.m.hasData())
            return;
        const int a = in.range(s.m.firstData(), s.m.endData() - 1), b = in.range(s.m.firstData(), s.m.endData() - 1);
        const int first = std::min(a, b), n = std::abs(b - a) + 1;
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = a < b ? (i == n - 1 ? 0 : i + 1) : (i == 0 ? n - 1 : i - 1);
        const Units u = unitsOf(s.m, first, n);
        s.grid->MoveRow(a, b);
        permute(s.m, u, order);
    }

    void swapRows(Side& s)
    {
        if (!s.m.hasData())
            return;
        const int a = in.range(s.m.firstData(), s.m.endData() - 1), b = in.range(s.m.firstData(), s.m.endData() - 1);
        const int first = std::min(a, b), n = std::abs(b - a) + 1;
        std::vector<int> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::swap(order.front(), order.back());
        const Units u = unitsOf(s.m, first, n);
        s.grid->SwapRows(a, b);
        permute(s.m, u, order);
    }

    static void insertModelCols(Model& m, int at, int count)
    {
        m.colHidden.insert(m.colHidden.begin() + at, size_t(count), false);
        for (int i = 0; i < count; ++i)
            m.colIds.insert(m.colIds.begin() + at + i, ++m.nextId);
        for (MRow& r : m.rows)
            r.cells.insert(r.cells.begin() + at, size_t(count), QString());
    }

    void insertCols(Side& s)
    {
        if (s.m.cols() >= 10)
            return;
        const int at = in.range(firstMovable(s.m), s.m.fixedRightReal()), k = in.range(0, 2);
        s.grid->InsertCols(at, k);
        if (k > 0)
            insertModelCols(s.m, at, k);
    }

    void removeCols(Side& s)
    {
        const int first = firstMovable(s.m), end = s.m.fixedRightReal();
        if (end - first < 1 || s.m.shownCols() <= s.m.firstDataCol() + s.m.fixedRight + 1)
            return;
        const int at = in.range(first, end - 1);
        const int k = std::min(in.range(0, 2), end - at);
        // One data column stays shown.
        int shownLeft = 0;
        for (int c = first; c < end; ++c)
            shownLeft += !s.m.colHidden[size_t(c)] && (c < at || c >= at + k) ? 1 : 0;
        if (shownLeft == 0)
            return;
        s.grid->RemoveCols(at, k);
        if (k <= 0)
            return;
        Model& m = s.m;
        m.colHidden.erase(m.colHidden.begin() + at, m.colHidden.begin() + at + k);
        m.colIds.erase(m.colIds.begin() + at, m.colIds.begin() + at + k);
        for (MRow& r : m.rows)
            r.cells.erase(r.cells.begin() + at, r.cells.begin() + at + k);
    }

    // The shown columns from a to b rotate among their own places; the hidden columns between
    // keep their real indexes, as hidden rows keep theirs through a row move.
    void moveColumn(Side& s)
    {
        const int first = s.m.displCol(firstMovable(s.m));
        if (s.m.endDataCol() <= first)
            return;
        const int a = in.range(first, s.m.endDataCol() - 1);
        const int b = in.range(first, s.m.endDataCol() - 1);
        s.grid->MoveColumn(a, b);
        if (a == b)
            return;
        std::vector<int> places;
        for (int d = std::min(a, b); d <= std::max(a, b); ++d)
            places.push_back(s.m.realCol(d));
        auto move = [&](auto& v) {
            if (a < b)
                for (size_t i = 0; i + 1 < places.size(); ++i)
                    std::swap(v[size_t(places[i])], v[size_t(places[i + 1])]);
            else
                for (size_t i = places.size() - 1; i > 0; --i)
                    std::swap(v[size_t(places[i])], v[size_t(places[i - 1])]);
        };
        move(s.m.colIds);
        for (MRow& r : s.m.rows)
            move(r.cells);
    }

    void swapColumns(Side& s)
    {
        const int first = firstMovable(s.m), end = s.m.fixedRightReal();
        if (end <= first)
            return;
        const int a = in.range(first, end - 1), b = in.range(first, end - 1);
        s.grid->SwapColumns(a, b);
        if (a == b)
            return;
        std::swap(s.m.colIds[size_t(a)], s.m.colIds[size_t(b)]);
        for (MRow& r : s.m.rows)
            std::swap(r.cells[size_t(a)], r.cells[size_t(b)]);
    }

    // Real indexes of the first and one past the last data row.
    static std::pair<int, int> dataReals(const Model& m)
    {
        const int first = m.realRow(m.firstData());
        const int end = m.hasData() ? m.realRow(m.endData() - 1) + 1 : first;
        return {first, end};
    }

    void hideRows(Side& s)
    {
        const auto [first, end] = dataReals(s.m);
        if (end <= first)
            return;
        const int from = in.range(first, end - 1), to = std::min(end - 1, from + in.pick(3));
        s.grid->HideRows(from, to);
        // One row always stays shown.
        for (int r = from; r <= to && s.m.shownRows() > 1; ++r)
            if (s.m.rows[size_t(r)].hidden == Hidden::No)
                s.m.rows[size_t(r)].hidden = Hidden::Range;
    }

    void unhideRows(Side& s)
    {
        std::vector<int> hidden;
        for (int r = 0; r < s.m.total(); ++r)
            if (s.m.rows[size_t(r)].hidden == Hidden::Range)
                hidden.push_back(r);
        if (hidden.empty())
            return;
        const int from = hidden[size_t(in.pick(int(hidden.size())))];
        int to = from;
        while (to + 1 < s.m.total() && s.m.rows[size_t(to + 1)].hidden == Hidden::Range && in.pick(2))
            ++to;
        // A row inside a contracted node's span stays hidden: shown there, it splits the node's
        // rows into those that move with the node and those left behind, still the node's, which
        // its expansion no longer reaches (the grid shows only its span).
        for (int r = 0; r < s.m.total(); ++r)
            if (s.m.rows[size_t(r)].isNode && s.m.rows[size_t(r)].contracted && from < s.m.nodeEnd(r) && to > r)
                return;
        if (from == to)
            s.grid->UnHideRow(from);
        else
            s.grid->UnHideRows(from, to);
        for (int r = from; r <= to; ++r)
            s.m.rows[size_t(r)].hidden = Hidden::No;
    }

    void hideColumn(Side& s)
    {
        const int first = s.m.realCol(s.m.firstDataCol()), end = s.m.fixedRightReal();
        if (end <= first)
            return;
        // A data column, or now and then a fixed right column; one data column stays shown.
        const int c = in.range(first, in.pick(4) == 0 ? s.m.cols() - 1 : end - 1);
        if (s.m.colHidden[size_t(c)])
            return;
        int shownData = 0;
        for (int i = first; i < end; ++i)
            shownData += s.m.colHidden[size_t(i)] || i == c ? 0 : 1;
        if (shownData < 1)
            return;
        s.grid->HideColumn(c);
        s.m.colHidden[size_t(c)] = true;
    }

    void unhideColumn(Side& s)
    {
        if (in.pick(4) == 0) {
            s.grid->UnHideColumnsAll();
            std::fill(s.m.colHidden.begin(), s.m.colHidden.end(), false);
            return;
        }
        const int c = in.pick(s.m.cols());
        s.grid->UnHideColumn(c);
        s.m.colHidden[size_t(c)] = false;
    }

    void filter(Side& s)
    {
        Model& m = s.m;
        if (!m.hasData())
            return;
        const int first = m.realCol(m.firstDataCol()), end = m.fixedRightReal();
        if (end <= first)
            return;
        const int c = in.range(first, end - 1);
        const int d = in.range(m.firstData(), m.endData() - 1);
        // A text some shown row holds, or one no row holds (every data row goes, one stays).
        const QString cond = in.pick(5) == 0 ? QStringLiteral("nothing") : m.shown(d).cells[size_t(c)];
        s.grid->Filter.Clear();
        TFilterData* f = s.grid->Filter.Add();
        f->Column = short(c);
        f->Condition = cond;
        f->Method = fmLiteral;
        f->Data = fcNormal;
        const std::vector<int> reals = m.shownReals();
        std::vector<int> hide;
        for (int r = m.firstData(); r < m.endData(); ++r) {
            const QString& t = m.rows[size_t(reals[size_t(r)])].cells[size_t(c)];
            if (m.isNode(r))
                continue; // node rows stay, whatever they hold
            if (!cond.isEmpty() && t.trimmed() != cond)
                hide.push_back(reals[size_t(r)]);
        }
        m.filterFixedRows = m.fixedRows();
        s.grid->ApplyFilter();
        if (int(hide.size()) >= m.shownRows())
            hide.resize(size_t(m.shownRows() - 1)); // one row always stays shown
        for (int r : hide) {
            m.rows[size_t(r)].hidden = Hidden::Filter;
            m.rows[size_t(r)].level = m.filterLevel;
        }
        ++m.filterLevel;
    }

    // The last filter level comes off: its rows show again, except those inside a contracted
    // node's span (a node contracted meanwhile), which stay hidden with the node's own rows. The
    // fixed rows go back to what they were when the level was applied.
    void unfilter(Side& s)
    {
        Model& m = s.m;
        const bool removed = s.grid->RemoveLastFilter();
        if (removed != (m.filterLevel > 0))
            fail("RemoveLastFilter answered " + std::string(removed ? "true" : "false") + " with "
                 + num(m.filterLevel) + " filter levels, step " + num(step));
        if (!removed)
            return;
        --m.filterLevel;
        // The contracted node rows among the shown rows below the fixed rows, and where their
        // rows end.
        std::vector<std::pair<int, int>> nodes; // (real row, end)
        for (int d = m.fixedRows(); d < m.shownRows(); ++d)
            if (m.contracted(d))
                nodes.emplace_back(m.realRow(d), m.nodeEnd(m.realRow(d)));
        for (int r = 0; r < m.total(); ++r) {
            MRow& row = m.rows[size_t(r)];
            if (row.hidden != Hidden::Filter || row.level != m.filterLevel)
                continue;
            row.level = -1;
            row.hidden = Hidden::No;
            for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
                if (it->first < r) {
                    if (r < it->second) {
                        row.hidden = Hidden::Node;
                        row.node = m.rows[size_t(it->first)].id;
                    }
                    break;
                }
        }
        if (m.fixedRows() != m.filterFixedRows && m.filterFixedRows < m.shownRows())
            m.fixedRowsAsked = m.filterFixedRows;
    }

    // A sort keeps every row whole and the rows outside the data rows where they are; the rows
    // a contracted node holds go with its node row, other hidden rows keep their places. Rows
    // are compared by the texts they show, from the sort column to the last real column (ties
    // go to the next column), as text; rows alike keep their order.
    void sort(Side& s)
    {
        Model& m = s.m;
        if (!m.hasData())
            return;
        const int c = in.range(m.realCol(m.firstDataCol()), m.cols() - 1);
        const bool descending = in.pick(2) == 0;
        const int first = m.firstData(), end = m.endData();
        const Units u = unitsOf(m, first, end - first);
        std::vector<int> leads;
        for (int d = first; d < end; ++d)
            leads.push_back(m.realRow(d));
        auto compare = [&](int a, int b) {
            for (int col = c; col < m.cols(); ++col) {
                const int r = m.read(col, leads[size_t(a)]).compare(m.read(col, leads[size_t(b)]));
                if (r != 0)
                    return r < 0 ? -1 : 1;
            }
            return 0;
        };
        std::vector<int> order(leads.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return (descending ? -compare(a, b) : compare(a, b)) < 0; });
        if (trace)
            std::fprintf(stderr, "  sort by real column %d%s\n", c, descending ? " descending" : "");
        s.grid->SortSettings.Direction = descending ? sdDescending : sdAscending;
        s.grid->SortByColumn(c);
        permute(m, u, order);
    }

    void addNode(Side& s)
    {
        Model& m = s.m;
        if (m.endData() - m.firstData() < 2)
            return;
        const int d = in.range(m.firstData(), m.endData() - 2);
        const int span = in.range(2, std::min(4, m.endData() - d));
        const int real = m.realRow(d);
        MRow& row = m.rows[size_t(real)];
        // A node made again on a contracted node row opens it first.
        const bool reopens = row.isNode && row.contracted;
        if (trace)
            std::fprintf(stderr, "  AddNode(%d, %d)%s\n", real, span, reopens ? " over a contracted node" : "");
        s.grid->AddNode(real, span);
        row.isNode = true;
        row.span = span;
        row.contracted = false;
        if (reopens)
            showNodeRows(m, row.id);
    }

    // The real row of a shown node row, contracted or expanded as asked; -1 when there is none.
    int pickNode(const Model& m, bool contracted)
    {
        std::vector<int> nodes;
        for (int d = m.firstData(); d < m.endData(); ++d)
            if (m.isNode(d) && m.contracted(d) == contracted)
                nodes.push_back(d);
        return nodes.empty() ? -1 : m.realRow(nodes[size_t(in.pick(int(nodes.size())))]);
    }

    // A node's rows are the real rows after it over its span, above the footer rows. A node
    // contracted before inside it (its node row in the span, shown or hidden) is stored open:
    // its rows in the span are this node's from now on, those past the span show.
    void contractNode(Side& s)
    {
        Model& m = s.m;
        const int real = pickNode(m, false);
        if (real < 0)
            return;
        const int end = m.nodeEnd(real);
        const int id = m.rows[size_t(real)].id;
        if (trace)
            std::fprintf(stderr, "  ContractNode(%d), span %d\n", real, m.rows[size_t(real)].span);
        s.grid->ContractNode(real);
        m.rows[size_t(real)].contracted = true;
        // Contracted nodes inside, their rows shown or hidden, are stored open.
        std::vector<int> inner;
        for (int q = real + 1; q < end; ++q)
            if (m.rows[size_t(q)].isNode && m.rows[size_t(q)].contracted) {
                m.rows[size_t(q)].contracted = false;
                inner.push_back(m.rows[size_t(q)].id);
            }
        for (int r = 0; r < m.total(); ++r) {
            MRow& row = m.rows[size_t(r)];
            const bool mine = r > real && r < end;
            if (mine && row.hidden == Hidden::No) {
                row.hidden = Hidden::Node;
                row.node = id;
            } else if (row.hidden == Hidden::Node && std::find(inner.begin(), inner.end(), row.node) != inner.end()) {
                row.hidden = mine ? Hidden::Node : Hidden::No;
                row.node = mine ? id : -1;
            }
        }
    }

    void expandNode(Side& s)
    {
        Model& m = s.m;
        const int real = pickNode(m, true);
        if (real < 0)
            return;
        if (trace)
            std::fprintf(stderr, "  ExpandNode(%d)\n", real);
        s.grid->ExpandNode(real);
        m.rows[size_t(real)].contracted = false;
        showNodeRows(m, m.rows[size_t(real)].id);
    }

    void merge(Side& s)
    {
        Model& m = s.m;
        // Blocks begin right of column 0 (the node glyphs' column).
        const int firstCol = std::max(m.firstDataCol(), m.displCol(1));
        if (!m.hasData() || m.endDataCol() <= firstCol)
            return;
        const int d = in.range(m.firstData(), m.endData() - 1), c = in.range(firstCol, m.endDataCol() - 1);
        const int rows = in.range(1, std::min(3, m.endData() - d)), cols = in.range(1, std::min(3, m.endDataCol() - c));
        if (rows * cols < 2)
            return;
        // Spans count shown rows and columns: the block reaches over the hidden ones between.
        const int col0 = m.realCol(c), row0 = m.realRow(d);
        const int col1 = m.realCol(c + cols - 1), row1 = m.realRow(d + rows - 1);
        for (const MBlock& o : m.blocks)
            for (const auto& [cid, rid] : o.cells) {
                const int oc = m.colById(cid), orow = m.rowById(rid);
                if (oc >= col0 && oc <= col1 && orow >= row0 && orow <= row1)
                    return;
            }
        // Rows a contracted node holds between them would go with the node when it moves: the
        // block is made over shown and range- or filter-hidden rows only.
        for (int r = row0; r <= row1; ++r)
            if (m.rows[size_t(r)].hidden == Hidden::Node)
                return;
        MBlock b;
        b.cells.emplace_back(m.colIds[size_t(col0)], m.rows[size_t(row0)].id);
        for (int r = row0; r <= row1; ++r)
            for (int cc = col0; cc <= col1; ++cc)
                if (r != row0 || cc != col0)
                    b.cells.emplace_back(m.colIds[size_t(cc)], m.rows[size_t(r)].id);
        if (trace)
            std::fprintf(stderr, "  MergeCells(%d, %d, %d, %d)\n", col0, d, col1 - col0 + 1, rows);
        s.grid->MergeCells(col0, d, col1 - col0 + 1, rows); // columns by the store, rows as shown
        m.blocks.push_back(b);
    }

    void split(Side& s)
    {
        Model& m = s.m;
        if (m.blocks.empty())
            return;
        const size_t i = size_t(in.pick(int(m.blocks.size())));
        const MBlock b = m.blocks[i];
        const auto& [cid, rid] = b.cells[size_t(in.pick(int(b.cells.size())))];
        const int c = m.colById(cid), r = m.rowById(rid);
        if (m.rows[size_t(r)].hidden != Hidden::No)
            return; // no call reaches a hidden row's cells
        s.grid->SplitCells(c, m.displRow(r));
        m.blocks.erase(m.blocks.begin() + long(i));
    }

    // The grid's fills over the data cells (or with the fixed ones, every shown cell): one text
    // for every cell, or a text of each cell's shown place ("L7c2r3": letters first, so that a
    // sort takes it as text). A merged block takes the text of its first cell in the range (the
    // first in the rows, then the columns); hidden rows and columns keep theirs.
    void fill(Side& s)
    {
        Model& m = s.m;
        const bool doFixed = in.pick(4) == 0, placed = in.pick(2);
        const QString text = in.pick(6) == 0 ? QString() : label();
        const QString format = text + QStringLiteral("c%dr%d");
        const int top = doFixed ? 0 : m.firstData(), bottom = doFixed ? m.shownRows() - 1 : m.endData() - 1;
        const int left = doFixed ? 0 : m.firstDataCol(), right = doFixed ? m.shownCols() - 1 : m.endDataCol() - 1;
        if (trace)
            std::fprintf(stderr, "  %s(%s) over (%d,%d)-(%d,%d)\n", placed ? "FormatFill" : "TextFill",
                         doFixed ? "with the fixed cells" : "data cells", left, top, right, bottom);
        if (placed)
            s.grid->FormatFill(doFixed, format);
        else
            s.grid->TextFill(doFixed, text);
        std::vector<int> done; // the blocks written
        for (int d = top; d <= bottom; ++d)
            for (int c = left; c <= right; ++c) {
                const int rc = m.realCol(c), real = m.realRow(d);
                if (const int b = m.blockAt(rc, real); b >= 0) {
                    if (std::find(done.begin(), done.end(), b) != done.end())
                        continue;
                    done.push_back(b);
                }
                m.write(rc, real, placed ? QStringLiteral("%1c%2r%3").arg(text).arg(c).arg(d) : text);
                programWrote(s, rc, real);
            }
    }

    // Lines of fresh labels, about one field in five left empty, for a load or a paste.
    std::vector<QStringList> freshFields(int lines, int width)
    {
        std::vector<QStringList> fields;
        for (int l = 0; l < lines; ++l) {
            QStringList f;
            for (int k = 0; k < width; ++k)
                f << (in.pick(5) == 0 ? QString() : label());
            fields.push_back(f);
        }
        return fields;
    }

    // A CSV or XML text of fresh labels (and empty fields) read into the grid from its first
    // cell: CSV lines for the rows above the footer rows (which stay, as the rows do), each
    // reaching some of the shown columns (the others keep their texts); XML records for every
    // shown row, each with every shown column. Each text lands in its own cell of the store,
    // a merged block's other cells too. An edit open in the grid ends first (in its own cell),
    // and a Return after the load, where the edit was, writes nothing over the loaded values.
    void load(Side& s)
    {
        Model& m = s.m;
        const bool xml = in.pick(2);
        const int lines = xml ? m.shownRows() : m.endData();
        if (lines < 1)
            return;
        const int width = xml ? m.shownCols() : in.range(1, m.shownCols());
        QString text = xml ? QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n<rows>\r\n") : QString();
        const std::vector<QStringList> fields = freshFields(lines, width);
        for (const QStringList& f : fields) {
            if (!xml) {
                QStringList quoted;
                for (const QString& t : f)
                    quoted << (t.isEmpty() ? QStringLiteral("\"\"") : t);
                text += quoted.join(u',') + QStringLiteral("\r\n");
                continue;
            }
            text += QStringLiteral("<row>\r\n");
            for (int k = 0; k < width; ++k)
                text += QStringLiteral("<F%1>%2</F%1>\r\n").arg(k).arg(f[k].isEmpty() ? QStringLiteral("\"\"") : f[k]);
            text += QStringLiteral("</row>\r\n");
        }
        if (xml)
            text += QStringLiteral("</rows>\r\n");
        // The edit the load ends (the model ended it before the step).
        const bool wasEditing = editorOpen(s);
        if (trace)
            std::fprintf(stderr, "  %s of %d lines of %d fields%s\n", xml ? "LoadFromXMLData" : "LoadFromCSVStream", lines,
                         width, wasEditing ? " under an open edit" : "");
        if (xml)
            io::LoadFromXMLData(*s.grid, text.toUtf8());
        else
            io::LoadFromCSVStream(*s.grid, text.toUtf8());
        settle();
        for (int l = 0; l < lines; ++l)
            for (int k = 0; k < width; ++k)
                m.rows[size_t(m.realRow(l))].cells[size_t(m.realCol(k))] = fields[size_t(l)][k];
        if (wasEditing) {
            if (editorOpen(s))
                fail("the edit stays open over a load, step " + num(step));
            pressKey(s.grid, Qt::Key_Return);
            if (editorOpen(s))
                pressKey(s.grid->NormalEdit()->editWidget(), Qt::Key_Escape);
        }
    }

    // One value pasted into a selection of data cells with AllowSmartClipboard: the selection
    // widens to the merged blocks at its corners; the value is pasted at its top left (one
    // undo sequence), then the value the top left cell holds goes into every cell of the
    // selection a paste takes (data cells, a merged block at its base only), each one change.
    void smartFill(Side& s)
    {
        Model& m = s.m;
        TExtStringGridAux& g = *s.grid;
        if ((edit && edit->side == &s) || !m.hasData() || !m.hasDataCols())
            return;
        const int top = in.range(m.firstData(), m.endData() - 1), left = in.range(m.firstDataCol(), m.endDataCol() - 1);
        const int bottom = std::min(m.endData() - 1, top + in.pick(4)), right = std::min(m.endDataCol() - 1, left + in.pick(4));
        const QString value = label();
        const Model::Extent tl = extentAt(m, left, top), br = extentAt(m, right, bottom);
        const TGridRect sel{std::min(left, tl.left), std::min(top, tl.top), std::max(right, br.right), std::max(bottom, br.bottom)};
        if (sel.Left == sel.Right && sel.Top == sel.Bottom)
            return;
        if (trace)
            std::fprintf(stderr, "  smart fill of \"%s\" over (%d,%d)-(%d,%d), widened to (%d,%d)-(%d,%d)\n", qPrintable(value),
                         left, top, right, bottom, sel.Left, sel.Top, sel.Right, sel.Bottom);
        const TGridRect before = g.Selection();
        const bool smart = g.Navigation.AllowSmartClipboard;
        g.SetSelection(TGridRect{left, top, right, bottom});
        platform::setClipboardText(value);
        g.Navigation.AllowSmartClipboard = true;
        io::PasteSelectionFromClipboard(g);
        g.Navigation.AllowSmartClipboard = smart;
        g.SetSelection(before);
        // The cells a paste takes: shown data cells, of a merged block its base only, or its
        // first shown cell where the base's column or row is hidden (a block reaching into the
        // footer rows widens the selection over footer cells, which keep their texts).
        auto takes = [&m](int c, int d) {
            if (d < m.firstData() || d >= m.endData() || c < m.firstDataCol() || c >= m.endDataCol())
                return false;
            const int rc = m.realCol(c), real = m.realRow(d);
            const int b = m.blockAt(rc, real);
            if (b < 0 || m.base(m.blocks[size_t(b)]) == std::make_pair(rc, real))
                return true;
            const Model::Extent e = m.shownExtent(m.blocks[size_t(b)]);
            return c == e.left && d == e.top;
        };
        auto put = [&](int c, int d, const QString& v) {
            const int rc = m.realCol(c), real = m.realRow(d);
            recordUndo(s, rc, d, v, m.read(rc, real));
            m.write(rc, real, v);
        };
        marker(s, true);
        if (takes(sel.Left, sel.Top))
            put(sel.Left, sel.Top, value);
        marker(s, false);
        const QString v = m.read(m.realCol(sel.Left), m.realRow(sel.Top));
        for (int c = sel.Left; c <= sel.Right; ++c)
            for (int d = sel.Top; d <= sel.Bottom; ++d)
                if (takes(c, d))
                    put(c, d, v);
    }

    // --- the frame ---

    // Footer rows are the last rows: the last rows taken in must be shown ones (a hidden row
    // between them is a data row by one rule and a footer by another).
    void footers(Side& s)
    {
        Model& m = s.m;
        int n = in.pick(3);
        if (edit && edit->side == &s && n == m.footers)
            n = (n + 1) % 3;
        if (m.shownRows() - n <= m.fixedRows() || n == m.footers)
            return;
        for (int r = m.total() - n; r < m.total(); ++r)
            if (r < 0 || m.rows[size_t(r)].hidden != Hidden::No)
                return;
        s.grid->SetFixedFooters(n);
        m.footers = n;
    }

    void fixedRight(Side& s)
    {
        Model& m = s.m;
        const int n = 1 - m.fixedRight;
        if (m.shownCols() - n <= m.fixedCols() + 1)
            return;
        // The column that turns data or fixed right must hold no block.
        const int c = m.cols() - 1;
        for (int r = 0; r < m.total(); ++r)
            if (m.blockAt(c, r) >= 0)
                return;
        s.grid->SetFixedRightCols(n);
        m.fixedRight = n;
    }

    // The header rows and columns are the first rows and columns; those taken in or given back
    // must be shown ones with no node and no block, so that the rows and columns on both sides
    // of the frame stay what they were.
    void fixedRows(Side& s)
    {
        Model& m = s.m;
        int n = in.pick(3);
        if (n == m.fixedRowsAsked)
            n = (n + 1) % 3;
        if (n >= m.shownRows() - m.footers)
            return;
        for (int r = 0; r < std::max(n, m.fixedRowsAsked) + 1 && r < m.total(); ++r) {
            const MRow& row = m.rows[size_t(r)];
            if (row.hidden != Hidden::No || row.isNode)
                return;
            for (int c = 0; c < m.cols(); ++c)
                if (m.blockAt(c, r) >= 0)
                    return;
        }
        if (trace)
            std::fprintf(stderr, "  SetFixedRows(%d) at (%d,%d)\n", n, s.grid->Col(), s.grid->Row());
        s.grid->SetFixedRows(n);
        m.fixedRowsAsked = n;
        if (trace)
            std::fprintf(stderr, "  now at (%d,%d)\n", s.grid->Col(), s.grid->Row());
    }

    void fixedCols(Side& s)
    {
        Model& m = s.m;
        int n = in.pick(3);
        if (n == m.fixedColsAsked)
            n = (n + 1) % 3;
        if (n >= m.displCol(m.fixedRightReal()) - 1)
            return;
        for (int c = 0; c < std::max(n, m.fixedColsAsked) + 1 && c < m.cols(); ++c) {
            if (m.colHidden[size_t(c)])
                return;
            for (int r = 0; r < m.total(); ++r)
                if (m.blockAt(c, r) >= 0)
                    return;
        }
        if (trace)
            std::fprintf(stderr, "  SetFixedCols(%d) at (%d,%d), %d fixed rows\n", n, s.grid->Col(), s.grid->Row(), s.grid->FixedRows());
        s.grid->SetFixedCols(n);
        m.fixedColsAsked = n;
        if (trace)
            std::fprintf(stderr, "  now at (%d,%d)\n", s.grid->Col(), s.grid->Row());
    }

    // --- edits ---

    void openEdit(Side& s)
    {
        Model& m = s.m;
        if (edit || !m.hasData() || m.endDataCol() <= firstCurrentCol(m))
            return;
        splitAll(s);
        const int d = in.range(m.firstData(), m.endData() - 1), c = in.range(firstCurrentCol(m), m.endDataCol() - 1);
        const int real = m.realRow(d), rc = m.realCol(c);
        const int wasCol = s.grid->Col(), wasRow = s.grid->Row();
        s.grid->EditCell(c, real);
        settle();
        if (!editorOpen(s))
            return;
        if (s.grid->Row() != d || s.grid->Col() != c) {
            if (trace)
                dump(s);
            fail("an edit opened on (" + num(s.grid->Col()) + "," + num(s.grid->Row()) + ") for (" + num(c) + ","
                 + num(d) + ") from (" + num(wasCol) + "," + num(wasRow) + "), step " + num(step));
        }
        edit = Edit{&s, m.rows[size_t(real)].id, m.colIds[size_t(rc)], m.read(rc, real), QString()};
        s.grid->NormalEdit()->selectAll();
        typeInEdit();
    }

    void typeInEdit()
    {
        if (!edit)
            return;
        QWidget* to = edit->side->grid->NormalEdit()->editWidget();
        const int n = in.range(1, 3);
        // A refused value is selected whole: the first key replaces it.
        if (edit->refused)
            edit->typed.clear();
        for (int i = 0; i < n; ++i) {
            const QChar ch = QChar('a' + in.pick(26));
            key(to, Qt::Key_A + (ch.unicode() - 'a'), QString(ch));
            edit->typed += ch;
        }
        edit->written = false;
        edit->refused = false;
        // The cell shows what is typed while the editor is open.
        Model& m = edit->side->m;
        const int real = m.rowById(edit->rowId), col = m.colById(edit->colId);
        if (real >= 0 && col >= 0)
            m.write(col, real, edit->typed);
    }

    void endEdit(bool commit)
    {
        if (!edit)
            return;
        Side& s = *edit->side;
        QWidget* to = s.grid->NormalEdit()->editWidget();
        const QString shown = s.grid->NormalEdit()->text();
        if (shown != edit->typed)
            fail("the editor shows \"" + str(shown) + "\" after typing \"" + str(edit->typed) + "\", step " + num(step));
        key(to, commit ? Qt::Key_Return : Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(s.grid);
        const int real = s.m.rowById(edit->rowId), col = s.m.colById(edit->colId);
        if (commit && edit->typed != edit->orig && !validated(s, edit->typed).first) {
            // Refused: the editor stays open with the typed text, the cell keeps its value.
            if (!editorOpen(s))
                fail("the editor closed on a refused value, step " + num(step));
            s.m.write(col, real, edit->orig);
            edit->refused = true;
            return;
        }
        if (editorOpen(s))
            fail("the editor stays open after its end, step " + num(step));
        // A commit keeps the (validated) text and records the change; a cancel gives the value back.
        if (commit)
            enterEdit(s);
        else {
            s.m.write(col, real, edit->orig);
            edit.reset();
        }
    }

    // --- pastes and undo ---

    // A change of the cell (real column, display row).
    void recordUndo(Side& s, int col, int row, const QString& value, const QString& orig)
    {
        Model& m = s.m;
        m.undo.push_back(MUndo{m.colIds[size_t(col)], m.rows[size_t(m.realRow(row))].id, value, orig});
        m.undoLevel = int(m.undo.size());
    }

    // Changes whose cell went are dropped, and sequences left without any change with them.
    static void undoFollows(Model& m)
    {
        const bool allThere = std::all_of(m.undo.begin(), m.undo.end(), [&m](const MUndo& u) {
            return u.marker() || (m.rowById(u.rowId) >= 0 && m.colById(u.colId) >= 0);
        });
        if (allThere)
            return;
        const size_t n = m.undo.size();
        std::vector<char> gone(n, 0);
        std::vector<int> kept(n + 1, 0), dropped(n + 1, 0);
        for (size_t i = 0; i < n; ++i) {
            const MUndo& u = m.undo[i];
            kept[i + 1] = kept[i];
            dropped[i + 1] = dropped[i];
            if (u.marker())
                continue;
            if (m.rowById(u.rowId) >= 0 && m.colById(u.colId) >= 0) {
                ++kept[i + 1];
            } else {
                gone[i] = 1;
                ++dropped[i + 1];
            }
        }
        std::vector<size_t> starts;
        for (size_t i = 0; i < n; ++i) {
            if (m.undo[i].start) {
                starts.push_back(i);
            } else if (m.undo[i].stop && !starts.empty()) {
                const size_t st = starts.back();
                starts.pop_back();
                if (kept[i] == kept[st] && dropped[i] > dropped[st])
                    gone[st] = gone[i] = 1;
            }
        }
        std::vector<MUndo> left;
        left.reserve(n);
        int level = m.undoLevel;
        for (size_t i = 0; i < n; ++i) {
            if (gone[i]) {
                level -= int(i) < m.undoLevel ? 1 : 0;
                continue;
            }
            left.push_back(m.undo[i]);
        }
        m.undo = left;
        m.undoLevel = level;
    }
    void marker(Side& s, bool start)
    {
        MUndo u;
        u.start = start;
        u.stop = !start;
        s.m.undo.push_back(u);
        s.m.undoLevel = int(s.m.undo.size());
    }

    // Undo and redo write the cell the change was made in, wherever it went, hidden or not.
    void writeBack(Side& s, const MUndo& u, const QString& text)
    {
        const int row = s.m.rowById(u.rowId), col = s.m.colById(u.colId);
        if (row >= 0 && col >= 0)
            s.m.write(col, row, text);
    }

    void undo(Side& s)
    {
        s.undo->Undo();
        Model& m = s.m;
        if (m.undoLevel <= 0 || m.undoLevel > int(m.undo.size()))
            return;
        if (m.undo[size_t(m.undoLevel - 1)].stop) {
            --m.undoLevel;
            while (m.undoLevel > 0 && !m.undo[size_t(m.undoLevel - 1)].start) {
                writeBack(s, m.undo[size_t(m.undoLevel - 1)], m.undo[size_t(m.undoLevel - 1)].orig);
                --m.undoLevel;
            }
            --m.undoLevel;
            m.undoLevel = std::max(0, m.undoLevel);
        } else {
            writeBack(s, m.undo[size_t(m.undoLevel - 1)], m.undo[size_t(m.undoLevel - 1)].orig);
            --m.undoLevel;
        }
    }

    void redo(Side& s)
    {
        s.undo->Redo();
        Model& m = s.m;
        if (m.undoLevel >= int(m.undo.size()))
            return;
        ++m.undoLevel;
        if (m.undo[size_t(m.undoLevel - 1)].start) {
            ++m.undoLevel;
            while (m.undoLevel <= int(m.undo.size()) && !m.undo[size_t(m.undoLevel - 1)].stop) {
                writeBack(s, m.undo[size_t(m.undoLevel - 1)], m.undo[size_t(m.undoLevel - 1)].value);
                ++m.undoLevel;
            }
            m.undoLevel = std::min(m.undoLevel, int(m.undo.size()));
        } else {
            writeBack(s, m.undo[size_t(m.undoLevel - 1)], m.undo[size_t(m.undoLevel - 1)].value);
        }
    }

    // TAB/line text of fresh labels (and empty fields), pasted at a data cell: it fills the data
    // cells from there and stops before the footer rows and the fixed right columns.
    void paste(Side& s)
    {
        Model& m = s.m;
        if (!m.hasData() || !m.hasDataCols())
            return;
        splitAll(s);
        const int d = in.range(m.firstData(), m.endData() - 1), c = in.range(m.firstDataCol(), m.endDataCol() - 1);
        const int lines = in.pick(4), width = in.range(1, 3);
        const bool ended = in.pick(2);
        QString text;
        const std::vector<QStringList> fields = freshFields(lines, width);
        for (int l = 0; l < lines; ++l) {
            text += fields[size_t(l)].join(u'\t');
            if (l + 1 < lines || ended)
                text += QStringLiteral("\r\n");
        }
        // A grid whose editing is off takes no paste; while the current cell may not be edited
        // the grid holds editing back, which the model does not follow: such pastes are left
        // out.
        if (!s.grid->options().testFlag(platform::goEditing) && !s.grid->Navigation.AllowClipboardAlways
            && !s.grid->MouseActions.RangeSelectAndEdit)
            return;
        int rows = 0, cols = 0;
        io::PasteText(*s.grid, c, d, rows, cols, text);
        modelPaste(s, c, d, fields, ended, m.endData(), m.endDataCol());
    }

    // What a paste of the lines at display cell (c, d) writes: every field into the data cells,
    // the only field of an unended line only when it holds something; an undo sequence.
    std::vector<std::pair<int, int>> modelPaste(Side& s, int c, int d, const std::vector<QStringList>& fields,
                                                bool ended, int endRow, int endCol)
    {
        std::vector<std::pair<int, int>> taken; // (field, line) stored
        marker(s, true);
        const int lines = int(fields.size());
        for (int l = 0; l < lines; ++l) {
            const int r = d + l;
            const bool lineEnded = l + 1 < lines || ended;
            for (int k = 0; k < int(fields[size_t(l)].size()); ++k) {
                const int col = c + k;
                const QString& f = fields[size_t(l)][k];
                const bool last = k + 1 == int(fields[size_t(l)].size());
                if (last && !lineEnded && f.isEmpty() && k == 0)
                    continue;
                if (r >= endRow || col >= endCol)
                    continue;
                const int rc = s.m.realCol(col), real = s.m.realRow(r);
                recordUndo(s, rc, r, f, s.m.read(rc, real));
                s.m.write(rc, real, f);
                programWrote(s, rc, real);
                taken.emplace_back(k, l);
            }
        }
        marker(s, false);
        return taken;
    }

    // The grid and the model side by side (for a reproducer's trace).
    static void dump(const Side& s)
    {
        const Model& m = s.m;
        std::fprintf(stderr, "  rows %d (footers %d), columns %d (fixed right %d), hidden rows %d, hidden columns %d\n",
                     s.grid->RowCount(), s.grid->FixedFooters(), s.grid->ColCount(), s.grid->FixedRightCols(),
                     s.grid->NumHiddenRows(), s.grid->NumHiddenColumns());
        for (const MUndo& u : m.undo)
            std::fprintf(stderr, "  undo %s%s%d,%d %s<-%s\n", u.start ? "[" : "", u.stop ? "]" : "", u.colId, u.rowId,
                         qPrintable(u.value), qPrintable(u.orig));
        std::fprintf(stderr, "  undo level %d, grid %d of %d\n", m.undoLevel, s.undo->Level(), s.undo->Count());
        for (int i = 0; i < s.undo->Count(); ++i)
            std::fprintf(stderr, "  grid undo %d,%d %s<-%s\n", s.undo->Items(i).Col, s.undo->Items(i).Row,
                         qPrintable(s.undo->Items(i).Value), qPrintable(s.undo->Items(i).OrigValue));
        for (const MBlock& b : m.blocks) {
            std::string line = "  block";
            for (const auto& [cid, rid] : b.cells)
                line += " " + num(m.colById(cid)) + "," + num(m.rowById(rid));
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        std::string hiddenCols = "  hidden columns:";
        for (int c = 0; c < m.cols(); ++c)
            if (m.colHidden[size_t(c)])
                hiddenCols += " " + num(c);
        std::fprintf(stderr, "%s; fixed rows %d, fixed columns %d\n", hiddenCols.c_str(), m.fixedRows(), m.fixedCols());
        for (int r = 0; r < m.total(); ++r) {
            const MRow& row = m.rows[size_t(r)];
            const char* kind = row.hidden == Hidden::No       ? " "
                               : row.hidden == Hidden::Range  ? "h"
                               : row.hidden == Hidden::Filter ? "f"
                                                              : "n";
            std::string line = "  " + num(r) + kind + (s.grid->IsHiddenRow(r) ? "(h)" : "")
                               + (row.isNode ? (row.contracted ? "[+" : "[-") + num(row.span) + "]" : "") + ":";
            for (int c = 0; c < m.cols(); ++c)
                line += " " + str(row.cells[size_t(c)]) + "/"
                        + (r < s.grid->TotalRowCount() ? str(s.grid->AllGridCells(c, r)) : std::string("-"));
            std::fprintf(stderr, "%s\n", line.c_str());
        }
    }

    // --- drag and drop ---

    static QPoint centre(const Side& s, int col, int row)
    {
        const platform::Rect r = s.grid->CellRect(col, row);
        return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    // The cell shows whole in the window (a cell scrolled away has no rectangle to drop on).
    static bool visible(const Side& s, int col, int row)
    {
        if (row < s.grid->topRow() || col < s.grid->leftCol())
            return false;
        const platform::Rect r = s.grid->CellRect(col, row);
        return r.right > r.left && r.bottom > r.top
               && s.grid->viewport()->rect().contains(QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)));
    }

    // The selected rows or cells of one grid dragged with a move onto a data cell of the same
    // grid or the other one. The text the drag carries is the shown cells of the selection; the
    // target pastes it (in new rows with OleInsertRows); the source then takes away the rows or
    // empties the cells it dragged, wherever they went meanwhile.
    void drop(Side& src, Side& dst)
    {
        if (!splitAll(src) || !splitAll(dst))
            return;
        Model& sm = src.m;
        Model& dm = dst.m;
        if (!sm.hasData() || !dm.hasData() || sm.endDataCol() <= firstCurrentCol(sm)
            || dm.endDataCol() <= firstCurrentCol(dm))
            return;
        const bool same = &src == &dst;
        const bool rows = in.pick(2);
        const bool insert = in.pick(2);
        const bool refused = in.pick(4) == 0; // the target's OnOleDrop says no
        const int top = in.range(sm.firstData(), sm.endData() - 1);
        const int bottom = in.range(top, std::min(sm.endData() - 1, top + 2));
        const int left = in.range(firstCurrentCol(sm), sm.endDataCol() - 1);
        const int right = in.range(left, sm.endDataCol() - 1);
        int tc = in.range(firstCurrentCol(dm), dm.endDataCol() - 1);
        int tr = in.range(dm.firstData(), dm.endData() - 1);
        // Now and then the drag carries a picture of its cells (a paint of the grid, which costs
        // more than the rest of an input).
        const bool picture = in.pick(32) == 0;
        TExtStringGridAux& sg = *src.grid;
        TExtStringGridAux& dg = *dst.grid;
        // A press on another cell ends the edit; one the validation refuses keeps the current
        // cell where it is, which this model does not follow.
        if (edit && edit->side == &src && !validated(src, edit->typed).first && edit->typed != edit->orig)
            return;
        const platform::TGridOptions options = sg.options();
        // The press that starts the drag makes a cell of the block current, as a user's press
        // does, which ends an open edit in its own cell; the options taken here and given back
        // after the drag then hold goEditing (a grid holding editing back for a current cell
        // that may not be edited leaves it out of its options, and options set without it take
        // editing away for good).
        sg.MoveToCell(left, top);
        editEndedByGrid(src);
        // The column grid switches editing on by the column: its cells refuse editing meanwhile.
        const TExtStringGrid::CellBoolEvent canEdit = sg.OnCanEditCell;
        sg.OnCanEditCell = [](TExtStringGrid*, int, int, bool& allow) { allow = false; };
        sg.setOptions((options & ~platform::TGridOptions(platform::goEditing))
                      | (rows ? platform::goRowSelect : platform::TGridOptions()));
        // Rows are selected whole, as a click on a row selects them.
        sg.SetSelection(rows ? TGridRect{sg.FixedCols(), top, sg.ColCount() - 1, bottom} : TGridRect{left, top, right, bottom});
        const TGridRect sel = sg.Selection();
        const TGridRect want = rows ? TGridRect{sm.fixedCols(), top, sm.shownCols() - 1, bottom} : TGridRect{left, top, right, bottom};
        if (sel.Left != want.Left || sel.Top != want.Top || sel.Right != want.Right || sel.Bottom != want.Bottom)
            fail("the selection (" + num(want.Left) + "," + num(want.Top) + ")-(" + num(want.Right) + "," + num(want.Bottom)
                 + ") became (" + num(sel.Left) + "," + num(sel.Top) + ")-(" + num(sel.Right) + "," + num(sel.Bottom)
                 + "), step " + num(step));
        // The text of the shown cells of the selection, and where its cells are.
        std::vector<QStringList> fields;
        std::vector<int> draggedRows;
        std::vector<int> draggedNodes; // those of them that are contracted node rows
        QString text;
        for (int r = sel.Top; r <= sel.Bottom; ++r) {
            QStringList f;
            const int real = sm.realRow(r);
            for (int c = sel.Left; c <= sel.Right; ++c)
                f << sm.read(sm.realCol(c), real);
            draggedRows.push_back(sm.rows[size_t(real)].id);
            if (sm.contracted(r))
                draggedNodes.push_back(draggedRows.back());
            text += f.join(u'\t');
            if (r < sel.Bottom)
                text += QStringLiteral("\r\n");
            fields.push_back(f);
        }
        if (rows)
            tc = dm.fixedCols();
        // The press that starts the drag lands on a selected cell right of the fixed columns and
        // of column 0 (where a press on a node row's glyph opens or closes the node).
        const int pressCol = std::max(sel.Left, firstCurrentCol(sm));
        const int lines = sel.Bottom - sel.Top + 1, width = sel.Right - sel.Left + 1;
        // A drop of this grid's own block onto itself, over part of it, or into it.
        // A drop on the dragged block itself takes nothing. One beside it whose cells reach over
        // part of it (without rows made first) is left out: which of the cells there end up
        // holding the dropped text and which are emptied after is no part of this model.
        const bool onItself = same && tr >= sel.Top && tr <= sel.Bottom && (rows || (tc >= sel.Left && tc <= sel.Right));
        const bool overlaps = same && !insert && !onItself && tr <= sel.Bottom && tr + lines - 1 >= sel.Top
                              && (rows || (tc <= sel.Right && tc + width - 1 >= sel.Left));
        // Whole rows are dropped at the first data cell of the target row: left out where that is
        // column 0 of a grid with nodes.
        const bool skip = pressCol > sel.Right || (rows && tc < firstCurrentCol(dm)) || !visible(src, pressCol, sel.Top)
                          || !visible(dst, tc, tr) || sel.Top < sm.firstData() || sel.Bottom >= sm.endData() || overlaps;
        if (skip) {
            sg.OnCanEditCell = canEdit;
            sg.setOptions(options);
            return;
        }
        if (trace) {
            std::fprintf(stderr, "  %s (%d,%d)-(%d,%d)%s onto (%d,%d) of grid %d%s: \"%s\"\n", rows ? "rows" : "cells",
                         sel.Left, sel.Top, sel.Right, sel.Bottom, same ? " within the grid" : "", tc, tr,
                         &dst == &sides[0] ? 0 : 1, insert ? " inserting rows" : "", qPrintable(text));
            dump(dst);
        }
        // The drag's settings, on for the drag and off again after it.
        auto dragSettings = [&](bool on) {
            sg.DragDropSettings.OleDropSource = on;
            sg.DragDropSettings.OleRemoveRows = on && rows;
            sg.DragDropSettings.ShowCells = !on || picture;
            dg.DragDropSettings.SetOleDropTarget(on);
            dg.DragDropSettings.OleInsertRows = on && insert;
            dg.Navigation.AllowClipboardAlways = on;
            dg.OnOleDrop = nullptr;
            if (on && refused)
                dg.OnOleDrop = [](TExtStringGridInput*, int, int, const QString&, bool& allow) { allow = false; };
        };
        dragSettings(true);
        platform::DropEffect answer = platform::DropEffect::None;
        bool dragStarted = false;
        QString carried;
        const int dstEndData = dm.endData(), dstEndCol = dm.endDataCol();
        const QPoint at = dg.viewport()->mapToGlobal(centre(dst, tc, tr));
        const platform::DragRunner previous = platform::setDragRunner([&](const platform::DragRequest& r) {
            dragStarted = true;
            carried = r.data.text();
            answer = dg.OleDropTarget()->Drop(r.data, false, r.allowMove, at);
            return answer;
        });
        QWidget* vp = sg.viewport();
        const QPoint p = centre(src, pressCol, sel.Top);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(p), QPointF(vp->mapToGlobal(p)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &press);
        src.moveMouse(p.x() + 12, p.y() + 9);
        const QPoint q = p + QPoint(12, 9);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(q), QPointF(vp->mapToGlobal(q)), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &release);
        settle();
        platform::setDragRunner(previous);
        if (trace) {
            std::fprintf(stderr, "  effect %d; the target after:\n", int(answer));
            dump(dst);
        }
        dragSettings(false);
        sg.OnCanEditCell = canEdit;
        sg.setOptions(options);
        // A refused drop, or one on the dragged block itself, changes nothing, in either grid.
        if (refused || onItself) {
            if (answer != platform::DropEffect::None)
                fail(std::string(refused ? "a refused drop" : "a drop on the dragged block") + " answered a drop effect, step "
                     + num(step));
            return;
        }
        if (!dragStarted)
            fail("a drag of the selection (" + num(sel.Left) + "," + num(sel.Top) + ")-(" + num(sel.Right) + ","
                 + num(sel.Bottom) + ") pressed at column " + num(pressCol) + (rows ? " by rows" : "")
                 + " started no drag, step " + num(step));
        if (carried != text)
            fail("the drag carried \"" + str(carried) + "\" for the cells \"" + str(text) + "\", step " + num(step));
        // The target: rows made room for, then the text pasted; rows this grid moves within
        // itself bring the texts of their hidden columns along. A drop that takes nothing leaves
        // both grids as they were (the rows made for it go again) and answers no effect.
        const Model before = dm;
        // A row for every line pasted: a last line that is one empty field is no line of its own
        // (the text ends with the line break before it).
        const int made = lines > 1 && fields.back().size() == 1 && fields.back()[0].isEmpty() ? lines - 1 : lines;
        // A grid too short for its header rows gave them up (it has no footer rows here: it
        // would hold no data row to drop on): they come back first, as new empty rows after the
        // rows it shows, and the lines go in below them, with OleInsertRows or without.
        const bool gaveUp = dm.fixedRows() < dm.fixedRowsAsked;
        if (gaveUp) {
            const int back = dm.fixedRowsAsked - dm.shownRows();
            for (int i = 0; i < back + made; ++i)
                dm.rows.push_back(dm.emptyRow());
            tr = dm.fixedRowsAsked;
        } else if (insert) {
            std::vector<MRow> block;
            for (int i = 0; i < made; ++i)
                block.push_back(dm.emptyRow());
            dm.rows.insert(dm.rows.begin() + dm.realRow(tr), block.begin(), block.end());
        }
        const int dstEnd = gaveUp ? tr + made : dstEndData + (insert ? made : 0);
        const std::vector<std::pair<int, int>> taken = modelPaste(dst, tc, tr, fields, false, dstEnd, dstEndCol);
        if (taken.empty()) {
            dm.rows = before.rows;
            // A drag of empty cells offers no text: nothing is pasted, nor recorded.
            if (text.isEmpty()) {
                dm.undo = before.undo;
                dm.undoLevel = before.undoLevel;
            }
            if (answer != platform::DropEffect::None)
                fail("a drop that took nothing answered a drop effect, step " + num(step));
            return;
        }
        if (answer == platform::DropEffect::None)
            fail("a drop that took some cells answered no effect, step " + num(step));
        // A line went whole when the target took every text of it (its empty fields need not be
        // taken); its row goes, and a row moved within the grid brings the texts of its hidden
        // columns along. Of the other lines the cells taken are emptied.
        auto took = [&](int k, int l) {
            return std::find(taken.begin(), taken.end(), std::make_pair(k, l)) != taken.end();
        };
        auto whole = [&](int l) {
            for (int k = 0; k < int(fields[size_t(l)].size()); ++k)
                if (!fields[size_t(l)][k].isEmpty() && !took(k, l))
                    return false;
            return true;
        };
        auto tookAny = [&](int l) {
            return std::any_of(taken.begin(), taken.end(), [l](const std::pair<int, int>& t) { return t.second == l; });
        };
        if (same && rows)
            for (int l = 0; l < lines && tr + l < dstEnd; ++l) {
                if (!whole(l) || !tookAny(l))
                    continue;
                const int from = dm.rowById(draggedRows[size_t(l)]);
                const int to = dm.realRow(tr + l);
                for (int c = 0; c < dm.cols(); ++c)
                    if (dm.colHidden[size_t(c)])
                        dm.rows[size_t(to)].cells[size_t(c)] = dm.rows[size_t(from)].cells[size_t(c)];
            }
        if (answer != platform::DropEffect::Move)
            return;
        // The rows go from the bottom up. A grid keeps one row (a grid whose data rows are all
        // hidden counts its header row as a data row): the last dragged row it shows stays,
        // with the texts taken from it emptied.
        // The cells a move empties are recorded changes of the source grid: within one grid they
        // join the drop's own sequence, so one undo brings the moved block back; from another
        // grid they make a sequence of their own in the source grid. An empty cell is not
        // recorded.
        bool recording = false;
        auto empty = [&](int col, int real) {
            const QString old = sm.read(col, real);
            if (!old.isEmpty()) {
                if (!recording) {
                    if (same && !sm.undo.empty() && sm.undo.back().stop && sm.undoLevel == int(sm.undo.size()))
                        sm.undo.pop_back();
                    else
                        marker(src, true);
                    recording = true;
                }
                sm.undo.push_back(MUndo{sm.colIds[size_t(col)], sm.rows[size_t(real)].id, QString(), old});
                sm.undoLevel = int(sm.undo.size());
            }
            sm.write(col, real, QString());
        };
        const int totalBefore = sm.total();
        std::vector<int> bottomUp(static_cast<size_t>(lines));
        std::iota(bottomUp.begin(), bottomUp.end(), 0);
        std::sort(bottomUp.begin(), bottomUp.end(), [&](int a, int b) {
            return sm.rowById(draggedRows[size_t(a)]) > sm.rowById(draggedRows[size_t(b)]);
        });
        for (int l : bottomUp) {
            const int real = sm.rowById(draggedRows[size_t(l)]);
            if (real < 0)
                continue;
            // A row whose line placed nothing stays with the texts of its hidden and fixed
            // columns; one that holds no text at all goes with the others.
            const std::vector<QString>& cells = sm.rows[size_t(real)].cells;
            const bool holdsText = std::any_of(cells.begin(), cells.end(), [](const QString& t) { return !t.isEmpty(); });
            if (rows && whole(l) && (tookAny(l) || !holdsText) && sm.shownRows() > 1) {
                // A contracted node row that goes opens first: its rows stay, shown.
                sm.rows.erase(sm.rows.begin() + real);
                if (std::find(draggedNodes.begin(), draggedNodes.end(), draggedRows[size_t(l)]) != draggedNodes.end())
                    showNodeRows(sm, draggedRows[size_t(l)]);
                continue;
            }
            for (const auto& [k, line] : taken)
                if (line == l)
                    empty(sm.realCol(sel.Left + k), real);
        }
        if (sm.total() < totalBefore)
            sm.fitNodeSpans();
        if (recording)
            marker(src, false);
    }

    // --- read-only operations ---------------------------------------------------------------------

    // A read-only call put to a grid and answered by the model from its own shown order: a
    // search, a copy of a rectangle, the selection's counts, the CSV text, a file read back or a
    // walk. Its arguments come from a generator seeded by the input (no input byte is taken, so
    // an input means the same steps with or without these checks).
    uint32_t rng = 1;
    int roll(int n)
    {
        rng ^= rng << 13;
        rng ^= rng >> 17;
        rng ^= rng << 5;
        return n < 1 ? 0 : int(rng % uint32_t(n));
    }

    // What a search compares for the cell (column, row) in the indexes of its walk: a shown row's
    // cell as shown (a merged block's cells show its base's text), a hidden row's own text. A
    // merged block's cell in a hidden row other than its base shows nothing of the block (what
    // it holds is left over from before the merge): the search passes it by.
    static QString searchedText(const Model& m, int col, int row, bool realCols, bool realRows)
    {
        const int rc = realCols ? col : m.realCol(col);
        const int rr = realRows ? row : m.realRow(row);
        if (rc >= m.cols() || rr >= m.total())
            return QString();
        if (m.rows[size_t(rr)].hidden == Hidden::No)
            return m.read(rc, rr);
        if (m.target(rc, rr) != std::make_pair(rc, rr))
            return QString();
        return m.rows[size_t(rr)].cells[size_t(rc)];
    }

    // A full, case-sensitive search for the text of some cell of the store, forwards or
    // backwards, row by row or column by column, over the data cells (the shown ones, or the
    // real rows and columns with the hidden ones included): the first cell of the walk that
    // holds it.
    void checkFind(Side& s)
    {
        const Model& m = s.m;
        const int rr = roll(m.total()), rc = roll(m.cols());
        const QString want = m.rows[size_t(rr)].cells[size_t(rc)];
        if (want.isEmpty())
            return;
        const bool realRows = roll(2), realCols = roll(3) == 0, rowWise = roll(2), backward = roll(4) == 0;
        TFindParams params{fnMatchFull, fnMatchCase};
        if (realRows)
            params.Include(fnIncludeHiddenRows);
        if (realCols)
            params.Include(fnIncludeHiddenColumns);
        if (rowWise)
            params.Include(fnDirectionLeftRight);
        if (backward)
            params.Include(fnBackward);
        // The data cells: after the fixed rows and columns, before the footer rows (the last real
        // rows) and the fixed right columns (the last real columns).
        // (Real data rows and columns begin right after the last fixed one, hidden ones included.)
        const int r0 = realRows && m.fixedRows() > 0 ? m.realRow(m.fixedRows() - 1) + 1 : m.fixedRows();
        const int r1 = realRows ? m.total() - m.footers - 1 : m.endData() - 1;
        const int c0 = realCols && m.fixedCols() > 0 ? m.realCol(m.fixedCols() - 1) + 1 : m.fixedCols();
        const int c1 = realCols ? m.fixedRightReal() - 1 : m.endDataCol() - 1;
        QPoint expected(-1, -1);
        const int o0 = rowWise ? r0 : c0, o1 = rowWise ? r1 : c1, i0 = rowWise ? c0 : r0, i1 = rowWise ? c1 : r1;
        const int dir = backward ? -1 : 1;
        for (int o = backward ? o1 : o0; o >= o0 && o <= o1 && expected.x() < 0; o += dir)
            for (int i = backward ? i1 : i0; i >= i0 && i <= i1; i += dir) {
                const int x = rowWise ? i : o, y = rowWise ? o : i;
                if (searchedText(m, x, y, realCols, realRows) == want) {
                    expected = QPoint(x, y);
                    break;
                }
            }
        if (r1 < r0 || c1 < c0 || m.shownCols() == m.fixedCols())
            expected = QPoint(-1, -1);
        const QPoint got = s.grid->Find(QPoint(-1, -1), want, params);
        if (got != expected)
            fail("a search for \"" + str(want) + "\"" + (realRows ? " with hidden rows" : "")
                 + (realCols ? " with hidden columns" : "") + (rowWise ? " row by row" : " column by column")
                 + (backward ? " backwards" : "") + " found (" + num(got.x()) + "," + num(got.y()) + "), the model ("
                 + num(expected.x()) + "," + num(expected.y()) + "), after step " + num(step));
    }

    // A rectangle of shown cells (anywhere, fixed ones included) as TAB/line text: each shown
    // cell's text, a merged block's text once, at the first cell of the block in the rectangle.
    void checkCopy(Side& s)
    {
        const Model& m = s.m;
        const int top = roll(m.shownRows()), left = roll(m.shownCols());
        const int bottom = std::min(m.shownRows() - 1, top + roll(4)), right = std::min(m.shownCols() - 1, left + roll(4));
        QString want;
        for (int d = top; d <= bottom; ++d) {
            const int real = m.realRow(d);
            for (int c = left; c <= right; ++c) {
                const int rc = m.realCol(c);
                QString t = m.read(rc, real);
                if (const int b = m.blockAt(rc, real); b >= 0) {
                    const Model::Extent e = m.shownExtent(m.blocks[size_t(b)]);
                    if (c != std::max(e.left, left) || d != std::max(e.top, top))
                        t.clear();
                }
                want += t;
                if (c < right)
                    want += u'\t';
            }
            if (top < bottom)
                want += QStringLiteral("\r\n");
        }
        const QString got = io::RectToText(*s.grid, TGridRect{left, top, right, bottom}, false);
        if (got != want)
            fail("the copy of (" + num(left) + "," + num(top) + ")-(" + num(right) + "," + num(bottom) + ") gave \""
                 + str(got) + "\", the model \"" + str(want) + "\", after step " + num(step));
    }

    // The selection's counts: a rectangle of data cells that holds no merged block counts its
    // rows and columns; one that is a block's shown extent counts the rows and columns the block
    // shows on. The selection is given back after.
    void checkSelectionCounts(Side& s)
    {
        const Model& m = s.m;
        if (edit && edit->side == &s)
            return;
        if (!m.hasData() || !m.hasDataCols())
            return;
        TGridRect want;
        if (!m.blocks.empty() && roll(2)) {
            const Model::Extent e = m.shownExtent(m.blocks[size_t(roll(int(m.blocks.size())))]);
            if (e.empty())
                return;
            want = TGridRect{e.left, e.top, e.right, e.bottom};
        } else {
            const int top = m.firstData() + roll(m.endData() - m.firstData());
            const int left = m.firstDataCol() + roll(m.endDataCol() - m.firstDataCol());
            want = TGridRect{left, top, std::min(m.endDataCol() - 1, left + roll(3)), std::min(m.endData() - 1, top + roll(3))};
            for (int d = want.Top; d <= want.Bottom; ++d)
                for (int c = want.Left; c <= want.Right; ++c)
                    if (m.blockAt(m.realCol(c), m.realRow(d)) >= 0)
                        return;
        }
        TExtStringGridAux& g = *s.grid;
        const TGridRect before = g.Selection();
        g.SetSelection(want);
        const TGridRect sel = g.Selection();
        const int rows = g.SelectedRowCount(), cols = g.SelectedColCount();
        g.SetSelection(before);
        if (sel.Left != want.Left || sel.Top != want.Top || sel.Right != want.Right || sel.Bottom != want.Bottom)
            return; // a selection the grid widens or keeps out of its frame is no part of this model
        if (rows != want.Bottom - want.Top + 1 || cols != want.Right - want.Left + 1)
            fail("the selection (" + num(want.Left) + "," + num(want.Top) + ")-(" + num(want.Right) + ","
                 + num(want.Bottom) + ") counts " + num(rows) + " rows and " + num(cols) + " columns, after step "
                 + num(step));
    }

    // The CSV text: every shown row, every shown column, as the grid reads each cell (a merged
    // block's cells its text; the texts here need no quotes; an empty one is quoted as the grid
    // is set to).
    void checkCsv(Side& s)
    {
        const Model& m = s.m;
        QString want;
        for (int d = 0; d < m.shownRows(); ++d) {
            const int real = m.realRow(d);
            for (int c = 0; c < m.shownCols(); ++c) {
                if (c > 0)
                    want += u',';
                const QString t = m.read(m.realCol(c), real);
                want += t.isEmpty() && s.grid->QuoteEmptyCells ? QStringLiteral("\"\"") : t;
            }
            want += QStringLiteral("\r\n");
        }
        const QString got = io::SaveToCSVString(*s.grid);
        if (got != want)
            fail("the CSV text is \"" + str(got) + "\", the model's \"" + str(want) + "\", after step " + num(step));
    }

    // The fields of each line a writer writes, by the model: every shown row; every shown
    // column, or with hidden cells every real column. The CSV writer gives each cell as the grid
    // reads it (a merged block's cells its text); the XML writer gives a block's text once, in
    // the first of its cells it writes (its first written column, its first shown row), and its
    // other cells empty.
    static std::vector<QStringList> written(const Model& m, bool xml, bool hiddenCells)
    {
        std::vector<QStringList> lines;
        for (int d = 0; d < m.shownRows(); ++d) {
            const int real = m.realRow(d);
            QStringList fields;
            for (int c = 0; c < (hiddenCells ? m.cols() : m.shownCols()); ++c) {
                const int rc = hiddenCells ? c : m.realCol(c);
                const int b = m.blockAt(rc, real);
                if (!xml || b < 0) {
                    fields << m.read(rc, real);
                    continue;
                }
                // The block's first written cell.
                int firstCol = m.cols(), firstRow = m.total();
                for (const auto& [cid, rid] : m.blocks[size_t(b)].cells) {
                    const int bc = m.colById(cid), br = m.rowById(rid);
                    if (m.rows[size_t(br)].hidden != Hidden::No || (!hiddenCells && m.colHidden[size_t(bc)]))
                        continue;
                    firstCol = std::min(firstCol, bc);
                    firstRow = std::min(firstRow, br);
                }
                fields << (rc == firstCol && real == firstRow ? m.read(rc, real) : QString());
            }
            lines.push_back(fields);
        }
        return lines;
    }

    // A file the grid writes (CSV or XML, hidden cells or not), read back into a fresh grid of
    // the same frame: its cells hold the lines written, the model's; the CSV reader keeps the
    // fresh grid's footer rows (empty) after the rows it read, the XML reader sizes the grid to
    // the records.
    void checkLoad(Side& s)
    {
        const Model& m = s.m;
        TExtStringGridAux& g = *s.grid;
        const bool xml = roll(2), hiddenCells = roll(3) == 0;
        const std::vector<QStringList> lines = written(m, xml, hiddenCells);
        if (lines.empty() || lines.front().isEmpty())
            return;
        g.SaveHiddenCells = hiddenCells;
        const QByteArray bytes = xml ? io::SaveToXMLBytes(g, QStringLiteral("rows"), QStringLiteral("row"), nullptr, true)
                                     : io::SaveToCSVBytes(g, true);
        g.SaveHiddenCells = false;
        PoolEntry& e = g_scratch[s.column ? 1 : 0];
        if (!e.grid)
            e = makeGrid(s.column);
        else if (e.used)
            recycle(e);
        e.used = true;
        TExtStringGridAux& f = *e.grid;
        const int n = int(lines.size()), w = int(lines.front().size());
        setColCount(f, w);
        f.SetRowCount(n);
        f.SetFixedRows(std::min(m.fixedRows(), n - 1));
        f.SetFixedCols(std::min(m.fixedCols(), w - 1));
        const int right = m.fixedRight > 0 && w - 1 > f.FixedCols() ? 1 : 0;
        const int footers = n - m.footers > f.FixedRows() ? m.footers : 0;
        f.SetFixedRightCols(right);
        f.SetFixedFooters(footers);
        const char* what = xml ? "XML" : "CSV";
        try {
            if (xml)
                io::LoadFromXMLData(f, bytes);
            else
                io::LoadFromCSVStream(f, bytes);
        } catch (const platform::Exception& x) {
            fail(std::string("reading back the ") + what + " the grid wrote raised " + x.what() + ", after step " + num(step));
        }
        const int rows = xml ? n : n + footers;
        std::string where = std::string("the ") + what + (hiddenCells ? " with hidden cells" : "") + " read back into a "
                            + num(w) + " x " + num(n) + " grid (" + num(footers) + " footers, " + num(right)
                            + " fixed right)";
        if (f.RowCount() != rows || f.ColCount() != w)
            fail(where + " has " + num(f.ColCount()) + " x " + num(f.RowCount()) + ", the model " + num(w) + " x "
                 + num(rows) + ", after step " + num(step) + "; the file: " + bytes.toStdString());
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < w; ++c) {
                const QString want = r < n ? lines[size_t(r)][c] : QString();
                if (f.Cells(c, r) != want)
                    fail(where + " holds \"" + str(f.Cells(c, r)) + "\" at (" + num(c) + "," + num(r) + "), the model \""
                         + str(want) + "\", after step " + num(step) + "; the file: " + bytes.toStdString());
            }
    }

    // The first column a walk reaches: column 0 of a grid with nodes and no fixed column holds the
    // node glyphs, and no walk stops there.
    static int firstWalkCol(const Model& m)
    {
        const bool nodes = std::any_of(m.rows.begin(), m.rows.end(), [](const MRow& r) { return r.isNode; });
        return m.fixedCols() > 0 || !nodes ? m.fixedCols() : 1;
    }

    // The cell a merged block's shown extent is one stop at, and current at: its first shown
    // cell, or where the block begins in the node column, its cell in the next column.
    static QPoint stopOf(const Model& m, const Model::Extent& e)
    {
        return QPoint(std::max(e.left, firstWalkCol(m)), e.top);
    }

    // The stops of a walk over the data cells in the model's shown order, along the rows or down
    // the columns: every shown cell from the first column a walk reaches, a merged block once at
    // its stop, the fixed right columns and the footer rows left out.
    static std::vector<QPoint> walkStops(const Model& m, bool down)
    {
        const int first = firstWalkCol(m);
        std::vector<QPoint> stops;
        const int lines = down ? m.endDataCol() - first : m.endData() - m.firstData();
        const int along = down ? m.endData() - m.firstData() : m.endDataCol() - first;
        for (int l = 0; l < lines; ++l)
            for (int a = 0; a < along; ++a) {
                const int c = down ? first + l : first + a, d = down ? m.firstData() + a : m.firstData() + l;
                if (const int b = m.blockAt(m.realCol(c), m.realRow(d)); b >= 0) {
                    if (stopOf(m, m.shownExtent(m.blocks[size_t(b)])) != QPoint(c, d))
                        continue;
                }
                stops.emplace_back(c, d);
            }
        return stops;
    }

    // A Tab or Enter walk needs data cells, an editing grid and no edit open in either grid (the
    // editor a walk opens takes the focus from it, which ends it).
    bool walkable(const Side& s) const
    {
        const Model& m = s.m;
        return !edit && m.hasData() && m.hasDataCols() && !editorOpen(s)
               && s.grid->options().testFlag(platform::goEditing);
    }

    static std::string stopList(const std::vector<QPoint>& stops)
    {
        std::string order;
        for (const QPoint& p : stops)
            order += " (" + num(p.x()) + "," + num(p.y()) + ")";
        return order;
    }

    // The Tab walk over the data cells, along the rows or down the columns: from a cell where
    // it may stop to the next one in the model's shown order, a merged block one stop at its
    // first shown cell, hidden rows and columns passed, the fixed right columns and the footer
    // rows left out (and column 0 of a grid with nodes and no fixed column, where the node
    // glyphs are). The walk's wrap at the end of the data is no part of this check. The current
    // cell is given back after.
    void checkTabWalk(Side& s)
    {
        const Model& m = s.m;
        TExtStringGridAux& g = *s.grid;
        if (!walkable(s))
            return;
        const bool down = roll(2);
        std::vector<QPoint> stops = walkStops(m, down);
        if (stops.size() < 2)
            return;
        // Shift+Tab walks the same stops the other way.
        const bool back = roll(3) == 0;
        if (back)
            std::reverse(stops.begin(), stops.end());
        const int from = roll(int(stops.size()) - 1);
        const int presses = 1 + roll(std::min(4, int(stops.size()) - 1 - from));
        const int wasCol = g.Col(), wasRow = g.Row();
        g.MoveToCell(stops[size_t(from)].x(), stops[size_t(from)].y());
        if (g.Col() != stops[size_t(from)].x() || g.Row() != stops[size_t(from)].y())
            fail("the current cell went to (" + num(g.Col()) + "," + num(g.Row()) + ") for (" + num(stops[size_t(from)].x())
                 + "," + num(stops[size_t(from)].y()) + "), after step " + num(step));
        const platform::TGridOptions options = g.options();
        const TAdvanceDirection direction = g.Navigation.TabAdvanceDirection;
        const bool autoEdit = g.Navigation.AdvanceAutoEdit;
        g.setOptions(options | platform::goTabs);
        g.Navigation.TabAdvanceDirection = down ? adTopBottom : adLeftRight;
        // No editor opens on the cells reached (a click on each, which costs more than the rest
        // of an input).
        g.Navigation.AdvanceAutoEdit = false;
        std::string walked = "(" + num(g.Col()) + "," + num(g.Row()) + ")";
        for (int k = 1; k <= presses; ++k) {
            if (back) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier);
                QApplication::sendEvent(&g, &press);
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backtab, Qt::ShiftModifier);
                QApplication::sendEvent(&g, &release);
                settle();
            } else {
                key(&g, Qt::Key_Tab);
            }
            walked += " (" + num(g.Col()) + "," + num(g.Row()) + ")";
            const QPoint want = stops[size_t(from + k)];
            if (g.Col() != want.x() || g.Row() != want.y()) {
                const std::string order = stopList(stops);
                fail(std::string(back ? "the Shift+Tab walk " : "the Tab walk ") + (down ? "down the columns " : "along the rows ") + walked
                     + " reached (" + num(g.Col()) + "," + num(g.Row()) + "), the model (" + num(want.x()) + ","
                     + num(want.y()) + ") of its stops" + order + ", after step " + num(step));
            }
        }
        if (trace)
            std::fprintf(stderr, "  %s walk %s\n", back ? "Shift+Tab" : "Tab", walked.c_str());
        g.Navigation.TabAdvanceDirection = direction;
        g.Navigation.AdvanceAutoEdit = autoEdit;
        g.setOptions(options);
        if (wasCol >= 0 && wasRow >= 0 && wasCol < g.ColCount() && wasRow < g.RowCount())
            g.MoveToCell(wasCol, wasRow);
    }

    // The shown extent of the cell (display column, display row): its merged block's, or the cell.
    static Model::Extent extentAt(const Model& m, int c, int d)
    {
        if (const int b = m.blockAt(m.realCol(c), m.realRow(d)); b >= 0) {
            const Model::Extent e = m.shownExtent(m.blocks[size_t(b)]);
            if (!e.empty())
                return e;
        }
        return Model::Extent{c, d, c, d};
    }

    // Sends a key with its modifiers to the grid, as a user's press and release.
    static void pressKey(QWidget* to, int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent down(QEvent::KeyPress, k, mods);
        QApplication::sendEvent(to, &down);
        QKeyEvent up(QEvent::KeyRelease, k, mods);
        QApplication::sendEvent(to, &up);
        settle();
    }

    // The cursor keys over the data cells: Left, Right, Up and Down step past the shown extent
    // of the current cell's merged block, from the row (for Left and Right) or the column (for
    // Up and Down) the walk entered the block on, and stop at the edges of the data; Home and End
    // go to the first and last data column of the row, Ctrl+Home and Ctrl+End to the first and
    // the last data cell. A cell in a merged block is current at the block's first shown cell.
    // The current cell is given back after.
    void checkKeyWalk(Side& s)
    {
        const Model& m = s.m;
        TExtStringGridAux& g = *s.grid;
        if (edit || !m.hasData() || !m.hasDataCols() || editorOpen(s))
            return;
        const std::vector<QPoint> stops = walkStops(m, false);
        if (stops.empty())
            return;
        const int first = firstWalkCol(m), last = m.endDataCol() - 1, top = m.firstData(), bottom = m.endData() - 1;
        if (first > last)
            return;
        const QPoint from = stops[size_t(roll(int(stops.size())))];
        const int wasCol = g.Col(), wasRow = g.Row();
        // A cursor already in the start's block may remember the line an earlier walk came into
        // it on (putting it back on a cell of that block, or on a cell it may not stand on, never
        // took it out). The walk starts fresh: out of the block first, or no walk.
        if (const Model::Extent e = extentAt(m, from.x(), from.y());
            g.Col() >= e.left && g.Col() <= e.right && g.Row() >= e.top && g.Row() <= e.bottom
            && (e.left != e.right || e.top != e.bottom)) {
            const auto outside = std::find_if(stops.begin(), stops.end(), [&](const QPoint& p) {
                return p.x() < e.left || p.x() > e.right || p.y() < e.top || p.y() > e.bottom;
            });
            if (outside == stops.end())
                return;
            g.MoveToCell(outside->x(), outside->y());
        }
        g.MoveToCell(from.x(), from.y());
        if (g.Col() != from.x() || g.Row() != from.y())
            fail("the current cell went to (" + num(g.Col()) + "," + num(g.Row()) + ") for (" + num(from.x()) + ","
                 + num(from.y()) + "), after step " + num(step));
        // The cell the walk stands on (inside a block: the one it entered the block on) and the
        // current cell the grid shows for it.
        // The current cell the grid shows (a block's first shown cell), and the line an arrow
        // came into the current block on: the row of a step across, the column of a step down or
        // up (-1 for none: the walk leaves the block from its first shown row or column). Kept
        // until the cursor leaves the block.
        QPoint current = from;
        int entryRow = -1, entryCol = -1;
        std::string walked = "(" + num(from.x()) + "," + num(from.y()) + ")";
        const int presses = 1 + roll(5);
        for (int k = 0; k < presses; ++k) {
            const Model::Extent e = extentAt(m, current.x(), current.y());
            enum { Left, Right, Up, Down, Home, End, CtrlHome, CtrlEnd } const what = decltype(Left)(roll(8));
            const bool across = what == Left || what == Right, upDown = what == Up || what == Down;
            // Left and Right on a node row whose current cell is merged close and open the node:
            // no walk.
            if (across && m.isNode(current.y()) && m.blockAt(m.realCol(current.x()), m.realRow(current.y())) >= 0)
                break;
            const int fromRow = entryRow >= 0 ? entryRow : e.top, fromCol = entryCol >= 0 ? entryCol : stopOf(m, e).x();
            std::optional<QPoint> to;
            switch (what) {
            case Left: to = e.left > first ? std::optional(QPoint(e.left - 1, fromRow)) : std::nullopt; break;
            case Right: to = e.right < last ? std::optional(QPoint(e.right + 1, fromRow)) : std::nullopt; break;
            case Up: to = e.top > top ? std::optional(QPoint(fromCol, e.top - 1)) : std::nullopt; break;
            case Down: to = e.bottom < bottom ? std::optional(QPoint(fromCol, e.bottom + 1)) : std::nullopt; break;
            case Home: to = QPoint(first, current.y()); break;
            case End: to = QPoint(last, current.y()); break;
            case CtrlHome: to = QPoint(first, top); break;
            case CtrlEnd: to = QPoint(last, bottom); break;
            }
            // An arrow at the edge of the data stays; what the block remembers then is not
            // followed.
            if (!to && (entryRow >= 0 || entryCol >= 0))
                break;
            const Model::Extent landed = to ? extentAt(m, to->x(), to->y()) : e;
            const QPoint stop = stopOf(m, landed);
            static constexpr int kKeys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,   Qt::Key_Down,
                                            Qt::Key_Home, Qt::Key_End,   Qt::Key_Home, Qt::Key_End};
            static constexpr const char* kKeyNames[] = {"Left", "Right", "Up", "Down", "Home", "End", "Ctrl+Home", "Ctrl+End"};
            pressKey(&g, kKeys[what], what == CtrlHome || what == CtrlEnd ? Qt::ControlModifier : Qt::NoModifier);
            walked += std::string(" ") + kKeyNames[what] + " (" + num(g.Col()) + "," + num(g.Row()) + ")";
            // Home, End, Ctrl+Home or Ctrl+End onto a cell of the current block's shown extent
            // leaves the cursor in the block: the line an arrow came in on is kept.
            const bool staysInBlock = to && !across && !upDown && to->x() >= e.left && to->x() <= e.right
                                      && to->y() >= e.top && to->y() <= e.bottom;
            if (to && !staysInBlock) {
                current = stop;
                entryRow = across && to->y() != stop.y() ? to->y() : -1;
                entryCol = upDown && to->x() != stop.x() ? to->x() : -1;
            }
            if (g.Col() != current.x() || g.Row() != current.y())
                fail("the cursor walk " + walked + " reached (" + num(g.Col()) + "," + num(g.Row()) + "), the model ("
                     + num(current.x()) + "," + num(current.y()) + ") of the data cells (" + num(first) + ","
                     + num(top) + ")-(" + num(last) + "," + num(bottom) + ") and stops" + stopList(stops)
                     + ", after step " + num(step));
        }
        if (trace)
            std::fprintf(stderr, "  cursor walk %s\n", walked.c_str());
        if (wasCol >= 0 && wasRow >= 0 && wasCol < g.ColCount() && wasRow < g.RowCount())
            g.MoveToCell(wasCol, wasRow);
    }

    // Enter with AdvanceOnEnter, along the rows or down the columns: from an editor opened on a
    // stop, each Enter takes the unchanged text and opens the editor on the next stop of the
    // model's shown order (the stops of the Tab walk). The walk's wrap at the end of the data is
    // no part of this check. The editor is closed with Escape after, the current cell given back.
    void checkEnterWalk(Side& s)
    {
        const Model& m = s.m;
        TExtStringGridAux& g = *s.grid;
        if (!walkable(s))
            return;
        const bool down = roll(2);
        const std::vector<QPoint> stops = walkStops(m, down);
        if (stops.size() < 2)
            return;
        const int from = roll(int(stops.size()) - 1);
        // Each Enter opens the editor on the next stop, which costs more than the rest of a
        // step: two at most.
        const int presses = 1 + roll(std::min(2, int(stops.size()) - 1 - from));
        const int wasCol = g.Col(), wasRow = g.Row();
        const bool onEnter = g.Navigation.AdvanceOnEnter, autoEdit = g.Navigation.AdvanceAutoEdit;
        const TAdvanceDirection direction = g.Navigation.AdvanceDirection();
        g.Navigation.AdvanceOnEnter = true;
        g.Navigation.AdvanceAutoEdit = true;
        g.Navigation.SetAdvanceDirection(down ? adTopBottom : adLeftRight);
        auto giveBack = [&] {
            g.Navigation.AdvanceOnEnter = onEnter;
            g.Navigation.AdvanceAutoEdit = autoEdit;
            g.Navigation.SetAdvanceDirection(direction);
        };
        const QPoint start = stops[size_t(from)];
        g.EditCell(start.x(), m.realRow(start.y()));
        settle();
        if (!editorOpen(s) || g.Col() != start.x() || g.Row() != start.y()) {
            // An editor the grid does not open here (a cell it holds editing back for) is no
            // part of this check.
            if (editorOpen(s))
                pressKey(g.NormalEdit()->editWidget(), Qt::Key_Escape);
            giveBack();
            return;
        }
        std::string walked = "(" + num(g.Col()) + "," + num(g.Row()) + ")";
        if (g.NormalEdit()->text() != m.read(m.realCol(start.x()), m.realRow(start.y())))
            fail("the editor opened on (" + num(start.x()) + "," + num(start.y()) + ") holds \"" + str(g.NormalEdit()->text())
                 + "\", the cell \"" + str(m.read(m.realCol(start.x()), m.realRow(start.y()))) + "\", after step " + num(step));
        for (int k = 1; k <= presses; ++k) {
            pressKey(g.NormalEdit()->editWidget(), Qt::Key_Return);
            walked += " (" + num(g.Col()) + "," + num(g.Row()) + ")";
            const QPoint want = stops[size_t(from + k)];
            if (g.Col() != want.x() || g.Row() != want.y() || !editorOpen(s))
                fail(std::string("the Enter walk ") + (down ? "down the columns " : "along the rows ") + walked
                     + (editorOpen(s) ? "" : " (editor closed)") + " reached (" + num(g.Col()) + "," + num(g.Row())
                     + "), the model (" + num(want.x()) + "," + num(want.y()) + ") of its stops" + stopList(stops)
                     + ", after step " + num(step));
            // The editor opens with the text of the cell it opens on.
            const QString text = m.read(m.realCol(want.x()), m.realRow(want.y()));
            if (g.NormalEdit()->text() != text)
                fail("the Enter walk " + walked + " opened the editor with \"" + str(g.NormalEdit()->text())
                     + "\" on a cell holding \"" + str(text) + "\", after step " + num(step));
        }
        if (trace)
            std::fprintf(stderr, "  Enter walk %s\n", walked.c_str());
        pressKey(g.NormalEdit()->editWidget(), Qt::Key_Escape);
        if (editorOpen(s))
            fail("the editor stays open after Escape at the end of the Enter walk " + walked + ", after step " + num(step));
        giveBack();
        if (wasCol >= 0 && wasRow >= 0 && wasCol < g.ColCount() && wasRow < g.RowCount())
            g.MoveToCell(wasCol, wasRow);
    }

    void checkReadOnly(Side& s)
    {
        switch (roll(8)) {
        case 0: checkFind(s); break;
        case 1: checkCopy(s); break;
        case 2: checkSelectionCounts(s); break;
        case 3: checkTabWalk(s); break;
        case 4: checkKeyWalk(s); break;
        case 5:
            // The Enter walk opens editors, which cost more than the other checks together: it
            // takes one turn in four of its own.
            if (roll(4) == 0)
                checkEnterWalk(s);
            else
                checkKeyWalk(s);
            break;
        case 6: checkCsv(s); break;
        default: checkLoad(s); break;
        }
    }

    // The end of an input's checks: every kind of read-only call, the search, the copy, the
    // selection's counts and the CSV text on both grids, the Tab walk on one and the cursor walk
    // on the other, and the two that cost the most on one of them, chosen by the generator: the
    // file read back, and the Enter walk, whose editors cost more than all the rest of the end
    // together, at the end of every other input.
    void checkEveryKind()
    {
        const int costly = roll(4), tabWalk = roll(2);
        for (int i = 0; i < 2; ++i) {
            Side& s = sides[i];
            checkFind(s);
            checkCopy(s);
            checkSelectionCounts(s);
            checkCsv(s);
            if (i == tabWalk)
                checkTabWalk(s);
            else
                checkKeyWalk(s);
            if (i == costly % 2) {
                checkLoad(s);
                if (costly < 2)
                    checkEnterWalk(s);
            }
        }
    }

    enum Op {
        opWrite, opInsertRows, opRemoveRows, opMoveRows, opMoveRow, opSwapRows, opInsertCols, opRemoveCols,
        opMoveColumn, opSwapColumns, opHideRows, opUnHideRows, opHideColumn, opUnHideColumn, opFilter, opUnFilter,
        opSort, opAddNode, opContract, opExpand, opMerge, opSplit, opOpenEdit, opType, opCommit, opCancel, opPaste,
        opUndo, opRedo, opFooters, opFixedRight, opDrop, opFixedRows, opFixedCols, opFill, opLoad, opSmartFill, opCount
    };
    static constexpr const char* kNames[opCount] = {
        "write", "insert rows", "remove rows", "move rows", "move row", "swap rows", "insert columns",
        "remove columns", "move column", "swap columns", "hide rows", "show rows", "hide column", "show column",
        "filter", "filter off", "sort", "add node", "contract node", "expand node", "merge", "split", "open edit",
        "type", "commit edit", "cancel edit", "paste", "undo", "redo", "footer rows", "fixed right columns",
        "drag and drop", "fixed rows", "fixed columns", "fill", "load", "smart fill"};

    // Steps that insert, remove, move, sort, hide, show or filter rows or columns, or change
    // the frame (and so may move the cell an edit was opened on or make it a fixed one): an
    // open edit ends first, validated in its cell.
    static bool endsEdit(int op)
    {
        return (op >= opInsertRows && op <= opExpand) || op == opDrop || op == opFooters || op == opFixedRight
               || op == opFixedRows || op == opFixedCols || op == opLoad;
    }
    // Steps whose model carries merged blocks along: the blocks are made to fit after them.
    static bool carriesBlocks(int op)
    {
        return (op >= opInsertRows && op <= opSwapColumns) || op == opSort || op == opAddNode || op == opContract
               || op == opExpand || op == opHideRows || op == opUnHideRows || op == opFilter || op == opUnFilter;
    }

    static bool editorOpen(const Side& s)
    {
        return s.grid->EditMode() && s.grid->NormalEdit() && s.grid->NormalEdit()->isVisible();
    }

    void runStep(int op, Side& s)
    {
        // Undo and redo make another cell current: with an edit open in the grid they wait
        // (what they do to the edit is no part of this model).
        if (edit && edit->side == &s && (op == opUndo || op == opRedo))
            return;
        // A step that may end the edit ends it first: the typed text is validated in its cell
        // (where it stands while typed) and the change recorded before anything of the step; a
        // value refused there is dropped, the cell keeps its value. The model does so before
        // the step (which then works with the cell's new value) and takes it back when the edit
        // stays open. A block merged over the edited cell, its base elsewhere, ends it too.
        Side* edited = edit && (endsEdit(op) || op == opMerge) ? edit->side : nullptr;
        long undoAt = -1;
        int undoLevel = 0;
        if (edited) {
            Model& m = edited->m;
            const int real = m.rowById(edit->rowId), col = m.colById(edit->colId);
            const bool changed = edit->typed != edit->orig;
            const auto [ok, value] = changed ? validated(*edited, edit->typed) : std::make_pair(true, edit->typed);
            if (ok && changed) {
                undoAt = long(m.undo.size());
                undoLevel = m.undoLevel;
                m.undo.push_back(MUndo{edit->colId, edit->rowId, value, edit->orig});
                m.undoLevel = int(m.undo.size());
            }
            m.write(col, real, ok ? value : edit->orig);
        }
        doStep(op, s);
        if (edited && edit) {
            Model& m = edited->m;
            if (editorOpen(*edited)) {
                const int real = m.rowById(edit->rowId), col = m.colById(edit->colId);
                if (real >= 0 && col >= 0)
                    m.write(col, real, edit->written || edit->refused ? edit->orig : edit->typed);
                if (undoAt >= 0) {
                    m.undo.erase(m.undo.begin() + undoAt);
                    m.undoLevel = undoLevel;
                }
            } else {
                edit.reset();
            }
        }
        if (carriesBlocks(op) || op == opDrop)
            repair(s.m);
        // A node row moved to the end, or rows gone after it, leave no span past the last row.
        for (Side& side : sides)
            side.m.fitNodeSpans();
        for (Side& side : sides)
            undoFollows(side.m);
    }

    void doStep(int op, Side& s)
    {
        switch (op) {
        case opWrite: write(s); break;
        case opInsertRows: insertRows(s); break;
        case opRemoveRows: removeRows(s); break;
        case opMoveRows: moveRows(s); break;
        case opMoveRow: moveRow(s); break;
        case opSwapRows: swapRows(s); break;
        case opInsertCols: insertCols(s); break;
        case opRemoveCols: removeCols(s); break;
        case opMoveColumn: moveColumn(s); break;
        case opSwapColumns: swapColumns(s); break;
        case opHideRows: hideRows(s); break;
        case opUnHideRows: unhideRows(s); break;
        case opHideColumn: hideColumn(s); break;
        case opUnHideColumn: unhideColumn(s); break;
        case opFilter: filter(s); break;
        case opUnFilter: unfilter(s); break;
        case opSort: sort(s); break;
        case opAddNode: addNode(s); break;
        case opContract: contractNode(s); break;
        case opExpand: expandNode(s); break;
        case opMerge: merge(s); break;
        case opSplit: split(s); break;
        case opOpenEdit: openEdit(s); break;
        case opType: typeInEdit(); break;
        case opCommit: endEdit(true); break;
        case opCancel: endEdit(false); break;
        case opPaste: paste(s); break;
        case opUndo: undo(s); break;
        case opRedo: redo(s); break;
        case opFooters: footers(s); break;
        case opFixedRight: fixedRight(s); break;
        case opDrop: drop(s, in.pick(2) ? sides[0] : sides[1]); break;
        case opFixedRows: fixedRows(s); break;
        case opFixedCols: fixedCols(s); break;
        case opFill: fill(s); break;
        case opLoad: load(s); break;
        case opSmartFill: smartFill(s); break;
        default: break;
        }
    }

    void run()
    {
        const int kind = in.byte();
        rng = 2654435761u ^ uint32_t(in.size * 40503u) ^ uint32_t(kind);
        make(sides[0], 0, kind & 1, 0);
        make(sides[1], 1, kind & 2, 450);
        check(sides[0], "set-up", 0, true);
        check(sides[1], "set-up", 0, true);
        while (in.more() && step < 200) {
            ++step;
            const size_t opAt = in.at;
            const int b = in.byte();
            const int op = (b & 0x7f) % opCount;
            // The read-only calls cost more than the steps: one follows the steps whose operation
            // byte is taken from the second run of the operations (37 .. 73, which name every
            // operation once), about one step in four of a random input, and the fuzzer reaches
            // one after any step by choosing the byte.
            const bool readOnlyAfter = (b & 0x7f) / opCount == 1;
            Side& s = sides[b >> 7];
            if (trace)
                std::fprintf(stderr, "step %d: %s on grid %d%s, current (%d,%d) of %d x %d%s%s\n", step, kNames[op],
                             b >> 7, edit ? " (editing)" : "", s.grid->Col(), s.grid->Row(), s.grid->ColCount(),
                             s.grid->RowCount(), s.grid->EditMode() ? ", edit mode" : "",
                             s.grid->editorMode() ? ", editor mode" : "");
            // A grid checked only in part since its last whole check is checked whole before a
            // step that takes rows or columns away; the model of each grid the step may reach is
            // taken before it, for the check after it to find the rows it changed.
            const bool removes = op == opRemoveRows || op == opRemoveCols || op == opLoad || op == opDrop;
            for (Side& side : sides)
                if (&side == &s || op == opDrop) {
                    if (removes && side.partChecks > 0)
                        check(side, "the steps before", step - 1, true);
                    if (!readOnlyAfter)
                        side.before.take(side.m);
                }
            try {
                runStep(op, s);
            } catch (const platform::Exception& e) {
                fail("step " + num(step) + " (" + kNames[op] + ") raised " + e.what());
            }
            if (trace && std::getenv("VN_GRID_MODEL_DUMP"))
                dump(s);
            if (trace)
                std::fprintf(stderr, "  (bytes %zu to %zu)\n", opAt, in.at);
            // The step's grid, and both after a drop (which may reach the other one).
            for (Side& side : sides)
                if (&side == &s || op == opDrop)
                    check(side, kNames[op], step, readOnlyAfter);
            if (readOnlyAfter)
                checkReadOnly(s);
        }
        if (edit)
            endEdit(false);
        check(sides[0], "the end", step, true);
        check(sides[1], "the end", step, true);
        checkEveryKind();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 4096)
        return 0;
    (void)window();
    g_label = 0;
    {
        Run run;
        run.in = Input{data, size};
        run.run();
    }
    // The grids give back what the input made in them before the input ends, so that an input
    // frees what it takes.
    static const bool fresh = std::getenv("VN_GRID_MODEL_FRESH") != nullptr;
    auto giveBack = [](PoolEntry& e) {
        if (e.grid && fresh) {
            delete e.grid;
            e.grid = nullptr;
        } else if (e.grid && e.used) {
            recycle(e);
        }
        e.used = false;
    };
    for (auto& side : g_pool)
        for (PoolEntry& e : side)
            giveBack(e);
    // So does the grid the last written file was read back into.
    for (PoolEntry& e : g_scratch)
        giveBack(e);
    // Nor does a grid keep the keyboard focus into the next input: a new grid has none.
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    // The clipboard's data, of a copy, cut, paste or fill, goes with the input that put it there.
    QGuiApplication::clipboard()->clear();
    // Controls a grid let go of meanwhile (deleted later) go with the input too.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    return 0;
}
