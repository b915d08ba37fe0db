#include "ferrix/video/CTextureManager.h"

#include "ferrix/IDevice.h"
#include "ferrix/io/IWriteFile.h"
#include "ferrix/video/IImageWriter.h"
#include "ferrix/video/IVideoDriver.h"
#include "ferrix/video/textureNames.h"
#include "io/IoTestSupport.h"
#include "support/CapturingLogger.h"
#include "support/WindowlessDevice.h"
#include "video/CNullDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{

using namespace ferrix::video;
using ferrix::core::u8;
using TexturePtr = boost::intrusive_ptr<ITexture>;

/// A null driver that can be told which texture features it has.
class FeatureDriver : public CNullDriver
{
public:
    explicit FeatureDriver(ferrix::IDevice* device) : CNullDriver(device, {64, 64}) {}
    using IVideoDriver::setFeatures;
};

/// A device with the engine's file system and a null driver.
class FileDevice : public testing_support::WindowlessDevice
{
public:
    FileDevice() { m_videoDriver = ferrix::adopt(new FeatureDriver(this)); }

    FeatureDriver& driver() { return *static_cast<FeatureDriver*>(m_videoDriver.get()); }
};

class CTextureManagerTest : public ::testing::Test
{
protected:
    CTextureManagerTest() : m_device(new FileDevice())
    {
        m_logger.setLogLevel(ferrix::ELL_INFORMATION);
    }
    ~CTextureManagerTest() override { m_device->drop(); }

    CTextureManager& textures() { return *m_device->driver().getTextureManager(); }

    /// Writes bytes into a new file of the test's folder; its path.
    std::string writeFile(const char* name, const std::vector<u8>& bytes)
    {
        const std::string path = m_folder + "/" + name;
        std::FILE* file = std::fopen(path.c_str(), "wb");
        EXPECT_NE(file, nullptr);
        if (file != nullptr)
        {
            EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
            std::fclose(file);
        }
        return path;
    }

    /// A 2 × 2 uncompressed 24-bit TGA, top row first: red, green / blue, white.
    static std::vector<u8> tgaBytes()
    {
        std::vector<u8> bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0x20};
        const std::vector<u8> bgr = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
        bytes.insert(bytes.end(), bgr.begin(), bgr.end());
        return bytes;
    }
    std::string writeTGA(const char* name) { return writeFile(name, tgaBytes()); }

    /// A zip file of one stored member.
    static std::vector<u8> zipBytes(const std::string& memberName, const std::vector<u8>& data)
    {
        ferrix::core::u32 crc = 0xFFFFFFFFu;
        for (const u8 byte : data)
        {
            crc ^= byte;
            for (int bit = 0; bit < 8; ++bit)
            {
                crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320u : 0u);
            }
        }
        const auto size = static_cast<ferrix::core::u32>(data.size());
        const auto nameLength = static_cast<u8>(memberName.size());
        std::vector<u8> bytes = {0x50, 0x4B, 0x03, 0x04, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        for (const ferrix::core::u32 word : {~crc, size, size})
        {
            for (int shift = 0; shift < 32; shift += 8)
            {
                bytes.push_back(static_cast<u8>(word >> shift));
            }
        }
        bytes.insert(bytes.end(), {nameLength, 0, 0, 0});
        bytes.insert(bytes.end(), memberName.begin(), memberName.end());
        bytes.insert(bytes.end(), data.begin(), data.end());
        return bytes;
    }

    bool hasLine(const std::string& text, ferrix::ELOG_LEVEL level) const
    {
        for (const auto& line : m_logger.lines)
        {
            if (line.text == text && line.level == level)
            {
                return true;
            }
        }
        return false;
    }

    static STextureDesc desc2D(ferrix::core::s32 size, E_PIXEL_FORMAT format = EPF_R8G8B8A8)
    {
        STextureDesc desc;
        desc.PixelFormat = static_cast<u8>(format);
        desc.Width = size;
        desc.Height = size;
        return desc;
    }

    FileDevice* m_device;
    testing_support::CapturingLogger m_logger;
    const testing_support::TempDir m_scratch;
    const std::string m_folder = m_scratch.path;
};

