#pragma once
// Measuring text in time that grows with what a question needs, not with the whole text: the
// width of a piece of text, how much of a text fits in a width, and a text cut to fit with "..."
// after it. A user's file can hold a word of a megabyte while a cell, a caption or a hint shows
// one line of it; measuring the whole word for every line, or every shorter prefix in turn, froze
// the program for minutes.
//
// A width is QFontMetrics::horizontalAdvance of the piece; with tabs expanded, a tab moves to the
// next multiple of the tab width from the piece's start. To find how much fits, the characters'
// own advances (kept per character, so a long text costs one pass of table look-ups) estimate
// the place, and the exact widths of a few prefixes around it decide. The answers are those of
// trying every prefix in turn, since a longer prefix is never narrower than a shorter one.
//
// Shaping a text to measure it costs far more than drawing its glyphs, and the same short texts
// are measured again on every paint (each repaint of a tree or grid measures every cell it
// shows, and rows of records repeat their captions). So the widths of short texts are kept, per
// font and device resolution, for every measurer on the thread, up to a bounded number.
//
// Plain text is not shaped at all. The text functions the controls are written for place each
// character's glyph at the advance of the one before, without kerning or ligatures, and so does
// the canvas for text whose characters are all Latin-1 characters that the font itself holds
// (no fallback font, no control character, no soft hyphen) in a font without letter spacing,
// capitals or stretching: such a text is as wide as its characters' advances together, and is
// drawn at exactly those advances (PlainGlyphs). Any other text is measured and drawn by Qt.
// The choice is made once for a whole text, so that its pieces, prefixes and lines are measured
// the way the whole is drawn: a prefix is never wider than the text it begins.
#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>
#include <QString>
#include <QStringView>
#include <array>
#include <memory>
#include <vector>

class QPaintDevice;

namespace platform {

// The pixels one glyph sets when Qt draws it, without antialiasing, with its pen position at
// a whole pixel: a box relative to the pen position on the baseline and a byte per pixel (1:
// ink). Not `usable` when Qt draws the glyph in shades, or larger than the probe.
struct GlyphMask {
    bool made = false;
    bool usable = false;
    int dx = 0, dy = 0, width = 0, height = 0;
    std::vector<unsigned char> ink;
};

// The glyphs and advances of a font's Latin-1 characters, looked up once per font and device.
struct PlainGlyphs {
    QRawFont raw;
    // 0: the character takes Qt's text shaping (a control character, the soft hyphen, or a
    // character the font does not hold).
    std::array<quint32, 256> glyph{};
    std::array<qint32, 256> advance{}; // whole pixels, as the text functions the controls follow
    bool usable = false;               // false: every text takes Qt's text shaping
    // The glyphs' pixels, made on first use (see Canvas::drawPlainRun).
    mutable std::array<GlyphMask, 256> masks;
    const GlyphMask& mask(char16_t c) const;

    // Whether every character of s is drawn from its glyph (false for an empty s).
    bool covers(QStringView s) const
    {
        if (!usable || s.isEmpty())
            return false;
        for (const QChar c : s)
            if (c.unicode() >= 256 || glyph[c.unicode()] == 0)
                return false;
        return true;
    }
    // The advance of s when it covers s.
    bool measure(QStringView s, qint64& width) const
    {
        if (!usable)
            return false;
        qint64 x = 0;
        for (const QChar c : s) {
            if (c.unicode() >= 256 || glyph[c.unicode()] == 0)
                return false;
            x += advance[c.unicode()];
        }
        width = x;
        return true;
    }
};

class TextFit {
public:
    explicit TextFit(const QFont& font, const QPaintDevice* device = nullptr);

    // Tabs move to the next multiple of tabWidth (pixels) instead of being measured as glyphs.
    void setTabs(bool expand, int tabWidth);
    // How texts are measured: each as its own characters allow (Auto), or as parts of a text
    // that is drawn plain or shaped as a whole.
    enum class Shaping { Auto, Plain, Shaped };
    void setShaping(Shaping shaping) { m_shaping = shaping; }
    // Whether s is measured (and drawn) plain under the current setting.
    bool isPlain(QStringView s) const;
    bool expandsTabs() const { return m_expandTabs; }
    int tabWidth() const { return m_tabWidth; }
    const QFontMetrics& metrics() const { return m_fm; }
    // The font's plain glyphs (see the header comment); never null.
    const PlainGlyphs& plain() const { return *m_plain; }

    // The width of s (with tabs expanded when set). A very long text is measured piece by
    // piece, so its cost is linear in its length.
    int width(QStringView s) const;
    // width(s) when it is at most `limit`; otherwise some value above `limit`, found without
    // measuring more of s than fits in about twice the limit.
    int widthUpTo(QStringView s, int limit) const;
    bool fits(QStringView s, int limit) const { return widthUpTo(s, limit) <= limit; }

    // The largest number of UTF-16 units of s, from its start, whose width with `suffix` after
    // them is at most `limit` (0 when not even one fits). May end inside a surrogate pair.
    qsizetype fit(QStringView s, int limit, QStringView suffix = {}) const;

    // s when it fits in `limit` (and `always` is false); else the longest prefix, not ending
    // inside a surrogate pair, that fits with "..." after it, and the "..."; "..." alone when
    // nothing fits. With `always` the "..." follows s even when all of s fits.
    QString elide(QStringView s, int limit, bool always = false) const;

    // The estimated advance from the start of s to the end of its unit `i` (tabs expanded when
    // set), summed from the characters' own advances: close to width() but not equal to it.
    // Steps over s from `from` (whose estimated position is `x`) and returns the position of
    // the end of unit `to - 1`.
    qreal estimate(QStringView s, qsizetype from, qsizetype to, qreal x = 0) const;
    // The advance of one character (a surrogate pair counts at its first unit, its second
    // unit adds nothing).
    qreal advanceOf(QStringView s, qsizetype i) const;

private:
    int exactWidth(QStringView s, bool plain) const;
    int widthAs(QStringView s, bool plain) const;
    int exactWidthWith(QStringView s, QStringView suffix, bool plain) const;
    qreal tabStop(qreal x) const;

    QFontMetrics m_fm;
    QFontMetricsF m_fmf;
    bool m_expandTabs = false;
    int m_tabWidth = 8;
    Shaping m_shaping = Shaping::Auto;
    mutable std::array<qreal, 256> m_latin;
    mutable QHash<char32_t, qreal> m_other;
    // The kept widths of short texts in this font (shared by the measurers of the same font).
    std::shared_ptr<QHash<QString, int>> m_widths;
    std::shared_ptr<const PlainGlyphs> m_plain;
};

} // namespace platform
