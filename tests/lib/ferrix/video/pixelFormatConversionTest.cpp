#include "ferrix/video/pixelFormatConversion.h"

#include "support/CapturingLogger.h"
#include "video/pixelFormatByRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using pixel_format::convert;
using pixel_format::unpackPalettized;
using Bytes = std::vector<core::u8>;

/// Converts width × height pixels between two buffers (natural pitches); empty when refused.
Bytes converted(E_PIXEL_FORMAT from, const Bytes& source, E_PIXEL_FORMAT to, core::u32 width,
                core::u32 height = 1, bool flip = false)
{
    Bytes out(pixel_format::computePitch(to, width) * height, 0xcd);
    if (!convert(from, source.data(), 0, to, out.data(), 0, width, height, flip))
    {
        return {};
    }
    return out;
}

TEST(pixelFormatConversionTest, WorkedValues)
{
    struct Case
    {
        const char* what;
        E_PIXEL_FORMAT from;
        Bytes source;
        E_PIXEL_FORMAT to;
        Bytes expected;
    };
    const Case cases[] = {
        {"R5G6B5 red to A8R8G8B8", EPF_R5G6B5, {0x00, 0xf8}, EPF_A8R8G8B8, {0xff, 0xff, 0, 0}},
        {"R5G6B5 grey to A8R8G8B8", EPF_R5G6B5, {0x10, 0x84}, EPF_A8R8G8B8, {0xff, 132, 130, 132}},
        {"A8R8G8B8 to R5G6B5",
         EPF_A8R8G8B8,
         {0, 200, 100, 50},
         EPF_R5G6B5,
         {static_cast<core::u8>((25 << 5 | 6) & 0xff),
          static_cast<core::u8>((25 << 11 | 25 << 5) >> 8)}},
        {"A1R5G5B5 alpha to 8 bits", EPF_A1R5G5B5, {0x00, 0x80}, EPF_A8, {0xff}},
        {"A4R4G4B4 alpha 7 to A8R8G8B8", EPF_A4R4G4B4, {0x00, 0x70}, EPF_A8R8G8B8, {0x77, 0, 0, 0}},
        {"A4R4G4B4 alpha 7 to A8", EPF_A4R4G4B4, {0x00, 0x70}, EPF_A8, {0x70}},
        {"A4R4G4B4 channel 8 to 8 bits",
         EPF_A4R4G4B4,
         {0x00, 0xf8},
         EPF_A8R8G8B8,
         {0xff, 0x88, 0, 0}},
        {"A2B10G10R10 alpha 3 to A4R4G4B4",
         EPF_A2B10G10R10,
         {0, 0, 0, 0xc0},
         EPF_A4R4G4B4,
         {0x00, 0xc0}},
        {"A2B10G10R10 alpha 2 to 8 bits",
         EPF_A2B10G10R10,
         {0, 0, 0, 0x80},
         EPF_A8R8G8B8,
         {0xaa, 0, 0, 0}},
        {"R8G8B8A8 0xab to A4R4G4B4", EPF_R8G8B8A8, {0xab, 0, 0, 0}, EPF_A4R4G4B4, {0x00, 0x0a}},
        {"L8 to R5G6B5", EPF_L8, {0x80}, EPF_R5G6B5, {0x10, 0x84}},
        {"L8 to A8R8G8B8 is opaque grey", EPF_L8, {0x42}, EPF_A8R8G8B8, {0xff, 0x42, 0x42, 0x42}},
        {"A8 to A8R8G8B8", EPF_A8, {0x5a}, EPF_A8R8G8B8, {0x5a, 0x5a, 0x5a, 0x5a}},
        {"R8G8B8 to A2B10G10R10", EPF_R8G8B8, {1, 2, 3}, EPF_A2B10G10R10, {0x04, 0x20, 0xc0, 0xc0}},
        {"L16 to L8", EPF_L16, {0x34, 0x12}, EPF_L8, {0x12}},
        {"L8 to L16", EPF_L8, {0x12}, EPF_L16, {0x12, 0x12}},
        {"A8L8 to L8A8", EPF_A8L8, {1, 2}, EPF_L8A8, {2, 1}},
        {"A8L8 to A8R8G8B8", EPF_A8L8, {1, 2}, EPF_A8R8G8B8, {1, 2, 2, 2}},
        {"R8G8B8A8 to B8G8R8", EPF_R8G8B8A8, {1, 2, 3, 4}, EPF_B8G8R8, {3, 2, 1}},
        {"B8G8R8 to R8G8B8A8", EPF_B8G8R8, {1, 2, 3}, EPF_R8G8B8A8, {3, 2, 1, 255}},
        {"A1R5G5B5 to R5G5B5A1", EPF_A1R5G5B5, {0x1f, 0x80}, EPF_R5G5B5A1, {0x3f, 0x00}},
        {"R5G6B5 to R8G8B8", EPF_R5G6B5, {0x00, 0xf8}, EPF_R8G8B8, {0xff, 0, 0}},
        {"white R5G6B5 to L8", EPF_R5G6B5, {0xff, 0xff}, EPF_L8, {255}},
        {"black R5G6B5 to A8L8", EPF_R5G6B5, {0, 0}, EPF_A8L8, {255, 0}},
        {"RGBA32F to RGB32F", EPF_RGBA32F, Bytes(16, 7), EPF_RGB32F, Bytes(12, 7)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.expected, converted(c.from, c.source, c.to, 1));
    }
}

