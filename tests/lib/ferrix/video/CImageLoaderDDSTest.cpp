#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/ITexture.h"
#include "support/CapturingLogger.h"
#include "support/video/ImageFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::memoryFile;

/// A DDS file: magic, a 124-byte header and data bytes (a counting pattern).
struct SDds
{
    core::u32 flags = 0x1 | 0x2 | 0x4 | 0x1000;
    core::u32 width = 64;
    core::u32 height = 64;
    core::u32 pitch = 0;
    core::u32 depth = 0;
    core::u32 mipMapCount = 0;
    core::u32 formatFlags = 0x4;
    std::string fourCC = "DXT1";
    core::u32 masks[4] = {};
    core::u32 caps = 0x1000;
    core::u32 caps2 = 0;
    core::u32 headerSize = 124;
    std::size_t dataBytes = 0;

    std::string bytes() const
    {
        std::string h(128, '\0');
        const auto put = [&h](std::size_t offset, core::u32 value)
        {
            for (int i = 0; i < 4; ++i)
            {
                h[offset + i] = static_cast<char>(value >> (8 * i));
            }
        };
        h.replace(0, 4, "DDS ");
        put(4, headerSize);
        put(8, flags);
        put(12, height);
        put(16, width);
        put(20, pitch);
        put(24, depth);
        put(28, mipMapCount);
        put(76, 32);
        put(80, formatFlags);
        h.replace(84, 4, fourCC);
        for (int k = 0; k < 4; ++k)
        {
            put(92 + 4 * k, masks[k]);
        }
        put(108, caps);
        put(112, caps2);
        std::string data(dataBytes, '\0');
        for (std::size_t i = 0; i < dataBytes; ++i)
        {
            data[i] = static_cast<char>(i * 7);
        }
        return h + data;
    }
};

class CImageLoaderDDSTest : public testing_support::ImageCodecTest<createImageLoaderDDS>
{
};

TEST_F(CImageLoaderDDSTest, LoadsCompressedImagesWithTheirMipmaps)
{
    struct Case
    {
        const char* fourCC;
        E_PIXEL_FORMAT format;
        std::size_t chainBytes;
        const char* message;
    };
    // 64 × 64 with 7 levels: DXT1 blocks of 8 bytes, DXT3 and DXT5 of 16.
    const std::size_t dxt1Chain = 2048 + 512 + 128 + 32 + 8 + 8 + 8;
    const Case cases[] = {
        {"DXT1", EPF_COMPRESSED_RGBA_S3TC_DXT1, dxt1Chain, "DDS : EPF_DXT1 format"},
        {"DXT2", EPF_COMPRESSED_RGBA_S3TC_DXT3, 2 * dxt1Chain, "DDS : EPF_DXT3 format"},
        {"DXT3", EPF_COMPRESSED_RGBA_S3TC_DXT3, 2 * dxt1Chain, "DDS : EPF_DXT3 format"},
        {"DXT4", EPF_COMPRESSED_RGBA_S3TC_DXT5, 2 * dxt1Chain, "DDS : EPF_DXT5 format"},
        {"DXT5", EPF_COMPRESSED_RGBA_S3TC_DXT5, 2 * dxt1Chain, "DDS : EPF_DXT5 format"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fourCC);
        logger.lines.clear();
        SDds dds;
        dds.fourCC = c.fourCC;
        dds.mipMapCount = 7;
        dds.dataBytes = c.chainBytes;
        const std::string bytes = dds.bytes();
        const auto image = testing_support::loadBytes(*loader, bytes, "a.dds");
        ASSERT_TRUE(image);
        EXPECT_EQ(c.format, image->getColorFormat());
        EXPECT_EQ(64, image->getDimension().width);
        EXPECT_EQ(6u, image->getMipLevelCount());
        ASSERT_EQ(c.chainBytes, image->getDataSize());
        EXPECT_EQ(bytes.substr(128), std::string(reinterpret_cast<const char*>(image->getData()),
                                                 image->getDataSize()));
        // Level 1 follows level 0 in the block.
        EXPECT_EQ(image->getData() + c.chainBytes * 2048 / dxt1Chain, image->getMipLevels()[0]);
        ASSERT_EQ(1u, logger.lines.size());
        EXPECT_EQ(c.message, logger.lines[0].text);
    }

    // Without a mipmap count the file holds level 0 only.
    SDds single;
    single.dataBytes = 2048;
    const auto image = testing_support::loadBytes(*loader, single.bytes(), "a.dds");
    ASSERT_TRUE(image);
    EXPECT_EQ(2048u, image->getDataSize());
    EXPECT_EQ(0u, image->getMipLevelCount());
}

