/*
 * Implements the popup's push buttons and its header and footer bars. A TExtButton tracks hover
 * (mouse events plus a polling timer), press, drag and down state in its own fields and paints
 * from its appearance in a fixed priority; a click first applies the modal result to the linked
 * drop-down and then raises OnClick. A TExtBar copies its look from the edit in LinkTo, builds one
 * TExtButton per header or footer item in CreateButtons, lays them out in ButtonArea and forwards
 * each click to the edit with the button's Tag as index. LinkTo must run before CreateButtons,
 * which does nothing without an edit. TExtFooter adds sizing of the popup window by dragging the
 * grip zone.
 */
#include "controls/grid/dropdown/DropDownBars.h"

#include "controls/grid/dropdown/ExtDropDown.h"
#include "controls/grid/dropdown/rules/DropDownDraw.h"
#include "platform/grid/Keys.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

namespace controls::grid::dropdown {

using namespace platform;

// =====================================================================================================
// TExtButton
// =====================================================================================================

TExtButton::TExtButton(QWidget* parent) : QWidget(parent), m_unHotTimer(new Timer(this))
{
    // The default size is 23 by 22; SizeToContent or the bar replaces it once an appearance is
    // set.
    resize(23, 22);
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    QFont f = font();
    f.setFamily(QStringLiteral("Tahoma"));
    setFont(f);
    // While hot, the timer checks the cursor on each tick and clears the hot look as soon as the
    // cursor is outside the rect; MouseEnter starts it and MouseLeave stops it.
    m_unHotTimer->setInterval(1);
    m_unHotTimer->onTimer = [this] {
        if (!rect().contains(mapFromGlobal(QCursor::pos()))) {
            m_unHotTimer->setEnabled(false);
            m_mouseInControl = false;
            if (isEnabled())
                update();
        }
    };
}

TExtButton::~TExtButton() = default;

void TExtButton::SetCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void TExtButton::SetAppearance(TExtButtonAppearance* appearance)
{
    m_appearance = appearance;
    update();
}

void TExtButton::SetImages(const TImageList* images)
{
    m_images = images;
    update();
}

void TExtButton::SetImageIndex(int index)
{
    m_imageIndex = index;
    update();
}

void TExtButton::SetDown(bool down)
{
    // A check-style button toggles freely, whatever its group.
    if (Style == tasCheck) {
        m_down = down;
        m_state = down ? absDown : absUp;
        update();
        return;
    }
    if (m_groupIndex == 0)
        return; // a plain push button cannot stay down
    // A grouped button that is already down cannot be raised again unless AllowAllUp is set; a
    // call that changes nothing returns at once.
    if (down == m_down || (m_down && !AllowAllUp))
        return;
    m_down = down;
    if (down) {
        m_state = absExclusive;
        update();
        // Going down in a group raises whichever sibling of the same group is down, so at most one
        // stays down.
        ReleaseOthersInGroup();
    } else {
        m_state = absUp;
        update();
    }
}

void TExtButton::ReleaseOthersInGroup()
{
    if (!parentWidget())
        return;
    // Only sibling widgets with the same group index take part; each of them also takes this
    // button's AllowAllUp, so the whole group shares one value.
    for (QObject* o : parentWidget()->children()) {
        auto* other = qobject_cast<TExtButton*>(o);
        if (!other || other == this || other->m_groupIndex != m_groupIndex)
            continue;
        if (other->m_down && m_down) {
            other->m_down = false;
            other->m_state = absUp;
            other->update();
        }
        other->AllowAllUp = AllowAllUp;
    }
}

void TExtButton::SizeToContent()
{
    if (!m_appearance)
        return;
    // The caption is measured on a throwaway 1x1 bitmap carrying the appearance font. Example:
    // text 40x14 with a 16x16 image gives 40x16, and the button becomes 48x20.
    Bitmap probe(1, 1);
    Canvas c(probe);
    c.font().font = m_appearance->Font();
    QSize s = GetTextSize(c, m_caption);
    if (m_images && m_imageIndex >= 0)
        s = s.expandedTo(QSize(m_images->Width(), m_images->Height()));
    resize(s.width() + 8, s.height() + 4);
}

void TExtButton::Click(bool fromKeyboard)
{
    // A closing modal result hides the popup first, with cancel set for Cancel-like results, so
    // OnClick runs after the popup is already hidden.
    if (m_dropDown && ModalResultCloses(ModalResult))
        m_dropDown->HideDropDown(ModalResultCancels(ModalResult));
    if (!fromKeyboard && OnClick)
        OnClick(this);
}

QChar CaptionAccelerator(const QString& caption)
{
    // The loop stops one short of the end, so a trailing "&" marks nothing. Example: "Save &&
    // &Close" skips the "&&" pair and returns 'C'.
    for (int i = 0; i + 1 < caption.length(); ++i) {
        if (caption.at(i) != u'&')
            continue;
        if (caption.at(i + 1) != u'&')
            return caption.at(i + 1);
        ++i; // "&&" stands for "&"
    }
    return QChar();
}

bool TExtButton::DialogChar(QChar ch)
{
    const QChar accel = CaptionAccelerator(m_caption);
    // The match ignores case because both sides are compared in upper case.
    if (accel.isNull() || ch.isNull() || !isEnabled() || accel.toUpper() != ch.toUpper())
        return false;
    Click(false);
    return true;
}

void TExtButton::DrawButton(Canvas& c)
{
    if (!m_appearance)
        return;
    const TExtButtonAppearance& a = *m_appearance;
    // The looks are tried in order: disabled, pressed with the mouse still inside, down, hot or
    // focused, and plain otherwise.
    Color fill = a.Color(), to = a.ColorTo(), border = a.BorderColor();
    if (!isEnabled()) {
        fill = a.ColorDisabled();
        to = a.ColorDisabledTo();
        border = a.BorderColorDisabled();
    } else if (m_mouseDownInControl && m_mouseInControl) {
        fill = to = a.ColorDown();
        border = a.BorderColorDown();
    } else if (m_down) {
        fill = to = a.ColorChecked();
        border = a.BorderColorChecked();
    } else if (m_mouseInControl || hasFocus()) {
        fill = to = a.ColorHot();
        border = a.BorderColorHot();
    }
    const Rect r{0, 0, width(), height()};
    // When both gradient colours are equal, clNone is passed, so a flat face is drawn.
    DrawGradientFace(c, r, fill, a.Gradient(), 1, border, to == fill ? clNone : to);
    c.brush().style = BrushStyle::Clear;
    c.setBkMode(BkMode::Transparent);
    c.font().font = a.Font();
    DrawImageAndText(c, r, m_caption, m_imageIndex, m_images);
}

void TExtButton::paintEvent(QPaintEvent*)
{
    // The state is brought in line with the enabled flag just before painting. A re-enabled button
    // returns to exclusive when it is a grouped button that is down, and to up otherwise.
    if (!isEnabled()) {
        m_state = absDisabled;
        m_dragging = false;
    } else if (m_state == absDisabled) {
        m_state = (m_down && m_groupIndex != 0) ? absExclusive : absUp;
    }
    if (Style == tasCheck && m_down)
        m_state = absDown;
    Canvas c(this);
    DrawButton(c);
}

void TExtButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton && isEnabled()) {
        m_mouseDownInControl = true;
        // A button that is already down keeps its state; the press only marks the drag.
        if (!m_down) {
            m_state = absDown;
            update();
        }
        m_dragging = true;
    }
    e->accept();
}

