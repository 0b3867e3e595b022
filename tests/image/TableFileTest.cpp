/*
 * Tests the XML table reader. TableFile splits a file into sections and rows, RowValues looks up a
 * row's attributes by name, and RowColumns takes a fixed list of column names and fills indexed
 * slots when read() is called for a row, before its accessors are used. Each test writes a small
 * file into a TempDir, reads one section or the root rows, and compares values and error messages,
 * which name the file, the section and the row. The byte-level number and upper-case helpers are
 * checked against the QString rules they must agree with. CodeMemo is checked to call its
 * converter only for texts it does not hold at that moment.
 */
#include "image/CodeMemo.h"
#include "image/TableFile.h"
#include "platform/text/Text.h"
#include "platform/text/UserError.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace image;
using testing_support::TempDir;

namespace {
// Points at the array's bytes without copying them, so the view is valid only while b lives and
// must not be kept past the QByteArray passed in.
std::string_view view(const QByteArray& b) { return std::string_view(b.constData(), static_cast<size_t>(b.size())); }
} // namespace

TEST(TableFile, NumbersFollowTheProgramsIntegerRule)
{
    // The UTF-8 reading the tables use must agree with the rule on QString for every text.
    const char* texts[] = {"0",          "-0",          "12",          "-12",          "007",
                           "2147483647", "2147483648",  "-2147483648", "-2147483649",  " 12",
                           "12 ",        "+5",          "$FF",         "x10",          "0x10",
                           "",           "-",           "1.5",         "--1",          "4294967297",
                           "999999999999999999", "9999999999999999999", "abc", "$FFFFFFFF", "\xD9\xA1\xD9\xA2",
                           "0X1f", "+$ff", "  -7", "-$FFFFFFFF", "$100000000", "-9223372036854775808", "\xEF\xBC\x91"};
    // The texts cover both sides of the 32-bit and 64-bit limits, leading and trailing blanks,
    // signs, the $ and 0x prefixes, an empty text and a lone sign, and multi-byte UTF-8, so any
    // text one reading accepts and the other rejects shows up as a difference.
    for (const char* t : texts) {
        const QByteArray b(t);
        const QString q = QString::fromUtf8(b);
        // Both the 32-bit and the 64-bit readings are compared, and each failure prints the text
        // in quotes so that blanks stay visible.
        EXPECT_EQ(platform::toInt(view(b)), platform::toInt(q)) << '"' << t << '"';
        EXPECT_EQ(platform::toInt64(view(b)), platform::toInt64(q)) << '"' << t << '"';
    }
}

TEST(TableFile, UpperCaseComparisonChangesOnlyAsciiLetters)
{
    // Each case pairs an input text with the upper-case ASCII word it is compared against.
    const struct {
        const char* text;
        const char* word;
    } cases[] = {{"y", "Y"},         {"Y", "Y"},           {" Y", "Y"},       {"little", "LITTLE"},
                 {"LiTtLe", "LITTLE"}, {"analog input", "ANALOG INPUT"}, {"\xC3\xBF", "Y"}, {"", ""},
                 {"x 100", "X 100"}, {"yy", "Y"}};
    // No expected result is written out: a case passes when equalsUpperAscii agrees with
    // upper-casing the decoded QString and comparing it to the word, so a non-ASCII two-byte
    // character must not match "Y", and "yy" must not match "Y" in either reading.
    for (const auto& c : cases) {
        const QByteArray b(c.text);
        EXPECT_EQ(equalsUpperAscii(view(b), c.word),
                  platform::upperAscii(QString::fromUtf8(b)) == QLatin1String(c.word))
            << c.text;
    }
}

