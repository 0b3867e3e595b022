// The binary cell stream: round trips of random grids, placement at a point, the records each
// kind of cell writes, the sound limits (wide coordinates, carried colours and check states,
// a full-grid load that checks before it clears), damaged streams, and AssignCells.
#include "IoFixture.h"
#include "controls/grid/io/CellStream.h"
#include "controls/grid/io/ComponentStream.h"
#include "support/TempDir.h"

#include "platform/draw/Graphics.h"

#include <QBuffer>
#include <functional>
#include <QImage>
#include <QLineEdit>

using namespace iotest;
using namespace controls::grid::io;
using testing_support::TempDir;

namespace {

QStringList recordClasses(const QByteArray& data)
{
    QStringList out;
    TComponentReader reader(data);
    while (!reader.AtEnd())
        out << reader.ReadObject().ClassName;
    return out;
}

void decorate(TExtStringGrid& g)
{
    g.SetColors(1, 1, 0x00FF00);
    g.SetColorsTo(1, 1, 0x0000FF);
    g.SetGradients(1, 1, GradientHorizontal);
    g.SetFontStyles(2, 1, fsBold | fsItalic);
    g.SetFontColors(2, 1, 0x123456);
    g.SetAlignments(0, 2, platform::Alignment::taRightJustify);
    g.SetReadOnly(3, 2, true);
    g.MergeCells(0, 3, 2, 2);
    g.AddCheckBox(3, 0, true, false);
    g.AddCheckBox(3, 1, cbGrayed);
    g.AddCheckBox(3, 3, false, true);
}

// A line edit under the name, standing in cell (c, r) of g.
QLineEdit* placeControl(TExtStringGrid& g, int c, int r, const QString& name)
{
    auto* w = new QLineEdit;
    w->setObjectName(name);
    g.SetCellControls(c, r, w);
    return w;
}

} // namespace

// Node rows that come in with a stream count as nodes of the grid, also over a node it had.
TEST(CellStream, LoadedNodeRowsAreCounted)
{
    auto a = makeGrid(3, 6);
    a->AddNode(1, 2);
    a->AddNode(3, 3);
    const QByteArray data = SaveToBinStream(*a);
    auto b = makeGrid(3, 6);
    b->AddNode(1, 4);
    LoadFromBinStream(*b, data);
    EXPECT_EQ(b->NumNodes(), 2);
    EXPECT_TRUE(b->IsNode(3));
    auto c = makeGrid(3, 6);
    LoadFromBinStream(*c, data);
    EXPECT_EQ(c->NumNodes(), 2);
    EXPECT_TRUE(c->HasNodes());
}

TEST(CellStream, RandomGridsRoundTripTextsPropertiesMergesAndCheckBoxes)
{
    for (quint32 seed : {1u, 2u, 3u, 77u}) {
        auto a = makeGrid(5, 7);
        fillRandom(*a, seed);
        decorate(*a);
        const QByteArray data = SaveToBinStream(*a);
        auto b = makeGrid(2, 2);
        b->SetCells(1, 1, QStringLiteral("old"));
        LoadFromBinStream(*b, data);
        ASSERT_EQ(b->ColCount(), 5);
        ASSERT_EQ(b->RowCount(), 7);
        expectSameTexts(*a, *b);
        EXPECT_EQ(b->Colors(1, 1), 0x00FF00u);
        EXPECT_EQ(b->ColorsTo(1, 1), 0x0000FFu);
        EXPECT_EQ(b->Gradients(1, 1), GradientHorizontal);
        EXPECT_EQ(b->FontStyles(2, 1), fsBold | fsItalic);
        EXPECT_EQ(b->FontColors(2, 1), 0x123456u);
        EXPECT_EQ(b->Alignments(0, 2), platform::Alignment::taRightJustify);
        EXPECT_TRUE(b->ReadOnly(3, 2));
        EXPECT_TRUE(b->IsMergedCell(1, 4));
        EXPECT_EQ(b->BaseCell(1, 4), QPoint(0, 3));
        EXPECT_EQ(b->CellSpan(0, 3), QPoint(1, 1));
        bool state = false;
        ASSERT_TRUE(b->GetCheckBoxState(3, 0, state));
        EXPECT_TRUE(state);
        TCheckBoxState tri = cbUnchecked;
        ASSERT_TRUE(b->GetCheckBoxState(3, 1, tri));
        EXPECT_EQ(tri, cbGrayed);
        EXPECT_TRUE(b->HasDataCheckBox(3, 3));
        EXPECT_EQ(b->GetCellType(3, 3), ctDataCheckBox);
        // Written again, the loaded grid gives the same bytes but for the writer's id.
        QByteArray again = SaveToBinStream(*b);
        qsizetype p1 = 0, p2 = 0;
        ReadBinHeader(data, p1);
        ReadBinHeader(again, p2);
        EXPECT_EQ(again.mid(p2), data.mid(p1));
    }
}

