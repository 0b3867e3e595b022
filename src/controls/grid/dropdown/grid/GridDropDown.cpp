#include "controls/grid/dropdown/grid/GridDropDown.h"
#include "controls/grid/dropdown/KeyEdits.h"
#include "platform/grid/HandOver.h"

#include "controls/grid/dropdown/rules/DropDownDraw.h"
#include "controls/grid/dropdown/rules/DropDownStyles.h"
#include "controls/grid/dropdown/rules/LookupLogic.h"
#include "platform/grid/Keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QStyle>

#include <algorithm>
#include <numeric>
#include <utility>

namespace controls::grid::dropdown {

using namespace platform;

namespace {

// A row's item is kept one up, so that a row without an object (the header, a row put in inside
// the popup) shows no item rather than the first one.
void* ItemObject(int index) { return reinterpret_cast<void*>(static_cast<intptr_t>(index) + 1); }
int ObjectItem(void* object) { return int(reinterpret_cast<intptr_t>(object)) - 1; }

// Numbers compare by value, other texts alphabetically without case.
int CompareCellTexts(const QString& a, const QString& b)
{
    bool na = false, nb = false;
    const double da = a.trimmed().toDouble(&na);
    const double db = b.trimmed().toDouble(&nb);
    if (na && nb)
        return da < db ? -1 : da > db ? 1 : 0;
    return QString::compare(a, b, Qt::CaseInsensitive);
}

bool NavigationKey(quint16 key)
{
    return (key >= VK_PRIOR && key <= VK_HOME) || key == VK_UP || key == VK_DOWN;
}

// The shown footer rows the program gave a grid (a total row, a floating footer's row): the
// rows of the items come before them, so that none of the items becomes a footer row. The
// footer rows are the last FixedFooters real rows; those hidden take no shown row.
int ShownFooterRows(const TExtStringGrid& g)
{
    const GridGeometry geo = g.Geometry();
    const int hidden = geo.realRows(GridZone::Trail).count() - geo.shownRows(GridZone::Trail).count();
    return std::max(0, g.FixedFooters() - hidden);
}

// Sets the row count to `rows` rows before the shown footer rows. A grid cut to its header row
// counts no footer rows until they come back with the rows, a hidden one among them: it is asked
// again once they are, so that the hidden one takes no shown row and no empty row follows the
// items.
void SetRowsBeforeFooters(TExtStringGrid& g, int rows)
{
    const bool cut = g.HeaderRowsCut();
    g.SetRowCount(rows + ShownFooterRows(g));
    if (cut && !g.HeaderRowsCut())
        g.SetRowCount(rows + ShownFooterRows(g));
}

} // namespace

namespace griddrop {

TExtColGrid::TExtColGrid(QWidget* parent) : TExtStringGridAux(parent)
{
    SetFixedRowAlways(true);
    SetRowCount(2);
    SetFixedRows(1);
    SetFixedCols(0);
    TGridOptions o = options();
    o |= goHorzLine | goRowSelect;
    o &= ~TGridOptions(goRangeSelect);
    setOptions(o);
    setBorderStyle(platform::TBorderStyle::bsNone);
    SetGridLineWidth(1);
    OldRow = RealRow();
}

bool TExtColGrid::AllRowsVisible() const { return visibleRowCount() + fixedRows() >= rowCount(); }

void TExtColGrid::FillFromItems()
{
    TCustomExtGridDropDown* d = m_dropDown;
    if (!d)
        return;
    SetTotalColCount(std::max(1, d->Columns().Count()));
    m_columnOrder.clear();
    for (int c = 0; c < d->Columns().Count(); ++c)
        SetCells(c, 0, d->Columns()[c]->Header);
    SetObjects(0, 0, ItemObject(-1));
    d->m_rowsStale = false;
    const TDropDownItems& items = d->Items();
    if (items.Count() == 0)
        return;
    SetRowsBeforeFooters(*this, FixedRows() + items.Count());
    for (int i = 0; i < items.Count(); ++i) {
        for (int c = 0; c < d->Columns().Count(); ++c)
            SetCells(c, i + 1, items[i]->TextAt(c));
        SetObjects(0, i + 1, ItemObject(i));
    }
}

void TExtColGrid::LoadFromDropDown(TCustomExtGridDropDown* d)
{
    m_dropDown = d;
    m_columns.Assign(&d->Columns());
    if (TotalColCount() < m_columns.Count())
        SetTotalColCount(m_columns.Count());
    if (d->UseItems)
        SetRowsBeforeFooters(*this, 1 + d->Items().Count());
    for (int i = 0; i < m_columns.Count(); ++i)
        SetAllColWidths(i, m_columns[i]->Width);
    LineColor = d->LineColor;
    FixedLineColor = d->FixedLineColor;
    HeaderColor = d->HeaderColor;
    HeaderColorTo = d->HeaderColorTo;
    HeaderHeight = d->HeaderHeight;
    HeaderFont = d->HeaderFont;
    HoverRow = d->HoverRow;
    HoverRowColor = d->HoverRowColor;
    HoverRowColorTo = d->HoverRowColorTo;
    Images = d->Images();
    SetDefaultRowHeight(d->DropDownRowHeight);
    setRowHeights(0, HeaderHeight);
    TGridOptions o = options();
    o.setFlag(goColSizing, d->ColumnSizing);
    o.setFlag(goColMoving, d->ColumnMoving);
    o.setFlag(goRowSizing, d->RowSizing);
    o.setFlag(goRowMoving, d->RowMoving);
    setOptions(o);
    if (d->AutoSizeColumns) {
        if (d->UseItems)
            AutoSizeColumns();
        else
            TExtStringGridAux::AutoSizeColumns(true, 4);
    }
    AutoRowHeights();
}

// The drop-down's columns are the grid's real ones: a column the program hid in the grid stays
// one of them, hidden, rather than being made up for by an empty column shown at the end.
void TExtColGrid::SetTotalColCount(int count)
{
    const int shown = std::max(1, ColCount() + count - TotalColCount());
    if (shown != ColCount())
        SetColCount(shown);
}

int TExtColGrid::GetTotalWidth() const { return GridTotalWidth(*this, AllRowsVisible()); }

int TExtColGrid::SourceColumn(int col) const
{
    return col >= 0 && col < int(m_columnOrder.size()) ? m_columnOrder[size_t(col)] : col;
}

int TExtColGrid::PlaceOf(int source) const
{
    const auto it = std::find(m_columnOrder.begin(), m_columnOrder.end(), source);
    return it == m_columnOrder.end() ? source : int(it - m_columnOrder.begin());
}

void TExtColGrid::columnMoved(int fromIndex, int toIndex)
{
    // The places are shown columns; the order is kept by real columns, and a move past hidden
    // columns is made of moves of single real columns, as the grid makes it.
    const std::vector<RealColMove> moves = Geometry().columnMoves(ShownCol(fromIndex), ShownCol(toIndex));
    const size_t needed = size_t(std::max({TotalColCount(), RealColIndex(fromIndex) + 1, RealColIndex(toIndex) + 1}));
    while (m_columnOrder.size() < needed)
        m_columnOrder.push_back(int(m_columnOrder.size()));
    for (const RealColMove& m : moves) {
        const size_t from = size_t(m.from.value()), to = size_t(m.to.value());
        if (std::max(from, to) >= m_columnOrder.size())
            continue;
        const int moved = m_columnOrder[from];
        m_columnOrder.erase(m_columnOrder.begin() + std::ptrdiff_t(from));
        m_columnOrder.insert(m_columnOrder.begin() + std::ptrdiff_t(to), moved);
    }
    TExtStringGridAux::columnMoved(fromIndex, toIndex);
}

void TExtColGrid::structureAboutToChange(const TStructureChange& change)
{
    TExtStringGridAux::structureAboutToChange(change);
    m_keptChoice = TKeptChoice();
    // A drop-down filling its grid sets its choice afterwards; the counts, the frame and a load
    // move no row.
    const bool rowsMove = change.Axis == TStructureAxis::Rows
                          && (change.MovesCells() || change.Kind == TStructureKind::Hide || change.Kind == TStructureKind::Show);
    if (!m_dropDown || m_dropDown->m_filling || !rowsMove)
        return;
    TCustomExtGridDropDown& d = *m_dropDown;
    m_keptChoice.kept = true;
    m_keptChoice.selReal = IsDataRow(d.m_selRow) ? RealRowIndex(d.m_selRow) : -1;
    m_keptChoice.itemReal = d.UseItems ? -1 : d.ChosenRealRow();
    d.m_filling = true;
}

bool TExtColGrid::CellsFollowHeard() const
{
    return m_keptChoice.kept || (m_dropDown && m_dropDown->m_oldChoiceReal >= 0) || TExtStringGridAux::CellsFollowHeard();
}

void TExtColGrid::cellsFollow(const TCellsFollow& moved)
{
    TExtStringGridAux::cellsFollow(moved);
    if (!m_dropDown || !moved.RealRows)
        return;
    TCustomExtGridDropDown& d = *m_dropDown;
    if (d.m_oldChoiceReal >= 0)
        d.m_oldChoiceReal = moved.RealRows(d.m_oldChoiceReal);
    auto follow = [&](int& real, bool& gone) {
        if (real < 0)
            return;
        real = moved.RealRows(real);
        gone = gone || real < 0;
    };
    follow(m_keptChoice.selReal, m_keptChoice.selGone);
    follow(m_keptChoice.itemReal, m_keptChoice.itemGone);
}

void TExtColGrid::structureChanged(const TStructureChange& change)
{
    TExtStringGridAux::structureChanged(change);
    if (!m_dropDown || !std::exchange(m_keptChoice.kept, false))
        return;
    TCustomExtGridDropDown& d = *m_dropDown;
    d.m_filling = false;
    if (m_keptChoice.itemReal >= 0) {
        d.TakeRealChoice(m_keptChoice.itemReal);
    } else if (m_keptChoice.itemGone) {
        d.m_itemIndex = -1;
        d.m_hiddenChoice = -1;
    }
    if (m_keptChoice.selReal >= 0)
        d.m_selRow = IsHiddenRow(m_keptChoice.selReal) ? row() : DisplRowIndex(m_keptChoice.selReal);
    else if (m_keptChoice.selGone)
        d.GridSelectCell(row());
}

void TExtColGrid::AutoSizeColumn(int index)
{
    if (m_dropDown && index >= 0)
        AutoSizeItemColumns(m_columns, m_dropDown->Items(), Images, index, [this](int c, int w) { SetAllColWidths(c, w); });
}

void TExtColGrid::AutoSizeColumns()
{
    if (m_dropDown)
        AutoSizeItemColumns(m_columns, m_dropDown->Items(), Images, -1, [this](int c, int w) { SetAllColWidths(c, w); });
}

void TExtColGrid::AutoRowHeights()
{
    if (!m_dropDown || !HasWrappedColumn(m_columns))
        return;
    for (int r = FixedRows(); r < RowCount(); ++r)
        setRowHeights(r, WrappedRowHeight(
                             m_columns, [this](int col) { return AllColWidths(col); },
                             [this, r](int col) { return col < TotalColCount() ? Cells(col, r) : QString(); }));
}

void TExtColGrid::DoSelect()
{
    if (OnSelect)
        OnSelect();
}

void TExtColGrid::RemoveAllFilters()
{
    if (NumHiddenRows() > 0)
        UnHideRowsAll();
}

void TExtColGrid::NarrowDown(const QString& text, int col)
{
    // The rows shown again and those hidden are one change.
    const TStructureScope structure(*this, TStructureKind::Hide);
    RemoveAllFilters();
    if (text.isEmpty() || col < 0 || col >= TotalColCount())
        return;
    std::vector<int> rows;
    for (int r = FixedRows(); r < DataRowEnd(); ++r)
        if (!Cells(col, r).contains(text, Qt::CaseInsensitive))
            rows.push_back(r);
    if (!rows.empty())
        HideRowList(rows);
}

void TExtColGrid::QSort()
{
    std::vector<std::pair<int, bool>> keys; // column, ascending
    if (SortIndexes.Count() > 0) {
        for (int i = 0; i < SortIndexes.Count(); ++i)
            keys.emplace_back(SortIndexes.GetSortColumns(i), SortIndexes.GetSortDirections(i));
    } else if (SortSettings.Column >= 0) {
        keys.emplace_back(SortSettings.Column, SortSettings.Direction == sdAscending);
    }
    // Footer rows stay below the data rows.
    const int first = FixedRows();
    const int n = DataRowEnd() - first;
    if (keys.empty() || n < 2)
        return;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), first);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (const auto& [col, ascending] : keys) {
            if (col < 0 || col >= TotalColCount())
                continue;
            const int c = CompareCellTexts(Cells(col, a), Cells(col, b));
            if (c != 0)
                return ascending ? c < 0 : c > 0;
        }
        return false;
    });
    // Move the rows into place from the top; `at` tracks which original row each place holds.
    const int current = row();
    std::vector<int> at(static_cast<size_t>(n));
    std::iota(at.begin(), at.end(), first);
    for (int i = 0; i < n; ++i) {
        const auto it = std::find(at.begin() + i, at.end(), order[size_t(i)]);
        const int j = int(it - at.begin());
        if (j != i) {
            MoveRow(first + j, first + i);
            at.erase(at.begin() + j);
            at.insert(at.begin() + i, order[size_t(i)]);
        }
    }
    // The current row follows its content.
    const auto it = std::find(at.begin(), at.end(), current);
    if (it != at.end())
        SetRow(first + int(it - at.begin()));
    invalidateGrid();
}

