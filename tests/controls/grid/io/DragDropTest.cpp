// Drops on the grid through its drop target (the handlers Qt's drag events reach): which
// handler a drag's formats reach, text with inserted rows, the grid's own cells, RTF and URLs,
// CSV files by name, column moves and hidden columns from a list, refusals by the events, the
// drop effect from the keys, and the exchange data a drag or the clipboard carries.
#include "IoFixture.h"
#include "OutsideReaders.h"
#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/base/UndoRedo.h"
#include "controls/grid/input/GridDropTarget.h"
#include "controls/grid/io/CellStream.h"
#include "controls/grid/io/Clipboard.h"
#include "controls/grid/io/Office.h"
#include "platform/exchange/DropTarget.h"
#include "support/TempDir.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <map>

using namespace iotest;
using platform::DropEffect;
using platform::ExchangeData;
using platform::ExchangeFormat;
using testing_support::TempDir;

namespace {

// The grid with its auxiliary windows (which draw the drag pictures), its mouse and timer
// handlers open to the tests.
struct OpenGrid : TExtStringGridAux {
    using TExtStringGridAux::TExtStringGridAux;
    using TExtStringGridAux::mouseDown;
    using TExtStringGridAux::mouseMove;
    using TExtStringGridAux::wmTimer;
};

struct DropWindow {
    QWidget window;
    OpenGrid* grid = new OpenGrid(&window);
    DropWindow(int cols = 5, int rows = 8)
    {
        window.resize(640, 420);
        grid->setGeometry(0, 0, 620, 400);
        grid->SetColCount(cols);
        grid->SetRowCount(rows);
        grid->setOptions(grid->options() | platform::goEditing);
        grid->DragDropSettings.SetOleDropTarget(true);
        window.show();
        QApplication::processEvents();
    }
    // Presses in the grid may start drags: the grid must not be editing, where a press opens
    // the editor instead.
    void dragSource()
    {
        grid->DragDropSettings.OleDropSource = true;
        grid->setOptions(grid->options() & ~platform::TGridOptions(platform::goEditing));
    }
    QPoint at(int col, int row) const
    {
        const platform::Rect r = grid->CellRect(col, row);
        return grid->viewport()->mapToGlobal(QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    }
    DropEffect drop(const ExchangeData& d, QPoint p, bool ctrl = false)
    {
        return grid->OleDropTarget()->Drop(d, ctrl, true, p);
    }
};

ExchangeData text(const QString& t)
{
    ExchangeData d;
    d.setText(t);
    return d;
}

// The grid's own cell format of a rectangle of source, as a drag of it carries it.
ExchangeData gridCells(TExtStringGridInput& source, const TGridRect& r)
{
    QByteArray cells;
    controls::grid::io::SaveRectToBinStream(source, r, cells);
    ExchangeData d;
    d.setBytes(ExchangeFormat::GridCells, cells);
    return d;
}

} // namespace

// A target that records which handler a drop reached.
class RecordingTarget : public platform::DropTarget {
public:
    using platform::DropTarget::DropTarget;
    QStringList calls;

protected:
    platform::DropTaken record(const QString& call)
    {
        calls << call;
        return {};
    }
    platform::DropTaken DropText(QPoint, const QString& t) override { return record("text:" + t); }
    platform::DropTaken DropStream(QPoint, const QByteArray&) override { return record("stream"); }
    platform::DropTaken DropCol(QPoint, int c) override { return record(QString("col:%1").arg(c)); }
    platform::DropTaken DropRTF(QPoint, const QString&) override { return record("rtf"); }
    platform::DropTaken DropFiles(QPoint, const QStringList& f) override { return record("files:" + f.join(',')); }
    platform::DropTaken DropURL(QPoint, const QString& u) override { return record("url:" + u); }
};

TEST(DragDrop, EachFormatReachesItsHandler)
{
    QWidget w;
    RecordingTarget t(&w);
    ExchangeData both = text("abc");
    both.setColumn(3);
    t.AcceptCols = true;
    t.Drop(both, false, true, QPoint());
    EXPECT_EQ(t.calls, QStringList{"col:3"}); // a column and text: the column only
    t.calls.clear();
    ExchangeData rtfOnly;
    rtfOnly.setBytes(ExchangeFormat::Rtf, "{\\rtf1 x}");
    EXPECT_EQ(t.DragEnter(rtfOnly, false, true, QPoint()), DropEffect::None); // RTF switch off
    platform::setDropRTFFlag(true);
    EXPECT_EQ(t.DragEnter(rtfOnly, false, true, QPoint()), DropEffect::Move);
    EXPECT_EQ(t.DragEnter(rtfOnly, true, true, QPoint()), DropEffect::Copy);
    platform::setDropRTFFlag(false);
    ExchangeData mixed = text("t");
    mixed.setBytes(ExchangeFormat::GridCells, "x");
    mixed.setUrls({QUrl::fromLocalFile("/tmp/a.csv"), QUrl("https://example.org/")});
    t.Drop(mixed, false, false, QPoint());
    EXPECT_EQ(t.calls, (QStringList{"stream", "files:/tmp/a.csv", "url:https://example.org/"}));
}

TEST(DragDrop, MimeDataCarriesEveryFormatAndFilesAreNotText)
{
    ExchangeData d = text("plain");
    d.setBytes(ExchangeFormat::GridCells, "cells");
    d.setBytes(ExchangeFormat::Html, "<b>h</b>");
    d.setColumn(2);
    std::unique_ptr<QMimeData> mime(d.toMimeData());
    EXPECT_TRUE(mime->hasFormat("application/x-varnetor-grid-cells"));
    const ExchangeData back = ExchangeData::fromMimeData(mime.get());
    EXPECT_EQ(back.text(), "plain");
    EXPECT_EQ(back.bytes(ExchangeFormat::GridCells), "cells");
    EXPECT_EQ(back.column(), 2);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/x.csv")});
    files.setText("file:///tmp/x.csv");
    const ExchangeData f = ExchangeData::fromMimeData(&files);
    EXPECT_EQ(f.files(), QStringList{"/tmp/x.csv"});
    EXPECT_FALSE(f.has(ExchangeFormat::Text));
}

TEST(DragDrop, TextDropsPasteAndInsertRows)
{
    DropWindow w;
    w.grid->SetCells(1, 3, QStringLiteral("below"));
    w.grid->DragDropSettings.OleInsertRows = true;
    TGridRect dropped{};
    w.grid->OnOleDropped = [&](TExtStringGridInput*, const TGridRect& r) { dropped = r; };
    const int top = w.grid->topRow();
    EXPECT_EQ(w.drop(text("a\tb\r\nc\td\r\ne\tf\r\n"), w.at(1, 3)), DropEffect::Move);
    EXPECT_EQ(w.grid->Cells(1, 3), "a");
    EXPECT_EQ(w.grid->Cells(2, 5), "f");
    EXPECT_EQ(w.grid->Cells(1, 6), "below");
    EXPECT_EQ(w.grid->topRow(), top);
    EXPECT_EQ(dropped.Top, 3);
    EXPECT_EQ(dropped.Bottom, 5);
    // Refused by the event: nothing changes.
    w.grid->OnOleDrop = [](TExtStringGridInput*, int, int, const QString&, bool& allow) { allow = false; };
    w.drop(text("no"), w.at(2, 2));
    EXPECT_EQ(w.grid->Cells(2, 2), "");
}

// Every line of dropped text gets a row of its own with OleInsertRows, an empty line too: the
// rows under the drop move down past all of them.
TEST(DragDrop, TextWithEmptyLinesGetsARowForEveryLine)
{
    for (const QString& dropped : {QStringLiteral("a\r\n\r\nb"), QStringLiteral("a\r\n\r\nb\r\n"),
                                   QStringLiteral("a\r\n\r\n\r\n")}) {
        SCOPED_TRACE(dropped.toStdString());
        DropWindow w(3, 6);
        for (int r = 0; r < 6; ++r)
            w.grid->SetCells(1, r, QStringLiteral("r%1").arg(r));
        w.grid->DragDropSettings.OleInsertRows = true;
        w.drop(text(dropped), w.at(1, 2));
        const bool noB = !dropped.contains(u'b');
        ASSERT_EQ(w.grid->RowCount(), 9);
        EXPECT_EQ(w.grid->Cells(1, 2), "a");
        EXPECT_EQ(w.grid->Cells(1, 3), "");
        EXPECT_EQ(w.grid->Cells(1, 4), noB ? "" : "b");
        for (int r = 2; r < 6; ++r)
            EXPECT_EQ(w.grid->Cells(1, r + 3), QStringLiteral("r%1").arg(r));
    }
}

// Text dropped below the last row of a grid with a footer row is added in new rows above the
// footer, which keeps its text and its place at the end.
TEST(DragDrop, TextDroppedBelowTheLastRowGoesAboveTheFooterRow)
{
    DropWindow w(5, 8);
    w.grid->SetFixedFooters(1);
    w.grid->SetCells(1, 6, QStringLiteral("last"));
    w.grid->SetCells(1, 7, QStringLiteral("sum"));
    w.grid->DragDropSettings.OleEntireRows = true;
    w.grid->DragDropSettings.OleAppendRows = true;
    w.grid->DragDropSettings.OleInsertRows = true;
    TGridRect dropped{};
    w.grid->OnOleDropped = [&](TExtStringGridInput*, const TGridRect& r) { dropped = r; };
    const platform::Rect footer = w.grid->CellRect(1, 7);
    const QPoint below = w.grid->viewport()->mapToGlobal(QPoint(footer.left + 5, footer.bottom + 5));
    w.drop(text("a\tb\r\nc\td"), below);
    ASSERT_EQ(w.grid->RowCount(), 10);
    EXPECT_EQ(w.grid->Cells(1, 6), "last");
    EXPECT_EQ(w.grid->Cells(1, 7), "a");
    EXPECT_EQ(w.grid->Cells(2, 8), "d");
    EXPECT_EQ(w.grid->Cells(1, 9), "sum");
    EXPECT_EQ(dropped.Top, 7);
    EXPECT_EQ(dropped.Bottom, 8);
}

// The grid's own cells dropped near the end of a grid with a footer row fill the data rows and
// leave the footer row as it was, as a paste of them does.
TEST(DragDrop, CellsDroppedNearTheEndLeaveTheFooterRow)
{
    DropWindow w(5, 8);
    w.grid->SetFixedFooters(1);
    w.grid->SetCells(2, 7, QStringLiteral("sum"));
    auto source = makeGrid(2, 3);
    for (int r = 0; r < 3; ++r)
        source->SetCells(0, r, QStringLiteral("s%1").arg(r));
    source->SetColors(0, 1, 0xFF);
    w.drop(gridCells(*source, TGridRect{0, 0, 1, 2}), w.at(2, 6));
    EXPECT_EQ(w.grid->Cells(2, 6), "s0");
    EXPECT_EQ(w.grid->Cells(2, 7), "sum");
    EXPECT_NE(w.grid->Colors(2, 7), 0xFFu);
    EXPECT_EQ(w.grid->RowCount(), 8);
}

// Text wider or longer than the data left after the drop cell fills the data cells only, and
// the dropped block the grid selects (and reports) is the one it filled: the current cell stays
// on a data cell, never on a fixed right column or a footer row.
TEST(DragDrop, TheDroppedBlockEndsBeforeTheFixedRightColumnsAndTheFooterRows)
{
    DropWindow w(7, 6);
    w.grid->Navigation.AllowClipboardRowGrow = false;
    w.grid->Navigation.AllowClipboardColGrow = false;
    w.grid->SetFixedRightCols(1);
    w.grid->SetFixedFooters(1);
    w.grid->SetCells(6, 3, QStringLiteral("right"));
    w.grid->SetCells(4, 5, QStringLiteral("sum"));
    TGridRect dropped{};
    w.grid->OnOleDropped = [&](TExtStringGridInput*, const TGridRect& r) { dropped = r; };
    w.drop(text("a\tb\tc\td\r\ne\tf\tg\th\r\ni\tj\tk\tl"), w.at(4, 3));
    EXPECT_EQ(w.grid->Cells(4, 3), "a");
    EXPECT_EQ(w.grid->Cells(5, 4), "f");
    EXPECT_EQ(w.grid->Cells(6, 3), "right");
    EXPECT_EQ(w.grid->Cells(4, 5), "sum");
    EXPECT_EQ(dropped.Left, 4);
    EXPECT_EQ(dropped.Top, 3);
    EXPECT_EQ(dropped.Right, 5);
    EXPECT_EQ(dropped.Bottom, 4);
    EXPECT_LT(w.grid->Col(), w.grid->FirstFixedRightCol());
    EXPECT_LT(w.grid->Row(), w.grid->FirstFooterRow());
}

TEST(DragDrop, CellsRtfUrlsAndFiles)
{
    DropWindow w;
    auto source = makeGrid(2, 2);
    source->SetCells(0, 0, QStringLiteral("s00"));
    source->SetColors(1, 1, 0xFF);
    w.drop(gridCells(*source, TGridRect{0, 0, 1, 1}), w.at(2, 2));
    EXPECT_EQ(w.grid->Cells(2, 2), "s00");
    EXPECT_EQ(w.grid->Colors(3, 3), 0xFFu);

    ExchangeData url;
    url.setUrls({QUrl("https://example.org/x")});
    w.drop(url, w.at(1, 1));
    EXPECT_EQ(w.grid->Cells(1, 1), "https://example.org/x");

    TempDir dir;
    dir.write("report.csv.bak", "x;y\r\nz;w\r\n");
    ExchangeData file;
    file.setUrls({QUrl::fromLocalFile(dir.file("report.csv.bak"))});
    w.drop(file, w.at(1, 1));
    EXPECT_EQ(w.grid->Cells(1, 1), "w"); // the name holds ".CSV": loaded as CSV
    ExchangeData two;
    two.setUrls({QUrl::fromLocalFile(dir.file("a.csv")), QUrl::fromLocalFile(dir.file("b.csv"))});
    w.drop(two, w.at(1, 1)); // more than one file: nothing
    EXPECT_EQ(w.grid->Cells(1, 1), "w");
    // A drop outside the cells: refused while dragging, except for files and grid cells.
    bool allowed = true;
    w.grid->OleDropTarget()->DragEnter(text("x"), false, true, QPoint(-500, -500));
    EXPECT_EQ(w.grid->OleDropTarget()->DragOver(false, true, QPoint(-500, -500)), DropEffect::None);
    (void)allowed;
    w.grid->OleDropTarget()->DragEnter(file, false, true, QPoint(-500, -500));
    EXPECT_NE(w.grid->OleDropTarget()->DragOver(false, true, QPoint(-500, -500)), DropEffect::None);
    w.grid->OleDropTarget()->DragLeave();
    EXPECT_FALSE(w.grid->OleDropTarget()->ArrowsShown());
}

// A dropped URL asks OnOleDropURL and dropped RTF asks OnOleDrop, each with the cell under the
// point and the data; the other event is not asked, and a refusal leaves the cell as it was.
TEST(DragDrop, UrlAndRtfDropsAskTheirOwnEventWhichMayRefuse)
{
    ExchangeData url;
    url.setUrls({QUrl("https://example.org/m")});
    ExchangeData rtf;
    rtf.setBytes(ExchangeFormat::Rtf, "{\\rtf1 r}");
    using Event = TExtStringGridInput::OleDataEvent;
    const struct {
        const char* name;
        const ExchangeData* data;
        Event TExtStringGridInput::*asked;
        Event TExtStringGridInput::*other;
        QString text;
    } drops[] = {
        {"url", &url, &TExtStringGridInput::OnOleDropURL, &TExtStringGridInput::OnOleDrop, "https://example.org/m"},
        {"rtf", &rtf, &TExtStringGridInput::OnOleDrop, &TExtStringGridInput::OnOleDropURL, "{\\rtf1 r}"},
    };
    for (const auto& d : drops) {
        SCOPED_TRACE(d.name);
        for (bool allow : {false, true}) {
            DropWindow w;
            platform::setDropRTFFlag(true); // after the grid set it from its settings
            w.grid->SetCells(2, 3, QStringLiteral("before"));
            QStringList heard;
            (w.grid->*d.asked) = [&](TExtStringGridInput*, int row, int col, const QString& data, bool& a) {
                heard << QStringLiteral("%1,%2 %3").arg(col).arg(row).arg(data);
                a = allow;
            };
            (w.grid->*d.other) = [&](TExtStringGridInput*, int, int, const QString&, bool&) { heard << "other"; };
            w.drop(*d.data, w.at(2, 3));
            EXPECT_EQ(heard, QStringList{QStringLiteral("2,3 ") + d.text});
            EXPECT_EQ(w.grid->Cells(2, 3), allow ? d.text : QStringLiteral("before"));
        }
    }
    platform::setDropRTFFlag(false);
}

TEST(DragDrop, WorkbookFilesGoToTheSpreadsheetReader)
{
    TempDir dir;
    bool ok = false;
    const QString out = runPython(QStringLiteral("import xlwt, sys\n"
                                                 "b = xlwt.Workbook()\n"
                                                 "s = b.add_sheet('Data')\n"
                                                 "s.write(0, 0, 'Name')\n"
                                                 "s.write(1, 1, 'from the workbook')\n"
                                                 "b.save(sys.argv[1])\n"),
                                  {dir.file("meters.xls")}, &ok);
    ASSERT_TRUE(ok) << out.toStdString();
    DropWindow w(3, 3);
    QStringList refusedNames;
    w.grid->OnOleDrop = [&](TExtStringGridInput*, int row, int col, const QString& data, bool& allow) {
        EXPECT_EQ(row, -1);
        EXPECT_EQ(col, -1);
        if (data.endsWith(QLatin1String("refused.xls")))
            allow = false;
        refusedNames << data;
    };
    ExchangeData file;
    file.setUrls({QUrl::fromLocalFile(dir.file("meters.xls"))});
    w.drop(file, w.at(1, 1));
    EXPECT_EQ(w.grid->Cells(1, 1), "from the workbook");
    // OnOleDrop refuses by the name: the grid stays as it is.
    QFile::copy(dir.file("meters.xls"), dir.file("refused.xls"));
    w.grid->SetCells(1, 1, QStringLiteral("kept"));
    file.setUrls({QUrl::fromLocalFile(dir.file("refused.xls"))});
    w.drop(file, w.at(1, 1));
    EXPECT_EQ(w.grid->Cells(1, 1), "kept");
    // A name ending in XLSX holds ".XLS": the spreadsheet reader gets it and reads either
    // format by its content.
    auto source = makeGrid(2, 2);
    source->SetCells(0, 0, QStringLiteral("Name"));
    source->SetCells(1, 1, QStringLiteral("new"));
    controls::grid::io::SaveToXLS(*source, dir.file("book.xlsx"));
    file.setUrls({QUrl::fromLocalFile(dir.file("book.xlsx"))});
    w.drop(file, w.at(1, 1));
    EXPECT_EQ(w.grid->Cells(1, 1), "new");
    // A file that is neither: the reader's error reaches the caller of the drop; the cells stay.
    w.grid->SetCells(1, 1, QStringLiteral("kept"));
    QFile::copy(dir.file("meters.xls"), dir.file("cut.xls"));
    QFile::resize(dir.file("cut.xls"), 700);
    file.setUrls({QUrl::fromLocalFile(dir.file("cut.xls"))});
    EXPECT_ANY_THROW(w.drop(file, w.at(1, 1)));
    EXPECT_EQ(w.grid->Cells(1, 1), "kept");
    EXPECT_EQ(refusedNames.size(), 4);
}

TEST(DragDrop, ColumnsMoveAndHiddenColumnsComeBack)
{
    DropWindow w(6, 3);
    for (int c = 0; c < 6; ++c)
        w.grid->SetCells(c, 0, QStringLiteral("h%1").arg(c));
    w.grid->DragDropSettings.OleColumnDragDrop = true;
    w.grid->DragDropSettings.OleColumnReorder = true;
    w.grid->DragDropSettings.SetOleDropTarget(false);
    w.grid->DragDropSettings.SetOleDropTarget(true);
    ExchangeData col;
    col.setColumn(1);
    int reported = -1;
    w.grid->OnOleDropCol = [&](TExtStringGridInput*, int, int, int c) { reported = c; };
    w.drop(col, w.at(4, 0));
    EXPECT_EQ(w.grid->Cells(4, 0), "h1");
    EXPECT_EQ(reported, 1);
    // A hidden column dragged out of a list is shown where it is dropped and leaves the list.
    w.grid->HideColumn(2);
    int removed = -1;
    w.grid->OleColumnDragStart(2, 5, [&](int index) { removed = index; });
    ExchangeData hidden;
    hidden.setColumn(0);
    w.drop(hidden, w.at(1, 0));
    EXPECT_EQ(removed, 5);
    EXPECT_FALSE(w.grid->IsHiddenColumn(2));
}

// The fixed right column stays the last: a column dropped on its header or right of all the
// columns, dragged within the grid or out of a list of hidden columns, lands as the last data
// column.
TEST(DragDrop, ADroppedColumnStaysLeftOfTheFixedRightColumn)
{
    struct Case {
        const char* name;
        bool fromList;   // a hidden column dragged out of a list, else column 1 of the grid
        bool pastTheEnd; // dropped right of all columns, else on the fixed right column's header
    };
    const Case cases[] = {
        {"moved onto the fixed right column", false, false},
        {"moved past the last column", false, true},
        {"shown onto the fixed right column", true, false},
        {"shown past the last column", true, true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        DropWindow w(6, 3);
        for (int c = 0; c < 5; ++c)
            w.grid->SetCells(c, 0, QStringLiteral("h%1").arg(c));
        w.grid->SetCells(5, 0, QStringLiteral("TOTAL"));
        w.grid->SetFixedRightCols(1);
        w.grid->DragDropSettings.OleColumnDragDrop = true;
        w.grid->DragDropSettings.OleColumnReorder = true;
        w.grid->DragDropSettings.SetOleDropTarget(false);
        w.grid->DragDropSettings.SetOleDropTarget(true);
        ExchangeData col;
        col.setColumn(1);
        if (t.fromList) {
            w.grid->HideColumn(1);
            w.grid->OleColumnDragStart(1, 0, [](int) {});
            col.setColumn(0);
        }
        const QPoint last = w.at(w.grid->ColCount() - 1, 0);
        w.drop(col, t.pastTheEnd ? last + QPoint(w.grid->colWidths(w.grid->ColCount() - 1), 0) : last);
        QStringList order;
        for (int c = 0; c < w.grid->ColCount(); ++c)
            order << w.grid->Cells(w.grid->RealColIndex(c), 0);
        EXPECT_EQ(order, QStringList({"h0", "h2", "h3", "h4", "h1", "TOTAL"}));
    }
}

namespace {

// Runs the grid's drags without a person: records what each drag carried and answers with an
// effect (after telling the source about the effects a target would offer), optionally
// dropping the data somewhere first.
struct DragRecorder {
    std::vector<platform::DragRequest> drags;
    DropEffect answer = DropEffect::Move;
    std::function<void(const platform::DragRequest&)> dropAt;
    platform::DragRunner previous;
    DragRecorder()
    {
        previous = platform::setDragRunner([this](const platform::DragRequest& r) {
            drags.push_back(r);
            if (r.effectChanged) {
                r.effectChanged(DropEffect::Copy);
                r.effectChanged(answer);
            }
            if (dropAt)
                dropAt(r);
            return answer;
        });
    }
    ~DragRecorder() { platform::setDragRunner(previous); }
};

QPoint centre(TExtStringGridInput& g, int col, int row)
{
    const platform::Rect r = g.CellRect(col, row);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
}

// Presses in a cell and moves the mouse far enough to start a drag.
void dragFrom(OpenGrid& g, int col, int row)
{
    const QPoint p = centre(g, col, row);
    QTest::mousePress(g.viewport(), Qt::LeftButton, Qt::NoModifier, p);
    g.mouseMove(platform::ssLeft, p.x() + 12, p.y() + 9);
    QTest::mouseRelease(g.viewport(), Qt::LeftButton, Qt::NoModifier, p + QPoint(12, 9));
}

} // namespace

// A drag carries the rich text of the cell it starts in, from a merged block that of the block's
// base wherever in the block it starts; a move the target took as rich text empties that cell.
TEST(DragDrop, ADragCarriesTheRichTextOfTheBlockItStartsIn)
{
    const struct {
        const char* name;
        bool merged;
        int hiddenCol; // real column hidden, -1 none
        QPoint press;  // display cell the drag starts in
    } cases[] = {
        {"a plain cell", false, -1, {2, 2}},
        {"a cell of a merged block beside its base", true, -1, {3, 2}},
        {"a cell of a merged block, a column before it hidden", true, 1, {2, 2}},
    };
    const QString rich = QStringLiteral("{\\rtf1 bold}");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        DropWindow w(6, 6);
        w.dragSource();
        w.grid->DragDropSettings.SetOleDropRTF(true);
        w.grid->SetCells(2, 2, rich); // real column 2
        w.grid->SetCells(4, 2, QStringLiteral("keep"));
        if (k.merged)
            w.grid->MergeCells(2, 2, 2, 1);
        if (k.hiddenCol >= 0)
            w.grid->HideColumn(k.hiddenCol);
        const int base = w.grid->DisplColIndex(2);
        w.grid->SetSelection(TGridRect{base, 2, k.merged ? base + 1 : base, 2});
        QApplication::processEvents();
        {
            DragRecorder rec;
            rec.dropAt = [](const platform::DragRequest&) {
                platform::DropTaken taken;
                taken.format = ExchangeFormat::Rtf;
                taken.parts = {QPoint(0, 0)};
                platform::reportDropTaken(taken);
            };
            dragFrom(*w.grid, k.press.x(), k.press.y());
            ASSERT_EQ(rec.drags.size(), 1u);
            EXPECT_EQ(QString::fromUtf8(rec.drags[0].data.bytes(ExchangeFormat::Rtf)), rich);
        }
        EXPECT_EQ(w.grid->Cells(2, 2), QString()) << "moved away";
        EXPECT_EQ(w.grid->Cells(4, 2), QStringLiteral("keep"));
        platform::setDropRTFFlag(false);
    }
}

TEST(DragDrop, ADragFromASelectionCarriesItsCellsAndTheirPicture)
{
    DropWindow w;
    for (int r = 1; r < 8; ++r)
        for (int c = 1; c < 5; ++c)
            w.grid->SetCells(c, r, QStringLiteral("%1%2").arg(QChar('a' + c)).arg(r));
    w.dragSource();
    w.grid->Navigation.AllowFmtClipboard = true;
    w.grid->SetSelection(TGridRect{1, 2, 2, 3});
    QStringList events;
    w.grid->OnOleDragStart = [&](TExtStringGridInput*, int row, int col) { events << QString("start %1,%2").arg(col).arg(row); };
    w.grid->OnOleDragStop = [&](TExtStringGridInput*, DropEffect e) { events << QString("stop %1").arg(int(e)); };
    {
        DragRecorder rec;
        dragFrom(*w.grid, 2, 3);
        ASSERT_EQ(rec.drags.size(), 1u);
        const platform::DragRequest& d = rec.drags[0];
        EXPECT_EQ(d.data.text(), "b2\tc2\r\nb3\tc3");
        EXPECT_TRUE(d.allowMove);
        // The grid's own cells go with the text; another grid takes them at its drop point.
        auto other = makeGrid(4, 4);
        controls::grid::io::LoadAtPointFromBinStream(*other, QPoint(0, 0), d.data.bytes(ExchangeFormat::GridCells), 0,
                                                    {}, false);
        EXPECT_EQ(other->Cells(1, 1), "c3");
        // The picture: the block as it shows (one pixel over each edge), half transparent,
        // 4 pixels right of and below the mouse.
        const platform::Rect a = w.grid->CellRect(1, 2), b = w.grid->CellRect(2, 3);
        EXPECT_EQ(d.image.image.size(), QSize(b.right - a.left + 1, b.bottom - a.top + 1));
        EXPECT_EQ(qAlpha(d.image.image.pixel(5, 5)), 192);
        EXPECT_EQ(d.image.hotSpot, QPoint(-4, -4));
        // The move took the dragged cells away.
        EXPECT_EQ(w.grid->Cells(1, 2), "");
        EXPECT_EQ(w.grid->Cells(2, 3), "");
        EXPECT_EQ(w.grid->Cells(3, 3), "d3");
        EXPECT_EQ(w.grid->OleLastEffect(), DropEffect::Move);
    }
    EXPECT_EQ(events, (QStringList{"start 2,3", "stop 2"}));
    // A cancelled drag changes nothing and reports no stop.
    events.clear();
    w.grid->SetSelection(TGridRect{3, 4, 4, 5});
    {
        DragRecorder rec;
        rec.answer = DropEffect::None;
        dragFrom(*w.grid, 3, 4);
        ASSERT_EQ(rec.drags.size(), 1u);
    }
    EXPECT_EQ(w.grid->Cells(3, 4), "d4");
    EXPECT_EQ(events, QStringList{"start 3,4"});
    // Refused by OnOleDrag: no drag at all.
    w.grid->OnOleDrag = [](TExtStringGridInput*, int, int, const QString&, bool& allow) { allow = false; };
    {
        DragRecorder rec;
        dragFrom(*w.grid, 3, 4);
        EXPECT_TRUE(rec.drags.empty());
    }
}

TEST(DragDrop, ADragOfEmptyCellsOffersNoTextSoATargetHasNothingToPaste)
{
    DropWindow w;
    w.dragSource();
    w.grid->SetSelection(TGridRect{2, 3, 2, 3});
    DragRecorder rec;
    rec.answer = DropEffect::None;
    dragFrom(*w.grid, 2, 3);
    ASSERT_EQ(rec.drags.size(), 1u);
    const ExchangeData& data = rec.drags[0].data;
    EXPECT_FALSE(data.has(ExchangeFormat::Text));
    DropWindow other;
    other.grid->SetCells(1, 1, QStringLiteral("kept"));
    EXPECT_EQ(other.grid->OleDropTarget()->DragEnter(data, false, true, other.at(1, 1)), DropEffect::None);
    EXPECT_EQ(other.drop(data, other.at(1, 1)), DropEffect::None);
    EXPECT_EQ(other.grid->Cells(1, 1), QStringLiteral("kept"));
}

// Multi-line cells travel as one cell each, whatever their line ends: CR LF, LF alone or a CR
// alone; they land with the program's own line breaks.
TEST(DragDrop, MultiLineCellsOfEveryLineEndLandAsOneCellEach)
{
    DropWindow from, to;
    for (DropWindow* w : {&from, &to}) {
        w->grid->Multilinecells = true;
        w->grid->ExcelClipboardFormat = true;
    }
    from.grid->SetCells(1, 1, QStringLiteral("one\ntwo"));
    from.grid->SetCells(2, 1, QStringLiteral("x"));
    from.grid->SetCells(1, 2, QStringLiteral("a\r\nb"));
    from.grid->SetCells(2, 2, QStringLiteral("lone\rcr"));
    from.dragSource();
    from.grid->SetSelection(TGridRect{1, 1, 2, 2});
    DragRecorder rec;
    dragFrom(*from.grid, 1, 1);
    ASSERT_EQ(rec.drags.size(), 1u);
    to.drop(rec.drags[0].data, to.at(1, 3));
    EXPECT_EQ(to.grid->Cells(1, 3), "one\r\ntwo");
    EXPECT_EQ(to.grid->Cells(2, 3), "x");
    EXPECT_EQ(to.grid->Cells(1, 4), "a\r\nb");
    EXPECT_EQ(to.grid->Cells(2, 4), "lone\r\ncr");
    EXPECT_EQ(to.grid->Cells(1, 5), "");
}

TEST(DragDrop, AColumnDragShowsTheHeaderAsAFloatingButtonWithoutShowCells)
{
    DropWindow w;
    w.grid->SetCells(2, 0, QStringLiteral("Header"));
    w.grid->setColWidths(2, 90);
    w.dragSource();
    w.grid->DragDropSettings.OleColumnDragDrop = true;
    w.grid->EnhRowColMove = false; // the grid's own column moving would take the header press
    w.grid->DragDropSettings.ShowCells = false;
    DragRecorder rec;
    dragFrom(*w.grid, 2, 0);
    ASSERT_EQ(rec.drags.size(), 1u);
    const platform::DragRequest& d = rec.drags[0];
    EXPECT_EQ(d.data.column(), 2);
    EXPECT_EQ(d.image.image.size(), QSize(90, w.grid->rowHeights(0)));
    EXPECT_EQ(d.image.hotSpot, QPoint(0, w.grid->rowHeights(0))); // bottom-left corner at the mouse
    // With ShowCells the picture is the column's visible cells instead.
    w.grid->DragDropSettings.ShowCells = true;
    dragFrom(*w.grid, 2, 0);
    ASSERT_EQ(rec.drags.size(), 2u);
    EXPECT_EQ(rec.drags[1].image.image.width(), 91);
    EXPECT_GT(rec.drags[1].image.image.height(), 3 * w.grid->rowHeights(1));
}

TEST(DragDrop, AColumnDragCarriesItsIndexAloneSoAGridThatTakesNoColumnsRefusesIt)
{
    DropWindow w;
    w.grid->SetCells(2, 0, QStringLiteral("Header"));
    w.dragSource();
    w.grid->DragDropSettings.OleColumnDragDrop = true;
    w.grid->EnhRowColMove = false; // the grid's own column moving would take the header press
    DragRecorder rec;
    rec.answer = DropEffect::None;
    dragFrom(*w.grid, 2, 0);
    ASSERT_EQ(rec.drags.size(), 1u);
    const ExchangeData& data = rec.drags[0].data;
    EXPECT_EQ(data.column(), 2);
    EXPECT_FALSE(data.has(ExchangeFormat::Text));
    DropWindow other; // takes text, files and URLs, no columns
    EXPECT_EQ(other.grid->OleDropTarget()->DragEnter(data, false, true, other.at(1, 1)), DropEffect::None);
    EXPECT_EQ(other.drop(data, other.at(1, 1)), DropEffect::None);
    EXPECT_EQ(other.grid->Cells(1, 1), QString());
}

// A grid that is told to take columns after its target was made takes a column dragged from
// another grid's header.
TEST(DragDrop, AColumnFromAnotherGridIsTakenOnceColumnsAreSwitchedOnLate)
{
    DropWindow from, to(5, 3);
    from.grid->SetCells(2, 0, QStringLiteral("Header"));
    from.dragSource();
    from.grid->DragDropSettings.OleColumnDragDrop = true;
    from.grid->EnhRowColMove = false; // the grid's own column moving would take the header press
    for (int c = 0; c < 5; ++c)
        to.grid->SetCells(c, 0, QStringLiteral("h%1").arg(c));
    ASSERT_NE(to.grid->OleDropTarget(), nullptr);
    to.grid->DragDropSettings.OleColumnDragDrop = true;
    to.grid->DragDropSettings.OleColumnReorder = true;
    DragRecorder rec;
    DropEffect dropped = DropEffect::None;
    rec.dropAt = [&](const platform::DragRequest& r) {
        EXPECT_EQ(to.grid->OleDropTarget()->DragEnter(r.data, false, true, to.at(4, 0)), DropEffect::Move);
        dropped = to.drop(r.data, to.at(4, 0));
    };
    dragFrom(*from.grid, 2, 0);
    ASSERT_EQ(rec.drags.size(), 1u);
    EXPECT_EQ(dropped, DropEffect::Move);
    QStringList order;
    for (int c = 0; c < to.grid->ColCount(); ++c)
        order << to.grid->Cells(to.grid->RealColIndex(c), 0);
    EXPECT_EQ(order, QStringList({"h0", "h1", "h3", "h4", "h2"}));
}

TEST(DragDrop, RowsMovedWithinTheGridLeaveFromWhereTheDropPutThem)
{
    auto names = [](TExtStringGridInput& g) {
        QStringList n;
        for (int r = 1; r < g.RowCount(); ++r)
            n << g.Cells(1, r);
        return n.join(' ');
    };
    struct Case {
        bool disjunct;
        bool insertRows;
        const char* after;
        bool cells = false; // the drag carries the grid's cell format, which the drop takes
    };
    // Rows 4 and 5 (or the rows flagged 4 and 6) are dragged onto row 1, with the texts of their
    // hidden column.
    const Case cases[] = {
        {false, true, "r4 r5 r1 r2 r3 r6 r7"},
        {true, true, "r4 r6 r1 r2 r3 r5 r7"},
        // Without inserted rows the drop writes over rows 1 and 2 and nothing moves: the rows
        // that leave are the dragged ones where they were.
        {false, false, "r4 r5 r3 r6 r7"},
        // Dropped cells get their rows inserted as dropped text does.
        {false, true, "r4 r5 r1 r2 r3 r6 r7", true},
        {false, false, "r4 r5 r3 r6 r7", true},
    };
    for (const Case& k : cases) {
        // Real column 3, hidden, holds each row's "h" name: it goes with its row.
        DropWindow w(4, 8);
        for (int r = 1; r < 8; ++r) {
            w.grid->SetCells(1, r, QStringLiteral("r%1").arg(r));
            w.grid->SetCells(3, r, QStringLiteral("h%1").arg(r));
        }
        w.grid->HideColumn(3);
        w.grid->setOptions(w.grid->options() | platform::goRowSelect);
        w.dragSource();
        // The grid is also the drop target: without editing, its drops paste by this setting.
        w.grid->Navigation.AllowClipboardAlways = true;
        w.grid->DragDropSettings.OleRemoveRows = true;
        w.grid->DragDropSettings.OleInsertRows = k.insertRows;
        w.grid->Navigation.AllowFmtClipboard = k.cells;
        w.grid->MouseActions.SetDisjunctRowSelect(k.disjunct);
        if (k.disjunct) {
            w.grid->SetRowSelect(4, true);
            w.grid->SetRowSelect(6, true);
            w.grid->SetSelection(TGridRect{1, 4, 2, 4});
        } else {
            w.grid->SetSelection(TGridRect{1, 4, 2, 5});
        }
        DragRecorder rec;
        rec.dropAt = [&](const platform::DragRequest& r) { w.drop(r.data, w.at(1, 1)); };
        dragFrom(*w.grid, 1, 4);
        ASSERT_EQ(rec.drags.size(), 1u);
        EXPECT_EQ(names(*w.grid), QString::fromLatin1(k.after)) << k.disjunct << k.insertRows << k.cells;
        for (int r = 1; r < w.grid->RowCount(); ++r)
            EXPECT_EQ(w.grid->Cells(3, r), QStringLiteral("h") + w.grid->Cells(1, r).mid(1))
                << r << ' ' << k.disjunct << k.insertRows << k.cells;
    }
}

TEST(DragDrop, AutoScrollSidewaysAtMostOncePerTwoTimerTicks)
{
    DropWindow w(30, 40);
    for (int c = 0; c < 30; ++c)
        w.grid->setColWidths(c, 80);
    auto* target = w.grid->OleDropTarget();
    target->DragEnter(text("x"), false, true, w.at(1, 1));
    // A point in the column that shows only in part, at the right edge.
    const int right = w.grid->leftCol() + w.grid->visibleColCount();
    const platform::Rect edge = w.grid->CellRect(right, 2);
    ASSERT_LT(edge.left, w.grid->viewport()->width());
    const QPoint p = w.grid->viewport()->mapToGlobal(
        QPoint((edge.left + w.grid->viewport()->width()) / 2, (edge.top + edge.bottom) / 2));
    const int left = w.grid->leftCol();
    target->DragOver(false, true, p); // an even tick count: one column
    EXPECT_EQ(w.grid->leftCol(), left + 1);
    target->DragOver(false, true, p); // the same tick: none
    EXPECT_EQ(w.grid->leftCol(), left + 1);
    w.grid->wmTimer(TExtStringGridInput::kGridTimerId);
    target->DragOver(false, true, p);
    EXPECT_EQ(w.grid->leftCol(), left + 2);
    // Upwards over the header row: every move, whatever the ticks.
    w.grid->setTopRow(10);
    const platform::Rect header = w.grid->CellRect(3, 0);
    const QPoint h = w.grid->viewport()->mapToGlobal(QPoint(header.left + 5, header.top + 3));
    target->DragOver(false, true, h);
    target->DragOver(false, true, h);
    EXPECT_EQ(w.grid->topRow(), 8);
    target->DragLeave();
}

TEST(DragDrop, TheSettingsActOnTheirOwnGridAlsoAfterACopy)
{
    QWidget window;
    auto* a = new OpenGrid(&window);
    auto* b = new OpenGrid(&window);
    a->DragDropSettings.SetOleDropTarget(true);
    a->DragDropSettings.SetOleDropRTF(true);
    ASSERT_NE(a->OleDropTarget(), nullptr);
    EXPECT_TRUE(platform::dropRTFFlag()) << "the rich-text switch acts when it is set";

    b->DragDropSettings.Assign(&a->DragDropSettings);
    EXPECT_TRUE(b->DragDropSettings.OleDropRTF());
    EXPECT_NE(b->OleDropTarget(), nullptr) << "the copy makes the target of the grid it was copied into";
    b->DragDropSettings.SetOleDropTarget(false);
    EXPECT_EQ(b->OleDropTarget(), nullptr);
    EXPECT_NE(a->OleDropTarget(), nullptr) << "switching the copy off leaves the source grid's target";

    a->DragDropSettings.SetOleDropRTF(false);
    EXPECT_FALSE(platform::dropRTFFlag());
}

// A grid read from a form gets its drop target while its settings are still coming in: the
// accepted formats it ends up with are the ones read, whatever their order.
TEST(DragDrop, ALoadedGridsTargetAcceptsTheFormatsReadAfterIt)
{
    QWidget window;
    auto* g = new OpenGrid(&window);
    g->BeginLoading();
    g->DragDropSettings.SetOleDropTarget(true);
    g->DragDropSettings.OleAcceptText = false;
    g->DragDropSettings.OleAcceptURLs = false;
    g->Loaded();
    ASSERT_NE(g->OleDropTarget(), nullptr);
    EXPECT_FALSE(g->OleDropTarget()->AcceptText);
    EXPECT_TRUE(g->OleDropTarget()->AcceptFiles);
    EXPECT_FALSE(g->OleDropTarget()->AcceptURLs);
}

// A grid's target takes each drop switch however it changes after the target was made: set on
// the grid's settings, copied from another grid's settings, or read while the grid loads; and
// back again.
TEST(DragDrop, EveryDropSwitchReachesTheTargetThatIsThere)
{
    ExchangeData column;
    column.setColumn(2);
    ExchangeData file;
    file.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/meters.txt"))});
    ExchangeData url;
    url.setUrls({QUrl(QStringLiteral("https://example.org/"))});
    struct Switch {
        const char* name;
        bool TDragDropSettings::*setting;
        bool platform::DropTarget::*accept;
        ExchangeData data;
    };
    const Switch switches[] = {
        {"OleAcceptText", &TDragDropSettings::OleAcceptText, &platform::DropTarget::AcceptText, text("t")},
        {"OleAcceptFiles", &TDragDropSettings::OleAcceptFiles, &platform::DropTarget::AcceptFiles, file},
        {"OleAcceptURLs", &TDragDropSettings::OleAcceptURLs, &platform::DropTarget::AcceptURLs, url},
        {"OleColumnDragDrop", &TDragDropSettings::OleColumnDragDrop, &platform::DropTarget::AcceptCols, column},
    };
    enum class Way { Set, Assigned, Loaded };
    const std::pair<Way, const char*> ways[] = {
        {Way::Set, "set"}, {Way::Assigned, "assigned"}, {Way::Loaded, "loaded"}};
    for (const Switch& s : switches)
        for (const auto& [way, wayName] : ways) {
            SCOPED_TRACE(std::string(s.name) + " " + wayName);
            DropWindow w;
            TGridDropTarget* target = w.grid->OleDropTarget();
            ASSERT_NE(target, nullptr);
            const bool first = !(w.grid->DragDropSettings.*s.setting);
            for (const bool on : {first, !first}) {
                SCOPED_TRACE(on ? "on" : "off");
                if (way == Way::Set) {
                    w.grid->DragDropSettings.*s.setting = on;
                } else if (way == Way::Assigned) {
                    TDragDropSettings from;
                    from.Assign(&w.grid->DragDropSettings);
                    from.*s.setting = on;
                    w.grid->DragDropSettings.Assign(&from);
                } else {
                    w.grid->BeginLoading();
                    w.grid->DragDropSettings.*s.setting = on;
                    w.grid->Loaded();
                }
                ASSERT_EQ(w.grid->OleDropTarget(), target);
                EXPECT_EQ(target->DragEnter(s.data, false, true, w.at(1, 1)),
                          on ? DropEffect::Move : DropEffect::None);
                EXPECT_EQ(target->*s.accept, on);
                target->DragLeave();
            }
        }
}

namespace {

// Every cell of the grid, hidden columns included, as "col,row=text".
QStringList snapshot(TExtStringGridInput& g)
{
    QStringList out;
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount() + g.NumHiddenColumns(); ++c)
            out << QStringLiteral("%1,%2=%3").arg(c).arg(r).arg(g.Cells(c, r));
    return out;
}

// How often each text stands in the grids' cells (a merged block's once, in its base).
std::map<QString, int> textCounts(std::initializer_list<TExtStringGridInput*> grids)
{
    std::map<QString, int> n;
    for (TExtStringGridInput* g : grids)
        for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount() + g->NumHiddenColumns(); ++c)
                if (!g->Cells(c, r).isEmpty() && !g->IsMergedNonBaseCell(c, r))
                    ++n[g->Cells(c, r)];
    return n;
}

