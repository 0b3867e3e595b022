// Content export: golden HTML, RTF and CSV of a small tree with columns (an escaped text and a
// quoted field; tests/controls/tree/check_exports.py parses them with Python's html.parser and
// csv), and the rules around them: the node filter, the separators and quoting, the RTF
// character coding, the CF_HTML offsets, the clipboard blocks, the custom export's events and
// a cancelled export.
#include "TextTreeSupport.h"
#include "support/TempDir.h"

#include "controls/tree/LazyTreeTransfer.h"
#include "platform/core/FormatSettings.h"
#include "platform/fs/Files.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QProcess>
#include <gtest/gtest.h>

using namespace controls;
using namespace treetest;

namespace {

// The golden tree: three columns, two meters, a child with markup characters and quotes.
struct GoldenTree : TextTree {
    // Builds the golden tree with three captioned columns and main column 0. Meter 1 has a child,
    // and Meter 2 follows it. The child's texts carry the characters each format must escape or
    // quote. Every node is expanded before any export runs.
    GoldenTree()
        : TextTree(3)
    {
        tree->Header().Columns()[0]->SetText(QStringLiteral("Name"));
        tree->Header().Columns()[1]->SetText(QStringLiteral("Value"));
        // The ampersand in a caption puts the header row's escaping into the golden HTML and RTF
        // too.
        tree->Header().Columns()[2]->SetText(QStringLiteral("Note & more"));
        tree->Header().SetMainColumn(0);
        PLazyNode m1 = add(nullptr, {QStringLiteral("Meter 1"), QStringLiteral("12"), QStringLiteral("plain")});
        // Each field here tests one format. The "<", ">", "&" and quotes need HTML escaping. The
        // ";" and the doubled quotes test CSV quoting.
        add(m1, {QStringLiteral("Tariff <1> & \"x\""), QStringLiteral("3;5"), QStringLiteral("say \"hi\"")});
        // A comma that is not the separator in force stays unquoted.
        add(nullptr, {QStringLiteral("Meter 2"), QStringLiteral("7"), QStringLiteral("a,b")});
        tree->FullExpand();
    }
};

// Compares with tests/data/tree/<name>; VN_UPDATE_GOLDEN=1 writes the file instead.
void expectGolden(const QString& name, const QByteArray& bytes)
{
    // VN_TEST_DATA_DIR is a string literal, so the path is built by literal concatenation at
    // compile time.
    const QString path = QStringLiteral(VN_TEST_DATA_DIR "/tree/") + name;
    // With the variable set, the file is rewritten before the comparison, and the comparison below
    // still runs.
    if (qEnvironmentVariableIsSet("VN_UPDATE_GOLDEN")) {
        ASSERT_TRUE(platform::writeWholeFile(path, bytes));
    }
    // Streaming the name puts the golden file's name into the failure message.
    EXPECT_EQ(bytes, testing_support::dataFile(QStringLiteral("tree/") + name)) << name.toStdString();
}

// Sets the default locale for the scope's lifetime. When the scope ends it sets the C locale, so
// the reset also runs when a failed ASSERT leaves the test early.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(QLocale::c()); }
};

} // namespace

TEST(Export, GoldenHtmlRtfAndCsvOfATreeWithColumns)
{
    // The RTF output depends on the default locale, as the imperial test below shows, so pinning
    // it keeps the golden bytes the same on every machine.
    LocaleScope metric(QLocale(QLocale::German, QLocale::Germany));
    GoldenTree t;
    expectGolden(QStringLiteral("export.html"), t->ContentToHTML(tstAll, QStringLiteral("Meters \"all\"")).toUtf8());
    expectGolden(QStringLiteral("export.rtf"), t->ContentToRTF(tstAll));
    // A clipboard block carries one trailing NUL. The golden file holds the text without it.
    QByteArray csv = t->ContentToClipboard(CF_CSV(), tstAll);
    ASSERT_TRUE(csv.endsWith('\0'));
    csv.chop(1);
    expectGolden(QStringLiteral("export.csv"), csv);
}

