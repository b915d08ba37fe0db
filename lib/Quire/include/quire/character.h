#pragma once

#include "quire/as_object.h"
#include "quire/value_types.h"

#include <cstdarg>
#include <cstdint>
#include <memory>

namespace quire
{

class action_buffer;
class character;
class character_def;
class execute_tag;
class scene_node;
class movie_definition_sub;
struct effect;
struct swf_event;
template <class T>
class array;

/// What a display callback is handed: the character drawn and its world transforms.
struct render_state
{
    character* m_character = nullptr;
    matrix m_world_matrix;
    cxform m_world_cxform;
};

/// Draws engine content at a character's place; user is the pointer given with it.
using display_callback = void (*)(const render_state& state, void* user);

/// The base of every display instance: identity and place in the display tree, transforms
/// shared with the placing tag until a setter copies them, cached world transforms, the
/// standard script properties and the default of every display operation. Positions are twips
/// inside, pixels in script. Main thread only.
class character : public as_object
{
public:
    static constexpr int CLASS = 1;

    enum kind : std::int8_t
    {
        KIND_BUTTON = 1,
        KIND_MOVIE_CLIP = 2,
        KIND_GENERIC = 3,
        KIND_TEXT_FIELD = 32
    };

    enum play_state
    {
        PLAY = 0,
        STOP = 1
    };

    /// The state of a mouse drag; the root keeps the one of its movie.
    struct drag_state
    {
        character* m_character = nullptr;  ///< not owned
        bool m_origin_set = false;
        bool m_lock_centre = false;
        bool m_bound = false;
        float m_bound_x0 = 0.0f;  ///< pixels, in the parent's space
        float m_bound_y0 = 0.0f;
        float m_bound_x1 = 1.0f;
        float m_bound_y1 = 1.0f;
        float m_origin_x = 0.0f;  ///< twips
        float m_origin_y = 0.0f;
    };

    character(player* owner, character* parent, int id, kind characterKind);
    ~character() override;

    bool is(int classId) const override { return classId == CLASS || as_object::is(classId); }
    using as_object::get_member;
    using as_object::set_member;
    /// Standard properties (_x, _alpha, _name ...) first; any other name is an ordinary member.
    bool set_member(const qu_stringi& name, const as_value& value) override;
    /// Ordinary members first, then the standard properties.
    bool get_member(const qu_stringi& name, as_value* value) override;
    /// Clears the need-advance flag.
    void advance(float deltaSeconds) override;

    // ---- Overridable display operations, with the defaults of a plain character ----

    /// Resets the character for reuse under parent with id.
    virtual void recycle(character* parent, int id);
    /// The character under the point (twips, parent space), or null; not owned.
    virtual character* get_topmost_mouse_entity(float x, float y);
    virtual bool hit_test(float x, float y);
    /// The stage mouse position (pixels) and buttons; asks the parent, 0 without one.
    virtual void get_mouse_state(int* x, int* y, int* buttons);
    /// Runs the timeline tags of frame; nothing for a plain character.
    virtual void execute_frame_tags(int frame, bool stateOnly);
    /// Empties the character's own display list, if it has one.
    virtual void clear_display_objects();
    virtual bool get_accept_anim_moves() { return true; }
    virtual bool has_keypress_event() { return false; }
    /// The drag state of the movie (asks the parent; empty without one).
    virtual void get_drag_state(drag_state* state);
    virtual void set_drag_state(const drag_state& state);
    /// Recomputes the cached world matrix from the parent's and clears its dirty flag.
    virtual void update_world_matrix();
    virtual void update_world_cxform();
    /// Draws the character; nothing by default.
    virtual void display();
    /// Twips; 0 for a difference below the smallest normal float.
    virtual float get_height();
    virtual float get_width();
    /// The definition's bounds in the parent's space (twips).
    virtual void get_bound(rect* bound);
    /// The definition shown, or null; not owned.
    virtual character_def* get_character_def() { return nullptr; }
    /// The root movie clip (asks the parent); null without one. Not owned.
    virtual character* get_root_movie();
    virtual void construct() {}
    /// The movie's SWF version, stage size (pixels) and frame rate; 0 for a plain character.
    virtual int get_movie_version() { return 0; }
    virtual int get_movie_width() { return 0; }
    virtual int get_movie_height() { return 0; }
    virtual float get_movie_fps() { return 0.0f; }
    /// Stores callback and user, called after the character draws itself.
    virtual void set_display_callback(display_callback callback, void* user);
    /// Shows the character (and what it contains) on a quad of the 3D scene: the mouse of the
    /// character and its descendants comes from node's ray instead of the stage. Not owned;
    /// null takes it back to the stage.
    void set_scene_node(scene_node* node);
    /// The quad the character is shown on, or null (then its mouse is the stage's).
    scene_node* get_scene_node() const;

