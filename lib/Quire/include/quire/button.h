#pragma once

#include "quire/action_buffer.h"
#include "quire/array.h"
#include "quire/character.h"
#include "quire/character_def.h"
#include "quire/filter_engine.h"
#include "quire/sound_sample.h"
#include "quire/value_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quire
{

class movie_definition_sub;

/// One layer of a button: the character it shows in which states, and where.
struct button_record
{
    bool m_hit_test = false;
    bool m_down = false;
    bool m_over = false;
    bool m_up = false;
    int m_character_id = 0;
    int m_layer = 0;
    matrix m_matrix;
    cxform m_cxform;
    /// The drop shadows, blurs and glows of the record's filter list.
    std::vector<filter> m_filters;
    int m_blend_mode = 0;
};

/// The actions a button runs when its conditions meet an event.
struct button_action
{
    /// The condition bits of a DefineButton2 entry (8, on release, for a DefineButton).
    std::uint32_t m_conditions = 0;
    array<action_buffer*> m_actions;  ///< owned by the definition, handed to do_actions
};

/// How a button's sound plays (kept as read: no sound handler is registered to play it).
struct button_sound_info
{
    struct envelope_point
    {
        std::uint32_t m_position = 0;
        std::uint16_t m_left = 0;
        std::uint16_t m_right = 0;
    };
    bool m_stop = false;
    bool m_no_multiple = false;
    bool m_has_envelope = false;
    bool m_has_loops = false;
    bool m_has_out_point = false;
    bool m_has_in_point = false;
    std::uint32_t m_in_point = 0;
    std::uint32_t m_out_point = 0;
    std::uint16_t m_loop_count = 0;
    array<envelope_point> m_envelope;
};

/// The sound of one transition: OverUpToIdle, IdleToOverUp, OverUpToOverDown, OverDownToOverUp.
struct button_sound
{
    int m_sound_id = 0;  ///< 0: none
    smart_ptr<sound_sample> m_sample;
    button_sound_info m_info;
};

/// A button read from a DefineButton (7) or DefineButton2 (34) tag. Main thread only.
class button_character_definition : public character_def
{
public:
    static constexpr int CLASS = CLASS_BUTTON_DEFINITION;

    button_character_definition() = default;
    button_character_definition(const button_character_definition&) = delete;
    button_character_definition& operator=(const button_character_definition&) = delete;

    bool is(int classId) const override { return classId == CLASS || character_def::is(classId); }
    /// Reads the rest of a tag of tagType after the button's id. False (one log line naming
    /// the button and what is wrong) when the records or the action entries run past the tag.
    [[nodiscard]] bool read(stream* in, int tagType);
    /// Reads the rest of a DefineButtonSound (17) tag after the button's id: four sounds, their
    /// samples from movie. False (one log line, no sounds kept) when they run past the tag.
    [[nodiscard]] bool read_sounds(stream* in, movie_definition_sub* movie);
    /// The four transition sounds, or none when the movie gave the button no sounds.
    const array<button_sound>& get_sounds() const { return m_sounds; }
    /// A new button instance under parent with id; the caller holds it.
    character* create_character_instance(character* parent, int id) override;

    bool get_track_as_menu() const { return m_track_as_menu; }
    const array<button_record>& get_records() const { return m_records; }
    const array<button_action>& get_actions() const { return m_actions; }

private:
    [[nodiscard]] bool read_records(stream* in, int tagType);
    [[nodiscard]] bool read_condition_actions(stream* in, int offsetPosition, int offset);
    /// Appends an action of conditions with one empty block, owned here; the block.
    action_buffer* add_action(std::uint32_t conditions);

    bool m_track_as_menu = false;
    array<button_record> m_records;
    array<button_action> m_actions;
    /// The blocks of m_actions.
    std::vector<std::unique_ptr<action_buffer>> m_buffers;
    array<button_sound> m_sounds;
};

/// A button placed on a timeline: shows the records of its mouse state, hit-tests with its
/// hit-state records, and runs its actions in its parent clip. Main thread only.
class button_character_instance : public character
{
public:
    enum mouse_state
    {
        UP = 0,
        DOWN = 1,
        OVER = 2
    };

    button_character_instance(player* owner, button_character_definition* definition,
                              character* parent, int id);

    /// Changes the mouse state on a mouse event and runs the actions whose conditions it meets;
    /// a key press runs the actions of its key. Whether any action ran.
    bool on_event(const event_id& id) override;
    /// Advances the records of the current state; a button always stays in the advance walk.
    void advance(float deltaSeconds) override;
    /// Marks the button, its members and the instances of every state.
    void this_alive() override;
    void display() override;
    void get_bound(rect* bound) override;
    /// The button when a hit-state record is under the point (twips, parent space), else null.
    character* get_topmost_mouse_entity(float x, float y) override;
    bool hit_test(float x, float y) override { return get_topmost_mouse_entity(x, y) != nullptr; }
    void update_world_matrix() override;
    void update_world_cxform() override;
    void execute_frame_tags(int frame, bool stateOnly) override;
    bool has_keypress_event() override;
    bool can_handle_mouse_event() override { return true; }
    character_def* get_character_def() override { return m_def.get(); }

    mouse_state get_mouse_state_value() const { return m_mouse_state; }

private:
    /// Whether record belongs to the current mouse state.
    bool in_state(const button_record& record) const;

    smart_ptr<button_character_definition> m_def;
    array<smart_ptr<character>> m_record_characters;
    mouse_state m_mouse_state = UP;
};

}  // namespace quire