void TExtColGrid::HeaderClickSort(int col, TShiftState shift)
{
    if (!m_dropDown || m_dropDown->Sorting == gsNone || col < 0 || col >= TotalColCount())
        return;
    bool doSort = true;
    if (OnCanSort)
        OnCanSort(this, col, doSort);
    if (!doSort)
        return;
    const bool addKey = m_dropDown->Sorting == gsMultiColumn &&
                        (SortSettings.IndexSortKey == ikCtrl ? (shift & ssCtrl) : (shift & ssShift));
    if (addKey) {
        if (SortIndexes.Count() == 0 && SortSettings.Column >= 0)
            SortIndexes.AddIndex(SortSettings.Column, SortSettings.Direction == sdAscending);
        if (SortIndexes.FindIndex(col) >= 0)
            SortIndexes.ToggleIndex(col);
        else
            SortIndexes.AddIndex(col, SortSettings.InitSortDirection == sdAscending);
    } else {
        if (SortSettings.Column == col)
            SortSettings.Direction = SortSettings.Direction == sdAscending ? sdDescending : sdAscending;
        else
            SortSettings.Direction = SortSettings.InitSortDirection;
        SortSettings.Column = col;
        SortIndexes.Clear();
        if (m_dropDown->Sorting == gsMultiColumn)
            SortIndexes.AddIndex(col, SortSettings.Direction == sdAscending);
    }
    QSort();
    ClickSort(col);
}

bool TExtColGrid::NearColumnBorder(int x) const
{
    if (!options().testFlag(goColSizing))
        return false;
    const TGridCoord left = mouseCoord(x - 4, 1);
    const TGridCoord right = mouseCoord(x + 4, 1);
    return left.X != right.X;
}

void TExtColGrid::keyDown(quint16& key, TShiftState shift)
{
    ConfirmSelection = true;
    TExtStringGridAux::keyDown(key, shift);
}

void TExtColGrid::mouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    m_pressCell = mouseCoord(x, y);
    // Only a press on a row of entries confirms the grid's row: one on the header (which sorts)
    // chooses nothing when the popup then closes.
    if (IsDataRow(m_pressCell.Y))
        ConfirmSelection = true;
    OldRow = RealRow();
    m_pressShift = shift;
    TExtStringGridAux::mouseDown(button, shift, x, y);
    const TGridState state = gridState();
    m_pressDrags = state == TGridState::gsRowSizing || state == TGridState::gsColSizing
                   || state == TGridState::gsRowMoving || state == TGridState::gsColMoving;
}

void TExtColGrid::wmLButtonDown(TWMMouse& msg)
{
    // A press the grid takes before its mouse-down (an anchor, a cell's control) drags nothing.
    m_pressDrags = false;
    TExtStringGridAux::wmLButtonDown(msg);
}

void TExtColGrid::wmLButtonUp(TWMMouse& msg)
{
    // A header click sorts by the popup's own sort (mouseUp), which keeps the chosen item: the
    // suite grid's header sort must not sort the same click once more.
    const QScopedValueRollback<bool> noSuiteSort(SortSettings.Show, false);
    TExtStringGridAux::wmLButtonUp(msg);
}

void TExtColGrid::mouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TExtStringGridAux::mouseUp(button, shift, x, y);
    if (button != TMouseButton::mbLeft)
        return;
    const TGridCoord cell = mouseCoord(x, y);
    const TGridCoord press = m_pressCell;
    m_pressCell = TGridCoord{-1, -1};
    // The end of sizing or moving a row (or a refused move) lands on a data row: no choice.
    if (std::exchange(m_pressDrags, false))
        return;
    if (cell.Y >= 0 && cell.Y < FixedRows()) {
        if (press.X == cell.X && press.Y == cell.Y && !NearColumnBorder(x))
            HeaderClickSort(RealColIndex(cell.X), m_pressShift);
        return;
    }
    if (IsDataRow(cell.Y) && cell.X >= 0 && !HasCheckBox(RealColIndex(cell.X), cell.Y))
        DoSelect();
}

bool TExtColGrid::doMouseWheelDown(TShiftState shift, QPoint mousePos)
{
    return WheelWithoutChoice(MouseWheelSelection, ConfirmSelection,
                              [&] { return TExtStringGridAux::doMouseWheelDown(shift, mousePos); });
}

bool TExtColGrid::doMouseWheelUp(TShiftState shift, QPoint mousePos)
{
    return WheelWithoutChoice(MouseWheelSelection, ConfirmSelection,
                              [&] { return TExtStringGridAux::doMouseWheelUp(shift, mousePos); });
}

