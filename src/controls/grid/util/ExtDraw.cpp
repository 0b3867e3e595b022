/*
 * Draws the small visual parts of the grid suite on a Canvas: selection blocks, gradients,
 * progress bars and pies, a value-range bar, shapes, a red zigzag under text, and button parts. It
 * also stands in for layered-window calls using Qt window opacity and a background palette. Most
 * routines set the canvas's pen, brush or font and leave them set, so a caller that needs its own
 * values must set them again. DrawGradient is the base that several other routines fill through.
 * The button routines try the style adapter's theme first and fall back to classic frame controls.
 */
#include "controls/grid/util/ExtDraw.h"

#include "controls/grid/util/GridGlyphs.h"
#include "platform/core/Errors.h"
#include "platform/core/Format.h"
#include "platform/draw/Frames.h"
#include "platform/draw/TextFit.h"
#include "platform/draw/Theme.h"
#include "platform/text/Text.h"

#include <QFontMetrics>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace controls::grid {

using platform::Brush;
using platform::BrushStyle;
using platform::clNone;
using platform::colorToRgb;
using platform::Pen;
using platform::PenStyle;

namespace {

// Rounds halves to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -0.5 gives 0.
int nearest(double v) { return int(platform::roundHalfEven(v)); }

// Pen and brush take one solid colour, so a shape drawn next has no outline in another colour.
void penAndBrush(Canvas& canvas, Color c)
{
    canvas.pen().color = c;
    canvas.pen().style = PenStyle::Solid;
    canvas.brush().color = c;
    canvas.brush().style = BrushStyle::Solid;
}

void line(Canvas& canvas, int x1, int y1, int x2, int y2)
{
    canvas.moveTo(x1, y1);
    canvas.lineTo(x2, y2);
}

} // namespace

void DrawSelectionBlock(Canvas& canvas, Color color, Color colorTo, Color mirrorColor, Color mirrorColorTo,
                        Color innerTopColor, Color innerBottomColor, Color borderColor, Color cornerColor,
                        Color backColor, const Rect& rect, int side)
{
    // R and B lie one and two pixels inside the rectangle's right and bottom edges; mid splits the
    // inner side lines into an upper half and a lower half.
    const int L = rect.left, T = rect.top, R = rect.right - 1, B = rect.bottom - 2;
    const int mid = T + (B - T) / 2;
    // side 0 draws both ends, 1 only the left end, 2 only the right end and 3 neither, so blocks
    // placed side by side join without inner edges.
    const bool leftEdge = side == 0 || side == 1;
    const bool rightEdge = side == 0 || side == 2;
    canvas.pen().style = PenStyle::Solid;
    canvas.pen().width = 1;

    canvas.pen().color = innerTopColor;
    line(canvas, L, T + 1, R, T + 1);
    if (leftEdge)
        line(canvas, L + 1, T + 1, L + 1, mid);
    if (rightEdge)
        line(canvas, R - 2, T + 1, R - 2, mid);

    canvas.pen().color = innerBottomColor;
    line(canvas, L, B - 1, R, B - 1);
    if (leftEdge)
        line(canvas, L + 1, mid, L + 1, B - 1);
    if (rightEdge)
        line(canvas, R - 2, mid, R - 2, B - 1);

    // On a side without its end, the border and the fill run to the rectangle's edge; on a side
    // with one, they stop 2 pixels short, where the corner pixels go.
    const int leftInset = (side == 2 || side == 3) ? 0 : 2;
    const int rightInset = (side == 1 || side == 3) ? 0 : 2;

    canvas.pen().color = borderColor;
    line(canvas, L + leftInset, T, R - rightInset, T);
    line(canvas, L + leftInset, B, R - rightInset, B);
    if (rightEdge)
        line(canvas, R - 1, T + 2, R - 1, B - 1);
    if (leftEdge)
        line(canvas, L, T + 2, L, B - 1);

    // Rounds each corner: three pixels in cornerColor, and the outermost pixel in backColor so
    // that it blends with what lies around the block.
    if (leftEdge) {
        for (auto [x, y] : {std::pair{L + 1, T}, {L + 1, T + 1}, {L, T + 1}, {L + 1, B}, {L + 1, B - 1}, {L, B - 1}})
            canvas.setPixel(x, y, cornerColor);
        canvas.setPixel(L, T, backColor);
        canvas.setPixel(L, B, backColor);
    }
    if (rightEdge) {
        for (auto [x, y] : {std::pair{R - 2, T}, {R - 2, T + 1}, {R - 1, T + 1}, {R - 2, B}, {R - 2, B - 1}, {R - 1, B - 1}})
            canvas.setPixel(x, y, cornerColor);
        canvas.setPixel(R - 1, T, backColor);
        canvas.setPixel(R - 1, B, backColor);
    }

    // The fill starts below the border and the inner top line (T + 2) and ends at the inner bottom
    // line (B - 1).
    const Rect f{L + leftInset, T + 2, R - rightInset, B - 1};
    // With no colorTo the fill is flat. With no mirror colour it is one vertical gradient.
    // Otherwise the upper half blends color to colorTo and the lower half blends the mirror pair.
    if (colorTo == clNone) {
        penAndBrush(canvas, color);
        canvas.fillRect(f);
    } else if (mirrorColor == clNone) {
        DrawGradient(canvas, color, colorTo, 16, f, false);
    } else {
        const int half = f.top + (f.bottom - f.top) / 2;
        DrawGradient(canvas, color, colorTo, 16, Rect{f.left, f.top, f.right, half}, false);
        DrawGradient(canvas, mirrorColor, mirrorColorTo, 16, Rect{f.left, half, f.right, f.bottom}, false);
    }
}

