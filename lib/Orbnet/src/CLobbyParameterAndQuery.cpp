#include "Orbnet/CLobbyParameterAndQuery.h"

#include "Orbnet/OrbnetKeyValueFile.h"
#include "Orbnet/OrbnetPort.h"
#include "Orbnet/OrbnetSettings.h"

#include <charconv>
#include <cstring>
#include <string>

namespace
{
/// Key and value of a line, at most.
constexpr std::size_t MAX_LINE_BYTES = 31 + 1 + 255;
/// Digits of one type number.
constexpr std::size_t MAX_TYPE_DIGITS = 9;
/// A text longer than a 16-bit length cannot be sent.
constexpr std::size_t MAX_TEXT_BYTES = INT16_MAX;

int ParseNumber(const std::string& text)
{
    int value = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    std::from_chars(first, last, value);
    return value;
}
}  // namespace

CLobbyParameterAndQuery::CLobbyParameterAndQuery(const OrbnetSettings& settings)
{
    const std::string path = GetConfigFilePath(settings, "oconf.bar");
    const bool read = ReadKeyValueFile(
        path, MAX_LINE_BYTES,
        [this](const std::string& key, const std::string& value)
        {
            if (key == "GAME_PARAM_COUNT")
            {
                const int count = ParseNumber(value);
                m_count = count < 0 ? 0 : (count > MAX_ENTRIES ? MAX_ENTRIES : count);
            }
            else if (key == "GAME_PARAM_TYPE")
            {
                std::size_t start = 0;
                for (int i = 0; i < m_count && start <= value.size(); ++i)
                {
                    const std::size_t bar = value.find('|', start);
                    const std::size_t end = bar == std::string::npos ? value.size() : bar;
                    const std::string number = value.substr(start, end - start);
                    m_types[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(
                        number.size() <= MAX_TYPE_DIGITS ? ParseNumber(number) : 0);
                    start = end + 1;
                }
            }
        });
    if (!read)
    {
        OB_DEBUG_OUT("[CLobbyParameterAndQuery] not found \n");
    }
}

std::uint8_t CLobbyParameterAndQuery::GetType(int index) const
{
    return index >= 0 && index < m_count ? m_types[static_cast<std::size_t>(index)] : 0;
}

void CLobbyParameterAndQuery::SetEntry(int index, std::uint8_t typeOrOperator, const char* value)
{
    if (index < 0 || index >= m_count || value == nullptr)
    {
        return;
    }
    const std::size_t length = std::strlen(value);
    if (length > MAX_TEXT_BYTES)
    {
        OB_DEBUG_OUT("[CLobbyParameterAndQuery] entry %d too long \n", index);
        return;
    }
    std::vector<std::uint8_t>& entry = m_entries[static_cast<std::size_t>(index)];
    entry.clear();
    entry.push_back(static_cast<std::uint8_t>(index));
    entry.push_back(typeOrOperator);
    entry.push_back(static_cast<std::uint8_t>(length >> 8));
    entry.push_back(static_cast<std::uint8_t>(length));
    entry.insert(entry.end(), value, value + length);
}

void CLobbyParameterAndQuery::SetParameterValue(int index, const char* value)
{
    SetEntry(index, GetType(index), value);
}

void CLobbyParameterAndQuery::AddQueryCondition(int index, compareOptT op, const char* value)
{
    SetEntry(index, op, value);
}

std::vector<std::uint8_t> CLobbyParameterAndQuery::PackParameter() const
{
    std::vector<std::uint8_t> block(1, 0);
    for (int i = 0; i < m_count; ++i)
    {
        const std::vector<std::uint8_t>& entry = m_entries[static_cast<std::size_t>(i)];
        if (!entry.empty())
        {
            block.insert(block.end(), entry.begin(), entry.end());
            ++block[0];
        }
    }
    if (block[0] == 0)
    {
        block.clear();
    }
    return block;
}