void TExtButton::mouseMoveEvent(QMouseEvent* e)
{
    if (m_dragging) {
        const QPoint p = e->position().toPoint();
        const bool inside = p.x() >= 0 && p.x() < width() && p.y() >= 0 && p.y() <= height();
        // While dragging, a down button keeps its down look; otherwise the state follows whether
        // the cursor is over the button.
        const TExtButtonState s = m_down ? (Style == tasCheck ? absDown : absExclusive) : inside ? absDown : absUp;
        if (s != m_state) {
            m_state = s;
            update();
        }
    } else if (!m_mouseInControl) {
        // The first move without a drag makes the button hot, even if no enter event came first.
        MouseEnter();
    }
}

void TExtButton::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        e->accept();
        return;
    }
    // The drag flag is read before it is cleared, so only a press that began on this button can
    // click.
    const bool wasDragging = m_dragging;
    m_mouseDownInControl = false;
    m_dragging = false;
    update();
    const QPoint p = e->position().toPoint();
    const bool inside = rect().contains(p);
    if (wasDragging) {
        if (m_groupIndex != 0) {
            // A grouped button toggles through SetDown, which may refuse, for example to raise the
            // only down button when AllowAllUp is false.
            if (inside)
                SetDown(!m_down);
        } else {
            m_state = absUp;
            if (Style == tasCheck && inside)
                m_down = !m_down;
        }
        if (inside && isEnabled()) {
            // Click runs callbacks that may delete this button; the QPointer shows that, and the
            // method then returns without touching members.
            QPointer<TExtButton> alive(this);
            Click(false);
            if (!alive)
                return;
        }
    }
    if (isEnabled()) {
        // The hot state is set again from the real cursor position, since the press and drag may
        // have ended outside.
        if (rect().contains(mapFromGlobal(QCursor::pos())))
            MouseEnter();
        else
            MouseLeave();
    }
    e->accept();
}

