#pragma once

#include "quire/abc_def.h"
#include "quire/array.h"
#include "quire/bitmap_character.h"
#include "quire/font.h"
#include "quire/hash.h"
#include "quire/hash_functions.h"
#include "quire/movie_definition.h"
#include "quire/playlist.h"
#include "quire/qu_string.h"
#include "quire/ref_counted.h"
#include "quire/sound_sample.h"
#include "quire/value_types.h"

#include <array>
#include <cstdint>

namespace quire
{

class qu_file;
class root;

/// The loaded definition of one SWF file: header, timeline, labels and dictionary. Filled once
/// by read, then only read. Main thread only.
/// What a movie's cached-data file is written with; no option is defined yet.
struct cache_options
{
};

class movie_def_impl : public movie_definition_sub
{
public:
    static constexpr int CLASS = CLASS_MOVIE_DEFINITION;

    /// The 16 bytes of a DebugID tag.
    using debug_id = std::array<std::uint8_t, 16>;

    movie_def_impl(int createBitmaps, int createFontShapes);
    ~movie_def_impl() override;

    bool is(int classId) const override
    {
        return classId == CLASS_MOVIE_DEFINITION || movie_definition_sub::is(classId);
    }

    /// How far read got: every declared byte, up to where the data was damaged (what came
    /// before is kept), or nothing usable.
    enum class load_status
    {
        COMPLETE,
        CUT,
        REFUSED,
    };

    /// Reads the whole movie from file, which the definition takes over and closes; name (the
    /// path) only labels log lines. Every tag is bounded by the bytes really present (for a
    /// compressed movie, what inflates). A movie that is not SWF, whose header is cut short,
    /// whose data ends before its first tag or that declares a negative tag length is refused;
    /// a tag running past the data cuts it there. Either is logged once, and get_load_status
    /// tells the caller.
    void read(qu_file* file, const char* name = "(unnamed)");

    /// Writes the cached-data file of the movie (the movie's path with ".gsc"): "gsc", version
    /// 6, then per character its id and its cached data (a shape's mesh sets), then 0xFFFF.
    /// Nothing in the player writes or reads it; false when writing failed.
    [[nodiscard]] bool output_cached_data(qu_file* out, const cache_options& options) const;
    /// Reads a cached-data file into the loaded characters. A wrong header, a character the
    /// movie does not define, or a file that ends early stops the reading with a log line;
    /// what came before stays applied. A shape's record that is damaged is dropped whole (its
    /// meshes are computed when drawn). False when the reading stopped before the end marker.
    [[nodiscard]] bool input_cached_data(qu_file* in);
    load_status get_load_status() const { return m_loadStatus; }
    /// Why loading was not complete; empty when it was.
    const qu_string& get_load_reason() const { return m_loadReason; }
    /// A new root running the movie, with its root movie clip made by the definition's player;
    /// null (logged) without a player or frames. The caller holds it.
    root* create_root();
    /// create_root, with frame 0 of the root movie clip executed.
    root* create_instance();

    /// Whether a movie was read that can play: false when it was refused.
    bool has_frames() const
    {
        return m_loadStatus != load_status::REFUSED && m_playlist.get_frame_count() > 0;
    }

    int get_version() const override { return m_version; }
    int get_frame_count() const override { return m_playlist.get_frame_count(); }
    float get_frame_rate() const { return m_frameRate; }
    void set_frame_rate(float rate) { m_frameRate = rate; }
    const rect& get_frame_rect() const { return m_frameRect; }
    int get_width_pixels() const;
    int get_height_pixels() const;
    /// End of the body and the body position after the last tag read.
    int get_file_bytes() const { return m_fileEnd; }
    int get_loaded_bytes() const { return m_loadedBytes; }
    int get_create_bitmaps() const override { return m_createBitmaps; }
    int get_create_font_shapes() const { return m_createFontShapes; }
    /// The DebugID tag's bytes; zeros without one.
    const debug_id& get_debug_id() const { return m_debugId; }
    void set_debug_id(const debug_id& id) { m_debugId = id; }