TEST(TableFile, RowValuesFindAttributesInAnyOrderAndTellMissingFromEmpty)
{
    TempDir dir;
    // One row with 30 attributes a0 to a29, each worth ten times its index (so a29 is 290), then
    // an empty e and a non-ASCII u; a sibling element of another name and a comment follow inside
    // S.
    QByteArray many = "<T><S><row ";
    for (int i = 0; i < 30; ++i)
        many += QByteArray("a") + QByteArray::number(i) + "=\"" + QByteArray::number(i * 10) + "\" ";
    many += "e=\"\" u=\"\xC3\xA9t\xC3\xA9\"/><other x=\"1\"/><!-- c --></S></T>";
    const TableFile file(dir.write(QStringLiteral("t.xml"), many));
    // section() returns every element child of S whatever its name, so the "other" element is a
    // second row.
    const std::vector<TableRow> rows = file.section("S");
    ASSERT_EQ(rows.size(), 2u); // elements of any name, comments passed over
    const RowValues r(rows[0]);
    // The names are asked out of file order, last first, so the lookup cannot rely on walking the
    // attributes in sequence.
    EXPECT_EQ(r.requiredInt("a29"), 290);
    EXPECT_EQ(r.requiredInt("a0"), 0);
    EXPECT_EQ(r.requiredInt("a25"), 250);
    EXPECT_EQ(r.requiredInt("a3"), 30);
    // An attribute that is present with an empty value gives an empty QString, while an absent one
    // gives nullopt.
    EXPECT_EQ(r.text("e"), QString());
    EXPECT_EQ(r.text("missing"), std::nullopt);
    EXPECT_EQ(r.text("u"), QStringLiteral("\u00E9t\u00E9"));
    // intOr falls back to its default for an empty value as well as for a missing attribute.
    EXPECT_EQ(r.intOr("e", 7), 7);
    EXPECT_EQ(r.intOr("a1", 7), 10);
    EXPECT_EQ(RowValues(rows[1]).requiredInt("x"), 1);
    // "a" is the start of every aN name but is not itself present, so the lookup must not match a
    // longer name, and requiredInt throws.
    EXPECT_THROW(r.requiredInt("a"), platform::UserError);
}

TEST(TableFile, ATextKeepsItsLeadingZeroWidthNoBreakSpacesAsTheTableWindowsReadThem)
{
    // The file's own byte-order mark is no part of any value; a U+FEFF that begins a value is a
    // character of it, as the windows that edit the table (which read it with the DOM) see it.
    TempDir dir;
    // The file begins with the byte-order mark; a holds two U+FEFF before x, b holds one alone,
    // and c has one after y.
    const TableFile file(dir.write(QStringLiteral("t.xml"), "\xEF\xBB\xBF<T><S><row a=\"\xEF\xBB\xBF\xEF\xBB\xBFx\" "
                                                           "b=\"\xEF\xBB\xBF\" c=\"y\xEF\xBB\xBF\"/></S></T>"));
    const std::vector<TableRow> rows = file.section("S");
    ASSERT_EQ(rows.size(), 1u);
    const QString want[] = {QStringLiteral("\uFEFF\uFEFFx"), QStringLiteral("\uFEFF"), QStringLiteral("y\uFEFF")};
    const RowValues byName(rows[0]);
    // The reading by name, by column, and by column with a default must all keep the same
    // characters.
    RowColumns cols({"a", "b", "c"});
    cols.read(rows[0]);
    const char* names[] = {"a", "b", "c"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(byName.text(names[k]), want[k]) << names[k];
        EXPECT_EQ(cols.text(k), want[k]) << names[k];
        EXPECT_EQ(cols.textOr(k, QString()), want[k]) << names[k];
    }
}

TEST(TableFile, RowsWithAttributesInAnotherOrderOrMissingReadTheirOwnValues)
{
    // The lookup starts where the same name stood in the previous row; rows that differ from
    // their neighbours must still give their own values.
    TempDir dir;
    // Row 2 reorders the names, row 3 has only b, row 4 adds d at the end, and row 5 puts d first
    // and ab, which begins like a, just before a.
    const QByteArray xml = "<T><S>"
                           "<row a=\"1\" b=\"2\" c=\"3\"/>"
                           "<row c=\"30\" a=\"10\" b=\"20\"/>"
                           "<row b=\"200\"/>"
                           "<row a=\"1000\" b=\"2000\" c=\"3000\" d=\"4000\"/>"
                           "<row d=\"40000\" ab=\"x\" a=\"10000\"/>"
                           "</S></T>";
    const TableFile file(dir.write(QStringLiteral("t.xml"), xml));
    const std::vector<TableRow> rows = file.section("S");
    ASSERT_EQ(rows.size(), 5u);
    // -1 marks an attribute the row lacks; intOr hands it back as the default.
    const int expectedA[] = {1, 10, -1, 1000, 10000};
    const int expectedB[] = {2, 20, 200, 2000, -1};
    const int expectedC[] = {3, 30, -1, 3000, -1};
    for (int pass = 0; pass < 2; ++pass) // the second pass starts with the hints the first left
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            const RowValues r(rows[i]);
            // c is asked first and a before b, an order matching none of the rows, so each lookup
            // starts from a remembered place that may be wrong for the current row.
            EXPECT_EQ(r.intOr("c", -1), expectedC[i]);
            EXPECT_EQ(r.intOr("a", -1), expectedA[i]);
            EXPECT_EQ(r.intOr("b", -1), expectedB[i]);
        }
}

