// Per-cell questions of the painter and editors (colours, borders, alignment, editor kind,
// fixed cells, check texts, filter values), and the cell objects: check boxes, radio
// controls, images, buttons, progress bars, comments, markers, shapes, ratings, scroll bars,
// balloons and interfaced objects.
#include "controls/grid/core/ExtStringGrid.h"

#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/core/Errors.h"
#include "platform/draw/Graphics.h"
#include "platform/text/Text.h"

#include <QFontMetrics>
#include <algorithm>
#include <functional>

namespace controls::grid {

namespace {
// Maps the grid's vertical text alignment to a cell graphic's vertical placement; any value other
// than centre or bottom places the graphic at the top.
TCellVAlign placementOf(TVAlignment v)
{
    switch (v) {
    case vtaCenter:
        return vaCenter;
    case vtaBottom:
        return vaBottom;
    default:
        return vaTop;
    }
}
} // namespace

// --- graphics ----------------------------------------------------------------------------------------

TCellGraphic* TExtStringGrid::graphicAt(int c, int r) const
{
    // Returns the cell's own graphic and nothing else. Unlike GetCellGraphic, it never substitutes
    // the shared row check box of column 0, so it is the one to use when a cell's graphic is to be
    // detached or freed.
    if (c < 0 || r < 0)
        return nullptr;
    return dynamic_cast<TCellGraphic*>(GetGraphicObjectEx(c, r));
}

// For a cell inside a merged block, the graphic of the block's base cell answers. It is read
// through GetCellGraphic, so column 0 under row selection still yields the shared row check box.
TCellGraphic* TExtStringGrid::baseGraphic(int c, int r)
{
    if (c < 0 || r < 0)
        return nullptr;
    const QPoint b = BaseCell(c, r);
    return GetCellGraphic(b.x(), b.y());
}

TCellGraphic* TExtStringGrid::GetCellGraphic(int c, int r)
{
    if (c < 0 || r < 0)
        return nullptr;
    // An object of another kind in the cell hides every graphic, the shared row check box of
    // column 0 included, because this test comes before the row-select branch.
    platform::TObject* o = GetGraphicObjectEx(c, r);
    auto* g = dynamic_cast<TCellGraphic*>(o);
    if (o && !g)
        return nullptr;
    // Under row selection, column 0 always answers with the one shared m_rowGraphic, refreshed on
    // every call. Any graphic the cell itself holds is not returned.
    if (c == 0 && MouseActions.HotmailRowSelect()) {
        m_rowGraphic.CellType = ctRowCheckBox;
        m_rowGraphic.CellTransparent = ControlLook.ControlStyle() == csFlat;
        // The header box shows the state of all data rows. CellBoolean means every data row is
        // selected, and CellAngle 1 means some but not all are. Example: 1 fixed row and footers
        // from row 11 give data = 10. A select count of 12 with one selected header flag and one
        // selected footer flag gives n = 10, so the box is checked. With n = 4 it shows partial.
        if (r == 0) {
            // Only the data rows count: a flag a header or footer row holds (its own box pressed,
            // or set in code) selects none of them.
            const int data = FirstFooterRow() - fixedRows();
            int n = RowSelectCount();
            const auto dropSelected = [&](int from, int to) {
                for (int dr = from; dr < to; ++dr) {
                    const int flag = RowSelectIndex(dr);
                    n -= flag >= 0 && RowSelect(flag) ? 1 : 0;
                }
            };
            // The footer range starts at no less than fixedRows(), so a header row is never
            // subtracted twice when the footers would begin before it.
            dropSelected(0, fixedRows());
            dropSelected(std::max(fixedRows(), FirstFooterRow()), rowCount());
            m_rowGraphic.CellAngle = n > 0 && n < data ? 1 : 0;
            m_rowGraphic.CellBoolean = data <= n;
        } else {
            // A data row's box shows its own flag. A negative RowSelectIndex means the row has no
            // flag, and the box then shows unchecked.
            m_rowGraphic.CellAngle = 0;
            const int flag = RowSelectIndex(r);
            m_rowGraphic.CellBoolean = flag >= 0 && RowSelect(flag);
        }
        return &m_rowGraphic;
    }
    return g;
}

TCellType TExtStringGrid::GetCellType(int c, int r)
{
    if (c < 0 || r < 0)
        return ctEmpty;
    // Follows the same order as GetCellGraphic. A foreign object gives ctEmpty even in column 0,
    // and only after that does row selection report ctRowCheckBox for that column.
    platform::TObject* o = GetGraphicObjectEx(c, r);
    if (o && !dynamic_cast<TCellGraphic*>(o))
        return ctEmpty;
    if (c == 0 && MouseActions.HotmailRowSelect())
        return ctRowCheckBox;
    return o ? static_cast<TCellGraphic*>(o)->CellType : ctEmpty;
}

TIntList* TExtStringGrid::CellImages(int c, int r)
{
    // Only a ctImages graphic carries the image index list; any other kind, or no graphic at all,
    // gives null.
    TCellGraphic* g = GetCellGraphic(c, r);
    return g && g->CellType == ctImages ? g->IntList() : nullptr;
}

TCellGraphic* TExtStringGrid::CreateCellGraphic(int c, int r)
{
    if (c < 0 || r < 0)
        return nullptr;
    // Any graphic the cell already owns is replaced. A node graphic in column 0 first lowers the
    // node count through nodesGone(1). The cell's pointer is cleared before the delete, so the
    // cell never points at freed memory.
    if (TCellGraphic* own = graphicAt(c, r)) {
        if (c == 0 && own->CellType == ctNode)
            nodesGone(1);
        GetGridObject(c, r)->GraphicObject = nullptr;
        delete own;
    }
    auto* g = new TCellGraphic;
    SetGraphicObjectEx(c, r, g);
    // With columns hidden, store column c shows at another display index, and that display cell is
    // the one repainted.
    if (NumHiddenColumns() > 0 && DisplColIndex(c) != c)
        RepaintCell(DisplColIndex(c), r);
    return g;
}

void TExtStringGrid::cellPropertiesGoing(int c, int r, const TCellProperties& props)
{
    // Runs when a cell's properties object is being dropped. It keeps the node count right when
    // the dropped object held a node graphic in column 0.
    TBaseGrid::cellPropertiesGoing(c, r, props);
    const auto* g = dynamic_cast<const TCellGraphic*>(props.GraphicObject);
    if (c == 0 && g && g->CellType == ctNode)
        nodesGone(1);
}

TCellGraphic* TExtStringGrid::NewCellGraphic(int c, int r)
{
    // The throwing form of CreateCellGraphic. The only null result there comes from a negative
    // column or row, which is reported here as an out-of-range index.
    TCellGraphic* g = CreateCellGraphic(c, r);
    if (!g)
        throw platform::EInvalidGridOperation(QStringLiteral("Grid index out of range"));
    return g;
}

bool TExtStringGrid::RemoveCellGraphic(int c, int r)
{
    // Success goes by GetCellGraphic. In column 0 under row selection this can be the shared row
    // graphic, in which case the call still returns true and repaints.
    TCellGraphic* g = GetCellGraphic(c, r);
    if (!g)
        return false;
    TCellGraphic* own = graphicAt(c, r);
    if (own && c == 0 && own->CellType == ctNode)
        nodesGone(1);
    // The cell's own graphic is always detached from the cell. It is freed only when it is neither
    // the shared row graphic nor a virtual check box.
    if (own)
        GetGridObject(c, r)->GraphicObject = nullptr;
    // The shared graphics (row and virtual check boxes) are never a cell's to free.
    if (own && own != &m_rowGraphic && own->CellType != ctVirtCheckBox)
        delete own;
    repaintDisplCell(c, r);
    return true;
}

bool TExtStringGrid::RemoveCellGraphicOfType(int c, int r, TCellType type)
{
    // The kind is read through GetCellType, so column 0 under row selection reports ctRowCheckBox
    // whatever the cell itself holds.
    if (GetCellType(c, r) != type)
        return false;
    return RemoveCellGraphic(c, r);
}

bool TExtStringGrid::HasGraphicOfType(int c, int r, std::initializer_list<TCellType> types)
{
    // The kind is that of the merged block's base cell, so every cell of a block gives the same
    // answer.
    TCellGraphic* g = baseGraphic(c, r);
    return g && std::find(types.begin(), types.end(), g->CellType) != types.end();
}

int TExtStringGrid::GetCellGraphicKey(int c, int r)
{
    TCellGraphic* g = GetCellGraphic(c, r);
    if (!g)
        return -1;
    // The key identifies the image a cell shows. For bitmaps and icons it is the object's address
    // masked to 31 bits, so it stays non-negative; for an image list it is the index; for any
    // other kind, or no graphic, it is -1.
    switch (g->CellType) {
    case ctBitmap:
        return int(reinterpret_cast<quintptr>(g->Bitmap) & 0x7FFFFFFF);
    case ctIcon:
        return int(reinterpret_cast<quintptr>(g->Icon) & 0x7FFFFFFF);
    case ctImageList:
        return g->CellIndex;
    default:
        return -1;
    }
}

// --- per-cell questions -------------------------------------------------------------------------------

void TExtStringGrid::AddCheckBox(int c, int r, TCheckBoxState state)
{
    // r is a display row: with rows hidden, the rows past RowCount are none the grid shows.
    if (c < 0 || r < 0 || c >= TotalColCount() || r >= RowCount())
        throw platform::Exception(QStringLiteral("Invalid cell"));
    // A tri-state box is placed before the text, with the grid's vertical alignment translated by
    // placementOf.
    TCellGraphic* g = NewCellGraphic(c, r);
    g->SetCheckBox(state, true, haBeforeText, placementOf(m_vAlignment));
}

void TExtStringGrid::AddTriStateCheckBoxColumn(int c, TCheckBoxState state)
{
    // With CheckAllCheck the header row 0 gets a box too; otherwise only rows from the first data
    // row down get one.
    for (int r = MouseActions.CheckAllCheck ? 0 : fixedRows(); r < rowCount(); ++r)
        AddCheckBox(c, r, state);
}

bool TExtStringGrid::GetCheckBoxState(int c, int r, TCheckBoxState& state)
{
    // Each kind reads its state from a different place. A plain box keeps a flag, data and virtual
    // boxes compare the text with the check-true text, a tri-state box keeps its own state, and a
    // row box reads the row's selection. A row box answers only in column 0. Any other kind
    // returns false and leaves state untouched.
    auto byType = [&](TCellGraphic* g, const QString& text) {
        QString checkTrue;
        GetCheckTrue(c, r, checkTrue);
        switch (g->CellType) {
        case ctCheckBox:
            state = BoolToCheckBoxState(g->CellBoolean);
            return true;
        case ctDataCheckBox:
        case ctVirtCheckBox:
            state = BoolToCheckBoxState(text == checkTrue);
            return true;
        case ctTriStateCheckBox:
            state = g->CellCheckBoxState;
            return true;
        case ctRowCheckBox:
            if (c != 0)
                return false;
            state = BoolToCheckBoxState(realRowSelected(r));
            return true;
        default:
            return false;
        }
    };
    // Without hidden rows the display row and the real row are the same, so the cell can be read
    // at r directly.
    if (NumHiddenRows() == 0) {
        TCellGraphic* g = GetCellGraphic(c, r);
        return g && byType(g, Cells(c, r));
    }
    // By real row. The row check box of column 0 belongs to no cell; a real row without a cell
    // object has no check box of its own (display row r is another row).
    if (c == 0 && MouseActions.HotmailRowSelect()) {
        state = BoolToCheckBoxState(realRowSelected(r));
        return true;
    }
    // The cell object and the text are both read by real row, since display row r shows some other
    // row.
    TCellProperties* p = GetRealCellObject(c, r);
    auto* g = p ? dynamic_cast<TCellGraphic*>(p->GraphicObject) : nullptr;
    return g && byType(g, AllCells(c, r));
}

platform::Font TExtStringGrid::GetCellFont(int c, int r)
{
    // Without cell properties the grid font is returned unchanged. Otherwise the cell font is
    // rebuilt from font() on every call and then overlaid with the cell's face, size, styles and
    // colour.
    const TCellProperties* p = HasCellProperties(c, r) ? GetGridObject(c, r) : nullptr;
    if (!p)
        return GridFont();
    m_cellFont.font = font();
    if (!p->FontName.isEmpty())
        m_cellFont.font.setFamily(p->FontName);
    // A size of zero or less keeps the grid's size, and a colour of clNone keeps the grid's font
    // colour.
    if (p->FontSize > 0)
        m_cellFont.font.setPointSize(p->FontSize);
    ApplyFontStyles(m_cellFont.font, p->FontStyle);
    m_cellFont.color = p->FontColor == platform::clNone ? FontColor() : p->FontColor;
    return m_cellFont;
}

QString TExtStringGrid::GetEditMask(int c, int r)
{
    // Starts from the grid-wide mask; the event may replace it for this cell.
    QString mask = EditMask;
    if (OnGetEditMask)
        OnGetEditMask(this, c, r, mask);
    return mask;
}

void TExtStringGrid::CanEditCell(int c, int r, bool& canEdit)
{
    // The event is passed the row before the column, as are several other events below.
    if (OnCanEditCell)
        OnCanEditCell(this, r, c, canEdit);
}

void TExtStringGrid::ButtonClick(int c, int r)
{
    if (OnButtonClick)
        OnButtonClick(this, c, r);
}

void TExtStringGrid::GetCellCursor(int c, int r, int, int)
{
    if (!OnGetCellCursor)
        return;
    // The event receives the viewport's current cursor and may replace it, and its result is set
    // back. The two pixel arguments are not used.
    QCursor cursor = viewport()->cursor();
    OnGetCellCursor(this, r, c, cursor);
    viewport()->setCursor(cursor);
}

void TExtStringGrid::ExpandClick(int c, int r, bool expanded)
{
    if (OnExpandClick)
        OnExpandClick(this, c, r, expanded);
    // After the event, a cell with an expand button gets the row height for the new state. A row
    // outside the grid is skipped.
    if (r >= 0 && r < rowCount() && HasExpand(c, r))
        setRowHeights(r, GetExpandHeight(c, r, expanded));
}

void TExtStringGrid::GetCellHint(int c, int r, QString& hint)
{
    if (OnGridHint)
        OnGridHint(this, r, c, hint);
    // A non-empty wide hint replaces the plain one, in its encoded form.
    if (OnGridWideHint) {
        QString wide;
        OnGridWideHint(this, r, c, wide);
        if (!wide.isEmpty())
            hint = EncodeWideCellText(wide);
    }
}

void TExtStringGrid::GetCellColor(int c, int r, TGridDrawState state, platform::Brush& brush, platform::Font& f)
{
    // The active row and column are marked in the last fixed column and the last fixed row. c is a
    // store column, so its display index is the one compared with the fixed count.
    if (m_activeCellShow) {
        const int displ = DisplColIndex(c);
        if ((fixedCols() > 0 && displ == fixedCols() - 1 && r == row()) ||
            (fixedRows() > 0 && r == fixedRows() - 1 && displ == col())) {
            f.font = m_activeCellFont;
            f.color = m_activeCellFontColor;
            brush.color = m_activeCellColor;
        }
    }
    // A merged block has the colours and font of its base.
    if (const TCellProperties* p = BlockProperties(c, r)) {
        // The cell's own background is used only for kinds that paint no control of their own.
        // Check boxes, buttons, progress bars and the like keep the brush they were given.
        const TCellType t = GetCellType(c, r);
        if ((t == ctIcon || t == ctNone || t == ctImageList || t == ctEmpty || t == ctImages || t == ctComment) &&
            p->BrushColor() != platform::clNone)
            brush.color = p->BrushColor();
        if (p->FontColor != platform::clNone)
            f.color = p->FontColor;
        if (p->FontStyle != 0)
            ApplyFontStyles(f.font, p->FontStyle);
        if (p->FontSize != 0)
            f.font.setPointSize(p->FontSize);
        if (!p->FontName.isEmpty())
            f.font.setFamily(p->FontName);
    }
    // The event runs last, so it can override both the active-cell marking and the block's
    // properties.
    if (OnGetCellColor)
        OnGetCellColor(this, r, c, state, brush, f);
}

void TExtStringGrid::GetCellPrintColor(int c, int r, TGridDrawState state, platform::Brush& brush, platform::Font& f)
{
    if (OnGetCellPrintColor)
        OnGetCellPrintColor(this, r, c, state, brush, f);
}

void TExtStringGrid::GetCellPrintBorder(int c, int r, platform::Pen& pen, TCellBorders& borders)
{
    if (OnGetCellPrintBorder)
        OnGetCellPrintBorder(this, r, c, pen, borders);
}

void TExtStringGrid::GetCellBorder(int c, int r, platform::Pen& pen, TCellBorders& borders)
{
    // Grouping lines follow the kind of column 0 in the row: a node row is underlined and a
    // summary row gets a top line. Column 0 itself never gets either line.
    if (c > 0) {
        const TCellType t = GetCellType(0, r);
        if (Grouping.HeaderUnderline && t == ctNode) {
            borders = cbBottom;
            pen.color = Grouping.HeaderLineColor;
            pen.width = Grouping.HeaderLineWidth;
        } else if (Grouping.SummaryLine && t == ctSummary) {
            borders = cbTop;
            pen.color = Grouping.SummaryLineColor;
            pen.width = Grouping.SummaryLineWidth;
        }
    }
    if (OnGetCellBorder)
        OnGetCellBorder(this, r, c, pen, borders);
}

void TExtStringGrid::GetCellAlignment(int c, int r, platform::Alignment& hAlign, TVAlignment& vAlign)
{
    // The row check box column is centred before the event, so the event can still change that.
    if (c == 0 && MouseActions.HotmailRowSelect())
        hAlign = platform::Alignment::taCenter;
    if (OnGetAlignment)
        OnGetAlignment(this, r, c, hAlign, vAlign);
}

void TExtStringGrid::GetColFormat(int c, int& style, QString& prefix, QString& suffix)
{
    if (OnGetFormat)
        OnGetFormat(this, c, style, prefix, suffix);
}

void TExtStringGrid::QueryCellEditor(int c, int r, TEditorType& editor)
{
    // The editor is left as the caller set it unless the event changes it.
    if (OnGetEditorType)
        OnGetEditorType(this, c, r, editor);
}

void TExtStringGrid::GetCellEditor(int c, int r, TEditorType& editor)
{
    // Makes the same event call as QueryCellEditor.
    if (OnGetEditorType)
        OnGetEditorType(this, c, r, editor);
}

bool TExtStringGrid::IsEditorNone(int c, int r)
{
    // Without the event no cell is reported as having no editor. The event starts from edNormal
    // here, not from DefaultEditor.
    if (!OnGetEditorType)
        return false;
    TEditorType e = edNormal;
    OnGetEditorType(this, c, r, e);
    return e == edNone;
}

void TExtStringGrid::IsFixedCell(int c, int r, bool& isFixed) const
{
    // A cell already reported fixed stays fixed, and the event is not asked.
    if (isFixed)
        return;
    // With FixedRowAlways, once the rows have shrunk to m_fixedRowsMin, rows up to and including
    // that index count as fixed; for example, with a minimum of 1 and rowCount 1, row 0 is fixed.
    // The column test is strict: only c < m_fixedColsMin counts.
    isFixed = c < fixedCols() || r < fixedRows() ||
              (m_fixedRowAlways && r <= m_fixedRowsMin && rowCount() == m_fixedRowsMin) ||
              (m_fixedColAlways && colCount() == m_fixedColsMin && c < m_fixedColsMin);
    // The event is asked only while the cell is not fixed, so it can add fixed cells but not
    // remove them.
    if (!isFixed && OnIsFixedCell)
        OnIsFixedCell(const_cast<TExtStringGrid*>(this), r, c, isFixed);
}

// The first real column of the trailing zone, that is, the first fixed right column by store
// index.
int TExtStringGrid::FirstFixedRightRealCol() const { return Geometry().realCols(GridZone::Trail).first.value(); }

// The first fixed right column by display index.
int TExtStringGrid::FirstFixedRightCol() const { return Geometry().shownCols(GridZone::Trail).first.value(); }

// The first footer row by display index. Rows from fixedRows() up to it are the data rows that
// other methods here loop over.
int TExtStringGrid::FirstFooterRow() const { return Geometry().shownRows(GridZone::Trail).first.value(); }

bool TExtStringGrid::IsFixed(int c, int r) const
{
    // The fixed right columns and the footer rows as they show (a hidden footer row leaves the
    // rows before it data rows).
    const GridGeometry geo = Geometry();
    bool f = (m_fixedRightCols > 0 && c >= geo.shownCols(GridZone::Trail).first.value())
             || (m_fixedFooters > 0 && r >= geo.shownRows(GridZone::Trail).first.value());
    // The trailing zone is tested first; IsFixedCell then adds the leading fixed rows and columns
    // and the event's say.
    IsFixedCell(c, r, f);
    return f;
}

void TExtStringGrid::CheckCanEdit(int c, int r, bool& canEdit)
{
    // Rules are judged at the merged block's base. A read-only flag can only lower canEdit, never
    // raise it.
    const QPoint b = BaseCell(c, r);
    if (HasCellProperties(b.x(), b.y()) && canEdit)
        canEdit = !GetGridObject(b.x(), b.y())->ReadOnly;
    // Editing is refused when the grid has no editing option, unless editing is disabled by
    // m_editDisable or range-select editing is on.
    if (!options().testFlag(platform::goEditing) && !m_editDisable && !MouseActions.RangeSelectAndEdit)
        canEdit = false;
    // Within the store columns the event has the last word. A column past them is forced editable.
    if (b.x() < TotalColCount())
        CanEditCell(b.x(), b.y(), canEdit);
    else
        canEdit = true;
}

void TExtStringGrid::IsPasswordCell(int c, int r, bool& isPassword)
{
    if (OnIsPasswordCell)
        OnIsPasswordCell(this, r, c, isPassword);
}

void TExtStringGrid::GetCellWordWrap(int c, int r, bool& wordWrap)
{
    if (OnGetWordWrap)
        OnGetWordWrap(this, c, r, wordWrap);
}

bool TExtStringGrid::HasComboBox(int c, int r)
{
    // An assigned event decides on its own, and the always-visible look is then not consulted.
    if (OnHasComboBox) {
        bool has = false;
        OnHasComboBox(this, c, r, has);
        return has;
    }
    // Otherwise a combo button shows only when drop-downs are always visible and the editor,
    // starting from DefaultEditor, is one of the two combo kinds.
    if (ControlLook.DropDownAlwaysVisible()) {
        TEditorType e = DefaultEditor;
        GetCellEditor(c, r, e);
        return e == edComboEdit || e == edComboList;
    }
    return false;
}

bool TExtStringGrid::HasSpinEdit(int c, int r)
{
    // No fixed cell has spin buttons: not the header rows and columns, nor the footer rows and
    // the fixed right columns (c is a store column: its zone is where it shows).
    if (r < fixedRows() || r >= FirstFooterRow() || c < 0 || c >= TotalColCount()
        || Geometry().zone(grid::RealCol(c)) != GridZone::Data)
        return false;
    // Past the fixed-cell test, the event decides when assigned; otherwise the always-visible look
    // and a spin editor kind decide.
    if (OnHasSpinEdit) {
        bool has = false;
        OnHasSpinEdit(this, c, r, has);
        return has;
    }
    if (ControlLook.SpinButtonsAlwaysVisible()) {
        TEditorType e = DefaultEditor;
        QueryCellEditor(c, r, e);
        return e == edSpinEdit || e == edFloatSpinEdit || e == edTimeSpinEdit || e == edDateSpinEdit;
    }
    return false;
}

void TExtStringGrid::GetCheckTrue(int c, int r, QString& value)
{
    // Starts from the grid-wide text; the event may give a cell its own.
    value = CheckTrue;
    if (OnGetCheckTrue)
        OnGetCheckTrue(this, c, r, value);
}

void TExtStringGrid::GetCheckFalse(int c, int r, QString& value)
{
    // Starts from the grid-wide text; the event may give a cell its own.
    value = CheckFalse;
    if (OnGetCheckFalse)
        OnGetCheckFalse(this, c, r, value);
}

namespace {

// Whether the store column is one of the leading fixed columns, as it shows: the hidden columns
// before it do not count.
bool isLeadingFixedCol(const TExtStringGrid& g, int c)
{
    // A column outside the store has no zone, so it is judged against the count of fixed columns.
    if (c < 0 || c >= g.TotalColCount())
        return c < g.FixedCols();
    return g.Geometry().zone(grid::RealCol(c)) == GridZone::Lead;
}

} // namespace

bool TExtStringGrid::GetColumnFilter(int c)
{
    // The list is rebuilt on every call, and the event sees the list after the automatic entries
    // have been added.
    m_filterList.Clear();
    if (FilterDropDownAuto && (!isLeadingFixedCol(*this, c) || FilterDropDownColumns == fdAll)) {
        // While the list is sorted with duplicates ignored, each value appears once and in order.
        m_filterList.SetSorted(true);
        m_filterList.SetDuplicates(platform::dupIgnore);
        // A value containing a space becomes a name=value pair of itself. For example, New York
        // becomes New York="New York".
        auto entry = [](const QString& t) {
            if (!t.contains(u' '))
                return t;
            QString e;
            e.reserve(2 * t.size() + 3);
            e.append(t).append(u"=\"").append(t).append(u'"');
            return e;
        };
        // The header row stays a header when every data row is filtered out (FixedRowAlways),
        // though the plain grid then counts it as a row of data.
        const int first = FixedRows();
        QStringList values;
        // Reserves room for the data rows and the hidden rows; std::max keeps the count from going
        // negative when there are no data rows.
        values.reserve(std::max(0, FirstFooterRow() - first) + NumHiddenRows());
        for (int r = first; r < FirstFooterRow(); ++r)
            values << entry(platform::trim(Cells(c, r)));
        // A non-incremental filter also offers the values of rows that are hidden now, so a value
        // already filtered out can still be chosen.
        if (!FilterIncremental)
            for (int h = 0; h < NumHiddenRows(); ++h)
                values << entry(HiddenRowItem(h).Text(c));
        m_filterList.AddStrings(values);
        // Sorting is turned off so that the clear entry can be placed first instead of being
        // sorted among the values.
        m_filterList.SetSorted(false);
        if (!FilterDropDownClear.isEmpty())
            m_filterList.Insert(0, FilterDropDownClear);
    }
    if (OnGetColumnFilter)
        OnGetColumnFilter(this, c, m_filterList);
    // True when the list, after the event, has any entry.
    return m_filterList.Count() > 0;
}

bool TExtStringGrid::HasColumnFilter(int c)
{
    // The application's event may change the list: it is asked with the list it changes.
    if (OnGetColumnFilter)
        return GetColumnFilter(c);
    // Without the event, the answer follows the same conditions as the automatic list, without
    // building it.
    if (!FilterDropDownAuto || (isLeadingFixedCol(*this, c) && FilterDropDownColumns != fdAll))
        return false;
    // Any value, even an empty one, makes an entry, and so does the clear entry.
    return !FilterDropDownClear.isEmpty() || FirstFooterRow() > FixedRows()
           || (!FilterIncremental && NumHiddenRows() > 0);
}

void TExtStringGrid::GetCellFormat(int c, int r, TCellFormat& format)
{
    // The base format comes first; the visual properties are then laid over it for the place where
    // the cell shows.
    TBaseGrid::GetCellFormat(c, r, format);
    TGridDrawState state;
    // c is a store column; whether its cell is fixed goes by the place it shows at, so a data
    // column beside the fixed right columns, right of a hidden one, is not taken for one of them.
    const bool shown = !IsHiddenColumn(c);
    // A hidden column has no display place, so its store index stands in for the lookups.
    const int at = shown ? DisplColIndex(c) : c;
    GetVisualProperties(at, r, state, false, false, shown, format);
    // Fixed cells, banded rows, gradient backgrounds and selected cells carry no background colour
    // in the format.
    if (IsFixed(at, r) || Bands.Active() || BackGround.Display() == bdGradientHorz ||
        BackGround.Display() == bdGradientVert || state.testFlag(platform::gdSelected)) {
        format.brush.color = platform::clNone;
        format.colorTo = platform::clNone;
    }
}

// --- check boxes ------------------------------------------------------------------------------------------

void TExtStringGrid::AddCheckBox(int c, int r, bool state, bool data)
{
    // r is a display row: with rows hidden, the rows past RowCount are none the grid shows.
    if (c < 0 || r < 0 || c >= TotalColCount() || r >= RowCount())
        throw platform::Exception(QStringLiteral("Invalid cell"));
    // A data box's state is the cell text. Text that is neither of the grid-wide check texts is
    // replaced so that it matches the state given. Text already equal to one of them is kept, even
    // when it disagrees with state.
    TCellGraphic* g = NewCellGraphic(c, r);
    g->SetCheckBox(state, data, true, haBeforeText, placementOf(m_vAlignment));
    if (data) {
        const QString t = Cells(c, r);
        if (t != CheckTrue && t != CheckFalse)
            SetCells(c, r, state ? CheckTrue : CheckFalse);
    }
}

void TExtStringGrid::AddCheckBoxColumn(int c, bool defaultState, bool dataCheckBox)
{
    // The row's kind is read from column 0. Summary rows get no box, and node rows get an
    // unchecked tri-state box so they can show a mixed state for their rows.
    for (int r = MouseActions.CheckAllCheck ? 0 : fixedRows(); r < rowCount(); ++r) {
        const TCellType t = GetCellType(0, r);
        if (t == ctSummary)
            continue;
        if (t == ctNode)
            AddCheckBox(c, r, cbUnchecked);
        else
            AddCheckBox(c, r, defaultState, dataCheckBox);
    }
}

void TExtStringGrid::RemoveCheckBox(int c, int r)
{
    TCellGraphic* g = GetCellGraphic(c, r);
    // Only the kinds a cell owns are removed. Virtual and row check boxes are left, and so is any
    // other graphic.
    if (!g || (g->CellType != ctCheckBox && g->CellType != ctDataCheckBox && g->CellType != ctTriStateCheckBox))
        return;
    // A balloon attached to the box is freed before the graphic goes.
    g->FreeBalloon();
    RemoveCellGraphic(c, r); // repaints the cell shown
}

void TExtStringGrid::RemoveCheckBoxColumn(int c)
{
    // HasCheckBox also reports virtual and row boxes, but RemoveCheckBox leaves those in place.
    for (int r = MouseActions.CheckAllCheck ? 0 : fixedRows(); r < rowCount(); ++r)
        if (HasCheckBox(c, r))
            RemoveCheckBox(c, r);
}

bool TExtStringGrid::HasCheckBox(int c, int r)
{
    // Every check box kind counts, including the shared row box and virtual boxes, judged at the
    // merged block's base.
    return HasGraphicOfType(c, r, {ctCheckBox, ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox, ctTriStateCheckBox});
}

bool TExtStringGrid::HasDataCheckBox(int c, int r)
{
    // The kinds whose checked state comes from the cell text or from the row's selection rather
    // than from a flag in the graphic.
    return HasGraphicOfType(c, r, {ctDataCheckBox, ctVirtCheckBox, ctRowCheckBox});
}

bool TExtStringGrid::IsDataGraphicCell(int c, int r)
{
    // Judged at the merged block's base cell.
    if (c < 0 || r < 0)
        return false;
    const QPoint b = BaseCell(c, r);
    const TCellType t = GetCellType(b.x(), b.y());
    return t == ctDataCheckBox || t == ctDataImage || t == ctVirtCheckBox || t == ctRowCheckBox;
}

bool TExtStringGrid::HasControlGraphic(int c, int r)
{
    // Every kind the user can click as a control, judged at the merged block's base cell.
    if (c < 0 || r < 0)
        return false;
    const QPoint b = BaseCell(c, r);
    const TCellType t = GetCellType(b.x(), b.y());
    return t == ctCheckBox || t == ctDataCheckBox || t == ctRadio || t == ctButton || t == ctVirtCheckBox ||
           t == ctRowCheckBox || t == ctRadioButton || t == ctTriStateCheckBox;
}

bool TExtStringGrid::IsInCheckBox(int c, int r, int x, int y)
{
    TCellGraphic* g = GetCellGraphic(c, r);
    // Without a graphic, GetCellType still reports the row box of column 0 under row selection.
    const TCellType t = g ? g->CellType : GetCellType(c, r);
    if (t != ctCheckBox && t != ctDataCheckBox && t != ctVirtCheckBox && t != ctRowCheckBox && t != ctRadioButton &&
        t != ctTriStateCheckBox)
        return false;
    // Without precise checking, a click anywhere in a check box cell counts as a click on the box.
    if (!MouseActions.PreciseCheckBoxCheck)
        return true;
    const Rect rect = CellRect(DisplColIndex(c), r);
    const int k = ControlLook.CheckSize();
    const TCellVAlign va = g ? g->CellVAlign : vaTop;
    // The box is k pixels square with a 2-pixel margin. Example: a cell whose top is 100 and
    // height is 20, with k = 13 and centred, gives a box top of 100 + 3 = 103.
    const int top = va == vaBottom ? rect.bottom - k - 2 : va == vaCenter ? rect.top + (rect.height() - k) / 2 : rect.top + 2;
    platform::Alignment ha = platform::Alignment::taLeftJustify;
    // The alignment comes from the cell's properties first, then the event may change it, the same
    // way the painter asks.
    if (const TCellProperties* p = HasCellProperties(c, r) ? GetGridObject(c, r) : nullptr)
        ha = p->Alignment();
    TVAlignment unusedV = vtaTop;
    GetCellAlignment(c, r, ha, unusedV);
    int left = rect.left + 2;
    // With right-justified text the box stands to the left of the text, so the text's width in the
    // grid font is subtracted.
    if (ha == platform::Alignment::taRightJustify) {
        left = rect.right - k - 2;
        const QString text = Cells(c, r);
        if (!text.isEmpty())
            left -= QFontMetrics(font()).horizontalAdvance(text);
    } else if (ha == platform::Alignment::taCenter) {
        left = rect.left + (rect.width() - k) / 2;
    }
    // Right to left the box is drawn where the mirror image puts it.
    left = mirroredIn(Rect{left, top, left + k, top + k}, rect).left;
    return x >= left && x < left + k && y >= top && y < top + k;
}

TCellGraphic* TExtStringGrid::realRowGraphic(int c, int realRow)
{
    // With rows hidden, the cell object at the real row is the one read. A real row without a cell
    // object falls back to the display row it maps to, which covers the row box of column 0.
    if (NumHiddenRows() > 0) {
        if (TCellProperties* p = GetRealCellObject(c, realRow))
            return dynamic_cast<TCellGraphic*>(p->GraphicObject);
    }
    return GetCellGraphic(c, DisplRowIndex(realRow));
}

bool TExtStringGrid::GetCheckBoxState(int c, int r, bool& state)
{
    // Without hidden rows, r is both the display row and the real row.
    if (NumHiddenRows() == 0) {
        TCellGraphic* g = GetCellGraphic(c, r);
        if (!g)
            return false;
        QString checkTrue;
        switch (g->CellType) {
        case ctCheckBox:
            state = g->CellBoolean;
            return true;
        case ctDataCheckBox:
        case ctVirtCheckBox:
            GetCheckTrue(c, r, checkTrue);
            state = Cells(c, r) == checkTrue;
            return true;
        case ctRowCheckBox:
            if (c != 0)
                return false;
            state = realRowSelected(r);
            return true;
        default:
            return false;
        }
    }
    // By real row: a row without a cell object has no check box of its own (display row r is
    // another row); only the row check box of column 0 needs none.
    if (c == 0 && MouseActions.HotmailRowSelect()) {
        state = realRowSelected(r);
        return true;
    }
    // Both the cell object and the text are read by real row.
    TCellProperties* p = GetRealCellObject(c, r);
    auto* g = p ? dynamic_cast<TCellGraphic*>(p->GraphicObject) : nullptr;
    if (!g)
        return false;
    QString checkTrue;
    GetCheckTrue(c, r, checkTrue);
    switch (g->CellType) {
    case ctCheckBox:
        state = g->CellBoolean;
        return true;
    case ctDataCheckBox:
    case ctVirtCheckBox:
    case ctTriStateCheckBox:
        state = AllCells(c, r) == checkTrue;
        return true;
    default:
        return false;
    }
}

bool TExtStringGrid::IsChecked(int c, int r)
{
    // False both for an unchecked box and for a cell with no box of these kinds.
    bool state = false;
    return GetCheckBoxState(c, r, state) && state;
}

// r is a real row here. The CheckBoxChange event is not fired, unlike in SetCellCheckState.
bool TExtStringGrid::SetCheckBoxState(int c, int r, bool state)
{
    TCellGraphic* g = realRowGraphic(c, r);
    if (!g)
        return false;
    switch (g->CellType) {
    case ctCheckBox:
        g->CellBoolean = state;
        // The graphic belongs to the real row; the repaint goes to the display row it shows at.
        repaintDisplCell(c, DisplRowIndex(r));
        return true;
    case ctDataCheckBox:
    case ctVirtCheckBox: {
        QString v;
        if (state)
            GetCheckTrue(c, r, v);
        else
            GetCheckFalse(c, r, v);
        // Data and virtual boxes are set through the text, written at the real row.
        SetAllCells(c, r, v);
        return true;
    }
    case ctRowCheckBox:
        // A row box needs a selection flag for the real row; without one the call fails.
        if (c != 0 || RowSelectIndexOfReal(r) < 0)
            return false;
        SetRowSelect(RowSelectIndexOfReal(r), state);
        return true;
    default:
        return false;
    }
}

bool TExtStringGrid::SetCheckBoxState(int c, int r, TCheckBoxState state)
{
    // r is a real row. Only a tri-state box accepts a tri-state value; every other kind returns
    // false.
    TCellGraphic* g = realRowGraphic(c, r);
    if (!g || g->CellType != ctTriStateCheckBox)
        return false;
    g->CellCheckBoxState = state;
    repaintDisplCell(c, DisplRowIndex(r));
    return true;
}

bool TExtStringGrid::SetCellCheckState(int c, int r, bool value)
{
    // r is a display row; the graphic is found by its real row.
    TCellGraphic* g = realRowGraphic(c, RealRowIndex(r));
    if (!g)
        return false;
    switch (g->CellType) {
    case ctCheckBox:
        // The event fires and the cell repaints only when the state actually changes.
        if (value != g->CellBoolean) {
            g->CellBoolean = value;
            CheckBoxChange(c, r, value);
            repaintDisplCell(c, r);
        }
        return true;
    case ctDataCheckBox:
    case ctVirtCheckBox: {
        QString t, f;
        GetCheckTrue(c, r, t);
        GetCheckFalse(c, r, f);
        // The change is judged by whether the old text equalled the check-true text, so text
        // matching neither check text counts as unchecked.
        const bool was = Cells(c, r) == t;
        SetCells(c, r, value ? t : f);
        if (value != was)
            CheckBoxChange(c, r, value);
        return true;
    }
    case ctRowCheckBox:
        if (c != 0)
            return false;
        if (value != RowSelect(RowSelectIndex(r))) {
            SetRowSelect(RowSelectIndex(r), value);
            CheckBoxChange(c, r, value);
        }
        return true;
    default:
        return false;
    }
}

bool TExtStringGrid::ToggleCellCheck(int c, int r, bool byUser)
{
    // Flips the box as a click would. The result is true when the cell holds a check box of a kind
    // that can be toggled.
    TCellGraphic* g = GetCellGraphic(c, r);
    if (!g)
        return false;
    const TCellType t = g->CellType;
    if (t != ctCheckBox && t != ctDataCheckBox && t != ctVirtCheckBox && t != ctRowCheckBox && t != ctTriStateCheckBox)
        return false;
    // A user's click needs edit permission unless check boxes are always active. Calls from code
    // skip the test.
    if (byUser && !ControlLook.CheckAlwaysActive) {
        bool allow = true;
        CheckCanEdit(c, r, allow);
        if (!allow)
            return false;
    }
    // With automatic group checking a node row's box rules the rows of its node, and a row's box
    // inside a node tells the node's box whether its rows agree.
    const bool groupCheck = Grouping.AutoCheckGroup && m_numNodes > 0;
    // Both the node flag and the parent row are taken before the state changes. A row inside a
    // node has a parent row of 0 or more; a top-level row has -1.
    const bool nodeRow = groupCheck && IsNode(r);
    const int parent = groupCheck && !nodeRow ? GetParentRow(r) : -1;
    bool newState = false;
    QString oldText, newText;
    const bool dataKind = t == ctDataCheckBox || t == ctVirtCheckBox;
    switch (t) {
    case ctCheckBox:
        g->CellBoolean = !g->CellBoolean;
        newState = g->CellBoolean;
        break;
    case ctTriStateCheckBox:
        // A node's tri-state box only toggles between checked and unchecked, and a grayed one
        // becomes checked. Any other tri-state box cycles unchecked, grayed, checked, and reports
        // false to the event.
        if (nodeRow) {
            g->CellCheckBoxState = g->CellCheckBoxState == cbChecked ? cbUnchecked : cbChecked;
            newState = g->CellCheckBoxState == cbChecked;
        } else {
            g->CellCheckBoxState = g->CellCheckBoxState == cbUnchecked ? cbGrayed
                                   : g->CellCheckBoxState == cbGrayed ? cbChecked
                                                                      : cbUnchecked;
            newState = false;
        }
        break;
    case ctRowCheckBox:
        // The row box toggles only in column 0. In any other column the state reported stays
        // false.
        if (c == 0) {
            newState = !RowSelect(RowSelectIndex(r));
            SetRowSelect(RowSelectIndex(r), newState);
        }
        break;
    default: {
        QString checkTrue, checkFalse;
        GetCheckTrue(c, r, checkTrue);
        GetCheckFalse(c, r, checkFalse);
        oldText = Cells(c, r);
        // A data or virtual box is checked after the toggle whenever its text was not the
        // check-true text, so text matching neither check text toggles to checked.
        newState = oldText != checkTrue;
        newText = newState ? checkTrue : checkFalse;
        SetCells(c, r, newText);
        break;
    }
    }
    // The repaint and the event come before the group update, so the event sees the cell's new
    // state before any row of its node changes.
    repaintDisplCell(c, r);
    CheckBoxChange(c, r, newState);
    if (nodeRow)
        checkNodeRows(c, r, newState);
    else if (parent >= 0)
        updateNodeCheckState(c, parent);
    // Only a data check box changes a cell's text, so only its change can be undone.
    if (dataKind && UndoRedo())
        UndoRedo()->RegisterChange(c, r, oldText, newText);
    return true;
}

// A node's span counts real rows, those of a contracted node and rows hidden by a filter
// among them included, so a node's box reaches all its rows whether they are shown or not.
void TExtStringGrid::checkNodeRows(int c, int nodeRow, bool state)
{
    // Each real row after the node, up to but not including nodeEndReal, is set through the bool
    // setter. That setter fires no event and leaves tri-state boxes as they are.
    const int end = nodeEndReal(nodeRow);
    for (int rr = RealRowIndex(nodeRow) + 1; rr < end; ++rr)
        SetCheckBoxState(c, rr, state);
}

void TExtStringGrid::updateNodeCheckState(int c, int nodeRow)
{
    // Rows without a check box have no say; a nested node's grayed box differs from any row.
    const int end = nodeEndReal(nodeRow);
    bool any = false, differ = false;
    TCheckBoxState ref = cbUnchecked;
    for (int rr = RealRowIndex(nodeRow) + 1; rr < end && !differ; ++rr) {
        TCheckBoxState state = cbUnchecked;
        if (!GetCheckBoxState(c, rr, state))
            continue;
        if (!any) {
            any = true;
            ref = state;
        } else if (state != ref) {
            differ = true;
        }
    }
    if (any)
        SetCheckBoxState(c, RealRowIndex(nodeRow), differ ? cbGrayed : ref);
}

void TExtStringGrid::CheckAll(int c)
{
    // Only the data rows in display order are checked. Each change fires CheckBoxChange through
    // SetCellCheckState.
    for (int r = fixedRows(); r < rowCount(); ++r)
        SetCellCheckState(c, r, true);
    // With hidden columns the column shows at another index, so the whole displayed column is
    // repainted.
    if (NumHiddenColumns() > 0)
        RepaintCol(DisplColIndex(c));
}

void TExtStringGrid::UnCheckAll(int c)
{
    // Only the data rows in display order are unchecked. Each change fires CheckBoxChange through
    // SetCellCheckState.
    for (int r = fixedRows(); r < rowCount(); ++r)
        SetCellCheckState(c, r, false);
    // With hidden columns the column shows at another index, so the whole displayed column is
    // repainted.
    if (NumHiddenColumns() > 0)
        RepaintCol(DisplColIndex(c));
}

void TExtStringGrid::CheckBoxChange(int c, int r, bool state)
{
    // Fired by SetCellCheckState and ToggleCellCheck, not by the SetCheckBoxState setters.
    if (OnCheckBoxChange)
        OnCheckBoxChange(this, c, r, state);
}

// --- radio buttons and groups -------------------------------------------------------------------------------

namespace {

// The radio buttons of a column in rows hidden now (by a hide, a filter or a contracted node)
// belong to the column too: one checked button in the column means none checked among them.
// Each graphic that the cells of the hidden rows hold, every column's, with its cell.
void forEachHiddenRowGraphic(const TExtStringGrid& grid, const std::function<void(TCellProperties&, TCellGraphic&)>& f)
{
    // Visits every store column of every hidden row and calls f with the cell's properties and its
    // graphic. Cells without properties, and objects that are not cell graphics, are skipped.
    for (int h = 0; h < grid.NumHiddenRows(); ++h) {
        const TGridItem item = grid.HiddenRowItem(h);
        for (int c = 0; c < grid.TotalColCount(); ++c)
            if (TCellProperties* p = item.Object(c))
                if (auto* g = dynamic_cast<TCellGraphic*>(p->GraphicObject))
                    f(*p, *g);
    }
}

// Takes a hidden row's graphic of one of the kinds out of its cell (these kinds are the cell's
// own, never shared).
void removeHiddenRowGraphics(const TExtStringGrid& grid, std::initializer_list<TCellType> types)
{
    // The graphic is detached from its cell before it is deleted, so the cell never points at
    // freed memory.
    forEachHiddenRowGraphic(grid, [types](TCellProperties& p, TCellGraphic& g) {
        if (std::find(types.begin(), types.end(), g.CellType) == types.end())
            return;
        p.GraphicObject = nullptr;
        delete &g;
    });
}

void uncheckHiddenRadioButtons(const TExtStringGrid& grid, int c)
{
    // Only column c is visited, and only radio buttons there are unchecked.
    for (int h = 0; h < grid.NumHiddenRows(); ++h)
        if (const TCellProperties* p = grid.HiddenRowItem(h).Object(c))
            if (auto* g = dynamic_cast<TCellGraphic*>(p->GraphicObject); g && g->CellType == ctRadioButton)
                g->CellBoolean = false;
}

} // namespace

void TExtStringGrid::AddRadioButton(int c, int r, bool state)
{
    // r is a display row: with rows hidden, the rows past RowCount are none the grid shows.
    if (c < 0 || r < 0 || c >= TotalColCount() || r >= RowCount())
        throw platform::Exception(QStringLiteral("Invalid cell"));
    // The button is placed before the text, with the grid's vertical alignment translated by
    // placementOf.
    NewCellGraphic(c, r)->SetRadioButton(state, true, haBeforeText, placementOf(m_vAlignment));
}

void TExtStringGrid::RemoveRadioButton(int c, int r)
{
    // Nothing happens when the cell holds another kind.
    RemoveCellGraphicOfType(c, r, ctRadioButton); // repaints the cell shown
}

bool TExtStringGrid::HasRadioButton(int c, int r)
{
    if (c < 0 || r < 0)
        return false;
    // Judged at the merged block's base cell.
    const QPoint b = BaseCell(c, r);
    return GetCellType(b.x(), b.y()) == ctRadioButton;
}

bool TExtStringGrid::IsRadioButtonChecked(int c, int r)
{
    // A cell without a radio button reports unchecked.
    TCellGraphic* g = baseGraphic(c, r);
    return g && g->CellType == ctRadioButton && g->CellBoolean;
}

// Sets a single button without touching the others in its column; CheckRadioButton is the call
// that keeps a column exclusive.
bool TExtStringGrid::SetRadioButtonState(int c, int r, bool state)
{
    TCellGraphic* g = baseGraphic(c, r);
    if (!g || g->CellType != ctRadioButton)
        return false;
    // Repaints only when the state changes. The repaint goes to c's display column.
    if (g->CellBoolean != state) {
        g->CellBoolean = state;
        RepaintCell(DisplColIndex(c), r);
    }
    return true;
}

void TExtStringGrid::AddRadioButtonColumn(int c)
{
    // Data rows only; each new button starts unchecked.
    for (int r = fixedRows(); r < rowCount(); ++r)
        AddRadioButton(c, r, false);
}

void TExtStringGrid::RemoveRadioButtonColumn(int c)
{
    // Removes the buttons in the data rows only.
    for (int r = fixedRows(); r < rowCount(); ++r)
        RemoveRadioButton(c, r);
}

void TExtStringGrid::SetRadioButtonColumnIndex(int c, int index)
{
    // The hidden rows are cleared first. An index outside the data rows then leaves every button
    // in the column unchecked.
    uncheckHiddenRadioButtons(*this, c);
    for (int r = fixedRows(); r < rowCount(); ++r)
        SetRadioButtonState(c, r, r == index);
}

int TExtStringGrid::GetRadioButtonColumnIndex(int c)
{
    // Returns the first checked display row among the data rows, or -1. Buttons in hidden rows are
    // not searched.
    for (int r = fixedRows(); r < rowCount(); ++r)
        if (IsRadioButtonChecked(c, r))
            return r;
    return -1;
}

bool TExtStringGrid::CheckRadioButton(int c, int r, bool byUser)
{
    // A click on a radio button. User clicks need edit permission unless check boxes are always
    // active.
    TCellGraphic* g = GetCellGraphic(c, r);
    if (!g || g->CellType != ctRadioButton)
        return false;
    if (byUser && !ControlLook.CheckAlwaysActive) {
        bool allow = true;
        CheckCanEdit(c, r, allow);
        if (!allow)
            return false;
    }
    // A button already checked is left as it is, and the call still returns true.
    if (!g->CellBoolean) {
        g->CellBoolean = true;
        repaintDisplCell(c, r);
        // Every display row is cleared, fixed rows included, and then the hidden rows, so exactly
        // this button stays checked in the column.
        for (int i = 0; i < rowCount(); ++i) {
            if (i == r)
                continue;
            TCellGraphic* other = GetCellGraphic(c, i);
            if (other && other->CellType == ctRadioButton && other->CellBoolean) {
                other->CellBoolean = false;
                repaintDisplCell(c, i);
            }
        }
        uncheckHiddenRadioButtons(*this, c);
    }
    return true;
}

void TExtStringGrid::AddRadio(int c, int r, int dirRadio, int idxRadio, platform::TStringList* items)
{
    // A radio group keeps its items in Object, the item count in CellAngle, the direction in
    // CellBoolean (any non-zero dirRadio sets it) and the selected index in CellIndex.
    TCellGraphic* g = NewCellGraphic(c, r);
    g->CellType = ctRadio;
    g->Object = items;
    g->CellAngle = items ? items->Count() : 0;
    g->CellBoolean = dirRadio != 0;
    g->CellIndex = idxRadio;
}

platform::TStringList* TExtStringGrid::CreateRadio(int c, int r, int dirRadio, int idxRadio)
{
    // The list starts empty and is marked CellCreated, like every object the Create helpers below
    // allocate.
    auto* items = new platform::TStringList;
    AddRadio(c, r, dirRadio, idxRadio, items);
    TCellGraphic* g = GetCellGraphic(c, r);
    g->CellAngle = 0;
    g->CellCreated = true;
    return items;
}

bool TExtStringGrid::IsRadio(int c, int r) { return HasGraphicOfType(c, r, {ctRadio}); }

bool TExtStringGrid::GetRadioIdx(int c, int r, int& idxRadio)
{
    // idxRadio is written whenever the cell has a graphic, of whatever kind, but true is returned
    // only for a radio group.
    TCellGraphic* g = GetCellGraphic(c, r);
    if (g)
        idxRadio = g->CellIndex;
    return g && g->CellType == ctRadio;
}

bool TExtStringGrid::SetRadioIdx(int c, int r, int idxRadio)
{
    // The index is stored on a graphic of any kind. Index -1 also clears the cell text, and the
    // result tells whether the cell is a radio group.
    TCellGraphic* g = GetCellGraphic(c, r);
    if (g) {
        g->CellIndex = idxRadio;
        if (idxRadio == -1)
            SetCells(c, r, QString());
        repaintDisplCell(c, r);
    }
    return g && g->CellType == ctRadio;
}

platform::TStringList* TExtStringGrid::GetRadioStrings(int c, int r)
{
    // Read at the merged block's base cell.
    TCellGraphic* g = baseGraphic(c, r);
    return g && g->CellType == ctRadio ? g->Strings() : nullptr;
}

// Moves the selection to the next item, wrapping to the first. User calls need edit permission
// unless radio groups are always active.
void TExtStringGrid::SelectNextRadio(int c, int r, bool byUser)
{
    TCellGraphic* g = GetCellGraphic(c, r);
    if (!g || g->CellType != ctRadio)
        return;
    if (byUser && !ControlLook.RadioAlwaysActive) {
        bool allow = true;
        CheckCanEdit(c, r, allow);
        if (!allow)
            return;
    }
    platform::TStringList* items = g->Strings();
    const int count = items ? items->Count() : 0;
    // With no stored index, the search starts after the item equal to the cell text; text not in
    // the list starts at item 0. Example: 3 items with index 2 gives 3, which wraps to 0.
    int next = g->CellIndex >= 0 ? g->CellIndex + 1 : (items ? items->IndexOf(Cells(c, r)) : -1) + 1;
    if (next >= count)
        next = 0;
    // An index of -1 or more is updated. A lower index is kept, so the text alone tracks the
    // selection.
    if (g->CellIndex >= -1)
        g->CellIndex = next;
    g->CellVar = next;
    // The cell text follows the chosen item, and an empty list leaves the text empty.
    SetCells(c, r, items && next < count ? items->Strings(next) : QString());
}

// --- images ----------------------------------------------------------------------------------------------------

void TExtStringGrid::AddBitmap(int c, int r, platform::Bitmap* bmp, bool transparent, TCellHAlign hal, TCellVAlign val)
{
    // Shows a bitmap the caller supplies.
    NewCellGraphic(c, r)->SetBitmap(bmp, transparent, hal, val);
}

platform::Bitmap* TExtStringGrid::CreateBitmap(int c, int r, bool transparent, TCellHAlign hal, TCellVAlign val)
{
    // Allocates the bitmap, places it in a new graphic and marks the graphic CellCreated.
    auto* bmp = new platform::Bitmap;
    TCellGraphic* g = NewCellGraphic(c, r);
    g->SetBitmap(bmp, transparent, hal, val);
    g->CellCreated = true;
    return bmp;
}

platform::Bitmap* TExtStringGrid::GetBitmap(int c, int r)
{
    // Null for any kind other than a bitmap.
    TCellGraphic* g = GetCellGraphic(c, r);
    return g && g->CellType == ctBitmap ? g->Bitmap : nullptr;
}

void TExtStringGrid::AddPicture(int c, int r, platform::Picture* picture, bool transparent, TStretchMode stretchMode,
                                int padding, TCellHAlign hal, TCellVAlign val)
{
    // Shows a picture the caller supplies, with stretching and padding.
    NewCellGraphic(c, r)->SetPicture(picture, transparent, stretchMode, padding, hal, val);
}

platform::Picture* TExtStringGrid::CreatePicture(int c, int r, bool transparent, TStretchMode stretchMode, int padding,
                                                 TCellHAlign hal, TCellVAlign val)
{
    // Allocates the picture and marks the graphic CellCreated.
    auto* picture = new platform::Picture;
    TCellGraphic* g = NewCellGraphic(c, r);
    g->SetPicture(picture, transparent, stretchMode, padding, hal, val);
    g->CellCreated = true;
    return picture;
}

platform::Picture* TExtStringGrid::GetPicture(int c, int r)
{
    TCellGraphic* g = GetCellGraphic(c, r);
    return g && g->CellType == ctPicture ? g->Picture : nullptr;
}

void TExtStringGrid::AddFilePicture(int c, int r, TFilePicture* picture, bool transparent, TStretchMode stretchMode,
                                    int padding, TCellHAlign hal, TCellVAlign val)
{
    // Shows a file picture the caller supplies.
    NewCellGraphic(c, r)->SetFilePicture(picture, transparent, stretchMode, padding, hal, val);
}

TFilePicture* TExtStringGrid::CreateFilePicture(int c, int r, bool transparent, TStretchMode stretchMode, int padding,
                                                TCellHAlign hal, TCellVAlign val)
{
    // Allocates the file picture and marks the graphic CellCreated.
    auto* picture = new TFilePicture;
    TCellGraphic* g = NewCellGraphic(c, r);
    g->SetFilePicture(picture, transparent, stretchMode, padding, hal, val);
    g->CellCreated = true;
    return picture;
}

TFilePicture* TExtStringGrid::GetFilePicture(int c, int r)
{
    TCellGraphic* g = GetCellGraphic(c, r);
    return g && g->CellType == ctFilePicture ? g->FilePicture : nullptr;
}

void TExtStringGrid::AddIcon(int c, int r, platform::Icon* icon, TCellHAlign hal, TCellVAlign val)
{
    // Shows an icon the caller supplies.
    NewCellGraphic(c, r)->SetIcon(icon, hal, val);
}

platform::Icon* TExtStringGrid::CreateIcon(int c, int r, TCellHAlign hal, TCellVAlign val)
{
    // Allocates the icon and marks the graphic CellCreated.
    auto* icon = new platform::Icon;
    TCellGraphic* g = NewCellGraphic(c, r);
    g->SetIcon(icon, hal, val);
    g->CellCreated = true;
    return icon;
}

void TExtStringGrid::AddImageIdx(int c, int r, int idx, TCellHAlign hal, TCellVAlign val)
{
    // Without an image list nothing is added, and no error is raised.
    if (!m_gridImages)
        return;
    NewCellGraphic(c, r)->SetImageIdx(idx, hal, val);
}

bool TExtStringGrid::GetImageIdx(int c, int r, int& idx)
{
    // Both the image list and an image-list cell are required; otherwise idx is left untouched.
    if (!m_gridImages || GetCellType(c, r) != ctImageList)
        return false;
    idx = GetCellGraphic(c, r)->CellIndex;
    return true;
}

void TExtStringGrid::SetImageIdx(int c, int r, int idx)
{
    // No repaint is requested here.
    if (!m_gridImages || GetCellType(c, r) != ctImageList)
        return;
    GetCellGraphic(c, r)->CellIndex = idx;
}

void TExtStringGrid::AddDataImage(int c, int r, int idx, TCellHAlign hal, TCellVAlign val)
{
    // Without an image list nothing is added.
    if (!m_gridImages)
        return;
    NewCellGraphic(c, r)->SetDataImage(idx, hal, val);
    // The text holds the image index, so an empty cell is given idx. Text already present is kept.
    if (Cells(c, r).isEmpty())
        SetInts(c, r, idx);
}

void TExtStringGrid::RemoveDataImage(int c, int r)
{
    // The text is the image's index: it goes only with a data image.
    if (RemoveCellGraphicOfType(c, r, ctDataImage))
        SetCells(c, r, QString());
}

bool TExtStringGrid::HasDataImage(int c, int r)
{
    if (c < 0 || r < 0)
        return false;
    const QPoint b = BaseCell(c, r);
    // Judged at the merged block's base cell.
    return GetCellType(b.x(), b.y()) == ctDataImage;
}

void TExtStringGrid::AddMultiImage(int c, int r, int dir, TCellHAlign hal, TCellVAlign val)
{
    // Without an image list nothing is added.
    if (!m_gridImages)
        return;
    // The callback repaints the display cell at the column and row it is called with.
    NewCellGraphic(c, r)->SetMultiImage(c, r, dir, hal, val, [this](TIntList*, int col, int row) {
        repaintDisplCell(col, row);
    });
}

void TExtStringGrid::AddRotated(int c, int r, int angle, const QString& text)
{
    // A new rotated-text graphic replaces whatever the cell held, and the text is set after it.
    NewCellGraphic(c, r)->SetAngle(angle);
    SetCells(c, r, text);
}

void TExtStringGrid::SetRotated(int c, int r, int angle)
{
    // An existing graphic is reused in place rather than replaced.
    TCellGraphic* g = graphicAt(c, r);
    if (!g)
        g = NewCellGraphic(c, r);
    else if (g->CellType != ctRotated)
        g->ReleaseObjects(); // what the former kind owned goes with it
    g->SetAngle(angle);
    repaintDisplCell(c, r);
}

bool TExtStringGrid::IsRotated(int c, int r, int& angle)
{
    TCellGraphic* g = GetCellGraphic(c, r);
    if (!g || g->CellType != ctRotated)
        return false;
    // angle is written only for a rotated cell.
    angle = g->CellAngle;
    return true;
}

// --- buttons and expand buttons ---------------------------------------------------------------------------------

void TExtStringGrid::AddButton(int c, int r, int bw, int bh, const QString& caption, TCellHAlign hal, TCellVAlign val)
{
    // The shown column, as every other button operation takes it: a button added is found again.
    NewCellGraphic(RealColIndex(c), r)->SetButton(bw, bh, caption, hal, val);
}

void TExtStringGrid::AddBitButton(int c, int r, int bw, int bh, const QString& caption, platform::Bitmap* glyph,
                                  TCellHAlign hal, TCellVAlign val)
{
    // c is a display column; the graphic is stored at the real column, as with AddButton.
    NewCellGraphic(RealColIndex(c), r)->SetBitButton(bw, bh, caption, glyph, hal, val);
}

platform::Bitmap* TExtStringGrid::CreateBitButton(int c, int r, int bw, int bh, const QString& caption, TCellHAlign hal,
                                                  TCellVAlign val)
{
    // Allocates the glyph and marks the graphic CellCreated.
    auto* glyph = new platform::Bitmap;
    TCellGraphic* g = NewCellGraphic(RealColIndex(c), r);
    g->SetBitButton(bw, bh, caption, glyph, hal, val);
    g->CellCreated = true;
    return glyph;
}

void TExtStringGrid::SetButtonText(int c, int r, const QString& caption)
{
    // c is a display column. The graphic is found at the real column and the repaint goes to c.
    // The caption is set on a graphic of any kind.
    if (TCellGraphic* g = GetCellGraphic(RealColIndex(c), r)) {
        g->CellText = caption;
        RepaintCell(c, r);
    }
}

QString TExtStringGrid::GetButtonText(int c, int r)
{
    // Empty when the cell has no graphic.
    TCellGraphic* g = GetCellGraphic(RealColIndex(c), r);
    return g ? g->CellText : QString();
}

void TExtStringGrid::PushButton(int c, int r, bool push)
{
    TCellGraphic* g = GetCellGraphic(RealColIndex(c), r);
    // CellBoolean holds the pressed state. A node's graphic is left unchanged.
    if (g && g->CellType != ctNode) {
        g->CellBoolean = push;
        RepaintCell(c, r);
    }
}

// c is a display column, judged at the merged block's base.
bool TExtStringGrid::HasButton(int c, int r) { return HasGraphicOfType(RealColIndex(c), r, {ctButton, ctBitButton}); }

void TExtStringGrid::RemoveButton(int c, int r)
{
    // Both button kinds are removed; at most one of them can be present.
    const int real = RealColIndex(c);
    RemoveCellGraphicOfType(real, r, ctButton);
    RemoveCellGraphicOfType(real, r, ctBitButton);
}

void TExtStringGrid::RemoveAllButtons()
{
    // Every real column, hidden ones too, and the rows hidden now.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < TotalColCount(); ++c) {
            RemoveCellGraphicOfType(c, r, ctButton);
            RemoveCellGraphicOfType(c, r, ctBitButton);
        }
    removeHiddenRowGraphics(*this, {ctButton, ctBitButton});
}

