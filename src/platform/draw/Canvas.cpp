/*
 * Draws through a QPainter in whole pixels with a pen, brush, background mode and clip kept by the
 * canvas. Lines, rectangles, ellipses and focus rects are laid out pixel by pixel or as filled
 * rects, with antialiasing off. A canvas either owns a painter on a device or Bitmap, or borrows
 * one, which it saves now and restores at the end; the borrowed painter's clip becomes a base clip
 * that every later clip is intersected with. applyClip pushes the canvas clip to the painter, and
 * saveState and restoreState stack the drawing state. Pixel reads, flood fill and copyRect need an
 * image-backed device. While a CanvasCallLog exists each call appends one line to it, and
 * QuietScope keeps the nested calls of a compound call silent.
 */
#include "platform/draw/Canvas.h"

#include "platform/draw/TextFit.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace platform {

// --- call log ---------------------------------------------------------------------------------

namespace {
// The innermost active call log; each CanvasCallLog links to the one that was active before it, so
// logs must end in the reverse order they began.
CanvasCallLog* g_log = nullptr;
} // namespace

// Becomes the log that drawing calls write to until it ends; its destructor makes the previous log
// current again.
CanvasCallLog::CanvasCallLog()
    : m_previous(g_log)
{
    g_log = this;
}

CanvasCallLog::~CanvasCallLog() { g_log = m_previous; }

QString logRect(const Rect& r) { return QStringLiteral("%1,%2,%3,%4").arg(r.left).arg(r.top).arg(r.right).arg(r.bottom); }

QString logColor(Color c) { return ColorToString(c); }

namespace {
// Points are logged as x,y pairs separated by blanks.
QString logPoints(std::span<const QPoint> points)
{
    QStringList parts;
    for (const QPoint& p : points)
        parts << QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
    return parts.join(QLatin1Char(' '));
}

// A clear pen or brush is logged as clear, whatever its colour.
QString logPenBrush(const Pen& pen, const Brush& brush)
{
    return QStringLiteral("pen=%1 brush=%2")
        .arg(pen.style == PenStyle::Clear ? QStringLiteral("clear") : logColor(pen.color),
             brush.style == BrushStyle::Clear ? QStringLiteral("clear") : logColor(brush.color));
}
} // namespace

// m_quiet is raised by QuietScope inside compound calls, so only the outer call writes its line.
bool Canvas::logging() const { return g_log != nullptr && m_quiet == 0; }

void Canvas::log(const QString& line)
{
    if (logging())
        g_log->add(line);
}

// --- set-up -----------------------------------------------------------------------------------

