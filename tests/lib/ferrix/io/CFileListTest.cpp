#include "io/CFileList.h"

#include "ferrix/io/CFileSystem.h"
#include "io/IoTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using namespace ferrix;
using namespace ferrix::io;

TEST(CFileListTest, ListsParentThenDirectoriesThenFilesIgnoringCase)
{
    testing_support::TempDir dir;
    testing_support::writeBytes(dir / "b.txt", "12345");
    testing_support::writeBytes(dir / "A.txt", "1");
    testing_support::writeBytes(dir / "Zeta/f", "");
    testing_support::writeBytes(dir / "alpha/f", "");
    char saved[CFileSystem::WORKING_DIRECTORY_SIZE];
    std::memcpy(saved, CFileSystem::WorkingDirectory, sizeof(saved));
    boost::intrusive_ptr<CFileSystem> fs(new CFileSystem());
    ASSERT_TRUE(fs->changeWorkingDirectoryTo(dir.path.c_str()));
    boost::intrusive_ptr<IFileList> list = fs->createFileList();
    boost::intrusive_ptr<IFileList> relative = fs->createFileList("alpha");
    std::memcpy(CFileSystem::WorkingDirectory, saved, sizeof(saved));
    ASSERT_EQ(relative->getFileCount(), 2u);
    EXPECT_STREQ(relative->getFileName(1), "f");

    std::vector<std::string> names;
    for (core::u32 i = 0; i < list->getFileCount(); ++i)
    {
        names.push_back(list->getFileName(i));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"..", "alpha", "Zeta", "A.txt", "b.txt"}));
    EXPECT_TRUE(list->isDirectory(0));
    EXPECT_TRUE(list->isDirectory(2));
    EXPECT_FALSE(list->isDirectory(4));
    EXPECT_FALSE(list->isDirectory(99));
    EXPECT_EQ(list->getFileName(99), nullptr);
    EXPECT_EQ(list->getFullFileName(99), nullptr);
    EXPECT_STREQ(list->getFullFileName(4), (dir / "b.txt").c_str());
    EXPECT_STREQ(static_cast<CFileList*>(list.get())->getPath().c_str(), dir.path.c_str());
}

TEST(CFileListTest, ADirectoryIsListedByPathWithoutChangingTheCurrentOne)
{
    testing_support::TempDir dir;
    testing_support::writeBytes(dir / "sub/f.txt", "1");
    testing_support::writeBytes(dir / "g.txt", "12");
    char before[1024];
    ASSERT_NE(getcwd(before, sizeof(before)), nullptr);
    boost::intrusive_ptr<CFileSystem> fs(new CFileSystem());
    boost::intrusive_ptr<IFileList> list = fs->createFileList(dir.path.c_str());
    char after[1024];
    ASSERT_NE(getcwd(after, sizeof(after)), nullptr);
    EXPECT_STREQ(after, before);
    ASSERT_EQ(list->getFileCount(), 3u);
    EXPECT_STREQ(list->getFileName(1), "sub");
    EXPECT_TRUE(list->isDirectory(1)) << "examined through the joined path";
    EXPECT_STREQ(list->getFullFileName(2), (dir / "g.txt").c_str());

    const boost::intrusive_ptr<IFileList> root = fs->createFileList("/");
    ASSERT_GT(root->getFileCount(), 1u);
    EXPECT_EQ(std::string(root->getFullFileName(1)), std::string("/") + root->getFileName(1))
        << "one separator after the root";
    EXPECT_EQ(fs->createFileList("/no/such/folder")->getFileCount(), 1u) << "only \"..\"";
}
