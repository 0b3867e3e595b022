/*
 * Builds a one-line edit with a push button at its right edge, and a variant that draws a unit
 * beside the number and offers the other units in a menu. The edit owns a container widget, and
 * the container owns one speed button. A release on that speed button goes to the container, which
 * raises OnClick; the edit turns that into the virtual ClickBtn and then OnClickBtn, and F4
 * follows the same path. After a click the container hands focus back to its FocusControl, which
 * is the edit. Text margins keep room for the button and the unit strip. Any callback may delete
 * the editor, so each step after one first checks a QPointer.
 */
#include "controls/grid/editors/XgrEdit.h"

#include "controls/grid/editors/EditorRules.h"
#include "platform/draw/Frames.h"
#include "platform/draw/Theme.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

namespace controls::grid {

using namespace platform;

// --- TExtSpeedButton ----------------------------------------------------------------------------

TExtSpeedButton::TExtSpeedButton(TXgrEditButton* owner) : TSpeedButton(owner), m_owner(owner) {}

void TExtSpeedButton::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TExtSpeedButton::SetGlyph(const Bitmap& glyph)
{
    m_glyph = glyph;
    update();
}

// The release is forwarded whether or not the pointer is still over the button, so a press dragged
// off and then released still clicks the container.
void TExtSpeedButton::MouseUp(bool)
{
    if (OnMouseUp)
        OnMouseUp(this);
}

// The face is chosen in a fixed order: the owner's colours, then the theme when IsWinXP is set,
// then a flat edge, then a classic push frame; glyph and caption are drawn over it.
void TExtSpeedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Canvas canvas(painter);
    Rect r{0, 0, width(), height()};
    const bool down = Down();
    // Setting ButtonColor forces Flat on. The pressed colour wins over the hot colour, and a
    // missing pressed or hot colour falls back to ButtonColor.
    if (m_owner->ButtonColor != clNone) {
        Flat = true;
        Color face = m_owner->ButtonColor;
        if (down && m_owner->ButtonColorDown != clNone)
            face = m_owner->ButtonColorDown;
        else if (Hot() && m_owner->ButtonColorHot != clNone)
            face = m_owner->ButtonColorHot;
        canvas.brush() = Brush{face, BrushStyle::Solid};
        canvas.fillRect(r);
    } else if (IsWinXP && IsThemeActive()) {
        const HTHEME theme = OpenThemeData(parentWidget(), QStringLiteral("button"));
        DrawThemeBackground(theme, canvas, BP_PUSHBUTTON, down ? PBS_PRESSED : Hot() ? PBS_HOT : PBS_NORMAL, r);
        CloseThemeData(theme);
    } else if (Flat) {
        DrawEdge(canvas, r, down ? BDR_SUNKENOUTER : BDR_RAISEDINNER, BF_RECT | BF_MIDDLE);
        // The flat edge is one pixel wide, so the caption area shrinks by one pixel on each side.
        r = r.inflated(-1, -1);
    } else {
        DrawFrameControl(canvas, r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (down ? DFCS_PUSHED : 0u));
    }
    if (!m_glyph.isEmpty()) {
        // The glyph is centred and pinned to 0 when it is larger than the button; for example, a
        // 16-pixel glyph in a 20-pixel button gets gx 2.
        const int gx = m_glyph.width() < width() ? (width() - m_glyph.width()) / 2 : 0;
        const int gy = m_glyph.height() < height() ? (height() - m_glyph.height()) / 2 : 0;
        Bitmap glyph = m_glyph;
        glyph.setTransparent(true);
        canvas.draw(gx + (down ? 1 : 0), gy + (down ? 1 : 0), glyph);
    }
    if (!m_caption.isEmpty()) {
        Rect t = r;
        // The caption moves one pixel right and down while the button is pressed, matching the
        // glyph.
        if (down)
            t = Rect{t.left + 1, t.top + 1, t.right + 1, t.bottom + 1};
        canvas.font() = Font{font(), clBlack, 0};
        canvas.setBkMode(BkMode::Transparent);
        canvas.drawText(m_caption, t, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    }
}

// --- TXgrEditButton ----------------------------------------------------------------------------------

TXgrEditButton::TXgrEditButton(QWidget* parent) : QWidget(parent)
{
    // A click on the button should not take focus away from the edit; ButtonMouseUp moves focus
    // explicitly instead.
    setFocusPolicy(Qt::NoFocus);
    m_button = new TExtSpeedButton(this);
    m_button->OnMouseUp = [this](TExtSpeedButton*) { ButtonMouseUp(); };
    // This size is the default only; TXgrEditBtn resizes it to 18 x 18.
    resize(20, 25);
}

void TXgrEditButton::SetFlat(bool on)
{
    m_flat = on;
    m_button->Flat = on;
}

void TXgrEditButton::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The speed button always covers the whole container.
    m_button->setGeometry(0, 0, width(), height());
}

