// Loaders of exported and imported symbols, fonts, event sounds and ActionScript 3 byte code.
// Entry lists stop at the end of their tag whatever count they declare. An imported movie is
// read through the importing movie's player, which keeps it; a source that cannot be read is
// logged and the importing movie simply lacks its symbols.
#include "quire/asset_loaders.h"

#include "quire/abc_def.h"
#include "quire/bitmap_character.h"
#include "quire/font.h"
#include "quire/log.h"
#include "quire/movie_def_impl.h"
#include "quire/movie_definition.h"
#include "quire/player.h"
#include "quire/qu_string.h"
#include "quire/sound_sample.h"
#include "quire/stream.h"
#include "quire/tag_loaders.h"
#include "quire/texture_loader.h"

#include <cstdint>

namespace quire
{

namespace
{

void export_resource(movie_definition_sub* def, int id, const qu_string& name)
{
    character_def* found = def->get_font(id);
    found = found != nullptr ? found : def->get_character_def(id);
    found = found != nullptr ? found : def->get_bitmap_character(id);
    found = found != nullptr ? found : def->get_sound_sample(id);
    if (found == nullptr)
    {
        log_error("export error: don't know how to export resource '%s'\n", name.c_str());
        return;
    }
    def->export_resource(name, found);
    if (auto* bitmap = cast_to<bitmap_character_def>(found))
    {
        substitute_bitmap_character(name.c_str(), bitmap, def);
    }
}

void export_loader(stream* in, int, movie_definition_sub* def)
{
    read_id_names(in, [def](int id, const qu_string& name) { export_resource(def, id, name); });
}

/// The movie at url, tried as given and then in the player's working directory; null when
/// neither opens as a movie (a refused one is not returned).
movie_def_impl* import_source(player* owner, const qu_string& url)
{
    if (owner == nullptr)
    {
        return nullptr;
    }
    movie_def_impl* source = owner->create_movie(url.c_str());
    if (source == nullptr && owner->get_workdir().size() > 0)
    {
        qu_string inWorkdir = owner->get_workdir();
        inWorkdir += url;
        source = owner->create_movie(inWorkdir.c_str());
    }
    return source;
}

void import_loader(stream* in, int, movie_definition_sub* def)
{
    qu_string url;
    in->read_string(&url);
    movie_def_impl* source = import_source(def->get_player(), url);
    if (source == nullptr)
    {
        log_error("can't import movie from url %s\n", url.c_str());
        return;
    }
    read_id_names(in,
                  [def, source](int id, const qu_string& symbol)
                  {
                      character_def* resource = source->get_exported_resource(symbol);
                      if (auto* imported = cast_to<font>(resource))
                      {
                          def->add_font(id, imported);
                      }
                      else if (resource != nullptr)
                      {
                          def->add_character(id, resource);
                      }
                  });
}

void define_font_loader(stream* in, int tagType, movie_definition_sub* def)
{
    const int id = in->read_u16();
    smart_ptr<font> definition(new font(def->get_player()));
    definition->set_id(id);
    definition->read(in, tagType, def);
    def->add_font(id, definition.get());
}

/// DefineFontInfo, DefineFontInfo2 and DefineFontAlignZones: read into the font of their id.
void font_addition_loader(stream* in, int tagType, movie_definition_sub* def)
{
    constexpr int DEFINE_FONT_ALIGN_ZONES = 73;
    const int id = in->read_u16();
    font* target = def->get_font(id);
    if (target == nullptr)
    {
        log_error("tag %d: no font %d\n", tagType, id);
        return;
    }
    if (tagType == DEFINE_FONT_ALIGN_ZONES)
    {
        target->read_font_alignzones(in, tagType);
    }
    else
    {
        target->read_font_info(in, tagType);
    }
}

void define_font_name(stream* in, int, movie_definition_sub* def)
{
    const int id = in->read_u16();
    qu_string name;
    qu_string copyright;
    in->read_string(&name);
    in->read_string(&copyright);
    if (font* named = def->get_font(id))
    {
        named->set_plain_name(name);
    }
}

void define_abc_loader(stream* in, int, movie_definition_sub* def)
{
    in->read_u32();  // flags
    qu_string name;
    in->read_string(&name);
    smart_ptr<abc_def> block(new abc_def(def->get_player()));
    block->read(in, def);
    def->add_abc(name, block.get());
}

// No sound handler is registered (the game plays its own sounds): the headers are read so the
// movie stays in step, the sound data are left to the tag loop and nothing is scheduled.
void define_sound_loader(stream* in, int, movie_definition_sub*)
{
    in->read_u16();    // character id
    in->read_uint(4);  // format
    in->read_uint(2);  // rate code
    in->read_uint(1);  // 16-bit samples
    in->read_uint(1);  // stereo
    in->read_u32();    // sample count
}

void start_sound_loader(stream* in, int, movie_definition_sub* def)
{
    (void)def->get_sound_sample(in->read_u16());
}

}  // namespace

int get_sample_rate(int code)
{
    static constexpr int RATES[] = {5512, 11025, 22050, 44100};
    return code >= 0 && code < 4 ? RATES[code] : 0;
}

void register_asset_loaders()
{
    register_tag_loader(10, define_font_loader);
    register_tag_loader(13, font_addition_loader);
    register_tag_loader(14, define_sound_loader);
    register_tag_loader(15, start_sound_loader);
    register_tag_loader(48, define_font_loader);
    register_tag_loader(56, export_loader);
    register_tag_loader(57, import_loader);
    register_tag_loader(62, font_addition_loader);
    register_tag_loader(73, font_addition_loader);
    register_tag_loader(75, define_font_loader);
    register_tag_loader(82, define_abc_loader);
    register_tag_loader(88, define_font_name);
}

}  // namespace quire
