// The whole-sound decode of "load and decode", on the sox-, oggenc- and mpcenc-written fixtures
// for every format and both ways of loading, and on the sample bundle's own sounds edited so that
// their headers lie about size and rate: those run in a child process with a hard memory limit.
#include "WholeData.h"

#include "CZipReader.h"
#include "ZellTestPaths.h"
#include "support/EngineScene.h"
#include "support/HostileSound.h"
#include "support/MemoryLimitedChild.h"
#include "support/ZellAllocHooks.h"
#include "support/ZellTestSupport.h"
#include "zell/DataObj.h"
#include "zell/FileSystemInterface.h"
#include "zell/ZellUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{

using zell::DataHandle;
using zell_test::EngineScene;

constexpr int DECODER_WAVE = 1;
constexpr int DECODER_VORBIS = 2;
constexpr int DECODER_MUSEPACK = 3;
constexpr int DECODER_NATIVE = 4;
constexpr int LOAD_AND_DECODE = zell::ZELL_SOURCE_LOAD_AND_DECODE;
constexpr int LOAD_AND_DECODE_LATER = zell::ZELL_SOURCE_ASYNC | zell::ZELL_SOURCE_LOAD_AND_DECODE;

std::string Fixture(const char* name)
{
    return std::string(ZELL_SOUND_FIXTURE_DIR) + "/" + name;
}

/// The engine's data object behind a handle, or null.
zell::DataObj* DataOf(EngineScene& scene, DataHandle& handle)
{
    zell::ReadAccess access(scene.m_internal->m_data.access);
    return static_cast<zell::DataObj*>(scene.m_internal->GetDataObject(handle));
}

/// Every byte a new cursor of the source decodes, or of the stream's own decoder when given.
std::string DecodeAll(EngineScene& scene, DataHandle& handle)
{
    zell::DataObj* data = DataOf(scene, handle);
    if (data == nullptr)
    {
        return {};
    }
    zell::ScopedCursors cursors(data->GetStream(), data->GetDecoder());
    std::string all;
    char block[4096];
    while (cursors.IsOpen())
    {
        const int got = cursors.m_decoderCursor->Decode(block, sizeof block);
        if (got <= 0)
        {
            break;
        }
        all.append(block, static_cast<std::size_t>(got));
    }
    return all;
}

/// Loads path with the loading flags, running the source pass a deferred load needs.
DataHandle Load(EngineScene& scene, const std::string& path, int decoderType, int flags)
{
    DataHandle handle = zell::ZellUtils::LoadDataSourceFromFileEx(
        path.c_str(), decoderType, static_cast<zell::ZellSourceLoadingFlags>(flags), 0);
    scene.m_internal->UpdateSources();
    return handle;
}

TEST(WholeDataTest, EveryFormatDecodesWholeWithoutSeekingInBothWaysOfLoading)
{
    struct Case
    {
        const char* file;
        int decoderType;
    };
    const Case cases[] = {
        {"pcm16_stereo.wav", DECODER_WAVE}, {"pcm8_mono.wav", DECODER_WAVE},
        {"ima_stereo.wav", DECODER_WAVE},   {"chord.ogg", DECODER_VORBIS},
        {"chord.mpc", DECODER_MUSEPACK},    {"blip_1000.mpc", DECODER_MUSEPACK},
    };
    EngineScene scene;
    for (const Case& c : cases)
    {
        DataHandle streamed = Load(scene, Fixture(c.file), c.decoderType, 0);
        const std::string expected = DecodeAll(scene, streamed);
        ASSERT_FALSE(expected.empty()) << c.file;
        for (int flags : {LOAD_AND_DECODE, LOAD_AND_DECODE_LATER})
        {
            DataHandle raw = Load(scene, Fixture(c.file), c.decoderType, flags);
            ASSERT_TRUE(scene.m_engine->IsReady(raw)) << c.file << " flags " << flags;
            zell::DataObj* data = DataOf(scene, raw);
            EXPECT_EQ(data->GetDecoder()->GetType(), 0) << c.file << " flags " << flags;
            const zell::TrackParams track = data->GetTrackParams();
            EXPECT_EQ(track.numSamples * track.numChannels * 2, static_cast<int>(expected.size()))
                << c.file << " flags " << flags << ": the length is what was decoded";
            EXPECT_TRUE(DecodeAll(scene, raw) == expected) << c.file << " flags " << flags;
        }
    }
    // Interactive music has no end to decode to.
    DataHandle music =
        Load(scene, Fixture("three_state_music.zln"), DECODER_NATIVE, LOAD_AND_DECODE);
    EXPECT_FALSE(scene.m_engine->IsReady(music));
}

// ---- Lying headers under a memory limit ----

