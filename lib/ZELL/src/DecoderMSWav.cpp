// Decoder type 1. The first cursor parses the file; each cursor then owns a sub-decoder of the
// file's encoding. Headers that would make the sub-decoders divide by zero, index past their
// buffers or read samples of a width the mixer cannot take are refused with a message.
#include "zell/DecoderMSWav.h"

#include "ImaAdpcm.h"
#include "WaveChunk.h"
#include "ZellLog.h"
#include "ZellMSWavSubDecoder.h"
#include "ZellMSWavSubDecoderIMAADPCM.h"
#include "zell/DecoderInterface.h"
#include "zell/ZellMemory.h"

namespace zell
{
namespace
{

constexpr std::uint16_t FORMAT_PCM = 1;
constexpr std::uint16_t FORMAT_IMA_ADPCM = 0x11;
constexpr int IMA_ADPCM_BITS = 4;

const char* RefusalReason(const WaveChunk& chunk)
{
    if (!chunk.isRiff || !chunk.isWave)
    {
        return "not a RIFF/WAVE file";
    }
    if (!chunk.hasFmt)
    {
        return "missing or short fmt chunk";
    }
    if (chunk.dataNodes.empty())
    {
        return "no data chunk";
    }
    if (chunk.channels == 0)
    {
        return "fmt chunk without channels";
    }
    if (!IsPlausibleSamplingRate(chunk.samplesPerSec))
    {
        return "fmt chunk with a sample rate outside 1 Hz to 384 kHz";
    }
    if (chunk.formatTag == FORMAT_PCM)
    {
        if (chunk.bitsPerSample != 8 && chunk.bitsPerSample != 16)
        {
            return "PCM other than 8 or 16 bits per sample";
        }
        if (chunk.blockAlign != chunk.channels * chunk.bitsPerSample / 8)
        {
            return "PCM block align does not match channels and sample width";
        }
        return nullptr;
    }
    if (chunk.formatTag == FORMAT_IMA_ADPCM)
    {
        if (chunk.bitsPerSample != IMA_ADPCM_BITS)
        {
            return "IMA ADPCM with other than 4 bits per sample";
        }
        return ima_adpcm::CheckLayout(chunk.blockAlign, chunk.channels);
    }
    return "format tag other than PCM or IMA ADPCM";
}

class DecoderMSWav : public DecoderInterface
{
public:
    [[nodiscard]] DecoderCursorInterface* CreateNewCursor(
        StreamCursorInterface* streamCursor) override;
    int GetType() override { return 1; }

    /// Parses on the first call; the header is read-only afterwards.
    const WaveChunk& Header(StreamCursorInterface& streamCursor)
    {
        if (m_parseNeeded)
        {
            ParseWaveFile(streamCursor, m_chunk);
            m_parseNeeded = false;
        }
        return m_chunk;
    }

private:
    WaveChunk m_chunk;
    bool m_parseNeeded = true;
};

class DecoderMSWavCursor : public DecoderCursorInterface
{
public:
    DecoderMSWavCursor(DecoderMSWav* decoder, StreamCursorInterface* streamCursor)
        : DecoderCursorInterface(decoder, streamCursor)
    {
        if (streamCursor == nullptr)
        {
            return;
        }
        const WaveChunk& chunk = decoder->Header(*streamCursor);
        if (const char* reason = RefusalReason(chunk))
        {
            logError("DecoderMSWav", "WAVE stream", reason);
            return;
        }
        if (chunk.formatTag == FORMAT_PCM)
        {
            m_subDecoder = ZellMakeOwned<ZellMSWavSubDecoderPCM>(streamCursor, &chunk);
        }
        else
        {
            m_subDecoder = ZellMakeOwned<ZellMSWavSubDecoderIMAADPCM>(streamCursor, &chunk);
        }
        if (m_subDecoder != nullptr)
        {
            m_trackParams = m_subDecoder->GetTrackParams();
        }
    }

    int Decode(void* buffer, int bytes) override
    {
        return m_subDecoder != nullptr ? m_subDecoder->Decode(buffer, bytes) : 0;
    }
    bool HasData() override { return m_subDecoder != nullptr && m_subDecoder->HasData(); }
    int Seek(unsigned int sampleFrame) override
    {
        return m_subDecoder != nullptr ? m_subDecoder->Seek(sampleFrame) : -1;
    }
    void SetLoop(bool loop) override
    {
        DecoderCursorInterface::SetLoop(loop);
        if (m_subDecoder != nullptr)
        {
            m_subDecoder->SetLoop(loop);
        }
    }

private:
    ZellPtr<ZellMSWavSubDecoder> m_subDecoder;
};

DecoderCursorInterface* DecoderMSWav::CreateNewCursor(StreamCursorInterface* streamCursor)
{
    return ZellNew<DecoderMSWavCursor>(this, streamCursor);
}

}  // namespace

DecoderInterface* DecoderMSWavFactory(void*)
{
    return ZellNew<DecoderMSWav>();
}

}  // namespace zell
