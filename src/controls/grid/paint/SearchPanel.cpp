// The search bar's control: its parts, their places and wiring, its painting.
#include "controls/grid/paint/SearchPanel.h"

#include "controls/grid/core/ExtStringGrid.h"
#include "controls/grid/paint/PaintRoutines.h"
#include "platform/draw/Canvas.h"

#include <QEvent>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>

namespace controls::grid {

namespace {

// The bar's small pictures, drawn once: arrows down and up, a cross, a highlighter mark.
platform::Bitmap Glyph(int size, const std::function<void(QPainter&)>& draw)
{
    // The image starts fully transparent, so only what the draw function paints shows over the
    // button's face.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    draw(p);
    // The painter is ended so that all drawing is finished before the image is wrapped in a
    // bitmap.
    p.end();
    return platform::Bitmap(image);
}

platform::Bitmap Arrow(bool down, QColor color)
{
    // Both arrows fit a 12-pixel square and are centred on x=6. The down arrow has its flat edge
    // at y=4 and its tip at (6,9). The up arrow mirrors it, with the flat edge at y=8 and the tip
    // at (6,3).
    return Glyph(12, [&](QPainter& p) {
        QPainterPath path;
        if (down) {
            path.moveTo(2, 4);
            path.lineTo(10, 4);
            path.lineTo(6, 9);
        } else {
            path.moveTo(2, 8);
            path.lineTo(10, 8);
            path.lineTo(6, 3);
        }
        path.closeSubpath();
        p.fillPath(path, color);
    });
}

platform::Bitmap Cross(QColor color)
{
    // Two diagonals with a 2-pixel pen, (2,2)-(7,7) and (7,2)-(2,7), cross in the middle of a
    // 10-pixel square.
    return Glyph(10, [&](QPainter& p) {
        p.setPen(QPen(color, 2));
        p.drawLine(2, 2, 7, 7);
        p.drawLine(7, 2, 2, 7);
    });
}

platform::Bitmap Marker(QColor color)
{
    return Glyph(12, [&](QPainter& p) {
        // A 10x6 filled bar with a dark grey outline. With a 1-pixel pen drawRect covers one pixel
        // more than its size, so 9x5 outlines the same 10x6 area.
        p.fillRect(1, 3, 10, 6, color);
        p.setPen(QColor(64, 64, 64));
        p.drawRect(1, 3, 9, 5);
    });
}

} // namespace

// --- the edit --------------------------------------------------------------------------------------

TRetEdit::TRetEdit(QWidget* parent) : QLineEdit(parent) {}

void TRetEdit::keyPressEvent(QKeyEvent* e)
{
    // Keypad Enter counts as Return. Ctrl picks the backward handler, and any other modifier, such
    // as Shift, still counts as plain Return.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        const auto& event = e->modifiers().testFlag(Qt::ControlModifier) ? OnCtrlReturn : OnReturn;
        if (event)
            event(this);
        // The key is accepted even when no handler is set, so Enter never gets the line edit's own
        // handling.
        e->accept();
        return;
    }
    // Without an OnEscape handler, Escape falls through to the line edit's usual handling.
    if (e->key() == Qt::Key_Escape && OnEscape) {
        OnEscape(this);
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// --- the panel ---------------------------------------------------------------------------------------

TSearchPanel::TSearchPanel(TExtStringGrid* grid)
    : QWidget(grid), m_grid(grid), m_edit(new TRetEdit(this)), m_forward(new TExtGridButton(this)),
      m_backward(new TExtGridButton(this)), m_exit(new TExtGridButton(this)), m_hilite(new TExtGridButton(this)),
      m_matchCase(new TExtCheckBox(this))
{
    setObjectName(QStringLiteral("SearchPanel"));
    m_edit->setObjectName(QStringLiteral("SearchEdit"));
    // The bar's gradient runs on under the check box.
    m_matchCase->SetTransparent(true);
    setAutoFillBackground(false);
    // A QPointer reads null once the viewport is destroyed, which eventFilter relies on when
    // comparing.
    m_viewport = grid->viewport();
    // The filter lets the bar follow every move and resize of the rows' area.
    m_viewport->installEventFilter(this);
}

void TSearchPanel::Place()
{
    const QRect vp = m_grid->viewport()->geometry();
    // Example: viewport at y=20 and 200 high gives bottom 219. A visible floating footer 25 high
    // gives footer 24, so the bar's top is 219+1+24=244, overlapping the footer's last pixel row.
    // A height of 0 hides the bar without removing it.
    const int footer = m_grid->FloatingFooter.Visible ? std::max(0, m_grid->FloatingFooter.Height - 1) : 0;
    setGeometry(vp.left(), vp.bottom() + 1 + footer, vp.width(), m_grid->SearchFooter.Visible() ? kHeight : 0);
}

bool TSearchPanel::eventFilter(QObject* watched, QEvent* e)
{
    // Compared by the pointer kept at creation: the grid may be half gone when its viewport goes.
    if ((e->type() == QEvent::Resize || e->type() == QEvent::Move) && watched == m_viewport.data())
        Place();
    // The event always goes on to the viewport; the filter only watches it.
    return QWidget::eventFilter(watched, e);
}

void TSearchPanel::CreateWnd()
{
    // The arrows and the highlight button start disabled because the edit starts empty. The
    // textChanged handler below enables them.
    m_forward->setEnabled(false);
    m_forward->SetGlyph(Arrow(true, Qt::black));
    m_forward->SetGlyphDisabled(Arrow(true, Qt::gray));
    m_backward->setEnabled(false);
    m_backward->SetGlyph(Arrow(false, Qt::black));
    m_backward->SetGlyphDisabled(Arrow(false, Qt::gray));
    // The exit button shows only its cross: dark grey normally, black under the mouse and dark red
    // while pressed.
    m_exit->ShowCaption = false;
    m_exit->SetGlyph(Cross(QColor(96, 96, 96)));
    m_exit->GlyphHot = Cross(Qt::black);
    m_exit->GlyphDown = Cross(QColor(160, 0, 0));
    m_exit->setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_hilite->setEnabled(false);
    // Check style with AllowAllUp lets the highlight button toggle on and off with each click
    // instead of staying down.
    m_hilite->Style = tasCheck;
    m_hilite->AllowAllUp = true;
    m_hilite->SetGlyph(Marker(QColor(255, 255, 0)));
    m_hilite->SetGlyphDisabled(Marker(QColor(224, 224, 224)));
    // The highlight caption uses the panel's font with bold and italic removed.
    QFont plain = font();
    plain.setBold(false);
    plain.setItalic(false);
    m_hilite->setFont(plain);
    m_matchCase->SetCaption(MatchCaseCaption);

    // Any text change, typed or set by code, enables or disables the three action buttons
    // together, then raises OnEditChange.
    QObject::connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        const bool any = !text.isEmpty();
        m_forward->setEnabled(any);
        m_backward->setEnabled(any);
        m_hilite->setEnabled(any);
        fire(OnEditChange);
    });
    // Keys in the edit and clicks on the buttons lead to the same panel events, so a handler
    // cannot tell which one fired.
    m_edit->OnReturn = [this](TRetEdit*) { fire(OnForwardClick); };
    m_edit->OnCtrlReturn = [this](TRetEdit*) { fire(OnBackwardClick); };
    m_edit->OnEscape = [this](TRetEdit*) { fire(OnExitClick); };
    m_forward->OnClick = [this](TExtGridButton*) { fire(OnForwardClick); };
    m_backward->OnClick = [this](TExtGridButton*) { fire(OnBackwardClick); };
    m_exit->OnClick = [this](TExtGridButton*) { fire(OnExitClick); };
    m_hilite->OnClick = [this](TExtGridButton*) { fire(OnHighlightClick); };
    // Captions must be in place before PlaceParts, since the check box's width is measured from
    // MatchCaseCaption.
    ApplyTexts();
    PlaceParts();
}

