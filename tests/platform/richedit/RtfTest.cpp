// RTF read into a document with its formatting, written back from one, and damaged documents
// read as far as they can be without a crash.
#include "platform/richedit/Rtf.h"

#include <QFont>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The fragments of a document, one line each: block number, text and the formatting that shows.
QStringList describe(const QTextDocument& doc)
{
    // Blocks are walked in document order with n counting them, so each entry starts with the
    // block's index plus an alignment letter; for example, a centred third block gives "2c:".
    QStringList out;
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next(), ++n) {
        // Only the horizontal bits are kept, and they are checked centre, then justify, then
        // right; left or unset alignment adds no letter.
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        QString head = QStringLiteral("%1%2:").arg(n).arg(a & Qt::AlignHCenter ? "c"
                                                          : a & Qt::AlignJustify ? "j"
                                                          : a & Qt::AlignRight   ? "r"
                                                                                 : "");
        out << head;
        // Each fragment is a run with one character format and is appended to its block's entry,
        // so a block without fragments, such as an empty paragraph, stays as just its head, like
        // "3:".
        for (QTextBlock::iterator it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            const QTextCharFormat c = f.charFormat();
            // A soft line break is stored as a line separator and shown as "|", so "centred\line
            // next" reads as "[|next]" in its own fragment.
            QString d = QStringLiteral(" [") + QString(f.text()).replace(QChar::LineSeparator, QStringLiteral("|")) + u']';
            // Any weight at or above Bold counts, so heavier weights also show "b".
            if (c.fontWeight() >= QFont::Bold)
                d += QStringLiteral(" b");
            if (c.fontItalic())
                d += QStringLiteral(" i");
            if (c.fontUnderline())
                d += QStringLiteral(" u");
            if (c.fontStrikeOut())
                d += QStringLiteral(" s");
            if (c.verticalAlignment() == QTextCharFormat::AlignSubScript)
                d += QStringLiteral(" sub");
            if (c.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                d += QStringLiteral(" super");
            // A colour is listed only when the format sets that property, so default colours show
            // nothing; the name is #rrggbb, e.g. \red255\green0\blue0 shows as fg#ff0000.
            if (c.hasProperty(QTextFormat::ForegroundBrush))
                d += QStringLiteral(" fg") + c.foreground().color().name();
            if (c.hasProperty(QTextFormat::BackgroundBrush))
                d += QStringLiteral(" bg") + c.background().color().name();
            // Only the first family is shown, even when the format lists several.
            const QStringList families = c.fontFamilies().toStringList();
            if (!families.isEmpty())
                d += QStringLiteral(" '") + families.first() + u'\'';
            // The size shows only when set explicitly; \fs counts half points, so \fs20 shows as
            // 10pt and \fs24 as 12pt.
            if (c.hasProperty(QTextFormat::FontPointSize))
                d += QStringLiteral(" ") + QString::number(c.fontPointSize()) + QStringLiteral("pt");
            out.last() += d;
        }
    }
    return out;
}

} // namespace

TEST(RtfTest, ADocumentShowsItsFormattingFontsColoursAndParagraphs)
{
    // The panose destination inside f1 must be skipped for the name to read "Courier New"; the
    // colour table starts with an empty entry, so \cf1 is red and \highlight2 is blue.
    const QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1{\\*\\panose 0}Courier "
        "New;}}{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
        "\\pard\\f0\\fs20 plain {\\b bold} {\\i\\cf1 red}\\ul under\\ulnone  H{\\sub 2}O x{\\super 2}\\par\r\n"
        "\\qc\\f1\\fs24\\strike centred\\strike0 {\\highlight2 marked}\\line next\\par\r\n"
        "\\pard caf\\'e9 \\u937? \\{x\\}\\par}");
    QTextDocument doc;
    RtfToDocument(rtf, doc);
    const QStringList expected{
        "0: [plain ] 'Arial' 10pt [bold] b 'Arial' 10pt [ ] 'Arial' 10pt [red] i fg#ff0000 'Arial' 10pt"
        " [under] u 'Arial' 10pt [ H] 'Arial' 10pt [2] sub 'Arial' 10pt [O x] 'Arial' 10pt [2] super 'Arial' 10pt",
        "1c: [centred] s 'Courier New' 12pt [marked] bg#0000ff 'Courier New' 12pt"
        " [|next] 'Courier New' 12pt",
        "2: [caf\u00e9 \u03a9 {x}] 'Courier New' 12pt",
    };
    EXPECT_EQ(describe(doc), expected);
    // The last paragraph mark ends the document: no empty paragraph follows it.
    EXPECT_EQ(doc.blockCount(), 3);
}

