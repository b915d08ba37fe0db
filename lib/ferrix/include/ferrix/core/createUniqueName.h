#pragma once

#include "ferrix/core/types.h"

#include <cstring>

namespace ferrix::core::detail
{

/// Writes into buffer (maxLength + 1 bytes) the first name that isTaken (a callable on a C
/// string) refuses: name itself, else name followed by a suffix of capital letters tried as A to
/// Z, AA to AZ, BAA to BAZ, BBAA and so on. False, buffer contents undefined, when name does not
/// fit or no free name shorter than maxLength exists.
template <class TPredicate>
[[nodiscard]] bool createUniqueName(const char* name, char* buffer, u32 maxLength,
                                    const TPredicate& isTaken)
{
    if (name == nullptr || buffer == nullptr)
    {
        return false;
    }
    const std::size_t baseLength = std::strlen(name);
    if (baseLength > maxLength)
    {
        return false;
    }
    std::memset(buffer, 0, maxLength + 1);
    std::memcpy(buffer, name, baseLength);
    if (!isTaken(static_cast<const char*>(buffer)))
    {
        return true;
    }
    std::size_t length = baseLength;
    if (length + 1 >= maxLength)
    {
        return false;
    }
    buffer[length++] = 'A';
    while (isTaken(static_cast<const char*>(buffer)))
    {
        if (buffer[length - 1] < 'Z')
        {
            ++buffer[length - 1];
            continue;
        }
        if (length + 1 >= maxLength)
        {
            return false;
        }
        buffer[length++] = 'A';
        // Carry leftwards through the suffix: every Z wraps to A, the first other letter rises.
        std::size_t index = length - 1;
        while (index > baseLength)
        {
            --index;
            if (buffer[index] < 'Z')
            {
                ++buffer[index];
                break;
            }
            buffer[index] = 'A';
        }
    }
    return true;
}

}  // namespace ferrix::core::detail