TEST(TableFile, AttributeNamesThatDifferInOneByteAreTold)
{
    // Names of every length up to past 16, each beside one that differs from it in a single
    // byte (first, middle or last) or is one byte shorter.
    TempDir dir;
    QByteArray row = "<T><S><row ";
    std::vector<std::pair<std::string, int>> names;
    int value = 0;
    for (int n = 1; n <= 20; ++n) {
        // base is the first n-1 bytes of the long name plus 'z', so n = 3 gives "Atz" and n = 20
        // gives all 19 bytes plus 'z'.
        const std::string base = std::string("Attribute_Name_Long").substr(0, size_t(n - 1)) + 'z';
        // Each variant sets the first, middle or last byte to 'Q', or to 'R' where it already is
        // 'Q'; for n = 1 all three positions are 0, so the same variant is added three times.
        for (size_t at : {size_t(0), size_t(n) / 2, size_t(n) - 1}) {
            std::string other = base;
            other[at] = other[at] == 'Q' ? 'R' : 'Q';
            // Every name gets its own increasing value, so a match on the wrong name shows as a
            // wrong number.
            names.emplace_back(other, ++value);
        }
        names.emplace_back(base, ++value);
    }
    for (const auto& [name, v] : names)
        row += QByteArray::fromStdString(name) + "=\"" + QByteArray::number(v) + "\" ";
    row += "/></S></T>";
    const TableFile file(dir.write(QStringLiteral("t.xml"), row));
    const std::vector<TableRow> rows = file.section("S");
    ASSERT_EQ(rows.size(), 1u);
    const RowValues r(rows[0]);
    for (const auto& [name, v] : names) {
        // Names that occur more than once, such as the repeated short variants, have no single
        // expected value, so only names that occur exactly once are checked.
        if (std::count_if(names.begin(), names.end(), [&](const auto& o) { return o.first == name; }) == 1) {
            EXPECT_EQ(r.intOr(name, -1), v) << name;
        }
    }
    EXPECT_EQ(r.intOr("Attribute_Name_Lopz", -1), -1); // 19 bytes, none stands so
}

TEST(TableFile, SectionElementsOfOneNameAreNumberedAmongThemselvesAndAMissingSectionHasNone)
{
    TempDir dir;
    // S holds two row elements among a note and an other element, and R is present but empty.
    const QByteArray xml = "<T><S><note/><row a=\"1\"/><other a=\"x\"/><row a=\"2\"/></S><R/></T>";
    const TableFile file(dir.write(QStringLiteral("t.xml"), xml));
    const std::vector<TableRow> rows = file.sectionElements("S", "row");
    ASSERT_EQ(rows.size(), 2u);
    // number() counts only elements of the asked name, so the second row is 2 though it is the
    // fourth child of S.
    EXPECT_EQ(rows[0].number(), 1);
    EXPECT_EQ(rows[1].number(), 2);
    EXPECT_EQ(RowValues(rows[1]).requiredInt("a"), 2);
    EXPECT_EQ(rows[1].place(), QStringLiteral("t.xml, section \"S\", row 2"));
    // errorText puts the row's place before the attribute's name and the given reason.
    EXPECT_EQ(RowValues(rows[1]).errorText("b", QStringLiteral("is missing.")),
              QStringLiteral("t.xml, section \"S\", row 2: the attribute \"b\" is missing."));
    // section() counts all four children, whatever their names.
    EXPECT_EQ(file.section("S").size(), 4u);
    // An empty or an absent section gives no rows from sectionElements, while section() throws for
    // an absent one.
    EXPECT_TRUE(file.sectionElements("R", "row").empty());
    EXPECT_TRUE(file.sectionElements("Missing", "row").empty());
    EXPECT_THROW(file.section("Missing"), platform::UserError);
    // Root rows are placed without a section name; the second root child here is R.
    EXPECT_EQ(file.rootRows()[1].place(), QStringLiteral("t.xml, row 2"));
}