TEST(CellStream, RectangleLoadsAtAPointWithoutTouchingSizes)
{
    auto a = makeGrid(6, 6);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            a->SetCells(c, r, QStringLiteral("%1:%2").arg(c).arg(r));
    a->setColWidths(2, 99);
    QByteArray data;
    SaveRectToBinStream(*a, TGridRect{2, 3, 4, 4}, data);
    auto b = makeGrid(10, 10);
    const int width = b->colWidths(5);
    LoadAtPointFromBinStream(*b, QPoint(5, 7), data);
    EXPECT_EQ(b->Cells(5, 7), "2:3");
    EXPECT_EQ(b->Cells(7, 8), "4:4");
    EXPECT_EQ(b->Cells(4, 7), "");
    EXPECT_EQ(b->Cells(8, 9), "");
    EXPECT_EQ(b->colWidths(5), width);
    // Past the grid's edge the cells are dropped, not wrapped.
    LoadAtPointFromBinStream(*b, QPoint(8, 9), data);
    EXPECT_EQ(b->Cells(8, 9), "2:3");
    EXPECT_EQ(b->Cells(9, 9), "3:3");
}

TEST(CellStream, EachKindWritesItsRecords)
{
    auto g = makeGrid(4, 1);
    g->SetColors(0, 0, 0xFF);          // properties, no graphic
    g->AddCheckBox(1, 0, true, false); // graphic, no picture
    platform::Bitmap own(4, 4);
    g->AddBitmap(2, 0, &own, false, haLeft, vaTop); // the program's bitmap: not copied
    platform::Bitmap* made = g->CreateBitmap(3, 0, false, haLeft, vaTop);
    *made = platform::Bitmap(3, 2, 0x0000FF);
    QByteArray data;
    SaveRectToBinStream(*g, TGridRect{0, 0, 3, 0}, data);
    EXPECT_EQ(recordClasses(data),
              (QStringList{"TGridPropIO", "TGridCellIO", "TGridCellPropIO", "TGridCellIO", "TGridCellPropIO",
                           "TGridGraphicIO", "TGridCellIO", "TGridCellPropIO", "TGridCellIO", "TGridCellPropIO",
                           "TGridGraphicIO", "TGridBMPIO"}));
    auto b = makeGrid(4, 1);
    LoadFromBinStream(*b, data);
    ASSERT_NE(b->GetBitmap(3, 0), nullptr);
    EXPECT_EQ(b->GetBitmap(3, 0)->width(), 3);
    EXPECT_EQ(b->GetBitmap(3, 0)->height(), 2);
    EXPECT_EQ(b->GetCellType(2, 0), ctEmpty);
}

