// The engine renderer drawing movies, shapes, bitmaps and masks through the OpenGL ES 2.0
// driver on a headless context, read back with pixel probes.
#include "quire/render_handler_ferrix.h"

#include "QuireTestPaths.h"
#include "quire/bitmap_character.h"
#include "quire/canvas.h"
#include "quire/image.h"
#include "quire/morph2_character_def.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/render_cache.h"
#include "support/ClipsMovie.h"
#include "support/DisplayDoubles.h"
#include "support/QuireTestSupport.h"
#include "support/video/ES2DriverFixture.h"

#include "ferrix/video/CImage.h"
#include "ferrix/video/CMaterial.h"
#include "ferrix/video/IRenderTarget.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace ferrix::video;
using Rgb = std::array<int, 3>;

constexpr int HANDLER_SCREEN_PX = 64;
constexpr float HANDLER_TWIPS = 20.0f;

const Rgb BLACK = {0, 0, 0};
const Rgb RED = {255, 0, 0};
const Rgb GREEN = {0, 255, 0};
const Rgb BLUE = {0, 0, 255};
const Rgb WHITE = {255, 255, 255};

class render_handler_ferrix : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(gl.ready());
        renderer = std::make_unique<quire::render_handler_ferrix>(gl.driver.get());
        quire::set_render_handler(renderer.get());
    }
    void TearDown() override { quire::set_render_handler(nullptr); }

    /// A black screen and a display of the whole screen, one pixel per 20 twips.
    void Begin()
    {
        gl.driver->setClearColor(SColor(255, 0, 0, 0));
        gl.driver->clearBuffers(ECB_COLOR | ECB_DEPTH);
        ASSERT_TRUE(gl.driver->beginScene());
        renderer->begin_display(quire::rgba{}, 0, 0, HANDLER_SCREEN_PX, HANDLER_SCREEN_PX, 0.0f,
                                HANDLER_SCREEN_PX * HANDLER_TWIPS, 0.0f,
                                HANDLER_SCREEN_PX * HANDLER_TWIPS);
    }
    void End()
    {
        renderer->end_display();
        ASSERT_TRUE(gl.driver->endScene());
        shot = gl.driver->createScreenShot();
        ASSERT_TRUE(shot);
    }
    /// The colour at pixel (x, y), top row first.
    Rgb Pixel(int x, int y) const
    {
        const ferrix::core::u8* p = shot->getData() + y * shot->getPitch() + x * 3;
        return {p[0], p[1], p[2]};
    }
    /// A rectangle of pixels as a strip filled with colour.
    void FillRect(float x0, float y0, float x1, float y1, quire::rgba colour)
    {
        renderer->fill_style_color(0, colour);
        const float coords[8] = {x0 * HANDLER_TWIPS, y0 * HANDLER_TWIPS, x1 * HANDLER_TWIPS,
                                 y0 * HANDLER_TWIPS, x0 * HANDLER_TWIPS, y1 * HANDLER_TWIPS,
                                 x1 * HANDLER_TWIPS, y1 * HANDLER_TWIPS};
        renderer->draw_mesh_strip(coords, 4);
    }

    testing_support::ES2DriverFixture gl{HANDLER_SCREEN_PX, HANDLER_SCREEN_PX};
    std::unique_ptr<quire::render_handler_ferrix> renderer;
    boost::intrusive_ptr<CImage> shot;
};