void DrawGradient(Canvas& canvas, Color fromColor, Color toColor, int steps, const Rect& rect, bool horizontal)
{
    Rect r = rect;
    // An empty height draws nothing, and a reversed top and bottom are swapped; left and right are
    // used as given.
    if (r.top == r.bottom)
        return;
    if (r.bottom < r.top)
        std::swap(r.top, r.bottom);
    const Color from = colorToRgb(fromColor);
    const Color to = colorToRgb(toColor);
    // When either end is clNone after conversion there is no blend: a solid rectangle in toColor
    // when only fromColor is clNone, otherwise in fromColor.
    if (from == clNone || to == clNone) {
        penAndBrush(canvas, from == clNone && to != clNone ? to : from);
        canvas.rectangle(r);
        return;
    }
    const int span = horizontal ? r.right - r.left - 1 : r.bottom - r.top - 1;
    // The band count is steps, but at most span and at least 1. Example: a vertical rectangle 10
    // high with 16 steps gives span 9, n 9 and step 1.0, so bands start at top+0 to top+9, each 2
    // pixels tall, and the last one ends at bottom.
    const int n = std::max(1, std::min(steps, span));
    const double step = double(span) / n;
    const int start = horizontal ? r.left : r.top;
    const int end = horizontal ? r.right : r.bottom;
    const int dr = platform::redOf(to) - platform::redOf(from);
    const int dg = platform::greenOf(to) - platform::greenOf(from);
    const int db = platform::blueOf(to) - platform::blueOf(from);
    // Draws n + 1 bands: band 0 is exactly fromColor and band n exactly toColor. In between, each
    // channel moves by i/n of its difference, rounded; red from 0 to 255 with n 9 gives 113 in
    // band 4.
    for (int i = 0; i <= n; ++i) {
        const Color c = platform::rgb(platform::redOf(from) + nearest(double(i) * dr / n),
                                      platform::greenOf(from) + nearest(double(i) * dg / n),
                                      platform::blueOf(from) + nearest(double(i) * db / n));
        const int p = start + int(i * step);
        // Each band reaches one pixel past its step, so truncated starts leave no gap. Example:
        // span 20 and n 16 give step 1.25 and starts 0, 1, 2, 3, 5; band 3 covers 3..5 and meets
        // band 4 at 5. end caps the last band.
        const int q = std::min(end, p + int(step + 1));
        penAndBrush(canvas, c);
        if (horizontal)
            canvas.rectangle(Rect{p, r.top, q, r.bottom});
        else
            canvas.rectangle(Rect{r.left, p, r.right, q});
    }
}

void DrawGradientBackground(Canvas& canvas, const Rect& r, Color color, Color colorTo, Color mirrorColor,
                            Color mirrorColorTo, bool vertical, Color borderColor, bool sideLinesOnly, bool fill)
{
    // Nothing is filled without fill or when color is clNone, but the border may still be drawn.
    if (fill && color != clNone) {
        if (mirrorColor == clNone && colorTo == clNone) {
            penAndBrush(canvas, color);
            canvas.pen().width = 1;
            // The flat fill covers one more row than r, down to r.bottom inclusive.
            canvas.fillRect(Rect{r.left, r.top, r.right, r.bottom + 1});
        } else if (mirrorColor == clNone) {
            // vertical asks for a top-to-bottom blend, which is why DrawGradient gets the negated
            // flag as its horizontal.
            DrawGradient(canvas, color, colorTo, 128, r, !vertical);
        } else if (vertical) {
            const int half = r.top + r.height() / 2;
            DrawGradient(canvas, color, colorTo, 128, Rect{r.left, r.top, r.right, half}, false);
            DrawGradient(canvas, mirrorColor, mirrorColorTo, 128, Rect{r.left, half, r.right, r.bottom}, false);
        } else {
            const int half = r.left + r.width() / 2;
            DrawGradient(canvas, color, colorTo, 128, Rect{r.left, r.top, half, r.bottom}, true);
            DrawGradient(canvas, mirrorColor, mirrorColorTo, 128, Rect{half, r.top, r.right, r.bottom}, true);
        }
    }
    if (borderColor == clNone)
        return;
    // With side lines only, the left edge and the right edge are drawn, the right one just inside
    // r; otherwise a one-pixel frame is drawn in the brush colour.
    if (sideLinesOnly) {
        canvas.pen().color = borderColor;
        canvas.pen().style = PenStyle::Solid;
        line(canvas, r.left, r.top, r.left, r.bottom);
        line(canvas, r.right - 1, r.top, r.right - 1, r.bottom);
    } else {
        canvas.brush().color = borderColor;
        canvas.brush().style = BrushStyle::Solid;
        canvas.frameRect(r);
    }
}