TEST(CellStream, RadioItemsImageIndexesAndPicturesTravel)
{
    auto g = makeGrid(3, 1);
    platform::TStringList* items = g->CreateRadio(0, 0, 1, 2);
    items->AddStrings(QStringList{"one", "two", "three"});
    platform::TImageList images;
    g->SetGridImages(&images);
    g->AddMultiImage(1, 0, 0, haLeft, vaTop);
    g->CellImages(1, 0)->Add(4);
    g->CellImages(1, 0)->Add(7);
    platform::Picture* pic = g->CreatePicture(2, 0, false, noStretch, 0, haLeft, vaTop);
    QImage image(5, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        image.save(&buf, "PNG");
    }
    pic->LoadFromData(png);
    const QByteArray data = SaveToBinStream(*g);
    auto b = makeGrid(1, 1);
    b->SetGridImages(&images);
    LoadFromBinStream(*b, data);
    ASSERT_NE(b->GetRadioStrings(0, 0), nullptr);
    EXPECT_EQ(b->GetRadioStrings(0, 0)->Count(), 3);
    EXPECT_EQ(b->GetRadioStrings(0, 0)->Strings(2), "three");
    ASSERT_NE(b->CellImages(1, 0), nullptr);
    EXPECT_EQ(b->CellImages(1, 0)->Count(), 2);
    EXPECT_EQ(b->CellImages(1, 0)->GetInteger(1), 7);
    ASSERT_NE(b->GetPicture(2, 0), nullptr);
    EXPECT_EQ(b->GetPicture(2, 0)->width(), 5);
    g->SetGridImages(nullptr);
    b->SetGridImages(nullptr);
}

TEST(CellStream, CoordinatesAboveSixteenBitsAreKeptWhole)
{
    auto g = makeGrid(2, 70002);
    g->SetCells(1, 70000, QStringLiteral("far"));
    QByteArray data;
    SaveRectToBinStream(*g, TGridRect{1, 70000, 1, 70000}, data);
    qsizetype pos = 0;
    ReadBinHeader(data, pos);
    TComponentReader reader(data, pos);
    const TStreamObject cell = reader.ReadObject();
    EXPECT_EQ(ValueInt(cell.Find("Row"), 0), 70000);
    auto b = makeGrid(2, 70002);
    // Loaded at its own place: the row is 70,000, not 4,464.
    LoadAtPointFromBinStream(*b, QPoint(1, 70000), data);
    EXPECT_EQ(b->Cells(1, 70000), "far");
    EXPECT_EQ(b->Cells(1, 4464), "");
}

// A stream carries the cells' own texts: what a display-text hook shows in their place (a unit
// after the number) is not stored into the cells a load fills, a merged block's base cell's
// and a coloured cell's neither, nor doubled when the hook shows them again.
TEST(CellStream, TheCellsOwnTextsTravelNotWhatTheHookShows)
{
    const auto withUnit = [](TBaseGrid*, int, int, QString& value) {
        if (!value.isEmpty())
            value += QStringLiteral(" kg");
    };
    auto a = plainGrid(4, 4);
    a->SetCells(1, 1, QStringLiteral("42"));
    a->SetCells(2, 1, QStringLiteral("7"));
    a->SetColors(2, 1, 0x00FF00);
    a->SetCells(0, 2, QStringLiteral("base"));
    a->MergeCells(0, 2, 2, 2);
    a->OnGetDisplText = withUnit;
    ASSERT_EQ(a->GetCellEx(1, 1), QStringLiteral("42 kg"));
    const QByteArray data = SaveToBinStream(*a);
    auto b = plainGrid(4, 4);
    b->OnGetDisplText = withUnit;
    LoadAtPointFromBinStream(*b, QPoint(0, 0), data);
    const struct {
        int col, row;
        const char* own;
    } cells[] = {{1, 1, "42"}, {2, 1, "7"}, {0, 2, "base"}};
    for (const auto& c : cells) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        EXPECT_EQ(b->Cells(c.col, c.row), QString::fromLatin1(c.own) + QStringLiteral(" kg"));
        EXPECT_EQ(b->GridCells(c.col, c.row), QString::fromLatin1(c.own));
    }
}

