// Copy, cut and paste through the system clipboard (the offscreen platform keeps it in the
// process): the text of a range, merged and disjunct selections, the grid cell format, HTML,
// the text parser with growth, insertion, events and editability, the smart fills, and the
// keyboard shortcuts.
#include "IoFixture.h"
#include "controls/grid/io/Clipboard.h"
#include "controls/grid/util/ExtUtil.h"
#include "platform/core/DateTime.h"

#include <QApplication>
#include <QMimeData>
#include <QTest>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

using namespace iotest;
using namespace controls::grid::io;

namespace {

std::unique_ptr<TExtStringGridInput> editingGrid(int cols, int rows)
{
    auto g = plainGrid(cols, rows);
    g->setOptions(g->options() | platform::goEditing | platform::goRangeSelect);
    return g;
}

void fillNames(TExtStringGrid& g)
{
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c)
            g.SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
}

} // namespace

TEST(Clipboard, TextOfARange)
{
    auto g = editingGrid(6, 4);
    fillNames(*g);
    EXPECT_EQ(RectToText(*g, TGridRect{1, 1, 1, 1}, false), "b1");
    EXPECT_EQ(RectToText(*g, TGridRect{0, 0, 1, 1}, false), "a0\tb0\r\na1\tb1\r\n");
    EXPECT_EQ(g->ClipTopLeft, QPoint(0, 0));
    // A line break inside a cell copies as one LF inside quotes.
    g->SetCells(2, 2, QStringLiteral("x\r\ny"));
    EXPECT_EQ(RectToText(*g, TGridRect{2, 2, 2, 2}, false), "\"x\ny\"");
    // Disjunct columns 2 and 4 of a range up to column 5: each row ends with a TAB.
    g->MouseActions.SetDisjunctColSelect(true);
    g->SetColSelect(2, true);
    g->SetColSelect(4, true);
    EXPECT_EQ(RectToText(*g, TGridRect{1, 0, 5, 1}, true), "c0\te0\t\r\nc1\te1\t\r\n");
}

TEST(Clipboard, CopyWidensOverMergedCellsAndPutsTheFormats)
{
    auto g = editingGrid(5, 5);
    fillNames(*g);
    g->MergeCells(1, 1, 2, 2);
    g->SetSelection(TGridRect{2, 2, 3, 3});
    g->Navigation.AllowFmtClipboard = true;
    CopySelectionToClipboard(*g);
    EXPECT_EQ(g->Selection().Left, 1);
    EXPECT_EQ(g->Selection().Top, 1);
    const platform::ExchangeData d = platform::clipboardData();
    EXPECT_TRUE(d.has(platform::ExchangeFormat::GridCells));
    EXPECT_EQ(d.text(), "b1\t\td1\r\n\t\td2\r\nb3\tc3\td3\r\n");
    EXPECT_EQ(g->ClipLastOp, coCopy);
}

TEST(Clipboard, GridFormatPasteCarriesLooksAndHonoursReadOnlyCells)
{
    auto a = editingGrid(3, 3);
    fillNames(*a);
    a->SetColors(1, 1, 0x0000FF);
    a->Navigation.AllowFmtClipboard = true;
    a->SetSelection(TGridRect{0, 0, 1, 1});
    CopySelectionToClipboard(*a);
    auto b = editingGrid(4, 4);
    b->Navigation.AllowFmtClipboard = true;
    b->SetReadOnly(3, 3, true);
    b->SetCells(3, 3, QStringLiteral("locked"));
    int rows = 0, cols = 0;
    EXPECT_EQ(PasteAt(*b, 2, 2, rows, cols), 4);
    EXPECT_EQ(b->Cells(2, 2), "a0");
    EXPECT_NE(b->Colors(3, 3), 0x0000FFu);
    EXPECT_EQ(b->Cells(3, 3), "locked");
    EXPECT_EQ(b->Cells(2, 3), "a1");
    // Pasted at the origin the look travels.
    PasteAt(*b, 0, 0, rows, cols);
    EXPECT_EQ(b->Colors(1, 1), 0x0000FFu);
}

TEST(Clipboard, HtmlOnTheClipboardKeepsPlainTextPlain)
{
    auto g = editingGrid(2, 2);
    fillNames(*g);
    g->SetCells(0, 0, QStringLiteral("\u00E9<b>"));
    CopyToClipBoardAsHTML(*g);
    const platform::ExchangeData d = platform::clipboardData();
    EXPECT_EQ(d.text(), "\u00E9<b>\tb0\r\na1\tb1\r\n");
    const QString html = QString::fromUtf8(d.bytes(platform::ExchangeFormat::Html));
    EXPECT_FALSE(d.text().contains("Version:"));
    EXPECT_TRUE(html.contains("\u00E9&lt;b&gt;"));
    // The wrapped form under its own type: the header's offsets count UTF-8 bytes, so the bytes
    // between StartFragment and EndFragment are the HTML itself, and StartHTML..EndHTML the
    // whole document, even with non-ASCII text before the fragment's end.
    std::unique_ptr<QMimeData> mime(d.toMimeData());
    ASSERT_TRUE(mime->hasFormat("application/x-varnetor-html-format"));
    const QByteArray wrapped = mime->data("application/x-varnetor-html-format");
    ASSERT_TRUE(wrapped.startsWith("Version:1.0\r\nStartHTML:"));
    auto offset = [&](const char* key) {
        const qsizetype at = wrapped.indexOf(key);
        return at < 0 ? -1 : wrapped.mid(at + qsizetype(strlen(key)), 8).toInt();
    };
    const int startFragment = offset("StartFragment:"), endFragment = offset("EndFragment:");
    const int startHtml = offset("StartHTML:"), endHtml = offset("EndHTML:");
    EXPECT_EQ(wrapped.mid(startFragment, endFragment - startFragment), d.bytes(platform::ExchangeFormat::Html));
    EXPECT_TRUE(wrapped.mid(startHtml).startsWith("<!DOCTYPE"));
    EXPECT_EQ(endHtml, wrapped.size());
    EXPECT_TRUE(wrapped.left(endHtml).endsWith("</html>"));
    // Read back from Qt's container, both forms are there.
    const platform::ExchangeData back = platform::ExchangeData::fromMimeData(mime.get());
    EXPECT_EQ(back.bytes(platform::ExchangeFormat::HtmlFormat), wrapped);
}

namespace {

// Records the export reports: "start", "row <n>", "done".
class ReportingGrid : public TExtStringGridInput {
public:
    QStringList reports;
    void ExportNotification(TGridExportState state, int row) override
    {
        reports << (state == esExportStart  ? QStringLiteral("start")
                    : state == esExportDone ? QStringLiteral("done")
                                            : QStringLiteral("row %1").arg(row));
        TExtStringGridInput::ExportNotification(state, row);
    }
};

} // namespace

// The grid as HTML on the clipboard is one export, reported once, and no copy of a rectangle:
// the origin of the last copy stays.
TEST(Clipboard, HtmlOnTheClipboardIsReportedOnceAndKeepsTheCopysOrigin)
{
    ReportingGrid g;
    g.SetColCount(3);
    g.SetRowCount(3);
    fillNames(g);
    RectToText(g, TGridRect{1, 1, 2, 2}, false);
    ASSERT_EQ(g.ClipTopLeft, QPoint(1, 1));
    g.reports.clear();
    CopyToClipBoardAsHTML(g);
    EXPECT_EQ(g.reports.count(QStringLiteral("start")), 1) << g.reports.join(u',').toStdString();
    EXPECT_EQ(g.reports.count(QStringLiteral("done")), 1) << g.reports.join(u',').toStdString();
    EXPECT_EQ(g.ClipTopLeft, QPoint(1, 1));
    EXPECT_EQ(platform::clipboardData().text(), "a0\tb0\tc0\r\na1\tb1\tc1\r\na2\tb2\tc2\r\n");
}

TEST(Clipboard, PasteTextGrowsInsertsAndAsksPerCell)
{
    auto g = editingGrid(2, 2);
    int rows = 0, cols = 0;
    EXPECT_EQ(PasteText(*g, 1, 1, rows, cols, "a\tb\tc\r\nd\te\tf"), 6);
    EXPECT_EQ(g->ColCount(), 4);
    EXPECT_EQ(g->RowCount(), 3);
    EXPECT_EQ(g->Cells(3, 2), "f");
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(cols, 3);

    auto noGrow = editingGrid(2, 2);
    noGrow->Navigation.AllowClipboardColGrow = false;
    PasteText(*noGrow, 1, 0, rows, cols, "x\ty\tz");
    EXPECT_EQ(noGrow->ColCount(), 2);
    EXPECT_EQ(noGrow->Cells(1, 0), "x");

    auto veto = editingGrid(3, 1);
    veto->OnClipboardBeforePasteCell = [](QObject*, int c, int, QString& v, bool& allow) {
        allow = c != 1;
        v = v.toUpper();
    };
    PasteText(*veto, 0, 0, rows, cols, "p\tq\tr");
    EXPECT_EQ(veto->Cells(0, 0), "P");
    EXPECT_EQ(veto->Cells(1, 0), "");
    EXPECT_EQ(veto->Cells(2, 0), "R");

    auto ins = editingGrid(1, 3);
    ins->SetCells(0, 0, QStringLiteral("old"));
    ins->Navigation.ClipboardPasteAction = paInsert;
    PasteText(*ins, 0, 0, rows, cols, "n1\r\nn2\r\n");
    EXPECT_EQ(ins->Cells(0, 0), "n1");
    EXPECT_EQ(ins->Cells(0, 1), "n2");
    EXPECT_EQ(ins->Cells(0, 2), "old");

    // A quoted field holding an LF pastes without its quotes; an LF-only text (other programs
    // here) still pastes as rows.
    auto q = editingGrid(2, 3);
    PasteText(*q, 0, 0, rows, cols, "\"one\ntwo\"\tz\nnext");
    EXPECT_EQ(q->Cells(0, 0), "one\ntwo");
    EXPECT_EQ(q->Cells(1, 0), "z");
    EXPECT_EQ(q->Cells(0, 1), "next");

    // Without editing nothing is pasted.
    auto ro = makeGrid(2, 2);
    EXPECT_EQ(PasteText(*ro, 0, 0, rows, cols, "x"), 0);
    EXPECT_EQ(TextExtent("a\tb\r\nc\r\n"), QPoint(2, 1));
    EXPECT_EQ(TextExtent("a"), QPoint(1, 0));
}

