// The column grid and the string grid with its windows against a plain model of their cells:
// random sequences of program calls and user steps (rows and columns inserted, removed, moved
// and swapped, rows and columns hidden and shown, filter levels on and off, sorts, nodes
// contracted and expanded, merged blocks, footer rows and fixed right columns, edits opened,
// typed, committed or cancelled with other calls between, text pastes, drags within a grid and
// onto a second grid, undo and redo). After every step each cell of the store, shown or hidden,
// must hold what the model says: no text in a cell nobody wrote, no text lost or doubled,
// hidden and filtered rows and columns coming back as they were, and a refused or empty step
// changing nothing. Every cell text is unique, so a text in the wrong cell is caught at once.
//
// The input is a list of steps: a first byte picks the grid class and its frame (footer rows,
// fixed right columns), then each step is an operation byte followed by its argument bytes.
#include "GuiHarness.h"
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/column/ColumnGrid.h"
#include "controls/grid/core/GridSettings.h"
#include "controls/grid/input/GridDropTarget.h"
#include "controls/grid/io/Clipboard.h"
#include "platform/core/Errors.h"
#include "platform/exchange/Exchange.h"

#include <QApplication>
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

// --- the model -----------------------------------------------------------------------------------

enum class Hidden { No, Range, Filter, Node };

struct MRow {
    std::vector<QString> cells; // by real column
    Hidden hidden = Hidden::No;
    int level = -1; // the filter level that hid it
    int node = -1;  // the id of the node row whose contraction hid it
    int id = 0;
};

// A merged block: its base and its cells, store columns col .. col + cols - 1 in the real rows
// its span reaches over (rows hidden between the shown rows it was merged over are its cells).
struct MBlock {
    int col = 0, row = 0; // base: real column, real row
    int cols = 1, rows = 1;
    std::vector<int> members;
};

// A recorded change: its cell by the identities of its column and row, so that it follows the
// cell wherever rows and columns go (and is dropped with it).
struct MUndo {
    int colId = -1, rowId = -1;
    QString value, orig;
    bool start = false, stop = false;
    bool marker() const { return start || stop; }
};

struct Model {
    std::vector<MRow> rows;
    std::vector<bool> colHidden;
    std::vector<int> colIds; // each column's identity, as rows have theirs
    int filterLevel = 0;
    int nextId = 0;
    std::vector<MBlock> blocks;
    std::vector<MUndo> undo;
    int undoLevel = 0;

    int cols() const { return int(colHidden.size()); }
    int shownRows() const
    {
        return int(std::count_if(rows.begin(), rows.end(), [](const MRow& r) { return r.hidden == Hidden::No; }));
    }
    int shownCols() const { return int(std::count(colHidden.begin(), colHidden.end(), false)); }
    int realRow(int d) const
    {
        for (int r = 0; r < int(rows.size()); ++r)
            if (rows[size_t(r)].hidden == Hidden::No && d-- == 0)
                return r;
        return int(rows.size());
    }
    int displRow(int real) const
    {
        int d = 0;
        for (int r = 0; r < real && r < int(rows.size()); ++r)
            d += rows[size_t(r)].hidden == Hidden::No ? 1 : 0;
        return d;
    }
    int realCol(int d) const
    {
        for (int c = 0; c < cols(); ++c)
            if (!colHidden[size_t(c)] && d-- == 0)
                return c;
        return 0;
    }
    int displCol(int real) const
    {
        int d = 0;
        for (int c = 0; c < real && c < cols(); ++c)
            d += colHidden[size_t(c)] ? 0 : 1;
        return d;
    }
    std::vector<int> shownReals() const
    {
        std::vector<int> out;
        for (int r = 0; r < int(rows.size()); ++r)
            if (rows[size_t(r)].hidden == Hidden::No)
                out.push_back(r);
        return out;
    }
    int rowById(int id) const
    {
        for (int r = 0; r < int(rows.size()); ++r)
            if (rows[size_t(r)].id == id)
                return r;
        return -1;
    }
    MRow emptyRow()
    {
        MRow r;
        r.cells.assign(size_t(cols()), QString());
        r.id = ++nextId;
        return r;
    }
    // New rows at display place d stand before the row shown there, after the hidden rows in
    // front of it; at the end they follow every row.
    void insert(int d, const std::vector<MRow>& block)
    {
        const int at = realRow(d);
        rows.insert(rows.begin() + at, block.begin(), block.end());
    }
    std::vector<MRow> removeShown(int d, int count)
    {
        const std::vector<int> reals = shownReals();
        std::vector<MRow> out;
        for (int k = count - 1; k >= 0; --k) {
            out.insert(out.begin(), rows[size_t(reals[size_t(d + k)])]);
            rows.erase(rows.begin() + reals[size_t(d + k)]);
        }
        return out;
    }
    // The merged block a real cell lies in, or null.
    const MBlock* blockAt(int col, int row) const
    {
        for (const MBlock& b : blocks)
            if (col >= b.col && col < b.col + b.cols
                && std::find(b.members.begin(), b.members.end(), row) != b.members.end())
                return &b;
        return nullptr;
    }
    // What Cells gives for a cell (real column, real row): a merged block's base text.
    QString read(int col, int row) const
    {
        if (const MBlock* b = blockAt(col, row))
            return rows[size_t(b->row)].cells[size_t(b->col)];
        return rows[size_t(row)].cells[size_t(col)];
    }
    void write(int col, int row, const QString& text)
    {
        if (const MBlock* b = blockAt(col, row)) {
            col = b->col;
            row = b->row;
        }
        rows[size_t(row)].cells[size_t(col)] = text;
    }
    int colById(int id) const
    {
        const auto it = std::find(colIds.begin(), colIds.end(), id);
        return it == colIds.end() ? -1 : int(it - colIds.begin());
    }
    void insertCols(int at, int count)
    {
        colHidden.insert(colHidden.begin() + at, size_t(count), false);
        for (int i = 0; i < count; ++i)
            colIds.insert(colIds.begin() + at + i, ++nextId);
        for (MRow& r : rows)
            r.cells.insert(r.cells.begin() + at, size_t(count), QString());
    }
    void removeCols(int at, int count)
    {
        colHidden.erase(colHidden.begin() + at, colHidden.begin() + at + count);
        colIds.erase(colIds.begin() + at, colIds.begin() + at + count);
        for (MRow& r : rows)
            r.cells.erase(r.cells.begin() + at, r.cells.begin() + at + count);
    }
};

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