TEST(pixelFormatConversionTest, Luminance)
{
    const Bytes rgb = {255, 255, 255, 255, 0,   0,   0,   255, 0,
                       0,   0,   255, 128, 128, 128, 100, 150, 200};
    EXPECT_EQ((Bytes{255, 76, 150, 28, 127, 140}), converted(EPF_R8G8B8, rgb, EPF_L8, 6));
    testing_support::CapturingLogger logger;
    EXPECT_TRUE(converted(EPF_A8, {1}, EPF_L8, 1).empty());
    EXPECT_EQ("conversion to luminance from float format not implemented yet",
              logger.lines.at(0).text);
}

TEST(pixelFormatConversionTest, RowCopiesAndFlips)
{
    // Three rows of two R8G8B8A8 pixels.
    Bytes image(24);
    for (core::u8 i = 0; i < 24; ++i)
    {
        image[i] = i;
    }
    Bytes flipped = converted(EPF_R8G8B8A8, image, EPF_R8G8B8A8, 2, 3, true);
    EXPECT_EQ(Bytes(image.begin() + 16, image.end()), Bytes(flipped.begin(), flipped.begin() + 8));
    EXPECT_EQ(Bytes(image.begin() + 8, image.begin() + 16),
              Bytes(flipped.begin() + 8, flipped.begin() + 16));

    Bytes inPlace = image;
    ASSERT_TRUE(
        convert(EPF_R8G8B8A8, inPlace.data(), 0, EPF_R8G8B8A8, inPlace.data(), 0, 2, 3, true));
    EXPECT_EQ(flipped, inPlace);

    // In place between formats of the same pitch, flipped: B8G8R8A8 rows become R8G8B8A8 rows.
    Bytes swizzled = image;
    ASSERT_TRUE(
        convert(EPF_B8G8R8A8, swizzled.data(), 0, EPF_R8G8B8A8, swizzled.data(), 0, 2, 3, true));
    EXPECT_EQ(converted(EPF_B8G8R8A8, image, EPF_R8G8B8A8, 2, 3, true), swizzled);
    Bytes packed = image;
    ASSERT_TRUE(
        convert(EPF_A8R8G8B8, packed.data(), 0, EPF_A2B10G10R10, packed.data(), 0, 2, 3, true));
    EXPECT_EQ(converted(EPF_A8R8G8B8, image, EPF_A2B10G10R10, 2, 3, true), packed);

    // A pitch wider than the row: the padding is left alone.
    Bytes padded(2 * 10, 0xee);
    const Bytes rows = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(
        convert(EPF_R8G8B8A8, rows.data(), 4, EPF_R8G8B8A8, padded.data(), 10, 1, 2, false));
    EXPECT_EQ((Bytes{1, 2, 3, 4, 0xee, 0xee, 0xee, 0xee, 0xee, 0xee, 5, 6, 7, 8}),
              Bytes(padded.begin(), padded.begin() + 14));

    // A 6-row DXT1 image of width 4 copies two block rows, the second one partial.
    const Bytes dxt(16, 3);
    Bytes dxtOut(32, 0xcd);
    ASSERT_TRUE(convert(EPF_COMPRESSED_RGBA_S3TC_DXT1, dxt.data(), 0, EPF_COMPRESSED_RGBA_S3TC_DXT1,
                        dxtOut.data(), 0, 4, 6, false));
    EXPECT_EQ(dxt, Bytes(dxtOut.begin(), dxtOut.begin() + 16));
    EXPECT_EQ(Bytes(16, 0xcd), Bytes(dxtOut.begin() + 16, dxtOut.end()));
    // Nothing to do.
    EXPECT_TRUE(convert(EPF_R8G8B8, nullptr, 0, EPF_L8, nullptr, 0, 0, 5, false));
}

