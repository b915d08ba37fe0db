#include "Utils/UserProperties.h"

#include "Utils/Assert.h"

#include <string_view>

namespace
{

/// Quotes written as a URL escape: the value is the text between the first two.
constexpr std::string_view QUOTE = "%22";

bool IsKeyChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

UserProperties::UserProperties(const char* text)
{
    if (text != nullptr)
    {
        _ParseProperties(text);
    }
}

void UserProperties::_ParseProperties(const char* props)
{
    if (props == nullptr)
    {
        ReportAssertFailure("props", __FILE__, __LINE__);
        return;
    }
    const std::string_view text(props);
    std::size_t start = 0;
    while (true)
    {
        const std::size_t end = text.find('\n', start);
        const std::string_view line = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
        {
            _ParseKeyValue(std::string(line), nullptr);
        }
        else
        {
            const std::string value(line.substr(equals + 1));
            _ParseKeyValue(std::string(line.substr(0, equals)), &value);
        }
        if (end == std::string_view::npos)
        {
            break;
        }
        start = end + 1;
    }
}

void UserProperties::_ParseKeyValue(const std::string& key, const std::string* value)
{
    std::size_t first = 0;
    while (first < key.size() && !IsKeyChar(key[first]))
    {
        ++first;
    }
    std::size_t last = first;
    while (last < key.size() && IsKeyChar(key[last]))
    {
        ++last;
    }
    if (first == last)
    {
        return;
    }
    std::string stored;
    if (value != nullptr)
    {
        stored = *value;
        const std::size_t open = value->find(QUOTE);
        const std::size_t close =
            open == std::string::npos ? std::string::npos : value->find(QUOTE, open + QUOTE.size());
        if (close != std::string::npos)
        {
            stored = value->substr(open + QUOTE.size(), close - open - QUOTE.size());
        }
    }
    m_properties[key.substr(first, last - first)] = std::move(stored);
}
