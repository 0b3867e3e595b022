/*
 * Checks the grid drawing helpers in two ways: through the text of each canvas call read back from
 * a CanvasCallLog, and through the pixels left in the bitmap. The helpers below pull the edges and
 * the brush out of logged "rectangle" lines, so the tests can compare band positions and colours
 * with platform::ColorToString values. The cases cover gradients, plain and styled progress bars,
 * shapes, selection blocks, range indicators, buttons and transparent bitmaps. They include
 * out-of-range values, empty ranges and zero-height rectangles.
 */
#include "controls/grid/util/ExtDraw.h"

#include "platform/draw/Canvas.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace controls::grid;
using platform::Bitmap;
using platform::CanvasCallLog;
using platform::rgb;

namespace {

// Keeps the logged calls in their order, dropping those whose text does not begin with prefix.
QStringList callsStarting(const CanvasCallLog& log, const QString& prefix)
{
    QStringList out;
    for (const QString& c : log.calls())
        if (c.startsWith(prefix))
            out << c;
    return out;
}

// The rectangle of a "rectangle l,t,r,b ..." log line.
Rect rectOf(const QString& call)
{
    // The second space-separated field holds the four comma-separated edges, so "rectangle
    // 0,0,20,2 pen=..." gives Rect{0, 0, 20, 2}.
    const QStringList n = call.section(u' ', 1, 1).split(u',');
    return Rect{n[0].toInt(), n[1].toInt(), n[2].toInt(), n[3].toInt()};
}

// Everything after the first "brush=", which is the last field of a logged rectangle call.
QString brushOf(const QString& call) { return call.section(QStringLiteral("brush="), 1); }

} // namespace

TEST(ExtDrawTest, GradientDrawsOneBandPerStepUpToTheSpan)
{
    Bitmap bmp(40, 40);
    platform::Canvas canvas(bmp);
    CanvasCallLog log;
    // Vertical gradient from black to blue 90 over ten rows; the first band is expected to cover
    // rows 0 and 1, and the last only row 9.
    DrawGradient(canvas, rgb(0, 0, 0), rgb(0, 0, 90), 16, Rect{0, 0, 20, 10}, false);
    const QStringList bands = callsStarting(log, QStringLiteral("rectangle"));
    ASSERT_EQ(bands.size(), 10); // span 9: nine steps, ten bands
    EXPECT_EQ(rectOf(bands.first()), (Rect{0, 0, 20, 2}));
    EXPECT_EQ(rectOf(bands.last()), (Rect{0, 9, 20, 10}));
    EXPECT_EQ(brushOf(bands.first()), platform::ColorToString(rgb(0, 0, 0)));
    EXPECT_EQ(brushOf(bands.last()), platform::ColorToString(rgb(0, 0, 90)));
    // Row 9 lies in the last band, so it holds the end colour exactly.
    EXPECT_EQ(bmp.pixel(5, 9), rgb(0, 0, 90));

    // Edges swapped draw the same.
    CanvasCallLog swapped;
    // Top 10 and bottom 0 describe the same area as before, so the same bands are expected.
    DrawGradient(canvas, rgb(0, 0, 0), rgb(0, 0, 90), 16, Rect{0, 10, 20, 0}, false);
    EXPECT_EQ(swapped.calls(), log.calls().mid(0, 0) + bands);

    // Four steps over a wide span: five bands stepping evenly.
    CanvasCallLog wide;
    // Horizontal, four steps across 33 pixels: five bands, the second spanning x 8 to 17, and the
    // middle one at red 50, halfway from 0 to 100.
    DrawGradient(canvas, rgb(0, 0, 0), rgb(100, 0, 0), 4, Rect{0, 0, 33, 5}, true);
    const QStringList w = callsStarting(wide, QStringLiteral("rectangle"));
    ASSERT_EQ(w.size(), 5);
    EXPECT_EQ(rectOf(w[1]), (Rect{8, 0, 17, 5}));
    EXPECT_EQ(brushOf(w[2]), platform::ColorToString(rgb(50, 0, 0)));
}

