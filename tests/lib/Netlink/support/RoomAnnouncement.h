#pragma once

#include "Netlink/CMatching.h"
#include "Netlink/CMatchingLocal.h"
#include "Netlink/NetBitStream.h"

#include <cstdint>
#include <cstring>
#include <vector>

/// A local room's announcement as its server broadcasts it: the server listens on UDP at
/// address (network byte order) and port, and the room has members of its capacity, game
/// mode mode (integer attribute 1) and the game's magic.
inline std::vector<char> RoomAnnouncement(std::uint32_t address, std::uint16_t port, int serverId,
                                          int members, bool closed, int mode)
{
    std::uint8_t record[CMatchingLocal::ANNOUNCEMENT_RECORD_BYTES] = {};
    record[8] = static_cast<std::uint8_t>(port);
    record[9] = static_cast<std::uint8_t>(port >> 8);
    std::memcpy(record + 12, &address, 4);
    record[24] = 1;  // transport mask: UDP
    record[28] = static_cast<std::uint8_t>(serverId);
    record[32] = static_cast<std::uint8_t>(members);
    record[36] = closed ? 1 : 0;
    CRoomAttributes attributes;
    attributes.SetAttributeInt(0, CMatching::GAME_MAGIC);
    attributes.SetAttributeInt(1, mode);
    NetBitStream stream(2048);
    stream.WriteU32(CMatchingLocal::MESSAGE_ANNOUNCEMENT, 8);
    stream.WriteByteArray(record, sizeof(record));
    if (!attributes.Serialize(stream, 7))
    {
        return {};
    }
    const auto* data = reinterpret_cast<const char*>(stream.GetData());
    return std::vector<char>(data, data + (stream.GetWriteBits() + 7) / 8);
}

/// The answer of the room's server to a confirmation request with nonce: the kind, the nonce
/// and the room as the announcement describes it.
inline std::vector<char> RoomConfirmation(std::uint32_t nonce,
                                          const std::vector<char>& announcement)
{
    if (announcement.empty())
    {
        return {};
    }
    NetBitStream stream(2048);
    stream.WriteU32(CMatchingLocal::MESSAGE_CONFIRMED, 8);
    stream.WriteU32(nonce, 32);
    stream.WriteByteArray(announcement.data() + 1,
                          static_cast<std::uint32_t>(announcement.size() - 1));
    const auto* data = reinterpret_cast<const char*>(stream.GetData());
    return std::vector<char>(data, data + (stream.GetWriteBits() + 7) / 8);
}
