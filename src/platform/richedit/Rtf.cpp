/*
 * Reads RTF into runs of formatted text and writes QTextDocument content back as RTF. Reader walks
 * the characters once and keeps a stack of Group copies, so each brace opens a scope that inherits
 * the destination, Unicode skip count and character format, and the closing brace restores them.
 * It hands text to an RtfSink in runs of equal format, and fills RtfTables as it reads.
 * RtfToDocument collects the sink calls first and replays them into a DocumentSink once the tables
 * are complete. DocumentToRtf numbers fonts and colours with RtfTableWriter while it writes the
 * body, puts the tables in front of it, and escapes every piece of text with RtfEscapeText.
 */
#include "platform/richedit/Rtf.h"

#include "platform/text/Text.h"

#include <QByteArray>
#include <QFont>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Destinations whose text is not part of the document.
bool skippedDestination(const QString& word)
{
    // Names match exactly, case included. Because '{' copies the group, every group nested inside
    // a skipped one is skipped as well.
    static const char* const names[] = {"stylesheet", "info", "pict", "header", "footer", "headerl", "headerr",
                                        "footerl", "footerr", "headerf", "footerf", "object", "listtable",
                                        "listoverridetable", "rsidtbl", "generator", "themedata", "datastore",
                                        "latentstyles", "xmlnstbl", "filetbl", "revtbl", "fldinst", "footnote",
                                        "annotation", "colorschememapping", "mmathPr"};
    for (const char* n : names)
        if (word == QLatin1String(n))
            return true;
    return false;
}

bool underlineWord(const QString& word)
{
    // Every underline style maps to the single underline flag of RtfFormat. A parameter of 0 turns
    // it off, as \b0 does for bold.
    static const char* const names[] = {"ul", "uld", "uldb", "ulw", "ulwave", "uldash", "uldashd", "uldashdd", "ulth",
                                        "ulhwave", "ulldash", "ulthd", "ulthdash"};
    for (const char* n : names)
        if (word == QLatin1String(n))
            return true;
    return false;
}

// Gives the value of one hexadecimal digit in either case, or -1 for any other character; a -1
// makes the caller drop the whole \'hh escape.
int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

enum class Dest { Text, FontTable, ColorTable, Skip };

struct Group {
    Dest dest = Dest::Text;
    int unicodeSkip = 1;
    RtfFormat format;
};

class Reader {
public:
    // The source text is held by reference and must outlive read().
    Reader(const QString& rtf, RtfSink& sink, RtfTables& tables) : m_rtf(rtf), m_sink(sink), m_tables(tables) {}