    const array<execute_tag*>& get_playlist(int frame) const override;
    const array<execute_tag*>& get_init_actions(int frame) const;
    bool has_init_actions() const { return m_hasInitActions; }
    character_def* get_character_def(int id) override;
    character_def* get_exported_resource(const qu_string& name) override;
    bool get_labeled_frame(const qu_stringi& label, int* frame) const override;
    bitmap_character_def* get_bitmap_character(int id) override;
    font* get_font(int id) override;
    sound_sample* get_sound_sample(int id) override;
    int get_bitmap_info_count() const { return m_bitmapInfos.size(); }
    /// The index-th bitmap made for the movie (creation order); not owned.
    bitmap_info* get_bitmap_info(int index) const { return m_bitmapInfos[index].get(); }
    /// The class name bound to id by SymbolClass, or null.
    const qu_string* get_symbol_class(int id) const;
    const qu_string* get_scene(int frame) const;
    const qu_string* get_frame_label(int frame) const;
    /// The last DoABC block and its name; null and empty without one.
    abc_def* get_abc() const
    {
        return m_abcBlocks.empty() ? nullptr : m_abcBlocks[m_abcBlocks.size() - 1].get();
    }
    const qu_string& get_abc_name() const { return m_abcName; }
    /// The name the movie was read under, for messages.
    const qu_string& get_source_name() const { return m_sourceName; }
    /// The constructor of the class SymbolClass binds to instance's id (the root movie's id
    /// counting as 0), from the first DoABC block defining it, after giving instance the members
    /// of that class's instance traits; null without one.
    as_object* instanciate_class(character* instance) override;

    void add_character(int id, character_def* definition) override;
    void add_bitmap_character(int id, bitmap_character_def* definition) override;
    void add_bitmap_info(bitmap_info* bitmap) override;
    void add_font(int id, font* definition) override;
    void add_sound_sample(int id, sound_sample* definition) override;
    void add_abc(const qu_string& name, abc_def* block) override;
    void add_import(const qu_string& url, int id, const qu_string& name) override;
    void visit_imported_movies(import_visitor* visitor) override;
    void add_execute_tag(std::unique_ptr<execute_tag> tag) override;
    void add_init_action(int spriteId, std::unique_ptr<execute_tag> tag) override;
    void add_frame_name(const char* name) override;
    void export_resource(const qu_string& name, character_def* definition) override;
    void add_symbol_class(int id, const qu_string& className) override;
    void add_scene(int frame, const qu_string& name) override;
    void add_frame_label(int frame, const qu_string& label) override;

private:
    using text_by_int = hash<int, qu_string, fixed_size_hash<int>>;

    static const qu_string* find_text(const text_by_int& table, int key);
    /// The number of body bytes source really holds from its position (for a compressed body,
    /// what inflates), leaving source where it was.
    static int measure_body(qu_file* source, bool compressed);
    /// Records the outcome of read and logs it unless complete.
    void finish(load_status status, const char* reason);
    /// Whether id is recorded as imported; then logs that lookup (the message's head) finds
    /// it still waiting.
    bool is_waiting_import(int id, const char* lookup) const;

    struct import_info
    {
        qu_string m_sourceUrl;
        int m_characterId;
        qu_string m_symbol;
    };

    hash<int, smart_ptr<character_def>, fixed_size_hash<int>> m_characters;
    hash<int, smart_ptr<font>, fixed_size_hash<int>> m_fonts;
    hash<int, smart_ptr<bitmap_character_def>, fixed_size_hash<int>> m_bitmapCharacters;
    hash<int, smart_ptr<sound_sample>, fixed_size_hash<int>> m_soundSamples;
    hash<qu_stringi, smart_ptr<character_def>, stringi_hash_functor> m_exports;
    array<import_info> m_imports;
    array<smart_ptr<bitmap_info>> m_bitmapInfos;
    playlist m_playlist;
    playlist m_initActions;
    text_by_int m_symbolClasses;
    text_by_int m_scenes;
    text_by_int m_frameLabels;
    int m_createBitmaps;
    int m_createFontShapes;
    rect m_frameRect;
    float m_frameRate = 30.0f;
    int m_version = 0;
    int m_loadedBytes = 0;
    int m_fileEnd = 0;
    bool m_hasInitActions = false;
    debug_id m_debugId{};
    qu_string m_abcName;
    array<smart_ptr<abc_def>> m_abcBlocks;
    qu_string m_sourceName;
    load_status m_loadStatus = load_status::REFUSED;
    qu_string m_loadReason = "not read";
};

}  // namespace quire
