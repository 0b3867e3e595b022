// CSV, column-aligned and fixed-width text: round trips of random grids, Python's csv reading
// our files, quoting, line breaks inside quoted fields, delimiter detection, growth in blocks,
// the first-line and append options, and the fixed-width reader.
#include "IoFixture.h"
#include "OutsideReaders.h"
#include "controls/grid/io/Csv.h"
#include "controls/grid/io/TextCellFile.h"
#include "platform/core/Errors.h"
#include "support/TempDir.h"

#include <QCursor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <functional>

using namespace iotest;
using namespace controls::grid::io;
using testing_support::TempDir;

namespace {

QString csvOf(const QStringList& cells)
{
    auto g = makeGrid(int(cells.size()), 1);
    for (int c = 0; c < cells.size(); ++c)
        g->SetCells(c, 0, cells[c]);
    g->QuoteEmptyCells = false;
    return SaveToCSVString(*g);
}

} // namespace

TEST(Csv, RandomGridsRoundTripWithEveryDelimiterAndQuoting)
{
    TempDir dir;
    const QChar delimiters[] = {QChar(u','), QChar(u';'), QChar(u'\t'), QChar(u'|')};
    quint32 seed = 40;
    for (QChar d : delimiters)
        for (bool always : {false, true})
            for (bool unicode : {false, true}) {
                auto a = makeGrid(5, 8);
                fillRandom(*a, ++seed);
                a->Delimiter = d;
                a->AlwaysQuotes = always;
                SaveToCSV(*a, dir.file("t.csv"), unicode);
                auto b = makeGrid(2, 2);
                b->Delimiter = d;
                LoadFromCSV(*b, dir.file("t.csv"));
                ASSERT_EQ(b->RowCount(), 8) << seed;
                ASSERT_EQ(b->ColCount(), 5) << seed;
                expectSameTexts(*a, *b);
            }
}

TEST(Csv, PythonsCsvReadsOurFilesToTheSameCells)
{
    TempDir dir;
    auto a = makeGrid(6, 9);
    fillRandom(*a, 99);
    SaveToCSV(*a, dir.file("py.csv"), true);
    bool ok = false;
    const QString out = runPython(QStringLiteral("import csv, json, sys\n"
                                                 "with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:\n"
                                                 "    print(json.dumps(list(csv.reader(f))))\n"),
                                  {dir.file("py.csv")}, &ok);
    ASSERT_TRUE(ok) << out.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 9);
    for (int r = 0; r < 9; ++r) {
        const QJsonArray fields = rows[r].toArray();
        ASSERT_EQ(fields.size(), 6) << r;
        for (int c = 0; c < 6; ++c)
            EXPECT_EQ(fields[c].toString(), a->Cells(c, r)) << c << "," << r;
    }
}

