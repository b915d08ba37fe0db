#include "quire/character_def.h"

#include "quire/generic_character.h"
#include "quire/player.h"

namespace quire
{

bool character_def::point_test_local(float, float)
{
    return false;
}

void character_def::get_bound(rect*) {}

void character_def::set_player(player* owner)
{
    m_player = owner;
}

void character_def::display(character*) {}

void character_def::csm_textsetting(stream*, int) {}

as_object* character_def::instanciate_class(character*)
{
    return nullptr;
}

character* character_def::create_character_instance(character* parent, int id)
{
    player* owner = get_player();
    if (owner != nullptr)
    {
        return owner->create_generic_character(this, parent, id);
    }
    return new generic_character(nullptr, this, parent, id);
}

}  // namespace quire
