#pragma once
// TBaseGrid: the grid on which every table window stands. On top of the platform's string grid
// it keeps:
//
//   - a property object per cell (TCellProperties), created the first time a cell needs one
//     (CellProperties, Objects, GraphicObjects, MergeCells). A cell without colour, span,
//     object or control costs its text and nothing else. The cell owns its properties: they
//     travel with the cell when rows and columns move and are freed exactly once - when the
//     cell is cleared, its properties replaced, or with the grid; properties whose cell
//     reference was dropped (ResetRow, ResetColumn, ResetCell, SetGridObject) are kept by the
//     grid and freed with it. A property object frees the cell's own graphic (a TCellGraphic)
//     with itself; graphics of other classes belong to the application.
//   - merged cells: the block's texts, colours and objects live in its top-left base cell;
//     every cell of the block knows its offset from the base, counted in store columns and
//     real rows (see TCellProperties), so hiding rows or columns never moves a block's base
//     away from its cells: a block whose base row or column is hidden is still read, written
//     and painted through that base. Cells, Objects and the span queries resolve any cell of a
//     block to its base, and only to the base of its own block: a cell whose offset no longer
//     leads there (rows moved under it) stands for itself. The texts of the member cells stay
//     in the store and come back when the block is split.
//   - display-text hooks (GetDisplText, OnGetDisplText, OnGetDisplWideText) for rows below
//     NormalRowCount;
//   - its own cell painting: grid lines in GridLineColor / GridFixedLineColor and
//     GridLineWidth (the platform grid's own lines and default drawing are off), selection
//     styles, a hover row and an active row, a hidden last row painted as background, and
//     merged blocks painted once per paint pass through their base cell;
//   - a link to an undo/redo component (UndoRedo), cleared when either side goes away.
//
// Indexes are column first, then row. The array properties of the grid are read as
// Cells(c, r) and written as SetCells(c, r, value); so are CellProperties, Objects,
// GraphicObjects, GridCells and GridObjects. Settings properties are Name() / SetName(value).
#include "controls/grid/base/GridGeometry.h"
#include "controls/grid/base/GridStructure.h"
#include "controls/grid/base/GridTypes.h"
#include "controls/grid/base/UndoRedo.h"
#include "platform/core/Persistent.h"
#include "platform/draw/Canvas.h"
#include "platform/grid/StringGrid.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <set>
#include <utility>
#include <vector>

class QWidget;

namespace controls::grid {

using platform::Color;
using platform::Rect;
using platform::TGridCoord;
using platform::TGridDrawState;
using platform::TGridRect;

class TBaseGrid;

// The format a cell is drawn with; filled by the grid's format hooks.
struct TCellFormat {
    platform::Font font;
    platform::Brush brush;
    Color colorTo = platform::clNone;
    Color mirrorColor = platform::clNone;
    Color mirrorColorTo = platform::clNone;
    platform::Alignment alignment = platform::Alignment::taLeftJustify;
    TVAlignment vAlignment = vtaTop;
    bool wordWrap = true;
    TCellGradientDirection gradient = GradientVertical;
};

// The properties of one cell. Merge encoding, kept in every cell of a block:
//   base cell:   IsBaseCell true,  CellSpanX/Y = columns/rows of the block - 1;
//   member cell: IsBaseCell false, CellSpanX/Y = its offset from the base cell;
//   not merged:  IsBaseCell true,  CellSpanX = CellSpanY = -1 (as a cell without properties).
// Spans and offsets count store columns and real rows (hidden ones included). BlockId names the
// block (0: none, or a block not named yet: NameBlocks names those a load makes), the same in all
// its cells.
class TCellProperties : public platform::TPersistent {
public:
    TCellProperties(TBaseGrid* owner, int col, int row);
    ~TCellProperties() override;
    TCellProperties(const TCellProperties&) = delete;
    TCellProperties& operator=(const TCellProperties&) = delete;