Rect TExtStringGrid::GetCellButtonRect(int c, int r)
{
    // A merged block's button belongs to its base cell and stands where the block is painted,
    // whichever of its cells is asked.
    TCellGraphic* g = baseGraphic(RealColIndex(c), r);
    if (!g)
        return Rect{};
    const Rect cell = CellRect(c, r);
    // The graphic packs the button's offset into CellValue and its size into CellIndex, with the
    // low 16 bits for x or width and the high 16 bits for y or height. Example: CellValue 196612
    // places the button 4 pixels right of and 3 pixels below the cell's corner, and CellIndex
    // 1310770 makes it 50 wide and 20 tall.
    const unsigned v = unsigned(qRound64(g->CellValue));
    const unsigned size = unsigned(g->CellIndex);
    Rect b;
    b.left = cell.left + int(v & 0xFFFF);
    b.top = cell.top + int(v >> 16);
    b.right = b.left + int(size & 0xFFFF);
    b.bottom = b.top + int(size >> 16);
    // Full alignment stretches the button to the cell on that axis, whatever the packed size says.
    if (g->CellVAlign == vaFull) {
        b.top = cell.top;
        b.bottom = cell.bottom;
    }
    if (g->CellHAlign == haFull) {
        b.left = cell.left;
        b.right = cell.right;
    }
    return b;
}

