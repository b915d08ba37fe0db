#include "ferrix/video/pixelFormatConversion.h"

#include "ferrix/os/Printer.h"
#include "video/PVRTCDecompress.h"
#include "video/SExcessProcessBuffer.h"
#include "video/pixelFormatByRules.h"

#include <bit>
#include <cstring>
#include <type_traits>
#include <utility>

// Design note. Every conversion between two different formats is a row routine (a function
// converting one row of width pixels between two buffers that do not overlap) run by one driver
// loop. The loop handles the three directions: forward, flipped, and in place, where each row
// (or, when flipping, each pair of rows from the outside in) is first copied to scratch memory.
// The routines are templates over the pixel word widths, and every shift, mask and widening
// rule is worked out once per call, so the inner loops carry no format decisions. The pairs the
// image loaders and the texture manager convert most have rows of their own, compiled from the
// same rules worked out at compile time: the compiler folds them into straight-line code.

namespace ferrix::video::pixel_format
{

namespace
{

using core::u16;
using core::u32;
using core::u64;
using core::u8;

// ---- Helpers ----

template <u32 Bytes>
inline u32 readWord(const u8* p)
{
    if constexpr (std::endian::native == std::endian::little && (Bytes == 2 || Bytes == 4))
    {
        // One load the vectoriser can widen.
        std::conditional_t<Bytes == 2, u16, u32> word;
        std::memcpy(&word, p, Bytes);
        return word;
    }
    else if constexpr (Bytes == 1)
    {
        return p[0];
    }
    else if constexpr (Bytes == 2)
    {
        return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8;
    }
    else if constexpr (Bytes == 3)
    {
        return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16;
    }
    else
    {
        return static_cast<u32>(p[0]) | static_cast<u32>(p[1]) << 8 | static_cast<u32>(p[2]) << 16 |
               static_cast<u32>(p[3]) << 24;
    }
}

template <u32 Bytes>
inline void writeWord(u8* p, u32 value)
{
    if constexpr (std::endian::native == std::endian::little && (Bytes == 2 || Bytes == 4))
    {
        const auto word = static_cast<std::conditional_t<Bytes == 2, u16, u32>>(value);
        std::memcpy(p, &word, Bytes);
    }
    else
    {
        for (u32 i = 0; i < Bytes; ++i)
        {
            p[i] = static_cast<u8>(value >> (8 * i));
        }
    }
}

/// One conversion: the routine, its precomputed parameters and the source row size.
struct SRowJob
{
    void (*row)(const SRowJob& job, const u8* source, u8* destination, u32 width) = nullptr;
    u32 sourceRowBytes = 0;

    // Component swizzle.
    u8 table[4] = {0, 1, 2, 3};
    u32 sourceStep = 0;
    u32 destinationComponents = 0;

    // Channels of the packed and luminance conversions (red, green, blue, alpha).
    struct SChannel
    {
        u32 sourceMask = 0;
        u32 sourceShift = 0;
        u32 mode = 0;
        u32 a = 0;
        u32 b = 0;
        u32 destinationShift = 0;
        u32 destinationMask = 0;
        u32 widen = 0;
    };
    SChannel channels[4];
    u32 channelCount = 0;
    u32 alphaFill = 0;

