// The audio of a segment slot. A slot's byte position counts 16-bit output frames, whatever
// the file stores: PCM is read as it lies, IMA ADPCM is decoded block by block into a buffer of
// the slot's position (current, old or dying), so that a slot reading on from where it is
// decodes each block once.
#include "ImaAdpcm.h"
#include "ZellNativeSubDecoder.h"
#include "zell/StreamInterface.h"

#include <algorithm>
#include <cstring>

namespace zell
{

int ZellNativeSubDecoder::ReadSlot(unsigned char* buffer, int bytes, SegmentState& slot)
{
    if (m_framesPerBlock == 0)
    {
        return ReadPcm(buffer, bytes, slot);
    }
    return ReadAdpcm(buffer, bytes, slot, static_cast<int>(&slot - m_slots));
}

int ZellNativeSubDecoder::ReadPcm(unsigned char* buffer, int bytes, const SegmentState& slot)
{
    const AudioSegment& segment = m_music->segments[static_cast<std::size_t>(slot.segment)];
    const int at = m_music->dataOffset + segment.dataOffset + slot.bytePosition;
    if (m_streamCursor->Tell() != at && m_streamCursor->Seek(at, 0) != 0)
    {
        return 0;
    }
    return std::max(0, m_streamCursor->Read(buffer, bytes));
}

int ZellNativeSubDecoder::ReadAdpcm(unsigned char* buffer, int bytes, const SegmentState& slot,
                                    int slotIndex)
{
    const AudioSegment& segment = m_music->segments[static_cast<std::size_t>(slot.segment)];
    const DecodedBlock& held = m_decodedBlocks[slotIndex];
    const int frames = bytes / m_frameBytes;
    const std::int32_t first = slot.bytePosition / m_frameBytes;
    int done = 0;
    while (done < frames && first + done < segment.frameCount)
    {
        const std::int32_t frame = first + done;
        const std::int32_t block = frame / m_framesPerBlock;
        if ((held.segment != slot.segment || held.block != block) &&
            !DecodeAdpcmBlock(slot.segment, block, slotIndex))
        {
            break;
        }
        const int within = frame - block * m_framesPerBlock;
        const int n = std::min(frames - done, held.frames - within);
        if (n <= 0)
        {
            break;
        }
        const auto from =
            static_cast<std::size_t>((slotIndex * m_framesPerBlock + within) * m_channels);
        std::memcpy(buffer + done * m_frameBytes, &m_decoded[from],
                    static_cast<std::size_t>(n * m_frameBytes));
        done += n;
    }
    return done * m_frameBytes;
}

bool ZellNativeSubDecoder::DecodeAdpcmBlock(std::int32_t segmentIndex, std::int32_t block,
                                            int slotIndex)
{
    const AudioSegment& segment = m_music->segments[static_cast<std::size_t>(segmentIndex)];
    const int blockAlign = m_music->format.blockAlign;
    DecodedBlock& held = m_decodedBlocks[slotIndex];
    held = DecodedBlock();
    const std::int64_t start = static_cast<std::int64_t>(block) * blockAlign;
    const int wanted =
        static_cast<int>(std::min<std::int64_t>(blockAlign, segment.dataSize - start));
    const std::int64_t at = m_music->dataOffset + segment.dataOffset + start;
    if (wanted <= 0 ||
        (m_streamCursor->Tell() != at && m_streamCursor->Seek(static_cast<int>(at), 0) != 0))
    {
        return false;
    }
    const int n = m_streamCursor->Read(m_rawBlock.data(), wanted);
    std::int16_t* out =
        &m_decoded[static_cast<std::size_t>(slotIndex * m_framesPerBlock * m_channels)];
    const int frames = ima_adpcm::DecodeBlock(m_rawBlock.data(), std::max(0, n), m_channels, out);
    // The last block holds only the frames up to the segment's frame count.
    held.frames = std::min<std::int64_t>(
        frames, segment.frameCount - static_cast<std::int64_t>(block) * m_framesPerBlock);
    if (held.frames <= 0)
    {
        held.frames = 0;
        return false;
    }
    held.segment = segmentIndex;
    held.block = block;
    return true;
}

}  // namespace zell
