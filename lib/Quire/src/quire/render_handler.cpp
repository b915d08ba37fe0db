#include "quire/render_handler.h"

#include "quire/bitmap_info.h"

namespace quire
{

namespace
{

// The one renderer of the player (not owned).
render_handler* s_render_handler = nullptr;

constexpr unsigned char EMPTY_BITMAP_TEXELS[4] = {255, 0, 0, 0};

}  // namespace

render_handler* get_render_handler()
{
    return s_render_handler;
}

void set_render_handler(render_handler* handler)
{
    s_render_handler = handler;
}

namespace render
{

bitmap_info* create_bitmap_info_empty()
{
    return create_bitmap_info_alpha(2, 2, EMPTY_BITMAP_TEXELS);
}

bitmap_info* create_bitmap_info_alpha(int width, int height, const unsigned char* data)
{
    return s_render_handler != nullptr
               ? s_render_handler->create_bitmap_info_alpha(width, height, data)
               : new bitmap_info;
}

bitmap_info* create_bitmap_info_rgb(image_rgb* image)
{
    return s_render_handler != nullptr ? s_render_handler->create_bitmap_info_rgb(image)
                                       : new bitmap_info;
}

bitmap_info* create_bitmap_info_rgba(image_rgba* image)
{
    return s_render_handler != nullptr ? s_render_handler->create_bitmap_info_rgba(image)
                                       : new bitmap_info;
}

bitmap_info* create_bitmap_info_native(int width, int height, const membuf& data)
{
    return s_render_handler != nullptr
               ? s_render_handler->create_bitmap_info_native(width, height, data)
               : new bitmap_info;
}

}  // namespace render

}  // namespace quire