TEST(Csv, QuotingOfTheWrittenFields)
{
    const struct {
        QStringList cells;
        const char* csv;
    } cases[] = {
        {{"a\"b", "x"}, "\"a\"\"b\",x\r\n"},      // an inner quote doubled, the field enclosed
        {{"a,b", "x"}, "\"a,b\",x\r\n"},          // the delimiter enclosed
        {{"two\r\nlines", ""}, "\"two\r\nlines\",\r\n"}, // a line break stays inside the quotes
        {{" lead", "trail "}, "\" lead\",\"trail \"\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvOf(c.cells), QString::fromUtf8(c.csv));
    auto g = makeGrid(2, 1);
    EXPECT_EQ(SaveToCSVString(*g), "\"\",\"\"\r\n"); // QuoteEmptyCells
    g->JavaCSV = true;
    g->SetCells(0, 0, QStringLiteral("a\r\nb"));
    EXPECT_EQ(SaveToCSVString(*g), "a~b,^\r\n");
}

TEST(Csv, GoldenFileOfQuotedFields)
{
    auto g = makeGrid(3, 2);
    g->SetFixedRows(0);
    g->SetFixedCols(0);
    const QStringList cells{"a\"b", "plain", "", "a,b", "two\r\nlines", " edge"};
    for (int i = 0; i < 6; ++i)
        g->SetCells(i % 3, i / 3, cells[i]);
    TempDir dir;
    SaveToCSV(*g, dir.file("g.csv"), false);
    EXPECT_EQ(dir.read("g.csv"), testing_support::dataFile("grid/csv_quoting.csv"));
    auto b = makeGrid(1, 1);
    LoadFromCSV(*b, dir.file("g.csv"));
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b->Cells(i % 3, i / 3), cells[i]) << i;
}

TEST(Csv, ReadingQuotedLineBreaksOlderCodingAndJavaStyle)
{
    auto g = makeGrid(1, 1);
    g->Delimiter = u',';
    LoadFromCSVStream(*g, "\"first\r\nsecond\",x\r\n\"a\x0B" "b\",\"q\"\"q\"\r\n");
    EXPECT_EQ(g->RowCount(), 2);
    EXPECT_EQ(g->Cells(0, 0), "first\r\nsecond");
    EXPECT_EQ(g->Cells(1, 0), "x");
    EXPECT_EQ(g->Cells(0, 1), "a\r\nb");
    EXPECT_EQ(g->Cells(1, 1), "q\"q");
    g->JavaCSV = true;
    LoadFromCSVStream(*g, "a~b,^\r\n");
    EXPECT_EQ(g->Cells(0, 0), "a\r\nb");
    EXPECT_EQ(g->Cells(1, 0), "");
}

TEST(Csv, DelimiterDetection)
{
    const struct {
        const char* l1;
        const char* l2;
        QChar expected;
    } cases[] = {
        {"a;b;c", "d;e;f", u';'},
        {"a,b;c;d", "e,f;g;h", u';'}, // equal counts in both lines, the larger count
        {"a,b,c|x", "d,e|y", u'|'},    // "," counts differ, so it is not taken in the first pass
        {"a\tb", "c\td", u'\t'},
        {"plain", "", QChar()},
        {"\"a;b;c\",x", "\"d;e;f\",y", u','}, // delimiters inside quotes are no evidence
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetectDelimiter(c.l1, c.l2), c.expected) << c.l1;
    auto g = makeGrid(1, 1);
    LoadFromCSVStream(*g, "a;b;c\r\nd;e;f\r\n");
    EXPECT_EQ(g->Cells(2, 1), "f");
    EXPECT_TRUE(g->Delimiter.isNull());
}

TEST(Csv, EmptyInputsFirstLineGrowthAndAppend)
{
    TempDir dir;
    auto g = makeGrid(2, 2);
    g->SetCells(0, 0, QStringLiteral("keep"));
    dir.write("empty.csv", "");
    LoadFromCSV(*g, dir.file("empty.csv"));
    EXPECT_EQ(g->Cells(0, 0), "keep");
    try {
        LoadFromCSVStream(*g, QByteArray());
        ADD_FAILURE();
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), "File is empty");
    }
    EXPECT_THROW(LoadFromCSV(*g, dir.file("missing.csv")), platform::Exception);

    g->LoadFirstRow = false;
    LoadFromCSVStream(*g, "head1,head2\r\nv1,v2\r\n");
    EXPECT_EQ(g->Cells(0, 0), "v1");
    EXPECT_EQ(g->RowCount(), 1);

    auto big = makeGrid(2, 1);
    big->SetFixedFooters(1);
    QByteArray lines;
    for (int i = 0; i < 2500; ++i)
        lines += QByteArray::number(i) + ",x\r\n";
    LoadFromCSVStream(*big, lines);
    EXPECT_EQ(big->RowCount(), 2501);
    EXPECT_EQ(big->Cells(0, 2499), "2499");

    auto a = makeGrid(2, 1);
    a->SetCells(0, 0, QStringLiteral("first"));
    EXPECT_THROW(AppendToCSV(*a, dir.file("none.csv"), false), platform::Exception);
    SaveToCSV(*a, dir.file("app.csv"), false);
    a->SetCells(0, 0, QStringLiteral("second"));
    AppendToCSV(*a, dir.file("app.csv"), false);
    EXPECT_EQ(dir.read("app.csv"), "first,\"\"\r\nsecond,\"\"\r\n");
}

