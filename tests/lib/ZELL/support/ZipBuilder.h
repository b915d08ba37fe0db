#pragma once

#include "support/ZellTestSupport.h"

#include <cstdint>
#include <string>
#include <vector>

namespace zell_test
{

/// Writes zip archives byte by byte, including the odd members the reader must cope with.
class ZipBuilder
{
public:
    struct Member
    {
        std::string name;
        std::string data;
        std::uint16_t method = 0;
        /// Sizes after the data (general purpose bit 3), zero in the local header.
        bool dataDescriptor = false;
        std::uint32_t signature = 0x04034B50;
    };

    ZipBuilder& add(Member member)
    {
        m_members.push_back(std::move(member));
        return *this;
    }

    /// The archive: local headers and data, then the central directory and its end record.
    std::string bytes() const
    {
        std::string out;
        std::string central;
        for (const Member& m : m_members)
        {
            const auto offset = static_cast<std::uint32_t>(out.size());
            const auto size = static_cast<std::uint32_t>(m.data.size());
            const std::uint16_t flags = m.dataDescriptor ? 0x0008 : 0;
            appendU32(out, m.signature);
            appendU16(out, 20);
            appendU16(out, flags);
            appendU16(out, m.method);
            appendU32(out, 0);  // time and date
            appendU32(out, 0);  // CRC, not checked by the reader
            appendU32(out, m.dataDescriptor ? 0 : size);
            appendU32(out, m.dataDescriptor ? 0 : size);
            appendU16(out, static_cast<std::uint32_t>(m.name.size()));
            appendU16(out, 0);
            out += m.name;
            out += m.data;
            if (m.dataDescriptor)
            {
                appendU32(out, 0x08074B50);
                appendU32(out, 0);
                appendU32(out, size);
                appendU32(out, size);
            }
            appendU32(central, 0x02014B50);
            appendU16(central, 20);
            appendU16(central, 20);
            appendU16(central, flags);
            appendU16(central, m.method);
            appendU32(central, 0);
            appendU32(central, 0);
            appendU32(central, size);
            appendU32(central, size);
            appendU16(central, static_cast<std::uint32_t>(m.name.size()));
            appendU16(central, 0);
            appendU16(central, 0);
            appendU16(central, 0);
            appendU16(central, 0);
            appendU32(central, 0);
            appendU32(central, offset);
            central += m.name;
        }
        const auto centralOffset = static_cast<std::uint32_t>(out.size());
        out += central;
        appendU32(out, 0x06054B50);
        appendU16(out, 0);
        appendU16(out, 0);
        appendU16(out, static_cast<std::uint32_t>(m_members.size()));
        appendU16(out, static_cast<std::uint32_t>(m_members.size()));
        appendU32(out, static_cast<std::uint32_t>(central.size()));
        appendU32(out, centralOffset);
        appendU16(out, 0);
        return out;
    }

private:
    std::vector<Member> m_members;
};

}  // namespace zell_test
