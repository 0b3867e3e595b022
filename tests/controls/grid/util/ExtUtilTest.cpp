/*
 * Checks the grid's free text helpers against tables of inputs and expected outputs. The helpers
 * cover number and text-kind detection, line-break and quote codings, date parsing and stepping,
 * proper casing, float-text cleaning, URLs, clipboard HTML, colours and code pages. Every test
 * runs under the fixture, which resets the process-wide format settings before and after, so
 * separators changed by one test cannot leak into the next. Most tests loop over a case array and
 * stream the input into the failure message, so a failing row names itself.
 */
#include "controls/grid/util/ExtUtil.h"

#include "platform/core/DateTime.h"
#include "platform/core/Errors.h"
#include "platform/core/FormatSettings.h"
#include "platform/core/StringList.h"
#include "platform/grid/StringGrid.h"
#include "platform/text/Text.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {

// The separators of the tests: "," for thousands and "." for decimals, restored afterwards.
class ExtUtilTest : public ::testing::Test {
protected:
    // Format settings are global state read by the helpers under test. Resetting in both SetUp and
    // TearDown gives each test the defaults whatever ran before, and hands the defaults back to
    // later suites.
    void SetUp() override { platform::ResetFormatSettings(); }
    void TearDown() override { platform::ResetFormatSettings(); }
    static void useSeparators(QChar thousand, QChar decimal)
    {
        // Starts from the defaults rather than the current settings, so only the two separators
        // differ from the known baseline.
        platform::TFormatSettings fs = platform::DefaultFormatSettings();
        fs.ThousandSeparator = thousand;
        fs.DecimalSeparator = decimal;
        platform::SetFormatSettings(fs);
    }
};

// CR and LF are kept apart so tests can build a bare CR, a bare LF or a CRLF and check each kind
// of break on its own.
const QString CR = QStringLiteral("\r");
const QString LF = QStringLiteral("\n");

} // namespace

// The kinds are the function's own codes; rows set valid forms beside near misses. "1,234,567.5"
// groups by three and gets 1, while "1,23,4" breaks the grouping and gets 2. A leading minus keeps
// "-123" at 0, but a leading plus, a doubled minus or an inner one give 2. An exponent must have
// digits on both sides: "e5" and "1e" are 2.
TEST_F(ExtUtilTest, DetectNumberTypeTable)
{
    struct Case {
        const char* text;
        int kind;
    } cases[] = {
        {"123", 0},   {"-123", 0}, {"1-2", 2}, {"1,234,567.5", 1}, {"1,23,4", 2}, {"1.5e-3", 5}, {"-1.5e-3", 5},
        {"e5", 2},    {"1e", 2},   {"1.2.3", 2}, {"", 2},          {"-", 0},      {"+5", 2},     {"1.5", 1},
        {"--1", 2},   {"1E5", 5},  {"1e5e5", 2}, {"12a", 2},
    };
    // The text is streamed into the failure message, so a failing row shows which input it was.
    for (const auto& c : cases)
        EXPECT_EQ(DetectNumberType(QString::fromUtf8(c.text)), c.kind) << c.text;
}

TEST_F(ExtUtilTest, DetectNumberTypeFollowsTheSeparatorsOfTheLocale)
{
    // With "." for thousands and "," for decimals the roles swap, so "1.234.567,5" gets the kind
    // "1,234,567.5" gets under the defaults. CleanFloatText drops the "." groups and writes the
    // decimal point as ".".
    useSeparators(u'.', u',');
    EXPECT_EQ(DetectNumberType(QStringLiteral("1.234.567,5")), 1);
    EXPECT_EQ(DetectNumberType(QStringLiteral("1,5,5")), 2);
    EXPECT_EQ(CleanFloatText(QStringLiteral("1.234,50")), QStringLiteral("1234.50"));
}

