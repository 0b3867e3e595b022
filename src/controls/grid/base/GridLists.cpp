/*
 * Implements the grid's helper classes: integer lists that report edits through OnChange, a
 * sort-index list that packs a column and a direction into each integer, a list of controls placed
 * in cells, a picture reloaded from its file, a string list with a read cursor and a pending-write
 * buffer, and the settings objects. Setters store the value and then notify every time, notify
 * only on a real change, or also switch dependent flags. Each Assign dynamic_casts the source,
 * returns silently for any other class, and fires no event itself.
 */
#include "controls/grid/base/GridLists.h"

#include "platform/core/Conversions.h"
#include "platform/draw/Graphics.h"
#include "platform/grid/StringGrid.h"

#include <QWidget>
#include <algorithm>
#include <exception>

namespace controls::grid {

// --- TIntList -----------------------------------------------------------------------------------

void TIntList::changed()
{
    // The column and row given at construction go with every notification, so one handler can
    // serve the lists of many cells.
    if (OnChange)
        OnChange(this, m_col, m_row);
}

void TIntList::Add(int value)
{
    m_items.push_back(value);
    // The event fires after the push, so a handler already sees the new Count.
    changed();
}

void TIntList::Insert(int index, int value)
{
    // Out-of-range positions are pulled into range: with Count 4, index -3 inserts at 0 and index
    // 10 appends at 4.
    index = std::clamp(index, 0, Count());
    m_items.insert(m_items.begin() + index, value);
}

void TIntList::Delete(int index)
{
    // An out-of-range index changes nothing and fires no event.
    if (index < 0 || index >= Count())
        return;
    m_items.erase(m_items.begin() + index);
    changed();
}

void TIntList::SetInteger(int index, int value)
{
    if (index < 0 || index >= Count())
        return;
    m_items[size_t(index)] = value;
    changed();
}

// An out-of-range index reads as 0, the same as a stored 0.
int TIntList::GetInteger(int index) const { return index >= 0 && index < Count() ? m_items[size_t(index)] : 0; }

bool TIntList::HasValue(int value) const { return std::find(m_items.begin(), m_items.end(), value) != m_items.end(); }

void TIntList::DeleteValue(int value)
{
    const auto it = std::find(m_items.begin(), m_items.end(), value);
    // Only the first occurrence goes: [5,3,5] becomes [3,5]. It goes through Delete, so OnChange
    // fires once.
    if (it != m_items.end())
        Delete(int(it - m_items.begin()));
}

QString TIntList::StrValue() const
{
    QStringList parts;
    for (int v : m_items)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

void TIntList::SetStrValue(const QString& text)
{
    platform::TStringList list;
    list.SetCommaText(text);
    // The clear fires no event, so the only notifications come from the Add calls below.
    m_items.clear();
    for (int i = 0; i < list.Count(); ++i)
        Add(platform::StrToInt(list.Strings(i)));
}

// --- TSortIndexList -------------------------------------------------------------------------------

namespace {
// Bit 31 marks a descending entry, so a descending entry reads as a negative int.
constexpr unsigned kDescending = 0x80000000u;
// AddIndex(5, false) stores 0x80000005; masking with this gives back column 5.
constexpr int kColumnBits = 0x7FFFFFFF;
} // namespace

void TSortIndexList::AddIndex(int column, bool ascending)
{
    // The column's own bit 31 is dropped, so a negative column can never set the direction flag;
    // -1 becomes 0x7FFFFFFF.
    unsigned v = unsigned(column) & unsigned(kColumnBits);
    if (!ascending)
        v |= kDescending;
    Add(int(v));
}

int TSortIndexList::FindIndex(int column) const
{
    // Both sides are masked, so the direction is ignored and the first entry for the column wins.
    for (int i = 0; i < Count(); ++i)
        if ((GetInteger(i) & kColumnBits) == (column & kColumnBits))
            return i;
    return -1;
}

void TSortIndexList::ToggleIndex(int column)
{
    const int i = FindIndex(column);
    // XOR flips only bit 31, so ascending becomes descending and back. A column that is not listed
    // is left alone.
    if (i >= 0)
        SetInteger(i, int(unsigned(GetInteger(i)) ^ kDescending));
}

int TSortIndexList::GetSortColumns(int i) const { return GetInteger(i) & kColumnBits; }

void TSortIndexList::SetSortColumns(int i, int column)
{
    // Keeps the entry's direction bit and replaces only the column bits.
    SetInteger(i, int((unsigned(GetInteger(i)) & kDescending) | (unsigned(column) & unsigned(kColumnBits))));
}

// True means ascending. An out-of-range i reads as 0 and so reports ascending.
bool TSortIndexList::GetSortDirections(int i) const { return (unsigned(GetInteger(i)) & kDescending) == 0; }

void TSortIndexList::SetSortDirections(int i, bool ascending)
{
    unsigned v = unsigned(GetInteger(i));
    v = ascending ? v & ~kDescending : v | kDescending;
    SetInteger(i, int(v));
}

QString TSortIndexList::SaveToString() const
{
    // Column 70000 (0x11170) is written as 4464, its low 16 bits, so only columns below 65536 come
    // back unchanged on load.
    QStringList parts;
    for (int i = 0; i < Count(); ++i)
        parts << (GetSortDirections(i) ? QStringLiteral("u") : QStringLiteral("d"))
                     + QString::number(GetInteger(i) & 0xFFFF);
    return parts.join(QLatin1Char(';'));
}

void TSortIndexList::LoadFromString(const QString& s)
{
    // Clear fires no OnChange; each AddIndex below fires one through Add.
    Clear();
    // "u3;d5" gives column 3 ascending and column 5 descending. An empty string gives one empty
    // part, which is skipped, so the list stays empty.
    for (const QString& part : s.split(u';')) {
        int column = 0;
        // Sort states come from layout files: a part that is no entry is skipped.
        if (part.size() < 2 || !platform::TryStrToInt(part.mid(1), column))
            continue;
        AddIndex(column, part[0] == u'u');
    }
}

// --- TControlList -----------------------------------------------------------------------------------

void TControlList::AddControl(int x, int y, QWidget* control) { m_items.push_back(TControlItem{x, y, control}); }

void TControlList::RemoveControl(int index)
{
    // Only the item is erased; the widget itself is not destroyed.
    if (index >= 0 && index < Count())
        m_items.erase(m_items.begin() + index);
}

int TControlList::ControlIndex(int x, int y) const
{
    // The first match in insertion order wins, so a second control added at the same cell is never
    // found here.
    for (int i = 0; i < Count(); ++i)
        if (m_items[size_t(i)].X == x && m_items[size_t(i)].Y == y)
            return i;
    return -1;
}

bool TControlList::HasHandle(const QWidget* window) const
{
    // A destroyed control leaves a null QPointer. The null check keeps such an item from matching
    // a null window.
    return std::any_of(m_items.begin(), m_items.end(),
                       [window](const TControlItem& item) { return item.Object && item.Object.data() == window; });
}

// --- TFilePicture --------------------------------------------------------------------------------------

void TFilePicture::SetFilename(const QString& name)
{
    // The name is stored before the load. If loading raises, the width and height keep their
    // previous values.
    m_filename = name;
    platform::Picture picture;
    picture.LoadFromFile(name);
    m_width = picture.width();
    m_height = picture.height();
}

void TFilePicture::DrawPicture(platform::Canvas& canvas, const platform::Rect& r) const
{
    // With no name, nothing is read and nothing is drawn.
    if (m_filename.isEmpty())
        return;
    platform::Picture picture;
    // The file is read again at every paint: one that has gone or been spoilt since its name was
    // set leaves the cell empty rather than ending the paint.
    try {
        picture.LoadFromFile(m_filename);
    } catch (const std::exception&) {
        return;
    }
    picture.stretchDraw(canvas, r);
}

void TFilePicture::Assign(const platform::TPersistent* source)
{
    // The cached size is copied instead of reading the file again.
    if (const auto* s = dynamic_cast<const TFilePicture*>(source)) {
        m_filename = s->m_filename;
        m_width = s->m_width;
        m_height = s->m_height;
    }
}

// --- TFileStringList -----------------------------------------------------------------------------------

void TFileStringList::Reset()
{
    // Rewinds the read cursor and drops text buffered by Write; the stored lines stay.
    m_fp = 0;
    m_cache.clear();
}

void TFileStringList::ReadLn(QString& s)
{
    // The cursor moves on even past the end, so Eof stays true after an overrun.
    s = m_fp < Count() ? Strings(m_fp) : QString();
    ++m_fp;
}

void TFileStringList::WriteLn(const QString& s)
{
    // Text buffered by Write comes first: Write("a") then WriteLn("b") adds the line "ab".
    Add(m_cache + s);
    m_cache.clear();
}

// --- TSearchFooter ---------------------------------------------------------------------------------------

TSearchFooter::TSearchFooter(bool initDesign)
{
    // Without initDesign the caption and hint strings stay empty.
    if (initDesign) {
        m_FindNextCaption = QStringLiteral("Find &next");
        m_FindPrevCaption = QStringLiteral("Find &previous");
        m_HighLightCaption = QStringLiteral("Highlight");
        m_HintClose = QStringLiteral("Close");
        m_HintFindNext = QStringLiteral("Find next occurrence");
        m_HintFindPrev = QStringLiteral("Find previous occurrence");
        m_HintHighlight = QStringLiteral("Highlight occurrences");
        m_MatchCaseCaption = QStringLiteral("Match case");
    }
}

void TSearchFooter::changed()
{
    if (OnChange)
        OnChange(this);
}

void TSearchFooter::SetShowFindNext(bool v)
{
    // Setting the current value returns early with no event; the other Show and Visible setters
    // below work the same way.
    if (v == m_ShowFindNext)
        return;
    m_ShowFindNext = v;
    changed();
}

void TSearchFooter::SetShowFindPrev(bool v)
{
    if (v == m_ShowFindPrev)
        return;
    m_ShowFindPrev = v;
    changed();
}

void TSearchFooter::SetShowHighLight(bool v)
{
    if (v == m_ShowHighLight)
        return;
    m_ShowHighLight = v;
    changed();
}

void TSearchFooter::SetShowMatchCase(bool v)
{
    if (v == m_ShowMatchCase)
        return;
    m_ShowMatchCase = v;
    changed();
}

void TSearchFooter::SetVisible(bool v)
{
    if (v == m_Visible)
        return;
    m_Visible = v;
    changed();
}

void TSearchFooter::SetFont(const QFont& f)
{
    // Unlike the Show setters, this notifies even when the font is equal.
    m_font = f;
    changed();
}

void TSearchFooter::Assign(const platform::TPersistent* source)
{
    // No OnChange is fired here, so the receiving grid is not told about the copied values.
    const auto* s = dynamic_cast<const TSearchFooter*>(source);
    if (!s)
        return;
    m_AlwaysHighLight = s->m_AlwaysHighLight;
    m_Color = s->m_Color;
    m_ColorTo = s->m_ColorTo;
    m_FindNextCaption = s->m_FindNextCaption;
    m_FindPrevCaption = s->m_FindPrevCaption;
    m_HighLightCaption = s->m_HighLightCaption;
    m_HintClose = s->m_HintClose;
    m_HintFindNext = s->m_HintFindNext;
    m_HintFindPrev = s->m_HintFindPrev;
    m_HintHighlight = s->m_HintHighlight;
    m_MatchCaseCaption = s->m_MatchCaseCaption;
    m_ShowClose = s->m_ShowClose;
    m_ShowFindNext = s->m_ShowFindNext;
    m_ShowFindPrev = s->m_ShowFindPrev;
    m_ShowHighLight = s->m_ShowHighLight;
    m_ShowMatchCase = s->m_ShowMatchCase;
    m_SearchActiveColumnOnly = s->m_SearchActiveColumnOnly;
    m_SearchMatchStart = s->m_SearchMatchStart;
    m_SearchColumn = s->m_SearchColumn;
    m_SearchDirection = s->m_SearchDirection;
    m_SearchHiddenRows = s->m_SearchHiddenRows;
    m_Visible = s->m_Visible;
    m_font = s->m_font;
}

// --- TNavigation -------------------------------------------------------------------------------------------

void TNavigation::SetAdvanceAuto(bool v)
{
    // No event fires. Turning this off leaves AdvanceOnEnter as it was.
    m_advanceAuto = v;
    if (v)
        AdvanceOnEnter = true;
}

void TNavigation::SetAdvanceDirection(TAdvanceDirection v)
{
    if (v == m_advanceDirection)
        return;
    m_advanceDirection = v;
    if (OnChange)
        OnChange(this);
}

void TNavigation::SetAdvanceInsert(bool v)
{
    if (v == m_advanceInsert)
        return;
    m_advanceInsert = v;
    if (OnChange)
        OnChange(this);
}

void TNavigation::Assign(const platform::TPersistent* source)
{
    const auto* s = dynamic_cast<const TNavigation*>(source);
    if (!s)
        return;
    // The whole object is copied below, so these two values are saved and restored; the target
    // keeps its own handler and scroll setting.
    const bool keepScroll = KeepScrollOnSort;
    const platform::TNotifyEvent onChange = OnChange;
    *this = *s;
    KeepScrollOnSort = keepScroll;
    OnChange = onChange;
}

// --- TMouseActions -------------------------------------------------------------------------------------------

bool TMouseActions::designing()
{
    // With no handler the answer stays false, so the exclusion in the disjunct setters is skipped.
    bool d = false;
    if (OnIsDesigning)
        OnIsDesigning(this, d);
    return d;
}

void TMouseActions::SetHotmailRowSelect(bool v)
{
    // Turning this off leaves DisjunctRowSelect and CheckAllCheck switched on.
    m_hotmailRowSelect = v;
    if (v) {
        m_disjunctRowSelect = true;
        CheckAllCheck = true;
    }
    if (OnInvalidate)
        OnInvalidate(this);
}

void TMouseActions::SetEditOnDblClickOnly(bool v)
{
    m_editOnDblClickOnly = v;
    // The event fires only when switching on; switching off is silent.
    if (v && OnDisableEdit)
        OnDisableEdit(this);
}

void TMouseActions::SetDisjunctRowSelect(bool v)
{
    m_disjunctRowSelect = v;
    // The other two are cleared only while designing. At run time more than one disjunct mode can
    // be on.
    if (v && designing()) {
        m_disjunctColSelect = false;
        m_disjunctCellSelect = false;
    }
}

void TMouseActions::SetDisjunctColSelect(bool v)
{
    m_disjunctColSelect = v;
    if (v && designing()) {
        m_disjunctRowSelect = false;
        m_disjunctCellSelect = false;
    }
}

void TMouseActions::SetDisjunctCellSelect(bool v)
{
    m_disjunctCellSelect = v;
    if (v && designing()) {
        m_disjunctRowSelect = false;
        m_disjunctColSelect = false;
    }
}

void TMouseActions::SetWheelAction(TWheelAction v)
{
    // An unchanged value fires no OnChange.
    if (v == m_wheelAction)
        return;
    m_wheelAction = v;
    if (OnChange)
        OnChange(this);
}

void TMouseActions::Assign(const platform::TPersistent* source)
{
    const auto* s = dynamic_cast<const TMouseActions*>(source);
    if (!s)
        return;
    // The disjunct flags are written directly, so the exclusion in their setters does not apply
    // and no event fires.
    AllColumnSize = s->AllColumnSize;
    AllRowSize = s->AllRowSize;
    AllSelect = s->AllSelect;
    AutoSizeColOnDblClick = s->AutoSizeColOnDblClick;
    CaretPositioning = s->CaretPositioning;
    CheckAllCheck = s->CheckAllCheck;
    ColSelect = s->ColSelect;
    DirectComboClose = s->DirectComboClose;
    DirectComboDrop = s->DirectComboDrop;
    DirectDateClose = s->DirectDateClose;
    DirectDateDrop = s->DirectDateDrop;
    DirectEdit = s->DirectEdit;
    m_disjunctRowSelect = s->m_disjunctRowSelect;
    m_disjunctColSelect = s->m_disjunctColSelect;
    m_disjunctCellSelect = s->m_disjunctCellSelect;
    FixedRowsEdit = s->FixedRowsEdit;
    FixedColsEdit = s->FixedColsEdit;
    FixedColsEditor = s->FixedColsEditor;
    FixedRowsEditor = s->FixedRowsEditor;
    MoveRowOnNodeClick = s->MoveRowOnNodeClick;
    NoAutoRangeScroll = s->NoAutoRangeScroll;
    NodeAllExpandContract = s->NodeAllExpandContract;
    NoScrollOnPartialRow = s->NoScrollOnPartialRow;
    PreciseCheckBoxCheck = s->PreciseCheckBoxCheck;
    PreciseNodeClick = s->PreciseNodeClick;
    RangeSelectAndEdit = s->RangeSelectAndEdit;
    RowSelect = s->RowSelect;
    RowSelectPersistent = s->RowSelectPersistent;
    SelectOnRightClick = s->SelectOnRightClick;
    SizeFixedCol = s->SizeFixedCol;
    WheelIncrement = s->WheelIncrement;
    m_wheelAction = s->m_wheelAction;
    DisjunctRowSelectNoCtrl = s->DisjunctRowSelectNoCtrl;
}

// --- TSyncGrid ---------------------------------------------------------------------------------------------------

void TSyncGrid::SetGrid(platform::TStringGrid* grid)
{
    // Null is accepted and clears the link. Passing the owner returns early and keeps the previous
    // grid.
    if (grid && grid == m_owner)
        return;
    m_grid = grid;
}

void TSyncGrid::Assign(const platform::TPersistent* source)
{
    const auto* s = dynamic_cast<const TSyncGrid*>(source);
    if (!s)
        return;
    // This goes through SetGrid, so copying settings that point at this object's owner leaves the
    // current grid in place.
    SetGrid(s->Grid());
    ScrollVertical = s->ScrollVertical;
    ScrollHorizontal = s->ScrollHorizontal;
    SelectionColumn = s->SelectionColumn;
    SelectionRow = s->SelectionRow;
    MoveColumn = s->MoveColumn;
    MoveRow = s->MoveRow;
}

// --- TBands ------------------------------------------------------------------------------------------------------

void TBands::changedWhileActive()
{
    // Edits made while inactive are stored silently; SetActive always notifies, so a later
    // activation still triggers a repaint.
    if (m_active && OnChange)
        OnChange(this);
}

void TBands::SetActive(bool v)
{
    if (v == m_active)
        return;
    m_active = v;
    // This fires on every real change, in both directions.
    if (OnChange)
        OnChange(this);
}

void TBands::SetPrimaryColor(Color c)
{
    if (c == m_primaryColor)
        return;
    m_primaryColor = c;
    changedWhileActive();
}

void TBands::SetPrimaryLength(int n)
{
    if (n == m_primaryLength)
        return;
    m_primaryLength = n;
    changedWhileActive();
}

void TBands::SetSecondaryColor(Color c)
{
    if (c == m_secondaryColor)
        return;
    m_secondaryColor = c;
    changedWhileActive();
}

void TBands::SetSecondaryLength(int n)
{
    if (n == m_secondaryLength)
        return;
    m_secondaryLength = n;
    changedWhileActive();
}

void TBands::Assign(const platform::TPersistent* source)
{
    const auto* s = dynamic_cast<const TBands*>(source);
    if (!s)
        return;
    // Values are copied without the setters, so no OnChange fires even when the bands are active.
    m_active = s->m_active;
    m_primaryColor = s->m_primaryColor;
    m_secondaryColor = s->m_secondaryColor;
    m_primaryLength = s->m_primaryLength;
    m_secondaryLength = s->m_secondaryLength;
    Print = s->Print;
}

void TFocusHelper::Assign(const platform::TPersistent* source)
{
    // Enabled is its only setting, so it is all that is copied.
    if (const auto* s = dynamic_cast<const TFocusHelper*>(source))
        Enabled = s->Enabled;
}

} // namespace controls::grid
