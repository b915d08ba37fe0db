#include "Orbnet/DataPacket.h"

#include "Orbnet/OrbnetPort.h"

#include <cstring>
#include <new>

// The field kinds every packet carries, written through the packet's own room rule: the lobby's
// buffer grows, the generic body is fixed. Integers travel big-endian; the float is the one
// field sent least significant byte first, as the lobby server reads it.

bool DataPacket::Write(const void* bytes, std::size_t count)
{
    if (!Reserve(count))
    {
        return false;
    }
    if (count > 0)
    {
        std::memcpy(Bytes() + WriteOffset(), bytes, count);
    }
    Wrote(count);
    return true;
}

bool DataPacket::Read(void* out, std::size_t count)
{
    if (Remaining() < 0 || static_cast<std::size_t>(Remaining()) < count)
    {
        return false;
    }
    std::memcpy(out, getMessageBody() + m_cursor, count);
    m_cursor += static_cast<int>(count);
    return true;
}

bool DataPacket::addByte(std::uint8_t value)
{
    return Write(&value, 1);
}

bool DataPacket::getByte(std::uint8_t& value)
{
    value = 0;
    return Read(&value, 1);
}

bool DataPacket::addShort(std::int16_t value)
{
    const auto bits = static_cast<std::uint16_t>(value);
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits)};
    return Write(bytes, 2);
}

bool DataPacket::getShort(std::int16_t& value)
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

bool DataPacket::addInt(std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
        static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits)};
    return Write(bytes, 4);
}

bool DataPacket::getInt(std::int32_t& value)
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

bool DataPacket::addFloat(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    const std::uint8_t bytes[4] = {
        static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
        static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    return Write(bytes, 4);
}

bool DataPacket::getFloat(float& value)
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

bool DataPacket::addByteLenString(const char* /*text*/, int /*n*/)
{
    return false;
}

bool DataPacket::getByteLenString(std::unique_ptr<char[]>& /*text*/, std::uint8_t& n)
{
    n = 0;
    return false;
}

bool DataPacket::addByteLenWideString(const char32_t* /*text*/, int /*n*/)
{
    return false;
}

bool DataPacket::getByteLenWideString(std::unique_ptr<char32_t[]>& /*text*/, std::uint8_t& n)
{
    n = 0;
    return false;
}

bool DataPacket::addShortLenWideString(const char32_t* /*text*/, int /*n*/)
{
    return false;
}

bool DataPacket::getShortLenWideString(std::unique_ptr<char32_t[]>& /*text*/, std::int16_t& n)
{
    n = 0;
    return false;
}

bool DataPacket::addQueryString(const char* /*bytes*/, int /*n*/)
{
    return false;
}

bool DataPacket::addShortLenString(const char* /*text*/, int /*n*/)
{
    return false;
}

bool DataPacket::getShortLenString(std::unique_ptr<char[]>& /*text*/, std::int16_t& n)
{
    n = 0;
    return false;
}

bool DataPacket::addBlob(const char* /*bytes*/, int /*n*/)
{
    return false;
}

bool DataPacket::getBlob(std::unique_ptr<char[]>& bytes, std::int16_t& n)
{
    bytes.reset();
    n = 0;
    return false;
}

bool DataPacket::addPacket(const DataPacket& other)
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

bool DataPacket::getPacket(std::unique_ptr<DataPacket>& out)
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
    std::unique_ptr<DataPacket> packet = MakeEmpty();
    packet->setMessageBody(getMessageBody() + m_cursor, length);
    if (packet->getMessageLen() != length)
    {
        return false;
    }
    m_cursor += length;
    out = std::move(packet);
    return true;
}

void DataPacket::Packet2String(std::vector<std::uint8_t>& out) const
{
    out.clear();
    out.push_back(static_cast<std::uint8_t>(m_messageLength >> 8));
    out.push_back(static_cast<std::uint8_t>(m_messageLength));
    out.insert(out.end(), getMessageBody(), getMessageBody() + m_messageLength);
}

int DataPacket::String2Packet(const std::uint8_t* in, int size)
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
    return getMessageLen() == length ? length + 2 : -1;
}

void DataPacket::InitMessage(std::int32_t /*type*/) {}

std::int32_t DataPacket::GetMessageType()
{
    return -1;
}

void DataPacket::InitMMOMessage(std::int16_t /*type*/) {}

std::int16_t DataPacket::GetMMOMessageType()
{
    return -1;
}