namespace {

void setUpPainter(QPainter& p)
{
    // Antialiasing off, so edges land on whole pixels and on the same pixels on every machine.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// Only a QImage device gives the direct pixel access that pixel, floodFill and copyRect need; any
// other device gives none.
const QImage* imageOf(QPaintDevice* device)
{
    if (device && device->devType() == QInternal::Image)
        return static_cast<const QImage*>(device);
    return nullptr;
}

} // namespace

// The painter begins on the device at once. If it cannot, it stays inactive and init leaves no
// image and default bounds, so the drawing calls return early.
Canvas::Canvas(QPaintDevice* device)
    : m_owned(std::make_unique<QPainter>(device))
    , m_painter(m_owned.get())
{
    init();
}

Canvas::Canvas(Bitmap& bitmap)
    : m_owned(std::make_unique<QPainter>())
    , m_painter(m_owned.get())
{
    // An empty bitmap leaves the painter inactive, so every drawing call then does nothing.
    if (!bitmap.isEmpty())
        m_painter->begin(&bitmap.image());
    init();
}

Canvas::Canvas(QPainter& painter)
    : m_painter(&painter)
{
    // A borrowed painter is saved here and restored in the destructor, so changes made through the
    // canvas do not outlast it. Its clip at this moment becomes the base clip.
    m_painter->save();
    if (m_painter->hasClipping())
        m_baseClip = m_painter->clipRegion();
    init();
}

void Canvas::init()
{
    if (!m_painter->isActive())
        return;
    setUpPainter(*m_painter);
    QPaintDevice* device = m_painter->device();
    m_image = imageOf(device);
    // The bounds are the device's pixels.
    if (device)
        m_bounds = Rect{0, 0, device->width(), device->height()};
}

Canvas::~Canvas()
{
    // An owned painter is ended; a borrowed one is restored, not ended.
    if (m_owned) {
        if (m_owned->isActive())
            m_owned->end();
    } else {
        m_painter->restore();
    }
}

void Canvas::setBkMode(BkMode mode)
{
    // The brush of this moment is recorded. bkMode reports Transparent only while the brush is
    // still that one, so setting a different brush afterwards makes the background opaque again.
    m_bkTransparent = mode == BkMode::Transparent;
    m_bkBrush = m_brush;
}

BkMode Canvas::bkMode() const
{
    return (m_bkTransparent && m_bkBrush == m_brush) ? BkMode::Transparent : BkMode::Opaque;
}

bool Canvas::textBackgroundOpaque() const
{
    // Text gets a filled background only with a solid, coloured brush in opaque mode.
    return m_brush.style == BrushStyle::Solid && m_brush.color != clNone && bkMode() == BkMode::Opaque;
}

// --- clipping and state -----------------------------------------------------------------------

// The surface in the painter's own coordinates, in which every clip is given: a painter that
// draws scaled (a page laid out in tenths of a millimetre on a coarser device) or moved has
// its surface elsewhere than the device's pixels.
Region Canvas::wholeSurface() const
{
    // Example, a painter scaled by 0.5 on a 100 by 100 device: the inverse doubles the bounds,
    // giving 0,0,200,200. An inactive painter, no transform or one that cannot be inverted gives
    // the device bounds.
    if (!m_painter->isActive())
        return Region(m_bounds);
    const QTransform t = m_painter->combinedTransform();
    if (t.isIdentity())
        return Region(m_bounds);
    bool invertible = false;
    const QTransform back = t.inverted(&invertible);
    if (!invertible)
        return Region(m_bounds);
    const QRect r = back.mapRect(QRectF(m_bounds.left, m_bounds.top, m_bounds.width(), m_bounds.height())).toAlignedRect();
    return Region(Rect::fromQRect(r));
}

void Canvas::applyClip()
{
    if (!m_painter->isActive())
        return;
    // With no clip of either kind, clipping is switched off and the device clip is known to be
    // none.
    if (!m_clip && !m_baseClip) {
        m_painter->setClipping(false);
        m_deviceClip.reset();
        m_deviceClipKnown = true;
        return;
    }
    // The canvas clip, or the whole surface when only the base clip applies, cut down to the base
    // clip.
    QRegion r = m_clip ? m_clip->qregion() : wholeSurface().qregion();
    if (m_baseClip)
        r = r.intersected(*m_baseClip);
    m_painter->setClipRegion(r);
    // The painter keeps the region in device pixels, moved by the transform of this moment.
    const QTransform& t = m_painter->deviceTransform();
    // The device clip is known only when the device transform is a translation by whole pixels;
    // otherwise m_deviceClipKnown is false and m_deviceClip is not updated.
    m_deviceClipKnown = t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) && t.dy() == std::floor(t.dy());
    if (m_deviceClipKnown)
        m_deviceClip = r.translated(int(t.dx()), int(t.dy()));
}

void Canvas::selectClipRegion(const Region* region)
{
    if (logging())
        log(region ? QStringLiteral("selectClipRegion %1").arg(logRect(region->boundingRect())) : QStringLiteral("selectClipRegion none"));
    // nullptr removes the canvas clip, while the base clip of a borrowed painter still applies.
    if (region)
        m_clip = *region;
    else
        m_clip.reset();
    applyClip();
}

