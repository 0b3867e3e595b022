// Where things land on the printed page, read back from a recording surface: the header and
// footer items at their places, pictures of the HTML renderer at their size, a cell graphic
// above or below its text, password cells, the pages the preview shows and the pages the
// print dialog's choice prints.
#include "PrintCheck.h"

#include "controls/grid/html/PictureContainer.h"
#include "controls/grid/print/GridPrint.h"
#include "platform/draw/Graphics.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QPushButton>
#include <QImage>
#include <QPainter>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest/QTest>
#include <cmath>
#include <map>
#include <gtest/gtest.h>

using namespace print_check;
using namespace controls::grid;
using controls::grid::print::TGridPrinter;
using testing_support::TempDir;

namespace {

std::unique_ptr<TExtStringGridInput> smallTable(int cols, int rows)
{
    auto g = std::make_unique<TExtStringGridInput>();
    g->SetColCount(cols);
    g->SetRowCount(rows);
    g->SetFixedCols(0);
    g->SetFixedRows(1);
    for (int c = 0; c < cols; ++c)
        g->SetCells(c, 0, QStringLiteral("Head%1").arg(c));
    for (int r = 1; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
            g->SetCells(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(10);
    g->PrintSettings.Font = g->PrintSettings.HeaderFont = g->PrintSettings.FooterFont = f;
    return g;
}

// A print read back: the text runs and pictures of each page, and each printed cell's rectangle
// (device pixels) by page, real column and row.
struct Recorded {
    int pages = 0;
    QSizeF page; // device pixels
    std::vector<TextRun> texts;
    std::vector<PagePicture> pictures;
    std::map<std::tuple<int, int, int>, QRectF> cells;

    const TextRun* run(const QString& text) const
    {
        for (const TextRun& t : texts)
            if (t.text == text)
                return &t;
        return nullptr;
    }
    QRectF cell(int col, int row, int page = 1) const
    {
        const auto it = cells.find({page, col, row});
        return it == cells.end() ? QRectF() : it->second;
    }
};

Recorded record(TExtStringGridInput& g, TGridPrinter& printer, QSizeF paper = QSizeF(2100, 2970),
                int dpi = RecordingDevice::kDpi)
{
    Recorded out;
    RecordingSurface surface(paper, dpi);
    RecordingEngine& engine = surface.engine();
    g.OnCustomCellDraw = [&](TExtStringGridPaint*, platform::Canvas&, int col, int row, TGridDrawState,
                             const platform::Rect& r, bool) {
        out.cells[{engine.page, col, row}] = QRectF(r.left, r.top, r.width(), r.height());
    };
    out.pages = printer.Print(surface);
    g.OnCustomCellDraw = nullptr;
    out.page = surface.devicePage();
    out.texts = engine.texts;
    out.pictures = engine.pictures;
    return out;
}

double device(double tenthsOfMm)
{
    return tenthsOfMm * RecordingDevice::kDpi / 254.0;
}

} // namespace

TEST(GridPrintPlaces, EachHeaderAndFooterItemStandsAtItsOwnPlace)
{
    // One item at each of the six places; each is found at its edge of the page (left at the
    // left margin, right at the right margin, centre in the middle) and in its band.
    auto g = smallTable(2, 3);
    TPrintSettings& s = g->PrintSettings;
    s.LeftSize = 150;
    s.RightSize = 100;
    struct Item {
        TPrintPosition pos;
        const char* text;
    };
    const Item items[] = {{ppTopLeft, "TopLeftText"},       {ppTopRight, "TopRightText"},
                          {ppTopCenter, "TopCentreText"},   {ppBottomLeft, "BottomLeftText"},
                          {ppBottomRight, "BottomRightText"}, {ppBottomCenter, "BottomCentreText"}};
    for (const Item& item : items) {
        SCOPED_TRACE(item.text);
        s.Title = item.pos;
        s.TitleText = QString::fromLatin1(item.text);
        TGridPrinter printer(*g);
        const Recorded out = record(*g, printer);
        const TextRun* t = out.run(s.TitleText);
        ASSERT_TRUE(t);
        const QRectF cells = out.cell(0, 0) | out.cell(1, 2);
        const bool top = item.pos <= ppTopCenter;
        if (top)
            EXPECT_LT(t->ink.bottom(), cells.top());
        else
            EXPECT_GT(t->ink.top(), cells.bottom());
        const double tolerance = device(15);
        switch (item.pos) {
        case ppTopLeft:
        case ppBottomLeft:
            EXPECT_NEAR(t->ink.left(), device(s.LeftSize), tolerance);
            break;
        case ppTopRight:
        case ppBottomRight:
            EXPECT_NEAR(t->ink.right(), out.page.width() - device(s.RightSize + 20), tolerance);
            break;
        default:
            EXPECT_NEAR(t->ink.center().x(), out.page.width() / 2, tolerance);
            break;
        }
    }
}

TEST(GridPrintPlaces, ImageListPicturesInHtmlPrintAtTheirSizeOnPaper)
{
    // A 16-pixel image of the list is 16/96 inch on paper, in a cell and in an HTML title, and
    // the title's picture keeps to the header, above the cells and clear of the header's texts.
    auto g = smallTable(2, 3);
    platform::TImageList images(16, 16);
    images.Add(platform::Bitmap(16, 16, platform::clRed));
    g->SetGridImages(&images);
    g->SetCells(1, 1, QStringLiteral("<img src=\"idx:0\"> <b>meter</b>"));
    TPrintSettings& s = g->PrintSettings;
    s.Title = ppTopLeft;
    s.TitleLines.Add(QStringLiteral("<img src=\"idx:0\"> <b>Meters</b>"));
    s.PageNr = ppTopRight;
    s.Date = ppTopLeft;
    TGridPrinter printer(*g);
    const Recorded out = record(*g, printer);
    const double side = 16.0 * RecordingDevice::kDpi / 96.0;
    const QRectF cell = out.cell(1, 1);
    ASSERT_FALSE(cell.isEmpty());
    const QRectF firstCell = out.cell(0, 0);
    int inCell = 0, inTitle = 0;
    for (const PagePicture& p : out.pictures) {
        SCOPED_TRACE(QStringLiteral("picture at %1,%2").arg(p.target.x()).arg(p.target.y()).toStdString());
        EXPECT_NEAR(p.target.width(), side, 2);
        EXPECT_NEAR(p.target.height(), side, 2);
        if (cell.contains(p.target.center())) {
            ++inCell;
            EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(p.target));
        } else {
            ++inTitle;
            EXPECT_LT(p.target.bottom(), firstCell.top() + 1);
            for (const TextRun& t : out.texts)
                if (t.ink.intersects(p.target))
                    ADD_FAILURE() << "the title's picture lies over \"" << t.text.toStdString() << "\"";
        }
    }
    EXPECT_EQ(inCell, 1);
    EXPECT_EQ(inTitle, 1);
}

TEST(GridPrintPlaces, HtmlSizesGivenInScreenPixelsKeepTheirSizeOnPaperAtEveryResolution)
{
    // Indents, list bullets, pictures and controls of HTML text are sized in screen pixels: on
    // paper each takes its screen size in 0.1 mm, whatever the printer's resolution, as the cells
    // around them do.
    struct Case {
        const char* name;
        const char* html;
    };
    const Case cases[] = {
        {"list item", "<ul><li>Level</ul>"},
        {"indent tag", "<ind x=\"60\"><b>Level</b>"},
        {"picture of a given size", "<img src=\"dot\" width=\"60\" height=\"30\"><b>Level</b>"},
        {"picture of its own size", "<img src=\"dot\"><b>Level</b>"},
        {"paragraph indent", "<p indent=\"60\"><b>Level</b>"},
        {"edit control", "<control type=\"EDIT\" width=\"80\" value=\"x\"><b>Level</b>"},
        {"check box control", "<control type=\"CHECK\" width=\"40\" value=\"TRUE\"><b>Level</b>"},
    };
    QImage red(24, 12, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
    }
    TPictureContainer container;
    TPictureItem* item = container.Items().Add();
    item->Name = QStringLiteral("dot");
    item->Picture().LoadFromStream(png);
    // What a print shows of the cell, in 0.1 mm: where its text starts in the cell, the column's
    // width, and the picture's size.
    struct Seen {
        double textInset = 0, column = 0, pictureWidth = 0, pictureHeight = 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seen seen[2];
        const int dpis[2] = {96, 600};
        for (int i = 0; i < 2; ++i) {
            auto g = smallTable(2, 3);
            g->PictureContainer = &container;
            g->SetCells(1, 1, QString::fromLatin1(c.html));
            TGridPrinter printer(*g);
            const Recorded out = record(*g, printer, QSizeF(2100, 2970), dpis[i]);
            const double toPaper = 254.0 / dpis[i];
            const QRectF cell = out.cell(1, 1);
            ASSERT_FALSE(cell.isEmpty());
            const TextRun* text = out.run(QStringLiteral("Level"));
            ASSERT_TRUE(text) << dpis[i] << " dpi";
            EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(text->ink)) << "the text leaves its cell at " << dpis[i] << " dpi";
            seen[i].textInset = (text->ink.left() - cell.left()) * toPaper;
            seen[i].column = g->MaxWidths[1];
            for (const PagePicture& p : out.pictures) {
                seen[i].pictureWidth = p.target.width() * toPaper;
                seen[i].pictureHeight = p.target.height() * toPaper;
            }
        }
        // One 96-dpi pixel is 2.6 units; the renderer's whole pixels add as much again.
        constexpr double tolerance = 6;
        EXPECT_NEAR(seen[0].textInset, seen[1].textInset, tolerance) << "where the text starts";
        EXPECT_NEAR(seen[0].column, seen[1].column, tolerance) << "the column's width";
        EXPECT_NEAR(seen[0].pictureWidth, seen[1].pictureWidth, tolerance) << "the picture's width";
        EXPECT_NEAR(seen[0].pictureHeight, seen[1].pictureHeight, tolerance) << "the picture's height";
    }
}