Color InterpolateColor(Color fromColor, Color toColor, int rangeStart, int rangeEnd, int position)
{
    // With no target or an empty range, fromColor comes back as given, not converted to RGB.
    if (toColor == clNone || rangeEnd == rangeStart)
        return fromColor;
    const Color from = colorToRgb(fromColor);
    const Color to = colorToRgb(toColor);
    // position is the offset into the range, and rangeStart counts only for the range's length.
    // Example: red from 0 to 200 over 0..100 at position 25 gives 50.
    const double range = double(rangeEnd - rangeStart);
    auto channel = [&](int f, int t) { return f + nearest((t - f) / range * position); };
    return platform::rgb(channel(platform::redOf(from), platform::redOf(to)),
                         channel(platform::greenOf(from), platform::greenOf(to)),
                         channel(platform::blueOf(from), platform::blueOf(to)));
}

void FillRectColor(Canvas& canvas, const Rect& r, Color c)
{
    canvas.brush().color = c;
    canvas.brush().style = BrushStyle::Solid;
    canvas.fillRect(r);
}

void DrawBitmapTransparent(Canvas& canvas, const platform::Bitmap& bitmap, Color backColor, const Rect& r)
{
    // An empty bitmap draws nothing.
    if (bitmap.isEmpty())
        return;
    platform::Bitmap source = bitmap;
    source.setTransparent(true);
    // The top-left pixel's colour becomes transparent. The source is first merged onto a
    // same-sized bitmap filled with backColor, so those pixels show backColor rather than the
    // canvas beneath.
    source.setTransparentColor(bitmap.pixel(0, 0));
    platform::Bitmap merged(bitmap.width(), bitmap.height(), backColor);
    {
        // The inner scope ends the canvas on merged before merged itself is drawn.
        Canvas c(merged);
        c.draw(0, 0, source);
    }
    // The bitmap is drawn at r's top-left at its own size; r's size is not used.
    canvas.draw(r.left, r.top, merged);
}

void DrawResourceBitmapTransparent(Canvas& canvas, Color backColor, const Rect& r, const QString& name)
{
    DrawBitmapTransparent(canvas, GridGlyph(name), backColor, r);
}

void DrawErrorUnderline(Canvas& canvas, const QString& text, const Rect& r, int lineOffset, int firstChar,
                        int charCount)
{
    // Character positions as a single-line edit with its one-pixel margin lays them out. Past
    // the cell's right edge nothing shows: a long text is measured no further, and the zigzag
    // ends there.
    const platform::TextFit fit(canvas.font().font);
    const int reach = r.width() + 8;
    // xOf(i) is the left edge of character i: a one-pixel margin plus the width of the first i
    // characters, measured no further than reach.
    auto xOf = [&](int index) { return 1 + fit.widthUpTo(QStringView(text).left(std::min<qsizetype>(index, text.size())), reach); };
    const int length = int(text.size());
    const int sy = 0;
    int sx = 0;
    // A first character at or past the end of the text starts the zigzag 4 pixels after the text.
    if (firstChar < length)
        sx = xOf(std::max(0, firstChar));
    else
        sx = xOf(length) + 4;
    int ex = 0;
    const int ey = sy;
    // The zigzag ends at the left edge of the range's last character. When the range reaches the
    // end of the text, it ends 4 pixels past the start of the last character instead. It never
    // goes past reach.
    if (firstChar + charCount < length)
        ex = xOf(std::max(0, firstChar + charCount - 1));
    else
        ex = xOf(std::max(0, length - 1)) + 4;
    ex = std::min(ex, reach);

    canvas.pen().color = platform::clRed;
    canvas.pen().width = 2;
    canvas.pen().style = PenStyle::Solid;
    canvas.moveTo(r.left + sx, r.top + sy + lineOffset + 3);
    // The line alternates between 3 and 0 below the line offset every 3 pixels, as offsets from
    // r.left and r.top + lineOffset. Example: from sx 10 to ex 16 it goes to (13,0), (16,3) and
    // (19,0), then the closing segment goes to (22,3).
    int level = 3;
    int x = sx;
    while (x <= ex) {
        level = level == 0 ? 3 : 0;
        canvas.lineTo(r.left + x + 3, r.top + ey + lineOffset + level);
        x += 3;
    }
    canvas.lineTo(r.left + x + 3, r.top + ey + lineOffset + (level == 0 ? 3 : 0));
    canvas.pen().width = 1;
}

