/*
 * Checks the watch dropdown's rules. It covers how the face, centre and hands are laid out, how a
 * click point maps to a minute or an hour, and how TWatchClock changes its time by direct setting,
 * animation, keys and clicks. It also covers how looks presets and colour schemes fill an
 * appearance, and how time text is formatted, parsed and read back. The Clock helper wraps one
 * TWatchClock, keeps the run flag the clock hands to its AnimationTimer callback and counts
 * OnChange calls, so a test can step the animation until the clock turns its timer off. Times are
 * compared as text through HMS.
 */
#include "controls/grid/dropdown/rules/TimeText.h"
#include "controls/grid/dropdown/rules/WatchClock.h"
#include "platform/core/Errors.h"
#include "platform/grid/Keys.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

using namespace controls::grid;
using namespace controls::grid::dropdown;
using namespace platform;

namespace {

// Formats a time as two-digit hours, minutes and seconds and drops the milliseconds DecodeTime
// also yields, so 7:05 compares as "07:05:00".
QString HMS(TDateTime t)
{
    int h = 0, m = 0, s = 0, ms = 0;
    DecodeTime(t, h, m, s, ms);
    return QStringLiteral("%1:%2:%3").arg(h, 2, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0')).arg(s, 2, 10, QLatin1Char('0'));
}

// Runs the animation timer until the clock stops it (or a bound).
struct Clock {
    TWatchClock c;
    // Last value the clock passed to AnimationTimer; true while it wants AnimationStep called.
    bool timer = false;
    // Number of OnChange calls, so a test can tell a change reported once from one reported at
    // every step.
    int changes = 0;
    Clock(bool animation)
    {
        c.Animation = animation;
        // The lambdas capture this, so a Clock must stay where it was built for as long as the
        // clock can call them.
        c.AnimationTimer = [this](bool run) { timer = run; };
        c.OnChange = [this] { ++changes; };
    }
    void RunAnimation()
    {
        // Steps while the timer runs, capped at 200 steps so a clock that never stops its timer
        // fails the assertion below instead of looping forever.
        for (int i = 0; timer && i < 200; ++i)
            c.AnimationStep();
        ASSERT_FALSE(timer);
    }
};

TEST(WatchGeometry, FaceCentreAndHands)
{
    // A 180 by 180 control with size 0 gets a 160-pixel face inset 10 on each side, centred at
    // (90, 90), with radius 80, half the face width.
    const TWatchGeometry g = WatchGeometry(180, 180, 0);
    EXPECT_EQ(g.face, QRect(10, 10, 160, 160));
    EXPECT_EQ(g.center, QPoint(90, 90));
    EXPECT_EQ(g.radius, 80);
    // In a 300 by 100 control the shorter side sets the face: 100 - 20 = 80 pixels, centred across
    // the width at x = (300 - 80) / 2 = 110.
    const TWatchGeometry wide = WatchGeometry(300, 100, 0);
    EXPECT_EQ(wide.face, QRect(110, 10, 80, 80));
    EXPECT_EQ(WatchGeometry(180, 180, 500).face.width(), 180); // a size is held to the control
    // At 15:30:20 the hour hand is at 3 x 30 + 30 x 0.5 = 105 degrees, the minute hand at 30 x 6 =
    // 180 and the second hand at 20 x 6 = 120, clockwise from twelve.
    const THandAngles a = HandAngles(15, 30, 20);
    EXPECT_DOUBLE_EQ(a.hour, 105);
    EXPECT_DOUBLE_EQ(a.minute, 180);
    EXPECT_DOUBLE_EQ(a.second, 120);
    // At 90 degrees the hand points right and runs from 0.1 x 80 = 8 pixels behind the centre to
    // 0.5 x 80 = 40 ahead, so x goes from 82 to 130.
    const auto hand = HandLine(g.center, g.radius, 90, 0.1, 0.5);
    EXPECT_EQ(hand.first, QPoint(82, 90));
    EXPECT_EQ(hand.second, QPoint(130, 90));
    // At 0 degrees the hand points up while screen y grows downward, so the tail sits 8 below the
    // centre at y 98 and the tip 0.7 x 80 = 56 above it at y 34.
    const auto twelve = HandLine(g.center, g.radius, 0, 0.1, 0.7);
    EXPECT_EQ(twelve.first, QPoint(90, 98));
    EXPECT_EQ(twelve.second, QPoint(90, 34));
    // 180 degrees points straight down, so 40 pixels out lands at y 90 + 40 = 130.
    EXPECT_EQ(WatchPoint(g.center, 180, 40), QPoint(90, 130));
}

TEST(WatchGeometry, MinuteAndHourOfAClick)
{
    const QPoint c(90, 90);
    const struct {
        int x, y, minute;
    } cases[] = {
        {90, 10, 0},   {170, 90, 15}, {90, 170, 30}, {10, 90, 45},
        {91, 10, 0},   {89, 10, 0},   {80, 10, 59},  {100, 10, 1},
        {150, 30, 7},  {130, 130, 23}, {90, 90, 23},
    };
    // Minutes count clockwise from twelve at 6 degrees each. A point a little left of straight up
    // is minute 59 and a little right is 1. (150, 30) lies 45 degrees round and gives 7, and both
    // (130, 130) and the centre itself give 23.
    for (const auto& t : cases)
        EXPECT_EQ(MinuteAtPoint(c, t.x, t.y), t.minute) << t.x << "," << t.y;
    // Just left of twelve: the morning half gives 0, the afternoon half 12, as just right of it.
    EXPECT_EQ(HourAtPoint(c, 80, 10, true), 0);
    EXPECT_EQ(HourAtPoint(c, 80, 10, false), 12);
    EXPECT_EQ(HourAtPoint(c, 100, 10, false), 12);
    // The flag picks the half of the day, so the point at three o'clock is hour 3 with it true and
    // 15 with it false.
    EXPECT_EQ(HourAtPoint(c, 170, 90, true), 3);
    EXPECT_EQ(HourAtPoint(c, 170, 90, false), 15);
}

TEST(WatchClock, DirectSettingAndInvalidMinute)
{
    Clock k(false);
    // With Animation off a set takes effect at once; hour 13 makes the clock report the afternoon.
    k.c.SetHour(13);
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("13:00:00"));
    EXPECT_FALSE(k.c.AM());
    k.c.SetMinute(45);
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("13:45:00"));
    // Minute 60 throws EConvertError with the message checked below, and the time stays 13:45.
    EXPECT_THROW(k.c.SetMinute(60), EConvertError);
    try {
        k.c.SetMinute(60);
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid time"));
    }
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("13:45:00"));
    k.c.SetHour(24); // out of range: nothing
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("13:45:00"));
    k.c.SetMinute(0); // passing twelve forward carries into the hour
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("14:00:00"));
    // The three are SetHour(13), SetMinute(45) and SetMinute(0); the refused minute 60 and hour 24
    // add none.
    EXPECT_EQ(k.changes, 3); // every direct change reports itself
    // Home sets the hour to twelve, as in the key table below, and counts as a fourth change.
    k.c.HandleKey(VK_HOME);
    EXPECT_EQ(k.changes, 4);
}

