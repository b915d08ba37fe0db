#include "ZellEngineInternal.h"
#include "ZellTestPaths.h"
#include "support/ShortDecoder.h"
#include "support/ZellTestSupport.h"
#include "zell/DataObj.h"
#include "zell/DecoderRaw.h"
#include "zell/FileSystemInterface.h"
#include "zell/StreamInterface.h"
#include "zell/StreamMemoryBuffer.h"
#include "zell/ZellMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using zell::DataHandle;
using zell::DataObj;

std::string FixturePath(const char* name)
{
    return std::string(ZELL_SOUND_FIXTURE_DIR) + "/" + name;
}

/// An engine with the default types and a file system, holding data sources loaded from the
/// sox-written fixtures.
class ZellEngineDataTest : public ::testing::Test
{
protected:
    void SetUp() override { m_engine->RegisterDefaultTypes(); }
    void TearDown() override
    {
        zell::ZellDelete(m_engine);
        zell::FileSystemInterface::DestroyInstance();
    }

    DataHandle LoadFile(const char* name, int flags)
    {
        std::string path = FixturePath(name);
        if ((flags & zell::ZELL_SOURCE_ASYNC) != 0)
        {
            return m_engine->LoadDataSourceAsync(1, path.data(), 1, nullptr, 3, flags);
        }
        return m_engine->LoadDataSource(1, path.data(), 1, nullptr, 3);
    }

    DataObj* Data(DataHandle& handle)
    {
        zell::ReadAccess access(m_engine->m_data.access);
        return static_cast<DataObj*>(m_engine->GetDataObject(handle));
    }

    std::size_t DataCount()
    {
        zell::ReadAccess access(m_engine->m_data.access);
        return m_engine->m_data.main.size();
    }

    /// Every byte a fresh cursor of the source decodes.
    std::string DecodeAll(DataHandle& handle)
    {
        DataObj* data = Data(handle);
        if (data == nullptr)
        {
            return {};
        }
        zell::StreamCursorInterface* streamCursor = data->GetStream()->CreateNewCursor();
        zell::DecoderCursorInterface* cursor = data->GetDecoder()->CreateNewCursor(streamCursor);
        std::string all;
        char block[4096];
        for (int got = cursor->Decode(block, sizeof block); got > 0;
             got = cursor->Decode(block, sizeof block))
        {
            all.append(block, static_cast<std::size_t>(got));
        }
        data->GetDecoder()->DestroyCursor(cursor);
        data->GetStream()->DestroyCursor(streamCursor);
        return all;
    }

    zell::ZellEngineInternal* m_engine = zell::ZellNew<zell::ZellEngineInternal>();
};

// ---- Loading ----

TEST_F(ZellEngineDataTest, FailedLoadsLeaveNothingBehind)
{
    std::string wav = FixturePath("pcm16_stereo.wav");
    std::string missing = FixturePath("missing.wav");
    zell::TrackParams noChannels;
    struct Case
    {
        const char* what;
        int streamType;
        void* streamParams;
        int decoderType;
        void* decoderParams;
    };
    const Case cases[] = {
        {"unregistered stream type", 2, wav.data(), 1, nullptr},
        {"negative stream type", -1, wav.data(), 1, nullptr},
        {"unregistered decoder type", 1, wav.data(), 6, nullptr},
        {"decoder type without factory", 1, wav.data(), 5, nullptr},
        {"decoder not built yet", 1, wav.data(), 4, nullptr},
        {"WAVE file read as Ogg Vorbis", 1, wav.data(), 2, nullptr},
        {"WAVE file read as Musepack", 1, wav.data(), 3, nullptr},
        {"missing file", 1, missing.data(), 1, nullptr},
        {"no channels", 1, wav.data(), 0, &noChannels},
    };
    for (const Case& c : cases)
    {
        DataHandle handle = m_engine->LoadDataSource(c.streamType, c.streamParams, c.decoderType,
                                                     c.decoderParams, 0);
        EXPECT_EQ(handle.GetId(), -1) << c.what;
        EXPECT_FALSE(m_engine->IsReady(handle)) << c.what;
    }
    EXPECT_EQ(DataCount(), 0u);
}

TEST_F(ZellEngineDataTest, SynchronousLoadIsReadyWithTheTrackOfTheFile)
{
    DataHandle handle = LoadFile("pcm16_stereo.wav", 0);
    ASSERT_TRUE(m_engine->IsReady(handle));
    const zell::TrackParams track = Data(handle)->GetTrackParams();
    EXPECT_EQ(track.numChannels, 2);
    EXPECT_EQ(track.samplingRate, 22050);
    EXPECT_EQ(track.bitsPerSample, 16);
    EXPECT_EQ(Data(handle)->GetGroup(), 3);
    EXPECT_TRUE(DecodeAll(handle) == zell_test::readBytes(FixturePath("pcm16_stereo.raw")));

    m_engine->SetPriorityBankId(handle, 5);
    EXPECT_EQ(Data(handle)->GetPriorityBank(), 5);

    m_engine->UpdateSources();
    EXPECT_EQ(DataCount(), 1u) << "a referenced source survives its first check";
}

