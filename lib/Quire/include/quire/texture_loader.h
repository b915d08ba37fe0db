#pragma once

namespace ferrix::video
{
class ITexture;
}  // namespace ferrix::video

namespace quire
{

class bitmap_character_def;
class movie_definition_sub;

/// The game's engine texture for the bitmap a movie exports under name (width x height pixels),
/// or null to keep the movie's own. The game keeps the texture alive.
using texture_loader_callback = ferrix::video::ITexture* (*)(const char* name, int width,
                                                             int height);

/// Replaces the process-wide texture loader (null: none). Main thread only.
void register_texture_loader_callback(texture_loader_callback callback);
/// The registered texture loader, or null.
texture_loader_callback get_texture_loader_callback();

/// Asks the texture loader for a texture in place of definition's bitmap exported under name
/// from movie; nothing without a loader or when it answers null.
void substitute_bitmap_character(const char* name, bitmap_character_def* definition,
                                 movie_definition_sub* movie);

}  // namespace quire
