#include "OrbnetReplyFields.h"

#include <charconv>

namespace
{

/// The number at the start of text; 0 when there is none or it is out of Number's range.
template <typename Number>
Number LeadingNumber(std::string_view text)
{
    Number value = 0;
    const std::from_chars_result result =
        std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : Number(0);
}

}  // namespace

OrbnetReplyFields::OrbnetReplyFields(std::string_view body, char separator)
{
    std::size_t start = 0;
    for (std::size_t bar = body.find(separator); bar != std::string_view::npos;
         bar = body.find(separator, start))
    {
        m_fields.push_back(body.substr(start, bar - start));
        start = bar + 1;
    }
    m_fields.push_back(body.substr(start));
}

std::string_view OrbnetReplyFields::Text(std::size_t index) const
{
    return index < m_fields.size() ? m_fields[index] : std::string_view();
}

std::string OrbnetReplyFields::Text(std::size_t index, std::size_t maxChars) const
{
    return std::string(Text(index).substr(0, maxChars));
}

int OrbnetReplyFields::Int(std::size_t index) const
{
    return LeadingNumber<int>(Text(index));
}

double OrbnetReplyFields::Real(std::size_t index) const
{
    return LeadingNumber<double>(Text(index));
}

std::size_t OrbnetReplyFields::CountFrom(std::size_t first) const
{
    const std::size_t count = m_fields.back().empty() ? m_fields.size() - 1 : m_fields.size();
    return count > first ? count - first : 0;
}

bool OrbnetReplyFields::ListCount(int& count) const
{
    count = Int(1);
    return count >= 0 &&
           (count == 0 || static_cast<std::size_t>(count) <= CountFrom(LIST_FIRST_RECORD));
}

bool OrbnetReplyFields::Copy(std::size_t index, std::size_t maxChars, std::string& out) const
{
    const std::string_view text = Text(index);
    if (text.size() > maxChars)
    {
        out.clear();
        return false;
    }
    out = text;
    return true;
}
