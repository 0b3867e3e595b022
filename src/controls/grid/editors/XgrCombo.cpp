/*
 * Builds a QComboBox that keeps framework-style properties (text, items carrying object pointers,
 * selection), tracks whether its list is open, paints its own button and borders over the style's
 * painting when its settings ask for it, swaps background colours on focus and enable changes, and
 * keeps a caption label placed. m_droppedDown is set in showPopup and cleared by hidePopup or by
 * the event filter when the list's window hides. hidePopup then calls DroppedUp, and the filter
 * calls PopupHidden, which calls DroppedUp by default; DroppedUp repaints the button band and
 * fires OnDropUp. Colours pass through SetPlainColor and ApplyColor into the palette's Base and
 * Button roles.
 */
#include "controls/grid/editors/XgrCombo.h"

#include "controls/grid/editors/FlatLook.h"

#include "controls/grid/style/ExtStyle.h"
#include "platform/draw/Frames.h"
#include "platform/draw/Theme.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QVariant>

namespace controls::grid {

using platform::Canvas;
using platform::clNone;
using platform::Rect;

namespace {

// The platform's vertical scroll bar width; the button is two pixels wider by default.
constexpr int kScrollBarWidth = 17;
// The role under which each item's TObject pointer is stored as a quintptr.
constexpr int kItemObjectRole = Qt::UserRole + 7;

} // namespace

TXgrCustomCombo::TXgrCustomCombo(QWidget* owner) : QComboBox(owner)
{
    setMouseTracking(true);
    setInsertPolicy(QComboBox::NoInsert);
    // 17 + 2 = 19 pixels, the same as the field's default.
    m_buttonWidth = kScrollBarWidth + 2;
    m_isThemed = IsComCtl32Version6();
    SetStyle(csDropDown);
    ApplyColor();
    // Qt keeps one entry per filter object, so calling this again in showPopup adds no duplicate
    // filter.
    WatchPopup();
}

void TXgrCustomCombo::WatchPopup()
{
    // The list's window and the list itself: its own hide, and the keys typed at it.
    QAbstractItemView* list = view();
    list->installEventFilter(this);
    // When the view is its own window, the one filter serves both purposes.
    if (QWidget* popup = list->window(); popup != list)
        popup->installEventFilter(this);
}

TXgrCustomCombo::~TXgrCustomCombo()
{
    // Stops UpdateLabel and the resize and move handlers from placing the label during teardown.
    m_destroying = true;
}

// --- the framework combo's properties ----------------------------------------------------------

void TXgrCustomCombo::SetStyle(TComboBoxStyle style)
{
    m_style = style;
    // Only csDropDown and csSimple have a text field; the other styles are pick lists.
    const bool editable = style == csDropDown || style == csSimple;
    if (editable != isEditable()) {
        // The line edit passes its focus on to the combo; the combo would lose the focus when
        // the dropped line edit is deleted later, whatever has the focus by then.
        if (QLineEdit* dropped = editable ? nullptr : lineEdit())
            dropped->setFocusProxy(nullptr);
        setEditable(editable);
        // Runs after setEditable, so descendants receive the line edit that was just created.
        if (editable && lineEdit())
            EditFieldMade(lineEdit());
    }
    if (editable && lineEdit()) {
        // A MaxLength of 0 maps to the 32767 cap.
        lineEdit()->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
        // Typing completes to the first item that starts with the typed text (the platform
        // combo's AutoComplete); an item is never inserted by the combo itself.
        if (completer())
            completer()->setCaseSensitivity(Qt::CaseInsensitive);
    }
    update();
}

QString TXgrCustomCombo::Text() const
{
    // In editable mode the typed text is returned even when it matches no item; a pick list with
    // index -1 gives an empty string.
    if (isEditable())
        return lineEdit() ? lineEdit()->text() : currentText();
    return currentIndex() >= 0 ? itemText(currentIndex()) : QString();
}

void TXgrCustomCombo::SetText(const QString& text)
{
    if (isEditable()) {
        setEditText(text);
        return;
    }
    // A pick list shows items only: a text that is no item leaves the selection alone.
    const int i = IndexOfItem(text);
    if (i >= 0)
        setCurrentIndex(i);
}

void TXgrCustomCombo::SetItemIndex(int index)
{
    // An index outside the list clears the selection: SetItemIndex(5) with 3 items sets -1.
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
}

platform::TObject* TXgrCustomCombo::ItemObject(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    // Items without data give an invalid QVariant, whose quintptr value is 0, so the result is
    // nullptr.
    return reinterpret_cast<platform::TObject*>(itemData(index, kItemObjectRole).value<quintptr>());
}

int TXgrCustomCombo::AddItem(const QString& text, platform::TObject* object)
{
    // Adding an item changes neither the selection nor what is typed in an editable combo.
    const QString keep = isEditable() ? Text() : QString();
    const int before = currentIndex();
    const QSignalBlocker block(this);
    addItem(text);
    setItemData(count() - 1, QVariant::fromValue(reinterpret_cast<quintptr>(object)), kItemObjectRole);
    // Qt selects the first item added to an empty combo (index goes from -1 to 0). That is undone
    // here, and the typed text is put back.
    if (currentIndex() != before) {
        setCurrentIndex(before);
        if (isEditable())
            setEditText(keep);
    }
    return count() - 1;
}

void TXgrCustomCombo::ClearItems()
{
    const QString keep = isEditable() ? Text() : QString();
    // Not signal-blocked, unlike AddItem and SetItems, so the combo's change signals can fire
    // here.
    clear();
    if (isEditable())
        setEditText(keep);
}

int TXgrCustomCombo::IndexOfItem(const QString& text) const
{
    // Linear scan; an exact, case-sensitive match, the first of any duplicates.
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == text)
            return i;
    return -1;
}

