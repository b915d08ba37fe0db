// A running movie. Time arrives as deltas from the game's clock; a frame of the root clip runs
// once a frame's worth has built up, and what is left beyond one frame is folded away unless
// the caller asks to catch up. Garbage is collected on a frame tick once 2 s of time have
// passed since the last collection (the first frame collects too).
#include "quire/root.h"

#include "quire/log.h"
#include "quire/movie_def_impl.h"
#include "quire/player.h"
#include "quire/qu_random.h"
#include "quire/render_handler.h"
#include "quire/sprite_instance.h"

#include "ferrix/debugger/CProfileScope.h"

#include <cassert>
#include <cmath>
#include <cstring>

namespace quire
{

namespace
{

constexpr float MIN_FRAME_RATE = 1.0f;
constexpr float MAX_FRAME_RATE = 120.0f;
constexpr float GARBAGE_PERIOD_SECONDS = 2.0f;

}  // namespace

root::root(player* owner, movie_def_impl* definition) : m_def(definition), m_player(owner)
{
    assert(definition != nullptr && "m_def");
    const float rate = definition->get_frame_rate();
    if (!(rate >= MIN_FRAME_RATE && rate <= MAX_FRAME_RATE))
    {
        // The rate comes from the file: one the player cannot pace is brought into range.
        const float paced = rate > MAX_FRAME_RATE ? MAX_FRAME_RATE : MIN_FRAME_RATE;
        log_error("quire: frame rate %g of the movie is paced at %g\n", rate, paced);
        definition->set_frame_rate(paced);
    }
    m_frame_time = 1.0f / definition->get_frame_rate();
    // One frame's worth is waiting, so the first call runs the first frame at once; a whole
    // second's worth would make a catching-up first call jump a second into the movie.
    m_time_remainder = m_frame_time;
    m_viewport_width = definition->get_width_pixels();
    m_viewport_height = definition->get_height_pixels();
    set_display_bounds(0, 0, m_viewport_width, m_viewport_height, SCALE_STRETCH);
    if (owner != nullptr)
    {
        owner->set_root(this);
    }
}

root::~root() = default;

character* root::get_root_movie() const
{
    return m_movie.get();
}

void root::set_root_movie(character* movie)
{
    assert(movie != nullptr && "m_movie");
    m_movie = movie;
}

// ---- Time and drawing ----

void root::advance(float deltaSeconds, bool catchUp)
{
    smart_ptr<root> hold(this);
    m_listeners.advance(deltaSeconds);
    m_time_remainder += deltaSeconds;
    m_garbage_timer -= deltaSeconds;
    if (m_time_remainder < m_frame_time || !m_movie)
    {
        return;
    }
    (void)qu_random::next_random();
    player* owner = get_player();
    if (!m_first_frame_done && owner != nullptr)
    {
        set_flash_vars(owner->get_flash_vars().c_str());
    }
    do
    {
        if (!m_first_frame_done)
        {
            if (auto* clip = cast_to<sprite_instance>(m_movie.get()))
            {
                clip->do_init_actions();
            }
            m_movie->construct();
        }
        // The clip's first advance sends it the load event.
        m_movie->advance(catchUp ? m_frame_time : deltaSeconds);
        m_first_frame_done = true;
        m_time_remainder -= m_frame_time;
    } while (catchUp && m_time_remainder >= m_frame_time);
    if (m_garbage_timer <= 0.0f)
    {
        collect_garbage();
        m_garbage_timer = GARBAGE_PERIOD_SECONDS;
    }
    m_time_remainder = std::fmod(m_time_remainder, m_frame_time);
}

void root::collect_garbage()
{
    player* owner = get_player();
    if (owner == nullptr)
    {
        return;
    }
    const ferrix::debugger::CProfileScope scope("GarbageCollector");
    owner->set_as_garbage();
    m_listeners.alive();
    m_movie->this_alive();
    if (m_active_entity)
    {
        m_active_entity->this_alive();
    }
    owner->clear_garbage();
}

void root::display()
{
    if (!m_movie || !m_movie->get_visible())
    {
        return;
    }
    if (!m_first_frame_done)
    {
        advance(1.0f, false);
    }
    begin_display();
    m_movie->display();
    flush_buffered_text();
    end_display();
}

void root::begin_display()
{
    const rect& frame = m_def->get_frame_rect();
    point low{frame.m_x_min, frame.m_y_min};
    point high{frame.m_x_max, frame.m_y_max};
    logical_to_screen(&low);
    logical_to_screen(&high);
    render_handler* handler = get_render_handler();
    if (handler == nullptr)
    {
        return;
    }
    player* owner = get_player();
    handler->set_blend_mode(0);
    handler->set_context(owner != nullptr ? owner->get_context() : nullptr);
    handler->begin_display(m_background, m_viewport_x, m_viewport_y, m_viewport_width,
                           m_viewport_height, low.m_x, high.m_x, low.m_y, high.m_y);
}

void root::end_display()
{
    render_handler* handler = get_render_handler();
    if (handler != nullptr)
    {
        handler->end_display();
        handler->set_context(nullptr);
    }
}

bool root::queue_buffered_text(character* field)
{
    if (!m_text_buffering || m_flushing_text)
    {
        return false;
    }
    m_buffered_texts.push_back(field);
    return true;
}

void root::flush_buffered_text()
{
    if (m_buffered_texts.empty())
    {
        return;
    }
    m_flushing_text = true;
    for (int i = 0; i < m_buffered_texts.size(); ++i)
    {
        m_buffered_texts[i]->display();
    }
    m_flushing_text = false;
    m_buffered_texts.clear();
}

float root::get_frame_rate() const
{
    return m_def->get_frame_rate();
}

void root::set_frame_rate(float fps)
{
    if (fps >= MIN_FRAME_RATE && fps <= MAX_FRAME_RATE)
    {
        m_frame_time = 1.0f / fps;
        m_def->set_frame_rate(fps);
    }
}

int root::get_movie_version() const
{
    return m_def->get_version();
}

int root::get_movie_width() const
{
    return m_def->get_width_pixels();
}

int root::get_movie_height() const
{
    return m_def->get_height_pixels();
}

// ---- Input ----

void root::notify_mouse_state(int x, int y, int buttons)
{
    m_mouse_x = x;
    m_mouse_y = y;
    m_mouse_buttons = buttons;
}

bool root::get_mouse_state(int* x, int* y, int* buttons) const
{
    if (x == nullptr || y == nullptr || buttons == nullptr)
    {
        log_error("quire: mouse state asked without %s\n", x == nullptr   ? "x"
                                                           : y == nullptr ? "y"
                                                                          : "buttons");
        return false;
    }
    *x = m_mouse_x;
    *y = m_mouse_y;
    *buttons = m_mouse_buttons;
    return true;
}

void root::set_raw_cursor(float x, float y, int controller)
{
    m_raw_cursor_x = x;
    m_raw_cursor_y = y;
    m_active_controller = controller;
}

bool root::start_drag(character* draggable, bool lockCentre, bool bounded, const rect& bound)
{
    if (draggable == nullptr)
    {
        log_error("quire: startDrag without a character to drag\n");
        return false;
    }
    m_drag_state = character::drag_state{};
    m_drag_state.m_character = draggable;
    m_drag_state.m_lock_centre = lockCentre;
    m_drag_state.m_bound = bounded;
    m_drag_state.m_bound_x0 = bound.m_x_min;
    m_drag_state.m_bound_y0 = bound.m_y_min;
    m_drag_state.m_bound_x1 = bound.m_x_max;
    m_drag_state.m_bound_y1 = bound.m_y_max;
    draggable->notify_need_advance();
    return true;
}

void root::stop_drag()
{
    m_drag_state.m_character = nullptr;
}

void root::set_active_entity(character* entity)
{
    m_active_entity = entity;
}

// ---- Forwarded to the root movie clip ----

bool root::goto_frame(int frame)
{
    return m_movie && m_movie->goto_frame(frame);
}

bool root::goto_labeled_frame(const char* label)
{
    int frame = -1;
    if (!m_def->get_labeled_frame(qu_stringi(label), &frame))
    {
        return false;
    }
    (void)goto_frame(frame);
    return true;
}

character::play_state root::get_play_state() const
{
    return m_movie ? m_movie->get_play_state() : character::STOP;
}

void root::set_play_state(character::play_state state)
{
    if (m_movie)
    {
        m_movie->set_play_state(state);
    }
}

bool root::has_looped() const
{
    return m_movie && m_movie->has_looped();
}

bool root::get_visible() const
{
    return m_movie && m_movie->get_visible();
}

void root::set_visible(bool visible)
{
    if (m_movie)
    {
        m_movie->set_visible(visible);
    }
}

const char* root::get_variable(const char* path) const
{
    return m_movie ? m_movie->get_variable(path) : "";
}

void root::set_variable(const char* path, const char* value)
{
    if (m_movie)
    {
        m_movie->set_variable(path, value);
    }
}

void root::set_variable(const char* path, const wchar_t* value)
{
    if (m_movie)
    {
        m_movie->set_variable(path, value);
    }
}

void root::attach_display_callback(const char* path, display_callback callback, void* user)
{
    if (m_movie)
    {
        m_movie->attach_display_callback(path, callback, user);
    }
}

qu_string root::call_method(const char* name, as_value* values, int count)
{
    assert(m_movie && "m_movie");
    return m_movie ? m_movie->call_method(name, values, count) : qu_string();
}

const char* root::call_method(const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* result = call_method_args(name, format, args);
    va_end(args);
    return result;
}

const char* root::call_method_args(const char* name, const char* format, va_list args)
{
    assert(m_movie && "m_movie");
    return m_movie ? m_movie->call_method_args(name, format, args) : nullptr;
}

void root::set_flash_vars(const char* pairs)
{
    if (!m_movie || pairs == nullptr)
    {
        return;
    }
    for (const char* pair = pairs; *pair != '\0';)
    {
        const char* equals = std::strchr(pair, '=');
        const char* nextComma = std::strchr(pair, ',');
        if (equals == nullptr || (nextComma != nullptr && nextComma < equals))
        {
            return;
        }
        const char* comma = std::strchr(equals + 1, ',');
        const char* end = comma != nullptr ? comma : equals + 1 + std::strlen(equals + 1);
        m_movie->set_member(qu_stringi(qu_string(pair, static_cast<int>(equals - pair))),
                            as_value(qu_string(equals + 1, static_cast<int>(end - equals - 1))));
        pair = comma != nullptr ? comma + 1 : end;
    }
}

}  // namespace quire
