#include "quire/font.h"

#include "quire/stream.h"

namespace quire
{

namespace
{

constexpr int DEFINE_FONT_1 = 10;
constexpr unsigned ITALIC = 0x02;
constexpr unsigned BOLD = 0x01;

}  // namespace

font::font(player* owner)
{
    set_player(owner);
}

void font::read(stream* in, int tagType, movie_definition_sub*)
{
    if (tagType == DEFINE_FONT_1)
    {
        return;
    }
    const unsigned flags = in->read_u8();
    in->read_u8();  // language
    in->read_string_with_length(&m_name);
    m_italic = (flags & ITALIC) != 0;
    m_bold = (flags & BOLD) != 0;
}

void font::set_plain_name(const qu_string& name)
{
    m_name = name;
    m_italic = false;
    m_bold = false;
}

}  // namespace quire
