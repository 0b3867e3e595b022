// The quick configuration panel a designed grid shows in its bottom-right corner, used with the
// mouse as the form's designer does: its items answer clicks and light up under the mouse.
#include "controls/grid/auxwin/GridAux.h"
#include "controls/grid/core/GridFixture.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace controls::grid;

namespace {

// Fixture that puts a 6×30 grid in a shown, active window. It also works out where the design
// panel should sit from the height of an 8-point Tahoma font, since the item points below are
// derived from that height.
class DesignPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(640, 400);
        grid = new TExtStringGridAux(&window);
        grid->setGeometry(0, 0, 620, 380);
        grid->SetColCount(6);
        grid->SetRowCount(30);
        window.show();
        QApplication::setActiveWindow(&window);
        QCoreApplication::processEvents();
        QFont f(QStringLiteral("Tahoma"));
        f.setPointSize(8);
        h = QFontMetrics(f).height();
        right = grid->viewport()->width();
        bottom = grid->viewport()->height();
        // The panel is taken to be four text lines plus 18 pixels tall, ending at the viewport's
        // bottom. For example, h = 13 gives 4·13 + 18 = 70, which matches the bottom − 70 used for
        // the panel's rectangle in the repaint test.
        top = bottom - (4 * h + 18);
    }

    // Where the mouse finds each item of the panel.
    QPoint allowEdit() const { return QPoint(right - 140, top + h + 8); }
    // Item rows are taken to be h + 2 apart from the panel's top. With h = 13, the column-numbers
    // item is probed at top + 36 and the look item at top + 51.
    QPoint columnNumbers() const { return QPoint(right - 140, top + 2 * (h + 2) + 6); }
    QPoint setLook() const { return QPoint(right - 140, top + 3 * (h + 2) + 6); }
    // The close mark is probed 8 pixels in from the right edge and 4 below the panel's top, near
    // the panel's top-right corner.
    QPoint closeMark() const { return QPoint(right - 8, top + 4); }

    // Clicks go to the viewport, whose coordinates are the ones the panel positions were computed
    // in.
    void click(QPoint at) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at); }

    QWidget window;
    TExtStringGridAux* grid = nullptr;
    int h = 0, right = 0, bottom = 0, top = 0;
};

} // namespace

TEST_F(DesignPanelTest, ItsItemsAnswerClicksWhileTheGridIsDesigned)
{
    grid->SetDesigning(true);
    // The prior editing flag and current cell are recorded so the click is checked as a flip of
    // whatever the default was. It also checks that the close click leaves the selection where it
    // was.
    const bool editing = grid->options().testFlag(platform::goEditing);
    const TGridCoord current{grid->col(), grid->row()};
    click(allowEdit());
    EXPECT_NE(grid->options().testFlag(platform::goEditing), editing);
    ASSERT_TRUE(grid->ShowColNrs);
    click(columnNumbers());
    EXPECT_FALSE(grid->ShowColNrs);

    // The look menu: every look in its own words, the current one checked; a click applies one.
    QStringList entries;
    QString checked;
    // Queued before the click, this timer runs while the popup that the click opens is active. It
    // records every entry and the checked one, then clicks Office 2007 or closes the menu so the
    // click can return.
    QTimer::singleShot(0, grid, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* office = nullptr;
        for (QAction* a : menu->actions()) {
            entries << a->text();
            if (a->isChecked())
                checked = a->text();
            if (a->text() == QStringLiteral("Office 2007"))
                office = a;
        }
        if (office)
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(office).center());
        else
            menu->close();
    });
    // The starting look must be glXP for the checked entry "Windows XP" and the change to
    // glOffice2007 to mean anything.
    ASSERT_EQ(grid->Look(), glXP);
    click(setLook());
    EXPECT_EQ(entries, QStringList({"Standard", "Soft", "Classic", "Vekko", "ListView", "Office 2007", "Windows XP",
                                    "Windows Vista", "Windows 7"}));
    EXPECT_EQ(checked, QStringLiteral("Windows XP"));
    EXPECT_EQ(grid->Look(), glOffice2007);

    click(closeMark());
    EXPECT_FALSE(grid->ShowDesignHelper());
    EXPECT_EQ(grid->col(), current.X) << "a click on the panel selects no cell under it";
    EXPECT_EQ(grid->row(), current.Y);
}

TEST_F(DesignPanelTest, AnItemUnderTheMouseRepaintsThePanel)
{
    grid->SetDesigning(true);
    // The mouse starts off the panel, so each move in the loop is a real change of the item under
    // it.
    QTest::mouseMove(grid->viewport(), QPoint(20, 20));
    QCoreApplication::processEvents();
    const QRect panel(QPoint(right - 150, bottom - 70), QPoint(right - 1, bottom - 1));
    QRegion painted;
    ViewportPaints filter(painted);
    grid->viewport()->installEventFilter(&filter);
    // The last point leaves the panel, which must repaint then too, since its highlighted item is
    // no longer under the mouse.
    for (const QPoint at : {allowEdit(), columnNumbers(), QPoint(20, 20)}) {
        painted = QRegion();
        QTest::mouseMove(grid->viewport(), at);
        QCoreApplication::processEvents();
        EXPECT_TRUE(painted.contains(panel)) << at.x() << "," << at.y();
    }
    // The filter is a local, so it is removed before it goes out of scope.
    grid->viewport()->removeEventFilter(&filter);
}