platform::TStringList TXgrCustomCombo::Items() const
{
    platform::TStringList list;
    for (int i = 0; i < count(); ++i)
        list.AddObject(itemText(i), ItemObject(i));
    return list;
}

void TXgrCustomCombo::SetItems(const platform::TStringList& items)
{
    const QString keep = isEditable() ? Text() : QString();
    const QSignalBlocker block(this);
    clear();
    for (int i = 0; i < items.Count(); ++i) {
        addItem(items.Strings(i));
        setItemData(i, QVariant::fromValue(reinterpret_cast<quintptr>(items.Objects(i))), kItemObjectRole);
    }
    // After a refill no item is current; an editable combo keeps what was typed.
    setCurrentIndex(-1);
    if (isEditable())
        setEditText(keep);
}

void TXgrCustomCombo::SetMaxLength(int length)
{
    // Negative lengths count as 0, that is, no limit.
    m_maxLength = length < 0 ? 0 : length;
    if (lineEdit())
        lineEdit()->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

void TXgrCustomCombo::SetDroppedDown(bool down)
{
    // m_droppedDown itself changes only inside showPopup, hidePopup and the event filter.
    if (down == m_droppedDown)
        return;
    if (down)
        showPopup();
    else
        hidePopup();
}

int TXgrCustomCombo::SelStart() const
{
    if (!lineEdit())
        return 0;
    // With no selection, the start is the cursor position.
    return lineEdit()->hasSelectedText() ? lineEdit()->selectionStart() : lineEdit()->cursorPosition();
}

void TXgrCustomCombo::SetSelStart(int start)
{
    if (lineEdit())
        lineEdit()->setCursorPosition(start);
}

int TXgrCustomCombo::SelLength() const
{
    return lineEdit() && lineEdit()->hasSelectedText() ? int(lineEdit()->selectedText().size()) : 0;
}

void TXgrCustomCombo::SetSelLength(int length)
{
    if (!lineEdit())
        return;
    // The new selection is anchored at the current SelStart, so it replaces any existing
    // selection's length.
    const int start = SelStart();
    lineEdit()->setSelection(start, length);
}

void TXgrCustomCombo::SelectAll()
{
    if (lineEdit())
        lineEdit()->selectAll();
}

void TXgrCustomCombo::showPopup()
{
    WatchPopup();
    m_droppedDown = true;
    // Reapplied on each opening so the list is at least DropWidth pixels wide.
    if (m_dropWidth > 0)
        view()->setMinimumWidth(m_dropWidth);
    QComboBox::showPopup();
    // Only the button band at the right is repainted, to show the dropped state.
    update(Rect{width() - m_buttonWidth, 0, width(), height()}.toQRect());
}

void TXgrCustomCombo::hidePopup()
{
    const bool wasDown = m_droppedDown;
    // Cleared before the base call, so a Hide of the list's window during it finds m_droppedDown
    // false in eventFilter and OnDropUp fires once, not twice.
    m_droppedDown = false;
    QComboBox::hidePopup();
    if (wasDown)
        DroppedUp();
}

void TXgrCustomCombo::DroppedUp()
{
    update(Rect{width() - m_buttonWidth, 0, width(), height()}.toQRect());
    if (OnDropUp)
        OnDropUp(this);
}

void TXgrCustomCombo::PopupHidden() { DroppedUp(); }

bool TXgrCustomCombo::eventFilter(QObject* watched, QEvent* e)
{
    QAbstractItemView* list = view();
    // The window check also requires a separate popup window; a view that is its own window is
    // handled by hidePopup only.
    if (e->type() == QEvent::Hide && m_droppedDown && watched == list->window() && watched != list) {
        // Qt closed the list itself, without hidePopup.
        m_droppedDown = false;
        PopupHidden();
    } else if (e->type() == QEvent::KeyPress && watched == list && m_search.ListKey(*static_cast<QKeyEvent*>(e))) {
        return true;
    }
    return QComboBox::eventFilter(watched, e);
}

void TXgrCustomCombo::keyPressEvent(QKeyEvent* e)
{
    // A closed combo offers each key to the search; unconsumed keys get the QComboBox handling.
    if (!m_search.ClosedKey(*e))
        QComboBox::keyPressEvent(e);
}

// --- published additions -----------------------------------------------------------------------

void TXgrCustomCombo::SetBorderColor(Color c)
{
    if (c == m_borderColor)
        return;
    m_borderColor = c;
    update();
}

void TXgrCustomCombo::SetButtonWidth(int width)
{
    // Out-of-range values are ignored: 40 leaves the width unchanged.
    if (width < 14 || width > 32)
        return;
    m_buttonWidth = width;
    update();
}

void TXgrCustomCombo::SetFlat(bool on)
{
    if (on == m_flat)
        return;
    m_flat = on;
    m_ctl3D = !on;
    // Turning flat on with FlatParentColor takes the parent's window colour. Otherwise the colour
    // recorded while loading returns.
    if (m_flatParentColor && on && parentWidget())
        SetColor(ParentBrushColor());
    else
        SetColor(m_loadedColor);
    update();
}

void TXgrCustomCombo::SetFlatLineColor(Color c)
{
    m_flatLineColor = c;
    update();
}

void TXgrCustomCombo::SetFlatParentColor(bool on)
{
    m_flatParentColor = on;
    update();
}

void TXgrCustomCombo::SetEtched(bool on)
{
    if (on == m_etched)
        return;
    m_etched = on;
    update();
}

void TXgrCustomCombo::SetDropWidth(int width)
{
    m_dropWidth = width;
    if (width > 0)
        view()->setMinimumWidth(width);
}

QString TXgrCustomCombo::LabelCaption() const { return m_label.Caption(); }

void TXgrCustomCombo::SetLabelCaption(const QString& caption)
{
    m_label.SetCaption(caption);
    UpdateLabel();
}

void TXgrCustomCombo::SetLabelPosition(TLabelPosition position)
{
    m_label.Position = position;
    UpdateLabel();
}

void TXgrCustomCombo::SetLabelMargin(int margin)
{
    m_label.Margin = margin;
    UpdateLabel();
}

void TXgrCustomCombo::SetLabelTransparent(bool on)
{
    m_label.Transparent = on;
    UpdateLabel();
}

void TXgrCustomCombo::SetLabelAlwaysEnabled(bool on)
{
    m_label.AlwaysEnabled = on;
    UpdateLabel();
}

void TXgrCustomCombo::SetLabelFont(const QFont& f)
{
    // With ParentFont on, the given font is not stored; the label follows the control's font
    // instead.
    if (!m_parentFont)
        m_label.Font = f;
    UpdateLabel();
}

void TXgrCustomCombo::SetParentFont(bool on)
{
    m_parentFont = on;
    UpdateLabel();
}

Color TXgrCustomCombo::GetColor() const { return m_parentColor ? ParentBrushColor() : m_color; }

void TXgrCustomCombo::SetColor(Color c)
{
    // Only a colour set while loading becomes m_loadedColor, the colour that SetFlat and Loaded
    // fall back to.
    if (m_loading)
        m_loadedColor = c;
    SetPlainColor(c);
}

void TXgrCustomCombo::SetPlainColor(Color c)
{
    m_color = c;
    // An explicit colour always switches ParentColor off.
    m_parentColor = false;
    ApplyColor();
}

void TXgrCustomCombo::SetParentColor(bool on)
{
    m_parentColor = on;
    ApplyColor();
}

void TXgrCustomCombo::SetEnabled(bool on)
{
    // Taken before setEnabled changes the state. The label follows only real changes made outside
    // loading, and never when AlwaysEnabled is set.
    const bool changed = on != isEnabled();
    setEnabled(on);
    if (m_loading || !changed)
        return;
    if (m_label.Label() && !m_label.AlwaysEnabled) {
        m_label.FollowEnabled(on);
        UpdateLabel();
    }
}

void TXgrCustomCombo::SetVisible(bool on)
{
    // Kept apart from isHidden so UpdateLabel knows the requested visibility; the label is shown
    // and hidden together with the control.
    m_visible = on;
    setVisible(on);
    if (QLabel* label = m_label.Label())
        label->setVisible(on);
}

void TXgrCustomCombo::Init() { m_normalColor = GetColor(); }

void TXgrCustomCombo::SelectItem(const QString& text)
{
    const int i = IndexOfItem(text);
    if (i >= 0)
        setCurrentIndex(i);
}

void TXgrCustomCombo::Loaded()
{
    m_loading = false;
    if (m_dropWidth > 0)
        view()->setMinimumWidth(m_dropWidth);
    m_oldColor = m_loadedColor;
    // Skipped only when FlatParentColor is on and Flat is off.
    if (!m_flatParentColor || m_flat)
        SetPlainColor(m_loadedColor);
    m_label.FollowEnabled(isEnabled());
    UpdateLabel();
    // Runs last, so the colour restored on focus loss is the colour after loading.
    Init();
}

// --- painting -----------------------------------------------------------------------------------

bool TXgrCustomCombo::DoVisualStyles() const { return m_isThemed && platform::IsThemeActive(); }

bool TXgrCustomCombo::IsMouseButtonDown() const
{
    return QGuiApplication::mouseButtons() & (Qt::LeftButton | Qt::RightButton);
}

bool TXgrCustomCombo::IsActive() const
{
    // Hovering counts as active as much as having the focus.
    return m_mouseInControl || hasFocus() || QApplication::focusWidget() == this;
}

bool TXgrCustomCombo::IsFocusBorderActive() const { return IsActive() && m_focusBorder; }

bool TXgrCustomCombo::OwnPainting() const
{
    if (IsVista && ButtonColor == clNone)
        return false;
    // Any one of these settings makes the control paint its own button and borders.
    return m_flat || ButtonColor != clNone || m_borderColor != clNone
           || (m_focusBorderColor != clNone && m_hasFocus) || (!isEnabled() && DoVisualStyles() && !m_disabledBorder);
}

void TXgrCustomCombo::paintEvent(QPaintEvent* e)
{
    // The style paints first; the button and borders below are painted on top of it.
    QComboBox::paintEvent(e);
    const bool ltr = layoutDirection() == Qt::LeftToRight;
    const bool own = OwnPainting();
    // What the border painting of the window frame adds in every case.
    const bool frame = m_flat || (!isEnabled() && DoVisualStyles() && !m_disabledBorder)
                       || (m_focusBorderColor != clNone && hasFocus()) || m_borderColor != clNone;
    if (!own && !frame)
        return;
    QPainter painter(this);
    Canvas canvas(painter);
    if (own && ltr && m_style != csSimple) {
        // The band of the button is the control's own: the style's arrow does not show there.
        // Right to left the list's button stands at the left and the style paints it; the right
        // edge holds the text.
        canvas.brush() = platform::Brush{GetColor(), platform::BrushStyle::Solid};
        // The fill starts four pixels left of the button band so that the style's arrow is
        // covered.
        canvas.fillRect(Rect{width() - m_buttonWidth - 4, 0, width(), height()});
        DrawComboButton(canvas);
    }
    if ((own && ltr) || frame) {
        // The button's frame goes round the list's button, at the left edge right to left.
        if (!ltr) {
            // Mirroring lets the left-to-right border code place the button frame at the left
            // edge.
            painter.translate(width(), 0);
            painter.scale(-1, 1);
        }
        DrawBorders(canvas);
    }
}

void TXgrCustomCombo::DrawComboButton(Canvas& canvas)
{
    TDropButton b;
    b.buttonColor = ButtonColor;
    b.buttonColorHot = ButtonColorHot;
    b.buttonColorDown = ButtonColorDown;
    b.buttonBorderColor = ButtonBorderColor;
    b.buttonTextColor = ButtonTextColor;
    b.buttonTextColorDown = ButtonTextColorDown;
    b.hover = m_buttonHover;
    b.mouseDown = IsMouseButtonDown();
    b.dropped = m_droppedDown;
    b.enabled = isEnabled();
    b.visualStyles = DoVisualStyles();
    DrawDropButton(canvas, this, width(), height(), m_buttonWidth, b, false);
}

void TXgrCustomCombo::DrawBorders(Canvas& canvas)
{
    // Enabled, not flat and with no border colours: nothing to draw.
    if (isEnabled() && !m_flat && m_borderColor == clNone && m_focusBorderColor == clNone)
        return;
    if (IsVista && m_borderColor == clNone)
        return;
    // Saving and restoring keeps the border's pens and brushes from reaching later painting.
    const int state = canvas.saveState();
    DrawControlBorder(canvas);
    // csSimple has no button, and XP with visual styles leaves its frame to the style.
    if (!(m_style == csSimple || (IsWinXP && DoVisualStyles())))
        DrawFlatButtonFrame(canvas, width(), height(), m_buttonWidth, IsActive(), false, m_droppedDown);
    canvas.restoreState(state);
}

void TXgrCustomCombo::DrawControlBorder(Canvas& canvas)
{
    TFlatBorder b;
    b.enabled = isEnabled();
    b.themed = m_isThemed;
    b.disabledBorder = m_disabledBorder;
    b.borderColor = m_borderColor;
    b.focusBorderColor = m_focusBorderColor;
    b.hasFocus = m_hasFocus;
    b.focusBorderActive = IsFocusBorderActive();
    b.parentColor = ParentBrushColor();
    b.controlColor = GetColor();
    b.buttonWidth = m_buttonWidth;
    b.flat = m_flat;
    b.flatLineColor = m_flatLineColor;
    DrawFlatControlBorder(canvas, width(), height(), b);
}

// --- label --------------------------------------------------------------------------------------

void TXgrCustomCombo::UpdateLabel()
{
    // The label is placed as visible only while the control is both requested visible and not
    // hidden.
    if (!m_destroying)
        m_label.Place(m_parentFont, m_visible && !isHidden());
}

// --- colours ------------------------------------------------------------------------------------

Color TXgrCustomCombo::ParentBrushColor() const
{
    // With no parent, clBtnFace stands in as the parent colour.
    if (!parentWidget())
        return platform::clBtnFace;
    return platform::fromQColor(parentWidget()->palette().color(QPalette::Window));
}

void TXgrCustomCombo::ApplyColor()
{
    QPalette p = palette();
    const QColor c = platform::toQColor(platform::colorToRgb(GetColor()));
    // A colour that converts to an invalid QColor leaves the palette as it is.
    if (!c.isValid())
        return;
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Button, c);
    setPalette(p);
    update();
}

