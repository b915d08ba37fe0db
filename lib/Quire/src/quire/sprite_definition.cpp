#include "quire/sprite_definition.h"

#include "quire/abc_def.h"
#include "quire/bitmap_character.h"
#include "quire/execute_tag.h"
#include "quire/font.h"
#include "quire/log.h"
#include "quire/player.h"
#include "quire/sound_sample.h"
#include "quire/sprite_instance.h"
#include "quire/stream.h"

#include <memory>
#include <utility>

namespace quire
{

sprite_definition::sprite_definition(movie_definition_sub* owner) : m_owner(owner)
{
    if (owner != nullptr)
    {
        set_player(owner->get_player());
    }
    else
    {
        m_playlist.set_frame_count(1);
        m_loadingFrame = 1;
        m_playlist.add(0, std::make_unique<execute_tag>(), "empty timeline");
    }
}

sprite_definition::~sprite_definition()
{
    m_cancelLoading = true;
}

character* sprite_definition::create_character_instance(character* parent, int id)
{
    player* owner = get_player();
    auto* parentClip = cast_to<sprite_instance>(parent);
    root* movieRoot = parentClip != nullptr ? parentClip->get_root() : nullptr;
    if (owner == nullptr || movieRoot == nullptr)
    {
        log_error("sprite_definition %d: no player or root to make a clip in\n", get_id());
        return nullptr;
    }
    return owner->create_sprite_instance(this, movieRoot, parent, id);
}

void sprite_definition::read(stream* in)
{
    const int tagEnd = in->get_tag_end_position();
    const int frames = in->read_u16();
    m_playlist.set_frame_count(frames == 0 ? 1 : frames);
    qu_string stopReason;
    run_tag_loop(in, tagEnd, false, &stopReason);
    if (stopReason.length() > 0)
    {
        log_error("quire: sprite %d cut: %s\n", get_id(), stopReason.c_str());
    }
}

int sprite_definition::get_version() const
{
    return m_owner != nullptr ? m_owner->get_version() : 0;
}

const array<execute_tag*>& sprite_definition::get_playlist(int frame) const
{
    return m_playlist.get(frame);
}

character_def* sprite_definition::get_character_def(int id)
{
    return m_owner != nullptr ? m_owner->get_character_def(id) : nullptr;
}

character_def* sprite_definition::get_exported_resource(const qu_string& name)
{
    return m_owner != nullptr ? m_owner->get_exported_resource(name) : nullptr;
}

bool sprite_definition::get_labeled_frame(const qu_stringi& label, int* frame) const
{
    return m_playlist.get_label(label, frame);
}

void sprite_definition::add_character(int, character_def* definition)
{
    // Take and release a reference, so a definition nobody else holds is freed.
    smart_ptr<character_def> refused(definition);
    log_error("add_character tag appears in sprite tags!\n");
}

bitmap_character_def* sprite_definition::get_bitmap_character(int id)
{
    return m_owner != nullptr ? m_owner->get_bitmap_character(id) : nullptr;
}

void sprite_definition::add_bitmap_character(int, bitmap_character_def* definition)
{
    smart_ptr<bitmap_character_def> refused(definition);
    log_error("add_bc appears in sprite tags!\n");
}

void sprite_definition::add_bitmap_info(bitmap_info* bitmap)
{
    if (m_owner != nullptr)
    {
        m_owner->add_bitmap_info(bitmap);
    }
}

font* sprite_definition::get_font(int id)
{
    return m_owner != nullptr ? m_owner->get_font(id) : nullptr;
}

sound_sample* sprite_definition::get_sound_sample(int id)
{
    return m_owner != nullptr ? m_owner->get_sound_sample(id) : nullptr;
}

void sprite_definition::add_font(int, font* definition)
{
    smart_ptr<font> refused(definition);
    log_error("add_font tag appears in sprite tags!\n");
}

void sprite_definition::add_sound_sample(int, sound_sample* definition)
{
    smart_ptr<sound_sample> refused(definition);
    log_error("add sam appears in sprite tags!\n");
}

as_object* sprite_definition::instanciate_class(character* instance)
{
    return m_owner != nullptr ? m_owner->instanciate_class(instance) : nullptr;
}

void sprite_definition::add_abc(const qu_string&, abc_def* block)
{
    smart_ptr<abc_def> refused(block);
}

void sprite_definition::add_execute_tag(std::unique_ptr<execute_tag> tag)
{
    m_playlist.add(m_loadingFrame, std::move(tag), "sprite");
}

void sprite_definition::add_init_action(int, std::unique_ptr<execute_tag>)
{
    log_error("sprite_definition::add_init_action called!  Ignored.\n");
}

void sprite_definition::add_frame_name(const char* name)
{
    m_playlist.add_label(name, m_loadingFrame);
}

void sprite_definition::export_resource(const qu_string&, character_def*)
{
    log_error("can't export from sprite\n");
}

}  // namespace quire
