#pragma once

// Test helper: little-endian record bytes and a stream that reads them.

#include "Utils/StreamBuffer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RecordBytes
{

using Bytes = std::vector<std::uint8_t>;

inline void Append16(Bytes& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void Append32(Bytes& bytes, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

inline void AppendString(Bytes& bytes, const std::string& text)
{
    Append32(bytes, static_cast<std::uint32_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

/// A stream holding bytes, read from the start.
class BytesStream : public StreamBuffer
{
public:
    explicit BytesStream(const Bytes& bytes)
    {
        if (!bytes.empty())
        {
            write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        }
    }
};

}  // namespace RecordBytes
