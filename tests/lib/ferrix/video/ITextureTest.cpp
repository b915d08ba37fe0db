#include "ferrix/video/ITexture.h"

#include "ferrix/debugger/CDebugger.h"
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
    // A new texture has everything to make: every parameter and every face and level.
    EXPECT_EQ(texture->getChanges(), ITexture::ECF_INITIAL);
    EXPECT_TRUE(texture->isLevelChanged(5, 1));
    texture->clearChangedLevels();
    texture->clearChanges(0xFFFF);
    // Owned blocks are released when replaced and with the texture (the leak checker watches).
    texture->setData(new (ferrix::memory::EMH_DEFAULT) u8[16], true, false);
    EXPECT_NE(texture->getState() & ITexture::ESF_OWNS_DATA, 0);
    EXPECT_TRUE(texture->isLevelChanged(5, 1));
    EXPECT_EQ(texture->getChanges(), ITexture::ECF_DATA);
    // Switching to level-0-only data leaves no bit of a level that is not stored.
    texture->setData(new (ferrix::memory::EMH_DEFAULT) u8[16], true, true);
    EXPECT_NE(texture->getState() & ITexture::ESF_LEVEL0_ONLY, 0);
    EXPECT_TRUE(texture->isLevelChanged(5, 0));
    EXPECT_FALSE(texture->isLevelChanged(5, 1));
    u8 borrowed[16] = {};
    texture->setData(borrowed, false, false);
    EXPECT_EQ(texture->getState() & (ITexture::ESF_OWNS_DATA | ITexture::ESF_LEVEL0_ONLY), 0);
    EXPECT_EQ(texture->getData(), borrowed);
    // The same pointer again changes nothing.
    texture->clearChangedLevels();
    texture->clearChanges(0xFFFF);
    texture->setData(borrowed, false, false);
    EXPECT_EQ(texture->getChanges(), 0);
    EXPECT_FALSE(texture->isLevelChanged(0, 0));
}