void TExtStringGrid::AddExpand(int c, int r, int expandedHeight)
{
    // CellAngle holds the expanded height and CellIndex the collapsed one, taken from the row's
    // current height or the default for a row past the end. CellVar holds the expanded flag.
    TCellGraphic* g = NewCellGraphic(c, r);
    g->CellType = ctExpand;
    g->CellAngle = expandedHeight;
    g->CellIndex = r < rowCount() ? rowHeights(r) : defaultRowHeight();
    g->CellVar = false;
}

bool TExtStringGrid::ToggleExpand(int c, int r)
{
    // Returns the new state. A cell with no graphic returns false. The kind is not checked, so any
    // graphic's CellVar is flipped.
    TCellGraphic* g = baseGraphic(c, r);
    if (!g)
        return false;
    g->CellVar = !g->CellVar.toBool();
    return g->CellVar.toBool();
}

bool TExtStringGrid::GetExpandState(int c, int r)
{
    TCellGraphic* g = baseGraphic(c, r);
    return g && g->CellVar.toBool();
}

int TExtStringGrid::GetExpandHeight(int c, int r, bool expanded)
{
    TCellGraphic* g = baseGraphic(c, r);
    // A cell with no graphic gives the default row height.
    if (!g)
        return defaultRowHeight();
    return expanded ? g->CellAngle : g->CellIndex;
}

