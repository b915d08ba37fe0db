#include "zell/DecoderRaw.h"

#include "zell/StreamInterface.h"
#include "zell/ZellMemory.h"

namespace zell
{
namespace
{

/// Reads headerless PCM straight from its stream cursor; the position lives in the stream.
class DecoderRawCursor : public DecoderCursorInterface
{
public:
    DecoderRawCursor(DecoderRaw* decoder, StreamCursorInterface* streamCursor)
        : DecoderCursorInterface(decoder, streamCursor)
    {
        m_trackParams = *static_cast<const TrackParams*>(decoder->GetParam());
    }

    int Decode(void* buffer, int bytes) override
    {
        if (m_streamCursor == nullptr || buffer == nullptr)
        {
            return 0;
        }
        auto* out = static_cast<unsigned char*>(buffer);
        int total = 0;
        while (total < bytes)
        {
            const int n = m_streamCursor->Read(out + total, bytes - total);
            if (n <= 0)
            {
                break;
            }
            total += n;
            if (m_loop && m_streamCursor->EndOfStream() && m_streamCursor->Seek(0, 0) != 0)
            {
                break;
            }
        }
        return total;
    }

    int DecodeRef(void*& buffer, int bytes) override
    {
        if (!AllowBufferReference())
        {
            return Decode(buffer, bytes);
        }
        unsigned char* data = nullptr;
        const int n = m_streamCursor->ReadRef(data, bytes);
        if (n > 0)
        {
            buffer = data;
        }
        if (m_loop && m_streamCursor->EndOfStream())
        {
            (void)m_streamCursor->Seek(0, 0);
        }
        return n;
    }

    bool HasData() override { return m_streamCursor != nullptr && !m_streamCursor->EndOfStream(); }

    int Seek(unsigned int sampleFrame) override
    {
        if (sampleFrame > static_cast<unsigned int>(m_trackParams.numSamples) ||
            m_streamCursor == nullptr)
        {
            return -1;
        }
        const long long offset = static_cast<long long>(sampleFrame) * m_trackParams.numChannels *
                                 (m_trackParams.bitsPerSample / 8);
        (void)m_streamCursor->Seek(static_cast<int>(offset), 0);
        return 0;
    }

    bool AllowBufferReference() override
    {
        return m_streamCursor != nullptr && m_streamCursor->AllowBufferReference();
    }
};

}  // namespace

DecoderRaw::DecoderRaw(const TrackParams* params)
{
    if (params != nullptr)
    {
        m_trackParams = *params;
    }
}

DecoderCursorInterface* DecoderRaw::CreateNewCursor(StreamCursorInterface* streamCursor)
{
    return ZellNew<DecoderRawCursor>(this, streamCursor);
}

DecoderInterface* DecoderRawFactory(void* param)
{
    return ZellNew<DecoderRaw>(static_cast<const TrackParams*>(param));
}

}  // namespace zell