TEST(WatchClock, AnimatedHandsReachTheirTargetAndReportOnce)
{
    Clock k(true);
    // With Animation on a set only starts the timer; the time moves only in AnimationStep calls.
    k.c.SetHour(7);
    EXPECT_TRUE(k.timer);
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("00:00:00")); // nothing moves before the timer
    k.RunAnimation();
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("07:00:00"));
    // The many steps of one animated change give a single OnChange call.
    EXPECT_EQ(k.changes, 1);
    k.c.SetMinute(50);
    k.RunAnimation();
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("07:50:00"));
    k.c.SetMinute(0); // forward through twelve into the next hour
    k.RunAnimation();
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("08:00:00"));
    // Three animated sets give three reports.
    EXPECT_EQ(k.changes, 3);
}

TEST(WatchClock, ZeroOrNegativeAnimationFactorCountsAsOne)
{
    // Both factors still let the animation end within the 200-step bound and reach the target.
    for (int factor : {0, -5}) {
        Clock k(true);
        k.c.AnimationFactor = factor;
        k.c.SetHour(9);
        k.RunAnimation();
        EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("09:00:00")) << factor;
    }
}

TEST(WatchClock, Keys)
{
    // Right and Left step the minute by one and Prior and Next step the hour, each wrapping round
    // the whole day. End zeroes the minute, Home sets hour twelve, 'A' and 'P' move to the morning
    // or afternoon half, and Up leaves the time as it is.
    const struct {
        const char* start;
        quint16 key;
        const char* result;
    } cases[] = {
        {"23:59:00", VK_RIGHT, "00:00:00"}, {"10:00:00", VK_LEFT, "09:59:00"}, {"00:00:00", VK_LEFT, "23:59:00"},
        {"10:20:00", VK_RIGHT, "10:21:00"}, {"23:10:00", VK_PRIOR, "00:10:00"}, {"00:10:00", VK_NEXT, "23:10:00"},
        {"05:10:00", VK_PRIOR, "06:10:00"}, {"05:10:00", VK_END, "05:00:00"},  {"05:10:00", VK_HOME, "12:10:00"},
        {"15:10:00", 'A', "03:10:00"},      {"03:10:00", 'P', "15:10:00"},     {"03:10:00", 'A', "03:10:00"},
        {"03:10:00", VK_UP, "03:10:00"},
    };
    for (const auto& t : cases) {
        Clock k(false);
        const QStringList f = QString::fromUtf8(t.start).split(u':');
        // The start text's three fields are split on ':' and encoded with zero milliseconds.
        k.c.SetTime(EncodeTime(f[0].toInt(), f[1].toInt(), f[2].toInt(), 0));
        k.c.HandleKey(t.key);
        EXPECT_EQ(HMS(k.c.Time()), QString::fromUtf8(t.result)) << t.start << " key " << t.key;
    }
}