void TXgrEditButton::ButtonMouseUp()
{
    // The click may take the editor, and this button with it, away (a menu or dialog it opens).
    const QPointer<TXgrEditButton> alive(this);
    if (OnClick)
        OnClick(this);
    if (!alive)
        return;
    // Focus goes to FocusControl when it can take focus and lacks it. Otherwise the container
    // focuses itself, but only if its NoFocus policy has been changed.
    if (FocusControl && FocusControl->focusPolicy() != Qt::NoFocus && FocusControl->isEnabled()
        && FocusControl->isVisible() && !FocusControl->hasFocus())
        FocusControl->setFocus(Qt::MouseFocusReason);
    else if (focusPolicy() != Qt::NoFocus && !hasFocus() && isEnabled() && isVisible())
        setFocus(Qt::MouseFocusReason);
}

// --- TXgrEditBtn -----------------------------------------------------------------------------------------

TXgrEditBtn::TXgrEditBtn(QWidget* parent) : TExtMaskEdit(parent)
{
    // This is a child of the edit, placed at the right by PlaceRightButton in resizeEvent.
    m_button = new TXgrEditButton(this);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->resize(18, 18);
    m_button->FocusControl = this;
    // ClickBtn is virtual, so TXgrUnitEditBtn's menu runs for button clicks too.
    m_button->OnClick = [this](QObject*) { ClickBtn(this); };
    setText(QStringLiteral("0"));
    SetEditRect();
}

// The button is a child and is destroyed after this body, so the lambda capturing this is cleared
// before it could run on a half-destroyed editor.
TXgrEditBtn::~TXgrEditBtn() { m_button->OnClick = nullptr; }

void TXgrEditBtn::SetButtonWidth(int width)
{
    m_buttonWidth = width;
    m_button->resize(width, m_button->height());
    SetEditRect();
}

void TXgrEditBtn::SetIsWinXP(bool on)
{
    m_isWinXP = on;
    m_button->Button()->IsWinXP = on;
    m_button->Button()->update();
}