TEST_F(CTextureManagerTest, TakenNamesGiveTheSameTextureOrLetterSuffixes)
{
    const TexturePtr first = textures().addTexture("t", desc2D(1), false);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getName(), "t");
    EXPECT_EQ(textures().addTexture("t", desc2D(1), true), first);
    EXPECT_TRUE(hasLine("adding texture t: name exists already", ferrix::ELL_INFORMATION));

    // The suffixes run A to Z, AA to AZ, then BAA.
    std::vector<TexturePtr> kept;
    for (int i = 0; i < 53; ++i)
    {
        kept.push_back(textures().addTexture("t", desc2D(1), false));
        ASSERT_TRUE(kept.back());
    }
    EXPECT_EQ(kept[0]->getName(), "tA");
    EXPECT_EQ(kept[1]->getName(), "tB");
    EXPECT_EQ(kept[25]->getName(), "tZ");
    EXPECT_EQ(kept[26]->getName(), "tAA");
    EXPECT_EQ(kept[51]->getName(), "tAZ");
    EXPECT_EQ(kept[52]->getName(), "tBAA");
    EXPECT_EQ(textures().getId("tBAA"), 53);
    EXPECT_EQ(textures().getProperties(53)->PixelFormat, EPF_R8G8B8A8);

    // No room for a suffix: the existing texture comes back.
    const std::string longName(CTextureManager::MAX_UNIQUE_NAME_LENGTH - 1, 'n');
    const TexturePtr longOne = textures().addTexture(longName.c_str(), desc2D(1), false);
    EXPECT_EQ(textures().addTexture(longName.c_str(), desc2D(1), false), longOne);
    // (The logger keeps the first 511 characters of a line.)
    EXPECT_EQ(m_logger.lines.back().text.rfind("adding texture nnn", 0), 0u);
    EXPECT_EQ(m_logger.lines.back().level, ferrix::ELL_ERROR);

    // The driver's refusal adds nothing.
    EXPECT_FALSE(textures().addTexture("odd", desc2D(3), false));
    EXPECT_EQ(textures().getId("odd"), CTextureManager::INVALID_ID);
    EXPECT_FALSE(textures().addTexture(nullptr, desc2D(1), false));
}

