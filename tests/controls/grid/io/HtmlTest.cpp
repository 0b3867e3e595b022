// HTML and XHTML export: shared CSS classes, merged cells, links, pictures, the header row,
// and outside readers: xmllint takes the XHTML as well-formed, Python's html.parser reads the
// cell texts back.
#include "IoFixture.h"
#include "OutsideReaders.h"
#include "controls/grid/io/Html.h"
#include "support/TempDir.h"

#include <QDir>
#include <QRegularExpression>
#include <QJsonArray>
#include <QJsonDocument>

using namespace iotest;
using namespace controls::grid::io;
using testing_support::TempDir;

TEST(Html, CellsThatLookAlikeShareAClass)
{
    auto g = plainGrid(3, 1);
    g->SetCells(0, 0, QStringLiteral("a"));
    g->SetCells(1, 0, QStringLiteral("b"));
    g->SetCells(2, 0, QStringLiteral("c"));
    g->SetFontStyles(2, 0, fsBold);
    const QString html = SaveToHTMLString(*g, QString());
    // The two plain cells both carry class c0 and the bold one carries c1, so the count of 2 fails
    // if each cell gets a class of its own.
    EXPECT_EQ(html.count("<TD class=\"c0\""), 2);
    EXPECT_EQ(html.count("<TD class=\"c1\""), 1);
    // The rule for c0 appears once in the style block, however many cells use the class.
    EXPECT_EQ(html.count(".c0 {"), 1);
    EXPECT_TRUE(html.contains("font-weight: bold"));
    // The style block comes first in the output, ahead of the TABLE tag that the next check looks
    // for.
    EXPECT_TRUE(html.startsWith("<style"));
    EXPECT_TRUE(html.contains("<TABLE BORDER=\"1\" CELLSPACING=\"0\" CELLPADDING=\"0\" WIDTH=\"100%\">"));
}

TEST(Html, MergedBlocksLinksAndTheHeaderRow)
{
    auto g = plainGrid(3, 3);
    // The arguments are column, row, width and height, so this joins the 2-by-2 block at the top
    // left, and the text set on its base cell (0,0) becomes the block's text.
    g->MergeCells(0, 0, 2, 2);
    g->SetCells(0, 0, QStringLiteral("m"));
    g->SetCells(2, 2, QStringLiteral("http://example.org/a?b=1&c=2"));
    // With URLShow on, a cell text that is a URL is written as an anchor, and the shown text drops
    // the scheme, as the expected anchor below says.
    g->SetURLShow(true);
    const QString html = SaveToHTMLString(*g, QString());
    EXPECT_TRUE(html.contains("COLSPAN=\"2\" ROWSPAN=\"2\">m</TD>"));
    EXPECT_EQ(html.count("<TD"), 6); // the block once, the three covered cells not at all
    // The ampersand of the query must come out as &amp; in both the href and the shown text.
    EXPECT_TRUE(html.contains("<A href=\"http://example.org/a?b=1&amp;c=2\">example.org/a?b=1&amp;c=2</A>"));
    // No ColWidths are set here, so the first cell of a body row gets no WIDTH attribute.
    EXPECT_FALSE(html.contains("<TR>\r\n<TD class=\"c0\" WIDTH"));

    auto h = makeGrid(2, 2); // one fixed row and column, exported with SaveFixedCells
    h->HTMLSettings.ColWidths.Add(40);
    h->SetCells(0, 0, QStringLiteral("head"));
    const QString withHeader = SaveToHTMLString(*h, QString());
    // The width goes onto the header cell, the fixed cell holding "head".
    EXPECT_TRUE(withHeader.contains("WIDTH=\"40\">head</TD>"));
    // With SaveFixedCells off, the fixed row and column are left out, and the "head" text goes
    // with them.
    h->SaveFixedCells = false;
    EXPECT_FALSE(SaveToHTMLString(*h, QString()).contains("head"));
}

