#include "controls/grid/dropdown/ListPickerDropDown.h"

#include "platform/grid/Keys.h"

#include <QScopedValueRollback>
#include <QStyle>
#include <QWheelEvent>

namespace controls::grid::dropdown {

using namespace platform;

void TPickerItem::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    Changed();
}

void TPickerItem::SetImageIndex(int index)
{
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    Changed();
}

void TPickerItem::Assign(const TPersistent* source)
{
    const auto* s = dynamic_cast<const TPickerItem*>(source);
    if (!s) {
        TPersistent::Assign(source);
        return;
    }
    SetCaption(s->m_caption);
    SetImageIndex(s->m_imageIndex);
    Image = s->Image;
    Enabled = s->Enabled;
}

TListPickerDropDown::TListPickerDropDown(QWidget* parent) : TExtCustomDropDown(parent)
{
    m_keyTimer = new Timer(this);
    m_keyTimer->setInterval(500);
    m_keyTimer->onTimer = [this] {
        m_keyTimer->setEnabled(false);
        m_search.clear();
    };
}

TListPickerDropDown::~TListPickerDropDown() { m_keyTimer->setEnabled(false); }

void TListPickerDropDown::RunInternally(const std::function<void()>& f)
{
    // Put back also when a handler of the program's (OnSelect, OnChange) throws out of the step:
    // a mark left behind would take every later choice in the list for one of the drop-down's
    // own, and a click on an item would no longer close the popup.
    const QScopedValueRollback<bool> internal(m_internalCall, true);
    f();
}

void TListPickerDropDown::SelectFirst()
{
    if (PickerItemCount() > 0)
        SetPickerItemIndex(0);
}

void TListPickerDropDown::SelectLast()
{
    if (PickerItemCount() > 0)
        SetPickerItemIndex(PickerItemCount() - 1);
}

void TListPickerDropDown::SelectNext()
{
    const int next = PickerItemIndex() < 0 ? 0 : PickerItemIndex() + 1;
    if (next < PickerItemCount())
        SetPickerItemIndex(next);
}

void TListPickerDropDown::SelectPrevious()
{
    const int prev = PickerItemIndex() < 0 ? 0 : PickerItemIndex() - 1;
    if (prev >= 0 && prev < PickerItemCount())
        SetPickerItemIndex(prev);
}

void TListPickerDropDown::CreateList(TSelectorType type)
{
    if (!m_list) {
        m_list = new TExtCustomItemSelector(DropDownForm());
        m_list->move(0, 0);
        m_list->SetSelectorType(type);
        m_list->resize(m_list->width(), 150);
        // The list covers the popup: a wheel turn over it is the popup's (it steps the picker),
        // where the list on its own would scroll.
        m_list->viewport()->installEventFilter(this);
        m_list->Panel()->installEventFilter(this);
    }
    m_list->SetColor(DropDownColor);
    m_list->UpdateSelectorPanel();
    SetControl(m_list);
}

void TListPickerDropDown::UpdateSelector()
{
    if (!m_list)
        return;
    m_list->OnItemSelect = nullptr;
    m_list->SetColumns(Columns);
    m_list->SetImages(Images());
    m_list->ItemLayout = Layout;
    m_list->SetColor(DropDownColor);
    m_list->Items().OnChange = nullptr;
    m_list->Items().Clear();
    m_hotAfterChange.reset();
    FillListItems();
    m_listFilled = true;
    m_list->Items().OnChange = [this] { m_list->UpdateSelectorPanel(); };
    m_list->SetItemAppearance(m_itemAppearance);
    m_list->UpdateSelectorPanel();
    m_list->SetItemIndex(PickerItemIndex());
    m_list->OnItemSelect = [this](QObject*) {
        if (m_listSelecting)
            return;
        const QScopedValueRollback<bool> selecting(m_listSelecting, true);
        // The program may make the picker read-only while its list shows: a click or Return in
        // the list then chooses nothing, and the list goes back to the picker's item.
        if (ReadOnly()) {
            m_list->SetItemIndex(PickerItemIndex());
            if (!m_internalCall)
                DoHideDropDown(false);
            return;
        }
        SelectorItemSelected();
    };
    m_list->ShowHint = ShowHint;
}

void TListPickerDropDown::ListFollowsValue()
{
    if (!m_list || !(DroppedDown() || m_listFilled) || m_listSelecting)
        return;
    const QScopedValueRollback<bool> selecting(m_listSelecting, true);
    m_list->SetItemIndex(PickerItemIndex());
}

void TListPickerDropDown::PickerItemInserted(int index)
{
    if (m_list)
        m_hotAfterChange = TSelectorItems::IndexAfterInsertion(m_hotAfterChange.value_or(m_list->ItemHot()), index);
}

void TListPickerDropDown::PickerItemsRemoved(int index, int count)
{
    if (m_list)
        m_hotAfterChange =
            TSelectorItems::IndexAfterRemoval(m_hotAfterChange.value_or(m_list->ItemHot()), index, count);
}

