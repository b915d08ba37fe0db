#include "io/CWriteFile.h"

#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

using namespace ferrix;
using namespace ferrix::io;

TEST(CWriteFileTest, WritesAppendsAndMeasures)
{
    testing_support::TempDir dir;
    const std::string path = dir / "out.bin";
    testing_support::writeBytes(path, std::string(50, 'a'));

    auto appended = boost::static_pointer_cast<CWriteFile>(createWriteFile(path.c_str(), true));
    ASSERT_NE(appended, nullptr);
    EXPECT_EQ(appended->getSizeAtOpen(), 50);
    EXPECT_EQ(appended->write("xyz", 3), 3);
    appended.reset();
    EXPECT_EQ(testing_support::readBytes(path), std::string(50, 'a') + "xyz");

    boost::intrusive_ptr<IWriteFile> fresh = createWriteFile(path.c_str(), false);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->write("hello", 5), 5);
    EXPECT_TRUE(fresh->seek(1));
    EXPECT_EQ(fresh->write("E", 1), 1);
    EXPECT_EQ(fresh->getPos(), 2);
    EXPECT_STREQ(fresh->getFileName(), path.c_str());
    fresh.reset();
    EXPECT_EQ(testing_support::readBytes(path), "hEllo");

    EXPECT_EQ(createWriteFile((dir / "no/such/dir/f").c_str(), false), nullptr);
}