TEST(RtfTest, WhatTheWriterMakesReadsBackAsTheSameDocument)
{
    QTextDocument doc;
    // Both documents share this default font, so unformatted runs compare as 'Tahoma' 8pt on each
    // side.
    doc.setDefaultFont(QFont(QStringLiteral("Tahoma"), 8));
    QTextCursor c(&doc);
    // Each run gets a fresh format that setUp fills, so a property applies only to its own run and
    // none carries into the next.
    auto put = [&](const QString& text, auto&& setUp) {
        QTextCharFormat f;
        setUp(f);
        c.insertText(text, f);
    };
    put(QStringLiteral("Plain "), [](QTextCharFormat&) {});
    put(QStringLiteral("bold"), [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    put(QStringLiteral(" italic"), [](QTextCharFormat& f) { f.setFontItalic(true); });
    put(QStringLiteral(" under"), [](QTextCharFormat& f) { f.setFontUnderline(true); });
    put(QStringLiteral(" struck"), [](QTextCharFormat& f) { f.setFontStrikeOut(true); });
    put(QStringLiteral(" red"), [](QTextCharFormat& f) { f.setForeground(QColor(200, 10, 20)); });
    put(QStringLiteral(" marked"), [](QTextCharFormat& f) { f.setBackground(QColor(Qt::yellow)); });
    put(QStringLiteral("2"), [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSuperScript); });
    put(QStringLiteral("n"), [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });
    put(QStringLiteral(" big"), [](QTextCharFormat& f) {
        f.setFontPointSize(14);
        f.setFontFamilies(QStringList{QStringLiteral("Courier New")});
    });
    // insertBlock starts block 1 with this format, and the text inserted next lands in that
    // centred block.
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    // This run needs every kind of escape at once: code-page and non-code-page characters, braces,
    // a backslash, a tab and a soft line break.
    c.insertText(QStringLiteral("\u00e9\u03a9\u4e2d {\\} tab\there") + QChar(QChar::LineSeparator) + QStringLiteral("second"),
                 QTextCharFormat());
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    c.insertBlock(right);
    // Together with the right-aligned block before it, this leaves two empty paragraphs, and both
    // must come back, giving four entries.
    c.insertBlock(QTextBlockFormat()); // an empty last paragraph is kept

    const QString rtf = DocumentToRtf(doc);
    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    // Every character must be below 0x80, so é, Ω and 中 have to be escaped rather than written
    // directly.
    for (QChar ch : rtf)
        ASSERT_LT(ch.unicode(), 0x80) << "RTF is 7-bit text";
    QTextDocument back;
    back.setDefaultFont(QFont(QStringLiteral("Tahoma"), 8));
    RtfToDocument(rtf, back);
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    const QStringList shown = describe(back);
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], QStringLiteral(
                            "0: [Plain ] 'Tahoma' 8pt [bold] b 'Tahoma' 8pt [ italic] i 'Tahoma' 8pt [ under] u 'Tahoma' 8pt"
                            " [ struck] s 'Tahoma' 8pt [ red] fg#c80a14 'Tahoma' 8pt [ marked] bg#ffff00 'Tahoma' 8pt"
                            " [2] super 'Tahoma' 8pt [n] sub 'Tahoma' 8pt [ big] 'Courier New' 14pt"));
    // The tab and backslash read back as themselves, and the soft break shows as "|".
    EXPECT_EQ(shown[1], QStringLiteral("1c: [\u00e9\u03a9\u4e2d {\\} tab\there|second] 'Tahoma' 8pt"));
    EXPECT_EQ(shown[2], QStringLiteral("2r:"));
    EXPECT_EQ(shown[3], QStringLiteral("3:"));
    // Written again, the document gives the same RTF.
    EXPECT_EQ(DocumentToRtf(back), rtf);
}

