// The rich edit control: content in and out as text, the formatting rectangle, the selection
// shown with or without the focus, and the selection-change notice.
#include "platform/richedit/RichEdit.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

using namespace platform;

TEST(RichEditTest, TextGoesInAsRtfOrPlainAndComesOutAsRtf)
{
    TRichEdit edit;
    edit.LoadFromText(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 one {\\b two}\\par three\\par}"));
    // Paragraphs come out joined by CR LF, and the closing \par adds no trailing line break.
    EXPECT_EQ(edit.PlainText(), QStringLiteral("one two\r\nthree"));
    EXPECT_FALSE(edit.Modified());
    EXPECT_FALSE(edit.document()->isUndoAvailable()) << "loading leaves nothing to undo";
    QTextCursor c(edit.document());
    // QTextCursor::charFormat gives the format of the character just before the position, so
    // position 5 looks at the t of "two".
    c.setPosition(5);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Bold);
    const QString rtf = edit.SaveToRtf();
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\b two}")));

    // Plain text: each of CR LF, CR and LF ends a line; the control's font shows it.
    edit.setFont(QFont(QStringLiteral("Courier New"), 11));
    // This text is taken as plain, so the braces and backslash stay as characters; the three line
    // ends make four blocks.
    edit.LoadFromText(QStringLiteral("a\r\nb\rc\nd {\\b not rtf}"));
    EXPECT_EQ(edit.document()->blockCount(), 4);
    // PlainText writes every line end as CR LF, whichever form it was loaded with.
    EXPECT_EQ(edit.PlainText(), QStringLiteral("a\r\nb\r\nc\r\nd {\\b not rtf}"));
    // The saved RTF names the control's font as f0, gives 11 pt as \fs22 in half-points, and
    // escapes the braces and backslash of the plain text.
    const QString saved = edit.SaveToRtf();
    EXPECT_TRUE(saved.contains(QStringLiteral("{\\f0 Courier New;}")));
    EXPECT_TRUE(saved.contains(QStringLiteral("\\fs22 d \\{\\\\b not rtf\\}}")));

    edit.insertPlainText(QStringLiteral("x"));
    EXPECT_TRUE(edit.Modified());
    // An empty string empties the document and clears Modified again.
    edit.LoadFromText(QString());
    EXPECT_TRUE(edit.document()->isEmpty());
    EXPECT_FALSE(edit.Modified());
}

TEST(RichEditTest, TheFormattingRectangleAndTheColour)
{
    TRichEdit edit;
    edit.SetBorderless(true);
    edit.resize(100, 30);
    // Borderless, the formatting rectangle starts as the whole widget.
    EXPECT_EQ(edit.FormattingRect(), QRect(0, 0, 100, 30));
    edit.SetFormattingRect(QRect(2, 2, 96, 26));
    EXPECT_EQ(edit.FormattingRect(), QRect(2, 2, 96, 26));
    EXPECT_EQ(edit.viewport()->geometry(), QRect(2, 2, 96, 26));
    // Once set, the rectangle no longer follows the widget's size.
    edit.resize(120, 30);
    EXPECT_EQ(edit.viewport()->geometry(), QRect(2, 2, 96, 26)) << "the rectangle stays where it was put";
    // SetColor shows up as the palette's Base role.
    edit.SetColor(rgb(255, 255, 0));
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 255, 0));
}

TEST(RichEditTest, SelectionShownWithoutTheFocusAndTheSelectionNotice)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new TRichEdit;
    auto* other = new QLineEdit;
    layout->addWidget(edit);
    layout->addWidget(other);
    window.show();
    // The window is shown and made active so that the focus changes below really take effect.
    QApplication::setActiveWindow(&window);
    int notices = 0;
    edit->OnSelectionChange = [&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        ++notices;
    };
    edit->LoadFromText(QStringLiteral("abc"));
    // Reset after loading, so that only the selections below are counted.
    notices = 0;
    edit->setFocus();
    QCoreApplication::processEvents();
    edit->selectAll();
    EXPECT_EQ(notices, 1) << "one notice for one change";
    edit->selectAll();
    EXPECT_EQ(notices, 1) << "no change, no notice";
    // Taken while the control has the focus, for comparison once the selection is shown again.
    const QColor highlight = edit->palette().color(QPalette::Active, QPalette::Highlight);
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(edit->HideSelection());
    // By default the inactive highlight equals the background, so the selection is invisible
    // without the focus.
    EXPECT_EQ(edit->palette().color(QPalette::Inactive, QPalette::Highlight), edit->palette().color(QPalette::Base));
    edit->SetHideSelection(false);
    // With hiding off, the inactive highlight takes the active colour.
    EXPECT_EQ(edit->palette().color(QPalette::Inactive, QPalette::Highlight), highlight);
    EXPECT_EQ(edit->palette().color(QPalette::Active, QPalette::Highlight), highlight);
}