TEST(Csv, ColumnAlignedTextUsesFullWidths)
{
    auto g = makeGrid(2, 2);
    g->SetCells(0, 0, QString(300, u'w'));
    g->SetCells(0, 1, QStringLiteral("s"));
    g->SetCells(1, 0, QStringLiteral("r"));
    g->SetAlignments(1, 0, platform::Alignment::taRightJustify);
    g->SetCells(1, 1, QStringLiteral("long"));
    const QStringList lines = ColumnAlignedLines(*g);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1], "s" + QString(300, u' ') + "long ");
    EXPECT_EQ(lines[0], QString(300, u'w') + " " + "   r ");
    g->Multilinecells = true;
    g->SetCells(1, 1, QStringLiteral("a\r\nbb"));
    const QStringList multi = ColumnAlignedLines(*g);
    ASSERT_EQ(multi.size(), 3);
    EXPECT_EQ(multi[2], QString(301, u' ') + "bb ");
}

// A centred cell narrower than its column gets blanks on both sides, so the next column starts
// where it does in every line; with an odd number of blanks to share it ends one past the
// width, in place of the blank between columns.
TEST(Csv, ColumnAlignedTextKeepsTheColumnsAfterACentredCell)
{
    struct Case {
        const char* centred;
        const char* line;
    };
    const Case cases[] = {
        {"abcdef", "a abcdef end "},
        {"ab", "a   ab   end "},
        {"abc", "a   abc  end "},
        {"", "a        end "},
    };
    auto g = plainGrid(3, int(std::size(cases)));
    for (int r = 0; r < g->RowCount(); ++r) {
        g->SetCells(0, r, QStringLiteral("a"));
        g->SetCells(1, r, QString::fromLatin1(cases[r].centred));
        g->SetAlignments(1, r, platform::Alignment::taCenter);
        g->SetCells(2, r, QStringLiteral("end"));
    }
    const QStringList lines = ColumnAlignedLines(*g);
    ASSERT_EQ(lines.size(), g->RowCount());
    for (int r = 0; r < g->RowCount(); ++r)
        EXPECT_EQ(lines[r], QString::fromLatin1(cases[r].line)) << cases[r].centred;
}

TEST(Csv, FixedWidthWriteAndRead)
{
    TempDir dir;
    dir.write("fixed.txt", "abcdefghijklmno\r\n1234567\r\n");
    auto g = makeGrid(1, 1);
    LoadFromFixed(*g, dir.file("fixed.txt"), {12, 1, 5}, -1, false);
    EXPECT_EQ(g->ColCount(), 2);
    EXPECT_EQ(g->Cells(0, 0), "abcd");
    EXPECT_EQ(g->Cells(1, 0), "efghijk");
    EXPECT_EQ(g->Cells(1, 1), "567");
    EXPECT_EQ(g->RowCount(), 2);
    QList<int> widths{3};
    g->SetCells(1, 0, QStringLiteral("xy"));
    SaveToFixed(*g, dir.file("out.txt"), widths);
    ASSERT_EQ(widths.size(), 2);
    EXPECT_EQ(widths[1], 4);
    EXPECT_EQ(dir.read("out.txt"), "abcxy  \r\n123567 \r\n");
    try {
        LoadFromFixed(*g, dir.file("nope.txt"), {1, 2}, -1, false);
        ADD_FAILURE();
    } catch (const platform::EExtGridError& e) {
        EXPECT_EQ(e.message(), "File " + dir.file("nope.txt") + " not found");
    }
}