// Keys reach the grid here before its own handling (which keeps Return to itself on cells
// that cannot be edited): Return chooses the row, Alt+Up and Alt+Down go to the drop-down,
// Tab is swallowed.
void TExtColGrid::wmKeyDown(TWMKey& msg)
{
    const quint16 key = msg.CharCode;
    const TShiftState shift = keyState();
    if (key == VK_TAB)
        return;
    ConfirmSelection = true;
    if ((shift & ssAlt) && (key == VK_UP || key == VK_DOWN)) {
        if (m_dropDown)
            m_dropDown->SendKeyDown(key, shift);
        msg.CharCode = 0;
        return;
    }
    if (key == VK_RETURN && !EditMode()) {
        msg.CharCode = 0;
        msg.Result = 1;
        DoSelect();
        return;
    }
    TExtStringGridAux::wmKeyDown(msg);
}

void TExtColGrid::wmChar(TWMKey& msg)
{
    if (msg.CharCode == VK_RETURN) {
        msg.Result = 1;
        return;
    }
    TExtStringGridAux::wmChar(msg);
}

// Return belongs to the grid too (it chooses the row) rather than to the popup window.
int TExtColGrid::wmGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTALLKEYS; }

} // namespace griddrop

// =====================================================================================================

TCustomExtGridDropDown::TCustomExtGridDropDown(QWidget* parent) : TExtCustomDropDown(parent)
{
    HeaderFont = font();
    m_navigation.HomeEndKey = heFirstLastRow;
    m_items = CreateItems();
    m_items->OnChange = [this] { ItemsChanged(); };
    m_items->OnInserted = [this](int index) { ItemInserted(index); };
    m_items->OnRemoved = [this](int index, int count) { ItemsRemoved(index, count); };
    m_completion.ItemText = [this](int i) {
        return i < m_items->Count() ? (*m_items)[i]->TextAt(LookupColumn) : QString();
    };
    m_completion.ShowsItems = [this] { return UseItems; };
    CreateDropDownForm();
    DropDownColor = 0xFFFFFF;
    SetDropDownHeight(200);
    SetSelectionColorStyle(scOffice2007);
    SetComponentStyle(GetComponentStyle());
}

TCustomExtGridDropDown::~TCustomExtGridDropDown()
{
    // The grid's events point into this control.
    if (m_grid)
        m_grid->SetDropDown(nullptr);
}

std::unique_ptr<TDropDownItems> TCustomExtGridDropDown::CreateItems() { return std::make_unique<TDropDownItems>(); }

void TCustomExtGridDropDown::CreateDropDownForm()
{
    TExtCustomDropDown::CreateDropDownForm();
    if (m_grid || !DropDownForm())
        return;
    m_grid = new G(DropDownForm());
    m_grid->SetDropDown(this);
    m_grid->move(0, 0);
    m_grid->resize(m_grid->width(), 180);
    m_grid->setColor(DropDownColor);
    m_grid->Navigation.HomeEndKey = heFirstLastRow;
    FocusControl = m_grid;
    SetControl(m_grid);
}

void TCustomExtGridDropDown::PlaceDropDownControl()
{
    SetControl(m_grid);
    TExtCustomDropDown::PlaceDropDownControl();
}

void TCustomExtGridDropDown::SetStyle(TDropDownStyle style)
{
    m_style = style;
    SetEditorEnabled(style == dsDropDown);
}

void TCustomExtGridDropDown::SetGridImages(TImageList* images)
{
    m_gridImages = images;
    if (m_grid)
        m_grid->SetGridImages(images);
}

// --- rows and items ---------------------------------------------------------------------------------------

int TCustomExtGridDropDown::RowToItem(int row) const
{
    if (m_grid && row >= 0 && row < m_grid->RowCount())
        return ObjectItem(m_grid->Objects(m_grid->ItemColumn(), row));
    return row;
}

int TCustomExtGridDropDown::ItemToRow(int item) const
{
    if (item < 0 || !m_grid)
        return m_itemIndex;
    const int itemColumn = m_grid->ItemColumn();
    for (int r = m_grid->FixedRows(); r < m_grid->DataRowEnd(); ++r)
        if (ObjectItem(m_grid->Objects(itemColumn, r)) == item)
            return r;
    return m_itemIndex;
}

void TCustomExtGridDropDown::SetItemIndex(int value)
{
    // Any index below the first entry means none: it reads -1 like every other "none".
    value = std::max(value, -1);
    if (UseItems) {
        if (value >= m_items->Count())
            return;
        m_itemIndex = value;
        QString text;
        if (value >= 0 && LookupColumn >= 0)
            text = (*m_items)[value]->TextAt(LookupColumn);
        SetText(text);
        GridFollowsChoice(value < 0);
        return;
    }
    if (!m_grid) {
        m_itemIndex = value;
        return;
    }
    if (value >= m_grid->DataRowEnd() - m_grid->FixedRows())
        return;
    m_hiddenChoice = -1;
    if (value == m_itemIndex)
        return;
    m_itemIndex = value;
    SetText(value < 0 ? QString() : m_grid->Cells(LookupPlace(), value + m_grid->FixedRows()));
    GridFollowsChoice(value < 0);
}

void TCustomExtGridDropDown::GridFollowsChoice(bool cleared)
{
    // The open popup stands on the entry the program chose, so that its keys go on from there.
    if (!m_grid || !DroppedDown() || m_filling)
        return;
    if (cleared) {
        // No entry chosen: closing the popup does not bring back the row the user stood on.
        m_selRow = -1;
        return;
    }
    if (m_itemIndex < 0)
        return;
    int r = -1;
    if (!UseItems) {
        r = m_itemIndex + m_grid->FixedRows();
    } else {
        const int itemColumn = m_grid->ItemColumn();
        for (int row = m_grid->FixedRows(); row < m_grid->DataRowEnd() && r < 0; ++row)
            if (ObjectItem(m_grid->Objects(itemColumn, row)) == m_itemIndex)
                r = row;
    }
    if (!m_grid->IsDataRow(r) || r == m_grid->row())
        return;
    const QScopedValueRollback<bool> filling(m_filling, true);
    m_grid->SetRow(r);
    m_selRow = r;
}

bool TCustomExtGridDropDown::LookupItem(const QString& text, QString& fullText, int& index) const
{
    fullText.clear();
    index = -1;
    const QString key = CaseText(text, CaseSensitive);
    if (UseItems) {
        for (int i = 0; i < m_items->Count(); ++i) {
            const QString entry = (*m_items)[i]->TextAt(LookupColumn);
            if (CaseText(entry, CaseSensitive).startsWith(key)) {
                fullText = entry;
                index = i;
                return true;
            }
        }
        return false;
    }
    const int lookupCol = LookupPlace();
    if (!m_grid || lookupCol < 0 || lookupCol >= m_grid->TotalColCount())
        return false;
    for (int r = m_grid->FixedRows(); r < m_grid->DataRowEnd(); ++r) {
        const QString cell = m_grid->Cells(lookupCol, r);
        if (CaseText(cell, CaseSensitive).startsWith(key)) {
            fullText = cell;
            index = r;
            return true;
        }
    }
    return false;
}

void TCustomExtGridDropDown::UpdateLookupItems()
{
    if (LookupColumn < 0)
        return;
    // With no items left nothing completes: the texts of items taken away go too.
    m_completion.LookupItems.clear();
    for (int i = 0; i < m_items->Count(); ++i)
        m_completion.LookupItems << (*m_items)[i]->TextAt(LookupColumn);
    m_completion.Rebuilt();
}

void TCustomExtGridDropDown::Loaded()
{
    UpdateLookupItems();
    if (m_grid)
        m_grid->FillFromItems();
}

int TCustomExtGridDropDown::EntryCount() const
{
    if (UseItems)
        return m_items->Count();
    return m_grid ? m_grid->DataRowEnd() - m_grid->FixedRows() : 0;
}

void TCustomExtGridDropDown::SelectEntry(int index)
{
    if (index >= 0 && index < EntryCount())
        SetItemIndex(index);
}

// --- the popup -------------------------------------------------------------------------------------------

namespace {

// The drop-down's forwarder on a drawing event of its grid: its type tells it from a handler the
// program put on the grid itself.
struct OwnCellDrawing {
    std::function<void(TExtStringGridPaint*, Canvas&, int, int, TGridDrawState, const Rect&, bool)> forward;
    void operator()(TExtStringGridPaint* s, Canvas& cv, int c, int r, TGridDrawState st, const Rect& rc, bool p) const
    {
        forward(s, cv, c, r, st, rc, p);
    }
};

} // namespace