TEST(TableFile, RequiredTextsNameTheRowAndDefaultedTextsFillOnlyMissingAttributes)
{
    TempDir dir;
    const TableFile file(dir.write(QStringLiteral("t.xml"), "<T><row a=\"x\" e=\"\"/></T>"));
    const std::vector<TableRow> rows = file.rootRows();
    ASSERT_EQ(rows.size(), 1u);
    const RowValues r(rows[0]);
    // requiredRaw gives the attribute's text, and an empty value counts as present.
    EXPECT_EQ(r.requiredRaw("a"), "x");
    EXPECT_EQ(r.requiredRaw("e"), "");
    // rawOr uses the default only when the attribute is absent; an empty value comes back as it
    // is.
    EXPECT_EQ(r.rawOr("e", "d"), "");
    EXPECT_EQ(r.rawOr("m", "d"), "d");
    try {
        r.requiredRaw("m");
        ADD_FAILURE() << "no error";
    } catch (const platform::UserError& e) {
        // The message names the file and the root row counted from 1, with no section part.
        EXPECT_EQ(e.message(), QStringLiteral("t.xml, row 1: the attribute \"m\" is missing."));
    }
}

TEST(TableFile, ColumnsAndNamesTakeEachRowsOwnValuesWhateverTheOrderOfTheRowsBefore)
{
    // Every row read with one RowColumns, twice over (the second pass starts with what the
    // first left behind): reordered, missing, repeated and extra attributes, and columns that
    // stand past the places the reader remembers.
    QByteArray wide = "<row";
    for (int i = 0; i < 40; ++i)
        wide += " x" + QByteArray::number(i) + "=\"0\"";
    wide += " c=\"7\" b=\"8\" a=\"9\"/>";
    const QByteArray xml = "<T><S>"
                           "<row a=\"1\" b=\"2\" c=\"3\"/>"
                           "<row c=\"30\" a=\"10\" b=\"20\"/>"
                           "<row b=\"200\"/>"
                           "<row a=\"1000\" a=\"1001\" b=\"2000\" c=\"3000\"/>"
                           "<row z=\"0\" b=\"x\" a=\"5\" b=\"6\"/>"
                           "<row ab=\"1\" A=\"2\" a=\"3\"/>" +
                           wide + "<row a=\"11\" b=\"22\" c=\"33\"/></S></T>";
    TempDir dir;
    const TableFile file(dir.write(QStringLiteral("t.xml"), xml));
    const std::vector<TableRow> rows = file.section("S");
    // nullptr marks an attribute the row lacks; where a name repeats, the first value is wanted
    // (row 4 gives a = 1000, row 5 b = x), and A does not stand for a.
    const struct {
        const char* a;
        const char* b;
        const char* c;
    } want[] = {{"1", "2", "3"},   {"10", "20", "30"}, {nullptr, "200", nullptr}, {"1000", "2000", "3000"},
                {"5", "x", nullptr}, {"3", nullptr, nullptr}, {"9", "8", "7"},         {"11", "22", "33"}};
    ASSERT_EQ(rows.size(), std::size(want));
    // One RowColumns serves every row, so whatever it keeps from one row must not leak into the
    // next.
    RowColumns cols({"a", "b", "c"});
    // A present value must equal the expected text, and a nullptr expectation must meet nullopt.
    auto same = [](std::optional<std::string_view> got, const char* expected) {
        return expected ? got == std::string_view(expected) : !got.has_value();
    };
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "pass " << pass << ", row " << i + 1);
            // read() must be called for each row before its columns are asked for.
            cols.read(rows[i]);
            EXPECT_TRUE(same(cols.raw(0), want[i].a)) << cols.rawOr(0, "(none)");
            EXPECT_TRUE(same(cols.raw(1), want[i].b)) << cols.rawOr(1, "(none)");
            EXPECT_TRUE(same(cols.raw(2), want[i].c)) << cols.rawOr(2, "(none)");
            EXPECT_EQ(cols.has(0), want[i].a != nullptr);
            // value() gives an empty view for a missing column, as row 3's c shows.
            EXPECT_EQ(cols.value(2), want[i].c ? std::string_view(want[i].c) : std::string_view());
            // The lookups by name give the same.
            const RowValues byName(rows[i]);
            EXPECT_TRUE(same(byName.raw("a"), want[i].a)) << byName.rawOr("a", "(none)");
            EXPECT_TRUE(same(byName.raw("b"), want[i].b)) << byName.rawOr("b", "(none)");
            EXPECT_TRUE(same(byName.raw("c"), want[i].c)) << byName.rawOr("c", "(none)");
        }
}

