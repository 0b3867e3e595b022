/*
 * A drop-down edit whose popup hosts a string grid with one header row and one row per item, so
 * grid row r shows item r - 1. At each opening BeforeDropDown loads the grid from the drop-down.
 * The grid paints its own cells and reports row moves and choices back through the callbacks
 * CreateDropDownForm sets. The drop-down keeps m_itemIndex, shows that item's LookupColumn text in
 * the edit, and keeps m_oldItemIndex to give back on Escape. m_showing marks row moves made by the
 * code itself, so that GridSelectCell ignores them.
 */
#include "controls/grid/dropdown/MultiColumnDropDown.h"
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

namespace controls::grid::dropdown {

using namespace platform;

namespace multicolumn {

TExtColGrid::TExtColGrid(QWidget* parent) : TStringGrid(parent)
{
    setRowCount(2);
    setFixedRows(1);
    setFixedCols(0);
    // The grid's own lines stay (the vertical ones part the columns); rows are chosen whole.
    setOptions((options() | goHorzLine | goRowSelect) & ~TGridOptions(goRangeSelect | goDrawFocusSelected));
    setDefaultDrawing(false);
    setBorderStyle(platform::TBorderStyle::bsNone);
    // drawCell draws the lines itself with m_lineWidth, so the base grid keeps a line width of 0.
    TStringGrid::setGridLineWidth(0);
}

// Keeps the width only for drawCell's lines and text insets; the base width is reset to 0 each
// time.
void TExtColGrid::SetGridLineWidth(int width)
{
    m_lineWidth = width;
    TStringGrid::setGridLineWidth(0);
    invalidateGrid();
}

// True when the visible rows plus the header cover every row; for example 5 visible rows plus 1
// fixed row hold 5 items in a 6-row grid.
bool TExtColGrid::AllRowsVisible() const { return visibleRowCount() + fixedRows() >= rowCount(); }

void TExtColGrid::LoadFromDropDown(TExtMultiColumnDropDown* d)
{
    m_dropDown = d;
    m_columns.Assign(&d->Columns());
    // At least one column, even when the drop-down has no columns.
    setColCount(std::max(1, m_columns.Count()));
    setRowCount(d->Items().Count() + 1);
    // With no items the grid has only one row, and the header setup is skipped.
    if (rowCount() > 1) {
        setFixedRows(1);
        setRow(1);
    }
    for (int i = 0; i < m_columns.Count(); ++i)
        setColWidths(i, m_columns[i]->Width);
    LineColor = d->LineColor;
    FixedLineColor = d->FixedLineColor;
    HeaderColor = d->HeaderColor;
    HeaderColorTo = d->HeaderColorTo;
    HeaderHeight = d->HeaderHeight;
    HeaderFont = d->HeaderFont;
    Images = d->Images();
    setDefaultRowHeight(d->DropDownRowHeight);
    setRowHeights(0, HeaderHeight);
    TGridOptions o = options();
    o.setFlag(goColSizing, d->ColumnSizing);
    setOptions(o);
    // Column widths come first: AutoRowHeights measures wrapped text against colWidths.
    AutoSizeColumns();
    AutoRowHeights();
}

int TExtColGrid::GetTotalWidth() const { return GridTotalWidth(*this, AllRowsVisible()); }

void TExtColGrid::AutoSizeColumn(int index)
{
    // Sizes only the column given; AutoSizeColumns passes -1 for all columns.
    if (m_dropDown && index >= 0)
        AutoSizeItemColumns(m_columns, m_dropDown->Items(), Images, index, [this](int c, int w) { setColWidths(c, w); });
}

void TExtColGrid::AutoSizeColumns()
{
    if (m_dropDown)
        AutoSizeItemColumns(m_columns, m_dropDown->Items(), Images, -1, [this](int c, int w) { setColWidths(c, w); });
}

// Runs only when some column wraps; item i sets the height of grid row i + 1.
void TExtColGrid::AutoRowHeights()
{
    if (!m_dropDown || !HasWrappedColumn(m_columns))
        return;
    const TDropDownItems& items = m_dropDown->Items();
    for (int i = 0; i < items.Count(); ++i) {
        int h = WrappedRowHeight(
            m_columns, [this](int col) { return colWidths(col); }, [&](int col) { return items[i]->TextAt(col); });
        // A wrapped image column showing an image makes the row at least the image height plus 6,
        // so 16-pixel images give at least 22.
        for (int col = 0; col < m_columns.Count(); ++col)
            if (m_columns[col]->Wordwrap && m_columns[col]->ColumnType == ctImage && items[i]->ImageIndex >= 0 && Images)
                h = std::max(h, Images->Height() + 6);
        setRowHeights(i + 1, h);
    }
}

// The cell's rectangle from the top-left corner cellRect gives, with the full column width and row
// height.
Rect TExtColGrid::FullCellRect(int col, int row) const
{
    const Rect r = cellRect(col, row);
    return Rect{r.left, r.top, r.left + colWidths(col), r.top + rowHeights(row)};
}

void TExtColGrid::DoSelect()
{
    if (OnSelect)
        OnSelect();
}

void TExtColGrid::drawCell(int col, int row, const Rect& rect, TGridDrawState state)
{
    Canvas& c = canvas();
    TExtMultiColumnDropDown* d = m_dropDown;
    // A handler for OnDropDownDrawItem paints the whole cell instead of the code below.
    if (d && d->OnDropDownDrawItem) {
        d->OnDropDownDrawItem(d, col, rect, c, row);
        return;
    }
    // The full cell is painted where it meets the rect given; otherwise only the rect given is
    // painted.
    const Rect r = FullCellRect(col, row).intersected(rect).isEmpty() ? rect : FullCellRect(col, row);
    const int last = colCount() - 1;
    // Tells DrawSelectionBackground where the cell stands in its row: 0 when the grid has one
    // column, 1 for the first, 2 for the last, 3 for the rest; with 3 columns, column 1 gets 3.
    const int position = last == 0 ? 0 : col == 0 ? 1 : col == last ? 2 : 3;
    const bool header = row < fixedRows();
    const bool dataColumn = col < m_columns.Count();
    QString text = cells(col, row);
    Color back = color();
    platform::Alignment align = platform::Alignment::taLeftJustify;
    bool wrap = false, ellipsis = false;
    int imageIndex = -1;
    // Header cells and cells past the columns are written in the header font; a header stands
    // as its column's texts do.
    platform::Font font{HeaderFont, d ? d->HeaderFontColor : clWindowText, 0};
    // Alignment, wrapping and ellipsis follow the column for the header as well; colour and font
    // follow it only for item cells.
    if (dataColumn) {
        const TDropDownColumn* column = m_columns[col];
        align = column->Alignment;
        wrap = column->Wordwrap;
        ellipsis = column->Ellipsis;
    }
    if (dataColumn && !header) {
        const TDropDownColumn* column = m_columns[col];
        back = column->Color;
        font = column->Font;
        // Without items the grid's only row is no header (a grid keeps a row that scrolls) and
        // stands for no item.
        if (d && row >= 1 && row - 1 < d->Items().Count()) {
            const TDropDownItem* item = d->Items()[row - 1];
            if (column->ColumnType == ctImage)
                imageIndex = item->ImageIndex;
            // An item with fewer texts than columns keeps the grid cell's own text in the missing
            // columns.
            if (col < item->Text.size())
                text = item->Text.at(col);
        }
    }
    // The header's text is replaced after this call, so the handler can change only item texts.
    if (d && d->OnDropDownGetItemText)
        d->OnDropDownGetItemText(d, col, text, row);
    const bool selected = !header && (state & gdSelected);
    if (header) {
        text = dataColumn ? m_columns[col]->Header : QString();
        imageIndex = -1;
        // When either header colour is clNone the header gets a flat fill, with a clear brush if
        // HeaderColor is clNone; otherwise it gets a gradient between the two.
        if (HeaderColor == clNone || HeaderColorTo == clNone) {
            c.brush() = Brush{HeaderColor, HeaderColor == clNone ? BrushStyle::Clear : BrushStyle::Solid};
            c.fillRect(r);
        } else if (d) {
            d->DrawBackgroundGradient(c, HeaderColor, true, r, 80, HeaderColorTo);
        }
    } else if (selected && d) {
        d->DrawSelectionBackground(c, r, position, back);
    } else {
        c.pen() = Pen{back, 1, PenStyle::Solid};
        c.brush() = Brush{back, BrushStyle::Solid};
        c.fillRect(r);
    }
    // Header lines are 1 pixel wide in FixedLineColor; item lines use m_lineWidth and LineColor.
    const int lw = header ? 1 : m_lineWidth;
    const Color lineColor = header ? FixedLineColor : LineColor;
    if (lw > 0 && lineColor != clNone) {
        // Moves the pen inside the cell's right and bottom edges: a width of 3 gives cc 2, so the
        // vertical line runs at r.right - 2.
        const int cc = header ? 1 : (m_lineWidth + 1) / 2;
        c.pen() = Pen{lineColor, lw, PenStyle::Solid};
        if (options().testFlag(header ? goFixedHorzLine : goHorzLine)) {
            c.moveTo(r.left - cc + 1, r.bottom - cc);
            c.lineTo(r.right - cc + 1, r.bottom - cc);
        }
        if (options().testFlag(header ? goFixedVertLine : goVertLine)) {
            c.moveTo(r.right - cc, r.bottom - cc);
            c.lineTo(r.right - cc, r.top - cc);
        }
    }
    // The text keeps clear of the lines and starts 2 pixels in; an image is centred vertically,
    // and the text begins after it plus 4 pixels.
    Rect t = r.inflated(-m_lineWidth, -m_lineWidth);
    t.left += 2;
    if (Images && imageIndex >= 0) {
        const int y = t.top + std::max(0, (t.height() - Images->Height()) / 2);
        Images->Draw(c, t.left, y, imageIndex, true);
        t.left += Images->Width() + 4;
    }
    c.font() = font;
    if (selected && d)
        c.font().color = d->SelectionTextColor;
    c.setBkMode(BkMode::Transparent);
    unsigned flags = DT_NOPREFIX | DT_EXPANDTABS | DT_VCENTER;
    // Wrapped columns break at words; all other columns are kept to one line.
    flags |= wrap ? (DT_WORDBREAK | DT_EDITCONTROL) : DT_SINGLELINE;
    if (align == platform::Alignment::taRightJustify)
        flags |= DT_RIGHT;
    else if (align == platform::Alignment::taCenter)
        flags |= DT_CENTER;
    if (ellipsis)
        flags |= DT_END_ELLIPSIS;
    c.drawText(text, t, flags);
}

void TExtColGrid::keyDown(quint16& key, TShiftState shift)
{
    // Any key in the grid counts as the user's own step, so a confirmed close takes the grid's
    // row.
    ConfirmSelection = true;
    // Alt+Up and Alt+Down go to the drop-down instead of moving the row.
    if ((shift & ssAlt) && (key == VK_UP || key == VK_DOWN)) {
        if (m_dropDown)
            m_dropDown->SendKeyDown(key, shift);
        return;
    }
    // The base may change the key, so Return is tested on the value as it was pressed.
    const quint16 pressed = key;
    TStringGrid::keyDown(key, shift);
    if (pressed == VK_RETURN)
        DoSelect();
}

void TExtColGrid::mouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    ConfirmSelection = true;
    // Remembers the row from before the base handling moves it.
    OldRow = row();
    TStringGrid::mouseDown(button, shift, x, y);
}

void TExtColGrid::mouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TStringGrid::mouseUp(button, shift, x, y);
    if (button != TMouseButton::mbLeft)
        return;
    int c = -1, r = -1;
    mouseToCell(x, y, c, r);
    // Only a left-button release over an item row chooses; on the header, or outside any cell (row
    // -1), nothing is chosen.
    if (r >= fixedRows())
        DoSelect();
}