// A grid whose cells drag as its own cells or rows and drop back into it: every cell holds
// "<letter><column>r<row>"; rows 4 and 5 (whole rows) or the cells of columns 1-2 of them are
// selected for the drag.
struct OwnDragWindow : DropWindow {
    OwnDragWindow(bool rows, bool insertRows, bool cells, QChar letter = 'c') : DropWindow(5, 8)
    {
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 5; ++c)
                grid->SetCells(c, r, QStringLiteral("%1%2r%3").arg(letter).arg(c).arg(r));
        if (rows)
            grid->setOptions(grid->options() | platform::goRowSelect);
        dragSource();
        // The grid takes its own drops without editing by this setting.
        grid->Navigation.AllowClipboardAlways = true;
        grid->DragDropSettings.OleRemoveRows = rows;
        grid->DragDropSettings.OleInsertRows = insertRows;
        grid->Navigation.AllowFmtClipboard = cells;
        select();
    }
    // Whole rows span every shown column right of the fixed one.
    void select()
    {
        const bool rows = grid->options().testFlag(platform::goRowSelect);
        grid->SetSelection(TGridRect{1, 4, rows ? grid->ColCount() - 1 : 2, 5});
    }
    // The texts a drag of the selection carries.
    QStringList dragged() const
    {
        QStringList out;
        const TGridRect s = grid->Selection();
        for (int r = s.Top; r <= s.Bottom; ++r)
            for (int c = s.Left; c <= s.Right; ++c)
                out << grid->Cells(c, r);
        return out;
    }
};

} // namespace