    TBaseGrid* OwnerGrid() const { return m_owner; }
    int OwnerCol = 0;
    int OwnerRow = 0;
    void* CellObject = nullptr;
    platform::TObject* GraphicObject = nullptr;
    platform::BrushStyle BrushStyle = platform::BrushStyle::Solid;
    int FontSize = 0;
    Color FontColor = platform::clNone;
    TFontStyles FontStyle = 0;
    int CellSpanY = -1;
    int CellSpanX = -1;
    int BorderWidth = 0;
    Color BorderColor = 0;
    int PaintID = 0;
    bool IsBaseCell = true;
    int BlockId = 0;
    TColumnCalcType CalcType = acNONE;
    platform::TObject* CalcObject = nullptr;
    int NodeLevel = 0;
    TEditorType Editor = edNormal;
    QString FontName;
    bool ReadOnly = false;
    TCellGradientDirection GradientDirection = GradientVertical;
    QPointer<QWidget> Control;

    // Puts the font colour, styles, size and name this cell sets (those not left empty) on font.
    // With chosenOnly, a field still holding the copy of the cell's screen font made with the
    // object is left out: nobody chose it for the cell, so a font meant for elsewhere (paper)
    // stays.
    void ApplyFont(platform::Font& font, bool chosenOnly = false) const
    {
        if (FontColor != platform::clNone && !(chosenOnly && FontColor == m_screenFont.color))
            font.color = FontColor;
        if (FontStyle != 0 && !(chosenOnly && FontStyle == m_screenFont.style))
            ApplyFontStyles(font.font, FontStyle);
        if (FontSize != 0 && !(chosenOnly && FontSize == m_screenFont.size))
            font.font.setPointSize(FontSize);
        if (!FontName.isEmpty() && !(chosenOnly && FontName == m_screenFont.name))
            font.font.setFamily(FontName);
    }
    // Remembers the font fields as they are now as the copy of the cell's screen font.
    void KeepScreenFont() { m_screenFont = {FontName, FontSize, FontStyle, FontColor}; }

    // Setters with an effect beyond storing: they repaint the cell that holds the object.
    Color BrushColor() const { return m_brushColor; }
    void SetBrushColor(Color c);
    Color BrushColorTo() const { return m_brushColorTo; }
    void SetBrushColorTo(Color c);
    platform::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(platform::Alignment a) { m_alignment = a; }
    TVAlignment VAlignment() const { return m_vAlignment; }
    void SetVAlignment(TVAlignment a);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on);

    // The base cell of (col, row) by the merge encoding.
    QPoint GetBaseCell(int col, int row) const;
    bool IsMerged() const { return CellSpanX != -1 || CellSpanY != -1; }

    // Copies the merge encoding, owner position, application object and the look, as plain
    // field copies (not the graphic, the gradient, the calculation or the paint number).
    void Assign(const platform::TPersistent* source) override;

private:
    friend class TBaseGrid;
    void repaint();

    TBaseGrid* m_owner;
    Color m_brushColor = platform::clNone;
    Color m_brushColorTo = platform::clNone;
    platform::Alignment m_alignment = platform::Alignment::taLeftJustify;
    TVAlignment m_vAlignment = vtaTop;
    bool m_wordWrap = true;
    struct ScreenFont {
        QString name;
        int size = 0;
        TFontStyles style = 0;
        Color color = platform::clNone;
    } m_screenFont;
    // Every property object of a grid is on its grid's list until it is freed.
    TCellProperties* m_prev = nullptr;
    TCellProperties* m_next = nullptr;
};

// A named step of the class chain; adds nothing.
class TObjStringGrid : public platform::TStringGrid {
public:
    using platform::TStringGrid::TStringGrid;
};

class TBaseGrid : public TObjStringGrid {
public:
    using GetDisplTextEvent = std::function<void(TBaseGrid* sender, int col, int row, QString& value)>;

    explicit TBaseGrid(QWidget* parent = nullptr);
    ~TBaseGrid() override;