bool TExtColGrid::doMouseWheelDown(TShiftState shift, QPoint mousePos)
{
    // GridSelectCell returns while MouseWheelSelection is set, so a row moved during the wheel
    // does not set the item through it.
    return WheelWithoutChoice(MouseWheelSelection, ConfirmSelection,
                              [&] { return TStringGrid::doMouseWheelDown(shift, mousePos); });
}

bool TExtColGrid::doMouseWheelUp(TShiftState shift, QPoint mousePos)
{
    return WheelWithoutChoice(MouseWheelSelection, ConfirmSelection,
                              [&] { return TStringGrid::doMouseWheelUp(shift, mousePos); });
}

void TExtColGrid::wmKeyDown(TWMKey& msg)
{
    // Tab is dropped here; wmGetDlgCode asks for Tab so that the grid receives it.
    if (msg.CharCode == VK_TAB)
        return;
    TStringGrid::wmKeyDown(msg);
}

int TExtColGrid::wmGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTTAB; }

} // namespace multicolumn

// =====================================================================================================

TExtMultiColumnDropDown::TExtMultiColumnDropDown(QWidget* parent) : TExtCustomDropDown(parent)
{
    // The header starts with the control's own font.
    HeaderFont = font();
    // The chosen item (and the one Escape in the open popup gives back) stays chosen where an
    // insert or a delete moved it; one that went leaves none chosen, and the edit keeps the text
    // it shows.
    m_items.OnInserted = [this](int index) {
        m_itemIndex = TDropDownItems::IndexAfterInsertion(m_itemIndex, index);
        m_oldItemIndex = TDropDownItems::IndexAfterInsertion(m_oldItemIndex, index);
        m_completion.ItemInserted(index);
    };
    m_items.OnRemoved = [this](int index, int count) {
        m_itemIndex = TDropDownItems::IndexAfterRemoval(m_itemIndex, index, count);
        m_oldItemIndex = TDropDownItems::IndexAfterRemoval(m_oldItemIndex, index, count);
        m_completion.ItemsRemoved(index, count);
    };
    m_items.OnChange = [this] { RowsFollowItems(); };
    // The completion reads each item's LookupColumn text; an index past the end gives an empty
    // string.
    m_completion.ItemText = [this](int i) { return i < m_items.Count() ? m_items[i]->TextAt(LookupColumn) : QString(); };
    CreateDropDownForm();
    // CreateDropDownForm has already coloured the grid; BeforeDropDown applies DropDownColor again
    // at every opening, so this value takes effect there.
    DropDownColor = 0xFFFFFF;
    SetDropDownHeight(200);
    SetSelectionColorStyle(scOffice2007);
    SetComponentStyle(GetComponentStyle());
}