void DrawRangeIndicator(Canvas& canvas, const Rect& rect, int value, int range, bool showValue, Color negColor,
                        Color posColor)
{
    // A zero or negative range draws nothing.
    if (range <= 0)
        return;
    const Rect r = rect.inflated(-2, -2);
    const int half = r.width() / 2;
    const int center = r.left + half;
    // The bar grows from the centre, leftwards for negative values, and reaches half the inset
    // width at plus or minus range. Example: width 100 after the 2-pixel inset, range 200 and
    // value -80 give length -20, a bar from centre-20 to centre. The bar is clamped, but showValue
    // prints the value as given.
    const int v = std::clamp(value, -range, range);
    const int length = nearest(double(half) * v / range);
    if (v < 0) {
        penAndBrush(canvas, negColor);
        canvas.rectangle(Rect{center + length, r.top, center, r.bottom});
    } else {
        penAndBrush(canvas, posColor);
        canvas.rectangle(Rect{center, r.top, center + length, r.bottom});
    }
    if (showValue) {
        const QString s = platform::intToStr(value);
        canvas.setBkMode(platform::BkMode::Transparent);
        Rect tr = r;
        canvas.drawText(s, tr, platform::DT_CENTER | platform::DT_VCENTER | platform::DT_SINGLELINE);
    }
}

void DrawProgressBar(Canvas& canvas, const Rect& rect, Color color, Color textColor, Color remainColor,
                     Color remainTextColor, double position, int marginX, int marginY, int min, int max,
                     const QString& format, Color borderColor, bool /*printing*/, bool fromRight)
{
    // The brush colour on entry is kept as the background that the outermost frame is drawn in.
    const Color background = canvas.brush().color;
    penAndBrush(canvas, color);
    canvas.font().color = textColor;

    QString text;
    int percent = 0;
    // Without a format, the rounded position is both the text (with "%") and the filled percent,
    // so position is read as a percentage.
    if (format.isEmpty()) {
        percent = nearest(position);
        text = platform::intToStr(percent) + QLatin1Char('%');
    } else {
        // A "d" or "u" anywhere asks for the rounded position first; a format whose "d" or "u"
        // stands in its words ("%.1f done") then gets the position as it is.
        const bool integerFirst = format.contains(u'd') || format.contains(u'u');
        auto formatted = [&](bool integer) {
            return integer ? platform::Format(format, {nearest(position)}) : platform::Format(format, {position});
        };
        // A format that does not fit the chosen kind of number raises EConvertError. The other
        // kind is tried next, and if that fails too, the format string itself is shown.
        try {
            text = formatted(integerFirst);
        } catch (const platform::EConvertError&) {
            try {
                text = formatted(!integerFirst);
            } catch (const platform::EConvertError&) {
                text = format;
            }
        }
        // With a format, the filled part is position's share of min..max: min 0, max 200 and
        // position 50 give 25. Equal bounds give 0.
        percent = max == min ? 0 : nearest((position - min) * 100.0 / (max - min));
    }
    percent = std::clamp(percent, 0, 100);

    Rect r = rect.inflated(-marginX, -marginY);
    const int doneWidth = nearest(double(r.width()) * percent / 100.0);
    const int x = r.left + (r.width() - canvas.textWidth(text)) / 2;
    // Every canvas, a printed page's too, runs its y axis downwards: on paper the text is
    // centred as on screen.
    const int y = r.top + (r.height() - canvas.textHeight(text)) / 2;

    const int edge = fromRight ? r.right - doneWidth : r.left + doneWidth;
    // The text is drawn twice at the same x and y, each time clipped to one part: in textColor
    // over the done part and in remainTextColor over the rest, so its colour changes exactly where
    // the bar ends. fromRight puts the done part on the right.
    canvas.textRect(fromRight ? Rect{edge, r.top, r.right, r.bottom} : Rect{r.left, r.top, edge, r.bottom}, x, y, text);
    penAndBrush(canvas, remainColor);
    canvas.font().color = remainTextColor;
    canvas.textRect(fromRight ? Rect{r.left, r.top, edge, r.bottom} : Rect{edge, r.top, r.right, r.bottom}, x, y, text);

    // Two frames lie outside the margins: one pixel out in borderColor (skipped for clNone), then
    // one pixel further out in the entry background.
    canvas.brush().color = borderColor;
    canvas.pen().color = background;
    r = r.inflated(1, 1);
    if (borderColor != clNone)
        canvas.frameRect(r);
    canvas.brush().color = background;
    r = r.inflated(1, 1);
    canvas.frameRect(r);
}

void DrawProgressPie(Canvas& canvas, const Rect& r, Color color, int percent, bool /*printing*/)
{
    canvas.pen().color = platform::clGray;
    canvas.pen().width = 1;
    canvas.pen().style = PenStyle::Solid;
    // The gray outline is also the border that the flood fill stops at.
    canvas.ellipse(r);
    const int cx = r.left + r.width() / 2;
    const int cy = r.top + r.height() / 2;
    // The angle runs clockwise from twelve o'clock. At 25 percent it is a quarter turn, with sin 1
    // and cos 0, so the second radius ends at the right of the outline at cy. The
    // half-size-plus-one radius reaches the outline.
    const double a = percent / 100.0 * 2 * std::numbers::pi;
    canvas.moveTo(cx, r.top);
    canvas.lineTo(cx, cy);
    canvas.lineTo(cx + nearest((r.width() + 1) * 0.5 * std::sin(a)), cy - nearest((r.height() + 1) * 0.5 * std::cos(a)));
    canvas.brush().color = color;
    canvas.brush().style = BrushStyle::Solid;
    // The fill starts just right of twelve o'clock, inside the pie on paper as on screen (the
    // y axis runs downwards on every canvas).
    if (percent != 0)
        canvas.floodFill(cx + 1, r.top + 2, platform::clGray, platform::fsBorder);
}

