// Texture files through the texture manager of the OpenGL ES 2.0 driver, drawn and read back:
// DDS files made by nvcompress and ImageMagick, the PVR and BTEX files of the sample bundle.
#include "FerrixTestPaths.h"
#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CTextureManager.h"
#include "support/CapturingLogger.h"
#include "support/video/ES2DriverFixture.h"
#include "support/video/ImageFixtures.h"
#include "video/COpenGLExtensionSet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{

using namespace ferrix;
using namespace ferrix::video;
using Bytes = std::vector<core::u8>;

constexpr int SCREEN_PX = 64;

/// 16 × 16 opaque pixels, one colour per 4 × 4 block (so that block compression keeps them).
Bytes blockColours()
{
    Bytes rgb;
    for (int y = 0; y < 16; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            const int bx = x / 4;
            const int by = y / 4;
            rgb.push_back(static_cast<core::u8>(bx * 80));
            rgb.push_back(static_cast<core::u8>(by * 80));
            rgb.push_back(static_cast<core::u8>(255 - (bx + by) * 30));
        }
    }
    return rgb;
}

class CTextureManager_loadingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.ready());
        if (!testing_support::hasImageMagick() ||
            std::system("nvcompress >/dev/null 2>&1; test $? -ne 127") != 0)
        {
            FAIL() << "ImageMagick or nvcompress is missing; scripts/setup installs them";
        }
    }

    /// The texture of the file at path, loaded through the manager under name.
    boost::intrusive_ptr<ITexture> load(const std::string& path, const char* name)
    {
        const std::string bytes = testing_support::readBytes(path);
        const auto file = testing_support::memoryFile(bytes, name);
        return gl.driver->getTextureManager()->getTexture(file.get(), name, false);
    }

    /// texture (size × size texels) drawn over the screen with nearest filtering; the colour
    /// (R, G, B) of each texel's centre, top row first.
    Bytes drawn(const boost::intrusive_ptr<ITexture>& texture, int size)
    {
        texture->setMinFilter(ETFT_NEAREST);
        texture->setMagFilter(ETFT_NEAREST);
        COpenGLES2Driver& driver = *gl.driver;
        const boost::intrusive_ptr<C2DDriver> twoD(new (memory::EMH_DEFAULT) C2DDriver(&driver),
                                                   false);
        driver.setClearColor(SColor(255, 0, 0, 0));
        driver.clearBuffers(ECB_COLOR | ECB_DEPTH);
        EXPECT_TRUE(driver.beginScene());
        EXPECT_TRUE(driver.beginScene2D());
        twoD->draw2DImage(texture, core::rect<core::s32>(0, 0, SCREEN_PX, SCREEN_PX),
                          core::rect<core::s32>(0, 0, size, size), nullptr, nullptr, false);
        EXPECT_TRUE(driver.endScene2D());
        EXPECT_TRUE(driver.endScene());
        const boost::intrusive_ptr<CImage> shot = driver.createScreenShot();
        Bytes texels;
        if (!shot)
        {
            return texels;
        }
        const int step = SCREEN_PX / size;
        for (int y = 0; y < size; ++y)
        {
            for (int x = 0; x < size; ++x)
            {
                const core::u8* p = shot->getData() + (y * step + step / 2) * shot->getPitch() +
                                    (x * step + step / 2) * 3;
                texels.insert(texels.end(), p, p + 3);
            }
        }
        return texels;
    }

    testing_support::ES2DriverFixture gl{SCREEN_PX, SCREEN_PX};
};

/// The largest difference of two byte strings of equal length (256 when the lengths differ).
int worst(const Bytes& a, const Bytes& b)
{
    if (a.size() != b.size())
    {
        return 256;
    }
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        most = std::max(most, std::abs(int(a[i]) - int(b[i])));
    }
    return most;
}

