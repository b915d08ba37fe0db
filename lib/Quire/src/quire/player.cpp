#include "quire/player.h"

#include "quire/as_function.h"
#include "quire/as_global.h"
#include "quire/as_object.h"
#include "quire/as_sprite_methods.h"
#include "quire/as_stage.h"
#include "quire/edit_text_character.h"
#include "quire/fn_call.h"
#include "quire/generic_character.h"
#include "quire/movie_def_impl.h"
#include "quire/player_context.h"
#include "quire/qu_random.h"
#include "quire/qu_timer.h"
#include "quire/root.h"
#include "quire/sprite_instance.h"
#include "quire/standard_method_map.h"

#include <cassert>

namespace quire
{

player::player(player_context* context) : m_context(context), m_startTicks(qu_timer::get_ticks())
{
    if (context != nullptr)
    {
        context->add_player(this);
    }
    m_global = new as_object(this);
    m_movieclipClass = new as_c_function(nullptr, as_global_movieclip_ctor);
    m_stage = new as_stage(this);
    action_init();
    seed_random();
}

void player::seed_random()
{
    const std::optional<std::uint32_t> pinned =
        m_context.get() != nullptr ? m_context->get_random_seed() : std::nullopt;
    if (pinned.has_value())
    {
        qu_random::s_generator.seed_random(*pinned);
        return;
    }
    // Every movie starts somewhere else in the shared sequence: as many draws as the low byte
    // of the time are thrown away.
    const auto draws = static_cast<int>(qu_timer::get_systime() & 255);
    for (int i = 0; i < draws; ++i)
    {
        (void)qu_random::next_random();
    }
}

void player::action_init()
{
    standard_method_map_init();
    install_globals(this, m_global.get());
}

player::~player()
{
    clear_unused_instances();
    if (m_context)
    {
        m_context->remove_player(this);
    }
    m_workStack.clear();
    m_global = nullptr;
    m_stage = nullptr;
    clear_heap();
    clear_library();
}

as_function* player::get_movieclip_class() const
{
    return m_movieclipClass.get();
}

as_stage* player::get_stage() const
{
    return m_stage.get();
}

root* player::get_root() const
{
    return m_root.get();
}

void player::set_root(root* movieRoot)
{
    m_root = movieRoot;
}

character* player::get_root_movie() const
{
    root* movieRoot = m_root.get();
    return movieRoot != nullptr ? movieRoot->get_root_movie() : nullptr;
}

void player::add_to_heap(as_object* object)
{
    m_heap.push_back(object);
}

void player::clear_heap()
{
    // Objects still held elsewhere drop what they hold first, so cycles through them break.
    for (int i = 0; i < m_heap.size(); ++i)
    {
        as_object* object = m_heap[i].get();
        if (object != nullptr && object->get_ref_count() > 1)
        {
            as_object_set visited;
            object->clear_refs(&visited, object);
        }
    }
    m_heap.clear();
}

void player::set_as_garbage()
{
    ++m_garbageStamp;
}

void player::clear_garbage()
{
    m_global->this_alive();
    m_stage->this_alive();
    for (int i = m_heap.size() - 1; i >= 0; --i)
    {
        as_object* object = m_heap[i].get();
        if (object == nullptr || object->get_garbage_stamp() == m_garbageStamp)
        {
            continue;
        }
        if (object->get_ref_count() > 1)
        {
            as_object_set visited;
            object->clear_refs(&visited, object);
        }
        // Swap-removal: the order of the heap does not matter.
        m_heap[i] = m_heap.back();
        m_heap.pop_back();
    }
}

character* player::reuse_pooled(array<smart_ptr<character>>* pool, character* parent, int id)
{
    smart_ptr<character> reused = pool->back();
    pool->pop_back();
    reused->recycle(parent, id);
    if (reused->get_ref_count() == 1)
    {
        add_to_heap(reused.get());
    }
    reused->this_alive();
    return reused.get();
}

character* player::create_generic_character(character_def* definition, character* parent, int id)
{
    if (m_genericPool.empty())
    {
        return new generic_character(this, definition, parent, id);
    }
    static_cast<generic_character*>(m_genericPool.back().get())->set_character_def(definition);
    return reuse_pooled(&m_genericPool, parent, id);
}

sprite_instance* player::create_sprite_instance(movie_definition_sub* definition, root* movieRoot,
                                                character* parent, int id)
{
    if (m_spritePool.empty())
    {
        return new sprite_instance(this, definition, movieRoot, parent, id);
    }
    static_cast<sprite_instance*>(m_spritePool.back().get())->set_definition(definition, movieRoot);
    return static_cast<sprite_instance*>(reuse_pooled(&m_spritePool, parent, id));
}

edit_text_character* player::create_edit_text_character(edit_text_character_def* definition,
                                                        character* parent, int id)
{
    if (m_textFieldPool.empty())
    {
        return new edit_text_character(this, definition, parent, id);
    }
    static_cast<edit_text_character*>(m_textFieldPool.back().get())->set_definition(definition);
    return static_cast<edit_text_character*>(reuse_pooled(&m_textFieldPool, parent, id));
}

void player::notify_unused_instance(character* instance)
{
    instance->detach_weak_proxy();
    if (instance->get_kind() == character::KIND_GENERIC)
    {
        static_cast<generic_character*>(instance)->set_character_def(nullptr);
        m_genericPool.push_back(instance);
    }
    else if (instance->is(CLASS_SPRITE_INSTANCE))
    {
        m_spritePool.push_back(instance);
    }
    else if (instance->is(CLASS_EDIT_TEXT_CHARACTER))
    {
        // Only the field is emptied: the variable it was bound to keeps its value.
        static_cast<edit_text_character*>(instance)->set_text(qu_string(""), false);
        m_textFieldPool.push_back(instance);
    }
    else
    {
        return;
    }
    instance->clear_members();
}

void player::clear_unused_instances()
{
    m_genericPool.clear();
    m_spritePool.clear();
    m_textFieldPool.clear();
}

void player::set_glyph_cache_generations(int cache, const std::uint32_t* pair)
{
    assert(cache >= 0 && cache < GLYPH_CACHE_COUNT);
    if (cache >= 0 && cache < GLYPH_CACHE_COUNT)
    {
        m_glyphGenerations[cache] = pair;
    }
}

const std::uint32_t* player::get_glyph_cache_generations(int cache) const
{
    return cache >= 0 && cache < GLYPH_CACHE_COUNT ? m_glyphGenerations[cache] : nullptr;
}

}  // namespace quire