TEST(DragDrop, ADropOntoTheDraggedBlockChangesNothing)
{
    for (bool rows : {false, true})
        for (bool insertRows : {false, true})
            for (bool cells : {false, true})
                for (const QPoint at : {QPoint(1, 4), QPoint(2, 5), QPoint(3, 5)}) {
                    if (!rows && at.x() == 3)
                        continue; // beside the block of cells: not on it
                    SCOPED_TRACE(QStringLiteral("rows %1, inserted rows %2, cells %3, at %4,%5")
                                     .arg(rows)
                                     .arg(insertRows)
                                     .arg(cells)
                                     .arg(at.x())
                                     .arg(at.y())
                                     .toStdString());
                    OwnDragWindow w(rows, insertRows, cells);
                    const QStringList before = snapshot(*w.grid);
                    DragRecorder rec;
                    DropEffect effect = DropEffect::Move;
                    rec.dropAt = [&](const platform::DragRequest& r) { effect = w.drop(r.data, w.at(at.x(), at.y())); };
                    dragFrom(*w.grid, 1, 4);
                    ASSERT_EQ(rec.drags.size(), 1u);
                    EXPECT_EQ(effect, DropEffect::None);
                    EXPECT_EQ(snapshot(*w.grid), before);
                }
}

// Rows or cells moved elsewhere in their own grid: each dragged text stands exactly once
// afterwards, at the drop; rows dropped over others (without inserted rows) replace them.
TEST(DragDrop, EveryOtherMoveWithinTheGridKeepsEachDraggedTextOnce)
{
    struct Case {
        bool rows;
        bool insertRows;
        bool cells;
        QPoint at;
        // Rows: the data rows' column 1 afterwards; cells: where the block's first cell lands.
        const char* after;
    };
    const Case cases[] = {
        {true, true, false, {1, 2}, "c1r1 c1r4 c1r5 c1r2 c1r3 c1r6 c1r7"},
        {true, true, false, {1, 7}, "c1r1 c1r2 c1r3 c1r6 c1r4 c1r5 c1r7"},
        {true, false, false, {1, 3}, "c1r1 c1r2 c1r4 c1r5 c1r6 c1r7"},
        {true, false, false, {1, 6}, "c1r1 c1r2 c1r3 c1r4 c1r5"},
        {true, true, true, {1, 2}, "c1r1 c1r4 c1r5 c1r2 c1r3 c1r6 c1r7"},
        {true, false, true, {1, 3}, "c1r1 c1r2 c1r4 c1r5 c1r6 c1r7"},
        {false, false, false, {2, 3}, "2,3"},
        {false, true, false, {1, 2}, "1,2"},
        {false, false, true, {2, 3}, "2,3"},
        {false, true, true, {1, 2}, "1,2"},
        {false, false, false, {2, 6}, "2,6"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("rows %1, inserted rows %2, cells %3, at %4,%5")
                         .arg(k.rows)
                         .arg(k.insertRows)
                         .arg(k.cells)
                         .arg(k.at.x())
                         .arg(k.at.y())
                         .toStdString());
        OwnDragWindow w(k.rows, k.insertRows, k.cells);
        // The rows keep their hidden column's texts wherever they go.
        if (k.rows) {
            w.grid->HideColumn(3);
            w.select();
        }
        const QStringList dragged = w.dragged();
        const std::map<QString, int> before = textCounts({w.grid});
        DragRecorder rec;
        DropEffect effect = DropEffect::None;
        rec.dropAt = [&](const platform::DragRequest& r) { effect = w.drop(r.data, w.at(k.at.x(), k.at.y())); };
        dragFrom(*w.grid, 1, 4);
        ASSERT_EQ(rec.drags.size(), 1u);
        EXPECT_EQ(effect, DropEffect::Move);
        const std::map<QString, int> after = textCounts({w.grid});
        for (const QString& t : dragged) {
            const auto it = after.find(t);
            EXPECT_EQ(it == after.end() ? 0 : it->second, 1) << t.toStdString();
        }
        for (const auto& [t, n] : after)
            EXPECT_LE(n, 1) << t.toStdString();
        if (k.rows) {
            QStringList names;
            for (int r = 1; r < w.grid->RowCount(); ++r) {
                names << w.grid->Cells(1, r);
                const QString row = w.grid->Cells(1, r).mid(2);
                for (int c = 2; c < 5; ++c)
                    EXPECT_EQ(w.grid->Cells(c, r), QStringLiteral("c%1").arg(c) + row) << c << ',' << r;
            }
            EXPECT_EQ(names.join(' '), QString::fromLatin1(k.after));
        } else {
            const QStringList at = QString::fromLatin1(k.after).split(',');
            const int c = at[0].toInt(), r = at[1].toInt();
            EXPECT_EQ(w.grid->Cells(c, r), "c1r4");
            EXPECT_EQ(w.grid->Cells(c + 1, r + 1), "c2r5");
            // With inserted rows nothing was written over: every text is still there.
            if (k.insertRows) {
                EXPECT_EQ(after, before);
            }
        }
    }
}