TEST(Export, HtmlWithoutColumnsHasNoHeaderAndIndentsOnlyDeeperLevels)
{
    TextTree t;
    PLazyNode a = t.add(nullptr, {QStringLiteral("a<b")});
    t.add(a, {QStringLiteral("child")});
    t->FullExpand();
    const QString html = t->ContentToHTML(tstAll);
    EXPECT_FALSE(html.contains(QLatin1String("<tr class=\"header\"")));
    // The tree is two levels deep, so the table is two cells wide. The top row's text spans both
    // cells (colspan 2), and the child's text sits after its one indent cell.
    EXPECT_EQ(html.count(QLatin1String(" <tr class=\"default\">")), 2);
    // One indent cell, for the child; the text's markup characters are escaped.
    EXPECT_EQ(html.count(QLatin1String("&nbsp;")), 1);
    EXPECT_TRUE(html.contains(QLatin1String(">a&lt;b</td>")));
    EXPECT_TRUE(html.contains(QLatin1String(" colspan=\"2\"")));
    EXPECT_TRUE(html.endsWith(QLatin1String("</table>")));
}

TEST(Export, SeparatedTextQuotesFieldsThatWouldSplitOrBreakTheLine)
{
    struct Row {
        const char* text;
        const char* written;
    };
    // The separator here is ";". A field is quoted when it contains ";", a quote, LF or CR, and
    // inner quotes are doubled. For example, say "hi" is written as "say ""hi""". A comma is no
    // separator here, so "a,b" stays bare.
    const Row rows[] = {
        {"plain", "plain"},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\nlines", "\"two\nlines\""},
        {"cr\rhere", "\"cr\rhere\""},
        {"a,b", "a,b"},
    };
    for (const Row& row : rows) {
        // One column: the first line is its caption, C0, and every line ends in CRLF.
        TextTree t(1);
        t.add(nullptr, {QString::fromUtf8(row.text)});
        const QString text = t->ContentToText(tstAll, QStringLiteral(";"));
        EXPECT_EQ(text, QStringLiteral("C0\r\n") + QString::fromUtf8(row.written) + QStringLiteral("\r\n")) << row.text;
    }
    // Without columns the same rule holds, after the level's separators.
    TextTree flat;
    PLazyNode p = flat.add(nullptr, {QStringLiteral("p")});
    flat.add(p, {QStringLiteral("x;y")});
    // The child is preceded by one bare separator for its level. Only its own field is quoted.
    EXPECT_EQ(flat->ContentToText(tstAll, QStringLiteral(";")), QStringLiteral("p\r\n;\"x;y\"\r\n"));
}

TEST(Export, RtfCodesEveryCharacterAndTheFontAndColourTables)
{
    LocaleScope imperial(QLocale(QLocale::English, QLocale::UnitedStates));
    TextTree t;
    t.add(nullptr, {QStringLiteral("A") + QChar(0xFFFD) + QStringLiteral("\r\nB")});
    const QByteArray rtf = t->ContentToRTF(tstAll);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1043{\\fonttbl{\\f0 DejaVu Sans;}}"));
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red0\\green0\\blue0;}\\paperw15840\\paperh12240\\margl720"));
    // Letters too are written as \u codes; above 32767 the code is negative; CR goes, LF breaks.
    EXPECT_TRUE(rtf.contains("\\f0\\cf1\\fs16 \\u65\\'3f\\u-3\\'3f{\\par}\\u66\\'3f\\cell\\row\r\n"));
    EXPECT_TRUE(rtf.endsWith("\\pard\\par}"));
    for (char c : rtf)
        EXPECT_LT(static_cast<unsigned char>(c), 0x80);
}

