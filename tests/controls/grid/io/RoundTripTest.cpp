// Every text format of the grid writes one grid of awkward values (quotes, delimiters, TABs,
// each kind of line break, non-ASCII and characters beyond the basic plane, leading zeros, a
// 40,000-character text, empty cells, markup characters, control characters) and reads it back
// twice: with the grid's own reader and with one that owes nothing to the program (Python's
// csv, html5lib, lxml, run by readers/outside_readers.py). Each value must come back exactly,
// or changed only as the README states for that format.
#include "IoFixture.h"
#include "OutsideReaders.h"
#include "controls/grid/io/CellStream.h"
#include "controls/grid/io/Clipboard.h"
#include "controls/grid/io/Csv.h"
#include "controls/grid/io/Html.h"
#include "controls/grid/io/Office.h"
#include "controls/grid/io/TextCellFile.h"
#include "controls/grid/io/Xml.h"
#include "platform/core/Errors.h"
#include "platform/text/Text.h"
#include "support/TempDir.h"

#include <QFile>
#include <QJsonArray>
#include <functional>

using namespace iotest;
using namespace controls::grid::io;
using testing_support::TempDir;

namespace {

constexpr int kCols = 5;

QString chars(std::initializer_list<char32_t> list)
{
    QString s;
    for (char32_t c : list)
        s += QChar::fromUcs4(c);
    return s;
}

const QStringList& awkwardValues()
{
    static const QStringList values = [] {
        QString longText;
        for (int i = 0; i < 4000; ++i)
            longText += QStringLiteral("0123456789");
        QStringList v{
            // The first cell of every file: U+FEFF would read as a byte-order mark.
            chars({0xFEFF}) + QStringLiteral("first"),
            QStringLiteral("say \"hi\""), QStringLiteral("\"quoted\""), QStringLiteral("\""), QStringLiteral("\"\""),
            QStringLiteral("a,b"), QStringLiteral("a;b"), QStringLiteral("a\tb"), QStringLiteral("\tlead tab"),
            QStringLiteral("one\r\ntwo"), QStringLiteral("one\ntwo"), QStringLiteral("one\rtwo"), QStringLiteral("\r\n"),
            QStringLiteral("end\n"), QStringLiteral("\nstart"), QStringLiteral("a\r\n\r\nb"), QStringLiteral("\"a\"\nb\""),
            QStringLiteral("\u00E9\u00DF\u20AC\u4E2D\u0416"), chars({0x1F600, 0x10348, 0x2A6D6, 0x10FFFD}),
            QStringLiteral("007"), QStringLiteral("0001.50"), longText, QString(), QString(),
            QStringLiteral("a < b & c > d"), QStringLiteral("&amp; &lt; &#65; &nbsp;"), QStringLiteral("<tag x=\"1\">"),
            QStringLiteral("<B>not bold</B>"), chars({1, 2, 8, 0x0B, 0x0C, 0x1B, 0x1F, 0x7F}),
            QStringLiteral("nul") + QChar(0) + QStringLiteral("inside"), chars({0x85, 0x90, 0x9F}), chars({0xA0}),
            chars({0x2028, 0x2029}), chars({0xFFFE, 0xFFFF}), QStringLiteral("  pad  "), QStringLiteral(" "),
            QStringLiteral("~"), QStringLiteral("^"), QStringLiteral("$amp;"), QStringLiteral("x~y^z"),
            QStringLiteral("|"), QStringLiteral("#@*-+&"), QString(), QStringLiteral("last"),
        };
        // The last row ends in empty cells.
        while (v.size() % kCols != kCols - 2)
            v << QStringLiteral("filler");
        v << QString() << QString();
        return v;
    }();
    return values;
}

std::unique_ptr<TExtStringGridInput> awkwardGrid(const std::function<bool(const QString&)>& keep = {})
{
    QStringList values;
    for (const QString& v : awkwardValues())
        values << (keep && !keep(v) ? QString() : v);
    const int rows = int(values.size() + kCols - 1) / kCols;
    auto g = plainGrid(kCols, rows);
    g->EnableHTML = false; // markup in a text is characters here
    for (qsizetype i = 0; i < values.size(); ++i)
        g->SetCells(int(i % kCols), int(i / kCols), values[i]);
    return g;
}

// A text as a test message shows it: control characters as codes, long texts cut.
std::string show(const QString& t)
{
    QString r;
    for (QChar c : t.left(60)) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) || c.isSurrogate() || c.unicode() >= 0xFFFE)
            r += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            r += c;
    }
    if (t.size() > 60)
        r += QStringLiteral("... (%1 characters)").arg(t.size());
    return "\"" + r.toStdString() + "\"";
}

using Expect = std::function<QString(const QString&)>;

QString same(const QString& v)
{
    return v;
}

// The grid read back against the source grid's values as the format changes them.
void expectGrid(TExtStringGrid& source, TExtStringGrid& back, const Expect& expect, const std::string& what)
{
    ASSERT_GE(back.RowCount(), source.RowCount()) << what;
    ASSERT_GE(back.ColCount(), source.ColCount()) << what;
    int wrong = 0;
    for (int r = 0; r < source.RowCount(); ++r)
        for (int c = 0; c < source.ColCount(); ++c) {
            const QString want = expect(source.Cells(c, r));
            if (back.Cells(c, r) != want && ++wrong <= 5)
                ADD_FAILURE() << what << ": cell " << c << "," << r << " reads back " << show(back.Cells(c, r))
                              << ", expected " << show(want);
        }
    for (int r = source.RowCount(); r < back.RowCount(); ++r)
        for (int c = 0; c < back.ColCount(); ++c)
            EXPECT_EQ(back.Cells(c, r), QString()) << what << ": a row more than written, " << c << "," << r;
}

// An outside reader's rows against the source grid.
void expectRows(TExtStringGrid& source, const QJsonArray& rows, const Expect& expect, const std::string& what)
{
    ASSERT_EQ(rows.size(), source.RowCount()) << what;
    int wrong = 0;
    for (int r = 0; r < source.RowCount(); ++r) {
        const QJsonArray row = rows[r].toArray();
        ASSERT_EQ(row.size(), source.ColCount()) << what << ": fields of row " << r;
        for (int c = 0; c < source.ColCount(); ++c) {
            const QString want = expect(source.Cells(c, r));
            if (row[c].toString() != want && ++wrong <= 5)
                ADD_FAILURE() << what << ": cell " << c << "," << r << " reads " << show(row[c].toString())
                              << ", expected " << show(want);
        }
    }
}

QJsonValue readOutside(const QStringList& args)
{
    bool ok = false;
    QString error;
    const QJsonValue v = runReader(args, ok, error);
    EXPECT_TRUE(ok) << args.join(u' ').toStdString() << ": " << error.toStdString();
    return v;
}

QString firstLine(const QString& t)
{
    qsizetype i = 0;
    while (i < t.size() && t[i] != u'\r' && t[i] != u'\n')
        ++i;
    return t.left(i);
}

