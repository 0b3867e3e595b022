/*
 * Tests the table model: writing a model as XML, loading files into a model of fixed capacity,
 * deciding which rows are used or dropped, running row checks, and saving. A fixture loads the
 * default texts and gives each test a scoped workspace, a temporary directory and a fresh copy of
 * a small two-section description, so a test may change `desc` freely. Cells are addressed with
 * 1-based rows and columns through `cell` and `usedRows`, but 0-based through `sections[s][r]`. A
 * separate test covers `RowOrigins`, which tracks where each row came from as rows are inserted
 * and deleted.
 */
#include "platform/fs/Files.h"
#include "support/TableFiles.h"
#include "support/TempDir.h"
#include "tables/frame/RowOrigins.h"
#include "tables/frame/TableModel.h"
#include "workspace/LangTexts.h"
#include "workspace/Workspace.h"

#include <gtest/gtest.h>

using namespace tables;
using testing_support::TempDir;
namespace tf = testing_support::tables;

namespace {

// Two sections: "A" with a key, an optional text and a check box; "B" with a key and a
// required text.
TableDescription smallTable()
{
    TableDescription s;
    s.root = QStringLiteral("Root");
    // Comments are keyed by device type: saving with type 3 writes only its text after the root,
    // and a type with no entry writes no comment.
    s.comments = {{0, QStringLiteral("SW_VERSION = 1.702")}, {3, QStringLiteral("SW_VERSION = 1.405")}};
    // Fresh and loaded models always hold this many rows per section, even when the load fails.
    s.capacity = 4;
    // `keyColumn` is 1-based here, so 1 names the first column, "Key"; the keyless test further
    // down uses 0.
    SectionDescription a{.element = QStringLiteral("A"), .keyColumn = 1};
    a.columns = {{.attribute = QStringLiteral("Key")},
                 {.attribute = QStringLiteral("Opt"), .absent = QStringLiteral("D")},
                 {.attribute = QStringLiteral("Chk"), .editor = Editor::DataCheckBox, .absent = QStringLiteral("N")}};
    SectionDescription b{.element = QStringLiteral("B"), .keyColumn = 1};
    b.columns = {{.attribute = QStringLiteral("Key")}, {.attribute = QStringLiteral("Req")}};
    s.sections = {a, b};
    return s;
}

// Defaults give a fully filled row; tests override single attributes or drop them with
// `tf::without`.
tf::Attrs rowA(const QString& key, const QString& opt = QStringLiteral("o"), const QString& chk = QStringLiteral("Y"))
{
    return {{QStringLiteral("Key"), key}, {QStringLiteral("Opt"), opt}, {QStringLiteral("Chk"), chk}};
}
tf::Attrs rowB(const QString& key, const QString& req = QStringLiteral("r"))
{
    return {{QStringLiteral("Key"), key}, {QStringLiteral("Req"), req}};
}

class TableModelTest : public ::testing::Test {
protected:
    void SetUp() override { workspace::Default_Texts(); }
    workspace::ScopedWorkspace scoped{0};
    TempDir dir;
    TableDescription desc = smallTable();
};

} // namespace

