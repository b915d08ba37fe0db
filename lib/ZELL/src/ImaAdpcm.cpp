#include "ImaAdpcm.h"

#include <algorithm>
#include <array>

namespace zell::ima_adpcm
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

/// The state of one channel, set from each block header.
struct ChannelState
{
    int predictor = 0;
    int stepIndex = 0;
};

std::int16_t DecodeNibble(ChannelState& state, int nibble)
{
    const int step = STEP_TABLE[static_cast<std::size_t>(state.stepIndex)];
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
    state.predictor = std::clamp(predicted, -32768, 32767);
    state.stepIndex = std::clamp(state.stepIndex + INDEX_TABLE[static_cast<std::size_t>(nibble)], 0,
                                 MAX_STEP_INDEX);
    return static_cast<std::int16_t>(state.predictor);
}

}  // namespace

const char* CheckLayout(int blockAlign, int channels)
{
    if (channels < 1 || channels > MAX_CHANNELS)
    {
        return "IMA ADPCM with other than 1 to 8 channels";
    }
    const int headerBytes = HEADER_BYTES_PER_CHANNEL * channels;
    if (blockAlign <= headerBytes || (blockAlign - headerBytes) % headerBytes != 0)
    {
        return "IMA ADPCM block align does not hold whole groups of its channels";
    }
    return nullptr;
}

int FramesPerBlock(int blockAlign, int channels)
{
    return (blockAlign - HEADER_BYTES_PER_CHANNEL * channels) * 2 / channels + 1;
}

std::int64_t FramesInBytes(std::int64_t bytes, int blockAlign, int channels)
{
    const int headerBytes = HEADER_BYTES_PER_CHANNEL * channels;
    const std::int64_t tail = bytes % blockAlign;
    return bytes / blockAlign * FramesPerBlock(blockAlign, channels) +
           (tail >= headerBytes ? 1 + (tail - headerBytes) / headerBytes * FRAMES_PER_GROUP : 0);
}

int DecodeBlock(const unsigned char* block, int bytes, int channels, std::int16_t* out)
{
    const int headerBytes = HEADER_BYTES_PER_CHANNEL * channels;
    if (bytes < headerBytes)
    {
        return 0;
    }
    std::array<ChannelState, MAX_CHANNELS> states;
    for (int c = 0; c < channels; ++c)
    {
        const unsigned char* header = block + HEADER_BYTES_PER_CHANNEL * c;
        ChannelState& state = states[static_cast<std::size_t>(c)];
        state.predictor = static_cast<std::int16_t>(header[0] | (header[1] << 8));
        // A step index past the table is file damage; it is held at the table's end.
        state.stepIndex = std::min<int>(header[2], MAX_STEP_INDEX);
        out[c] = static_cast<std::int16_t>(state.predictor);
    }
    const int groups = (bytes - headerBytes) / headerBytes;
    const unsigned char* data = block + headerBytes;
    for (int g = 0; g < groups; ++g)
    {
        const int firstFrame = 1 + g * FRAMES_PER_GROUP;
        for (int c = 0; c < channels; ++c)
        {
            ChannelState& state = states[static_cast<std::size_t>(c)];
            for (int b = 0; b < GROUP_BYTES; ++b)
            {
                const unsigned char byte = *data++;
                std::int16_t* low = out + (firstFrame + 2 * b) * channels + c;
                low[0] = DecodeNibble(state, byte & 0x0F);
                low[channels] = DecodeNibble(state, byte >> 4);
            }
        }
    }
    return 1 + FRAMES_PER_GROUP * groups;
}

}  // namespace zell::ima_adpcm
