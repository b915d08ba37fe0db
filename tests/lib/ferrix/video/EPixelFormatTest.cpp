#include "ferrix/video/EPixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using namespace ferrix::video::pixel_format;

TEST(EPixelFormatTest, DescriptorsAgreeWithTheirMasks)
{
    // Every addressable field's mask is its bits at its shift.
    for (core::u32 format = 0; format < EPF_UNKNOWN; ++format)
    {
        SCOPED_TRACE(getPixelFormatName(format));
        const SPixelFormatDesc& d = getDesc(format);
        const auto mask = [](core::u32 bits, core::u32 shift)
        { return bits == 0 ? 0u : static_cast<core::u32>(((1ull << bits) - 1) << shift); };
        if ((d.Flags & (EPFF_FLOAT | EPFF_COMPRESSED | EPFF_STENCIL)) == 0)
        {
            EXPECT_EQ(d.RedMask, mask(d.RedBits, d.RedShift));
            EXPECT_EQ(d.AlphaMask, mask(d.AlphaBits, d.AlphaShift));
            if ((d.Flags & EPFF_DEPTH) == 0)
            {
                EXPECT_EQ(d.GreenMask, mask(d.GreenBits, d.GreenShift));
                EXPECT_EQ(d.BlueMask, mask(d.BlueBits, d.BlueShift));
            }
        }
        EXPECT_EQ(d.BitsPerPixel, (d.Flags & EPFF_COMPRESSED) != 0
                                      ? d.BytesPerPixel * 8 / (d.BlockWidth * d.BlockHeight)
                                      : (d.Unit == EU_NONE ? d.BitsPerPixel : d.BytesPerPixel * 8));
    }
    const SPixelFormatDesc& unknown = getDesc(EPF_UNKNOWN);
    EXPECT_EQ(0u, unknown.Flags | unknown.BytesPerPixel | unknown.BlockWidth);
    EXPECT_EQ(255, unknown.RedIndex & unknown.GreenIndex & unknown.BlueIndex & unknown.AlphaIndex);
    EXPECT_EQ(&getDesc(EPF_UNKNOWN), &getDesc(1000));
}

TEST(EPixelFormatTest, PitchesAndSizes)
{
    EXPECT_EQ(0u, computePitch(EPF_STENCIL1, 7));
    EXPECT_EQ(1u, computePitch(EPF_STENCIL1, 9));
    EXPECT_EQ(32u, computePitch(EPF_COMPRESSED_RGBA_S3TC_DXT1, 13));
    EXPECT_EQ(16u, computePitch(EPF_COMPRESSED_RGB_PVRTC_2BPP, 13));
    EXPECT_EQ(15u, computePitch(EPF_R8G8B8, 5));

    EXPECT_EQ(32u, computeSizeInBytes(EPF_COMPRESSED_RGB_PVRTC_4BPP, 4, 4, 1));
    EXPECT_EQ(64u, computeSizeInBytes(EPF_COMPRESSED_RGB_S3TC_DXT1, 5, 5, 2));
    EXPECT_EQ(8u, computeSizeInBytes(EPF_COMPRESSED_RGBA_S3TC_DXT1, 1, 1, 1));
    EXPECT_EQ(64u, computeSizeInBytes(EPF_COMPRESSED_RGBA_S3TC_DXT3, 5, 5, 1));
    EXPECT_EQ(0u, computeSizeInBytes(EPF_R8G8B8, 4, 4, 0));
    // Sizes from files may pass 32 bits without wrapping.
    EXPECT_EQ(0x400000000ull, computeSizeInBytes(EPF_R8G8B8A8, 0x10000, 0x10000, 1));

    EXPECT_EQ(8u, computeMipmapSizeInBytes(EPF_A8R8G8B8, 256, 64, 7, false));
    EXPECT_EQ(4u, computeMipmapSizeInBytes(EPF_A8R8G8B8, 256, 64, 40, false));
    EXPECT_EQ(1024u, computeMipmapSizeInBytes(EPF_A8R8G8B8, 256, 64, 7, true));
    EXPECT_EQ(32u, computeMipmapSizeInBytes(EPF_R8G8B8A8, 8, 8, 8, 2, false));
}

TEST(EPixelFormatTest, FormatsFromMasks)
{
    EXPECT_EQ(EPF_R5G6B5, getFormat(0xf800, 0x7e0, 0x1f, 0));
    EXPECT_EQ(EPF_B8G8R8A8, getFormat(0xff0000, 0xff00, 0xff, 0xff000000));
    EXPECT_EQ(EPF_COMPRESSED_RGB_S3TC_DXT1, getFormat(0, 0, 0, 0));
    EXPECT_EQ(EPF_L8, getFormat(0xff, 0xff, 0xff, 0));
    EXPECT_EQ(EPF_UNKNOWN, getFormat(1, 2, 4, 8));
}

TEST(EPixelFormatTest, RelativeSwizzles)
{
    core::u8 table[4] = {9, 9, 9, 9};
    computeRelativeSwizzleTable(EPF_A8R8G8B8, EPF_R8G8B8A8, table);
    EXPECT_EQ(0, std::memcmp(table, "\x01\x02\x03\x00", 4));
    core::u8 rgb[4] = {9, 9, 9, 9};
    computeRelativeSwizzleTable(EPF_R8G8B8A8, EPF_R8G8B8, rgb);
    EXPECT_EQ(0, std::memcmp(rgb, "\x00\x01\x02\x09", 4));
    // Components the destination lacks are skipped rather than written out of the table.
    core::u8 depth[4] = {9, 9, 9, 9};
    computeRelativeSwizzleTable(EPF_L16, EPF_DEPTH16, depth);
    EXPECT_EQ(0, std::memcmp(depth, "\x00\x09\x09\x09", 4));
}

TEST(EPixelFormatTest, ByteSwapping)
{
    const core::u8 six[6] = {1, 2, 3, 4, 5, 6};
    core::u8 out[6] = {};
    EXPECT_TRUE(swapBytes(EPF_L16, six, 6, false, out));
    EXPECT_EQ(0, std::memcmp(out, "\x02\x01\x04\x03\x06\x05", 6));
    core::u8 inPlace[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_TRUE(swapBytes(EPF_DEPTH32, inPlace, 6, false, inPlace));
    EXPECT_EQ(0, std::memcmp(inPlace, "\x04\x03\x02\x01\x05\x06", 6));
    core::u8 untouched[6] = {};
    EXPECT_FALSE(swapBytes(EPF_L16, six, 6, true, untouched));
    EXPECT_FALSE(swapBytes(EPF_R8G8B8A8, six, 6, false, untouched));
    EXPECT_FALSE(swapBytes(EPF_COMPRESSED_RGBA_S3TC_DXT5, six, 6, false, untouched));
    EXPECT_EQ(std::vector<core::u8>(6, 0), std::vector<core::u8>(untouched, untouched + 6));
}

TEST(EPixelFormatTest, Names)
{
    const char* const* names = getStringsInternal(static_cast<E_PIXEL_FORMAT*>(nullptr));
    EXPECT_STREQ("L8", names[EPF_L8]);
    EXPECT_STREQ("STENCIL8", names[EPF_STENCIL8]);
    EXPECT_EQ(nullptr, names[EPF_UNKNOWN]);
    EXPECT_STREQ("unknown", getPixelFormatName(EPF_UNKNOWN));
}

}  // namespace
