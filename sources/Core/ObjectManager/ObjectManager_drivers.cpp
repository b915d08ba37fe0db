// Who drives a replicated object as this device sees it, and when a copy lets its driver go.
// A copy follows the member whose updates it last took until that member's own packets leave it
// out SENDER_TIMEOUT_PACKETS times in a row, or until the member's connection ends: this device's
// frames never count, so a driver starved of the processor, whose packets come late, keeps what
// it drives and no second game starts driving it too.
#include "Core/ObjectManager/ObjectBase.h"
#include "Core/ObjectManager/ObjectManager.h"
#include "Game/Objects/Characters/Character.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CNetPlayerManager.h"

#include <map>

namespace
{

/// The member of the hosting player's game; -1 while no active player hosts.
int HostingMember()
{
    if (!CNetPlayerManager::IsInitialized())
    {
        return -1;
    }
    CNetPlayerManager* players = GetNetPlayerMgr();
    CNetPlayerInfo* host = players->GetPlayer(players->GetHostPlayerId());
    return host != nullptr && host->IsActive() ? host->memberId.GetValue() : -1;
}

/// The peer is a room's server that plays no level of its own (the online lobby's game
/// server): it passes on what the players' games send it.
bool IsRelayingServer(int peer)
{
    CMemberDirectory* directory = CMemberDirectory::Get();
    return directory != nullptr && peer != -1 && peer == directory->GetServerMemberId() &&
           peer != HostingMember();
}

}  // namespace

bool ObjectManager::IsDrivenBy(const ObjectBase* object, int memberId) const
{
    if (object == nullptr || memberId < 0)
    {
        return false;
    }
    const bool player = object->IsCharacter() && object->IsPlayer();
    if (player && static_cast<const Character*>(object)->m_playerMemberId == memberId)
    {
        return true;
    }
    if (object->m_senderPeer == memberId)
    {
        return true;
    }
    return !player && IsRelayingServer(object->m_senderPeer) && memberId == HostingMember();
}

void ObjectManager::CountSenderSilence(int memberId, const std::set<ObjectBase*>& carried)
{
    for (ObjectBase* object : m_replicatedObjects)
    {
        if (object->m_senderPeer != memberId || carried.count(object) != 0)
        {
            continue;
        }
        object->m_senderTimer += 1.0f;
        if (object->m_senderTimer >= SENDER_TIMEOUT_PACKETS)
        {
            object->m_senderPeer = -1;
            object->m_senderTimer = 0.0f;
        }
    }
}

void ObjectManager::ForgetDepartedSenders()
{
    CConnectionManager* connections = GetConnectionMgr();
    if (connections == nullptr)
    {
        return;
    }
    // One question per peer: the answer takes the connections' lock.
    std::map<int, bool> connected;
    for (ObjectBase* object : m_replicatedObjects)
    {
        const int peer = object->m_senderPeer;
        if (peer == -1)
        {
            continue;
        }
        const auto known = connected.try_emplace(peer, false);
        if (known.second)
        {
            known.first->second = connections->IsConnected(peer);
        }
        if (!known.first->second)
        {
            object->m_senderPeer = -1;
            object->m_senderTimer = 0.0f;
        }
    }
}