TEST(GridPrintPlaces, ARightToLeftGridPrintsItsColumnsMirrored)
{
    // The same grid printed left to right and right to left: every cell (the fixed column and a
    // merged block among them) stands as the mirror image within the room the columns take,
    // centred or from the left to the right margin; texts keep to the cell's side they start
    // from on screen; the page items stay where they are.
    for (bool centred : {true, false}) {
        SCOPED_TRACE(centred ? "centred" : "from the margins");
        auto g = smallTable(4, 5);
        g->SetFixedCols(1);
        g->MergeCells(1, 2, 2, 1);
        g->SetCells(1, 2, QStringLiteral("merged"));
        g->SetCells(2, 3, QStringLiteral("a much longer text than the others"));
        TPrintSettings& s = g->PrintSettings;
        s.Centered = centred;
        s.LeftSize = 150;
        s.RightSize = 100;
        s.Borders = pbAround;
        s.Title = ppTopLeft;
        s.TitleText = QStringLiteral("Report");
        s.PageNr = ppBottomRight;
        TGridPrinter printer(*g);
        const Recorded ltr = record(*g, printer);
        g->setLayoutDirection(Qt::RightToLeft);
        const Recorded rtl = record(*g, printer);
        ASSERT_EQ(ltr.pages, 1);
        ASSERT_EQ(rtl.pages, 1);
        ASSERT_EQ(rtl.cells.size(), ltr.cells.size());
        double left = 1e9, right = -1e9;
        for (const auto& [key, r] : ltr.cells) {
            left = std::min(left, r.left());
            right = std::max(right, r.right());
        }
        const double axis = left + (centred ? right : ltr.page.width() - device(s.RightSize));
        double rtlRight = -1e9;
        for (const auto& [key, r] : ltr.cells) {
            const QRectF m = rtl.cells.at(key);
            SCOPED_TRACE(QStringLiteral("cell %1,%2").arg(std::get<1>(key)).arg(std::get<2>(key)).toStdString());
            EXPECT_NEAR(m.left(), axis - r.right(), 2);
            EXPECT_NEAR(m.right(), axis - r.left(), 2);
            EXPECT_NEAR(m.top(), r.top(), 1);
            EXPECT_NEAR(m.height(), r.height(), 1);
            rtlRight = std::max(rtlRight, m.right());
        }
        // The first column at the right: the fixed one, and at the right margin when not centred.
        EXPECT_NEAR(rtl.cell(0, 1).right(), rtlRight, 1);
        if (!centred) {
            EXPECT_NEAR(rtlRight, rtl.page.width() - device(s.RightSize), 2);
        }
        for (const TextRun& t : rtl.texts)
            EXPECT_TRUE(QRectF(QPointF(0, 0), rtl.page).contains(t.ink)) << "\"" << t.text.toStdString() << "\" leaves the paper";
        // A left-aligned text starts at the cell's right, as the screen shows it.
        const TextRun* shortText = rtl.run(QStringLiteral("r1c2"));
        ASSERT_TRUE(shortText);
        const QRectF wide = rtl.cell(2, 1);
        EXPECT_GT(shortText->ink.left(), wide.center().x());
        EXPECT_LT(shortText->ink.right(), wide.right() + 1);
        const TextRun* merged = rtl.run(QStringLiteral("merged"));
        ASSERT_TRUE(merged);
        EXPECT_TRUE(rtl.cell(1, 2).contains(merged->ink));
        for (const char* item : {"Report", "1"}) {
            const TextRun* a = ltr.run(QString::fromLatin1(item));
            const TextRun* b = rtl.run(QString::fromLatin1(item));
            ASSERT_TRUE(a && b) << item;
            EXPECT_NEAR(a->ink.left(), b->ink.left(), 1) << item;
            EXPECT_NEAR(a->ink.top(), b->ink.top(), 1) << item;
        }
    }
}

