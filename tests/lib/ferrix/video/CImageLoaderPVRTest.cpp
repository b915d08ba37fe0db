#include "ferrix/memory/allocHooks.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/IImageLoader.h"
#include "ferrix/video/ITexture.h"
#include "support/CapturingLogger.h"
#include "support/video/ImageFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using testing_support::memoryFile;
using testing_support::pvrFile;

const std::string BTEX_PREFIX("BTEXpvr\0", 8);

class CImageLoaderPVRTest : public ::testing::Test
{
protected:
    /// The texture header of bytes; false when refused.
    bool header(const std::string& bytes, STextureDesc& desc)
    {
        const auto file = memoryFile(bytes, "t.pvr");
        return loader->loadTextureHeader(file.get(), desc);
    }

    boost::intrusive_ptr<IImageLoader> loader = createImageLoaderPVR();
    testing_support::CapturingLogger logger;
};

TEST_F(CImageLoaderPVRTest, TextureHeaders)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        E_PIXEL_FORMAT format;
        E_TEXTURE_TYPE type;
        bool mipmaps;
    };
    const Case cases[] = {
        {"PVRTC 4 bpp", pvrFile(8, 8, 13, 0, 32, 1, 32), EPF_COMPRESSED_RGB_PVRTC_4BPP, ETT_2D,
         false},
        {"PVRTC 4 bpp with alpha", pvrFile(8, 8, 13 | 0x8000, 0, 32, 1, 32),
         EPF_COMPRESSED_RGBA_PVRTC_4BPP, ETT_2D, false},
        {"twiddled PVRTC", pvrFile(8, 8, 25 | 0x200, 0, 32, 1, 32), EPF_COMPRESSED_RGB_PVRTC_4BPP,
         ETT_2D, false},
        {"DXT1 with alpha", pvrFile(4, 4, 32 | 0x8000, 0, 8, 1, 8), EPF_COMPRESSED_RGBA_S3TC_DXT1,
         ETT_2D, false},
        {"256 x 128 mipmapped", pvrFile(256, 128, 22 | 0x100, 8, 43691, 1, 43691), EPF_L8, ETT_2D,
         true},
        {"cube map", pvrFile(4, 4, 19 | 0x1000, 0, 32, 6, 192), EPF_R5G6B5, ETT_CUBE_MAP, false},
        {"BTEX", BTEX_PREFIX + pvrFile(2, 2, 18, 0, 16, 1, 16), EPF_R8G8B8A8, ETT_2D, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        STextureDesc desc;
        ASSERT_TRUE(header(c.bytes, desc));
        EXPECT_EQ(c.format, desc.PixelFormat);
        EXPECT_EQ(c.type, desc.Type);
        EXPECT_EQ(c.mipmaps, desc.HasMipmaps);
        EXPECT_TRUE(logger.lines.empty());
    }
}

TEST_F(CImageLoaderPVRTest, BadHeadersAreRefused)
{
    std::string badTag = pvrFile(2, 2, 18, 0, 16, 1, 16);
    badTag[47] = '?';
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"incomplete chain", pvrFile(256, 128, 22 | 0x100, 7, 43690, 1, 43690),
         "loading t.pvr: incomplete mipmap chain not supported"},
        {"cube holding five faces", pvrFile(4, 4, 19 | 0x1000, 0, 32, 6, 160),
         "loading t.pvr: file size mismatches header info"},
        {"trailing bytes", pvrFile(2, 2, 18, 0, 16, 1, 17),
         "loading t.pvr: file size mismatches header info"},
        {"data size of a smaller chain", pvrFile(32768, 32768, 18, 0, 16, 1, 16),
         "loading t.pvr: data size 16 is not the 4294967296 bytes of a 32768x32768x1 "
         "R8G8B8A8 chain"},
        {"data size beyond the chain", pvrFile(2, 2, 18, 0, 20, 1, 20),
         "loading t.pvr: data size 20 is not the 16 bytes of a 2x2x1 R8G8B8A8 chain"},
        {"twiddled R8G8B8A8", pvrFile(2, 2, 0x212, 0, 16, 1, 16),
         "loading t.pvr: twiddled format not supported"},
        {"unknown pixel type", pvrFile(2, 2, 99, 0, 16, 1, 16),
         "loading t.pvr: pixel format 0x63 not supported"},
        {"bad tag", badTag, nullptr},
        {"mipmap flag without a count", pvrFile(2, 2, 18 | 0x100, 0, 16, 1, 16), nullptr},
        {"cube of 5 surfaces", pvrFile(4, 4, 19 | 0x1000, 0, 32, 5, 160), nullptr},
        {"short header", pvrFile(2, 2, 18, 0, 16, 1, 0).substr(0, 40), nullptr},
        {"huge size", pvrFile(0x10000000, 0x10000000, 18, 0, 16, 1, 16), nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        STextureDesc desc;
        EXPECT_FALSE(header(c.bytes, desc));
        if (c.message == nullptr)
        {
            EXPECT_TRUE(logger.lines.empty());
            continue;
        }
        ASSERT_EQ(1u, logger.lines.size());
        EXPECT_EQ(c.message, logger.lines[0].text);
    }
}

