#include "platform/ui/DropShadow.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

using platform::DropShadow;

// The shadow window of a popup where the window system draws none: it comes with the popup's
// show (once the popup has an area), keeps Depth pixels down and right of it, and goes with it.
TEST(DropShadow, ComesFollowsAndGoesWithThePopup)
{
    if (DropShadow::NativePopupShadows())
        GTEST_SKIP() << "the window system draws the shadow";
    QWidget popup(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    auto* shadow = new DropShadow(&popup);
    const QPoint depth(DropShadow::Depth, DropShadow::Depth);
    EXPECT_TRUE(shadow->Wanted());

    popup.setGeometry(100, 100, 120, 80);
    EXPECT_FALSE(shadow->isVisible()) << "not before the popup shows";
    popup.show();
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(shadow->geometry(), QRect(popup.geometry().topLeft() + depth, popup.size()));
    popup.move(300, 50);
    popup.resize(200, 150);
    EXPECT_EQ(shadow->geometry(), QRect(QPoint(300, 50) + depth, QSize(200, 150)));
    popup.hide();
    EXPECT_FALSE(shadow->isVisible());

    // Shown without area while it is being placed: a shadow only once it has its size.
    popup.setMinimumSize(0, 0);
    popup.resize(0, 0);
    ASSERT_TRUE(popup.size().isEmpty());
    popup.show();
    EXPECT_FALSE(shadow->isVisible());
    popup.resize(90, 70);
    EXPECT_TRUE(shadow->isVisible()) << "given its size";
    popup.hide();
    popup.setGeometry(40, 60, 90, 70);
    popup.show();
    EXPECT_EQ(shadow->geometry(), QRect(QPoint(40, 60) + depth, QSize(90, 70)));
    popup.hide();

    // Not wanted: none at the next showing, nor when the popup moves; wanted again, back.
    shadow->SetWanted(false);
    popup.show();
    EXPECT_FALSE(shadow->isVisible());
    popup.move(10, 10);
    EXPECT_FALSE(shadow->isVisible());
    popup.hide();
    shadow->SetWanted(true);
    popup.show();
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_EQ(shadow->geometry().topLeft(), QPoint(10, 10) + depth);
    popup.hide();
}