TEST(GridPrintPlaces, AGraphicAboveOrBelowItsTextLeavesTheTextItsRoom)
{
    for (TCellVAlign v : {vaAboveText, vaUnderText}) {
        SCOPED_TRACE(v == vaAboveText ? "above" : "under");
        auto g = smallTable(2, 4);
        platform::Bitmap bitmap(24, 24, platform::clRed);
        g->AddBitmap(1, 1, &bitmap, false, haLeft, v);
        g->SetCells(1, 1, QStringLiteral("Pressure"));
        g->PrintSettings.PrintGraphics = true;
        TGridPrinter printer(*g);
        const Recorded out = record(*g, printer);
        const TextRun* text = out.run(QStringLiteral("Pressure"));
        ASSERT_TRUE(text);
        ASSERT_EQ(out.pictures.size(), 1u);
        const QRectF picture = out.pictures[0].target;
        const QRectF cell = out.cell(1, 1);
        EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(text->ink)) << "the text leaves its cell";
        EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(picture));
        if (v == vaAboveText)
            EXPECT_GE(text->ink.top(), picture.bottom());
        else
            EXPECT_LE(text->ink.bottom(), picture.top());
        // The next row starts below both.
        EXPECT_GE(out.cell(1, 2).top(), std::max(text->ink.bottom(), picture.bottom()) - 1);
    }
}