// CSV records fill the rows above a grid's footer row: a load of fewer or more records than
// there were rows and an insert all leave the footer last with its own text, and the row count
// is the records plus the footer.
TEST(Csv, RecordsStandAboveTheFooterRow)
{
    struct Case {
        const char* name;
        int records;
        bool insert;
        bool progress;
    };
    for (const Case& k : {Case{"fewer", 2, false, false}, Case{"more", 9, false, false}, Case{"more, with progress", 9, false, true},
                          Case{"insert", 2, true, false}, Case{"insert, with progress", 2, true, true}}) {
        SCOPED_TRACE(k.name);
        QByteArray csv;
        for (int i = 0; i < k.records; ++i)
            csv += "r" + QByteArray::number(i) + ",x\r\n";
        auto g = makeGrid(2, 6); // a header row, four data rows, the footer row
        g->SetFixedFooters(1);
        for (int r = 0; r < 5; ++r)
            g->SetCells(0, r, QStringLiteral("old%1").arg(r));
        g->SetCells(0, 5, QStringLiteral("TOTAL"));
        if (k.progress)
            g->OnFileProgress = [](TExtStringGrid*, int) {};
        ReadCSVData(*g, csv, k.insert, 0);
        const int first = k.insert ? 5 : 0;
        EXPECT_EQ(g->RowCount(), first + k.records + 1);
        for (int i = 0; i < k.records; ++i)
            EXPECT_EQ(g->Cells(0, first + i), "r" + QString::number(i)) << i;
        if (k.insert) {
            EXPECT_EQ(g->Cells(0, 4), "old4");
        }
        EXPECT_EQ(g->Cells(0, g->RowCount() - 1), "TOTAL");
    }
}

// A grid whose save range leaves the fixed cells out reads fixed-width lines into the rows
// between its header and its footer row: more lines than rows add rows above the footer, which
// keeps its text and stays last; fewer leave the rows there were.
TEST(Csv, FixedWidthLinesStandAboveTheFooterRow)
{
    TempDir dir;
    for (int lines : {2, 4, 7}) {
        SCOPED_TRACE(lines);
        QByteArray text;
        for (int i = 0; i < lines; ++i)
            text += "L" + QByteArray::number(i) + "  value\r\n";
        dir.write("lines.txt", text);
        auto g = makeGrid(3, 5); // a header row, three data rows, the footer row
        g->SetFixedFooters(1);
        g->SaveFixedCells = false;
        g->SetCells(1, 4, QStringLiteral("TOTAL"));
        LoadFromFixed(*g, dir.file("lines.txt"), {1, 4, 9}, -1, true);
        EXPECT_EQ(g->RowCount(), std::max(lines, 3) + 2);
        for (int i = 0; i < lines; ++i)
            EXPECT_EQ(g->Cells(1, 1 + i), "L" + QString::number(i)) << i;
        EXPECT_EQ(g->Cells(1, g->RowCount() - 1), "TOTAL");
    }
}

