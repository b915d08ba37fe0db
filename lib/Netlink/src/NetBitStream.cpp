#include "Netlink/NetBitStream.h"

#include "Netlink/CNetLog.h"
#include "Netlink/allocHooks.h"

#include <algorithm>
#include <cstring>

// Bit p of the stream is bit 7 - (p mod 8) of byte p / 8. Every bit after the write position is
// zero: the chunk writes OR into the current byte and overwrite the one after it, so Revert and
// SetBuffer restore that before anything is written again.

namespace
{

constexpr std::uint32_t BYTE_BITS = 8;
constexpr std::uint32_t MAX_STRING_LENGTH = 255;

std::uint32_t BytesForBits(std::uint32_t bits)
{
    return (bits + BYTE_BITS - 1) / BYTE_BITS;
}

}  // namespace

NetBitStream::NetBitStream(std::uint32_t capacityBytes)
{
    m_buffer = reinterpret_cast<std::uint8_t*>(NetAllocBytes(capacityBytes));
    if (m_buffer == nullptr)
    {
        CNetLog::Error("bit stream: no memory for %u bytes", capacityBytes);
        return;
    }
    std::memset(m_buffer, 0, capacityBytes);
    m_capacity = capacityBytes;
}

NetBitStream::NetBitStream(const NetBitStream& other) : NetBitStream(other.m_capacity)
{
    if (m_capacity == other.m_capacity && m_capacity > 0)
    {
        std::memcpy(m_buffer, other.m_buffer, m_capacity);
        m_readPos = other.m_readPos;
        m_writePos = other.m_writePos;
    }
}

NetBitStream::~NetBitStream()
{
    CustomFree(m_buffer);
}

bool NetBitStream::SetBuffer(const void* bytes, std::uint32_t length)
{
    if (length > m_capacity || (bytes == nullptr && length > 0))
    {
        CNetLog::Error("bit stream: %u bytes do not fit a capacity of %u", length, m_capacity);
        m_errorFlags |= ERROR_OVERFLOW;
        return false;
    }
    if (length > 0)
    {
        std::memcpy(m_buffer, bytes, length);
    }
    // Anything left of a longer earlier content would break the zero tail the writes rely on.
    if (m_capacity > length)
    {
        std::memset(m_buffer + length, 0, m_capacity - length);
    }
    m_writePos = length * BYTE_BITS;
    return true;
}

int NetBitStream::GetBuffer(void* output, std::uint32_t size) const
{
    const std::uint32_t bytes = BytesForBits(m_writePos);
    if (size < bytes || (output == nullptr && bytes > 0))
    {
        CNetLog::Error("bit stream: %u written bytes do not fit an output of %u", bytes, size);
        return -1;
    }
    if (bytes > 0)
    {
        std::memcpy(output, m_buffer, bytes);
    }
    return static_cast<int>(bytes);
}

// ---- Writes ----

void NetBitStream::WriteBit(std::uint32_t value)
{
    if ((m_errorFlags & ERROR_OVERFLOW) != 0 || FreeBits() < 1)
    {
        m_errorFlags |= ERROR_OVERFLOW;
        return;
    }
    const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (m_writePos % BYTE_BITS));
    std::uint8_t& byte = m_buffer[m_writePos / BYTE_BITS];
    byte = value != 0 ? static_cast<std::uint8_t>(byte | mask)
                      : static_cast<std::uint8_t>(byte & ~mask);
    ++m_writePos;
}

void NetBitStream::WriteChunk(std::uint8_t value, std::uint32_t bits)
{
    // The chunk stores into the current byte and the next one, so it needs more than a byte.
    if ((m_errorFlags & ERROR_OVERFLOW) != 0 || FreeBits() < bits || FreeBits() <= BYTE_BITS)
    {
        m_errorFlags |= ERROR_OVERFLOW;
        return;
    }
    const std::uint32_t shift = m_writePos % BYTE_BITS;
    const std::uint32_t index = m_writePos / BYTE_BITS;
    const auto top = static_cast<std::uint8_t>(value << (BYTE_BITS - bits));
    m_buffer[index] = static_cast<std::uint8_t>(m_buffer[index] | (top >> shift));
    m_buffer[index + 1] = static_cast<std::uint8_t>(top << (BYTE_BITS - shift));
    m_writePos += bits;
}

