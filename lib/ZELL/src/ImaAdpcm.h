#pragma once

#include <cstdint>

namespace zell
{

/// IMA/DVI ADPCM as the WAVE format stores it: each block starts with a 4-byte header per
/// channel (predictor, step index), followed by groups of 4 bytes per channel holding 8 samples
/// each, low nibble first.
namespace ima_adpcm
{

constexpr int MAX_CHANNELS = 8;

/// Null when blockAlign bytes hold a whole block of channels (1 to 8): the headers and whole
/// groups; otherwise what is wrong.
[[nodiscard]] const char* CheckLayout(int blockAlign, int channels);

/// Frames in one block of blockAlign bytes: the header frame and 8 per 4-byte group.
[[nodiscard]] int FramesPerBlock(int blockAlign, int channels);

/// Frames held by bytes of blocks; a short last block holds its header frame and whole groups.
[[nodiscard]] std::int64_t FramesInBytes(std::int64_t bytes, int blockAlign, int channels);

/// Decodes the block in the first bytes of block into interleaved 16-bit frames at out, which
/// holds FramesPerBlock frames; returns the frames decoded (0 when the header is cut short).
[[nodiscard]] int DecodeBlock(const unsigned char* block, int bytes, int channels,
                              std::int16_t* out);

}  // namespace ima_adpcm
}  // namespace zell
