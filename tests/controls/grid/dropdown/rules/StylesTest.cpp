/*
 * Checks the drop-down's style tables, colour arithmetic, gradient painting, text shortening and
 * appearance objects. Style lookups return optional rows, empty for the custom style. Some fields
 * inside a row are optional too, so an empty field and clNone mean different things. Appearance
 * objects report edits through their OnChange or OnButtonsChanged callbacks and copy another
 * appearance through Assign, and the tests count those calls. Drawing and measuring go through a
 * Canvas over a Bitmap.
 */
#include "controls/grid/dropdown/rules/Appearances.h"
#include "controls/grid/dropdown/rules/DropDownDraw.h"
#include "controls/grid/dropdown/rules/DropDownStyles.h"

#include <QTextBoundaryFinder>

#include <gtest/gtest.h>

using namespace controls::grid;
using namespace controls::grid::dropdown;
using namespace platform;

namespace {

TEST(DropDownStyles, CustomChangesNothingAndEveryOtherStyleHasRows)
{
    EXPECT_FALSE(PopupStyleColors(tsCustom));
    EXPECT_FALSE(BarButtonStyleColors(tsCustom));
    EXPECT_FALSE(ItemStyleColors(tsCustom));
    // Every style value from 0 up to tsOffice2010Black other than tsCustom must have all three
    // rows.
    for (int s = 0; s <= tsOffice2010Black; ++s) {
        if (s == tsCustom)
            continue;
        EXPECT_TRUE(PopupStyleColors(TVekkoStyle(s))) << s;
        EXPECT_TRUE(BarButtonStyleColors(TVekkoStyle(s))) << s;
        EXPECT_TRUE(ItemStyleColors(TVekkoStyle(s))) << s;
    }
}

TEST(DropDownStyles, PopupRowsOfTheEdgeCases)
{
    const auto blue = *PopupStyleColors(tsOffice2003Blue);
    EXPECT_EQ(blue.header.borderColor, 0x000000u);
    EXPECT_EQ(blue.footer.borderColor, 0x962D00u);
    const auto vista = *PopupStyleColors(tsWindowsVista);
    EXPECT_EQ(vista.header.color, vista.footer.colorTo); // the footer's gradient runs the other way
    EXPECT_EQ(vista.header.colorTo, vista.footer.color);
    // The dropDownBorderColor field is itself optional: these three styles leave it empty, while
    // Olive fills it with clNone, so absence and clNone are told apart.
    for (TVekkoStyle keeps : {tsWindowsXP, tsOffice2003Blue, tsOffice2003Silver})
        EXPECT_FALSE(PopupStyleColors(keeps)->dropDownBorderColor) << keeps;
    EXPECT_EQ(*PopupStyleColors(tsOffice2003Olive)->dropDownBorderColor, clNone);
    EXPECT_EQ(PopupStyleColors(tsOffice2007Luna)->header.fontColor, 0x723708u);
    EXPECT_EQ(PopupStyleColors(tsTerminal)->header.borderColor, clNone);
}

TEST(DropDownStyles, BarButtonSets)
{
    // For the Office 2010 bar buttons, each second colour of the hot, down and checked states is
    // clNone.
    for (TVekkoStyle s : {tsOffice2010Blue, tsOffice2010Silver, tsOffice2010Black}) {
        const auto b = *BarButtonStyleColors(s);
        EXPECT_EQ(b.colorHotTo, clNone);
        EXPECT_EQ(b.colorDownTo, clNone);
        EXPECT_EQ(b.colorCheckedTo, clNone);
    }
    const auto luna = *BarButtonStyleColors(tsOffice2007Luna);
    EXPECT_EQ(luna.color, 0xFFEFE3u);
    EXPECT_EQ(luna.colorTo, 0xFFDDC4u);
    EXPECT_EQ(luna.borderColor, clNone);
    EXPECT_EQ(luna.borderColorChecked, 0x45667Bu);
    EXPECT_EQ(BarButtonStyleColors(tsWindowsXP)->colorDown, clInactiveCaption);
    EXPECT_EQ(BarButtonStyleColors(tsOffice2010Black)->borderColor, 0xD7D7D6u);
}

TEST(DropDownStyles, SelectionPresetsAndItemColours)
{
    EXPECT_EQ(SelectionPresetColors(scOffice2007)->first, 0xD7FFFDu);
    EXPECT_EQ(SelectionPresetColors(scWindows7)->second, 0xFCDBC1u);
    EXPECT_FALSE(SelectionPresetColors(scCustom));
    EXPECT_EQ(SelectionBlockColors(scOffice2007)->mirrorTo, 0xB3F1FCu);
    EXPECT_EQ(SelectionBlockColors(scWindowsVista)->mirror, clNone);
    EXPECT_EQ(ItemStyleColors(tsWindowsXP)->colorSelectedText, clHighlightText);
    EXPECT_EQ(ItemStyleColors(tsOffice2007Silver)->edgeColor, 0xC3D9DFu);
    EXPECT_EQ(ItemStyleColors(tsWhidbey)->borderColorTop, clNone);
}

TEST(DropDownStyles, ListGridRowsAndTheOffice2010Choice)
{
    // The Office 2010 styles yield a row only when the flag is true; tsCustom yields none even
    // then.
    EXPECT_FALSE(ListGridStyleColors(tsCustom, true));
    for (TVekkoStyle s : {tsOffice2010Blue, tsOffice2010Silver, tsOffice2010Black}) {
        EXPECT_FALSE(ListGridStyleColors(s, false)) << s; // the grid drop-down keeps its colours
        EXPECT_EQ(ListGridStyleColors(s, true)->headerTo, clNone) << s;
    }
    // The font and selectionColor fields are optional. Blue sets a white font and leaves the
    // selection to the scOffice2007 preset, Silver sets no font, and XP gives an explicit
    // clHighlight.
    const auto blue = *ListGridStyleColors(tsOffice2003Blue, false);
    EXPECT_EQ(*blue.font, 0xFFFFFFu);
    EXPECT_FALSE(blue.selectionColor);
    EXPECT_EQ(blue.selection, scOffice2007);
    EXPECT_FALSE(ListGridStyleColors(tsOffice2003Silver, false)->font);
    const auto xp = *ListGridStyleColors(tsWindowsXP, false);
    EXPECT_EQ(xp.fixedLine, 0x000000u);
    EXPECT_EQ(*xp.selectionColor, clHighlight);
    EXPECT_EQ(xp.selectionText, clHighlightText);
    EXPECT_EQ(ListGridStyleColors(tsWindows7, false)->selection, scWindows7);
}

TEST(DropDownColours, BlendAndAdjust)
{
    // The first percent acts on the low byte, as the rgb(5, 0, 0) case shows. 0xB2 = 178 less 10 %
    // is 160 = 0xA0, and 0xD2 = 210 becomes 189 = 0xBD, with 0xF9 untouched. In the next row 0xE1
    // = 225 gives 202.5, kept as 202 = 0xCA.
    EXPECT_EQ(AdjustColorPercent(0xF9D2B2, -10, -10, 0), 0xF9BDA0u);
    EXPECT_EQ(AdjustColorPercent(0xF5F0E1, -10, -10, 0), 0xF5D8CAu);
    EXPECT_EQ(AdjustColorPercent(0x000000, 5, 0, -5), rgb(5, 0, 0)); // a zero channel is raised
    EXPECT_EQ(AdjustColorPercent(0x000080, 20, 0, 0), 0x000080u);   // no lightening above 100 %
    // The percent is the first colour's weight: 100 returns it, 0 returns the second, and 50 of
    // black and white gives 0x80 in each channel. A system colour such as clBtnFace comes back
    // unchanged at 100.
    EXPECT_EQ(BlendColors(0x123456, 0xFFFFFF, 100), 0x123456u);
    EXPECT_EQ(BlendColors(0x123456, 0xFFFFFF, 0), 0xFFFFFFu);
    EXPECT_EQ(BlendColors(0x000000, 0xFFFFFF, 50), 0x808080u);
    EXPECT_EQ(BlendColors(clBtnFace, 0x000000, 100), clBtnFace);
}

TEST(DropDownColours, GradientStepsCoverTheRectangle)
{
    Bitmap bmp(100, 10, clFuchsia);
    {
        Canvas c(bmp);
        // There are fewer bands than columns, so some bands are wider than one pixel; the loop
        // below still requires that no fuchsia column is left between them.
        DrawGradientSteps(c, clBlack, clWhite, true, Rect{0, 0, 100, 10}, 80);
    }
    EXPECT_EQ(bmp.pixel(0, 5), clBlack);
    EXPECT_EQ(bmp.pixel(99, 5), rgb(252, 252, 252)); // band 79 of 80
    EXPECT_EQ(bmp.pixel(50, 0), bmp.pixel(50, 9));   // full height
    for (int x = 0; x < 100; ++x)
        EXPECT_NE(bmp.pixel(x, 5), clFuchsia) << x;
    Bitmap v(10, 50, clFuchsia);
    {
        Canvas c(v);
        // A step count of 0 paints one band of the start colour over the whole rectangle, so both
        // ends stay red.
        DrawGradientSteps(c, clRed, clBlue, false, Rect{0, 0, 10, 50}, 0); // 0 steps count as one
    }
    EXPECT_EQ(v.pixel(5, 0), clRed);
    EXPECT_EQ(v.pixel(5, 49), clRed);
}

// A text too wide keeps its longest start that, with "..." after it (when asked), is narrower
// than the width; one that fits, or of which nothing fits, stays as it is.
TEST(DropDownText, ShortenTextKeepsTheLongestStartThatFits)
{
    Bitmap bmp(1, 1);
    Canvas c(bmp);
    const int w = GetTextSize(c, QStringLiteral("Wide")).width();
    auto narrower = [&](const QString& t, int width) { return GetTextSize(c, t).width() < width; };
    const struct {
        QString text;
        int width;
        bool ellipsis;
    } rows[] = {
        {QStringLiteral("Wide"), w, true},
        {QStringLiteral("Wide open drop-down"), w + 20, true},
        {QStringLiteral("Wide open drop-down"), w, false},
        {QStringLiteral("iiiiiiiiiiWWWWWWWWWW"), 3 * w, true},
        {QStringLiteral("Wide"), 1, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.text.toStdString() + " in " + std::to_string(r.width));
        const QString shown = ShortenText(c, r.text, r.width, r.ellipsis);
        // A text fits at exactly the width, while a shortened one must be strictly narrower. If
        // even the tail alone is not narrower, as "..." in 1 pixel, the text is returned whole.
        // Without an ellipsis the tail is empty.
        if (GetTextSize(c, r.text).width() <= r.width || !narrower(r.ellipsis ? QStringLiteral("...") : QString(), r.width)) {
            EXPECT_EQ(shown, r.text);
            continue;
        }
        const QString tail = r.ellipsis ? QStringLiteral("...") : QString();
        ASSERT_TRUE(shown.endsWith(tail));
        const qsizetype n = shown.length() - tail.length();
        ASSERT_LT(n, r.text.length());
        EXPECT_EQ(shown.left(n), r.text.left(n));
        EXPECT_TRUE(narrower(shown, r.width));
        // One more character plus the tail must no longer be narrower, so the kept start is the
        // longest possible.
        EXPECT_FALSE(narrower(r.text.left(n + 1) + tail, r.width)) << "a longer start fits too";
    }
    // A line of 256 Ki characters shortens in the time of measuring it a few times; every
    // shorter length was measured once before.
    const QString line(1 << 18, u'w');
    const QString shown = ShortenText(c, line, 100, true);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(narrower(shown, 100));
    EXPECT_FALSE(narrower(line.left(shown.length() - 3 + 1) + QStringLiteral("..."), 100));
}

// A shortened text ends on a whole character: never between the two halves of a character
// beyond the basic plane, nor between a letter and the accent that follows it.
TEST(DropDownText, ShortenTextCutsOnWholeCharacters)
{
    Bitmap bmp(1, 1);
    Canvas c(bmp);
    const QString texts[] = {
        QString::fromUtf16(u"\U0001F600\U0001F601\U0001F602\U0001F603\U0001F604\U0001F605"),
        QString::fromUtf16(u"e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301e\u0301"),
        QString::fromUtf16(u"a\U00010400b\U00010401co\u0308\u0323d\U00010402"),
    };
    for (const QString& text : texts) {
        // Grapheme boundaries mark where a whole user-perceived character ends, so a cut at n is
        // accepted only on one of them.
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
        const int full = GetTextSize(c, text).width();
        for (bool ellipsis : {false, true}) {
            // Every width below the full one is tried, with and without the ellipsis; a width that
            // leaves the text whole is skipped.
            for (int width = 1; width < full; ++width) {
                SCOPED_TRACE(std::to_string(width) + (ellipsis ? " with ..." : ""));
                const QString shown = ShortenText(c, text, width, ellipsis);
                const QString tail = ellipsis ? QStringLiteral("...") : QString();
                if (shown == text)
                    continue;
                ASSERT_TRUE(shown.endsWith(tail));
                const qsizetype n = shown.length() - tail.length();
                EXPECT_EQ(shown.left(n), text.left(n));
                graphemes.setPosition(n);
                EXPECT_TRUE(graphemes.isAtBoundary()) << "cut at " << n;
            }
        }
    }
}

TEST(DropDownAppearances, BarButtonsNotifyExceptHeight)
{
    TFooterAppearance footer;
    int notices = 0;
    footer.OnButtonsChanged = [&] { ++notices; };
    // Adding a button notifies once, and each later setter call that changes a value notifies once
    // more, which makes 4.
    TFooterButton* b = footer.Buttons().Add();
    EXPECT_EQ(notices, 1);
    b->SetCaption(QStringLiteral("OK"));
    b->SetWidth(40);
    b->SetEnabled(false);
    EXPECT_EQ(notices, 4);
    // Height and ModalResult are plain fields, so writing them raises nothing; a setter given its
    // current value raises nothing either.
    b->Height = 30;
    b->ModalResult = mrOk;
    EXPECT_EQ(notices, 4);
    b->SetCaption(QStringLiteral("OK")); // unchanged
    EXPECT_EQ(notices, 4);

    TFooterAppearance copy;
    int visibleNotices = 0;
    copy.OnChange = [&] { ++visibleNotices; };
    footer.SetVisible(false);
    footer.SizeGrip = false;
    footer.Caption = QStringLiteral("<b>x</b>");
    // Assign copies the visibility, size grip, caption and buttons with their plain fields, and
    // the copy's OnChange fires once.
    copy.Assign(&footer);
    EXPECT_EQ(visibleNotices, 1);
    EXPECT_FALSE(copy.SizeGrip);
    ASSERT_EQ(copy.Buttons().Count(), 1);
    EXPECT_EQ(copy.Buttons()[0]->ModalResult, int(mrOk));
    EXPECT_EQ(copy.Buttons()[0]->Height, 30);
    EXPECT_EQ(copy.Caption, footer.Caption);
    THeaderAppearance header; // another kind of bar copies nothing
    header.Assign(&footer);
    EXPECT_TRUE(header.Visible());
    EXPECT_EQ(header.Font.family(), QStringLiteral("Tahoma"));
}

TEST(DropDownAppearances, ButtonAppearanceDefaultsAndAssign)
{
    TExtButtonAppearance a;
    // These defaults equal the AdjustColorPercent results of the colour test: 0xF9D2B2 and
    // 0xF5F0E1, each lowered by 10 % in their two low bytes.
    EXPECT_EQ(a.ColorCheckedTo(), 0xF9BDA0u);
    EXPECT_EQ(a.ColorChecked(), 0xF5D8CAu);
    EXPECT_EQ(a.BorderColorDown(), 0x800000u);
    EXPECT_EQ(a.Gradient(), gdVertical);
    int changes = 0;
    TExtButtonAppearance b;
    b.OnChange = [&] { ++changes; };
    a.SetColorHot(0x112233);
    a.SetGradient(gdHorizontal);
    QFont f = a.Font();
    f.setPointSize(20);
    a.SetFont(f);
    // The OnChange of b is set beforehand, so both counted changes come from this one Assign.
    b.Assign(&a);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(b.ColorHot(), 0x112233u);
    EXPECT_NE(b.Font().pointSize(), 20); // the font is not copied
}

TEST(DropDownAppearances, ItemAppearancePresets)
{
    TItemAppearance a;
    EXPECT_EQ(a.ColorStyle(), scOffice2007);
    EXPECT_EQ(a.ColorSelectedTo, 0x04B9F4u);
    a.ColorHot = 0x010203;
    // SetColorStyle loads a preset only when the style changes, overwriting colours such as
    // ColorHot; scCustom switches the style but leaves the colours.
    a.SetColorStyle(scOffice2007); // same style: the colour stays
    EXPECT_EQ(a.ColorHot, 0x010203u);
    a.SetColorStyle(scWindows7);
    EXPECT_EQ(a.ColorHot, 0xFCEBDCu);
    EXPECT_EQ(a.ColorMirrorSelected, clNone);
    a.SetColorStyle(scCustom);
    EXPECT_EQ(a.ColorHot, 0xFCEBDCu);
    TItemAppearance b;
    a.ColorSelectedText = 0x0000FF;
    b.Assign(&a);
    EXPECT_EQ(b.ColorStyle(), scCustom);
    EXPECT_EQ(b.ColorSelectedText, 0x0000FFu);
    EXPECT_EQ(b.BorderColor, 0xCEA27Du);
}

TEST(DropDownTypes, ModalResultsThatClose)
{
    const struct {
        int result;
        bool closes, cancels;
    } cases[] = {{mrNone, false, false}, {mrOk, true, false},     {mrCancel, true, true},  {mrAbort, true, true},
                 {mrRetry, false, false}, {mrIgnore, true, true}, {mrYes, true, false},   {mrNo, true, true},
                 {mrClose, false, false}, {mrContinue, false, false}, {mrAll, true, false}, {mrNoToAll, true, true},
                 {mrYesToAll, true, false}};
    // Retry, Close, Continue and None do not close. Of the results that close, Cancel, Abort,
    // Ignore, No and NoToAll also cancel.
    for (const auto& c : cases) {
        EXPECT_EQ(ModalResultCloses(c.result), c.closes) << c.result;
        EXPECT_EQ(ModalResultCancels(c.result), c.cancels) << c.result;
    }
}

} // namespace
