#pragma once

#include <cstdint>

namespace zell
{

/// The target of a cursor seek: from the start (origin 0), from position (1) or from the end (2,
/// where offset 0 is the last byte); any other origin keeps position. 64-bit so that no offset
/// overflows; the caller checks the range.
inline std::int64_t StreamSeekTarget(int position, int size, int offset, int origin)
{
    switch (origin)
    {
        case 0:
            return offset;
        case 1:
            return static_cast<std::int64_t>(position) + offset;
        case 2:
            return static_cast<std::int64_t>(size) - offset - 1;
        default:
            return position;
    }
}

}  // namespace zell