void Canvas::combineClipRegion(const Region& region, RegionCombine mode)
{
    if (logging())
        log(QStringLiteral("combineClipRegion %1 %2").arg(logRect(region.boundingRect())).arg(int(mode)));
    // Without a clip the region combines with the whole surface, so excluding a rect leaves the
    // surface minus the rect. RGN_COPY replaces the clip outright.
    m_clip = mode == RGN_COPY ? region : CombineRgn(m_clip ? *m_clip : wholeSurface(), region, mode);
    applyClip();
}

void Canvas::intersectClipRect(const Rect& r)
{
    if (logging())
        log(QStringLiteral("intersectClipRect %1").arg(logRect(r)));
    // The quiet scope keeps combineClipRegion from logging a second line for the same call.
    QuietScope quiet(*this);
    combineClipRegion(Region(r), RGN_AND);
}

void Canvas::excludeClipRect(const Rect& r)
{
    if (logging())
        log(QStringLiteral("excludeClipRect %1").arg(logRect(r)));
    QuietScope quiet(*this);
    combineClipRegion(Region(r), RGN_DIFF);
}

Rect Canvas::clipRect() const
{
    // The bounding rect of the clip in force, in painter coordinates; with no clip it is the whole
    // surface.
    QRegion r = m_clip ? m_clip->qregion() : wholeSurface().qregion();
    if (m_baseClip)
        r = r.intersected(*m_baseClip);
    return Region(r).boundingRect();
}

int Canvas::saveState()
{
    // Pushes pen, brush, font, background, fill mode and clip, but not the pen position, and
    // returns the new depth counted from 1.
    m_states.push_back(State{m_pen, m_brush, m_font, m_bkTransparent, m_bkBrush, m_polyFillMode, m_clip});
    return int(m_states.size());
}

void Canvas::restoreState(int state)
{
    // A positive state is a depth returned by saveState, and a negative one counts from the top.
    // With three saved, 2 and -2 both restore the second and drop it and the third. 0 or a depth
    // not on the stack is ignored.
    const int index = state < 0 ? int(m_states.size()) + state : state - 1;
    if (index < 0 || index >= int(m_states.size()))
        return;
    // Copied out before the resize destroys the entry.
    const State s = m_states[size_t(index)];
    m_states.resize(size_t(index));
    m_pen = s.pen;
    m_brush = s.brush;
    m_font = s.font;
    m_bkTransparent = s.bkTransparent;
    m_bkBrush = s.bkBrush;
    m_polyFillMode = s.polyFillMode;
    m_clip = s.clip;
    applyClip();
}

// --- primitives -------------------------------------------------------------------------------

void Canvas::fillPixels(const QRect& r, Color c)
{
    // The rect is in painter coordinates; an empty rect or clNone draws nothing.
    if (!m_painter->isActive() || r.isEmpty() || c == clNone)
        return;
    m_painter->fillRect(r, toQColor(c));
}

void Canvas::moveTo(int x, int y)
{
    m_penPos = QPoint(x, y);
}

