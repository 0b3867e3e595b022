#include "platform/draw/TextFit.h"

#include <QGlyphRun>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// Pieces longer than this are measured in parts: one call over a megabyte costs more than its
// parts together, and its cost grows faster than its length.
constexpr qsizetype kPiece = 4096;
// Texts up to this many units are measured whole first: most texts fit, and then one
// measurement answers.
constexpr qsizetype kShort = 128;

const QString kEllipsis = QStringLiteral("...");

// Texts up to this many units have their widths kept; at most this many per font, and fonts.
constexpr qsizetype kKeptLength = 64;
constexpr qsizetype kKeptWidths = 8192;
constexpr qsizetype kKeptFonts = 32;

// What is kept per font on this thread: the widths of short texts and the plain glyphs.
struct KeptFont {
    std::shared_ptr<QHash<QString, int>> widths = std::make_shared<QHash<QString, int>>();
    std::shared_ptr<const PlainGlyphs> plain;
};

std::shared_ptr<const PlainGlyphs> makePlainGlyphs(const QFont& font, const QPaintDevice* device)
{
    auto g = std::make_shared<PlainGlyphs>();
    const QFont f = device ? QFont(font, device) : font;
    // Spacing, capitals and stretching change what Qt draws for each character; underlines and
    // strike-outs are drawn by Qt with the text.
    const bool decorated = f.underline() || f.overline() || f.strikeOut() || f.letterSpacing() != 0
                           || f.wordSpacing() != 0 || f.capitalization() != QFont::MixedCase
                           || (f.stretch() != QFont::AnyStretch && f.stretch() != QFont::Unstretched);
    if (decorated)
        return g;
    g->raw = QRawFont::fromFont(f);
    if (!g->raw.isValid())
        return g;
    QChar chars[256];
    for (int c = 0; c < 256; ++c)
        chars[c] = QChar(char16_t(c));
    int n = 256;
    if (!g->raw.glyphIndexesForChars(chars, 256, g->glyph.data(), &n) || n != 256)
        return g;
    for (int c = 0; c < 0x20; ++c)
        g->glyph[size_t(c)] = 0;
    for (int c = 0x7F; c < 0xA0; ++c)
        g->glyph[size_t(c)] = 0;
    g->glyph[0xAD] = 0; // the soft hyphen shows only at a break
    // Whole pixels, so that a text drawn in pieces, each where the one before measured its end,
    // shows as the text drawn whole.
    const QFontMetricsF fm(f, device);
    for (int c = 0; c < 256; ++c) {
        if (g->glyph[size_t(c)] != 0)
            g->advance[size_t(c)] = std::max<qint32>(0, qint32(std::lround(fm.horizontalAdvance(QChar(char16_t(c))))));
    }
    g->usable = true;
    return g;
}

// The kept values of a font on this thread. Everything that decides a width or a glyph is in
// the key: the font's description, kerning, hinting, antialiasing and the device's resolution.
const KeptFont& keptFor(const QFont& font, const QPaintDevice* device)
{
    // Painting sets the same font again and again: the last one is found without making its
    // key. (QFont's equality covers every property the key holds.)
    struct Last {
        QFont font;
        int dpiX = 0, dpiY = 0;
        std::shared_ptr<const KeptFont> kept;
    };
    thread_local Last last;
    const int dpiX = device ? device->logicalDpiX() : 0;
    const int dpiY = device ? device->logicalDpiY() : 0;
    if (last.kept && last.dpiX == dpiX && last.dpiY == dpiY && last.font == font)
        return *last.kept;

    thread_local QHash<QString, std::shared_ptr<const KeptFont>> fonts;
    // toString() leaves out the overline, which the captured glyphs would carry.
    const QString key = font.toString() + QLatin1Char('/') + QString::number(int(font.overline())) + QLatin1Char('/')
                        + QString::number(int(font.kerning())) + QLatin1Char('/')
                        + QString::number(int(font.hintingPreference())) + QLatin1Char('/')
                        + QString::number(int(font.styleStrategy())) + QLatin1Char('/')
                        + QString::number(dpiX) + QLatin1Char('x') + QString::number(dpiY);
    auto it = fonts.find(key);
    if (it == fonts.end()) {
        if (fonts.size() >= kKeptFonts)
            fonts.clear(); // measurers still holding theirs keep them
        auto kept = std::make_shared<KeptFont>();
        kept->plain = makePlainGlyphs(font, device);
        it = fonts.insert(key, std::move(kept));
    }
    last = Last{font, dpiX, dpiY, *it};
    return **it;
}

// Qt ends a measured text at its first U+009C (the separator of a text's variants).
QStringView beforeSeparator(QStringView s)
{
    const qsizetype p = s.indexOf(QChar(0x9C));
    return p < 0 ? s : s.first(p);
}

} // namespace