Rect TExtStringGrid::GetExpandRect(int c, int r)
{
    if (!HasExpand(c, r))
        return Rect{};
    // The button stands in the cell that shows the (real) column.
    const Rect cell = CellRect(DisplColIndex(c), r);
    // An 11 by 11 square, 2 pixels in from the cell's top right corner, mirrored into the cell for
    // right-to-left layouts.
    return mirroredIn(Rect{cell.right - 13, cell.top + 2, cell.right - 2, cell.top + 13}, cell);
}

// --- progress, comments, markers ----------------------------------------------------------------------------------

void TExtStringGrid::AddProgressFormatted(int c, int r, Color fgColor, Color fgTextColor, Color bkColor,
                                          Color bkTextColor, const QString& fmt, int min, int max)
{
    // A progress bar stores the foreground colour in ColorBitmap, the background colour in
    // ColorIcon, the two text colours in CellIndex and CellAngle, the range in CellErrFrom and
    // CellErrLen, and the format in CellText.
    TCellGraphic* g = NewCellGraphic(c, r);
    g->CellType = ctProgress;
    g->CellHAlign = haLeft;
    g->CellVAlign = vaTop;
    g->ColorBitmap = fgColor;
    g->ColorIcon = bkColor;
    g->CellIndex = int(fgTextColor);
    g->CellAngle = int(bkTextColor);
    // AddProgress clears this flag after creating the bar; AddProgressFormatted and AddProgressEx
    // leave it set.
    g->CellBoolean = true;
    g->CellErrFrom = min;
    g->CellErrLen = max;
    g->CellText = fmt;
    // With AutoNumAlign the cell's text is right-justified.
    if (AutoNumAlign)
        SetAlignments(c, r, platform::Alignment::taRightJustify);
}

