// The game server the online lobby names when a game starts, standing in for the service's own:
// member 1 of the room. It accepts the connection handshake of every device, gives each the
// first member id of a free 16-id slot (17, 33, …), forwards the devices' messages to one
// another, keeps the room's network players and member list and the matching slot of the online
// lobby provider: it reads the devices' member names and replicates them to every device. Built
// only from the library's own connection, packet, message and player layers.
#include "support/GameServer.h"

#include "Netlink/CConnectionManager.h"
#include "Netlink/CMatching.h"
#include "Netlink/CMatchingTavlink.h"
#include "Netlink/CMemberDirectory.h"
#include "Netlink/CMessage.h"
#include "Netlink/CMessaging.h"
#include "Netlink/CNetPlayerManager.h"
#include "Netlink/COnline.h"
#include "Netlink/CPacketManager.h"
#include "Netlink/CRoomAttributes.h"
#include "Netlink/CTransportManager.h"
#include "Netlink/NetStructArray.h"
#include "support/RoomSenderRules.h"
#include "support/ServeUntilInputCloses.h"

#include <atomic>
#include <cstdio>

namespace
{

constexpr int FRAME_MS = 5;
constexpr int SERVER_ID = CMatchingTavlink::GAME_SERVER_MEMBER_ID;
constexpr int SLOTS = CMatching::MAX_MEMBER_SLOTS;
constexpr int ROOM_PLAYERS = 4;

/// The room as the server sees it: ids 1 + 16 × slot, the server in slot 0, members present
/// while connected.
class GameServerDirectory : public CMemberDirectory
{
public:
    GameServerDirectory() { Install(this); }
    ~GameServerDirectory() override { Install(nullptr); }
    GameServerDirectory(const GameServerDirectory&) = delete;
    GameServerDirectory& operator=(const GameServerDirectory&) = delete;