void TSearchPanel::fire(const PanelEvent& event)
{
    // An unset handler is skipped, and the panel is passed as sender.
    if (event)
        event(this);
}

void TSearchPanel::ApplyTexts()
{
    // Only texts are pushed here. A changed match-case caption needs a later PlaceParts for the
    // box to take its new width.
    m_forward->SetCaption(FindNextCaption);
    m_backward->SetCaption(FindPrevCaption);
    m_hilite->SetCaption(HighLightCaption);
    m_matchCase->SetCaption(MatchCaseCaption);
    m_forward->setToolTip(HintFindNext);
    m_backward->setToolTip(HintFindPrev);
    m_exit->setToolTip(HintClose);
    m_hilite->setToolTip(HintHighLight);
}

void TSearchPanel::place(QWidget* part, int left, int top, int width, int height)
{
    // Mirrors the left edge when either the panel or the grid reads right to left. Example: panel
    // 500 wide, forward button at 140 and 90 wide gives a new left of 500-90-140=270.
    if (layoutDirection() == Qt::RightToLeft || (m_grid && m_grid->layoutDirection() == Qt::RightToLeft))
        left = this->width() - width - left;
    part->setGeometry(left, top, width, height);
}

void TSearchPanel::PlaceParts()
{
    // Lefts from the near edge are exit 5, edit 25, forward 140, backward 235 and highlight 330.
    // The edit's height comes from its own size hint.
    place(m_edit, 25, 6, 110, m_edit->sizeHint().height());
    place(m_forward, 140, 5, 90, 23);
    place(m_backward, 235, 5, 90, 23);
    place(m_exit, 5, 7, 14, 14);
    place(m_hilite, 330, 5, 90, 23);
    // 24 pixels beyond the caption's width leave room for the box itself. The check box moves into
    // the highlight button's slot while that button is hidden.
    const int boxWidth = QFontMetrics(m_matchCase->font()).horizontalAdvance(MatchCaseCaption) + 24;
    place(m_matchCase, m_hilite->isVisibleTo(this) ? 425 : 330, 8, boxWidth, 18);
}