void TListPickerDropDown::PickerItemsChanged()
{
    const int hot = m_hotAfterChange.value_or(m_list ? m_list->ItemHot() : -1);
    m_hotAfterChange.reset();
    if (!m_list || !(DroppedDown() || m_listFilled))
        return;
    // The list's selection handler may be running (a handler of OnSelect changed the items): the
    // list keeps its handlers and only takes the items again.
    const QScopedValueRollback<bool> selecting(m_listSelecting, true);
    m_list->Items().OnChange = nullptr;
    m_list->Items().Clear();
    FillListItems();
    m_list->Items().OnChange = [this] { m_list->UpdateSelectorPanel(); };
    m_list->UpdateSelectorPanel();
    m_list->SetItemIndex(PickerItemIndex());
    // The list took the items anew, which leaves none highlighted: the item the user went to
    // (with the wheel or the mouse) stays highlighted, so that Return still takes it.
    if (hot >= 0 && hot < m_list->Items().Count())
        m_list->Panel()->State().SetItemHot(hot);
}

void TListPickerDropDown::DoShowDropDown()
{
    TExtCustomDropDown::DoShowDropDown();
    // The list was given its item before it had a size to scroll in: the item is brought into
    // view now that the popup shows, not left wherever the list was scrolled when it closed.
    if (DroppedDown() && m_list)
        m_list->ScrollItemInView(m_list->ItemIndex());
}

bool TListPickerDropDown::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Wheel && m_list && (watched == m_list->viewport() || watched == m_list->Panel())) {
        const int dy = static_cast<QWheelEvent*>(e)->angleDelta().y();
        if (dy == 0)
            return false;
        e->accept();
        if (dy < 0)
            DropDownMouseWheelDown();
        else
            DropDownMouseWheelUp();
        return true;
    }
    return TExtCustomDropDown::eventFilter(watched, e);
}

void TListPickerDropDown::SelectorItemSelected()
{
    SetPickerItemIndex(m_list->ItemIndex());
    if (!m_internalCall)
        DoHideDropDown(false);
}

void TListPickerDropDown::SizeListForm()
{
    TDropDownForm* form = DropDownForm();
    if (!form)
        return;
    if (!m_list) {
        TExtCustomDropDown::SizeDropDownForm();
        return;
    }
    const QSize panel = m_list->GetPanelSize();
    m_list->resize(DropDownWidth() < 1 ? panel.width() : m_list->width(),
                   DropDownHeight() < 1 ? panel.height() : m_list->height());
    // The least size a shown popup keeps holds for the size with the scroll bar: taken before
    // the bar is added (a list sized while its popup shows) it would widen the list by the
    // difference.
    const QSize least = form->minimumSize();
    form->setMinimumSize(0, 0);
    TExtCustomDropDown::SizeDropDownForm();
    if (m_list->GetPanelSize().height() > form->height() - 2 * DropDownBorderWidth - BarsHeight())
        form->resize(form->width() + style()->pixelMetric(QStyle::PM_ScrollBarExtent), form->height());
    form->setMinimumSize(least);
}

bool TListPickerDropDown::SelectHotItem()
{
    if (!m_list || m_list->ItemHot() < 0)
        return false;
    m_list->SetItemIndex(m_list->ItemHot());
    return true;
}

void TListPickerDropDown::ListKeys(quint16 key, TShiftState shift, bool dropped, bool returnHandled, int step,
                                   bool endsNeedEditorOff)
{
    if (!m_list)
        return;
    if (key == VK_RETURN) {
        if (!returnHandled && OnSelect)
            OnSelect(this);
        return;
    }
    // A read-only picker keeps its item whatever key is pressed, as it keeps it under the wheel.
    if (ReadOnly())
        return;
    TPickerListKeys k;
    k.list = m_list;
    k.itemCount = PickerItemCount();
    k.step = step;
    k.dropped = dropped;
    k.editorEnabled = EditorEnabled();
    k.refill = [this] { UpdateSelector(); };
    k.internally = [this](std::function<void()> f) { RunInternally(f); };
    k.pickerEnd = [this, endsNeedEditorOff](bool first) {
        if (endsNeedEditorOff && EditorEnabled())
            return;
        if (first)
            SelectFirst();
        else
            SelectLast();
    };
    k.pickerStep = [this](bool next) {
        if (next)
            SelectNext();
        else
            SelectPrevious();
    };
    k.typed = [this](QChar c) {
        m_search += c;
        RunInternally([this] { m_list->LookupItem(m_search); });
        m_keyTimer->setEnabled(false);
        m_keyTimer->setEnabled(true);
    };
    HandlePickerListKey(k, key, shift);
}

void TListPickerDropDown::ListWheel(bool next)
{
    if (!isEnabled() || ReadOnly() || !m_list)
        return;
    RunInternally([&] {
        if (DroppedDown()) {
            if (next)
                m_list->HotNext();
            else
                m_list->HotPrevious();
        } else if (next) {
            m_list->SelectNext();
        } else {
            m_list->SelectPrevious();
        }
    });
}

void TListPickerDropDown::SetComponentStyle(TVekkoStyle style)
{
    TExtCustomDropDown::SetComponentStyle(style);
    SetItemAppearanceStyle(&m_itemAppearance, style);
}

void TListPickerDropDown::SetSelectionColorStyle(TSelectionColorStyle style)
{
    TExtCustomDropDown::SetSelectionColorStyle(style);
    if (m_list)
        m_list->ItemAppearance().SetColorStyle(style);
}

} // namespace controls::grid::dropdown
