/*
 * Draws a small HTML-like markup into a rectangle of a canvas, measures it, and finds what lies
 * under a given point. HTMLDrawText builds a Renderer for one call. Its run prepares the text and
 * then handles it line by line with two passes of the same code. The layout pass finds how much
 * text fits on the line and how tall the line is. The drawing pass, unless CalcOnly, replays the
 * line from the state the line started with. Tags change the canvas font and brush and the
 * Renderer's State through openTag and closeTag; images and controls take room through image and
 * control. Sizes, hits, anchor and control details and the tag-free text go into THTMLDrawResult.
 * The canvas pen, brush, font and background mode are put back at the end.
 */
#include "controls/grid/html/HTMLDraw.h"

#include "controls/grid/html/HTMLUtil.h"
#include "controls/grid/html/PictureContainer.h"
#include "platform/draw/Frames.h"
#include "platform/draw/Graphics.h"
#include "platform/draw/Theme.h"
#include "platform/text/Text.h"

#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMimeDatabase>
#include <QPixmap>
#include <algorithm>
#include <cmath>
#include <vector>

namespace controls::grid {

using platform::Brush;
using platform::BrushStyle;
using platform::Font;
using platform::Pen;
using platform::PenStyle;

namespace {

// The background and text colours of HI tags, shared by every call and changed only through
// SetHighlightColors.
Color g_highlight = platform::clHighlight;
Color g_highlightText = platform::clHighlightText;

// The largest point size a FONT SIZE can set; a larger value is cut down to it.
constexpr int kMaxFontPoints = 400;
constexpr int kMaxExtent = 32767; // widths and heights of images and controls
// One list level's indent and the width of the bullet's cell, in screen pixels.
constexpr int kListIndent = 12;

// --- text preparation --------------------------------------------------------------------------

// The named signs, replaced until nothing changes: "&amp;" leaves "&&", whose second "&" may
// begin another name with what follows it, so the scan tries again at every "&" it writes.
QString replaceEntities(const QString& text)
{
    // Text without an "&" has no named signs and is returned as it is.
    if (!text.contains(u'&'))
        return text;
    // A name is matched without its "&" and in any case, so "&AMP;" is replaced as well.
    struct Sign {
        QLatin1String name;
        const char16_t* replacement;
    };
    // "amp;" gives "&&": the text is drawn without DT_NOPREFIX, and there a doubled "&" shows as
    // one "&". For example, "&amp;copy;" first gives "&&". The second "&" then meets "copy;" and
    // is replaced, which leaves "&©".
    static const Sign kSigns[] = {
        {QLatin1String("amp;"), u"&&"},     {QLatin1String("quot;"), u"\""},   {QLatin1String("sect;"), u"\u00A7"},
        {QLatin1String("permil;"), u"\u2030"}, {QLatin1String("reg;"), u"\u00AE"}, {QLatin1String("copy;"), u"\u00A9"},
        {QLatin1String("para;"), u"\u00B6"}, {QLatin1String("trade;"), u"\u2122"}, {QLatin1String("euro;"), u"\u20AC"},
    };
    QString out;
    out.reserve(text.size());
    const QStringView in(text);
    qsizetype i = 0;
    while (i < in.size()) {
        if (in[i] != u'&') {
            out += in[i++];
            continue;
        }
        // The "&" is written first and is chopped again only when a name follows it in the input.
        out += u'&';
        ++i;
        bool replaced = true;
        // Each round tries every name at the input position. A replacement that ends in "&" (only
        // "amp;") lets the next round try again. A round that finds no name ends the loop and
        // keeps the "&".
        while (replaced && out.endsWith(u'&')) {
            replaced = false;
            for (const Sign& s : kSigns) {
                if (in.mid(i).startsWith(s.name, Qt::CaseInsensitive)) {
                    out.chop(1);
                    out += QString::fromUtf16(s.replacement);
                    i += s.name.size();
                    replaced = true;
                    break;
                }
            }
        }
    }
    return out;
}

// These three are replaced only in a chunk, which is already cut at "<" and at spaces. A "&lt;"
// therefore never opens a tag, and "&nbsp;" becomes a space that is not a place to wrap.
QString chunkEntities(QString chunk)
{
    if (chunk.contains(u'&')) {
        chunk.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
        chunk.replace(QLatin1String("&lt;"), QLatin1String("<"));
        chunk.replace(QLatin1String("&gt;"), QLatin1String(">"));
    }
    return chunk;
}

// --- tag attributes --------------------------------------------------------------------------------

// The quoted value of the first NAME= in the upper-cased tag (from `from` on); empty when the
// name is missing or its value is not quoted. The value comes from `source`, which is the tag as
// written or upper-cased (both of the same length).
QString attribute(const QString& source, const QString& upper, qsizetype from, QLatin1String name)
{
    // The name as an attribute: followed by "=" (blanks around it allowed), not a word inside
    // another attribute's value. An unquoted value is no value: the quotes of the attribute
    // after it are not this one's.
    qsizetype q1 = -1;
    // Each occurrence of the name is tried in turn. For example, with the tag `a href="Page"
    // title="T"` and HREF searched from 1, the name is found at 2, "=" at 6 and the quote at 7.
    // The value runs from 8 up to the next quote at 12, which gives "Page".
    for (qsizetype p = upper.indexOf(name, from); p >= 0; p = upper.indexOf(name, p + 1)) {
        qsizetype k = p + name.size();
        while (k < upper.size() && upper[k] == u' ')
            ++k;
        // Not followed by "=": a longer name or a word in a value, so the next occurrence is
        // tried.
        if (k >= upper.size() || upper[k] != u'=')
            continue;
        ++k;
        while (k < upper.size() && upper[k] == u' ')
            ++k;
        // The first NAME= found settles the answer: without a quote there, no later occurrence is
        // tried.
        if (k >= upper.size() || upper[k] != u'"')
            return QString();
        q1 = k;
        break;
    }
    if (q1 < 0)
        return QString();
    // The two strings have the same length, so the upper-cased positions index the written tag.
    // The value therefore holds no quote of its own.
    const qsizetype q2 = source.indexOf(u'"', q1 + 1);
    if (q2 < 0)
        return QString();
    return source.mid(q1 + 1, q2 - q1 - 1);
}

// A whole number, or fallback when the text is not one.
int toIntOr(const QString& s, int fallback)
{
    // Blanks around the number are allowed; any other text, such as "12px" or an empty value,
    // gives the fallback.
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

// The quoted integer after the first letter `letter` (any case) of the tag.
int quotedIntAfter(const QString& tag, QChar letter)
{
    // The letter is searched from the start of the tag, its name included, and only the first
    // quote after that letter counts. A missing letter or quote gives 0.
    const qsizetype p = tag.indexOf(letter, 0, Qt::CaseInsensitive);
    if (p < 0)
        return 0;
    const qsizetype q1 = tag.indexOf(u'"', p + 1);
    if (q1 < 0)
        return 0;
    return IntValue(tag.mid(q1 + 1));
}

// "#" values go through HTMLHexColorToColor and keep only the low 24 bits; anything else is looked
// up as a lower-cased colour name.
Color parseColor(const QString& value)
{
    if (value.startsWith(u'#'))
        return HTMLHexColorToColor(value) & 0xFFFFFFu;
    return HTMLColorNameToColor(value.toLower());
}

// Tells whether the default locale writes right to left; BiDiDrawTextFlags changes flags only
// then.
bool isMiddleEastLocale() { return QLocale().textDirection() == Qt::RightToLeft; }

// --- the renderer ------------------------------------------------------------------------------

class Renderer {
public:
    // Holds references to the caller's canvas, parameters and result, so it must not outlive the
    // HTMLDrawText call that builds it.
    Renderer(Canvas& canvas, const Rect& area, const THTMLDrawParams& params, THTMLDrawResult& result)
        : m_c(canvas)
        , m_area(area)
        , m_p(params)
        , m_res(result)
    {
    }

    bool run(const QString& input);

private:
    // What one pass found out about its line.
    struct Line {
        // The sum of the widths of the line's chunks, images, controls and indents, less a
        // trailing space.
        int width = 0;
        int height = 0;
        // A quarter of the tallest superscript or subscript font height on the line. For a font 16
        // pixels high it is 4.
        int supExtra = 0;
        int subExtra = 0;
        // Set by an image's ALIGN TOP or MIDDLE: the text's bottom is raised by it.
        int baseOffset = 0;
        // Hit flags set by the drawing pass; run decides from them whether the call reports a hit.
        bool textAnchorHit = false;
        bool imageHit = false;
        bool controlHit = false;
        // No further line is laid out: the text ends with this line.
        bool dropRest = false;
    };
    // Where a pass lays its line: x starts at left; the drawing pass also knows the line's
    // final height and bottoms.
    struct Geometry {
        // In the layout pass only left, top and right are set; bottom stays 0, which closeTag
        // checks.
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;       // top + height + both extras
        int textBottom = 0;   // bottom - the subscript extra
        int height = 0;       // the line height without extras
        int supExtra = 0;
        int subExtra = 0;
        int baseOffset = 0;
    };
    // Go goes on. EndAfter ends the line after the tag. EndBefore leaves the tag for the next
    // line, but only in the layout pass on a line that already holds something.
    enum class Step { Go, EndAfter, EndBefore };

    qsizetype pass(bool layout, bool draw, qsizetype pos, qsizetype end, const Geometry& g, Line& ln);
    Step openTag(const QString& tag, bool layout, bool draw, qsizetype pos, qsizetype lineStart, const Geometry& g,
                 Line& ln, int& x, bool& liOnLine);
    Step closeTag(const QString& name, bool draw, const Geometry& g, Line& ln, int& x);
    Step image(const QString& tag, const QString& upper, bool layout, bool draw, bool lineHasItems, const Geometry& g,
               Line& ln, int& x);
    Step control(const QString& tag, bool layout, bool draw, bool lineHasItems, const Geometry& g, Line& ln, int& x);
    void drawChunk(const QString& chunk, int x, int width, const Geometry& g);
    void drawControl(const TControlTag& t, int x, int w, int h, const Geometry& g, bool hot);
    THTMLPicture* findPicture(const QString& source);
    void tilePicture(THTMLPicture* picture);

    // The height of "gh" in the canvas' current font, with the pass's flags.
    int lineHeightOfFont();
    // Pixels of a 96-dpi screen in the canvas' pixels.
    int toCanvas(int pixels) const
    {
        // For example, 16 screen pixels on a 300-dpi canvas give 16 * 300 / 96 = 50. The result is
        // never above kMaxExtent.
        return int(std::min<qint64>(kMaxExtent, qint64(pixels) * m_pixelsPerInch / 96));
    }
    // A size the text gives in screen pixels (an indent, a list's step, a picture's WIDTH) in
    // the canvas' pixels: on paper the output's pixels of that many screen pixels.
    int screenPixels(int pixels) const
    {
        // Only printing with a positive ResFactor scales. For example, 12 with a ResFactor of
        // 3.125 gives 37.5, rounded to 38.
        if (!m_p.Printing || !(m_p.ResFactor > 0))
            return pixels;
        return int(std::clamp<double>(std::round(pixels * m_p.ResFactor), -kMaxExtent, kMaxExtent));
    }
    int chunkWidth(const QString& chunk);
    // In right-to-left text a span is reflected within the area. With the area from 0 to 200, x 10
    // and width 30 land at 160.
    int mirrored(int x, int width) const { return m_rtl ? m_area.left + m_area.right - x - width : x; }
    // Right and bottom edges are outside: the test is on a half-open rectangle.
    bool pointIn(int left, int top, int right, int bottom) const
    {
        return m_p.PointX >= left && m_p.PointX < right && m_p.PointY >= top && m_p.PointY < bottom;
    }
    // clNone stands for a clear brush, so a remembered clNone brings back "no background".
    void setBrush(Color c)
    {
        if (c == platform::clNone)
            m_c.brush().style = BrushStyle::Clear;
        else
            m_c.brush() = Brush{c, BrushStyle::Solid};
    }
    // The counterpart of setBrush: a clear brush reads as clNone, so colours saved here can be
    // handed back to setBrush.
    Color brushColor() const
    {
        return m_c.brush().style == BrushStyle::Clear ? platform::clNone : m_c.brush().color;
    }
    struct Search {
        qsizetype from = -1;
        qsizetype found = -1;
    };
    // Searches for a character from a position, reusing the given cache where it still answers.
    qsizetype nextOf(QChar ch, qsizetype from, Search& cache);

    Canvas& m_c;
    const Rect m_area;
    const THTMLDrawParams& m_p;
    THTMLDrawResult& m_res;
    QString m_text;
    // The DrawText flags of every chunk, built once per call from the BiDi mode and WordWrap.
    unsigned m_flags = 0;
    bool m_rtl = false;
    // The canvas font on entry; closing tags restore family, size and colour from it.
    Font m_defaultFont;
    // The canvas brush colour on entry, or clNone if that brush was clear. BL and many-frame
    // pictures use it.
    Color m_startBrush = platform::clNone;
    // The ControlID the caller passed, kept only with NoDraw; control reports the control with
    // this ID as a hit.
    QString m_inputControlID;
    // Line heights per font, for at most 16 fonts; other fonts are measured at each use.
    std::vector<std::pair<QFont, int>> m_heights;
    Search m_nextLt;
    Search m_nextSpace;
    // The number of lines done so far; an anchor remembers the line it started on.
    int m_lineNo = 0;
    int m_pixelsPerInch = 96;

    // The render state of the call. Both passes over a line start from the state the line
    // started with, so that the second pass sees every tag as the first did.
    struct State {
        // The nesting depth of list tags, from 0 to 64.
        int listLevel = 0;
        bool inAnchor = false;
        QString href;
        QString title;
        // Anchors opened so far. It is 1 inside the first anchor, which is what HoverAnchor is
        // compared with.
        int anchorCount = 0;
        // Images seen so far, the number m_hoveredImage refers to.
        int imageCount = 0;
        bool hidden = false;
        bool sup = false;
        bool sub = false;
        bool shadow = false;
        bool error = false;
        bool paraBackground = false;
        Color paraColor = platform::clNone;
        // 0 left, 1 right, 2 centre, as set by P ALIGN.
        int paraAlign = 0;
        // The P INDENT in canvas pixels, added to every later line's left.
        int paraIndent = 0;
        Color fontBrush = platform::clNone;   // remembered by FONT BGCOLOR
        Color hiFont = platform::clNone;      // remembered by HI
        Color hiBrush = platform::clNone;
        bool hiKept = false;                  // an HI remembered them
        bool anchorKept = false;              // an anchor remembered anchorFont and anchorBrush
        Color paraBrush = platform::clNone;   // remembered by P BGCOLOR
        Color anchorFont = platform::clNone;  // remembered by a hovered anchor
        Color anchorBrush = platform::clNone;
        int anchorStartX = 0;
        int anchorStartLine = -1;
        bool inFocus = false;
        int focusStartX = 0;
        int rotatedFrom = 0; // the font's orientation before R turned it
        Font font;           // the canvas' font and brush
        Brush brush;
    };
    State m_s;
    // Outside the state: what a pass found for the next pass to use.
    int m_hoveredImage = -1;
    // Set when the point lies on anchor text; the next "</a>" writes AnchorRect and AnchorIndex
    // and clears it.
    bool m_anchorHitPending = false;
};

// For example, a search from 0 that found "<" at 10 also answers for a search from 5. A search
// from 11 must search again. A search that found nothing answers every later position.
qsizetype Renderer::nextOf(QChar ch, qsizetype from, Search& cache)
{
    // The text never changes during a call: a search that started at or before `from` and found
    // its character at or after it (or found none) still answers.
    if (cache.from < 0 || cache.from > from || (cache.found >= 0 && cache.found < from)) {
        cache.from = from;
        cache.found = m_text.indexOf(ch, from);
    }
    return cache.found;
}

// The first match in the cache wins; a font that is not cached is measured with DT_CALCRECT in a
// 1000 by 1000 box.
int Renderer::lineHeightOfFont()
{
    const QFont& f = m_c.font().font;
    for (const auto& [font, h] : m_heights)
        if (font == f)
            return h;
    Rect r{0, 0, 1000, 1000};
    m_c.drawText(QStringLiteral("gh"), r, m_flags | platform::DT_CALCRECT);
    const int h = r.height();
    if (m_heights.size() < 16)
        m_heights.emplace_back(f, h);
    return h;
}

// Plain text is measured directly. A "&" or a tab changes the width through prefix handling or tab
// expansion, so such a chunk is measured with drawText.
int Renderer::chunkWidth(const QString& chunk)
{
    if (!chunk.contains(u'&') && !chunk.contains(u'\t'))
        return m_c.textWidth(chunk);
    Rect r{0, 0, 100000, 1000};
    m_c.drawText(chunk, r, m_flags | platform::DT_CALCRECT);
    return r.width();
}

bool Renderer::run(const QString& input)
{
    // Tags change these freely; they are all restored before returning.
    const Pen oldPen = m_c.pen();
    const Brush oldBrush = m_c.brush();
    const Font oldFont = m_c.font();
    const platform::BkMode oldMode = m_c.bkMode();

    // Without NoDraw the ControlID of the result is cleared along with the rest of it.
    m_inputControlID = m_p.NoDraw ? m_res.ControlID : QString();
    m_res = THTMLDrawResult{};
    m_res.ControlID = m_inputControlID;

    m_pixelsPerInch = CanvasPixelsPerInch(m_c);
    // Text is drawn on a clear brush: only tags that set a colour give it a background.
    m_startBrush = oldBrush.style == BrushStyle::Clear ? platform::clNone : oldBrush.color;
    m_c.brush() = Brush{platform::clNone, BrushStyle::Clear};
    m_c.setBkMode(platform::BkMode::Transparent);

    // With DT_BOTTOM and one line, each chunk stands on the bottom of its rectangle, which
    // drawChunk sets to the line's baseline.
    m_flags = platform::DT_BOTTOM | platform::DT_SINGLELINE | platform::DT_EXPANDTABS | platform::DT_EXTERNALLEADING;
    m_flags = BiDiDrawTextFlags(m_flags, m_p.BiDiMode);
    if (!m_p.WordWrap)
        m_flags |= platform::DT_END_ELLIPSIS;
    m_rtl = (m_flags & platform::DT_RTLREADING) != 0;

    // Entities first, then hash tags, then line breaks into BR tags, so that a break always ends a
    // line through openTag.
    m_text = LineBreaksToBR(UnwrapHashTags(replaceEntities(input)), true);
    m_defaultFont = oldFont;

    // The height of the entry font: the height reported for empty text, and the room the next line
    // must find before the area's bottom.
    const int gh = lineHeightOfFont();
    // Lines start one pixel inside the area, so the room for text is one pixel narrower than the
    // area.
    const int left0 = m_area.left + 1;
    const int available = m_area.right - left0;
    int top = m_area.top;
    bool hit = false;
    bool laidOut = false;
    qsizetype pos = 0;
    const qsizetype total = m_text.size();

    while (pos < total) {
        laidOut = true;
        // Each line starts with the font it had at the end of the previous one; superscript,
        // subscript and the baseline offset start afresh.
        m_s.sup = m_s.sub = false;
        // The canvas font carries tag changes from one line to the next; the state is taken from
        // it before the line starts.
        m_s.font = m_c.font();
        m_s.brush = m_c.brush();
        // A copy of the line's start, so that the drawing pass sees each tag as the layout pass
        // did.
        const State lineStart = m_s;

        // Measuring: as much text as fits from the area's left.
        Line ln;
        ln.height = lineHeightOfFont();
        const int lineGh = ln.height;
        Geometry gm;
        gm.left = left0;
        gm.top = top;
        gm.right = m_area.right;
        // Lays out from pos to the end of the text; consumed is where the line stops.
        qsizetype consumed = pass(true, false, pos, total, gm, ln);
        if (consumed <= pos && !ln.dropRest)
            ln.dropRest = true; // nothing could be taken: the rest cannot be laid out either

        int left = left0;
        // The alignment seen after the layout pass applies, so a P tag on this line already moves
        // it. With 199 pixels of room and a width of 99, centring adds 50.
        if (m_s.paraAlign == 1 && m_area.right - ln.width > left)
            left = m_area.right - ln.width;
        else if (m_s.paraAlign == 2 && (available - ln.width) / 2 > 0)
            left += (available - ln.width) / 2;
        // The indent is added after alignment.
        left += m_s.paraIndent;
        // The indent moves the line to the right: the text needs its room as well.
        if (m_s.paraIndent > 0)
            m_res.TextWidth = std::max(m_res.TextWidth, int(std::min<qint64>(kMaxExtent, qint64(ln.width) + m_s.paraIndent)));
        const int bottom = top + ln.height + ln.subExtra + ln.supExtra;

        // CalcOnly only measures, so the state left by the layout pass goes on to the next line.
        if (!m_p.CalcOnly) {
            m_s = lineStart;
            m_c.font() = m_s.font;
            m_c.brush() = m_s.brush;
            Geometry gd;
            gd.left = left;
            gd.top = top;
            gd.right = m_area.right;
            gd.bottom = bottom;
            gd.textBottom = bottom - ln.subExtra;
            gd.height = ln.height;
            gd.supExtra = ln.supExtra;
            gd.subExtra = ln.subExtra;
            gd.baseOffset = ln.baseOffset;
            // The drawing pass keeps the sizes the layout pass found, but finds its own hits.
            Line second = ln;
            second.textAnchorHit = second.imageHit = second.controlHit = false;
            // With NoDraw the second pass still runs without drawing, so its hit tests still
            // happen.
            pass(false, !m_p.NoDraw, pos, consumed, gd, second);
            // A text anchor counts only when the point lies within one font height above the
            // line's baseline. With top 0, height 16 and no offset, that means Y from 1 to 15.
            const int band = bottom - ln.baseOffset;
            if (second.textAnchorHit && m_p.PointY < band && m_p.PointY > band - lineGh)
                hit = true;
            if (second.imageHit || second.controlHit)
                hit = true;
        }

        // After dropRest the loop ends at once, so the rest of the text is neither measured nor
        // drawn.
        pos = ln.dropRest ? total : consumed;
        const int step = ln.height + ln.subExtra + ln.supExtra;
        top += step;
        m_res.TextHeight += step;
        ++m_lineNo;
        // Drawing stops at the first line whose successor would pass the area's bottom; CalcOnly
        // measures every line.
        if (!m_p.CalcOnly && top + gh > m_area.bottom)
            break;
    }
    // Empty text is still one line tall.
    if (!laidOut)
        m_res.TextHeight = gh;
    m_res.AnchorCount = m_s.anchorCount;

    m_c.pen() = oldPen;
    m_c.brush() = oldBrush;
    m_c.font() = oldFont;
    m_c.setBkMode(oldMode);
    return hit;
}

qsizetype Renderer::pass(bool layout, bool draw, qsizetype pos, const qsizetype end, const Geometry& g, Line& ln)
{
    // Text anchors are hit-tested whenever the pass does not draw: in every layout pass and in the
    // second pass under NoDraw.
    const bool measure = !draw;
    const int available = m_area.right - (m_area.left + 1);
    const qsizetype lineStart = pos;
    int x = g.left;
    // The width of one space when the last chunk ended in a space, so that it does not count in
    // the line's width.
    int trailingSpace = 0;
    bool liOnLine = false;
    // The text the pass has placed so far; wrapping decisions look at its end.
    QString lineText;
    ln.width = 0;
    // Only the layout pass resets the extras; the drawing pass keeps the ones it was given.
    if (layout) {
        ln.supExtra = ln.subExtra = ln.baseOffset = 0;
        ln.dropRest = false;
    }
    // A focused anchor still open from the previous line outlines from this line's left.
    if (m_s.inFocus)
        m_s.focusStartX = g.left;
    // An open P BGCOLOR fills each later line across the whole area, one line height tall.
    if (m_s.paraBackground && draw) {
        m_c.pen().color = m_s.paraColor;
        m_c.brush() = Brush{m_s.paraColor, BrushStyle::Solid};
        m_c.fillRect(Rect{m_area.left, g.top, m_area.right, g.top + g.height});
    }

    while (pos < end) {
        if (m_text[pos] != u'<') {
            // A chunk: up to the next tag, with word wrap up to and including the next space.
            qsizetype lt = nextOf(u'<', pos, m_nextLt);
            // The tag's "<" may lie beyond the pass's end; the chunk then stops at the end.
            if (lt < 0 || lt > end)
                lt = end;
            qsizetype chunkEnd = lt;
            // For example, "one two<b>" gives the chunk "one " first and then "two".
            if (m_p.WordWrap) {
                const qsizetype sp = nextOf(u' ', pos, m_nextSpace);
                if (sp >= 0 && sp < lt)
                    chunkEnd = sp + 1;
            }
            const QString chunk = chunkEntities(m_text.mid(pos, chunkEnd - pos));
            // Hidden text (after Z) only goes into StripVal and takes no room.
            if (m_s.hidden) {
                m_res.StripVal += chunk;
                pos = chunkEnd;
                continue;
            }
            const int cw = chunkWidth(chunk);
            bool dropAfter = false;
            if (layout) {
                // A chunk fits in the room left on the line, or when it is wider than the whole
                // area, so that it cannot fit on any line. With 100 pixels of room and 90 used, a
                // chunk 20 wide does not fit.
                const bool fits = ln.width + cw < available || cw >= available;
                // A word split by tags stays together.
                if (!fits && lineText.endsWith(u' ') && m_p.WordWrap)
                    break;
                // Without word wrap every chunk is placed; the first text of a line that does not
                // fit beside what the line already holds ends the text there (in an ellipsis).
                if (!fits && !m_p.WordWrap && lineText.isEmpty())
                    dropAfter = true;
            }
            // Every chunk raises the line to its font's height; sub and super chunks also raise
            // the line's extras.
            const int h = lineHeightOfFont();
            ln.height = std::max(ln.height, h);
            if (m_s.sub)
                ln.subExtra = std::max(ln.subExtra, h / 4);
            if (m_s.sup)
                ln.supExtra = std::max(ln.supExtra, h / 4);
            m_res.StripVal += chunk;
            lineText += chunk;

            if (measure && m_s.inAnchor) {
                // The span [x, x + cw) is drawn at mirrored(x, cw): the pixel X of the screen is
                // the pixel left + right - 1 - X of the layout.
                const int px = m_rtl ? m_area.left + m_area.right - 1 - m_p.PointX : m_p.PointX;
                if (px >= x && px < x + cw) {
                    ln.textAnchorHit = true;
                    if (m_p.PointY > g.top) {
                        m_res.AnchorVal = m_s.href;
                        m_res.AnchorTitle = m_s.title;
                        m_anchorHitPending = true;
                    }
                }
            }
            if (draw) {
                drawChunk(chunk, x, cw, g);
                if (m_s.inFocus)
                    m_res.FocusAnchor = m_s.href;
            }
            x += cw;
            ln.width += cw;
            // Only the last chunk's trailing space is taken off, because each chunk resets it.
            trailingSpace = chunk.endsWith(u' ') ? m_c.textWidth(QStringLiteral(" ")) : 0;
            pos = chunkEnd;
            // The chunk is placed before the line and the whole text end, which leaves room for an
            // ellipsis.
            if (dropAfter) {
                ln.dropRest = true;
                break;
            }
            continue;
        }

        // "<" with at most one character after it ends the text.
        if (end - pos <= 2) {
            pos = end;
            break;
        }
        // A "<" without a later ">" inside the pass ends the line and the text.
        const qsizetype gt = m_text.indexOf(u'>', pos);
        if (gt < 0 || gt >= end) {
            ln.dropRest = true;
            break;
        }
        const QString tag = m_text.mid(pos + 1, gt - pos - 1);
        Step step = Step::Go;
        // "</>" is too short to be a closing tag: it goes to openTag, which matches no name and
        // ignores it.
        if (tag.startsWith(u'/') && gt - pos + 1 > 3)
            step = closeTag(platform::upperAscii(tag.mid(1)), draw, g, ln, x);
        else
            step = openTag(tag, layout, draw, pos, lineStart, g, ln, x, liOnLine);
        // When the tag opens the line, its EndBefore is ignored and the tag is taken, so a line
        // always advances.
        if (step == Step::EndBefore && layout && pos > lineStart)
            break;
        pos = gt + 1;
        if (step == Step::EndAfter)
            break;
    }

    // Every item's width has been added in, so the trailing space is taken off here, once.
    ln.width -= trailingSpace;
    m_res.TextWidth = std::max(m_res.TextWidth, ln.width);
    // A focused anchor that goes on to the next line is outlined up to the end of this one.
    if (draw && m_s.inFocus) {
        const int fx = mirrored(m_s.focusStartX, x - m_s.focusStartX);
        m_c.drawFocusRect(Rect{fx, g.top, fx + (x - m_s.focusStartX), g.bottom});
    }
    return pos;
}

Renderer::Step Renderer::openTag(const QString& tag, bool layout, bool draw, qsizetype pos, qsizetype lineStart,
                                 const Geometry& g, Line& ln, int& x, bool& liOnLine)
{
    // Names are matched upper-cased, while `tag` keeps the written case for HREF, TITLE and SRC
    // values.
    const QString u = platform::upperAscii(tag);
    Font& font = m_c.font();
    // Checks go in order and the first match wins. "B", "I", "U" and "S" must match exactly, while
    // longer names match by prefix, so any tag beginning with A opens an anchor.
    auto is = [&](const char* name) { return u == QLatin1String(name); };
    auto starts = [&](const char* name) { return u.startsWith(QLatin1String(name)); };

    if (starts("A")) {
        // Only an anchor with HREF takes part in hit tests; one without it is still counted and
        // coloured.
        if (u.indexOf(QLatin1String("HREF"), 1) >= 0)
            m_s.inAnchor = true;
        // FocusAnchor is compared before the count rises and HoverAnchor after it. The first
        // anchor is therefore focus index 0 but hover index 1.
        if (draw && m_p.FocusAnchor >= 0 && m_p.FocusAnchor == m_s.anchorCount) {
            m_s.inFocus = true;
            m_s.focusStartX = x;
        }
        ++m_s.anchorCount;
        const bool hovered = m_s.anchorCount == m_p.HoverAnchor;
        // The underline is set in the measuring pass as well: an underlined font may measure
        // wider than a plain one, and a line is laid out in the widths it is drawn in.
        if (!m_p.HoverUnderlineOnly || hovered)
            font.font.setUnderline(true);
        // Hover colours are set only when drawing, and only there is anchorKept set, which the
        // closing tag checks.
        if ((!m_p.HoverUnderlineOnly || hovered) && draw) {
            m_s.anchorKept = true;
            if (m_p.HoverColor != platform::clNone) {
                m_s.anchorBrush = brushColor();
                setBrush(m_p.HoverColor);
            }
            if (m_p.HoverFontColor != platform::clNone) {
                m_s.anchorFont = font.color;
                font.color = m_p.HoverFontColor;
            }
        }
        // The anchor colour wins unless KeepColors is set, or a hovered anchor in
        // HoverUnderlineOnly mode has its own hover font colour.
        if (!m_p.KeepColors && !(hovered && m_p.HoverFontColor != platform::clNone && m_p.HoverUnderlineOnly))
            font.color = m_p.AnchorColor;
        m_s.href = attribute(tag, u, 1, QLatin1String("HREF"));
        m_s.title = attribute(tag, u, 1, QLatin1String("TITLE"));
        // Where the anchor starts, so that "</a>" can build AnchorRect when it is on the same
        // line.
        m_s.anchorStartX = x;
        m_s.anchorStartLine = m_lineNo;
        return Step::Go;
    }
    if (is("B")) {
        font.font.setBold(true);
        return Step::Go;
    }
    // A BR puts a carriage return into StripVal and ends the line after itself.
    if (starts("BR")) {
        m_res.StripVal += u'\r';
        return Step::EndAfter;
    }
    if (starts("BL")) {
        // With BlinkPhase off, the text takes the colour of the brush the canvas had on entry.
        if (!m_p.KeepColors && !m_p.BlinkPhase && m_startBrush != platform::clNone)
            font.color = m_startBrush;
        return Step::Go;
    }
    // BODY draws only in the drawing pass, so each line carrying the tag tiles the picture and
    // fills the colour over the whole area. The colour name is read upper-cased; parseColor
    // lower-cases it.
    if (starts("BO")) {
        if (draw) {
            const QString background = attribute(tag, u, 2, QLatin1String("BACKGROUND"));
            if (!background.isEmpty())
                tilePicture(findPicture(background));
            const QString color = attribute(u, u, 2, QLatin1String("BGCOLOR"));
            if (!color.isEmpty() && !m_p.KeepColors) {
                const Brush keep = m_c.brush();
                m_c.brush() = Brush{parseColor(color), BrushStyle::Solid};
                m_c.fillRect(m_area);
                m_c.brush() = keep;
            }
        }
        return Step::Go;
    }
    // pos > lineStart tells control whether the line already holds something before it.
    if (starts("C"))
        return control(tag, layout, draw, pos > lineStart, g, ln, x);
    if (starts("E")) {
        m_s.error = true;
        return Step::Go;
    }
    if (starts("F")) {
        const QString face = attribute(u, u, 1, QLatin1String("FACE"));
        if (!face.isEmpty())
            font.font.setFamily(face);
        // The leading space keeps BGCOLOR from matching as COLOR.
        const QString color = attribute(u, u, 1, QLatin1String(" COLOR"));
        if (!color.isEmpty() && !m_p.KeepColors)
            font.color = parseColor(color);
        const QString bg = attribute(u, u, 1, QLatin1String("BGCOLOR"));
        if (!bg.isEmpty() && draw && !m_p.KeepColors) {
            m_s.fontBrush = brushColor();
            setBrush(parseColor(bg));
        }
        // Blanks, "=" and quotes after SIZE are skipped. The values 1 to 5 map to 8, 10, 12, 14
        // and 16 points, and larger values are taken as points up to 400. So SIZE="3" gives 12
        // points and SIZE="20" gives 20, while a size not above 0 leaves the font as it is.
        const qsizetype sp = u.indexOf(QLatin1String("SIZE"), 1);
        if (sp >= 0) {
            qsizetype i = sp + 4;
            while (i < u.size() && (u[i] == u' ' || u[i] == u'=' || u[i] == u'"'))
                ++i;
            int size = IntValue(u.mid(i, 12));
            static const int kSizes[] = {8, 10, 12, 14, 16};
            if (size >= 1 && size <= 5)
                size = kSizes[size - 1];
            if (size > 0)
                font.font.setPointSize(std::min(size, kMaxFontPoints));
        }
        return Step::Go;
    }
    if (starts("HI")) {
        // The colours before the highlight are remembered only when drawing; "</hi>" restores them
        // only if they were remembered.
        if (draw) {
            m_s.hiFont = font.color;
            m_s.hiBrush = brushColor();
            m_s.hiKept = true;
            setBrush(g_highlight);
            font.color = g_highlightText;
        }
        return Step::Go;
    }
    if (starts("HR")) {
        // A one-pixel black rule just under the line's bottom, from the line's left to the area's
        // right; the tag then ends the line.
        if (draw) {
            m_c.pen() = Pen{platform::clBlack, 1, PenStyle::Solid};
            m_c.moveTo(g.left, g.bottom + 1);
            m_c.lineTo(g.right, g.bottom + 1);
        }
        return Step::EndAfter;
    }
    if (is("I")) {
        font.font.setItalic(true);
        return Step::Go;
    }
    if (starts("IN")) {
        // The number quoted after the first "x" is the indent. It moves both x and the width only
        // when the line is still narrower than the indent, and it counts from the area's left
        // rather than from the line's left.
        const int indent = screenPixels(std::clamp(quotedIntAfter(tag, u'x'), 0, kMaxExtent));
        if (ln.width < indent) {
            ln.width = indent;
            x = m_area.left + indent;
        }
        return Step::Go;
    }
    if (starts("IM"))
        return image(tag, u, layout, draw, pos > lineStart, g, ln, x);
    if (starts("L")) {
        // A second list item on one line ends the line before it, so each item starts its own
        // line.
        if (liOnLine)
            return Step::EndBefore;
        liOnLine = true;
        const int step = screenPixels(kListIndent);
        // With a step of 12 at level 2, the width grows by 24 and the bullet's cell lies 12 to the
        // right of x. The text then starts 24 to the right. At level 0, x ends where it was.
        ln.width += m_s.listLevel * step;
        x += m_s.listLevel * step - step;
        if (draw) {
            const Font keep = font;
            font.font.setFamily(QStringLiteral("Symbol"));
            Rect r{mirrored(x, step), g.top, mirrored(x, step) + step, g.textBottom};
            // Odd levels draw a middle dot and even levels an "o", in the Symbol family.
            m_c.drawText(m_s.listLevel % 2 == 1 ? QStringLiteral("\u00B7") : QStringLiteral("o"), r,
                         m_flags | platform::DT_NOCLIP);
            font = keep;
        }
        x += step;
        return Step::Go;
    }
    if (starts("P")) {
        // A P with no ALIGN keeps the alignment of the paragraph before; PLAIN and the like match
        // too.
        const QString align = attribute(u, u, 1, QLatin1String("ALIGN"));
        if (align.contains(QLatin1String("RIGHT")))
            m_s.paraAlign = 1;
        else if (align.contains(QLatin1String("LEFT")))
            m_s.paraAlign = 0;
        else if (align.contains(QLatin1String("CENTER")))
            m_s.paraAlign = 2;
        const QString indent = attribute(u, u, 1, QLatin1String("INDENT"));
        if (!indent.isEmpty())
            m_s.paraIndent = screenPixels(std::clamp(toIntOr(indent, 0), -kMaxExtent, kMaxExtent));
        const QString bg = attribute(u, u, 1, QLatin1String("BGCOLOR"));
        // The brush before the paragraph is remembered for "</p>". The fill covers the current
        // line, and pass fills later lines.
        if (!bg.isEmpty() && draw && !m_p.KeepColors) {
            m_s.paraBrush = brushColor();
            m_s.paraColor = parseColor(bg);
            m_s.paraBackground = true;
            m_c.pen().color = m_s.paraColor;
            m_c.brush() = Brush{m_s.paraColor, BrushStyle::Solid};
            m_c.fillRect(Rect{m_area.left, g.top, m_area.right, g.top + g.height});
        }
        return Step::Go;
    }
    if (starts("R")) {
        // The angle is in degrees, clamped to ±3600 and stored in tenths: a="90" gives an
        // orientation of 900.
        const int angle = std::clamp(quotedIntAfter(tag, u'a'), -3600, 3600);
        m_s.rotatedFrom = font.orientation;
        font.orientation = angle * 10;
        return Step::Go;
    }
    if (is("S")) {
        font.font.setStrikeOut(true);
        return Step::Go;
    }
    if (starts("SH")) {
        m_s.shadow = true;
        return Step::Go;
    }
    if (is("SUB")) {
        m_s.sub = true;
        return Step::Go;
    }
    if (is("SUP")) {
        m_s.sup = true;
        return Step::Go;
    }
    if (is("U")) {
        font.font.setUnderline(true);
        return Step::Go;
    }
    if (starts("U")) {
        // Any other tag starting with U, such as UL, deepens the list by one level up to 64 and
        // ends the line.
        m_s.listLevel = std::min(m_s.listLevel + 1, 64);
        return Step::EndAfter;
    }
    if (starts("Z")) {
        m_s.hidden = true;
        return Step::Go;
    }
    // Names not matched above are ignored and cost no room.
    return Step::Go;
}

Renderer::Step Renderer::closeTag(const QString& name, bool draw, const Geometry& g, Line& ln, int& x)
{
    // `name` is the closing tag without its "/" and upper-cased.
    Font& font = m_c.font();
    auto starts = [&](const char* n) { return name.startsWith(QLatin1String(n)); };

    if (starts("A")) {
        const bool hovered = m_s.anchorCount == m_p.HoverAnchor;
        if (!m_p.HoverUnderlineOnly || hovered)
            font.font.setUnderline(false);
        // Only the colours an anchor remembered go back: a lone "</a>" has none.
        if ((!m_p.HoverUnderlineOnly || hovered) && draw && m_s.anchorKept) {
            m_s.anchorKept = false;
            if (m_p.HoverColor != platform::clNone)
                setBrush(m_s.anchorBrush);
            if (m_p.HoverFontColor != platform::clNone)
                font.color = m_s.anchorFont;
        }
        // Without KeepColors the text returns to the entry font's colour, whatever colour it had
        // before the anchor.
        if (!m_p.KeepColors)
            font.color = m_defaultFont.color;
        m_s.inAnchor = false;
        if (m_anchorHitPending) {
            // A rectangle for an anchor that started on an earlier line begins at this line's
            // left. For example, an anchor opened at x 40 and closed at x 90 on the same line
            // gives a rectangle 50 wide.
            const int from = m_s.anchorStartLine == m_lineNo ? m_s.anchorStartX : g.left;
            // The layout pass leaves the bottom at 0, so there the line's measured height gives
            // the bottom.
            const int bottom = g.bottom > g.top ? g.bottom : g.top + ln.height;
            const int left = mirrored(from, x - from);
            m_res.AnchorRect = Rect{left, g.top, left + (x - from), bottom};
            m_res.AnchorIndex = m_s.anchorCount;
            m_anchorHitPending = false;
        }
        if (m_s.inFocus && draw) {
            const int fx = mirrored(m_s.focusStartX, x - m_s.focusStartX);
            m_c.drawFocusRect(Rect{fx, g.top, fx + (x - m_s.focusStartX), g.bottom});
            m_s.inFocus = false;
        }
        return Step::Go;
    }
    // "B" alone ends bold; any other closing tag starting with B, such as BL or BODY, only brings
    // back the entry colour.
    if (name == QLatin1String("B")) {
        font.font.setBold(false);
        return Step::Go;
    }
    if (starts("B")) {
        font.color = m_defaultFont.color;
        return Step::Go;
    }
    if (starts("E")) {
        m_s.error = false;
        return Step::Go;
    }
    if (starts("F")) {
        font.font.setFamily(m_defaultFont.font.family());
        // A QFont holds either a point size or a pixel size and reports -1 for the other, so
        // whichever the entry font has is copied.
        if (m_defaultFont.font.pointSize() > 0)
            font.font.setPointSize(m_defaultFont.font.pointSize());
        else if (m_defaultFont.font.pixelSize() > 0)
            font.font.setPixelSize(m_defaultFont.font.pixelSize());
        // The colours go back only when drawing, matching FONT, which changes the brush only then.
        if (draw && !m_p.KeepColors) {
            font.color = m_defaultFont.color;
            setBrush(m_s.fontBrush);
        }
        return Step::Go;
    }
    if (starts("H")) {
        // "</h1>" and the like close no highlight: only colours an HI remembered go back.
        if (draw && m_s.hiKept) {
            m_s.hiKept = false;
            font.color = m_s.hiFont;
            setBrush(m_s.hiBrush);
        }
        return Step::Go;
    }
    if (starts("I")) {
        font.font.setItalic(false);
        return Step::Go;
    }
    if (starts("L"))
        return Step::EndAfter;
    // The alignment and indent stay for later lines; only the background ends, and the line ends
    // after the tag.
    if (starts("P")) {
        if (draw) {
            setBrush(m_s.paraBrush);
            m_s.paraBackground = false;
        }
        return Step::EndAfter;
    }
    if (starts("R")) {
        font.orientation = m_s.rotatedFrom;
        m_s.rotatedFrom = 0;
        return Step::Go;
    }
    // SU comes before SH and S: "</sub>" and "</sup>" both end superscript and subscript alike.
    if (starts("SU")) {
        m_s.sup = m_s.sub = false;
        return Step::Go;
    }
    if (starts("SH")) {
        m_s.shadow = false;
        return Step::Go;
    }
    if (starts("S")) {
        font.font.setStrikeOut(false);
        return Step::Go;
    }
    // "</u>" always ends underlining; "</ul>" ends it only outside a list and otherwise closes one
    // list level.
    if (name == QLatin1String("U") || (starts("U") && m_s.listLevel == 0)) {
        font.font.setUnderline(false);
        return Step::Go;
    }
    if (starts("U")) {
        m_s.listLevel = std::max(0, m_s.listLevel - 1);
        return Step::Go;
    }
    if (starts("Z")) {
        m_s.hidden = false;
        return Step::Go;
    }
    return Step::Go;
}

void Renderer::drawChunk(const QString& chunk, int x, int width, const Geometry& g)
{
    // The baseline is the text bottom less the image offset, raised by the superscript extra or
    // lowered by the subscript extra. A text bottom of 20 with a superscript extra of 4 gives 16.
    int bottom = g.textBottom - g.baseOffset;
    if (m_s.sup)
        bottom -= g.supExtra;
    if (m_s.sub)
        bottom += g.subExtra;
    const int dx = mirrored(x, width);
    Font& font = m_c.font();
    // Rotated text is written with textOut from one font height above the baseline. Other text
    // goes through drawText in a box reaching the area's right, or the chunk's own right in
    // right-to-left text.
    auto put = [&](int px, int py) {
        if (font.orientation != 0) {
            m_c.textOut(px, py - lineHeightOfFont(), chunk);
            return;
        }
        Rect r{px, g.top, m_rtl ? px + width : m_area.right, py};
        m_c.drawText(chunk, r, m_flags);
    };
    // The shadow is drawn first, so the text covers it.
    if (m_s.shadow) {
        const Color keep = font.color;
        font.color = m_p.ShadowColor;
        put(dx + m_p.ShadowOffset, bottom + m_p.ShadowOffset);
        font.color = keep;
    }
    put(dx, bottom);
    if (m_s.error) {
        const Pen keep = m_c.pen();
        m_c.pen() = Pen{platform::clRed, 1, PenStyle::Solid};
        // At the line's bottom, whatever raises or lowers the chunk's text, so that the
        // zigzags of neighbouring chunks join.
        std::vector<QPoint> zigzag;
        const int right = dx + width;
        // Points run every two pixels from an even x and alternate by x modulo 4, so chunks that
        // meet share the phase. From x 5 the zigzag starts at 4 one pixel low, goes up at 6, and
        // comes down again at 8.
        for (int px = dx & ~1; px <= right; px += 2)
            zigzag.emplace_back(px, (px & 3) == 0 ? g.bottom + 1 : g.bottom - 1);
        // A polyline needs at least two points; a chunk too narrow to have them gets no zigzag.
        if (zigzag.size() >= 2)
            m_c.polyline(std::span<const QPoint>(zigzag.data(), zigzag.size()));
        m_c.pen() = keep;
    }
}

THTMLPicture* Renderer::findPicture(const QString& source)
{
    if (source.isEmpty())
        return nullptr;
    // A name without ":" is looked up in the picture container, if one is given.
    if (!source.contains(u':'))
        return m_p.Container ? m_p.Container->FindPicture(source) : nullptr;
    // A source with ":" is loaded only as a URL with "://", and only when an image cache is given;
    // otherwise nothing is found.
    if (!source.contains(QLatin1String("://")) || !m_p.ImageCache)
        return nullptr;
    THTMLPicture* picture = m_p.ImageCache->FindPicture(source);
    if (!picture) {
        // The new entry is added before it loads, and loads synchronously, so the same URL is not
        // loaded again on later calls.
        picture = m_p.ImageCache->AddPicture();
        picture->Asynch = false;
        try {
            picture->LoadFromURL(source);
        } catch (const std::exception&) {
            // A picture that does not decode draws nothing and stays in the cache as such.
        }
    }
    return picture;
}

void Renderer::tilePicture(THTMLPicture* picture)
{
    if (!picture || picture->Empty() || picture->Image().isNull())
        return;
    const int w = picture->Width();
    const int h = picture->Height();
    if (w <= 0 || h <= 0)
        return;
    const platform::Bitmap bitmap = platform::Bitmap::fromImage(picture->Image(), platform::PixelFormat::pf32bit);
    const int state = m_c.saveState();
    // The clip keeps the last row and column of tiles inside the area; the saved state brings the
    // old clip back.
    m_c.intersectClipRect(m_area);
    for (int y = m_area.top; y < m_area.bottom; y += h)
        for (int x = m_area.left; x < m_area.right; x += w)
            m_c.draw(x, y, bitmap);
    m_c.restoreState(state);
}

Renderer::Step Renderer::image(const QString& tag, const QString& upper, bool layout, bool draw, bool lineHasItems,
                               const Geometry& g, Line& ln, int& x)
{
    // Counted before anything can return, so both passes number images alike; an image moved to
    // the next line is counted again there.
    ++m_s.imageCount;
    // Sources keep the case they are written in: names of files are case-sensitive here.
    QString source = attribute(tag, upper, 2, QLatin1String("SRC"));
    // The image under the point switches to its ALT source.
    if (upper.indexOf(QLatin1String("ALT"), 2) >= 0 && m_hoveredImage == m_s.imageCount)
        source = attribute(tag, upper, 2, QLatin1String("ALT"));
    // A WIDTH or HEIGHT that is missing, not a number or not above 0 counts as not given.
    const int width = screenPixels(std::clamp(toIntOr(attribute(upper, upper, 2, QLatin1String("WIDTH")), 0), 0, kMaxExtent));
    const int height = screenPixels(std::clamp(toIntOr(attribute(upper, upper, 2, QLatin1String("HEIGHT")), 0), 0, kMaxExtent));

    enum class Kind { None, List, Shell, Picture } kind = Kind::None;
    int w = 0, h = 0, listIndex = -1;
    bool large = false;
    QString shellSource;
    THTMLPicture* picture = nullptr;
    if (source.startsWith(QLatin1String("IDX:"), Qt::CaseInsensitive)) {
        // "IDX:" is followed by an index into the Images list; an index outside the list leaves
        // the image out.
        listIndex = toIntOr(source.mid(4), -1);
        if (m_p.Images && listIndex >= 0 && listIndex < m_p.Images->Count()) {
            kind = Kind::List;
            w = toCanvas(m_p.Images->Width());
            h = toCanvas(m_p.Images->Height());
        }
    } else if (source.startsWith(QLatin1String("SSYS:"), Qt::CaseInsensitive)
               || source.startsWith(QLatin1String("LSYS:"), Qt::CaseInsensitive)) {
        kind = Kind::Shell;
        large = source.startsWith(u'L', Qt::CaseInsensitive);
        shellSource = source.mid(5);
        QSize size;
        // Called without drawing only to learn the icon's size: 16 or 32 pixels.
        DrawShellIcon(m_c, 0, 0, size, m_p.ResFactor, m_p.Printing, false, large, shellSource);
        w = toCanvas(size.width());
        h = toCanvas(size.height());
    } else {
        picture = findPicture(source);
        if (picture && !picture->Empty() && !picture->Image().isNull()) {
            kind = Kind::Picture;
            const int pw = std::max(1, picture->Width());
            const int ph = std::max(1, picture->Height());
            // With one size given, the picture keeps its shape: a 200 by 100 picture with WIDTH 50
            // gets a height of 25. With none given, its largest frame size is scaled to the
            // canvas.
            if (width > 0 && height > 0) {
                w = width;
                h = height;
            } else if (width > 0) {
                w = width;
                h = int(std::min<qint64>(kMaxExtent, qint64(ph) * width / pw));
            } else if (height > 0) {
                h = height;
                w = int(std::min<qint64>(kMaxExtent, qint64(pw) * height / ph));
            } else {
                w = toCanvas(picture->MaxWidth());
                h = toCanvas(picture->MaxHeight());
            }
        }
    }
    // A source that finds nothing takes no room and draws nothing.
    if (kind == Kind::None)
        return Step::Go;

    const int available = m_area.right - (m_area.left + 1);
    // An image that would overrun a line that already holds something goes to the next line. One
    // wider than the whole area stays where it is.
    if (layout && lineHasItems && ln.width + w > available && w <= available) {
        --m_s.imageCount;
        return Step::EndBefore;
    }

    // Images are hit-tested only inside an anchor, over a box as tall as the image from the line's
    // top.
    if (m_s.inAnchor && pointIn(mirrored(x, w), g.top, mirrored(x, w) + w, g.top + h)) {
        ln.imageHit = true;
        m_res.AnchorVal = m_s.href;
        m_res.AnchorTitle = m_s.title;
        m_hoveredImage = m_s.imageCount;
    }

    if (draw) {
        const int dx = mirrored(x, w);
        switch (kind) {
        case Kind::List:
            if (m_p.Printing) {
                // Stretched to the room the line keeps for it: its size is in the canvas's
                // pixels already, the list's size scaled to the output's resolution.
                platform::Bitmap bitmap;
                m_p.Images->GetBitmap(listIndex, bitmap);
                StretchBitmap(m_c, Rect{dx, g.top, dx + w, g.top + h}, bitmap);
            } else {
                m_p.Images->Draw(m_c, dx, g.top, listIndex);
            }
            break;
        case Kind::Shell: {
            QSize size;
            DrawShellIcon(m_c, dx, g.top, size, m_p.ResFactor, m_p.Printing, true, large, shellSource);
            break;
        }
        case Kind::Picture:
            // A given WIDTH or HEIGHT draws the picture stretched to its box, with the picture's
            // own Stretch setting put back afterwards.
            if (width > 0 || height > 0) {
                const bool keep = picture->Stretch;
                picture->Stretch = true;
                picture->Draw(m_c, Rect{dx, g.top, dx + w, g.top + h});
                picture->Stretch = keep;
            } else {
                // A picture of more than one frame first gets its box filled with the entry brush,
                // when that brush has a colour.
                if (picture->FrameCount() > 1 && m_startBrush != platform::clNone) {
                    const Brush keep = m_c.brush();
                    m_c.brush() = Brush{m_startBrush, BrushStyle::Solid};
                    m_c.fillRect(Rect{dx, g.top, dx + w, g.top + h});
                    m_c.brush() = keep;
                }
                const int fx = dx + picture->FrameXPos();
                const int fy = g.top + picture->FrameYPos();
                picture->Draw(m_c, Rect{fx, fy, fx + picture->Width(), fy + picture->Height()});
            }
            break;
        case Kind::None:
            break;
        }
    }

    x += w;
    ln.width += w;
    if (layout) {
        ln.height = std::max(ln.height, h);
        if (upper.indexOf(QLatin1String("ALIGN"), 2) >= 0) {
            const int gh = lineHeightOfFont();
            if (upper.contains(QLatin1String("\"TOP")))
                ln.baseOffset = ln.height - gh;
            else if (upper.contains(QLatin1String("\"MIDDLE")))
                ln.baseOffset = (ln.height - gh) / 2;
        }
    }
    return Step::Go;
}

Renderer::Step Renderer::control(const QString& tag, bool layout, bool draw, bool lineHasItems, const Geometry& g,
                                 Line& ln, int& x)
{
    const TControlTag t = ParseControlTag(tag);
    // A control tag without a WIDTH is ignored and takes no room.
    if (t.Width.isEmpty())
        return Step::Go;
    // Its sizes are screen pixels (on paper as many of the output's).
    const auto px = [this](int pixels) { return screenPixels(pixels); };
    const int w = px(std::clamp(IntValue(t.Width), 0, kMaxExtent));
    // HEIGHT is the button's box height, 25 when not given.
    const int boxHeight = px(std::clamp(toIntOr(t.Height, 25), 0, kMaxExtent));
    const bool check = t.Type == QLatin1String("CHECK") || t.Type == QLatin1String("RADIO");
    // h is the height hit-tested from the line's top and the height the line must hold.
    int h = 0;
    if (check)
        h = px(16);
    else if (t.Type == QLatin1String("BUTTON"))
        h = std::max(px(25), boxHeight); // its box stands on the line's bottom: the line holds it all
    else if (t.Type == QLatin1String("COMBO"))
        h = px(25);
    else
        h = lineHeightOfFont() + px(10);

    const int available = m_area.right - (m_area.left + 1);
    // Wraps like an image: onto the next line only when the line already holds something.
    if (layout && lineHasItems && ln.width + w > available && w <= available)
        return Step::EndBefore;

    if (layout) {
        // The line is made at least 16 tall for a check box or radio button, or 23 for the other
        // controls. A taller HEIGHT lifts this to 2 less than HEIGHT, so a HEIGHT of 40 gives at
        // least 38, and a button's h of 40.
        const int base = check ? px(16) : (boxHeight > px(25) ? boxHeight - px(2) : px(23));
        ln.height = std::max({ln.height, base, h});
    }
    const int dx = mirrored(x, w);
    const bool over = pointIn(dx, g.top, dx + w, g.top + h);
    // With NoDraw, a ControlID passed in finds that control without a point, so the caller learns
    // its rectangle, type and value.
    if (over || (m_p.NoDraw && !m_inputControlID.isEmpty() && t.ID == m_inputControlID)) {
        ln.controlHit = true;
        m_res.AnchorVal = QStringLiteral("ctrl");
        m_res.ControlType = t.Type;
        m_res.ControlValue = t.Value;
        m_res.ControlID = t.ID;
        m_res.ControlRect = Rect{dx, g.top, dx + w, g.top + h};
    }
    // Drawn with its HEIGHT box, which drawControl uses only for buttons.
    if (draw)
        drawControl(t, dx, w, boxHeight, g, over);
    x += w;
    ln.width += w;
    return Step::Go;
}

void Renderer::drawControl(const TControlTag& t, int x, int w, int buttonHeight, const Geometry& g, bool hot)
{
    // Controls stand on the line's text bottom and reach up by the line height.
    const int b = g.textBottom;
    const int s = g.height;
    const bool themed = platform::IsThemeActive();
    const Pen keepPen = m_c.pen();
    const Brush keepBrush = m_c.brush();
    const Font keepFont = m_c.font();
    // Check boxes and radio buttons are checked only when the value reads TRUE, in any case.
    const bool checked = t.Value.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    // Offsets in screen pixels (on paper as many of the output's).
    const auto px = [this](int pixels) { return screenPixels(pixels); };
    auto box = [&](const Rect& r) {
        // The border grey depends on whether a theme is active; the box is filled white.
        m_c.pen() = Pen{themed ? Color(0xB99D7F) : Color(0x808080), 1, PenStyle::Solid};
        m_c.brush() = Brush{platform::clWhite, BrushStyle::Solid};
        m_c.rectangle(r);
    };
    auto value = [&](const QString& text, Rect r) {
        m_c.brush().style = BrushStyle::Clear;
        m_c.font().color = platform::clWindowText;
        m_c.drawText(text, r, platform::DT_SINGLELINE | platform::DT_VCENTER | platform::DT_NOPREFIX);
    };

    if (t.Type == QLatin1String("EDIT") || t.Type == QLatin1String("PASSWORD") || t.Type == QLatin1String("MASK")) {
        // Edit-like controls reach from 4 below the line's top to 2 under its bottom; a PASSWORD
        // value is shown as PasswordMask gives it.
        box(Rect{x, b - s + px(4), x + w, b + px(2)});
        value(t.Type == QLatin1String("PASSWORD") ? PasswordMask(t.Value) : t.Value,
              Rect{x + px(2), b - s + px(4), x + w, b});
    } else if (t.Type == QLatin1String("COMBO")) {
        box(Rect{x, b - s + px(4), x + w, b + px(2)});
        value(t.Value, Rect{x + px(4), b - s + px(4), x + w - px(18), b});
        // The value stops 18 pixels short of the right edge, leaving room for the drop-down
        // button. That button is themed when a theme opens, and a frame control otherwise.
        Rect button{x + w - px(18), b - s + px(5), x + w - px(1), b + px(1)};
        const platform::HTHEME theme = themed ? platform::OpenThemeData(m_p.Window, QStringLiteral("combobox")) : 0;
        if (theme) {
            platform::DrawThemeBackground(theme, m_c, platform::CP_DROPDOWNBUTTON,
                                          hot ? platform::CBXS_HOT : platform::CBXS_NORMAL, button);
            platform::CloseThemeData(theme);
        } else {
            platform::DrawFrameControl(m_c, button, platform::DFC_SCROLL, platform::DFCS_SCROLLCOMBOBOX);
        }
    } else if (t.Type == QLatin1String("CHECK") || t.Type == QLatin1String("RADIO")) {
        const bool radio = t.Type == QLatin1String("RADIO");
        // A 12-pixel radio box or a 13-pixel check box, both standing on the text bottom.
        Rect r = radio ? Rect{x + px(2), b - px(14), x + px(14), b} : Rect{x + px(2), b - px(15), x + px(15), b};
        const platform::HTHEME theme = themed ? platform::OpenThemeData(m_p.Window, QStringLiteral("button")) : 0;
        if (theme) {
            const int state = radio ? int(checked ? platform::RBS_CHECKEDNORMAL : platform::RBS_UNCHECKEDNORMAL)
                                    : int(checked ? platform::CBS_CHECKEDNORMAL : platform::CBS_UNCHECKEDNORMAL);
            platform::DrawThemeBackground(theme, m_c, radio ? platform::BP_RADIOBUTTON : platform::BP_CHECKBOX, state, r);
            platform::CloseThemeData(theme);
        } else {
            const unsigned kind = radio ? platform::DFCS_BUTTONRADIO : platform::DFCS_BUTTONCHECK;
            platform::DrawFrameControl(m_c, r, platform::DFC_BUTTON,
                                       kind | platform::DFCS_FLAT | (checked ? platform::DFCS_CHECKED : 0u));
        }
    } else if (t.Type == QLatin1String("BUTTON")) {
        Rect r{x + px(2), b - buttonHeight, x + w - px(2), b};
        // A button shows pressed only when the point is over it and the mouse is down.
        const bool pressed = hot && m_p.MouseDown;
        const platform::HTHEME theme = themed ? platform::OpenThemeData(m_p.Window, QStringLiteral("button")) : 0;
        if (theme) {
            const int state = pressed ? platform::PBS_PRESSED : (hot ? platform::PBS_HOT : platform::PBS_NORMAL);
            platform::DrawThemeBackground(theme, m_c, platform::BP_PUSHBUTTON, state, r);
            platform::CloseThemeData(theme);
        } else {
            Rect frame = r;
            platform::DrawFrameControl(m_c, frame, platform::DFC_BUTTON,
                                       platform::DFCS_BUTTONPUSH | (pressed ? platform::DFCS_PUSHED : 0u));
        }
        Rect caption = r.inflated(-px(2), -px(2));
        m_c.brush().style = BrushStyle::Clear;
        m_c.font().color = platform::clBtnText;
        m_c.drawText(t.Value, caption,
                     platform::DT_SINGLELINE | platform::DT_VCENTER | platform::DT_CENTER | platform::DT_NOPREFIX);
    }
    // The caller's pen, brush and font come back, so the control's colours do not spread into
    // later text.
    m_c.pen() = keepPen;
    m_c.brush() = keepBrush;
    m_c.font() = keepFont;
}

} // namespace

// Returns true when the point hit anchor text within its band, an image inside an anchor, or a
// control, including a control found by its ControlID.
bool HTMLDrawText(Canvas& canvas, const QString& text, const Rect& r, const THTMLDrawParams& params,
                  THTMLDrawResult& result)
{
    Renderer renderer(canvas, r, params, result);
    return renderer.run(text);
}

// The colours of every later HI tag in any call.
void SetHighlightColors(Color background, Color text)
{
    g_highlight = background;
    g_highlightText = text;
}

Color HTMLHighlightColor() { return g_highlight; }
Color HTMLHighlightTextColor() { return g_highlightText; }

// The flags stay as they are unless the locale writes right to left. There, mode 1 swaps right and
// left alignment and keeps centring, and any non-zero mode adds DT_RTLREADING.
unsigned BiDiDrawTextFlags(unsigned flags, int biDiMode)
{
    if (!isMiddleEastLocale())
        return flags;
    if (biDiMode == 1) {
        if (flags & platform::DT_RIGHT)
            flags &= ~platform::DT_RIGHT;
        else if (!(flags & platform::DT_CENTER))
            flags |= platform::DT_RIGHT;
    }
    if (biDiMode != 0)
        flags |= platform::DT_RTLREADING;
    return flags;
}

// The angle is in degrees and is stored in tenths. The font returned is for RestoreFont.
platform::Font SelectRotatedFont(Canvas& canvas, int angle)
{
    const platform::Font old = canvas.font();
    canvas.font().orientation = angle * 10;
    return old;
}

void RestoreFont(Canvas& canvas, const platform::Font& old) { canvas.font() = old; }

// An empty bitmap or rectangle draws nothing.
void StretchBitmap(Canvas& canvas, const Rect& r, const platform::Bitmap& bitmap)
{
    if (!bitmap.isEmpty() && !r.isEmpty())
        canvas.stretchDraw(r, bitmap);
}

void DrawShellIcon(Canvas& canvas, int x, int y, QSize& size, double resFactor, bool printing, bool draw,
                   bool large, const QString& source)
{
    // The size is always set, so a call with draw false only measures.
    const int side = large ? 32 : 16;
    size = QSize(side, side);
    if (!draw)
        return;
    bool isNumber = false;
    // A numeric source draws nothing but still reports its size.
    source.toInt(&isNumber);
    if (isNumber)
        return; // the system's image list has no numbered icons here
    static QMimeDatabase mimes;
    const QFileInfo info(source);
    // An existing file is typed by its content, and any other name by its extension. The theme's
    // icon for that type is tried first, then its generic icon.
    const QMimeType type = info.exists() ? mimes.mimeTypeForFile(info)
                                         : mimes.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    if (icon.isNull())
        return;
    const QImage image = icon.pixmap(side, side).toImage();
    if (image.isNull())
        return;
    const platform::Bitmap bitmap = platform::Bitmap::fromImage(image, platform::PixelFormat::pf32bit);
    // On paper the icon is stretched by resFactor: 16 pixels at 3.125 take 50.
    if (printing)
        StretchBitmap(canvas, Rect{x, y, x + int(side * resFactor), y + int(side * resFactor)}, bitmap);
    else
        canvas.draw(x, y, bitmap);
}

} // namespace controls::grid