TEST(CellStream, AnEmptyTextAfterAFullOneStaysEmpty)
{
    auto g = makeGrid(3, 1);
    g->SetCells(0, 0, QStringLiteral("full"));
    const QByteArray data = SaveToBinStream(*g);
    auto b = makeGrid(3, 1);
    b->SetCells(1, 0, QStringLiteral("stale"));
    LoadAtPointFromBinStream(*b, QPoint(0, 0), data);
    EXPECT_EQ(b->Cells(0, 0), "full");
    EXPECT_EQ(b->Cells(1, 0), "");
}

TEST(CellStream, AFullGridLoadChecksItsHeaderBeforeClearing)
{
    auto b = makeGrid(3, 3);
    b->SetCells(1, 1, QStringLiteral("keep"));
    // Table of damaged headers: widths missing, heights not numbers, no first cell.
    struct Case {
        const char* widths;
        const char* heights;
        bool withCell;
    } cases[] = {{"64", "24,24", true}, {"64,64", "24,x", true}, {"64,64", "24,24", false}};
    for (const Case& c : cases) {
        QByteArray data;
        TComponentWriter w(data);
        w.BeginObject("TGridPropIO");
        w.Integer("ColCount", 2);
        w.Integer("RowCount", 2);
        w.Text("ColWidths", c.widths);
        w.Text("RowHeights", c.heights);
        w.Boolean("FullGrid", true);
        w.Integer("ID", 1);
        w.EndObject();
        if (c.withCell) {
            w.BeginObject("TGridCellIO");
            w.Integer("Col", 0);
            w.Integer("Row", 0);
            w.Boolean("HasProp", false);
            w.EndObject();
        }
        EXPECT_THROW(LoadFromBinStream(*b, data), EReadError) << c.widths << " " << c.heights;
        EXPECT_EQ(b->Cells(1, 1), "keep");
        EXPECT_EQ(b->ColCount(), 3);
    }
}

TEST(CellStream, EveryTruncationOrByteFlipEndsInAnErrorOrACleanLoad)
{
    auto g = makeGrid(4, 5);
    fillRandom(*g, 5);
    decorate(*g);
    const QByteArray data = SaveToBinStream(*g);
    // One target grid for all: a load that fails leaves a grid the next load may use.
    auto b = makeGrid(3, 3);
    int failed = 0;
    for (qsizetype n = 0; n < data.size(); n += 3) {
        try {
            LoadFromBinStream(*b, data.left(n));
        } catch (const platform::Exception&) {
            ++failed;
        }
    }
    for (qsizetype i = 0; i < data.size(); i += 5) {
        QByteArray bad = data;
        bad[i] = char(bad[i] ^ 0x5A);
        try {
            LoadFromBinStream(*b, bad);
        } catch (const platform::Exception&) {
            ++failed;
        }
    }
    EXPECT_GT(failed, 0);
    // The whole stream still loads into the grid the damaged ones went through.
    LoadFromBinStream(*b, data);
    expectSameTexts(*g, *b);
}

TEST(CellStream, CellObjectsOfTheWriterAreNotRestored)
{
    auto g = makeGrid(1, 1);
    int marker = 42;
    g->SetObjects(0, 0, &marker);
    auto b = makeGrid(1, 1);
    LoadFromBinStream(*b, SaveToBinStream(*g));
    EXPECT_EQ(b->Objects(0, 0), nullptr);
}

// A cell's control travels by its name and comes back from the controls standing in the
// loading grid's own cells.
TEST(CellStream, ACellControlIsRestoredFromTheGridsOwnCells)
{
    auto g = makeGrid(4, 4);
    QLineEdit* amount = placeControl(*g, 1, 1, QStringLiteral("amount"));
    const QByteArray whole = SaveToBinStream(*g);
    QByteArray one;
    SaveRectToBinStream(*g, TGridRect{1, 1, 1, 1}, one);
    // A whole-grid load clears the cells first; the control is back in its cell, counted once.
    LoadFromBinStream(*g, whole);
    EXPECT_EQ(g->CellControls(1, 1), amount);
    EXPECT_EQ(g->NumCellControls(), 1);
    // A rectangle loaded back over its own place keeps it there.
    LoadAtPointFromBinStream(*g, QPoint(1, 1), one);
    EXPECT_EQ(g->CellControls(1, 1), amount);
    EXPECT_EQ(amount->parent(), g->viewport());
}

