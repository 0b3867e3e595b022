// The grid's version text, the search bar's layout from its settings, the sizing lines and the
// design-time quick configuration panel.
#include "controls/grid/paint/GridPaint.h"

#include <QFontMetrics>
#include <QWidget>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {

// The grid is built in the constructor as a child of the window, so Qt's parent ownership deletes
// it together with the window and no teardown is needed.
class GridHelpersTest : public ::testing::Test {
protected:
    GridHelpersTest()
    {
        window.resize(420, 320);
        grid = new TExtStringGridPaint(&window);
        grid->setGeometry(0, 0, 400, 300);
    }
    QWidget window;
    TExtStringGridPaint* grid = nullptr;
};

} // namespace

TEST_F(GridHelpersTest, VersionAndSearchBarLayout)
{
    EXPECT_EQ(grid->GetVersionNr(), 100794627);
    EXPECT_EQ(grid->GetVersionString(), QStringLiteral("6.2.1.3 Sep, 2012"));

    // While the search footer is hidden the layout takes no room; once visible it is 32 pixels
    // high and sits on the grid's bottom edge, so with the grid 300 pixels high its Top is 268.
    EXPECT_EQ(grid->SearchPanelLayout().Height, 0);
    grid->SearchFooter.SetVisible(true);
    EXPECT_EQ(grid->SearchPanelLayout().Height, 32);
    EXPECT_EQ(grid->SearchPanelLayout().Top, grid->height() - 32);
    EXPECT_EQ(grid->SearchPanelLayout().MatchCaseLeft, 425);
    // Every button hidden: the bar still takes its 32 pixels.
    grid->SearchFooter.SetShowFindNext(false);
    grid->SearchFooter.SetShowFindPrev(false);
    grid->SearchFooter.SetShowHighLight(false);
    grid->SearchFooter.SetShowClose(false);
    grid->SearchFooter.SetShowMatchCase(false);
    const auto& l = grid->SearchPanelLayout();
    EXPECT_EQ(l.Height, 32);
    for (int h : l.ButtonHeight)
        EXPECT_EQ(h, 0);
    EXPECT_EQ(l.MatchCaseHeight, 0);
    // Hiding all five buttons moves the match-case box left from 425 to 330, 95 pixels, while the
    // bar keeps its height.
    EXPECT_EQ(l.MatchCaseLeft, 330);
    // Button looks by the control style.
    grid->ControlLook.SetControlStyle(csFlat);
    // The style change is read back only after UpdateSearchFooter recomputes the layout that l
    // still refers to.
    grid->UpdateSearchFooter();
    EXPECT_TRUE(l.FlatButtons);
    EXPECT_FALSE(l.AutoXPStyle);
    grid->ControlLook.SetControlStyle(csWinXP);
    grid->UpdateSearchFooter();
    EXPECT_FALSE(l.FlatButtons);
    EXPECT_TRUE(l.AutoXPStyle);
    grid->SearchFooter.SetVisible(false);
    EXPECT_EQ(l.Height, 0);
}

TEST_F(GridHelpersTest, ASizingLineDrawnTwiceIsGone)
{
    // Drawing a column line at the same place twice takes it away again and leaves -1, while a row
    // line drawn at a new place, 15 after 12, replaces the old one.
    grid->DrawColSizingLine(40);
    EXPECT_EQ(grid->ColSizingLine(), 40);
    grid->DrawColSizingLine(40);
    EXPECT_EQ(grid->ColSizingLine(), -1);
    grid->DrawRowSizingLine(12);
    grid->DrawRowSizingLine(15);
    EXPECT_EQ(grid->RowSizingLine(), 15);
}

TEST_F(GridHelpersTest, DesignPanelItemsAndTheirActions)
{
    // The window is shown first so that the viewport has its real size. The panel is 4 * h + 18
    // pixels high at the bottom right: item 4 lies near its top right corner, and items 1 to 3 lie
    // 6 pixels into rows h + 2 pixels apart.
    window.show();
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(8);
    const int h = QFontMetrics(f).height();
    const int right = grid->viewport()->width();
    const int bottom = grid->viewport()->height();
    const int top = bottom - (4 * h + 18);
    EXPECT_EQ(grid->DesignHelperHitTest(right - 8, top + 4), 4);
    EXPECT_EQ(grid->DesignHelperHitTest(right - 140, top + h + 2 + 6), 1);
    EXPECT_EQ(grid->DesignHelperHitTest(right - 140, top + 2 * (h + 2) + 6), 2);
    EXPECT_EQ(grid->DesignHelperHitTest(right - 140, top + 3 * (h + 2) + 6), 3);
    EXPECT_EQ(grid->DesignHelperHitTest(10, 10), -1);

    // The state is saved first so the toggle is checked whichever way the editing option starts.
    const bool editing = grid->options().testFlag(platform::goEditing);
    grid->DesignHelperMouseUp(right - 140, top + h + 2 + 6);
    EXPECT_NE(grid->options().testFlag(platform::goEditing), editing);
    // The column numbers are on by default; the item turns them off.
    EXPECT_TRUE(grid->ShowColNrs);
    grid->DesignHelperMouseUp(right - 140, top + 2 * (h + 2) + 6);
    EXPECT_FALSE(grid->ShowColNrs);
    // The look menu is replaced by a lambda that answers with glWin7 + 1, so picking item 3 sets
    // glWin7.
    grid->DesignLookMenu = [](QPoint) { return int(glWin7) + 1; };
    grid->DesignHelperMouseUp(right - 140, top + 3 * (h + 2) + 6);
    EXPECT_EQ(grid->Look(), glWin7);
    grid->DesignHelperMouseUp(right - 8, top + 4);
    EXPECT_FALSE(grid->ShowDesignHelper());
    // The panel paints only while designing.
    grid->SetShowDesignHelper(true);
    grid->SetDesigning(true);
    const QImage shot = grid->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(right - 100, bottom - 3), platform::toQColor(platform::clInfoBk));
}