namespace {

// The table an HTML text describes, row by row: each TD's text at its place, "~" at the places
// its COLSPAN and ROWSPAN cover.
std::vector<QStringList> htmlPlaces(const QString& html)
{
    // Non-greedy matches with DotMatchesEverything let a row or cell span line breaks but stop at
    // its own closing tag. TR is matched in capitals only, TD in any case.
    static const QRegularExpression rowRe(QStringLiteral("<TR>(.*?)</TR>"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellRe(QStringLiteral("<TD([^>]*)>(.*?)</TD>"),
                                           QRegularExpression::DotMatchesEverythingOption | QRegularExpression::CaseInsensitiveOption);
    // The span attributes are searched in the TD's attribute text, which is capture 1; a missing
    // one counts as 1.
    static const QRegularExpression colSpan(QStringLiteral("COLSPAN=\"(\\d+)\"")), rowSpan(QStringLiteral("ROWSPAN=\"(\\d+)\""));
    std::vector<QStringList> table;
    // at() grows the table on demand: it adds rows up to r, pads row r with empty strings up to
    // column c, and returns that place for writing.
    auto at = [&](size_t r, qsizetype c) -> QString& {
        table.resize(std::max(table.size(), r + 1));
        while (table[r].size() <= c)
            table[r] << QString();
        return table[r][c];
    };
    size_t r = 0;
    for (auto rows = rowRe.globalMatch(html); rows.hasNext(); ++r) {
        const QString row = rows.next().captured(1);
        // Touching column 0 puts even a row without any TD into the table.
        at(r, 0);
        qsizetype c = 0;
        for (auto cells = cellRe.globalMatch(row); cells.hasNext();) {
            const auto cell = cells.next();
            // This skips places that a rowspan from a row above has already filled; a place counts
            // as taken once it holds non-empty text.
            while (c < table[r].size() && !table[r][c].isEmpty())
                ++c;
            const auto w = colSpan.match(cell.captured(1)), h = rowSpan.match(cell.captured(1));
            const int cols = w.hasMatch() ? w.captured(1).toInt() : 1, rows = h.hasMatch() ? h.captured(1).toInt() : 1;
            // Example: a TD with COLSPAN="2" ROWSPAN="2" at (0,0) writes its text at (0,0) and "~"
            // at (1,0), (0,1) and (1,1). The next TD of row 0 then starts at column 2.
            for (int dy = 0; dy < rows; ++dy)
                for (int dx = 0; dx < cols; ++dx)
                    at(r + size_t(dy), c + dx) = dx == 0 && dy == 0 ? cell.captured(2) : QStringLiteral("~");
            // c moves past the whole span, so the search for the next TD's place starts after it.
            c += cols;
        }
    }
    return table;
}

} // namespace

// A merged block is one TD at its first shown cell in the exported range, spanning the shown
// columns and rows it covers there: hidden columns and rows inside it take no place, and a
// block whose base is hidden or outside the range is still written, with its text, so that
// no row shifts.
TEST(Html, BlocksSpanTheirShownCellsInTheExportedRange)
{
    struct Case {
        const char* name;
        bool fixedCells; // one fixed row and column, left out of the export
        std::function<void(TExtStringGrid&)> setUp;
        std::vector<QStringList> table;
    };
    const Case cases[] = {
        {"a hidden column inside the block", false,
         [](TExtStringGrid& g) {
             // Columns b to d of row 1 are merged and c is hidden. The block's TD covers b and d
             // only, so row 1 shows b1 and then "~" for d.
             g.MergeCells(1, 1, 3, 1);
             g.HideColumn(2);
         },
         {{"a0", "b0", "d0"}, {"a1", "b1", "~"}, {"a2", "b2", "d2"}}},
        {"a hidden row inside the block", false,
         [](TExtStringGrid& g) {
             // Column b is merged over rows 0 to 2 and row 1 is hidden. The block spans the two
             // shown rows, leaving "~" at b in row 2.
             g.MergeCells(1, 0, 1, 3);
             g.HideRow(1);
         },
         {{"a0", "b0", "c0", "d0"}, {"a2", "~", "c2", "d2"}}},
        {"the block's base column hidden", false,
         [](TExtStringGrid& g) {
             // Columns b and c of row 1 are merged and b is hidden. The block is written at c, its
             // first shown cell, still with the base text b1.
             g.MergeCells(1, 1, 2, 1);
             g.HideColumn(1);
         },
         {{"a0", "c0", "d0"}, {"a1", "b1", "d1"}, {"a2", "c2", "d2"}}},
        {"the block's base row hidden", false,
         [](TExtStringGrid& g) {
             // Column b is merged over rows 0 and 1 and row 0 is hidden. The block is written in
             // row 1 with the text b0.
             g.MergeCells(1, 0, 1, 2);
             g.HideRow(0);
         },
         {{"a1", "b0", "c1", "d1"}, {"a2", "b2", "c2", "d2"}}},
        {"the block's base in a fixed column left out", true,
         [](TExtStringGrid& g) { g.MergeCells(0, 1, 3, 1); },
         {{"a1", "~", "d1"}, {"b2", "c2", "d2"}}},
        {"the block's base in a fixed row left out", true,
         [](TExtStringGrid& g) { g.MergeCells(2, 0, 1, 2); },
         {{"b1", "c0", "d1"}, {"b2", "c2", "d2"}}},
    };
    // In the two fixed cases the export starts at column b and row 1. A block based at a1 over
    // columns a to c is written at b1 with its base text, spanning b and c. One based at c0 over
    // rows 0 and 1 is written at c1.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = k.fixedCells ? makeGrid(4, 3) : plainGrid(4, 3);
        g->SaveFixedCells = false;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                g->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
        k.setUp(*g);
        EXPECT_EQ(htmlPlaces(SaveToHTMLString(*g, QString())), k.table);
    }
}

// The column widths go into the header row; without one, into the cells of every body row,
// counted from the first exported column.
TEST(Html, ColumnWidthsReachTheBodyRowsWithoutAHeaderRow)
{
    // The WIDTH attribute of each TD, row by row ("-" for none).
    auto widths = [](const QString& html) {
        QStringList rows;
        // Splitting on "<TR>" and dropping the part before the first gives one piece per row;
        // splitting on "<TD" does the same for cells.
        for (const QString& tr : html.split(QStringLiteral("<TR>")).mid(1)) {
            QStringList cells;
            for (const QString& td : tr.split(QStringLiteral("<TD")).mid(1)) {
                const qsizetype at = td.indexOf(QStringLiteral("WIDTH=\""));
                // A WIDTH found after the tag's closing '>' belongs to the content, so the cell
                // counts as having none. 7 is the length of WIDTH=" that is skipped to reach the
                // value.
                cells << (at < 0 || at > td.indexOf(u'>') ? QStringLiteral("-") : td.mid(at + 7, td.indexOf(u'"', at + 7) - at - 7));
            }
            rows << cells.join(u' ');
        }
        return rows;
    };
    struct Case {
        const char* name;
        int fixedRows, fixedCols;
        bool saveFixed;
        QStringList rows;
    };
    // Without an exported header row, the body rows get the widths counted from the first exported
    // column: 40 and 50 for the two data columns, not 50 and 60.
    for (const Case& k : {Case{"header row", 1, 1, true, {"40 50 60", "- - -", "- - -"}},
                          Case{"no header row exported", 1, 1, false, {"40 50", "40 50"}},
                          Case{"no fixed cells", 0, 0, true, {"40 50 60", "40 50 60", "40 50 60"}},
                          Case{"fixed column only", 0, 1, false, {"40 50", "40 50", "40 50"}}}) {
        SCOPED_TRACE(k.name);
        auto g = makeGrid(3, 3);
        g->SetFixedRows(k.fixedRows);
        g->SetFixedCols(k.fixedCols);
        g->SaveFixedCells = k.saveFixed;
        for (int w : {40, 50, 60})
            g->HTMLSettings.ColWidths.Add(w);
        EXPECT_EQ(widths(SaveToHTMLString(*g, QString())), k.rows);
    }
    // A list shorter than the columns gives the others none.
    auto g = plainGrid(3, 1);
    g->HTMLSettings.ColWidths.Add(30);
    // The single width 30 goes to column 0; columns 1 and 2 get no WIDTH.
    EXPECT_EQ(widths(SaveToHTMLString(*g, QString())), QStringList{"30 - -"});
}

TEST(Html, PicturesGoToAnImagesFolderOnlyWhenExported)
{
    TempDir dir;
    auto g = plainGrid(1, 1);
    // CreateBitmap hands back the cell's picture, which the next line fills with a 4-by-4 image.
    platform::Bitmap* b = g->CreateBitmap(0, 0, false, haLeft, vaTop);
    *b = platform::Bitmap(4, 4, 0x00FF00);
    g->HTMLSettings.ExportImages = false;
    // With ExportImages off, the save must not create the images folder at all.
    SaveToHTML(*g, dir.file("no.html"));
    EXPECT_FALSE(QDir(dir.file("images")).exists());
    g->HTMLSettings.ExportImages = true;
    SaveToHTML(*g, dir.file("yes.html"));
    // The picture is written as img1.jpg in an images folder beside the HTML file, and the HTML
    // refers to it by that relative path.
    EXPECT_TRUE(QFile::exists(dir.file("images/img1.jpg")));
    EXPECT_TRUE(dir.read("yes.html").contains("images/img1.jpg\">"));
    // The clipboard's HTML writes no files.
    QDir(dir.file("images")).removeRecursively();
    (void)SaveToHTMLString(*g, dir.path() + "/", false);
    // Even with a folder path given, the string export with false as its third argument leaves no
    // images folder behind.
    EXPECT_FALSE(QDir(dir.file("images")).exists());
}

TEST(Html, XhtmlIsWellFormedForXmllint)
{
    TempDir dir;
    auto g = plainGrid(4, 5);
    fillRandom(*g, 31);
    g->MergeCells(1, 1, 2, 1);
    // Markup with a bare ampersand in a cell and a Summary with quotes and angle brackets are both
    // texts that the XHTML must escape to stay well-formed.
    g->SetCells(0, 4, QStringLiteral("<b>bold</b> & more"));
    g->HTMLSettings.XHTML = true;
    g->HTMLSettings.Summary = QStringLiteral("a \"quoted\" <summary>");
    bool shown = false;
    // The replaced viewer only records that it was called, which shows that the third argument
    // true asked for the saved file to be shown.
    HtmlViewer() = [&shown](const QString&) { shown = true; };
    SaveToHTML(*g, dir.file("x.html"), true);
    EXPECT_TRUE(shown);
    QString out;
    // --nonet keeps xmllint from fetching anything over the network. Exit code 0 means the file is
    // well-formed; otherwise its messages are printed.
    EXPECT_EQ(runTool("xmllint", {"--noout", "--nonet", dir.file("x.html")}, &out), 0) << out.toStdString();
    const QByteArray bytes = dir.read("x.html");
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\"?>"));
    EXPECT_TRUE(bytes.trimmed().endsWith("</html>"));
    // The fourth argument true writes the Unicode file, which xmllint must also accept.
    SaveToHTML(*g, dir.file("x16.html"), false, true);
    EXPECT_EQ(runTool("xmllint", {"--noout", "--nonet", dir.file("x16.html")}, &out), 0) << out.toStdString();
}

