// Every writer and reader of the grid with a hidden column: a column grid of four columns a-d
// with widths 40, 50, 60 and 70 and column b hidden is written and read back into a grid of
// the same layout whose cells hold "old" and whose columns are 20 wide, once with
// SaveHiddenCells off and once on. Every cell and width the format carries must come back in
// its own real column, and nothing may land in a column it was not taken from. Writers without
// a reader are checked by the cells they wrote, in order.
#include "controls/grid/column/ColumnGrid.h"
#include "controls/grid/io/CellStream.h"
#include "controls/grid/io/Clipboard.h"
#include "controls/grid/io/Csv.h"
#include "controls/grid/io/Html.h"
#include "controls/grid/io/Office.h"
#include "controls/grid/io/TextCellFile.h"
#include "controls/grid/io/Xml.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace controls::grid;
using namespace controls::grid::io;
using testing_support::TempDir;

namespace {

constexpr int kRows = 3;
constexpr int kHidden = 1;
const int kWidths[4] = {40, 50, 60, 70};
constexpr int kOldWidth = 20;

QString text(int col, int row)
{
    return QStringLiteral("cell_%1%2").arg(QChar(u'a' + col)).arg(row);
}

// Four columns, column b hidden; the cells named by text() or all "old".
std::unique_ptr<TExtColumnGrid> hiddenGrid(bool source, bool saveHidden)
{
    auto g = std::make_unique<TExtColumnGrid>();
    g->BeginLoading();
    g->SetColCount(4);
    g->SetRowCount(kRows);
    g->SetFixedRows(0);
    g->SetFixedCols(0);
    g->Loaded();
    for (int c = 0; c < 4; ++c) {
        g->setColWidths(c, source ? kWidths[c] : kOldWidth);
        for (int r = 0; r < kRows; ++r)
            g->SetCells(c, r, source ? text(c, r) : QStringLiteral("old"));
    }
    g->HideColumn(kHidden);
    g->SaveHiddenCells = saveHidden;
    g->Navigation.AllowClipboardAlways = true;
    return g;
}

// What a format carries of the hidden column b.
enum Carry {
    kNothing,     // neither its shown columns nor b
    kShown,       // the shown columns only
    kWhenSaved,   // the shown columns, and b with SaveHiddenCells
    kAll,         // every column, b too
};

struct Exchange {
    const char* name;
    Carry cells;
    Carry widths;
    bool clears; // a whole-grid load that empties the columns it does not carry
    std::function<void(TExtColumnGrid& from, TExtColumnGrid& to, const TempDir& dir)> roundTrip;
};

bool carries(Carry carry, int col, bool saveHidden)
{
    if (carry == kNothing)
        return false;
    if (col != kHidden)
        return true;
    return carry == kAll || (carry == kWhenSaved && saveHidden);
}

// The cells a writer wrote, in the order it wrote them.
QStringList written(const QString& output)
{
    static const QRegularExpression cell(QStringLiteral("cell_[a-d][0-9]"));
    QStringList found;
    for (auto it = cell.globalMatch(output); it.hasNext();)
        found << it.next().captured();
    return found;
}

QStringList expectedWritten(bool withHidden)
{
    QStringList cells;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < 4; ++c)
            if (c != kHidden || withHidden)
                cells << text(c, r);
    return cells;
}

} // namespace