TEST(Export, CfHtmlHeaderCountsItsOwnBytes)
{
    // The header's numbers are eight digits wide, so its length is fixed. An empty fragment gives
    // StartHTML 97 (the header's own length), fragment offsets 269 and a total of 301. That leaves
    // 172 bytes of wrapper before the fragment and 32 bytes after it.
    const QByteArray empty = TCustomLazyStringTree::WrapInCFHTMLHeader(QByteArray());
    EXPECT_TRUE(empty.startsWith("Version:1.0\r\nStartHTML:00000097\r\nEndHTML:00000301\r\nStartFragment:00000269\r\n"
                                 "EndFragment:00000269\r\n"));
    EXPECT_EQ(empty.size(), 301);
    // é is two bytes in UTF-8, so the fragment is 9 bytes and EndHTML is 9 + 301 = 310. The
    // offsets count bytes, not characters.
    const QByteArray fragment("<b>\xC3\xA9</b>");
    const QByteArray block = TCustomLazyStringTree::WrapInCFHTMLHeader(fragment);
    EXPECT_EQ(block.mid(269, fragment.size()), fragment);
    EXPECT_TRUE(block.contains("EndHTML:" + QByteArray::number(fragment.size() + 301).rightJustified(8, '0')));
    // The HTML document starts right at StartHTML.
    EXPECT_EQ(block.mid(97, 9), QByteArray("<!DOCTYPE"));
}