    // ---- Movie clip operations: a plain character has no timeline, list or script ----

    virtual bool get_track_as_menu() { return false; }
    virtual float get_pixel_scale() { return 1.0f; }
    /// The definition of id in the character's movie; null here. Not owned.
    virtual character_def* get_character(int) { return nullptr; }
    /// The movie the character belongs to (asks the parent); null without one. Not owned.
    virtual movie_definition_sub* get_movie_definition();
    /// The definition the movie exports under name (asks the parent); null without one.
    virtual character_def* find_exported_resource(const qu_string& name);
    /// Calls the script method name with arguments built from a printf-like format; the result
    /// text, null when nothing was called.
    const char* call_method(const char* name, const char* format, ...);
    virtual const char* call_method_args(const char*, const char*, va_list) { return nullptr; }
    /// Calls the script method name with count values; its string result, else empty.
    virtual qu_string call_method(const char* name, as_value* values, int count);
    virtual void set_play_state(play_state) {}
    virtual play_state get_play_state() { return STOP; }
    virtual bool goto_labeled_frame(const char*) { return false; }
    /// The last tag placing depth (with id) before frame; null here. Not owned.
    virtual execute_tag* find_previous_replace_or_add_tag(int, int, int) { return nullptr; }
    /// Replaces the character in its parent by a new instance; the new one, null here.
    virtual character* replace_me(character_def*) { return nullptr; }
    virtual character* replace_me(movie_definition_sub*) { return nullptr; }
    /// The display list changes of a movie clip; a plain character has no list.
    virtual character* add_display_object(int, const qu_string&, const array<swf_event>&, int, bool,
                                          const cxform*, const matrix*, const effect*, float, int)
    {
        return nullptr;
    }
    virtual void move_display_object(int, const cxform*, const matrix*, const effect*, float, int)
    {
    }
    virtual void replace_display_object(int, const qu_string&, int, const cxform*, const matrix*,
                                        const effect*, float, int)
    {
    }
    virtual void replace_display_object(character*, const qu_string&, int, const cxform*,
                                        const matrix*, const effect*, float, int)
    {
    }
    virtual void remove_display_object(character*) {}
    virtual void remove_display_object(int, int) {}
    virtual void remove_display_object(const qu_string&) {}
    virtual character* clone_display_object(const qu_string&, int) { return nullptr; }
    virtual void add_action_buffer(action_buffer*) {}
    virtual void do_actions(const array<action_buffer*>&) {}
    virtual void call_frame_actions(const as_value&) {}
    virtual void stop_drag() {}
    virtual void set_background_color(const rgba&) {}
    virtual void set_background_alpha(float) {}
    virtual float get_background_alpha() { return 1.0f; }
    /// Pixels.
    virtual void set_display_viewport(int, int, int, int) {}
    virtual void set_display_bounds(int, int, int, int) {}
    /// The game's pointer kept for the character; not owned.
    virtual void* get_userdata() { return nullptr; }
    virtual void set_userdata(void*) {}
    /// Script variables by path; the empty text where there are none.
    virtual void set_variable(const char*, const char*) {}
    virtual void set_variable(const char*, const wchar_t*) {}
    virtual const char* get_variable(const char*) { return ""; }
    /// Draws engine content at the character found at path.
    virtual void attach_display_callback(const char*, display_callback, void*) {}
    /// Timeline position; -1 without a timeline.
    virtual int get_current_frame() { return -1; }
    virtual int get_frame_count() { return -1; }
    virtual int get_loading_frame() { return -1; }
    virtual bool has_looped() { return false; }
    virtual bool goto_frame(int) { return false; }
    /// Whether mouse events reach the character.
    virtual bool can_handle_mouse_event() { return false; }
    virtual bool is_enabled() { return true; }

