// IMA/DVI ADPCM of the WAVE format: each block starts with a 4-byte header per channel
// (predictor, step index), followed by groups of 4 bytes per channel holding 8 samples each,
// low nibble first.
#include "ZellMSWavSubDecoderIMAADPCM.h"

#include "WaveChunk.h"
#include "zell/StreamInterface.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zell
{
namespace
{

constexpr std::array<int, 89> STEP_TABLE = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr std::array<int, 16> INDEX_TABLE = {-1, -1, -1, -1, 2, 4, 6, 8,
                                             -1, -1, -1, -1, 2, 4, 6, 8};
constexpr int MAX_STEP_INDEX = 88;
constexpr int HEADER_BYTES_PER_CHANNEL = 4;
constexpr int GROUP_BYTES = 4;
constexpr int FRAMES_PER_GROUP = 8;

std::int16_t DecodeNibble(AdpcmState& state, int nibble)
{
    const int step = STEP_TABLE[state.stepIndex];
    int difference = step >> 3;
    if (nibble & 4)
    {
        difference += step;
    }
    if (nibble & 2)
    {
        difference += step >> 1;
    }
    if (nibble & 1)
    {
        difference += step >> 2;
    }
    const int predicted =
        (nibble & 8) ? state.predictor - difference : state.predictor + difference;
    state.predictor = static_cast<std::int16_t>(std::clamp(predicted, -32768, 32767));
    state.stepIndex = static_cast<std::uint8_t>(
        std::clamp(state.stepIndex + INDEX_TABLE[nibble], 0, MAX_STEP_INDEX));
    return state.predictor;
}

}  // namespace

int ZellMSWavSubDecoderIMAADPCM::FramesPerBlock(int blockAlign, int channels)
{
    return (blockAlign - HEADER_BYTES_PER_CHANNEL * channels) * 2 / channels + 1;
}

ZellMSWavSubDecoderIMAADPCM::ZellMSWavSubDecoderIMAADPCM(StreamCursorInterface* streamCursor,
                                                         const WaveChunk* chunk)
    : ZellMSWavSubDecoder(streamCursor, chunk),
      m_framesPerBlock(FramesPerBlock(chunk->blockAlign, chunk->channels)),
      m_blockAlign(chunk->blockAlign)
{
    GoToNextDataChunk();
    m_dataStart = m_streamCursor->Tell();
    m_decoded.resize(static_cast<std::size_t>(m_framesPerBlock * m_channels));
    m_block.resize(static_cast<std::size_t>(m_blockAlign));

    // Only the first data chunk plays. Its last block may be short: it holds the header frame
    // and 8 frames per whole group.
    const int headerBytes = HEADER_BYTES_PER_CHANNEL * m_channels;
    const int tail = m_currentChunkSize % m_blockAlign;
    const int available =
        m_currentChunkSize / m_blockAlign * m_framesPerBlock +
        (tail >= headerBytes ? 1 + (tail - headerBytes) / headerBytes * FRAMES_PER_GROUP : 0);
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
    const int headerBytes = HEADER_BYTES_PER_CHANNEL * m_channels;
    if (n < headerBytes)
    {
        m_framesHeld = 0;
        return 0;
    }
    for (int c = 0; c < m_channels; ++c)
    {
        const unsigned char* header = &m_block[static_cast<std::size_t>(4 * c)];
        m_states[c].predictor = static_cast<std::int16_t>(header[0] | (header[1] << 8));
        // A step index past the table is file damage; it is held at the table's end.
        m_states[c].stepIndex = std::min<std::uint8_t>(header[2], MAX_STEP_INDEX);
        m_decoded[static_cast<std::size_t>(c)] = m_states[c].predictor;
    }
    const int groups = (n - headerBytes) / headerBytes;
    const unsigned char* data = &m_block[static_cast<std::size_t>(headerBytes)];
    for (int g = 0; g < groups; ++g)
    {
        for (int c = 0; c < m_channels; ++c)
        {
            const int firstFrame = 1 + g * FRAMES_PER_GROUP;
            for (int b = 0; b < GROUP_BYTES; ++b)
            {
                const unsigned char byte = *data++;
                const auto low = static_cast<std::size_t>((firstFrame + 2 * b) * m_channels + c);
                m_decoded[low] = DecodeNibble(m_states[c], byte & 0x0F);
                m_decoded[low + static_cast<std::size_t>(m_channels)] =
                    DecodeNibble(m_states[c], byte >> 4);
            }
        }
    }
    // The last block holds only the frames up to the length.
    m_framesHeld = std::max(0, std::min(1 + FRAMES_PER_GROUP * groups, m_length - blockStart));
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
