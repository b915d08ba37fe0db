#include "ZellMSWavSubDecoderIMAADPCM.h"

#include "ImaAdpcm.h"
#include "WaveChunk.h"
#include "zell/StreamInterface.h"

#include <algorithm>
#include <cstring>

namespace zell
{

ZellMSWavSubDecoderIMAADPCM::ZellMSWavSubDecoderIMAADPCM(StreamCursorInterface* streamCursor,
                                                         const WaveChunk* chunk)
    : ZellMSWavSubDecoder(streamCursor, chunk),
      m_framesPerBlock(ima_adpcm::FramesPerBlock(chunk->blockAlign, chunk->channels)),
      m_blockAlign(chunk->blockAlign)
{
    GoToNextDataChunk();
    m_dataStart = m_streamCursor->Tell();
    m_decoded.resize(static_cast<std::size_t>(m_framesPerBlock * m_channels));
    m_block.resize(static_cast<std::size_t>(m_blockAlign));

    // Only the first data chunk plays. Its last block may be short: it holds the header frame
    // and 8 frames per whole group.
    const auto available =
        static_cast<int>(ima_adpcm::FramesInBytes(m_currentChunkSize, m_blockAlign, m_channels));
    // Without a fact chunk the length is what the data holds.
    m_length = chunk->hasFact
                   ? static_cast<int>(std::min<std::int64_t>(chunk->factSampleCount, available))
                   : available;
}

int ZellMSWavSubDecoderIMAADPCM::DecodeBlock()
{
    const int blockStart = m_bytesConsumed / m_blockAlign * m_framesPerBlock;
    const int wanted = std::min(m_blockAlign, m_currentChunkSize - m_bytesConsumed);
    const int n = wanted > 0 ? std::max(0, m_streamCursor->Read(m_block.data(), wanted)) : 0;
    m_bytesConsumed += std::max(n, wanted);
    m_readPosition = 0;
    const int frames = ima_adpcm::DecodeBlock(m_block.data(), n, m_channels, m_decoded.data());
    // The last block holds only the frames up to the length.
    m_framesHeld = std::max(0, std::min(frames, m_length - blockStart));
    return m_framesHeld;
}

int ZellMSWavSubDecoderIMAADPCM::Decode(void* buffer, int bytes)
{
    const int frameBytes = m_channels * 2;
    const int wanted = buffer != nullptr ? bytes / frameBytes : 0;
    auto* out = static_cast<unsigned char*>(buffer);
    int delivered = 0;
    while (delivered < wanted)
    {
        if (m_framesProduced >= m_length ||
            (m_bytesConsumed >= m_currentChunkSize && m_readPosition >= m_framesHeld))
        {
            if (!m_loop || m_length <= 0 || Seek(0) != 0)
            {
                break;
            }
        }
        if (m_readPosition >= m_framesHeld && DecodeBlock() == 0)
        {
            break;
        }
        const int n = std::min(wanted - delivered, m_framesHeld - m_readPosition);
        std::memcpy(out + delivered * frameBytes,
                    &m_decoded[static_cast<std::size_t>(m_readPosition * m_channels)],
                    static_cast<std::size_t>(n * frameBytes));
        delivered += n;
        m_readPosition += n;
        m_framesProduced += n;
    }
    return delivered * frameBytes;
}

int ZellMSWavSubDecoderIMAADPCM::Seek(unsigned int frame)
{
    if (frame >= static_cast<unsigned int>(m_length) || m_currentNode < 0)
    {
        return -1;
    }
    const int block = static_cast<int>(frame) / m_framesPerBlock;
    m_bytesConsumed = block * m_blockAlign;
    (void)m_streamCursor->Seek(m_dataStart + m_bytesConsumed, 0);
    m_framesProduced = static_cast<int>(frame);
    (void)DecodeBlock();
    m_readPosition = static_cast<int>(frame) - block * m_framesPerBlock;
    return 0;
}

bool ZellMSWavSubDecoderIMAADPCM::HasData()
{
    return m_framesProduced < m_length &&
           (m_bytesConsumed < m_currentChunkSize || m_readPosition < m_framesHeld);
}

}  // namespace zell