TEST(WatchClock, ClickToSet)
{
    Clock k(false);
    // The face circle has centre (90, 90) and radius 80; the AM/PM box spans x 75 to 105 and y 110
    // to 124.
    const TWatchGeometry g = WatchGeometry(180, 180, 0);
    const QRect ampm(75, 110, 30, 14);
    k.c.ClickAt(g, ampm, 90, 2); // above the face circle: the minute
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("00:00:00"));
    k.c.ClickAt(g, ampm, 178, 90); // right, outside the circle: minute 15
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("00:15:00"));
    k.c.ClickAt(g, ampm, 140, 90); // inside the face: the hour, morning kept
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("03:15:00"));
    k.c.ClickAt(g, ampm, 90, 115); // the AM/PM box: afternoon
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("15:15:00"));
    EXPECT_FALSE(k.c.AM());
    k.c.ClickAt(g, ampm, 40, 90); // nine o'clock in the afternoon half
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("21:15:00"));
    k.c.ClickAt(g, ampm, 170, 170); // a corner outside the circle: minute, not hour
    // (170, 170) is about 113 pixels from the centre, beyond the radius of 80, and lies 135
    // degrees round, giving minute 23 as in the MinuteAtPoint table.
    EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("21:23:00"));
}

TEST(WatchClock, RunningModeIgnoresClicksAndKeys)
{
    Clock k(false);
    const TDateTime fixed = EncodeTime(10, 20, 30, 0);
    // Now is replaced by a fixed 10:20:30 so the running time can be checked exactly.
    k.c.Now = [&] { return fixed; };
    k.c.Settings.SetTimeOffset(60);
    k.c.Settings.SetAuto(true);
    k.c.SettingsChanged();
    // An offset of 60 moves 10:20:30 to 11:20:30, one hour on, so the offset counts minutes.
    EXPECT_EQ(HMS(k.c.CurrentTime()), QStringLiteral("11:20:30"));
    // With Auto on, neither Prior nor a click at three o'clock on the face changes the shown time.
    k.c.HandleKey(VK_PRIOR);
    k.c.ClickAt(WatchGeometry(180, 180, 0), QRect(), 140, 90);
    EXPECT_EQ(HMS(k.c.CurrentTime()), QStringLiteral("11:20:30"));
}

