#include "io/CMemoryReadFile.h"

#include "ferrix/memory/allocHooks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace ferrix;
using namespace ferrix::io;

namespace
{

core::s32 s_bytes = -2;
core::s32 s_error = -2;
void* s_user = nullptr;

void record(core::s32 bytes, core::s32 error, IReadFile*, void* user)
{
    s_bytes = bytes;
    s_error = error;
    s_user = user;
}

}  // namespace

TEST(CMemoryReadFileTest, ReadsSeeksAndReportsItsBuffer)
{
    char data[] = "0123456789abcdef";
    boost::intrusive_ptr<IReadFile> file = createMemoryReadFile(data, 16, "mem", false);
    char buffer[32] = {};
    EXPECT_EQ(file->read(buffer, 10), 10);
    long position = -1;
    EXPECT_EQ(file->getBuffer(&position), data);
    EXPECT_EQ(position, 10) << "the position, not the size";
    EXPECT_EQ(file->read(buffer, 32), 6);
    EXPECT_EQ(file->read(buffer, 1), 0);
    EXPECT_FALSE(file->seek(17));
    EXPECT_FALSE(file->seek(-1));
    EXPECT_EQ(file->getPos(), 16);
    EXPECT_TRUE(file->seek(-4, true));
    boost::intrusive_ptr<IReadFile> copy = file->clone();
    EXPECT_EQ(copy->getPos(), 12);
    EXPECT_STREQ(copy->getFullPath(), "mem");
    EXPECT_TRUE(copy->isAllInMemory());
}

TEST(CMemoryReadFileTest, AsyncReadsCompleteAtOnce)
{
    char data[] = "abcdef";
    boost::intrusive_ptr<IReadFile> file = createMemoryReadFile(data, 6, "mem", false);
    int user = 0;
    char buffer[8] = {};
    EXPECT_TRUE(file->readAsync(buffer, 0, &record, &user));
    EXPECT_EQ(s_bytes, 0);
    EXPECT_EQ(s_error, 1);
    EXPECT_EQ(s_user, &user);
    EXPECT_TRUE(file->readAsync(buffer, 4, 3, &record, &user));
    EXPECT_EQ(s_bytes, 3);
    EXPECT_EQ(s_error, 0);
    EXPECT_EQ(std::string(buffer, 3), "def");
}

TEST(CMemoryReadFileTest, OwnedMemoryLivesUntilTheLastClone)
{
    auto* memory = static_cast<char*>(FerrixAlloc(4, memory::EMH_DEFAULT));
    std::memcpy(memory, "wxyz", 4);
    boost::intrusive_ptr<IReadFile> file = createMemoryReadFile(memory, 4, "owned", true);
    boost::intrusive_ptr<IReadFile> copy = file->clone();
    file.reset();
    char buffer[4];
    EXPECT_EQ(copy->read(buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "wxyz");
    copy.reset();  // The sanitizer build reports a leak or double free here.
}
