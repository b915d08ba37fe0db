#include "Orbnet/DataPacket.h"
#include "Orbnet/OrbnetPort.h"

#include <algorithm>
#include <cstring>
#include <new>

// The generic connection's packet: everything lives in the fixed body, so a field that would
// pass its end is refused whole. Text behind a one-byte count: bytes, or four-byte characters
// least significant byte first.

namespace
{

constexpr std::size_t WIDE_CHARACTER_BYTES = 4;
constexpr int MAX_COUNT = UINT8_MAX;

/// A count-byte field's n elements, with a terminating 0, owned by the caller.
template <typename Element>
std::unique_ptr<Element[]> MakeTerminated(std::uint8_t n)
{
    auto elements = std::unique_ptr<Element[]>(new (std::nothrow) Element[n + 1U]);
    if (elements != nullptr)
    {
        elements[n] = 0;
    }
    return elements;
}

}  // namespace

bool DefaultDataPacket::Reserve(std::size_t count)
{
    return count <= m_body.size() - static_cast<std::size_t>(m_messageLength);
}

bool DefaultDataPacket::addByteLenString(const char* text, int n)
{
    if (text == nullptr)
    {
        // No text is an empty one: a count that promised bytes would mislead the reader.
        return addByte(0);
    }
    if (n < 0 || n > MAX_COUNT)
    {
        return false;
    }
    const auto count = static_cast<std::size_t>(n);
    return Reserve(1 + count) && addByte(static_cast<std::uint8_t>(n)) && Write(text, count);
}

bool DefaultDataPacket::getByteLenString(std::unique_ptr<char[]>& text, std::uint8_t& n)
{
    if (!getByte(n) || Remaining() < n)
    {
        return false;
    }
    std::unique_ptr<char[]> copy = MakeTerminated<char>(n);
    if (copy == nullptr || !Read(copy.get(), n))
    {
        return false;
    }
    text = std::move(copy);
    return true;
}

bool DefaultDataPacket::addByteLenWideString(const char32_t* text, int n)
{
    if (n < 0 || n > MAX_COUNT || (text == nullptr && n > 0))
    {
        return false;
    }
    const auto count = static_cast<std::size_t>(n);
    if (!Reserve(1 + count * WIDE_CHARACTER_BYTES) || !addByte(static_cast<std::uint8_t>(n)))
    {
        return false;
    }
    for (std::size_t i = 0; i < count; ++i)
    {
        const auto bits = static_cast<std::uint32_t>(text[i]);
        const std::uint8_t bytes[WIDE_CHARACTER_BYTES] = {
            static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
        static_cast<void>(Write(bytes, WIDE_CHARACTER_BYTES));
    }
    return true;
}

bool DefaultDataPacket::getByteLenWideString(std::unique_ptr<char32_t[]>& text, std::uint8_t& n)
{
    if (!getByte(n) ||
        static_cast<std::size_t>(std::max(Remaining(), 0)) < n * WIDE_CHARACTER_BYTES)
    {
        return false;
    }
    std::unique_ptr<char32_t[]> copy = MakeTerminated<char32_t>(n);
    if (copy == nullptr)
    {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i)
    {
        std::uint8_t bytes[WIDE_CHARACTER_BYTES] = {};
        static_cast<void>(Read(bytes, WIDE_CHARACTER_BYTES));
        copy[i] = static_cast<char32_t>((std::uint32_t{bytes[3]} << 24) |
                                        (std::uint32_t{bytes[2]} << 16) |
                                        (std::uint32_t{bytes[1]} << 8) | bytes[0]);
    }
    text = std::move(copy);
    return true;
}

void DefaultDataPacket::setMessageBody(const std::uint8_t* bytes, int n)
{
    m_cursor = 0;
    m_messageLength = 0;
    if (bytes == nullptr || n <= 0)
    {
        return;
    }
    if (n > MAX_BODY_BYTES)
    {
        OB_DEBUG_OUT("DefaultDataPacket: a message of %d bytes is refused (the body holds %d)\n", n,
                     MAX_BODY_BYTES);
        return;
    }
    std::memcpy(m_body.data(), bytes, static_cast<std::size_t>(n));
    m_messageLength = n;
}

std::unique_ptr<DataPacket> DefaultDataPacket::MakeEmpty() const
{
    return std::make_unique<DefaultDataPacket>();
}