void TCustomExtGridDropDown::ConnectGridEvents()
{
    G* g = m_grid;
    g->OnAnchorClick = [this](TExtStringGridInput* s, int r, int c, const QString& a, bool& h) {
        DoGridAnchorClick(s, r, c, a, h);
    };
    g->OnAnchorEnter = [this](TExtStringGridAux* s, int r, int c, const QString& a) { DoGridAnchorEnter(s, r, c, a); };
    g->OnAnchorExit = [this](TExtStringGridAux* s, int r, int c, const QString& a) { DoGridAnchorExit(s, r, c, a); };
    g->OnAnchorHint = [this](TExtStringGridAux* s, int r, int c, QString& a) { DoGridAnchorHint(s, r, c, a); };
    g->OnButtonClick = [this](TExtStringGrid* s, int c, int r) { DoGridButtonClick(s, c, r); };
    g->OnColumnSize = [this](TExtStringGrid* s, int i, bool& a) { DoGridColumnSize(s, i, a); };
    g->OnColumnSizing = [this](TExtStringGridInput* s, int c, int w) { DoGridColumnSizing(s, c, w); };
    g->OnEndColumnSize = [this](TExtStringGrid* s, int c) { DoGridEndColumnSize(s, c); };
    g->OnRowSize = [this](TExtStringGrid* s, int i, bool& a) { DoGridRowSize(s, i, a); };
    g->OnRowSizing = [this](TExtStringGridInput* s, int r, int h) { DoGridRowSizing(s, r, h); };
    g->OnEndRowSize = [this](TExtStringGrid* s, int r) { DoGridEndRowSize(s, r); };
    g->OnRowMove = [this](TExtStringGridAux* s, int i, bool& a) { DoGridRowMove(s, i, a); };
    g->OnRowMoving = [this](TExtStringGridAux* s, int i, bool& a) { DoGridRowMoving(s, i, a); };
    g->onRowMoved = [this](TStringGrid* s, int f, int t) { DoGridRowMoved(s, f, t); };
    g->OnColumnMove = [this](TExtStringGridAux* s, int i, bool& a) { DoGridColumnMove(s, i, a); };
    g->OnColumnMoving = [this](TExtStringGridAux* s, int i, bool& a) { DoGridColumnMoving(s, i, a); };
    g->onColumnMoved = [this](TStringGrid* s, int f, int t) { DoGridColumnMoved(s, f, t); };
    // Connected only while assigned: the grid takes a connected cell drawing as the program's
    // (with NoDefaultDraw it then draws no text), so a handler taken away is disconnected again.
    // A handler the program set on the grid itself stays, also one set over the drop-down's.
    if (OnGridCustomCellDraw)
        g->OnCustomCellDraw = OwnCellDrawing{[this](TExtStringGridPaint* s, Canvas& cv, int c, int r, TGridDrawState st,
                                                    const Rect& rc, bool p) { DoGridCustomCellDraw(s, cv, c, r, st, rc, p); }};
    else if (g->OnCustomCellDraw.target<OwnCellDrawing>())
        g->OnCustomCellDraw = nullptr;
    if (OnGridCustomCellBkgDraw)
        g->OnCustomCellBkgDraw = OwnCellDrawing{[this](TExtStringGridPaint* s, Canvas& cv, int c, int r,
                                                       TGridDrawState st, const Rect& rc,
                                                       bool p) { DoGridCustomCellBkgDraw(s, cv, c, r, st, rc, p); }};
    else if (g->OnCustomCellBkgDraw.target<OwnCellDrawing>())
        g->OnCustomCellBkgDraw = nullptr;
    g->OnCellBalloon = [this](TExtStringGridAux* s, int c, int r, QString& title, QString& text, int& icon) {
        DoGridCellBalloon(s, c, r, title, text, icon);
    };
    g->OnGetAlignment = [this](TExtStringGrid* s, int r, int c, Alignment& h, TVAlignment& v) {
        DoGridGetAlignment(s, r, c, h, v);
    };
    g->OnGetCellColor = [this](TExtStringGrid* s, int r, int c, TGridDrawState st, Brush& b, platform::Font& f) {
        DoGridGetCellColor(s, r, c, st, b, f);
    };
    g->OnGetCellGradient = [this](TExtStringGridPaint* s, int r, int c, Color& a, Color& b, Color& m, Color& mt,
                                  TCellGradientDirection& d) { DoGridGetCellGradient(s, r, c, a, b, m, mt, d); };
    g->OnGetFloatFormat = [this](TExtStringGridPaint* s, int c, int r, bool& f, QString& fmt) {
        DoGridGetFloatFormat(s, c, r, f, fmt);
    };
    g->OnGetEditorType = [this](TExtStringGrid* s, int c, int r, TEditorType& e) { DoGridGetEditorType(s, c, r, e); };
    g->OnGetEditorProp = [this](TExtStringGridEdit* s, int c, int r) { DoGridGetEditorProp(s, c, r); };
    g->OnCanEditCell = [this](TExtStringGrid* s, int c, int r, bool& e) { DoGridCanEditCell(s, c, r, e); };
    g->OnGetDisplText = [this](TBaseGrid* s, int c, int r, QString& v) { DoGridGetDiplText(s, c, r, v); };
    g->OnGetFormat = [this](TExtStringGrid* s, int c, int& st, QString& p, QString& sf) {
        DoGridGetFormat(s, c, st, p, sf);
    };
    g->OnGridHint = [this](TExtStringGrid* s, int r, int c, QString& h) { DoGridHint(s, r, c, h); };
    g->onMouseMove = [this](TStringGrid* s, TShiftState sh, int x, int y) { DoGridMouseMove(s, sh, x, y); };
    g->onMouseDown = [this](TStringGrid* s, TMouseButton b, TShiftState sh, int x, int y) {
        DoGridMouseDown(s, b, sh, x, y);
    };
    g->onMouseUp = [this](TStringGrid* s, TMouseButton b, TShiftState sh, int x, int y) {
        DoGridMouseUp(s, b, sh, x, y);
    };
    g->OnRightClickCell = [this](TExtStringGridInput* s, int r, int c) { DoGridRightClickCell(s, r, c); };
    g->OnScrollHint = [this](TExtStringGrid* s, int i, QString& h) { DoGridScrollHint(s, i, h); };
    g->onTopLeftChanged = [this](TStringGrid* s) { DoGridTopLeftChanged(s); };
    g->OnAutoAddRow = [this](TExtStringGrid* s, int r) { DoGridAutoAddRow(s, r); };
    g->OnAutoInsertRow = [this](TExtStringGrid* s, int r) { DoGridInsertRow(s, r); };
    g->OnAutoInsertCol = [this](TExtStringGrid* s, int c) { DoGridInsertCol(s, c); };
    g->OnAutoDeleteRow = [this](TExtStringGrid* s, int r) { DoGridDeleteRow(s, r); };
    g->OnCanAddRow = [this](TExtStringGrid* s, bool& a) { DoGridCanAddRow(s, a); };
    g->OnCanInsertRow = [this](TExtStringGrid* s, int r, bool& a) { DoGridCanInsertRow(s, r, a); };
    g->OnCanDeleteRow = [this](TExtStringGridInput* s, int r, bool& a) { DoGridCanDeleteRow(s, r, a); };
    g->OnCheckBoxClick = [this](TExtStringGridEdit* s, int c, int r, bool st) {
        if (OnGridCheckBoxClick)
            OnGridCheckBoxClick(s, c, r, st);
    };
    g->OnEllipsClick = [this](TExtStringGridEdit* s, int c, int r, QString& v) { DoGridEllipsClick(s, c, r, v); };
    g->OnSearchEditChange = [this](TExtStringGridPaint* s, const QString& t, bool& d) { DoGridSearchEditChange(s, t, d); };
}

void TCustomExtGridDropDown::DoGridSearchEditChange(TExtStringGridPaint* s, const QString& text, bool& defaultSearch)
{
    if (OnGridSearchEditChange)
        OnGridSearchEditChange(s, text, defaultSearch);
}

void TCustomExtGridDropDown::DoGridEllipsClick(TExtStringGridEdit* s, int col, int row, QString& value)
{
    if (OnGridEllipsClick)
        OnGridEllipsClick(s, col, row, value);
}