// Moves that leave part of the dragged block behind or whose rows the drop pulls apart: rows made
// inside a dragged block of cells, a dragged row that shows only empty cells but holds texts in
// hidden and fixed columns (its line places nothing, or lands on a footer row), every row a grid
// shows, cells dropped over a merged block (which takes one text, in its base).
// Every dragged text stands exactly once in the two grids afterwards, the texts not taken stay
// in the source, and no text stands twice.
TEST(DragDrop, AMoveKeepsEveryDraggedTextOnceAndWhatItLeavesInPlace)
{
    struct Case {
        const char* name;
        bool rows; // whole rows (goRowSelect with OleRemoveRows), else the cells of columns 1-2
        bool ownGrid; // dropped into the grid it came from, else into an empty grid
        bool insertRows;
        bool cells; // the drag carries the grid's cell format, which the drop takes
        // Hides, empties and selects in the source (rows 4-5 are selected before), readies the
        // target.
        std::function<void(OpenGrid& source, OpenGrid& target)> setUp;
        QPoint at;
        // The source's texts that stay in it (not dragged, or not taken).
        QStringList kept;
    };
    // Only column 1 shows: row 5 shows one empty cell and holds its texts in the hidden columns.
    auto emptyLastRow = [](OpenGrid& a) {
        for (int c = 4; c >= 2; --c)
            a.HideColumn(c);
        a.SetCells(1, 5, QString());
    };
    // The dragged row 5 is a contracted node hiding the rows below it: it goes, and the rows it
    // hid show where they stand, with all their texts.
    auto contractedNode = [](int hidden) {
        return [hidden](OpenGrid& a, OpenGrid&) {
            a.AddNode(5, hidden + 1);
            a.ContractNode(5);
            a.SetSelection(TGridRect{1, 4, a.ColCount() - 1, 5});
        };
    };
    auto textsOfRows = [](int first, int last) {
        QStringList out;
        for (int r = first; r <= last; ++r)
            for (int c = 0; c < 5; ++c)
                out << QStringLiteral("a%1r%2").arg(c).arg(r);
        return out;
    };
    const Case cases[] = {
        {"cells, rows made at the block's second row", false, true, true, false, {}, {3, 5}, {}},
        {"cells, rows made at the block's second row, cell format", false, true, true, true, {}, {3, 5}, {}},
        {"cells of three rows, rows made at the block's second row", false, true, true, false,
         [](OpenGrid& a, OpenGrid&) { a.SetSelection(TGridRect{1, 3, 2, 5}); }, {3, 4}, {}},
        {"rows within the grid, the last one shows an empty cell", true, true, true, false,
         [&](OpenGrid& a, OpenGrid&) {
             emptyLastRow(a);
             a.SetSelection(TGridRect{1, 4, 1, 5});
         },
         {1, 1}, {"a0r5", "a2r5", "a3r5", "a4r5"}},
        {"rows onto another grid, the last one shows an empty cell", true, false, false, false,
         [&](OpenGrid& a, OpenGrid&) {
             emptyLastRow(a);
             a.SetSelection(TGridRect{1, 4, 1, 5});
         },
         {1, 1}, {"a0r5", "a2r5", "a3r5", "a4r5"}},
        {"rows onto another grid, the empty row's line on its footer row", true, false, false, false,
         [](OpenGrid& a, OpenGrid& b) {
             a.HideColumn(4);
             a.HideColumn(3);
             a.SetCells(1, 5, QString());
             a.SetCells(2, 5, QString());
             a.SetSelection(TGridRect{1, 4, 2, 5});
             b.SetFixedFooters(1);
             b.Navigation.AllowClipboardRowGrow = false;
         },
         {1, 6}, {"a0r5", "a3r5", "a4r5"}},
        {"cells onto another grid whose merged block covers the second column's rows", false, false, false, false,
         [](OpenGrid&, OpenGrid& b) { b.MergeCells(2, 1, 1, 2); }, {1, 1}, {"a2r5"}},
        {"cells onto another grid whose merged block covers the second column's rows, cell format", false, false,
         false, true, [](OpenGrid&, OpenGrid& b) { b.MergeCells(2, 1, 1, 2); }, {1, 1}, {"a2r5"}},
        {"cells dropped on the middle of a merged block", false, false, false, false,
         [](OpenGrid&, OpenGrid& b) { b.MergeCells(1, 1, 2, 2); }, {1, 1}, {"a2r4", "a1r5", "a2r5"}},
        {"every row the grid shows, onto another grid", true, false, false, false,
         [](OpenGrid& a, OpenGrid&) {
             a.HideRows(1, 7);
             a.SetSelection(TGridRect{1, 0, a.ColCount() - 1, 0});
         },
         {1, 1}, {}},
        {"rows within the grid, one a contracted node of one row", true, true, true, false, contractedNode(1),
         {1, 1}, textsOfRows(6, 6)},
        {"rows within the grid, one a contracted node of one row, no rows made", true, true, false, false,
         contractedNode(1), {1, 1}, textsOfRows(6, 6)},
        {"rows onto another grid, one a contracted node of one row", true, false, false, false, contractedNode(1),
         {1, 1}, textsOfRows(6, 6)},
        {"rows within the grid, one a contracted node of two rows", true, true, true, false, contractedNode(2),
         {1, 1}, textsOfRows(6, 7)},
        {"rows onto another grid, one a contracted node of two rows", true, false, false, false, contractedNode(2),
         {1, 1}, textsOfRows(6, 7)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        OwnDragWindow a(k.rows, k.insertRows, k.cells, 'a');
        DropWindow other(5, 8);
        OpenGrid& b = k.ownGrid ? *a.grid : *other.grid;
        b.Navigation.AllowFmtClipboard = k.cells;
        b.DragDropSettings.OleInsertRows = k.insertRows;
        if (k.setUp)
            k.setUp(*a.grid, b);
        const TGridRect s = a.grid->Selection();
        const QStringList dragged = a.dragged();
        QStringList expected = dragged;
        expected.removeAll(QString());
        DragRecorder rec;
        DropEffect effect = DropEffect::None;
        rec.dropAt = [&](const platform::DragRequest& r) {
            effect = b.OleDropTarget()->Drop(r.data, false, true, k.ownGrid ? a.at(k.at.x(), k.at.y()) : other.at(k.at.x(), k.at.y()));
        };
        dragFrom(*a.grid, std::max(1, s.Left), s.Top);
        ASSERT_EQ(rec.drags.size(), 1u);
        EXPECT_EQ(effect, DropEffect::Move);
        EXPECT_EQ(b.Cells(b.RealColIndex(k.at.x()), k.at.y()), dragged.first());
        const std::map<QString, int> n = k.ownGrid ? textCounts({a.grid}) : textCounts({a.grid, other.grid});
        for (const QString& t : expected) {
            const auto it = n.find(t);
            EXPECT_EQ(it == n.end() ? 0 : it->second, 1) << t.toStdString();
        }
        for (const auto& [t, count] : n)
            EXPECT_LE(count, 1) << t.toStdString();
        const std::map<QString, int> inSource = textCounts({a.grid});
        for (const QString& t : k.kept)
            EXPECT_EQ(inSource.count(t), 1u) << t.toStdString();
    }
}

// A target that takes nothing of a move - it refuses, the drop lands on its footer row, it takes
// no edits, its cells may not be edited, or it refuses every pasted cell - answers no effect and
// leaves both grids as they were; a target that takes part of it leaves the rest in the source.
// A block of cells moved within the grid, as text or in the grid's own format, then one undo: the
// moved texts stand where they stood before the drag, and the cells the drop wrote hold what
// they held; a redo moves them again.
TEST(DragDrop, OneUndoBringsAMovedBlockBack)
{
    for (const bool cells : {false, true})
        for (const QPoint at : {QPoint(2, 6), QPoint(1, 2), QPoint(3, 5)}) {
            SCOPED_TRACE(QStringLiteral("cells %1, to %2,%3").arg(cells).arg(at.x()).arg(at.y()).toStdString());
            OwnDragWindow w(false, false, cells);
            TExtGridUndoRedo undo;
            w.grid->SetUndoRedo(&undo);
            auto texts = [&w] {
                QStringList t;
                for (int r = 0; r < w.grid->RowCount(); ++r)
                    for (int c = 0; c < w.grid->ColCount(); ++c)
                        t << w.grid->Cells(c, r);
                return t;
            };
            const QStringList before = texts();
            DragRecorder rec;
            DropEffect effect = DropEffect::None;
            rec.dropAt = [&](const platform::DragRequest& r) { effect = w.drop(r.data, w.at(at.x(), at.y())); };
            dragFrom(*w.grid, 1, 4);
            ASSERT_EQ(effect, DropEffect::Move);
            const QStringList moved = texts();
            ASSERT_NE(moved, before);
            undo.Undo();
            EXPECT_EQ(texts(), before);
            undo.Redo();
            EXPECT_EQ(texts(), moved);
            w.grid->SetUndoRedo(nullptr);
        }
}

TEST(DragDrop, ASourceTakesAwayOnlyWhatTheTargetTook)
{
    struct Target {
        const char* name;
        std::function<void(DropWindow&)> setUp;
        int dropRow;
    };
    const Target targets[] = {
        {"OnOleDrop refuses",
         [](DropWindow& b) {
             b.grid->OnOleDrop = [](TExtStringGridInput*, int, int, const QString&, bool& allow) { allow = false; };
         },
         2},
        {"footer row", [](DropWindow& b) { b.grid->SetFixedFooters(1); }, 7},
        {"no editing", [](DropWindow& b) { b.grid->setOptions(b.grid->options() & ~platform::TGridOptions(platform::goEditing)); }, 2},
        {"cells that may not be edited",
         [](DropWindow& b) {
             b.grid->OnCanEditCell = [](TExtStringGrid*, int, int, bool& value) { value = false; };
         },
         2},
        {"every pasted cell refused",
         [](DropWindow& b) {
             b.grid->OnClipboardBeforePasteCell = [](QObject*, int, int, QString&, bool& allow) { allow = false; };
         },
         2},
    };
    for (bool cells : {false, true})
        for (bool insertRows : {false, true})
            for (const Target& t : targets) {
                const std::string name = t.name;
                // The grid format asks neither OnOleDrop nor the paste events; rows inserted at
                // the footer row stand above it and take the drop.
                if ((cells && (name == "OnOleDrop refuses" || name == "every pasted cell refused"))
                    || (insertRows && name == "footer row"))
                    continue;
                SCOPED_TRACE(std::string(t.name) + (cells ? ", cells" : ", text") + (insertRows ? ", inserted rows" : ""));
                OwnDragWindow a(true, false, cells, 'a');
                DropWindow b(5, 8);
                for (int r = 0; r < 8; ++r)
                    b.grid->SetCells(1, r, QStringLiteral("b1r%1").arg(r));
                b.grid->Navigation.AllowFmtClipboard = cells;
                b.grid->DragDropSettings.OleInsertRows = insertRows;
                t.setUp(b);
                const QStringList sourceBefore = snapshot(*a.grid), targetBefore = snapshot(*b.grid);
                DragRecorder rec;
                DropEffect effect = DropEffect::Move;
                rec.dropAt = [&](const platform::DragRequest& r) { effect = b.drop(r.data, b.at(1, t.dropRow)); };
                dragFrom(*a.grid, 1, 4);
                ASSERT_EQ(rec.drags.size(), 1u);
                EXPECT_EQ(effect, DropEffect::None);
                EXPECT_EQ(snapshot(*a.grid), sourceBefore);
                EXPECT_EQ(snapshot(*b.grid), targetBefore);
            }
    // Only the first of the two rows fits above the footer row of a grid that does not grow: the
    // second stays in the source.
    for (bool cells : {false, true}) {
        SCOPED_TRACE(cells ? "cells" : "text");
        OwnDragWindow a(true, false, cells, 'a');
        DropWindow b(5, 8);
        b.grid->SetFixedFooters(1);
        b.grid->Navigation.AllowClipboardRowGrow = false;
        b.grid->SetCells(1, 7, QStringLiteral("sum"));
        b.grid->Navigation.AllowFmtClipboard = cells;
        const QStringList dragged = a.dragged();
        DragRecorder rec;
        rec.dropAt = [&](const platform::DragRequest& r) { b.drop(r.data, b.at(1, 6)); };
        dragFrom(*a.grid, 1, 4);
        EXPECT_EQ(b.grid->Cells(1, 6), "a1r4");
        EXPECT_EQ(b.grid->Cells(1, 7), "sum");
        EXPECT_EQ(a.grid->RowCount(), 7);
        EXPECT_EQ(a.grid->Cells(1, 4), "a1r5");
        const std::map<QString, int> n = textCounts({a.grid, b.grid});
        for (const QString& text : dragged) {
            const auto it = n.find(text);
            EXPECT_EQ(it == n.end() ? 0 : it->second, 1) << text.toStdString();
        }
    }
    // Every row of a grid without fixed rows moved out: the grid keeps one row, with nothing in it.
    {
        SCOPED_TRACE("every row");
        DropWindow a(2, 3), b(3, 6);
        a.grid->SetFixedRows(0);
        a.grid->SetFixedCols(0);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 2; ++c)
                a.grid->SetCells(c, r, QStringLiteral("a%1r%2").arg(c).arg(r));
        a.grid->setOptions(a.grid->options() | platform::goRowSelect);
        a.dragSource();
        a.grid->DragDropSettings.OleRemoveRows = true;
        a.grid->SetSelection(TGridRect{0, 0, 1, 2});
        DragRecorder rec;
        rec.dropAt = [&](const platform::DragRequest& r) { b.drop(r.data, b.at(1, 1)); };
        dragFrom(*a.grid, 0, 0);
        EXPECT_EQ(b.grid->Cells(1, 1), "a0r0");
        EXPECT_EQ(b.grid->Cells(2, 3), "a1r2");
        EXPECT_EQ(a.grid->RowCount(), 1);
        EXPECT_EQ(a.grid->Cells(0, 0), "");
        EXPECT_EQ(a.grid->Cells(1, 0), "");
    }
    // Cells onto a grid whose second column may not be edited, or onto the column left of a
    // fixed right column of a grid that takes drops into cells that may not be edited: the cells
    // of the first column move, those of the second stay where they were.
    struct Beside {
        const char* name;
        std::function<void(DropWindow&)> setUp;
        int dropCol;
    };
    const Beside besides[] = {
        {"a column that may not be edited",
         [](DropWindow& b) {
             b.grid->OnCanEditCell = [](TExtStringGrid*, int /*row*/, int col, bool& value) { value = col != 2; };
         },
         1},
        {"a fixed right column",
         [](DropWindow& b) {
             b.grid->SetFixedRightCols(1);
             b.grid->Navigation.AllowClipboardAlways = true;
             b.grid->Navigation.AllowClipboardColGrow = false; // a paste that grows adds a column
         },
         3},
    };
    for (bool cells : {false, true})
        for (const Beside& t : besides) {
            SCOPED_TRACE(std::string(cells ? "cells beside " : "text beside ") + t.name);
            OwnDragWindow a(false, false, cells, 'a');
            DropWindow b(5, 8);
            b.grid->Navigation.AllowFmtClipboard = cells;
            t.setUp(b);
            const int c = t.dropCol;
            DragRecorder rec;
            rec.dropAt = [&](const platform::DragRequest& r) { b.drop(r.data, b.at(c, 2)); };
            dragFrom(*a.grid, 1, 4);
            EXPECT_EQ(b.grid->Cells(c, 2), "a1r4");
            EXPECT_EQ(b.grid->Cells(c, 3), "a1r5");
            EXPECT_EQ(b.grid->Cells(c + 1, 2), "");
            EXPECT_EQ(b.grid->Cells(c + 1, 3), "");
            EXPECT_EQ(a.grid->Cells(1, 4), "");
            EXPECT_EQ(a.grid->Cells(1, 5), "");
            EXPECT_EQ(a.grid->Cells(2, 4), "a2r4");
            EXPECT_EQ(a.grid->Cells(2, 5), "a2r5");
        }
}

// A fixed right column and a footer row take no drop of any kind, as they take no paste, also
// where AllowClipboardAlways lets a drop write cells that may not be edited: dropped URLs and RTF
// leave them as they were and answer no effect, dropped cells fill only the cells left of and
// above them, and a move leaves the cells they did not take in the source.
TEST(DragDrop, NoDropWritesAFixedRightColumnOrAFooterRow)
{
    ExchangeData url;
    url.setUrls({QUrl("https://example.org/f")});
    ExchangeData rtf;
    rtf.setBytes(ExchangeFormat::Rtf, "{\\rtf1 f}");
    auto cellSource = makeGrid(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            cellSource->SetCells(c, r, QStringLiteral("s%1r%2").arg(c).arg(r));
    const ExchangeData cells = gridCells(*cellSource, TGridRect{0, 0, 1, 1});
    struct Case {
        const char* name;
        const ExchangeData* data;
        QPoint at;
        DropEffect effect;
        // The target's cells that change, as "col,row=text".
        QStringList written;
    };
    const Case cases[] = {
        {"url on the fixed right column", &url, {4, 2}, DropEffect::None, {}},
        {"url on the footer row", &url, {2, 7}, DropEffect::None, {}},
        {"rtf on the fixed right column", &rtf, {4, 2}, DropEffect::None, {}},
        {"rtf on the footer row", &rtf, {2, 7}, DropEffect::None, {}},
        {"cells reaching the fixed right column", &cells, {3, 2}, DropEffect::Move, {"3,2=s0r0", "3,3=s0r1"}},
        {"cells reaching the footer row", &cells, {2, 6}, DropEffect::Move, {"2,6=s0r0", "3,6=s1r0"}},
        {"cells on the fixed right column", &cells, {4, 2}, DropEffect::None, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DropWindow w(5, 8);
        platform::setDropRTFFlag(true); // after the grid set it from its settings
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 5; ++c)
                w.grid->SetCells(c, r, QStringLiteral("t%1r%2").arg(c).arg(r));
        w.grid->SetFixedRightCols(1);
        w.grid->SetFixedFooters(1);
        w.grid->Navigation.AllowClipboardAlways = true;
        QStringList expected = snapshot(*w.grid);
        for (const QString& cell : k.written) {
            const QString place = cell.section('=', 0, 0);
            for (QString& e : expected)
                if (e.section('=', 0, 0) == place)
                    e = cell;
        }
        EXPECT_EQ(w.drop(*k.data, w.at(k.at.x(), k.at.y())), k.effect);
        EXPECT_EQ(snapshot(*w.grid), expected);
    }
    platform::setDropRTFFlag(false);
}

// A drag started from the grid blocks what OnStartBlockFocus blocks (a popup holding the grid
// its closing) until it ends, whichever way it ends: the end comes once, after the start.
TEST(DragDrop, EveryWayADragEndsEndsItsBlock)
{
    struct Way {
        const char* name;
        bool column;
        DropEffect answer;
        bool dropped;
        bool refused;
    };
    const Way ways[] = {
        {"dropped on another grid", false, DropEffect::Move, true, false},
        {"refused by the target", false, DropEffect::None, true, true},
        {"cancelled", false, DropEffect::None, false, false},
        {"let go outside any target", false, DropEffect::Copy, false, false},
        {"a column dropped", true, DropEffect::Move, true, false},
        {"a column cancelled", true, DropEffect::None, false, false},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        DropWindow a, b;
        a.grid->SetCells(1, 2, QStringLiteral("a12"));
        a.grid->SetCells(2, 0, QStringLiteral("Header"));
        a.dragSource();
        a.grid->DragDropSettings.OleColumnDragDrop = true;
        a.grid->EnhRowColMove = false; // the grid's own column moving would take the header press
        a.grid->SetSelection(TGridRect{1, 2, 1, 2});
        QStringList heard;
        a.grid->OnStartBlockFocus = [&](TExtStringGrid*) { heard << "start"; };
        a.grid->OnEndBlockFocus = [&](TExtStringGrid*) { heard << "end"; };
        if (way.refused)
            b.grid->OnOleDrop = [](TExtStringGridInput*, int, int, const QString&, bool& allow) { allow = false; };
        DragRecorder rec;
        rec.answer = way.answer;
        rec.dropAt = [&](const platform::DragRequest& r) {
            EXPECT_EQ(heard, QStringList{"start"});
            if (way.dropped)
                b.drop(r.data, b.at(1, way.column ? 0 : 1));
        };
        if (way.column)
            dragFrom(*a.grid, 2, 0);
        else
            dragFrom(*a.grid, 1, 2);
        ASSERT_EQ(rec.drags.size(), 1u);
        EXPECT_EQ(heard, (QStringList{"start", "end"}));
    }
}

// A drop from elsewhere is no drop of the grid's own drag, also after the selection's handle was
// dragged (which remembers the selection it started from): the grid's next drag, a move into
// another grid, then takes away every cell that grid took.
TEST(DragDrop, ADropFromElsewhereAfterAHandleDragIsNotTakenForTheGridsOwn)
{
    OwnDragWindow a(false, false, false, 'a');
    a.grid->SetSelectionRectangle(true);
    a.grid->SetSelectionResizer(true);
    a.grid->SetSelection(TGridRect{1, 1, 1, 1});
    QApplication::processEvents();
    QWidget* vp = a.grid->viewport();
    const platform::Rect cell = a.grid->CellRect(1, 1);
    const QPoint handle(cell.right - 3, cell.bottom - 3);
    a.grid->DragDropSettings.OleDropSource = false; // a press on the selection would start a drag
    QTest::mouseMove(vp, handle);
    QTest::mousePress(vp, Qt::LeftButton, Qt::NoModifier, handle);
    QTest::mouseMove(vp, centre(*a.grid, 1, 2));
    QTest::mouseRelease(vp, Qt::LeftButton, Qt::NoModifier, centre(*a.grid, 1, 2));
    a.grid->DragDropSettings.OleDropSource = true;
    ASSERT_EQ(a.grid->DropSelection(), (TGridRect{1, 1, 1, 1}));
    // Text from another program lands on (3, 6); then the grid's own cells go to another grid.
    ASSERT_EQ(a.drop(text("x"), a.at(3, 6)), DropEffect::Move);
    ASSERT_EQ(a.grid->Cells(3, 6), "x");
    a.grid->SetSelection(TGridRect{3, 6, 3, 6});
    DropWindow b(5, 8);
    DragRecorder rec;
    rec.dropAt = [&](const platform::DragRequest& r) { b.drop(r.data, b.at(1, 1)); };
    dragFrom(*a.grid, 3, 6);
    ASSERT_EQ(rec.drags.size(), 1u);
    EXPECT_EQ(b.grid->Cells(1, 1), "x");
    EXPECT_EQ(a.grid->Cells(3, 6), "");
}

// A merged block among the dragged cells (columns 1-2 of rows 4-5, or of rows 3-5 with row 4
// hidden) carries its text once, from its first dragged cell, with empty fields for its other
// cells: moved onto another grid or elsewhere in its own, the text stands once, where that
// field landed, and the block in the source is emptied. A target that does not take that field
// leaves the block its text. Every cell of both grids is checked, hidden ones included.
TEST(DragDrop, AMovedMergedBlockCarriesItsTextOnce)
{
    struct Case {
        const char* name;
        std::function<void(OpenGrid&)> setUp; // merges, hides and selects in the source
        QStringList fields; // the dragged fields, row by row
        bool ownGrid; // dropped at (1,1) of its own grid, else of an empty grid
        bool readOnlyFirst = false; // the target's cell (1,1) may not be edited
    };
    auto rows = [](OpenGrid& a) { a.MergeCells(1, 4, 1, 2); };
    auto cols = [](OpenGrid& a) { a.MergeCells(1, 4, 2, 1); };
    auto both = [](OpenGrid& a) { a.MergeCells(1, 4, 2, 2); };
    auto hiddenRow = [](OpenGrid& a) {
        a.MergeCells(1, 3, 2, 3);
        a.HideRow(4);
        a.SetSelection(TGridRect{1, 3, 2, 4});
    };
    auto hiddenBase = [](OpenGrid& a) {
        a.MergeCells(1, 4, 2, 2);
        a.HideColumn(1);
        a.SetSelection(TGridRect{1, 4, 2, 5});
    };
    const QStringList rowsFields{"a1r4", "a2r4", "", "a2r5"};
    const Case cases[] = {
        {"block across rows", rows, rowsFields, false},
        {"block across rows, in its own grid", rows, rowsFields, true},
        {"block across columns", cols, {"a1r4", "", "a1r5", "a2r5"}, false},
        {"block across rows and columns", both, {"a1r4", "", "", ""}, false},
        {"block across rows and columns, in its own grid", both, {"a1r4", "", "", ""}, true},
        {"a hidden row inside the block", hiddenRow, {"a1r3", "", "", ""}, false},
        {"the block's base column hidden", hiddenBase, {"a1r4", "a3r4", "", "a3r5"}, false},
        {"the target does not take the block's text", rows, rowsFields, false, true},
    };
    for (const Case& k : cases) {
        for (bool cells : {false, true}) {
            SCOPED_TRACE(std::string(k.name) + (cells ? ", cell format" : ""));
            OwnDragWindow a(false, false, cells, 'a');
            DropWindow other(5, 8);
            OpenGrid& b = k.ownGrid ? *a.grid : *other.grid;
            b.Navigation.AllowFmtClipboard = cells;
            if (k.readOnlyFirst)
                b.OnCanEditCell = [](TExtStringGrid*, int c, int r, bool& value) { value = !(c == 1 && r == 1); };
            k.setUp(*a.grid);
            const TGridRect s = a.grid->Selection();
            // What the grids should hold: the source's dragged cells and its block emptied
            // (unless the block's text was not taken), the fields where they land. A block's
            // cell other than its base reads "~" (the cell format brings the block along).
            auto cellsOf = [](OpenGrid& g) {
                std::map<std::pair<int, int>, QString> m;
                for (int r = 0; r < g.RowCount(); ++r)
                    for (int c = 0; c < g.ColCount() + g.NumHiddenColumns(); ++c)
                        m[{c, r}] = g.IsMergedNonBaseCell(c, r) ? QStringLiteral("~") : g.Cells(c, r);
                return m;
            };
            auto expectA = cellsOf(*a.grid);
            for (auto& [at, t] : expectA) {
                const bool inBlock = a.grid->IsMergedCell(at.first, at.second);
                const int dc = a.grid->DisplColIndex(at.first);
                const bool dragged = a.grid->RealColIndex(dc) == at.first && s.contains(dc, at.second);
                if ((dragged && !inBlock) || (inBlock && !k.readOnlyFirst && t != "~"))
                    t.clear();
            }
            auto expectB = k.ownGrid ? expectA : cellsOf(b);
            for (int i = 0; i < 4; ++i) {
                const int c = 1 + i % 2, r = 1 + i / 2;
                if (!(k.readOnlyFirst && c == 1 && r == 1))
                    expectB[{b.RealColIndex(c), r}] = cells && k.fields[i].isEmpty() && !k.readOnlyFirst ? QStringLiteral("~") : k.fields[i];
            }
            DragRecorder rec;
            rec.dropAt = [&](const platform::DragRequest& r) {
                EXPECT_EQ(r.data.text(), QStringLiteral("%1\t%2\r\n%3\t%4").arg(k.fields[0], k.fields[1], k.fields[2], k.fields[3]));
                b.OleDropTarget()->Drop(r.data, false, true, k.ownGrid ? a.at(1, 1) : other.at(1, 1));
            };
            dragFrom(*a.grid, s.Left, s.Top);
            ASSERT_EQ(rec.drags.size(), 1u);
            EXPECT_EQ(cellsOf(b), expectB);
            if (!k.ownGrid) {
                EXPECT_EQ(cellsOf(*a.grid), expectA);
            }
        }
    }
}

// While a column is dragged over the header, the arrows above and below it stand at the start of
// the column it goes before, past the last column at that column's end: left to right at its
// left edge and right of it, right to left at its right edge and left of it.
TEST(DragDrop, TheColumnArrowsStandAtTheColumnsStartInBothDirections)
{
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = d == Qt::RightToLeft;
        for (const bool pastTheEnd : {false, true}) {
            SCOPED_TRACE(std::string(rtl ? "right to left" : "left to right") + (pastTheEnd ? ", past the end" : ""));
            DropWindow w(4, 4);
            w.window.move(130, 90);
            w.grid->setLayoutDirection(d);
            w.grid->DragDropSettings.OleColumnDragDrop = true;
            QApplication::processEvents();
            const int target = pastTheEnd ? w.grid->ColCount() - 1 : 2;
            const platform::Rect r = w.grid->CellRect(target, 0);
            QPoint p = w.at(target, 0);
            if (pastTheEnd)
                p.rx() += rtl ? -(r.width() / 2 + 10) : r.width() / 2 + 10;
            ExchangeData col;
            col.setColumn(1);
            ASSERT_NE(w.grid->OleDropTarget()->DragEnter(col, false, true, p), DropEffect::None);
            ASSERT_NE(w.grid->OleDropTarget()->DragOver(false, true, p), DropEffect::None);
            ASSERT_TRUE(w.grid->OleDropTarget()->ArrowsShown());
            // The corner: where the column starts, or past the end where the last one ends.
            const bool leftEdge = pastTheEnd == rtl;
            const QPoint corner = w.grid->viewport()->mapToGlobal(QPoint(leftEdge ? r.left : r.right, r.top));
            int shown = 0;
            for (QWidget* child : w.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                auto* a = dynamic_cast<TArrowWindow*>(child);
                if (!a || !a->isVisible())
                    continue;
                ++shown;
                const QRect box = a->frameGeometry();
                if (!rtl) {
                    EXPECT_EQ(box.left(), corner.x());
                } else {
                    EXPECT_EQ(box.right() + 1, corner.x());
                }
            }
            EXPECT_EQ(shown, 2);
            w.grid->OleDropTarget()->DragLeave();
        }
    }
}

