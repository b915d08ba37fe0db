// Screen geometry of a running movie: the viewport the movie is drawn into, the display
// rectangle its frame is mapped onto (adjusted to the movie's aspect ratio by the scale mode),
// and the conversions between screen pixels and movie coordinates. A renderer turned a quarter
// (orientations 1 and 3) swaps the movie's axes. Sizes of zero never divide: a movie without a
// frame counts as one pixel, and an empty display rectangle leaves points where they are.
#include "quire/as_object.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/render_handler.h"
#include "quire/root.h"
#include "twips.h"

#include <algorithm>

namespace quire
{

namespace
{

/// The largest side a scale mode makes (pixels); a movie of extreme proportions stops there.
constexpr float MAX_SIDE_PIXELS = 1 << 24;

/// side truncated to int, kept within 0..MAX_SIDE_PIXELS.
int clamped_side(float side)
{
    return static_cast<int>(std::clamp(side, 0.0f, MAX_SIDE_PIXELS));
}

}  // namespace

bool root::is_rotated() const
{
    render_handler* handler = get_render_handler();
    const int orientation = handler != nullptr ? handler->get_orientation() : 0;
    return orientation == render_handler::ORIENTATION_90 ||
           orientation == render_handler::ORIENTATION_270;
}

void root::get_oriented_size(float* width, float* height) const
{
    const float w = static_cast<float>(std::max(1, m_def->get_width_pixels()));
    const float h = static_cast<float>(std::max(1, m_def->get_height_pixels()));
    const bool rotated = is_rotated();
    *width = rotated ? h : w;
    *height = rotated ? w : h;
}

void root::set_display_viewport(int x, int y, int width, int height)
{
    if (x == m_viewport_x && y == m_viewport_y && width == m_viewport_width &&
        height == m_viewport_height)
    {
        return;
    }
    m_viewport_x = x;
    m_viewport_y = y;
    m_viewport_width = width;
    m_viewport_height = height;
    set_display_bounds(x, y, width, height, SCALE_STRETCH);
}

void root::set_display_bounds(int x, int y, int width, int height, scale_mode mode)
{
    float movieWidth = 1.0f;
    float movieHeight = 1.0f;
    get_oriented_size(&movieWidth, &movieHeight);
    if (mode != SCALE_STRETCH && width > 0 && height > 0)
    {
        const float ratio = (height / movieHeight) / (width / movieWidth);
        // Cover grows the short side, fit shrinks the long one; either stays centred.
        if ((mode == SCALE_COVER) == (ratio >= 1.0f))
        {
            const int adjusted = clamped_side(width * ratio);
            x += (width - adjusted) / 2;
            width = adjusted;
        }
        else
        {
            const int adjusted = clamped_side(height / ratio);
            y += (height - adjusted) / 2;
            height = adjusted;
        }
    }
    if (x == m_display_x && y == m_display_y && width == m_display_width &&
        height == m_display_height)
    {
        return;
    }
    m_display_x = x;
    m_display_y = y;
    m_display_width = width;
    m_display_height = height;
    m_pixel_scale = std::max(width / movieWidth, height / movieHeight);

    player* owner = get_player();
    if (owner == nullptr)
    {
        return;
    }
    point low{0.0f, 0.0f};
    point high{static_cast<float>(m_viewport_x + m_viewport_width),
               static_cast<float>(m_viewport_y + m_viewport_height)};
    screen_to_logical(&low);
    screen_to_logical(&high);
    smart_ptr<as_object> viewport(new as_object(owner));
    viewport->set_member(qu_stringi("xMin"), as_value(static_cast<double>(low.m_x)));
    viewport->set_member(qu_stringi("yMin"), as_value(static_cast<double>(low.m_y)));
    viewport->set_member(qu_stringi("xMax"), as_value(static_cast<double>(high.m_x)));
    viewport->set_member(qu_stringi("yMax"), as_value(static_cast<double>(high.m_y)));
    owner->get_global()->set_member(qu_stringi("Viewport"), as_value(viewport.get()));
}

void root::get_display_bounds(int* x, int* y, int* width, int* height) const
{
    *x = m_display_x;
    *y = m_display_y;
    *width = m_display_width;
    *height = m_display_height;
}

void root::screen_to_logical(point* p) const
{
    if (m_display_width <= 0 || m_display_height <= 0)
    {
        return;
    }
    float movieWidth = 1.0f;
    float movieHeight = 1.0f;
    get_oriented_size(&movieWidth, &movieHeight);
    const float x = p->m_x;
    const float y = p->m_y;
    if (is_rotated())
    {
        p->m_x = (x - m_display_y) / (m_display_height / movieWidth);
        p->m_y = (y - m_display_x) / (m_display_width / movieHeight);
        return;
    }
    p->m_x = (x - m_display_x) / (m_display_width / movieWidth);
    p->m_y = (y - m_display_y) / (m_display_height / movieHeight);
}

void root::logical_to_screen(point* p) const
{
    if (m_display_width <= 0 || m_display_height <= 0)
    {
        return;
    }
    float movieWidth = 1.0f;
    float movieHeight = 1.0f;
    get_oriented_size(&movieWidth, &movieHeight);
    const bool rotated = is_rotated();
    // The viewport side, the display side and the display offset along each movie axis.
    const float viewX = static_cast<float>(rotated ? m_viewport_height : m_viewport_width);
    const float viewY = static_cast<float>(rotated ? m_viewport_width : m_viewport_height);
    const float sideX = static_cast<float>(rotated ? m_display_height : m_display_width);
    const float sideY = static_cast<float>(rotated ? m_display_width : m_display_height);
    const float offsetX = static_cast<float>(rotated ? m_display_y : m_display_x);
    const float offsetY = static_cast<float>(rotated ? m_display_x : m_display_y);
    p->m_x = p->m_x * viewX / sideX - offsetX * TWIPS_PER_PIXEL / (sideX / movieWidth);
    p->m_y = p->m_y * viewY / sideY - offsetY * TWIPS_PER_PIXEL / (sideY / movieHeight);
}

}  // namespace quire