    // A backslash starts a control symbol or word, and anything other than a brace, a raw line end
    // or a backslash is text of the current group. Every break out of the loop still reaches the
    // final flush, so text read before a damaged part is delivered.
    void read()
    {
        constexpr size_t kMaxDepth = 256;
        const QString& rtf = m_rtf;
        const qsizetype n = rtf.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = rtf[i];
            if (c == u'{') {
                // Pending \'hh bytes are decoded before the group changes, so they keep the format
                // and destination of the group they were read in.
                flushPending();
                // At 256 open groups reading stops; the text collected so far is still flushed.
                if (m_stack.size() >= kMaxDepth)
                    break;
                m_stack.push_back(m_stack.back());
                ++i;
                continue;
            }
            if (c == u'}') {
                flushPending();
                // Only the base group is left, so this brace closes nothing. Text after the
                // document's own closing brace stays in the base group and is read as document
                // text.
                if (m_stack.size() == 1)
                    break; // a closing brace with no group open
                // A font entry written without its ';' is committed when its group closes. After a
                // ';' the name is already empty, so committing again stores nothing.
                if (m_stack.back().dest == Dest::FontTable)
                    commitFont();
                m_stack.pop_back();
                m_skipChars = 0;
                ++i;
                continue;
            }
            if (c == u'\r' || c == u'\n') {
                ++i;
                continue;
            }
            if (c != u'\\') {
                if (m_skipChars > 0) {
                    --m_skipChars;
                    ++i;
                    continue;
                }
                add(QString(c));
                ++i;
                continue;
            }
            // A control symbol or word.
            ++i;
            if (i >= n)
                break;
            const QChar s = rtf[i];
            // An escaped backslash or brace is literal text and, like a plain character, can be
            // consumed as a fallback character.
            if (s == u'\\' || s == u'{' || s == u'}') {
                if (m_skipChars > 0)
                    --m_skipChars;
                else
                    add(QString(s));
                ++i;
                continue;
            }
            if (s == u'\'') {
                const int h1 = i + 1 < n ? hexValue(rtf[i + 1]) : -1;
                const int h2 = i + 2 < n ? hexValue(rtf[i + 2]) : -1;
                // The escape takes three characters even when a digit is bad or missing; in that
                // case it adds nothing.
                i += 3;
                if (h1 < 0 || h2 < 0)
                    continue;
                if (m_skipChars > 0) {
                    --m_skipChars;
                    continue;
                }
                // Bytes are collected rather than added one by one, so a row of escapes is decoded
                // in a single call. In a skipped group the bytes are dropped here.
                if (m_stack.back().dest != Dest::Skip)
                    m_pending.append(char(h1 * 16 + h2));
                continue;
            }
            // Any escape from here on may change the format, so pending bytes go out first, under
            // the format they were read with.
            flushPending();
            if (s == u'*') {
                // \* marks the whole current group as skipped, whatever destination word follows
                // it.
                m_stack.back().dest = Dest::Skip;
                ++i;
                continue;
            }
            if (s == u'~') {
                add(QString(QChar(0xA0)));
                ++i;
                continue;
            }
            // An optional hyphen adds nothing; a non-breaking hyphen becomes a plain '-'.
            if (s == u'-' || s == u'_') {
                if (s == u'_')
                    add(QStringLiteral("-"));
                ++i;
                continue;
            }
            if (s == u'\r' || s == u'\n') {
                // An escaped line end is a paragraph mark.
                controlWord(QStringLiteral("par"), false, 0);
                ++i;
                continue;
            }
            if (!s.isLetter()) {
                ++i;
                continue;
            }
            qsizetype j = i;
            // A control word is at most 32 ASCII letters. The letters of a longer word beyond that
            // are read as text.
            while (j < n && rtf[j].unicode() < 128 && rtf[j].isLetter() && j - i < 32)
                ++j;
            const QString word = rtf.mid(i, j - i);
            bool hasParam = false;
            bool negative = false;
            long long param = 0;
            // A '-' is taken as the sign even with no digits after it; hasParam then stays false
            // and the word acts as if it had no parameter.
            if (j < n && rtf[j] == u'-') {
                negative = true;
                ++j;
            }
            int digits = 0;
            while (j < n && rtf[j].isDigit() && rtf[j].unicode() < 128) {
                // Only the first 10 digits count, which keeps the number within long long;
                // controlWord clamps it further.
                if (digits < 10)
                    param = param * 10 + (rtf[j].unicode() - '0');
                ++digits;
                hasParam = true;
                ++j;
            }
            if (negative)
                param = -param;
            // One space ends the word and belongs to it; a second space is text.
            if (j < n && rtf[j] == u' ')
                ++j;
            i = j;
            // \bin takes its number as a count of raw characters to jump over, never past the end
            // of the text. \bin without a number is ignored.
            if (word == QLatin1String("bin") && hasParam) {
                // Binary data: its bytes are no text.
                i += qsizetype(std::clamp<long long>(param, 0, n - i));
                continue;
            }
            controlWord(word, hasParam, param);
        }
        flush();
    }

