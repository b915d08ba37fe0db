#pragma once

#include "quire/movie_definition.h"
#include "quire/playlist.h"

namespace quire
{

/// The timeline read from a DefineSprite tag; everything else it asks of the movie that owns
/// it. Definitions inside a sprite are refused with a log line.
class sprite_definition : public movie_definition_sub
{
public:
    static constexpr int CLASS = CLASS_SPRITE_DEFINITION;

    /// A sprite of owner (not owned; null for the one-frame empty timeline), belonging to the
    /// owner's player.
    explicit sprite_definition(movie_definition_sub* owner);
    ~sprite_definition() override;

    bool is(int classId) const override
    {
        return classId == CLASS_SPRITE_DEFINITION || movie_definition_sub::is(classId);
    }

    /// A movie clip of the sprite under parent, from the player's pool; null without a player.
    character* create_character_instance(character* parent, int id) override;

    /// Reads the sprite's body, which ends with the stream's open tag.
    void read(stream* in);

    int get_version() const override;
    int get_frame_count() const override { return m_playlist.get_frame_count(); }
    const array<execute_tag*>& get_playlist(int frame) const override;
    character_def* get_character_def(int id) override;
    character_def* get_exported_resource(const qu_string& name) override;
    bool get_labeled_frame(const qu_stringi& label, int* frame) const override;
    bitmap_character_def* get_bitmap_character(int id) override;
    font* get_font(int id) override;
    sound_sample* get_sound_sample(int id) override;
    int get_create_bitmaps() const override { return 0; }

    void add_character(int id, character_def* definition) override;
    void add_bitmap_character(int id, bitmap_character_def* definition) override;
    /// Kept by the movie the sprite belongs to.
    void add_bitmap_info(bitmap_info* bitmap) override;
    void add_font(int id, font* definition) override;
    void add_sound_sample(int id, sound_sample* definition) override;
    void add_abc(const qu_string&, abc_def* block) override;
    void add_import(const qu_string&, int, const qu_string&) override {}
    void visit_imported_movies(import_visitor*) override {}
    void add_execute_tag(std::unique_ptr<execute_tag> tag) override;
    void add_init_action(int spriteId, std::unique_ptr<execute_tag> tag) override;
    void add_frame_name(const char* name) override;
    void export_resource(const qu_string& name, character_def* definition) override;
    void add_symbol_class(int, const qu_string&) override {}
    /// The class the owning movie binds to instance's id, as the movie makes it.
    as_object* instanciate_class(character* instance) override;
    void add_scene(int, const qu_string&) override {}
    void add_frame_label(int, const qu_string&) override {}

private:
    movie_definition_sub* m_owner;
    playlist m_playlist;
};

}  // namespace quire