// A name is never looked up among other widgets, and one control never stands in two cells:
// such a cell loads without a control (and loses the one it had), the rest of it loads.
TEST(CellStream, ACellControlNamedByAStreamIsNotTakenFromElsewhere)
{
    auto g = makeGrid(4, 4);
    QLineEdit* amount = placeControl(*g, 1, 1, QStringLiteral("amount"));
    g->SetColors(1, 1, 0xFF);
    QByteArray one;
    SaveRectToBinStream(*g, TGridRect{1, 1, 1, 1}, one);

    // Into another cell of the same grid while the control stands in its own.
    placeControl(*g, 2, 2, QStringLiteral("other"));
    LoadAtPointFromBinStream(*g, QPoint(2, 2), one);
    EXPECT_EQ(g->CellControls(2, 2), nullptr);
    EXPECT_EQ(g->Colors(2, 2), 0xFFu);
    EXPECT_EQ(g->CellControls(1, 1), amount);

    // Into another grid that has a widget of that name outside its cells, and a cell control of
    // its own in the target cell.
    auto b = makeGrid(4, 4);
    auto* stray = new QLineEdit(b.get());
    stray->setObjectName(QStringLiteral("amount"));
    placeControl(*b, 1, 1, QStringLiteral("own"));
    LoadAtPointFromBinStream(*b, QPoint(1, 1), one);
    EXPECT_EQ(b->CellControls(1, 1), nullptr);
    EXPECT_EQ(b->Colors(1, 1), 0xFFu);
    EXPECT_EQ(stray->parent(), b.get());
    b->AssignCells(g.get());
    EXPECT_EQ(b->CellControls(1, 1), nullptr);
    EXPECT_EQ(g->CellControls(1, 1), amount);
    EXPECT_EQ(amount->parent(), g->viewport());
}

TEST(CellStream, BinFilesRoundTripAndAMissingFileRaises)
{
    TempDir dir;
    auto g = makeGrid(4, 4);
    fillRandom(*g, 9);
    SaveToBinFile(*g, dir.file("cells.bin"));
    auto b = makeGrid(1, 1);
    LoadFromBinFile(*b, dir.file("cells.bin"));
    expectSameTexts(*g, *b);
    EXPECT_THROW(LoadFromBinFile(*b, dir.file("none.bin")), platform::Exception);
}

TEST(CellStream, GoldenStreamOfTwoCells)
{
    // Header, a plain cell and a cell with a check box, byte for byte as the format describes.
    auto g = makeGrid(2, 1);
    g->setColWidths(0, 64);
    g->setColWidths(1, 80);
    g->setRowHeights(0, 24);
    g->SetCells(0, 0, QStringLiteral("a\u00E9"));
    const QByteArray data = SaveToBinStream(*g);
    qsizetype pos = 0;
    ReadBinHeader(data, pos);
    const QByteArray expected = testing_support::hexBytes(
        "54 50 46 30 0B 54 47 72 69 64 43 65 6C 6C 49 4F 00"       // TPF0, "TGridCellIO", no name
        "03 43 6F 6C 02 00"                                        // Col = 0 (8-bit)
        "03 52 6F 77 02 00"                                        // Row = 0
        "04 43 65 6C 6C 14 03 00 00 00 61 C3 A9"                   // Cell = UTF-8 "a\u00E9"
        "07 48 61 73 50 72 6F 70 08 00 00"                         // HasProp = false, ends
        "54 50 46 30 0B 54 47 72 69 64 43 65 6C 6C 49 4F 00"
        "03 43 6F 6C 02 01 03 52 6F 77 02 00 07 48 61 73 50 72 6F 70 08 00 00");
    EXPECT_EQ(data.mid(pos), expected);
    EXPECT_EQ(data.mid(pos), testing_support::dataFile("grid/cellstream_two_cells.bin"));
}

