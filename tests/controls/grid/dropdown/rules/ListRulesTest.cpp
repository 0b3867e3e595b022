/*
 * Checks the rules behind the grid's drop-downs with fixed inputs and exact expected outputs. The
 * first test covers how item rectangles are laid out in a grid. Others cover how a selector state
 * driven by callbacks moves its selection, hot item and caption lookup, how typed text completes
 * against a list, and how paging steps and popup heights are derived. The rest cover where a popup
 * lands relative to its edit, the screen height and the nearest monitor's work area.
 */
#include "controls/grid/dropdown/rules/ItemSelectorModel.h"
#include "controls/grid/dropdown/rules/LookupLogic.h"
#include "controls/grid/dropdown/rules/PopupPlacement.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace controls::grid::dropdown;
using platform::Rect;

namespace {

TEST(ItemSelectorLayout, GridOfItems)
{
    std::vector<Rect> rects;
    // Seven items in three columns make three rows: 3×40 plus 2 on each side gives 124, and 3×20
    // plus 2 on each side gives 64. Rects hold left, top, right, bottom, and item 3 opens the
    // second row at (2, 22).
    EXPECT_EQ(ArrangeGridItems(rects, 7, QSize(40, 20), 2, 2, 3), QSize(124, 64));
    EXPECT_EQ(rects[3], (Rect{2, 22, 42, 42}));
    EXPECT_EQ(rects[6], (Rect{2, 42, 42, 62}));
    EXPECT_EQ(ArrangeGridItems(rects, 0, QSize(40, 20), 2, 2, 3), QSize(100, 50));
    // One column of three 50×22 items is 50+4 wide and 3×22+4 = 70 high.
    EXPECT_EQ(ArrangeGridItems(rects, 3, QSize(50, 22), 2, 2, 1), QSize(54, 70));
}

TEST(ItemSelectorState, SelectionHotAndLookup)
{
    std::vector<bool> enabled{true, true, false, true};
    std::vector<Rect> rects;
    // With one column, item i spans y from 2+20·i to 22+20·i, so (10, 30) below falls in item 1.
    ArrangeGridItems(rects, 4, QSize(40, 20), 2, 2, 1);
    TItemSelectorState s;
    int selects = 0;
    s.Count = [&] { return int(enabled.size()); };
    s.Enabled = [&](int i) { return bool(enabled[size_t(i)]); };
    s.ItemRect = [&](int i) { return rects[size_t(i)]; };
    s.OnItemSelect = [&] { ++selects; };
    // From a fresh state this lands on item 0 and raises OnItemSelect once, so the repeated
    // SetItemIndex(0) brings the count to 2.
    s.SelectNext();
    EXPECT_EQ(s.ItemIndex, 0);
    s.SetItemIndex(0);
    EXPECT_EQ(selects, 2); // the same item again raises the event
    s.SetItemIndex(2);     // disabled
    EXPECT_EQ(s.ItemIndex, 0);
    s.SelectLast();
    s.SelectNext(); // no wrap
    EXPECT_EQ(s.ItemIndex, 3);
    s.SetItemHot(2);
    EXPECT_EQ(s.ItemHot, -1);
    s.HotNext();
    EXPECT_EQ(s.ItemHot, 0);
    EXPECT_EQ(s.ItemAtPos(10, 30), 1);
    EXPECT_EQ(s.ItemAtPos(42, 5), -1); // right edge is outside
    // The caption's markup and leading spaces are skipped. A lower-case caption matches upper-case
    // search text, while lower-case search text matches nothing. The first match in order wins, so
    // "AB" finds "  abacus" before "ABC", and "AL" finds "<b>Alpha</b>".
    const QStringList captions{"<b>Alpha</b>", "  abacus", "Beta", "ABC"};
    EXPECT_TRUE(s.LookupItem(QStringLiteral("AB"), captions));
    EXPECT_EQ(s.ItemIndex, 1);
    EXPECT_FALSE(s.LookupItem(QStringLiteral("ab"), captions)); // the search text is taken as it is
    EXPECT_FALSE(s.LookupItem(QString(), captions));
    EXPECT_TRUE(s.LookupItem(QStringLiteral("AL"), captions));
    EXPECT_EQ(s.ItemIndex, 0);
}

TEST(TypeAhead, Completion)
{
    const QStringList entries{"Alpha", "Alpine", "Beta", "About"};
    const struct {
        const char* text;
        int caret;
        bool matchCase;
        bool matched;
        int index;
        const char* result;
    } cases[] = {
        {"A", 1, false, true, 0, "Alpha"},   {"Alpi", 4, false, true, 1, "Alpine"}, {"Alpix", 5, false, false, -1, "Alpix"},
        {"ab", 2, false, true, 3, "about"},  {"a", 1, true, false, -1, "a"},         {"", 0, false, false, -1, ""},
        {"Bx", 1, false, true, 2, "Beta"},   {"Zq", 1, false, false, -1, "Z"},
    };
    // Only the text before the caret is matched: "Bx" with caret 1 completes from "B" to "Beta".
    // "ab" becomes "about", keeping the typed letters and taking the rest from the entry.
    for (const auto& c : cases) {
        const TCompletion r = CompleteText(QString::fromUtf8(c.text), c.caret, entries, c.matchCase);
        EXPECT_EQ(r.matched, c.matched) << c.text;
        EXPECT_EQ(r.index, c.index) << c.text;
        if (r.matched || r.cutBack) {
            EXPECT_EQ(r.text, QString::fromUtf8(c.result)) << c.text;
        }
    }
    EXPECT_EQ(FindEntryStartingWith(entries, QStringLiteral("al"), false), 0);
    EXPECT_EQ(FindEntryStartingWith(entries, QStringLiteral("al"), true), -1);
    EXPECT_EQ(IndexOfIgnoringCase(entries, QStringLiteral("beta")), 2);
}

TEST(TypeAhead, StepsAndHeights)
{
    EXPECT_EQ(StepNext(-1, 12), 0);
    EXPECT_EQ(StepNext(11, 12), -1);
    EXPECT_EQ(StepPrevious(0, 12), -1);
    EXPECT_EQ(StepPageDown(5, 12), 11);
    EXPECT_EQ(StepPageUp(3, 12), 0);
    EXPECT_EQ(StepPageDown(-1, 12), 0);
    EXPECT_EQ(StepNext(-1, 0), -1);
    // Rows are counted in what is left after the other parts. 200−0−25−2 = 173 holds 7 rows of 22,
    // so the height is 25+154+2 = 181; with 6 instead of 2, the 169 left still holds 7 rows,
    // giving 185. With only 10 available, or a row height of 0, no row is counted and 25+2 = 27
    // remains.
    EXPECT_EQ(WholeRowsPopupHeight(200, 0, 25, 22, 2), 181);
    EXPECT_EQ(WholeRowsPopupHeight(200, 0, 25, 22, 6), 185);
    EXPECT_EQ(WholeRowsPopupHeight(200, 44, 25, 22, 2), 44 + 25 + 5 * 22 + 2);
    EXPECT_EQ(WholeRowsPopupHeight(10, 0, 25, 22, 2), 27);
    EXPECT_EQ(WholeRowsPopupHeight(200, 0, 25, 0, 2), 27);
    // Only the sum is checked: widths summing to 200 come back summing to 400 for a target of 402.
    const std::vector<int> w = ScaleColumnWidths({80, 80, 40}, 402);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[0] + w[1] + w[2], 400); // 402 of 201: each doubled
    EXPECT_TRUE(ScaleColumnWidths({}, 100).empty());
}