/// A member of the sample bundle's sound archive, read through the engine's zip reader.
std::string BundleSound(const char* name)
{
    const std::string archive = std::string(ZELL_SAMPLE_BUNDLE_DIR) + "/data/sounds/sounds.zip";
    int offset = 0;
    int size = 0;
    {
        zell::CZipReader zip(*zell::FileSystemInterface::GetInstance(), archive.c_str(), true,
                             true);
        if (!zip.getFileInfo(name, offset, size))
        {
            return {};
        }
    }
    zell::FileSystemInterface::DestroyInstance();
    return zell_test::readBytes(archive).substr(static_cast<std::size_t>(offset),
                                                static_cast<std::size_t>(size));
}

TEST(WholeDataTest, LyingHeadersAreRefusedOrCostNoMoreThanTheirData)
{
    struct Case
    {
        const char* what;
        const char* member;
        int decoderType;
        std::function<bool(std::string&)> edit;
        bool plays;
    };
    const Case cases[] = {
        {"WAVE data chunk claiming 4 GB", "ui_click.wav", DECODER_WAVE,
         [](std::string& s) { return zell_test::SetWaveField(s, "data", 0, 0xFFFFFFF0U); }, true},
        {"WAVE at 2,000,000,000 Hz", "ui_click.wav", DECODER_WAVE,
         [](std::string& s) { return zell_test::SetWaveField(s, "fmt ", 4, 2000000000U); }, false},
        {"WAVE at 384,001 Hz", "ui_click.wav", DECODER_WAVE,
         [](std::string& s) { return zell_test::SetWaveField(s, "fmt ", 4, 384001U); }, false},
        {"WAVE at 0 Hz", "ui_click.wav", DECODER_WAVE,
         [](std::string& s) { return zell_test::SetWaveField(s, "fmt ", 4, 0U); }, false},
        {"Ogg Vorbis claiming a billion samples", "music_safezone.ogg", DECODER_VORBIS,
         [](std::string& s) { return zell_test::SetOggLastGranule(s, 1000000000U); }, true},
        {"Musepack claiming a billion samples", "music_combat.mpc", DECODER_MUSEPACK,
         [](std::string& s) { return zell_test::SetMusepackSampleCount(s, 1000000000U); }, true},
    };
    const int modes[] = {zell::ZELL_SOURCE_STREAM, zell::ZELL_SOURCE_LOAD_TO_RAM, LOAD_AND_DECODE,
                         LOAD_AND_DECODE_LATER};
    zell_test::TempDir dir;
    for (const Case& c : cases)
    {
        std::string bytes = BundleSound(c.member);
        ASSERT_FALSE(bytes.empty()) << c.member;
        // What the honest file costs: its decoded PCM, the most a damaged copy may hold.
        long long honestBytes = 0;
        {
            EngineScene scene;
            const std::string path = dir.path + "/honest_" + c.member;
            zell_test::writeBytes(path, bytes);
            DataHandle handle = Load(scene, path, c.decoderType, 0);
            honestBytes = static_cast<long long>(DecodeAll(scene, handle).size());
        }
        ASSERT_GT(honestBytes, 0) << c.member;
        ASSERT_TRUE(c.edit(bytes)) << c.what;
        const std::string path = dir.path + "/lying_" + c.member;
        zell_test::writeBytes(path, bytes);
        // A voice per mode through the whole engine, output included.
        const testing_support::ChildOutcome run = testing_support::RunWithMemoryLimit(
            256U << 20,
            [&]
            {
                std::string report;
                for (int mode : modes)
                {
                    EngineScene scene;
                    zell_test::resetZellPeakBytes();
                    const long long before = zell_test::zellPeakBytes();
                    DataHandle handle = Load(scene, path, c.decoderType, mode);
                    zell::EmitterHandle voice = scene.m_engine->CreateEmitter(handle, 0, nullptr);
                    scene.m_engine->Play(voice, false, 0.0f);
                    scene.Run(0.3);
                    const bool sounded = std::any_of(scene.m_output.begin(), scene.m_output.end(),
                                                     [](short s) { return s != 0; });
                    const std::string line =
                        std::to_string(mode) + " " + std::to_string(sounded ? 1 : 0) + " " +
                        std::to_string(zell_test::zellPeakBytes() - before) + "\n";
                    report += line;
                }
                return report;
            });
        EXPECT_TRUE(run.returned) << c.what << ": the child did not return: " << run.ending;
        std::istringstream lines(run.text);
        int count = 0;
        for (int mode = 0, sounded = 0; lines >> mode >> sounded;)
        {
            long long peak = 0;
            lines >> peak;
            ++count;
            EXPECT_EQ(sounded != 0, c.plays) << c.what << ", loading " << mode;
            EXPECT_LT(peak, 4 * honestBytes + (2 << 20)) << c.what << ", loading " << mode;
        }
        EXPECT_EQ(count, 4) << c.what;
    }
}

}  // namespace
