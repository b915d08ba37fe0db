#include "quire/membuf.h"

#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{

TEST(MembufTest, CapacityGrowsInStepsOf256)
{
    struct Case
    {
        int size;
        int capacity;
    } cases[] = {{1, 256}, {257, 512}, {256, 512}, {0, 512}};
    quire::membuf buffer;
    for (const Case& c : cases)
    {
        ASSERT_TRUE(buffer.resize(c.size));
        EXPECT_EQ(buffer.size(), c.size);
        EXPECT_EQ(buffer.get_capacity(), c.capacity) << c.size;
    }
    EXPECT_EQ(quire::membuf::capacity(0), 256);
}

TEST(MembufTest, GrowthPastTheLargestIntIsRefused)
{
    quire_test::LogCapture log;
    // The largest size whose whole step still fits an int, and the first one past it.
    EXPECT_EQ(quire::membuf::capacity(INT_MAX - 255 - 127), INT_MAX - 255);
    EXPECT_EQ(quire::membuf::capacity(INT_MAX - 254), -1);
    quire::membuf buffer;
    ASSERT_TRUE(buffer.resize(10));
    for (int size : {INT_MAX - 254, INT_MAX, -1})
    {
        EXPECT_FALSE(buffer.resize(size)) << size;
        EXPECT_EQ(buffer.size(), 10);
        EXPECT_EQ(buffer.get_capacity(), 256);
        EXPECT_NE(buffer.data(), nullptr);
    }
    EXPECT_EQ(log.Errors().size(), 3u);
}

TEST(MembufTest, AppendFillsTheLastByteWithoutReallocating)
{
    quire::membuf buffer;
    ASSERT_TRUE(buffer.resize(255));
    const unsigned char* before = buffer.data();
    ASSERT_TRUE(buffer.append(0xAB));
    EXPECT_EQ(buffer.data(), before);
    EXPECT_EQ(buffer.size(), 256);
    EXPECT_EQ(buffer.data()[255], 0xAB);
    ASSERT_TRUE(buffer.append(0xCD));
    EXPECT_EQ(buffer.get_capacity(), 512);
    EXPECT_EQ(buffer.data()[256], 0xCD);
}

TEST(MembufTest, ReadOnlyBufferFreesAndGrowsNothing)
{
    const long before = quire_test::LiveBlocks();
    const unsigned char bytes[3] = {1, 2, 3};
    {
        quire_test::LogCapture log;
        quire::membuf view(bytes, 3);
        EXPECT_EQ(view.size(), 3);
        EXPECT_EQ(view.data(), nullptr);  // no writable access
        EXPECT_FALSE(view.resize(10));
        EXPECT_FALSE(view.append(4));
        EXPECT_EQ(log.Errors().size(), 2u);
    }
    EXPECT_EQ(quire_test::LiveBlocks(), before);
}

}  // namespace
