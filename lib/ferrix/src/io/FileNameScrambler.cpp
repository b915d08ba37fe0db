#include "io/FileNameScrambler.h"

namespace ferrix::io::scrambler
{

void unscrambleMap(core::u8* data, std::size_t size, core::u8 key)
{
    core::u32 history[3] = {HISTORY_START[0], HISTORY_START[1], HISTORY_START[2]};
    const core::u32 modulus = key == 0 ? 256u : key;
    core::u32 running = key;
    for (std::size_t i = 0; i < size; ++i)
    {
        const core::u32 plain = (data[i] - running) & 0xFFu;
        data[i] = static_cast<core::u8>(plain);
        history[0] = history[1];
        history[1] = history[2];
        history[2] = plain;
        const core::u32 mean = (history[0] + history[1] + history[2]) / 3;
        running = (mean * MEAN_FACTOR + (plain % modulus) * TERM_FACTOR + i % 3) & 0xFFu;
    }
}

void unscrambleFirstBytes(core::u8* buffer, long filePos, long count)
{
    for (long i = 0; i < count && filePos + i < SCRAMBLED_BYTE_COUNT; ++i)
    {
        if (filePos + i >= 0)
        {
            buffer[i] = static_cast<core::u8>(buffer[i] - FIRST_BYTE_OFFSETS[filePos + i]);
        }
    }
}

}  // namespace ferrix::io::scrambler