private:
    // Text of the current group: the document's text, a font name or colour table separators.
    void add(const QString& s)
    {
        flushPending();
        Group& g = m_stack.back();
        switch (g.dest) {
        case Dest::Skip: return;
        case Dest::FontTable:
            for (QChar c : s) {
                if (c == u';')
                    commitFont();
                else
                    m_fontName += c;
            }
            return;
        case Dest::ColorTable:
            for (QChar c : s) {
                if (c == u';') {
                    // Each ';' ends one colour entry. An entry with no \red, \green or \blue, such
                    // as the empty first one, is stored as an invalid colour, which means
                    // automatic; a component left unset is 0.
                    m_tables.colors.push_back(m_colorSet ? QColor(m_red, m_green, m_blue) : QColor());
                    m_red = m_green = m_blue = 0;
                    m_colorSet = false;
                }
            }
            return;
        case Dest::Text:
            // Neighbouring text with an equal format joins one run. A change of format sends the
            // run collected so far, so the sink gets each run once, with a single format.
            if (!m_run.isEmpty() && !(m_runFormat == g.format))
                flushRun();
            m_runFormat = g.format;
            m_run += s;
            return;
        }
    }

    void flushPending()
    {
        if (m_pending.isEmpty())
            return;
        const QString decoded = decodeCp1252(m_pending);
        // The bytes are cleared before add because add calls back into this method; without the
        // clear it would decode the same bytes again without end.
        m_pending.clear();
        add(decoded);
    }

    void flushRun()
    {
        if (m_run.isEmpty())
            return;
        m_sink.text(m_run, m_runFormat);
        m_run.clear();
    }

    void flush()
    {
        flushPending();
        flushRun();
    }

    void commitFont()
    {
        // Names are trimmed, and an empty name stores nothing. A later entry with the same number
        // replaces the earlier one.
        const QString name = m_fontName.trimmed();
        if (!name.isEmpty())
            m_tables.fonts[m_fontNumber] = name;
        m_fontName.clear();
    }

    void controlWord(const QString& word, bool hasParam, long long param)
    {
        Group& g = m_stack.back();
        RtfFormat& f = g.format;
        // A toggle with no parameter or a nonzero one turns on, and \b0 turns off. value is the
        // parameter clamped to ±1000000 for the int fields.
        const bool on = !hasParam || param != 0;
        const int value = int(std::clamp<long long>(param, -1000000, 1000000));
        // Unicode escapes count their fallback characters in every destination.
        if (word == QLatin1String("uc") && hasParam) {
            g.unicodeSkip = std::clamp(value, 0, 16);
            return;
        }
        if (word == QLatin1String("u") && hasParam) {
            long long v = param;
            if (v < 0)
                v += 65536;
            if (v >= 0 && v <= 0xFFFF)
                add(QString(QChar(char16_t(v))));
            m_skipChars = g.unicodeSkip;
            return;
        }
        // Destination words are checked first in every group. Other words are read by the
        // destination in force, and in a skipped group they change nothing.
        if (word == QLatin1String("fonttbl")) {
            g.dest = Dest::FontTable;
        } else if (word == QLatin1String("colortbl")) {
            g.dest = Dest::ColorTable;
            m_colorSet = false;
        } else if (skippedDestination(word)) {
            g.dest = Dest::Skip;
        } else if (g.dest == Dest::FontTable) {
            // In the font table only \f with a number matters: it starts a new entry under that
            // number. Any other word in the table is ignored.
            if (word == QLatin1String("f") && hasParam) {
                m_fontName.clear();
                m_fontNumber = value;
            }
        } else if (g.dest == Dest::ColorTable) {
            // Components are clamped to 0..255 and take effect at the next ';'.
            if (word == QLatin1String("red")) {
                m_red = std::clamp(value, 0, 255);
                m_colorSet = true;
            } else if (word == QLatin1String("green")) {
                m_green = std::clamp(value, 0, 255);
                m_colorSet = true;
            } else if (word == QLatin1String("blue")) {
                m_blue = std::clamp(value, 0, 255);
                m_colorSet = true;
            }
        } else if (g.dest == Dest::Skip) {
            return;
        } else if (word == QLatin1String("par")) {
            // A mark sends the pending run first, so the sink receives text and marks in document
            // order. The mark carries the format in force, including the paragraph's alignment.
            flushRun();
            m_sink.paragraph(f);
        } else if (word == QLatin1String("line")) {
            flushRun();
            m_sink.lineBreak(f);
        } else if (word == QLatin1String("tab")) {
            add(QStringLiteral("\t"));
        } else if (word == QLatin1String("emdash")) {
            add(QString(QChar(0x2014)));
        } else if (word == QLatin1String("endash")) {
            add(QString(QChar(0x2013)));
        } else if (word == QLatin1String("bullet")) {
            add(QString(QChar(0x2022)));
        } else if (word == QLatin1String("lquote")) {
            add(QString(QChar(0x2018)));
        } else if (word == QLatin1String("rquote")) {
            add(QString(QChar(0x2019)));
        } else if (word == QLatin1String("ldblquote")) {
            add(QString(QChar(0x201C)));
        } else if (word == QLatin1String("rdblquote")) {
            add(QString(QChar(0x201D)));
        } else if (word == QLatin1String("deff") && hasParam) {
            m_tables.defaultFont = value;
        } else if (word == QLatin1String("b")) {
            f.bold = on;
        } else if (word == QLatin1String("i")) {
            f.italic = on;
        } else if (underlineWord(word)) {
            f.underline = on;
        } else if (word == QLatin1String("ulnone")) {
            f.underline = false;
        } else if (word == QLatin1String("strike") || word == QLatin1String("striked")) {
            f.strike = on;
        } else if (word == QLatin1String("plain")) {
            // \plain resets only character formatting; alignment is a paragraph property and stays
            // until \pard.
            const RtfAlign align = f.align;
            f = RtfFormat{};
            f.align = align;
        } else if (word == QLatin1String("f") && hasParam) {
            f.font = value;
        } else if (word == QLatin1String("fs") && hasParam) {
            // Half-points are clamped to 0..3276, so \fs24 is 12 points; 0 leaves the size to the
            // reader.
            f.halfPoints = std::clamp(value, 0, 3276);
        } else if (word == QLatin1String("cf") && hasParam) {
            // A negative index becomes 0, meaning automatic colour or no highlight. An index past
            // the table turns into an invalid colour later, in RtfTables::color.
            f.color = std::max(value, 0);
        } else if ((word == QLatin1String("highlight") || word == QLatin1String("cb")) && hasParam) {
            f.highlight = std::max(value, 0);
        } else if (word == QLatin1String("sub")) {
            f.offset = -1;
        } else if (word == QLatin1String("super")) {
            f.offset = 1;
        } else if (word == QLatin1String("nosupersub")) {
            f.offset = 0;
        } else if (word == QLatin1String("up")) {
            f.offset = hasParam && param == 0 ? 0 : 1;
        } else if (word == QLatin1String("dn")) {
            f.offset = hasParam && param == 0 ? 0 : -1;
        } else if (word == QLatin1String("pard")) {
            f.align = RtfAlign::Left;
        } else if (word == QLatin1String("ql")) {
            f.align = RtfAlign::Left;
        } else if (word == QLatin1String("qc")) {
            f.align = RtfAlign::Center;
        } else if (word == QLatin1String("qr")) {
            f.align = RtfAlign::Right;
        } else if (word == QLatin1String("qj")) {
            f.align = RtfAlign::Justify;
        }
    }

    const QString& m_rtf;
    RtfSink& m_sink;
    RtfTables& m_tables;
    // Starts with the base group, which is never popped.
    std::vector<Group> m_stack{Group{}};
    QByteArray m_pending; // bytes of \'hh escapes, decoded together
    QString m_run;
    RtfFormat m_runFormat;
    // Decremented by plain characters, escaped symbols and \'hh escapes, and reset when a group
    // closes.
    int m_skipChars = 0; // fallback characters after a \u escape
    // Number and name of the font entry being read; they are committed at ';' or at the entry's
    // closing brace.
    int m_fontNumber = 0;
    QString m_fontName;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    // Tells an entry that set any component apart from an empty one.
    bool m_colorSet = false;
};