void TExtStringGrid::AddProgress(int c, int r, Color fgColor, Color bkColor)
{
    // A 0 to 100 bar with no text colours and no format; the flag set by AddProgressFormatted is
    // cleared afterwards.
    AddProgressFormatted(c, r, fgColor, 0, bkColor, 0, QString(), 0, 100);
    GetCellGraphic(c, r)->CellBoolean = false;
}

void TExtStringGrid::AddProgressEx(int c, int r, Color fgColor, Color fgTextColor, Color bkColor, Color bkTextColor)
{
    AddProgressFormatted(c, r, fgColor, fgTextColor, bkColor, bkTextColor, QString(), 0, 100);
}

void TExtStringGrid::AddExtProgress(int c, int r, int min, int max)
{
    // The range is stored in the same fields as the plain bar; the flag is cleared and the format
    // emptied.
    TCellGraphic* g = NewCellGraphic(c, r);
    g->CellType = ctXPProgress;
    g->CellHAlign = haLeft;
    g->CellVAlign = vaTop;
    g->CellErrFrom = min;
    g->CellErrLen = max;
    g->CellBoolean = false;
    g->CellText.clear();
}

void TExtStringGrid::AddProgressPie(int c, int r, Color color, int value)
{
    // The value is kept in CellAngle and the colour in ColorBitmap.
    TCellGraphic* g = NewCellGraphic(c, r);
    g->CellType = ctProgressPie;
    g->CellHAlign = haBeforeText;
    g->CellVAlign = vaTop;
    g->ColorBitmap = color;
    g->CellAngle = value;
}

