#pragma once

#include "quire/qu_file.h"
#include "quire/stream.h"
#include "support/QuireTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quire_test
{

/// Little-endian bytes of a tag body.
struct Body
{
    std::vector<std::uint8_t> bytes;
    Body& u8(std::uint32_t v)
    {
        bytes.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    Body& u16(std::uint32_t v) { return u8(v).u8(v >> 8); }
    Body& u32(std::uint32_t v) { return u16(v).u16(v >> 16); }
    Body& name(const std::string& text)
    {
        u8(static_cast<std::uint32_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
};

/// Feeds body to read_fn as the contents of one tag of type tagType (long header).
template <class ReadFn>
void ReadTag(int tagType, const Body& body, ReadFn read_fn)
{
    std::vector<std::uint8_t> bytes = {static_cast<std::uint8_t>((tagType << 6) | 0x3F),
                                       static_cast<std::uint8_t>(tagType >> 2)};
    const auto length = static_cast<std::uint32_t>(body.bytes.size());
    for (int i = 0; i < 4; ++i)
    {
        bytes.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    }
    bytes.insert(bytes.end(), body.bytes.begin(), body.bytes.end());
    bytes.insert(bytes.end(), 16, 0xEE);  // what follows the tag is never read
    const std::unique_ptr<quire::qu_file> file = MakeMemoryFile(bytes);
    quire::stream in(file.get());
    EXPECT_EQ(in.open_tag(), tagType);
    read_fn(&in);
    in.close_tag();
}

}  // namespace quire_test
