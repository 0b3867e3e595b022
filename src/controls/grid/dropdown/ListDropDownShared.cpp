#include "controls/grid/dropdown/ListDropDownShared.h"
#include "controls/grid/dropdown/KeyEdits.h"

#include "controls/grid/dropdown/rules/DropDownDraw.h"
#include "controls/grid/dropdown/rules/LookupLogic.h"
#include "platform/draw/Graphics.h"
#include "platform/grid/Keys.h"
#include "platform/grid/StringGrid.h"

#include <QStyle>
#include <utility>

namespace controls::grid::dropdown {

using namespace platform;

void TListDropDownLook::ApplyListSelectionStyle(TExtCustomDropDown& d, TSelectionColorStyle style)
{
    if (style == scOffice2007) {
        LineColor = 0xF1EDEB;
        FixedLineColor = 0xD1BBA4;
        d.SelectionColor = d.SelectionColorTo = 0x5EC1F1;
    } else if (style == scWindowsVista || style == scWindows7) {
        d.SelectionColor = d.SelectionColorTo = 0xEACAB6;
        LineColor = 0xECECF0;
        FixedLineColor = 0xD4D2D1;
    }
}

void TListDropDownLook::ApplyListGridStyle(TExtCustomDropDown& d, const TListGridStyleColors& r)
{
    HeaderColor = r.header;
    HeaderColorTo = r.headerTo;
    d.SetSelectionColorStyle(r.selection);
    if (r.font)
        HeaderFontColor = *r.font;
    LineColor = r.line;
    FixedLineColor = r.fixedLine;
    if (r.selectionColor)
        d.SelectionColor = d.SelectionColorTo = *r.selectionColor;
    SelectionTextColor = r.selectionText;
}

void TListCompletion::Changed(TExtCustomDropDown& d, bool matchCase, int& itemIndex)
{
    m_itemChange = false;
    // A text Ctrl+Z leads back to is not completed again: the completion would take the step's
    // place, and the next Ctrl+Z lead back to it once more.
    if (WorkMode && !TakingBack(d)) {
        d.SetIsModified(!d.GetText().isEmpty());
        // The caret and the completed tail count in the value, behind a prefix.
        const TCompletion c = CompleteText(d.GetText(), d.ValueSelStart(), CurrentEntries(), matchCase);
        if (c.matched) {
            itemIndex = m_itemIdx = c.index;
            m_itemSel = c.keyLength;
            d.SetText(c.text);
            // Set after the write, whose own change notice clears it: the key's release takes the
            // item's own letter case.
            m_itemChange = true;
            d.SetValueSel(d.GetText().length(), c.keyLength);
            return;
        }
        if (c.cutBack) {
            d.SetText(c.text);
            d.SetValueSel(d.GetText().length(), d.GetText().length());
        }
    }
    // The item stays chosen only while the edit shows its text (as taken, or as the item holds
    // it now; an item added behind the texts has only the latter).
    if (InUse() && itemIndex >= 0 && !ReadsAsChosen(itemIndex, d.GetText()))
        itemIndex = -1;
    // Ctrl+Z back to an item's text chooses that item, as typing the text chose it, without
    // completing the text.
    if (TakingBack(d) && InUse() && itemIndex < 0)
        itemIndex = EntryReading(d.GetText(), matchCase);
}

int TListCompletion::EntryReading(const QString& s, bool matchCase) const
{
    if (s.isEmpty())
        return -1;
    for (int i = 0; i < LookupItems.size(); ++i)
        if (Current(i) && LookupItems.at(i).compare(s, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TListCompletion::ReadsAsChosen(int entry, const QString& s) const
{
    if (entry < 0 || !InUse())
        return false;
    if (entry < LookupItems.size() && !Unread(entry) && LookupItems.at(entry).compare(s, Qt::CaseInsensitive) == 0)
        return true;
    return ItemText && ItemText(entry).compare(s, Qt::CaseInsensitive) == 0;
}

bool TListCompletion::Current(int entry) const
{
    return InUse() && entry >= 0 && entry < LookupItems.size() && !Unread(entry)
           && (!ItemText || ItemText(entry) == LookupItems.at(entry));
}

QStringList TListCompletion::CurrentEntries() const
{
    QStringList entries = LookupItems;
    for (int i = 0; i < entries.size(); ++i)
        if (!Current(i))
            entries[i].clear();
    return entries;
}

void TListCompletion::ItemInserted(int index)
{
    // A completion waiting for its key's release takes its own item where that moved.
    if (m_itemChange)
        m_itemIdx = TDropDownItems::IndexAfterInsertion(m_itemIdx, index);
    // Items added behind the entries have none yet.
    if (index < 0 || index >= LookupItems.size())
        return;
    while (m_unread.size() < LookupItems.size())
        m_unread.append(false);
    LookupItems.insert(index, QString());
    m_unread.insert(index, true);
}

void TListCompletion::ItemsRemoved(int index, int count)
{
    if (index < 0 || count <= 0)
        return;
    // With its item gone a completion waiting for its key's release takes none: the text stays
    // as completed.
    if (m_itemChange) {
        m_itemIdx = TDropDownItems::IndexAfterRemoval(m_itemIdx, index, count);
        m_itemChange = m_itemIdx >= 0;
    }
    if (index < LookupItems.size())
        LookupItems.remove(index, std::min(count, int(LookupItems.size()) - index));
    if (index < m_unread.size())
        m_unread.remove(index, std::min(count, int(m_unread.size()) - index));
}

int TListCompletion::EntryOf(const QString& s, int current) const
{
    // The chosen item keeps reading as the text it was chosen with, and as its text now, after
    // it was renamed or put in since the texts were taken.
    if (ReadsAsChosen(current, s))
        return current;
    for (int i = 0; i < LookupItems.size(); ++i)
        if (Current(i) && LookupItems.at(i).compare(s, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TListCompletion::WriteAsIs(TExtCustomDropDown& d, const QString& text)
{
    const bool workMode = std::exchange(WorkMode, false);
    d.SetText(text);
    WorkMode = workMode;
}

bool TListCompletion::TakeRelease(int& index, int& selStart)
{
    if (!m_itemChange)
        return false;
    m_itemChange = false;
    index = m_itemIdx;
    selStart = m_itemSel;
    return true;
}

void TListCompletion::KeyPressed(quint16 key) { WorkMode = !(key == VK_BACK || key == VK_ESCAPE || key == VK_DELETE); }

int ItemsColumnWidth(const TDropDownColumn& column, int index, const TDropDownItems& items, const TImageList* images)
{
    Bitmap probe(1, 1);
    Canvas c(probe);
    c.font() = column.Font;
    int widest = 0;
    for (int i = 0; i < items.Count(); ++i) {
        const QString text = items[i]->TextAt(index);
        int w = text.isEmpty() ? 0 : GetTextSize(c, text).width() + 6;
        if (column.ColumnType == ctImage && items[i]->ImageIndex >= 0 && images)
            w += images->Width() + 4;
        widest = std::max(widest, w);
    }
    return widest;
}

void AutoSizeItemColumns(TDropDownColumns& columns, const TDropDownItems& items, const TImageList* images, int index,
                         const std::function<void(int, int)>& setWidth)
{
    for (int i = index < 0 ? 0 : index; i < columns.Count() && (index < 0 || i == index); ++i) {
        if (!columns[i]->AutoSize)
            continue;
        columns[i]->Width = ItemsColumnWidth(*columns[i], i, items, images);
        setWidth(i, columns[i]->Width);
    }
}

bool HasWrappedColumn(const TDropDownColumns& columns)
{
    for (int i = 0; i < columns.Count(); ++i)
        if (columns[i]->Wordwrap)
            return true;
    return false;
}

int WrappedRowHeight(const TDropDownColumns& columns, const std::function<int(int)>& width,
                     const std::function<QString(int)>& text)
{
    Bitmap probe(1, 1);
    Canvas c(probe);
    int h = 24;
    for (int col = 0; col < columns.Count(); ++col) {
        if (!columns[col]->Wordwrap)
            continue;
        c.font() = columns[col]->Font;
        Rect r{0, 0, width(col), 1000};
        c.drawText(text(col), r, DT_CALCRECT | DT_WORDBREAK);
        h = std::max(h, r.height() + 6);
    }
    return h;
}

int GridTotalWidth(const TStringGrid& grid, bool allRowsVisible)
{
    int w = 0;
    for (int i = 0; i < grid.colCount(); ++i)
        w += grid.colWidths(i);
    if (!allRowsVisible)
        w += grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return w;
}

void SizeGridColumnsTo(TStringGrid& grid, int count, int width, bool allRowsVisible)
{
    std::vector<int> widths;
    for (int i = 0; i < count && i < grid.colCount(); ++i)
        widths.push_back(grid.colWidths(i));
    if (!allRowsVisible)
        width -= grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const std::vector<int> scaled = ScaleColumnWidths(widths, width);
    for (size_t i = 0; i < scaled.size(); ++i)
        grid.setColWidths(int(i), scaled[i]);
}

} // namespace controls::grid::dropdown
