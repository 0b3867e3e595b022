/*
 * Places and styles a caption label beside a control. The first SetCaption makes a ClickLabel on
 * the control's parent, with the control as its buddy. Place then sizes the label to its caption
 * and moves it to the point LabelPlace works out from the control's geometry. FollowEnabled and
 * SetBold adjust the label afterwards. Releases and double clicks on the label go to the owner's
 * OnClick and OnDblClick hooks.
 */
#include "controls/grid/editors/ControlLabel.h"

#include <QFontMetrics>
#include <QMouseEvent>

namespace controls::grid {

namespace {

// For example, half(-3) is -1, so a label 3 pixels taller than its control sits 1 pixel above the
// control's top.
int half(int v) { return v / 2; } // truncates toward zero

// The label: its clicks go to the owner's hooks.
class ClickLabel : public QLabel {
public:
    ClickLabel(QWidget* parent, const TControlLabel* owner) : QLabel(parent), m_owner(owner) {}

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QLabel::mouseReleaseEvent(e);
        // A click counts only for a left-button release inside the label.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_owner->OnClick)
            m_owner->OnClick();
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        QLabel::mouseDoubleClickEvent(e);
        if (m_owner->OnDblClick)
            m_owner->OnDblClick();
    }

private:
    const TControlLabel* m_owner;
};

} // namespace

QPoint LabelPlace(TLabelPosition position, int left, int top, int width, int height, int labelWidth,
                  int labelHeight, int margin)
{
    const int l = left, t = top, w = width, h = height;
    // For a control at left 100, a label 40 wide and margin 4, lpLeftTop puts the label at x 56,
    // its right edge 4 pixels short of the control. lpLeftTopLeft puts its left edge at x 96. An
    // unknown position gives the control's corner.
    switch (position) {
    case lpLeftTop: return {l - labelWidth - margin, t};
    case lpLeftCenter: return {l - labelWidth - margin, t + half(h - labelHeight)};
    case lpLeftBottom: return {l - labelWidth - margin, t + h - labelHeight};
    case lpTopLeft: return {l, t - labelHeight - margin};
    case lpBottomLeft: return {l, t + h + margin};
    case lpLeftTopLeft: return {l - margin, t};
    case lpLeftCenterLeft: return {l - margin, t + half(h - labelHeight)};
    case lpLeftBottomLeft: return {l - margin, t + h - labelHeight};
    case lpTopCenter: return {l + half(w - labelWidth), t - labelHeight - margin};
    case lpBottomCenter: return {l + half(w - labelWidth), t + h + margin};
    case lpRightTop: return {l + w + margin, t};
    case lpRightCenter: return {l + w + margin, t + half(h - labelHeight)};
    case lpRighBottom: return {l + w + margin, t + h - labelHeight};
    }
    return {l, t};
}

TControlLabel::TControlLabel(QWidget* control) : Font(control->font()), m_control(control) {}

TControlLabel::~TControlLabel()
{
    // The label lies on the control's parent: it goes with the control.
    delete m_label.data();
}

void TControlLabel::SetCaption(const QString& caption)
{
    if (!m_label) {
        m_label = new ClickLabel(m_control->parentWidget(), this);
        m_label->setBuddy(m_control);
        m_label->setFont(Font);
    }
    m_label->setText(caption);
}

void TControlLabel::Place(bool controlFont, bool visible)
{
    if (!m_label)
        return;
    // The label follows the control if the control has moved to another parent.
    if (m_label->parentWidget() != m_control->parentWidget())
        m_label->setParent(m_control->parentWidget());
    m_label->setAutoFillBackground(!Transparent);
    // A label turned bold for the focus stays bold when the focused control moves or resizes.
    QFont f = controlFont ? m_control->font() : Font;
    if (m_bold)
        f.setBold(true);
    m_label->setFont(f);
    QString caption = m_label->text();
    // Mnemonic ampersands are removed before the caption is measured, since they are not drawn as
    // text.
    caption.remove(QLatin1Char('&'));
    const QFontMetrics fm(m_label->font());
    const int w = fm.horizontalAdvance(caption);
    m_label->resize(w, fm.height());
    m_label->move(LabelPlace(Position, m_control->x(), m_control->y(), m_control->width(), m_control->height(), w,
                             m_label->height(), Margin));
    m_label->setVisible(visible);
}

void TControlLabel::FollowEnabled(bool enabled)
{
    if (m_label && !AlwaysEnabled)
        m_label->setEnabled(enabled);
}

void TControlLabel::SetBold(bool bold)
{
    // Does nothing without a label or without FocusBold. m_bold is kept so that Place reapplies
    // bold after a move or resize.
    if (!m_label || !FocusBold)
        return;
    m_bold = bold;
    QFont f = m_label->font();
    f.setBold(bold);
    m_label->setFont(f);
}

} // namespace controls::grid
