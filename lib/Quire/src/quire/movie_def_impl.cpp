// Loading a whole movie. Hostile files: the signature is checked before anything else is read;
// the bytes the body really holds are counted first (a compressed body is inflated once without
// keeping anything), and every tag must end within them as well as within the declared length,
// so no loader sizes anything by a length the file cannot back. A header cut short, a body
// with nothing before its first tag or a negative tag length refuses the movie; a tag running
// past the data, or data ending early, cuts it there. Records for frames beyond the declared
// count are dropped (see playlist).
#include "quire/movie_def_impl.h"

#include "quire/as_3_function.h"
#include "quire/as_function.h"
#include "quire/as_value.h"
#include "quire/character.h"
#include "quire/execute_tag.h"
#include "quire/log.h"
#include "quire/permanent_string.h"
#include "quire/player.h"
#include "quire/qu_file.h"
#include "quire/root.h"
#include "quire/sprite_instance.h"
#include "quire/stream.h"
#include "quire/tag_loaders.h"
#include "twips.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace quire
{

namespace
{

constexpr int HEADER_BYTES = 8;
constexpr int REASON_BYTES = 160;

/// Gives instance a member for each trait of its class's instance record: slots and constants
/// start at 0, methods and accessors are the block's method objects, classes and functions
/// are undefined.
void set_instance_traits(const abc_def& block, const instance_info& record, character* instance)
{
    for (int i = 0; i < record.m_trait.size(); ++i)
    {
        const traits_info& trait = *record.m_trait[i];
        as_value value;
        switch (trait.m_kind)
        {
            case traits_info::KIND_SLOT:
            case traits_info::KIND_CONST:
                value = as_value(0);
                break;
            case traits_info::KIND_METHOD:
            case traits_info::KIND_GETTER:
            case traits_info::KIND_SETTER:
                value = as_value(block.get_method(trait.m_index));
                break;
            case traits_info::KIND_CLASS:
            case traits_info::KIND_FUNCTION:
                break;
            default:
                continue;
        }
        (void)instance->set_member(qu_stringi(block.get_multiname(trait.m_name)), value);
    }
}

}  // namespace

movie_def_impl::movie_def_impl(int createBitmaps, int createFontShapes)
    : m_createBitmaps(createBitmaps), m_createFontShapes(createFontShapes)
{
}

movie_def_impl::~movie_def_impl()
{
    m_cancelLoading = true;
}

root* movie_def_impl::create_root()
{
    player* owner = get_player();
    if (owner == nullptr || !has_frames())
    {
        log_error("quire: can't create a root for a movie without %s\n",
                  owner == nullptr ? "a player" : "frames");
        return nullptr;
    }
    auto* movieRoot = new root(owner, this);
    sprite_instance* clip = owner->create_sprite_instance(this, movieRoot, nullptr, -1);
    clip->set_member(qu_stringi("$version"),
                     as_value(*s_static_strings.get(qu_string(s_quire_version))));
    movieRoot->set_root_movie(clip);
    return movieRoot;
}

root* movie_def_impl::create_instance()
{
    root* movieRoot = create_root();
    if (movieRoot != nullptr)
    {
        movieRoot->get_root_movie()->execute_frame_tags(0, false);
    }
    return movieRoot;
}

void movie_def_impl::read(qu_file* file, const char* name)
{
    std::unique_ptr<qu_file> source(file);
    m_sourceName = name;
    ensure_loaders_registered();
    const int start = source->get_position();
    unsigned char header[HEADER_BYTES] = {};
    const bool complete = source->read(header, HEADER_BYTES) == HEADER_BYTES;
    const bool compressed = std::memcmp(header, "CWS", 3) == 0;
    if (!complete || (!compressed && std::memcmp(header, "FWS", 3) != 0))
    {
        log_error("quire::movie_def_impl::read() -- file does not start with a SWF header!\n");
        m_loadReason = "no SWF header";
        return;
    }
    m_version = header[3];
    const long long fileLength = static_cast<long long>(header[4]) | (header[5] << 8) |
                                 (header[6] << 16) | (static_cast<long long>(header[7]) << 24);
    const long long end = compressed ? fileLength - HEADER_BYTES : start + fileLength;
    m_fileEnd = end > INT_MAX ? INT_MAX : end < 0 ? 0 : static_cast<int>(end);

    // Tags are bounded by the bytes really there, not by the declared length.
    const int dataEnd = measure_body(source.get(), compressed);
    const int tagsEnd = dataEnd < m_fileEnd ? dataEnd : m_fileEnd;
    if (dataEnd == 0)
    {
        finish(load_status::REFUSED, "its body holds no bytes");
        return;
    }
    std::unique_ptr<qu_file> body(compressed ? zlib_adapter::make_inflater(source.get())
                                             : get_buffered_file(source.get()));
    stream in(body.get());
    m_frameRect.read(&in);
    const float frameRate = static_cast<float>(in.read_u16()) / 256.0f;
    const int frames = in.read_u16();
    char reason[REASON_BYTES] = "";
    if (in.read_failed() || in.get_position() > dataEnd)
    {
        std::snprintf(reason, sizeof(reason),
                      "the frame rectangle, rate and count are cut short by the data end %d",
                      dataEnd);
    }
    else if (in.get_position() > m_fileEnd)
    {
        std::snprintf(reason, sizeof(reason), "its declared end %d lies inside its header",
                      m_fileEnd);
    }
    else if (in.get_position() == dataEnd && dataEnd < m_fileEnd)
    {
        std::snprintf(reason, sizeof(reason),
                      "the data ends at %d before the first tag, short of the declared end %d",
                      dataEnd, m_fileEnd);
    }
    if (reason[0] != '\0')
    {
        finish(load_status::REFUSED, reason);
        return;
    }
    m_frameRate = frameRate;
    m_playlist.set_frame_count(frames == 0 ? 1 : frames);
    m_initActions.set_frame_count(m_playlist.get_frame_count());
    qu_string stopReason;
    m_loadedBytes = run_tag_loop(&in, tagsEnd, true, &stopReason);
    if (in.negative_length_read())
    {
        finish(load_status::REFUSED, stopReason.c_str());
    }
    else if (stopReason.length() > 0)
    {
        finish(load_status::CUT, stopReason.c_str());
    }
    else if (m_loadedBytes < m_fileEnd)
    {
        std::snprintf(reason, sizeof(reason), "the data ends at %d before the declared end %d",
                      dataEnd, m_fileEnd);
        finish(load_status::CUT, reason);
    }
    else
    {
        finish(load_status::COMPLETE, "");
    }
}

int movie_def_impl::measure_body(qu_file* source, bool compressed)
{
    const int bodyStart = source->get_position();
    int end = 0;
    if (compressed)
    {
        // A first inflation counts what the body yields; the reader then starts afresh.
        std::unique_ptr<qu_file> probe(zlib_adapter::make_inflater(source));
        probe->go_to_end();
        end = probe->get_position();
    }
    else
    {
        source->go_to_end();
        end = source->get_position();
    }
    source->set_position(bodyStart);
    return end > 0 ? end : 0;
}

void movie_def_impl::finish(load_status status, const char* reason)
{
    m_loadStatus = status;
    m_loadReason = reason;
    if (status == load_status::REFUSED)
    {
        log_error("quire: movie '%s' refused: %s\n", m_sourceName.c_str(), reason);
    }
    else if (status == load_status::CUT)
    {
        log_error("quire: movie '%s' cut at %d: %s\n", m_sourceName.c_str(), m_loadedBytes, reason);
    }
}

int movie_def_impl::get_width_pixels() const
{
    return static_cast<int>(
        std::ceil((m_frameRect.m_x_max - m_frameRect.m_x_min) / TWIPS_PER_PIXEL));
}

int movie_def_impl::get_height_pixels() const
{
    return static_cast<int>(
        std::ceil((m_frameRect.m_y_max - m_frameRect.m_y_min) / TWIPS_PER_PIXEL));
}

const array<execute_tag*>& movie_def_impl::get_playlist(int frame) const
{
    return m_playlist.get(frame);
}

const array<execute_tag*>& movie_def_impl::get_init_actions(int frame) const
{
    return m_initActions.get(frame);
}

bool movie_def_impl::is_waiting_import(int id, const char* lookup) const
{
    for (int i = 0; i < m_imports.size(); ++i)
    {
        if (m_imports[i].m_characterId == id)
        {
            log_error("%s %d is still waiting to be imported\n", lookup, id);
            return true;
        }
    }
    return false;
}

character_def* movie_def_impl::get_character_def(int id)
{
    (void)is_waiting_import(id, "get_character_def(): character_id");
    const smart_ptr<character_def>* found = m_characters.find_value(id);
    return found != nullptr ? found->get() : nullptr;
}

character_def* movie_def_impl::get_exported_resource(const qu_string& name)
{
    const smart_ptr<character_def>* found = m_exports.find_value(qu_stringi(name));
    return found != nullptr ? found->get() : nullptr;
}

bitmap_character_def* movie_def_impl::get_bitmap_character(int id)
{
    const smart_ptr<bitmap_character_def>* found = m_bitmapCharacters.find_value(id);
    return found != nullptr ? found->get() : nullptr;
}

font* movie_def_impl::get_font(int id)
{
    (void)is_waiting_import(id, "get_font(): font_id");
    const smart_ptr<font>* found = m_fonts.find_value(id);
    return found != nullptr ? found->get() : nullptr;
}

sound_sample* movie_def_impl::get_sound_sample(int id)
{
    const smart_ptr<sound_sample>* found = m_soundSamples.find_value(id);
    return found != nullptr ? found->get() : nullptr;
}

bool movie_def_impl::get_labeled_frame(const qu_stringi& label, int* frame) const
{
    return m_playlist.get_label(label, frame);
}

const qu_string* movie_def_impl::find_text(const text_by_int& table, int key)
{
    return table.find_value(key);
}

const qu_string* movie_def_impl::get_symbol_class(int id) const
{
    return find_text(m_symbolClasses, id);
}

const qu_string* movie_def_impl::get_scene(int frame) const
{
    return find_text(m_scenes, frame);
}

const qu_string* movie_def_impl::get_frame_label(int frame) const
{
    return find_text(m_frameLabels, frame);
}

void movie_def_impl::add_character(int id, character_def* definition)
{
    m_characters[id] = definition;
}

void movie_def_impl::add_bitmap_character(int id, bitmap_character_def* definition)
{
    m_bitmapCharacters[id] = definition;
    m_bitmapInfos.push_back(smart_ptr<bitmap_info>(definition->get_bitmap_info()));
}

void movie_def_impl::add_bitmap_info(bitmap_info* bitmap)
{
    m_bitmapInfos.push_back(smart_ptr<bitmap_info>(bitmap));
}

void movie_def_impl::add_font(int id, font* definition)
{
    m_fonts[id] = definition;
}

void movie_def_impl::add_sound_sample(int id, sound_sample* definition)
{
    m_soundSamples[id] = definition;
}

as_object* movie_def_impl::instanciate_class(character* instance)
{
    const int id = instance->get_id() < 0 ? 0 : instance->get_id();
    const qu_string* className = get_symbol_class(id);
    if (className == nullptr)
    {
        return nullptr;
    }
    // The blocks in the order the movie gave them; a refused block holds no class.
    for (int i = 0; i < m_abcBlocks.size(); ++i)
    {
        const abc_def& block = *m_abcBlocks[i];
        if (const instance_info* record = block.find_instance(*className))
        {
            set_instance_traits(block, *record, instance);
            return block.get_class_constructor(*className);
        }
    }
    return nullptr;
}

void movie_def_impl::add_abc(const qu_string& name, abc_def* block)
{
    m_abcName = name;
    m_abcBlocks.push_back(smart_ptr<abc_def>(block));
}

void movie_def_impl::add_import(const qu_string& url, int id, const qu_string& name)
{
    m_imports.push_back(import_info{url, id, name});
}

void movie_def_impl::visit_imported_movies(import_visitor* visitor)
{
    for (int i = 0; i < m_imports.size(); ++i)
    {
        const qu_stringi url(m_imports[i].m_sourceUrl);
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j)
        {
            seen = qu_stringi(m_imports[j].m_sourceUrl) == url;
        }
        if (!seen)
        {
            visitor->visit(m_imports[i].m_sourceUrl);
        }
    }
}

void movie_def_impl::add_execute_tag(std::unique_ptr<execute_tag> tag)
{
    m_playlist.add(m_loadingFrame, std::move(tag), "movie");
}

void movie_def_impl::add_init_action(int, std::unique_ptr<execute_tag> tag)
{
    m_initActions.add(m_loadingFrame, std::move(tag), "movie init actions");
    m_hasInitActions = true;
}

void movie_def_impl::add_frame_name(const char* name)
{
    m_playlist.add_label(name, m_loadingFrame);
}

void movie_def_impl::export_resource(const qu_string& name, character_def* definition)
{
    m_exports[qu_stringi(name)] = definition;
}

void movie_def_impl::add_symbol_class(int id, const qu_string& className)
{
    m_symbolClasses[id] = className;
}

void movie_def_impl::add_scene(int frame, const qu_string& name)
{
    m_scenes[frame] = name;
}

void movie_def_impl::add_frame_label(int frame, const qu_string& label)
{
    m_frameLabels[frame] = label;
}

}  // namespace quire