TEST(Export, ClipboardBlocksOfEachTextFormat)
{
    TextTree t;
    t.add(nullptr, {QStringLiteral("caf") + QChar(0xE9)});
    const QByteArray ansi = t->ContentToClipboard(CF_TEXT, tstAll);
    // CF_TEXT writes é as the single byte 0xE9, then CRLF and one NUL.
    EXPECT_EQ(ansi, QByteArray("caf\xE9\r\n", 6) + QByteArray(1, '\0'));
    const QByteArray unicode = t->ContentToClipboard(CF_UNICODETEXT, tstAll);
    // CF_UNICODETEXT is UTF-16 little-endian: 6 characters × 2 bytes, plus a two-byte NUL, is 14
    // bytes.
    EXPECT_EQ(unicode, QByteArray("c\0a\0f\0\xE9\0\r\0\n\0\0\0", 14));
    EXPECT_TRUE(t->ContentToClipboard(CF_RTF(), tstAll).endsWith(QByteArray("}\0", 2)));
    const QByteArray html = t->ContentToClipboard(CF_HTML(), tstAll);
    EXPECT_TRUE(html.startsWith("Version:1.0\r\n"));
    EXPECT_TRUE(html.contains("caf\xC3\xA9"));
    EXPECT_TRUE(t->ContentToClipboard(CF_LAZYTREE(), tstAll).isEmpty());
    // The list separator of the settings separates "CSV".
    platform::TFormatSettings settings = platform::FormatSettings();
    settings.ListSeparator = QLatin1Char(';');
    platform::SetFormatSettings(settings);
    TextTree two(2);
    two.add(nullptr, {QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(two->ContentToClipboard(CF_CSV(), tstAll), QByteArray("C0;C1\r\na;b\r\n", 12) + QByteArray(1, '\0'));
    platform::ResetFormatSettings();
}

TEST(Export, ExportModeFiltersHtmlRtfAndCustomButNotText)
{
    TextTree t;
    PLazyNode a = t.add(nullptr, {QStringLiteral("A")});
    PLazyNode a1 = t.add(a, {QStringLiteral("A1")});
    t.add(a1, {QStringLiteral("A1x")});
    t.add(nullptr, {QStringLiteral("B")});
    // A stays collapsed, so its child A1 is not exported. A1x is exported because its own parent
    // A1 is expanded, even though A1 itself is hidden.
    t->SetExpanded(a1, true); // A stays collapsed, A1 is expanded
    t->TreeOptions().SetExportMode(emVisibleDueToExpansion);
    const QString html = t->ContentToHTML(tstAll);
    EXPECT_TRUE(html.contains(QLatin1String(">A</td>")));
    EXPECT_FALSE(html.contains(QLatin1String(">A1</td>")));
    // Only the direct parent counts: the grandchild of the collapsed A is exported.
    EXPECT_TRUE(html.contains(QLatin1String(">A1x</td>")));
    EXPECT_FALSE(t->ContentToRTF(tstAll).contains("\\u65\\'3f\\u49\\'3f\\cell"));
    // ContentToText ignores the export mode: all four nodes come out, with one tab per level.
    EXPECT_EQ(t->ContentToText(tstAll, QStringLiteral("\t")), QStringLiteral("A\r\n\tA1\r\n\t\tA1x\r\nB\r\n"));

    // Under emChecked only B qualifies. It is the only node given a checkbox and a checked state.
    t->TreeOptions().SetExportMode(emChecked);
    t->SetCheckType(t.find(QStringLiteral("B")), ctCheckBox);
    t->SetCheckState(t.find(QStringLiteral("B")), csCheckedNormal);
    const QString checked = t->ContentToHTML(tstAll);
    EXPECT_TRUE(checked.contains(QLatin1String(">B</td>")));
    EXPECT_FALSE(checked.contains(QLatin1String(">A</td>")));
}

TEST(Export, CustomExportFiresItsEventsInOrderAndACancelStopsTheWalk)
{
    TextTree t(1);
    // The header is made visible, and the expected log includes the header and column events.
    t->Header().SetOptions(t->Header().Options() + hoVisible);
    t.add(nullptr, {QStringLiteral("A")});
    t.add(nullptr, {QStringLiteral("B")});
    QStringList log;
    t->OnBeforeTreeExport = [&](TBaseLazyTree*, TLTExportType) { log << QStringLiteral("tree"); };
    t->OnAfterTreeExport = [&](TBaseLazyTree*, TLTExportType) { log << QStringLiteral("/tree"); };
    t->OnBeforeHeaderExport = [&](TBaseLazyTree*, TLTExportType) { log << QStringLiteral("header"); };
    t->OnColumnExport = [&](TBaseLazyTree*, TLTExportType, TLazyTreeColumn* c) { log << c->Text(); };
    t->OnNodeExport = [&](TBaseLazyTree* s, TLTExportType type, PLazyNode n, bool&) {
        log << QStringLiteral("%1 %2").arg(static_cast<TLazyStringTree*>(s)->GetText(n, 0)).arg(int(type));
    };
    t->ContentToCustom(tstAll);
    // The order is: tree start, header, each column, each node in tree order, tree end. The number
    // after each node's text is the export type cast to int, the same for both nodes.
    EXPECT_EQ(log.join(QLatin1Char(',')), QStringLiteral("tree,header,C0,A 6,B 6,/tree"));

    // OnBeforeNodeExport refusing a node skips it; cancelling ends the walk where it is.
    t->OnBeforeNodeExport = [](TBaseLazyTree* s, TLTExportType, PLazyNode n, bool& allowed) {
        allowed = static_cast<TLazyStringTree*>(s)->GetText(n, 0) != QLatin1String("A");
    };
    EXPECT_FALSE(t->ContentToHTML(tstAll).contains(QLatin1String(">A</td>")));
    // Cancelling from inside the walk stops it after at most one row, which the count of one
    // default row below checks.
    t->OnBeforeNodeExport = [](TBaseLazyTree* s, TLTExportType, PLazyNode, bool&) { s->CancelOperation(); };
    const QString cut = t->ContentToHTML(tstAll);
    EXPECT_EQ(cut.count(QLatin1String(" <tr class=\"default\">")), 1);
    // After a cancelled export, OperationCount is back to zero.
    EXPECT_EQ(t->OperationCount(), 0u);
}

TEST(Export, PaintTextFontAndStaticTextReachTheHtmlCell)
{
    TextTree t;
    t.add(nullptr, {QStringLiteral("bold")});
    t.add(nullptr, {QStringLiteral("plain")});
    // This reads column -1 to tell the two nodes apart; a font change made here shows up in the
    // HTML cell's style.
    t->OnPaintText = [](TBaseLazyTree* s, platform::Canvas& canvas, PLazyNode n, TColumnIndex, TVSTTextType) {
        if (static_cast<TLazyStringTree*>(s)->GetText(n, -1) == QLatin1String("bold"))
            canvas.font().font.setBold(true);
    };
    // The node data is the QStringList that TextTree stores. Normal text is the list's first
    // entry, and static text is "(s)".
    t->OnGetText = [](TBaseLazyTree*, PLazyNode n, TColumnIndex, TVSTTextType type, QString& text) {
        const QString name = reinterpret_cast<QStringList*>(NodeDataAddress(n))->value(0);
        text = type == ttNormal ? name : QStringLiteral("(s)");
    };
    // With toShowStaticText the static text follows the normal text after a blank, as in "plain
    // (s)". Only the bold node's cell carries a style attribute.
    t->StringTreeOptions().SetStringOptions({toShowStaticText});
    const QString html = t->ContentToHTML(tstAll);
    EXPECT_TRUE(html.contains(QLatin1String(" <td class=\"normalborder\"  style=\"{font-family: 'DejaVu Sans'; font-size: 11px; "
                                            "font-style: normal; font-weight: bold; ")));
    EXPECT_TRUE(html.contains(QLatin1String(" <td class=\"normalborder\"  height=\"18px\" align=left>plain (s)</td>")));
}

namespace {

// Python's csv on a file: its rows, or the reason it could not read them.
QJsonArray pythonCsv(const QString& file, const QStringList& flags, QString& error)
{
    QProcess p;
    // Runs the CSV reader script with "," as the delimiter, followed by the caller's flags.
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral(VN_SOURCE_DIR "/tests/controls/grid/io/readers/outside_readers.py"),
                        QStringLiteral("csv"), file, QStringLiteral(",")}
                + flags);
    // A timeout after 30 seconds, a crash or a non-zero exit returns an empty array, with stderr
    // in error.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = QString::fromUtf8(p.readAllStandardError());
        return QJsonArray();
    }
    // Output that is not valid JSON also gives an empty array, because fromJson returns a null
    // document.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).array();
}

} // namespace

