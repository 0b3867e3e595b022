/*
 * The keypad panel and the calculator drop-down built on it. TCustomButtonPanel holds a list of
 * TButtonItem, sets their rectangles in the calculator's positions, paints each one in the theme's
 * normal, hot, pressed or disabled state, and reports a click when press and release fall on the
 * same button. TExtCalculatorDropdown puts such a panel in its drop-down form and passes the
 * clicked button's Tag and the keys of edit and popup to m_engine, which it wires with callbacks
 * for the length limit, the step before an action, hiding the popup and asking whether it shows. A
 * read-only calculator calculates nothing, and a number pasted right after an operator replaces
 * the result shown.
 */
#include "controls/grid/dropdown/CalculatorDropDown.h"

#include "controls/grid/dropdown/rules/DropDownDraw.h"
#include "platform/draw/Theme.h"
#include "platform/grid/Keys.h"

#include <QMouseEvent>
#include <QPaintEvent>

namespace controls::grid::dropdown {

using namespace platform;

// ButtonRect is not copied, so a copied item has no place until ArrangeButtons sets it; a source
// of another type goes to the base Assign.
void TButtonItem::Assign(const TPersistent* source)
{
    const auto* s = dynamic_cast<const TButtonItem*>(source);
    if (!s) {
        TPersistent::Assign(source);
        return;
    }
    Caption = s->Caption;
    CaptionColor = s->CaptionColor;
    Tag = s->Tag;
    ImageIndex = s->ImageIndex;
    Image = s->Image;
    Enabled = s->Enabled;
    Name = s->Name;
    Special = s->Special;
}

// --- the keypad ------------------------------------------------------------------------------------------

TCustomButtonPanel::TCustomButtonPanel(QWidget* parent) : QWidget(parent)
{
    // Mouse tracking lets mouseMoveEvent follow the hot button with no mouse button held.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Only a panel of its own repaints when its appearance changes; a keypad in a calculator
    // (ExtDropDown set) is not repainted here.
    m_appearance.OnChange = [this] {
        if (!ExtDropDown)
            update();
    };
}

void TCustomButtonPanel::SetButtons(const TButtonItems& buttons)
{
    // The items are replaced by copies, then placed; ArrangeButtons places nothing for a panel
    // type other than plCalculator.
    m_buttons.Assign(&buttons);
    ArrangeButtons();
}

void TCustomButtonPanel::SetButtonPanelType(TButtonPanelType type)
{
    if (type == m_type)
        return;
    m_type = type;
    ArrangeButtons();
}

void TCustomButtonPanel::SetImages(const TImageList* images)
{
    if (images == m_images)
        return;
    m_images = images;
    ArrangeButtons();
}

Rect TCustomButtonPanel::GetButtonsRect() { return Rect{0, 0, width(), height()}.inflated(-OffSetX, -OffSetY); }

// One size for every button, from the largest picture and the largest caption among all items,
// measured in the appearance font on a 1x1 scratch bitmap. Example with caption left, a 16x16
// picture, a 20x13 caption and button offsets of 2: width 16 + 4 + CaptionGap + 20, height max(16,
// 13) + 4 = 20.
QSize TCustomButtonPanel::GetButtonSize()
{
    Bitmap probe(1, 1);
    Canvas c(probe);
    c.font().font = m_appearance.Font;
    QSize picture(0, 0), caption(0, 0);
    for (int i = 0; i < m_buttons.Count(); ++i) {
        const TButtonItem* b = m_buttons[i];
        if (!b->Image.isEmpty())
            picture = picture.expandedTo(QSize(b->Image.width(), b->Image.height()));
        else if (m_images && b->ImageIndex >= 0)
            picture = picture.expandedTo(QSize(m_images->Width(), m_images->Height()));
        caption = caption.expandedTo(GetTextSize(c, b->Caption));
    }
    // When no button has caption text, no CaptionGap is added.
    const bool captions = caption.width() > 0;
    if (ButtonLayout == ilCaptionLeft || ButtonLayout == ilCaptionRight) {
        int w = picture.width() + 2 * ButtonOffSetX;
        if (captions)
            w += CaptionGap + caption.width();
        return QSize(w, std::max(picture.height(), caption.height()) + 2 * ButtonOffSetY);
    }
    int h = picture.height() + 2 * ButtonOffSetY;
    if (captions)
        h += CaptionGap + caption.height();
    return QSize(std::max(picture.width(), caption.width()) + 2 * ButtonOffSetX, h);
}

void TCustomButtonPanel::ResetButtons()
{
    ClearButtons();
    BuildButtons();
}

void TCustomButtonPanel::BuildButtons()
{
    // Only an empty calculator panel is filled, so calling again keeps the buttons it has;
    // ResetButtons clears first to build anew.
    if (m_buttons.Count() > 0 || m_type != plCalculator)
        return;
    for (const TCalcButtonDef& def : kCalculatorButtons) {
        TButtonItem* b = m_buttons.Add();
        b->Caption = QString::fromLatin1(def.caption);
        b->Name = QString::fromLatin1(def.name);
        b->Tag = def.tag;
        b->Special = def.special;
        // Special buttons get a CaptionColor of their own.
        if (def.special)
            b->CaptionColor = 0x000080;
    }
    ArrangeButtons();
}

void TCustomButtonPanel::ArrangeButtons()
{
    if (m_buttons.Count() == 0 || m_type != plCalculator)
        return;
    // The rectangles come from the whole panel less the offsets; buttons past the number of
    // rectangles keep the ButtonRect they had.
    const auto rects = ArrangeCalculatorButtons(Rect{0, 0, width(), height()}, OffSetX, OffSetY);
    for (int i = 0; i < m_buttons.Count() && i < int(rects.size()); ++i)
        m_buttons[i]->ButtonRect = rects[size_t(i)];
    update();
}

int TCustomButtonPanel::ButtonAtPos(QPoint p) const
{
    // The first button whose rectangle holds the point wins; -1 when none does.
    for (int i = 0; i < m_buttons.Count(); ++i)
        if (m_buttons[i]->ButtonRect.contains(p.x(), p.y()))
            return i;
    return -1;
}

void TCustomButtonPanel::InvalidateButton(int index)
{
    // An index of -1 does nothing, so m_hot and m_down can be passed when no button is hot or
    // down.
    if (index < 0 || index >= m_buttons.Count())
        return;
    update(m_buttons[index]->ButtonRect.inflated(8, 8).toQRect());
}

void TCustomButtonPanel::ButtonClick(int index)
{
    if (OnButtonClick)
        OnButtonClick(this, index);
}

void TCustomButtonPanel::DrawButton(int index, Canvas& c)
{
    if (index < 0 || index >= m_buttons.Count())
        return;
    const TButtonItem* b = m_buttons[index];
    const Rect r = b->ButtonRect;
    // A rectangle with both edges negative lies off the panel and is not drawn.
    if (r.left < 0 && r.right < 0)
        return;
    c.fillRect(r);
    const HTHEME theme = IsThemeActive() ? OpenThemeData(this, QStringLiteral("button")) : 0;
    if (theme) {
        // State order: a disabled panel wins over pressed, pressed over hot, hot over normal.
        const int state = !isEnabled() ? PBS_DISABLED : index == m_down ? PBS_PRESSED : index == m_hot ? PBS_HOT : PBS_NORMAL;
        DrawThemeBackground(theme, c, BP_PUSHBUTTON, state, r);
        CloseThemeData(theme);
    }
    c.font().font = m_appearance.Font;
    c.font().color = b->Special ? m_appearance.SpecialTextColor() : m_appearance.TextColor();
    c.setBkMode(BkMode::Transparent);
    const Rect inner = r.inflated(-ButtonOffSetX, -ButtonOffSetY);
    // The item's own Image is used before an entry of the image list.
    const Bitmap* picture = !b->Image.isEmpty() ? &b->Image.bitmap() : nullptr;
    const bool listPicture = !picture && m_images && b->ImageIndex >= 0;
    const QSize pic = picture ? QSize(picture->width(), picture->height())
                              : listPicture ? QSize(m_images->Width(), m_images->Height()) : QSize(0, 0);
    auto drawPicture = [&](int x, int y) {
        if (picture)
            c.draw(x, y, *picture);
        else if (listPicture)
            m_images->Draw(c, x, y, b->ImageIndex, b->Enabled);
    };
    const QSize cap = GetTextSize(c, b->Caption);
    Rect t = inner;
    // The caption and picture share the inner rectangle: the picture goes after the caption's
    // measured width or height plus CaptionGap, and a caption is centred only when there is no
    // picture.
    switch (ButtonLayout) {
    case ilCaptionLeft:
        t.right -= pic.width();
        c.drawText(b->Caption, t, DT_SINGLELINE | DT_VCENTER | (pic.isEmpty() ? DT_CENTER : DT_LEFT));
        drawPicture(inner.left + cap.width() + CaptionGap, inner.top + (inner.height() - pic.height()) / 2);
        break;
    case ilCaptionRight:
        drawPicture(inner.left, inner.top + (inner.height() - pic.height()) / 2);
        if (!pic.isEmpty())
            t.left = inner.left + pic.width() + CaptionGap;
        c.drawText(b->Caption, t, DT_SINGLELINE | DT_VCENTER | (pic.isEmpty() ? DT_CENTER : DT_LEFT));
        break;
    case ilCaptionTop:
        t.bottom -= pic.height();
        c.drawText(b->Caption, t, DT_SINGLELINE | DT_CENTER);
        drawPicture(inner.left + (inner.width() - pic.width()) / 2, inner.top + cap.height() + CaptionGap);
        break;
    case ilCaptionBottom:
        drawPicture(inner.left + (inner.width() - pic.width()) / 2,
                    b->Caption.isEmpty() ? inner.top + (inner.height() - pic.height()) / 2 : inner.top);
        t.top = inner.top + pic.height() + CaptionGap;
        c.drawText(b->Caption, t, DT_SINGLELINE | DT_CENTER);
        break;
    }
}

void TCustomButtonPanel::paintEvent(QPaintEvent*)
{
    Canvas c(this);
    const Color back = fromQColor(palette().color(QPalette::Window));
    c.brush() = Brush{back, BrushStyle::Solid};
    c.fillRect(Rect{0, 0, width(), height()});
    if (!ExtDropDown) {
        c.brush().style = BrushStyle::Clear;
        c.pen() = Pen{clBlack, 1, PenStyle::Solid};
        c.rectangle(Rect{0, 0, width(), height()});
    }
    // The hot button is drawn last, over its neighbours; with none hot, DrawButton(-1) returns at
    // once.
    for (int i = 0; i < m_buttons.Count(); ++i) {
        if (i == m_hot)
            continue;
        c.brush() = Brush{back, BrushStyle::Solid};
        DrawButton(i, c);
    }
    c.brush() = Brush{back, BrushStyle::Solid};
    DrawButton(m_hot, c);
}

void TCustomButtonPanel::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ArrangeButtons();
}