// --- focus, mouse and state changes ---------------------------------------------------------

void TXgrCustomCombo::WMSetFocus()
{
    m_hasFocus = true;
    if (m_focusColor != clNone)
        SetPlainColor(m_focusColor);
    m_label.SetBold(true);
    update();
}

void TXgrCustomCombo::WMKillFocus()
{
    m_hasFocus = false;
    // The colour is restored only when both colours are set; m_normalColor comes from Init.
    if (m_focusColor != clNone && m_normalColor != clNone)
        SetPlainColor(m_normalColor);
    m_label.SetBold(false);
    update();
}

void TXgrCustomCombo::focusInEvent(QFocusEvent* e)
{
    QComboBox::focusInEvent(e);
    // The list's own window takes the focus while it is open; the control keeps it.
    if (e->reason() != Qt::PopupFocusReason)
        WMSetFocus();
}

void TXgrCustomCombo::focusOutEvent(QFocusEvent* e)
{
    QComboBox::focusOutEvent(e);
    // The list's window hands its view the focus while it opens (a popup reason, then another
    // one): the control keeps the focus for as long as its list is open.
    if (e->reason() != Qt::PopupFocusReason && !m_droppedDown)
        WMKillFocus();
}

void TXgrCustomCombo::enterEvent(QEnterEvent* e)
{
    QComboBox::enterEvent(e);
    if (!m_mouseInControl && isEnabled()) {
        m_mouseInControl = true;
        update();
    }
    // AutoFocus grabs the focus on hover, but only while the window is active.
    if (m_autoFocus && (!window() || window()->isActiveWindow()))
        setFocus(Qt::MouseFocusReason);
}