// A grid whose save range leaves its fixed right column out reads more fields than it has data
// columns into new data columns before that column, which keeps its texts and stays last.
TEST(Csv, FieldsBeyondTheDataColumnsGoBeforeTheFixedRightColumn)
{
    TempDir dir;
    struct Case {
        const char* name;
        std::function<void(TExtStringGridInput&)> read;
    };
    const Case cases[] = {
        {"CSV", [](TExtStringGridInput& g) { ReadCSVData(g, "a,b,c\r\nd,e,f\r\n", false, 0); }},
        {"fixed width", [&dir](TExtStringGridInput& g) {
             dir.write("fields.txt", "a b c \r\nd e f \r\n");
             LoadFromFixed(g, dir.file("fields.txt"), {1, 3, 5, 7}, -1, true);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = makeGrid(4, 3); // a fixed column, data columns 1-2, the fixed right column 3
        g->SetFixedRightCols(1);
        g->SaveFixedCells = false;
        g->LoadFirstRow = true;
        g->SetCells(3, 1, QStringLiteral("TOTAL1"));
        g->SetCells(3, 2, QStringLiteral("TOTAL2"));
        k.read(*g);
        ASSERT_EQ(g->ColCount(), 5);
        EXPECT_EQ(g->FirstFixedRightCol(), 4);
        EXPECT_EQ((QStringList{g->Cells(1, 1), g->Cells(2, 1), g->Cells(3, 1), g->Cells(4, 1)}),
                  (QStringList{"a", "b", "c", "TOTAL1"}));
        EXPECT_EQ((QStringList{g->Cells(1, 2), g->Cells(2, 2), g->Cells(3, 2), g->Cells(4, 2)}),
                  (QStringList{"d", "e", "f", "TOTAL2"}));
    }
}

TEST(Csv, JavaCsvQuotesTheDelimiterAndMarksEveryLineBreak)
{
    auto g = makeGrid(3, 1);
    g->JavaCSV = true;
    g->SetCells(0, 0, QStringLiteral("x,y"));
    g->SetCells(1, 0, QStringLiteral("a\nb\rc\r\nd"));
    g->SetCells(2, 0, QStringLiteral("\"q\""));
    EXPECT_EQ(SaveToCSVString(*g), "\"x,y\",a~b~c~d,\"\"\"q\"\"\"\r\n");
    auto b = makeGrid(1, 1);
    b->JavaCSV = true;
    b->Delimiter = u',';
    LoadFromCSVStream(*b, SaveToCSVBytes(*g, false));
    EXPECT_EQ(b->ColCount(), 3);
    EXPECT_EQ(b->Cells(0, 0), "x,y");
    EXPECT_EQ(b->Cells(1, 0), "a\r\nb\r\nc\r\nd");
    EXPECT_EQ(b->Cells(2, 0), "\"q\"");
}

TEST(Csv, ALineEndingInTheDelimiterEndsInAnEmptyField)
{
    auto g = makeGrid(3, 2);
    g->Delimiter = u',';
    for (int c = 0; c < 3; ++c) {
        g->SetCells(c, 0, QStringLiteral("old"));
        g->SetCells(c, 1, QStringLiteral("old"));
    }
    LoadFromCSVStream(*g, "a,\r\n\"b\",,\r\n");
    EXPECT_EQ(g->Cells(1, 0), "");
    EXPECT_EQ(g->Cells(2, 0), "old") << "a column the line does not reach keeps its text";
    EXPECT_EQ(g->Cells(0, 1), "b");
    EXPECT_EQ(g->Cells(2, 1), "");
}

TEST(Csv, FixedWidthTextCutsEachCellAtItsFirstLineBreak)
{
    TempDir dir;
    auto g = makeGrid(2, 20);
    g->SetFixedRows(0);
    g->SetFixedCols(0);
    for (int r = 0; r < 20; ++r) {
        g->SetCells(0, r, r % 3 == 0 ? QStringLiteral("row %1\r\nmore").arg(r) : QStringLiteral("row %1").arg(r));
        g->SetCells(1, r, r % 4 == 0 ? QStringLiteral("x\ny") : r % 5 == 0 ? QStringLiteral("x\ry") : QStringLiteral("x"));
    }
    QList<int> widths;
    SaveToFixed(*g, dir.file("f.txt"), widths);
    EXPECT_EQ(widths, QList<int>({7, 2}));
    auto b = makeGrid(1, 1);
    b->SetFixedRows(0);
    b->SetFixedCols(0);
    LoadFromFixed(*b, dir.file("f.txt"), {1, 8, 10}, -1, true);
    EXPECT_EQ(b->RowCount(), 20);
    for (int r = 0; r < 20; ++r) {
        EXPECT_EQ(b->Cells(0, r), QStringLiteral("row %1").arg(r));
        EXPECT_EQ(b->Cells(1, r), "x");
    }
    // The column-aligned text cuts the same way, at any kind of line break.
    EXPECT_EQ(ColumnAlignedLines(*g).size(), 20);
}

// A grid with a hidden column gives back every cell where it was, through CSV and through fixed
// width, with the hidden column in the file or left out of it: then its cells keep their texts.
TEST(Csv, AGridWithAHiddenColumnReadsBackEveryCellInPlace)
{
    TempDir dir;
    for (bool saveHidden : {false, true})
        for (bool fixedWidth : {false, true}) {
            SCOPED_TRACE(testing::Message() << "SaveHiddenCells " << saveHidden << (fixedWidth ? ", fixed width" : ", CSV"));
            auto a = plainGrid(4, 3);
            auto b = plainGrid(4, 3);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c) {
                    a->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
                    b->SetCells(c, r, QStringLiteral("old"));
                }
            for (auto* g : {a.get(), b.get()}) {
                g->HideColumn(1);
                g->SaveHiddenCells = saveHidden;
            }
            if (fixedWidth) {
                QList<int> widths;
                SaveToFixed(*a, dir.file("hidden.txt"), widths);
                QList<int> positions{1};
                for (int w : widths)
                    positions << positions.back() + w;
                LoadFromFixed(*b, dir.file("hidden.txt"), positions, -1, true);
            } else {
                SaveToCSV(*a, dir.file("hidden.csv"), true);
                LoadFromCSV(*b, dir.file("hidden.csv"));
            }
            EXPECT_EQ(b->ColCount(), 3);
            EXPECT_EQ(b->AllColCount(), 4);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(b->Cells(c, r), c == 1 && !saveHidden ? QStringLiteral("old") : a->Cells(c, r))
                        << "real column " << c << ", row " << r;
        }
}

// The column-aligned export shows the wait cursor while it runs and gives the cursor back when
// it ends, also when a cell's export text fails on the way.
TEST(Csv, ColumnAlignedTextShowsTheWaitCursorWhileItRuns)
{
    TempDir dir;
    for (bool append : {false, true})
        for (bool failing : {false, true}) {
            SCOPED_TRACE(testing::Message() << (append ? "append" : "save") << (failing ? ", failing" : ""));
            auto g = makeGrid(2, 2);
            g->SetCells(1, 1, QStringLiteral("x"));
            QList<int> shapes;
            g->OnSaveCell = [&](TExtStringGridPaint*, int, int row, QString&) {
                const QCursor* c = QGuiApplication::overrideCursor();
                shapes << (c ? int(c->shape()) : -1);
                if (failing && row == 1)
                    throw platform::Exception(QStringLiteral("no text"));
            };
            const QString file = dir.file(append ? "append.txt" : "save.txt");
            auto run = [&] { append ? AppendToASCII(*g, file, false) : SaveToASCII(*g, file, false); };
            if (failing)
                EXPECT_THROW(run(), platform::Exception);
            else
                run();
            ASSERT_FALSE(shapes.isEmpty());
            for (int s : shapes)
                EXPECT_EQ(s, int(Qt::WaitCursor));
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        }
}

// Column-aligned text without the fixed cells leaves out the columns that stand fixed, a hidden
// one among them, with or without the hidden cells, as the CSV writer does.
TEST(Csv, ColumnAlignedTextLeavesOutTheFixedColumnsAroundAHiddenOne)
{
    struct Case {
        int hidden;
        bool saveHidden;
        const char* line;
    };
    const Case cases[] = {
        {0, false, "c3 c4 "}, {0, true, "c3 c4 "}, {3, false, "c2 c4 "}, {3, true, "c2 c3 c4 "},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "hidden column " << k.hidden << ", SaveHiddenCells " << k.saveHidden);
        auto g = makeGrid(5, 1);
        g->SetFixedRows(0);
        g->SetFixedCols(2);
        for (int c = 0; c < 5; ++c)
            g->SetCells(c, 0, QStringLiteral("c%1").arg(c));
        g->HideColumn(k.hidden);
        g->SaveFixedCells = false;
        g->SaveHiddenCells = k.saveHidden;
        EXPECT_EQ(ColumnAlignedLines(*g), QStringList{QString::fromLatin1(k.line)});
        EXPECT_EQ(SaveToCSVString(*g), QString::fromLatin1(k.line).trimmed().replace(u' ', u',') + "\r\n");
    }
}

