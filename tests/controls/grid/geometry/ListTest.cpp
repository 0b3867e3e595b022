// The list of today's differences stays a list of distinct entries of families the suite runs.
#include "Harness.h"

#include <gtest/gtest.h>
#include <set>
#include <tuple>

namespace geometry_check {
namespace {

// Each listed difference must name a family in kFamilies, appear once per family x change x
// setting x grids, give a reason over ten characters, and not pair Both with String or Column
// under one key.
TEST(KnownDifferences, NameRunFamiliesOnceEachWithAReason)
{
    std::set<std::tuple<QString, Change, Setting, Grids>> seen;
    for (const KnownDifference& k : kKnownDifferences) {
        const QString family = QString::fromLatin1(k.family);
        EXPECT_TRUE(std::any_of(kFamilies.begin(), kFamilies.end(),
                                [&](const char* n) { return QString::fromLatin1(n) == family; }))
            << k.family << " is no family of the check";
        EXPECT_TRUE(seen.insert({family, k.change, k.setting, k.grids}).second)
            << "twice: " << k.family << " x " << changeName(k.change) << " x " << settingName(k.setting);
        EXPECT_GT(QString::fromLatin1(k.reason).size(), 10) << k.family << " x " << changeName(k.change);
        for (Grids other : {Grids::Both, Grids::String, Grids::Column}) {
            // Only pairs with Both overlap; String and Column entries under one key may both
            // stand.
            if (other != k.grids && (other == Grids::Both || k.grids == Grids::Both)) {
                // Each entry looks only at earlier ones, so an overlapping pair is caught
                // whichever comes first.
                EXPECT_FALSE(seen.count({family, k.change, k.setting, other}))
                    << "overlapping grids: " << k.family << " x " << changeName(k.change) << " x "
                    << settingName(k.setting);
            }
        }
    }
}

} // namespace
} // namespace geometry_check
