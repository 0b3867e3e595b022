/*
 * Tests that theme parts drawn through Qt's Fusion style stay inside their rectangles, look
 * different for different states and respect a clip, and that handles, the active switch, the
 * library loader and change listeners behave as expected. Each test creates a FusionTheme first,
 * and its destructor puts the style, the switch and the library back. drawPart opens a handle by
 * class name, draws one part and state onto a bitmap filled with kGround, closes the handle, and
 * counts the changed pixels inside and outside the part's rectangle.
 */
#include "platform/draw/Theme.h"

#include "support/DrawChecks.h"
#include "support/QtPrinters.h"

#include <QStyle>
#include <QStyleFactory>
#include <gtest/gtest.h>
#include <memory>

using namespace platform;
using testing_support::samePixels;

namespace {

// Background fill; a pixel counts as drawn only when it differs from this colour, so paint that
// happens to match it goes unseen.
constexpr Color kGround = rgb(10, 20, 30);

// Draws with the Fusion style and restores the defaults afterwards.
struct FusionTheme {
    std::unique_ptr<QStyle> style{QStyleFactory::create(QStringLiteral("Fusion"))};
    FusionTheme() { SetThemeStyle(style.get()); }
    // The steps undo what the tests change: the third test switches themes off and frees the
    // library, and later tests expect both back.
    ~FusionTheme()
    {
        SetThemeStyle(nullptr);
        SetThemeActive(true);
        ThemeApi().InitThemeLibrary();
    }
};

struct Drawn {
    Bitmap bitmap;
    bool result = false;
    int inside = 0;  // changed pixels inside the part's rect
    int outside = 0; // changed pixels outside it
};

Drawn drawPart(const char* cls, int part, int state, const Rect& r, const Rect* clip = nullptr)
{
    // The 60 by 44 bitmap holds every rectangle used below, so paint outside a rectangle still
    // lands on the bitmap and is counted.
    Drawn d{Bitmap(60, 44, kGround)};
    {
        Canvas c(d.bitmap);
        const HTHEME h = OpenThemeData(nullptr, QString::fromLatin1(cls));
        EXPECT_NE(h, 0u) << cls;
        d.result = DrawThemeBackground(h, c, part, state, r, clip);
        EXPECT_TRUE(CloseThemeData(h));
    }
    // Each changed pixel is counted once: inside when the rectangle contains it, otherwise
    // outside.
    for (int y = 0; y < d.bitmap.height(); ++y)
        for (int x = 0; x < d.bitmap.width(); ++x)
            if (d.bitmap.pixel(x, y) != kGround)
                ++(r.contains(x, y) ? d.inside : d.outside);
    return d;
}

} // namespace

TEST(Theme, EveryPartDrawsInsideItsRectangle)
{
    FusionTheme fusion;
    struct Case {
        const char* cls;
        int part;
        int states;
        Rect rect;
    };
    const Case cases[] = {
        {"button", BP_PUSHBUTTON, 5, {8, 6, 52, 30}},
        {"button", BP_CHECKBOX, 12, {10, 10, 23, 23}},
        {"button", BP_RADIOBUTTON, 8, {10, 10, 23, 23}},
        {"button", BP_GROUPBOX, 1, {5, 5, 50, 40}},
        {"combobox", CP_DROPDOWNBUTTON, 4, {20, 4, 37, 24}},
        {"spin", SPNP_UP, 4, {20, 4, 35, 14}},
        {"spin", SPNP_DOWN, 4, {20, 14, 35, 24}},
        {"spin", SPNP_UPHORZ, 4, {20, 4, 35, 24}},
        {"spin", SPNP_DOWNHORZ, 4, {20, 4, 35, 24}},
        {"header", HP_HEADERITEM, 3, {0, 0, 50, 22}},
        {"header", HP_HEADERITEMLEFT, 3, {0, 0, 50, 22}},
        {"header", HP_HEADERITEMRIGHT, 3, {0, 0, 50, 22}},
        {"header", HP_HEADERSORTARROW, 2, {20, 4, 32, 12}},
        {"progress", PP_BAR, 1, {4, 10, 56, 26}},
        {"tooltip", TTP_STANDARD, 1, {6, 8, 50, 30}},
        {"progress", PP_BARVERT, 1, {20, 2, 36, 42}},
        {"progress", PP_CHUNK, 1, {6, 12, 40, 24}},
        {"progress", PP_CHUNKVERT, 1, {22, 4, 34, 40}},
        {"progress", PP_FILL, 1, {6, 12, 40, 24}},
        {"progress", PP_FILLVERT, 1, {22, 4, 34, 40}},
    };
    // States are numbered from 1, so a count of 12 tries states 1 to 12; the next test shows that
    // state 13 of a checkbox draws nothing.
    for (const Case& cs : cases)
        for (int state = 1; state <= cs.states; ++state) {
            SCOPED_TRACE(testing::Message() << cs.cls << " part " << cs.part << " state " << state);
            const Drawn d = drawPart(cs.cls, cs.part, state, cs.rect);
            EXPECT_TRUE(d.result);
            EXPECT_GT(d.inside, 0);
            EXPECT_EQ(d.outside, 0);
        }
}