void TXgrCustomCombo::leaveEvent(QEvent* e)
{
    QComboBox::leaveEvent(e);
    // A disabled control keeps m_mouseInControl; the button hover is always cleared.
    if (m_mouseInControl && isEnabled())
        m_mouseInControl = false;
    m_buttonHover = false;
    update();
}

void TXgrCustomCombo::mouseMoveEvent(QMouseEvent* e)
{
    QComboBox::mouseMoveEvent(e);
    const int x = int(e->position().x());
    // The test is strictly inside the band: with width 100 and ButtonWidth 19, x from 82 to 99
    // counts.
    const bool over = width() - m_buttonWidth < x && x < width();
    if (over != m_buttonHover) {
        m_buttonHover = over;
        update();
    }
}

void TXgrCustomCombo::changeEvent(QEvent* e)
{
    // Disabling a flat control saves the colour state and shows the parent's colour; enabling it
    // restores them. A red control shows the parent colour while disabled and red again once
    // enabled.
    if (e->type() == QEvent::EnabledChange && m_flat && !m_loading) {
        // A flat control wears its parent's colour while it is disabled.
        if (isEnabled()) {
            m_parentColor = m_oldParentColor;
            if (!m_parentColor)
                m_color = m_oldColor;
        } else {
            m_oldParentColor = m_parentColor;
            m_oldColor = m_color;
            m_parentColor = true;
        }
        ApplyColor();
    }
    // With ParentFont on, a font change is passed on to the label.
    if (e->type() == QEvent::FontChange && m_label.Label() && m_parentFont)
        m_label.Label()->setFont(font());
    QComboBox::changeEvent(e);
}

void TXgrCustomCombo::resizeEvent(QResizeEvent* e)
{
    QComboBox::resizeEvent(e);
    // A new size or position moves the label along with the control.
    if (!m_destroying && m_label.Label())
        UpdateLabel();
}

void TXgrCustomCombo::moveEvent(QMoveEvent* e)
{
    QComboBox::moveEvent(e);
    if (!m_destroying && m_label.Label())
        UpdateLabel();
}

} // namespace controls::grid
