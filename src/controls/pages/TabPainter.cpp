// The tab strip painter of TExtPageControl: everything the control shows but its pages.
#include "controls/pages/ExtPageControl.h"

#include "platform/draw/Frames.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Region.h"

#include <QPalette>
#include <algorithm>
#include <cmath>
#include <optional>

namespace controls {

using platform::Canvas;
using platform::Color;
using platform::Rect;

namespace {

// Grey used for the disabled caption colour, the normal close-cross outline and the hot
// close-cross stroke.
constexpr Color kGrey = platform::rgb(128, 128, 128);

// Rounds with std::nearbyint. Under the default rounding mode, halves go to the even neighbour, so
// 12.5 gives 12 and 13.5 gives 14.
int roundEven(double v) { return int(std::nearbyint(v)); }

// A margin as far as it can show: margins take any value, positions on the strip stay in range.
int Shown(int margin) { return std::clamp(margin, -(1 << 16), 1 << 16); }

// Draws one segment with the canvas's current pen. The pen position is left at (x2, y2).
void line(Canvas& c, int x1, int y1, int x2, int y2)
{
    c.moveTo(x1, y1);
    c.lineTo(x2, y2);
}

// Draws an open polyline through the points in order. An empty list draws nothing, and a single
// point only moves the pen.
void path(Canvas& c, std::initializer_list<QPoint> points)
{
    // The first point starts the path without drawing. Every later point draws a segment from the
    // previous one.
    bool first = true;
    for (const QPoint& p : points) {
        if (first)
            c.moveTo(p.x(), p.y());
        else
            c.lineTo(p.x(), p.y());
        first = false;
    }
}

// Sets a one-pixel solid pen of the given colour. Colour, style and width are each set, so a
// dotted or wider pen left by earlier drawing does not carry over.
void setPen(Canvas& c, Color color)
{
    c.pen().color = color;
    c.pen().style = platform::PenStyle::Solid;
    c.pen().width = 1;
}

// Fills a rectangle in a solid colour. The solid brush stays on the canvas afterwards, which is
// why outline code below sets the brush style to Clear before calling rectangle.
void fill(Canvas& c, const Rect& r, Color color)
{
    c.brush() = platform::Brush{color, platform::BrushStyle::Solid};
    c.fillRect(r);
}

// A part of a bitmap as a bitmap of its own (pixels outside the source stay white).
platform::Bitmap part(const platform::Bitmap& b, int x, int y, int w, int h)
{
    // A non-positive width or height yields a bitmap sized zero on that side, and no pixels are
    // copied.
    platform::Bitmap out(std::max(w, 0), std::max(h, 0));
    if (w <= 0 || h <= 0)
        return out;
    // The bitmap's image is replaced by the copied area, so the result's size is the requested
    // w×h.
    out.image() = b.image().copy(x, y, w, h);
    return out;
}

} // namespace

// --- drawing routines ---------------------------------------------------------------------------

void DrawPageGradient(Canvas& canvas, Color from, Color to, int steps, const Rect& r, bool horizontal)
{
    // A zero or negative step count is treated as one band: a solid fill in the start colour.
    if (steps <= 0)
        steps = 1;
    // Both ends are converted with colorToRgb first, so the channel arithmetic below works on
    // plain RGB values.
    const Color a = platform::colorToRgb(from);
    const Color b = platform::colorToRgb(to);
    // Band thickness as a fraction along the chosen axis. For example, a 100-pixel-wide rectangle
    // with 16 steps gives 6.25 pixels per band.
    const double size = double(horizontal ? r.right - r.left : r.bottom - r.top) / steps;
    // All bands share this rounded thickness; only their start positions are rounded separately.
    const int bandSize = roundEven(size);
    // Band n takes the start colour plus n/steps of the difference, so the last band stops one
    // step short of the end colour. For red 0 to 255 over 16 steps, band 15 gets 239.
    for (int n = 0; n < steps; ++n) {
        const auto channel = [&](int ca, int cb) { return roundEven(ca + double(n) * (cb - ca) / steps); };
        const Color c = platform::rgb(channel(platform::redOf(a), platform::redOf(b)),
                                      channel(platform::greenOf(a), platform::greenOf(b)),
                                      channel(platform::blueOf(a), platform::blueOf(b)));
        // The pen gets the band colour too, so the rectangle's outline does not show against its
        // fill.
        setPen(canvas, c);
        canvas.brush() = platform::Brush{c, platform::BrushStyle::Solid};
        // Each start is rounded from n*size rather than summed band by band, so rounding errors do
        // not add up. With size 6.25, bands start at 0, 6, 12 and 19.
        const int start = roundEven(n * size);
        // The extra pixel on each band overlaps the next band's start and closes the gaps left by
        // rounding. The last band may reach one pixel past the rectangle.
        if (horizontal)
            canvas.rectangle(Rect{r.left + start, r.top, r.left + start + bandSize + 1, r.bottom});
        else
            canvas.rectangle(Rect{r.left, r.top + start, r.right, r.top + start + bandSize + 1});
    }
}

// Copies a source area of the bitmap and draws it at (x, y), scaled to width×height, with pixels
// of the transparent colour left out.
void StretchBlitTransparent(Canvas& target, const platform::Bitmap& bitmap, int x, int y, int width, int height,
                            int sourceX, int sourceY, int sourceWidth, int sourceHeight, Color transparent)
{
    // Nothing is drawn for an empty bitmap or a zero or negative size on either side.
    if (width <= 0 || height <= 0 || sourceWidth <= 0 || sourceHeight <= 0 || bitmap.isEmpty())
        return;
    // The source is left as it was: the part is copied out and scaled on its own.
    platform::Bitmap piece = part(bitmap, sourceX, sourceY, sourceWidth, sourceHeight);
    // Scaling happens only when the sizes differ. FastTransformation picks the nearest pixel, so a
    // stretched slice repeats its rows or columns instead of blending them.
    if (sourceWidth != width || sourceHeight != height)
        piece.image() = piece.image().scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The transparent colour is converted to RGB so that it is compared against the pixel values
    // of the piece.
    piece.setTransparent(true);
    piece.setTransparentColor(platform::colorToRgb(transparent));
    target.draw(x, y, piece);
}

// The unscaled case: the source area is the same size as the target area.
void BlitTransparent(Canvas& target, const platform::Bitmap& bitmap, int x, int y, int width, int height, int sourceX,
                     int sourceY, Color transparent)
{
    StretchBlitTransparent(target, bitmap, x, y, width, height, sourceX, sourceY, width, height, transparent);
}

// Draws a tab picture lengthened to `total` pixels vertically. The top half and bottom half are
// kept as they are, and the two rows at the seam are stretched to fill the length in between.
void DrawTabBitmapVertical(const platform::Bitmap& bitmap, Canvas& canvas, int x, int y, int total)
{
    if (bitmap.isEmpty())
        return;
    const int h = bitmap.height();
    const int w = bitmap.width();
    // The bottom-left pixel of the picture is taken as its transparent colour.
    const Color t = bitmap.pixel(0, h - 1);
    // Example: a 20-pixel-high picture drawn at total 50 gives the top 10 rows at y, rows 9 and 10
    // stretched over 30 rows at y+10, and the last 10 rows at y+40.
    const int half = h / 2;
    BlitTransparent(canvas, bitmap, x, y, w, half, 0, 0, t);
    // When total is not greater than the picture's height, the stretch height is zero or negative.
    // The middle is then skipped, and the bottom half lands on or above the top half.
    StretchBlitTransparent(canvas, bitmap, x, y + half, w, total - h, 0, half - 1, w, 2, t);
    BlitTransparent(canvas, bitmap, x, y + half + total - h, w, half, 0, half, t);
}

// The horizontal counterpart of DrawTabBitmapVertical. The left and right halves are kept, and the
// two columns at the middle are stretched so the picture spans `total` pixels.
void DrawTabBitmapHorizontal(const platform::Bitmap& bitmap, Canvas& canvas, int x, int y, int total)
{
    if (bitmap.isEmpty())
        return;
    const int h = bitmap.height();
    const int w = bitmap.width();
    const Color t = bitmap.pixel(0, h - 1);
    const int half = w / 2;
    BlitTransparent(canvas, bitmap, x, y, half, h, 0, 0, t);
    // With a 30-pixel-wide picture and total 100, columns 14 and 15 are stretched over 70 columns
    // starting at x+15, and the right half starts at x+85.
    StretchBlitTransparent(canvas, bitmap, x + half, y, total - w, h, half - 1, 0, 2, h, t);
    BlitTransparent(canvas, bitmap, x + half + total - w, y, half, h, half, 0, t);
}

// --- close button -------------------------------------------------------------------------------

bool TExtPageControl::PtInCloseButton(int pageIndex, int x, int y) const
{
    // Hit test for a page's close box, worked out from the tab rectangle and the tab margins. It
    // returns false when the page has no tab rectangle.
    const Rect r = TabRectOfPage(pageIndex);
    if (r.isEmpty())
        return false;
    const int lm = Shown(m_tabMargin.leftMargin());
    const int tm = Shown(m_tabMargin.topMargin());
    Rect box;
    if (m_tabPosition == TTabPosition::tpLeft) {
        // On left-side tabs the box is anchored to the tab's bottom end. When an active tab
        // picture is set, that anchor moves down by the tab overlap.
        const int c = r.bottom - tm + (m_tabBackGroundActive.isEmpty() ? 0 : m_tabOverlap);
        // The box is 12 pixels wide starting 2 past the left margin, or 4 past it when there is an
        // active picture. It spans from 13 to 2 pixels above the anchor.
        box = Rect{r.left + lm + 2 + (m_tabBackGroundActive.isEmpty() ? 0 : 2), c - 13, r.left + lm + 14, c - 2};
    } else {
        // For the other positions the box sits at the tab's top-left corner plus the margins: from
        // (lm+2, tm+2) to (lm+14, tm+13). No offset for a lowered active tab is applied here.
        box = Rect{r.left + lm + 2, r.top + tm + 2, r.left + lm + 14, r.top + tm + 13};
    }
    return box.contains(x, y);
}

namespace {

// Three looks for the close box: normal, hot and down.
enum class CloseLook { Normal, Hot, Down };

// The top-left corner of the drawn box on a tab.
QPoint closeBoxOrigin(TTabPosition position, const Rect& r, int lm, int tm, int la, int overlap, bool hot)
{
    // `la` is the active tab's lowering offset. It shifts the box across the strip for left and
    // top/bottom tabs, and backwards for non-hot right-side tabs.
    switch (position) {
    // Left tabs read upward from their bottom end, so the box's top is 13 pixels above the tab's
    // bottom minus the top margin, plus any overlap.
    case TTabPosition::tpLeft: return QPoint(r.left + lm + la + 2, r.bottom - tm + overlap - 13);
    case TTabPosition::tpRight:
        // On right-side tabs the hot box ignores `la` and sits 2 pixels past the margin. The other
        // looks sit `la` further back, with 4 pixels of padding.
        return hot ? QPoint(r.left + lm + 2, r.top + tm + 2) : QPoint(r.left + lm - la + 4, r.top + tm + 2);
    default: return QPoint(r.left + lm + 2, r.top + tm + la + 2);
    }
}

// Draws the built-in close box: a 12×11 rectangle in the fill and outline colours, with an X in
// the cross colour.
void drawCross(Canvas& c, QPoint o, Color fillColor, Color outline, Color cross)
{
    const int x = o.x();
    const int y = o.y();
    setPen(c, outline);
    c.brush() = platform::Brush{fillColor, platform::BrushStyle::Solid};
    // The rectangle takes the pen for its border and the brush for its interior, which is why both
    // are set just above.
    c.rectangle(Rect{x, y, x + 12, y + 11});
    setPen(c, cross);
    // Each diagonal is drawn as two neighbouring lines one pixel apart, which makes the cross two
    // pixels thick.
    line(c, x + 3, y + 7, x + 9, y + 2);
    line(c, x + 4, y + 7, x + 8, y + 2);
    line(c, x + 3, y + 3, x + 9, y + 8);
    line(c, x + 4, y + 3, x + 8, y + 8);
}

} // namespace

// Draws the custom close glyph at a box's top-left corner, with the same bottom-left-pixel
// transparency used for tab pictures. It does nothing when no glyph is set.
void TExtPageControl::DrawCloseGlyph(Canvas& canvas, QPoint topLeft)
{
    if (m_closeGlyph.isEmpty())
        return;
    // The glyph is cut to the 12×11 box of the built-in cross, so a larger glyph shows only its
    // top-left part.
    const int w = std::min(12, m_closeGlyph.width());
    const int h = std::min(11, m_closeGlyph.height());
    BlitTransparent(canvas, m_closeGlyph, topLeft.x(), topLeft.y(), w, h, 0, 0,
                    m_closeGlyph.pixel(0, m_closeGlyph.height() - 1));
}

// The normal close box, drawn on every tab whose page shows a close button. Only the active tab is
// moved by the lowering offset.
void TExtPageControl::DrawCloseButton(Canvas& canvas, const Rect& tabRect, bool isActive)
{
    // The overlap is used only when an active tab picture exists, as in PtInCloseButton.
    const int overlap = m_tabBackGroundActive.isEmpty() ? 0 : m_tabOverlap;
    const QPoint o = closeBoxOrigin(m_tabPosition, tabRect, Shown(m_tabMargin.leftMargin()),
                                    Shown(m_tabMargin.topMargin()), isActive ? m_lowerActive : 0, overlap, false);
    if (!m_closeGlyph.isEmpty())
        DrawCloseGlyph(canvas, o);
    else
        drawCross(canvas, o, platform::clWhite, kGrey, platform::clBlack);
}

// The hot look for the active tab under the pointer. With no glyph, the cross has a black outline
// and a grey X.
void TExtPageControl::DrawCloseButtonHot(Canvas& canvas, const Rect& tabRect)
{
    const int overlap = m_tabBackGroundActive.isEmpty() ? 0 : m_tabOverlap;
    const QPoint o = closeBoxOrigin(m_tabPosition, tabRect, Shown(m_tabMargin.leftMargin()),
                                    Shown(m_tabMargin.topMargin()), m_lowerActive, overlap, true);
    if (!m_closeGlyph.isEmpty())
        DrawCloseGlyph(canvas, o);
    else
        drawCross(canvas, o, platform::clWhite, platform::clBlack, kGrey);
}

// The pressed look: a silver fill with black outline and cross, or the same glyph when one is set.
void TExtPageControl::DrawCloseButtonDown(Canvas& canvas, const Rect& tabRect)
{
    const int overlap = m_tabBackGroundActive.isEmpty() ? 0 : m_tabOverlap;
    const QPoint o = closeBoxOrigin(m_tabPosition, tabRect, Shown(m_tabMargin.leftMargin()),
                                    Shown(m_tabMargin.topMargin()), m_lowerActive, overlap, false);
    if (!m_closeGlyph.isEmpty())
        DrawCloseGlyph(canvas, o);
    else
        drawCross(canvas, o, platform::rgb(192, 192, 192), platform::clBlack, platform::clBlack);
}

// Draws a dotted focus rectangle inside the active tab. This happens only while the control has
// focus and m_showFocus is set.
void TExtPageControl::DrawFocusFrame(Canvas& canvas, Rect r, bool isActive, int overlap)
{
    if (!isActive || !m_showFocus || !hasFocus())
        return;
    canvas.pen() = platform::Pen{platform::clBlack, 1, platform::PenStyle::Dot};
    canvas.brush().style = platform::BrushStyle::Clear;
    // The frame is inset 5 pixels across and 3 along. The overlap passed in is trimmed from the
    // far end of the tab: its bottom on side tabs and its right on top or bottom tabs.
    if (m_tabPosition == TTabPosition::tpLeft || m_tabPosition == TTabPosition::tpRight)
        canvas.rectangle(Rect{r.left + 5, r.top + 3, r.right - 5, r.bottom - overlap - 3});
    else
        canvas.rectangle(Rect{r.left + 5, r.top + 3, r.right - overlap - 5, r.bottom - 3});
    // The pen goes back to solid but the brush stays Clear for whatever is drawn next.
    canvas.pen().style = platform::PenStyle::Solid;
}

// --- the strip ----------------------------------------------------------------------------------

void TExtPageControl::PaintTabs(Canvas& canvas)
{
    // Painting runs in a fixed order, and later steps draw over earlier ones: wipe the tab areas,
    // the strip's end and background, the page frame colour, the outline, the tabs from last to
    // first, the deferred active tab, the hover outline, and finally the active close button.
    const int W = width();
    const int H = height();
    const TTabPosition pos = m_tabPosition;
    const bool vertical = pos == TTabPosition::tpLeft || pos == TTabPosition::tpRight;
    // Tab areas are wiped in the parent's window colour so that gaps between tabs match what
    // surrounds the control. Without a parent the button-face colour is used.
    const Color parentColor = parentWidget() ? platform::fromQColor(parentWidget()->palette().color(QPalette::Window))
                                             : platform::clBtnFace;
    // The control font in the tab font colour. Inactive tabs are drawn in it, and drawContent puts
    // it back after the active tab.
    const platform::Font controlFont{font(), m_fontColor, 0};
    canvas.setFont(controlFont);

    // The 3D style paints the whole control in the parent colour and returns without the steps
    // below.
    if (m_tabBorder3D) {
        // The plain raised tabs of a classic strip, and a raised frame round the pages.
        fill(canvas, Rect{0, 0, W, H}, parentColor);
        // The raised frame sits 4 pixels outside the page display area on every side.
        Rect frame = displayRect().inflated(4, 4);
        platform::DrawEdge(canvas, frame, platform::EDGE_RAISED, platform::BF_RECT);
        // m_tabs pairs each tab's caption with its page. The page may be null, in which case the
        // tab is never highlighted and has no picture of its own.
        for (int t = 0; t < int(m_tabs.size()); ++t) {
            const TExtTabSheet* page = m_tabs[size_t(t)].second;
            const bool lit = page && page->highlighted();
            Rect r = tabRect(t);
            // The selected tab is widened by 2 pixels at each end along the strip, so it stands
            // out from its neighbours.
            if (t == m_tabIndex)
                r = r.inflated(vertical ? 0 : 2, vertical ? 2 : 0);
            fill(canvas, r, lit ? platform::clHighlight : platform::clBtnFace);
            // DrawEdge gets a copy, so r keeps the tab bounds used for the picture and caption,
            // whatever DrawEdge does with its rectangle.
            Rect edge = r;
            platform::DrawEdge(canvas, edge, platform::EDGE_RAISED, platform::BF_RECT);
            canvas.brush().style = platform::BrushStyle::Clear;
            Rect text = r;
            // The tab's picture before its caption (above it on tabs at the sides); a page
            // without one shows none, whatever room its tab keeps.
            const int image = OnGetImageIndex ? GetImageIndex(t) : page ? page->imageIndex() : -1;
            // Indexes outside the image list are ignored, and no room is taken from the caption.
            if (m_images && image >= 0 && image < m_images->Count()) {
                if (vertical) {
                    // The picture is centred across a side tab. For a tab from x=0 to 40 and
                    // 16-pixel images, it is drawn at x=12.
                    m_images->Draw(canvas, (r.left + r.right - m_images->Width()) / 2, r.top + 4, image);
                    text.top += m_images->Height() + 4;
                } else {
                    m_images->Draw(canvas, r.left + 4, (r.top + r.bottom - m_images->Height()) / 2, image);
                    text.left += m_images->Width() + 4;
                }
            }
            canvas.font().color = lit ? platform::clHighlightText : m_fontColor;
            canvas.drawText(m_tabs[size_t(t)].first, text, platform::DT_SINGLELINE | platform::DT_CENTER | platform::DT_VCENTER);
        }
        return;
    }

    // 1-2: extents of the strip; the area of every tab wiped in the parent's colour.
    const int firstTabTop = m_tabs.empty() ? 0 : tabRect(0).top;
    int maxB = 0, minT = firstTabTop, minL = W, maxR = 0;
    bool anyTab = false;
    // Only pages whose tab is both visible and showing count, in this loop and in the tab loop
    // below.
    for (int i = PageCount() - 1; i >= 0; --i) {
        const TExtTabSheet* p = m_pages[size_t(i)];
        if (!p->tabVisible() || !p->tabShowing())
            continue;
        anyTab = true;
        Rect r = TabRectOfPage(i);
        maxB = std::max(maxB, r.bottom);
        minT = std::min(minT, r.top);
        minL = std::min(minL, r.left);
        maxR = std::max(maxR, r.right);
        // Each wipe reaches 2 pixels past the tab's edges, so outline pixels drawn outside the
        // rectangle by earlier painting are cleared too.
        r.right += 2;
        switch (pos) {
        case TTabPosition::tpTop: r.left -= 2; r.top -= 2; break;
        case TTabPosition::tpBottom: r.left -= 2; r.bottom += 2; break;
        case TTabPosition::tpLeft: r.left -= 2; r.top -= 2; r.bottom += 2; r.right -= 2; break;
        case TTabPosition::tpRight: r.top -= 2; r.bottom += 2; break;
        }
        fill(canvas, r, parentColor);
    }
    // With no tab shown, the extents collapse to a 2-pixel band at the strip's side. For example,
    // top tabs get a background of {0, 0, W, 2}.
    if (!anyTab) {
        maxB = 2;
        minT = H - 2;
        maxR = 2;
        minL = W - 2;
    }

    // 3: the end of a single-line strip.
    if (!m_multiLine) {
        if (pos == TTabPosition::tpTop) {
            fill(canvas, Rect{W - 35, 0, W, maxB}, m_color);
            setPen(canvas, platform::clWhite);
            line(canvas, std::max(maxR, W - 35), maxB, W, maxB);
        } else if (pos == TTabPosition::tpBottom) {
            fill(canvas, Rect{W - 35, minT, W, H}, m_color);
            setPen(canvas, platform::cl3DDkShadow);
            line(canvas, std::max(maxR, W - 35), minT - 1, W, minT - 1);
        }
    }

    // 4: the strip's background.
    switch (pos) {
    case TTabPosition::tpLeft: fill(canvas, Rect{0, 0, maxR, H - 1}, m_tabBackGroundColor); break;
    case TTabPosition::tpRight: fill(canvas, Rect{minL, 0, W, H - 1}, m_tabBackGroundColor); break;
    case TTabPosition::tpBottom: fill(canvas, Rect{0, minT, W, H}, m_tabBackGroundColor); break;
    case TTabPosition::tpTop: fill(canvas, Rect{0, 0, W, maxB}, m_tabBackGroundColor); break;
    }

    // 5: a page coloured apart from the control colours a 3-pixel frame round the page area.
    const TExtTabSheet* active = m_activePage;
    const bool colouredPage = active && (active->colorTo() != platform::clNone ||
                                         platform::colorToRgb(active->color()) != platform::colorToRgb(m_color));
    // With a 3D sheet, the frame strips start one pixel further from the tabs, leaving the sheet's
    // edge pixel untouched.
    const int v = m_tabSheet3D ? 1 : 0;
    if (colouredPage) {
        // Four 3-pixel strips, each inset one pixel from the control edge, together outline the
        // page area. Painting is clipped to them, so the page's own contents area is left alone.
        std::vector<Rect> strips;
        switch (pos) {
        case TTabPosition::tpTop:
            strips = {Rect{1, maxB + v, W - 1, maxB + 4}, Rect{1, maxB + v, 4, H - 1}, Rect{W - 4, maxB + v, W - 1, H - 1},
                      Rect{1, H - 4, W - 1, H - 1}};
            break;
        case TTabPosition::tpBottom:
            strips = {Rect{1, minT - 4, W - 1, minT - v}, Rect{1, 1, 4, minT - v}, Rect{W - 4, 1, W - 1, minT - v},
                      Rect{1, 1, W - 1, 4}};
            break;
        case TTabPosition::tpLeft:
            strips = {Rect{maxR + v, 1, maxR + 4, H - 1}, Rect{maxR + v, 1, W - 1, 4}, Rect{maxR + v, H - 4, W - 1, H - 1},
                      Rect{W - 4, 1, W - 1, H - 1}};
            break;
        case TTabPosition::tpRight:
            strips = {Rect{minL - 4, 1, minL - v, H - 2}, Rect{1, 1, 4, H - 2}, Rect{1, 1, minL - v, 4},
                      Rect{1, H - 4, minL - v, H - 2}};
            break;
        }
        platform::Region clip;
        for (const Rect& r : strips)
            clip = platform::CombineRgn(clip, platform::Region(r), platform::RGN_OR);
        // The canvas state is saved before the clip is selected and restored afterwards. Clearing
        // the clip region then stops the strips from limiting later drawing.
        const int saved = canvas.saveState();
        canvas.selectClipRegion(&clip);
        const Rect client{0, 0, W, H};
        // With no gradient, the frame is filled only when the page colour differs from the control
        // colour. An equal colour would show no change.
        if (active->colorTo() == platform::clNone) {
            if (platform::colorToRgb(active->color()) != platform::colorToRgb(m_color)) {
                setPen(canvas, active->color());
                fill(canvas, client, active->color());
            }
        } else {
            // The gradient runs top to bottom across the whole control in 16 bands, showing only
            // inside the clip. The band next to the strip is then filled solid in the start
            // colour, so the frame meets the tabs in the page's colour.
            DrawPageGradient(canvas, active->color(), active->colorTo(), 16, client, false);
            setPen(canvas, active->color());
            switch (pos) {
            case TTabPosition::tpTop: fill(canvas, Rect{1, maxB + 1, W - 1, maxB + 4}, active->color()); break;
            case TTabPosition::tpBottom: fill(canvas, Rect{1, 1, W - 1, 4}, active->color()); break;
            case TTabPosition::tpLeft: fill(canvas, Rect{maxR + v, 1, W - 1, 4}, active->color()); break;
            case TTabPosition::tpRight: fill(canvas, Rect{1, 1, minL - v, 4}, active->color()); break;
            }
        }
        canvas.restoreState(saved);
        canvas.selectClipRegion(nullptr);
    }

    // 6: the page outline, the rounded corners and the line between strip and page.
    int split = 0;
    // The flat border is drawn only when the sheet is not 3D.
    if (!m_tabSheet3D) {
        const Color border = m_tabSheetBorderColor;
        const Color body = m_color;
        switch (pos) {
        case TTabPosition::tpTop:
            // The border encloses the page below the strip. The inner body-colour lines on the far
            // sides are skipped for a coloured page, so they do not cover its frame.
            setPen(canvas, border);
            line(canvas, 0, maxB, 0, H);
            line(canvas, 0, H - 1, W, H - 1);
            line(canvas, W - 1, H - 2, W - 1, maxB);
            line(canvas, 0, maxB, W, maxB);
            if (!colouredPage) {
                setPen(canvas, body);
                line(canvas, 1, H - 2, W - 1, H - 2);
                line(canvas, W - 2, H - 2, W - 2, maxB);
            }
            break;
        case TTabPosition::tpBottom:
            setPen(canvas, border);
            line(canvas, 0, 0, 0, minT);
            line(canvas, 0, minT - 1, W, minT - 1);
            line(canvas, W - 1, minT - 1, W - 1, 0);
            line(canvas, 0, 0, W, 0);
            if (!colouredPage) {
                setPen(canvas, body);
                line(canvas, 1, minT - 2, W - 1, minT - 2);
                line(canvas, W - 2, minT - 2, W - 2, 0);
            }
            break;
        case TTabPosition::tpLeft:
            setPen(canvas, border);
            line(canvas, maxR, 0, maxR, H);
            line(canvas, maxR, H - 2, W - 2, H - 2);
            line(canvas, W - 2, H, W - 2, 0);
            line(canvas, W - 2, 0, maxR, 0);
            setPen(canvas, body);
            line(canvas, maxR, H - 1, W - 1, H - 1);
            line(canvas, W - 1, H - 1, W - 1, -1);
            break;
        case TTabPosition::tpRight:
            setPen(canvas, border);
            line(canvas, 0, 0, 0, H);
            line(canvas, 0, H, minL, H);
            line(canvas, minL - 1, H, minL - 1, 0);
            line(canvas, minL - 1, 0, 0, 0);
            setPen(canvas, body);
            line(canvas, 0, H - 1, minL, H - 1);
            if (!colouredPage)
                line(canvas, minL - 2, H - 3, minL - 2, 0);
            break;
        }
        // Each corner is done in two passes. The body colour first covers the outer border corner,
        // then the border colour draws a line one pixel in, which makes the corner look cut.
        if (m_roundEdges) {
            switch (pos) {
            case TTabPosition::tpTop:
                setPen(canvas, body);
                path(canvas, {{0, H - 4}, {0, H - 1}, {4, H - 1}});
                path(canvas, {{W - 4, H - 1}, {W - 1, H - 1}, {W - 1, H - 5}});
                setPen(canvas, border);
                line(canvas, 1, H - 4, 1, H - 2);
                line(canvas, 2, H - 2, 4, H - 2);
                line(canvas, W - 4, H - 2, W - 2, H - 2);
                line(canvas, W - 2, H - 3, W - 2, H - 5);
                break;
            case TTabPosition::tpBottom:
                setPen(canvas, body);
                path(canvas, {{0, 3}, {0, 0}, {5, 0}});
                path(canvas, {{W - 1, 3}, {W - 1, 0}, {W - 5, 0}});
                setPen(canvas, border);
                line(canvas, 1, 3, 1, 1);
                line(canvas, 2, 1, 5, 0);
                line(canvas, W - 2, 3, W - 2, 1);
                line(canvas, W - 3, 1, W - 5, 1);
                break;
            case TTabPosition::tpLeft:
                setPen(canvas, body);
                path(canvas, {{W - 5, H - 2}, {W - 2, H - 2}, {W - 2, H - 6}});
                path(canvas, {{W - 2, 3}, {W - 2, 0}, {W - 6, 0}});
                setPen(canvas, border);
                line(canvas, W - 5, H - 3, W - 3, H - 3);
                line(canvas, W - 3, H - 4, W - 3, H - 6);
                line(canvas, W - 3, 3, W - 3, 1);
                line(canvas, W - 4, 1, W - 6, 1);
                break;
            case TTabPosition::tpRight:
                setPen(canvas, body);
                path(canvas, {{0, 3}, {0, 0}, {5, 0}});
                path(canvas, {{0, H - 5}, {0, H - 2}, {4, H - 2}});
                setPen(canvas, border);
                line(canvas, 1, 3, 1, 1);
                line(canvas, 2, 1, 5, 0);
                line(canvas, 1, H - 5, 1, H - 3);
                line(canvas, 2, H - 3, 4, H - 3);
                break;
            }
        }
        // With the split line turned off and at least one page, the border between strip and page
        // is drawn over from x=2 to the tab extent plus the overlap. This makes the tabs appear
        // joined to the page.
        if (!m_tabSplitLine && PageCount() > 0) {
            split = 1;
            Color pen = m_color;
            // On a coloured page the line takes the page colour. For bottom tabs with a gradient
            // it takes the end colour instead, since the top-to-bottom gradient ends next to a
            // bottom strip.
            if (colouredPage)
                pen = pos == TTabPosition::tpBottom && active->colorTo() != platform::clNone ? active->colorTo()
                                                                                            : active->color();
            setPen(canvas, pen);
            const int ov = m_tabOverlap;
            switch (pos) {
            case TTabPosition::tpTop: line(canvas, 2, maxB, maxR + ov, maxB); break;
            case TTabPosition::tpBottom: line(canvas, 2, minT - 1, maxR + ov, minT - 1); break;
            case TTabPosition::tpLeft: {
                const int extra = m_tabStyle == TTabStyle::tsClassic && !m_tabBackGround.isEmpty() ? 2 : 0;
                line(canvas, maxR, 2, maxR, maxB + ov + extra);
                break;
            }
            case TTabPosition::tpRight: line(canvas, minL - 1, maxB + ov - 1, minL - 1, 2); break;
            }
        }
    }

    // 7: the tabs, last to first.
    const int lm = Shown(m_tabMargin.leftMargin());
    const int tm = Shown(m_tabMargin.topMargin());
    // Records the active tab when it has its own picture, so it can be drawn after every other tab
    // and lie on top of its neighbours.
    struct Deferred {
        int page = -1;
        Rect r;
        Rect stripRect;
        int tx = 0, ty = 0;
    };
    std::optional<Deferred> deferred;
    // 7.7: close button, image and caption in the canvas font; `deferredLook`: the caption in
    // the page's text colour whatever the position.
    const auto drawContent = [&](TExtTabSheet* p, const Rect& stripRect, const Rect& r, int tx, int ty, bool isActive,
                                 bool deferredLook, int overlap) {
        // The content is drawn in this order: close box, picture, caption, font reset, focus
        // frame. Each picture position below moves the caption by the picture's size along the
        // text direction.
        if (p->showClose())
            DrawCloseButton(canvas, stripRect, isActive);
        if (p->imageIndex() >= 0 && m_images) {
            switch (pos) {
            case TTabPosition::tpLeft:
                // Left-side text reads upward from the bottom, so the picture goes 14 pixels above
                // the text start and the caption moves up by the image height.
                m_images->Draw(canvas, tx, ty - 14, p->imageIndex());
                ty -= m_images->Height();
                break;
            case TTabPosition::tpRight:
                m_images->Draw(canvas, tx - 14, ty, p->imageIndex());
                ty += m_images->Height();
                break;
            default:
                m_images->Draw(canvas, tx - 2, ty, p->imageIndex());
                tx += m_images->Width();
                break;
            }
        }
        Color textColor = p->textColor();
        // Bottom tabs, and the active tab on top, take the active font colour. The deferred active
        // tab keeps the page's text colour. A disabled tab is grey in every case.
        if (!deferredLook && (pos == TTabPosition::tpBottom || (pos == TTabPosition::tpTop && isActive)))
            textColor = m_activeFont.color;
        if (!p->tabEnable())
            textColor = kGrey;
        canvas.font().color = textColor;
        canvas.brush().style = platform::BrushStyle::Clear;
        canvas.setBkMode(platform::BkMode::Transparent);
        // Side tabs use textOut with the rotated font set in 7.6. Other tabs use a single-line
        // drawText with no clipping, so a long caption can run past its tab.
        if (vertical) {
            canvas.textOut(tx, ty, p->caption());
        } else {
            Rect text{tx, ty, r.right, r.bottom};
            canvas.drawText(p->caption(), text, platform::DT_SINGLELINE | platform::DT_NOCLIP);
        }
        if (isActive)
            canvas.setFont(controlFont);
        DrawFocusFrame(canvas, r, isActive, overlap);
    };

    // Tabs are drawn from last to first, so each earlier tab is drawn over the later one beside it
    // wherever they overlap.
    for (int i = PageCount() - 1; i >= 0; --i) {
        TExtTabSheet* p = m_pages[size_t(i)];
        if (!p->tabVisible() || !p->tabShowing())
            continue;
        const bool isActive = p == active;
        const Rect stripRect = TabRectOfPage(i);
        Rect r = stripRect;
        // Only the active tab gets the lowering offset, which moves its content away from the
        // strip's outer edge.
        const int la = isActive ? m_lowerActive : 0;

        // 7.1 colours.
        Color c1 = p->tabColor();
        Color c2 = p->tabColorTo();
        TGradientDirection dir = p->tabGradientDirection();
        // Colour priority: an active colour set on the control overrides the page's tab colours
        // for the active tab. Otherwise the hovered tab takes the hover colours when either hover
        // colour is set, together with the hover gradient direction.
        if (isActive && m_activeColor != platform::clNone) {
            c1 = m_activeColor;
            c2 = m_activeColorTo;
        } else if (i == m_hoverTab && (m_tabHoverColor != platform::clNone || m_tabHoverColorTo != platform::clNone)) {
            c1 = m_tabHoverColor;
            c2 = m_tabHoverColorTo;
            dir = p->hoverGradientDirection();
        }
        // Any end colour other than clNone turns the fill into a gradient.
        const bool gradient = c2 != platform::clNone;
        const bool horizontalGradient = dir == TGradientDirection::gdHorizontal;
        const bool picture = !m_tabBackGround.isEmpty();

        // 7.2 text position and fill.
        int tx = 0, ty = 0;
        switch (pos) {
        case TTabPosition::tpLeft:
            // Left text starts at the tab's bottom and runs upward. Example: with a close box, a
            // tab whose bottom is 100 starts its text at y=83, 17 pixels up, clear of the 12-pixel
            // box. Without one it starts at 96.
            tx = r.left + 1 + la;
            ty = r.bottom - (p->showClose() ? 17 : 4);
            break;
        case TTabPosition::tpRight:
            tx = r.right - 1 - la;
            ty = r.top + (p->showClose() ? 17 : 4);
            break;
        case TTabPosition::tpBottom:
            tx = r.left + (p->showClose() ? 18 : 4);
            // The active bottom tab's text moves down by the lowering offset plus one pixel.
            ty = isActive ? r.top + m_lowerActive + 1 : r.top;
            break;
        case TTabPosition::tpTop:
            tx = r.left + (p->showClose() ? 18 : 4);
            ty = isActive ? r.top + m_lowerActive + 1 : r.top + 1;
            break;
        }
        // Without a tab picture, the tab is grown one pixel toward the control's outer edge (none
        // for right tabs) before it is filled and outlined.
        if (!picture) {
            switch (pos) {
            case TTabPosition::tpLeft: r.left -= 1; break;
            case TTabPosition::tpBottom: r.bottom += 1; break;
            case TTabPosition::tpTop: r.top -= 1; break;
            case TTabPosition::tpRight: break;
            }
            // Gradient fills are shrunk by one pixel on some sides, depending on position and
            // direction. This keeps the 16 overlapping bands inside the tab's outline.
            if (gradient) {
                switch (pos) {
                case TTabPosition::tpLeft:
                    r.right -= 1;
                    if (!horizontalGradient)
                        r.bottom -= 1;
                    break;
                case TTabPosition::tpRight:
                    if (!isActive && !horizontalGradient)
                        r.bottom -= 1;
                    break;
                case TTabPosition::tpBottom:
                    if (horizontalGradient)
                        r.right -= 1;
                    else
                        r.bottom -= 1;
                    break;
                case TTabPosition::tpTop:
                    r.bottom -= 1;
                    if (horizontalGradient)
                        r.right -= 1;
                    break;
                }
                DrawPageGradient(canvas, c1, c2, 16, r, horizontalGradient);
            } else if (c1 != platform::clNone) {
                fill(canvas, r, c1);
            }
            // Right tabs grow one pixel to the right only after the fill, so the outline below
            // sits one pixel outside the filled area.
            if (pos == TTabPosition::tpRight)
                r.right += 1;

            // 7.3 / 7.4 outline.
            canvas.brush().style = platform::BrushStyle::Clear;
            setPen(canvas, m_tabBorderColor);
            // In the DotNet style, the active tab gets a three-sided outline that is open toward
            // the page. Inactive tabs get one line on their page side plus a separator near their
            // far end.
            if (m_tabStyle == TTabStyle::tsDotNet) {
                if (isActive) {
                    switch (pos) {
                    case TTabPosition::tpLeft:
                        path(canvas, {{r.right, r.top}, {r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}});
                        break;
                    case TTabPosition::tpRight:
                        path(canvas, {{r.left - 1, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom}, {r.left - 1, r.bottom}});
                        break;
                    case TTabPosition::tpBottom:
                        path(canvas, {{r.left, r.top - 1}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top - 1}});
                        break;
                    case TTabPosition::tpTop:
                        path(canvas, {{r.left, r.bottom}, {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}});
                        break;
                    }
                } else {
                    switch (pos) {
                    case TTabPosition::tpLeft: line(canvas, r.right, r.top, r.right, r.bottom); break;
                    case TTabPosition::tpRight: line(canvas, r.left - 1, r.top, r.left - 1, r.bottom); break;
                    case TTabPosition::tpBottom: line(canvas, r.left, r.top - 1, r.right, r.top - 1); break;
                    case TTabPosition::tpTop: line(canvas, r.left, r.bottom, r.right, r.bottom); break;
                    }
                    // The separator is left out when the next page is the active one, since the
                    // active tab's outline takes its place. It is still drawn when the tab reaches
                    // within 3 pixels of the strip's end.
                    const bool nextIsActive = FindNextPage(p, true, true) == active;
                    const bool reachesEnd = vertical ? r.bottom >= H - 3 : r.right >= W - 3;
                    if (!nextIsActive || reachesEnd) {
                        setPen(canvas, m_activeColor);
                        // The separator is two parallel lines in the active colour, 2 and 3 pixels
                        // in from the tab's far end.
                        if (vertical) {
                            line(canvas, r.left + 2, r.bottom - 2, r.right - 2, r.bottom - 2);
                            line(canvas, r.left + 2, r.bottom - 3, r.right - 2, r.bottom - 3);
                        } else {
                            line(canvas, r.right - 2, r.bottom - 3, r.right - 2, r.top + 2);
                            line(canvas, r.right - 3, r.bottom - 3, r.right - 3, r.top + 2);
                        }
                    }
                }
            } else {
                // In the other styles, the active tab is also outlined on three sides, open toward
                // the page. Inactive tabs get a full rectangle.
                if (isActive) {
                    switch (pos) {
                    case TTabPosition::tpLeft:
                        path(canvas, {{r.right - 1, r.top}, {r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}});
                        break;
                    case TTabPosition::tpRight:
                        path(canvas, {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom}, {r.left - 1, r.bottom}});
                        break;
                    case TTabPosition::tpBottom:
                        path(canvas, {{r.left, r.top}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top - 1}});
                        break;
                    case TTabPosition::tpTop:
                        path(canvas, {{r.left, r.bottom - 1}, {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}});
                        break;
                    }
                } else {
                    bool reachesPage = false;
                    switch (pos) {
                    case TTabPosition::tpLeft: reachesPage = r.right >= maxR; break;
                    case TTabPosition::tpRight: reachesPage = r.left <= minL; break;
                    case TTabPosition::tpBottom: reachesPage = r.top <= minT; break;
                    case TTabPosition::tpTop: reachesPage = r.bottom >= maxB; break;
                    }
                    // A tab that stops short of the strip's edge next to the page (a multi-line
                    // row away from the page) is not stretched to cover the split line.
                    if (!reachesPage)
                        split = 0;
                    // Inactive boxes reach one pixel further along the strip, so neighbouring
                    // outlines share an edge. This stops within 5 pixels of the control's end.
                    const int longer = (vertical ? r.bottom < H - 5 : r.right < W - 5) ? 1 : 0;
                    Rect box;
                    switch (pos) {
                    // Example: a top tab with bottom 22 = maxB and split 1 gets a box reaching to
                    // 24, which covers the painted-over line at maxB.
                    case TTabPosition::tpLeft: box = Rect{r.left, r.top, r.right + 1 + split, r.bottom + longer}; break;
                    case TTabPosition::tpRight: box = Rect{r.left - 1 - split, r.top, r.right, r.bottom + longer}; break;
                    case TTabPosition::tpBottom: box = Rect{r.left, r.top - 1 - split, r.right + longer, r.bottom}; break;
                    case TTabPosition::tpTop: box = Rect{r.left, r.top, r.right + longer, r.bottom + 1 + split}; break;
                    }
                    canvas.rectangle(box);
                    // split is put back for the next tab, because a short tab may have cleared it.
                    if (!m_tabSheet3D && !m_tabSplitLine)
                        split = 1;
                    // Inactive bottom tabs start their text two pixels lower.
                    if (pos == TTabPosition::tpBottom)
                        ty += 2;
                }
            }
        } else {
            // 7.5 a picture instead of fills and outlines.
            switch (pos) {
            // Offsets that place the caption on the picture instead of the plain tab. Right tabs
            // move left by a third of the tab height; for example, a height of 24 moves it 8
            // pixels.
            case TTabPosition::tpLeft: tx -= 2; ty -= 3; break;
            case TTabPosition::tpRight: tx -= std::max(m_tabHeight, 0) / 3; ty -= 3; break;
            case TTabPosition::tpBottom: ty += 3; break;
            case TTabPosition::tpTop: break;
            }
        }

        // 7.6 font and margins.
        platform::Font tabFont = isActive ? m_activeFont : controlFont;
        // Left tabs set orientation 900 and right tabs -900, to match the upward and downward text
        // positions chosen in 7.2.
        tabFont.orientation = pos == TTabPosition::tpLeft ? 900 : pos == TTabPosition::tpRight ? -900 : 0;
        if (pos == TTabPosition::tpLeft) {
            // On left tabs the top margin is subtracted, because their text starts at the bottom
            // and runs upward.
            tx += lm;
            ty -= tm;
            // With an active picture, left tab text moves down by the overlap plus 3, matching
            // where PtInCloseButton puts the close box.
            if (!m_tabBackGroundActive.isEmpty())
                ty += m_tabOverlap + 3;
        } else {
            tx += lm;
            ty += tm;
        }

        if (picture) {
            // The active tab with its own picture is only recorded here. The continue skips its
            // picture and content, which step 8 draws after every other tab.
            if (isActive && !m_tabBackGroundActive.isEmpty()) {
                deferred = Deferred{i, r, stripRect, tx, ty};
                continue;
            }
            // Picture length along the strip: the tab's length plus the overlap, plus 3 on side
            // tabs or 2 on top and bottom tabs. For example, a top tab from x=10 to 90 with
            // overlap 12 gives 94.
            const int length = vertical ? r.bottom + m_tabOverlap - r.top + 3 : r.right + m_tabOverlap - r.left + 2;
            switch (pos) {
            case TTabPosition::tpLeft: DrawTabBitmapVertical(m_tabBackGround, canvas, r.left, r.top, length); break;
            case TTabPosition::tpRight: DrawTabBitmapVertical(m_tabBackGround, canvas, r.left - 1, r.top - 2, length); break;
            case TTabPosition::tpBottom: DrawTabBitmapHorizontal(m_tabBackGround, canvas, r.left - 2, r.top - 1, length); break;
            case TTabPosition::tpTop: DrawTabBitmapHorizontal(m_tabBackGround, canvas, r.left - 1, r.top - 2, length); break;
            }
        }

        // 7.7 content; an inactive tab leaves its font on the canvas.
        canvas.font() = tabFont;
        drawContent(p, stripRect, r, tx, ty, isActive, false, 0);
    }

    // 8: the deferred active tab with its own picture, in the font the last tab left.
    if (deferred) {
        TExtTabSheet* p = m_pages[size_t(deferred->page)];
        const Rect& r = deferred->r;
        int x = 0, y = 0;
        // The picture's origin depends on whether the active tab is lowered. A lowered active tab
        // moves by one or two more pixels, in a direction that depends on the strip's position.
        if (m_lowerActive < 1) {
            switch (pos) {
            case TTabPosition::tpTop: x = r.left - 2; y = r.top - 2; break;
            case TTabPosition::tpBottom: x = r.left - 2; y = r.top - 1; break;
            case TTabPosition::tpLeft: x = r.left; y = r.top; break;
            case TTabPosition::tpRight: x = r.left - 1; y = r.top - 2; break;
            }
        } else {
            switch (pos) {
            case TTabPosition::tpTop: x = r.left - 2; y = r.top - 1; break;
            case TTabPosition::tpBottom: x = r.left - 2; y = r.top - 3; break;
            case TTabPosition::tpLeft: x = r.left + 1; y = r.top; break;
            case TTabPosition::tpRight: x = r.left - 3; y = r.top - 2; break;
            }
        }
        const int length = vertical ? r.bottom + m_tabOverlap - r.top + 3 : r.right + m_tabOverlap - r.left + 2;
        if (vertical)
            DrawTabBitmapVertical(m_tabBackGroundActive, canvas, x, y, length);
        else
            DrawTabBitmapHorizontal(m_tabBackGroundActive, canvas, x, y, length);
        // The two pixels added to bottom tab text in 7.2 and 7.5 are partly taken back for this
        // picture.
        const int ty = pos == TTabPosition::tpBottom ? deferred->ty - 2 : deferred->ty;
        // The overlap is passed on so the focus frame stops short of the part of the picture that
        // lies over the next tab.
        drawContent(p, deferred->stripRect, r, deferred->tx, ty, true, true, m_tabOverlap);
    }

    // 9: the hover outline of a tab that is not the active one.
    if (m_hoverTab >= 0 && m_tabHoverBorder != platform::clNone && GetPage(m_hoverTab) != active) {
        Rect r = TabRectOfPage(m_hoverTab);
        if (!r.isEmpty()) {
            setPen(canvas, m_tabHoverBorder);
            canvas.brush().style = platform::BrushStyle::Clear;
            switch (pos) {
            case TTabPosition::tpTop:
                r.top -= 1;
                // Outlines within 5 pixels of the control's end are pulled in one pixel, so the
                // line stays inside the control.
                if (r.right > W - 5)
                    r.right -= 1;
                // Three sides are drawn, open toward the page, so the hovered tab still looks
                // joined to it.
                path(canvas, {{r.left, r.bottom - 2}, {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom - 1}});
                break;
            case TTabPosition::tpBottom:
                if (r.right > W - 5)
                    r.right -= 1;
                path(canvas, {{r.left, r.top + 1}, {r.left, r.bottom}, {r.right, r.bottom}, {r.right, r.top}});
                break;
            case TTabPosition::tpLeft:
                r.left -= 1;
                r.top -= 2;
                if (r.bottom > H - 5)
                    r.bottom -= 1;
                path(canvas, {{r.right - 1, r.top + 2}, {r.left, r.top + 2}, {r.left, r.bottom}, {r.right, r.bottom}});
                break;
            case TTabPosition::tpRight:
                r.left += 1;
                if (r.bottom > H - 5)
                    r.bottom -= 1;
                path(canvas, {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left - 1, r.bottom}});
                break;
            }
        }
    }

    // The active tab's close button under the pointer, or pressed.
    if (active && active->showClose()) {
        const Rect r = TabRectOfPage(active->pageIndex());
        if (m_closePressed)
            DrawCloseButtonDown(canvas, r);
        else if (m_hoverClosedButton)
            DrawCloseButtonHot(canvas, r);
    }
}

} // namespace controls