const GlyphMask& PlainGlyphs::mask(char16_t c) const
{
    GlyphMask& m = masks[c];
    if (m.made)
        return m;
    m.made = true;
    if (!usable || glyph[c] == 0)
        return m;
    // Qt draws the glyph once, pen position in the middle of a probe well larger than the font.
    const int side = int(std::ceil(raw.pixelSize())) * 4 + 16;
    const int origin = side / 2;
    QImage probe(side, side, QImage::Format_RGB32);
    probe.fill(0xFFFFFFFFu);
    {
        QPainter p(&probe);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setRenderHint(QPainter::TextAntialiasing, false);
        p.setPen(QColor(0, 0, 0));
        QGlyphRun run;
        run.setRawFont(raw);
        run.setGlyphIndexes({glyph[c]});
        run.setPositions({QPointF(0, 0)});
        p.drawGlyphRun(QPointF(origin, origin), run);
    }
    int left = side, top = side, right = -1, bottom = -1;
    for (int y = 0; y < side; ++y) {
        const auto* line = reinterpret_cast<const quint32*>(probe.constScanLine(y));
        for (int x = 0; x < side; ++x) {
            const quint32 px = line[x];
            if (px == 0xFFFFFFFFu)
                continue;
            if (px != 0xFF000000u || x == 0 || y == 0 || x == side - 1 || y == side - 1)
                return m; // shades, or ink that may go on past the probe: Qt draws it
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right >= 0) {
        m.dx = left - origin;
        m.dy = top - origin;
        m.width = right - left + 1;
        m.height = bottom - top + 1;
        m.ink.resize(size_t(m.width) * size_t(m.height));
        for (int y = 0; y < m.height; ++y) {
            const auto* line = reinterpret_cast<const quint32*>(probe.constScanLine(top + y));
            for (int x = 0; x < m.width; ++x)
                m.ink[size_t(y) * size_t(m.width) + size_t(x)] = line[left + x] == 0xFF000000u ? 1 : 0;
        }
    }
    m.usable = true;
    return m;
}

TextFit::TextFit(const QFont& font, const QPaintDevice* device)
    : m_fm(font, device)
    , m_fmf(font, device)
{
    const KeptFont& kept = keptFor(font, device);
    m_widths = kept.widths;
    m_plain = kept.plain;
    m_latin.fill(-1);
}

void TextFit::setTabs(bool expand, int tabWidth)
{
    m_expandTabs = expand;
    m_tabWidth = std::max(1, tabWidth);
}

bool TextFit::isPlain(QStringView s) const
{
    switch (m_shaping) {
    case Shaping::Plain:
        return m_plain->usable;
    case Shaping::Shaped:
        return false;
    case Shaping::Auto:
        break;
    }
    if (!m_plain->usable)
        return false;
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u >= 256 || (m_plain->glyph[u] == 0 && !(m_expandTabs && u == u'\t')))
            return false;
    }
    return true;
}

int TextFit::exactWidth(QStringView s, bool plain) const
{
    qint64 w = 0;
    if (plain && m_plain->measure(s, w))
        return int(std::min<qint64>(w, std::numeric_limits<int>::max()));
    s = beforeSeparator(s);
    if (s.size() <= kKeptLength) {
        QString text = s.toString();
        const auto kept = m_widths->constFind(text);
        if (kept != m_widths->constEnd())
            return *kept;
        const int w = m_fm.horizontalAdvance(text);
        if (m_widths->size() >= kKeptWidths)
            m_widths->clear();
        m_widths->insert(std::move(text), w);
        return w;
    }
    if (s.size() <= kPiece)
        return m_fm.horizontalAdvance(QString::fromRawData(s.data(), s.size()));
    int x = 0;
    qsizetype start = 0;
    while (start < s.size()) {
        qsizetype end = std::min(s.size(), start + kPiece);
        if (end < s.size() && s[end].isLowSurrogate())
            ++end;
        x += m_fm.horizontalAdvance(QString::fromRawData(s.data() + start, end - start));
        start = end;
    }
    return x;
}

int TextFit::width(QStringView s) const { return widthAs(s, isPlain(s)); }

int TextFit::widthAs(QStringView s, bool plain) const
{
    if (!m_expandTabs || !s.contains(QLatin1Char('\t')))
        return exactWidth(s, plain);
    int x = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = s.indexOf(QLatin1Char('\t'), start);
        x += exactWidth(s.mid(start, (tab < 0 ? s.size() : tab) - start), plain);
        if (tab < 0)
            return x;
        x = (x / m_tabWidth + 1) * m_tabWidth;
        start = tab + 1;
    }
}

int TextFit::exactWidthWith(QStringView s, QStringView suffix, bool plain) const
{
    if (suffix.isEmpty())
        return widthAs(s, plain);
    QString joined;
    joined.reserve(s.size() + suffix.size());
    joined.append(s);
    joined.append(suffix);
    return widthAs(joined, plain);
}

