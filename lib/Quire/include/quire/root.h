#pragma once

#include "quire/array.h"
#include "quire/character.h"
#include "quire/listener.h"
#include "quire/ref_counted.h"
#include "quire/value_types.h"

#include <cstdarg>

namespace quire
{

class movie_def_impl;
class player;

/// How the movie frame is mapped onto a display rectangle of another shape.
enum scale_mode
{
    SCALE_STRETCH = 0,  ///< the whole rectangle, the aspect ratio given up
    SCALE_COVER = 1,    ///< grown to the movie's aspect ratio, the frame covers the rectangle
    SCALE_FIT = 2       ///< shrunk to the movie's aspect ratio, the frame fits inside it
};

/// One running instance of a loaded movie: time, screen geometry and the cursor meet the movie
/// here. It advances the root movie clip at the movie's frame rate, collects the player's
/// garbage every 2 s of movie time, maps between screen pixels and movie coordinates, draws the
/// movie with its text fields last, keeps the mouse and the dragged character, and forwards
/// the game's calls to the root movie clip. Main thread only.
class root : public ref_counted
{
public:
    /// A root of definition (held, never null) run by owner (not owned), whose root it becomes.
    root(player* owner, movie_def_impl* definition);
    ~root() override;

    /// The root movie clip, or null before it is set; not owned.
    character* get_root_movie() const;
    /// Makes movie (held, never null) the root movie clip.
    void set_root_movie(character* movie);
    movie_def_impl* get_movie_definition() const { return m_def.get(); }
    /// The player, or null once it is gone; not owned.
    player* get_player() const { return m_player.get(); }

    /// Objects advanced with the movie each frame and kept alive by the collector.
    listener& get_listener() { return m_listeners; }
    /// Characters with key-press handlers, which the display lists register as they place them.
    listener& get_keypress_listener() { return m_keypress_listeners; }

    // ---- Time and drawing ----

    /// Adds deltaSeconds of time; runs a frame of the root clip once a frame's time has built
    /// up (with catchUp, one for each whole frame time), and collects garbage every 2 s on a
    /// frame. The first frame applies the flash variables, runs the init actions and constructs.
    void advance(float deltaSeconds, bool catchUp = false);
    /// Draws the visible movie (running its first frame first when it has not run).
    void display();
    void begin_display();
    void end_display();
    /// Draws the text fields queued during the display pass, in order, and empties the queue.
    void flush_buffered_text();
    /// The frame rate (frames a second) and the seconds a frame lasts.
    float get_frame_rate() const;
    float get_movie_fps() const { return get_frame_rate(); }
    float get_frame_time() const { return m_frame_time; }
    /// Rates outside 1..120 are ignored.
    void set_frame_rate(float fps);
    int get_movie_version() const;
    int get_movie_width() const;
    int get_movie_height() const;

    // ---- Geometry ----

    /// The screen rectangle (pixels) the movie is drawn into; a new one also becomes the
    /// display rectangle, stretched.
    void set_display_viewport(int x, int y, int width, int height);
    int get_viewport_width() const { return m_viewport_width; }
    int get_viewport_height() const { return m_viewport_height; }
    /// The screen rectangle the movie frame is mapped onto, adjusted by mode to the movie's
    /// aspect ratio; publishes the visible movie area as _global.Viewport.
    void set_display_bounds(int x, int y, int width, int height, scale_mode mode);
    /// The display rectangle (pixels) as x, y, width and height.
    void get_display_bounds(int* x, int* y, int* width, int* height) const;
    /// Screen pixels to movie pixels, in place.
    void screen_to_logical(point* p) const;
    /// Movie twips to the coordinates of the frame given to the renderer, in place.
    void logical_to_screen(point* p) const;
    /// Screen pixels per movie pixel, the larger of the two axes.
    float get_pixel_scale() const { return m_pixel_scale; }
    void set_background_color(const rgba& color) { m_background = color; }
    /// The background's alpha, 0 to 1.
    float get_background_alpha() const { return m_background.m_a / 255.0f; }

    // ---- Input ----