TEST(Clipboard, SmartFillsOfASelection)
{
    auto g = editingGrid(3, 8);
    g->Navigation.AllowSmartClipboard = true;
    // A spreadsheet's one cell (text ending in CR LF) into one cell: that value only.
    platform::setClipboardText("v\r\n");
    g->SetSelection(TGridRect{0, 0, 0, 0});
    PasteSelectionFromClipboard(*g);
    EXPECT_EQ(g->Cells(0, 0), "v");
    EXPECT_EQ(g->Cells(0, 1), "");
    // One value into five cells.
    platform::setClipboardText("same");
    g->SetSelection(TGridRect{1, 0, 1, 4});
    PasteSelectionFromClipboard(*g);
    for (int r = 0; r <= 4; ++r)
        EXPECT_EQ(g->Cells(1, r), "same");
    // 1 and 2 continue to 5; a read-only cell keeps its text but the series goes on past it.
    g->SetReadOnly(2, 3, true);
    g->SetCells(2, 3, QStringLiteral("ro"));
    platform::setClipboardText("1\r\n2");
    g->SetSelection(TGridRect{2, 0, 2, 4});
    PasteSelectionFromClipboard(*g);
    EXPECT_EQ(g->Cells(2, 2), "3");
    EXPECT_EQ(g->Cells(2, 3), "ro");
    EXPECT_EQ(g->Cells(2, 4), "5");

    // Dates: the 15th of two months continues by months; 31 January and 29 February by 29 days.
    using platform::EncodeDate;
    auto dates = editingGrid(1, 4);
    dates->Navigation.AllowSmartClipboard = true;
    platform::setClipboardText(platform::DateToStr(EncodeDate(2024, 1, 15)) + "\r\n"
                               + platform::DateToStr(EncodeDate(2024, 2, 15)));
    dates->SetSelection(TGridRect{0, 0, 0, 3});
    PasteSelectionFromClipboard(*dates);
    EXPECT_EQ(dates->Cells(0, 3), platform::DateToStr(EncodeDate(2024, 4, 15)));
    platform::setClipboardText(platform::DateToStr(EncodeDate(2024, 1, 31)) + "\r\n"
                               + platform::DateToStr(EncodeDate(2024, 2, 29)));
    PasteSelectionFromClipboard(*dates);
    EXPECT_EQ(dates->Cells(0, 2), platform::DateToStr(EncodeDate(2024, 3, 29)));
}

// A grid that counts the import notifications a paste sends, to see each start has its end.
class NotifiedGrid : public TExtStringGridInput
{
public:
    int started = 0, done = 0;
    void ImportNotification(TGridImportState state, int row) override
    {
        started += state == isImportStart;
        done += state == isImportDone;
        TExtStringGridInput::ImportNotification(state, row);
    }
};

// A date series goes the way its two dates go, by days, months or years; a step by months or
// years onto a day the month does not have lands on its last day, and the next cells go back to
// the first date's day. A series running off the calendar stops there, the paste still ending.
TEST(Clipboard, SmartFillDateSeriesKeepsDirectionAndLandsOnRealDays)
{
    using platform::EncodeDate;
    struct Case {
        const char* name;
        std::vector<platform::TDateTime> want; // the first two are pasted, all fill the column
    };
    const Case cases[] = {
        {"days down", {EncodeDate(2024, 3, 10), EncodeDate(2024, 3, 9), EncodeDate(2024, 3, 8), EncodeDate(2024, 3, 7)}},
        {"days down over a month", {EncodeDate(2024, 3, 2), EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 29),
                                    EncodeDate(2024, 2, 28)}},
        {"days up", {EncodeDate(2024, 3, 9), EncodeDate(2024, 3, 11), EncodeDate(2024, 3, 13), EncodeDate(2024, 3, 15)}},
        {"months from the 31st",
         {EncodeDate(2024, 1, 31), EncodeDate(2024, 3, 31), EncodeDate(2024, 5, 31), EncodeDate(2024, 7, 31),
          EncodeDate(2024, 9, 30), EncodeDate(2024, 11, 30), EncodeDate(2025, 1, 31)}},
        {"months back to February", {EncodeDate(2024, 5, 30), EncodeDate(2024, 4, 30), EncodeDate(2024, 3, 30),
                                     EncodeDate(2024, 2, 29), EncodeDate(2024, 1, 30)}},
        {"every fourth 29 February", {EncodeDate(2092, 2, 29), EncodeDate(2096, 2, 29), EncodeDate(2100, 2, 28),
                                      EncodeDate(2104, 2, 29)}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        auto g = std::make_unique<NotifiedGrid>();
        g->SetColCount(1);
        g->SetRowCount(int(t.want.size()));
        g->SetFixedRows(0);
        g->SetFixedCols(0);
        g->setOptions(g->options() | platform::goEditing | platform::goRangeSelect);
        g->Navigation.AllowSmartClipboard = true;
        platform::setClipboardText(platform::DateToStr(t.want[0]) + "\r\n" + platform::DateToStr(t.want[1]));
        g->SetSelection(TGridRect{0, 0, 0, int(t.want.size()) - 1});
        EXPECT_NO_THROW(PasteSelectionFromClipboard(*g));
        for (int r = 0; r < int(t.want.size()); ++r)
            EXPECT_EQ(g->Cells(0, r), platform::DateToStr(t.want[size_t(r)])) << "row " << r;
        EXPECT_EQ(g->done, g->started);
    }

    // By months past the last year the calendar holds: the cells up to its end are written, the
    // rest keep their text, and the paste ends as any other.
    auto g = std::make_unique<NotifiedGrid>();
    g->SetColCount(1);
    g->SetRowCount(5);
    g->SetFixedRows(0);
    g->SetFixedCols(0);
    g->setOptions(g->options() | platform::goEditing | platform::goRangeSelect);
    g->Navigation.AllowSmartClipboard = true;
    g->SetCells(0, 4, QStringLiteral("kept"));
    platform::setClipboardText(platform::DateToStr(EncodeDate(9999, 10, 15)) + "\r\n"
                               + platform::DateToStr(EncodeDate(9999, 11, 15)));
    g->SetSelection(TGridRect{0, 0, 0, 4});
    EXPECT_NO_THROW(PasteSelectionFromClipboard(*g));
    EXPECT_EQ(g->Cells(0, 2), platform::DateToStr(EncodeDate(9999, 12, 15)));
    EXPECT_EQ(g->Cells(0, 4), "kept");
    EXPECT_EQ(g->started, 1);
    EXPECT_EQ(g->done, 1);
}