    int GetMemberId() override { return SERVER_ID; }
    void SetMemberId(int) override {}
    int GetMemberIndex(int memberId) override
    {
        const int slot = memberId >= 1 ? (memberId - 1) >> 4 : -1;
        return slot < SLOTS ? slot : -1;
    }
    std::uint32_t GetMemberMask(int memberId) override
    {
        const int slot = GetMemberIndex(memberId);
        return slot >= 0 ? 1u << slot : 0u;
    }
    std::uint32_t GetRoomMask() override
    {
        std::uint32_t mask = GetMemberMask(SERVER_ID);
        for (int slot = 1; slot < SLOTS; ++slot)
        {
            mask |= IsInRoom(1 + 16 * slot) ? 1u << slot : 0u;
        }
        return mask;
    }
    bool IsRoomFull() override
    {
        CConnectionManager* connections = GetConnectionMgr();
        return connections == nullptr || connections->GetConnectionCount(true) >= ROOM_PLAYERS;
    }
    int GenerateNewMemberId() override
    {
        if (IsRoomFull())
        {
            return -1;
        }
        CConnectionManager* connections = GetConnectionMgr();
        for (int slot = 1; slot < SLOTS; ++slot)
        {
            const int memberId = 1 + 16 * slot;
            if (connections != nullptr && connections->GetConnection(slot) == nullptr)
            {
                return memberId;
            }
        }
        return -1;
    }
    int GetServerMemberId() override { return SERVER_ID; }
    bool IsServer() override { return true; }
    bool IsInRoom() override { return true; }
    bool IsInRoom(int memberId) override
    {
        CConnectionManager* connections = GetConnectionMgr();
        return memberId == SERVER_ID ||
               (connections != nullptr && connections->IsConnected(memberId));
    }
    std::string GetMemberName(int) override { return "game-server"; }
    tTRANSPORT_TYPE GetTransportType(tPROTOCOL_TYPE protocol) override
    {
        return protocol == PROTOCOL_RELIABLE ? TRANSPORT_TCP : TRANSPORT_UDP;
    }
};

/// The matching slot as the online lobby provider writes it: the room attributes, the base's
/// member list and one name record per slot. The server keeps what the devices send and
/// replicates every name to everyone.
struct MatchingSlot
{
    CRoomAttributes attributes;
    NetStructArray<CMatching::MemberInfoNetStruct, 32u> members;
    CMatchingTavlink::MemberInfoNetStruct names[SLOTS];
};

MatchingSlot* s_slot = nullptr;

bool WriteMatching(int member, int packet, NetBitStream& stream)
{
    bool wrote = s_slot->attributes.Serialize(member, packet, stream);
    wrote = s_slot->members.Serialize(stream, member, packet) || wrote;
    for (auto& name : s_slot->names)
    {
        wrote = name.ConditionalSerialize(true, stream, member, packet) != NetStruct::NONE || wrote;
    }
    return wrote;
}

void ReadMatching(int member, int packet, NetBitStream& stream)
{
    // Attributes that come before any player hosts are held until one does (as every device
    // holds them); from then on they are the hosting member's alone, and the server passes them
    // on only once it has that member's.
    if (RoomSenderRules::HostMember() == -1 || RoomSenderRules::MaySetAttributes(member))
    {
        if (RoomSenderRules::MaySetAttributes(member))
        {
            s_slot->attributes.SetEnabled(true);
        }
        s_slot->attributes.Unserialize(member, stream);
    }
    else
    {
        CRoomAttributes ignored;
        ignored.Unserialize(member, stream);
    }
    // The room's member list is the server's own: a device's copy is read over.
    s_slot->members.Erase(stream);
    for (int slot = 0; slot < SLOTS; ++slot)
    {
        static_cast<void>(s_slot->names[slot].ConditionalLoad(
            RoomSenderRules::MaySetName(member, 1 + 16 * slot), stream, member,
            NetStructMember::GetFrameTime(), packet));
    }
}

void AcknowledgedMatching(int member, int packet)
{
    s_slot->attributes.ProcessAcknowledgedPacket(member, packet);
    s_slot->members.ProcessAcknowledgedPacket(member, packet);
    for (auto& name : s_slot->names)
    {
        name.ProcessAcknowledgedPacket(member, packet);
    }
}

void LostMatching(int member, int packet)
{
    s_slot->attributes.ProcessLostPacket(member, packet);
    s_slot->members.ProcessLostPacket(member, packet);
    for (auto& name : s_slot->names)
    {
        name.ProcessLostPacket(member, packet);
    }
}

/// The member list holds the server and every connected device, each in its slot.
void UpdateMembers(CMemberDirectory& directory)
{
    for (int index = 0; index < SLOTS; ++index)
    {
        const int memberId = 1 + 16 * index;
        const int listed = directory.IsInRoom(memberId) ? memberId : -1;
        auto& entry = s_slot->members[static_cast<std::uint32_t>(index)];
        if (entry.memberId.GetValue() != listed)
        {
            static_cast<void>(entry.memberId.SetValue(listed));
        }
    }
}

/// The room's last member has gone: its attributes, names and the members' message serials
/// are forgotten with the game the members played, so that the members of the next game,
/// given the same ids and counting their messages from 0 again, start afresh.
void EndRoom(const tGameServerMessages& messages)
{
    CMessaging::Get()->ResetQueues(true);
    // The players' records are made again, each with no member holding it.
    CNetPlayerManager::Terminate();
    static_cast<void>(CNetPlayerManager::Initialize(ROOM_PLAYERS));
    s_slot->attributes.Clear();
    for (auto& name : s_slot->names)
    {
        static_cast<void>(name.name.SetValue(""));
    }
    if (messages.endRoom != nullptr)
    {
        messages.endRoom();
    }
    std::printf("game-server: room over\n");
    std::fflush(stdout);
}

/// Takes every message of the server's receive queue: the server acts on those for itself and
/// drops the rest (their copies for other members were queued for sending when they came).
void TakeReceived(const tGameServerMessages& messages)
{
    CMessaging* messaging = CMessaging::Get();
    for (int typeId = 0; const char* name = CMessage::FindTypeName(typeId); ++typeId)
    {
        while (CMessage* message = messaging->GetMessageFromQueue(name))
        {
            if (messages.serve != nullptr)
            {
                messages.serve(*message, s_slot->attributes);
            }
            message->done = true;
        }
    }
}

}  // namespace

int RunGameServer(const tGameServerMessages& messages)
{
    GameServerDirectory directory;
    MatchingSlot slot;
    slot.members.SetEnabled(true);
    for (auto& name : slot.names)
    {
        name.SetEnabled(true);
    }
    s_slot = &slot;
    CPacketManager::RegisterPacketSlot(PACKET_SLOT_MATCHING, &WriteMatching, &ReadMatching,
                                       &AcknowledgedMatching, &LostMatching);
    COnline* online = GetOnline();
    static_cast<void>(online->Initialize());
    online->SetIsOnlineGame(true);
    if (CConnectionManager::Initialize() < 0 || CPacketManager::Initialize() < 0 ||
        !messages.registerTypes() || CMessaging::Initialize() < 0 ||
        CNetPlayerManager::Initialize(ROOM_PLAYERS) < 0)
    {
        return 1;
    }
    bool occupied = false;
    ServeUntilInputCloses("game-server", FRAME_MS,
                          [&]
                          {
                              online->ReceivePackets();
                              static_cast<void>(GetConnectionMgr()->Update());
                              online->Update(static_cast<float>(FRAME_MS));
                              static_cast<void>(GetNetPlayerMgr()->Update(0));
                              UpdateMembers(directory);
                              online->SendPackets();
                              TakeReceived(messages);
                              const bool members =
                                  GetConnectionMgr()->GetConnectionCount(false) > 0;
                              if (occupied && !members)
                              {
                                  EndRoom(messages);
                              }
                              occupied = members;
                          });
    CNetPlayerManager::Terminate();
    CMessaging::Terminate();
    CPacketManager::UnregisterPacketSlot(PACKET_SLOT_MATCHING);
    CPacketManager::Terminate();
    CConnectionManager::Terminate();
    online->Terminate();
    return 0;
}