TEST(Theme, StatesLookDifferentAndTheClipHolds)
{
    FusionTheme fusion;
    const Rect box{10, 10, 23, 23};
    const Bitmap unchecked = drawPart("button", BP_CHECKBOX, CBS_UNCHECKEDNORMAL, box).bitmap;
    const Bitmap checked = drawPart("button", BP_CHECKBOX, CBS_CHECKEDNORMAL, box).bitmap;
    const Bitmap mixed = drawPart("button", BP_CHECKBOX, CBS_MIXEDNORMAL, box).bitmap;
    EXPECT_FALSE(samePixels(unchecked, checked));
    EXPECT_FALSE(samePixels(unchecked, mixed));
    EXPECT_FALSE(samePixels(checked, mixed));
    EXPECT_FALSE(samePixels(drawPart("button", BP_RADIOBUTTON, RBS_UNCHECKEDNORMAL, box).bitmap,
                            drawPart("button", BP_RADIOBUTTON, RBS_CHECKEDNORMAL, box).bitmap));
    const Rect button{8, 6, 52, 30};
    EXPECT_FALSE(samePixels(drawPart("button", BP_PUSHBUTTON, PBS_NORMAL, button).bitmap,
                            drawPart("button", BP_PUSHBUTTON, PBS_PRESSED, button).bitmap));
    EXPECT_FALSE(samePixels(drawPart("header", HP_HEADERSORTARROW, HSAS_SORTEDUP, Rect{20, 4, 32, 12}).bitmap,
                            drawPart("header", HP_HEADERSORTARROW, HSAS_SORTEDDOWN, Rect{20, 4, 32, 12}).bitmap));

    // Every pixel in columns 20 to 59 must stay background, although the button's rectangle
    // reaches past column 20 without the clip.
    const Rect clip{8, 6, 20, 30};
    const Drawn clipped = drawPart("button", BP_PUSHBUTTON, PBS_NORMAL, button, &clip);
    for (int y = 0; y < 44; ++y)
        for (int x = 20; x < 60; ++x)
            ASSERT_EQ(clipped.bitmap.pixel(x, y), kGround) << x << "," << y;

    // Unknown parts and states draw nothing.
    EXPECT_FALSE(drawPart("button", 9, 1, button).result);
    // 13 is one past the last checkbox state drawn in the first test.
    EXPECT_FALSE(drawPart("button", BP_CHECKBOX, 13, box).result);
    EXPECT_FALSE(drawPart("spin", 7, 1, button).result);
}

TEST(Theme, HandlesTheSwitchAndTheLoaderFlag)
{
    FusionTheme fusion;
    EXPECT_TRUE(ThemeApi().Loaded());
    EXPECT_TRUE(IsThemeActive());
    // A plain "treeview" gives no handle, but the semicolon-separated list below does.
    EXPECT_EQ(OpenThemeData(nullptr, QStringLiteral("treeview")), 0u);
    const HTHEME listed = OpenThemeData(nullptr, QStringLiteral("Explorer::TreeView; COMBOBOX"));
    EXPECT_NE(listed, 0u);
    EXPECT_TRUE(CloseThemeData(listed));
    EXPECT_FALSE(CloseThemeData(listed)); // closing twice is harmless
    Bitmap b(10, 10, kGround);
    Canvas c(b);
    // The handle is closed, so drawing with it fails and leaves the bitmap alone.
    EXPECT_FALSE(DrawThemeBackground(listed, c, 1, 1, Rect{0, 0, 10, 10}));

    SetThemeActive(false);
    EXPECT_FALSE(IsThemeActive());
    EXPECT_EQ(OpenThemeData(nullptr, QStringLiteral("button")), 0u);
    SetThemeActive(true);
    // Themes stay active here, so it is the freed library alone that makes the next open fail
    // until InitThemeLibrary runs again.
    ThemeApi().FreeThemeLibrary();
    EXPECT_FALSE(ThemeApi().Loaded());
    EXPECT_EQ(OpenThemeData(nullptr, QStringLiteral("button")), 0u);
    EXPECT_TRUE(ThemeApi().InitThemeLibrary());
    EXPECT_NE(OpenThemeData(nullptr, QStringLiteral("button")), 0u);

    // The logged line gives the class, then part/state as numbers, then the rectangle.
    CanvasCallLog log;
    const HTHEME h = OpenThemeData(nullptr, QStringLiteral("spin"));
    DrawThemeBackground(h, c, SPNP_UP, UPS_HOT, Rect{0, 0, 10, 5});
    CloseThemeData(h);
    EXPECT_EQ(log.calls(), QStringList({"DrawThemeBackground spin 1/2 0,0,10,5"}));
}

// Every real switch of the themes reaches every listener once; a listener may remove itself
// (or another) while it hears of a switch, and one removed hears nothing more.
TEST(Theme, ListenersHearEverySwitch)
{
    // The destructor switches themes back on even when an assertion ends the test early.
    struct ThemesBackOn {
        ~ThemesBackOn() { SetThemeActive(true); }
    } themesBackOn;
    QStringList heard;
    int second = 0;
    const int first = AddThemeChangeListener([&] { heard << QStringLiteral("first %1").arg(int(IsThemeActive())); });
    const int once = AddThemeChangeListener([&] {
        heard << QStringLiteral("once");
        RemoveThemeChangeListener(second);
        RemoveThemeChangeListener(second - 1);
    });
    second = AddThemeChangeListener([&] { heard << QStringLiteral("second"); });
    ASSERT_EQ(once, second - 1);
    // Themes are already active, so no listener is called.
    SetThemeActive(true); // the value in force: nothing to tell
    EXPECT_TRUE(heard.isEmpty());
    // "second" was removed during this same notification and hears nothing; "first 0" shows that
    // listeners already see the new state.
    SetThemeActive(false);
    EXPECT_EQ(heard, QStringList({"first 0", "once"}));
    // A repeated value is no switch, so only the following SetThemeActive(true) reaches "first".
    SetThemeActive(false);
    SetThemeActive(true);
    EXPECT_EQ(heard, QStringList({"first 0", "once", "first 1"}));
    RemoveThemeChangeListener(first);
    SetThemeActive(false);
    // After its removal, "first" hears nothing either, so the list stays at three entries.
    EXPECT_EQ(heard.size(), 3);
}
