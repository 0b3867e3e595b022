/*
 * Tests the text helpers behind the grid's mini-HTML: entity coding, tag stripping and
 * visible-to-raw index mapping, highlight tags, colour parsing, CONTROL tags, and integer and
 * case-blind search primitives. Each test calls the free functions with literal inputs and
 * compares exact strings or numbers. Several calls fill an output argument the test reuses. Every
 * function is called in one pass, so no state is shared between tests.
 */
#include "controls/grid/html/HTMLUtil.h"

#include "platform/draw/Canvas.h"

#include <gtest/gtest.h>

using namespace controls::grid;

// The second argument switches coding of named characters such as accented letters; with false,
// "&eacute;" and "é" both pass through as written.
TEST(HTMLUtilTest, EveryNamedEntityDecodesAndEncodesAsPythonsTableHasIt)
{
    // Code points as Python's html.entities.name2codepoint gives them.
    struct Case {
        // The entity name without the surrounding "&" and ";".
        const char* name;
        // Every code point in the table lies in the 16-bit range, so one QChar holds it.
        char16_t codepoint;
    } cases[] = {
        {"eacute", 0x00E9}, {"egrave", 0x00E8}, {"euml", 0x00EB},   {"ecirc", 0x00EA},  {"oacute", 0x00F3},
        {"ograve", 0x00F2}, {"ouml", 0x00F6},   {"ocirc", 0x00F4},  {"iacute", 0x00ED}, {"igrave", 0x00EC},
        {"iuml", 0x00EF},   {"icirc", 0x00EE},  {"uacute", 0x00FA}, {"ugrave", 0x00F9}, {"uuml", 0x00FC},
        {"ucirc", 0x00FB},  {"aacute", 0x00E1}, {"agrave", 0x00E0}, {"auml", 0x00E4},   {"acirc", 0x00E2},
        {"Eacute", 0x00C9}, {"Egrave", 0x00C8}, {"Euml", 0x00CB},   {"Ecirc", 0x00CA},  {"Oacute", 0x00D3},
        {"Ograve", 0x00D2}, {"Ouml", 0x00D6},   {"Ocirc", 0x00D4},  {"Iacute", 0x00CD}, {"Igrave", 0x00CC},
        {"Iuml", 0x00CF},   {"Icirc", 0x00CE},  {"Uacute", 0x00DA}, {"Ugrave", 0x00D9}, {"Uuml", 0x00DC},
        {"Ucirc", 0x00DB},  {"Aacute", 0x00C1}, {"Agrave", 0x00C0}, {"Auml", 0x00C4},   {"Acirc", 0x00C2},
        {"ccedil", 0x00E7}, {"Ccedil", 0x00C7}, {"oslash", 0x00F8}, {"Oslash", 0x00D8}, {"aring", 0x00E5},
        {"Aring", 0x00C5},  {"copy", 0x00A9},   {"reg", 0x00AE},    {"euro", 0x20AC},   {"laquo", 0x00AB},
        {"raquo", 0x00BB},  {"atilde", 0x00E3}, {"Atilde", 0x00C3}, {"otilde", 0x00F5}, {"Otilde", 0x00D5},
    };
    // A dropped row would still let the loop pass, so the count pins the table at 55 entries.
    ASSERT_EQ(std::size(cases), 55u);
    for (const auto& c : cases) {
        const QString entity = QLatin1Char('&') + QLatin1String(c.name) + QLatin1Char(';');
        const QString ch(QChar(c.codepoint));
        // For example, "&eacute;" decodes to U+00E9 when named coding is on.
        EXPECT_EQ(DecodeHTMLEntities(entity, true), ch) << c.name;
        EXPECT_EQ(DecodeHTMLEntities(entity, false), entity) << c.name;
        EXPECT_EQ(EncodeHTMLEntities(ch, true), entity) << c.name;
        EXPECT_EQ(EncodeHTMLEntities(ch, false), ch) << c.name;
    }
}