void Canvas::lineTo(int x, int y)
{
    // The pen position moves even when a clear or colourless pen draws nothing.
    const QPoint from = m_penPos;
    m_penPos = QPoint(x, y);
    if (m_pen.style == PenStyle::Clear || m_pen.color == clNone || !m_painter->isActive())
        return;
    if (logging())
        log(QStringLiteral("lineTo %1,%2 %3,%4 %5").arg(from.x()).arg(from.y()).arg(x).arg(y).arg(logColor(m_pen.color)));
    const int w = std::max(1, m_pen.width);
    // Axis lines wider than one pixel are centred on the line, with the extra row below or right
    // for even widths: width 3 covers y-1..y+1, width 4 covers y-1..y+2.
    const int half = (w - 1) / 2;
    if (m_pen.style == PenStyle::Solid && from.y() == y && from.x() != x) {
        // The start pixel is drawn and the end pixel left out in both directions: (2,5) to (6,5)
        // fills x 2..5, and (6,5) to (2,5) fills x 3..6.
        const int x0 = from.x() < x ? from.x() : x + 1;
        const int x1 = from.x() < x ? x : from.x() + 1; // exclusive
        fillPixels(QRect(x0, y - half, x1 - x0, w), m_pen.color);
        return;
    }
    if (m_pen.style == PenStyle::Solid && from.x() == x && from.y() != y) {
        const int y0 = from.y() < y ? from.y() : y + 1;
        const int y1 = from.y() < y ? y : from.y() + 1;
        fillPixels(QRect(x - half, y0, w, y1 - y0), m_pen.color);
        return;
    }
    // Other lines wider than one pixel, dotted axis lines among them, go to the painter with flat
    // caps.
    if (w > 1) {
        QPen qp(toQColor(m_pen.color), w, m_pen.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap);
        m_painter->setPen(qp);
        m_painter->drawLine(from, QPoint(x, y));
        return;
    }
    // One pixel wide: step along the line, leaving out the end point; a dotted pen sets
    // every other pixel.
    QPolygon pts;
    // Bresenham stepping with an integer error term. Example, (0,0) to (3,1) sets (0,0), (1,0) and
    // (2,1), and the loop stops on reaching (3,1). A line to its own start sets nothing.
    int x0 = from.x(), y0 = from.y();
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    int n = 0;
    while (x0 != x || y0 != y) {
        if (m_pen.style == PenStyle::Solid || (n % 2) == 0)
            pts << QPoint(x0, y0);
        ++n;
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    if (pts.isEmpty())
        return;
    m_painter->setPen(QPen(toQColor(m_pen.color), 1));
    m_painter->drawPoints(pts);
}

void Canvas::polyline(std::span<const QPoint> points)
{
    if (points.size() < 2)
        return;
    // Logged once here, while the segments below run quiet. The pen position is put back, so a
    // polyline does not move it.
    if (logging())
        log(QStringLiteral("polyline %1 %2").arg(logPoints(points), logColor(m_pen.color)));
    QuietScope quiet(*this);
    const QPoint keep = m_penPos;
    moveTo(points[0].x(), points[0].y());
    for (size_t i = 1; i < points.size(); ++i)
        lineTo(points[i].x(), points[i].y());
    m_penPos = keep;
}

void Canvas::polygon(std::span<const QPoint> points)
{
    if (points.size() < 2 || !m_painter->isActive())
        return;
    if (logging())
        log(QStringLiteral("polygon %1 %2").arg(logPoints(points), logPenBrush(m_pen, m_brush)));
    QuietScope quiet(*this);
    // A fill needs at least three points, and the fill rule follows the canvas's polygon fill
    // mode.
    if (m_brush.style == BrushStyle::Solid && m_brush.color != clNone && points.size() >= 3) {
        // Pixel centres decide what is inside, so an outline on whole coordinates fills the
        // pixels to its right and below, as the platform does.
        QPainterPath path;
        path.setFillRule(m_polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
        path.moveTo(points[0]);
        for (size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i]);
        path.closeSubpath();
        m_painter->fillPath(path, toQColor(m_brush.color));
    }
    // The outline runs through lineTo and closes back to the first point, so it shares lineTo's
    // pixel rules; with two points it is drawn there and back.
    if (m_pen.style != PenStyle::Clear && m_pen.color != clNone) {
        const QPoint keep = m_penPos;
        moveTo(points[0].x(), points[0].y());
        for (size_t i = 1; i < points.size(); ++i)
            lineTo(points[i].x(), points[i].y());
        lineTo(points[0].x(), points[0].y());
        m_penPos = keep;
    }
}

void Canvas::fillRect(const Rect& r)
{
    // Only the brush takes part; the pen draws nothing here.
    if (m_brush.style == BrushStyle::Clear)
        return;
    if (logging())
        log(QStringLiteral("fillRect %1 %2").arg(logRect(r), logColor(m_brush.color)));
    fillPixels(r.toQRect(), m_brush.color);
}

void Canvas::rectangle(const Rect& r)
{
    if (r.isEmpty())
        return;
    if (logging())
        log(QStringLiteral("rectangle %1 %2").arg(logRect(r), logPenBrush(m_pen, m_brush)));
    QuietScope quiet(*this);
    const bool penOn = m_pen.style != PenStyle::Clear && m_pen.color != clNone;
    // The pen width is clamped to 1..the shorter side, and the fill goes inside the border.
    // Example, left 0, top 0, right 10, bottom 6 with pen width 2: the fill covers x 2..7 and y
    // 2..3, inside two-pixel borders. With no pen w is 0 and the brush fills the whole rect. A
    // rect too small for two borders gets an empty fill, which draws nothing.
    const int w = penOn ? std::clamp(m_pen.width, 1, std::min(r.width(), r.height())) : 0;
    if (m_brush.style == BrushStyle::Solid)
        fillPixels(QRect(r.left + w, r.top + w, r.width() - 2 * w, r.height() - 2 * w), m_brush.color);
    if (!penOn)
        return;
    // A dotted border is one pixel wide whatever the pen width, along the inner edge at right - 1
    // and bottom - 1; the pen and its position are put back afterwards.
    if (m_pen.style == PenStyle::Dot) {
        const Pen keep = m_pen;
        const QPoint keepPos = m_penPos;
        m_pen.width = 1;
        moveTo(r.left, r.top);
        lineTo(r.right - 1, r.top);
        lineTo(r.right - 1, r.bottom - 1);
        lineTo(r.left, r.bottom - 1);
        lineTo(r.left, r.top);
        m_pen = keep;
        m_penPos = keepPos;
        return;
    }
    // Four solid strips in the pen colour, overlapping at the corners.
    fillPixels(QRect(r.left, r.top, r.width(), w), m_pen.color);
    fillPixels(QRect(r.left, r.bottom - w, r.width(), w), m_pen.color);
    fillPixels(QRect(r.left, r.top, w, r.height()), m_pen.color);
    fillPixels(QRect(r.right - w, r.top, w, r.height()), m_pen.color);
}

void Canvas::roundRect(const Rect& r, int ellipseWidth, int ellipseHeight)
{
    if (r.isEmpty() || !m_painter->isActive())
        return;
    if (logging())
        log(QStringLiteral("roundRect %1 %2,%3 %4").arg(logRect(r)).arg(ellipseWidth).arg(ellipseHeight).arg(logPenBrush(m_pen, m_brush)));
    // The ellipse sizes are corner diameters, halved to radii; negative sizes count as 0.
    const qreal rx = std::max(0, ellipseWidth) / 2.0;
    const qreal ry = std::max(0, ellipseHeight) / 2.0;
    const bool penOn = m_pen.style != PenStyle::Clear && m_pen.color != clNone;
    if (m_brush.style == BrushStyle::Solid && m_brush.color != clNone) {
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(toQColor(m_brush.color));
        m_painter->drawRoundedRect(QRectF(r.left, r.top, r.width(), r.height()), rx, ry);
    }
    if (penOn) {
        // The outline uses a cosmetic one-pixel pen, whatever the pen width, on a rect one pixel
        // smaller, so it stays within r.
        m_painter->setPen(QPen(toQColor(m_pen.color), 0, m_pen.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine));
        m_painter->setBrush(Qt::NoBrush);
        m_painter->drawRoundedRect(QRectF(r.left, r.top, r.width() - 1, r.height() - 1), rx, ry);
    }
}

void Canvas::ellipse(const Rect& r)
{
    if (r.isEmpty() || !m_painter->isActive())
        return;
    if (logging())
        log(QStringLiteral("ellipse %1 %2").arg(logRect(r), logPenBrush(m_pen, m_brush)));
    // A pixel belongs to the ellipse when its centre lies inside the ellipse that touches the
    // rect's edges; the outline is the ring of such pixels next to one outside (pen width 1) or
    // within the pen width of the edge. Drawn row by row, so every size lands on the same
    // pixels on every machine.
    const bool penOn = m_pen.style != PenStyle::Clear && m_pen.color != clNone;
    const bool brushOn = m_brush.style == BrushStyle::Solid && m_brush.color != clNone;
    // The centre lies between the first and last pixel centres, and the semi-axes are half the
    // size. Example, 0,0 to 4,4: centre 1.5, semi-axes 2. Pixel (0,1) gives 0.5625 + 0.0625 =
    // 0.625 and is inside; corner (0,0) gives 1.125 and is outside.
    const double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
    const double ax = r.width() / 2.0, ay = r.height() / 2.0;
    const int pw = std::max(1, m_pen.width);
    auto inside = [&](int x, int y, double shrink) {
        const double a = ax - shrink, b = ay - shrink;
        if (a <= 0 || b <= 0)
            return false;
        const double dx = (x - cx) / a, dy = (y - cy) / b;
        // The small margin keeps pixels lying exactly on the edge inside despite rounding.
        return dx * dx + dy * dy <= 1.0 + 1e-9;
    };
    auto onRing = [&](int x, int y) {
        if (pw == 1)
            return !inside(x - 1, y, 0) || !inside(x + 1, y, 0) || !inside(x, y - 1, 0) || !inside(x, y + 1, 0);
        // For wider pens, the ring is the pixels outside the ellipse shrunk by the pen width; an
        // ellipse too small to shrink is all ring.
        return !inside(x, y, pw);
    };
    const QColor ink = toQColor(m_pen.color), fill = toQColor(m_brush.color);
    for (int y = r.top; y < r.bottom; ++y) {
        int runStart = -1;
        bool runRing = false;
        // Neighbouring pixels of one kind become one fillRect per row; runs whose kind is switched
        // off are dropped but still ended.
        auto flush = [&](int end) {
            if (runStart >= 0 && ((runRing && penOn) || (!runRing && brushOn)))
                m_painter->fillRect(QRect(runStart, y, end - runStart, 1), runRing ? ink : fill);
            runStart = -1;
        };
        for (int x = r.left; x < r.right; ++x) {
            if (!inside(x, y, 0)) {
                flush(x);
                continue;
            }
            // With the pen off every inside pixel is interior and takes the brush.
            const bool asRing = penOn && onRing(x, y);
            if (runStart >= 0 && asRing != runRing)
                flush(x);
            if (runStart < 0) {
                runStart = x;
                runRing = asRing;
            }
        }
        flush(r.right);
    }
}

void Canvas::frameRect(const Rect& r)
{
    if (r.isEmpty() || m_brush.style == BrushStyle::Clear)
        return;
    if (logging())
        log(QStringLiteral("frameRect %1 %2").arg(logRect(r), logColor(m_brush.color)));
    // A one-pixel border in the brush colour; the pen takes no part.
    const Color c = m_brush.color;
    fillPixels(QRect(r.left, r.top, r.width(), 1), c);
    fillPixels(QRect(r.left, r.bottom - 1, r.width(), 1), c);
    fillPixels(QRect(r.left, r.top, 1, r.height()), c);
    fillPixels(QRect(r.right - 1, r.top, 1, r.height()), c);
}

void Canvas::drawFocusRect(const Rect& r)
{
    if (r.isEmpty() || !m_painter->isActive())
        return;
    if (logging())
        log(QStringLiteral("drawFocusRect %1").arg(logRect(r)));
    // Dots go where x + y is even and are XORed with white, so a second call restores the pixels.
    QPolygon pts;
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) == 0)
            pts << QPoint(x, y);
    };
    for (int x = r.left; x < r.right; ++x) {
        dot(x, r.top);
        // A rect one pixel tall or wide would otherwise get the same dot twice, and two XORs
        // cancel.
        if (r.bottom - 1 != r.top)
            dot(x, r.bottom - 1);
    }
    for (int y = r.top + 1; y < r.bottom - 1; ++y) {
        dot(r.left, y);
        if (r.right - 1 != r.left)
            dot(r.right - 1, y);
    }
    m_painter->save();
    m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    m_painter->setPen(QPen(Qt::white, 1));
    m_painter->drawPoints(pts);
    m_painter->restore();
}