TEST(Export, CsvFileHoldsTheCaptionsAndEveryColumnOfTheTopLevelNodes)
{
    // Skips rather than fails when the interpreter is absent.
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        GTEST_SKIP() << "/usr/bin/python3 is missing (scripts/setup installs it)";
    testing_support::TempDir dir;
    TextTree t(3);
    t->Header().Columns()[0]->SetText(QStringLiteral("Name, first"));
    t->Header().Columns()[1]->SetText(QStringLiteral("Say \"x\""));
    // ä fits Windows-1252, so this first save is written single-byte, with ä as 0xE4.
    t->Header().Columns()[2]->SetText(QStringLiteral("Z\u00E4hler"));
    // The empty third text is written as one blank. The child on the next line is not written,
    // because only top-level nodes go into the file.
    PLazyNode a = t.add(nullptr, {QStringLiteral("a,b"), QStringLiteral("two\r\nlines"), QString()});
    t.add(a, {QStringLiteral("child"), QStringLiteral("not"), QStringLiteral("written")});
    t.add(nullptr, {QStringLiteral("\"q\""), QStringLiteral("\u00E9"), QStringLiteral("x")});
    const QString path = dir.file(QStringLiteral("tree.csv"));
    // With true, a captions line comes first. The later save with false starts directly at the
    // first row, after the byte order mark.
    ASSERT_TRUE(t->SaveToCSVFile(path, true));
    EXPECT_EQ(dir.read(QStringLiteral("tree.csv")),
              QByteArray("\"Name, first\",\"Say \"\"x\"\"\",\"Z\xE4hler\"\r\n"
                         "\"a,b\",\"two\r\nlines\",\" \"\r\n"
                         "\"\"\"q\"\"\",\"\xE9\",\"x\"\r\n"));
    QString error;
    // The flag tells the reader the file is Windows-1252, not UTF-8.
    const QJsonArray rows = pythonCsv(path, {QStringLiteral("--cp1252")}, error);
    ASSERT_EQ(rows.size(), 3) << error.toStdString();
    EXPECT_EQ(rows[0].toArray(), QJsonArray({"Name, first", "Say \"x\"", "Z\u00E4hler"}));
    EXPECT_EQ(rows[1].toArray(), QJsonArray({"a,b", "two\r\nlines", " "})); // an empty text as one blank
    EXPECT_EQ(rows[2].toArray(), QJsonArray({"\"q\"", "\u00E9", "x"}));
    // A character beyond Windows-1252: UTF-8 with its mark, every character kept.
    t.texts(t.find(QStringLiteral("a,b")))[2] = QStringLiteral("\u4E2D\U0001F600");
    // Invalidating the node after its data changes makes the export read the new text.
    t->InvalidateNode(t.find(QStringLiteral("a,b")));
    ASSERT_TRUE(t->SaveToCSVFile(path, false));
    EXPECT_TRUE(dir.read(QStringLiteral("tree.csv")).startsWith("\xEF\xBB\xBF\"a,b\""));
    const QJsonArray wide = pythonCsv(path, {}, error);
    // Two rows, because no captions line was written this time.
    ASSERT_EQ(wide.size(), 2) << error.toStdString();
    EXPECT_EQ(wide[0].toArray()[2].toString(), QStringLiteral("\u4E2D\U0001F600"));
}

