#pragma once

namespace quire
{

class player_context;

/// The glyph atlases text is drawn from; each glyph provider of a player context owns one.
class texture_cache
{
public:
    /// Unmaps the atlases of context's glyph providers so the next draw reads their pixels;
    /// nothing for a null context or one without providers. Main thread only.
    static void unlock_all(player_context* context);
};

}  // namespace quire