TEST_F(TableModelTest, SavesRootFirstCommentAfterItAndOnlyTheRowsAboveTheFirstEmptyKey)
{
    // Every cell starts empty, so row 3 of A (index 2) has an empty key and ends that section for
    // saving.
    TableModel m = TableModel::fresh(desc, desc.capacity);
    // The key keeps its blanks when written; trimmed it is "k1", so the row counts as used.
    m.sections[0][0] = RowCells{QStringLiteral(" k1 "), QStringLiteral(""), QStringLiteral("Y")};
    m.sections[0][1] = RowCells{QStringLiteral("k2"), QStringLiteral("é"), QStringLiteral("")};
    // Row 4 is filled, but saving stops at row 3's empty key, so row 4 is never written; B has no
    // keyed row and comes out as `<B />`.
    m.sections[0][3] = RowCells{QStringLiteral("k4"), QStringLiteral("x"), QStringLiteral("N")}; // below an empty key
    const QByteArray xml = tableXml(desc, m, 3);
    EXPECT_EQ(QString::fromUtf8(xml),
              QStringLiteral("<Root>\n"
                             "  <A>\n"
                             "    <row Key=\" k1 \" Opt=\"\" Chk=\"Y\" />\n"
                             "    <row Key=\"k2\" Opt=\"é\" Chk=\"\" />\n"
                             "  </A>\n"
                             "  <B />\n"
                             "</Root>\n"
                             "<!--SW_VERSION = 1.405-->\n"));
    // A device type without a comment of its own writes none.
    EXPECT_FALSE(tableXml(desc, m, 7).contains("SW_VERSION"));
}

TEST_F(TableModelTest, LoadsTextsUnchangedWithDefaultsAndSavesThemBack)
{
    // B's row carries Req with empty text, which is still present, so it loads as empty and raises
    // no error. Only A's second row, which lacks Opt, takes the absent text "D".
    const QString path = dir.write(QStringLiteral("t.xml"),
                                   tf::tableXml(QStringLiteral("Root"),
                                                {{QStringLiteral("A"), {rowA(QStringLiteral(" a ")), tf::without(rowA(QStringLiteral("b")), QStringLiteral("Opt"))}},
                                                 {QStringLiteral("B"), {rowB(QStringLiteral("c"), QString())}}},
                                                {}, QStringLiteral("SW_VERSION = 1.702")));
    const LoadResult r = loadTable(desc, path, desc.capacity);
    EXPECT_TRUE(r.exists);
    EXPECT_EQ(r.error, QString());
    EXPECT_EQ(r.model.sections[0][0], (RowCells{QStringLiteral(" a "), QStringLiteral("o"), QStringLiteral("Y")}));
    EXPECT_EQ(r.model.sections[0][1], (RowCells{QStringLiteral("b"), QStringLiteral("D"), QStringLiteral("Y")}));
    // Rows past those in the file stay empty, up to the capacity.
    EXPECT_EQ(r.model.sections[0][2], (RowCells{QString(), QString(), QString()}));
    EXPECT_EQ(r.model.sections[1][0], (RowCells{QStringLiteral("c"), QString()}));
    // A null error pointer is accepted; reloading the saved file must give back identical
    // sections.
    ASSERT_TRUE(saveTable(desc, r.model, path, 0, nullptr));
    const LoadResult again = loadTable(desc, path, desc.capacity);
    EXPECT_EQ(again.model.sections, r.model.sections);
}

TEST_F(TableModelTest, AMissingRequiredAttributeStopsTheLoadAtItsRow)
{
    // B's second row lacks the required Req, so loading stops there: row 3 ("e") is not loaded
    // either, while all of A, read before, is kept.
    const QString path = dir.write(QStringLiteral("t.xml"),
                                   tf::tableXml(QStringLiteral("Root"),
                                                {{QStringLiteral("A"), {rowA(QStringLiteral("a")), rowA(QStringLiteral("b"))}},
                                                 {QStringLiteral("B"),
                                                  {rowB(QStringLiteral("c")), tf::without(rowB(QStringLiteral("d")), QStringLiteral("Req")),
                                                   rowB(QStringLiteral("e"))}}}));
    const LoadResult r = loadTable(desc, path, desc.capacity);
    EXPECT_TRUE(r.damaged());
    // The message gives the file's base name, the 1-based row and the section element.
    EXPECT_EQ(r.error, QStringLiteral("Error! The file t.xml: row 2 of B lacks the attribute Req; the rows from "
                                      "there on were not loaded."));
    EXPECT_EQ(r.model.cell(0, 2, 1), QStringLiteral("b"));
    EXPECT_EQ(r.model.cell(1, 1, 1), QStringLiteral("c"));
    EXPECT_EQ(r.model.cell(1, 2, 1), QString());
    EXPECT_EQ(r.model.cell(1, 3, 1), QString());
}

