// A movie clip plays its definition's playlists against its own display list. The timeline is
// walked only through frame numbers checked against the definition's frame count, so a record
// can never address a frame the definition does not have.
#include "quire/sprite_instance.h"

#include "quire/event_id.h"
#include "quire/execute_tag.h"
#include "quire/log.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/render_handler.h"
#include "quire/root.h"

#include <cassert>

namespace quire
{

namespace
{

constexpr int DEPTH_SHIFT = 16;
constexpr unsigned ID_MASK = 0xFFFF;

}  // namespace

sprite_instance::sprite_instance(player* owner, movie_definition_sub* definition, root* movieRoot,
                                 character* parent, int id)
    : character(owner, parent, id, KIND_MOVIE_CLIP), m_def(definition), m_root(movieRoot)
{
    assert(definition != nullptr && movieRoot != nullptr);
}

sprite_instance::~sprite_instance() = default;

// ---- Life and timeline ----

void sprite_instance::recycle(character* parent, int id)
{
    character::recycle(parent, id);
    m_current_frame = 0;
    m_play_state = PLAY;
    m_constructed = false;
    m_first_advance_done = false;
}

void sprite_instance::set_definition(movie_definition_sub* definition, root* movieRoot)
{
    assert(definition != nullptr && movieRoot != nullptr);
    m_def = definition;
    m_root = movieRoot;
}

void sprite_instance::construct()
{
    if (m_constructed)
    {
        return;
    }
    m_constructed = true;
    m_def->instanciate_registered_class(this);
    m_display_list.construct();
}

void sprite_instance::advance(float deltaSeconds)
{
    smart_ptr<sprite_instance> hold(this);
    if (!m_first_advance_done)
    {
        construct();
        on_event(event_id{event_id::LOAD, 0});
    }
    if (!get_visible() && m_first_advance_done)
    {
        return;
    }
    bool needAdvance = false;
    do_mouse_drag();
    const int frameCount = get_frame_count();
    if (m_play_state == PLAY)
    {
        needAdvance = frameCount > 1;
        const int next = m_current_frame + 1 < frameCount ? m_current_frame + 1 : 0;
        if (m_first_advance_done && next != m_current_frame)
        {
            if (next == 0 && frameCount > 1)
            {
                // Looping keeps only the children that frame 0 places again.
                array<int> depths;
                const array<execute_tag*>& tags = m_def->get_playlist(0);
                for (int i = 0; i < tags.size(); ++i)
                {
                    const int depthId = tags[i]->get_depth_id_of_replace_or_add_tag();
                    if (depthId != -1)
                    {
                        depths.push_back(
                            static_cast<int>(static_cast<unsigned>(depthId) >> DEPTH_SHIFT));
                    }
                }
                depths.empty() ? m_display_list.clear() : m_display_list.clear_unaffected(depths);
            }
            m_current_frame = static_cast<std::int16_t>(next);
            execute_frame_tags(next, false);
        }
    }
    if (m_display_list.advance(deltaSeconds))
    {
        needAdvance = true;
    }
    m_first_advance_done = true;
    set_need_advance(needAdvance);
}

void sprite_instance::execute_frame_tags(int frame, bool stateOnly)
{
    assert(frame >= 0 && frame < get_frame_count());
    if (frame < 0 || frame >= get_frame_count())
    {
        return;
    }
    smart_ptr<sprite_instance> hold(this);
    const array<execute_tag*>& tags = m_def->get_playlist(frame);
    for (int i = 0; i < tags.size(); ++i)
    {
        stateOnly ? tags[i]->execute_state(this) : tags[i]->execute(this);
    }
}

void sprite_instance::execute_frame_tags_reverse(int frame)
{
    assert(frame >= 0 && frame < get_frame_count());
    if (frame < 0 || frame >= get_frame_count())
    {
        return;
    }
    smart_ptr<sprite_instance> hold(this);
    const array<execute_tag*>& tags = m_def->get_playlist(frame);
    for (int i = tags.size() - 1; i >= 0; --i)
    {
        tags[i]->execute_state_reverse(this, frame);
    }
}

execute_tag* sprite_instance::find_previous_replace_or_add_tag(int frame, int depth, int id)
{
    const int wanted = static_cast<int>((static_cast<unsigned>(depth) << DEPTH_SHIFT) |
                                        (static_cast<unsigned>(id) & ID_MASK));
    for (int f = (frame < get_frame_count() ? frame : get_frame_count()) - 1; f >= 0; --f)
    {
        const array<execute_tag*>& tags = m_def->get_playlist(f);
        for (int i = tags.size() - 1; i >= 0; --i)
        {
            if (tags[i]->get_depth_id_of_replace_or_add_tag() == wanted)
            {
                return tags[i];
            }
        }
    }
    return nullptr;
}

bool sprite_instance::goto_frame(int target)
{
    if (target < 0 || target >= get_frame_count() || target == m_current_frame)
    {
        m_play_state = STOP;
        return false;
    }
    if (target < m_current_frame)
    {
        for (int frame = m_current_frame; frame > target; --frame)
        {
            execute_frame_tags_reverse(frame);
        }
    }
    else
    {
        for (int frame = m_current_frame + 1; frame < target; ++frame)
        {
            execute_frame_tags(frame, true);
        }
    }
    execute_frame_tags(target, false);
    m_current_frame = static_cast<std::int16_t>(target);
    m_play_state = STOP;
    notify_need_advance();
    return true;
}

bool sprite_instance::goto_labeled_frame(const char* label)
{
    const int frame = get_frameid_from_label(label);
    if (frame < 0)
    {
        return false;
    }
    goto_frame(frame);
    return true;
}

int sprite_instance::get_frameid_from_label(const char* label) const
{
    int frame = -1;
    return m_def->get_labeled_frame(qu_stringi(label), &frame) ? frame : -1;
}

void sprite_instance::set_play_state(play_state state)
{
    m_play_state = state;
    notify_need_advance();
}

// ---- Display list ----

character* sprite_instance::create_child(int id, const qu_string& name, const char* what)
{
    character_def* definition = m_def->get_character_def(id);
    if (definition == nullptr)
    {
        log_error("sprite::%s(): unknown cid = %d\n", what, id);
        return nullptr;
    }
    character* child = definition->create_character_instance(this, id);
    if (child != nullptr && name.length() > 0)
    {
        child->set_name(name);
    }
    return child;
}

character* sprite_instance::add_display_object(int id, const qu_string& name,
                                               const array<swf_event>&, int depth, bool replace,
                                               const cxform* colorXform, const matrix* mat,
                                               const effect* eff, float ratio, int clipDepth)
{
    character* existing = m_display_list.get_character_at_depth(depth);
    if (existing != nullptr && existing->get_id() == id && existing->get_name() == name &&
        m_def->get_character_def(id) != nullptr)
    {
        m_display_list.move_display_object(depth, colorXform, mat, eff, ratio, clipDepth);
        return nullptr;
    }
    smart_ptr<character> child = create_child(id, name, "add_display_object");
    if (!child)
    {
        return nullptr;
    }
    m_display_list.add_display_object(child.get(), depth, replace, colorXform, mat, eff, ratio,
                                      clipDepth);
    child->on_event(event_id{event_id::CONSTRUCT, 0});
    return child.get();
}

void sprite_instance::move_display_object(int depth, const cxform* colorXform, const matrix* mat,
                                          const effect* eff, float ratio, int clipDepth)
{
    m_display_list.move_display_object(depth, colorXform, mat, eff, ratio, clipDepth);
}

void sprite_instance::replace_display_object(int id, const qu_string& name, int depth,
                                             const cxform* colorXform, const matrix* mat,
                                             const effect* eff, float ratio, int clipDepth)
{
    smart_ptr<character> child = create_child(id, name, "replace_display_object");
    if (child)
    {
        m_display_list.replace_display_object(child.get(), depth, colorXform, mat, eff, ratio,
                                              clipDepth);
    }
}

void sprite_instance::replace_display_object(character* child, const qu_string& name, int depth,
                                             const cxform* colorXform, const matrix* mat,
                                             const effect* eff, float ratio, int clipDepth)
{
    smart_ptr<character> hold(child);
    if (name.length() > 0)
    {
        child->set_name(name);
    }
    m_display_list.replace_display_object(child, depth, colorXform, mat, eff, ratio, clipDepth);
}

void sprite_instance::remove_display_object(character* child)
{
    m_display_list.remove_display_object(child);
}

void sprite_instance::remove_display_object(int depth, int id)
{
    m_display_list.remove_display_object(depth, id);
}

void sprite_instance::remove_display_object(const qu_string& name)
{
    character* child = m_display_list.get_character_by_name(name);
    if (child != nullptr)
    {
        m_display_list.remove_display_object(child->get_depth(), child->get_id());
    }
}

void sprite_instance::clear_display_objects()
{
    m_display_list.clear();
}

// ---- Drawing and transforms ----

void sprite_instance::update_world_matrix()
{
    character::update_world_matrix();
    for (int i = 0; i < m_display_list.size(); ++i)
    {
        m_display_list.get_character(i)->update_world_matrix();
    }
}

void sprite_instance::update_world_cxform()
{
    character::update_world_cxform();
    for (int i = 0; i < m_display_list.size(); ++i)
    {
        m_display_list.get_character(i)->update_world_cxform();
    }
}

void sprite_instance::display()
{
    if (!get_visible())
    {
        return;
    }
    if (!m_first_advance_done)
    {
        advance(1.0f);
    }
    if (m_display_list.size() > 0)
    {
        player* owner = get_player();
        const int blendMode = get_effect().m_blend_mode;
        if (blendMode != 0 && owner != nullptr && owner->get_blend_mode_stack().empty())
        {
            // Only the outermost clip with a blend mode sets it for its whole subtree.
            owner->get_blend_mode_stack().push_back(blendMode);
            render::set_blend_mode(blendMode);
            m_display_list.display();
            owner->get_blend_mode_stack().pop_back();
            render::set_blend_mode(0);
        }
        else
        {
            m_display_list.display();
        }
    }
    if (has_display_callback())
    {
        do_display_callback();
    }
}

// ---- Movie ----

character_def* sprite_instance::find_exported_resource(const qu_string& name)
{
    return m_def->get_exported_resource(name);
}

character* sprite_instance::get_root_movie()
{
    root* movieRoot = m_root.get();
    return movieRoot != nullptr ? movieRoot->get_root_movie() : nullptr;
}

root* sprite_instance::get_root() const
{
    return m_root.get();
}

int sprite_instance::get_movie_width()
{
    character* movie = get_root_movie();
    auto* definition =
        movie != nullptr ? cast_to<movie_def_impl>(movie->get_movie_definition()) : nullptr;
    return definition != nullptr ? definition->get_width_pixels() : 0;
}

int sprite_instance::get_movie_height()
{
    character* movie = get_root_movie();
    auto* definition =
        movie != nullptr ? cast_to<movie_def_impl>(movie->get_movie_definition()) : nullptr;
    return definition != nullptr ? definition->get_height_pixels() : 0;
}

}  // namespace quire