void TSearchPanel::SetColor(platform::Color c)
{
    m_color = c;
    // Only a repaint is needed; paintEvent reads both colours.
    update();
}

void TSearchPanel::SetColorTo(platform::Color c)
{
    m_colorTo = c;
    update();
}

void TSearchPanel::SetEditColor(platform::Color c)
{
    // An unchanged colour returns early, with no palette change and no repaint.
    if (c == m_editColor)
        return;
    m_editColor = c;
    QPalette pal = m_edit->palette();
    // QPalette::Base is the colour a line edit fills its text area with.
    pal.setColor(QPalette::Base, platform::toQColor(c));
    m_edit->setPalette(pal);
    m_edit->update();
}

// The parts are re-placed because the mirrored positions depend on the panel's width.
void TSearchPanel::resizeEvent(QResizeEvent*) { PlaceParts(); }

void TSearchPanel::changeEvent(QEvent* e)
{
    // The grid turned to the other reading order: the parts change sides with it.
    if (e->type() == QEvent::LayoutDirectionChange)
        PlaceParts();
    QWidget::changeEvent(e);
}

void TSearchPanel::paintEvent(QPaintEvent*)
{
    platform::Canvas canvas(this);
    const Rect r{0, 0, width(), height()};
    // A ColorTo of clNone gives a flat fill in Color. Any other ColorTo draws a 32-step gradient
    // from Color to it.
    if (m_colorTo == platform::clNone) {
        canvas.brush() = platform::Brush{m_color, platform::BrushStyle::Solid};
        canvas.fillRect(r);
    } else {
        DrawGradientSteps(canvas, m_color, m_colorTo, false, r, 32);
    }
    // A line across the top in the grid's line colour separates the bar from the rows above.
    // Without a grid it falls back to the button shadow colour.
    canvas.pen() = platform::Pen{m_grid ? m_grid->GridLineColor() : platform::clBtnShadow, 1,
                                 platform::PenStyle::Solid};
    canvas.moveTo(0, 0);
    canvas.lineTo(width(), 0);
}

} // namespace controls::grid