TEST_F(CTextureManagerTest, IdsHintsAndListedTextures)
{
    const TexturePtr plain = textures().addTexture({2, 2}, "plain", EPF_R8G8B8A8, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(textures().getId("plain"), plain->getId());
    EXPECT_EQ(ETL_LINEAR, plain->getLayoutHint());
    struct Case
    {
        ferrix::core::u32 flags;
        ferrix::core::u32 hint;
    };
    for (const Case& c :
         {Case{CTextureManager::EF_UNIFORM_PITCH_HINT, ETL_LINEAR_UNIFORM_PITCH},
          Case{CTextureManager::EF_SWIZZLED_HINT, ETL_SWIZZLED},
          Case{CTextureManager::EF_SWIZZLED_HINT | CTextureManager::EF_UNIFORM_PITCH_HINT,
               ETL_SWIZZLED}})
    {
        const SScopedTextureManagerFlag flags(&textures(), c.flags, true);
        EXPECT_EQ(c.hint,
                  textures().addTexture({2, 2}, "hinted", EPF_R8G8B8A8, false)->getLayoutHint());
        EXPECT_EQ(c.hint,
                  textures()
                      .addTexture("image", textures().createImage(EPF_R8G8B8, {2, 2}), false)
                      ->getLayoutHint());
    }

    STextureDesc listed = desc2D(2);
    listed.Listed = true;
    TexturePtr first = textures().addTexture("listed", listed, false);
    const TexturePtr again = textures().addTexture("listed", listed, true);
    EXPECT_EQ(first, again);
    ASSERT_EQ(1u, textures().getListedTextures().size());
    EXPECT_EQ(first.get(), textures().getListedTextures()[0]);
    // Leaving the cache takes the texture off the list; a forced removal leaves it uncached.
    const ferrix::core::u16 id = first->getId();
    EXPECT_TRUE(textures().remove(id, true));
    EXPECT_TRUE(textures().getListedTextures().empty());
    EXPECT_EQ(CTextureManager::INVALID_ID, first->getId());
}

TEST_F(CTextureManagerTest, RemovalLeavesTexturesHeldElsewhereUnlessForced)
{
    TexturePtr held = textures().addTexture("held", desc2D(2), false);
    ITexture* loose = textures().addTexture("loose", desc2D(2), false).get();
    TexturePtr other = textures().addTexture("other", desc2D(2), false);
    ASSERT_TRUE(held && loose && other);

    EXPECT_FALSE(textures().removeTexture(held.get()));
    EXPECT_EQ(textures().getId(held.get()), 0);
    EXPECT_FALSE(textures().remove(0, false));
    EXPECT_TRUE(textures().removeTexture(loose));
    EXPECT_EQ(textures().getId("loose"), CTextureManager::INVALID_ID);
    // The lowest free id is handed out next.
    EXPECT_EQ(textures().getId(textures().addTexture("again", desc2D(2), false).get()), 1);

    // The reference form drops the caller's reference first, so the texture can go.
    EXPECT_TRUE(textures().removeTexture(other));
    EXPECT_FALSE(other);
    EXPECT_EQ(textures().getTextureCount(), 2u);

    EXPECT_EQ(textures().removeAll(false), 1u);
    EXPECT_EQ(textures().getId("held"), 0);
    EXPECT_EQ(textures().removeAll(true), 1u);
    EXPECT_EQ(textures().getTextureCount(), 0u);
    EXPECT_EQ(held->getReferenceCount(), 1);

    // A texture that is not the cached one of its name is not removed in its place.
    const TexturePtr twin = m_device->driver().createTexture("twin", desc2D(2));
    const TexturePtr cachedTwin = textures().addTexture("twin", desc2D(2), false);
    EXPECT_FALSE(textures().removeTexture(twin.get()));
    EXPECT_EQ(textures().get(textures().getId("twin")), cachedTwin);
}

TEST_F(CTextureManagerTest, PlaceHoldersPerKindAndTypeAreMadeOnceAndFreedWhenUnused)
{
    m_device->driver().setFeatures(EDF_TEXTURE_2D | EDF_TEXTURE_CUBE_MAP);
    struct Case
    {
        CTextureManager::E_PLACE_HOLDER kind;
        E_TEXTURE_TYPE type;
        const char* name;
        std::vector<u8> color;
    };
    const Case cases[] = {
        {CTextureManager::EPH_TEXTURE_NOT_FOUND,
         ETT_2D,
         "ferrix::texture-not-found-2d",
         {255, 0, 128, 255}},
        {CTextureManager::EPH_TEXTURE_BIND_FAILED,
         ETT_2D,
         "ferrix::texture-bind-failed-2d",
         {55, 215, 55, 255}},
        {CTextureManager::EPH_TEXTURE_NOT_FOUND,
         ETT_CUBE_MAP,
         "ferrix::texture-not-found-cube-map",
         {255, 0, 128, 255}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ITexture* placeHolder = textures().getPlaceHolder(c.kind, c.type);
        ASSERT_NE(placeHolder, nullptr);
        EXPECT_EQ(placeHolder->getName(), c.name);
        EXPECT_EQ(placeHolder->getWidth(), 1);
        EXPECT_EQ(placeHolder->getMinFilter(), ETFT_NEAREST);
        EXPECT_EQ(placeHolder->getMagFilter(), ETFT_NEAREST);
        const ferrix::core::u32 faces = c.type == ETT_CUBE_MAP ? 6 : 1;
        for (ferrix::core::u32 face = 0; face < faces; ++face)
        {
            const u8* pixel = placeHolder->getData() + placeHolder->getDataOffset(face, 0);
            EXPECT_EQ(std::vector<u8>(pixel, pixel + 4), c.color) << face;
        }
        const ferrix::core::u32 count = textures().getTextureCount();
        EXPECT_EQ(textures().getPlaceHolder(c.kind, c.type), placeHolder);
        EXPECT_EQ(textures().getTextureCount(), count);
    }
    // Made with the log silenced, then the level comes back; a type the driver lacks has none.
    EXPECT_EQ(m_logger.getLogLevel(), ferrix::ELL_INFORMATION);
    EXPECT_EQ(textures().getPlaceHolder(CTextureManager::EPH_TEXTURE_NOT_FOUND, ETT_3D), nullptr);

    // Unused placeholders are let go; one held elsewhere stays.
    const TexturePtr held =
        textures().getPlaceHolder(CTextureManager::EPH_TEXTURE_BIND_FAILED, ETT_2D);
    textures().clearPlaceHolders();
    EXPECT_EQ(textures().removeAll(false), 2u);
    EXPECT_EQ(textures().getPlaceHolder(CTextureManager::EPH_TEXTURE_BIND_FAILED, ETT_2D),
              held.get());
    EXPECT_EQ(textures().getTextureCount(), 1u);
    EXPECT_NE(textures().getPlaceHolder(CTextureManager::EPH_TEXTURE_NOT_FOUND, ETT_2D), nullptr);
    EXPECT_EQ(textures().getTextureCount(), 2u);

    // Removing a placeholder forgets its slot.
    ITexture* notFound = textures().getPlaceHolder(CTextureManager::EPH_TEXTURE_NOT_FOUND, ETT_2D);
    EXPECT_TRUE(textures().removeTexture(notFound));
    EXPECT_EQ(textures().getId("ferrix::texture-not-found-2d"), CTextureManager::INVALID_ID);
    EXPECT_NE(textures().getPlaceHolder(CTextureManager::EPH_TEXTURE_NOT_FOUND, ETT_2D), nullptr);
}

TEST_F(CTextureManagerTest, TGAFilesLoadOnceByPathWithTheirPixels)
{
    const std::string path = writeTGA("small.tga");
    struct Case
    {
        bool mipmapOption;
        ferrix::core::u32 levels;
    };
    for (const Case c : {Case{true, 2}, Case{false, 1}})
    {
        SCOPED_TRACE(c.levels);
        m_device->driver().setOption(EDO_TEXTURE_OPTION, c.mipmapOption);
        const TexturePtr texture = textures().getTexture(path.c_str());
        ASSERT_TRUE(texture);
        EXPECT_STREQ(texture->getName().c_str(), path.c_str());
        EXPECT_EQ(texture->getWidth(), 2);
        EXPECT_EQ(texture->getHeight(), 2);
        EXPECT_EQ(texture->getLevelCount(), c.levels);
        ASSERT_EQ(texture->getPixelFormat(), static_cast<ferrix::core::u32>(EPF_R8G8B8));
        // The null driver keeps the client copy, which must not be the image's.
        const u8* data = texture->getData();
        ASSERT_NE(data, nullptr);
        const std::vector<u8> rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        EXPECT_EQ(std::vector<u8>(data, data + 12), rgb);
        EXPECT_TRUE(hasLine("Loaded texture: " + path, ferrix::ELL_INFORMATION));

        const ferrix::core::u16 id = textures().getId(path.c_str());
        EXPECT_STREQ(textures().getProperties(id)->Path.c_str(), path.c_str());
        EXPECT_EQ(textures().getProperties(id)->PixelFormat, EPF_R8G8B8);
        EXPECT_EQ(textures().getTexture(path.c_str()), texture);
        // A name of one's own loads the file again under it.
        const TexturePtr named = textures().getTexture(path.c_str(), "named");
        ASSERT_TRUE(named);
        EXPECT_NE(named, texture);
        EXPECT_EQ(textures().removeAll(true), 2u);
    }
}

TEST_F(CTextureManagerTest, ImageMipLevelsAreTakenOnlyWhenAskedForAndWhole)
{
    struct Case
    {
        bool mipmapOption;
        bool useFileMipmaps;
        ferrix::core::u32 levels;
        bool generated;
    };
    const Case cases[] = {{true, true, 2, false}, {true, false, 2, true}, {false, false, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.mipmapOption << c.useFileMipmaps);
        m_device->driver().setOption(EDO_TEXTURE_OPTION, c.mipmapOption);
        textures().setFlags(CTextureManager::EF_USE_FILE_MIPMAPS, c.useFileMipmaps);
        const boost::intrusive_ptr<CImage> image(new (ferrix::memory::EMH_DEFAULT)
                                                     CImage(EPF_R8G8B8A8, {2, 2}, true));
        std::fill(image->getData(), image->getData() + 16, u8(200));
        std::fill(image->getMipLevels()[0], image->getMipLevels()[0] + 4, u8(15));
        const TexturePtr texture = textures().addTexture("image", image, false);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->getLevelCount(), c.levels);
        EXPECT_EQ((texture->getState() & ITexture::ESF_LEVEL0_ONLY) != 0, c.generated);
        ASSERT_NE(texture->getData(), image->getData());
        EXPECT_EQ(texture->getData()[15], 200);
        if (c.levels > 1 && !c.generated)
        {
            EXPECT_EQ(texture->getData()[texture->getDataOffset(0, 1)], 15);
        }
        EXPECT_EQ(textures().removeAll(true), 1u);
    }
}

TEST_F(CTextureManagerTest, ZippedTextureFilesLoadThroughTheMemberOfTheirOwnName)
{
    const std::string zipped = writeFile("zipped.tga", zipBytes("zipped.tga", tgaBytes()));
    const TexturePtr texture = textures().getTexture(zipped.c_str());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->getWidth(), 2);
    EXPECT_EQ(texture->getData()[0], 255);

    const std::string stranger = writeFile("stranger.tga", zipBytes("other.tga", tgaBytes()));
    EXPECT_FALSE(textures().getTexture(stranger.c_str()));
    EXPECT_TRUE(hasLine("Could not load texture: " + stranger, ferrix::ELL_ERROR));
}

