// Buttons: their records and condition actions read within their tag, and the placed button
// that changes state on mouse events and runs its actions in its parent clip. A record list or
// an action entry that runs past the tag refuses the whole button, so no layer or action of a
// damaged button is ever shown or run.
#include "quire/button.h"

#include "quire/event_id.h"
#include "quire/log.h"
#include "quire/movie_definition.h"
#include "quire/player.h"
#include "quire/stream.h"

namespace quire
{

namespace
{

constexpr int TAG_DEFINE_BUTTON = 7;
constexpr std::uint32_t ON_RELEASE = 8;
constexpr int CONDITION_ENTRY_HEADER = 4;
constexpr int KEY_CODE_SHIFT = 9;
constexpr std::uint32_t KEY_CODE_MASK = 0x7F;
constexpr std::uint8_t FLAG_FILTERS = 0x10;
constexpr std::uint8_t FLAG_BLEND_MODE = 0x20;

/// The Key object's code of each SWF key code below 32; 0 never matches.
constexpr int KEY_OF_SWF_CODE[32] = {0,  37, 39, 36, 35, 45, 46, 0, 8, 0, 0, 0, 0, 13, 38, 40,
                                     34, 33, 9,  0,  0,  0,  0,  0, 0, 0, 0, 0, 0, 0,  0,  0};

/// The condition bit of each mouse event (ids 1 to 7), 0 for the others.
std::uint32_t condition_of(event_id::id_code id)
{
    switch (id)
    {
        case event_id::ROLL_OVER:
            return 0x01;
        case event_id::ROLL_OUT:
            return 0x02;
        case event_id::PRESS:
            return 0x04;
        case event_id::RELEASE:
            return 0x08;
        case event_id::DRAG_OUT:
            return 0x10;
        case event_id::DRAG_OVER:
            return 0x20;
        case event_id::RELEASE_OUTSIDE:
            return 0x40;
        default:
            return 0;
    }
}

/// The key code of an action's conditions as the Key object numbers keys; 0 for none.
int key_of(std::uint32_t conditions)
{
    const int code = static_cast<int>((conditions >> KEY_CODE_SHIFT) & KEY_CODE_MASK);
    return code >= 32 ? code : KEY_OF_SWF_CODE[code];
}

}  // namespace

// ---- Definition ----

action_buffer* button_character_definition::add_action(std::uint32_t conditions)
{
    action_buffer* actions = m_buffers.emplace_back(std::make_unique<action_buffer>()).get();
    m_actions.push_back(button_action{conditions, {}});
    m_actions.back().m_actions.push_back(actions);
    return actions;
}

bool button_character_definition::read(stream* in, int tagType)
{
    if (tagType == TAG_DEFINE_BUTTON)
    {
        if (!read_records(in, tagType))
        {
            return false;
        }
        return add_action(ON_RELEASE)->read(in);
    }
    m_track_as_menu = in->read_u8() != 0;
    const int offsetPosition = in->get_position();
    const int offset = in->read_u16();
    return read_records(in, tagType) &&
           (offset == 0 || read_condition_actions(in, offsetPosition, offset));
}

bool button_character_definition::read_records(stream* in, int tagType)
{
    const int tagEnd = in->get_tag_end_position();
    for (;;)
    {
        if (!in->inside_tag())
        {
            log_error("quire: button %d: records run past their tag end %d\n", get_id(), tagEnd);
            return false;
        }
        const std::uint8_t flags = in->read_u8();
        if (flags == 0)
        {
            return true;
        }
        button_record record;
        record.m_hit_test = (flags & 0x08) != 0;
        record.m_down = (flags & 0x04) != 0;
        record.m_over = (flags & 0x02) != 0;
        record.m_up = (flags & 0x01) != 0;
        record.m_character_id = in->read_u16();
        record.m_layer = in->read_u16();
        record.m_matrix.read(in);
        if (tagType != TAG_DEFINE_BUTTON)
        {
            record.m_cxform.read_rgba(in);
            if ((flags & FLAG_FILTERS) != 0)
            {
                read_filter_list(in, record.m_filters);
            }
            if ((flags & FLAG_BLEND_MODE) != 0)
            {
                record.m_blend_mode = in->read_u8();
            }
        }
        if (in->get_position() > tagEnd || in->read_failed())
        {
            log_error("quire: button %d: records run past their tag end %d\n", get_id(), tagEnd);
            return false;
        }
        m_records.push_back(record);
    }
}

bool button_character_definition::read_condition_actions(stream* in, int offsetPosition, int offset)
{
    const int tagEnd = in->get_tag_end_position();
    int entry = offsetPosition + offset;
    for (;;)
    {
        if (entry < in->get_position() || entry + CONDITION_ENTRY_HEADER > tagEnd)
        {
            log_error("quire: button %d: action entry at %d lies outside its tag (%d)\n", get_id(),
                      entry, tagEnd);
            return false;
        }
        in->set_position(entry);
        const int size = in->read_u16();
        if (!add_action(in->read_u16())->read(in))
        {
            return false;
        }
        if (size == 0 || in->get_position() >= tagEnd)
        {
            return true;
        }
        if (entry + size < in->get_position())
        {
            log_error("quire: button %d: action entry at %d declares %d bytes but holds more\n",
                      get_id(), entry, size);
            return false;
        }
        entry += size;
    }
}

bool button_character_definition::read_sounds(stream* in, movie_definition_sub* movie)
{
    constexpr int TRANSITIONS = 4;
    array<button_sound> sounds;
    for (int i = 0; i < TRANSITIONS; ++i)
    {
        button_sound sound;
        sound.m_sound_id = in->read_u16();
        if (sound.m_sound_id != 0)
        {
            sound.m_sample = movie->get_sound_sample(sound.m_sound_id);
            button_sound_info& info = sound.m_info;
            in->read_uint(2);
            info.m_stop = in->read_bool();
            info.m_no_multiple = in->read_bool();
            info.m_has_envelope = in->read_bool();
            info.m_has_loops = in->read_bool();
            info.m_has_out_point = in->read_bool();
            info.m_has_in_point = in->read_bool();
            info.m_in_point = info.m_has_in_point ? in->read_u32() : 0;
            info.m_out_point = info.m_has_out_point ? in->read_u32() : 0;
            info.m_loop_count = info.m_has_loops ? in->read_u16() : 0;
            const int points = info.m_has_envelope ? in->read_u8() : 0;
            for (int p = 0; p < points && in->inside_tag(); ++p)
            {
                button_sound_info::envelope_point point;
                point.m_position = in->read_u32();
                point.m_left = in->read_u16();
                point.m_right = in->read_u16();
                info.m_envelope.push_back(point);
            }
        }
        if (in->get_position() > in->get_tag_end_position() || in->read_failed())
        {
            log_error("quire: button %d: sound %d runs past its tag end %d\n", get_id(), i,
                      in->get_tag_end_position());
            return false;
        }
        sounds.push_back(sound);
    }
    m_sounds = sounds;
    return true;
}

character* button_character_definition::create_character_instance(character* parent, int id)
{
    return new button_character_instance(get_player(), this, parent, id);
}

// ---- Instance ----

button_character_instance::button_character_instance(player* owner,
                                                     button_character_definition* definition,
                                                     character* parent, int id)
    : character(owner, parent, id, KIND_BUTTON), m_def(definition)
{
    movie_definition_sub* movie = parent != nullptr ? parent->get_movie_definition() : nullptr;
    const array<button_record>& records = definition->get_records();
    for (int i = 0; i < records.size(); ++i)
    {
        character_def* shown =
            movie != nullptr ? movie->get_character_def(records[i].m_character_id) : nullptr;
        if (shown != nullptr && is_or_is_inside(shown))
        {
            log_error("quire: button %d: record %d shows a character that contains it\n",
                      definition->get_id(), i);
            shown = nullptr;
        }
        smart_ptr<character> instance(shown != nullptr ? shown->create_character_instance(this, id)
                                                       : nullptr);
        if (instance)
        {
            instance->set_matrix(records[i].m_matrix);
            instance->set_cxform(records[i].m_cxform);
        }
        m_record_characters.push_back(instance);
    }
}

bool button_character_instance::in_state(const button_record& record) const
{
    switch (m_mouse_state)
    {
        case UP:
            return record.m_up;
        case DOWN:
            return record.m_down;
        case OVER:
            return record.m_over;
    }
    return false;
}

bool button_character_instance::on_event(const event_id& id)
{
    // Other events (unload and kill focus among them, sent while a parent is being destroyed)
    // change nothing, so they take no reference.
    if (id.m_id != event_id::KEY_PRESS && condition_of(id.m_id) == 0)
    {
        return false;
    }
    smart_ptr<button_character_instance> hold(this);
    smart_ptr<character> parent(get_parent());
    if (!parent || !m_def)
    {
        return false;
    }
    const array<button_action>& actions = m_def->get_actions();
    bool ran = false;
    if (id.m_id == event_id::KEY_PRESS)
    {
        for (int i = 0; i < actions.size(); ++i)
        {
            const int key = key_of(actions[i].m_conditions);
            if (key != 0 && key == id.m_key_code)
            {
                parent->do_actions(actions[i].m_actions);
                ran = true;
            }
        }
        return ran;
    }
    const std::uint32_t mask = condition_of(id.m_id);
    switch (id.m_id)
    {
        case event_id::PRESS:
        case event_id::DRAG_OVER:
            m_mouse_state = DOWN;
            break;
        case event_id::RELEASE:
        case event_id::ROLL_OVER:
        case event_id::DRAG_OUT:
            m_mouse_state = OVER;
            break;
        default:
            m_mouse_state = UP;
            break;
    }
    for (int i = 0; i < actions.size(); ++i)
    {
        if ((actions[i].m_conditions & mask) != 0)
        {
            parent->do_actions(actions[i].m_actions);
            ran = true;
        }
    }
    return ran;
}

void button_character_instance::advance(float deltaSeconds)
{
    do_mouse_drag();
    const array<button_record>& records = m_def->get_records();
    for (int i = 0; i < m_record_characters.size(); ++i)
    {
        character* instance = m_record_characters[i].get();
        if (instance == nullptr)
        {
            continue;
        }
        in_state(records[i]) ? instance->advance(deltaSeconds) : instance->this_alive();
    }
}

void button_character_instance::this_alive()
{
    if (!mark_alive())
    {
        return;
    }
    mark_members_alive();
    for (int i = 0; i < m_record_characters.size(); ++i)
    {
        if (character* instance = m_record_characters[i].get())
        {
            instance->this_alive();
        }
    }
}

void button_character_instance::display()
{
    const array<button_record>& records = m_def->get_records();
    for (int i = 0; i < m_record_characters.size(); ++i)
    {
        if (m_record_characters[i] && in_state(records[i]))
        {
            m_record_characters[i]->display();
        }
    }
    if (has_display_callback())
    {
        do_display_callback();
    }
}

void button_character_instance::get_bound(rect* bound)
{
    if (m_record_characters.empty())
    {
        return;
    }
    const array<button_record>& records = m_def->get_records();
    bool first = true;
    for (int i = 0; i < m_record_characters.size(); ++i)
    {
        if (!m_record_characters[i] || !in_state(records[i]))
        {
            continue;
        }
        rect part;
        m_record_characters[i]->get_bound(&part);
        get_matrix().transform(&part);
        first ? (void)(*bound = part) : bound->expand_to_rect(part);
        first = false;
    }
    if (first)
    {
        *bound = rect{};
    }
}

character* button_character_instance::get_topmost_mouse_entity(float x, float y)
{
    if (!get_visible())
    {
        return nullptr;
    }
    point local;
    get_matrix().transform_by_inverse(&local, point{x, y});
    const array<button_record>& records = m_def->get_records();
    for (int i = 0; i < m_record_characters.size(); ++i)
    {
        character* instance = m_record_characters[i].get();
        if (instance == nullptr || !records[i].m_hit_test)
        {
            continue;
        }
        point inRecord;
        records[i].m_matrix.transform_by_inverse(&inRecord, local);
        character_def* shown = instance->get_character_def();
        if (shown != nullptr && shown->point_test_local(inRecord.m_x, inRecord.m_y))
        {
            return this;
        }
    }
    return nullptr;
}

void button_character_instance::update_world_matrix()
{
    character::update_world_matrix();
    for (int i = 0; i < m_record_characters.size(); ++i)
    {
        if (m_record_characters[i])
        {
            m_record_characters[i]->update_world_matrix();
        }
    }
}

void button_character_instance::update_world_cxform()
{
    character::update_world_cxform();
    for (int i = 0; i < m_record_characters.size(); ++i)
    {
        if (m_record_characters[i])
        {
            m_record_characters[i]->update_world_cxform();
        }
    }
}

void button_character_instance::execute_frame_tags(int frame, bool stateOnly)
{
    for (int i = 0; i < m_record_characters.size(); ++i)
    {
        if (m_record_characters[i])
        {
            m_record_characters[i]->execute_frame_tags(frame, stateOnly);
        }
    }
}

bool button_character_instance::has_keypress_event()
{
    const array<button_action>& actions = m_def->get_actions();
    for (int i = 0; i < actions.size(); ++i)
    {
        if (((actions[i].m_conditions >> KEY_CODE_SHIFT) & KEY_CODE_MASK) != 0)
        {
            return true;
        }
    }
    return false;
}

}  // namespace quire
