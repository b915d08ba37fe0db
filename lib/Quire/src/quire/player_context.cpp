#include "quire/player_context.h"

#include "quire/bitmap_glyph_provider.h"
#include "quire/glyph_provider.h"
#include "quire/player.h"

namespace quire
{

namespace
{

// The TrueType provider draws at the font size itself and opens its files by path.
constexpr float GLYPH_SCALE = 1.0f;

}  // namespace

player_context::player_context(ferrix::video::IVideoDriver* driver) : m_driver(driver) {}

player_context::~player_context()
{
    m_players.clear();
}

void player_context::add_player(player* member)
{
    m_players.push_back(member);
    watch_glyph_generations(member);
}

void player_context::remove_player(player* member)
{
    for (int i = 0; i < m_players.size(); ++i)
    {
        if (m_players[i] == member)
        {
            for (int j = i + 1; j < m_players.size(); ++j)
            {
                m_players[j - 1] = m_players[j];
            }
            m_players.pop_back();
            return;
        }
    }
}

void player_context::create_glyph_providers(int trueTypeWidth, int trueTypeHeight, int bitmapWidth,
                                            int bitmapHeight)
{
    m_bitmap_glyphs =
        std::make_unique<default_bitmap_glyph_provider>(bitmapWidth, bitmapHeight, true);
    m_glyphs = std::make_unique<glyph_provider>(trueTypeWidth, trueTypeHeight, false, GLYPH_SCALE);
    for (int i = 0; i < m_players.size(); ++i)
    {
        watch_glyph_generations(m_players[i]);
    }
}

void player_context::watch_glyph_generations(player* member) const
{
    const texture_cache* bitmaps =
        m_bitmap_glyphs != nullptr ? m_bitmap_glyphs->get_texture_cache() : nullptr;
    const texture_cache* glyphs = m_glyphs != nullptr ? m_glyphs->get_texture_cache() : nullptr;
    member->set_glyph_cache_generations(0, bitmaps ? bitmaps->get_generation_words() : nullptr);
    member->set_glyph_cache_generations(1, glyphs ? glyphs->get_generation_words() : nullptr);
}

}  // namespace quire
