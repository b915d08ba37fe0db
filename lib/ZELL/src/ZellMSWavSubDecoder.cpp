#include "ZellMSWavSubDecoder.h"

#include "WaveChunk.h"
#include "zell/StreamInterface.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zell
{

// ---- Sub-decoder base ----

ZellMSWavSubDecoder::ZellMSWavSubDecoder(StreamCursorInterface* streamCursor,
                                         const WaveChunk* chunk)
    : m_streamCursor(streamCursor), m_chunk(chunk)
{
    m_channels = chunk->channels;
    m_samplingRate = static_cast<int>(chunk->samplesPerSec);
}

TrackParams ZellMSWavSubDecoder::GetTrackParams() const
{
    return {m_channels, m_samplingRate, m_bitsPerSample, m_length};
}

void ZellMSWavSubDecoder::GoToNextDataChunk()
{
    if (m_streamCursor == nullptr || m_chunk == nullptr)
    {
        return;
    }
    // Past the last chunk none is current; from none, the first chunk is next.
    const int next = m_currentNode + 1;
    if (next >= static_cast<int>(m_chunk->dataNodes.size()))
    {
        m_currentNode = -1;
        m_currentChunkSize = 0;
        return;
    }
    m_currentNode = next;
    const DataNode& node = m_chunk->dataNodes[static_cast<std::size_t>(m_currentNode)];
    (void)m_streamCursor->Seek(node.offset + 8, 0);
    m_currentChunkSize = node.size;
    m_bytesConsumed = 0;
}

void ZellMSWavSubDecoder::GoToFirstDataChunk()
{
    m_currentNode = -1;
    m_currentChunkSize = 0;
    m_framesProduced = 0;
    GoToNextDataChunk();
}

// ---- PCM ----

ZellMSWavSubDecoderPCM::ZellMSWavSubDecoderPCM(StreamCursorInterface* streamCursor,
                                               const WaveChunk* chunk)
    : ZellMSWavSubDecoder(streamCursor, chunk),
      m_sourceFrameBytes(chunk->channels * (chunk->bitsPerSample / 8))
{
    m_length =
        m_sourceFrameBytes > 0 ? static_cast<int>(chunk->TotalDataBytes() / m_sourceFrameBytes) : 0;
    GoToNextDataChunk();
}

int ZellMSWavSubDecoderPCM::ReadFrames(unsigned char* out, int frames)
{
    const int sampleBytes = m_sourceFrameBytes / m_channels;
    const int wanted = frames * m_sourceFrameBytes;
    // 8-bit samples are read into the back half of the output and widened front to back, so
    // no sample is overwritten before it is read.
    unsigned char* source = out + (sampleBytes == 1 ? wanted : 0);
    const int read = m_streamCursor->Read(source, wanted);
    const int framesRead = std::max(0, read) / m_sourceFrameBytes;
    if (sampleBytes == 1)
    {
        for (int i = 0; i < framesRead * m_channels; ++i)
        {
            const auto sample = static_cast<std::int16_t>((source[i] - 128) * 256);
            std::memcpy(out + 2 * i, &sample, 2);
        }
    }
    m_bytesConsumed += std::max(0, read);
    return framesRead;
}

int ZellMSWavSubDecoderPCM::Decode(void* buffer, int bytes)
{
    const int outFrameBytes = m_channels * 2;
    if (buffer == nullptr || m_streamCursor == nullptr || m_length <= 0 || bytes < outFrameBytes)
    {
        return 0;
    }
    auto* out = static_cast<unsigned char*>(buffer);
    const int wantedFrames = bytes / outFrameBytes;
    int frames = 0;
    if (m_bytesConsumed >= m_currentChunkSize)
    {
        GoToNextDataChunk();
    }
    while (frames < wantedFrames)
    {
        if (m_framesProduced >= m_length)
        {
            if (!m_loop || Seek(0) != 0)
            {
                break;
            }
            continue;
        }
        if (m_currentNode < 0 || m_bytesConsumed >= m_currentChunkSize)
        {
            GoToNextDataChunk();
            if (m_currentNode < 0)
            {
                m_framesProduced = m_length;
            }
            continue;
        }
        const int chunkFrames = (m_currentChunkSize - m_bytesConsumed) / m_sourceFrameBytes;
        if (chunkFrames == 0)
        {
            // A chunk ending in part of a frame: the part is not played.
            m_bytesConsumed = m_currentChunkSize;
            continue;
        }
        const int asked =
            std::min({wantedFrames - frames, chunkFrames, m_length - m_framesProduced});
        const int read = ReadFrames(out + frames * outFrameBytes, asked);
        frames += read;
        m_framesProduced += read;
        if (read < asked)
        {
            break;
        }
    }
    return frames * outFrameBytes;
}

int ZellMSWavSubDecoderPCM::Seek(unsigned int frame)
{
    if (m_streamCursor == nullptr || frame > static_cast<unsigned int>(m_length))
    {
        return -1;
    }
    GoToFirstDataChunk();
    auto left = static_cast<std::int64_t>(frame);
    while (left > 0 && m_currentNode >= 0)
    {
        const int chunkFrames = m_currentChunkSize / m_sourceFrameBytes;
        if (left < chunkFrames)
        {
            m_bytesConsumed = static_cast<int>(left) * m_sourceFrameBytes;
            const DataNode& node = m_chunk->dataNodes[static_cast<std::size_t>(m_currentNode)];
            (void)m_streamCursor->Seek(node.offset + 8 + m_bytesConsumed, 0);
            m_framesProduced += static_cast<int>(left);
            return 0;
        }
        m_framesProduced += chunkFrames;
        left -= chunkFrames;
        GoToNextDataChunk();
    }
    return 0;
}

bool ZellMSWavSubDecoderPCM::HasData()
{
    return m_streamCursor != nullptr && m_framesProduced < m_length;
}

}  // namespace zell
