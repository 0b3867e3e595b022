/*
 * Draws an analogue clock widget and turns mouse input over it into clock actions. The constructor
 * wires the TWatchClock callbacks (repaint, AM/PM slide, animation timer, change) to this widget
 * and sets up two timers: one repaints every 100 ms while Settings.Auto is on, the other steps the
 * hand animation. Each paint fills the window colour, then PaintAll draws background, marks,
 * numerals, AM/PM box and hands in that order, so the hands lie over everything, all from one time
 * read once. A left-button release passes the face geometry and AM/PM box to the clock's ClickAt.
 */
#include "controls/grid/dropdown/Watch.h"

#include "controls/grid/dropdown/rules/DropDownDraw.h"
#include "platform/draw/Region.h"
#include "platform/process/Clock.h"
#include "platform/text/Text.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace controls::grid::dropdown {

using namespace platform;

namespace {
int Round(double v) { return int(roundHalfEven(v)); }
double Rad(double d) { return d * std::numbers::pi / 180.0; }
// The point at angle b (degrees clockwise from three o'clock) and distance r.
QPoint MarkPoint(QPoint c, double b, double r)
{
    // Screen y grows downward, so angles run clockwise: with c=(90,90), b=90 and r=50, cos is
    // about 0 and sin is 1, giving (90,140), which is six o'clock.
    return QPoint(Round(c.x() + r * std::cos(Rad(b))), Round(c.y() + r * std::sin(Rad(b))));
}
} // namespace

TExtWatch::TExtWatch(QWidget* parent)
    : QWidget(parent), m_runningTimer(new Timer(this)), m_animationTimer(new Timer(this))
{
    resize(180, 180);
    // Tracking lets mouseMoveEvent run with no button held, so the cursor can change over the
    // AM/PM box.
    setMouseTracking(true);
    m_appearance.OnChange = [this] { update(); };
    m_runningTimer->setInterval(100);
    m_runningTimer->onTimer = [this] { update(); };
    m_animationTimer->setInterval(1);
    m_animationTimer->onTimer = [this] { m_clock.AnimationStep(); };
    m_clock.RepaintHands = [this] { update(); };
    m_clock.PaintAll = [this] { update(); };
    m_clock.SlideAMPM = [this](bool toPM) { Slide(toPM); };
    m_clock.AnimationTimer = [this](bool run) { m_animationTimer->setEnabled(run); };
    m_clock.OnChange = [this] {
        if (OnChange)
            OnChange(this);
    };
    // The running timer follows Auto; with Auto off, the face repaints only when the clock asks
    // for it.
    m_clock.Settings.OnChange = [this] {
        m_runningTimer->setEnabled(m_clock.Settings.Auto());
        m_clock.SettingsChanged();
    };
}

TExtWatch::~TExtWatch()
{
    // The timers are child objects that the QWidget base deletes only after m_clock and
    // m_appearance are destroyed, so they are stopped here first.
    m_animationTimer->setEnabled(false);
    m_runningTimer->setEnabled(false);
}

void TExtWatch::SetShowAMPM(bool on)
{
    if (on == m_clock.ShowAMPM)
        return;
    m_clock.ShowAMPM = on;
    update();
}

void TExtWatch::SetShowNumbers(bool on)
{
    if (on == m_showNumbers)
        return;
    m_showNumbers = on;
    update();
}

void TExtWatch::SetStyle(TWatchStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    // The current size is passed in; only the extras the style sets replace the clock's and the
    // widget's values.
    const TWatchStyleExtras x = ApplyWatchStyle(m_appearance, style, width(), height());
    if (x.animation)
        m_clock.Animation = *x.animation;
    if (x.animationFactor)
        m_clock.AnimationFactor = *x.animationFactor;
    if (x.showAMPM)
        m_clock.ShowAMPM = *x.showAMPM;
    if (x.showNumbers)
        m_showNumbers = *x.showNumbers;
    // One Changed after all fields are set, rather than one per field.
    m_appearance.Changed();
}