void TExtMultiColumnDropDown::CreateDropDownForm()
{
    TExtCustomDropDown::CreateDropDownForm();
    // The grid is made once; later calls only run the base's form creation.
    if (m_grid)
        return;
    m_grid = new multicolumn::TExtColGrid(DropDownForm());
    m_grid->SetDropDown(this);
    m_grid->move(0, 0);
    m_grid->resize(m_grid->width(), 180);
    m_grid->setColor(DropDownColor);
    // A row move, a grid choice, and Return or Escape in the grid map to GridSelectCell,
    // GridSelect and a confirmed or cancelled close.
    m_grid->onSelectCell = [this](TStringGrid*, int, int row, bool&) { GridSelectCell(row); };
    m_grid->OnSelect = [this] { GridSelect(); };
    m_grid->onKeyDown = [this](TStringGrid*, quint16& key, TShiftState) {
        if (key == VK_RETURN)
            DoHideDropDown(false);
        else if (key == VK_ESCAPE)
            DoHideDropDown(true);
    };
    FocusControl = m_grid;
    SetControl(m_grid);
}

void TExtMultiColumnDropDown::PlaceDropDownControl()
{
    // The grid is hosted again before the base places the hosted control.
    SetControl(m_grid);
    TExtCustomDropDown::PlaceDropDownControl();
}