TEST_F(CImageLoaderDDSTest, BadImagesAreRefused)
{
    struct Case
    {
        const char* what;
        SDds dds;
        const char* message;
    };
    std::vector<Case> cases;
    const auto add = [&cases](const char* what, const char* message, auto change)
    {
        Case c{what, SDds(), message};
        c.dds.dataBytes = 2048;
        change(c.dds);
        cases.push_back(c);
    };
    add("header size 100", "", [](SDds& d) { d.headerSize = 100; });
    add("no pixel format flag", "", [](SDds& d) { d.flags = 0x1; });
    add("volume", "UNSUPORTED DDS FORMAT TEXTURE: a.dds",
        [](SDds& d)
        {
            d.flags |= 0x800000;
            d.depth = 4;
        });
    add("no FourCC", "UNKNOWN DDS FORMAT TEXTURE: a.dds", [](SDds& d) { d.formatFlags = 0x40; });
    add("ATI2", "", [](SDds& d) { d.fourCC = "ATI2"; });
    add("data cut short", "Truncated DDS file: a.dds", [](SDds& d) { d.dataBytes = 2047; });
    add("more levels than the size has", "Bad DDS mipmap count: a.dds",
        [](SDds& d) { d.mipMapCount = 8; });
    add("huge size", "Truncated DDS file: a.dds",
        [](SDds& d)
        {
            d.width = 0x7fffffff;
            d.height = 0x7fffffff;
        });
    add("zero size", "Bad DDS image size: a.dds", [](SDds& d) { d.width = 0; });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        EXPECT_FALSE(testing_support::loadBytes(*loader, c.dds.bytes(), "a.dds"));
        // Errors only; the format's information line may come first.
        std::string last = logger.lines.empty() ? "" : logger.lines.back().text;
        if (!logger.lines.empty() && logger.lines.back().level != ELL_ERROR)
        {
            last.clear();
        }
        EXPECT_EQ(c.message, last);
    }
    EXPECT_FALSE(testing_support::loadBytes(*loader, "DDS ", "a.dds"));
}

