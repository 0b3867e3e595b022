#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QStyleFactory>
#include <gtest/gtest.h>

#include "support/EachAlone.h"
#include "support/GuiState.h"

// Window tests run without a display, with one font and one style, so that geometry and
// texts do not depend on the machine.
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::EachAlone alone(argc, argv);
    QApplication app(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(11);
    QApplication::setFont(f);
    testing_support::installGuiStateReset();
    // The font database is read on the first text measured; read here, once, every child finds it
    // read (the same fonts a child would read for itself).
    (void)QFontMetrics(QApplication::font()).height();
    // Each test alone starts from here: the children are forked with the application made.
    if (const auto code = alone.run())
        return *code;
    return alone.end(RUN_ALL_TESTS());
}