// While a drag of text is over a row, an arrow stands at the row's start pointing into it: left
// of the row left to right, right of it pointing left right to left, wherever the form stands on
// the screen.
TEST(DragDrop, TheRowArrowStandsAtTheRowsStartWhereverTheFormIs)
{
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = d == Qt::RightToLeft;
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        DropWindow w;
        w.window.move(130, 90);
        w.grid->setLayoutDirection(d);
        QApplication::processEvents();
        w.grid->DragDropSettings.OleEntireRows = true;
        const QPoint p = w.at(2, 3);
        ASSERT_NE(w.grid->OleDropTarget()->DragEnter(text("x"), false, true, p), DropEffect::None);
        ASSERT_NE(w.grid->OleDropTarget()->DragOver(false, true, p), DropEffect::None);
        ASSERT_TRUE(w.grid->OleDropTarget()->ArrowsShown());
        TArrowWindow* arrow = nullptr;
        // The arrow windows are plain widgets (no meta-object of their own): a typed findChildren
        // would hand back every child widget, so each is asked what it is.
        for (QWidget* child : w.window.findChildren<QWidget*>())
            if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
                arrow = a;
        ASSERT_NE(arrow, nullptr);
        const platform::Rect r = w.grid->CellRect(w.grid->FixedCols(), 3);
        const QPoint start = w.grid->viewport()->mapToGlobal(QPoint(rtl ? r.right : r.left, r.top));
        const QRect box = arrow->frameGeometry();
        EXPECT_EQ(box.top(), start.y());
        if (rtl) {
            EXPECT_EQ(box.left(), start.x() + 1) << "right of the row";
            EXPECT_EQ(arrow->Arrow(), TArrowWindow::Outline(arrRight)) << "pointing left";
        } else {
            EXPECT_EQ(box.left(), start.x() - 10) << "left of the row";
            EXPECT_EQ(arrow->Arrow(), TArrowWindow::Outline(arrLeft));
        }
        w.grid->OleDropTarget()->DragLeave();
    }
}

// Below the last row the arrow marks where appended rows go: after the last row, or above the
// footer row, where they come in, in a grid that has one.
TEST(DragDrop, TheAppendArrowStandsWhereTheRowsGo)
{
    for (const bool footer : {false, true}) {
        SCOPED_TRACE(footer ? "footer row" : "no footer");
        DropWindow w(5, 8);
        if (footer)
            w.grid->SetFixedFooters(1);
        w.grid->DragDropSettings.OleEntireRows = true;
        w.grid->DragDropSettings.OleAppendRows = true;
        w.grid->DragDropSettings.OleInsertRows = true;
        const platform::Rect last = w.grid->CellRect(1, 7);
        const QPoint below = w.grid->viewport()->mapToGlobal(QPoint(last.left + 5, last.bottom + 5));
        ASSERT_NE(w.grid->OleDropTarget()->DragEnter(text("x"), false, true, below), DropEffect::None);
        ASSERT_NE(w.grid->OleDropTarget()->DragOver(false, true, below), DropEffect::None);
        TArrowWindow* arrow = nullptr;
        for (QWidget* child : w.window.findChildren<QWidget*>())
            if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
                arrow = a;
        ASSERT_NE(arrow, nullptr);
        const int y = footer ? last.top : last.bottom;
        EXPECT_EQ(arrow->frameGeometry().top(), w.grid->viewport()->mapToGlobal(QPoint(0, y)).y());
        w.grid->OleDropTarget()->DragLeave();
        EXPECT_FALSE(w.grid->OleDropTarget()->ArrowsShown());
        // The drop puts the rows there.
        w.drop(text("new"), below);
        EXPECT_EQ(w.grid->Cells(1, footer ? 7 : 8), "new");
    }
}

// A grid that gave up its header rows takes a drop below them and above its footer rows, wherever
// the mouse is: the arrow marks that spot (after the rows before the footer rows), not the row
// under the mouse, and the dropped line lands there.
TEST(DragDrop, TheArrowOverAGridThatGaveUpItsHeaderRowsStandsWhereTheLinesLand)
{
    for (const int left : {1, 2})
        for (const int footers : {0, 1})
            for (const bool counted : {false, true})
                for (const bool rtl : {false, true}) {
                    SCOPED_TRACE(testing::Message() << left << " rows left, " << footers << " footer rows"
                                                    << (counted ? ", a lower count" : ", removed")
                                                    << (rtl ? ", right to left" : ""));
                    DropWindow w(4, 5);
                    OpenGrid& g = *w.grid;
                    g.setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
                    g.SetFixedRows(2);
                    g.SetFixedFooters(footers);
                    for (int r = 0; r < g.RowCount(); ++r)
                        g.SetCells(1, r, QStringLiteral("row%1").arg(r));
                    if (counted)
                        g.SetRowCount(left);
                    else
                        g.RemoveRows(left, 5 - left);
                    ASSERT_LT(g.FixedRows(), 2);
                    // The rows before the footer rows: the arrow stands below them.
                    const int usable = g.RowCount() - (footers > 0 && g.FirstFooterRow() < g.RowCount() ? 1 : 0);
                    const platform::Rect edge = g.CellRect(1, std::max(0, usable - 1));
                    const int y = usable == 0 ? edge.top : edge.bottom;
                    // Over the last row: the rows before it are header rows still.
                    const QPoint over = w.at(1, g.RowCount() - 1);
                    ASSERT_NE(g.OleDropTarget()->DragEnter(text("x"), false, true, over), DropEffect::None);
                    ASSERT_NE(g.OleDropTarget()->DragOver(false, true, over), DropEffect::None);
                    TArrowWindow* arrow = nullptr;
                    for (QWidget* child : w.window.findChildren<QWidget*>())
                        if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
                            arrow = a;
                    ASSERT_NE(arrow, nullptr);
                    EXPECT_EQ(arrow->frameGeometry().top(), g.viewport()->mapToGlobal(QPoint(0, y)).y());
                    g.OleDropTarget()->DragLeave();
                    // The line lands below the rows that stood above the arrow, which stay.
                    QStringList above;
                    for (int r = 0; r < usable; ++r)
                        above << g.Cells(1, r);
                    EXPECT_NE(w.drop(text("x"), over), DropEffect::None);
                    EXPECT_EQ(g.Cells(1, g.FixedRows()), "x");
                    for (int r = 0; r < usable; ++r)
                        EXPECT_EQ(g.Cells(1, r), above[r]) << "row " << r;
                }
}

// A column dragged over a fixed right column or past the last column goes before the fixed right
// columns: the arrows stand at that spot, the end of the dropped column once it is there, in both
// directions and beside a hidden column.
TEST(DragDrop, TheColumnArrowsStandWhereTheColumnLands)
{
    struct Case {
        const char* name;
        int fixedRight;
        bool pastTheEnd;
    };
    const Case cases[] = {
        {"over the last fixed right column", 2, false},
        {"past the end, fixed right columns", 2, true},
        {"past the end, no fixed right column", 0, true},
    };
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = d == Qt::RightToLeft;
        for (const bool hidden : {false, true}) {
            for (const Case& t : cases) {
                SCOPED_TRACE(std::string(t.name) + (rtl ? ", right to left" : ", left to right") +
                             (hidden ? ", hidden column" : ""));
                DropWindow w(7, 3);
                w.window.move(130, 90);
                w.grid->setLayoutDirection(d);
                for (int c = 0; c < 7; ++c)
                    w.grid->SetCells(c, 0, QStringLiteral("h%1").arg(c));
                w.grid->SetFixedRightCols(t.fixedRight);
                if (hidden)
                    w.grid->HideColumn(4);
                w.grid->DragDropSettings.OleColumnDragDrop = true;
                w.grid->DragDropSettings.OleColumnReorder = true;
                w.grid->DragDropSettings.SetOleDropTarget(false);
                w.grid->DragDropSettings.SetOleDropTarget(true);
                QApplication::processEvents();
                const int last = w.grid->ColCount() - 1;
                QPoint p = w.at(last, 0);
                if (t.pastTheEnd)
                    p.rx() += (rtl ? -1 : 1) * (w.grid->colWidths(last) / 2 + 10);
                ExchangeData col;
                col.setColumn(1);
                ASSERT_NE(w.grid->OleDropTarget()->DragEnter(col, false, true, p), DropEffect::None);
                ASSERT_NE(w.grid->OleDropTarget()->DragOver(false, true, p), DropEffect::None);
                std::vector<QRect> arrows;
                for (QWidget* child : w.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
                        arrows.push_back(a->frameGeometry());
                w.grid->OleDropTarget()->DragLeave();
                ASSERT_EQ(arrows.size(), 2u);
                w.drop(col, p);
                // Where h1 went: the last data column, the fixed right ones still after it.
                int landed = -1;
                for (int c = 0; c < w.grid->ColCount(); ++c)
                    if (w.grid->Cells(w.grid->RealColIndex(c), 0) == "h1")
                        landed = c;
                ASSERT_EQ(landed, w.grid->FirstFixedRightCol() - 1);
                const platform::Rect r = w.grid->CellRect(landed, 0);
                const QPoint end = w.grid->viewport()->mapToGlobal(QPoint(rtl ? r.left : r.right, r.top));
                for (const QRect& box : arrows) {
                    if (!rtl) {
                        EXPECT_EQ(box.left(), end.x());
                    } else {
                        EXPECT_EQ(box.right() + 1, end.x());
                    }
                }
            }
        }
    }
}

// A column dragged by its own header and let go over the header moves within the grid: while it
// is dragged, the arrows stand where it will land, at the end of the column under the mouse when
// it goes towards the last column and at that column's start when it goes back, in both
// directions and beside a hidden column. A data column stays before the fixed right columns; a
// fixed right column goes to the column under the mouse among them, over a data column to their
// start, and the arrows follow it there. A
// column under a header block that spans it and its neighbour is the place, not the block.
TEST(DragDrop, TheArrowsOfTheGridsOwnColumnStandWhereItLands)
{
    struct Case {
        const char* name;
        int fixedRight;
        int from; // shown columns; a negative one counts from the end
        int onto;
        bool pastTheEnd; // let go right of all columns instead of on `onto`
        int block = -1;  // the first of two shown columns whose headers make one block
    };
    const Case cases[] = {
        {"a data column onto a later one", 0, 1, 4, false},
        {"a data column onto an earlier one", 0, 5, 2, false},
        {"a data column onto a later one, fixed right columns", 2, 1, 4, false},
        {"a data column past the end, fixed right columns", 2, 1, 0, true},
        {"the last fixed right column onto a data column", 2, -1, 2, false},
        {"a fixed right column onto the one after it", 2, -2, -1, false},
        {"a fixed right column past the end", 2, -2, 0, true},
        {"a data column onto a later one that starts a header block", 0, 1, 5, false, 5},
        {"a data column onto an earlier one inside a header block", 0, 7, 5, false, 4},
    };
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = d == Qt::RightToLeft;
        for (const bool hidden : {false, true}) {
            for (const Case& t : cases) {
                SCOPED_TRACE(std::string(t.name) + (rtl ? ", right to left" : ", left to right") +
                             (hidden ? ", hidden column" : ""));
                DropWindow w(9, 3);
                w.window.move(130, 90);
                w.grid->setLayoutDirection(d);
                for (int c = 0; c < 9; ++c) {
                    w.grid->SetCells(c, 0, QStringLiteral("h%1").arg(c));
                    w.grid->setColWidths(c, 40 + 4 * c); // unequal widths: an edge is one column's
                }
                w.grid->SetFixedRightCols(t.fixedRight);
                if (hidden)
                    w.grid->HideColumn(3);
                if (t.block >= 0)
                    w.grid->MergeCells(w.grid->RealColIndex(t.block), 0, 2, 1);
                w.dragSource();
                w.grid->EnhRowColMove = false; // the grid's own column moving would take the header press
                w.grid->DragDropSettings.OleColumnDragDrop = true;
                w.grid->DragDropSettings.OleColumnReorder = true;
                QApplication::processEvents();
                const int count = w.grid->ColCount();
                const int from = t.from < 0 ? count + t.from : t.from;
                const int onto = t.onto < 0 ? count + t.onto : t.onto;
                const QString moved = w.grid->Cells(w.grid->RealColIndex(from), 0);
                // In the column itself, also where its header is part of a block.
                const platform::Rect under = w.grid->cellRect(t.pastTheEnd ? count - 1 : onto, 0);
                QPoint p = w.grid->viewport()->mapToGlobal(QPoint((under.left + under.right) / 2, under.top + 5));
                if (t.pastTheEnd)
                    p.rx() += (rtl ? -1 : 1) * (w.grid->colWidths(count - 1) / 2 + 10);
                std::vector<QRect> arrows;
                DragRecorder rec;
                rec.dropAt = [&](const platform::DragRequest& r) {
                    TGridDropTarget* target = w.grid->OleDropTarget();
                    ASSERT_NE(target->DragEnter(r.data, false, true, p), DropEffect::None);
                    ASSERT_NE(target->DragOver(false, true, p), DropEffect::None);
                    for (QWidget* child : w.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                        if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
                            arrows.push_back(a->frameGeometry());
                    target->Drop(r.data, false, true, p);
                };
                dragFrom(*w.grid, from, 0);
                ASSERT_EQ(rec.drags.size(), 1u);
                ASSERT_EQ(arrows.size(), 2u);
                int landed = -1;
                for (int c = 0; c < w.grid->ColCount(); ++c)
                    if (w.grid->Cells(w.grid->RealColIndex(c), 0) == moved)
                        landed = c;
                ASSERT_NE(landed, from) << "the column moved";
                // Moved towards the end it fills the space up to the end of the column it went
                // after; moved back it starts where the column it went before started.
                const platform::Rect r = w.grid->cellRect(landed, 0);
                const bool atEnd = landed > from;
                const int edge = atEnd != rtl ? r.right : r.left;
                const int x = w.grid->viewport()->mapToGlobal(QPoint(edge, r.top)).x();
                for (const QRect& box : arrows) {
                    if (!rtl) {
                        EXPECT_EQ(box.left(), x);
                    } else {
                        EXPECT_EQ(box.right() + 1, x);
                    }
                }
            }
        }
    }
}

