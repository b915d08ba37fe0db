#include "support/RoomSenderRules.h"

#include "Netlink/CNetPlayerManager.h"

namespace RoomSenderRules
{
namespace
{

/// The member of the active player; -1 for none (the lookup's stand-by record is never
/// active).
int MemberOfPlayer(int playerId)
{
    CNetPlayerManager* players = GetNetPlayerMgr();
    CNetPlayerInfo* player = players != nullptr ? players->GetPlayer(playerId, false) : nullptr;
    return player != nullptr && player->IsActive() ? player->memberId.GetValue() : -1;
}

}  // namespace

int HostMember()
{
    CNetPlayerManager* players = GetNetPlayerMgr();
    return players != nullptr ? MemberOfPlayer(players->GetHostPlayerId()) : -1;
}

bool MaySetAttributes(int member)
{
    return member != -1 && member == HostMember();
}

bool MaySetName(int member, int recordMember)
{
    return member != -1 && member == recordMember;
}

int DriverOf(int networkId, int firstObjectId)
{
    if (networkId <= 0)
    {
        return -1;
    }
    return networkId < firstObjectId ? MemberOfPlayer(networkId - 1) : HostMember();
}

}  // namespace RoomSenderRules
