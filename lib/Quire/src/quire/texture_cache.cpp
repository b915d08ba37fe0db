#include "quire/texture_cache.h"

namespace quire
{

// Contexts have no glyph providers yet, so there is no atlas to unmap.
void texture_cache::unlock_all(player_context*) {}

}  // namespace quire