// A repeat fill goes on after the last pasted value, whether the text ends in a line break or
// not and whether the block came as text or in the grid's own format; one value with a final
// line break fills like one value, whatever the next cell held.
TEST(Clipboard, SmartFillRepeatsThePastedValuesWhole)
{
    struct Case {
        const char* name;
        QString text;      // pasted as text, or empty to paste the grid-format copy of `source`
        QStringList source; // copied in the grid's own format, down one column
        TGridRect sel;
        QStringList want; // the selection's cells, left to right, top to bottom
    };
    const Case cases[] = {
        {"column, no final break", "a\r\nb\r\nc", {}, TGridRect{0, 0, 0, 6}, {"a", "b", "c", "a", "b", "c", "a"}},
        {"column, final break", "a\r\nb\r\nc\r\n", {}, TGridRect{0, 0, 0, 6}, {"a", "b", "c", "a", "b", "c", "a"}},
        {"row, no final break", "a\tb\tc", {}, TGridRect{0, 0, 4, 0}, {"a", "b", "c", "a", "b"}},
        {"one value ending in a break", "5\r\n", {}, TGridRect{0, 0, 0, 3}, {"5", "5", "5", "5"}},
        {"grid-format column", QString(), {"x", "y"}, TGridRect{0, 0, 0, 4}, {"x", "y", "x", "y", "x"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        auto g = editingGrid(5, 8);
        g->Navigation.AllowSmartClipboard = true;
        g->Navigation.AllowFmtClipboard = true;
        // What the cells held before: a number below the first pasted value would make a series.
        for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount(); ++c)
                g->SetCells(c, r, QString::number(9 + r + c));
        if (t.text.isEmpty()) {
            auto src = editingGrid(1, int(t.source.size()));
            src->Navigation.AllowFmtClipboard = true;
            for (int r = 0; r < t.source.size(); ++r)
                src->SetCells(0, r, t.source[r]);
            src->SetSelection(TGridRect{0, 0, 0, int(t.source.size()) - 1});
            CopySelectionToClipboard(*src);
        } else {
            platform::setClipboardText(t.text);
        }
        g->SetSelection(t.sel);
        PasteSelectionFromClipboard(*g);
        QStringList got;
        for (int r = t.sel.Top; r <= t.sel.Bottom; ++r)
            for (int c = t.sel.Left; c <= t.sel.Right; ++c)
                got << g->Cells(c, r);
        EXPECT_EQ(got, t.want);
    }
}

TEST(Clipboard, CutEmptiesEditableCellsAndUndoesInOneStep)
{
    auto g = editingGrid(3, 3);
    fillNames(*g);
    g->SetReadOnly(1, 1, true);
    TExtGridUndoRedo undo;
    g->SetUndoRedo(&undo);
    g->SetSelection(TGridRect{0, 0, 1, 1});
    CutSelectionToClipboard(*g);
    EXPECT_EQ(platform::clipboardData().text(), "a0\tb0\r\na1\tb1\r\n");
    EXPECT_EQ(g->Cells(0, 0), "");
    EXPECT_EQ(g->Cells(1, 1), "b1");
    EXPECT_EQ(g->ClipLastOp, coCut);
    undo.Undo();
    EXPECT_EQ(g->Cells(0, 0), "a0");
    EXPECT_EQ(g->Cells(1, 0), "b0");
    g->SetUndoRedo(nullptr);
}

TEST(Clipboard, AnUndonePasteBesideAHiddenColumnRestoresThePastedCells)
{
    auto g = editingGrid(5, 3);
    fillNames(*g);
    g->HideColumn(1);
    TExtGridUndoRedo undo;
    g->SetUndoRedo(&undo);
    // Display columns 1 and 2 are the real columns 2 and 3.
    platform::ExchangeData d;
    d.setText(QStringLiteral("x\ty"));
    int rows = 0, cols = 0;
    PasteData(*g, 1, 1, rows, cols, d);
    EXPECT_EQ(g->Cells(2, 1), "x");
    EXPECT_EQ(g->Cells(3, 1), "y");
    undo.Undo();
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(g->Cells(c, 1), QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(1)) << "real column " << c;
    undo.Redo();
    EXPECT_EQ(g->Cells(2, 1), "x");
    EXPECT_EQ(g->Cells(3, 1), "y");
    EXPECT_EQ(g->Cells(1, 1), "b1");
    g->SetUndoRedo(nullptr);
}

// Rows pasted at the last data row grow the grid above its footer row, which keeps its text
// and its place, whether the rows come as text or in the grid's own format.
TEST(Clipboard, PastedRowsGrowTheGridAboveItsFooterRow)
{
    for (bool gridFormat : {false, true}) {
        SCOPED_TRACE(gridFormat ? "grid format" : "text");
        auto src = editingGrid(1, 3);
        src->Navigation.AllowFmtClipboard = true;
        for (int r = 0; r < 3; ++r)
            src->SetCells(0, r, QStringLiteral("x%1").arg(r + 1));
        src->SetSelection(TGridRect{0, 0, 0, 2});
        CopySelectionToClipboard(*src);
        if (!gridFormat)
            platform::setClipboardText("x1\r\nx2\r\nx3\r\n");

        auto g = editingGrid(2, 4);
        fillNames(*g);
        g->Navigation.AllowFmtClipboard = gridFormat;
        g->SetFixedFooters(1);
        g->SetCells(1, 3, QStringLiteral("TOTAL"));
        g->SetSelection(TGridRect{1, 2, 1, 2}); // the last data row
        PasteSelectionFromClipboard(*g);
        QStringList column;
        for (int r = 0; r < g->RowCount(); ++r)
            column << g->Cells(1, r);
        EXPECT_EQ(column, QStringList({"b0", "b1", "x1", "x2", "x3", "TOTAL"}));
    }
    // The text a program sets from the selection stops above the footer row the same way.
    auto g = editingGrid(2, 3);
    g->SetFixedFooters(1);
    g->SetCells(1, 2, QStringLiteral("TOTAL"));
    g->SetSelection(TGridRect{1, 1, 1, 1});
    SetSelectionAsText(*g, "y1\r\ny2");
    EXPECT_EQ(g->RowCount(), 4);
    EXPECT_EQ(g->Cells(1, 2), "y2");
    EXPECT_EQ(g->Cells(1, 3), "TOTAL");
}

// The footer row is the last real row: with it hidden, the last shown row is a data row that a
// paste writes and grows below, as text, in the grid's own format and from a program's text;
// the hidden footer row keeps its text and stays last.
TEST(Clipboard, AHiddenFooterRowLeavesTheLastShownRowToThePaste)
{
    struct Case {
        const char* name;
        const char* text;  // the clipboard's text, or the program's
        bool gridFormat;
        bool fromProgram;
        QStringList column; // column 1 by real row afterwards
    };
    const Case cases[] = {
        {"one cell as text", "x1", false, false, {"b0", "b1", "b2", "x1", "TOTAL"}},
        {"one cell in the grid's format", "x1", true, false, {"b0", "b1", "b2", "x1", "TOTAL"}},
        {"rows that grow the grid", "x1\r\nx2\r\n", false, false, {"b0", "b1", "b2", "x1", "x2", "TOTAL"}},
        {"rows in the grid's format", "x1\r\nx2\r\n", true, false, {"b0", "b1", "b2", "x1", "x2", "TOTAL"}},
        {"the program's text", "x1\r\nx2", false, true, {"b0", "b1", "b2", "x1", "x2", "TOTAL"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.gridFormat) {
            const QStringList values = QString::fromLatin1(k.text).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            auto src = editingGrid(1, int(values.size()));
            src->Navigation.AllowFmtClipboard = true;
            for (int r = 0; r < values.size(); ++r)
                src->SetCells(0, r, values[r]);
            src->SetSelection(TGridRect{0, 0, 0, int(values.size()) - 1});
            CopySelectionToClipboard(*src);
        } else if (!k.fromProgram) {
            platform::setClipboardText(QString::fromLatin1(k.text));
        }
        auto g = editingGrid(2, 5);
        fillNames(*g);
        g->Navigation.AllowFmtClipboard = k.gridFormat;
        g->SetFixedFooters(1);
        g->SetCells(1, 4, QStringLiteral("TOTAL"));
        g->HideRow(4);
        g->SetSelection(TGridRect{1, 3, 1, 3}); // the last shown row
        if (k.fromProgram)
            SetSelectionAsText(*g, QString::fromLatin1(k.text));
        else
            PasteSelectionFromClipboard(*g);
        QStringList column;
        for (int r = 0; r < g->RowCount() + g->NumHiddenRows(); ++r)
            column << g->AllCells(1, r);
        EXPECT_EQ(column, k.column);
        EXPECT_TRUE(g->IsHiddenRow(int(k.column.size()) - 1));
    }
}

// Right of a hidden column the selection's display columns stand for the real ones behind them:
// a cut of selected columns empties those, and a copy widens over a merged block to where the
// block is shown.
TEST(Clipboard, CutAndCopyBesideAHiddenColumnTakeTheShownCells)
{
    auto g = editingGrid(6, 4);
    fillNames(*g);
    g->HideColumn(2);
    g->MouseActions.SetDisjunctColSelect(true);
    g->SetColSelect(2, true); // real column 3
    CutSelectionToClipboard(*g);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(g->Cells(c, 1), c == 3 ? QString() : QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(1))
            << "real column " << c;
    g->MouseActions.SetDisjunctColSelect(false);

    auto m = editingGrid(6, 5);
    fillNames(*m);
    m->MergeCells(3, 2, 2, 2); // real columns 3-4, shown at 2-3
    m->HideColumn(1);
    m->SetSelection(TGridRect{3, 3, 3, 3});
    CopySelectionToClipboard(*m);
    const TGridRect s = m->Selection();
    EXPECT_EQ(QRect(QPoint(s.Left, s.Top), QPoint(s.Right, s.Bottom)), QRect(QPoint(2, 2), QPoint(3, 3)));
}

// A copy widens the selection over a block to the rows the block is shown on, a hidden row of
// it counting none: a cut then empties the block and no cell below it.
TEST(Clipboard, CutOverABlockWithAHiddenRowStopsAtItsLastShownRow)
{
    struct Case {
        const char* name;
        int hidden;              // real row hidden after merging column 1's rows 1-3
        TGridRect selected;      // shown cells
    };
    // The block shows on rows 1-2; shown row 3 is real row 4.
    const Case cases[] = {
        {"the block's base selected", 2, {1, 1, 1, 1}},
        {"the block's lower row selected", 2, {1, 2, 1, 2}},
        {"the block's base row hidden", 1, {1, 1, 1, 1}},
        {"a range ending on the block", 2, {0, 0, 1, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = editingGrid(4, 6);
        fillNames(*g);
        g->MergeCells(1, 1, 1, 3);
        g->HideRow(k.hidden);
        g->SetSelection(k.selected);
        CutSelectionToClipboard(*g);
        const TGridRect s = g->Selection();
        EXPECT_EQ(QRect(QPoint(s.Left, s.Top), QPoint(s.Right, s.Bottom)),
                  QRect(QPoint(std::min(1, k.selected.Left), std::min(1, k.selected.Top)), QPoint(1, 2)));
        EXPECT_EQ(g->Cells(1, 3), "b4");
        EXPECT_EQ(g->Cells(2, 3), "c4");
    }
}

TEST(Clipboard, ShortcutsCopyAndPasteBetweenGrids)
{
    QWidget window;
    auto* a = new TExtStringGridInput(&window);
    auto* b = new TExtStringGridInput(&window);
    a->setGeometry(0, 0, 300, 200);
    b->setGeometry(310, 0, 300, 200);
    for (auto* g : {a, b}) {
        g->SetColCount(4);
        g->SetRowCount(4);
        g->SetFixedRows(0);
        g->SetFixedCols(0);
        g->setOptions(g->options() | platform::goEditing | platform::goRangeSelect);
        g->Navigation.AllowClipboardShortCuts = true;
    }
    fillNames(*a);
    window.show();
    QApplication::setActiveWindow(&window);
    a->SetSelection(TGridRect{1, 1, 2, 2});
    a->setFocus();
    QTest::keyClick(a, Qt::Key_C, Qt::ControlModifier);
    b->MoveToCell(0, 0);
    b->setFocus();
    QTest::keyClick(b, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(b->Cells(0, 0), "b1");
    EXPECT_EQ(b->Cells(1, 1), "c2");
    EXPECT_EQ(b->Cells(2, 2), "");
    // With the shortcuts off, Ctrl+C copies nothing.
    platform::setClipboardText("before");
    a->Navigation.AllowClipboardShortCuts = false;
    a->setFocus();
    QTest::keyClick(a, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(platform::clipboardData().text(), "before");
}

TEST(Clipboard, CellsWithLineBreaksTabsAndQuotesPasteBackWhole)
{
    auto a = editingGrid(3, 3);
    fillNames(*a);
    const QStringList cells{"bare\nLF", "a\tTAB", "\"quoted\"", "say \"hi\"", "CR\r\nLF", "\"a\"\nb\"", "lone\rCR", "", "end"};
    for (int i = 0; i < 9; ++i)
        a->SetCells(i % 3, i / 3, cells[i]);
    EXPECT_EQ(RectToText(*a, TGridRect{0, 0, 1, 0}, false), "\"bare\nLF\"\t\"a\tTAB\"");
    EXPECT_EQ(RectToText(*a, TGridRect{2, 1, 2, 1}, false), "\"\"\"a\"\"\nb\"\"\"");
    const QString text = RectToText(*a, TGridRect{0, 0, 2, 2}, false);
    auto b = editingGrid(3, 3);
    int rows = 0, cols = 0;
    EXPECT_EQ(PasteText(*b, 0, 0, rows, cols, text), 10);
    EXPECT_EQ(b->RowCount(), 3) << "no row more than copied";
    for (int i = 0; i < 9; ++i) {
        // Line breaks inside a cell travel as LF.
        const QString want = QString(cells[i]).replace("\r\n", "\n").replace(u'\r', u'\n');
        EXPECT_EQ(b->Cells(i % 3, i / 3), want) << i;
    }
    // What spreadsheets put on the clipboard: doubled quotes inside a quoted field.
    PasteText(*b, 0, 0, rows, cols, "\"x \"\"y\"\"\nz\"\t\"\"\"lead\"");
    EXPECT_EQ(b->Cells(0, 0), "x \"y\"\nz");
    EXPECT_EQ(b->Cells(1, 0), "\"lead");
    EXPECT_EQ(TextExtent("\"a\tb\"\tc\r\nd\r\n"), QPoint(2, 1)); // a TAB inside quotes parts no fields
}

TEST(Clipboard, PastedRowsEmptyTheirEmptyLastCells)
{
    auto g = editingGrid(2, 3);
    fillNames(*g);
    int rows = 0, cols = 0;
    // Two copied rows whose last cells are empty: the old texts there go.
    PasteText(*g, 0, 0, rows, cols, "x\t\r\ny\t\r\n");
    EXPECT_EQ(g->Cells(0, 0), "x");
    EXPECT_EQ(g->Cells(1, 0), "");
    EXPECT_EQ(g->Cells(1, 1), "");
    EXPECT_EQ(g->Cells(1, 2), "b2") << "the empty rest after the last line break stores nothing";
    // One copied row (no line break) with an empty last cell.
    fillNames(*g);
    PasteText(*g, 0, 2, rows, cols, "z\t");
    EXPECT_EQ(g->Cells(0, 2), "z");
    EXPECT_EQ(g->Cells(1, 2), "");
    // A single value without a line break stores only itself.
    PasteText(*g, 0, 1, rows, cols, "only");
    EXPECT_EQ(g->Cells(1, 1), "b1");
    // SetSelectionAsText stores the same fields.
    fillNames(*g);
    g->SetSelection(TGridRect{0, 0, 0, 0});
    SetSelectionAsText(*g, "s\t\r\nt\t");
    EXPECT_EQ(g->Cells(1, 0), "");
    EXPECT_EQ(g->Cells(1, 1), "");
}

// An empty line inside a pasted text is a row of one empty field: it empties that row's first
// cell and leaves the cells beside it; the empty rest after the closing line break stores nothing.
TEST(Clipboard, AnEmptyLineInThePastedTextEmptiesItsCell)
{
    const std::function<void(TExtStringGridInput&, const QString&)> pastes[] = {
        [](TExtStringGridInput& g, const QString& t) {
            int rows = 0, cols = 0;
            PasteText(g, 0, 0, rows, cols, t);
        },
        [](TExtStringGridInput& g, const QString& t) {
            g.SetSelection(TGridRect{0, 0, 0, 0});
            SetSelectionAsText(g, t);
        },
    };
    for (const auto& paste : pastes) {
        auto g = editingGrid(2, 4);
        fillNames(*g);
        paste(*g, QStringLiteral("a\tb\r\n\r\nc\td\r\n"));
        const QStringList want{"a", "b", "", "b1", "c", "d", "a3", "b3"};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(g->Cells(i % 2, i / 2), want[i]) << "cell " << i % 2 << "," << i / 2;
        EXPECT_EQ(g->RowCount(), 4);
    }
}

TEST(Clipboard, WideCodedFieldsGoToTheWideEvents)
{
    auto g = editingGrid(2, 1);
    QStringList log;
    g->OnClipboardBeforePasteWideCell = [&](QObject*, int c, int r, QString& v, bool&) {
        log << QStringLiteral("before wide %1,%2 %3").arg(c).arg(r).arg(v);
        v += QStringLiteral("!");
    };
    g->OnClipboardAfterPasteWideCell = [&](QObject*, int c, int r, const QString& v) {
        log << QStringLiteral("after wide %1,%2 %3").arg(c).arg(r).arg(v);
    };
    g->OnClipboardBeforePasteCell = [&](QObject*, int c, int, QString& v, bool&) { log << QStringLiteral("before %1 %2").arg(c).arg(v); };
    g->OnClipboardAfterPasteCell = [&](QObject*, int c, int, const QString& v) { log << QStringLiteral("after %1 %2").arg(c).arg(v); };
    int rows = 0, cols = 0;
    PasteText(*g, 0, 0, rows, cols, "plain\t" + EncodeWideCellText(QStringLiteral("\u03A9 wide")));
    EXPECT_EQ(log, QStringList({"before 0 plain", "after 0 plain", "before wide 1,0 \u03A9 wide",
                                "after wide 1,0 \u03A9 wide!"}));
    EXPECT_EQ(DecodeWideCellText(g->Cells(1, 0)), "\u03A9 wide!");
}

namespace {

// A grid that logs the paste's steps.
class HookGrid : public TExtStringGridInput {
public:
    QStringList calls;
    void BeforePaste() override { calls << QStringLiteral("before"); }
    void AfterPaste() override { calls << QStringLiteral("after"); }
    void PasteRangeModified(QPoint from, const TGridRect& to, int operation) override
    {
        calls << QStringLiteral("range from %1,%2 to %3,%4-%5,%6 op %7")
                     .arg(from.x())
                     .arg(from.y())
                     .arg(to.Left)
                     .arg(to.Top)
                     .arg(to.Right)
                     .arg(to.Bottom)
                     .arg(operation);
        TExtStringGridInput::PasteRangeModified(from, to, operation);
    }
};

} // namespace

TEST(Clipboard, PasteCallsTheGridsPasteSteps)
{
    HookGrid g;
    g.resize(600, 400);
    g.SetColCount(4);
    g.SetRowCount(4);
    g.SetFixedRows(0);
    g.SetFixedCols(0);
    g.setOptions(g.options() | platform::goEditing | platform::goRangeSelect);
    g.ShowModified.Enabled = true;
    fillNames(g);
    // A text paste reports its range with the top-left of the last copy.
    g.SetSelection(TGridRect{1, 0, 1, 0});
    CopySelectionToClipboard(g);
    platform::setClipboardText("p\tq\r\nr\ts");
    int rows = 0, cols = 0;
    PasteAt(g, 2, 2, rows, cols);
    EXPECT_EQ(g.calls, QStringList{"range from 1,0 to 2,2-3,3 op 1"});
    EXPECT_TRUE(g.RowModified(2));
    EXPECT_TRUE(g.RowModified(3));
    EXPECT_FALSE(g.RowModified(1));
    // The grid cell format: the steps around it; the copy's top-left only for this grid's cells.
    g.calls.clear();
    g.Navigation.AllowFmtClipboard = true;
    g.SetSelection(TGridRect{0, 0, 1, 0});
    CutSelectionToClipboard(g);
    PasteAt(g, 1, 3, rows, cols);
    EXPECT_EQ(g.calls, QStringList({"before", "range from 0,0 to 1,3-2,3 op 0", "after"}));
    auto other = editingGrid(2, 1);
    other->Navigation.AllowFmtClipboard = true;
    other->SetSelection(TGridRect{0, 0, 1, 0});
    CopySelectionToClipboard(*other);
    g.calls.clear();
    PasteAt(g, 0, 0, rows, cols);
    EXPECT_EQ(g.calls, QStringList({"before", "range from -1,-1 to 0,0-1,0 op 0", "after"}));
    // A fill of the selection with one value.
    g.calls.clear();
    g.Navigation.AllowFmtClipboard = false;
    g.Navigation.AllowSmartClipboard = true;
    platform::setClipboardText("v");
    g.SetSelection(TGridRect{3, 0, 3, 1});
    g.ClipLastOp = coCopy;
    PasteSelectionFromClipboard(g);
    EXPECT_EQ(g.calls, QStringList({"range from 0,0 to 3,0-3,0 op 1", "before", "range from 0,0 to 3,0-3,0 op 1",
                                    "range from 0,0 to 3,1-3,1 op 1", "after"}));
    EXPECT_EQ(g.Cells(3, 1), "v");
}

TEST(Clipboard, FillTakesTheCheckBoxOfTheRowShownWhileRowsAreHidden)
{
    auto g = editingGrid(1, 6);
    for (int r = 0; r < 6; ++r)
        g->AddCheckBox(0, r, false, false);
    g->SetCheckBoxState(0, 1, true);
    g->HideRow(1);
    // Shown rows 1..3 are the real rows 2..4, all unchecked; the hidden real row 1 is checked.
    g->Navigation.AllowSmartClipboard = true;
    platform::setClipboardText(g->CheckFalse);
    g->SetSelection(TGridRect{0, 1, 0, 3});
    PasteSelectionFromClipboard(*g);
    for (int real = 2; real <= 4; ++real) {
        bool state = true;
        ASSERT_TRUE(g->GetCheckBoxState(0, real, state)) << real;
        EXPECT_FALSE(state) << "real row " << real << " takes the pasted cell's state";
    }
    g->UnHideRowsAll();
    bool hidden = false;
    g->GetCheckBoxState(0, 1, hidden);
    EXPECT_TRUE(hidden);
}

TEST(Clipboard, CutsAndPastesMarkTheRowsTheyChangedWhileRowsAreHidden)
{
    // Modified flags are kept by real row: with rows 2 and 3 hidden, display row 2 is real
    // row 4, and that row is the one marked.
    auto g = editingGrid(3, 8);
    fillNames(*g);
    g->ShowModified.Enabled = true;
    g->HideRows(2, 3);
    auto modifiedRows = [&] {
        std::vector<int> out;
        for (int r = 0; r < g->TotalRowCount(); ++r)
            if (g->RowModified(r))
                out.push_back(r);
        return out;
    };
    g->SetSelection(TGridRect{1, 2, 1, 2});
    CutSelectionToClipboard(*g);
    EXPECT_EQ(g->AllCells(1, 4), QString());
    EXPECT_EQ(modifiedRows(), std::vector<int>{4});

    g->ClearModifiedRows();
    platform::setClipboardText("p");
    int rows = 0, cols = 0;
    PasteAt(*g, 2, 3, rows, cols);
    EXPECT_EQ(g->AllCells(2, 5), "p");
    EXPECT_EQ(modifiedRows(), std::vector<int>{5});

    g->ClearModifiedRows();
    CutToClipboard(*g);
    EXPECT_EQ(modifiedRows(), (std::vector<int>{0, 1, 4, 5, 6, 7})) << "the save range's shown rows";
    EXPECT_EQ(g->AllCells(1, 2), "b2") << "a hidden row is not cut";
}

TEST(Clipboard, RichTextCellsCopyAsTheirPlainText)
{
    auto g = editingGrid(4, 3);
    g->SetCells(1, 1, QStringLiteral("{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}{\\b bold} {\\cf1 text}\\par}"));
    g->SetCells(2, 1, QStringLiteral("{\\rtf1\\ansi one\\par two\\par}"));
    // Saved as plain text or, with SaveWithRTF, as RTF that the copy still takes the text of.
    for (bool withRtf : {false, true}) {
        SCOPED_TRACE(withRtf);
        g->SaveWithRTF = withRtf;
        EXPECT_EQ(RectToText(*g, TGridRect{1, 1, 1, 1}, false), "bold text");
        EXPECT_EQ(RectToText(*g, TGridRect{1, 1, 2, 1}, false), "bold text\t\"one\ntwo\"");
    }
    // Spreadsheets take a multi-line cell with character 11 between its lines.
    g->ExcelClipboardFormat = true;
    g->Multilinecells = true;
    EXPECT_EQ(RectToText(*g, TGridRect{2, 1, 2, 1}, false), QStringLiteral("\"one\u000Btwo\""));
}

// A paste stops left of the fixed right columns, as it stops above the footer rows; with column
// growth it adds its columns in front of them, and they keep their texts and stay last. They
// are the last real columns, also when the fixed right column itself is hidden.
TEST(Clipboard, PastesStopOrGrowLeftOfTheFixedRightColumns)
{
    enum Way { Text, GridFormat, ProgramText };
    for (const Way way : {Text, GridFormat, ProgramText})
        for (const bool grow : {false, true})
            for (const bool hideFixed : {false, true}) {
                if (way == ProgramText && !grow)
                    continue; // the program's text always grows the grid
                SCOPED_TRACE(testing::Message() << "way " << way << (grow ? " growing" : "")
                                                << (hideFixed ? " fixed column hidden" : ""));
                auto src = editingGrid(3, 2);
                src->Navigation.AllowFmtClipboard = true;
                for (int c = 0; c < 3; ++c)
                    for (int r = 0; r < 2; ++r)
                        src->SetCells(c, r, QString(QChar(u'a' + 3 * r + c)));
                src->SetSelection(TGridRect{0, 0, 2, 1});
                CopySelectionToClipboard(*src);
                if (way == Text)
                    platform::setClipboardText("a\tb\tc\r\nd\te\tf\r\n");

                auto g = editingGrid(5, 4);
                g->Navigation.AllowFmtClipboard = way == GridFormat;
                g->Navigation.AllowClipboardColGrow = grow;
                g->SetFixedRightCols(1);
                for (int r = 0; r < 4; ++r)
                    g->SetCells(4, r, QStringLiteral("TOT%1").arg(r));
                if (hideFixed)
                    g->HideColumn(4);
                g->SetSelection(TGridRect{3, 1, 3, 1});
                if (way == ProgramText)
                    SetSelectionAsText(*g, "a\tb\tc\r\nd\te\tf");
                else
                    PasteSelectionFromClipboard(*g);

                // Every cell by real column: the pasted block, then the fixed right column.
                const int total = g->TotalColCount();
                EXPECT_EQ(total, grow ? 7 : 5);
                if (total != (grow ? 7 : 5))
                    continue;
                EXPECT_EQ(g->FirstFixedRightRealCol(), total - 1);
                EXPECT_EQ(g->IsHiddenColumn(total - 1), hideFixed);
                const QStringList pasted[] = {{}, {"a", "b", "c"}, {"d", "e", "f"}, {}};
                for (int r = 0; r < 4; ++r) {
                    QStringList row;
                    for (int c = 0; c < total; ++c)
                        row << g->Cells(c, r);
                    QStringList expected{"", "", ""};
                    for (int k = 0; k < pasted[r].size() && k < total - 4; ++k)
                        expected << pasted[r][k];
                    while (expected.size() < total - 1)
                        expected << QString();
                    expected << QStringLiteral("TOT%1").arg(r);
                    EXPECT_EQ(row, expected) << "row " << r;
                }
            }
}

// The RTF of a cell goes to the clipboard from the cell shown, and comes from it into the cell
// shown, right of a hidden column.
TEST(Clipboard, RtfCopyAndPasteBesideAHiddenColumn)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi shown\\par}");
    auto g = editingGrid(5, 3);
    g->Navigation.AllowRTFClipboard = true;
    fillNames(*g);
    g->SetCells(2, 1, QStringLiteral("{\\rtf1\\ansi hidden\\par}"));
    g->SetCells(3, 1, rtf);
    g->HideColumn(2);
    g->SetSelection(TGridRect{2, 1, 2, 1}); // real column 3
    CopySelectionToClipboard(*g);
    EXPECT_EQ(QString::fromUtf8(platform::clipboardData().bytes(platform::ExchangeFormat::Rtf)), rtf);

    auto t = editingGrid(5, 3);
    t->Navigation.AllowRTFClipboard = true;
    fillNames(*t);
    t->HideColumn(1);
    t->SetSelection(TGridRect{2, 2, 2, 2}); // real column 3
    PasteSelectionFromClipboard(*t);
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(t->Cells(c, 2), c == 3 ? rtf : QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(2)) << "real column " << c;
}

// The cells of a fixed right column and of a footer row are fixed: none may be edited, so a
// paste into a selection standing on one leaves it as it is.
TEST(Clipboard, NothingIsPastedIntoAFixedRightColumnOrAFooterRow)
{
    auto src = editingGrid(1, 1);
    src->Navigation.AllowRTFClipboard = true;
    src->SetCells(0, 0, QStringLiteral("{\\rtf1\\ansi pasted\\par}"));
    src->SetSelection(TGridRect{0, 0, 0, 0});
    CopySelectionToClipboard(*src);
    for (const QPoint at : {QPoint(4, 1), QPoint(1, 3)}) {
        SCOPED_TRACE(at.x() == 4 ? "fixed right column" : "footer row");
        auto g = editingGrid(5, 4);
        g->Navigation.AllowRTFClipboard = true;
        fillNames(*g);
        g->SetFixedRightCols(1);
        g->SetFixedFooters(1);
        EXPECT_FALSE(g->IsEditable(at.x(), at.y()));
        EXPECT_TRUE(g->IsEditable(3, 2));
        g->SetSelection(TGridRect{at.x(), at.y(), at.x(), at.y()});
        PasteSelectionFromClipboard(*g);
        EXPECT_EQ(g->Cells(at.x(), at.y()), QStringLiteral("%1%2").arg(QChar(u'a' + at.x())).arg(at.y()));
    }
}

// An RTF value on the clipboard goes to the cells a pasted text would go to: a data cell takes it,
// a read-only cell only with AllowClipboardAlways, and a footer row, a fixed right column or a
// merged block's covered cell never (the covered cell's value would land on the block's base), nor
// a place outside the grid. The cells the cursor reaches get Ctrl+V; the others the program's
// PasteAt.
TEST(Clipboard, AnRtfPasteTakesTheCellsATextPasteTakes)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi pasted\\par}");
    const struct {
        const char* name;
        QPoint at;
        bool byKeyboard;
        bool taken, takenAlways; // without and with AllowClipboardAlways
    } cases[] = {
        {"data cell", QPoint(1, 0), true, true, true},
        {"read-only cell", QPoint(1, 1), true, false, true},
        {"footer row", QPoint(1, 3), false, false, false},
        {"fixed right column", QPoint(4, 1), false, false, false},
        {"covered cell of a merged block", QPoint(3, 2), false, false, false},
        {"left of the grid", QPoint(-1, 1), false, false, false},
        {"right of the grid", QPoint(5, 1), false, false, false},
        {"below the grid", QPoint(1, 4), false, false, false},
    };
    for (const bool always : {false, true})
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (always ? ", AllowClipboardAlways" : ""));
            QWidget window;
            auto* g = new TExtStringGridInput(&window);
            g->setGeometry(0, 0, 500, 300);
            g->SetColCount(5);
            g->SetRowCount(4);
            g->SetFixedRows(0);
            g->SetFixedCols(0);
            g->setOptions(g->options() | platform::goEditing);
            g->Navigation.AllowRTFClipboard = true;
            g->Navigation.AllowClipboardShortCuts = true;
            g->Navigation.AllowClipboardAlways = always;
            fillNames(*g);
            g->SetFixedRightCols(1);
            g->SetFixedFooters(1);
            g->SetReadOnly(1, 1, true);
            g->MergeCells(2, 1, 2, 2); // real columns 2-3, rows 1-2
            platform::ExchangeData d;
            d.setBytes(platform::ExchangeFormat::Rtf, rtf.toUtf8());
            d.setText(QStringLiteral("plain"));
            platform::setClipboardData(d);
            if (k.byKeyboard) {
                window.show();
                QApplication::setActiveWindow(&window);
                g->setFocus();
                QApplication::processEvents();
                const platform::Rect cell = g->CellRect(k.at.x(), k.at.y());
                QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
                ASSERT_EQ(QPoint(g->col(), g->row()), k.at);
                QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
            } else {
                int rows = 0, cols = 0;
                PasteAt(*g, k.at.x(), k.at.y(), rows, cols);
            }
            // Every cell, the block's base and the cells around the one pasted at included.
            QStringList changed;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 5; ++c)
                    if (g->GridCells(c, r) != QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r))
                        changed << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(g->GridCells(c, r));
            const bool taken = always ? k.takenAlways : k.taken;
            EXPECT_EQ(changed, taken ? QStringList{QStringLiteral("%1,%2 %3").arg(k.at.x()).arg(k.at.y()).arg(rtf)}
                                     : QStringList());
        }
}

