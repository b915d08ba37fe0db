// The small XML parser. It walks the labels without recursion, never reads past the buffer, and
// refuses a document that leaves a tag, comment, attribute value or entity reference open or
// that nests, grows or branches beyond the limits; each refusal is one log line.
#include "Orbnet/XmlDocument.h"

#include "Orbnet/OrbnetPort.h"

#include <string_view>

namespace slim
{

namespace
{

constexpr std::string_view COMMENT_OPEN = "!--";
constexpr std::string_view COMMENT_CLOSE = "--";
constexpr std::size_t MIN_DOCUMENT_BYTES = 3;
constexpr std::size_t MIN_COMMENT_CHARS = 5;
/// Bytes after '<' beyond which a label starting "!--" is read as a comment.
constexpr std::size_t MIN_COMMENT_REMAINING = 6;
/// The longest entity reference, from '&' to ';'.
constexpr std::size_t MAX_ENTITY_CHARS = 32;

bool StartsWithByteOrderMark(std::string_view text)
{
    return text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF" ||
           text.substr(0, 3) == "\xEF\xBB\xBF";
}

/// Whether every '&' in text is closed by a ';' within an entity's length.
bool EntitiesClosed(std::string_view text)
{
    for (std::size_t amp = text.find('&'); amp != std::string_view::npos;
         amp = text.find('&', amp + 1))
    {
        const std::size_t semicolon = text.find(';', amp);
        if (semicolon == std::string_view::npos || semicolon - amp > MAX_ENTITY_CHARS)
        {
            return false;
        }
    }
    return true;
}

bool Refuse(const char* what)
{
    OB_DEBUG_OUT("[XmlDocument] document refused: %s \n", what);
    return false;
}

}  // namespace

bool XmlDocument::loadFromMemory(const char* bytes, std::size_t length)
{
    clearChild();
    clearAttribute();
    if (bytes == nullptr || length < MIN_DOCUMENT_BYTES)
    {
        return false;
    }
    if (StartsWithByteOrderMark(std::string_view(bytes, length)))
    {
        return Refuse("byte-order mark");
    }
    return parse(bytes, length);
}

bool XmlDocument::findLabel(const char*& cursor, std::size_t& remaining, const char*& label,
                            std::size_t& labelLength)
{
    const std::string_view rest(cursor, remaining);
    const std::size_t open = rest.find('<');
    if (open == std::string_view::npos)
    {
        return false;
    }
    const std::string_view after = rest.substr(open + 1);
    std::size_t end = 0;
    std::size_t skip = 0;
    if (after.substr(0, COMMENT_OPEN.size()) == COMMENT_OPEN &&
        after.size() > MIN_COMMENT_REMAINING)
    {
        const std::size_t close = after.find("-->", COMMENT_OPEN.size());
        if (close == std::string_view::npos)
        {
            return false;
        }
        end = close + COMMENT_CLOSE.size();
        skip = end + 1;
    }
    else
    {
        end = after.find('>');
        if (end == std::string_view::npos || end == 0)
        {
            return false;
        }
        skip = end + 1;
    }
    label = after.data();
    labelLength = end;
    const std::size_t consumed = open + 1 + skip;
    cursor += consumed;
    remaining -= consumed;
    return true;
}

bool XmlDocument::parseLabel(XmlNode& node, const char* label, std::size_t length)
{
    const std::string_view text(label, length);
    std::size_t position = text.find_first_of(" />");
    node.setName(std::string(text.substr(0, position)));
    if (position == std::string_view::npos || text[position] != ' ')
    {
        return true;
    }
    for (;;)
    {
        position = text.find_first_not_of(' ', position);
        if (position == std::string_view::npos || text[position] == '/' || text[position] == '>')
        {
            return true;
        }
        const std::size_t nameEnd = text.find_first_of(" =/>", position);
        const std::size_t open = text.find_first_not_of(" =", nameEnd);
        if (nameEnd == std::string_view::npos || open == std::string_view::npos ||
            text[open] != '"')
        {
            // A single-quoted or bare value ends the attribute list.
            return true;
        }
        const std::size_t close = text.find('"', open + 1);
        if (close == std::string_view::npos)
        {
            return Refuse("attribute value without its closing quote");
        }
        const std::string name(text.substr(position, nameEnd - position));
        const std::string value(text.substr(open + 1, close - open - 1));
        node.addAttribute(name.c_str(), value.c_str());
        position = close + 1;
    }
}

bool XmlDocument::parse(const char* bytes, std::size_t length)
{
    if (bytes == nullptr || length > MAX_DOCUMENT_BYTES)
    {
        return Refuse("larger than the document limit");
    }
    XmlNode* current = this;
    std::size_t depth = 0;
    std::size_t nodes = 0;
    const char* cursor = bytes;
    std::size_t remaining = length;
    const char* previousEnd = bytes;
    const char* label = nullptr;
    std::size_t labelLength = 0;
    while (findLabel(cursor, remaining, label, labelLength))
    {
        const char first = label[0];
        if (first == '/')
        {
            if (depth == 0)
            {
                return Refuse("closing tag without an open element");
            }
            if (current->getChildren().empty())
            {
                const std::string_view text(previousEnd,
                                            static_cast<std::size_t>(label - 1 - previousEnd));
                if (!EntitiesClosed(text))
                {
                    return Refuse("entity reference without its ';'");
                }
                current->setValue(std::string(text));
            }
            current = current->getParent();
            --depth;
        }
        else if (first == '!')
        {
            if (labelLength < MIN_COMMENT_CHARS)
            {
                return Refuse("comment too short");
            }
            XmlNode* comment = current->addChild(nullptr, NODE_COMMENT);
            comment->setValue(
                std::string(label + COMMENT_OPEN.size(),
                            labelLength - COMMENT_OPEN.size() - COMMENT_CLOSE.size()));
            ++nodes;
        }
        else if (first != '?')
        {
            XmlNode* element = current->addChild(nullptr, NODE_ELEMENT);
            if (!parseLabel(*element, label, labelLength))
            {
                return false;
            }
            if (label[labelLength - 1] != '/')
            {
                if (depth == MAX_DEPTH)
                {
                    return Refuse("nested deeper than the limit");
                }
                current = element;
                ++depth;
            }
            ++nodes;
        }
        if (nodes > MAX_NODES)
        {
            return Refuse("more nodes than the limit");
        }
        previousEnd = cursor;
    }
    if (std::string_view(cursor, remaining).find('<') != std::string_view::npos)
    {
        return Refuse("tag or comment left open");
    }
    if (depth != 0)
    {
        return Refuse("element left open");
    }
    return true;
}

}  // namespace slim
