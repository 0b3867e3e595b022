/*
 * Implements the colour picker drop-down: its colour items, the chosen item index and colour, the
 * four popup panels, and key, wheel and paint handling. The colour collection's change, insert and
 * remove handlers keep m_itemIndex and m_oldItemIndex on the items they named. SetSelectedColor
 * looks the colour up among the items and passes the result to SetItemIndex, which stores it,
 * moves the list and fires OnSelect. BeforeDropDown runs PreparePanel, which builds or reuses the
 * panel for the current style, hides the others, wires its pick callback and records the opening
 * colour; a cancelling DoHideDropDown puts that colour and item back. m_boxesSelecting keeps the
 * palette and the picker from answering each other's selection in a loop.
 */
#include "controls/grid/dropdown/ColorPickerDropDown.h"

#include "platform/grid/Keys.h"

#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>

namespace controls::grid::dropdown {

using namespace platform;

// An equal caption returns early, so Changed runs only on a real change.
void TColorItem::SetCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    Changed();
}

void TColorItem::SetColor(Color c)
{
    if (c == m_color)
        return;
    m_color = c;
    Changed();
}

void TColorItem::Assign(const TPersistent* source)
{
    // A source that is not a TColorItem goes to the base Assign.
    const auto* s = dynamic_cast<const TColorItem*>(source);
    if (!s) {
        TPersistent::Assign(source);
        return;
    }
    // Copying goes through the setters, so each field that differs calls Changed.
    SetCaption(s->m_caption);
    SetColor(s->m_color);
    Enabled = s->Enabled;
    Hint = s->Hint;
}

TExtColorPickerDropDown::TExtColorPickerDropDown(QWidget* parent) : TListPickerDropDown(parent)
{
    // Builds the popup and the panel for the starting style (csList) before any item can be added.
    CreateDropDownForm();
    // The edit shows the chosen item's caption: a caption changed, or the item taken out (its
    // colour's value then), changes what it shows.
    m_colors.OnChange = [this] {
        // An item given another colour no longer holds the colour chosen through it: that colour
        // stays, as a free colour (as when the item went), and a cancelled popup gives back the
        // colour it opened with, not the item's new one.
        if (m_itemIndex >= 0 && m_itemIndex < m_colors.Count() && m_colors[m_itemIndex]->GetColor() != m_selectedColor)
            m_itemIndex = -1;
        // Applies the same rule to the index a cancelled popup would give back, checked against
        // the colour it opened with.
        if (m_oldItemIndex >= 0 && m_oldItemIndex < m_colors.Count()
            && m_colors[m_oldItemIndex]->GetColor() != m_oldSelectedColor)
            m_oldItemIndex = -1;
        // Only the list style mirrors the items in a selector, so other styles just repaint.
        if (m_style == csList)
            PickerItemsChanged();
        update();
    };
    // The chosen colour item (and the one a cancelled popup gives back) stays chosen where an
    // insert or a delete moved it; one that went leaves its colour as a free colour.
    m_colors.OnInserted = [this](int index) {
        m_itemIndex = TColorItems::IndexAfterInsertion(m_itemIndex, index);
        m_oldItemIndex = TColorItems::IndexAfterInsertion(m_oldItemIndex, index);
        if (m_style == csList)
            PickerItemInserted(index);
    };
    m_colors.OnRemoved = [this](int index, int count) {
        m_itemIndex = TColorItems::IndexAfterRemoval(m_itemIndex, index, count);
        m_oldItemIndex = TColorItems::IndexAfterRemoval(m_oldItemIndex, index, count);
        if (m_style == csList)
            PickerItemsRemoved(index, count);
    };
    // No text editing: the content is painted by PaintContent.
    SetEditorEnabled(false);
    DropDownEnabled = true;
    SetDropDownHeight(200);
    DropDownHeader().SetVisible(false);
    DropDownFooter().SetVisible(false);
    setCursor(Qt::ArrowCursor);
    SetComponentStyle(GetComponentStyle());
}