TEST_F(render_handler_ferrix, AMoviesBitmapAndAShapeDrawThroughTheEngine)
{
    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->read(
        quire_test::MakeMemoryFile(
            quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/quadrants_movie.swf"))
            .release());
    quire::bitmap_character_def* bitmap = movie->get_bitmap_character(1);
    ASSERT_NE(bitmap, nullptr);

    const quire::smart_ptr<quire::player> owner(new quire::player);
    const quire::smart_ptr<quire_test::TestClip> clip(
        new quire_test::TestClip(owner.get(), nullptr));
    // The 4 x 4 bitmap scaled by 8 covers the top-left 32 x 32 pixels.
    quire::matrix scale;
    scale.m_[0][0] = 8.0f;
    scale.m_[1][1] = 8.0f;
    clip->m_list.add_display_object(bitmap->create_character_instance(clip.get(), 1), 1, false,
                                    nullptr, &scale, nullptr, 0.0f, 0);
    clip->update_world_matrix();
    clip->update_world_cxform();

    Begin();
    clip->display();
    // A shape's fill: a translated triangle list over the right half.
    quire::matrix shift;
    shift.m_[0][2] = 32.0f * HANDLER_TWIPS;
    renderer->set_matrix(shift);
    renderer->fill_style_color(0, quire::rgba{200, 100, 50, 255});
    const float half[8] = {
        0, 0, 32 * HANDLER_TWIPS, 0, 0, 64 * HANDLER_TWIPS, 32 * HANDLER_TWIPS, 64 * HANDLER_TWIPS};
    const std::uint16_t triangles[6] = {0, 1, 2, 1, 2, 3};
    renderer->draw_triangle_list(half, 4, triangles, 6);
    End();

    EXPECT_EQ(Pixel(8, 8), RED);
    EXPECT_EQ(Pixel(24, 8), GREEN);
    EXPECT_EQ(Pixel(8, 24), BLUE);
    EXPECT_EQ(Pixel(24, 24), WHITE);
    EXPECT_EQ(Pixel(8, 48), BLACK);
    EXPECT_EQ(Pixel(48, 8), (Rgb{200, 100, 50}));
    EXPECT_EQ(Pixel(60, 60), (Rgb{200, 100, 50}));
    clip->m_list.clear();
    owner->clear_heap();
}

TEST_F(render_handler_ferrix, BitmapFillsMapShapeCoordinatesAndIgnoreAddends)
{
    quire::image_rgba image(4, 4);
    const Rgb quadrants[4] = {RED, GREEN, BLUE, WHITE};
    for (int y = 0; y < 4; ++y)
    {
        for (int x = 0; x < 4; ++x)
        {
            std::uint8_t* p = image.m_data + y * image.m_pitch + x * 4;
            const Rgb& c = quadrants[(y / 2) * 2 + x / 2];
            p[0] = static_cast<std::uint8_t>(c[0]);
            p[1] = static_cast<std::uint8_t>(c[1]);
            p[2] = static_cast<std::uint8_t>(c[2]);
            p[3] = 255;
        }
    }
    const quire::smart_ptr<quire::bitmap_info> bitmap(renderer->create_bitmap_info_rgba(&image));
    bitmap->set_min_filter(quire::bitmap_info::FILTER_NEAREST);
    bitmap->set_mag_filter(quire::bitmap_info::FILTER_NEAREST);
    // Shape twips to bitmap pixels: the 4 pixels span 32 screen pixels.
    quire::matrix toBitmap;
    toBitmap.m_[0][0] = 4.0f / (32.0f * HANDLER_TWIPS);
    toBitmap.m_[1][1] = 4.0f / (32.0f * HANDLER_TWIPS);
    const float square[8] = {
        0, 0, 32 * HANDLER_TWIPS, 0, 0, 32 * HANDLER_TWIPS, 32 * HANDLER_TWIPS, 32 * HANDLER_TWIPS};

    Begin();
    quire::cxform adds;
    adds.m_[0][1] = 100.0f;
    renderer->set_cxform(adds);
    renderer->fill_style_bitmap(0, bitmap.get(), toBitmap, quire::render_handler::WRAP_CLAMP);
    renderer->draw_mesh_strip(square, 4);
    // An alpha multiplier below 1/255 draws nothing.
    quire::cxform faint;
    faint.m_[3][0] = 0.001f;
    renderer->set_cxform(faint);
    quire::matrix right;
    right.m_[0][2] = 32.0f * HANDLER_TWIPS;
    renderer->set_matrix(right);
    renderer->fill_style_bitmap(0, bitmap.get(), toBitmap, quire::render_handler::WRAP_REPEAT);
    renderer->draw_mesh_strip(square, 4);
    End();

    EXPECT_EQ(Pixel(8, 8), RED);
    EXPECT_EQ(Pixel(24, 8), GREEN);
    EXPECT_EQ(Pixel(8, 24), BLUE);
    EXPECT_EQ(Pixel(24, 24), WHITE);
    EXPECT_EQ(Pixel(40, 8), BLACK);
}

TEST_F(render_handler_ferrix, RecordedQuadsDrawAgainFromTheCache)
{
    const unsigned char opaque[4] = {255, 255, 255, 255};
    const quire::smart_ptr<quire::bitmap_info> bitmap(
        renderer->create_bitmap_info_alpha(2, 2, opaque));
    quire::render_cache cache;
    const quire::rect square{0.0f, 16 * HANDLER_TWIPS, 0.0f, 16 * HANDLER_TWIPS};
    const quire::rect whole{0.0f, 1.0f, 0.0f, 1.0f};

    Begin();
    renderer->set_render_cache(&cache);
    renderer->draw_bitmap(quire::matrix{}, bitmap.get(), square, whole,
                          quire::rgba{0, 0, 255, 255});
    renderer->set_render_cache(nullptr);
    End();
    ASSERT_EQ(cache.get_entries().size(), 1);
    EXPECT_EQ(Pixel(8, 8), BLUE);

    Begin();
    renderer->draw(cache);
    End();
    EXPECT_EQ(Pixel(8, 8), BLUE);  // an alpha bitmap shows its vertex colour
    EXPECT_EQ(Pixel(24, 24), BLACK);
}

TEST_F(render_handler_ferrix, ColoursFollowTheColourTransformAndBlendMode)
{
    Begin();
    // Alpha 0 after the colour transform draws nothing.
    quire::cxform transparent;
    transparent.m_[3][0] = 0.0f;
    renderer->set_cxform(transparent);
    FillRect(0, 0, 64, 64, quire::rgba{255, 255, 255, 255});
    renderer->set_cxform(quire::cxform{});
    // Half-transparent red over the left half.
    FillRect(0, 0, 32, 64, quire::rgba{255, 0, 0, 128});
    // Multiply: grey over magenta halves it and keeps green out.
    FillRect(32, 0, 64, 64, quire::rgba{255, 0, 255, 255});
    renderer->set_blend_mode(3);
    FillRect(32, 0, 64, 32, quire::rgba{128, 128, 128, 255});
    // Lighten has no material of its own: it draws as normal.
    renderer->set_blend_mode(5);
    FillRect(32, 32, 64, 64, quire::rgba{0, 0, 255, 255});
    renderer->set_blend_mode(0);
    End();

    const Rgb halfRed = Pixel(16, 16);
    EXPECT_NEAR(halfRed[0], 128, 2);
    EXPECT_EQ(halfRed[1], 0);
    const Rgb multiplied = Pixel(48, 16);
    EXPECT_NEAR(multiplied[0], 128, 2);
    EXPECT_EQ(multiplied[1], 0);
    EXPECT_NEAR(multiplied[2], 128, 2);
    EXPECT_EQ(Pixel(48, 48), BLUE);
}

TEST_F(render_handler_ferrix, ASingleMaskClipsItsContent)
{
    Begin();
    renderer->begin_submit_mask();
    FillRect(16, 16, 48, 48, quire::rgba{255, 255, 255, 255});
    renderer->end_submit_mask();
    FillRect(0, 0, 64, 64, quire::rgba{0, 255, 0, 255});
    renderer->disable_mask();
    FillRect(0, 0, 8, 8, quire::rgba{0, 0, 255, 255});
    End();

    EXPECT_EQ(Pixel(32, 32), GREEN);
    EXPECT_EQ(Pixel(20, 44), GREEN);
    EXPECT_EQ(Pixel(8, 32), BLACK);  // outside the mask; the mask shape itself is not shown
    EXPECT_EQ(Pixel(56, 56), BLACK);
    EXPECT_EQ(Pixel(4, 4), BLUE);  // after the mask, drawing is free again
    EXPECT_EQ(renderer->get_mask_level(), 0);
}

TEST_F(render_handler_ferrix, NestedMasksShowOnlyTheCommonAreaAndTheOuterOneComesBack)
{
    Begin();
    renderer->begin_submit_mask();
    FillRect(0, 0, 40, 64, quire::rgba{255, 255, 255, 255});
    renderer->end_submit_mask();
    renderer->begin_submit_mask();
    FillRect(24, 0, 64, 32, quire::rgba{255, 255, 255, 255});
    renderer->end_submit_mask();
    // Inside both: x 24..40, y 0..32. Blend modes inside keep the clipping.
    renderer->set_blend_mode(4);
    renderer->set_blend_mode(0);
    FillRect(0, 0, 64, 64, quire::rgba{255, 0, 0, 255});
    renderer->disable_mask();
    // Back inside the outer mask only: x 0..40.
    FillRect(0, 48, 64, 64, quire::rgba{0, 0, 255, 255});
    renderer->disable_mask();
    End();

    EXPECT_EQ(Pixel(32, 16), RED);
    EXPECT_EQ(Pixel(16, 16), BLACK);  // outer only
    EXPECT_EQ(Pixel(48, 16), BLACK);  // inner only
    EXPECT_EQ(Pixel(32, 40), BLACK);
    EXPECT_EQ(Pixel(16, 56), BLUE);
    EXPECT_EQ(Pixel(56, 56), BLACK);
}

TEST_F(render_handler_ferrix, AnEndedMaskLeavesNoAreaToTheMasksAfterIt)
{
    Begin();
    renderer->begin_submit_mask();
    FillRect(0, 0, 40, 64, quire::rgba{255, 255, 255, 255});
    renderer->end_submit_mask();
    // Two nested masks one after the other: the second one sees nothing of the first.
    renderer->begin_submit_mask();
    FillRect(0, 0, 20, 64, quire::rgba{255, 255, 255, 255});
    renderer->end_submit_mask();
    renderer->disable_mask();
    renderer->begin_submit_mask();
    FillRect(30, 0, 64, 64, quire::rgba{255, 255, 255, 255});
    renderer->end_submit_mask();
    FillRect(0, 0, 64, 32, quire::rgba{255, 0, 0, 255});
    renderer->disable_mask();
    renderer->disable_mask();
    // A mask after the outer one ended: only its own area shows.
    renderer->begin_submit_mask();
    FillRect(50, 32, 64, 64, quire::rgba{255, 255, 255, 255});
    renderer->end_submit_mask();
    FillRect(0, 32, 64, 64, quire::rgba{0, 0, 255, 255});
    renderer->disable_mask();
    End();

    EXPECT_EQ(Pixel(10, 16), BLACK);  // the first nested mask's area
    EXPECT_EQ(Pixel(35, 16), RED);
    EXPECT_EQ(Pixel(50, 16), BLACK);  // outside the outer mask
    EXPECT_EQ(Pixel(10, 48), BLACK);
    EXPECT_EQ(Pixel(35, 48), BLACK);
    EXPECT_EQ(Pixel(56, 48), BLUE);
}

TEST_F(render_handler_ferrix, ANestedMaskCostsTheDriverTrianglesInProportionToItsOwn)
{
    // Two overlapping discs of n thin triangles each, the second nested in the first: clipping
    // each triangle against each one of the enclosing mask would draw some n * n pieces.
    constexpr int TRIANGLES = 64;
    constexpr float PI = 3.14159265f;
    const auto disc = [](float cx, float cy)
    {
        std::vector<float> coords;
        for (int i = 0; i < TRIANGLES; ++i)
        {
            const float a0 = 2.0f * PI * static_cast<float>(i) / TRIANGLES;
            const float a1 = 2.0f * PI * static_cast<float>(i + 1) / TRIANGLES;
            for (const auto& [x, y] : {std::pair{cx, cy},
                                       {cx + 20.0f * std::cos(a0), cy + 20.0f * std::sin(a0)},
                                       {cx + 20.0f * std::cos(a1), cy + 20.0f * std::sin(a1)}})
            {
                coords.push_back(x * HANDLER_TWIPS);
                coords.push_back(y * HANDLER_TWIPS);
            }
        }
        return coords;
    };
    const std::vector<float> outer = disc(26.0f, 32.0f);
    const std::vector<float> inner = disc(38.0f, 32.0f);
    Begin();
    renderer->fill_style_color(0, quire::rgba{255, 255, 255, 255});
    renderer->begin_submit_mask();
    renderer->draw_triangle_list(outer.data(), TRIANGLES * 3, nullptr, 0);
    renderer->end_submit_mask();
    renderer->fill_style_color(0, quire::rgba{255, 255, 255, 255});
    renderer->begin_submit_mask();
    renderer->draw_triangle_list(inner.data(), TRIANGLES * 3, nullptr, 0);
    renderer->end_submit_mask();
    FillRect(0, 0, 64, 64, quire::rgba{255, 0, 0, 255});
    renderer->disable_mask();
    renderer->disable_mask();
    End();

    EXPECT_EQ(Pixel(32, 32), RED);    // in both discs
    EXPECT_EQ(Pixel(10, 32), BLACK);  // in the outer disc only
    EXPECT_EQ(Pixel(54, 32), BLACK);  // in the inner disc only
    // Each disc drawn as it starts and as it ends, and the content's strip.
    EXPECT_LE(gl.driver->getPrimitiveCountDrawn(0), 4u * TRIANGLES + 3u);
}

TEST_F(render_handler_ferrix, ABatchWhoseIndicesOutgrowTheVertexCapacityKeepsWhatCameFirst)
{
    // Indexed shapes of one colour queued into one batch until their indices pass the 1024
    // vertices the arrays start with: the first shape must still be drawn with the last.
    struct Shape
    {
        std::vector<float> coords;
        std::vector<std::uint16_t> indices;
    };
    constexpr float PI = 3.14159265f;
    // A 4-pixel square at (x, y), two triangles as a bitmap's quad has.
    const auto quad = [](float x, float y)
    {
        Shape s;
        for (const auto& [px, py] : {std::pair{x, y}, {x + 4, y}, {x, y + 4}, {x + 4, y + 4}})
        {
            s.coords.push_back(px * HANDLER_TWIPS);
            s.coords.push_back(py * HANDLER_TWIPS);
        }
        s.indices = {0, 1, 2, 1, 2, 3};
        return s;
    };
    // A disc of radius 12 around (cx, cy) as a fan of 400 vertices.
    const auto fan = [&](float cx, float cy)
    {
        constexpr int RIM = 399;
        Shape s{{cx * HANDLER_TWIPS, cy * HANDLER_TWIPS}, {}};
        for (int i = 0; i < RIM; ++i)
        {
            const float a = 2.0f * PI * static_cast<float>(i) / (RIM - 1);
            s.coords.push_back((cx + 12.0f * std::cos(a)) * HANDLER_TWIPS);
            s.coords.push_back((cy + 12.0f * std::sin(a)) * HANDLER_TWIPS);
        }
        for (int i = 1; i < RIM; ++i)
        {
            s.indices.insert(s.indices.end(),
                             {0, static_cast<std::uint16_t>(i), static_cast<std::uint16_t>(i + 1)});
        }
        return s;
    };
    std::vector<Shape> quads;  // 256 quads tiling the screen
    for (int i = 0; i < 256; ++i)
    {
        quads.push_back(quad(static_cast<float>(i % 16) * 4, static_cast<float>(i / 16) * 4));
    }
    const struct Case
    {
        const char* name;
        std::vector<Shape> shapes;
        std::vector<std::pair<int, int>> probes;  // pixels every shape's colour must reach
    } cases[] = {
        {"quads", quads, {{1, 1}, {30, 30}, {62, 62}}},
        {"fans", {fan(16, 32), fan(48, 32)}, {{16, 32}, {48, 32}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Begin();
        renderer->fill_style_color(0, quire::rgba{0, 255, 0, 255});
        for (const Shape& s : c.shapes)
        {
            renderer->draw_triangle_list(s.coords.data(), static_cast<int>(s.coords.size() / 2),
                                         s.indices.data(), static_cast<int>(s.indices.size()));
        }
        End();
        for (const auto& [x, y] : c.probes)
        {
            EXPECT_EQ(Pixel(x, y), GREEN) << x << ", " << y;
        }
    }
}

TEST_F(render_handler_ferrix, TwoMasksInOneClipBothEndWithItsList)
{
    // The masks movie's clip masks its children with a left strip (x 0..40, up to depth 10) and
    // inside it a top-right block (x 24..64, y 0..32, up to depth 5): red at depth 3 shows where
    // both cover, blue at depth 7 where the strip does. The root's green bar (y 40..44) is drawn
    // after the clip, free of both masks.
    const quire_test::LoadedClipsMovie movie("masks_movie.swf");
    ASSERT_NE(movie.movieRoot.get(), nullptr);
    movie.movieRoot->set_display_viewport(0, 0, HANDLER_SCREEN_PX, HANDLER_SCREEN_PX);
    gl.driver->setClearColor(SColor(255, 0, 0, 0));
    gl.driver->clearBuffers(ECB_COLOR | ECB_DEPTH);
    ASSERT_TRUE(gl.driver->beginScene());
    movie.movieRoot->display();
    ASSERT_TRUE(gl.driver->endScene());
    shot = gl.driver->createScreenShot();
    ASSERT_TRUE(shot);

    EXPECT_EQ(Pixel(32, 16), RED);
    EXPECT_EQ(Pixel(16, 16), BLACK);  // the strip only
    EXPECT_EQ(Pixel(48, 16), BLACK);  // the block only
    EXPECT_EQ(Pixel(16, 56), BLUE);
    EXPECT_EQ(Pixel(56, 56), BLACK);
    EXPECT_EQ(Pixel(16, 42), GREEN);
    EXPECT_EQ(Pixel(56, 42), GREEN);  // right of the strip: no mask is left on after the clip
    EXPECT_EQ(renderer->get_mask_level(), 0);
}

TEST_F(render_handler_ferrix, BitmapsSnapToPixelsAndLinesKeepAMinimumWidth)
{
    const unsigned char opaque[4] = {255, 255, 255, 255};
    const quire::smart_ptr<quire::bitmap_info> bitmap(
        renderer->create_bitmap_info_alpha(2, 2, opaque));
    Begin();
    // Snapping: 29.9 twips goes to 20, 30 to 40.
    renderer->draw_bitmap(quire::matrix{}, bitmap.get(), quire::rect{29.9f, 30.0f, 0.0f, 20.0f},
                          quire::rect{0.0f, 1.0f, 0.0f, 1.0f}, quire::rgba{});
    const quire::Vertex* vertices = renderer->get_batcher().getVertices();
    EXPECT_EQ(vertices[0].m_x, 20.0f);
    EXPECT_EQ(vertices[1].m_x, 40.0f);
    renderer->flush();

    // A 20-twip line at scale 0.5 is drawn one pixel wide, the least there is.
    quire::matrix half;
    half.m_[0][0] = 0.5f;
    half.m_[1][1] = 0.5f;
    renderer->set_matrix(half);
    renderer->line_style_color(quire::rgba{0, 255, 0, 255});
    renderer->line_style_width(20.0f);
    const float line[4] = {0.0f, 20.5f * 2 * HANDLER_TWIPS, 64.0f * 2 * HANDLER_TWIPS,
                           20.5f * 2 * HANDLER_TWIPS};
    renderer->draw_line_strip(line, 2);
    CMaterial* material = renderer->get_batcher().currentSlot().m_material.get();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(
        material->getRenderer()->getRenderPass(material->getTechnique(), 0)->RenderState.LineWidth,
        1.0f);
    End();
    EXPECT_EQ(Pixel(32, 20), GREEN);
    EXPECT_EQ(Pixel(32, 24), BLACK);
}

TEST_F(render_handler_ferrix, WithoutItsEffectsFileNothingIsDrawnAndNothingBreaks)
{
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(testing::TempDir());
    renderer = std::make_unique<quire::render_handler_ferrix>(gl.driver.get());
    std::filesystem::current_path(here);
    quire::set_render_handler(renderer.get());
    EXPECT_EQ(renderer->get_batcher().slot(0).m_material, nullptr);

    Begin();
    FillRect(0, 0, 64, 64, quire::rgba{255, 255, 255, 255});
    renderer->begin_submit_mask();
    FillRect(0, 0, 8, 8, quire::rgba{255, 255, 255, 255});
    renderer->end_submit_mask();
    renderer->draw_line_strip(std::array<float, 4>{0, 0, 640, 640}.data(), 2);
    renderer->disable_mask();
    End();
    EXPECT_EQ(Pixel(32, 32), BLACK);
}

TEST_F(render_handler_ferrix, VisibilityTechniquesAndTheDriverStateAroundADisplay)
{
    quire::BufferedRenderer& batcher = renderer->get_batcher();
    CMaterial* multiply = batcher.slot(3).m_material.get();
    ASSERT_NE(multiply, nullptr);
    EXPECT_EQ(multiply->getTechnique(), multiply->getRenderer()->getTechniqueID("multiply"));
    EXPECT_EQ(batcher.slot(5).m_material, nullptr);

    ferrix::core::matrix4 projection;
    projection[0] = 3.0f;
    gl.driver->setTransform(ETS_PROJECTION, projection);
    const boost::intrusive_ptr<IRenderTarget> screen = gl.driver->getCurrentRenderTarget();
    ASSERT_TRUE(screen);
    screen->setViewport({0, 0, 32, 32});
    gl.driver->setOption(EDO_DYNAMIC_BATCHING, true);

    Begin();
    EXPECT_EQ(gl.driver->getOptions() & EDO_DYNAMIC_BATCHING, 0u);
    EXPECT_TRUE(
        renderer->is_visible(quire::rect{HANDLER_SCREEN_PX * HANDLER_TWIPS, 2000.0f, 0.0f, 10.0f}));
    EXPECT_FALSE(renderer->is_visible(
        quire::rect{HANDLER_SCREEN_PX * HANDLER_TWIPS + 0.01f, 2000.0f, 0.0f, 10.0f}));
    EXPECT_FALSE(renderer->is_visible(quire::rect{-50.0f, -1.0f, 0.0f, 10.0f}));
    // Blend changes while a mask is submitted are ignored.
    renderer->begin_submit_mask();
    renderer->set_blend_mode(3);
    EXPECT_EQ(batcher.getBlendMode(), quire::BufferedRenderer::MASK_SLOT);
    bool red = false;
    bool green = false;
    bool blue = false;
    bool alpha = false;
    gl.driver->getColorMask(red, green, blue, alpha);
    EXPECT_FALSE(red);
    renderer->end_submit_mask();
    renderer->disable_mask();
    End();

    EXPECT_EQ(gl.driver->getTransform(ETS_PROJECTION)[0], 3.0f);
    EXPECT_EQ(screen->getViewport(), (ferrix::core::rect<ferrix::core::s32>{0, 0, 32, 32}));
    EXPECT_NE(gl.driver->getOptions() & EDO_DYNAMIC_BATCHING, 0u);
    gl.driver->getColorMask(red, green, blue, alpha);
    EXPECT_TRUE(red && green && blue && alpha);
}

TEST_F(render_handler_ferrix, WriterMadeShapesTessellateAndDrawThroughTheEngine)
{
    // Read with the renderer set, so that gradient images become textures.
    const quire::smart_ptr<quire::movie_def_impl> movie(new quire::movie_def_impl(0, 1));
    movie->read(quire_test::MakeMemoryFile(
                    quire_test::ReadFileBytes(std::string(QUIRE_FIXTURE_DIR) + "/shapes_movie.swf"))
                    .release());
    auto shape = [&movie](int id)
    { return dynamic_cast<quire::shape_character_def*>(movie->get_character_def(id)); };
    auto* morph = dynamic_cast<quire::morph2_character_def*>(movie->get_character_def(5));
    ASSERT_TRUE(shape(1) && shape(2) && shape(3) && morph);
    morph->set_ratio(0.5f);
    // Each drawn at a quarter of its size (2000 twips become 25 pixels) at a pixel offset.
    auto draw = [](quire::shape_character_def* s, float x, float y)
    {
        quire::matrix m;
        m.m_[0][0] = m.m_[1][1] = 0.25f;
        m.m_[0][2] = x * HANDLER_TWIPS;
        m.m_[1][2] = y * HANDLER_TWIPS;
        s->display(m, quire::cxform::identity, 1.0f, s->get_fill_styles(), s->get_line_styles());
    };

    Begin();
    draw(shape(1), 4.0f, 4.0f);
    draw(shape(2), 34.0f, 4.0f);
    draw(morph, 4.0f, 36.0f);
    draw(shape(3), 38.0f, 37.0f);
    End();

    // The ring, its hole and the space around it.
    EXPECT_EQ(Pixel(6, 16), RED);
    EXPECT_EQ(Pixel(27, 16), RED);
    EXPECT_EQ(Pixel(16, 16), BLACK);
    EXPECT_EQ(Pixel(31, 16), BLACK);
    // A gradient from red to blue over the first group, the second group's green triangle.
    const Rgb left = Pixel(37, 10);
    const Rgb right = Pixel(56, 10);
    EXPECT_GT(left[0], 200);
    EXPECT_LT(left[2], 60);
    EXPECT_GT(right[2], 200);
    EXPECT_LT(right[0], 60);
    EXPECT_EQ(Pixel(46, 21), GREEN);
    // The morph halfway from a red square to a blue rectangle twice as wide (18.75 pixels),
    // outlined halfway from black to white.
    EXPECT_EQ(Pixel(13, 42), (Rgb{128, 0, 128}));
    EXPECT_EQ(Pixel(21, 42), (Rgb{128, 0, 128}));
    EXPECT_EQ(Pixel(13, 48), (Rgb{128, 128, 128}));
    EXPECT_EQ(Pixel(25, 42), BLACK);
    // The radial gradient: near white at its centre, half-transparent blue near its rim.
    const Rgb centre = Pixel(50, 49);
    EXPECT_GT(centre[0], 200);
    EXPECT_GT(centre[2], 240);
    const Rgb rim = Pixel(40, 49);
    EXPECT_LT(rim[0], 80);
    EXPECT_GT(rim[2], 80);
    EXPECT_EQ(Pixel(39, 38), BLACK);  // outside the curve, inside its bounds
    // The first group's white outline, drawn after its gradient fill.
    EXPECT_EQ(Pixel(46, 16), WHITE);

    std::ofstream shotFile("shapes_movie_drawn.ppm", std::ios::binary);
    shotFile << "P6\n" << HANDLER_SCREEN_PX << " " << HANDLER_SCREEN_PX << "\n255\n";
    for (int y = 0; y < HANDLER_SCREEN_PX; ++y)
    {
        shotFile.write(reinterpret_cast<const char*>(shot->getData() + y * shot->getPitch()),
                       HANDLER_SCREEN_PX * 3);
    }
}

TEST_F(render_handler_ferrix, AClipsDrawingCanvasTriangleClosesAndDrawsAboveItsChildren)
{
    // The clips movie's own children lie beyond this 64-pixel screen.
    quire_test::LoadedClipsMovie m;
    ASSERT_NE(m.movieRoot.get(), nullptr);
    m.Advance();
    quire::canvas* drawing = m.Clip()->get_canvas();
    drawing->move_to(4 * HANDLER_TWIPS, 4 * HANDLER_TWIPS);
    drawing->begin_fill(quire::rgba{255, 0, 0, 255});
    drawing->line_to(60 * HANDLER_TWIPS, 4 * HANDLER_TWIPS);
    drawing->line_to(4 * HANDLER_TWIPS, 60 * HANDLER_TWIPS);
    drawing->end_fill();
    m.Clip()->update_world_matrix();
    m.Clip()->update_world_cxform();

    Begin();
    m.Clip()->display();
    End();
    EXPECT_EQ(Pixel(10, 10), RED);
    EXPECT_EQ(Pixel(6, 50), RED);
    EXPECT_EQ(Pixel(50, 50), BLACK);
    EXPECT_EQ(Pixel(2, 2), BLACK);

    // Drawn on, the canvas tessellates its new outline at the next display.
    drawing->set_line_style(2 * HANDLER_TWIPS, quire::rgba{0, 0, 255, 255});
    drawing->move_to(40 * HANDLER_TWIPS, 40 * HANDLER_TWIPS);
    drawing->line_to(60 * HANDLER_TWIPS, 40 * HANDLER_TWIPS);
    Begin();
    m.Clip()->display();
    End();
    EXPECT_EQ(Pixel(50, 40), BLUE);
    EXPECT_EQ(Pixel(10, 10), RED);
}

TEST_F(render_handler_ferrix, WhatIsDrawnIntoATargetBitmapShowsWhereTheBitmapIsDrawn)
{
    const quire::smart_ptr<quire::bitmap_info> target(renderer->create_bitmap_info_target(16, 16));
    ASSERT_TRUE(target->is_layout());
    ASSERT_TRUE(gl.driver->beginScene());
    renderer->set_target(target.get());
    renderer->begin_display(quire::rgba{}, 0, 0, 16, 16, 0.0f, 16 * HANDLER_TWIPS, 0.0f,
                            16 * HANDLER_TWIPS);
    FillRect(0, 0, 8, 16, quire::rgba{255, 0, 0, 255});
    FillRect(8, 0, 16, 16, quire::rgba{0, 255, 0, 255});
    renderer->end_display();
    renderer->set_target(nullptr);
    ASSERT_TRUE(gl.driver->endScene());

    Begin();
    renderer->draw_bitmap(quire::matrix{}, target.get(),
                          quire::rect{0.0f, 64 * HANDLER_TWIPS, 0.0f, 32 * HANDLER_TWIPS},
                          quire::rect{0.0f, 1.0f, 0.0f, 1.0f}, quire::rgba{});
    End();
    EXPECT_EQ(Pixel(16, 16), RED);
    EXPECT_EQ(Pixel(48, 16), GREEN);
    EXPECT_EQ(Pixel(32, 48), BLACK);
}

}  // namespace
