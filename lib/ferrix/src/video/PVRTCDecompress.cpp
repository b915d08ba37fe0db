// Design note. A PVRTC image is two low-resolution colour images (A and B, one texel per block)
// and a full-resolution modulation image. Each pixel takes A and B bilinearly filtered from the
// four blocks whose centres surround it (the image wraps at its edges) and blends them by its
// modulation value. Block colours are widened to 8 bits by repeating their bits before the
// filter, so that flat areas decode to exact 8-bit colours. Blocks are stored in twiddled
// (Morton) order: the bits of the block row and column interleave, the row in the lower bit of
// each pair; the extra high bits of the longer side follow.
#include "video/PVRTCDecompress.h"

#include "video/SExcessProcessBuffer.h"

#include "base/LittleEndian.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace ferrix::video::detail
{

namespace
{

using core::u32;
using core::u8;

// ---- Block colours ----

/// Four 16-bit channels side by side (GCC's vector extension): a widened colour times the
/// filter weights, at most 8 × 4 × 255, fits each lane, and the compiler keeps all four in one
/// register through the filter.
using Lanes = std::int16_t __attribute__((vector_size(8)));
/// One filtered pixel's four channels as bytes.
using Bytes = u8 __attribute__((vector_size(4)));

/// One block unpacked: its modulation bits, mode and both colours widened to 8 bits.
struct SBlock
{
    u32 Modulation;
    bool PunchThrough;
    Lanes A;
    Lanes B;
};

constexpr std::int16_t OPAQUE = 255;

/// The value's bits repeated to fill 8 bits.
std::int16_t widen(u32 value, u32 bits)
{
    u32 out = 0;
    u32 filled = 0;
    while (filled < 8)
    {
        out = (out << bits) | value;
        filled += bits;
    }
    return static_cast<std::int16_t>((out >> (filled - 8)) & 0xff);
}

/// Colour B (the high 16 bits of the colour word): opaque 5-5-5, or 3-bit alpha and 4-4-4.
Lanes colourB(u32 word)
{
    const u32 v = word >> 16;
    if ((v & 0x8000) != 0)
    {
        return Lanes{widen((v >> 10) & 31, 5), widen((v >> 5) & 31, 5), widen(v & 31, 5), OPAQUE};
    }
    return Lanes{widen((v >> 8) & 15, 4), widen((v >> 4) & 15, 4), widen(v & 15, 4),
                 widen((v >> 12) & 7, 3)};
}

/// Colour A (bits 1 to 15 of the colour word): opaque 5-5-4, or 3-bit alpha and 4-4-3.
Lanes colourA(u32 word)
{
    const u32 v = word & 0xffff;
    if ((v & 0x8000) != 0)
    {
        return Lanes{widen((v >> 10) & 31, 5), widen((v >> 5) & 31, 5), widen((v >> 1) & 15, 4),
                     OPAQUE};
    }
    return Lanes{widen((v >> 8) & 15, 4), widen((v >> 4) & 15, 4), widen((v >> 1) & 7, 3),
                 widen((v >> 12) & 7, 3)};
}

/// Number of bits needed for values below count (a power of two or not).
u32 bitsFor(u32 count)
{
    u32 bits = 0;
    while ((1u << bits) < count)
    {
        ++bits;
    }
    return bits;
}

// ---- Decoder ----

class CDecoder
{
public:
    CDecoder(const u8* data, bool twoBitMode, u32 width, u32 height, SBlock* blocks)
        : m_data(data),
          m_twoBit(twoBitMode),
          m_blockWidth(twoBitMode ? 8 : 4),
          m_blocksX(std::max((width + m_blockWidth - 1) / m_blockWidth, 2u)),
          m_blocksY(std::max((height + 3) / 4, 2u)),
          m_bitsX(bitsFor(m_blocksX)),
          m_bitsY(bitsFor(m_blocksY)),
          m_blocks(blocks)
    {
        // Every block is unpacked once, in row order, so that the pixels only filter.
        for (u32 by = 0; by < m_blocksY; ++by)
        {
            for (u32 bx = 0; bx < m_blocksX; ++bx)
            {
                SBlock& block = m_blocks[by * m_blocksX + bx];
                block.Modulation = word(bx, by, 0);
                const u32 colours = word(bx, by, 1);
                block.PunchThrough = (colours & 1) != 0;
                block.A = colourA(colours);
                block.B = colourB(colours);
            }
        }
    }

    /// Blocks of an image of width × height (at least 2 × 2).
    static u32 blockCount(bool twoBitMode, u32 width, u32 height)
    {
        const u32 blockWidth = twoBitMode ? 8 : 4;
        return std::max((width + blockWidth - 1) / blockWidth, 2u) * std::max((height + 3) / 4, 2u);
    }

    /// Decodes the whole image into rgba.
    void decode(u32 width, u32 height, u8* rgba) const
    {
        // The pixels between the centres of four neighbouring blocks (the image wraps) filter
        // those four alone: each such region is decoded in one go, its left and right edge
        // colours stepped down the rows and the pixels stepped across. The members are read
        // into locals once: every store through rgba could otherwise alias them.
        const u32 bw = m_blockWidth;
        const bool twoBit = m_twoBit;
        const u32 blocksX = m_blocksX;
        const u32 blocksY = m_blocksY;
        const SBlock* blocks = m_blocks;
        const u32 areaBits = twoBit ? 5 : 4;
        const auto half = static_cast<std::int16_t>(1 << (areaBits - 1));
        const u32 paddedWidth = blocksX * bw;
        const u32 paddedHeight = blocksY * 4;
        for (u32 by = 0; by < blocksY; ++by)
        {
            const SBlock* top = blocks + static_cast<core::u64>(by) * blocksX;
            const SBlock* bottom =
                blocks + static_cast<core::u64>(by + 1 == blocksY ? 0 : by + 1) * blocksX;
            for (u32 bx = 0; bx < blocksX; ++bx)
            {
                const u32 right = bx + 1 == blocksX ? 0 : bx + 1;
                for (u32 fy = 0; fy < 4; ++fy)
                {
                    const u32 unwrappedY = by * 4 + 2 + fy;
                    const u32 y =
                        unwrappedY >= paddedHeight ? unwrappedY - paddedHeight : unwrappedY;
                    if (y >= height)
                    {
                        continue;
                    }
                    // Colour A and colour B, four channels each: the row's left edge times
                    // 4 × bw, and the step per pixel towards the right edge.
                    const std::int16_t below = static_cast<std::int16_t>(fy);
                    const std::int16_t above = static_cast<std::int16_t>(4 - fy);
                    const Lanes leftA = above * top[bx].A + below * bottom[bx].A;
                    const Lanes leftB = above * top[bx].B + below * bottom[bx].B;
                    const Lanes stepA = above * top[right].A + below * bottom[right].A - leftA;
                    const Lanes stepB = above * top[right].B + below * bottom[right].B - leftB;
                    Lanes sumA = static_cast<std::int16_t>(bw) * leftA;
                    Lanes sumB = static_cast<std::int16_t>(bw) * leftB;
                    u8* row = rgba + 4 * static_cast<core::u64>(y) * width;
                    for (u32 fx = 0; fx < bw; ++fx, sumA += stepA, sumB += stepB)
                    {
                        const u32 unwrappedX = bx * bw + bw / 2 + fx;
                        const u32 x =
                            unwrappedX >= paddedWidth ? unwrappedX - paddedWidth : unwrappedX;
                        if (x >= width)
                        {
                            continue;
                        }
                        bool punchThrough = false;
                        const auto weightB = static_cast<std::int16_t>(
                            twoBit
                                ? modulation(static_cast<int>(x), static_cast<int>(y), punchThrough)
                                : ownModulation(blocks, blocksX, x, y, punchThrough));
                        const auto weightA = static_cast<std::int16_t>(8 - weightB);
                        const Lanes a = (sumA + half) >> areaBits;
                        const Lanes b = (sumB + half) >> areaBits;
                        const Lanes mixed = (a * weightA + b * weightB + 4) >> 3;
                        Bytes pixel = __builtin_convertvector(mixed, Bytes);
                        if (punchThrough)
                        {
                            pixel[3] = 0;
                        }
                        std::memcpy(row + 4 * static_cast<core::u64>(x), &pixel, 4);
                    }
                }
            }
        }
    }

private:
    u32 word(u32 bx, u32 by, u32 index) const
    {
        const u8* p = m_data + 8 * static_cast<core::u64>(blockIndex(bx, by)) + 4 * index;
        return ReadU32Le(p);
    }

    u32 blockIndex(u32 bx, u32 by) const
    {
        const u32 common = std::min(m_bitsX, m_bitsY);
        const u32 mask = (1u << common) - 1;
        const u32 index = spreadBits(by & mask) | spreadBits(bx & mask) << 1;
        const u32 rest = m_bitsX > m_bitsY ? bx >> common : by >> common;
        return index | rest << (2 * common);
    }

    /// The low 16 bits of value moved to the even bit positions.
    static u32 spreadBits(u32 value)
    {
        value = (value | value << 8) & 0x00ff00ffu;
        value = (value | value << 4) & 0x0f0f0f0fu;
        value = (value | value << 2) & 0x33333333u;
        return (value | value << 1) & 0x55555555u;
    }

    u32 wrapX(int bx) const
    {
        return static_cast<u32>((bx % static_cast<int>(m_blocksX) + m_blocksX) % m_blocksX);
    }
    u32 wrapY(int by) const
    {
        return static_cast<u32>((by % static_cast<int>(m_blocksY) + m_blocksY) % m_blocksY);
    }

    /// The modulation weight (0 to 8) of pixel (x, y) of a 2 bpp image, which may lie outside
    /// it (the image wraps); 2 bpp images have no transparent pixels, punchThrough is cleared.
    u32 modulation(int x, int y, bool& punchThrough) const
    {
        const u32 bx = wrapX(x >= 0 ? x / static_cast<int>(m_blockWidth)
                                    : (x - static_cast<int>(m_blockWidth) + 1) /
                                          static_cast<int>(m_blockWidth));
        const u32 by = wrapY(y >= 0 ? y / 4 : (y - 3) / 4);
        const u32 px = static_cast<u32>(x - static_cast<int>(bx * m_blockWidth) +
                                        static_cast<int>(m_blocksX * m_blockWidth)) %
                       m_blockWidth;
        const u32 py =
            static_cast<u32>(y - static_cast<int>(by * 4) + static_cast<int>(m_blocksY * 4)) % 4;
        const SBlock& block = m_blocks[by * m_blocksX + bx];
        const u32 bits = block.Modulation;
        const bool mode = block.PunchThrough;
        punchThrough = false;
        if (!mode)
        {
            return ((bits >> (py * 8 + px)) & 1) != 0 ? 8 : 0;
        }
        if (((px + py) & 1) == 0)
        {
            // Stored pixels: 2 bits each, in row order over the even squares.
            bool unused = false;
            return fourBitWeight((bits >> (2 * ((py * 8 + px) / 2))) & 3, false, unused);
        }
        // The others average their stored neighbours: all four, or only the vertical or the
        // horizontal pair, as flagged by the low bits of the first and the eleventh value.
        bool unused = false;
        const u32 left = modulation(x - 1, y, unused);
        const u32 right = modulation(x + 1, y, unused);
        const u32 up = modulation(x, y - 1, unused);
        const u32 down = modulation(x, y + 1, unused);
        if ((bits & 1) == 0)
        {
            return (left + right + up + down + 2) / 4;
        }
        if (((bits >> 20) & 1) != 0)
        {
            return (up + down + 1) / 2;
        }
        return (left + right + 1) / 2;
    }

    /// The modulation weight of pixel (x, y) inside a 4 bpp image, from its own block.
    static u32 ownModulation(const SBlock* blocks, u32 blocksX, u32 x, u32 y, bool& punchThrough)
    {
        const SBlock& block = blocks[(y / 4) * blocksX + x / 4];
        return fourBitWeight((block.Modulation >> (2 * ((y % 4) * 4 + x % 4))) & 3,
                             block.PunchThrough, punchThrough);
    }

    /// The weight (0 to 8) of a 2-bit modulation value: standard, or in punch-through mode
    /// halves with value 2 transparent.
    static u32 fourBitWeight(u32 value, bool punchThroughMode, bool& punchThrough)
    {
        static constexpr u8 STANDARD[4] = {0, 3, 5, 8};
        static constexpr u8 PUNCH_THROUGH[4] = {0, 4, 4, 8};
        punchThrough = punchThroughMode && value == 2;
        return punchThroughMode ? PUNCH_THROUGH[value] : STANDARD[value];
    }

    const u8* m_data;
    bool m_twoBit;
    u32 m_blockWidth;
    u32 m_blocksX;
    u32 m_blocksY;
    u32 m_bitsX;
    u32 m_bitsY;
    SBlock* m_blocks;
};

}  // namespace

bool PVRTCDecompress(const u8* data, bool twoBitMode, u32 width, u32 height, u8* rgba)
{
    const SExcessProcessBuffer blocks(
        sizeof(SBlock) * static_cast<core::u64>(CDecoder::blockCount(twoBitMode, width, height)));
    if (blocks.get() == nullptr)
    {
        return false;
    }
    CDecoder(data, twoBitMode, width, height, reinterpret_cast<SBlock*>(blocks.get()))
        .decode(width, height, rgba);
    return true;
}

}  // namespace ferrix::video::detail
