#pragma once

#include "ferrix/core/types.h"

// Little-endian fields of the archive formats, independent of the host's byte order.
namespace ferrix::io::byteorder
{

inline core::u16 getU16(const core::u8* bytes)
{
    return static_cast<core::u16>(bytes[0] | (bytes[1] << 8));
}

inline core::u32 getU32(const core::u8* bytes)
{
    return static_cast<core::u32>(bytes[0]) | (static_cast<core::u32>(bytes[1]) << 8) |
           (static_cast<core::u32>(bytes[2]) << 16) | (static_cast<core::u32>(bytes[3]) << 24);
}

inline void putU16(core::u8* bytes, core::u16 value)
{
    bytes[0] = static_cast<core::u8>(value);
    bytes[1] = static_cast<core::u8>(value >> 8);
}

inline void putU32(core::u8* bytes, core::u32 value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[i] = static_cast<core::u8>(value >> (8 * i));
    }
}

}  // namespace ferrix::io::byteorder
