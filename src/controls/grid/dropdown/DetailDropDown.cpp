/*
 * Implements the detail drop-down: a list of items, each with a caption, an optional picture or
 * image-list image and HTML notes, while the text typed into the edit is completed against the
 * captions. SetItemIndex writes the chosen caption into the edit, selects it and fires OnSelect.
 * The collection handlers keep m_itemIndex and m_oldItemIndex on their items. BeforeDropDown
 * records the item and the text, so a cancelling DoHideDropDown restores both. Typing reaches
 * Change, which completes the text and sets m_itemChange; KeyUp then selects the completed item,
 * so a completion takes effect on key release.
 */
#include "controls/grid/dropdown/DetailDropDown.h"
#include "controls/grid/dropdown/KeyEdits.h"

#include "controls/grid/dropdown/rules/DropDownDraw.h"
#include "controls/grid/dropdown/rules/LookupLogic.h"
#include "controls/grid/html/HTMLDraw.h"
#include "platform/grid/Keys.h"

#include <QStyle>
#include <utility>

namespace controls::grid::dropdown {

using namespace platform;

void TDetailItem::Assign(const TPersistent* source)
{
    // The base copies the picker fields; Tag, ItemObject and Notes are copied only from another
    // TDetailItem.
    TPickerItem::Assign(source);
    const auto* s = dynamic_cast<const TDetailItem*>(source);
    if (!s)
        return;
    Tag = s->Tag;
    ItemObject = s->ItemObject;
    Notes = s->Notes;
}

int TDetailItems::IndexOf(const QString& value) const
{
    // Matches captions exactly and with case. The first match wins, and -1 means no match.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Caption() == value)
            return i;
    return -1;
}

TExtDetailDropDown::TExtDetailDropDown(QWidget* parent) : TListPickerDropDown(parent)
{
    CreateDropDownForm();
    // Any change to an item rebuilds the list.
    m_items.OnChange = [this] { PickerItemsChanged(); };
    // The chosen item (and the one a cancelled list gives back) stays chosen where an insert or
    // a delete moved it; one that went leaves none chosen, and the edit keeps its text.
    m_items.OnInserted = [this](int index) {
        m_itemIndex = TDetailItems::IndexAfterInsertion(m_itemIndex, index);
        m_oldItemIndex = TDetailItems::IndexAfterInsertion(m_oldItemIndex, index);
        PickerItemInserted(index);
    };
    m_items.OnRemoved = [this](int index, int count) {
        m_itemIndex = TDetailItems::IndexAfterRemoval(m_itemIndex, index, count);
        m_oldItemIndex = TDetailItems::IndexAfterRemoval(m_oldItemIndex, index, count);
        PickerItemsRemoved(index, count);
    };
    // The editor is on so text can be typed and completed.
    SetEditorEnabled(true);
    DropDownEnabled = true;
    CaptionFont = platform::Font{font(), clWindowText, 0};
    NotesFont = CaptionFont;
    SetComponentStyle(GetComponentStyle());
}

void TExtDetailDropDown::SetItemIndex(int index)
{
    // The same index does nothing, not even OnSelect, which is why SelectorItemSelected writes the
    // caption again itself.
    if (index == m_itemIndex)
        return;
    // Only a valid index or -1 has an effect. For example, 7 with 5 items is ignored.
    if (index >= 0 && index < m_items.Count()) {
        m_itemIndex = index;
        ListFollowsValue();
        SetText(m_items[index]->Caption());
        // The whole caption is selected, so the next typed character replaces it.
        SetValueSel(0, GetText().length());
        update();
        if (m_list)
            m_list->Panel()->update();
        if (OnSelect)
            OnSelect(this);
    } else if (index == -1) {
        SetText(QString());
        m_itemIndex = -1;
        ListFollowsValue();
    }
}

void TExtDetailDropDown::CreateDropDownForm()
{
    TExtCustomDropDown::CreateDropDownForm();
    // The list is created once, and its handlers are wired only then, so later calls do not wire
    // them again.
    const bool created = m_list != nullptr;
    CreateList(stImage);
    if (!created) {
        m_list->OnDrawItem = [this](QObject*, Canvas& c, const Rect& r, int i) { DrawSelectorItem(c, r, i); };
        m_list->OnItemSize = [this](QObject*, QSize& s) { s = SelectorItemSize(); };
        m_list->OnResize = [this] { m_list->UpdateSelectorPanel(); };
    }
}

void TExtDetailDropDown::FillListItems()
{
    for (int i = 0; i < m_items.Count(); ++i) {
        TSelectorItem* item = m_list->Items().Add();
        item->SetCaption(m_items[i]->Caption());
        item->Image = m_items[i]->Image;
        item->SetImageIndex(m_items[i]->ImageIndex());
    }
}

void TExtDetailDropDown::BeforeDropDown()
{
    TListPickerDropDown::BeforeDropDown();
    // The list always shows a single column.
    Columns = 1;
    UpdateSelector();
    m_oldItemIndex = m_itemIndex;
    // Keeps the text, typed text included, for a cancel to restore.
    m_openText = GetText();
}

void TExtDetailDropDown::DoShowDropDown()
{
    TListPickerDropDown::DoShowDropDown();
    // Focus moves to the list so keys reach it while it is open.
    if (DroppedDown() && m_list)
        m_list->setFocus(Qt::PopupFocusReason);
}

void TExtDetailDropDown::DropDownSizing()
{
    TListPickerDropDown::DropDownSizing();
    if (m_list)
        m_list->UpdateSelectorPanel();
}

QSize TExtDetailDropDown::SelectorItemSize() const
{
    int w = DropDownWidth() > 0 ? DropDownWidth() : (DropDownForm() ? DropDownForm()->width() : width());
    // Width arithmetic: 200 becomes 194, less the scroll bar when one shows; the result is never
    // below 1.
    w -= 2 * 1 + 4;
    if (m_list && m_list->VerticalScrollBarShown())
        w -= style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    return QSize(std::max(1, w), ItemHeight);
}

void TExtDetailDropDown::SizeDropDownForm()
{
    if (m_list) {
        // When a drop-down size is not positive, the list takes the drop-down's width, or a height
        // of 100.
        m_list->resize(DropDownWidth() <= 0 ? width() : m_list->width(), DropDownHeight() <= 0 ? 100 : m_list->height());
    }
    TListPickerDropDown::SizeDropDownForm();
}

void TExtDetailDropDown::DrawSelectorItem(Canvas& c, const Rect& rIn, int index)
{
    // A handler replaces the drawing of every row.
    if (OnDrawSelectedImage) {
        OnDrawSelectedImage(this, c, rIn);
        return;
    }
    if (index < 0 || index >= m_items.Count())
        return;
    const TDetailItem* item = m_items[index];
    Rect r = rIn;
    // A picture comes before the image-list image. It is centred when there is no caption,
    // otherwise placed 2 pixels in. The text then starts after the image width plus 4.
    if (!item->Image.isEmpty()) {
        const int x = item->Caption().isEmpty() ? r.left + (r.width() - item->Image.width()) / 2 : r.left + 2;
        Bitmap pic = item->Image.bitmap();
        pic.setTransparent(true);
        c.draw(x, r.top + (r.height() - item->Image.height()) / 2, pic);
        r.left += item->Image.width() + 4;
    } else if (Images() && item->ImageIndex() >= 0) {
        const int x = item->Caption().isEmpty() ? r.left + (r.width() - Images()->Width()) / 2 : r.left + 2;
        Images()->Draw(c, x, r.top + (r.height() - Images()->Height()) / 2, item->ImageIndex(), true);
        r.left += Images()->Width() + 4;
    }
    const bool hot = m_list && m_list->ItemHot() == index;
    const bool selected = index == m_itemIndex;
    const TItemAppearance& a = ItemAppearance();
    // Hot and selected rows take the appearance's text colours, other rows the fonts' own.
    const auto textColor = [&](const platform::Font& f) {
        return selected ? a.ColorSelectedText : hot ? a.ColorHotText : f.color;
    };
    c.font() = CaptionFont;
    c.font().color = textColor(CaptionFont);
    c.brush().style = BrushStyle::Clear;
    c.setBkMode(BkMode::Transparent);
    r.left += 4;
    r.top += 2;
    r.right -= 4;
    Rect captionRect = r;
    c.drawText(item->Caption(), captionRect, DT_SINGLELINE | DT_END_ELLIPSIS);
    if (!item->Notes.isEmpty()) {
        // Notes start one text line below the caption, measured in the caption font before it is
        // switched.
        r.top += c.textHeight(QStringLiteral("gh"));
        c.font() = NotesFont;
        c.font().color = textColor(NotesFont);
        THTMLDrawParams params;
        params.Images = Images();
        params.Window = this;
        THTMLDrawResult result;
        // Notes are drawn as HTML in the rest of the row.
        HTMLDrawText(c, item->Notes, r, params, result);
    }
}

void TExtDetailDropDown::SelectorItemSelected()
{
    const int index = m_list->ItemIndex();
    SetItemIndex(index);
    // The caption again, also when the item was selected already and the text edited since.
    if (index >= 0 && index < m_items.Count()) {
        SetText(m_items[index]->Caption());
        SetValueSel(0, GetText().length());
    }
    // The popup closes only when m_internalCall is not set.
    if (!m_internalCall)
        DoHideDropDown(false);
}

void TExtDetailDropDown::DoHideDropDown(bool cancel)
{
    const bool wasDropped = DroppedDown();
    TListPickerDropDown::DoHideDropDown(cancel);
    if (!wasDropped || !cancel)
        return;
    // A cancelled popup leaves the drop-down as it was when it opened, whatever the keys stepped
    // to: the item chosen then, or none, and the text the edit held, typed text included (the
    // items stepped to were written with SetText, so the base puts back the last of them).
    if (m_oldItemIndex != -1)
        SetItemIndex(m_oldItemIndex);
    else if (m_itemIndex != -1)
        SetItemIndex(-1);
    // m_workMode is off during SetText so Change does not complete the restored text. It is put
    // back afterwards.
    const bool workMode = std::exchange(m_workMode, false);
    SetText(m_openText);
    m_workMode = workMode;
    RestoreOpenCaret();
}

void TExtDetailDropDown::StepOpenList(int delta)
{
    if (!m_list)
        return;
    const int index = m_list->ItemIndex();
    // With no selection the first item is taken, whatever the delta. There is no wrap: index 4 of
    // 5 with delta 1 gives 5, which is out of range, so nothing moves.
    const int target = index < 0 ? 0 : index + delta;
    if (target < 0 || target >= m_list->Items().Count())
        return;
    RunInternally([&] { m_list->SetItemIndex(target); });
    m_list->ScrollItemInView(target);
    update();
}

void TExtDetailDropDown::SelectNextValue()
{
    TListPickerDropDown::SelectNextValue();
    // A read-only drop-down gets only the base's handling.
    if (ReadOnly())
        return;
    if (DroppedDown())
        StepOpenList(1);
    else
        SelectNext();
}

void TExtDetailDropDown::SelectPreviousValue()
{
    TListPickerDropDown::SelectPreviousValue();
    if (ReadOnly())
        return;
    if (DroppedDown())
        StepOpenList(-1);
    else
        SelectPrevious();
}

void TExtDetailDropDown::WMKeyDown(TWMKey& msg, TShiftState shift)
{
    const quint16 key = msg.CharCode;
    const bool dropped = DroppedDown();
    const bool navigation = key == VK_PRIOR || key == VK_NEXT || key == VK_HOME || key == VK_END || key == VK_LEFT ||
                            key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
    // With the editor on, typed keys belong to the edit and its completion: a look-up in the
    // list would select an item (its caption selected whole) just before the typed character
    // replaces it, so everything typed but the last character would be lost.
    const bool typedIntoEdit = !navigation && EditorEnabled();
    // Navigation keys reach the list even with the editor on. Return is left to the base.
    if (isEnabled() && !AltDown() && !(shift & ssAlt) && m_list && key != VK_RETURN && !typedIntoEdit) {
        if (dropped && (key == VK_UP || key == VK_DOWN))
            StepOpenList(key == VK_UP ? -1 : 1);
        else
            ListKeys(key, shift, dropped, true, 1, true);
        // In an open list these keys are consumed and the base is not called, so the edit's caret
        // does not move too. Home and End still reach the base.
        if (dropped && (key == VK_PRIOR || key == VK_NEXT || key == VK_LEFT || key == VK_UP || key == VK_RIGHT ||
                        key == VK_DOWN)) {
            msg.CharCode = 0;
            msg.Result = 1;
            return;
        }
    }
    TListPickerDropDown::WMKeyDown(msg, shift);
}

void TExtDetailDropDown::KeyDown(quint16& key, TShiftState shift)
{
    // Without items, keys get only the base's handling.
    if (m_items.Count() == 0) {
        TListPickerDropDown::KeyDown(key, shift);
        return;
    }
    const quint16 pressed = key;
    if (key != VK_RETURN)
        m_workMode = !(key == VK_BACK || key == VK_ESCAPE || key == VK_DELETE);
    if (key == VK_RETURN) {
        // Return on text that exactly matches a caption selects that item and reports the change.
        const int i = m_items.IndexOf(GetText());
        if (i >= 0) {
            SetText(m_items[i]->Caption());
            SetItemIndex(i);
            Change();
        }
    }
    TListPickerDropDown::KeyDown(key, shift);
    // Once the base has handled Escape, text that matches a caption selects its item again.
    if (pressed == VK_ESCAPE) {
        const int i = m_items.IndexOf(GetText());
        if (i >= 0)
            SetItemIndex(i);
    }
}

void TExtDetailDropDown::KeyUp(quint16& key, TShiftState shift)
{
    TListPickerDropDown::KeyUp(key, shift);
    // Runs only after Change has completed the text.
    if (!m_itemChange)
        return;
    SetItemIndex(m_itemIdx);
    SetValueSel(m_itemSel, GetText().length());
    m_itemChange = false;
}

void TExtDetailDropDown::Change()
{
    // Cleared first, so a change without a completion makes KeyUp do nothing.
    m_itemChange = false;
    TListPickerDropDown::Change();
    // A text Ctrl+Z leads back to is not completed again.
    if (!m_workMode || TakingBack(*this))
        return;
    // The edit counts as modified whenever its text is not empty.
    SetIsModified(!GetText().isEmpty());
    QStringList captions;
    for (int i = 0; i < m_items.Count(); ++i)
        captions << m_items[i]->Caption();
    // The caret and the completed tail count in the value, behind a prefix.
    const TCompletion c = CompleteText(GetText(), ValueSelStart(), captions, MatchCase);
    if (c.matched) {
        // The index is set directly, not through SetItemIndex, so no OnSelect fires here.
        // m_itemIdx and m_itemSel are kept for KeyUp.
        m_itemIndex = m_itemIdx = c.index;
        ListFollowsValue();
        m_itemSel = c.keyLength;
        m_itemChange = true;
        SetText(c.text);
        SetValueSel(GetText().length(), c.keyLength);
    } else if (c.cutBack) {
        SetText(c.text);
        SetValueSel(GetText().length(), GetText().length());
    }
}

} // namespace controls::grid::dropdown
