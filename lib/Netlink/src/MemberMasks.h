#pragma once

#include "Netlink/CMemberDirectory.h"

#include <cstdint>

// The room as the installed matching provider reports it; without a provider this device has
// no member id, is no server and every mask is empty.

/// The member's bit; 0 when it has none.
inline std::uint32_t MemberMask(int memberId)
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    return directory != nullptr ? directory->GetMemberMask(memberId) : 0;
}

/// The bits of every member in the room.
inline std::uint32_t RoomMask()
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    return directory != nullptr ? directory->GetRoomMask() : 0;
}

/// This device's member id; -1 when it has none.
inline int LocalMemberId()
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    return directory != nullptr ? directory->GetMemberId() : -1;
}

/// This device's bit.
inline std::uint32_t LocalMask()
{
    return MemberMask(LocalMemberId());
}

/// The server's member id; -1 when there is none.
inline int ServerMemberId()
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    return directory != nullptr ? directory->GetServerMemberId() : -1;
}

/// The server's bit.
inline std::uint32_t ServerMask()
{
    return MemberMask(ServerMemberId());
}

/// This device is the room's server.
inline bool IsLocalServer()
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    return directory != nullptr && directory->IsServer();
}
