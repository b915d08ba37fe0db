#pragma once

#include "quire/as_environment.h"
#include "quire/as_function.h"
#include "quire/character.h"
#include "quire/display_list.h"
#include "quire/hash.h"
#include "quire/hash_functions.h"
#include "quire/movie_definition.h"

#include <cstdint>
#include <memory>

namespace quire
{

class action_buffer;
class as_transform;
class canvas;
class root;

/// The menu layer's answer for a clip without script mouse handlers: a clip whose name
/// contains "btn" takes mouse events while it is enabled.
bool sprite_can_handle_mouse_event_callback(character* clip);

/// A movie clip: an instance of a sprite definition or of a whole movie, with its own display
/// list, current frame, play state and queues of actions. Place, move and remove records of its
/// frames change the list as they run; action records queue their blocks, which run in the
/// clip's environment after the frame. Main thread only.
class sprite_instance : public character
{
public:
    static constexpr int CLASS = CLASS_SPRITE_INSTANCE;

    /// A clip playing definition (held, never null) in movieRoot (not owned, never null).
    sprite_instance(player* owner, movie_definition_sub* definition, root* movieRoot,
                    character* parent, int id);
    ~sprite_instance() override;

    bool is(int classId) const override { return classId == CLASS || character::is(classId); }
    const char* _typeof() override { return "movieclip"; }

    // ---- Life and timeline ----

    /// Resets the timeline for reuse: frame 0, playing, not yet constructed or advanced.
    void recycle(character* parent, int id) override;
    /// Gives a pooled clip the definition (held, never null) and root it is reused for.
    void set_definition(movie_definition_sub* definition, root* movieRoot);
    /// Constructs the children, once per clip.
    void construct() override;
    /// Runs the actions of past gotos, steps the timeline while playing and visible, sends
    /// onEnterFrame, runs the queued actions, then advances the children.
    void advance(float deltaSeconds) override;
    /// Runs every record of frame; stateOnly applies the display-list state and nothing else.
    /// A frame outside the timeline (it can come from a movie or a script) is logged and
    /// ignored.
    void execute_frame_tags(int frame, bool stateOnly) override;
    /// Undoes the records of frame, last to first; a frame outside the timeline is ignored.
    void execute_frame_tags_reverse(int frame);
    /// The nearest tag before frame that placed id (-1: any) at depth; null when none. Not owned.
    execute_tag* find_previous_replace_or_add_tag(int frame, int depth, int id) override;
    /// Moves to frame and stops: frames back to it are undone, frames up to it run their
    /// display-list state only, and its own actions wait for the next advance. False (and
    /// stopped) for a frame outside the timeline or the current one.
    bool goto_frame(int target) override;
    /// Goes to the frame named label (letter case ignored); false when no frame has that name.
    bool goto_labeled_frame(const char* label) override;
    /// The frame named label, or -1.
    int get_frameid_from_label(const char* label) const;
    void set_play_state(play_state state) override;
    play_state get_play_state() override { return m_play_state; }
    int get_current_frame() override { return m_current_frame; }
    int get_frame_count() override { return m_def->get_frame_count(); }
    int get_loading_frame() override { return m_def->get_loading_frame(); }

    // ---- Actions and events ----

    /// Queues actions (not owned) to run after the frame.
    void add_action_buffer(action_buffer* actions) override;
    /// Runs the queued actions now, then the pending frame script.
    void do_actions();
    /// Runs the init actions the frames run so far have collected, and forgets them.
    void do_init_actions();
    /// Runs each of actions now, in order (a button's actions in its parent clip).
    void do_actions(const array<action_buffer*>& actions) override;
    /// Calls the handler member named for the event with the clip as this; whether there was
    /// one.
    bool on_event(const event_id& id) override;
    /// Sees handler assignments: onEnterFrame, and the mouse handler names.
    void notify_set_member(const qu_stringi& name, const as_value& value) override;
    /// The environment the clip's actions run in, made on first use with the clip as target.
    as_environment* get_environment() override;
    /// Runs the action records of a frame now: a label or a 0-based number as text, any other
    /// value a 1-based number. A frame outside the timeline is logged.
    void call_frame_actions(const as_value& frame) override;
    /// Makes function (held) the script of frame (ignored outside the timeline); it runs after
    /// the frame's actions each time the frame runs, and now when frame is the current one.
    void add_script(int frame, as_function* function);
    /// Whether onEnterFrame has been assigned (by script or a placing tag's clip event).
    bool has_enter_frame_handler() const { return m_has_enter_frame_handler; }

