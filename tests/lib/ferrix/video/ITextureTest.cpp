#include "ferrix/video/ITexture.h"

#include "ferrix/memory/allocHooks.h"

#include <gtest/gtest.h>

namespace
{

using namespace ferrix::video;
using ferrix::core::u32;
using ferrix::core::u8;

TEST(ITextureTest, LevelOffsetsFollowTheMipmapChain)
{
    struct Case
    {
        const char* name;
        u8 type;
        u8 format;
        int width;
        int height;
        u32 depth;
        bool mipmaps;
        u32 levels;
        u32 offsets[5];
    };
    const Case cases[] = {
        {"RGBA 8 x 4", ETT_2D, EPF_R8G8B8A8, 8, 4, 1, true, 4, {0, 128, 160, 168, 172}},
        {"no mipmaps", ETT_2D, EPF_R8G8B8A8, 8, 4, 1, false, 1, {0, 128}},
        // Blocks of 4 x 4 pixels and 8 bytes; small levels still take a whole block.
        {"DXT1 8 x 8", ETT_2D, EPF_COMPRESSED_RGB_S3TC_DXT1, 8, 8, 1, true, 4, {0, 32, 40, 48, 56}},
        {"L8 4 x 4 x 4", ETT_3D, EPF_L8, 4, 4, 4, true, 3, {0, 64, 72, 73}},
    };
    for (const Case& c : cases)
    {
        STextureDesc desc;
        desc.Type = c.type;
        desc.PixelFormat = c.format;
        desc.Width = c.width;
        desc.Height = c.height;
        desc.Depth = c.depth;
        desc.HasMipmaps = c.mipmaps;
        const boost::intrusive_ptr<ITexture> texture(new ITexture("t", nullptr, desc));
        ASSERT_EQ(texture->getLevelCount(), c.levels) << c.name;
        for (u32 level = 0; level <= c.levels; ++level)
        {
            EXPECT_EQ(texture->getLevelOffset(level), c.offsets[level]) << c.name << " " << level;
        }
        EXPECT_EQ(texture->getLevelSize(c.levels), 0u) << c.name;
    }
}

TEST(ITextureTest, SetDataMarksEverythingChangedAndReleasesOwnedData)
{
    STextureDesc desc;
    desc.Type = ETT_CUBE_MAP;
    desc.Width = 2;
    desc.Height = 2;
    desc.HasMipmaps = true;
    const boost::intrusive_ptr<ITexture> texture(new ITexture("t", nullptr, desc));
    EXPECT_FALSE(texture->isLevelChanged(5, 1));
    // Owned blocks are released when replaced and with the texture (the leak checker watches).
    texture->setData(new (ferrix::memory::EMH_DEFAULT) u8[16], true, false);
    EXPECT_NE(texture->getState() & ITexture::ESF_OWNS_DATA, 0);
    EXPECT_TRUE(texture->isLevelChanged(5, 1));
    EXPECT_EQ(texture->getChanges(), ITexture::ECF_DATA);
    texture->setData(new (ferrix::memory::EMH_DEFAULT) u8[16], true, true);
    EXPECT_NE(texture->getState() & ITexture::ESF_LEVEL0_ONLY, 0);
    u8 borrowed[16] = {};
    texture->setData(borrowed, false, false);
    EXPECT_EQ(texture->getState() & (ITexture::ESF_OWNS_DATA | ITexture::ESF_LEVEL0_ONLY), 0);
    EXPECT_EQ(texture->getData(), borrowed);
}

}  // namespace
