#pragma once

#include "quire/character_def.h"
#include "quire/edit_text_character.h"
#include "quire/text_glyph_record.h"
#include "quire/value_types.h"

#include <cstdint>
#include <vector>

namespace quire
{

class character;
class movie_definition_sub;
class stream;
struct filter;
class player_context;

/// Static text of a DefineText (11) or DefineText2 (33) tag: glyph records placed by the
/// movie. Drawn through the generic characters of the movie core. Main thread only.
class text_character_def : public character_def
{
public:
    /// A static text of movie (not owned), filled by read.
    text_character_def(player* owner, movie_definition_sub* movie);

    /// Reads the body after the id; records stop at the end of the tag.
    void read(stream* in, int tagType, movie_definition_sub* movie);
    void display(character* instance) override;
    void get_bound(rect* bound) override { *bound = m_rect; }
    void csm_textsetting(stream* in, int) override { m_settings.read(in); }

    const std::vector<text_glyph_record>& get_records() const { return m_records; }
    const matrix& get_matrix() const { return m_matrix; }

private:
    movie_definition_sub* m_root_def;
    rect m_rect;
    matrix m_matrix;
    std::vector<text_glyph_record> m_records;
    text_render_settings m_settings;
};

/// Reads a DefineText or DefineText2 tag and adds its definition to movie under its id.
void define_text_loader(stream* in, int tagType, movie_definition_sub* movie);

/// Draws records for instance through the player's render handler (nothing without one):
/// outlines or atlas quads, underlines, and the empty-character box. extra follows the world
/// matrix when given; color (when given) replaces the records' colours keeping their alpha
/// scaled; outline and blurs select the filtered glyph images. Fonts are resolved in movie.
void display_glyph_records(const matrix* extra, character* instance,
                           std::vector<text_glyph_record>& records, movie_definition_sub* movie,
                           const rgba* color, std::uint8_t outline, std::uint8_t blurX,
                           std::uint8_t blurY);

/// The TrueType glyph provider's scale of context; 1 without a provider.
float provider_scale(player_context* context);

/// Renders the glyphs of codes at sizePx into the atlases with the images filter needs (none
/// when null); returns count.
int preload_glyph_codes(player_context* context, const std::uint16_t* codes, int count, font* f,
                        int sizePx, const filter* glyphFilter);

}  // namespace quire
