// Flash bitmaps becoming textures of the OpenGL ES 2.0 driver's texture manager, drawn and read
// back on a headless context.
#include "quire/bitmap_info_ogl.h"

#include "QuireTestPaths.h"
#include "quire/bitmap_character.h"
#include "quire/image.h"
#include "quire/membuf.h"
#include "quire/movie_def_impl.h"
#include "quire/render_handler.h"
#include "support/CapturingLogger.h"
#include "support/QuireTestSupport.h"
#include "support/video/ES2DriverFixture.h"

#include "ferrix/video/C2DDriver.h"
#include "ferrix/video/CImage.h"
#include "ferrix/video/CTextureManager.h"
#include "ferrix/video/IRenderTarget.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace ferrix::video;
using Rgb = std::array<int, 3>;

constexpr int BITMAP_SCREEN_PX = 64;

class bitmap_info_ogl : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(gl.ready()); }

    CTextureManager* textures() const { return gl.driver->getTextureManager(); }

    /// The bitmap's texture drawn over the screen with nearest filtering; the colour at the
    /// centre of each quadrant: top left, top right, bottom left, bottom right.
    std::vector<Rgb> quadrants(quire::bitmap_info_ogl& bitmap)
    {
        bitmap.set_min_filter(quire::bitmap_info::FILTER_NEAREST);
        bitmap.set_mag_filter(quire::bitmap_info::FILTER_NEAREST);
        bitmap.layout();
        COpenGLES2Driver& driver = *gl.driver;
        const boost::intrusive_ptr<C2DDriver> twoD(
            new (ferrix::memory::EMH_DEFAULT) C2DDriver(&driver), false);
        driver.setClearColor(SColor(255, 0, 0, 0));
        driver.clearBuffers(ECB_COLOR | ECB_DEPTH);
        EXPECT_TRUE(driver.beginScene());
        EXPECT_TRUE(driver.beginScene2D());
        const int w = bitmap.get_internal_width();
        const int h = bitmap.get_internal_height();
        twoD->draw2DImage(bitmap.get_texture(), {0, 0, BITMAP_SCREEN_PX, BITMAP_SCREEN_PX},
                          {0, 0, w, h}, nullptr, nullptr, false);
        EXPECT_TRUE(driver.endScene2D());
        EXPECT_TRUE(driver.endScene());
        const boost::intrusive_ptr<CImage> shot = driver.createScreenShot();
        std::vector<Rgb> colours;
        for (int y : {BITMAP_SCREEN_PX / 4, BITMAP_SCREEN_PX * 3 / 4})
        {
            for (int x : {BITMAP_SCREEN_PX / 4, BITMAP_SCREEN_PX * 3 / 4})
            {
                const ferrix::core::u8* p = shot->getData() + y * shot->getPitch() + x * 3;
                colours.push_back({p[0], p[1], p[2]});
            }
        }
        return colours;
    }

    testing_support::ES2DriverFixture gl{BITMAP_SCREEN_PX, BITMAP_SCREEN_PX};
};

const std::vector<Rgb> RED_GREEN_BLUE_WHITE = {
    {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

/// 4 x 4 pixels: red, green, blue and white 2 x 2 quadrants, alpha 255.
void paint_quadrants(quire::image_base& image, int bytesPerPixel)
{
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            const Rgb& c = RED_GREEN_BLUE_WHITE[(y / 2) * 2 + x / 2];
            std::uint8_t* p = image.m_data + y * image.m_pitch + x * bytesPerPixel;
            for (int i = 0; i < bytesPerPixel; ++i)
            {
                p[i] = static_cast<std::uint8_t>(i < 3 ? c[i] : 255);
            }
        }
    }
}

