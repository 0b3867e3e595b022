#include <QCoreApplication>
#include <gtest/gtest.h>

#include "support/EachAlone.h"

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (const auto code = testing_support::runEachAlone(argc, argv))
        return *code;
    QCoreApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
