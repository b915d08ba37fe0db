// The glyph atlas's packing, eviction and reset, on memory-backed textures.
#include "quire/texture_cache.h"

#include "quire/value_types.h"
#include "support/AtlasRenderHandler.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using quire::texture_cache;

/// An atlas whose glyphs are plain keys, added the way the providers add theirs.
class TestAtlas : public texture_cache
{
public:
    TestAtlas(int width, int height) : texture_cache(width, height, 1, false) {}

    /// Places key k (a w x h pixel glyph) in a free rectangle, or the oldest used one with
    /// takeUsed; the glyph's pixels are filled with the key's code.
    bool Add(std::uint32_t code, int w, int h, bool takeUsed = false)
    {
        get_region_size_requirement(w, h);
        region* target = takeUsed ? find_used_region(w, h) : find_available_region(w, h);
        if (target == nullptr)
        {
            return false;
        }
        int pitch = 0;
        std::uint8_t* topLeft = claim_region(target, Key(code), &pitch);
        if (topLeft != nullptr)
        {
            topLeft[0] = static_cast<std::uint8_t>(code);
        }
        return true;
    }
    static key Key(std::uint32_t code)
    {
        key k;
        k.m_code_size = code;
        return k;
    }
    quire::rect Bounds(std::uint32_t code)
    {
        quire::rect r{-1, -1, -1, -1};
        (void)lookup(Key(code), r);
        return r;
    }
};

}  // namespace

namespace quire
{

// Rectangles compared in the checks below (found by argument-dependent lookup).
bool operator==(const rect& a, const rect& b)
{
    return a.m_x_min == b.m_x_min && a.m_x_max == b.m_x_max && a.m_y_min == b.m_y_min &&
           a.m_y_max == b.m_y_max;
}

}  // namespace quire

namespace
{

TEST(texture_cache, SizesRoundToWholeBlocks)
{
    struct Case
    {
        int w, h, roundedW, roundedH;
    } cases[] = {{17, 1, 32, 16},  {0, 0, 16, 16},       {-5, 16, 16, 16},
                 {16, 33, 16, 48}, {512, 513, 512, 528}, {0x7FFFFFFF, 1, 0x7FFFFFF0, 16}};
    for (const Case& c : cases)
    {
        int w = c.w;
        int h = c.h;
        texture_cache::get_region_size_requirement(w, h);
        EXPECT_EQ(w, c.roundedW) << c.w;
        EXPECT_EQ(h, c.roundedH) << c.h;
    }
}

TEST(texture_cache, FirstGlyphLeavesAStripToTheRightAndAnAreaBelow)
{
    quire_test::AtlasRenderHandler renderer;
    TestAtlas atlas(512, 512);
    ASSERT_EQ(atlas.get_free_count(), 1);
    ASSERT_TRUE(atlas.Add(1, 16, 16));
    EXPECT_EQ(atlas.Bounds(1), (quire::rect{0, 16, 0, 16}));
    ASSERT_EQ(atlas.get_free_count(), 2);
    // The strip (31 x 1 blocks) is the narrower fit for a 16 x 16 glyph: taken next.
    ASSERT_TRUE(atlas.Add(2, 16, 16));
    EXPECT_EQ(atlas.Bounds(2), (quire::rect{16, 32, 0, 16}));
    // A glyph two blocks high only fits the area below (32 x 31 blocks).
    ASSERT_TRUE(atlas.Add(3, 20, 20));
    EXPECT_EQ(atlas.Bounds(3), (quire::rect{0, 32, 16, 48}));
    // A glyph larger than the atlas finds nothing.
    EXPECT_FALSE(atlas.Add(4, 513, 16));
    EXPECT_EQ(atlas.get_used_count(), 3);
    // Pixels were cleared before the glyph went in, and only in its rectangle.
    auto* bitmap = renderer.m_atlases.at(0);
    EXPECT_EQ(bitmap->at(0, 0), 1);
    EXPECT_EQ(bitmap->at(1, 0), 0);
    EXPECT_EQ(bitmap->at(16, 0), 2);
}

TEST(texture_cache, ResetEmptiesTheAtlasAndMovesTheGeneration)
{
    quire_test::AtlasRenderHandler renderer;
    TestAtlas atlas(64, 64);
    const std::uint64_t first = atlas.get_generation();
    ASSERT_TRUE(atlas.Add(1, 40, 40));
    EXPECT_EQ(atlas.get_generation(), first);
    atlas.reset();
    EXPECT_GT(atlas.get_generation(), first);
    EXPECT_EQ(atlas.get_used_count(), 0);
    EXPECT_EQ(atlas.get_free_count(), 1);
    EXPECT_TRUE(atlas.Add(2, 64, 64));
    // The generation words the player watches follow the generation.
    EXPECT_EQ(atlas.get_generation_words()[0], static_cast<std::uint32_t>(atlas.get_generation()));
}

TEST(texture_cache, EvictsTheGlyphAddedLongestAgoEvenIfUsedSince)
{
    quire_test::AtlasRenderHandler renderer;
    TestAtlas atlas(64, 32);  // 4 x 2 blocks
    for (std::uint32_t code = 1; code <= 8; ++code)
    {
        ASSERT_TRUE(atlas.Add(code, 16, 16)) << code;
    }
    EXPECT_FALSE(atlas.Add(9, 16, 16));
    // Looking glyph 1 up every frame does not renew it.
    const quire::rect firstPlace = atlas.Bounds(1);
    EXPECT_NE(atlas.find_key(TestAtlas::Key(1)), nullptr);
    const std::uint64_t before = atlas.get_generation();
    ASSERT_TRUE(atlas.Add(9, 16, 16, true));
    EXPECT_NE(atlas.get_generation(), before);
    EXPECT_EQ(atlas.find_key(TestAtlas::Key(1)), nullptr);
    EXPECT_EQ(atlas.Bounds(9), firstPlace);
    // The next victim is glyph 2; a glyph larger than every used rectangle finds none.
    ASSERT_TRUE(atlas.Add(10, 16, 16, true));
    EXPECT_EQ(atlas.find_key(TestAtlas::Key(2)), nullptr);
    EXPECT_FALSE(atlas.Add(11, 32, 16, true));
}

TEST(texture_cache, LockMapsOnceAndUnlockAllReachesOnlyMappedAtlases)
{
    quire_test::AtlasRenderHandler renderer;
    TestAtlas atlas(32, 32);
    EXPECT_FALSE(atlas.is_locked());
    ASSERT_TRUE(atlas.Add(1, 16, 16));
    ASSERT_TRUE(atlas.Add(2, 16, 16));
    EXPECT_TRUE(atlas.is_locked());
    EXPECT_EQ(renderer.m_atlases.at(0)->m_locks, 1);
    atlas.unlock();
    atlas.unlock();
    EXPECT_EQ(renderer.m_atlases.at(0)->m_unlocks, 1);
    texture_cache::unlock_all(nullptr);
}

}  // namespace
