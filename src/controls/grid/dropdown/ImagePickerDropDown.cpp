/*
 * Runs a drop-down picker whose edit area shows the picture of the chosen image item, and whose
 * drop-down is an image list copied from the picker's own items. The item collection's change,
 * insert and remove callbacks keep the chosen index and the index saved at drop-down in step with
 * the items. Before each drop-down, UpdateSelector runs and the current index is saved. Hiding the
 * list with cancel puts the saved index back through SetItemIndex, which also fires OnChange and
 * OnSelect. Items can be added from every entry of the image list, or from picture files that
 * match a folder mask.
 */
#include "controls/grid/dropdown/ImagePickerDropDown.h"

#include "platform/grid/Keys.h"

#include <QDir>
#include <QFileInfo>

namespace controls::grid::dropdown {

using namespace platform;

// Copies the base picker item's fields, then the hint only when the source is also an image item;
// any other source leaves Hint as it was.
void TImageItem::Assign(const TPersistent* source)
{
    TPickerItem::Assign(source);
    if (const auto* s = dynamic_cast<const TImageItem*>(source))
        Hint = s->Hint;
}

TExtImagePickerDropDown::TExtImagePickerDropDown(QWidget* parent) : TListPickerDropDown(parent)
{
    CreateDropDownForm();
    // The edit shows the chosen item's picture: an item changed, put in or taken out may change
    // what it shows (a picture of its own, none when the chosen item went).
    m_items.OnChange = [this] {
        PickerItemsChanged();
        update();
    };
    // The chosen item (and the one a cancelled list gives back) stays chosen where an insert or
    // a delete moved it, so that the picker keeps the image it holds; one that went leaves none
    // chosen.
    m_items.OnInserted = [this](int index) {
        m_itemIndex = TImageItems::IndexAfterInsertion(m_itemIndex, index);
        m_oldItemIndex = TImageItems::IndexAfterInsertion(m_oldItemIndex, index);
        PickerItemInserted(index);
    };
    m_items.OnRemoved = [this](int index, int count) {
        m_itemIndex = TImageItems::IndexAfterRemoval(m_itemIndex, index, count);
        m_oldItemIndex = TImageItems::IndexAfterRemoval(m_oldItemIndex, index, count);
        PickerItemsRemoved(index, count);
    };
    // The edit takes no typed text, so the value is chosen only from the list or by keys; ListKeys
    // gets this state for the left and right keys.
    SetEditorEnabled(false);
    DropDownEnabled = true;
    setCursor(Qt::ArrowCursor);
    SetComponentStyle(GetComponentStyle());
}

void TExtImagePickerDropDown::SetItemIndex(int index)
{
    // Any index below the first item means none: it reads -1 like every other "none".
    index = std::max(index, -1);
    // An unchanged index or one past the last item is ignored and fires no event; e.g. with 3
    // items, 3 is dropped, while -5 becomes -1 and clears a choice if there was one.
    if (index == m_itemIndex || index >= m_items.Count())
        return;
    m_itemIndex = index;
    // The open list is moved to the new value before the edit repaints; OnChange fires before
    // OnSelect.
    ListFollowsValue();
    update();
    if (OnChange)
        OnChange(this);
    if (OnSelect)
        OnSelect(this);
}

int TExtImagePickerDropDown::ImageIndex() const
{
    // Gives the image-list index of the chosen item, or -1 when the chosen index is none or out of
    // range.
    if (m_itemIndex < 0 || m_itemIndex >= m_items.Count())
        return -1;
    return m_items[m_itemIndex]->ImageIndex();
}

void TExtImagePickerDropDown::SetImageIndex(int index)
{
    // The first item whose image index matches is chosen; e.g. items with image indexes 4, 2, 2
    // and index 2 choose item 1. No match clears the choice.
    for (int i = 0; i < m_items.Count(); ++i) {
        if (m_items[i]->ImageIndex() == index) {
            SetItemIndex(i);
            return;
        }
    }
    SetItemIndex(-1);
}

void TExtImagePickerDropDown::AddImagesFromImageList()
{
    // With no image list nothing is added; items already there stay, so a second call adds the
    // same images again.
    if (!Images())
        return;
    for (int i = 0; i < Images()->Count(); ++i)
        m_items.Add()->SetImageIndex(i);
}

void TExtImagePickerDropDown::AddImagesFromFolder(const QString& mask, bool setImageCaption)
{
    const QFileInfo info(mask);
    const QDir dir = info.dir();
    const QFileInfoList entries = dir.entryInfoList(QStringList{info.fileName()}, QDir::Files | QDir::NoDotAndDotDot,
                                                    QDir::Name);
    for (const QFileInfo& entry : entries) {
        Picture picture;
        // Files that throw a UserError while loading, or load to an empty picture, are skipped;
        // any other exception leaves this method.
        try {
            picture.LoadFromFile(entry.absoluteFilePath());
        } catch (const platform::UserError&) {
            continue; // not a picture this program reads
        }
        if (picture.isEmpty())
            continue;
        TImageItem* item = m_items.Add();
        item->Image = picture;
        // The caption is the file name without its folder.
        if (setImageCaption)
            item->SetCaption(entry.fileName());
    }
}

void TExtImagePickerDropDown::CreateDropDownForm()
{
    TExtCustomDropDown::CreateDropDownForm();
    CreateList(stImage);
}

void TExtImagePickerDropDown::FillListItems()
{
    // Item i of the list is built from picker item i, so list and picker indexes match.
    for (int i = 0; i < m_items.Count(); ++i) {
        TSelectorItem* item = m_list->Items().Add();
        item->SetCaption(m_items[i]->Caption());
        item->Image = m_items[i]->Image;
        item->SetImageIndex(m_items[i]->ImageIndex());
        item->Hint = m_items[i]->Hint;
    }
}

void TExtImagePickerDropDown::BeforeDropDown()
{
    TListPickerDropDown::BeforeDropDown();
    UpdateSelector();
    // The list's item drawing is routed to the picker's OnDrawItem, with the picker as sender;
    // without a handler the list's event is cleared.
    m_list->OnDrawItem = OnDrawItem ? TDrawItemEvent([this](QObject*, Canvas& c, const Rect& r, int i) {
        OnDrawItem(this, c, r, i);
    })
                                    : TDrawItemEvent();
    // Saved after the list is prepared, so a cancel gives back the value chosen when the list
    // opened.
    m_oldItemIndex = m_itemIndex;
}

void TExtImagePickerDropDown::DoHideDropDown(bool cancel)
{
    // Read before the base hides the list: cancelling a list that was not open, or with no list,
    // changes nothing.
    const bool wasDropped = DroppedDown();
    TListPickerDropDown::DoHideDropDown(cancel);
    if (wasDropped && cancel && m_list)
        SetItemIndex(m_oldItemIndex);
}

void TExtImagePickerDropDown::WMKeyDown(TWMKey& msg, TShiftState shift)
{
    const quint16 key = msg.CharCode;
    bool handled = false;
    // Return on an open list takes the hot item first; the dropped state is then read again before
    // the base handler runs and passed on to ListKeys.
    if (isEnabled() && DroppedDown() && key == VK_RETURN)
        handled = SelectHotItem();
    const bool dropped = DroppedDown();
    TListPickerDropDown::WMKeyDown(msg, shift);
    // Keys held with Alt go only to the base handler; the rest also reach ListKeys, together with
    // the column count.
    if (isEnabled() && !AltDown() && !(shift & ssAlt))
        ListKeys(key, shift, dropped, handled, Columns);
}

void TExtImagePickerDropDown::SelectNextValue()
{
    // ListWheel is called with true after the base step here, and with false in
    // SelectPreviousValue.
    TListPickerDropDown::SelectNextValue();
    ListWheel(true);
}

void TExtImagePickerDropDown::SelectPreviousValue()
{
    TListPickerDropDown::SelectPreviousValue();
    ListWheel(false);
}

void TExtImagePickerDropDown::PaintContent(Canvas& c)
{
    TListPickerDropDown::PaintContent(c);
    // With a frame, the picture area moves 2 pixels right and down.
    const Rect r = EditRect().offset(hasFrame() ? 2 : 0, hasFrame() ? 2 : 0);
    // A set OnDrawSelectedImage draws in place of the chosen item's picture.
    if (OnDrawSelectedImage) {
        OnDrawSelectedImage(this, c, r);
        return;
    }
    if (m_itemIndex < 0 || m_itemIndex >= m_items.Count())
        return;
    const TImageItem* item = m_items[m_itemIndex];
    // The item's own picture wins over an image-list entry; either is centred, e.g. a 16-wide
    // image in a 40-wide rect starts 12 pixels in.
    if (!item->Image.isEmpty()) {
        item->Image.draw(c, r.left + (r.width() - item->Image.width()) / 2,
                         r.top + (r.height() - item->Image.height()) / 2);
    } else if (Images() && item->ImageIndex() >= 0) {
        Images()->Draw(c, r.left + (r.width() - Images()->Width()) / 2, r.top + (r.height() - Images()->Height()) / 2,
                       item->ImageIndex(), true);
    }
}

} // namespace controls::grid::dropdown