int charCount(const QString& t)
{
    return int(t.toUcs4().size());
}

// Characters XML 1.0 has no place for, as the XML and XHTML writers put them: U+FFFD.
QString xmlCharacters(const QString& t)
{
    QString r;
    for (char32_t c : t.toUcs4()) {
        const bool ok = c == 9 || c == 10 || c == 13 || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
                        || c >= 0x10000;
        const char32_t out = ok ? c : 0xFFFD;
        r += QChar::fromUcs4(out);
    }
    return r;
}

QString vtAsLineBreak(QString t)
{
    return t.replace(QChar(11), QStringLiteral("\r\n"));
}

// Four columns, one of them fixed, and `rows` rows, the last a footer row holding `footer` in
// column 1; the data cells hold `data`, or their own names ("b1", "c2", ...) when it is empty;
// the fixed cells are not saved.
auto gridWithFooter(int rows, const QString& data, const QString& footer)
{
    auto g = makeGrid(4, rows);
    g->SetFixedFooters(1);
    g->SaveFixedCells = false;
    for (int r = 1; r < rows - 1; ++r)
        for (int c = 1; c < 4; ++c)
            g->SetCells(c, r, data.isEmpty() ? QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r) : data);
    g->SetCells(1, rows - 1, footer);
    return g;
}

} // namespace

TEST(RoundTrip, CsvKeepsEveryValueWithEveryDelimiterAndQuoting)
{
    SKIP_WITHOUT_OUTSIDE_READERS("csv");
    TempDir dir;
    // Character 11 is read as the older writers' line break: the one stated change.
    const Expect expect = vtAsLineBreak;
    struct Variant {
        QChar delimiter;
        bool alwaysQuotes, quoteEmpty, unicode;
    };
    const Variant variants[] = {
        {QChar(), false, true, false}, // "," written, the delimiter detected on reading
        {QChar(u','), false, false, false}, {QChar(u';'), true, true, true},
        {QChar(u'\t'), false, false, true}, {QChar(u'|'), false, true, false},
    };
    for (const Variant& v : variants) {
        const std::string what = "CSV with delimiter " + QString(v.delimiter.isNull() ? QChar(u'0') : v.delimiter).toStdString()
                                 + (v.alwaysQuotes ? ", AlwaysQuotes" : "") + (v.quoteEmpty ? ", QuoteEmptyCells" : "");
        auto a = awkwardGrid();
        a->Delimiter = v.delimiter;
        a->AlwaysQuotes = v.alwaysQuotes;
        a->QuoteEmptyCells = v.quoteEmpty;
        SaveToCSV(*a, dir.file("t.csv"), v.unicode);
        auto b = plainGrid(1, 1);
        b->Delimiter = v.delimiter;
        LoadFromCSV(*b, dir.file("t.csv"));
        EXPECT_EQ(b->RowCount(), a->RowCount()) << what;
        EXPECT_EQ(b->ColCount(), a->ColCount()) << what;
        expectGrid(*a, *b, expect, what);
        const QString d = v.delimiter.isNull() ? QStringLiteral(",") : QString(v.delimiter);
        expectRows(*a, readOutside({"csv", dir.file("t.csv"), d}).toArray(), expect, what + ", Python's csv");
    }
}

TEST(RoundTrip, JavaCsvKeepsEveryValueButItsOwnMarks)
{
    SKIP_WITHOUT_OUTSIDE_READERS("csv");
    TempDir dir;
    // Every line break reads back as CR LF; a "~" is a line break and a cell "^" an empty one.
    const Expect expect = [](const QString& v) {
        if (v == QLatin1String("^"))
            return QString();
        QString t = v;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("~")).replace(u'\r', u'~').replace(u'\n', u'~');
        return t.replace(u'~', QStringLiteral("\r\n"));
    };
    for (QChar d : {QChar(u','), QChar(u';')}) {
        auto a = awkwardGrid();
        a->JavaCSV = true;
        a->Delimiter = d;
        SaveToCSV(*a, dir.file("j.csv"), false);
        auto b = plainGrid(1, 1);
        b->JavaCSV = true;
        b->Delimiter = d;
        LoadFromCSV(*b, dir.file("j.csv"));
        EXPECT_EQ(b->ColCount(), a->ColCount());
        expectGrid(*a, *b, expect, "JavaCSV");
        expectRows(*a, readOutside({"csv", dir.file("j.csv"), QString(d), "--java"}).toArray(), expect,
                   "JavaCSV, Python's csv");
    }
}

TEST(RoundTrip, OemCsvRefusesACharacterCodePage850Lacks)
{
    SKIP_WITHOUT_OUTSIDE_READERS("csv");
    TempDir dir;
    auto a = awkwardGrid();
    a->OemConvert = true;
    dir.write("oem.csv", "before");
    try {
        SaveToCSV(*a, dir.file("oem.csv"), false);
        ADD_FAILURE() << "a character beyond the code page was written";
    } catch (const platform::EExtGridError& e) {
        EXPECT_EQ(e.message(), "The OEM code page 850 has no character U+FEFF");
    }
    EXPECT_EQ(dir.read("oem.csv"), "before") << "the file stays as it was";
    // What the page holds comes back exactly.
    auto fits = awkwardGrid([](const QString& v) {
        return platform::decodeCp850(platform::encodeCp850(v)) == v;
    });
    fits->OemConvert = true;
    SaveToCSV(*fits, dir.file("oem.csv"), false);
    auto b = plainGrid(1, 1);
    b->OemConvert = true;
    LoadFromCSV(*b, dir.file("oem.csv"));
    expectGrid(*fits, *b, vtAsLineBreak, "CSV in code page 850");
    expectRows(*fits, readOutside({"csv", dir.file("oem.csv"), ",", "--cp850"}).toArray(), vtAsLineBreak,
               "CSV in code page 850, Python's csv");
}