// The exports follow the columns as the header shows them: in display order, without the
// hidden ones, the main column's indent where it stands, and a right-to-left tree's cells
// mirrored (left-aligned text written as right-aligned).
TEST(Export, ColumnsInDisplayOrderWithoutHiddenOnesAndMirroredRightToLeft)
{
    TextTree t(3);
    t->Header().SetMainColumn(0);
    for (int c = 0; c < 3; ++c)
        t->Header().Columns()[c]->SetWidth(96 + 48 * c);
    PLazyNode a = t.add(nullptr, {QStringLiteral("a"), QStringLiteral("a1"), QStringLiteral("a2")});
    t.add(a, {QStringLiteral("b"), QStringLiteral("b1"), QStringLiteral("b2")});
    t->FullExpand();
    t->Header().Columns()[0]->SetPosition(2); // C1, C2, C0: the main column last
    t->Header().Columns()[1]->SetOptions(t->Header().Columns()[1]->Options() - coVisible);
    // C0 is the main column and takes one field per level. Level 0 writes "a" and then an empty
    // field; level 1 writes an empty field and then "b".
    EXPECT_EQ(t->ContentToText(tstAll, QStringLiteral(";")), QStringLiteral("C2;C0\r\na2;a;\r\nb2;;b\r\n"));
    const QString html = t->ContentToHTML(tstAll);
    EXPECT_TRUE(html.contains(QLatin1String(">C2</th><th height=\"19px\" align=left colspan=\"2\"")));
    EXPECT_FALSE(html.contains(QLatin1String("C1")));
    EXPECT_TRUE(html.contains(QLatin1String(">b2</td> <td height=\"18px\" class=\"normalborder\">&nbsp;</td>")));
    const int dpi = t->logicalDpiX();
    // The cell edges are running totals of the visible widths: C2's 192, then 192 + 96 = 288,
    // converted to twips as px × 1440 / dpi. At 96 dpi that is 2880 and 4320.
    const QByteArray cells = "\\cellx" + QByteArray::number(qRound(192 * 1440.0 / dpi)) + "\\cellx" +
                             QByteArray::number(qRound(288 * 1440.0 / dpi)) + "\\pard";
    EXPECT_TRUE(t->ContentToRTF(tstAll).contains(cells));

    t->SetBiDiMode(bdRightToLeft);
    const QString mirrored = t->ContentToHTML(tstAll);
    EXPECT_EQ(mirrored.count(QLatin1String(" dir=\"rtl\" align=right")), 6);
    EXPECT_FALSE(mirrored.contains(QLatin1String("align=left")));
    const QByteArray rtf = t->ContentToRTF(tstAll);
    // Right-to-left, the left-aligned cells become \qr. The child's indent appears as a \tab
    // before its text.
    EXPECT_TRUE(rtf.contains("\\pard\\intbl\\qr\\tab  \\u98\\'3f\\cell")) << rtf.constData();
    TextTree flat;
    flat.add(nullptr, {QStringLiteral("x")});
    flat->SetBiDiMode(bdRightToLeft);
    // A tree without columns is mirrored the same way.
    EXPECT_TRUE(flat->ContentToHTML(tstAll).contains(QLatin1String(" dir=\"rtl\" align=right>x</td>")));
    EXPECT_TRUE(flat->ContentToRTF(tstAll).contains("\\pard\\intbl\\qr\\f0"));
}