TEST(WatchLooks, PresetsAndSchemes)
{
    TWatchAppearance a;
    EXPECT_EQ(a.HourFont.font.family(), QStringLiteral("Tahoma"));
    a.BorderWidth = 9;
    // ApplyWatchStyle first resets the appearance, so the BorderWidth of 9 set above does not
    // survive. It then returns optional settings the style may set, such as showAMPM and
    // animationFactor.
    auto x = ApplyWatchStyle(a, wsSuperNova, 180, 180);
    EXPECT_EQ(a.BorderWidth, 4); // reset first
    EXPECT_EQ(a.HourMarkLength, 40);
    EXPECT_EQ(a.MinuteMarkLength, 60);
    EXPECT_EQ(a.BorderColor, clNone);
    EXPECT_FALSE(*x.showAMPM);
    x = ApplyWatchStyle(a, wsSports, 180, 180);
    EXPECT_EQ(a.CenterPointSize, 50);
    x = ApplyWatchStyle(a, wsTower, 180, 180);
    EXPECT_FALSE(x.showAMPM.has_value()); // the tower leaves ShowAMPM as it is
    EXPECT_EQ(a.AMPMColor, 0xB1F0FEu);
    EXPECT_TRUE(a.HourFont.font.bold());
    x = ApplyWatchStyle(a, wsClassic, 180, 180);
    // The classic style sets animationFactor to 10 and a 10-point hour font.
    EXPECT_EQ(*x.animationFactor, 10);
    EXPECT_EQ(a.HourFont.font.family(), QStringLiteral("Comic Sans MS"));
    EXPECT_EQ(a.HourFont.font.pointSize(), 10);

    TWatchAppearance s;
    s.HourFont.color = 0x123456;
    s.BackgroundColor = 0x654321;
    // The custom scheme resets the font and pointer colours to 0 but leaves BackgroundColor as it
    // was.
    ApplyWatchComponentStyle(s, tsCustom);
    EXPECT_EQ(s.HourFont.color, 0u);
    EXPECT_EQ(s.CenterPointOuterBorderColor, 0u);
    EXPECT_EQ(s.BackgroundColor, 0x654321u);
    // Each later scheme is checked by one of the colours it sets.
    ApplyWatchComponentStyle(s, tsWindowsVista);
    EXPECT_EQ(s.BackgroundColorTo, 0xFFFAF0u);
    EXPECT_EQ(s.MinutePointer, 0xFEDF9Au);
    ApplyWatchComponentStyle(s, tsOffice2007Obsidian);
    EXPECT_EQ(s.AMPMFont.color, 0xF2F1F0u);
    ApplyWatchComponentStyle(s, tsOffice2010Silver);
    EXPECT_EQ(s.HourPointerShadow, 0xC0C0C0u);
}

TEST(TimeText, FormatParseAndFields)
{
    // Each field is two digits with leading zeros; the seconds flag decides whether a third field
    // is written.
    EXPECT_EQ(FormatTimeText(1, 2, 3, true, u':'), QStringLiteral("01:02:03"));
    EXPECT_EQ(FormatTimeText(12, 34, 0, false, u':'), QStringLiteral("12:34"));
    // The mask has three fields with seconds and two without, built around the given separator.
    EXPECT_EQ(TimeEditMask(true, u':'), QStringLiteral("!90:00:00;1; "));
    EXPECT_EQ(TimeEditMask(false, u'.'), QStringLiteral("!90.00;1; "));
    const struct {
        const char* text;
        bool seconds;
        bool ok;
        int h, m, s;
    } cases[] = {
        {"12:34", false, true, 12, 34, 0},  {"12:34:56", true, true, 12, 34, 56}, {"12:3", false, false, 0, 0, 0},
        {"1a:34:56", true, false, 0, 0, 0}, {"12 34 56", true, false, 0, 0, 0},  {"25:00", false, true, 25, 0, 0},
        {"12: 4: 6", true, true, 12, 4, 6}, {" 9:05:01", true, true, 9, 5, 1},    {"12:34:56", false, false, 0, 0, 0},
        {"12:34", true, false, 0, 0, 0},    {"9:05:01", true, true, 9, 5, 1},    {"9:05", false, true, 9, 5, 0},
        {"9:5:01", true, false, 0, 0, 0},   {":05:01", true, false, 0, 0, 0},
    };
    // The number of fields must match the seconds flag, and blanks may stand for leading digits. A
    // one-digit hour is taken but a one-digit minute is not, and an empty hour fails. The hour is
    // not range-checked, so "25:00" gives 25.
    for (const auto& c : cases) {
        const auto f = ParseTimeText(QString::fromUtf8(c.text), c.seconds, u':');
        ASSERT_EQ(f.has_value(), c.ok) << c.text;
        if (f) {
            EXPECT_EQ(f->hour, c.h) << c.text;
            EXPECT_EQ(f->minute, c.m) << c.text;
            EXPECT_EQ(f->second, c.s) << c.text;
        }
    }
    // Carets 0 to 2 fall in the hour, including the one just before the first separator, 3 to 5
    // fall in the minute and 6 to 8 in the second.
    const TTimeField fields[9] = {tfHour, tfHour, tfHour, tfMinute, tfMinute, tfMinute, tfSecond, tfSecond, tfSecond};
    for (int caret = 0; caret < 9; ++caret)
        EXPECT_EQ(TimeFieldAt(QStringLiteral("12:34:56"), caret, true, u':'), fields[caret]) << caret;
    // Without seconds, a caret in what would be the seconds field still reports the minute.
    EXPECT_EQ(TimeFieldAt(QStringLiteral("12:34:56"), 7, false, u':'), tfMinute);
}