TEST(RoundTrip, FixedWidthKeepsTheFirstLineOfEachValue)
{
    SKIP_WITHOUT_OUTSIDE_READERS("csv");
    TempDir dir;
    auto a = awkwardGrid();
    QList<int> widths;
    SaveToFixed(*a, dir.file("f.txt"), widths);
    ASSERT_EQ(widths.size(), kCols);
    QList<int> positions{1};
    QStringList widthArgs;
    for (int w : widths) {
        positions << positions.last() + w;
        widthArgs << QString::number(w);
    }
    // One line per row: a value is cut at its first line break and padded to its width.
    auto expectIn = [&](int col) {
        return [w = widths[col]](const QString& v) {
            const QString t = firstLine(v);
            return t + QString(w - charCount(t), u' ');
        };
    };
    auto b = plainGrid(1, 1);
    LoadFromFixed(*b, dir.file("f.txt"), positions, -1, false);
    EXPECT_EQ(b->RowCount(), a->RowCount());
    const QJsonArray rows = readOutside(QStringList{"fixed", dir.file("f.txt")} + widthArgs).toArray();
    for (int c = 0; c < kCols; ++c) {
        auto column = [&](TExtStringGrid& g) {
            auto one = plainGrid(1, g.RowCount());
            for (int r = 0; r < g.RowCount(); ++r)
                one->SetCells(0, r, g.Cells(c, r));
            return one;
        };
        auto src = column(*a);
        auto got = column(*b);
        expectGrid(*src, *got, expectIn(c), "fixed width, column " + std::to_string(c));
        QJsonArray outside;
        for (const QJsonValue& row : rows)
            outside.append(QJsonArray{row.toArray()[c]});
        expectRows(*src, outside, expectIn(c), "fixed width, Python, column " + std::to_string(c));
    }
    // Trimmed, the padding goes (and blanks at the ends of a value with it).
    auto trimmed = plainGrid(1, 1);
    LoadFromFixed(*trimmed, dir.file("f.txt"), positions, -1, true);
    expectGrid(*a, *trimmed, [](const QString& v) { return firstLine(v).trimmed(); }, "fixed width, trimmed");
}

TEST(RoundTrip, ColumnAlignedTextShowsTheFirstLineOfEachValue)
{
    SKIP_WITHOUT_OUTSIDE_READERS("csv");
    TempDir dir;
    auto a = awkwardGrid();
    SaveToASCII(*a, dir.file("a.txt"), false);
    // Each column as wide as its longest first line, and one blank after it.
    QStringList widthArgs;
    QList<int> widths;
    for (int c = 0; c < kCols; ++c) {
        int w = 0;
        for (int r = 0; r < a->RowCount(); ++r)
            w = std::max(w, charCount(firstLine(a->Cells(c, r))));
        widths << w + 1;
        widthArgs << QString::number(w + 1);
    }
    const QJsonArray rows = readOutside(QStringList{"fixed", dir.file("a.txt")} + widthArgs).toArray();
    ASSERT_EQ(rows.size(), a->RowCount()) << "one line per row";
    for (int r = 0; r < a->RowCount(); ++r)
        for (int c = 0; c < kCols; ++c) {
            const QString t = firstLine(a->Cells(c, r));
            EXPECT_EQ(rows[r].toArray()[c].toString(), t + QString(widths[c] - charCount(t), u' '))
                << "cell " << c << "," << r << ": " << show(t);
        }
}

TEST(RoundTrip, TextCellFileAndStreamKeepEveryValue)
{
    SKIP_WITHOUT_OUTSIDE_READERS("csv");
    TempDir dir;
    auto a = awkwardGrid();
    for (bool unicode : {false, true}) {
        SaveToFile(*a, dir.file("cells.txt"), unicode);
        auto b = plainGrid(1, 1);
        b->Multilinecells = true;
        LoadFromFile(*b, dir.file("cells.txt"));
        expectGrid(*a, *b, same, unicode ? "text cell file, UTF-16" : "text cell file");
        expectRows(*a, readOutside({"cells", dir.file("cells.txt")}).toArray(), same, "text cell file, Python");
        // Without Multilinecells a text is read up to its first CR.
        auto single = plainGrid(1, 1);
        LoadFromFile(*single, dir.file("cells.txt"));
        expectGrid(*a, *single, [](const QString& v) { return v.left(v.indexOf(u'\r')); },
                   "text cell file without Multilinecells");
    }
    QByteArray stream;
    SaveToStream(*a, stream);
    stream += "after";
    auto b = plainGrid(1, 1);
    b->Multilinecells = true;
    qsizetype pos = 0;
    LoadFromStream(*b, stream, pos);
    EXPECT_EQ(stream.mid(pos), "after");
    expectGrid(*a, *b, same, "text cell stream");
}

TEST(RoundTrip, BinaryCellStreamKeepsEveryValue)
{
    auto a = awkwardGrid();
    auto b = plainGrid(1, 1);
    LoadFromBinStream(*b, SaveToBinStream(*a));
    expectGrid(*a, *b, same, "binary cell stream");
}

TEST(RoundTrip, HtmlDeclaresItsEncodingAndKeepsEveryValueButNul)
{
    SKIP_WITHOUT_OUTSIDE_READERS("html5lib");
    TempDir dir;
    // A NUL has no place in HTML (parsers drop it): it is written as U+FFFD. An empty cell is
    // written as one no-break space, so a cell holding just that reads back empty.
    const Expect expect = [](const QString& v) {
        if (v == QString(QChar(0xA0)))
            return QString();
        return QString(v).replace(QChar(0), QChar(QChar::ReplacementCharacter));
    };
    for (bool unicode : {false, true}) {
        auto a = awkwardGrid();
        SaveToHTML(*a, dir.file("t.html"), false, unicode);
        const QJsonObject result = readOutside({"html", dir.file("t.html")}).toObject();
        EXPECT_EQ(result["encoding"].toString(), unicode ? "utf-16le" : "utf-8");
        expectRows(*a, result["rows"].toArray(), expect, unicode ? "HTML in UTF-16, html5lib" : "HTML, html5lib");
    }
}

TEST(RoundTrip, XhtmlIsWellFormedAndKeepsWhatXmlCanHold)
{
    SKIP_WITHOUT_OUTSIDE_READERS("lxml", "html5lib");
    TempDir dir;
    const Expect expect = [](const QString& v) { return v == QString(QChar(0xA0)) ? QString() : xmlCharacters(v); };
    for (bool unicode : {false, true}) {
        auto a = awkwardGrid();
        a->HTMLSettings.XHTML = true;
        SaveToHTML(*a, dir.file("t.xhtml"), false, unicode);
        expectRows(*a, readOutside({"xhtml", dir.file("t.xhtml")}).toArray(), expect, "XHTML, lxml");
        const QJsonObject html = readOutside({"html", dir.file("t.xhtml")}).toObject();
        EXPECT_EQ(html["encoding"].toString(), unicode ? "utf-16le" : "utf-8");
        expectRows(*a, html["rows"].toArray(), expect, "XHTML, html5lib");
    }
}

TEST(RoundTrip, XmlKeepsWhatXmlCanHold)
{
    SKIP_WITHOUT_OUTSIDE_READERS("lxml");
    TempDir dir;
    // Characters XML cannot hold become U+FFFD; the grid's own coding reads "$amp;" as "&" and,
    // with QuoteEmptyCells, a text of two double quotes as an empty one.
    const Expect expect = [](const QString& v) {
        QString t = xmlCharacters(v).replace(QLatin1String("$amp;"), QLatin1String("&"));
        return t == QLatin1String("\"\"") ? QString() : t;
    };
    for (const char* encoding : {"ISO-8859-1", "UTF-8", "UTF-16"}) {
        auto a = awkwardGrid();
        a->XMLEncoding = QString::fromLatin1(encoding);
        SaveToXML(*a, dir.file("t.xml"), "GRID", "ROW", nullptr, true);
        auto b = plainGrid(1, 1);
        LoadFromXML(*b, dir.file("t.xml"));
        EXPECT_EQ(b->RowCount(), a->RowCount()) << encoding;
        expectGrid(*a, *b, expect, std::string("XML in ") + encoding);
        expectRows(*a, readOutside({"xml", dir.file("t.xml"), "--quote-empty"}).toArray(), expect,
                   std::string("XML in ") + encoding + ", lxml");
    }
}