TExtColorPickerDropDown::~TExtColorPickerDropDown() = default;

void TExtColorPickerDropDown::AddDefaultColors()
{
    // Each default colour is appended as a new item with no duplicate check, so a second call adds
    // them all again.
    for (const TNamedColor& c : DefaultPickerColors()) {
        TColorItem* item = m_colors.Add();
        item->SetCaption(QString::fromLatin1(c.name));
        item->SetColor(c.color);
    }
}

void TExtColorPickerDropDown::SetSelectedColor(Color c)
{
    // An equal colour does nothing, not even OnSelect.
    if (c == m_selectedColor)
        return;
    m_selectedColor = c;
    // The open palette shows the colour the program set, so that its keys go on from there.
    if (m_style == csDiscrete && m_boxes && DroppedDown() && !m_boxesSelecting) {
        const QScopedValueRollback<bool> selecting(m_boxesSelecting, true);
        m_boxes->SetSelectedColor(c);
    }
    // The first item with this colour wins: with two red items, the lower index is chosen. When
    // none matches, found stays -1 and SetItemIndex keeps m_selectedColor as a free colour.
    int found = -1;
    for (int i = 0; i < m_colors.Count(); ++i) {
        if (m_colors[i]->GetColor() == c) {
            found = i;
            break;
        }
    }
    SetItemIndex(found);
    update();
}

void TExtColorPickerDropDown::SetItemIndex(int index)
{
    // An index past the last item is ignored completely, with no OnSelect.
    if (index >= m_colors.Count())
        return;
    // Any index below the first item means none: it reads -1 like every other "none".
    index = std::max(index, -1);
    m_itemIndex = index;
    // Only a real item overwrites the colour. For example, -5 becomes -1 and the current colour
    // stays as it is.
    if (index >= 0)
        m_selectedColor = m_colors[index]->GetColor();
    if (m_style == csList)
        ListFollowsValue();
    update();
    // OnSelect fires even when the index did not change.
    if (OnSelect)
        OnSelect(this);
}

void TExtColorPickerDropDown::SetShowText(bool on)
{
    if (on == m_showText)
        return;
    m_showText = on;
    update();
}

QString TExtColorPickerDropDown::GetSelectedColorText() const
{
    // The caption is used only in list style with a valid item; otherwise the colour's value text
    // follows ColorValueText.
    if (m_style == csList && m_itemIndex >= 0 && m_itemIndex < m_colors.Count())
        return m_colors[m_itemIndex]->Caption();
    return dropdown::ColorValueText(m_selectedColor, ColorValueText);
}

// --- panels ----------------------------------------------------------------------------------------------

void TExtColorPickerDropDown::CreateDropDownForm()
{
    // The base form comes first, then the panel for the current style.
    TExtCustomDropDown::CreateDropDownForm();
    switch (m_style) {
    case csList:
        CreateList(stColor);
        break;
    case csDiscrete:
        CreateColorSelector();
        break;
    case csColorCube:
        CreateCubePanel();
        break;
    case csSpectrum:
        CreateSpectrumPanel();
        break;
    }
}

void TExtColorPickerDropDown::CreateColorSelector()
{
    // Each panel is created once and then reused. AddThemeColors runs only at creation, so the
    // palette is never filled twice.
    if (!m_boxes) {
        m_boxes = new TCustomColorSelector(DropDownForm());
        m_boxes->move(0, 0);
        m_boxes->AddThemeColors();
    }
    m_boxes->ArrangeBoxes();
    SetControl(m_boxes);
}

void TExtColorPickerDropDown::CreateCubePanel()
{
    if (!m_cube) {
        m_cube = new TExtColorCubePanel(DropDownForm());
        m_cube->move(0, 0);
    }
    SetControl(m_cube);
}

