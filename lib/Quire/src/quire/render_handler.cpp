#include "quire/render_handler.h"

#include "quire/bitmap_info.h"
#include "quire/value_types.h"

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

void begin_display(rgba background, int viewportX0, int viewportY0, int viewportWidth,
                   int viewportHeight, float frameX0, float frameX1, float frameY0, float frameY1)
{
    if (s_render_handler != nullptr)
    {
        s_render_handler->begin_display(background, viewportX0, viewportY0, viewportWidth,
                                        viewportHeight, frameX0, frameX1, frameY0, frameY1);
    }
}

void end_display()
{
    if (s_render_handler != nullptr)
    {
        s_render_handler->end_display();
    }
}

void set_blend_mode(int blendMode)
{
    if (s_render_handler != nullptr)
    {
        s_render_handler->set_blend_mode(blendMode);
    }
}

void set_render_cache(render_cache* cache)
{
    if (s_render_handler != nullptr)
    {
        s_render_handler->set_render_cache(cache);
    }
}

void draw(const render_cache& cache)
{
    if (s_render_handler != nullptr)
    {
        s_render_handler->draw(cache);
    }
}

void draw_bitmap(const matrix& m, bitmap_info* bitmap, const rect& coords, const rect& uv,
                 rgba color)
{
    if (s_render_handler != nullptr)
    {
        s_render_handler->draw_bitmap(m, bitmap, coords, uv, color);
    }
}

void begin_submit_mask()
{
    if (s_render_handler != nullptr)
    {
        s_render_handler->begin_submit_mask();
    }
}

void end_submit_mask()
{
    if (s_render_handler != nullptr)
    {
        s_render_handler->end_submit_mask();
    }
}

void disable_mask()
{
    if (s_render_handler != nullptr)
    {
        s_render_handler->disable_mask();
    }
}

void begin_display_callback()
{
    if (s_render_handler != nullptr)
    {
        s_render_handler->begin_display_callback();
    }
}

void end_display_callback()
{
    if (s_render_handler != nullptr)
    {
        s_render_handler->end_display_callback();
    }
}

void fill_style_bitmap(int fillSide, bitmap_info* bitmap, const matrix& m,
                       render_handler::bitmap_wrap_mode wrap)
{
    if (s_render_handler != nullptr)
    {
        s_render_handler->fill_style_bitmap(fillSide, bitmap, m, wrap);
    }
}

void draw_triangle_list(const void* coords, int vertexCount, const std::uint16_t* indices,
                        int indexCount)
{
    if (s_render_handler != nullptr)
    {
        s_render_handler->draw_triangle_list(coords, vertexCount, indices, indexCount);
    }
}

}  // namespace render

}  // namespace quire