namespace {

// A white surface of the given resolution.
QImage surface(int width, int height, int dpi = 96)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Dots per metre from dots per inch: 96 / 0.0254 is about 3779.5, rounded to 3780.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
}

// Any non-white pixel counts, including anti-aliased edges; the two colour tests below leave
// margins for such blending.
bool isInk(QColor c) { return c != QColor(Qt::white); }
bool isRed(QColor c) { return c.red() > 180 && c.green() < 100 && c.blue() < 100; }
bool isDark(QColor c) { return c.red() < 100 && c.green() < 100 && c.blue() < 100; }

// The box around every pixel that passes the test (empty when none does).
QRect inkBox(const QImage& image, bool (*test)(QColor) = isInk)
{
    // Starts as a null rectangle, and uniting with it gives just the added pixel's rectangle, so
    // the first hit starts the box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixelColor(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage rendered(const QString& rtf, const Rect& target, int width = 240, int height = 80, int dpi = 96)
{
    TRichEdit edit;
    // A zero-sized control, so the drawing depends only on the target passed to FormatRange.
    edit.resize(0, 0);
    edit.LoadFromText(rtf);
    QImage image = surface(width, height, dpi);
    {
        Canvas canvas(&image);
        edit.FormatRange(canvas, target);
    }
    return image;
}

// Colour entry 0 is left empty as the automatic colour and entry 1 is red; \fs24 is 12 pt. The
// group is left open, and each caller closes it.
const QString kHead = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs24 ");

} // namespace

TEST(RichEditRenderTest, TheDocumentIsDrawnWithItsColoursAndFontsInsideTheTarget)
{
    const Rect target{10, 10, 230, 70};
    const QImage image = rendered(kHead + QStringLiteral("{\\cf1 RED} black\\par second\\par}"), target);
    const QRect red = inkBox(image, isRed);
    const QRect dark = inkBox(image, isDark);
    ASSERT_FALSE(red.isEmpty()) << "the red run is red";
    ASSERT_FALSE(dark.isEmpty()) << "text without a colour takes the automatic one";
    EXPECT_LT(red.right(), dark.right()) << "the red run comes first on the line";
    EXPECT_TRUE(target.toQRect().contains(inkBox(image)));
    // Two paragraphs: ink on two lines, the second below the first.
    EXPECT_GT(dark.height(), red.height() * 3 / 2);
}

TEST(RichEditRenderTest, BoldIsWiderAndBiggerSizesTaller)
{
    const Rect target{0, 0, 400, 80};
    const QRect regular = inkBox(rendered(kHead + QStringLiteral("MMMMMMMM}"), target, 400));
    const QRect bold = inkBox(rendered(kHead + QStringLiteral("{\\b MMMMMMMM}}"), target, 400));
    const QRect big = inkBox(rendered(kHead + QStringLiteral("{\\fs48 MMMMMMMM}}"), target, 400));
    ASSERT_FALSE(regular.isEmpty());
    EXPECT_GT(bold.width(), regular.width());
    // \fs48 doubles the 12 pt size, so the ink must be more than one and a half times as tall.
    EXPECT_GT(big.height(), regular.height() * 3 / 2);
}

