#include "ferrix/core/aabbox3d.h"

#include "core/mathTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using ferrix::core::aabbox3df;
using ferrix::core::vector3df;

TEST(aabbox3dTest, DefaultBoxSpansMinusOneToOne)
{
    const aabbox3df box;
    EXPECT_EQ(box.minEdge, vector3df(-1, -1, -1));
    EXPECT_EQ(box.maxEdge, vector3df(1, 1, 1));
}

TEST(aabbox3dTest, AddInternalPointGrowsEachAxisOnItsOwn)
{
    aabbox3df box(vector3df(0, 0, 0));
    EXPECT_TRUE(box.isEmpty());
    box.addInternalPoint({2, -1, 0});
    box.addInternalPoint({-3, 4, 1});
    box.addInternalPoint({1, 1, 0.5f});
    EXPECT_EQ(box, aabbox3df(-3, -1, 0, 2, 4, 1));
    EXPECT_EQ(box.getExtent(), vector3df(5, 5, 1));
    EXPECT_EQ(box.getCenter(), vector3df(-0.5f, 1.5f, 0.5f));
    box.addInternalBox(aabbox3df(0, 0, 0, 0, 0, 9));
    EXPECT_EQ(box.maxEdge.z, 9.0f);
}

TEST(aabbox3dTest, InsideTestsAndOverlaps)
{
    const aabbox3df box(0, 0, 0, 2, 2, 2);
    struct Case
    {
        vector3df p;
        bool inside;
        bool totallyInside;
    };
    const std::vector<Case> cases = {
        {{1, 1, 1}, true, true},        {{0, 1, 1}, true, false},      {{2, 2, 2}, true, false},
        {{2.001f, 1, 1}, false, false}, {{1, -0.5f, 1}, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.p));
        EXPECT_EQ(box.isPointInside(c.p), c.inside);
        EXPECT_EQ(box.isPointTotallyInside(c.p), c.totallyInside);
    }
    EXPECT_TRUE(box.intersectsWithBox(aabbox3df(2, 2, 2, 3, 3, 3)));
    EXPECT_FALSE(box.intersectsWithBox(aabbox3df(2.5f, 0, 0, 3, 3, 3)));
    EXPECT_TRUE(aabbox3df(0.5f, 0.5f, 0.5f, 2, 1, 1).isFullInside(box));
    EXPECT_FALSE(aabbox3df().isFullInside(box));
}

}  // namespace
