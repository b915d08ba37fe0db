#include "io/CLimitReadFile.h"

#include "ferrix/io/IReadFile.h"

#include <gtest/gtest.h>

#include <string>

using namespace ferrix;
using namespace ferrix::io;

TEST(CLimitReadFileTest, WindowStaysInsideItsArea)
{
    std::string data(300, '\0');
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        data[i] = static_cast<char>(i);
    }
    boost::intrusive_ptr<IReadFile> base = createMemoryReadFile(data.data(), 300, "base", false);
    ASSERT_TRUE(base->seek(50));
    boost::intrusive_ptr<IReadFile> window = createLimitReadFile("part", base.get(), 100);
    EXPECT_EQ(base->getPos(), 50) << "the given file is not moved";
    EXPECT_EQ(window->getPos(), 0);
    EXPECT_EQ(window->getSize(), 100);
    EXPECT_STREQ(window->getFullPath(), "base/part");
    std::string buffer(300, '\0');
    EXPECT_EQ(window->read(buffer.data(), 60), 60);
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 50);
    EXPECT_EQ(window->read(buffer.data(), 300), 40);
    EXPECT_EQ(window->read(buffer.data(), 1), 0);

    EXPECT_FALSE(window->seek(101)) << "absolute past the end";
    EXPECT_EQ(window->getPos(), 100);
    EXPECT_TRUE(window->seek(10));
    EXPECT_TRUE(window->seek(500, true)) << "relative stops at the end";
    EXPECT_EQ(window->getPos(), 100);
    EXPECT_FALSE(window->seek(-200, true)) << "never before the start";

    ASSERT_TRUE(window->seek(95));
    boost::intrusive_ptr<IReadFile> copy = window->clone();
    EXPECT_EQ(copy->getPos(), 95);
    EXPECT_EQ(copy->read(buffer.data(), 10), 5);
    EXPECT_EQ(static_cast<unsigned char>(buffer[0]), 145);
}
