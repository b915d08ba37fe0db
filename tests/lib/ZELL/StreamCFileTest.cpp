#include "zell/StreamCFile.h"

#include "support/FileSystemFixture.h"
#include "zell/FileInterface.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace
{

class StreamCFileTest : public zell_test::FileSystemFixture
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 100; ++i)
        {
            m_bytes += static_cast<char>(i);
        }
        zell_test::writeBytes(m_dir / "hundred.bin", m_bytes);
        m_stream = zell::StreamCFileFactory(const_cast<char*>((m_dir / "hundred.bin").c_str()));
        m_cursor = m_stream->CreateNewCursor();
    }
    void TearDown() override
    {
        m_stream->DestroyCursor(m_cursor);
        zell::ZellDelete(m_stream);
        FileSystemFixture::TearDown();
    }

    std::string m_bytes;
    zell::StreamInterface* m_stream = nullptr;
    zell::StreamCursorInterface* m_cursor = nullptr;
};

TEST_F(StreamCFileTest, EndOfStreamCountsFromTheLastByte)
{
    ASSERT_EQ(m_stream->Size(), 100);
    ASSERT_NE(m_cursor, nullptr);
    EXPECT_EQ(m_stream->GetType(), 1);

    unsigned char buffer[128] = {};
    EXPECT_EQ(m_cursor->Read(buffer, 98), 98);
    EXPECT_FALSE(m_cursor->EndOfStream());
    EXPECT_EQ(m_cursor->Read(buffer, 10), 2);
    EXPECT_TRUE(m_cursor->EndOfStream());

    EXPECT_EQ(m_cursor->Seek(0, 2), 0);
    EXPECT_EQ(m_cursor->Tell(), 99);
    EXPECT_TRUE(m_cursor->EndOfStream());
    EXPECT_EQ(m_cursor->Seek(100, 0), 0);
    EXPECT_EQ(m_cursor->Seek(101, 0), -1);
    EXPECT_EQ(m_cursor->Tell(), 100) << "a failed seek falls back to the file's position";
}

TEST_F(StreamCFileTest, ShortSeeksBackAreServedFromTheBlock)
{
    unsigned char buffer[16] = {};
    ASSERT_EQ(m_cursor->Read(buffer, 10), 10);
    // Pull the file out from under the cursor: a read that touched it would now see the new
    // content, one served from the block the old one.
    zell_test::writeBytes(m_dir / "hundred.bin", std::string(100, 'x'));
    EXPECT_EQ(m_cursor->Seek(-5, 1), 0);
    EXPECT_EQ(m_cursor->Tell(), 5);
    ASSERT_EQ(m_cursor->Read(buffer, 5), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), m_bytes.substr(5, 5));
}

TEST_F(StreamCFileTest, CursorsReadIndependently)
{
    zell::StreamCursorInterface* second = m_stream->CreateNewCursor();
    unsigned char a[8] = {};
    unsigned char b[8] = {};
    ASSERT_EQ(m_cursor->Read(a, 8), 8);
    ASSERT_EQ(m_cursor->Read(a, 8), 8);
    ASSERT_EQ(second->Read(b, 8), 8);
    EXPECT_EQ(a[0], 8);
    EXPECT_EQ(b[0], 0);
    m_stream->DestroyCursor(second);
}

TEST(StreamCFileFactoryTest, NoNameOrMissingFileGivesAnEmptyStreamWithoutCursors)
{
    for (const char* name : {static_cast<const char*>(nullptr), "/nonexistent/file.wav"})
    {
        zell::StreamInterface* stream = zell::StreamCFileFactory(const_cast<char*>(name));
        EXPECT_EQ(stream->Size(), 0);
        EXPECT_EQ(stream->CreateNewCursor(), nullptr);
        zell::ZellDelete(stream);
    }
    zell::FileSystemInterface::DestroyInstance();
}

}  // namespace