TEST(HiddenColumnExchange, EveryWriterAndReaderKeepsEachColumnInItsPlace)
{
    const Exchange exchanges[] = {
        {"text cell file", kWhenSaved, kWhenSaved, false,
         [](TExtColumnGrid& a, TExtColumnGrid& b, const TempDir& dir) {
             SaveToFile(a, dir.file("cells.txt"), true);
             LoadFromFile(b, dir.file("cells.txt"));
         }},
        {"text cell stream", kShown, kShown, false,
         [](TExtColumnGrid& a, TExtColumnGrid& b, const TempDir&) {
             QByteArray data;
             SaveToStream(a, data);
             qsizetype pos = 0;
             LoadFromStream(b, data, pos);
         }},
        {"XML", kWhenSaved, kNothing, false,
         [](TExtColumnGrid& a, TExtColumnGrid& b, const TempDir& dir) {
             SaveToXML(a, dir.file("cells.xml"), "list", "record", nullptr, true);
             LoadFromXML(b, dir.file("cells.xml"));
         }},
        {"binary cell file", kShown, kShown, true,
         [](TExtColumnGrid& a, TExtColumnGrid& b, const TempDir& dir) {
             SaveToBinFile(a, dir.file("cells.bin"));
             LoadFromBinFile(b, dir.file("cells.bin"));
         }},
        {"AssignCells", kShown, kShown, true, [](TExtColumnGrid& a, TExtColumnGrid& b, const TempDir&) { b.AssignCells(&a); }},
        {"clipboard, grid format", kShown, kNothing, false,
         [](TExtColumnGrid& a, TExtColumnGrid& b, const TempDir&) {
             a.Navigation.AllowFmtClipboard = true;
             b.Navigation.AllowFmtClipboard = true;
             int rows = 0, cols = 0;
             PasteData(b, 0, 0, rows, cols, RectToExchangeData(a, TGridRect{0, 0, 2, kRows - 1}, false));
         }},
        {"clipboard, text", kShown, kNothing, false,
         [](TExtColumnGrid& a, TExtColumnGrid& b, const TempDir&) {
             int rows = 0, cols = 0;
             PasteData(b, 0, 0, rows, cols, RectToExchangeData(a, TGridRect{0, 0, 2, kRows - 1}, false));
         }},
        {"CSV", kWhenSaved, kNothing, false,
         [](TExtColumnGrid& a, TExtColumnGrid& b, const TempDir& dir) {
             SaveToCSV(a, dir.file("cells.csv"), true);
             LoadFromCSV(b, dir.file("cells.csv"));
         }},
        {"fixed width", kWhenSaved, kNothing, false,
         [](TExtColumnGrid& a, TExtColumnGrid& b, const TempDir& dir) {
             QList<int> widths;
             SaveToFixed(a, dir.file("cells.txt"), widths);
             QList<int> positions{1};
             for (int w : widths)
                 positions << positions.back() + w;
             LoadFromFixed(b, dir.file("cells.txt"), positions, -1, true);
         }},
        {"workbook", kShown, kNothing, false,
         [](TExtColumnGrid& a, TExtColumnGrid& b, const TempDir& dir) {
             SaveToXLS(a, dir.file("cells.xlsx"));
             LoadFromXLS(b, dir.file("cells.xlsx"));
         }},
        {"column stream", kNothing, kAll, false,
         [](TExtColumnGrid& a, TExtColumnGrid& b, const TempDir&) {
             QByteArray data;
             a.SaveColumnsToStream(data);
             qsizetype pos = 0;
             b.LoadColumnsFromStream(data, pos);
         }},
    };
    for (const Exchange& e : exchanges)
        for (const bool saveHidden : {false, true}) {
            SCOPED_TRACE(std::string(e.name) + (saveHidden ? ", SaveHiddenCells on" : ", SaveHiddenCells off"));
            TempDir dir;
            auto a = hiddenGrid(true, saveHidden);
            auto b = hiddenGrid(false, saveHidden);
            e.roundTrip(*a, *b, dir);
            EXPECT_EQ(b->ColCount(), 3);
            EXPECT_EQ(b->AllColCount(), 4);
            // Every real column's cells and width, against what the format carries.
            const QString otherwise = e.clears ? QString() : QStringLiteral("old");
            QStringList cells, wantCells, widths, wantWidths;
            for (int c = 0; c < 4; ++c) {
                for (int r = 0; r < kRows; ++r) {
                    cells << b->Cells(c, r);
                    wantCells << (carries(e.cells, c, saveHidden) ? text(c, r) : otherwise);
                }
                widths << QString::number(b->AllColWidths(c));
                wantWidths << QString::number(carries(e.widths, c, saveHidden) ? kWidths[c] : kOldWidth);
            }
            EXPECT_EQ(cells, wantCells);
            EXPECT_EQ(widths, wantWidths);
        }

    struct Written {
        const char* name;
        bool honoursSaveHidden;
        std::function<QString(TExtColumnGrid& grid, const TempDir& dir)> write;
    };
    const Written writers[] = {
        {"text cell file", true,
         [](TExtColumnGrid& g, const TempDir& dir) {
             SaveToFile(g, dir.file("cells.txt"), false);
             return QString::fromUtf8(dir.read("cells.txt"));
         }},
        {"XML", true,
         [](TExtColumnGrid& g, const TempDir&) {
             return QString::fromUtf8(SaveToXMLBytes(g, "list", "record", nullptr, false));
         }},
        {"HTML", false, [](TExtColumnGrid& g, const TempDir&) { return SaveToHTMLString(g, QString(), false); }},
        {"column-aligned text", true,
         [](TExtColumnGrid& g, const TempDir&) { return ColumnAlignedLines(g).join(u'\n'); }},
        {"word-processor table", false, [](TExtColumnGrid& g, const TempDir&) { return GridToRTFTable(g, QString()); }},
        {"clipboard text", false,
         [](TExtColumnGrid& g, const TempDir&) { return RectToText(g, TGridRect{0, 0, 2, kRows - 1}, false); }},
    };
    for (const Written& w : writers)
        for (const bool saveHidden : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (saveHidden ? ", SaveHiddenCells on" : ", SaveHiddenCells off"));
            TempDir dir;
            auto g = hiddenGrid(true, saveHidden);
            EXPECT_EQ(written(w.write(*g, dir)), expectedWritten(saveHidden && w.honoursSaveHidden));
        }
}
