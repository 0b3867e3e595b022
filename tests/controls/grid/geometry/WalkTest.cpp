// Walks over the cells by key: Tab and Shift+Tab, Enter with AdvanceOnEnter along the rows and
// down the columns, the arrows, Home and End. A hidden line, a frame line or a block the walk
// passes must not change which of the other cells it visits, nor their order.
#include "Harness.h"

#include <gtest/gtest.h>

namespace geometry_check {
namespace {

const Cell kFirst{QStringLiteral("a"), QStringLiteral("1")};

// The walk of one key from the first data cell.
Step keyWalk(const char* name, Qt::Key k, Qt::KeyboardModifiers m)
{
    return {name, [k, m](Scene& s) {
                s.grid().setOptions(s.grid().options() | platform::goTabs);
                s.click(kFirst);
                Observation o;
                note(o, s, s.current(), QStringLiteral("start"), false);
                o << walk(s, k, m);
                return o;
            }};
}

// Enter ending each edit walks on with AdvanceOnEnter; F2 opens the first editor.
Step enterWalk(const char* name, TAdvanceDirection direction)
{
    return {name, [direction](Scene& s) {
                auto& g = s.grid();
                g.setOptions(g.options() | platform::goEditing);
                g.Navigation.AdvanceOnEnter = true;
                g.Navigation.SetAdvanceDirection(direction);
                s.click(kFirst);
                s.key(Qt::Key_F2);
                Observation o;
                note(o, s, s.current(), QStringLiteral("start"), false);
                o << walk(s, Qt::Key_Return, Qt::NoModifier);
                return o;
            }};
}

// From each cell of the first or last data line across, one arrow all the way.
Step arrowWalks(const char* name, Qt::Key k)
{
    return {name,
            [k](Scene& s) {
                const bool across = k == Qt::Key_Left || k == Qt::Key_Right;
                const QStringList cols{"a", "b", "c", "d", "e"}, rows{"1", "2", "3", "4", "5", "6"};
                const QStringList& starts = across ? rows : cols;
                Observation o;
                for (const QString& line : starts) {
                    const Cell start = across ? Cell{k == Qt::Key_Right ? QStringLiteral("a") : QStringLiteral("e"), line}
                                              : Cell{line, k == Qt::Key_Down ? QStringLiteral("1") : QStringLiteral("6")};
                    if (s.layout().changeCell(start))
                        continue;
                    s.click(start);
                    note(o, s, s.current(), QStringLiteral("start"), false);
                    o << walk(s, k, Qt::NoModifier);
                }
                return o;
            },
            true};
}

Step homeEnd()
{
    return {"Home and End",
            [](Scene& s) {
                Observation o;
                for (const QString& row : QStringList{"1", "2", "3", "4", "5", "6"}) {
                    const Cell start{QStringLiteral("b"), row};
                    if (s.layout().changeCell(start))
                        continue;
                    s.click(start);
                    s.key(Qt::Key_End);
                    note(o, s, s.current(), QStringLiteral("End from b") + row, false);
                    s.key(Qt::Key_Home);
                    note(o, s, s.current(), QStringLiteral("Home"), false);
                }
                return o;
            },
            true};
}

TEST(UnrelatedChange, TabWalks)
{
    checkFamily({"Tab walks",
                 {keyWalk("Tab", Qt::Key_Tab, Qt::NoModifier), keyWalk("Shift+Tab", Qt::Key_Tab, Qt::ShiftModifier)}});
}

TEST(UnrelatedChange, EnterWalks)
{
    checkFamily({"Enter walks", {enterWalk("along the rows", adLeftRight), enterWalk("down the columns", adTopBottom)}});
}

TEST(UnrelatedChange, ArrowWalks)
{
    checkFamily({"Arrow walks",
                 {arrowWalks("Right", Qt::Key_Right), arrowWalks("Left", Qt::Key_Left), arrowWalks("Down", Qt::Key_Down),
                  arrowWalks("Up", Qt::Key_Up), homeEnd()}});
}

} // namespace
} // namespace geometry_check