// --- pixels -----------------------------------------------------------------------------------

Color Canvas::pixel(int x, int y) const
{
    // Reads the image directly in device pixels, ignoring transform and clip, and drops alpha;
    // clNone outside the image or with no image.
    if (!m_image || x < 0 || y < 0 || x >= m_image->width() || y >= m_image->height())
        return clNone;
    const QRgb v = reinterpret_cast<const QRgb*>(m_image->constScanLine(y))[x];
    return rgb(qRed(v), qGreen(v), qBlue(v));
}

void Canvas::setPixel(int x, int y, Color c)
{
    if (c == clNone || !m_painter->isActive())
        return;
    if (logging())
        log(QStringLiteral("setPixel %1,%2 %3").arg(x).arg(y).arg(logColor(c)));
    // Through the painter, so the clip region holds and a shared image is never written behind
    // the painter's back.
    m_painter->save();
    // Source mode replaces the pixel rather than blending with it.
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->fillRect(QRect(x, y, 1, 1), toQColor(c));
    m_painter->restore();
}

bool Canvas::floodFill(int x, int y, Color c, TFillStyle style)
{
    // fsSurface fills the connected pixels of colour c, and the other style fills those of any
    // colour but c, up to a border of c; alpha is ignored. It returns false without an image, an
    // active painter or a usable brush, or when the start pixel cannot be filled.
    if (!m_image || !m_painter->isActive() || m_brush.style == BrushStyle::Clear || m_brush.color == clNone)
        return false;
    if (logging())
        log(QStringLiteral("floodFill %1,%2 %3 %4").arg(x).arg(y).arg(logColor(c), style == fsSurface ? QStringLiteral("surface") : QStringLiteral("border")));
    const int w = m_image->width(), h = m_image->height();
    QRegion allowed = m_clip ? m_clip->qregion() : QRegion(0, 0, w, h);
    if (m_baseClip)
        allowed = allowed.intersected(*m_baseClip);
    const QRgb key = [&] {
        const Color v = colorToRgb(c);
        return qRgb(redOf(v), greenOf(v), blueOf(v)) & 0xFFFFFFu;
    }();
    auto fillable = [&](int px, int py) {
        const QRgb v = reinterpret_cast<const QRgb*>(m_image->constScanLine(py))[px] & 0xFFFFFFu;
        return style == fsSurface ? v == key : v != key;
    };
    // The allowed area as a mask, so the fill neither leaves the clip region nor the surface.
    std::vector<uint8_t> state(size_t(w) * size_t(h), 0); // 1 allowed, 2 filled
    // The clip rects mark the allowed pixels, cut to the image.
    for (const QRect& r : allowed)
        for (int py = std::max(0, r.top()); py <= std::min(h - 1, r.bottom()); ++py)
            for (int px = std::max(0, r.left()); px <= std::min(w - 1, r.right()); ++px)
                state[size_t(py) * size_t(w) + size_t(px)] = 1;
    // Filled pixels are marked 2 and are no longer open. The image itself changes only after the
    // search, so without the mark the same runs would be visited again without end.
    auto open = [&](int px, int py) {
        return px >= 0 && py >= 0 && px < w && py < h && state[size_t(py) * size_t(w) + size_t(px)] == 1 && fillable(px, py);
    };
    if (!open(x, y))
        return false;
    // Scanline fill: each run is filled whole and the rows above and below are searched for
    // new runs.
    std::vector<QRect> runs;
    std::vector<QPoint> stack{QPoint(x, y)};
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        if (!open(p.x(), p.y()))
            continue;
        int l = p.x(), r = p.x();
        while (open(l - 1, p.y()))
            --l;
        while (open(r + 1, p.y()))
            ++r;
        for (int px = l; px <= r; ++px)
            state[size_t(p.y()) * size_t(w) + size_t(px)] = 2;
        runs.emplace_back(l, p.y(), r - l + 1, 1);
        // One seed is pushed per run of open pixels in the rows above and below.
        for (int ny : {p.y() - 1, p.y() + 1}) {
            bool inRun = false;
            for (int px = l; px <= r; ++px) {
                const bool o = open(px, ny);
                if (o && !inRun)
                    stack.emplace_back(px, ny);
                inRun = o;
            }
        }
    }
    const QColor fill = toQColor(m_brush.color);
    // Filled through the painter, so the painter's clip and composition apply.
    for (const QRect& r : runs)
        m_painter->fillRect(r, fill);
    return true;
}

