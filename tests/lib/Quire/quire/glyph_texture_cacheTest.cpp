// TrueType glyphs rendered into the atlas texture of the OpenGL ES 2.0 driver on a headless
// context, and read back by drawing the atlas over the screen.
#include "QuireTestPaths.h"
#include "quire/glyph_provider.h"
#include "quire/player_context.h"
#include "quire/render_handler_ferrix.h"
#include "quire/value_types.h"
#include "support/video/ES2DriverFixture.h"

#include "Game/Menus/MenuFileSystem.h"
#include "ferrix/video/CImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using namespace ferrix::video;

constexpr int CACHE_SCREEN_PX = 64;
constexpr float CACHE_TWIPS = 20.0f;

TEST(glyph_texture_cache, FreeTypeGlyphsReachTheAtlasTexture)
{
    testing_support::ES2DriverFixture gl{CACHE_SCREEN_PX, CACHE_SCREEN_PX};
    ASSERT_TRUE(gl.ready());
    const auto renderer = std::make_unique<quire::render_handler_ferrix>(gl.driver.get());
    quire::set_render_handler(renderer.get());
    ASSERT_TRUE(MenuFileSystem::SetRoot(QUIRE_BUNDLE_DIR));

    const quire::smart_ptr<quire::player_context> context(new quire::player_context);
    context->create_glyph_providers(CACHE_SCREEN_PX, CACHE_SCREEN_PX, 0, 0);
    quire::glyph_provider* provider = context->get_glyph_provider();
    quire::face_entity* face = provider->get_face_entity("_sans", true, false);
    ASSERT_NE(face, nullptr);
    quire::glyph_texture_cache* atlas = provider->get_texture_cache();
    quire::rect region{-1, -1, -1, -1};
    atlas->get_glyph_region('H', face, 40, {}, region);
    ASSERT_EQ(region.m_x_min, 0.0f);
    ASSERT_TRUE(atlas->is_locked());
    quire::texture_cache::unlock_all(context.get());
    EXPECT_FALSE(atlas->is_locked());

    // The atlas drawn 1:1 over the black screen in white.
    gl.driver->setClearColor(SColor(255, 0, 0, 0));
    gl.driver->clearBuffers(ECB_COLOR | ECB_DEPTH);
    ASSERT_TRUE(gl.driver->beginScene());
    renderer->begin_display(quire::rgba{}, 0, 0, CACHE_SCREEN_PX, CACHE_SCREEN_PX, 0.0f,
                            CACHE_SCREEN_PX * CACHE_TWIPS, 0.0f, CACHE_SCREEN_PX * CACHE_TWIPS);
    const quire::rect screen{0.0f, CACHE_SCREEN_PX * CACHE_TWIPS, 0.0f,
                             CACHE_SCREEN_PX * CACHE_TWIPS};
    const quire::rect whole{0.0f, 1.0f, 0.0f, 1.0f};
    renderer->draw_bitmap(quire::matrix{}, atlas->get_bitmap(), screen, whole,
                          quire::rgba{255, 255, 255, 255});
    renderer->end_display();
    ASSERT_TRUE(gl.driver->endScene());
    const boost::intrusive_ptr<CImage> shot = gl.driver->createScreenShot();
    ASSERT_TRUE(shot);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < CACHE_SCREEN_PX; ++y)
    {
        for (int x = 0; x < CACHE_SCREEN_PX; ++x)
        {
            const bool lit = shot->getData()[y * shot->getPitch() + x * 3] > 128;
            const bool inRegion = x < region.m_x_max && y < region.m_y_max;
            (inRegion ? inside : outside) += lit ? 1 : 0;
        }
    }
    // A bold "H" 40 pixels high: two stems and a bar, all within its rectangle.
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
    context->create_glyph_providers(0, 0, 0, 0);
    quire::set_render_handler(nullptr);
}

}  // namespace