void TExtWatch::SetComponentStyle(TVekkoStyle style) { ApplyWatchComponentStyle(m_appearance, style); }

void TExtWatch::HandleKey(quint16 key) { m_clock.HandleKey(key); }

QRect TExtWatch::AMPMRect() const
{
    if (!m_clock.ShowAMPM)
        return QRect();
    const QFontMetrics fm(m_appearance.AMPMFont.font);
    // "AM" width plus 8 pixels: an advance of 20 gives a box 28 wide, centred on the face's x.
    const int w = fm.horizontalAdvance(QStringLiteral("AM")) + 8;
    const int h = fm.height();
    const TWatchGeometry g = Geometry();
    // The top sits a third of (radius - box height) below the centre: radius 80 and h 14 give 22
    // pixels below.
    return QRect(g.center.x() - w / 2, g.center.y() + Round((g.radius - h) / 3.0), w, h);
}

// --- painting --------------------------------------------------------------------------------------------

void TExtWatch::DrawBackground(Canvas& c)
{
    const TWatchAppearance& a = m_appearance;
    const TWatchGeometry g = Geometry();
    const Rect area = a.Shape == wsCircle ? Rect::fromQRect(g.face) : Rect{0, 0, width(), height()};
    const int state = c.saveState();
    // Circle and rounded shapes clip the fill to that shape, grown one pixel up-left and two
    // down-right; the state saved above is restored before the picture.
    if (a.Shape != wsRect) {
        QPainterPath path;
        const QRectF grown(area.left - 1, area.top - 1, area.width() + 3, area.height() + 3);
        if (a.Shape == wsCircle)
            path.addEllipse(grown);
        else
            path.addRoundedRect(grown, 10, 10);
        Region clip(QRegion(path.toFillPolygon().toPolygon()));
        c.selectClipRegion(&clip);
    }
    // Without BackgroundColor nothing is filled, leaving the window colour painted by paintEvent.
    if (a.BackgroundColor != clNone && a.BackgroundColorTo != clNone) {
        DrawGradientSteps(c, a.BackgroundColor, a.BackgroundColorTo, a.BackgroundGradient == wgRadial, area, 80);
    } else if (a.BackgroundColor != clNone) {
        c.brush() = Brush{a.BackgroundColor, BrushStyle::Solid};
        c.fillRect(area);
    }
    if (a.BorderColor != clNone && a.BorderWidth > 0) {
        c.pen() = Pen{a.BorderColor, a.BorderWidth, PenStyle::Solid};
        c.brush().style = BrushStyle::Clear;
        switch (a.Shape) {
        case wsCircle:
            c.ellipse(area);
            break;
        case wsRect:
            c.rectangle(area);
            break;
        case wsRoundRect:
            c.roundRect(area, 20, 20);
            break;
        }
    }
    c.restoreState(state);
    // Drawn after the restore, so the picture is stretched over the whole widget without the
    // shape's clip.
    if (!a.Picture.isEmpty()) {
        Bitmap pic = a.Picture.bitmap();
        pic.setTransparent(true);
        c.stretchDraw(Rect{0, 0, width(), height()}, pic);
    }
}