void NetBitStream::WriteByte(std::uint8_t value, std::uint32_t bits)
{
    if (bits == 0 || bits > BYTE_BITS)
    {
        CNetLog::Error("bit stream: WriteByte of %u bits", bits);
        return;
    }
    WriteChunk(value, bits);
}

void NetBitStream::WriteU32(std::uint32_t value, std::uint32_t bits)
{
    bits = std::min<std::uint32_t>(bits, 32);
    for (std::uint32_t low = 0; low < bits; low += BYTE_BITS)
    {
        WriteChunk(static_cast<std::uint8_t>(value >> low), std::min(BYTE_BITS, bits - low));
    }
}

void NetBitStream::WriteBits(const std::uint8_t* source, std::uint32_t bits)
{
    const std::uint32_t bytes = BytesForBits(bits);
    const std::uint32_t shift = m_writePos % BYTE_BITS;
    const std::uint32_t index = m_writePos / BYTE_BITS;
    const std::uint32_t tailBits = bits % BYTE_BITS;
    const auto lastMask = static_cast<std::uint8_t>(tailBits == 0 ? 0xFF : 0xFF << (8 - tailBits));
    for (std::uint32_t j = 0; j < bytes; ++j)
    {
        const auto byte =
            static_cast<std::uint8_t>(j + 1 == bytes ? source[j] & lastMask : source[j]);
        if (shift == 0)
        {
            m_buffer[index + j] = byte;
            continue;
        }
        m_buffer[index + j] = static_cast<std::uint8_t>(m_buffer[index + j] | (byte >> shift));
        if (index + j + 1 < m_capacity)
        {
            m_buffer[index + j + 1] = static_cast<std::uint8_t>(byte << (BYTE_BITS - shift));
        }
    }
    m_writePos += bits;
}

void NetBitStream::WriteByteArray(const void* bytes, std::uint32_t length)
{
    if ((m_errorFlags & ERROR_OVERFLOW) != 0 || FreeBits() / BYTE_BITS < length ||
        (bytes == nullptr && length > 0))
    {
        m_errorFlags |= ERROR_OVERFLOW;
        return;
    }
    WriteBits(static_cast<const std::uint8_t*>(bytes), length * BYTE_BITS);
}

void NetBitStream::WriteStream(const NetBitStream& other)
{
    if ((m_errorFlags & ERROR_OVERFLOW) != 0 || FreeBits() < other.m_writePos)
    {
        m_errorFlags |= ERROR_OVERFLOW;
        return;
    }
    WriteBits(other.m_buffer, other.m_writePos);
}

void NetBitStream::WriteString(const std::string& text, std::uint32_t maxLength)
{
    std::uint32_t length =
        static_cast<std::uint32_t>(std::min<std::size_t>(text.size(), 0xFFFFFFFF));
    if (maxLength != 0)
    {
        length = std::min(length, maxLength);
    }
    // The length field has 8 bits; a longer text would desynchronise the reader.
    length = std::min(length, MAX_STRING_LENGTH);
    WriteByte(static_cast<std::uint8_t>(length), BYTE_BITS);
    WriteByteArray(text.data(), length);
}

// ---- Reads ----

std::uint32_t NetBitStream::UnreadBits() const
{
    return m_readPos < m_writePos ? m_writePos - m_readPos : 0;
}

std::uint32_t NetBitStream::ReadBit()
{
    if (m_readPos >= CapacityBits())
    {
        m_errorFlags |= ERROR_READ;
        return 0;
    }
    const std::uint32_t bit = (m_buffer[m_readPos / BYTE_BITS] >> (7 - m_readPos % BYTE_BITS)) & 1u;
    ++m_readPos;
    return bit;
}