void TXgrEditBtn::SetRightAlign(bool on)
{
    // Equal values return early, so the alignment is not reset needlessly.
    if (on == m_rightAlign)
        return;
    m_rightAlign = on;
    setAlignment((on ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

void TXgrEditBtn::SetBorderStyle(TBorderStyle style)
{
    TExtMaskEdit::SetBorderStyle(style);
    // The border style decides the left margin, so the margins are recomputed.
    SetEditRect();
}

void TXgrEditBtn::ClickBtn(QObject*)
{
    if (OnClickBtn)
        OnClickBtn(this);
}

void TXgrEditBtn::WMChar(TWMKey& msg)
{
    // With typing off, characters are dropped here before the edit sees them.
    if (m_editorEnabled)
        TExtMaskEdit::WMChar(msg);
}

void TXgrEditBtn::KeyDown(quint16& key, TShiftState shift)
{
    // Without typing the text stays as it is: Delete erases nothing, as Backspace does not.
    if (key == VK_DELETE && !m_editorEnabled)
        key = 0;
    TExtMaskEdit::KeyDown(key, shift);
    // Shift+F4 also opens; the key first passes through the base handler.
    if (key == VK_F4 && !shift.testFlag(ssCtrl) && !shift.testFlag(ssAlt)) {
        const QPointer<TXgrEditBtn> alive(this);
        ClickBtn(this);
        // An editor the click took away handles the key no further.
        if (!alive)
            key = 0;
    }
}

void TXgrEditBtn::WMPaste()
{
    // Paste and cut are refused without typing or in read-only mode; copy is not intercepted.
    if (m_editorEnabled && !isReadOnly())
        TExtMaskEdit::WMPaste();
}

void TXgrEditBtn::WMCut()
{
    if (m_editorEnabled && !isReadOnly())
        TExtMaskEdit::WMCut();
}

int TXgrEditBtn::MinHeight() const
{
    const int own = QFontMetrics(font()).height();
    const int system = QFontMetrics(QApplication::font()).height();
    // The font height plus a quarter of the smaller of the two font heights; for example, own 16
    // and system 13 gives 16 + 3 = 19.
    return own + std::min(own, system) / 4;
}

void TXgrEditBtn::resizeEvent(QResizeEvent* e)
{
    TExtMaskEdit::resizeEvent(e);
    // The margins are redone only when PlaceRightButton returns true.
    if (PlaceRightButton(m_button, MinHeight()))
        SetEditRect();
}

void TXgrEditBtn::SetEditRect()
{
    const int m = BorderStyle() == bsNone ? 3 : 1;
    // The right margin is button width plus unit strip plus 5, and 3 more when there is a strip;
    // for example, 18 + 20 + 5 + 3 = 46.
    int right = m_button->width() + m_unitSize + 5;
    if (m_unitSize > 0)
        right += 3;
    setTextMargins(m, 0, right, 0);
}

// --- TXgrUnitEditBtn -----------------------------------------------------------------------------------

TXgrUnitEditBtn::TXgrUnitEditBtn(QWidget* parent) : TXgrEditBtn(parent)
{
    m_unitSize = 20;
    // The number is right-aligned so it sits against the unit strip.
    SetRightAlign(true);
    SetEditRect();
}

void TXgrUnitEditBtn::SetUnitID(const QString& unit)
{
    m_unitID = unit;
    update();
}

void TXgrUnitEditBtn::SetUnitSpace(int pixels)
{
    m_unitSize = pixels;
    SetEditRect();
    update();
}

void TXgrUnitEditBtn::SetTextAndUnit(const QString& value)
{
    QString t, u;
    // A value ending in no listed unit changes neither text nor unit.
    if (!SplitTextAndUnit(value, m_units, t, u))
        return;
    setText(t);
    SetUnitID(u);
}

void TXgrUnitEditBtn::ClickBtn(QObject* sender)
{
    // The editor may go while OnClickBtn runs or while its menu is open (its window closed by
    // the program); the menu, its child, goes with it.
    const QPointer<TXgrUnitEditBtn> alive(this);
    TXgrEditBtn::ClickBtn(sender);
    if (!alive)
        return;
    // The menu is a child of the editor, so deleting the editor takes the menu with it.
    auto* menu = new QMenu(this);
    m_menu = menu;
    for (int i = 0; i < m_units.size(); ++i)
        menu->addAction(m_units[i])->setData(i + 1);
    // The menu opens at the editor's bottom edge, 15 pixels left of its right side, under the
    // button.
    const QPoint at = mapToGlobal(QPoint(width() - 15, height()));
    QAction* chosen = menu->exec(at);
    if (!alive)
        return;
    // A dismissed menu yields no action and therefore id 0.
    const int id = chosen ? chosen->data().toInt() : 0;
    // The menu is deleted before UnitCommand, so UnitMenu already reports none when OnUnitChanged
    // runs.
    delete menu;
    if (id > 0)
        UnitCommand(id);
}

void TXgrUnitEditBtn::UnitCommand(int id)
{
    if (id < 1 || id > m_units.size())
        return;
    const QString previous = m_unitID;
    SetUnitID(m_units[id - 1]);
    // Choosing the unit already shown raises no event.
    if (m_unitID != previous && OnUnitChanged)
        OnUnitChanged(this, m_unitID);
}

void TXgrUnitEditBtn::paintEvent(QPaintEvent* e)
{
    TXgrEditBtn::paintEvent(e);
    QPainter painter(this);
    Canvas canvas(painter);
    canvas.font() = Font{font(), colorToRgb(clWindowText), 0};
    canvas.setBkMode(BkMode::Transparent);
    // The strip ends 3 pixels left of the button; for example, width 100, button 18 and UnitSpace
    // 20 give x from 59 to 79.
    const int right = width() - Button()->width() - 3;
    Rect r{right - m_unitSize, 2, right, height()};
    canvas.drawText(m_unitID, r, DT_EDITCONTROL);
}

} // namespace controls::grid