// The second argument decides whether markup counts: "<b>x</b>" is 0 without it and 1 with it, and
// "<B>x" shows that an upper-case tag is recognised. A string starting with "|\\" uses the
// wide-cell coding tested below; one holding "=" after the marker gets 3, the same kind as
// "=A1+1".
TEST_F(ExtUtilTest, GetTextKindTable)
{
    struct Case {
        QString text;
        bool html;
        int kind;
    } cases[] = {
        {"", true, 0},
        {"=A1+1", false, 3},
        {"<b>x</b>", false, 0},
        {"<b>x</b>", true, 1},
        {"<p>x", true, 0},
        {"<B>x", true, 1},
        {"{\\rtf1 x}", true, 2},
        {QStringLiteral("|\\") + QChar(0) + QChar(65), false, 5},
        {QStringLiteral("|\\x=") + QChar(0) + QStringLiteral("y"), false, 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetTextKind(c.text, c.html), c.kind) << c.text.toStdString();
}

// In words: equal limits leave 5 alone, a max of 0 leaves only the min (5 becomes 10), a max below
// the min wins (5 becomes 3), and a min of -1 does not raise -4.
TEST_F(ExtUtilTest, ClampToLimitsTable)
{
    struct Case {
        int value, min, max, result;
    } cases[] = {{5, 10, 10, 5}, {5, 10, 0, 10}, {50, 0, 20, 20}, {5, 10, 3, 3}, {7, 0, 0, 7}, {-4, -1, 5, -4}};
    for (const auto& c : cases)
        EXPECT_EQ(ClampToLimits(c.value, c.min, c.max), c.result) << c.value << " " << c.min << " " << c.max;
}

// With true, the first line and its CRLF are cut from s, leaving "b". With false, the rest of s is
// dropped as well and s ends empty.
TEST_F(ExtUtilTest, ExtractFirstLineTakesOneLineWithItsBreak)
{
    QString s = QStringLiteral("a") + CR + LF + QStringLiteral("b");
    EXPECT_EQ(ExtractFirstLine(s, true), QStringLiteral("a"));
    EXPECT_EQ(s, QStringLiteral("b"));

    s = QStringLiteral("a") + CR + LF + QStringLiteral("b");
    EXPECT_EQ(ExtractFirstLine(s, false), QStringLiteral("a"));
    EXPECT_EQ(s, QString());

    // A text with no break comes back whole and leaves s empty.
    s = QStringLiteral("only");
    EXPECT_EQ(ExtractFirstLine(s, true), QStringLiteral("only"));
    EXPECT_EQ(s, QString());

    // A bare CR: only one LF after it goes with it.
    s = QStringLiteral("x") + CR + QStringLiteral("y") + CR + LF + LF + QStringLiteral("z");
    // Traced: "x" goes with its bare CR. Then "y" goes with its CR and the single LF after it, so
    // the second LF stays in s.
    EXPECT_EQ(ExtractFirstLine(s, true), QStringLiteral("x"));
    EXPECT_EQ(ExtractFirstLine(s, true), QStringLiteral("y"));
    EXPECT_EQ(s, LF + QStringLiteral("z"));
}

// U+20AC is coded as the "|\\" marker followed by its high byte 0x20 (32) and its low byte 0xAC
// (172), each held as one character.
TEST_F(ExtUtilTest, WideCellCodingOfEuroAndSurrogatePair)
{
    const QString euro(QChar(0x20AC));
    const QString coded = EncodeWideCellText(euro);
    EXPECT_EQ(coded, QStringLiteral("|\\") + QChar(32) + QChar(172));
    EXPECT_EQ(DecodeWideCellText(coded), euro);

    // U+1D11E needs a surrogate pair, so the coding works per UTF-16 unit: D834 and DD1E each
    // become a high-byte and a low-byte character, four in all after the marker.
    const QString clef = QString::fromUcs4(U"\U0001D11E"); // two UTF-16 units
    ASSERT_EQ(clef.size(), 2);
    const QString codedClef = EncodeWideCellText(clef);
    EXPECT_EQ(codedClef, QStringLiteral("|\\") + QChar(0xD8) + QChar(0x34) + QChar(0xDD) + QChar(0x1E));
    EXPECT_EQ(DecodeWideCellText(codedClef), clef);

    // Text without the marker passes through unchanged.
    EXPECT_EQ(DecodeWideCellText(QStringLiteral("plain")), QStringLiteral("plain"));
    // An odd last character is ignored.
    EXPECT_EQ(DecodeWideCellText(QStringLiteral("|\\") + QChar(0) + QChar(65) + QChar(66)), QStringLiteral("A"));
}

// A "Mc" prefix capitalises the following letter. Apostrophes and hyphens start a new capitalised
// word. "ii" and "iii" are written in capitals as numerals, but "iiiv" is treated as an ordinary
// word.
TEST_F(ExtUtilTest, ProperCaseTable)
{
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"mcdonald", "McDonald"},       {"john o'neil", "John O'Neil"}, {"henry iii", "Henry III"},
        {"HELLO WORLD", "Hello World"}, {"old mcdonald", "Old McDonald"}, {"anne-marie", "Anne-Marie"},
        {"louis ii", "Louis II"},       {"iiiv", "Iiiv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProperCase(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(ExtUtilTest, SortingDatesPlaceTheYearByItsValue)
{
    // The expected years follow one rule: 24 and 25 go to the 2000s, while 26 and 99 go to the
    // 1900s.
    EXPECT_EQ(ParseDMYDate(QStringLiteral("31.12.99")), platform::EncodeDate(1999, 12, 31));
    EXPECT_EQ(ParseDMYDate(QStringLiteral("1-2-24")), platform::EncodeDate(2024, 2, 1));
    EXPECT_EQ(ParseDMYDate(QStringLiteral("1/2/25")), platform::EncodeDate(2025, 2, 1));
    EXPECT_EQ(ParseDMYDate(QStringLiteral("1/2/26")), platform::EncodeDate(1926, 2, 1));
    // Text that is not three numeric fields gives 0: no separators, a non-digit field, or only two
    // fields.
    EXPECT_EQ(ParseDMYDate(QStringLiteral("2024")), 0);
    EXPECT_EQ(ParseDMYDate(QStringLiteral("1/x/2")), 0);
    EXPECT_EQ(ParseDMYDate(QStringLiteral("1/2")), 0);
    // A four-digit year is still shifted by the same rule: 2003 is above 25, so 1900 is added,
    // giving 3903. The next check shows that ordering within one century survives the shift.
    EXPECT_EQ(ParseMDYDate(QStringLiteral("1/2/2003")), platform::EncodeDate(3903, 1, 2));
    // Within a column of four-digit years the order stays right.
    EXPECT_LT(ParseMDYDate(QStringLiteral("12/31/2019")), ParseMDYDate(QStringLiteral("1/1/2020")));
    // An impossible day or month (31 April, month 13) throws EConvertError instead of returning 0.
    EXPECT_THROW(ParseDMYDate(QStringLiteral("31/4/20")), platform::EConvertError);
    EXPECT_THROW(ParseMDYDate(QStringLiteral("13/1/20")), platform::EConvertError);
}

TEST_F(ExtUtilTest, AdvanceDateSteps)
{
    const auto d = platform::EncodeDate(2023, 12, 15);
    // Arguments are years, months and days. A day step moves the date by whole days, and years and
    // months keep the day of the month.
    EXPECT_EQ(AdvanceDate(0, 0, 3, d, 99), d + 3);
    EXPECT_EQ(AdvanceDate(2, 0, 0, d, 99), platform::EncodeDate(2025, 12, 15));
    EXPECT_EQ(AdvanceDate(0, 1, 0, d, 99), platform::EncodeDate(2024, 1, 15));
    EXPECT_EQ(AdvanceDate(0, -12, 0, d, 99), platform::EncodeDate(2022, 12, 15));
    // With both a year and a month step, the expected result is the date plus the last argument
    // (0.5 here), not a calendar step.
    EXPECT_EQ(AdvanceDate(1, 1, 0, d, 0.5), d + 0.5);
    EXPECT_EQ(AdvanceDate(0, 0, -3, d, 99), d - 3);
    // A day the month reached does not have is its last day.
    EXPECT_EQ(AdvanceDate(0, 2, 0, platform::EncodeDate(2023, 12, 31), 0), platform::EncodeDate(2024, 2, 29));
    EXPECT_EQ(AdvanceDate(0, -1, 0, platform::EncodeDate(2024, 3, 31), 0), platform::EncodeDate(2024, 2, 29));
    EXPECT_EQ(AdvanceDate(0, 6, 0, platform::EncodeDate(2024, 3, 31), 0), platform::EncodeDate(2024, 9, 30));
    // Leap-day case: 29 February 2024 plus one year lands on 28 February 2025.
    EXPECT_EQ(AdvanceDate(1, 0, 0, platform::EncodeDate(2024, 2, 29), 0), platform::EncodeDate(2025, 2, 28));
    // Off the calendar is still an error for the caller to handle.
    EXPECT_THROW(AdvanceDate(0, 3, 0, platform::EncodeDate(9999, 12, 15), 0), platform::EConvertError);
}

// A series by months crosses the year either way: two months back from January is November of
// the year before, not a month that does not exist.
TEST_F(ExtUtilTest, AdvanceDateByMonthsCrossesTheYearEitherWay)
{
    struct Case {
        int y, m, monthStep, toY, toM;
    } cases[] = {
        {2024, 1, -1, 2023, 12}, {2024, 1, -2, 2023, 11}, {2024, 3, -11, 2023, 4}, {2024, 2, -2, 2023, 12},
        {2024, 12, 1, 2025, 1},  {2024, 12, 11, 2025, 11}, {2024, 5, -4, 2024, 1}, {2024, 11, 2, 2025, 1},
    };
    // Day 15 exists in every month, so no row is affected by end-of-month clamping. For example,
    // January 2024 stepped by -2 gives November 2023.
    for (const auto& c : cases)
        EXPECT_EQ(AdvanceDate(0, c.monthStep, 0, platform::EncodeDate(c.y, c.m, 15), 0),
                  platform::EncodeDate(c.toY, c.toM, 15))
            << c.y << "-" << c.m << " by " << c.monthStep;
}

TEST_F(ExtUtilTest, LineBreakCodings)
{
    // A lone "^" decodes to an empty string, and "~" becomes CRLF. CRToTilde reverses the "~"
    // coding.
    EXPECT_EQ(TildeToCRLF(QStringLiteral("^")), QString());
    EXPECT_EQ(TildeToCRLF(QStringLiteral("a~b")), QStringLiteral("a\r\nb"));
    EXPECT_EQ(CRToTilde(QStringLiteral("a\r\nb")), QStringLiteral("a~b"));
    // EscapeNewLines writes the two characters backslash and n. Unescaping them gives only a CR,
    // not CRLF.
    EXPECT_EQ(EscapeNewLines(QStringLiteral("a\r\nb")), QStringLiteral("a\\nb"));
    EXPECT_EQ(UnescapeNewLines(QStringLiteral("a\\nb")), QStringLiteral("a\rb"));
    // CRToBR replaces the CR with "<br>" and keeps the LF.
    EXPECT_EQ(CRToBR(QStringLiteral("a\r\nb")), QStringLiteral("a<br>\nb"));
    QString q = QStringLiteral("a\r\nb");
    // QuoteMultiLine wraps the text in double quotes and turns CRLF into a vertical tab (0x0B).
    // VTToCRLF undoes the tab.
    QuoteMultiLine(q);
    // The literal is split after "\x0b" because a following "b" would otherwise be read as another
    // hex digit of the escape.
    EXPECT_EQ(q, QStringLiteral("\"a\x0b" "b\""));
    QString v = QStringLiteral("a\x0b" "b");
    VTToCRLF(v);
    EXPECT_EQ(v, QStringLiteral("a\r\nb"));
    // Each doubled quote collapses to one, so four quotes at the end become two.
    EXPECT_EQ(UndoubleChar(QStringLiteral("a\"\"b\"\"\"\""), u'"'), QStringLiteral("a\"b\"\""));
    EXPECT_EQ(DoubleQuotes(QStringLiteral("a\"b")), QStringLiteral("a\"\"b"));

    // The cell holds both a CRLF and a zero character. Decoding with true restores everything,
    // while false gives back only "a".
    const QString cell = QStringLiteral("a\r\nb") + QChar(0) + QStringLiteral("c");
    const QString coded = EncodeCellLineBreaks(cell);
    EXPECT_FALSE(coded.contains(u'\r'));
    EXPECT_EQ(DecodeCellLineBreaks(coded, true), cell);
    EXPECT_EQ(DecodeCellLineBreaks(coded, false), QStringLiteral("a"));
    EXPECT_EQ(EncodeCellLineBreaks(QStringLiteral("no break")), QStringLiteral("no break"));
}

TEST_F(ExtUtilTest, ClosingQuotes)
{
    int pos = -1;
    // Positions are 1-based: the quote at index 2 of "ab\"c" gives 3, and pos receives the same
    // value.
    EXPECT_EQ(ClosingQuotePos(u'"', QStringLiteral("ab\"c"), pos), 3);
    EXPECT_EQ(pos, 3);
    // A doubled quote is an escaped quote, not a closing one, so the result is 0 and pos is set to
    // 0.
    EXPECT_EQ(ClosingQuotePos(u'"', QStringLiteral("a\"\"b"), pos), 0); // doubled: no closing quote
    EXPECT_EQ(pos, 0);
    EXPECT_EQ(ClosingQuotePos(u'"', QStringLiteral("ab\"\""), pos), 4); // last character counts anyway
    // CountClosingQuotes counts each single quote: three in "a\"b\"c\"".
    EXPECT_EQ(CountClosingQuotes(u'"', QStringLiteral("a\"b\"c\"")), 3);
    EXPECT_EQ(CountClosingQuotes(u'"', QStringLiteral("abc")), 0);
}

TEST_F(ExtUtilTest, TokensPositionsAndCharacters)
{
    QString src = QStringLiteral("ab;cd");
    // CutToken removes the token and its delimiter from src. With no delimiter left it returns
    // empty and leaves src untouched.
    EXPECT_EQ(CutToken(u';', src), QStringLiteral("ab"));
    EXPECT_EQ(src, QStringLiteral("cd"));
    EXPECT_EQ(CutToken(u';', src), QString());
    EXPECT_EQ(src, QStringLiteral("cd"));

    int pos = 7;
    // VarCharPos leaves pos untouched on a miss (still 7) and writes the 1-based position on a
    // hit. VarPos writes 0 on a miss.
    EXPECT_EQ(VarCharPos(u'x', QStringLiteral("abc"), pos), 0);
    EXPECT_EQ(pos, 7);
    EXPECT_EQ(VarCharPos(u'c', QStringLiteral("abc"), pos), 3);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(VarPos(QStringLiteral("zz"), QStringLiteral("abc"), pos), 0);
    EXPECT_EQ(pos, 0);
    // Only the searched text is upper-cased: "BC" is found at 2, but a lower-case "bc" is not
    // found.
    EXPECT_EQ(PosInUpperCase(QStringLiteral("BC"), QStringLiteral("abc")), 2);
    EXPECT_EQ(PosInUpperCase(QStringLiteral("bc"), QStringLiteral("abc")), 0);
    // With true, each CR separates a line, so two CRs give 3. With false the text counts as one
    // line.
    EXPECT_EQ(CountLines(QStringLiteral("a\rb\rc"), true), 3);
    EXPECT_EQ(CountLines(QStringLiteral("a\rb\rc"), false), 1);
    EXPECT_TRUE(IsDigitChar(QChar(0x0663))); // Arabic-Indic three
    EXPECT_TRUE(IsDigitChar(QChar(0x2167))); // Roman numeral eight
    EXPECT_FALSE(IsDigitChar(u'a'));

    platform::TStringList list;
    list.Add(QStringLiteral("a"));
    list.Add(QStringLiteral("bc"));
    EXPECT_EQ(ConcatStrings(list), QStringLiteral("abc"));
    platform::TGridRect r{1, 2, 3, 4};
    // The point 3, 4, taken from the rect's own last two values, counts as inside, so that edge is
    // inclusive.
    EXPECT_TRUE(CellInGridRect(r, 3, 4));
    EXPECT_FALSE(CellInGridRect(r, 0, 2));
}

TEST_F(ExtUtilTest, FloatTextCleaning)
{
    // Parentheses become a minus sign, thousand separators are dropped, and currency or unit words
    // and blanks around the number are stripped. A blank between the sign and the digits is
    // removed too. Empty text stays empty.
    EXPECT_EQ(CleanFloatText(QStringLiteral("(1,234.50) EUR")), QStringLiteral("-1234.50"));
    EXPECT_EQ(CleanFloatText(QStringLiteral("(1,234.50)")), QStringLiteral("-1234.50"));
    EXPECT_EQ(CleanFloatText(QStringLiteral("  $ 12.5 kg")), QStringLiteral("12.5"));
    EXPECT_EQ(CleanFloatText(QStringLiteral("- 3")), QStringLiteral("-3"));
    EXPECT_EQ(CleanFloatText(QString()), QString());
}

TEST_F(ExtUtilTest, FloatTextAfterAWordBeginningWithE)
{
    // A currency or unit word in front is decoration even when it begins with an "e".
    struct Case {
        const char* text;
        const char* clean;
    } cases[] = {
        {"EUR 1,234.50", "1234.50"}, {"Euro 5", "5"},   {"eur -3.5", "-3.5"}, {"(EUR 12)", "-12"},
        {"USD 7", "7"},              {"E5", "E5"},       {"e-3", "e-3"},       {"1.5e3 EUR", "1.5e3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CleanFloatText(QString::fromUtf8(c.text)), QString::fromUtf8(c.clean)) << c.text;
}

TEST_F(ExtUtilTest, UrlsAndReferences)
{
    // Detection is case-sensitive: "mailto:" is a URL but "MAILTO:" is not.
    EXPECT_TRUE(IsURL(QStringLiteral("see http://x")));
    EXPECT_TRUE(IsURL(QStringLiteral("mailto:a@b")));
    EXPECT_FALSE(IsURL(QStringLiteral("MAILTO:a@b")));
    QString u = QStringLiteral("http://example.org/a");
    StripURLProtocol(u);
    EXPECT_EQ(u, QStringLiteral("example.org/a"));

    QString dest = QStringLiteral("untouched");
    // On no link the result is false and dest is left as it was.
    EXPECT_FALSE(AddURLAnchor(QStringLiteral("no link"), QStringLiteral("HTTP://"), dest));
    EXPECT_EQ(dest, QStringLiteral("untouched"));
    EXPECT_TRUE(AddURLAnchor(QStringLiteral("go <http://x.org/a_b> now"), QStringLiteral("HTTP://"), dest));
    EXPECT_EQ(dest, QStringLiteral("go &lt;<a href=\"http://x.org/a_b\">http://x.org/a_b</a>&gt; now"));

    platform::TGridCoord cell{-1, -1};
    // Lower-case "r" and "c" are accepted. "r12c3" yields {3, 12}, so the column number comes
    // first in the coordinate.
    EXPECT_TRUE(ParseRCReference(QStringLiteral("r12c3"), cell));
    EXPECT_EQ(cell, (platform::TGridCoord{3, 12}));
    EXPECT_FALSE(ParseRCReference(QStringLiteral("R1C"), cell));
    EXPECT_FALSE(ParseRCReference(QStringLiteral("RxC1"), cell));
    EXPECT_FALSE(ParseRCReference(QStringLiteral("A1"), cell));

    // A slash at the start or two slashes in a row is not a date shape.
    EXPECT_TRUE(LooksLikeDate(QStringLiteral("1/2/3")));
    EXPECT_FALSE(LooksLikeDate(QStringLiteral("/1/2")));
    EXPECT_FALSE(LooksLikeDate(QStringLiteral("1//2")));
}

// The second fragment holds characters of two, three and four UTF-8 bytes. The header offsets only
// land on "<!DOCTYPE" and on the fragment if they count bytes, not UTF-16 units.
TEST_F(ExtUtilTest, ClipboardHtmlOffsetsCountUtf8Bytes)
{
    for (const QString& fragment : {QStringLiteral("<b>x</b>"), QStringLiteral("<td>caf\u00E9 \u20AC \U0001F600</td>")}) {
        QString html = fragment;
        WrapCFHTML(html);
        const QByteArray bytes = html.toUtf8();
        auto field = [&](const char* name) {
            // Reads the eight bytes after each field name as the number, so each offset is
            // expected to fill exactly eight characters.
            const qsizetype p = bytes.indexOf(name) + qsizetype(strlen(name));
            return bytes.mid(p, 8).toInt();
        };
        EXPECT_TRUE(html.contains(QStringLiteral("charset=utf-8")));
        const int startHtml = field("StartHTML:");
        const int startFragment = field("StartFragment:");
        const int endFragment = field("EndFragment:");
        const int endHtml = field("EndHTML:");
        EXPECT_EQ(bytes.mid(startHtml, 9), QByteArray("<!DOCTYPE"));
        EXPECT_EQ(QString::fromUtf8(bytes.mid(startFragment, endFragment - startFragment)), fragment);
        // EndHTML must equal the whole byte length, with nothing following the HTML.
        EXPECT_EQ(endHtml, bytes.size());
    }
}

TEST_F(ExtUtilTest, ColoursAndCodePages)
{
    // ColorToHTMLHex writes red, green, blue as upper-case hex pairs. HalveColor halves each
    // channel, dropping the remainder: 255 gives 127, 101 gives 50.
    EXPECT_EQ(ColorToHTMLHex(platform::rgb(0x12, 0xAB, 0xFF)), QStringLiteral("12ABFF"));
    EXPECT_EQ(HalveColor(platform::rgb(255, 101, 2)), platform::rgb(127, 50, 1));
    // The second argument scales each channel by that percent, capped at 255. With +7: 100 gives
    // 107, 250 would give 267.5 and is capped, 0 stays 0. With -20: 100 gives 80, 250 gives 200,
    // 10 gives 8.
    EXPECT_EQ(AdjustColorBrightness(platform::rgb(100, 250, 0), 7), platform::rgb(107, 255, 0));
    EXPECT_EQ(AdjustColorBrightness(platform::rgb(100, 250, 10), -20), platform::rgb(80, 200, 8));
    // Halves go to the even neighbour, as every "nearest integer" of the grid's colours does:
    // 150 + 10.5 = 160.5 -> 160, 50 + 3.5 = 53.5 -> 54.
    EXPECT_EQ(AdjustColorBrightness(platform::rgb(150, 50, 250), 7), platform::rgb(160, 54, 255));

    QString s = QStringLiteral("\u00E9\u00FC\u00C7");
    StringToOem(s);
    // The converted string is checked through CP1252 encoding, so each converted character
    // compares as one byte. OemToString must then restore the original exactly.
    EXPECT_EQ(platform::encodeCp1252(s), QByteArray("\x82\x81\x80"));
    OemToString(s);
    EXPECT_EQ(s, QStringLiteral("\u00E9\u00FC\u00C7"));
}