std::uint8_t NetBitStream::ReadChunk(std::uint32_t bits)
{
    if (UnreadBits() < bits)
    {
        m_errorFlags |= ERROR_READ;
        return 0;
    }
    const std::uint32_t shift = m_readPos % BYTE_BITS;
    const std::uint32_t index = m_readPos / BYTE_BITS;
    // The next byte only matters when the chunk crosses into it.
    const std::uint32_t next = shift + bits > BYTE_BITS ? m_buffer[index + 1] : 0u;
    const auto joined =
        static_cast<std::uint8_t>((m_buffer[index] << shift) | (next >> (BYTE_BITS - shift)));
    m_readPos += bits;
    return static_cast<std::uint8_t>((joined >> (BYTE_BITS - bits)) & ((1u << bits) - 1u));
}

std::uint8_t NetBitStream::ReadByte(std::uint32_t bits)
{
    if (bits == 0 || bits > BYTE_BITS)
    {
        CNetLog::Error("bit stream: ReadByte of %u bits", bits);
        m_errorFlags |= ERROR_READ;
        return 0;
    }
    return ReadChunk(bits);
}

std::uint32_t NetBitStream::ReadU32(std::uint32_t bits)
{
    bits = std::min<std::uint32_t>(bits, 32);
    std::uint32_t value = 0;
    for (std::uint32_t low = 0; low < bits; low += BYTE_BITS)
    {
        value |= static_cast<std::uint32_t>(ReadChunk(std::min(BYTE_BITS, bits - low))) << low;
    }
    return bits == 32 ? value : value & ((1u << bits) - 1u);
}

void NetBitStream::ReadBits(std::uint8_t* output, std::uint32_t bytes)
{
    const std::uint32_t shift = m_readPos % BYTE_BITS;
    const std::uint32_t index = m_readPos / BYTE_BITS;
    for (std::uint32_t j = 0; j < bytes; ++j)
    {
        if (shift == 0)
        {
            output[j] = m_buffer[index + j];
            continue;
        }
        const std::uint32_t next = index + j + 1 < m_capacity ? m_buffer[index + j + 1] : 0u;
        output[j] = static_cast<std::uint8_t>((m_buffer[index + j] << shift) |
                                              (next >> (BYTE_BITS - shift)));
    }
    m_readPos += bytes * BYTE_BITS;
}

bool NetBitStream::ReadByteArray(void* output, std::uint32_t length)
{
    if (UnreadBits() / BYTE_BITS < length || (output == nullptr && length > 0))
    {
        m_errorFlags |= ERROR_READ;
        return false;
    }
    ReadBits(static_cast<std::uint8_t*>(output), length);
    return true;
}

std::string NetBitStream::ReadString()
{
    if (UnreadBits() < BYTE_BITS)
    {
        m_errorFlags |= ERROR_READ;
        return {};
    }
    const std::uint32_t length = ReadChunk(BYTE_BITS);
    char text[MAX_STRING_LENGTH + 2] = {};
    if (!ReadByteArray(text, length))
    {
        return {};
    }
    return std::string(text);
}

// ---- Revert point ----

void NetBitStream::SetRevertPoint()
{
    m_revertReadPos = m_readPos;
    m_revertWritePos = m_writePos;
    m_errorFlags = 0;
}

void NetBitStream::Revert()
{
    m_readPos = m_revertReadPos;
    m_writePos = m_revertWritePos;
    m_errorFlags = 0;
    const std::uint32_t index = m_writePos / BYTE_BITS;
    if (index >= m_capacity)
    {
        return;
    }
    const std::uint32_t keptBits = m_writePos % BYTE_BITS;
    m_buffer[index] = static_cast<std::uint8_t>(m_buffer[index] & (0xFF00u >> keptBits));
    std::memset(m_buffer + index + 1, 0, m_capacity - index - 1);
}