TEST(GridPrintPlaces, APasswordCellPrintsAsTheScreenShowsIt)
{
    // Plain, HTML and formula-free texts of a password column print as one password character
    // each; the other columns print in clear.
    auto g = smallTable(3, 4);
    g->SetCells(1, 1, QStringLiteral("secret"));
    g->SetCells(1, 2, QStringLiteral("<b>hidden</b>"));
    g->SetCells(1, 3, QString());
    g->OnIsPasswordCell = [](TExtStringGrid*, int, int col, bool& password) { password = col == 1; };
    TGridPrinter printer(*g);
    const Recorded out = record(*g, printer);
    QStringList all;
    for (const TextRun& t : out.texts)
        all << t.text;
    const QString printed = all.join(u'|');
    EXPECT_FALSE(printed.contains(QStringLiteral("secret"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("hidden"))) << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("Head1"))) << "the fixed cell of the column is a password cell too";
    EXPECT_TRUE(out.run(QStringLiteral("******")));
    EXPECT_TRUE(out.run(QStringLiteral("r1c2")));
    const TextRun* stars = out.run(QStringLiteral("******"));
    ASSERT_TRUE(stars);
    EXPECT_TRUE(out.cell(1, 1).contains(stars->ink)) << "measured as the stars it prints";
}