// Builds a document from the reader's runs. A paragraph mark opens the next paragraph only when
// more follows, so the document's last mark leaves no empty paragraph behind.
class DocumentSink : public RtfSink {
public:
    // The cursor starts at the beginning of the document and text is only ever inserted at its
    // position, so the document is built in order.
    DocumentSink(QTextDocument& document, const RtfTables& tables) : m_cursor(&document), m_tables(tables) {}

    void text(const QString& run, const RtfFormat& format) override
    {
        // Opens the paragraph that an earlier mark left pending, then sets this paragraph's
        // alignment before inserting.
        openPending();
        align(format);
        // Line ends that came as escaped characters end paragraphs, as they read in a cell.
        QString t = run;
        // QTextCursor::insertText turns each '\n' into a new block, so CR LF and CR are first
        // reduced to a single '\n' each. "a\r\nb" then gives the two blocks "a" and "b".
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        m_cursor.insertText(t, charFormat(format));
    }
    void paragraph(const RtfFormat& format) override
    {
        openPending();
        align(format);
        // With "a\par\par", the second mark opens the block the first one left pending and leaves
        // its own pending. The result is a block "a" and one empty block.
        m_pendingBlock = true;
    }
    // U+2028 stays inside the paragraph as a line break, and RtfEscapeText writes it back as
    // \line.
    void lineBreak(const RtfFormat& format) override { text(QString(QChar::LineSeparator), format); }

private:
    void openPending()
    {
        if (m_pendingBlock)
            m_cursor.insertBlock();
        m_pendingBlock = false;
    }
    void align(const RtfFormat& format)
    {
        Qt::Alignment a = Qt::AlignLeft;
        switch (format.align) {
        case RtfAlign::Center: a = Qt::AlignHCenter; break;
        case RtfAlign::Right: a = Qt::AlignRight; break;
        case RtfAlign::Justify: a = Qt::AlignJustify; break;
        case RtfAlign::Left: break;
        }
        // The current block is changed only when its alignment differs; the last text or mark of a
        // paragraph decides it.
        if (m_cursor.blockFormat().alignment() != a) {
            QTextBlockFormat b;
            b.setAlignment(a);
            m_cursor.mergeBlockFormat(b);
        }
    }
    // Weight, italic, underline and strike-out are always set. With no font name, a size of 0 or
    // an automatic colour, the run keeps the document's defaults for those.
    QTextCharFormat charFormat(const RtfFormat& f) const
    {
        QTextCharFormat c;
        c.setFontWeight(f.bold ? QFont::Bold : QFont::Normal);
        c.setFontItalic(f.italic);
        c.setFontUnderline(f.underline);
        c.setFontStrikeOut(f.strike);
        const QString name = m_tables.fontName(f.font);
        if (!name.isEmpty())
            c.setFontFamilies(QStringList{name});
        if (f.halfPoints > 0)
            c.setFontPointSize(f.halfPoints / 2.0);
        if (const QColor fg = m_tables.color(f.color); fg.isValid())
            c.setForeground(fg);
        if (const QColor bg = m_tables.color(f.highlight); bg.isValid())
            c.setBackground(bg);
        if (f.offset != 0)
            c.setVerticalAlignment(f.offset < 0 ? QTextCharFormat::AlignSubScript : QTextCharFormat::AlignSuperScript);
        return c;
    }