TEST(ITextureTest, NewTexturesStartFromTheirDescription)
{
    STextureDesc desc;
    desc.Width = 256;
    desc.Height = 64;
    desc.HasMipmaps = true;
    const boost::intrusive_ptr<ITexture> mipmapped(new ITexture("m", nullptr, desc));
    EXPECT_EQ(mipmapped->getLevelCount(), 9u);
    EXPECT_EQ(mipmapped->getMaxLOD(), 8.0f);
    EXPECT_EQ(mipmapped->getMinFilter(), ETFT_LINEAR_MIPMAP_NEAREST);
    EXPECT_EQ(mipmapped->getMagFilter(), ETFT_LINEAR);
    EXPECT_EQ(mipmapped->getMaxAnisotropy(), 1.0f);
    EXPECT_EQ(mipmapped->getWrapS(), ETC_REPEAT);

    desc.HasMipmaps = false;
    const boost::intrusive_ptr<ITexture> single(new ITexture("s", nullptr, desc));
    EXPECT_EQ(single->getMinFilter(), ETFT_LINEAR);
    single->clearChanges(0xFFFF);
    // One level cannot be filtered between levels.
    single->setMinFilter(ETFT_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(single->getMinFilter(), ETFT_LINEAR);
    EXPECT_EQ(single->getChanges(), 0);
    single->setMinFilter(ETFT_NEAREST);
    single->setWrap(ETC_CLAMP_TO_EDGE);
    single->setMagFilter(ETFT_LINEAR);
    EXPECT_EQ(single->getChanges(), ITexture::ECF_MIN_FILTER | ITexture::ECF_WRAP_S |
                                        ITexture::ECF_WRAP_T | ITexture::ECF_WRAP_R);
}

TEST(ITextureTest, MappingNestsOnOneSurfaceAndAllocatesTheClientCopy)
{
    STextureDesc desc;
    desc.Type = ETT_CUBE_MAP;
    desc.PixelFormat = EPF_L8;
    desc.Width = 8;
    desc.Height = 8;
    desc.HasMipmaps = true;
    const boost::intrusive_ptr<ITexture> texture(new ITexture("t", nullptr, desc));
    const auto face = [](int f) { return static_cast<E_TEXTURE_CUBE_MAP_FACE>(f); };
    ferrix::debugger::CDebugger debugger;
    debugger.init(nullptr);
    // The first CPU mapping allocates the whole client copy.
    auto* level0 = static_cast<u8*>(texture->map(4, face(0), 0));
    ASSERT_NE(level0, nullptr);
    EXPECT_EQ(level0, texture->getData());
    EXPECT_TRUE(texture->isWholeDataMapped());
    EXPECT_EQ(texture->lock(), level0) << "the same surface nests";
    EXPECT_EQ(texture->map(4, face(0), 1), nullptr) << "another level while mapped";
    texture->unlock();
    EXPECT_EQ(texture->getMapping().Count, 1);
    texture->unmap();
    EXPECT_EQ(texture->getMapping().Count, 0);
    // Face 1 starts at the chain (64 + 16 + 4 + 1 bytes) rounded up to 128 bytes.
    EXPECT_EQ(static_cast<u8*>(texture->map(5, face(1), 2)), level0 + 128 + 80);
    EXPECT_FALSE(texture->isWholeDataMapped());
    EXPECT_TRUE(texture->isLevelChanged(1, 2));
    texture->unmap();
    EXPECT_EQ(texture->map(4, face(6), 0), nullptr) << "no such face";
    EXPECT_EQ(texture->map(4, face(0), 4), nullptr) << "no such level";
    // Every map and unmap shows in the profiler.
    EXPECT_EQ(6u, debugger.getEventCount(ferrix::debugger::EEK_TEX_LOCK));
    EXPECT_EQ(3u, debugger.getEventCount(ferrix::debugger::EEK_TEX_UNLOCK));
}

TEST(ITextureTest, CopyParametersTakesSamplingButNotWrapR)
{
    STextureDesc desc;
    desc.Width = 8;
    desc.Height = 8;
    desc.HasMipmaps = true;
    const boost::intrusive_ptr<ITexture> source(new ITexture("a", nullptr, desc));
    source->setMinFilter(ETFT_LINEAR_MIPMAP_LINEAR);
    source->setMagFilter(ETFT_NEAREST);
    source->setWrap(ETC_CLAMP_TO_EDGE);

    const boost::intrusive_ptr<ITexture> mipmapped(new ITexture("b", nullptr, desc));
    mipmapped->clearChanges(0xFFFF);
    mipmapped->copyParametersFrom(*source);
    EXPECT_EQ(mipmapped->getMinFilter(), ETFT_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(mipmapped->getMagFilter(), ETFT_NEAREST);
    EXPECT_EQ(mipmapped->getWrapT(), ETC_CLAMP_TO_EDGE);
    EXPECT_EQ(mipmapped->getWrapR(), ETC_REPEAT);
    EXPECT_EQ(mipmapped->getChanges(), ITexture::ECF_MIN_FILTER | ITexture::ECF_MAG_FILTER |
                                           ITexture::ECF_WRAP_S | ITexture::ECF_WRAP_T);

    // A texture of one level keeps its own filter, and its highest level follows the source.
    desc.HasMipmaps = false;
    const boost::intrusive_ptr<ITexture> single(new ITexture("c", nullptr, desc));
    single->copyParametersFrom(*source);
    EXPECT_EQ(single->getMinFilter(), ETFT_LINEAR);
    EXPECT_EQ(single->getMaxLOD(), 3.0f);
}

TEST(ITextureTest, TheNameTablesEndInNullAndUnknownValuesPrintUnknown)
{
    EXPECT_STREQ(getStringsInternal(static_cast<E_TEXTURE_LAYOUT*>(nullptr))[2], "Tiled 32");
    EXPECT_EQ(getStringsInternal(static_cast<E_TEXTURE_LAYOUT*>(nullptr))[ETL_COUNT], nullptr);
    EXPECT_STREQ(getStringsInternal(static_cast<E_TEXTURE_FILTER_TYPE*>(nullptr))[4],
                 "Nearest Mipmap Linear");
    EXPECT_EQ(getStringsInternal(static_cast<E_TEXTURE_FILTER_TYPE*>(nullptr))[ETFT_COUNT],
              nullptr);
    EXPECT_STREQ(getTextureLayoutName(7), "unknown");
    EXPECT_STREQ(getTextureTypeName(255), "unknown");
}

}  // namespace