namespace {

std::unique_ptr<TExtStringGridInput> htmlRows(int rows)
{
    auto g = smallTable(3, rows);
    for (int r = 1; r < rows; ++r)
        g->SetCells(1, r, QStringLiteral("<b>meter</b> <i>%1</i>").arg(r));
    g->PrintSettings.PageNr = ppBottomCenter;
    return g;
}

int pdfPagesOf(TExtStringGridInput& g)
{
    TempDir dir;
    TGridPrinter printer(g);
    return printer.PrintToPdf(dir.file("p.pdf"));
}

} // namespace

TEST(GridPrintPlaces, ThePreviewShowsThePagesThePrintTakes)
{
    // Around the number of HTML rows at which the print takes a second page, the preview shows
    // as many pages as the printed file holds.
    int low = 10, high = 400; // one page, more than one
    ASSERT_EQ(pdfPagesOf(*htmlRows(low)), 1);
    ASSERT_GT(pdfPagesOf(*htmlRows(high)), 1);
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        (pdfPagesOf(*htmlRows(mid)) == 1 ? low : high) = mid;
    }
    for (int rows : {low, high}) {
        auto g = htmlRows(rows);
        TGridPrinter printer(*g);
        const int printed = pdfPagesOf(*g);
        EXPECT_EQ(printer.ShowPreview(nullptr, false), printed) << rows << " rows";
        // A count alone, also after a job on another surface, counts the pages of the print.
        QImage screen(400, 560, QImage::Format_RGB32);
        screen.setDotsPerMeterX(3780); // 96 dpi
        screen.setDotsPerMeterY(3780);
        {
            QPainter painter(&screen);
            platform::PainterSurface surface(painter, screen.rect());
            printer.PrintDraw(surface);
        }
        EXPECT_EQ(printer.CountPages(QSizeF(2100, 2970), TGridRect{0, 0, 2, rows - 1}), printed) << rows << " rows";
    }
}

namespace {

QString pdfText(const QString& file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Answers the print dialog as a user does: the file to print to, then what to print, then Print.
struct DialogUser {
    QString file;
    std::function<void(QPrintDialog&)> choose;
    bool answered = false;

    void answerWhenShown()
    {
        QTimer::singleShot(0, [this] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                answerWhenShown(); // not up yet
                return;
            }
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            if (name && name->isVisible()) {
                QTest::mouseClick(name, Qt::LeftButton);
                QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(name, file);
            }
            // The choices of what to print lie behind the dialog's options button.
            for (QPushButton* b : dialog->findChildren<QPushButton*>())
                if (b->isVisible() && b->text().remove(u'&').startsWith(QLatin1String("Options")))
                    QTest::mouseClick(b, Qt::LeftButton);
            choose(*dialog);
            const auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QAbstractButton* print = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr;
            answered = print != nullptr;
            if (print)
                QTest::mouseClick(print, Qt::LeftButton);
        });
    }
};

// A click on a radio button's mark (a button stretched by its layout takes no click beside its
// text).
void choose(QRadioButton* button)
{
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    EXPECT_TRUE(button->isChecked()) << button->objectName().toStdString();
}

void typeInto(QWidget* field, const QString& text)
{
    ASSERT_TRUE(field);
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

} // namespace