// What a time edit shows with empty places: each field read without its blanks.
TEST(TimeText, ShownTextWithEmptyPlaces)
{
    const struct {
        const char* shown;
        bool seconds;
        bool ok;
        int h, m, s;
    } cases[] = {
        {"7 :  :  ", true, true, 7, 0, 0},   {"12:  :56", true, true, 12, 0, 56}, {" 9:3 :  ", true, true, 9, 3, 0},
        {"  :  :  ", true, true, 0, 0, 0},   {"99:  ", false, true, 99, 0, 0},   {"7 :  ", true, false, 0, 0, 0},
        {"7 :  :  ", false, false, 0, 0, 0}, {"123:  :  ", true, false, 0, 0, 0}, {"1a:  :  ", true, false, 0, 0, 0},
        {"1 2:  :  ", true, false, 0, 0, 0}, {"", true, false, 0, 0, 0},
    };
    // Blank places read as zero, so "  :  :  " is midnight, and "99:  " gives hour 99 unchecked. A
    // wrong field count, three digits, a letter, a blank between digits or an empty text fails.
    for (const auto& c : cases) {
        const auto f = ReadShownTimeText(QString::fromUtf8(c.shown), c.seconds, u':');
        ASSERT_EQ(f.has_value(), c.ok) << '"' << c.shown << '"';
        if (f) {
            EXPECT_EQ(f->hour, c.h) << c.shown;
            EXPECT_EQ(f->minute, c.m) << c.shown;
            EXPECT_EQ(f->second, c.s) << c.shown;
        }
    }
}

} // namespace

namespace {

// A change handler of the program's that throws out of a step of the clock's own (the Home key,
// the AM/PM box, a step of the animation) leaves the clock telling, and animating, later
// changes, where it took each for one of its own steps: none was told and none animated.
TEST(WatchClock, AHandlerThrowingOutOfAStepLeavesLaterChangesTold)
{
    const TWatchGeometry g = WatchGeometry(180, 180, 0);
    const QRect ampm(75, 110, 30, 14);
    const struct {
        const char* what;
        bool animation;
        std::function<void(Clock&)> step;
    } cases[] = {
        {"Home", false, [](Clock& k) { k.c.HandleKey(VK_HOME); }},
        {"the AM/PM box", false, [&](Clock& k) { k.c.ClickAt(g, ampm, 90, 115); }},
        {"a step of the animation", true, [](Clock& k) {
             // Sets hour 7 and steps until the throwing handler escapes from AnimationStep; the
             // bound stops the loop if it never does.
             k.c.SetHour(7);
             for (int i = 0; k.timer && i < 200; ++i)
                 k.c.AnimationStep();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clock k(c.animation);
        // Every report now throws, so the step under test fails partway through.
        k.c.OnChange = [] { throw std::runtime_error("change failed"); };
        EXPECT_THROW(c.step(k), std::runtime_error);
        // Back to a counting handler before the change whose reporting is checked.
        k.c.OnChange = [&k] { ++k.changes; };
        // The flag may still be set from the interrupted animation; clearing it lets the check
        // below see only what SetHour(5) does.
        k.timer = false;
        // Kept to show that an animated change leaves the time where it was until the timer runs.
        const QString before = HMS(k.c.Time());
        k.c.SetHour(5);
        if (c.animation) {
            EXPECT_TRUE(k.timer) << "the change is animated";
            EXPECT_EQ(HMS(k.c.Time()), before);
            k.RunAnimation();
        }
        EXPECT_EQ(HMS(k.c.Time()), QStringLiteral("05:00:00"));
        // Exactly one report, for SetHour(5).
        EXPECT_EQ(k.changes, 1);
    }
}

} // namespace