// A paste, with Ctrl+V or the program's, beside a hidden column tells of the changed cells by their
// real columns, as every change of cells names them: the shown column's number would name the
// hidden column.
TEST(Clipboard, APasteBesideAHiddenColumnTellsOfTheCellsByRealColumn)
{
    const struct {
        const char* name;
        bool rtf;
    } cases[] = {{"text", false}, {"RTF", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QWidget window;
        auto* g = new TExtStringGridInput(&window);
        g->setGeometry(0, 0, 500, 300);
        g->SetColCount(5);
        g->SetRowCount(4);
        g->setOptions(g->options() | platform::goEditing);
        g->Navigation.AllowRTFClipboard = k.rtf;
        g->Navigation.AllowClipboardShortCuts = true;
        fillNames(*g);
        g->HideColumn(1);
        std::vector<QRect> told;
        g->OnCellsChanged = [&](TExtStringGrid*, const QRect& r) { told.push_back(r); };
        platform::ExchangeData d;
        d.setBytes(platform::ExchangeFormat::Rtf, QByteArrayLiteral("{\\rtf1\\ansi pasted\\par}"));
        d.setText(QStringLiteral("pasted"));
        platform::setClipboardData(d);
        window.show();
        QApplication::setActiveWindow(&window);
        g->setFocus();
        QApplication::processEvents();
        const platform::Rect cell = g->CellRect(2, 2); // real column 3
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        ASSERT_EQ(QPoint(g->col(), g->row()), QPoint(2, 2));
        told.clear();
        QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
        ASSERT_NE(g->Cells(3, 2), QStringLiteral("d2"));
        ASSERT_FALSE(told.empty());
        for (const QRect& r : told)
            EXPECT_EQ(r, QRect(QPoint(3, 2), QPoint(3, 2)));
        // The program's paste at the shown cell tells of it the same way.
        g->SetCells(3, 2, QStringLiteral("d2"));
        told.clear();
        int rows = 0, cols = 0;
        PasteAt(*g, 2, 2, rows, cols);
        ASSERT_NE(g->Cells(3, 2), QStringLiteral("d2"));
        ASSERT_FALSE(told.empty());
        for (const QRect& r : told)
            EXPECT_EQ(r, QRect(QPoint(3, 2), QPoint(3, 2)));
    }
}

// An RTF value pasted with Ctrl+V is a paste like any other to the user and the program: the
// before-event may change or refuse it, the after-event reports it, its row shows modified, the
// change of the cell is told (by its real column, beside a hidden one) and one undo takes it back.
TEST(Clipboard, AnRtfPasteFiresThePasteEventsTellsTheChangeAndUndoesInOneStep)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi pasted\\par}");
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused by the program" : "allowed");
        QWidget window;
        auto* g = new TExtStringGridInput(&window);
        g->setGeometry(0, 0, 500, 300);
        g->SetColCount(5);
        g->SetRowCount(4);
        g->setOptions(g->options() | platform::goEditing);
        g->Navigation.AllowRTFClipboard = true;
        g->Navigation.AllowClipboardShortCuts = true;
        g->ShowModified.Enabled = true;
        fillNames(*g);
        g->HideColumn(1);
        TExtGridUndoRedo undo;
        g->SetUndoRedo(&undo);
        QStringList log;
        g->OnClipboardBeforePasteCell = [&](QObject*, int c, int r, QString& v, bool& allow) {
            log << QStringLiteral("before %1,%2 %3").arg(c).arg(r).arg(v);
            v += QStringLiteral("!");
            allow = !refused;
        };
        g->OnClipboardAfterPasteCell = [&](QObject*, int c, int r, const QString& v) {
            log << QStringLiteral("after %1,%2 %3").arg(c).arg(r).arg(v);
        };
        bool toldOfTheCell = false; // in its real column
        g->OnCellsChanged = [&](TExtStringGrid*, const QRect& r) { toldOfTheCell = toldOfTheCell || r.contains(3, 2); };
        platform::ExchangeData d;
        d.setBytes(platform::ExchangeFormat::Rtf, rtf.toUtf8());
        d.setText(QStringLiteral("plain"));
        platform::setClipboardData(d);
        window.show();
        QApplication::setActiveWindow(&window);
        g->setFocus();
        QApplication::processEvents();
        const platform::Rect cell = g->CellRect(2, 2); // real column 3
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
        ASSERT_EQ(QPoint(g->col(), g->row()), QPoint(2, 2));
        log.clear();
        QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
        QStringList expected{"before 2,2 " + rtf};
        if (!refused)
            expected << "after 2,2 " + rtf + "!";
        EXPECT_EQ(log, expected);
        if (!refused) {
            EXPECT_TRUE(toldOfTheCell);
        }
        EXPECT_EQ(g->Cells(3, 2), refused ? QStringLiteral("d2") : rtf + "!");
        EXPECT_EQ(g->RowModified(2), !refused);
        if (!refused) {
            EXPECT_TRUE(undo.CanUndo());
            undo.Undo();
            EXPECT_FALSE(undo.CanUndo());
        }
        for (int c = 0; c < 5; ++c)
            EXPECT_EQ(g->Cells(c, 2), QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(2)) << "real column " << c;
        g->SetUndoRedo(nullptr);
    }
}

