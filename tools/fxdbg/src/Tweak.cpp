// Tweakable documents as this client reads them: the game writes its XML in UTF-32 with a
// byte-order mark, and only the flat "element with name and value" shape matters here, so a
// small scanner replaces a full XML parser.
#include "fxdbg/Tweak.h"

#include "fxdbg/Decode.h"

#include <map>

namespace fxdbg
{
namespace
{

void appendUtf8(std::uint32_t code, std::string& text)
{
    if (code < 0x80)
    {
        text += static_cast<char>(code);
        return;
    }
    if (code < 0x800)
    {
        text += static_cast<char>(0xC0 | code >> 6);
    }
    else if (code < 0x10000)
    {
        text += static_cast<char>(0xE0 | code >> 12);
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    }
    else
    {
        text += static_cast<char>(0xF0 | code >> 18);
        text += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (code >> 6 & 0x3F));
    }
    text += static_cast<char>(0x80 | (code & 0x3F));
}

bool unescape(const std::string& raw, std::string& text)
{
    static const std::map<std::string, char> ENTITIES = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    text.clear();
    for (std::size_t i = 0; i < raw.size(); ++i)
    {
        if (raw[i] != '&')
        {
            text += raw[i];
            continue;
        }
        const std::size_t end = raw.find(';', i);
        if (end == std::string::npos)
        {
            return false;
        }
        const auto found = ENTITIES.find(raw.substr(i + 1, end - i - 1));
        if (found == ENTITIES.end())
        {
            return false;
        }
        text += found->second;
        i = end;
    }
    return true;
}

std::string escape(const std::string& text)
{
    std::string out;
    for (const char c : text)
    {
        switch (c)
        {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// The attributes of the start tag text (the part after the element name).
bool parseAttributes(const std::string& tag, std::map<std::string, std::string>& attributes)
{
    std::size_t i = 0;
    while (true)
    {
        while (i < tag.size() && isSpace(tag[i]))
        {
            ++i;
        }
        if (i == tag.size())
        {
            return true;
        }
        const std::size_t equals = tag.find('=', i);
        if (equals == std::string::npos || equals + 1 >= tag.size() ||
            (tag[equals + 1] != '"' && tag[equals + 1] != '\''))
        {
            return false;
        }
        std::string name = tag.substr(i, equals - i);
        while (!name.empty() && isSpace(name.back()))
        {
            name.pop_back();
        }
        const std::size_t close = tag.find(tag[equals + 1], equals + 2);
        if (close == std::string::npos ||
            !unescape(tag.substr(equals + 2, close - equals - 2), attributes[name]))
        {
            return false;
        }
        i = close + 1;
    }
}

}  // namespace

bool documentText(const std::vector<std::uint8_t>& bytes, std::string& text)
{
    text.clear();
    const auto starts = [&](std::initializer_list<std::uint8_t> mark)
    { return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin()); };
    if (starts({0xFF, 0xFE, 0, 0}) || starts({0, 0, 0xFE, 0xFF}))
    {
        const bool little = bytes[0] == 0xFF;
        if (bytes.size() % 4 != 0)
        {
            return false;
        }
        for (std::size_t i = 4; i < bytes.size(); i += 4)
        {
            std::uint32_t code = 0;
            for (int b = 0; b < 4; ++b)
            {
                const std::uint8_t byte = bytes[i + static_cast<std::size_t>(little ? 3 - b : b)];
                code = code << 8 | byte;
            }
            if (code > 0x10FFFF)
            {
                return false;
            }
            appendUtf8(code, text);
        }
        return true;
    }
    if (starts({0xFF, 0xFE}) || starts({0xFE, 0xFF}))
    {
        const bool little = bytes[0] == 0xFF;
        if (bytes.size() % 2 != 0)
        {
            return false;
        }
        for (std::size_t i = 2; i < bytes.size(); i += 2)
        {
            appendUtf8(little ? bytes[i] | bytes[i + 1] << 8 : bytes[i] << 8 | bytes[i + 1], text);
        }
        return true;
    }
    const std::size_t skip = starts({0xEF, 0xBB, 0xBF}) ? 3 : 0;
    text.assign(bytes.begin() + static_cast<std::ptrdiff_t>(skip), bytes.end());
    return true;
}

bool parseValues(const std::string& document, std::vector<TweakValue>& values)
{
    values.clear();
    std::size_t i = 0;
    while ((i = document.find('<', i)) != std::string::npos)
    {
        const std::size_t end = document.find('>', i);
        if (end == std::string::npos)
        {
            return false;
        }
        std::string tag = document.substr(i + 1, end - i - 1);
        i = end + 1;
        if (tag.empty() || tag[0] == '?' || tag[0] == '/' || tag[0] == '!')
        {
            continue;
        }
        if (tag.back() == '/')
        {
            tag.pop_back();
        }
        std::size_t nameEnd = 0;
        while (nameEnd < tag.size() && !isSpace(tag[nameEnd]))
        {
            ++nameEnd;
        }
        std::map<std::string, std::string> attributes;
        if (!parseAttributes(tag.substr(nameEnd), attributes))
        {
            return false;
        }
        if (attributes.count("name") != 0 && attributes.count("value") != 0)
        {
            values.push_back({tag.substr(0, nameEnd), attributes["name"], attributes["value"],
                              attributes["range"], attributes["desc"]});
        }
    }
    return true;
}

std::vector<std::uint8_t> valuesDocument(const TweakValue& value)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<attributes>\n\t<" + value.type +
                             " name=\"" + escape(value.name) + "\" value=\"" + escape(value.value) +
                             "\" />\n</attributes>\n";
    return {text.begin(), text.end()};
}

bool decodeTweakableAdded(const Message& message, Tweakable& tweakable)
{
    PayloadReader reader(message.payload);
    return message.type == TWEAKABLE_ADDED && reader.u32(tweakable.id) &&
           reader.str(tweakable.name) && documentText(reader.rest(), tweakable.document);
}

bool decodeTweakableValues(const Message& message, std::uint32_t& id, std::string& document)
{
    PayloadReader reader(message.payload);
    return message.type == TWEAKABLE_VALUES && reader.u32(id) &&
           documentText(reader.rest(), document);
}

}  // namespace fxdbg