// --- bitmaps ----------------------------------------------------------------------------------

void Canvas::drawBitmap(const QRect& target, const Bitmap& bitmap, int opacity)
{
    if (bitmap.isEmpty() || !m_painter->isActive() || target.isEmpty())
        return;
    if (opacity >= 255 && m_painter->opacity() == 1.0) {
        // The common case, a row or a glyph drawn as it is: no painter state to keep.
        // A bitmap without a transparent colour is drawn from its own image: a copy of an image
        // that a canvas is still painting on would copy its pixels.
        if (bitmap.transparent())
            m_painter->drawImage(target, bitmap.toDrawable());
        else
            m_painter->drawImage(target, bitmap.image());
        return;
    }
    // The painter's opacity is set to opacity / 255, replacing its own rather than multiplying it,
    // and put back afterwards. The image is scaled to target when their sizes differ.
    m_painter->save();
    m_painter->setOpacity(std::clamp(opacity, 0, 255) / 255.0);
    if (bitmap.transparent())
        m_painter->drawImage(target, bitmap.toDrawable());
    else
        m_painter->drawImage(target, bitmap.image());
    m_painter->restore();
}

void Canvas::draw(int x, int y, const Bitmap& bitmap)
{
    if (bitmap.isEmpty())
        return;
    if (logging())
        log(QStringLiteral("draw %1,%2 %3x%4").arg(x).arg(y).arg(bitmap.width()).arg(bitmap.height()));
    // Drawn at the bitmap's own size.
    drawBitmap(QRect(x, y, bitmap.width(), bitmap.height()), bitmap, 255);
}