    QTextCursor m_cursor;
    const RtfTables& m_tables;
    bool m_pendingBlock = false;
};

} // namespace

// Only the first two characters are checked; the rest need not be valid RTF.
bool IsRtfText(const QString& text) { return text.startsWith(QStringLiteral("{\\")); }

QString RtfTables::fontName(int number) const
{
    // Every negative number, not only -1, maps to the default font. A number that is not in the
    // table gives an empty name.
    const auto it = fonts.find(number < 0 ? defaultFont : number);
    return it == fonts.end() ? QString() : it->second;
}

QColor RtfTables::color(int index) const
{
    // Index 0 is the automatic entry and never yields a colour.
    if (index <= 0 || size_t(index) >= colors.size())
        return QColor();
    return colors[size_t(index)];
}

void ReadRtf(const QString& rtf, RtfSink& sink, RtfTables* tables)
{
    // Without tables from the caller, the reader fills a local set that is dropped after reading.
    RtfTables own;
    Reader reader(rtf, sink, tables ? *tables : own);
    reader.read();
}

QString RtfEscapeText(const QString& text)
{
    QString body;
    body.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const ushort u = c.unicode();
        if (c == u'\r') {
            // A CR LF pair gives one paragraph mark, and so does a lone CR or LF.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            body += QStringLiteral("\\par ");
        } else if (c == u'\n') {
            body += QStringLiteral("\\par ");
        } else if (u == 0x2028) {
            body += QStringLiteral("\\line ");
        } else if (c == u'\t') {
            body += QStringLiteral("\\tab ");
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            body += u'\\';
            body += c;
        } else if (u < 0x80) {
            body += c;
        } else {
            // A character that belongs to the code page becomes one \'hh escape in lowercase hex.
            const QByteArray b = encodeCp1252(QString(c));
            if (b.size() == 1 && b[0] != '?') {
                body += QStringLiteral("\\'") + QString::number(uchar(b[0]), 16).rightJustified(2, u'0');
            } else {
                // Unicode escape (a signed 16-bit number) with "?" for readers without Unicode.
                body += QStringLiteral("\\u") + QString::number(short(u)) + QLatin1Char('?');
            }
        }
    }
    return body;
}

