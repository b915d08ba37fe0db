#include "quire/edit_text_character.h"

#include "quire/player.h"
#include "quire/root.h"

#include <cassert>

namespace quire
{

edit_text_character_def::edit_text_character_def(player* owner, float width, float height)
{
    set_player(owner);
    m_rect.m_x_max = width;
    m_rect.m_y_max = height;
}

character* edit_text_character_def::create_character_instance(character* parent, int id)
{
    player* owner = get_player();
    if (owner != nullptr)
    {
        return owner->create_edit_text_character(this, parent, id);
    }
    return new edit_text_character(nullptr, this, parent, id);
}

edit_text_character::edit_text_character(player* owner, edit_text_character_def* definition,
                                         character* parent, int id)
    : character(owner, parent, id, KIND_TEXT_FIELD), m_def(definition)
{
    assert(definition != nullptr);
    set_need_advance(false);
}

void edit_text_character::set_definition(edit_text_character_def* definition)
{
    assert(definition != nullptr);
    m_def = definition;
}

void edit_text_character::set_text_value(const qu_string& text, bool html)
{
    m_text = text;
    m_html = html;
}

void edit_text_character::display()
{
    root* movieRoot = get_root();
    if (movieRoot != nullptr && movieRoot->queue_buffered_text(this))
    {
        return;
    }
    ++m_draw_count;
}

}  // namespace quire