int TExtMultiColumnDropDown::GetItemIndex(const QString& value) const { return m_items.IndexInColumn(LookupColumn, value); }

void TExtMultiColumnDropDown::SetItemIndex(int index)
{
    // An index past the last item is ignored and the current item stays: with 3 items, 5 changes
    // nothing.
    if (index >= m_items.Count())
        return;
    // Any index below the first item means none: it reads -1 like every other "none".
    index = std::max(index, -1);
    m_itemIndex = index;
    QString text;
    // With no lookup column the chosen item shows an empty text.
    if (index >= 0 && LookupColumn >= 0)
        text = m_items[index]->TextAt(LookupColumn);
    SetText(text);
    // The open popup stands on the item chosen (by the program, too), so that its keys go on
    // from it; the row moved there chooses nothing more.
    if (m_grid && DroppedDown() && !m_showing && index >= 0 && index + 1 < m_grid->rowCount() &&
        m_grid->row() != index + 1) {
        // With m_showing set, the grid's row change reaches GridSelectCell and returns there, so
        // SetItemIndex is not entered again.
        const QScopedValueRollback<bool> showing(m_showing, true);
        m_grid->setRow(index + 1);
    }
}

void TExtMultiColumnDropDown::UpdateLookupItems()
{
    // Without a lookup column the completion list is left as it is.
    if (LookupColumn < 0)
        return;
    // With no items left nothing completes: the texts of items taken away go too.
    m_completion.LookupItems.clear();
    for (int i = 0; i < m_items.Count(); ++i)
        m_completion.LookupItems << m_items[i]->TextAt(LookupColumn);
    m_completion.Rebuilt();
}