void TExtStringGrid::SetProgressPie(int c, int r, int value)
{
    // Only a pie graphic is updated and repainted.
    TCellGraphic* g = GetCellGraphic(c, r);
    if (g && g->CellType == ctProgressPie) {
        g->CellAngle = value;
        repaintDisplCell(c, r);
    }
}

void TExtStringGrid::AddRangeIndicator(int c, int r, int range, Color negColor, Color posColor, bool showValue)
{
    // The negative colour goes in ColorBitmap, the positive colour in ColorIcon, the range in
    // CellIndex and the show-value flag in CellBoolean.
    TCellGraphic* g = NewCellGraphic(c, r);
    g->CellType = ctRangeIndicator;
    g->CellHAlign = haLeft;
    g->CellVAlign = vaTop;
    g->ColorBitmap = negColor;
    g->ColorIcon = posColor;
    g->CellIndex = range;
    g->CellBoolean = showValue;
}

void TExtStringGrid::AddColorComment(int c, int r, const QString& comment, Color color)
{
    // The comment text goes in CellText and its colour in CellIndex.
    TCellGraphic* g = NewCellGraphic(c, r);
    g->CellType = ctComment;
    g->CellHAlign = haLeft;
    g->CellVAlign = vaTop;
    g->CellText = comment;
    g->CellIndex = int(color);
}

