#pragma once

#include "ZellMSWavSubDecoder.h"
#include "zell/ZellMemory.h"

#include <cstdint>

namespace zell
{

/// The state of one IMA ADPCM channel, set from each block header.
struct AdpcmState
{
    std::int16_t predictor = -1;
    std::uint8_t stepIndex = 0;
};

/// IMA ADPCM (format tag 0x11) of the first data chunk, decoded block by block into a buffer
/// allocated once.
class ZellMSWavSubDecoderIMAADPCM : public ZellMSWavSubDecoder
{
public:
    static constexpr int MAX_CHANNELS = 8;

    /// The header must describe 1 to 8 channels of 4-bit blocks with whole groups.
    ZellMSWavSubDecoderIMAADPCM(StreamCursorInterface* streamCursor, const WaveChunk* chunk);

    [[nodiscard]] int Decode(void* buffer, int bytes) override;
    /// -1 for frames at or past the length.
    int Seek(unsigned int frame) override;
    bool HasData() override;

    /// Frames in one block of blockAlign bytes: the header frame and 8 per 4-byte group.
    static int FramesPerBlock(int blockAlign, int channels);

private:
    /// Decodes the next block into the decoded buffer; returns the frames it holds.
    [[nodiscard]] int DecodeBlock();

    AdpcmState m_states[MAX_CHANNELS];
    ZellVector<std::int16_t> m_decoded;
    int m_framesPerBlock;
    int m_blockAlign;
    int m_dataStart = 0;
    int m_framesHeld = 0;
    int m_readPosition = 0;
    ZellVector<unsigned char> m_block;
};

}  // namespace zell