namespace {

// A segment of a styled bar: from `from` over `length` pixels along the bar (from the bottom
// upwards when vertical), across the band [across0, across1).
void styledSegment(Canvas& canvas, const Rect& area, bool vertical, int from, int length, int inset, Color c,
                   Color cTo, const TProgressLook& look)
{
    // A zero or negative length draws nothing.
    if (length <= 0)
        return;
    Rect s;
    // inset narrows the segment across the bar. Along the bar, vertical bars grow upwards from the
    // bottom, and FromRight bars grow leftwards from the right edge.
    if (vertical)
        s = Rect{area.left + inset, area.bottom - from - length, area.right - inset, area.bottom - from};
    else if (look.FromRight)
        s = Rect{area.right - from - length, area.top + inset, area.right - from, area.bottom - inset};
    else
        s = Rect{area.left + from, area.top + inset, area.left + from + length, area.bottom - inset};
    // The gradient is drawn as two halves across the bar, with cTo at both edges and c in the
    // middle.
    if (look.ShowGradient) {
        if (vertical) {
            const int half = s.left + s.width() / 2;
            DrawGradient(canvas, cTo, c, look.Steps, Rect{s.left, s.top, half, s.bottom}, true);
            DrawGradient(canvas, c, cTo, look.Steps, Rect{half, s.top, s.right, s.bottom}, true);
        } else {
            const int half = s.top + s.height() / 2;
            DrawGradient(canvas, cTo, c, look.Steps, Rect{s.left, s.top, s.right, half}, false);
            DrawGradient(canvas, c, cTo, look.Steps, Rect{s.left, half, s.right, s.bottom}, false);
        }
    } else {
        penAndBrush(canvas, c);
        canvas.rectangle(s);
    }
}

} // namespace

