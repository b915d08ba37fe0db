#include "zell/DecoderStbVorbis.h"

#include "StbVorbisStream.h"
#include "ZellLog.h"
#include "zell/StreamInterface.h"
#include "zell/ZellMemory.h"

#include <algorithm>
#include <climits>
#include <string>

namespace zell
{

// ---- stdio over a stream cursor ----

int fgetc(StreamCursorInterface* cursor)
{
    if (cursor == nullptr)
    {
        return -1;
    }
    unsigned char byte = 0;
    return cursor->Read(&byte, 1) == 1 ? byte : -1;
}

std::size_t fread(void* buffer, std::size_t itemSize, std::size_t count,
                  StreamCursorInterface* cursor)
{
    if (cursor == nullptr || itemSize == 0 || count > INT_MAX / itemSize)
    {
        return 0;
    }
    const int n =
        cursor->Read(static_cast<unsigned char*>(buffer), static_cast<int>(itemSize * count));
    return n > 0 ? static_cast<std::size_t>(n) / itemSize : 0;
}

long ftell(StreamCursorInterface* cursor)
{
    return cursor != nullptr ? cursor->Tell() : -1;
}

int fseek(StreamCursorInterface* cursor, long offset, int origin)
{
    if (cursor == nullptr)
    {
        return -1;
    }
    if (offset >= INT_MIN && offset <= INT_MAX)
    {
        (void)cursor->Seek(static_cast<int>(offset), origin);
    }
    return 0;
}

int fclose(StreamCursorInterface*)
{
    return 0;
}

// ---- Cursor ----

namespace
{

class DecoderStbVorbisCursor : public DecoderCursorInterface
{
public:
    DecoderStbVorbisCursor(DecoderStbVorbis* decoder, StreamCursorInterface* streamCursor)
        : DecoderCursorInterface(decoder, streamCursor)
    {
        int error = 0;
        if (streamCursor != nullptr)
        {
            m_vorbis = stb_vorbis_open_file(streamCursor, 0, &error, nullptr);
        }
        if (m_vorbis == nullptr)
        {
            logError("DecoderStbVorbis", "stream",
                     ("not a readable Ogg Vorbis stream (stb_vorbis error " +
                      std::to_string(error) + ")")
                         .c_str());
            return;
        }
        // The length comes from the granule position of the last intact page; without one
        // the stream was cut or damaged before its first audio page ended, and what follows
        // would be decoded from missing bytes.
        const unsigned int length = stb_vorbis_stream_length_in_samples(m_vorbis);
        if (length == 0)
        {
            logError("DecoderStbVorbis", "stream",
                     "truncated or damaged Ogg Vorbis stream: no intact audio page");
            stb_vorbis_close(m_vorbis);
            m_vorbis = nullptr;
            return;
        }
        const stb_vorbis_info info = stb_vorbis_get_info(m_vorbis);
        m_trackParams.numChannels = info.channels;
        m_trackParams.samplingRate = static_cast<int>(info.sample_rate);
        m_trackParams.bitsPerSample = 16;
        m_trackParams.numSamples = length > INT_MAX ? INT_MAX : static_cast<int>(length);
    }

    ~DecoderStbVorbisCursor() override
    {
        if (m_vorbis != nullptr)
        {
            stb_vorbis_close(m_vorbis);
        }
    }

    /// Stops at the loop point: with loop set, the next call starts from the beginning. Never
    /// delivers past the length, so the bytes of a cut last page are not played.
    int Decode(void* buffer, int bytes) override
    {
        if (m_vorbis == nullptr || buffer == nullptr || bytes <= 0)
        {
            return 0;
        }
        const int channels = m_trackParams.numChannels;
        const unsigned int numSamples = static_cast<unsigned int>(m_trackParams.numSamples);
        const unsigned int left =
            numSamples > m_framesDelivered ? numSamples - m_framesDelivered : 0;
        const int shorts = static_cast<int>(std::min<unsigned int>(
            static_cast<unsigned int>(bytes / 2), left * static_cast<unsigned int>(channels)));
        const int frames = shorts > 0 ? stb_vorbis_get_samples_short_interleaved(
                                            m_vorbis, channels, static_cast<short*>(buffer), shorts)
                                      : 0;
        m_framesDelivered += static_cast<unsigned int>(frames);
        if (m_loop && (frames == 0 || m_framesDelivered == numSamples))
        {
            (void)Seek(0);
        }
        return frames * channels * 2;
    }

    bool HasData() override
    {
        return m_framesDelivered < static_cast<unsigned int>(m_trackParams.numSamples);
    }

    /// Only rewinding is possible.
    int Seek(unsigned int sampleFrame) override
    {
        if (m_vorbis == nullptr || sampleFrame != 0 || stb_vorbis_seek_start(m_vorbis) == 0)
        {
            return -1;
        }
        m_framesDelivered = 0;
        return 0;
    }

private:
    stb_vorbis* m_vorbis = nullptr;
    unsigned int m_framesDelivered = 0;
};

}  // namespace

DecoderCursorInterface* DecoderStbVorbis::CreateNewCursor(StreamCursorInterface* streamCursor)
{
    return ZellNew<DecoderStbVorbisCursor>(this, streamCursor);
}

DecoderInterface* DecoderStbVorbisFactory(void*)
{
    return ZellNew<DecoderStbVorbis>();
}

}  // namespace zell
