// Decoders of the game's messages, written from the protocol's field tables: every field is
// checked against the payload's end, and a message with bytes left over is malformed.
#include "fxdbg/Decode.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace fxdbg
{

bool PayloadReader::u8(std::uint8_t& value)
{
    if (m_position == m_payload.size())
    {
        return false;
    }
    value = m_payload[m_position++];
    return true;
}

std::vector<std::uint8_t> PayloadReader::rest()
{
    std::vector<std::uint8_t> bytes(m_payload.begin() + static_cast<std::ptrdiff_t>(m_position),
                                    m_payload.end());
    m_position = m_payload.size();
    return bytes;
}

bool PayloadReader::u32(std::uint32_t& value)
{
    if (m_payload.size() - m_position < 4)
    {
        return false;
    }
    value = 0;
    for (int i = 3; i >= 0; --i)
    {
        value = value << 8 | m_payload[m_position + static_cast<std::size_t>(i)];
    }
    m_position += 4;
    return true;
}

bool PayloadReader::u16(std::uint16_t& value)
{
    if (m_payload.size() - m_position < 2)
    {
        return false;
    }
    value = static_cast<std::uint16_t>(m_payload[m_position] | m_payload[m_position + 1] << 8);
    m_position += 2;
    return true;
}

bool PayloadReader::i32(std::int32_t& value)
{
    std::uint32_t bits = 0;
    if (!u32(bits))
    {
        return false;
    }
    value = static_cast<std::int32_t>(bits);
    return true;
}

bool PayloadReader::f32(float& value)
{
    std::uint32_t bits = 0;
    if (!u32(bits))
    {
        return false;
    }
    std::memcpy(&value, &bits, sizeof(value));
    return true;
}

bool PayloadReader::flag(bool& value)
{
    std::uint8_t byte = 0;
    if (!u8(byte))
    {
        return false;
    }
    value = byte != 0;
    return true;
}

bool PayloadReader::bytes(std::size_t count, std::vector<std::uint8_t>& value)
{
    if (m_payload.size() - m_position < count)
    {
        return false;
    }
    const auto from = m_payload.begin() + static_cast<std::ptrdiff_t>(m_position);
    value.assign(from, from + static_cast<std::ptrdiff_t>(count));
    m_position += count;
    return true;
}

bool PayloadReader::u64(std::uint64_t& value)
{
    std::uint32_t low = 0;
    std::uint32_t high = 0;
    const std::size_t start = m_position;
    if (!u32(low) || !u32(high))
    {
        m_position = start;
        return false;
    }
    value = static_cast<std::uint64_t>(high) << 32 | low;
    return true;
}

bool PayloadReader::i64(std::int64_t& value)
{
    std::uint64_t bits = 0;
    if (!u64(bits))
    {
        return false;
    }
    value = static_cast<std::int64_t>(bits);
    return true;
}

bool PayloadReader::str(std::string& value)
{
    for (std::size_t end = m_position; end < m_payload.size(); ++end)
    {
        if (m_payload[end] == 0)
        {
            value.assign(m_payload.begin() + static_cast<std::ptrdiff_t>(m_position),
                         m_payload.begin() + static_cast<std::ptrdiff_t>(end));
            m_position = end + 1;
            return true;
        }
    }
    return false;
}

bool decodeDeviceInfo(const Message& message, std::string& text)
{
    PayloadReader reader(message.payload);
    return message.type == DEVICE_INFO && reader.str(text) && reader.atEnd();
}

bool decodeTime(const Message& message, std::int64_t& seconds)
{
    PayloadReader reader(message.payload);
    return message.type == TIME && reader.i64(seconds) && reader.atEnd();
}

std::map<std::string, std::string> parseDeviceText(const std::string& text)
{
    std::map<std::string, std::string> fields;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
        {
            fields[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return fields;
}

std::vector<std::uint8_t> u32Payload(std::initializer_list<std::uint32_t> values)
{
    std::vector<std::uint8_t> bytes;
    for (const std::uint32_t value : values)
    {
        for (int i = 0; i < 4; ++i)
        {
            bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }
    return bytes;
}

bool parseHex(const std::string& text, std::vector<std::uint8_t>& bytes)
{
    if (text.size() % 2 != 0)
    {
        return false;
    }
    bytes.clear();
    for (std::size_t i = 0; i < text.size(); i += 2)
    {
        unsigned value = 0;
        for (std::size_t j = i; j < i + 2; ++j)
        {
            const char c = text[j];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
            {
                return false;
            }
            value = value << 4 | static_cast<unsigned>(digit);
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
    }
    return true;
}

std::string formatHex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char digits[3];
    for (const std::uint8_t byte : bytes)
    {
        std::snprintf(digits, sizeof(digits), "%02x", byte);
        text += digits;
    }
    return text;
}

}  // namespace fxdbg