void TCustomExtGridDropDown::BeforeDropDown()
{
    DropDownForm()->CancelOnDeActivate = false;
    // A block left over from an opening that ended in the middle of a drag goes.
    DropDownForm()->BlockActivate = false;
    if (m_grid) {
        G* g = m_grid;
        // Rows hidden by a look-up come back before the grid is filled again.
        Narrow(QString());
        {
            // The row count takes the items' again: a current row it moves is no choice (the
            // rows still hold what the last opening left in them).
            const QScopedValueRollback<bool> filling(m_filling, true);
            g->LoadFromDropDown(this);
        }
        g->setColor(DropDownColor);
        g->SortSettings.Show = Sorting != gsNone;
        g->SortSettings.IndexShow = Sorting == gsMultiColumn;
        m_balloonInit = false;
        g->Images = Images();
        g->OnStartBlockFocus = [this](TExtStringGrid*) { DropDownForm()->BlockActivate = true; };
        g->OnEndBlockFocus = [this](TExtStringGrid*) { DropDownForm()->BlockActivate = false; };
        g->onSelectCell = nullptr;
        g->OnSelect = [this] { GridSelect(); };
        g->onKeyDown = [this](TStringGrid*, quint16& key, TShiftState) { GridKeyDown(key); };
        ConnectGridEvents();
        g->SearchFooter.Assign(&m_searchFooter);
        g->MouseActions.Assign(&m_mouseActions);
        g->Navigation.Assign(&m_navigation);
        g->Bands.Assign(&m_bands);
        TGridOptions o = g->options() | goThumbTracking;
        o.setFlag(goRowSelect, RowSelect);
        o.setFlag(goEditing, GridEditable);
        g->setOptions(o);
        g->SetGridImages(m_gridImages);
        g->OnCanSort = [this](TExtStringGridInput*, int, bool&) { RememberItem(); };
        g->OnClickSort = [this](TExtStringGridEdit*, int) { ReselectItem(); };
        g->onSelectCell = [this](TStringGrid*, int, int row, bool&) { GridSelectCell(row); };
        if (auto* styled = dynamic_cast<IVekkoStyle*>(g))
            styled->SetComponentStyle(GetComponentStyle());
        if (UseItems) {
            // The items may still change in OnBeforeDropDown.
            TExtCustomDropDown::BeforeDropDown();
            m_filling = true;
            SetRowsBeforeFooters(*g, 1 + m_items->Count());
            g->SetFixedRows(1);
            g->FillFromItems();
            g->AutoRowHeights();
            m_filling = false;
            const int r = ItemToRow(m_itemIndex);
            if (r >= g->FixedRows() && r < g->RowCount())
                g->SetRow(r);
        } else {
            // The chosen row itself while the edit shows its text: the look-up finds the first
            // row that begins with the text, which may be another (a longer name, a name twice).
            const int chosen = m_itemIndex >= 0 ? m_itemIndex + g->FixedRows() : -1;
            QString text;
            int r = -1;
            if (g->IsDataRow(chosen) && g->Cells(LookupPlace(), chosen) == GetText())
                r = chosen;
            else if (!LookupItem(GetText(), text, r) || GetText().isEmpty())
                r = chosen >= 0 ? chosen : g->FixedRows();
            if (r >= g->FixedRows() && r < g->RowCount())
                g->SetRow(r);
        }
        if (g->SortSettings.Column >= 0 && g->SortSettings.Show) {
            g->QSort();
            const int r = UseItems ? ItemToRow(m_itemIndex) : -1;
            if (r >= g->FixedRows() && r < g->RowCount())
                g->SetRow(r);
        }
        if (LookupMethod == lmNarrowDown && !m_lookupEntry.trimmed().isEmpty())
            Narrow(m_lookupEntry.trimmed());
    }
    m_oldItemIndex = m_itemIndex;
    m_oldChoiceReal = UseItems ? -1 : ChosenRealRow();
    m_openText = GetText();
    if (!UseItems || !m_grid)
        TExtCustomDropDown::BeforeDropDown();
}

namespace {
QEvent::Type RefillEvent()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}
} // namespace

void TCustomExtGridDropDown::ItemInserted(int index)
{
    // The look-up texts are the items' whether the rows are or not.
    m_completion.ItemInserted(index);
    if (!UseItems)
        return;
    // The chosen item (and the one the open popup gives back on Escape) stays chosen where the
    // new item moved it.
    m_itemIndex = TDropDownItems::IndexAfterInsertion(m_itemIndex, index);
    m_oldItemIndex = TDropDownItems::IndexAfterInsertion(m_oldItemIndex, index);
    m_rowsStale = true;
}

void TCustomExtGridDropDown::ItemsRemoved(int index, int count)
{
    m_completion.ItemsRemoved(index, count);
    // Without items the index counts the grid's rows, which the items do not make.
    if (!UseItems)
        return;
    // The chosen item (and the one the open popup gives back on Escape) stays chosen where it
    // moved; one that went leaves none chosen, and the edit keeps the text it shows.
    m_itemIndex = TDropDownItems::IndexAfterRemoval(m_itemIndex, index, count);
    m_oldItemIndex = TDropDownItems::IndexAfterRemoval(m_oldItemIndex, index, count);
    m_rowsStale = true;
}

void TCustomExtGridDropDown::ItemsChanged()
{
    if (!UseItems || !m_grid || !DroppedDown() || m_filling || m_refillWaiting)
        return;
    // The open popup shows the items as they are now: its rows name items by their indexes, which
    // an item put in or taken out has moved, so a row clicked would choose another item. The
    // rows are filled again once the program has written the texts of the item it put in, before
    // the user's next key or click.
    m_refillWaiting = true;
    platform::postHandOver(this, new QEvent(RefillEvent()));
}

bool TCustomExtGridDropDown::event(QEvent* e)
{
    if (e->type() != RefillEvent())
        return TExtCustomDropDown::event(e);
    m_refillWaiting = false;
    if (!UseItems || !m_grid || !DroppedDown())
        return true;
    G* g = m_grid;
    Narrow(QString());
    {
        const QScopedValueRollback<bool> filling(m_filling, true);
        SetRowsBeforeFooters(*g, 1 + m_items->Count());
        g->SetFixedRows(1);
        g->FillFromItems();
        g->AutoRowHeights();
        if (g->SortSettings.Column >= 0 && g->SortSettings.Show)
            g->QSort();
    }
    const int r = ItemToRow(m_itemIndex);
    if (g->IsDataRow(r))
        g->SetRow(r);
    m_selRow = g->row();
    if (LookupMethod == lmNarrowDown && !m_lookupEntry.trimmed().isEmpty())
        Narrow(m_lookupEntry.trimmed());
    g->invalidateGrid();
    return true;
}

void TCustomExtGridDropDown::AdjustDropDownHeight(int& height)
{
    // A floating footer and a search bar under the rows take their room as the popup's bars do,
    // so that the rows above them show whole and none is cut off by them.
    const int strips = m_grid ? m_grid->RoomUnderRows() : 0;
    height = WholeRowsPopupHeight(height, BarsHeight() + strips, HeaderHeight, DropDownRowHeight, 6);
}

void TCustomExtGridDropDown::SizeDropDownForm()
{
    TExtCustomDropDown::SizeDropDownForm();
    if (DropDownAutoWidth && DropDownForm() && m_grid)
        DropDownForm()->resize(m_grid->GetTotalWidth() + 2 * DropDownBorderWidth, DropDownForm()->height());
}

void TCustomExtGridDropDown::SizeColumnsToWidth()
{
    if (!ColumnSizeWithDropDown || m_columns.Count() == 0 || !DropDownForm() || !m_grid)
        return;
    SizeGridColumnsTo(*m_grid, m_columns.Count(), DropDownForm()->width() - 2 * DropDownBorderWidth,
                      m_grid->AllRowsVisible());
}

void TCustomExtGridDropDown::DoShowDropDown()
{
    TExtCustomDropDown::DoShowDropDown();
    if (!m_grid)
        return;
    if (!UseItems)
        while (m_columns.Count() < m_grid->TotalColCount())
            m_columns.Add();
    if (DroppedDown()) {
        SizeColumnsToWidth();
        if (!m_grid->AllRowsVisible()) {
            const int r = m_grid->row();
            if (r > m_grid->topRow() + m_grid->visibleRowCount() || r < m_grid->topRow())
                m_grid->SetTopRow(r);
        }
        // The row the popup opened on: closing without a move keeps it.
        m_selRow = m_grid->row();
        m_grid->setFocusPolicy(Qt::StrongFocus);
        m_grid->setFocus();
    }
}

void TCustomExtGridDropDown::DoHideDropDown(bool cancel)
{
    if (DroppedDown() && m_grid) {
        if (cancel) {
            if (UseItems || m_oldChoiceReal < 0) {
                SetItemIndex(m_oldItemIndex);
            } else {
                // The rows the index counts may have narrowed since the opening; a narrowing
                // that hides the choice given back ends with the popup it was typed in.
                if (m_grid->IsHiddenRow(m_oldChoiceReal))
                    Narrow(QString());
                TakeRealChoice(m_oldChoiceReal);
                SetText(m_openText);
            }
            // No item was chosen at the opening: the text of the user's own comes back.
            if (m_oldItemIndex < 0)
                m_completion.WriteAsIs(*this, m_openText);
        } else if (m_grid->ConfirmSelection) {
            ChooseRow(m_selRow);
        }
        m_oldItemIndex = m_itemIndex;
        m_oldChoiceReal = UseItems ? -1 : ChosenRealRow();
        m_grid->ConfirmSelection = false;
    }
    TExtCustomDropDown::DoHideDropDown(cancel);
}

void TCustomExtGridDropDown::DropDownSizing()
{
    TExtCustomDropDown::DropDownSizing();
    SizeColumnsToWidth();
}

// --- choosing in the popup ----------------------------------------------------------------------------------

void TCustomExtGridDropDown::GridSelectCell(int row)
{
    m_selRow = row;
    // Made read-only while the popup shows, the drop-down keeps its entry wherever the row goes.
    if (m_filling || m_grid->MouseWheelSelection || !m_grid->IsDataRow(row) || ReadOnly())
        return;
    if (!UseItems)
        SetText(m_grid->Cells(LookupPlace(), row));
    ChooseRow(row);
}

