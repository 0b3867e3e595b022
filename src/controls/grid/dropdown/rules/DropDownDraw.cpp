/*
 * Provides drawing and measuring helpers for drop-down cells: banded gradients, colour mixing and
 * scaling, a filled face with an optional border, image-plus-text layout, glyphs recoloured on a
 * background, and single-line text measuring and shortening. They share no state, and each works
 * on the Canvas it is given. Colours are converted to RGB and split into bytes by the local
 * channel helpers. Pen and brush settings are left as the helpers set them, except that
 * DrawGradientFace resets the pen width to 1 after drawing a border.
 */
#include "controls/grid/dropdown/rules/DropDownDraw.h"

#include "controls/grid/html/HTMLDraw.h"
#include "platform/draw/Graphics.h"
#include "platform/text/Text.h"

#include <QList>
#include <QTextBoundaryFinder>

#include <cmath>

namespace controls::grid::dropdown {

using namespace platform;

namespace {
// In an RGB Color, red sits in the low byte, green in the next and blue in the third.
int Red(Color c) { return int(c & 0xFF); }
int Green(Color c) { return int((c >> 8) & 0xFF); }
int Blue(Color c) { return int((c >> 16) & 0xFF); }
// Rounds halves to even, so 2.5 gives 2 and 3.5 gives 4.
int RoundEven(double v) { return int(roundHalfEven(v)); }
} // namespace

// Band i takes the colour i/steps of the way from colorFrom to colorTo, so the last band stops one
// step short of colorTo. For example, red 0 to 255 in 80 steps gives 3 for band 1 and
// RoundEven(251.81) = 252 for band 79.
void DrawGradientSteps(Canvas& canvas, Color colorFrom, Color colorTo, bool horizontal, const Rect& rIn, int steps)
{
    // Zero or negative steps would divide by zero below; a single band instead fills the rect with
    // colorFrom.
    if (steps <= 0)
        steps = 1;
    const Color from = colorToRgb(colorFrom), to = colorToRgb(colorTo);
    Rect r = rIn;
    // The span is measured one pixel short on the gradient axis, while each band still reaches
    // rIn's full edge on the cross axis.
    if (horizontal)
        r.right -= 1;
    else
        r.bottom -= 1;
    const double span = horizontal ? double(r.right - r.left) : double(r.bottom - r.top);
    const double s = span / steps;
    canvas.pen().style = PenStyle::Solid;
    canvas.pen().width = 1;
    canvas.brush().style = BrushStyle::Solid;
    for (int i = 0; i < steps; ++i) {
        const Color c = rgb(Red(from) + RoundEven(double(i) * (Red(to) - Red(from)) / steps),
                            Green(from) + RoundEven(double(i) * (Green(to) - Green(from)) / steps),
                            Blue(from) + RoundEven(double(i) * (Blue(to) - Blue(from)) / steps));
        canvas.pen().color = c;
        canvas.brush().color = c;
        // A band starts at the rounded i*s. With a 100-pixel span and 80 steps, s is 1.25, so band
        // 2 starts at RoundEven(2.5) = 2.
        const int start = (RoundEven(i * s) % 65536);
        // The extra pixel makes each band reach into the next, so rounding leaves no gap between
        // them.
        const int length = RoundEven(s) + 1;
        if (horizontal)
            canvas.rectangle(Rect{r.left + start, r.top, r.left + start + length, rIn.bottom});
        else
            canvas.rectangle(Rect{r.left, r.top + start, rIn.right, r.top + start + length});
    }
}

Color BlendColors(Color color1, Color color2, int percent)
{
    // Percent is color1's weight: 100 or more returns color1 and 0 or less returns color2, both
    // unconverted. In between, 25 with reds 200 and 100 gives 0.25*200 + 0.75*100 = 125.
    if (percent >= 100)
        return color1;
    if (percent <= 0)
        return color2;
    const Color a = colorToRgb(color1), b = colorToRgb(color2);
    const double p = percent / 100.0;
    return rgb(RoundEven(p * Red(a) + (1 - p) * Red(b)), RoundEven(p * Green(a) + (1 - p) * Green(b)),
               RoundEven(p * Blue(a) + (1 - p) * Blue(b)));
}

Color AdjustColorPercent(Color color, int dR, int dG, int dB)
{
    const Color c = colorToRgb(color);
    // A nonzero channel is scaled by (100+d)%, capped at 100%, so a positive d never raises it:
    // 200 with d=-25 gives 150, and with d=30 it stays 200. A zero channel takes d itself, floored
    // at 0, so d=30 gives 30.
    auto channel = [](int value, int d) {
        if (value != 0)
            return RoundEven(std::min(100, d + 100) / 100.0 * value);
        return std::max(0, d);
    };
    return rgb(channel(Red(c), dR), channel(Green(c), dG), channel(Blue(c), dB));
}

void DrawGradientFace(Canvas& canvas, const Rect& r, Color color, TGradientDirection direction, int borderWidth,
                      Color borderColor, Color colorTo)
{
    // A set colorTo selects an 80-band gradient, otherwise color gives a solid fill. With both
    // clNone the face is left as it was, and only the border may be drawn.
    if (colorTo != clNone) {
        DrawGradientSteps(canvas, color, colorTo, direction == gdHorizontal, r, 80);
    } else if (color != clNone) {
        canvas.brush().style = BrushStyle::Solid;
        canvas.brush().color = color;
        canvas.fillRect(r);
    }
    if (borderColor != clNone && borderWidth > 0) {
        // A clear brush outlines r without filling it. The pen width goes back to 1 afterwards so
        // that later drawing on this canvas is not thickened.
        canvas.brush().style = BrushStyle::Clear;
        canvas.pen().style = PenStyle::Solid;
        canvas.pen().color = borderColor;
        canvas.pen().width = borderWidth;
        canvas.rectangle(r);
        canvas.pen().width = 1;
    }
}

void DrawImageAndText(Canvas& canvas, const Rect& r, const QString& text, int imageIndex, const TImageList* images)
{
    Rect textRect = r;
    bool imageDrawn = false;
    // The image sits 4 pixels in from the left and is vertically centred; the text starts 8 pixels
    // past the image width.
    if (imageIndex >= 0 && images) {
        images->Draw(canvas, r.left + 4, r.top + (r.height() - images->Height()) / 2, imageIndex, true);
        textRect.left = r.left + images->Width() + 8;
        imageDrawn = true;
    }
    if (!text.isEmpty()) {
        unsigned flags = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
        // Text is centred horizontally only when no image took the left side.
        if (!imageDrawn)
            flags |= DT_CENTER;
        canvas.drawText(text, textRect, flags);
    }
}

void DrawGlyphOnColor(Canvas& canvas, const Bitmap& glyph, Color color, const Rect& r)
{
    if (glyph.isEmpty())
        return;
    // face is filled with the colour, and the glyph is drawn over it with its top-left pixel's
    // colour made transparent, so those pixels show the colour. The result is then stretched into
    // r.
    Bitmap face(glyph.width(), glyph.height(), colorToRgb(color));
    {
        // The enclosing block ends this Canvas before face is drawn onto canvas.
        Canvas c(face);
        Bitmap copy = glyph;
        copy.setTransparent(true);
        copy.setTransparentColor(glyph.pixel(0, 0));
        c.draw(0, 0, copy);
    }
    canvas.stretchDraw(r, face);
}

QSize GetTextSize(Canvas& canvas, const QString& text)
{
    if (text.isEmpty())
        return QSize(0, 0);
    Rect r{0, 0, 1000, 500};
    // DT_CALCRECT only measures: starting from 1000x500, drawText sets r to the single-line text's
    // extent and draws nothing.
    canvas.drawText(text, r, DT_CALCRECT | DT_SINGLELINE);
    return QSize(r.width(), r.height());
}

QString ShortenText(Canvas& canvas, const QString& text, int maxWidth, bool ellipsis)
{
    if (GetTextSize(canvas, text).width() <= maxWidth)
        return text;
    // The candidates end on whole characters: a cut between the halves of a surrogate pair or
    // between a letter and its accents would show a broken character.
    QList<qsizetype> ends;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // ends[i] is where the i-th grapheme starts, beginning with 0. The text's length is never
    // added, so every candidate drops at least one grapheme: "abc" gives 0, 1, 2.
    for (qsizetype at = 0; at >= 0 && at < text.length(); at = graphemes.toNextBoundary())
        ends.append(at);
    // The longest of the shorter starts (with "..." after it) narrower than maxWidth. A longer
    // start is never narrower, so it is searched by halves: trying every length from the whole
    // text down measured a long line once per character it was too long by.
    const QString tail = ellipsis ? QStringLiteral("...") : QString();
    // The test is strictly narrower than maxWidth, while the early return above keeps a text whose
    // width equals maxWidth.
    auto fits = [&](qsizetype i) { return GetTextSize(canvas, text.left(ends[i]) + tail).width() < maxWidth; };
    qsizetype lo = 0, hi = ends.size() - 1; // the answer lies in [lo, hi] when fits(lo)
    // If even the empty start plus the tail is too wide, the text comes back whole and
    // unshortened.
    if (ends.isEmpty() || !fits(lo))
        return text;
    while (lo < hi) {
        // mid rounds up so that lo = mid always moves. With lo 0 and hi 1 it tries 1, whereas a
        // rounded-down mid would retry 0 forever.
        const qsizetype mid = lo + (hi - lo + 1) / 2;
        if (fits(mid))
            lo = mid;
        else
            hi = mid - 1;
    }
    return text.left(ends[lo]) + tail;
}

QSize DrawHTMLText(Canvas& canvas, const QString& text, const Rect& r, QWidget* window, bool draw,
                   const TImageList* images)
{
    if (text.isEmpty())
        return QSize(0, 0);
    THTMLDrawParams params;
    params.Images = images;
    // With draw false this only measures; either way the returned size is the one HTMLDrawText
    // reports.
    params.CalcOnly = !draw;
    params.Window = window;
    THTMLDrawResult result;
    HTMLDrawText(canvas, text, r, params, result);
    return QSize(result.TextWidth, result.TextHeight);
}

} // namespace controls::grid::dropdown