void DrawStyledProgressBar(Canvas& canvas, const Rect& r, int position, const TProgressLook& look)
{
    const bool vertical = look.Vertical;
    // Without ShowBorder the border is drawn in the uncompleted colour, so it merges with the
    // empty part.
    const Color borderPen = look.ShowBorder ? look.BorderColor : look.UnCompleteColor;
    canvas.brush().color = look.UnCompleteColor;
    // An uncompleted colour of clNone leaves the inside unfilled.
    canvas.brush().style = look.UnCompleteColor == clNone ? BrushStyle::Clear : BrushStyle::Solid;
    canvas.pen().color = borderPen;
    canvas.pen().style = PenStyle::Solid;
    canvas.pen().width = 1;
    canvas.rectangle(r);
    // The inner length leaves one pixel of border at each end.
    const int usable = (vertical ? r.height() : r.width()) - 2;
    // A value beyond the range (150 of 100) fills the bar and no more: the bars stay inside their
    // border, the text still tells the value.
    const int done = std::min(position, 100);

    // With done at zero or below, no segments are drawn; the percentage text and the border still
    // are.
    if (done > 0) {
        // Example: usable 98, levels 50 and 80, done 90 give 49 pixels in Level0, 29 in Level1
        // (29.4) and 10 in Level3 (9.8). At done 100 the last segment takes all that remains, so
        // rounding leaves no gap.
        if (look.Stacked) {
            const int len0 = nearest(std::min(done, look.Level1Perc) / 100.0 * usable);
            styledSegment(canvas, r, vertical, 1, len0, 1, look.Level0Color, look.Level0ColorTo, look);
            int len1 = 0;
            if (done >= look.Level1Perc) {
                len1 = nearest((std::min(done, look.Level2Perc) - look.Level1Perc) / 100.0 * usable);
                styledSegment(canvas, r, vertical, 1 + len0, len1, 1, look.Level1Color, look.Level1ColorTo, look);
            }
            if (done >= look.Level2Perc) {
                const int len2 =
                    done == 100 ? usable - len0 - len1 : nearest((done - look.Level2Perc) / 100.0 * usable);
                styledSegment(canvas, r, vertical, 1 + len0 + len1, len2, 1, look.Level3Color, look.Level3ColorTo,
                              look);
            }
        } else {
            // One colour pair is used for the whole bar, chosen by the level reached: Level0 below
            // Level1Perc, Level1 below Level2Perc, Level2 below 100, and Level3 at 100.
            Color c = look.Level3Color, cTo = look.Level3ColorTo;
            if (done < look.Level1Perc) {
                c = look.Level0Color;
                cTo = look.Level0ColorTo;
            } else if (done < look.Level2Perc) {
                c = look.Level1Color;
                cTo = look.Level1ColorTo;
            } else if (done < 100) {
                c = look.Level2Color;
                cTo = look.Level2ColorTo;
            }
            if (look.CompletionSmooth) {
                styledSegment(canvas, r, vertical, 1, nearest(done / 100.0 * usable), 1, c, cTo, look);
            } else {
                // Blocks are 7 pixels long every 9 pixels, starting 2 pixels in, plus a shorter
                // last block when more than 2 pixels remain. Example: t 30 gives blocks at 2, 11
                // and 20, then a 2-pixel block at 29. A t from 2 to 9 gives one block of t - 1
                // pixels.
                const int t = nearest(double(done) * usable / 100.0);
                if (t > 9) {
                    for (int k = 0; k < t / 9; ++k)
                        styledSegment(canvas, r, vertical, 2 + 9 * k, 7, 2, c, cTo, look);
                    if (t % 9 > 2)
                        styledSegment(canvas, r, vertical, 2 + 9 * (t / 9), t % 9 - 1, 2, c, cTo, look);
                } else if (t > 1) {
                    styledSegment(canvas, r, vertical, 2, t - 1, 2, c, cTo, look);
                }
                canvas.brush().style = BrushStyle::Clear;
            }
        }
    }

    if (look.ShowPercentage) {
        canvas.brush().style = BrushStyle::Clear;
        canvas.setBkMode(platform::BkMode::Transparent);
        QFont f = canvas.font().font;
        f.setFamily(look.Font.family());
        // The look's point size is used only when it is positive; otherwise the canvas font's size
        // stays.
        f.setPointSize(look.Font.pointSize() > 0 ? look.Font.pointSize() : f.pointSize());
        f.setBold(look.Font.bold());
        f.setItalic(look.Font.italic());
        f.setUnderline(look.Font.underline());
        f.setStrikeOut(look.Font.strikeOut());
        canvas.font().font = f;
        canvas.font().color = look.CompleteFontColor;
        // The text shows the position as given, so 150 prints 150% over a full bar.
        const QString s = platform::intToStr(position) + QLatin1Char('%');
        const int tw = canvas.textWidth(s);
        const int th = canvas.textHeight(s);
        const int cx = r.left + r.width() / 2;
        const int cy = r.top + r.height() / 2;
        if (!vertical) {
            canvas.textOut(r.left + (r.width() - tw) / 2, r.top + (r.height() - th) / 2, s);
        } else {
            const int orientation = canvas.font().orientation;
            // 900 turns the text a quarter turn. It is centred with its width and height swapped,
            // and the previous orientation is restored afterwards.
            canvas.font().orientation = 900;
            canvas.textOut(cx - th / 2, cy + tw / 2, s);
            canvas.font().orientation = orientation;
        }
    }

    // The border is drawn again last, so the segments and the text never cover it.
    canvas.pen().color = borderPen;
    canvas.brush().style = BrushStyle::Clear;
    canvas.rectangle(r);
}