/// count pixels of format: pseudo-random bytes, each value of the low byte in the first 256
/// pixels, and the last two all clear and all set.
Bytes pixelTable(E_PIXEL_FORMAT format, core::u32 count)
{
    const core::u32 bytes = pixel_format::getBytesPerPixel(format);
    Bytes pixels(static_cast<std::size_t>(bytes) * count);
    core::u32 state = 7;
    for (std::size_t i = 0; i < pixels.size(); ++i)
    {
        state = state * 1103515245u + 12345u;
        pixels[i] =
            static_cast<core::u8>(i % bytes == 0 && i / bytes < 256 ? i / bytes : state >> 16);
    }
    std::fill(pixels.end() - 2 * bytes, pixels.end() - bytes, 0x00);
    std::fill(pixels.end() - bytes, pixels.end(), 0xff);
    return pixels;
}

TEST(pixelFormatConversionTest, EveryPairMatchesTheRulesWorkedOutAtRunTime)
{
    // The rows compiled for the common pairs give the bytes the run-time rules give, between
    // every two formats that are neither compressed nor floating point: in wide rows, in rows of
    // a width no vector divides, flipped, and in place where the pitches allow it.
    struct Shape
    {
        core::u32 width;
        core::u32 height;
        bool flip;
        bool inPlace;
    };
    constexpr Shape SHAPES[] = {
        {256, 32, false, false}, {13, 5, true, false}, {37, 4, false, true}, {11, 3, true, true}};
    const auto usable = [](core::u32 format)
    { return (pixel_format::getDesc(format).Flags & (EPFF_COMPRESSED | EPFF_FLOAT)) == 0; };
    testing_support::CapturingLogger logger;
    for (const Shape& shape : SHAPES)
    {
        for (core::u32 from = 0; from < EPF_UNKNOWN; ++from)
        {
            const auto sourceFormat = static_cast<E_PIXEL_FORMAT>(from);
            if (!usable(from))
            {
                continue;
            }
            const Bytes source = pixelTable(sourceFormat, shape.width * shape.height);
            for (core::u32 to = 0; to < EPF_UNKNOWN; ++to)
            {
                const auto destinationFormat = static_cast<E_PIXEL_FORMAT>(to);
                if (!usable(to) || (shape.inPlace && pixel_format::getBytesPerPixel(from) !=
                                                         pixel_format::getBytesPerPixel(to)))
                {
                    continue;
                }
                SCOPED_TRACE(testing::Message()
                             << getPixelFormatName(from) << " to " << getPixelFormatName(to)
                             << ", width " << shape.width << (shape.flip ? ", flipped" : "")
                             << (shape.inPlace ? ", in place" : ""));
                const std::size_t size = std::max(
                    source.size(), static_cast<std::size_t>(shape.height) *
                                       pixel_format::computePitch(destinationFormat, shape.width));
                Bytes byRules(size, 0xcd);
                Bytes ours(size, 0xcd);
                if (shape.inPlace)
                {
                    std::copy(source.begin(), source.end(), byRules.begin());
                    std::copy(source.begin(), source.end(), ours.begin());
                }
                const bool converts = pixel_format::detail::convertByRules(
                    sourceFormat, shape.inPlace ? byRules.data() : source.data(), 0,
                    destinationFormat, byRules.data(), 0, shape.width, shape.height, shape.flip);
                ASSERT_EQ(converts,
                          convert(sourceFormat, shape.inPlace ? ours.data() : source.data(), 0,
                                  destinationFormat, ours.data(), 0, shape.width, shape.height,
                                  shape.flip));
                ASSERT_TRUE(byRules == ours);
            }
        }
    }
}

