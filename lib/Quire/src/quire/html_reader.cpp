// The HTML subset of text fields. Tags are copied into a bounded buffer before their attributes
// are read, so a tag longer than the buffer is read from its first TEXT_BUFFER_BYTES - 1 bytes;
// a '<' without a closing '>' ends the text. Closing tags pop whatever style is on top but never
// the field's own.
#include "html_reader.h"

#include "quire/font.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace quire
{

namespace
{

const qu_stringi NAME_KEY("name");

/// A decimal integer at the start of text (0 when there is none), saturated to int.
int read_int(const char* text)
{
    const long value = std::strtol(text, nullptr, 10);
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : static_cast<int>(value);
}

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return 0;
}

/// "#RRGGBB" read from its last digit back (each position 4 bits), or a decimal number.
rgba read_color(const qu_string& value)
{
    std::uint32_t bits = 0;
    if (value[0] == '#')
    {
        int shift = 0;
        for (int i = value.size() - 1; i >= 1 && shift < 32; --i, shift += 4)
        {
            bits |= static_cast<std::uint32_t>(hex_digit(value[i])) << shift;
        }
    }
    else
    {
        bits = static_cast<std::uint32_t>(read_int(value.c_str()));
    }
    return rgba{static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 8),
                static_cast<std::uint8_t>(bits), 255};
}

/// The size (twips) a "size" attribute gives relative to top (twips).
int read_size(const qu_string& value, int top)
{
    const char* text = value.c_str();
    if (std::strchr(text, '%') != nullptr)
    {
        return static_cast<int>(static_cast<long long>(top) * read_int(text) / 100);
    }
    if (text[0] == '+')
    {
        return top + read_int(text + 1) * 20;
    }
    if (text[0] == '-')
    {
        return top - read_int(text + 1) * 20;
    }
    const int number = read_int(text);
    return number > 0 ? number * 20 : top;
}

/// A new font of field's player copying the name, flags and metrics of from (may be null).
smart_ptr<font> derived_font(edit_text_character* field, const font* from)
{
    smart_ptr<font> made(new font(field->get_player()));
    if (from != nullptr)
    {
        made->copy_from(from);
    }
    return made;
}

void set_attribute(stringi_hash* attributes, const qu_stringi& key, const qu_string& value)
{
    (*attributes)[key] = value;
}

}  // namespace

bool html_reader::parse_tag(stringi_hash* attributes, const char* tag)
{
    if (tag[0] == '/')
    {
        return false;
    }
    const std::string_view text(tag);
    std::size_t nameEnd = text.find(' ');
    nameEnd = nameEnd != std::string_view::npos ? nameEnd : text.find('/');
    nameEnd = nameEnd != std::string_view::npos ? nameEnd : text.size();
    set_attribute(attributes, NAME_KEY, qu_string(tag, static_cast<int>(nameEnd)));
    std::size_t from = 0;
    for (std::size_t equals = text.find('=', from); equals != std::string_view::npos;
         equals = text.find('=', from))
    {
        const std::size_t space = text.rfind(' ', equals);
        const std::size_t nameStart = space == std::string_view::npos ? 0 : space + 1;
        const std::size_t quote = text.find_first_of("\"'", equals + 1);
        if (quote == std::string_view::npos)
        {
            return false;
        }
        const std::size_t close = text.find(text[quote], quote + 1);
        if (close == std::string_view::npos)
        {
            return false;
        }
        const std::size_t nameLength = equals >= nameStart ? equals - nameStart : 0;
        set_attribute(attributes,
                      qu_stringi(qu_string(tag + nameStart, static_cast<int>(nameLength))),
                      qu_string(tag + quote + 1, static_cast<int>(close - quote - 1)));
        from = close + 1;
    }
    return true;
}

void html_reader::open_tag(edit_text_character* field, const stringi_hash& attributes)
{
    const qu_string* name = attributes.find_value(NAME_KEY);
    if (name == nullptr)
    {
        return;
    }
    edit_text_character::text_attributes style = m_stack.back();
    const auto value = [&attributes](const char* key) -> const qu_string*
    { return attributes.find_value(qu_stringi(key)); };
    if (*name == "p")
    {
        if (m_paragraphs > 0)
        {
            field->append_text(qu_string("\n"), style, false);
        }
        ++m_paragraphs;
    }
    else if (*name == "font")
    {
        if (const qu_string* face = value("face"))
        {
            style.m_font = derived_font(field, style.m_font.get());
            style.m_font->set_name(*face);
        }
        const qu_string* color = value("color");
        if (color != nullptr && color->size() > 0)
        {
            style.m_color = read_color(*color);
        }
        if (const qu_string* size = value("size"))
        {
            style.m_size = read_size(*size, m_stack.back().m_size);
        }
        m_stack.push_back(style);
    }
    else if (*name == "b" || *name == "i")
    {
        style.m_font = derived_font(field, style.m_font.get());
        if (*name == "b")
        {
            style.m_font->set_bold(true);
        }
        else
        {
            style.m_font->set_italic(true);
        }
        m_stack.push_back(style);
    }
    else if (*name == "u")
    {
        style.m_underline = true;
        m_stack.push_back(style);
    }
    else if (*name == "img")
    {
        const qu_string* src = value("src");
        const qu_string* width = value("width");
        const qu_string* height = value("height");
        field->append_image(src != nullptr ? *src : qu_string(),
                            width != nullptr ? read_int(width->c_str()) : 0,
                            height != nullptr ? read_int(height->c_str()) : 0);
    }
}

void html_reader::parse(edit_text_character* field)
{
    const qu_string text = field->get_text_value();
    if (text.size() == 0)
    {
        return;
    }
    m_stack.assign(1, field->get_field_attributes());
    const std::string_view all(text.c_str(), static_cast<std::size_t>(text.size()));
    std::size_t at = 0;
    while (at < all.size())
    {
        if (all[at] == '<')
        {
            const std::size_t end = all.find('>', at);
            if (end == std::string_view::npos || at + 1 >= all.size())
            {
                return;
            }
            if (all[at + 1] == '/')
            {
                if (m_stack.size() > 1)
                {
                    m_stack.pop_back();
                }
            }
            else
            {
                // The tag goes through the player's bounded tag buffer.
                char buffer[TEXT_BUFFER_BYTES] = {};
                const std::size_t length = std::min(end - at - 1, TEXT_BUFFER_BYTES - 1);
                std::memcpy(buffer, all.data() + at + 1, length);
                stringi_hash attributes;
                (void)parse_tag(&attributes, buffer);
                open_tag(field, attributes);
            }
            at = end + 1;
            continue;
        }
        std::size_t next = all.find('<', at);
        next = next == std::string_view::npos ? all.size() : next;
        field->append_text(qu_string(all.data() + at, static_cast<int>(next - at)), m_stack.back(),
                           true);
        at = next;
    }
}

}  // namespace quire
