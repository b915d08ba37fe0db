// A movie clip plays its definition's playlists against its own display list. The timeline is
// walked only through frame numbers checked against the definition's frame count, so a record
// or a script can never address a frame the definition does not have. Action blocks queue on
// the clip while a frame runs and run after it; a goto's target frame queues its blocks for the
// start of the next advance, where at most MAX_GOTO_BATCHES batches run, so a chain of gotos
// that never ends costs one frame each time instead of hanging the player.
#include "quire/sprite_instance.h"

#include "quire/as_geom.h"
#include "quire/as_s_function.h"
#include "quire/call_method.h"
#include "quire/event_id.h"
#include "quire/execute_tag.h"
#include "quire/log.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/render_handler.h"
#include "quire/root.h"

#include <cassert>
#include <cstdio>
#include <cstring>

namespace quire
{

namespace
{

constexpr int DEPTH_SHIFT = 16;
constexpr unsigned ID_MASK = 0xFFFF;
constexpr int MAX_GOTO_BATCHES = 12;
constexpr int INLINE_ACTIONS = 32;

/// The handler names that make a clip take mouse events when script assigns them.
constexpr const char* MOUSE_HANDLER_NAMES[] = {"onKeyPress", "onRelease", "onDragOver",
                                               "onDragOut",  "onPress",   "onReleaseOutside",
                                               "onRollout",  "onRollover"};

/// Empties queue and runs what it held in env; the first INLINE_ACTIONS entries need no
/// allocation. The queue may grow again while its blocks run.
void run_and_empty(array<action_buffer*>* queue, as_environment* env)
{
    action_buffer* inlineSlots[INLINE_ACTIONS];
    array<action_buffer*> small(inlineSlots, INLINE_ACTIONS);
    array<action_buffer*> large;
    array<action_buffer*>& local = queue->size() <= INLINE_ACTIONS ? small : large;
    local = *queue;
    queue->clear();
    execute_actions(env, local);
}

}  // namespace

bool sprite_can_handle_mouse_event_callback(character* clip)
{
    auto* movieClip = cast_to<sprite_instance>(clip);
    return movieClip != nullptr && std::strstr(clip->get_name().c_str(), "btn") != nullptr &&
           movieClip->get_enabled();
}

sprite_instance::sprite_instance(player* owner, movie_definition_sub* definition, root* movieRoot,
                                 character* parent, int id)
    : character(owner, parent, id, KIND_MOVIE_CLIP),
      m_def(definition),
      m_root(movieRoot),
      m_display_list(this)
{
    assert(definition != nullptr && movieRoot != nullptr);
    reset_init_actions();
    if (owner != nullptr)
    {
        set_ctor(as_value(owner->get_movieclip_class()));
    }
}

sprite_instance::~sprite_instance() = default;

// ---- Life and timeline ----

void sprite_instance::recycle(character* parent, int id)
{
    character::recycle(parent, id);
    m_current_frame = 0;
    m_play_state = PLAY;
    m_has_enter_frame_handler = false;
    m_enabled = true;
    m_constructed = false;
    m_first_advance_done = false;
    // A reused clip is a plain MovieClip again, whatever class its last use had.
    set_proto(nullptr);
    if (player* owner = get_player())
    {
        set_ctor(as_value(owner->get_movieclip_class()));
    }
    m_environment.reset();
    m_init_actions.reset();
    m_canvas = nullptr;
    m_transform = nullptr;
    m_frame_scripts.reset();
    m_pending_frame_script = nullptr;
    m_action_list.clear();
    m_goto_action_list.clear();
}

void sprite_instance::set_definition(movie_definition_sub* definition, root* movieRoot)
{
    assert(definition != nullptr && movieRoot != nullptr);
    m_def = definition;
    m_root = movieRoot;
    // A pooled clip reused for a movie with init actions needs their record as a new one has.
    reset_init_actions();
}

void sprite_instance::reset_init_actions()
{
    auto* movie = cast_to<movie_def_impl>(m_def.get());
    if (movie == nullptr || !movie->has_init_actions())
    {
        m_init_actions.reset();
        return;
    }
    m_init_actions = std::make_unique<init_actions>();
    m_init_actions->m_done.resize(movie->get_frame_count());
    for (int i = 0; i < m_init_actions->m_done.size(); ++i)
    {
        m_init_actions->m_done[i] = false;
    }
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
    // The flag is the clip's own, not a local: the drag step, scripts run below (a goto or
    // play from a child's handler) and children may raise it while this advance runs.
    set_need_advance(!m_goto_action_list.empty());
    do_mouse_drag();
    run_goto_actions();
    const int frameCount = get_frame_count();
    if (m_play_state == PLAY)
    {
        if (frameCount > 1)
        {
            set_need_advance(true);
        }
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
            set_need_advance(true);
        }
    }
    if (m_has_enter_frame_handler)
    {
        if (m_first_advance_done)
        {
            on_event(event_id{event_id::ENTER_FRAME, 0});
        }
        set_need_advance(true);
    }
    do_actions();
    if (m_display_list.advance(deltaSeconds))
    {
        set_need_advance(true);
    }
    m_first_advance_done = true;
}