TEST(pixelFormatConversionTest, RefusalsAreLogged)
{
    testing_support::CapturingLogger logger;
    Bytes buffer(64);
    struct Case
    {
        const char* what;
        E_PIXEL_FORMAT from;
        E_PIXEL_FORMAT to;
        bool inPlace;
        bool flip;
        const char* message;
    };
    const Case cases[] = {
        {"flipping DXT", EPF_COMPRESSED_RGBA_S3TC_DXT1, EPF_COMPRESSED_RGBA_S3TC_DXT1, false, true,
         "flipping compressed pixel format not supported"},
        {"in place to a narrower format", EPF_R8G8B8A8, EPF_B8G8R8, true, false,
         "in place conversion with different format pitches not supported"},
        {"into DXT", EPF_R8G8B8A8, EPF_COMPRESSED_RGBA_S3TC_DXT5, false, false,
         "Compressed destination format not supported: COMPRESSED_RGBA_S3TC_DXT5"},
        {"from DXT", EPF_COMPRESSED_RGBA_S3TC_DXT1, EPF_R8G8B8A8, false, false,
         "decompression of DXT formats not implemented"},
        {"RGB16F to RGBA16F", EPF_RGB16F, EPF_RGBA16F, false, false,
         "handling floating point conversion (except swizzle from RGBA to RGB with same "
         "component type) not implemented yet"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        Bytes destination(64, 0xcd);
        core::u8* out = c.inPlace ? buffer.data() : destination.data();
        EXPECT_FALSE(convert(c.from, buffer.data(), 0, c.to, out, 0, 4, 4, c.flip));
        ASSERT_EQ(1u, logger.lines.size());
        EXPECT_EQ(c.message, logger.lines[0].text);
        EXPECT_EQ(Bytes(64, 0xcd), destination);
    }
    logger.lines.clear();
    EXPECT_FALSE(
        convert(EPF_R8G8B8A8, buffer.data(), 16, EPF_R8G8B8A8, buffer.data(), 20, 4, 2, true));
    EXPECT_EQ("Bad conversion parameters: in-place conversion with different pitch",
              logger.lines.at(0).text);
    // Into a single component, silently.
    logger.lines.clear();
    EXPECT_TRUE(converted(EPF_A8L8, {1, 2}, EPF_L8, 1).empty());
    EXPECT_TRUE(converted(EPF_R8G8B8A8, {1, 2, 3, 4}, EPF_STENCIL1, 1).empty());
    EXPECT_TRUE(logger.lines.empty());
}

TEST(pixelFormatConversionTest, Palettes)
{
    const core::u16 palette[16] = {0x000, 0x111, 0x222, 0x333, 0x444, 0x555, 0x666, 0x777,
                                   0x888, 0x999, 0xaaa, 0xbbb, 0xccc, 0xddd, 0xeee, 0xfff};
    // Width 3 at 4 bits: high then low nibble of the first byte, then the high nibble of the
    // second; two rows, flipped.
    const Bytes indices = {0x12, 0x30, 0xfe, 0xd0};
    std::vector<core::u16> out(6);
    ASSERT_TRUE(
        unpackPalettized(indices.data(), 2, 4, EPF_R5G6B5, palette, out.data(), 0, 3, 2, true));
    EXPECT_EQ((std::vector<core::u16>{0xfff, 0xeee, 0xddd, 0x111, 0x222, 0x333}), out);

    const Bytes bits = {0xa0};
    ASSERT_TRUE(
        unpackPalettized(bits.data(), 0, 1, EPF_R5G6B5, palette, out.data(), 0, 4, 1, false));
    EXPECT_EQ((std::vector<core::u16>{0x111, 0x000, 0x111, 0x000}),
              std::vector<core::u16>(out.begin(), out.begin() + 4));

    testing_support::CapturingLogger logger;
    EXPECT_FALSE(
        unpackPalettized(out.data(), 0, 4, EPF_R5G6B5, palette, out.data(), 0, 1, 1, false));
    EXPECT_FALSE(
        unpackPalettized(indices.data(), 0, 3, EPF_R5G6B5, palette, out.data(), 0, 1, 1, false));
    EXPECT_FALSE(
        unpackPalettized(indices.data(), 0, 4, EPF_R8G8B8, palette, out.data(), 0, 1, 1, false));
    ASSERT_EQ(3u, logger.lines.size());
    EXPECT_EQ("in-place unpacking of palettized image not supported", logger.lines[0].text);
    EXPECT_EQ("invalid bpp value: should be 1, 2, 4 or 8", logger.lines[1].text);
    EXPECT_EQ("palette format not supported: R8G8B8", logger.lines[2].text);
}

}  // namespace