TEST(RoundTrip, ClipboardTextKeepsEveryValue)
{
    SKIP_WITHOUT_OUTSIDE_READERS("csv");
    TempDir dir;
    // Line breaks inside a cell travel as LF, as spreadsheets exchange them; character 11 is
    // read as CR LF (spreadsheets' mark of a line break).
    const Expect expect = [](const QString& v) {
        QString t = v;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        return vtAsLineBreak(t);
    };
    auto a = awkwardGrid();
    CopyToClipBoard(*a);
    const QString text = platform::clipboardData().text();
    // Pasted over old texts: an empty cell empties its target too.
    auto oldTexts = [&](int cols, int rows) {
        auto g = plainGrid(cols, rows);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                g->SetCells(c, r, QStringLiteral("old"));
        return g;
    };
    auto b = oldTexts(1, 1);
    b->setOptions(b->options() | platform::goEditing);
    PasteFromClipboard(*b);
    EXPECT_EQ(b->RowCount(), a->RowCount()) << "the copied rows and no more";
    EXPECT_EQ(b->ColCount(), a->ColCount());
    expectGrid(*a, *b, expect, "clipboard text");
    b = oldTexts(a->ColCount(), a->RowCount());
    b->setOptions(b->options() | platform::goEditing);
    PasteFromClipboard(*b);
    expectGrid(*a, *b, expect, "clipboard text over old texts");
    auto c = oldTexts(a->ColCount(), a->RowCount());
    SetSelectionAsText(*c, text);
    expectGrid(*a, *c, expect, "SetSelectionAsText");
    dir.write("clip.txt", "\xEF\xBB\xBF" + text.toUtf8()); // with a mark: the text's own U+FEFF stays
    expectRows(*a, readOutside({"tsv", dir.file("clip.txt")}).toArray(), expect, "clipboard text, Python's csv");
}

// A grid with a footer row whose save range leaves the fixed cells out writes its data rows
// only; reading such a file into a grid laid out the same way fills the data rows and leaves
// the footer row last, where the text formats keep its text (a binary whole-grid load starts
// from an empty grid).
TEST(RoundTrip, FilesWithoutFixedCellsLoadAboveTheFooterRow)
{
    struct Format {
        const char* name;
        bool keepsFooterText;
        std::function<void(TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir)> roundTrip;
    };
    const Format formats[] = {
        {"text cell file", true,
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToFile(from, dir.file("cells.txt"), false);
             LoadFromFile(to, dir.file("cells.txt"));
         }},
        {"text cell stream", true,
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir&) {
             QByteArray stream;
             SaveToStream(from, stream);
             qsizetype pos = 0;
             LoadFromStream(to, stream, pos);
         }},
        {"XML", true,
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToXML(from, dir.file("cells.xml"), "LIST", "ROW");
             LoadFromXML(to, dir.file("cells.xml"));
         }},
        {"binary file", false,
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToBinFile(from, dir.file("cells.bin"));
             LoadFromBinFile(to, dir.file("cells.bin"));
         }},
    };
    for (const Format& f : formats)
        for (int targetRows : {3, 6, 9}) {
            SCOPED_TRACE(QStringLiteral("%1 into %2 rows").arg(f.name).arg(targetRows).toStdString());
            TempDir dir;
            auto from = gridWithFooter(6, QString(), QStringLiteral("TOTAL"));
            auto to = gridWithFooter(targetRows, QStringLiteral("old"), QStringLiteral("SUM"));
            f.roundTrip(*from, *to, dir);
            EXPECT_EQ(to->RowCount(), 6);
            for (int r = 1; r <= 4; ++r)
                for (int c = 1; c < 4; ++c)
                    EXPECT_EQ(to->Cells(c, r), from->Cells(c, r)) << c << "," << r;
            EXPECT_EQ(to->Cells(1, 5), f.keepsFooterText ? "SUM" : "");
        }
}

// The footer row is the last real row: hidden, it leaves the last shown row a data row that the
// files without fixed cells hold and their readers fill, the hidden footer row keeping its text.
TEST(RoundTrip, AHiddenFooterRowLeavesTheLastShownRowInTheFile)
{
    using Trip = std::function<void(TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir)>;
    const std::pair<const char*, Trip> formats[] = {
        {"CSV",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToCSV(from, dir.file("cells.csv"), false);
             LoadFromCSV(to, dir.file("cells.csv"));
         }},
        {"text cell file",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToFile(from, dir.file("cells.txt"), false);
             LoadFromFile(to, dir.file("cells.txt"));
         }},
        {"XML",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToXML(from, dir.file("cells.xml"), "LIST", "ROW");
             LoadFromXML(to, dir.file("cells.xml"));
         }},
    };
    // One header row and column; data rows 1-4, then the footer row, hidden.
    auto withHiddenFooter = [](int rows, const QString& data, const QString& footer) {
        auto g = gridWithFooter(rows, data, footer);
        g->HideRow(rows - 1);
        return g;
    };
    for (const auto& [name, roundTrip] : formats)
        for (int targetRows : {4, 6, 8}) {
            SCOPED_TRACE(QStringLiteral("%1 into %2 rows").arg(QLatin1String(name)).arg(targetRows).toStdString());
            TempDir dir;
            auto from = withHiddenFooter(6, QString(), QStringLiteral("TOTAL"));
            EXPECT_EQ(from->SaveRowCount(), 4);
            auto to = withHiddenFooter(targetRows, QStringLiteral("old"), QStringLiteral("SUM"));
            roundTrip(*from, *to, dir);
            ASSERT_EQ(to->RowCount() + to->NumHiddenRows(), 6);
            for (int r = 1; r <= 4; ++r)
                for (int c = 1; c < 4; ++c)
                    EXPECT_EQ(to->AllCells(c, r), from->AllCells(c, r)) << c << "," << r;
            EXPECT_EQ(to->AllCells(1, 5), "SUM");
            EXPECT_TRUE(to->IsHiddenRow(5));
        }
}

