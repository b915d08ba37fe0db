#pragma once

#include "quire/edit_text_character.h"
#include "quire/hash.h"
#include "quire/qu_string.h"

#include <vector>

namespace quire
{

/// The attributes of one tag by name, without regard to case; "name" holds the tag's name.
using stringi_hash = hash<qu_stringi, qu_string, stringi_hash_functor>;

/// Lays out a text field's HTML text: text runs between tags in the style on top of a stack
/// changed by p, font (face, color, size), b, i, u and img; every other tag is dropped. Lives
/// for one layout. Main thread only.
class html_reader
{
public:
    /// Lays out field's current text through append_text and append_image.
    void parse(edit_text_character* field);
    /// Fills attributes from the text between '<' and '>'; false for a closing tag or when an
    /// attribute value is not quoted (what was read stays).
    static bool parse_tag(stringi_hash* attributes, const char* tag);

private:
    void open_tag(edit_text_character* field, const stringi_hash& attributes);

    std::vector<edit_text_character::text_attributes> m_stack;
    int m_paragraphs = 0;
};

}  // namespace quire
