#include "io/CUnZipReader.h"

#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

using namespace ferrix;
using namespace ferrix::io;

TEST(CUnZipReaderTest, OpensFilesOfItsFolderUnderTheirMemberName)
{
    testing_support::TempDir dir;
    testing_support::writeBytes(dir / "media/x.txt", "x");
    testing_support::writeBytes(dir / "media\\x.txt", "backslashed");

    CUnZipReader folder(nullptr, (dir / "media").c_str(), true, true);
    EXPECT_STREQ(folder.getBasePath().c_str(), (dir / "media/").c_str());
    boost::intrusive_ptr<IReadFile> file = folder.openFile("x.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_STREQ(file->getFileName(), "x.txt");
    EXPECT_STREQ(file->getFullPath(), (dir / "media/x.txt").c_str());
    EXPECT_EQ(file->getSize(), 1);
    EXPECT_EQ(folder.findFile("x.txt"), 1);
    EXPECT_EQ(folder.findFile("y.txt"), -1);
    EXPECT_EQ(folder.openFile("y.txt"), nullptr);

    CUnZipReader backslash(nullptr, (dir / "media\\").c_str(), true, true);
    file = backslash.openFile("x.txt");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getSize(), 11);
}