// The same for a fixed right column: the file holds the columns between the fixed ones, and a
// grid laid out the same way reads them into the columns before its fixed right column, which
// keeps its text and stays last.
TEST(RoundTrip, FilesWithoutFixedCellsLoadBeforeTheFixedRightColumn)
{
    using Load = std::function<void(TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir)>;
    const std::pair<const char*, Load> formats[] = {
        {"text cell file",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToFile(from, dir.file("cells.txt"), false);
             LoadFromFile(to, dir.file("cells.txt"));
         }},
        {"text cell stream",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir&) {
             QByteArray stream;
             SaveToStream(from, stream);
             qsizetype pos = 0;
             LoadFromStream(to, stream, pos);
         }},
        {"XML",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToXML(from, dir.file("cells.xml"), "LIST", "ROW");
             LoadFromXML(to, dir.file("cells.xml"));
         }},
    };
    // One fixed column on the left, three data columns, the fixed right column.
    auto withRightColumn = [](int cols, const QString& data, const QString& right) {
        auto g = makeGrid(cols, 4);
        g->SetFixedRightCols(1);
        g->SaveFixedCells = false;
        for (int r = 1; r < 4; ++r) {
            for (int c = 1; c < cols - 1; ++c)
                g->SetCells(c, r, data.isEmpty() ? QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r) : data);
            g->SetCells(cols - 1, r, right);
        }
        return g;
    };
    for (const auto& [name, roundTrip] : formats)
        for (int targetCols : {3, 5, 7}) {
            SCOPED_TRACE(QStringLiteral("%1 into %2 columns").arg(name).arg(targetCols).toStdString());
            TempDir dir;
            auto from = withRightColumn(5, QString(), QStringLiteral("TOTAL"));
            auto to = withRightColumn(targetCols, QStringLiteral("old"), QStringLiteral("SUM"));
            roundTrip(*from, *to, dir);
            EXPECT_EQ(to->ColCount(), 5);
            for (int r = 1; r < 4; ++r) {
                for (int c = 1; c <= 3; ++c)
                    EXPECT_EQ(to->Cells(c, r), from->Cells(c, r)) << c << "," << r;
                EXPECT_EQ(to->Cells(4, r), "SUM") << r;
            }
        }
}

// With the fixed right column hidden, a file or stream still holds every data column and a grid
// laid out the same way reads each back into its place; the hidden fixed right column keeps
// its own text.
TEST(RoundTrip, EveryDataColumnComesBackWithTheFixedRightColumnHidden)
{
    using Trip = std::function<void(TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir)>;
    const std::pair<const char*, Trip> formats[] = {
        {"text cell file",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToFile(from, dir.file("cells.txt"), false);
             LoadFromFile(to, dir.file("cells.txt"));
         }},
        {"text cell stream",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir&) {
             QByteArray stream;
             SaveToStream(from, stream);
             qsizetype pos = 0;
             LoadFromStream(to, stream, pos);
         }},
    };
    // One fixed column on the left, data columns 1-3, the fixed right column 4 hidden.
    auto laidOut = [](const QString& data, const QString& right, bool saveHidden) {
        auto g = makeGrid(5, 4);
        g->SetFixedRightCols(1);
        g->SaveFixedCells = false;
        g->SaveHiddenCells = saveHidden;
        for (int r = 1; r < 4; ++r) {
            for (int c = 1; c <= 3; ++c)
                g->SetCells(c, r, data.isEmpty() ? QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r) : data);
            g->SetCells(4, r, right);
        }
        g->HideColumn(4);
        return g;
    };
    for (const auto& [name, roundTrip] : formats)
        for (const bool saveHidden : {false, true}) {
            SCOPED_TRACE(std::string(name) + (saveHidden ? " SaveHiddenCells" : ""));
            TempDir dir;
            auto from = laidOut(QString(), QStringLiteral("TOTAL"), saveHidden);
            auto to = laidOut(QStringLiteral("old"), QStringLiteral("SUM"), saveHidden);
            roundTrip(*from, *to, dir);
            EXPECT_EQ(to->TotalColCount(), 5);
            EXPECT_TRUE(to->IsHiddenColumn(4));
            for (int r = 1; r < 4; ++r) {
                for (int c = 1; c <= 3; ++c)
                    EXPECT_EQ(to->Cells(c, r), from->Cells(c, r)) << c << "," << r;
                EXPECT_EQ(to->Cells(4, r), "SUM") << r;
            }
        }
}