TEST(HTMLUtilTest, EntityCoding)
{
    // With named coding on, "&amp;" and the accented entities are both decoded in the same call.
    EXPECT_EQ(DecodeHTMLEntities(QStringLiteral("caf&eacute; &amp; cr&egrave;me"), true),
              QStringLiteral("caf\u00E9 & cr\u00E8me"));
    // The basic entities (amp, lt, gt, quot) are decoded even when named coding is off.
    EXPECT_EQ(DecodeHTMLEntities(QStringLiteral("caf&eacute; &amp; &lt;&gt;&quot;"), false),
              QStringLiteral("caf&eacute; & <>\""));
    // Names keep their case: a capital stays a capital, another case is left alone.
    EXPECT_EQ(DecodeHTMLEntities(QStringLiteral("&Eacute;t&eacute; &LT;"), true), QStringLiteral("\u00C9t\u00E9 &LT;"));

    // "<" becomes "&lt;", "&" becomes "&amp;", and "é" becomes "&eacute;" because named coding is
    // on.
    EXPECT_EQ(EncodeHTMLEntities(QStringLiteral("a<b & \u00E9"), true), QStringLiteral("a&lt;b &amp; &eacute;"));
    // A double quote is coded even with named coding off.
    EXPECT_EQ(EncodeHTMLEntities(QStringLiteral("\""), false), QStringLiteral("&quot;"));
    EXPECT_EQ(EncodeHTMLEntities(QStringLiteral("\u00C9"), true), QStringLiteral("&Eacute;"));
    // One pass: text that looks like a half-coded ampersand stays as it was, only "&" is coded.
    EXPECT_EQ(EncodeHTMLEntities(QStringLiteral("*amp; &amp;"), false), QStringLiteral("*amp; &amp;amp;"));
    // One pass: what an entity stands for is not decoded again.
    EXPECT_EQ(DecodeHTMLEntities(QStringLiteral("&amp;eacute; &amp;lt;"), true), QStringLiteral("&eacute; &lt;"));
    // Round trip of everything the coder touches.
    const QString mixed = QStringLiteral("<a href=\"x\">Caf\u00E9 & \u20AC &amp; &eacute;</a>");
    // The literal "&amp;" and "&eacute;" in the input are coded to "&amp;amp;" and "&amp;eacute;",
    // and one decoding pass restores them exactly.
    EXPECT_EQ(DecodeHTMLEntities(EncodeHTMLEntities(mixed, true), true), mixed);
}