TEST(ExtDrawTest, GradientWithoutOneColourIsSolid)
{
    Bitmap bmp(20, 20);
    platform::Canvas canvas(bmp);
    CanvasCallLog log;
    // With clNone as one colour, one rectangle is drawn in the other colour.
    DrawGradient(canvas, platform::clRed, platform::clNone, 16, Rect{2, 2, 12, 12}, false);
    const QStringList r = callsStarting(log, QStringLiteral("rectangle"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(rectOf(r[0]), (Rect{2, 2, 12, 12}));
    EXPECT_EQ(bmp.pixel(11, 11), platform::clRed);
    // Pixel 11,11 is filled but 12,12 stays white, so the right and bottom edges are exclusive.
    EXPECT_EQ(bmp.pixel(12, 12), platform::clWhite);
    log.clear();
    // Top and bottom are both 5, a zero-height rectangle, and no call is logged.
    DrawGradient(canvas, platform::clRed, platform::clBlue, 16, Rect{0, 5, 10, 5}, false);
    EXPECT_TRUE(log.calls().isEmpty());
}

TEST(ExtDrawTest, ProgressBarTextAndDonePart)
{
    Bitmap bmp(120, 30, platform::clWhite);
    platform::Canvas canvas(bmp);
    struct Case {
        double position;
        int min, max;
        QString format;
        QString text;
        int doneRight; // the done part's right edge, rect 0..100 with no margins
    } cases[] = {
        {150, 0, 100, QString(), QStringLiteral("150%"), 100},
        {40, 0, 100, QString(), QStringLiteral("40%"), 40},
        {50, 0, 200, QStringLiteral("%d items"), QStringLiteral("50 items"), 25},
        {12.5, 0, 100, QStringLiteral("%.1f"), QStringLiteral("12.5"), 12},
        {3, 5, 5, QStringLiteral("%d"), QStringLiteral("3"), 0},             // no range: an empty bar
        {7, 0, 10, QStringLiteral("%s bad"), QStringLiteral("%s bad"), 70}, // shown as it is
        // A "d" or "u" in the words of a format does not make its number an integer.
        {12.5, 0, 100, QStringLiteral("%.1f done"), QStringLiteral("12.5 done"), 12},
        {12.4, 0, 100, QStringLiteral("%.0f units"), QStringLiteral("12 units"), 12},
        {50, 0, 100, QStringLiteral("%d%% used"), QStringLiteral("50% used"), 50},
    };
    for (const auto& c : cases) {
        CanvasCallLog log;
        // Resets the brush so that each case starts from the same canvas state, not the one the
        // previous call left.
        canvas.brush().color = platform::clWhite;
        // The done part is (position - min) / (max - min) of the 100-pixel width, truncated and
        // clamped to 0..100. For example, 50 of 0..200 gives 25, 12.5 gives 12, 150 gives 100, and
        // min equal to max gives 0.
        DrawProgressBar(canvas, Rect{0, 0, 100, 20}, platform::clRed, platform::clWhite, platform::clSilver,
                        platform::clBlack, c.position, 0, 0, c.min, c.max, c.format, platform::clBlack, false);
        // Each part is drawn when it is not empty, both with the same text.
        QStringList expected;
        // A bar filled to 100 expects no right-hand text, and one at 0 expects no left-hand text.
        if (c.doneRight > 0)
            expected << QStringLiteral("textRect 0,0,%1,20").arg(c.doneRight);
        if (c.doneRight < 100)
            expected << QStringLiteral("textRect %1,0,100,20").arg(c.doneRight);
        const QStringList texts = callsStarting(log, QStringLiteral("textRect"));
        ASSERT_EQ(texts.size(), expected.size()) << c.text.toStdString();
        for (int i = 0; i < texts.size(); ++i) {
            EXPECT_TRUE(texts[i].startsWith(expected[i])) << texts[i].toStdString();
            // The text is the last, quoted field of the call; an empty format shows the
            // percentage, and "%%" prints a single percent sign.
            EXPECT_TRUE(texts[i].endsWith(QLatin1Char('"') + c.text + QLatin1Char('"'))) << texts[i].toStdString();
        }
    }
}

namespace {

// Gives each level a distinct flat colour, red 1 to 4, so a segment's brush tells which level drew
// it; gradients and the percentage text are off.
TProgressLook stackedLook()
{
    TProgressLook look;
    look.Level0Color = rgb(1, 0, 0);
    look.Level0ColorTo = rgb(1, 0, 0);
    look.Level1Color = rgb(2, 0, 0);
    look.Level1ColorTo = rgb(2, 0, 0);
    look.Level2Color = rgb(3, 0, 0);
    look.Level2ColorTo = rgb(3, 0, 0);
    look.Level3Color = rgb(4, 0, 0);
    look.Level3ColorTo = rgb(4, 0, 0);
    look.ShowGradient = false;
    look.ShowPercentage = false;
    look.UnCompleteColor = platform::clWhite;
    return look;
}

} // namespace

TEST(ExtDrawTest, StackedProgressBarDrawsItsThreeLevels)
{
    Bitmap bmp(120, 20, platform::clWhite);
    platform::Canvas canvas(bmp);
    TProgressLook look = stackedLook();
    look.Stacked = true;
    look.Level1Perc = 30;
    look.Level2Perc = 70;
    CanvasCallLog log;
    // Position 80 with levels at 30 and 70 gives segments 0-30, 30-70 and 70-80 of the 100 inner
    // pixels, shifted by the one-pixel border: x 1-31, 31-71 and 71-81.
    DrawStyledProgressBar(canvas, Rect{0, 0, 102, 12}, 80, look); // usable length 100
    const QStringList r = callsStarting(log, QStringLiteral("rectangle"));
    ASSERT_EQ(r.size(), 5); // area, three segments, border
    EXPECT_EQ(rectOf(r[1]), (Rect{1, 1, 31, 11}));
    EXPECT_EQ(brushOf(r[1]), platform::ColorToString(rgb(1, 0, 0)));
    EXPECT_EQ(rectOf(r[2]), (Rect{31, 1, 71, 11}));
    EXPECT_EQ(brushOf(r[2]), platform::ColorToString(rgb(2, 0, 0)));
    EXPECT_EQ(rectOf(r[3]), (Rect{71, 1, 81, 11}));
    EXPECT_EQ(brushOf(r[3]), platform::ColorToString(rgb(4, 0, 0))); // the Level3 colours
    EXPECT_EQ(bmp.pixel(75, 5), rgb(4, 0, 0));
    // Past the done part, the bar shows UnCompleteColor, white.
    EXPECT_EQ(bmp.pixel(85, 5), platform::clWhite);

    // Vertical: the segments grow from the bottom.
    log.clear();
    look.Vertical = true;
    // At 30 only the first level has length: 30 pixels up from the inner bottom edge 101, so y 71
    // to 101.
    DrawStyledProgressBar(canvas, Rect{0, 0, 12, 102}, 30, look);
    const QStringList v = callsStarting(log, QStringLiteral("rectangle"));
    ASSERT_EQ(v.size(), 3); // exactly at Level1Perc the second segment is empty
    EXPECT_EQ(rectOf(v[1]), (Rect{1, 71, 11, 101}));
}

TEST(ExtDrawTest, StyledProgressBarLevelsAndBlocks)
{
    Bitmap bmp(120, 20, platform::clWhite);
    platform::Canvas canvas(bmp);
    TProgressLook look = stackedLook();
    {
        CanvasCallLog log;
        // When not stacked, the full bar is a single segment, and at 100 it takes the Level3
        // colour.
        DrawStyledProgressBar(canvas, Rect{0, 0, 102, 12}, 100, look);
        const QStringList r = callsStarting(log, QStringLiteral("rectangle"));
        ASSERT_EQ(r.size(), 3);
        EXPECT_EQ(brushOf(r[1]), platform::ColorToString(rgb(4, 0, 0)));
        EXPECT_EQ(rectOf(r[1]), (Rect{1, 1, 101, 11}));
    }
    {
        look.CompletionSmooth = false;
        CanvasCallLog log;
        // In block mode at 50, blocks 7 wide start every 9 pixels from x 2, so the fifth runs from
        // 38 to 45. A last block of 4 ends at 51, halfway across the 100 pixels plus the offset of
        // 1, and the blocks sit one pixel further in than the smooth bar.
        DrawStyledProgressBar(canvas, Rect{0, 0, 102, 12}, 50, look);
        const QStringList r = callsStarting(log, QStringLiteral("rectangle"));
        ASSERT_EQ(r.size(), 8); // area, five blocks of 7, a last block of 4, border
        EXPECT_EQ(rectOf(r[1]), (Rect{2, 2, 9, 10}));
        EXPECT_EQ(rectOf(r[5]), (Rect{38, 2, 45, 10}));
        EXPECT_EQ(rectOf(r[6]), (Rect{47, 2, 51, 10}));
        // At 50 the blocks take the Level0 colour.
        EXPECT_EQ(brushOf(r[1]), platform::ColorToString(rgb(1, 0, 0)));
    }
    {
        CanvasCallLog log;
        DrawStyledProgressBar(canvas, Rect{0, 0, 102, 12}, 0, look);
        // At 0, nothing but the area and the border is drawn.
        EXPECT_EQ(callsStarting(log, QStringLiteral("rectangle")).size(), 2);
    }
}

TEST(ExtDrawTest, ShapesTakeTheirOutlines)
{
    Bitmap bmp(64, 64, platform::clWhite);
    platform::Canvas canvas(bmp);
    CanvasCallLog log;
    // Five calls log four lines: shape code 40 matches no shape and draws nothing, yet its fill
    // colour is left in the brush.
    DrawShape(canvas, 10, 10, 20, 10, csSquare, platform::clRed, platform::clBlack);
    DrawShape(canvas, 0, 0, 16, 16, csStar, platform::clYellow, platform::clBlack);
    DrawShape(canvas, 0, 0, 16, 16, csHalfStar, platform::clYellow, platform::clBlack);
    DrawShape(canvas, 0, 0, 10, 6, csDiamond, platform::clYellow, platform::clBlack);
    DrawShape(canvas, 0, 0, 10, 6, 40, platform::clGreen, platform::clBlue);
    const QStringList calls = log.calls();
    ASSERT_EQ(calls.size(), 4);
    EXPECT_TRUE(calls[0].startsWith(QStringLiteral("rectangle 11,11,19,19"))) << calls[0].toStdString();
    // The star's ten points fit the 16 by 16 box, and the half star keeps its top point, the
    // bottom-middle point 8,11 and the points of the left side.
    EXPECT_TRUE(calls[1].startsWith(QStringLiteral("polygon 8,0 10,6 16,6 11,9 13,14 8,11 3,14 5,9 0,6 6,6 ")))
        << calls[1].toStdString();
    EXPECT_TRUE(calls[2].startsWith(QStringLiteral("polygon 8,0 8,11 3,14 5,9 0,6 6,6 "))) << calls[2].toStdString();
    // The diamond joins the midpoints of the edges of the 10 by 6 box.
    EXPECT_TRUE(calls[3].startsWith(QStringLiteral("polygon 0,3 5,0 10,3 5,6 "))) << calls[3].toStdString();
    EXPECT_EQ(canvas.brush().color, platform::clGreen); // an unknown shape only sets the colours
}

TEST(ExtDrawTest, SelectionBlockEdgesBySide)
{
    Bitmap bmp(40, 30, platform::clWhite);
    platform::Canvas canvas(bmp);
    const Color border = rgb(9, 9, 9), corner = rgb(8, 8, 8), back = rgb(7, 7, 7), fill = rgb(200, 0, 0);
    DrawSelectionBlock(canvas, fill, platform::clNone, platform::clNone, platform::clNone, rgb(1, 1, 1), rgb(2, 2, 2),
                       border, corner, back, Rect{0, 0, 20, 20}, 0);
    // Working rect L0 T0 R19 B18: border lines, corner pixels, the fill between.
    EXPECT_EQ(bmp.pixel(0, 0), back);
    // The outermost corner pixel keeps the back colour, its neighbour takes the corner colour, and
    // the edges further along take the border colour.
    EXPECT_EQ(bmp.pixel(1, 0), corner);
    EXPECT_EQ(bmp.pixel(5, 0), border);
    EXPECT_EQ(bmp.pixel(0, 5), border);
    EXPECT_EQ(bmp.pixel(18, 5), border);
    EXPECT_EQ(bmp.pixel(5, 5), fill);
    // Side 3 (a middle cell) draws no vertical edge and fills to both sides.
    platform::Bitmap mid(40, 30, platform::clWhite);
    platform::Canvas mc(mid);
    DrawSelectionBlock(mc, fill, platform::clNone, platform::clNone, platform::clNone, rgb(1, 1, 1), rgb(2, 2, 2),
                       border, corner, back, Rect{0, 0, 20, 20}, 3);
    // With side 3, the top edge runs to the left corner pixel, which now takes the border colour.
    EXPECT_EQ(mid.pixel(0, 0), border);
    EXPECT_EQ(mid.pixel(0, 5), fill);
    EXPECT_EQ(mid.pixel(18, 5), fill);
}

TEST(ExtDrawTest, RangeIndicatorAndSafeEmptyRange)
{
    Bitmap bmp(40, 20, platform::clWhite);
    platform::Canvas canvas(bmp);
    CanvasCallLog log;
    DrawRangeIndicator(canvas, Rect{0, 0, 24, 10}, -50, 100, false, platform::clRed, platform::clGreen);
    DrawRangeIndicator(canvas, Rect{0, 0, 24, 10}, 500, 100, false, platform::clRed, platform::clGreen);
    // Values -50 and 500 are tried against a range of 100, then a range of 0, which logs nothing,
    // so only two rectangles appear.
    DrawRangeIndicator(canvas, Rect{0, 0, 24, 10}, 5, 0, false, platform::clRed, platform::clGreen);
    const QStringList r = callsStarting(log, QStringLiteral("rectangle"));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(rectOf(r[0]), (Rect{7, 2, 12, 8})); // half 10, length 5 left of the centre 12
    EXPECT_EQ(rectOf(r[1]), (Rect{12, 2, 22, 8})); // clamped to the range
}

TEST(ExtDrawTest, ButtonsInOwnColours)
{
    Bitmap bmp(60, 30, platform::clWhite);
    platform::Canvas canvas(bmp);
    TColorTones tones;
    tones.Background = {rgb(1, 0, 0), rgb(2, 0, 0), rgb(3, 0, 0)};
    tones.Hover = {rgb(4, 0, 0), rgb(5, 0, 0), rgb(6, 0, 0)};
    tones.Selected = {rgb(7, 0, 0), rgb(8, 0, 0), rgb(9, 0, 0)};
    tones.Disabled = {rgb(10, 0, 0), rgb(11, 0, 0), rgb(12, 0, 0)};
    CanvasCallLog log;
    // Pressed draws in the Selected tones: the second as the pen and the first as the brush.
    DrawPushButton(canvas, nullptr, Rect{0, 0, 30, 20}, blTones, btsPressed, tones);
    DrawDropDownButton(canvas, nullptr, Rect{0, 0, 40, 20}, blTones, btsHot, tones);
    const QStringList calls = log.calls();
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls[0], QStringLiteral("rectangle 0,0,30,20 pen=%1 brush=%2")
                            .arg(platform::ColorToString(rgb(8, 0, 0)), platform::ColorToString(rgb(7, 0, 0))));
    // The hot drop-down part covers the right end of the rectangle, x 24 to 38, inset by one pixel
    // at the top and bottom.
    EXPECT_TRUE(calls[1].startsWith(QStringLiteral("rectangle 24,1,38,19"))) << calls[1].toStdString();
    // Classic looks go through the frame controls and draw something.
    log.clear();
    DrawSpinButtons(canvas, nullptr, Rect{0, 0, 40, 20}, blClassic, btsNormal, tones);
    EXPECT_EQ(log.calls().size(), 2);
}

TEST(ExtDrawTest, TransparentBitmapShowsTheBackColour)
{
    Bitmap glyph(4, 4, platform::clFuchsia);
    glyph.setPixel(1, 1, platform::clBlue);
    Bitmap bmp(10, 10, platform::clWhite);
    platform::Canvas canvas(bmp);
    // The glyph's fuchsia pixels take the back colour red and its blue pixel stays blue. Pixels
    // beyond its 4 by 4 size are left untouched, though the target rectangle is larger.
    DrawBitmapTransparent(canvas, glyph, platform::clRed, Rect{2, 2, 9, 9});
    EXPECT_EQ(bmp.pixel(2, 2), platform::clRed);
    EXPECT_EQ(bmp.pixel(3, 3), platform::clBlue);
    EXPECT_EQ(bmp.pixel(6, 6), platform::clWhite);
}

TEST(ExtDrawTest, ResourceBitmapsAreTheProgramsOwnPictures)
{
    // Every picture the grid names is drawn at the rectangle's corner in its own size, its
    // corner pixel's colour showing the back colour; an unknown name draws nothing.
    for (const char* name : {"XGRLEAFOPEN", "XGRLEAFCLOSE", "XPNODEO", "XPNODEC", "XGRCHK01", "XGRRAD05", "XGRFILT"}) {
        SCOPED_TRACE(name);
        Bitmap bmp(30, 30, platform::clWhite);
        platform::Canvas canvas(bmp);
        // The back colour rgb(1, 2, 3) differs from the white background, so a pixel that is
        // neither colour counts as part of the picture.
        DrawResourceBitmapTransparent(canvas, rgb(1, 2, 3), Rect{3, 4, 29, 29}, QString::fromLatin1(name));
        EXPECT_EQ(bmp.pixel(3, 4), rgb(1, 2, 3));
        int drawn = 0;
        for (int y = 4; y < 30; ++y)
            for (int x = 3; x < 30; ++x)
                drawn += bmp.pixel(x, y) != rgb(1, 2, 3) && bmp.pixel(x, y) != platform::clWhite;
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(bmp.pixel(29, 29), platform::clWhite); // no picture is that large
    }
    Bitmap bmp(10, 10, platform::clWhite);
    platform::Canvas canvas(bmp);
    // An unknown name leaves even the corner pixel white.
    DrawResourceBitmapTransparent(canvas, rgb(1, 2, 3), Rect{0, 0, 10, 10}, QStringLiteral("NOSUCHPICTURE"));
    EXPECT_EQ(bmp.pixel(0, 0), platform::clWhite);
}

TEST(ExtDrawTest, StyledProgressBarBeyondItsRangeStaysInsideItsBorder)
{
    // A value of 150 of 100 draws the full bar, as 100 does, and nothing outside the bar's
    // rectangle; the text still says 150%.
    struct Case {
        bool stacked, smooth, vertical;
    } cases[] = {{false, true, false}, {true, true, false}, {false, false, false}, {false, true, true}, {true, true, true}};
    for (const Case& c : cases) {
        TProgressLook look = stackedLook();
        look.Stacked = c.stacked;
        look.CompletionSmooth = c.smooth;
        look.Vertical = c.vertical;
        look.Level1Perc = 30;
        look.Level2Perc = 70;
        // The inner bar is 100 pixels long after the border, placed 10 pixels in so that anything
        // drawn outside it can be seen.
        const Rect bar = c.vertical ? Rect{10, 10, 22, 112} : Rect{10, 10, 112, 22};
        Bitmap full(130, 130, platform::clWhite), beyond(130, 130, platform::clWhite);
        {
            platform::Canvas canvas(full);
            // Each canvas lives in its own block and is gone before its bitmap's pixels are read.
            DrawStyledProgressBar(canvas, bar, 100, look);
        }
        {
            platform::Canvas canvas(beyond);
            DrawStyledProgressBar(canvas, bar, 150, look);
        }
        int outside = 0, different = 0;
        // Counts pixels drawn outside the bar's rectangle and pixels that differ from the drawing
        // at 100; both counts must be zero.
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 130; ++x) {
                if (!bar.contains(x, y) && beyond.pixel(x, y) != platform::clWhite)
                    ++outside;
                if (beyond.pixel(x, y) != full.pixel(x, y))
                    ++different;
            }
        EXPECT_EQ(outside, 0) << c.stacked << c.smooth << c.vertical;
        EXPECT_EQ(different, 0) << c.stacked << c.smooth << c.vertical;
    }
    Bitmap bmp(130, 30, platform::clWhite);
    platform::Canvas canvas(bmp);
    TProgressLook look = stackedLook();
    look.ShowPercentage = true;
    CanvasCallLog log;
    // The bar is clamped to full, but the percentage text uses the unclamped value.
    DrawStyledProgressBar(canvas, Rect{0, 0, 102, 20}, 150, look);
    const QStringList texts = callsStarting(log, QStringLiteral("textOut"));
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("150%"))) << texts[0].toStdString();
}
