// The busy cursor guard where the program runs without a GUI application (the command line):
// it does nothing, and asks nothing of a cursor stack that does not exist (Qt answers such a
// call with a warning, or worse).
#include "platform/ui/BusyCursor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList& messages()
{
    static QStringList m;
    return m;
}

void record(QtMsgType, const QMessageLogContext&, const QString& text) { messages() << text; }

} // namespace

TEST(BusyCursorNoGuiTest, DoesNothingWithoutAGuiApplication)
{
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    ASSERT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    messages().clear();
    const QtMessageHandler previous = qInstallMessageHandler(record);
    {
        const platform::BusyCursor outer;
        const platform::BusyCursor inner;
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(messages(), QStringList{});
}