void DrawShape(Canvas& canvas, int x, int y, int width, int height, int shape, Color brushColor, Color penColor)
{
    canvas.brush().color = brushColor;
    canvas.brush().style = BrushStyle::Solid;
    canvas.pen().color = penColor;
    canvas.pen().style = PenStyle::Solid;
    int w = width, h = height;
    // Circle, square and round square take the shorter side and are drawn from the top-left
    // corner.
    if (shape == csCircle || shape == csSquare || shape == csRoundSquare)
        w = h = std::min(width, height);
    const int w2 = w / 2, h2 = h / 2;
    // Width and height are rounded down to even, so the arrows' halves and quarters land on whole
    // pixels.
    const int we = w & ~1, he = h & ~1;
    const int wq = we / 4, hq = he / 4;
    // star(k) is the k-th of ten points, 36 degrees apart clockwise from the top. Even k lie on
    // the full ellipse and odd k at a third of it.
    auto star = [&](int k) {
        const double a = k * std::numbers::pi / 5;
        const double rx = k % 2 == 0 ? double(w2) : w2 / 3.0;
        const double ry = k % 2 == 0 ? double(h2) : h2 / 3.0;
        return QPoint(x + w2 + nearest(std::sin(a) * rx), y + h2 - nearest(std::cos(a) * ry));
    };
    switch (shape) {
    case csRectangle:
    case csSquare:
        // Inset one pixel on every side.
        canvas.rectangle(Rect{x + 1, y + 1, x + w - 1, y + h - 1});
        break;
    case csCircle:
    case csEllips:
        canvas.ellipse(Rect{x, y, x + w, y + h});
        break;
    case csTriangleLeft:
        canvas.polygon({QPoint(x + w, y), QPoint(x + w, y + h), QPoint(x, y + h2)});
        break;
    case csTriangleRight:
        canvas.polygon({QPoint(x, y), QPoint(x, y + h), QPoint(x + w, y + h2)});
        break;
    case csTriangleUp:
        canvas.polygon({QPoint(x, y + h), QPoint(x + w, y + h), QPoint(x + w2, y)});
        break;
    case csTriangleDown:
        canvas.polygon({QPoint(x, y), QPoint(x + w, y), QPoint(x + w2, y + h)});
        break;
    case csDiamond:
        canvas.polygon({QPoint(x, y + h2), QPoint(x + w2, y), QPoint(x + 2 * w2, y + h2), QPoint(x + w2, y + 2 * h2)});
        break;
    case csLineVert:
        canvas.rectangle(Rect{x + w2, y, x + w2 + 1, y + h});
        break;
    case csLineHorz:
        canvas.rectangle(Rect{x, y + h2, x + w, y + h2 + 1});
        break;
    case csRoundRect:
    case csRoundSquare:
        canvas.roundRect(Rect{x, y, x + w, y + h}, 10, 10);
        break;
    case csStar: {
        std::vector<QPoint> pts;
        for (int k = 0; k < 10; ++k)
            pts.push_back(star(k));
        canvas.polygon(pts);
        break;
    }
    case csHalfStar: {
        std::vector<QPoint> pts;
        // k 0 and 5 to 9 are the top, the bottom and the points on the left, which outline the
        // star's left half.
        for (int k : {0, 5, 6, 7, 8, 9})
            pts.push_back(star(k));
        canvas.polygon(pts);
        break;
    }
    case csArrowUp:
        canvas.polygon({QPoint(x, y + h2), QPoint(x + we / 2, y), QPoint(x + we, y + h2), QPoint(x + 3 * wq, y + h2),
                        QPoint(x + 3 * wq, y + h), QPoint(x + wq, y + h), QPoint(x + wq, y + h2)});
        break;
    case csArrowDown:
        canvas.polygon({QPoint(x, y + h2), QPoint(x + we / 2, y + h), QPoint(x + we, y + h2),
                        QPoint(x + 3 * wq, y + h2), QPoint(x + 3 * wq, y), QPoint(x + wq, y), QPoint(x + wq, y + h2)});
        break;
    case csArrowLeft:
        canvas.polygon({QPoint(x, y + he / 2), QPoint(x + w2, y), QPoint(x + w2, y + hq), QPoint(x + w, y + hq),
                        QPoint(x + w, y + 3 * hq), QPoint(x + w2, y + 3 * hq), QPoint(x + w2, y + he)});
        break;
    case csArrowRight:
        canvas.polygon({QPoint(x + w, y + he / 2), QPoint(x + w2, y), QPoint(x + w2, y + hq), QPoint(x, y + hq),
                        QPoint(x, y + 3 * hq), QPoint(x + w2, y + 3 * hq), QPoint(x + w2, y + he)});
        break;
    // An unknown shape draws nothing, though the pen and brush are still set.
    default:
        break;
    }
}

namespace {

const TColorTone& toneOf(const TColorTones& tones, int state)
{
    switch (state) {
    case btsHot:
        return tones.Hover;
    case btsPressed:
        return tones.Selected;
    case btsDisabled:
        return tones.Disabled;
    default:
        return tones.Background;
    }
}

// Draws a themed part; false when the style adapter has no theme (then the caller draws the
// classic frame control).
bool themed(Canvas& canvas, QWidget* window, const char* cls, int part, int state, const Rect& r)
{
    // The theme is opened and closed on each call.
    const platform::HTHEME theme = platform::OpenThemeData(window, QString::fromLatin1(cls));
    if (!theme)
        return false;
    platform::DrawThemeBackground(theme, canvas, part, state, r);
    platform::CloseThemeData(theme);
    return true;
}

} // namespace

void DrawDropDownButton(Canvas& canvas, QWidget* window, const Rect& rect, int look, int state, const TColorTones& tones)
{
    // The button is 17 pixels wide, 2 pixels inside the right edge, and 1 pixel inside the top and
    // bottom.
    Rect r{rect.right - 17 - 2, rect.top + 1, rect.right - 2, rect.bottom - 1};
    // The tones look narrows the button by 3 pixels, adds a separator line in the background
    // border colour, and draws the arrow in the background text colour.
    if (look == blTones) {
        r.left += 3;
        const auto& tone = toneOf(tones, state);
        penAndBrush(canvas, tone.BrushColor);
        canvas.rectangle(r);
        canvas.pen().color = tones.Background.BorderColor;
        line(canvas, r.left + 1, r.top, r.left + 1, r.bottom);
        penAndBrush(canvas, tones.Background.TextColor);
        canvas.polygon({QPoint(r.left + 5, r.top + 8), QPoint(r.left + 11, r.top + 8), QPoint(r.left + 8, r.top + 11)});
        return;
    }
    // The themed look knows only normal and disabled states, and it falls back to the classic
    // frame control when there is no theme.
    if (look == blTheme
        && themed(canvas, window, "combobox", platform::CP_DROPDOWNBUTTON,
                  state == btsDisabled ? platform::CBXS_DISABLED : platform::CBXS_NORMAL, r))
        return;
    unsigned flags = platform::DFCS_SCROLLCOMBOBOX;
    if (state == btsDisabled)
        flags |= platform::DFCS_INACTIVE;
    if (look == blFlat)
        flags |= platform::DFCS_FLAT;
    platform::DrawFrameControl(canvas, r, platform::DFC_SCROLL, flags);
}