void TExtMultiColumnDropDown::Assign(const TExtCustomDropDown* source)
{
    TExtCustomDropDown::Assign(source);
    // A source of another drop-down type gives only the base properties.
    const auto* s = dynamic_cast<const TExtMultiColumnDropDown*>(source);
    if (!s)
        return;
    AssignLook(*s);
    m_columns.Assign(&s->m_columns);
    m_items.Assign(&s->m_items);
    // Runs after the items are copied, so the index is checked against the new items and the edit
    // text follows them.
    SetItemIndex(s->m_itemIndex);
}

// --- the popup -------------------------------------------------------------------------------------------

void TExtMultiColumnDropDown::BeforeDropDown()
{
    TExtCustomDropDown::BeforeDropDown();
    DropDownForm()->CancelOnDeActivate = false;
    // Row moves made while opening choose nothing; DoShowDropDown clears the flag.
    m_showing = true;
    // The chosen item taken away since: none is chosen.
    if (m_itemIndex >= m_items.Count())
        m_itemIndex = -1;
    m_grid->LoadFromDropDown(this);
    m_grid->setOptions(m_grid->options() | goThumbTracking);
    m_grid->setColor(DropDownColor);
    if (m_grid->rowCount() > m_grid->fixedRows())
        m_grid->setRow(std::max(m_itemIndex + 1, m_grid->fixedRows()));
    // The index and the edit text from the opening are what a cancel gives back.
    m_oldItemIndex = m_itemIndex;
    m_openText = GetText();
}

void TExtMultiColumnDropDown::AdjustDropDownHeight(int& height)
{
    // Passes the requested height to WholeRowsPopupHeight along with the bars', header and row
    // heights.
    height = WholeRowsPopupHeight(height, BarsHeight(), HeaderHeight, DropDownRowHeight, 2);
}

void TExtMultiColumnDropDown::SizeDropDownForm()
{
    TExtCustomDropDown::SizeDropDownForm();
    if (DropDownAutoWidth && DropDownForm())
        DropDownForm()->resize(m_grid->GetTotalWidth() + 2 * DropDownBorderWidth, DropDownForm()->height());
}

void TExtMultiColumnDropDown::SizeColumnsToWidth()
{
    if (!ColumnSizeWithDropDown || m_columns.Count() == 0 || !DropDownForm())
        return;
    // From the widths the grid's columns take (an AutoSize column's is its texts'), so that
    // sizing again never adds up rounding.
    TDropDownColumns& taken = m_grid->Columns();
    for (int i = 0; i < taken.Count() && i < m_grid->colCount(); ++i)
        m_grid->setColWidths(i, taken[i]->Width);
    // Spreads the columns over the popup's width.
    SizeGridColumnsTo(*m_grid, m_columns.Count(), DropDownForm()->width(), m_grid->AllRowsVisible());
}

void TExtMultiColumnDropDown::DoShowDropDown()
{
    TExtCustomDropDown::DoShowDropDown();
    if (DroppedDown()) {
        SizeColumnsToWidth();
        if (m_grid->rowCount() > 1) {
            // The base's showing may have moved the row, so it is set again.
            m_grid->setRow(m_itemIndex < 0 ? 1 : m_itemIndex + 1);
            const Rect r = m_grid->FullCellRect(0, m_grid->row());
            // A row whose rect lies at or above the origin is scrolled to the bottom of the view:
            // row 20 with 8 visible rows gives a top row of 13.
            if (r.left <= 0 && r.top <= 0)
                m_grid->setTopRow(std::max(m_grid->fixedRows(), m_grid->row() - m_grid->visibleRowCount() + 1));
        }
    }
    m_showing = false;
}

