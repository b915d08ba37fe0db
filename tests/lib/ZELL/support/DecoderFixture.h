#pragma once

#include "ZellTestPaths.h"
#include "support/ZellTestSupport.h"
#include "zell/DecoderInterface.h"
#include "zell/DecoderRegistry.h"
#include "zell/StreamMemoryBuffer.h"
#include "zell/ZellMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace zell_test
{

/// The bytes of a file of the sound fixture folder.
inline std::string FixtureBytes(const std::string& name)
{
    return readBytes(std::string(ZELL_SOUND_FIXTURE_DIR) + "/" + name);
}

/// A raw 16-bit fixture (a reference decoder's output) as samples.
inline std::vector<std::int16_t> FixtureSamples(const std::string& name)
{
    const std::string raw = FixtureBytes(name);
    std::vector<std::int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

/// A decoder cursor of the given type over a copy of bytes in a memory stream.
class DecoderOnBytes
{
public:
    DecoderOnBytes(int type, const std::string& bytes, void* param = nullptr)
    {
        zell::StreamMemoryBufferParams params{bytes.data(), static_cast<int>(bytes.size()), true};
        m_stream = zell::StreamMemoryBufferFactory(&params);
        m_streamCursor = m_stream->CreateNewCursor();
        zell::DecoderRegistry registry;
        registry.RegisterDefaults();
        m_decoder = registry.Create(type, param);
        m_cursor = m_decoder->CreateNewCursor(m_streamCursor);
    }
    ~DecoderOnBytes()
    {
        m_decoder->DestroyCursor(m_cursor);
        zell::ZellDelete(m_decoder);
        m_stream->DestroyCursor(m_streamCursor);
        zell::ZellDelete(m_stream);
    }
    DecoderOnBytes(const DecoderOnBytes&) = delete;
    DecoderOnBytes& operator=(const DecoderOnBytes&) = delete;

    zell::DecoderCursorInterface& cursor() { return *m_cursor; }

    /// One Decode call of up to frames frames; the samples it wrote. The rest of the buffer is
    /// filled with a marker first, so samples written beyond the returned count show up.
    std::vector<std::int16_t> Decode(int frames)
    {
        const int channels = m_cursor->GetTrackParams().numChannels;
        std::vector<std::int16_t> out(static_cast<std::size_t>(frames * channels) + 16, MARKER);
        const int bytes = m_cursor->Decode(out.data(), frames * channels * 2);
        out.resize(static_cast<std::size_t>(bytes > 0 ? bytes / 2 : 0) + 16);
        for (std::size_t i = out.size() - 16; i < out.size(); ++i)
        {
            EXPECT_EQ(out[i], MARKER) << "written past the returned count";
        }
        out.resize(out.size() - 16);
        return out;
    }

    /// Every sample until the cursor returns nothing, in requests of frames frames.
    std::vector<std::int16_t> DecodeAll(int frames)
    {
        std::vector<std::int16_t> all;
        for (std::vector<std::int16_t> part = Decode(frames); !part.empty(); part = Decode(frames))
        {
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }

    static constexpr std::int16_t MARKER = 0x5A5A;

private:
    zell::StreamInterface* m_stream = nullptr;
    zell::StreamCursorInterface* m_streamCursor = nullptr;
    zell::DecoderInterface* m_decoder = nullptr;
    zell::DecoderCursorInterface* m_cursor = nullptr;
};

/// The largest difference between two sample runs of the same length.
inline int MaxDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b)
{
    int most = 0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        most = std::max(most, std::abs(a[i] - b[i]));
    }
    return most;
}

/// Decodes a fixture whole, in large and in odd-sized requests, and expects its track
/// parameters and the samples of the format's reference decoder (raw fixture) within 2.
inline void ExpectDecodesLike(int type, const char* file, const char* raw,
                              const zell::TrackParams& expected)
{
    const std::vector<std::int16_t> reference = FixtureSamples(raw);
    for (const int requestFrames : {4096, 333})
    {
        DecoderOnBytes d(type, FixtureBytes(file));
        const zell::TrackParams& p = d.cursor().GetTrackParams();
        EXPECT_EQ(p.numChannels, expected.numChannels);
        EXPECT_EQ(p.samplingRate, expected.samplingRate);
        EXPECT_EQ(p.bitsPerSample, expected.bitsPerSample);
        EXPECT_EQ(p.numSamples, expected.numSamples);
        const std::vector<std::int16_t> decoded = d.DecodeAll(requestFrames);
        ASSERT_EQ(decoded.size(), reference.size());
        EXPECT_LE(MaxDifference(decoded, reference), 2) << requestFrames;
        EXPECT_FALSE(d.cursor().HasData());
    }
}

/// Expects a decoder of the type to refuse bytes: zero track parameters, nothing decoded.
inline void ExpectRefused(int type, const std::string& bytes, const char* what)
{
    DecoderOnBytes d(type, bytes);
    const zell::TrackParams& p = d.cursor().GetTrackParams();
    EXPECT_EQ(p.numChannels + p.samplingRate + p.bitsPerSample + p.numSamples, 0) << what;
    EXPECT_TRUE(d.Decode(256).empty()) << what;
    EXPECT_FALSE(d.cursor().HasData()) << what;
}

}  // namespace zell_test