    // ---- Transforms, name and flags ----

    /// Copy value into the character's own storage and use it from now on.
    void set_matrix(const matrix& value);
    void set_cxform(const cxform& value);
    void set_effect(const effect& value);
    /// Points the character at the given transform (null: the shared identity), which the
    /// caller keeps alive; marks the world transform dirty when the pointer changes.
    void set_matrix_ptr(const matrix* value);
    void set_cxform_ptr(const cxform* value);
    void set_effect_ptr(const effect* value);
    const matrix& get_matrix() const { return *m_matrix; }
    const cxform& get_cxform() const { return *m_cxform; }
    const effect& get_effect() const { return *m_effect; }
    /// Whether the transform is the character's own copy rather than a shared value.
    bool owns_matrix() const;
    bool owns_cxform() const;
    bool owns_effect() const;

    /// Points at an interned name; copies any other.
    void set_name(const qu_string& name);
    const qu_string& get_name() const { return *m_name; }

    /// The up-to-date world transforms, refreshed from the highest dirty ancestor.
    const matrix& get_world_matrix();
    const cxform& get_world_cxform();
    /// The farthest ancestor-or-self whose world transform is dirty, or null; not owned.
    character* get_world_matrix_root_change();
    character* get_world_cxform_root_change();

    /// Sets the need-advance flag here and on every ancestor.
    void notify_need_advance();
    /// Moves the character after the mouse when it is the one being dragged.
    void do_mouse_drag();
    /// Calls the display callback between the renderer's callback brackets.
    void do_display_callback();
    bool has_display_callback() const;

    int get_id() const { return m_id; }
    /// The parent, or null; not owned.
    character* get_parent() const { return m_parent.get(); }
    int get_depth() const { return m_depth; }
    /// On a display list (a non-zero depth), or a root movie (no parent, id -1).
    bool is_alive() const { return m_depth != 0 || (get_parent() == nullptr && m_id == -1); }
    void set_depth(int depth) { m_depth = static_cast<std::uint16_t>(depth); }
    int get_clip_depth() const { return m_clip_depth; }
    void set_clip_depth(int depth) { m_clip_depth = static_cast<std::uint16_t>(depth); }
    float get_ratio() const { return m_ratio; }
    void set_ratio(float ratio) { m_ratio = ratio; }
    kind get_kind() const { return m_kind; }
    bool get_visible() const { return m_visible; }
    void set_visible(bool visible) { m_visible = visible; }
    /// Whether script assigned a mouse handler (onPress, onRelease ...) to the character.
    bool has_mouse_handlers() const { return m_has_mouse_handlers; }
    void set_has_mouse_handlers(bool has) { m_has_mouse_handlers = has; }
    bool need_advance() const { return m_need_advance; }
    void set_need_advance(bool needed) { m_need_advance = needed; }
    bool is_world_matrix_dirty() const { return m_world_matrix_dirty; }

    /// The standard member numbered member (GetProperty and SetProperty); false for a number
    /// that names none.
    bool read_standard_member(int member, as_value* value);
    bool write_standard_member(int member, const as_value& value);

    /// The path of the character from the root ("/", "/a/b").
    void get_target_path(qu_string* path);
    /// Whether the character or one of its ancestors shows definition: an instance of it
    /// below would contain itself without end.
    bool is_or_is_inside(const character_def* definition);

private:
    struct custom;

    custom* get_custom();
    /// The farthest ancestor-or-self whose flag is set, or null.
    character* farthest_dirty(bool character::*dirtyFlag);
    void get_mouse_position(float* x, float* y);

    int m_id;
    weak_ptr<character> m_parent;
    const qu_string* m_name;
    const cxform* m_cxform;
    const matrix* m_matrix;
    const effect* m_effect;
    std::unique_ptr<custom> m_custom;
    cxform m_world_cxform;
    matrix m_world_matrix;
    float m_ratio = 0.0f;
    std::uint16_t m_depth = 0;
    std::uint16_t m_clip_depth = 0;
    kind m_kind;
    bool m_world_matrix_dirty = true;
    bool m_world_cxform_dirty = true;
    bool m_visible = true;
    bool m_has_mouse_handlers = false;
    bool m_need_advance = true;
};

}  // namespace quire