    // ---- Display list ----

    character* add_display_object(int id, const qu_string& name, const array<swf_event>& events,
                                  int depth, bool replace, const cxform* colorXform,
                                  const matrix* mat, const effect* eff, float ratio,
                                  int clipDepth) override;
    void move_display_object(int depth, const cxform* colorXform, const matrix* mat,
                             const effect* eff, float ratio, int clipDepth) override;
    void replace_display_object(int id, const qu_string& name, int depth, const cxform* colorXform,
                                const matrix* mat, const effect* eff, float ratio,
                                int clipDepth) override;
    void replace_display_object(character* child, const qu_string& name, int depth,
                                const cxform* colorXform, const matrix* mat, const effect* eff,
                                float ratio, int clipDepth) override;
    void remove_display_object(character* child) override;
    void remove_display_object(int depth, int id) override;
    void remove_display_object(const qu_string& name) override;
    void clear_display_objects() override;
    /// 1 + the larger of 16383 and the highest child depth.
    int get_highest_depth() const { return m_display_list.get_highest_depth(); }
    /// A clip of the sprite exported as exportName, named newName, put at depth (replacing
    /// what is there) and advanced once; null when no such sprite is exported. Not owned.
    character* attach_movie(const qu_string& exportName, const qu_string& newName, int depth);
    /// A new one-frame empty clip named name at depth (replacing what is there); not owned.
    character* add_empty_movieclip(const qu_string& name, int depth);
    /// A copy of this clip beside it, named newName at depth, with this clip's transforms and
    /// members; null (logged) for the root clip. Not owned.
    character* clone_display_object(const qu_string& newName, int depth) override;
    /// A text field named name at depth (replacing what is there), width by height pixels,
    /// placed at (x, y) pixels; not owned.
    character* create_text_field(const qu_string& name, int depth, float x, float y, float width,
                                 float height);
    /// An instance of definition in this clip's place, with its name, depth and transforms;
    /// null (logged) for the root clip. Not owned.
    character* replace_me(character_def* definition) override;
    /// The drawing canvas of the clip, made on first use above every child there is now; not
    /// owned.
    canvas* get_canvas();
    /// Takes the drawing canvas away; the next drawing call makes a new one.
    void clear_canvas();
    /// The clip's children; owned by the clip.
    display_list& get_display_list() { return m_display_list; }

    // ---- Drawing and transforms ----

    /// Refreshes the clip's world transform and those of every child.
    void update_world_matrix() override;
    void update_world_cxform() override;
    /// Draws the visible children (with the clip's blend mode when it is the outermost one).
    void display() override;

    // ---- Hit tests and mouse ----

    /// Without shapeFlag: whether the stage point (twips) lies within the clip's bounds, edges
    /// included. With it: whether a visible child under the point (parent space) is hit.
    bool hit_test(float x, float y, bool shapeFlag);
    bool hit_test(float x, float y) override { return hit_test(x, y, true); }
    /// Whether the two characters' stage bounds overlap, touching edges included.
    bool hit_test(character* other);
    /// The children's bounds in the parent's space; the empty rectangle without children.
    void get_bound(rect* bound) override;
    /// The character that takes the mouse at the point (twips, parent space), or null; a
    /// child named "hitzone" hides the children below it. Not owned.
    character* get_topmost_mouse_entity(float x, float y) override;
    bool can_handle_mouse_event() override;
    bool is_enabled() override;
    bool get_enabled() const { return m_enabled; }
    void set_enabled(bool enabled) { m_enabled = enabled; }
    bool has_keypress_event() override;
    using character::get_member;
    using character::set_member;
    /// A child named so (letter case ignored) first; then the character's members and
    /// properties, and the timeline's _currentframe, _totalframes, _framesloaded, enabled, and
    /// transform (the clip's own Transform, refreshed on every read).
    bool get_member(const qu_stringi& name, as_value* value) override;
    const as_value* find_cacheable_slot(const qu_stringi& name) override;
    /// enabled sets the enabled flag; a Transform written to transform is copied into the
    /// clip's own and applied (any other value is ignored); every other name is the
    /// character's.
    bool set_member(const qu_stringi& name, const as_value& value) override;
    /// The clip's Transform object, made on first use; owned by the clip, never null.
    as_transform* get_transform();
    /// Pushes the names of the clip's own members, then those of its named children in
    /// ascending depth order, onto env (never null).
    void enumerate(as_environment* env) override;

    // ---- Movie ----