void Canvas::draw(int x, int y, const Bitmap& bitmap, int opacity)
{
    if (bitmap.isEmpty())
        return;
    if (logging())
        log(QStringLiteral("draw %1,%2 %3x%4 opacity=%5").arg(x).arg(y).arg(bitmap.width()).arg(bitmap.height()).arg(opacity));
    drawBitmap(QRect(x, y, bitmap.width(), bitmap.height()), bitmap, opacity);
}

void Canvas::stretchDraw(const Rect& r, const Bitmap& bitmap)
{
    if (bitmap.isEmpty() || r.isEmpty())
        return;
    if (logging())
        log(QStringLiteral("stretchDraw %1 %2x%3").arg(logRect(r)).arg(bitmap.width()).arg(bitmap.height()));
    // Scaled into r.
    drawBitmap(r.toQRect(), bitmap, 255);
}

void Canvas::copyRect(const Rect& destRect, const Canvas& source, const Rect& sourceRect)
{
    // Needs an image-backed source, and sourceRect is in that image's pixels. Source mode copies
    // alpha too instead of blending, and the part is scaled when the two rects differ in size.
    if (!source.m_image || !m_painter->isActive() || destRect.isEmpty() || sourceRect.isEmpty())
        return;
    if (logging())
        log(QStringLiteral("copyRect %1 %2").arg(logRect(destRect), logRect(sourceRect)));
    // A copy first: the source may be this very surface.
    const QImage part = source.m_image->copy(sourceRect.toQRect());
    m_painter->save();
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    m_painter->drawImage(destRect.toQRect(), part);
    m_painter->restore();
}

} // namespace platform