TEST(Html, PythonsHtmlParserReadsTheCellTexts)
{
    TempDir dir;
    auto g = plainGrid(5, 6);
    fillRandom(*g, 32);
    g->EnableHTML = false; // every text is plain here
    SaveToHTML(*g, dir.file("p.html"));
    bool ok = false;
    // The parser collects each TD's text per TR, turns <br> into '\r', and reads a cell holding
    // only a non-breaking space as empty, so the grid's texts compare unchanged.
    const QString out = runPython(
        QStringLiteral("import html.parser, json, sys\n"
                       "class P(html.parser.HTMLParser):\n"
                       "    def __init__(s):\n"
                       "        super().__init__(); s.rows=[]; s.cell=None\n"
                       "    def handle_starttag(s, t, a):\n"
                       "        if t=='tr': s.rows.append([])\n"
                       "        if t=='td': s.cell=''\n"
                       "        if t=='br': s.cell+='\\r'\n"
                       "    def handle_endtag(s, t):\n"
                       "        if t=='td': s.rows[-1].append('' if s.cell=='\\xa0' else s.cell); s.cell=None\n"
                       "    def handle_data(s, d):\n"
                       "        if s.cell is not None: s.cell+=d\n"
                       "p=P(); p.feed(open(sys.argv[1], encoding='utf-8').read()); print(json.dumps(p.rows))\n"),
        {dir.file("p.html")}, &ok);
    ASSERT_TRUE(ok) << out.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(out.toUtf8()).array();
    // There is one JSON list per TR, one for each of the grid's six rows.
    ASSERT_EQ(rows.size(), 6);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) {
            const QString text = g->Cells(c, r);
            EXPECT_EQ(rows[r].toArray()[c].toString(), text)
                << c << "," << r;
        }
}

