#include "quire/character_def.h"

#include "quire/as_environment.h"
#include "quire/as_function.h"
#include "quire/as_value.h"
#include "quire/call_method.h"
#include "quire/character.h"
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

void character_def::set_registered_class_constructor(const as_value& constructor)
{
    m_registeredClass = constructor.to_function();
}

void character_def::instanciate_registered_class(character* instance)
{
    if (m_registeredClass.get() == nullptr)
    {
        m_registeredClass = cast_to<as_function>(instanciate_class(instance));
    }
    as_function* constructor = m_registeredClass.get();
    if (constructor == nullptr)
    {
        return;
    }
    // The instance becomes an object of the class: the class prototype's members are copied
    // onto it and its constructor is the class, so methods and instanceof see the class.
    instance->set_this_alias(instance);
    (void)instance->create_proto(as_value(constructor));
    as_environment env(get_player());
    (void)call_method(as_value(constructor), &env, as_value(instance), 0, env.get_top_index(),
                      "???");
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
