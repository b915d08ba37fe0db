#pragma once

#include <cstdint>
#include <vector>

namespace quire_test
{

/// Packs bit fields most significant bit first, as SWF records lay them out.
class BitWriter
{
public:
    /// Appends the low count bits of value.
    BitWriter& Bits(std::uint32_t value, int count)
    {
        for (int bit = count - 1; bit >= 0; --bit)
        {
            if (m_used == 0)
            {
                m_bytes.push_back(0);
            }
            if ((value >> bit) & 1u)
            {
                m_bytes.back() |= static_cast<std::uint8_t>(0x80u >> m_used);
            }
            m_used = (m_used + 1) % 8;
        }
        return *this;
    }
    /// Appends whole bytes after padding the current one.
    BitWriter& Bytes(std::vector<std::uint8_t> bytes)
    {
        m_used = 0;
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    const std::vector<std::uint8_t>& Data() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
    int m_used = 0;
};

}  // namespace quire_test