TEST(PopupPlacement, Rules)
{
    const QRect screen(0, 0, 1280, 1024);
    const QSize popup(200, 150);
    // Below, overlapping the edit's bottom row.
    EXPECT_EQ(PlacePopup(QPoint(100, 100), 21, popup, dpAuto, 1024, screen), QPoint(100, 120));
    // Too low: above, its bottom on the edit's top edge.
    EXPECT_EQ(PlacePopup(QPoint(100, 900), 21, popup, dpAuto, 1024, screen), QPoint(100, 750));
    EXPECT_EQ(PlacePopup(QPoint(100, 500), 21, popup, dpUp, 1024, screen), QPoint(100, 350));
    // Past the right edge: moved left to end there.
    EXPECT_EQ(PlacePopup(QPoint(1200, 100), 21, popup, dpAuto, 1024, screen), QPoint(1080, 120));
}

TEST(PopupPlacement, OnlyTheRightEdgeIsKeptInTheWorkArea)
{
    const QSize popup(230, 185);
    const QRect work(0, 0, 1280, 984); // a task bar of 40 at the bottom
    struct Case {
        const char* what;
        QPoint anchor;
        TDropPosition position;
        QRect workArea;
        QPoint expected;
    };
    // Below is taken while the anchor's top plus the popup height stays under 1024. 838+185 = 1023
    // goes below and 839+185 = 1024 goes above, although a popup below starts 20 lower and so ends
    // past 1024. A work area 200 wide moves the 230-wide popup to 200−230 = −30.
    const Case cases[] = {
        // The side is chosen against the screen's height, not the work area's: below still
        // fits the screen although it covers the task bar.
        {"below over the task bar", {100, 820}, dpAuto, work, {100, 840}},
        {"one row short of the screen: above", {100, 1024 - 185}, dpAuto, work, {100, 1024 - 185 - 185}},
        {"one more row: below", {100, 1024 - 186}, dpAuto, work, {100, 1024 - 186 + 20}},
        // Forced sides stick out and are not moved back.
        {"forced below at the bottom", {100, 1003}, dpDown, work, {100, 1023}},
        {"forced above at the top", {100, 10}, dpUp, work, {100, 10 - 185}},
        // Right edge: moved left only while the left edge lies in the work area.
        {"ends exactly at the right edge", {1280 - 230, 0}, dpDown, work, {1050, 20}},
        {"one pixel past it", {1280 - 229, 0}, dpDown, work, {1050, 20}},
        {"left edge beyond the work area", {1290, 0}, dpDown, work, {1290, 20}},
        {"work area starting left of 0", {1200, 0}, dpDown, QRect(-1280, 0, 2560, 1024), {1200, 20}},
        {"a second screen to the right", {1280 + 1000, 760}, dpDown, QRect(1280, 0, 1024, 768), {2304 - 230, 780}},
        {"left edge left of the work area, right edge past it", {50, 0}, dpDown, QRect(100, 0, 150, 768), {50, 20}},
        {"wider than the work area", {10, 0}, dpDown, QRect(0, 0, 200, 768), {-30, 20}},
    };
    // Every case uses an edit height of 21, so a popup below starts at anchor y + 20, and the
    // screen height is 1024.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlacePopup(c.anchor, 21, popup, c.position, 1024, c.workArea), c.expected);
    }
}

TEST(PopupPlacement, TheNearestMonitorsWorkArea)
{
    // Monitors and work areas pair up by index. A point in no monitor takes the work area of the
    // nearest one: (2000, 900) lies about 130 below the second but about 720 right of the first.
    const QList<QRect> monitors = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1024, 768)};
    const QList<QRect> work = {QRect(0, 0, 1280, 984), QRect(1280, 0, 1024, 740)};
    EXPECT_EQ(NearestWorkArea(QPoint(10, 10), monitors, work), work[0]);
    EXPECT_EQ(NearestWorkArea(QPoint(1280, 10), monitors, work), work[1]) << "its first column";
    EXPECT_EQ(NearestWorkArea(QPoint(1279, 10), monitors, work), work[0]);
    EXPECT_EQ(NearestWorkArea(QPoint(2000, 900), monitors, work), work[1]) << "below the second, nearer to it";
    EXPECT_EQ(NearestWorkArea(QPoint(1200, 2000), monitors, work), work[0]);
    EXPECT_EQ(NearestWorkArea(QPoint(-50, -50), monitors, work), work[0]);
    EXPECT_TRUE(NearestWorkArea(QPoint(0, 0), {}, {}).isEmpty()) << "no monitor";
}

} // namespace
