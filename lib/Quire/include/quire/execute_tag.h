#pragma once

#include "quire/action_buffer.h"
#include "quire/array.h"
#include "quire/effect.h"
#include "quire/event_id.h"
#include "quire/value_types.h"

#include <memory>
#include <vector>

namespace quire
{

class character;
class movie_definition_sub;
class qu_string;
class stream;

/// A control record of a timeline frame, owned by the definition whose playlist holds it.
class execute_tag
{
public:
    execute_tag() = default;
    execute_tag(const execute_tag&) = delete;
    execute_tag& operator=(const execute_tag&) = delete;
    virtual ~execute_tag() = default;

    /// Applies the record to clip (a movie clip, not owned); nothing by default.
    virtual void execute(character* clip);
    /// Applies the record's display-list state only, as frames skipped by a goto are.
    virtual void execute_state(character* clip);
    /// Undoes the record on clip while stepping back from frame; execute_state by default.
    virtual void execute_state_reverse(character* clip, int frame);
    virtual bool is_remove_tag() const { return false; }
    virtual bool is_action_tag() const { return false; }
    virtual bool is_place_tag() const { return false; }
    /// Depth in the high half and the id (or 0xFFFF) in the low half; -1 when not placing.
    virtual int get_depth_id_of_replace_or_add_tag() const { return -1; }
    virtual int get_depth() const { return -1; }
    virtual int get_action_offset() const { return -1; }
};

/// A clip event of a placed object: its event and the actions run for it.
struct swf_event
{
    event_id m_event;
    const action_buffer* m_actions = nullptr;  ///< shared by the events of one record, not owned
};

/// One PlaceObject, PlaceObject2 or PlaceObject3 tag.
class place_object_2 : public execute_tag
{
public:
    enum place_type
    {
        PLACE = 0,
        MOVE = 1,
        REPLACE = 2
    };

    /// Reads the tag (type 4, 26 or 70) of a movie of that version; records the placed matrix
    /// and colour transform as the depth's latest in def.
    void read(stream* in, int tagType, int movieVersion, movie_definition_sub* def);

    void execute(character* clip) override;
    void execute_state(character* clip) override { execute(clip); }
    void execute_state_reverse(character* clip, int frame) override;
    bool is_place_tag() const override { return true; }
    int get_depth() const override { return m_depth; }
    int get_depth_id_of_replace_or_add_tag() const override;

    int m_tagType = 0;
    place_type m_placeType = PLACE;
    int m_depth = 0;
    int m_characterId = 0;
    int m_clipDepth = 0;
    int m_ratio = 0;
    bool m_hasMatrix = false;
    bool m_hasCxform = false;
    bool m_hasEffect = false;
    matrix m_matrix;
    cxform m_cxform;
    effect m_effect;
    /// The interned name, or null.
    const qu_string* m_name = nullptr;
    /// The matrix and colour transform last placed at this depth earlier in the timeline.
    const matrix* m_previousMatrix = nullptr;
    const cxform* m_previousCxform = nullptr;
    array<swf_event> m_events;

private:
    void read_place_object(stream* in);
    void read_place_object_2(stream* in, int tagType);
    void read_clip_events(stream* in, int movieVersion);

    /// The blocks m_events point to, one per clip event record.
    std::vector<std::unique_ptr<action_buffer>> m_actions;
};

/// One RemoveObject or RemoveObject2 tag.
class remove_object_2 : public execute_tag
{
public:
    void read(stream* in, int tagType);
    void execute(character* clip) override;
    void execute_state(character* clip) override { execute(clip); }
    void execute_state_reverse(character* clip, int frame) override;
    bool is_remove_tag() const override { return true; }
    int get_depth() const override { return m_depth; }

    int m_depth = -1;
    int m_characterId = -1;
};

/// One DoAction tag: its block of actions, queued on the clip whose frame runs it.
class do_action : public execute_tag
{
public:
    /// Reads the block; false (logged by the block's reader) when it runs past its tag.
    [[nodiscard]] bool read(stream* in) { return m_buffer.read(in); }
    void execute(character* clip) override;
    bool is_action_tag() const override { return true; }
    int get_action_offset() const override { return m_buffer.get_action_offset(); }

private:
    action_buffer m_buffer;
};

/// One SetBackgroundColor tag.
class set_background_color : public execute_tag
{
public:
    void read(stream* in);
    /// Gives clip the colour with the clip's background alpha.
    void execute(character* clip) override;
    void execute_state(character* clip) override { execute(clip); }
    rgba m_color;
};

}  // namespace quire