void TExtWatch::DrawMarks(Canvas& c)
{
    const TWatchAppearance& a = m_appearance;
    if (a.TickMarks == tmNone)
        return;
    const TWatchGeometry g = Geometry();
    // Marks end half a border width inside the radius; the division is integral, so a border of 3
    // gives 1.
    const double q = g.radius - a.BorderWidth / 2;
    auto line = [&](QPoint p1, QPoint p2) {
        c.moveTo(p1.x(), p1.y());
        c.lineTo(p2.x(), p2.y());
    };
    // HourMarkLength 0 gives marks 10% of q long; otherwise a fixed length in pixels measured in
    // from q.
    const double hr = a.HourMarkLength != 0 ? q - a.HourMarkLength : 0.9 * q;
    c.pen() = Pen{a.HourColor, std::max(1, a.HourMarkWidth), PenStyle::Solid};
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double b = quarter * 90.0;
        const QPoint p1 = MarkPoint(g.center, b, hr), p2 = MarkPoint(g.center, b, q);
        if (a.HourMarkStyle == hmsQuartDblLine) {
            // Quarters 0 and 2 are three and nine o'clock, whose lines are horizontal, so the pair
            // is offset vertically by 2 pixels either way.
            const bool horizontal = quarter % 2 == 0; // three and nine o'clock
            const QPoint d = horizontal ? QPoint(0, 2) : QPoint(2, 0);
            line(p1 - d, p2 - d);
            line(p1 + d, p2 + d);
        } else {
            line(p1, p2);
        }
    }
    if (a.TickMarks == tmAll || a.TickMarks == tmHours) {
        // Multiples of 3 were drawn as quarter marks already.
        for (int i = 0; i < 12; ++i)
            if (i % 3 != 0)
                line(MarkPoint(g.center, i * 30.0, hr), MarkPoint(g.center, i * 30.0, q));
    }
    if (a.TickMarks == tmAll) {
        const double mr = a.MinuteMarkLength != 0 ? q - a.MinuteMarkLength : 0.95 * q;
        c.pen() = Pen{a.MinuteColor, std::max(1, a.MinuteMarkWidth), PenStyle::Solid};
        // Multiples of 5 fall on hour positions and are skipped.
        for (int i = 0; i < 60; ++i)
            if (i % 5 != 0)
                line(MarkPoint(g.center, i * 6.0, mr), MarkPoint(g.center, i * 6.0, q));
    }
}

void TExtWatch::DrawNumbers(Canvas& c)
{
    const TWatchAppearance& a = m_appearance;
    // Numerals appear only with tmAll or tmQuartHours, and tmQuartHours shows just 3, 6, 9 and 12.
    if (!m_showNumbers || a.TickMarks == tmNone || a.TickMarks == tmHours)
        return;
    const TWatchGeometry g = Geometry();
    c.font() = a.HourFont;
    c.brush().style = BrushStyle::Clear;
    c.setBkMode(BkMode::Transparent);
    const double rr = g.radius - a.BorderWidth / 2;
    // Example: rr=80 and HourMarkLength 0 give b=8+2=10, rho=80-20-2=58, and ri=58+5=63 for most
    // numerals.
    const int b = a.HourMarkLength != 0 ? a.HourMarkLength : Round(rr - 0.9 * rr) + 2;
    const double rho = rr - 2 * b - 2;
    for (int i = 1; i <= 12; ++i) {
        if (a.TickMarks == tmQuartHours && i % 3 != 0)
            continue;
        const QString text = QString::number(i);
        const int tw = c.textWidth(text), th = c.textHeight(text);
        // The texts of 10 and 11 are moved inward by part of their height.
        const int d = i == 10 ? Round(0.2 * th) : i == 11 ? Round(0.15 * th) : 0;
        const double ri = rho - d + b / 2;
        // Measured from twelve o'clock (x by sin, y by minus cos), unlike MarkPoint's three
        // o'clock; i=3 gives x = centre + ri.
        const double ang = Rad(i * 30.0);
        const int x0 = Round(std::sin(ang) * ri) + g.center.x() + 1;
        const int y0 = g.center.y() - Round(std::cos(ang) * ri) + 1;
        c.textOut(x0 - tw / 2 - 1, y0 - th / 2 - 1, text);
    }
}