void DrawPushButton(Canvas& canvas, QWidget* window, const Rect& rect, int look, int state, const TColorTones& tones)
{
    Rect r = rect;
    if (look == blTones) {
        const auto& tone = toneOf(tones, state);
        canvas.brush().color = tone.BrushColor;
        canvas.brush().style = BrushStyle::Solid;
        canvas.pen().color = tone.BorderColor;
        canvas.pen().style = PenStyle::Solid;
        canvas.rectangle(r);
        return;
    }
    const int themeState = state == btsHot       ? platform::PBS_HOT
                           : state == btsPressed  ? platform::PBS_PRESSED
                           : state == btsDisabled ? platform::PBS_DISABLED
                                                 : platform::PBS_NORMAL;
    if (look == blTheme && themed(canvas, window, "button", platform::BP_PUSHBUTTON, themeState, r))
        return;
    unsigned flags = platform::DFCS_BUTTONPUSH;
    if (state == btsHot)
        flags |= platform::DFCS_HOT;
    else if (state == btsPressed)
        flags |= platform::DFCS_PUSHED;
    else if (state == btsDisabled)
        flags |= platform::DFCS_INACTIVE;
    if (look == blFlat)
        flags |= platform::DFCS_FLAT;
    platform::DrawFrameControl(canvas, r, platform::DFC_BUTTON, flags);
}

void DrawSpinButtons(Canvas& canvas, QWidget* window, const Rect& rect, int look, int state, const TColorTones& tones)
{
    // A 15-pixel column at the right edge, shifted one pixel up from the rectangle.
    const Rect col{rect.right - 15 - 1, rect.top - 1, rect.right - 1, rect.bottom - 1};
    const int mid = col.top + col.height() / 2;
    if (look == blTheme) {
        const int s = state == btsDisabled ? platform::UPS_DISABLED : platform::UPS_NORMAL;
        const Rect up{col.left, col.top, col.right, mid};
        const Rect down{col.left, mid, col.right, col.bottom};
        // The down part is drawn only after the up part has found a theme; otherwise both fall
        // through to the other looks.
        if (themed(canvas, window, "spin", platform::SPNP_UP, s, up)) {
            themed(canvas, window, "spin", platform::SPNP_DOWN, s, down);
            return;
        }
    }
    Rect up{col.left, col.top, col.right, mid};
    // Outside the theme, the down half starts one pixel below mid, leaving a one-pixel gap between
    // the two halves.
    Rect down{col.left, mid + 1, col.right, col.bottom};
    if (look == blTones) {
        penAndBrush(canvas, toneOf(tones, state).BrushColor);
        canvas.rectangle(up);
        canvas.rectangle(down);
        penAndBrush(canvas, platform::clBlack);
        canvas.polygon({QPoint(up.left + 5, up.top + 5), QPoint(up.left + 9, up.top + 5), QPoint(up.left + 7, up.top + 3)});
        const int t = down.top;
        canvas.polygon({QPoint(down.left + 5, t + 1), QPoint(down.left + 9, t + 1), QPoint(down.left + 7, t + 3)});
        return;
    }
    unsigned extra = state == btsDisabled ? platform::DFCS_INACTIVE : 0;
    if (look == blFlat)
        extra |= platform::DFCS_FLAT;
    platform::DrawFrameControl(canvas, up, platform::DFC_SCROLL, platform::DFCS_SCROLLUP | extra);
    platform::DrawFrameControl(canvas, down, platform::DFC_SCROLL, platform::DFCS_SCROLLDOWN | extra);
}

void DrawSmallDownTriangle(Canvas& canvas, int x, int y, Color c)
{
    penAndBrush(canvas, c);
    // The triangle is 6 pixels wide and 3 tall, with its apex below (x, y).
    canvas.polygon({QPoint(x - 3, y), QPoint(x + 3, y), QPoint(x, y + 3)});
}

bool CallSetLayeredWindowAttributes(QWidget* window, Color /*key*/, int alpha, unsigned flags)
{
    // Only LWA_ALPHA is applied, as window opacity with alpha clamped to 0..255. The key colour is
    // not used, and the result is always true.
    if (window && (flags & LWA_ALPHA))
        window->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    return true;
}

bool CallUpdateLayeredWindow(QWidget* window, const QPoint& pos, const QImage& image, int alpha)
{
    // A null window does nothing and still returns true.
    if (!window)
        return true;
    window->move(pos);
    // The image becomes the window's background through its palette, and the window takes the
    // image's size. A null image keeps both, but the window is still moved and its opacity set.
    if (!image.isNull()) {
        window->resize(image.size());
        QPalette pal = window->palette();
        pal.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(image)));
        window->setPalette(pal);
        window->setAutoFillBackground(true);
    }
    window->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
    return true;
}

} // namespace controls::grid
