// The glyph atlas under load: rectangles packed into and evicted from a full 512 x 512 atlas,
// and TrueType glyphs rendered by FreeType into it.
#include "quire/texture_cache.h"

#include "QuireTestPaths.h"
#include "quire/glyph_provider.h"
#include "quire/value_types.h"
#include "support/AtlasRenderHandler.h"

#include "Game/Menus/MenuFileSystem.h"

#include <benchmark/benchmark.h>

namespace
{

constexpr int ATLAS_PX = 512;

/// An atlas whose glyphs are bare keys, packed the way the providers pack theirs.
class PackingAtlas : public quire::texture_cache
{
public:
    PackingAtlas() : texture_cache(ATLAS_PX, ATLAS_PX, 1, false) {}

    /// Places a w x h glyph, evicting the oldest when nothing is free; true for an eviction.
    bool Insert(std::uint32_t code, int w, int h)
    {
        get_region_size_requirement(w, h);
        bool evicted = false;
        region* target = find_available_region(w, h);
        if (target == nullptr)
        {
            target = find_used_region(w, h);
            evicted = true;
        }
        if (target == nullptr)
        {
            reset();
            target = find_available_region(w, h);
        }
        key k;
        k.m_code_size = code;
        int pitch = 0;
        (void)claim_region(target, k, &pitch);
        return evicted;
    }
};

void BM_AtlasInsertsAndEvictions(benchmark::State& state)
{
    quire_test::AtlasRenderHandler renderer;
    PackingAtlas atlas;
    std::uint32_t code = 0;
    std::int64_t evictions = 0;
    for (auto _ : state)
    {
        // Glyph sizes of 8 to 40 pixels, as menu text at several sizes asks for.
        const int w = 8 + static_cast<int>(code * 7 % 33);
        const int h = 8 + static_cast<int>(code * 13 % 33);
        evictions += atlas.Insert(code++, w, h) ? 1 : 0;
    }
    state.counters["inserts"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["evictions"] =
        benchmark::Counter(static_cast<double>(evictions), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AtlasInsertsAndEvictions);

void BM_GlyphsRendered(benchmark::State& state)
{
    quire_test::AtlasRenderHandler renderer;
    if (!MenuFileSystem::SetRoot(QUIRE_BUNDLE_DIR))
    {
        state.SkipWithError("no sample bundle");
        return;
    }
    quire::glyph_provider provider(ATLAS_PX, ATLAS_PX, false, 1.0f);
    quire::face_entity* face = provider.get_face_entity("_sans", false, false);
    if (face == nullptr)
    {
        state.SkipWithError("no face for _sans");
        return;
    }
    quire::glyph_texture_cache* atlas = provider.get_texture_cache();
    std::uint32_t n = 0;
    for (auto _ : state)
    {
        // A new key every time (95 printable codes x 24 sizes): each request renders.
        const auto code = static_cast<std::uint16_t>(32 + n % 95);
        const int size = 10 + static_cast<int>(n / 95 % 24);
        ++n;
        quire::rect region;
        atlas->get_glyph_region(code, face, size, {}, region);
        benchmark::DoNotOptimize(region);
    }
    state.counters["glyphs"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GlyphsRendered);

}  // namespace
