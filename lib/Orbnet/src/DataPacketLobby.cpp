#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetPort.h"

#include <cstring>
#include <new>

// Integers travel big-endian; the float is the one field sent least significant byte first,
// as the lobby server reads it. Reads never pass the message length, so a declared length that
// runs past the received bytes fails the field instead of reading beyond them.

namespace
{
constexpr std::size_t INITIAL_CAPACITY = 4096;
constexpr int HEADER_FIRST = 1;
constexpr int HEADER_SECOND = 2;
/// Refuses growth beyond what any 16-bit-framed message could need.
constexpr std::size_t MAX_CAPACITY = 1U << 20;
}  // namespace

DataPacketLobby::DataPacketLobby() : m_buffer(INITIAL_CAPACITY, 0) {}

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

bool DataPacketLobby::Write(const void* bytes, std::size_t count)
{
    if (!Reserve(count))
    {
        return false;
    }
    if (count > 0)
    {
        std::memcpy(m_buffer.data() + m_cursor, bytes, count);
    }
    m_cursor += static_cast<int>(count);
    return true;
}

bool DataPacketLobby::Read(void* out, std::size_t count)
{
    if (Remaining() < 0 || static_cast<std::size_t>(Remaining()) < count)
    {
        return false;
    }
    std::memcpy(out, m_buffer.data() + m_cursor, count);
    m_cursor += static_cast<int>(count);
    return true;
}

bool DataPacketLobby::addByte(std::uint8_t value)
{
    return Write(&value, 1);
}

bool DataPacketLobby::getByte(std::uint8_t& value)
{
    value = 0;
    return Read(&value, 1);
}

bool DataPacketLobby::addShort(std::int16_t value)
{
    const auto bits = static_cast<std::uint16_t>(value);
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits)};
    return Write(bytes, 2);
}

bool DataPacketLobby::getShort(std::int16_t& value)
{
    std::uint8_t bytes[2] = {};
    value = 0;
    if (!Read(bytes, 2))
    {
        return false;
    }
    value = static_cast<std::int16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}

bool DataPacketLobby::addInt(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
        static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
    return Write(bytes, 4);
}

bool DataPacketLobby::getInt(std::int32_t& value)
{
    std::uint8_t bytes[4] = {};
    value = 0;
    if (!Read(bytes, 4))
    {
        return false;
    }
    value = static_cast<std::int32_t>((std::uint32_t{bytes[0]} << 24) |
                                      (std::uint32_t{bytes[1]} << 16) |
                                      (std::uint32_t{bytes[2]} << 8) | bytes[3]);
    return true;
}

bool DataPacketLobby::addFloat(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
        static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    return Write(bytes, 4);
}

bool DataPacketLobby::getFloat(float& value)
{
    std::uint8_t bytes[4] = {};
    value = 0.0F;
    if (!Read(bytes, 4))
    {
        return false;
    }
    const std::uint32_t bits = (std::uint32_t{bytes[3]} << 24) | (std::uint32_t{bytes[2]} << 16) |
                               (std::uint32_t{bytes[1]} << 8) | bytes[0];
    std::memcpy(&value, &bits, 4);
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

bool DataPacketLobby::addPacket(const DataPacket& other)
{
    const int length = other.getMessageLen();
    if (length < 0 || length > UINT16_MAX || !Reserve(2 + static_cast<std::size_t>(length)))
    {
        OB_DEBUG_OUT("addPacket failed : memory leak\n");
        return false;
    }
    const std::uint8_t prefix[2] = {static_cast<std::uint8_t>(length >> 8),
                                    static_cast<std::uint8_t>(length)};
    return Write(prefix, 2) && Write(other.getMessageBody(), static_cast<std::size_t>(length));
}

bool DataPacketLobby::getPacket(std::unique_ptr<DataPacket>& out)
{
    out.reset();
    std::uint8_t prefix[2] = {};
    if (!Read(prefix, 2))
    {
        return false;
    }
    const int length = (prefix[0] << 8) | prefix[1];
    if (Remaining() < length)
    {
        return false;
    }
    auto packet = std::make_unique<DataPacketLobby>();
    packet->setMessageBody(m_buffer.data() + m_cursor, length);
    m_cursor += length;
    out = std::move(packet);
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

void DataPacketLobby::Packet2String(std::vector<std::uint8_t>& out) const
{
    out.clear();
    out.push_back(static_cast<std::uint8_t>(m_messageLength >> 8));
    out.push_back(static_cast<std::uint8_t>(m_messageLength));
    out.insert(out.end(), m_buffer.begin(), m_buffer.begin() + m_messageLength);
}

int DataPacketLobby::String2Packet(const std::uint8_t* in, int size)
{
    if (in == nullptr || size < 2)
    {
        return -1;
    }
    const int length = (in[0] << 8) | in[1];
    if (length + 2 > size)
    {
        return -1;
    }
    setMessageBody(in + 2, length);
    return length + 2;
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
