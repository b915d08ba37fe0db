#pragma once

#include "ferrix/res/File.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace testing_support
{

/// A scene-file image built in memory: records are allocated after the header, pointer words
/// are listed in the relocation table written by finish(), which relocates the image in place.
class RelocatedImage
{
public:
    explicit RelocatedImage(const char* name) : m_file(name)
    {
        m_bytes.resize(ferrix::res::HEADER_SIZE);
        std::memcpy(m_bytes.data(), "BRES", 4);
        put(0x08, ferrix::res::HEADER_SIZE);
    }

    /// Offset of size new zero bytes (4-aligned).
    ferrix::core::u32 alloc(ferrix::core::u32 size)
    {
        const auto at = static_cast<ferrix::core::u32>(m_bytes.size());
        m_bytes.resize(at + ((size + 3) & ~3u));
        return at;
    }
    /// Offset of a copy of size bytes.
    ferrix::core::u32 place(const void* data, ferrix::core::u32 size)
    {
        const ferrix::core::u32 at = alloc(size);
        if (size != 0)
        {
            std::memcpy(m_bytes.data() + at, data, size);
        }
        return at;
    }
    ferrix::core::u32 string(const char* text)
    {
        return place(text, static_cast<ferrix::core::u32>(std::strlen(text) + 1));
    }
    void put(ferrix::core::u32 at, ferrix::core::u32 value)
    {
        std::memcpy(m_bytes.data() + at, &value, 4);
    }
    /// A pointer word at at designating target.
    void pointer(ferrix::core::u32 at, ferrix::core::u32 target)
    {
        put(at, target);
        m_locations.push_back(at);
    }
    /// Writes the relocation table and relocates; the file is then readable.
    const ferrix::res::File& finish()
    {
        const auto count = static_cast<ferrix::core::u32>(m_locations.size() + 1);
        const ferrix::core::u32 table = alloc(4 * count);
        put(0x18, table);
        put(0x10, count);
        put(table, 0x18);
        for (std::size_t j = 0; j < m_locations.size(); ++j)
        {
            put(table + 4 + 4 * static_cast<ferrix::core::u32>(j), m_locations[j]);
        }
        put(0x0c, static_cast<ferrix::core::u32>(m_bytes.size()));
        m_file.setImage(m_bytes.data(), static_cast<ferrix::core::u32>(m_bytes.size()), false);
        EXPECT_EQ(m_file.Init(), 0);
        return m_file;
    }
    const ferrix::res::File& file() const { return m_file; }

private:
    std::vector<unsigned char> m_bytes;
    std::vector<ferrix::core::u32> m_locations;
    ferrix::res::File m_file;
};

}  // namespace testing_support
