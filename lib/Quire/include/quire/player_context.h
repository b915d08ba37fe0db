#pragma once

#include "quire/array.h"
#include "quire/ref_counted.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace ferrix::video
{
class IVideoDriver;
}  // namespace ferrix::video

namespace quire
{

class bitmap_glyph_provider;
class glyph_provider;
class player;

/// What several players share: the engine driver they draw with, the list of the players made
/// in the context and the two glyph providers text is drawn from. Main thread only.
class player_context : public ref_counted
{
public:
    /// A context drawing with driver (not owned; may be null).
    explicit player_context(ferrix::video::IVideoDriver* driver = nullptr);
    ~player_context() override;

    /// The players of the context, in creation order; not owned.
    const array<player*>& get_players() const { return m_players; }
    /// Called by a player as it is made and destroyed.
    void add_player(player* member);
    void remove_player(player* member);
    /// The engine driver, or null; not owned.
    ferrix::video::IVideoDriver* get_driver() const { return m_driver; }

    /// Makes the bitmap-font provider (atlas bitmapWidth x bitmapHeight, none when either is 0)
    /// and the TrueType provider (atlas trueTypeWidth x trueTypeHeight), replacing earlier ones;
    /// every player of the context then watches their atlas generations.
    void create_glyph_providers(int trueTypeWidth, int trueTypeHeight, int bitmapWidth,
                                int bitmapHeight);
    /// The providers, null until made; owned by the context.
    glyph_provider* get_glyph_provider() const { return m_glyphs.get(); }
    bitmap_glyph_provider* get_bitmap_glyph_provider() const { return m_bitmap_glyphs.get(); }

    /// A seed that every player made in the context restarts the random generator with, so
    /// that a run can be played again; none (the default) leaves the seeding to the clock.
    void set_random_seed(std::optional<std::uint32_t> seed) { m_random_seed = seed; }
    std::optional<std::uint32_t> get_random_seed() const { return m_random_seed; }

private:
    void watch_glyph_generations(player* member) const;

    array<player*> m_players;
    ferrix::video::IVideoDriver* m_driver;
    std::unique_ptr<bitmap_glyph_provider> m_bitmap_glyphs;
    std::unique_ptr<glyph_provider> m_glyphs;
    std::optional<std::uint32_t> m_random_seed;
};

}  // namespace quire