// A closed popup only goes through the base.
void TExtMultiColumnDropDown::DoHideDropDown(bool cancel)
{
    if (!DroppedDown()) {
        TExtCustomDropDown::DoHideDropDown(cancel);
        return;
    }
    TExtCustomDropDown::DoHideDropDown(cancel);
    if (cancel) {
        // SetItemIndex also gives the edit the item's text back.
        SetItemIndex(m_oldItemIndex);
        // No item was chosen at the opening: the text of the user's own comes back.
        if (m_oldItemIndex < 0)
            m_completion.WriteAsIs(*this, m_openText);
    } else if (m_grid->ConfirmSelection && !ReadOnly() && m_grid->row() >= 1) {
        SetItemIndex(m_grid->row() - 1);
    }
    m_oldItemIndex = m_itemIndex;
    // Each opening needs its own user action before a confirmed close takes the grid's row.
    m_grid->ConfirmSelection = false;
}

void TExtMultiColumnDropDown::RowsFollowItems()
{
    if (!m_grid || !DroppedDown())
        return;
    // The open popup has a row for each item (the rows draw the items' texts as they are): one
    // put in can be stepped to, one taken out leaves no row behind. The rows going or coming
    // move the grid's row; that chooses nothing.
    const QScopedValueRollback<bool> showing(m_showing, true);
    // One grid row per item plus the header.
    m_grid->setRowCount(m_items.Count() + 1);
    if (m_grid->rowCount() > 1) {
        m_grid->setFixedRows(1);
        if (m_itemIndex >= 0 && m_itemIndex < m_items.Count())
            m_grid->setRow(m_itemIndex + 1);
    }
    // With the chosen item gone the grid's row names whichever item took its place, not one the
    // user stepped to: a close confirmed before the user steps again chooses none.
    if (m_itemIndex < 0)
        m_grid->ConfirmSelection = false;
    m_grid->AutoRowHeights();
    m_grid->invalidateGrid();
}

void TExtMultiColumnDropDown::DropDownSizing()
{
    TExtCustomDropDown::DropDownSizing();
    SizeColumnsToWidth();
}

// A row move in the open popup sets the item at once, so the edit follows the keys; a cancel gives
// back the item from the opening.
void TExtMultiColumnDropDown::GridSelectCell(int row)
{
    // Made read-only while the popup shows, the drop-down keeps its item wherever the row goes.
    // Without items the grid's only row stands for none: it clears no text.
    if (m_grid->MouseWheelSelection || m_showing || ReadOnly() || row < 1)
        return;
    SetItemIndex(row - 1);
}

void TExtMultiColumnDropDown::GridSelect()
{
    // The row is taken here and again by the confirmed close below, which also calls OnSelect's
    // handler afterwards.
    if (m_grid->ConfirmSelection && !ReadOnly() && m_grid->row() >= 1)
        SetItemIndex(m_grid->row() - 1);
    DoHideDropDown(false);
    if (OnSelect)
        OnSelect(this);
}

namespace {
// Page Up, Page Down, Up and Down.
bool GridStepKey(quint16 key)
{
    return key == VK_PRIOR || key == VK_NEXT || key == VK_UP || key == VK_DOWN;
}
} // namespace

void TExtMultiColumnDropDown::ControlKeyDown(quint16& key, TShiftState shift)
{
    // These step keys without Alt skip the base's handling; all other keys, and step keys with
    // Alt, go to it.
    if (!GridStepKey(key) || (shift & ssAlt))
        TExtCustomDropDown::ControlKeyDown(key, shift);
}

void TExtMultiColumnDropDown::ControlKeyUp(quint16& key, TShiftState shift)
{
    if (!GridStepKey(key) || (shift & ssAlt))
        TExtCustomDropDown::ControlKeyUp(key, shift);
}

