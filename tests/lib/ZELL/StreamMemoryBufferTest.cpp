#include "zell/StreamMemoryBuffer.h"

#include "zell/ZellMemory.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(StreamMemoryBufferTest, CursorBoundsAndEndOfStream)
{
    std::vector<unsigned char> data(100);
    for (std::size_t i = 0; i < data.size(); ++i)
    {
        data[i] = static_cast<unsigned char>(i);
    }
    zell::StreamMemoryBufferParams params{data.data(), 100, false};
    zell::StreamInterface* stream = zell::StreamMemoryBufferFactory(&params);
    EXPECT_EQ(stream->GetType(), 0);
    zell::StreamCursorInterface* cursor = stream->CreateNewCursor();
    ASSERT_NE(cursor, nullptr);
    EXPECT_TRUE(cursor->AllowBufferReference());

    EXPECT_EQ(cursor->Seek(0, 2), 0);
    EXPECT_EQ(cursor->Tell(), 99);
    EXPECT_FALSE(cursor->EndOfStream());
    unsigned char* ref = nullptr;
    EXPECT_EQ(cursor->ReadRef(ref, 10), 1);
    EXPECT_EQ(ref, data.data() + 99) << "read in place";
    EXPECT_TRUE(cursor->EndOfStream());

    EXPECT_EQ(cursor->Seek(101, 0), -1);
    EXPECT_EQ(cursor->Tell(), 100) << "a failed seek keeps the position";
    EXPECT_EQ(cursor->Seek(100, 0), 0);
    EXPECT_EQ(cursor->Seek(-60, 1), 0);
    unsigned char buffer[8] = {};
    EXPECT_EQ(cursor->Read(buffer, 8), 8);
    EXPECT_EQ(buffer[0], 40);
    EXPECT_EQ(cursor->Read(nullptr, 8), 0);
    stream->DestroyCursor(cursor);
    zell::ZellDelete(stream);
}

TEST(StreamMemoryBufferTest, CopiedDataIsOwnedAndEmptyStreamsMakeNoCursor)
{
    std::vector<unsigned char> data = {1, 2, 3};
    zell::StreamMemoryBufferParams params{data.data(), 3, true};
    zell::StreamMemoryBuffer stream(&params);
    data[0] = 9;
    zell::StreamCursorInterface* cursor = stream.CreateNewCursor();
    unsigned char first = 0;
    ASSERT_EQ(cursor->Read(&first, 1), 1);
    EXPECT_EQ(first, 1);
    stream.DestroyCursor(cursor);

    zell::StreamMemoryBuffer empty(nullptr);
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_EQ(empty.CreateNewCursor(), nullptr);
}

}  // namespace
