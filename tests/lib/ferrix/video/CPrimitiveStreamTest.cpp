#include "ferrix/video/CPrimitiveStream.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix::video;

TEST(CPrimitiveStreamTest, PrimitiveCountNeverGoesBelowZero)
{
    struct Case
    {
        E_PRIMITIVE_TYPE type;
        ferrix::core::u32 count;
        ferrix::core::u32 primitives;
    };
    const Case cases[] = {
        {EPT_POINTS, 5, 5},
        {EPT_LINE_STRIP, 0, 0},
        {EPT_LINE_STRIP, 4, 3},
        {EPT_LINE_LOOP, 4, 4},
        {EPT_LINES, 7, 3},
        {EPT_TRIANGLE_STRIP, 1, 0},
        {EPT_TRIANGLE_FAN, 5, 3},
        {EPT_TRIANGLES, 8, 2},
        {EPT_QUAD_STRIP, 5, 1},
        {EPT_QUAD_STRIP, 0, 0},
        {EPT_QUAD_STRIP, 1, 0},
        {EPT_QUADS, 9, 2},
        {static_cast<E_PRIMITIVE_TYPE>(9), 9, 0},
    };
    for (const Case& c : cases)
    {
        CPrimitiveStream stream(c.type, 10, 10 + c.count);
        EXPECT_EQ(stream.getPrimitiveCount(), c.primitives) << c.type << " " << c.count;
    }
}

TEST(CPrimitiveStreamTest, ConstructorsAndIndexSizes)
{
    const CPrimitiveStream unindexed(EPT_TRIANGLES, 4, 10);
    EXPECT_EQ(unindexed.Count, 6u);
    EXPECT_EQ(unindexed.IndexType, EIT_NONE);
    EXPECT_FALSE(unindexed.IndexBuffer);

    const CPrimitiveStream indexed(EPT_LINES, nullptr, 16, EIT_16BIT);
    EXPECT_EQ(indexed.IndexOffset, 16u);
    EXPECT_EQ(indexed.Count, 0u);
    EXPECT_EQ(indexed.IndexType, EIT_16BIT);

    EXPECT_EQ(getIndexTypeSize(EIT_8BIT), 1u);
    EXPECT_EQ(getIndexTypeSize(EIT_16BIT), 2u);
    EXPECT_EQ(getIndexTypeSize(EIT_32BIT), 4u);
}

}  // namespace
