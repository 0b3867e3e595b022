// Cell access by real row, through the column order and the sort order; per-cell formatting;
// rich-text cells; typed access (integers, floats, dates, times, embedded control values),
// fills and header texts.
#include "controls/grid/core/ExtStringGrid.h"

#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/core/Conversions.h"
#include "platform/core/DateTime.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/grid/GridCellStore.h"
#include "platform/richedit/RichEdit.h"
#include "platform/richedit/Rtf.h"
#include "platform/text/Text.h"

#include <QRandomGenerator>
#include <QWidget>
#include <algorithm>

namespace controls::grid {

// --- by real row ------------------------------------------------------------------------------------

QString TExtStringGrid::AllCells(int c, int r) const
{
    if (c < 0 || r < 0)
        return QString();
    // hiddenIndexOf gives the row's index in the hidden-row table, or a negative value for a shown
    // row. A hidden row's text comes from that table. A shown row is read at the shown index that
    // DisplRowIndex maps it to.
    if (const int h = hiddenIndexOf(r); h >= 0) {
        QString value = HiddenRowItem(h).Text(c);
        // Only the base grid's hook: what the grid itself adds to a text goes by the row it is
        // shown in (a node row's count), which a hidden row is not; r is no shown row.
        TExtStringGrid::GetDisplText(c, r, value);
        return value;
    }
    // A shown row goes through GetCellEx at its shown index, the same path as any cell read by its
    // shown position.
    return GetCellEx(c, DisplRowIndex(r));
}

void TExtStringGrid::SetAllCells(int c, int r, const QString& value)
{
    // Negative indexes are ignored, as in AllCells, so no hidden-row lookup or shown write happens
    // for them.
    if (c < 0 || r < 0)
        return;
    if (const int h = hiddenIndexOf(r); h >= 0) {
        // A hidden row's text goes straight into its hidden-row item, and nothing is repainted for
        // it.
        setHiddenText(h, c, value);
        return;
    }
    const int d = DisplRowIndex(r);
    SetCellEx(c, d, value);
    // When hidden columns put c at a different shown position, the cell at that shown position is
    // repainted explicitly.
    if (DisplColIndex(c) != c)
        RepaintCell(DisplColIndex(c), d);
}

// Unlike AllCells, there is no index check and no GetDisplText hook: the raw stored text is read,
// through cells() for a shown row.
QString TExtStringGrid::AllGridCells(int c, int r) const
{
    if (const int h = hiddenIndexOf(r); h >= 0)
        return HiddenRowItem(h).Text(c);
    return cells(c, DisplRowIndex(r));
}

void TExtStringGrid::SetAllGridCells(int c, int r, const QString& value)
{
    // This mirrors AllGridCells: hidden rows go to the hidden-row item, shown rows to the raw
    // setCells at their shown index.
    if (const int h = hiddenIndexOf(r); h >= 0) {
        setHiddenText(h, c, value);
        return;
    }
    setCells(c, DisplRowIndex(r), value);
}

void* TExtStringGrid::AllObjects(int c, int r) const
{
    // A hidden row keeps its objects in the TCellProperties of its hidden item. The object is that
    // record's CellObject, or null when the cell has no record.
    if (const int h = hiddenIndexOf(r); h >= 0) {
        const TCellProperties* p = HiddenRowItem(h).Object(c);
        return p ? p->CellObject : nullptr;
    }
    return Objects(c, DisplRowIndex(r));
}

void TExtStringGrid::SetAllObjects(int c, int r, void* value)
{
    if (const int h = hiddenIndexOf(r); h >= 0) {
        if (c < 0)
            return;
        // A hidden row's cell may have no properties yet, so hiddenRowProperties makes a record to
        // hold the object.
        hiddenRowProperties(r, c)->CellObject = value;
        return;
    }
    SetObjects(c, DisplRowIndex(r), value);
}

TCellProperties* TExtStringGrid::hiddenRowProperties(int realRow, int c)
{
    // The result is null for a negative column or for a row that is not hidden. Otherwise the
    // cell's properties are returned, made first when missing.
    const int h = c < 0 ? -1 : hiddenIndexOf(realRow);
    if (h < 0)
        return nullptr;
    TCellProperties* p = HiddenRowItem(h).Object(c);
    if (!p) {
        p = new TCellProperties(this, c, realRow);
        // A hidden item without cells gets a fresh GridRow before the new record is handed to it
        // through setObject.
        platform::GridRowPtr& cells = hiddenCellsForWrite(h);
        if (!cells)
            cells = std::make_unique<platform::GridRow>();
        cells->setObject(c, p);
    }
    return p;
}

QString TExtStringGrid::OriginalCells(int c, int r) const
{
    // ColumnPosition gives where original column c stands after columns were moved, and -1 falls
    // back to c. For example, if original column 2 now stands at position 4, OriginalCells(2, r)
    // reads Cells(4, r).
    const int p = ColumnPosition(c);
    return Cells(p == -1 ? c : p, r);
}

void TExtStringGrid::SetOriginalCells(int c, int r, const QString& value)
{
    const int p = ColumnPosition(c);
    SetCells(p == -1 ? c : p, r, value);
}

int TExtStringGrid::unsortedCellRow(int r) const
{
    // A row the recording does not know (added since the sort) is read where it stands.
    return r >= 0 && r < m_sortRowXRef.Count() ? UnSortedRowIndex(r) : r;
}

// r is looked up through the sort record. A row beyond the recorded count, such as row 12 with 10
// rows recorded, is used unchanged.
QString TExtStringGrid::UnSortedCells(int c, int r) const { return Cells(c, unsortedCellRow(r)); }

void TExtStringGrid::SetUnSortedCells(int c, int r, const QString& value) { SetCells(c, unsortedCellRow(r), value); }

QString TExtStringGrid::CurrentCell() const
{
    // The block's text, also where its base's row is hidden.
    return StoredCellEx(RealCol(), row());
}

void TExtStringGrid::SetCurrentCell(const QString& value)
{
    // The write goes to the base cell of the block holding the current cell, so a current cell
    // inside a block changes the block's single text.
    const QPoint b = BaseCell(RealCol(), row());
    SetCellEx(b.x(), b.y(), value);
}

QString TExtStringGrid::GetCurrentCellText() const
{
    const QPoint b = BaseCell(RealCol(), row());
    // This reads the display text of the block's base cell through GetCellEx, not the text stored
    // at the current cell.
    return GetCellEx(b.x(), b.y());
}

void TExtStringGrid::SetCurrentCellText(const QString& value)
{
    // When the current cell is its own base, the shown column col() is used directly. Otherwise
    // the base's real column is converted to its shown index.
    const QPoint b = BaseCell(RealCol(), row());
    // The edit-text store takes a shown column, as the current cell's.
    if (b == QPoint(RealCol(), row()))
        setEditText(col(), row(), value);
    else
        setEditText(DisplColIndex(b.x()), b.y(), value);
}

// This is the display text with HTML tags removed. Ints and Floats parse this text.
QString TExtStringGrid::StrippedCells(int c, int r) const { return StripHTMLTags(GetCellEx(c, r)); }

// Lines are counted by carriage returns: "a\rb\rc" gives 3, and an empty cell still counts as 1.
int TExtStringGrid::LinesInCell(int c, int r) const { return 1 + int(GetCellEx(c, r).count(u'\r')); }

int TExtStringGrid::AllColWidths(int c) const
{
    // A hidden column has no shown width, so its width is read from m_allColWidths. An index past
    // that vector reports the default width.
    if (IsHiddenColumn(c))
        return c < int(m_allColWidths.size()) ? m_allColWidths[size_t(c)] : defaultColWidth();
    return colWidths(DisplColIndex(c));
}

void TExtStringGrid::SetAllColWidths(int c, int width)
{
    if (c < 0)
        return;
    // Only the grid's own columns keep a width (a column added later starts with the default
    // one): an index beyond them is refused before the widths are grown to it.
    if (c >= TotalColCount())
        throw platform::EInvalidGridOperation(QStringLiteral("Grid index out of range"));
    if (int(m_allColWidths.size()) <= c)
        m_allColWidths.resize(size_t(c) + 1, defaultColWidth());
    m_allColWidths[size_t(c)] = width;
    // Only a shown column within the shown column count passes the width on to the grid. A hidden
    // one keeps it only in m_allColWidths.
    if (!IsHiddenColumn(c) && DisplColIndex(c) < colCount())
        setColWidths(DisplColIndex(c), width);
}

int TExtStringGrid::SortedRowIndex(int r) const
{
    // A recorded position maps to the row recorded there, passed through RealRowIndex. Positions
    // outside the record return unchanged.
    if (r >= 0 && r < m_sortRowXRef.Count())
        return RealRowIndex(m_sortRowXRef[r]);
    return r;
}

int TExtStringGrid::UnSortedRowIndex(int r) const
{
    // With no sort record, rows are not remapped.
    if (m_sortRowXRef.Count() == 0)
        return r;
    // This is a linear inverse lookup. With the record {2, 0, 1}, r = 0 gives position 1. A row
    // not recorded gives Count(), one past the last position.
    for (int i = 0; i < m_sortRowXRef.Count(); ++i)
        if (m_sortRowXRef[i] == r)
            return i;
    return m_sortRowXRef.Count();
}

TCellProperties* TExtStringGrid::GetRealCellObject(int c, int r) const
{
    // No properties are created here. The result is null for a cell that has none.
    if (const int h = hiddenIndexOf(r); h >= 0)
        return HiddenRowItem(h).Object(c);
    return GetGridObject(c, DisplRowIndex(r));
}

bool TExtStringGrid::GetHiddenRowStrings(int idx, QStringList& texts) const
{
    const int h = hiddenIndexOf(idx);
    if (h < 0)
        return false;
    // texts receives one entry per store column for a hidden row. For a shown row, texts is left
    // untouched and the result is false.
    texts = HiddenRowItem(h).Texts(TotalColCount());
    return true;
}

void TExtStringGrid::setHiddenText(int index, int c, const QString& value)
{
    if (c < 0)
        return;
    platform::GridRowPtr& cells = hiddenCellsForWrite(index);
    if (!cells) {
        // Writing an empty text into a row that has no cells creates nothing.
        if (value.isEmpty())
            return;
        cells = std::make_unique<platform::GridRow>();
    }
    cells->setText(c, value);
    if (cells->isEmpty())
        cells.reset(); // a row that goes back to the store holds something or is nothing
}

// --- per-cell formatting --------------------------------------------------------------------------------

void TExtStringGrid::repaintDisplCell(int c, int r)
{
    // c is a real column converted to its shown index, while r is used as given. No repaint
    // happens while the grid is being destroyed.
    if (!Destroying())
        RepaintCell(DisplColIndex(c), r);
}

Color TExtStringGrid::Colors(int c, int r) const
{
    // The getters read through GetGridObject and return a default when a cell has no properties:
    // clNone, GradientVertical, 0, an empty name, left justification or not read-only. They never
    // create a record.
    const TCellProperties* p = GetGridObject(c, r);
    return p ? p->BrushColor() : platform::clNone;
}

void TExtStringGrid::SetColors(int c, int r, Color color)
{
    // The setters dereference GetCellProperties directly and then repaint the cell through
    // repaintDisplCell, so each change shows at once.
    GetCellProperties(c, r)->SetBrushColor(color);
    repaintDisplCell(c, r);
}

Color TExtStringGrid::ColorsTo(int c, int r) const
{
    const TCellProperties* p = GetGridObject(c, r);
    return p ? p->BrushColorTo() : platform::clNone;
}

void TExtStringGrid::SetColorsTo(int c, int r, Color color)
{
    GetCellProperties(c, r)->SetBrushColorTo(color);
    repaintDisplCell(c, r);
}

TCellGradientDirection TExtStringGrid::Gradients(int c, int r) const
{
    const TCellProperties* p = GetGridObject(c, r);
    return p ? p->GradientDirection : GradientVertical;
}

void TExtStringGrid::SetGradients(int c, int r, TCellGradientDirection d)
{
    GetCellProperties(c, r)->GradientDirection = d;
    repaintDisplCell(c, r);
}

Color TExtStringGrid::FontColors(int c, int r) const
{
    const TCellProperties* p = GetGridObject(c, r);
    return p ? p->FontColor : platform::clNone;
}

void TExtStringGrid::SetFontColors(int c, int r, Color color)
{
    GetCellProperties(c, r)->FontColor = color;
    repaintDisplCell(c, r);
}

TFontStyles TExtStringGrid::FontStyles(int c, int r) const
{
    const TCellProperties* p = GetGridObject(c, r);
    return p ? p->FontStyle : 0;
}

void TExtStringGrid::SetFontStyles(int c, int r, TFontStyles s)
{
    GetCellProperties(c, r)->FontStyle = s;
    repaintDisplCell(c, r);
}

int TExtStringGrid::FontSizes(int c, int r) const
{
    const TCellProperties* p = GetGridObject(c, r);
    return p ? p->FontSize : 0;
}

void TExtStringGrid::SetFontSizes(int c, int r, int size)
{
    GetCellProperties(c, r)->FontSize = size;
    repaintDisplCell(c, r);
}

QString TExtStringGrid::FontNames(int c, int r) const
{
    const TCellProperties* p = GetGridObject(c, r);
    return p ? p->FontName : QString();
}

void TExtStringGrid::SetFontNames(int c, int r, const QString& name)
{
    GetCellProperties(c, r)->FontName = name;
    repaintDisplCell(c, r);
}

void TExtStringGrid::SetFonts(int c, int r, const platform::Font& f)
{
    // One platform::Font is split into the four separate properties: family, point size, styles
    // and colour.
    TCellProperties* p = GetCellProperties(c, r);
    p->FontName = f.font.family();
    p->FontSize = FontPointSize(f.font);
    p->FontStyle = FontStylesOf(f.font);
    p->FontColor = f.color;
    repaintDisplCell(c, r);
}

platform::Alignment TExtStringGrid::Alignments(int c, int r) const
{
    const TCellProperties* p = GetGridObject(c, r);
    return p ? p->Alignment() : platform::Alignment::taLeftJustify;
}

void TExtStringGrid::SetAlignments(int c, int r, platform::Alignment a)
{
    GetCellProperties(c, r)->SetAlignment(a);
    repaintDisplCell(c, r);
}

bool TExtStringGrid::ReadOnly(int c, int r) const
{
    const TCellProperties* p = GetGridObject(c, r);
    return p && p->ReadOnly;
}

void TExtStringGrid::SetReadOnly(int c, int r, bool on)
{
    GetCellProperties(c, r)->ReadOnly = on;
    repaintDisplCell(c, r);
}

// Unlike the other getters, this one is not const and goes through GetCellProperties rather than
// GetGridObject.
bool TExtStringGrid::WordWraps(int c, int r) { return GetCellProperties(c, r)->WordWrap(); }

void TExtStringGrid::SetWordWraps(int c, int r, bool on)
{
    GetCellProperties(c, r)->SetWordWrap(on);
    repaintDisplCell(c, r);
}

QWidget* TExtStringGrid::CellControls(int c, int r) const
{
    // The index and HasCellProperties checks come first, so GetGridObject is only dereferenced for
    // a cell that has properties.
    if (c < 0 || r < 0 || !HasCellProperties(c, r))
        return nullptr;
    return GetGridObject(c, r)->Control.data();
}

void TExtStringGrid::SetCellControls(int c, int r, QWidget* control)
{
    // Three things are kept in step: the cell's Control pointer, the m_controlList entry keyed by
    // column and real row, and the m_numCellControls count.
    TCellProperties* p = GetCellProperties(c, r);
    const int idx = m_controlList.ControlIndex(c, RealRowIndex(r));
    if (!control) {
        // Clearing removes the list entry and lowers the count only when the cell held a control.
        // Clearing an empty cell changes neither.
        if (p->Control) {
            if (idx >= 0)
                m_controlList.RemoveControl(idx);
            --m_numCellControls;
        }
        p->Control = nullptr;
        return;
    }
    // Any entry already listed for this cell is removed before the new one is added, so replacing
    // a control leaves no stale entry.
    if (idx >= 0)
        m_controlList.RemoveControl(idx);
    // An entry the cell's properties lost (cleared cells keep theirs) was counted already.
    if (!p->Control && idx < 0)
        ++m_numCellControls;
    m_controlList.AddControl(c, RealRowIndex(r), control);
    p->Control = control;
    // The control is placed on the grid's viewport, where cell coordinates from CellRect apply.
    control->setParent(viewport());
    // The control stands where its cell shows: a hidden column to the left moves it left.
    if (IsHiddenColumn(c))
        control->hide();
    const Rect rect = CellRect(DisplColIndex(c), r);
    // The control is one pixel larger each way and starts one pixel up and left, except that
    // right-to-left keeps the left edge. For example, a cell at left 100, top 20, 80 by 18 gives
    // (99, 19, 81, 19).
    control->setGeometry(rightToLeft() ? rect.left : rect.left - 1, rect.top - 1, rect.width() + 1, rect.height() + 1);
}

QWidget* TExtStringGrid::FindCellControl(const QString& name) const
{
    // An empty name returns null without searching. Entries whose widget pointer is null are
    // skipped.
    if (name.isEmpty())
        return nullptr;
    for (int i = 0; i < m_controlList.Count(); ++i)
        if (QWidget* w = m_controlList.GetControl(i).Object.data(); w && w->objectName() == name)
            return w;
    return nullptr;
}

bool TExtStringGrid::CellControlPlacedElsewhere(const QWidget* control, int c, int r) const
{
    // The list is keyed by real rows, so r is converted before comparing. Any entry of the same
    // control at another cell makes the result true.
    const int real = RealRowIndex(r);
    for (int i = 0; i < m_controlList.Count(); ++i) {
        const TControlItem& item = m_controlList.GetControl(i);
        if (item.Object.data() == control && (item.X != c || item.Y != real))
            return true;
    }
    return false;
}

void TExtStringGrid::SetRowColor(int r, Color color)
{
    // No colour takes only the colour away: a cell's other properties (its check box, object,
    // font) stay.
    for (int c = fixedCols(); c < TotalColCount(); ++c) {
        if (color == platform::clNone) {
            if (TCellProperties* p = GetGridObject(c, r))
                p->SetBrushColor(platform::clNone);
        } else {
            GetCellProperties(c, r)->SetBrushColor(color);
        }
    }
    // The whole row is repainted once after the loop instead of once per cell.
    RepaintRow(r);
}

void TExtStringGrid::SetRowColorTo(int r, Color color)
{
    // This follows the same pattern as SetRowColor, for the gradient's end colour.
    for (int c = fixedCols(); c < TotalColCount(); ++c) {
        if (color == platform::clNone) {
            // Only the gradient goes: the cell's other properties stay.
            if (TCellProperties* p = GetGridObject(c, r))
                p->SetBrushColorTo(platform::clNone);
        } else {
            GetCellProperties(c, r)->SetBrushColorTo(color);
        }
    }
    RepaintRow(r);
}

void TExtStringGrid::SetRowFontColor(int r, Color color)
{
    // This follows the same pattern as SetRowColor, for the font colour.
    for (int c = fixedCols(); c < TotalColCount(); ++c) {
        if (color == platform::clNone) {
            if (TCellProperties* p = GetGridObject(c, r))
                p->FontColor = platform::clNone;
        } else {
            GetCellProperties(c, r)->FontColor = color;
        }
    }
    RepaintRow(r);
}

platform::TRichEdit* TExtStringGrid::NewRichEdit() const
{
    // The editor is a hidden, borderless, zero-size helper on the viewport. The rich-text
    // conversions below load text into it and read text back.
    auto* edit = new platform::TRichEdit(viewport());
    edit->hide();
    edit->SetBorderless(true);
    edit->setGeometry(0, 0, 0, 0);
    return edit;
}

void TExtStringGrid::DropRichEdit() const
{
    // The next RichEdit() call builds a new editor.
    delete m_richEdit;
    m_richEdit = nullptr;
}

platform::TRichEdit* TExtStringGrid::RichEdit() const
{
    // The single editor is built lazily. It is assigned inside const methods, so const readers can
    // use it.
    if (!m_richEdit)
        m_richEdit = NewRichEdit();
    return m_richEdit;
}

QString TExtStringGrid::RichTextPlain(const QString& text) const
{
    // Text that IsRtfText does not recognise comes back unchanged. RTF text is loaded into the
    // shared editor and its plain text returned.
    if (!platform::IsRtfText(text))
        return text;
    platform::TRichEdit* edit = RichEdit();
    edit->LoadFromText(text);
    return edit->PlainText();
}

QString TExtStringGrid::CellToRich(int c, int r) const
{
    // After this call the shared editor still holds this cell's text.
    platform::TRichEdit* edit = RichEdit();
    CellToRich(c, r, edit);
    return edit->PlainText();
}

QString TExtStringGrid::RichToString(const QString& plainText) const
{
    platform::TRichEdit* edit = RichEdit();
    // Plain runs take the control's font: the grid's.
    edit->document()->setDefaultFont(font());
    // The plain text is loaded with the grid's font as default, then saved through the editor
    // overload as RTF.
    edit->LoadPlainText(plainText);
    return RichToString(edit);
}

// The RTF built from plain text is stored in the cell through SetCellEx.
void TExtStringGrid::RichToCell(int c, int r, const QString& plainText) { SetCellEx(c, r, RichToString(plainText)); }

void TExtStringGrid::CellToRich(int c, int r, platform::TRichEdit* editor) const
{
    if (editor)
        editor->LoadFromText(GetCellEx(c, r));
}

QString TExtStringGrid::RichToString(const platform::TRichEdit* editor) const
{
    // While the grid is being destroyed, or with no editor, the result is empty, so RichToCell
    // then writes an empty text.
    if (Destroying() || !editor)
        return QString();
    return editor->SaveToRtf();
}

void TExtStringGrid::RichToCell(int c, int r, const platform::TRichEdit* editor) { SetCellEx(c, r, RichToString(editor)); }

void TExtStringGrid::CellTextChanged(int c, int r)
{
    if (!HasAutoRangeScrollBar(c, r))
        return;
    TScrollProp prop;
    // The page is the row height and the range is the wrapped text height. For example, a row of
    // 20 with text 60 high gives page 20 and range 60, so the bar scrolls through the text.
    prop.PageSize = rowHeights(r);
    prop.Range = GetCellTextSize(c, r, true).height(); // as the text wraps at the cell's width
    SetScrollProp(c, r, prop);
}

// --- typed access -------------------------------------------------------------------------------------------

namespace {

int toCellInt(const QString& stripped)
{
    const QString t = platform::trim(stripped);
    // Blank text and a lone "-" read as 0. " 42 " gives 42, while "4.2" or "abc" throws
    // EExtGridError.
    if (t.isEmpty() || t == QStringLiteral("-"))
        return 0;
    int v = 0;
    if (!platform::TryStrToInt(t, v))
        throw platform::EExtGridError(QStringLiteral("Cell does not contain integer value"));
    return v;
}

double toCellFloat(const QString& stripped)
{
    if (platform::trim(stripped).isEmpty())
        return 0;
    // Decoration goes (a currency sign, a unit); a text with no number left in it is no value,
    // not a 0.
    const QString t = CleanFloatText(stripped);
    // A lone minus left after CleanFloatText reads as 0, like a blank cell.
    if (t == QStringLiteral("-"))
        return 0;
    platform::TFormatSettings fs = platform::FormatSettings();
    // The parse always uses '.' as the decimal separator, whatever separator the locale sets.
    fs.DecimalSeparator = u'.';
    double v = 0;
    if (!platform::TryStrToFloat(t, v, fs))
        throw platform::EExtGridError(QStringLiteral("Cell does not contain a float value"));
    return v;
}

// "h:n[:s]" with the locale's time separator.
platform::TDateTime toCellTime(const QString& text)
{
    // With ':' as separator, "9:30" gives 9, 30, 0 and "9:30:15" all three parts. "9" or "1:2:3:4"
    // throws EConvertError, as does any value TryEncodeTime refuses.
    const QStringList parts = platform::trim(text).split(platform::FormatSettings().TimeSeparator);
    int values[3] = {0, 0, 0};
    bool ok = parts.size() >= 2 && parts.size() <= 3;
    for (int i = 0; ok && i < parts.size(); ++i)
        ok = platform::TryStrToInt(platform::trim(parts[i]), values[i]);
    platform::TDateTime t = 0;
    if (!ok || !platform::TryEncodeTime(values[0], values[1], values[2], 0, t))
        throw platform::EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return t;
}

} // namespace

// Ints reads the stripped display text of the shown cell. AllInts does the same by real row
// through AllCells.
int TExtStringGrid::Ints(int c, int r) const { return toCellInt(StrippedCells(c, r)); }

void TExtStringGrid::SetInts(int c, int r, int value)
{
    SetCells(c, r, QString::number(value));
    // With hidden columns present, the cell is also repainted at its shown position.
    if (NumHiddenColumns() > 0)
        repaintDisplCell(c, r);
}

int TExtStringGrid::AllInts(int c, int r) const { return toCellInt(StripHTMLTags(AllCells(c, r))); }

void TExtStringGrid::SetAllInts(int c, int r, int value) { SetAllCells(c, r, QString::number(value)); }

double TExtStringGrid::Floats(int c, int r) const { return toCellFloat(StrippedCells(c, r)); }

// GetColFloatFormat is a per-column hook that returns FloatFormat for every column here.
// SetAllFloats uses FloatFormat directly, bypassing the hook.
void TExtStringGrid::SetFloats(int c, int r, double value)
{
    QString fmt;
    GetColFloatFormat(c, fmt);
    SetCells(c, r, platform::Format(fmt, {value}));
}

double TExtStringGrid::AllFloats(int c, int r) const { return toCellFloat(StripHTMLTags(AllCells(c, r))); }

void TExtStringGrid::SetAllFloats(int c, int r, double value) { SetAllCells(c, r, platform::Format(FloatFormat, {value})); }

// Parsing uses StrToDate on the cell text, and its errors propagate to the caller.
platform::TDateTime TExtStringGrid::Dates(int c, int r) const { return platform::StrToDate(Cells(c, r)); }

void TExtStringGrid::SetDates(int c, int r, platform::TDateTime value)
{
    // A date of 0 or earlier is written as an empty text unless ShowNullDates is set.
    SetCells(c, r, value > 0 || ShowNullDates ? platform::DateToStr(value) : QString());
}

platform::TDateTime TExtStringGrid::Times(int c, int r) const { return toCellTime(Cells(c, r)); }

void TExtStringGrid::SetTimes(int c, int r, platform::TDateTime value) { SetCells(c, r, platform::TimeToStr(value)); }

QString TExtStringGrid::ControlValues(int c, int r, const QString& id) const
{
    // value starts empty and holds whatever GetControlValue leaves in it for id.
    QString value;
    GetControlValue(Cells(c, r), id, value);
    return value;
}

void TExtStringGrid::SetControlValues(int c, int r, const QString& id, const QString& value)
{
    QString text = Cells(c, r);
    // The cell is written back only when SetControlValue returns true.
    if (SetControlValue(text, id, value))
        SetCells(c, r, text);
}

void TExtStringGrid::GetColFloatFormat(int, QString& fmt) { fmt = FloatFormat; }

QString TExtStringGrid::Version() const
{
    const unsigned v = unsigned(GetVersionNr());
    return QStringLiteral("%1.%2.%3.%4").arg(v >> 24).arg((v >> 16) & 0xFF).arg((v >> 8) & 0xFF).arg(v & 0xFF);
}

int TExtStringGrid::PrintColWidth(int c) const
{
    // Only indexes covered by MaxWidths are valid, and any other index throws. PrintColOffset does
    // the same with Indents.
    if (c < 0 || c >= int(MaxWidths.size()))
        throw platform::EExtGridError(QStringLiteral("Columns is not in valid range"));
    return MaxWidths[size_t(c)];
}

int TExtStringGrid::PrintColOffset(int c) const
{
    if (c < 0 || c >= int(Indents.size()))
        throw platform::EExtGridError(QStringLiteral("Columns is not in valid range"));
    return Indents[size_t(c)];
}

void TExtStringGrid::SwapCells(TGridCoord from, TGridCoord to)
{
    // A cell outside the grid would take the other cell's text and object where nothing shows
    // or keeps them: the swap is refused and both stay.
    auto inGrid = [this](TGridCoord c) { return c.X >= 0 && c.X < TotalColCount() && c.Y >= 0 && c.Y < rowCount(); };
    if (!inGrid(from) || !inGrid(to))
        throw platform::EInvalidGridOperation(QStringLiteral("Grid index out of range"));
    // The source's text and object are saved before it is overwritten. Raw cells/objects are used,
    // so no display hook changes the texts moved.
    const QString t = cells(from.X, from.Y);
    void* o = objects(from.X, from.Y);
    setCells(from.X, from.Y, cells(to.X, to.Y));
    setObjects(from.X, from.Y, objects(to.X, to.Y));
    setCells(to.X, to.Y, t);
    setObjects(to.X, to.Y, o);
}

void TExtStringGrid::GotoCell(int c, int r)
{
    // The row first, then the column. A current cell that cannot move along one of them (in a
    // fixed right column no other row may be taken, in a footer row no other column) would
    // leave the cell reached in another row or column: the cell is then taken in one move.
    const int d = DisplRowIndex(r);
    // A hidden row after the last shown one has no shown place to go to: the current cell stays
    // (a row past the real rows is no row of the grid, and raises the index error below).
    if (d >= RowCount() && r < RowCount() + NumHiddenRows())
        return;
    SetRow(d);
    SetCol(c);
    // For example, with the current cell in a fixed right column, SetRow may be refused while
    // SetCol succeeds. The target is then reached by one MoveToCell, but only when it lies inside
    // the shown grid.
    if ((row() != d || col() != c) && d >= 0 && d < RowCount() && c >= 0 && c < ColCount())
        MoveToCell(c, d);
}

// The selection becomes the one-cell rectangle at the given shown column and row.
void TExtStringGrid::FocusCell(int c, int r) { setSelection(TGridRect{c, r, c, r}); }

// This is the same moveCurrent call with both flags true that SetFilterActive uses.
void TExtStringGrid::MoveToCell(int c, int r) { moveCurrent(c, r, true, true); }

// With doFixed, the bounds cover the whole grid. Without it, they run from the first non-fixed row
// to the row before the footer, and up to the column before the fixed right columns. For example,
// 10 rows, 1 fixed row and the footer at 9 give rows 1 to 8.
int TExtStringGrid::fillFirstRow(bool doFixed) const { return doFixed ? 0 : fixedRows(); }
int TExtStringGrid::fillLastRow(bool doFixed) const { return doFixed ? rowCount() - 1 : FirstFooterRow() - 1; }
int TExtStringGrid::fillFirstCol(bool doFixed) const { return doFixed ? 0 : fixedCols(); }
int TExtStringGrid::fillLastCol(bool doFixed) const { return doFixed ? colCount() - 1 : FirstFixedRightCol() - 1; }

// The callback receives the shown column and row, and its text goes to the real column shown
// there. CellsLoaded runs once after all writes.
void TExtStringGrid::fillRange(bool doFixed, const std::function<QString(int, int)>& text)
{
    const int top = fillFirstRow(doFixed), bottom = fillLastRow(doFixed);
    const int left = fillFirstCol(doFixed), right = fillLastCol(doFixed);
    if (MergeCount() == 0) {
        for (int r = top; r <= bottom; ++r)
            for (int c = left; c <= right; ++c)
                SetCells(RealColIndex(c), r, text(c, r)); // the cell shown in column c
    } else {
        // A merged block holds one text: it takes the fill of its first cell in the range, as
        // each of its other cells would write over it. The cells are listed before any is
        // written, so that a handler of the writes cannot change what the list means.
        std::vector<std::pair<int, int>> starts;
        // An empty range, for example when every row is fixed, lists no blocks.
        if (right >= left && bottom >= top)
            Geometry().forEachBlock(ShownRect{grid::ShownCol(left), grid::ShownRow(top), grid::ShownCol(right),
                                              grid::ShownRow(bottom)},
                                    [&](ShownCell c, const GridBlock*) { starts.emplace_back(c.col.value(), c.row.value()); });
        for (const auto& [c, r] : starts)
            SetCells(RealColIndex(c), r, text(c, r));
    }
    CellsLoaded();
}

void TExtStringGrid::TextFill(bool doFixed, const QString& text)
{
    // Every cell in the range gets the same text.
    fillRange(doFixed, [&](int, int) { return text; });
}

void TExtStringGrid::FormatFill(bool doFixed, const QString& fmt)
{
    // fmt is formatted with the shown column and row as its two arguments.
    fillRange(doFixed, [&](int c, int r) { return platform::Format(fmt, {c, r}); });
}

void TExtStringGrid::RandomFill(bool doFixed, int range)
{
    // Values run from 0 to range - 1. A range below 1 counts as 1, so every cell gets "0".
    const int bound = std::max(1, range);
    fillRange(doFixed, [&](int, int) { return QString::number(QRandomGenerator::global()->bounded(bound)); });
}

void TExtStringGrid::LinearFill(bool doFixed)
{
    // Each cell gets its shown position as "column:row", for example "3:5".
    fillRange(doFixed, [](int c, int r) { return QStringLiteral("%1:%2").arg(c).arg(r); });
}

// --- headers -------------------------------------------------------------------------------------------------

void TExtStringGrid::ShowColumnHeaders()
{
    // Headers go to row 0 only and need a fixed row. Entries beyond the store's columns are
    // dropped, and escaped new lines are unescaped.
    if (fixedRows() == 0)
        return;
    for (int i = 0; i < m_columnHeaders.Count() && i < TotalColCount(); ++i)
        SetCells(i, 0, UnescapeNewLines(m_columnHeaders.Strings(i)));
}

void TExtStringGrid::ClearColumnHeaders()
{
    // Row 0 is emptied across all store columns without checking for fixed rows.
    for (int i = 0; i < TotalColCount(); ++i)
        SetCells(i, 0, QString());
}

void TExtStringGrid::ShowRowHeaders()
{
    // Row headers go to column 0 only and need a fixed column. Entries beyond the row count are
    // dropped.
    if (fixedCols() == 0)
        return;
    for (int i = 0; i < m_rowHeaders.Count() && i < rowCount(); ++i)
        SetCells(0, i, UnescapeNewLines(m_rowHeaders.Strings(i)));
}

void TExtStringGrid::ClearRowHeaders()
{
    for (int i = 0; i < rowCount(); ++i)
        SetCells(0, i, QString());
}

void TExtStringGrid::SetColumnHeaders(const QStringList& lines)
{
    m_columnHeaders.BeginUpdate();
    m_columnHeaders.Clear();
    m_columnHeaders.AddStrings(lines);
    // Row 0 is cleared while the update is held, so a shorter new list does not leave texts from
    // the longer old one.
    if (fixedRows() > 0)
        ClearColumnHeaders();
    m_columnHeaders.EndUpdate(); // its change handler shows the headers
}

void TExtStringGrid::SetRowHeaders(const QStringList& lines)
{
    m_rowHeaders.BeginUpdate();
    m_rowHeaders.Clear();
    m_rowHeaders.AddStrings(lines);
    // The list is replaced inside one update bracket. Column 0 is not cleared first.
    m_rowHeaders.EndUpdate();
}

// This is an empty hook.
void TExtStringGrid::ColumnHeadersChanged() {}

void TExtStringGrid::SplitAllColumnCells()
{
    // Every store column, a hidden one and those right of it included.
    for (int c = 0; c < TotalColCount(); ++c)
        SplitColumnCells(c);
}

void TExtStringGrid::RemergeColumnCells()
{
    // Each recorded merged column is merged again in order. The first call gets true as its second
    // argument and the rest get false.
    for (int i = 0; i < m_mergedColumns.Count(); ++i)
        MergeColumnCells(m_mergedColumns[i], i == 0);
}

} // namespace controls::grid