TEST_F(TableModelTest, DamagedFilesNameTheFileAndTheLineOrSection)
{
    struct Case {
        const char* bytes;
        const char* error;
        const char* keyOfFirstRow; // what the model holds afterwards
    };
    // Cases in order: mismatched tags give the parser's line and offset; an empty file; a wrong
    // root, which loads no rows; a missing section B, which keeps A's rows; and a declaration plus
    // a comment before the root, which loads cleanly.
    const Case cases[] = {
        {"<Root>\n  <A>\n    <row Key=\"a\" Opt=\"o\" Chk=\"Y\">\n  </A>\n</Root>",
         "Error! The file t.xml cannot be read (line 4): Start-end tags mismatch at offset 51.", ""},
        {"", "Error! The file t.xml cannot be read (line 1): No document element found at offset 0.", ""},
        {"<Other><A><row Key=\"a\" Opt=\"\" Chk=\"\"/></A><B/></Other>",
         "Error! The file t.xml does not hold the table Root.", ""},
        {"<Root><A><row Key=\"a\" Opt=\"\" Chk=\"\"/></A></Root>", "Error! The file t.xml has no section B.", "a"},
        {"<?xml version=\"1.0\"?><!--x--><Root><A><row Key=\"a\" Opt=\"\" Chk=\"\"/></A><B/></Root>", "", "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const QString path = dir.write(QStringLiteral("t.xml"), QByteArray(c.bytes));
        const LoadResult r = loadTable(desc, path, desc.capacity);
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
        // `damaged()` is expected to be true exactly when an error text is set.
        EXPECT_EQ(r.damaged(), *c.error != 0);
        EXPECT_EQ(r.model.cell(0, 1, 1), QString::fromUtf8(c.keyOfFirstRow));
        // Even after a failed parse the model keeps its full capacity of rows.
        EXPECT_EQ(r.model.rowCount(0), desc.capacity);
    }
    // A missing file is neither damaged nor an error; `exists` alone tells it apart.
    const LoadResult none = loadTable(desc, dir.file(QStringLiteral("none.xml")), desc.capacity);
    EXPECT_FALSE(none.exists);
    EXPECT_FALSE(none.damaged());
}

TEST_F(TableModelTest, RowsBeyondTheCapacityAreCountedAndNotShown)
{
    tf::Rows rows;
    // Seven rows against a capacity of 4: rows 1 to 4 are shown and 3 are counted in `notShown`.
    for (int i = 1; i <= 7; ++i)
        rows.push_back(rowA(QString::number(i)));
    const QString path = dir.write(QStringLiteral("t.xml"),
                                   tf::tableXml(QStringLiteral("Root"), {{QStringLiteral("A"), rows}, {QStringLiteral("B"), {}}}));
    const LoadResult r = loadTable(desc, path, 4);
    EXPECT_FALSE(r.damaged());
    // `notShown` and `rowsRead` hold one entry per section: A gives 7 - 4 = 3 not shown and 4
    // read; the empty B gives 0 and 0.
    EXPECT_EQ(r.notShown, (std::vector<int>{3, 0}));
    EXPECT_EQ(r.warning, QStringLiteral("Warning! The file t.xml holds 3 rows more than the table shows; they are not "
                                        "shown and OK would not save them."));
    EXPECT_EQ(r.model.cell(0, 4, 1), QStringLiteral("4"));
    EXPECT_EQ(r.rowsRead, (std::vector<int>{4, 0}));

    // A table whose file has a reader of its own gets the same model and warning from its rows.
    std::vector<std::vector<RowCells>> read(2);
    for (int i = 1; i <= 7; ++i)
        read[0].push_back(RowCells{QString::number(i), QStringLiteral("o")}); // a row shorter than the columns
    // `loadedRows` builds the same result from rows already read elsewhere. The error text passed
    // in comes back unchanged, a short row is padded with empty cells, and an empty section still
    // gets its capacity of rows.
    const LoadResult own = loadedRows(desc, read, QStringLiteral("t.xml"), 4, true, QStringLiteral("oops"));
    EXPECT_EQ(own.warning, r.warning);
    EXPECT_EQ(own.error, QStringLiteral("oops"));
    EXPECT_EQ(own.notShown, r.notShown);
    EXPECT_EQ(own.rowsRead, r.rowsRead);
    EXPECT_EQ(own.model.sections[0][3], (RowCells{"4", "o", ""}));
    EXPECT_EQ(own.model.rowCount(1), 4);
}

TEST_F(TableModelTest, AnUntrimmedKeyCountsBlanksAsAUsedRow)
{
    TableModel m = TableModel::fresh(desc, desc.capacity);
    m.sections[0][0] = RowCells{QStringLiteral("1"), QString(), QString()};
    m.sections[0][1] = RowCells{QStringLiteral("  "), QString(), QString()};
    m.sections[0][2] = RowCells{QStringLiteral("3"), QString(), QString()};
    // The blank key of row 2 trims to empty, so only row 1 is used.
    EXPECT_EQ(usedRows(desc, m, 0), std::vector<int>{1});
    desc.sections[0].keyTrimmed = false;
    // Untrimmed, "  " counts as a key: rows 1 to 3 are used and all three are written.
    EXPECT_EQ(usedRows(desc, m, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(tableXml(desc, m, 0).count("<row "), 3);
}

TEST(RowOrigins, InsertAndDeleteMoveTheOriginsAsTheyMoveTheRows)
{
    // After `reset(4)`, row r has origin r-1. Deleting row 1 gives origins 1,2,3,new; inserting at
    // row 2 then gives 1,new,2,3, which is what the checks below expect. Row 5 lies outside the
    // four rows and reads as new.
    RowOrigins o;
    o.reset(4);
    EXPECT_FALSE(o.moved());
    // Deleting the last row has nothing to shift up; the row's origin is only cleared.
    o.deleted(4); // the last row: only cleared
    EXPECT_EQ(o.origin(4), RowOrigins::kNew);
    o.reset(4);
    o.deleted(1);
    o.inserted(2);
    EXPECT_TRUE(o.moved());
    EXPECT_EQ(o.origin(1), 1);
    EXPECT_EQ(o.origin(2), RowOrigins::kNew);
    EXPECT_EQ(o.origin(3), 2);
    EXPECT_EQ(o.origin(4), 3);
    EXPECT_EQ(o.origin(5), RowOrigins::kNew);
    o.inserted(0); // outside the rows: nothing
    EXPECT_EQ(o.origin(1), 1);
}

TEST_F(TableModelTest, CheckMessagesJoinPrefixRowTextAndBound)
{
    TableModel m = TableModel::fresh(desc, desc.capacity);
    m.sections[0][0] = RowCells{QStringLiteral("1"), QString(), QString()};
    m.sections[0][1] = RowCells{QStringLiteral("2"), QString(), QString()};
    m.sections[0][3] = RowCells{QStringLiteral("bad below an empty key"), QString(), QString()};
    m.sections[1][0] = RowCells{QStringLiteral("0"), QString()};
    // Records each (section index, 1-based row) the check is called with, to show which rows it
    // visits and in what order.
    std::vector<std::pair<int, int>> visited;
    const RowCheck check = [&](const RowView& r) -> std::optional<Failure> {
        visited.emplace_back(r.section(), r.row());
        // A key "0" gives the first failure; the later "x" gives the second, so `number` is
        // expected to return below zero for a text that is not a number.
        if (r.number(1) == 0)
            return Failure{418, 419};
        if (r.number(1) < 0)
            return Failure{418, 422, QStringLiteral("125")};
        return std::nullopt;
    };
    CheckResult res = Controllo_dati(desc, m, check);
    EXPECT_FALSE(res.ok);
    // The failing row is reported by its 1-based number, and `section` holds the 0-based index of
    // the section it failed in.
    EXPECT_EQ(res.message, QStringLiteral("Error row 1!! [Modbus Read] Slave ID must be between 1 and 247"));
    EXPECT_EQ(res.section, 1);
    // Row 4 of A, below row 3's empty key, is never visited, and checking stops at B's first
    // failure.
    EXPECT_EQ(visited, (std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {1, 1}}));

    m.sections[1][0][0] = QStringLiteral("x");
    res = Controllo_dati(desc, m, check);
    EXPECT_EQ(res.message, QStringLiteral("Error row 1!! [Modbus Read] NPoint must be between 1 and 125"));

    m.sections[1][0][0] = QStringLiteral("5");
    std::vector<int> counts;
    // Runs after every row check has passed. It receives the count of rows checked in each section
    // (2 in A, 1 in B), and its failure has section -1 and a message without a row.
    res = Controllo_dati(desc, m, check, [&](const std::vector<int>& checked) -> std::optional<Failure> {
        counts = checked;
        return Failure{-1, 1154, QStringLiteral("2000")};
    });
    EXPECT_EQ(counts, (std::vector<int>{2, 1}));
    EXPECT_EQ(res.message, QStringLiteral("Error!! Too many Requests. Max requests 2000"));
    EXPECT_EQ(res.section, -1);
}

TEST_F(TableModelTest, TheEnableColumnPassesRowsOverAndSkipEmptyKeysVisitsEveryKeyedRow)
{
    // Only section A remains, and its third column, the check box, enables a row. Row 1's " y "
    // still enables it, row 3's "N" passes it over, and row 2's empty key does not end the section
    // because keyless rows are skipped.
    desc.sections.resize(1);
    desc.sections[0].enableColumn = 3;
    desc.skipEmptyKeys = true;
    TableModel m = TableModel::fresh(desc, desc.capacity);
    m.sections[0][0] = RowCells{QStringLiteral("1"), QString(), QStringLiteral(" y ")};
    m.sections[0][2] = RowCells{QStringLiteral("3"), QString(), QStringLiteral("N")};
    m.sections[0][3] = RowCells{QStringLiteral("4"), QString(), QStringLiteral("Y")};
    std::vector<int> rows;
    EXPECT_TRUE(Controllo_dati(desc, m, [&](const RowView& r) -> std::optional<Failure> {
                    rows.push_back(r.row());
                    return std::nullopt;
                }).ok);
    EXPECT_EQ(rows, (std::vector<int>{1, 4}));
    // Disabled rows are still used and saved; only the check passes them over.
    EXPECT_EQ(usedRows(desc, m, 0), (std::vector<int>{1, 3, 4}));
    EXPECT_FALSE(firstDroppedRow(desc, m).has_value());
    EXPECT_EQ(tableXml(desc, m, 0).count("<row "), 3);
}

TEST_F(TableModelTest, TheFirstRowInUseBelowAnEmptyKeyIsNamedCheckBoxesAlonePassUnnoticed)
{
    TableModel m = TableModel::fresh(desc, desc.capacity);
    m.sections[0][0] = RowCells{QStringLiteral("1"), QString(), QString()};
    // Row 3 lies below the empty row 2, but it holds only a blank text and a ticked check box,
    // which do not put a row in use.
    m.sections[0][2] = RowCells{QString(), QStringLiteral(" "), QStringLiteral("Y")};
    EXPECT_FALSE(firstDroppedRow(desc, m).has_value());
    // A real text below B's empty keys is dropped: section 1, row 4.
    m.sections[1][3] = RowCells{QString(), QStringLiteral("r")};
    ASSERT_TRUE(firstDroppedRow(desc, m).has_value());
    EXPECT_EQ(firstDroppedRow(desc, m)->section, 1);
    EXPECT_EQ(firstDroppedRow(desc, m)->row, 4);
    // With rows dropped in both sections, section 0 is named first.
    m.sections[0][3] = RowCells{QString(), QStringLiteral("x"), QString()};
    EXPECT_EQ(firstDroppedRow(desc, m)->section, 0);
    EXPECT_EQ(firstDroppedRow(desc, m)->row, 4);
}

TEST_F(TableModelTest, ARowInUseWithAnEmptyKeyIsNamed)
{
    TableModel m = TableModel::fresh(desc, desc.capacity);
    m.sections[0][0] = RowCells{QStringLiteral("1"), QString(), QString()};
    EXPECT_FALSE(firstKeylessRow(desc, m).has_value());
    // The first empty key of a section holds a value elsewhere.
    m.sections[1][0] = RowCells{QStringLiteral(" "), QStringLiteral("r")};
    ASSERT_TRUE(firstKeylessRow(desc, m).has_value());
    EXPECT_EQ(firstKeylessRow(desc, m)->section, 1);
    EXPECT_EQ(firstKeylessRow(desc, m)->row, 1);
    // Below the first empty key it is the dropped rows' question, not this one.
    m.sections[1][0] = RowCells{QStringLiteral("1"), QStringLiteral("r")};
    // Row 3 follows the empty row 2, so it counts as dropped rather than keyless.
    m.sections[1][2] = RowCells{QString(), QStringLiteral("r")};
    EXPECT_FALSE(firstKeylessRow(desc, m).has_value());
    EXPECT_EQ(firstDroppedRow(desc, m)->row, 3);
    // Skipping rows without a key, every such row counts.
    desc.skipEmptyKeys = true;
    EXPECT_EQ(firstKeylessRow(desc, m)->row, 3);
    // A column's fresh-row text is no value of the user's.
    desc.sections[1].columns[1].fresh = QStringLiteral("r");
    EXPECT_FALSE(firstKeylessRow(desc, m).has_value());
}

TEST_F(TableModelTest, AFailedWriteNamesTheFileAndLeavesThePreviousOne)
{
    const QString path = dir.write(QStringLiteral("t.xml"), QByteArray("<Root><A/><B/></Root>"));
    TableModel m = TableModel::fresh(desc, desc.capacity);
    QString error;
    // The directory does not exist, so the write fails and the error names only the file's base
    // name.
    EXPECT_FALSE(saveTable(desc, m, dir.file(QStringLiteral("gone/t.xml")), 0, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error! The file t.xml cannot be written: "))) << error.toStdString();
    EXPECT_FALSE(saveTable(desc, m, QString(), 0, &error));
    // Nor is a table written that its reader would refuse (a cell of 64 MiB, pasted).
    m.sections[0][0] = RowCells{QStringLiteral("k"), QString(platform::kMaxProjectFileBytes, QLatin1Char('x')), QString()};
    EXPECT_FALSE(saveTable(desc, m, path, 0, &error));
    EXPECT_EQ(error, QStringLiteral("Error! The file t.xml cannot be written: it would be larger than 64 MiB, more than "
                                    "the program reads back"));
    EXPECT_EQ(dir.read(QStringLiteral("t.xml")), QByteArray("<Root><A/><B/></Root>"));
}

// A table whose rows stand in the root under another element name, without a key column, after
// an element written empty and never read: every row is used, checked and saved.
TEST_F(TableModelTest, RowsWithoutAKeyUnderTheirOwnNameAfterAnAlwaysEmptyElement)
{
    // Rows sit directly under the root as `Row` elements, and "Spare" is written empty and never
    // read.
    TableDescription t;
    t.root = QStringLiteral("Root");
    t.rowElement = QStringLiteral("Row");
    t.emptySections = {QStringLiteral("Spare")};
    SectionDescription g;
    // A key column of 0 means no key column, so no row ends the section.
    g.keyColumn = 0;
    g.columns = {{.attribute = QStringLiteral("V"), .fresh = QStringLiteral("0"), .absent = QStringLiteral("0")}};
    t.sections = {g};
    // Three children in order: Spare, whose attributes and child are ignored and whose V is
    // missing, so it loads "0"; a Row with V empty, which loads ""; and a Row without V, which
    // loads "0".
    const QByteArray file = "<Root><Spare><Row V=\"9\" /></Spare><Row V=\"\" /><Row /></Root>";
    // Parses bytes in memory; the name given is the one used in messages.
    const LoadResult r = loadTableBytes(t, file, QStringLiteral("f.xml"), 3);
    EXPECT_EQ(r.error, QString());
    // "Spare" is the root's first element: it fills row 1 like any other child; its text is
    // never looked into.
    EXPECT_EQ(r.rowsRead, std::vector<int>{3});
    EXPECT_EQ(r.model.sections[0], (std::vector<RowCells>{{"0"}, {""}, {"0"}}));
    EXPECT_EQ(usedRows(t, r.model, 0), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(firstDroppedRow(t, r.model));
    int checked = 0;
    Controllo_dati(t, r.model, [&](const RowView&) {
        ++checked;
        return std::nullopt;
    });
    EXPECT_EQ(checked, 3);
    // The always-empty element is written first, then every row, with the empty text kept as it
    // was.
    EXPECT_EQ(QString::fromUtf8(tableXml(t, r.model, 0)),
              QStringLiteral("<Root>\n  <Spare />\n  <Row V=\"0\" />\n  <Row V=\"\" />\n  <Row V=\"0\" />\n</Root>\n"));
}

TEST_F(TableModelTest, ARepeatedTextOfAColumnIsLoadedOnceAndEveryTextUnchanged)
{
    // Opt cycles through texts that differ only in case or blanks; Key holds more distinct
    // texts than a column keeps; Chk repeats one text.
    const QStringList opts{QStringLiteral("o"), QStringLiteral("O"), QStringLiteral("o "), QStringLiteral("")};
    std::vector<tf::Attrs> rows;
    // Keys k0 to k29 appear twice and Opt cycles with period 4, so texts repeat in every column.
    for (int i = 0; i < 60; ++i)
        rows.push_back(rowA(QStringLiteral("k%1").arg(i % 30), opts[i % opts.size()], QStringLiteral("Y")));
    const QString path = dir.write(QStringLiteral("t.xml"),
                                   tf::tableXml(QStringLiteral("Root"), {{QStringLiteral("A"), rows}, {QStringLiteral("B"), {}}}, {},
                                                QStringLiteral("SW_VERSION = 1.702")));
    const LoadResult r = loadTable(desc, path, 60);
    ASSERT_EQ(r.error, QString());
    const auto& loaded = r.model.sections[0];
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(loaded[size_t(i)], (RowCells{QStringLiteral("k%1").arg(i % 30), opts[i % opts.size()], QStringLiteral("Y")}))
            << "row " << i;
    for (int i = 4; i < 60; ++i) {
        if (!opts[i % opts.size()].isEmpty()) {
            // Equal pointers mean the two cells share one text buffer. Non-empty Opt texts share
            // with their first occurrence in rows 0 to 3, and every Chk "Y" shares with row 0.
            EXPECT_EQ(loaded[size_t(i)][1].constData(), loaded[size_t(i % 4)][1].constData()) << "row " << i;
        }
        EXPECT_EQ(loaded[size_t(i)][2].constData(), loaded[0][2].constData()) << "row " << i;
    }
    // The first texts of Key are kept and shared when they come again; the ones after are not.
    EXPECT_EQ(loaded[30][0].constData(), loaded[0][0].constData());
    EXPECT_EQ(loaded[53][0].constData(), loaded[23][0].constData());
    EXPECT_NE(loaded[54][0].constData(), loaded[24][0].constData());
}
