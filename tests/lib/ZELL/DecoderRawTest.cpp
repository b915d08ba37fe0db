#include "zell/DecoderRaw.h"

#include "zell/DecoderRegistry.h"
#include "zell/StreamMemoryBuffer.h"
#include "zell/ZellMemory.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

/// A raw decoder cursor over 1000 bytes of 16-bit mono PCM in memory.
class DecoderRawTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 1000; ++i)
        {
            m_data.push_back(static_cast<unsigned char>(i * 7));
        }
        m_params = {m_data.data(), 1000, false};
        m_stream = zell::StreamMemoryBufferFactory(&m_params);
        m_streamCursor = m_stream->CreateNewCursor();
        zell::TrackParams track{1, 32000, 16, 500};
        m_registry.RegisterDefaults();
        m_decoder = m_registry.Create(0, &track);
        m_cursor = m_decoder->CreateNewCursor(m_streamCursor);
    }
    void TearDown() override
    {
        m_decoder->DestroyCursor(m_cursor);
        zell::ZellDelete(m_decoder);
        m_stream->DestroyCursor(m_streamCursor);
        zell::ZellDelete(m_stream);
    }

    std::vector<unsigned char> m_data;
    zell::StreamMemoryBufferParams m_params;
    zell::StreamInterface* m_stream = nullptr;
    zell::StreamCursorInterface* m_streamCursor = nullptr;
    zell::DecoderRegistry m_registry;
    zell::DecoderInterface* m_decoder = nullptr;
    zell::DecoderCursorInterface* m_cursor = nullptr;
};

TEST_F(DecoderRawTest, LoopingFillsTheRequestFromTheStart)
{
    EXPECT_EQ(m_cursor->GetTrackParams().numSamples, 500);
    std::vector<unsigned char> out(1500);
    EXPECT_EQ(m_cursor->Decode(out.data(), 1500), 1000);
    EXPECT_FALSE(m_cursor->HasData());

    m_cursor->Reset();
    m_cursor->SetLoop(true);
    ASSERT_EQ(m_cursor->Decode(out.data(), 1500), 1500);
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 1000, m_data.begin()));
    EXPECT_TRUE(std::equal(out.begin() + 1000, out.end(), m_data.begin()));
}

TEST_F(DecoderRawTest, SeekStopsAtTheLength)
{
    EXPECT_EQ(m_cursor->Seek(500), 0);
    EXPECT_EQ(m_streamCursor->Tell(), 1000);
    EXPECT_EQ(m_cursor->Seek(10), 0);
    EXPECT_EQ(m_cursor->Seek(501), -1);
    EXPECT_EQ(m_streamCursor->Tell(), 20) << "a refused seek leaves the stream";
}

TEST_F(DecoderRawTest, BufferReferencesNeverSpanTheLoopPoint)
{
    ASSERT_TRUE(m_cursor->AllowBufferReference());
    m_cursor->SetLoop(true);
    ASSERT_EQ(m_cursor->Seek(400), 0);
    void* data = nullptr;
    EXPECT_EQ(m_cursor->DecodeRef(data, 600), 200);
    EXPECT_EQ(data, m_data.data() + 800);
    EXPECT_EQ(m_cursor->DecodeRef(data, 100), 100);
    EXPECT_EQ(data, m_data.data()) << "wrapped to the start";
}

TEST(DecoderRegistryTest, UnknownTypesAndNullParametersGiveNothingPlayable)
{
    zell::DecoderRegistry registry;
    registry.RegisterDefaults();
    EXPECT_EQ(registry.Create(5, nullptr), nullptr);
    EXPECT_EQ(registry.Create(-1, nullptr), nullptr);
    EXPECT_FALSE(registry.Register(6, zell::DecoderRawFactory));

    zell::DecoderInterface* decoder = registry.Create(0, nullptr);
    ASSERT_NE(decoder, nullptr);
    EXPECT_EQ(decoder->GetType(), 0);
    zell::DecoderCursorInterface* cursor = decoder->CreateNewCursor(nullptr);
    EXPECT_EQ(cursor->GetTrackParams().numChannels, 0);
    decoder->DestroyCursor(cursor);
    zell::ZellDelete(decoder);
}

}  // namespace
