#pragma once

#include "quire/character.h"
#include "quire/display_list.h"
#include "quire/movie_definition.h"

#include <cstdint>

namespace quire
{

class root;

/// A movie clip: an instance of a sprite definition or of a whole movie, with its own display
/// list, current frame and play state. Place, move and remove records of its frames change the
/// list as they run. Main thread only.
class sprite_instance : public character
{
public:
    static constexpr int CLASS = CLASS_SPRITE_INSTANCE;

    /// A clip playing definition (held, never null) in movieRoot (not owned, never null).
    sprite_instance(player* owner, movie_definition_sub* definition, root* movieRoot,
                    character* parent, int id);
    ~sprite_instance() override;

    bool is(int classId) const override { return classId == CLASS || character::is(classId); }

    // ---- Life and timeline ----

    /// Resets the timeline for reuse: frame 0, playing, not yet constructed or advanced.
    void recycle(character* parent, int id) override;
    /// Gives a pooled clip the definition (held, never null) and root it is reused for.
    void set_definition(movie_definition_sub* definition, root* movieRoot);
    /// Constructs the children, once per clip.
    void construct() override;
    /// Steps the timeline while playing and visible, then advances the children.
    void advance(float deltaSeconds) override;
    /// Runs every record of frame (0 to frame count - 1); stateOnly applies the display-list
    /// state and nothing else.
    void execute_frame_tags(int frame, bool stateOnly) override;
    /// Undoes the records of frame, last to first.
    void execute_frame_tags_reverse(int frame);
    /// The nearest tag before frame that placed id (-1: any) at depth; null when none. Not owned.
    execute_tag* find_previous_replace_or_add_tag(int frame, int depth, int id) override;
    /// Moves to frame and stops; false (and stopped) for a frame outside the timeline or the
    /// current one.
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
    /// The clip's children; owned by the clip.
    display_list& get_display_list() { return m_display_list; }

    // ---- Drawing and transforms ----

    /// Refreshes the clip's world transform and those of every child.
    void update_world_matrix() override;
    void update_world_cxform() override;
    /// Draws the visible children (with the clip's blend mode when it is the outermost one).
    void display() override;

    // ---- Movie ----

    movie_definition_sub* get_movie_definition() override { return m_def.get(); }
    character_def* get_character_def() override { return m_def.get(); }
    character_def* find_exported_resource(const qu_string& name) override;
    /// The root movie clip of the clip's root, or null once the root is gone; not owned.
    character* get_root_movie() override;
    /// The root the clip belongs to, or null once it is gone; not owned.
    root* get_root() const;
    int get_movie_version() override { return m_def->get_version(); }
    int get_movie_width() override;
    int get_movie_height() override;

private:
    /// Makes a child of the definition under id, named unless name is empty; null (logged as
    /// what) for an unknown id.
    character* create_child(int id, const qu_string& name, const char* what);

    smart_ptr<movie_definition_sub> m_def;
    weak_ptr<root> m_root;
    display_list m_display_list;
    std::int16_t m_current_frame = 0;
    play_state m_play_state = PLAY;
    bool m_constructed = false;
    bool m_first_advance_done = false;
};

}  // namespace quire
