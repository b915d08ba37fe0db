#include "io/CReadFile.h"

#include "ferrix/io/CFileSystem.h"
#include "ferrix/io/IReadFile.h"
#include "ferrix/io/IWriteFile.h"
#include "io/IoTestSupport.h"
#include "support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace ferrix;
using namespace ferrix::io;
using testing_support::TempDir;

namespace
{

struct SCompletion
{
    core::s32 bytes;
    core::s32 error;
    IReadFile* file;
    int tag;
};

std::vector<SCompletion>* s_completions = nullptr;

void record(core::s32 bytes, core::s32 error, IReadFile* file, void* user)
{
    s_completions->push_back({bytes, error, file, *static_cast<int*>(user)});
}

}  // namespace

TEST(CReadFileTest, ReadsSeeksAndClonesADiskFile)
{
    TempDir dir;
    testing_support::writeBytes(dir / "f.bin", "0123456789");
    boost::intrusive_ptr<IReadFile> file = createReadFile((dir / "f.bin").c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getSize(), 10);
    EXPECT_STREQ(file->getFileName(), (dir / "f.bin").c_str());
    char buffer[16] = {};
    EXPECT_TRUE(file->seek(3));
    EXPECT_EQ(file->read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "3456");
    boost::intrusive_ptr<IReadFile> copy = file->clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getPos(), 7);
    EXPECT_EQ(copy->read(buffer, 16), 3);
    EXPECT_EQ(std::string(buffer, 3), "789");
    EXPECT_EQ(createReadFile((dir / "missing").c_str()), nullptr);
    EXPECT_EQ(createReadFile(dir.path.c_str()), nullptr) << "a directory is no file";
}

TEST(CReadFileTest, AReadAndAWriteFileOverOneOpenedFileShareItsPosition)
{
    TempDir dir;
    testing_support::writeBytes(dir / "f.bin", "0123456789");
    const boost::intrusive_ptr<CFile> opened = CFileSystem::open((dir / "f.bin").c_str(), "r+b");
    ASSERT_NE(opened, nullptr);
    ASSERT_EQ(std::fseek(opened->getStream(), 3, SEEK_SET), 0);
    boost::intrusive_ptr<IReadFile> file = createReadFile(opened);
    boost::intrusive_ptr<IWriteFile> writer = createWriteFile(opened);
    ASSERT_NE(file, nullptr);
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(file->getSize(), 10) << "measured with the position kept";
    EXPECT_EQ(file->getPos(), 3);
    EXPECT_STREQ(file->getFullPath(), opened->getPath().c_str());
    EXPECT_EQ(writer->write("ab", 2), 2);
    EXPECT_EQ(file->getPos(), 5);
    EXPECT_TRUE(file->seek(0, true));
    char buffer[4] = {};
    EXPECT_EQ(file->read(buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "56");
    writer->flush();
    EXPECT_EQ(testing_support::readBytes(dir / "f.bin"), "012ab56789");
    EXPECT_EQ(createReadFile(boost::intrusive_ptr<CFile>()), nullptr);
    EXPECT_EQ(createWriteFile(boost::intrusive_ptr<CFile>()), nullptr);
}

TEST(CReadFileTest, AsyncReadsCompleteInRequestOrderOnTheDrainingThread)
{
    TempDir dir;
    const std::string data = testing_support::patternBytes(1 << 20);
    testing_support::writeBytes(dir / "big.bin", data);
    boost::intrusive_ptr<IReadFile> file = createReadFile((dir / "big.bin").c_str());
    ASSERT_NE(file, nullptr);
    std::vector<SCompletion> completions;
    s_completions = &completions;
    std::vector<std::string> buffers(8, std::string(100000, '\0'));
    int tags[8];
    for (int i = 0; i < 8; ++i)
    {
        tags[i] = i;
        ASSERT_TRUE(file->readAsync(buffers[i].data(), 100000, i * 100000L, &record, &tags[i]));
    }
    EXPECT_TRUE(file->isAsyncReadPending());
    EXPECT_EQ(file->getPos(), 0) << "asynchronous reads leave the position alone";
    EXPECT_EQ(dispatchAsyncReads(true), 8u);
    ASSERT_EQ(completions.size(), 8u);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(completions[i].tag, i);
        EXPECT_EQ(completions[i].bytes, 100000);
        EXPECT_EQ(completions[i].error, 0);
        EXPECT_EQ(completions[i].file, file);
        EXPECT_EQ(buffers[i], data.substr(i * 100000, 100000));
    }
    EXPECT_FALSE(file->isAsyncReadPending());
    EXPECT_EQ(dispatchAsyncReads(false), 0u);
}

TEST(CReadFileTest, AsyncReadPastTheEndIsShortAndAFileThatIsNotOpenReportsAtOnce)
{
    TempDir dir;
    testing_support::writeBytes(dir / "f.bin", "abcdef");
    boost::intrusive_ptr<IReadFile> file = createReadFile((dir / "f.bin").c_str());
    ASSERT_NE(file, nullptr);
    std::vector<SCompletion> completions;
    s_completions = &completions;
    int tag = 1;
    char buffer[16];
    ASSERT_TRUE(file->readAsync(buffer, 16, 4, &record, &tag));
    dispatchAsyncReads(true);
    ASSERT_EQ(completions.size(), 1u);
    EXPECT_EQ(completions[0].bytes, 2);

    testing_support::CapturingLogger logger;
    CReadFile closed("", false);
    completions.clear();
    EXPECT_FALSE(closed.readAsync(buffer, 4, &record, &tag));
    ASSERT_EQ(completions.size(), 1u) << "reported before readAsync returns";
    EXPECT_EQ(completions[0].bytes, -1);
    EXPECT_NE(completions[0].error, 0);
    EXPECT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(closed.read(buffer, 4), 0);
    EXPECT_FALSE(closed.seek(0));
}