TEST(GridPrintPlaces, ThePrintDialogPrintsWhatTheUserChose)
{
    // A table of three pages; the user asks for pages 2 to 3, or for the selection.
    auto g = htmlRows(2);
    g->SetRowCount(1);
    g->SetRowCount(160);
    for (int r = 1; r < 160; ++r)
        for (int c = 0; c < 3; ++c)
            g->SetCells(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    g->PrintSettings.RepeatFixedRows = true;
    TGridPrinter printer(*g);
    ASSERT_EQ(printer.CountPages(QSizeF(2100, 2970), TGridRect{0, 0, 2, 159}), 3);
    g->SetSelection(TGridRect{1, 5, 2, 6});
    struct Choice {
        const char* name;
        std::function<void(QPrintDialog&)> choose;
        int pages;
        QStringList shown, notShown;
    };
    const std::vector<Choice> choices = {
        {"pages 2 to 3",
         [](QPrintDialog& d) {
             choose(d.findChild<QRadioButton*>(QStringLiteral("printRange")));
             typeInto(d.findChild<QWidget*>(QStringLiteral("to")), QStringLiteral("3"));
             typeInto(d.findChild<QWidget*>(QStringLiteral("from")), QStringLiteral("2"));
         },
         2, {QStringLiteral("r159c0"), QStringLiteral("Head0")}, {QStringLiteral("r1c0")}},
        {"the selection",
         [](QPrintDialog& d) { choose(d.findChild<QRadioButton*>(QStringLiteral("printSelection"))); },
         1, {QStringLiteral("r5c1"), QStringLiteral("r6c2")}, {QStringLiteral("r5c0"), QStringLiteral("r7c1"), QStringLiteral("r159c0")}},
    };
    for (const Choice& choice : choices) {
        SCOPED_TRACE(choice.name);
        TempDir dir;
        DialogUser user{dir.file("chosen.pdf"), choice.choose};
        user.answerWhenShown();
        EXPECT_TRUE(printer.PrintWithDialog(nullptr));
        ASSERT_TRUE(user.answered);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {user.file});
        info.waitForFinished(30000);
        const QString meta = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(choice.pages)))) << meta.toStdString();
        const QString text = pdfText(user.file);
        for (const QString& t : choice.shown)
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(t)))) << t.toStdString();
        for (const QString& t : choice.notShown)
            EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(t)))) << t.toStdString();
    }
}

TEST(GridPrintPlaces, RotatedTextKeepsTwoScreenPixelsOfItsCellClearOnPaper)
{
    // On screen a turned text stands two pixels in from its cell's edges; on paper those two
    // pixels take their size in 0.1 mm, as the other insets of the printed cells do, whatever
    // the printer's resolution.
    for (int dpi : {96, 600}) {
        SCOPED_TRACE(dpi);
        auto g = smallTable(2, 3);
        g->AddRotated(1, 1, 90, QStringLiteral("Turned"));
        TGridPrinter printer(*g);
        platform::CanvasCallLog log;
        record(*g, printer, QSizeF(2100, 2970), dpi);
        const QRegularExpression call(QStringLiteral("^textOut (-?\\d+),(-?\\d+) \"Turned\"$"));
        QRegularExpressionMatch m;
        for (const QString& c : log.calls())
            if (const QRegularExpressionMatch found = call.match(c); found.hasMatch())
                m = found;
        ASSERT_TRUE(m.hasMatch());
        const int twoPixels = int(std::lround(2 * 254.0 / g->logicalDpiX()));
        EXPECT_EQ(m.captured(1).toInt() - g->Indents[1], twoPixels);
    }
}

TEST(GridPrintPlaces, RotatedTextStaysWholeInsideItsCell)
{
    // A turned text, whatever its angle and its vertical alignment, prints inside its cell,
    // which is measured to hold it: none of its letters is cut at the cell's edges.
    const int angles[] = {45, 90, 270};
    const TVAlignment alignments[] = {vtaTop, vtaCenter, vtaBottom};
    for (const int angle : angles) {
        for (const TVAlignment v : alignments) {
            SCOPED_TRACE(testing::Message() << angle << " degrees, vertical alignment " << int(v));
            auto g = smallTable(2, 3);
            g->SetVAlignment(v);
            g->AddRotated(1, 1, angle, QStringLiteral("Turned"));
            TGridPrinter printer(*g);
            const Recorded out = record(*g, printer);
            const TextRun* text = out.run(QStringLiteral("Turned"));
            ASSERT_TRUE(text);
            const QRectF cell = out.cell(1, 1);
            EXPECT_TRUE(cell.adjusted(-1, -1, 1, 1).contains(text->ink))
                << "ink " << text->ink.top() << ".." << text->ink.bottom() << " in the cell " << cell.top() << ".."
                << cell.bottom();
        }
    }
}