// With hidden cells saved, a hidden fixed right column is no data column: no writer writes its
// texts among the data columns of a save range that leaves the fixed columns out.
TEST(RoundTrip, AHiddenFixedRightColumnIsNotWrittenAsData)
{
    using Write = std::function<QString(TExtStringGridInput&, const TempDir&)>;
    auto read = [](const TempDir& dir, const char* name) { return QString::fromUtf8(dir.read(name)); };
    const std::pair<const char*, Write> writers[] = {
        {"CSV", [](TExtStringGridInput& g, const TempDir&) { return SaveToCSVString(g); }},
        {"text cell file",
         [&](TExtStringGridInput& g, const TempDir& dir) {
             SaveToFile(g, dir.file("cells.txt"), false);
             return read(dir, "cells.txt");
         }},
        {"fixed-width text",
         [&](TExtStringGridInput& g, const TempDir& dir) {
             QList<int> widths;
             SaveToFixed(g, dir.file("fixed.txt"), widths);
             return read(dir, "fixed.txt");
         }},
        {"XML",
         [&](TExtStringGridInput& g, const TempDir& dir) {
             SaveToXML(g, dir.file("cells.xml"), "LIST", "ROW");
             return read(dir, "cells.xml");
         }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        TempDir dir;
        // One fixed column, data columns 1-3 with column 2 hidden, the fixed right column 4 hidden.
        auto g = makeGrid(5, 3);
        g->SetFixedRightCols(1);
        g->SaveFixedCells = false;
        g->SaveHiddenCells = true;
        for (int r = 1; r < 3; ++r) {
            for (int c = 1; c <= 3; ++c)
                g->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
            g->SetCells(4, r, QStringLiteral("TOTAL"));
        }
        g->HideColumn(2);
        g->HideColumn(4);
        const QString text = write(*g, dir);
        for (const char* data : {"b1", "c1", "d1", "b2", "c2", "d2"})
            EXPECT_TRUE(text.contains(QLatin1String(data))) << data;
        EXPECT_FALSE(text.contains(QStringLiteral("TOTAL"))) << text.toStdString();
        if (QLatin1String(name) == QLatin1String("text cell file")) {
            EXPECT_TRUE(text.startsWith(QStringLiteral("3,2\r\n"))) << "three file columns, the hidden data one among them";
        }
    }
}

// With hidden cells saved and the fixed columns left out, the file starts at the first data
// column, also where a hidden column stands before the shown fixed one: the fixed column's
// texts are no field of it, the header counts the columns written, and a grid laid out the same
// way reads every field back into its own column with the fixed column left alone.
TEST(RoundTrip, AHiddenColumnBeforeTheFixedOneLeavesTheFixedColumnOutOfTheFile)
{
    using Write = std::function<QString(TExtStringGridInput&, const TempDir&)>;
    using Read = std::function<void(TExtStringGridInput&, const TempDir&)>;
    auto text = [](const TempDir& dir, const char* name) { return QString::fromUtf8(dir.read(name)); };
    struct Format {
        const char* name;
        Write write;
        Read read; // none: the format needs more than the file to be read
    };
    const Format formats[] = {
        {"CSV", [&](TExtStringGridInput& g, const TempDir& dir) {
             SaveToCSV(g, dir.file("cells.csv"), false);
             return text(dir, "cells.csv");
         },
         [](TExtStringGridInput& g, const TempDir& dir) { LoadFromCSV(g, dir.file("cells.csv")); }},
        {"text cell file",
         [&](TExtStringGridInput& g, const TempDir& dir) {
             SaveToFile(g, dir.file("cells.txt"), false);
             return text(dir, "cells.txt");
         },
         [](TExtStringGridInput& g, const TempDir& dir) { LoadFromFile(g, dir.file("cells.txt")); }},
        {"XML",
         [&](TExtStringGridInput& g, const TempDir& dir) {
             SaveToXML(g, dir.file("cells.xml"), "LIST", "ROW");
             return text(dir, "cells.xml");
         },
         [](TExtStringGridInput& g, const TempDir& dir) { LoadFromXML(g, dir.file("cells.xml")); }},
        {"fixed-width text",
         [&](TExtStringGridInput& g, const TempDir& dir) {
             QList<int> widths;
             SaveToFixed(g, dir.file("fixed.txt"), widths);
             return text(dir, "fixed.txt");
         },
         {}},
    };
    // Column 0 hidden, column 1 the shown fixed one, data columns 2-4; one header row.
    auto laidOut = [](const QString& data) {
        auto g = makeGrid(5, 3);
        g->SaveFixedCells = false;
        g->SaveHiddenCells = true;
        for (int r = 0; r < 3; ++r) {
            g->SetCells(0, r, QStringLiteral("gone%1").arg(r));
            g->SetCells(1, r, QStringLiteral("FIX%1").arg(r));
            for (int c = 2; c <= 4; ++c)
                g->SetCells(c, r, data.isEmpty() ? QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r) : data);
        }
        g->HideColumn(0);
        return g;
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        auto from = laidOut(QString());
        EXPECT_EQ(from->SaveColCount(), 3);
        const QString written = f.write(*from, dir);
        for (const char* data : {"c1", "d1", "e1", "c2", "d2", "e2"})
            EXPECT_TRUE(written.contains(QLatin1String(data))) << data;
        EXPECT_FALSE(written.contains(QStringLiteral("FIX"))) << written.toStdString();
        EXPECT_FALSE(written.contains(QStringLiteral("gone"))) << written.toStdString();
        if (QLatin1String(f.name) == QLatin1String("text cell file")) {
            EXPECT_TRUE(written.startsWith(QStringLiteral("3,2\r\n"))) << written.toStdString();
        }
        if (!f.read)
            continue;
        auto to = laidOut(QStringLiteral("old"));
        f.read(*to, dir);
        EXPECT_EQ(to->TotalColCount(), 5);
        for (int r = 1; r < 3; ++r) {
            EXPECT_EQ(to->Cells(1, r), QStringLiteral("FIX%1").arg(r)) << r;
            for (int c = 2; c <= 4; ++c)
                EXPECT_EQ(to->Cells(c, r), from->Cells(c, r)) << c << "," << r;
        }
    }
}

// A text cell file or stream made elsewhere may name cells past the counts its first line gives:
// they never reach the footer row, and a stream's column (it counts shown columns) never reaches
// past the last one, also where a column is hidden and hidden cells are saved.
TEST(RoundTrip, CellsPastTheLoadedRangeAreLeftOut)
{
    auto utf16Lines = [](const QStringList& lines) {
        QByteArray out;
        for (const QString& l : lines) {
            out.append(reinterpret_cast<const char*>(l.utf16()), l.size() * 2);
            out.append("\x0D\x00\x0A\x00", 4);
        }
        return out;
    };
    for (const bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "stream" : "file");
        TempDir dir;
        // One header row and column, four data rows, then the footer row.
        auto g = makeGrid(4, 6);
        g->SetFixedFooters(1);
        g->SaveFixedCells = false;
        g->SetCells(1, 5, QStringLiteral("SUM"));
        // A file names its cells from the grid's corner, a stream from the first saved cell.
        const QStringList text = stream ? QStringList{"3,4", "0,0,first", "0,4,INTO FOOTER"}
                                        : QStringList{"3,4", "1,1,first", "1,5,INTO FOOTER"};
        if (stream) {
            const QByteArray data = utf16Lines(text);
            qsizetype pos = 0;
            LoadFromStream(*g, data, pos);
        } else {
            const QString name = dir.file("cells.txt");
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write((text.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
            f.close();
            LoadFromFile(*g, name);
        }
        EXPECT_EQ(g->RowCount(), 6);
        EXPECT_EQ(g->Cells(1, 1), "first");
        EXPECT_EQ(g->Cells(1, 5), "SUM");
    }
    // A stream into a grid with a hidden column and SaveHiddenCells: the last shown column is
    // the last one it fills; a column past it is no cell of the grid.
    auto g = makeGrid(5, 3);
    g->SaveHiddenCells = true;
    g->HideColumn(2);
    ASSERT_EQ(g->ColCount(), 4);
    const int sc = g->SaveStartCol(), sr = g->SaveStartRow();
    const int cols = g->ColCount() - sc;
    qsizetype pos = 0;
    LoadFromStream(*g,
                   utf16Lines({QStringLiteral("%1,%2").arg(cols).arg(g->RowCount() - sr),
                               QStringLiteral("%1,%2,last").arg(cols - 1).arg(1 - sr),
                               QStringLiteral("%1,%2,PAST").arg(cols).arg(1 - sr)}),
                   pos);
    ASSERT_EQ(g->ColCount(), 4);
    EXPECT_EQ(g->Cells(4, 1), "last");
    g->UnHideColumn(2);
    g->SetColCount(g->ColCount() + 1);
    for (int c = 0; c < g->ColCount(); ++c)
        EXPECT_NE(g->Cells(c, 1), "PAST") << c;
}

// A grid whose header rows a lower row count cut takes them back before a load, as a higher
// count gives them back: the file fills the rows after the old header and before the footer rows
// the cut kept, as it does in the grid with its header rows back, where the load wrote data into
// the header row, or left records out and wrote one into the footer row.
TEST(RoundTrip, ALoadIntoAGridCutBelowItsHeaderRowsFillsTheRowsAfterThem)
{
    using Trip = std::function<void(TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir)>;
    const std::pair<const char*, Trip> formats[] = {
        {"CSV",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToCSV(from, dir.file("cells.csv"), false);
             LoadFromCSV(to, dir.file("cells.csv"));
         }},
        {"CSV inserted",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToCSV(from, dir.file("cells.csv"), false);
             InsertFromCSV(to, dir.file("cells.csv"));
         }},
        {"fixed width",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             QList<int> widths;
             SaveToFixed(from, dir.file("cells.txt"), widths);
             QList<int> positions{1};
             for (int w : widths)
                 positions << positions.last() + w;
             LoadFromFixed(to, dir.file("cells.txt"), positions, 0, true);
         }},
        {"text cell file",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToFile(from, dir.file("cells.txt"), false);
             LoadFromFile(to, dir.file("cells.txt"));
         }},
        {"text cell stream",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir&) {
             QByteArray stream;
             SaveToStream(from, stream);
             qsizetype pos = 0;
             LoadFromStream(to, stream, pos);
         }},
        {"XML",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToXML(from, dir.file("cells.xml"), "LIST", "ROW");
             LoadFromXML(to, dir.file("cells.xml"));
         }},
        {"XML by levels",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToXML(from, dir.file("cells.xml"), "LIST", "ROW", nullptr, true);
             LoadFromXML(to, dir.file("cells.xml"), true);
         }},
        {"binary file",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToBinFile(from, dir.file("cells.bin"));
             LoadFromBinFile(to, dir.file("cells.bin"));
         }},
    };
    const auto texts = [](TExtStringGridInput& g) {
        QStringList out;
        for (int r = 0; r < g.TotalRowCount(); ++r)
            for (int c = 0; c < g.TotalColCount(); ++c)
                out << g.AllCells(c, r);
        return out;
    };
    for (const auto& [name, trip] : formats)
        for (const bool saveFixed : {false, true})
            for (const int headers : {1, 2})
                for (int cutTo = 1; cutTo <= headers; ++cutTo) {
                    SCOPED_TRACE(testing::Message() << name << (saveFixed ? ", fixed cells saved, " : ", ") << headers
                                                    << " header rows, cut to " << cutTo);
                    TempDir dir;
                    auto from = gridWithFooter(6, QString(), QStringLiteral("TOTAL"));
                    from->SaveFixedCells = saveFixed;
                    // The grid laid out the same way, cut below its header rows, and the same
                    // grid with its header rows given back by a higher count.
                    const auto target = [&](bool cut) {
                        auto g = gridWithFooter(7, QStringLiteral("old"), QStringLiteral("SUM"));
                        g->SaveFixedCells = saveFixed;
                        g->SetFixedRows(headers);
                        for (int r = 0; r < headers; ++r)
                            g->SetCells(1, r, QStringLiteral("head%1").arg(r));
                        g->SetRowCount(cutTo);
                        EXPECT_TRUE(g->HeaderRowsCut());
                        if (!cut)
                            g->SetRowCount(g->HeaderBackRowCount());
                        return g;
                    };
                    auto cut = target(true);
                    auto back = target(false);
                    ASSERT_FALSE(back->HeaderRowsCut());
                    ASSERT_EQ(back->FixedRows(), headers);
                    trip(*from, *cut, dir);
                    trip(*from, *back, dir);
                    EXPECT_EQ(cut->RowCount(), back->RowCount());
                    EXPECT_EQ(cut->FixedRows(), back->FixedRows());
                    EXPECT_EQ(cut->FirstFooterRow(), back->FirstFooterRow());
                    EXPECT_EQ(texts(*cut), texts(*back));
                    if (!saveFixed && QLatin1String(name) == QLatin1String("CSV")) {
                        EXPECT_EQ(cut->Cells(1, 0), "head0");
                        EXPECT_EQ(cut->Cells(1, headers), "b1");
                        EXPECT_EQ(cut->Cells(1, cut->RowCount() - 1), "SUM");
                    }
                }
}