void TExtButton::MouseEnter()
{
    m_mouseInControl = true;
    if (isEnabled())
        update();
    m_unHotTimer->setEnabled(true);
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TExtButton::MouseLeave()
{
    m_unHotTimer->setEnabled(false);
    m_mouseInControl = false;
    if (isEnabled())
        update();
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TExtButton::enterEvent(QEnterEvent*) { MouseEnter(); }

void TExtButton::leaveEvent(QEvent*) { MouseLeave(); }

void TExtButton::keyPressEvent(QKeyEvent* e)
{
    // A key press shows the pressed look and clicks with fromKeyboard set, so the modal result
    // acts but OnClick is not raised.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space) {
        m_state = absDown;
        update();
        Click(true);
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TExtButton::changeEvent(QEvent* e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::FontChange)
        update();
}

// =====================================================================================================
// TExtBar
// =====================================================================================================

TExtBar::TExtBar(QWidget* parent, bool footer) : QWidget(parent), m_footer(footer)
{
    // The footer flag fixes the appearance type; GripActive and the Header/FooterAppearance
    // accessors cast to it.
    if (footer)
        m_appearance = std::make_unique<TFooterAppearance>();
    else
        m_appearance = std::make_unique<THeaderAppearance>();
    // A change in the appearance applies its visibility and height to the bar at once.
    m_appearance->OnChange = [this] { ApplyAppearance(); };
    setMouseTracking(true);
}

void TExtBar::LinkTo(TExtCustomDropDown* edit)
{
    m_edit = edit;
    // Unlinking drops the images too, so a later paint shows no image.
    if (!edit) {
        m_images = nullptr;
        return;
    }
    m_images = edit->Images();
    if (m_footer)
        m_appearance->Assign(&edit->DropDownFooter());
    else
        m_appearance->Assign(&edit->DropDownHeader());
}

void TExtBar::ApplyAppearance()
{
    setVisible(m_appearance->Visible());
    resize(width(), m_appearance->Height);
}

bool TExtBar::GripActive() const
{
    return m_footer && static_cast<const TFooterAppearance&>(*m_appearance).SizeGrip && m_edit && m_edit->DropDownSizeable;
}

Rect TExtBar::ButtonArea() const
{
    const Rect r{0, 0, width(), height()};
    // The footer keeps 14 pixels at the right for the grip when it is active. Example: a 200x24
    // footer with an active grip gets {2, 2, 186, 22}.
    if (m_footer)
        return Rect{r.left + 2, r.top + 2, r.right - (GripActive() ? 14 : 2), r.bottom - 2};
    // The header keeps 3 pixels at the bottom, one more than the 2 kept at the other edges.
    return Rect{r.left + 2, r.top + 2, r.right - 2, r.bottom - 3};
}

void TExtBar::ClearButtons()
{
    for (auto it = m_buttons.rbegin(); it != m_buttons.rend(); ++it)
        delete *it;
    m_buttons.clear();
}

void TExtBar::CreateButtons()
{
    if (!m_edit)
        return;
    ClearButtons();
    // No button may be taller than the button area; an item's own width or height, when positive,
    // replaces the measured size before this clamp.
    const int maxHeight = ButtonArea().height();
    auto make = [&](const THeaderButton& item, int index, int modalResult) {
        auto* b = new TExtButton(this);
        b->SetAppearance(&m_edit->ButtonAppearance());
        b->SetCaption(item.Caption());
        b->SetImages(m_images);
        b->SetImageIndex(item.ImageIndex);
        b->setEnabled(item.Enabled());
        if (m_footer) {
            b->ModalResult = modalResult;
            b->SetDropDown(m_edit);
        }
        b->SizeToContent();
        int w = b->width(), h = b->height();
        if (item.Width() > 0)
            w = item.Width();
        if (item.Height > 0)
            h = item.Height;
        if (h > maxHeight)
            h = maxHeight;
        b->resize(w, h);
        // Tag holds the item's index, which ButtonClicked passes to the edit's handler.
        b->Tag = index;
        b->OnClick = [this](TExtButton* button) { ButtonClicked(button); };
        b->show();
        m_buttons.push_back(b);
    };
    if (m_footer) {
        const TFooterButtons& items = m_edit->DropDownFooter().Buttons();
        for (int i = 0; i < items.Count(); ++i)
            make(*items[i], i, items[i]->ModalResult);
    } else {
        const THeaderButtons& items = m_edit->DropDownHeader().Buttons();
        for (int i = 0; i < items.Count(); ++i)
            make(*items[i], i, 0);
    }
    ArrangeButtons();
}

void TExtBar::UpdateButtons()
{
    // Buttons are matched to items by position. A button past the end of the collection keeps its
    // caption, image and enabled state and is only sized again.
    for (size_t i = 0; i < m_buttons.size(); ++i) {
        TExtButton* b = m_buttons[i];
        if (m_edit)
            b->SetAppearance(&m_edit->ButtonAppearance());
        b->SetImages(m_images);
        if (m_edit) {
            const THeaderButton* item = nullptr;
            if (m_footer && int(i) < m_edit->DropDownFooter().Buttons().Count())
                item = m_edit->DropDownFooter().Buttons()[int(i)];
            else if (!m_footer && int(i) < m_edit->DropDownHeader().Buttons().Count())
                item = m_edit->DropDownHeader().Buttons()[int(i)];
            if (item) {
                b->SetCaption(item->Caption());
                b->SetImageIndex(item->ImageIndex);
                b->setEnabled(item->Enabled());
            }
        }
        b->SizeToContent();
    }
    ArrangeButtons();
}

void TExtBar::ArrangeButtons()
{
    const Rect a = ButtonArea();
    int right = a.right, left = a.left;
    for (TExtButton* b : m_buttons) {
        // Each button is centred vertically but never placed above the area's top. Example: area
        // top 2 and bottom 22 with a 20-high button gives max(2, 1) = 2.
        const int top = std::max(a.top, (a.bottom - b->height()) / 2);
        // With right alignment the first button stands at the far right and each next one to its
        // left; the buttons touch, with no gap.
        if (m_appearance->ButtonAlignment == baRight) {
            b->move(right - b->width(), top);
            right -= b->width();
        } else {
            b->move(left, top);
            left += b->width();
        }
    }
}

void TExtBar::ButtonClicked(TExtButton* button)
{
    // Without a linked edit a click raises nothing.
    if (!m_edit)
        return;
    if (m_footer) {
        if (m_edit->OnDropDownFooterButtonClick)
            m_edit->OnDropDownFooterButtonClick(m_edit, button->Tag);
    } else if (m_edit->OnDropDownHeaderButtonClick) {
        m_edit->OnDropDownHeaderButtonClick(m_edit, button->Tag);
    }
}

void TExtBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    ArrangeButtons();
}

void TExtBar::paintEvent(QPaintEvent*)
{
    Canvas c(this);
    const Rect r{0, 0, width(), height()};
    // A background handler replaces the whole painting, caption and grip included.
    if (OnDrawBackGround) {
        OnDrawBackGround(this, c, r);
        return;
    }
    const TBarAppearance& a = *m_appearance;
    if (a.ColorTo == clNone) {
        if (a.Color != clNone) {
            c.brush() = Brush{a.Color, BrushStyle::Solid};
            c.fillRect(r);
        }
    } else {
        DrawGradientSteps(c, a.Color, a.ColorTo, a.GradientDirection == gdHorizontal, r, 80);
    }
    if (a.BorderColor != clNone && a.BorderWidth > 0) {
        c.pen() = Pen{a.BorderColor, a.BorderWidth, PenStyle::Solid};
        // When the popup draws its own frame, only the line between bar and list is drawn;
        // otherwise the bar also outlines its outer edges.
        const bool popupFrame = m_edit && m_edit->DropDownBorderWidth > 0 && m_edit->DropDownBorderColor != clNone;
        auto line = [&](int x1, int y1, int x2, int y2) {
            c.moveTo(x1, y1);
            c.lineTo(x2, y2);
        };
        if (m_footer) {
            line(r.left, r.top, r.right, r.top);
            if (!popupFrame) {
                c.polyline({QPoint(r.left, r.top), QPoint(r.left, r.bottom - 1), QPoint(r.right - 1, r.bottom - 1),
                            QPoint(r.right - 1, r.top), QPoint(r.right - 1, r.top - 1)});
            }
        } else {
            line(r.left, r.bottom - 1, r.right, r.bottom - 1);
            if (!popupFrame) {
                c.polyline({QPoint(r.left, r.bottom - 1), QPoint(r.left, r.top), QPoint(r.right - 1, r.top),
                            QPoint(r.right - 1, r.bottom - 1), QPoint(r.right - 1, r.bottom)});
            }
        }
        // A lighter inner line, the border colour blended with white, runs inside the border.
        c.pen() = Pen{BlendColors(a.BorderColor, clWhite, 20), 1, PenStyle::Solid};
        c.brush().style = BrushStyle::Clear;
        if (m_footer)
            c.rectangle(Rect{r.left, r.top + a.BorderWidth, r.right, r.bottom});
        else
            c.rectangle(Rect{r.left, r.top, r.right, r.bottom - a.BorderWidth});
    }
    Rect t = r.inflated(-a.BorderWidth, -a.BorderWidth);
    if (a.ImageIndex >= 0 && m_images) {
        m_images->Draw(c, t.left + 4, t.top + (t.height() - m_images->Height()) / 2, a.ImageIndex, true);
        t.left += m_images->Width() + 8;
    }
    QString caption = a.Caption;
    if (OnGetText)
        OnGetText(this, caption);
    if (!caption.isEmpty()) {
        // The caption stands beside the buttons: before the last of them when they stand at the
        // right, after it when they stand at the left.
        if (!m_buttons.empty()) {
            const TExtButton* last = m_buttons.back();
            if (m_appearance->ButtonAlignment == baRight)
                t.right = last->x() - 2;
            else
                t.left = std::max(t.left, last->x() + last->width() + 2);
        }
        c.font().font = a.Font;
        c.font().color = a.FontColor;
        c.setBkMode(BkMode::Transparent);
        // The first call returns the caption's size, used to centre it vertically; the second call
        // draws it. Example: a 30-high area with 14-high text moves the top down by 8.
        const QSize size = DrawHTMLText(c, caption, t, this, false, m_images);
        if (size.height() < t.height())
            t.top += (t.height() - size.height()) / 2;
        DrawHTMLText(c, caption, t, this, true, m_images);
    }
    if (GripActive()) {
        const Rect g{r.right - a.BorderWidth - 16, 1, r.right - a.BorderWidth - 1, r.bottom};
        const struct {
            int col, row;
        } dots[] = {{5, 2}, {9, 2}, {13, 2}, {9, 6}, {13, 6}, {13, 10}};
        for (const auto& d : dots) {
            c.brush() = Brush{clWhite, BrushStyle::Solid};
            c.fillRect(Rect{g.left + d.col, g.bottom - d.row, g.left + d.col + 2, g.bottom - d.row + 2});
            c.brush() = Brush{BlendColors(a.BorderColor, clWhite, 100), BrushStyle::Solid};
            c.fillRect(Rect{g.left + d.col - 1, g.bottom - d.row - 1, g.left + d.col + 1, g.bottom - d.row + 1});
        }
    }
}

// =====================================================================================================
// TExtFooter
// =====================================================================================================

TExtFooter::TExtFooter(QWidget* parent) : TExtBar(parent, true) {}

bool TExtFooter::InGripZone(QPoint p) const { return p.x() > width() - 12 && p.y() > height() - 15; }

void TExtFooter::mousePressEvent(QMouseEvent* e)
{
    // The drag starts only on the left button, with an active grip, inside the zone, and with a
    // window to size; it stores the global start point and the window size.
    if (e->button() == Qt::LeftButton && GripActive() && InGripZone(e->position().toPoint()) && window()) {
        m_sizing = true;
        m_sizeStart = e->globalPosition().toPoint();
        m_formStart = window()->size();
    }
    e->accept();
}

void TExtFooter::mouseMoveEvent(QMouseEvent* e)
{
    // A drag lasts while the left button is held: one cut short (the popup closed under it, the
    // release went elsewhere) sizes nothing when the mouse passes by later.
    if (m_sizing && !(e->buttons() & Qt::LeftButton))
        m_sizing = false;
    if (m_sizing) {
        // The popup's new size is the start size plus the mouse offset. Example: from 300x200,
        // moving by (+20, -10) asks for 320x190.
        const QPoint d = e->globalPosition().toPoint() - m_sizeStart;
        if (auto* form = qobject_cast<TDropDownForm*>(window()))
            form->SizeFromGrip(m_formStart + QSize(d.x(), d.y()));
        return;
    }
    const bool zone = GripActive() && InGripZone(e->position().toPoint());
    // Outside a drag, the cursor shows the diagonal sizing shape only over an active grip zone.
    setCursor(zone ? Qt::SizeFDiagCursor : Qt::ArrowCursor);
}

void TExtFooter::mouseReleaseEvent(QMouseEvent* e)
{
    // Any release ends the drag and restores the cursor.
    m_sizing = false;
    unsetCursor();
    e->accept();
}

void TExtFooter::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    // During a drag the sizing cursor stays even after the mouse leaves the footer.
    if (!m_sizing)
        unsetCursor();
}

} // namespace controls::grid::dropdown
