#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetPort.h"

#include <cstring>
#include <new>

// The lobby's own field kinds and header. Reads never pass the message length, so a declared
// length that runs past the received bytes fails the field instead of reading beyond them.

namespace
{
constexpr std::size_t INITIAL_CAPACITY = 4096;
constexpr int HEADER_FIRST = 1;
constexpr int HEADER_SECOND = 2;
/// Refuses growth beyond what any 16-bit-framed message could need.
constexpr std::size_t MAX_CAPACITY = 1U << 20;
}  // namespace

DataPacketLobby::DataPacketLobby() : DataPacket(2), m_buffer(INITIAL_CAPACITY, 0) {}

bool DataPacketLobby::Reserve(std::size_t count)
{
    std::size_t capacity = m_buffer.size();
    while (static_cast<std::size_t>(m_cursor) + count > capacity)
    {
        capacity *= 2;
        if (capacity > MAX_CAPACITY)
        {
            return false;
        }
    }
    if (capacity != m_buffer.size())
    {
        m_buffer.resize(capacity, 0);
    }
    return true;
}

bool DataPacketLobby::addQueryString(const char* bytes, int n)
{
    if (bytes == nullptr || n <= 0)
    {
        return false;
    }
    return Write(bytes, static_cast<std::size_t>(n));
}

bool DataPacketLobby::addShortLenString(const char* text, int n)
{
    if (text == nullptr || n <= 0 || n > INT16_MAX)
    {
        return false;
    }
    if (!Reserve(2 + static_cast<std::size_t>(n)))
    {
        return false;
    }
    return addShort(static_cast<std::int16_t>(n)) && Write(text, static_cast<std::size_t>(n));
}

bool DataPacketLobby::getShortLenString(std::unique_ptr<char[]>& text, std::int16_t& n)
{
    if (!getShort(n) || n <= 0 || Remaining() < n)
    {
        if (n == 0)
        {
            text.reset();
        }
        return false;
    }
    auto copy = std::unique_ptr<char[]>(new (std::nothrow) char[static_cast<std::size_t>(n) + 1]);
    if (copy == nullptr)
    {
        return false;
    }
    static_cast<void>(Read(copy.get(), static_cast<std::size_t>(n)));
    copy[static_cast<std::size_t>(n)] = '\0';
    text = std::move(copy);
    return true;
}

bool DataPacketLobby::addBlob(const char* bytes, int n)
{
    if (bytes == nullptr || n < 0)
    {
        n = 0;
    }
    if (n > INT16_MAX || !Reserve(2 + static_cast<std::size_t>(n)))
    {
        return false;
    }
    return addShort(static_cast<std::int16_t>(n)) && Write(bytes, static_cast<std::size_t>(n));
}

bool DataPacketLobby::getBlob(std::unique_ptr<char[]>& bytes, std::int16_t& n)
{
    bytes.reset();
    if (!getShort(n) || n < 0 || Remaining() < n)
    {
        n = 0;
        return false;
    }
    auto copy = std::unique_ptr<char[]>(new (std::nothrow) char[static_cast<std::size_t>(n) + 1]);
    if (copy == nullptr)
    {
        n = 0;
        return false;
    }
    static_cast<void>(Read(copy.get(), static_cast<std::size_t>(n)));
    copy[static_cast<std::size_t>(n)] = '\0';
    bytes = std::move(copy);
    return true;
}

bool DataPacketLobby::packMessage()
{
    const int body = m_cursor - 2;
    if (body > MAX_BODY_BYTES)
    {
        OB_DEBUG_OUT("packMessage: body of %d bytes is above the limit\n", body);
        return false;
    }
    m_messageLength = m_cursor;
    m_buffer[0] = static_cast<std::uint8_t>(body >> 8);
    m_buffer[1] = static_cast<std::uint8_t>(body);
    return true;
}

void DataPacketLobby::setMessageBody(const std::uint8_t* bytes, int n)
{
    if (bytes == nullptr || n < 0)
    {
        n = 0;
    }
    const auto count = static_cast<std::size_t>(n);
    if (count > m_buffer.size())
    {
        m_buffer.resize(count, 0);
    }
    if (count > 0)
    {
        std::memcpy(m_buffer.data(), bytes, count);
    }
    m_messageLength = n;
    m_cursor = 0;
}

void DataPacketLobby::InitMessage(std::int32_t type)
{
    static_cast<void>(addByte(HEADER_FIRST) && addByte(HEADER_SECOND) && addInt(type));
}

std::int32_t DataPacketLobby::GetMessageType()
{
    std::int32_t type = 0;
    static_cast<void>(getInt(type));
    return type;
}

void DataPacketLobby::InitMMOMessage(std::int16_t type)
{
    static_cast<void>(addShort(type));
}

std::int16_t DataPacketLobby::GetMMOMessageType()
{
    std::int16_t type = 0;
    static_cast<void>(getShort(type));
    return type;
}

std::unique_ptr<DataPacket> DataPacketLobby::MakeEmpty() const
{
    return std::make_unique<DataPacketLobby>();
}
