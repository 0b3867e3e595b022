/*
 * Tracks the press of a small focusless button and turns it into a click. A left press sets both
 * m_pressed and m_over. Moves keep m_over equal to whether the pointer is inside. A left release
 * clears both flags and passes MouseUp whether it ended inside, which clicks by default. Hiding or
 * disabling the button during a press goes through DropPress, which clears the same state and
 * calls PressLost instead of a click. m_hot follows enter and leave alone and does not depend on
 * the press.
 */
#include "controls/grid/editors/SpeedButton.h"

#include <QApplication>
#include <QMouseEvent>

namespace controls::grid {

TSpeedButton::TSpeedButton(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
}

void TSpeedButton::Click()
{
    if (OnClick)
        OnClick(this);
}

bool TSpeedButton::HoldsMouse() const
{
    if (!m_pressed || !isVisible() || !isEnabled())
        return false;
    const QWidget* grabber = QWidget::mouseGrabber();
    // Another widget holding the grab means this press no longer gets the mouse events.
    if (grabber && grabber != this)
        return false;
    // A popup opened meanwhile takes every click and move of the display.
    const QWidget* popup = QApplication::activePopupWidget();
    // The press still counts when the active popup is the button's own window.
    return !popup || popup == window();
}

void TSpeedButton::DropPress()
{
    // Only a recorded press is dropped, so PressLost fires at most once per press.
    if (!m_pressed)
        return;
    m_pressed = false;
    m_over = false;
    update();
    PressLost();
}

void TSpeedButton::MouseUp(bool over)
{
    if (over)
        Click();
}

void TSpeedButton::mousePressEvent(QMouseEvent* e)
{
    // Other buttons pass to QWidget and leave the press state alone.
    if (e->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(e);
        return;
    }
    m_pressed = true;
    m_over = true;
    update();
    MouseDown();
}

void TSpeedButton::mouseMoveEvent(QMouseEvent* e)
{
    if (m_pressed) {
        const bool over = rect().contains(e->position().toPoint());
        // Repaint only when the pointer crosses the edge, so Down() changes.
        if (over != m_over) {
            m_over = over;
            update();
        }
    }
    QWidget::mouseMoveEvent(e);
}

void TSpeedButton::mouseReleaseEvent(QMouseEvent* e)
{
    // A release without a recorded press (for example one already dropped) does nothing here.
    if (e->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(e);
        return;
    }
    // Measured before the state is cleared; MouseUp runs after, so Down() is already false inside
    // it.
    const bool over = rect().contains(e->position().toPoint());
    m_pressed = false;
    m_over = false;
    update();
    MouseUp(over);
}

void TSpeedButton::enterEvent(QEnterEvent* e)
{
    QWidget::enterEvent(e);
    m_hot = true;
    update();
}

void TSpeedButton::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    m_hot = false;
    update();
}

void TSpeedButton::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    // Hidden, the button no longer receives the release: the press ends here.
    DropPress();
    m_hot = false;
}

void TSpeedButton::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    // Only the change to disabled ends a press; enabling again does nothing.
    if (e->type() == QEvent::EnabledChange && !isEnabled())
        DropPress();
}

} // namespace controls::grid