// A load with the hidden cells saved that brings more fields than the grid has data columns adds
// them before the fixed right columns, a hidden one among them too, which keep their texts and
// stay last; no field is dropped and none is written into a fixed right column.
TEST(Csv, FieldsBeyondTheDataColumnsGoBeforeAHiddenFixedRightColumn)
{
    TempDir dir;
    dir.write("fields.txt", "a b c d e f \r\n");
    struct Format {
        const char* name;
        std::function<void(TExtStringGridInput&)> read;
    };
    const Format formats[] = {
        {"CSV", [](TExtStringGridInput& g) { ReadCSVData(g, "a,b,c,d,e,f\r\n", false, 0); }},
        {"fixed width",
         [&dir](TExtStringGridInput& g) { LoadFromFixed(g, dir.file("fields.txt"), {1, 3, 5, 7, 9, 11, 13}, -1, true); }},
        {"text cell file",
         [](TExtStringGridInput& g) {
             LoadFromFileData(g, "6,1\r\n0,0,a\r\n1,0,b\r\n2,0,c\r\n3,0,d\r\n4,0,e\r\n5,0,f\r\n", QStringLiteral("f"));
         }},
    };
    for (int hidden : {1, 3})
        for (const Format& f : formats) {
            SCOPED_TRACE(testing::Message() << "hidden real column " << hidden << ", " << f.name);
            auto g = plainGrid(4, 1); // data columns 0-2, the fixed right column 3
            for (int c = 0; c < 4; ++c)
                g->SetCells(c, 0, QStringLiteral("old%1").arg(c));
            g->SetFixedRightCols(1);
            g->SaveFixedCells = false;
            g->HideColumn(hidden);
            g->SaveHiddenCells = true;
            f.read(*g);
            QStringList texts;
            for (int c = 0; c < g->AllColCount(); ++c)
                texts << g->Cells(c, 0);
            EXPECT_EQ(texts, (QStringList{"a", "b", "c", "d", "e", "f", "old3"}));
            EXPECT_EQ(g->FirstFixedRightRealCol(), 6);
            EXPECT_EQ(g->ColCount(), 6);
            EXPECT_TRUE(g->IsHiddenColumn(hidden == 3 ? 6 : hidden));
        }
}