void sprite_instance::run_goto_actions()
{
    for (int batch = 0; !m_goto_action_list.empty(); ++batch)
    {
        if (batch == MAX_GOTO_BATCHES)
        {
            // What the last batch queued waits for the next advance.
            log_error("stop recursive loop gotoAndPlay/gotoAndStop (more than 10)\n");
            return;
        }
        run_and_empty(&m_goto_action_list, get_environment());
    }
}

void sprite_instance::execute_frame_tags(int frame, bool stateOnly)
{
    if (frame < 0 || frame >= get_frame_count())
    {
        log_error("sprite_instance::execute_frame_tags(): frame %d outside 0..%d\n", frame,
                  get_frame_count() - 1);
        return;
    }
    smart_ptr<sprite_instance> hold(this);
    collect_init_actions(frame);
    const array<execute_tag*>& tags = m_def->get_playlist(frame);
    for (int i = 0; i < tags.size(); ++i)
    {
        stateOnly ? tags[i]->execute_state(this) : tags[i]->execute(this);
    }
    set_frame_script(frame);
}

void sprite_instance::collect_init_actions(int frame)
{
    if (!m_init_actions || frame >= m_init_actions->m_done.size() || m_init_actions->m_done[frame])
    {
        return;
    }
    auto* movie = cast_to<movie_def_impl>(m_def.get());
    const array<execute_tag*>& tags = movie->get_init_actions(frame);
    // Only the blocks these tags queue move to the record; actions queued earlier stay.
    const int before = m_action_list.size();
    for (int i = 0; i < tags.size(); ++i)
    {
        tags[i]->execute(this);
    }
    m_init_actions->m_done[frame] = m_init_actions->m_done[frame] || tags.size() > 0;
    m_init_actions->m_buffers.append(m_action_list.data() + before, m_action_list.size() - before);
    m_action_list.resize(before);
}

void sprite_instance::do_init_actions()
{
    if (m_init_actions)
    {
        run_and_empty(&m_init_actions->m_buffers, get_environment());
    }
}