// A hidden column noted for a drag out of an application's list that ended elsewhere is not what
// a later drag of the grid's own header carries: that drop moves the header's column, and the
// hidden column stays hidden and on its list.
TEST(DragDrop, AHeaderDragAfterAListDragThatEndedElsewhereMovesItsOwnColumn)
{
    DropWindow w(6, 3);
    for (int c = 0; c < 6; ++c)
        w.grid->SetCells(c, 0, QStringLiteral("h%1").arg(c));
    w.grid->HideColumn(5);
    w.dragSource();
    w.grid->EnhRowColMove = false; // the grid's own column moving would take the header press
    w.grid->DragDropSettings.OleColumnDragDrop = true;
    w.grid->DragDropSettings.OleColumnReorder = true;
    int removed = -1;
    w.grid->OleColumnDragStart(5, 0, [&](int index) { removed = index; });
    // The list's drag was let go outside the grid: the grid heard nothing of it.
    const QPoint p = w.at(3, 0);
    DragRecorder rec;
    rec.dropAt = [&](const platform::DragRequest& r) {
        TGridDropTarget* target = w.grid->OleDropTarget();
        ASSERT_NE(target->DragEnter(r.data, false, true, p), DropEffect::None);
        ASSERT_NE(target->DragOver(false, true, p), DropEffect::None);
        target->Drop(r.data, false, true, p);
    };
    dragFrom(*w.grid, 1, 0);
    ASSERT_EQ(rec.drags.size(), 1u);
    QStringList order;
    for (int c = 0; c < w.grid->ColCount(); ++c)
        order << w.grid->Cells(w.grid->RealColIndex(c), 0);
    EXPECT_EQ(order, QStringList({"h0", "h2", "h3", "h1", "h4"}));
    EXPECT_TRUE(w.grid->IsHiddenColumn(5));
    EXPECT_EQ(removed, -1);
}

// A hidden fixed right column dragged out of an application's list comes back at its place and
// goes to the column under the mouse, or last past the end: the arrows stand where it lands.
TEST(DragDrop, TheArrowsOfAHiddenFixedRightColumnFromAListStandWhereItLands)
{
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = d == Qt::RightToLeft;
        for (const bool pastTheEnd : {false, true}) {
            SCOPED_TRACE(std::string(rtl ? "right to left" : "left to right") + (pastTheEnd ? ", past the end" : ""));
            DropWindow w(8, 3);
            w.window.move(130, 90);
            w.grid->setLayoutDirection(d);
            for (int c = 0; c < 8; ++c) {
                w.grid->SetCells(c, 0, QStringLiteral("h%1").arg(c));
                w.grid->setColWidths(c, 40 + 4 * c);
            }
            w.grid->SetFixedRightCols(3);
            w.grid->HideColumn(5); // the first fixed right column
            w.grid->DragDropSettings.OleColumnDragDrop = true;
            w.grid->DragDropSettings.OleColumnReorder = true;
            QApplication::processEvents();
            w.grid->OleColumnDragStart(5, 0, [](int) {});
            const int last = w.grid->ColCount() - 1;
            QPoint p = w.at(last, 0);
            if (pastTheEnd)
                p.rx() += (rtl ? -1 : 1) * (w.grid->colWidths(last) / 2 + 10);
            ExchangeData col;
            col.setColumn(0);
            ASSERT_NE(w.grid->OleDropTarget()->DragEnter(col, false, true, p), DropEffect::None);
            ASSERT_NE(w.grid->OleDropTarget()->DragOver(false, true, p), DropEffect::None);
            std::vector<QRect> arrows;
            for (QWidget* child : w.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
                    arrows.push_back(a->frameGeometry());
            ASSERT_EQ(arrows.size(), 2u);
            w.drop(col, p);
            int landed = -1;
            for (int c = 0; c < w.grid->ColCount(); ++c)
                if (w.grid->Cells(w.grid->RealColIndex(c), 0) == "h5")
                    landed = c;
            ASSERT_GE(landed, 0);
            // It came in before the column under the mouse, or after the last one: where it
            // starts now.
            const platform::Rect r = w.grid->cellRect(landed, 0);
            const int edge = rtl ? r.right : r.left;
            const int x = w.grid->viewport()->mapToGlobal(QPoint(edge, r.top)).x();
            for (const QRect& box : arrows) {
                if (!rtl) {
                    EXPECT_EQ(box.left(), x);
                } else {
                    EXPECT_EQ(box.right() + 1, x);
                }
            }
        }
    }
}

// Dropped rows go to the row under the mouse, also where the first data column's cell of that
// row belongs to a block of several rows: the arrow stands at that row's top, not the block's.
TEST(DragDrop, TheRowArrowStandsAtTheRowUnderABlockOfTheFirstColumn)
{
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = d == Qt::RightToLeft;
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        DropWindow w(5, 8);
        w.window.move(130, 90);
        w.grid->setLayoutDirection(d);
        w.grid->MergeCells(1, 2, 1, 3); // rows 2-4 of the first data column
        w.grid->DragDropSettings.OleEntireRows = true;
        QApplication::processEvents();
        const QPoint p = w.at(3, 4);
        ASSERT_NE(w.grid->OleDropTarget()->DragEnter(text("x"), false, true, p), DropEffect::None);
        ASSERT_NE(w.grid->OleDropTarget()->DragOver(false, true, p), DropEffect::None);
        TArrowWindow* arrow = nullptr;
        for (QWidget* child : w.window.findChildren<QWidget*>())
            if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
                arrow = a;
        ASSERT_NE(arrow, nullptr);
        const int top = arrow->frameGeometry().top();
        w.grid->OleDropTarget()->DragLeave();
        w.drop(text("new"), p);
        int written = -1;
        for (int r = 0; r < w.grid->RowCount(); ++r)
            for (int c = 0; c < w.grid->ColCount(); ++c)
                if (w.grid->Cells(c, r) == "new")
                    written = r;
        ASSERT_EQ(written, 4);
        EXPECT_EQ(top, w.grid->viewport()->mapToGlobal(QPoint(0, w.grid->cellRect(3, 4).top)).y());
    }
}

// Whole rows dropped on a grid scrolled sideways: the arrow stands at the target row's start as
// it shows, beside the first data column in view, pointing into the row, also where that
// column's cell belongs to a block reaching out of view; left to right and right to left.
TEST(DragDrop, TheRowArrowOfAGridScrolledSidewaysStandsAtTheRowInView)
{
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const bool block : {false, true}) {
            const bool rtl = d == Qt::RightToLeft;
            SCOPED_TRACE(std::string(rtl ? "right to left" : "left to right") +
                         (block ? ", a block from out of view" : ""));
            DropWindow w(20, 8);
            w.window.move(130, 90);
            w.grid->setLayoutDirection(d);
            w.grid->DragDropSettings.OleEntireRows = true;
            // The row's cell of the first column in view belongs to a block that starts out of view.
            if (block)
                w.grid->MergeCells(6, 3, 4, 1);
            w.grid->setLeftCol(8);
            QApplication::processEvents();
            const QPoint p = w.at(12, 3);
            ASSERT_NE(w.grid->OleDropTarget()->DragEnter(text("x"), false, true, p), DropEffect::None);
            ASSERT_NE(w.grid->OleDropTarget()->DragOver(false, true, p), DropEffect::None);
            TArrowWindow* arrow = nullptr;
            for (QWidget* child : w.window.findChildren<QWidget*>())
                if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
                    arrow = a;
            ASSERT_NE(arrow, nullptr);
            const QRect box = arrow->frameGeometry();
            w.grid->OleDropTarget()->DragLeave();
            const platform::Rect first = w.grid->cellRect(w.grid->leftCol(), 3);
            const QPoint start = w.grid->viewport()->mapToGlobal(QPoint(rtl ? first.right : first.left, first.top));
            EXPECT_EQ(box.top(), start.y());
            EXPECT_EQ(box.left(), rtl ? start.x() + 1 : start.x() - 10);
        }
    }
}

// A fixed right column let go over a data column's header stays among the fixed right columns,
// at their start: dragged by its own header or, hidden, out of an application's list. The data
// column it was let go on stays a data column (a paste reaches it) and the arrows stand where
// the fixed right column lands.
TEST(DragDrop, AFixedRightColumnLetGoOverADataColumnStaysAFixedRightColumn)
{
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = d == Qt::RightToLeft;
        for (const bool fromList : {false, true}) {
            SCOPED_TRACE(std::string(rtl ? "right to left" : "left to right") + (fromList ? ", out of a list" : ", by its header"));
            DropWindow w(7, 3);
            w.window.move(130, 90);
            w.grid->setLayoutDirection(d);
            for (int c = 0; c < 7; ++c) {
                w.grid->SetCells(c, 0, QStringLiteral("h%1").arg(c));
                w.grid->setColWidths(c, 40 + 4 * c);
            }
            w.grid->SetFixedRightCols(2); // h5 and h6
            w.dragSource();
            w.grid->EnhRowColMove = false; // the grid's own column moving would take the header press
            w.grid->DragDropSettings.OleColumnDragDrop = true;
            w.grid->DragDropSettings.OleColumnReorder = true;
            if (fromList) {
                w.grid->HideColumn(6);
                w.grid->OleColumnDragStart(6, 0, [](int) {});
            }
            QApplication::processEvents();
            const QPoint p = w.at(2, 0);
            std::vector<QRect> arrows;
            auto dropAt = [&](const ExchangeData& data) {
                TGridDropTarget* target = w.grid->OleDropTarget();
                ASSERT_NE(target->DragEnter(data, false, true, p), DropEffect::None);
                ASSERT_NE(target->DragOver(false, true, p), DropEffect::None);
                for (QWidget* child : w.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                    if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
                        arrows.push_back(a->frameGeometry());
                target->Drop(data, false, true, p);
            };
            if (fromList) {
                ExchangeData col;
                col.setColumn(0);
                dropAt(col);
            } else {
                DragRecorder rec;
                rec.dropAt = [&](const platform::DragRequest& r) { dropAt(r.data); };
                dragFrom(*w.grid, 6, 0);
                ASSERT_EQ(rec.drags.size(), 1u);
            }
            ASSERT_EQ(arrows.size(), 2u);
            QStringList order;
            for (int c = 0; c < w.grid->ColCount(); ++c)
                order << w.grid->Cells(w.grid->RealColIndex(c), 0);
            EXPECT_EQ(order, QStringList({"h0", "h1", "h2", "h3", "h4", "h6", "h5"}));
            EXPECT_EQ(w.grid->FirstFixedRightCol(), 5);
            // The last data column still takes a paste (a grid that is not editing takes one
            // with AllowClipboardAlways).
            w.grid->Navigation.AllowClipboardAlways = true;
            EXPECT_TRUE(controls::grid::io::TakesPastedCell(*w.grid, 4, 1));
            const platform::Rect r = w.grid->cellRect(5, 0);
            const int x = w.grid->viewport()->mapToGlobal(QPoint(rtl ? r.right : r.left, r.top)).x();
            for (const QRect& box : arrows) {
                if (!rtl) {
                    EXPECT_EQ(box.left(), x);
                } else {
                    EXPECT_EQ(box.right() + 1, x);
                }
            }
        }
    }
}

// A grid that holds only its header row (FixedRowAlways) takes dropped text into a row below the
// header: the arrow stands at the header's bottom, where that row comes in, not beside the
// header, with or without inserted rows and in both directions.
TEST(DragDrop, TheRowArrowOfAGridHoldingOnlyItsHeaderStandsBelowIt)
{
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = d == Qt::RightToLeft;
        for (const bool insertRows : {false, true}) {
            SCOPED_TRACE(std::string(rtl ? "right to left" : "left to right") + (insertRows ? ", inserted rows" : ""));
            DropWindow w(4, 2);
            w.window.move(130, 90);
            w.grid->setLayoutDirection(d);
            w.grid->SetFixedRowAlways(true);
            w.grid->SetRowCount(1);
            ASSERT_EQ(w.grid->FixedRows(), 1);
            w.grid->DragDropSettings.OleInsertRows = insertRows;
            QApplication::processEvents();
            const QPoint p = w.at(2, 0);
            ASSERT_NE(w.grid->OleDropTarget()->DragEnter(text("x"), false, true, p), DropEffect::None);
            ASSERT_NE(w.grid->OleDropTarget()->DragOver(false, true, p), DropEffect::None);
            TArrowWindow* arrow = nullptr;
            for (QWidget* child : w.window.findChildren<QWidget*>())
                if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
                    arrow = a;
            ASSERT_NE(arrow, nullptr);
            const QRect box = arrow->frameGeometry();
            w.grid->OleDropTarget()->DragLeave();
            const platform::Rect header = w.grid->CellRect(2, 0);
            const QPoint below = w.grid->viewport()->mapToGlobal(QPoint(rtl ? header.right : header.left, header.bottom));
            EXPECT_EQ(box.top(), below.y());
            EXPECT_EQ(box.left(), rtl ? below.x() + 1 : below.x() - 10);
            // The text goes there.
            ASSERT_NE(w.drop(text("x"), p), DropEffect::None);
            ASSERT_EQ(w.grid->RowCount(), 2);
            EXPECT_EQ(w.grid->Cells(2, 1), "x");
            EXPECT_EQ(w.grid->Cells(2, 0), "");
        }
    }
}

// A drag the grid does not take shows no drop arrow anywhere: a column right of the last column
// of a grid that takes no columns, a file over a cell of a grid that takes no files. The drag is
// refused there, and an arrow would promise a drop that does nothing.
TEST(DragDrop, ADragTheGridDoesNotTakeShowsNoArrow)
{
    ExchangeData column;
    column.setColumn(1);
    ExchangeData file;
    file.setUrls({QUrl::fromLocalFile("/tmp/x.csv")});
    const struct {
        const char* name;
        const ExchangeData* data;
        bool pastTheEnd;
    } cases[] = {
        {"a column past the last column", &column, true},
        {"a column over a header", &column, false},
        {"a file over a cell", &file, false},
    };
    for (const auto& t : cases) {
        SCOPED_TRACE(t.name);
        DropWindow w(4, 4);
        w.grid->DragDropSettings.OleAcceptFiles = false; // and no columns, as it starts
        const platform::Rect last = w.grid->CellRect(3, t.data == &column ? 0 : 2);
        QPoint p = w.at(3, t.data == &column ? 0 : 2);
        if (t.pastTheEnd)
            p.rx() += last.width() / 2 + 10;
        TGridDropTarget* target = w.grid->OleDropTarget();
        EXPECT_EQ(target->DragEnter(*t.data, false, true, p), DropEffect::None);
        EXPECT_EQ(target->DragOver(false, true, p), DropEffect::None);
        EXPECT_FALSE(target->ArrowsShown());
        target->DragLeave();
    }
}


// A drop on a merged block goes into the block: where the grid is scrolled past the block's
// first cell, the arrow stands where the block shows from, at the first column or the top row in
// view, not beside the cell out of view (outside the grid); left to right and right to left.
TEST(DragDrop, TheArrowOfABlockScrolledPartlyOutOfViewStandsWhereItShows)
{
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        for (const bool sideways : {true, false}) {
            const bool rtl = d == Qt::RightToLeft;
            SCOPED_TRACE(std::string(rtl ? "right to left" : "left to right") + (sideways ? ", sideways" : ", down"));
            DropWindow w(20, 30);
            w.window.move(130, 90);
            w.grid->setLayoutDirection(d);
            if (sideways) {
                w.grid->MergeCells(6, 3, 4, 1);
                w.grid->setLeftCol(8);
            } else {
                w.grid->MergeCells(2, 6, 1, 5);
                w.grid->setTopRow(8);
            }
            QApplication::processEvents();
            const int col = sideways ? 8 : 2, row = sideways ? 3 : 9;
            // In the cell itself: the block's rectangle reaches out of view.
            const platform::Rect under = w.grid->cellRect(col, row);
            const QPoint p = w.grid->viewport()->mapToGlobal(
                QPoint((under.left + under.right) / 2, (under.top + under.bottom) / 2));
            ASSERT_NE(w.grid->OleDropTarget()->DragEnter(text("x"), false, true, p), DropEffect::None);
            ASSERT_NE(w.grid->OleDropTarget()->DragOver(false, true, p), DropEffect::None);
            TArrowWindow* arrow = nullptr;
            for (QWidget* child : w.window.findChildren<QWidget*>())
                if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
                    arrow = a;
            ASSERT_NE(arrow, nullptr);
            const QRect box = arrow->frameGeometry();
            w.grid->OleDropTarget()->DragLeave();
            const platform::Rect first = w.grid->cellRect(sideways ? w.grid->leftCol() : col, sideways ? row : w.grid->topRow());
            const QPoint start = w.grid->viewport()->mapToGlobal(QPoint(rtl ? first.right : first.left, first.top));
            EXPECT_EQ(box.top(), start.y());
            EXPECT_EQ(box.left(), rtl ? start.x() + 1 : start.x() - 10);
            // The text goes into the block.
            ASSERT_NE(w.drop(text("x"), p), DropEffect::None);
            EXPECT_EQ(w.grid->Cells(sideways ? 6 : 2, sideways ? 3 : 6), "x");
        }
    }
}

// A hidden data column dragged out of an application's list comes back before the column under
// the mouse, or after the last data column past the end, wherever its own place is and beside
// another hidden column: the arrows stand where it comes in.
TEST(DragDrop, TheArrowsOfAHiddenColumnFromAListStandWhereItComesBack)
{
    struct Case {
        const char* name;
        int hidden;      // real column dragged out of the list
        int onto;        // shown column under the mouse, before the column comes back
        bool pastTheEnd; // let go right of all columns instead
    };
    const Case cases[] = {
        {"its place before the column under the mouse", 1, 4, false},
        {"its place after the column under the mouse", 6, 2, false},
        {"past the end", 3, 0, true},
    };
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = d == Qt::RightToLeft;
        for (const Case& t : cases) {
            SCOPED_TRACE(std::string(t.name) + (rtl ? ", right to left" : ", left to right"));
            DropWindow w(8, 3);
            w.window.move(130, 90);
            w.grid->setLayoutDirection(d);
            for (int c = 0; c < 8; ++c) {
                w.grid->SetCells(c, 0, QStringLiteral("h%1").arg(c));
                w.grid->setColWidths(c, 40 + 4 * c);
            }
            w.grid->HideColumn(5); // another hidden column that stays hidden
            w.grid->HideColumn(t.hidden);
            w.grid->DragDropSettings.OleColumnDragDrop = true;
            w.grid->DragDropSettings.OleColumnReorder = true;
            QApplication::processEvents();
            w.grid->OleColumnDragStart(t.hidden, 0, [](int) {});
            const int last = w.grid->ColCount() - 1;
            const QString under = w.grid->Cells(w.grid->RealColIndex(t.pastTheEnd ? last : t.onto), 0);
            QPoint p = w.at(t.pastTheEnd ? last : t.onto, 0);
            if (t.pastTheEnd)
                p.rx() += (rtl ? -1 : 1) * (w.grid->colWidths(last) / 2 + 10);
            ExchangeData col;
            col.setColumn(0);
            ASSERT_NE(w.grid->OleDropTarget()->DragEnter(col, false, true, p), DropEffect::None);
            ASSERT_NE(w.grid->OleDropTarget()->DragOver(false, true, p), DropEffect::None);
            std::vector<QRect> arrows;
            for (QWidget* child : w.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
                    arrows.push_back(a->frameGeometry());
            ASSERT_EQ(arrows.size(), 2u);
            w.drop(col, p);
            QStringList order;
            for (int c = 0; c < w.grid->ColCount(); ++c)
                order << w.grid->Cells(w.grid->RealColIndex(c), 0);
            const QString moved = QStringLiteral("h%1").arg(t.hidden);
            const int landed = int(order.indexOf(moved));
            ASSERT_GE(landed, 0);
            EXPECT_TRUE(w.grid->IsHiddenColumn(5));
            if (t.pastTheEnd)
                EXPECT_EQ(landed, w.grid->ColCount() - 1);
            else
                EXPECT_EQ(order.value(landed + 1), under);
            const platform::Rect r = w.grid->cellRect(landed, 0);
            const int edge = rtl ? r.right : r.left;
            const int x = w.grid->viewport()->mapToGlobal(QPoint(edge, r.top)).x();
            for (const QRect& box : arrows) {
                if (!rtl) {
                    EXPECT_EQ(box.left(), x);
                } else {
                    EXPECT_EQ(box.right() + 1, x);
                }
            }
        }
    }
}