TEST_F(CTextureManager_loadingTest, DDSFilesDrawAsImageMagickDecodesThem)
{
    if (!gl.driver->getExtensions().has(EGE_EXT_TEXTURE_COMPRESSION_S3TC))
    {
        FAIL() << "the context has no S3TC textures";
    }
    testing_support::TempDir dir;
    testing_support::writePam(dir / "in.pam", 16, 16, 3, blockColours());
    ASSERT_EQ(0, testing_support::runIn(dir.path, "convert in.pam in.png"));
    struct Case
    {
        const char* what;
        const char* command;
        E_PIXEL_FORMAT format;
        // The file's mipmaps are used; without them the driver generates the levels.
        bool fileLevels;
        int tolerance;
    };
    const Case cases[] = {
        {"DXT1 with mipmaps", "nvcompress -silent -bc1 in.png out.dds",
         EPF_COMPRESSED_RGBA_S3TC_DXT1, true, 8},
        {"DXT5 without mipmaps", "nvcompress -silent -bc3 -nomips in.png out.dds",
         EPF_COMPRESSED_RGBA_S3TC_DXT5, false, 8},
        {"uncompressed", "nvcompress -silent -rgb -nomips in.png out.dds", EPF_B8G8R8A8, false, 0},
        {"ImageMagick's DXT1", "convert in.png -define dds:compression=dxt1 out.dds",
         EPF_COMPRESSED_RGBA_S3TC_DXT1, true, 8},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(0, testing_support::runIn(dir.path, std::string(c.command) +
                                                          " >/dev/null && convert out.dds -depth "
                                                          "8 RGB:out.rgb"));
        const auto texture = load(dir / "out.dds", c.what);
        ASSERT_TRUE(texture);
        EXPECT_EQ(!c.fileLevels, (texture->getState() & ITexture::ESF_LEVEL0_ONLY) != 0);
        if (pixel_format::isCompressed(c.format))
        {
            EXPECT_EQ(c.format, texture->getPixelFormat()) << "uploaded compressed";
        }
        const std::string reference = testing_support::readBytes(dir / "out.rgb");
        EXPECT_LE(worst(Bytes(reference.begin(), reference.end()), drawn(texture, 16)),
                  c.tolerance);
    }
}

TEST_F(CTextureManager_loadingTest, CubeMapDDSFillsEveryFace)
{
    // Six faces of 4 × 4 B8G8R8A8 pixels, face f filled with the byte 40 × f + 10.
    std::string file("DDS ", 4);
    std::string header(124, '\0');
    const auto put = [&header](std::size_t offset, core::u32 value)
    {
        for (int i = 0; i < 4; ++i)
        {
            header[offset + i] = static_cast<char>(value >> (8 * i));
        }
    };
    put(0, 124);
    put(4, 0x1007);
    put(8, 4);
    put(12, 4);
    put(72, 32);
    put(76, 0x41);
    put(84, 32);
    put(88, 0xff0000);
    put(92, 0xff00);
    put(96, 0xff);
    put(100, 0xff000000);
    put(104, 0x1008);
    put(108, 0xfe00);
    file += header;
    for (int face = 0; face < 6; ++face)
    {
        file += std::string(64, static_cast<char>(40 * face + 10));
    }
    const auto memory = testing_support::memoryFile(file, "cube.dds");
    CTextureManager& manager = *gl.driver->getTextureManager();
    const testing_support::CapturingLogger logger;
    const SScopedTextureManagerFlag keep(&manager, CTextureManager::EF_KEEP_IMAGE_DATA, true);
    const auto texture = manager.getTexture(memory.get(), "cube", false);
    ASSERT_TRUE(texture);
    EXPECT_EQ(ETT_CUBE_MAP, texture->getType());
    ASSERT_NE(nullptr, texture->getData());
    for (core::u32 face = 0; face < 6; ++face)
    {
        const core::u8* start = texture->getData() + texture->getDataOffset(face, 0);
        EXPECT_EQ(Bytes(64, static_cast<core::u8>(40 * face + 10)), Bytes(start, start + 64))
            << "face " << face;
    }
    EXPECT_EQ(0, texture->getState() & ITexture::ESF_BIND_FAILED);
}

TEST_F(CTextureManager_loadingTest, SampleBundlePVRAndBTEXDraw)
{
    const std::string folder = std::string(FERRIX_SAMPLE_BUNDLE_DIR) + "/data/3d/textures/";
    // The tile's quadrants: red, green, blue, white; texel (4, 4) of each lies inside its
    // quadrant also after PVRTC's filtering between block centres.
    const Bytes quadrants = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    for (const char* name : {"sample_tile.pvr", "sample_tile.btex"})
    {
        SCOPED_TRACE(name);
        const auto texture = load(folder + name, name);
        ASSERT_TRUE(texture);
        const Bytes texels = drawn(texture, 16);
        ASSERT_EQ(16u * 16 * 3, texels.size());
        const int probes[4][2] = {{4, 4}, {12, 4}, {4, 12}, {12, 12}};
        for (int q = 0; q < 4; ++q)
        {
            const std::size_t at = 3 * (probes[q][1] * 16 + probes[q][0]);
            EXPECT_EQ(Bytes(quadrants.begin() + 3 * q, quadrants.begin() + 3 * q + 3),
                      Bytes(texels.begin() + static_cast<long>(at),
                            texels.begin() + static_cast<long>(at) + 3))
                << "quadrant " << q;
        }
    }
    // The PVR file keeps its mipmaps.
    EXPECT_EQ(5u, load(folder + "sample_tile.pvr", "again")->getLevelCount());
}

}  // namespace