TEST(CellStream, AssignCellsCopiesTextsPropertiesAndGraphics)
{
    auto a = makeGrid(4, 5);
    fillRandom(*a, 12);
    decorate(*a);
    auto b = makeGrid(1, 1);
    b->AssignCells(a.get());
    expectSameTexts(*a, *b);
    EXPECT_EQ(b->Colors(1, 1), 0x00FF00u);
    EXPECT_TRUE(b->HasCheckBox(3, 0));
}

// AssignCells copies the whole grid: a target that saves without its fixed cells still becomes
// the same grid, and does not keep footer rows or fixed right columns of its own after it.
TEST(CellStream, AssignCellsCopiesTheWholeGridWhateverTheTargetSaves)
{
    auto a = makeGrid(5, 6);
    fillRandom(*a, 13);
    a->SetFixedFooters(1);
    a->SetFixedRightCols(1);
    auto b = makeGrid(3, 4);
    b->SetFixedFooters(1);
    b->SetFixedRightCols(1);
    b->SaveFixedCells = false;
    b->AssignCells(a.get());
    EXPECT_EQ(b->RowCount(), 6);
    EXPECT_EQ(b->ColCount(), 5);
    expectSameTexts(*a, *b);
    EXPECT_FALSE(b->SaveFixedCells);
}

// A block that came with a stream, or with AssignCells, is a block as a merged one is: when rows
// or columns are inserted, removed or moved it follows its cells exactly as the block it was
// saved from does, and it counts as a merge.
TEST(CellStream, LoadedBlocksFollowTheirCellsAsMergedOnesDo)
{
    const struct {
        const char* name;
        std::function<void(TExtStringGrid&)> act;
    } cases[] = {
        {"rows inserted above", [](TExtStringGrid& g) { g.InsertRows(1, 2); }},
        {"an empty row inserted inside", [](TExtStringGrid& g) { g.InsertRows(3, 1); }},
        {"its middle row removed", [](TExtStringGrid& g) { g.RemoveRows(3, 1); }},
        {"its last row moved above it", [](TExtStringGrid& g) { g.MoveRow(4, 1); }},
        {"a row below moved past it", [](TExtStringGrid& g) { g.MoveRow(1, 6); }},
        {"a column inserted inside", [](TExtStringGrid& g) { g.InsertCols(3, 1); }},
        {"its base column removed", [](TExtStringGrid& g) { g.RemoveCols(2, 1); }},
    };
    // A stream keeps the block's text in each of its cells: so does the grid it is saved from.
    auto label = [](TExtStringGrid& g) {
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.ColCount(); ++c)
                g.SetCells(c, r, c >= 2 && c <= 3 && r >= 2 && r <= 4 ? QStringLiteral("B") : QStringLiteral("c%1r%2").arg(c).arg(r));
    };
    for (const auto& k : cases) {
        for (const bool assign : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (assign ? ", assigned" : ", loaded"));
            auto merged = makeGrid(6, 8);
            label(*merged);
            merged->MergeCells(2, 2, 2, 3);
            auto copy = makeGrid(6, 8);
            if (assign) {
                copy->AssignCells(merged.get());
            } else {
                const QByteArray data = SaveToBinStream(*merged);
                LoadFromBinStream(*copy, data);
            }
            EXPECT_EQ(copy->MergeCount(), 1);
            k.act(*merged);
            k.act(*copy);
            EXPECT_EQ(copy->MergeCount(), merged->MergeCount());
            ASSERT_EQ(copy->RowCount(), merged->RowCount());
            ASSERT_EQ(copy->TotalColCount(), merged->TotalColCount());
            for (int r = 0; r < merged->RowCount(); ++r)
                for (int c = 0; c < merged->TotalColCount(); ++c) {
                    EXPECT_EQ(copy->Cells(c, r), merged->Cells(c, r)) << c << "," << r;
                    EXPECT_EQ(copy->IsMergedCell(c, r), merged->IsMergedCell(c, r)) << c << "," << r;
                    EXPECT_EQ(copy->BaseCell(c, r), merged->BaseCell(c, r)) << c << "," << r;
                    EXPECT_EQ(copy->CellSpan(c, r), merged->CellSpan(c, r)) << c << "," << r;
                }
        }
    }
}