    // --- cell access ---------------------------------------------------------------------
    // Merged-aware texts with the display hooks.
    QString Cells(int col, int row) const { return GetCellEx(col, row); }
    void SetCells(int col, int row, const QString& value) { SetCellEx(col, row, value); }
    QString GetCellEx(int col, int row) const;
    // The text GetCellEx starts from: the cell's own, of a merged cell its base cell's, without
    // what the display-text hooks make of it.
    QString StoredCellEx(int col, int row) const;
    void SetCellEx(int col, int row, const QString& value);
    // Raw texts and object references of the store.
    QString GridCells(int col, int row) const { return GetGridCell(col, row); }
    void SetGridCells(int col, int row, const QString& value) { SetGridCell(col, row, value); }
    QString GetGridCell(int col, int row) const { return cells(col, row); }
    void SetGridCell(int col, int row, const QString& value) { setCells(col, row, value); }
    TCellProperties* GridObjects(int col, int row) const { return GetGridObject(col, row); }
    TCellProperties* GetGridObject(int col, int row) const;
    // Drops the reference without freeing (the grid keeps the object until it is freed).
    void SetGridObject(int col, int row, TCellProperties* value);
    // The application's object of the cell (nullptr without properties; none is created).
    void* Objects(int col, int row) const { return GetObjectEx(col, row); }
    void SetObjects(int col, int row, void* value) { SetObjectEx(col, row, value); }
    void* GetObjectEx(int col, int row) const;
    void SetObjectEx(int col, int row, void* value);
    platform::TObject* GraphicObjects(int col, int row) const { return GetGraphicObjectEx(col, row); }
    void SetGraphicObjects(int col, int row, platform::TObject* value) { SetGraphicObjectEx(col, row, value); }
    platform::TObject* GetGraphicObjectEx(int col, int row) const;
    void SetGraphicObjectEx(int col, int row, platform::TObject* value);
    // Created on first use; never nullptr. Callers pass cells inside the grid.
    TCellProperties* CellProperties(int col, int row) { return GetCellProperties(col, row); }
    TCellProperties* GetCellProperties(int col, int row);
    // Frees the cell's current properties and stores value (owned by the cell from now on).
    void SetCellProperties(int col, int row, TCellProperties* value);

    // --- merged cells ----------------------------------------------------------------------
    virtual void MergeCells(int col, int row, int spanX, int spanY);
    virtual void SplitCells(int col, int row);
    QPoint BaseCell(int col, int row) const;
    bool IsBaseCell(int col, int row) const;
    bool IsMergedCell(int col, int row) const;
    bool IsMergedNonBaseCell(int col, int row) const;
    bool IsXMergedCell(int col, int row) const;
    bool IsYMergedCell(int col, int row) const;
    QPoint CellSpan(int col, int row) const;
    // The properties a cell shows: its block's base's (also where the base's row is hidden),
    // else its own; nullptr when it has none.
    const TCellProperties* BlockProperties(int col, int row) const;
    QPoint CellExt(int col, int row) const;
    // The shown columns and rows the block of a cell (store column, shown row) covers; false
    // when the cell belongs to no block.
    bool ShownBlock(int col, int row, TGridRect& shown) const;
    TGridRect FullCell(int col, int row) const;
    int MinRowSpan(int row) const;
    int MaxRowSpan(int row) const;
    bool RowSpanIdentical(int row1, int row2) const;
    bool ColSpanIdentical(int col1, int col2) const;
    int MergeCount() const { return m_mergeCount; }
    // Names the blocks whose cells were given the merge encoding one by one (a load does so),
    // each counted as a merge: from then on they follow their cells when rows or columns move,
    // as the blocks MergeCells makes do.
    void NameBlocks();

    // --- geometry and painting -------------------------------------------------------------
    // The whole block for a merged cell. Geometry takes shown columns.
    Rect CellRect(int col, int row) const;
    QPoint CellSize(int col, int row) const;
    void RepaintCell(int col, int row);
    void PaintCell(platform::Canvas& canvas, int col, int row, const Rect& rect, TGridDrawState state);
    // Background and lines only.
    void PaintCellExt(platform::Canvas& canvas, int col, int row, const Rect& rect, TGridDrawState state);
    int PaintID() const { return m_paintID; }