TEST_F(bitmap_info_ogl, PixelsBecomeATextureOnlyWhenFirstDrawn)
{
    quire::image_rgba rgba(4, 4);
    paint_quadrants(rgba, 4);
    quire::image_rgb rgb(4, 4);
    paint_quadrants(rgb, 3);
    const quire::smart_ptr<quire::bitmap_info_ogl> fromRgba(
        new quire::bitmap_info_ogl(gl.driver.get(), rgba, 1));
    const quire::smart_ptr<quire::bitmap_info_ogl> fromRgb(
        new quire::bitmap_info_ogl(gl.driver.get(), rgb, 2));
    const auto cached = textures()->getTextureCount();
    EXPECT_FALSE(fromRgba->is_layout());
    EXPECT_EQ(fromRgba->get_internal_width(), 4);
    EXPECT_EQ(textures()->getTextureCount(), cached);

    const ferrix::core::u32 options = gl.driver->getOptions();
    EXPECT_EQ(quadrants(*fromRgba), RED_GREEN_BLUE_WHITE);
    EXPECT_EQ(quadrants(*fromRgb), RED_GREEN_BLUE_WHITE);
    EXPECT_EQ(gl.driver->getOptions(), options);
    EXPECT_EQ(textures()->getFlags() & CTextureManager::EF_UNIFORM_PITCH_HINT, 0u);
    EXPECT_EQ(textures()->getProperties(fromRgba->get_texture()->getId())->PixelFormat,
              EPF_A8R8G8B8);
    EXPECT_EQ(textures()->getTextureCount(), cached + 2);
    const std::string name = fromRgba->get_texture()->getName().c_str();
    // Named by the serial the maker gives, never by an address that may repeat.
    EXPECT_EQ(name, "bitmap_info_ogl_1");
    EXPECT_STREQ(fromRgb->get_texture()->getName().c_str(), "bitmap_info_ogl_2");

    // A filter set once laid out applies at once.
    fromRgba->set_mag_filter(quire::bitmap_info::FILTER_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(fromRgba->get_texture()->getMagFilter(), ETFT_LINEAR_MIPMAP_LINEAR);

    // Unlaying an owned texture takes it out of the manager.
    fromRgba->unlayout();
    EXPECT_FALSE(fromRgba->is_layout());
    EXPECT_EQ(textures()->getId(name.c_str()), CTextureManager::INVALID_ID);
}

TEST_F(bitmap_info_ogl, AWritableBitmapKeepsItsClientCopyForLaterWrites)
{
    // The game's manager keeps no client copies; a glyph atlas written after its upload needs
    // one, and writing into it must not make the engine reallocate one with a warning.
    textures()->setFlags(CTextureManager::EF_KEEP_IMAGE_DATA, false);
    const std::vector<std::uint8_t> clear(16 * 16, 0);
    const quire::smart_ptr<quire::bitmap_info_ogl> atlas(
        new quire::bitmap_info_ogl(gl.driver.get(), 16, 16, clear.data(), 1));
    atlas->set_writable(true);
    testing_support::CapturingLogger logger;
    std::uint8_t* pixels = atlas->lock();
    ASSERT_NE(pixels, nullptr);
    atlas->unlock();
    EXPECT_TRUE(logger.lines.empty()) << logger.text();
    EXPECT_EQ(textures()->getFlags() & CTextureManager::EF_KEEP_IMAGE_DATA, 0u);
}

TEST_F(bitmap_info_ogl, EncodedImagesDecodeThroughTheTextureManager)
{
    const std::vector<std::uint8_t> png =
        quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/sample_tile.png");
    ASSERT_FALSE(png.empty());
    const quire::membuf file(png.data(), static_cast<int>(png.size()));
    const quire::smart_ptr<quire::bitmap_info_ogl> bitmap(
        new quire::bitmap_info_ogl(gl.driver.get(), 16, 16, file, 3));
    EXPECT_EQ(bitmap->get_width(), 16);
    EXPECT_FALSE(bitmap->is_layout());
    EXPECT_EQ(quadrants(*bitmap), RED_GREEN_BLUE_WHITE);
    EXPECT_EQ(bitmap->get_internal_width(), 16);
}

TEST_F(bitmap_info_ogl, ADamagedEncodedImageIsTriedOnceAndShowsNothing)
{
    std::vector<std::uint8_t> png =
        quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/sample_tile.png");
    ASSERT_GT(png.size(), 40u);
    png.resize(40);  // the header and a cut-off first chunk
    const quire::membuf file(png.data(), static_cast<int>(png.size()));
    const quire::smart_ptr<quire::bitmap_info_ogl> bitmap(
        new quire::bitmap_info_ogl(gl.driver.get(), 16, 16, file, 7));
    testing_support::CapturingLogger logger;
    bitmap->layout();
    const std::size_t lines = logger.lines.size();
    EXPECT_GE(lines, 1u) << "the refusal is logged";
    bitmap->layout();
    EXPECT_FALSE(bitmap->is_layout());
    EXPECT_EQ(logger.lines.size(), lines) << "and not tried again:\n" << logger.text();
}

TEST_F(bitmap_info_ogl, TexturesGivenFromOutsideStayInTheManager)
{
    const quire::smart_ptr<quire::bitmap_info_ogl> alpha(
        new quire::bitmap_info_ogl(gl.driver.get(), 8, 2, nullptr, 4));
    alpha->layout();
    ASSERT_TRUE(alpha->is_layout());
    EXPECT_EQ(textures()->getProperties(alpha->get_texture()->getId())->PixelFormat, EPF_A8);
    const std::string alphaName = alpha->get_texture()->getName().c_str();

    const boost::intrusive_ptr<ITexture> game =
        textures()->addTexture({32, 16}, "game_texture", EPF_A8R8G8B8, false);
    ASSERT_TRUE(game);
    // The bitmap takes the game texture's size and drops its own texture from the manager.
    alpha->set_texture(game.get());
    EXPECT_EQ(alpha->get_width(), 32);
    EXPECT_EQ(alpha->get_height(), 16);
    EXPECT_EQ(textures()->getId(alphaName.c_str()), CTextureManager::INVALID_ID);
    alpha->unlayout();
    EXPECT_NE(textures()->getId("game_texture"), CTextureManager::INVALID_ID);

    const quire::smart_ptr<quire::bitmap_info_ogl> target(
        new quire::bitmap_info_ogl(gl.driver.get(), 16, 8));
    ASSERT_TRUE(target->is_layout());
    EXPECT_EQ(std::string(target->get_texture()->getName().c_str()).rfind("quire_target", 0), 0u);
    EXPECT_EQ(target->get_texture()->getPixelFormat(), EPF_R8G8B8A8);
    EXPECT_NE(target->get_render_target(), nullptr);
}

TEST_F(bitmap_info_ogl, BitmapsOfWrittenMoviesDrawTheirPixels)
{
    // The engine renderer makes the movies' bitmaps.
    const std::unique_ptr<quire::render_handler> renderer(
        quire::create_render_handler_verizude(gl.driver.get()));
    quire::set_render_handler(renderer.get());
    struct Case
    {
        const char* file;
        int id;
    } cases[] = {{"quadrants_movie.swf", 1},
                 {"quadrants_movie.swf", 2},
                 {"native_images_movie.swf", 1},
                 {"native_images_movie.swf", 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.id));
        const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
        movie->read(quire_test::MakeMemoryFile(
                        quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/" + c.file))
                        .release());
        quire::bitmap_character_def* character = movie->get_bitmap_character(c.id);
        ASSERT_NE(character, nullptr);
        auto* bitmap = static_cast<quire::bitmap_info_ogl*>(character->get_bitmap_info());
        EXPECT_FALSE(bitmap->is_layout());
        EXPECT_EQ(quadrants(*bitmap), RED_GREEN_BLUE_WHITE);
    }
    quire::set_render_handler(nullptr);
}

}  // namespace
