// XML export and import: the grid's "$amp;" coding, element names, merged and empty cells,
// round trips of random grids that xmllint takes as well-formed, the reader's rules for
// attributes, leaves, header names and deeply nested texts, the declared encoding, and damaged
// documents.
#include "IoFixture.h"
#include "OutsideReaders.h"
#include "controls/grid/io/Xml.h"
#include "platform/core/Errors.h"
#include "support/TempDir.h"

#include <QRect>

using namespace iotest;
using namespace controls::grid::io;
using testing_support::TempDir;

TEST(Xml, GoldenDocumentOfTheFormat)
{
    auto g = plainGrid(3, 2);
    g->SetCells(0, 0, QStringLiteral("a & b"));
    g->SetCells(1, 0, QStringLiteral("x<y"));
    g->SetCells(2, 0, QStringLiteral("third"));
    g->SetCells(0, 1, QStringLiteral("\u00E9\u4E2D"));
    const QStringList names{QStringLiteral("Name"), QStringLiteral("Type")};
    const QByteArray xml = SaveToXMLBytes(*g, "LIST", "REC", &names, false);
    EXPECT_EQ(xml, testing_support::dataFile("grid/xml_export.xml"));
    EXPECT_TRUE(xml.contains("<Name>a $amp; b</Name>"));
    EXPECT_TRUE(xml.contains("<FIELD2>third</FIELD2>"));
    EXPECT_TRUE(xml.contains("<Name>\xE9&#20013;</Name>")); // ISO-8859-1 bytes, a reference beyond
    auto b = plainGrid(1, 1);
    LoadFromXMLData(*b, xml);
    EXPECT_EQ(b->Cells(0, 0), "a & b");
    EXPECT_EQ(b->Cells(1, 0), "x<y");
    EXPECT_EQ(b->Cells(0, 1), "\u00E9\u4E2D");
}

TEST(Xml, MergedAndEmptyCells)
{
    auto g = plainGrid(3, 1);
    g->MergeCells(0, 0, 2, 1);
    g->SetCells(0, 0, QStringLiteral("m"));
    const QByteArray noEmpty = SaveToXMLBytes(*g, "L", "R", nullptr, false);
    EXPECT_TRUE(noEmpty.contains("<FIELD0>m</FIELD0>"));
    EXPECT_FALSE(noEmpty.contains("FIELD1"));
    EXPECT_FALSE(noEmpty.contains("FIELD2"));
    // With empty cells written, the covered cell is one of them: the record keeps its columns.
    const QByteArray withEmpty = SaveToXMLBytes(*g, "L", "R", nullptr, true);
    EXPECT_TRUE(withEmpty.contains("<FIELD1>&quot;&quot;</FIELD1>"));
    EXPECT_TRUE(withEmpty.contains("<FIELD2>&quot;&quot;</FIELD2>"));
    auto b = plainGrid(1, 1);
    b->SetCells(1, 0, QStringLiteral("stale"));
    LoadFromXMLData(*b, withEmpty);
    EXPECT_EQ(b->Cells(0, 0), "m");
    EXPECT_EQ(b->Cells(1, 0), "");
    EXPECT_EQ(b->ColCount(), 3);
    EXPECT_THROW(SaveToXMLBytes(*g, "bad name", "R", nullptr, false), platform::EExtGridError);
}