void TExtStringGrid::AddComment(int c, int r, const QString& comment)
{
    // Uses the colour the grid's look sets for comments.
    AddColorComment(c, r, comment, ControlLook.CommentColor());
}

bool TExtStringGrid::IsComment(int c, int r, QString& comment)
{
    // comment is written only when the cell holds a comment.
    TCellGraphic* g = GetCellGraphic(c, r);
    if (!g || g->CellType != ctComment)
        return false;
    comment = g->CellText;
    return true;
}

QString TExtStringGrid::GetComment(int c, int r)
{
    // Empty when the cell has no comment.
    QString comment;
    IsComment(c, r, comment);
    return comment;
}

void TExtStringGrid::SetComment(int c, int r, const QString& value)
{
    // A cell without a graphic gets a new comment, and an existing comment has its text replaced.
    // A graphic of another kind is left alone. No repaint is requested here.
    TCellGraphic* g = GetCellGraphic(c, r);
    if (!g)
        AddComment(c, r, value);
    else if (g->CellType == ctComment)
        g->CellText = value;
}

void TExtStringGrid::RemoveAllComments()
{
    // Every store column of every display row, followed by the rows hidden now.
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < TotalColCount(); ++c)
            RemoveComment(c, r);
    removeHiddenRowGraphics(*this, {ctComment});
}