    movie_definition_sub* get_movie_definition() override { return m_def.get(); }
    /// The size and the bytes read so far of the movie file the clip plays; 0 when it plays a
    /// sprite of a movie rather than a whole one.
    int get_file_bytes();
    int get_loaded_bytes();
    character_def* get_character_def() override { return m_def.get(); }
    /// The export of this clip's movie when the clip plays a whole movie, else its parent's
    /// answer; null when none has it. Not owned.
    character_def* find_exported_resource(const qu_string& name) override;
    /// The root movie clip of the clip's root, or null once the root is gone; not owned.
    character* get_root_movie() override;
    /// The root the clip belongs to, or null once it is gone; not owned.
    root* get_root() override;
    int get_movie_version() override { return m_def->get_version(); }
    int get_movie_width() override;
    int get_movie_height() override;

    // ---- Through the root ----

    /// The root's mouse sample (movie pixels); zeros without a root.
    void get_mouse_state(int* x, int* y, int* buttons) override;
    float get_pixel_scale() override;
    void set_background_color(const rgba& color) override;
    float get_background_alpha() override;
    /// The root's single drag state; setting it also marks the dragged character for advance.
    void get_drag_state(drag_state* state) override;
    void set_drag_state(const drag_state& state) override;
    /// Ends the movie's drag; only the root clip may be asked (logged and ignored otherwise).
    void stop_drag() override;
    /// The root's frame rate; rates outside 1..120 are ignored.
    void set_fps(float rate);
    /// A clip of movie in this clip's place below the parent (named and placed as this one);
    /// null (logged) for the root clip. Not owned.
    character* replace_me(movie_definition_sub* movie) override;

    // ---- Entry points of the game, on the root clip only ----

    /// Stores value as a string at the variable path; a null path or value is logged.
    void set_variable(const char* path, const char* value) override;
    void set_variable(const char* path, const wchar_t* value) override;
    /// The text of the variable at path; valid until the next call on any clip.
    const char* get_variable(const char* path) override;
    /// Draws engine content at the character the variable path names.
    void attach_display_callback(const char* path, display_callback callback, void* user) override;
    /// Calls the clip's script method name with count values; its text result, else empty.
    qu_string call_method(const char* name, as_value* values, int count) override;
    /// The text lives until the clip's next call by format.
    const char* call_method_args(const char* name, const char* format, va_list args) override;
    using character::call_method;

    // ---- Garbage collection ----

    /// Marks the clip, its members, children, canvas, frame scripts and environment.
    void this_alive() override;
    void clear_refs(as_object_set* visited, as_object* target) override;

private:
    /// Makes a child of the definition under id, named unless name is empty; null (logged as
    /// what) for an unknown id.
    character* create_child(int id, const qu_string& name, const char* what);
    /// Runs the batches of actions collected by gotos, at most MAX_GOTO_BATCHES of them.
    void run_goto_actions();
    /// Collects the init actions of frame the first time it runs.
    void collect_init_actions(int frame);
    /// Makes frame's script (if any) the one to run after the frame's actions.
    void set_frame_script(int frame);
    /// The frame call_frame_actions means by value, or -1.
    int frame_of_value(const as_value& value);

    smart_ptr<movie_definition_sub> m_def;
    weak_ptr<root> m_root;
    display_list m_display_list;
    array<action_buffer*> m_action_list;
    array<action_buffer*> m_goto_action_list;
    std::unique_ptr<as_environment> m_environment;
    /// The init actions of a movie that has them: those collected and not yet run, and which
    /// frames have had theirs collected.
    struct init_actions
    {
        array<action_buffer*> m_buffers;
        array<bool> m_done;
    };
    std::unique_ptr<init_actions> m_init_actions;
    /// Makes the init-action record when the definition has init actions, else drops it.
    void reset_init_actions();
    std::unique_ptr<hash<int, smart_ptr<as_function>, fixed_size_hash<int>>> m_frame_scripts;
    smart_ptr<as_function> m_pending_frame_script;
    qu_string m_call_result;
    /// The generic character showing the drawing canvas, or null.
    smart_ptr<character> m_canvas;
    /// The Transform object scripts read as the clip's transform, or null until first asked.
    smart_ptr<as_transform> m_transform;
    /// The last answer of get_variable.
    qu_string m_variable_answer;
    std::int16_t m_current_frame = 0;
    play_state m_play_state = PLAY;
    bool m_has_enter_frame_handler = false;
    bool m_enabled = true;
    bool m_constructed = false;
    bool m_first_advance_done = false;
};

}  // namespace quire
