#pragma once
// The grid's index questions checked by relation instead of by example. An operation O is run on
// a small grid G and on G with a change that O does not target (a hidden column or row, a fixed
// right column, a footer row, merged blocks, a hidden line inside a block), with SaveHiddenCells
// off and on, in the string grid and in the column grid. What O did must be the same in both
// once the change's own cells are taken out: the stored texts by cell, or the cells visited,
// exported, copied or found, in order.
//
// Cells are named, never counted: a column has a one-letter name ("#" the fixed column, "a" ..
// "e" the data columns), a row a one-character name ("0" the fixed row, "1" .. "6" the data
// rows), and every cell's text starts with its column's and row's names ("b3"). The lines a
// change adds have names of their own ("x" and "h" hidden, "r" a fixed right column, "f" a
// footer row). The harness keeps its own record of where each named line stands, which is
// hidden and which is frame, and maps names to shown, store and real indexes from that record
// alone, never by asking the grid.
//
// Today's differences are listed in kKnownDifferences (KnownDifferences.cpp), one entry per
// family, change, SaveHiddenCells setting and grid. A family's check fails on a difference the
// list does not name and on a listed one that no longer differs, so the list only shrinks.
// GEOMETRY_CHECK_PRINT=1 in the environment prints both observations of every case.
#include "controls/grid/column/ColumnGrid.h"

#include <QPoint>
#include <QWidget>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace geometry_check {

using namespace controls::grid;

enum class Change {
    HiddenCol,                 // a hidden data column between b and c
    HiddenRow,                 // a hidden data row between 3 and 4
    FixedRightCol,             // one fixed right column after e
    FooterRow,                 // one footer row after 6
    StackedBlocks,             // two merged blocks, one above the other: c4:d4 and c5:c6
    HiddenColInBlock,          // G has block b2:d2; a hidden column inside it, between b and c
    HiddenRowInBlock,          // G has block b2:b4; a hidden row inside it, between 2 and 3
    HiddenColBeforeFixedRight, // G has a fixed right column; a hidden column between e and it
    HiddenRowBeforeFooter,     // G has a footer row; a hidden row between 6 and it
    HiddenFixedRightCol,       // a fixed right column that is hidden
    HiddenFooterRow,           // a footer row that is hidden
};
inline constexpr Change kAllChanges[] = {
    Change::HiddenCol,        Change::HiddenRow,        Change::FixedRightCol,
    Change::FooterRow,        Change::StackedBlocks,    Change::HiddenColInBlock,
    Change::HiddenRowInBlock, Change::HiddenColBeforeFixedRight, Change::HiddenRowBeforeFooter,
    Change::HiddenFixedRightCol, Change::HiddenFooterRow,
};
const char* changeName(Change c);

// SaveHiddenCells.
enum class Setting { Off, On };
inline constexpr Setting kAllSettings[] = {Setting::Off, Setting::On};
const char* settingName(Setting s);

enum class GridKind { String, Column };
inline constexpr GridKind kAllGrids[] = {GridKind::String, GridKind::Column};
const char* gridName(GridKind g);

struct Line {
    QString id;
    bool hidden = false;
    bool trail = false; // a fixed right column or a footer row
};

// A merged block by the names of its first and last column and row; it covers every real line
// between them, hidden ones too.
struct Block {
    QString col0, row0, col1, row1;
};

struct Cell {
    QString col, row;
    bool operator==(const Cell&) const = default;
    QString name() const { return col + row; }
};

// The harness's own record of a grid: its lines in real order (the first column and row are
// the fixed ones), its blocks, and what the change added.
class Layout {
public:
    std::vector<Line> cols, rows;
    std::vector<Block> blocks;
    QStringList changeCols, changeRows;
    // The change's blocks: merged in G + change, plain cells in G (taken out of both).
    std::vector<Block> changeBlocks;

    int realCol(const QString& id) const;
    int realRow(const QString& id) const;
    // -1 for a hidden line.
    int shownCol(const QString& id) const;
    int shownRow(const QString& id) const;
    QString colAtReal(int real) const;
    QString rowAtReal(int real) const;
    QString colAtShown(int shown) const;
    QString rowAtShown(int shown) const;
    int shownColCount() const;
    int shownRowCount() const;
    int trailCols() const;
    int trailRows() const;
    bool colHidden(const QString& id) const;
    bool rowHidden(const QString& id) const;
    // Real columns and rows of the data area (no fixed lead line, no trail), hidden ones too.
    QStringList dataCols() const;
    QStringList dataRows() const;
    // Shown data lines in shown order.
    QStringList shownDataCols() const;
    QStringList shownDataRows() const;

    bool inBlock(const Block& b, const Cell& c) const;
    // The block of this layout (G's or the change's) holding the cell, if any.
    const Block* blockOf(const Cell& c) const;
    // The change's own cells: those of its lines and of its blocks.
    bool changeLine(const Cell& c) const;
    bool changeBlockCell(const Cell& c) const;
    bool changeCell(const Cell& c) const { return changeLine(c) || changeBlockCell(c); }
    // A cell of a change line that is frame and shown (fixed right column or footer row).
    bool shownFrameChangeCell(const Cell& c) const;
};

// Whether any line of the layout is hidden.
bool hides(const Layout& l);

// G and G + change for a change.
struct LayoutPair {
    Layout g, changed;
    int baseKey = 0; // changes with the same key share G
};
LayoutPair layoutsFor(Change c);

// A cell's text in a family's grid; the default is the cell's name.
using Content = std::function<QString(const Cell&)>;
QString plainContent(const Cell& c);
// The cell whose name a text starts with (after blanks), or nothing.
std::optional<Cell> cellOfText(const QString& text);