TEST(HTMLUtilTest, StripAndVisibleText)
{
    // "<BR>" is matched in any case and becomes CR LF; other tags simply vanish.
    EXPECT_EQ(StripHTMLTags(QStringLiteral("<b>Bold</b> text<BR>next")), QStringLiteral("Bold text\r\nnext"));
    // A "<" with no closing ">" is kept as text.
    EXPECT_EQ(StripHTMLTags(QStringLiteral("a <b")), QStringLiteral("a <b"));
    // "<y>" is removed, while the trailing unclosed "<" stays.
    EXPECT_EQ(StripHTMLTags(QStringLiteral("x<y>z<")), QStringLiteral("xz<"));
    EXPECT_EQ(StripHTMLTags(QStringLiteral("a<hr>b")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(VisibleHTMLText(QStringLiteral("ab<i>cd</i>")), QStringLiteral("abcd"));
    // Here the ">" comes before any "<", so the whole string comes back unchanged.
    EXPECT_EQ(VisibleHTMLText(QStringLiteral("a>b<c>d")), QStringLiteral("a>b<c>d")); // ">" before "<" ends the scan
    // Positions are 1-based. After the two visible characters "ab", the next raw character is the
    // "<" of "<i>" at 3, so a tag ahead is not skipped.
    EXPECT_EQ(VisibleToRawIndex(QStringLiteral("ab<i>cd</i>"), 3), 3);
    // After "abc", the next raw character is "d" at raw position 7.
    EXPECT_EQ(VisibleToRawIndex(QStringLiteral("ab<i>cd</i>"), 4), 7);
    EXPECT_EQ(VisibleToRawIndex(QStringLiteral("ab<i>cd</i>"), 5), 8); // the tag read right after "d"
    EXPECT_EQ(VisibleToRawIndex(QStringLiteral("abcd"), 5), 5);          // one past the end
    // Asking beyond one past the end gives 0.
    EXPECT_EQ(VisibleToRawIndex(QStringLiteral("ab"), 7), 0);
    EXPECT_EQ(LineBreaksToBR(QStringLiteral("a\r\nb"), true), QStringLiteral("a<BR>b"));
    // With false, the line break is dropped rather than turned into "<BR>".
    EXPECT_EQ(LineBreaksToBR(QStringLiteral("a\r\nb"), false), QStringLiteral("ab"));
    EXPECT_EQ(UnwrapHashTags(QStringLiteral("x <#name> y <#z>")), QStringLiteral("x #name y #z"));
    EXPECT_EQ(PasswordMask(QStringLiteral("abc")), QStringLiteral("***"));
    EXPECT_EQ(SpacesToNbsp(QStringLiteral("a b")), QStringLiteral("a&nbsp;b"));
}

TEST(HTMLUtilTest, HighlightTags)
{
    QString r;
    // The match "bc" spans the "<i>" tag. Tags are inserted at visible positions without
    // reordering, so "</hi>" lands inside "<i>".
    AddHighlightTags(QStringLiteral("ab<i>cd</i>"), QStringLiteral("bc"), QStringLiteral("hi"), r, true);
    EXPECT_EQ(r, QStringLiteral("a<hi>b<i>c</hi>d</i>"));
    // Case-blind: "Ab" and "ab" each get their own pair of tags.
    AddHighlightTags(QStringLiteral("Abab"), QStringLiteral("ab"), QStringLiteral("hi"), r, false);
    EXPECT_EQ(r, QStringLiteral("<hi>Ab</hi><hi>ab</hi>"));
    AddHighlightTags(QStringLiteral("Abab"), QStringLiteral("ab"), QStringLiteral("hi"), r, true);
    EXPECT_EQ(r, QStringLiteral("Ab<hi>ab</hi>"));
    // "c" is matched both inside and after the italic tag.
    AddHighlightTags(QStringLiteral("a<i>bc</i>c"), QStringLiteral("c"), QStringLiteral("hi"), r, true);
    EXPECT_EQ(r, QStringLiteral("a<i>b<hi>c</hi></i><hi>c</hi>"));
    // The match contains a bare "<", which is coded to "&lt;" inside the highlight. The "&"
    // elsewhere is left as it is.
    AddHighlightTags(QStringLiteral("1<2 & x"), QStringLiteral("<2"), QStringLiteral("hi"), r, true);
    EXPECT_EQ(r, QStringLiteral("1<hi>&lt;2</hi> & x")); // a bare "<" is coded first
    // An empty search leaves the text unchanged.
    AddHighlightTags(QStringLiteral("abc"), QString(), QStringLiteral("hi"), r, true);
    EXPECT_EQ(r, QStringLiteral("abc"));
    // The highlight tag is removed in any case, and "&lt;" and "&gt;" are decoded.
    EXPECT_EQ(RemoveHighlightTags(QStringLiteral("a<HI>b</hi>c &lt;x&gt;"), QStringLiteral("hi")), QStringLiteral("abc <x>"));
    int pos = -1;
    // The search starts after the first two characters and finds the second "b", reported as 4 and
    // also written to "pos".
    EXPECT_EQ(PosFrom(QStringLiteral("b"), QStringLiteral("abab"), 2, pos, true), 4);
    EXPECT_EQ(pos, 4);
    // No match returns 0.
    EXPECT_EQ(PosFrom(QStringLiteral("x"), QStringLiteral("abab"), 0, pos, true), 0);
}

// A bare "<" or ">" in the text is coded before highlighting, whether the search minds the case
// or not.
TEST(HTMLUtilTest, HighlightsBesideABareAngleBracketIgnoringTheCase)
{
    // Coding of "<" and ">" happens only when a match is found; the last case shows a miss leaves
    // the bare "<".
    struct Case {
        const char* text;
        const char* search;
        bool caseSensitive;
        const char* result;
    } cases[] = {
        {"x < Y", "Y", true, "x &lt; <hi>Y</hi>"},
        {"x < Y", "y", false, "x &lt; <hi>Y</hi>"},
        {"a > B < c", "b", false, "a &gt; <hi>B</hi> &lt; c"},
        {"x < Y", "y", true, "x < Y"}, // no match: left as it is
    };
    for (const auto& c : cases) {
        // A fresh output for each case.
        QString r;
        AddHighlightTags(QString::fromUtf8(c.text), QString::fromUtf8(c.search), QStringLiteral("hi"), r, c.caseSensitive);
        EXPECT_EQ(r, QString::fromUtf8(c.result)) << c.text << " / " << c.search;
    }
}

TEST(HTMLUtilTest, Colours)
{
    // Red lands in the low byte and blue in the high byte: "FF8000" gives 0x0080FF.
    EXPECT_EQ(HTMLHexColorToColor(QStringLiteral("#FF8000")), 0x0080FFu);
    // A "#" with no digits gives 0.
    EXPECT_EQ(HTMLHexColorToColor(QStringLiteral("#")), 0u);
    EXPECT_EQ(HexPairToByte(QStringLiteral("A0")), 160);
    // One character is not a pair and gives 0.
    EXPECT_EQ(HexPairToByte(QStringLiteral("7")), 0);
    // Characters that are no hex digits count as 0: a colour is always three bytes.
    EXPECT_EQ(HexPairToByte(QStringLiteral("ZZ")), 0);
    // The non-hex first character counts as 0 and "f" as 15, so 0*16+15 = 15.
    EXPECT_EQ(HexPairToByte(QStringLiteral("\u0084f")), 15);
    // The pairs are "lr" (0), "ed" (0xED) and the last pair (0), so only green is set: 0x00ED00.
    EXPECT_EQ(HTMLHexColorToColor(QStringLiteral("#lred\u0084\u0084")), 0x00ED00u);
    // Lower-case digits work; "ff" is red and "80" is blue.
    EXPECT_EQ(HTMLHexColorToColor(QStringLiteral("#ff0080")), 0x8000FFu);
    // Any text gives a colour of 24 bits: characters that are no hex digits (here the
    // replacement characters of bytes that are no UTF-8) no longer run past the integer range.
    const QString odd = QString::fromUtf8("\0\0\0\0\xAB\xAD\xB0", 7);
    // Whatever the input, the result stays within 24 bits.
    EXPECT_LE(HTMLHexColorToColor(odd), 0xFFFFFFu);
    EXPECT_LE(HTMLHexColorToColor(QStringLiteral("#\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF\uFFFF")), 0xFFFFFFu);
    EXPECT_LE(HexPairToByte(QStringLiteral("zz")), 255);
    EXPECT_GE(HexPairToByte(QStringLiteral("  ")), 0);
    // Colour names use the same byte order: red is 0x0000FF.
    EXPECT_EQ(HTMLColorNameToColor(QStringLiteral("clred")), 0x0000FFu);
    // A system colour name maps to the platform's own constant.
    EXPECT_EQ(HTMLColorNameToColor(QStringLiteral("clbtnface")), platform::clBtnFace);
    // Name lookup is case-sensitive.
    EXPECT_EQ(HTMLColorNameToColor(QStringLiteral("clRed")), 0u); // names are lower case
}

TEST(HTMLUtilTest, ControlTags)
{
    // The text holds four controls: E1 with coded VALUE and PROP and a MAXLEN with trailing junk,
    // C1 in lower case, E2 with an empty value, and R1 as a radio button.
    const QString text = QStringLiteral("<CONTROL TYPE=\"EDIT\" ID=\"E1\" VALUE=\"a&amp;b\" WIDTH=\"40\" PROP=\"p&lt;\" MAXLEN=\"12x\">"
                                        " <control type=\"check\" id=\"C1\" value=\"TRUE\"> "
                                        "<CONTROL TYPE=\"EDIT\" ID=\"E2\" VALUE=\"\"><CONTROL TYPE=\"RADIO\" ID=\"R1\" VALUE=\"TRUE\" WIDTH=\"5\">");
    EXPECT_TRUE(HasControlTag(text));
    EXPECT_FALSE(HasControlTag(QStringLiteral("<b>x</b>")));
    // Only EDIT controls are enumerated: after E1 comes E2, skipping C1, and nothing follows E2.
    EXPECT_EQ(GetNextControlID(text, QString()), QStringLiteral("E1"));
    EXPECT_EQ(GetNextControlID(text, QStringLiteral("E1")), QStringLiteral("E2"));
    EXPECT_EQ(GetNextControlID(text, QStringLiteral("E2")), QString());
    QString v;
    EXPECT_TRUE(GetControlValue(text, QStringLiteral("E1"), v));
    // The stored value is entity-decoded.
    EXPECT_EQ(v, QStringLiteral("a&b"));
    EXPECT_FALSE(GetControlValue(text, QStringLiteral("nope"), v));
    EXPECT_EQ(GetControlProp(text, QStringLiteral("E1")), QStringLiteral("p<"));
    // "12x" reads as 12, as IntValue stops at the first non-digit.
    EXPECT_EQ(GetControlMaxLen(text, QStringLiteral("E1")), 12);
    EXPECT_EQ(GetControlMaxLen(text, QStringLiteral("nope")), 0);

    // Work on a copy so that "text" stays intact for the later checks.
    QString t = text;
    EXPECT_TRUE(SetControlValue(t, QStringLiteral("E1"), QStringLiteral("x<y")));
    // The tag is rewritten in the order ID, VALUE, WIDTH, TYPE, then the remaining attributes,
    // with the new value coded. The text after the tag is kept.
    EXPECT_TRUE(t.startsWith(QStringLiteral("<CONTROL ID=\"E1\" VALUE=\"x&lt;y\" WIDTH=\"40\" TYPE=\"EDIT\" PROP=\"p&lt;\" MAXLEN=\"12x\"> ")))
        << t.toStdString();
    EXPECT_TRUE(GetControlValue(t, QStringLiteral("E1"), v));
    EXPECT_EQ(v, QStringLiteral("x<y"));
    // A height the control was written with stays with it.
    QString tall = QStringLiteral("<CONTROL TYPE=\"BUTTON\" ID=\"B1\" VALUE=\"Go\" WIDTH=\"60\" HEIGHT=\"40\">");
    EXPECT_TRUE(SetControlValue(tall, QStringLiteral("B1"), QStringLiteral("Stop")));
    // HEIGHT is written after TYPE.
    EXPECT_EQ(tall, QStringLiteral("<CONTROL ID=\"B1\" VALUE=\"Stop\" WIDTH=\"60\" TYPE=\"BUTTON\" HEIGHT=\"40\">"));
    QString unchanged = text;
    EXPECT_FALSE(SetControlValue(unchanged, QStringLiteral("nope"), QStringLiteral("v")));
    // A failed set leaves the string untouched.
    EXPECT_EQ(unchanged, text);

    // Radio values become FALSE; a check box is not a radio and keeps TRUE.
    const QString cleared = ClearRadioControls(text);
    EXPECT_TRUE(GetControlValue(cleared, QStringLiteral("R1"), v));
    EXPECT_EQ(v, QStringLiteral("FALSE"));
    EXPECT_TRUE(GetControlValue(cleared, QStringLiteral("C1"), v));
    EXPECT_EQ(v, QStringLiteral("TRUE"));
}

// A value the user types may hold an attribute's name: it is read as the value, and the tag's own
// attributes keep their meaning after the value is written back.
TEST(HTMLUtilTest, AttributeNamesInsideValuesAreText)
{
    const QString typed[] = {QStringLiteral("TYPE=\"x\""), QStringLiteral("width=9 height=9"), QStringLiteral("ID=E2"),
                             QStringLiteral("maxlen=1 prop=q"), QStringLiteral("a VALUE=b")};
    for (const QString& value : typed) {
        // The tag starts at index 1 because of the leading "x"; the line below relies on that.
        QString text = QStringLiteral("x<CONTROL TYPE=\"EDIT\" ID=\"E1\" VALUE=\"\" WIDTH=\"40\" HEIGHT=\"20\" "
                                      "PROP=\"p\" MAXLEN=\"12\">y");
        ASSERT_TRUE(SetControlValue(text, QStringLiteral("E1"), value)) << value.toStdString();
        // This skips "x<" and takes the text up to the first ">". The coded value contains no ">",
        // so that ">" closes the tag.
        const TControlTag t = ParseControlTag(text.mid(2, text.indexOf(u'>') - 2));
        EXPECT_EQ(t.Type, QStringLiteral("EDIT")) << value.toStdString();
        EXPECT_EQ(t.ID, QStringLiteral("E1")) << value.toStdString();
        EXPECT_EQ(t.Value, value);
        EXPECT_EQ(t.Width, QStringLiteral("40")) << value.toStdString();
        EXPECT_EQ(t.Height, QStringLiteral("20")) << value.toStdString();
        EXPECT_EQ(t.Prop, QStringLiteral("p")) << value.toStdString();
        EXPECT_EQ(t.MaxLen, QStringLiteral("12")) << value.toStdString();
        // An "ID=" inside a value must not be taken as the next control's ID.
        EXPECT_EQ(GetNextControlID(text, QString()), QStringLiteral("E1")) << value.toStdString();
        EXPECT_EQ(GetControlMaxLen(text, QStringLiteral("E1")), 12) << value.toStdString();
        QString back;
        EXPECT_TRUE(GetControlValue(text, QStringLiteral("E1"), back));
        EXPECT_EQ(back, value);
    }
    // Written by a program with the value first.
    QString v;
    // The VALUE comes first here and holds a coded ID="E1"; only the real ID attribute is matched.
    EXPECT_TRUE(GetControlValue(QStringLiteral("<CONTROL VALUE=\"ID=&quot;E1&quot;\" ID=\"E2\" TYPE=\"EDIT\">"),
                                QStringLiteral("E2"), v));
    EXPECT_EQ(v, QStringLiteral("ID=\"E1\""));
}

TEST(HTMLUtilTest, Primitives)
{
    // Leading spaces are skipped, the sign is read, and digits are read until the first non-digit.
    EXPECT_EQ(IntValue(QStringLiteral("  -42abc")), -42);
    // A leading non-digit gives 0.
    EXPECT_EQ(IntValue(QStringLiteral("y1")), 0);
    // Too large a number is clamped to the top of the int range.
    EXPECT_EQ(IntValue(QStringLiteral("99999999999")), 2147483647);
    // Hexadecimal as every integer text of the program.
    EXPECT_EQ(IntValue(QStringLiteral("$1F")), 31);
    // The sign comes before the "x" prefix, and "10" in hex is 16.
    EXPECT_EQ(IntValue(QStringLiteral(" -x10\"")), -16);
    // Reading stops at "G", leaving 1.
    EXPECT_EQ(IntValue(QStringLiteral("0x1Gz")), 1);
    // "x" counts as a prefix only at the start, so "12x4" stops at 12.
    EXPECT_EQ(IntValue(QStringLiteral("12x4")), 12);
    EXPECT_EQ(IntValue(QStringLiteral("x1")), 1);
    // A prefix with no digits gives 0.
    EXPECT_EQ(IntValue(QStringLiteral("$")), 0);
    // Positions are 1-based and the search is case-blind: "Bc" matches "BC" at 2.
    EXPECT_EQ(PosNoCase(QStringLiteral("Bc"), QStringLiteral("aBC")), 2);
    QString s = QStringLiteral("aXbx");
    // Only the first match, the capital "X", is replaced.
    EXPECT_TRUE(ReplaceFirstNoCase(s, QStringLiteral("x"), QStringLiteral("-")));
    EXPECT_EQ(s, QStringLiteral("a-bx"));
    EXPECT_FALSE(ReplaceFirstNoCase(s, QStringLiteral("q"), QStringLiteral("-")));
}