TEST(RichEditRenderTest, LongTextWrapsAtTheTargetAndIsCutAtItsEdges)
{
    // Wrapped at the target's width: more lines than fit, the rest cut at the bottom.
    const QString words = kHead + QStringLiteral("one two three four five six seven eight nine ten eleven}");
    // Rect is given as left, top, right, bottom, as the empty target {30,30,30,60} below shows, so
    // this one is 60 wide and 35 tall.
    const Rect narrow{20, 5, 80, 40};
    const QImage image = rendered(words, narrow, 200, 100);
    const QRect ink = inkBox(image);
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_TRUE(narrow.toQRect().contains(ink)) << "nothing outside the target";
    EXPECT_GT(ink.height(), 20) << "several lines";

    // The canvas' own clip holds as well.
    TRichEdit edit;
    edit.LoadFromText(words);
    QImage clipped = surface(200, 100);
    {
        // Here the canvas' own clip, not the target, stops the ink left of x = 50.
        Canvas canvas(&clipped);
        canvas.intersectClipRect(Rect{0, 0, 50, 100});
        edit.FormatRange(canvas, Rect{0, 0, 200, 100});
    }
    const QRect clippedInk = inkBox(clipped);
    ASSERT_FALSE(clippedInk.isEmpty());
    EXPECT_LT(clippedInk.right(), 50);

    // An empty target draws nothing.
    EXPECT_TRUE(inkBox(rendered(words, Rect{30, 30, 30, 60})).isEmpty());
}

TEST(RichEditRenderTest, AFinerSurfaceShowsTheSameTextLarger)
{
    // A printer's resolution: the fonts keep their size in points.
    const QString text = kHead + QStringLiteral("Ag}");
    const QRect screen = inkBox(rendered(text, Rect{0, 0, 200, 60}, 200, 60, 96));
    // Doubling the resolution doubles both the surface and the target; the tolerance allows for
    // hinting and rounding at the two sizes.
    const QRect paper = inkBox(rendered(text, Rect{0, 0, 400, 120}, 400, 120, 192));
    ASSERT_FALSE(screen.isEmpty());
    EXPECT_NEAR(double(paper.height()) / screen.height(), 2.0, 0.35);
}

TEST(RichEditRenderTest, PlainLoadingTheFontAtTheCaretAndOneColourForAll)
{
    TRichEdit edit;
    // LoadPlainText takes the text unchanged even when it reads as RTF.
    edit.LoadPlainText(QStringLiteral("{\\rtf1 x}\r\ny"));
    EXPECT_EQ(edit.PlainText(), QStringLiteral("{\\rtf1 x}\r\ny")) << "taken as it is";

    edit.LoadFromText(QStringLiteral("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0{\\b\\i\\fs30 Big} small}"));
    // After loading, the caret reports the format of "Big": bold, italic and \fs30, which is 15
    // pt.
    const QFont f = edit.SelAttributes();
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.italic());
    EXPECT_EQ(f.pointSize(), 15);
    EXPECT_EQ(f.family(), QStringLiteral("Arial"));

    edit.SetAllTextColor(rgb(0, 0, 255));
    // Position 1 looks at the i of "Big" and position 5 at the s of "small", so both runs are
    // checked; the text itself stays unchanged.
    for (int pos : {1, 5}) {
        QTextCursor c(edit.document());
        c.setPosition(pos);
        EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 0, 255)) << pos;
    }
    EXPECT_EQ(edit.PlainText(), QStringLiteral("Big small"));
}

TEST(RichEditRenderTest, TheSizeTheContentNeeds)
{
    TRichEdit edit;
    edit.LoadFromText(kHead + QStringLiteral("a line of several words\\par}"));
    // Unwrapped, the width argument does not limit the line; with wrapping on, a 1000-wide box
    // gives the same size because nothing needs to break.
    const QSize free = edit.LayoutSize(1000, false);
    const QSize wrapped = edit.LayoutSize(60, true);
    EXPECT_GT(free.width(), 60);
    EXPECT_LE(wrapped.width(), 60);
    EXPECT_GT(wrapped.height(), free.height()) << "wrapped onto more lines";
    EXPECT_EQ(edit.LayoutSize(1000, true), free) << "a wide box wraps nothing";
    edit.LoadFromText(kHead + QStringLiteral("a line of several words\\par second\\par}"));
    // A second paragraph adds height even without wrapping.
    EXPECT_GT(edit.LayoutSize(1000, false).height(), free.height());
}