void TCustomButtonPanel::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A panel of its own (not a calculator's keypad) builds its keypad when it first shows.
    if (!ExtDropDown && m_buttons.Count() == 0)
        BuildButtons();
}

void TCustomButtonPanel::SetHot(int index)
{
    // A disabled button never becomes hot.
    if (index >= 0 && !m_buttons[index]->Enabled)
        index = -1;
    if (index == m_hot)
        return;
    // Both the old and the new hot button are repainted.
    InvalidateButton(m_hot);
    m_hot = index;
    InvalidateButton(m_hot);
}

void TCustomButtonPanel::SetDown(int index)
{
    if (index == m_down)
        return;
    InvalidateButton(m_down);
    m_down = index;
    InvalidateButton(m_down);
}

void TCustomButtonPanel::mousePressEvent(QMouseEvent* e)
{
    const int i = ButtonAtPos(e->position().toPoint());
    // Only the left button on an enabled item presses it; the event is accepted in every case.
    if (e->button() == Qt::LeftButton && i >= 0 && m_buttons[i]->Enabled)
        SetDown(i);
    e->accept();
}

void TCustomButtonPanel::mouseMoveEvent(QMouseEvent* e) { SetHot(ButtonAtPos(e->position().toPoint())); }

void TCustomButtonPanel::mouseReleaseEvent(QMouseEvent* e)
{
    e->accept();
    if (m_down < 0)
        return;
    // The pressed state is cleared before the click is reported, and a release off the pressed
    // button clicks nothing.
    const int pressed = m_down;
    SetDown(-1);
    if (ButtonAtPos(e->position().toPoint()) == pressed)
        ButtonClick(pressed);
}

