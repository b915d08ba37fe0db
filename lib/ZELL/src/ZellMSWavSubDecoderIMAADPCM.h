#pragma once

#include "ZellMSWavSubDecoder.h"
#include "zell/ZellMemory.h"

#include <cstdint>

namespace zell
{

/// IMA ADPCM (format tag 0x11) of the first data chunk, decoded block by block into a buffer
/// allocated once.
class ZellMSWavSubDecoderIMAADPCM : public ZellMSWavSubDecoder
{
public:
    /// The header must describe 1 to 8 channels of 4-bit blocks with whole groups.
    ZellMSWavSubDecoderIMAADPCM(StreamCursorInterface* streamCursor, const WaveChunk* chunk);

    [[nodiscard]] int Decode(void* buffer, int bytes) override;
    /// -1 for frames at or past the length.
    int Seek(unsigned int frame) override;
    bool HasData() override;

private:
    /// Decodes the next block into the decoded buffer; returns the frames it holds.
    [[nodiscard]] int DecodeBlock();

    ZellVector<std::int16_t> m_decoded;
    int m_framesPerBlock;
    int m_blockAlign;
    int m_dataStart = 0;
    int m_framesHeld = 0;
    int m_readPosition = 0;
    ZellVector<unsigned char> m_block;
};

}  // namespace zell