TEST(GridPrintPlaces, ARightToLeftGridPrintsItsGraphicsInTheReadingOrder)
{
    // A row of two images (red, then blue), a progress bar at a quarter and a horizontal radio
    // group, printed left to right and right to left: right to left the row of images starts at
    // the right, the bar fills from its right end and the radio group is laid out as the screen
    // shows it, its first item at the right.
    platform::TImageList images(16, 16);
    images.Add(platform::Bitmap(16, 16, platform::clRed));
    images.Add(platform::Bitmap(16, 16, platform::clBlue));
    platform::TStringList items;
    items.Add(QStringLiteral("Yes"));
    items.Add(QStringLiteral("No"));
    auto g = smallTable(3, 3);
    g->SetGridImages(&images);
    g->AddMultiImage(0, 1, 0, haLeft, vaTop);
    g->CellImages(0, 1)->Add(0);
    g->CellImages(0, 1)->Add(1);
    g->SetCells(1, 1, QStringLiteral("25"));
    g->AddProgress(1, 1, platform::clRed, platform::clWhite);
    g->setColWidths(2, 160);
    g->AddRadio(2, 1, 1, 0, &items);
    g->PrintSettings.PrintGraphics = true;
    TGridPrinter printer(*g);
    auto colourOf = [](const QImage& image, double x) {
        return QColor(image.pixel(std::min(image.width() - 1, int(x * image.width())), image.height() / 2));
    };
    for (bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        g->setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        const Recorded out = record(*g, printer);
        const QRectF imagesCell = out.cell(0, 1), barCell = out.cell(1, 1), radioCell = out.cell(2, 1);
        const PagePicture *red = nullptr, *blue = nullptr, *bar = nullptr, *radio = nullptr;
        for (const PagePicture& p : out.pictures) {
            const QColor middle = colourOf(p.image, 0.5);
            if (imagesCell.contains(p.target.center()))
                (middle == Qt::red ? red : blue) = &p;
            else if (barCell.contains(p.target.center()))
                bar = &p;
            else if (radioCell.contains(p.target.center()))
                radio = &p;
        }
        ASSERT_TRUE(red && blue && bar && radio);
        EXPECT_EQ(red->target.center().x() > blue->target.center().x(), rtl);

        const QColor start = colourOf(bar->image, 0.1), end = colourOf(bar->image, 0.9);
        EXPECT_EQ(start == QColor(Qt::red), !rtl);
        EXPECT_EQ(end == QColor(Qt::red), rtl);

        // The group as the grid draws it classic, in either direction, on the same ground (the
        // grid is not editable: its buttons show disabled, on paper as on screen).
        const QImage drawn = radio->image.convertToFormat(QImage::Format_RGB32);
        QImage as[2];
        for (bool mirrored : {false, true}) {
            platform::Bitmap b(drawn.width(), drawn.height(), platform::fromQColor(QColor(drawn.pixel(0, 0))));
            {
                platform::Canvas bc(b);
                g->DrawRadioGroup(bc, platform::Rect{0, 0, drawn.width(), drawn.height()}, false, 1.0, csClassic,
                                  1, 2, false, &items, true, true, 0, 2, mirrored);
            }
            as[mirrored] = b.image().convertToFormat(QImage::Format_RGB32);
        }
        ASSERT_NE(as[0], as[1]);
        EXPECT_EQ(drawn, as[rtl]);
    }
}