void TCustomExtGridDropDown::ChooseRow(int row)
{
    // A header or footer row holds no entry; a read-only drop-down keeps its own.
    if (!m_grid || !m_grid->IsDataRow(row) || ReadOnly())
        return;
    // Rows not filled again since items came or went name other items than they show (a close
    // the program asks for before the refill, a row it moves to): the item chosen through them
    // has followed the change, so it stays chosen, and one that went leaves none.
    if (UseItems && m_rowsStale)
        return;
    SetItemIndex(UseItems ? RowToItem(row) : row - m_grid->FixedRows());
}

void TCustomExtGridDropDown::GridSelect()
{
    if (m_grid->ConfirmSelection)
        ChooseRow(m_grid->row());
    m_selRow = m_grid->row();
    if (!GridEditable)
        DoHideDropDown(false);
    if (OnSelect)
        OnSelect(this);
}

void TCustomExtGridDropDown::GridKeyDown(quint16& key)
{
    if (key == VK_RETURN)
        DoHideDropDown(false);
    else if (key == VK_ESCAPE && !m_grid->EditMode()) // an edit in the grid takes its own Escape
        DoHideDropDown(true);
}

void TCustomExtGridDropDown::RememberItem() { m_tempItemIndex = m_itemIndex; }

void TCustomExtGridDropDown::ReselectItem()
{
    // The grid's own rows hold no item: the sort took the current row along with its content
    // already, where the index (a data row, not a grid row) would choose the row above.
    if (!UseItems)
        return;
    const int r = ItemToRow(m_tempItemIndex);
    if (m_grid && r >= m_grid->FixedRows() && r < m_grid->RowCount())
        m_grid->SetRow(r);
}

// --- look-up -----------------------------------------------------------------------------------------------

void TCustomExtGridDropDown::ShowLookupRow(int row)
{
    if (!m_grid || row < m_grid->FixedRows() || row >= m_grid->RowCount())
        return;
    if (!m_grid->AllRowsVisible())
        m_grid->SetTopRow(row);
    m_grid->SetRow(row);
    m_grid->SetCol(0);
    m_grid->RepaintRow(row);
}

int TCustomExtGridDropDown::LookupPlace() const { return m_grid ? m_grid->PlaceOf(LookupColumn) : LookupColumn; }

void TCustomExtGridDropDown::Narrow(const QString& text)
{
    if (!m_grid)
        return;
    m_grid->NarrowDown(text, LookupPlace());
}

int TCustomExtGridDropDown::ChosenRealRow() const
{
    if (!m_grid || m_itemIndex < 0)
        return m_hiddenChoice;
    return m_grid->RealRowIndex(m_itemIndex + m_grid->FixedRows());
}

void TCustomExtGridDropDown::TakeRealChoice(int real)
{
    const bool hidden = real >= 0 && m_grid->IsHiddenRow(real);
    m_hiddenChoice = hidden ? real : -1;
    m_itemIndex = real < 0 || hidden ? -1 : m_grid->DisplRowIndex(real) - m_grid->FixedRows();
}

// The grid row to show after the character (-1: none). Typed in the edit the edit has already
// taken the character; a Backspace there only shortens the entry.
int TCustomExtGridDropDown::DoLookup(QChar ch)
{
    if (LookupMethod == lmNone)
        return -1;
    const bool inEdit = hasFocus();
    if (ch == QChar(8)) {
        m_lookupEntry.chop(1);
        if (!inEdit) {
            if (InputSelLength() == 0) {
                SetText(m_lookupEntry);
            } else {
                QString t = GetText();
                t.remove(ValueSelStart(), InputSelLength());
                SetText(t);
            }
            SetValueSel(GetText().length(), GetText().length());
        }
        // A shorter entry widens the narrowed rows again.
        if (LookupMethod == lmNarrowDown && m_grid)
            Narrow(m_lookupEntry.trimmed());
        return -1;
    }
    if (ch != QChar(9))
        m_lookupEntry += ch;
    return LookUpEntry(ch);
}

int TCustomExtGridDropDown::LookUpEntry(QChar ch)
{
    const QString s = m_lookupEntry.trimmed();
    if (LookupMethod == lmNarrowDown) {
        if (!m_grid)
            return -1;
        if (s.isEmpty()) {
            Narrow(QString());
            return m_grid->FixedRows();
        }
        Narrow(s);
        if (m_style == dsDropDown && m_grid->DataRowEnd() > m_grid->FixedRows()) {
            const QString first = m_grid->Cells(LookupPlace(), m_grid->FixedRows());
            // Only a row that begins with the entry completes it; the typed text stays otherwise.
            if (first.startsWith(m_lookupEntry, Qt::CaseInsensitive)) {
                SetText(first);
                SetValueSel(GetText().length(), m_lookupEntry.length());
            }
        }
        return m_grid->FixedRows();
    }
    QString text;
    int index = -1;
    if (LookupItem(s, text, index)) {
        m_itemIndex = UseItems ? index : index - (m_grid ? m_grid->FixedRows() : 0);
        m_hiddenChoice = -1;
        SetText(text);
        if (m_style == dsDropDown)
            SetValueSel(GetText().length(), m_lookupEntry.length());
        return UseItems ? ItemToRow(index) : index;
    }
    if (m_style == dsDropDownList) {
        if (LookupItem(QString(ch), text, index)) {
            m_itemIndex = UseItems ? index : index - (m_grid ? m_grid->FixedRows() : 0);
            m_hiddenChoice = -1;
            SetText(text);
            m_lookupEntry = QString(ch);
            return UseItems ? ItemToRow(index) : index;
        }
        m_lookupEntry.clear();
    }
    // An editable box keeps the text typed so far, free text that no item begins with: the
    // next character continues it rather than starting a look-up of its own.
    return -1;
}

void TCustomExtGridDropDown::ControlKeyPress(QChar& key)
{
    const ushort code = key.unicode();
    const bool navigation = code == 13 || code == 27 || (code >= 33 && code <= 36) || code == 38 || code == 40;
    QChar typed = key;
    // A read-only drop-down looks nothing up: that would choose the entry found.
    if ((navigation && !(m_keyShift & ssAlt)) || GridEditable || ReadOnly()) {
        m_lookupEntry.clear();
    } else {
        const int r = DoLookup(key);
        if (r >= 0)
            ShowLookupRow(r);
        else
            m_lookupEntry.clear();
        key = QChar(); // looked up, not typed into the grid
    }
    if (m_grid)
        DoGridKeyPress(m_grid, typed);
}

void TCustomExtGridDropDown::ControlKeyDown(quint16& key, TShiftState shift)
{
    const quint16 pressed = key;
    // Return stays with the grid, which chooses its row (OnSelect); so does Escape while a cell
    // of the grid is being edited: it ends that edit, not the popup.
    const bool editorKey = key == VK_ESCAPE && m_grid && m_grid->EditMode();
    if ((!NavigationKey(key) && key != VK_RETURN && !editorKey) || (shift & ssAlt))
        TExtCustomDropDown::ControlKeyDown(key, shift);
    quint16 k = pressed;
    if (m_grid)
        DoGridKeyDown(m_grid, k, shift);
}

void TCustomExtGridDropDown::ControlKeyUp(quint16& key, TShiftState shift)
{
    const quint16 pressed = key;
    if (NavigationKey(key) && !(shift & ssAlt))
        m_lookupEntry.clear();
    else if (key != VK_RETURN || (shift & ssAlt))
        TExtCustomDropDown::ControlKeyUp(key, shift);
    quint16 k = pressed;
    if (m_grid)
        DoGridKeyUp(m_grid, k, shift);
}

// --- keys and completion in the edit ----------------------------------------------------------------------

void TCustomExtGridDropDown::Change()
{
    TExtCustomDropDown::Change();
    m_completion.Changed(*this, MatchCase, m_itemIndex);
    // A row of the grid's own stays chosen only while the edit shows its look-up text, as an
    // item does: text typed over it is no row's. The text reads as the row's as the look-up
    // reads it: in other letters it is another row's text, or none, where the look-up minds case.
    const Qt::CaseSensitivity lookupCase = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (!UseItems && m_grid && m_itemIndex >= 0) {
        const int row = m_itemIndex + m_grid->FixedRows();
        if (!m_grid->IsDataRow(row) || m_grid->Cells(LookupPlace(), row).compare(GetText(), lookupCase) != 0)
            m_itemIndex = -1;
    }
    // So does one chosen while it is hidden (read by its real row), which would otherwise come
    // back as the choice when it is shown again.
    if (!UseItems && m_grid && m_hiddenChoice >= 0
        && m_grid->AllCells(LookupPlace(), m_hiddenChoice).compare(GetText(), lookupCase) != 0)
        m_hiddenChoice = -1;
    // Ctrl+Z back to a row's look-up text chooses that row, as typing the text chose it: the row
    // that is the text, not the first that begins with it.
    if (!UseItems && m_grid && m_itemIndex < 0 && m_hiddenChoice < 0 && TakingBack(*this) && !GetText().isEmpty()) {
        const int lookupCol = LookupPlace();
        for (int r = m_grid->FixedRows(); r < m_grid->DataRowEnd(); ++r)
            if (m_grid->IsDataRow(r) && m_grid->Cells(lookupCol, r).compare(GetText(), lookupCase) == 0) {
                m_itemIndex = r - m_grid->FixedRows();
                break;
            }
    }
}