// With the fixed cells saved the footer row is one of the rows a fixed-width load fills: more
// lines than rows add rows, every line stands in its row in order (a hidden row skipped and
// keeping its text), and fewer lines leave the footer row as it was.
TEST(Csv, FixedWidthLinesFillTheRowsAndTheFooterRowInOrder)
{
    TempDir dir;
    for (int lines : {2, 9}) {
        SCOPED_TRACE(lines);
        QByteArray text;
        for (int i = 0; i < lines; ++i)
            text += "r" + QByteArray::number(i) + " x\r\n";
        dir.write("lines.txt", text);
        auto g = makeGrid(2, 6); // a header row, four data rows, the footer row
        g->SetFixedFooters(1);
        for (int r = 0; r < 5; ++r)
            g->SetCells(0, r, QStringLiteral("old%1").arg(r));
        g->SetCells(0, 5, QStringLiteral("TOTAL"));
        g->HideRow(2);
        LoadFromFixed(*g, dir.file("lines.txt"), {1, 4, 6}, -1, true);
        QStringList shown;
        for (int r = 0; r < g->RowCount(); ++r)
            shown << g->Cells(0, r);
        QStringList expected;
        for (int i = 0; i < lines; ++i)
            expected << QStringLiteral("r%1").arg(i);
        if (lines == 2)
            expected << "old3" << "old4" << "TOTAL";
        EXPECT_EQ(shown, expected);
        g->UnHideRowsAll();
        EXPECT_EQ(g->Cells(0, 2), "old2");
    }
}