TEST_F(CImageLoaderDDSTest, TextureHeaders)
{
    struct Case
    {
        const char* what;
        SDds dds;
        bool ok;
        STextureDesc desc;
        const char* message;
    };
    std::vector<Case> cases;
    const auto add =
        [&cases](const char* what, bool ok, STextureDesc desc, const char* message, auto change)
    {
        Case c{what, SDds(), ok, desc, message};
        // Enough data for every level the cases describe.
        c.dds.dataBytes = ok ? 65536 : 0;
        change(c.dds);
        cases.push_back(c);
    };
    const auto desc = [](core::u8 type, E_PIXEL_FORMAT format, core::s32 w, core::s32 h,
                         core::u32 depth, bool mipmaps)
    {
        STextureDesc d;
        d.Type = type;
        d.PixelFormat = static_cast<core::u8>(format);
        d.Width = w;
        d.Height = h;
        d.Depth = depth;
        d.HasMipmaps = mipmaps;
        return d;
    };
    add("DXT5 with a full chain", true,
        desc(ETT_2D, EPF_COMPRESSED_RGBA_S3TC_DXT5, 64, 64, 1, true), "",
        [](SDds& d)
        {
            d.fourCC = "DXT5";
            d.caps |= 0x400000;
            d.mipMapCount = 7;
        });
    add("PVRTC 4 bits", true, desc(ETT_2D, EPF_COMPRESSED_RGBA_PVRTC_4BPP, 64, 64, 1, false), "",
        [](SDds& d) { d.fourCC = "PTC4"; });
    add("whole cube map", true, desc(ETT_CUBE_MAP, EPF_COMPRESSED_RGBA_S3TC_DXT1, 64, 64, 1, false),
        "", [](SDds& d) { d.caps2 = 0x200 | 0xfc00; });
    add("volume", true, desc(ETT_3D, EPF_COMPRESSED_RGBA_S3TC_DXT1, 64, 64, 8, false), "",
        [](SDds& d)
        {
            d.caps2 = 0x200000;
            d.flags |= 0x800000;
            d.depth = 8;
        });
    add("B8G8R8A8 masks", true, desc(ETT_2D, EPF_B8G8R8A8, 64, 64, 1, false), "",
        [](SDds& d)
        {
            d.formatFlags = 0x40 | 0x1;
            d.masks[0] = 0xff0000;
            d.masks[1] = 0xff00;
            d.masks[2] = 0xff;
            d.masks[3] = 0xff000000;
        });
    add("luminance", true, desc(ETT_2D, EPF_L8, 64, 64, 1, false), "",
        [](SDds& d)
        {
            d.formatFlags = 0x20000;
            d.masks[0] = 0xff;
        });
    add("cube map with five faces", false, STextureDesc(),
        "loading a.dds: partial cube map not supported", [](SDds& d) { d.caps2 = 0x200 | 0x7c00; });
    add("short chain", false, STextureDesc(),
        "loading a.dds: only complete mipmap chains are supported; expected 7, got 4",
        [](SDds& d)
        {
            d.caps |= 0x400000;
            d.mipMapCount = 4;
        });
    add("levels beyond the file", false, STextureDesc(),
        "loading a.dds: 64x64x1 levels need 2048 bytes, the file holds 100",
        [](SDds& d) { d.dataBytes = 100; });
    add("ATI2", false, STextureDesc(), "loading a.dds: unknown FourCC -- ATI2",
        [](SDds& d) { d.fourCC = "ATI2"; });
    add("unknown masks", false, STextureDesc(),
        "loading a.dds: unknown pixel format (0x00000001, 0x00000002, 0x00000004, 0x00000000)",
        [](SDds& d)
        {
            d.formatFlags = 0x40;
            d.masks[0] = 1;
            d.masks[1] = 2;
            d.masks[2] = 4;
        });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        const std::string bytes = c.dds.bytes();
        const auto file = memoryFile(bytes, "a.dds");
        STextureDesc got;
        ASSERT_EQ(c.ok, loader->loadTextureHeader(file.get(), got));
        if (c.ok)
        {
            EXPECT_EQ(c.desc.Type, got.Type);
            EXPECT_EQ(c.desc.PixelFormat, got.PixelFormat);
            EXPECT_EQ(c.desc.Width, got.Width);
            EXPECT_EQ(c.desc.Height, got.Height);
            EXPECT_EQ(c.desc.Depth, got.Depth);
            EXPECT_EQ(c.desc.HasMipmaps, got.HasMipmaps);
            EXPECT_TRUE(logger.lines.empty());
        }
        else
        {
            ASSERT_EQ(1u, logger.lines.size());
            EXPECT_EQ(c.message, logger.lines[0].text);
        }
    }
    EXPECT_TRUE(loader->hasTextureLoadInterface());
}

TEST_F(CImageLoaderDDSTest, TextureDataChecksTheLevelZeroSize)
{
    STextureDesc desc;
    desc.PixelFormat = EPF_COMPRESSED_RGBA_S3TC_DXT1;
    desc.Width = 64;
    desc.Height = 64;
    const boost::intrusive_ptr<ITexture> texture(new ITexture("t", nullptr, desc));
    SDds dds;
    dds.flags |= 0x80000;
    dds.pitch = 1000;
    dds.dataBytes = 2048;
    const std::string bytes = dds.bytes();
    const auto file = memoryFile(bytes, "a.dds");
    EXPECT_FALSE(loader->loadTextureData(file.get(), texture, desc));
    ASSERT_EQ(1u, logger.lines.size());
    EXPECT_EQ("loading a.dds: level 0 size mismatch", logger.lines[0].text);
}

TEST_F(CImageLoaderDDSTest, RecognisesMagicAndExtension)
{
    EXPECT_TRUE(loader->isALoadableFileFormat(memoryFile(SDds().bytes(), "a").get()));
    EXPECT_FALSE(loader->isALoadableFileFormat(memoryFile("DDS", "a").get()));
    EXPECT_FALSE(loader->isALoadableFileFormat(nullptr));
    EXPECT_TRUE(loader->isALoadableFileExtension("a.dds"));
    EXPECT_FALSE(loader->isALoadableFileExtension("a.DDS"));
}

}  // namespace