void TExtStringGrid::AddMarker(int c, int r, int errPos, int errLen)
{
    // A marker rides on any graphic the cell already has. Without one, an empty-kind graphic is
    // created only to carry it.
    TCellGraphic* g = GetCellGraphic(c, r);
    if (!g) {
        g = NewCellGraphic(c, r);
        g->CellType = ctEmpty;
    }
    g->MarkerFrom = errPos;
    g->MarkerLen = errLen;
    repaintDisplCell(c, r);
}

void TExtStringGrid::RemoveMarker(int c, int r)
{
    TCellGraphic* g = GetCellGraphic(c, r);
    if (!g)
        return;
    // A graphic that exists only to carry the marker is removed with it; on any other kind only
    // the range is cleared.
    if (g->CellType == ctEmpty) {
        RemoveCellGraphic(c, r);
        return;
    }
    g->MarkerFrom = 0;
    g->MarkerLen = 0;
    repaintDisplCell(c, r);
}

void TExtStringGrid::RemoveAllMarkers()
{
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < TotalColCount(); ++c)
            RemoveMarker(c, r);
    // In hidden rows, marker-only graphics are removed and every other graphic has its range
    // cleared.
    removeHiddenRowGraphics(*this, {ctEmpty});
    forEachHiddenRowGraphic(*this, [](TCellProperties&, TCellGraphic& g) {
        g.MarkerFrom = 0;
        g.MarkerLen = 0;
    });
}

void TExtStringGrid::GetMarker(int c, int r, int& errPos, int& errLen)
{
    // Zero for a cell without a graphic.
    errPos = 0;
    errLen = 0;
    if (TCellGraphic* g = GetCellGraphic(c, r)) {
        errPos = g->MarkerFrom;
        errLen = g->MarkerLen;
    }
}

// --- shapes, ratings, scroll bars, balloons, interfaced objects ---------------------------------------------------

void TExtStringGrid::AddShape(int c, int r, int shape, Color fillColor, Color lineColor, TCellHAlign hal,
                              TCellVAlign val)
{
    // The line colour goes in ColorBitmap, the fill colour in CellIndex and the shape in
    // CellAngle.
    TCellGraphic* g = NewCellGraphic(c, r);
    g->CellType = ctShape;
    g->ColorBitmap = lineColor;
    g->CellIndex = int(fillColor);
    g->CellAngle = shape;
    g->CellHAlign = hal;
    g->CellVAlign = val;
}

void TExtStringGrid::SetShapeColor(int c, int r, Color fillColor)
{
    // Only a shape cell is changed, and no repaint is requested.
    if (GetCellType(c, r) == ctShape)
        GetCellGraphic(c, r)->CellIndex = int(fillColor);
}

Color TExtStringGrid::GetShapeColor(int c, int r)
{
    // clNone when the cell holds no shape.
    if (GetCellType(c, r) != ctShape)
        return platform::clNone;
    return Color(GetCellGraphic(c, r)->CellIndex);
}

void TExtStringGrid::AddRating(int c, int r, int scale, Color fillColor, Color emptyColor)
{
    // The empty colour goes in ColorBitmap, the fill colour in CellIndex and the scale in
    // CellAngle. The rating is stretched across the cell.
    TCellGraphic* g = NewCellGraphic(c, r);
    g->CellType = ctRating;
    g->ColorBitmap = emptyColor;
    g->CellIndex = int(fillColor);
    g->CellAngle = scale;
    g->CellHAlign = haFull;
}

bool TExtStringGrid::RatingChange(int c, int r, double& newRate)
{
    bool allow = true;
    // The event may change the new rating and may refuse the change; without an event every change
    // is allowed.
    if (OnRatingChange)
        OnRatingChange(this, c, r, newRate, allow);
    return allow;
}

void TExtStringGrid::AddScrollBar(int c, int r, bool autoRange)
{
    // The page size goes in CellAngle, the range in CellErrFrom (100 to start) and the position in
    // CellIndex. An automatic range is derived at once by reporting the cell's text as changed.
    TCellGraphic* g = NewCellGraphic(c, r);
    g->CellType = ctScrollbar;
    g->CellAngle = 0;
    g->CellErrFrom = 100;
    g->CellBoolean = autoRange;
    if (autoRange)
        CellTextChanged(c, r);
}

bool TExtStringGrid::HasAutoRangeScrollBar(int c, int r)
{
    // Read at the merged block's base cell.
    TCellGraphic* g = baseGraphic(c, r);
    return g && g->CellType == ctScrollbar && g->CellBoolean;
}

void TExtStringGrid::SetScrollPosition(int c, int r, int pos)
{
    // Only a scroll bar takes a position; the cell is repainted.
    TCellGraphic* g = baseGraphic(c, r);
    if (g && g->CellType == ctScrollbar) {
        g->CellIndex = pos;
        repaintDisplCell(c, r);
    }
}

int TExtStringGrid::GetScrollPosition(int c, int r)
{
    TCellGraphic* g = baseGraphic(c, r);
    // -1 when there is no scroll bar.
    return g && g->CellType == ctScrollbar ? g->CellIndex : -1;
}

void TExtStringGrid::SetScrollProp(int c, int r, const TScrollProp& prop)
{
    // No repaint is requested here.
    TCellGraphic* g = baseGraphic(c, r);
    if (g && g->CellType == ctScrollbar) {
        g->CellAngle = prop.PageSize;
        g->CellErrFrom = prop.Range;
    }
}

TScrollProp TExtStringGrid::GetScrollProp(int c, int r)
{
    TCellGraphic* g = baseGraphic(c, r);
    // {-1, -1} when the cell has no scroll bar.
    if (!g || g->CellType != ctScrollbar)
        return TScrollProp{-1, -1};
    return TScrollProp{g->CellAngle, g->CellErrFrom};
}

void TExtStringGrid::AddBalloon(int c, int r, const QString& title, const QString& text, TBalloonIcon icon)
{
    // A balloon can attach to a check box, data check box or radio button, marked by CellAngle 1;
    // other existing kinds get no balloon. Without a graphic, a balloon graphic of its own is
    // created.
    TCellGraphic* g = GetCellGraphic(c, r);
    if (g) {
        if (g->CellType != ctCheckBox && g->CellType != ctDataCheckBox && g->CellType != ctRadioButton)
            return;
        // A list left by an earlier attached balloon is deleted before the new one replaces it.
        if (g->CellAngle == 1)
            delete g->Object;
        g->CellAngle = 1;
    } else {
        g = NewCellGraphic(c, r);
        g->CellType = ctBalloon;
        g->CellAngle = 0;
    }
    // CellIndex holds the icon and Object holds a two-line list, title then text.
    g->CellIndex = icon;
    auto* texts = new platform::TStringList;
    texts->Add(title);
    texts->Add(text);
    if (g->CellType == ctBalloon)
        delete g->Object;
    g->Object = texts;
}

void TExtStringGrid::RemoveBalloon(int c, int r)
{
    TCellGraphic* g = GetCellGraphic(c, r);
    // A balloon attached to a control is freed while the control stays. Otherwise only a balloon
    // graphic of its own is removed.
    if (g && (g->CellType == ctCheckBox || g->CellType == ctDataCheckBox || g->CellType == ctRadioButton)) {
        g->FreeBalloon();
        return;
    }
    RemoveCellGraphicOfType(c, r, ctBalloon);
}

bool TExtStringGrid::IsBalloon(int c, int r, QString& title, QString& text, TBalloonIcon& icon)
{
    TCellGraphic* g = GetCellGraphic(c, r);
    if (!g)
        return false;
    // A control carries a balloon only while CellAngle is 1.
    const bool attached =
        (g->CellType == ctCheckBox || g->CellType == ctDataCheckBox || g->CellType == ctRadioButton) && g->CellAngle == 1;
    if (g->CellType != ctBalloon && !attached)
        return false;
    platform::TStringList* texts = g->Strings();
    // The list must hold both title and text; otherwise the outputs are left untouched.
    if (!texts || texts->Count() < 2)
        return false;
    title = texts->Strings(0);
    text = texts->Strings(1);
    icon = TBalloonIcon(g->CellIndex);
    return true;
}

void TExtStringGrid::AddInterfacedCell(int c, int r, platform::TObject* object)
{
    // The cell paints the object given.
    NewCellGraphic(c, r)->SetInterfacedCell(object);
}

platform::TObject* TExtStringGrid::GetInterfacedCell(int c, int r)
{
    TCellGraphic* g = GetCellGraphic(c, r);
    // Null for any kind other than an interfaced cell.
    return g && g->CellType == ctInterface ? g->Object : nullptr;
}

} // namespace controls::grid