void TCustomExtGridDropDown::KeyDown(quint16& key, TShiftState shift)
{
    if (m_grid && GridEditable && m_grid->EditMode() && key == VK_RETURN && !(shift & ssShift)) {
        m_grid->HideInplaceEdit();
        if (!ReadOnly())
            SetText(m_grid->Cells(LookupPlace(), m_grid->row()));
        // The row's own item: after a sort or a move the rows no longer stand in item order.
        ChooseRow(m_grid->row());
        key = 0;
        return;
    }
    if (key == VK_ESCAPE || (key >= VK_PRIOR && key <= VK_DOWN))
        m_lookupEntry.clear();
    if (LookupColumn < 0 || m_items->Count() == 0) {
        TExtCustomDropDown::KeyDown(key, shift);
        return;
    }
    const quint16 pressed = key;
    m_completion.KeyPressed(key);
    // A read-only drop-down keeps the value the program wrote: Return does not re-case it to its
    // item's text, Escape does not clear a text that is no item's.
    const bool keepsValue = ReadOnly();
    if (key == VK_RETURN) {
        const int i = keepsValue ? -1 : m_completion.EntryOf(GetText(), m_itemIndex);
        if (i >= 0) {
            SetText(m_completion.LookupItems.value(i));
            SetItemIndex(i);
            Change();
        }
        if (ReturnIsTab) {
            platform::postHandOver(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
            key = 0;
        }
    }
    TExtCustomDropDown::KeyDown(key, shift);
    if (pressed == VK_ESCAPE && UseItems && !keepsValue)
        SetItemIndex(m_completion.EntryOf(GetText(), m_itemIndex));
}

void TCustomExtGridDropDown::KeyPress(QChar& key)
{
    if (key == QChar(13) && ReturnIsTab) {
        key = QChar();
        return;
    }
    TExtCustomDropDown::KeyPress(key);
}

void TCustomExtGridDropDown::KeyUp(quint16& key, TShiftState shift)
{
    if (!(key == VK_RETURN && ReturnIsTab))
        TExtCustomDropDown::KeyUp(key, shift);
    if (m_grid && GridEditable && m_grid->EditMode() && key == VK_RETURN && !(shift & ssShift)) {
        if (m_grid->RealCol() == LookupPlace())
            DoHideDropDown(false);
        else
            m_grid->HideInplaceEdit();
    }
    int index = -1, selStart = 0;
    if (!m_completion.TakeRelease(index, selStart))
        return;
    FinishKeyEdit(*this, [&] { SetItemIndex(index); });
    SetValueSel(selStart, GetText().length());
}

void TCustomExtGridDropDown::WMChar(TWMKey& msg)
{
    const QChar ch(msg.CharCode);
    TExtCustomDropDown::WMChar(msg);
    if (!ReadOnly() && (ch.unicode() == 8 || ch.unicode() >= 32)) {
        int r = -1;
        if (m_style == dsDropDown && EditorEnabled() && LookupMethod != lmNone) {
            // Typed into the edit, the look-up goes by what the edit holds before the caret. An
            // entry collected key by key forgets the text typed before an arrow, Escape or a
            // visit to the list cleared it, and would look up the next character alone: "b"
            // typed after a free "xa" would find "Berlin".
            const QString before = GetText().left(ValueSelStart());
            if (ch.unicode() != 8)
                m_lookupEntry += ch;
            else
                m_lookupEntry.chop(1);
            if (m_lookupEntry.compare(before, Qt::CaseInsensitive) != 0)
                m_lookupEntry = before;
            if (ch.unicode() != 8)
                r = LookUpEntry(ch);
            else if (LookupMethod == lmNarrowDown && m_grid)
                Narrow(m_lookupEntry.trimmed());
        } else {
            r = DoLookup(ch);
        }
        if (DroppedDown() && r >= 0)
            ShowLookupRow(r);
    }
    if (AutoShowDropDown && ch.unicode() >= 32 && !DroppedDown())
        DoShowDropDown();
}

void TCustomExtGridDropDown::DoEnter()
{
    TExtCustomDropDown::DoEnter();
    Narrow(QString());
    m_lookupEntry.clear();
}

void TCustomExtGridDropDown::SelectFirst()
{
    if (EntryCount() > 0)
        SelectEntry(0);
}

void TCustomExtGridDropDown::SelectLast()
{
    if (EntryCount() > 0)
        SelectEntry(EntryCount() - 1);
}

void TCustomExtGridDropDown::StepBy(int (*step)(int, int))
{
    const int i = step(m_itemIndex, EntryCount());
    if (i >= 0)
        SelectEntry(i);
}

void TCustomExtGridDropDown::WMKeyDown(TWMKey& msg, TShiftState shift)
{
    const quint16 key = msg.CharCode;
    if (key == VK_RETURN && m_grid)
        m_grid->ConfirmSelection = true;
    TExtCustomDropDown::WMKeyDown(msg, shift);
    if (!isEnabled() || AltDown() || (shift & ssAlt))
        return;
    if (NavigationKey(key))
        m_lookupEntry.clear();
    // A read-only drop-down keeps its item whatever key is pressed.
    if (ReadOnly())
        return;
    switch (key) {
    case VK_DOWN:
        StepBy(StepNext);
        break;
    case VK_UP:
        StepBy(StepPrevious);
        break;
    case VK_NEXT:
        StepBy(StepPageDown);
        break;
    case VK_PRIOR:
        StepBy(StepPageUp);
        break;
    case VK_HOME:
        if (m_style == dsDropDownList && !(shift & ssShift))
            SelectFirst();
        break;
    case VK_END:
        if (m_style == dsDropDownList && !(shift & ssShift))
            SelectLast();
        break;
    default:
        break;
    }
}

void TCustomExtGridDropDown::SelectNextValue()
{
    TExtCustomDropDown::SelectNextValue();
    if (!ReadOnly())
        StepBy(StepNext);
}

void TCustomExtGridDropDown::SelectPreviousValue()
{
    TExtCustomDropDown::SelectPreviousValue();
    if (!ReadOnly())
        StepBy(StepPrevious);
}

// --- colours ---------------------------------------------------------------------------------------------

void TCustomExtGridDropDown::SetSelectionColorStyle(TSelectionColorStyle style)
{
    ApplyListSelectionStyle(*this, style);
    TExtCustomDropDown::SetSelectionColorStyle(style);
}

// The three Office 2010 styles colour only what the base colours.
void TCustomExtGridDropDown::SetComponentStyle(TVekkoStyle style)
{
    TExtCustomDropDown::SetComponentStyle(style);
    if (const std::optional<TListGridStyleColors> r = ListGridStyleColors(style, false))
        ApplyListGridStyle(*this, *r);
}

// --- forwarders ------------------------------------------------------------------------------------------

namespace {
template <typename Event, typename... Args>
void Fire(const Event& event, Args&&... args)
{
    if (event)
        event(std::forward<Args>(args)...);
}
} // namespace

void TCustomExtGridDropDown::DoGridAnchorClick(TExtStringGridInput* s, int row, int col, const QString& anchor,
                                               bool& autoHandle)
{
    Fire(OnGridAnchorClick, s, row, col, anchor, autoHandle);
}
void TCustomExtGridDropDown::DoGridAnchorEnter(TExtStringGridAux* s, int row, int col, const QString& anchor)
{
    Fire(OnGridAnchorEnter, s, row, col, anchor);
}
void TCustomExtGridDropDown::DoGridAnchorExit(TExtStringGridAux* s, int row, int col, const QString& anchor)
{
    Fire(OnGridAnchorExit, s, row, col, anchor);
}
void TCustomExtGridDropDown::DoGridAnchorHint(TExtStringGridAux* s, int row, int col, QString& anchor)
{
    Fire(OnGridAnchorHint, s, row, col, anchor);
}
void TCustomExtGridDropDown::DoGridButtonClick(TExtStringGrid* s, int col, int row) { Fire(OnGridButtonClick, s, col, row); }
void TCustomExtGridDropDown::DoGridCanSort(TExtStringGridInput* s, int col, bool& doSort)
{
    Fire(OnGridCanSort, s, col, doSort);
}
void TCustomExtGridDropDown::DoGridClickSort(TExtStringGridEdit* s, int col) { Fire(OnGridClickSort, s, col); }
void TCustomExtGridDropDown::DoGridCustomCompare(TExtStringGrid* s, const QString& str1, const QString& str2, int& res)
{
    Fire(OnGridCustomCompare, s, str1, str2, res);
}
void TCustomExtGridDropDown::DoGridRawCompare(TExtStringGrid* s, int col, int row1, int row2, int& res)
{
    Fire(OnGridRawCompare, s, col, row1, row2, res);
}
void TCustomExtGridDropDown::DoGridColumnSize(TExtStringGrid* s, int index, bool& allow)
{
    Fire(OnGridColumnSize, s, index, allow);
}
void TCustomExtGridDropDown::DoGridColumnSizing(TExtStringGridInput* s, int col, int size)
{
    Fire(OnGridColumnSizing, s, col, size);
}
void TCustomExtGridDropDown::DoGridEndColumnSize(TExtStringGrid* s, int col) { Fire(OnGridEndColumnSize, s, col); }
void TCustomExtGridDropDown::DoGridRowSize(TExtStringGrid* s, int index, bool& allow) { Fire(OnGridRowSize, s, index, allow); }
void TCustomExtGridDropDown::DoGridRowSizing(TExtStringGridInput* s, int row, int size)
{
    Fire(OnGridRowSizing, s, row, size);
}
void TCustomExtGridDropDown::DoGridEndRowSize(TExtStringGrid* s, int row) { Fire(OnGridEndRowSize, s, row); }
void TCustomExtGridDropDown::DoGridRowMove(TExtStringGridAux* s, int index, bool& allow)
{
    Fire(OnGridRowMove, s, index, allow);
}
void TCustomExtGridDropDown::DoGridRowMoving(TExtStringGridAux* s, int index, bool& allow)
{
    Fire(OnGridRowMoving, s, index, allow);
}
void TCustomExtGridDropDown::DoGridRowMoved(TStringGrid* s, int fromIndex, int toIndex)
{
    Fire(OnGridRowMoved, s, fromIndex, toIndex);
}
void TCustomExtGridDropDown::DoGridColumnMove(TExtStringGridAux* s, int index, bool& allow)
{
    Fire(OnGridColumnMove, s, index, allow);
}
void TCustomExtGridDropDown::DoGridColumnMoving(TExtStringGridAux* s, int index, bool& allow)
{
    Fire(OnGridColumnMoving, s, index, allow);
}
void TCustomExtGridDropDown::DoGridColumnMoved(TStringGrid* s, int fromIndex, int toIndex)
{
    Fire(OnGridColumnMoved, s, fromIndex, toIndex);
}
void TCustomExtGridDropDown::DoGridCustomCellDraw(TExtStringGridPaint* s, Canvas& canvas, int col, int row,
                                                  TGridDrawState state, const Rect& rect, bool printing)
{
    Fire(OnGridCustomCellDraw, s, canvas, col, row, state, rect, printing);
}
void TCustomExtGridDropDown::DoGridCustomCellBkgDraw(TExtStringGridPaint* s, Canvas& canvas, int col, int row,
                                                     TGridDrawState state, const Rect& rect, bool printing)
{
    Fire(OnGridCustomCellBkgDraw, s, canvas, col, row, state, rect, printing);
}
void TCustomExtGridDropDown::DoGridCellBalloon(TExtStringGridAux* s, int col, int row, QString& title, QString& text,
                                               int& icon)
{
    Fire(OnGridCellBalloon, s, col, row, title, text, icon);
}
void TCustomExtGridDropDown::DoGridGetAlignment(TExtStringGrid* s, int row, int col, Alignment& hAlign,
                                                TVAlignment& vAlign)
{
    const int c = m_grid ? m_grid->SourceColumn(col) : col;
    if (c >= 0 && c < m_columns.Count())
        hAlign = m_columns[c]->Alignment;
    Fire(OnGridGetAlignment, s, row, col, hAlign, vAlign);
}
void TCustomExtGridDropDown::DoGridGetCellColor(TExtStringGrid* s, int row, int col, TGridDrawState state, Brush& brush,
                                                platform::Font& font)
{
    // The column's colour fills its data cells; the header keeps the grid's look.
    const int c = m_grid ? m_grid->SourceColumn(col) : col;
    if (c >= 0 && c < m_columns.Count() && m_grid && row >= m_grid->FixedRows())
        brush.color = m_columns[c]->Color;
    Fire(OnGridGetCellColor, s, row, col, state, brush, font);
}
void TCustomExtGridDropDown::DoGridGetCellGradient(TExtStringGridPaint* s, int row, int col, Color& color,
                                                   Color& colorTo, Color& mirrorColor, Color& mirrorColorTo,
                                                   TCellGradientDirection& direction)
{
    Fire(OnGridGetCellGradient, s, row, col, color, colorTo, mirrorColor, mirrorColorTo, direction);
}
void TCustomExtGridDropDown::DoGridGetFloatFormat(TExtStringGridPaint* s, int col, int row, bool& isFloat,
                                                  QString& format)
{
    Fire(OnGridGetFloatFormat, s, col, row, isFloat, format);
}
void TCustomExtGridDropDown::DoGridGetEditorType(TExtStringGrid* s, int col, int row, TEditorType& editor)
{
    Fire(OnGridGetEditorType, s, col, row, editor);
}
void TCustomExtGridDropDown::DoGridGetEditorProp(TExtStringGridEdit* s, int col, int row)
{
    Fire(OnGridGetEditorProp, s, col, row);
}
void TCustomExtGridDropDown::DoGridCanEditCell(TExtStringGrid* s, int col, int row, bool& canEdit)
{
    Fire(OnGridCanEditCell, s, col, row, canEdit);
}
void TCustomExtGridDropDown::DoGridGetDiplText(TBaseGrid* s, int col, int row, QString& value)
{
    Fire(OnGridGetDiplText, s, col, row, value);
}
void TCustomExtGridDropDown::DoGridGetFormat(TExtStringGrid* s, int col, int& style, QString& prefix, QString& suffix)
{
    Fire(OnGridGetFormat, s, col, style, prefix, suffix);
}
void TCustomExtGridDropDown::DoGridHint(TExtStringGrid* s, int row, int col, QString& hint) { Fire(OnGridHint, s, row, col, hint); }
void TCustomExtGridDropDown::DoGridMouseMove(TStringGrid* s, TShiftState shift, int x, int y)
{
    if (!m_balloonInit && m_grid) {
        // The balloons of a grid shown in a popup start only after they are switched on again.
        m_balloonInit = true;
        if (m_grid->Balloon.Enable()) {
            m_grid->Balloon.SetEnable(false);
            m_grid->Balloon.SetEnable(true);
        }
    }
    Fire(OnGridMouseMove, s, shift, x, y);
}
void TCustomExtGridDropDown::DoGridMouseDown(TStringGrid* s, TMouseButton b, TShiftState shift, int x, int y)
{
    Fire(OnGridMouseDown, s, b, shift, x, y);
}
void TCustomExtGridDropDown::DoGridMouseUp(TStringGrid* s, TMouseButton b, TShiftState shift, int x, int y)
{
    Fire(OnGridMouseUp, s, b, shift, x, y);
}
void TCustomExtGridDropDown::DoGridKeyDown(TStringGrid* s, quint16& key, TShiftState shift)
{
    Fire(OnGridKeyDown, s, key, shift);
}
void TCustomExtGridDropDown::DoGridKeyUp(TStringGrid* s, quint16& key, TShiftState shift) { Fire(OnGridKeyUp, s, key, shift); }
void TCustomExtGridDropDown::DoGridKeyPress(TStringGrid* s, QChar& key) { Fire(OnGridKeyPress, s, key); }
void TCustomExtGridDropDown::DoGridRightClickCell(TExtStringGridInput* s, int row, int col)
{
    Fire(OnGridRightClickCell, s, row, col);
}
void TCustomExtGridDropDown::DoGridScrollHint(TExtStringGrid* s, int index, QString& hint)
{
    Fire(OnGridScrollHint, s, index, hint);
}
void TCustomExtGridDropDown::DoGridTopLeftChanged(TStringGrid* s) { Fire(OnGridTopLeftChanged, s); }
void TCustomExtGridDropDown::DoGridSpinClick(TExtStringGridEdit* s, int col, int row, int value, bool up)
{
    Fire(OnGridSpinClick, s, col, row, value, up);
}
void TCustomExtGridDropDown::DoGridAutoAddRow(TExtStringGrid* s, int row) { Fire(OnGridAutoAddRow, s, row); }
void TCustomExtGridDropDown::DoGridInsertRow(TExtStringGrid* s, int row) { Fire(OnGridInsertRow, s, row); }
void TCustomExtGridDropDown::DoGridInsertCol(TExtStringGrid* s, int col) { Fire(OnGridInsertCol, s, col); }
void TCustomExtGridDropDown::DoGridDeleteRow(TExtStringGrid* s, int row) { Fire(OnGridDeleteRow, s, row); }
void TCustomExtGridDropDown::DoGridCanAddRow(TExtStringGrid* s, bool& canAdd) { Fire(OnGridCanAddRow, s, canAdd); }
void TCustomExtGridDropDown::DoGridCanInsertRow(TExtStringGrid* s, int row, bool& canInsert)
{
    Fire(OnGridCanInsertRow, s, row, canInsert);
}
void TCustomExtGridDropDown::DoGridCanDeleteRow(TExtStringGridInput* s, int row, bool& canDelete)
{
    Fire(OnGridCanDeleteRow, s, row, canDelete);
}

} // namespace controls::grid::dropdown