struct Side {
    TExtStringGridAux* grid = nullptr;
    std::function<void(int, int)> moveMouse;
    TExtGridUndoRedo* undo = nullptr;
    Model m;
};

int g_label = 0;
QString label() { return QStringLiteral("L%1").arg(++g_label); }

// One window for the whole run, never destroyed (it must not outlive the application).
QWidget* window()
{
    static QWidget* w = [] {
        auto* win = new QWidget;
        win->resize(900, 700);
        win->show();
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

// --- the checks ----------------------------------------------------------------------------------

void check(const Side& s, const char* step, int n)
{
    const TExtStringGridAux& g = *s.grid;
    const Model& m = s.m;
    auto where = [&](const char* what) {
        return std::string(what) + " after step " + std::to_string(n) + " (" + step + ")";
    };
    if (g.TotalRowCount() != int(m.rows.size()) || g.RowCount() != m.shownRows())
        fail(where("row counts") + ": grid " + std::to_string(g.RowCount()) + "/" + std::to_string(g.TotalRowCount())
             + ", model " + std::to_string(m.shownRows()) + "/" + std::to_string(m.rows.size()));
    if (g.TotalColCount() != m.cols() || g.ColCount() != m.shownCols())
        fail(where("column counts") + ": grid " + std::to_string(g.ColCount()) + "/"
             + std::to_string(g.TotalColCount()) + ", model " + std::to_string(m.shownCols()) + "/"
             + std::to_string(m.cols()));
    for (int c = 0; c < m.cols(); ++c)
        if (g.IsHiddenColumn(c) != m.colHidden[size_t(c)])
            fail(where("hidden column") + " " + std::to_string(c));
    for (int r = 0; r < int(m.rows.size()); ++r) {
        const MRow& row = m.rows[size_t(r)];
        if (g.IsHiddenRow(r) != (row.hidden != Hidden::No))
            fail(where("hidden row") + " " + std::to_string(r));
        for (int c = 0; c < m.cols(); ++c) {
            const QString got = g.AllGridCells(c, r);
            if (got != row.cells[size_t(c)])
                fail(where("cell") + " col " + std::to_string(c) + " real row " + std::to_string(r) + ": grid \""
                     + str(got) + "\", model \"" + str(row.cells[size_t(c)]) + "\"");
        }
    }
    // What the shown cells read, merged blocks resolved to their base.
    const std::vector<int> reals = m.shownReals();
    for (int d = 0; d < int(reals.size()); ++d)
        for (int c = 0; c < m.cols(); ++c) {
            const QString got = g.Cells(c, d);
            const QString want = m.read(c, reals[size_t(d)]);
            if (got != want)
                fail(where("read") + " col " + std::to_string(c) + " row " + std::to_string(d) + ": grid \""
                     + str(got) + "\", model \"" + str(want) + "\"");
        }
}


// --- the run -------------------------------------------------------------------------------------

struct Edit {
    Side* side = nullptr;
    int rowId = -1; // the model row of the edited cell
    int col = -1;   // its real column
    QString orig;   // the cell's value: its text when the edit opened, or what the program wrote since
    QString typed;
    // The program wrote the cell since the last key: the cell holds what was written, the
    // editor still what was typed.
    bool written = false;
};

struct Run {
    // VN_GRID_MODEL_TRACE=1 names each step on the error output (to read a reproducer).
    const bool trace = std::getenv("VN_GRID_MODEL_TRACE") != nullptr;
    Input in;
    Side sides[2];
    std::optional<Edit> edit;
    int step = 0;

    // A grid left with its header row alone counts it as a data row until its data rows come
    // back (its fixed row count shrinks with the rows and grows back with them).
    static int firstData(const Side& s) { return s.grid->FixedRows(); }
    static int endData(const Side& s) { return s.grid->RowCount() - s.grid->FixedFooters(); }
    static int firstDataCol(const Side& s) { return s.grid->FixedCols(); }
    // The fixed right columns are the last real columns, hidden ones included: the data
    // columns are the shown ones before them.
    static int endDataCol(const Side& s) { return s.m.displCol(fixedRightReal(s)); }
    static bool hasData(const Side& s) { return endData(s) > firstData(s); }
    // The real index where the fixed right columns begin (the total without any).
    static int fixedRightReal(const Side& s) { return std::max(0, s.m.cols() - s.grid->FixedRightCols()); }

    void setColCount(Side& s, int n)
    {
        if (auto* cg = dynamic_cast<TExtColumnGrid*>(s.grid))
            cg->SetColCount(n);
        else
            s.grid->SetColCount(n);
    }

    void make(Side& s, bool column, int x)
    {
        const int cols = in.range(3, 7), rows = in.range(3, 9);
        const int frame = in.byte();
        if (column) {
            auto* g = new OpenColumn(window());
            s.grid = g;
            s.moveMouse = [g](int px, int py) { g->moveMouse(px, py); };
        } else {
            auto* g = new OpenAux(window());
            s.grid = g;
            s.moveMouse = [g](int px, int py) { g->moveMouse(px, py); };
        }
        TExtStringGridAux& grid = *s.grid;
        grid.setGeometry(x, 0, 440, 680);
        setColCount(s, cols);
        grid.SetRowCount(rows);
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
        if (rows > 3)
            grid.SetFixedFooters(frame & 3 ? (frame & 3) == 3 ? 2 : 1 : 0);
        if (cols > 3)
            grid.SetFixedRightCols(frame & 4 ? 1 : 0);
        grid.show();
        settle();
    }

    // Merged blocks are taken apart before a step that moves cells around them (how a block
    // follows its rows through such a step is no part of this model), through a shown cell of
    // theirs. False when a block has every row hidden, which no call can reach.
    bool splitAll(Side& s)
    {
        std::vector<MBlock> kept;
        for (const MBlock& b : s.m.blocks) {
            int shown = -1;
            for (int r : b.members)
                if (shown < 0 && s.m.rows[size_t(r)].hidden == Hidden::No)
                    shown = r;
            if (shown < 0)
                kept.push_back(b);
            else
                s.grid->SplitCells(b.col, s.m.displRow(shown));
        }
        s.m.blocks = kept;
        return kept.empty();
    }

    void write(Side& s)
    {
        const int d = in.pick(s.grid->RowCount()), c = in.pick(s.m.cols());
        const QString t = in.pick(6) == 0 ? QString() : label();
        s.grid->SetCells(c, d, t);
        s.m.write(c, s.m.realRow(d), t);
        programWrote(s, c, s.m.realRow(d));
    }

    // The program wrote the cell (real column, real row). Into the cell being edited (a merged
    // block's cells write its base) the written text is the cell's value from then on: a cancel
    // gives it back, and an entered text is a change of it; the editor keeps what was typed.
    void programWrote(Side& s, int col, int real)
    {
        if (!edit || edit->side != &s)
            return;
        if (const MBlock* b = s.m.blockAt(col, real)) {
            col = b->col;
            real = b->row;
        }
        if (real != s.m.rowById(edit->rowId) || col != edit->col)
            return;
        edit->orig = s.m.rows[size_t(real)].cells[size_t(col)];
        edit->written = true;
    }

    // The grid ended the edit by itself, the current cell moved off it: the typed text stays in
    // its cell and is recorded as a change of the cell's value now, before anything that
    // follows writes the cell.
    void editEndedByGrid(Side& s)
    {
        if (!edit || edit->side != &s || editorOpen(s))
            return;
        if (const int real = s.m.rowById(edit->rowId); real >= 0) {
            s.m.write(edit->col, real, edit->typed);
            if (edit->orig != edit->typed) {
                s.m.undo.push_back(MUndo{s.m.colIds[size_t(edit->col)], edit->rowId, edit->typed, edit->orig});
                s.m.undoLevel = int(s.m.undo.size());
            }
        }
        edit.reset();
    }

    void insertRows(Side& s)
    {
        const int d = in.range(firstData(s), endData(s)), k = in.range(0, 3);
        s.grid->InsertRows(d, k);
        std::vector<MRow> block;
        for (int i = 0; i < k; ++i)
            block.push_back(s.m.emptyRow());
        if (k > 0)
            s.m.insert(d, block);
    }

    void removeRows(Side& s)
    {
        if (!hasData(s))
            return;
        const int d = in.range(firstData(s), endData(s) - 1);
        const int k = std::min(in.range(0, 3), endData(s) - d);
        if (trace)
            std::fprintf(stderr, "  RemoveRows(%d, %d), %d fixed rows, %d footers, %d hidden columns\n", d, k,
                         s.grid->FixedRows(), s.grid->FixedFooters(), s.grid->NumHiddenColumns());
        // One row always stays. A contracted node row among them opens first: its rows stay,
        // shown where they stand.
        const int removed = std::min(k, s.m.shownRows() - 1);
        std::vector<int> opened;
        for (int r = d; r < d + removed; ++r)
            if (s.grid->IsNode(r) && s.grid->GetNodeState(r))
                opened.push_back(s.m.rows[size_t(s.m.realRow(r))].id);
        s.grid->RemoveRows(d, k);
        if (removed > 0)
            s.m.removeShown(d, removed);
        for (int id : opened)
            showNodeRows(s.m, id);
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
    static int carriedBy(const Side& s, int d, int next)
    {
        if (!s.grid->IsNode(d) || !s.grid->GetNodeState(d))
            return 0;
        const int r = s.m.realRow(d);
        const int span = s.grid->GetNodeSpan(d);
        return std::max(0, (span > 0 ? std::min(next, r + span) : next) - r - 1);
    }

    // Display rows first .. first + n - 1 as units that move (each shown row with the rows of
    // its contracted node) and the gaps after each place (the other hidden rows, which stay).
    struct Units {
        int from = 0; // the real row of the first unit
        std::vector<std::vector<MRow>> units, gaps;
        bool carries = false;
    };
    static Units unitsOf(const Side& s, int first, int n)
    {
        Units u;
        const std::vector<int> reals = s.m.shownReals();
        const int realEnd = s.m.realRow(first + n);
        u.from = reals[size_t(first)];
        for (int i = 0; i < n; ++i) {
            const int r = reals[size_t(first + i)];
            const int next = i + 1 < n ? reals[size_t(first + i + 1)] : realEnd;
            const int carried = carriedBy(s, first + i, next);
            u.carries = u.carries || carried > 0;
            u.units.emplace_back(s.m.rows.begin() + r, s.m.rows.begin() + r + 1 + carried);
            u.gaps.emplace_back(s.m.rows.begin() + r + 1 + carried, s.m.rows.begin() + next);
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

    // A block moved: the rows between move the other way. Rows of a contracted node go with
    // its node row, and the other hidden rows then stay after their places; without such a
    // node the hidden rows shift as by the block's removal and its insertion.
    void moveRows(Side& s)
    {
        if (!hasData(s))
            return;
        const int from = in.range(firstData(s), endData(s) - 1);
        const int count = in.range(1, std::min(3, endData(s) - from));
        const int to = in.range(firstData(s), endData(s) - count); // where the block ends up
        if (to == from) {
            s.grid->MoveRows(from, to, count);
            return;
        }
        const int first = std::min(from, to), middle = from < to ? from + count : from;
        const int last = from < to ? to + count : from + count;
        std::vector<int> order(size_t(last - first));
        for (int i = 0; i < last - first; ++i)
            order[size_t(i)] = i < last - middle ? middle - first + i : i - (last - middle);
        const Units u = unitsOf(s, first, last - first);
        s.grid->MoveRows(from, to > from ? to + count : to, count);
        if (u.carries) {
            permute(s.m, u, order);
        } else {
            const std::vector<MRow> block = s.m.removeShown(from, count);
            s.m.insert(to, block);
        }
    }

    void moveRow(Side& s)
    {
        if (!hasData(s))
            return;
        const int a = in.range(firstData(s), endData(s) - 1), b = in.range(firstData(s), endData(s) - 1);
        const int first = std::min(a, b), n = std::abs(b - a) + 1;
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            order[size_t(i)] = a < b ? (i == n - 1 ? 0 : i + 1) : (i == 0 ? n - 1 : i - 1);
        const Units u = unitsOf(s, first, n);
        s.grid->MoveRow(a, b);
        permute(s.m, u, order);
    }

    void swapRows(Side& s)
    {
        if (!hasData(s))
            return;
        const int a = in.range(firstData(s), endData(s) - 1), b = in.range(firstData(s), endData(s) - 1);
        const int first = std::min(a, b), n = std::abs(b - a) + 1;
        std::vector<int> order(static_cast<size_t>(n));
        std::iota(order.begin(), order.end(), 0);
        std::swap(order.front(), order.back());
        const Units u = unitsOf(s, first, n);
        s.grid->SwapRows(a, b);
        permute(s.m, u, order);
    }


    void insertCols(Side& s)
    {
        if (s.m.cols() >= 10)
            return;
        const int at = in.range(firstDataCol(s), fixedRightReal(s)), k = in.range(0, 2);
        s.grid->InsertCols(at, k);
        if (k > 0)
            s.m.insertCols(at, k);
    }

    void removeCols(Side& s)
    {
        const int first = s.m.realCol(firstDataCol(s)), end = fixedRightReal(s);
        if (end - first < 1 || s.grid->ColCount() <= firstDataCol(s) + s.grid->FixedRightCols() + 1)
            return;
        const int at = in.range(first, end - 1);
        int k = std::min(in.range(0, 2), end - at);
        // One data column stays shown.
        int shownLeft = 0;
        for (int c = first; c < end; ++c)
            shownLeft += !s.m.colHidden[size_t(c)] && (c < at || c >= at + k) ? 1 : 0;
        if (shownLeft == 0)
            return;
        s.grid->RemoveCols(at, k);
        if (k > 0)
            s.m.removeCols(at, k);
    }

    void moveColumn(Side& s)
    {
        if (endDataCol(s) <= firstDataCol(s))
            return;
        const int a = in.range(firstDataCol(s), endDataCol(s) - 1), b = in.range(firstDataCol(s), endDataCol(s) - 1);
        const int ra = s.m.realCol(a), rb = s.m.realCol(b);
        s.grid->MoveColumn(a, b);
        if (ra == rb)
            return;
        auto move = [&](auto& v) {
            auto e = v[size_t(ra)];
            v.erase(v.begin() + ra);
            v.insert(v.begin() + rb, e);
        };
        std::vector<bool>& h = s.m.colHidden;
        const bool e = h[size_t(ra)];
        h.erase(h.begin() + ra);
        h.insert(h.begin() + rb, e);
        move(s.m.colIds);
        for (MRow& r : s.m.rows)
            move(r.cells);
    }

    void swapColumns(Side& s)
    {
        const int first = s.m.realCol(firstDataCol(s)), end = fixedRightReal(s);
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
    static std::pair<int, int> dataReals(const Side& s)
    {
        const int first = s.m.realRow(firstData(s));
        const int end = endData(s) > firstData(s) ? s.m.realRow(endData(s) - 1) + 1 : first;
        return {first, end};
    }

    void hideRows(Side& s)
    {
        const auto [first, end] = dataReals(s);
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
        for (int r = 0; r < int(s.m.rows.size()); ++r)
            if (s.m.rows[size_t(r)].hidden == Hidden::Range)
                hidden.push_back(r);
        if (hidden.empty())
            return;
        const int from = hidden[size_t(in.pick(int(hidden.size())))];
        int to = from;
        while (to + 1 < int(s.m.rows.size()) && s.m.rows[size_t(to + 1)].hidden == Hidden::Range && in.pick(2))
            ++to;
        if (from == to)
            s.grid->UnHideRow(from);
        else
            s.grid->UnHideRows(from, to);
        for (int r = from; r <= to; ++r)
            s.m.rows[size_t(r)].hidden = Hidden::No;
    }

    void hideColumn(Side& s)
    {
        const int first = s.m.realCol(firstDataCol(s)), end = fixedRightReal(s);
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
        if (!hasData(s))
            return;
        const int first = s.m.realCol(firstDataCol(s)), end = fixedRightReal(s);
        if (end <= first)
            return;
        const int c = in.range(first, end - 1);
        const int d = in.range(firstData(s), endData(s) - 1);
        // A text some shown row holds, or one no row holds (every data row goes, one stays).
        const QString cond =
            in.pick(5) == 0 ? QStringLiteral("nothing") : s.m.rows[size_t(s.m.realRow(d))].cells[size_t(c)];
        s.grid->Filter.Clear();
        TFilterData* f = s.grid->Filter.Add();
        f->Column = short(c);
        f->Condition = cond;
        f->Method = fmLiteral;
        f->Data = fcNormal;
        const std::vector<int> reals = s.m.shownReals();
        std::vector<int> hide;
        for (int r = firstData(s); r < endData(s); ++r) {
            const QString& t = s.m.rows[size_t(reals[size_t(r)])].cells[size_t(c)];
            if (s.grid->IsNode(r))
                continue; // node rows stay, whatever they hold
            if (!cond.isEmpty() && t.trimmed() != cond)
                hide.push_back(reals[size_t(r)]);
        }
        s.grid->ApplyFilter();
        if (int(hide.size()) >= s.m.shownRows())
            hide.resize(size_t(s.m.shownRows() - 1)); // one row always stays shown
        for (int r : hide) {
            s.m.rows[size_t(r)].hidden = Hidden::Filter;
            s.m.rows[size_t(r)].level = s.m.filterLevel;
        }
        ++s.m.filterLevel;
    }

    // The last filter level comes off: its rows show again, except those inside a node that was
    // contracted meanwhile, which stay hidden with the node's own rows.
    void unfilter(Side& s)
    {
        if (!s.grid->RemoveLastFilter())
            return;
        --s.m.filterLevel;
        int node = -1; // the contracted node row above, while its rows go on
        for (int r = 0; r < int(s.m.rows.size()); ++r) {
            MRow& row = s.m.rows[size_t(r)];
            if (row.hidden == Hidden::No) {
                const int d = s.m.displRow(r);
                node = s.grid->IsNode(d) && s.grid->GetNodeState(d) ? row.id : -1;
                continue;
            }
            if (row.hidden != Hidden::Filter || row.level != s.m.filterLevel)
                continue;
            row.level = -1;
            if (node >= 0 && s.grid->IsHiddenRow(r)) {
                row.hidden = Hidden::Node;
                row.node = node;
            } else {
                row.hidden = Hidden::No;
            }
        }
    }

    // A sort keeps every row whole and the rows outside the data rows where they are; the rows
    // a contracted node holds go with its node row, other hidden rows keep their places. The
    // model takes the order the grid chose after checking that it is a permutation of its rows.
    void sort(Side& s)
    {
        if (!hasData(s) || endDataCol(s) <= firstDataCol(s))
            return;
        const int c = in.range(firstDataCol(s), endDataCol(s) - 1);
        const int first = firstData(s), end = endData(s);
        const Units u = unitsOf(s, first, end - first);
        s.grid->SortSettings.Direction = in.pick(2) ? sdAscending : sdDescending;
        s.grid->SortByColumn(c);
        std::vector<int> order;
        std::vector<bool> taken(u.units.size(), false);
        int at = u.from;
        for (int d = first; d < end; ++d) {
            auto same = [&](const std::vector<MRow>& unit) {
                for (size_t k = 0; k < unit.size(); ++k)
                    for (int col = 0; col < s.m.cols(); ++col)
                        if (at + int(k) >= s.grid->TotalRowCount()
                            || s.grid->AllGridCells(col, at + int(k)) != unit[k].cells[size_t(col)])
                            return false;
                return true;
            };
            size_t k = 0;
            while (k < u.units.size() && (taken[k] || !same(u.units[k])))
                ++k;
            if (k == u.units.size()) {
                if (trace)
                    dump(s);
                fail("sort: display row " + std::to_string(d) + " is no row the grid had, step "
                     + std::to_string(step));
            }
            taken[k] = true;
            order.push_back(int(k));
            at += int(u.units[k].size() + u.gaps[size_t(d - first)].size());
        }
        permute(s.m, u, order);
    }

    void addNode(Side& s)
    {
        if (endData(s) - firstData(s) < 2)
            return;
        const int d = in.range(firstData(s), endData(s) - 2);
        const int span = in.range(2, std::min(4, endData(s) - d));
        // A node made again on a contracted node row opens it first.
        const bool reopens = s.grid->IsNode(d) && s.grid->GetNodeState(d);
        if (trace)
            std::fprintf(stderr, "  AddNode(%d, %d)%s\n", s.m.realRow(d), span, reopens ? " over a contracted node" : "");
        s.grid->AddNode(s.m.realRow(d), span);
        if (reopens)
            showNodeRows(s.m, s.m.rows[size_t(s.m.realRow(d))].id);
    }

    // The real row of a shown node row, contracted or expanded as asked; -1 when there is none.
    int pickNode(Side& s, bool contracted)
    {
        std::vector<int> nodes;
        for (int d = firstData(s); d < endData(s); ++d)
            if (s.grid->IsNode(d) && s.grid->GetNodeState(d) == contracted)
                nodes.push_back(d);
        return nodes.empty() ? -1 : s.m.realRow(nodes[size_t(in.pick(int(nodes.size())))]);
    }

    // A node's rows are the real rows after it over its span, above the footer rows. A node
    // contracted before inside it (its node row in the span, shown or hidden) is stored open:
    // its rows in the span are this node's from now on, those past the span show.
    void contractNode(Side& s)
    {
        const int real = pickNode(s, false);
        if (real < 0)
            return;
        const int span = s.grid->GetNodeSpan(s.m.displRow(real));
        // Hidden rows between the last shown data row and the footer rows are in its span too.
        const int end = std::min(real + span, s.m.realRow(endData(s)));
        if (span <= 0)
            return;
        const int id = s.m.rows[size_t(real)].id;
        if (trace)
            std::fprintf(stderr, "  ContractNode(%d), span %d\n", real, span);
        s.grid->ContractNode(real);
        std::vector<int> inner;
        for (const MRow& row : s.m.rows)
            if (row.hidden == Hidden::Node && std::find(inner.begin(), inner.end(), row.node) == inner.end()) {
                const int at = s.m.rowById(row.node);
                if (at > real && at < end)
                    inner.push_back(row.node);
            }
        for (int r = 0; r < int(s.m.rows.size()); ++r) {
            MRow& row = s.m.rows[size_t(r)];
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
        const int real = pickNode(s, true);
        if (real < 0)
            return;
        if (trace)
            std::fprintf(stderr, "  ExpandNode(%d)\n", real);
        s.grid->ExpandNode(real);
        showNodeRows(s.m, s.m.rows[size_t(real)].id);
    }

    void merge(Side& s)
    {
        if (endData(s) - firstData(s) < 1 || endDataCol(s) - firstDataCol(s) < 1)
            return;
        const int d = in.range(firstData(s), endData(s) - 1), c = in.range(firstDataCol(s), endDataCol(s) - 1);
        const int rows = in.range(1, std::min(3, endData(s) - d)), cols = in.range(1, std::min(3, endDataCol(s) - c));
        if (rows * cols < 2)
            return;
        // Spans count shown rows and columns: the block reaches over the hidden ones between.
        const int firstCol = s.m.realCol(c), firstRow = s.m.realRow(d);
        MBlock b{firstCol, firstRow, s.m.realCol(c + cols - 1) - firstCol + 1, s.m.realRow(d + rows - 1) - firstRow + 1,
                 {}};
        for (int r = firstRow; r < firstRow + b.rows; ++r)
            b.members.push_back(r);
        for (const MBlock& o : s.m.blocks)
            if (b.col < o.col + o.cols && o.col < b.col + b.cols && b.row < o.row + o.rows && o.row < b.row + b.rows)
                return;
        s.grid->MergeCells(b.col, d, b.cols, rows); // columns by the store, rows as shown
        s.m.blocks.push_back(b);
    }

    void split(Side& s)
    {
        if (s.m.blocks.empty())
            return;
        const size_t i = size_t(in.pick(int(s.m.blocks.size())));
        const MBlock b = s.m.blocks[i];
        const int member = b.members[size_t(in.pick(int(b.members.size())))];
        if (s.m.rows[size_t(member)].hidden != Hidden::No)
            return; // no call reaches a hidden row's cells
        s.grid->SplitCells(b.col + in.pick(b.cols), s.m.displRow(member));
        s.m.blocks.erase(s.m.blocks.begin() + long(i));
    }

    void footers(Side& s)
    {
        const int n = in.pick(3);
        if (s.grid->RowCount() - n > s.grid->FixedRows())
            s.grid->SetFixedFooters(n);
    }

    void fixedRight(Side& s)
    {
        const int n = in.pick(2);
        if (s.grid->ColCount() - n > s.grid->FixedCols() + 1)
            s.grid->SetFixedRightCols(n);
    }

    // --- edits ---

    void openEdit(Side& s)
    {
        if (edit || !hasData(s) || endDataCol(s) <= firstDataCol(s))
            return;
        splitAll(s);
        const int d = in.range(firstData(s), endData(s) - 1), c = in.range(firstDataCol(s), endDataCol(s) - 1);
        const int real = s.m.realRow(d);
        const int wasCol = s.grid->Col(), wasRow = s.grid->Row();
        s.grid->EditCell(c, real);
        settle();
        if (!s.grid->EditMode() || !s.grid->NormalEdit() || !s.grid->NormalEdit()->isVisible())
            return;
        if (s.grid->Row() != d || s.grid->Col() != c) {
            if (trace)
                dump(s);
            fail("an edit opened on (" + std::to_string(s.grid->Col()) + "," + std::to_string(s.grid->Row())
                 + ") for (" + std::to_string(c) + "," + std::to_string(d) + ") from (" + std::to_string(wasCol) + ","
                 + std::to_string(wasRow) + "), step " + std::to_string(step));
        }
        edit = Edit{&s, s.m.rows[size_t(real)].id, s.m.realCol(c), s.m.read(s.m.realCol(c), real), QString()};
        s.grid->NormalEdit()->selectAll();
        typeInEdit();
    }

    void typeInEdit()
    {
        if (!edit)
            return;
        QWidget* to = edit->side->grid->NormalEdit()->editWidget();
        const int n = in.range(1, 3);
        for (int i = 0; i < n; ++i) {
            const QChar ch = QChar('a' + in.pick(26));
            key(to, Qt::Key_A + (ch.unicode() - 'a'), QString(ch));
            edit->typed += ch;
        }
        edit->written = false;
        // The cell shows what is typed while the editor is open.
        Model& m = edit->side->m;
        if (const int real = m.rowById(edit->rowId); real >= 0)
            m.write(edit->col, real, edit->typed);
    }

    void endEdit(bool commit)
    {
        if (!edit)
            return;
        Side& s = *edit->side;
        QWidget* to = s.grid->NormalEdit()->editWidget();
        const QString shown = s.grid->NormalEdit()->text();
        if (shown != edit->typed)
            fail("the editor shows \"" + str(shown) + "\" after typing \"" + str(edit->typed) + "\", step "
                 + std::to_string(step));
        key(to, commit ? Qt::Key_Return : Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(s.grid);
        if (s.grid->EditMode() && s.grid->NormalEdit()->isVisible())
            fail("the editor stays open after its end, step " + std::to_string(step));
        // A commit keeps the typed text and records the change; a cancel gives the text back.
        if (const int real = s.m.rowById(edit->rowId); real >= 0) {
            if (commit && edit->orig != edit->typed) {
                s.m.undo.push_back(MUndo{s.m.colIds[size_t(edit->col)], edit->rowId, edit->typed, edit->orig});
                s.m.undoLevel = int(s.m.undo.size());
            }
            s.m.write(edit->col, real, commit ? edit->typed : edit->orig);
        }
        edit.reset();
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
        if (!hasData(s) || endDataCol(s) <= firstDataCol(s))
            return;
        splitAll(s);
        const int d = in.range(firstData(s), endData(s) - 1), c = in.range(firstDataCol(s), endDataCol(s) - 1);
        const int lines = in.pick(4), width = in.range(1, 3);
        const bool ended = in.pick(2);
        QString text;
        std::vector<QStringList> fields;
        for (int l = 0; l < lines; ++l) {
            QStringList f;
            for (int k = 0; k < width; ++k)
                f << (in.pick(5) == 0 ? QString() : label());
            fields.push_back(f);
            text += f.join(u'\t');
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
        modelPaste(s, c, d, fields, ended, endData(s), endDataCol(s));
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
        std::fprintf(stderr, "  rows %d (footers %d), columns %d (fixed right %d), hidden rows %d, hidden columns %d\n",
                     s.grid->RowCount(), s.grid->FixedFooters(), s.grid->ColCount(), s.grid->FixedRightCols(),
                     s.grid->NumHiddenRows(), s.grid->NumHiddenColumns());
        for (const MUndo& u : s.m.undo)
            std::fprintf(stderr, "  undo %s%s%d,%d %s<-%s\n", u.start ? "[" : "", u.stop ? "]" : "", u.colId, u.rowId,
                         qPrintable(u.value), qPrintable(u.orig));
        std::fprintf(stderr, "  undo level %d, grid %d of %d\n", s.m.undoLevel, s.undo->Level(), s.undo->Count());
        for (int i = 0; i < s.undo->Count(); ++i)
            std::fprintf(stderr, "  grid undo %d,%d %s<-%s\n", s.undo->Items(i).Col, s.undo->Items(i).Row,
                         qPrintable(s.undo->Items(i).Value), qPrintable(s.undo->Items(i).OrigValue));
        for (int r = 0; r < int(s.m.rows.size()); ++r) {
            const MRow& row = s.m.rows[size_t(r)];
            const char* kind = row.hidden == Hidden::No       ? " "
                               : row.hidden == Hidden::Range  ? "h"
                               : row.hidden == Hidden::Filter ? "f"
                                                              : "n";
            std::string line = "  " + std::to_string(r) + kind + (s.grid->IsHiddenRow(r) ? "(h)" : "") + ":";
            for (int c = 0; c < s.m.cols(); ++c)
                line += " " + str(s.m.rows[size_t(r)].cells[size_t(c)]) + "/"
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
        if (!hasData(src) || !hasData(dst) || endDataCol(src) <= firstDataCol(src)
            || endDataCol(dst) <= firstDataCol(dst))
            return;
        const bool same = &src == &dst;
        const bool rows = in.pick(2);
        const bool insert = in.pick(2);
        const bool refused = in.pick(4) == 0; // the target's OnOleDrop says no
        const int top = in.range(firstData(src), endData(src) - 1);
        const int bottom = in.range(top, std::min(endData(src) - 1, top + 2));
        const int left = in.range(firstDataCol(src), endDataCol(src) - 1);
        const int right = in.range(left, endDataCol(src) - 1);
        int tc = in.range(firstDataCol(dst), endDataCol(dst) - 1);
        const int tr = in.range(firstData(dst), endData(dst) - 1);
        TExtStringGridAux& sg = *src.grid;
        TExtStringGridAux& dg = *dst.grid;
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
        // The text of the shown cells of the selection, and where its cells are.
        std::vector<QStringList> fields;
        std::vector<int> draggedRows;
        std::vector<int> draggedNodes; // those of them that are contracted node rows
        QString text;
        for (int r = sel.Top; r <= sel.Bottom; ++r) {
            QStringList f;
            const int real = src.m.realRow(r);
            for (int c = sel.Left; c <= sel.Right; ++c) {
                f << src.m.read(src.m.realCol(c), real);
            }
            draggedRows.push_back(src.m.rows[size_t(real)].id);
            if (sg.IsNode(r) && sg.GetNodeState(r))
                draggedNodes.push_back(draggedRows.back());
            text += f.join(u'\t');
            if (r < sel.Bottom)
                text += QStringLiteral("\r\n");
            fields.push_back(f);
        }
        if (rows)
            tc = dg.FixedCols();
        // The press that starts the drag lands on a selected cell right of the fixed columns.
        const int pressCol = std::max(sel.Left, sg.FixedCols());
        const int lines = sel.Bottom - sel.Top + 1, width = sel.Right - sel.Left + 1;
        // A drop of this grid's own block onto itself, over part of it, or into it.
        // A drop on the dragged block itself takes nothing. One beside it whose cells reach over
        // part of it (without rows made first) is left out: which of the cells there end up
        // holding the dropped text and which are emptied after is no part of this model.
        const bool onItself = same && tr >= sel.Top && tr <= sel.Bottom && (rows || (tc >= sel.Left && tc <= sel.Right));
        const bool overlaps = same && !insert && !onItself && tr <= sel.Bottom && tr + lines - 1 >= sel.Top
                              && (rows || (tc <= sel.Right && tc + width - 1 >= sel.Left));
        const bool skip = !visible(src, pressCol, sel.Top) || !visible(dst, tc, tr) || sel.Top < firstData(src)
                          || sel.Bottom >= endData(src) || overlaps;
        if (skip) {
            sg.OnCanEditCell = canEdit;
            sg.setOptions(options);
            return;
        }
        if (trace)
            std::fprintf(stderr, "  %s (%d,%d)-(%d,%d)%s onto (%d,%d) of grid %d%s: \"%s\"\n", rows ? "rows" : "cells",
                         sel.Left, sel.Top, sel.Right, sel.Bottom, same ? " within the grid" : "", tc, tr,
                         &dst == &sides[0] ? 0 : 1, insert ? " inserting rows" : "", qPrintable(text));
        if (trace)
            dump(dst);
        // The drag's settings, on for the drag and off again after it.
        auto dragSettings = [&](bool on) {
            sg.DragDropSettings.OleDropSource = on;
            sg.DragDropSettings.OleRemoveRows = on && rows;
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
        const int dstEndData = endData(dst), dstEndCol = endDataCol(dst);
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
                     + std::to_string(step));
            return;
        }
        if (!dragStarted)
            fail("a drag of the selection (" + std::to_string(sel.Left) + "," + std::to_string(sel.Top) + ")-("
                 + std::to_string(sel.Right) + "," + std::to_string(sel.Bottom) + ") pressed at column "
                 + std::to_string(pressCol) + (rows ? " by rows" : "") + " started no drag, step "
                 + std::to_string(step));
        if (carried != text)
            fail("the drag carried \"" + str(carried) + "\" for the cells \"" + str(text) + "\", step "
                 + std::to_string(step));
        // The target: rows made room for, then the text pasted; rows this grid moves within
        // itself bring the texts of their hidden columns along. A drop that takes nothing leaves
        // both grids as they were (the rows made for it go again) and answers no effect.
        const Model before = dst.m;
        // A row for every line pasted: a last line that is one empty field is no line of its own
        // (the text ends with the line break before it).
        const int made = lines > 1 && fields.back().size() == 1 && fields.back()[0].isEmpty() ? lines - 1 : lines;
        if (insert) {
            std::vector<MRow> block;
            for (int i = 0; i < made; ++i)
                block.push_back(dst.m.emptyRow());
            dst.m.insert(tr, block);
        }
        const int dstEnd = dstEndData + (insert ? made : 0);
        const std::vector<std::pair<int, int>> taken = modelPaste(dst, tc, tr, fields, false, dstEnd, dstEndCol);
        if (taken.empty()) {
            dst.m.rows = before.rows;
            // A drag of empty cells offers no text: nothing is pasted, nor recorded.
            if (text.isEmpty()) {
                dst.m.undo = before.undo;
                dst.m.undoLevel = before.undoLevel;
            }
            if (answer != platform::DropEffect::None)
                fail("a drop that took nothing answered a drop effect, step " + std::to_string(step));
            return;
        }
        if (answer == platform::DropEffect::None)
            fail("a drop that took some cells answered no effect, step " + std::to_string(step));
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
                const int from = dst.m.rowById(draggedRows[size_t(l)]);
                const int to = dst.m.realRow(tr + l);
                for (int c = 0; c < dst.m.cols(); ++c)
                    if (dst.m.colHidden[size_t(c)])
                        dst.m.rows[size_t(to)].cells[size_t(c)] = dst.m.rows[size_t(from)].cells[size_t(c)];
            }
        if (answer != platform::DropEffect::Move)
            return;
        // The rows go from the bottom up. A grid keeps one row (a grid whose data rows are all
        // hidden counts its header row as a data row): the last dragged row it shows stays,
        // with the texts taken from it emptied.
        std::vector<int> bottomUp(static_cast<size_t>(lines));
        std::iota(bottomUp.begin(), bottomUp.end(), 0);
        std::sort(bottomUp.begin(), bottomUp.end(), [&](int a, int b) {
            return src.m.rowById(draggedRows[size_t(a)]) > src.m.rowById(draggedRows[size_t(b)]);
        });
        for (int l : bottomUp) {
            const int real = src.m.rowById(draggedRows[size_t(l)]);
            if (real < 0)
                continue;
            // A row whose line placed nothing stays with the texts of its hidden and fixed
            // columns; one that holds no text at all goes with the others.
            const std::vector<QString>& cells = src.m.rows[size_t(real)].cells;
            const bool holdsText = std::any_of(cells.begin(), cells.end(), [](const QString& t) { return !t.isEmpty(); });
            if (rows && whole(l) && (tookAny(l) || !holdsText) && src.m.shownRows() > 1) {
                // A contracted node row that goes opens first: its rows stay, shown.
                src.m.rows.erase(src.m.rows.begin() + real);
                if (std::find(draggedNodes.begin(), draggedNodes.end(), draggedRows[size_t(l)]) != draggedNodes.end())
                    showNodeRows(src.m, draggedRows[size_t(l)]);
                continue;
            }
            for (const auto& [k, line] : taken)
                if (line == l)
                    src.m.write(src.m.realCol(sel.Left + k), real, QString());
        }
    }

    enum Op {
        opWrite, opInsertRows, opRemoveRows, opMoveRows, opMoveRow, opSwapRows, opInsertCols, opRemoveCols,
        opMoveColumn, opSwapColumns, opHideRows, opUnHideRows, opHideColumn, opUnHideColumn, opFilter, opUnFilter,
        opSort, opAddNode, opContract, opExpand, opMerge, opSplit, opOpenEdit, opType, opCommit, opCancel, opPaste,
        opUndo, opRedo, opFooters, opFixedRight, opDrop, opCount
    };
    static constexpr const char* kNames[opCount] = {
        "write", "insert rows", "remove rows", "move rows", "move row", "swap rows", "insert columns",
        "remove columns", "move column", "swap columns", "hide rows", "show rows", "hide column", "show column",
        "filter", "filter off", "sort", "add node", "contract node", "expand node", "merge", "split", "open edit",
        "type", "commit edit", "cancel edit", "paste", "undo", "redo", "footer rows", "fixed right columns",
        "drag and drop"};

    // Steps that insert, remove, move, sort, hide, show or filter rows or columns (and so may
    // move the cell an edit was opened on): an open edit ends first, validated in its cell.
    static bool movesCells(int op) { return (op >= opInsertRows && op <= opExpand) || op == opDrop; }

    static bool editorOpen(const Side& s)
    {
        return s.grid->EditMode() && s.grid->NormalEdit() && s.grid->NormalEdit()->isVisible();
    }

    void runStep(int op, Side& s)
    {
        // Undo and redo make another cell current, and the frame changes what may be edited:
        // with an edit open in the grid they wait (what they do to the edit is no part of this
        // model).
        if (edit && edit->side == &s && (op == opUndo || op == opRedo || op == opFooters || op == opFixedRight))
            return;
        // Where the edit stands before a step that may end it (a block merged over the edited
        // cell, its base elsewhere, ends the edit too).
        Side* edited = edit && (movesCells(op) || op == opMerge) ? edit->side : nullptr;
        size_t undoAt = 0;
        int editColId = -1;
        // A step that ends an edit after a program's write into its cell validates the typed
        // text there first: the model takes it before the step and gives the written text back
        // when the edit stays open.
        bool unwritten = false;
        if (edited) {
            undoAt = edited->m.undo.size();
            editColId = edited->m.colIds[size_t(edit->col)];
            if (edit->written) {
                if (const int real = edited->m.rowById(edit->rowId); real >= 0)
                    edited->m.write(edit->col, real, edit->typed);
                unwritten = true;
            }
        }
        doStep(op, s);
        if (unwritten && edit && editorOpen(*edited)) {
            const int real = edited->m.rowById(edit->rowId), col = edited->m.colById(editColId);
            if (real >= 0 && col >= 0)
                edited->m.write(col, real, edit->orig);
        }
        // A step that ended the edit ended it first: the typed text stays in its cell (where
        // it stood while typed), and the change is recorded before anything of the step.
        if (edited && edit && !editorOpen(*edited)) {
            if (edit->orig != edit->typed) {
                MUndo u{editColId, edit->rowId, edit->typed, edit->orig};
                edited->m.undo.insert(edited->m.undo.begin() + long(undoAt), u);
                edited->m.undoLevel = int(edited->m.undo.size());
            }
            edit.reset();
        }
        for (Side& side : sides)
            undoFollows(side.m);
    }

    void doStep(int op, Side& s)
    {
        // Merged blocks stay over hiding and showing; steps that move cells split them first.
        const bool moves = (op >= opInsertRows && op <= opSwapColumns) || op == opSort;
        if (moves && !splitAll(s))
            return;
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
        default: break;
        }
    }


    void run()
    {
        const int kind = in.byte();
        make(sides[0], kind & 1, 0);
        make(sides[1], kind & 2, 450);
        check(sides[0], "set-up", 0);
        check(sides[1], "set-up", 0);
        while (in.more() && step < 200) {
            ++step;
            const int b = in.byte();
            const int op = (b & 0x7f) % opCount;
            Side& s = sides[b >> 7];
            if (trace)
                std::fprintf(stderr, "step %d: %s on grid %d%s, current (%d,%d) of %d x %d%s%s\n", step, kNames[op],
                             b >> 7, edit ? " (editing)" : "", s.grid->Col(), s.grid->Row(), s.grid->ColCount(),
                             s.grid->RowCount(), s.grid->EditMode() ? ", edit mode" : "",
                             s.grid->editorMode() ? ", editor mode" : "");
            try {
                runStep(op, s);
            } catch (const platform::Exception& e) {
                fail(std::string("step ") + std::to_string(step) + " (" + kNames[op] + ") raised " + e.what());
            }
            if (trace && std::getenv("VN_GRID_MODEL_DUMP"))
                dump(s);
            check(sides[0], kNames[op], step);
            check(sides[1], kNames[op], step);
        }
        if (edit)
            endEdit(false);
    }

    ~Run()
    {
        for (Side& s : sides)
            delete s.grid;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 4096)
        return 0;
    (void)window();
    Run run;
    run.in = Input{data, size};
    run.run();
    return 0;
}