// A grid with merged blocks, written with its empty cells and read into a plain grid: every
// cell outside the blocks comes back in its own column and row, and the cells a block covers
// come back empty (the block's text stands in its base).
TEST(Xml, CellsBesideMergedBlocksKeepTheirColumns)
{
    struct Case {
        const char* name;
        QRect block;        // real column, shown row, in cells
        int hiddenCol = -1; // a real column hidden after the merge
        bool saveHidden = false;
        bool quoteEmpty = true;
    };
    const Case cases[] = {
        {"block inside a row", QRect(1, 1, 2, 1)},
        {"block inside a row, empty cells unquoted", QRect(1, 1, 2, 1), -1, false, false},
        {"block at the row's end", QRect(3, 0, 2, 1)},
        {"block over two rows", QRect(2, 1, 1, 2)},
        {"block over two rows and columns", QRect(1, 0, 2, 2)},
        {"hidden column inside a block, hidden cells written", QRect(1, 2, 3, 1), 2, true},
        {"hidden column inside a block, shown cells only", QRect(1, 2, 3, 1), 2, false},
        {"block whose base column is hidden, shown cells only", QRect(1, 1, 3, 1), 1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = plainGrid(5, 3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 5; ++c)
                g->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
        g->MergeCells(k.block.x(), k.block.y(), k.block.width(), k.block.height());
        if (k.hiddenCol >= 0)
            g->HideColumn(k.hiddenCol);
        g->SaveHiddenCells = k.saveHidden;
        g->QuoteEmptyCells = k.quoteEmpty;
        auto b = plainGrid(1, 1);
        LoadFromXMLData(*b, SaveToXMLBytes(*g, "L", "R", nullptr, true));
        // The written columns: every real one with hidden cells written, else the shown ones.
        QList<int> written;
        for (int c = 0; c < 5; ++c)
            if (k.saveHidden || c != k.hiddenCol)
                written << c;
        ASSERT_EQ(b->RowCount(), 3);
        ASSERT_GE(b->ColCount(), written.size());
        for (int r = 0; r < 3; ++r) {
            for (int i = 0; i < written.size(); ++i) {
                const int c = written[i];
                // The block's text stands in its first written cell: its base, or the first
                // cell it shows where its base column is left out.
                int holder = k.block.left();
                while (!written.contains(holder))
                    ++holder;
                const bool covered = k.block.contains(c, r) && QPoint(c, r) != QPoint(holder, k.block.top());
                EXPECT_EQ(b->Cells(i, r), covered ? QString() : g->Cells(c, r)) << "column " << c << ", row " << r;
            }
        }
    }
}

// A merged block whose base row is hidden writes its text in the first row of it that shows,
// whether hidden cells are written or not.
TEST(Xml, ABlockWhoseBaseRowIsHiddenWritesItsTextWhereItShows)
{
    for (const bool saveHidden : {false, true}) {
        SCOPED_TRACE(saveHidden ? "hidden cells written" : "shown cells only");
        auto g = plainGrid(3, 3);
        g->MergeCells(1, 0, 1, 2);
        g->SetCells(1, 0, QStringLiteral("m"));
        g->SetCells(2, 1, QStringLiteral("c1"));
        g->HideRow(0);
        g->SaveHiddenCells = saveHidden;
        auto b = plainGrid(1, 1);
        LoadFromXMLData(*b, SaveToXMLBytes(*g, "L", "R", nullptr, true));
        EXPECT_EQ(b->Cells(1, 0), "m");
        EXPECT_EQ(b->Cells(2, 0), "c1");
        EXPECT_EQ(b->Cells(1, 1), "");
    }
}

TEST(Xml, RandomGridsRoundTripAndXmllintAcceptsThem)
{
    TempDir dir;
    for (const char* encoding : {"ISO-8859-1", "UTF-8", "UTF-16"}) {
        auto a = plainGrid(5, 6);
        fillRandom(*a, 61);
        a->XMLEncoding = QString::fromLatin1(encoding);
        SaveToXML(*a, dir.file("r.xml"), "GRID", "ROW", nullptr, true);
        QString out;
        EXPECT_EQ(runTool("xmllint", {"--noout", "--nonet", dir.file("r.xml")}, &out), 0) << out.toStdString();
        auto b = plainGrid(1, 1);
        LoadFromXML(*b, dir.file("r.xml"));
        ASSERT_EQ(b->RowCount(), 6) << encoding;
        expectSameTexts(*a, *b);
    }
}

TEST(Xml, ReaderRulesForAttributesLeavesAndHeaderNames)
{
    auto g = plainGrid(1, 1);
    // One field element in a record is one leaf: its text is the row's first cell.
    LoadFromXMLData(*g, "<L><R><F>only</F></R><R><A>1</A><B>2</B></R></L>");
    EXPECT_EQ(g->Cells(0, 0), "only");
    EXPECT_EQ(g->Cells(1, 1), "2");
    // Attributes are cells too; with LoadFieldDescr the names fill empty header cells of row 0.
    auto h = makeGrid(1, 2);
    h->SetFixedCols(0);
    h->SetFixedRows(1);
    h->SaveFixedCells = false;
    h->SaveFixedRows = true;
    LoadFromXMLData(*h, "<L><R id=\"7\"><Name>n</Name><Unit>V</Unit></R></L>", false, true);
    EXPECT_EQ(h->Cells(0, 0), "id");
    EXPECT_EQ(h->Cells(1, 0), "Name");
    EXPECT_EQ(h->Cells(0, 1), "7");
    EXPECT_EQ(h->Cells(2, 1), "V");
    // A field whose text lies in elements nested deeper than a stack holds frames is gathered
    // whole, in document order.
    constexpr int kDepth = 200'000;
    QByteArray deep = "<L><R><F>";
    QString expected;
    for (int i = 0; i < kDepth; ++i) {
        deep += "<e>";
        deep += char('a' + i % 26);
        expected += QChar(u'a' + i % 26);
    }
    deep += "!";
    expected += u'!';
    for (int i = kDepth - 1; i >= 0; --i) {
        deep += char('A' + i % 26);
        deep += "</e>";
        expected += QChar(u'A' + i % 26);
    }
    deep += "</F></R></L>";
    auto d = plainGrid(1, 1);
    LoadFromXMLData(*d, deep);
    EXPECT_EQ(d->Cells(0, 0).size(), expected.size());
    EXPECT_TRUE(d->Cells(0, 0) == expected);
}

TEST(Xml, DamagedDocumentsAndMissingFiles)
{
    auto g = plainGrid(2, 2);
    g->SetCells(0, 0, QStringLiteral("keep"));
    try {
        LoadFromXMLData(*g, "<L>\n<R><A>1</A></R>\n<R><B>2</A></R></L>");
        ADD_FAILURE();
    } catch (const platform::Exception& e) {
        EXPECT_TRUE(e.message().startsWith("XMLDOM Parsing error ")) << e.message().toStdString();
        EXPECT_TRUE(e.message().endsWith(" on line 3")) << e.message().toStdString();
    }
    EXPECT_EQ(g->Cells(0, 0), "keep");
    // No external entity or DTD is loaded.
    LoadFromXMLData(*g, "<!DOCTYPE L [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><L><R><A>&x;</A></R></L>");
    EXPECT_FALSE(g->Cells(0, 0).contains("root"));
    try {
        LoadFromXML(*g, "/nonexistent/file.xml");
        ADD_FAILURE();
    } catch (const platform::Exception& e) {
        EXPECT_EQ(e.message(), "XML file not found");
    }
}