    // --- settings --------------------------------------------------------------------------
    bool ActiveRowShow() const { return m_activeRowShow; }
    void SetActiveRowShow(bool on);
    Color ActiveRowColor() const { return m_activeRowColor; }
    void SetActiveRowColor(Color c);
    Color ActiveRowColorTo() const { return m_activeRowColorTo; }
    void SetActiveRowColorTo(Color c);
    Color ActiveRowMirrorColor() const { return m_activeRowMirrorColor; }
    void SetActiveRowMirrorColor(Color c);
    Color ActiveRowMirrorColorTo() const { return m_activeRowMirrorColorTo; }
    void SetActiveRowMirrorColorTo(Color c);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool on);
    int GridLineWidth() const { return m_gridLineWidth; }
    void SetGridLineWidth(int w);
    Color GridLineColor() const { return m_gridLineColor; }
    void SetGridLineColor(Color c);
    Color GridFixedLineColor() const { return m_gridFixedLineColor; }
    void SetGridFixedLineColor(Color c);
    TGridSelectionStyle SelectionStyle() const { return m_selectionStyle; }
    void SetSelectionStyle(TGridSelectionStyle s);
    bool HideLastRow() const { return m_hideLastRow; }
    void SetHideLastRow(bool on) { m_hideLastRow = on; }
    int NormalRowCount() const { return m_normalRowCount; }
    void SetNormalRowCount(int n) { m_normalRowCount = n; }
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on) { m_wordWrap = on; }
    bool HoverRow = false;
    Color HoverRowColor = platform::systemColor(platform::COLOR_INFOBK);
    Color HoverRowColorTo = platform::clNone;
    THoverRowCells HoverRowCells = hcNormal | hcSelected;
    int HoverRowIdx = -1;
    bool ShowSel() const { return m_showSel; }
    void SetShowSel(bool on) { m_showSel = on; }
    bool HasCellProps() const { return m_hasCellProps; }
    void SetHasCellProps(bool on) { m_hasCellProps = on; }
    // Colour of the grid font's text.
    Color FontColor() const { return m_fontColor; }
    void SetFontColor(Color c);
    platform::Font GridFont() const { return platform::Font{font(), m_fontColor, 0}; }

    TExtGridUndoRedo* UndoRedo() const { return m_undoRedo.data(); }
    void SetUndoRedo(TExtGridUndoRedo* u);

    // --- structure changes (GridStructure.h) -------------------------------------------------
    // Held by every operation that inserts, removes, moves, sorts, hides or shows rows or
    // columns, changes the fixed counts, the footer rows or the row and column counts, or
    // loads the cells anew. The outermost scope announces the change: before, when it opens;
    // after, when it closes. Scopes opened inside it add nothing but their kind.
    class TStructureScope {
    public:
        TStructureScope(TBaseGrid& grid, TStructureKind kind, TStructureAxis axis = TStructureAxis::Rows);
        ~TStructureScope();
        TStructureScope(const TStructureScope&) = delete;
        TStructureScope& operator=(const TStructureScope&) = delete;

    private:
        TBaseGrid& m_grid;
    };
    bool StructureChanging() const { return m_structureDepth > 0; }
    // A listener stays until it is removed; it is removed before it goes.
    void AddStructureListener(TStructureListener* listener);
    void RemoveStructureListener(TStructureListener* listener);
    // Cells went elsewhere: the grid's parts, the linked undo records and the listeners follow.
    void AnnounceCellsFollow(const TCellsFollow& moved);
    // Whether anything would follow cells that move: a grid where nothing would need not work
    // out where they went.
    virtual bool CellsFollowHeard() const;

    GetDisplTextEvent OnGetDisplText;
    GetDisplTextEvent OnGetDisplWideText;

    // --- the hooks the grids derived from this one override -------------------------------
    virtual bool IsFixed(int col, int row) const;
    virtual int GetNodeIndent(int row) const;
    virtual bool HasNodes() const;
    virtual void DrawCellContents(platform::Canvas& canvas, int col, int row, const Rect& rect, TGridDrawState state);
    virtual void LastRowChanged();
    virtual void GetDisplText(int col, int row, QString& value) const;
    virtual void GetDisplWideText(int col, int row, QString& value) const;
    virtual void GetCellFormat(int col, int row, TCellFormat& format);
    virtual void CellTextChanged(int col, int row);
    virtual bool HasCellBorderEvent() const;
    virtual bool UseVCLStyles() const;
    virtual void GetVisualProperties(int col, int row, TGridDrawState& state, bool print, bool select, bool remap,
                                     TCellFormat& format);
    // Cell texts and properties are kept by the store's (real) column, which counts hidden
    // columns; geometry, painting and the current cell use the shown (display) column.
    virtual int DisplColIndex(int col) const;
    virtual int RealColIndex(int col) const;
    virtual int TotalColCount() const;
    // Rows: a hidden row leaves the store. RealRowIndex gives the real row of a shown row,
    // DisplRowIndex the place a real row shows at (a hidden one: where it would show).
    virtual int RealRowIndex(int row) const;
    virtual int DisplRowIndex(int realRow) const;
    // The grid's geometry as it stands (GridGeometry.h): made for the moment, not kept across a
    // structural change. This grid hides nothing and has no trailing frame.
    virtual GridGeometry Geometry() const;
    // Counted up by every change of the grid's structure: its counts, its frame, its hidden
    // columns and rows, and moves of rows and columns.
    std::uint64_t StructureVersion() const { return m_structureVersion; }

    // The number of property objects alive (for tests and benchmarks).
    int CellPropsAlive() const { return m_propsAlive; }

    // Changes undone in a hidden row are written back where the row is kept.
    friend class TExtGridUndoRedo;

