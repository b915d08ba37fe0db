#pragma once

#include <cstdint>

// The fixed fields of the wire formats (frame headers, message headers, discovery records,
// control messages) are little-endian images whatever the host's byte order. Callers check
// that the bytes are there.

/// The 16-bit value at bytes.
inline std::uint16_t ReadU16Le(const void* bytes)
{
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

/// The 32-bit value at bytes.
inline std::uint32_t ReadU32Le(const void* bytes)
{
    const auto* b = static_cast<const std::uint8_t*>(bytes);
    return std::uint32_t{b[0]} | std::uint32_t{b[1]} << 8 | std::uint32_t{b[2]} << 16 |
           std::uint32_t{b[3]} << 24;
}

/// Stores value at bytes.
inline void WriteU16Le(void* bytes, std::uint16_t value)
{
    auto* b = static_cast<std::uint8_t*>(bytes);
    b[0] = static_cast<std::uint8_t>(value);
    b[1] = static_cast<std::uint8_t>(value >> 8);
}

/// Stores value at bytes.
inline void WriteU32Le(void* bytes, std::uint32_t value)
{
    auto* b = static_cast<std::uint8_t*>(bytes);
    for (int i = 0; i < 4; ++i)
    {
        b[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}