void TCustomButtonPanel::leaveEvent(QEvent*) { SetHot(-1); }

// --- the calculator --------------------------------------------------------------------------------------

TExtCalculatorDropdown::TExtCalculatorDropdown(QWidget* parent) : TExtCustomDropDown(parent), m_engine(*this)
{
    // The keypad exists before the engine's callbacks are set and the edit type and precision are
    // chosen.
    CreateDropDownForm();
    m_engine.MaxLength = [this] { return MaxLength(); };
    m_engine.BeforeCalcAction = [this] { BeforeCalcAction(); };
    m_engine.HidePopup = [this](bool cancel) { DoHideDropDown(cancel); };
    m_engine.PopupVisible = [this] { return DropDownForm() && DropDownForm()->isVisible(); };
    // DropDownColor becomes the keypad's window colour each time the popup opens.
    DropDownColor = 0xFFFFFF;
    SetDropDownWidth(230);
    DropDownHeader().SetVisible(false);
    DropDownFooter().SetVisible(false);
    SetEditType(etFloat);
    SetPrecision(2);
    // Setting the style again copies the drop button's colours into the keypad appearance.
    SetComponentStyle(GetComponentStyle());
}

void TExtCalculatorDropdown::CreateDropDownForm()
{
    TExtCustomDropDown::CreateDropDownForm();
    // The keypad is made once; later calls only run the base form creation.
    if (m_keypad)
        return;
    m_keypad = new TCustomButtonPanel(DropDownForm());
    m_keypad->ExtDropDown = this;
    m_keypad->resize(m_keypad->width(), 150);
    m_keypad->BuildButtons();
    m_keypad->OnButtonClick = [this](QObject*, int index) { CalcButtonClick(index); };
    SetControl(m_keypad);
}