// The smart fills, like every paste, leave the fixed right column and the footer row as they are,
// also where AllowClipboardAlways lets a paste write cells that may not be edited.
TEST(Clipboard, NoSmartFillWritesAFixedRightColumnOrAFooterRow)
{
    const struct {
        const char* name;
        QString text;
        TGridRect sel;
    } fills[] = {
        {"one value over a block", QStringLiteral("v"), TGridRect{1, 1, 4, 3}},
        {"one value down a column", QStringLiteral("v\r\n"), TGridRect{4, 1, 4, 3}},
        {"a series down a column", QStringLiteral("1\r\n2"), TGridRect{2, 1, 2, 3}},
        {"a repeat along a row", QStringLiteral("a\tb"), TGridRect{1, 3, 4, 3}},
    };
    for (const bool always : {false, true})
        for (const auto& f : fills) {
            SCOPED_TRACE(std::string(f.name) + (always ? ", AllowClipboardAlways" : ""));
            auto g = editingGrid(5, 4);
            fillNames(*g);
            g->Navigation.AllowSmartClipboard = true;
            g->Navigation.AllowClipboardAlways = always;
            // The grid keeps its size: the fills, not the paste's growth, are under test.
            g->Navigation.AllowClipboardColGrow = false;
            g->Navigation.AllowClipboardRowGrow = false;
            g->SetFixedRightCols(1);
            g->SetFixedFooters(1);
            platform::setClipboardText(f.text);
            g->SetSelection(f.sel);
            PasteSelectionFromClipboard(*g);
            QStringList frame;
            for (int c = 0; c < 5; ++c)
                for (int r = 0; r < 4; ++r)
                    if ((c == 4 || r == 3) && g->Cells(c, r) != QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r))
                        frame << QStringLiteral("%1,%2 %3").arg(c).arg(r).arg(g->Cells(c, r));
            EXPECT_EQ(frame, QStringList());
        }
}