TEST_F(CImageLoaderPVRTest, ImagesOfTheirOwnFormatsOnly)
{
    // R5G6B5 4 x 4 with its chain (32 + 8 + 2 bytes).
    const std::string file = pvrFile(4, 4, 19 | 0x100, 2, 42, 1, 42);
    const auto image = testing_support::loadBytes(*loader, file, "t.pvr");
    ASSERT_TRUE(image);
    EXPECT_EQ(EPF_R5G6B5, image->getColorFormat());
    EXPECT_EQ(2u, image->getMipLevelCount());
    EXPECT_EQ(0, std::memcmp(file.data() + 52, image->getData(), 42));
    EXPECT_EQ(image->getData() + 40, image->getMipLevels()[1]);
    EXPECT_TRUE(testing_support::loadBytes(*loader, BTEX_PREFIX + file, "t.btex"));

    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"pixel type 5", pvrFile(2, 2, 5, 0, 16, 1, 16), "PVR loader: unsupported format"},
        {"data cut short", pvrFile(4, 4, 19, 0, 32, 1, 20), "corrupt PVR file: t.pvr"},
        {"data size below the chain", pvrFile(4, 4, 19 | 0x100, 2, 32, 1, 42),
         "corrupt PVR file: t.pvr"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        logger.lines.clear();
        EXPECT_FALSE(testing_support::loadBytes(*loader, c.bytes, "t.pvr"));
        ASSERT_EQ(1u, logger.lines.size());
        EXPECT_EQ(c.message, logger.lines[0].text);
    }
}

TEST_F(CImageLoaderPVRTest, PlainAndPrefixedFilesFillIdenticalTextures)
{
    const std::string file = pvrFile(4, 4, 22 | 0x100, 2, 21, 1, 21);
    for (const std::string& bytes : {file, BTEX_PREFIX + file})
    {
        const auto source = memoryFile(bytes, "t.btex");
        STextureDesc desc;
        ASSERT_TRUE(loader->loadTextureHeader(source.get(), desc));
        const boost::intrusive_ptr<ITexture> texture =
            new (memory::EMH_DEFAULT) ITexture("t", nullptr, desc);
        ASSERT_TRUE(loader->loadTextureData(source.get(), texture, desc));
        ASSERT_NE(nullptr, texture->getData());
        EXPECT_EQ(0, std::memcmp(file.data() + 52, texture->getData(), 21));
    }
}

TEST_F(CImageLoaderPVRTest, RecognisesTagPrefixAndExtension)
{
    const std::string file = pvrFile(2, 2, 18, 0, 16, 1, 16);
    EXPECT_TRUE(loader->isALoadableFileFormat(memoryFile(file, "a").get()));
    EXPECT_TRUE(loader->isALoadableFileFormat(memoryFile(BTEX_PREFIX, "a").get()));
    EXPECT_FALSE(loader->isALoadableFileFormat(memoryFile(file.substr(0, 51), "a").get()));
    EXPECT_FALSE(loader->isALoadableFileFormat(nullptr));
    EXPECT_TRUE(loader->isALoadableFileExtension("x.pvr"));
    EXPECT_TRUE(loader->isALoadableFileExtension("x.btex.zip"));
    EXPECT_FALSE(loader->isALoadableFileExtension("x.PVR"));
}

}  // namespace