// A grid that holds its header rows and no row after them (a lower count cut the others off,
// empty footer rows among them, its data rows were removed, or all of them are hidden) has given
// its header rows up until rows come after them again. A load fills the rows after the header,
// as in the same grid with one empty data row: no record goes into a header row or a footer row,
// and the header rows stay header rows. (A file with the fixed cells holds the header itself.)
TEST(RoundTrip, ALoadIntoAGridOfHeaderRowsOnlyFillsTheRowsAfterThem)
{
    using Trip = std::function<void(TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir)>;
    struct Format {
        const char* name;
        Trip trip;
        bool appends; // adds the records after the grid's rows, the empty data row too
    };
    const Format formats[] = {
        {"CSV",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToCSV(from, dir.file("cells.csv"), false);
             LoadFromCSV(to, dir.file("cells.csv"));
         },
         false},
        {"CSV with progress",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToCSV(from, dir.file("cells.csv"), false);
             to.OnFileProgress = [](TExtStringGrid*, int) {};
             LoadFromCSV(to, dir.file("cells.csv"));
         },
         false},
        {"CSV inserted",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToCSV(from, dir.file("cells.csv"), false);
             InsertFromCSV(to, dir.file("cells.csv"));
         },
         true},
        {"fixed width",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             QList<int> widths;
             SaveToFixed(from, dir.file("cells.txt"), widths);
             QList<int> positions{1};
             for (int w : widths)
                 positions << positions.last() + w;
             LoadFromFixed(to, dir.file("cells.txt"), positions, -1, true);
         },
         false},
        {"text cell file",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToFile(from, dir.file("cells.txt"), false);
             LoadFromFile(to, dir.file("cells.txt"));
         },
         false},
        {"text cell stream",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir&) {
             QByteArray stream;
             SaveToStream(from, stream);
             qsizetype pos = 0;
             LoadFromStream(to, stream, pos);
         },
         false},
        {"XML",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToXML(from, dir.file("cells.xml"), "LIST", "ROW");
             LoadFromXML(to, dir.file("cells.xml"));
         },
         false},
        {"XML with field names",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToXML(from, dir.file("cells.xml"), "LIST", "ROW");
             LoadFromXML(to, dir.file("cells.xml"), false, true);
         },
         false},
        {"binary file",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToBinFile(from, dir.file("cells.bin"));
             LoadFromBinFile(to, dir.file("cells.bin"));
         },
         false},
        {"workbook",
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToXLS(from, dir.file("cells.xlsx"));
             LoadFromXLS(to, dir.file("cells.xlsx"));
         },
         false},
    };
    const auto texts = [](TExtStringGridInput& g) {
        QStringList out;
        for (int r = 0; r < g.TotalRowCount(); ++r)
            for (int c = 0; c < g.TotalColCount(); ++c)
                out << g.AllCells(c, r);
        return out;
    };
    // The header rows' cut: by a lower count (to `cutTo` rows, the footer rows empty), by the
    // removal of the rows after them, or with the rows after them hidden.
    enum Way { cut, removed, hidden };
    struct Case {
        Way way;
        int cutTo, footers;
    };
    for (const Format& f : formats)
        for (const bool saveFixed : {false, true})
            for (const int headers : {1, 2})
                for (const Case k : {Case{cut, 1, 0}, Case{cut, 2, 0}, Case{cut, 1, 2}, Case{cut, 2, 1},
                                     Case{removed, 0, 0}, Case{hidden, 0, 0}}) {
                    if (k.cutTo > headers)
                        continue;
                    SCOPED_TRACE(testing::Message()
                                 << f.name << (saveFixed ? ", fixed cells saved, " : ", ") << headers << " header rows, "
                                 << (k.way == cut ? "cut to " : k.way == removed ? "data rows removed" : "data rows hidden")
                                 << (k.way == cut ? std::to_string(k.cutTo) : std::string()) << ", " << k.footers
                                 << " footer rows");
                    TempDir dir;
                    auto from = makeGrid(4, 4);
                    from->SaveFixedCells = false;
                    for (int r = 1; r < 4; ++r)
                        for (int c = 1; c < 4; ++c)
                            from->SetCells(c, r, QStringLiteral("%1%2").arg(QChar(u'a' + c)).arg(r));
                    // The grid with its header rows, two data rows and its footer rows, whose
                    // data rows go; the same grid with one empty data row instead, or with its
                    // footer rows only, which keep it from giving the header rows up.
                    const auto target = [&](bool givenUp) {
                        auto g = makeGrid(4, headers + 2 + k.footers);
                        g->SaveFixedCells = saveFixed;
                        g->SetFixedRows(headers);
                        g->SetFixedFooters(k.footers);
                        for (int r = 0; r < headers; ++r)
                            g->SetCells(1, r, QStringLiteral("head%1").arg(r));
                        for (int r = headers; r < headers + 2; ++r)
                            g->SetCells(2, r, QStringLiteral("old"));
                        if (k.way == hidden) {
                            g->HideRows(headers, headers + 1);
                            if (!givenUp)
                                g->SetRowCount(headers + 1);
                        } else if (!givenUp && k.footers > 0) {
                            g->RemoveRows(headers, 2);
                        } else if (!givenUp) {
                            g->RemoveRows(headers + 1, 1);
                            g->SetCells(2, headers, QString());
                        } else if (k.way == cut) {
                            g->SetRowCount(k.cutTo);
                        } else {
                            g->RemoveRows(headers, 2);
                        }
                        EXPECT_EQ(g->FixedRows() < headers, givenUp);
                        return g;
                    };
                    auto givenUp = target(true);
                    auto back = target(false);
                    f.trip(*from, *givenUp, dir);
                    f.trip(*from, *back, dir);
                    if (f.appends && k.footers == 0)
                        back->RemoveRows(headers, 1);
                    EXPECT_EQ(givenUp->FixedRows(), headers);
                    EXPECT_EQ(givenUp->FixedRowsMin(), headers);
                    EXPECT_EQ(givenUp->RowCount(), back->RowCount());
                    EXPECT_EQ(givenUp->FirstFooterRow(), back->FirstFooterRow());
                    EXPECT_EQ(texts(*givenUp), texts(*back));
                    if (!saveFixed && QLatin1String(f.name) == QLatin1String("CSV")) {
                        EXPECT_EQ(givenUp->Cells(1, 0), "head0");
                        EXPECT_EQ(givenUp->Cells(1, headers), "b1");
                    }
                }
}