TEST(Html, XhtmlWritesTheGridsMarkupWithEachAmpersandEscapedOnce)
{
    SKIP_WITHOUT_OUTSIDE_READERS("lxml");
    TempDir dir;
    auto g = plainGrid(3, 1);
    g->SetCells(0, 0, QStringLiteral("<B>fish & chips")); // not well-formed: written as characters
    g->SetCells(1, 0, QStringLiteral("<b>salt & vinegar</b>")); // well-formed: written as markup
    g->SetCells(2, 0, QStringLiteral("bell\x07 & tab\t"));
    g->HTMLSettings.XHTML = true;
    SaveToHTML(*g, dir.file("x.html"));
    bool ok = false;
    QString error;
    // runReader with "xhtml" gives the cell texts as a JSON array of rows, or sets ok false with
    // the reason in error.
    const QJsonArray rows = runReader({"xhtml", dir.file("x.html")}, ok, error).toArray();
    ASSERT_TRUE(ok) << error.toStdString();
    EXPECT_EQ(rows[0].toArray()[0].toString(), "<B>fish & chips");
    EXPECT_EQ(rows[0].toArray()[1].toString(), "salt & vinegar");
    // A bell character is not allowed in XML 1.0, so the reader sees U+FFFD in its place; the tab
    // is allowed and kept.
    EXPECT_EQ(rows[0].toArray()[2].toString(), "bell\uFFFD & tab\t");
    // The markup cell's ampersand is escaped exactly once in the file, and the reader shows it as
    // a plain & in the cell text.
    EXPECT_TRUE(dir.read("x.html").contains("<b>salt &amp; vinegar</b>"));
}