// A drop below the last row appends rows, where the arrow stands, also without OleInsertRows:
// the last row keeps its texts, and a footer row stays last. Text and the grid's cells alike.
TEST(DragDrop, ADropBelowTheLastRowAppendsWithoutInsertedRows)
{
    DropWindow source(3, 3);
    source.grid->SetCells(1, 1, QStringLiteral("new"));
    const ExchangeData cells = gridCells(*source.grid, TGridRect{1, 1, 1, 1});
    for (const bool footer : {false, true}) {
        for (const bool asCells : {false, true}) {
            SCOPED_TRACE(std::string(footer ? "footer row" : "no footer") + (asCells ? ", cells" : ", text"));
            DropWindow w(5, 8);
            w.grid->DragDropSettings.OleEntireRows = true;
            w.grid->DragDropSettings.OleAppendRows = true;
            if (footer)
                w.grid->SetFixedFooters(1);
            const int lastData = footer ? 6 : 7;
            w.grid->SetCells(1, lastData, QStringLiteral("last"));
            if (footer)
                w.grid->SetCells(1, 7, QStringLiteral("sum"));
            const platform::Rect last = w.grid->CellRect(1, 7);
            const QPoint below = w.grid->viewport()->mapToGlobal(QPoint(last.left + 5, last.bottom + 5));
            ASSERT_NE(w.drop(asCells ? cells : text("new"), below), DropEffect::None);
            ASSERT_EQ(w.grid->RowCount(), 9);
            EXPECT_EQ(w.grid->Cells(1, lastData), "last");
            EXPECT_EQ(w.grid->Cells(1, lastData + 1), "new");
            if (footer) {
                EXPECT_EQ(w.grid->Cells(1, 8), "sum");
            }
        }
    }
}

// A grid holding only its header row (FixedRowAlways) takes dropped text and the grid's cells
// into rows that come in below the header, where the arrow stands, with or without OleInsertRows;
// the header keeps its text and stays the fixed row.
TEST(DragDrop, AGridHoldingOnlyItsHeaderTakesADropIntoNewRows)
{
    DropWindow source(3, 3);
    source.grid->SetCells(1, 1, QStringLiteral("new"));
    const ExchangeData cells = gridCells(*source.grid, TGridRect{1, 1, 1, 1});
    for (const bool insertRows : {false, true}) {
        for (const bool asCells : {false, true}) {
            SCOPED_TRACE(std::string(insertRows ? "inserted rows" : "no inserted rows") + (asCells ? ", cells" : ", text"));
            DropWindow w(4, 2);
            w.grid->SetFixedRowAlways(true);
            w.grid->SetRowCount(1);
            w.grid->SetCells(2, 0, QStringLiteral("head"));
            w.grid->DragDropSettings.OleInsertRows = insertRows;
            const ExchangeData& data = asCells ? cells : text("new");
            const QPoint p = w.at(2, 0);
            ASSERT_NE(w.grid->OleDropTarget()->DragEnter(data, false, true, p), DropEffect::None);
            ASSERT_NE(w.grid->OleDropTarget()->DragOver(false, true, p), DropEffect::None);
            w.grid->OleDropTarget()->DragLeave();
            ASSERT_NE(w.drop(data, p), DropEffect::None);
            ASSERT_EQ(w.grid->RowCount(), 2);
            EXPECT_EQ(w.grid->FixedRows(), 1);
            EXPECT_EQ(w.grid->Cells(2, 0), "head");
            EXPECT_EQ(w.grid->Cells(2, 1), "new");
        }
    }
}

// A grid cut down to its header row gives the header up (it shows one data row) and gets it back
// with the rows a drop makes: the dropped cells go below the header, in data cells the user may
// edit, and the current cell goes with them, where the new rows came in above the old header
// row and the dropped cells became the header.
TEST(DragDrop, RowsDroppedIntoAGridThatGaveUpItsHeaderGoBelowIt)
{
    DropWindow source(3, 2);
    source.grid->SetCells(0, 1, QStringLiteral("a"));
    source.grid->SetCells(1, 1, QStringLiteral("b"));
    for (const auto& [cells, always] : {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
        // AllowClipboardAlways lets a drop write cells that may not be edited, not header cells.
        SCOPED_TRACE(std::string(cells ? "the grid's cells" : "text") + (always ? ", clipboard always" : ""));
        DropWindow w(7, 3);
        w.grid->Navigation.AllowClipboardAlways = always;
        w.grid->SetFixedRightCols(1);
        w.grid->DragDropSettings.OleInsertRows = true;
        w.grid->SetCells(1, 0, QStringLiteral("head"));
        w.grid->RemoveRows(1, 2);
        ASSERT_EQ(w.grid->FixedRows(), 0);
        const ExchangeData d = cells ? gridCells(*source.grid, TGridRect{0, 1, 1, 1}) : text("a\tb");
        EXPECT_NE(w.drop(d, w.at(1, 0)), DropEffect::None);
        EXPECT_EQ(w.grid->RowCount(), 2);
        if (w.grid->RowCount() != 2)
            continue;
        EXPECT_EQ(w.grid->FixedRows(), 1);
        EXPECT_EQ(w.grid->Cells(1, 0), "head");
        EXPECT_EQ(w.grid->Cells(1, 1), "a");
        EXPECT_EQ(w.grid->Cells(2, 1), "b");
        EXPECT_GE(w.grid->Row(), w.grid->FixedRows());
        EXPECT_TRUE(w.grid->IsEditable(1, 1));
    }
}

// A hidden column noted for a drag out of an application's list that was let go outside the grid
// belongs to that drag alone: a column dragged later from another grid's header moves the
// column the drop names, the noted one stays hidden and on its list, and the arrows over a fixed
// right column mark the spot of a data column, not of the noted fixed right one.
TEST(DragDrop, AListDragThatEndedElsewhereIsNotTakenForALaterColumnFromAnotherGrid)
{
    DropWindow from, to(6, 3);
    from.grid->SetCells(2, 0, QStringLiteral("Header"));
    from.dragSource();
    from.grid->DragDropSettings.OleColumnDragDrop = true;
    from.grid->EnhRowColMove = false; // the grid's own column moving would take the header press
    for (int c = 0; c < 6; ++c)
        to.grid->SetCells(c, 0, QStringLiteral("h%1").arg(c));
    to.grid->SetFixedRightCols(1);
    to.grid->HideColumn(5); // the fixed right column, hidden and on the list
    to.grid->DragDropSettings.OleColumnDragDrop = true;
    to.grid->DragDropSettings.OleColumnReorder = true;
    int removed = -1;
    to.grid->OleColumnDragStart(5, 3, [&](int index) { removed = index; });
    // The list's drag is let go outside the grid: the grid hears nothing of it. Then a column of
    // the other grid comes.
    DragRecorder rec;
    const QPoint onto = to.at(1, 0);
    bool arrowsOverData = false;
    rec.dropAt = [&](const platform::DragRequest& r) {
        TGridDropTarget* target = to.grid->OleDropTarget();
        ASSERT_NE(target->DragEnter(r.data, false, true, onto), DropEffect::None);
        ASSERT_NE(target->DragOver(false, true, onto), DropEffect::None);
        // Over the header of column 1 the arrows stand at its start, where a data column goes.
        const platform::Rect cell = to.grid->CellRect(1, 0);
        const int x = to.grid->viewport()->mapToGlobal(QPoint(cell.left, 0)).x();
        for (QWidget* child : to.window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
                arrowsOverData = a->frameGeometry().left() == x;
        to.drop(r.data, onto);
    };
    dragFrom(*from.grid, 2, 0);
    ASSERT_EQ(rec.drags.size(), 1u);
    EXPECT_TRUE(arrowsOverData);
    EXPECT_TRUE(to.grid->IsHiddenColumn(5));
    EXPECT_EQ(removed, -1);
    QStringList order;
    for (int c = 0; c < to.grid->ColCount(); ++c)
        order << to.grid->Cells(to.grid->RealColIndex(c), 0);
    EXPECT_EQ(order, QStringList({"h0", "h2", "h1", "h3", "h4"}));
}

// The arrow and the drop effect promise a place only where the drop puts something: a footer
// row (unless rows come in for the drop), a fixed right column (unless a column comes in before
// it, as a paste makes) or cells that may not be edited take nothing, and a drag over them shows
// no arrow and no effect. Wherever the arrow shows, the drop takes what it carries, and wherever
// it does not, the drop changes nothing.
TEST(DragDrop, TheArrowShowsWhereTheDropTakesSomething)
{
    DropWindow source;
    source.grid->SetCells(1, 1, QStringLiteral("s"));
    const ExchangeData cells = gridCells(*source.grid, TGridRect{1, 1, 1, 1});
    ExchangeData url;
    url.setUrls({QUrl(QStringLiteral("https://example.com/a"))});
    struct Case {
        const char* name;
        ExchangeData data;
        int col, row;
        bool footer, fixedRight, insertRows, readOnly;
        bool colsGrow;
        bool taken;
    };
    const Case cases[] = {
        {"an editable cell", text("x"), 2, 3, false, false, false, false, true, true},
        {"an empty text", text(""), 2, 3, false, false, false, false, true, false},
        {"a footer row", text("x"), 2, 7, true, false, false, false, true, false},
        {"a footer row, rows come in", text("x"), 2, 7, true, false, true, false, true, true},
        {"a fixed right column, a column comes in", text("x"), 4, 3, false, true, false, false, true, true},
        {"a fixed right column", text("x"), 4, 3, false, true, false, false, false, false},
        {"a fixed right column, rows come in", text("x"), 4, 3, false, true, true, false, false, false},
        {"a read-only cell", text("x"), 2, 3, false, false, false, true, true, false},
        {"a read-only cell, a second field beside it", text("x\ty"), 2, 3, false, false, false, true, true, true},
        {"cells onto a footer row", cells, 2, 7, true, false, false, false, true, false},
        {"cells onto a fixed right column", cells, 4, 3, false, true, false, false, true, false},
        {"cells onto a read-only cell", cells, 2, 3, false, false, false, true, true, false},
        {"a URL onto a fixed right column", url, 4, 3, false, true, false, false, true, false},
        {"a URL onto a footer row, rows come in", url, 2, 7, true, false, true, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DropWindow w(5, 8);
        if (k.footer)
            w.grid->SetFixedFooters(1);
        if (k.fixedRight)
            w.grid->SetFixedRightCols(1);
        w.grid->DragDropSettings.OleInsertRows = k.insertRows;
        w.grid->Navigation.AllowClipboardColGrow = k.colsGrow;
        if (k.readOnly)
            w.grid->OnCanEditCell = [](TExtStringGrid*, int row, int col, bool& can) { can = !(col == 2 && row == 3); };
        const QStringList before = snapshot(*w.grid);
        const QPoint p = w.at(k.col, k.row);
        TGridDropTarget* target = w.grid->OleDropTarget();
        ASSERT_NE(target->DragEnter(k.data, false, true, p), DropEffect::None);
        EXPECT_EQ(target->DragOver(false, true, p) != DropEffect::None, k.taken);
        EXPECT_EQ(target->ArrowsShown(), k.taken);
        target->DragLeave();
        EXPECT_EQ(w.drop(k.data, p) != DropEffect::None, k.taken);
        if (!k.taken) {
            EXPECT_EQ(snapshot(*w.grid), before);
        }
    }
}

namespace {

// The drop arrows that show over the grid's window, by their screen rectangles.
std::vector<std::pair<QRect, QPolygon>> shownArrows(QWidget& window)
{
    std::vector<std::pair<QRect, QPolygon>> out;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* a = dynamic_cast<TArrowWindow*>(child); a && a->isVisible())
            out.emplace_back(a->frameGeometry(), a->Arrow());
    return out;
}

} // namespace

// Where a column lands out of view (a hidden fixed right column out of a list, in a grid scrolled
// away from its fixed right columns), the arrows stand at the edge of the columns in view on the
// side where it lands, beside the header, in both directions; also under a header block over the
// last columns, which reaches into view from the columns out of it.
TEST(DragDrop, TheArrowsOfAColumnLandingOutOfViewStandAtTheEdgeOfTheView)
{
    for (const bool merged : {false, true}) {
        for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
            const bool rtl = d == Qt::RightToLeft;
            SCOPED_TRACE(rtl ? "right to left" : "left to right");
            SCOPED_TRACE(merged ? "header block over the last columns" : "plain header");
            DropWindow w(14, 4);
            if (merged)
                w.grid->MergeCells(6, 0, 8, 1);
            w.window.move(130, 90);
            w.grid->setLayoutDirection(d);
            w.grid->SetFixedRightCols(2);
            w.grid->HideColumn(12); // the first fixed right column, on an application's list
            w.grid->DragDropSettings.OleColumnDragDrop = true;
            w.grid->DragDropSettings.OleColumnReorder = true;
            QApplication::processEvents();
            w.grid->setLeftCol(2);
            QApplication::processEvents();
            ASSERT_LE(w.grid->CellRect(w.grid->FirstFixedRightCol(), 1).width(), 0) << "the fixed right column is out of view";
            // The columns in view, told by a data row (the header row may hold a block).
            int last = w.grid->leftCol();
            while (last + 1 < w.grid->ColCount() && w.grid->CellRect(last + 1, 1).width() > 0)
                ++last;
            w.grid->OleColumnDragStart(12, 0, [](int) {});
            const QPoint p = w.at(4, 0);
            ExchangeData col;
            col.setColumn(0);
            TGridDropTarget* target = w.grid->OleDropTarget();
            ASSERT_NE(target->DragEnter(col, false, true, p), DropEffect::None);
            ASSERT_NE(target->DragOver(false, true, p), DropEffect::None);
            const platform::Rect r = w.grid->CellRect(last, 0);
            const platform::Rect own = w.grid->CellRect(last, 1);
            const QPoint corner = w.grid->viewport()->mapToGlobal(QPoint(rtl ? own.left : own.right, r.top));
            const auto arrows = shownArrows(w.window);
            ASSERT_EQ(arrows.size(), 2u);
            for (const auto& [box, shape] : arrows) {
                if (rtl) {
                    EXPECT_EQ(box.right() + 1, corner.x());
                } else {
                    EXPECT_EQ(box.left(), corner.x());
                }
                const bool down = shape == TArrowWindow::Outline(arrDown);
                EXPECT_EQ(box.top(), down ? corner.y() - 8 : w.grid->viewport()->mapToGlobal(QPoint(0, r.bottom)).y());
            }
            target->DragLeave();
        }
    }
}

// Under a header of two rows the column arrows stand above and below the header cell under the
// mouse, in the upper row and in the lower one.
TEST(DragDrop, TheColumnArrowsStandAtTheHeaderRowUnderTheMouse)
{
    for (const int row : {0, 1}) {
        SCOPED_TRACE(row);
        DropWindow w(6, 6);
        w.grid->SetFixedRows(2);
        w.grid->setRowHeights(0, 30);
        w.grid->DragDropSettings.OleColumnDragDrop = true;
        QApplication::processEvents();
        const QPoint p = w.at(3, row);
        ExchangeData col;
        col.setColumn(1);
        TGridDropTarget* target = w.grid->OleDropTarget();
        ASSERT_NE(target->DragEnter(col, false, true, p), DropEffect::None);
        ASSERT_NE(target->DragOver(false, true, p), DropEffect::None);
        const platform::Rect r = w.grid->CellRect(3, row);
        const auto arrows = shownArrows(w.window);
        ASSERT_EQ(arrows.size(), 2u);
        for (const auto& [box, shape] : arrows) {
            const bool down = shape == TArrowWindow::Outline(arrDown);
            EXPECT_EQ(box.top(), w.grid->viewport()->mapToGlobal(QPoint(0, down ? r.top - 8 : r.bottom)).y());
            EXPECT_EQ(box.left(), w.grid->viewport()->mapToGlobal(QPoint(r.left, 0)).x());
        }
        target->DragLeave();
    }
}


// Wherever a drag of text stands, the arrow marks the row the drop then writes, left of it (right
// to left right of it), at the cell the text lands in: with a hidden column and a hidden row, a
// contracted node, a merged block aimed at through a member cell, the grid scrolled both ways,
// fixed right columns and a footer row; and where no arrow shows, the drop writes nothing.
TEST(DragDrop, TheRowArrowMarksTheCellTheTextLandsInInEveryLayout)
{
    struct Case {
        const char* name;
        std::function<void(OpenGrid&)> layout;
        int col, row; // the cell under the mouse
    };
    const Case cases[] = {
        {"plain", [](OpenGrid&) {}, 3, 4},
        {"a hidden column before it", [](OpenGrid& g) { g.HideColumn(2); }, 3, 4},
        {"a hidden row above it", [](OpenGrid& g) { g.HideRow(2); }, 3, 4},
        {"below a contracted node", [](OpenGrid& g) { g.AddNode(2, 3); g.ContractNode(2); }, 3, 4},
        {"a member of a merged block", [](OpenGrid& g) { g.MergeCells(2, 3, 3, 2); }, 3, 4},
        {"scrolled both ways", [](OpenGrid& g) { g.setLeftCol(6); g.setTopRow(9); }, 8, 12},
        {"a block scrolled past its start", [](OpenGrid& g) { g.MergeCells(4, 8, 4, 3); g.setLeftCol(6); g.setTopRow(9); }, 7, 9},
        {"beside fixed right columns", [](OpenGrid& g) { g.SetFixedRightCols(2); }, 3, 4},
        {"on a fixed right column", [](OpenGrid& g) { g.SetFixedRightCols(2); g.Navigation.AllowClipboardColGrow = false; }, 13, 4},
        {"on a footer row", [](OpenGrid& g) { g.SetFixedFooters(1); g.SetRowCount(8); }, 3, 7},
    };
    for (const Qt::LayoutDirection d : {Qt::LeftToRight, Qt::RightToLeft}) {
        const bool rtl = d == Qt::RightToLeft;
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (rtl ? ", right to left" : ""));
            DropWindow w(15, 30);
            w.window.move(130, 90);
            w.grid->setLayoutDirection(d);
            for (int c = 0; c < 15; ++c)
                w.grid->setColWidths(c, 50 + 2 * c);
            k.layout(*w.grid);
            QApplication::processEvents();
            const QPoint p = w.at(k.col, k.row);
            TGridDropTarget* target = w.grid->OleDropTarget();
            ASSERT_NE(target->DragEnter(text("x"), false, true, p), DropEffect::None);
            const bool effect = target->DragOver(false, true, p) != DropEffect::None;
            const auto arrows = shownArrows(w.window);
            target->DragLeave();
            const QStringList before = snapshot(*w.grid);
            const bool dropped = w.drop(text("x"), p) != DropEffect::None;
            EXPECT_EQ(effect, dropped);
            EXPECT_EQ(arrows.size(), dropped ? 1u : 0u);
            if (!dropped) {
                EXPECT_EQ(snapshot(*w.grid), before);
                continue;
            }
            int lc = -1, lr = -1;
            for (int r = 0; r < w.grid->RowCount(); ++r)
                for (int c = 0; c < w.grid->ColCount(); ++c)
                    if (w.grid->Cells(w.grid->RealColIndex(c), r) == "x" && lc < 0) {
                        lc = c;
                        lr = r;
                    }
            ASSERT_GE(lc, 0);
            ASSERT_EQ(arrows.size(), 1u);
            // The part of the landing cell (its block) in view, beside the fixed columns and
            // below the header.
            const platform::Rect cell = w.grid->CellRect(lc, lr);
            const platform::Rect first = w.grid->CellRect(w.grid->leftCol(), 0);
            const platform::Rect view{rtl ? cell.left : std::max(cell.left, first.left),
                                      std::max(cell.top, w.grid->CellRect(0, w.grid->topRow()).top),
                                      rtl ? std::min(cell.right, first.right) : cell.right, cell.bottom};
            const QRect box = arrows.front().first;
            EXPECT_EQ(box.top(), w.grid->viewport()->mapToGlobal(QPoint(0, view.top)).y());
            if (rtl) {
                EXPECT_EQ(box.left(), w.grid->viewport()->mapToGlobal(QPoint(view.right + 1, 0)).x());
            } else {
                EXPECT_EQ(box.left(), w.grid->viewport()->mapToGlobal(QPoint(view.left - 10, 0)).x());
            }
        }
    }
}

