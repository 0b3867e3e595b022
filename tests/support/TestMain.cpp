#include <QCoreApplication>
#include <gtest/gtest.h>

#include "support/EachAlone.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::EachAlone alone(argc, argv);
    QCoreApplication app(argc, argv);
    // Each test alone starts from here: the children are forked with the application made.
    if (const auto code = alone.run())
        return *code;
    return alone.end(RUN_ALL_TESTS());
}