// A Unicode XHTML file names UTF-16 in its XML declaration; the same words in a cell's markup
// or in the prefix and suffix tags are the program's text and stay as they were.
TEST(Html, AUnicodeXhtmlFileChangesOnlyItsDeclaration)
{
    TempDir dir;
    auto g = plainGrid(1, 1);
    // These are the words of a UTF-8 declaration, placed where only the program's own text goes:
    // the cell, the prefix and the suffix.
    const QString words = QStringLiteral("encoding=\"utf-8\"");
    g->SetCells(0, 0, QStringLiteral("<b>") + words + QStringLiteral("</b>"));
    g->HTMLSettings.XHTML = true;
    g->HTMLSettings.PrefixTag = QStringLiteral("<p>") + words + QStringLiteral("</p>");
    g->HTMLSettings.SuffixTag = QStringLiteral("<p>") + words + QStringLiteral("</p>");
    SaveToHTML(*g, dir.file("x.html"), false, true);
    const QByteArray bytes = dir.read("x.html");
    // Two bytes come before the text; the next line skips them and reads the rest as UTF-16 units.
    ASSERT_TRUE(bytes.startsWith("\xFF\xFE"));
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-16\"?>"))) << text.left(80).toStdString();
    // Only the declaration changes: one utf-16 encoding string appears, and all three copies of
    // the utf-8 words stay as written.
    EXPECT_EQ(text.count(QStringLiteral("encoding=\"utf-16\"")), 1);
    EXPECT_EQ(text.count(words), 3);
    EXPECT_TRUE(text.contains(QStringLiteral("<b>") + words + QStringLiteral("</b>")));
}

TEST(Html, TheFileDeclaresItsCharacterSetOnce)
{
    TempDir dir;
    auto g = plainGrid(1, 1);
    g->SetCells(0, 0, QStringLiteral("\u00E9"));
    const QByteArray meta = "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">";
    SaveToHTML(*g, dir.file("h.html"));
    // A plain save starts with the meta tag followed by CRLF.
    EXPECT_TRUE(dir.read("h.html").startsWith(meta + "\r\n"));
    AppendToHTML(*g, dir.file("h.html"));
    // Appending to the same file adds no second meta tag.
    EXPECT_EQ(dir.read("h.html").count(meta), 1);
    // A header file with a head: the declaration goes into it.
    dir.write("head.txt", "<html><head><title>t</title></head><body>");
    g->HTMLSettings.HeaderFile = dir.file("head.txt");
    SaveToHTML(*g, dir.file("h2.html"));
    // With a header file that has a head, the meta tag goes right after "<head>" and CRLF, ahead
    // of the title.
    EXPECT_TRUE(dir.read("h2.html").startsWith("<html><head>\r\n" + meta + "<title>"));
    g->HTMLSettings.HeaderFile.clear();
    g->HTMLSettings.XHTML = true;
    SaveToHTML(*g, dir.file("x.html"), false, true);
    const QByteArray x = dir.read("x.html");
    // The Unicode XHTML file declares charset=utf-16 in a self-closed meta tag, as XML needs.
    EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(x.constData() + 2), (x.size() - 2) / 2)
                    .contains("<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-16\" />"));
}