TEST_F(CTextureManagerTest, MissingOrUnreadableFilesGiveNull)
{
    const std::string missing = m_folder + "/missing.tga";
    EXPECT_FALSE(textures().getTexture(missing.c_str()));
    EXPECT_TRUE(hasLine("Could not find texture file: " + missing, ferrix::ELL_ERROR));

    const std::string unknown = writeFile("notes.txt", {'h', 'e', 'l', 'l', 'o'});
    EXPECT_FALSE(textures().getTexture(unknown.c_str()));
    EXPECT_TRUE(hasLine("Could not load texture: " + unknown, ferrix::ELL_ERROR));
    EXPECT_EQ(textures().getTextureCount(), 0u);

    EXPECT_FALSE(textures().getTexture(static_cast<ferrix::io::IReadFile*>(nullptr), "x", false));
    EXPECT_FALSE(textures().createImageFromFile(missing.c_str()));
    EXPECT_TRUE(hasLine("Could not open file of image: " + missing, ferrix::ELL_WARNING));
}

TEST_F(CTextureManagerTest, AFileNamesTheWriterOfItsFormat)
{
    // Each format known by the first bytes its writer puts in a file.
    const std::vector<u8> png = {0x89, 'P', 'N', 'G'};
    const std::vector<u8> jpeg = {0xFF, 0xD8};
    const std::vector<u8> tga = {0, 0, 2};
    const std::vector<std::pair<const char*, std::vector<u8>>> cases = {
        {".png", png}, {"shot.PNG", png}, {".jpg", jpeg}, {".jpeg", jpeg},        {".JPG", jpeg},
        {".tga", tga}, {"shot.TGA", tga}, {".shot", {}},  {"shot.png.jpg", jpeg}, {nullptr, {}}};
    const boost::intrusive_ptr<CImage> image =
        textures().createImage(EPF_R8G8B8, ferrix::core::dimension2d<ferrix::core::s32>(2, 2));
    for (const auto& [name, start] : cases)
    {
        IImageWriter* writer = textures().getImageWriter(name);
        ASSERT_EQ(writer != nullptr, !start.empty()) << (name != nullptr ? name : "null");
        if (writer == nullptr)
        {
            continue;
        }
        const std::string path = m_folder + "/written";
        {
            const boost::intrusive_ptr<ferrix::io::IWriteFile> file =
                ferrix::io::createWriteFile(path.c_str(), false);
            ASSERT_TRUE(file);
            ASSERT_TRUE(writer->writeImage(file.get(), image)) << name;
        }
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::vector<u8> read(start.size());
        EXPECT_EQ(std::fread(read.data(), 1, read.size(), file), read.size());
        std::fclose(file);
        EXPECT_EQ(read, start) << name;
    }
}

