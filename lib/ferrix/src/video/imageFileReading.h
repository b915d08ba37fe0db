#pragma once

#include "ferrix/core/types.h"
#include "ferrix/io/IReadFile.h"

#include <algorithm>
#include <bit>
#include <cstring>

// Small checked reads shared by the image loaders: every size taken from a file is compared with
// the bytes the file still holds before it is used.
namespace ferrix::video::detail
{

/// Bytes from the current position to the end of file (0 when the position is past it).
inline core::u64 remainingBytes(io::IReadFile* file)
{
    const long size = file->getSize();
    const long position = file->getPos();
    return size > position && position >= 0 ? static_cast<core::u64>(size - position) : 0;
}

/// Reads exactly count bytes; false on a short read.
inline bool readExactly(io::IReadFile* file, void* buffer, core::u64 count)
{
    core::u8* out = static_cast<core::u8*>(buffer);
    while (count > 0)
    {
        const core::u32 chunk = count > 0x40000000u ? 0x40000000u : static_cast<core::u32>(count);
        const core::s32 got = file->read(out, chunk);
        if (got != static_cast<core::s32>(chunk))
        {
            return false;
        }
        out += chunk;
        count -= chunk;
    }
    return true;
}

/// floor(log2(value)); 0 for 0 and 1.
inline core::u32 floorLog2(core::u32 value)
{
    return value > 1 ? static_cast<core::u32>(std::bit_width(value)) - 1 : 0;
}

/// The levels of a full mipmap chain for the size (sides of 0 count as 1).
inline core::u32 fullChainLength(core::u32 width, core::u32 height, core::u32 depth)
{
    return std::max({floorLog2(width), floorLog2(height), floorLog2(depth)}) + 1;
}

/// True when name holds either text anywhere (a null text never matches).
inline bool nameContains(const char* name, const char* a, const char* b = nullptr)
{
    return name != nullptr &&
           (std::strstr(name, a) != nullptr || (b != nullptr && std::strstr(name, b) != nullptr));
}

/// The text of name from its last '.', or null when it has none.
inline const char* lastExtension(const char* name)
{
    return name != nullptr ? std::strrchr(name, '.') : nullptr;
}

}  // namespace ferrix::video::detail
