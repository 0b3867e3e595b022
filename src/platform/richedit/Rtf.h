#pragma once
// RTF, the form rich text is kept in ("{\rtf1 ..."), read and written without a platform control.
//
// ReadRtf walks a document and hands its text to a sink in runs, each with the formatting in
// force, together with its paragraph and line marks; the font and colour tables are read on the
// way. Groups, control words, hexadecimal escapes (Windows-1252) and Unicode escapes with their
// fallback characters are understood; destinations that are no text of the document (style
// sheet, information, pictures, objects, field instructions, every "\*" destination) are
// skipped. Any text is taken: unbalanced braces, cut escapes and nesting deeper than 256 groups
// end what can be read, never the program. Text after the document's closing brace is read as
// text, so that nothing a damaged cell holds is hidden.
//
// RtfEscapeText writes text as the body of a document: CR LF, CR and LF as paragraph marks, the
// line separator U+2028 as a line break, tabs as \tab, the characters of the Western code page
// as \'hh, all others as Unicode escapes with "?" for readers without Unicode.
//
// RtfToDocument and DocumentToRtf carry the formatting a rich editor gives (bold, italic,
// underline, strike-out, font, size, text and highlight colour, sub- and superscript, paragraph
// alignment) between RTF and a QTextDocument. The last paragraph mark of a document ends it and
// makes no empty paragraph of its own; the writer ends every paragraph with one, as the reader
// expects.
#include <QColor>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

class QTextDocument;

namespace platform {

// A text that is RTF: it begins with "{\".
bool IsRtfText(const QString& text);

enum class RtfAlign { Left, Center, Right, Justify };

struct RtfFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int font = -1;      // number in the font table; -1: the document's default font
    int halfPoints = 0; // 0: the reader's default size
    int color = 0;      // index in the colour table; 0: the automatic colour
    int highlight = 0;  // index in the colour table; 0: none
    int offset = 0;     // below 0 subscript, above 0 superscript
    RtfAlign align = RtfAlign::Left;
    bool operator==(const RtfFormat&) const = default;
};

struct RtfTables {
    std::map<int, QString> fonts; // font number -> name
    std::vector<QColor> colors;   // an invalid colour: the automatic one
    int defaultFont = 0;
    // The name of a font number (-1: the default font); empty when the table has none.
    QString fontName(int number) const;
    // The colour at an index; invalid for the automatic colour and for an index not in the table.
    QColor color(int index) const;
};

class RtfSink {
public:
    virtual ~RtfSink() = default;
    virtual void text(const QString& run, const RtfFormat& format) = 0;
    // The end of a paragraph, with the format of the paragraph it ends.
    virtual void paragraph(const RtfFormat& format) = 0;
    virtual void lineBreak(const RtfFormat& format) = 0;
};

// Reads a document into the sink; the tables, when given, receive its font and colour tables.
void ReadRtf(const QString& rtf, RtfSink& sink, RtfTables* tables = nullptr);

QString RtfEscapeText(const QString& text);

// The document without its line ends, for formats that keep one record a line: a line end that
// ends a control word becomes the space that ends it, an escaped line end (a paragraph mark)
// becomes \par, any other is dropped. The document reads as before.
QString RtfOnOneLine(const QString& rtf);

// The font and colour tables of a document being written: every font name and colour is numbered
// by its first use, fonts from 0, colours from 1 (colour 0 is the automatic one).
class RtfTableWriter {
public:
    int font(const QString& name);
    int color(QRgb rgb);
    bool hasColors() const { return !m_colors.empty(); }
    // "{\fonttbl{\f0 Name;}...}" and "{\colortbl;\redR\greenG\blueB;...}".
    QString fontTable() const;
    QString colorTable() const;

private:
    QStringList m_fonts;
    std::vector<QRgb> m_colors;
};

// Replaces the document's content with the RTF's. Runs without a font or a size take the
// document's default font.
void RtfToDocument(const QString& rtf, QTextDocument& document);
// The document as RTF (7-bit text).
QString DocumentToRtf(const QTextDocument& document);

} // namespace platform