TEST_F(CTextureManagerTest, TextFormFindsTheTextureByNameOrReloadsItFromItsPath)
{
    IVideoDriver* driver = &m_device->driver();
    const TexturePtr plain = textures().addTexture("plain", desc2D(2), false);
    EXPECT_EQ(ferrix::io::toString(plain, driver), "<null>;plain");
    EXPECT_EQ(ferrix::io::fromString("<null>;plain", driver), plain);
    EXPECT_EQ(ferrix::io::toString(nullptr, driver), "");
    EXPECT_FALSE(ferrix::io::fromString("", driver));

    const std::string path = writeTGA("text.tga");
    ferrix::video::ITexture* loaded = textures().getTexture(path.c_str(), "loaded").get();
    ASSERT_NE(loaded, nullptr);
    const ferrix::core::stringc text = ferrix::io::toString(TexturePtr(loaded), driver);
    EXPECT_STREQ(text.c_str(), (path + ";loaded").c_str());
    EXPECT_EQ(ferrix::io::fromString(text, driver).get(), loaded);
    ASSERT_TRUE(textures().removeTexture(loaded));
    const TexturePtr reloaded = ferrix::io::fromString(text, driver);
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->getName(), "loaded");
    EXPECT_EQ(reloaded->getWidth(), 2);
}

