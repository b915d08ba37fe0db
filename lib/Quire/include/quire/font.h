#pragma once

#include "quire/character_def.h"
#include "quire/qu_string.h"

namespace quire
{

class movie_definition_sub;
class stream;

/// A font of a movie's dictionary: its name and style. Glyph outlines and layout are not read;
/// text is drawn with the player's glyph providers. Main thread only.
class font : public character_def
{
public:
    static constexpr int CLASS = CLASS_FONT;

    explicit font(player* owner);

    bool is(int classId) const override
    {
        return classId == CLASS_FONT || character_def::is(classId);
    }

    /// Reads the rest of a DefineFont (10), DefineFont2 (48) or DefineFont3 (75) tag after the
    /// id: the later two name the font and give its style.
    void read(stream* in, int tagType, movie_definition_sub* movie);

    const qu_string& get_name() const { return m_name; }
    bool is_italic() const { return m_italic; }
    bool is_bold() const { return m_bold; }
    /// Names the font plainly (DefineFontName): neither italic nor bold.
    void set_plain_name(const qu_string& name);

private:
    qu_string m_name;
    bool m_italic = false;
    bool m_bold = false;
};

}  // namespace quire