void TExtWatch::DrawAMPM(Canvas& c)
{
    const QRect box = AMPMRect();
    if (!box.isValid())
        return;
    const TWatchAppearance& a = m_appearance;
    const Rect r = Rect::fromQRect(box);
    c.brush() = Brush{a.AMPMColor, a.AMPMColor == clNone ? BrushStyle::Clear : BrushStyle::Solid};
    c.pen() = Pen{a.AMPMBorderColor, 1, a.AMPMBorderColor == clNone ? PenStyle::Clear : PenStyle::Solid};
    // With neither colour set, no frame is drawn; a clNone colour becomes a Clear brush or pen.
    if (a.AMPMColor != clNone || a.AMPMBorderColor != clNone) {
        if (a.AMPMFrame == apRect)
            c.rectangle(r);
        else
            c.roundRect(r, 5, 5);
    }
    c.font() = a.AMPMFont;
    c.brush().style = BrushStyle::Clear;
    c.setBkMode(BkMode::Transparent);
    const int state = c.saveState();
    // The clip keeps the sliding texts inside the frame.
    c.intersectClipRect(r.inflated(-1, -1));
    if (m_slide >= 0) {
        // The two texts stacked; the window over them moves a pixel per step.
        const int h = r.height() - 2;
        // Example h=12: toward PM the offset runs 0 to -12, moving PM (stacked h below AM) into
        // the box; toward AM it runs -12 to 0.
        const int offset = m_slideToPM ? -m_slide : -(h - m_slide);
        Rect am{r.left, r.top + offset, r.right, r.top + offset + r.height()};
        Rect pm = am.offset(0, h);
        c.drawText(QStringLiteral("AM"), am, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        c.drawText(QStringLiteral("PM"), pm, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    } else {
        Rect t = r;
        c.drawText(m_clock.AM() ? QStringLiteral("AM") : QStringLiteral("PM"), t, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    c.restoreState(state);
}

void TExtWatch::DrawHands(Canvas& c, TDateTime shown)
{
    const TWatchAppearance& a = m_appearance;
    const TWatchGeometry g = Geometry();
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(shown, h, m, s, ms);
    const THandAngles ang = HandAngles(h, m, s);
    const int R = g.radius;
    auto drawLine = [&](double angle, double tail, double tip, Color col, int width, QPoint shift) {
        if (col == clNone)
            return;
        const auto [p1, p2] = HandLine(g.center, R, angle, tail, tip);
        c.pen() = Pen{col, std::max(1, width), PenStyle::Solid};
        c.moveTo(p1.x() + shift.x(), p1.y() + shift.y());
        c.lineTo(p2.x() + shift.x(), p2.y() + shift.y());
    };
    auto drawPointer = [&](double angle, double tip, Color col, QPoint shift) {
        if (col == clNone)
            return;
        const auto [tail, end] = HandLine(g.center, R, angle, 0.1, tip);
        const QPoint side1 = HandLine(g.center, R, angle + 90, 0.05, 0).first;
        const QPoint side2 = HandLine(g.center, R, angle - 90, 0.05, 0).first;
        c.pen() = Pen{col, 1, PenStyle::Solid};
        c.brush() = Brush{col, BrushStyle::Solid};
        c.polygon({tail + shift, side1 + shift, end + shift, side2 + shift});
    };
    // Both shadows are drawn before both hands, so no shadow covers a hand; the line shadows are
    // slightly shorter than their hands.
    if (a.PointerStyle == psLine) {
        drawLine(ang.hour, 0.1, 0.46, a.HourPointerShadow, a.HourPointerSize, QPoint(-1, 3));
        drawLine(ang.minute, 0.1, 0.65, a.MinutePointerShadow, a.MinutePointerSize, QPoint(0, 3));
        drawLine(ang.hour, 0.1, 0.5, a.HourPointer, a.HourPointerSize, QPoint());
        drawLine(ang.minute, 0.1, 0.7, a.MinutePointer, a.MinutePointerSize, QPoint());
    } else if (a.PointerStyle == psPointer) {
        drawPointer(ang.hour, 0.5, a.HourPointerShadow, QPoint(1, 3));
        drawPointer(ang.hour, 0.5, a.HourPointer, QPoint());
        drawPointer(ang.minute, 0.7, a.MinutePointerShadow, QPoint(1, 3));
        drawPointer(ang.minute, 0.7, a.MinutePointer, QPoint());
    }
    // The second hand shows only while the clock runs on system time with Second set, and has no
    // shadow.
    if ((a.PointerStyle == psLine || a.PointerStyle == psPointer) && m_clock.Settings.Auto() && m_clock.Settings.Second())
        drawLine(ang.second, 0.2, 0.9, a.SecondPointer, a.SecondPointerSize, QPoint());
    // Fill disc, then an outer ring with a pen 20% of the size, then an inner ring that much
    // smaller with a 10% pen: cs=10 gives w=2, an 8-pixel inner ring and a 1-pixel pen.
    const int cs = a.CenterPointSize;
    if (cs > 0) {
        auto disc = [&](int size, Color pen, int penWidth, Color fill) {
            const int left = Round(g.center.x() - size / 2.0), top = Round(g.center.y() - size / 2.0);
            c.pen() = Pen{pen, std::max(1, penWidth), PenStyle::Solid};
            c.brush() = Brush{fill, fill == clNone ? BrushStyle::Clear : BrushStyle::Solid};
            c.ellipse(Rect{left, top, left + size, top + size});
        };
        if (a.CenterPointColor != clNone)
            disc(cs, a.CenterPointColor, 1, a.CenterPointColor);
        // Without an outer ring, w stays 0 and the inner ring takes the full size.
        int w = 0;
        if (a.CenterPointOuterBorderColor != clNone) {
            w = Round(0.2 * cs);
            disc(cs, a.CenterPointOuterBorderColor, w, clNone);
        }
        if (a.CenterPointBorderColor != clNone)
            disc(cs - w, a.CenterPointBorderColor, Round(0.1 * cs), clNone);
    }
}

void TExtWatch::PaintAll(Canvas& c)
{
    // One instant for the whole face: a running clock's AM/PM box shows the half of the day of
    // the time its hands show.
    const TDateTime shown = m_clock.CurrentTime();
    // Called before DrawAMPM so the box reads the same instant the hands are drawn at.
    m_clock.FollowShownTime(shown);
    DrawBackground(c);
    DrawMarks(c);
    DrawNumbers(c);
    DrawAMPM(c);
    DrawHands(c, shown);
}

void TExtWatch::paintEvent(QPaintEvent*)
{
    Canvas c(this);
    // Corners outside a circle or rounded face keep this window colour, since DrawBackground fills
    // only inside its clip.
    c.brush() = Brush{fromQColor(palette().color(QPalette::Window)), BrushStyle::Solid};
    c.fillRect(Rect{0, 0, width(), height()});
    PaintAll(c);
}

void TExtWatch::Slide(bool toPM)
{
    const QRect box = AMPMRect();
    // With no box or a hidden widget, there is no slide and m_slide stays -1.
    if (!box.isValid() || !isVisible())
        return;
    m_slideToPM = toPM;
    const int steps = box.height() - 2;
    // Blocking: each step repaints the box at once and sleeps 10 ms, with no event handling in
    // between; a box 14 high takes 13 steps, about 130 ms.
    for (m_slide = 0; m_slide <= steps; ++m_slide) {
        repaint(box);
        platform::clock().sleepMs(10);
    }
    // -1 sends DrawAMPM back to the plain text.
    m_slide = -1;
}

void TExtWatch::mouseReleaseEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    // The box slides only when it has a fill colour (the looks without one just switch the text).
    m_clock.AMPMColor = m_appearance.AMPMColor;
    if (e->button() == Qt::LeftButton)
        m_clock.ClickAt(Geometry(), AMPMRect(), p.x(), p.y());
    e->accept();
}

void TExtWatch::mouseMoveEvent(QMouseEvent* e)
{
    const QRect box = AMPMRect();
    // With ShowAMPM off, the rect is empty, so the cursor stays an arrow.
    setCursor(box.isValid() && box.contains(e->position().toPoint()) ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

} // namespace controls::grid::dropdown
