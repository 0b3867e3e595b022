#pragma once
// A person's actions on a scroll bar: a click on one of its parts (arrows, trough, thumb) as its
// style lays them out, a wheel turn over it, and an item chosen from its context menu.
#include "support/WindowEvents.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace treetest {

// A part of a bar (arrow, trough, thumb) in the bar's own pixels, as its style lays it out.
inline QRect partOf(const QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider o;
    o.initFrom(bar);
    o.subControls = QStyle::SC_None;
    o.activeSubControls = QStyle::SC_None;
    o.orientation = bar->orientation();
    o.minimum = bar->minimum();
    o.maximum = bar->maximum();
    o.sliderPosition = bar->sliderPosition();
    o.sliderValue = bar->value();
    o.singleStep = bar->singleStep();
    o.pageStep = bar->pageStep();
    o.upsideDown = bar->invertedAppearance();
    if (bar->orientation() == Qt::Horizontal)
        o.state |= QStyle::State_Horizontal;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &o, part, bar);
}

// A point of the trough past the thumb (towards the maximum), or before it.
inline QPoint troughPast(const QScrollBar* bar, bool past)
{
    const QRect thumb = partOf(bar, QStyle::SC_ScrollBarSlider);
    const QRect page = partOf(bar, past ? QStyle::SC_ScrollBarAddPage : QStyle::SC_ScrollBarSubPage);
    EXPECT_FALSE(page.isEmpty());
    return bar->orientation() == Qt::Vertical ? QPoint(thumb.center().x(), page.center().y())
                                              : QPoint(page.center().x(), thumb.center().y());
}

// A wheel turn at `at` of `top`, delivered to the widget under that point as the window system does.
inline void turnWheelAt(QWidget* top, QPoint at, QPoint angle)
{
    QWidget* under = top->childAt(at);
    ASSERT_NE(under, nullptr);
    const QPoint local = under->mapFrom(top, at);
    QWheelEvent e(QPointF(local), QPointF(under->mapToGlobal(local)), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &e);
}

// Opens the bar's context menu with the right button at `at` (the bar's pixels) and clicks the
// item `item` in it, as a person does.
inline void chooseFromBarMenu(QScrollBar* bar, QPoint at, const QString& item)
{
    QString seen;
    QTimer::singleShot(0, bar, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            if (a->text() == item) {
                seen = a->text();
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                return;
            }
        menu->close(); // not the menu the test expects: the check below fails
    });
    QWidget* window = bar->window();
    const QPointF global = bar->mapToGlobal(QPointF(at));
    const QPointF local = window->windowHandle()->mapFromGlobal(global.toPoint());
    QTest::lastMouseTimestamp += 1000;
    qt_handleMouseEvent(window->windowHandle(), local, global, Qt::RightButton, Qt::RightButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, int(QTest::lastMouseTimestamp));
    ++QTest::lastMouseTimestamp;
    qt_handleMouseEvent(window->windowHandle(), local, global, Qt::NoButton, Qt::RightButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, int(QTest::lastMouseTimestamp));
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, item) << "the bar's menu did not offer it";
}

} // namespace treetest