void TExtCalculatorDropdown::CalcButtonClick(int index)
{
    // The program may make the calculator read-only while its keypad shows: a button then
    // calculates nothing, as the keys in the edit do not.
    if (!m_keypad || index < 0 || index >= m_keypad->Buttons().Count() || isReadOnly())
        return;
    // The engine gets the button's Tag, not its index in the list.
    m_engine.ButtonClick(m_keypad->Buttons()[index]->Tag);
}

void TExtCalculatorDropdown::BeforeDropDown()
{
    TExtCustomDropDown::BeforeDropDown();
    if (DropDownForm())
        DropDownForm()->CancelOnDeActivate = false;
    // Appearance, colour and layout are set again on every opening, so changes made while closed
    // show at the next drop-down.
    if (m_keypad) {
        m_keypad->SetButtonAppearance(m_calcAppearance);
        QPalette p = m_keypad->palette();
        p.setColor(QPalette::Window, toQColor(DropDownColor));
        m_keypad->setPalette(p);
        m_keypad->ArrangeButtons();
    }
    m_engine.PopupOpening();
}

void TExtCalculatorDropdown::DoHideDropDown(bool cancel)
{
    // DroppedDown is read before the base hides the popup; the engine hears of a close only when
    // the popup was open.
    const bool wasDropped = DroppedDown();
    TExtCustomDropDown::DoHideDropDown(cancel);
    if (wasDropped)
        m_engine.PopupClosed(cancel);
}

void TExtCalculatorDropdown::DropDownFormKeyPress(QChar& key)
{
    // The typed key is kept before the base handler can change it, and the engine gets that first
    // value.
    const QChar typed = key;
    TExtCustomDropDown::DropDownFormKeyPress(key);
    if (!isReadOnly())
        m_engine.PopupKeyPress(typed);
}

void TExtCalculatorDropdown::DropDownFormKeyDown(quint16& key, TShiftState shift)
{
    const quint16 pressed = key;
    TExtCustomDropDown::DropDownFormKeyDown(key, shift);
    if (!isReadOnly())
        m_engine.PopupKeyDown(pressed);
}