void TExtColorPickerDropDown::CreateSpectrumPanel()
{
    if (!m_spectrum) {
        m_spectrum = new TExtColorSpectrumPanel(DropDownForm());
        m_spectrum->move(0, 0);
    }
    SetControl(m_spectrum);
}

void TExtColorPickerDropDown::HideOtherPanels(QWidget* keep)
{
    // Hides every created panel except the one kept, so at most one shows.
    for (QWidget* w : std::initializer_list<QWidget*>{m_list, m_boxes, m_cube, m_spectrum})
        if (w && w != keep)
            w->hide();
}

void TExtColorPickerDropDown::FillListItems()
{
    // Copies each item's caption, colour and hint into the selector list, then passes on the box
    // size.
    for (int i = 0; i < m_colors.Count(); ++i) {
        TSelectorItem* item = m_list->Items().Add();
        item->SetCaption(m_colors[i]->Caption());
        item->SetColor(m_colors[i]->GetColor());
        item->Hint = m_colors[i]->Hint;
    }
    m_list->SetColorBoxHeight(ColorBoxHeight);
    m_list->SetColorBoxWidth(ColorBoxWidth);
}

template <typename Panel>
bool TExtColorPickerDropDown::RefusedWhileReadOnly(Panel* panel)
{
    // The program may make the picker read-only while its popup shows: a click or Return in the
    // panel then chooses nothing, and the panel goes back to the picker's colour.
    if (!ReadOnly())
        return false;
    panel->SetSelectedColor(m_selectedColor);
    panel->update();
    if (!m_internalCall)
        DoHideDropDown(false);
    return true;
}

void TExtColorPickerDropDown::PreparePanel(TColorSelectionStyle style)
{
    switch (style) {
    case csList:
        CreateList(stColor);
        HideOtherPanels(m_list);
        UpdateSelector();
        // The list's draw event is wrapped so OnDrawColor receives the picker as sender. Without a
        // handler the event is cleared, so an old wrapper is not kept.
        m_list->OnDrawItem = OnDrawColor ? TDrawItemEvent([this](QObject*, Canvas& c, const Rect& r, int i) {
            OnDrawColor(this, c, r, i);
        })
                                         : TDrawItemEvent();
        m_oldItemIndex = m_itemIndex;
        break;
    case csDiscrete:
        CreateColorSelector();
        HideOtherPanels(m_boxes);
        // The callback is removed while the palette is set to the current colour, so that setting
        // is not taken as a pick. It is wired again below.
        m_boxes->OnItemSelect = nullptr;
        m_boxes->SetSelectedColor(m_selectedColor);
        m_boxes->ArrangeBoxes();
        m_boxes->OnItemSelect = [this](QObject*) {
            if (m_boxesSelecting)
                return;
            const QScopedValueRollback<bool> selecting(m_boxesSelecting, true);
            if (RefusedWhileReadOnly(m_boxes))
                return;
            // A palette pick is stored as a free colour: SetItemIndex(-1) clears any item that
            // SetSelectedColor matched by colour.
            SetSelectedColor(m_boxes->SelectedColor());
            SetItemIndex(-1);
            // The popup stays open while m_internalCall is set.
            if (!m_internalCall)
                DoHideDropDown(false);
        };
        m_boxes->SetItemColorStyle(SelectionColorStyle());
        m_boxes->show();
        break;
    case csColorCube:
        CreateCubePanel();
        HideOtherPanels(m_cube);
        m_cube->SetSelectedColor(m_selectedColor);
        m_cube->InitCells();
        m_cube->ResetPanel();
        m_cube->OnSelect = [this](QObject*) {
            if (RefusedWhileReadOnly(m_cube))
                return;
            SetSelectedColor(m_cube->SelectedColor());
            SetItemIndex(-1);
            // Cube and spectrum picks close the popup whether or not m_internalCall is set.
            DoHideDropDown(false);
        };
        m_cube->show();
        break;
    case csSpectrum:
        CreateSpectrumPanel();
        HideOtherPanels(m_spectrum);
        m_spectrum->SetSelectedColor(m_selectedColor);
        m_spectrum->ArrangePanel();
        m_spectrum->OnSelect = [this](QObject*) {
            if (RefusedWhileReadOnly(m_spectrum))
                return;
            SetSelectedColor(m_spectrum->SelectedColor());
            SetItemIndex(-1);
            DoHideDropDown(false);
        };
        m_spectrum->show();
        break;
    }
    // The colour a cancel restores is recorded once the panel is ready.
    m_oldSelectedColor = m_selectedColor;
}