void TExtMultiColumnDropDown::ControlKeyPress(QChar& key)
{
    const ushort code = key.unicode();
    // Codes 13, 27, 33 to 36, 38 and 40 count as navigation; they are looked up only when Alt is
    // held.
    const bool navigation = code == 13 || code == 27 || (code >= 33 && code <= 36) || code == 38 || code == 40;
    if (ReadOnly()) {
        m_lookupEntry.clear(); // looks nothing up: that would choose the item found
    } else if (!m_grid->options().testFlag(goEditing) && (!navigation || (m_keyShift & ssAlt))) {
        const int a = DoLookup(key);
        if (a >= 0) {
            // Item a stands at row a plus the header: with a = 4, row 5; with top row 1 and 3
            // visible rows it lies outside the view, so 5 becomes the top row.
            const int r = a + m_grid->fixedRows();
            if (r < m_grid->topRow() || r > m_grid->topRow() + m_grid->visibleRowCount())
                m_grid->setTopRow(r);
            m_grid->setRow(r);
            m_grid->setCol(0);
        }
    } else {
        m_lookupEntry.clear();
    }
    key = QChar(); // typed in the popup: looked up, not typed into the edit
}

// Returns the first item whose lookup text starts with s, matching case only when CaseSensitive is
// set; an empty s matches the first item.
int TExtMultiColumnDropDown::FindLookupMatch(const QString& s, QString& text) const
{
    if (!m_grid)
        return -1;
    for (int i = 0; i < m_items.Count(); ++i) {
        const QString entry = m_items[i]->TextAt(LookupColumn);
        if (CaseText(entry, CaseSensitive).startsWith(CaseText(s, CaseSensitive))) {
            text = entry;
            return i;
        }
    }
    return -1;
}

int TExtMultiColumnDropDown::DoLookup(QChar ch)
{
    // Code 8 removes the selected text if there is any, otherwise the last character of the entry;
    // the caret goes to the end and nothing is found.
    if (ch == QChar(8)) {
        if (InputSelLength() == 0) {
            m_lookupEntry.chop(1);
            SetText(m_lookupEntry);
        } else {
            QString t = GetText();
            t.remove(ValueSelStart(), InputSelLength());
            SetText(t);
        }
        SetValueSel(GetText().length(), GetText().length());
        return -1;
    }
    // Code 9 is not added to the entry, but the lookup still runs.
    if (ch != QChar(9))
        m_lookupEntry += ch;
    QString text;
    int i = FindLookupMatch(m_lookupEntry, text);
    if (i >= 0) {
        m_itemIndex = i;
        SetText(text);
        SetValueSel(GetText().length(), m_lookupEntry.length());
        return i;
    }
    // When the whole entry matches no item, the typed character starts a new entry: after "ab", an
    // "x" that only starts an item's text makes the entry "x".
    i = FindLookupMatch(QString(ch), text);
    if (i >= 0) {
        m_itemIndex = i;
        SetText(text);
        m_lookupEntry = QString(ch);
        return i;
    }
    // Nothing matches: the next key starts a fresh entry.
    m_lookupEntry.clear();
    return -1;
}

// --- keys and completion ---------------------------------------------------------------------------------

void TExtMultiColumnDropDown::Change()
{
    TExtCustomDropDown::Change();
    // The completion is told of each change with the current item, after the base's handling.
    m_completion.Changed(*this, MatchCase, m_itemIndex);
}

void TExtMultiColumnDropDown::KeyUp(quint16& key, TShiftState shift)
{
    // Return works as Tab here, so the base does not see its release.
    if (!(key == VK_RETURN && ReturnIsTab))
        TExtCustomDropDown::KeyUp(key, shift);
    int index = -1, selStart = 0;
    // Only a completion waiting for the key's release sets an item here, selecting from selStart
    // to the end of the text.
    if (!m_completion.TakeRelease(index, selStart))
        return;
    FinishKeyEdit(*this, [&] { SetItemIndex(index); });
    SetValueSel(selStart, GetText().length());
}