void TExtCalculatorDropdown::KeyPress(QChar& key)
{
    // A read-only calculator calculates nothing from the keyboard: no operator, digit or
    // Backspace changes the value it shows.
    if (isReadOnly()) {
        TExtCustomDropDown::KeyPress(key);
        return;
    }
    // The engine decides the key and is given the base KeyPress to call for keys it leaves to the
    // edit.
    m_engine.EditKeyPress(key, [this](QChar& k) { TExtCustomDropDown::KeyPress(k); });
}

void TExtCalculatorDropdown::WMChar(TWMKey& msg)
{
    // Keys the engine takes (while closed, starting a new number, or the decimal separator) get
    // CharCode 0, so the base edit does not insert them.
    if (FEditorEnabled && !isReadOnly() && m_engine.ClosedEditKey(QChar(msg.CharCode))) {
        msg.CharCode = 0;
        return;
    }
    if (FEditorEnabled && !isReadOnly() &&
        (m_engine.NewNumberKey(QChar(msg.CharCode)) || m_engine.SeparatorKey(QChar(msg.CharCode)))) {
        msg.CharCode = 0;
        return;
    }
    const QChar typed(msg.CharCode);
    // The text before the key shows whether the key changed it.
    const QString before = GetText();
    // After an operator the next number starts anew: pasted, it takes the place of the result
    // shown, as a digit typed there does, where it went into that result wherever the caret stood.
    if (typed == QChar(22) && FEditorEnabled && !isReadOnly() && m_engine.Newval)
        SetValueSel(0, GetText().length());
    TExtCustomDropDown::WMChar(msg);
    // A number pasted (or cut, or taken back) is the number entered: the digits typed next join
    // it instead of starting a new one over it.
    if (TCalculatorEngine::EditingKey(typed) && GetText() != before)
        m_engine.Newval = false;
}

void TExtCalculatorDropdown::WMKeyDown(TWMKey& msg, TShiftState shift)
{
    const quint16 key = msg.CharCode;
    // Shift+Insert pastes as Ctrl+V does: right after an operator the number pasted takes the
    // place of the result shown, and a number pasted is the number entered.
    const bool paste = key == VK_INSERT && (shift & ssShift) && FEditorEnabled && !isReadOnly();
    const QString before = GetText();
    if (paste && m_engine.Newval)
        SetValueSel(0, GetText().length());
    TExtCustomDropDown::WMKeyDown(msg, shift);
    if (paste && GetText() != before)
        m_engine.Newval = false;
    // The engine sees the key after the edit has handled it.
    if (!isReadOnly())
        m_engine.EditKeyDownAfter(key);
}

void TExtCalculatorDropdown::SetShowThousandSeparator(bool on)
{
    if (on == m_showThousands)
        return;
    m_showThousands = on;
    // The value is read before the edit type changes and written back after, so switching between
    // etFloat and etMoney keeps the number.
    const double value = GetFloatValue();
    SetEditType(on ? etMoney : etFloat);
    SetFloatValue(value);
}

void TExtCalculatorDropdown::SetComponentStyle(TVekkoStyle style)
{
    TExtCustomDropDown::SetComponentStyle(style);
    const TExtButtonAppearance& b = ButtonAppearance();
    TButtonAppearance& a = m_calcAppearance;
    a.SetBorderColor(b.BorderColor());
    a.SetBorderColorHot(b.BorderColorHot());
    a.SetBorderColorDown(b.BorderColorDown());
    a.SetColor(b.Color());
    a.SetColorTo(b.ColorTo());
    a.SetColorDown(b.ColorDown());
    a.SetColorDownTo(b.ColorDownTo());
    a.SetColorHot(b.ColorHot());
    a.SetColorHotTo(b.ColorHotTo());
    a.SetColorDisabled(b.ColorDisabled());
    a.SetColorDisabledTo(b.ColorDisabledTo());
    // In the three Office 2010 styles both glow colours follow the hot colour; other styles use a
    // fixed down glow and the down-to colour for hot.
    if (style == controls::grid::tsOffice2010Blue || style == controls::grid::tsOffice2010Silver ||
        style == controls::grid::tsOffice2010Black) {
        a.GlowColorHot = a.GlowColorDown = b.ColorHot();
    } else {
        a.GlowColorDown = 0xD5C244;
        a.GlowColorHot = b.ColorDownTo();
    }
}

} // namespace controls::grid::dropdown