TEST(GridPrintPlaces, RadioGroupsPrintClassicWhateverTheScreensControlStyle)
{
    // On screen a radio group takes the grid's control style (themed parts, bitmaps, glyphs,
    // diamonds); on paper it is the classic group, flat when the grid's own style is flat. The
    // grid is not editable: the buttons show disabled, on paper as on screen.
    platform::TStringList items;
    items.Add(QStringLiteral("Yes"));
    items.Add(QStringLiteral("No"));
    platform::Bitmap on(16, 16, platform::clRed), off(16, 16, platform::clBlue);
    const TControlStyle styles[] = {csClassic, csFlat, csWinXP, csTessik, csVekko, csGlyph, csTheme};
    for (const TControlStyle style : styles) {
        SCOPED_TRACE(testing::Message() << "control style " << int(style));
        auto g = smallTable(3, 3);
        g->ControlLook.SetControlStyle(style);
        g->ControlLook.SetRadioOnGlyph(on);
        g->ControlLook.SetRadioOffGlyph(off);
        g->setColWidths(2, 160);
        g->AddRadio(2, 1, 1, 0, &items);
        g->PrintSettings.PrintGraphics = true;
        TGridPrinter printer(*g);
        const Recorded out = record(*g, printer);
        const PagePicture* radio = nullptr;
        for (const PagePicture& p : out.pictures)
            if (out.cell(2, 1).contains(p.target.center()))
                radio = &p;
        ASSERT_TRUE(radio);
        const QImage printed = radio->image.convertToFormat(QImage::Format_RGB32);
        auto drawn = [&](TControlStyle as) {
            platform::Bitmap b(printed.width(), printed.height(),
                               platform::fromQColor(QColor(printed.pixel(0, 0))));
            {
                platform::Canvas bc(b);
                g->DrawRadioGroup(bc, platform::Rect{0, 0, printed.width(), printed.height()}, false, 1.0, as, 1, 2,
                                  false, &items, true, true, 0, 2);
            }
            return b.image().convertToFormat(QImage::Format_RGB32);
        };
        EXPECT_EQ(printed, drawn(csClassic));
        // The screen's own look of the styles that are not classic ones is another picture.
        if (style != csClassic && style != csFlat) {
            EXPECT_NE(printed, drawn(style));
        }
    }
}

TEST(GridPrintPlaces, NeighbouringCellsMeetInTheOutputsPixels)
{
    // Cells drawn in the output's pixels (the application's own drawing, HTML and its pictures)
    // are handed the cell's place there: a cell ends where the one below or beside it begins,
    // at any resolution and any fit to the page, never a pixel inside it.
    for (int dpi : {96, 300, 317, 600})
        for (TFitToPage fit : {fpNever, fpGrow}) {
            SCOPED_TRACE(testing::Message() << dpi << " dpi, " << (fit == fpGrow ? "grown" : "as measured"));
            PrintCase c;
            c.cols = 4;
            c.rows = 12;
            c.fit = fit;
            c.dpi = dpi;
            c.rowSpacing = 10;
            for (int r = 0; r < c.rows; ++r)
                for (int col = 0; col < c.cols; ++col)
                    c.cells.push_back(QStringLiteral("r%1 c%2%3").arg(r).arg(col).arg(QString(r % 3, u'x')));
            auto g = buildGrid(c);
            std::map<std::tuple<int, int, int>, QRect> cells; // page, column, row
            RecordingSurface surface(c.paper, c.dpi);
            g->OnCustomCellDraw = [&](TExtStringGridPaint*, platform::Canvas&, int col, int row, TGridDrawState,
                                      const platform::Rect& r, bool) {
                cells[{surface.engine().page, col, row}] = r.toQRect();
            };
            TGridPrinter printer(*g);
            ASSERT_GT(printer.Print(surface), 0);
            ASSERT_FALSE(cells.empty());
            for (const auto& [key, r] : cells) {
                const auto [page, col, row] = key;
                const auto below = cells.find({page, col, row + 1});
                if (below != cells.end()) {
                    EXPECT_EQ(r.bottom() + 1, below->second.top()) << "cell " << col << "," << row;
                }
                const auto beside = cells.find({page, col + 1, row});
                if (beside != cells.end()) {
                    EXPECT_EQ(r.right() + 1, beside->second.left()) << "cell " << col << "," << row;
                }
            }
        }
}