// A merged block holds one value, its base's: a pasted text fills the base, and the fields meant
// for the block's other cells are not written over it one after the other.
TEST(Clipboard, APasteOverAMergedBlockFillsItsBaseOnly)
{
    auto g = editingGrid(5, 4);
    fillNames(*g);
    g->MergeCells(2, 1, 1, 2); // column 2, rows 1 and 2
    int rows = 0, cols = 0;
    PasteText(*g, 1, 1, rows, cols, QStringLiteral("x\ty\r\nz\tw"));
    EXPECT_EQ(g->Cells(1, 1), "x");
    EXPECT_EQ(g->Cells(2, 1), "y");
    EXPECT_EQ(g->Cells(1, 2), "z");
    EXPECT_EQ(g->Cells(2, 2), "y");
    EXPECT_EQ(g->Cells(3, 1), "d1");
}

// A merged block's text is copied once, from the block's first copied cell; the block's other
// cells give empty fields, whichever of its rows or columns are hidden. So a paste into plain
// cells writes the text once, and a paste back over the block's own shape leaves every cell as
// it was.
TEST(Clipboard, AMergedBlockIsCopiedOnceFromItsFirstCopiedCell)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGridInput&)> setUp; // merges and hides, after the names
        TGridRect range; // copied, in shown columns and rows
        QString text;
        QString block; // the block's text
    };
    const Case cases[] = {
        {"block across rows", [](TExtStringGridInput& g) { g.MergeCells(2, 1, 1, 3); }, {1, 1, 3, 3},
         "b1\tc1\td1\r\nb2\t\td2\r\nb3\t\td3\r\n", "c1"},
        {"block across columns", [](TExtStringGridInput& g) { g.MergeCells(1, 2, 3, 1); }, {1, 1, 3, 3},
         "b1\tc1\td1\r\nb2\t\t\r\nb3\tc3\td3\r\n", "b2"},
        {"block across rows and columns", [](TExtStringGridInput& g) { g.MergeCells(1, 1, 2, 2); }, {1, 1, 3, 3},
         "b1\t\td1\r\n\t\td2\r\nb3\tc3\td3\r\n", "b1"},
        {"a hidden row inside the block",
         [](TExtStringGridInput& g) {
             g.MergeCells(1, 1, 2, 3);
             g.HideRow(2);
         },
         {1, 1, 3, 2}, "b1\t\td1\r\n\t\td3\r\n", "b1"},
        {"the block's base row hidden",
         [](TExtStringGridInput& g) {
             g.MergeCells(1, 1, 2, 2);
             g.HideRow(1);
         },
         {1, 1, 3, 1}, "b1\t\td2", "b1"},
        {"the block's base column hidden",
         [](TExtStringGridInput& g) {
             g.MergeCells(1, 1, 2, 2);
             g.HideColumn(1);
         },
         {1, 1, 2, 2}, "b1\td1\r\n\td2\r\n", "b1"},
        {"a range holding the block's lower rows only", [](TExtStringGridInput& g) { g.MergeCells(2, 1, 1, 3); },
         {2, 2, 3, 3}, "c1\td2\r\n\td3\r\n", "c1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = editingGrid(5, 5);
        fillNames(*g);
        k.setUp(*g);
        CopyRectToClipboard(*g, k.range, false);
        EXPECT_EQ(platform::clipboardData().text(), k.text);

        // Into plain cells: the block's text stands once, the other cells hold their fields.
        auto plain = editingGrid(5, 5);
        int rows = 0, cols = 0;
        PasteAt(*plain, 1, 1, rows, cols);
        EXPECT_EQ(RectToText(*plain, TGridRect{1, 1, 1 + k.range.Right - k.range.Left, 1 + k.range.Bottom - k.range.Top},
                             false),
                  k.text);
        int blockTexts = 0;
        for (int r = 0; r < plain->RowCount(); ++r)
            for (int c = 0; c < plain->ColCount(); ++c)
                blockTexts += plain->Cells(c, r) == k.block;
        EXPECT_EQ(blockTexts, 1);

        // Back over the copied range: nothing changes, hidden cells included.
        QStringList before;
        for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount() + g->NumHiddenColumns(); ++c)
                before << g->Cells(c, r);
        PasteAt(*g, k.range.Left, k.range.Top, rows, cols);
        QStringList after;
        for (int r = 0; r < g->RowCount(); ++r)
            for (int c = 0; c < g->ColCount() + g->NumHiddenColumns(); ++c)
                after << g->Cells(c, r);
        EXPECT_EQ(after, before);
    }
}

// In the grid's cell format a block travels as a block with its text in its first cell: where
// it cannot be merged again (it would reach past the grid) its text stands once, and a block
// pasted whole and then split shows its text in its base only.
TEST(Clipboard, AMergedBlockInTheCellFormatHoldsItsTextOnce)
{
    auto a = editingGrid(5, 5);
    fillNames(*a);
    a->MergeCells(1, 1, 2, 2);
    a->Navigation.AllowFmtClipboard = true;
    CopyRectToClipboard(*a, TGridRect{1, 1, 2, 2}, false);

    auto whole = editingGrid(5, 5);
    whole->Navigation.AllowFmtClipboard = true;
    int rows = 0, cols = 0;
    PasteAt(*whole, 2, 2, rows, cols);
    EXPECT_TRUE(whole->IsMergedCell(3, 3));
    EXPECT_EQ(whole->Cells(3, 3), "b1");
    whole->SplitCells(2, 2);
    EXPECT_EQ(RectToText(*whole, TGridRect{2, 2, 3, 3}, false), "b1\t\r\n\t\r\n");

    auto edge = editingGrid(5, 5);
    edge->Navigation.AllowFmtClipboard = true;
    edge->Navigation.AllowClipboardColGrow = false;
    PasteAt(*edge, 4, 3, rows, cols);
    EXPECT_FALSE(edge->IsMergedCell(4, 3));
    EXPECT_EQ(edge->Cells(4, 3), "b1");
    EXPECT_EQ(edge->Cells(4, 4), "");
}

