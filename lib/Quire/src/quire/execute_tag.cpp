// The control records of a timeline. Clip events are read only up to the end of their tag, so
// a record whose event list never ends cannot read into the tags after it.
#include "quire/execute_tag.h"

#include "quire/character.h"
#include "quire/log.h"
#include "quire/movie_definition.h"
#include "quire/permanent_string.h"
#include "quire/stream.h"

namespace quire
{

namespace
{

constexpr int TAG_PLACE_OBJECT = 4;
constexpr int TAG_PLACE_OBJECT_3 = 70;
constexpr int TAG_REMOVE_OBJECT = 5;
constexpr int FIRST_VERSION_WITH_WIDE_EVENT_FLAGS = 6;
constexpr int KEY_PRESS_BIT = 17;
constexpr int EVENT_BITS = 19;
constexpr std::uint32_t LARGEST_KNOWN_FLAGS = 0x80000;

/// The event of each clip event flag bit.
constexpr event_id::id_code EVENT_OF_BIT[EVENT_BITS] = {event_id::LOAD,
                                                        event_id::ENTER_FRAME,
                                                        event_id::UNLOAD,
                                                        event_id::MOUSE_MOVE,
                                                        event_id::MOUSE_DOWN,
                                                        event_id::MOUSE_UP,
                                                        event_id::KEY_DOWN,
                                                        event_id::KEY_UP,
                                                        event_id::DATA,
                                                        event_id::INITIALIZE,
                                                        event_id::PRESS,
                                                        event_id::RELEASE,
                                                        event_id::RELEASE_OUTSIDE,
                                                        event_id::ROLL_OVER,
                                                        event_id::ROLL_OUT,
                                                        event_id::DRAG_OVER,
                                                        event_id::DRAG_OUT,
                                                        event_id::KEY_PRESS,
                                                        event_id::CONSTRUCT};

constexpr float RATIO_SCALE = 65535.0f;

/// The colour transform to restore when stepping back, or the identity.
const cxform* or_identity(const cxform* value)
{
    return value != nullptr ? value : &cxform::identity;
}

const matrix* or_identity(const matrix* value)
{
    return value != nullptr ? value : &matrix::identity;
}

/// Runs the state of the tag that placed depth before frame, as a reversed remove or replace
/// needs it.
void restore_previous(character* clip, int frame, int depth, int id, const char* what)
{
    execute_tag* previous = clip->find_previous_replace_or_add_tag(frame, depth, id);
    if (previous == nullptr)
    {
        log_error("reverse %s can't find previous replace or add tag(%d, %d)\n", what, frame,
                  depth);
        return;
    }
    previous->execute_state(clip);
}

}  // namespace

// ---- execute_tag ----

void execute_tag::execute(character*) {}

void execute_tag::execute_state(character*) {}

void execute_tag::execute_state_reverse(character* clip, int)
{
    execute_state(clip);
}

// ---- place_object_2 ----

void place_object_2::read(stream* in, int tagType, int movieVersion, movie_definition_sub* def)
{
    m_tagType = tagType;
    bool hasClipActions = false;
    if (tagType == TAG_PLACE_OBJECT)
    {
        read_place_object(in);
    }
    else
    {
        in->align();
        hasClipActions = in->read_bool();
        read_place_object_2(in, tagType);
    }
    m_previousMatrix = def->get_depth_matrix(m_depth);
    m_previousCxform = def->get_depth_cxform(m_depth);
    if (m_hasMatrix)
    {
        def->set_depth_matrix(m_depth, &m_matrix);
    }
    if (m_hasCxform)
    {
        def->set_depth_cxform(m_depth, &m_cxform);
    }
    if (hasClipActions)
    {
        read_clip_events(in, movieVersion);
    }
}

void place_object_2::read_place_object(stream* in)
{
    m_characterId = in->read_u16();
    m_depth = in->read_u16();
    m_matrix.read(in);
    m_hasMatrix = true;
    m_hasCxform = true;
    if (in->get_position() < in->get_tag_end_position())
    {
        m_cxform.read_rgb(in);
    }
}

void place_object_2::read_place_object_2(stream* in, int tagType)
{
    const bool hasClipDepth = in->read_bool();
    const bool hasName = in->read_bool();
    const bool hasRatio = in->read_bool();
    m_hasCxform = in->read_bool();
    m_hasMatrix = in->read_bool();
    const bool hasCharacter = in->read_bool();
    const bool move = in->read_bool();
    bool hasFilters = false;
    bool hasBlendMode = false;
    if (tagType == TAG_PLACE_OBJECT_3)
    {
        // Reserved bits, image, class name and cache-as-bitmap are not used.
        in->read_uint(6);
        hasBlendMode = in->read_bool();
        hasFilters = in->read_bool();
        m_hasEffect = hasBlendMode || hasFilters;
    }
    m_depth = in->read_u16();
    if (hasCharacter)
    {
        m_characterId = in->read_u16();
    }
    if (m_hasMatrix)
    {
        m_matrix.read(in);
    }
    if (m_hasCxform)
    {
        m_cxform.read_rgba(in);
    }
    if (hasRatio)
    {
        m_ratio = in->read_u16();
    }
    if (hasName)
    {
        qu_string name;
        in->read_string(&name);
        m_name = s_static_strings.get(name);
    }
    if (hasClipDepth)
    {
        m_clipDepth = in->read_u16();
    }
    if (hasFilters)
    {
        read_filter_list(in, m_effect.m_filters);
    }
    if (hasBlendMode)
    {
        m_effect.m_blend_mode = in->read_u8();
    }
    m_placeType = hasCharacter ? (move ? REPLACE : PLACE) : (move ? MOVE : PLACE);
}

void place_object_2::read_clip_events(stream* in, int movieVersion)
{
    const bool wide = movieVersion >= FIRST_VERSION_WITH_WIDE_EVENT_FLAGS;
    auto readFlags = [in, wide]() -> std::uint32_t
    { return wide ? in->read_u32() : in->read_u16(); };
    in->read_u16();
    readFlags();
    const int tagEnd = in->get_tag_end_position();
    while (in->get_position() < tagEnd)
    {
        in->align();
        const std::uint32_t flags = readFlags();
        if (flags == 0)
        {
            break;
        }
        std::uint32_t length = in->read_u32();
        std::uint8_t keyCode = 0;
        if ((flags & (1u << KEY_PRESS_BIT)) != 0)
        {
            keyCode = in->read_u8();
            --length;
        }
        action_buffer* actions = m_actions.emplace_back(std::make_unique<action_buffer>()).get();
        if (!actions->read(in) || static_cast<std::uint32_t>(actions->get_length()) != length)
        {
            log_error("swf_event::read(), event_length = %u, but read %d\n", length,
                      actions->get_length());
            break;
        }
        if (flags > LARGEST_KNOWN_FLAGS)
        {
            log_error("swf_event::read() -- unknown event type received, flags = 0x%x\n", flags);
        }
        for (int bit = 0; bit < EVENT_BITS; ++bit)
        {
            if ((flags & (1u << bit)) != 0)
            {
                swf_event event;
                event.m_event.m_id = EVENT_OF_BIT[bit];
                event.m_event.m_key_code = bit == KEY_PRESS_BIT ? keyCode : 0;
                event.m_actions = actions;
                m_events.push_back(event);
            }
        }
    }
}

int place_object_2::get_depth_id_of_replace_or_add_tag() const
{
    if (m_placeType == MOVE)
    {
        return -1;
    }
    const int id = m_tagType == TAG_PLACE_OBJECT ? m_characterId : 0xFFFF;
    return static_cast<int>((static_cast<unsigned>(m_depth) << 16) | static_cast<unsigned>(id));
}

void place_object_2::execute(character* clip)
{
    const float ratio = m_ratio == 0 ? 0.0f : static_cast<float>(m_ratio) / RATIO_SCALE;
    const cxform* colorXform = m_hasCxform ? &m_cxform : nullptr;
    const matrix* mat = m_hasMatrix ? &m_matrix : nullptr;
    const effect* eff = m_hasEffect ? &m_effect : nullptr;
    const qu_string& name = m_name != nullptr ? *m_name : s_empty_name;
    switch (m_placeType)
    {
        case PLACE:
            clip->add_display_object(m_characterId, name, m_events, m_depth,
                                     m_tagType != TAG_PLACE_OBJECT, colorXform, mat, eff, ratio,
                                     m_clipDepth);
            break;
        case MOVE:
            clip->move_display_object(m_depth, colorXform, mat, eff, ratio, m_clipDepth);
            break;
        case REPLACE:
            clip->replace_display_object(m_characterId, name, m_depth, colorXform, mat, eff, ratio,
                                         m_clipDepth);
            break;
    }
}

void place_object_2::execute_state_reverse(character* clip, int frame)
{
    switch (m_placeType)
    {
        case PLACE:
            clip->remove_display_object(m_depth,
                                        m_tagType == TAG_PLACE_OBJECT ? m_characterId : -1);
            break;
        case MOVE:
        {
            const float ratio = m_ratio == 0 ? 0.0f : static_cast<float>(m_ratio) / RATIO_SCALE;
            clip->move_display_object(m_depth, or_identity(m_previousCxform),
                                      or_identity(m_previousMatrix),
                                      m_hasEffect ? &m_effect : nullptr, ratio, m_clipDepth);
            break;
        }
        case REPLACE:
            restore_previous(clip, frame, m_depth, -1, "REPLACE");
            break;
    }
}

// ---- remove_object_2 ----

void remove_object_2::read(stream* in, int tagType)
{
    if (tagType == TAG_REMOVE_OBJECT)
    {
        m_characterId = in->read_u16();
    }
    m_depth = in->read_u16();
}

void remove_object_2::execute(character* clip)
{
    clip->remove_display_object(m_depth, m_characterId);
}

void remove_object_2::execute_state_reverse(character* clip, int frame)
{
    restore_previous(clip, frame, m_depth, m_characterId, "REMOVE");
}

// ---- do_action ----

void do_action::execute(character* clip)
{
    clip->add_action_buffer(&m_buffer);
}

// ---- set_background_color ----

void set_background_color::read(stream* in)
{
    m_color.read_rgb(in);
}

void set_background_color::execute(character* clip)
{
    rgba color = m_color;
    color.m_a = static_cast<std::uint8_t>(clip->get_background_alpha() * 255.0f + 0.5f);
    clip->set_background_color(color);
}

}  // namespace quire
