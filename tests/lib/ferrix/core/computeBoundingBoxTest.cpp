#include "ferrix/core/computeBoundingBox.h"

#include "ferrix/video/EVertexAttribute.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix;

TEST(computeBoundingBoxTest, ComparesInTheValueType)
{
    const core::u8 ubytes[2] = {200, 10};
    const core::u8 sbytes[2] = {0xC8, 0x0A};
    core::aabbox3df box;
    core::computeBoundingBox(ubytes, video::EVAVT_UBYTE, 1, 1, 2, box);
    EXPECT_EQ(box.minEdge.x, 10.0f);
    EXPECT_EQ(box.maxEdge.x, 200.0f);
    core::computeBoundingBox(sbytes, video::EVAVT_BYTE, 1, 1, 2, box);
    EXPECT_EQ(box.minEdge.x, -56.0f);
    EXPECT_EQ(box.maxEdge.x, 10.0f);
    EXPECT_EQ(box.maxEdge.y, 0.0f);
}

TEST(computeBoundingBoxTest, EmptyTwoComponentAndUnknownInputs)
{
    const float pairs[4] = {1, -2, 3, 4};
    core::aabbox3df box(core::vector3df(5, 5, 5), core::vector3df(6, 6, 6));
    core::computeBoundingBox(pairs, 255, 2, 8, 2, box);
    EXPECT_EQ(box.minEdge.x, 5.0f);
    core::computeBoundingBox(pairs, video::EVAVT_FLOAT, 2, 8, 2, box);
    EXPECT_EQ(box.minEdge, core::vector3df(1, -2, 0));
    EXPECT_EQ(box.maxEdge, core::vector3df(3, 4, 0));
    core::computeBoundingBox(pairs, video::EVAVT_FLOAT, 2, 8, 0, box);
    EXPECT_EQ(box.maxEdge, core::vector3df(0, 0, 0));
}

}  // namespace
