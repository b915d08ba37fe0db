#include "io/CMemoryWriteFile.h"

#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <string>

using namespace ferrix;
using namespace ferrix::io;

TEST(CMemoryWriteFileTest, GrowsToTwiceWhatItNeeds)
{
    CMemoryWriteFile file(0);
    EXPECT_EQ(file.write("0123456789", 10), 10);
    EXPECT_EQ(file.getBufferSize(), 10u);
    EXPECT_EQ(file.getCapacity(), 20u);
    EXPECT_STREQ(file.getFileName(), "<memory>");
    CMemoryWriteFile reserved(64);
    EXPECT_EQ(reserved.getBufferSize(), 0u);
    EXPECT_GE(reserved.getCapacity(), 64u);
}

TEST(CMemoryWriteFileTest, SeeksFillWithZeros)
{
    CMemoryWriteFile file;
    EXPECT_TRUE(file.seek(8, true));
    EXPECT_EQ(file.getPos(), 8);
    EXPECT_EQ(file.getBufferSize(), 9u);
    EXPECT_EQ(file.write("abcd", 4), 4);
    EXPECT_EQ(file.getBufferSize(), 12u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.getBuffer()), 12),
              std::string(8, '\0') + "abcd");

    EXPECT_TRUE(file.seek(2)) << "absolute seeks move";
    EXPECT_EQ(file.write("Z", 1), 1);
    EXPECT_EQ(file.getBuffer()[2], 'Z');
    EXPECT_EQ(file.getBufferSize(), 12u);
    EXPECT_TRUE(file.seek(-50, true));
    EXPECT_EQ(file.getPos(), 0);
    EXPECT_FALSE(file.seek(-1));
}

TEST(CMemoryWriteFileTest, RefusesToPassTheSignedRange)
{
    testing_support::CapturingLogger logger;
    CMemoryWriteFile file;
    EXPECT_FALSE(file.seek(0x7FFFFFFFL));
    CMemoryWriteFile small;
    ASSERT_EQ(small.write("ab", 2), 2);
    EXPECT_EQ(small.write("x", 0xFFFFFFFFu), 0) << "a count past the limit writes nothing";
    EXPECT_EQ(small.getPos(), 2);
    EXPECT_EQ(logger.lines.size(), 2u);
}