void TExtColorPickerDropDown::BeforeDropDown()
{
    TListPickerDropDown::BeforeDropDown();
    PreparePanel(m_style);
    m_oldItemIndex = m_itemIndex;
}

void TExtColorPickerDropDown::SetColorSelectionStyle(TColorSelectionStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    // Another panel: the size the popup had with the one before is no size of this one (a cube
    // cut down to a list's size).
    ForgetUserDropDownSize();
    PreparePanel(style);
    // Fits the form to the new panel.
    SizeDropDownForm();
    if (DropDownForm())
        DropDownForm()->update();
}

void TExtColorPickerDropDown::PlaceDropDownControl()
{
    TExtCustomDropDown::PlaceDropDownControl();
    // Panels other than the list keep a fixed size, so the form is made not resizable.
    if (m_style != csList && DropDownForm())
        DropDownForm()->Sizeable = false;
}

void TExtColorPickerDropDown::SizeDropDownForm()
{
    TDropDownForm* form = DropDownForm();
    if (!form)
        return;
    if (m_style == csList) {
        SizeListForm();
        return;
    }
    QWidget* panel = Control();
    // A shown panel sets the size. For example, a 200×150 panel with a border width of 1 and
    // BarsHeight() of 0 gives a 202×152 form. Without a shown panel, the width is the picker's own
    // and the height is borders and bars only.
    const bool shown = panel && !panel->isHidden();
    int w = shown ? panel->width() + 2 * DropDownBorderWidth : width();
    int h = 2 * DropDownBorderWidth + BarsHeight();
    if (shown)
        h += panel->height();
    form->resize(w, h);
}

void TExtColorPickerDropDown::DoHideDropDown(bool cancel)
{
    // Read before the base hides the popup, after which DroppedDown is false. Only a cancel of an
    // open popup restores anything.
    const bool wasDropped = DroppedDown();
    TExtCustomDropDown::DoHideDropDown(cancel);
    if (!wasDropped || !cancel)
        return;
    // A cancelled popup leaves the picker as it was when it opened, whatever the keys moved.
    const int oldIndex = m_oldItemIndex;
    if (m_style == csDiscrete && m_boxes) {
        // The palette callback is dropped so restoring its colour is not a pick. PreparePanel
        // wires it again on the next open.
        m_boxes->OnItemSelect = nullptr;
        m_boxes->SetSelectedColor(m_oldSelectedColor);
    }
    // One OnSelect for the restored value: through the item, or the free colour kept by index -1.
    if (oldIndex >= 0 && oldIndex < m_colors.Count()) {
        SetItemIndex(oldIndex);
    } else {
        // The colour is set directly because SetItemIndex(-1) keeps m_selectedColor.
        m_selectedColor = m_oldSelectedColor;
        SetItemIndex(-1);
    }
}

// --- keys and wheel --------------------------------------------------------------------------------------