namespace
{

/// PVRTC data of 2 × 2 identical blocks (so that the filtered colours are the blocks' own).
Bytes pvrtcBlocks(core::u32 modulation, core::u32 colours)
{
    Bytes data;
    for (int block = 0; block < 4; ++block)
    {
        for (const core::u32 word : {modulation, colours})
        {
            for (int shift = 0; shift < 32; shift += 8)
            {
                data.push_back(static_cast<core::u8>(word >> shift));
            }
        }
    }
    return data;
}

}  // namespace

TEST(pixelFormatConversionTest, PVRTCBlocksDecodeToTheirColours)
{
    // Colour A opaque red (5-5-4), colour B opaque blue (5-5-5).
    constexpr core::u32 RED_BLUE = 0x801Fu << 16 | 0xFC00u;
    // 4 bpp: every row of a block takes the modulation values 0, 1, 2, 3 from left to right.
    core::u32 ramp = 0;
    for (core::u32 pixel = 0; pixel < 16; ++pixel)
    {
        ramp |= (pixel % 4) << (2 * pixel);
    }
    // 2 bpp standard mode: the right half of each 8 × 4 block takes colour B.
    core::u32 rightHalf = 0;
    for (core::u32 row = 0; row < 4; ++row)
    {
        rightHalf |= 0xF0u << (8 * row);
    }
    struct Case
    {
        const char* what;
        E_PIXEL_FORMAT format;
        core::u32 width;
        core::u32 colours;
        core::u32 modulation;
        // R G B A of the first four pixels of row 0.
        core::u8 expected[4][4];
    };
    const Case cases[] = {
        {"standard modulation 0, 3/8, 5/8, 1",
         EPF_COMPRESSED_RGB_PVRTC_4BPP,
         8,
         RED_BLUE,
         ramp,
         {{255, 0, 0, 255}, {159, 0, 96, 255}, {96, 0, 159, 255}, {0, 0, 255, 255}}},
        {"punch-through: halves, the second one transparent",
         EPF_COMPRESSED_RGBA_PVRTC_4BPP,
         8,
         RED_BLUE | 1,
         ramp,
         {{255, 0, 0, 255}, {128, 0, 128, 255}, {128, 0, 128, 0}, {0, 0, 255, 255}}},
        {"translucent colour A: 3-bit alpha 3, red 15",
         EPF_COMPRESSED_RGBA_PVRTC_4BPP,
         8,
         0x801Fu << 16 | 0x3F00u,
         0,
         {{255, 0, 0, 109}, {255, 0, 0, 109}, {255, 0, 0, 109}, {255, 0, 0, 109}}},
        {"2 bpp, one bit per pixel",
         EPF_COMPRESSED_RGB_PVRTC_2BPP,
         16,
         RED_BLUE,
         rightHalf,
         {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Bytes rgba =
            converted(c.format, pvrtcBlocks(c.modulation, c.colours), EPF_R8G8B8A8, c.width, 8);
        ASSERT_EQ(4u * c.width * 8, rgba.size());
        for (int x = 0; x < 4; ++x)
        {
            EXPECT_EQ(Bytes(c.expected[x], c.expected[x] + 4),
                      Bytes(&rgba[4 * x], &rgba[4 * x + 4]))
                << "pixel " << x;
        }
        // Rows repeat with the blocks: row 5 equals row 1.
        EXPECT_TRUE(std::equal(&rgba[4 * c.width], &rgba[8 * c.width], &rgba[20 * c.width]));
    }
    const Bytes twoBit = converted(EPF_COMPRESSED_RGB_PVRTC_2BPP, pvrtcBlocks(rightHalf, RED_BLUE),
                                   EPF_R8G8B8A8, 16, 8);
    EXPECT_EQ((Bytes{0, 0, 255, 255}), Bytes(&twoBit[4 * 5], &twoBit[4 * 6]));

    // Into another format through a temporary R8G8B8A8 copy, with a warning; flipped as asked.
    testing_support::CapturingLogger logger;
    const Bytes rgb = converted(EPF_COMPRESSED_RGB_PVRTC_4BPP, pvrtcBlocks(ramp, RED_BLUE),
                                EPF_R8G8B8, 8, 8, true);
    ASSERT_EQ(8u * 8 * 3, rgb.size());
    EXPECT_EQ((Bytes{159, 0, 96}), Bytes(&rgb[7 * 24 + 3], &rgb[7 * 24 + 6]));
    ASSERT_EQ(1u, logger.lines.size());
    EXPECT_EQ(
        "slow path decompression: destination is not R8G8B8A8 or does not have the "
        "\"natural\" pitch of that format",
        logger.lines[0].text);
}

TEST(pixelFormatConversionTest, NonSquarePVRTCBlocksAreFoundInTwiddledOrder)
{
    // 4 bpp images of 4 x 2 and of 2 x 4 blocks, each block flat in colour A (modulation 0).
    // Stored blocks interleave the bits of the block row (lower) and column up to the shorter
    // side's bits; the longer side's further bits come above. The pixel at a block's centre
    // (4 bx + 2, 4 by + 2) takes that block's colour alone.
    struct Grid
    {
        core::u32 blocksX;
        core::u32 blocksY;
        // Block column and row of each stored block, in storage order.
        core::u32 stored[8][2];
    };
    const Grid grids[] = {
        {4, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {3, 0}, {3, 1}}},
        {2, 4, {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {0, 2}, {0, 3}, {1, 2}, {1, 3}}},
    };
    for (const Grid& grid : grids)
    {
        SCOPED_TRACE(std::to_string(grid.blocksX) + " x " + std::to_string(grid.blocksY));
        Bytes data;
        for (const auto& block : grid.stored)
        {
            // Opaque 5-5-4 colour A: red 4 bx + 3, green 4 by + 3, blue 0.
            const core::u32 colours = 0x8000u | (4 * block[0] + 3) << 10 | (4 * block[1] + 3) << 5;
            for (const core::u32 word : {0u, colours})
            {
                for (int shift = 0; shift < 32; shift += 8)
                {
                    data.push_back(static_cast<core::u8>(word >> shift));
                }
            }
        }
        const core::u32 width = 4 * grid.blocksX;
        const Bytes rgba =
            converted(EPF_COMPRESSED_RGB_PVRTC_4BPP, data, EPF_R8G8B8A8, width, 4 * grid.blocksY);
        ASSERT_EQ(16u * grid.blocksX * grid.blocksY * 4, rgba.size());
        const auto fiveBits = [](core::u32 value) { return (value << 3) | (value >> 2); };
        for (core::u32 by = 0; by < grid.blocksY; ++by)
        {
            for (core::u32 bx = 0; bx < grid.blocksX; ++bx)
            {
                const core::u8* pixel = &rgba[4 * ((4 * by + 2) * width + 4 * bx + 2)];
                EXPECT_EQ((Bytes{static_cast<core::u8>(fiveBits(4 * bx + 3)),
                                 static_cast<core::u8>(fiveBits(4 * by + 3)), 0, 255}),
                          Bytes(pixel, pixel + 4))
                    << "block " << bx << ", " << by;
            }
        }
    }
}