void sprite_instance::execute_frame_tags_reverse(int frame)
{
    if (frame < 0 || frame >= get_frame_count())
    {
        log_error("sprite_instance::execute_frame_tags_reverse(): frame %d outside 0..%d\n", frame,
                  get_frame_count() - 1);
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
    m_goto_action_list = m_action_list;
    m_action_list.clear();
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
    m_action_list.clear();
    execute_frame_tags(target, false);
    m_current_frame = static_cast<std::int16_t>(target);
    m_play_state = STOP;
    // The target frame's actions run at the start of the next advance.
    m_goto_action_list.append(m_action_list.data(), m_action_list.size());
    m_action_list.clear();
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

// ---- Actions and events ----

void sprite_instance::add_action_buffer(action_buffer* actions)
{
    m_action_list.push_back(actions);
}

void sprite_instance::do_actions()
{
    smart_ptr<sprite_instance> hold(this);
    if (!m_action_list.empty())
    {
        set_need_advance(true);
        run_and_empty(&m_action_list, get_environment());
    }
    if (m_pending_frame_script)
    {
        const smart_ptr<as_function> script = m_pending_frame_script;
        m_pending_frame_script = nullptr;
        as_environment* env = get_environment();
        quire::call_method(as_value(script.get()), env, as_value(this), 0, env->get_top_index(),
                           "???");
    }
}

void sprite_instance::add_script(int frame, as_function* function)
{
    if (frame < 0 || frame >= get_frame_count())
    {
        return;
    }
    if (!m_frame_scripts)
    {
        m_frame_scripts =
            std::make_unique<hash<int, smart_ptr<as_function>, fixed_size_hash<int>>>();
    }
    (*m_frame_scripts)[frame] = function;
    if (frame == m_current_frame)
    {
        m_pending_frame_script = function;
    }
}

void sprite_instance::set_frame_script(int frame)
{
    m_pending_frame_script = nullptr;
    smart_ptr<as_function> script;
    if (m_frame_scripts && m_frame_scripts->get(frame, &script))
    {
        m_pending_frame_script = script;
    }
}

int sprite_instance::frame_of_value(const as_value& value)
{
    if (!value.is_string())
    {
        const double number = value.to_number();
        return number >= 1.0 && number <= get_frame_count() ? static_cast<int>(number) - 1 : -1;
    }
    const int labelled = get_frameid_from_label(value.to_tu_string().c_str());
    if (labelled >= 0)
    {
        return labelled;
    }
    const double number = value.to_number();
    return number >= 0.0 && number < get_frame_count() ? static_cast<int>(number) : -1;
}

void sprite_instance::call_frame_actions(const as_value& frame)
{
    const int target = frame_of_value(frame);
    if (target < 0)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%g", frame.to_number());
        log_error("error: call_frame('%s') -- unknown frame\n",
                  frame.is_string() ? frame.to_tu_string().c_str() : text);
        return;
    }
    smart_ptr<sprite_instance> hold(this);
    const int before = m_action_list.size();
    const array<execute_tag*>& tags = m_def->get_playlist(target);
    for (int i = 0; i < tags.size(); ++i)
    {
        if (tags[i]->is_action_tag())
        {
            tags[i]->execute(this);
        }
    }
    // The blocks just queued run now, one by one, and leave the queue as it was.
    while (m_action_list.size() > before)
    {
        action_buffer* actions = m_action_list[before];
        for (int i = before; i + 1 < m_action_list.size(); ++i)
        {
            m_action_list[i] = m_action_list[i + 1];
        }
        m_action_list.pop_back();
        actions->execute(get_environment());
    }
}

void sprite_instance::do_actions(const array<action_buffer*>& actions)
{
    smart_ptr<sprite_instance> hold(this);
    execute_actions(get_environment(), actions);
}

bool sprite_instance::on_event(const event_id& id)
{
    // Own members and built-ins only: a child or a standard property is no handler.
    return id.call_handler(this);
}

void sprite_instance::notify_set_member(const qu_stringi& name, const as_value&)
{
    if (name == qu_stringi("onEnterFrame"))
    {
        m_has_enter_frame_handler = true;
        notify_need_advance();
        return;
    }
    for (const char* handlerName : MOUSE_HANDLER_NAMES)
    {
        if (name == qu_stringi(handlerName))
        {
            set_has_mouse_handlers(true);
            return;
        }
    }
}

as_environment* sprite_instance::get_environment()
{
    if (!m_environment)
    {
        m_environment = std::make_unique<as_environment>(get_player());
        m_environment->set_target(this);
    }
    return m_environment.get();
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
    if (is_or_is_inside(definition))
    {
        log_error("sprite::%s(): cid = %d would contain itself\n", what, id);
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
                                               const array<swf_event>& events, int depth,
                                               bool replace, const cxform* colorXform,
                                               const matrix* mat, const effect* eff, float ratio,
                                               int clipDepth)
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
    for (int i = 0; i < events.size(); ++i)
    {
        // The handler runs the event's block; the placing definition owns the block.
        child->set_member(qu_stringi(events[i].m_event.get_function_name()),
                          as_value(new as_s_function(get_player(), *events[i].m_actions, 0,
                                                     events[i].m_actions->get_length())));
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
    // A whole movie answers its own exports; a sprite's clip asks up to the movie's clip.
    auto* movie = cast_to<movie_def_impl>(m_def.get());
    character_def* found = movie != nullptr ? movie->get_exported_resource(name) : nullptr;
    if (found != nullptr)
    {
        return found;
    }
    character* parent = get_parent();
    return parent != nullptr ? parent->find_exported_resource(name) : nullptr;
}

character* sprite_instance::get_root_movie()
{
    root* movieRoot = m_root.get();
    return movieRoot != nullptr ? movieRoot->get_root_movie() : nullptr;
}

root* sprite_instance::get_root()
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
