#include "quire/render_cache.h"

#include "quire/bitmap_info.h"
#include "quire/character.h"
#include "quire/image.h"
#include "quire/membuf.h"
#include "quire/player.h"
#include "quire/render_handler.h"
#include "support/RecordingRenderHandler.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{

using quire::smart_ptr;

TEST(render, WithoutARendererEveryBitmapIsAnInertPlaceholder)
{
    const unsigned char alpha[4] = {1, 2, 3, 4};
    std::unique_ptr<quire::image_rgb> rgb(quire::create_rgb(2, 2));
    std::unique_ptr<quire::image_rgba> rgba(quire::create_rgba(2, 2));
    quire::membuf encoded;
    const smart_ptr<quire::bitmap_info> made[] = {
        quire::render::create_bitmap_info_empty(),
        quire::render::create_bitmap_info_alpha(2, 2, alpha),
        quire::render::create_bitmap_info_rgb(rgb.get()),
        quire::render::create_bitmap_info_rgba(rgba.get()),
        quire::render::create_bitmap_info_native(2, 2, encoded),
    };
    for (const smart_ptr<quire::bitmap_info>& bitmap : made)
    {
        ASSERT_TRUE(bitmap);
        bitmap->layout();
        EXPECT_EQ(bitmap->get_width(), 0);
        EXPECT_FALSE(bitmap->is_layout());
        EXPECT_EQ(bitmap->lock(), nullptr);
    }
    // Drawing without a renderer does nothing.
    quire::render::draw_bitmap(quire::matrix::identity, made[0].get(), quire::rect{}, quire::rect{},
                               quire::rgba{});
    quire::render::disable_mask();
}

TEST(render, EmptyBitmapIsOneOpaqueTexelOfATwoByTwoAlphaImage)
{
    quire_test::RecordingRenderHandler renderer;
    smart_ptr<quire::bitmap_info> empty = quire::render::create_bitmap_info_empty();
    ASSERT_EQ(renderer.m_made.size(), 1u);
    EXPECT_EQ(renderer.m_made[0]->m_kind, "alpha");
    EXPECT_EQ(empty->get_width(), 2);
    EXPECT_EQ(empty->get_height(), 2);
    EXPECT_EQ(renderer.m_made[0]->m_bytes, (std::vector<std::uint8_t>{255, 0, 0, 0}));
}

TEST(render_cache, RecordsGlyphQuadsForReplay)
{
    quire_test::RecordingRenderHandler renderer;
    smart_ptr<quire::bitmap_info> glyphs = quire::render::create_bitmap_info_empty();
    // Interleaved vertices: x, y, z, u, v.
    const float first[4][5] = {
        {0, 0, 7, 0, 0}, {10, 0, 7, 1, 0}, {0, 10, 7, 0, 1}, {10, 10, 7, 1, 1}};
    const float second[4][5] = {
        {20, 0, 7, 0.5f, 0}, {30, 0, 7, 1, 0}, {20, 10, 7, 0.5f, 1}, {30, 10, 7, 1, 1}};
    const std::uint16_t quad[6] = {0, 1, 2, 1, 2, 3};
    quire::render_cache cache;
    const int stride = 5 * sizeof(float);
    cache.record(glyphs.get(), first, stride, &first[0][3], stride, quire::rgba{1, 2, 3, 4}, 4,
                 quad, 6);
    cache.record(glyphs.get(), second, stride, &second[0][3], stride, quire::rgba{}, 4, quad, 6);

    ASSERT_EQ(cache.get_entries().size(), 2);
    const quire::render_cache::entry& e = cache.get_entries()[1];
    EXPECT_EQ(e.m_first_vertex, 4);
    EXPECT_EQ(e.m_vertex_count, 4);
    EXPECT_EQ(e.m_first_index, 6);
    EXPECT_EQ(e.m_index_count, 6);
    EXPECT_EQ(cache.get_entries()[0].m_color.m_a, 4);
    EXPECT_EQ(cache.get_positions()[5].m_x, 30.0f);
    EXPECT_EQ(cache.get_positions()[5].m_z, 7.0f);
    EXPECT_EQ(cache.get_tex_coords()[4].m_u, 0.5f);
    EXPECT_EQ(cache.get_indices()[11], 3);

    quire::render::draw(cache);
    EXPECT_EQ(renderer.m_calls, (std::vector<std::string>{"draw cache 2"}));
    cache.clear();
    EXPECT_EQ(cache.get_entries().size(), 0);
    EXPECT_EQ(cache.get_positions().size(), 0);
}

TEST(render_cache, ValidWhileTheGlyphCachesKeepTheirGenerations)
{
    smart_ptr<quire::player> owner = new quire::player;
    smart_ptr<quire::character> text =
        new quire::character(owner.get(), nullptr, 1, quire::character::KIND_TEXT_FIELD);
    quire::render_cache cache;
    EXPECT_TRUE(cache.is_valid(text.get()));  // no glyph caches at all
    EXPECT_FALSE(text->is_world_matrix_dirty());

    std::uint32_t bitmapFonts[2] = {0, 0};
    std::uint32_t trueType[2] = {5, 1};
    owner->set_glyph_cache_generations(0, bitmapFonts);
    owner->set_glyph_cache_generations(1, trueType);
    EXPECT_FALSE(cache.is_valid(text.get()));
    EXPECT_TRUE(cache.is_valid(text.get()));
    trueType[1] = 2;
    EXPECT_FALSE(cache.is_valid(text.get()));
    bitmapFonts[0] = 9;
    EXPECT_FALSE(cache.is_valid(text.get()));
    EXPECT_TRUE(cache.is_valid(text.get()));
    owner->clear_heap();
}

}  // namespace
