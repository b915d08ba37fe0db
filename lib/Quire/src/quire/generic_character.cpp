#include "quire/generic_character.h"

namespace quire
{

generic_character::generic_character(player* owner, character_def* definition, character* parent,
                                     int id)
    : character(owner, parent, id, KIND_GENERIC), m_def(definition)
{
    set_need_advance(false);
}

void generic_character::display()
{
    if (m_def)
    {
        m_def->display(this);
    }
    if (has_display_callback())
    {
        do_display_callback();
    }
}

character* generic_character::get_topmost_mouse_entity(float x, float y)
{
    point local;
    get_matrix().transform_by_inverse(&local, point{x, y});
    return m_def && m_def->point_test_local(local.m_x, local.m_y) ? this : nullptr;
}

bool generic_character::hit_test(float x, float y)
{
    return get_topmost_mouse_entity(x, y) != nullptr;
}

}  // namespace quire