TEST_F(ZellEngineDataTest, AsynchronousModesBecomeReadyAtTheNextPassAndDecodeLikeSox)
{
    struct Case
    {
        int flags;
        int streamType;
        int decoderType;
    };
    const Case cases[] = {
        {zell::ZELL_SOURCE_ASYNC | zell::ZELL_SOURCE_STREAM, 1, 1},
        {zell::ZELL_SOURCE_ASYNC | zell::ZELL_SOURCE_LOAD_TO_RAM, 0, 1},
        {zell::ZELL_SOURCE_ASYNC | zell::ZELL_SOURCE_LOAD_AND_DECODE, 0, 0},
        {zell::ZELL_SOURCE_ASYNC | zell::ZELL_SOURCE_LOAD_TO_RAM |
             zell::ZELL_SOURCE_LOAD_AND_DECODE,
         0, 1},
    };
    // sox decodes IMA ADPCM blocks whole; the sound ends at the fact chunk's 0.3 s.
    const std::string expected =
        zell_test::readBytes(FixturePath("ima_mono.raw")).substr(0, 22050 * 3 / 10 * 2);
    for (const Case& c : cases)
    {
        DataHandle handle = LoadFile("ima_mono.wav", c.flags);
        EXPECT_FALSE(m_engine->IsReady(handle)) << c.flags;
        m_engine->UpdateSources();
        ASSERT_TRUE(m_engine->IsReady(handle)) << c.flags;
        EXPECT_EQ(Data(handle)->GetStream()->GetType(), c.streamType) << c.flags;
        EXPECT_EQ(Data(handle)->GetDecoder()->GetType(), c.decoderType) << c.flags;
        EXPECT_EQ(Data(handle)->GetTrackParams().samplingRate, 22050) << c.flags;
        EXPECT_TRUE(DecodeAll(handle) == expected) << c.flags;
    }
}

TEST_F(ZellEngineDataTest, FailedAsynchronousLoadIsFreedAtItsCheck)
{
    zell::TrackParams noChannels;
    std::string wav = FixturePath("pcm16_stereo.wav");
    DataHandle handle =
        m_engine->LoadDataSourceAsync(1, wav.data(), 0, &noChannels, 0, zell::ZELL_SOURCE_ASYNC);
    ASSERT_NE(handle.GetId(), -1);
    m_engine->UpdateSources();
    EXPECT_FALSE(m_engine->IsReady(handle));
    m_engine->UpdateSources();
    EXPECT_EQ(DataCount(), 0u) << "failed sources go even while a handle refers to them";
    EXPECT_EQ(Data(handle), nullptr);
}

TEST_F(ZellEngineDataTest, ShortDecodePlaysSilenceNeverOldMemory)
{
    const int type = m_engine->RegisterDecoderType(zell_test::ShortDecoderFactory);
    ASSERT_GE(type, 0);
    std::string bytes(16, '\1');
    zell::StreamMemoryBufferParams params{bytes.data(), 16, true};
    DataHandle handle = m_engine->LoadDataSourceAsync(
        0, &params, type, nullptr, 0, zell::ZELL_SOURCE_ASYNC | zell::ZELL_SOURCE_LOAD_AND_DECODE);
    m_engine->UpdateSources();
    ASSERT_TRUE(m_engine->IsReady(handle));
    EXPECT_EQ(DecodeAll(handle), std::string(60, '\x5A'));

    DataHandle original = m_engine->LoadDataSource(0, &params, type, nullptr, 0);
    DataHandle raw = m_engine->ConvertToRawSource(original);
    ASSERT_TRUE(m_engine->IsReady(raw));
    EXPECT_EQ(DecodeAll(raw), std::string(60, '\x5A'));
}

// ---- Conversion and release ----

TEST_F(ZellEngineDataTest, ConversionsMakeNewSourcesAndTheDroppedFileSourceIsFreed)
{
    const std::string expected = zell_test::readBytes(FixturePath("pcm8_mono.raw"));
    DataHandle ram;
    DataHandle raw;
    {
        DataHandle file = LoadFile("pcm8_mono.wav", 0);
        ram = m_engine->ConvertToRamBufferSource(file);
        raw = m_engine->ConvertToRawSource(file);
        ASSERT_TRUE(m_engine->IsReady(file));
    }
    m_engine->UpdateSources();
    EXPECT_EQ(DataCount(), 2u);

    ASSERT_TRUE(m_engine->IsReady(ram));
    EXPECT_EQ(Data(ram)->GetStream()->GetType(), 0);
    EXPECT_EQ(Data(ram)->GetDecoder()->GetType(), 1);
    EXPECT_TRUE(DecodeAll(ram) == expected);
    ASSERT_TRUE(m_engine->IsReady(raw));
    EXPECT_EQ(Data(raw)->GetDecoder()->GetType(), 0);
    EXPECT_EQ(Data(raw)->GetTrackParams().bitsPerSample, 16);
    EXPECT_TRUE(DecodeAll(raw) == expected);
}

TEST_F(ZellEngineDataTest, ConvertingALoadingSourceGivesNothing)
{
    DataHandle loading = LoadFile("pcm8_mono.wav", zell::ZELL_SOURCE_ASYNC);
    EXPECT_EQ(m_engine->ConvertToRamBufferSource(loading).GetId(), -1);
    EXPECT_EQ(m_engine->ConvertToRawSource(loading).GetId(), -1);
    DataHandle invalid;
    EXPECT_EQ(m_engine->ConvertToRawSource(invalid).GetId(), -1);
}

TEST_F(ZellEngineDataTest, APassChecksOnlyTheSourcesQueuedAtItsStart)
{
    for (int i = 0; i < 3; ++i)
    {
        (void)LoadFile("pcm8_mono.wav", 0);
    }
    m_engine->UpdateSources();
    EXPECT_EQ(DataCount(), 0u) << "sources whose handles were dropped at once are freed";
}

TEST(FactoryTableTest, TheThirtySecondTypeIsRefused)
{
    zell::FactoryTable<zell::DecoderFactory> table;
    for (int i = 0; i < 31; ++i)
    {
        ASSERT_EQ(table.Register(nullptr), i);
    }
    EXPECT_EQ(table.Register(zell::DecoderRawFactory), -1);
    EXPECT_EQ(table.Find(31), nullptr);
}

}  // namespace