void TExtColorPickerDropDown::WMKeyDown(TWMKey& msg, TShiftState shift)
{
    const quint16 key = msg.CharCode;
    const bool alt = AltDown() || (shift & ssAlt);
    bool handled = false;
    // Return in an open popup picks the hot entry. In palette style, the box's SetItemIndex goes
    // through OnItemSelect, and handled stops the second OnSelect below.
    if (isEnabled() && DroppedDown() && key == VK_RETURN) {
        if (m_style == csList)
            handled = SelectHotItem();
        else if (m_style == csDiscrete && m_boxes && m_boxes->ItemHot() >= 0) {
            m_boxes->SetItemIndex(m_boxes->ItemHot());
            handled = true;
        }
    }
    // This is the open state before the base's key handling, which may open or close the popup.
    const bool dropped = DroppedDown();
    TExtCustomDropDown::WMKeyDown(msg, shift);
    // A disabled picker or an Alt combination gets only the base's handling.
    if (!isEnabled() || alt)
        return;
    if (m_style == csList)
        ListKeys(key, shift, dropped, handled, Columns);
    if (m_style == csDiscrete && m_boxes) {
        // A read-only picker leaves the palette where it is.
        if (!ReadOnly())
            RunInternally([&] { m_boxes->HandleKey(key, EditorEnabled(), dropped); });
        // A Return that picked nothing still reports OnSelect.
        if (key == VK_RETURN && !handled && OnSelect)
            OnSelect(this);
    }
}

void TExtColorPickerDropDown::SelectNextValue()
{
    TExtCustomDropDown::SelectNextValue();
    // With the palette open, the wheel moves only the hot box; with it closed, it selects the next
    // colour directly.
    if (m_style == csList)
        ListWheel(true);
    else if (m_style == csDiscrete && m_boxes && isEnabled() && !ReadOnly())
        RunInternally([this] {
            if (DroppedDown())
                m_boxes->Model().HotNext();
            else
                m_boxes->Model().SelectNext();
        });
}

void TExtColorPickerDropDown::SelectPreviousValue()
{
    TExtCustomDropDown::SelectPreviousValue();
    if (m_style == csList)
        ListWheel(false);
    else if (m_style == csDiscrete && m_boxes && isEnabled() && !ReadOnly())
        RunInternally([this] {
            if (DroppedDown())
                m_boxes->Model().HotPrevious();
            else
                m_boxes->Model().SelectPrevious();
        });
}

// --- styles and painting ---------------------------------------------------------------------------------

void TExtColorPickerDropDown::PaintContent(Canvas& c)
{
    // Draws in the area left of the button, inset by 1 pixel.
    TExtCustomDropDown::PaintContent(c);
    const int bw = Button() ? Button()->width() : 0;
    const Rect r{1, 1, width() - bw - 2, height() - 2};
    // A handler replaces all of the picker's own drawing.
    if (OnDrawSelectedColor) {
        OnDrawSelectedColor(this, c, r);
        return;
    }
    // For clNone, neither a box nor text is drawn.
    if (m_selectedColor == clNone)
        return;
    const int x = r.left + 4;
    // The box is centred vertically: a height of 22 with a box of 14 gives y = (22 − 14) / 2 + 1 =
    // 5.
    const int y = (height() - ColorBoxHeight) / 2 + r.top;
    const Rect box{x, y, x + ColorBoxWidth, y + ColorBoxHeight};
    c.pen() = Pen{clBlack, 1, PenStyle::Solid};
    c.brush() = Brush{m_selectedColor, BrushStyle::Solid};
    c.rectangle(box);
    if (!m_showText)
        return;
    Rect tr{box.right + 4, r.top, r.right, r.bottom};
    c.font().font = font();
    // With focus, the text sits on the highlight colour. It is drawn in window text when the
    // editor is enabled, and in highlight text otherwise.
    if (hasFocus()) {
        c.brush() = Brush{clHighlight, BrushStyle::Solid};
        c.fillRect(tr);
        c.font().color = EditorEnabled() ? clWindowText : clHighlightText;
    } else {
        c.brush() = Brush{GetColor(), BrushStyle::Solid};
        c.fillRect(tr);
        c.font().color = clWindowText;
    }
    c.setBkMode(BkMode::Transparent);
    c.drawText(GetSelectedColorText(), tr, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
}

} // namespace controls::grid::dropdown
