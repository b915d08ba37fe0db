#pragma once

#include "quire/character.h"
#include "quire/character_def.h"
#include "quire/qu_string.h"
#include "quire/value_types.h"

namespace quire
{

/// The definition of a text field of a given size, made by script or read from a movie.
class edit_text_character_def : public character_def
{
public:
    /// A field of width x height (twips) belonging to owner (not owned; may be null).
    edit_text_character_def(player* owner, float width, float height);

    /// A text field of the definition under parent, from the player's pool; never null.
    character* create_character_instance(character* parent, int id) override;
    /// The field's box, from (0, 0) to its size (twips).
    void get_bound(rect* bound) override { *bound = m_rect; }

private:
    rect m_rect;
};

/// A text field: the text it holds and the definition giving its box. Main thread only.
class edit_text_character : public character
{
public:
    static constexpr int CLASS = CLASS_EDIT_TEXT_CHARACTER;

    /// A field showing definition (held, never null) under parent.
    edit_text_character(player* owner, edit_text_character_def* definition, character* parent,
                        int id);

    bool is(int classId) const override { return classId == CLASS || character::is(classId); }
    character_def* get_character_def() override { return m_def.get(); }
    /// Replaces the definition (held, never null), as pooled fields are reused.
    void set_definition(edit_text_character_def* definition);

    /// Sets the text; html marks text written as HTML.
    void set_text_value(const qu_string& text, bool html);
    const qu_string& get_text_value() const { return m_text; }
    bool is_html() const { return m_html; }
    /// While the root buffers text, queues the field to be drawn after every shape; the glyphs
    /// themselves are the text layer's.
    void display() override;
    /// How often the field was asked to draw itself outside the root's queue.
    int get_draw_count() const { return m_draw_count; }

private:
    smart_ptr<edit_text_character_def> m_def;
    qu_string m_text;
    bool m_html = false;
    int m_draw_count = 0;
};

}  // namespace quire