protected:
    // A hidden real row: true, and its cells (nullptr when it holds nothing). Merged blocks
    // reach a base cell that is hidden through these.
    virtual bool hiddenRowCells(int realRow, const platform::GridRow*& cells) const;
    virtual void setHiddenRowText(int realRow, int col, const QString& value);
    // The properties of a cell of a hidden real row, created on first use; nullptr when the row
    // is not hidden.
    virtual TCellProperties* hiddenRowProperties(int realRow, int col);
    // Calls fn(realRow, cells) for every hidden row that holds something.
    virtual void forEachHiddenRow(const std::function<void(int realRow, const platform::GridRow& cells)>& fn) const;

    // The grid's own parts hear of a structure change first (GridStructure.h), each layer
    // calling the one below: before the change (an open edit ends in its cell), as cells go
    // elsewhere, and after it (merged blocks are fitted to where their cells went).
    virtual void structureAboutToChange(const TStructureChange& change);
    virtual void cellsFollow(const TCellsFollow& moved);
    virtual void structureChanged(const TStructureChange& change);
    // A cell's property object is about to be freed by SetCellProperties, with what it holds.
    virtual void cellPropertiesGoing(int /*col*/, int /*row*/, const TCellProperties& /*props*/) {}
    void RepairBlocks();
    // A named block whose cells were all freed together (a clear over the whole of it) is no
    // block any more: it leaves the merge count.
    void BlockFreed(int blockId);
    void StructureChanged() { ++m_structureVersion; }
    // The shape every geometry of this grid starts from: counts, leading fixed counts, the merged
    // blocks and the structure version.
    GridShape BaseShape() const;

    bool HasCellProperties(int col, int row) const;
    // False for a cell of a merged block other than its base; (baseCol, baseRow) is then the
    // base, or, when the base row is hidden, the block's first shown row in the base column.
    bool FindBaseCell(int col, int row, int& baseCol, int& baseRow) const;
    void MoveToBaseCell();
    Rect CalcCellRect(int col, int row) const;
    static platform::TObject* GetPropGraphic(const TCellProperties* props);
    int FixedColsWidth() const;
    int FixedRowsHeight() const;
    void ResetColumn(int col);
    void ResetRow(int row);
    void ResetCell(int col, int row);
    void FreeCellPropsRect(int col1, int row1, int col2, int row2);
    void FreeCellProps(int col, int row);
    void RepaintFixedColMerges();
    void RepaintFixedRowMerges();
    bool Destroying() const { return m_destroying; }
    void SetDestroying() { m_destroying = true; }
    // The grid is being set up from code or a description (between BeginLoading and Loaded).
    bool IsLoading() const { return m_loading; }
    void SetLoading(bool on) { m_loading = on; }

    // Overrides of the platform grid.
    void drawCell(int col, int row, const Rect& rect, TGridDrawState state) override;
    void paint() override;
    bool selectCell(int col, int row) override;
    void keyDown(quint16& key, platform::TShiftState shift) override;
    bool doMouseWheelDown(platform::TShiftState shift, QPoint mousePos) override;
    bool doMouseWheelUp(platform::TShiftState shift, QPoint mousePos) override;
    void topLeftChanged() override;
    int storeColumnShown(int storeCol) const override;