TEST(RtfTest, DamagedDocumentsGiveTheTextThatCanBeRead)
{
    // Each input is paired with the plain text expected from it; for example, "\bin5 12345z" skips
    // the space delimiter and five bytes, leaving "z", while "\'zz" yields nothing, so both spaces
    // around it remain.
    const struct {
        const char* rtf;
        const char* text;
    } cases[] = {
        {"{\\rtf1 abc {\\b def", "abc def"},              // groups never closed
        {"{\\rtf1 cut \\'e", "cut "},                      // a cut hexadecimal escape
        {"{\\rtf1 bad \\'zz hex}", "bad  hex"},          // not hexadecimal
        {"{\\rtf1 x}} after", "x"},                        // a brace closing nothing ends the text
        {"{\\rtf1 x} tail", "x tail"},                     // text after the document stays readable
        {"{\\", ""},                                       // nothing but the start
        {"{\\rtf1 \\u", ""},                               // a cut control word
        {"{\\rtf1 \\u-", ""},                              // and its cut parameter
        {"{\\rtf1 \\u99999999999999999999x}", ""},         // a number out of range, then its fallback
        {"{\\rtf1 \\fs-5 \\f99999 \\cf77 \\highlight-3 ok}", "ok"}, // out-of-table references
        {"{\\rtf1 {\\fonttbl{\\f0 Arial;}{\\f1 Cut", ""},  // a cut font table
        {"{\\rtf1{\\colortbl;\\red999\\green-1;} c}", " c"},
        {"{\\rtf1 \\bin5 12345z}", "z"},                   // binary data is skipped
        {"{\\rtf1 \\bin999 12}", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        RtfToDocument(QString::fromLatin1(c.rtf), doc);
        EXPECT_EQ(doc.toPlainText(), QString::fromLatin1(c.text));
    }
    // Nesting deeper than the reader follows ends the text there.
    QTextDocument deep;
    // The 5000 opening braces go deeper than the reader follows, so the text stops after "a" and
    // "b" is not kept, even though every brace closes.
    RtfToDocument(QStringLiteral("{\\rtf1 a") + QString(5000, u'{') + QStringLiteral("b") + QString(5000, u'}'), deep);
    EXPECT_EQ(deep.toPlainText(), QStringLiteral("a"));
    // Any character at all: bytes that are no RTF come out as text, never as a crash.
    QString junk = QStringLiteral("{\\");
    // Each code is (i*7919) % 0xD7FF + 1, which lies between 1 and 0xD7FF, so the string contains
    // no zero and no surrogate.
    for (int i = 0; i < 600; ++i)
        junk += QChar(char16_t((i * 7919) % 0xD7FF + 1));
    QTextDocument any;
    RtfToDocument(junk, any);
    // Only a non-empty result is required; which characters survive is left open.
    EXPECT_FALSE(any.toPlainText().isEmpty());
}

TEST(RtfTest, EscapedTextCoversLineEndsTabsBracesAndTheCodePages)
{
    EXPECT_EQ(RtfEscapeText(QStringLiteral("a\r\nb\rc\nd\te{\\}")), QStringLiteral("a\\par b\\par c\\par d\\tab e\\{\\\\\\}"));
    EXPECT_EQ(RtfEscapeText(QStringLiteral("\u00e9\u20ac\u03a9\uFFFF") + QChar(QChar::LineSeparator)),
              QStringLiteral("\\'e9\\'80\\u937?\\u-1?\\line "));
}

TEST(RtfTest, OnOneLineTheDocumentReadsTheSame)
{
    // A line end may end a control word or follow a backslash, so simply dropping it could join
    // tokens; the cases cover both situations, an escaped backslash before a line end, a trailing
    // lone backslash, and text that is not RTF.
    const QString cases[] = {
        QStringLiteral("{\\rtf1 one\\par\r\ntwo\\par}"),
        QStringLiteral("{\\rtf1 {\\b\r\nbold}\r\n text\\par\r\n more}"),
        QStringLiteral("{\\rtf1 a\\\r\nb\\\nc\\\rd}"),
        QStringLiteral("{\\rtf1 x\\\\\r\ny}"),
        QStringLiteral("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\fs20\r\n\r\n x{\\cf1\rred}\\fs-4\nz}"),
        QStringLiteral("{\\rtf1 \\'e9\r\n\\{\r\n\\}end\\"),
        QStringLiteral("no rtf\r\nat all"),
    };
    for (const QString& rtf : cases) {
        SCOPED_TRACE(rtf.toStdString());
        const QString line = RtfOnOneLine(rtf);
        EXPECT_FALSE(line.contains(u'\r') || line.contains(u'\n')) << line.toStdString();
        QTextDocument before, after;
        RtfToDocument(rtf, before);
        RtfToDocument(line, after);
        EXPECT_EQ(after.toPlainText(), before.toPlainText()) << line.toStdString();
        // Comparing the rewritten RTF checks formatting as well as text, for example that \cf1
        // still applies after the CR that followed the group's start is removed.
        EXPECT_EQ(DocumentToRtf(after), DocumentToRtf(before)) << "the same formatting";
    }
    // The CRLF after \par becomes a single space, so the control word stays ended and "two" is not
    // read as part of it.
    EXPECT_EQ(RtfOnOneLine(QStringLiteral("{\\rtf1 one\\par\r\ntwo}")), QStringLiteral("{\\rtf1 one\\par two}"));
}