int RtfTableWriter::font(const QString& name)
{
    // Names are compared exactly, case included. A known name returns its first position, so each
    // name keeps one number.
    qsizetype i = m_fonts.indexOf(name);
    if (i < 0) {
        m_fonts << name;
        i = m_fonts.size() - 1;
    }
    return int(i);
}

int RtfTableWriter::color(QRgb rgb)
{
    // Alpha is forced to opaque, so colours that differ only in alpha share one entry. The number
    // is the position plus 1, because entry 0 is automatic: red, blue, red give 1, 2, 1.
    const QRgb key = rgb | 0xFF000000u;
    const auto it = std::find(m_colors.begin(), m_colors.end(), key);
    if (it != m_colors.end())
        return int(it - m_colors.begin()) + 1;
    m_colors.push_back(key);
    return int(m_colors.size());
}

QString RtfTableWriter::fontTable() const
{
    QString out = QStringLiteral("{\\fonttbl");
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        QString name = m_fonts[i];
        name.remove(u';'); // the end of an entry
        // The font number is the list position, matching the numbers that font() returned.
        out += QStringLiteral("{\\f") + QString::number(i) + QLatin1Char(' ') + RtfEscapeText(name) + QStringLiteral(";}");
    }
    return out + u'}';
}

QString RtfTableWriter::colorTable() const
{
    // The ';' right after the word makes an empty entry 0, which the reader keeps as the automatic
    // colour.
    QString out = QStringLiteral("{\\colortbl;");
    for (QRgb c : m_colors)
        out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
    return out + u'}';
}

void RtfToDocument(const QString& rtf, QTextDocument& document)
{
    // The document is emptied first, so an empty or unreadable RTF leaves an empty document.
    document.clear();
    RtfTables tables;
    // The tables come first in a document; a run is formatted once they are known.
    struct Collected {
        QString run;
        RtfFormat format;
        int kind; // 0 text, 1 paragraph, 2 line
    };
    struct Collector : RtfSink {
        std::vector<Collected> items;
        void text(const QString& run, const RtfFormat& format) override { items.push_back({run, format, 0}); }
        void paragraph(const RtfFormat& format) override { items.push_back({QString(), format, 1}); }
        void lineBreak(const RtfFormat& format) override { items.push_back({QString(), format, 2}); }
    } collector;
    ReadRtf(rtf, collector, &tables);
    DocumentSink sink(document, tables);
    // Replays the calls in the order they were read, now with the complete tables for font names
    // and colours.
    for (const Collected& item : collector.items) {
        if (item.kind == 0)
            sink.text(item.run, item.format);
        else if (item.kind == 1)
            sink.paragraph(item.format);
        else
            sink.lineBreak(item.format);
    }
}