private:
    friend class TCellProperties;
    // Where the base of a cell's block is. Row is the store row, or -1 when the base row is
    // hidden; realRow is its real row either way.
    struct TBlockBase {
        int col = 0;
        int row = 0;
        int realRow = 0;
        TCellProperties* props = nullptr;
    };
    // True when the cell is its own base (not merged, a base, or a cell whose offset no longer
    // leads to the base of its block); false for the other cells of a block, with `base` set.
    bool locateBase(int col, int row, TBlockBase& base) const;
    // StoredCellEx, telling the cell the display-text hooks are asked for (the base cell where
    // it shows).
    QString storedCellEx(int col, int row, int& baseCol, int& baseRow) const;
    // The same for a cell at a real row, shown or hidden, whose properties are p (none: its own
    // base).
    bool locateBaseOf(const TCellProperties* p, int col, int realRow, TBlockBase& base) const;
    // The geometry's question about blocks: the real extent of the block of a store cell.
    static bool geometryBlockAt(const void* grid, StoreCell cell, RealCell& base, RealCell& last);
    // The shown rows of a block from its base's real row over spanY more rows.
    int blockShownRow(int realRow) const { return DisplRowIndex(realRow); }
    int blockLastShownRow(int realRow, int spanY) const { return DisplRowIndex(realRow + spanY + 1) - 1; }
    struct TBlockCell {
        int col;
        int realRow;
        TCellProperties* props;
    };
    // `taken`: every block's cells as (real row, store column), sorted.
    void countBlocks(const std::vector<int>& held);
    void repairBlock(std::vector<TBlockCell>& cells, const std::vector<std::pair<int, int>>& taken);
    static int NewBlockId();
    void joinHiddenCells(int col, int realRow, const TCellProperties& base);
    // After a key or a wheel notch moved the current row from rowBefore: off the hidden last row.
    void keepOffHiddenLastRow(int rowBefore);
    // Repaints the cell that holds a property object whose look changed.
    void repaintCellOf(const TCellProperties& props);
    void doPaintCell(platform::Canvas& canvas, int col, int row, Rect rect, TGridDrawState state, bool full);
    // The shown columns of a merged block: from its base column to its last column.
    int blockShownCol(int realCol) const { return DisplColIndex(realCol); }
    int blockLastShownCol(int realCol) const { return DisplColIndex(realCol + 1) - 1; }
    void link(TCellProperties* p);
    void unlink(TCellProperties* p);

    // Where an arrow brought the cursor into a merged block before it was put on the block's base
    // (baseCol, baseRow): the shown row of a step across (-1 for none), the shown column of a step
    // down or up (-1 for none). The next arrow the same way leaves the block on that line.
    // Kept while the cursor stays on the block (a key landing on another of its cells, then put
    // back on the base); forgotten when it leaves the block and on any structure change.
    struct TBlockEntry {
        int col = -1;
        int row = -1;
        int baseCol = -1;
        int baseRow = -1;
    };
    TBlockEntry m_blockEntry;
    bool m_defaultDrawing = false;
    int m_gridLineWidth = 1;
    Color m_gridLineColor = 0xC0C0C0;
    Color m_gridFixedLineColor = 0x808080;
    int m_paintID = 1;
    bool m_hideLastRow = false;
    int m_normalRowCount = 0;
    QPointer<TExtGridUndoRedo> m_undoRedo;
    bool m_wordWrap = true;
    bool m_activeRowShow = false;
    Color m_activeRowColor = platform::systemColor(platform::COLOR_INFOBK);
    Color m_activeRowColorTo = platform::clNone;
    Color m_activeRowMirrorColor = platform::clNone;
    Color m_activeRowMirrorColorTo = platform::clNone;
    TGridSelectionStyle m_selectionStyle = ssDefault;
    bool m_showSel = true;
    bool m_hasCellProps = false;
    int m_mergeCount = 0;
    std::set<int> m_blockIds; // the named blocks m_mergeCount counts
    bool m_hasBlocks = false; // a block was ever named in this grid: moves make blocks follow
    int m_structureDepth = 0;
    std::uint64_t m_structureVersion = 0;
    TStructureChange m_structureChange; // the outermost change under way
    bool m_structureMoves = false;      // a scope under it moves cells
    std::vector<TStructureListener*> m_structureListeners;
    Color m_fontColor = platform::clWindowText;
    bool m_destroying = false;
    bool m_loading = false;
    TCellProperties* m_props = nullptr; // list of every property object alive
    int m_propsAlive = 0;
};

} // namespace controls::grid