// A visible floating footer, whatever its style, takes the grid's last row along with every
// change of the row count. A CSV read into such a grid leaves every record in its own row in
// order, for a replacing read of fewer or more records than rows and for an insert, and that
// last row stays last with its text.
TEST(Csv, RecordsStayInPlaceBesideAFloatingFooter)
{
    struct Case {
        const char* name;
        TFloatingFooterStyle style;
        int records;
        bool insert;
    };
    for (const Case& k : {Case{"last row, fewer", fsFixedLastRow, 2, false}, Case{"last row, more", fsFixedLastRow, 9, false},
                          Case{"last row, insert", fsFixedLastRow, 3, true}, Case{"preview, fewer", fsColumnPreview, 2, false},
                          Case{"preview, more", fsColumnPreview, 9, false}, Case{"preview, insert", fsColumnPreview, 3, true}}) {
        SCOPED_TRACE(k.name);
        QByteArray csv;
        for (int i = 0; i < k.records; ++i)
            csv += "r" + QByteArray::number(i) + ",x\r\n";
        auto g = makeGrid(2, 5);
        for (int r = 0; r < 5; ++r)
            g->SetCells(0, r, QStringLiteral("old%1").arg(r));
        g->FloatingFooter.SetFooterStyle(k.style);
        g->FloatingFooter.SetVisible(true);
        ReadCSVData(*g, csv, k.insert, 0);
        QStringList rows;
        for (int r = 0; r < g->RowCount(); ++r)
            rows << g->Cells(0, r);
        QStringList expected;
        if (k.insert)
            for (int r = 0; r < 4; ++r)
                expected << QStringLiteral("old%1").arg(r);
        for (int i = 0; i < k.records; ++i)
            expected << QStringLiteral("r%1").arg(i);
        EXPECT_EQ(rows.mid(0, expected.size()), expected);
        EXPECT_EQ(rows.size(), expected.size() + 1);
        EXPECT_EQ(rows.value(rows.size() - 1), "old4");
    }
}

// Fixed-width text read back into the grid it was written from gives every cell its text in
// its column, with the fixed cells saved or not, also beside a fixed right column, and adds no
// column.
TEST(Csv, FixedWidthTextReadsBackIntoItsColumns)
{
    TempDir dir;
    for (const bool fixedCells : {true, false}) {
        for (const int rightCols : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "fixed cells " << fixedCells << ", fixed right " << rightCols);
            auto g = makeGrid(5, 3);
            g->SetFixedCols(1);
            g->SetFixedRows(1);
            g->SetFixedRightCols(rightCols);
            g->SaveFixedCells = fixedCells;
            for (int c = 0; c < 5; ++c)
                for (int r = 0; r < 3; ++r)
                    g->SetCells(c, r, QStringLiteral("c%1r%2").arg(c).arg(r));
            QList<int> widths;
            SaveToFixed(*g, dir.file("f.txt"), widths);
            QList<int> positions{1};
            for (int w : widths)
                positions << positions.last() + w;
            auto back = makeGrid(5, 3);
            back->SetFixedCols(1);
            back->SetFixedRows(1);
            back->SetFixedRightCols(rightCols);
            back->SaveFixedCells = fixedCells;
            if (!fixedCells)
                for (int r = 0; r < 3; ++r) {
                    back->SetCells(0, r, g->Cells(0, r));
                    if (rightCols)
                        back->SetCells(4, r, g->Cells(4, r));
                }
            for (int c = 0; c < 5; ++c)
                back->SetCells(c, 0, g->Cells(c, 0));
            LoadFromFixed(*back, dir.file("f.txt"), positions, -1, true);
            EXPECT_EQ(back->ColCount(), 5);
            for (int c = 0; c < back->ColCount(); ++c)
                for (int r = 0; r < 3; ++r)
                    EXPECT_EQ(back->Cells(c, r), g->Cells(c, r)) << c << "," << r;
        }
    }
}

// A count of footer rows below none is none: a read gives every record a shown row, where the
// rows it kept for the footer rows cut the last records off past the last row.
TEST(Csv, ANegativeCountOfFooterRowsIsNone)
{
    auto g = makeGrid(2, 2);
    g->SetFixedFooters(-2);
    EXPECT_EQ(g->FixedFooters(), 0);
    LoadFromCSVStream(*g, "a,b\r\nc,d\r\ne,f\r\ng,h\r\n");
    ASSERT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->Cells(0, 3), "g");
    EXPECT_EQ(g->Cells(1, 3), "h");
}