// A display-text hook's additions are no part of a cell's text: an undone paste or cut gives
// back the stored texts, and the fills continue and repeat the stored values.
TEST(Clipboard, PastesCutsAndFillsKeepTheDisplayHookOutOfTheStore)
{
    struct Case {
        const char* name;
        std::function<void(TExtStringGridInput&, TExtGridUndoRedo&)> op;
        QStringList want; // the stored texts of column 1, rows 0-3
    };
    auto pasteInto = [](TExtStringGridInput& g, const char* text, TGridRect sel) {
        platform::setClipboardText(QString::fromLatin1(text));
        g.SetSelection(sel);
        PasteSelectionFromClipboard(g);
    };
    const Case cases[] = {
        {"paste undone",
         [&](TExtStringGridInput& g, TExtGridUndoRedo& undo) {
             pasteInto(g, "x\r\ny", TGridRect{1, 0, 1, 1});
             undo.Undo();
         },
         {"b0", "b1", "b2", "b3"}},
        {"cut undone",
         [](TExtStringGridInput& g, TExtGridUndoRedo& undo) {
             g.SetSelection(TGridRect{1, 0, 1, 1});
             CutSelectionToClipboard(g);
             undo.Undo();
         },
         {"b0", "b1", "b2", "b3"}},
        {"one value filled", [&](TExtStringGridInput& g, TExtGridUndoRedo&) { pasteInto(g, "x", TGridRect{1, 0, 1, 3}); },
         {"x", "x", "x", "x"}},
        {"numbers continued",
         [&](TExtStringGridInput& g, TExtGridUndoRedo&) { pasteInto(g, "1\r\n2", TGridRect{1, 0, 1, 3}); },
         {"1", "2", "3", "4"}},
        {"values repeated",
         [&](TExtStringGridInput& g, TExtGridUndoRedo&) { pasteInto(g, "x\r\ny", TGridRect{1, 0, 1, 3}); },
         {"x", "y", "x", "y"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        auto g = editingGrid(3, 4);
        fillNames(*g);
        g->Navigation.AllowSmartClipboard = true;
        g->OnGetDisplText = [](TBaseGrid*, int, int, QString& value) {
            if (!value.isEmpty())
                value += QStringLiteral(" kg");
        };
        TExtGridUndoRedo undo;
        g->SetUndoRedo(&undo);
        t.op(*g, undo);
        QStringList stored;
        for (int r = 0; r < 4; ++r)
            stored << g->GetGridCell(1, r);
        EXPECT_EQ(stored, t.want);
        g->SetUndoRedo(nullptr);
    }
}

// A cut of selected rows or columns empties what its copy took and may be edited: the fixed
// column and row, the fixed right column, the footer row, a hidden column and a read-only cell
// keep their texts (the clipboard holds none of the hidden ones).
TEST(Clipboard, ACutOfSelectedRowsOrColumnsEmptiesOnlyWhatItCopied)
{
    struct Case {
        const char* name;
        bool rows;        // DisjunctRowSelect, else DisjunctColSelect
        int selected;     // the shown row or column selected
        bool always;      // AllowClipboardAlways
        QStringList kept; // real cells ("c,r") that keep their text among those of the cut line
        QStringList emptied;
    };
    // 6 real columns, column 2 hidden: shown 0 (fixed), 1, 2 (= real 3), 3 (= real 4), 4 (= real
    // 5, fixed right); rows 0 (fixed) .. 4 (footer). Real cell (3,2) is read-only.
    const Case cases[] = {
        {"row 2", true, 2, false, {"0,2", "2,2", "3,2", "5,2"}, {"1,2", "4,2"}},
        {"row 2, AllowClipboardAlways", true, 2, true, {"0,2", "2,2", "5,2"}, {"1,2", "3,2", "4,2"}},
        {"footer row, AllowClipboardAlways", true, 4, true, {"0,4", "1,4", "2,4", "3,4", "4,4", "5,4"}, {}},
        {"shown column 2", false, 2, false, {"3,0", "3,2", "3,4"}, {"3,1", "3,3"}},
        {"shown column 1", false, 1, false, {"1,0", "1,4", "2,1", "2,3"}, {"1,1", "1,2", "1,3"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = makeGrid(6, 5);
        g->setOptions(g->options() | platform::goEditing);
        fillNames(*g);
        g->SetFixedRightCols(1);
        g->SetFixedFooters(1);
        g->SetReadOnly(3, 2, true);
        g->HideColumn(2);
        g->Navigation.AllowClipboardAlways = k.always;
        if (k.rows) {
            g->MouseActions.SetDisjunctRowSelect(true);
            g->SetRowSelect(k.selected, true);
        } else {
            g->MouseActions.SetDisjunctColSelect(true);
            g->SetColSelect(k.selected, true);
        }
        CutSelectionToClipboard(*g);
        auto cell = [&](const QString& at) {
            const QStringList p = at.split(u',');
            return g->Cells(p[0].toInt(), p[1].toInt());
        };
        for (const QString& at : k.kept) {
            const QStringList p = at.split(u',');
            EXPECT_EQ(cell(at), QStringLiteral("%1%2").arg(QChar(u'a' + p[0].toInt())).arg(p[1])) << qPrintable(at);
        }
        for (const QString& at : k.emptied)
            EXPECT_EQ(cell(at), QString()) << qPrintable(at);
    }
}

// The cut's change event names the cells it emptied by their real columns, as the grid's other
// changes of cells do: beside a hidden column the shown indexes would name other cells.
TEST(Clipboard, ACutNamesTheCellsItEmptiedByTheirRealColumns)
{
    auto g = editingGrid(5, 3);
    fillNames(*g);
    g->HideColumn(1);
    std::vector<QRect> told;
    g->OnCellsChanged = [&](TExtStringGrid*, const QRect& r) { told.push_back(r); };
    g->SetSelection(TGridRect{1, 1, 2, 1}); // real columns 2 and 3
    CutSelectionToClipboard(*g);
    EXPECT_EQ(g->Cells(1, 1), "b1");
    EXPECT_EQ(g->Cells(2, 1), "");
    EXPECT_EQ(g->Cells(3, 1), "");
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), QRect(QPoint(2, 1), QPoint(3, 1)));
}

// With the grid's cell format on the clipboard a cut takes the looks of the cells it empties;
// a read-only cell keeps its text, its colour and its read-only flag.
TEST(Clipboard, ACutWithTheCellFormatLeavesAReadOnlyCellAsItWas)
{
    auto g = editingGrid(3, 2);
    fillNames(*g);
    g->Navigation.AllowFmtClipboard = true;
    g->SetColors(0, 0, platform::clRed);
    g->SetColors(1, 0, platform::clRed);
    g->SetReadOnly(1, 0, true);
    g->SetSelection(TGridRect{0, 0, 1, 0});
    CutSelectionToClipboard(*g);
    EXPECT_EQ(g->Cells(0, 0), "");
    EXPECT_NE(g->Colors(0, 0), platform::clRed);
    EXPECT_EQ(g->Cells(1, 0), "b0");
    EXPECT_EQ(g->Colors(1, 0), platform::clRed);
    EXPECT_TRUE(g->ReadOnly(1, 0));
    EXPECT_FALSE(g->IsEditable(1, 0));
}

// A cut with the grid's cell format takes the looks of the cells it empties, not the outline:
// a node row cut in column 0 stays a node that shows the rows it hid, and the rows in the node
// keep their level.
TEST(Clipboard, ACutWithTheCellFormatLeavesTheOutline)
{
    for (bool contracted : {true, false}) {
        SCOPED_TRACE(contracted ? "contracted" : "open");
        auto g = editingGrid(3, 8);
        fillNames(*g);
        g->Navigation.AllowFmtClipboard = true;
        g->AddNode(1, 4); // rows 1-4
        g->SetColors(0, 5, platform::clRed);
        if (contracted)
            g->ContractNode(1);
        g->SetSelection(TGridRect{0, 0, 0, contracted ? 2 : 5});
        CutSelectionToClipboard(*g);
        EXPECT_EQ(g->Cells(0, 1), "");
        ASSERT_TRUE(g->IsNode(1));
        EXPECT_EQ(g->NumNodes(), 1);
        EXPECT_EQ(g->GetNodeState(1), contracted);
        g->ExpandNode(1);
        EXPECT_EQ(g->NumHiddenRows(), 0);
        ASSERT_EQ(g->RowCount(), 8);
        for (int r = 1; r <= 4; ++r)
            EXPECT_EQ(g->GetCellProperties(0, r)->NodeLevel, 1) << r;
        if (!contracted) {
            EXPECT_NE(g->Colors(0, 5), platform::clRed);
        }
    }
}

// With the grid's cell format a copy of selected rows or columns takes the selection's
// rectangle; the cut empties that rectangle, and the other selected rows or columns, which the
// clipboard does not hold, keep their texts.
TEST(Clipboard, ACutWithTheCellFormatEmptiesWhatItsCopyTook)
{
    for (bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "selected rows" : "selected columns");
        auto g = editingGrid(4, 4);
        fillNames(*g);
        g->Navigation.AllowFmtClipboard = true;
        if (rows) {
            g->MouseActions.SetDisjunctRowSelect(true);
            g->SetRowSelect(1, true);
            g->SetRowSelect(3, true);
        } else {
            g->MouseActions.SetDisjunctColSelect(true);
            g->SetColSelect(1, true);
            g->SetColSelect(3, true);
        }
        g->SetSelection(TGridRect{1, 1, 2, 1});
        CutSelectionToClipboard(*g);
        EXPECT_EQ(platform::clipboardData().text(), "b1\tc1");
        EXPECT_EQ(g->Cells(1, 1), "");
        EXPECT_EQ(g->Cells(2, 1), "");
        EXPECT_EQ(g->Cells(0, 1), "a1");
        EXPECT_EQ(g->Cells(1, 3), "b3");
        EXPECT_EQ(g->Cells(3, 3), "d3");
        EXPECT_EQ(g->Cells(3, 0), "d0");
    }
}

// A grid too short for its header rows gave them up (rows removed down to its first row, or to
// its first row and its footer row): a paste of two lines that may add rows brings the header
// rows back first and lays both lines into data rows below them, above a footer row left, where
// the first line went into the row that turned header again. A footer row removed is no footer
// row any more: the first row, left alone, is the header row again, and no row is added for the
// footer row that went. Text and the grid's format, rows grown or inserted.
TEST(Clipboard, APasteIntoAGridThatGaveUpItsHeaderRowsGoesBelowThem)
{
    for (const int headers : {1, 2})
        for (const int footers : {0, 1})
            for (const bool footerKept : {false, true})
                for (const bool gridFormat : {false, true})
                    for (const bool insert : {false, true}) {
                        // Two rows left keep one header row.
                        if (footerKept && (footers == 0 || headers == 1))
                            continue;
                        SCOPED_TRACE(testing::Message() << headers << " header rows, " << footers << " footer rows"
                                                        << (footerKept ? ", the footer row kept" : ", one row left")
                                                        << (gridFormat ? ", grid format" : ", text") << (insert ? ", inserted" : ", grown"));
                        if (gridFormat) {
                            auto src = editingGrid(1, 2);
                            src->Navigation.AllowFmtClipboard = true;
                            src->SetCells(0, 0, QStringLiteral("x1"));
                            src->SetCells(0, 1, QStringLiteral("x2"));
                            src->SetSelection(TGridRect{0, 0, 0, 1});
                            CopySelectionToClipboard(*src);
                        } else {
                            platform::setClipboardText(QStringLiteral("x1\r\nx2"));
                        }
                        auto g = editingGrid(3, headers + 2 + footers);
                        fillNames(*g);
                        g->SetFixedRows(headers);
                        g->SetFixedFooters(footers);
                        g->Navigation.AllowFmtClipboard = gridFormat;
                        g->Navigation.AllowClipboardRowGrow = !insert;
                        if (insert)
                            g->Navigation.ClipboardPasteAction = paInsert;
                        const QString footerText = QStringLiteral("b%1").arg(g->RowCount() - 1);
                        g->RemoveRows(1, g->RowCount() - (footerKept ? 2 : 1));
                        ASSERT_LT(g->FixedRows(), headers);
                        EXPECT_EQ(g->FixedFooters(), footerKept ? footers : 0);
                        g->SetSelection(TGridRect{1, 0, 1, 0});
                        PasteSelectionFromClipboard(*g);
                        EXPECT_EQ(g->FixedRows(), headers);
                        const int footersLeft = footerKept ? footers : 0;
                        EXPECT_EQ(g->RowCount(), headers + 2 + footersLeft);
                        EXPECT_EQ(g->FirstFooterRow(), headers + 2);
                        EXPECT_EQ(g->Cells(1, headers), "x1");
                        EXPECT_EQ(g->Cells(1, headers + 1), "x2");
                        EXPECT_EQ(g->Cells(1, 0), "b0");
                        if (footerKept) {
                            EXPECT_EQ(g->Cells(1, g->RowCount() - 1), footerText);
                        }
                    }
}

// A grid whose header rows a lower count cut holds header rows only: a paste that may add rows
// gives them back as a higher count does (the header rows first, the footer rows the count kept
// last) and lays its lines into data rows between them.
TEST(Clipboard, APasteIntoAGridCutBelowItsHeaderRowsGetsTheRowsAHigherCountGives)
{
    for (const int headers : {1, 2})
        for (const int footers : {1, 2})
            for (const bool insert : {false, true}) {
                SCOPED_TRACE(testing::Message() << headers << " header rows, " << footers << " footer rows"
                                                << (insert ? ", inserted" : ", grown"));
                const int rows = headers + 2 + footers;
                auto make = [&]() {
                    auto g = editingGrid(3, rows + 1);
                    fillNames(*g);
                    g->SetFixedRows(headers);
                    g->SetFixedFooters(footers);
                    g->SetRowCount(1);
                    return g;
                };
                auto g = make();
                ASSERT_EQ(g->FixedRows(), 0);
                auto counted = make();
                counted->SetRowCount(rows);
                g->Navigation.AllowClipboardRowGrow = !insert;
                if (insert)
                    g->Navigation.ClipboardPasteAction = paInsert;
                platform::setClipboardText(QStringLiteral("x1\r\nx2"));
                g->SetSelection(TGridRect{1, 0, 1, 0});
                PasteSelectionFromClipboard(*g);
                ASSERT_EQ(g->RowCount(), rows);
                EXPECT_EQ(g->FixedRows(), headers);
                EXPECT_EQ(g->FirstFooterRow(), counted->FirstFooterRow());
                EXPECT_EQ(g->Cells(1, headers), "x1");
                EXPECT_EQ(g->Cells(1, headers + 1), "x2");
                for (int r = 0; r < rows; ++r) {
                    if (r >= headers && r < headers + 2)
                        continue;
                    for (int c = 0; c < 3; ++c) {
                        EXPECT_EQ(g->Cells(c, r), counted->Cells(c, r)) << "cell " << c << ", " << r;
                    }
                }
            }
}

// A paste that stores nothing (every cell refuses an edit) leaves a grid that gave up its header
// rows as it was, as a refused drop does: the header rows brought back for it and the rows grown
// go again, those a lower count kept past the last row back there.
TEST(Clipboard, ARefusedPasteLeavesAGridThatGaveUpItsHeaderRowsAsItWas)
{
    for (const int footers : {0, 1})
        for (const bool counted : {false, true})
            for (const bool gridFormat : {false, true})
                for (const bool insert : {false, true}) {
                    SCOPED_TRACE(testing::Message() << footers << " footer rows" << (counted ? ", a lower count" : ", removed")
                                                    << (gridFormat ? ", grid format" : ", text") << (insert ? ", inserted" : ", grown"));
                    if (gridFormat) {
                        auto src = editingGrid(1, 2);
                        src->Navigation.AllowFmtClipboard = true;
                        src->SetCells(0, 0, QStringLiteral("x1"));
                        src->SetCells(0, 1, QStringLiteral("x2"));
                        src->SetSelection(TGridRect{0, 0, 0, 1});
                        CopySelectionToClipboard(*src);
                    } else {
                        platform::setClipboardText(QStringLiteral("x1\r\nx2"));
                    }
                    auto g = editingGrid(3, 5);
                    fillNames(*g);
                    g->SetFixedRows(2);
                    g->SetFixedFooters(footers);
                    g->Navigation.AllowFmtClipboard = gridFormat;
                    g->Navigation.AllowClipboardRowGrow = !insert;
                    if (insert)
                        g->Navigation.ClipboardPasteAction = paInsert;
                    if (counted)
                        g->SetRowCount(1);
                    else
                        g->RemoveRows(1, 4);
                    g->OnCanEditCell = [](TExtStringGrid*, int, int, bool& value) { value = false; };
                    g->SetSelection(TGridRect{1, 0, 1, 0});
                    PasteSelectionFromClipboard(*g);
                    EXPECT_EQ(g->RowCount(), 1);
                    EXPECT_EQ(g->FixedRows(), 0);
                    EXPECT_EQ(g->Cells(1, 0), "b0");
                    // (Rows inserted past the last row take the places of the kept ones.)
                    if (counted && footers == 0 && !insert) {
                        g->OnCanEditCell = nullptr;
                        g->SetRowCount(5);
                        for (int r = 0; r < 5; ++r)
                            EXPECT_EQ(g->Cells(1, r), QStringLiteral("b%1").arg(r));
                    }
                }
}

// The same for a grid that gave up its header rows and has fewer rows than its footer count: the
// rows that came in for the paste came in as footer rows and the header rows brought back with
// them were counted among the footer rows too. Taken out again, they leave the footer count the
// grid had, where each of them took a footer row from the count. Text and the grid's format,
// rows grown or inserted.
TEST(Clipboard, ARefusedPasteLeavesAGridShortOfItsFooterRowsItsFooterCount)
{
    for (const int headers : {1, 2})
        for (const int footers : {1, 2, 3})
            for (const bool gridFormat : {false, true})
                for (const bool insert : {false, true}) {
                    SCOPED_TRACE(testing::Message() << headers << " header rows, " << footers << " footer rows"
                                                    << (gridFormat ? ", grid format" : ", text") << (insert ? ", inserted" : ", grown"));
                    if (gridFormat) {
                        auto src = editingGrid(1, 2);
                        src->Navigation.AllowFmtClipboard = true;
                        src->SetCells(0, 0, QStringLiteral("x1"));
                        src->SetCells(0, 1, QStringLiteral("x2"));
                        src->SetSelection(TGridRect{0, 0, 0, 1});
                        CopySelectionToClipboard(*src);
                    } else {
                        platform::setClipboardText(QStringLiteral("x1\r\nx2"));
                    }
                    auto g = editingGrid(3, 5);
                    fillNames(*g);
                    g->SetFixedRows(headers);
                    g->Navigation.AllowFmtClipboard = gridFormat;
                    g->Navigation.AllowClipboardRowGrow = !insert;
                    if (insert)
                        g->Navigation.ClipboardPasteAction = paInsert;
                    g->RemoveRows(1, 4);
                    ASSERT_EQ(g->FixedRows(), 0);
                    g->SetFixedFooters(footers);
                    g->OnCanEditCell = [](TExtStringGrid*, int, int, bool& value) { value = false; };
                    g->SetSelection(TGridRect{1, 0, 1, 0});
                    PasteSelectionFromClipboard(*g);
                    EXPECT_EQ(g->RowCount(), 1);
                    EXPECT_EQ(g->FixedRows(), 0);
                    EXPECT_EQ(g->FixedFooters(), footers);
                    EXPECT_EQ(g->Cells(1, 0), "b0");
                }
}

// A merged block whose base column or row is hidden still shows, from its first shown cell: the
// cursor put on the block stands there, and Ctrl+V gives the block the pasted text (stored in its
// base). Hidden cells outside the block keep their
// texts; the block's other cells are not written.
TEST(Clipboard, APasteIntoABlockWhoseBaseIsHiddenGoesToItsBase)
{
    const struct {
        const char* name;
        bool hideCol, hideRow;
    } cases[] = {
        {"base column hidden", true, false},
        {"base row hidden", false, true},
        {"base column and row hidden", true, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QWidget window;
        auto* g = new TExtStringGridInput(&window);
        g->setGeometry(0, 0, 500, 300);
        g->SetColCount(7);
        g->SetRowCount(7);
        g->setOptions(g->options() | platform::goEditing | platform::goRangeSelect);
        g->Navigation.AllowClipboardShortCuts = true;
        fillNames(*g);
        g->MergeCells(2, 2, 2, 2); // real columns 2-3, rows 2-3
        g->HideColumn(5);          // hidden, in no block
        if (k.hideCol)
            g->HideColumn(2);
        if (k.hideRow)
            g->HideRow(2);
        window.show();
        QApplication::setActiveWindow(&window);
        g->setFocus();
        const int top = g->DisplRowIndex(k.hideRow ? 3 : 2);
        QApplication::processEvents();
        // A click on the block, near its bottom right corner.
        const platform::Rect block = g->CellRect(g->DisplColIndex(3), g->DisplRowIndex(3));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(block.right - 3, block.bottom - 3));
        ASSERT_EQ(g->RealColIndex(g->col()), k.hideCol ? 3 : 2);
        ASSERT_EQ(g->row(), top);
        platform::setClipboardText(QStringLiteral("x\ty"));
        QTest::keyClick(g, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(g->Cells(3, top), "x") << "the block shows the pasted text";
        // The next field goes to the column after the block where the block shows one column,
        // and is not written over the block's text where it shows two.
        EXPECT_EQ(g->Cells(4, top), k.hideCol ? QStringLiteral("y") : QStringLiteral("e%1").arg(k.hideRow ? 3 : 2));
        g->UnHideRowsAll();
        EXPECT_EQ(g->Cells(2, 2), "x");
        for (const QPoint at : {QPoint(3, 2), QPoint(2, 3), QPoint(3, 3)})
            EXPECT_EQ(g->GridCells(at.x(), at.y()), QStringLiteral("%1%2").arg(QChar(u'a' + at.x())).arg(at.y()));
        for (int r = 0; r < 7; ++r)
            EXPECT_EQ(g->Cells(5, r), QStringLiteral("f%1").arg(r));
    }
}

// The text for a block whose base is hidden goes into its base: a base marked read only keeps
// its text, whichever of its column and row is hidden, unless the clipboard may write anywhere.
TEST(Clipboard, APasteLeavesABlockWhoseHiddenBaseIsReadOnlyAsItWas)
{
    const struct {
        const char* name;
        bool hideCol, hideRow, always;
        const char* want;
    } cases[] = {
        {"base column hidden", true, false, false, "c2"},
        {"base row hidden", false, true, false, "c2"},
        {"base column and row hidden", true, true, false, "c2"},
        {"base row hidden, the clipboard writes anywhere", false, true, true, "x"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = editingGrid(7, 7);
        fillNames(*g);
        g->MergeCells(2, 2, 2, 2); // real columns 2-3, rows 2-3
        g->SetReadOnly(2, 2, true);
        g->Navigation.AllowClipboardAlways = k.always;
        if (k.hideCol)
            g->HideColumn(2);
        if (k.hideRow)
            g->HideRow(2);
        // The block's first shown cell.
        const int c = g->DisplColIndex(k.hideCol ? 3 : 2), r = g->DisplRowIndex(k.hideRow ? 3 : 2);
        platform::setClipboardText(QStringLiteral("x"));
        g->SetSelection(TGridRect{c, r, c, r});
        PasteSelectionFromClipboard(*g);
        g->UnHideRowsAll();
        g->UnHideColumnsAll();
        EXPECT_EQ(g->Cells(2, 2), k.want);
        for (const QPoint at : {QPoint(3, 2), QPoint(2, 3), QPoint(3, 3)})
            EXPECT_EQ(g->GridCells(at.x(), at.y()), QStringLiteral("%1%2").arg(QChar(u'a' + at.x())).arg(at.y()));
    }
}
// A series filled down a column writes a merged block's value once, at the block's first shown
// cell, as a pasted value does: never from a covered cell over its base, and never over a
// read-only base whose row is hidden.
TEST(Clipboard, ASeriesFillWritesAMergedBlockOnceAndLeavesAHiddenReadOnlyBase)
{
    const struct {
        const char* name;
        bool hideBase, readOnly;
        QStringList col1; // by real row, all shown again
    } cases[] = {
        {"a shown block", false, false, {"b0", "1", "2", "3", "3", "5", "b6", "b7"}},
        {"a read-only base, its row hidden", true, true, {"b0", "1", "2", "b3", "b3", "4", "5", "b7"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = editingGrid(5, 8);
        fillNames(*g);
        g->Navigation.AllowSmartClipboard = true;
        g->MergeCells(1, 3, 1, 2); // rows 3-4 of column 1
        g->SetReadOnly(1, 3, k.readOnly);
        if (k.hideBase)
            g->HideRow(3);
        platform::setClipboardText(QStringLiteral("1\r\n2"));
        g->SetSelection(TGridRect{1, 1, 1, 5});
        PasteSelectionFromClipboard(*g);
        g->UnHideRowsAll();
        QStringList col1;
        for (int r = 0; r < 8; ++r)
            col1 << g->Cells(1, r);
        EXPECT_EQ(col1, k.col1);
    }
}

// A hidden row after the header rows of a grid whose header rows a lower count cut keeps its side
// of the footer rows when a paste or drop grows the grid: a hidden footer row stays the footer
// row, after the rows that came in, a hidden data row before them.
TEST(Clipboard, APasteIntoAGridCutBelowItsHeaderRowsKeepsAHiddenFooterRowLast)
{
    struct Case {
        int hidden;
        bool insert;
        QStringList col1; // by real row, "(h)" marking the hidden one
    };
    const Case cases[] = {
        {4, false, {"b0", "x1", "x2", "b4(h)"}},
        {4, true, {"b0", "x1", "x2", "b4(h)"}},
        {2, false, {"b0", "b2(h)", "x1", "x2", "b4"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "row " << k.hidden << " hidden" << (k.insert ? ", inserted" : ", grown"));
        auto g = editingGrid(3, 5);
        fillNames(*g);
        g->SetFixedRows(1);
        g->SetFixedFooters(1);
        g->HideRow(k.hidden);
        g->SetRowCount(1);
        ASSERT_TRUE(g->HeaderRowsCut());
        g->Navigation.AllowClipboardRowGrow = !k.insert;
        if (k.insert)
            g->Navigation.ClipboardPasteAction = paInsert;
        platform::setClipboardText(QStringLiteral("x1\r\nx2"));
        g->SetSelection(TGridRect{1, 0, 1, 0});
        PasteSelectionFromClipboard(*g);
        QStringList col1;
        for (int r = 0; r < g->TotalRowCount(); ++r)
            col1 << g->AllCells(1, r) + (g->IsHiddenRow(r) ? "(h)" : "");
        EXPECT_EQ(col1, k.col1);
        EXPECT_EQ(g->FixedRows(), 1);
        EXPECT_EQ(g->Geometry().zone(RealRow(g->TotalRowCount() - 1)), GridZone::Trail);
        EXPECT_EQ(g->Geometry().zone(RealRow(g->TotalRowCount() - 2)), GridZone::Data);
    }
}

// A grid without footer rows whose header rows a lower count cut keeps a hidden data row it had:
// a paste that grows the grid lays its lines into rows that came in and the hidden row keeps its
// text.
TEST(Clipboard, APasteIntoAGridCutBelowItsHeaderRowsKeepsAHiddenDataRow)
{
    for (const bool insert : {false, true}) {
        SCOPED_TRACE(insert ? "inserted" : "grown");
        auto g = editingGrid(3, 4);
        fillNames(*g);
        g->SetFixedRows(1);
        g->HideRow(3);
        g->SetRowCount(1);
        ASSERT_TRUE(g->HeaderRowsCut());
        g->Navigation.AllowClipboardRowGrow = !insert;
        if (insert)
            g->Navigation.ClipboardPasteAction = paInsert;
        platform::setClipboardText(QStringLiteral("x1\r\nx2"));
        g->SetSelection(TGridRect{1, 0, 1, 0});
        PasteSelectionFromClipboard(*g);
        QStringList col1;
        for (int r = 0; r < g->TotalRowCount(); ++r)
            col1 << g->AllCells(1, r) + (g->IsHiddenRow(r) ? "(h)" : "");
        EXPECT_EQ(col1, (QStringList{"b0", "x1", "x2", "b3(h)"}));
        EXPECT_EQ(g->FixedRows(), 1);
    }
}
