#include "quire/texture_loader.h"

#include "quire/bitmap_character.h"
#include "quire/log.h"

namespace quire
{

namespace
{

// The game's texture loader, registered by the menu layer at start-up.
texture_loader_callback s_texture_loader = nullptr;

}  // namespace

void register_texture_loader_callback(texture_loader_callback callback)
{
    s_texture_loader = callback;
}

texture_loader_callback get_texture_loader_callback()
{
    return s_texture_loader;
}

void substitute_bitmap_character(const char* name, bitmap_character_def* definition,
                                 movie_definition_sub*)
{
    if (s_texture_loader == nullptr)
    {
        return;
    }
    bitmap_info* bitmap = definition->get_bitmap_info();
    if (bitmap == nullptr)
    {
        log_error("quire: exported bitmap '%s' has no bitmap to replace\n", name);
        return;
    }
    ferrix::video::ITexture* texture =
        s_texture_loader(name, bitmap->get_width(), bitmap->get_height());
    if (texture != nullptr)
    {
        bitmap->set_texture(texture);
    }
}

}  // namespace quire