QString RtfOnOneLine(const QString& rtf)
{
    const auto isLineEnd = [](QChar c) { return c == u'\r' || c == u'\n'; };
    QString out;
    out.reserve(rtf.size());
    qsizetype i = 0;
    const qsizetype n = rtf.size();
    // Works on raw characters without tracking groups; only the escapes decide how each line end
    // is rewritten.
    while (i < n) {
        const QChar c = rtf[i];
        if (isLineEnd(c)) {
            ++i;
            continue;
        }
        if (c != u'\\') {
            out += c;
            ++i;
            continue;
        }
        // A backslash at the very end is kept as it is.
        if (i + 1 >= n) {
            out += c;
            break;
        }
        const QChar next = rtf[i + 1];
        if (isLineEnd(next)) {
            // "\" before a line end is a paragraph mark.
            out += QStringLiteral("\\par ");
            i += 2;
            // A CR LF after the backslash counts as one line end and gives one \par.
            if (next == u'\r' && i < n && rtf[i] == u'\n')
                ++i;
            continue;
        }
        // Copying the symbol as a pair keeps an escaped backslash before a line end as two
        // characters. The line end is then dropped instead of becoming \par.
        if (!(next.isLetter() && next.unicode() < 0x80)) {
            // A control symbol: the backslash and its character.
            out += c;
            out += next;
            i += 2;
            continue;
        }
        // A control word: letters, an optional signed number, then its delimiter.
        qsizetype j = i + 1;
        while (j < n && rtf[j].unicode() < 0x80 && rtf[j].isLetter())
            ++j;
        if (j < n && rtf[j] == u'-')
            ++j;
        while (j < n && rtf[j].unicode() < 0x80 && rtf[j].isDigit())
            ++j;
        out += QStringView(rtf).mid(i, j - i);
        i = j;
        // This line end was the word's delimiter, so a single space replaces it. "\b", a line end,
        // then "Text" becomes "\b Text" rather than the word "bText"; several line ends in a row
        // give one space.
        if (i < n && isLineEnd(rtf[i])) {
            out += u' ';
            while (i < n && isLineEnd(rtf[i]))
                ++i;
        }
    }
    return out;
}

QString DocumentToRtf(const QTextDocument& document)
{
    const QFont base = document.defaultFont();
    RtfTableWriter tables;
    // The default font is registered first so that it gets number 0, the font that \deff0 names.
    tables.font(base.family());
    // A default font set in pixels has no point size (below 0); 8 points is written for it.
    const double basePoints = base.pointSizeF() > 0 ? base.pointSizeF() : 8.0;
    QString body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        // Each paragraph starts with \pard, which resets alignment, then adds \qc, \qj or \qr.
        // Left alignment writes nothing.
        body += QStringLiteral("\\pard");
        const Qt::Alignment a = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            body += QStringLiteral("\\qc");
        else if (a & Qt::AlignJustify)
            body += QStringLiteral("\\qj");
        else if (a & Qt::AlignRight)
            body += QStringLiteral("\\qr");
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.text().isEmpty())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            const QStringList families = f.fontFamilies().toStringList();
            const QString family = families.isEmpty() || families.first().isEmpty() ? base.family() : families.first();
            const int fontIndex = tables.font(family);
            const double points = f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0 ? f.fontPointSize()
                                                                                                     : basePoints;
            // Each fragment is its own group, with its font and size always written, so nothing it
            // sets carries into the next fragment. For example, 10.5 points gives \fs21.
            body += QStringLiteral("{\\f") + QString::number(fontIndex) + QStringLiteral("\\fs")
                    + QString::number(std::lround(points * 2));
            // DemiBold and any heavier weight count as bold.
            if (f.fontWeight() >= QFont::DemiBold)
                body += QStringLiteral("\\b");
            if (f.fontItalic())
                body += QStringLiteral("\\i");
            if (f.fontUnderline())
                body += QStringLiteral("\\ul");
            if (f.fontStrikeOut())
                body += QStringLiteral("\\strike");
            // A colour is written only when its brush is set and not empty; tables.color gives the
            // colour the number the written table will hold.
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
                body += QStringLiteral("\\cf") + QString::number(tables.color(f.foreground().color().rgb()));
            if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
                body += QStringLiteral("\\highlight") + QString::number(tables.color(f.background().color().rgb()));
            if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
                body += QStringLiteral("\\sub");
            else if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                body += QStringLiteral("\\super");
            body += QLatin1Char(' ') + RtfEscapeText(fragment.text()) + QLatin1Char('}');
        }
        // Every paragraph, the last one included, ends with \par; the reader makes no empty
        // paragraph after the last one.
        body += QStringLiteral("\\par ");
    }
    QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0") + tables.fontTable();
    if (tables.hasColors())
        out += tables.colorTable();
    out += QStringLiteral("\\uc1") + body + u'}';
    return out;
}

} // namespace platform