TEST(TableFile, ColumnReadsGiveTheMessagesOfTheReadsByName)
{
    TempDir dir;
    // n is hexadecimal with the $ prefix, e is empty, and big lies beyond the 32-bit range but
    // within 64 bits.
    const TableFile file(dir.write(QStringLiteral("t.xml"),
                                   "<T><S><row n=\"$1F\" t=\"abc\" f=\"y\" e=\"\" big=\"8589934592\"/></S></T>"));
    const std::vector<TableRow> rows = file.section("S");
    ASSERT_EQ(rows.size(), 1u);
    RowColumns cols({"n", "t", "f", "e", "big", "gone"});
    // The enumerators follow the order of the names given to cols, so each one is that column's
    // index.
    enum { N, T, F, E, Big, Gone };
    cols.read(rows[0]);
    const RowValues byName(rows[0]);
    // $1F reads as 31.
    EXPECT_EQ(cols.requiredInt(N), 31);
    EXPECT_EQ(cols.requiredInt64(Big), int64_t(8589934592));
    // A text that is no number falls back to the default just as a missing one does.
    EXPECT_EQ(cols.intOr(T, -1), -1);
    EXPECT_EQ(cols.intOr(Gone, -2), -2);
    // yes() is true for "y" and false for an empty value.
    EXPECT_TRUE(cols.yes(F));
    EXPECT_FALSE(cols.yes(E));
    EXPECT_EQ(cols.text(Gone), std::nullopt);
    EXPECT_EQ(cols.textOr(E, QStringLiteral("d")), QString());
    EXPECT_EQ(cols.textOr(Gone, QStringLiteral("d")), QStringLiteral("d"));
    // Runs a read and returns its UserError message, or "no error" so that a read which does not
    // throw still fails the comparison.
    auto message = [](auto read) {
        try {
            read();
        } catch (const platform::UserError& e) {
            return e.message();
        }
        return QStringLiteral("no error");
    };
    // Three ways requiredInt fails: a text that is no number, a missing attribute, and a value
    // beyond the 32-bit range.
    const struct {
        int column;
        const char* name;
    } bad[] = {{T, "t"}, {Gone, "gone"}, {Big, "big"}};
    for (const auto& b : bad) {
        SCOPED_TRACE(b.name);
        const QString got = message([&] { cols.requiredInt(b.column); });
        // The column reader must give exactly the message the reading by name gives.
        EXPECT_EQ(got, message([&] { byName.requiredInt(b.name); }));
        // Only the common start is fixed here, since the reason that follows differs for each
        // case.
        EXPECT_TRUE(got.startsWith(QStringLiteral("t.xml, section \"S\", row 1: the attribute \"%1\" ")
                                       .arg(QLatin1String(b.name))))
            << got.toStdString();
    }
    // requiredRaw on a missing column gives the full missing-attribute message.
    EXPECT_EQ(message([&] { cols.requiredRaw(Gone); }),
              QStringLiteral("t.xml, section \"S\", row 1: the attribute \"gone\" is missing."));
}

namespace {
// Counts calls of countedCode, so the test can tell how many texts the memo converted.
int g_conversions = 0;
// A code that tells the texts below apart: their length and their first character.
int codeOf(const QString& text) { return text.size() * 1000 + (text.isEmpty() ? 0 : text[0].unicode()); }
// The converter handed to CodeMemo: it counts the call, then returns codeOf.
int countedCode(const QString& text)
{
    ++g_conversions;
    return codeOf(text);
}
} // namespace

TEST(CodeMemo, GivesEveryTextItsOwnCodeAndConvertsAKeptTextOnce)
{
    // Columns cycling through a few words, then more words than the memo keeps, then the
    // first words again after they have been pushed out.
    std::vector<std::string> texts;
    // Twenty texts cycling through four words, then twelve distinct ones, then two early words, an
    // empty text and a non-ASCII one.
    for (int round = 0; round < 5; ++round)
        for (const char* w : {"Write", "Read", "Normal", "Low"})
            texts.emplace_back(w);
    for (int i = 0; i < 12; ++i)
        texts.push_back("w" + std::to_string(i));
    for (const char* w : {"Write", "Read", "", "\xC3\xA9t\xC3\xA9"})
        texts.emplace_back(w);
    // The counter is global, so it is reset before the memo is made.
    g_conversions = 0;
    CodeMemo memo(&countedCode);
    // Every code must equal codeOf of the decoded text, whether the memo held the text already or
    // not.
    for (const std::string& t : texts)
        EXPECT_EQ(memo(t), codeOf(QString::fromStdString(t))) << t;
    // 4 words once, 12 new ones, then 4 that had been pushed out or never seen.
    EXPECT_EQ(g_conversions, 4 + 12 + 4);
}