    // Luminance.
    float weights[3] = {};
    float scale = 0.0f;
    float alphaScale = 0.0f;
    bool sourceHasAlpha = false;
    bool destinationHasAlpha = false;
    u32 luminanceIndex = 0;
    u32 alphaIndex = 0;
    u32 destinationBytes = 0;
};

/// Runs job.row over the rectangle in the requested direction; in place the pitches are equal.
bool runRows(const SRowJob& job, const u8* source, u32 sourcePitch, u8* destination,
             u32 destinationPitch, u32 width, u32 height, bool flip)
{
    if (source != destination)
    {
        for (u32 y = 0; y < height; ++y)
        {
            const u32 target = flip ? height - 1 - y : y;
            job.row(job, source + static_cast<u64>(y) * sourcePitch,
                    destination + static_cast<u64>(target) * destinationPitch, width);
        }
        return true;
    }
    const video::detail::SExcessProcessBuffer scratch(2 * static_cast<u64>(job.sourceRowBytes));
    u8* const first = scratch.get();
    if (first == nullptr)
    {
        os::Printer::log("pixel conversion: out of scratch memory", ELL_ERROR);
        return false;
    }
    u8* const second = first + job.sourceRowBytes;
    u32 top = 0;
    if (flip)
    {
        for (u32 bottom = height - 1; top < bottom; ++top, --bottom)
        {
            u8* const topRow = destination + static_cast<u64>(top) * destinationPitch;
            u8* const bottomRow = destination + static_cast<u64>(bottom) * destinationPitch;
            std::memcpy(first, topRow, job.sourceRowBytes);
            std::memcpy(second, bottomRow, job.sourceRowBytes);
            job.row(job, first, bottomRow, width);
            job.row(job, second, topRow, width);
        }
    }
    const u32 end = flip ? top + (height % 2) : height;
    for (u32 y = top; y < end; ++y)
    {
        u8* const row = destination + static_cast<u64>(y) * destinationPitch;
        std::memcpy(first, row, job.sourceRowBytes);
        job.row(job, first, row, width);
    }
    return true;
}

// ---- Row copy ----

bool copyRows(E_PIXEL_FORMAT format, const u8* source, u32 sourcePitch, u8* destination,
              u32 destinationPitch, u32 width, u32 height, bool flip)
{
    const SPixelFormatDesc& desc = getDesc(format);
    if ((desc.Flags & EPFF_COMPRESSED) != 0 && flip)
    {
        os::Printer::log("flipping compressed pixel format not supported", ELL_ERROR);
        return false;
    }
    const u32 rowBytes = computePitch(format, width);
    const u32 blockHeight = desc.BlockHeight > 1 ? desc.BlockHeight : 1;
    const u32 rows = static_cast<u32>((static_cast<u64>(height) + blockHeight - 1) / blockHeight);
    if (source != destination)
    {
        if (!flip && rowBytes == sourcePitch && rowBytes == destinationPitch)
        {
            std::memcpy(destination, source, static_cast<std::size_t>(rows) * rowBytes);
            return true;
        }
        for (u32 r = 0; r < rows; ++r)
        {
            const u32 target = flip ? rows - 1 - r : r;
            std::memcpy(destination + static_cast<u64>(target) * destinationPitch,
                        source + static_cast<u64>(r) * sourcePitch, rowBytes);
        }
        return true;
    }
    if (sourcePitch != destinationPitch)
    {
        os::Printer::log("Bad conversion parameters", "in-place conversion with different pitch",
                         ELL_ERROR);
        return false;
    }
    if (!flip || rows < 2)
    {
        return true;
    }
    const video::detail::SExcessProcessBuffer scratch(rowBytes);
    if (scratch.get() == nullptr)
    {
        os::Printer::log("pixel conversion: out of scratch memory", ELL_ERROR);
        return false;
    }
    for (u32 top = 0, bottom = rows - 1; top < bottom; ++top, --bottom)
    {
        u8* const a = destination + static_cast<u64>(top) * sourcePitch;
        u8* const b = destination + static_cast<u64>(bottom) * sourcePitch;
        std::memcpy(scratch.get(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, scratch.get(), rowBytes);
    }
    return true;
}

// ---- Component swizzle ----

template <typename Unit>
void swizzleRow(const SRowJob& job, const u8* source, u8* destination, u32 width)
{
    for (u32 x = 0; x < width; ++x)
    {
        for (u32 k = 0; k < job.destinationComponents; ++k)
        {
            std::memcpy(destination, source + job.table[k] * sizeof(Unit), sizeof(Unit));
            destination += sizeof(Unit);
        }
        source += job.sourceStep;
    }
}

constexpr bool prepareSwizzle(const SPixelFormatDesc& s, const SPixelFormatDesc& d,
                              E_PIXEL_FORMAT source, E_PIXEL_FORMAT destination, SRowJob& job)
{
    if (d.ComponentCount < 2)
    {
        return false;
    }
    computeRelativeSwizzleTable(source, destination, job.table);
    for (u32 k = 0; k < d.ComponentCount && k < 4; ++k)
    {
        if (job.table[k] == 255)
        {
            return false;
        }
    }
    job.sourceStep = s.BytesPerPixel;
    job.destinationComponents = d.ComponentCount;
    switch (s.Unit)
    {
        case EU_U8:
            job.row = swizzleRow<u8>;
            return true;
        case EU_U16:
        case EU_F16:
            job.row = swizzleRow<u16>;
            return true;
        default:
            job.row = swizzleRow<u32>;
            return true;
    }
}

// ---- Channel rules of the packed conversion ----

enum E_CHANNEL_MODE : u32
{
    /// (pixel >> a), unmasked: the shift class.
    ECM_RAW_DOWN,
    /// ((pixel >> sourceShift) << a), unmasked: the shift class widening.
    ECM_RAW_UP,
    /// (field >> a).
    ECM_DOWN,
    /// (field << a).
    ECM_UP,
    /// (field << a) | (field >> b).
    ECM_REPLICATE,
    /// (field * widen) >> a (b: shift left instead): a 1-, 2- or 4-bit field repeated over 16
    /// bits (times 0xffff, 0x5555 or 0x1111), a multiplication the vectoriser keeps in lanes.
    ECM_TABLE,
    /// The field's bits repeated over a bits, from the top.
    ECM_REPEAT
};

/// The channel's value before its move to the destination position. Only the low 32 bits reach
/// a destination pixel (every later step shifts left and masks), so 32-bit words suffice except
/// where bits are repeated and then shifted right.
constexpr u32 applyChannel(const SRowJob::SChannel& c, u32 pixel)
{
    const u32 field = (pixel & c.sourceMask) >> c.sourceShift;
    switch (c.mode)
    {
        case ECM_RAW_DOWN:
            return c.a < 32 ? pixel >> c.a : 0;
        case ECM_RAW_UP:
            return (pixel >> c.sourceShift) << c.a;
        case ECM_DOWN:
            return field >> c.a;
        case ECM_UP:
            return field << c.a;
        case ECM_REPLICATE:
            return (field << c.a) | (field >> c.b);
        case ECM_TABLE:
            return c.b != 0 ? (field * c.widen) << c.b : (field * c.widen) >> c.a;
        default:
        {
            // a: destination bits, b: source bits.
            u64 value = field;
            u32 bits = c.b;
            while (bits < c.a)
            {
                value = (value << c.b) | field;
                bits += c.b;
            }
            return static_cast<u32>(value >> (bits - c.a));
        }
    }
}

/// The factor that repeats a field of bits over 16 bits, or 0 for a width without one.
constexpr u32 widenFactor(u32 bits)
{
    switch (bits)
    {
        case 1:
            return 0xffff;
        case 2:
            return 0x5555;
        case 4:
            return 0x1111;
        default:
            return 0;
    }
}

/// A field widened from s to d bits (d > s > 0) by repeating its bits.
constexpr void setRepeat(SRowJob::SChannel& c, u32 s, u32 d, bool allowReplicate)
{
    if (allowReplicate && d <= 2 * s)
    {
        c.mode = ECM_REPLICATE;
        c.a = d - s;
        c.b = 2 * s - d;
        return;
    }
    if (const u32 factor = widenFactor(s))
    {
        c.mode = ECM_TABLE;
        if (d <= 16 && d % s == 0)
        {
            // Repeated straight over the d bits: the factor's top d bits, nothing to shift.
            c.widen = factor >> (16 - d);
            c.a = 0;
            c.b = 0;
            return;
        }
        c.widen = factor;
        c.a = d <= 16 ? 16 - d : 0;
        c.b = d > 16 ? d - 16 : 0;
        return;
    }
    c.mode = ECM_REPEAT;
    c.a = d;
    c.b = s;
}

enum E_WIDEN_CLASS
{
    EWC_SHIFT,
    EWC_REPLICATE,
    EWC_TABLE
};

constexpr void setColourChannel(SRowJob::SChannel& c, u32 s, u32 d, E_WIDEN_CLASS widenClass)
{
    if (widenClass == EWC_SHIFT || s == 0 || d == 0)
    {
        if (d <= s)
        {
            c.mode = ECM_RAW_DOWN;
            c.a = c.sourceShift + s - d;
        }
        else if (d <= 2 * s)
        {
            c.mode = ECM_RAW_UP;
            c.a = d - s;
        }
        else
        {
            c.mode = ECM_RAW_UP;
            c.a = 0;
        }
        return;
    }
    if (d <= s)
    {
        c.mode = ECM_DOWN;
        c.a = s - d;
        return;
    }
    setRepeat(c, s, d, widenClass == EWC_REPLICATE || d <= 2 * s);
}

constexpr void setAlphaChannel(SRowJob::SChannel& c, u32 s, u32 d, E_WIDEN_CLASS widenClass)
{
    if (d <= s || s == 0 || d == 0)
    {
        setColourChannel(c, s, d, EWC_SHIFT);
        return;
    }
    if (d > 2 * s)
    {
        setRepeat(c, s, d, false);
        return;
    }
    if (widenClass == EWC_REPLICATE)
    {
        setRepeat(c, s, d, true);
        return;
    }
    c.mode = ECM_UP;
    c.a = d - s;
}

/// The bits channel c contributes to the destination pixel.
constexpr u32 channelBits(const SRowJob::SChannel& c, u32 pixel)
{
    return (applyChannel(c, pixel) << c.destinationShift) & c.destinationMask;
}

template <u32 SourceBytes, u32 DestinationBytes>
void packedRow(const SRowJob& job, const u8* source, u8* destination, u32 width)
{
    for (u32 x = 0; x < width; ++x)
    {
        const u32 pixel = readWord<SourceBytes>(source);
        u32 out = job.alphaFill;
        for (u32 k = 0; k < job.channelCount; ++k)
        {
            out |= channelBits(job.channels[k], pixel);
        }
        writeWord<DestinationBytes>(destination, out);
        source += SourceBytes;
        destination += DestinationBytes;
    }
}

template <u32 SourceBytes>
constexpr auto selectPackedRow(u32 destinationBytes)
    -> void (*)(const SRowJob&, const u8*, u8*, u32)
{
    switch (destinationBytes)
    {
        case 1:
            return packedRow<SourceBytes, 1>;
        case 2:
            return packedRow<SourceBytes, 2>;
        case 3:
            return packedRow<SourceBytes, 3>;
        case 4:
            return packedRow<SourceBytes, 4>;
        default:
            return nullptr;
    }
}

/// The bytes of one pixel word of the packed conversion, or 0 when the format has none.
constexpr u32 packedWordBytes(const SPixelFormatDesc& desc)
{
    if (desc.Unit == EU_NONE || desc.Unit == EU_F16 || desc.Unit == EU_F32 ||
        (desc.Flags & (EPFF_FLOAT | EPFF_COMPRESSED)) != 0)
    {
        return 0;
    }
    // Every remaining format keeps its pixel in one word of at most 4 bytes; the 3-byte formats
    // are read and written as their three bytes.
    return desc.BytesPerPixel <= 4 ? desc.BytesPerPixel : 0;
}

constexpr bool preparePacked(const SPixelFormatDesc& s, const SPixelFormatDesc& d, SRowJob& job)
{
    const u32 sourceBytes = packedWordBytes(s);
    const u32 destinationBytes = packedWordBytes(d);
    if (sourceBytes == 0 || destinationBytes == 0)
    {
        return false;
    }
    const u32 sourceMasks[4] = {s.RedMask, s.GreenMask, s.BlueMask, s.AlphaMask};
    const u32 sourceShifts[4] = {s.RedShift, s.GreenShift, s.BlueShift, s.AlphaShift};
    const u32 sourceBits[4] = {s.RedBits, s.GreenBits, s.BlueBits, s.AlphaBits};
    const u32 destinationMasks[4] = {d.RedMask, d.GreenMask, d.BlueMask, d.AlphaMask};
    const u32 destinationShifts[4] = {d.RedShift, d.GreenShift, d.BlueShift, d.AlphaShift};
    const u32 destinationBits[4] = {d.RedBits, d.GreenBits, d.BlueBits, d.AlphaBits};

    const u32 sg = s.GreenBits;
    const u32 dg = d.GreenBits;
    const E_WIDEN_CLASS widenClass = (dg == 0 || sg == 0 || dg <= sg) ? EWC_SHIFT
                                     : dg <= 2 * sg                   ? EWC_REPLICATE
                                                                      : EWC_TABLE;
    job.channelCount = 0;
    for (u32 k = 0; k < 4; ++k)
    {
        if (destinationMasks[k] == 0)
        {
            continue;
        }
        SRowJob::SChannel& c = job.channels[job.channelCount++];
        c.sourceMask = sourceMasks[k];
        c.sourceShift = sourceShifts[k];
        c.destinationShift = destinationShifts[k];
        c.destinationMask = destinationMasks[k];
        if (k < 3)
        {
            setColourChannel(c, sourceBits[k], destinationBits[k], widenClass);
        }
        else
        {
            setAlphaChannel(c, sourceBits[k], destinationBits[k], widenClass);
        }
    }
    const bool sourceHasAlpha = (s.Flags & EPFF_ALPHA) != 0;
    const bool destinationHasAlpha = (d.Flags & EPFF_ALPHA) != 0;
    job.alphaFill = destinationHasAlpha && !sourceHasAlpha ? d.AlphaMask : 0;
    switch (sourceBytes)
    {
        case 1:
            job.row = selectPackedRow<1>(destinationBytes);
            break;
        case 2:
            job.row = selectPackedRow<2>(destinationBytes);
            break;
        case 3:
            job.row = selectPackedRow<3>(destinationBytes);
            break;
        default:
            job.row = selectPackedRow<4>(destinationBytes);
            break;
    }
    // Words of 1 to 4 bytes, the only ones packedWordBytes answers, all have a row.
    return true;
}

// ---- Luminance ----

template <u32 SourceBytes>
void luminanceRow(const SRowJob& job, const u8* source, u8* destination, u32 width)
{
    const SRowJob::SChannel* c = job.channels;
    for (u32 x = 0; x < width; ++x)
    {
        const u32 pixel = readWord<SourceBytes>(source);
        const auto field = [pixel](const SRowJob::SChannel& ch)
        { return static_cast<float>((pixel & ch.sourceMask) >> ch.sourceShift); };
        float t = job.weights[1] * field(c[1]);
        t = t + job.weights[0] * field(c[0]);
        t = t + job.weights[2] * field(c[2]);
        t = t * job.scale;
        const u32 luminance = static_cast<u32>(t);
        if (job.destinationBytes == 2 && !job.destinationHasAlpha)
        {
            writeWord<2>(destination, luminance);
        }
        else
        {
            destination[job.luminanceIndex] = static_cast<u8>(luminance);
            if (job.destinationHasAlpha)
            {
                destination[job.alphaIndex] =
                    job.sourceHasAlpha ? static_cast<u8>(job.alphaScale * field(c[3])) : 255;
            }
        }
        source += SourceBytes;
        destination += job.destinationBytes;
    }
}

bool prepareLuminance(const SPixelFormatDesc& s, const SPixelFormatDesc& d, SRowJob& job)
{
    u32 sourceBytes = 0;
    if (s.BytesPerPixel == 2 && s.Unit == EU_U16)
    {
        sourceBytes = 2;
    }
    else if (s.BytesPerPixel == 3 && s.Unit == EU_U8)
    {
        sourceBytes = 3;
    }
    else if (s.BytesPerPixel == 4 && (s.Unit == EU_U8 || s.Unit == EU_U32))
    {
        sourceBytes = 4;
    }
    if (sourceBytes == 0)
    {
        os::Printer::log("conversion to luminance from float format not implemented yet",
                         ELL_ERROR);
        return false;
    }
    const u32 masks[4] = {s.RedMask, s.GreenMask, s.BlueMask, s.AlphaMask};
    const u32 shifts[4] = {s.RedShift, s.GreenShift, s.BlueShift, s.AlphaShift};
    const float factors[3] = {0.3f, 0.59f, 0.11f};
    for (u32 k = 0; k < 4; ++k)
    {
        job.channels[k].sourceMask = masks[k];
        job.channels[k].sourceShift = shifts[k];
        const u32 largest = masks[k] >> shifts[k];
        if (k < 3)
        {
            // A channel the source lacks (depth formats) contributes nothing.
            job.weights[k] = largest != 0 ? factors[k] / static_cast<float>(largest) : 0.0f;
        }
        else
        {
            job.alphaScale = largest != 0 ? 255.0f / static_cast<float>(largest) : 0.0f;
        }
    }
    job.scale = d.Unit == EU_U16 ? 65535.0f : 255.0f;
    job.sourceHasAlpha = (s.Flags & EPFF_ALPHA) != 0;
    job.destinationHasAlpha = (d.Flags & EPFF_ALPHA) != 0;
    job.luminanceIndex = d.RedIndex;
    job.alphaIndex = d.AlphaIndex;
    job.destinationBytes = d.BytesPerPixel;
    job.row = sourceBytes == 2   ? luminanceRow<2>
              : sourceBytes == 3 ? luminanceRow<3>
                                 : luminanceRow<4>;
    return true;
}

// ---- Rows fixed at compile time ----

/// Whether convert swizzles components from s to d rather than running the packed conversion.
constexpr bool swizzles(E_PIXEL_FORMAT source, E_PIXEL_FORMAT destination)
{
    const SPixelFormatDesc& s = getDesc(source);
    const SPixelFormatDesc& d = getDesc(destination);
    return s.Unit == d.Unit && ((s.Flags | d.Flags) & EPFF_PACKED) == 0 &&
           ((d.Flags & EPFF_ALPHA) == 0 || (s.Flags & EPFF_ALPHA) != 0) && source != EPF_A8 &&
           destination != EPF_A8;
}

/// The job convert prepares for the pair, worked out by the compiler; no row when it has none.
template <E_PIXEL_FORMAT Source, E_PIXEL_FORMAT Destination>
constexpr SRowJob FIXED_JOB = []
{
    SRowJob job;
    const SPixelFormatDesc& s = getDesc(Source);
    const SPixelFormatDesc& d = getDesc(Destination);
    const bool prepared = swizzles(Source, Destination)
                              ? prepareSwizzle(s, d, Source, Destination, job)
                              : preparePacked(s, d, job);
    return prepared ? job : SRowJob{};
}();

/// The pixel bits [first, end) a channel's rule reads.
struct SBitRange
{
    u32 first = 0;
    u32 end = 0;
};

constexpr SBitRange bitsRead(const SRowJob::SChannel& c)
{
    const auto destinationBits = static_cast<u32>(std::popcount(c.destinationMask));
    switch (c.mode)
    {
        case ECM_RAW_DOWN:
            return {c.a, c.a + destinationBits};
        case ECM_RAW_UP:
            return {c.sourceShift,
                    c.sourceShift + (destinationBits > c.a ? destinationBits - c.a : 0)};
        default:
            if (c.sourceMask == 0)
            {
                return {};
            }
            return {static_cast<u32>(std::countr_zero(c.sourceMask)),
                    32 - static_cast<u32>(std::countl_zero(c.sourceMask))};
    }
}

/// A packed job's rules as a fixed row runs them: with a source word wider than a destination
/// word of at most 2 bytes, each channel reads one piece of the source word (a 16-bit half of a
/// 4-byte word, a byte of a 3-byte one; its rule moved down to the piece) when none reads
/// across; channels that only move their bits, by the same distance from the same piece, are one.
struct SFixedRules
{
    SRowJob job;
    /// The byte at which each channel's piece starts.
    u32 offset[4] = {};
    /// The bytes of a piece; 0 when every channel reads the whole word.
    u32 pieceBytes = 0;
};

constexpr SFixedRules splitIntoPieces(const SRowJob& whole, u32 pieceBytes)
{
    SFixedRules rules{whole};
    const u32 pieceBits = 8 * pieceBytes;
    for (u32 k = 0; k < whole.channelCount; ++k)
    {
        const SBitRange bits = bitsRead(whole.channels[k]);
        if (bits.first >= bits.end || bits.end <= pieceBits)
        {
            continue;
        }
        const u32 piece = bits.first / pieceBits;
        if (bits.end > (piece + 1) * pieceBits || bits.end > 32)
        {
            return SFixedRules{whole};
        }
        const u32 moved = piece * pieceBits;
        SRowJob::SChannel& c = rules.job.channels[k];
        rules.offset[k] = piece * pieceBytes;
        c.sourceMask >>= moved;
        c.sourceShift = c.sourceShift >= moved ? c.sourceShift - moved : 0;
        if (c.mode == ECM_RAW_DOWN)
        {
            c.a -= moved;
        }
    }
    rules.pieceBytes = pieceBytes;
    return rules;
}

/// A shift-class channel moving down by a and up by destinationShift moves its bits by their
/// difference; of two moving by the same distance, the one shifting down less keeps every bit
/// of the other, so one rule with both masks does the work of both.
constexpr void mergeEqualMoves(SFixedRules& rules)
{
    SRowJob& job = rules.job;
    const auto moves = [](const SRowJob::SChannel& c)
    { return c.mode == ECM_RAW_DOWN && c.a < 32; };
    const auto distance = [](const SRowJob::SChannel& c)
    { return static_cast<int>(c.destinationShift) - static_cast<int>(c.a); };
    u32 kept = 0;
    for (u32 k = 0; k < job.channelCount; ++k)
    {
        const SRowJob::SChannel c = job.channels[k];
        const u32 offset = rules.offset[k];
        u32 into = kept;
        for (u32 j = 0; moves(c) && j < kept; ++j)
        {
            if (moves(job.channels[j]) && rules.offset[j] == offset &&
                distance(job.channels[j]) == distance(c))
            {
                into = j;
            }
        }
        if (into == kept)
        {
            job.channels[kept] = c;
            rules.offset[kept++] = offset;
            continue;
        }
        SRowJob::SChannel& merged = job.channels[into];
        if (c.a < merged.a)
        {
            merged.a = c.a;
            merged.destinationShift = c.destinationShift;
        }
        merged.destinationMask |= c.destinationMask;
    }
    job.channelCount = kept;
}

/// The rules of the pair's fixed packed row.
template <E_PIXEL_FORMAT Source, E_PIXEL_FORMAT Destination>
constexpr SFixedRules FIXED_RULES = []
{
    const SRowJob& job = FIXED_JOB<Source, Destination>;
    constexpr u32 sourceBytes = packedWordBytes(getDesc(Source));
    constexpr u32 destinationBytes = packedWordBytes(getDesc(Destination));
    SFixedRules rules = sourceBytes == 4 && destinationBytes <= 2   ? splitIntoPieces(job, 2)
                        : sourceBytes == 3 && destinationBytes <= 2 ? splitIntoPieces(job, 1)
                                                                    : SFixedRules{job};
    mergeEqualMoves(rules);
    return rules;
}();

template <E_PIXEL_FORMAT Source, E_PIXEL_FORMAT Destination, std::size_t... K>
void fixedRowOf(const u8* source, u8* destination, u32 width, std::index_sequence<K...>)
{
    if constexpr (swizzles(Source, Destination))
    {
        constexpr const SRowJob& job = FIXED_JOB<Source, Destination>;
        constexpr u32 unit = getDesc(Source).Unit == EU_U8    ? 1
                             : getDesc(Source).Unit == EU_U16 ? 2
                             : getDesc(Source).Unit == EU_F16 ? 2
                                                              : 4;
        if constexpr (unit == 1 && job.sourceStep == 4 && sizeof...(K) == 4 &&
                      ((job.table[K] == (K + job.table[0]) % 4) && ...))
        {
            // The four bytes turned round: one rotation of the pixel's word.
            for (u32 x = 0; x < width; ++x)
            {
                writeWord<4>(destination, std::rotr(readWord<4>(source), 8 * job.table[0]));
                source += 4;
                destination += 4;
            }
        }
        else if constexpr (unit == 1 && job.sourceStep == 4 && sizeof...(K) == 3 &&
                           ((job.table[K] == K) && ...))
        {
            // The first three of four bytes: each pixel is copied as its whole word, whose
            // fourth byte the next pixel overwrites; the row's last pixel is copied as three.
            for (u32 x = 1; x < width; ++x)
            {
                std::memcpy(destination, source, 4);
                source += 4;
                destination += 3;
            }
            if (width > 0)
            {
                std::memcpy(destination, source, 3);
            }
        }
        else
        {
            for (u32 x = 0; x < width; ++x)
            {
                (std::memcpy(destination + K * unit, source + job.table[K] * unit, unit), ...);
                source += job.sourceStep;
                destination += sizeof...(K) * unit;
            }
        }
    }
    else
    {
        constexpr const SFixedRules& rules = FIXED_RULES<Source, Destination>;
        constexpr u32 sourceBytes = packedWordBytes(getDesc(Source));
        constexpr u32 destinationBytes = packedWordBytes(getDesc(Destination));
        for (u32 x = 0; x < width; ++x)
        {
            u32 out = rules.job.alphaFill;
            if constexpr (rules.pieceBytes != 0)
            {
                // Read in pieces (16-bit halves, bytes), the vectorised lanes stay as narrow as
                // the destination word: narrowing 32-bit lanes costs more than the conversion.
                out = (out | ... |
                       channelBits(rules.job.channels[K],
                                   readWord<rules.pieceBytes>(source + rules.offset[K])));
            }
            else
            {
                const u32 pixel = readWord<sourceBytes>(source);
                out = (out | ... | channelBits(rules.job.channels[K], pixel));
            }
            writeWord<destinationBytes>(destination, out);
            source += sourceBytes;
            destination += destinationBytes;
        }
    }
}

/// The row of the pair with every rule a constant.
template <E_PIXEL_FORMAT Source, E_PIXEL_FORMAT Destination>
void fixedRow(const SRowJob& /*job*/, const u8* source, u8* destination, u32 width)
{
    constexpr u32 count = swizzles(Source, Destination)
                              ? FIXED_JOB<Source, Destination>.destinationComponents
                              : FIXED_RULES<Source, Destination>.job.channelCount;
    static_assert(count > 0, "a fixed row for a pair convert does not convert");
    fixedRowOf<Source, Destination>(source, destination, width, std::make_index_sequence<count>());
}

struct SFixedRow
{
    E_PIXEL_FORMAT source;
    E_PIXEL_FORMAT destination;
    void (*row)(const SRowJob& job, const u8* source, u8* destination, u32 width);
};

template <E_PIXEL_FORMAT Source, E_PIXEL_FORMAT Destination>
constexpr SFixedRow fixed()
{
    return {Source, Destination, fixedRow<Source, Destination>};
}

/// The conversions of image loading, texture creation (the GL driver's format table, 16-bit
/// targets included) and image writing.
constexpr SFixedRow FIXED_ROWS[] = {
    fixed<EPF_B8G8R8, EPF_R5G6B5>(),
    fixed<EPF_R8G8B8, EPF_R5G6B5>(),
    fixed<EPF_R8G8B8A8, EPF_R4G4B4A4>(),
    fixed<EPF_R8G8B8A8, EPF_R5G5B5A1>(),
    fixed<EPF_B8G8R8A8, EPF_R5G5B5A1>(),
    fixed<EPF_A1R5G5B5, EPF_R5G5B5A1>(),
    fixed<EPF_A4R4G4B4, EPF_R4G4B4A4>(),
    fixed<EPF_R8G8B8, EPF_R8G8B8A8>(),
    fixed<EPF_B8G8R8, EPF_R8G8B8A8>(),
    fixed<EPF_A2B10G10R10, EPF_R8G8B8A8>(),
    fixed<EPF_L16, EPF_L8>(),
    fixed<EPF_B8G8R8, EPF_R8G8B8>(),
    fixed<EPF_R8G8B8, EPF_B8G8R8>(),
    fixed<EPF_A8R8G8B8, EPF_R8G8B8A8>(),
    fixed<EPF_B8G8R8A8, EPF_R8G8B8A8>(),
    fixed<EPF_R8G8B8A8, EPF_B8G8R8A8>(),
    fixed<EPF_A8B8G8R8, EPF_R8G8B8A8>(),
    fixed<EPF_R8G8B8A8, EPF_R8G8B8>(),
    fixed<EPF_A8L8, EPF_L8A8>(),
};

/// Puts the pair's fixed row in job when it has one.
void useFixedRow(E_PIXEL_FORMAT source, E_PIXEL_FORMAT destination, SRowJob& job)
{
    for (const SFixedRow& entry : FIXED_ROWS)
    {
        if (entry.source == source && entry.destination == destination)
        {
            job.row = entry.row;
            return;
        }
    }
}

// ---- Decompression ----

bool decompress(E_PIXEL_FORMAT sourceFormat, const u8* source, u32 sourcePitch,
                E_PIXEL_FORMAT destinationFormat, u8* destination, u32 destinationPitch, u32 width,
                u32 height, bool flip)
{
    if (sourceFormat >= EPF_COMPRESSED_RGB_S3TC_DXT1 &&
        sourceFormat <= EPF_COMPRESSED_RGBA_S3TC_DXT5)
    {
        os::Printer::log("decompression of DXT formats not implemented", ELL_ERROR);
        return false;
    }
    if (sourcePitch != computePitch(sourceFormat, width))
    {
        os::Printer::log(
            "decompressing PVRTC formats with non \"natural\" pitch size not supported", ELL_ERROR);
        return false;
    }
    const bool twoBitMode = sourceFormat == EPF_COMPRESSED_RGB_PVRTC_2BPP ||
                            sourceFormat == EPF_COMPRESSED_RGBA_PVRTC_2BPP;
    const u32 naturalPitch = computePitch(EPF_R8G8B8A8, width);
    if (destinationFormat == EPF_R8G8B8A8 && destinationPitch == naturalPitch)
    {
        if (!video::detail::PVRTCDecompress(source, twoBitMode, width, height, destination))
        {
            os::Printer::log("pixel conversion: out of scratch memory", ELL_ERROR);
            return false;
        }
        return !flip || convert(EPF_R8G8B8A8, destination, naturalPitch, EPF_R8G8B8A8, destination,
                                naturalPitch, width, height, true);
    }
    os::Printer::log("slow path decompression",
                     "destination is not R8G8B8A8 or does not have the \"natural\" pitch of that "
                     "format",
                     ELL_WARNING);
    const video::detail::SExcessProcessBuffer scratch(static_cast<u64>(naturalPitch) * height);
    if (scratch.get() == nullptr)
    {
        os::Printer::log("pixel conversion: out of scratch memory", ELL_ERROR);
        return false;
    }
    if (!video::detail::PVRTCDecompress(source, twoBitMode, width, height, scratch.get()))
    {
        os::Printer::log("pixel conversion: out of scratch memory", ELL_ERROR);
        return false;
    }
    return convert(EPF_R8G8B8A8, scratch.get(), naturalPitch, destinationFormat, destination,
                   destinationPitch, width, height, flip);
}

/// convert, with the fixed rows or only the rules worked out at run time.
bool convertPixels(bool fixedRows, E_PIXEL_FORMAT sourceFormat, const void* source, u32 sourcePitch,
                   E_PIXEL_FORMAT destinationFormat, void* destination, u32 destinationPitch,
                   u32 width, u32 height, bool flip)
{
    if (sourcePitch == 0)
    {
        sourcePitch = computePitch(sourceFormat, width);
    }
    if (destinationPitch == 0)
    {
        destinationPitch = computePitch(destinationFormat, width);
    }
    if (width == 0 || height == 0)
    {
        return true;
    }
    const auto* in = static_cast<const u8*>(source);
    auto* out = static_cast<u8*>(destination);
    if (sourceFormat == destinationFormat)
    {
        return copyRows(sourceFormat, in, sourcePitch, out, destinationPitch, width, height, flip);
    }
    const bool inPlace = in == out;
    if (inPlace && (computePitch(sourceFormat, width) != computePitch(destinationFormat, width) ||
                    sourcePitch != destinationPitch))
    {
        os::Printer::log("in place conversion with different format pitches not supported",
                         ELL_ERROR);
        return false;
    }
    const SPixelFormatDesc& s = getDesc(sourceFormat);
    const SPixelFormatDesc& d = getDesc(destinationFormat);
    if ((d.Flags & EPFF_COMPRESSED) != 0 || destinationFormat >= EPF_UNKNOWN)
    {
        os::Printer::log("Compressed destination format not supported",
                         getPixelFormatName(destinationFormat), ELL_ERROR);
        return false;
    }
    if ((s.Flags & EPFF_COMPRESSED) != 0)
    {
        if (inPlace)
        {
            os::Printer::log("in place conversion with different format pitches not supported",
                             ELL_ERROR);
            return false;
        }
        return decompress(sourceFormat, in, sourcePitch, destinationFormat, out, destinationPitch,
                          width, height, flip);
    }
    if (sourceFormat >= EPF_UNKNOWN)
    {
        return false;
    }
    SRowJob job;
    job.sourceRowBytes = computePitch(sourceFormat, width);
    const bool sourceLuminance = (s.Flags & EPFF_LUMINANCE) != 0;
    const bool destinationLuminance = (d.Flags & EPFF_LUMINANCE) != 0;
    if (destinationLuminance && !sourceLuminance)
    {
        if (!prepareLuminance(s, d, job))
        {
            return false;
        }
        return runRows(job, in, sourcePitch, out, destinationPitch, width, height, flip);
    }
    if (swizzles(sourceFormat, destinationFormat))
    {
        if (!prepareSwizzle(s, d, sourceFormat, destinationFormat, job))
        {
            return false;
        }
        if (fixedRows)
        {
            useFixedRow(sourceFormat, destinationFormat, job);
        }
        return runRows(job, in, sourcePitch, out, destinationPitch, width, height, flip);
    }
    if (((s.Flags | d.Flags) & EPFF_FLOAT) != 0)
    {
        os::Printer::log(
            "handling floating point conversion (except swizzle from RGBA to RGB with same "
            "component type) not implemented yet",
            ELL_ERROR);
        return false;
    }
    if (!preparePacked(s, d, job))
    {
        return false;
    }
    if (fixedRows)
    {
        useFixedRow(sourceFormat, destinationFormat, job);
    }
    return runRows(job, in, sourcePitch, out, destinationPitch, width, height, flip);
}

}  // namespace

// ---- Entry points ----

bool convert(E_PIXEL_FORMAT sourceFormat, const void* source, u32 sourcePitch,
             E_PIXEL_FORMAT destinationFormat, void* destination, u32 destinationPitch, u32 width,
             u32 height, bool flip)
{
    return convertPixels(true, sourceFormat, source, sourcePitch, destinationFormat, destination,
                         destinationPitch, width, height, flip);
}

namespace detail
{

bool convertByRules(E_PIXEL_FORMAT sourceFormat, const void* source, u32 sourcePitch,
                    E_PIXEL_FORMAT destinationFormat, void* destination, u32 destinationPitch,
                    u32 width, u32 height, bool flip)
{
    return convertPixels(false, sourceFormat, source, sourcePitch, destinationFormat, destination,
                         destinationPitch, width, height, flip);
}

}  // namespace detail

bool unpackPalettized(const void* source, u32 sourcePitch, u8 bitsPerIndex,
                      E_PIXEL_FORMAT paletteFormat, const void* palette, void* destination,
                      u32 destinationPitch, u32 width, u32 height, bool flip)
{
    if (source == destination)
    {
        os::Printer::log("in-place unpacking of palettized image not supported", ELL_ERROR);
        return false;
    }
    if (bitsPerIndex != 1 && bitsPerIndex != 2 && bitsPerIndex != 4 && bitsPerIndex != 8)
    {
        os::Printer::log("invalid bpp value", "should be 1, 2, 4 or 8", ELL_ERROR);
        return false;
    }
    const u32 entryBytes = getDesc(paletteFormat).BytesPerPixel;
    if (paletteFormat >= EPF_UNKNOWN || (entryBytes != 1 && entryBytes != 2 && entryBytes != 4))
    {
        os::Printer::log("palette format not supported", getPixelFormatName(paletteFormat),
                         ELL_ERROR);
        return false;
    }
    if (sourcePitch == 0)
    {
        sourcePitch = static_cast<u32>((static_cast<u64>(width) * bitsPerIndex + 7) / 8);
    }
    if (destinationPitch == 0)
    {
        destinationPitch = computePitch(paletteFormat, width);
    }
    const auto* in = static_cast<const u8*>(source);
    const auto* entries = static_cast<const u8*>(palette);
    auto* out = static_cast<u8*>(destination);
    const u32 indexMask = (1u << bitsPerIndex) - 1;
    for (u32 y = 0; y < height; ++y)
    {
        const u8* byte = in + static_cast<u64>(y) * sourcePitch;
        u8* pixel = out + static_cast<u64>(flip ? height - 1 - y : y) * destinationPitch;
        int shift = 8 - bitsPerIndex;
        for (u32 x = 0; x < width; ++x)
        {
            const u32 index = (*byte >> shift) & indexMask;
            std::memcpy(pixel, entries + index * entryBytes, entryBytes);
            pixel += entryBytes;
            shift -= bitsPerIndex;
            if (shift < 0)
            {
                shift = 8 - bitsPerIndex;
                ++byte;
            }
        }
    }
    return true;
}

}  // namespace ferrix::video::pixel_format
