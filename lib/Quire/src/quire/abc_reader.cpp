#include "abc_reader.h"

#include "quire/abc_def.h"

#include <cstring>

namespace quire
{

void abc_reader::fail(const char* field)
{
    if (m_failedField == nullptr)
    {
        m_failedField = field;
        m_failedAt = m_position;
    }
    m_position = m_size;
}

std::uint8_t abc_reader::u8(const char* field)
{
    if (m_position >= m_size)
    {
        fail(field);
        return 0;
    }
    return m_bytes[m_position++];
}

std::uint16_t abc_reader::u16(const char* field)
{
    const std::uint16_t low = u8(field);
    return static_cast<std::uint16_t>(low | (u8(field) << 8));
}

std::uint32_t abc_reader::vu30(const char* field)
{
    std::uint32_t value = 0;
    const int used = read_vu30(&value, m_bytes + m_position, m_size - m_position);
    if (used == 0)
    {
        fail(field);
        return 0;
    }
    m_position += used;
    return value;
}

std::int32_t abc_reader::s32(const char* field)
{
    return static_cast<std::int32_t>(vu30(field));
}

double abc_reader::d64(const char* field)
{
    const std::uint8_t* raw = bytes(DOUBLE_BYTES, field);
    if (raw == nullptr)
    {
        return 0.0;
    }
    std::uint64_t bits = 0;
    for (int i = DOUBLE_BYTES - 1; i >= 0; --i)
    {
        bits = (bits << 8) | raw[i];
    }
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

const std::uint8_t* abc_reader::bytes(std::uint32_t length, const char* field)
{
    if (length > static_cast<std::uint32_t>(m_size - m_position))
    {
        fail(field);
        return nullptr;
    }
    const std::uint8_t* start = m_bytes + m_position;
    m_position += static_cast<int>(length);
    return start;
}

int abc_reader::count(int minBytes, const char* field)
{
    const std::uint32_t value = vu30(field);
    // A pool's count includes its implicit first entry, so one more than the bytes hold.
    if (value > static_cast<std::uint32_t>((m_size - m_position) / minBytes) + 1)
    {
        fail(field);
        return 0;
    }
    return static_cast<int>(value);
}

int abc_reader::index(int limit, const char* field)
{
    const std::uint32_t value = vu30(field);
    if (value >= static_cast<std::uint32_t>(limit))
    {
        fail(field);
        return 0;
    }
    return static_cast<int>(value);
}

int abc_reader::name_index(int limit, const char* field)
{
    return index(limit > 0 ? limit : 1, field);
}

}  // namespace quire