qreal TextFit::tabStop(qreal x) const { return (std::floor(x / m_tabWidth) + 1) * m_tabWidth; }

qreal TextFit::advanceOf(QStringView s, qsizetype i) const
{
    const QChar c = s[i];
    if (c.unicode() < 256) {
        qreal& a = m_latin[c.unicode()];
        if (a < 0)
            a = m_plain->usable && m_plain->glyph[c.unicode()] != 0 ? qreal(m_plain->advance[c.unicode()])
                                                                  : m_fmf.horizontalAdvance(c);
        return a;
    }
    char32_t key = c.unicode();
    QStringView glyph = s.mid(i, 1);
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        key = QChar::surrogateToUcs4(c, s[i + 1]);
        glyph = s.mid(i, 2);
    } else if (c.isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate()) {
        return 0;
    }
    const auto it = m_other.constFind(key);
    if (it != m_other.constEnd())
        return *it;
    const qreal a = glyph.size() == 1 ? m_fmf.horizontalAdvance(c) : m_fmf.horizontalAdvance(glyph.toString());
    if (m_other.size() < 4096) // a text of every character of the plane need not keep them all
        m_other.insert(key, a);
    return a;
}

qreal TextFit::estimate(QStringView s, qsizetype from, qsizetype to, qreal x) const
{
    for (qsizetype i = from; i < to; ++i)
        x = (m_expandTabs && s[i] == QLatin1Char('\t')) ? tabStop(x) : x + advanceOf(s, i);
    return x;
}

qsizetype TextFit::fit(QStringView s, int limit, QStringView suffix) const
{
    const qsizetype n = s.size();
    if (n == 0 || limit < 0)
        return 0;
    // Plain text: its prefixes grow by their characters' advances, so counting them up to the
    // limit answers, going no further into s than what fits.
    qint64 suffixWidth = 0;
    const bool plain = isPlain(s) && (suffix.isEmpty() || m_plain->measure(suffix, suffixWidth));
    if (plain) {
        const qint64 room = limit;
        const PlainGlyphs& g = *m_plain;
        qint64 x = suffixWidth;
        qsizetype k = 0;
        if (x <= room) {
            for (; k < n; ++k) {
                const char16_t c = s[k].unicode();
                if (c >= 256 || g.glyph[c] == 0)
                    break;
                x += g.advance[c];
                if (x > room)
                    return k;
            }
        }
        if (k == n || x > room)
            return k;
    }

    // Whether the first k units fit; no units count as fitting, so the answer is at least 0.
    auto fitsAt = [&](qsizetype k) { return k == 0 || exactWidthWith(s.first(k), suffix, plain) <= limit; };
    if (n <= kShort && fitsAt(n))
        return n;

    // Where the characters' own advances run out of room.
    const qreal budget = limit - (suffix.isEmpty() ? 0 : estimate(suffix, 0, suffix.size()));
    qsizetype k = 0;
    qreal x = 0;
    while (k < n) {
        const qreal next = (m_expandTabs && s[k] == QLatin1Char('\t')) ? tabStop(x) : x + advanceOf(s, k);
        if (next > budget)
            break;
        x = next;
        ++k;
    }

    // From there, steps of growing size find a fitting count and a longer one that does not
    // fit; halving the gap between them ends at the answer.
    qsizetype lo = 0, hi = 0;
    if (fitsAt(k)) {
        lo = k;
        for (qsizetype step = 1;; step *= 2) {
            const qsizetype probe = k + step;
            if (probe >= n) {
                if (lo == n || fitsAt(n))
                    return n;
                hi = n;
                break;
            }
            if (!fitsAt(probe)) {
                hi = probe;
                break;
            }
            lo = probe;
        }
    } else {
        hi = k;
        for (qsizetype step = 1;; step *= 2) {
            const qsizetype probe = k - step;
            if (probe <= 0) {
                lo = 0;
                break;
            }
            if (fitsAt(probe)) {
                lo = probe;
                break;
            }
            hi = probe;
        }
    }
    while (hi - lo > 1) {
        const qsizetype mid = lo + (hi - lo) / 2;
        if (fitsAt(mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

int TextFit::widthUpTo(QStringView s, int limit) const
{
    if (s.size() <= kShort || limit == std::numeric_limits<int>::max())
        return width(s);
    if (fit(s, limit) < s.size())
        return std::max(limit, 0) + 1;
    return width(s);
}

QString TextFit::elide(QStringView s, int limit, bool always) const
{
    const qsizetype n = s.size();
    if (!always && fits(s, limit))
        return s.toString();
    qsizetype k = fit(s, limit, kEllipsis);
    if (k == n)
        return s.toString() + kEllipsis;
    if (k > 0 && s[k - 1].isHighSurrogate())
        --k;
    return s.first(k).toString() + kEllipsis;
}

} // namespace platform