TEST_F(CTextureManagerTest, ColorKeysClearMatchingPixelsAndMakeTheOthersOpaque)
{
    m_device->driver().setOption(EDO_TEXTURE_OPTION, false);
    const TexturePtr texture = textures().addTexture("keyed", desc2D(2, EPF_A8R8G8B8), false);
    ASSERT_TRUE(texture);
    auto* pixels = new (ferrix::memory::EMH_DEFAULT)
        ferrix::core::u32[4]{0x00FF00FFu, 0x80FF00FFu, 0x00123456u, 0x11FF00FEu};
    texture->setData(pixels, true, false);
    texture->clearChanges(ITexture::ECF_DATA);

    textures().makeColorKeyTexture(texture.get(), SColor(255, 255, 0, 255));
    const auto* keyed = reinterpret_cast<const ferrix::core::u32*>(texture->getData());
    const std::vector<ferrix::core::u32> expected = {0, 0, 0xFF123456u, 0xFFFF00FEu};
    EXPECT_EQ(std::vector<ferrix::core::u32>(keyed, keyed + 4), expected);
    EXPECT_NE(texture->getChanges() & ITexture::ECF_DATA, 0);

    // The key of a position: the pixel there.
    textures().makeColorKeyTexture(texture.get(),
                                   ferrix::core::position2d<ferrix::core::s32>(1, 1));
    keyed = reinterpret_cast<const ferrix::core::u32*>(texture->getData());
    EXPECT_EQ(keyed[3], 0u);
    EXPECT_EQ(keyed[2], 0xFF123456u);

    const TexturePtr rgba = textures().addTexture("rgba", desc2D(2), false);
    textures().makeColorKeyTexture(rgba.get(), SColor(255, 0, 0, 0));
    EXPECT_TRUE(hasLine("Error: Unsupported texture color format for making color key channel.",
                        ferrix::ELL_ERROR));
}

}  // namespace
