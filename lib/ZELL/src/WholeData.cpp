// The whole-sound decode trusts no length a header gives: a file that claims a billion samples
// would otherwise size a buffer of gigabytes before a byte is decoded. The buffer starts small
// and doubles as the decoder fills it, so memory follows what the data really holds; where the
// format has a largest expansion (PCM and IMA ADPCM), the stream's size times it caps the output.
#include "WholeData.h"

#include "ZellLog.h"
#include "zell/DecoderRaw.h"
#include "zell/StreamInterface.h"
#include "zell/StreamMemoryBuffer.h"
#include "zell/ZellMemory.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

namespace zell
{
namespace
{

constexpr int DECODER_RAW = 0;
constexpr int DECODER_WAVE = 1;
constexpr std::int64_t FIRST_CAPACITY_BYTES = 64 * 1024;
// IMA ADPCM turns 4 bits into 16; PCM at most doubles (8-bit samples are widened).
constexpr std::int64_t WAVE_EXPANSION = 4;

// The most PCM bytes a stream of sourceBytes can decode to: its size times the format's largest
// expansion, or the largest buffer an int can measure for formats whose silence codes in a few
// bytes per frame (Ogg Vorbis, Musepack).
int OutputLimit(int decoderType, int sourceBytes)
{
    std::int64_t limit = INT_MAX;
    if (decoderType == DECODER_RAW)
    {
        limit = sourceBytes;
    }
    else if (decoderType == DECODER_WAVE)
    {
        limit = static_cast<std::int64_t>(sourceBytes) * WAVE_EXPANSION;
    }
    return static_cast<int>(std::min<std::int64_t>(limit, INT_MAX));
}

// A decoding buffer that doubles up to a limit.
class GrowingBuffer
{
public:
    explicit GrowingBuffer(int limit) : m_limit(limit) {}

    /// Room for more output; false once the limit is reached or memory runs out.
    [[nodiscard]] bool Grow()
    {
        if (m_capacity >= m_limit)
        {
            return false;
        }
        const auto capacity = static_cast<int>(std::min<std::int64_t>(
            m_limit, std::max<std::int64_t>(FIRST_CAPACITY_BYTES, 2LL * m_capacity)));
        ZellBlock<unsigned char> grown =
            ZellAllocBlock<unsigned char>(static_cast<std::size_t>(capacity));
        if (grown == nullptr)
        {
            return false;
        }
        if (m_size > 0)
        {
            std::memcpy(grown.get(), m_data.get(), static_cast<std::size_t>(m_size));
        }
        m_data = std::move(grown);
        m_capacity = capacity;
        return true;
    }

    ZellBlock<unsigned char> m_data;
    int m_size = 0;
    int m_capacity = 0;

private:
    int m_limit;
};

}  // namespace

ScopedCursors::ScopedCursors(StreamInterface* stream, DecoderInterface* decoder)
    : m_stream(stream), m_decoder(decoder)
{
    if (m_stream == nullptr)
    {
        return;
    }
    m_streamCursor = m_stream->CreateNewCursor();
    if (m_streamCursor != nullptr && m_decoder != nullptr)
    {
        m_decoderCursor = m_decoder->CreateNewCursor(m_streamCursor);
    }
}

ScopedCursors::~ScopedCursors()
{
    if (m_decoder != nullptr)
    {
        m_decoder->DestroyCursor(m_decoderCursor);
    }
    if (m_stream != nullptr)
    {
        m_stream->DestroyCursor(m_streamCursor);
    }
}

bool ScopedCursors::IsOpen() const
{
    return m_streamCursor != nullptr && (m_decoder == nullptr || m_decoderCursor != nullptr);
}

int ReadWhole(StreamCursorInterface& cursor, unsigned char* buffer, int bytes)
{
    int filled = 0;
    while (filled < bytes)
    {
        const int got = cursor.Read(buffer + filled, bytes - filled);
        if (got <= 0)
        {
            break;
        }
        filled += got;
    }
    if (filled < bytes)
    {
        std::memset(buffer + filled, 0, static_cast<std::size_t>(bytes - filled));
    }
    return filled;
}

bool DecodeToRaw(StreamInterface& stream, DecoderInterface& decoder, RawSound& out)
{
    const char* failure = nullptr;
    TrackParams track;
    GrowingBuffer buffer(OutputLimit(decoder.GetType(), stream.Size()));
    {
        ScopedCursors cursors(&stream, &decoder);
        if (cursors.IsOpen())
        {
            track = cursors.m_decoderCursor->GetTrackParams();
        }
        const int frameBytes = track.numChannels * (track.bitsPerSample / 8);
        if (frameBytes < 1)
        {
            failure = "stream refused by its decoder";
        }
        else if (track.numSamples < 1)
        {
            failure = "a track without end cannot be decoded whole";
        }
        // Decode while the decoder gives bytes; what lies past the limit is cut.
        for (bool more = failure == nullptr; more;)
        {
            if (buffer.m_size == buffer.m_capacity && !buffer.Grow())
            {
                logError("whole-sound decode", "data source",
                         "cut where the size of its data allows no more output");
                break;
            }
            const int got = cursors.m_decoderCursor->Decode(buffer.m_data.get() + buffer.m_size,
                                                            buffer.m_capacity - buffer.m_size);
            more = got > 0;
            buffer.m_size += std::clamp(got, 0, buffer.m_capacity - buffer.m_size);
        }
        if (failure == nullptr)
        {
            track.numSamples = buffer.m_size / frameBytes;
            if (track.numSamples < 1)
            {
                failure = "nothing decoded";
            }
        }
    }
    if (failure == nullptr)
    {
        StreamMemoryBufferParams params{
            buffer.m_data.get(), track.numSamples * track.bitsPerSample / 8 * track.numChannels,
            true};
        out.stream = ZellMakeOwned<StreamMemoryBuffer>(&params);
        if (out.stream != nullptr && out.stream->Size() == params.size)
        {
            out.decoder = ZellMakeOwned<DecoderRaw>(&track);
        }
        if (out.decoder == nullptr)
        {
            out.stream.reset();
            failure = "no memory for the decoded sound";
        }
    }
    if (failure != nullptr)
    {
        logError("whole-sound decode", "data source", failure);
        return false;
    }
    out.track = track;
    return true;
}

}  // namespace zell
