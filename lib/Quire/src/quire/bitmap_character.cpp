#include "quire/bitmap_character.h"

#include "quire/character.h"
#include "quire/render_handler.h"
#include "twips.h"

namespace quire
{

bitmap_character::bitmap_character(bitmap_info* bitmap, const rect* bounds) : m_bitmap(bitmap)
{
    if (bounds != nullptr)
    {
        m_bounds = *bounds;
    }
    else
    {
        m_bounds = rect{0.0f, static_cast<float>(bitmap->get_width()) * TWIPS_PER_PIXEL, 0.0f,
                        static_cast<float>(bitmap->get_height()) * TWIPS_PER_PIXEL};
    }
}

void bitmap_character::display(character* instance)
{
    const rgba colour = instance->get_world_cxform().transform(rgba{});
    const rect wholeTexture{0.0f, 1.0f, 0.0f, 1.0f};
    render::draw_bitmap(instance->get_world_matrix(), m_bitmap.get(), m_bounds, wholeTexture,
                        colour);
}

bool bitmap_character::point_test_local(float x, float y)
{
    return x >= m_bounds.m_x_min && x <= m_bounds.m_x_max && y >= m_bounds.m_y_min &&
           y <= m_bounds.m_y_max;
}

}  // namespace quire
