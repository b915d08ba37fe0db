#include "zell/DecoderMPC8.h"

#include "ZellLog.h"
#include "zell/StreamInterface.h"
#include "zell/ZellMemory.h"

#include <mpc/mpcdec.h>

#include <algorithm>
#include <climits>
#include <cstdint>

namespace zell
{

// ---- Reader over a stream cursor ----

namespace
{

StreamCursorInterface* CursorOf(mpc_reader* reader)
{
    return reader != nullptr ? static_cast<StreamCursorInterface*>(reader->data) : nullptr;
}

mpc_int32_t mpc_read(mpc_reader* reader, void* buffer, mpc_int32_t size)
{
    StreamCursorInterface* cursor = CursorOf(reader);
    return cursor != nullptr ? cursor->Read(static_cast<unsigned char*>(buffer), size) : 0;
}

mpc_bool_t mpc_seek(mpc_reader* reader, mpc_int32_t offset)
{
    StreamCursorInterface* cursor = CursorOf(reader);
    return cursor != nullptr && cursor->Seek(offset, 0) == 0;
}

mpc_int32_t mpc_tell(mpc_reader* reader)
{
    StreamCursorInterface* cursor = CursorOf(reader);
    return cursor != nullptr ? cursor->Tell() : 0;
}

mpc_int32_t mpc_getsize(mpc_reader* reader)
{
    StreamCursorInterface* cursor = CursorOf(reader);
    return cursor != nullptr && cursor->GetStream() != nullptr ? cursor->GetStream()->Size() : 0;
}

mpc_bool_t mpc_canseek(mpc_reader*)
{
    return true;
}

// ---- Cursor ----

class DecoderMPC8Cursor : public DecoderCursorInterface
{
public:
    DecoderMPC8Cursor(DecoderMPC8* decoder, StreamCursorInterface* streamCursor)
        : DecoderCursorInterface(decoder, streamCursor)
    {
        m_reader = {mpc_read, mpc_seek, mpc_tell, mpc_getsize, mpc_canseek, streamCursor};
        m_samples = ZellAllocBlock<MPC_SAMPLE_FORMAT>(MPC_DECODER_BUFFER_LENGTH);
        if (m_samples != nullptr && streamCursor != nullptr)
        {
            m_demux = mpc_demux_init(&m_reader);
        }
        if (m_demux == nullptr)
        {
            logError("DecoderMPC8", "stream", "not a readable Musepack stream");
            return;
        }
        mpc_streaminfo info{};
        mpc_demux_get_info(m_demux, &info);
        const int channels = static_cast<int>(info.channels);
        if (channels < 1 || channels > 2)
        {
            logError("DecoderMPC8", "stream", "Musepack stream with an unsupported channel count");
            return;
        }
        const int samplingRate = decoder->GetSamplingRateOverride();
        m_trackParams.numChannels = channels;
        m_trackParams.samplingRate =
            samplingRate > 0 ? samplingRate : static_cast<int>(info.sample_freq);
        m_trackParams.bitsPerSample = 16;
        m_trackParams.numSamples = static_cast<int>(static_cast<std::uint32_t>(info.samples));
    }

    ~DecoderMPC8Cursor() override
    {
        if (m_demux != nullptr)
        {
            mpc_demux_exit(m_demux);
        }
    }

    /// Fills the request across the loop point when looping.
    int Decode(void* buffer, int bytes) override
    {
        const int channels = m_trackParams.numChannels;
        if (m_demux == nullptr || buffer == nullptr || bytes <= 0 || channels == 0)
        {
            return 0;
        }
        auto* out = static_cast<short*>(buffer);
        const int wanted = bytes / (channels * 2);
        int delivered = 0;
        while (delivered < wanted)
        {
            // The frames running out before the length the header gives is the end of the
            // sound too: a looping cursor starts again rather than stay silent for good.
            if (m_heldFrames == 0 && !DecodeFrame() &&
                (m_framesDelivered == 0 || !Rewind() || !DecodeFrame()))
            {
                break;
            }
            const int n = std::min(wanted - delivered, m_heldFrames);
            const MPC_SAMPLE_FORMAT* from = m_samples.get() + m_heldPosition * channels;
            std::transform(from, from + n * channels, out + delivered * channels, MpcSampleToShort);
            m_heldPosition += n;
            m_heldFrames -= n;
            delivered += n;
            m_framesDelivered += static_cast<unsigned int>(n);
            if (m_framesDelivered >= static_cast<unsigned int>(m_trackParams.numSamples) &&
                !Rewind())
            {
                break;
            }
        }
        return delivered * channels * 2;
    }

    bool HasData() override
    {
        return m_framesDelivered < static_cast<unsigned int>(m_trackParams.numSamples);
    }

    int Seek(unsigned int) override { return -1; }

private:
    /// Decodes the next frame into the sample buffer; false at the end or on a decoding error.
    bool DecodeFrame()
    {
        mpc_frame_info frame{};
        frame.buffer = m_samples.get();
        if (mpc_demux_decode(m_demux, &frame) != MPC_STATUS_OK || frame.bits == -1 ||
            frame.samples == 0 || frame.samples > MPC_FRAME_LENGTH)
        {
            return false;
        }
        m_heldFrames = static_cast<int>(frame.samples);
        m_heldPosition = 0;
        return true;
    }

    /// Back to the first frame when looping; false when not looping or the seek failed.
    bool Rewind()
    {
        if (!m_loop || mpc_demux_seek_sample(m_demux, 0) != MPC_STATUS_OK)
        {
            return false;
        }
        m_framesDelivered = 0;
        m_heldFrames = 0;
        return true;
    }

    mpc_reader m_reader{};
    mpc_demux* m_demux = nullptr;
    ZellBlock<MPC_SAMPLE_FORMAT> m_samples;
    unsigned int m_framesDelivered = 0;
    int m_heldFrames = 0;
    int m_heldPosition = 0;
};

}  // namespace

short MpcSampleToShort(float sample)
{
    const float scaled = sample * 32768.0f;
    if (scaled != scaled)
    {
        return 0;
    }
    // Clamping before the truncating cast gives the same result as clamping after it, since both
    // bounds are whole numbers, and keeps the cast in range.
    return static_cast<short>(std::clamp(scaled, -32768.0f, 32767.0f));
}

DecoderCursorInterface* DecoderMPC8::CreateNewCursor(StreamCursorInterface* streamCursor)
{
    return ZellNew<DecoderMPC8Cursor>(this, streamCursor);
}

DecoderInterface* DecoderMPC8Factory(void* param)
{
    return ZellNew<DecoderMPC8>(param != nullptr ? *static_cast<const int*>(param) : -1);
}

}  // namespace zell