// One grid built from a layout, in a shown window of its own.
class Scene {
public:
    // hideLater: the layout's hidden lines show at first (the record too); hideChange hides them
    // where setHideable(true) was said.
    Scene(const Layout& layout, GridKind kind, Setting setting, const Content& content, bool hideLater = false);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const Layout& layout() const { return m_layout; }
    TExtStringGridAux& grid() { return *m_grid; }
    GridKind kind() const { return m_kind; }
    Setting setting() const { return m_setting; }
    const Content& content() const { return m_content; }

    // Index kinds of a cell: shown, store (real column, shown row), real.
    QPoint shown(const Cell& c) const;
    QPoint store(const Cell& c) const;
    QPoint real(const Cell& c) const;
    // The column argument of a method that reads its columns as shown with SaveHiddenCells on
    // and as store columns with it off.
    int settingCol(const QString& col) const;
    Cell cellAtShown(int col, int row) const;
    Cell cellAtStore(int col, int row) const;
    Cell cellAtReal(int col, int row) const;
    // The current cell, by name.
    Cell current() const;

    // The user's hands.
    void click(const Cell& c, Qt::KeyboardModifiers m = Qt::NoModifier);
    // Presses the left button in one cell, moves to the other and lets go there.
    void drag(const Cell& from, const Cell& to);
    // Inside the cell near its top-left corner (a block's rectangle is its whole extent).
    QPoint pointIn(const Cell& c) const;
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);
    void type(const QString& text);
    static void settle();

    // For the hide-and-show relation: hides the change's lines that the record marks for it
    // (by their real indexes, from the record), and shows every hidden line again. Both do
    // nothing in the grid the relation compares with, where hideChange answers false and the
    // step leaves the grid as it is.
    bool hideChange();
    void showChange();
    void setHideable(bool on) { m_hideable = on; }

    // The stored text of a cell, hidden or not (raw, by real column and real row).
    QString stored(const Cell& c) const;
    QString initial(const Cell& c) const { return m_content(c); }

    // Shows the window (the first press or click does it too) and lets it paint while f runs.
    void painting(const std::function<void()>& f);

private:
    void showWindow();
    Layout m_layout;
    GridKind m_kind;
    Setting m_setting;
    Content m_content;
    std::unique_ptr<QWidget> m_window;
    TExtStringGridAux* m_grid = nullptr;
    bool m_hideable = false;
    Layout m_toHide;
};

// What an operation did, as lines to compare ("b3 visited", "b3=..."), with the change's own
// cells already taken out.
using Observation = QStringList;

// Helpers that build observations in the usual ways.
// Every stored text, by cell; the change's hidden and block cells are taken out, its shown frame
// cells only while they keep their texts (an operation that does not target them leaves them).
// frameToo: the operation targets the frame cells as well (whole rows, the whole grid), so the
// change's shown frame cells are taken out even when they changed.
Observation storedTexts(Scene& s, bool frameToo = false);
// A cell visited, found or exported: nothing when it is the change's own (frameToo: also when it
// is a shown frame cell the change added).
void note(Observation& o, Scene& s, const Cell& c, const QString& what, bool frameToo);
// A written table (rows of fields; "~" for a place a spanned cell covers) by the cells its places
// stand for: row 0 names the columns, column 0 the rows. Each place is noted as "place=text".
Observation tableObservation(Scene& s, const std::vector<QStringList>& table);
// Presses the key until the current cell stays, comes back to the start or repeats a cell, and
// notes each cell on the way.
Observation walk(Scene& s, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, bool frameToo = false);

// One method or one way of calling it. A read-only step shares its grid with the family's other
// read-only steps; any other step gets a grid of its own.
struct Step {
    const char* name;
    std::function<Observation(Scene&)> run;
    bool readOnly = false;
};

struct Family {
    const char* name;
    std::vector<Step> steps;
    Content content = plainContent;
    std::vector<Change> changes = {std::begin(kAllChanges), std::end(kAllChanges)};
    std::vector<GridKind> grids = {std::begin(kAllGrids), std::end(kAllGrids)};
    // The second relation, for operations that move cells: lines hidden around an operation and
    // its inverse (hideChange ... showChange) and shown again change nothing. Both grids hold
    // the change's lines shown; one runs the steps, the other stays as it began. Nothing is
    // taken out: every cell must end the same.
    bool hideAndShow = false;
};

// The changes whose lines are hidden (the ones the hide-and-show relation runs).
std::vector<Change> hiddenChanges();

// The grid's rows and columns after an operation that may add, remove or move them, named by
// the texts of the fixed row and column ("+1", "+2" .. for new ones): their order, each cell's
// text, and whether the change's lines kept their places (next to the same named line, a frame
// line still last), their hidden state and the frame counts. frameToo: the operation targets
// the frame lines' cells too. anchors: off for moves, which may carry a line's neighbours away.
Observation structure(Scene& s, bool frameToo = false, bool anchors = true);

// Runs the family over its changes, settings and grids and checks the differences against the
// known ones: a failure for each new difference and each listed one that no longer differs.
void checkFamily(const Family& f);

// --- today's differences ------------------------------------------------------------------------
enum class Grids { Both, String, Column };
struct KnownDifference {
    const char* family;
    Change change;
    Setting setting;
    Grids grids;
    const char* reason;
};
extern const std::vector<KnownDifference> kKnownDifferences;
// The names of the families the suite runs.
extern const std::vector<const char*> kFamilies;

} // namespace geometry_check