void TExtMultiColumnDropDown::KeyDown(quint16& key, TShiftState shift)
{
    // Without a lookup column or items there is nothing to complete, and only the base handles the
    // key.
    if (LookupColumn < 0 || m_items.Count() == 0) {
        TExtCustomDropDown::KeyDown(key, shift);
        return;
    }
    const quint16 pressed = key;
    m_completion.KeyPressed(key);
    // A read-only drop-down keeps the value the program wrote: Return does not re-case it to its
    // item's text, Escape does not clear a text that is no item's.
    const bool keepsValue = ReadOnly();
    if (key == VK_RETURN) {
        // The item that matches the text gives the edit its own spelling and becomes the chosen
        // item.
        const int i = keepsValue ? -1 : m_completion.EntryOf(GetText(), ItemIndex());
        if (i >= 0) {
            SetText(m_completion.LookupItems.value(i));
            SetItemIndex(i);
            Change();
        }
        if (ReturnIsTab) {
            // Tab is posted in place of Return, and the key is cleared so that the base does not
            // handle Return.
            platform::postHandOver(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
            key = 0;
        }
    }
    TExtCustomDropDown::KeyDown(key, shift);
    // Escape chooses the item that matches the text left after the base's handling.
    if (pressed == VK_ESCAPE && !keepsValue)
        SetItemIndex(m_completion.EntryOf(GetText(), ItemIndex()));
}

void TExtMultiColumnDropDown::KeyPress(QChar& key)
{
    // With ReturnIsTab the character of Return is swallowed as well.
    if (key == QChar(13) && ReturnIsTab) {
        key = QChar();
        return;
    }
    TExtCustomDropDown::KeyPress(key);
}

void TExtMultiColumnDropDown::StepTo(int index)
{
    // A negative step result is ignored, so stepping with no items keeps the index.
    if (index >= 0)
        SetItemIndex(index);
}

// The chosen item taken away since counts as none: the steps start from the first item.
int TExtMultiColumnDropDown::StepFrom() const { return m_itemIndex < m_items.Count() ? m_itemIndex : -1; }

void TExtMultiColumnDropDown::SelectNext() { StepTo(StepNext(StepFrom(), m_items.Count())); }
void TExtMultiColumnDropDown::SelectPrevious() { StepTo(StepPrevious(StepFrom(), m_items.Count())); }
void TExtMultiColumnDropDown::SelectPageDown() { StepTo(StepPageDown(StepFrom(), m_items.Count())); }
void TExtMultiColumnDropDown::SelectPageUp() { StepTo(StepPageUp(StepFrom(), m_items.Count())); }

// With no items the index stays as it is.
void TExtMultiColumnDropDown::SelectFirst()
{
    if (m_items.Count() > 0)
        SetItemIndex(0);
}

void TExtMultiColumnDropDown::SelectLast()
{
    if (m_items.Count() > 0)
        SetItemIndex(m_items.Count() - 1);
}

void TExtMultiColumnDropDown::WMKeyDown(TWMKey& msg, TShiftState shift)
{
    const quint16 key = msg.CharCode;
    TExtCustomDropDown::WMKeyDown(msg, shift);
    // A read-only drop-down keeps its item whatever key is pressed.
    if (!isEnabled() || ReadOnly() || AltDown() || (shift & ssAlt))
        return;
    switch (key) {
    case VK_DOWN:
        SelectNext();
        break;
    case VK_UP:
        SelectPrevious();
        break;
    case VK_NEXT:
        SelectPageDown();
        break;
    case VK_PRIOR:
        SelectPageUp();
        break;
    case VK_HOME:
        // Home and End choose only while the editor is off; otherwise only the base handles them.
        if (!EditorEnabled())
            SelectFirst();
        break;
    case VK_END:
        if (!EditorEnabled())
            SelectLast();
        break;
    default:
        break;
    }
}

void TExtMultiColumnDropDown::SelectNextValue()
{
    TExtCustomDropDown::SelectNextValue();
    // The base runs first; the item moves only while the drop-down is not read-only.
    if (!ReadOnly())
        SelectNext();
}

void TExtMultiColumnDropDown::SelectPreviousValue()
{
    TExtCustomDropDown::SelectPreviousValue();
    if (!ReadOnly())
        SelectPrevious();
}

// --- colours ---------------------------------------------------------------------------------------------

void TExtMultiColumnDropDown::SetSelectionColorStyle(TSelectionColorStyle style)
{
    // The list's selection colours follow the style before the base applies it.
    ApplyListSelectionStyle(*this, style);
    TExtCustomDropDown::SetSelectionColorStyle(style);
}

void TExtMultiColumnDropDown::SetComponentStyle(TVekkoStyle style)
{
    TExtCustomDropDown::SetComponentStyle(style);
    // Grid colours change only for styles that ListGridStyleColors has colours for.
    if (const std::optional<TListGridStyleColors> r = ListGridStyleColors(style, true))
        ApplyListGridStyle(*this, *r);
}

} // namespace controls::grid::dropdown
