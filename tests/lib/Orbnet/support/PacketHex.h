#pragma once

#include "Orbnet/DataPacket.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

/// count bytes as lower-case hexadecimal digits.
inline std::string Hex(const std::uint8_t* bytes, int count)
{
    std::string text;
    char digits[3] = {};
    for (int i = 0; i < count; ++i)
    {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        text += digits;
    }
    return text;
}

/// A packet's message as hexadecimal digits.
inline std::string Hex(const DataPacket& packet)
{
    return Hex(packet.getMessageBody(), packet.getMessageLen());
}

inline std::string Hex(const std::vector<std::uint8_t>& bytes)
{
    return Hex(bytes.data(), static_cast<int>(bytes.size()));
}