    /// The last mouse sample (movie pixels) and its buttons.
    void notify_mouse_state(int x, int y, int buttons);
    /// Copies the last sample out; false (logged, nothing copied) when an output is null.
    [[nodiscard]] bool get_mouse_state(int* x, int* y, int* buttons) const;
    /// The last cursor position in screen pixels and the controller it came from.
    void set_raw_cursor(float x, float y, int controller);
    float get_raw_cursor_x() const { return m_raw_cursor_x; }
    float get_raw_cursor_y() const { return m_raw_cursor_y; }
    int get_active_controller() const { return m_active_controller; }
    /// Starts dragging draggable (kept while dragged, not owned) after the mouse, its centre
    /// locked on it or not, within bound (pixels, parent space) when bounded; false (logged)
    /// without a character.
    [[nodiscard]] bool start_drag(character* draggable, bool lockCentre, bool bounded,
                                  const rect& bound);
    void stop_drag();
    const character::drag_state& get_drag_state() const { return m_drag_state; }
    void set_drag_state(const character::drag_state& state) { m_drag_state = state; }
    /// The character with the focus (held), or null.
    void set_active_entity(character* entity);
    character* get_active_entity() const { return m_active_entity.get(); }

    // ---- Buffered text ----

    /// Whether text fields queue themselves while drawing, to be drawn after every shape.
    void set_text_buffering(bool enabled) { m_text_buffering = enabled; }
    /// Queues field (not owned; it must stay alive until the flush) when buffering is on and no
    /// flush runs; false when it is to draw itself now.
    bool queue_buffered_text(character* field);

    // ---- Forwarded to the root movie clip ----

    bool goto_frame(int frame);
    /// Goes to the frame named label; false when the movie has no such label.
    bool goto_labeled_frame(const char* label);
    character::play_state get_play_state() const;
    void set_play_state(character::play_state state);
    bool has_looped() const;
    bool get_visible() const;
    void set_visible(bool visible);
    /// The text of the variable at path; valid until the next call.
    const char* get_variable(const char* path) const;
    void set_variable(const char* path, const char* value);
    void set_variable(const char* path, const wchar_t* value);
    void attach_display_callback(const char* path, display_callback callback, void* user);
    /// The text result of the script method name called with count values.
    qu_string call_method(const char* name, as_value* values, int count);
    /// The text result of the script method name called with arguments built from format.
    const char* call_method(const char* name, const char* format, ...);
    const char* call_method_args(const char* name, const char* format, va_list args);
    /// Sets the root clip's members from name=value pairs separated by ','; stops at the end
    /// or at a pair without '='.
    void set_flash_vars(const char* pairs);

    void* get_userdata() const { return m_userdata; }
    void set_userdata(void* data) { m_userdata = data; }

private:
    /// The movie's width and height in pixels, swapped on a renderer turned a quarter.
    void get_oriented_size(float* width, float* height) const;
    bool is_rotated() const;
    /// A collection pass: the listeners and the root clip mark what they reach, the player
    /// drops the rest.
    void collect_garbage();

    smart_ptr<movie_def_impl> m_def;
    smart_ptr<character> m_movie;
    int m_viewport_x = 0;
    int m_viewport_y = 0;
    int m_viewport_width = 1;
    int m_viewport_height = 1;
    int m_display_x = 0;
    int m_display_y = 0;
    int m_display_width = 0;
    int m_display_height = 0;
    float m_pixel_scale = 1.0f;
    rgba m_background{0, 0, 0, 255};
    int m_mouse_x = 0;
    int m_mouse_y = 0;
    int m_mouse_buttons = 0;
    float m_raw_cursor_x = 0.0f;
    float m_raw_cursor_y = 0.0f;
    int m_active_controller = 0;
    void* m_userdata = nullptr;
    character::drag_state m_drag_state;
    bool m_first_frame_done = false;
    bool m_text_buffering = false;
    bool m_flushing_text = false;
    smart_ptr<character> m_active_entity;
    float m_time_remainder = 0.0f;  ///< seconds
    float m_frame_time = 1.0f;      ///< seconds
    float m_garbage_timer = 0.0f;   ///< seconds until the next collection
    array<character*> m_buffered_texts;
    listener m_keypress_listeners;
    listener m_listeners;
    weak_ptr<player> m_player;
};

}  // namespace quire