// A stream lays out the shown rows and columns: a block whose rows or columns are hidden comes
// back over exactly the shown cells it covered, never over a neighbour; loaded over rows or
// columns the target hides, it takes them in, and they stand under it when shown.
TEST(CellStream, ABlockComesBackOverTheShownCellsItCovered)
{
    auto label = [](TExtStringGrid& g, const QRect& block) {
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.TotalColCount(); ++c)
                g.SetCells(c, r, block.contains(c, r) ? QStringLiteral("B") : QStringLiteral("c%1r%2").arg(c).arg(r));
    };
    auto expectBlock = [](TExtStringGrid& g, const QRect& block, const std::function<QString(int, int)>& outside) {
        for (int r = 0; r < g.RowCount(); ++r)
            for (int c = 0; c < g.TotalColCount(); ++c) {
                if (block.contains(c, r)) {
                    EXPECT_EQ(g.Cells(c, r), QStringLiteral("B")) << c << "," << r;
                    EXPECT_EQ(g.BaseCell(c, r), block.topLeft()) << c << "," << r;
                    EXPECT_EQ(g.CellSpan(c, r), QPoint(block.width() - 1, block.height() - 1)) << c << "," << r;
                } else {
                    EXPECT_EQ(g.Cells(c, r), outside(c, r)) << c << "," << r;
                    EXPECT_FALSE(g.IsMergedCell(c, r)) << c << "," << r;
                }
            }
    };
    {
        SCOPED_TRACE("a middle row hidden in the saved grid");
        auto a = makeGrid(6, 8);
        label(*a, QRect(QPoint(2, 2), QPoint(3, 5)));
        a->MergeCells(2, 2, 2, 4);
        a->HideRow(3);
        auto b = makeGrid(2, 2);
        LoadFromBinStream(*b, SaveToBinStream(*a));
        ASSERT_EQ(b->RowCount(), 7);
        expectBlock(*b, QRect(QPoint(2, 2), QPoint(3, 4)),
                    [](int c, int r) { return QStringLiteral("c%1r%2").arg(c).arg(r < 3 ? r : r + 1); });
    }
    {
        SCOPED_TRACE("a middle column hidden in the saved grid");
        auto a = makeGrid(6, 8);
        label(*a, QRect(QPoint(2, 2), QPoint(4, 3)));
        a->MergeCells(2, 2, 3, 2);
        a->HideColumn(3);
        auto b = makeGrid(2, 2);
        LoadFromBinStream(*b, SaveToBinStream(*a));
        ASSERT_EQ(b->TotalColCount(), 5);
        expectBlock(*b, QRect(QPoint(2, 2), QPoint(3, 3)),
                    [](int c, int r) { return QStringLiteral("c%1r%2").arg(c < 3 ? c : c + 1).arg(r); });
    }
    {
        SCOPED_TRACE("loaded over a row the target hides");
        auto a = makeGrid(6, 8);
        label(*a, QRect(QPoint(2, 2), QPoint(3, 4)));
        a->MergeCells(2, 2, 2, 3);
        QByteArray data;
        SaveRectToBinStream(*a, TGridRect{2, 2, 3, 4}, data);
        auto b = makeGrid(6, 8);
        label(*b, QRect());
        b->HideRow(3);
        LoadAtPointFromBinStream(*b, QPoint(2, 2), data);
        b->UnHideRowsAll();
        expectBlock(*b, QRect(QPoint(2, 2), QPoint(3, 5)), [](int c, int r) { return QStringLiteral("c%1r%2").arg(c).arg(r); });
        EXPECT_EQ(b->GridCells(2, 3), QStringLiteral("c2r3")) << "the hidden row's own text stays under the block";
    }
}