// A file with the fixed cells holds the footer row as a record: read into a grid with fewer rows,
// which takes the rows it needs, every record keeps its row, none moved down with the footer
// row's texts and written over by the next.
TEST(RoundTrip, AnXmlFileWithTheFooterRowFillsASmallerGridRecordByRecord)
{
    for (const int targetRows : {2, 3, 4}) {
        SCOPED_TRACE(testing::Message() << targetRows << " rows before");
        TempDir dir;
        auto from = gridWithFooter(5, QString(), QStringLiteral("TOTAL"));
        from->SaveFixedCells = true;
        SaveToXML(*from, dir.file("cells.xml"), "LIST", "ROW", nullptr, true);
        auto to = gridWithFooter(targetRows, QStringLiteral("old"), QStringLiteral("SUM"));
        to->SaveFixedCells = true;
        LoadFromXML(*to, dir.file("cells.xml"));
        ASSERT_EQ(to->RowCount(), 5);
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(to->Cells(c, r), from->Cells(c, r)) << c << "," << r;
        EXPECT_EQ(to->FirstFooterRow(), 4);
    }
}

// A file saved with the fixed cells holds the header and footer rows as records: read back into
// a grid of the same shape, a larger or a smaller one, every record comes back in its row, the
// file's footer record in the footer row, in place of the grid's own footer text.
TEST(RoundTrip, FilesWithTheFixedCellsGiveBackTheirFooterRecord)
{
    struct Format {
        const char* name;
        bool holdsEmptyRows; // the text cell file and the workbook hold the cells with text only
        std::function<void(TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir)> roundTrip;
    };
    const Format formats[] = {
        {"XML", true,
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToXML(from, dir.file("cells.xml"), "LIST", "ROW", nullptr, true);
             LoadFromXML(to, dir.file("cells.xml"));
         }},
        // Read by levels, each record of several fields is a row all the same.
        {"XML by levels", true,
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToXML(from, dir.file("cells.xml"), "LIST", "ROW", nullptr, true);
             LoadFromXML(to, dir.file("cells.xml"), true);
         }},
        {"text cell file", false,
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToFile(from, dir.file("cells.txt"), false);
             LoadFromFile(to, dir.file("cells.txt"));
         }},
        {"workbook", false,
         [](TExtStringGridInput& from, TExtStringGridInput& to, const TempDir& dir) {
             SaveToXLS(from, dir.file("cells.xls"));
             LoadFromXLS(to, dir.file("cells.xls"));
         }},
    };
    // An empty footer record is a row of the file all the same, written over the old footer text.
    for (const Format& f : formats)
        for (const bool emptyFooter : {false, true})
            for (const int targetRows : {3, 5, 6, 8}) {
                if (emptyFooter && !f.holdsEmptyRows)
                    continue;
                SCOPED_TRACE(testing::Message() << f.name << " into " << targetRows << " rows"
                                                << (emptyFooter ? ", the footer record empty" : ""));
                TempDir dir;
                auto from = gridWithFooter(5, QString(), emptyFooter ? QString() : QStringLiteral("TOTAL"));
                for (int c = 0; c < 4; ++c)
                    from->SetCells(c, 0, QStringLiteral("H%1").arg(c));
                for (int r = 1; r < (emptyFooter ? 4 : 5); ++r)
                    from->SetCells(0, r, QStringLiteral("R%1").arg(r));
                from->SaveFixedCells = true;
                auto to = gridWithFooter(targetRows, QStringLiteral("old"), QStringLiteral("SUM"));
                to->SaveFixedCells = true;
                f.roundTrip(*from, *to, dir);
                EXPECT_EQ(to->RowCount(), 5);
                if (to->RowCount() != 5)
                    continue;
                for (int r = 0; r < 5; ++r)
                    for (int c = 0; c < 4; ++c)
                        EXPECT_EQ(to->Cells(c, r), from->Cells(c, r)) << c << "," << r;
                EXPECT_EQ(to->FirstFooterRow(), 4);
            }
}
