// The operations of a movie clip that go through its root (mouse, drag, frame rate, background),
// the entry points through which the game reads and writes the root clip's variables and calls
// its methods, and the clip's part in garbage collection.
#include "quire/as_geom.h"
#include "quire/call_method.h"
#include "quire/log.h"
#include "quire/player.h"
#include "quire/root.h"
#include "quire/sprite_instance.h"
#include "quire/utf8.h"

#include <cassert>

namespace quire
{

// ---- Through the root ----

void sprite_instance::get_mouse_state(int* x, int* y, int* buttons)
{
    root* movieRoot = get_root();
    if (movieRoot == nullptr || !movieRoot->get_mouse_state(x, y, buttons))
    {
        character::get_mouse_state(x, y, buttons);
    }
}

float sprite_instance::get_pixel_scale()
{
    root* movieRoot = get_root();
    return movieRoot != nullptr ? movieRoot->get_pixel_scale() : 1.0f;
}

void sprite_instance::set_background_color(const rgba& color)
{
    if (root* movieRoot = get_root())
    {
        movieRoot->set_background_color(color);
    }
}

float sprite_instance::get_background_alpha()
{
    root* movieRoot = get_root();
    return movieRoot != nullptr ? movieRoot->get_background_alpha() : 1.0f;
}

void sprite_instance::get_drag_state(drag_state* state)
{
    root* movieRoot = get_root();
    *state = movieRoot != nullptr ? movieRoot->get_drag_state() : drag_state{};
}

void sprite_instance::set_drag_state(const drag_state& state)
{
    root* movieRoot = get_root();
    if (movieRoot == nullptr)
    {
        return;
    }
    movieRoot->set_drag_state(state);
    if (state.m_character != nullptr)
    {
        state.m_character->notify_need_advance();
    }
}

void sprite_instance::stop_drag()
{
    // Scripts can ask any clip, so a child's call is refused rather than asserted.
    root* movieRoot = get_root();
    if (get_parent() != nullptr || movieRoot == nullptr)
    {
        log_error("quire: stop_drag asked of a clip that is not a root clip\n");
        return;
    }
    movieRoot->stop_drag();
}

void sprite_instance::set_fps(float rate)
{
    if (root* movieRoot = get_root())
    {
        movieRoot->set_frame_rate(rate);
    }
}

character* sprite_instance::replace_me(movie_definition_sub* movie)
{
    character* parent = get_parent();
    if (parent == nullptr)
    {
        // The running root belongs to the game, which alone can put another in its place.
        log_error("character can't replace _root\n");
        return nullptr;
    }
    smart_ptr<sprite_instance> clip(
        get_player()->create_sprite_instance(movie, get_root(), parent, -1));
    parent->replace_display_object(clip.get(), get_name(), get_depth(), nullptr, nullptr, nullptr,
                                   get_ratio(), get_clip_depth());
    return clip.get();
}

// ---- Entry points of the game ----

void sprite_instance::set_variable(const char* path, const char* value)
{
    assert(get_parent() == nullptr);
    if (path == nullptr)
    {
        log_error("error: NULL path_to_var passed to set_variable()\n");
        return;
    }
    if (value == nullptr)
    {
        log_error("error: NULL passed to set_variable('%s', NULL)\n", path);
        return;
    }
    get_environment()->set_variable(qu_string(path), as_value(value), array<with_stack_entry>());
}

void sprite_instance::set_variable(const char* path, const wchar_t* value)
{
    if (value == nullptr)
    {
        set_variable(path, static_cast<const char*>(nullptr));
        return;
    }
    qu_string text;
    char encoded[8];
    for (const wchar_t* c = value; *c != L'\0'; ++c)
    {
        int length = 0;
        encode_unicode_character(encoded, &length, static_cast<std::uint32_t>(*c));
        encoded[length] = '\0';
        text += encoded;
    }
    set_variable(path, text.c_str());
}

const char* sprite_instance::get_variable(const char* path)
{
    assert(get_parent() == nullptr);
    const as_value value = get_environment()->get_variable(qu_string(path != nullptr ? path : ""),
                                                           array<with_stack_entry>());
    m_variable_answer = value.is_string() ? value.to_tu_string() : qu_string();
    return m_variable_answer.c_str();
}

void sprite_instance::attach_display_callback(const char* path, display_callback callback,
                                              void* user)
{
    const as_value value = get_environment()->get_variable(qu_string(path != nullptr ? path : ""),
                                                           array<with_stack_entry>());
    if (character* target = cast_to<character>(value.to_object()))
    {
        target->set_display_callback(callback, user);
    }
}

qu_string sprite_instance::call_method(const char* name, as_value* values, int count)
{
    smart_ptr<sprite_instance> hold(this);
    return quire::call_method(get_environment(), this, name, values, count);
}

const char* sprite_instance::call_method_args(const char* name, const char* format, va_list args)
{
    smart_ptr<sprite_instance> hold(this);
    return call_method_parsed(get_environment(), this, name, format, args, &m_call_result);
}

// ---- Garbage collection ----

void sprite_instance::this_alive()
{
    if (!mark_alive())
    {
        return;
    }
    mark_members_alive();
    for (int i = 0; i < m_display_list.size(); ++i)
    {
        m_display_list.get_character(i)->this_alive();
    }
    if (m_canvas)
    {
        m_canvas->this_alive();
    }
    if (m_transform)
    {
        m_transform->this_alive();
    }
    if (m_pending_frame_script)
    {
        m_pending_frame_script->this_alive();
    }
    if (m_frame_scripts)
    {
        for (auto& script : *m_frame_scripts)
        {
            script.second->this_alive();
        }
    }
    if (m_environment)
    {
        m_environment->this_alive();
    }
}

void sprite_instance::clear_refs(as_object_set* visited, as_object* target)
{
    if (visited->find_index(this) >= 0)
    {
        return;
    }
    character::clear_refs(visited, target);
    m_display_list.clear_refs(visited, target);
    if (m_transform)
    {
        m_transform->clear_refs(visited, target);
    }
    if (m_environment)
    {
        m_environment->clear_refs(visited, target);
    }
}

}  // namespace quire