namespace {

// Column 1 of every shown row.
QStringList shownTexts(TExtStringGridInput& g)
{
    QStringList out;
    for (int r = 0; r < g.RowCount(); ++r)
        out << g.Cells(1, r);
    return out;
}

} // namespace

// A grid too short for its header rows gave them up (one row left, by removed rows or a lower
// count, the footer row kept or not) and takes a drop of two lines wherever it lands: its header
// rows come back first (the rows the lower count kept, else empty ones), both lines go into data
// rows below them and above the footer rows, which stay last, and every row it showed is still
// there in its order. A footer row removed is a footer row less: none comes back for it, and
// the rows left keep their frames. A drop that takes nothing leaves it as it was.
TEST(DragDrop, LinesDroppedIntoAGridThatGaveUpItsHeaderRowsAllLandBelowThem)
{
    DropWindow source(3, 2);
    source.grid->SetFixedRows(0);
    for (int r = 0; r < 2; ++r)
        for (int c = 1; c < 3; ++c)
            source.grid->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + r * 2 + c - 1)).arg(r));
    const ExchangeData asCells = gridCells(*source.grid, TGridRect{1, 0, 2, 1});
    const ExchangeData asText = text("a0\tb0\r\nc1\td1");
    enum Shape { Removed, FooterKept, Counted };
    enum Place { OnRow0, OnLastRow, BelowLastRow };
    for (const int headers : {1, 2})
        for (const int footers : {0, 1, 2})
            for (const Shape shape : {Removed, FooterKept, Counted})
                for (const Place place : {OnRow0, OnLastRow, BelowLastRow})
                    for (const bool insert : {false, true})
                        for (const bool append : {false, true})
                            for (const bool cells : {false, true}) {
                                if (place == BelowLastRow && !append)
                                    continue; // no drop target there
                                if (shape == FooterKept && headers == 1)
                                    continue; // two rows left keep one header row
                                SCOPED_TRACE(testing::Message()
                                             << headers << " header rows, " << footers << " footer rows, shape " << shape
                                             << ", place " << place << (insert ? ", OleInsertRows" : "")
                                             << (append ? ", OleAppendRows" : "") << (cells ? ", cells" : ", text"));
                                DropWindow w(4, headers + 2 + footers);
                                OpenGrid& g = *w.grid;
                                g.SetFixedRows(headers);
                                g.SetFixedFooters(footers);
                                g.DragDropSettings.OleInsertRows = insert;
                                g.DragDropSettings.OleAppendRows = append;
                                g.DragDropSettings.OleEntireRows = append;
                                for (int r = 0; r < g.RowCount(); ++r)
                                    g.SetCells(1, r, QStringLiteral("row%1").arg(r));
                                if (shape == Counted)
                                    g.SetRowCount(1);
                                else
                                    g.RemoveRows(1, g.RowCount() - (shape == FooterKept ? 2 : 1));
                                ASSERT_LT(g.FixedRows(), headers);
                                // A lower count keeps its footer rows; removed rows take theirs.
                                const int footersLeft = shape == Counted ? footers : shape == FooterKept ? std::min(footers, 1) : 0;
                                EXPECT_EQ(g.FixedFooters(), footersLeft);
                                const QStringList before = shownTexts(g);
                                const bool lastIsFooter = footers > 0 && g.FirstFooterRow() < g.RowCount();
                                const int onRow = place == OnRow0 ? 0 : g.RowCount() - 1;
                                QPoint at = w.at(1, onRow);
                                if (place == BelowLastRow) {
                                    const platform::Rect last = g.CellRect(1, g.RowCount() - 1);
                                    at = g.viewport()->mapToGlobal(QPoint(last.left + 5, last.bottom + 5));
                                }
                                // The drag over it promises the drop it makes, also over a
                                // header row it holds still: the lines land below it.
                                TGridDropTarget* target = g.OleDropTarget();
                                EXPECT_NE(target->DragEnter(cells ? asCells : asText, false, true, at), DropEffect::None);
                                EXPECT_NE(target->DragOver(false, true, at), DropEffect::None);
                                target->DragLeave();
                                EXPECT_NE(w.drop(cells ? asCells : asText, at), DropEffect::None);
                                EXPECT_EQ(g.FixedRows(), headers);
                                EXPECT_EQ(g.RowCount(), headers + 2 + footersLeft);
                                if (g.RowCount() != headers + 2 + footersLeft)
                                    continue;
                                EXPECT_EQ(g.FirstFooterRow(), headers + 2);
                                EXPECT_EQ(g.Cells(1, headers), "a0");
                                EXPECT_EQ(g.Cells(2, headers), "b0");
                                EXPECT_EQ(g.Cells(1, headers + 1), "c1");
                                EXPECT_EQ(g.Cells(2, headers + 1), "d1");
                                // Nothing shown before went, nor changed its order; a footer row
                                // stays last and a lower count's kept header row came back.
                                QStringList after = shownTexts(g);
                                after.removeAll(QString());
                                after.removeOne(QStringLiteral("a0"));
                                after.removeOne(QStringLiteral("c1"));
                                EXPECT_EQ(after.mid(0, before.size()), before);
                                if (lastIsFooter) {
                                    EXPECT_EQ(g.Cells(1, g.RowCount() - 1), before.last());
                                } else {
                                    EXPECT_EQ(g.Cells(1, 0), before.first());
                                }
                                if (shape == Counted && footers == 0 && headers == 2) {
                                    EXPECT_EQ(g.Cells(1, 1), "row1");
                                }
                                EXPECT_GE(g.Row(), headers);
                            }
}

// A drop that takes nothing (every cell refuses an edit) leaves a grid that gave up its header
// rows as it was: the header rows brought back for it go again, those a lower count kept past
// the last row back there, so that a higher count brings them back again.
TEST(DragDrop, ARefusedDropLeavesAGridThatGaveUpItsHeaderRowsAsItWas)
{
    for (const int footers : {0, 1})
        for (const bool counted : {false, true}) {
            SCOPED_TRACE(testing::Message() << footers << " footer rows" << (counted ? ", a lower count" : ", removed"));
            DropWindow w(4, 5);
            OpenGrid& g = *w.grid;
            g.SetFixedRows(2);
            g.SetFixedFooters(footers);
            for (int r = 0; r < g.RowCount(); ++r)
                g.SetCells(1, r, QStringLiteral("row%1").arg(r));
            if (counted)
                g.SetRowCount(1);
            else
                g.RemoveRows(1, 4);
            g.OnCanEditCell = [](TExtStringGrid*, int, int, bool& value) { value = false; };
            EXPECT_EQ(w.drop(text("a\r\nb"), w.at(1, 0)), DropEffect::None);
            EXPECT_EQ(g.RowCount(), 1);
            EXPECT_EQ(g.FixedRows(), 0);
            EXPECT_EQ(g.Cells(1, 0), "row0");
            if (counted && footers == 0) {
                g.SetRowCount(5);
                EXPECT_EQ(shownTexts(g), QStringList({"row0", "row1", "row2", "row3", "row4"}));
            }
        }
}

// A grid with fewer rows after its fixed rows than it has footer rows shows fewer footer rows,
// and rows that come in become footer rows until there are as many: lines dropped below its last
// row get rows enough to land in data rows, above the footer rows.
TEST(DragDrop, LinesDroppedIntoAGridShortOfItsFooterRowsAllLand)
{
    for (const int rows : {2, 3}) {
        SCOPED_TRACE(testing::Message() << rows << " rows");
        DropWindow w(4, rows);
        OpenGrid& g = *w.grid;
        g.SetFixedRows(1);
        g.SetFixedFooters(3);
        g.DragDropSettings.OleEntireRows = true;
        g.DragDropSettings.OleAppendRows = true;
        for (int r = 0; r < rows; ++r)
            g.SetCells(1, r, QStringLiteral("row%1").arg(r));
        const platform::Rect last = g.CellRect(1, rows - 1);
        const QPoint below = g.viewport()->mapToGlobal(QPoint(last.left + 5, last.bottom + 5));
        EXPECT_NE(w.drop(text("a\r\nb"), below), DropEffect::None);
        EXPECT_EQ(g.RowCount(), 1 + 2 + 3);
        EXPECT_EQ(g.Cells(1, 0), "row0");
        EXPECT_EQ(g.Cells(1, 1), "a");
        EXPECT_EQ(g.Cells(1, 2), "b");
        EXPECT_EQ(g.FirstFooterRow(), 3);
        EXPECT_EQ(g.Cells(1, g.RowCount() - 1), QStringLiteral("row%1").arg(rows - 1));
    }
}

// The rows a refused drop made in a grid short of its footer rows went in as footer rows, and go
// again: the grid keeps its footer count, its rows and their texts.
TEST(DragDrop, ARefusedDropIntoAGridShortOfItsFooterRowsKeepsItsFooterCount)
{
    for (const int rows : {2, 3}) {
        SCOPED_TRACE(testing::Message() << rows << " rows");
        DropWindow w(4, rows);
        OpenGrid& g = *w.grid;
        g.SetFixedRows(1);
        g.SetFixedFooters(3);
        g.DragDropSettings.OleEntireRows = true;
        g.DragDropSettings.OleAppendRows = true;
        for (int r = 0; r < rows; ++r)
            g.SetCells(1, r, QStringLiteral("row%1").arg(r));
        const QStringList before = shownTexts(g);
        const int firstFooter = g.FirstFooterRow();
        g.OnCanEditCell = [](TExtStringGrid*, int, int, bool& value) { value = false; };
        const platform::Rect last = g.CellRect(1, rows - 1);
        const QPoint below = g.viewport()->mapToGlobal(QPoint(last.left + 5, last.bottom + 5));
        EXPECT_EQ(w.drop(text("a\r\nb"), below), DropEffect::None);
        EXPECT_EQ(g.FixedFooters(), 3);
        EXPECT_EQ(shownTexts(g), before);
        EXPECT_EQ(g.FirstFooterRow(), firstFooter);
    }
}

// The same in a grid that gave up its header rows: the header rows that came back for the drop
// stood among the footer rows as well, and go again without taking the footer count down. Text
// and the grid's cells, on the first row and below it.
TEST(DragDrop, ARefusedDropIntoAGridThatGaveUpItsHeaderRowsKeepsAFooterCountPastItsRows)
{
    DropWindow source(3, 2);
    source.grid->SetFixedRows(0);
    source.grid->SetCells(1, 0, QStringLiteral("a"));
    source.grid->SetCells(1, 1, QStringLiteral("b"));
    const ExchangeData asCells = gridCells(*source.grid, TGridRect{1, 0, 1, 1});
    for (const int headers : {1, 2})
        for (const int footers : {2, 3})
            for (const bool below : {false, true})
                for (const bool cells : {false, true}) {
                    SCOPED_TRACE(testing::Message() << headers << " header rows, " << footers << " footer rows"
                                                    << (below ? ", below the row" : ", on the row") << (cells ? ", cells" : ", text"));
                    DropWindow w(4, 5);
                    OpenGrid& g = *w.grid;
                    g.SetFixedRows(headers);
                    g.DragDropSettings.OleEntireRows = true;
                    g.DragDropSettings.OleAppendRows = true;
                    for (int r = 0; r < g.RowCount(); ++r)
                        g.SetCells(1, r, QStringLiteral("row%1").arg(r));
                    g.RemoveRows(1, 4);
                    ASSERT_EQ(g.FixedRows(), 0);
                    g.SetFixedFooters(footers);
                    g.OnCanEditCell = [](TExtStringGrid*, int, int, bool& value) { value = false; };
                    const platform::Rect row = g.CellRect(1, 0);
                    const QPoint at = g.viewport()->mapToGlobal(QPoint(row.left + 5, below ? row.bottom + 5 : row.top + 5));
                    EXPECT_EQ(w.drop(cells ? asCells : text("a\r\nb"), at), DropEffect::None);
                    EXPECT_EQ(g.FixedFooters(), footers);
                    EXPECT_EQ(g.RowCount(), 1);
                    EXPECT_EQ(g.FixedRows(), 0);
                    EXPECT_EQ(g.Cells(1, 0), "row0");
                }
}

// A drop below the last row that takes nothing leaves the rows a lower count kept past the last
// row where they were: a higher count brings them back with their texts, where the rows the
// drop made went by a removal that took the kept rows with them.
TEST(DragDrop, ARefusedDropBelowTheLastRowKeepsTheRowsALowerCountKept)
{
    for (const bool cells : {false, true}) {
        SCOPED_TRACE(cells ? "cells" : "text");
        DropWindow source(3, 3);
        source.grid->SetCells(1, 1, QStringLiteral("new"));
        source.grid->SetCells(1, 2, QStringLiteral("new2"));
        DropWindow w(4, 6);
        OpenGrid& g = *w.grid;
        g.DragDropSettings.OleEntireRows = true;
        g.DragDropSettings.OleAppendRows = true;
        for (int r = 0; r < g.RowCount(); ++r)
            g.SetCells(1, r, QStringLiteral("row%1").arg(r));
        g.SetRowCount(4);
        g.OnCanEditCell = [](TExtStringGrid*, int, int, bool& value) { value = false; };
        const platform::Rect last = g.CellRect(1, 3);
        const QPoint below = g.viewport()->mapToGlobal(QPoint(last.left + 5, last.bottom + 5));
        const ExchangeData d = cells ? gridCells(*source.grid, TGridRect{1, 1, 1, 2}) : text("new\r\nnew2");
        EXPECT_EQ(w.drop(d, below), DropEffect::None);
        EXPECT_EQ(g.RowCount(), 4);
        g.SetRowCount(6);
        EXPECT_EQ(shownTexts(g), QStringList({"row0", "row1", "row2", "row3", "row4", "row5"}));
    }
}

// A merged block whose base column or row is hidden still shows, from its first shown cell, with
// its base's text: a drag of text anywhere over it shows the arrow and the drop effect, and the
// drop gives the block its new text (stored in the base), once. The grid's own cell format, which
// would lay its looks onto the shown cell and part it from the block, is not taken there. Hidden
// cells outside the block keep their texts.
TEST(DragDrop, ABlockWhoseBaseIsHiddenTakesADroppedText)
{
    DropWindow source;
    source.grid->SetCells(1, 1, QStringLiteral("s"));
    const ExchangeData cells = gridCells(*source.grid, TGridRect{1, 1, 1, 1});
    struct Case {
        const char* name;
        bool hideCol, hideRow; // the block's base column, its base row
        ExchangeData data;
        QPoint over; // the real cell of the block under the mouse
        bool taken;
    };
    const Case cases[] = {
        {"base column hidden", true, false, text("x"), {3, 2}, true},
        {"base column hidden, over its last cell", true, false, text("x"), {4, 4}, true},
        {"base row hidden", false, true, text("x"), {2, 3}, true},
        {"base row hidden, over its last cell", false, true, text("x"), {4, 4}, true},
        {"base column and row hidden", true, true, text("x"), {3, 3}, true},
        {"base column hidden, two fields", true, false, text("x\ty"), {3, 2}, true},
        {"base column hidden, the cell format", true, false, cells, {3, 2}, false},
        {"base row hidden, the cell format", false, true, cells, {2, 3}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        DropWindow w(7, 8);
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 8; ++r)
                w.grid->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
        w.grid->MergeCells(2, 2, 3, 3); // real columns 2-4, rows 2-4
        w.grid->HideColumn(0);          // hidden, in no block
        if (k.hideCol)
            w.grid->HideColumn(2);
        if (k.hideRow)
            w.grid->HideRow(2);
        QApplication::processEvents();
        const QStringList before = snapshot(*w.grid);
        const int shownRow = w.grid->DisplRowIndex(k.over.y());
        const QPoint p = w.at(w.grid->DisplColIndex(k.over.x()), shownRow);
        TGridDropTarget* target = w.grid->OleDropTarget();
        ASSERT_NE(target->DragEnter(k.data, false, true, p), DropEffect::None);
        EXPECT_EQ(target->DragOver(false, true, p) != DropEffect::None, k.taken);
        EXPECT_EQ(target->ArrowsShown(), k.taken);
        target->DragLeave();
        EXPECT_EQ(w.drop(k.data, p) != DropEffect::None, k.taken);
        if (!k.taken) {
            EXPECT_EQ(snapshot(*w.grid), before);
            continue;
        }
        // The block shows the dropped text from its first shown cell.
        const int first = w.grid->DisplColIndex(k.hideCol ? 3 : 2);
        const int top = w.grid->DisplRowIndex(k.hideRow ? 3 : 2);
        EXPECT_EQ(w.grid->Cells(w.grid->RealColIndex(first), top), "x");
        // A second field meant for the block's next cell is not written over its text.
        EXPECT_EQ(w.grid->Cells(5, top), QStringLiteral("f%1").arg(k.hideRow ? 3 : 2));
        w.grid->UnHideRowsAll();
        EXPECT_EQ(w.grid->Cells(2, 2), "x") << "stored in the base";
        for (int r = 0; r < 8; ++r)
            EXPECT_EQ(w.grid->Cells(0, r), QStringLiteral("a%1").arg(r));
        for (int c = 2; c <= 4; ++c) {
            for (int r = 2; r <= 4; ++r) {
                if (c != 2 || r != 2) {
                    EXPECT_EQ(w.grid->GridCells(c, r), QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
                }
            }
        }
    }
}
