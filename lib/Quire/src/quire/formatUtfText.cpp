#include "quire/formatUtfText.h"

#include <cstdint>

namespace quire
{

namespace
{

/// Whether a space before this byte must not let the line break: the byte belongs on the line
/// of the word before the space.
bool KeepsSpaceBefore(std::uint8_t next)
{
    switch (next)
    {
        case ':':
        case ';':
        case '!':
        case '.':
        case '?':
        case 0x81:
        case 0x82:
        case 0x9A:
        case 0x9F:
        case 0xA6:
            return true;
        default:
            return false;
    }
}

/// Appends bytes to a bounded destination and counts every byte, written or not.
class BoundedWriter
{
public:
    BoundedWriter(char* dst, std::size_t dstSize) : m_dst(dst), m_capacity(dstSize) {}

    void put(char byte)
    {
        // One byte of the capacity is kept for the terminator.
        if (m_dst != nullptr && m_length + 1 < m_capacity)
        {
            m_dst[m_length] = byte;
        }
        ++m_length;
    }

    std::size_t finish()
    {
        if (m_dst != nullptr && m_capacity > 0)
        {
            m_dst[m_length < m_capacity ? m_length : m_capacity - 1] = '\0';
        }
        return m_length;
    }

private:
    char* m_dst;
    std::size_t m_capacity;
    std::size_t m_length = 0;
};

}  // namespace

std::size_t format_utf_text(const char* src, char* dst, std::size_t dstSize, char marker, bool cjk)
{
    BoundedWriter out(dst, dstSize);
    if (src == nullptr)
    {
        return out.finish();
    }
    for (const char* p = src; *p != '\0'; ++p)
    {
        const char byte = *p;
        if (byte == ' ' && KeepsSpaceBefore(static_cast<std::uint8_t>(p[1])))
        {
            out.put(static_cast<char>(0xC2));
            out.put(static_cast<char>(0xA0));
        }
        else if (byte == marker)
        {
            out.put(BREAKABLE_SPACE);
        }
        else
        {
            out.put(byte);
        }
        if (cjk && (byte == '?' || byte == '!'))
        {
            out.put(' ');
        }
    }
    return out.finish();
}

}  // namespace quire
